// What the user saves by the host's keys over the running demo content:
// F12 for a snapshot, Shift+F12 for an MNG recording, Shift+F7 and a
// digit for a state slot; twice in one run and again after a restart.
#include "host_frame_probe.h"

#include "demo_rom_set.h"
#include "tools/testhost_run.h"

#include "emu/media/scripted_host_files.h"
#include "emu/video/video.h"
#include "frontend/ui/ui.h"
#include "util/text/strformat.h"

#include <cerrno>
#include <algorithm>
#include <optional>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace saving_keys_test {

namespace fs = std::filesystem;

class saving_keys : public probed_content_test
{
protected:
	void SetUp() override
	{
		probed_content_test::SetUp();
		copy_demo_rom_set(dir / "kiro_cdi/bios/cdimono1");
	}

	bool load()
	{
		if (!load_demo_disc())
			return false;
		run(10);
		return true;
	}

	void call(std::set<unsigned> keys = {})
	{
		host_probe::held_keys = std::move(keys);
		retro_run();
		host_probe::held_keys.clear();
	}
	// held over two run calls, as a short press reaches a host; what the
	// pop-up then shows
	std::string press(std::set<unsigned> keys)
	{
		call(keys);
		call(keys);
		call();
		call();
		return vorn_ui_manager::popup_text();
	}
	// the code a host sends for F12
	static constexpr unsigned F12 = RETROK_F1 + 11;
	std::string snapshot() { return press({ F12 }); }
	std::string record() { return press({ RETROK_LSHIFT, F12 }); }
	std::string record_avi() { return press({ RETROK_LCTRL, RETROK_LSHIFT, F12 }); }
	// the save's prompt, then the slot's key; the save is made at the end of
	// a frame
	std::string save_slot(char digit)
	{
		press({ RETROK_LSHIFT, RETROK_F1 + 6 });
		press({ unsigned(digit) });
		run(2);
		return vorn_ui_manager::popup_text();
	}

	// the load's prompt (F7 alone), then the slot's key
	std::string load_slot(char digit)
	{
		press({ RETROK_F1 + 6 });
		press({ unsigned(digit) });
		run(2);
		return vorn_ui_manager::popup_text();
	}

	// Another game on the demo disc: a copy of it whose sector 20 holds one
	// byte more, in a folder of its own, loaded as a host loads it.
	bool load_other_game()
	{
		const fs::path other = dir / "other";
		if (!fs::exists(other / "demo.cue"))
		{
			fs::create_directories(other);
			fs::copy_file(fs::path(KIRO_DEMO_CONTENT) / "demo.cue", other / "demo.cue");
			fs::copy_file(fs::path(KIRO_DEMO_CONTENT) / "demo.bin", other / "demo.bin");
			std::fstream bin(other / "demo.bin", std::ios::in | std::ios::out | std::ios::binary);
			bin.seekg(20 * 2352 + 100);
			const char was = char(bin.get());
			bin.seekp(20 * 2352 + 100);
			bin.put(char(was + 1));
		}
		const std::string disc = (other / "demo.cue").string();
		retro_game_info info{};
		info.path = disc.c_str();
		if (!retro_load_game(&info))
			return false;
		retro_system_av_info av{};
		retro_get_system_av_info(&av);
		run(10);
		return true;
	}

	bool recording() { return machine().video().is_recording(); }

	// the host's file interface for a start's scope, where asked for
	static std::optional<scripted_host_files> host_files_if(bool through_host)
	{
		if (!through_host)
			return std::nullopt;
		return std::optional<scripted_host_files>(std::in_place);
	}

	// every file and link in the profile
	std::vector<fs::path> files() const
	{
		std::vector<fs::path> found;
		std::error_code ec;
		for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
			if (it->is_symlink() || !it->is_directory())
				found.push_back(it->path());
		std::sort(found.begin(), found.end());
		return found;
	}

	fs::path snaps() const { return dir / "kiro_cdi/snaps"; }
	// the names in the system's snapshot folder, and what each is
	std::vector<std::string> snap_names() const
	{
		std::vector<std::string> names;
		std::error_code ec;
		for (auto it = fs::directory_iterator(snaps() / "cdimono1", ec); !ec && it != fs::directory_iterator(); it.increment(ec))
			names.push_back(it->path().filename().string() + (it->is_symlink() ? " link" : it->is_directory() ? " folder"
					: it->is_fifo() ? " fifo" : ""));
		std::sort(names.begin(), names.end());
		return names;
	}
	fs::path movie(int n) const { return snaps() / "cdimono1" / util::string_format("%04d.mng", n); }
	static std::string name(int n) { return util::string_format("%04d.mng", n); }

	// the pictures of a whole MNG (its end chunk last); -1 for one cut
	static int frames_in(const fs::path &path)
	{
		std::ifstream in(path, std::ios::binary);
		const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		const auto be32 = [&bytes] (std::size_t at) {
			return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16
					| std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
		};
		if (bytes.compare(0, 8, "\x8aMNG\r\n\x1a\n") != 0)
			return -1;
		int frames = 0;
		std::string last;
		for (std::size_t pos = 8; pos < bytes.size(); )
		{
			if (pos + 12 > bytes.size() || pos + 12 + be32(pos) > bytes.size())
				return -1;
			last = bytes.substr(pos + 4, 4);
			frames += last == "IHDR";
			pos += 12 + be32(pos);
		}
		return last == "MEND" ? frames : -1;
	}

	// the number of the host's rename call, counting from 1, that renames
	// from path, since the last reset; 0 when none did
	static unsigned nth_rename_of(const std::string &path)
	{
		unsigned n = 0;
		bool from = true;
		for (const std::string &call : testhost_vfs::paths())
			if (call.rfind("rename ", 0) == 0)
			{
				if (from && ++n && call.compare(7, std::string::npos, path) == 0)
					return n;
				from = !from;
			}
		return 0;
	}
};

// A snapshot names its file in a short pop-up, and a recording starts with
// "REC START" and its file's name and stops with "REC STOP", the numbers
// going on after a restart.
TEST_F(saving_keys, ASnapshotNamesItsFile)
{
	for (int start = 0; start < 2; start++)
	{
		SCOPED_TRACE(start ? "after a restart" : "first start");
		ASSERT_TRUE(load()) << log_text();
		const int first = 2 * start;
		EXPECT_EQ(snapshot(), "Snapshot 000" + std::to_string(first) + ".png saved");
		EXPECT_EQ(snapshot(), "Snapshot 000" + std::to_string(first + 1) + ".png saved");
		EXPECT_TRUE(fs::is_regular_file(snaps() / "cdimono1" / ("000" + std::to_string(first + 1) + ".png")));
		EXPECT_EQ(record(), "REC START (MNG) 000" + std::to_string(start) + ".mng");
		EXPECT_TRUE(recording());
		run(5);
		EXPECT_EQ(record(), "REC STOP");
		EXPECT_FALSE(recording());
		EXPECT_GT(fs::file_size(snaps() / "cdimono1" / ("000" + std::to_string(start) + ".mng")), 0u);
		quit();
	}
}

// A recording whose write fails on the way says so at once, naming the file
// and the reason: a write that fails once leaves a whole MNG of the frames
// before it, a disc that stays full leaves none; the next press starts a
// new recording and says so. Twice in one run and again after a restart.
TEST_F(saving_keys, ARecordingWhoseWriteFailsOnTheWaySaysSo)
{
	struct row { const char *what; bool fills; int reason; std::string said; };
	const row rows[] = {
		{ "one write fails", false, 0, "the host gave no reason" },
		{ "the disc fills", true, ENOSPC, "No space left on device" },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		std::error_code ec;
		fs::remove_all(snaps(), ec);
		int next = 0;
		for (int start = 0; start < 2; start++)
		{
			SCOPED_TRACE(start ? "after a restart" : "first start");
			ASSERT_TRUE(load()) << log_text();
			for (int time = 0; time < 2; time++)
			{
				scripted_host_files host_files;
				EXPECT_EQ(record(), "REC START (MNG) " + name(next));
				run(3);
				const unsigned nth = testhost_vfs::count(testhost_vfs::WRITE) + 5;
				if (r.fills)
					testhost_vfs::fail_from_on(testhost_vfs::WRITE, nth, r.reason);
				else
					testhost_vfs::fail(testhost_vfs::WRITE, nth, r.reason);
				run(4);
				testhost_vfs::reset();
				EXPECT_FALSE(recording());
				const std::string said = vorn_ui_manager::popup_text();
				if (r.fills)
				{
					EXPECT_EQ(said, "Error: Recording " + name(next) + " stopped (" + r.said + "): nothing of it is kept");
					EXPECT_FALSE(fs::exists(movie(next)));
				}
				else
				{
					const int frames = frames_in(movie(next));
					EXPECT_GE(frames, 3);
					EXPECT_EQ(said, "Error: Recording " + name(next) + " stopped (" + r.said + "): it keeps its first "
							+ std::to_string(frames) + " frames");
					EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "Recording " + movie(next).string() + " stopped (" + r.said + ")")) << log_text();
					next++;
				}
				// the press meant as the stop starts a new recording, and says so
				EXPECT_EQ(record(), "REC START (MNG) " + name(next));
				run(2);
				EXPECT_EQ(record(), "REC STOP");
				EXPECT_GE(frames_in(movie(next)), 2);
				next++;
			}
			quit();
		}
		EXPECT_FALSE(fs::exists(movie(next)));
		EXPECT_TRUE(fs::exists(movie(next - 1)));
	}
}

// A recording whose rename fails at its end is kept under its temporary
// name, and the pop-up (at the stop) or the host's line (at the quit) says
// where; the next recording's start, in the session or after a restart,
// gives it its own name and says so. Twice in one run and again after a
// restart.
TEST_F(saving_keys, ARecordingWhoseRenameFailsIsKeptAndSaysWhere)
{
	int next = 0;
	std::vector<fs::path> kept;
	// what the next start says of the recording kept before it
	std::string taken;
	const auto started = [&] (int n) {
		const std::string said = "REC START (MNG) " + name(n) + (taken.empty() ? "" : "\n" + taken);
		taken.clear();
		return said;
	};
	const auto kept_as_tmp = [&] (int n) {
		taken = name(n) + ".tmp of an earlier recording is kept as " + name(n);
		kept.push_back(movie(n));
	};
	for (int start = 0; start < 2; start++)
	{
		SCOPED_TRACE(start ? "after a restart" : "first start");
		ASSERT_TRUE(load()) << log_text();
		for (int time = 0; time < 2; time++)
		{
			scripted_host_files host_files;
			EXPECT_EQ(record(), started(next));
			run(3);
			testhost_vfs::fail(testhost_vfs::RENAME);
			EXPECT_EQ(record(), "REC STOP\nError: Recording " + name(next) + " is kept as " + name(next)
					+ ".tmp: it could not be renamed (the host gave no reason)");
			EXPECT_GE(frames_in(movie(next).string() + ".tmp"), 3);
			kept_as_tmp(next);
			next++;
		}
		// one running at the quit, whose rename alone fails
		const fs::path temporary = movie(next).string() + ".tmp";
		unsigned nth = 0;
		{
			// where the quit renames it, in a quit of the same kind
			scripted_host_files host_files;
			EXPECT_EQ(record(), started(next));
			run(3);
			const unsigned before = testhost_vfs::count(testhost_vfs::RENAME);
			quit();
			nth = nth_rename_of(temporary.string());
			ASSERT_GT(nth, before);
			nth -= before;
		}
		ASSERT_TRUE(fs::remove(movie(next)));
		ASSERT_TRUE(load()) << log_text();
		host.messages.clear();
		{
			scripted_host_files host_files;
			EXPECT_EQ(record(), started(next));
			run(3);
			testhost_vfs::fail(testhost_vfs::RENAME, testhost_vfs::count(testhost_vfs::RENAME) + nth);
			quit();
		}
		const std::string shown = "Recording " + name(next) + " is kept as " + name(next) + ".tmp: it could not be renamed (the host gave no reason)";
		EXPECT_EQ(host.messages, (std::vector<std::pair<std::string, unsigned>>{ { shown, 300 } }));
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "Recording " + movie(next).string() + " is kept as " + temporary.string())) << log_text();
		EXPECT_GE(frames_in(temporary), 3);
		kept_as_tmp(next);
		next++;
	}
	// the last one waits for the next start under its temporary name
	ASSERT_FALSE(kept.empty());
	kept.back() += ".tmp";
	for (const fs::path &path : kept)
		EXPECT_GE(frames_in(path), 3) << path;
}

// A hard reset ends a recording, and the next machine's pop-up names its
// file; the next press records anew. Twice in one run and again after a
// restart.
TEST_F(saving_keys, AHardResetEndsARecordingAndSaysSo)
{
	int next = 0;
	for (int start = 0; start < 2; start++)
	{
		SCOPED_TRACE(start ? "after a restart" : "first start");
		ASSERT_TRUE(load()) << log_text();
		for (int time = 0; time < 2; time++)
		{
			EXPECT_EQ(record(), "REC START (MNG) " + name(next));
			run(3);
			EXPECT_EQ(press({ RETROK_LSHIFT, RETROK_F1 + 2 }), "REC STOP: " + name(next) + " saved");
			EXPECT_FALSE(recording());
			EXPECT_GE(frames_in(movie(next)), 3);
			next++;
		}
		quit();
	}
}

// Where the snapshot folder cannot take a file, F12 and Shift+F12 write
// nothing, start no recording and say so, naming the file and the reason.
TEST_F(saving_keys, ACaptureThatCannotBeWrittenSaysSo)
{
	struct row
	{
		const char *what;
		std::function<void (const fs::path &snaps)> make;
		bool open_fails;
		std::string reason;
		int host_reason = 0;   // the errno the host's failed open leaves
	};
	const row rows[] = {
		{ "the folder is a file", [] (const fs::path &at) { fs::create_directories(at.parent_path()); std::ofstream(at) << "x"; }, false,
			"Not a directory" },
		{ "a link loop", [] (const fs::path &at) { fs::create_directories(at.parent_path()); fs::create_symlink("snaps", at); }, false,
			"Too many levels of symbolic links" },
		{ "a link to a folder that is gone", [] (const fs::path &at) {
				fs::create_directories(at.parent_path());
				fs::create_directory_symlink(at.parent_path() / "unmounted/snaps", at);
			}, false, "its folder is a link to one that is not there" },
		{ "a folder the host writes nothing in, telling no reason", [] (const fs::path &at) { fs::create_directories(at / "cdimono1"); }, true,
			"the host gave no reason" },
		{ "a read-only folder", [] (const fs::path &at) { fs::create_directories(at / "cdimono1"); }, true,
			"Permission denied", EACCES },
		{ "a full disc", [] (const fs::path &at) { fs::create_directories(at / "cdimono1"); }, true,
			"No space left on device", ENOSPC },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		std::error_code ec;
		fs::remove_all(snaps(), ec);
		r.make(snaps());
		for (int start = 0; start < 2; start++)
		{
			SCOPED_TRACE(start ? "after a restart" : "first start");
			ASSERT_TRUE(load()) << log_text();
			const std::vector<fs::path> before = files();
			for (int time = 0; time < 2; time++)
			{
				scripted_host_files host_files;
				if (r.open_fails)
					testhost_vfs::fail(testhost_vfs::OPEN, 0, r.host_reason);
				EXPECT_EQ(snapshot(), "Error: Snapshot 0000.png could not be written: " + r.reason);
				EXPECT_EQ(record(), "Error: Recording 0000.mng could not be started: " + r.reason);
				EXPECT_FALSE(recording());
			}
			EXPECT_EQ(files(), before);
			EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "Snapshot " + (snaps() / "cdimono1/0000.png").string() + " could not be written: " + r.reason))
					<< log_text();
			quit();
		}
	}
}

// A slot save where the state folder cannot take a file pops up the slot
// and the reason, as a load that fails does; a good one says it saved.
TEST_F(saving_keys, ASlotSaveThatCannotBeWrittenNamesTheSlotAndWhy)
{
	const fs::path states = dir / "kiro_cdi/states";
	ASSERT_TRUE(load()) << log_text();
	EXPECT_EQ(save_slot('1'), "State successfully saved.");
	EXPECT_TRUE(fs::is_regular_file(states / "cdimono1/demo/1.sta"));
	quit();

	struct row { const char *what; std::function<void ()> make; std::string reason; };
	const row rows[] = {
		{ "the folder is a file", [&] { fs::remove_all(states); std::ofstream(states) << "x"; }, "Not a directory" },
		{ "a link to a folder that is gone", [&] { fs::remove_all(states); fs::create_directory_symlink(dir / "unmounted/states", states); },
			"its folder is a link to one that is not there" },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		r.make();
		for (int start = 0; start < 2; start++)
		{
			SCOPED_TRACE(start ? "after a restart" : "first start");
			ASSERT_TRUE(load()) << log_text();
			for (int time = 0; time < 2; time++)
				EXPECT_EQ(save_slot('2'), "Error: Failed to open file for save operation.\n2.sta could not be written (" + r.reason + ").");
			EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "State file " + (states / "cdimono1/demo/2.sta").string() + " cannot be opened for writing: " + r.reason))
					<< log_text();
			quit();
		}
	}
	EXPECT_FALSE(fs::exists(dir / "unmounted"));
}

// Two games that share one folder of slots (every game's, by "Save state
// naming" set to "system"): the second game's Shift+F7 1 keeps the first
// game's 1.sta beside it, whole, and says whose it was, and its own state
// is saved; its F7 1 loads its own. The first game's F7 1 takes its own
// back. Twice in one run and again after a restart.
TEST_F(saving_keys, AMenuSlotOfAnotherGameIsKeptBesideAndTheSaveGoesOn)
{
	game_specific_saves_enable = false;
	const fs::path folder = dir / "kiro_cdi/states/cdimono1";
	ASSERT_TRUE(load()) << log_text();
	EXPECT_EQ(save_slot('1'), "State successfully saved.");
	quit();
	std::string own = read_text_file(folder / "1.sta");
	ASSERT_GT(own.size(), 40u);

	for (int start = 0; start < 2; start++)
	{
		SCOPED_TRACE(start ? "after a restart" : "first start");
		ASSERT_TRUE(load_other_game()) << log_text();
		// its own state in the slot, or the first game's
		const std::string held = read_text_file(folder / "1.sta");
		for (int time = 0; time < 2; time++)
		{
			SCOPED_TRACE(time);
			const std::string saved = save_slot('1');
			if (!start && !time)
			{
				EXPECT_EQ(saved.rfind("State successfully saved.\n1.sta is kept as 1.of-demo.cue-", 0), 0u) << saved;
				EXPECT_NE(saved.find(": it held another game's state, demo.cue (in content)."), std::string::npos) << saved;
			}
			else
				EXPECT_EQ(saved, "State successfully saved.");
			EXPECT_EQ(load_slot('1'), "State successfully loaded.");
		}
		// the first game's state is whole beside the slot, and the slot is this game's
		bool kept = false;
		for (const auto &e : fs::directory_iterator(folder))
			kept = kept || (e.path().filename() != "1.sta" && read_text_file(e.path()) == own);
		EXPECT_TRUE(kept) << "the first game's state was not kept whole";
		EXPECT_FALSE(read_text_file(folder / "1.sta") == own) << "the save did not go on";
		(void)held;
		quit();
	}

	// the first game takes its own back, and its save replaces it
	for (int start = 0; start < 2; start++)
	{
		SCOPED_TRACE(start ? "the first game after a restart" : "the first game");
		ASSERT_TRUE(load()) << log_text();
		const std::string loaded = load_slot('1');
		if (!start)
			EXPECT_EQ(loaded.rfind("State successfully loaded.\n1.of-demo.cue-", 0), 0u) << loaded;
		else
			EXPECT_EQ(loaded, "State successfully loaded.");
		EXPECT_EQ(save_slot('1'), "State successfully saved.");
		quit();
	}
	std::size_t slots = 0;
	for (const auto &e : fs::directory_iterator(folder))
		slots += e.path().extension() == ".sta" && e.path().filename().string().rfind("1.", 0) == 0;
	EXPECT_EQ(slots, 2u) << "one state of each game";
}

// With every name from 0000 to 9999 taken, F12, Shift+F12 and
// Ctrl+Shift+F12 write nothing and say so, and every file keeps its bytes;
// a recording kept under the last name's temporary name takes that name.
// Through the host's file interface and without, twice in one run and
// again after a restart.
TEST_F(saving_keys, EveryNameTakenWritesNothingAndSaysSo)
{
	const fs::path folder = snaps() / "cdimono1";
	fs::create_directories(folder);
	for (int n = 0; n <= 9999; n++)
		for (const char *ext : { "png", "avi", "mng" })
			if (n < 9999 || std::string_view(ext) != "mng")
				std::ofstream(folder / util::string_format("%04d.%s", n, ext)) << ext << n;
	const std::string recorded = std::string("\x8aMNG\r\n\x1a\n") + std::string(100, 'f');
	std::ofstream(folder / "9999.mng.tmp", std::ios::binary) << recorded;
	std::vector<std::string> all;
	for (int n = 0; n <= 9999; n++)
		for (const char *ext : { "avi", "mng", "png" })
			all.push_back(util::string_format("%04d.%s", n, ext));
	std::sort(all.begin(), all.end());

	bool first = true;
	for (bool through_host : { false, true })
	{
		SCOPED_TRACE(through_host ? "through the host's files" : "the plug-in's own files");
		for (int start = 0; start < 2; start++)
		{
			SCOPED_TRACE(start ? "after a restart" : "first start");
			ASSERT_TRUE(load()) << log_text();
			std::optional<scripted_host_files> host_files = host_files_if(through_host);
			for (int time = 0; time < 2; time++)
			{
				EXPECT_EQ(snapshot(), "Error: Snapshot could not be written: 0000.png to 9999.png are all taken");
				EXPECT_EQ(record(), std::string("Error: Recording could not be started: 0000.mng to 9999.mng are all taken")
						+ (first ? "\n9999.mng.tmp of an earlier recording is kept as 9999.mng" : ""));
				first = false;
				EXPECT_EQ(record_avi(), "Error: Recording could not be started: 0000.avi to 9999.avi are all taken");
				EXPECT_FALSE(recording());
			}
			EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "Snapshot could not be written: " + (folder / "0000.png").string() + " to 9999.png are all taken"))
					<< log_text();
			host_files.reset();
			quit();
			EXPECT_EQ(snap_names(), all);
			EXPECT_EQ(read_text_file(folder / "9999.png"), "png9999");
			EXPECT_EQ(read_text_file(folder / "9999.avi"), "avi9999");
			EXPECT_EQ(read_text_file(folder / "9999.mng"), recorded);
		}
	}

	// the keys as a host sends them, by the test host in strict mode
	for (bool through_host : { false, true })
	{
		SCOPED_TRACE(through_host ? "the test host, its file interface" : "the test host");
		std::string script = "options_version 2\ndisk_version 1\nlog on\n" + std::string(through_host ? "vfs 3\n" : "")
				+ "system_dir " + dir.string() + "\nsave_dir " + dir.string() + "\ncontent " + (fs::path(KIRO_DEMO_CONTENT) / "demo.cue").string() + "\n";
		const std::pair<int, std::vector<unsigned>> presses[] = {
			{ 10, { F12 } }, { 20, { RETROK_LSHIFT, F12 } }, { 30, { RETROK_LCTRL, RETROK_LSHIFT, F12 } } };
		for (const auto &[frame, keys] : presses)
			for (unsigned key : keys)
				for (int held = 0; held < 2; held++)
					script += util::string_format("input %d 0 %u 0 %u 1\n", frame + held, unsigned(RETRO_DEVICE_KEYBOARD), key);
		const testhost_result r = run_testhost(KIRO_TESTHOST, KIRO_PLUGIN, script + "frames 40\n", "--strict");
		EXPECT_EQ(r.exit_code, 0) << r.report;
		EXPECT_TRUE(r.has("breaches 0")) << r.report;
		EXPECT_TRUE(r.has("log 3 Snapshot could not be written: " + (folder / "0000.png").string() + " to 9999.png are all taken")) << r.report;
		for (const char *ext : { "mng", "avi" })
			EXPECT_TRUE(r.has(util::string_format("log 3 Error creating movie: %s to 9999.%s are all taken", (folder / "0000.").string() + ext, ext)))
					<< r.report;
		EXPECT_EQ(snap_names(), all);
		EXPECT_EQ(read_text_file(folder / "9999.png"), "png9999");
		EXPECT_EQ(read_text_file(folder / "9999.mng"), recorded);
	}
}

// A name where something stands that is no plain file, a FIFO, a folder or
// a link to nothing, is passed over by F12, Shift+F12 and Ctrl+Shift+F12,
// and what stands there stays. Through the host's file interface and
// without, twice in one run and again after a restart.
TEST_F(saving_keys, ANameThatIsNoFreeFileIsPassedOver)
{
	struct row { const char *what; const char *is; std::function<void (const fs::path &)> make; };
	const row rows[] = {
		{ "a FIFO", " fifo", [] (const fs::path &at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); } },
		{ "a folder", " folder", [] (const fs::path &at) { fs::create_directory(at); } },
		{ "a link to nothing", " link", [] (const fs::path &at) { fs::create_symlink("gone", at); } },
	};
	for (const row &r : rows)
		for (bool through_host : { false, true })
		{
			SCOPED_TRACE(r.what);
			SCOPED_TRACE(through_host ? "through the host's files" : "the plug-in's own files");
			std::error_code ec;
			fs::remove_all(snaps(), ec);
			fs::create_directories(snaps() / "cdimono1");
			std::vector<std::string> expected;
			for (const char *ext : { "avi", "mng", "png" })
			{
				r.make(snaps() / "cdimono1" / (std::string("0000.") + ext));
				expected.push_back(std::string("0000.") + ext + r.is);
			}
			int shot = 1, movie = 1;
			for (int start = 0; start < 2; start++)
			{
				SCOPED_TRACE(start ? "after a restart" : "first start");
				ASSERT_TRUE(load()) << log_text();
				std::optional<scripted_host_files> host_files = host_files_if(through_host);
				for (int time = 0; time < 2; time++)
				{
					const std::string number = util::string_format("%04d", shot++);
					EXPECT_EQ(snapshot(), "Snapshot " + number + ".png saved");
					expected.push_back(number + ".png");
				}
				for (const char *kind : { "MNG", "AVI" })
				{
					const std::string file = util::string_format("%04d.%s", movie, std::string(kind) == "MNG" ? "mng" : "avi");
					EXPECT_EQ(std::string(kind) == "MNG" ? record() : record_avi(), std::string("REC START (") + kind + ") " + file);
					run(2);
					EXPECT_EQ(std::string(kind) == "MNG" ? record() : record_avi(), "REC STOP");
					expected.push_back(file);
				}
				movie++;
				host_files.reset();
				quit();
				std::sort(expected.begin(), expected.end());
				EXPECT_EQ(snap_names(), expected);
			}
			EXPECT_FALSE(fs::exists(snaps() / "cdimono1/gone"));
		}
}

// A folder that turns read-only in mid-session (the host refuses every open
// for writing from then on): F12, Shift+F12 and Ctrl+Shift+F12 name the
// next file and the reason and write nothing, and the files saved before
// stay as they were; once the folder takes files again, the numbers go on.
// Twice in one run and again after a restart.
TEST_F(saving_keys, AFolderThatTurnsReadOnlyInMidSessionIsTold)
{
	const fs::path folder = snaps() / "cdimono1";
	int shot = 0, movie_number = 0;
	for (int start = 0; start < 2; start++)
	{
		SCOPED_TRACE(start ? "after a restart" : "first start");
		ASSERT_TRUE(load()) << log_text();
		for (int time = 0; time < 2; time++)
		{
			EXPECT_EQ(snapshot(), "Snapshot " + util::string_format("%04d", shot) + ".png saved");
			const std::string saved = read_text_file(folder / util::string_format("%04d.png", shot));
			const std::vector<std::string> before = snap_names();
			shot++;
			{
				scripted_host_files host_files;
				testhost_vfs::fail(testhost_vfs::OPEN, 0, EACCES);
				EXPECT_EQ(snapshot(), "Error: Snapshot " + util::string_format("%04d", shot) + ".png could not be written: Permission denied");
				EXPECT_EQ(record(), "Error: Recording " + name(movie_number) + " could not be started: Permission denied");
				EXPECT_EQ(record_avi(), "Error: Recording 0000.avi could not be started: Permission denied");
				EXPECT_FALSE(recording());
			}
			EXPECT_EQ(snap_names(), before);
			EXPECT_EQ(read_text_file(folder / util::string_format("%04d.png", shot - 1)), saved);
			EXPECT_EQ(record(), "REC START (MNG) " + name(movie_number));
			run(2);
			EXPECT_EQ(record(), "REC STOP");
			EXPECT_GE(frames_in(movie(movie_number)), 2);
			movie_number++;
		}
		quit();
	}
}

} // namespace saving_keys_test
