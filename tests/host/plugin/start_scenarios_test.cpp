// The start road in the built plug-in under the test host, one process per
// script: a system folder S with the demo ROM set, a save folder V, discs
// written here.
#include "demo_rom_set.h"
#include "scratch_file.h"
#include "slot_record.h"
#include "support/full_disc.h"
#include "tools/testhost_run.h"

#include "support/full_disc.h"

#include "emu/machine/config.h"
#include "host/plugin/game_identity.h"
#include "util/disc/chd_writer.h"
#include "util/disc/disc_identity.h"
#include "util/text/strformat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The test host's report after the plug-in's own standard output.
struct scenario_result : testhost_result, scenario_text
{
	std::size_t position(const std::string &part, std::size_t from = 0) const { return text.find(part, from); }
};

class start_scenarios : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		root = testhost_scratch_dir() / "start";
		fs::remove_all(root);
		copy_demo_rom_set(root / "S/kiro_cdi/bios/cdimono1");
		// two small data discs and a junk container
		write_file(root / "c/disc1.iso", std::string(2048 * 32, '\0'));
		// a frame longer than the first: another disc
		write_file(root / "c/sub/disc2.bin", std::string(2352 * 33, '\0'));
		write_file(root / "c/sub/disc2.cue", "FILE \"disc2.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
		write_file(root / "c/bad.chd", "this is no CHD container at all, only text\n");
		write_file(root / "c/missing.cue", "FILE \"gone.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
		write_file(root / "c/set.m3u", "\xef\xbb\xbf# the set\r\ndisc1.iso\r\nsub/disc2.cue\r\n");
		write_file(root / "c/txt.m3u", "disc1.iso\nnotes.txt\n");
		write_file(root / "c/long.m3u", std::string(4095, 'a') + ".iso\n");
	}

	std::string S() const { return (root / "S").string(); }
	std::string V() const { return (root / "V").string(); }
	std::string C(const std::string &name) const { return (root / "c" / name).string(); }

	// A fresh save folder per scenario, so files found are this run's,
	// unless the run is to find the last one's.
	scenario_result run(const std::string &body, const std::string &options = "", bool fresh = true)
	{
		static int counter = 0;
		if (fresh)
			fs::remove_all(root / "V");
		fs::create_directories(root / "V");
		fs::path const script = root / ("s" + std::to_string(++counter) + ".script");
		fs::path const out = root / ("s" + std::to_string(counter) + ".out");
		write_file(script, "options_version 2\ndisk_version 1\nlog on\nsystem_dir " + S() + "\nsave_dir " + V() + "\n" + body);
		std::string const cmd = std::string("'") + KIRO_TESTHOST + "' --strict " + options + " '" + KIRO_PLUGIN + "' '" + script.string() + "' >'" +
			out.string() + "' 2>/dev/null";
		int const status = std::system(cmd.c_str());
		scenario_result r;
		r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		r.text = read_text_file(out);
		std::istringstream lines(r.text);
		for (std::string l; std::getline(lines, l);)
			r.lines.push_back(l);
		return r;
	}

	// A folder of a game of one disc, a.iso, and another disc the user adds
	// to it, b.cue.
	void game_and_added_disc(const fs::path &g) const
	{
		fs::remove_all(g);
		fs::create_directories(g);
		fs::copy_file(C("disc1.iso"), g / "a.iso");
		fs::copy_file(C("sub/disc2.bin"), g / "disc2.bin");
		fs::copy_file(C("sub/disc2.cue"), g / "b.cue");
	}

	// Sessions of auto save under `naming`, each its own run, each content
	// with its list's lines where it has them: each start resumes the
	// machine the last unload saved, whichever content saved it, and
	// nothing is refused. `kept` holds the host's state of that machine.
	struct session { fs::path content; std::string lines = {}; };
	void each_resumes_the_last(const std::string &naming, const std::vector<session> &sessions, const fs::path &kept);

	static inline fs::path root;
};

TEST_F(start_scenarios, DiscLoadsRunsAndTearsDown)
{
	auto r = run("content " + C("disc1.iso") + "\nframes 3\ndisk@1 state\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.has("load true")) << r.text;
	EXPECT_TRUE(r.has("log 1 RES:0"));
	EXPECT_TRUE(r.contains("log 2 cdi200.rom WRONG CHECKSUMS"));
	EXPECT_TRUE(r.contains("BAD_DUMP"));
	EXPECT_FALSE(r.contains("\nmessage ")) << r.text;
	EXPECT_TRUE(r.has("disk state index 0 of 1 tray closed label disc1"));
	// the plug-in's own lines reach the host's log, never its output
	std::size_t const deinit = r.position("log 1 RETRO DEINIT\n");
	ASSERT_NE(deinit, std::string::npos);
	EXPECT_LT(r.position("log 1 RES:0"), deinit);
	fs::path const nvram = root / "V/kiro_cdi/nvram/disc1/cdimono1/mk48t08";
	ASSERT_TRUE(fs::exists(nvram));
	EXPECT_EQ(fs::file_size(nvram), 8192u);
	EXPECT_TRUE(r.has("breaches 0"));
}

TEST_F(start_scenarios, ListOfDiscsSwapsThroughTheTray)
{
	auto r = run("content " + C("set.m3u") + "\nframes 8\n"
		"disk@load initial 1 " + C("sub/disc2.cue") + "\n"
		"disk@1 state\n"
		"disk@2 eject\ndisk@2 index 0\ndisk@2 insert\ndisk@2 state\n"
		"disk@3 index 1\n"
		"disk@4 eject\ndisk@4 replace 0 null\ndisk@4 insert\ndisk@4 state\n"
		"disk@5 eject\ndisk@5 replace 0 " + C("bad.chd") + "\ndisk@5 index 0\ndisk@5 insert\ndisk@5 state\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.has("disk initial 1 " + C("sub/disc2.cue") + " -> true"));
	EXPECT_TRUE(r.has("load true")) << r.text;
	EXPECT_TRUE(r.has("disk state index 1 of 2 tray closed label disc2")) << r.text;
	EXPECT_TRUE(r.has("disk state index 0 of 2 tray closed label disc1")) << r.text;
	// the tray must be open to choose another disc
	EXPECT_TRUE(r.has("disk index 1 -> false"));
	// removing the selected disc leaves the tray with nothing in it
	EXPECT_TRUE(r.has("disk replace 0 null -> true"));
	EXPECT_TRUE(r.has("disk state index 1 of 1 tray closed label (none)")) << r.text;
	// a disc the drive cannot open replaces nothing, and says why
	EXPECT_TRUE(r.has("disk replace 0 " + C("bad.chd") + " -> false")) << r.text;
	EXPECT_TRUE(r.contains("log 3 Unable to load disc: " + C("bad.chd") + ": ")) << r.text;
	EXPECT_TRUE(r.has("disk state index 0 of 1 tray closed label disc2")) << r.text;
	EXPECT_TRUE(r.has("breaches 0"));
}

TEST_F(start_scenarios, FailedStartsEndWithAMessageAndTheHostLivesOn)
{
	struct { std::string script; std::vector<std::string> texts; } const cases[] = {
		{ "var kiro_cdi_boot_from_cli enabled\ncontent " + C("nosuch.iso") + "\n",
			{ "Unknown system 'nosuch'", "approximately matches" } },
		// a junk container opens and then fails to read; a missing track file fails at once
		{ "content " + C("bad.chd") + "\n", { "Device CD-ROM Image load failed: ", "log 1 RES:4" } },
		{ "content " + C("missing.cue") + "\n", { "Device CD-ROM Image load", "log 1 RES:4" } },
		{ "content " + C("disc.bin") + "\n", { "Not a disc image or M3U list" } },
		{ "content " + C("txt.m3u") + "\n", { "M3U entry is not a disc image" } },
		{ "content " + C("long.m3u") + "\n", { "M3U line of 4095 characters or more" } },
		{ "content /" + std::string(600, 'p') + ".iso\n", { "Disc path of 512 characters or more" } },
	};
	for (auto const &c : cases)
	{
		auto r = run(c.script + "frames 2\n");
		SCOPED_TRACE(c.texts[0]);
		EXPECT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(r.has("load false")) << r.text;
		for (auto const &text : c.texts)
			EXPECT_TRUE(r.contains(text)) << text << "\n" << r.text;
		EXPECT_TRUE(r.contains("\nmessage 300 ")) << r.text;
		EXPECT_TRUE(r.contains("log 3 ")) << r.text;
		EXPECT_TRUE(r.has("breaches 0"));
	}
}

// A list's entry that is no disc is named as the list gives it in the log,
// beside the list's path, and by its own file name on screen, beside the
// list's name; the reason lists the files the drive takes, as a disc
// loaded from the File Manager is told, or says that it is a folder. An
// entry of one of those kinds is a disc of the list.
TEST_F(start_scenarios, AListsForeignEntryIsNamedByItsName)
{
	const std::string kinds = "(.chd, .cue, .toc, .nrg, .gdi, .iso, .cdr)";
	write_file(root / "c/one.m3u", "disc1.iso\nsub/x.txt\n");
	write_file(root / "c/toc.m3u", "disc1.iso\nsub/x.toc\n");
	fs::create_directories(root / "c/sub/Game");
	write_file(root / "c/dir.m3u", "disc1.iso\nsub/Game/\n");
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round ? "again" : "first");
		auto r = run("content " + C("one.m3u") + "\nframes 2\n");
		EXPECT_TRUE(r.has("load false")) << r.text;
		EXPECT_EQ(1, r.count("\nlog 3 M3U entry is not a disc image " + kinds + ": sub/x.txt: " + C("one.m3u") + "\n")) << r.text;
		EXPECT_EQ(1, r.count("\nmessage 300 M3U entry is not a disc image " + kinds + ": x.txt: one.m3u\n")) << r.text;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;

		auto dir = run("content " + C("dir.m3u") + "\nframes 2\n");
		EXPECT_TRUE(dir.has("load false")) << dir.text;
		EXPECT_EQ(1, dir.count("\nlog 3 M3U entry is a folder, not a disc image: sub/Game/: " + C("dir.m3u") + "\n")) << dir.text;
		EXPECT_EQ(1, dir.count("\nmessage 300 M3U entry is a folder, not a disc image: Game: dir.m3u\n")) << dir.text;

		auto toc = run("content " + C("toc.m3u") + "\nframes 2\ndisk@1 state\n");
		EXPECT_TRUE(toc.has("load true")) << toc.text;
		EXPECT_TRUE(toc.has("disk state index 0 of 2 tray closed label disc1")) << toc.text;
	}
}

// A content, or the disc a list starts on, that is no regular file (a FIFO,
// whose open waits for a writer for ever, a device, a folder) is never
// opened: the start ends at once with a message naming it.
TEST_F(start_scenarios, AStartOnWhatIsNoRegularFileEndsWithAMessage)
{
	fs::path const f = root / "special";
	fs::remove_all(f);
	fs::create_directories(f / "folder.cue");
	ASSERT_EQ(::mkfifo((f / "fifo.cue").c_str(), 0600), 0);
	ASSERT_EQ(::mkfifo((f / "fifo.m3u").c_str(), 0600), 0);
	fs::create_symlink("/dev/null", f / "device.cue");
	write_file(f / "first.m3u", "fifo.cue\n" + C("disc1.iso") + "\n");
	struct start_case { const char *content; const char *shown; const char *kind; };
	start_case const cases[] = {
		{ "fifo.cue", "fifo.cue", "a FIFO" },
		{ "fifo.m3u", "fifo.m3u", "a FIFO" },
		{ "device.cue", "device.cue", "a device" },
		{ "folder.cue", "folder.cue", "a folder" },
		{ "first.m3u", "fifo.cue", "a FIFO" },
	};
	for (const start_case &c : cases)
	{
		SCOPED_TRACE(c.content);
		auto r = run("content " + (f / c.content).string() + "\nframes 2\n");
		EXPECT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(r.has("load false")) << r.text;
		EXPECT_TRUE(r.contains("\nmessage 300 Not a file a disc can be read from (" + std::string(c.kind) + "): " + std::string(c.shown) + "\n"))
				<< r.text;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
	fs::remove_all(f);
}

// A FIFO where a start reads a file (a CD description's track file, the
// auto slot, the NVRAM file) is refused at once and named: the start goes
// on or ends with a message, and the FIFO stays, written over by nothing
// (the session's auto-save goes beside it).
TEST_F(start_scenarios, AFifoWhereAStartReadsAFileIsNamedAndLeftAsItIs)
{
	fs::path const f = root / "fifos";
	fs::remove_all(f);
	fs::create_directories(f);
	fs::copy_file(C("disc1.iso"), f / "game.iso");
	ASSERT_EQ(::mkfifo((f / "track.bin").c_str(), 0600), 0);
	write_file(f / "track.cue", "FILE \"track.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
	std::string const game = (f / "game.iso").string();
	struct fifo_case { const char *what; fs::path fifo; std::string content; std::string said; bool starts; };
	fifo_case const cases[] = {
		{ "a track file", f / "track.bin", (f / "track.cue").string(),
			"message 300 Unable to open file track.bin: Operation not supported", false },
		{ "the auto slot", root / "V/kiro_cdi/states/cdimono1/game/auto.sta", game,
			"log 2 State file " + V() + "/kiro_cdi/states/cdimono1/game/auto.sta stays as it is, as this session could not read or tell it: "
			"the session is saved as " + V() + "/kiro_cdi/states/cdimono1/game/auto.of-game.iso-", true },
		{ "the NVRAM file", root / "V/kiro_cdi/nvram/game/cdimono1/mk48t08", game,
			"message 300 NVRAM file mk48t08 cannot be read (Operation not supported): the machine starts without it", true },
	};
	for (const fifo_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		fs::remove_all(root / "V");
		fs::create_directories(c.fifo.parent_path());
		if (!fs::is_fifo(c.fifo))
		{
			ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0600), 0);
		}
		auto r = run("var kiro_cdi_auto_save enabled\ncontent " + c.content + "\nframes 2\n", "", false);
		EXPECT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(r.has(c.starts ? "load true" : "load false")) << r.text;
		EXPECT_TRUE(r.contains("\n" + c.said)) << r.text;
		EXPECT_TRUE(fs::is_fifo(c.fifo)) << r.text;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
	fs::remove_all(f);
}

// F12 as a host sends it (key code 293, held over two run calls), twice in
// a run: each press saves a snapshot that the log names; where the snapshot
// folder is a file, each press says why and nothing is written.
TEST_F(start_scenarios, TheSnapshotKeyNamesItsFileOrWhyItWasNotWritten)
{
	std::string const presses = "input 20 0 3 0 293 1\ninput 21 0 3 0 293 1\ninput 30 0 3 0 293 1\ninput 31 0 3 0 293 1\n";
	std::string const body = "content " + C("disc1.iso") + "\nframes 40\n" + presses;
	fs::path const snaps = root / "V/kiro_cdi/snaps";
	auto r = run(body);
	EXPECT_EQ(r.exit_code, 0) << r.text;
	for (const char *name : { "0000.png", "0001.png" })
	{
		EXPECT_EQ(r.count("\nlog 1 Snapshot " + (snaps / "cdimono1" / name).string() + " saved\n"), 1) << r.text;
		EXPECT_TRUE(fs::is_regular_file(snaps / "cdimono1" / name));
	}
	EXPECT_TRUE(r.has("breaches 0")) << r.text;

	fs::remove_all(root / "V");
	write_file(snaps, "a file where the folder goes");
	r = run(body, "", false);
	EXPECT_EQ(r.exit_code, 0) << r.text;
	EXPECT_EQ(r.count("\nlog 3 Snapshot " + (snaps / "cdimono1/0000.png").string() + " could not be written: Not a directory\n"), 2) << r.text;
	EXPECT_EQ(read_text_file(snaps), "a file where the folder goes");
	EXPECT_TRUE(r.has("breaches 0")) << r.text;
}

TEST_F(start_scenarios, MissingRomFileStopsTheStart)
{
	fs::path const rom = root / "S/kiro_cdi/bios/cdimono1/cdi200.rom";
	fs::path const aside = root / "cdi200.rom.aside";
	fs::rename(rom, aside);
	auto r = run("content " + C("disc1.iso") + "\nframes 2\n");
	fs::rename(aside, rom);
	EXPECT_TRUE(r.has("load false")) << r.text;
	EXPECT_TRUE(r.contains("cdi200.rom NOT FOUND (tried in cdimono1)")) << r.text;
	EXPECT_TRUE(r.contains("Required files are missing, the machine cannot be run."));
	EXPECT_TRUE(r.contains("\nmessage 300 "));
	EXPECT_TRUE(r.has("breaches 0"));
}

TEST_F(start_scenarios, UnloadAndLoadAgain)
{
	auto r = run("content " + C("disc1.iso") + "\nframes 6\n"
		"disk@2 unload\ndisk@2 load " + C("sub/disc2.cue") + "\ndisk@3 state\n"
		"disk@4 unload\ndisk@4 load " + C("bad.chd") + "\ndisk@5 load " + C("disc1.iso") + "\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_EQ(r.count("log 1 RES:0"), 3) << r.text;
	// the teardown of the first start stands between its "RES:0" and the
	// next one's
	std::size_t const first_res = r.position("log 1 RES:0");
	std::size_t const finish = r.position("\nunload\n");
	ASSERT_NE(finish, std::string::npos) << r.text;
	EXPECT_LT(first_res, finish);
	EXPECT_LT(finish, r.position("log 1 RES:0", first_res + 1));
	// frames after a new load run the machine again, and each one is drawn
	EXPECT_TRUE(r.has("run 3 polls 1 video 768x280 pitch 3072 audio 960")) << r.text;
	EXPECT_TRUE(r.has("disk state index 0 of 1 tray closed label disc2")) << r.text;
	// a good load after a failed one starts
	EXPECT_EQ(r.count("\nload true"), 3) << r.text;
	EXPECT_EQ(r.count("\nload false"), 1) << r.text;
	EXPECT_TRUE(r.has("breaches 0"));
}

TEST_F(start_scenarios, AutoSaveAtUnload)
{
	auto r = run("var kiro_cdi_auto_save enabled\ncontent " + C("disc1.iso") + "\nframes 4\n"
		"disk@2 unload\ndisk@3 load " + C("disc1.iso") + "\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	// named after the game: the host gave no naming, so its default holds
	EXPECT_TRUE(fs::exists(root / "V/kiro_cdi/states/cdimono1/disc1/auto.sta")) << r.text;
	EXPECT_EQ(r.count("\nload true"), 2) << r.text;
}

// The auto-save at unload goes to the standard's own slot: NTSC's beside
// PAL's, which the NTSC start leaves as it is, and the PAL start after it
// resumes its own without a word.
TEST_F(start_scenarios, AutoSaveAtUnloadKeepsASlotPerVideoStandard)
{
	// the host's states right before the PAL unload and right after the
	// PAL start: a slot holds no input, the rest is the unloaded machine's
	auto r = run("var kiro_cdi_auto_save enabled\nvar@3 kiro_cdi_video_standard ntsc\nvar@6 kiro_cdi_video_standard pal\n"
		"content " + C("disc1.iso") + "\nframes 9\n"
		"disk@2 save unloaded\ndisk@2 unload\ndisk@4 load " + C("disc1.iso") + "\n"
		"disk@5 unload\ndisk@7 load " + C("disc1.iso") + "\ndisk@7 save resumed\ndisk@7 same unloaded resumed\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.contains("state same unloaded resumed -> false first difference at ")) << r.text;
	EXPECT_TRUE(r.contains(" (input block)\n")) << "the PAL start did not resume the PAL slot\n" << r.text;
	fs::path const dir = root / "V/kiro_cdi/states/cdimono1/disc1";
	EXPECT_TRUE(fs::exists(dir / "auto.sta")) << r.text;
	EXPECT_TRUE(fs::exists(dir / "auto-ntsc.sta")) << r.text;
	EXPECT_EQ(2, std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
	// only the NTSC start found no slot of its own, which is no fault
	EXPECT_EQ(0, r.count("log 3 State file ")) << r.text;
	EXPECT_EQ(1, r.count("log 1 State file " + (dir / "auto.sta").string() + " refused: it was taken under PAL and the video standard is NTSC;"
		" it stays as it is\n")) << r.text;
	EXPECT_FALSE(r.contains("\nmessage ")) << r.text;
	EXPECT_EQ(r.count("\nload true"), 3) << r.text;
	EXPECT_TRUE(r.has("breaches 0"));
}

namespace {

// "run N ... hash H" lines of a report: run call -> picture hash
std::map<int, std::string> picture_hashes(const std::vector<std::string> &lines)
{
	std::map<int, std::string> out;
	for (const std::string &line : lines)
	{
		const auto at = line.find(" hash ");
		if (line.rfind("run ", 0) == 0 && at != std::string::npos)
			out[std::atoi(line.c_str() + 4)] = line.substr(at + 6);
	}
	return out;
}

} // namespace

// An NTSC start that finds only PAL's auto slot meets nothing wrong: an
// information line in the log and nothing on screen (its pictures are
// those of the same NTSC start that looks for no slot); the slot stays for
// PAL.
TEST_F(start_scenarios, AnotherStandardsSlotAtAStartShowsNothing)
{
	auto pal = run("var kiro_cdi_auto_save enabled\ncontent " + C("disc1.iso") + "\nframes 4\n");
	ASSERT_EQ(pal.exit_code, 0) << pal.text;
	fs::path const dir = root / "V/kiro_cdi/states/cdimono1/disc1";
	std::string const slot = read_text_file(dir / "auto.sta");
	ASSERT_FALSE(slot.empty()) << pal.text;
	fs::remove_all(root / "V_pal");
	fs::copy(root / "V", root / "V_pal", fs::copy_options::recursive);

	std::string script = "var kiro_cdi_auto_save enabled\nvar kiro_cdi_video_standard ntsc\ncontent " + C("disc1.iso") + "\nframes 60\n";
	for (int f = 0; f < 60; f += 3)
		script += "hash " + std::to_string(f) + "\n";
	auto ntsc = run(script, "", false);
	ASSERT_EQ(ntsc.exit_code, 0) << ntsc.text;
	EXPECT_EQ(1, ntsc.count("log 1 State file " + (dir / "auto.sta").string() + " refused: it was taken under PAL and the video standard is NTSC;"
		" it stays as it is\n")) << ntsc.text;
	EXPECT_FALSE(ntsc.contains("log 3 ")) << ntsc.text;
	EXPECT_FALSE(ntsc.contains("\nmessage ")) << ntsc.text;
	EXPECT_EQ(read_text_file(dir / "auto.sta"), slot);

	// the same start, the same files, looking for no slot
	fs::remove_all(root / "V");
	fs::copy(root / "V_pal", root / "V", fs::copy_options::recursive);
	std::string without = script;
	without.replace(without.find("enabled"), 7, "disabled");
	auto plain = run(without, "", false);
	ASSERT_EQ(plain.exit_code, 0) << plain.text;
	const auto pictures = picture_hashes(ntsc.lines);
	EXPECT_EQ(pictures.size(), 20u);
	EXPECT_EQ(pictures, picture_hashes(plain.lines));
	fs::remove_all(root / "V_pal");
}

// A game's saves are its own, named after the whole name of its file:
// "Mr. Bean" and "Mr. Sketch" share nothing, twice over.
TEST_F(start_scenarios, AGamesSavesAreNamedAfterTheWholeName)
{
	write_file(root / "c/Mr. Bean.iso", std::string(2048 * 32, 'b'));
	write_file(root / "c/Mr. Sketch.iso", std::string(2048 * 32, 's'));
	fs::remove_all(root / "V");
	for (int round = 0; round < 2; ++round)
		for (const char *game : { "Mr. Bean", "Mr. Sketch" })
		{
			SCOPED_TRACE(game);
			auto r = run("var kiro_cdi_auto_save enabled\ncontent " + C(std::string(game) + ".iso") + "\nframes 4\n", "", false);
			ASSERT_EQ(r.exit_code, 0) << r.text;
			// behind an empty extension, which the front end cuts
			EXPECT_TRUE(r.contains("log 0 KIRO_CDI OPTION = %g/" + std::string(game) + ".\n")) << r.text;
			EXPECT_TRUE(fs::exists(root / "V/kiro_cdi/states/cdimono1" / game / "auto.sta")) << r.text;
			EXPECT_TRUE(fs::exists(root / "V/kiro_cdi/nvram" / game / "cdimono1/mk48t08")) << r.text;
			// each resumes its own slot: none there at the first start, and
			// none refused
			EXPECT_EQ(r.contains("auto.sta is not there"), round == 0) << r.text;
			EXPECT_FALSE(r.contains("auto.sta refused")) << r.text;
		}
	EXPECT_FALSE(fs::exists(root / "V/kiro_cdi/states/cdimono1/Mr"));
	EXPECT_FALSE(fs::exists(root / "V/kiro_cdi/nvram/Mr"));
}

// A file name whose stem is "." or ".." names its saves whole: they are
// neither the folder of every game's nor the one above it.
TEST_F(start_scenarios, ADotNameKeepsItsSavesInAFolderOfItsOwn)
{
	write_file(root / "c/..iso", std::string(2048 * 32, 'd'));
	write_file(root / "c/...iso", std::string(2048 * 32, 'e'));
	for (const char *game : { "..iso", "...iso" })
	{
		SCOPED_TRACE(game);
		auto r = run("var kiro_cdi_auto_save enabled\ncontent " + C(game) + "\nframes 4\n");
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(fs::exists(root / "V/kiro_cdi/nvram" / game / "cdimono1/mk48t08")) << r.text;
		EXPECT_TRUE(fs::exists(root / "V/kiro_cdi/states/cdimono1" / game / "auto.sta")) << r.text;
		EXPECT_FALSE(fs::exists(root / "V/kiro_cdi/nvram/cdimono1")) << r.text;
		EXPECT_FALSE(fs::exists(root / "V/kiro_cdi/cdimono1")) << r.text;
		EXPECT_FALSE(fs::exists(root / "V/kiro_cdi/states/auto.sta")) << r.text;
		EXPECT_FALSE(fs::exists(root / "V/kiro_cdi/states/cdimono1/auto.sta")) << r.text;
	}
}

// The last build's folders hold a link to a folder of discs and one to a
// FIFO, and a FIFO of their own: the start follows none, opens none and
// does not hang; it copies the regular files, says what it left, and the
// next start copies nothing again.
TEST_F(start_scenarios, TheLastBuildsLinksAreNotFollowedAtTheStart)
{
	write_file(root / "c/Mr. Bean.iso", std::string(2048 * 32, 'b'));
	fs::remove_all(root / "V");
	fs::remove_all(root / "elsewhere");
	const fs::path states = root / "V/kiro_cdi/states/cdimono1", nvram = root / "V/kiro_cdi/nvram";
	write_file(nvram / "Mr/cdimono1/mk48t08", std::string(8192, '\x5a'));
	write_file(root / "elsewhere/discs/one.chd", "");
	fs::resize_file(root / "elsewhere/discs/one.chd", 64u << 20);
	write_file(root / "elsewhere/discs/two.chd", "");
	fs::resize_file(root / "elsewhere/discs/two.chd", 64u << 20);
	ASSERT_EQ(::mkfifo((root / "elsewhere/fifo").c_str(), 0600), 0);
	fs::create_directories(states / "Mr");
	ASSERT_EQ(::mkfifo((states / "Mr/1.sta").c_str(), 0600), 0);
	fs::create_directory_symlink(root / "elsewhere/discs", states / "Mr/discs");
	fs::create_symlink(root / "elsewhere/fifo", nvram / "Mr/cdimono1/mk48t08-ntsc");

	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round);
		auto r = run("var kiro_cdi_auto_save enabled\ncontent " + C("Mr. Bean.iso") + "\nframes 4\n", "", false);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(r.has("load true")) << r.text;
		for (const fs::path &left : { states / "Mr/1.sta", states / "Mr/discs", nvram / "Mr/cdimono1/mk48t08-ntsc" })
			EXPECT_EQ(r.count("log 2 " + left.string() + " is not copied: it is a link or no regular file\n"), round == 0 ? 1 : 0) << r.text;
		EXPECT_EQ(r.count("log 1 Saves of " + (nvram / "Mr. Bean").string() + " copied from "), round == 0 ? 1 : 0) << r.text;
		EXPECT_TRUE(fs::exists(nvram / "Mr. Bean/cdimono1/mk48t08"));
		std::error_code ec;
		for (const fs::path &none : { states / "Mr. Bean/1.sta", states / "Mr. Bean/discs", nvram / "Mr. Bean/cdimono1/mk48t08-ntsc" })
			EXPECT_EQ(fs::symlink_status(none, ec).type(), fs::file_type::not_found) << none;
	}
	fs::remove_all(root / "elsewhere");
}

// A copy of the last build's saves cut short, as a kill half way through
// the copy leaves it (one slot made whole, the auto slot and the NVRAM
// not yet): the next start finishes it and resumes the game, and the one
// after copies nothing again.
TEST_F(start_scenarios, ACopyOfTheLastBuildsSavesCutShortIsFinishedAtTheNextStart)
{
	write_file(root / "c/Mr. Bean.iso", std::string(2048 * 32, 'b'));
	const fs::path states = root / "V/kiro_cdi/states/cdimono1", nvram = root / "V/kiro_cdi/nvram";
	const std::string body = "var kiro_cdi_auto_save enabled\ncontent " + C("Mr. Bean.iso") + "\nframes 4\n";
	auto first = run(body);
	ASSERT_EQ(first.exit_code, 0) << first.text;
	ASSERT_TRUE(fs::exists(states / "Mr. Bean/auto.sta")) << first.text;
	// as the last build kept them, and as the kill left the copy
	fs::rename(states / "Mr. Bean", states / "Mr");
	fs::rename(nvram / "Mr. Bean", nvram / "Mr");
	fs::copy_file(states / "Mr/auto.sta", states / "Mr/1.sta");
	fs::create_directories(states / "Mr. Bean");
	fs::copy_file(states / "Mr/1.sta", states / "Mr. Bean/1.sta");

	auto finished = run(body, "", false);
	ASSERT_EQ(finished.exit_code, 0) << finished.text;
	for (const fs::path &folder : { states, nvram })
		EXPECT_EQ(finished.count("log 1 Saves of " + (folder / "Mr. Bean").string() + " copied from " + (folder / "Mr").string()), 1)
				<< finished.text;
	EXPECT_FALSE(finished.contains("auto.sta is not there")) << finished.text;
	EXPECT_FALSE(finished.contains("auto.sta refused")) << finished.text;
	EXPECT_TRUE(fs::exists(nvram / "Mr. Bean/cdimono1/mk48t08"));

	auto later = run(body, "", false);
	ASSERT_EQ(later.exit_code, 0) << later.text;
	EXPECT_FALSE(later.contains(" copied from ")) << later.text;
	EXPECT_FALSE(later.contains("auto.sta is not there")) << later.text;
}

// One failed rename loses no slot: the auto slot the start refuses cannot
// move aside, so it stays as it is, and the log and the screen say so. The
// unload's auto-save keeps it beside first, whole, and saves; where no
// rename works there either, the auto-save is left out, saying why, and the
// slot stays as it is. The screen names files.
TEST_F(start_scenarios, AnAutoSlotThatCouldNotMoveAsideIsLeftAsItIs)
{
	fs::path const slot = root / "V/kiro_cdi/states/cdimono1/disc1/auto.sta";
	for (const bool no_rename : { false, true })
	{
		SCOPED_TRACE(no_rename ? "no rename works" : "only the start's rename fails");
		auto first = run("var kiro_cdi_auto_save enabled\ncontent " + C("disc1.iso") + "\nframes 4\n");
		ASSERT_EQ(first.exit_code, 0) << first.text;
		std::string bytes = read_text_file(slot);
		ASSERT_GT(bytes.size(), 40u) << first.text;
		bytes[28] = char(bytes[28] ^ 0xff);
		write_file(slot, bytes);

		// the move aside is the session's first rename
		auto r = run(std::string("vfs 3\nvfs_fail rename ") + (no_rename ? "1+" : "1") + "\nvar kiro_cdi_auto_save enabled\ncontent " + C("disc1.iso")
				+ "\nframes 4\n", "", false);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_EQ(1, r.count("log 3 State file " + slot.string() + " refused: Incompatible save file")) << r.text;
		// in the log; on screen the start's pop-up says it, and the host's box
		// not again
		EXPECT_EQ(1, r.count("; it could not be moved aside (the host gave no reason) and stays as it is\n")) << r.text;
		EXPECT_FALSE(r.contains("message 300 State file")) << r.text;
		if (no_rename)
		{
			EXPECT_EQ(1, r.count("log 3 Auto-save left out: " + slot.string()
					+ " holds a state this build cannot load (another layout), which could not be kept beside it (the host gave no reason)\n")) << r.text;
			// the unload's first, in the line the host shows, after the reason
			// it shares with the files the quit could not write
			EXPECT_EQ(1, r.count("message 300 The host gave no reason: Auto-save left out")) << r.text;
			EXPECT_TRUE(read_text_file(slot) == bytes) << "the refused slot was written over";
			EXPECT_FALSE(fs::exists(slot.parent_path() / "auto.refused.sta"));
		}
		else
		{
			EXPECT_FALSE(r.contains("Auto-save left out")) << r.text;
			EXPECT_EQ(1, r.count("message 300 auto.sta is kept as auto.refused.sta: it held a state of another layout\n")) << r.text;
			EXPECT_TRUE(read_text_file(slot.parent_path() / "auto.refused.sta") == bytes) << "the refused slot was not kept whole";
			EXPECT_FALSE(read_text_file(slot) == bytes) << "the session did not save";
		}
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
}

// The numbers of the host's read calls that read `path`, from the test
// host's "vfs_reads PATH 3-5,9" line.
std::vector<unsigned> reads_of(const scenario_result &r, const std::string &path)
{
	std::vector<unsigned> calls;
	for (const std::string &l : r.lines)
	{
		if (l.rfind("vfs_reads " + path + " ", 0) != 0)
			continue;
		std::istringstream runs(l.substr(11 + path.size()));
		for (std::string run; std::getline(runs, run, ',');)
		{
			const std::size_t dash = run.find('-');
			const unsigned first = unsigned(std::stoul(run.substr(0, dash)));
			const unsigned last = dash == std::string::npos ? first : unsigned(std::stoul(run.substr(dash + 1)));
			for (unsigned n = first; n <= last; n++)
				calls.push_back(n);
		}
	}
	return calls;
}

// One failed read of a good auto slot at a resuming start is no damage: at
// each of the slot's reads (its disc record, its header, its items' stream,
// its sound block) the file could not be read, as a failed open cannot. The
// slot stays where it is byte for byte, nothing is kept aside, the exit
// saves the session beside it (the log and the screen say so, with the
// file's name alone), and the next start resumes the game.
TEST_F(start_scenarios, AnAutoSlotWhoseReadFailsIsLeftForTheNextStart)
{
	fs::path const slot = root / "V/kiro_cdi/states/cdimono1/disc1/auto.sta";
	std::string const body = "var kiro_cdi_auto_save enabled\ncontent " + C("disc1.iso") + "\nframes 4\n";
	auto first = run(body);
	ASSERT_EQ(first.exit_code, 0) << first.text;
	std::string const game = read_text_file(slot);
	ASSERT_GT(game.size(), 40u) << first.text;

	// the slot's reads, from a start that reads it whole
	auto probe = run("vfs 3\n" + body, "", false);
	ASSERT_EQ(probe.exit_code, 0) << probe.text;
	std::vector<unsigned> const reads = reads_of(probe, slot.string());
	ASSERT_GE(reads.size(), 4u) << probe.text;
	write_file(slot, game);

	for (unsigned const nth : reads)
		for (int round = 0; round < 2; ++round)
		{
			SCOPED_TRACE("read " + std::to_string(nth) + (round ? ", again" : ""));
			auto r = run("vfs 3\nvfs_fail read " + std::to_string(nth) + "\n" + body, "", false);
			ASSERT_EQ(r.exit_code, 0) << r.text;
			// the failed read was the slot's
			std::vector<unsigned> const now = reads_of(r, slot.string());
			ASSERT_NE(std::find(now.begin(), now.end(), nth), now.end()) << r.text;
			EXPECT_EQ(1, r.count("log 3 State file " + slot.string() + " could not be read whole: Input/output error; it stays as it is, "
					"and this session saves beside it\n")) << r.text;
			EXPECT_FALSE(r.contains(" refused: ")) << r.text;
			EXPECT_FALSE(r.contains("damaged")) << r.text;
			EXPECT_FALSE(r.contains("Auto-save left out")) << r.text;
			const std::string beside = (slot.parent_path() / "auto.of-disc1.iso-").string();
			EXPECT_EQ(1, r.count("log 2 State file " + slot.string() + " stays as it is, as this session could not read or tell it: the session is saved as "
					+ beside)) << r.text;
			EXPECT_EQ(1, r.count("message 300 This session is saved as auto.of-disc1.iso-")) << r.text;
			EXPECT_TRUE(read_text_file(slot) == game) << "the slot was written over";
			EXPECT_FALSE(fs::exists(slot.parent_path() / "auto.refused.sta"));
			EXPECT_EQ(std::distance(fs::directory_iterator(slot.parent_path()), fs::directory_iterator()), 2);
			EXPECT_TRUE(r.has("breaches 0")) << r.text;
			// the next start reads the slot as this one did
			for (const auto &e : fs::directory_iterator(slot.parent_path()))
				if (e.path() != slot)
					fs::remove(e.path());
		}

	// the next start reads it and resumes the game, which its exit saves
	auto next = run(body, "", false);
	ASSERT_EQ(next.exit_code, 0) << next.text;
	EXPECT_FALSE(next.contains("log 3 ")) << next.text;
	EXPECT_FALSE(next.contains("auto.sta is not there")) << next.text;
	EXPECT_FALSE(read_text_file(slot) == game);
	EXPECT_FALSE(fs::exists(slot.parent_path() / "auto.refused.sta"));
}

// Every file below a folder with what it holds.
std::map<std::string, std::string> files_below(const fs::path &folder)
{
	std::map<std::string, std::string> files;
	if (fs::exists(folder))
		for (const auto &e : fs::recursive_directory_iterator(folder))
			if (e.is_regular_file())
				files[e.path().string()] = read_text_file(e.path());
	return files;
}

// With every write failing for want of space, or with no reason from the
// host, the quit's NVRAM message gives that reason as the host's file
// system gave it, at each quit; the file keeps what it held, and a quit
// that can write writes it.
TEST_F(start_scenarios, AFullDiscIsCalledFullByTheNvramWrite)
{
	std::string const body = "content " + C("disc1.iso") + "\nframes 3\n";
	auto first = run(body);
	ASSERT_EQ(first.exit_code, 0) << first.text;
	fs::path const nvram = root / "V/kiro_cdi/nvram/disc1/cdimono1/mk48t08";
	ASSERT_TRUE(fs::exists(nvram)) << first.text;
	std::string const held = read_text_file(nvram);
	struct full_case { const char *fail, *why; };
	full_case const cases[] = {
		{ "vfs_fail write 0 ENOSPC", "No space left on device" },
		{ "vfs_fail write 0", "the host gave no reason" },
	};
	for (const full_case &c : cases)
		for (int quit = 0; quit < 2; quit++)
		{
			SCOPED_TRACE(std::string(c.fail) + (quit ? ", again" : ""));
			auto r = run("vfs 3\n" + std::string(c.fail) + "\n" + body, "", false);
			ASSERT_EQ(r.exit_code, 0) << r.text;
			EXPECT_TRUE(r.has("log 3 NVRAM file " + nvram.string() + " could not be written (" + c.why + "): it keeps what it held before this session"))
					<< r.text;
			EXPECT_EQ(read_text_file(nvram), held);
			EXPECT_FALSE(fs::exists(nvram.string() + ".tmp"));
			EXPECT_TRUE(r.has("breaches 0")) << r.text;
		}
	auto again = run(body, "", false);
	ASSERT_EQ(again.exit_code, 0) << again.text;
	EXPECT_FALSE(again.contains("could not be written")) << again.text;
}

// What the unload writes into a save folder S: the slot, the NVRAM file
// and the two set-up files, with how a failed write of each is logged.
struct unload_files
{
	fs::path slot, nvram, system_cfg, default_cfg;

	explicit unload_files(const fs::path &saves)
		: slot(saves / "kiro_cdi/states/cdimono1/disc1/auto.sta"), nvram(saves / "kiro_cdi/nvram/disc1/cdimono1/mk48t08"),
		  system_cfg(saves / "kiro_cdi/cfg/cdimono1.cfg"), default_cfg(saves / "kiro_cdi/cfg/default.cfg")
	{
	}
	std::vector<fs::path> all() const { return { slot, nvram, system_cfg, default_cfg }; }
	std::vector<std::string> held() const
	{
		std::vector<std::string> out;
		for (const fs::path &f : all())
			out.push_back(read_text_file(f));
		return out;
	}
	// the log line of each file's failed write, for that reason
	std::vector<std::string> failed(const std::string &why) const
	{
		const std::string kept = "): it keeps what it held before this session\n";
		return { "\nlog 3 State file " + slot.string() + " could not be written (" + why + "); the slot keeps what it held\n",
			"\nlog 3 NVRAM file " + nvram.string() + " could not be written (" + why + kept,
			"\nlog 3 Configuration file " + system_cfg.string() + " could not be written (" + why + kept,
			"\nlog 3 Configuration file " + default_cfg.string() + " could not be written (" + why + kept };
	}
};

// The runs of a test of a full disc: through the host's file interface and
// through the C library, each twice, with the script lines that start the
// run. Where no disc could be mounted only the host's file interface can
// stand in for one, with the failures `stand_in` asks for.
struct full_route { std::string name, lines; };
std::vector<full_route> full_routes(const full_disc &disc, const std::string &stand_in)
{
	std::vector<full_route> out;
	for (const bool host : { true, false })
		for (int again = 0; again < 2; again++)
			if (host || disc.mounted())
				out.push_back({ std::string(host ? "through the host's files" : "through the C library") + (again ? ", again" : ""),
						std::string(host ? "vfs 3\n" : "") + (disc.mounted() ? "" : stand_in) });
	return out;
}

// A save folder on a disc that filled: the unload's writes of the slot, the
// NVRAM file and both set-up files each name the full disc as the system
// gave it, through the host's file interface (which holds writes back and
// meets the full disc at the seek that hands them on) and without it, at
// each quit; each file keeps what it held and no temporary file stays.
TEST_F(start_scenarios, AFullDiscIsCalledFullOnEveryRoute)
{
	const fs::path saves = root / "full";
	const full_disc disc(saves, 16 * 1024 * 1024);
	const unload_files files(saves);
	const std::string body = "save_dir " + saves.string() + "\nvar kiro_cdi_auto_save enabled\ncontent " + C("disc1.iso") + "\nframes 4\n";
	auto first = run(body);
	ASSERT_EQ(first.exit_code, 0) << first.text;
	for (const fs::path &f : files.all())
		ASSERT_TRUE(fs::exists(f)) << f << first.text;
	const std::vector<std::string> held = files.held();
	disc.fill();
	for (const full_route &route : full_routes(disc, "vfs_fail write 0 ENOSPC\nvfs_fail seek 0 ENOSPC\nvfs_fail flush 0 ENOSPC\n"))
	{
		SCOPED_TRACE(route.name);
		auto r = run(route.lines + body, "", false);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		for (const std::string &line : files.failed("No space left on device"))
			EXPECT_EQ(1, r.count(line)) << line << r.text;
		EXPECT_EQ(r.count(" could not be written ("), r.count(" could not be written (No space left on device)")) << r.text;
		EXPECT_EQ(files.held(), held);
		for (const fs::path &f : files.all())
			EXPECT_FALSE(fs::exists(f.string() + ".tmp")) << f;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
	disc.empty();
	auto again = run(body, "", false);
	ASSERT_EQ(again.exit_code, 0) << again.text;
	EXPECT_FALSE(again.contains("could not be written")) << again.text;
	EXPECT_NE(files.held(), held);
}

// A share that writes only at the close tells a failed write there: the
// slot, the NVRAM file and both set-up files are then not whole, so each
// keeps what it held, and the unload names each with the host's reason, or
// says that it gave none; again after a restart.
TEST_F(start_scenarios, AFailedCloseIsAFailedWrite)
{
	const unload_files files(root / "V");
	const std::string body = "var kiro_cdi_auto_save enabled\ncontent " + C("disc1.iso") + "\nframes 4\n";
	auto first = run(body);
	ASSERT_EQ(first.exit_code, 0) << first.text;
	const std::vector<std::string> held = files.held();
	struct { const char *reason, *why; } const cases[] = { { "", "the host gave no reason" }, { " EIO", "Input/output error" } };
	for (const auto &c : cases)
		for (int quit = 0; quit < 2; quit++)
		{
			SCOPED_TRACE(std::string(c.why) + (quit ? ", again" : ""));
			auto r = run("vfs 3\nvfs_fail close 1+" + std::string(c.reason) + "\n" + body, "", false);
			ASSERT_EQ(r.exit_code, 0) << r.text;
			for (const std::string &line : files.failed(c.why))
				EXPECT_EQ(1, r.count(line)) << line << r.text;
			EXPECT_EQ(files.held(), held);
			for (const fs::path &f : files.all())
				EXPECT_FALSE(fs::exists(f.string() + ".tmp")) << f;
			EXPECT_TRUE(r.has("breaches 0")) << r.text;
		}
}

// A new save folder on a disc with no file or folder left to make: every
// file the session writes names the full disc, with the host's file
// interface and without, not a host that gave no reason; nothing is made.
TEST_F(start_scenarios, ANewSaveFolderOnADiscWithNoFileLeftIsCalledFull)
{
	const fs::path saves = root / "inodes";
	const full_disc disc(saves, 1024 * 1024, 64);
	disc.fill(true);
	const std::string body = "save_dir " + saves.string() + "\nvar kiro_cdi_auto_save enabled\ncontent " + C("disc1.iso") + "\nframes 4\n";
	for (const full_route &route : full_routes(disc, "vfs_fail mkdir 0 ENOSPC\n"))
	{
		SCOPED_TRACE(route.name);
		auto r = run(route.lines + body, "", false);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_GE(r.count("(No space left on device)"), 3) << r.text;
		EXPECT_FALSE(r.contains("the host gave no reason")) << r.text;
		EXPECT_FALSE(r.contains("Invalid argument")) << r.text;
		EXPECT_FALSE(fs::exists(saves / "kiro_cdi")) << r.text;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
}

// A file a start reads that is read in part is not the file: one failed
// read of the BIOS at a start that would resume the slot, or of the list
// the start is on, at each of its reads. The start stops naming the file
// (its folder in the log, its name alone on screen), and nothing of the
// save folder is written; the next start where the reads go through
// resumes the game.
TEST_F(start_scenarios, AFileReadInPartStopsTheStart)
{
	write_file(root / "c/two/Two 1.cue", "FILE \"Two 1.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
	write_file(root / "c/two/Two 1.bin", std::string(2352 * 33, '\0'));
	write_file(root / "c/two/Two 2.cue", "FILE \"Two 2.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
	write_file(root / "c/two/Two 2.bin", std::string(2352 * 34, '\0'));
	write_file(root / "c/two/Two.m3u", "# the two discs\nTwo 1.cue\nTwo 2.cue\n");
	// `line` starts the error's log line, or follows the demo BIOS's checksum lines in it
	struct read_case { const char *what; std::string content; fs::path file; std::string line, shown; bool leads = true; };
	const fs::path bios = root / "S/kiro_cdi/bios/cdimono1/cdi200.rom";
	const fs::path list = root / "c/two/Two.m3u";
	const fs::path cartridge = root / "S/kiro_cdi/bios/cdimono1/vmpega.rom";
	const read_case cases[] = {
		{ "the BIOS", C("disc1.iso"), bios, "cdi200.rom COULD NOT BE READ: Input/output error (" + bios.string() + ")", "Could not be read: cdi200.rom" },
		{ "the optional cartridge ROM", C("disc1.iso"), cartridge, "vmpega.rom COULD NOT BE READ: Input/output error (" + cartridge.string() + ")",
			"Could not be read: vmpega.rom", false },
		{ "the list", list.string(), list, "M3U list could not be read (Input/output error): " + list.string(),
			"M3U list could not be read (Input/output error): Two.m3u" },
	};
	for (const read_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		const std::string body = "var kiro_cdi_auto_save enabled\ncontent " + c.content + "\nframes 4\n";
		auto first = run(body);
		ASSERT_EQ(first.exit_code, 0) << first.text;
		ASSERT_TRUE(first.has("load true")) << first.text;
		fs::path slot;
		for (const auto &e : fs::recursive_directory_iterator(root / "V"))
			if (e.path().extension() == ".sta")
				slot = e.path();
		ASSERT_FALSE(slot.empty()) << first.text;
		auto probe = run("vfs 3\n" + body, "", false);
		ASSERT_TRUE(probe.has("load true")) << probe.text;
		const std::vector<unsigned> reads = reads_of(probe, c.file.string());
		ASSERT_FALSE(reads.empty()) << probe.text;
		const auto saved = files_below(root / "V");

		for (const unsigned nth : reads)
			for (int round = 0; round < 2; ++round)
			{
				SCOPED_TRACE("read " + std::to_string(nth) + (round ? ", again" : ""));
				auto r = run("vfs 3\nvfs_fail read " + std::to_string(nth) + "\n" + body, "", false);
				ASSERT_EQ(r.exit_code, 0) << r.text;
				std::vector<unsigned> const now = reads_of(r, c.file.string());
				ASSERT_NE(std::find(now.begin(), now.end(), nth), now.end()) << r.text;
				EXPECT_TRUE(r.has("load false")) << r.text;
				EXPECT_TRUE(r.contains((c.leads ? "\nlog 3 " : "\n") + c.line + "\n")) << r.text;
				EXPECT_TRUE(r.contains("\nmessage 300 ") && r.contains(c.shown + "\n")) << r.text;
				EXPECT_FALSE(r.contains("NOT FOUND")) << r.text;
				// there, so not missing
				EXPECT_FALSE(r.contains("Required files are missing")) << r.text;
				EXPECT_FALSE(r.contains("not a disc image")) << r.text;
				const auto now_files = files_below(root / "V");
				for (const auto &[path, held] : now_files)
					EXPECT_TRUE(saved.count(path) && saved.at(path) == held) << path << " was written";
				EXPECT_EQ(saved.size(), now_files.size());
				EXPECT_TRUE(r.has("breaches 0")) << r.text;
			}

		// loaded again in the same run, where the read goes through: it starts
		auto again = run("vfs 3\nvfs_fail read " + std::to_string(reads.front()) + "\n" + body + "disk@1 load " + c.content + "\n", "", false);
		ASSERT_EQ(again.exit_code, 0) << again.text;
		EXPECT_EQ(1, again.count((c.leads ? "\nlog 3 " : "\n") + c.line + "\n")) << again.text;
		const std::size_t refused = again.position("\nload false\n");
		ASSERT_NE(refused, std::string::npos) << again.text;
		EXPECT_NE(again.text.find("\nload true\n", refused), std::string::npos) << again.text;
		EXPECT_FALSE(again.text.find("\nlog 3 ", again.text.find("\nload true\n", refused)) != std::string::npos) << again.text;
		EXPECT_TRUE(again.has("breaches 0")) << again.text;
		write_file(slot, saved.at(slot.string()));

		auto next = run(body, "", false);
		ASSERT_TRUE(next.has("load true")) << next.text;
		EXPECT_FALSE(next.contains("log 3 ")) << next.text;
		EXPECT_FALSE(read_text_file(slot) == saved.at(slot.string())) << "the slot was not resumed and saved";
	}
}

// A write of the user's set-up that fails at the unload is an error naming
// the file, in the log with its folder and on the host's screen by its
// name, and the file keeps what it held. With the auto-save on, a fresh
// profile's renames are cdimono1.cfg's made at the start, then at the
// unload the slot's, the NVRAM file's, default.cfg's and cdimono1.cfg's;
// after a restart the first is not made again.
TEST_F(start_scenarios, AFailedSetUpWriteAtTheUnloadIsSaid)
{
	struct { const char *file; unsigned fresh_rename; } const cases[] = { { "default.cfg", 4 }, { "cdimono1.cfg", 5 } };
	for (auto const &c : cases)
		for (unsigned process = 0; process < 2; ++process)
		{
			SCOPED_TRACE(std::string(c.file) + (process ? ", after a restart" : ", a fresh profile"));
			fs::path const file = root / "V/kiro_cdi/cfg" / c.file;
			// a fresh profile's start wrote the built-in cdimono1.cfg
			std::string const before = process ? read_text_file(file)
					: c.fresh_rename == 5 ? std::string(configuration_manager::builtin_system_file()) : std::string();
			auto r = run("vfs 3\nvfs_fail rename " + std::to_string(c.fresh_rename - process) + "\nvar kiro_cdi_auto_save enabled\ncontent "
					+ C("disc1.iso") + "\nframes 4\n", "", process == 0);
			ASSERT_EQ(r.exit_code, 0) << r.text;
			EXPECT_EQ(1, r.count("\nlog 3 Configuration file " + file.string()
					+ " could not be written (the host gave no reason): it keeps what it held before this session\n")) << r.text;
			EXPECT_EQ(1, r.count("\nmessage 300 Set-up lost: configuration file " + std::string(c.file)
					+ " could not be written (the host gave no reason)\n")) << r.text;
			EXPECT_EQ(1, r.count("\nmessage ")) << r.text;
			EXPECT_EQ(before, read_text_file(file));
			EXPECT_TRUE(r.has("breaches 0")) << r.text;
		}
}

// The auto-save the unload makes is the unload's too: when its write fails
// the host's screen names the slot, as for the NVRAM file and the cfg, and
// the slot keeps what it held. A fresh profile's second rename is the
// slot's (the first is the start's cdimono1.cfg); once there, its first.
TEST_F(start_scenarios, AFailedAutoSaveAtTheUnloadIsSaid)
{
	fs::path const slot = root / "V/kiro_cdi/states/cdimono1/disc1/auto.sta";
	std::string const body = "var kiro_cdi_auto_save enabled\ncontent " + C("disc1.iso") + "\nframes 4\n";
	auto said = [&] (const scenario_result &r) {
		EXPECT_EQ(1, r.count("\nlog 3 State file " + slot.string() + " could not be written (the host gave no reason); the slot keeps what it held\n")) << r.text;
		EXPECT_EQ(1, r.count("\nmessage 300 State file auto.sta could not be written (the host gave no reason): it keeps what it held\n")) << r.text;
		EXPECT_EQ(1, r.count("\nmessage ")) << r.text;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	};

	auto fresh = run("vfs 3\nvfs_fail rename 2\n" + body);
	ASSERT_EQ(fresh.exit_code, 0) << fresh.text;
	said(fresh);
	EXPECT_FALSE(fs::exists(fs::symlink_status(slot))) << fresh.text;

	auto saved = run(body, "", false);
	ASSERT_EQ(saved.exit_code, 0) << saved.text;
	std::string const game = read_text_file(slot);
	ASSERT_GT(game.size(), 40u) << saved.text;
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round ? "again" : "after a restart");
		auto r = run("vfs 3\nvfs_fail rename 1\n" + body, "", false);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		said(r);
		EXPECT_TRUE(read_text_file(slot) == game) << "the slot was written over";
	}
}

// A host that does not answer "Save state naming" gets its declared
// default, per game, as one that shows the menu does.
TEST_F(start_scenarios, SaveStateNamingStartsFromItsDefault)
{
	auto r = run("content " + C("disc1.iso") + "\nframes 2\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.contains("log 0 KIRO_CDI OPTION = -statename\nlog 0 KIRO_CDI OPTION = %g/disc1\n")) << r.text;
	auto system = run("var kiro_cdi_saves system\ncontent " + C("disc1.iso") + "\nframes 2\n");
	EXPECT_FALSE(system.contains("-statename")) << system.text;
}

// The frame side: timing announced to the host, the picture switched off,
// and the first run call's start without content.
TEST_F(start_scenarios, FramesAnnounceThePalTimingFirst)
{
	auto r = run("can_dupe true\ncontent " + C("disc1.iso") + "\nframes 12\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.has("region 1")) << r.text;
	// what the host asks for after the load already has the timing, and
	// the aspect of the standard 4:3 view, sized by the start-up text's
	// frame, with a maximum that the alternate renderer's 640x480 fits in
	// too; the run calls have nothing new to announce
	std::size_t const av = r.position("\nav_info 768x280 max 768x480 aspect 1.3333334 fps 50.000000");
	ASSERT_NE(av, std::string::npos) << r.text;
	EXPECT_LT(av, r.position("run 0 "));
	EXPECT_EQ(r.count("SET_SYSTEM_AV_INFO"), 0) << r.text;
	EXPECT_EQ(r.count("SET_GEOMETRY"), 0) << r.text;
	// one 20 ms block per PAL frame, the first frame's block still to come
	EXPECT_TRUE(r.has("audio_total " + std::to_string(11 * 960)) || r.has("audio_total " + std::to_string(12 * 960))) << r.text;
	EXPECT_TRUE(r.has("breaches 0"));
}

TEST_F(start_scenarios, AFrameIsTheSameInTwoRunsOfOneScript)
{
	std::string pictures[2];
	for (int i = 0; i < 2; ++i)
	{
		fs::path const dir = root / ("png" + std::to_string(i));
		fs::remove_all(dir);
		fs::create_directories(dir);
		auto r = run("content " + C("disc1.iso") + "\nframes 9\npng 8\n", "--png-dir '" + dir.string() + "'");
		ASSERT_EQ(r.exit_code, 0) << r.text;
		pictures[i] = read_text_file(dir / "frame_8.png");
		ASSERT_FALSE(pictures[i].empty()) << r.text;
	}
	EXPECT_TRUE(pictures[0] == pictures[1]);
}

TEST_F(start_scenarios, FramesAfterARestoreRepeatTheirPictures)
{
	auto r = run("content " + C("disc1.iso") + "\nframes 40\nhash 18\nhash 25\nhash 38\ndisk@10 save s\ndisk@30 restore s\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	auto hash_of = [&] (int frame) {
		std::string const head = "run " + std::to_string(frame) + " ";
		for (auto const &l : r.lines)
			if (l.rfind(head, 0) == 0 && l.find(" hash ") != std::string::npos)
				return l.substr(l.find(" hash "), 22);
		return std::string();
	};
	EXPECT_TRUE(r.has("state restore s -> true")) << r.text;
	ASSERT_FALSE(hash_of(18).empty()) << r.text;
	EXPECT_EQ(hash_of(18), hash_of(38));
	// the picture moves, so the match says something
	EXPECT_NE(hash_of(18), hash_of(25));
	EXPECT_TRUE(r.has("breaches 0"));
}

// The host's log names a disc image of 2048-byte sectors once; the machine
// starts all the same. A raw image gets no such line.
TEST_F(start_scenarios, ImageOf2048ByteSectorsIsNamedInTheLog)
{
	std::string const tail = ": the disc image has 2048-byte sectors; CD-i needs raw 2352-byte sectors (CHD, or BIN/CUE with MODE2/2352 tracks)";
	auto iso = run("content " + C("disc1.iso") + "\nframes 3\n");
	ASSERT_EQ(iso.exit_code, 0) << iso.text;
	EXPECT_TRUE(iso.has("load true")) << iso.text;
	EXPECT_EQ(1, iso.count("log 2 " + C("disc1.iso") + tail)) << iso.text;
	auto raw = run("content " + C("sub/disc2.cue") + "\nframes 3\n");
	ASSERT_EQ(raw.exit_code, 0) << raw.text;
	EXPECT_TRUE(raw.has("load true")) << raw.text;
	EXPECT_EQ(0, raw.count("CD-i needs raw")) << raw.text;
}

// A state of the other video standard is refused before anything changes:
// the machine's own state saved just before and just after is the same.
TEST_F(start_scenarios, StateOfTheOtherVideoStandardIsRefused)
{
	struct direction
	{
		const char *saved, *running, *saved_name, *running_name;
	};
	for (direction const &d : { direction{ "pal", "ntsc", "PAL", "NTSC" }, direction{ "ntsc", "pal", "NTSC", "PAL" } })
	{
		SCOPED_TRACE(d.saved);
		auto r = run(std::string("var kiro_cdi_video_standard ") + d.saved + "\nvar@8 kiro_cdi_video_standard " + d.running + "\n"
			"content " + C("disc1.iso") + "\nframes 20\n"
			"disk@5 save old\n"
			"disk@10 unload\ndisk@10 load " + C("disc1.iso") + "\n"
			"disk@14 save before\ndisk@14 restore old\ndisk@14 save after\ndisk@14 same before after\n"
			"disk@15 restore before\n");
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(r.has("load true")) << r.text;
		EXPECT_TRUE(r.has("state restore old -> false")) << r.text;
		EXPECT_EQ(1, r.count(std::string("log 3 Save state refused: it was taken under ") + d.saved_name + " and the video standard is "
			+ d.running_name)) << r.text;
		EXPECT_TRUE(r.has("state same before after -> true")) << r.text;
		// a state of the running standard still loads
		EXPECT_TRUE(r.has("state restore before -> true")) << r.text;
		EXPECT_TRUE(r.has("breaches 0"));
	}
}

TEST_F(start_scenarios, NtscRunsAt5994)
{
	auto r = run("var kiro_cdi_video_standard ntsc\ncontent " + C("disc1.iso") + "\nframes 3\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.has("region 0")) << r.text;
	EXPECT_TRUE(r.contains("\nav_info 768x240 max 768x480 aspect 1.3333334 fps 59.94")) << r.text;
	EXPECT_TRUE(r.has("breaches 0"));
}

// "Alternate render method" switched on and off as a host's user does it,
// twice in one run and again after the content is loaded anew (with the
// renderer on): the maximum the host was told fits both renderers, so each
// switch is one geometry change, with its final size and in the run call of
// the switch, and the host's video, sound and recording go on (no new
// audio/video information). No frame is larger than that maximum.
TEST_F(start_scenarios, RendererSwitchKeepsTheHostsRecording)
{
	struct step { int at; const char *renderer; const char *size; };
	const step steps[] = {
		{ 5, "enabled", "640x480" }, { 10, "disabled", "768x280" }, { 15, "enabled", "640x480" },
		{ 20, "disabled", "768x280" }, { 22, "enabled", "640x480" },
		// loaded anew at 25, the renderer on
		{ 30, "disabled", "768x280" }, { 35, "enabled", "640x480" },
	};
	std::string script = "content " + C("disc1.iso") + "\nframes 40\ndisk@25 unload\ndisk@25 load " + C("disc1.iso") + "\n";
	for (const step &s : steps)
		script += "var@" + std::to_string(s.at) + " kiro_cdi_alternate_renderer " + s.renderer + "\n";
	auto r = run(script);
	EXPECT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.has("breaches 0")) << r.text;
	EXPECT_EQ(r.count("SET_SYSTEM_AV_INFO"), 0) << r.text;

	std::vector<std::string> geometry;
	for (const step &s : steps)
		geometry.push_back(std::string("request 37 SET_GEOMETRY ") + s.size + " aspect 1.3333334");
	EXPECT_EQ(r.starting("request 37 "), geometry) << r.text;
	const std::string pitch[] = { "640x480 pitch 2560", "768x280 pitch 3072" };
	for (const step &s : steps)
	{
		SCOPED_TRACE(s.at);
		const bool on = std::string(s.renderer) == "enabled";
		// the switch's own call announces it before its frame, at its size
		const std::size_t before = r.position("\nrun " + std::to_string(s.at - 1) + " polls ");
		const std::size_t frame = r.position("\nrun " + std::to_string(s.at) + " polls ");
		const std::size_t announced = r.text.rfind("\nrequest 37 ", frame);
		ASSERT_NE(frame, std::string::npos) << r.text;
		EXPECT_TRUE(announced != std::string::npos && announced > before) << r.text;
		const std::string expected = "\nrequest 37 SET_GEOMETRY " + std::string(s.size) + " aspect";
		EXPECT_EQ(r.text.substr(announced, expected.size()), expected) << r.text;
		EXPECT_TRUE(r.has("run " + std::to_string(s.at - 1) + " polls 1 video " + pitch[on ? 1 : 0] + " audio 960")) << r.text;
		EXPECT_TRUE(r.has("run " + std::to_string(s.at) + " polls 1 video " + pitch[on ? 0 : 1] + " audio 960")) << r.text;
	}
	// what the host asks after each load: the maximum fits both renderers
	EXPECT_EQ(r.starting("av_info "), (std::vector<std::string>{
		"av_info 768x280 max 768x480 aspect 1.3333334 fps 50.000000 rate 48000.000000",
		"av_info 640x480 max 768x480 aspect 1.3333334 fps 50.000000 rate 48000.000000",
	})) << r.text;
}

TEST_F(start_scenarios, VideoOffKeepsFramesAndSoundRunning)
{
	for (bool dupe : { true, false })
	{
		auto r = run(std::string(dupe ? "can_dupe true\n" : "can_dupe false\n") + "av_enable 2\ncontent " + C("disc1.iso") + "\nframes 6\n");
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(r.has(dupe ? "run 5 polls 1 video dupe audio 960" : "run 5 polls 1 video 768x280 pitch 3072 audio 960")) << r.text;
		EXPECT_TRUE(r.has("breaches 0"));
	}
}

TEST_F(start_scenarios, FirstRunCallWithoutContentStarts)
{
	auto r = run("frames 3\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	std::size_t const res = r.position("log 1 RES:0");
	ASSERT_NE(res, std::string::npos) << r.text;
	EXPECT_LT(r.position("log 1 MAIN FIRST", res), r.position("run 0 "));
	// that call hands no picture
	EXPECT_TRUE(r.has("run 0 polls 1 audio 0")) << r.text;
	EXPECT_TRUE(r.contains("run 2 polls 1 video")) << r.text;
	EXPECT_TRUE(r.has("breaches 0"));
}

TEST_F(start_scenarios, FirstRunCallWithoutTheBiosLivesOn)
{
	fs::path const rom = root / "S/kiro_cdi/bios/cdimono1/cdi200.rom", aside = root / "cdi200.rom.aside";
	fs::rename(rom, aside);
	auto r = run("frames 3\n");
	fs::rename(aside, rom);
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.has("log 1 RES:2")) << r.text;
	EXPECT_TRUE(r.contains("run 2 polls 1 ")) << r.text;
	EXPECT_TRUE(r.has("breaches 0"));
}

// A swap through the host's disc interface before run call `frame`, and the
// disc interface's state after it.
std::string swap_disc(int frame, int index)
{
	std::string const at = "disk@" + std::to_string(frame);
	return at + " eject\n" + at + " index " + std::to_string(index) + "\n" + at + " insert\n" + at + " state\n";
}

// The little-endian hex of the identity of the disc at a path, as the
// blob's trailer holds it: what the disc holds, or for the last build the
// FNV-1a of its path.
std::string identity_hex(const std::string &path, bool last_build = false)
{
	std::string why;
	const std::uint64_t identity = last_build ? game_identity::path_hash(path) : util::disc_identity_of_image(path, why);
	std::string hex;
	char byte[4];
	for (int i = 0; i < 8; ++i)
	{
		std::snprintf(byte, sizeof(byte), "%02x", unsigned(identity >> (8 * i)) & 0xff);
		hex += byte;
	}
	return hex;
}

const std::string magic_hex = "43444947414d4532";   // "CDIGAME2"

TEST_F(start_scenarios, StatesSaveRestoreAndRefuse)
{
	auto r = run("content " + C("disc1.iso") + "\nframes 12\n"
		"disk@10 save a\ndisk@10 trailer a\ndisk@10 restore a\ndisk@10 save b\n"
		"disk@10 restore b\ndisk@10 save e\ndisk@10 same b e\n"
		"disk@11 save big 100\ndisk@11 restore big\n"
		"disk@11 restore a cut 1\ndisk@11 restore a poke 512 88\ndisk@11 save c\ndisk@11 restore b\ndisk@11 save d\ndisk@11 same b d\n"
		"disk@11 restore a blank 512\n"
		"disk@11 memory\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.has("state trailer a " + magic_hex + identity_hex(C("disc1.iso")) + " game disc1.iso place disc1.iso")) << r.text;
	EXPECT_TRUE(r.has("state restore a -> true"));
	// a save right after a restore gives the restored blob (the first
	// restore differs only where the SLAVE takes the host mouse's position)
	EXPECT_TRUE(r.has("state same b e -> true")) << r.text;
	EXPECT_TRUE(r.has("state restore big -> true"));
	EXPECT_TRUE(r.has("state restore a cut -> false"));
	EXPECT_TRUE(r.has("state restore a poke -> false"));
	EXPECT_TRUE(r.has("state same b d -> true"));
	EXPECT_TRUE(r.has("state restore a blank -> true"));
	EXPECT_FALSE(r.has("memory 2 size 0 data null")) << r.text;
	EXPECT_TRUE(r.has("memory 2 size 1048576 data set")) << r.text;
	for (int id : { 0, 1, 3 })
		EXPECT_TRUE(r.has("memory " + std::to_string(id) + " size 0 data null"));
	EXPECT_TRUE(r.has("breaches 0"));
}

// The identity a slot's disc record holds, as identity_hex gives it.
// What today's record that ends a slot holds of its disc: its identity
// and table of contents, and its place; none when the slot ends in none.
struct slot_disc
{
	bool recorded = false;
	std::uint64_t identity = 0, toc = 0;
	std::string place;
};
slot_disc disc_of_slot(const fs::path &slot)
{
	const slot_record record = slot_record_of(slot);
	return { record.recorded, record.identity, record.toc, record.place };
}

// The little-endian hex of the identity a slot records of its disc.
std::string slot_identity_hex(const fs::path &slot)
{
	const slot_disc disc = disc_of_slot(slot);
	if (!disc.recorded)
		return "no disc record";
	std::string hex;
	char byte[4];
	for (int i = 0; i < 8; ++i)
	{
		std::snprintf(byte, sizeof(byte), "%02x", unsigned(disc.identity >> (8 * i)) & 0xff);
		hex += byte;
	}
	return hex;
}

// Whether a slot records what the disc at `path` holds: its identity, or
// where it could not be read whole its table of contents alone; never
// another disc's.
bool slot_holds(const fs::path &slot, const std::string &path)
{
	const slot_disc disc = disc_of_slot(slot);
	const util::disc_identity_read read = util::read_disc_identity_of_image(path);
	return disc.recorded && disc.toc == read.toc && (disc.identity == read.identity || disc.identity == 0);
}

// Whether a slot's disc record names the disc file `leaf`.
bool slot_names(const fs::path &slot, const std::string &leaf)
{
	const std::string place = disc_of_slot(slot).place;
	return place.size() >= leaf.size() && place.compare(place.size() - leaf.size(), leaf.size(), leaf) == 0;
}

// A disc of 40 frames whose bytes tell where they lie, as a CUE sheet with
// its track file and as a CHD.
void write_known_disc(const fs::path &folder, const std::string &name = "known", int seed = 0)
{
	std::string frames(2352 * 40, '\0');
	for (std::size_t i = 0; i < frames.size(); ++i)
		frames[i] = char(i * 7 + i / 2352 + std::size_t(seed));
	write_file(folder / (name + ".bin"), frames);
	write_file(folder / (name + ".cue"), "FILE \"" + name + ".bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
	chdtest::v5_image chd;
	chd.hunk_bytes = 2448 * 8;
	chd.unit_bytes = 2448;
	chd.data.assign(std::size_t(2448) * 40, 0);
	for (std::size_t f = 0; f < 40; ++f)
		std::copy_n(frames.begin() + std::ptrdiff_t(f * 2352), 2352, chd.data.begin() + std::ptrdiff_t(f * 2448));
	chd.metadata.push_back(chdtest::text_meta(chdtest::tag("CHT2"),
			"TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:40 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0"));
	const chdtest::bytes file = chdtest::write_v5(chd).file;
	write_file(folder / (name + ".chd"), std::string(file.begin(), file.end()));
}

// One read that fails while a start reads what its disc holds gives the
// disc no other identity, for a CUE and a CHD alike. Whichever read of the
// disc fails at a start that resumes the slot, the log names the disc and
// why; the slot is either resumed, and the one that session saves records
// what could be read of the disc, or kept as it is, and a start where
// nothing fails resumes it.
TEST_F(start_scenarios, AFailedReadOfTheDiscAtAStartIsNoOtherDisc)
{
	write_known_disc(root / "c/known");
	for (const char *name : { "known.cue", "known.chd" })
	{
		SCOPED_TRACE(name);
		const std::string disc = C(std::string("known/") + name);
		const fs::path slot = root / "V/kiro_cdi/states/cdimono1/known/auto.sta";
		const std::string session = "var kiro_cdi_auto_save enabled\ncontent " + disc + "\nframes 0\n";
		auto first = run(session);
		ASSERT_EQ(first.exit_code, 0) << first.text;
		ASSERT_EQ(slot_identity_hex(slot), identity_hex(disc)) << first.text;
		const std::string saved = read_text_file(slot);

		// the reads of a resuming start where nothing fails
		auto clean = run("vfs 3\n" + session, "", false);
		ASSERT_FALSE(clean.contains(" refused: ")) << clean.text;
		const std::size_t at = clean.position("\nvfs read ");
		ASSERT_NE(at, std::string::npos) << clean.text;
		const unsigned reads = unsigned(std::atoi(clean.text.c_str() + at + 10));

		// each start from the first session's slot; a failed read of
		// something else than the disc (the slot's own) is not this test's
		int hits = 0;
		for (unsigned n = 1; n <= reads; ++n)
		{
			write_file(slot, saved);
			auto r = run("vfs 3\nvfs_fail read " + std::to_string(n) + "\n" + session, "", false);
			ASSERT_EQ(r.exit_code, 0) << r.text;
			// whatever failed, a slot that names the disc holds what it holds
			if (slot_names(slot, name))
			{
				EXPECT_TRUE(slot_holds(slot, disc)) << "read " << n << "\n" << r.text;
			}
			if (!r.contains("log 2 Disc " + disc + " in the drive cannot be read to know it: "))
			{
				if (hits)
					break;
				continue;
			}
			++hits;
			EXPECT_TRUE(r.contains(" cannot be read: Input/output error (it is read again when a state needs it)\n")) << r.text;
			// the game cannot be told while its disc is unread: the slot is
			// kept as it is for the next start, never taken for another's
			if (r.contains(" refused: "))
			{
				EXPECT_TRUE(r.contains(" refused: its disc " + std::string(name) + " cannot be read now; it stays as it is")) << "read " << n << "\n" << r.text;
				EXPECT_TRUE(read_text_file(slot) == saved) << "read " << n << "\n" << r.text;
			}
			else
			{
				EXPECT_TRUE(slot_names(slot, name)) << "read " << n << "\n" << r.text;
			}
		}
		EXPECT_GT(hits, 0);
		auto after = run(session, "", false);
		EXPECT_FALSE(after.contains(" refused: ")) << after.text;
		EXPECT_FALSE(after.contains("auto.sta is not there")) << after.text;
		EXPECT_EQ(slot_identity_hex(slot), identity_hex(disc)) << after.text;
	}
}

// The same at a disc swap: the disc swapped in is read when the exit saves
// the slot, and whichever of those reads fails, the slot records that
// disc, which the next start brings back.
TEST_F(start_scenarios, AFailedReadOfTheDiscSwappedInIsNoOtherDisc)
{
	write_known_disc(root / "c/pair", "first", 1);
	write_known_disc(root / "c/pair", "second", 2);
	write_file(root / "c/pair/pair.m3u", "first.cue\nsecond.cue\n");
	const std::string second = C("pair/second.cue");
	const fs::path slot = root / "V/kiro_cdi/states/cdimono1/pair/auto.sta";
	const std::string session = "var kiro_cdi_auto_save enabled\ncontent " + C("pair/pair.m3u") + "\nframes 2\n" + swap_disc(1, 1);
	auto clean = run("vfs 3\n" + session);
	ASSERT_EQ(clean.exit_code, 0) << clean.text;
	ASSERT_EQ(slot_identity_hex(slot), identity_hex(second)) << clean.text;
	const std::size_t at = clean.position("\nvfs read ");
	ASSERT_NE(at, std::string::npos) << clean.text;
	const unsigned reads = unsigned(std::atoi(clean.text.c_str() + at + 10));

	// the exit's reads come last; the slot of the last session whose read
	// of the disc failed is the one the next start finds
	int hits = 0;
	std::string saved;
	for (unsigned n = reads; n > 0; --n)
	{
		fs::remove(slot);
		auto r = run("vfs 3\nvfs_fail read " + std::to_string(n) + "\n" + session, "", false);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		// whatever failed, a slot that names the disc holds what it holds
		if (slot_names(slot, "second.cue"))
		{
			EXPECT_TRUE(slot_holds(slot, second)) << "read " << n << "\n" << r.text;
		}
		if (!r.contains("log 2 Disc " + second + " in the drive cannot be read to know it: "))
		{
			if (hits)
				break;
			continue;
		}
		++hits;
		EXPECT_TRUE(slot_names(slot, "second.cue")) << "read " << n << "\n" << r.text;
		saved = read_text_file(slot);
	}
	ASSERT_GT(hits, 0);
	write_file(slot, saved);
	auto after = run("var kiro_cdi_auto_save enabled\ncontent " + C("pair/pair.m3u") + "\nframes 2\ndisk@1 state\n", "", false);
	EXPECT_FALSE(after.contains(" refused: ")) << after.text;
	EXPECT_TRUE(after.contains("Disc 2 of 2 (second.cue) inserted: the state was saved with it")) << after.text;
	EXPECT_TRUE(after.has("disk state index 1 of 2 tray closed label second")) << after.text;
}

// A host state resumes with the disc it was saved with: restored after a
// swap, or after a new load that starts on the other disc, it puts its disc
// back in the drive and the host's disc interface follows, so a state taken
// straight after names that disc too. A state of a disc the content lacks
// is refused, saying so; one without the identity still loads.
TEST_F(start_scenarios, AHostStateBringsBackItsDisc)
{
	auto r = run("content " + C("set.m3u") + "\nframes 8\n"
		"disk@2 save one\ndisk@2 eject\ndisk@2 index 1\ndisk@2 insert\ndisk@2 save two\n"
		"disk@3 restore one\ndisk@3 state\ndisk@3 save next\ndisk@3 trailer next\n"
		"disk@4 unload\ndisk@4 load " + C("set.m3u") + "\n"
		"disk@5 restore two\ndisk@5 state\ndisk@5 save again\ndisk@5 trailer again\n"
		"disk@6 restore two poke 477 7\ndisk@6 state\n"
		"disk@7 restore one blank 512\ndisk@7 state\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.has("state restore one -> true")) << r.text;
	EXPECT_TRUE(r.has("state trailer next " + magic_hex + identity_hex(C("disc1.iso")) + " game set.m3u place disc1.iso")) << r.text;
	EXPECT_TRUE(r.has("state restore two -> true")) << r.text;
	EXPECT_TRUE(r.has("state trailer again " + magic_hex + identity_hex(C("sub/disc2.cue")) + " game set.m3u place sub/disc2.cue")) << r.text;
	EXPECT_TRUE(r.has("state restore two poke -> false")) << r.text;
	// its disc's identity changed, its name not: this game's, its disc nowhere
	std::string const refusal = "Save state refused: it waits for its disc disc2.cue, which this content does not hold";
	EXPECT_TRUE(r.contains("log 3 " + refusal)) << r.text;
	EXPECT_TRUE(r.contains("message 300 " + refusal)) << r.text;
	EXPECT_TRUE(r.has("state restore one blank -> true")) << r.text;
	EXPECT_EQ(r.starting("disk state "), (std::vector<std::string>{
		"disk state index 0 of 2 tray closed label disc1",
		"disk state index 1 of 2 tray closed label disc2",
		"disk state index 1 of 2 tray closed label disc2",
		"disk state index 1 of 2 tray closed label disc2" })) << r.text;
	EXPECT_TRUE(r.has("breaches 0"));
}

// A host state names its disc by what it holds. Kept by the host between
// runs, it loads after its disc's folder moved, through a link and after a
// rename, twice in one run. One of the last build names the disc's path:
// it loads where the list holds that path or the content has one disc, and
// is refused where neither is so.
TEST_F(start_scenarios, AHostStateLoadsWhereverItsDiscLies)
{
	fs::path const kept = root / "kept.state", old = root / "old.state";
	auto first = run("content " + C("disc1.iso") + "\nframes 4\ndisk@2 save a\ndisk@2 write a " + kept.string() + "\n");
	ASSERT_TRUE(first.has("state write a " + kept.string() + " -> true")) << first.text;

	fs::path const moved = root / "moved";
	fs::remove_all(moved);
	fs::create_directories(moved / "deeper");
	fs::copy_file(C("disc1.iso"), moved / "deeper/disc1.iso");
	fs::copy_file(C("disc1.iso"), moved / "renamed.iso");
	fs::create_symlink(C("disc1.iso"), moved / "link.iso");
	write_file(moved / "two.m3u", "renamed.iso\n../c/sub/disc2.cue\n");
	auto r = run("content " + (moved / "deeper/disc1.iso").string() + "\nframes 8\n"
		"disk@1 read a " + kept.string() + "\ndisk@1 restore a\n"
		"disk@2 unload\ndisk@2 load " + (moved / "link.iso").string() + "\ndisk@3 restore a\n"
		"disk@4 unload\ndisk@4 load " + (moved / "renamed.iso").string() + "\ndisk@5 restore a\ndisk@6 restore a\n", "", false);
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_EQ(4, r.count("state restore a -> true")) << r.text;
	EXPECT_FALSE(r.contains("Save state refused")) << r.text;

	// the last build's trailer: its magic and the hash of the disc's path,
	// 16 bytes where today's is 512
	std::string blob = read_text_file(kept);
	ASSERT_GT(blob.size(), 512u);
	blob.resize(blob.size() - 512 + 16);
	const std::uint64_t hash = game_identity::path_hash(C("disc1.iso"));
	std::memcpy(&blob[blob.size() - 16], "CDIMEDIA", 8);
	for (int i = 0; i < 8; ++i)
		blob[blob.size() - 8 + std::size_t(i)] = char(std::uint8_t(hash >> (8 * i)));
	write_file(old, blob);
	auto last = run("content " + C("set.m3u") + "\nframes 8\n"
		"disk@1 read o " + old.string() + "\ndisk@1 restore o\n"
		"disk@2 unload\ndisk@2 load " + (moved / "deeper/disc1.iso").string() + "\ndisk@3 restore o\n"
		"disk@4 unload\ndisk@4 load " + (moved / "two.m3u").string() + "\ndisk@5 restore o\ndisk@5 state\n", "", false);
	ASSERT_EQ(last.exit_code, 0) << last.text;
	EXPECT_EQ(2, last.count("state restore o -> true")) << last.text;
	EXPECT_EQ(1, last.count("state restore o -> false")) << last.text;
	EXPECT_TRUE(last.contains("log 3 Save state refused: it was saved with a disc this content does not hold (identity ")) << last.text;
	EXPECT_TRUE(last.has("disk state index 0 of 2 tray closed label renamed")) << last.text;
	fs::remove_all(moved);
}

// The host's disc index and path are the disc in the drive, however the
// list spells its discs' paths ("../", "./", "//", a link): a swap through
// the host's disc interface never adds a disc, and the disc the host writes
// down at quit is the one in the drive, which the auto slot was saved with.
// The next start plays a real host's: it names that disc before the load
// and checks after it that the plug-in gives back its index and path; a
// host state saved on the second disc loads. A host that remembers the first
// disc while the slot was saved on the second passes its check too, and the
// slot brings its disc back before anything else reaches the machine (the
// first frame, a host state, the quit's auto-save).
TEST_F(start_scenarios, TheHostsDiscIsTheDiscInTheDrive)
{
	fs::path const m = root / "m";
	fs::remove_all(m);
	fs::create_directories(m);
	fs::create_directory_symlink(root / "c/sub", m / "link");
	fs::path const kept = root / "kept_two.state";
	std::string const disc1 = "disk state index 0 of 2 tray closed label disc1", disc2 = "disk state index 1 of 2 tray closed label disc2";
	struct spelling { const char *name, *first, *second; } const lists[] = {
		{ "up", "../c/disc1.iso", "../c/sub/disc2.cue" },
		{ "dots", "./..//c/./disc1.iso", "link//disc2.cue" },
	};
	for (const spelling &l : lists)
	{
		SCOPED_TRACE(l.name);
		std::string const list = (m / (std::string(l.name) + ".m3u")).string();
		write_file(list, std::string(l.first) + "\n" + l.second + "\n");
		// the entries as the list gives them: its folder, then the line
		std::string const one = (m / "").string() + l.first, two = (m / "").string() + l.second;
		std::string const auto_save = "var kiro_cdi_auto_save enabled\n";

		auto first = run(auto_save + "content " + list + "\nframes 10\n" + swap_disc(2, 1) + swap_disc(4, 0) + swap_disc(6, 1) +
			"disk@8 save two\ndisk@8 write two " + kept.string() + "\n");
		ASSERT_EQ(first.exit_code, 0) << first.text;
		EXPECT_EQ(first.starting("disk state "), (std::vector<std::string>{ disc2, disc1, disc2 })) << first.text;
		EXPECT_FALSE(first.contains("joins the disc list")) << first.text;
		EXPECT_TRUE(first.has("disk remembered index 1 path " + two)) << first.text;
		EXPECT_TRUE(first.has("breaches 0")) << first.text;

		auto again = run(auto_save + "disk@load initial 1 " + two + "\ncontent " + list + "\nframes 6\ndisk@1 state\n"
			"disk@2 read two " + kept.string() + "\ndisk@2 restore two\ndisk@3 state\n", "", false);
		ASSERT_EQ(again.exit_code, 0) << again.text;
		EXPECT_TRUE(again.has("disk initial check index 1 " + two + " -> passed")) << again.text;
		EXPECT_TRUE(again.has("state restore two -> true")) << again.text;
		EXPECT_EQ(again.starting("disk state "), (std::vector<std::string>{ disc2, disc2 })) << again.text;
		EXPECT_TRUE(again.has("disk remembered index 1 path " + two)) << again.text;
		EXPECT_TRUE(again.has("breaches 0")) << again.text;

		// a quit before the first frame saves the machine the start resumed
		auto early = run(auto_save + "disk@load initial 0 " + one + "\ncontent " + list + "\nframes 0\n", "", false);
		ASSERT_EQ(early.exit_code, 0) << early.text;
		EXPECT_TRUE(early.has("disk initial check index 0 " + one + " -> passed")) << early.text;
		EXPECT_TRUE(early.contains("log 1 Disc 2 of 2 (disc2.cue) inserted: the state was saved with it")) << early.text;
		EXPECT_TRUE(early.has("breaches 0")) << early.text;

		// a host state saved before the first frame is of the resumed machine
		auto stale = run(auto_save + "disk@load initial 0 " + one + "\ncontent " + list + "\nframes 4\n"
			"disk@0 state\ndisk@0 save early\ndisk@0 trailer early\ndisk@1 state\n", "", false);
		ASSERT_EQ(stale.exit_code, 0) << stale.text;
		EXPECT_TRUE(stale.has("disk initial check index 0 " + one + " -> passed")) << stale.text;
		EXPECT_TRUE(stale.contains("log 1 Disc 2 of 2 (disc2.cue) inserted: the state was saved with it")) << stale.text;
		EXPECT_TRUE(stale.contains("state trailer early " + magic_hex + identity_hex(two) + " game ")) << stale.text;
		EXPECT_EQ(stale.starting("disk state "), (std::vector<std::string>{ disc1, disc2 })) << stale.text;
		EXPECT_TRUE(stale.has("disk remembered index 1 path " + two)) << stale.text;
		EXPECT_TRUE(stale.has("breaches 0")) << stale.text;
	}
	fs::remove_all(m);
	fs::remove(kept);
}

// A host state whose disc's file moved away is refused before the drive is
// touched: the pictures and the sound run on as in the run without the
// load, twice in one run (the disc's identity was read before it went), and
// again after a restart that finds the file gone from the start. The demo
// disc and a second one, copied here: one of them moves.
TEST_F(start_scenarios, AStateWhoseDiscIsGoneChangesNothing)
{
	fs::path const l = root / "gone";
	fs::remove_all(l);
	fs::create_directories(l / "sub");
	for (const char *name : { "demo.cue", "demo.bin" })
		fs::copy_file(fs::path(KIRO_DEMO_CONTENT) / name, l / name);
	for (const char *name : { "disc2.cue", "disc2.bin" })
		fs::copy_file(root / "c/sub" / name, l / "sub" / name);
	write_file(l / "set.m3u", "demo.cue\nsub/disc2.cue\n");
	fs::path const disc = l / "sub/disc2.cue", away = l / "away.cue", kept = l / "two.state";
	std::string const content = "content " + (l / "set.m3u").string() + "\n";
	std::string hashes;
	for (int f = 14; f < 120; ++f)
		hashes += "hash " + std::to_string(f) + "\n";
	// the run calls' pictures and sound from the first refused load on
	auto runs = [] (const scenario_result &r) {
		std::vector<std::string> out;
		for (const std::string &l : r.lines)
			if (l.rfind("run ", 0) == 0 && l.find(" hash ") != std::string::npos)
				out.push_back(l);
		return out;
	};
	std::string const refusal = "log 3 Save state refused: its disc disc2.cue cannot be mounted: ";

	std::string const body = content + "frames 120\n" + hashes + swap_disc(5, 1) + "disk@8 save two\ndisk@8 write two " + kept.string() + "\n" +
		swap_disc(10, 0) + "disk@15 move " + disc.string() + " " + away.string() + "\n";
	auto with = run(body + "disk@15 restore two\ndisk@16 restore two\n");
	fs::rename(away, disc);
	auto without = run(body);
	fs::rename(away, disc);
	ASSERT_EQ(with.exit_code, 0) << with.text;
	EXPECT_EQ(2, with.count("state restore two -> false")) << with.text;
	EXPECT_EQ(2, with.count(refusal)) << with.text;
	// on screen the disc's name, never its folder (strict mode fails one);
	// the second refusal's line is the one still on screen: shown once
	EXPECT_EQ(1, with.count("message 300 Save state refused: its disc disc2.cue cannot be mounted: ")) << with.text;
	ASSERT_EQ(runs(with).size(), 106u) << with.text;
	EXPECT_EQ(runs(with), runs(without));
	EXPECT_TRUE(with.has("disk remembered index 0 path " + (l / "demo.cue").string())) << with.text;
	EXPECT_TRUE(with.has("breaches 0")) << with.text;

	fs::rename(disc, away);
	std::string const later = content + "frames 120\n" + hashes;
	auto later_with = run(later + "disk@14 read two " + kept.string() + "\ndisk@14 restore two\ndisk@15 restore two\n");
	auto later_without = run(later);
	fs::rename(away, disc);
	EXPECT_EQ(2, later_with.count("state restore two -> false")) << later_with.text;
	// this game's: it waits for its disc, which the screen names
	EXPECT_EQ(2, later_with.count("log 3 Save state refused: it waits for its disc disc2.cue, which this content does not hold\n")) << later_with.text;
	EXPECT_EQ(1, later_with.count("message 300 Save state refused: it waits for its disc disc2.cue, which this content does not hold\n"))
			<< later_with.text;
	ASSERT_EQ(runs(later_with).size(), 106u) << later_with.text;
	EXPECT_EQ(runs(later_with), runs(later_without));
	EXPECT_TRUE(later_with.has("breaches 0")) << later_with.text;
	fs::remove_all(l);
}

namespace {

// The auto slot a run left in the save folder V (its name is the BIOS's
// business): the one file named auto*.sta below `folder`.
fs::path auto_slot_in(const fs::path &folder)
{
	fs::path found;
	if (fs::exists(folder))
		for (const auto &e : fs::recursive_directory_iterator(folder))
			if (e.is_regular_file() && e.path().filename().string().rfind("auto", 0) == 0 && e.path().extension() == ".sta")
				found = e.path();
	return found;
}

// A slot's bytes without the record that ends it: today's (its length and
// magic last) or an older one (a magic, an identity, the place's length).
std::string without_record(std::string slot)
{
	auto word = [&slot] (std::size_t at) {
		std::uint32_t length = 0;
		for (int i = 0; i < 4; ++i)
			length |= std::uint32_t(std::uint8_t(slot[at + std::size_t(i)])) << (8 * i);
		return length;
	};
	if (slot.size() >= 12 && (slot.compare(slot.size() - 8, 8, "CDIGAME1") == 0 || slot.compare(slot.size() - 8, 8, "CDIGAME2") == 0))
		slot.resize(slot.size() - 12 - word(slot.size() - 12));
	else if (slot.size() >= 20)
		slot.resize(slot.size() - 20 - word(slot.size() - 4));
	return slot;
}

// A slot's bytes with its disc record replaced by an older one: the place,
// the magic, the identity and the place's length.
std::string with_disc_record(std::string slot, const char *magic, std::uint64_t identity, const std::string &place)
{
	slot = without_record(slot);
	slot += place;
	slot.append(magic, 8);
	for (int i = 0; i < 8; ++i)
		slot += char(std::uint8_t(identity >> (8 * i)));
	for (int i = 0; i < 4; ++i)
		slot += char(std::uint8_t(place.size() >> (8 * i)));
	return slot;
}

// What a game or disc record holds: what the disc at a path holds, whole
// and its table of contents.
struct known_by
{
	std::uint64_t identity = 0, toc = 0;
};
known_by known(const std::string &path)
{
	const util::disc_identity_read read = util::read_disc_identity_of_image(path);
	return { read.identity, read.toc };
}

// A slot's bytes with today's record of what it belongs to in place of its
// own: the game, the disc, the game's name, the disc's place and where it
// lay. `length` stands in for the record's own length in its head when set.
std::string with_game_record(std::string slot, known_by game, known_by disc, const std::string &name, const std::string &place,
		const std::string &lay = "", std::uint32_t length = 0)
{
	slot = without_record(slot);
	std::string record = "CDIGAME1";
	auto put = [&record] (std::uint64_t value, int bytes) {
		for (int i = 0; i < bytes; ++i)
			record += char(std::uint8_t(value >> (8 * i)));
	};
	const std::uint32_t whole = std::uint32_t(50 + name.size() + place.size() + lay.size());
	put(length ? length : whole, 4);
	put(game.identity, 8);
	put(game.toc, 8);
	put(disc.identity, 8);
	put(disc.toc, 8);
	put(name.size(), 2);
	put(place.size(), 2);
	put(lay.size(), 2);
	record += name + place + lay;
	put(record.size(), 4);
	record += "CDIGAME1";
	return slot + record;
}

// What a host's "load new disc" does: a new entry, the disc put in it, that
// entry chosen and the tray closed.
std::string load_new_disc(int frame, const std::string &path, int entry)
{
	std::string const at = "disk@" + std::to_string(frame);
	return at + " eject\n" + at + " add\n" + at + " replace " + std::to_string(entry) + " " + path + "\n" + at + " index " +
		std::to_string(entry) + "\n" + at + " insert\n" + at + " state\n";
}

// The same as a real host does it: on a refusal back to the disc that was
// in (the test host's "append").
std::string append_disc(int frame, const std::string &path)
{
	std::string const at = "disk@" + std::to_string(frame);
	return at + " append " + path + "\n" + at + " state\n";
}

// A start on the disc the host remembered: its check passes, the states are
// these and nothing breached.
void expect_remembered_start(const scenario_result &r, const std::string &disc, const std::vector<std::string> &states)
{
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.has("disk initial check index 0 " + disc + " -> passed")) << r.text;
	EXPECT_EQ(r.starting("disk state "), states) << r.text;
	EXPECT_TRUE(r.has("breaches 0")) << r.text;
}

// A start whose disc the host named cannot be opened: the first disc, which
// can, starts and is remembered, the start says why in the log and on
// screen, once, and only the host's own check fails.
void expect_start_instead(const scenario_result &r, const std::string &logged, const std::string &shown, const std::string &first, const std::string &state)
{
	EXPECT_TRUE(r.has("load true")) << r.text;
	EXPECT_EQ(r.count("\nlog 2 " + logged + "\n"), 1) << r.text;
	EXPECT_EQ(r.count("\nmessage 300 " + shown), 1) << r.text;
	EXPECT_FALSE(r.contains("Fatal error")) << r.text;
	EXPECT_EQ(r.starting("disk state "), std::vector<std::string>{ state }) << r.text;
	EXPECT_EQ(r.starting("breach "), std::vector<std::string>{ "breach the disc the host chose at start is not the plug-in's" }) << r.text;
	EXPECT_TRUE(r.has("disk remembered index 0 path " + first)) << r.text;
}

} // namespace

// A disc the user added through the host's "load new disc" to a content of
// one disc is a disc of the game: the quit's auto-save records where it
// lies, and every later start finds it there, joins it to the list and
// resumes on it (the host's index follows), whether the host names it at
// start or not; a host state saved on it loads, twice in one run. Neither
// start refuses the slot or leaves the auto-save out.
TEST_F(start_scenarios, ADiscTheUserAddedIsADiscOfTheGame)
{
	fs::path const g = root / "added";
	game_and_added_disc(g);
	std::string const a = (g / "a.iso").string(), b = (g / "b.cue").string();
	fs::path const kept = g / "b.state";
	std::string const auto_save = "var kiro_cdi_auto_save enabled\n";
	std::string const on_b = "disk state index 1 of 2 tray closed label b", on_a = "disk state index 0 of 2 tray closed label a";

	auto first = run(auto_save + "content " + a + "\nframes 6\n" + load_new_disc(2, b, 1) + "disk@4 save h\ndisk@4 write h " + kept.string() + "\n");
	ASSERT_EQ(first.exit_code, 0) << first.text;
	EXPECT_EQ(first.starting("disk state "), std::vector<std::string>{ on_b }) << first.text;
	EXPECT_TRUE(first.has("disk remembered index 1 path " + b)) << first.text;
	EXPECT_TRUE(first.has("breaches 0")) << first.text;
	ASSERT_FALSE(auto_slot_in(root / "V").empty()) << first.text;

	// a host that names no disc at start; its host state, twice
	auto again = run(auto_save + "content " + a + "\nframes 8\ndisk@1 state\n" + swap_disc(2, 0) + "disk@3 read h " + kept.string() +
		"\ndisk@3 restore h\ndisk@3 state\n" + swap_disc(4, 0) + "disk@5 restore h\ndisk@5 state\n", "", false);
	ASSERT_EQ(again.exit_code, 0) << again.text;
	EXPECT_TRUE(again.contains("Disc b.cue joins the disc list as disc 2: the state was saved with it")) << again.text;
	EXPECT_FALSE(again.contains(" refused: ")) << again.text;
	EXPECT_FALSE(again.contains("Auto-save left out")) << again.text;
	EXPECT_EQ(again.count("state restore h -> true"), 2) << again.text;
	EXPECT_EQ(again.starting("disk state "), (std::vector<std::string>{ on_b, on_a, on_b, on_a, on_b })) << again.text;
	EXPECT_TRUE(again.has("disk remembered index 1 path " + b)) << again.text;
	EXPECT_TRUE(again.has("breaches 0")) << again.text;

	// a host that names the disc it remembers at start, twice
	for (int start = 0; start < 2; ++start)
	{
		auto named = run(auto_save + "disk@load initial 1 " + b + "\ncontent " + a + "\nframes 4\ndisk@1 state\n", "", false);
		ASSERT_EQ(named.exit_code, 0) << named.text;
		EXPECT_TRUE(named.has("disk initial check index 1 " + b + " -> passed")) << named.text;
		EXPECT_FALSE(named.contains(" refused: ")) << named.text;
		EXPECT_FALSE(named.contains("Auto-save left out")) << named.text;
		EXPECT_EQ(named.starting("disk state "), std::vector<std::string>{ on_b }) << named.text;
		EXPECT_TRUE(named.has("breaches 0")) << named.text;
	}
	fs::remove_all(g);
}

// The same for a disc the user added from a folder below the content's or
// beside it: the quit's auto-save records the way there from the content's
// folder, and the next starts find it there and resume on it.
TEST_F(start_scenarios, ADiscTheUserAddedFromAnotherFolderIsFoundThere)
{
	fs::path const g = root / "added_elsewhere";
	struct folder_case { const char *what; fs::path folder; };
	folder_case const cases[] = {
		{ "a folder below", g / "game/extra" },
		{ "a folder beside", g / "other" },
	};
	for (const folder_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		fs::remove_all(g);
		fs::create_directories(g / "game");
		fs::create_directories(c.folder);
		fs::copy_file(C("disc1.iso"), g / "game/a.iso");
		fs::copy_file(C("sub/disc2.bin"), c.folder / "disc2.bin");
		fs::copy_file(C("sub/disc2.cue"), c.folder / "b.cue");
		std::string const a = (g / "game/a.iso").string(), b = (c.folder / "b.cue").string();
		std::string const auto_save = "var kiro_cdi_auto_save enabled\n";
		auto first = run(auto_save + "content " + a + "\nframes 4\n" + load_new_disc(2, b, 1));
		ASSERT_EQ(first.exit_code, 0) << first.text;
		EXPECT_TRUE(first.has("disk remembered index 1 path " + b)) << first.text;
		for (int start = 0; start < 2; ++start)
		{
			auto again = run(auto_save + "content " + a + "\nframes 3\ndisk@1 state\n", "", false);
			ASSERT_EQ(again.exit_code, 0) << again.text;
			EXPECT_TRUE(again.contains("Disc b.cue joins the disc list as disc 2: the state was saved with it")) << again.text;
			EXPECT_FALSE(again.contains(" refused: ")) << again.text;
			EXPECT_FALSE(again.contains("Auto-save left out")) << again.text;
			EXPECT_EQ(again.starting("disk state "), std::vector<std::string>{ "disk state index 1 of 2 tray closed label b" }) << again.text;
			EXPECT_TRUE(again.has("breaches 0")) << again.text;
		}
	}
	fs::remove_all(g);
}

// A real host's "load new disc" of a disc the list holds adds another entry
// for it, and of a list file (which the plug-in refuses) leaves an empty
// one: either way the disc list stays as it was, the listed disc chosen.
TEST_F(start_scenarios, LoadingANewDiscTheListHoldsLeavesTheListAsItWas)
{
	auto r = run("content " + C("set.m3u") + "\nframes 6\n" + swap_disc(1, 1) + load_new_disc(2, C("set.m3u"), 2) +
		load_new_disc(3, C("disc1.iso"), 2) + load_new_disc(4, C("set.m3u"), 2) + load_new_disc(4, C("sub/disc2.cue"), 2));
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_EQ(r.starting("disk state "), (std::vector<std::string>{
		"disk state index 1 of 2 tray closed label disc2",
		"disk state index 1 of 2 tray closed label disc2",
		"disk state index 0 of 2 tray closed label disc1",
		"disk state index 0 of 2 tray closed label disc1",
		"disk state index 1 of 2 tray closed label disc2" })) << r.text;
	EXPECT_FALSE(r.contains("Unable to insert disc")) << r.text;
	EXPECT_TRUE(r.has("breaches 0")) << r.text;
}

// The same for a listed disc the host's file browser reaches by another
// path: through a link to its folder, or spelled with a "../" step or a
// doubled separator. It is the listed disc, and the list stays as it was.
TEST_F(start_scenarios, LoadingANewDiscTheListHoldsByAnotherPathLeavesTheListAsItWas)
{
	fs::path const link = root / "c-link";
	fs::remove(link);
	fs::create_directory_symlink(root / "c", link);
	struct spelling { const char *what; std::string path; };
	spelling const cases[] = {
		{ "a link to its folder", (link / "sub/disc2.cue").string() },
		{ "a step up", C("sub/../sub/disc2.cue") },
		{ "a doubled separator", (root / "c/sub").string() + "//disc2.cue" },
	};
	for (const spelling &c : cases)
	{
		SCOPED_TRACE(c.what);
		auto r = run("content " + C("set.m3u") + "\nframes 4\n" + load_new_disc(1, c.path, 2) + swap_disc(2, 0) + swap_disc(3, 1));
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_EQ(r.starting("disk state "), (std::vector<std::string>{
			"disk state index 1 of 2 tray closed label disc2",
			"disk state index 0 of 2 tray closed label disc1",
			"disk state index 1 of 2 tray closed label disc2" })) << r.text;
		EXPECT_TRUE(r.has("disk remembered index 1 path " + C("sub/disc2.cue"))) << r.text;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
	fs::remove(link);
}

// A list whose second disc cannot be opened (it is not there, it is a FIFO,
// its track file is gone): each start says so once, by its file name; a
// swap to it fails and says why, the disc that was in back in, so that
// the quit remembers a disc a start can open, twice in one run and after a
// restart. A host that names that disc at start (remembered by an earlier
// build) gets the first disc that opens, told which could not, and the
// next start is on that one again.
TEST_F(start_scenarios, AListedDiscThatCannotBeOpenedIsSaidAndNeverRemembered)
{
	fs::path const g = root / "unopened";
	struct disc_case { const char *what; std::string logged, shown; };
	disc_case const cases[] = {
		{ "not there", "No such file or directory", "No such file or directory" },
		{ "a FIFO", "it is a FIFO", "it is a FIFO" },
		{ "its track file gone", "Unable to open file " + (g / "sub/gone.bin").string() + ": No such file or directory",
			"Not found: gone.bin" },
	};
	for (const disc_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		fs::remove_all(g);
		fs::create_directories(g / "sub");
		fs::copy_file(C("disc1.iso"), g / "disc1.iso");
		std::string const one = (g / "disc1.iso").string(), two = (g / "sub/two.cue").string(), list = (g / "set.m3u").string();
		std::string const memory = "disk_memory " + (g / "remembered").string() + "\n";
		if (c.what == std::string("a FIFO"))
			ASSERT_EQ(::mkfifo(two.c_str(), 0600), 0);
		else if (c.what == std::string("its track file gone"))
			write_file(two, "FILE \"gone.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
		write_file(list, "disc1.iso\nsub/two.cue\n");
		std::string const logged = "log 2 Disc 2 of 2 cannot be opened: " + two + ": " + c.logged;
		std::string const shown = "message 300 Disc 2 of 2 cannot be opened: two.cue: " + c.shown;
		std::string const on_one = "disk state index 0 of 2 tray closed label disc1";

		// two swaps to it, a quit and a load again in one run
		auto first = run(memory + "content " + list + "\nframes 320\n" + swap_disc(2, 1) + swap_disc(4, 1) + "disk@6 unload\ndisk@6 load " + list +
			"\ndisk@8 state\n");
		ASSERT_EQ(first.exit_code, 0) << first.text;
		EXPECT_EQ(first.count("\nload true\n"), 2) << first.text;
		EXPECT_EQ(first.count(logged + "\n"), 2) << first.text;
		EXPECT_EQ(first.count(shown + "\n"), 2) << first.text;
		EXPECT_EQ(first.count("disk insert -> false"), 2) << first.text;
		EXPECT_EQ(first.count("log 3 Unable to insert disc: " + two + ": " + c.logged + "\n"), 2) << first.text;
		EXPECT_EQ(first.count("message 300 Unable to insert disc: two.cue: " + c.shown), 1) << first.text;
		// the disc that was in goes back in
		EXPECT_EQ(first.starting("disk state "), (std::vector<std::string>{ on_one, on_one, on_one })) << first.text;
		EXPECT_EQ(first.count("disk remembered index 0 path " + one + "\n"), 2) << first.text;
		EXPECT_TRUE(first.has("disk initial check index 0 " + one + " -> passed")) << first.text;
		EXPECT_FALSE(first.contains("message 300 ERROR")) << first.text;
		EXPECT_FALSE(first.contains("Fatal error")) << first.text;
		EXPECT_TRUE(first.has("breaches 0")) << first.text;

		std::string const restart = memory + "content " + list + "\nframes 2\ndisk@1 state\n";
		auto again = run(restart, "", false);
		expect_remembered_start(again, one, { on_one });
		EXPECT_EQ(again.count(logged + "\n"), 1) << again.text;

		// a host that remembers the disc that cannot be opened: the start
		// goes on with disc 1, and only the host's own check fails
		write_file(g / "remembered", "1\n" + two + "\n");
		auto named = run(restart, "", false);
		expect_start_instead(named, "Disc 2 of 2 cannot be opened, disc 1 starts: " + two + ": " + c.logged,
			"Disc 2 of 2 cannot be opened, disc 1 starts: two.cue: ", one, on_one);
		EXPECT_EQ(named.count("Disc 2 of 2 cannot be opened: "), 0) << named.text;
		EXPECT_TRUE(named.has("disk initial check expected 1 " + two + " detected 0 " + one + " -> failed")) << named.text;

		expect_remembered_start(run(restart, "", false), one, { on_one });
	}
	fs::remove_all(g);
}

// A swap to a listed disc that is not there is refused at once, on the
// host's screen at that call (or, while a start's note has been up too
// short a time to be read, as soon as it has, ahead of what waits), and
// the disc that was in is back in the drive with the tray closed: twice in
// one run. The auto-save at the quit holds that disc, and the next start
// resumes with it in.
TEST_F(start_scenarios, ARefusedSwapPutsTheDiscThatWasInBack)
{
	fs::path const g = root / "swap_back";
	fs::remove_all(g);
	fs::create_directories(g);
	fs::copy_file(C("disc1.iso"), g / "disc1.iso");
	std::string const one = (g / "disc1.iso").string(), two = (g / "sub/two.cue").string(), list = (g / "set.m3u").string();
	write_file(list, "disc1.iso\nsub/two.cue\n");
	std::string const session = "var kiro_cdi_auto_save enabled\ndisk_memory " + (g / "remembered").string() + "\ncontent " + list + "\n";
	std::string const on_one = "disk state index 0 of 2 tray closed label disc1";
	std::string const refused = "log 3 Unable to insert disc: " + two + ": No such file or directory\n";
	std::string const shown = "message 300 Unable to insert disc: two.cue: No such file or directory\n";

	auto first = run(session + "frames 80\n" + swap_disc(2, 1) + swap_disc(60, 1));
	ASSERT_EQ(first.exit_code, 0) << first.text;
	EXPECT_EQ(first.count("disk insert -> false"), 2) << first.text;
	EXPECT_EQ(first.starting("disk state "), (std::vector<std::string>{ on_one, on_one })) << first.text;
	// the first while the start's note had been up two frames: once it was read
	const std::size_t answered = first.position(shown);
	ASSERT_NE(answered, std::string::npos) << first.text;
	EXPECT_LT(answered, first.position("\nrun 25 ")) << first.text;
	EXPECT_GT(answered, first.position("\nrun 2 ")) << first.text;
	// the second at the call
	EXPECT_EQ(first.count(refused + shown), 1) << first.text;
	EXPECT_GT(first.position(refused + shown), first.position("\nrun 59 ")) << first.text;
	EXPECT_LT(first.position(refused + shown), first.position("\nrun 60 ")) << first.text;
	EXPECT_EQ(first.count(shown), 2) << first.text;
	EXPECT_EQ(first.count("log 1 Disc 1 of 2 (disc1.iso) is back in the drive, the tray closed\n"), 2) << first.text;
	EXPECT_TRUE(first.has("disk remembered index 0 path " + one)) << first.text;
	EXPECT_FALSE(first.contains("Disc taken out")) << first.text;
	EXPECT_TRUE(first.has("breaches 0")) << first.text;

	for (int start = 0; start < 2; start++)
	{
		SCOPED_TRACE(start ? "after a second restart" : "after a restart");
		auto again = run(session + "frames 3\ndisk@1 state\n", "", false);
		expect_remembered_start(again, one, { on_one });
		EXPECT_FALSE(again.contains("Disc taken out")) << again.text;
		EXPECT_FALSE(again.contains(" is not there: the machine starts from power-on")) << again.text;
	}
	fs::remove_all(g);
}

// A host's "load new disc" of a file the plug-in refuses (a list, a file
// not there, a FIFO, a folder, a link that loops, a description whose track
// file is gone) says why and leaves no entry behind, in a real host's order
// of calls (the entry added, its disc refused, back to the disc that was
// in), with the tray closed or open, and in the order of a host that goes
// on to choose the entry; through the host's file interface as well. The
// host's line keeps the reason whatever the name: a long one (with blanks,
// of 255 bytes) loses its middle, control bytes show as "?". The quit
// remembers the disc that is in and the auto-save records it: the next
// start resumes with it in.
TEST_F(start_scenarios, ALoadNewDiscThePlugInRefusesLeavesNoEntry)
{
	fs::path const g = root / "refused";
	fs::remove_all(g);
	fs::create_directories(g);
	std::string const apprentice = "The Apprentice - Marvin's Magical Adventure - Special Collector's Edition (Europe) (Disc 3).cue";
	ASSERT_EQ(::mkfifo((g / "fifo.iso").c_str(), 0600), 0);
	ASSERT_EQ(::mkfifo((g / ("fifo " + apprentice)).c_str(), 0600), 0);
	fs::create_directories(g / "shelf.iso");
	fs::create_directories(g / ("dir " + apprentice));
	fs::create_symlink("loop.iso", g / "loop.iso");
	struct refusal { std::string path, reason, shown; };
	std::string const absent = "No such file or directory";
	refusal const cases[] = {
		{ C("set.m3u"), "not a disc image (.chd, .cue, .toc, .nrg, .gdi, .iso, .cdr)", "not a disc image (.chd, .cue, .toc, .nrg, .gdi, .iso, .cdr)" },
		{ (g / "nothere.iso").string(), absent, absent },
		{ (g / "fifo.iso").string(), "it is a FIFO", "it is a FIFO" },
		{ (g / "shelf.iso").string(), "it is a folder", "it is a folder" },
		{ (g / "loop.iso").string(), "Too many levels of symbolic links", "Too many levels of symbolic links" },
		{ C("missing.cue"), "Unable to open file " + C("gone.bin") + ": " + absent, "Not found: gone.bin" },
		{ (g / apprentice).string(), absent, absent },
		{ (g / ("fifo " + apprentice)).string(), "it is a FIFO", "it is a FIFO" },
		{ (g / ("dir " + apprentice)).string(), "it is a folder", "it is a folder" },
		{ (g / (std::string(251, 'n') + ".iso")).string(), absent, absent },
		{ (g / "ctl\x01\x1b.iso").string(), absent, absent },
	};
	std::string const in = "disk state index 0 of 1 tray closed label disc1";
	for (const char *const files : { "", "vfs 3\n" })
	{
		SCOPED_TRACE(*files ? "through the host's file interface" : "without it");
		std::string const session = std::string(files) + "var kiro_cdi_auto_save enabled\ndisk_memory " + (g / "remembered").string() + "\ncontent " +
			C("disc1.iso") + "\n";
		for (const refusal &c : cases)
		{
			SCOPED_TRACE(util::control_escaped(c.path));
			fs::remove(g / "remembered");
			std::string leaf = fs::path(c.path).filename().string();
			std::replace_if(leaf.begin(), leaf.end(), [] (char b) { return std::uint8_t(b) < 0x20; }, '?');
			auto first = run(session + "frames 8\n" + append_disc(2, c.path) + "disk@3 eject\n" + append_disc(3, c.path) + "disk@4 insert\ndisk@4 state\n" +
				load_new_disc(5, c.path, 1));
			ASSERT_EQ(first.exit_code, 0) << first.text;
			EXPECT_EQ(first.count("disk append " + c.path + " -> false"), 2) << first.text;
			EXPECT_TRUE(first.has("disk replace 1 " + c.path + " -> false")) << first.text;
			EXPECT_EQ(first.count("log 3 Unable to load disc: " + util::control_escaped(c.path) + ": " + c.reason + "\n"), 3) << first.text;
			// each refusal answers its call on the host's screen, the name
			// whole or its start and end, and why
			std::vector<std::string> said;
			for (const std::string &line : first.starting("message 300 Unable to load disc: "))
				if (line.size() >= c.shown.size() + 2 && line.compare(line.size() - c.shown.size() - 2, std::string::npos, ": " + c.shown) == 0)
					said.push_back(line);
			EXPECT_EQ(said.size(), 3u) << first.text;
			for (const std::string &line : said)
			{
				EXPECT_EQ(line.rfind("message 300 Unable to load disc: " + leaf.substr(0, 12), 0), 0u) << line;
				EXPECT_NE(line.find(leaf.substr(leaf.size() - std::min<std::size_t>(leaf.size(), 8)) + ": "), std::string::npos) << line;
			}
			EXPECT_FALSE(first.contains("Unable to insert disc")) << first.text;
			EXPECT_EQ(first.starting("disk state "), (std::vector<std::string>{ in, "disk state index 0 of 1 tray open label disc1", in, in })) << first.text;
			EXPECT_TRUE(first.has("disk remembered index 0 path " + C("disc1.iso"))) << first.text;
			EXPECT_TRUE(first.has("breaches 0")) << first.text;

			auto again = run(session + "frames 3\ndisk@1 state\n", "", false);
			expect_remembered_start(again, C("disc1.iso"), { in });
			EXPECT_FALSE(again.contains("Disc taken out")) << again.text;
		}
	}
	fs::remove_all(g);
}

// The calls of the host's file interface, of one kind ("open", "read"),
// that a run made for a file, by their number among all of that kind.
std::vector<unsigned> calls_for(const scenario_result &r, const std::string &kind, const std::string &path)
{
	std::vector<unsigned> calls;
	if (kind == "read")
	{
		// "vfs_reads PATH 5-12,20"
		for (const std::string &line : r.starting("vfs_reads " + path + " "))
		{
			std::istringstream ranges(line.substr(std::string("vfs_reads " + path + " ").size()));
			for (std::string range; std::getline(ranges, range, ',');)
			{
				const std::size_t dash = range.find('-');
				const unsigned from = unsigned(std::stoul(range)), to = dash == std::string::npos ? from : unsigned(std::stoul(range.substr(dash + 1)));
				for (unsigned n = from; n <= to; n++)
					calls.push_back(n);
			}
		}
		return calls;
	}
	unsigned n = 0;
	for (const std::string &line : r.starting("vfs_path " + kind + " "))
	{
		n++;
		if (line == "vfs_path " + kind + " " + path)
			calls.push_back(n);
	}
	return calls;
}

// A host's "load new disc" of a disc whose file passes the first looks and
// then fails, at whichever of its reads or opens (the look at it when it is
// added, the insert's, the drive's load): the disc that was in goes back,
// the entry goes as for any refusal, and the host's screen says why, naming
// the file once. The same disc loaded again later in the run goes in, and
// the next start has it in.
TEST_F(start_scenarios, ALoadNewDiscWhoseFileFailsLeavesNoEntryAndSaysWhy)
{
	fs::path const g = root / "unread";
	fs::remove_all(g);
	fs::create_directories(g);
	fs::copy_file(C("sub/disc2.bin"), g / "good.bin");
	write_file(g / "good.cue", "FILE \"good.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
	std::string const good = (g / "good.cue").string(), memory = "disk_memory " + (g / "remembered").string() + "\n";
	std::string const session = "vfs 3\nvar kiro_cdi_auto_save enabled\n" + memory + "content " + C("disc1.iso") + "\nframes 50\n" + append_disc(2, good);
	std::string const in = "disk state index 0 of 1 tray closed label disc1", good_in = "disk state index 1 of 2 tray closed label good";
	fs::remove(g / "remembered");
	auto const whole = run(session);
	ASSERT_EQ(whole.starting("disk state "), std::vector<std::string>{ good_in }) << whole.text;
	struct failure { std::string kind, reason; };
	for (const failure &f : { failure{ "read", "" }, failure{ "open", "EACCES" } })
	{
		const std::vector<unsigned> calls = calls_for(whole, f.kind, good);
		ASSERT_FALSE(calls.empty()) << whole.text;
		const std::string why = f.reason.empty() ? "Input/output error" : "Permission denied";
		for (const unsigned n : calls)
		{
			SCOPED_TRACE(f.kind + " " + std::to_string(n));
			fs::remove(g / "remembered");
			auto r = run("vfs_fail " + f.kind + " " + std::to_string(n) + " " + f.reason + "\n" + session + append_disc(30, good));
			ASSERT_EQ(r.exit_code, 0) << r.text;
			EXPECT_EQ(r.count("disk append " + good + " -> false"), 1) << r.text;
			EXPECT_EQ(r.count("disk append " + good + " -> true"), 1) << r.text;
			EXPECT_EQ(r.starting("disk state "), (std::vector<std::string>{ in, good_in })) << r.text;
			const std::vector<std::string> said = r.starting("message 300 Unable to ");
			ASSERT_EQ(said.size(), 1u) << r.text;
			const std::string &line = said[0];
			EXPECT_TRUE(line.rfind("message 300 Unable to load disc: good.cue: ", 0) == 0 || line.rfind("message 300 Unable to insert disc: good.cue: ", 0) == 0)
					<< line;
			EXPECT_EQ(line.compare(line.size() - why.size(), why.size(), why), 0) << line;
			EXPECT_EQ(line.find("good.cue"), line.rfind("good.cue")) << line;
			EXPECT_EQ(r.starting("log 3 Unable to ").size(), 1u) << r.text;
			EXPECT_TRUE(r.has("disk remembered index 1 path " + good)) << r.text;
			EXPECT_TRUE(r.has("breaches 0")) << r.text;
		}
	}
	auto again = run(memory + "content " + C("disc1.iso") + "\nframes 3\ndisk@1 state\n", "", false);
	ASSERT_EQ(again.exit_code, 0) << again.text;
	EXPECT_TRUE(again.has("disk initial check index 1 " + good + " -> passed")) << again.text;
	EXPECT_EQ(again.starting("disk state "), std::vector<std::string>{ good_in }) << again.text;
	fs::remove_all(g);
}

// A disc the user added in an earlier session that is gone when the host
// names it at start: the content's disc starts, and the start says which
// could not; the quit remembers the disc that is in.
TEST_F(start_scenarios, AnAddedDiscGoneWhenTheHostNamesItIsSaidAndTheContentStarts)
{
	fs::path const g = root / "added_gone";
	game_and_added_disc(g);
	std::string const a = (g / "a.iso").string(), b = (g / "b.cue").string();
	std::string const session = "disk_memory " + (g / "remembered").string() + "\ncontent " + a + "\n";
	auto first = run(session + "frames 4\n" + append_disc(2, b));
	ASSERT_EQ(first.exit_code, 0) << first.text;
	EXPECT_TRUE(first.has("disk append " + b + " -> true")) << first.text;
	EXPECT_TRUE(first.has("disk remembered index 1 path " + b)) << first.text;

	fs::remove(g / "b.cue");
	std::string const on_a = "disk state index 0 of 1 tray closed label a";
	auto gone = run(session + "frames 2\ndisk@1 state\n", "", false);
	expect_start_instead(gone, "The disc the host names cannot be opened, disc 1 starts: " + b + ": No such file or directory",
		"The disc the host names cannot be opened, disc 1 starts: b.cue: No such file or directory\n", a, on_a);

	auto after = run(session + "frames 2\ndisk@1 state\n", "", false);
	expect_remembered_start(after, a, { on_a });
	EXPECT_FALSE(after.contains("cannot be opened")) << after.text;
	fs::remove_all(g);
}

// The last build's slots load only into their own game. With every game in
// one folder of slots ("Save state naming" "system"), Mr. Sketch's start
// finds Mr. Bean's last-build auto slot: refused and named; its quit keeps
// it beside, whole, and saves its own, which its next start resumes. Mr.
// Bean's own start takes its slot back and resumes it. Moved into a list
// (the recorded file gone), it is told by nothing: kept aside whole.
TEST_F(start_scenarios, TheLastBuildsSlotsLoadOnlyIntoTheirOwnGame)
{
	fs::path const g = root / "mr";
	fs::remove_all(g);
	fs::create_directories(g);
	write_file(g / "Mr. Bean.iso", std::string(2048 * 32, '\0'));
	write_file(g / "Mr. Sketch.iso", std::string(2048 * 40, '\x01'));
	std::string const bean = (g / "Mr. Bean.iso").string(), sketch = (g / "Mr. Sketch.iso").string();
	std::string const system = "var kiro_cdi_saves system\nvar kiro_cdi_auto_save enabled\n";

	auto made = run(system + "content " + bean + "\nframes 3\n");
	ASSERT_EQ(made.exit_code, 0) << made.text;
	fs::path const slot = auto_slot_in(root / "V");
	ASSERT_FALSE(slot.empty()) << made.text;
	// as the last build wrote it: the hash of the disc's path, the path whole
	std::string const last_build = with_disc_record(read_text_file(slot), "CDIMEDIA", game_identity::path_hash(bean), bean);
	write_file(slot, last_build);

	// the last build's record tells no game: the state waits for its disc,
	// kept under a name that says so
	fs::path const kept = slot.parent_path() / "auto.waits-for-Mr._Bean.iso.sta";
	for (int start = 0; start < 2; ++start)
	{
		SCOPED_TRACE(start ? "again" : "first");
		auto other = run(system + "content " + sketch + "\nframes 3\n", "", false);
		ASSERT_EQ(other.exit_code, 0) << other.text;
		EXPECT_EQ(other.contains("refused: it waits for its disc Mr. Bean.iso, which this content does not hold"), start == 0) << other.text;
		EXPECT_FALSE(other.contains("Auto-save left out")) << other.text;
		EXPECT_EQ(read_text_file(kept), last_build) << "Mr. Bean's slot was not kept whole";
		EXPECT_FALSE(read_text_file(slot) == last_build) << "Mr. Sketch's quit did not save";
		EXPECT_TRUE(other.has("breaches 0")) << other.text;
	}

	auto own = run(system + "content " + bean + "\nframes 3\n", "", false);
	ASSERT_EQ(own.exit_code, 0) << own.text;
	EXPECT_FALSE(own.contains(" refused: ")) << own.text;
	EXPECT_FALSE(own.contains("Auto-save left out")) << own.text;
	EXPECT_TRUE(own.contains("State file " + kept.string() + " resumes as " + slot.string() + ": its disc Mr. Bean.iso is back")) << own.text;

	// moved into a list of two: the file at the recorded path gone, the
	// disc is told by nothing but its file's name, which tells no game; the
	// slot is kept aside whole and the session saves
	write_file(slot, last_build);
	fs::create_directories(g / "set");
	fs::rename(bean, g / "set/Mr. Bean.iso");
	fs::copy_file(C("disc1.iso"), g / "set/other.iso");
	write_file(g / "set/set.m3u", "other.iso\nMr. Bean.iso\n");
	auto moved = run(system + "content " + (g / "set/set.m3u").string() + "\nframes 3\ndisk@1 state\n", "", false);
	ASSERT_EQ(moved.exit_code, 0) << moved.text;
	EXPECT_TRUE(moved.contains(" refused: the disc it was saved with cannot be told: its file is gone; it is kept as ")) << moved.text;
	EXPECT_TRUE(moved.has("disk state index 0 of 2 tray closed label other")) << moved.text;
	EXPECT_FALSE(moved.contains("Auto-save left out")) << moved.text;
	EXPECT_EQ(read_text_file(slot.parent_path() / "auto.refused.sta"), last_build);
	fs::remove_all(g);
}

// Two games whose files share a name ("game.iso" in two folders) share one
// folder of slots: the second's start is told that another disc of that
// name made the slot, and what gives each game its own saves.
TEST_F(start_scenarios, TwoGamesOfOneNameAreToldTheTruth)
{
	fs::path const g = root / "namesakes";
	fs::remove_all(g);
	write_file(g / "x/game.iso", std::string(2048 * 32, '\0'));
	write_file(g / "y/game.iso", std::string(2048 * 40, '\x01'));
	std::string const auto_save = "var kiro_cdi_auto_save enabled\n";
	auto start = [&] (const char *game, bool fresh) {
		auto r = run(auto_save + "content " + (g / game / "game.iso").string() + "\nframes 3\n", "", fresh);
		EXPECT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
		return r;
	};
	start("x", true);
	// the other game of that name is told it is another's, and where that
	// one's disc lay; its quit keeps that state beside and saves its own
	auto second = start("y", false);
	EXPECT_TRUE(second.contains("refused: it is the state of another game of the name game.iso (in x); it stays as it is")) << second.text;
	EXPECT_FALSE(second.contains("Auto-save left out")) << second.text;
	EXPECT_TRUE(second.contains("message 300 auto.sta is kept as auto.of-game.iso-")) << second.text;
	EXPECT_TRUE(second.contains("it held another game's state, game.iso (in x)")) << second.text;
	// then each resumes its own, in turn, twice, and the states stay two
	for (int round = 0; round < 2; ++round)
		for (const char *game : { "x", "y" })
		{
			SCOPED_TRACE(std::string(game) + (round ? ", again" : ""));
			auto r = start(game, false);
			EXPECT_FALSE(r.contains(" refused: ")) << r.text;
			EXPECT_FALSE(r.contains("Auto-save left out")) << r.text;
			EXPECT_FALSE(r.contains("is not there")) << r.text;
			// its own, kept beside while the other played, takes the slot back
			EXPECT_TRUE(r.contains("is this game's newest and takes the place of ")) << r.text;
			std::size_t states = 0;
			for (const auto &e : fs::recursive_directory_iterator(root / "V/kiro_cdi/states"))
				states += e.is_regular_file();
			EXPECT_EQ(states, 2u) << r.text;
		}
	fs::remove_all(g);
}

// Games that share one folder of slots never take each other's states, and
// each resumes its own: two lists of one name whose discs lie in one folder,
// two games whose discs share a name's stem in one folder, two games under
// per-system naming, and two games of the last build's folder that is a
// link (which is not followed, so both keep their slots there). The second
// game's first start refuses the first's slot saying whose it is, mounts
// nothing of it, and its quit keeps it beside, whole, and saves its own.
// Then sessions alternate, A, B, A, B, A: each start takes back the state
// its game's last quit saved, byte for byte, and the folder holds two.
TEST_F(start_scenarios, GamesThatShareAFolderOfSlotsNeverTakeEachOthersStates)
{
	fs::path const g = root / "shared";
	struct share_case
	{
		const char *what;
		std::string first, second;
		const char *whose;
		bool link;
		const char *naming;
	};
	share_case const cases[] = {
		{ "two lists of one name", "A/Two.m3u", "B/Two.m3u", "it is the state of another game of the name Two.m3u (its disc g1.iso)", false, "game" },
		{ "two discs of one stem", "Game.cue", "Game.iso", "it is the state of another game, Game.cue", false, "game" },
		{ "per-system naming", "Mr. Bean.iso", "Mr. Sketch.iso", "it is the state of another game, Mr. Bean.iso", false, "system" },
		{ "the last build's folder a link", "Mr. Bean.iso", "Mr. Sketch.iso", "it is the state of another game, Mr. Bean.iso", true, "game" },
	};
	for (const share_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		std::string const options = std::string("var kiro_cdi_auto_save enabled\nvar kiro_cdi_saves ") + c.naming + "\n";
		fs::remove_all(g);
		fs::remove_all(root / "V");
		write_file(g / "discs/g1.iso", std::string(2048 * 32, '\0'));
		write_file(g / "discs/g2.iso", std::string(2048 * 40, '\x01'));
		write_file(g / "A/Two.m3u", "../discs/g1.iso\n");
		write_file(g / "B/Two.m3u", "../discs/g2.iso\n");
		fs::copy_file(C("sub/disc2.bin"), g / "disc2.bin");
		fs::copy_file(C("sub/disc2.cue"), g / "Game.cue");
		write_file(g / "Game.iso", std::string(2048 * 40, '\x02'));
		write_file(g / "Mr. Bean.iso", std::string(2048 * 32, 'b'));
		write_file(g / "Mr. Sketch.iso", std::string(2048 * 40, 's'));
		if (c.link)
		{
			// a synced folder: the last build's, a link
			fs::create_directories(g / "synced");
			fs::create_directories(root / "V/kiro_cdi/states/cdimono1");
			fs::create_directory_symlink(g / "synced", root / "V/kiro_cdi/states/cdimono1/Mr");
		}
		fs::path const states = c.link ? g / "synced" : root / "V/kiro_cdi/states";
		std::string const first = (g / c.first).string(), second = (g / c.second).string();
		auto made = run(options + "content " + first + "\nframes 3\n", "", false);
		ASSERT_EQ(made.exit_code, 0) << made.text;
		fs::path const slot = auto_slot_in(states);
		ASSERT_FALSE(slot.empty()) << made.text;
		// what each game's last quit saved
		std::map<std::string, std::string> last = { { first, read_text_file(slot) } };

		auto other = run(options + "content " + second + "\nframes 3\ndisk@1 state\n", "", false);
		ASSERT_EQ(other.exit_code, 0) << other.text;
		EXPECT_TRUE(other.contains(std::string("refused: ") + c.whose + "; it stays as it is")) << other.text;
		EXPECT_FALSE(other.contains("joins the disc list")) << other.text;
		EXPECT_EQ(other.starting("disk state "), std::vector<std::string>{ "disk state index 0 of 1 tray closed label " +
				fs::path(c.link || c.second == "Game.iso" || std::string(c.naming) == "system" ? c.second : "g2.iso").stem().string() }) << other.text;
		EXPECT_FALSE(other.contains("Auto-save left out")) << other.text;
		EXPECT_TRUE(other.contains("message 300 " + slot.filename().string() + " is kept as ")) << other.text;
		bool kept = false;
		for (const auto &e : fs::directory_iterator(slot.parent_path()))
			kept = kept || (e.path() != slot && read_text_file(e.path()) == last[first]);
		EXPECT_TRUE(kept) << "the first game's state was not kept whole";
		EXPECT_FALSE(read_text_file(slot) == last[first]) << "the second game did not save";
		EXPECT_TRUE(other.has("breaches 0")) << other.text;
		last[second] = read_text_file(slot);

		for (const std::string &game : { first, second, first, second, first })
		{
			SCOPED_TRACE(game);
			// its last save waits beside the slot, whole
			bool waiting = false;
			for (const auto &e : fs::directory_iterator(slot.parent_path()))
				waiting = waiting || read_text_file(e.path()) == last[game];
			EXPECT_TRUE(waiting) << "the game's last state is gone";
			auto r = run(options + "content " + game + "\nframes 3\n", "", false);
			ASSERT_EQ(r.exit_code, 0) << r.text;
			EXPECT_FALSE(r.contains(" refused: ")) << r.text;
			EXPECT_FALSE(r.contains("Auto-save left out")) << r.text;
			EXPECT_TRUE(r.contains("is this game's newest and takes the place of ")) << r.text;
			EXPECT_TRUE(r.has("breaches 0")) << r.text;
			std::size_t files = 0;
			for (const auto &e : fs::directory_iterator(slot.parent_path()))
				files += e.is_regular_file() && e.path().extension() == ".sta";
			EXPECT_EQ(files, 2u) << r.text;
			last[game] = read_text_file(slot);
		}
	}
	fs::remove_all(g);
}

// A slot of before the game record that knows its disc by its file name
// alone (its disc could not be read whole at the save) is no game's for a
// disc of that name: another game's start under either naming never mounts
// by it, and the slot is kept aside whole, not written over.
TEST_F(start_scenarios, ASlotRecordedByAFileNameAloneIsTakenByNoGameOfThatName)
{
	fs::path const g = root / "by_name";
	for (const char *naming : { "game", "system" })
	{
		SCOPED_TRACE(naming);
		fs::remove_all(g);
		write_file(g / "x/game.iso", std::string(2048 * 32, '\0'));
		write_file(g / "y/game.iso", std::string(2048 * 40, '\x01'));
		std::string const options = "var kiro_cdi_auto_save enabled\nvar kiro_cdi_saves " + std::string(naming) + "\n";
		auto first = run(options + "content " + (g / "x/game.iso").string() + "\nframes 3\n");
		ASSERT_EQ(first.exit_code, 0) << first.text;
		fs::path const slot = auto_slot_in(root / "V");
		ASSERT_FALSE(slot.empty()) << first.text;
		std::string const crafted = with_disc_record(read_text_file(slot), "CDIPLACE", 0, "game.iso");
		write_file(slot, crafted);
		auto r = run(options + "content " + (g / "y/game.iso").string() + "\nframes 3\n", "", false);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(r.contains("refused: the disc it was saved with cannot be told: it was recorded by its file's name alone")) << r.text;
		bool kept = false;
		for (const auto &e : fs::recursive_directory_iterator(root / "V"))
			kept = kept || (e.is_regular_file() && read_text_file(e.path()) == crafted);
		EXPECT_TRUE(kept) << "the slot was written over";
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
	fs::remove_all(g);
}

// The files below `folder` whose names start with `prefix`.
static std::vector<fs::path> files_starting(const fs::path &folder, const std::string &prefix)
{
	std::vector<fs::path> found;
	if (fs::exists(folder))
		for (const auto &e : fs::recursive_directory_iterator(folder))
			if (e.is_regular_file() && e.path().filename().string().rfind(prefix, 0) == 0)
				found.push_back(e.path());
	return found;
}

// The states of before the game record no game: one of a disc the user
// added (beside the game, from another folder; by what it holds or, the
// last build's, by its path) waits for that disc when the content does not
// hold it. The start says which disc it waits for and how to resume it, the
// slot is kept whole under a name that says so and the session saves; the
// disc in at a start or added in the session resumes it, the session until
// then kept beside.
TEST_F(start_scenarios, AStateOfBeforeTheGameWaitsForTheDiscTheUserAdded)
{
	fs::path const g = root / "older";
	fs::remove_all(g);
	fs::create_directories(g / "game");
	fs::create_directories(g / "other");
	fs::copy_file(C("disc1.iso"), g / "game/a.iso");
	for (const char *folder : { "game", "other" })
	{
		fs::copy_file(C("sub/disc2.bin"), g / folder / "disc2.bin");
		fs::copy_file(C("sub/disc2.cue"), g / folder / "b.cue");
	}
	std::string const saves = "var kiro_cdi_saves system\nvar kiro_cdi_auto_save enabled\n";
	std::string const a = (g / "game/a.iso").string();
	struct older_case { const char *what; const char *magic; std::string disc, place, listed; };
	older_case const cases[] = {
		{ "by what it holds, beside the game", "CDIDISC2", (g / "game/b.cue").string(), "b.cue", "b.cue" },
		{ "by what it holds, from another folder", "CDIDISC2", (g / "other/b.cue").string(), "../other/b.cue", "../other/b.cue" },
		{ "the last build's, by its path", "CDIMEDIA", (g / "game/b.cue").string(), (g / "game/b.cue").string(), "b.cue" },
	};
	for (const older_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		fs::remove_all(root / "V/kiro_cdi");
		auto made = run(saves + "content " + a + "\nframes 3\n");
		ASSERT_EQ(made.exit_code, 0) << made.text;
		fs::path const slot = auto_slot_in(root / "V");
		ASSERT_FALSE(slot.empty()) << made.text;
		const std::uint64_t identity = std::string(c.magic) == "CDIMEDIA" ? game_identity::path_hash(c.disc) : known(c.disc).identity;
		ASSERT_NE(identity, 0u);
		std::string const older = with_disc_record(read_text_file(slot), c.magic, identity, c.place);
		write_file(slot, older);
		fs::path const kept = slot.parent_path() / "auto.waits-for-b.cue.sta";

		// without that disc, start after start: it waits, the session saves
		for (int start = 0; start < 2; ++start)
		{
			SCOPED_TRACE(start);
			auto without = run(saves + "content " + a + "\nframes 3\n", "", false);
			ASSERT_EQ(without.exit_code, 0) << without.text;
			EXPECT_EQ(without.contains("refused: it waits for its disc b.cue, which this content does not hold"), start == 0) << without.text;
			EXPECT_EQ(without.contains("auto.waits-for-b.cue.sta, which resumes once b.cue is in the drive (by the host's disc menu, or at a start)\n"),
					start == 0) << without.text;
			EXPECT_FALSE(without.contains("Auto-save left out")) << without.text;
			EXPECT_EQ(files_starting(slot.parent_path(), "auto.").size(), 2u) << without.text;
			EXPECT_TRUE(read_text_file(kept) == older) << "the waiting state was not kept whole";
			EXPECT_FALSE(read_text_file(slot) == older) << "the session did not save";
			EXPECT_TRUE(without.has("breaches 0")) << without.text;
		}

		// the disc in at a start: it resumes there, the session's own kept beside
		write_file(g / "game/set.m3u", "a.iso\n" + c.listed + "\n");
		std::string const own = read_text_file(slot);
		auto with = run(saves + "content " + (g / "game/set.m3u").string() + "\nframes 3\ndisk@1 state\n", "", false);
		ASSERT_EQ(with.exit_code, 0) << with.text;
		EXPECT_TRUE(with.contains("resumes as " + slot.string() + ": its disc b.cue is back")) << with.text;
		EXPECT_EQ(with.starting("disk state "), std::vector<std::string>{ "disk state index 1 of 2 tray closed label b" }) << with.text;
		EXPECT_FALSE(fs::exists(kept)) << with.text;
		bool own_kept = false;
		for (const fs::path &p : files_starting(slot.parent_path(), "auto."))
			own_kept = own_kept || read_text_file(p) == own;
		EXPECT_TRUE(own_kept) << "the session's own state was lost";
		EXPECT_TRUE(with.has("breaches 0")) << with.text;

		// waiting again, the disc added in the session: it resumes, the
		// session until then kept beside first
		write_file(slot, older);
		auto waits = run(saves + "content " + a + "\nframes 3\n", "", false);
		ASSERT_EQ(waits.exit_code, 0) << waits.text;
		ASSERT_TRUE(fs::exists(kept)) << waits.text;
		auto added = run(saves + "content " + a + "\nframes 6\n" + append_disc(3, c.disc), "", false);
		ASSERT_EQ(added.exit_code, 0) << added.text;
		EXPECT_TRUE(added.contains("resumes: its disc b.cue is in")) << added.text;
		EXPECT_TRUE(added.contains("The session until now is kept as ")) << added.text;
		EXPECT_FALSE(added.contains("Auto-save left out")) << added.text;
		EXPECT_FALSE(fs::exists(kept)) << added.text;
		EXPECT_TRUE(added.has("breaches 0")) << added.text;
	}
	fs::remove(g / "game/set.m3u");
	fs::remove_all(g);
}

// No game is locked out of saving. A game whose folder moved away from the
// disc the user added from beside it finds that disc where it lay and
// resumes on it. Once that disc is gone too, the slot of this game waits
// for it: the start says which disc it waits for, the slot is kept whole
// under a name that says so, and the session saves its own progress. The
// disc added again in that session resumes the state; back where it lay, a
// later start resumes it, the slot in its place kept aside.
TEST_F(start_scenarios, AStateWaitsForItsDiscAndTheGameSavesMeanwhile)
{
	fs::path const g = root / "waits";
	fs::remove_all(g);
	fs::create_directories(g / "game");
	fs::create_directories(g / "other");
	fs::create_directories(g / "away");
	fs::copy_file(C("disc1.iso"), g / "game/a.iso");
	fs::copy_file(C("sub/disc2.bin"), g / "other/disc2.bin");
	fs::copy_file(C("sub/disc2.cue"), g / "other/b.cue");
	std::string const auto_save = "var kiro_cdi_auto_save enabled\n";
	std::string const b = (g / "other/b.cue").string(), away = (g / "away/b.cue").string();
	auto first = run(auto_save + "content " + (g / "game/a.iso").string() + "\nframes 4\n" + load_new_disc(2, b, 1));
	ASSERT_EQ(first.exit_code, 0) << first.text;

	// the game's folder moved: its disc is found where it lay
	fs::create_directories(g / "moved");
	fs::rename(g / "game", g / "moved/game");
	std::string const content = "content " + (g / "moved/game/a.iso").string() + "\n";
	for (int start = 0; start < 2; ++start)
	{
		auto moved = run(auto_save + content + "frames 3\ndisk@1 state\n", "", false);
		ASSERT_EQ(moved.exit_code, 0) << moved.text;
		EXPECT_TRUE(moved.contains("Disc b.cue joins the disc list as disc 2: the state was saved with it")) << moved.text;
		EXPECT_FALSE(moved.contains(" refused: ")) << moved.text;
		EXPECT_FALSE(moved.contains("Auto-save left out")) << moved.text;
		EXPECT_TRUE(moved.has("breaches 0")) << moved.text;
	}

	// the disc gone as well: the slot waits for it, the session saves
	auto move_disc = [&g] (const fs::path &from, const fs::path &to) {
		fs::rename(g / from / "b.cue", g / to / "b.cue");
		fs::rename(g / from / "disc2.bin", g / to / "disc2.bin");
	};
	move_disc("other", "away");
	fs::path const slot = auto_slot_in(root / "V");
	ASSERT_FALSE(slot.empty());
	std::string const waiting = read_text_file(slot);
	std::string const prefix = slot.stem().string() + ".waits-for-b.cue";
	auto refused = run(auto_save + content + "frames 3\n", "", false);
	ASSERT_EQ(refused.exit_code, 0) << refused.text;
	EXPECT_EQ(refused.count("refused: it waits for its disc b.cue, which this content does not hold"), 1) << refused.text;
	EXPECT_FALSE(refused.contains("Auto-save left out")) << refused.text;
	EXPECT_TRUE(refused.has("breaches 0")) << refused.text;
	std::vector<fs::path> kept = files_starting(slot.parent_path(), prefix);
	ASSERT_EQ(kept.size(), 1u) << refused.text;
	EXPECT_TRUE(read_text_file(kept[0]) == waiting) << "the waiting state was written over";
	ASSERT_TRUE(fs::exists(slot)) << "the session did not save";
	EXPECT_FALSE(read_text_file(slot) == waiting);

	// the session that saved meanwhile resumes; the state still waits
	auto meanwhile = run(auto_save + content + "frames 3\n", "", false);
	ASSERT_EQ(meanwhile.exit_code, 0) << meanwhile.text;
	EXPECT_FALSE(meanwhile.contains(" refused: ")) << meanwhile.text;
	EXPECT_EQ(files_starting(slot.parent_path(), prefix).size(), 1u) << meanwhile.text;

	// its disc back where it lay: the next start resumes it, the slot of
	// the session meanwhile kept aside; then again a start of its own
	move_disc("away", "other");
	std::string const own = read_text_file(slot);
	auto back = run(auto_save + content + "frames 3\ndisk@1 state\n", "", false);
	ASSERT_EQ(back.exit_code, 0) << back.text;
	EXPECT_TRUE(back.contains("resumes as " + slot.string() + ": its disc b.cue is back")) << back.text;
	EXPECT_FALSE(back.contains(" refused: ")) << back.text;
	EXPECT_EQ(back.starting("disk state "), std::vector<std::string>{ "disk state index 1 of 2 tray closed label b" }) << back.text;
	EXPECT_TRUE(files_starting(slot.parent_path(), prefix).empty()) << back.text;
	bool own_kept = false;
	for (const fs::path &p : files_starting(slot.parent_path(), slot.stem().string() + "."))
		own_kept = own_kept || read_text_file(p) == own;
	EXPECT_TRUE(own_kept) << "the slot of the session meanwhile was lost";
	EXPECT_TRUE(back.has("breaches 0")) << back.text;

	// away again: the state waits for it beside the slot, and the session
	// kept aside before, this game's newest that runs, takes the slot's
	// place; added again by the user in that session, the waiting state
	// resumes, the session until then kept beside first
	move_disc("other", "away");
	auto added = run(auto_save + content + "frames 6\n" + append_disc(3, away), "", false);
	ASSERT_EQ(added.exit_code, 0) << added.text;
	EXPECT_TRUE(added.contains("is kept as " + (slot.parent_path() / prefix).string() + ".sta: ")) << added.text;
	EXPECT_TRUE(added.contains("is this game's newest and takes the place of " + slot.string())) << added.text;
	EXPECT_TRUE(added.contains("resumes: its disc b.cue is in")) << added.text;
	EXPECT_TRUE(added.contains("The session until now is kept as ")) << added.text;
	EXPECT_FALSE(added.contains("Auto-save left out")) << added.text;
	EXPECT_TRUE(files_starting(slot.parent_path(), prefix).empty()) << added.text;
	EXPECT_TRUE(added.has("breaches 0")) << added.text;

	// the disc gone and back, start after start: the states it leaves stay
	// few, one per game, BIOS and disc waited for
	for (int cycle = 0; cycle < 4; ++cycle)
	{
		SCOPED_TRACE(cycle);
		move_disc("away", "away");
		auto gone = run(auto_save + content + "frames 3\n", "", false);
		ASSERT_EQ(gone.exit_code, 0) << gone.text;
		EXPECT_FALSE(gone.contains("Auto-save left out")) << gone.text;
		move_disc("away", "other");
		auto back_again = run(auto_save + content + "frames 3\n", "", false);
		ASSERT_EQ(back_again.exit_code, 0) << back_again.text;
		EXPECT_FALSE(back_again.contains("Auto-save left out")) << back_again.text;
		EXPECT_LE(files_starting(slot.parent_path(), slot.stem().string()).size(), 3u) << back_again.text;
		move_disc("other", "away");
	}
	fs::remove_all(g);
}

// A slot's record that names a disc but holds no identity is damaged (only
// a damaged file has one): an older one is left out with a warning, and the
// disc in the drive stays in; the quit saves with it. A record of this
// game's whose place leads out of the content's folder, or is whole, mounts
// the disc there only as the one it holds; one of before the game never
// reaches for a disc the list lacks. A recorded place is named on screen by
// its file name alone and in the log with its control bytes as escapes.
TEST_F(start_scenarios, DamagedAndStrangeDiscRecordsOfASlot)
{
	fs::path const g = root / "strange";
	fs::remove_all(g);
	fs::create_directories(g / "game");
	fs::copy_file(C("disc1.iso"), g / "game/a.iso");
	fs::copy_file(C("sub/disc2.bin"), g / "disc2.bin");
	fs::copy_file(C("sub/disc2.cue"), g / "outside.cue");
	std::string const a = (g / "game/a.iso").string();
	std::string const auto_save = "var kiro_cdi_auto_save enabled\n";
	auto made = run(auto_save + "content " + a + "\nframes 3\n");
	ASSERT_EQ(made.exit_code, 0) << made.text;
	fs::path const slot = auto_slot_in(root / "V");
	ASSERT_FALSE(slot.empty()) << made.text;
	std::string const saved = read_text_file(slot);

	write_file(slot, with_disc_record(saved, "CDIDISC1", 0, "a.iso"));
	auto named = run(auto_save + "content " + a + "\nframes 3\ndisk@1 state\n", "", false);
	ASSERT_EQ(named.exit_code, 0) << named.text;
	EXPECT_TRUE(named.contains("its disc record names a disc but no identity and was left out")) << named.text;
	EXPECT_TRUE(named.has("disk state index 0 of 1 tray closed label a")) << named.text;
	EXPECT_FALSE(named.contains("Disc taken out")) << named.text;

	known_by const game = known(a), outside = known((g / "outside.cue").string());
	ASSERT_NE(outside.identity, 0u);
	std::string const strange = "out\x1b[2J\x07\nside.cue";
	fs::copy_file(g / "outside.cue", g / strange);
	struct place_case { const char *what; bool of_game; std::string place; known_by disc; bool mounted; };
	place_case const cases[] = {
		{ "a folder up, holding the disc", true, "../outside.cue", outside, true },
		{ "a folder up, holding another", true, "../outside.cue", { 0x0123456789abcdefull, outside.toc }, false },
		{ "a folder up, of before the game", false, "../outside.cue", outside, false },
		{ "an absolute path", true, (g / "outside.cue").string(), outside, true },
		{ "control bytes", true, "../" + strange, outside, false },
	};
	for (const place_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		write_file(slot, c.of_game ? with_game_record(saved, game, c.disc, "a.iso", c.place)
				: with_disc_record(saved, "CDIDISC2", c.disc.identity, c.place));
		auto r = run(auto_save + "content " + a + "\nframes 3\ndisk@1 state\n", "", false);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_EQ(r.contains("Disc outside.cue joins the disc list as disc 2: the state was saved with it"), c.mounted) << r.text;
		// the log holds no control byte of a record: no line of it ends
		// inside a place, no escape reaches the host's log raw
		for (const std::string &line : r.lines)
		{
			if (line.starts_with("log ") || line.starts_with("message "))
			{
				EXPECT_EQ(line.find_first_of("\x1b\x07"), std::string::npos) << ::testing::PrintToString(line);
			}
		}
		if (c.place.find('\x1b') != std::string::npos)
		{
			EXPECT_TRUE(r.contains("Disc out\\x1b[2J\\x07\\x0aside.cue joins the disc list as disc 2: the state was saved with it")) << r.text;
			// the host's own report of the path it remembers holds it as it is
			EXPECT_EQ(r.count(strange), r.count("path " + (g / strange).string())) << r.text;
		}
		// on screen by its file name alone: strict mode fails a message with a folder
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
	fs::remove_all(g);
}

// The last build's game is never left behind. The first start after the
// upgrade reads the disc the old slot names (a copy of the game's disc at
// the path the last build recorded); whichever of those reads fails, the
// slot is not told another game's nor one that cannot be told: the copy
// waits, the session keeps the old folder and leaves nothing in the new
// one, and the next start copies the slot and resumes it. A slot the user
// deleted from the new folder while it held only copies stays deleted.
TEST_F(start_scenarios, TheLastBuildsGameIsNeverLeftBehind)
{
	fs::path const g = root / "left";
	fs::remove_all(g);
	write_file(g / "Mr. Bean.iso", std::string(2048 * 32, 'b'));
	fs::create_directories(g / "old");
	fs::copy_file(g / "Mr. Bean.iso", g / "old/Mr. Bean.iso");
	std::string const recorded = (g / "old/Mr. Bean.iso").string();
	fs::path const states = root / "V/kiro_cdi/states/cdimono1";
	std::string const body = "var kiro_cdi_auto_save enabled\ncontent " + (g / "Mr. Bean.iso").string() + "\nframes 3\n";
	auto made = run(body);
	ASSERT_EQ(made.exit_code, 0) << made.text;
	ASSERT_TRUE(fs::exists(states / "Mr. Bean/auto.sta")) << made.text;
	// as the last build kept it: under "Mr", its record the recorded path's
	std::string const last_build = with_disc_record(read_text_file(states / "Mr. Bean/auto.sta"), "CDIMEDIA", game_identity::path_hash(recorded), recorded);
	auto as_last_build = [&] {
		fs::remove_all(root / "V/kiro_cdi");
		write_file(states / "Mr/auto.sta", last_build);
	};

	as_last_build();
	auto probe = run("vfs 3\n" + body, "", false);
	ASSERT_EQ(probe.exit_code, 0) << probe.text;
	ASSERT_EQ(probe.count(" copied from "), 1) << probe.text;
	std::vector<unsigned> const reads = reads_of(probe, recorded);
	ASSERT_FALSE(reads.empty()) << probe.text;
	for (unsigned const nth : reads)
	{
		SCOPED_TRACE("read " + std::to_string(nth));
		as_last_build();
		auto failed = run("vfs 3\nvfs_fail read " + std::to_string(nth) + "\n" + body, "", false);
		ASSERT_EQ(failed.exit_code, 0) << failed.text;
		EXPECT_FALSE(failed.contains("stays where the last build kept it")) << failed.text;
		EXPECT_TRUE(failed.contains(" cannot be read to tell whose it is): this session keeps them where they are")) << failed.text;
		EXPECT_FALSE(fs::exists(states / "Mr. Bean")) << failed.text;
		auto next = run(body, "", false);
		ASSERT_EQ(next.exit_code, 0) << next.text;
		EXPECT_TRUE(next.contains("log 1 Saves of " + (states / "Mr. Bean").string() + " copied from " + (states / "Mr").string())) << next.text;
		EXPECT_FALSE(next.contains(" refused: ")) << next.text;
		EXPECT_TRUE(fs::exists(states / "Mr. Bean/auto.sta")) << next.text;
	}

	// copies alone, the auto-save off: a slot the user deletes stays deleted
	as_last_build();
	fs::copy_file(states / "Mr/auto.sta", states / "Mr/1.sta");
	std::string const plain = "content " + (g / "Mr. Bean.iso").string() + "\nframes 3\n";
	auto copied = run(plain, "", false);
	ASSERT_EQ(copied.exit_code, 0) << copied.text;
	ASSERT_TRUE(fs::exists(states / "Mr. Bean/1.sta")) << copied.text;
	fs::remove(states / "Mr. Bean/1.sta");
	for (int start = 0; start < 2; ++start)
	{
		auto later = run(plain, "", false);
		ASSERT_EQ(later.exit_code, 0) << later.text;
		EXPECT_FALSE(later.contains(" copied from ")) << later.text;
		EXPECT_FALSE(fs::exists(states / "Mr. Bean/1.sta")) << "the deleted slot came back";
		EXPECT_TRUE(fs::exists(states / "Mr. Bean/auto.sta")) << later.text;
	}
	fs::remove_all(g);
}

// One failed read of a listed disc while a state's disc is looked for is
// told as such, on the slot route and the host's: the state is refused for
// now ("cannot be read now"), never taken for another disc of its name, a
// slot stays as it is, and the next try (the next start, the host's next
// restore) resumes it. The start reads each disc to know the game, and a
// look reads again one that failed there: each read of the disc fails in
// turn until a look's does.
TEST_F(start_scenarios, AFailedReadOfAListedDiscKeepsTheStateForTheNextTry)
{
	fs::path const slot = root / "V/kiro_cdi/states/cdimono1/set/auto.sta";
	fs::path const kept = root / "V/on_disc2.state", host_state = root / "on_disc2.state";
	std::string const auto_save = "var kiro_cdi_auto_save enabled\n";
	std::string const content = "content " + C("set.m3u") + "\nframes 3\n";
	auto first = run(auto_save + "content " + C("set.m3u") + "\nframes 4\n" + swap_disc(1, 1) + "disk@2 save h\ndisk@2 write h " + kept.string() + "\n");
	ASSERT_EQ(first.exit_code, 0) << first.text;
	std::string const saved = read_text_file(slot);
	fs::copy_file(kept, host_state, fs::copy_options::overwrite_existing);

	struct route_case { const char *what; std::string body; bool slot; };
	route_case const cases[] = {
		{ "the start's slot", auto_save + content, true },
		{ "a host state", content + "disk@1 read h " + host_state.string() + "\ndisk@1 restore h\ndisk@2 restore h\ndisk@2 state\n", false },
	};
	for (const route_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		write_file(slot, saved);
		// the reads of the second disc's files where nothing fails
		auto probe = run("vfs 3\n" + c.body, "", false);
		ASSERT_EQ(probe.exit_code, 0) << probe.text;
		ASSERT_FALSE(probe.contains(" refused: ")) << probe.text;
		std::vector<unsigned> reads = reads_of(probe, C("sub/disc2.bin"));
		for (unsigned n : reads_of(probe, C("sub/disc2.cue")))
			reads.push_back(n);
		ASSERT_FALSE(reads.empty()) << probe.text;
		// each read alone, then the first read of the disc that a run with
		// the earlier ones failing makes, as long as it makes one
		std::vector<std::vector<unsigned>> tries;
		for (unsigned const nth : reads)
			tries.push_back({ nth });
		tries.push_back({ *std::min_element(reads.begin(), reads.end()) });
		int told = 0;
		for (std::size_t t = 0; t < tries.size(); ++t)
		{
			const std::vector<unsigned> &failing = tries[t];
			std::string fails;
			for (unsigned const nth : failing)
				fails += "vfs_fail read " + std::to_string(nth) + "\n";
			SCOPED_TRACE("reads failing: " + fails);
			// the slot alone, as the first session left it
			fs::remove_all(slot.parent_path());
			write_file(slot, saved);
			auto r = run("vfs 3\n" + fails + c.body, "", false);
			ASSERT_EQ(r.exit_code, 0) << r.text;
			if (t + 1 == tries.size() && failing.size() < 8 && !r.contains("refused: its disc disc2.cue cannot be read now"))
			{
				std::vector<unsigned> later = reads_of(r, C("sub/disc2.bin"));
				for (unsigned n : reads_of(r, C("sub/disc2.cue")))
					later.push_back(n);
				unsigned next = 0;
				for (unsigned n : later)
					if (n > failing.back() && (!next || n < next))
						next = n;
				if (next)
				{
					std::vector<unsigned> more = failing;
					more.push_back(next);
					tries.push_back(more);
				}
			}
			EXPECT_FALSE(r.contains("another disc of the name")) << r.text;
			EXPECT_FALSE(r.contains("file name of its own")) << r.text;
			if (!r.contains("refused: its disc disc2.cue cannot be read now"))
				continue;
			++told;
			if (c.slot)
			{
				EXPECT_TRUE(read_text_file(slot) == saved) << "a slot refused for now was written over\n" << r.text;
				// the game's newest state is the session saved beside it,
				// which resumes; the state refused for now stays whole
				auto next = run(c.body + "disk@1 state\n", "", false);
				ASSERT_EQ(next.exit_code, 0) << next.text;
				EXPECT_FALSE(next.contains(" refused: ")) << next.text;
				EXPECT_TRUE(next.contains("is this game's newest and takes the place of " + slot.string())) << next.text;
				bool whole = false;
				for (const auto &e : fs::directory_iterator(slot.parent_path()))
					whole = whole || read_text_file(e.path()) == saved;
				EXPECT_TRUE(whole) << "the state refused for now is gone\n" << next.text;
				for (const auto &e : fs::directory_iterator(slot.parent_path()))
					if (e.path() != slot)
						fs::remove(e.path());
			}
			else
			{
				EXPECT_EQ(r.count("state restore h -> false"), 1) << r.text;
				EXPECT_EQ(r.count("state restore h -> true"), 1) << r.text;
				EXPECT_TRUE(r.has("disk state index 1 of 2 tray closed label disc2")) << r.text;
			}
		}
		EXPECT_GT(told, 0);
	}
}

// A list is the same game whatever the order of its discs, and with a disc
// put in front of it or added at its end: the quit's slot and a host state
// the host kept resume after each change, twice in one run and again after
// a restart, and each quit saves. A game that shares no disc with it is
// another.
TEST_F(start_scenarios, AListIsTheSameGameWhateverTheOrderOfItsDiscs)
{
	fs::path const g = root / "order";
	fs::remove_all(g);
	write_known_disc(g, "a", 1);
	write_known_disc(g, "b", 2);
	write_known_disc(g, "c", 3);
	fs::path const list = g / "Two.m3u", kept = g / "h.state";
	write_file(list, "a.cue\nb.cue\n");
	std::string const auto_save = "var kiro_cdi_auto_save enabled\n";
	auto first = run(auto_save + "content " + list.string() + "\nframes 4\ndisk@2 save h\ndisk@2 write h " + kept.string() + "\n");
	ASSERT_EQ(first.exit_code, 0) << first.text;
	fs::path const slot = auto_slot_in(root / "V");
	ASSERT_FALSE(slot.empty()) << first.text;

	struct order_case { const char *what, *lines; unsigned a, count; };
	order_case const cases[] = {
		{ "reordered", "b.cue\na.cue\n", 1, 2 },
		{ "a disc put in front", "c.cue\nb.cue\na.cue\n", 2, 3 },
		{ "a disc added at the end", "a.cue\nb.cue\nc.cue\n", 0, 3 },
		{ "the first order", "a.cue\nb.cue\n", 0, 2 },
	};
	for (const order_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		write_file(list, c.lines);
		std::string const on_a = "disk state index " + std::to_string(c.a) + " of " + std::to_string(c.count) + " tray closed label a";
		for (int start = 0; start < 2; ++start)
		{
			fs::file_time_type const before = fs::last_write_time(slot);
			auto r = run(auto_save + "content " + list.string() + "\nframes 5\ndisk@1 state\ndisk@2 read h " + kept.string() +
				"\ndisk@2 restore h\ndisk@2 state\ndisk@3 restore h\ndisk@3 state\n", "", false);
			ASSERT_EQ(r.exit_code, 0) << r.text;
			EXPECT_FALSE(r.contains(" refused: ")) << r.text;
			EXPECT_FALSE(r.contains("another game")) << r.text;
			EXPECT_FALSE(r.contains("Auto-save left out")) << r.text;
			EXPECT_EQ(r.count("state restore h -> true"), 2) << r.text;
			// the slot and the host state were saved with a.cue in
			EXPECT_EQ(r.starting("disk state "), (std::vector<std::string>{ on_a, on_a, on_a })) << r.text;
			// the same frames as the last session's: the same bytes, saved anew
			EXPECT_NE(fs::last_write_time(slot), before) << "the quit did not save\n" << r.text;
			EXPECT_TRUE(r.has("breaches 0")) << r.text;
		}
	}

	// a list of discs of its own under the same name shares the folder of
	// slots: another game's, whose slot its quit keeps beside, whole
	fs::path const other = root / "order_other";
	fs::remove_all(other);
	write_known_disc(other, "d", 4);
	write_file(other / "Two.m3u", "d.cue\n");
	std::string const saved = read_text_file(slot);
	auto r = run(auto_save + "content " + (other / "Two.m3u").string() + "\nframes 3\ndisk@1 read h " + kept.string() +
		"\ndisk@1 restore h\n", "", false);
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.contains("refused: it is the state of another game of the name Two.m3u")) << r.text;
	EXPECT_TRUE(r.has("state restore h -> false")) << r.text;
	EXPECT_FALSE(read_text_file(slot) == saved) << "the other game's quit did not save";
	bool kept_whole = false;
	for (const auto &e : fs::directory_iterator(slot.parent_path()))
		kept_whole = kept_whole || (e.path() != slot && read_text_file(e.path()) == saved);
	EXPECT_TRUE(kept_whole) << "the game's slot was not kept whole";
	fs::remove_all(g);
	fs::remove_all(other);
}

// Whether the start of `r` resumed the machine whose host state `before`
// was saved at the last unload: `now`, saved at the start before any
// frame, differs from it only after the machine's own state (a slot holds
// no input).
bool resumed(const scenario_result &r, const std::string &before, const std::string &now)
{
	const std::string line = "state same " + before + " " + now + " -> ";
	return r.contains(line + "true") || (r.contains(line + "false first difference at ") && !r.contains("(machine state)\n")
			&& !r.contains("(blob)\n"));
}

void start_scenarios::each_resumes_the_last(const std::string &naming, const std::vector<session> &sessions, const fs::path &kept)
{
	std::string const options = "var kiro_cdi_auto_save enabled\nvar kiro_cdi_saves " + naming + "\n";
	for (std::size_t i = 0; i < sessions.size(); ++i)
	{
		const session &at = sessions[i];
		SCOPED_TRACE("session " + std::to_string(i + 1) + ", " + at.content.filename().string() + (at.lines.empty() ? "" : " of " + at.lines));
		if (!at.lines.empty())
			write_file(at.content, at.lines);
		std::string body = options + "content " + at.content.string() + "\nframes 4\n";
		if (i)
			body += "disk@0 save now\ndisk@0 read before " + kept.string() + "\ndisk@0 same before now\n";
		body += "disk@3 save before\ndisk@3 write before " + kept.string() + "\ndisk@3 unload\n";
		auto r = run(body, "", i == 0);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		EXPECT_FALSE(r.contains(" refused: ")) << r.text;
		EXPECT_FALSE(r.contains("another game")) << r.text;
		EXPECT_FALSE(r.contains("message 300 Auto-save left out")) << r.text;
		if (i)
		{
			EXPECT_TRUE(resumed(r, "before", "now")) << "the start did not resume the last unload's machine\n" << r.text;
		}
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
}

// Contents that hold a disc in common are one game whichever saved: a list
// (p1, Solo) and the content of its disc Solo alone, sessions A, B, A, B,
// under per-system naming, where they share the slot; and a list given a
// disc in front and set back, then one that lost its first disc, under
// either naming.
TEST_F(start_scenarios, ContentsThatShareADiscAreOneGameWhicheverSaved)
{
	fs::path const g = root / "one_game";
	fs::remove_all(g);
	write_known_disc(g / "pair", "p1", 11);
	write_known_disc(g / "solo", "Solo", 12);
	write_known_disc(g / "l", "d0", 13);
	write_known_disc(g / "l", "d1", 14);
	write_known_disc(g / "l", "d2", 15);
	write_file(g / "pair/Pair.m3u", "p1.cue\n../solo/Solo.cue\n");
	fs::path const pair = g / "pair/Pair.m3u", solo = g / "solo/Solo.cue", list = g / "l/L.m3u";
	const std::vector<session> lists = { { list, "d1.cue\nd2.cue\n" }, { list, "d0.cue\nd1.cue\nd2.cue\n" }, { list, "d1.cue\nd2.cue\n" },
		{ list, "d2.cue\n" }, { list, "d1.cue\nd2.cue\n" } };
	struct share_case { const char *what, *naming; std::vector<session> sessions; };
	share_case const cases[] = {
		{ "a list and its disc alone", "system", { { pair }, { solo }, { pair }, { solo } } },
		{ "a disc put in front and set back, the first lost", "game", lists },
		{ "the same, per-system naming", "system", lists },
	};
	for (const share_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		each_resumes_the_last(c.naming, c.sessions, g / "last.state");
	}
	fs::remove_all(g);
}

// One failed read of the game's disc at a start costs the session nothing:
// whichever of its reads fails, the host states the session saves load, and
// so does one the host kept from an earlier session (its disc is read again
// when a state needs it, never at a save), twice in one run; the next start
// resumes the game and its host state loads. A disc that fails at every
// read from then on (a bad medium) still takes the session's own states,
// which record what the session records, with no read of it.
TEST_F(start_scenarios, AFailedReadOfTheGamesDiscAtAStartCostsNoSession)
{
	write_known_disc(root / "c/lone", "lone", 5);
	std::string const disc = C("lone/lone.cue"), bin = C("lone/lone.bin");
	fs::path const kept = root / "lone.state";
	std::string const auto_save = "var kiro_cdi_auto_save enabled\n";
	auto made = run(auto_save + "content " + disc + "\nframes 4\ndisk@2 save h\ndisk@2 write h " + kept.string() + "\n");
	ASSERT_EQ(made.exit_code, 0) << made.text;
	std::string const body = auto_save + "content " + disc + "\nframes 8\ndisk@2 save s\ndisk@3 restore s\ndisk@4 read h " + kept.string() +
		"\ndisk@4 restore h\ndisk@5 restore s\ndisk@6 restore h\n";
	fs::path const slot = auto_slot_in(root / "V");
	ASSERT_FALSE(slot.empty()) << made.text;
	std::string const saved = read_text_file(slot);
	auto probe = run("vfs 3\n" + body, "", false);
	ASSERT_EQ(probe.exit_code, 0) << probe.text;
	ASSERT_FALSE(probe.contains(" refused: ")) << probe.text;
	std::string const unread = "log 2 Disc " + disc + " in the drive cannot be read to know it: ";
	int hits = 0;
	unsigned first_hit = 0;
	for (unsigned const n : reads_of(probe, bin))
	{
		write_file(slot, saved);
		auto r = run("vfs 3\nvfs_fail read " + std::to_string(n) + "\n" + body, "", false);
		ASSERT_EQ(r.exit_code, 0) << r.text;
		if (!r.contains(unread))
		{
			if (hits)
				break;
			continue;
		}
		SCOPED_TRACE("read " + std::to_string(n));
		first_hit = first_hit ? first_hit : n;
		++hits;
		EXPECT_FALSE(r.contains("Save state refused")) << r.text;
		EXPECT_EQ(r.count("state restore s -> true"), 2) << r.text;
		EXPECT_EQ(r.count("state restore h -> true"), 2) << r.text;
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
	EXPECT_GE(hits, 16);

	write_file(slot, saved);
	auto next = run(body + "disk@7 state\n", "", false);
	ASSERT_EQ(next.exit_code, 0) << next.text;
	EXPECT_FALSE(next.contains(" refused: ")) << next.text;
	EXPECT_EQ(next.count("state restore h -> true"), 2) << next.text;

	// every read of the disc failing from its first identity read on
	ASSERT_NE(first_hit, 0u);
	write_file(slot, saved);
	auto bad = run("vfs 3\nvfs_fail read " + std::to_string(first_hit) + "+\n" + body, "", false);
	ASSERT_EQ(bad.exit_code, 0) << bad.text;
	EXPECT_EQ(bad.count("state restore s -> true"), 2) << bad.text;
	// one of another session cannot be told from it
	EXPECT_EQ(bad.count("state restore h -> false"), 2) << bad.text;
	EXPECT_TRUE(bad.contains("Save state refused: its disc lone.cue cannot be read now")) << bad.text;
	fs::remove_all(root / "c/lone");
}

// Whether a file below `folder` holds `bytes`.
bool kept_whole(const fs::path &folder, const std::string &bytes)
{
	for (const auto &e : fs::recursive_directory_iterator(folder))
		if (e.is_regular_file() && fs::file_size(e.path()) == bytes.size() && read_text_file(e.path()) == bytes)
			return true;
	return false;
}

// A state saved while its disc could not be read whole knows its game and
// disc by their table of contents alone, which another disc of one length
// shares: two games of one name, Game.iso in two folders, each 40 frames,
// share a folder of slots. The first's session whose disc fails at every
// read saves such a slot and host state. The second game never resumes
// them, on the slot route or the host's, twice, and writes over neither;
// the first game's next start resumes both, and its quit, its disc read
// whole, records the disc's identity.
TEST_F(start_scenarios, AStateOfADiscNotReadWholeIsTakenOnlyWhereItLay)
{
	fs::path const g = root / "toc_only";
	fs::remove_all(g);
	write_file(g / "x/Game.iso", std::string(2048 * 40, 'x'));
	write_file(g / "y/Game.iso", std::string(2048 * 40, 'y'));
	std::string const x = (g / "x/Game.iso").string(), y = (g / "y/Game.iso").string();
	ASSERT_EQ(known(x).toc, known(y).toc);
	ASSERT_NE(known(x).identity, known(y).identity);
	fs::path const kept = g / "h.state";
	std::string const auto_save = "var kiro_cdi_auto_save enabled\n";
	std::string const made_body = auto_save + "content " + x + "\nframes 4\ndisk@2 save h\ndisk@2 write h " + kept.string() + "\n";
	auto probe = run("vfs 3\n" + made_body);
	ASSERT_EQ(probe.exit_code, 0) << probe.text;
	std::vector<unsigned> const reads = reads_of(probe, x);
	ASSERT_FALSE(reads.empty()) << probe.text;
	auto made = run("vfs 3\nvfs_fail read " + std::to_string(reads.front()) + "+\n" + made_body);
	ASSERT_EQ(made.exit_code, 0) << made.text;
	ASSERT_TRUE(made.contains("log 2 Disc " + x + " in the drive cannot be read to know it: ")) << made.text;
	fs::path const slot = auto_slot_in(root / "V");
	ASSERT_FALSE(slot.empty()) << made.text;
	ASSERT_EQ(slot_identity_hex(slot), "0000000000000000") << made.text;
	ASSERT_TRUE(slot_holds(slot, x));
	std::string const saved = read_text_file(slot), state = read_text_file(kept);

	for (int start = 0; start < 2; ++start)
	{
		SCOPED_TRACE(start);
		auto other = run(auto_save + "content " + y + "\nframes 3\ndisk@1 read h " + kept.string() + "\ndisk@1 restore h\ndisk@2 state\n", "", false);
		ASSERT_EQ(other.exit_code, 0) << other.text;
		EXPECT_TRUE(other.contains(" refused: ")) << other.text;
		EXPECT_FALSE(other.contains(" resumes as ")) << other.text;
		EXPECT_TRUE(other.has("state restore h -> false")) << other.text;
		EXPECT_TRUE(kept_whole(root / "V", saved)) << "the first game's slot was written over\n" << other.text;
		EXPECT_TRUE(other.has("breaches 0")) << other.text;
	}

	for (int start = 0; start < 2; ++start)
	{
		SCOPED_TRACE(start);
		auto own = run(auto_save + "content " + x + "\nframes 3\ndisk@1 read h " + kept.string() + "\ndisk@1 restore h\ndisk@2 restore h\n", "", false);
		ASSERT_EQ(own.exit_code, 0) << own.text;
		EXPECT_EQ(own.count("state restore h -> true"), 2) << own.text;
		EXPECT_FALSE(own.contains("Auto-save left out")) << own.text;
		EXPECT_EQ(slot_identity_hex(slot), identity_hex(x)) << own.text;
		EXPECT_TRUE(own.has("breaches 0")) << own.text;
	}
	fs::remove_all(g);
}

// A host state saved on a disc the user added from far outside a deep
// content folder, whose way there from the content's folder does not fit
// the trailer: where the disc lay is kept before that way, so after a
// restart the state finds its disc there, twice in one run.
TEST_F(start_scenarios, AHostStateWhosePlaceDoesNotFitFindsItsDiscWhereItLay)
{
	fs::path const g = root / "far";
	fs::remove_all(g);
	fs::path deep = g / "game";
	for (int i = 0; i < 160; ++i)
		deep /= "x";
	write_file(deep / "a.iso", std::string(2048 * 32, 'a'));
	write_file(g / "other/disc4.iso", std::string(2048 * 36, '4'));
	std::string const a = (deep / "a.iso").string(), added = (g / "other/disc4.iso").string();
	fs::path const kept = g / "h.state";
	auto first = run("content " + a + "\nframes 4\n" + load_new_disc(1, added, 1) + "disk@2 save h\ndisk@2 trailer h\ndisk@2 write h " +
		kept.string() + "\n");
	ASSERT_EQ(first.exit_code, 0) << first.text;
	ASSERT_TRUE(first.has("disk state index 1 of 2 tray closed label disc4")) << first.text;
	// the way there from the content's folder is too long for the trailer
	ASSERT_TRUE(first.contains(" place disc4.iso\n")) << first.text;

	auto again = run("content " + a + "\nframes 6\ndisk@1 read h " + kept.string() + "\ndisk@1 restore h\ndisk@1 state\n" + swap_disc(2, 0) +
		"disk@3 restore h\ndisk@3 state\n", "", false);
	ASSERT_EQ(again.exit_code, 0) << again.text;
	EXPECT_EQ(again.count("state restore h -> true"), 2) << again.text;
	EXPECT_FALSE(again.contains("waits for its disc")) << again.text;
	EXPECT_TRUE(again.contains("Disc disc4.iso joins the disc list as disc 2")) << again.text;
	EXPECT_EQ(again.starting("disk state "), (std::vector<std::string>{ "disk state index 1 of 2 tray closed label disc4",
		"disk state index 0 of 2 tray closed label a", "disk state index 1 of 2 tray closed label disc4" })) << again.text;
	EXPECT_TRUE(again.has("breaches 0")) << again.text;
	fs::remove_all(g);
}

TEST_F(start_scenarios, WatchdogStopsTheEmulationButNotTheHost)
{
	write_file(root / "S/kiro_cdi/ini/tulk.ini", "watchdog 1\n");
	auto r = run("var kiro_cdi_read_config enabled\ncontent " + C("disc1.iso") + "\nframes 6\ndisk@3 sleep 2500\n");
	fs::remove(root / "S/kiro_cdi/ini/tulk.ini");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.contains("message 300 Emulation stopped: Terminating due to watchdog timeout")) << r.text;
	EXPECT_TRUE(r.contains("log 3 Emulation stopped: Terminating due to watchdog timeout")) << r.text;
	// later run calls run nothing: no sound, and the host repeats its last picture
	EXPECT_TRUE(r.has("run 5 polls 1 video dupe audio 0")) << r.text;
	EXPECT_TRUE(r.has("breaches 0"));
}

} // anonymous namespace

namespace {

class ini_scenarios : public start_scenarios
{
protected:
	void TearDown() override { fs::remove_all(root / "S/kiro_cdi/ini"); }
	void ini(const std::string &name, const std::string &text) { write_file(root / "S/kiro_cdi/ini" / name, text); }
};

TEST_F(ini_scenarios, ReadconfigReadsTheStandardFilesAtEachReading)
{
	ini("cdimono1.ini", "nosuchoption 1\n");
	auto on = run("var kiro_cdi_read_config enabled\ncontent " + C("disc1.iso") + "\nframes 1\n");
	EXPECT_TRUE(on.has("load true")) << on.text;
	// the early hash-path pass, the front end and the manager each read them
	for (const char *name : { "horizont", "console", "raster", "source/cdi", "cdimono1" })
		EXPECT_EQ(on.count(std::string("log 0 Attempting load of ") + name + ".ini\n"), 3) << name << on.text;
	EXPECT_EQ(on.count("log 0 Attempting load of tulk.ini\n"), 6);
	EXPECT_TRUE(on.contains("log 0 Parsing cdimono1.ini"));
	EXPECT_TRUE(on.contains("log 3 Error in command line:")) << on.text;
	// the log names the file whole, the screen alone
	EXPECT_TRUE(on.contains("While parsing " + (root / "S/kiro_cdi/ini/cdimono1.ini").string() + ":\n")) << on.text;
	EXPECT_TRUE(on.contains("message 300 Error in command line: While parsing cdimono1.ini: Warning: unknown option in INI: nosuchoption\n"))
			<< on.text;
	EXPECT_TRUE(on.contains("breaches 0\n")) << on.text;

	auto off = run("content " + C("disc1.iso") + "\nframes 1\n");
	EXPECT_TRUE(off.has("load true"));
	EXPECT_FALSE(off.contains("Attempting load of"));
	EXPECT_FALSE(off.contains("Parsing cdimono1.ini"));
}

TEST_F(ini_scenarios, PluginNamedInTheIniStopsTheStart)
{
	ini("tulk.ini", "plugin foo\n");
	auto r = run("var kiro_cdi_read_config enabled\ncontent " + C("disc1.iso") + "\nframes 1\n");
	EXPECT_TRUE(r.has("load false")) << r.text;
	EXPECT_TRUE(r.contains("log 3 Fatal error: Could not load plugin: foo")) << r.text;
	EXPECT_TRUE(r.contains("log 1 RES:3"));
	EXPECT_TRUE(r.has("breaches 0"));
}

// What a start says reaches the host's screen, each line once, none
// replacing another before it was read: a start that stops has no frame to
// show one line after another, so one line says why and what is missing;
// an ini that cannot be read, which every one of the start's three passes
// over the ini files meets, is said once, a FIFO named as such (ui.ini's
// note says too that no save writes it). Two starts in one run, and again
// after a restart.
TEST_F(ini_scenarios, EachNoteOfAStartIsSeenOnce)
{
	fs::path const rom = root / "S/kiro_cdi/bios/cdimono1/cdi200.rom";
	fs::path const aside = root / "cdi200.rom.notes";
	std::string const folder = (root / "S/kiro_cdi/ini").string();
	struct note_case
	{
		const char *what;
		bool stops;
		// what stands in the ini's place: a folder, or a FIFO
		const char *in_place;
		bool fifo;
		std::string shown;
		std::string logged;
	};
	note_case const cases[] = {
		{ "a BIOS file missing", true, nullptr, false, "Not found: cdi200.rom (the log names the folders searched)",
			"log 3 Fatal error: Required files are missing, the machine cannot be run.\n" },
		{ "a folder in place of cdimono1.ini", false, "cdimono1.ini", false, "cdimono1.ini could not be read (Is a directory): its settings are not used",
			"log 3 cdimono1.ini in " + folder + " could not be read (Is a directory): its settings are not used this session, "
			"and it is not written over\n" },
		{ "a FIFO in place of cdimono1.ini", false, "cdimono1.ini", true, "cdimono1.ini could not be read (it is a FIFO): its settings are not used",
			"log 3 cdimono1.ini in " + folder + " could not be read (it is a FIFO): its settings are not used this session, "
			"and it is not written over\n" },
		{ "a FIFO in place of ui.ini", false, "ui.ini", true, "ui.ini could not be read (it is a FIFO): it is neither used nor written",
			"log 3 ui.ini in " + folder + " could not be read (it is a FIFO): its settings are not used this session, "
			"and it is not written over\n" },
	};
	for (note_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		// the system folder is every scenario's: it is put back whatever fails
		struct put_back
		{
			fs::path from, to;
			~put_back()
			{
				std::error_code ignored;
				if (!from.empty())
					fs::rename(from, to, ignored);
			}
		} const bios_back{ c.stops ? aside : fs::path(), rom };
		if (c.stops)
			fs::rename(rom, aside);
		else if (!c.fifo)
			fs::create_directories(root / "S/kiro_cdi/ini" / c.in_place);
		else
		{
			fs::create_directories(root / "S/kiro_cdi/ini");
			ASSERT_EQ(0, ::mkfifo((root / "S/kiro_cdi/ini" / c.in_place).c_str(), 0600));
		}
		std::string const starts = "var kiro_cdi_read_config enabled\ncontent " + C("disc1.iso") + "\nframes 6\n"
				"disk@2 unload\ndisk@2 load " + C("disc1.iso") + "\n";
		for (int process = 0; process < 2; ++process)
		{
			SCOPED_TRACE(process ? "after a restart" : "first run");
			auto r = run(starts, "", process == 0);
			EXPECT_EQ(r.exit_code, 0) << r.text;
			EXPECT_EQ(2, r.count(c.stops ? "\nload false\n" : "\nload true\n")) << r.text;
			EXPECT_EQ(2, r.count("\nmessage 300 " + c.shown + "\n")) << r.text;
			EXPECT_EQ(2, r.count("\nmessage ")) << r.text;
			EXPECT_EQ(2, r.count("\n" + c.logged)) << r.text;
			EXPECT_FALSE(r.contains("\nreplaced message")) << r.text;
			EXPECT_TRUE(r.has("breaches 0")) << r.text;
		}
		fs::remove_all(root / "S/kiro_cdi/ini");
	}
}

// One failed read of a sound cdimono1.ini at a start, whichever of the
// start's three readings meets it: the note says its settings are not used
// and it is not written over, and so it is: the quit leaves it as it was and
// says why. The next content of the run reads it whole, uses it and writes
// it at its quit. Again after a restart.
TEST_F(ini_scenarios, AFailedReadOfAnIniAtAStartIsWhatItsNoteSays)
{
	std::string const mine = "brightness 0.5\n";
	fs::path const file = root / "S/kiro_cdi/ini/cdimono1.ini";
	std::string const unread = "log 3 cdimono1.ini in " + file.parent_path().string() + " could not be read (Input/output error): its settings are not "
			"used this session, and it is not written over\n";
	std::string const kept = "log 3 The settings were not written to " + file.string() + ": it could not be read when the session started "
			"(Input/output error); the file keeps what it held\n";
	for (int nth = 1; nth <= 3; ++nth)
		for (int process = 0; process < 2; ++process)
		{
			SCOPED_TRACE("read " + std::to_string(nth) + (process ? ", after a restart" : ""));
			ini("cdimono1.ini", mine);
			auto r = run("vfs 3\nvfs_fail read " + std::to_string(nth) + "\nvar kiro_cdi_read_config enabled\nvar kiro_cdi_write_config enabled\n"
					"content " + C("disc1.iso") + "\nframes 60\ndisk@30 unload\ndisk@30 load " + C("disc1.iso") + "\n");
			EXPECT_EQ(r.exit_code, 0) << r.text;
			EXPECT_EQ(2, r.count("\nload true\n")) << r.text;
			EXPECT_EQ(1, r.count("\n" + unread)) << r.text;
			EXPECT_EQ(1, r.count("\nmessage 300 cdimono1.ini could not be read (Input/output error): its settings are not used\n")) << r.text;
			EXPECT_EQ(1, r.count("\n" + kept)) << r.text;
			EXPECT_EQ(1, r.count("\nmessage 300 Settings not written to cdimono1.ini: it could not be read when the session started\n")) << r.text;
			// the second content's quit wrote the settings it used
			std::string const written = read_text_file(file);
			EXPECT_NE(std::string::npos, written.find("\nbrightness                0.5\n")) << written;
			EXPECT_NE(std::string::npos, written.find("\nwriteconfig               1\n")) << written;
			EXPECT_TRUE(r.has("breaches 0")) << r.text;
		}
}

// "Write configuration" that keeps a hand-made ini it did not read says so
// on the host's screen too, with the reason in force: "Read configuration"
// as the session started, also when the menu shows it turned on since
// (which reads nothing before the next start). At each content's quit,
// once; twice in one run, and again after a restart.
TEST_F(ini_scenarios, AKeptIniIsSaidOnScreenWithItsReason)
{
	std::string const mine = "# my own set-up\nsnapsize 640x480\n";
	std::string const shown = "message 300 Settings not written to cdimono1.ini: \"Read configuration\" was off when the session started\n";
	std::string const logged = "log 3 The settings were not written to " + (root / "S/kiro_cdi/ini/cdimono1.ini").string()
			+ ": it was not read in this session, as \"readconfig\" (the host's \"Read configuration\") was off when it started; "
			"the file keeps what it held\n";
	struct kept_case { const char *what; std::string script; int refusals; };
	kept_case const cases[] = {
		{ "off, two starts", "content " + C("disc1.iso") + "\nframes 6\ndisk@3 unload\ndisk@3 load " + C("disc1.iso") + "\n", 2 },
		{ "turned on in mid-run", "content " + C("disc1.iso") + "\nframes 6\nvar@2 kiro_cdi_read_config enabled\n", 1 },
	};
	for (kept_case const &c : cases)
		for (int process = 0; process < 2; ++process)
		{
			SCOPED_TRACE(std::string(c.what) + (process ? ", after a restart" : ""));
			ini("cdimono1.ini", mine);
			auto r = run("var kiro_cdi_write_config enabled\nvar kiro_cdi_read_config disabled\n" + c.script, "", process == 0);
			EXPECT_EQ(r.exit_code, 0) << r.text;
			EXPECT_EQ(mine, read_text_file(root / "S/kiro_cdi/ini/cdimono1.ini"));
			EXPECT_EQ(c.refusals, r.count(logged)) << r.text;
			// once for each quit that met it
			EXPECT_EQ(c.refusals, r.count(shown)) << r.text;
			EXPECT_FALSE(r.contains("\"Read configuration\") is off")) << r.text;
			EXPECT_TRUE(r.has("breaches 0")) << r.text;
		}
}

// A damaged cdimono1.ini whose write at the quit fails: after the start
// kept its copy, on a disc that fills between the checks and the write or
// at the final rename, or in a folder full from the start, which kept no
// copy and so writes nothing. The folder holds the file as it was, and its
// copy where the start made one, and the log says what is where. The next
// start, after a restart, finds it damaged again and says so with the copy
// it has, and its quit writes the settings beside that copy.
TEST_F(ini_scenarios, ADamagedIniWhoseWriteFailsKeepsWhatItHeld)
{
	fs::path const folder = root / "S/kiro_cdi/ini";
	fs::path const file = folder / "cdimono1.ini", copy = folder / "cdimono1.damaged.ini";
	std::string const damaged = "snapsize 640x480\nnosuchoption 1\n";
	std::string const starts = "vfs 3\nvar kiro_cdi_read_config enabled\nvar kiro_cdi_write_config enabled\ncontent " + C("disc1.iso") + "\nframes 6\n";
	// the host's calls of a slot in a run: the quit's ini is its last write and rename
	auto const calls = [] (scenario_result const &r, std::string const &slot) {
		for (std::string const &line : r.lines)
			if (line.rfind("vfs " + slot + " ", 0) == 0)
				return std::stoi(line.substr(slot.size() + 5));
		return 0;
	};
	std::string const kept = "a copy is kept as cdimono1.damaged.ini";
	struct failure { const char *what; const char *slot; const char *then; bool full; std::string noted, logged; };
	failure const cases[] = {
		{ "a disc that fills", "write", "+ ENOSPC", false, kept, ": No space left on device; the file keeps what it held, and a copy of it is kept as "
			+ copy.string() },
		{ "a failed rename", "rename", " EIO", false, kept, ": Input/output error; the file keeps what it held, and a copy of it is kept as "
			+ copy.string() },
		{ "a full folder", nullptr, nullptr, true, "no copy of it could be kept",
			": it is damaged and could not be kept aside (No space left on device); the file keeps what it held" },
	};
	for (failure const &c : cases)
	{
		SCOPED_TRACE(c.what);
		std::string script = starts;
		if (c.slot)
		{
			ini("cdimono1.ini", damaged);
			auto const probe = run(starts);
			script = "vfs_fail " + std::string(c.slot) + " " + std::to_string(calls(probe, c.slot)) + c.then + "\n" + starts;
			fs::remove_all(folder);
		}
		{
			// a real full disc where the machine lets a test mount one
			std::unique_ptr<full_disc> const disc(c.full ? new full_disc(folder, 1 << 20) : nullptr);
			ini("cdimono1.ini", damaged);
			if (disc && disc->mounted())
				disc->fill();
			else if (disc)
				script = "vfs_fail write 1+ ENOSPC\n" + starts;
			auto const r = run(script);
			EXPECT_EQ(r.exit_code, 0) << r.text;
			EXPECT_TRUE(r.has("message 300 cdimono1.ini is damaged: what cannot be read is not used; " + c.noted)) << r.text;
			EXPECT_EQ(1, r.count("\nlog 3 The settings " + std::string(c.slot ? "could not be" : "were not") + " written to " + file.string()
					+ c.logged + "\n")) << r.text;
			// where every write fails, the screen's one line has no room for it
			if (!disc || disc->mounted())
				EXPECT_TRUE(r.contains("Settings not written to cdimono1.ini")) << r.text;
			EXPECT_TRUE(r.has("breaches 0")) << r.text;
			EXPECT_EQ(damaged, read_text_file(file));
			EXPECT_EQ(c.full ? std::string() : damaged, read_text_file(copy));
			std::vector<std::string> names;
			for (auto const &entry : fs::directory_iterator(folder))
				if (entry.path().filename().string()[0] != '.')
					names.push_back(entry.path().filename().string());
			std::sort(names.begin(), names.end());
			std::vector<std::string> const left = c.full ? std::vector<std::string>{ "cdimono1.ini" }
					: std::vector<std::string>{ "cdimono1.damaged.ini", "cdimono1.ini" };
			EXPECT_EQ(left, names);
		}
		// where the folder was a tmpfs, the next start finds what it held
		ini("cdimono1.ini", damaged);
		auto const next = run(starts, "", false);
		EXPECT_TRUE(next.has("message 300 cdimono1.ini is damaged: what cannot be read is not used; " + kept)) << next.text;
		EXPECT_FALSE(next.contains("Settings not written")) << next.text;
		EXPECT_NE(std::string::npos, read_text_file(file).find("\nwriteconfig               1\n"));
		EXPECT_EQ(damaged, read_text_file(copy));
		EXPECT_FALSE(fs::exists(folder / "cdimono1.damaged-2.ini"));
		fs::remove_all(folder);
	}
}

// A damaged ini with a copy kept before: the start keeps it under the next
// name, which the note on the host's screen gives. Twice, the second start
// finding both copies.
TEST_F(ini_scenarios, ASecondDamagedIniNamesItsCopyOnScreen)
{
	fs::path const folder = root / "S/kiro_cdi/ini";
	ini("cdimono1.damaged.ini", "# the first copy\n");
	for (int n = 2; n <= 3; ++n)
	{
		SCOPED_TRACE(n);
		std::string const copy = "cdimono1.damaged-" + std::to_string(n) + ".ini";
		ini("cdimono1.ini", "nosuchoption " + std::to_string(n) + "\n");
		auto r = run("var kiro_cdi_read_config enabled\nvar kiro_cdi_write_config enabled\ncontent " + C("disc1.iso") + "\nframes 4\n", "", n == 2);
		EXPECT_TRUE(r.has("load true")) << r.text;
		EXPECT_TRUE(r.has("message 300 cdimono1.ini is damaged: what cannot be read is not used; a copy is kept as " + copy)) << r.text;
		EXPECT_EQ("nosuchoption " + std::to_string(n) + "\n", read_text_file(folder / copy));
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
}

// A damaged ini's report quotes its bytes: what the host's screen gets
// holds no control byte, at each start.
TEST_F(ini_scenarios, ADamagedIniShowsNoControlByteOnScreen)
{
	ini("cdimono1.ini", "\x12\x01\x7f\nnosuchoption 1\n");
	for (int process = 0; process < 2; ++process)
	{
		SCOPED_TRACE(process ? "after a restart" : "first start");
		auto r = run("var kiro_cdi_read_config enabled\ncontent " + C("disc1.iso") + "\nframes 30\n", "", process == 0);
		EXPECT_TRUE(r.has("load true")) << r.text;
		EXPECT_TRUE(r.contains("message 300 Error in command line: While parsing cdimono1.ini: Warning: unknown option in INI: ??? ")) << r.text;
		std::istringstream lines(r.text);
		for (std::string line; std::getline(lines, line);)
		{
			if (!line.starts_with("message "))
				continue;
			EXPECT_TRUE(std::none_of(line.begin(), line.end(), [] (char b) { return std::uint8_t(b) < 0x20 || b == '\x7f'; }))
					<< ::testing::PrintToString(line);
		}
		EXPECT_TRUE(r.has("breaches 0")) << r.text;
	}
}

TEST_F(ini_scenarios, MalformedPluginIniIsReportedAndTheLoadGoesOn)
{
	// a last line without a value and without a line end
	ini("plugin.ini", "x 1\nbroken");
	auto r = run("content " + C("disc1.iso") + "\nframes 1\n");
	EXPECT_TRUE(r.contains("**Error loading plugin.ini**")) << r.text;
	EXPECT_TRUE(r.has("load true"));
}

} // anonymous namespace
