// CD images over track files or a CHD: frame layout, sector reads and the
// sector parity.
#include "util/disc/cdrom.h"

#include "util/disc/chd.h"
#include "util/disc/chdcd.h"
#include "util/files/core_file.h"
#include "util/text/strformat.h"

#include "host/services/osdcore.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

// Serves CD frames from two kinds of storage, per-track files or a CHD, behind one opaque handle.
// Opening fills the table of contents from a description file or from metadata, refuses a track
// whose stored pregap exceeds its frames, and then lays out the running start positions that later
// lookups depend on. A read goes from frame number to track and stored index, then to a byte range
// in the file or CHD, and is converted when the requested form differs from the stored one. The
// metadata functions turn the same table into text entries and back. The parity functions stand
// apart: they work on a caller's sector buffer and need no open image.
struct cdrom_file
{
	chd_file *chd = nullptr;                        // not owned
	cdrom_toc toc;
	// Used with track files, for each track's file name, byte offset and swap flag; an image
	// opened over a CHD leaves it at its defaults.
	chdcd_track_input_info track_info;
	std::vector<util::core_file::ptr> files;        // one per track, for track files
};

namespace {

// One row ties a track type to the name used when writing metadata, its stored bytes per frame,
// and the spellings accepted when reading. Unused alias slots are null and must be skipped.
struct type_row
{
	char const *name;
	std::uint32_t data_size;
	char const *aliases[3];
};

// The row index is the track type itself, so the order must match the CD_TRACK_ enumeration: row 7
// is CD_TRACK_AUDIO. Each name is also its own first alias, which lets a written name be read
// back.
type_row const track_types[] = {
	{ "MODE1",          2048, { "MODE1", "MODE1/2048", nullptr } },
	{ "MODE1_RAW",      2352, { "MODE1_RAW", "MODE1/2352", "CDI/2352" } },
	{ "MODE2",          2336, { "MODE2", "MODE2/2336", nullptr } },
	{ "MODE2_FORM1",    2048, { "MODE2_FORM1", "MODE2/2048", nullptr } },
	{ "MODE2_FORM2",    2324, { "MODE2_FORM2", "MODE2/2324", nullptr } },
	{ "MODE2_FORM_MIX", 2336, { "MODE2_FORM_MIX", nullptr, nullptr } },
	{ "MODE2_RAW",      2352, { "MODE2_RAW", "MODE2/2352", nullptr } },
	{ "AUDIO",          2352, { "AUDIO", nullptr, nullptr } },
};

// Packs two decimal digits into one byte, tens in the high half: 59 gives 0x59. The result is
// proper BCD for 0 to 99.
std::uint8_t to_bcd(std::uint32_t v)
{
	return std::uint8_t(((v / 10) << 4) | (v % 10));
}

// Running totals over the tracks; files keep every CHD start at 0.
void layout_tracks(cdrom_toc &toc, bool chd)
{
	// Example: track 1 has 1001 frames, track 2 has an unstored pregap of 150 and 500 frames.
	// Track 2 then starts at logical 1151 and physical 1001, and in a CHD at 1004, since track 1
	// is padded there by 3. The lead-out falls at logical 1651, physical 1501.
	std::uint32_t logical = 0, physical = 0, chdofs = 0;
	for (std::uint32_t t = 0; t < toc.numtrks; t++)
	{
		cdrom_track_info &track = toc.tracks[t];
		track.logical_start = logical + track.pregap;
		track.physical_start = physical;
		track.chd_start = chdofs;
		// frames holds the pregap only when it is stored
		track.logical_frames = track.frames - (track.pregap_data_size && track.pregap <= track.frames ? track.pregap : 0);

		// An unstored pregap takes up logical frames that frames does not count. A stored one is
		// already in frames, so adding it here would count it twice.
		if (!track.pregap_data_size)
			logical += track.pregap;
		logical += track.postgap + track.frames;
		physical += track.frames;
		if (chd)
			chdofs += track.frames + track.extra_frames;
	}
	// The record behind the last track gets the end positions, so lookups can compare a track with
	// its successor without a special case for the last one.
	cdrom_track_info &leadout = toc.tracks[toc.numtrks];
	leadout.logical_start = logical;
	leadout.physical_start = physical;
	leadout.chd_start = chdofs;
	leadout.logical_frames = 0;
}

std::uint32_t track_start(cdrom_toc const &toc, std::uint32_t track, bool phys)
{
	return phys ? toc.tracks[track].physical_start : toc.tracks[track].logical_start;
}

// Track of a frame: the first whose successor starts above it; past the
// lead-out, track 0 at the frame itself.
std::uint32_t find_track(cdrom_toc const &toc, std::uint32_t frame, bool phys, std::int64_t &relative)
{
	// A logical start lies behind the pregap, so a frame in the pregap of track 2 is reported as
	// track 1, with a relative position at or past the end of its frames. Before the start of the
	// first track the relative position is negative, hence the signed result.
	for (std::uint32_t t = 0; t < toc.numtrks; t++)
	{
		if (track_start(toc, t + 1, phys) > frame)
		{
			relative = std::int64_t(frame) - track_start(toc, t, phys);
			return t;
		}
	}
	relative = frame;
	return 0;
}

// Where a frame is stored: a track and the frame's index among the frames
// that track stores, or nothing (a gap that reads as zeros).
struct frame_place
{
	std::uint32_t track = 0;
	std::int64_t index = 0;
	bool zeros = false;
	bool beyond = false;    // past the lead-out: index is the frame itself
};

frame_place locate_frame(cdrom_toc const &toc, std::uint32_t frame, bool phys)
{
	frame_place place;
	// Testing for no tracks and for the lead-out first means the lookup below finds a real track,
	// and its fallback value cannot be mistaken for one.
	if (!toc.numtrks || frame >= track_start(toc, toc.numtrks, phys))
	{
		place.beyond = true;
		place.index = frame;
		return place;
	}
	std::int64_t rel;
	place.track = find_track(toc, frame, phys, rel);
	cdrom_track_info const *track = &toc.tracks[place.track];
	// Stored order has no gaps and counts a stored pregap among the track's frames, so the
	// relative position is already the index.
	if (phys)
	{
		place.index = rel;
		return place;
	}

	// A negative position occurs in front of the first track's logical start. With no stored
	// pregap there is nothing to read, so the frame reads as zeros.
	if (!track->pregap_data_size && rel < 0)
	{
		place.zeros = true;
		return place;
	}
	// Moves the origin from the logical start back to the first stored frame. With a stored pregap
	// of 150, logical frame 10 of the first track has position -140 and becomes index 10.
	if (track->pregap_data_size)
		rel += track->pregap;
	if (rel < 0)
	{
		place.zeros = true;
		return place;
	}

	// Behind the frames a track stores come its postgap and the next
	// track's pregap, which only the next track can have stored.
	if (rel >= std::int64_t(track->frames))
	{
		// Example: this track stores 1000 frames without a postgap, and the next has a stored
		// pregap of 150. Position 1010 gives gap 10, which becomes index 10 of the next track,
		// because its stored frames begin with the pregap.
		std::int64_t gap = rel - track->frames;
		cdrom_track_info const *next = &toc.tracks[place.track + 1];
		if (gap < std::int64_t(track->postgap) || place.track + 1 >= toc.numtrks || !next->pregap_data_size)
		{
			place.zeros = true;
			return place;
		}
		gap -= track->postgap;
		if (gap >= std::int64_t(next->pregap))
		{
			place.zeros = true;
			return place;
		}
		place.track++;
		rel = gap;
	}
	place.index = rel;
	return place;
}

// Exchanges the bytes of each 16-bit sample in place; the last byte of an odd length stays where
// it is.
void swap_pairs(std::uint8_t *data, std::uint32_t length)
{
	for (std::uint32_t i = 0; i + 1 < length; i += 2)
		std::swap(data[i], data[i + 1]);
}

// Part of one stored frame: length bytes from startoffs of its stored form.
cdrom_frame_read read_partial_frame(cdrom_file &file, frame_place const &place, void *buffer, std::uint32_t startoffs, std::uint32_t length,
		std::error_condition &err)
{
	// Gap frames are answered before the size checks, so they succeed for whatever length the
	// caller asks, with no file or CHD access.
	if (place.zeros)
	{
		std::memset(buffer, 0, length);
		return cdrom_frame_read::READ;
	}
	cdrom_track_info const &track = file.toc.tracks[place.track];
	// Data and subcode of a frame lie back to back, so subcode is reached with startoffs equal to
	// data_size. The 64-bit sum keeps large sizes from wrapping past the range check.
	std::uint64_t const bytes_per_frame = std::uint64_t(track.data_size) + track.subcode_size;
	// no stored frame is larger than a CHD's unit, whatever a TOC claims
	if (std::uint64_t(startoffs) + length > bytes_per_frame || bytes_per_frame > CD_FRAME_SIZE)
		return cdrom_frame_read::NOT_HELD;

	if (file.chd)
	{
		// CHD frames sit at a fixed spacing of CD_FRAME_SIZE whatever the track's own size is, and
		// chd_start includes the padding of earlier tracks. A frame past the lead-out has no track
		// to be relative to, so its number is used directly.
		std::uint64_t const stored = std::uint64_t(place.index) + (place.beyond ? 0 : track.chd_start);
		// a frame beyond the image or a hunk that does not decode is damage;
		// another cause (the file's read) may pass when tried again
		if (std::error_condition const why = file.chd->read_bytes(stored * CD_FRAME_SIZE + startoffs, buffer, length))
		{
			if (why.category() == chd_category())
				return cdrom_frame_read::NOT_HELD;
			err = why;
			return cdrom_frame_read::FAILED;
		}
		if ((file.toc.flags & CD_FLAG_GDROMLE) && track.track_type == CD_TRACK_AUDIO)
			swap_pairs(static_cast<std::uint8_t *>(buffer), length);
		return cdrom_frame_read::READ;
	}

	if (place.track >= file.files.size() || !file.files[place.track])
		return cdrom_frame_read::NOT_HELD;
	chdcd_track_input_entry const &input = file.track_info.track[place.track];
	// Frames in a track file are packed at the track's own size, unlike in a CHD. For 2352-byte
	// frames without subcode, index 10 begins 23520 bytes after file_offset.
	std::uint64_t const offset = input.file_offset + std::uint64_t(place.index) * bytes_per_frame + startoffs;
	std::size_t actual = 0;
	if (std::error_condition const why = file.files[place.track]->read_at(offset, buffer, length, actual))
	{
		err = why;
		return cdrom_frame_read::FAILED;
	}
	// a short read is a frame the file does not hold
	if (actual != length)
		return cdrom_frame_read::NOT_HELD;
	if (input.byte_swap)
		swap_pairs(static_cast<std::uint8_t *>(buffer), length);
	return cdrom_frame_read::READ;
}

// The first track whose stored pregap is longer than the frames stored
// for it (its INDEX 01 past them): one that holds no frame of its own,
// which every read would put elsewhere. -1 when there is none.
int track_past_its_frames(cdrom_toc const &toc)
{
	for (std::uint32_t t = 0; t < toc.numtrks && t < CD_MAX_TRACKS; t++)
		if (toc.tracks[t].pregap_data_size && toc.tracks[t].pregap > toc.tracks[t].frames)
			return int(t);
	return -1;
}

// Takes a zero-based index up to and including CD_MAX_TRACKS, the last element of the track array,
// which is the lead-out record of a full disc. The sign is tested before the cast, as -1 would
// turn into a huge index.
bool valid_file_track(cdrom_file const *file, int track)
{
	return file && track >= 0 && std::uint32_t(track) <= CD_MAX_TRACKS;
}

// GF(2^8) of x^8 + x^4 + x^3 + x^2 + 1.
struct ecc_tables
{
	std::uint8_t mul2[256];
	std::uint8_t inv3[256];

	ecc_tables()
	{
		// Shifting out the top bit is undone by the field polynomial: 0x80 doubles to 0x100, which
		// 0x11d reduces to 0x1d.
		for (unsigned x = 0; x < 256; x++)
			mul2[x] = std::uint8_t((x << 1) ^ ((x & 0x80) ? 0x11d : 0));
		// x ^ mul2[x] is 3 times x. Multiplying by 3 is one-to-one in this field, so the loop
		// fills every slot: 3 maps back to 1, and 5 to 3.
		for (unsigned x = 0; x < 256; x++)
			inv3[x ^ mul2[x]] = std::uint8_t(x);
	}
};

ecc_tables const &tables()
{
	// Built on the first call and shared afterwards; C++ runs the initialisation of a local static
	// once, even with several threads calling.
	static ecc_tables const t;
	return t;
}

// One parity pair over count bytes of the sector's rows.
template <typename Offset>
void ecc_pair(std::uint8_t const *sector, unsigned count, Offset offset, std::uint8_t &first, std::uint8_t &second)
{
	ecc_tables const &t = tables();
	// Byte 15 is the mode in the sector header. In mode 2 the four header bytes, 12 to 15, count
	// as zero, so the parity does not depend on the sector's address.
	bool const mode2 = sector[15] == 2;
	std::uint8_t a = 0, c = 0;
	for (unsigned j = 0; j < count; j++)
	{
		unsigned const pos = offset(j);
		std::uint8_t const b = (mode2 && pos < 16) ? 0 : sector[pos];
		// The doubling comes after the byte is mixed in, so earlier bytes are doubled more often;
		// changing the order changes the weights.
		a = t.mul2[a ^ b];
		c ^= b;
	}
	first = t.inv3[t.mul2[a] ^ c];
	second = first ^ c;
}

template <typename Visit>
void ecc_walk(std::uint8_t const *sector, Visit visit)
{
	// P takes 86 columns of 24 bytes, 86 apart, covering bytes 12 to 2075. Its results occupy 2076
	// to 2247.
	for (unsigned i = 0; i < 86; i++)
	{
		std::uint8_t p1, p2;
		ecc_pair(sector, 24, [i](unsigned j) { return 12 + 86 * j + i; }, p1, p2);
		visit(2076 + i, 2162 + i, p1, p2);
	}
	// Q takes 52 diagonals of 43 bytes over 12 to 2247, P included, and its results fill 2248 to
	// 2351. The step of 88 wraps at 2236 bytes: for i = 0, j = 26 the product 2288 becomes 52, so
	// the byte at 64 is used. Row and step sizes are even, so i % 2 keeps a diagonal on one byte
	// of each 16-bit pair.
	for (unsigned i = 0; i < 52; i++)
	{
		std::uint8_t q1, q2;
		ecc_pair(sector, 43, [i](unsigned j) { return 12 + (((i / 2) * 86 + (i % 2) + 88 * j) % 2236); }, q1, q2);
		visit(2248 + i, 2300 + i, q1, q2);
	}
}

} // anonymous namespace


cdrom_file *cdrom_open(char const *inputfile)
{
	std::error_condition err;
	std::string message, shown;
	cdrom_file *const file = cdrom_open(inputfile, err, message, &shown);
	// A null inputfile leaves the message empty, so that case returns null without printing.
	if (!file && !message.empty())
		osd_printf_error_shown(shown + "\n", "%s\n", message);
	return file;
}

cdrom_file *cdrom_open(char const *inputfile, std::error_condition &err, std::string &message, std::string *shown)
{
	// Outputs are cleared first, so text or a cause from an earlier call cannot survive into this
	// one.
	err = std::error_condition();
	message.clear();
	if (shown)
		shown->clear();
	if (!inputfile)
	{
		err = std::errc::invalid_argument;
		return nullptr;
	}
	// the text names `path` whole; its screen form by its name alone
	auto say = [&message, shown] (char const *fmt, std::string_view path, auto const &... rest) {
		message = util::string_format(fmt, path, rest...);
		if (shown)
			*shown = util::string_format(fmt, util::core_filename_leaf(path), rest...);
	};
	// a track file that is not there is named first on a screen, as a
	// missing ROM is
	auto unopened = [&message, shown] (std::string_view path, std::error_condition const &why) {
		message = util::string_format("Unable to open file %s: %s", path, why.message());
		if (shown)
			*shown = (why == std::errc::no_such_file_or_directory)
					? util::string_format("Not found: %s", util::core_filename_leaf(path))
					: util::string_format("Unable to open file %s: %s", util::core_filename_leaf(path), why.message());
	};
	// Held by a unique_ptr until the end, so each early return below also frees what was set up so
	// far.
	auto file = std::make_unique<cdrom_file>();
	err = chdcd_parse_toc(inputfile, file->toc, file->track_info);
	if (err)
	{
		// the description was read and the fault is a file it names: say which
		std::string const &missing = file->track_info.missing_file;
		util::core_file::ptr track;
		// An empty name means the fault lies with the description itself. Otherwise the named
		// track file is to blame, and for a not-found result it is opened once more to tell a file
		// that really cannot be opened from one that is there but empty.
		if (missing.empty())
			say("Error reading input file %s: %s", inputfile, err.message());
		else if (err != std::errc::no_such_file_or_directory)
			unopened(missing, err);
		else if (std::error_condition const why = util::core_file::open(missing, OPEN_FLAG_READ, track); why)
		{
			err = why;
			unopened(missing, why);
		}
		else
		{
			message = util::string_format("Error reading input file %s: the track file %s is empty", inputfile, missing);
			if (shown)
				*shown = util::string_format("Error reading input file %s: the track file %s is empty",
						util::core_filename_leaf(inputfile), util::core_filename_leaf(missing));
		}
		return nullptr;
	}

	// Runs before the layout and the opens. The index is zero-based while the message counts
	// tracks from 1, hence past + 1.
	if (int const past = track_past_its_frames(file->toc); past >= 0)
	{
		err = chdcd_invalid_data();
		message = util::string_format("Error reading input file %s: the INDEX 01 of track %d lies past the frames its file holds for it",
				inputfile, past + 1);
		return nullptr;
	}

	file->files.resize(file->toc.numtrks);
	for (std::uint32_t t = 0; t < file->toc.numtrks; t++)
	{
		std::string const &name = file->track_info.track[t].file_name;
		err = util::core_file::open(name, OPEN_FLAG_READ, file->files[t]);
		if (err)
		{
			unopened(name, err);
			return nullptr;
		}
	}
	// The starts depend on the final frame and gap counts, so this follows parsing; nothing may
	// change those counts afterwards without laying out again.
	layout_tracks(file->toc, false);
	// Ownership passes to the caller, who gives it back through cdrom_close.
	return file.release();
}

// Borrows the CHD, which must stay open for as long as the returned file is read; cdrom_close does
// not close it. Failure gives null without a cause.
cdrom_file *cdrom_open(chd_file *chd)
{
	// every frame of a CD CHD is one 2448-byte unit, whole frames per hunk
	if (!chd || !chd->opened())
		return nullptr;
	// The zero test comes first because the hunk size is then used in a remainder, and fixed-size
	// units are what the offset calculation in read_partial_frame relies on.
	if (!chd->hunk_bytes() || chd->hunk_bytes() % CD_FRAME_SIZE || chd->unit_bytes() != CD_FRAME_SIZE)
		return nullptr;
	auto file = std::make_unique<cdrom_file>();
	if (cdrom_parse_metadata(chd, &file->toc) || track_past_its_frames(file->toc) >= 0)
		return nullptr;
	file->chd = chd;
	layout_tracks(file->toc, true);
	return file.release();
}

void cdrom_close(cdrom_file *file)
{
	delete file;
}

// Folds the three outcomes into 1 or 0 and drops the cause; callers that need to tell damage from
// a failed read use the checked form.
int cdrom_read_data(cdrom_file *file, std::uint32_t lbasector, void *buffer, std::uint32_t datatype, bool phys)
{
	std::error_condition err;
	return cdrom_read_data_checked(file, lbasector, buffer, datatype, err, phys) == cdrom_frame_read::READ;
}

// Writes the frame to buffer in the requested form, which must be big enough for it: up to 2352
// bytes. err is set for FAILED alone, so NOT_HELD comes with a clear err.
cdrom_frame_read cdrom_read_data_checked(cdrom_file *file, std::uint32_t lbasector, void *buffer, std::uint32_t datatype,
		std::error_condition &err, bool phys)
{
	err = std::error_condition();
	if (!file || !buffer)
		return cdrom_frame_read::NOT_HELD;
	frame_place const place = locate_frame(file->toc, lbasector, phys);
	// Taken from the track that holds the frame. For a frame in a stored pregap that is the track
	// the pregap belongs to, not the one before it.
	std::uint32_t const tracktype = file->toc.tracks[place.track].track_type;
	auto *const out = static_cast<std::uint8_t *>(buffer);

	if (datatype == tracktype || datatype == CD_TRACK_RAW_DONTCARE)
		return read_partial_frame(*file, place, out, 0, file->toc.tracks[place.track].data_size, err);

	if (datatype == CD_TRACK_MODE1_RAW && tracktype == CD_TRACK_MODE1)
	{
		// Builds the 12 sync bytes and 4 header bytes that a cooked track does not store, then
		// reads the user data behind them. In all 2064 bytes are written and the rest of the
		// sector, parity included, is left as it was. The first 16 bytes change even if the read
		// then fails.
		static std::uint8_t const sync[12] = { 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00 };
		std::memcpy(out, sync, sizeof(sync));
		// Minute, second and frame come from lbasector as passed: 4660 is 4500 + 2 * 75 + 10 and
		// gives the bytes 01 02 10.
		out[12] = to_bcd(lbasector / CD_FRAMES_PER_MINUTE);
		out[13] = to_bcd((lbasector / CD_FRAMES_PER_SECOND) % 60);
		out[14] = to_bcd(lbasector % CD_FRAMES_PER_SECOND);
		out[15] = 1;
		return read_partial_frame(*file, place, out + 16, 0, 2048, err);
	}
	// Skips 12 bytes of sync and 4 of header.
	if (datatype == CD_TRACK_MODE1 && tracktype == CD_TRACK_MODE1_RAW)
		return read_partial_frame(*file, place, out, 16, 2048, err);
	// Skips the same 16 bytes and the 8-byte subheader of a mode 2 sector.
	if (datatype == CD_TRACK_MODE1 && tracktype == CD_TRACK_MODE2_RAW)
		return read_partial_frame(*file, place, out, 24, 2048, err);
	// This form is stored without sync and header, so just the 8-byte subheader is skipped.
	if (datatype == CD_TRACK_MODE1 && tracktype == CD_TRACK_MODE2_FORM_MIX)
		return read_partial_frame(*file, place, out, 8, 2048, err);
	// Everything behind sync and header: 2352 - 16 = 2336 bytes.
	if (datatype == CD_TRACK_MODE2 && (tracktype == CD_TRACK_MODE1_RAW || tracktype == CD_TRACK_MODE2_RAW))
		return read_partial_frame(*file, place, out, 16, 2336, err);
	// Other pairs have no conversion and are refused, even for a gap frame that would read as
	// zeros.
	return cdrom_frame_read::NOT_HELD;
}

// Gives 1 when subcode_size bytes were read, 0 when there is no buffer, no stored subcode or no
// successful read, and ~0 for a null file. That last value is non-zero too, so it must be told
// apart from success.
int cdrom_read_subcode(cdrom_file *file, std::uint32_t lbasector, void *buffer, bool phys)
{
	if (!file)
		return ~0;
	if (!buffer)
		return 0;
	frame_place const place = locate_frame(file->toc, lbasector, phys);
	cdrom_track_info const &track = file->toc.tracks[place.track];
	if (!track.subcode_size)
		return 0;
	std::error_condition err;
	return read_partial_frame(*file, place, buffer, track.data_size, track.subcode_size, err) == cdrom_frame_read::READ;
}

// The result is a zero-based index. A pregap frame counts towards the track before it, and a frame
// at or past the lead-out gives 0.
std::uint32_t cdrom_get_track(cdrom_file *file, std::uint32_t frame)
{
	if (!file)
		return ~0u;
	std::int64_t rel;
	return find_track(file->toc, frame, false, rel);
}

std::uint32_t cdrom_get_track_start(cdrom_file *file, std::uint32_t track)
{
	if (!file)
		return ~0u;
	// 0xaa lies above CD_MAX_TRACKS, so it has to be translated before the range check or the
	// lead-out would be refused.
	if (track == CD_LEADOUT_TRACK)
		track = file->toc.numtrks;
	if (track > CD_MAX_TRACKS)
		return ~0u;
	return file->toc.tracks[track].logical_start;
}

std::uint32_t cdrom_get_track_start_phys(cdrom_file *file, std::uint32_t track)
{
	if (!file)
		return ~0u;
	if (track == CD_LEADOUT_TRACK)
		track = file->toc.numtrks;
	if (track > CD_MAX_TRACKS)
		return ~0u;
	return file->toc.tracks[track].physical_start;
}

int cdrom_get_last_track(cdrom_file *file)
{
	if (!file)
		return -1;
	// Tracks number from 1 on a disc, so the count is also the number of the last one.
	return int(file->toc.numtrks);
}

int cdrom_get_adr_control(cdrom_file *file, int track)
{
	if (!file)
		return -1;
	if (track == int(CD_LEADOUT_TRACK))
		return 0x10;
	if (!valid_file_track(file, track))
		return -1;
	// The high half is ADR 1 (position data) and the low half the control bits, where 4 marks a
	// data track.
	return file->toc.tracks[track].track_type == CD_TRACK_AUDIO ? 0x10 : 0x14;
}

int cdrom_get_track_type(cdrom_file *file, int track)
{
	if (!valid_file_track(file, track))
		return -1;
	return int(file->toc.tracks[track].track_type);
}

cdrom_toc const *cdrom_get_toc(cdrom_file *file)
{
	// Points into the file itself, so it is valid until cdrom_close.
	return file ? &file->toc : nullptr;
}

chd_file *cdrom_get_chd(cdrom_file *file)
{
	return file ? file->chd : nullptr;
}

// Matching is exact and case-sensitive. Callers that must notice an unknown string set the outputs
// beforehand and look for a change, as parse_track_text does with data_size.
void cdrom_get_info_from_type_string(char const *typestring, std::uint32_t *trktype, std::uint32_t *datasize)
{
	if (!typestring)
		return;
	for (std::uint32_t t = 0; t < std::size(track_types); t++)
	{
		for (char const *alias : track_types[t].aliases)
		{
			if (alias && !std::strcmp(typestring, alias))
			{
				*trktype = t;
				*datasize = track_types[t].data_size;
				return;
			}
		}
	}
}

void cdrom_convert_type_string_to_track_info(char const *typestring, cdrom_track_info *info)
{
	cdrom_get_info_from_type_string(typestring, &info->track_type, &info->data_size);
}

// A match also sets pregap_data_size to a non-zero value, which is what marks the pregap as stored
// for the layout and for reads.
void cdrom_convert_type_string_to_pregap_info(char const *typestring, cdrom_track_info *info)
{
	cdrom_get_info_from_type_string(typestring, &info->pregap_type, &info->pregap_data_size);
}

// "NONE" and unknown strings both leave the fields alone, so the caller has to set the no-subcode
// state first.
void cdrom_convert_subtype_string_to_track_info(char const *typestring, cdrom_track_info *info)
{
	if (!typestring)
		return;
	if (!std::strcmp(typestring, "RW"))
	{
		info->subcode_type = CD_SUB_NORMAL;
		info->subcode_size = CD_MAX_SUBCODE_DATA;
	}
	else if (!std::strcmp(typestring, "RW_RAW"))
	{
		info->subcode_type = CD_SUB_RAW;
		info->subcode_size = CD_MAX_SUBCODE_DATA;
	}
}

void cdrom_convert_subtype_string_to_pregap_info(char const *typestring, cdrom_track_info *info)
{
	if (!typestring)
		return;
	if (!std::strcmp(typestring, "RW"))
	{
		info->pregap_subcode_type = CD_SUB_NORMAL;
		info->pregap_subcode_size = CD_MAX_SUBCODE_DATA;
	}
	else if (!std::strcmp(typestring, "RW_RAW"))
	{
		info->pregap_subcode_type = CD_SUB_RAW;
		info->pregap_subcode_size = CD_MAX_SUBCODE_DATA;
	}
}

char const *cdrom_get_type_string(std::uint32_t trktype)
{
	return trktype < std::size(track_types) ? track_types[trktype].name : "UNKNOWN";
}

char const *cdrom_get_subtype_string(std::uint32_t subtype)
{
	switch (subtype)
	{
	case CD_SUB_NORMAL: return "RW";
	case CD_SUB_RAW:    return "RW_RAW";
	default:            return "NONE";
	}
}

std::error_condition cdrom_parse_metadata(chd_file *chd, cdrom_toc *toc)
{
	if (!chd)
		return chd_file::error::NOT_OPEN;
	return cdrom_parse_metadata(
			[chd] (std::uint32_t tag, std::uint32_t index, std::vector<std::uint8_t> &data) {
				// A successful read is a false error_condition, hence the negation. Any error, not
				// just a missing entry, therefore counts as no entry.
				return !chd->read_metadata(tag, index, data);
			},
			toc);
}

std::error_condition cdrom_write_metadata(chd_file *chd, cdrom_toc const *toc)
{
	// A null or empty table has nothing to write and counts as success, even without a CHD.
	if (!toc)
		return std::error_condition();
	std::vector<cdrom_metadata_entry> const entries = cdrom_metadata_entries(*toc);
	if (entries.empty())
		return std::error_condition();
	if (!chd)
		return chd_file::error::NOT_OPEN;
	for (cdrom_metadata_entry const &entry : entries)
	{
		// Stops at the first failure; entries written before it stay in the CHD.
		std::error_condition const err = chd->write_metadata(entry.tag, entry.index, entry.data.data(), std::uint32_t(entry.data.size()), CHD_MDFLAGS_CHECKSUM);
		if (err)
			return err;
	}
	return std::error_condition();
}

namespace {

std::error_condition metadata_invalid() noexcept
{
	return chdcd_invalid_data();
}

// A metadata word: at most 15 characters. `seen` marks the tracks the
// entries so far have set: each is set once.
bool parse_track_text(std::string const &text, std::uint32_t tag, cdrom_toc &toc, std::bitset<CD_MAX_TRACKS> &seen)
{
	int track = 0, frames = 0, pad = 0, pregap = 0, postgap = 0;
	// The %15s limits below belong to these 16-byte arrays, with one byte for the terminator;
	// change them together.
	char type[16] = "", subtype[16] = "", pgtype[16] = "", pgsub[16] = "";
	int matched;
	int expected;
	switch (tag)
	{
	case CDROM_TRACK_METADATA_TAG:
		expected = 4;
		matched = std::sscanf(text.c_str(), "TRACK:%d TYPE:%15s SUBTYPE:%15s FRAMES:%d", &track, type, subtype, &frames);
		break;
	case CDROM_TRACK_METADATA2_TAG:
		expected = 8;
		matched = std::sscanf(text.c_str(), "TRACK:%d TYPE:%15s SUBTYPE:%15s FRAMES:%d PREGAP:%d PGTYPE:%15s PGSUB:%15s POSTGAP:%d",
				&track, type, subtype, &frames, &pregap, pgtype, pgsub, &postgap);
		break;
	// Both GD-ROM tags come here; their text has the additional PAD field.
	default:
		expected = 9;
		matched = std::sscanf(text.c_str(), "TRACK:%d TYPE:%15s SUBTYPE:%15s FRAMES:%d PAD:%d PREGAP:%d PGTYPE:%15s PGSUB:%15s POSTGAP:%d",
				&track, type, subtype, &frames, &pad, &pregap, pgtype, pgsub, &postgap);
		break;
	}
	if (matched != expected || track < 1 || track > int(CD_MAX_TRACKS) || seen[std::size_t(track - 1)])
		return false;
	seen[std::size_t(track - 1)] = true;
	// negative counts would wrap into huge frame numbers
	if (frames < 0 || pad < 0 || pregap < 0 || postgap < 0)
		return false;

	cdrom_track_info &info = toc.tracks[track - 1];
	// Cleared because an unknown type string changes nothing: a size still 0 after the conversion
	// means the type was not recognised.
	info.track_type = 0;
	info.data_size = 0;
	cdrom_convert_type_string_to_track_info(type, &info);
	if (!info.data_size)
		return false;
	info.subcode_type = CD_SUB_NONE;
	info.subcode_size = 0;
	cdrom_convert_subtype_string_to_track_info(subtype, &info);
	info.frames = std::uint32_t(frames);
	info.pad_frames = std::uint32_t(pad);
	// Rounds up to a multiple of 4: 1001 frames give 1004 - 1001 = 3, and 1000 give 0. It is
	// computed rather than read, as the text does not carry it.
	info.extra_frames = ((info.frames + 3) & ~3u) - info.frames;
	info.pregap = std::uint32_t(pregap);
	// Starts from a pregap that is not stored; a recognised V type below can change that.
	info.pregap_type = CD_TRACK_MODE1;
	info.pregap_subcode_type = CD_SUB_NONE;
	info.pregap_data_size = 0;
	info.pregap_subcode_size = 0;
	if (info.pregap > 0)
	{
		// The leading V means the pregap's frames are stored: "VAUDIO" is looked up as "AUDIO" and
		// sets a size of 2352. Without the V the size stays 0 and the type is ignored.
		if (pgtype[0] == 'V')
			cdrom_convert_type_string_to_pregap_info(&pgtype[1], &info);
		cdrom_convert_subtype_string_to_pregap_info(pgsub, &info);
	}
	info.postgap = std::uint32_t(postgap);
	return true;
}

std::uint32_t swap32(std::uint32_t v)
{
	return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
}

} // anonymous namespace

// Reads numbered per-track entries until an index has none under the four tags, and falls back to
// the old binary record if there were no entries. On failure the table may already be partly
// filled, so callers must not use it.
std::error_condition cdrom_parse_metadata(cdrom_metadata_finder const &find, cdrom_toc *toc)
{
	if (!toc)
		return metadata_invalid();
	// numtrks doubles as the index of the next entry to look for, so it has to start at 0.
	toc->flags = 0;
	toc->numtrks = 0;

	std::vector<std::uint8_t> data;
	std::bitset<CD_MAX_TRACKS> seen;
	while (toc->numtrks < CD_MAX_TRACKS)
	{
		std::uint32_t tag = 0;
		for (std::uint32_t candidate : { CDROM_TRACK_METADATA_TAG, CDROM_TRACK_METADATA2_TAG, GDROM_OLD_METADATA_TAG, GDROM_TRACK_METADATA_TAG })
		{
			if (find(candidate, toc->numtrks, data))
			{
				tag = candidate;
				break;
			}
		}
		if (!tag)
			break;
		if (tag == GDROM_OLD_METADATA_TAG)
			toc->flags |= CD_FLAG_GDROMLE;
		if (tag == GDROM_OLD_METADATA_TAG || tag == GDROM_TRACK_METADATA_TAG)
			toc->flags |= CD_FLAG_GDROM;
		// Ends at the first zero byte, or at the end of the data when there is no terminator, so
		// the scan cannot run past the entry.
		std::string const text(data.begin(), std::find(data.begin(), data.end(), std::uint8_t(0)));
		if (!parse_track_text(text, tag, *toc, seen))
			return metadata_invalid();
		toc->numtrks++;
	}
	// the tracks are 1 to their count: one numbered past it leaves a track
	// of no kind and no size in the table
	for (std::uint32_t t = 0; t < toc->numtrks; t++)
		if (!seen[t])
			return metadata_invalid();
	if (toc->numtrks)
		return std::error_condition();

	osd_printf_verbose("toc->numtrks = %u?!\n", toc->numtrks);
	if (!find(CDROM_OLD_METADATA_TAG, 0, data))
		return chd_file::error::METADATA_NOT_FOUND;   // no CD metadata at all
	// a count and 99 records of six numbers, in the writer's byte order
	std::size_t const words = 1 + CD_MAX_TRACKS * 6;
	if (data.size() < words * 4)
		return metadata_invalid();
	std::uint32_t w[words];
	std::memcpy(w, data.data(), sizeof(w));
	// A count above 99 is taken as a sign of the opposite byte order: 2 tracks then read as
	// 0x02000000, and swapping every word restores 2. A count still too large after that is an
	// error.
	if (w[0] > CD_MAX_TRACKS)
		for (auto &v : w)
			v = swap32(v);
	if (w[0] > CD_MAX_TRACKS)
		return metadata_invalid();
	// the numbers are used as sizes of every read: a track must fit its frame
	for (std::uint32_t t = 0; t < w[0]; t++)
	{
		std::uint32_t const *r = &w[1 + t * 6];
		// The words are type, subcode type, data size, subcode size, frames and extra frames. All
		// used records are checked before numtrks or a track is written from them.
		if (r[0] > CD_TRACK_AUDIO || r[1] > CD_SUB_NONE || !r[2] || r[2] > CD_MAX_SECTOR_DATA || r[3] > CD_MAX_SUBCODE_DATA)
			return metadata_invalid();
	}
	toc->numtrks = w[0];
	for (std::uint32_t t = 0; t < CD_MAX_TRACKS; t++)
	{
		cdrom_track_info &info = toc->tracks[t];
		std::uint32_t const *r = &w[1 + t * 6];
		info.track_type = r[0];
		info.subcode_type = r[1];
		info.data_size = r[2];
		info.subcode_size = r[3];
		info.frames = r[4];
		info.extra_frames = r[5];
		// The old record has no gap fields, so gaps are zeroed and the tracks follow each other
		// directly.
		info.pregap = info.postgap = 0;
		info.pregap_type = info.pregap_subcode_type = 0;
		info.pregap_data_size = info.pregap_subcode_size = 0;
	}
	return std::error_condition();
}

// Produces one entry per track in the text form parse_track_text reads. The entry index counts
// from 0, while the TRACK number inside counts from 1.
std::vector<cdrom_metadata_entry> cdrom_metadata_entries(cdrom_toc const &toc)
{
	std::vector<cdrom_metadata_entry> entries;
	std::uint32_t const count = std::min(toc.numtrks, CD_MAX_TRACKS);
	for (std::uint32_t t = 0; t < count; t++)
	{
		cdrom_track_info const &info = toc.tracks[t];
		std::string text;
		std::uint32_t tag;
		if (toc.flags & CD_FLAG_GDROM)
		{
			tag = GDROM_TRACK_METADATA_TAG;
			text = util::string_format("TRACK:%d TYPE:%s SUBTYPE:%s FRAMES:%d PAD:%d PREGAP:%d PGTYPE:%s PGSUB:%s POSTGAP:%d",
					t + 1, cdrom_get_type_string(info.track_type), cdrom_get_subtype_string(info.subcode_type),
					info.frames, info.pad_frames, info.pregap, cdrom_get_type_string(info.pregap_type),
					cdrom_get_subtype_string(info.pregap_subcode_type), info.postgap);
		}
		else
		{
			tag = CDROM_TRACK_METADATA2_TAG;
			std::string pgtype = cdrom_get_type_string(info.pregap_type);
			// The V prefix records that the pregap is stored; without it a reader would treat
			// those frames as a gap of zeros.
			if (info.pregap_data_size)
				pgtype = "V" + pgtype;
			text = util::string_format("TRACK:%d TYPE:%s SUBTYPE:%s FRAMES:%d PREGAP:%d PGTYPE:%s PGSUB:%s POSTGAP:%d",
					t + 1, cdrom_get_type_string(info.track_type), cdrom_get_subtype_string(info.subcode_type),
					info.frames, info.pregap, pgtype, cdrom_get_subtype_string(info.pregap_subcode_type), info.postgap);
		}
		cdrom_metadata_entry entry{ tag, t, std::vector<std::uint8_t>(text.begin(), text.end()) };
		// The terminating zero is part of the data and counts in its size.
		entry.data.push_back(0);
		entries.push_back(std::move(entry));
	}
	return entries;
}

// Reads all 2352 bytes and changes none. Q is computed over the P bytes as stored, so a wrong P
// byte fails in both parts. The walk has no early exit, so a mismatch is remembered until the end.
bool ecc_verify(std::uint8_t const *sector)
{
	bool ok = true;
	ecc_walk(sector, [&](unsigned at1, unsigned at2, std::uint8_t v1, std::uint8_t v2) {
		if (sector[at1] != v1 || sector[at2] != v2)
			ok = false;
	});
	return ok;
}

// Bytes 12 to 2075 must be final before the call, as later edits leave the parity stale; in mode 2
// the header bytes 12 to 15 are exempt.
void ecc_generate(std::uint8_t *sector)
{
	// Q covers P, so P must be in place first: walk writes in order
	ecc_walk(sector, [sector](unsigned at1, unsigned at2, std::uint8_t v1, std::uint8_t v2) {
		sector[at1] = v1;
		sector[at2] = v2;
	});
}

void ecc_clear(std::uint8_t *sector)
{
	// Clears the 172 bytes of P and the 104 of Q, 276 in all, and leaves everything in front of
	// them.
	std::memset(sector + 2076, 0, 2352 - 2076);
}
