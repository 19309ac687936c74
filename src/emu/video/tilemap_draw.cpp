// Drawing tilemaps: the scrolled plane and its row and column bands, the
// rotated and zoomed sampling, priority stamping, and the graphics viewer's
// entry points. Each operation is written once for both destination kinds.
#include "emu/video/tilemap.h"

#include "emu/video/drawgfx.h"
#include "emu/video/screen.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using s32 = std::int32_t;

} // anonymous namespace

// The pixel writers of the two destination kinds. The drawing members'
// lambdas hold one, so they have a name outside this file.
namespace tilemap_writers {

// Adds the palette offset to the pen and keeps the low 16 bits, so pen 0xfff0 with offset 0x20 is
// stored as 0x0010.
struct ind16_writer
{
	u32 offset;
	void operator()(u16 &dest, u16 pen) const noexcept { dest = u16(pen + offset); }
};

// Turns a pen into a colour through a table it borrows by pointer, so the table has to outlive the
// draw that holds the writer.
struct rgb32_writer
{
	const rgb_t *colors;
	u32 count; // entries of the colour table; past it is black
	u32 offset;
	u8 alpha;

	// The bound is tested on offset plus pen, not on the pen alone; a null table also gives black.
	rgb_t color(u16 pen) const noexcept
	{
		const u32 index = offset + pen;
		return (colors && index < count) ? colors[index] : rgb_t::black();
	}
	void operator()(u32 &dest, u16 pen) const noexcept
	{
		const rgb_t c = color(pen);
		// Full alpha overwrites without using the old pixel; other values mix with what is already
		// there, so drawing the same area twice changes the result.
		dest = (alpha == 0xff) ? u32(c) : alpha_blend(dest, u32(c), alpha);
	}
};

} // namespace tilemap_writers

namespace {

using tilemap_writers::ind16_writer;
using tilemap_writers::rgb32_writer;

inline ind16_writer writer_for(const tilemap_t &, bitmap_ind16 &, u32 offset) noexcept { return ind16_writer{ offset }; }

// A map without a palette gets a null table and a count of 0, which makes color() answer black for
// each pen.
inline rgb32_writer writer_for(const tilemap_t &map, bitmap_rgb32 &, u32 offset, u8 alpha) noexcept
{
	const palette_t *palette = map.palette() ? map.palette()->palette() : nullptr;
	return rgb32_writer{ palette ? palette->entry_list_adjusted() : nullptr, palette ? palette->max_index() : 0, offset, alpha };
}

// The palette offset travels in the upper 16 bits of tilemap_priority_code. Alpha reaches the RGB
// writer alone, as an indexed destination has nothing to blend.
template <gfx_bitmap B>
auto make_writer(const tilemap_t &map, B &dest, const tilemap_t::blit_parameters &blit)
{
	if constexpr (std::is_same_v<B, bitmap_ind16>)
		return writer_for(map, dest, blit.tilemap_priority_code >> 16);
	else
		return writer_for(map, dest, blit.tilemap_priority_code >> 16, blit.alpha);
}

// unsigned wrap of a raw scroll into 1 to size (a negative multiple gives the size)
inline s32 wrap_scroll(s32 raw, u32 size) noexcept
{
	// With size 512, 515 becomes 3 and -5 becomes 507, while -512 becomes 512 itself. The callers
	// subtract one map size from the result, so their first copy starts between -size and 0.
	if (raw >= 0)
		return s32(u32(raw) % size);
	// The negation is done in 64 bits because the lowest 32-bit value has no positive counterpart
	// in 32 bits.
	return s32(size - (u32(-std::int64_t(raw)) % size));
}

} // anonymous namespace

// Reduces the draw flags to a mask and value pair: a pixel is drawn when its flag byte, ANDed with
// the mask, equals the value. Both the tile blitter and the rotating sampler rely on this one
// test.
void tilemap_t::configure_blit_parameters(blit_parameters &blit, bitmap_ind8 &priority_bitmap, const rectangle &cliprect, u32 flags,
		u8 priority, u8 priority_mask) const
{
	blit.priority = &priority_bitmap;
	blit.cliprect = cliprect;
	// Bits 0-7 hold the priority to stamp, bits 8-15 the mask of old priority bits to keep, and
	// bits 16-31 the palette offset.
	blit.tilemap_priority_code = u32(priority) | (u32(priority_mask) << 8) | (m_palette_offset << 16);
	// The alpha level sits in the top byte of the flags and counts when DRAWF_ALPHA is set;
	// otherwise the draw is solid.
	blit.alpha = (flags & DRAWF_ALPHA) ? u8(flags >> 24) : 0xff;
	u8 layers = u8(flags & 0x70);
	if (layers == 0)
		layers = DRAWF_LAYER0;
	// The low four bits are the category. Category 2 of a layer gives the value layer|2 under the
	// mask layer|0x0f, so both the layer bit and the exact category must match.
	blit.mask = u8(layers | 0x0f);
	blit.value = u8(layers | (flags & 0x0f));
	if (flags & DRAWF_OPAQUE)
	{
		// An opaque draw drops the layer bits from the test, leaving the category to decide.
		blit.mask = 0x0f;
		blit.value = u8(flags & 0x0f);
	}
	// This has to follow the opaque case because it replaces its result: the category bits leave
	// the test, and combined with opaque both values become 0, which each pixel passes.
	if (flags & DRAWF_ALL_CATEGORIES)
		blit.mask = blit.value = (flags & DRAWF_OPAQUE) ? 0 : layers;
}

// Marks tiles dirty without rendering them. draw_instance() renders a dirty tile when it first
// meets it, so tiles outside the clip cost nothing here.
void tilemap_t::flush_dirty_state()
{
	if (m_whole_map_dirty || gfx_sets_changed())
	{
		std::fill(m_tile_state.begin(), m_tile_state.end(), TILE_STATE_DIRTY);
		m_whole_map_dirty = false;
		m_gfx_seen = 0;
	}
}

// Gives the wrapped x position of one row band, counted from the top of the screen. The band must
// be below m_scrollrows, since it indexes m_rowscroll unchecked; draw_common() tests the counts
// first.
tilemap_t::s32 tilemap_t::row_scroll_at(u32 band, s32 xextent) const noexcept
{
	// A vertical flip puts the last band on top, so with 4 bands, band 0 reads entry 3.
	const u32 n = (m_attributes & TILEMAP_ATTR_FLIP_Y) ? (m_scrollrows - 1 - band) : band;
	// With width 512, zero offsets and a scroll of 10, the plain case gives -10, wrapped to 502.
	// Flipped on an extent of 320 it gives 320 - 512 + 10 = -182, wrapped to 330.
	const s32 raw = (m_attributes & TILEMAP_ATTR_FLIP_X) ?
			s32(u32(xextent) - m_pixel_width - u32(m_dx_flipped - m_rowscroll[n])) :
			m_dx - m_rowscroll[n];
	return wrap_scroll(raw, m_pixel_width);
}

// The vertical counterpart of row_scroll_at(): here the horizontal flip reverses the order of the
// bands and the vertical flip mirrors the position.
tilemap_t::s32 tilemap_t::col_scroll_at(u32 band, s32 yextent) const noexcept
{
	const u32 n = (m_attributes & TILEMAP_ATTR_FLIP_X) ? (m_scrollcols - 1 - band) : band;
	const s32 raw = (m_attributes & TILEMAP_ATTR_FLIP_Y) ?
			s32(u32(yextent) - m_pixel_height - u32(m_dy_flipped - m_colscroll[n])) :
			m_dy - m_colscroll[n];
	return wrap_scroll(raw, m_pixel_height);
}

// Chooses between a plain scrolled plane, row bands and column bands, and tiles the clip area with
// copies of the map through draw_instance(). When both counts exceed 1, no branch applies and
// nothing is drawn.
template <typename B>
void tilemap_t::draw_common(screen_device &screen, B &dest, const rectangle &cliprect, u32 flags, u8 priority, u8 priority_mask)
{
	if (!m_enable || m_pixel_width == 0 || m_pixel_height == 0)
		return;
	blit_parameters blit;
	configure_blit_parameters(blit, screen.priority(), cliprect, flags, priority, priority_mask);
	flush_dirty_state();

	const rectangle &visarea = screen.visible_area();
	// The sum of both edges plus one mirrors about the centre of the visible area: for 8 to 247 it
	// is 256, and x = 8 maps to 256 - 1 - 8 = 247.
	const s32 xextent = visarea.left() + visarea.right() + 1;
	const s32 yextent = visarea.top() + visarea.bottom() + 1;
	const s32 width = s32(m_pixel_width);
	const s32 height = s32(m_pixel_height);
	// counts outside their range (the setters and the load hook keep them in) draw nothing
	if (m_scrollrows < 1 || m_scrollrows > m_pixel_height || m_scrollcols < 1 || m_scrollcols > m_pixel_width)
		return;

	if (m_scrollrows == 1 && m_scrollcols == 1)
	{
		const s32 scrollx = row_scroll_at(0, xextent);
		const s32 scrolly = col_scroll_at(0, yextent);
		// Starting one map size before the wrapped scroll covers the left and top edges: scroll
		// 502 with width 512 starts at -10 and continues at 502.
		for (s32 ypos = scrolly - height; ypos <= blit.cliprect.bottom(); ypos += height)
			for (s32 xpos = scrollx - width; xpos <= blit.cliprect.right(); xpos += width)
				draw_instance(dest, blit, xpos, ypos);
	}
	else if (m_scrollcols == 1)
	{
		// The range check on the counts keeps this at 1 or more, so the divisions below cannot be
		// by zero.
		const s32 band_height = height / s32(m_scrollrows);
		const s32 scrolly = col_scroll_at(0, yextent);
		const rectangle original = blit.cliprect;
		for (s32 ypos = scrolly - height; ypos <= original.bottom(); ypos += height)
		{
			// Limits the work to bands that can touch the clip. With bands of 8 lines, ypos -20
			// and a clip from 0 to 223, first is 2 (lines -4 to 3) and last is 30.
			const s32 first = std::max<s32>((original.top() - ypos) / band_height, 0);
			const s32 last = std::min<s32>((original.bottom() - ypos) / band_height, s32(m_scrollrows) - 1);
			for (s32 band = first; band <= last;)
			{
				const s32 scrollx = row_scroll_at(u32(band), xextent);
				s32 next = band + 1;
				// Neighbouring bands with the same scroll are joined and drawn in one pass.
				while (next <= last && row_scroll_at(u32(next), xextent) == scrollx)
					next++;
				blit.cliprect = original;
				// The map origin passed to draw_instance() stays that of the whole map; the band
				// is cut out by narrowing the clip. It is therefore restored from the original
				// before each narrowing.
				blit.cliprect.sety(std::max(original.top(), band * band_height + ypos), std::min(original.bottom(), next * band_height - 1 + ypos));
				for (s32 xpos = scrollx - width; xpos <= original.right(); xpos += width)
					draw_instance(dest, blit, xpos, ypos);
				band = next;
			}
		}
	}
	else if (m_scrollrows == 1)
	{
		const s32 band_width = width / s32(m_scrollcols);
		const s32 scrollx = row_scroll_at(0, xextent);
		const rectangle original = blit.cliprect;
		// Each column band is visited, even one outside the clip; draw_instance() returns early
		// when the narrowed clip leaves nothing.
		for (s32 band = 0; band < s32(m_scrollcols);)
		{
			const s32 scrolly = col_scroll_at(u32(band), yextent);
			s32 next = band + 1;
			while (next < s32(m_scrollcols) && col_scroll_at(u32(next), yextent) == scrolly)
				next++;
			for (s32 xpos = scrollx - width; xpos <= original.right(); xpos += width)
			{
				blit.cliprect = original;
				// The clip depends on xpos, as a band's screen columns move with the map copy, so
				// it is rebuilt for each copy.
				blit.cliprect.setx(std::max(original.left(), band * band_width + xpos), std::min(original.right(), next * band_width - 1 + xpos));
				for (s32 ypos = scrolly - height; ypos <= original.bottom(); ypos += height)
					draw_instance(dest, blit, xpos, ypos);
			}
			band = next;
		}
	}
}

// Draws one copy of the map with its top left corner at xpos, ypos. It goes one tile row at a time
// and gathers neighbouring tiles of the same kind into runs, so clear tiles are skipped and solid
// ones need no per-pixel test.
template <typename B>
void tilemap_t::draw_instance(B &dest, const blit_parameters &blit, s32 xpos, s32 ypos)
{
	s32 x1 = std::max(xpos, blit.cliprect.left());
	s32 x2 = std::min(xpos + s32(m_pixel_width), blit.cliprect.right() + 1);
	s32 y1 = std::max(ypos, blit.cliprect.top());
	s32 y2 = std::min(ypos + s32(m_pixel_height), blit.cliprect.bottom() + 1);
	if (x1 >= x2 || y1 >= y2)
		return;

	// Without a valid destination the pixels are skipped but priorities are still stamped.
	const bool has_dest = dest.valid();
	// The code 0xff00 means keep all old bits and add none, which would leave the priority bitmap
	// unchanged, so stamping is skipped.
	const bool stamp = (blit.tilemap_priority_code & 0xffff) != 0xff00;
	const u8 pri_value = u8(blit.tilemap_priority_code);
	const u8 pri_mask = u8(blit.tilemap_priority_code >> 8);
	const auto write = make_writer(*this, dest, blit);
	// A raw copy is right when pens are stored unchanged, which takes an indexed destination and a
	// palette offset of 0.
	const bool block_copy = std::is_same_v<B, bitmap_ind16> && (blit.tilemap_priority_code >> 16) == 0;
	bitmap_ind8 &priority = *blit.priority;

	// From here the bounds are map coordinates; run() adds xpos and ypos back for the destination.
	x1 -= xpos;
	x2 -= xpos;
	y1 -= ypos;
	y2 -= ypos;

	const s32 tile_width = m_cell_width;
	const s32 tile_height = m_cell_height;
	const s32 mincol = x1 / tile_width;
	// Rounded up and exclusive: x2 = 20 with 8-pixel tiles gives 3, so columns 0 to 2 are drawn.
	const s32 maxcol = (x2 + tile_width - 1) / tile_width;
	s32 y = y1;
	// The first strip may begin inside a tile: y1 = 5 with 8-line tiles ends at 8, and later
	// strips start on tile boundaries.
	s32 nexty = std::min(tile_height * (y1 / tile_height) + tile_height, y2);

	// one run of columns [from, to) over scanlines [y, nexty)
	const auto run = [&](s32 from, s32 to, int kind) {
		for (s32 row = y; row < nexty; row++)
		{
			const u16 *src = &m_pixels.pix(row, from);
			const u8 *flags = &m_pixel_flags.pix(row, from);
			u8 *pri = stamp ? &priority.pix(row + ypos, xpos + from) : nullptr;
			auto *out = has_dest ? &dest.pix(row + ypos, xpos + from) : nullptr;
			const s32 count = to - from;
			if (kind == RUN_SOLID && out && block_copy && !stamp)
			{
				std::memcpy(out, src, std::size_t(count) * sizeof(u16));
				continue;
			}
			for (s32 x = 0; x < count; x++)
			{
				if (kind == RUN_MIXED && (flags[x] & blit.mask) != blit.value)
					continue;
				if (out)
					write(out[x], src[x]);
				if (pri)
					pri[x] = u8((pri[x] & pri_mask) | pri_value);
			}
		}
	};

	while (true)
	{
		const u32 row = u32(y / tile_height);
		s32 start = x1;
		int prev = RUN_CLEAR;
		// The loop runs one step past the last column. That step counts as clear and so flushes a
		// run that reaches the right edge.
		for (s32 col = mincol; col <= maxcol; col++)
		{
			int kind = RUN_CLEAR;
			if (col != maxcol)
			{
				const u32 logindex = row * m_tile_cols + u32(col);
				// The tile has to be brought up to date before its state and flags are read below,
				// otherwise the choice of kind rests on stale data.
				if (m_tile_state[logindex] == TILE_STATE_DIRTY)
					tile_update(logindex, u32(col), row);
				// A tested bit set in the state sends the tile through the per-pixel test. With
				// none set, one pixel's flags decide for the whole tile.
				if (m_tile_state[logindex] & blit.mask)
					kind = RUN_MIXED;
				else if ((m_pixel_flags.pix(y, col * tile_width) & blit.mask) == blit.value)
					kind = RUN_SOLID;
			}
			if (kind == prev)
				continue;
			// Clamping trims the runs to the clip where the first or last tile is partly outside
			// it.
			const s32 end = std::clamp(col * tile_width, x1, x2);
			if (prev != RUN_CLEAR)
				run(start, end, prev);
			start = end;
			prev = kind;
		}
		if (nexty == y2)
			break;
		y = nexty;
		nexty = std::min(nexty + tile_height, y2);
	}
}

template <typename B>
void tilemap_t::draw_roz_common(screen_device &screen, B &dest, const rectangle &cliprect, u32 startx, u32 starty,
		s32 incxx, s32 incxy, s32 incyx, s32 incyy, bool wraparound, u32 flags, u8 priority, u8 priority_mask)
{
	if (!m_enable)
		return;
	// Unit steps without rotation, with wraparound, are a plain scroll and take the tile path. The
	// start is 16.16 fixed point, so 0x00280000 becomes a scroll of 40. It is written into entry 0
	// of the map's own scroll tables and stays there after the call.
	if (incxx == 0x10000 && incxy == 0 && incyx == 0 && incyy == 0x10000 && wraparound)
	{
		if (m_scrollrows != 0 && !m_rowscroll.empty())
			m_rowscroll[0] = s32(startx >> 16);
		if (m_scrollcols != 0 && !m_colscroll.empty())
			m_colscroll[0] = s32(starty >> 16);
		draw_common(screen, dest, cliprect, flags, priority, priority_mask);
		return;
	}
	blit_parameters blit;
	configure_blit_parameters(blit, screen.priority(), cliprect, flags, priority, priority_mask);
	// The sampler may read any pixel of the map and does not look at tile states, so the whole
	// pixmap is refreshed first.
	pixmap_update();
	draw_roz_core(dest, blit, startx, starty, incxx, incxy, incyx, incyy, wraparound);
}

// Walks the destination and computes the map position for each pixel in 16.16 fixed point: incxx
// and incxy step it per column, incyx and incyy per line.
template <typename B>
void tilemap_t::draw_roz_core(B &dest, const blit_parameters &blit, u32 startx, u32 starty, s32 incxx, s32 incxy, s32 incyx, s32 incyy,
		bool wraparound)
{
	// an empty map has nothing to sample, and its all-ones masks would read outside it
	if (m_pixel_width == 0 || m_pixel_height == 0)
		return;
	const bool has_dest = dest.valid();
	const bool stamp = (blit.tilemap_priority_code & 0xffff) != 0xff00;
	const u8 pri_value = u8(blit.tilemap_priority_code);
	const u8 pri_mask = u8(blit.tilemap_priority_code >> 8);
	const auto write = make_writer(*this, dest, blit);
	bitmap_ind8 &priority = *blit.priority;
	const u32 widthshifted = m_pixel_width << 16;
	const u32 heightshifted = m_pixel_height << 16;
	s32 sx = blit.cliprect.left();
	const s32 sy = blit.cliprect.top();
	const s32 ex = blit.cliprect.right();
	const s32 ey = blit.cliprect.bottom();

	const auto plot = [&](s32 x, s32 y, u32 col, u32 row) {
		if ((m_pixel_flags.pix(int(row), int(col)) & blit.mask) != blit.value)
			return;
		if (has_dest)
			write(dest.pix(y, x), m_pixels.pix(int(row), int(col)));
		if (stamp)
		{
			u8 &pri = priority.pix(y, x);
			pri = u8((pri & pri_mask) | pri_value);
		}
	};

	// The given start belongs to destination pixel 0,0, so it is moved to the clip corner: left
	// edge 8 with a step of 0x8000 adds 0x40000, four map pixels. Unsigned arithmetic lets
	// negative steps wrap without overflow.
	startx += u32(sx) * u32(incxx) + u32(sy) * u32(incyx);
	starty += u32(sx) * u32(incxy) + u32(sy) * u32(incyy);

	// Without rotation the map row is constant along a line and the left margin is the same for
	// each line, so both are worked out outside the inner loop.
	if (incxy == 0 && incyx == 0 && !wraparound)
	{
		// A position left of the map is a huge unsigned value, so one comparison covers both
		// sides. A start of -2.0 with a step of 1.0 skips two columns.
		while (startx >= widthshifted && sx <= ex)
		{
			startx += u32(incxx);
			sx++;
		}
		if (sx > ex)
			return;
		for (s32 y = sy; y <= ey; y++, starty += u32(incyy))
		{
			// The step of starty sits in the loop header, so a skipped line still advances it.
			if (starty >= heightshifted)
				continue;
			const u32 row = starty >> 16;
			u32 cx = startx;
			for (s32 x = sx; x <= ex && cx < widthshifted; x++, cx += u32(incxx))
				plot(x, y, cx >> 16, row);
		}
	}
	else
	{
		const u32 xmask = m_pixel_width - 1;
		const u32 ymask = m_pixel_height - 1;
		for (s32 y = sy; y <= ey && sx <= ex; y++, startx += u32(incyx), starty += u32(incyy))
		{
			u32 cx = startx, cy = starty;
			for (s32 x = sx; x <= ex; x++, cx += u32(incxx), cy += u32(incxy))
			{
				if (wraparound)
				{
					const u32 col = (cx >> 16) & xmask;
					const u32 row = (cy >> 16) & ymask;
					// a size that is not a power of two can still reach past it
					if (col < m_pixel_width && row < m_pixel_height)
						plot(x, y, col, row);
				}
				else if (cx < widthshifted && cy < heightshifted)
					plot(x, y, cx >> 16, cy >> 16);
			}
		}
	}
}

void tilemap_t::draw(screen_device &screen, bitmap_ind16 &dest, const rectangle &cliprect, u32 flags, u8 priority, u8 priority_mask)
{
	draw_common(screen, dest, cliprect, flags, priority, priority_mask);
}

void tilemap_t::draw(screen_device &screen, bitmap_rgb32 &dest, const rectangle &cliprect, u32 flags, u8 priority, u8 priority_mask)
{
	draw_common(screen, dest, cliprect, flags, priority, priority_mask);
}

void tilemap_t::draw_roz(screen_device &screen, bitmap_ind16 &dest, const rectangle &cliprect, u32 startx, u32 starty,
		s32 incxx, s32 incxy, s32 incyx, s32 incyy, bool wraparound, u32 flags, u8 priority, u8 priority_mask)
{
	draw_roz_common(screen, dest, cliprect, startx, starty, incxx, incxy, incyx, incyy, wraparound, flags, priority, priority_mask);
}

void tilemap_t::draw_roz(screen_device &screen, bitmap_rgb32 &dest, const rectangle &cliprect, u32 startx, u32 starty,
		s32 incxx, s32 incxy, s32 incyx, s32 incyy, bool wraparound, u32 flags, u8 priority, u8 priority_mask)
{
	draw_roz_common(screen, dest, cliprect, startx, starty, incxx, incxy, incyx, incyy, wraparound, flags, priority, priority_mask);
}

// Draws the map at a given scroll, ignoring its enable flag and its own scroll tables.
void tilemap_t::draw_debug(screen_device &, bitmap_rgb32 &dest, u32 scrollx, u32 scrolly, u32 flags)
{
	if (m_pixel_width == 0 || m_pixel_height == 0)
		return;
	bitmap_ind8 no_priority;
	blit_parameters blit;
	// Priority 0 with mask 0xff makes the code 0xff00, which turns stamping off in
	// draw_instance(); the empty priority bitmap is therefore not touched.
	configure_blit_parameters(blit, no_priority, dest.cliprect(), flags | DRAWF_OPAQUE, 0, 0xff);
	flush_dirty_state();
	// The first copy starts at or left of the edge: scroll 520 with width 512 starts at -8.
	const s32 xpos0 = -s32(scrollx % m_pixel_width);
	const s32 ypos0 = -s32(scrolly % m_pixel_height);
	for (s32 ypos = ypos0; ypos <= blit.cliprect.bottom(); ypos += s32(m_pixel_height))
		for (s32 xpos = xpos0; xpos <= blit.cliprect.right(); xpos += s32(m_pixel_width))
			draw_instance(dest, blit, xpos, ypos);
}

// Asks the map's info callback again for the tile at a logical position, so the answer reflects
// present memory and not the rendered pixmap. The scratch record is overwritten.
void tilemap_t::get_info_debug(u32 col, u32 row, u8 &gfxnum, u32 &code, u32 &color)
{
	const u32 memindex = m_scan_mapper(col, row, m_tile_cols, m_tile_rows);
	m_info_getter(*this, m_scratch_info, memindex);
	gfxnum = m_scratch_info.gfx_index;
	code = m_scratch_info.code;
	color = 0;
	// a tile without a set has no colour to report
	const gfx_element *gfx = gfxnum < MAX_GFX_SETS ? m_gfx_source->gfx(gfxnum) : nullptr;
	// Recovers the colour number from the pen base: base 304 in a set starting at 256 with 16 pens
	// per colour is colour 3.
	if (gfx && gfx->color_granularity() != 0)
		color = (m_scratch_info.pen_base - gfx->color_base()) / gfx->color_granularity();
}
