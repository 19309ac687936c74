// The start road in the built plug-in under the test host, one process per
// script: a system folder S with the demo ROM set, a save folder V, discs
// written here.
#include "../tools/testhost_run.h"
#include "demo_rom_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The test host's report after the plug-in's own standard output.
struct scenario_result : testhost_result
{
	std::string text;

	bool contains(const std::string &part) const { return text.find(part) != std::string::npos; }
	// A missing part gives npos; a search that starts from an earlier hit lets a test check the
	// order of events.
	std::size_t position(const std::string &part, std::size_t from = 0) const { return text.find(part, from); }
	int count(const std::string &part) const
	{
		int n = 0;
		// The search goes on one character after each hit, so overlapping matches count too.
		for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
			++n;
		return n;
	}
};

// Creates the parent folders and replaces an existing file. Binary mode keeps the zero bytes and
// line ends as given.
void write_file(const fs::path &path, const std::string &bytes)
{
	fs::create_directories(path.parent_path());
	std::ofstream out(path, std::ios::binary);
	out << bytes;
}

class start_scenarios : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// Leftovers of an earlier run go first. What is built here is shared by all tests of the
		// suite, so a test that changes S must put it back.
		root = testhost_scratch_dir() / "start";
		fs::remove_all(root);
		copy_demo_rom_set(root / "S/kiro_cdi/bios/cdimono1");
		// two small data discs and a junk container
		write_file(root / "c/disc1.iso", std::string(2048 * 32, '\0'));
		// 32 sectors of 2352 bytes, the sector size the cue sheet names; the plain image above has
		// 32 sectors of 2048.
		write_file(root / "c/sub/disc2.bin", std::string(2352 * 32, '\0'));
		write_file(root / "c/sub/disc2.cue", "FILE \"disc2.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
		write_file(root / "c/bad.chd", "this is no CHD container at all, only text\n");
		write_file(root / "c/missing.cue", "FILE \"gone.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
		// Starts with a byte order mark and a comment line, and ends its lines with CR LF, so the
		// list reader must cope with all three. The entries are relative to the list's own folder.
		write_file(root / "c/set.m3u", "\xef\xbb\xbf# the set\r\ndisc1.iso\r\nsub/disc2.cue\r\n");
		write_file(root / "c/txt.m3u", "disc1.iso\nnotes.txt\n");
		// The .iso ending brings this line to 4099 characters, over the limit of 4095 that the
		// failure test expects.
		write_file(root / "c/long.m3u", std::string(4095, 'a') + ".iso\n");
	}

	std::string S() const { return (root / "S").string(); }
	std::string V() const { return (root / "V").string(); }
	std::string C(const std::string &name) const { return (root / "c" / name).string(); }

	// A fresh save folder per scenario, so files found are this run's.
	scenario_result run(const std::string &body)
	{
		// Counts over all runs, so no script or report is overwritten by a later one in the same
		// process.
		static int counter = 0;
		fs::remove_all(root / "V");
		fs::create_directories(root / "V");
		fs::path const script = root / ("s" + std::to_string(++counter) + ".script");
		// The counter already moved on for the script name, so both files carry the same number.
		fs::path const out = root / ("s" + std::to_string(counter) + ".out");
		// A body starts after these common lines and must end its own last line, since nothing is
		// added behind it.
		write_file(script, "options_version 2\ndisk_version 1\nlog on\nsystem_dir " + S() + "\nsave_dir " + V() + "\n" + body);
		// The single quotes let the paths contain spaces. Standard output goes to the file read
		// below, and standard error is dropped.
		std::string const cmd = std::string("'") + KIRO_TESTHOST + "' --strict '" + KIRO_PLUGIN + "' '" + script.string() + "' >'" +
			out.string() + "' 2>/dev/null";
		int const status = std::system(cmd.c_str());
		scenario_result r;
		// system returns a wait status, not an exit code. A host ended by a signal becomes -1 and
		// can't pass for a clean exit of 0.
		r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		r.text = read_text_file(out);
		// The report is kept twice: as lines for exact comparison, and as one text in which a
		// leading newline ties a search to the start of a line.
		std::istringstream lines(r.text);
		for (std::string l; std::getline(lines, l);)
			r.lines.push_back(l);
		return r;
	}

	static inline fs::path root;
};

TEST_F(start_scenarios, DiscLoadsRunsAndTearsDown)
{
	auto r = run("content " + C("disc1.iso") + "\nframes 3\ndisk@1 state\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(r.has("load true")) << r.text;
	EXPECT_TRUE(r.has("log 1 RES:0"));
	// A wrong checksum is logged but does not stop the start: load is true and no message line
	// appears.
	EXPECT_TRUE(r.contains("log 2 cdi200.rom WRONG CHECKSUMS"));
	EXPECT_TRUE(r.contains("BAD_DUMP"));
	EXPECT_FALSE(r.contains("\nmessage ")) << r.text;
	EXPECT_TRUE(r.has("disk state index 0 of 1 tray closed label disc1"));
	// Each search begins at the hit before it, so the three marks must appear in this order:
	// deinit, finish begin, finish end.
	std::size_t const deinit = r.position("RETRO DEINIT\n");
	ASSERT_NE(deinit, std::string::npos);
	std::size_t const begin = r.position("retro_finish begin\n", deinit);
	ASSERT_NE(begin, std::string::npos);
	EXPECT_NE(r.position("retro_finish end\n", begin), std::string::npos);
	// The folder is named after the disc image. V was emptied before the run, so the file can only
	// come from it.
	fs::path const nvram = root / "V/kiro_cdi/nvram/disc1/cdimono1/mk48t08";
	ASSERT_TRUE(fs::exists(nvram));
	EXPECT_EQ(fs::file_size(nvram), 8192u);
	EXPECT_TRUE(r.has("breaches 0"));
}

TEST_F(start_scenarios, ListOfDiscsSwapsThroughTheTray)
{
	// The list holds disc1 as entry 0 and disc2 as entry 1. The script starts on entry 1, swaps to
	// 0 through the open tray, tries a swap with the tray closed, removes the selected disc, and
	// at last puts a junk container in its place.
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
	// One of two entries is gone, and an index equal to the count, 1 of 1, stands for no disc.
	EXPECT_TRUE(r.has("disk state index 1 of 1 tray closed label (none)")) << r.text;
	EXPECT_TRUE(r.has("disk insert -> false")) << r.text;
	EXPECT_TRUE(r.contains("log 3 Unable to insert disc: " + C("bad.chd")));
	// A failed insert leaves the tray open. The bad disc stays in the list with its label, and the
	// host carries on.
	EXPECT_TRUE(r.has("disk state index 0 of 1 tray open label bad")) << r.text;
	EXPECT_TRUE(r.has("breaches 0"));
}

TEST_F(start_scenarios, FailedStartsEndWithAMessageAndTheHostLivesOn)
{
	// Each case pairs the start of a script with texts that must all turn up in the report. The
	// path case has 1 + 600 + 4 = 605 characters, well over 512.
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
		// Frames are still asked for after the failed load. The exit code must be 0 all the same,
		// because a refused start is an ordinary result for the host.
		auto r = run(c.script + "frames 2\n");
		SCOPED_TRACE(c.texts[0]);
		EXPECT_EQ(r.exit_code, 0) << r.text;
		EXPECT_TRUE(r.has("load false")) << r.text;
		for (auto const &text : c.texts)
			EXPECT_TRUE(r.contains(text)) << text << "\n" << r.text;
		// The user gets a message in addition to the log line checked next.
		EXPECT_TRUE(r.contains("\nmessage 300 ")) << r.text;
		EXPECT_TRUE(r.contains("log 3 ")) << r.text;
		EXPECT_TRUE(r.has("breaches 0"));
	}
}

TEST_F(start_scenarios, MissingRomFileStopsTheStart)
{
	fs::path const rom = root / "S/kiro_cdi/bios/cdimono1/cdi200.rom";
	fs::path const aside = root / "cdi200.rom.aside";
	fs::rename(rom, aside);
	auto r = run("content " + C("disc1.iso") + "\nframes 2\n");
	// The file goes back before the first check, so no failing check can leave the shared ROM set
	// incomplete for the tests that follow.
	fs::rename(aside, rom);
	EXPECT_TRUE(r.has("load false")) << r.text;
	EXPECT_TRUE(r.contains("cdi200.rom NOT FOUND (tried in cdimono1)")) << r.text;
	EXPECT_TRUE(r.contains("Required files are missing, the machine cannot be run."));
	EXPECT_TRUE(r.contains("\nmessage 300 "));
	EXPECT_TRUE(r.has("breaches 0"));
}

TEST_F(start_scenarios, UnloadAndLoadAgain)
{
	// Four loads in one process: disc1, disc2, the junk container and disc1 again. That makes
	// three good starts and one failed one, which the counts below rely on.
	auto r = run("content " + C("disc1.iso") + "\nframes 6\n"
		"disk@2 unload\ndisk@2 load " + C("sub/disc2.cue") + "\ndisk@3 state\n"
		"disk@4 unload\ndisk@4 load " + C("bad.chd") + "\ndisk@5 load " + C("disc1.iso") + "\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_EQ(r.count("log 1 RES:0"), 3) << r.text;
	// the plug-in's own lines come before the report; the teardown of the
	// first start stands between its "RES:0" and the next one's
	std::size_t const first_res = r.position("log 1 RES:0");
	// The three lines are searched as one text, so nothing may be printed between them.
	std::size_t const finish = r.position("retro_finish begin\nretro exit machine\nretro_finish end\n");
	ASSERT_NE(finish, std::string::npos) << r.text;
	EXPECT_LT(finish, first_res);
	// frames after a new load run the machine again
	EXPECT_TRUE(r.has("run 3 polls 1 video dupe audio 960") || r.has("run 3 polls 1 video 640x480 pitch 2560 audio 960")) << r.text;
	EXPECT_TRUE(r.has("disk state index 0 of 1 tray closed label disc2")) << r.text;
	// a good load after a failed one starts
	EXPECT_EQ(r.count("\nload true"), 3) << r.text;
	// The leading newline ties the match to the start of a line.
	EXPECT_EQ(r.count("\nload false"), 1) << r.text;
	EXPECT_TRUE(r.has("breaches 0"));
}

TEST_F(start_scenarios, AutoSaveAtUnload)
{
	// The same disc is loaded twice, so the second start meets the state saved by the first and
	// must still succeed.
	auto r = run("var kiro_cdi_auto_save enabled\ncontent " + C("disc1.iso") + "\nframes 4\n"
		"disk@2 unload\ndisk@3 load " + C("disc1.iso") + "\n");
	ASSERT_EQ(r.exit_code, 0) << r.text;
	EXPECT_TRUE(fs::exists(root / "V/kiro_cdi/states/cdimono1/auto.sta")) << r.text;
	EXPECT_EQ(r.count("\nload true"), 2) << r.text;
}

} // anonymous namespace

namespace {

// Inherits the suite setup, which builds the shared folders anew for this suite, and adds
// configuration files to S.
class ini_scenarios : public start_scenarios
{
protected:
	// S outlives a single test, so the folder is removed each time; a leftover file would change
	// the next test's start.
	void TearDown() override { fs::remove_all(root / "S/kiro_cdi/ini"); }
	void ini(const std::string &name, const std::string &text) { write_file(root / "S/kiro_cdi/ini" / name, text); }
};

TEST_F(ini_scenarios, ReadconfigReadsTheStandardFilesAtEachReading)
{
	// The unknown option must be reported as an error, yet the load still succeeds.
	ini("cdimono1.ini", "nosuchoption 1\n");
	auto on = run("var kiro_cdi_read_config enabled\ncontent " + C("disc1.iso") + "\nframes 1\n");
	EXPECT_TRUE(on.has("load true")) << on.text;
	// the early hash-path pass, the front end and the manager each read them
	for (const char *name : { "horizont", "console", "raster", "source/cdi", "cdimono1" })
		EXPECT_EQ(on.count(std::string("log 0 Attempting load of ") + name + ".ini\n"), 3) << name << on.text;
	// Twice in each of the three passes, where the other names are tried once per pass.
	EXPECT_EQ(on.count("log 0 Attempting load of tulk.ini\n"), 6);
	EXPECT_TRUE(on.contains("log 0 Parsing cdimono1.ini"));
	EXPECT_TRUE(on.contains("log 3 Error in command line:")) << on.text;

	// The file is still in place and only the option is left out, so the missing log lines show
	// that reading is off by default.
	auto off = run("content " + C("disc1.iso") + "\nframes 1\n");
	EXPECT_TRUE(off.has("load true"));
	EXPECT_FALSE(off.contains("Attempting load of"));
	EXPECT_FALSE(off.contains("Parsing cdimono1.ini"));
}

TEST_F(ini_scenarios, PluginNamedInTheIniStopsTheStart)
{
	// Unlike an unknown option, a plugin that can't be loaded is fatal and makes the load fail.
	ini("tulk.ini", "plugin foo\n");
	auto r = run("var kiro_cdi_read_config enabled\ncontent " + C("disc1.iso") + "\nframes 1\n");
	EXPECT_TRUE(r.has("load false")) << r.text;
	EXPECT_TRUE(r.contains("log 3 Fatal error: Could not load plugin: foo")) << r.text;
	EXPECT_TRUE(r.contains("log 1 RES:3"));
	EXPECT_TRUE(r.has("breaches 0"));
}

TEST_F(ini_scenarios, MalformedPluginIniIsReportedAndTheLoadGoesOn)
{
	// a last line without a value and without a line end
	ini("plugin.ini", "x 1\nbroken");
	// The option that turns on configuration reading is not set here, so plugin.ini is read
	// regardless of it.
	auto r = run("content " + C("disc1.iso") + "\nframes 1\n");
	EXPECT_TRUE(r.contains("**Error loading plugin.ini**")) << r.text;
	EXPECT_TRUE(r.has("load true"));
}

} // anonymous namespace
