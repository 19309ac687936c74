// Drawing the elements of a tile set, plain and zoomed. Every member is one
// kind of pixel op over one skeleton; the pen-usage mask settles whole
// elements before any pixel is looked at.
#include "emu/video/drawgfx_ops.h"

#include <type_traits>

namespace {

using namespace emu::detail::drawgfx;
using u16 = std::uint16_t;

// 1.0 in 16.16 fixed point, so 0x8000 halves an element and 0x20000 doubles it.
constexpr u32 UNIT_SCALE = 0x10000;

// Filled by position from KIRO_AT and KIRO_ZOOM_AT, so the order of the fields must match those
// two macros.
struct placement
{
	// May be out of range as passed in; reduce brings it into range before it is used to look up
	// an element.
	u32 code;
	int flipx;
	int flipy;
	s32 destx;
	s32 desty;
	// The defaults let KIRO_AT leave out the scales, and draw then takes its unscaled path.
	u32 scalex = UNIT_SCALE;
	u32 scaley = UNIT_SCALE;
};

// Pen 3 gives 8. Pens from 32 up give 0, since they have no bit in a 32-bit mask and shifting by
// 32 or more is undefined.
constexpr u32 pen_bit(u32 pen) noexcept { return pen < 32 ? u32(1) << pen : 0; }

// Pen numbers into ind16, palette colours into rgb32, colour plus pixel raw.
struct pen_numbers
{
	// Added to the pixel value: base 0x110 and pixel 3 give 0x113.
	u32 base;
	u32 operator()(u8 p) const { return base + p; }
	// There is no table that could be missing. The operator exists so that draw_pens and
	// draw_transtable can test both kinds alike.
	explicit operator bool() const { return true; }
};

struct pen_colours
{
	// Already moved on to the first pen of the chosen colour, or null when there is no palette to
	// read. Test the object before calling it, because operator() does not check.
	const pen_t *pens;
	u32 operator()(u8 p) const { return pens[p]; }
	explicit operator bool() const { return pens != nullptr; }
};

// Call only after reduce has returned true, as the modulo below divides by color_count.
template <class B>
auto pens_of(const gfx_element &gfx, u32 color)
{
	// Colours past the end wrap. With color_base 0x100, granularity 16 and 4 colours, colour 5
	// becomes 1 and the base is 0x110.
	const u32 base = gfx.color_base() + gfx.color_granularity() * (color % gfx.color_count());
	if constexpr (std::is_same_v<B, bitmap_ind16>)
		return pen_numbers{ base };
	else
		return pen_colours{ (gfx.palette() && gfx.palette()->pens()) ? gfx.palette()->pens() + base : nullptr };
}

// A set without elements, colours or pixels draws nothing.
bool reduce(const gfx_element &gfx, placement &at)
{
	// The first two tests also guard the modulo here and the one in pens_of against a zero
	// divisor.
	if (!gfx.element_count() || !gfx.color_count() || !gfx.pixels())
		return false;
	// Code 130 in a set of 128 draws element 2. Reducing twice changes nothing, so draw_transpen
	// and draw_transmask can hand a reduced placement on to draw_opaque.
	at.code %= gfx.element_count();
	return true;
}

// What the element's pen usage says about pens `hidden`.
enum class verdict { nothing, opaque, draw };

// Bit n of usage stands for pen n. With usage 0x5, hiding 0x5 gives nothing, hiding 0x2 gives
// opaque and hiding 0x1 gives draw. The code must have been through reduce.
verdict settle(gfx_element &gfx, u32 code, u32 hidden)
{
	// Without usage data nothing can be settled ahead, so the pixels are tested one by one.
	if (!gfx.has_pen_usage())
		return verdict::draw;
	const u32 usage = gfx.pen_usage(code);
	// True when no used pen is left outside hidden, which includes a usage of 0.
	if (!(usage & ~hidden))
		return verdict::nothing;
	return (usage & hidden) ? verdict::draw : verdict::opaque;
}

// Nearest-neighbour walk of a source row in 16.16 steps; four at a time.
template <class Op, class D>
inline void zoom_run(D *d, u8 *p, const u8 *row, u32 sx, u32 step, s32 n, const Op &op)
{
	// With no priority in use the step is 0, so p stays on the one spare byte that zoom_blit
	// supplies.
	constexpr std::ptrdiff_t ps = Op::uses_priority ? 1 : 0;
	// A run of 10 takes this loop twice and leaves 2 pixels for the loop below. sx is unsigned, so
	// for a flipped axis adding the wrapped negative step walks the row backwards.
	for (; n >= 4; n -= 4, d += 4, p += 4 * ps, sx += 4 * step)
	{
		op(d[0], row[sx >> 16], p[0]);
		op(d[1], row[(sx + step) >> 16], p[ps]);
		op(d[2], row[(sx + 2 * step) >> 16], p[2 * ps]);
		op(d[3], row[(sx + 3 * step) >> 16], p[3 * ps]);
	}
	for (; n > 0; n--, d++, p += ps, sx += step)
		op(*d, row[sx >> 16], *p);
}

// One axis of a zoomed draw: the destination span inside [lo, hi] and the
// first source position, or false when nothing shows.
struct zoom_axis
{
	// Both ends are inclusive, hence the + 1 when zoom_blit works out the run length.
	s32 first, last;
	// 16.16 source values. When flipped, step holds its negative modulo 2^32.
	u32 pos, step;

	// The results are set only when this returns true; after false some or all of them are still
	// uninitialised.
	bool place(s64 dest, u32 size, u32 scale, s32 lo, s32 hi, bool flip)
	{
		// Adding 0x8000 rounds to the nearest whole pixel: size 16 at scale 0x18000 gives 24. At
		// scale 0x400 the same size rounds to 0 and is not drawn.
		const u32 scaled = (size * scale + 0x8000) >> 16;
		// The zero test protects the division below. The sums with dest are 64-bit, so a position
		// near the s32 limits does not wrap.
		if (!scaled || dest > hi || dest + scaled - 1 < lo)
			return false;
		// Rounded down, so the last sample stays inside the source. For 16 pixels drawn as 24 the
		// step is 43690, and sample 23 lands at 1004870, which is source pixel 15.
		step = (size << 16) / scaled;
		// Skips the samples cut off before lo. With dest -3, lo 0 and step 43690, pos is 131070,
		// so the first visible pixel comes from source pixel 1.
		pos = dest < lo ? u32(lo - dest) * step : 0;
		// Clamping first makes the cast to s32 lossless, as the value then lies between lo and hi.
		first = s32(std::max<s64>(dest, lo));
		last = s32(std::min<s64>(dest + scaled - 1, hi));
		if (flip)
		{
			// Mirrors the start, so pos must still be counted with the positive step. In the 24
			// pixel case with 3 cut off, it becomes 20 * 43690 = 873800, source pixel 13.
			pos = (scaled - 1) * step - pos;
			// Negated last, since the line above needs the positive value.
			step = 0 - step;
		}
		return true;
	}
};

template <class Op, class B>
void zoom_blit(gfx_element &gfx, B &dest, const rectangle &clip, const placement &at, const Op &op)
{
	// Neither axis has initial values, so nothing may read them until both place calls have
	// returned true.
	zoom_axis x, y;
	// The || chain stops at the first failure, so an element that does not show never has its data
	// fetched.
	if (clip.empty() || !x.place(at.destx, gfx.width(), at.scalex, clip.min_x, clip.max_x, at.flipx) ||
			!y.place(at.desty, gfx.height(), at.scaley, clip.min_y, clip.max_y, at.flipy))
		return;
	assert_inside(dest, op, x.first, x.last, y.first, y.last);
	// Fetched once for the whole draw; the loop below only works out row offsets from it.
	const u8 *const src = gfx.get_data(at.code);
	u8 unused = 0;
	// y.pos >> 16 is the source row: a step of 43690 reads rows 0, 0, 1, 1, 2 and so on. zoom_run
	// takes its start by value, so each row begins at the same x.pos.
	for (s32 row = y.first; row <= y.last; row++, y.pos += y.step)
		zoom_run(&dest.pix(row, x.first), priority_at(op, row, x.first, unused), src + std::ptrdiff_t(y.pos >> 16) * gfx.row_pitch(),
				x.pos, x.step, x.last - x.first + 1, op);
}

// The skeleton: unit scale walks rows directly, any other scale samples.
template <class B, class Op>
void draw(gfx_element &gfx, B &dest, const rectangle &clip, const placement &at, const Op &op)
{
	// Both scales must be 1.0 for the direct walk. If only one is, zoom_blit still handles both
	// axes, and the unscaled one gets a step of exactly 0x10000.
	if (at.scalex == UNIT_SCALE && at.scaley == UNIT_SCALE)
		blit(dest, clip, [&] { return gfx.get_data(at.code); }, gfx.row_pitch(), gfx.width(), gfx.height(), at.flipx, at.flipy,
				at.destx, at.desty, op);
	else
		zoom_blit(gfx, dest, clip, at, op);
}

// The kinds, each taking a priority rule and a placement that may be zoomed.
// A value op gets the source pixel, the destination and the pixel's colour.
inline constexpr auto source_colour = [] (u8, auto, u32 colour) { return colour; };

// The pen is not narrowed, so one above 0xff matches no u8 pixel and nothing is hidden.
// draw_transpen_raw relies on this.
auto keyed(u32 transparent_pen)
{
	return [transparent_pen] (u8 s) { return s != transparent_pen; };
}

// Joins the three choices of a draw: pass sees the source pixel, pen turns it into a colour and
// value mixes that with the destination.
template <class B, class Rule, class Pens, class Pass, class Value>
void draw_pens(gfx_element &gfx, B &dest, const rectangle &clip, const placement &at, const Rule &rule, const Pens &pen, Pass pass, Value value)
{
	// False for rgb32 when the set has no palette pens, and then nothing is drawn.
	if (pen)
		draw(gfx, dest, clip, at, make_op(rule, pass, [pen, value] (u8 s, auto d) { return value(s, d, pen(s)); }));
}

// Takes the placement by value, because reduce rewrites its code.
template <class B, class Rule>
void draw_opaque(gfx_element &gfx, B &dest, const rectangle &clip, placement at, u32 color, const Rule &rule)
{
	if (reduce(gfx, at))
		draw_pens(gfx, dest, clip, at, rule, pens_of<B>(gfx, color), always, source_colour);
}

template <class B, class Rule>
void draw_transpen(gfx_element &gfx, B &dest, const rectangle &clip, placement at, u32 color, u32 transparent_pen, const Rule &rule)
{
	// Pixels are u8, so no pixel can equal such a pen and the whole element is drawn.
	if (transparent_pen > 0xff)
		return draw_opaque(gfx, dest, clip, at, color, rule);
	if (!reduce(gfx, at))
		return;
	// Must follow reduce, as pen usage is looked up by element code.
	switch (settle(gfx, at.code, pen_bit(transparent_pen)))
	{
	case verdict::nothing: return;
	// None of the element's pixels has the transparent pen, so the per-pixel test can be dropped.
	case verdict::opaque: return draw_opaque(gfx, dest, clip, at, color, rule);
	case verdict::draw: return draw_pens(gfx, dest, clip, at, rule, pens_of<B>(gfx, color), keyed(transparent_pen), source_colour);
	}
}

// color is added to the pixel as it stands, with no granularity, wrapping or palette. Colour 0x200
// and pixel 3 give 0x203, for rgb32 as well.
template <class B, class Rule>
void draw_transpen_raw(gfx_element &gfx, B &dest, const rectangle &clip, placement at, u32 color, u32 transparent_pen, const Rule &rule)
{
	// The && order matters, since settle needs the reduced code. An opaque verdict still goes
	// through keyed, which then lets each pixel pass.
	if (reduce(gfx, at) && settle(gfx, at.code, pen_bit(transparent_pen)) != verdict::nothing)
		draw_pens(gfx, dest, clip, at, rule, pen_numbers{ color }, keyed(transparent_pen), source_colour);
}

template <class B, class Rule>
void draw_transmask(gfx_element &gfx, B &dest, const rectangle &clip, placement at, u32 color, u32 transparent_mask, const Rule &rule)
{
	// An empty mask hides nothing, so neither pen usage nor pixels need testing.
	if (!transparent_mask)
		return draw_opaque(gfx, dest, clip, at, color, rule);
	if (!reduce(gfx, at))
		return;
	switch (settle(gfx, at.code, transparent_mask))
	{
	case verdict::nothing: return;
	case verdict::opaque: return draw_opaque(gfx, dest, clip, at, color, rule);
	case verdict::draw:
		// Mask 0x5 skips pens 0 and 2. Pixels of 32 and up have no bit in the mask and are drawn.
		return draw_pens(gfx, dest, clip, at, rule, pens_of<B>(gfx, color),
				[transparent_mask] (u8 s) { return !(pen_bit(s) & transparent_mask); }, source_colour);
	}
}

// Pen-table draws: a shadow replaces the destination by its entry in the
// palette's shadow table, once until the priority byte is cleared.
template <class B, class Rule, class Pens>
struct table_op
{
	using pixel_t = typename B::pixel_t;
	// Has to be a compile-time constant: zoom_run derives its priority step from it, and
	// operator() uses it to drop the shadow test.
	static constexpr bool uses_priority = Rule::uses_priority;
	Rule rule;
	Pens pen;
	// Indexed by the raw pixel without a bounds check, so it must reach the highest pen in the
	// element.
	const u8 *table;
	// Null when the set has no palette, or when the palette has no shadow table.
	const pen_t *shadows;

	pixel_t shadow(pixel_t d) const
	{
		// Without a table the destination keeps its value, though operator() has by then marked
		// the priority byte.
		if (!shadows)
			return d;
		// ind16 looks up its pen number directly. rgb32 is first cut to 15 bits, so its table
		// needs 32768 entries.
		if constexpr (std::is_same_v<B, bitmap_ind16>)
			return pixel_t(shadows[d]);
		else
			return pixel_t(shadows[rgb_t(d).as_rgb15()]);
	}

	void operator()(pixel_t &d, u8 s, u8 &p) const
	{
		// Three outcomes: leave the pixel, draw its colour, or, for other entries, shadow what is
		// already there.
		const u8 entry = table[s];
		if (entry == PEN_TABLE_NONE)
			return;
		// The rule receives the write as a callable, so it decides whether the pixel is stored.
		if (entry == PEN_TABLE_SOURCE)
			return rule(p, [&] { d = pixel_t(pen(s)); });
		// Without priority there is no byte to remember a shadow in, so overlapping shadows are
		// applied again each time.
		if constexpr (uses_priority)
		{
			// Bit 0x80 says this pixel has already been shadowed, and a second shadow would darken
			// it twice.
			if ((p & 0x80) || rule.blocks(p))
				return;
			// Set only after the test above and only for shadows, so a blocked pixel leaves its
			// priority byte untouched.
			p |= 0x80;
		}
		d = shadow(d);
	}
};

template <class B, class Rule>
void draw_transtable(gfx_element &gfx, B &dest, const rectangle &clip, placement at, u32 color, const u8 *pen_table, const Rule &rule)
{
	if (!reduce(gfx, at))
		return;
	// Pen usage is not consulted, because the table alone says which pens show. As in draw_pens, a
	// missing rgb32 palette means no draw, even for shadows.
	if (const auto pen = pens_of<B>(gfx, color))
		draw(gfx, dest, clip, at, table_op<B, Rule, decltype(pen)>{ rule, pen, pen_table, gfx.palette() ? gfx.palette()->shadow_table() : nullptr });
}

template <class Rule>
void draw_alpha(gfx_element &gfx, bitmap_rgb32 &dest, const rectangle &clip, placement at, u32 color, u32 transparent_pen, u8 alpha, const Rule &rule)
{
	// Full alpha leaves nothing of the destination, so a plain draw does, with its shortcut for
	// opaque elements.
	if (alpha == 0xff)
		return draw_transpen(gfx, dest, clip, at, color, transparent_pen, rule);
	// Only the nothing verdict is acted on; opaque elements still have to be blended pixel by
	// pixel.
	if (reduce(gfx, at) && settle(gfx, at.code, pen_bit(transparent_pen)) != verdict::nothing)
		draw_pens(gfx, dest, clip, at, rule, pens_of<bitmap_rgb32>(gfx, color), keyed(transparent_pen),
				[alpha] (u8, u32 d, u32 colour) { return alpha_blend(d, colour, alpha); });
}

template <class Rule>
void draw_additive(gfx_element &gfx, bitmap_rgb32 &dest, const rectangle &clip, placement at, u32 color, u32 transparent_pen, const Rule &rule)
{
	// There is no strength to test for, so each pixel that passes the key is added to the
	// destination.
	if (reduce(gfx, at) && settle(gfx, at.code, pen_bit(transparent_pen)) != verdict::nothing)
		draw_pens(gfx, dest, clip, at, rule, pens_of<bitmap_rgb32>(gfx, color), keyed(transparent_pen),
				[] (u8, u32 d, u32 colour) { return additive_blend(d, colour); });
}

// The alpha-table draws skip pen 0; an element of nothing else draws nothing.
template <class Value>
void draw_nonzero(gfx_element &gfx, bitmap_rgb32 &dest, const rectangle &clip, placement at, u32 color, Value value)
{
	// The 1 is the mask bit of pen 0 and has to agree with keyed(0).
	if (reduce(gfx, at) && settle(gfx, at.code, 1) != verdict::nothing)
		draw_pens(gfx, dest, clip, at, no_priority{}, pens_of<bitmap_rgb32>(gfx, color), keyed(0), value);
}

} // anonymous namespace

// Picks up the caller's parameters by name, so a member using it must keep these exact names.
#define KIRO_AT { code, flipx, flipy, destx, desty }
#define KIRO_ZOOM_AT { code, flipx, flipy, destx, desty, scalex, scaley }

// The members from here on only choose a kind, a placement and a priority rule. no_priority leaves
// priority bitmaps out of the draw.
template <gfx_bitmap B> void gfx_element::opaque(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty)
{
	draw_opaque(*this, dest, clip, KIRO_AT, color, no_priority{});
}

template <gfx_bitmap B> void gfx_element::transpen(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 transparent_pen)
{
	draw_transpen(*this, dest, clip, KIRO_AT, color, transparent_pen, no_priority{});
}

template <gfx_bitmap B> void gfx_element::transpen_raw(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 transparent_pen)
{
	draw_transpen_raw(*this, dest, clip, KIRO_AT, color, transparent_pen, no_priority{});
}

template <gfx_bitmap B> void gfx_element::transmask(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 transparent_mask)
{
	draw_transmask(*this, dest, clip, KIRO_AT, color, transparent_mask, no_priority{});
}

template <gfx_bitmap B> void gfx_element::transtable(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, const u8 *pen_table)
{
	draw_transtable(*this, dest, clip, KIRO_AT, color, pen_table, no_priority{});
}

void gfx_element::alpha(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 transparent_pen, u8 alpha)
{
	draw_alpha(*this, dest, clip, KIRO_AT, color, transparent_pen, alpha, no_priority{});
}

// The prio_ forms run the same kinds, with the priority test as the only difference.
template <gfx_bitmap B> void gfx_element::prio_opaque(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask)
{
	draw_opaque(*this, dest, clip, KIRO_AT, color, priority_test(priority, priority_mask));
}

template <gfx_bitmap B> void gfx_element::prio_transpen(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen)
{
	draw_transpen(*this, dest, clip, KIRO_AT, color, transparent_pen, priority_test(priority, priority_mask));
}

template <gfx_bitmap B> void gfx_element::prio_transpen_raw(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen)
{
	draw_transpen_raw(*this, dest, clip, KIRO_AT, color, transparent_pen, priority_test(priority, priority_mask));
}

template <gfx_bitmap B> void gfx_element::prio_transmask(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_mask)
{
	draw_transmask(*this, dest, clip, KIRO_AT, color, transparent_mask, priority_test(priority, priority_mask));
}

// The one kind that also writes a mark of its own to the priority bitmap, for each pixel it
// shadows.
template <gfx_bitmap B> void gfx_element::prio_transtable(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask, const u8 *pen_table)
{
	draw_transtable(*this, dest, clip, KIRO_AT, color, pen_table, priority_test(priority, priority_mask));
}

void gfx_element::prio_alpha(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen, u8 alpha)
{
	draw_alpha(*this, dest, clip, KIRO_AT, color, transparent_pen, alpha, priority_test(priority, priority_mask));
}

void gfx_element::prio_transpen_additive(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen)
{
	draw_additive(*this, dest, clip, KIRO_AT, color, transparent_pen, priority_test(priority, priority_mask));
}

// Writes the alpha into the top byte of the stored pixel and does not blend. A negative
// fixed_alpha selects the table.
void gfx_element::alphastore(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, int fixed_alpha, const u8 *alpha_table)
{
	// Here the palette colour is stored as it is, top byte included.
	if (fixed_alpha == 0xff)
		return transpen(dest, clip, code, color, flipx, flipy, destx, desty, 0);
	draw_nonzero(*this, dest, clip, KIRO_AT, color, [fixed_alpha, alpha_table] (u8 s, u32, u32 colour) {
		// Fixed alpha 0x40 turns colour 0xff102030 into 0x40102030. The table is indexed by the
		// source pixel and is read only when fixed_alpha is negative, so otherwise it may be null.
		return (colour & 0xffffff) | (u32(fixed_alpha < 0 ? alpha_table[s] : u8(fixed_alpha)) << 24);
	});
}

void gfx_element::alphatable(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, int fixed_alpha, const u8 *alpha_table)
{
	// A fixed value covers the whole element, so the table is not read. A value of 0xff goes on
	// through draw_alpha to the plain draw.
	if (fixed_alpha >= 0)
		return alpha(dest, clip, code, color, flipx, flipy, destx, desty, 0, u8(fixed_alpha));
	// Blends with a separate alpha per pen, looked up by source pixel, not by colour.
	draw_nonzero(*this, dest, clip, KIRO_AT, color, [alpha_table] (u8 s, u32 d, u32 colour) { return alpha_blend(d, colour, alpha_table[s]); });
}

// The zoom_ forms differ from the plain ones only in the two scales. Passing 0x10000 for both
// leads to the same unscaled path.
template <gfx_bitmap B> void gfx_element::zoom_opaque(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley)
{
	draw_opaque(*this, dest, clip, KIRO_ZOOM_AT, color, no_priority{});
}

template <gfx_bitmap B> void gfx_element::zoom_transpen(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, u32 transparent_pen)
{
	draw_transpen(*this, dest, clip, KIRO_ZOOM_AT, color, transparent_pen, no_priority{});
}

template <gfx_bitmap B> void gfx_element::zoom_transpen_raw(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, u32 transparent_pen)
{
	draw_transpen_raw(*this, dest, clip, KIRO_ZOOM_AT, color, transparent_pen, no_priority{});
}

template <gfx_bitmap B> void gfx_element::zoom_transmask(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, u32 transparent_mask)
{
	draw_transmask(*this, dest, clip, KIRO_ZOOM_AT, color, transparent_mask, no_priority{});
}

template <gfx_bitmap B> void gfx_element::zoom_transtable(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, const u8 *pen_table)
{
	draw_transtable(*this, dest, clip, KIRO_ZOOM_AT, color, pen_table, no_priority{});
}

void gfx_element::zoom_alpha(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, u32 transparent_pen, u8 alpha)
{
	draw_alpha(*this, dest, clip, KIRO_ZOOM_AT, color, transparent_pen, alpha, no_priority{});
}

template <gfx_bitmap B> void gfx_element::prio_zoom_opaque(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask)
{
	draw_opaque(*this, dest, clip, KIRO_ZOOM_AT, color, priority_test(priority, priority_mask));
}

template <gfx_bitmap B> void gfx_element::prio_zoom_transpen(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen)
{
	draw_transpen(*this, dest, clip, KIRO_ZOOM_AT, color, transparent_pen, priority_test(priority, priority_mask));
}

template <gfx_bitmap B> void gfx_element::prio_zoom_transpen_raw(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen)
{
	draw_transpen_raw(*this, dest, clip, KIRO_ZOOM_AT, color, transparent_pen, priority_test(priority, priority_mask));
}

template <gfx_bitmap B> void gfx_element::prio_zoom_transmask(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_mask)
{
	draw_transmask(*this, dest, clip, KIRO_ZOOM_AT, color, transparent_mask, priority_test(priority, priority_mask));
}

template <gfx_bitmap B> void gfx_element::prio_zoom_transtable(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask, const u8 *pen_table)
{
	draw_transtable(*this, dest, clip, KIRO_ZOOM_AT, color, pen_table, priority_test(priority, priority_mask));
}

void gfx_element::prio_zoom_alpha(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen, u8 alpha)
{
	draw_alpha(*this, dest, clip, KIRO_ZOOM_AT, color, transparent_pen, alpha, priority_test(priority, priority_mask));
}

// Exists for rgb32 only, like the alpha members, since these blends work on colours and not on pen
// numbers.
void gfx_element::prio_zoom_transpen_additive(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen)
{
	draw_additive(*this, dest, clip, KIRO_ZOOM_AT, color, transparent_pen, priority_test(priority, priority_mask));
}

// Both destinations of every templated member; the zoom_ forms take the two
// scale factors ahead of the rest.
#define KIRO_GFX_BOTH(Name, ...) \
	template void gfx_element::Name<bitmap_ind16>(bitmap_ind16 &, const rectangle &, u32, u32, int, int, s32, s32 __VA_OPT__(,) __VA_ARGS__); \
	template void gfx_element::Name<bitmap_rgb32>(bitmap_rgb32 &, const rectangle &, u32, u32, int, int, s32, s32 __VA_OPT__(,) __VA_ARGS__);
// One line here makes eight instantiations: four forms for two destinations. The argument order
// must match the members: scales first, then priority bitmap and mask, then the kind's own
// argument. __VA_OPT__ drops the comma for kinds without one.
#define KIRO_GFX_PLAIN_AND_ZOOMED(Name, ...) \
	KIRO_GFX_BOTH(Name __VA_OPT__(,) __VA_ARGS__) \
	KIRO_GFX_BOTH(zoom_##Name, u32, u32 __VA_OPT__(,) __VA_ARGS__) \
	KIRO_GFX_BOTH(prio_##Name, bitmap_ind8 &, u32 __VA_OPT__(,) __VA_ARGS__) \
	KIRO_GFX_BOTH(prio_zoom_##Name, u32, u32, bitmap_ind8 &, u32 __VA_OPT__(,) __VA_ARGS__)

// opaque has no argument of its own. The alpha and additive members are missing from this list
// because they are ordinary functions and need no instantiation.
KIRO_GFX_PLAIN_AND_ZOOMED(opaque)
KIRO_GFX_PLAIN_AND_ZOOMED(transpen, u32)
KIRO_GFX_PLAIN_AND_ZOOMED(transpen_raw, u32)
KIRO_GFX_PLAIN_AND_ZOOMED(transmask, u32)
KIRO_GFX_PLAIN_AND_ZOOMED(transtable, const u8 *)
