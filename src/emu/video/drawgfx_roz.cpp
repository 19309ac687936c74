// Rotated and zoomed copies: source positions stepped along in 16.16 fixed
// point, one addition a pixel; sources clipped at their edges or wrapped.
#include "emu/video/drawgfx.h"

#include <cstdint>

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using s32 = std::int32_t;

// The pixel operations: d the destination pixel, p its priority byte (only
// touched by the priority forms), s the source pixel.
struct op_copy
{
	// Plain copy: the priority pointer goes unused, so roz_walk may pass null for it.
	template <typename P> void operator()(P &d, u8 *, P s) const noexcept { d = s; }
};
struct op_trans
{
	u32 pen;
	// The comparison is made in 32 bits, so a pen above the pixel type's range matches nothing.
	template <typename P> void operator()(P &d, u8 *, P s) const noexcept { if (u32(s) != pen) d = s; }
};
struct op_prio
{
	u32 mask; // bit 31 set: a priority of 31 is never drawn over
	template <typename P> void operator()(P &d, u8 *p, P s) const noexcept
	{
		// The and with 31 keeps the shift inside the 32-bit mask. With mask 0x80000002 a priority
		// of 1 blocks the pixel and 0 lets it through. The byte becomes 31 either way, so a later
		// priority draw cannot claim a pixel where this one was hidden.
		if (!((mask >> (*p & 31)) & 1))
			d = s;
		*p = 31;
	}
};
struct op_prio_trans
{
	u32 mask, pen;
	template <typename P> void operator()(P &d, u8 *p, P s) const noexcept
	{
		// A transparent pixel leaves the priority byte alone as well, so later draws still see the
		// old priority there.
		if (u32(s) != pen)
			op_prio{ mask }(d, p, s);
	}
};
struct op_primask
{
	u8 code, mask;
	template <typename P> void operator()(P &d, u8 *p, P s) const noexcept
	{
		// The mask picks the old bits to keep: 0x0f under mask 0x0c with code 0x02 becomes 0x0e.
		d = s;
		*p = u8((*p & mask) | code);
	}
};
struct op_primask_trans
{
	u32 pen;
	u8 code, mask;
	template <typename P> void operator()(P &d, u8 *p, P s) const noexcept
	{
		if (u32(s) != pen)
			op_primask{ code, mask }(d, p, s);
	}
};

// One step right adds incxx to source x and incxy to source y; one step down adds incyx and incyy.
// The clip has to lie inside dest, and inside the priority bitmap when Priority is true, as it is
// not cut to fit here.
template <bool Priority, typename B, typename Op>
void roz_walk(B &dest, const rectangle &clip, const B &src, s32 startx, s32 starty, s32 incxx, s32 incxy, s32 incyx, s32 incyy,
		bool wraparound, bitmap_ind8 *priority, const Op &op)
{
	using pixel = typename B::pixel_t;
	if (clip.empty() || src.width() <= 0 || src.height() <= 0)
		return;

	// sizes and positions in 32-bit arithmetic that wraps
	const u32 widthf = u32(src.width()) << 16, heightf = u32(src.height()) << 16;
	// For a width of 256 the mask is 0x00ffffff, so 256.5 (0x01008000) becomes 0.5 and a step left
	// of 0 lands on column 255. A masked value never exceeds size - 1, but it equals the remainder
	// only when the size is a power of two.
	const u32 xmask = wraparound ? widthf - 1 : 0xffffffff, ymask = wraparound ? heightf - 1 : 0xffffffff;
	// startx and starty belong to destination pixel (0, 0), so moving the clip does not move the
	// picture. With incxx 0x8000 and min_x 10, the row starts 5 source pixels further on.
	u32 rowx = u32(startx) + u32(clip.min_x) * u32(incxx) + u32(clip.min_y) * u32(incyx);
	u32 rowy = u32(starty) + u32(clip.min_x) * u32(incxy) + u32(clip.min_y) * u32(incyy);
	const s32 count = clip.max_x - clip.min_x + 1;
	const u32 ux = u32(incxx), uy = u32(incxy);

	for (s32 y = clip.min_y; y <= clip.max_y; y++, rowx += u32(incyx), rowy += u32(incyy))
	{
		if (wraparound)
		{
			rowx &= xmask;
			rowy &= ymask;
		}
		pixel *d = &dest.pix(y, clip.min_x);
		u8 *p = Priority ? &priority->pix(y, clip.min_x) : nullptr;
		const auto step = [&](s32 i, u32 sx, u32 sy) {
			op(d[i], Priority ? p + i : nullptr, src.pix(s32(sy >> 16), s32(sx >> 16)));
		};

		if (incxy == 0 && incyx == 0)
		{
			// zoom without rotation: one source row for the whole row
			if (!wraparound && rowy >= heightf)
				continue;
			u32 x = rowx;
			s32 i = 0;
			if (wraparound)
			{
				for (; i + 4 <= count; i += 4)
				{
					step(i, x, rowy);
					x = (x + ux) & xmask;
					step(i + 1, x, rowy);
					x = (x + ux) & xmask;
					step(i + 2, x, rowy);
					x = (x + ux) & xmask;
					step(i + 3, x, rowy);
					x = (x + ux) & xmask;
				}
				for (; i < count; i++, x = (x + ux) & xmask)
					step(i, x, rowy);
			}
			else
			{
				for (; i + 4 <= count; i += 4)
				{
					// Positions are unsigned, so one comparison covers both edges: -0.5 is
					// 0xffff8000, far above widthf. x advances even when nothing is drawn, because
					// the row may enter the source later.
					if (x < widthf) step(i, x, rowy);
					x += ux;
					if (x < widthf) step(i + 1, x, rowy);
					x += ux;
					if (x < widthf) step(i + 2, x, rowy);
					x += ux;
					if (x < widthf) step(i + 3, x, rowy);
					x += ux;
				}
				for (; i < count; i++, x += ux)
					if (x < widthf)
						step(i, x, rowy);
			}
			continue;
		}

		u32 x = rowx, yy = rowy;
		if (wraparound)
		{
			for (s32 i = 0; i < count; i++)
			{
				step(i, x, yy);
				x = (x + ux) & xmask;
				yy = (yy + uy) & ymask;
			}
		}
		else
		{
			for (s32 i = 0; i < count; i++)
			{
				if (x < widthf && yy < heightf)
					step(i, x, yy);
				x += ux;
				yy += uy;
			}
		}
	}
}

} // anonymous namespace

#define KIRO_ROZ_ARGS(B) B &dest, const rectangle &clip, const B &src, s32 startx, s32 starty, s32 incxx, s32 incxy, s32 incyx, s32 incyy, bool wraparound
#define KIRO_ROZ_PASS dest, clip, src, startx, starty, incxx, incxy, incyx, incyy, wraparound
#define KIRO_ROZ_FORMS(B) \
	void copyrozbitmap(KIRO_ROZ_ARGS(B)) \
	{ roz_walk<false>(KIRO_ROZ_PASS, nullptr, op_copy{}); } \
	void copyrozbitmap_trans(KIRO_ROZ_ARGS(B), u32 transparent_pen) \
	{ roz_walk<false>(KIRO_ROZ_PASS, nullptr, op_trans{ transparent_pen }); } \
	void prio_copyrozbitmap(KIRO_ROZ_ARGS(B), bitmap_ind8 &priority, u32 priority_mask) \
	{ roz_walk<true>(KIRO_ROZ_PASS, &priority, op_prio{ priority_mask | 0x80000000 }); } \
	void prio_copyrozbitmap_trans(KIRO_ROZ_ARGS(B), bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen) \
	{ roz_walk<true>(KIRO_ROZ_PASS, &priority, op_prio_trans{ priority_mask | 0x80000000, transparent_pen }); } \
	void primask_copyrozbitmap(KIRO_ROZ_ARGS(B), bitmap_ind8 &priority, u8 priority_code, u8 priority_mask) \
	{ \
		if (priority_code == 0 && priority_mask == 0xff) \
			copyrozbitmap(KIRO_ROZ_PASS); \
		else \
			roz_walk<true>(KIRO_ROZ_PASS, &priority, op_primask{ priority_code, priority_mask }); \
	} \
	void primask_copyrozbitmap_trans(KIRO_ROZ_ARGS(B), u32 transparent_pen, bitmap_ind8 &priority, u8 priority_code, u8 priority_mask) \
	{ \
		if (priority_code == 0 && priority_mask == 0xff) \
			copyrozbitmap_trans(KIRO_ROZ_PASS, transparent_pen); \
		else \
			roz_walk<true>(KIRO_ROZ_PASS, &priority, op_primask_trans{ transparent_pen, priority_code, priority_mask }); \
	}

KIRO_ROZ_FORMS(bitmap_ind16)
KIRO_ROZ_FORMS(bitmap_rgb32)

#undef KIRO_ROZ_FORMS
#undef KIRO_ROZ_PASS
#undef KIRO_ROZ_ARGS
