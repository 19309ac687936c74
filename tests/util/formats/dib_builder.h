// DIB and BMP bytes for tests: every header field can be bent, the table,
// rows and AND mask are given as raw bytes.
#ifndef KIRO_TESTS_UTIL_FORMATS_DIB_BUILDER_H
#define KIRO_TESTS_UTIL_FORMATS_DIB_BUILDER_H

#include "util/archive/archive_test_writers.h"

#include <algorithm>
#include <cstdint>

namespace test {

struct dib_image
{
	std::uint32_t header_size = 40;
	std::int32_t width = 2;
	std::int32_t height = 2;
	std::uint16_t planes = 1;
	std::uint16_t bpp = 24;
	std::uint32_t compression = 0;
	std::uint32_t colors_used = 0;
	std::uint32_t masks[4] = { 0, 0, 0, 0 };   // red, green, blue, alpha
	std::uint8_t filler = 0;                    // header bytes past the known fields
	bytes table;
	bytes rows;
	bytes and_mask;

	bytes header() const
	{
		bytes b;
		put32(b, header_size);
		if (header_size == 12)
		{
			put16(b, std::uint16_t(width));
			put16(b, std::uint16_t(height));
			put16(b, planes);
			put16(b, bpp);
			return b;
		}
		put32(b, std::uint32_t(width));
		put32(b, std::uint32_t(height));
		put16(b, planes);
		put16(b, bpp);
		put32(b, compression);
		put32(b, 0);                    // image size
		put32(b, 2835);                 // resolutions
		put32(b, 2835);
		put32(b, colors_used);
		put32(b, 0);                    // important colours
		for (std::uint32_t m : masks)
			put32(b, m);
		b.resize(header_size, filler);
		return b;
	}

	bytes dib() const
	{
		bytes b = header();
		append(b, table);
		append(b, rows);
		append(b, and_mask);
		return b;
	}

	// A BMP file; size and offset 0 take the true values.
	bytes bmp(std::uint32_t file_size = 0, std::uint32_t offset = 0) const
	{
		bytes const d = dib();
		bytes b{ 'B', 'M' };
		put32(b, file_size ? file_size : std::uint32_t(14 + d.size()));
		put32(b, 0);
		put32(b, offset ? offset : std::uint32_t(14 + header_size + table.size()));
		append(b, d);
		return b;
	}
};

// Colour-table entries of 4 (or 3) bytes: blue, green, red, reserved.
inline bytes colour_table(std::initializer_list<std::uint32_t> rgb, unsigned entry_size = 4)
{
	bytes b;
	for (std::uint32_t c : rgb)
	{
		b.push_back(std::uint8_t(c));
		b.push_back(std::uint8_t(c >> 8));
		b.push_back(std::uint8_t(c >> 16));
		if (entry_size == 4)
			b.push_back(0);
	}
	return b;
}

// A 2 x 2 24-bit picture, bottom row first: blue, green / red, white on top.
inline dib_image small_rgb_dib()
{
	dib_image d;
	d.rows = {
		0xFF, 0x00, 0x00,  0x00, 0xFF, 0x00,  0, 0,    // bottom: blue, green
		0x00, 0x00, 0xFF,  0xFF, 0xFF, 0xFF,  0, 0 };  // top: red, white
	return d;
}

} // namespace test

#endif
