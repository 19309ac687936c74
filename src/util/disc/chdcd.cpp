// Description files of CD images. Every number read from one is checked
// before it becomes a track index, a size or an offset: a malformed file is
// an error, never a wrapped count.
#include "util/disc/chdcd.h"

#include "util/corestr.h"
#include "util/disc/chd.h"
#include "util/files/core_file.h"
#include "util/text/strformat.h"

#include "host/services/osd_file.h"
#include "host/services/osdcore.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Buffers are one character longer than this, for the terminating zero.
constexpr int LINE_LIMIT = 511;

// A file named in an error: the log gets its whole path, a screen (which
// has room for one short line) its name alone.
struct named_file
{
	// Only a view: the string behind it has to live until the report is made.
	std::string_view path;
};

template <typename T>
T const &logged_form(T const &arg) { return arg; }
// Preferred over the template above for a named_file, as a plain function wins over a template
// that matches equally well. Other arguments pass through unchanged.
std::string_view logged_form(named_file const &file) { return file.path; }
template <typename T>
T const &shown_form(T const &arg) { return arg; }
std::string_view shown_form(named_file const &file) { return util::core_filename_leaf(file.path); }

template <typename... Params>
void report(char const *fmt, Params const &... args)
{
	// The message is formatted twice from the same arguments, once for each audience: a named_file
	// of "/cd/game.cue" is "game.cue" on the screen and the whole path in the log. The log text
	// goes through "%s" so that a percent sign in a file name is not taken for a format.
	osd_printf_error_shown(util::string_format(fmt, shown_form(args)...), "%s", util::string_format(fmt, logged_form(args)...));
}

// The description file being parsed, named in the problems found in it.
std::string s_description;
// The first read that failed in this parse: a parse that met one is no
// parse of the image, as what it skipped would make another disc of it.
thread_local std::error_condition s_read_failure;
// the file it was of, when that is known and no description file
thread_local std::string s_read_failure_file;

void note_read(std::error_condition const &err, std::string const &file = std::string())
{
	// Only the first failure is kept, as later ones may just follow from it. chdcd_parse_toc
	// clears both variables before a parse and collects them after it.
	if (err && !s_read_failure)
	{
		s_read_failure = err;
		s_read_failure_file = file;
	}
}

// A description file is read whole before it is parsed, by the file
// layer's rule, so that no read failing midway leaves a shorter one. None
// is longer than a few pages: a file that is, is none.
std::error_condition open_description(char const *name, util::core_file::ptr &file)
{
	constexpr std::uint64_t DESCRIPTION_LIMIT = 1 << 20;
	std::vector<std::uint8_t> text;
	// The limit of 1 MiB also stops an image that was given the extension of a description from
	// being loaded whole.
	std::error_condition const err = util::core_file::load(name ? name : "", text, DESCRIPTION_LIMIT);
	if (err == std::errc::file_too_large)
		return chdcd_invalid_data();
	if (err)
	{
		// one that is there but would not open or read: no later open of it counts
		if (err != std::errc::no_such_file_or_directory)
			note_read(err);
		return err;
	}
	return util::core_file::open_ram_copy(text.data(), text.size(), OPEN_FLAG_READ, file);
}

template <typename... Params>
void report_problem(char const *fmt, Params const &... args)
{
	// The problem is formatted on its own first, so the description's name can be added behind it
	// as a named_file and be shortened for the screen.
	report("%s in [%s]\n", util::string_format(fmt, args...), named_file{ s_description });
}

// The file's size, or why it would not open.
std::error_condition file_size(std::string const &filename, std::uint64_t &size)
{
	osd_file::ptr file;
	size = 0;
	return osd_file::open(filename, OPEN_FLAG_READ, file, size);
}

// For callers that take a missing, empty or unopenable file alike as 0. Where the reason matters,
// file_size is used instead.
std::uint64_t get_file_size(std::string const &filename)
{
	std::uint64_t size = 0;
	std::error_condition const err = file_size(filename, size);
	// one that is there but would not open is no empty file: the parse
	// that asked reports it
	if (err && err != std::errc::no_such_file_or_directory)
		note_read(err, filename);
	return err ? 0 : size;
}

// The folder of a description, its last separator kept: the track files it
// names are found from there.
std::string get_file_path(std::string_view path)
{
	// "/cd/game.cue" gives "/cd/", and a bare "game.cue" gives an empty string, so a file name can
	// be appended without a look at separators.
	return std::string(path.substr(0, path.size() - util::core_filename_leaf(path).size()));
}

// One line of at most LINE_LIMIT characters, its line end as a CR.
bool read_line(util::core_file &file, char (&buffer)[LINE_LIMIT + 1])
{
	buffer[LINE_LIMIT] = 0;
	return file.gets(buffer, LINE_LIMIT) != nullptr;
}

// Next white-space separated token; quotes group and are dropped.
std::string tokenize(char const *line, std::size_t &pos)
{
	// Moves pos behind the token, so repeated calls walk along the line; at its end they return
	// empty strings. FILE "My Disc.bin" BINARY gives FILE, then My Disc.bin, then BINARY.
	while (line[pos] && util::is_space(line[pos]))
		pos++;
	std::string token;
	bool single = false, dbl = false;
	for ( ; line[pos]; pos++)
	{
		char const c = line[pos];
		if (!single && !dbl && util::is_space(c))
			break;
		// A quote of one kind inside the other is kept as text, so "Don't.bin" in double quotes
		// keeps its apostrophe. A quote that is never closed takes in the rest of the line.
		if (c == '"' && !single)
			dbl = !dbl;
		else if (c == '\'' && !dbl)
			single = !single;
		else
			token += c;
	}
	return token;
}

bool begins_with_digit(std::string const &s)
{
	return !s.empty() && std::isdigit(static_cast<unsigned char>(s[0]));
}

// A whole decimal number without sign, up to limit.
std::optional<std::uint64_t> parse_number(std::string const &s, std::uint64_t limit)
{
	if (s.empty())
		return std::nullopt;
	std::uint64_t v = 0;
	for (char c : s)
	{
		if (!std::isdigit(static_cast<unsigned char>(c)))
			return std::nullopt;
		v = v * 10 + unsigned(c - '0');
		// Tested after every digit, so a long run of digits is refused before v could wrap. The
		// limits passed in this code fit in 32 bits, which leaves ample room for one more digit.
		if (v > limit)
			return std::nullopt;
	}
	return v;
}

// "m:s:f" (missing parts 0) or a lone frame count; text that starts with no
// number is 0. Negative or oversized times are refused.
std::optional<std::int32_t> msf_to_frames(std::string const &s)
{
	std::int64_t parts[3] = { 0, 0, 0 };
	int count = 0;
	std::size_t pos = 0;
	while (pos < s.size() && util::is_space(s[pos]))
		pos++;
	while (count < 3)
	{
		// A plus sign is passed over, a minus sign refuses the whole time, in each of the three
		// parts.
		if (pos < s.size() && (s[pos] == '-' || s[pos] == '+'))
		{
			if (s[pos] == '-')
				return std::nullopt;
			pos++;
		}
		if (pos >= s.size() || !std::isdigit(static_cast<unsigned char>(s[pos])))
			break;
		std::int64_t v = 0;
		while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])))
		{
			v = v * 10 + (s[pos++] - '0');
			// Holding each part to 31 bits keeps the 64-bit sum below from overflowing.
			if (v > std::numeric_limits<std::int32_t>::max())
				return std::nullopt;
		}
		parts[count++] = v;
		if (pos >= s.size() || s[pos] != ':')
			break;
		pos++;
	}
	// A lone number is a count of frames, but from two parts on the first is minutes: "150" is 150
	// frames, "00:02:00" is 2 x 75 = 150 as well, and "02:00" is two minutes, 9000 frames.
	std::int64_t const frames = (count == 1) ? parts[0] : parts[0] * CD_FRAMES_PER_MINUTE + parts[1] * CD_FRAMES_PER_SECOND + parts[2];
	if (frames > std::numeric_limits<std::int32_t>::max())
		return std::nullopt;
	return std::int32_t(frames);
}

std::uint32_t bytes_per_frame(cdrom_track_info const &t)
{
	return t.data_size + t.subcode_size;
}

void start_parse(cdrom_toc &outtoc, chdcd_track_input_info &outinfo)
{
	// Clears what an earlier parse left, so a track that the description never mentions does not
	// show old values.
	outtoc = cdrom_toc();
	outinfo.reset();
}

std::error_condition bad_time(std::string const &token)
{
	report_problem("ERROR: invalid time [%s]", token);
	return chdcd_invalid_data();
}

std::error_condition before_track(char const *keyword)
{
	report_problem("ERROR: %s before the first TRACK", keyword);
	return chdcd_invalid_data();
}

std::uint32_t pregap_size_of(std::uint32_t type)
{
	// Bytes per sector of a pregap by the type of its track. Raw and audio tracks share the
	// default, the whole sector of 2352 bytes.
	switch (type)
	{
	case CD_TRACK_MODE1:
	case CD_TRACK_MODE2_FORM1:
		return 2048;
	case CD_TRACK_MODE2:
	case CD_TRACK_MODE2_FORM_MIX:
		return 2336;
	case CD_TRACK_MODE2_FORM2:
		return 2324;
	default:
		return 2352;
	}
}

// A byte offset that has to fit the 32-bit offset of a track.
std::optional<std::uint32_t> offset32(std::uint64_t v)
{
	if (v > std::numeric_limits<std::uint32_t>::max())
		return std::nullopt;
	return std::uint32_t(v);
}

std::error_condition offset_too_large(int track)
{
	report_problem("ERROR: track %d lies beyond 4GB of its file", track);
	return chdcd_unsupported_format();
}

// CUE sheets, plain or of GD-ROMs.
std::error_condition parse_cue_common(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo, bool gdrom)
{
	// Set before anything can fail, since report_problem names this file in its messages.
	s_description = tocfname ? tocfname : "";
	util::core_file::ptr infile;
	std::error_condition err = open_description(tocfname, infile);
	if (err)
		return err;
	std::string const path = get_file_path(tocfname);
	start_parse(outtoc, outinfo);
	if (gdrom)
		outtoc.flags |= CD_FLAG_GDROM;

	// Index of the track that the following lines belong to; -1 until the first TRACK, which is
	// how INDEX, PREGAP and POSTGAP lines without a track are caught.
	int trknum = -1;
	std::string lastfname;
	// Length and place of the samples in the last WAVE file. The next TRACK line uses them and
	// sets them back to 0, so they count for one track only.
	std::uint32_t wavlen = 0, wavoffs = 0;
	bool file_motorola = false;
	// Byte order is kept per track, since several tracks can share one FILE line. The byte_swap
	// set at that line reaches just the track after it.
	bool track_motorola[CD_MAX_TRACKS] = { };
	// Density area of the tracks that follow, 0 or 1, switched by the REM lines of a GD-ROM sheet.
	std::uint32_t area = 0;

	char linebuffer[LINE_LIMIT + 1];
	while (read_line(*infile, linebuffer))
	{
		if (gdrom)
		{
			if (!std::strncmp(linebuffer, "REM SINGLE-DENSITY AREA", 23))
				area = 0;
			else if (!std::strncmp(linebuffer, "REM HIGH-DENSITY AREA", 21))
				area = 1;
		}

		std::size_t pos = 0;
		std::string const token = tokenize(linebuffer, pos);
		if (token == "FILE")
		{
			std::string const name = tokenize(linebuffer, pos);
			lastfname = find_track_file(path, name);
			std::string const type = tokenize(linebuffer, pos);
			// After the last possible track there is no next entry, and writing to it would run
			// past the array.
			bool const next_exists = trknum + 1 < int(CD_MAX_TRACKS);
			if (type == "BINARY")
			{
				if (next_exists)
					outinfo.track[trknum + 1].byte_swap = false;
			}
			else if (type == "MOTOROLA")
			{
				if (next_exists)
					outinfo.track[trknum + 1].byte_swap = true;
			}
			else if (type == "WAVE")
			{
				wavlen = parse_wav_sample(lastfname, &wavoffs);
				if (!wavlen)
				{
					report("ERROR: couldn't read [%s] or not a valid .WAV\n", named_file{ lastfname });
					return chdcd_invalid_data();
				}
			}
			else
			{
				report("ERROR: Unhandled track type %s\n", type);
				return chdcd_unsupported_format();
			}
			file_motorola = type == "MOTOROLA";
		}
		else if (token == "TRACK")
		{
			std::string const number = tokenize(linebuffer, pos);
			// Zero is refused along with text and numbers above the limit, as the index is the
			// number less one.
			auto const n = parse_number(number, CD_MAX_TRACKS);
			if (!n || !*n)
			{
				report_problem("ERROR: track number out of range [%s]", number);
				return chdcd_invalid_data();
			}
			trknum = int(*n) - 1;
			cdrom_track_info &track = outtoc.tracks[trknum];
			chdcd_track_input_entry &input = outinfo.track[trknum];
			if (wavlen)
			{
				// The sample data already gives this track's length and offset. The offset cannot
				// be 0, as the headers before the samples take at least 44 bytes, and that is how
				// the second pass knows to leave the track alone.
				track.track_type = CD_TRACK_AUDIO;
				track.frames = wavlen / CD_MAX_SECTOR_DATA;
				input.file_offset = wavoffs;
			}
			else
			{
				track.track_type = CD_TRACK_MODE1;
				// Zero means that the place is still to be worked out by the second pass.
				input.file_offset = 0;
			}
			// Cleared so that the conversion below shows whether it knew the type: a size that is
			// still 0 means it did not.
			track.data_size = 0;
			track.subcode_type = CD_SUB_NONE;
			track.pregap_subcode_type = CD_SUB_NONE;
			track.subcode_size = 0;
			track.pad_frames = 0;
			track.pregap = 0;
			track.density_area = area;
			// -1 stands for no INDEX 00 so far; real times are never negative.
			input.index0_frame = -1;
			input.index1_frame = 0;
			input.file_name = lastfname;
			track_motorola[trknum] = file_motorola;

			std::string const type = tokenize(linebuffer, pos);
			cdrom_convert_type_string_to_track_info(type.c_str(), &track);
			if (!track.data_size)
			{
				report("ERROR: Unknown track type [%s].  Contact VORNDEV.\n", type);
				return chdcd_unsupported_format();
			}
			std::string const subtype = tokenize(linebuffer, pos);
			if (!subtype.empty())
				cdrom_convert_subtype_string_to_track_info(subtype.c_str(), &track);
			wavlen = 0;
			wavoffs = 0;
		}
		else if (token == "INDEX")
		{
			if (trknum < 0)
				return before_track("INDEX");
			std::string const number = tokenize(linebuffer, pos);
			std::string const time = tokenize(linebuffer, pos);
			auto const frame = msf_to_frames(time);
			if (!frame)
				return bad_time(time);
			// Indexes above 1 are skipped, though their time still has to be a valid one.
			auto const idx = parse_number(number, 99);
			cdrom_track_info &track = outtoc.tracks[trknum];
			chdcd_track_input_entry &input = outinfo.track[trknum];
			if (idx && *idx == 0)
			{
				input.index0_frame = *frame;
			}
			else if (idx && *idx == 1)
			{
				input.index1_frame = *frame;
				// The frames between INDEX 00 and INDEX 01 are a pregap that lies in the file.
				// With INDEX 00 at 03:58:00 and INDEX 01 at 04:00:00 they are 18000 - 17850 = 150
				// frames.
				if (track.pregap == 0 && input.index0_frame != -1)
				{
					if (*frame < input.index0_frame)
					{
						report_problem("ERROR: INDEX 01 before INDEX 00 in track %d", trknum + 1);
						return chdcd_invalid_data();
					}
					track.pregap = std::uint32_t(*frame - input.index0_frame);
					track.pregap_type = track.track_type;
					track.pregap_data_size = pregap_size_of(track.track_type);
				}
				else
				{
					// Without an INDEX 00, or after a PREGAP line, the track starts at its INDEX
					// 01. From here on index0_frame is set, which the second pass needs to measure
					// the track.
					input.index0_frame = *frame;
				}
			}
		}
		else if (token == "PREGAP" || token == "POSTGAP")
		{
			if (trknum < 0)
				return before_track(token.c_str());
			std::string const time = tokenize(linebuffer, pos);
			auto const frame = msf_to_frames(time);
			if (!frame)
				return bad_time(time);
			// Only the length is set. The pregap's type and data size stay untouched, unlike those
			// of a pregap found between two indexes.
			if (token == "PREGAP")
				outtoc.tracks[trknum].pregap = std::uint32_t(*frame);
			else
				outtoc.tracks[trknum].postgap = std::uint32_t(*frame);
		}
	}

	outtoc.numtrks = std::uint32_t(trknum + 1);

	// lengths and offsets of the tracks the sheet gives no place for
	for (std::uint32_t t = 0; t < outtoc.numtrks; t++)
	{
		cdrom_track_info &track = outtoc.tracks[t];
		chdcd_track_input_entry &input = outinfo.track[t];
		// audio is handed out most significant byte first; MOTOROLA files already are
		if (track.track_type == CD_TRACK_AUDIO)
			input.byte_swap = !track_motorola[t];
		if (input.file_offset != 0)
			continue;

		std::uint32_t const bpf = bytes_per_frame(track);
		if (!bpf)
		{
			report_problem("ERROR: unable to determine size of track %d, missing TRACK line?", t + 1);
			return chdcd_invalid_data();
		}
		bool const last = t + 1 == outtoc.numtrks;
		bool const shares_previous = t > 0 && input.file_name == outinfo.track[t - 1].file_name;
		bool const shares_next = !last && input.file_name == outinfo.track[t + 1].file_name;

		// where this track starts in a file it shares with the track before
		std::uint64_t start = 0;
		// Uses the sector size of the previous track, not this one's, as tracks of one file can
		// differ in it. If the first track runs for 17850 frames of 2352 bytes from offset 0, the
		// second starts at byte 41983200.
		if (shares_previous)
			start = std::uint64_t(outinfo.track[t - 1].file_offset) + std::uint64_t(outtoc.tracks[t - 1].frames) * bytes_per_frame(outtoc.tracks[t - 1]);
		auto const offset = offset32(start);
		if (!offset)
			return offset_too_large(int(t + 1));

		if (shares_next)
		{
			// A track that shares its file with the next runs from its own first index to that of
			// the next, so a pregap in the file counts with the track it belongs to. Two indexes
			// that do not rise leave no length to take.
			std::int64_t const own = input.index0_frame;
			std::int64_t const next = outinfo.track[t + 1].index0_frame;
			if (own < 0 || next <= own)
			{
				report("ERROR: unable to determine size of track %d, missing INDEX 01 markers?\n", int(t + 1));
				return chdcd_invalid_data();
			}
			track.frames = std::uint32_t(next - own);
			input.file_offset = *offset;
		}
		else
		{
			// The last track of a file takes whatever is left of it, so the file's real size is
			// needed.
			std::uint64_t size = 0;
			// file_size keeps the reason for a failure, which get_file_size would turn into a
			// plain 0.
			std::error_condition const why = file_size(input.file_name, size);
			// one that is there but would not open is no missing one; the
			// caller names the file on a screen, with why
			if (why && why != std::errc::no_such_file_or_directory)
			{
				osd_printf_error_logged("ERROR: couldn't open bin file [%s]: %s\n", input.file_name, why.message());
				outinfo.missing_file = input.file_name;
				return why;
			}
			if (!size)
			{
				osd_printf_error_logged("ERROR: couldn't find bin file [%s]\n", input.file_name);
				outinfo.missing_file = input.file_name;
				return std::errc::no_such_file_or_directory;
			}
			if (start > size)
			{
				report("ERROR: track %d starts past the end of [%s]\n", int(t + 1), named_file{ input.file_name });
				return chdcd_invalid_data();
			}
			std::uint64_t const frames = (size - start) / bpf;
			// Frame counts are held to 31 bits here, the same bound msf_to_frames keeps for times.
			if (frames > std::numeric_limits<std::int32_t>::max())
				return offset_too_large(int(t + 1));
			// a file cut inside a sector: the whole sectors still play
			if (std::uint64_t const spare = (size - start) % bpf)
				osd_printf_warning("WARNING: track %d of [%s] ends inside a sector: %u bytes hold %u whole sectors of %u bytes and %u bytes more, which are left out\n",
						int(t + 1), input.file_name, unsigned(size - start), unsigned(frames), bpf, unsigned(spare));
			track.frames = std::uint32_t(frames);
			input.file_offset = *offset;
		}
	}
	return std::error_condition();
}

// Subtractions of the GD-ROM layout that must not go below zero.
bool shrink(std::uint32_t &value, std::uint64_t by)
{
	// Refuses and leaves value as it was, where a plain subtraction would wrap to a huge frame
	// count.
	if (by > value)
		return false;
	value -= std::uint32_t(by);
	return true;
}

bool grow_offset(std::uint32_t &value, std::uint64_t by)
{
	// Added in 64 bits, so that passing 4GB is seen before the result is cut to 32.
	std::uint64_t const v = std::uint64_t(value) + by;
	if (v > std::numeric_limits<std::uint32_t>::max())
		return false;
	value = std::uint32_t(v);
	return true;
}

std::error_condition bad_gdrom_layout()
{
	report_problem("ERROR: track lengths of the GD-ROM sheet do not fit its areas");
	return chdcd_invalid_data();
}

// Bytes at the end of a file, or none when they are not there.
bool read_exact(util::core_file &file, std::uint64_t offset, void *buffer, std::size_t length)
{
	std::size_t actual = 0;
	std::error_condition const err = util::core_file::read_whole_at(file, offset, buffer, length, actual);
	// Only a real error is noted. A file that is merely too short gives false with nothing noted,
	// and the caller's own message about the format stands.
	note_read(err);
	return !err && actual == length;
}

std::uint32_t be32(std::uint8_t const *p)
{
	// Bytes are widened before the shift, since a byte of 0x80 or more shifted by 24 would not fit
	// a signed int.
	return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint64_t be64(std::uint8_t const *p)
{
	return (std::uint64_t(be32(p)) << 32) | be32(p + 4);
}

std::uint16_t be16(std::uint8_t const *p)
{
	return std::uint16_t((p[0] << 8) | p[1]);
}

std::uint32_t le32(std::uint8_t const *p)
{
	return p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t le16(std::uint8_t const *p)
{
	return std::uint16_t(p[0] | (p[1] << 8));
}

std::error_condition nero_invalid(char const *what)
{
	report_problem("ERROR: %s", what);
	return chdcd_invalid_data();
}

} // anonymous namespace


std::error_condition chdcd_invalid_data() noexcept
{
	return chd_file::error::INVALID_DATA;
}

std::error_condition chdcd_unsupported_format() noexcept
{
	return chd_file::error::UNSUPPORTED_FORMAT;
}

std::uint16_t read_uint16(util::core_file &infile)
{
	// Starts as zeros, so bytes that a short read does not deliver count as 0. The result cannot
	// show a failure; it is noted for chdcd_parse_toc.
	std::uint8_t b[2] = { };
	std::size_t actual;
	note_read(infile.read(b, 2, actual));
	return be16(b);
}

std::uint32_t read_uint32(util::core_file &infile)
{
	std::uint8_t b[4] = { };
	std::size_t actual;
	note_read(infile.read(b, 4, actual));
	return be32(b);
}

std::uint64_t read_uint64(util::core_file &infile)
{
	std::uint8_t b[8] = { };
	std::size_t actual;
	note_read(infile.read(b, 8, actual));
	return be64(b);
}

std::string find_track_file(std::string_view path, std::string_view filename)
{
	// The name as written comes first. Anything without contents there, missing or empty, leads to
	// the search below.
	std::string const full = std::string(path) + std::string(filename);
	if (get_file_size(full) > 0)
		return full;

	// Sheets may carry a folder from the system they were written on, so both kinds of separator
	// are cut off. With "D:\rips\Game.BIN" in the sheet, a "game.bin" beside it is found, as the
	// comparison ignores case.
	std::size_t const sep = filename.find_last_of("/\\");
	std::string const base(sep == std::string_view::npos ? filename : filename.substr(sep + 1));
	osd::directory::ptr dir = osd::directory::open(path.empty() ? std::string(".") : std::string(path));
	if (dir)
	{
		while (osd::directory::entry const *entry = dir->read())
		{
			if (entry->type == osd::directory::entry::entry_type::FILE && entry->name && !core_stricmp(entry->name, base.c_str()))
				return std::string(path) + entry->name;
		}
	}
	// Nothing matched: the path as the sheet gives it goes back, so that the caller's error names
	// it.
	return full;
}

std::uint32_t parse_wav_sample(std::string const &filename, std::uint32_t *dataoffs)
{
	util::core_file::ptr file;
	// An error condition is true when it holds an error, so this branch is the failure. Every
	// failure here is reported and returns 0; dataoffs is written on success only.
	if (util::core_file::open(filename, OPEN_FLAG_READ, file))
	{
		report("ERROR: could not open (%s)\n", named_file{ filename });
		return 0;
	}

	std::uint8_t buf[16];
	if (!read_exact(*file, 0, buf, 4))
	{
		report("ERROR: unexpected RIFF offset %lu (%s)\n", 0UL, named_file{ filename });
		return 0;
	}
	if (std::memcmp(buf, "RIFF", 4))
	{
		report("ERROR: could not find RIFF header (%s)\n", named_file{ filename });
		return 0;
	}
	if (!read_exact(*file, 4, buf, 4))
	{
		report("ERROR: unexpected size offset %lu (%s)\n", 4UL, named_file{ filename });
		return 0;
	}
	std::uint64_t const riff_length = le32(buf);
	if (!read_exact(*file, 8, buf, 4))
	{
		report("ERROR: unexpected WAVE offset %lu (%s)\n", 8UL, named_file{ filename });
		return 0;
	}
	if (std::memcmp(buf, "WAVE", 4))
	{
		report("ERROR: could not find WAVE header (%s)\n", named_file{ filename });
		return 0;
	}

	// every chunk moves the position on by at least its 8-byte header
	std::uint64_t offset = 12;
	// The first walk looks for the format and the second, from there on, for the samples. A data
	// chunk is therefore found only behind the fmt chunk.
	bool found_fmt = false;
	while (offset < riff_length)
	{
		if (!read_exact(*file, offset, buf, 8))
			break;
		std::uint64_t const length = le32(buf + 4);
		offset += 8;
		if (!std::memcmp(buf, "fmt ", 4))
		{
			if (!read_exact(*file, offset, buf, 16))
				break;
			// The fields used are the format at byte 0, channels at 2, rate at 4 and bits per
			// sample at 14, all little-endian. Only the layout of CD audio passes: 44100 samples
			// of 4 bytes a second, over 75 frames, make exactly the 2352 bytes of a sector, so the
			// data can be cut into frames without conversion.
			unsigned const format = le16(buf);
			unsigned const channels = le16(buf + 2);
			unsigned long const rate = le32(buf + 4);
			unsigned const bits = le16(buf + 14);
			if (format != 1)
			{
				report("ERROR: unsupported format %u - only PCM is supported (%s)\n", format, named_file{ filename });
				return 0;
			}
			if (channels != 2)
			{
				report("ERROR: unsupported number of channels %u - only stereo is supported (%s)\n", channels, named_file{ filename });
				return 0;
			}
			if (rate != 44100)
			{
				report("ERROR: unsupported samplerate %u - only 44100 is supported (%s)\n", rate, named_file{ filename });
				return 0;
			}
			if (bits != 16)
			{
				report("ERROR: unsupported bits/sample %u - only 16 is supported (%s)\n", bits, named_file{ filename });
				return 0;
			}
			// The 16 bytes just read are passed over even when the chunk claims to be shorter.
			offset += std::max<std::uint64_t>(length, 16);
			found_fmt = true;
			break;
		}
		offset += length;
	}
	if (!found_fmt)
	{
		report("ERROR: could not find fmt tag (%s)\n", named_file{ filename });
		return 0;
	}

	while (offset < riff_length)
	{
		if (!read_exact(*file, offset, buf, 8))
			break;
		std::uint32_t const length = le32(buf + 4);
		offset += 8;
		if (!std::memcmp(buf, "data", 4))
		{
			// A length of 0 is this function's sign of failure, so an empty data chunk has to be
			// an error of its own.
			if (!length)
			{
				report("ERROR: empty data block (%s)\n", named_file{ filename });
				return 0;
			}
			// The offset ends up in a track's 32-bit file_offset. Samples that begin beyond that
			// count as not found.
			auto const where = offset32(offset);
			if (!where)
				break;
			*dataoffs = *where;
			return length;
		}
		offset += length;
	}
	report("ERROR: could not find data tag (%s)\n", named_file{ filename });
	return 0;
}

bool chdcd_is_gdicue(char const *tocfname)
{
	util::core_file::ptr infile;
	if (open_description(tocfname, infile))
		return false;
	// Both area lines must be there, in either order. A file that cannot be opened is simply no
	// GD-ROM sheet here; the plain CUE parser then opens it again and returns the error.
	bool single = false, high = false;
	char linebuffer[LINE_LIMIT + 1];
	while (read_line(*infile, linebuffer))
	{
		if (!std::strncmp(linebuffer, "REM SINGLE-DENSITY AREA", 23))
			single = true;
		else if (!std::strncmp(linebuffer, "REM HIGH-DENSITY AREA", 21))
			high = true;
	}
	return single && high;
}

std::error_condition chdcd_parse_cue(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo)
{
	return parse_cue_common(tocfname, outtoc, outinfo, false);
}

std::error_condition chdcd_parse_gdicue(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo)
{
	std::error_condition err = parse_cue_common(tocfname, outtoc, outinfo, true);
	if (err)
		return err;

	std::uint32_t const n = outtoc.numtrks;
	// With fewer than two tracks there are no neighbours to fit together.
	if (n < 2)
		return std::error_condition();
	cdrom_track_info *const tracks = outtoc.tracks;
	// Taken before the passes below, the last of which overwrites pregap_type. It marks a disc of
	// five or more tracks that ends in an audio track and a raw data track, both with a pregap in
	// their files.
	bool const split = n >= 5 && tracks[n - 1].pregap_type == CD_TRACK_MODE1_RAW && tracks[n - 2].pregap_type == CD_TRACK_AUDIO;

	// Moves each pregap out of the head of its own track, as the frames before a track's INDEX 01
	// belong to the track before it in this layout. It looks at the pregaps of two neighbours at
	// once, so they must not be cleared until this pass is done.
	for (std::uint32_t t = 1; t < n; t++)
	{
		cdrom_track_info &p = tracks[t - 1];
		cdrom_track_info &c = tracks[t];
		if (p.pregap_type == CD_TRACK_AUDIO)
		{
			// The track's data now begins behind its pregap: 150 frames of 2352 bytes move the
			// offset on by 352800.
			if (!grow_offset(outinfo.track[t - 1].file_offset, std::uint64_t(p.pregap) * bytes_per_frame(p)))
				return bad_gdrom_layout();
			// Between two audio tracks the frame count stays and the skipped frames are entered in
			// split_frames. Before a track of another kind the count shrinks: 1000 frames with a
			// pregap of 150 become 850.
			if (c.pregap_type == CD_TRACK_AUDIO)
				p.split_frames += p.pregap;
			else if (!shrink(p.frames, p.pregap))
				return bad_gdrom_layout();
		}
		else
		{
			// Here the track is made longer by the next one's pregap, and as its file does not
			// hold these frames they are counted as padding too.
			p.frames += c.pregap;
			p.pad_frames += c.pregap;
		}
		// The last track is never the previous one of a pair, so its own pregap is taken off here.
		if (t == n - 1 && c.pregap_type == CD_TRACK_AUDIO)
		{
			if (!shrink(c.frames, c.pregap) || !grow_offset(outinfo.track[t].file_offset, std::uint64_t(c.pregap) * bytes_per_frame(c)))
				return bad_gdrom_layout();
		}
	}

	if (split)
	{
		cdrom_track_info &p = tracks[n - 2];
		cdrom_track_info &l = tracks[n - 1];
		// The audio track grows by the same 225 frames that the last track gives up, 150 of them
		// as padding and 75 as split frames. Its offset is set anew here, not added to what the
		// pass above worked out.
		p.frames += 225;
		p.pad_frames += 150;
		outinfo.track[n - 2].file_offset = 150 * bytes_per_frame(p);
		p.split_frames = 75;
		if (!shrink(l.frames, 225) || !grow_offset(outinfo.track[n - 1].file_offset, 225ULL * bytes_per_frame(l)))
			return bad_gdrom_layout();
	}

	// Needs the final frame counts, as each start is the end of the track before; so it comes
	// after the passes that change them.
	for (std::uint32_t t = 1; t < n; t++)
	{
		cdrom_track_info &p = tracks[t - 1];
		cdrom_track_info &c = tracks[t];
		if (c.density_area == 1 && p.density_area == 0)
		{
			// The high-density area of a GD-ROM begins at frame 45000. The last track before it is
			// padded up to there: starting at 600 with 1000 frames it ends at 1600, so 43400
			// frames of padding bring it to 44400.
			c.physical_start = 45000;
			std::uint64_t const used = std::uint64_t(p.frames) + p.physical_start;
			if (used > 45000)
				return bad_gdrom_layout();
			std::uint32_t const gap = std::uint32_t(45000 - used);
			p.pad_frames = gap;
			p.frames += gap;
		}
		else
		{
			c.physical_start = p.physical_start + p.frames;
		}
		// The pregaps are part of the frame counts and offsets by now; left in place they would
		// count twice.
		c.pregap = 0;
		c.pregap_type = CD_TRACK_MODE1;
	}
	return std::error_condition();
}

std::error_condition chdcd_parse_gdi(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo)
{
	s_description = tocfname ? tocfname : "";
	util::core_file::ptr infile;
	std::error_condition err = open_description(tocfname, infile);
	if (err)
		return err;
	std::string const path = get_file_path(tocfname);
	start_parse(outtoc, outinfo);
	outtoc.flags = CD_FLAG_GDROM;

	char linebuffer[LINE_LIMIT + 1];
	std::size_t pos = 0;
	if (!read_line(*infile, linebuffer))
	{
		report_problem("ERROR: empty GDI file");
		return chdcd_invalid_data();
	}
	std::string const count_text = tokenize(linebuffer, pos);
	// Also refuses an empty first line, which has no number in it.
	auto const count = parse_number(count_text, CD_MAX_TRACKS);
	if (!count)
	{
		report_problem("ERROR: track count out of range [%s]", count_text);
		return chdcd_invalid_data();
	}

	for (std::uint32_t i = 0; i < *count; i++)
	{
		if (!read_line(*infile, linebuffer))
		{
			report_problem("ERROR: GDI file ends before track %u", i + 1);
			return chdcd_invalid_data();
		}
		// the fields are separated by spaces; the line end belongs to none
		std::string line(linebuffer);
		while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
			line.pop_back();
		std::vector<std::string> parts;
		// Runs of spaces give no empty fields, since only a stretch of at least one character is
		// kept.
		for (std::size_t p = 0; p < line.size(); )
		{
			std::size_t const end = std::min(line.find(' ', p), line.size());
			if (end > p)
				parts.emplace_back(line.substr(p, end - p));
			p = end + 1;
		}
		if (parts.size() < 5)
		{
			report_problem("ERROR: incomplete GDI track line [%s]", line);
			return chdcd_invalid_data();
		}
		// A line reads track number, first frame, type, sector size and file name; fields behind
		// the name are not used. All numbers are checked before the first is used, as the track
		// number becomes an index and the sector size a divisor.
		auto const trknum = parse_number(parts[0], CD_MAX_TRACKS);
		auto const start = parse_number(parts[1], std::numeric_limits<std::int32_t>::max());
		auto const type = parse_number(parts[2], 0xffff);
		auto const size = parse_number(parts[3], 0xffff);
		if (!trknum || !*trknum || !start || !type || !size || !*size)
		{
			report_problem("ERROR: invalid GDI track line [%s]", line);
			return chdcd_invalid_data();
		}
		std::string name = parts[4];
		std::size_t next = 5;
		// Splitting at spaces also split a quoted name, so its pieces are put together again up to
		// the closing quote. The size test keeps a lone quote from passing as both ends. Several
		// spaces in a row come back as one.
		if (name[0] == '"')
		{
			while ((name.size() < 2 || name.back() != '"') && next < parts.size())
				name += " " + parts[next++];
		}
		strdelchr(name, '"');

		std::uint32_t const t = std::uint32_t(*trknum - 1);
		cdrom_track_info &track = outtoc.tracks[t];
		chdcd_track_input_entry &input = outinfo.track[t];
		input.byte_swap = false;
		input.file_offset = 0;
		track.subcode_type = CD_SUB_NONE;
		track.pregap_subcode_type = CD_SUB_NONE;
		track.physical_start = std::uint32_t(*start);
		// Type 4 is data, raw or of 2048 bytes, and type 0 is audio, whose bytes are swapped.
		// Other pairs are refused and not guessed at.
		if (*type == 4 && *size == 2352)
		{
			track.track_type = CD_TRACK_MODE1_RAW;
			track.data_size = 2352;
		}
		else if (*type == 4 && *size == 2048)
		{
			track.track_type = CD_TRACK_MODE1;
			track.data_size = 2048;
		}
		else if (*type == 0)
		{
			track.track_type = CD_TRACK_AUDIO;
			track.data_size = 2352;
			input.byte_swap = true;
		}
		else
		{
			report("ERROR: unsupported GDI track type %u with sector size %u\n", unsigned(*type), unsigned(*size));
			return chdcd_unsupported_format();
		}
		input.file_name = path + name;
		// A missing file counts as 0 frames and does not fail here. One that is there but would
		// not open is noted, and chdcd_parse_toc turns that into an error.
		track.frames = std::uint32_t(get_file_size(input.file_name) / *size);
		track.pad_frames = 0;

		// The length of the track before can only be settled now that the start of this one is
		// known. The last track keeps the length of its file.
		if (t > 0)
		{
			cdrom_track_info &prev = outtoc.tracks[t - 1];
			if (track.physical_start < prev.physical_start)
			{
				report_problem("ERROR: GDI track %u starts before the track before it", t + 1);
				return chdcd_invalid_data();
			}
			// Say the previous track starts at 0 and this one at 450. With 300 frames in its file
			// it gets 150 of padding; with 600 it gets none. Its length is 450 either way, padding
			// included.
			std::uint64_t const used = std::uint64_t(prev.frames) + prev.physical_start;
			// a file longer than the room up to the next track is cut, not padded
			prev.pad_frames = used < track.physical_start ? std::uint32_t(track.physical_start - used) : 0;
			prev.frames = track.physical_start - prev.physical_start;
		}
	}
	outtoc.numtrks = std::uint32_t(*count);
	return std::error_condition();
}

std::error_condition chdcd_parse_cdrdao(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo)
{
	s_description = tocfname ? tocfname : "";
	util::core_file::ptr infile;
	std::error_condition err = open_description(tocfname, infile);
	if (err)
		return err;
	std::string const path = get_file_path(tocfname);
	start_parse(outtoc, outinfo);

	int trknum = -1;
	char linebuffer[LINE_LIMIT + 1];
	while (read_line(*infile, linebuffer))
	{
		std::size_t pos = 0;
		std::string const token = tokenize(linebuffer, pos);
		if (token == "TRACK")
		{
			// Tracks are numbered by the order of their lines here, so the count is checked before
			// it moves on.
			if (trknum + 1 >= int(CD_MAX_TRACKS))
			{
				report_problem("ERROR: more than %u tracks", unsigned(CD_MAX_TRACKS));
				return chdcd_invalid_data();
			}
			trknum++;
			cdrom_track_info &track = outtoc.tracks[trknum];
			track.track_type = CD_TRACK_MODE1;
			track.subcode_type = CD_SUB_NONE;
			track.data_size = 0;
			track.subcode_size = 0;
			track.pregap_subcode_type = CD_SUB_NONE;
			track.pad_frames = 0;
			std::string const type = tokenize(linebuffer, pos);
			cdrom_convert_type_string_to_track_info(type.c_str(), &track);
			if (!track.data_size)
			{
				report("ERROR: Unknown track type [%s].  Contact VORNDEV.\n", type);
				return chdcd_unsupported_format();
			}
			std::string const subtype = tokenize(linebuffer, pos);
			if (!subtype.empty())
				cdrom_convert_subtype_string_to_track_info(subtype.c_str(), &track);
		}
		else if (token == "DATAFILE" || token == "AUDIOFILE" || token == "FILE")
		{
			if (trknum < 0)
				return before_track(token.c_str());
			cdrom_track_info &track = outtoc.tracks[trknum];
			chdcd_track_input_entry &input = outinfo.track[trknum];
			std::uint64_t const bpf = bytes_per_frame(track);

			// The name is used as written, next to the description; there is no search that
			// ignores case.
			input.file_name = path + tokenize(linebuffer, pos);
			std::string tok = tokenize(linebuffer, pos);
			input.byte_swap = tok == "SWAP";
			if (input.byte_swap)
				tok = tokenize(linebuffer, pos);

			std::uint64_t offset = 0;
			// What follows the name is either "#" and a count of bytes, or a time that is turned
			// into bytes by the track's sector size.
			if (!tok.empty() && tok[0] == '#')
			{
				auto const n = parse_number(tok.substr(1), std::numeric_limits<std::uint32_t>::max());
				if (!n)
				{
					report_problem("ERROR: invalid byte offset [%s]", tok);
					return chdcd_invalid_data();
				}
				offset = *n;
			}
			else if (begins_with_digit(tok))
			{
				auto const f = msf_to_frames(tok);
				if (!f)
					return bad_time(tok);
				offset = std::uint64_t(*f) * bpf;
			}

			std::uint64_t frames = 0;
			bool have_time = false;
			tok = tokenize(linebuffer, pos);
			// One time here is the length. If a second follows, the first was a start within the
			// file, so it is added to the offset and the second is the length.
			if (begins_with_digit(tok))
			{
				auto const f = msf_to_frames(tok);
				if (!f)
					return bad_time(tok);
				have_time = true;
				frames = std::uint64_t(*f);
				tok = tokenize(linebuffer, pos);
				if (begins_with_digit(tok))
				{
					auto const length = msf_to_frames(tok);
					if (!length)
						return bad_time(tok);
					offset += frames * bpf;
					frames = std::uint64_t(*length);
				}
			}
			// A lone time on the first track was read as an offset above but is its length:
			// 05:00:00 became 22500 frames' worth of bytes, and is turned back into 22500 frames
			// from offset 0.
			if (!have_time && trknum == 0 && offset != 0)
			{
				frames = bpf ? offset / bpf : 0;
				offset = 0;
			}
			// The sums above are made in 64 bits, and only the final offset has to fit in 32.
			auto const off32 = offset32(offset);
			if (!off32)
				return offset_too_large(trknum + 1);
			input.file_offset = *off32;
			track.frames = std::uint32_t(frames);
		}
		else if (token == "START")
		{
			if (trknum < 0)
				return before_track("START");
			std::string const time = tokenize(linebuffer, pos);
			auto const f = msf_to_frames(time);
			if (!f)
				return bad_time(time);
			outtoc.tracks[trknum].pregap = std::uint32_t(*f);
		}
	}
	outtoc.numtrks = std::uint32_t(trknum + 1);
	return std::error_condition();
}

std::error_condition chdcd_parse_nero(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo)
{
	s_description = tocfname ? tocfname : "";
	util::core_file::ptr infile;
	// Opened directly and not through open_description: this file holds the disc's data as well
	// and would be over the limit for descriptions.
	std::error_condition err = util::core_file::open(tocfname, OPEN_FLAG_READ, infile);
	if (err)
		return err;
	start_parse(outtoc, outinfo);

	std::uint64_t length = 0;
	infile->length(length);
	std::uint8_t buffer[32];
	// The footer at the end of the file says where the chunks begin. Twelve bytes cover both
	// forms: NER5 with an offset of 64 bits, or NERO in the last eight bytes with one of 32.
	if (length < 12 || !read_exact(*infile, length - 12, buffer, 12))
	{
		report("ERROR: Not a Nero image!\n");
		return chdcd_unsupported_format();
	}
	std::uint64_t chain;
	if (!std::memcmp(buffer, "NER5", 4))
	{
		// The upper half of the 64-bit offset. Anything but 0 puts the chunks beyond 4GB.
		if (be32(buffer + 4) != 0)
		{
			report("ERROR: File size is > 4GB, this version of QUARVIN cannot handle it.\n");
			return chdcd_unsupported_format();
		}
		chain = be32(buffer + 8);
	}
	else if (!std::memcmp(buffer + 4, "NERO", 4))
	{
		chain = be32(buffer + 8);
	}
	else
	{
		report("ERROR: Not a Nero image!\n");
		return chdcd_unsupported_format();
	}

	struct tao_entry { std::uint64_t offset, length; std::uint32_t mode; };
	// Tracks from the track-at-once chunks, gathered over the whole chain. They are used only if
	// no DAOX chunk gave any tracks.
	std::vector<tao_entry> tao;

	// each chunk moves on by at least its header, so the walk ends
	std::uint64_t pos = chain;
	for (;;)
	{
		// Both the header and the body are checked against the file's length before use, so a
		// damaged length ends the parse instead of sending the walk outside the file.
		if (pos + 8 > length || !read_exact(*infile, pos, buffer, 8))
			return nero_invalid("Nero chunk chain runs past the end of the image");
		std::uint64_t const chunk_length = be32(buffer + 4);
		std::uint64_t const body = pos + 8;
		if (body + chunk_length > length)
			return nero_invalid("Nero chunk runs past the end of the image");

		if (!std::memcmp(buffer, "DAOX", 4))
		{
			std::uint8_t numbers[2];
			if (chunk_length < 22 || !read_exact(*infile, body + 20, numbers, 2))
				return nero_invalid("Nero DAOX chunk too short");
			unsigned const first = numbers[0], last = numbers[1];
			if (first < 1 || last < first || last > CD_MAX_TRACKS)
				return nero_invalid("Nero DAOX track numbers out of range");
			std::uint32_t const count = last - first + 1;
			// The head takes 22 bytes and each track 42, so three tracks need 148. Checked before
			// the entries are read.
			if (22 + std::uint64_t(count) * 42 > chunk_length)
				return nero_invalid("Nero DAOX chunk too short");
			outtoc.numtrks = count;

			for (unsigned track = first; track <= last; track++)
			{
				std::uint8_t entry[42];
				if (!read_exact(*infile, body + 22 + std::uint64_t(track - first) * 42, entry, 42))
					return nero_invalid("Nero DAOX chunk too short");
				std::uint32_t const size = be16(entry + 12);
				std::uint32_t const mode = be16(entry + 14);
				std::uint32_t const index0 = std::uint32_t(be64(entry + 18));
				std::uint32_t const index1 = std::uint32_t(be64(entry + 26));
				std::uint32_t const end = std::uint32_t(be64(entry + 34));
				// Size is a divisor below, and the positions must rise, or the differences would
				// wrap.
				if (!size || index1 < index0 || end < index1)
					return nero_invalid("Nero DAOX track out of order");

				cdrom_track_info &info = outtoc.tracks[track - 1];
				chdcd_track_input_entry &input = outinfo.track[track - 1];
				// index 1 is where the track's data lies in the image
				input.file_name = tocfname;
				input.file_offset = index1;
				input.index0_frame = 0;
				input.index1_frame = 0;
				info.data_size = size;
				info.subcode_type = CD_SUB_NONE;
				info.pregap_subcode_type = CD_SUB_NONE;
				// Positions are in bytes, so their distance over the sector size is a count of
				// frames: 352800 bytes of 2352 are a pregap of 150.
				info.pregap = (index1 - index0) / size;
				info.frames = (end - index1) / size;

				switch (mode)
				{
				case 0x0000: info.track_type = CD_TRACK_MODE1; break;
				case 0x0600: info.track_type = CD_TRACK_MODE2_RAW; break;
				case 0x0700: info.track_type = CD_TRACK_AUDIO; input.byte_swap = true; break;
				case 0x0300: report("ERROR: Mode 2 Form 1 tracks not supported\n"); return chdcd_unsupported_format();
				case 0x0500: report("ERROR: Raw data tracks not supported\n"); return chdcd_unsupported_format();
				case 0x0f00: report("ERROR: Raw data tracks with sub-channel not supported\n"); return chdcd_unsupported_format();
				case 0x1000: report("ERROR: Audio tracks with sub-channel not supported\n"); return chdcd_unsupported_format();
				case 0x1100: report("ERROR: Raw Mode 2 Form 1 tracks with sub-channel not supported\n"); return chdcd_unsupported_format();
				default:     report("ERROR: Unknown track type %x, contact VORNDEV!\n", mode); return chdcd_unsupported_format();
				}
			}
		}
		else if (!std::memcmp(buffer, "TINF", 4) || !std::memcmp(buffer, "ETNF", 4) || !std::memcmp(buffer, "ETN2", 4))
		{
			bool const wide = !std::memcmp(buffer, "ETN2", 4);
			// The step from entry to entry, which differs by chunk: 32, 20 or 12 bytes. Only the
			// fields at the front are read, offset, length and mode, which take 20 bytes in the
			// wide form and 12 in the others.
			std::uint64_t const entry_size = wide ? 32 : !std::memcmp(buffer, "ETNF", 4) ? 20 : 12;
			// Stops at CD_MAX_TRACKS over all chunks together, as the list is later copied into
			// arrays of that size. A partial entry at the end of a chunk is passed over.
			for (std::uint64_t at = 0; at + entry_size <= chunk_length && tao.size() < CD_MAX_TRACKS; at += entry_size)
			{
				std::uint8_t entry[20];
				if (!read_exact(*infile, body + at, entry, wide ? 20 : 12))
					return nero_invalid("Nero track list too short");
				if (wide)
					tao.push_back({ be64(entry), be64(entry + 8), be32(entry + 16) });
				else
					tao.push_back({ be32(entry), be32(entry + 4), be32(entry + 8) });
			}
		}
		else if (!std::memcmp(buffer, "END!", 4))
		{
			break;
		}
		pos = body + chunk_length;
	}

	if (outtoc.numtrks)
		return std::error_condition();

	if (tao.empty())
	{
		report("ERROR: No supported tracks found\n");
		return chdcd_unsupported_format();
	}
	for (std::size_t i = 0; i < tao.size(); i++)
	{
		cdrom_track_info &info = outtoc.tracks[i];
		chdcd_track_input_entry &input = outinfo.track[i];
		// These entries give no sector size, so the mode sets both the type and the size; an
		// unknown mode has to stop before the division below.
		switch (tao[i].mode)
		{
		case 0: info.track_type = CD_TRACK_MODE1; info.data_size = 2048; break;
		case 3: info.track_type = CD_TRACK_MODE2_FORM_MIX; info.data_size = 2336; break;
		case 6: info.track_type = CD_TRACK_MODE2_RAW; info.data_size = 2352; break;
		case 7: info.track_type = CD_TRACK_AUDIO; info.data_size = 2352; input.byte_swap = true; break;
		default:
			report("ERROR: Unsupported track-at-once track type %x\n", tao[i].mode);
			return chdcd_unsupported_format();
		}
		auto const offset = offset32(tao[i].offset);
		std::uint64_t const frames = tao[i].length / info.data_size;
		if (!offset || frames > std::numeric_limits<std::uint32_t>::max())
			return offset_too_large(int(i + 1));
		input.file_name = tocfname;
		input.file_offset = *offset;
		info.frames = std::uint32_t(frames);
		info.subcode_type = CD_SUB_NONE;
		info.pregap_subcode_type = CD_SUB_NONE;
		// The entries give no pregap either, so every track but the first gets 150 frames, two
		// seconds.
		info.pregap = i ? 150 : 0;
	}
	outtoc.numtrks = std::uint32_t(tao.size());
	return std::error_condition();
}

namespace {

// A type byte, one of the standard identifiers of ISO 9660, the CD-i disc
// label or a UDF recognition sequence, then version 1.
bool volume_descriptor_at(util::core_file &file, std::uint64_t offset)
{
	static char const *const identifiers[] = { "CD001", "CD-I ", "BEA01", "NSR02", "NSR03", "TEA01" };
	std::uint8_t head[7];
	// The seven bytes are the type, five characters of identifier and the version. The cheap tests
	// come before the search through the identifiers.
	if (!read_exact(file, offset, head, sizeof(head)) || head[6] != 1 || (head[0] > 3 && head[0] != 255))
		return false;
	return std::any_of(std::begin(identifiers), std::end(identifiers),
			[&head](char const *id) { return !std::memcmp(head + 1, id, 5); });
}

// Cooked mode 2 sectors open with their subheader twice over: file,
// channel, submode, coding. Each of the first 32 must be one a disc can
// hold (a channel below 32, at most one of video, audio and data, audio in
// form 2), and a quarter of them must say something. Zeros agree
// trivially, and so does data that repeats every four bytes, where the
// words go on past the subheader; neither counts, so a 2048-byte image
// does not pass by chance.
bool mode2_subheaders(util::core_file &file)
{
	constexpr unsigned probes = 32;
	unsigned said = 0;
	for (unsigned sector = 0; sector < probes; sector++)
	{
		std::uint8_t head[16];
		// Sectors are stepped through at 2336 bytes. If the file really has another sector size,
		// the two copies of the subheader soon fail to match.
		if (!read_exact(file, std::uint64_t(sector) * 2336, head, sizeof(head)) || std::memcmp(head, head + 4, 4))
			return false;
		std::uint8_t const submode = head[2];
		// Bit 0x04 of the submode is audio and 0x20 is form 2; the mask 0x0e below takes in video,
		// audio and data together.
		bool const audio = submode & 0x04, form2 = submode & 0x20;
		if (head[1] > 31 || std::popcount(unsigned(submode & 0x0e)) > 1 || (audio && !form2))
			return false;
		bool const zero = !(head[0] | head[1] | head[2] | head[3]);
		// Compares the first eight bytes with the next eight: a pattern that merely repeats is the
		// same in both, while a real subheader is followed by data of its own.
		if (!zero && std::memcmp(head, head + 8, 8))
			said++;
	}
	// With 32 probes, at least 8 sectors have to count.
	return said >= probes / 4;
}

} // anonymous namespace

std::error_condition chdcd_parse_iso(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo)
{
	util::core_file::ptr infile;
	std::error_condition err = util::core_file::open(tocfname, OPEN_FLAG_READ, infile);
	if (err)
		return err;
	start_parse(outtoc, outinfo);

	std::uint64_t const size = get_file_size(tocfname);
	// 2352 x 128n bytes are also whole 2048-byte sectors, 2352 x 146n whole
	// 2336-byte ones: there the sync that opens every raw sector decides
	bool raw = false;
	// Read only when the size leaves a doubt: 301056 bytes are 128 sectors of 2352 and also 147 of
	// 2048. An image that fits 2352 alone is settled by the tests further down.
	if (size && size % 2352 == 0 && (size % 2048 == 0 || size % 2336 == 0))
	{
		static std::uint8_t const sync[12] = { 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00 };
		std::uint8_t head[sizeof(sync)];
		raw = read_exact(*infile, 0, head, sizeof(head)) && !std::memcmp(head, sync, sizeof(sync));
	}
	// 2336 x 64n bytes are also whole 2048-byte sectors. The volume descriptor
	// of sector 16 tells them apart: at 16 x 2048, or behind its subheader at
	// 16 x 2336 + 8. With neither, cooked subheaders decide; zeros and other
	// doubtful data keep the 2048-byte reading images of this size always had.
	bool mode2 = false;
	// The smallest size in doubt is 149504 bytes, 64 sectors of 2336 or 73 of 2048. A descriptor
	// at the 2048-byte place ends the question before the other tests run.
	if (!raw && size && size % 2048 == 0 && size % 2336 == 0)
		mode2 = !volume_descriptor_at(*infile, 16 * 2048)
				&& (volume_descriptor_at(*infile, 16 * 2336 + 8) || mode2_subheaders(*infile));
	infile.reset();

	outtoc.numtrks = 1;
	cdrom_track_info &track = outtoc.tracks[0];
	chdcd_track_input_entry &input = outinfo.track[0];
	input.file_name = tocfname;
	input.file_offset = 0;
	track.subcode_type = CD_SUB_NONE;
	track.pregap_subcode_type = CD_SUB_NONE;
	// The order matters: sizes that divide more than one way go to the first match, so the two
	// results of the probes have to be asked before the plain divisions.
	if (raw)
	{
		track.track_type = CD_TRACK_MODE2_RAW;
		track.data_size = 2352;
	}
	else if (size % 2048 == 0 && !mode2)
	{
		track.track_type = CD_TRACK_MODE1;
		track.data_size = 2048;
	}
	else if (size % 2336 == 0)
	{
		track.track_type = CD_TRACK_MODE2;
		track.data_size = 2336;
	}
	else if (size % 2352 == 0)
	{
		track.track_type = CD_TRACK_MODE2_RAW;
		track.data_size = 2352;
	}
	else
	{
		report("ERROR: Unrecognized track type\n");
		return chdcd_unsupported_format();
	}
	// Exact, as the branches above only let through sizes that are whole sectors, or raw ones
	// found whole before.
	std::uint64_t const frames = size / track.data_size;
	if (frames > std::numeric_limits<std::uint32_t>::max())
		return chdcd_unsupported_format();
	track.frames = std::uint32_t(frames);
	return std::error_condition();
}

namespace {

std::error_condition parse_by_extension(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo)
{
	// the file's own extension: a folder's name may hold a dot too
	std::string const ext = strmakelower(util::core_filename_extract_extension(util::core_filename_leaf(tocfname)));

	if (ext == ".gdi")
		return chdcd_parse_gdi(tocfname, outtoc, outinfo);
	// The two kinds of sheet share an extension, so the contents decide.
	if (ext == ".cue")
	{
		if (chdcd_is_gdicue(tocfname))
			return chdcd_parse_gdicue(tocfname, outtoc, outinfo);
		return chdcd_parse_cue(tocfname, outtoc, outinfo);
	}
	if (ext == ".nrg")
		return chdcd_parse_nero(tocfname, outtoc, outinfo);
	if (ext == ".iso" || ext == ".cdr" || ext == ".toast")
		return chdcd_parse_iso(tocfname, outtoc, outinfo);
	// Any other extension, or none, is read as a cdrdao description.
	return chdcd_parse_cdrdao(tocfname, outtoc, outinfo);
}

} // anonymous namespace

std::error_condition chdcd_parse_toc(char const *tocfname, cdrom_toc &outtoc, chdcd_track_input_info &outinfo)
{
	if (!tocfname)
		return std::errc::invalid_argument;
	// Cleared first, so that a failure noted by an earlier call on this thread is not taken for
	// one of this parse.
	s_read_failure.clear();
	s_read_failure_file.clear();
	std::error_condition const err = parse_by_extension(tocfname, outtoc, outinfo);
	// a read that failed is the cause, whatever the parse made of it
	std::error_condition const failed = std::exchange(s_read_failure, std::error_condition());
	if (!failed)
		return err;
	// a file it names is named
	outinfo.missing_file = s_read_failure_file != tocfname ? s_read_failure_file : std::string();
	return failed;
}
