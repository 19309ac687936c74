// Render containers: items are recycled through a free list, and the
// brightness, contrast and gamma tables are rebuilt on every change.
#include "emu/render/container.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/render/font.h"
#include "emu/render/manager.h"
#include "emu/render/texture.h"
#include "emu/video/palette_interface.h" // complete before the screen's finder
#include "emu/video/screen.h"

#include <cmath>

render_container::render_container(render_manager *manager, screen_device *screen) :
	m_manager(manager),
	m_screen(screen)
{
	// Brightness, contrast and gamma come from the options only when both a screen and a manager
	// are given; otherwise they stay at 1.0.
	if (screen)
	{
		m_user.m_orientation = screen->orientation();
		if (manager)
		{
			const emu_options &options = manager->machine().options();
			m_user.m_brightness = options.float_value("brightness");
			m_user.m_contrast = options.float_value("contrast");
			m_user.m_gamma = options.float_value("gamma");
		}
	}
	// The channel table has no initialiser, so it must be filled here even when all settings are
	// defaults.
	recompute_lookups();
}

render_container::~render_container()
{
	empty();
	// The texture goes back to the manager that allocated it, so the manager must outlive the
	// container.
	if (m_manager)
		m_manager->texture_free(m_overlaytexture);
	m_item_allocator.reclaim_all(m_itemlist);
}

void render_container::set_user_settings(const user_settings &settings)
{
	m_user = settings;
	recompute_lookups();
}

// Items return to the allocator for reuse, so no reference to one may be kept across this call.
void render_container::empty() noexcept
{
	m_item_allocator.reclaim_all(m_itemlist);
}

render_container::item &render_container::add_item(std::uint8_t type, const render_bounds &bounds, rgb_t argb)
{
	// A recycled item may still hold its previous contents, so each public field is set again
	// before the item joins the list; a new field needs a line here too.
	item &newitem = m_item_allocator.alloc();
	newitem.type = type;
	newitem.bounds = bounds;
	newitem.color = render_color::from_rgb(argb);
	newitem.flags = 0;
	newitem.internal = 0;
	newitem.width = 0.0f;
	newitem.texture = nullptr;
	m_itemlist.append(newitem);
	return newitem;
}

void render_container::add_line(float x0, float y0, float x1, float y1, float width, rgb_t argb, std::uint32_t flags)
{
	item &i = add_item(ITEM_LINE, render_bounds{ x0, y0, x1, y1 }, argb);
	i.width = width;
	i.flags = flags;
}

void render_container::add_quad(float x0, float y0, float x1, float y1, rgb_t argb, render_texture *texture, std::uint32_t flags)
{
	item &i = add_item(ITEM_QUAD, render_bounds{ x0, y0, x1, y1 }, argb);
	i.texture = texture;
	i.flags = flags;
}

void render_container::add_char(float x0, float y0, float height, float aspect, rgb_t argb, render_font &font, char32_t ch)
{
	// Only the top left corner is known here; the font call supplies the rest, and must come
	// before add_item, which copies the bounds.
	render_bounds bounds{ x0, y0, 0.0f, 0.0f };
	render_texture *const texture = font.get_char_texture_and_bounds(height, aspect, ch, bounds);
	item &i = add_item(ITEM_QUAD, bounds, argb);
	i.texture = texture;
	i.flags = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_PACKABLE;
	i.internal = INTERNAL_FLAG_CHAR;
}

void render_container::add_generic(std::uint8_t type, float x0, float y0, float x1, float y1, rgb_t argb)
{
	add_item(type, render_bounds{ x0, y0, x1, y1 }, argb);
}

// A null bitmap removes the overlay. Only the pointer is stored, so the caller keeps the bitmap
// alive while it is set; without a manager no texture is made for it.
void render_container::set_overlay(bitmap_argb32 *bitmap)
{
	if (m_manager)
		m_manager->texture_free(m_overlaytexture);
	m_overlaytexture = nullptr;
	m_overlaybitmap = bitmap;
	if (m_overlaybitmap && m_manager)
	{
		m_overlaytexture = m_manager->texture_alloc(&render_container::overlay_scale, nullptr);
		m_overlaytexture->set_bitmap(*bitmap, bitmap->cliprect(), TEXFORMAT_ARGB32);
	}
}

void render_container::overlay_scale(bitmap_argb32 &dest, bitmap_argb32 &source, const rectangle &sbounds, void *param)
{
	(void)sbounds;
	(void)param;
	const int sw = source.width(), sh = source.height();
	// An empty source must be rejected here, since its sizes are the divisors of the remainders
	// below.
	if (dest.width() <= 0 || dest.height() <= 0 || sw <= 0 || sh <= 0 || !source.valid())
		return;
	for (int y = 0; y < dest.height(); y++)
	{
		const std::uint32_t *const src = &source.pix(y % sh);
		std::uint32_t *const dst = &dest.pix(y);
		for (int x = 0; x < dest.width(); x++)
			dst[x] = src[x % sw];
	}
}

float render_container::apply_brightness_contrast_gamma_fp(float value) const noexcept
{
	// With all settings at 1.0 the value comes back unchanged; brightness 1.2 alone lifts 0.5 to
	// 0.7.
	float result = m_user.m_brightness + std::pow(value, 1.0f / m_user.m_gamma) * m_user.m_contrast - 1.0f;
	// The negated test also sends a NaN to 0, which a plain comparison with <= would let through.
	if (!(result > 0.0f))
		return 0.0f;
	return result > 1.0f ? 1.0f : result;
}

std::uint8_t render_container::apply_brightness_contrast_gamma(std::uint8_t value) const noexcept
{
	// The conversion truncates: 255 at brightness 0.5 gives 127.5, stored as 127.
	return std::uint8_t(apply_brightness_contrast_gamma_fp(float(value) * (1.0f / 255.0f)) * 255.0f);
}

rgb_t render_container::adjusted(rgb_t colour) const noexcept
{
	// Alpha is kept as it was; each looked-up entry is already shifted to its channel's position,
	// so OR joins them.
	return rgb_t((std::uint32_t(colour) & 0xff000000) | std::uint32_t(m_bcglookup256[0x200 + colour.r()]) |
			std::uint32_t(m_bcglookup256[0x100 + colour.g()]) | std::uint32_t(m_bcglookup256[colour.b()]));
}

void render_container::recompute_lookups()
{
	// The same adjusted level is stored four times, shifted by 0, 8, 16 and 24 bits: level 0x80
	// becomes 0x80, 0x8000, 0x800000 and 0x80000000.
	for (int i = 0; i < 0x100; i++)
	{
		const std::uint32_t v = apply_brightness_contrast_gamma(std::uint8_t(i));
		m_bcglookup256[i] = rgb_t(v);
		m_bcglookup256[i + 0x100] = rgb_t(v << 8);
		m_bcglookup256[i + 0x200] = rgb_t(v << 16);
		m_bcglookup256[i + 0x300] = rgb_t(v << 24);
	}
	// The palette table comes second because adjusted() reads the channel table just rebuilt.
	if (m_palclient)
	{
		palette_t &palette = m_palclient->palette();
		const std::uint32_t count = std::min<std::uint32_t>(palette.max_index(), std::uint32_t(m_bcglookup.size()));
		const rgb_t *const colours = palette.entry_list_adjusted();
		for (std::uint32_t i = 0; i < count; i++)
			m_bcglookup[i] = has_brightness_contrast_gamma_changes() ? adjusted(colours[i]) : colours[i];
	}
}

const rgb_t *render_container::bcg_lookup_table(int texformat, std::uint32_t &out_length, palette_t *palette)
{
	switch (texformat)
	{
	case TEXFORMAT_PALETTE16:
		if (!palette && !m_palclient)
		{
			out_length = 0;
			return nullptr;
		}
		if (!m_palclient)
		{
			// The first palette given stays bound; later calls ignore their palette argument. The
			// client and the table size must be in place before recompute_lookups(), which fills
			// nothing without them.
			m_palclient = std::make_unique<palette_client>(*palette);
			m_bcglookup.resize(palette->max_index());
			recompute_lookups();
		}
		out_length = std::uint32_t(m_bcglookup.size());
		return m_bcglookup.data();
	case TEXFORMAT_RGB32:
	case TEXFORMAT_ARGB32:
	case TEXFORMAT_YUY16:
		out_length = 0x400;
		return m_bcglookup256;
	default:
		out_length = 0;
		return nullptr;
	}
}

void render_container::update_palette()
{
	if (!m_palclient)
		return;
	std::uint32_t mindirty = 0, maxdirty = 0;
	// The dirty list holds one bit per palette entry, 32 to a word.
	const std::uint32_t *const dirty = m_palclient->dirty_list(mindirty, maxdirty);
	if (!dirty)
		return;
	palette_t &palette = m_palclient->palette();
	const rgb_t *const colours = palette.entry_list_adjusted();
	// For an empty table the subtraction wraps to the largest value, so the empty test below must
	// stay ahead of any use of last.
	const std::uint32_t last = std::min<std::uint32_t>(maxdirty, std::uint32_t(m_bcglookup.size()) - 1);
	if (m_bcglookup.empty() || mindirty > last)
		return;
	if (!has_brightness_contrast_gamma_changes())
	{
		// Without adjustments a plain copy of the range is enough, clean entries included.
		for (std::uint32_t i = mindirty; i <= last; i++)
			m_bcglookup[i] = colours[i];
		return;
	}
	for (std::uint32_t word = mindirty / 32; word <= last / 32; word++)
	{
		std::uint32_t bits = dirty[word];
		while (bits)
		{
			// The loop condition keeps zero away from __builtin_ctz, whose result is undefined for
			// it; the next line clears the bit just found.
			const int bit = __builtin_ctz(bits);
			bits &= bits - 1;
			// Entry 37 is bit 5 of word 1, as 1 * 32 + 5.
			const std::uint32_t index = word * 32 + std::uint32_t(bit);
			// The last word can reach past the table: with 40 entries, word 1 spans 32 to 63.
			if (index < m_bcglookup.size())
				m_bcglookup[index] = adjusted(colours[index]);
		}
	}
}
