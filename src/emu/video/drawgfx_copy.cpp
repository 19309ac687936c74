// Scanlines and whole-bitmap copies.
#include "emu/video/drawgfx_ops.h"

#include <limits>

namespace {

using namespace emu::detail::drawgfx;

// The pen-table decision is taken once per run.
template <class B, class S, class Rule>
void scanline(B &bitmap, s32 destx, s32 desty, s32 length, const S *source, const pen_t *pens, const Rule &rule)
{
	// Leaves before a pixel address is formed. A length of 0 would put the last column at destx -
	// 1, before the first.
	if (length <= 0)
		return;
	// Declared outside the lambda, which holds it by reference, so the byte is still alive while
	// run works with what priority_at returned.
	u8 unused = 0;
	// A generic lambda because the two make_op calls below yield different types, which no single
	// variable could hold. Each type gets its own run, with no test of pens per pixel.
	const auto go = [&] (const auto &op) {
		// The last column is summed in 64 bits, since destx + length - 1 could overflow s32. For
		// destx 10 and length 5 the columns are 10 to 14.
		assert_inside(bitmap, op, destx, s64(destx) + length - 1, desty, desty);
		run(&bitmap.pix(desty, destx), priority_at(op, desty, destx, unused), source, 1, length, op);
	};
	// With a table, source values are indices into it and are not range checked here, so pens must
	// reach the largest value in the run. Null means the source already holds what is to be
	// written.
	if (pens)
		go(make_op(rule, always, [pens] (S s, auto) { return pens[s]; }));
	else
		go(make_op(rule, always, unchanged));
}

// Code 0 with mask 0xff keeps every priority byte: the plain run does.
template <class B, class S>
void scanline_merge(B &bitmap, s32 destx, s32 desty, s32 length, const S *source, const pen_t *pens, bitmap_ind8 &priority, u8 code, u8 mask)
{
	// On this path the priority bitmap is neither read nor written. Both halves of the test are
	// needed, as a nonzero code or a narrower mask has to reach priority_merge.
	if (code == 0 && mask == 0xff)
		scanline(bitmap, destx, desty, length, source, pens, no_priority{});
	else
		scanline(bitmap, destx, desty, length, source, pens, priority_merge{ &priority, code, mask });
}

// Source and destination share the type B, so pixels go across without a palette lookup. The pass
// argument picks the pixels to copy and rule handles priority; the copy members below differ only
// in these two.
template <class B, class Pass, class Rule>
void copy(B &dest, const B &src, int flipx, int flipy, s32 destx, s32 desty, const rectangle &clip, Pass pass, const Rule &rule)
{
	// The source address is handed over as a callable, so it is taken only if blit asks for it.
	// rowpixels is the distance between rows in memory and may exceed width, which is the number
	// of pixels to copy.
	blit(dest, clip, [&src] { return &src.pix(0); }, src.rowpixels(), src.width(), src.height(), flipx, flipy, destx, desty,
			make_op(rule, pass, unchanged));
}

// A pen past the pixel width hides nothing, and for rgb32 all ones does.
template <class B>
bool hides_nothing(u32 pen)
{
	// Pen 0x10000 cannot occur in an ind16 source, so it hides nothing. In rgb32 each value fits a
	// pixel, so 0xffffffff is given up as a key to mean that no pen is transparent.
	return sizeof(typename B::pixel_t) == 2 ? pen > 0xffff : pen == std::numeric_limits<u32>::max();
}

// Call this only after hides_nothing has returned false, because the key is narrowed to the pixel
// type.
template <class B>
auto keyed(u32 pen)
{
	// For ind16 a pen of 0x10005 would be cut to 5 here and would wrongly hide pen 5.
	return [key = typename B::pixel_t(pen)] (typename B::pixel_t s) { return s != key; };
}

// A yes or no test, not a blend: 0x01ff0000 passes and is copied, while 0x00ff0000 is skipped.
inline constexpr auto has_alpha = [] (u32 s) { return (s >> 24) != 0; };

} // anonymous namespace

// The scanline members take no clip rectangle, so the caller must keep destx to destx + length - 1
// on row desty inside the bitmap.
template <gfx_bitmap B> void draw_scanline8(B &bitmap, s32 destx, s32 desty, s32 length, const u8 *source, const pen_t *pens)
{
	scanline(bitmap, destx, desty, length, source, pens, no_priority{});
}

template <gfx_bitmap B> void draw_scanline16(B &bitmap, s32 destx, s32 desty, s32 length, const std::uint16_t *source, const pen_t *pens)
{
	scanline(bitmap, destx, desty, length, source, pens, no_priority{});
}

// A source of ready colours needs null pens, since with a table the 32-bit values are used as
// indices.
template <gfx_bitmap B> void draw_scanline32(B &bitmap, s32 destx, s32 desty, s32 length, const u32 *source, const pen_t *pens)
{
	scanline(bitmap, destx, desty, length, source, pens, no_priority{});
}

// The priority bitmap is addressed with the same desty and destx as the target, so it has to cover
// the same run.
template <gfx_bitmap B> void prio_draw_scanline8(B &bitmap, s32 destx, s32 desty, s32 length, const u8 *source, const pen_t *pens, bitmap_ind8 &priority, u32 priority_mask)
{
	scanline(bitmap, destx, desty, length, source, pens, priority_test(priority, priority_mask));
}

template <gfx_bitmap B> void prio_draw_scanline16(B &bitmap, s32 destx, s32 desty, s32 length, const std::uint16_t *source, const pen_t *pens, bitmap_ind8 &priority, u32 priority_mask)
{
	scanline(bitmap, destx, desty, length, source, pens, priority_test(priority, priority_mask));
}

template <gfx_bitmap B> void prio_draw_scanline32(B &bitmap, s32 destx, s32 desty, s32 length, const u32 *source, const pen_t *pens, bitmap_ind8 &priority, u32 priority_mask)
{
	scanline(bitmap, destx, desty, length, source, pens, priority_test(priority, priority_mask));
}

// Unlike the prio_ form, which takes a mask to test against, this one passes a code and a mask to
// be merged into the priority bytes.
template <gfx_bitmap B> void primask_draw_scanline8(B &bitmap, s32 destx, s32 desty, s32 length, const u8 *source, const pen_t *pens, bitmap_ind8 &priority, u8 priority_code, u8 priority_mask)
{
	scanline_merge(bitmap, destx, desty, length, source, pens, priority, priority_code, priority_mask);
}

template <gfx_bitmap B> void primask_draw_scanline16(B &bitmap, s32 destx, s32 desty, s32 length, const std::uint16_t *source, const pen_t *pens, bitmap_ind8 &priority, u8 priority_code, u8 priority_mask)
{
	scanline_merge(bitmap, destx, desty, length, source, pens, priority, priority_code, priority_mask);
}

template <gfx_bitmap B> void primask_draw_scanline32(B &bitmap, s32 destx, s32 desty, s32 length, const u32 *source, const pen_t *pens, bitmap_ind8 &priority, u8 priority_code, u8 priority_mask)
{
	scanline_merge(bitmap, destx, desty, length, source, pens, priority, priority_code, priority_mask);
}

template <gfx_bitmap B> void copybitmap(B &dest, const B &src, int flipx, int flipy, s32 destx, s32 desty, const rectangle &clip)
{
	copy(dest, src, flipx, flipy, destx, desty, clip, always, no_priority{});
}

// The pen is compared with raw source pixels: a pen number for ind16, a full 32-bit colour for
// rgb32.
template <gfx_bitmap B> void copybitmap_trans(B &dest, const B &src, int flipx, int flipy, s32 destx, s32 desty, const rectangle &clip, u32 transparent_pen)
{
	// This test has to come before keyed, which would cut a wide ind16 pen down to one that may be
	// in use.
	if (hides_nothing<B>(transparent_pen))
		copybitmap(dest, src, flipx, flipy, destx, desty, clip);
	else
		copy(dest, src, flipx, flipy, destx, desty, clip, keyed<B>(transparent_pen), no_priority{});
}

template <gfx_bitmap B> void prio_copybitmap(B &dest, const B &src, int flipx, int flipy, s32 destx, s32 desty, const rectangle &clip, bitmap_ind8 &priority, u32 priority_mask)
{
	copy(dest, src, flipx, flipy, destx, desty, clip, always, priority_test(priority, priority_mask));
}

template <gfx_bitmap B> void prio_copybitmap_trans(B &dest, const B &src, int flipx, int flipy, s32 destx, s32 desty, const rectangle &clip, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen)
{
	if (hides_nothing<B>(transparent_pen))
		prio_copybitmap(dest, src, flipx, flipy, destx, desty, clip, priority, priority_mask | 0x80000000);
	else
		copy(dest, src, flipx, flipy, destx, desty, clip, keyed<B>(transparent_pen), priority_test(priority, priority_mask));
}

template <gfx_bitmap B> void primask_copybitmap(B &dest, const B &src, int flipx, int flipy, s32 destx, s32 desty, const rectangle &clip, bitmap_ind8 &priority, u8 priority_code, u8 priority_mask)
{
	// The same shortcut as in scanline_merge: the pair would leave the priority bytes as they are,
	// so the plain copy serves.
	if (priority_code == 0 && priority_mask == 0xff)
		copybitmap(dest, src, flipx, flipy, destx, desty, clip);
	else
		copy(dest, src, flipx, flipy, destx, desty, clip, always, priority_merge{ &priority, priority_code, priority_mask });
}

// transparent_pen comes before the priority arguments here, but after them in
// prio_copybitmap_trans.
template <gfx_bitmap B> void primask_copybitmap_trans(B &dest, const B &src, int flipx, int flipy, s32 destx, s32 desty, const rectangle &clip, u32 transparent_pen, bitmap_ind8 &priority, u8 priority_code, u8 priority_mask)
{
	// The priority shortcut can go first because copybitmap_trans makes its own hides_nothing
	// test. The last branch is reached only when there is a real key and a real merge.
	if (priority_code == 0 && priority_mask == 0xff)
		copybitmap_trans(dest, src, flipx, flipy, destx, desty, clip, transparent_pen);
	else if (hides_nothing<B>(transparent_pen))
		primask_copybitmap(dest, src, flipx, flipy, destx, desty, clip, priority, priority_code, priority_mask);
	else
		copy(dest, src, flipx, flipy, destx, desty, clip, keyed<B>(transparent_pen), priority_merge{ &priority, priority_code, priority_mask });
}

// Not a template, as the test needs the top byte of a 32-bit pixel, which ind16 does not have.
void copybitmap_transalpha(bitmap_rgb32 &dest, const bitmap_rgb32 &src, int flipx, int flipy, s32 destx, s32 desty, const rectangle &clip)
{
	copy(dest, src, flipx, flipy, destx, desty, clip, has_alpha, no_priority{});
}

void prio_copybitmap_transalpha(bitmap_rgb32 &dest, const bitmap_rgb32 &src, int flipx, int flipy, s32 destx, s32 desty, const rectangle &clip, bitmap_ind8 &priority, u32 priority_mask)
{
	copy(dest, src, flipx, flipy, destx, desty, clip, has_alpha, priority_test(priority, priority_mask));
}

void primask_copybitmap_transalpha(bitmap_rgb32 &dest, const bitmap_rgb32 &src, int flipx, int flipy, s32 destx, s32 desty, const rectangle &clip, bitmap_ind8 &priority, u8 priority_code, u8 priority_mask)
{
	// With nothing to merge, the plain form applies the same has_alpha test.
	if (priority_code == 0 && priority_mask == 0xff)
		copybitmap_transalpha(dest, src, flipx, flipy, destx, desty, clip);
	else
		copy(dest, src, flipx, flipy, destx, desty, clip, has_alpha, priority_merge{ &priority, priority_code, priority_mask });
}

// Both destinations of every templated member.
#define KIRO_DRAWGFX_BOTH(Name, ...) \
	template void Name<bitmap_ind16>(bitmap_ind16 &, __VA_ARGS__); \
	template void Name<bitmap_rgb32>(bitmap_rgb32 &, __VA_ARGS__);
// Lists what follows the destination bitmap, which KIRO_DRAWGFX_BOTH puts in itself.
#define KIRO_SCANLINE_ARGS(S) s32, s32, s32, const S *, const pen_t *
// Takes the bitmap type because source and destination must match. KIRO_DRAWGFX_BOTH repeats one
// argument list for both destinations, so the copies are spelled out one by one below.
#define KIRO_COPY_ARGS(B) const B &, int, int, s32, s32, const rectangle &

// The template bodies are in a .cpp file, so other files can link only to the instantiations
// listed from here on. A new source width or destination type needs its own lines.
KIRO_DRAWGFX_BOTH(draw_scanline8, KIRO_SCANLINE_ARGS(u8))
KIRO_DRAWGFX_BOTH(draw_scanline16, KIRO_SCANLINE_ARGS(std::uint16_t))
KIRO_DRAWGFX_BOTH(draw_scanline32, KIRO_SCANLINE_ARGS(u32))
KIRO_DRAWGFX_BOTH(prio_draw_scanline8, KIRO_SCANLINE_ARGS(u8), bitmap_ind8 &, u32)
KIRO_DRAWGFX_BOTH(prio_draw_scanline16, KIRO_SCANLINE_ARGS(std::uint16_t), bitmap_ind8 &, u32)
KIRO_DRAWGFX_BOTH(prio_draw_scanline32, KIRO_SCANLINE_ARGS(u32), bitmap_ind8 &, u32)
KIRO_DRAWGFX_BOTH(primask_draw_scanline8, KIRO_SCANLINE_ARGS(u8), bitmap_ind8 &, u8, u8)
KIRO_DRAWGFX_BOTH(primask_draw_scanline16, KIRO_SCANLINE_ARGS(std::uint16_t), bitmap_ind8 &, u8, u8)
KIRO_DRAWGFX_BOTH(primask_draw_scanline32, KIRO_SCANLINE_ARGS(u32), bitmap_ind8 &, u8, u8)

template void copybitmap<bitmap_ind16>(bitmap_ind16 &, KIRO_COPY_ARGS(bitmap_ind16));
template void copybitmap<bitmap_rgb32>(bitmap_rgb32 &, KIRO_COPY_ARGS(bitmap_rgb32));
template void copybitmap_trans<bitmap_ind16>(bitmap_ind16 &, KIRO_COPY_ARGS(bitmap_ind16), u32);
template void copybitmap_trans<bitmap_rgb32>(bitmap_rgb32 &, KIRO_COPY_ARGS(bitmap_rgb32), u32);
template void prio_copybitmap<bitmap_ind16>(bitmap_ind16 &, KIRO_COPY_ARGS(bitmap_ind16), bitmap_ind8 &, u32);
template void prio_copybitmap<bitmap_rgb32>(bitmap_rgb32 &, KIRO_COPY_ARGS(bitmap_rgb32), bitmap_ind8 &, u32);
template void prio_copybitmap_trans<bitmap_ind16>(bitmap_ind16 &, KIRO_COPY_ARGS(bitmap_ind16), bitmap_ind8 &, u32, u32);
template void prio_copybitmap_trans<bitmap_rgb32>(bitmap_rgb32 &, KIRO_COPY_ARGS(bitmap_rgb32), bitmap_ind8 &, u32, u32);
template void primask_copybitmap<bitmap_ind16>(bitmap_ind16 &, KIRO_COPY_ARGS(bitmap_ind16), bitmap_ind8 &, u8, u8);
template void primask_copybitmap<bitmap_rgb32>(bitmap_rgb32 &, KIRO_COPY_ARGS(bitmap_rgb32), bitmap_ind8 &, u8, u8);
// The pen's u32 stands before the priority bitmap, following the member's own parameter order.
template void primask_copybitmap_trans<bitmap_ind16>(bitmap_ind16 &, KIRO_COPY_ARGS(bitmap_ind16), u32, bitmap_ind8 &, u8, u8);
template void primask_copybitmap_trans<bitmap_rgb32>(bitmap_rgb32 &, KIRO_COPY_ARGS(bitmap_rgb32), u32, bitmap_ind8 &, u8, u8);
