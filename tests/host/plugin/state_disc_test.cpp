// Which disc a slot was saved with, as its record says and the content's
// discs answer: today's records by what the disc holds, the last build's by
// its path, what the file there holds, or (the file gone) its file name; the
// content's only disc is no proof. The same answer on the carry-over's road
// (state_file_of) and on a load's (the disc list's entry).
#include "host/plugin/content.h"
#include "host/plugin/game_identity.h"
#include "host/plugin/host_options.h"
#include "host/plugin/state_disc.h"

#include "emu/media/scripted_host_files.h"
#include "emu/state/owner_record.h"
#include "util/disc/chdcd_test_images.h"
#include "util/disc/disc_identity.h"
#include "util/files/core_file.h"

#include "host_fake_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class StateDisc : public cdtest::scratch
{
protected:
	fake_host host;

	void TearDown() override
	{
		disk_control::clear();
		game_specific_saves_enable = true;
		scratch::TearDown();
	}

	std::string iso(const std::string &name, std::uint32_t frames, int seed)
	{
		return write(name, cdtest::frames(std::uint32_t(seed), frames, 2048));
	}

	static std::uint64_t identity(const std::string &path)
	{
		std::string why;
		return util::disc_identity_of_image(path, why);
	}

	// a slot: a stand-in for its items, then the record
	std::string slot(const std::string &name, const std::vector<std::uint8_t> &record)
	{
		std::vector<std::uint8_t> bytes(64, 0x5a);
		bytes.insert(bytes.end(), record.begin(), record.end());
		return write(name, bytes);
	}

	static std::vector<std::uint8_t> record(const char *magic, std::uint64_t identity, const std::string &place, std::uint32_t length = ~0u)
	{
		std::vector<std::uint8_t> out(place.begin(), place.end());
		out.insert(out.end(), magic, magic + 8);
		for (int i = 0; i < 8; i++)
			out.push_back(std::uint8_t(identity >> (8 * i)));
		const std::uint32_t n = length == ~0u ? std::uint32_t(place.size()) : length;
		for (int i = 0; i < 4; i++)
			out.push_back(std::uint8_t(n >> (8 * i)));
		return out;
	}

	static owner_record::reading read_slot(const std::string &path)
	{
		util::core_file::ptr file;
		std::uint64_t size = 0;
		if (util::core_file::open(path, OPEN_FLAG_READ, file) || file->length(size))
			return owner_record::reading();
		return owner_record::read(*file, size, 32);
	}
};

// One disc's content ("Mr. Sketch"), a game of another name beside it
// ("Mr. Bean"), a copy of Mr. Sketch's disc elsewhere, and the last build's
// slots of each: only Mr. Sketch's own are Mr. Sketch's.
TEST_F(StateDisc, ASlotIsTheGamesOnlyWhereItsRecordSaysSo)
{
	const std::string sketch = iso("cdi/Mr. Sketch.iso", 20, 1), bean = iso("cdi/Mr. Bean.iso", 24, 2);
	const std::string copy = iso("copy/Sketch copy.iso", 20, 1);
	const std::string gone_sketch = path("gone/Mr. Sketch.iso"), gone_bean = path("gone/Mr. Bean.iso");
	disk_control::images = { sketch };
	disk_control::loaded = true;
	state_disc::set_content(sketch);
	const std::vector<std::string> discs = { sketch };
	using B = state_disc::belongs;
	struct slot_case { const char *what; std::vector<std::uint8_t> record; B belongs; };
	const slot_case cases[] = {
		{ "today's, of its disc", record("CDIDISC2", identity(sketch), "Mr. Sketch.iso"), B::YES },
		{ "today's, of its disc moved", record("CDIDISC2", identity(sketch), "elsewhere/x.iso"), B::YES },
		{ "today's, of another disc", record("CDIDISC2", identity(bean), "Mr. Bean.iso"), B::NO },
		{ "the first records, of its disc", record("CDIDISC1", identity(sketch), "Mr. Sketch.iso"), B::YES },
		{ "the first records, of another", record("CDIDISC1", identity(bean), "Mr. Bean.iso"), B::NO },
		// a file's name alone tells nothing of whose it is
		{ "by its place, unread", record("CDIPLACE", 0, "Mr. Sketch.iso"), B::UNKNOWN },
		{ "by another's place", record("CDIPLACE", 0, "Mr. Bean.iso"), B::UNKNOWN },
		{ "the last build's, of its path", record("CDIMEDIA", game_identity::path_hash(sketch), sketch), B::YES },
		{ "the last build's, of another game", record("CDIMEDIA", game_identity::path_hash(bean), bean), B::NO },
		{ "the last build's, its file holds the disc", record("CDIMEDIA", game_identity::path_hash(copy), copy), B::YES },
		{ "the last build's, gone, of its name", record("CDIMEDIA", game_identity::path_hash(gone_sketch), gone_sketch), B::UNKNOWN },
		{ "the last build's, gone, of another name", record("CDIMEDIA", game_identity::path_hash(gone_bean), gone_bean), B::UNKNOWN },
		{ "the drive empty", record("CDIDISC2", 0, ""), B::UNKNOWN },
		{ "a name and no identity", record("CDIDISC1", 0, "Mr. Sketch.iso"), B::UNKNOWN },
		{ "a place past the file", record("CDIDISC2", identity(sketch), "Mr. Sketch.iso", 0xfffffff0u), B::UNKNOWN },
		{ "no record", std::vector<std::uint8_t>(40, 7), B::UNKNOWN },
	};
	for (const slot_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		const std::string file = slot("states/auto.sta", c.record);
		EXPECT_EQ(state_disc::state_file_of(file, discs), c.belongs);
		// a load of it finds the disc in the list exactly then
		const owner_record::reading read = read_slot(file);
		if (c.belongs == B::UNKNOWN)
			continue;
		ASSERT_EQ(read.what, owner_record::found::RECORD);
		EXPECT_EQ(disk_control::entry_holding(read.owner.disc), c.belongs == B::YES ? 0u : disk_control::NOT_HELD);
	}
	EXPECT_EQ(state_disc::state_file_of(path("states/none.sta"), discs), B::UNKNOWN);
	// asked twice, the same
	const std::string of_bean = slot("states/bean.sta", record("CDIMEDIA", game_identity::path_hash(bean), bean));
	EXPECT_EQ(state_disc::state_file_of(of_bean, discs), B::NO);
	EXPECT_EQ(state_disc::state_file_of(of_bean, discs), B::NO);
}

// A record that names a disc with no identity is damaged (the drive would
// be emptied for it), and a FIFO, as a slot or as the file at a recorded
// path, is never read: nothing waits for a writer.
TEST_F(StateDisc, DamagedRecordsAndFilesThatAreNoFilesAreNotRead)
{
	const std::string sketch = iso("cdi/Mr. Sketch.iso", 20, 1);
	state_disc::set_content(sketch);
	struct damaged_case { const char *what; std::vector<std::uint8_t> record; };
	const damaged_case cases[] = {
		{ "a name and no identity", record("CDIDISC1", 0, "Mr. Sketch.iso") },
		{ "a place and no identity", record("CDIDISC2", 0, "Mr. Sketch.iso") },
		{ "a place record with an identity", record("CDIPLACE", 7, "Mr. Sketch.iso") },
		{ "a place record of no place", record("CDIPLACE", 0, "") },
		{ "the last build's of no identity", record("CDIMEDIA", 0, sketch) },
	};
	for (const damaged_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(read_slot(slot("states/auto.sta", c.record)).what, owner_record::found::DAMAGED);
	}

	const std::string fifo = path("states/fifo.sta");
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
	EXPECT_EQ(state_disc::state_file_of(fifo, { sketch }), state_disc::belongs::UNKNOWN);
	const std::string fifo_disc = path("cdi/Mr. Bean.iso");
	ASSERT_EQ(::mkfifo(fifo_disc.c_str(), 0600), 0);
	EXPECT_FALSE(state_disc::readable_disc(fifo_disc));
	// what a FIFO at the recorded path holds cannot be told; a FIFO of the
	// list holds no disc
	const std::string last = slot("states/last.sta", record("CDIMEDIA", game_identity::path_hash(fifo_disc), fifo_disc));
	EXPECT_EQ(state_disc::state_file_of(last, { sketch }), state_disc::belongs::UNKNOWN);
	const std::string today = slot("states/today.sta", record("CDIDISC2", 0x1234, "Mr. Bean.iso"));
	EXPECT_EQ(state_disc::state_file_of(today, { sketch, fifo_disc }), state_disc::belongs::NO);
}

// A game is what any of its discs holds, whatever the order of its list:
// a slot recorded with its first disc is the game's after the list was
// reordered or a disc put in front; a game that shares no disc with it is
// another, and one whose disc cannot be read now cannot be told now.
TEST_F(StateDisc, AGameIsWhatAnyOfItsDiscsHolds)
{
	scripted_host_files files;
	const std::string a = iso("cdi/a.iso", 20, 1), b = iso("cdi/b.iso", 24, 2), c = iso("cdi/c.iso", 28, 3), d = iso("other/d.iso", 32, 4);
	const util::disc_identity_read of_a = util::read_disc_identity_of_image(a);
	media_host::owner saved{ { of_a.identity, of_a.toc, "Two.m3u" }, {} };
	saved.disc = { of_a.identity, false, "a.iso", "a.iso" };
	saved.disc.toc = of_a.toc;
	saved.disc.lay = a;
	const std::string file = slot("states/auto.sta", owner_record::bytes_of(saved, owner_record::stamp()));
	using B = state_disc::belongs;
	struct list_case { const char *what; std::vector<std::string> discs; B belongs; };
	const list_case cases[] = {
		{ "its first order", { a, b }, B::YES },
		{ "reordered", { b, a }, B::YES },
		{ "a disc put in front", { c, b, a }, B::YES },
		{ "a disc added at the end", { a, b, c }, B::YES },
		{ "a game that shares no disc", { d, c }, B::NO },
	};
	for (const list_case &l : cases)
	{
		SCOPED_TRACE(l.what);
		state_disc::set_content(path("cdi/Two.m3u"));
		game_identity::set_content(path("cdi/Two.m3u"), l.discs.front());
		testhost_vfs::reset();
		EXPECT_EQ(state_disc::state_file_of(file, l.discs), l.belongs);
		// each disc read once, and those after the one that holds it not at all
		std::vector<std::string> read;
		for (const std::string &p : testhost_vfs::read_paths())
			if (p != file && (read.empty() || read.back() != p))
				read.push_back(p);
		std::vector<std::string> expected;
		for (const std::string &p : l.discs)
		{
			expected.push_back(p);
			if (p == a)
				break;
		}
		EXPECT_EQ(read, expected);
	}
	// a failed read of the disc that holds it: not now, and read again
	game_identity::set_content(path("cdi/Two.m3u"), b);
	testhost_vfs::reset();
	EXPECT_EQ(state_disc::state_file_of(file, { b, a }), B::YES);
	const std::vector<std::string> &clean = testhost_vfs::read_paths();
	const auto first_of_a = unsigned(std::find(clean.begin(), clean.end(), a) - clean.begin());
	ASSERT_LT(first_of_a, clean.size());
	game_identity::set_content(path("cdi/Two.m3u"), b);
	testhost_vfs::reset();
	testhost_vfs::fail_from_on(testhost_vfs::READ, first_of_a + 1);
	EXPECT_EQ(state_disc::state_file_of(file, { b, a }), B::NOT_NOW);
	testhost_vfs::reset();
	EXPECT_EQ(state_disc::state_file_of(file, { b, a }), B::YES);
	game_identity::clear();
}

// Two contents that hold a disc in common are one game whichever of them
// saved: a list and a content of one of its discs, a list given a disc in
// front and set back, one that lost its first disc. A record tells every
// disc of the content that saved it; one of before that tells its first
// disc alone keeps the rule of its time. A disc the record knows by its
// table of contents alone makes no game one with another of that table.
TEST_F(StateDisc, ContentsThatShareADiscAreOneGameWhicheverSaved)
{
	scripted_host_files files;
	const std::string p = iso("pair/p1.iso", 20, 1), s = iso("solo/Solo.iso", 24, 2);
	const std::string d0 = iso("l/d0.iso", 28, 3), d1 = iso("l/d1.iso", 32, 4), d2 = iso("l/d2.iso", 36, 5);
	const std::string a = iso("x/a.iso", 40, 6), b = iso("x/b.iso", 44, 7), c = iso("y/c.iso", 48, 8), d = iso("y/d.iso", 52, 9);
	// another disc of Solo.iso's table of contents
	const std::string like_s = iso("like/Like.iso", 24, 10);
	auto read = [] (const std::string &disc) { return util::read_disc_identity_of_image(disc); };
	ASSERT_EQ(read(like_s).toc, read(s).toc);
	ASSERT_NE(read(like_s).identity, read(s).identity);
	// what `content` records saving with `in_drive` in; `by_toc`: the discs
	// it knows by their table of contents alone
	auto saved_by = [&] (const std::vector<std::string> &content, const std::string &in_drive, bool with_discs,
			const std::vector<std::string> &by_toc = {}) {
		auto known = [&] (const std::string &disc) {
			util::disc_identity_read r = read(disc);
			if (std::find(by_toc.begin(), by_toc.end(), disc) != by_toc.end())
				r.identity = 0;
			return r;
		};
		const util::disc_identity_read first = known(content.front());
		media_host::owner o{ { first.identity, first.toc, "L.m3u" }, {} };
		if (with_discs)
			for (const std::string &disc : content)
				o.game.discs.push_back({ known(disc).identity, known(disc).toc });
		const util::disc_identity_read drive = known(in_drive);
		const std::string leaf = owner_record::shown_name(in_drive);
		o.disc = { drive.identity, false, leaf, leaf };
		o.disc.toc = drive.toc;
		o.disc.lay = in_drive;
		return o;
	};
	using B = state_disc::belongs;
	using kind = state_disc::where::kind;
	struct share_case
	{
		const char *what;
		media_host::owner saved;
		std::vector<std::string> content;
		B belongs;
		kind found;
		unsigned entry;
	};
	const share_case cases[] = {
		{ "the list's, in a content of one of its discs", saved_by({ p, s }, s, true), { s }, B::YES, kind::ENTRY, 0 },
		{ "the list's with its other disc in, there", saved_by({ p, s }, p, true), { s }, B::YES, kind::PLACE, 0 },
		{ "the disc's, in the list", saved_by({ s }, s, true), { p, s }, B::YES, kind::ENTRY, 1 },
		{ "the list given a disc in front, set back", saved_by({ d0, d1, d2 }, d1, true), { d1, d2 }, B::YES, kind::ENTRY, 0 },
		{ "the list of before, given the disc back", saved_by({ d1, d2 }, d2, true), { d0, d1, d2 }, B::YES, kind::ENTRY, 2 },
		{ "a list of another order", saved_by({ d2, d0, d1 }, d0, true), { d1, d0 }, B::YES, kind::ENTRY, 1 },
		{ "a record of its first disc alone", saved_by({ d0, d1, d2 }, d1, false), { d1, d2 }, B::NO, kind::NOWHERE, 0 },
		{ "a list that shares no disc", saved_by({ a, b }, a, true), { c, d }, B::NO, kind::NOWHERE, 0 },
		{ "a disc of its table of contents, the drive's another's", saved_by({ a, s }, a, true, { s }), { like_s }, B::UNKNOWN, kind::NOWHERE, 0 },
		{ "a disc of its table of contents, in the drive where it lay", saved_by({ a, s }, s, true, { s }), { s }, B::YES, kind::ENTRY, 0 },
	};
	for (const share_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		// through the bytes of a slot: the record keeps what it tells
		const std::string file = slot("states/auto.sta", owner_record::bytes_of(c.saved, owner_record::stamp{ 5, 5 }));
		ASSERT_EQ(read_slot(file).owner.game.discs, c.saved.game.discs);
		state_disc::set_content(path("l/L.m3u"));
		game_identity::set_content(path("l/L.m3u"), c.content.front(), c.content);
		EXPECT_EQ(state_disc::state_file_of(file, c.content), c.belongs);
		std::string why;
		EXPECT_EQ(state_disc::owner_of(read_slot(file).owner, nullptr, c.content, &why), c.belongs) << why;
		const state_disc::where w = state_disc::find(read_slot(file).owner, nullptr, c.content, 0);
		EXPECT_EQ(w.is, c.found) << w.refused.why;
		if (c.found == kind::ENTRY)
		{
			EXPECT_EQ(w.entry, c.entry);
		}
		if (c.belongs == B::NO)
		{
			EXPECT_EQ(w.refused.why.rfind("it is the state of another game of the name L.m3u", 0), 0u) << w.refused.why;
		}
		else
		{
			EXPECT_EQ(w.refused.why.find("another game"), std::string::npos) << w.refused.why;
		}
	}
	game_identity::clear();
	state_disc::set_content({});
}

// A record names files: only one the drive reads discs from (one of its
// extensions, and a regular file) is ever opened from it. A crafted record
// of this game that names a system file, the process's memory or a large
// file of another kind as its disc's place or where it lay opens none of
// them: the state waits for its disc, read whole or by its table of
// contents alone; a disc file it names is read no further than its label.
// One that names another game's disc the content lacks waits too, and one
// of another game stays refused as such.
TEST_F(StateDisc, ARecordOpensNoFileButADiscFile)
{
	scripted_host_files files;
	const std::string game = iso("cdi/game.iso", 20, 1), other = iso("elsewhere/other.iso", 24, 2);
	const std::string big = sparse("cdi/big.bin", 300u << 20), big_iso = sparse("cdi/big.iso", 300u << 20);
	game_identity::set_content(game, "");
	state_disc::set_content(game);
	const util::disc_identity_read g = util::read_disc_identity_of_image(game), o = util::read_disc_identity_of_image(other);
	ASSERT_NE(g.identity, 0u);
	const media_host::game this_game{ g.identity, g.toc, "game.iso" };
	struct record_case { const char *what; std::string place, lay; bool opened; };
	const record_case cases[] = {
		{ "a system file", "/etc/passwd", "/etc/passwd", false },
		{ "up to a system file", "../../../../../../../../etc/passwd", "", false },
		{ "the process's memory", "/proc/self/mem", "/proc/self/mem", false },
		{ "a large file of no disc's kind", "big.bin", big, false },
		{ "a large disc file", "big.iso", big_iso, true },
		{ "another game's disc the content lacks", "other.iso", "", false },
	};
	using kind = state_disc::where::kind;
	for (const record_case &c : cases)
		for (const bool whole : { true, false })
		{
			SCOPED_TRACE(std::string(c.what) + (whole ? ", read whole" : ", by its table of contents"));
			// nothing of the discs known yet
			game_identity::set_content(game, "");
			testhost_vfs::reset();
			media_host::owner crafted{ this_game, {} };
			crafted.disc.identity = whole ? o.identity : 0;
			crafted.disc.toc = o.toc;
			crafted.disc.place = c.place;
			crafted.disc.lay = c.lay;
			crafted.disc.name = owner_record::shown_name(c.place);
			const state_disc::where w = state_disc::find(crafted, nullptr, { game }, 0);
			EXPECT_EQ(w.is, kind::NOWHERE);
			EXPECT_EQ(w.refused.fate, media_host::fate::WAITS);
			EXPECT_NE(w.refused.why.find("it waits for its disc " + crafted.disc.name), std::string::npos) << w.refused.why;
			bool read = false;
			for (const std::string &file : testhost_vfs::read_paths())
			{
				if (file == game)
					continue;
				EXPECT_TRUE(c.opened) << file;
				read = read || file == c.lay;
			}
			EXPECT_EQ(read, c.opened);
			// no long read: the label's sectors at most
			EXPECT_LE(testhost_vfs::read_paths().size(), 64u);
		}

	// another game's record naming this game's disc stays another game's
	media_host::owner another{ { o.identity, o.toc, "other.iso" }, {} };
	another.disc = { g.identity, false, "game.iso", "game.iso" };
	another.disc.toc = g.toc;
	another.disc.lay = game;
	const state_disc::where w = state_disc::find(another, nullptr, { game }, 0);
	EXPECT_EQ(w.is, kind::NOWHERE);
	EXPECT_EQ(w.refused.fate, media_host::fate::STAYS);
	EXPECT_EQ(w.refused.why.rfind("it is the state of another game, other.iso", 0), 0u) << w.refused.why;
	game_identity::clear();
}

// A state records its disc's place from the content file's folder: a file
// name, a path below it, or up from it; never an absolute path.
TEST_F(StateDisc, APlaceIsFromTheContentsFolder)
{
	state_disc::set_content(path("games/set.m3u"));
	EXPECT_EQ(state_disc::place_of(path("games/b.cue")), "b.cue");
	EXPECT_EQ(state_disc::place_of(path("games/sub/b.cue")), "sub/b.cue");
	EXPECT_EQ(state_disc::place_of(path("other/b.cue")), "../other/b.cue");
	EXPECT_EQ(state_disc::place_of(path("games/./sub/../b.cue")), "b.cue");
	state_disc::set_content({});
	EXPECT_EQ(state_disc::place_of(path("games/b.cue")), "b.cue");
}

} // namespace
