// What a quit and a start that stops leave on the host's screen, through
// the test host as a user meets them: twice in one run of the host and
// again in the next. A host shows only the last line it was sent, so each
// failure is in one line, once, in the order it happened.
#include "demo_rom_set.h"
#include "scratch_file.h"
#include "support/full_disc.h"
#include "tools/testhost_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char *MESSAGE = "message 300 ";

class end_lines : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		root = testhost_scratch_dir() / "end_lines";
		fs::remove_all(root);
		copy_demo_rom_set(root / "S/kiro_cdi/bios/cdimono1");
		write_file(root / "c/disc1.iso", std::string(2048 * 32, '\0'));
	}
	static void TearDownTestSuite() { fs::remove_all(root); }

	static fs::path save() { return root / "V"; }
	static fs::path ini() { return root / "S/kiro_cdi/ini/cdimono1.ini"; }

	// one run of the host on the script's body, two contents in it
	static testhost_result run(const std::string &body) { return run_in(root / "S", save(), body); }
	static testhost_result run_in(const fs::path &system, const fs::path &saves, const std::string &body)
	{
		return run_testhost(KIRO_TESTHOST, KIRO_PLUGIN, "options_version 2\ndisk_version 1\nlog on\nsystem_dir " + system.string()
				+ "\nsave_dir " + saves.string() + "\n" + body, "--strict");
	}

	// The lines the host got from each quit: those after the last frame
	// before a content's unload, then those the plug-in's end sent.
	static std::vector<std::vector<std::string>> quits(const testhost_result &r)
	{
		std::vector<std::vector<std::string>> out;
		std::vector<std::string> since_frame;
		bool ended = false;
		for (const std::string &l : r.lines)
		{
			if (l.rfind("run ", 0) == 0)
				since_frame.clear();
			else if (l.rfind(MESSAGE, 0) == 0)
				since_frame.push_back(l.substr(std::string(MESSAGE).size()));
			else if (l == "unload" || (l == "log 1 RETRO DEINIT" && !ended))
			{
				out.push_back(since_frame);
				since_frame.clear();
				ended = l != "unload";
			}
		}
		// what the end said after the last unload's
		out.push_back(since_frame);
		return out;
	}

	// The line each stopped start left on screen: the last before its
	// "load false".
	static std::vector<std::string> stop_lines(const testhost_result &r)
	{
		std::vector<std::string> out;
		std::string last;
		for (const std::string &l : r.lines)
		{
			if (l.rfind(MESSAGE, 0) == 0)
				last = l.substr(std::string(MESSAGE).size());
			else if (l == "load false")
				out.push_back(last);
			else if (l == "load true")
				last.clear();
		}
		return out;
	}

	static int count(const testhost_result &r, const std::string &part)
	{
		int n = 0;
		for (const std::string &l : r.lines)
			n += l.find(part) != std::string::npos;
		return n;
	}

	static inline fs::path root;
};

// Each failure of a quit reaches the host once, in one line with the
// others, in the order they happened: none is sent twice (the end of the
// plug-in sent the unload's line again, leaving out what came after it),
// and none is lost. The refused ini keeps what it held.
TEST_F(end_lines, EachFailureOfAQuitReachesTheHostOnce)
{
	const std::string states = (save() / "kiro_cdi/states/cdimono1/disc1").string();
	struct quit_case
	{
		const char *what;
		void (*set_up)(const fs::path &save);
		bool ini_refused;
		std::vector<std::string> said;  // in this order, in the quit's one line
	};
	const quit_case cases[] = {
		{ "a folder where the auto slot goes", [] (const fs::path &v) { fs::create_directories(v / "kiro_cdi/states/cdimono1/disc1/auto.sta"); },
			true, { "This session is saved as auto.of-disc1.iso-", "Settings not written to cdimono1.ini" } },
		{ "the configuration file a link loop", [] (const fs::path &v) {
			fs::create_directories(v / "kiro_cdi/cfg");
			fs::create_symlink("cdimono1.cfg", v / "kiro_cdi/cfg/cdimono1.cfg"); },
			true, { "Settings not written to cdimono1.ini: \"Read configuration\" was off when the session started" } },
		{ "the slot's folder a link to one that is gone", [] (const fs::path &v) {
			fs::create_directories(v / "kiro_cdi/states/cdimono1");
			fs::create_symlink(v / "gone", v / "kiro_cdi/states/cdimono1/disc1"); },
			true, { "State file auto.sta cannot be opened for writing", "Settings not written to cdimono1.ini" } },
		{ "the NVRAM file and the configuration files under links to folders that are gone", [] (const fs::path &v) {
			fs::create_directories(v / "kiro_cdi/nvram/disc1");
			fs::create_symlink(v / "gone", v / "kiro_cdi/nvram/disc1/cdimono1");
			fs::create_symlink(v / "gone", v / "kiro_cdi/cfg"); },
			false, { "Saves lost: NVRAM file mk48t08 could not be written", "Set-up lost: default.cfg and cdimono1.cfg" } },
	};
	const std::string held = "# the user's own settings\n";
	for (const quit_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		fs::remove_all(save());
		fs::remove_all(ini().parent_path());
		c.set_up(save());
		if (c.ini_refused)
			write_file(ini(), held);
		const std::string content = (root / "c/disc1.iso").string();
		const std::string body = std::string("var kiro_cdi_auto_save enabled\nvar kiro_cdi_read_config disabled\nvar kiro_cdi_write_config ")
				+ (c.ini_refused ? "enabled" : "disabled") + "\ncontent " + content + "\nframes 8\ndisk@3 unload\ndisk@4 load " + content + "\n";
		for (int host_run = 0; host_run < 2; ++host_run)
		{
			SCOPED_TRACE(host_run ? "the host run again" : "first run of the host");
			const testhost_result r = run(body);
			EXPECT_EQ(r.exit_code, 0) << r.report;
			EXPECT_EQ(count(r, "load true"), 2) << r.report;
			const auto lines = quits(r);
			ASSERT_EQ(lines.size(), 3u) << r.report;
			for (int quit = 0; quit < 2; ++quit)
			{
				SCOPED_TRACE(quit ? "the second content's quit" : "the first content's quit");
				ASSERT_EQ(lines[quit].size(), 1u) << r.report;
				const std::string &line = lines[quit][0];
				std::size_t at = 0;
				for (const std::string &part : c.said)
				{
					const std::size_t found = line.find(part, at);
					EXPECT_NE(found, std::string::npos) << part << "\n" << line;
					at = found == std::string::npos ? at : found + part.size();
				}
			}
			EXPECT_EQ(lines[2], std::vector<std::string>()) << "the plug-in's end said it again\n" << r.report;
			if (c.ini_refused)
			{
				EXPECT_EQ(count(r, "log 3 The settings were not written to " + ini().string()), 2) << r.report;
				EXPECT_EQ(read_text_file(ini()), held);
			}
			EXPECT_TRUE(r.has("breaches 0")) << r.report;
		}
	}
	fs::remove_all(ini().parent_path());
	fs::remove_all(save());
}

// A quit on a full disc calls it full: every file the quit writes (the
// NVRAM file, both configuration files, the system's ini) is said in the
// log with the reason the system gave, never as another, and keeps what it
// held, and the host's line gives that reason once. On a real full disc
// where the machine lets a test mount one, and where the host's writes
// fail for one. Twice in one run of the host and again in the next.
TEST_F(end_lines, AFullDiscAtTheQuitIsCalledFull)
{
	const std::string held = "brightness 0.5\n";
	const std::string content = (root / "c/disc1.iso").string();
	const std::string session = "var kiro_cdi_read_config enabled\nvar kiro_cdi_write_config enabled\ncontent " + content
			+ "\nframes 8\ndisk@3 unload\ndisk@4 load " + content + "\n";
	const std::string why = " (No space left on device): it keeps what it held before this session";
	const full_disc disc(root / "full", std::size_t(4) << 20);
	struct set_up
	{
		const char *what;
		fs::path system, saves;
		std::string script;
	} const set_ups[] = {
		{ "the host's writes fail for a full disc", root / "S", save(), "vfs 3\nvfs_fail write 0 ENOSPC\n" },
		{ "a real full disc", disc.folder() / "S", disc.folder() / "V", "" },
	};
	for (const set_up &u : set_ups)
	{
		SCOPED_TRACE(u.what);
		const bool real = u.script.empty();
		// where no disc can be mounted, the host's failures stand for one
		if (real && !disc.mounted())
			continue;
		const fs::path ini = u.system / "kiro_cdi/ini/cdimono1.ini";
		fs::remove_all(u.saves);
		fs::remove_all(ini.parent_path());
		fs::create_directories(u.saves);
		if (real)
			copy_demo_rom_set(u.system / "kiro_cdi/bios/cdimono1");
		const std::string folder = (u.saves / "kiro_cdi").string();
		for (int host_run = 0; host_run < 2; ++host_run)
		{
			SCOPED_TRACE(host_run ? "the host run again" : "first run of the host");
			disc.empty();
			write_file(ini, held);
			disc.fill();
			const testhost_result r = run_in(u.system, u.saves, u.script + session);
			EXPECT_EQ(r.exit_code, 0) << r.report;
			EXPECT_EQ(count(r, "load true"), 2) << r.report;
			EXPECT_EQ(count(r, "log 3 NVRAM file " + folder + "/nvram/disc1/cdimono1/mk48t08 could not be written" + why), 2) << r.report;
			EXPECT_EQ(count(r, "log 3 Configuration file " + folder + "/cfg/default.cfg could not be written" + why), 2) << r.report;
			EXPECT_EQ(count(r, "log 3 Configuration file " + folder + "/cfg/cdimono1.cfg could not be written" + why), 2) << r.report;
			EXPECT_EQ(count(r, "log 3 The settings could not be written to " + ini.string() + ": No space left on device; the file keeps what it held"), 2)
					<< r.report;
			EXPECT_EQ(count(r, "Input/output error"), 0) << r.report;
			// the first failure and why, once, and how many more the log holds
			const auto lines = quits(r);
			ASSERT_EQ(lines.size(), 3u) << r.report;
			for (int quit = 0; quit < 2; ++quit)
				EXPECT_EQ(lines[quit], std::vector<std::string>{ "Saves lost: NVRAM file mk48t08 could not be written (No space left on device); 2 more in the log" })
						<< r.report;
			EXPECT_EQ(read_text_file(ini), held);
			EXPECT_TRUE(r.has("breaches 0")) << r.report;
		}
		disc.empty();
		fs::remove_all(ini.parent_path());
		fs::remove_all(u.saves);
	}
}

// The line a start that stops leaves names what is missing first, by its
// name alone and whole where it fits (a dump's name, one with spaces and
// brackets), losing its middle only where it must, then the start's other
// notes follow: an ini that could not be read is not dropped, nor why.
// Twice in one run of the host, and in the next.
TEST_F(end_lines, AStartThatStopsNamesWhatIsMissingFirst)
{
	const fs::path roms = root / "S/kiro_cdi/bios/cdimono1", aside = root / "aside";
	const std::string servo = "zx405037p__cdi_servo_2.1__b43t__llek9215.mc68hc705c8a_withtestrom.7201";
	const std::string long_track = "Castle_Quest_-_The_Lost_Kingdom_of_the_Northern_Isles_(Europe)_(En,Fr,De,Es)_(Track_01).bin";
	struct stop_case
	{
		const char *what;
		std::string track;  // a CUE's missing track file, or none: the servo's program is missing
		std::string begins, ends;  // the stop's line
	};
	const stop_case cases[] = {
		{ "a dump's track file", "Castle_Quest_(Europe)_(Track_01).bin",
			"Not found: Castle_Quest_(Europe)_(Track_01).bin; cdimono1.ini could not be read (Is a directory)", "" },
		{ "a track file named with spaces", "Castle Quest (Europe) (Track 01).bin",
			"Not found: Castle Quest (Europe) (Track 01).bin; cdimono1.ini could not be read (Is a directory)", "" },
		{ "a track file's name too long for the line", long_track, "Not found: Castle_Quest_-_The_Lost_K",
			"rack_01).bin; cdimono1.ini could not be read (Is a directory)" },
		{ "the controller's program", "", "Not found: zx405037p__cdi_servo_2.1_", "testrom.7201; cdimono1.ini could not be read (Is a directory)" },
	};
	fs::remove_all(ini().parent_path());
	fs::create_directories(ini());
	for (const stop_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		fs::remove_all(save());
		fs::create_directories(save());
		std::string content = (root / "c/disc1.iso").string();
		if (!c.track.empty())
		{
			content = (root / "c/game.cue").string();
			write_file(content, "FILE \"" + c.track + "\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
		}
		// the ROM set is every case's: put back whatever fails
		struct put_back
		{
			fs::path from, to;
			~put_back()
			{
				std::error_code ignored;
				if (!from.empty())
					fs::rename(from, to, ignored);
			}
		} const servo_back{ c.track.empty() ? aside / servo : fs::path(), roms / servo };
		if (c.track.empty())
		{
			fs::create_directories(aside);
			fs::rename(roms / servo, aside / servo);
		}
		for (int host_run = 0; host_run < 2; ++host_run)
		{
			SCOPED_TRACE(host_run ? "the host run again" : "first run of the host");
			const testhost_result r = run("var kiro_cdi_read_config enabled\ncontent " + content + "\nframes 4\ndisk@2 load " + content + "\n");
			EXPECT_EQ(r.exit_code, 0) << r.report;
			const std::vector<std::string> stops = stop_lines(r);
			ASSERT_EQ(stops.size(), 2u) << r.report;
			for (const std::string &line : stops)
			{
				EXPECT_EQ(line.rfind(c.begins, 0), 0u) << line;
				EXPECT_TRUE(line.size() >= c.ends.size() && line.compare(line.size() - c.ends.size(), c.ends.size(), c.ends) == 0) << line;
				EXPECT_LE(line.size(), 100u) << line;
			}
			EXPECT_TRUE(r.has("breaches 0")) << r.report;
		}
		fs::remove(root / "c/game.cue");
	}
	fs::remove_all(ini().parent_path());
	fs::remove_all(save());
}

} // namespace
