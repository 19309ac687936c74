// Movies and pictures written onto a disc that fills as they are written:
// each writer names the full disc as the system gave it, through the C
// library and through a host's file interface that holds writes back.
#include "util/files/core_file.h"
#include "util/formats/avi.h"
#include "util/formats/mng.h"
#include "util/formats/png.h"
#include "util/picture/bitmap.h"

#include "emu/media/scripted_host_files.h"
#include "support/full_disc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

enum class written_as { avi, mng, png };

// Pixels that do not compress, so that each frame takes its room.
void incompressible(bitmap_rgb32 &bitmap, std::uint32_t &seed)
{
	for (int y = 0; y < bitmap.height(); y++)
		for (int x = 0; x < bitmap.width(); x++)
		{
			seed = seed * 1664525u + 1013904223u;
			bitmap.pix(y, x) = seed >> 8;
		}
}

// Frames (or snapshots, one file each) until a write fails, and why.
std::error_condition write_until_full(written_as kind, fs::path const &folder)
{
	constexpr int MOST = 400;
	bitmap_rgb32 frame(64, 48);
	std::uint32_t seed = 1;
	if (kind == written_as::avi)
	{
		avi_file::movie_info info;
		info.video_timescale = 60;
		info.video_sampletime = 1;
		info.video_width = 64;
		info.video_height = 48;
		info.video_depth = 24;
		info.audio_samplebits = 16;
		avi_file::ptr avi;
		std::error_condition why;
		if (avi_file::create((folder / "movie.avi").string(), info, avi, &why) != avi_file::error::NONE)
			return why;
		for (int i = 0; i < MOST; i++)
		{
			incompressible(frame, seed);
			if (avi->append_video_frame(frame) != avi_file::error::NONE)
				return avi->write_failure();
		}
		return std::error_condition();
	}
	if (kind == written_as::mng)
	{
		util::core_file::ptr file;
		if (std::error_condition const err = util::core_file::open((folder / "movie.mng").string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, file))
			return err;
		if (std::error_condition const err = util::mng_capture_start(*file, frame, 60))
			return err;
		for (int i = 0; i < MOST; i++)
		{
			incompressible(frame, seed);
			util::png_info info;
			if (std::error_condition const err = util::mng_capture_frame(*file, info, frame, 0, nullptr))
				return err;
		}
		return std::error_condition();
	}
	for (int i = 0; i < MOST; i++)
	{
		util::core_file::ptr file;
		if (std::error_condition const err = util::core_file::open((folder / ("snap" + std::to_string(i) + ".png")).string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, file))
			return err;
		incompressible(frame, seed);
		if (std::error_condition const err = util::png_write_bitmap(*file, nullptr, frame, 0, nullptr))
			return err;
	}
	return std::error_condition();
}

// An AVI takes what a write the disc takes a part of leaves unsaid, an MNG
// and a PNG the full disc their writes meet; through a host that holds
// writes back, the seek that hands them on meets it. Each is told "No
// space left on device", again on a second disc.
TEST(FillingDisc, EveryWriterCallsItFull)
{
	fs::path const folder = fs::temp_directory_path() / ("filling_disc_" + std::to_string(::getpid()));
	struct { written_as kind; const char *name; } const kinds[] = { { written_as::avi, "AVI" }, { written_as::mng, "MNG" }, { written_as::png, "PNG" } };
	for (bool const through_host : { false, true })
		for (auto const &k : kinds)
			for (int round = 0; round < 2; round++)
			{
				SCOPED_TRACE(std::string(k.name) + (through_host ? " through the host" : " through the C library") + (round ? ", again" : ""));
				std::optional<scripted_host_files> host;
				if (through_host)
					host.emplace();
				{
					full_disc const disc(folder, 384 * 1024);
					if (!disc.mounted())
					{
						if (!through_host)
							continue;
						testhost_vfs::fail_from_on(testhost_vfs::WRITE, 40, ENOSPC);
					}
					EXPECT_EQ(write_until_full(k.kind, folder), std::error_condition(ENOSPC, std::generic_category()));
				}
				fs::remove_all(folder);
			}
}

} // anonymous namespace
