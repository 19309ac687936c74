#include "host/plugin/carry_over.h"

#include "host/plugin/host_globals.h"
#include "host/plugin/state_disc.h"

#include "host/services/osd_file.h"
#include "util/files/core_file.h"
#include "util/files/file_replace.h"

#include <cerrno>
#include <cstring>
#include <set>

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

// The old folder's regular files `keep` takes and the new one lacks; false
// with `why` when a part of it cannot be listed or told.
bool plan(const std::string &from, const std::string &below, int depth, const new_folder &there, const keep_fn &keep,
		std::vector<std::string> &todo, std::string &why)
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
			if (!plan(from, rel, depth + 1, there, keep, todo, why))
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
				return std::errc::io_error;
			at += got;
		}
	});
}

} // anonymous namespace

std::string files(const std::string &folder, const std::string &name, const std::string &old_name, const keep_fn &keep)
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
		return name;

	std::vector<std::string> todo;
	std::string why;
	bool done = plan(from, "", 0, there, keep, todo, why);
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
		if (todo.empty())
			return name;
		host_log(RETRO_LOG_INFO, "Saves of %s copied from %s, where the last build kept them: %s stays as it is\n", to.c_str(),
				from.c_str(), from.c_str());
		const std::string note = "Copied from " + from + ", where the last build kept these saves.\n";
		const std::error_condition err = util::replace_file(to + COPY_DONE, 0, [&note] (util::core_file &out) -> std::error_condition {
			std::size_t written = 0;
			if (const std::error_condition err = out.write(note.data(), note.size(), written))
				return err;
			return written == note.size() ? std::error_condition() : std::errc::io_error;
		});
		if (err)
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
	return files(folder, name, old_name, [] (const std::string &) { return take::YES; });
}

std::string slots_of(const std::string &folder, const std::string &name, const std::string &old_name,
		const std::vector<std::string> &discs)
{
	return files(folder, name, old_name, [&discs] (const std::string &path) {
		switch (state_disc::state_file_of(path, discs))
		{
		case state_disc::belongs::YES:
			return take::YES;
		case state_disc::belongs::NO:
			host_log(RETRO_LOG_INFO, "State file %s stays where the last build kept it: another game's disc saved it\n", path.c_str());
			return take::NO;
		case state_disc::belongs::NOT_NOW:
			return take::NOT_NOW;
		case state_disc::belongs::UNKNOWN:
			break;
		}
		host_log(RETRO_LOG_INFO, "State file %s stays where the last build kept it: the disc it was saved with cannot be told\n", path.c_str());
		return take::NO;
	});
}

} // namespace carry_over
