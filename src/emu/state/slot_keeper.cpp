#include "emu/state/slot_keeper.h"

#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "emu/main.h"
#include "emu/media/romentry.h"
#include "emu/state/save.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/files/core_file.h"
#include "util/files/file_replace.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <set>

namespace {

// a record's time or count this far ahead of the clock lies in the future
constexpr std::uint64_t FUTURE = 86'400'000'000ull;
// no session counts this far
constexpr std::uint64_t COUNT_END = std::uint64_t(1) << 62;
// what a kept name holds of a game's or a disc's name, and of its extension
constexpr std::size_t NAME_LETTERS = 12;
constexpr std::size_t EXTENSION_LETTERS = 4;

std::uint64_t now_us()
{
	const auto now = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
	return now > 0 ? std::uint64_t(now) : 1;
}

// 0: of a time or count no session gives (the oldest of all), 1: of none
// (a record of before them), 2: told
int rank(const owner_record::stamp &stamp, std::uint64_t now)
{
	if (!stamp.told())
		return 1;
	if (stamp.count >= COUNT_END || stamp.saved > now + FUTURE || stamp.count > now + FUTURE
			|| (stamp.seen > stamp.count && stamp.seen != owner_record::stamp::SEEN_ALL))
		return 0;
	return 2;
}

// What a save of the session had seen of its game's states.
std::uint64_t seen_by(const slot_session &s)
{
	return s.partial ? s.seen_of_game : owner_record::stamp::SEEN_ALL;
}

std::string leaf_of(const std::string &path)
{
	return std::string(util::core_filename_leaf(path));
}

std::string folder_of(const std::string &path)
{
	return path.substr(0, path.size() - leaf_of(path).size());
}

// A name's letters as any folder takes them, a space or a sign "_", its
// stem cut short and its extension kept: a kept name is read whole on
// screen, and tells "Game.cue" from "Game.iso".
std::string name_letters(const std::string &name)
{
	auto letters = [] (std::string_view part, std::size_t most) {
		std::string out;
		for (const char c : part)
		{
			if (out.size() >= most)
				break;
			out += (std::isalnum(std::uint8_t(c)) || c == '-' || c == '.') ? c : '_';
		}
		while (!out.empty() && (out.back() == '_' || out.back() == '.' || out.back() == '-'))
			out.pop_back();
		return out;
	};
	const std::size_t dot = name.rfind('.');
	const bool extension = dot != std::string::npos && dot > 0 && name.size() - dot - 1 <= EXTENSION_LETTERS;
	const std::string stem = letters(std::string_view(name).substr(0, extension ? dot : name.size()), NAME_LETTERS);
	const std::string ext = extension ? letters(std::string_view(name).substr(dot + 1), EXTENSION_LETTERS) : std::string();
	return ext.empty() ? stem : stem + "." + ext;
}

// Two records of one game, as this session records its own: known by what
// it holds, or, where neither knows its game, by the disc.
bool same_game(const media_host::owner &a, const media_host::owner &b)
{
	if (a.game.known() || b.game.known())
		return a.game.identity == b.game.identity && a.game.toc == b.game.toc;
	return a.disc.identity == b.disc.identity && a.disc.toc == b.disc.toc && a.disc.path_hash == b.disc.path_hash && !a.disc.by_place && !b.disc.by_place;
}

// Whether two files hold the same bytes; false where either cannot be read.
bool same_bytes(const std::string &a, const std::string &b)
{
	util::core_file::ptr x, y;
	std::uint64_t xs = 0, ys = 0;
	if (util::core_file::open(a, OPEN_FLAG_READ, x) || util::core_file::open(b, OPEN_FLAG_READ, y) || x->length(xs) || y->length(ys) || xs != ys)
		return false;
	std::vector<std::uint8_t> p(65536), q(65536);
	for (std::uint64_t at = 0; at < xs; at += p.size())
	{
		const std::size_t length = std::size_t(std::min<std::uint64_t>(p.size(), xs - at));
		std::size_t got = 0, other = 0;
		if (util::core_file::read_whole_at(*x, at, p.data(), length, got) || util::core_file::read_whole_at(*y, at, q.data(), length, other)
				|| got != length || other != length || std::memcmp(p.data(), q.data(), length))
			return false;
	}
	return true;
}

} // anonymous namespace

slot_keeper::slot_keeper(running_machine &machine) : m_machine(machine)
{
}

slot_session &slot_keeper::session() noexcept
{
	return m_machine.manager() ? m_machine.manager()->slot_memory() : m_own_session;
}

void slot_keeper::forget_session()
{
	session() = slot_session();
	m_own_session = slot_session();
	m_owned.clear();
}

slot_keeper::look slot_keeper::look_at(const std::string &path)
{
	look out;
	out.path = path;
	std::unique_ptr<osd::directory::entry> entry;
	if (const std::error_condition err = osd_stat(path, entry))
	{
		// only "not there" is absence: a look that failed tells nothing
		if (err != std::errc::no_such_file_or_directory)
		{
			out.is = kind::UNREAD;
			out.error = err;
			session().partial = true;
		}
		return out;
	}
	if (entry->type != osd::directory::entry::entry_type::FILE)
	{
		out.is = kind::FOLDER;
		return out;
	}
	util::core_file::ptr file;
	std::uint64_t size = 0;
	std::uint8_t header[save_manager::HEADER_SIZE];
	std::size_t got = 0;
	std::error_condition err = util::core_file::open(path, OPEN_FLAG_READ, file);
	// gone between the look and the open: nothing there after all
	if (err == std::errc::no_such_file_or_directory)
		return out;
	if (!err)
		err = file->length(size);
	if (!err)
		err = util::core_file::read_whole_at(*file, 0, header, sizeof(header), got);
	if (err)
	{
		out.is = kind::UNREAD;
		out.error = err;
		session().partial = true;
		return out;
	}
	const char *const system = m_machine.system().name;
	const std::size_t name_length = std::strlen(system);
	if (got < sizeof(header) || std::memcmp(header, save_manager::STATE_MAGIC, sizeof(save_manager::STATE_MAGIC)) || name_length > 17
			|| std::memcmp(header + 10, system, name_length) || header[10 + name_length])
	{
		out.is = kind::FOREIGN;
		return out;
	}
	out.is = kind::STATE;
	out.bios = name_length <= 16 ? header[save_manager::BIOS_RECORD_OFFSET] : 0;
	out.signature = std::uint32_t(header[28]) | (std::uint32_t(header[29]) << 8) | (std::uint32_t(header[30]) << 16) | (std::uint32_t(header[31]) << 24);
	const owner_record::reading record = owner_record::read(*file, size, save_manager::HEADER_SIZE);
	if (record.what == owner_record::found::UNREAD)
	{
		out.is = kind::UNREAD;
		out.error = record.error;
		session().partial = true;
		return out;
	}
	out.record = record.what;
	out.owner = record.owner;
	out.stamp = record.stamp;
	return out;
}

owner_record::stamp slot_keeper::next_stamp()
{
	slot_session &s = session();
	const std::uint64_t now = now_us();
	s.last_count = std::max(s.last_count + 1, now);
	return { now, s.last_count, seen_by(s) };
}

void slot_keeper::saw(const owner_record::stamp &stamp, bool of_this_game)
{
	// a count of the future would lift every later count past the end
	if (rank(stamp, now_us()) != 2)
		return;
	slot_session &s = session();
	s.last_count = std::max(s.last_count, stamp.count);
	// what it had seen, not the state itself: a state of a session that
	// missed some vouches for none of those below its count
	if (of_this_game)
		s.seen_of_game = std::max(s.seen_of_game, stamp.seen == owner_record::stamp::SEEN_ALL ? stamp.count : std::min(stamp.seen, stamp.count));
}

bool slot_keeper::newer(const owner_record::stamp &a, const owner_record::stamp &b)
{
	const std::uint64_t now = now_us();
	const int x = rank(a, now), y = rank(b, now);
	if (x != y)
		return x > y;
	if (a.count != b.count)
		return a.count > b.count;
	return a.saved > b.saved;
}

bool slot_keeper::same_key(const look &a, const look &b)
{
	if (!a.recorded() || !b.recorded() || a.signature != b.signature || a.bios != b.bios)
		return false;
	const media_host::owner &x = a.owner, &y = b.owner;
	if (!x.game.known() && x.disc.none())
		return false;
	if (!same_game(x, y))
		return false;
	return x.disc.identity == y.disc.identity && x.disc.toc == y.disc.toc && x.disc.path_hash == y.disc.path_hash;
}

bool slot_keeper::may_replace(const look &newcomer, const look &there)
{
	if (!same_key(newcomer, there) || !newer(newcomer.stamp, there.stamp))
		return false;
	// one of before the times is older than any session's
	return !there.stamp.told() || newcomer.stamp.seen >= there.stamp.count;
}

bool slot_keeper::kept_whole(const std::string &path) noexcept
{
	const std::vector<slot_kept_whole> &slots = session().kept_whole;
	return std::any_of(slots.begin(), slots.end(), [&path] (const slot_kept_whole &slot) { return slot.path == path; });
}

void slot_keeper::keep_whole(const std::string &path)
{
	std::erase(m_owned, path);
	if (!kept_whole(path))
		session().kept_whole.push_back(slot_kept_whole{ path, std::string() });
}

void slot_keeper::release_kept_whole(const std::string &path) noexcept
{
	std::erase_if(session().kept_whole, [&path] (const slot_kept_whole &slot) { return slot.path == path; });
	std::erase(session().refused, path);
}

bool slot_keeper::owned(const std::string &path) noexcept
{
	return std::find(m_owned.begin(), m_owned.end(), path) != m_owned.end();
}

void slot_keeper::own(const std::string &path)
{
	release_kept_whole(path);
	if (!owned(path))
		m_owned.push_back(path);
}

void slot_keeper::disown(const std::string &path)
{
	std::erase(m_owned, path);
}

void slot_keeper::resumes_beside(const std::string &home, const std::string &path)
{
	keep_whole(home);
	for (slot_kept_whole &slot : session().kept_whole)
		if (slot.path == home)
			slot.beside = path;
}

void slot_keeper::left_refused(const std::string &path)
{
	std::erase(m_owned, path);
	std::vector<std::string> &refused = session().refused;
	if (std::find(refused.begin(), refused.end(), path) == refused.end())
		refused.push_back(path);
}

bool slot_keeper::refused(const std::string &path) noexcept
{
	const std::vector<std::string> &refused = session().refused;
	return std::find(refused.begin(), refused.end(), path) != refused.end();
}

std::string slot_keeper::tag_of(const look &look, kept_as as)
{
	switch (as)
	{
	case kept_as::UNTOLD:
		return look.is == kind::UNREAD ? "unread" : "untold";
	case kept_as::REFUSED:
		return "refused";
	case kept_as::WAITS:
		return waiting_tag(look.owner.disc.name);
	case kept_as::GAME:
	case kept_as::DISC:
		break;
	}
	const media_host::owner &o = look.owner;
	// one this build cannot load is named for that, whoever's it is
	if (look.is == kind::STATE && look.signature != m_machine.save().signature())
		return "refused";
	if (!look.recorded())
		return tag_of(look, kept_as::UNTOLD);
	std::string tag;
	if (o.game.known())
		tag = "of-" + name_tag(o.game.name, o.game.identity ? o.game.identity : o.game.toc);
	else if (!o.disc.none() && !o.disc.by_place)
		tag = "of-disc-" + name_tag(o.disc.name, o.disc.identity ? o.disc.identity : o.disc.toc);
	else
		return tag_of(look, kept_as::UNTOLD);
	return tag + m_machine.bios_suffix(look.bios);
}

std::string slot_keeper::name_tag(const std::string &name, std::uint64_t told)
{
	const std::string letters = name_letters(owner_record::shown_name(name));
	return util::string_format("%s-%08x", letters.empty() ? std::string("game") : letters, std::uint32_t(told));
}

slot_keeper::kept_as slot_keeper::kept_kind(const std::string &slot, const std::string &kept)
{
	// STEM.TAG.sta beside STEM.sta: its tag says why it was kept
	const std::string leaf = leaf_of(slot), name = leaf_of(kept);
	const std::string prefix = leaf.substr(0, leaf.size() >= 4 ? leaf.size() - 4 : leaf.size()) + ".";
	const std::string tag = name.size() > prefix.size() + 4 && name.starts_with(prefix)
			? name.substr(prefix.size(), name.size() - prefix.size() - 4) : std::string();
	if (tag.starts_with("waits-for-"))
		return kept_as::WAITS;
	if (tag.starts_with("of-disc-"))
		return kept_as::DISC;
	if (tag.starts_with("of-"))
		return kept_as::GAME;
	if (tag.starts_with("refused"))
		return kept_as::REFUSED;
	return kept_as::UNTOLD;
}

std::string slot_keeper::waiting_tag(const std::string &disc)
{
	const std::string name = name_letters(owner_record::shown_name(disc));
	return "waits-for-" + (name.empty() ? std::string("its-disc") : name);
}

std::vector<std::string> slot_keeper::kept_names(const std::string &target, bool &listed)
{
	const std::string leaf = leaf_of(target);
	const std::string folder = folder_of(target);
	const std::string prefix = leaf.substr(0, leaf.size() >= 4 ? leaf.size() - 4 : leaf.size()) + ".";
	std::vector<std::string> names;
	const osd::directory::ptr dir = osd::directory::open(folder.empty() ? std::string(".") : folder);
	listed = bool(dir);
	if (!dir)
	{
		// what it holds is not known: nothing of it was seen
		std::unique_ptr<osd::directory::entry> entry;
		if (osd_stat(folder.empty() ? std::string(".") : folder, entry) != std::errc::no_such_file_or_directory)
			session().partial = true;
		return names;
	}
	while (const osd::directory::entry *const e = dir->read())
		if (e->type == osd::directory::entry::entry_type::FILE && e->name && std::string_view(e->name).starts_with(prefix)
				&& util::core_filename_ends_with(e->name, ".sta") && leaf != e->name)
		{
			// a link is no state of the folder: what it leads to, elsewhere
			// maybe, is never moved, read as one's own or written through
			std::string end;
			const std::string path = folder + e->name;
			if (!osd_link_target(path, end) && end == path)
				names.push_back(path);
		}
	std::sort(names.begin(), names.end());
	return names;
}

std::string slot_keeper::keep_beside(const look &look, const std::string &tag, std::string &why, bool *newer_there, const std::string &slot,
		const std::string &sparing)
{
	if (newer_there)
		*newer_there = false;
	const std::string &home = slot.empty() ? look.path : slot;
	bool listed = false;
	const std::vector<std::string> names = kept_names(home, listed);
	// a state of its key kept before, under any name: the newer of the two
	// stays, where it may replace the other
	std::vector<std::string> untold;
	for (const std::string &name : names)
	{
		if (name == look.path || name == sparing)
			continue;
		const slot_keeper::look there = look_at(name);
		if (look.recorded() && same_key(look, there))
		{
			if (may_replace(look, there))
			{
				if (const std::error_condition err = osd_file::rename(look.path, name))
				{
					why = err.message();
					return std::string();
				}
				return name;
			}
			if (may_replace(there, look))
			{
				if (newer_there)
					*newer_there = true;
				return name;
			}
		}
		else if (!look.recorded() && there.is == look.is && !there.recorded())
			untold.push_back(name);
	}
	// a state that tells nothing of whose it is, kept before byte for byte
	if (!look.recorded())
		for (const std::string &name : untold)
			if (same_bytes(look.path, name))
			{
				if (newer_there)
					*newer_there = true;
				return name;
			}
	const std::set<std::string> taken(names.begin(), names.end());
	for (int n = 1; n <= util::ASIDE_NAMES; n++)
	{
		const std::string kept = util::aside_path(home, tag, n);
		if (kept == look.path || taken.count(kept))
			continue;
		// free only where the system says nothing is there
		std::unique_ptr<osd::directory::entry> entry;
		if (osd_stat(kept, entry) != std::errc::no_such_file_or_directory)
			continue;
		if (const std::error_condition err = osd_file::rename(look.path, kept))
		{
			why = err.message();
			return std::string();
		}
		return kept;
	}
	why = util::string_format("every name for it is taken: remove some of the %s files", leaf_of(util::aside_path(home, tag, 2)));
	(void)listed;
	return std::string();
}

std::string slot_keeper::beside_for_session(const std::string &target, const std::string &excluding)
{
	// this session's own state as it would be saved now
	look mine;
	media_host *const host = m_machine.host_media();
	if (host && host->current_owner(m_machine, mine.owner))
	{
		mine.is = kind::STATE;
		mine.record = owner_record::found::RECORD;
	}
	mine.signature = m_machine.save().signature();
	mine.bios = m_machine.running_bios();
	mine.path = target;
	const slot_session &s = session();
	mine.stamp = { now_us(), std::max(s.last_count + 1, now_us()), seen_by(s) };
	bool listed = false;
	const std::vector<std::string> names = kept_names(target, listed);
	// an older state of its key: its own, or one it may replace
	for (const std::string &name : names)
	{
		if (name == excluding)
			continue;
		const look there = look_at(name);
		if (mine.recorded() && same_key(mine, there) && (owned(name) || may_replace(mine, there)))
			return name;
	}
	const std::string tag = mine.recorded() ? tag_of(mine, kept_as::GAME) : std::string("session");
	const std::set<std::string> taken(names.begin(), names.end());
	for (int n = 1; n <= util::ASIDE_NAMES; n++)
	{
		const std::string name = util::aside_path(target, tag, n);
		if (name == excluding || taken.count(name))
			continue;
		std::unique_ptr<osd::directory::entry> entry;
		if (osd_stat(name, entry) == std::errc::no_such_file_or_directory)
			return name;
	}
	return std::string();
}

bool slot_keeper::ours_here(const look &look, const media_host::owner &ours)
{
	media_host *const host = m_machine.host_media();
	if (!host || !look.recorded() || (look.bios && look.bios != m_machine.running_bios()))
		return false;
	return same_game(look.owner, ours) || host->state_owner(m_machine, look.owner).is == media_host::whose::THIS_GAME;
}

bool slot_keeper::runs(const look &look, const media_host::owner &ours)
{
	// one of another layout is no state this build loads
	return look.signature == m_machine.save().signature() && ours_here(look, ours) && m_machine.host_media()->finds(m_machine, look.owner);
}

bool slot_keeper::say_once(const std::string &line)
{
	std::vector<std::string> &said = session().said;
	if (std::find(said.begin(), said.end(), line) != said.end())
		return false;
	said.push_back(line);
	return true;
}

std::string slot_keeper::kept_line(const std::string &leaf, const std::string &kept, const std::string &whose)
{
	// the names whole: they are what the user looks for; what it held as
	// far as the line has room
	constexpr std::size_t ROOM = 100;
	const std::string head = util::string_format("%s is kept as %s: it held ", leaf, kept);
	std::string held = whose;
	if (head.size() + held.size() > ROOM)
	{
		// its telling apart goes first, then the middle of what is left
		if (const std::size_t open = held.find(" ("); open != std::string::npos)
			held.erase(open);
		const std::size_t room = head.size() < ROOM ? ROOM - head.size() : 0;
		if (held.size() > room && room > 8)
		{
			const std::size_t keep = room - 3;
			held = held.substr(0, keep - keep / 2) + "..." + held.substr(held.size() - keep / 2);
		}
	}
	return head + held;
}

slot_keeper::verdict slot_keeper::judge(const look &look, bool automatic, bool refused)
{
	verdict v;
	auto keep = [&v] (std::string logged, std::string shown) {
		v.keep = true;
		v.logged = std::move(logged);
		v.shown = std::move(shown);
		return v;
	};
	switch (look.is)
	{
	case kind::ABSENT:
	case kind::FOLDER:
		return v;
	case kind::UNREAD:
		// kept whole before any judging: its save goes beside it
		return keep(util::string_format("a file that could not be read (%s)", look.error.message()),
				util::string_format("a file that could not be read (%s)", look.error.message()));
	case kind::FOREIGN:
		return keep(util::string_format("a file that is no state of %s", m_machine.system().name),
				util::string_format("a file that is no state of %s", m_machine.system().name));
	case kind::STATE:
		break;
	}
	// one this build cannot load is no state of this session's to replace
	if (look.signature != m_machine.save().signature())
		return keep("a state this build cannot load (another layout)", "a state of another layout");
	media_host *const host = m_machine.host_media();
	media_host::owner ours;
	const bool owned_here = host && host->current_owner(m_machine, ours);
	const bool other_bios = look.bios && look.bios != m_machine.running_bios();
	media_host::judged whose;
	if (owned_here)
	{
		if (look.record == owner_record::found::NONE)
			whose = { media_host::whose::UNTOLD, "it records no game" };
		else if (look.record != owner_record::found::RECORD)
			whose = { media_host::whose::UNTOLD, "its record of what it belongs to is damaged" };
		else if (!same_game(look.owner, ours))
			whose = host->state_owner(m_machine, look.owner);
	}
	switch (whose.is)
	{
	case media_host::whose::THIS_GAME:
		break;
	case media_host::whose::ANOTHER_GAME:
	{
		// told apart by where its disc lay, not only by a name both may share
		const media_host::owner &o = look.owner;
		const std::string game = o.game.name.empty() ? std::string("another game") : "another game, " + o.game.name;
		const std::string shown = (o.game.name.empty() ? std::string("another game's state") : "another game's state, " + o.game.name)
				+ owner_record::told_apart(o, ours.disc.name);
		const std::string lay = util::control_escaped(!o.disc.lay.empty() ? o.disc.lay : o.disc.place);
		if (o.disc.none())
			return keep("the state of " + game + ", saved with its drive empty", shown);
		return keep("the state of " + game + ", saved with its disc " + lay, shown);
	}
	case media_host::whose::UNTOLD:
		return keep("a state whose game cannot be told (" + whose.why + ")", "a state whose game cannot be told");
	case media_host::whose::NOT_NOW:
		return keep("a state that cannot be told this game's now (" + whose.why + ")", "a state that cannot be told this game's now (" + whose.why + ")");
	}
	if (other_bios)
	{
		const tiny_rom_entry *const row = rom_system_bios_row(m_machine.root_device().rom_region(), look.bios);
		const std::string bios = (row && row->hashdata) ? std::string(row->hashdata) : util::string_format("number %u", unsigned(look.bios));
		return keep("this game's state of the BIOS " + bios, "this game's state of the BIOS " + bios);
	}
	if (refused)
		return keep("a state this session refused", "a state this session refused");
	if (!automatic || !owned_here || look.record != owner_record::found::RECORD)
		return v;
	// what the machine saves by itself replaces only the state it resumes
	// from: one of another disc, or one its session never read, stays
	slot_keeper::look mine;
	mine.is = kind::STATE;
	mine.record = owner_record::found::RECORD;
	mine.owner = ours;
	mine.signature = look.signature;
	mine.bios = look.bios;
	const std::string disc = owner_record::shown_name(look.owner.disc.name);
	if (!same_key(mine, look))
		return keep("this game's state of its disc " + (disc.empty() ? std::string("(none)") : disc),
				"this game's state of its disc " + (disc.empty() ? std::string("(none)") : disc));
	const slot_session &s = session();
	mine.stamp = { now_us(), std::max(s.last_count + 1, now_us()), seen_by(s) };
	if (!may_replace(mine, look))
		return keep("this game's state this session could not read", "this game's state this session could not read");
	return v;
}

bool slot_keeper::move_into_slot(const std::string &from, const std::string &target, std::string &note, const std::string &tag)
{
	const std::string leaf = leaf_of(target);
	const look slot = look_at(target);
	// a slot that cannot be read stays as it is
	if (slot.is == kind::FOLDER || slot.is == kind::UNREAD)
		return false;
	if (slot.is != kind::ABSENT)
	{
		const look moving = look_at(from);
		// a newer state of its key that had seen it takes its place
		if (!may_replace(moving, slot))
		{
			std::string why;
			bool gives_way = false;
			const std::string kept = keep_beside(slot, tag.empty() ? tag_of(slot, kept_as::GAME) : tag, why, &gives_way, std::string(), from);
			if (kept.empty())
			{
				// the caller's pop-up says it, with the files' names alone
				osd_printf_error_logged("State file %s stays where it is: %s, which is in its place, cannot be kept beside it (%s)\n", from, target, why);
				note = util::string_format("\n%s could not be kept beside it (%s).", leaf, why);
				return false;
			}
			// it waits for its disc, unless a newer state of the game does
			slot_session &s = session();
			if (!tag.empty() && !gives_way && (s.waiting.empty() || newer(slot.stamp, look_at(s.waiting).stamp)))
			{
				s.waiting = kept;
				s.waiting_owner = slot.owner;
			}
			if (gives_way)
			{
				osd_printf_info("State file %s gives way to %s: a newer state of the same is kept as %s\n", target, from, kept);
				note = util::string_format("\n%s gives way: a newer state of the same is kept as %s.", leaf, leaf_of(kept));
			}
			else
			{
				osd_printf_info("State file %s is kept as %s: %s takes its place\n", target, kept, from);
				note = util::string_format("\n%s is kept as %s.", leaf, leaf_of(kept));
			}
		}
	}
	if (const std::error_condition err = osd_file::rename(from, target))
	{
		osd_printf_error_logged("State file %s stays where it is: it could not be renamed %s (%s)\n", from, target, err.message());
		note += util::string_format("\n%s could not take the place of %s (%s).", leaf_of(from), leaf, err.message());
		return false;
	}
	return true;
}

bool slot_keeper::waiting_resumed(const std::string &path, const std::string &home, const std::string &auto_target)
{
	slot_session &s = session();
	s.waiting.clear();
	s.waiting_owner = media_host::owner();
	if (auto_target.empty() || auto_target == path)
		return false;
	// a slot the session could not read stays as it is: the saves go on
	// where the state lies, the newest there, which the next start resumes
	if (kept_whole(home))
	{
		resumes_beside(home, path);
		return false;
	}
	// the auto slot's again, what was in it kept beside: a waiting state
	// left under its name would come back at the next start over what the
	// session saves
	std::string note;
	if (move_into_slot(path, auto_target, note))
		return true;
	osd_printf_warning("State file %s resumed and stays under its name: it could not take the place of %s\n", path, auto_target);
	return false;
}

slot_keeper::resume slot_keeper::take_back(const std::string &target, bool resuming)
{
	resume out;
	media_host *const host = m_machine.host_media();
	media_host::owner ours;
	if (!host || target.empty() || !util::core_filename_ends_with(target, ".sta") || !host->current_owner(m_machine, ours))
		return out;
	bool listed = false;
	const std::vector<std::string> names = kept_names(target, listed);
	// a slot alone is the load's to read
	if (names.empty())
		return out;
	const look slot = look_at(target);
	std::vector<look> looks;
	looks.reserve(names.size() + 1);
	looks.push_back(slot);
	for (const std::string &name : names)
		looks.push_back(look_at(name));

	// what each record tells, once: this game's, whether it runs now, and
	// whether it was kept aside to wait for its disc
	std::vector<char> mine(looks.size()), running(looks.size()), waited(looks.size()), older(looks.size());
	for (std::size_t i = 0; i < looks.size(); i++)
	{
		const look &l = looks[i];
		mine[i] = ours_here(l, ours);
		running[i] = mine[i] && runs(l, ours);
		waited[i] = i && kept_kind(target, l.path) == kept_as::WAITS;
		// a record of before the game, of a disc nowhere now: it may be this
		// game's, of a disc the user added, and waits for it as this game's do
		older[i] = l.recorded() && !l.owner.game.known() && !l.owner.disc.none() && !l.owner.disc.by_place && !l.owner.disc.name.empty()
				&& (!l.bios || l.bios == m_machine.running_bios()) && l.signature == m_machine.save().signature() && !host->finds(m_machine, l.owner);
		if (l.recorded())
			saw(l.stamp, mine[i]);
	}
	// this game's newest that runs; at a start one that waited for its
	// disc, now back, first
	auto newest = [&] (bool only_waited) {
		const look *best = nullptr;
		for (std::size_t i = 0; i < looks.size(); i++)
			if (running[i] && (!only_waited || waited[i]) && (!best || newer(looks[i].stamp, best->stamp)))
				best = &looks[i];
		return best;
	};
	const look *chosen = resuming ? newest(true) : nullptr;
	const bool back = chosen != nullptr;
	if (!chosen)
		chosen = newest(false);

	// one that cannot be read now stays, and the screen says so once
	for (std::size_t i = 1; i < looks.size(); i++)
		if (looks[i].is == kind::UNREAD)
		{
			const std::string line = util::string_format("%s cannot be read now (%s): it stays as it is", leaf_of(looks[i].path), looks[i].error.message());
			if (say_once(line))
			{
				osd_printf_warning("State file %s cannot be read now (%s): it stays as it is\n", looks[i].path, looks[i].error.message());
				out.note += "\n" + line + ".";
			}
		}
	// this game's newer state that cannot run now waits for its disc, under
	// a name that says so; the slot's own waits by its load
	slot_session &s = session();
	std::size_t later = 0;
	// (one kept to wait before waits whatever its age; another of this
	// game's only where it is newer than what resumes)
	for (std::size_t i = 1; i < looks.size(); i++)
		if (((waited[i] && ((mine[i] && !running[i]) || older[i])) || (mine[i] && !running[i] && (!chosen || newer(looks[i].stamp, chosen->stamp))))
				&& looks[i].signature == m_machine.save().signature() && (!later || newer(looks[i].stamp, looks[later].stamp)))
			later = i;
	if (later && s.waiting.empty())
	{
		look &waiting = looks[later];
		const std::string disc = waiting.owner.disc.name.empty() ? std::string("its disc") : owner_record::shown_name(waiting.owner.disc.name);
		const std::string was = leaf_of(waiting.path);
		std::string why;
		if (!waited[later])
		{
			// never over the state that resumes
			if (const std::string kept = keep_beside(waiting, tag_of(waiting, kept_as::WAITS), why, nullptr, target, chosen ? chosen->path : std::string());
					!kept.empty())
				waiting.path = kept;
		}
		s.waiting = waiting.path;
		s.waiting_owner = waiting.owner;
		const std::string how = util::string_format("resumes once %s is in the drive (by the host's disc menu, or at a start)", disc);
		const std::string line = was == leaf_of(waiting.path) ? util::string_format("%s waits for %s: it %s", was, disc, how)
				: util::string_format("%s waits for %s as %s: it %s", was, disc, leaf_of(waiting.path), how);
		if (say_once(leaf_of(waiting.path) + " waits"))
		{
			osd_printf_info("State file %s is this game's and waits for its disc %s: it %s\n", waiting.path, disc, how);
			out.note += "\n" + line + ".";
		}
	}
	if (!chosen || chosen == &looks[0])
		return out;

	// what is in the slot goes beside it first: nothing of the user's goes.
	// This game's whose disc is nowhere waits for it, under a name that says so
	const bool slot_waits = (mine[0] && !running[0] && slot.signature == m_machine.save().signature()) || older[0];
	std::string note;
	const std::string name = leaf_of(chosen->path);
	const std::string tag = slot_waits ? tag_of(slot, kept_as::WAITS) : std::string();
	const std::string disc = owner_record::shown_name(chosen->owner.disc.name);
	if (move_into_slot(chosen->path, target, note, tag))
	{
		if (chosen->path == s.waiting)
		{
			s.waiting.clear();
			s.waiting_owner = media_host::owner();
		}
		if (back)
		{
			osd_printf_info("State file %s resumes as %s: its disc %s is back\n", chosen->path, target, util::control_escaped(chosen->owner.disc.name));
			out.note = util::string_format("\n%s resumes: its disc %s is back.", name, disc) + note + out.note;
			return out;
		}
		osd_printf_info("State file %s is this game's newest and takes the place of %s\n", chosen->path, target);
		out.note = util::string_format("\n%s resumes: it is this game's newest state.", name) + note + out.note;
		return out;
	}
	// the slot cannot take it: it loads where it lies, and the session's
	// saves of the slot go there
	osd_printf_info("State file %s is this game's newest and resumes where it lies: %s stays as it is\n", chosen->path, target);
	out.path = chosen->path;
	out.note = util::string_format("\n%s resumes where it lies: it is this game's newest state.", name) + note + out.note;
	return out;
}
