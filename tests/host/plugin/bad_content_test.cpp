// Broken content through the test host: every cause reaches the host's log
// (the report's "log" lines), never the plug-in's standard output, and
// nothing is written beside the content.
#include "tools/testhost_run.h"

#include "demo_rom_set.h"
#include "scratch_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::set<std::string> listing(const fs::path &dir)
{
	std::set<std::string> names;
	for (const auto &entry : fs::recursive_directory_iterator(dir))
		names.insert(entry.path().lexically_relative(dir).string() + " " + std::to_string(entry.is_regular_file() ? entry.file_size() : 0));
	return names;
}

// the standard error without the test host's own closing line
std::string plugin_errors(const testhost_result &r)
{
	std::string out;
	std::istringstream in(r.errors);
	for (std::string line; std::getline(in, line);)
		if (line.rfind("testhost: ", 0) != 0)
			out += line + "\n";
	return out;
}

// a raw sector image: a mode 2 data track of 20 sectors, then 20 of audio
constexpr int RAW = 2352;
const char two_tracks[] = "FILE \"two.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n"
		"  TRACK 02 AUDIO\r\n    INDEX 01 00:00:20\r\n";

struct bad_case
{
	const char *name;
	const char *content;        // in the content folder
	std::vector<std::string> logged;   // each in some log line
	bool loads;
	std::vector<std::string> shown = {};  // each in some message on screen
};

TEST(BadContent, EachCauseReachesTheHostLog)
{
	const fs::path root = testhost_scratch_dir() / "bad_content";
	fs::remove_all(root);
	const fs::path system = root / "S", content = root / "c";
	copy_demo_rom_set(system / "kiro_cdi/bios/cdimono1");
	write_file(content / "missing.cue", "FILE \"gone.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
	write_file(content / "cut1/two.cue", two_tracks);
	write_file(content / "cut1/two.bin", std::string(RAW * 10 + 7, '\0'));
	write_file(content / "cut2/two.cue", two_tracks);
	write_file(content / "cut2/two.bin", std::string(RAW * 30 + 100, '\0'));
	std::mt19937 random(60);
	std::string junk(2048 * 40 + 1000, '\0');
	for (char &c : junk)
		c = char(random());
	write_file(content / "junk.iso", junk);

	const std::string gone = (content / "gone.bin").string(), cut1 = (content / "cut1/two.bin").string(),
			cut2 = (content / "cut2/two.bin").string();
	const bad_case cases[] = {
		{ "missing track file", "missing.cue", { "log 3 ERROR: couldn't find bin file [" + gone + "]",
			"log 3 Fatal error: Device CD-ROM Image load failed: Unable to open file " + gone + ": No such file or directory" }, false,
			{ "Not found: gone.bin" } },
		{ "cut inside track 1", "cut1/two.cue", { "log 3 ERROR: track 2 starts past the end of [" + cut1 + "]",
			"log 3 Fatal error: Device CD-ROM Image load failed: Error reading input file " + (content / "cut1/two.cue").string() + ": " }, false,
			{ "Error reading input file two.cue: " } },
		{ "cut inside the audio track", "cut2/two.cue", { "log 2 WARNING: track 2 of [" + cut2
			+ "] ends inside a sector: 23620 bytes hold 10 whole sectors of 2352 bytes and 100 bytes more" }, true },
		{ "random bytes as an ISO", "junk.iso", { "log 3 ERROR: Unrecognized track type",
			"log 3 Fatal error: Device CD-ROM Image load failed: Error reading input file " + (content / "junk.iso").string()
					+ ": Unsupported format" }, false },
	};
	const std::set<std::string> before = listing(content);
	for (const bad_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		const fs::path save = root / "V";
		fs::remove_all(save);
		fs::create_directories(save);
		const testhost_result r = run_testhost(KIRO_TESTHOST, KIRO_PLUGIN, "options_version 2\ndisk_version 1\nlog on\nsystem_dir "
				+ system.string() + "\nsave_dir " + save.string() + "\ncontent " + (content / c.content).string() + "\nframes 3\n", "--strict");
		EXPECT_EQ(0, r.exit_code) << r.report;
		EXPECT_TRUE(r.has(c.loads ? "load true" : "load false")) << r.report;
		EXPECT_TRUE(r.has("breaches 0"));
		for (const std::string &line : c.logged)
		{
			bool found = false;
			for (const std::string &l : r.lines)
				found = found || l.rfind(line, 0) == 0;
			EXPECT_TRUE(found) << line << "\n" << r.report;
		}
		// the screen names the files alone
		for (const std::string &text : c.shown)
		{
			bool found = false;
			for (const std::string &l : r.lines)
				found = found || (l.rfind("message ", 0) == 0 && l.find(text) != std::string::npos);
			EXPECT_TRUE(found) << text << "\n" << r.report;
		}
		EXPECT_EQ("", r.output);
		EXPECT_EQ("", plugin_errors(r));
	}
	EXPECT_EQ(before, listing(content));
}

// A BIOS folder that cannot be read: the missing files, then one line with
// the folders searched, in the order they were searched.
TEST(BadContent, MissingBiosNamesTheFoldersSearched)
{
	const fs::path root = testhost_scratch_dir() / "bad_bios";
	fs::remove_all(root);
	const fs::path system = root / "S", content = root / "c", save = root / "V";
	// a file where the folder should be
	write_file(system / "kiro_cdi/bios/cdimono1", "not a folder");
	write_file(content / "disc.iso", std::string(2048 * 20, '\0'));
	fs::create_directories(save);
	const testhost_result r = run_testhost(KIRO_TESTHOST, KIRO_PLUGIN, "options_version 2\ndisk_version 1\nlog on\nsystem_dir "
			+ system.string() + "\nsave_dir " + save.string() + "\ncontent " + (content / "disc.iso").string() + "\nframes 2\n", "--strict");
	EXPECT_EQ(0, r.exit_code);
	EXPECT_TRUE(r.has("load false")) << r.report;
	const int missing = r.index_of("log 3 cdi200.rom NOT FOUND (tried in cdimono1)");
	ASSERT_GE(missing, 0) << r.report;
	const std::string folders = "log 3 Folders searched, in order: " + (content / "cdimono1").string() + ", "
			+ (system / "kiro_cdi/bios/cdimono1").string() + "\n";
	int at = -1;
	for (std::size_t i = 0; i < r.lines.size(); ++i)
		if ((r.lines[i] + "\n").rfind("log 3 Folders searched", 0) == 0)
			at = int(i);
	ASSERT_GT(at, missing) << r.report;
	EXPECT_EQ(folders, r.lines[std::size_t(at)] + "\n");
	EXPECT_NE(std::string::npos, r.report.find("Required files are missing, the machine cannot be run."));
	EXPECT_EQ("", r.output);
	EXPECT_EQ("", plugin_errors(r));
}

// A BIOS, cartridge or disc file that is there but would not open (one failed open of
// the host's) is named with why, in the log and on screen, never as not
// found; the next start, where it opens, runs.
TEST(BadContent, AFileThatWouldNotOpenIsNamedAsSuch)
{
	const fs::path root = testhost_scratch_dir() / "unopened";
	fs::remove_all(root);
	const fs::path system = root / "S", content = root / "c", save = root / "V";
	copy_demo_rom_set(system / "kiro_cdi/bios/cdimono1");
	write_file(content / "disc.iso", std::string(2048 * 32, '\0'));
	const fs::path bios = system / "kiro_cdi/bios/cdimono1/cdi200.rom", disc = content / "disc.iso";
	const fs::path cartridge = system / "kiro_cdi/bios/cdimono1/vmpega.rom";
	const auto run = [&] (const std::string &failing) {
		fs::remove_all(save);
		fs::create_directories(save);
		return run_testhost(KIRO_TESTHOST, KIRO_PLUGIN, "options_version 2\ndisk_version 1\nlog on\nvfs 3\n" + failing + "system_dir "
				+ system.string() + "\nsave_dir " + save.string() + "\ncontent " + disc.string() + "\nframes 2\n", "--strict");
	};
	// the open that loads each, from a start where all open: the disc's
	// first, the BIOS's last (the BIOS check before the load opens it too)
	const testhost_result probe = run("");
	ASSERT_TRUE(probe.has("load true")) << probe.report;
	const auto loading_open = [&probe] (const fs::path &path, bool last) {
		unsigned n = 0, found = 0;
		for (const std::string &l : probe.starting("vfs_path open "))
			if (++n, l == "vfs_path open " + path.string())
			{
				found = n;
				if (!last)
					break;
			}
		return found;
	};

	// `line` starts the error's log line, or follows the demo BIOS's checksum lines in it
	struct unopened { const char *what; fs::path path; bool last; std::string line, shown; bool leads = true; };
	const unopened cases[] = {
		// one line, as no frame follows: what stopped the start, and the file
		{ "the BIOS", bios, true, "cdi200.rom COULD NOT BE OPENED: the host gave no reason (" + bios.string() + ")",
			"Could not be opened: cdi200.rom (the log names the folders searched)" },
		// optional where it is found nowhere: there, it is the machine's
		{ "the optional cartridge ROM", cartridge, true, "vmpega.rom COULD NOT BE OPENED: the host gave no reason (" + cartridge.string() + ")",
			"Could not be opened: vmpega.rom (the log names the folders searched)", false },
		{ "the disc", disc, false, "Fatal error: Device CD-ROM Image load (-cdrom " + disc.string() + ") failed: the host gave no reason",
			"Device CD-ROM Image load (-cdrom " + disc.filename().string() + ") failed: the host gave no reason" },
	};
	for (const unopened &c : cases)
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE(std::string(c.what) + (round ? ", again" : ""));
			const unsigned nth = loading_open(c.path, c.last);
			ASSERT_NE(0u, nth);
			const testhost_result r = run("vfs_fail open " + std::to_string(nth) + "\n");
			EXPECT_TRUE(r.has("load false")) << r.report;
			EXPECT_NE(std::string::npos, r.report.find((c.leads ? "\nlog 3 " : "\n") + c.line + "\n")) << r.report;
			EXPECT_TRUE(r.has("message 300 " + (c.shown.empty() ? c.line : c.shown))) << r.report;
			EXPECT_EQ(std::string::npos, r.report.find("NOT FOUND")) << r.report;
			EXPECT_EQ(std::string::npos, r.report.find("No such file")) << r.report;
			EXPECT_EQ("", plugin_errors(r));
		}
	EXPECT_TRUE(run("").has("load true"));
}

} // namespace
