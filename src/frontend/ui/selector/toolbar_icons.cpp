// The selector toolbar's six icons, drawn as our own SVG documents, and
// their textures at the button size of the moment.
#include "frontend/ui/selector/selmenu.h"

#include "emu/machine/machine.h"
#include "emu/render/manager.h"
#include "emu/render/target.h"
#include "emu/render/texture.h"
#include "util/formats/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace ui {

// Favourite, export, audit, information, previous menu, exit.
extern const char *const toolbar_icons_svg[menu_select_launch::cache::TOOLBAR_ICONS];
const char *const toolbar_icons_svg[menu_select_launch::cache::TOOLBAR_ICONS] = {
	// a yellow five-pointed star with a darker rounded outline
	R"(<svg xmlns="http://www.w3.org/2000/svg" width="104" height="104" viewBox="0 0 104 104">)"
	R"(<path d="M52 6 L64.9 37.2 L98.5 39.9 L72.9 61.8 L80.7 94.6 L52 77 L23.3 94.6 L31.1 61.8 L5.5 39.9 L39.1 37.2 Z")"
	R"( fill="#ffd81a" stroke="#c89600" stroke-width="6" stroke-linejoin="round"/></svg>)",

	// a floppy disk: yellow body, grey shutter, white label with a red band
	R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
	R"(<path d="M8 8 H80 L92 20 V92 H8 Z" fill="#f0c020" stroke="#a07810" stroke-width="3"/>)"
	R"(<rect x="28" y="8" width="40" height="28" fill="#9a9a9a"/><rect x="54" y="13" width="9" height="18" fill="#f0c020"/>)"
	R"(<rect x="20" y="50" width="60" height="38" fill="#ffffff"/><rect x="20" y="50" width="60" height="8" fill="#d02020"/></svg>)",

	// a magnifying glass: grey rim, light blue lens with a highlight, brown handle
	R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
	R"(<path d="M58 62 L86 90" stroke="#7a4a1e" stroke-width="14" stroke-linecap="round"/>)"
	R"(<circle cx="40" cy="40" r="30" fill="#bfe4ff" stroke="#8c8c8c" stroke-width="8"/>)"
	R"(<path d="M24 36 A17 17 0 0 1 38 22" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/></svg>)",

	// a white "i" on a blue disc with a lighter rim
	R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
	R"(<circle cx="50" cy="50" r="45" fill="#1f5fbf" stroke="#7fb0ff" stroke-width="6"/>)"
	R"(<circle cx="50" cy="27" r="7" fill="#ffffff"/><rect x="43" y="41" width="14" height="38" rx="3" fill="#ffffff"/></svg>)",

	// a white curved arrow pointing left on a blue rounded square
	R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
	R"(<rect x="4" y="4" width="92" height="92" rx="16" fill="#2060c0"/>)"
	R"(<path d="M40 26 L16 46 L40 66 V54 C58 54 70 60 80 76 C78 54 64 38 40 38 Z" fill="#ffffff"/></svg>)",

	// a white cross on a red rounded square
	R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
	R"(<rect x="4" y="4" width="92" height="92" rx="16" fill="#c02020"/>)"
	R"(<path d="M28 28 L72 72 M72 28 L28 72" stroke="#ffffff" stroke-width="14" stroke-linecap="round"/></svg>)",
};

// The pictures are rasterised again only when the button size in pixels
// changes.
void menu_select_launch::cache::cache_toolbar(running_machine &machine, float width, float height)
{
	render_manager &render = machine.render();
	const render_target *const target = render.ui_target();
	const float target_width = target ? float(target->width()) : 640.0f;
	const float target_height = target ? float(target->height()) : 480.0f;
	const int pixels = std::max(1, int(std::ceil(std::max(width * target_width, height * target_height))));

	if (!m_toolbar_textures.empty() && m_toolbar_bitmaps[0].width() == pixels && m_toolbar_bitmaps[0].height() == pixels)
		return;

	m_toolbar_textures.clear();
	const std::unique_ptr<NSVGrasterizer, util::nsvg_deleter> rasterizer(nsvgCreateRasterizer());
	for (int i = 0; i < TOOLBAR_ICONS; ++i)
	{
		bitmap_argb32 &bitmap = m_toolbar_bitmaps[std::size_t(i)];
		bitmap.allocate(pixels, pixels);
		// the parser writes into its text
		std::string text(toolbar_icons_svg[i]);
		const std::unique_ptr<NSVGimage, util::nsvg_deleter> image(nsvgParse(text.data(), "px", 72));
		if (rasterizer && image && image->width > 0 && image->height > 0)
		{
			const float scale = std::max(float(pixels) / image->width, float(pixels) / image->height);
			nsvgRasterize(rasterizer.get(), image.get(), 0, 0, scale,
					static_cast<unsigned char *>(bitmap.raw_pixptr(0)), pixels, pixels, int(bitmap.rowbytes()));
			// red, green, blue, alpha bytes to the ARGB word
			for (int y = 0; y < pixels; ++y)
			{
				std::uint32_t *const row = &bitmap.pix(y);
				for (int x = 0; x < pixels; ++x)
				{
					const auto *const b = reinterpret_cast<const std::uint8_t *>(&row[x]);
					row[x] = (std::uint32_t(b[3]) << 24) | (std::uint32_t(b[0]) << 16) | (std::uint32_t(b[1]) << 8) | b[2];
				}
			}
		}
		widgets_manager::texture_ptr texture(render.texture_alloc(), render);
		texture->set_bitmap(bitmap, bitmap.cliprect(), TEXFORMAT_ARGB32);
		m_toolbar_textures.push_back(std::move(texture));
	}
	++m_toolbar_rasterisations;
}

} // namespace ui
