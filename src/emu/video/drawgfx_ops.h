// The pieces the scanline, copy and tile drawing share: the priority rules,
// pixel operations and the row walks. Included by the drawing sources only.
#ifndef KIRO_EMU_VIDEO_DRAWGFX_OPS_H
#define KIRO_EMU_VIDEO_DRAWGFX_OPS_H

#include "emu/video/drawgfx.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace emu::detail::drawgfx {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using s32 = std::int32_t;
using s64 = std::int64_t;

// Priority rules; `write` stores the pixel that passed its test.
struct no_priority
{
	static constexpr bool uses_priority = false;
	bitmap_ind8 *bitmap = nullptr;
	template <class Write> void operator()(u8 &, Write &&write) const { write(); }
};

// Written only where bit (priority & 31) of the mask is clear; bit 31 is
// always set, so a byte of 31 blocks every later draw until it is cleared.
struct priority_test
{
	static constexpr bool uses_priority = true;
	bitmap_ind8 *bitmap;
	u32 mask;

	priority_test(bitmap_ind8 &priority, u32 priority_mask) noexcept : bitmap(&priority), mask(priority_mask | 0x80000000) {}
	bool blocks(u8 p) const noexcept { return (mask >> (p & 31)) & 1; }
	template <class Write> void operator()(u8 &p, Write &&write) const
	{
		if (!blocks(p))
			write();
		p = 31;
	}
};

// Always written; the priority byte is merged with the code.
struct priority_merge
{
	static constexpr bool uses_priority = true;
	bitmap_ind8 *bitmap;
	u8 code;
	u8 mask;

	template <class Write> void operator()(u8 &p, Write &&write) const
	{
		write();
		p = u8((p & mask) | code);
	}
};

// A pixel op: which source values take part, what they write, and the rule.
template <class Rule, class Pass, class Value>
struct pixel_op
{
	static constexpr bool uses_priority = Rule::uses_priority;
	Rule rule;
	Pass pass;
	Value value;

	template <class D, class S> void operator()(D &d, S s, u8 &p) const
	{
		if (pass(s))
			rule(p, [&] { d = D(value(s, d)); });
	}
};

template <class Rule, class Pass, class Value>
pixel_op<Rule, Pass, Value> make_op(const Rule &rule, Pass pass, Value value)
{
	return { rule, pass, value };
}

inline constexpr auto always = [] (auto) { return true; };
inline constexpr auto unchanged = [] (auto s, auto) { return s; };

// The priority byte under the first pixel of a run, or a stand-in the
// rule never looks at.
template <class Op>
u8 *priority_at(const Op &op, s32 y, s32 x, u8 &unused)
{
	if constexpr (Op::uses_priority)
		return &op.rule.bitmap->pix(y, x);
	else
		return &unused;
}

// A run of n pixels, the source read step apart; four at a time.
template <class Op, class D, class S>
inline void run(D *d, u8 *p, const S *s, std::ptrdiff_t step, s32 n, const Op &op)
{
	constexpr std::ptrdiff_t ps = Op::uses_priority ? 1 : 0;
	for (; n >= 4; n -= 4, d += 4, p += 4 * ps, s += 4 * step)
	{
		op(d[0], s[0], p[0]);
		op(d[1], s[step], p[ps]);
		op(d[2], s[2 * step], p[2 * ps]);
		op(d[3], s[3 * step], p[3 * ps]);
	}
	for (; n > 0; n--, d++, p += ps, s += step)
		op(*d, *s, *p);
}

// Debug builds check what the callers promise: the area lies in the bitmaps.
template <class Op, class B>
void assert_inside(const B &dest, const Op &op, s64 x0, s64 x1, s64 y0, s64 y1)
{
	assert(x0 >= 0 && x1 < dest.width() && y0 >= 0 && y1 < dest.height());
	if constexpr (Op::uses_priority)
		assert(x1 < op.rule.bitmap->width() && y1 < op.rule.bitmap->height());
	(void)dest;
	(void)op;
	(void)x0;
	(void)x1;
	(void)y0;
	(void)y1;
}

// Places a width × height source at (destx, desty) inside clip, mirrored on
// request. The source's first pixel is fetched only when something shows.
template <class Op, class B, class Fetch>
void blit(B &dest, const rectangle &clip, Fetch &&fetch, std::ptrdiff_t pitch, s32 width, s32 height, int flipx, int flipy,
		s32 destx, s32 desty, const Op &op)
{
	if (clip.empty())
		return;
	const s64 dx = destx, dy = desty;
	if (dx > clip.max_x || dx + width <= clip.min_x || dy > clip.max_y || dy + height <= clip.min_y)
		return;
	s32 srcx = dx < clip.min_x ? s32(clip.min_x - dx) : 0;
	s32 srcy = dy < clip.min_y ? s32(clip.min_y - dy) : 0;
	const s32 x0 = s32(std::max<s64>(dx, clip.min_x)), x1 = s32(std::min<s64>(dx + width - 1, clip.max_x));
	const s32 y0 = s32(std::max<s64>(dy, clip.min_y)), y1 = s32(std::min<s64>(dy + height - 1, clip.max_y));
	assert_inside(dest, op, x0, x1, y0, y1);

	std::ptrdiff_t rowstep = pitch;
	if (flipx)
		srcx = width - 1 - srcx;
	if (flipy)
	{
		srcy = height - 1 - srcy;
		rowstep = -pitch;
	}
	const auto *src = fetch() + std::ptrdiff_t(srcy) * pitch + srcx;
	u8 unused = 0;
	for (s32 y = y0; y <= y1; y++, src += rowstep)
		run(&dest.pix(y, x0), priority_at(op, y, x0, unused), src, flipx ? -1 : 1, x1 - x0 + 1, op);
}

} // namespace emu::detail::drawgfx

#endif // KIRO_EMU_VIDEO_DRAWGFX_OPS_H
