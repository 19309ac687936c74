/*
 * Builds and maintains the colour tables behind a device's palette. Pre-start allocates the
 * palette with extra groups for shadows and highlights, then derives the pen lookup and shadow
 * tables from it; post-start registers the buffers used for saving. Indexed bitmaps get pens equal
 * to their own number and tables that remap pen numbers, while RGB32 gets pens holding colours and
 * tables indexed by 15-bit colour. Indirect colours let several pens share one colour, and a
 * change to one is pushed into the palette at once.
 */
#include "emu/video/palette_interface.h"

#include "emu/emu_exception.h"
#include "emu/video/drawgfx.h"
#include "host/services/osdcore.h"

#include <algorithm>

namespace {

// integer forms of the default shadow (0.6) and highlight (1/0.6) factors
constexpr int SHADOW_FACTOR = 153;
// Both factors are in 1/256 steps, rounded down: 0.6 * 256 = 153.6 gives 153, and 256 / 0.6 =
// 426.67 gives 426.
constexpr int HILIGHT_FACTOR = 426;

// deltas no clamped call can match, so the first set_shadow_dRGB32 always rebuilds
constexpr std::int16_t NO_DELTA = 0x7fff;

// Repeats the top three bits at the bottom so that the full range is reached: 31 becomes 255 and
// 16 becomes 132, where a plain shift would stop at 248.
constexpr int pal5bit_expand(int x) noexcept { return (x << 3) | (x >> 2); }

} // namespace

device_palette_interface::device_palette_interface(const machine_config &mconfig, device_t &device) :
	device_interface(device, "palette")
{
	(void)mconfig;
	// The member defaults of 0 would match a first call with zero deltas, which would then return
	// without filling the table.
	for (shadow_table_data &table : m_shadow_tables)
	{
		table.dr = table.dg = table.db = NO_DELTA;
		table.noclip = false;
	}
}

device_palette_interface::~device_palette_interface()
{
	if (m_palette)
		m_palette->deref();
}

void device_palette_interface::interface_validity_check(validity_checker &valid) const
{
	(void)valid;
	if (palette_entries() == 0)
		osd_printf_error("Palette has no entries specified\n");
}

void device_palette_interface::interface_pre_start()
{
	const std::uint32_t numentries = palette_entries();
	// The order matters: the colour tables point into or are sized from the palette, and the
	// shadow tables need the group numbers chosen while it is allocated.
	allocate_palette(numentries);
	allocate_color_tables();
	allocate_shadow_tables();

	const std::uint32_t indirect = palette_indirect_entries();
	if (indirect > 0)
	{
		// transparent black, so that the first colour set always counts as a change
		m_indirect_colors.assign(indirect, rgb_t(0));
		m_indirect_pens.resize(numentries);
		// Pens wrap round the indirect colours, so with 4 of them pen 5 starts on colour 1.
		// Palette entries keep their default colours until an indirect colour or a mapping is set.
		for (std::uint32_t pen = 0; pen < numentries; pen++)
			m_indirect_pens[pen] = std::uint16_t(pen % indirect);
	}
}

void device_palette_interface::interface_post_start()
{
	// The save system is given raw addresses, so these vectors and the indirect ones must not be
	// resized from here on.
	m_save_pen.resize(m_palette->num_colors());
	m_save_contrast.resize(m_palette->num_colors());
	device().save_pointer(m_save_pen.data(), "m_save_pen", std::uint32_t(m_save_pen.size()));
	device().save_pointer(m_save_contrast.data(), "m_save_contrast", std::uint32_t(m_save_contrast.size()));

	if (!m_indirect_colors.empty())
	{
		static_assert(sizeof(rgb_t) == sizeof(std::uint32_t));
		device().save_pointer(reinterpret_cast<std::uint32_t *>(m_indirect_colors.data()), "m_indirect_colors",
				std::uint32_t(m_indirect_colors.size()));
		device().save_pointer(m_indirect_pens.data(), "m_indirect_pens", std::uint32_t(m_indirect_pens.size()));
	}
}

void device_palette_interface::interface_pre_save()
{
	const std::uint32_t numcolors = m_palette->num_colors();
	for (std::uint32_t index = 0; index < numcolors; index++)
	{
		m_save_pen[index] = m_palette->entry_color(index);
		m_save_contrast[index] = m_palette->entry_contrast(index);
	}
}

void device_palette_interface::interface_post_load()
{
	const std::uint32_t numcolors = m_palette->num_colors();
	for (std::uint32_t index = 0; index < numcolors; index++)
	{
		// Goes through the palette's setters rather than its storage. Loaded indirect colours need
		// no replay, because the colours they gave the pens are among those saved here.
		m_palette->entry_set_color(index, rgb_t(m_save_pen[index]));
		m_palette->entry_set_contrast(index, m_save_contrast[index]);
	}
}

void device_palette_interface::interface_post_stop()
{
	if (m_palette)
	{
		m_palette->deref();
		// Cleared so that the destructor does not release the same reference again; the pens go
		// too, as they may point into the palette.
		m_palette = nullptr;
	}
	m_pens = nullptr;
}

void device_palette_interface::set_indirect_color(int index, rgb_t rgb)
{
	// Alpha is forced opaque before the comparison, so setting black for the first time still
	// differs from the transparent initial value and reaches the pens.
	rgb = rgb_t(std::uint32_t(rgb) | 0xff000000U);
	if (m_indirect_colors[index] == rgb)
		return;
	m_indirect_colors[index] = rgb;

	const std::size_t numpens = m_indirect_pens.size();
	for (std::size_t pen = 0; pen < numpens; pen++)
		if (m_indirect_pens[pen] == index)
			m_palette->entry_set_color(std::uint32_t(pen), rgb);
}

void device_palette_interface::set_pen_indirect(pen_index_t pen, std::uint16_t index)
{
	m_indirect_pens[pen] = index;
	m_palette->entry_set_color(pen, m_indirect_colors[index]);
}

void device_palette_interface::allocate_palette(std::uint32_t numentries)
{
	// Group 0 holds the normal colours, which leaves 0 free to mean that a shadow or highlight
	// group does not exist.
	int numgroups = 1;
	if (palette_shadows_enabled())
	{
		m_shadow_group = numgroups;
		numgroups++;
	}
	if (palette_hilights_enabled())
	{
		m_hilight_group = numgroups;
		numgroups++;
	}

	// 64-bit so that a huge entry count cannot wrap below the limit
	if (std::uint64_t(numentries) * std::uint64_t(numgroups) > MAX_COLORS)
		throw emu_fatalerror("%s(%s): Palette has more than 65536 colors.", device().shortname(), device().tag());

	m_palette = palette_t::alloc(numentries, std::uint32_t(numgroups));
	if (m_shadow_group != 0)
		m_palette->group_set_contrast(std::uint32_t(m_shadow_group), 0.6f);
	if (m_hilight_group != 0)
		m_palette->group_set_contrast(std::uint32_t(m_hilight_group), 1.6666666f);

	// Bits 0 to 2 of the index switch red, green and blue, so entry 3 is yellow and entry 8 is
	// black again.
	for (std::uint32_t index = 0; index < numentries; index++)
	{
		const std::uint8_t r = (index & 1) ? 0xff : 0x00;
		const std::uint8_t g = (index & 2) ? 0xff : 0x00;
		const std::uint8_t b = (index & 4) ? 0xff : 0x00;
		m_palette->entry_set_color(index, rgb_t(r, g, b));
	}

	const std::uint32_t total = numentries * std::uint32_t(numgroups);
	switch (m_format)
	{
	case BITMAP_FORMAT_IND16:
		// Black and white take the two pens after all groups: 256 entries with shadows make 512
		// pens, so black is 512 and white 513. With all 65536 in use they fall back to the first
		// and last pen.
		m_black_pen = (total >= MAX_COLORS) ? 0 : total;
		m_white_pen = (total + 1 >= MAX_COLORS) ? MAX_COLORS - 1 : total + 1;
		break;
	case BITMAP_FORMAT_RGB32:
		m_white_pen = rgb_t(0xff, 0xff, 0xff);
		m_black_pen = rgb_t(0x00, 0x00, 0x00);
		break;
	default:
		m_black_pen = 0;
		m_white_pen = 0;
		break;
	}
}

void device_palette_interface::allocate_color_tables()
{
	switch (m_format)
	{
	case BITMAP_FORMAT_RGB32:
		static_assert(sizeof(rgb_t) == sizeof(pen_t));
		// No copy is made: the pens are the palette's own adjusted colours, valid only as long as
		// the palette is held.
		m_pens = reinterpret_cast<const pen_t *>(m_palette->entry_list_adjusted());
		break;
	case BITMAP_FORMAT_IND16:
	{
		// covers the palette's black and white entries too
		const std::uint32_t total = m_palette->num_colors() * m_palette->num_groups() + 2;
		m_pen_array.resize(total);
		for (std::uint32_t pen = 0; pen < total; pen++)
			m_pen_array[pen] = pen;
		m_pens = m_pen_array.data();
		break;
	}
	default:
		m_pens = nullptr;
		break;
	}
}

void device_palette_interface::allocate_shadow_tables()
{
	const std::uint32_t numentries = m_palette->num_colors();

	if (m_shadow_group != 0)
	{
		m_shadow_array.assign(MAX_COLORS, 0);
		if (m_format == BITMAP_FORMAT_IND16)
		{
			m_shadow_tables[0].base = m_shadow_tables[2].base = m_shadow_array.data();
			// A normal pen moves to the same place in the shadow group and others stay put: with
			// 256 entries pen 5 becomes 261 and pen 300 remains 300.
			for (std::uint32_t i = 0; i < MAX_COLORS; i++)
				m_shadow_array[i] = (i < numentries) ? i + numentries : i;
		}
		else
		{
			m_shadow_tables[0].base = m_shadow_array.data();
			// The two direct-colour tables split the 65536 pens into halves of 32768. Only the
			// first gets a default; the second stays zero until it is configured.
			m_shadow_tables[2].base = m_shadow_array.data() + SHADOW_SIZE;
			fill_shadow_table_scaled(0, SHADOW_FACTOR);
		}
	}

	if (m_hilight_group != 0)
	{
		m_hilight_array.assign(MAX_COLORS, 0);
		if (m_format == BITMAP_FORMAT_IND16)
		{
			m_shadow_tables[1].base = m_shadow_tables[3].base = m_hilight_array.data();
			for (std::uint32_t i = 0; i < MAX_COLORS; i++)
				m_hilight_array[i] = (i < numentries) ? i + 2 * numentries : i;
		}
		else
		{
			m_shadow_tables[1].base = m_hilight_array.data();
			m_shadow_tables[3].base = m_hilight_array.data() + SHADOW_SIZE;
			fill_shadow_table_scaled(1, HILIGHT_FACTOR);
		}
	}

	m_shadow_table = m_shadow_tables[0].base;
}

void device_palette_interface::configure_rgb_shadows(int table, float factor)
{
	fill_shadow_table_scaled(table, int(factor * 256.0f));
}

void device_palette_interface::fill_shadow_table_scaled(int table, int factor)
{
	// An indexed table is a map of pen numbers that two modes share, so writing colours over it
	// would corrupt both.
	if (table < 0 || table > 3 || !m_shadow_tables[table].base || m_format == BITMAP_FORMAT_IND16)
		throw emu_fatalerror("%s(%s): Shadow table %d has no direct-colour storage.", device().shortname(), device().tag(), table);

	pen_t *const base = m_shadow_tables[table].base;
	for (int rgb555 = 0; rgb555 < SHADOW_SIZE; rgb555++)
	{
		// At factor 153 a full component gives 255 * 153 >> 8 = 152; at 426 it gives 424, which
		// the clamp holds at 255.
		const int r = std::clamp((pal5bit_expand((rgb555 >> 10) & 0x1f) * factor) >> 8, 0, 255);
		const int g = std::clamp((pal5bit_expand((rgb555 >> 5) & 0x1f) * factor) >> 8, 0, 255);
		const int b = std::clamp((pal5bit_expand(rgb555 & 0x1f) * factor) >> 8, 0, 255);
		base[rgb555] = (m_format == BITMAP_FORMAT_RGB32)
				? pen_t(rgb_t(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)))
				: pen_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
	}
}

void device_palette_interface::set_shadow_dRGB32(int table, int dr, int dg, int db, bool noclip)
{
	if (table < 0 || table > 3 || !m_shadow_tables[table].base || m_format == BITMAP_FORMAT_IND16)
		throw emu_fatalerror("%s(%s): Shadow table %d has no direct-colour storage.", device().shortname(), device().tag(), table);

	shadow_table_data &stable = m_shadow_tables[table];
	// Clamping before the comparison makes 300 and 255 the same request, and keeps the values
	// within the 16-bit fields.
	dr = std::clamp(dr, -255, 255);
	dg = std::clamp(dg, -255, 255);
	db = std::clamp(db, -255, 255);
	if (stable.dr == dr && stable.dg == dg && stable.db == db && stable.noclip == noclip)
		return;

	stable.dr = std::int16_t(dr);
	stable.dg = std::int16_t(dg);
	stable.db = std::int16_t(db);
	stable.noclip = noclip;
	fill_shadow_table(table, dr, dg, db, noclip);
}

void device_palette_interface::fill_shadow_table(int table, int dr, int dg, int db, bool noclip)
{
	pen_t *const base = m_shadow_tables[table].base;
	for (int rgb555 = 0; rgb555 < SHADOW_SIZE; rgb555++)
	{
		int r = pal5bit_expand((rgb555 >> 10) & 0x1f) + dr;
		int g = pal5bit_expand((rgb555 >> 5) & 0x1f) + dg;
		int b = pal5bit_expand(rgb555 & 0x1f) + db;
		if (noclip)
		{
			// Wraps instead of saturating: 255 + 16 becomes 15, and 0 - 16 becomes 240.
			r &= 0xff;
			g &= 0xff;
			b &= 0xff;
		}
		else
		{
			r = std::clamp(r, 0, 255);
			g = std::clamp(g, 0, 255);
			b = std::clamp(b, 0, 255);
		}
		base[rgb555] = (m_format == BITMAP_FORMAT_RGB32)
				? pen_t(rgb_t(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)))
				: pen_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
	}
}

std::uint32_t device_palette_interface::transpen_mask(gfx_element &gfx, std::uint32_t color, std::uint16_t transcolor) const
{
	// a set without colours, or one that starts past the pens, has no transparent pens
	if (!gfx.color_count())
		return 0;
	// The colour code wraps at the set's colour count. With base 16 and granularity 16, code 2
	// starts at pen 48, and a match at pen 51 sets bit 3. Without indirect colours there are no
	// pens, so the mask is 0.
	const std::uint64_t entry = std::uint64_t(gfx.color_base()) + std::uint64_t(color % gfx.color_count()) * gfx.color_granularity();
	const std::uint64_t numpens = m_indirect_pens.size();
	if (entry >= numpens)
		return 0;
	// the mask holds 32 pens
	const std::uint64_t count = std::min<std::uint64_t>({ gfx.color_depth(), numpens - entry, 32 });

	std::uint32_t mask = 0;
	for (std::uint64_t i = 0; i < count; i++)
		if (m_indirect_pens[std::size_t(entry + i)] == transcolor)
			mask |= std::uint32_t(1) << i;
	return mask;
}
