// CD image description files: CUE sheets (also of GD-ROMs), cdrdao TOC
// files, GDI files, Nero images and single-track images, read into a table
// of contents and the track files it names. The parsers only read; their
// messages go to standard output and every failure is an error condition.
#ifndef KIRO_UTIL_DISC_CHDCD_H
#define KIRO_UTIL_DISC_CHDCD_H

#include "util/disc/cdrom.h"
#include "util/files/core_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

struct chdcd_track_input_entry
{
	std::string file_name;
	std::uint32_t file_offset = 0;      // byte offset of the first stored frame
	bool byte_swap = false;             // swap each byte pair when reading
	std::int32_t index0_frame = 0;      // -1: no INDEX 00
	std::int32_t index1_frame = 0;

	void reset()
	{
		file_name.clear();
		file_offset = 0;
		byte_swap = false;
		index0_frame = 0;
		index1_frame = 0;
	}
};

struct chdcd_track_input_info
{
	chdcd_track_input_entry track[CD_MAX_TRACKS];
	// a track file the description names that a failed parse could not
	// find, found empty or could not open, so that the failure can name it
	std::string missing_file;

	void reset()
	{
		for (auto &t : track)
			t.reset();
		missing_file.clear();
	}
};

// The format is chosen by the file name's extension (any case); an unknown one
// is a cdrdao TOC file.
std::error_condition chdcd_parse_toc(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo);
std::error_condition chdcd_parse_cue(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo);
std::error_condition chdcd_parse_gdicue(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo);
std::error_condition chdcd_parse_nero(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo);
std::error_condition chdcd_parse_iso(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo);
std::error_condition chdcd_parse_gdi(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo);
std::error_condition chdcd_parse_cdrdao(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo);

bool chdcd_is_gdicue(char const *tocfname);

// The path of a track file named in a description file in folder path: the
// name itself when it exists, else a file of the folder whose name equals
// it ignoring case.
std::string find_track_file(std::string_view path, std::string_view filename);

// Length of the sample data of a 44,100 Hz 16-bit stereo PCM WAV file, with
// its offset; 0 on any problem.
std::uint32_t parse_wav_sample(std::string const &filename, std::uint32_t *dataoffs);

// Big-endian numbers; 0 bytes missing at the end read as 0.
std::uint16_t read_uint16(util::core_file &infile);
std::uint32_t read_uint32(util::core_file &infile);
std::uint64_t read_uint64(util::core_file &infile);

// The two format failures of the parsers.
std::error_condition chdcd_invalid_data() noexcept;
std::error_condition chdcd_unsupported_format() noexcept;

#endif // KIRO_UTIL_DISC_CHDCD_H
