// What the user saves by the host's keys over the running demo content:
// F12 for a snapshot, Shift+F12 for an MNG recording, Shift+F7 and a
// digit for a state slot; twice in one run and again after a restart.
#include "host_frame_probe.h"

#include "demo_rom_set.h"

#include "emu/media/scripted_host_files.h"
#include "emu/video/video.h"
#include "frontend/ui/ui.h"

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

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
	// the save's prompt, then the slot's key; the save is made at the end of
	// a frame
	std::string save_slot(char digit)
	{
		press({ RETROK_LSHIFT, RETROK_F1 + 6 });
		press({ unsigned(digit) });
		run(2);
		return vorn_ui_manager::popup_text();
	}

	bool recording() { return machine().video().is_recording(); }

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
};

// A snapshot names its file in a short pop-up, and a recording starts and
// stops with "REC START" and "REC STOP", the numbers going on after a
// restart.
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
		EXPECT_EQ(record(), "REC START (MNG)");
		EXPECT_TRUE(recording());
		run(5);
		EXPECT_EQ(record(), "REC STOP");
		EXPECT_FALSE(recording());
		EXPECT_GT(fs::file_size(snaps() / "cdimono1" / ("000" + std::to_string(start) + ".mng")), 0u);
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

} // namespace saving_keys_test
