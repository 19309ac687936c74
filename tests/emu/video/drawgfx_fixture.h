// Tile sets over a started palette: layouts whose pixels are authored as
// nibbles (4 planes, pen-usage masks) or bytes (8 planes, none), and the
// bitmaps the drawing tests compare.
#ifndef KIRO_TESTS_EMU_VIDEO_DRAWGFX_FIXTURE_H
#define KIRO_TESTS_EMU_VIDEO_DRAWGFX_FIXTURE_H

#include "emu/machine/device_fixture.h"

#include "emu/video/drawgfx.h"
#include "emu/video/emupal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace gfxtest {

// planes 4: one nibble a pixel, high nibble first; planes 8: one byte a pixel
inline gfx_layout packed_layout(std::uint16_t planes, std::uint16_t width, std::uint16_t height, std::uint32_t total)
{
	gfx_layout layout{};
	layout.width = width;
	layout.height = height;
	layout.total = total;
	layout.planes = planes;
	for (std::uint16_t p = 0; p < planes; p++)
		layout.plane_offsets[p] = p;
	for (std::uint32_t x = 0; x < width && x < MAX_GFX_SIZE; x++)
		layout.x_offsets[x] = x * planes;
	for (std::uint32_t y = 0; y < height && y < MAX_GFX_SIZE; y++)
		layout.y_offsets[y] = y * planes * width;
	layout.increment = std::uint32_t(planes) * width * height;
	return layout;
}

// Source bytes for pixels given one a byte, element after element.
inline std::vector<std::uint8_t> pack(std::uint16_t planes, const std::vector<std::uint8_t> &pixels)
{
	if (planes == 8)
		return pixels;
	std::vector<std::uint8_t> bytes((pixels.size() + 1) / 2);
	for (std::size_t i = 0; i < pixels.size(); i++)
		bytes[i / 2] |= std::uint8_t((pixels[i] & 15) << ((i & 1) ? 0 : 4));
	return bytes;
}

struct rig
{
	devtest::tree t;
	palette_device &pal;
	std::optional<running_machine> machine;
	std::vector<std::unique_ptr<std::vector<std::uint8_t>>> sources;

	explicit rig(std::uint32_t pens = 1024) : pal(add_palette(pens))
	{
		machine.emplace(t.config);
		pal.set_machine(*machine);
		pal.start();
		// every pen a colour of its own, alpha 0xff
		for (std::uint32_t p = 0; p < pens; p++)
			pal.set_pen_color(p, rgb_t(std::uint8_t(p >> 8), std::uint8_t(p), std::uint8_t(p * 7)));
	}

	palette_device &add_palette(std::uint32_t pens)
	{
		palette_device &p = t.add<palette_device>(t.root(), "palette");
		p.set_entries(pens).enable_shadows();
		return p;
	}

	// A set of equal elements of the given pixels; colour base 0, 16 colours.
	std::unique_ptr<gfx_element> set(std::uint16_t planes, std::uint16_t width, std::uint16_t height, const std::vector<std::uint8_t> &pixels,
			std::uint32_t colors = 16, std::uint32_t base = 0)
	{
		const std::uint32_t total = std::uint32_t(pixels.size() / (std::size_t(width) * height));
		sources.push_back(std::make_unique<std::vector<std::uint8_t>>(pack(planes, pixels)));
		return std::make_unique<gfx_element>(&pal, packed_layout(planes, width, height, total), sources.back()->data(), 0, colors, base);
	}

	pen_t pen(std::uint32_t p) const { return pal.pens()[p]; }
};

// Pixels value(x, y) for elements of w × h, `count` times over.
template <class F>
std::vector<std::uint8_t> pixels_of(std::uint16_t w, std::uint16_t h, F value, std::uint32_t count = 1)
{
	std::vector<std::uint8_t> result;
	for (std::uint32_t n = 0; n < count; n++)
		for (std::uint32_t y = 0; y < h; y++)
			for (std::uint32_t x = 0; x < w; x++)
				result.push_back(std::uint8_t(value(x, y, n)));
	return result;
}

template <class B>
std::vector<typename B::pixel_t> contents(const B &bitmap)
{
	std::vector<typename B::pixel_t> result;
	for (int y = 0; y < bitmap.height(); y++)
		for (int x = 0; x < bitmap.width(); x++)
			result.push_back(bitmap.pix(y, x));
	return result;
}

template <class B>
B filled(int w, int h, typename B::pixel_t value)
{
	B bitmap(w, h);
	bitmap.fill(value);
	return bitmap;
}

} // namespace gfxtest

#endif // KIRO_TESTS_EMU_VIDEO_DRAWGFX_FIXTURE_H
