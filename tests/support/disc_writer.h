// Writes CD images in every container the CD-ROM layer reads: CHD, CUE/BIN
// (BINARY, MOTOROLA and WAVE files), cdrdao TOC, Nero (disc-at-once or
// track-at-once), GDI and single-track images. Sectors are built here from
// their parts (sync, header, subheader, EDC, parity), so the reader's tests
// and tools/mkdisc need no outside image.
#ifndef KIRO_TESTS_SUPPORT_DISC_WRITER_H
#define KIRO_TESTS_SUPPORT_DISC_WRITER_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace discw {

using bytes = std::vector<std::uint8_t>;

constexpr std::size_t RAW_SECTOR = 2352;
constexpr std::size_t FORM1_DATA = 2048;
constexpr std::size_t FORM2_DATA = 2324;

// ECMA-130 error detection code (CRC-32, reflected, no inversion).
std::uint32_t edc(std::uint8_t const *data, std::size_t length);

// Raw 2352-byte sectors at a block address (the header holds its time +
// 150 frames in BCD). Mode 2 subheaders are file, channel, submode and
// coding; form 2 sets submode bit 0x20 itself.
bytes mode1_sector(std::uint32_t lba, std::uint8_t const *user);
bytes mode2_form1_sector(std::uint32_t lba, std::uint8_t const *subheader, std::uint8_t const *user);
bytes mode2_form2_sector(std::uint32_t lba, std::uint8_t const *subheader, std::uint8_t const *user);
// 588 stereo sample pairs (left, right) as a frame, most significant byte
// first: the order in which the CD-ROM layer hands out audio.
bytes audio_frame(std::int16_t const *samples);

enum class track_kind { mode1, mode2, audio };

struct track
{
	track_kind kind = track_kind::mode1;
	std::vector<bytes> frames;   // 2352 bytes each, as read back raw
	// Frames of pregap before the track's INDEX 01, which only the single
	// file CUE sheet and the CHT2 CHD write. Stored: the first `pregap` of
	// frames are the gap (INDEX 00; a "V" pregap type). Not stored: frames
	// hold none of it (a PREGAP line; a pregap type without "V").
	std::uint32_t pregap = 0;
	bool pregap_stored = true;
};

struct disc
{
	std::vector<track> tracks;
};

enum class container
{
	chd,            // frames of 2448 bytes, zero subcode, tracks padded to 4 frames
	cue,            // one BINARY file for all tracks
	cue_motorola,   // one MOTOROLA file per track, every frame pair-swapped
	cue_wave,       // data tracks in BINARY files, audio tracks as WAVE files
	toc,            // cdrdao: one file, "#n" offsets, audio with SWAP
	nrg,            // Nero disc-at-once ("DAOX")
	nrg_tao,        // Nero track-at-once ("ETNF")
	gdi,            // one file per track, quoted names with a space
	iso             // one data track of 2352-, 2336- or 2048-byte frames
};

struct options
{
	container form = container::chd;
	std::uint32_t chd_codec = 0x63646c7a;   // "cdlz"; 0 stores the hunks
	std::uint32_t frames_per_hunk = 8;
	std::uint32_t chd_metadata = 0x43485432;  // "CHT2"; or CHTR, CHGD, CHGT, CHCD
	bool nero_ner5 = true;                  // else the older "NERO" footer
	std::uint32_t iso_sector = 2352;
};

// The bytes of a frame that a container of this kind stores: all 2352, or
// (2048- and 2336-byte tracks) the cooked part of it.
bytes stored_part(track_kind kind, bytes const &raw, std::uint32_t stored_size);
// Stored bytes per frame of a track in a container.
std::uint32_t stored_size(track_kind kind, options const &opts);

// Writes the disc into dir with names made from base; returns the path to
// open, or an empty string with a reason in error.
std::string write_disc(disc const &d, std::filesystem::path const &dir, std::string const &base, options const &opts, std::string &error);

// A demonstration layout: a mode 2 data track whose every form2_every-th
// sector is form 2 (0: none), payload bytes from a file's contents or from a
// seed, then an audio track of a sine tone.
struct layout
{
	std::uint32_t data_frames = 300;
	bool mode1 = false;
	std::uint32_t form2_every = 4;
	std::uint32_t audio_frames = 150;
	double tone_hz = 440.0;
	bytes payload;              // empty: bytes from seed
	std::uint32_t seed = 1;
};

disc make_disc(layout const &l);

} // namespace discw

#endif // KIRO_TESTS_SUPPORT_DISC_WRITER_H
