// Scrolled copies: the source as one tile of an endless plane, shifted as a
// whole or in bands of rows or columns, tiled over the destination; every
// visible repetition is one unscrolled copy.
#include "emu/video/drawgfx.h"

#include <algorithm>
#include <cstdint>

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using s32 = std::int32_t;
using s64 = std::int64_t;

// Lies above the range of a 16-bit pixel, which lets the opaque forms for bitmap_ind16 share the
// transparent path.
constexpr u32 NO_PEN = 0xffffffff;

// v into 0 to S - 1, or 1 to S when negative (a negative multiple gives S,
// which draws as 0 does)
s32 reduce(s32 v, s32 size) noexcept
{
	// The remainder takes the sign of v, hence the correction: with size 256, 300 gives 44, -5
	// gives 251 and -256 gives 256. The size must not be 0; scroll_walk returns early for an empty
	// source.
	const s32 r = v % size;
	return (v < 0) ? r + size : r;
}

// Calls each(p) for p - size, p, p + size, ... below limit.
template <typename F> void repeated(s32 from, s32 size, s32 limit, F &&each)
{
	// Starting one size early covers the part before from: 44 with size 256 and limit 320 gives
	// -212, 44 and 300. Since reduce returns at most size, the first position is never above 0 and
	// no gap opens at the edge. The 64-bit counter cannot overflow on the last addition.
	for (s64 p = s64(from) - size; p < limit; p += size)
		each(s32(p));
}

// Equal consecutive values form one run: each(first, count, value).
template <typename F> void runs(u32 count, const s32 *values, F &&each)
{
	for (u32 first = 0; first < count;)
	{
		// Each run holds at least one value, so first always moves on. Values 3, 3, 3, 7 give
		// each(0, 3, 3) and each(3, 1, 7), which saves two copies.
		u32 n = 1;
		while (first + n < count && values[first + n] == values[first])
			n++;
		each(first, n, values[first]);
		first += n;
	}
}

// Chooses the positions and clips, and leaves the drawing to copy(x, y, clip), so the plain,
// priority and merge forms share one walk. A scroll table is read only when its count is above 0.
// Positive scroll values move the picture right or down.
template <typename B, typename Copy>
void scroll_walk(B &dest, const B &src, u32 rows, const s32 *rowscroll, u32 cols, const s32 *colscroll,
		const rectangle &clip, Copy &&copy)
{
	const s32 width = src.width(), height = src.height();
	// an empty source repeats nowhere
	if (width <= 0 || height <= 0)
		return;
	const s32 dwidth = dest.width(), dheight = dest.height();

	if (rows == 0 && cols == 0)
	{
		// Without any scroll values the source is placed once at the origin and not repeated.
		copy(0, 0, clip);
	}
	else if (rows <= 1 && cols <= 1)
	{
		// A count of 1 shifts the whole plane; a count of 0 leaves that direction unshifted, yet
		// still repeated.
		const s32 sx = (rows == 1) ? reduce(rowscroll[0], width) : 0;
		const s32 sy = (cols == 1) ? reduce(colscroll[0], height) : 0;
		repeated(sx, width, dwidth, [&](s32 x) {
			repeated(sy, height, dheight, [&](s32 y) { copy(x, y, clip); });
		});
	}
	else if (rows > 1 && cols > 1)
	{
		// both directions banded: not drawn
	}
	else if (rows > 1)
	{
		const s32 sy = (cols == 1) ? reduce(colscroll[0], height) : 0;
		const s64 band = u32(height) / rows;
		runs(rows, rowscroll, [&](u32 first, u32 n, s32 value) {
			const s32 sx = reduce(value, width);
			repeated(sy, height, dheight, [&](s32 y) {
				// Each repetition starts again from the caller's clip, because the band's limits
				// move with y. The source is still placed whole at (x, y); the narrowed clip alone
				// picks out the band.
				rectangle bandclip = clip;
				bandclip.min_y = s32(std::max<s64>(clip.min_y, first * band + y));
				bandclip.max_y = s32(std::min<s64>(clip.max_y, (first + n) * band - 1 + y));
				// Bands outside the clip are dropped here, before their horizontal repetitions are
				// walked.
				if (bandclip.empty())
					return;
				repeated(sx, width, dwidth, [&](s32 x) { copy(x, y, bandclip); });
			});
		});
	}
	else
	{
		const s32 sx = (rows == 1) ? reduce(rowscroll[0], width) : 0;
		// The same scheme turned by a quarter: bands are cut across the width, and each run of
		// equal values has its own vertical shift.
		const s64 band = u32(width) / cols;
		runs(cols, colscroll, [&](u32 first, u32 n, s32 value) {
			const s32 sy = reduce(value, height);
			repeated(sx, width, dwidth, [&](s32 x) {
				rectangle bandclip = clip;
				bandclip.min_x = s32(std::max<s64>(clip.min_x, first * band + x));
				bandclip.max_x = s32(std::min<s64>(clip.max_x, (first + n) * band - 1 + x));
				if (bandclip.empty())
					return;
				repeated(sy, height, dheight, [&](s32 y) { copy(x, y, bandclip); });
			});
		});
	}
}

template <typename B>
void copyscrollbitmap_trans_common(B &dest, const B &src, u32 rows, const s32 *rowscroll, u32 cols, const s32 *colscroll,
		const rectangle &clip, u32 transparent_pen)
{
	// The copy starts at the repetition's corner without flipping, and relies on the clip c to cut
	// off what lies outside.
	scroll_walk(dest, src, rows, rowscroll, cols, colscroll, clip, [&](s32 x, s32 y, const rectangle &c) {
		copybitmap_trans(dest, src, 0, 0, x, y, c, transparent_pen);
	});
}

template <typename B>
void prio_common(B &dest, const B &src, u32 rows, const s32 *rowscroll, u32 cols, const s32 *colscroll,
		const rectangle &clip, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen)
{
	scroll_walk(dest, src, rows, rowscroll, cols, colscroll, clip, [&](s32 x, s32 y, const rectangle &c) {
		// Repetitions of one source do not overlap, so the priorities changed by one copy do not
		// affect the next.
		prio_copybitmap_trans(dest, src, 0, 0, x, y, c, priority, priority_mask, transparent_pen);
	});
}

template <typename B>
void primask_common(B &dest, const B &src, u32 rows, const s32 *rowscroll, u32 cols, const s32 *colscroll,
		const rectangle &clip, u32 transparent_pen, bitmap_ind8 &priority, u8 priority_code, u8 priority_mask)
{
	// code 0 under mask 0xff changes no priority: the plain copy
	if (priority_code == 0 && priority_mask == 0xff)
	{
		// Skips reading and writing back priority bytes that would keep their value, since (p &
		// 0xff) | 0 is p.
		copyscrollbitmap_trans_common(dest, src, rows, rowscroll, cols, colscroll, clip, transparent_pen);
		return;
	}
	scroll_walk(dest, src, rows, rowscroll, cols, colscroll, clip, [&](s32 x, s32 y, const rectangle &c) {
		primask_copybitmap_trans(dest, src, 0, 0, x, y, c, transparent_pen, priority, priority_code, priority_mask);
	});
}

} // anonymous namespace

// The opaque forms differ from the transparent ones just in passing NO_PEN. The two pixel types
// get the same set of functions.
#define KIRO_SCROLL_FORMS(B) \
	void copyscrollbitmap(B &dest, const B &src, u32 numrows, const s32 *rowscroll, u32 numcols, const s32 *colscroll, const rectangle &clip) \
	{ copyscrollbitmap_trans_common(dest, src, numrows, rowscroll, numcols, colscroll, clip, NO_PEN); } \
	void copyscrollbitmap_trans(B &dest, const B &src, u32 numrows, const s32 *rowscroll, u32 numcols, const s32 *colscroll, const rectangle &clip, u32 transparent_pen) \
	{ copyscrollbitmap_trans_common(dest, src, numrows, rowscroll, numcols, colscroll, clip, transparent_pen); } \
	void prio_copyscrollbitmap(B &dest, const B &src, u32 numrows, const s32 *rowscroll, u32 numcols, const s32 *colscroll, const rectangle &clip, bitmap_ind8 &priority, u32 priority_mask) \
	{ prio_common(dest, src, numrows, rowscroll, numcols, colscroll, clip, priority, priority_mask, NO_PEN); } \
	void prio_copyscrollbitmap_trans(B &dest, const B &src, u32 numrows, const s32 *rowscroll, u32 numcols, const s32 *colscroll, const rectangle &clip, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen) \
	{ prio_common(dest, src, numrows, rowscroll, numcols, colscroll, clip, priority, priority_mask, transparent_pen); } \
	void primask_copyscrollbitmap(B &dest, const B &src, u32 numrows, const s32 *rowscroll, u32 numcols, const s32 *colscroll, const rectangle &clip, bitmap_ind8 &priority, u8 priority_code, u8 priority_mask) \
	{ primask_common(dest, src, numrows, rowscroll, numcols, colscroll, clip, NO_PEN, priority, priority_code, priority_mask); } \
	void primask_copyscrollbitmap_trans(B &dest, const B &src, u32 numrows, const s32 *rowscroll, u32 numcols, const s32 *colscroll, const rectangle &clip, u32 transparent_pen, bitmap_ind8 &priority, u8 priority_code, u8 priority_mask) \
	{ primask_common(dest, src, numrows, rowscroll, numcols, colscroll, clip, transparent_pen, priority, priority_code, priority_mask); }

KIRO_SCROLL_FORMS(bitmap_ind16)
KIRO_SCROLL_FORMS(bitmap_rgb32)

#undef KIRO_SCROLL_FORMS
