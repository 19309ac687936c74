#include "host/plugin/carry_over.h"

#include "host/plugin/host_globals.h"
#include "host/plugin/state_disc.h"

#include "emu/state/owner_record.h"
#include "host/services/osd_file.h"
#include "util/files/core_file.h"
#include "util/files/file_replace.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <system_error>

#include <sys/stat.h>

namespace carry_over {

namespace {

// the folders a save folder's walk goes down at most
constexpr int CARRY_DEPTH = 8;

// the safe replacing's temporary file beside the file it makes
constexpr std::string_view REPLACE_TEMPORARY = ".tmp";

// Written once a copy is whole: the new folder is the game's own from then
// on, so that a file the user deletes there is not copied again.
constexpr const char *COPY_DONE = "/copied-from-the-last-build.txt";

// The marker's lines that name what a copy left in the old folder for a
// reason the user can end, each a path below it
constexpr std::string_view LEFT_LINE = "Left there until it can be copied: ";

// the most of a marker read back: more is no marker of ours
constexpr std::uint64_t MARKER_ROOM = 1 << 20;

enum class kind { NONE, FILE, FOLDER, OTHER, UNKNOWN };

// What is at `path`: the link itself when it is one, as the host's file
// interface would answer for its target (a folder of discs, a FIFO whose
// open never returns). What the file system cannot show, though the host
// lists it, cannot be told.
kind kind_of(const std::string &path)
{
	struct stat st;
	if (::lstat(path.c_str(), &st) != 0)
	{
		if ((errno == ENOENT || errno == ENOTDIR) && !osd_stat(path))
			return kind::NONE;
		return kind::UNKNOWN;
	}
	if (S_ISREG(st.st_mode))
		return kind::FILE;
	if (S_ISDIR(st.st_mode))
		return kind::FOLDER;
	return kind::OTHER;
}

bool is_dot_name(const char *name)
{
	return !name || !std::strcmp(name, ".") || !std::strcmp(name, "..");
}

// A folder's entries by name; false when it cannot be listed.
bool list_folder(const std::string &folder, std::vector<std::string> &names)
{
	const osd::directory::ptr dir = osd::directory::open(folder);
	if (!dir)
		return false;
	while (const osd::directory::entry *const e = dir->read())
		if (!is_dot_name(e->name))
			names.emplace_back(e->name);
	return true;
}

bool ends_with(std::string_view text, std::string_view tail)
{
	return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::uint64_t size_of(const std::string &path)
{
	const std::unique_ptr<osd::directory::entry> entry = osd_stat(path);
	return entry ? entry->size : 0;
}

// Whether two regular files hold the same bytes; false when either cannot
// be read whole.
bool same_bytes(const std::string &a, const std::string &b)
{
	util::core_file::ptr fa, fb;
	if (util::core_file::open(a, OPEN_FLAG_READ, fa) || util::core_file::open(b, OPEN_FLAG_READ, fb))
		return false;
	std::vector<std::uint8_t> ca(65536), cb(65536);
	for (std::uint64_t at = 0;; )
	{
		std::size_t ga = 0, gb = 0;
		if (fa->read_at(at, ca.data(), ca.size(), ga) || fb->read_at(at, cb.data(), cb.size(), gb) || ga != gb)
			return false;
		if (!ga)
			return true;
		if (std::memcmp(ca.data(), cb.data(), ga))
			return false;
		at += ga;
	}
}

// What the new folder holds: nothing but whole copies of the old folder's
// files (a copy cut short, or whole and not used since) and a copy's
// unfinished temporary files; or anything else, which is the game's own.
struct new_folder
{
	bool own = false;
	std::set<std::string> copies;   // relative paths
};

void survey(const std::string &from, const std::string &to, const std::string &below, int depth, new_folder &out,
		std::vector<std::string> &compare)
{
	std::vector<std::string> names;
	if (depth >= CARRY_DEPTH || !list_folder(to + below, names))
	{
		out.own = true;
		return;
	}
	for (const std::string &name : names)
	{
		if (out.own)
			return;
		const std::string rel = below + "/" + name;
		switch (kind_of(to + rel))
		{
		case kind::NONE:
			break;
		case kind::FOLDER:
			survey(from, to, rel, depth + 1, out, compare);
			break;
		case kind::FILE:
			if (kind_of(from + rel) == kind::FILE && size_of(from + rel) == size_of(to + rel))
			{
				out.copies.insert(rel);
				compare.push_back(rel);
			}
			else if (!(ends_with(rel, REPLACE_TEMPORARY) && kind_of(from + rel.substr(0, rel.size() - REPLACE_TEMPORARY.size())) == kind::FILE
					&& kind_of(to + rel.substr(0, rel.size() - REPLACE_TEMPORARY.size())) == kind::NONE))
				out.own = true;
			break;
		default:
			out.own = true;
			break;
		}
	}
}

new_folder survey(const std::string &from, const std::string &to)
{
	new_folder out;
	switch (kind_of(to))
	{
	case kind::NONE:
		return out;
	case kind::FOLDER:
		break;
	default:
		out.own = true;
		return out;
	}
	// sizes first: a folder the game has used differs in one mostly
	std::vector<std::string> compare;
	survey(from, to, "", 0, out, compare);
	for (const std::string &rel : compare)
	{
		if (out.own)
			break;
		if (!same_bytes(from + rel, to + rel))
			out.own = true;
	}
	return out;
}

// The old folder's regular files `keep` takes and the new one lacks, and
// those it leaves for later; false with `why` when a part of it cannot be
// listed or told.
bool plan(const std::string &from, const std::string &below, int depth, const new_folder &there, const keep_fn &keep,
		std::vector<std::string> &todo, std::vector<std::string> &later, std::string &why)
{
	std::vector<std::string> names;
	if (!list_folder(from + below, names))
	{
		why = from + below + " cannot be listed";
		return false;
	}
	for (const std::string &name : names)
	{
		const std::string rel = below + "/" + name;
		switch (kind_of(from + rel))
		{
		case kind::NONE:
			break;
		case kind::FILE:
			if (there.copies.count(rel))
				break;
			switch (keep(from + rel))
			{
			case take::YES:
				todo.push_back(rel);
				break;
			case take::NO:
				break;
			case take::LATER:
				later.push_back(rel);
				break;
			case take::NOT_NOW:
				// a slot that may be the game's is never left behind for good
				why = from + rel + " cannot be read to tell whose it is";
				return false;
			}
			break;
		case kind::FOLDER:
			if (depth + 1 >= CARRY_DEPTH)
			{
				why = from + below + " holds folders too deep to copy";
				return false;
			}
			if (!plan(from, rel, depth + 1, there, keep, todo, later, why))
				return false;
			break;
		case kind::OTHER:
			// a link may lead anywhere: a folder of discs, a FIFO
			host_log(RETRO_LOG_WARN, "%s is not copied: it is a link or no regular file\n", (from + rel).c_str());
			break;
		case kind::UNKNOWN:
			why = from + rel + " cannot be told a regular file";
			return false;
		}
	}
	return true;
}

std::error_condition copy_file(const std::string &from, const std::string &to)
{
	util::core_file::ptr in;
	if (std::error_condition const err = util::core_file::open(from, OPEN_FLAG_READ, in))
		return err;
	// the copy appears whole or not at all
	return util::replace_file(to, OPEN_FLAG_CREATE_PATHS, [&in] (util::core_file &out) -> std::error_condition {
		std::vector<std::uint8_t> chunk(65536);
		for (std::uint64_t at = 0;; )
		{
			std::size_t got = 0;
			if (std::error_condition const err = in->read_at(at, chunk.data(), chunk.size(), got))
				return err;
			if (!got)
				return std::error_condition();
			std::size_t written = 0;
			if (std::error_condition const err = out.write(chunk.data(), got, written))
				return err;
			if (written != got)
				return osd_failure(std::error_condition());
			at += got;
		}
	});
}

// Whether a file that could not be read stays so at every later start,
// whatever the start does: a permission is the file's own and holds until
// the user changes it. A failed device, a signal, a lack of memory or of
// file handles passes, as does a failure whose reason the host did not say.
bool lasting(const std::error_condition &err)
{
	return err == std::errc::permission_denied || err == std::errc::operation_not_permitted;
}

// Why the file at `path` cannot be opened to read, as the host says it;
// none where it opens.
std::error_condition open_failure(const std::string &path)
{
	util::core_file::ptr file;
	return util::core_file::open(path, OPEN_FLAG_READ, file);
}

// Whether `rel`, read back from a marker, is a path below a folder: no
// step out of it, nothing a line or a C string would cut.
bool plain_relative(const std::string &rel)
{
	if (rel.size() < 2 || rel[0] != '/' || rel.find_first_of(std::string_view("\\\0\r\n", 4)) != std::string::npos)
		return false;
	int depth = 0;
	for (std::size_t at = 1; at <= rel.size(); ++depth)
	{
		const std::size_t end = std::min(rel.find('/', at), rel.size());
		const std::string_view step = std::string_view(rel).substr(at, end - at);
		if (step.empty() || step == "." || step == "..")
			return false;
		at = end + 1;
	}
	return depth <= CARRY_DEPTH;
}

// The marker a whole copy leaves, with what it left for later.
std::error_condition write_marker(const std::string &from, const std::string &to, const std::vector<std::string> &later)
{
	std::string note = "Copied from " + from + ", where the last build kept these saves.\n";
	for (const std::string &rel : later)
		note.append(LEFT_LINE).append(rel).append("\n");
	return util::replace_file(to + COPY_DONE, OPEN_FLAG_CREATE_PATHS, [&note] (util::core_file &out) -> std::error_condition {
		std::size_t written = 0;
		if (const std::error_condition err = out.write(note.data(), note.size(), written))
			return err;
		return written == note.size() ? std::error_condition() : osd_failure(std::error_condition());
	});
}

// What the marker lists as left for later; false where it is not there or
// cannot be read whole, which is never written over.
bool read_marker(const std::string &to, std::vector<std::string> &later)
{
	util::core_file::ptr file;
	std::uint64_t size = 0;
	if (util::core_file::open(to + COPY_DONE, OPEN_FLAG_READ, file) || !file || file->length(size) || size > MARKER_ROOM)
		return false;
	std::string text(std::size_t(size), '\0');
	std::size_t got = 0;
	if (util::core_file::read_whole_at(*file, 0, text.data(), text.size(), got) || got != text.size())
		return false;
	for (std::size_t at = 0; at < text.size(); )
	{
		const std::size_t end = std::min(text.find('\n', at), text.size());
		const std::string_view line = std::string_view(text).substr(at, end - at);
		if (line.substr(0, LEFT_LINE.size()) == LEFT_LINE)
			later.emplace_back(line.substr(LEFT_LINE.size()));
		at = end + 1;
	}
	return true;
}

// A later start in the game's own folder: what the copy left for later is
// taken once `keep` takes it, refused once it refuses it, and stays listed
// while it cannot be told. One the folder holds now is the game's own, and
// one the old folder lost is no more to take.
void take_later(const std::string &from, const std::string &to, const keep_fn &keep)
{
	std::vector<std::string> later, still;
	if (!read_marker(to, later) || later.empty())
		return;
	bool changed = false;
	for (const std::string &rel : later)
	{
		const kind here = plain_relative(rel) ? kind_of(to + rel) : kind::OTHER;
		const kind there = here == kind::NONE ? kind_of(from + rel) : kind::OTHER;
		if (here == kind::UNKNOWN || there == kind::UNKNOWN)
		{
			still.push_back(rel);
			continue;
		}
		if (here != kind::NONE || there != kind::FILE)
		{
			changed = true;
			continue;
		}
		switch (keep(from + rel))
		{
		case take::YES:
			if (const std::error_condition err = copy_file(from + rel, to + rel))
			{
				host_log(RETRO_LOG_WARN, "%s could not be copied to %s (%s): the next start tries again\n", (from + rel).c_str(),
						(to + rel).c_str(), err.message().c_str());
				still.push_back(rel);
			}
			else
			{
				host_log(RETRO_LOG_INFO, "%s copied to %s: the copy of the last build's saves left it until now\n", (from + rel).c_str(),
						(to + rel).c_str());
				changed = true;
			}
			break;
		case take::NO:
			changed = true;
			break;
		case take::NOT_NOW:
		case take::LATER:
			still.push_back(rel);
			break;
		}
	}
	if (!changed)
		return;
	if (const std::error_condition err = write_marker(from, to, still))
		host_log(RETRO_LOG_WARN, "%s%s could not be written (%s): the next start looks at what it lists again\n", to.c_str(), COPY_DONE,
				err.message().c_str());
}

// How the files of one kind are named in what is said of them: one in the
// log, many in the log, one on screen, many on screen.
struct named
{
	const char *log_one, *log_many, *shown_one, *shown_many;
};

// Says once, in the log and on screen, that the files `cannot` stay in the
// old folder `from` (`old_name`) since the host may not read them.
void say_unreadable(const std::vector<std::string> &cannot, const std::string &reason, const std::string &from, const std::string &old_name,
		const named &as)
{
	const bool one = cannot.size() == 1;
	const std::string log = one
			? as.log_one + cannot.front() + " stays where the last build kept it: it cannot be read (" + reason + ")"
			: std::to_string(cannot.size()) + " " + as.log_many + " stay in " + from + ", where the last build kept them: they cannot be read (" + reason + ")";
	const std::string shown = one
			? as.shown_one + std::string(util::core_filename_leaf(cannot.front())) + " stays in " + old_name + ": it cannot be read (" + reason + ")"
			: std::to_string(cannot.size()) + " " + as.shown_many + " stay in " + old_name + ": they cannot be read (" + reason + ")";
	host_log(RETRO_LOG_WARN, "%s\n", log.c_str());
	host_message(shown.c_str());
}

} // anonymous namespace

std::string files(const std::string &folder, const std::string &name, const std::string &old_name, const keep_fn &keep,
		std::vector<std::string> *left)
{
	if (old_name.empty() || old_name == name || name.empty())
		return name;
	const std::string to = folder + "/" + name;
	const std::string from = folder + "/" + old_name;
	switch (kind_of(from))
	{
	case kind::NONE:
	case kind::FILE:
		return name;
	case kind::FOLDER:
		break;
	case kind::OTHER:
		host_log(RETRO_LOG_WARN, "Saves in %s are not copied to %s: the folder is a link, which is not followed; this session keeps them where they are\n",
				from.c_str(), to.c_str());
		return old_name;
	case kind::UNKNOWN:
		host_log(RETRO_LOG_ERROR, "Saves in %s could not be copied to %s (it cannot be told a folder): this session keeps them where they are\n",
				from.c_str(), to.c_str());
		return old_name;
	}
	const new_folder there = survey(from, to);
	if (there.own)
	{
		take_later(from, to, keep);
		return name;
	}

	std::vector<std::string> todo, later;
	std::string why;
	bool done = plan(from, "", 0, there, keep, todo, later, why);
	std::vector<std::string> made;
	for (std::size_t i = 0; done && i < todo.size(); ++i)
	{
		if (std::error_condition const err = copy_file(from + todo[i], to + todo[i]))
		{
			why = from + todo[i] + ": " + err.message();
			done = false;
		}
		else
			made.push_back(to + todo[i]);
	}
	if (done)
	{
		if (left)
			for (const std::string &rel : later)
				left->push_back(from + rel);
		if (todo.empty() && later.empty())
			return name;
		if (!todo.empty())
			host_log(RETRO_LOG_INFO, "Saves of %s copied from %s, where the last build kept them: %s stays as it is\n", to.c_str(),
					from.c_str(), from.c_str());
		// what is left for later is listed, so that each later start looks
		// at it alone; a name no line can hold is left for good
		std::vector<std::string> listed;
		for (const std::string &rel : later)
			if (plain_relative(rel))
				listed.push_back(rel);
			else
				host_log(RETRO_LOG_WARN, "%s stays where it is for good: its name cannot be listed to copy it later\n", (from + rel).c_str());
		if (const std::error_condition err = write_marker(from, to, listed))
			host_log(RETRO_LOG_WARN, "%s%s could not be written (%s): a save deleted from %s comes back at the next start\n", to.c_str(),
					COPY_DONE, err.message().c_str(), to.c_str());
		return name;
	}
	// A copy in part would hide the rest, and one the old folder's session
	// moves on from would be no copy: the next start tries again from none.
	// What was there before is the old folder's too, byte for byte.
	for (const std::string &rel : there.copies)
		osd_file::remove(to + rel);
	for (const std::string &file : made)
		osd_file::remove(file);
	host_log(RETRO_LOG_ERROR, "Saves in %s could not be copied to %s (%s): this session keeps them where they are\n", from.c_str(),
			to.c_str(), why.c_str());
	return old_name;
}

std::string whole(const std::string &folder, const std::string &name, const std::string &old_name)
{
	// what the host may not read stays behind for later, said on screen once
	std::map<std::string, std::string> unreadable;   // file, the system's reason
	std::vector<std::string> left;
	const std::string kept = files(folder, name, old_name, [&unreadable] (const std::string &path) {
		const std::error_condition why = open_failure(path);
		// one that fails for a while fails the copy, which the next start makes again
		if (!why || !lasting(why))
			return take::YES;
		host_log(RETRO_LOG_INFO, "%s stays where the last build kept it: it cannot be read (%s); a later start copies it once it can\n",
				path.c_str(), why.message().c_str());
		unreadable[path] = why.message();
		return take::LATER;
	}, &left);
	std::vector<std::string> cannot;
	for (const std::string &path : left)
		if (unreadable.count(path))
			cannot.push_back(path);
	if (!cannot.empty())
		say_unreadable(cannot, unreadable[cannot.front()], folder + "/" + old_name, old_name, { "", "files", "NVRAM file ", "NVRAM files" });
	return kept;
}

std::string slots_of(const std::string &folder, const std::string &name, const std::string &old_name,
		const std::vector<std::string> &discs)
{
	// what stays behind for later, said on screen once, when it is left
	std::map<std::string, std::string> unreadable;   // slot, the system's reason
	std::map<std::string, std::pair<std::string, std::string>> disc_unreadable;   // slot, its disc's file name and the reason
	std::map<std::string, std::string> moved;        // slot, its disc's recorded file name
	std::vector<std::string> left;
	const auto cannot_read = [&] (const std::string &path, const std::error_condition &why, const std::string &disc) {
		if (!lasting(why))
			return take::NOT_NOW;
		if (disc.empty())
		{
			host_log(RETRO_LOG_INFO, "State file %s stays where the last build kept it: it cannot be read (%s); a later start copies it once it can\n",
					path.c_str(), why.message().c_str());
			unreadable[path] = why.message();
		}
		else
		{
			host_log(RETRO_LOG_INFO, "State file %s stays where the last build kept it: its disc %s cannot be read (%s); a later start copies it "
					"once it can\n", path.c_str(), disc.c_str(), why.message().c_str());
			disc_unreadable[path] = { owner_record::shown_name(disc), why.message() };
		}
		return take::LATER;
	};
	const std::string kept = files(folder, name, old_name, [&] (const std::string &path) {
		// opened here first: the open's reason tells a lasting failure
		if (const std::error_condition why = open_failure(path))
			return cannot_read(path, why, std::string());
		media_host::owner recorded;
		std::error_condition unread;
		std::string unread_disc;
		switch (state_disc::state_file_of(path, discs, recorded, unread, &unread_disc))
		{
		case state_disc::belongs::YES:
			return take::YES;
		case state_disc::belongs::NO:
			host_log(RETRO_LOG_INFO, "State file %s stays where the last build kept it: another game's disc saved it\n", path.c_str());
			return take::NO;
		case state_disc::belongs::NOT_NOW:
			// a read of the slot, or of a disc it may be, failed
			return cannot_read(path, unread, unread_disc);
		case state_disc::belongs::UNKNOWN:
			break;
		}
		const media_host::disc &disc = recorded.disc;
		if (disc.path_hash && !disc.place.empty() && kind_of(disc.place) == kind::NONE)
		{
			host_log(RETRO_LOG_INFO, "State file %s stays where the last build kept it: it was saved with %s, which is there no more; "
					"start that disc from there, or put it back, and it is copied\n", path.c_str(), disc.place.c_str());
			moved[path] = disc.name;
			return take::LATER;
		}
		host_log(RETRO_LOG_INFO, "State file %s stays where the last build kept it: the disc it was saved with cannot be told\n", path.c_str());
		return take::NO;
	}, &left);

	std::vector<std::string> cannot, disc_cannot, gone;
	std::set<std::string> gone_discs, unread_discs;
	for (const std::string &path : left)
		if (const auto u = unreadable.find(path); u != unreadable.end())
			cannot.push_back(path);
		else if (const auto du = disc_unreadable.find(path); du != disc_unreadable.end())
		{
			disc_cannot.push_back(path);
			unread_discs.insert(du->second.first);
		}
		else if (const auto m = moved.find(path); m != moved.end())
		{
			gone.push_back(path);
			gone_discs.insert(m->second);
		}
	const std::string from = folder + "/" + old_name;
	if (!cannot.empty())
		say_unreadable(cannot, unreadable[cannot.front()], from, old_name, { "State file ", "state files", "State ", "states" });
	if (!disc_cannot.empty())
	{
		const std::string &reason = disc_unreadable[disc_cannot.front()].second;
		const bool one = disc_cannot.size() == 1;
		const std::string disc = unread_discs.size() == 1 ? *unread_discs.begin() : std::string();
		const std::string what = (disc.empty() ? std::string("their discs cannot") : (one ? "its" : "their") + std::string(" disc ") + disc + " cannot")
				+ " be read (" + reason + ")";
		const std::string log = (one ? "State file " + disc_cannot.front() + " stays where the last build kept it: "
				: std::to_string(disc_cannot.size()) + " state files stay in " + from + ", where the last build kept them: ") + what;
		const std::string shown = (one ? "State " + std::string(util::core_filename_leaf(disc_cannot.front())) + " stays"
				: std::to_string(disc_cannot.size()) + " states stay") + " in " + old_name + ": " + what;
		host_log(RETRO_LOG_WARN, "%s\n", log.c_str());
		host_message(shown.c_str());
	}
	if (!gone.empty())
	{
		// one line however many: the states of one game mostly, of one disc
		const bool one = gone.size() == 1;
		const std::string disc = gone_discs.size() == 1 ? *gone_discs.begin() : std::string();
		const std::string whose = one ? "its" : "their";
		const std::string what = disc.empty() ? whose + " discs moved; start each" : whose + " disc " + disc + " moved; start it";
		const std::string log = (one ? "State file " + gone.front() + " stays where the last build kept it: "
				: std::to_string(gone.size()) + " state files stay in " + from + ", where the last build kept them: ") + what
				+ " from where it lay, or put it back there, and the next start copies " + (one ? "it" : "them");
		const std::string shown = (one ? "State " + std::string(util::core_filename_leaf(gone.front())) + " stays"
				: std::to_string(gone.size()) + " states stay") + " in " + old_name + ": " + what + " where it lay or put it back";
		host_log(RETRO_LOG_WARN, "%s\n", log.c_str());
		host_message(shown.c_str());
	}
	return kept;
}

} // namespace carry_over
