// HuffYUV: per-component Huffman codes over left-predicted YUY2 samples.
// The tables are built once from a stream's format chunk; frames decode into
// YUY16 bitmaps. Only the left predictor at 16 bits a pixel is supported.
#ifndef KIRO_UTIL_FORMATS_HUFFYUV_H
#define KIRO_UTIL_FORMATS_HUFFYUV_H

#include "util/formats/avi.h"
#include "util/picture/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace util {

struct huffyuv_table
{
	std::uint8_t bitlength[256];      // 0: the symbol never occurs
	std::uint32_t code[256];          // left-aligned: the first bit is bit 31
	// by the next 16 bits: symbol << 8 | length (1-16), or prefix << 8 for
	// codes longer than 16 bits
	std::uint16_t lookup[65536];
	// 65536 entries a long-code prefix: symbol << 8 | length - 16
	std::vector<std::uint16_t> extralookup;
};

struct huffyuv_data
{
	std::uint8_t predictor = 0;
	huffyuv_table table[3];           // luminance, Cb, Cr
};

// From the format chunk's bytes (the predictor at 40, bits per pixel at 41,
// the code lengths from 44): "unsupported video format", "invalid data" or
// "out of memory" on failure, leaving tables empty.
avi_file::error huffyuv_build_tables(std::uint8_t const *strf, std::size_t length, std::unique_ptr<huffyuv_data> &tables) noexcept;

// One frame of width x height pixels into the top left of the bitmap, which
// must be at least that large. A short frame decodes as if zero bits followed.
void huffyuv_decode_frame(huffyuv_data const &tables, std::uint8_t const *data, std::size_t length,
		std::uint32_t width, std::uint32_t height, bitmap_yuy16 &bitmap) noexcept;

} // namespace util

#endif // KIRO_UTIL_FORMATS_HUFFYUV_H
