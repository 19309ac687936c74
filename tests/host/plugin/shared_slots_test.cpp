// Games that share a folder of states, through the built plug-in under the
// test host: whose a state is and which is newest are told by its record,
// never by a file's time or a look that failed, so that no state is
// destroyed, hidden or given to another game, and each start resumes its
// game's newest. One process per session: a system folder S with the demo
// ROM set, a save folder V, discs written here.
#include "demo_rom_set.h"
#include "scratch_file.h"
#include "slot_record.h"
#include "tools/testhost_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace shared_slots_test {

namespace fs = std::filesystem;

struct session : testhost_result, scenario_text
{
	// the ordinals among the host's calls of `slot` ("stat", "open", ...) of
	// those whose path starts with `prefix`
	std::vector<unsigned> calls_under(const std::string &slot, const std::string &prefix) const
	{
		std::vector<unsigned> out;
		unsigned n = 0;
		const std::string head = "vfs_path " + slot + " ";
		for (const std::string &l : lines)
			if (l.rfind(head, 0) == 0)
			{
				++n;
				if (l.compare(head.size(), prefix.size(), prefix) == 0)
					out.push_back(n);
			}
		return out;
	}
};

class shared_slots : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		root = testhost_scratch_dir() / "shared_slots";
		fs::remove_all(root);
		copy_demo_rom_set(root / "S/kiro_cdi/bios/cdimono1");
	}
	static void TearDownTestSuite() { fs::remove_all(root); }

	void SetUp() override
	{
		fs::remove_all(root / "V");
		fs::remove_all(root / "g");
		// distinct discs: what they hold tells them apart
		write_file(g("discs/g1.iso"), std::string(2048 * 32, '\0'));
		write_file(g("discs/g2.iso"), std::string(2048 * 40, '\x01'));
		write_file(g("A/Two.m3u"), "../discs/g1.iso\n");
		write_file(g("B/Two.m3u"), "../discs/g2.iso\n");
		write_file(g("game.bin"), std::string(2352 * 33, '\0'));
		write_file(g("Game.cue"), "FILE \"game.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
		write_file(g("Game.iso"), std::string(2048 * 40, '\x02'));
		write_file(g("Mr. Bean.iso"), std::string(2048 * 32, 'b'));
		write_file(g("Mr. Sketch.iso"), std::string(2048 * 40, 's'));
		write_file(g("other/x.bin"), std::string(2352 * 35, '\x03'));
		write_file(g("other/x.cue"), "FILE \"x.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
	}
	void TearDown() override
	{
		fs::remove_all(root / "V");
		fs::remove_all(root / "g");
	}

	static std::string g(const std::string &name) { return (root / "g" / name).string(); }

	// One session of `content`: its frames, then the quit, which saves.
	session run(const std::string &content, const std::string &extra = "", const std::string &naming = "game", int frames = 3)
	{
		static int counter = 0;
		const fs::path script = root / ("s" + std::to_string(++counter) + ".script");
		const fs::path out = root / ("s" + std::to_string(counter) + ".out");
		write_file(script, "options_version 2\ndisk_version 1\nlog on\nsystem_dir " + (root / "S").string() + "\nsave_dir " + (root / "V").string()
				+ "\nvar kiro_cdi_auto_save enabled\nvar kiro_cdi_saves " + naming + "\n" + extra + "content " + content + "\nframes "
				+ std::to_string(frames) + "\n");
		const std::string cmd = std::string("'") + KIRO_TESTHOST + "' --strict '" + KIRO_PLUGIN + "' '" + script.string() + "' >'" + out.string()
				+ "' 2>/dev/null";
		const int status = std::system(cmd.c_str());
		session r;
		r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		r.text = read_text_file(out);
		std::istringstream lines(r.text);
		for (std::string l; std::getline(lines, l);)
			r.lines.push_back(l);
		fs::remove(script);
		fs::remove(out);
		return r;
	}

	// the folder of auto slots of a naming
	static fs::path states(const std::string &naming, const std::string &game)
	{
		return naming == "system" ? root / "V/kiro_cdi/states/cdimono1" : root / "V/kiro_cdi/states/cdimono1" / game;
	}

	// every state file of the folder, by name, and its bytes
	static std::map<std::string, std::string> files(const fs::path &folder)
	{
		std::map<std::string, std::string> out;
		if (fs::exists(folder))
			for (const auto &e : fs::directory_iterator(folder))
				if (e.is_regular_file())
					out[e.path().filename().string()] = read_text_file(e.path());
		return out;
	}
	static bool holds(const fs::path &folder, const std::string &bytes)
	{
		for (const auto &[name, held] : files(folder))
			if (held == bytes)
				return true;
		return false;
	}

	static inline fs::path root;
};

// One failed look at the slot or a name beside it in the other game's
// session is no "nothing there": whichever of that session's looks fails,
// the first game's state stays in the folder whole, and the second game
// saves. Then each game resumes its own, after a restart too.
TEST_F(shared_slots, ALookThatFailsWritesOverNoState)
{
	struct layout
	{
		const char *what, *first, *second, *naming, *folder;
	};
	const layout layouts[] = {
		{ "two discs of one stem", "Game.cue", "Game.iso", "game", "Game" },
		{ "per-system naming", "Mr. Bean.iso", "Mr. Sketch.iso", "system", "" },
	};
	for (const layout &l : layouts)
	{
		SCOPED_TRACE(l.what);
		fs::remove_all(root / "V");
		const fs::path folder = states(l.naming, l.folder);
		auto made = run(g(l.first), "", l.naming);
		ASSERT_EQ(made.exit_code, 0) << made.text;
		const std::string first = read_text_file(folder / "auto.sta");
		ASSERT_TRUE(slot_record_of(folder / "auto.sta").recorded) << made.text;
		const std::map<std::string, std::string> before = files(folder);

		auto probe = run(g(l.second), "vfs 3\n", l.naming);
		ASSERT_EQ(probe.exit_code, 0) << probe.text;
		const std::vector<unsigned> looks = probe.calls_under("stat", folder.string());
		ASSERT_FALSE(looks.empty()) << probe.text;
		for (const unsigned nth : looks)
		{
			SCOPED_TRACE("stat " + std::to_string(nth));
			fs::remove_all(folder);
			for (const auto &[name, bytes] : before)
				write_file(folder / name, bytes);
			auto r = run(g(l.second), "vfs 3\nvfs_fail stat " + std::to_string(nth) + "\n", l.naming);
			ASSERT_EQ(r.exit_code, 0) << r.text;
			EXPECT_TRUE(holds(folder, first)) << "the first game's state is gone\n" << r.text;
			EXPECT_FALSE(r.contains("Auto-save left out")) << r.text;
			bool saved = false;
			for (const auto &[name, bytes] : files(folder))
				saved = saved || (bytes != first && slot_record_of(folder / name).recorded);
			EXPECT_TRUE(saved) << "the second game did not save\n" << r.text;
			EXPECT_TRUE(r.has("breaches 0")) << r.text;
		}
		// each takes its own back from beside the other's, after a restart too
		for (const char *game : { l.first, l.second, l.first, l.second })
		{
			SCOPED_TRACE(game);
			auto r = run(g(game), "", l.naming);
			ASSERT_EQ(r.exit_code, 0) << r.text;
			EXPECT_FALSE(r.contains(" refused: ")) << r.text;
			EXPECT_TRUE(r.contains("is this game's newest and takes the place of ")) << r.text;
			EXPECT_TRUE(r.has("breaches 0")) << r.text;
		}
	}
}

// The newest of a game's states is told by their records, not by the files'
// times or their names' order: a state an hour older resumes never ahead
// of the newer one, with the host's file interface (which gives no time)
// or without it, where the older file was copied back last.
TEST_F(shared_slots, TheNewestIsToldByTheRecord)
{
	const fs::path folder = states("game", "Game");
	auto older = run(g("Game.cue"));
	ASSERT_EQ(older.exit_code, 0) << older.text;
	const std::string old_bytes = read_text_file(folder / "auto.sta");
	auto newer = run(g("Game.cue"));
	ASSERT_EQ(newer.exit_code, 0) << newer.text;
	const std::string new_bytes = read_text_file(folder / "auto.sta");
	ASSERT_NE(old_bytes, new_bytes);
	ASSERT_GT(slot_record_of(folder / "auto.sta").count, 0u);
	for (const char *host : { "vfs 3\n", "" })
	{
		SCOPED_TRACE(*host ? "the host's files" : "the kit's own");
		// the newer by a name sorted after the older, which a copy put back
		// last (a new file time)
		fs::remove_all(folder);
		write_file(folder / "auto.b.sta", new_bytes);
		write_file(folder / "auto.a.sta", old_bytes);
		auto r = run(g("Game.cue"), host);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(r.contains("State file " + (folder / "auto.b.sta").string() + " is this game's newest and takes the place of "))
				<< r.text;
		EXPECT_TRUE(holds(folder, old_bytes)) << "the older state is gone";
		// the restart resumes the session it saved, the older kept
		auto again = run(g("Game.cue"), host);
		ASSERT_EQ(again.exit_code, 0) << again.text;
		EXPECT_FALSE(again.contains("is this game's newest and takes the place of ")) << again.text;
		EXPECT_TRUE(holds(folder, old_bytes)) << "the older state is gone";
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
}

// An older copy of a game's state put back over the slot (a new file time)
// never makes the other game's start throw away the game's newest, kept
// beside: the newest stays, whichever route the files take.
TEST_F(shared_slots, AnOlderCopyPutBackGivesWayToTheNewest)
{
	const fs::path folder = states("game", "Game");
	for (const char *host : { "vfs 3\n", "" })
	{
		SCOPED_TRACE(*host ? "the host's files" : "the kit's own");
		fs::remove_all(root / "V");
		ASSERT_EQ(run(g("Game.cue"), host).exit_code, 0);
		const std::string old_bytes = read_text_file(folder / "auto.sta");
		ASSERT_EQ(run(g("Game.cue"), host).exit_code, 0);
		const std::string newest = read_text_file(folder / "auto.sta");
		// the other game keeps the newest beside and saves its own
		auto other = run(g("Game.iso"), host);
		ASSERT_EQ(other.exit_code, 0) << other.text;
		ASSERT_TRUE(holds(folder, newest)) << other.text;
		// the user puts the older copy back over the slot
		write_file(folder / "auto.sta", old_bytes);
		auto r = run(g("Game.iso"), host);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(holds(folder, newest)) << "the game's newest is gone\n" << r.text;
		auto own = run(g("Game.cue"), host);
		ASSERT_EQ(own.exit_code, 0) << own.text;
		EXPECT_TRUE(own.contains("is this game's newest and takes the place of ")) << own.text;
		EXPECT_TRUE(own.has("breaches 0")) << own.text;
	}
}

// A slot the user may not read (a lasting refusal) costs no session: the
// first saves beside it, each later start resumes that one where it lies
// and saves over it, and the folder holds no pile.
TEST_F(shared_slots, ASlotThatCannotBeReadResumesTheSessionSavedBeside)
{
	const fs::path folder = states("game", "Game");
	ASSERT_EQ(run(g("Game.cue")).exit_code, 0);
	const std::string slot = read_text_file(folder / "auto.sta");
	const std::string refused = "vfs 3\nvfs_fail open @" + (folder / "auto.sta").string() + " EACCES\n";
	auto first = run(g("Game.cue"), refused);
	ASSERT_EQ(first.exit_code, 0) << first.text;
	EXPECT_TRUE(first.contains("This session is saved as auto.of-Game.cue-")) << first.text;
	std::string previous;
	for (int start = 0; start < 3; ++start)
	{
		SCOPED_TRACE(start);
		auto r = run(g("Game.cue"), refused);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(r.contains(" is this game's newest and resumes where it lies: ")) << r.text;
		EXPECT_EQ(read_text_file(folder / "auto.sta"), slot) << "the slot was written over";
		EXPECT_EQ(files(folder).size(), 2u) << r.text;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
		// the session saved over the one it resumed
		for (const auto &[name, bytes] : files(folder))
			if (name != "auto.sta")
			{
				EXPECT_NE(bytes, previous);
				previous = bytes;
			}
	}
	// readable again: the newest, the one beside, resumes
	auto readable = run(g("Game.cue"));
	ASSERT_EQ(readable.exit_code, 0) << readable.text;
	EXPECT_TRUE(readable.contains("is this game's newest and takes the place of ")) << readable.text;
	EXPECT_TRUE(holds(folder, slot)) << "the state the slot held is gone";
}

// A state of this game recorded under another layout (a build this one
// cannot load) never hides the game's state kept beside: each start resumes
// the kept one, the other kept once, under a name that says why, and the
// folder holds no pile.
TEST_F(shared_slots, AStateOfAnotherLayoutHidesNoKeptState)
{
	const fs::path folder = states("game", "Game");
	ASSERT_EQ(run(g("Game.cue")).exit_code, 0);
	std::string mine = read_text_file(folder / "auto.sta");
	write_file(folder / "auto.mine.sta", mine);
	std::string other = mine;
	other[28] = char(other[28] ^ 0xff);
	write_file(folder / "auto.sta", other);
	for (int start = 0; start < 3; ++start)
	{
		SCOPED_TRACE(start);
		auto r = run(g("Game.cue"));
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_EQ(r.contains("is this game's newest and takes the place of "), start == 0) << r.text;
		EXPECT_FALSE(r.contains(" refused: ")) << r.text;
		EXPECT_TRUE(holds(folder, other)) << "the other layout's state is gone";
		EXPECT_EQ(files(folder).size(), 2u) << r.text;
		EXPECT_TRUE(fs::exists(folder / "auto.refused.sta")) << r.text;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
}

// A state kept beside that a start cannot read stays as it is, the screen
// says so, and the session it powers on never takes its place: not at its
// quit, not at the other game's next start. Read again, the newest resumes
// and the one that could not be read is still there.
TEST_F(shared_slots, AKeptStateThatCannotBeReadStaysForTheNextStart)
{
	const fs::path folder = states("game", "Game");
	ASSERT_EQ(run(g("Game.cue")).exit_code, 0);
	const std::string progress = read_text_file(folder / "auto.sta");
	ASSERT_EQ(run(g("Game.iso")).exit_code, 0);
	std::string kept;
	for (const auto &[name, bytes] : files(folder))
		if (bytes == progress)
			kept = name;
	ASSERT_FALSE(kept.empty());
	auto refused = run(g("Game.cue"), "vfs 3\nvfs_fail open @/" + kept + " EACCES\n");
	ASSERT_EQ(refused.exit_code, 0) << refused.text;
	EXPECT_TRUE(refused.contains("State file " + (folder / kept).string() + " cannot be read now (Permission denied): it stays as it is"))
			<< refused.text;
	EXPECT_EQ(read_text_file(folder / kept), progress);
	EXPECT_TRUE(refused.has("breaches 0")) << refused.text;
	for (const char *game : { "Game.iso", "Game.cue" })
	{
		SCOPED_TRACE(game);
		auto r = run(g(game));
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(holds(folder, progress)) << "the state that could not be read is gone\n" << r.text;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
}

// A take-back whose rename fails loads the state where it lies: the game
// resumes, the other game's slot stays as it is, and the session saves over
// the state it resumed; the next start takes it back.
TEST_F(shared_slots, ATakeBackWhoseRenameFailsResumesWhereItLies)
{
	const fs::path folder = states("game", "Game");
	ASSERT_EQ(run(g("Game.cue")).exit_code, 0);
	ASSERT_EQ(run(g("Game.iso")).exit_code, 0);
	const std::string theirs = read_text_file(folder / "auto.sta");
	auto r = run(g("Game.cue"), "vfs 3\nvfs_fail rename @/auto.sta\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.contains(" is this game's newest and resumes where it lies: ")) << r.text;
	EXPECT_FALSE(r.contains("Auto-save left out")) << r.text;
	EXPECT_EQ(read_text_file(folder / "auto.sta"), theirs) << "the other game's slot was written over";
	EXPECT_EQ(files(folder).size(), 2u) << r.text;
	EXPECT_TRUE(r.has("breaches 0")) << r.text;
	auto again = run(g("Game.cue"));
	ASSERT_EQ(again.exit_code, 0) << again.text;
	EXPECT_TRUE(again.contains("is this game's newest and takes the place of ")) << again.text;
	EXPECT_TRUE(holds(folder, theirs));
}

// A record crafted to look newest (a save time far in the future, a count
// at its end) is taken as the oldest: the game's true newest resumes, and
// the crafted one stays as it is.
TEST_F(shared_slots, ACraftedRecordIsNeverTheNewest)
{
	const fs::path folder = states("game", "Game");
	ASSERT_EQ(run(g("Game.cue")).exit_code, 0);
	const std::string old_bytes = read_text_file(folder / "auto.sta");
	ASSERT_EQ(run(g("Game.cue")).exit_code, 0);
	const std::string newest = read_text_file(folder / "auto.sta");
	auto crafted = [&old_bytes] (std::size_t field, std::uint64_t value) {
		std::string bytes = old_bytes;
		std::uint32_t length = 0;
		for (int i = 0; i < 4; ++i)
			length |= std::uint32_t(std::uint8_t(bytes[bytes.size() - 12 + std::size_t(i)])) << (8 * i);
		const std::size_t at = bytes.size() - 12 - length + field;
		for (int i = 0; i < 8; ++i)
			bytes[at + std::size_t(i)] = char(std::uint8_t(value >> (8 * i)));
		return bytes;
	};
	struct craft
	{
		const char *what;
		std::string bytes;
	};
	const craft crafts[] = {
		{ "a time in the future", crafted(50, ~std::uint64_t(0) >> 2) },
		{ "a count at its end", crafted(58, ~std::uint64_t(0)) },
	};
	for (const craft &c : crafts)
	{
		SCOPED_TRACE(c.what);
		fs::remove_all(folder);
		write_file(folder / "auto.a.sta", c.bytes);
		write_file(folder / "auto.b.sta", newest);
		auto r = run(g("Game.cue"));
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(r.contains("State file " + (folder / "auto.b.sta").string() + " is this game's newest")) << r.text;
		EXPECT_EQ(read_text_file(folder / "auto.a.sta"), c.bytes);
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
}

// Many files under kept names, and links among them that lead out of the
// folder, cost no hang and nothing outside the folder is written, moved or
// read as the game's.
TEST_F(shared_slots, ManyKeptNamesAndLinksOutOfTheFolder)
{
	const fs::path folder = states("game", "Game");
	ASSERT_EQ(run(g("Game.cue")).exit_code, 0);
	const std::string mine = read_text_file(folder / "auto.sta");
	ASSERT_EQ(run(g("Game.iso")).exit_code, 0);
	for (int n = 0; n < 10000; ++n)
		write_file(folder / ("auto.of-junk-" + std::to_string(n) + ".sta"), "no state");
	// the game's own state outside, reached by a link of a kept name
	write_file(root / "g/outside/auto.sta", mine);
	fs::create_symlink(root / "g/outside/auto.sta", folder / "auto.of-Game.cue-link.sta");
	auto r = run(g("Game.cue"));
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.contains("is this game's newest and takes the place of ")) << r.text;
	EXPECT_EQ(read_text_file(root / "g/outside/auto.sta"), mine) << "a file outside the folder was written";
	EXPECT_TRUE(fs::is_symlink(folder / "auto.of-Game.cue-link.sta"));
	EXPECT_TRUE(r.has("breaches 0")) << r.text;
}

// A state of this game that cannot run now (its disc away) waits: the
// start says so once, for which disc, the other game's starts never put
// another of the game's states in its place, and the disc added in a
// session resumes it, the session until then kept whole beside.
TEST_F(shared_slots, AStateOnAnAddedDiscWaitsForIt)
{
	const fs::path folder = states("game", "Two");
	const std::string a = g("A/Two.m3u"), b = g("B/Two.m3u");
	auto added = run(a, "disk@1 append " + g("other/x.cue") + "\n", "game", 4);
	ASSERT_EQ(added.exit_code, 0) << added.text;
	const slot_record on_x = slot_record_of(folder / "auto.sta");
	ASSERT_TRUE(on_x.recorded) << added.text;
	ASSERT_EQ(on_x.place, "../other/x.cue") << added.text;
	const std::string waiting = read_text_file(folder / "auto.sta");
	// the disc the user added is away
	fs::rename(g("other"), g("away"));
	const std::string append = "disk@1 append " + g("away/x.cue") + "\n";
	ASSERT_EQ(run(b).exit_code, 0);
	ASSERT_TRUE(holds(folder, waiting));
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round);
		auto without = run(a);
		ASSERT_EQ(without.exit_code, 0) << without.text;
		// said at each start, once
		EXPECT_EQ(without.count("is this game's and waits for its disc x.cue"), 1) << without.text;
		EXPECT_TRUE(holds(folder, waiting)) << "the state on x.cue is gone\n" << without.text;
		auto other = run(b);
		ASSERT_EQ(other.exit_code, 0) << other.text;
		EXPECT_TRUE(holds(folder, waiting)) << "the other game's start put another state in its place\n" << other.text;
	}
	// the disc added in the session: it resumes, the session kept first
	const std::string slot_before = read_text_file(folder / "auto.sta");
	auto resumed = run(a, "vfs 3\n" + append, "game", 6);
	ASSERT_EQ(resumed.exit_code, 0) << resumed.text;
	EXPECT_TRUE(resumed.contains("resumes: its disc x.cue is in")) << resumed.text;
	const std::string kept_mark = "The session until now is kept as ";
	const std::size_t at = resumed.text.find("log 1 " + kept_mark);
	ASSERT_NE(at, std::string::npos) << resumed.text;
	const std::size_t from = at + 6 + kept_mark.size();
	const fs::path kept = resumed.text.substr(from, resumed.text.find(':', from) - from);
	ASSERT_TRUE(fs::exists(kept)) << resumed.text;
	const std::string session_bytes = read_text_file(kept);
	EXPECT_NE(session_bytes, slot_before) << "the file kept is not the session";
	EXPECT_NE(session_bytes, waiting) << "the file kept is not the session";
	EXPECT_EQ(slot_record_of(kept).place, "../away/x.cue") << "the session kept is not the one with x.cue in";
	EXPECT_TRUE(resumed.has("breaches 0")) << resumed.text;
}

// A host state that brings back the disc a kept state waits for is the
// host's own load: the waiting state never takes its place afterwards.
TEST_F(shared_slots, AHostStateThatBringsBackAWaitedDiscStaysLoaded)
{
	const fs::path folder = states("game", "Two");
	const std::string a = g("A/Two.m3u");
	ASSERT_EQ(run(a, "disk@1 append " + g("other/x.cue") + "\n", "game", 4).exit_code, 0);
	const std::string waiting = read_text_file(folder / "auto.sta");
	// the disc moved: a host state saved with it where it lies now
	fs::rename(g("other"), g("away"));
	const fs::path blob = root / "g/host.state";
	auto saved = run(a, "disk@1 append " + g("away/x.cue") + "\ndisk@4 save h\ndisk@4 write h " + blob.string() + "\n", "game", 6);
	ASSERT_EQ(saved.exit_code, 0) << saved.text;
	ASSERT_TRUE(fs::exists(blob)) << saved.text;
	// the slot waits for the disc where it lay before
	fs::remove_all(folder);
	write_file(folder / "auto.sta", waiting);
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round);
		auto r = run(a, "disk@1 read h " + blob.string() + "\ndisk@1 restore h\n", "game", 6);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(r.contains("state restore h -> true")) << r.text;
		EXPECT_FALSE(r.contains("resumes: its disc x.cue is in")) << r.text;
		EXPECT_FALSE(r.contains("The session until now is kept as ")) << r.text;
		EXPECT_TRUE(holds(folder, waiting)) << "the waiting state is gone\n" << r.text;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
}

// Kept states stay few: an older state of a key kept beside gives way to
// a newer one of that key that had seen it, so two games taking turns over
// one folder leave one state each, whatever was put back in between; the
// NVRAM copies a resume keeps stay one per game.
TEST_F(shared_slots, KeptStatesStayOnePerKey)
{
	const fs::path folder = states("game", "Two");
	const std::string a = g("A/Two.m3u"), b = g("B/Two.m3u");
	ASSERT_EQ(run(a).exit_code, 0);
	const std::string a_first = read_text_file(folder / "auto.sta");
	ASSERT_EQ(run(b).exit_code, 0);
	std::string a_kept_name;
	for (const auto &[name, bytes] : files(folder))
		if (bytes == a_first)
			a_kept_name = name;
	ASSERT_FALSE(a_kept_name.empty());
	ASSERT_EQ(run(a).exit_code, 0);
	// the user puts a backup of the first game's older state back under the
	// name it was kept by
	write_file(folder / a_kept_name, a_first);
	for (int turn = 0; turn < 8; ++turn)
	{
		SCOPED_TRACE(turn);
		auto r = run(turn % 2 ? a : b);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_EQ(files(folder).size(), 2u) << r.text;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
	const fs::path nvram = root / "V/kiro_cdi/nvram/Two/cdimono1";
	EXPECT_LE(files(nvram).size(), 3u);
}

// What the screen says of a state kept beside names the kept file whole and
// whose it was, in words that fit the host's line, and no folder.
TEST_F(shared_slots, TheKeptNameIsSaidWhole)
{
	struct name_case
	{
		const char *first, *second, *naming, *kept, *whose;
	};
	const name_case cases[] = {
		{ "A/Two.m3u", "B/Two.m3u", "game", "auto.of-Two.m3u-", "another game's state, Two.m3u" },
		{ "Mr. Bean.iso", "Mr. Sketch.iso", "system", "auto.of-Mr._Bean.iso-", "another game's state, Mr. Bean.iso" },
	};
	for (const name_case &c : cases)
	{
		SCOPED_TRACE(c.first);
		fs::remove_all(root / "V");
		ASSERT_EQ(run(g(c.first), "", c.naming).exit_code, 0);
		auto r = run(g(c.second), "", c.naming);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		const std::string head = "message 300 auto.sta is kept as ";
		const std::size_t at = r.text.find(head);
		ASSERT_NE(at, std::string::npos) << r.text;
		const std::string line = r.text.substr(at + 12, r.text.find('\n', at) - at - 12);
		EXPECT_EQ(line.compare(20, std::string(c.kept).size(), c.kept), 0) << line;
		const std::size_t sta = line.find(".sta: it held ");
		ASSERT_NE(sta, std::string::npos) << line;
		EXPECT_TRUE(fs::exists(states(c.naming, c.naming == std::string("game") ? "Two" : "") / line.substr(20, sta + 4 - 20))) << line;
		EXPECT_NE(line.find(c.whose), std::string::npos) << line;
		EXPECT_LE(line.size(), 100u) << line;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
}

} // namespace shared_slots_test
