#include "host/plugin/state_disc.h"

#include "host/plugin/game_identity.h"

#include "devices/imagedev/cdromimg.h"
#include "emu/media/image_interface.h"
#include "emu/state/owner_record.h"
#include "emu/state/save.h"
#include "host/services/osd_file.h"
#include "util/files/core_file.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace state_disc {

namespace {

using fate = media_host::fate;

std::string g_folder; // the content file's folder, whole; empty: none

std::string slashed(std::string_view path)
{
	std::string out(path);
	for (char &c : out)
		if (c == '\\')
			c = '/';
	return out;
}

// a path whole and without "." and ".." steps, for comparing and relating
std::filesystem::path whole(std::string_view path)
{
	std::error_code err;
	std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(slashed(path)), err);
	if (err)
		p = std::filesystem::path(slashed(path));
	return p.lexically_normal();
}

// One file, however its path is spelled (a link, "../" steps); nothing is opened.
bool same_file(std::string_view a, std::string_view b)
{
	if (a.empty() || b.empty())
		return false;
	if (whole(a) == whole(b))
		return true;
	std::error_code err;
	return std::filesystem::equivalent(std::filesystem::path(slashed(a)), std::filesystem::path(slashed(b)), err) && !err;
}

// Only "not there" is absence.
bool there(const std::string &path)
{
	std::unique_ptr<osd::directory::entry> entry;
	return !path.empty() && osd_stat(path, entry) != std::errc::no_such_file_or_directory;
}

bool disc_file(const std::string &path)
{
	return cdrom_image_device::plain_file(path);
}

std::string drive_path(device_image_interface *drive)
{
	return (drive && drive->is_open() && drive->filename()) ? std::string(drive->filename()) : std::string();
}

// The file a recorded place names, from the content's folder; empty when
// there is no folder or no place.
std::string resolved(std::string_view place)
{
	if (place.empty() || g_folder.empty())
		return std::string();
	for (char c : place)
		if (c == '\0')
			return std::string();
	if (place[0] == '/' || place[0] == '\\' || (place.size() > 1 && place[1] == ':'))
		return whole(place).generic_string();
	return (std::filesystem::path(g_folder) / slashed(place)).lexically_normal().generic_string();
}

// Whether a recorded path names a file the drive reads discs from: one of
// its extensions, and a regular file (or, for a read kept while the file is
// away for a moment, nothing there). Nothing else is ever opened from a
// record: a system file, a device, the memory file of a process.
bool disc_file_of_record(const std::string &path)
{
	return !path.empty() && cdrom_image_device::disc_file_name(path) && (disc_file(path) || !there(path));
}

// What one decision read of the discs it looked at: each disc once, the
// drive's through the drive. A read that failed before is read again, once
// a decision: a failed read costs no more than the decision it failed in.
class decision
{
public:
	explicit decision(device_image_interface *drive) : m_drive(drive), m_mounted(drive_path(drive)) {}

	// What the disc at `path` holds; one that is no file a disc is read
	// from is never opened.
	const util::disc_identity_read &read(const std::string &path)
	{
		if (!m_mounted.empty() && same_file(path, m_mounted))
			return mounted_read();
		if (const auto found = m_reads.find(path); found != m_reads.end())
			return found->second;
		util::disc_identity_read read;
		if (disc_file_of_record(path))
			read = game_identity::read_image(path);
		failed(read, path);
		return m_reads.emplace(path, std::move(read)).first->second;
	}

	// What the game's first disc holds.
	const util::disc_identity_read &game()
	{
		if (m_game)
			return *m_game;
		const std::string &first = game_identity::first_disc();
		const bool in_drive = !m_mounted.empty() && same_file(first, m_mounted);
		m_game = (in_drive && m_mount_read) ? &game_identity::game_read(m_drive) : &game_identity::game_read_again(m_drive);
		failed(*m_game, first);
		if (in_drive)
			m_mount_read = true;
		else if (!first.empty())
			m_reads.emplace(first, *m_game);
		return *m_game;
	}

	// the first disc whose read failed in this decision (empty: none) and
	// the system's reason
	const std::string &unread_path() const { return m_unread; }
	const std::error_condition &unread_error() const { return m_unread_error; }

	bool mounted() const { return !m_mounted.empty(); }
	const std::string &mounted_path() const { return m_mounted; }
	device_image_interface *drive() const { return m_drive; }

private:
	const util::disc_identity_read &mounted_read()
	{
		if (m_mount_read)
			return game_identity::read_mounted(*m_drive);
		m_mount_read = true;
		const util::disc_identity_read &read = game_identity::read_mounted_again(*m_drive);
		failed(read, m_mounted);
		return read;
	}

	void failed(const util::disc_identity_read &read, const std::string &path)
	{
		if (read.unread && m_unread.empty())
		{
			m_unread = path;
			m_unread_error = read.error;
		}
	}

	device_image_interface *m_drive;
	std::string m_mounted;
	std::map<std::string, util::disc_identity_read> m_reads;
	const util::disc_identity_read *m_game = nullptr;
	bool m_mount_read = false;
	std::string m_unread;
	std::error_condition m_unread_error;
};

// Whether a disc read holds what a record tells: by its identity, or where
// the record holds its table of contents alone (it was not read whole), by
// that. MAYBE: the read failed, and read whole it may be.
enum class match { YES, NO, MAYBE };

match holds(std::uint64_t identity, std::uint64_t toc, const util::disc_identity_read &read)
{
	if (identity)
	{
		if (read.identity)
			return read.identity == identity ? match::YES : match::NO;
		// its contents alone may tell it is another
		if (read.toc && toc && read.toc != toc)
			return match::NO;
		return read.unread ? match::MAYBE : match::NO;
	}
	if (!toc)
		return match::NO;
	if (read.toc)
		return read.toc == toc ? match::YES : match::NO;
	return read.unread ? match::MAYBE : match::NO;
}

where found_at(where::kind is, unsigned entry = 0, std::string path = std::string())
{
	where w;
	w.is = is;
	w.entry = entry;
	w.path = std::move(path);
	return w;
}

where refused(fate what, std::string why, std::string waits_for = std::string())
{
	where w;
	w.is = where::kind::NOWHERE;
	w.refused.fate = what;
	w.refused.why = std::move(why);
	w.refused.waits_for = std::move(waits_for);
	return w;
}

// "cannot be read now": the state stays for a session that can tell
where not_now(const std::string &unread, const std::string &wanted)
{
	where w = (wanted.empty() || unread == wanted)
			? refused(fate::STAYS, util::string_format("its disc %s cannot be read now", unread))
			: refused(fate::STAYS, util::string_format("its disc %s cannot be read now, and may hold the disc it was saved with (%s)", unread, wanted));
	w.unread = true;
	w.refused.kept_whole = true;
	return w;
}

// The list's entries in the order they are looked at: the one at the
// recorded place, the selected one, the rest.
std::vector<unsigned> looking_order(const std::vector<std::string> &list, const std::string &at, unsigned selected)
{
	std::vector<unsigned> order;
	const auto count = unsigned(list.size());
	auto add = [&order] (unsigned i) {
		for (unsigned o : order)
			if (o == i)
				return;
		order.push_back(i);
	};
	for (unsigned i = 0; i < count && !at.empty(); ++i)
		if (same_file(list[i], at))
			add(i);
	if (selected < count)
		add(selected);
	for (unsigned i = 0; i < count; ++i)
		add(i);
	return order;
}

bool listed(const std::vector<std::string> &list, const std::string &path)
{
	for (const std::string &image : list)
		if (same_file(image, path))
			return true;
	return false;
}

// Where a disc known by its table of contents alone lay, whole; empty when
// the record says nothing of it.
std::string lay_of(const media_host::disc &disc)
{
	return disc.lay.empty() ? std::string() : whole(disc.lay).generic_string();
}

// Whose game a record is. UNTOLD: it records none, or this session's game
// cannot be told at all (no content, its first disc not there) and no other
// disc of it holds the game. ELSEWHERE: a game known by its table of
// contents alone (its first disc could not be read whole at the save) whose
// disc is not in this content where it lay: this game's it may be, but it
// is never taken for it. `unread` names a disc whose failed read leaves it
// NOT_NOW.
enum class whose { THIS, ANOTHER, NOT_NOW, UNTOLD, ELSEWHERE };

whose game_of(decision &d, const media_host::owner &owner, const std::vector<std::string> &list, std::string &unread)
{
	const media_host::game &wanted = owner.game;
	if (!wanted.known())
		return whose::UNTOLD;
	// the content's discs: the first, then the list's others
	const std::string &first = game_identity::first_disc();
	std::vector<std::string> discs;
	for (const std::string &disc : list)
		if (!disc.empty() && !same_file(disc, first))
			discs.push_back(disc);
	// What the record tells its game by: its first disc and every disc of
	// the content that saved it, so that two contents that hold one disc
	// are one game whichever of them saved.
	std::vector<media_host::held> told{ { wanted.identity, wanted.toc } };
	for (const media_host::held &held : wanted.discs)
		if (std::find(told.begin(), told.end(), held) == told.end())
			told.push_back(held);
	// Whether one of this content's discs holds one of them, of those read
	// whole (`whole`) or known by their table of contents alone, reading no
	// more of the discs than it takes; `where` picks the discs looked at.
	auto held = [&] (const std::vector<media_host::held> &wanted_discs, bool whole, auto &&where) {
		auto holds_it = [&] (const util::disc_identity_read &read, const std::string &path) {
			for (const media_host::held &w : wanted_discs)
			{
				if ((w.identity != 0) != whole)
					continue;
				const match m = holds(w.identity, w.toc, read);
				if (m == match::YES)
					return true;
				if (m == match::MAYBE && unread.empty())
					unread = owner_record::shown_name(path);
			}
			return false;
		};
		if (where(first) && holds_it(d.game(), first))
			return true;
		for (const std::string &disc : discs)
			if (where(disc) && holds_it(d.read(disc), disc))
				return true;
		return false;
	};
	auto any = [] (const std::string &) { return true; };
	// a game is what one of its discs holds, whatever the list's order: by
	// its identity, or known by its table of contents alone by that here
	// and by where it lay below
	if (held(told, true, any))
		return whose::THIS;
	// a disc read whole that could not be read now may hold it still
	const std::string whole_unread = unread;
	if (!held(told, false, any))
	{
		if (!unread.empty())
			return whose::NOT_NOW;
		const util::disc_identity_read &game = d.game();
		return (!game.toc && !game.unread) ? whose::UNTOLD : whose::ANOTHER;
	}
	unread.clear();
	// One known by its table of contents alone may be another of that table
	// (discs of one length): it is this game's only where the disc in the
	// drive at the save is this content's, read whole anywhere in it, known
	// by its table of contents alone where it lay.
	const media_host::disc &disc = owner.disc;
	auto elsewhere = [&] {
		unread = whole_unread;
		return unread.empty() ? whose::ELSEWHERE : whose::NOT_NOW;
	};
	if (disc.none())
		return elsewhere();
	const std::string lay = lay_of(disc);
	auto at_lay = [&] (const std::string &path) { return disc.identity || same_file(path, lay); };
	if (!disc.identity && lay.empty())
		return elsewhere();
	const std::vector<media_host::held> in_drive{ { disc.identity, disc.toc } };
	if (held(in_drive, disc.identity != 0, at_lay))
		return whose::THIS;
	return unread.empty() ? elsewhere() : whose::NOT_NOW;
}

// the name this game's content goes by, for messages
std::string this_game_name(decision &d)
{
	return game_identity::game(d.drive()).name;
}

// Another game's: said with what tells it apart from this one where both
// go by one name (where its disc lay). It stays; a save that would write
// over it keeps it beside first.
where another_game(decision &d, const media_host::owner &wanted)
{
	const std::string ours = this_game_name(d);
	std::string why;
	if (wanted.game.name.empty())
		why = "it is the state of another game";
	else if (wanted.game.name == ours)
		why = util::string_format("it is the state of another game of the name %s", wanted.game.name);
	else
		why = util::string_format("it is the state of another game, %s", wanted.game.name);
	const std::string disc = d.mounted() ? d.mounted_path() : game_identity::first_disc();
	return refused(fate::STAYS, why + owner_record::told_apart(wanted, owner_record::shown_name(disc)));
}

// Why a record of before the game finds its disc nowhere, as a clause:
// every entry was read.
where not_held(decision &d, const media_host::disc &wanted, const std::vector<std::string> &list)
{
	bool namesake = false;
	for (const std::string &image : list)
		if (!wanted.name.empty() && owner_record::shown_name(image) == wanted.name && d.read(image).toc)
			namesake = true;
	std::string why;
	if (namesake)
		why = util::string_format("it was saved with another disc of the name %s, which this content does not hold", wanted.name);
	else if (!wanted.name.empty())
		why = util::string_format("it was saved with the disc %s, which this content does not hold", wanted.name);
	else
		why = util::string_format("it was saved with a disc this content does not hold (identity %016x)", wanted.identity);
	return refused(fate::STAYS, why);
}

where untold(const char *why)
{
	return refused(fate::ASIDE, why);
}

where older_waits(decision &d, const media_host::disc &disc, const std::vector<std::string> &list);

// The last build's record: a hash of the path its disc was loaded from, the
// path itself in a slot. Its disc is the one of that path, or the one the
// file at that path holds; never one of that file name alone.
where last_build(decision &d, const media_host::disc &wanted, const std::vector<std::string> &list, unsigned selected)
{
	const auto count = unsigned(list.size());
	if (d.mounted() && game_identity::path_hash(d.mounted_path()) == wanted.identity)
		return found_at(where::kind::MOUNTED);
	for (unsigned i = 0; i < count; ++i)
		if (!list[i].empty() && game_identity::path_hash(list[i]) == wanted.identity)
			return found_at(where::kind::ENTRY, i);
	if (wanted.hash_alone)
	{
		// the last build's host states: the content's only disc is theirs
		if (count == 1 && !list[0].empty())
			return found_at(d.mounted() && same_file(d.mounted_path(), list[0]) ? where::kind::MOUNTED : where::kind::ENTRY, 0);
		return refused(fate::STAYS, util::string_format("it was saved with a disc this content does not hold (identity %016x)", wanted.identity));
	}
	const std::string &recorded = wanted.place;
	if (!cdrom_image_device::disc_file_name(recorded) || !disc_file(recorded))
		return untold(there(recorded) ? "the disc it was saved with cannot be told: the file at its path is no disc"
				: "the disc it was saved with cannot be told: its file is gone");
	const util::disc_identity_read &held = d.read(recorded);
	if (!held.identity)
		return held.unread ? not_now(owner_record::shown_name(recorded), wanted.name)
				: untold("the disc it was saved with cannot be told: the file at its path is no disc");
	std::string unread;
	if (d.mounted())
	{
		const match m = holds(held.identity, held.toc, d.read(d.mounted_path()));
		if (m == match::YES)
			return found_at(where::kind::MOUNTED);
		if (m == match::MAYBE)
			unread = owner_record::shown_name(d.mounted_path());
	}
	for (unsigned i : looking_order(list, recorded, selected))
	{
		const match m = holds(held.identity, held.toc, d.read(list[i]));
		if (m == match::YES)
			return found_at(where::kind::ENTRY, i);
		if (m == match::MAYBE && unread.empty())
			unread = owner_record::shown_name(list[i]);
	}
	if (!unread.empty())
		return not_now(unread, wanted.name);
	return older_waits(d, wanted, list);
}

// "it waits for its disc ...": a disc known by its table of contents alone
// is waited for where it lay.
where waits(decision &d, const media_host::disc &disc, const std::vector<std::string> &list)
{
	const std::string name = disc.name.empty() ? std::string("(no name)") : disc.name;
	if (!disc.identity)
		return refused(fate::WAITS, util::string_format("it waits for its disc %s where it lay: it was saved while that disc could "
				"not be read whole", name), disc.name);
	// a disc of its name here is another
	bool namesake = false;
	for (const std::string &image : list)
		namesake = namesake || (!disc.name.empty() && owner_record::shown_name(image) == disc.name && d.read(image).toc);
	return refused(fate::WAITS, util::string_format("it waits for its disc %s, which this content does not hold%s", name,
			namesake ? "; the disc of that name here is another" : ""), disc.name);
}

// A record of before the game whose disc this content lacks may be this
// game's, of a disc the user added: it waits for that disc as this game's
// own does, and resumes once it is in.
where older_waits(decision &d, const media_host::disc &disc, const std::vector<std::string> &list)
{
	return disc.name.empty() ? not_held(d, disc, list) : waits(d, disc, list);
}

// This game's or an older record's disc, by what it holds: in the drive, in
// the list and, for this game's, where the user added it or where it lay.
// One known by its table of contents alone is looked for only where it lay.
where by_contents(decision &d, const media_host::owner &wanted, bool this_game, const std::vector<std::string> &list, unsigned selected)
{
	const media_host::disc &disc = wanted.disc;
	std::string unread;
	auto look = [&] (const std::string &path) {
		const match m = holds(disc.identity, disc.toc, d.read(path));
		if (m == match::MAYBE && unread.empty())
			unread = owner_record::shown_name(path);
		return m == match::YES;
	};
	const std::string at = resolved(disc.place), lay = lay_of(disc);
	if (!disc.identity)
	{
		if (!lay.empty())
		{
			if (d.mounted() && same_file(d.mounted_path(), lay) && look(d.mounted_path()))
				return found_at(where::kind::MOUNTED);
			for (unsigned i = 0; i < list.size(); ++i)
				if (!list[i].empty() && same_file(list[i], lay) && look(list[i]))
					return found_at(d.mounted() && same_file(d.mounted_path(), list[i]) ? where::kind::MOUNTED : where::kind::ENTRY, i);
			if (this_game && !listed(list, lay) && disc_file_of_record(lay) && look(lay))
				return found_at(where::kind::PLACE, 0, lay);
		}
		if (!unread.empty())
			return not_now(unread, disc.name);
		return this_game ? waits(d, disc, list) : not_held(d, disc, list);
	}
	if (d.mounted() && look(d.mounted_path()))
		return found_at(where::kind::MOUNTED);
	for (unsigned i : looking_order(list, at, selected))
		if (!list[i].empty() && look(list[i]))
			return found_at(where::kind::ENTRY, i);
	// a disc the user added, where the state says; where it lay when the
	// state was saved: only this game's reach for a disc the list lacks
	if (this_game)
		for (const std::string &path : { at, lay })
			if (!path.empty() && !listed(list, path) && disc_file_of_record(path) && look(path))
				return found_at(where::kind::PLACE, 0, path);
	if (!unread.empty())
		return not_now(unread, disc.name);
	return this_game ? waits(d, disc, list) : older_waits(d, disc, list);
}

// Two records of one owner, byte for byte as a state keeps them.
bool same_owner(const media_host::owner &a, const media_host::owner &b)
{
	const media_host::disc &x = a.disc, &y = b.disc;
	return a.game.identity == b.game.identity && a.game.toc == b.game.toc && a.game.name == b.game.name && x.identity == y.identity
			&& x.toc == y.toc && x.path_hash == y.path_hash && x.by_place == y.by_place && x.hash_alone == y.hash_alone
			&& x.name == y.name && x.place == y.place && x.lay == y.lay;
}

where decide(decision &d, const media_host::owner &wanted, const std::vector<std::string> &list, unsigned selected)
{
	std::string unread;
	const whose game = game_of(d, wanted, list, unread);
	if (game == whose::ANOTHER)
		return another_game(d, wanted);
	// which game this is cannot be told now
	if (game == whose::NOT_NOW)
		return not_now(unread, std::string());
	const media_host::disc &disc = wanted.disc;
	if (game == whose::ELSEWHERE)
		return disc.none() ? untold("the game it was saved in cannot be told: its disc could not be read whole, and the drive was empty")
				: waits(d, disc, list);
	if (disc.none())
		return found_at(d.mounted() ? where::kind::EMPTY : where::kind::MOUNTED);
	if (disc.by_place)
		return untold("the disc it was saved with cannot be told: it was recorded by its file's name alone");
	if (disc.path_hash)
		return last_build(d, disc, list, selected);
	return by_contents(d, wanted, game == whose::THIS, list, selected);
}

} // anonymous namespace

bool readable_disc(const std::string &path)
{
	return disc_file(path);
}

bool no_disc_file(const std::string &path)
{
	return there(path) && !disc_file(path);
}

void set_content(std::string_view content_path)
{
	if (content_path.empty())
	{
		g_folder.clear();
		return;
	}
	const std::filesystem::path p = whole(content_path);
	g_folder = p.parent_path().generic_string();
}

std::string place_of(std::string_view path)
{
	const std::string leaf(util::core_filename_leaf(path));
	if (g_folder.empty() || path.empty())
		return leaf;
	const std::filesystem::path rel = whole(path).lexically_relative(std::filesystem::path(g_folder));
	const std::string text = rel.generic_string();
	// another root: its file name alone
	if (text.empty() || rel.is_absolute())
		return leaf;
	return text;
}

media_host::owner record_of(device_image_interface &drive)
{
	media_host::owner owner;
	owner.game = game_identity::game(&drive);
	if (!drive.is_open())
		return owner;
	// what could be read of it, once a mount: a disc not read whole is
	// known by its table of contents, never by a false identity
	const util::disc_identity_read &read = game_identity::read_mounted(drive);
	media_host::disc &disc = owner.disc;
	disc.identity = read.identity;
	disc.toc = read.toc;
	// a rewind takes a record every frame: the places are worked out once a mount
	static std::string last_path, last_folder, last_place, last_lay;
	const std::string path = drive_path(&drive);
	if (path != last_path || g_folder != last_folder)
	{
		last_place = place_of(path);
		last_lay = path.empty() ? std::string() : whole(path).generic_string();
		last_path = path;
		last_folder = g_folder;
	}
	disc.name = owner_record::shown_name(path);
	disc.place = last_place;
	disc.lay = last_lay;
	return owner;
}

bool in_drive(device_image_interface *drive, const media_host::disc &wanted, const std::vector<std::string> &list)
{
	decision d(drive);
	if (wanted.none())
		return !d.mounted();
	if (!d.mounted() || wanted.by_place)
		return false;
	if (wanted.path_hash)
		return last_build(d, wanted, list, 0).is == where::kind::MOUNTED;
	// one known by its table of contents alone is the disc where it lay
	if (!wanted.identity && !same_file(d.mounted_path(), lay_of(wanted)))
		return false;
	// what the drive's read gave: a decision before this one read it again
	return holds(wanted.identity, wanted.toc, game_identity::read_mounted(*drive)) == match::YES;
}

where find(const media_host::owner &wanted, device_image_interface *drive, const std::vector<std::string> &list, unsigned selected)
{
	// what this session records now (its own run-ahead and rewind states):
	// this game's, its disc in the drive, with no disc read
	if (drive && same_owner(wanted, record_of(*drive)))
		return found_at(where::kind::MOUNTED);
	decision d(drive);
	return decide(d, wanted, list, selected);
}

namespace {

belongs owner_in(decision &d, const media_host::owner &recorded, const std::vector<std::string> &discs, std::string *why)
{
	std::string said, unread;
	// this game's, wherever its disc is now
	switch (game_of(d, recorded, discs, unread))
	{
	case whose::THIS:
		return belongs::YES;
	case whose::ANOTHER:
		said = another_game(d, recorded).refused.why;
		if (why)
			*why = said;
		return belongs::NO;
	case whose::NOT_NOW:
		said = not_now(unread, std::string()).refused.why;
		if (why)
			*why = said;
		return belongs::NOT_NOW;
	case whose::ELSEWHERE:
		// may be this game's, saved while its disc could not be read whole,
		// which is not where it lay: never another's to replace
		if (why)
			*why = "it was saved while its disc could not be read whole, and that disc is not where it lay";
		return belongs::UNKNOWN;
	case whose::UNTOLD:
		break;
	}
	const media_host::disc &disc = recorded.disc;
	if (disc.none() || disc.by_place)
	{
		if (why)
			*why = disc.none() ? "the game it was saved in cannot be told" : "the disc it was saved with cannot be told: it was recorded by its file's name alone";
		return belongs::UNKNOWN;
	}
	const where w = disc.path_hash ? last_build(d, disc, discs, 0) : by_contents(d, recorded, false, discs, 0);
	if (w.is == where::kind::ENTRY || w.is == where::kind::MOUNTED)
		return belongs::YES;
	if (why)
		*why = w.refused.why;
	if (w.unread)
		return belongs::NOT_NOW;
	return w.refused.fate == fate::ASIDE ? belongs::UNKNOWN : belongs::NO;
}

} // anonymous namespace

belongs owner_of(const media_host::owner &recorded, device_image_interface *drive, const std::vector<std::string> &discs, std::string *why)
{
	decision d(drive);
	return owner_in(d, recorded, discs, why);
}

belongs state_file_of(const std::string &path, const std::vector<std::string> &discs)
{
	media_host::owner recorded;
	std::error_condition unread;
	return state_file_of(path, discs, recorded, unread);
}

belongs state_file_of(const std::string &path, const std::vector<std::string> &discs, media_host::owner &recorded,
		std::error_condition &unread, std::string *unread_disc)
{
	if (!disc_file(path))
		return belongs::UNKNOWN;
	util::core_file::ptr file;
	std::uint64_t size = 0;
	if (util::core_file::open(path, OPEN_FLAG_READ, file) || !file)
		return belongs::NOT_NOW;
	if (const std::error_condition err = file->length(size))
	{
		unread = err;
		return belongs::NOT_NOW;
	}
	const owner_record::reading record = owner_record::read(*file, size, save_manager::HEADER_SIZE);
	if (record.what == owner_record::found::UNREAD)
	{
		unread = record.error;
		return belongs::NOT_NOW;
	}
	if (record.what != owner_record::found::RECORD)
		return belongs::UNKNOWN;
	recorded = record.owner;
	decision d(nullptr);
	const belongs whose = owner_in(d, record.owner, discs, nullptr);
	if (whose == belongs::NOT_NOW && !d.unread_path().empty())
	{
		unread = d.unread_error();
		if (unread_disc)
			*unread_disc = d.unread_path();
	}
	return whose;
}

} // namespace state_disc
