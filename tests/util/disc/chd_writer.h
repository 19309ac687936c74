// Builds CHD images in memory for the reader's tests: version 5 with every
// codec and map form, and the older versions 1 to 4.
#ifndef KIRO_TESTS_UTIL_DISC_CHD_WRITER_H
#define KIRO_TESTS_UTIL_DISC_CHD_WRITER_H

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace chdtest {

using bytes = std::vector<std::uint8_t>;
using sha1_bytes = std::array<std::uint8_t, 20>;

constexpr std::uint32_t tag(char const (&t)[5])
{
	return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16)
			| (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

// Big-endian fields written in place, as CHD headers, maps and metadata
// hold them.
inline void put16(bytes &b, std::size_t at, std::uint32_t v) { b[at] = std::uint8_t(v >> 8); b[at + 1] = std::uint8_t(v); }
inline void put32(bytes &b, std::size_t at, std::uint32_t v) { put16(b, at, v >> 16); put16(b, at + 2, v); }
inline void put64(bytes &b, std::size_t at, std::uint64_t v) { put32(b, at, std::uint32_t(v >> 32)); put32(b, at + 4, std::uint32_t(v)); }

struct meta_entry
{
	std::uint32_t tag;
	std::uint8_t flags;
	bytes data;
};

// Text with its zero terminator, as CD track metadata is stored.
meta_entry text_meta(std::uint32_t tag, std::string_view text);

// Map types of a version 5 hunk: 0-3 coded with that compressor slot, 4
// stored, 5 self (ref = hunk), 6 parent (ref = unit), 9-13 the short forms.
// V5_ZERO asks for an uncompressed map entry of 0.
constexpr std::uint8_t V5_ZERO = 0xff;

struct v5_hunk
{
	std::uint8_t type;
	std::uint64_t ref = 0;
};

struct v5_image
{
	std::uint32_t hunk_bytes = 4096;
	std::uint32_t unit_bytes = 512;
	bytes data;                           // the logical bytes
	std::uint64_t logical_bytes = 0;      // above data's size: zeros follow
	std::uint32_t codecs[4] = {};
	std::vector<v5_hunk> map;             // empty: type 0 (or 4 without codec) everywhere
	std::vector<meta_entry> metadata;
	sha1_bytes parent_sha1{};             // all zero: no parent
	sha1_bytes sha1{};                    // all zero: SHA-1 of data
	bool flac_big_endian = true;
	bool map_rle = true;                  // repeat codes 7 and 8 for runs
	std::vector<bytes> coded;             // non-empty entries replace a hunk's coded bytes
};

// The file, and where the pieces went.
struct v5_layout
{
	bytes file;
	std::uint64_t map_offset = 0;
	std::uint64_t meta_offset = 0;
	std::vector<std::uint64_t> hunk_offsets;   // file offset of each stored/coded hunk (0 if none)
	std::vector<std::uint32_t> hunk_lengths;
};

v5_layout write_v5(v5_image const &image);

// A CD image of `sectors` raw sectors (with subcode, four to a hunk) whose
// metadata is read from a fuzzer's bytes: entries of a byte choosing one of
// `tags`, a 16-bit big-endian length and the data, `most` of them at most.
v5_image cd_image_of_entries(std::uint8_t const *data, std::size_t size, std::vector<std::uint32_t> const &tags,
		std::size_t sectors, std::size_t most);

// Versions 3 and 4: zlib (compression 1) or none; map types 1-5.
struct v34_hunk
{
	std::uint8_t type;       // 1 coded, 2 stored, 3 mini, 4 self, 5 parent
	std::uint64_t ref = 0;   // self or parent hunk number
	bool bad_crc = false;
};

struct v34_image
{
	std::uint32_t version = 4;
	std::uint32_t hunk_bytes = 4096;
	bytes data;
	std::uint32_t compression = 1;
	std::vector<v34_hunk> map;          // empty: type 1 (or 2 without compression)
	std::vector<meta_entry> metadata;
	bool has_parent = false;
	sha1_bytes parent_sha1{};
	sha1_bytes sha1{};                  // all zero: SHA-1 of data
	bool bad_cookie = false;
};

bytes write_v34(v34_image const &image);

// Versions 1 and 2: geometry with 512 (v1) or the given sector size.
struct v12_image
{
	std::uint32_t version = 1;
	std::uint32_t sector_bytes = 512;
	std::uint32_t sectors_per_hunk = 8;
	std::uint32_t cylinders = 4, heads = 2, sectors = 8;
	std::uint32_t compression = 1;
	bytes data;                         // cylinders × heads × sectors × sector bytes
};

bytes write_v12(v12_image const &image);

// Codec encoders, for the kit's codec tests.
bytes encode_hunk(std::uint32_t codec, bytes const &hunk, bool flac_big_endian = true);

// The video part of an "avhu" hunk (skipped byte, Y/Cb/Cr trees, codes)
// for YUY pixels, coded as deltas, with repeat codes for runs within a row.
bytes avhu_video(bytes const &yuy, unsigned width, unsigned height);

// The start of an "avhu" hunk holding only audio (no metadata, no video):
// the samples' deltas plain (coding 0), Huffman-coded (1) or as FLAC (2).
bytes avhu_audio(std::vector<std::vector<std::int16_t>> const &channels, int coding);

// ECMA-130 P and Q parity of a 2352-byte sector, from the parity equations.
void make_ecc(std::uint8_t *sector);
// True when every P and Q codeword of the sector has zero syndromes.
bool ecc_syndromes_zero(std::uint8_t const *sector);

// Deterministic test data.
bytes pattern(std::size_t size, std::uint32_t seed);
// A 2448-byte CD frame: a mode 1 sector with sync, header and parity, or
// (audio) plain samples, followed by 96 subcode bytes.
bytes cd_frame(std::uint32_t lba, bool data_track, std::uint32_t seed);

std::uint16_t crc16(std::uint8_t const *data, std::size_t length);
sha1_bytes sha1_of(bytes const &data);

} // namespace chdtest

#endif
