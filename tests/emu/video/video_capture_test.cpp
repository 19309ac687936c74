// Snapshots and movies of the video manager: numbered file names, the
// snapshot size and views, PNG text, MNG and AVI recordings, the record
// toggle and the "seconds_to_run" snapshot.
#include "capture_fixture.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/schedule.h"
#include "emu/media/fileio.h"
#include "emu/media/scripted_host_files.h"
#include "emu/render.h"
#include "emu/video/screen.h"
#include "host/services/osd_file.h"
#include "util/formats/avi.h"

#include <cerrno>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>

namespace video_capture_test {

using namespace capturetest;

void touch(const std::filesystem::path &path)
{
	std::filesystem::create_directories(path.parent_path());
	std::ofstream(path.string()) << "x";
}

// the name open_next picks, relative to the snapshot folder; empty on failure
std::string next_name(capture_machine &m, const char *extension = "png")
{
	emu_file file(m.snaps().string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
	if (m.video().open_next(file, extension))
		return std::string();
	const std::string full = file.fullpath();
	file.remove_on_close();
	file.close();
	return std::filesystem::path(full).lexically_relative(m.snaps()).generic_string();
}

std::vector<std::uint8_t> bytes_of(const std::filesystem::path &path)
{
	return savetest::file_bytes(path);
}

// every file and link under a folder, sorted
std::vector<std::filesystem::path> files_in(const std::filesystem::path &folder)
{
	std::vector<std::filesystem::path> found;
	std::error_code ec;
	for (auto it = std::filesystem::recursive_directory_iterator(folder, ec); !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
		if (it->is_symlink() || !it->is_directory())
			found.push_back(it->path());
	std::sort(found.begin(), found.end());
	return found;
}

// The frames a movie's file holds whole: an MNG's pictures before its end
// chunk, an AVI's indexed frames in RIFF chunks that cover the file; -1 for
// a file that is not whole.
int frames_in(const std::filesystem::path &path, video_manager::format fmt)
{
	const std::vector<std::uint8_t> bytes = bytes_of(path);
	if (fmt == video_manager::format::MNG)
	{
		const std::vector<chunk> chunks = read_chunks(bytes);
		if (chunks.empty() || chunks.front().type != "MHDR" || chunks.back().type != "MEND")
			return -1;
		return int(std::count_if(chunks.begin(), chunks.end(), [] (const chunk &c) { return c.type == "IHDR"; }));
	}
	const auto le32 = [&bytes] (std::size_t at) { return std::uint32_t(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)); };
	avi_file::ptr avi;
	if (bytes.size() < 12 || le32(4) != bytes.size() - 8 || avi_file::open(path.string(), avi) != avi_file::error::NONE)
		return -1;
	return int(avi->get_movie_info().video_numsamples);
}

const char *extension_of(video_manager::format fmt)
{
	return movie_recording::format_file_extension(fmt);
}

// the name of the n-th numbered movie of the system
std::string movie_name(int n, video_manager::format fmt)
{
	return util::string_format("%04d.%s", n, extension_of(fmt));
}

// the record key's press that starts the movie of that name, as its pop-up
// says, with the lines that follow
void start_movie(capture_machine &m, video_manager::format fmt, const std::string &name, const std::string &then = std::string())
{
	m.video().toggle_record_movie(fmt);
	EXPECT_TRUE(m.video().is_recording());
	EXPECT_EQ(m.rig->popups().back(), util::string_format("REC START (%s) %s", fmt == video_manager::format::MNG ? "MNG" : "AVI", name)
			+ (then.empty() ? "" : "\n" + then));
}

TEST(VideoCapture, OpenNextNames)
{
	capture_machine m(&one_screen);
	ASSERT_TRUE(m.started);
	emu_options &options = m.machine().options();
	auto &image = m.rig->device<savetest::image_dev>("cdrom");

	// numbered names go up past the files present
	EXPECT_EQ(next_name(m), "cdimono1/0000.png");
	touch(m.snaps() / "cdimono1/0000.png");
	EXPECT_EQ(next_name(m), "cdimono1/0001.png");
	touch(m.snaps() / "cdimono1/0001.png");
	touch(m.snaps() / "cdimono1/0002.png");
	EXPECT_EQ(next_name(m), "cdimono1/0003.png");

	struct row
	{
		const char *pattern;
		const char *mounted;
		const char *expected;
	};
	const row rows[] = {
		{ "%g", nullptr, "cdimono1.png" },
		{ "%g/%i.bmp", nullptr, "cdimono1/0003.png" },
		{ "%d_cdrm/%i", "/discs/Game.cue", "Game/0000.png" },
		{ "%d_cdrm/%i", nullptr, "cdimono1/0003.png" },
		{ "%d_floppy/%i", "/discs/Game.cue", "cdimono1/0003.png" },
		{ "%d_cdrm/%d_cdrm", "/discs/Game.cue", "cdimono1/0003.png" },
		{ "", nullptr, "cdimono1/0003.png" },
	};
	for (const row &r : rows)
	{
		options.set_value("snapname", r.pattern);
		image.mount(r.mounted ? r.mounted : "");
		EXPECT_EQ(next_name(m), r.expected) << r.pattern;
	}

	// "%g" again: the same name each time
	options.set_value("snapname", "%g");
	touch(m.snaps() / "cdimono1.png");
	EXPECT_EQ(next_name(m), "cdimono1.png");

	// the local time, as 15 characters
	setenv("TZ", "UTC", 1);
	tzset();
	m.video().set_wall_clock([] { return std::time_t(1767323045); }); // 2026-01-02 03:04:05 UTC
	options.set_value("snapname", "shot_%t");
	EXPECT_EQ(next_name(m), "shot_20260102_030405.png");
}

TEST(VideoCapture, OpenNextDevicesNamedLikeThePattern)
{
	// a device's name may also stand elsewhere in the pattern ("%d_" of "d",
	// "%g" of "g", "pics" of "i"): only the marker and the name after it go
	capture_machine m(&letter_images);
	ASSERT_TRUE(m.started);
	emu_options &options = m.machine().options();
	struct row
	{
		const char *device;
		const char *pattern;
		const char *expected;
	};
	const row rows[] = {
		{ "d", "%d_d/%i", "Game/0000.png" },
		{ "d", "%d_d_%g", "Game_cdimono1.png" },
		{ "d", "shots/%d_d", "shots/Game.png" },
		{ "g", "%g/%d_g", "cdimono1/Game.png" },
		{ "g", "%d_g_%g/%i", "Game_cdimono1/0000.png" },
		{ "i", "%d_i/%i", "Game/0000.png" },
		{ "i", "pics/%d_i_%i", "pics/Game_0000.png" },
	};
	for (const row &r : rows)
	{
		auto &image = m.rig->device<savetest::tag_named_image_dev>(r.device);
		image.mount("/discs/Game.cue");
		options.set_value("snapname", r.pattern);
		EXPECT_EQ(next_name(m), r.expected) << r.pattern;
		image.mount("");
	}
	options.set_value("snapname", "%d_d/%i");
	EXPECT_EQ(next_name(m), "cdimono1/0000.png");
}

TEST(VideoCapture, OpenNextStopsAtOtherFailures)
{
	capture_machine m(&one_screen);
	ASSERT_TRUE(m.started);
	// the snapshot folder is a plain file: no name can be made
	touch(m.snaps());
	emu_file file(m.snaps().string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
	EXPECT_TRUE(bool(m.video().open_next(file, "png")));
	EXPECT_FALSE(file.is_open());

	// nothing is made, and the log names the file
	m.video().begin_recording(nullptr, video_manager::format::MNG);
	EXPECT_FALSE(m.video().is_recording());
	ASSERT_EQ(m.errors().size(), 1U);
	EXPECT_EQ(m.errors()[0], "Error creating movie " + (m.snaps() / "cdimono1/0000.mng").string() + ": Not a directory\n");
	EXPECT_TRUE(std::filesystem::is_regular_file(m.snaps()));
}

// A snapshot or a movie where the snapshot folder cannot take a file, as F12
// and Shift+F12 meet it twice in one run: nothing is written, and the pop-up
// names the file and gives the reason; no "REC START" for a movie that did
// not start.
TEST(VideoCapture, CapturesThatCannotBeWrittenSaySo)
{
	namespace fs = std::filesystem;
	struct row
	{
		const char *what;
		std::function<void (const fs::path &snaps)> make;
		bool open_fails;
		std::string reason;
		int host_reason = 0;   // the errno the host's failed open leaves
	};
	const row rows[] = {
		{ "the folder is a file", [] (const fs::path &snaps) { touch(snaps); }, false, "Not a directory" },
		{ "a link loop", [] (const fs::path &snaps) { fs::create_symlink(snaps.filename(), snaps); }, false,
			"Too many levels of symbolic links" },
		{ "a link to a folder that is gone", [] (const fs::path &snaps) { fs::create_directory_symlink(snaps.parent_path() / "unmounted/snaps", snaps); },
			false, "its folder is a link to one that is not there" },
		{ "a folder the host writes nothing in, telling no reason", [] (const fs::path &snaps) { fs::create_directories(snaps / "cdimono1"); }, true,
			"the host gave no reason" },
		{ "a read-only folder", [] (const fs::path &snaps) { fs::create_directories(snaps / "cdimono1"); }, true,
			"Permission denied", EACCES },
		{ "a full disc", [] (const fs::path &snaps) { fs::create_directories(snaps / "cdimono1"); }, true,
			"No space left on device", ENOSPC },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		capture_machine m(&one_screen);
		ASSERT_TRUE(m.started);
		r.make(m.snaps());
		const std::vector<fs::path> before = files_in(m.dir.path);
		scripted_host_files host;
		if (r.open_fails)
			testhost_vfs::fail(testhost_vfs::OPEN, 0, r.host_reason);
		std::vector<std::string> popups;
		for (int time = 0; time < 2; time++)
		{
			m.video().save_active_screen_snapshots();
			popups.push_back("Error: Snapshot 0000.png could not be written: " + r.reason);
			EXPECT_EQ(m.rig->popups(), popups);
			m.video().toggle_record_movie(video_manager::format::MNG);
			EXPECT_FALSE(m.video().is_recording());
			popups.push_back("Error: Recording 0000.mng could not be started: " + r.reason);
			EXPECT_EQ(m.rig->popups(), popups);
		}
		EXPECT_EQ(files_in(m.dir.path), before);
		for (const std::string &line : m.errors())
			EXPECT_NE(line.find(m.snaps().string()), std::string::npos) << line;
	}
}

// A good snapshot names its file in a short pop-up; a PNG that cannot be
// written whole leaves no file behind and says why.
TEST(VideoCapture, SnapshotPopUpNamesItsFile)
{
	capture_machine m(&one_screen);
	ASSERT_TRUE(m.started);
	m.video().save_active_screen_snapshots();
	m.video().save_active_screen_snapshots();
	EXPECT_EQ(m.rig->popups(), (std::vector<std::string>{ "Snapshot 0000.png saved", "Snapshot 0001.png saved" }));
	EXPECT_TRUE(std::filesystem::is_regular_file(m.snaps() / "cdimono1/0000.png"));
	EXPECT_TRUE(std::filesystem::is_regular_file(m.snaps() / "cdimono1/0001.png"));
	EXPECT_TRUE(m.errors().empty());

	// a write the host fails with no reason, and one on a full disc
	m.rig->clear_popups();
	{
		scripted_host_files host;
		testhost_vfs::fail(testhost_vfs::WRITE);
		m.video().save_active_screen_snapshots();
	}
	{
		scripted_host_files host;
		testhost_vfs::fail(testhost_vfs::WRITE, 0, ENOSPC);
		m.video().save_active_screen_snapshots();
	}
	EXPECT_EQ(m.rig->popups(), (std::vector<std::string>{ "Error: Snapshot 0002.png could not be written: the host gave no reason",
			"Error: Snapshot 0002.png could not be written: No space left on device" }));
	EXPECT_EQ(files_in(m.snaps()), (std::vector<std::filesystem::path>{ m.snaps() / "cdimono1/0000.png", m.snaps() / "cdimono1/0001.png" }));
}

// A movie whose write fails on the way, as the record key meets it twice in
// one run: the pop-up names the file, says why and what it keeps; what is
// left is a whole file with the frames written before, or none where its
// end cannot be written either; and the next press starts a new movie.
TEST(VideoCapture, AMovieWhoseWriteFailsOnTheWaySaysSoAndLeavesAWholeFileOrNone)
{
	namespace fs = std::filesystem;
	using format = video_manager::format;
	struct row
	{
		const char *what;
		format fmt;
		bool fills;            // every write from the failed one on fails
		int reason;            // the errno the host leaves
		std::string said;
	};
	const row rows[] = {
		{ "MNG, one write fails, no reason told", format::MNG, false, 0, "the host gave no reason" },
		{ "MNG, one write fails for want of space", format::MNG, false, ENOSPC, "No space left on device" },
		{ "MNG, the disc fills", format::MNG, true, ENOSPC, "No space left on device" },
		{ "AVI, one write fails", format::AVI, false, EIO, "Input/output error" },
		{ "AVI, the disc fills", format::AVI, true, ENOSPC, "No space left on device" },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		capture_machine m(&one_screen);
		ASSERT_TRUE(m.started);
		scripted_host_files host;
		const fs::path folder = m.snaps() / "cdimono1";
		int next = 0;
		std::vector<fs::path> kept;
		for (int time = 0; time < 2; time++)
		{
			SCOPED_TRACE(time ? "the second time" : "the first time");
			const std::string name = movie_name(next, r.fmt);
			start_movie(m, r.fmt, name);
			m.run_frames(3);
			const unsigned nth = testhost_vfs::count(testhost_vfs::WRITE) + 5;
			if (r.fills)
				testhost_vfs::fail_from_on(testhost_vfs::WRITE, nth, r.reason);
			else
				testhost_vfs::fail(testhost_vfs::WRITE, nth, r.reason);
			m.run_frames(4);
			EXPECT_FALSE(m.video().is_recording());
			if (r.fills)
			{
				EXPECT_EQ(m.rig->popups().back(), "Error: Recording " + name + " stopped (" + r.said + "): nothing of it is kept");
				EXPECT_FALSE(fs::exists(folder / name));
			}
			else
			{
				const int frames = frames_in(folder / name, r.fmt);
				EXPECT_GE(frames, 3);
				EXPECT_EQ(m.rig->popups().back(), "Error: Recording " + name + " stopped (" + r.said + "): it keeps its first "
						+ std::to_string(frames) + " frames");
				kept.push_back(folder / name);
				next++;
			}
			EXPECT_TRUE(m.errors().back().find((folder / name).string()) != std::string::npos) << m.errors().back();
			testhost_vfs::reset();

			// the next press starts a new movie, and the one after stops it
			const std::string again = movie_name(next, r.fmt);
			start_movie(m, r.fmt, again);
			m.run_frames(2);
			m.video().toggle_record_movie(r.fmt);
			EXPECT_EQ(m.rig->popups().back(), "REC STOP");
			EXPECT_GE(frames_in(folder / again, r.fmt), 2);
			kept.push_back(folder / again);
			next++;
		}
		std::sort(kept.begin(), kept.end());
		EXPECT_EQ(files_in(m.snaps()), kept);
	}
}

// The end of a movie that fails says so at the stop: a rename that fails
// keeps the movie under its temporary name, and the next start gives it its
// own name; a host that held writes back and cannot flush them leaves no
// file. A start whose header the host cannot flush does not start.
TEST(VideoCapture, AMovieWhoseEndOrStartFailsSaysSo)
{
	namespace fs = std::filesystem;
	using format = video_manager::format;
	struct row
	{
		const char *what;
		format fmt;
		testhost_vfs::slot slot;
		int reason;
		bool kept;
		std::string said;
	};
	const row rows[] = {
		{ "MNG, its rename fails", format::MNG, testhost_vfs::RENAME, 0, true, "it could not be renamed (the host gave no reason)" },
		{ "MNG, the host cannot flush its end", format::MNG, testhost_vfs::FLUSH, ENOSPC, false,
			"could not be completed (No space left on device): nothing of it is kept" },
		{ "AVI, the host cannot flush its end", format::AVI, testhost_vfs::FLUSH, ENOSPC, false,
			"could not be completed (No space left on device): nothing of it is kept" },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		capture_machine m(&one_screen);
		ASSERT_TRUE(m.started);
		scripted_host_files host;
		const fs::path folder = m.snaps() / "cdimono1";
		int next = 0;
		std::vector<fs::path> left;
		// what the next start says of the movie kept before it
		std::string taken;
		std::vector<fs::path> kept;
		for (int time = 0; time < 2; time++)
		{
			SCOPED_TRACE(time ? "the second time" : "the first time");
			const std::string name = movie_name(next, r.fmt);
			start_movie(m, r.fmt, name, taken);
			m.run_frames(3);
			testhost_vfs::fail(r.slot, testhost_vfs::count(r.slot) + 1, r.reason);
			m.video().toggle_record_movie(r.fmt);
			EXPECT_FALSE(m.video().is_recording());
			const std::string stop = m.rig->popups().back();
			if (r.kept)
			{
				EXPECT_EQ(stop, "REC STOP\nError: Recording " + name + " is kept as " + name + ".tmp: " + r.said);
				EXPECT_GE(frames_in(folder / (name + ".tmp"), r.fmt), 3);
				taken = name + ".tmp of an earlier recording is kept as " + name;
				kept.push_back(folder / name);
				left.push_back(folder / name);
				next++;
			}
			else
			{
				EXPECT_EQ(stop, "REC STOP\nError: Recording " + name + " " + r.said);
				EXPECT_FALSE(fs::exists(folder / name));
			}
			testhost_vfs::reset();
		}
		// the next movie goes on past a kept one, which takes its own name
		start_movie(m, r.fmt, movie_name(next, r.fmt), taken);
		m.video().toggle_record_movie(r.fmt);
		left.push_back(folder / movie_name(next, r.fmt));
		std::sort(left.begin(), left.end());
		EXPECT_EQ(files_in(m.snaps()), left);
		for (const fs::path &movie : kept)
			EXPECT_GE(frames_in(movie, r.fmt), 3) << movie;
	}

	for (format fmt : { format::MNG, format::AVI })
	{
		SCOPED_TRACE(extension_of(fmt));
		capture_machine m(&one_screen);
		ASSERT_TRUE(m.started);
		scripted_host_files host;
		for (int time = 0; time < 2; time++)
		{
			testhost_vfs::fail(testhost_vfs::FLUSH, testhost_vfs::count(testhost_vfs::FLUSH) + 1, ENOSPC);
			m.video().toggle_record_movie(fmt);
			EXPECT_FALSE(m.video().is_recording());
			EXPECT_EQ(m.rig->popups().back(), "Error: Recording " + movie_name(0, fmt) + " could not be started: No space left on device");
		}
		EXPECT_TRUE(files_in(m.snaps()).empty());
	}
}

// What a failed capture cannot remove is told, by its name on screen and by
// its path and the reason in the log, and the next start does not lose the
// name to it: a picture's temporary file and a movie's that holds no frame
// are written over; an AVI's own file, which stays, is passed over. Twice in
// one run.
TEST(VideoCapture, WhatAFailedCaptureLeavesIsToldAndTheNextStartGoesOn)
{
	namespace fs = std::filesystem;
	using format = video_manager::format;
	capture_machine m(&one_screen);
	ASSERT_TRUE(m.started);
	const fs::path folder = m.snaps() / "cdimono1";
	scripted_host_files host;
	const auto logged = [&m] (const std::string &line) {
		const std::vector<std::string> errors = m.errors();
		return std::find(errors.begin(), errors.end(), line) != errors.end();
	};
	const std::string refused = ", as it could not be removed (the host gave no reason)\n";
	int avi = 0;
	for (int time = 0; time < 2; time++)
	{
		SCOPED_TRACE(time ? "the second time" : "the first time");
		const std::string shot = util::string_format("%04d.png", time);
		testhost_vfs::fail(testhost_vfs::WRITE, 0, ENOSPC);
		testhost_vfs::fail(testhost_vfs::REMOVE);
		m.video().save_active_screen_snapshots();
		EXPECT_EQ(m.rig->popups().back(), "Error: Snapshot " + shot + " could not be written: No space left on device; " + shot + ".tmp is left behind");
		EXPECT_TRUE(logged("Snapshot " + (folder / shot).string() + " could not be written: No space left on device; "
				+ (folder / shot).string() + ".tmp is left behind" + refused));
		EXPECT_TRUE(fs::exists(folder / (shot + ".tmp")));
		testhost_vfs::reset();
		m.video().save_active_screen_snapshots();
		EXPECT_EQ(m.rig->popups().back(), "Snapshot " + shot + " saved");

		// an MNG whose header cannot be flushed does not start, and one whose
		// first frame fails leaves its header and end
		const std::string mng = movie_name(time, format::MNG);
		testhost_vfs::fail(testhost_vfs::FLUSH, testhost_vfs::count(testhost_vfs::FLUSH) + 1, ENOSPC);
		testhost_vfs::fail(testhost_vfs::REMOVE);
		m.video().toggle_record_movie(format::MNG);
		EXPECT_FALSE(m.video().is_recording());
		EXPECT_EQ(m.rig->popups().back(), "Error: Recording " + mng + " could not be started: No space left on device; " + mng + ".tmp is left behind");
		EXPECT_TRUE(logged((folder / mng).string() + ".tmp is left behind" + refused));
		testhost_vfs::reset();
		start_movie(m, format::MNG, mng);
		testhost_vfs::fail(testhost_vfs::WRITE, testhost_vfs::count(testhost_vfs::WRITE) + 1);
		testhost_vfs::fail(testhost_vfs::REMOVE);
		m.run_frames(1);
		EXPECT_FALSE(m.video().is_recording());
		EXPECT_EQ(m.rig->popups().back(), "Error: Recording " + mng + " stopped (the host gave no reason): " + mng + ".tmp is left behind");
		EXPECT_TRUE(logged("Recording " + (folder / mng).string() + " stopped (the host gave no reason): " + (folder / mng).string()
				+ ".tmp is left behind" + refused));
		EXPECT_EQ(bytes_of(folder / (mng + ".tmp")).size(), 8U + 40U + 12U);
		testhost_vfs::reset();
		start_movie(m, format::MNG, mng);
		m.run_frames(2);
		m.video().toggle_record_movie(format::MNG);
		EXPECT_GE(frames_in(folder / mng, format::MNG), 2);
		EXPECT_FALSE(fs::exists(folder / (mng + ".tmp")));

		// an AVI whose start cannot remove its stand-in, and whose first
		// frame fails, leaving its own file
		const std::string name = movie_name(avi, format::AVI);
		testhost_vfs::fail(testhost_vfs::REMOVE);
		start_movie(m, format::AVI, name, "Error: " + name + ".tmp is left behind");
		EXPECT_TRUE(logged((folder / name).string() + ".tmp is left behind" + refused));
		testhost_vfs::fail(testhost_vfs::WRITE, testhost_vfs::count(testhost_vfs::WRITE) + 1, EIO);
		m.run_frames(1);
		EXPECT_FALSE(m.video().is_recording());
		EXPECT_EQ(m.rig->popups().back(), "Error: Recording " + name + " stopped (Input/output error): " + name + " is left behind");
		EXPECT_TRUE(fs::exists(folder / name));
		testhost_vfs::reset();
		avi++;
		start_movie(m, format::AVI, movie_name(avi, format::AVI));
		m.run_frames(2);
		m.video().toggle_record_movie(format::AVI);
		EXPECT_GE(frames_in(folder / movie_name(avi, format::AVI), format::AVI), 2);
		avi++;
	}
}

// A movie of one name, given to it or by a "snapname" without a number,
// takes what an earlier one left under its temporary name: frames (of a
// crash, or of a movie whose rename failed) are kept beside as
// NAME.earlier.EXT, and the pop-up says so; a file that holds no frame is
// written over. A folder in its way, or a file that cannot be read, stops
// the start, says why and stays as it was. Twice in one run.
TEST(VideoCapture, AMovieOfOneNameTakesWhatAnEarlierOneLeft)
{
	namespace fs = std::filesystem;
	using format = video_manager::format;
	const std::string head("\x8aMNG\r\n\x1a\n\0\0\0\x1cMHDR", 16);
	const std::string header = head + std::string(28 + 4, '\0');
	struct row
	{
		const char *what;
		std::string left;          // what lies under the temporary name; "/" for a folder
		bool unreadable;
		std::string refused;       // why the start is refused; empty where it starts
		bool kept;                 // the leftover is kept beside
	};
	const row rows[] = {
		{ "frames a crash left", header + std::string(200, 'f'), false, "", true },
		{ "a header and no frame", header + std::string("\0\0\0\0MEND\xa\x2\x3\x4", 12), false, "", false },
		{ "an empty file", "", false, "", false },
		{ "a folder", "/", false, "movie.mng.tmp is in its way", false },
		{ "a file that cannot be read", header + std::string(200, 'f'), true, "movie.mng.tmp could not be read (Input/output error)", false },
	};
	for (const row &r : rows)
		for (bool by_key : { false, true })
		{
			SCOPED_TRACE(r.what);
			SCOPED_TRACE(by_key ? "the record key, by a name pattern" : "a name given");
			capture_machine m(&one_screen, [by_key] (emu_options &o) { if (by_key) o.set_value("snapname", "movie"); });
			ASSERT_TRUE(m.started);
			const fs::path temporary = m.snaps() / "movie.mng.tmp";
			std::vector<fs::path> expected;
			for (int time = 0; time < 2; time++)
			{
				SCOPED_TRACE(time ? "the second time" : "the first time");
				fs::create_directories(m.snaps());
				if (r.left == "/")
					fs::create_directories(temporary);
				else
					std::ofstream(temporary, std::ios::binary) << r.left;
				m.rig->clear_popups();
				{
					scripted_host_files host;
					if (r.unreadable)
						testhost_vfs::fail(testhost_vfs::READ, 0, EIO);
					if (by_key)
						m.video().toggle_record_movie(format::MNG);
					else
						m.video().begin_recording("movie.mng", format::MNG);
				}
				if (!r.refused.empty())
				{
					EXPECT_FALSE(m.video().is_recording());
					EXPECT_EQ(m.rig->popups(), (std::vector<std::string>{ "Error: Recording movie.mng could not be started: " + r.refused }));
					if (r.left == "/")
						EXPECT_TRUE(fs::is_directory(temporary));
					else
						EXPECT_EQ(bytes_of(temporary), std::vector<std::uint8_t>(r.left.begin(), r.left.end()));
					EXPECT_FALSE(fs::exists(m.snaps() / "movie.mng"));
					continue;
				}
				ASSERT_TRUE(m.video().is_recording());
				std::vector<std::string> said;
				if (by_key)
					said.push_back("REC START (MNG) movie.mng");
				if (r.kept)
				{
					const std::string aside = time ? "movie.earlier-2.mng" : "movie.earlier.mng";
					const std::string note = "movie.mng.tmp of an earlier recording is kept as " + aside;
					if (by_key)
						said.back() += "\n" + note;
					else
						said.push_back(note);
					EXPECT_EQ(bytes_of(m.snaps() / aside), std::vector<std::uint8_t>(r.left.begin(), r.left.end()));
					expected.push_back(m.snaps() / aside);
				}
				EXPECT_EQ(m.rig->popups(), said);
				m.run_frames(2);
				m.video().end_recording();
				EXPECT_GE(frames_in(m.snaps() / "movie.mng", format::MNG), 2);
			}
			if (r.refused.empty())
			{
				expected.push_back(m.snaps() / "movie.mng");
				std::sort(expected.begin(), expected.end());
				EXPECT_EQ(files_in(m.snaps()), expected);
			}
		}
}

// A name no file may have, or that cannot be looked at, writes nothing:
// the snapshot and the record key name the file where there is one and
// say why. Twice in one run.
TEST(VideoCapture, NamesThatCannotBeHadSaySo)
{
	namespace fs = std::filesystem;
	const std::string long_name(247, 'a');
	struct row
	{
		const char *what;
		std::string pattern;
		int look_fails;            // the reason every look of the host fails with; 0 for none
		std::string shot, movie;   // after "Error: Snapshot" and "Error: Recording"
	};
	const row rows[] = {
		{ "a control character", "%g/a\x01" "b%i", 0, " could not be written: its name would hold a control character",
			" could not be started: its name would hold a control character" },
		{ "a line break", "%g/a\nb%i", 0, " could not be written: its name would hold a control character",
			" could not be started: its name would hold a control character" },
		// its temporary file's name is too long for any file: none is there
		{ "a name of 255 bytes", "%g/" + long_name + "%i", 0, " " + long_name + "0000.png could not be written: File name too long",
			" " + long_name + "0000.mng could not be started: File name too long" },
		{ "a name of 256 bytes", "%g/a" + long_name + "%i", 0, " a" + long_name + "0000.png could not be written: File name too long",
			" a" + long_name + "0000.mng could not be started: File name too long" },
		{ "a look that fails", "%g/%i", EIO, " 0000.png could not be written: Input/output error",
			" 0000.mng could not be started: Input/output error" },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		capture_machine m(&one_screen, [&r] (emu_options &o) { o.set_value("snapname", r.pattern); });
		ASSERT_TRUE(m.started);
		fs::create_directories(m.snaps() / "cdimono1");
		scripted_host_files host;
		if (r.look_fails)
			testhost_vfs::fail(testhost_vfs::STAT, 0, r.look_fails);
		std::vector<std::string> popups;
		for (int time = 0; time < 2; time++)
		{
			m.video().save_active_screen_snapshots();
			popups.push_back("Error: Snapshot" + r.shot);
			m.video().toggle_record_movie(video_manager::format::MNG);
			EXPECT_FALSE(m.video().is_recording());
			popups.push_back("Error: Recording" + r.movie);
			EXPECT_EQ(m.rig->popups(), popups);
		}
		EXPECT_TRUE(files_in(m.snaps()).empty());
	}
}

TEST(VideoCapture, SnapshotSizes)
{
	struct row
	{
		const char *snapsize;
		int width, height; // 0: the target's minimum size
	};
	const row rows[] = {
		{ "640x480", 640, 480 },
		{ "640", 0, 0 },
		{ "auto", 0, 0 },
		{ "0x480", 0, 0 },
		{ "-640x480", 0, 0 },
		{ "5000x480", 0, 0 },
		{ "4096x3072", 4096, 3072 },
	};
	for (const row &r : rows)
	{
		capture_machine m(&one_screen, [&] (emu_options &o) { o.set_value("snapsize", r.snapsize); });
		ASSERT_TRUE(m.started);
		std::int32_t minw = 0, minh = 0;
		m.video().snapshot_target()->compute_minimum_size(minw, minh);
		m.video().create_snapshot_bitmap(nullptr);
		EXPECT_EQ(m.video().snapshot_bitmap().width(), r.width ? r.width : minw) << r.snapsize;
		EXPECT_EQ(m.video().snapshot_bitmap().height(), r.height ? r.height : minh) << r.snapsize;
	}
}

TEST(VideoCapture, NativeViewsShowOneScreenEach)
{
	{
		capture_machine m(&one_screen, [] (emu_options &o) { o.set_value("snapview", "native"); });
		ASSERT_TRUE(m.started);
		ASSERT_TRUE(m.video().snapshot_native());
		render_target &target = *m.video().snapshot_target();
		EXPECT_TRUE(target.hidden());
		ASSERT_EQ(target.view_count(), 1U);
		EXPECT_STREQ(target.view_name(0), "s0");
		m.video().create_snapshot_bitmap(&m.rig->device<screen_device>("screen"));
		EXPECT_EQ(m.video().snapshot_bitmap().width(), 320);
		EXPECT_EQ(m.video().snapshot_bitmap().height(), 240);
	}
	{
		capture_machine m(&two_screens, [] (emu_options &o) { o.set_value("snapview", "native"); });
		ASSERT_TRUE(m.started);
		render_target &target = *m.video().snapshot_target();
		ASSERT_EQ(target.view_count(), 2U);
		EXPECT_STREQ(target.view_name(1), "s1");
		m.video().create_snapshot_bitmap(&m.rig->device<screen_device>("lcd"));
		EXPECT_EQ(target.view(), 1U);
		EXPECT_EQ(m.video().snapshot_bitmap().width(), 160);
		EXPECT_EQ(m.video().snapshot_bitmap().height(), 100);
		m.video().create_snapshot_bitmap(&m.rig->device<screen_device>("screen"));
		EXPECT_EQ(target.view(), 0U);
		EXPECT_EQ(m.video().snapshot_bitmap().width(), 320);
	}
}

TEST(VideoCapture, SnapshotPngHasTextAndPicture)
{
	g_fill = 0xff204080;
	capture_machine m(&one_screen);
	ASSERT_TRUE(m.started);
	m.run_frames(2);
	m.video().save_active_screen_snapshots();
	const void *const before = &m.video().snapshot_bitmap().pix(0);
	m.video().save_active_screen_snapshots();
	// the same size reuses the bitmap
	EXPECT_EQ(&m.video().snapshot_bitmap().pix(0), before);

	const std::vector<chunk> chunks = read_chunks(bytes_of(m.snaps() / "cdimono1/0000.png"));
	ASSERT_FALSE(chunks.empty());
	EXPECT_EQ(chunks.front().type, "IHDR");
	EXPECT_EQ(be32(&chunks.front().data[0]), 320U);
	EXPECT_EQ(be32(&chunks.front().data[4]), 240U);
	EXPECT_EQ(text_keywords(chunks), (std::vector<std::string>{ "Software", "System" }));
	EXPECT_TRUE(std::filesystem::exists(m.snaps() / "cdimono1/0001.png"));

	// the screen's picture reached the snapshot bitmap
	EXPECT_EQ(m.video().snapshot_bitmap().pix(120, 160) & 0xffffff, 0x204080U);
}

TEST(VideoCapture, SecondsToRunEndsWithOneSnapshot)
{
	capture_machine m(&one_screen, [] (emu_options &o) { o.set_int_value("seconds_to_run", 1); });
	ASSERT_TRUE(m.started);
	while (!m.machine().exit_pending())
		m.run_frames(1);
	EXPECT_GE(m.machine().scheduler().time(), attotime::from_seconds(1));
	EXPECT_LT(m.machine().scheduler().time(), attotime::from_seconds(1) + attotime(0, ATTOSECONDS_PER_SECOND / 25));
	m.run_frames(3);
	EXPECT_TRUE(std::filesystem::exists(m.snaps() / "cdimono1/0000.png"));
	EXPECT_FALSE(std::filesystem::exists(m.snaps() / "cdimono1/0001.png"));
}

// The closing snapshot that cannot be written says why and leaves no file;
// the machine exits all the same.
TEST(VideoCapture, SecondsToRunExitsWhenTheSnapshotFails)
{
	for (bool full : { false, true })
	{
		SCOPED_TRACE(full ? "a full disc" : "a file where the folder should be");
		capture_machine m(&one_screen, [] (emu_options &o) { o.set_int_value("seconds_to_run", 1); });
		ASSERT_TRUE(m.started);
		scripted_host_files host;
		if (full)
			testhost_vfs::fail(testhost_vfs::WRITE, 0, ENOSPC);
		else
			touch(m.snaps());
		while (!m.machine().exit_pending() && m.machine().scheduler().time() < attotime::from_seconds(2))
			m.run_frames(1);
		EXPECT_TRUE(m.machine().exit_pending());
		std::vector<std::string> said{ "Snapshot " + (m.snaps() / "cdimono1/0000.png").string() + " could not be written: "
				+ (full ? "No space left on device" : "Not a directory") + "\n" };
		if (full)
			said.insert(said.begin(), "Error generating PNG for snapshot (generic:28 No space left on device)\n");
		EXPECT_EQ(m.errors(), said);
		EXPECT_FALSE(std::filesystem::exists(m.snaps() / "cdimono1/0000.png"));
	}
}

TEST(VideoCapture, NativeMngMoviesPerScreen)
{
	capture_machine m(&two_screens, [] (emu_options &o) {
		o.set_value("snapview", "native");
		o.set_value("mngwrite", "movie.mng");
	});
	ASSERT_TRUE(m.started);
	ASSERT_EQ(m.video().recordings().size(), 2U);
	EXPECT_EQ(m.video().recordings()[0]->screen(), &m.rig->device<screen_device>("screen"));
	EXPECT_EQ(m.video().recordings()[1]->screen(), &m.rig->device<screen_device>("lcd"));
	m.run_frames(3);
	m.machine().retro_machineexit();
	EXPECT_FALSE(m.video().is_recording());
	const std::vector<chunk> first = read_chunks(bytes_of(m.snaps() / "movie.mng"));
	const std::vector<chunk> second = read_chunks(bytes_of(m.snaps() / "movie.mng1"));
	ASSERT_FALSE(first.empty());
	ASSERT_FALSE(second.empty());
	EXPECT_EQ(be32(&first.front().data[0]), 320U);
	EXPECT_EQ(be32(&second.front().data[0]), 160U);
}

TEST(VideoCapture, MngRateTextAndEnd)
{
	capture_machine m(&ntsc_screen);
	ASSERT_TRUE(m.started);
	m.video().toggle_record_movie(video_manager::format::MNG);
	ASSERT_EQ(m.video().recordings().size(), 1U);
	const movie_recording &movie = *m.video().recordings()[0];
	EXPECT_EQ(movie.frame_period(), attotime(0, ATTOSECONDS_PER_SECOND / 59));
	m.run_frames(4);
	const std::uint32_t frames = movie.frame_count();
	EXPECT_GE(frames, 3U);
	m.video().toggle_record_movie(video_manager::format::MNG);
	EXPECT_EQ(m.rig->popups(), (std::vector<std::string>{ "REC START (MNG) 0000.mng", "REC STOP" }));

	const std::vector<chunk> chunks = read_chunks(bytes_of(m.snaps() / "cdimono1/0000.mng"));
	ASSERT_GE(chunks.size(), 2U);
	EXPECT_EQ(chunks.front().type, "MHDR");
	EXPECT_EQ(be32(&chunks.front().data[8]), 59U);
	EXPECT_EQ(chunks.back().type, "MEND");

	// tEXt only inside the first embedded picture
	std::vector<int> texts_per_frame;
	for (const chunk &c : chunks)
	{
		if (c.type == "IHDR")
			texts_per_frame.push_back(0);
		else if (c.type == "tEXt" && !texts_per_frame.empty())
			texts_per_frame.back()++;
	}
	ASSERT_EQ(texts_per_frame.size(), std::size_t(frames));
	EXPECT_EQ(texts_per_frame[0], 2);
	for (std::size_t i = 1; i < texts_per_frame.size(); i++)
		EXPECT_EQ(texts_per_frame[i], 0) << "frame " << i;
}

TEST(VideoCapture, AviStreamAndSound)
{
	// outlives the machine, whose movies write into it to the end
	avi_log log;
	capture_machine m(&one_screen);
	ASSERT_TRUE(m.started);
	m.video().set_avi_factory(recording_avi_factory(log));
	m.video().begin_recording("movie.avi", video_manager::format::AVI);
	ASSERT_EQ(m.video().recordings().size(), 1U);
	EXPECT_EQ(log.info.video_timescale, 50000U);
	EXPECT_EQ(log.info.video_sampletime, 1000U);
	EXPECT_EQ(log.info.video_depth, 24U);
	EXPECT_EQ(log.info.audio_channels, 2U);
	EXPECT_EQ(log.info.audio_samplebits, 16U);
	EXPECT_EQ(log.info.audio_samplerate, std::uint32_t(m.machine().sample_rate()));
	EXPECT_EQ(log.path, (m.snaps() / "movie.avi").string());
	EXPECT_EQ(m.video().recordings()[0]->frame_period(), attotime(0, ATTOSECONDS_PER_SECOND / 50));

	const std::int16_t block[] = { 1, -1, 2, -2, 3, -3 };
	log.sound.clear();
	m.video().add_sound_to_recording(block, 3);
	ASSERT_EQ(log.sound.size(), 2U);
	EXPECT_EQ(log.sound[0], (std::pair<int, std::vector<std::int16_t>>{ 0, { 1, 2, 3 } }));
	EXPECT_EQ(log.sound[1], (std::pair<int, std::vector<std::int16_t>>{ 1, { -1, -2, -3 } }));

	// the right channel only after the left one was taken
	log.sound.clear();
	log.fail_channel0 = true;
	m.video().add_sound_to_recording(block, 3);
	ASSERT_EQ(log.sound.size(), 1U);
	EXPECT_EQ(log.sound[0].first, 0);

	// the frame due at the start, then one movie frame per 50 Hz frame
	m.run_frames(1);
	EXPECT_EQ(log.frames, 2);
	m.run_frames(5);
	EXPECT_EQ(log.frames, 7);
}

TEST(VideoCapture, NoFramesWhilePausedNorCatchUpAfterLoad)
{
	// outlives the machine, whose movies write into it to the end
	avi_log log;
	capture_machine m(&one_screen);
	ASSERT_TRUE(m.started);
	m.video().set_avi_factory(recording_avi_factory(log));
	m.video().begin_recording(nullptr, video_manager::format::AVI);
	ASSERT_TRUE(m.video().is_recording());
	m.run_frames(2);
	const int running = log.frames;
	EXPECT_GE(running, 1);

	m.machine().pause();
	m.video().frame_update(false);
	m.video().frame_update(false);
	EXPECT_EQ(log.frames, running);
	m.machine().resume();

	// a loaded state: the clock restarts from now
	movie_recording &movie = *m.video().recordings()[0];
	movie.set_next_frame_time(attotime::zero);
	video_capture_probe::postload(m.video());
	EXPECT_EQ(movie.next_frame_time(), m.machine().scheduler().time());
	video_capture_probe::record_frame(m.video());
	EXPECT_EQ(log.frames, running + 1);
}

// two screens in native views, one AVI movie each
class TwoAviMovies : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(m.started);
		m.video().set_avi_factory(recording_avi_factory(log));
		m.video().begin_recording("movie.avi", video_manager::format::AVI);
		ASSERT_EQ(m.video().recordings().size(), 2U);
	}

	// outlives the machine, whose movies write into it to the end
	avi_log log;
	capture_machine m{ &two_screens, [] (emu_options &o) { o.set_value("snapview", "native"); } };
};

TEST_F(TwoAviMovies, FailedAppendEndsEveryMovie)
{
	// the second screen's movie has its first frame; the first screen's
	// next one fails
	m.run_frames(1);
	log.fail_video = true;
	m.rig->clear_popups();
	m.run_frames(1);
	EXPECT_FALSE(m.video().is_recording());
	EXPECT_EQ(log.finished, (std::vector<int>{ 1, 0 }));
	EXPECT_EQ(log.destroyed, (std::vector<int>{ 1, 0 }));
	EXPECT_EQ(m.rig->popups(), (std::vector<std::string>{
			"Error: Recording movie.avi stopped (No space left on device): it keeps its first 2 frames\nREC STOP: movie.avi1 saved" }));
	ASSERT_EQ(m.errors().size(), 1U);
	EXPECT_EQ(m.errors()[0], "Recording " + (m.snaps() / "movie.avi").string() + " stopped (No space left on device): it keeps its first 2 frames\n");
}

TEST_F(TwoAviMovies, ExitClosesMoviesLastFirst)
{
	EXPECT_EQ(log.path, (m.snaps() / "movie.avi1").string());
	m.machine().retro_machineexit();
	EXPECT_EQ(log.destroyed, (std::vector<int>{ 1, 0 }));
	EXPECT_EQ(m.video().snapshot_target(), nullptr);
}

TEST(VideoCapture, ToggleMessages)
{
	// outlives the machine, whose movies write into it to the end
	avi_log log;
	capture_machine m(&one_screen);
	ASSERT_TRUE(m.started);
	log.fail_create = true;
	m.video().set_avi_factory(recording_avi_factory(log));

	// no movie starts, and the pop-up says so with the writer's reason
	m.video().toggle_record_movie(video_manager::format::AVI);
	EXPECT_FALSE(m.video().is_recording());
	ASSERT_EQ(m.errors().size(), 1U);
	EXPECT_EQ(m.errors()[0], "Error creating AVI: unable to open file\n");
	EXPECT_TRUE(files_in(m.snaps()).empty());

	log.fail_create = false;
	m.video().toggle_record_movie(video_manager::format::AVI);
	EXPECT_TRUE(m.video().is_recording());
	m.video().toggle_record_movie(video_manager::format::AVI);
	EXPECT_FALSE(m.video().is_recording());
	EXPECT_EQ(m.rig->popups(), (std::vector<std::string>{ "Error: Recording 0000.avi could not be started: unable to open file",
			"REC START (AVI) 0000.avi", "REC STOP" }));
}

} // namespace video_capture_test
