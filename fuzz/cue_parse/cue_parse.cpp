// Description files of CD images: the input is written as a CUE sheet, a
// cdrdao TOC file, a GDI file, a Nero image and a single-track image in
// turn, in a folder whose name holds a backslash (no separator here) and
// ends like a GDI file and a CUE sheet. A small
// track file t.bin lies beside it so that descriptions naming it open and
// read. The single-track image is padded with zeros, by the
// input's length, to whole raw sectors in counts that are also whole
// 2048- or 2336-byte sectors, so that its first bytes decide its form; or
// to whole 2336 x 64 bytes, also 2048-byte sectors, with the input at the
// start of each of the first 32 sectors of 2336 bytes (where subheaders
// and the label behind the one of sector 16 decide) and at sector 16 of
// 2048 bytes (where a volume descriptor decides). Each image that opens is
// read, and its identity (what a state names the disc by) taken.
#include "util/disc/cdrom.h"
#include "util/disc/disc_identity.h"
#include "util/disc/chdcd.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Made once, removed at exit.
struct scratch_folder
{
	// named like a description of another kind, which must not count
	std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kiro_fuzz_cue_" + std::to_string(getpid()) + "\\x.gdi.cue");

	scratch_folder()
	{
		std::filesystem::create_directories(dir);
		std::vector<char> track(2352 * 10);
		for (std::size_t i = 0; i < track.size(); i++)
			track[i] = char(i * 7);
		std::ofstream(dir / "t.bin", std::ios::binary).write(track.data(), std::streamsize(track.size()));
	}
	~scratch_folder()
	{
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
	}
};

std::filesystem::path const &folder()
{
	static scratch_folder const f;
	return f.dir;
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	// the same bytes as each kind of description in turn
	static char const *const names[] = { "disc.cue", "disc.toc", "disc.gdi", "disc.nrg", "disc.iso" };
	std::vector<std::uint8_t> buffer(CD_MAX_SECTOR_DATA + CD_MAX_SUBCODE_DATA);
	for (char const *name : names)
	{
		std::string const path = (folder() / name).string();
		bool const iso = path.ends_with(".iso");
		{
			std::ofstream file(path, std::ios::binary | std::ios::trunc);
			file.write(reinterpret_cast<char const *>(data), std::streamsize(size));
			if (iso && size % 8 == 4)
			{
				for (std::streamoff sector = 1; sector < 32; sector++)
				{
					file.seekp(sector * 2336);
					file.write(reinterpret_cast<char const *>(data), std::streamsize(size));
				}
				file.seekp(16 * 2048);
				file.write(reinterpret_cast<char const *>(data), std::streamsize(size));
			}
		}
		if (iso && size % 4)
		{
			static std::uint64_t const units[] = { 2352, 2352 * 128, 2352 * 146 };
			std::uint64_t const unit = units[size % 4 - 1];
			std::error_code ec;
			std::filesystem::resize_file(path, (size + unit - 1) / unit * unit, ec);
		}
		else if (iso && size % 8 == 4)
		{
			std::uint64_t const unit = 2336 * 64;
			std::uint64_t const end = 31 * 2336 + size;
			std::error_code ec;
			std::filesystem::resize_file(path, (end + unit - 1) / unit * unit, ec);
		}

		cdrom_toc toc;
		chdcd_track_input_info info;
		if (!chdcd_parse_toc(path.c_str(), toc, info) && toc.numtrks > CD_MAX_TRACKS)
			__builtin_trap();

		cdrom_file *cd = cdrom_open(path.c_str());
		if (!cd)
			continue;
		int const last = cdrom_get_last_track(cd);
		if (last < 0 || last > int(CD_MAX_TRACKS))
			__builtin_trap();
		// the first and last frame of each track, in every form
		for (int t = 0; t < last; t++)
		{
			std::uint32_t const start = cdrom_get_track_start(cd, std::uint32_t(t));
			std::uint32_t const end = cdrom_get_track_start(cd, std::uint32_t(t + 1));
			for (std::uint32_t frame : { start, end ? end - 1 : 0u })
			{
				for (std::uint32_t type = CD_TRACK_MODE1; type <= CD_TRACK_RAW_DONTCARE; type++)
				{
					cdrom_read_data(cd, frame, buffer.data(), type, false);
					cdrom_read_data(cd, frame, buffer.data(), type, true);
				}
				cdrom_read_subcode(cd, frame, buffer.data(), false);
				cdrom_get_track(cd, frame);
			}
		}
		// what the disc holds, as a state names it: never the empty drive's 0
		if (last > 0 && !util::disc_identity(cd))
			__builtin_trap();
		cdrom_close(cd);
	}
	return 0;
}
