// Icon files made in memory for the icon reader's tests and benchmark: PNG
// or DIB images behind a directory whose fields the test chooses.
#ifndef KIRO_TESTS_FRONTEND_UI_SUPPORT_ICO_MAKER_H
#define KIRO_TESTS_FRONTEND_UI_SUPPORT_ICO_MAKER_H

#include "util/files/stream_filter_memory.h"
#include "util/formats/png.h"
#include "util/picture/bitmap.h"

#include <cstdint>
#include <vector>

namespace icotest {

// a PNG stream of a w x h picture in one colour
inline std::vector<std::uint8_t> png_bytes(int width, int height, std::uint32_t color)
{
	bitmap_argb32 picture(width, height);
	picture.fill(color);
	test::memory_stream out;
	(void)util::png_write_bitmap(out, nullptr, picture, 0, nullptr);
	return out.data;
}

// a bare information header (40 bytes) and 32-bit rows of that height
inline std::vector<std::uint8_t> dib_bytes(int width, int height)
{
	std::vector<std::uint8_t> out(40, 0);
	const auto put32 = [&out] (std::size_t at, std::uint32_t v) {
		for (int i = 0; i < 4; ++i)
			out[at + i] = std::uint8_t(v >> (8 * i));
	};
	put32(0, 40);
	put32(4, std::uint32_t(width));
	put32(8, std::uint32_t(height));
	out[12] = 1;
	out[14] = 32;
	out.resize(out.size() + std::size_t(width) * std::size_t(height) * 4, 0x80);
	return out;
}

struct image
{
	std::uint8_t width = 16;
	std::uint8_t height = 16;
	std::uint16_t bpp = 32;
	std::vector<std::uint8_t> data;
	// set: the directory gives these instead of the real ones
	std::int64_t offset = -1;
	std::int64_t size = -1;
};

inline void put16(std::vector<std::uint8_t> &out, std::uint16_t v) { out.push_back(std::uint8_t(v)); out.push_back(std::uint8_t(v >> 8)); }
inline void put32(std::vector<std::uint8_t> &out, std::uint32_t v) { put16(out, std::uint16_t(v)); put16(out, std::uint16_t(v >> 16)); }

// header, directory, then the images in order
inline std::vector<std::uint8_t> ico_bytes(const std::vector<image> &images, std::uint16_t type = 1, std::uint16_t reserved = 0)
{
	std::vector<std::uint8_t> out;
	put16(out, reserved);
	put16(out, type);
	put16(out, std::uint16_t(images.size()));
	std::uint32_t at = 6 + 16 * std::uint32_t(images.size());
	for (const image &i : images)
	{
		out.push_back(i.width);
		out.push_back(i.height);
		out.push_back(0);
		out.push_back(0);
		put16(out, 1);
		put16(out, i.bpp);
		put32(out, i.size >= 0 ? std::uint32_t(i.size) : std::uint32_t(i.data.size()));
		put32(out, i.offset >= 0 ? std::uint32_t(i.offset) : at);
		at += std::uint32_t(i.data.size());
	}
	for (const image &i : images)
		out.insert(out.end(), i.data.begin(), i.data.end());
	return out;
}

// a PNG image whose directory entry says w x h
inline image png_image(int width, int height, std::uint16_t bpp, std::uint32_t color = 0xff102030)
{
	image i;
	i.width = std::uint8_t(width & 0xff);
	i.height = std::uint8_t(height & 0xff);
	i.bpp = bpp;
	i.data = png_bytes(width, height, color);
	return i;
}

} // namespace icotest

#endif
