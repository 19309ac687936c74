// The shared menu textures and the triangle behind the arrows.
#include "frontend/ui/widgets.h"

#include "emu/machine/machine.h"
#include "emu/render/manager.h"
#include "emu/render/texture.h"

#include <algorithm>

namespace ui {

void widgets_manager::texture_destroyer::operator()(render_texture *texture) const
{
	m_renderer->texture_free(texture);
}

widgets_manager::widgets_manager(running_machine &machine) :
	m_hilight_bitmap(std::make_unique<bitmap_argb32>(256, 1)),
	m_hilight_texture(nullptr, machine.render()),
	m_hilight_main_bitmap(std::make_unique<bitmap_argb32>(1, 128)),
	m_hilight_main_texture(nullptr, machine.render()),
	m_arrow_texture(nullptr, machine.render())
{
	render_manager &render = machine.render();

	// fades in over the first 25 pixels and out over the last 24
	for (int x = 0; x < 256; ++x)
	{
		int alpha = 0xff;
		if (x < 25)
			alpha = 0xff * x / 25;
		if (x > 256 - 25)
			alpha = 0xff * (255 - x) / 25;
		m_hilight_bitmap->pix(0, x) = rgb_t(std::uint8_t(alpha), 0xff, 0xff, 0xff);
	}
	m_hilight_texture.reset(render.texture_alloc());
	m_hilight_texture->set_bitmap(*m_hilight_bitmap, m_hilight_bitmap->cliprect(), TEXFORMAT_ARGB32);

	// a blue gradient from the top down
	for (int y = 0; y < 128; ++y)
	{
		const int g = 169 - (130 * y + 127) / 128;
		const int b = 255 - (125 * y + 127) / 128;
		m_hilight_main_bitmap->pix(y, 0) = rgb_t(0xff, 0x00, std::uint8_t(g), std::uint8_t(b));
	}
	m_hilight_main_texture.reset(render.texture_alloc());
	m_hilight_main_texture->set_bitmap(*m_hilight_main_bitmap, m_hilight_main_bitmap->cliprect(), TEXFORMAT_ARGB32);

	m_arrow_texture.reset(render.texture_alloc(&widgets_manager::render_triangle));
}

void widgets_manager::render_triangle(bitmap_argb32 &dest, bitmap_argb32 &source, const rectangle &sbounds, void *param)
{
	(void)source;
	(void)sbounds;
	(void)param;
	const int halfwidth = dest.width() / 2;
	const int height = dest.height();

	dest.fill(0);
	for (int y = 0; y < height; ++y)
	{
		std::uint32_t *const target = &dest.pix(y, halfwidth);
		// signed, so that a one-pixel-wide texture gives empty rows, not a wrap
		int linewidth = (height / 2 + y * (halfwidth - 1)) * 510 / height;

		// small arrows get whole, odd pixel counts and no smoothing
		if (height <= 11)
			linewidth = (((linewidth + 254) / 255) | 1) * 255;

		if (linewidth <= 0)
			continue;
		int alpha = std::min(linewidth, 255);
		target[0] = rgb_t(std::uint8_t(alpha), 0xff, 0xff, 0xff);
		linewidth -= alpha;
		for (int x = 1; linewidth > 0; ++x)
		{
			const int dalpha = std::min(linewidth, 510);
			linewidth -= dalpha;
			alpha = dalpha / 2;
			if (halfwidth - x >= 0)
				target[-x] = rgb_t(std::uint8_t(alpha), 0xff, 0xff, 0xff);
			if (halfwidth + x < dest.width())
				target[x] = rgb_t(std::uint8_t(alpha), 0xff, 0xff, 0xff);
		}
	}
}

} // namespace ui
