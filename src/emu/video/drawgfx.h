// Decoded graphics sets, as the palette interface reads their colour layout.
#ifndef KIRO_EMU_VIDEO_DRAWGFX_H
#define KIRO_EMU_VIDEO_DRAWGFX_H

#include <cstdint>

class gfx_element
{
public:
	// the colour layout of a set: first pen, colour codes, pens per code, pens per pixel value
	gfx_element(std::uint32_t color_base, std::uint32_t total_colors, std::uint16_t granularity, std::uint16_t color_depth) noexcept :
		m_color_base(color_base), m_total_colors(total_colors), m_color_granularity(granularity), m_color_depth(color_depth)
	{
	}

	std::uint32_t colorbase() const noexcept { return m_color_base; }
	std::uint32_t colors() const noexcept { return m_total_colors; }
	std::uint16_t granularity() const noexcept { return m_color_granularity; }
	std::uint16_t depth() const noexcept { return m_color_depth; }

private:
	std::uint32_t m_color_base;
	std::uint32_t m_total_colors;
	std::uint16_t m_color_granularity;
	std::uint16_t m_color_depth;
};

#endif // KIRO_EMU_VIDEO_DRAWGFX_H
