// Scanlines and whole-bitmap copies: the two priority rules, pen tables,
// placement, mirroring, clipping, transparency and the hand-overs.
#include "drawgfx_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using gfxtest::contents;
using gfxtest::filled;

// Each length draws through all three scanline forms. A single pixel getting through would show:
// the first source value 1 differs from the fill 7, the priority test would leave 31, and code
// 0x40 with mask 0 would leave 0x40 in place of 3.
TEST(DrawgfxScanline, EmptyRunsTouchNothing)
{
	for (std::int32_t length : { 0, -1, -100 })
	{
		bitmap_ind16 dest = filled<bitmap_ind16>(8, 1, 7);
		bitmap_ind8 pri = filled<bitmap_ind8>(8, 1, 3);
		const std::uint8_t src[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
		prio_draw_scanline8(dest, 0, 0, length, src, nullptr, pri, 0);
		primask_draw_scanline8(dest, 0, 0, length, src, nullptr, pri, 0x40, 0);
		draw_scanline8(dest, 0, 0, length, src, nullptr);
		EXPECT_EQ(contents(dest), std::vector<std::uint16_t>(8, 7));
		EXPECT_EQ(contents(pri), std::vector<std::uint8_t>(8, 3));
	}
}

TEST(DrawgfxScanline, PenTablesAndWidths)
{
	std::vector<pen_t> pens(256, 0);
	// A pen wider than 16 bits shows the cut: the indexed bitmap keeps the low half 0x2345, the
	// RGB one the whole 0x12345.
	pens[5] = 0x12345;
	// Six pixels from x 1 cover x 1 to 6. The third value is 0, so x 3 receives pens[0], while x 7
	// and row 0 must keep the zeros the bitmaps start with.
	const std::uint8_t src8[] = { 5, 5, 0, 5, 5, 5 };
	bitmap_ind16 ind(8, 2);
	bitmap_rgb32 rgb(8, 2);
	draw_scanline8(ind, 1, 1, 6, src8, pens.data());
	draw_scanline8(rgb, 1, 1, 6, src8, pens.data());
	EXPECT_EQ(ind.pix(1, 1), 0x2345);
	EXPECT_EQ(ind.pix(1, 3), 0);
	EXPECT_EQ(ind.pix(1, 6), 0x2345);
	EXPECT_EQ(ind.pix(1, 7), 0);
	EXPECT_EQ(rgb.pix(1, 1), 0x00012345u);
	EXPECT_EQ(ind.pix(0, 1), 0);

	// without a table the value itself, cut to the pixel width
	const std::uint32_t src32[] = { 0xabcd1234, 0x00010002, 0xffffffff, 7, 8 };
	// This run goes to row 0, so the comparison below reads five new pixels and three untouched
	// ones, followed by row 1 as the pen table runs left it.
	draw_scanline32(ind, 0, 0, 5, src32, nullptr);
	draw_scanline32(rgb, 0, 0, 5, src32, nullptr);
	EXPECT_EQ(contents(ind), (std::vector<std::uint16_t>{ 0x1234, 2, 0xffff, 7, 8, 0, 0, 0, 0, 0x2345, 0x2345, 0, 0x2345, 0x2345, 0x2345, 0 }));
	EXPECT_EQ(rgb.pix(0, 0), 0xabcd1234u);
	EXPECT_EQ(rgb.pix(0, 2), 0xffffffffu);

	const std::uint16_t src16[] = { 0x1234, 0xfedc };
	// 0xfedc has its top bit set, so widening it to 32 bits must fill with zeros and not extend a
	// sign.
	draw_scanline16(rgb, 6, 0, 2, src16, nullptr);
	EXPECT_EQ(rgb.pix(0, 7), 0xfedcu);
}

// Priority bytes 0-255 under a run of 256 pixels.
struct priority_run
{
	// The fill 0xdead differs from the source value 9, so every pixel tells whether it was drawn
	// or blocked.
	bitmap_rgb32 dest = filled<bitmap_rgb32>(256, 1, 0xdead);
	bitmap_ind8 pri{ 256, 1 };
	std::vector<std::uint8_t> src = std::vector<std::uint8_t>(256, 9);

	priority_run()
	{
		for (int x = 0; x < 256; x++)
			pri.pix(0, x) = std::uint8_t(x);
	}
};

// Bit n of the mask blocks pixels whose priority byte has n in its low five bits; the upper three
// bits don't count, so byte 0x23 acts as 3. Bit 31 blocks whatever the mask says, which is why
// mask 0 expects 0x80000000. Blocked pixels also set their priority byte to 31, so a later
// priority-tested run can't draw there.
TEST(DrawgfxScanline, PriorityMaskTest)
{
	struct
	{
		std::uint32_t mask;
		std::uint32_t blocked; // low five bits that block
	} const cases[] = { { 0, 0x80000000 }, { 0xf, 0x8000000f }, { 0xffffffff, 0xffffffff } };
	for (const auto &c : cases)
	{
		priority_run r;
		prio_draw_scanline8(r.dest, 0, 0, 256, r.src.data(), nullptr, r.pri, c.mask);
		for (int x = 0; x < 256; x++)
		{
			const bool blocked = (c.blocked >> (x & 31)) & 1;
			EXPECT_EQ(r.dest.pix(0, x), blocked ? 0xdeadu : 9u) << c.mask << " " << x;
			EXPECT_EQ(r.pri.pix(0, x), 31) << x;
		}
	}
}

TEST(DrawgfxScanline, PriorityCodeMerge)
{
	bitmap_ind16 dest(4, 1);
	bitmap_ind8 pri = filled<bitmap_ind8>(4, 1, 0x31);
	const std::uint16_t src[] = { 1, 2, 3, 4 };
	// The new byte is (old & mask) | code: 0x31 & 0x0f is 1, and 1 | 0x40 gives 0x41.
	primask_draw_scanline16(dest, 0, 0, 4, src, nullptr, pri, 0x40, 0x0f);
	EXPECT_EQ(contents(dest), (std::vector<std::uint16_t>{ 1, 2, 3, 4 }));
	EXPECT_EQ(contents(pri), std::vector<std::uint8_t>(4, 0x41));

	// code 0, mask 0xff: written, priority untouched
	const std::uint32_t src32[] = { 5, 6, 7 };
	// The run starts at x 1, so the 1 written at x 0 by the earlier run has to survive.
	primask_draw_scanline32(dest, 1, 0, 3, src32, nullptr, pri, 0, 0xff);
	EXPECT_EQ(contents(dest), (std::vector<std::uint16_t>{ 1, 5, 6, 7 }));
	EXPECT_EQ(contents(pri), std::vector<std::uint8_t>(4, 0x41));
}


//**************************************************************************
//  copies
//**************************************************************************

// A source whose pixel (x, y) is y × 256 + x + 1.
template <class B>
B numbered(int w, int h)
{
	// Counting from 1 keeps zero out of the small sources used here, so a copied pixel never looks
	// like an untouched one in a cleared destination.
	B src(w, h);
	for (int y = 0; y < h; y++)
		for (int x = 0; x < w; x++)
			src.pix(y, x) = typename B::pixel_t(y * 256 + x + 1);
	return src;
}

// Rectangle bounds are inclusive: this covers 320 x 240 pixels.
const rectangle screen(0, 319, 0, 239);

TEST(DrawgfxCopy, PlacementMirroringAndClipping)
{
	const bitmap_ind16 src = numbered<bitmap_ind16>(16, 16);
	for (int flipx : { 0, 1 })
	{
		bitmap_ind16 dest(320, 240);
		// At x -4 the first four destination columns of the 16 fall off the left edge. Destination
		// x then shows source column x + 4, or 15 - (x + 4) = 11 - x when mirrored, and x 12 is
		// the first column past the source.
		copybitmap(dest, src, flipx, 0, -4, 0, screen);
		for (int x = 0; x < 12; x++)
			EXPECT_EQ(dest.pix(3, x), 3 * 256 + (flipx ? 11 - x : x + 4) + 1) << flipx << " " << x;
		EXPECT_EQ(dest.pix(3, 12), 0);
		EXPECT_EQ(dest.pix(16, 0), 0);
	}

	struct
	{
		// Nothing may be drawn one pixel past the right edge (320), with the last column landing
		// at -1 (-16), or with a clip whose maximum lies below its minimum, horizontally or
		// vertically.
		std::int32_t destx;
		rectangle clip;
	} const nothing[] = { { 320, screen }, { -16, screen }, { 0, rectangle(10, 9, 0, 239) }, { 100, rectangle(0, 319, 5, 4) } };
	for (const auto &c : nothing)
	{
		bitmap_ind16 dest(320, 240);
		copybitmap(dest, src, 0, 0, c.destx, 0, c.clip);
		copybitmap(dest, src, 1, 1, c.destx, 0, c.clip);
		EXPECT_EQ(contents(dest), std::vector<std::uint16_t>(320 * 240, 0)) << c.destx;
	}

	// rows 8-14 of a 10-row source at y 5, mirrored: source rows 6 down to 0
	const bitmap_ind16 tall = numbered<bitmap_ind16>(4, 10);
	bitmap_ind16 dest(320, 240);
	// The source covers y 5 to 14, and flipped row y reads source row 9 - (y - 5) = 14 - y. The
	// clip must drop the last source rows here, not the first, so y 8 shows row 6.
	copybitmap(dest, tall, 0, 1, 0, 5, rectangle(0, 319, 8, 239));
	for (int y = 8; y <= 14; y++)
		EXPECT_EQ(dest.pix(y, 0), (14 - y) * 256 + 1) << y;
	EXPECT_EQ(dest.pix(7, 0), 0);
	EXPECT_EQ(dest.pix(15, 0), 0);
}

TEST(DrawgfxCopy, TransparentPens)
{
	bitmap_ind16 src(4, 1);
	const std::uint16_t values[] = { 0, 1, 0, 2 };
	for (int x = 0; x < 4; x++)
		src.pix(0, x) = values[x];
	bitmap_ind16 all = filled<bitmap_ind16>(4, 1, 9);
	// Pen 0x10000 is out of reach of a 16-bit pixel, so everything is copied. Cut to 16 bits it
	// would become 0 and wrongly key out the zeros.
	copybitmap_trans(all, src, 0, 0, 0, 0, all.cliprect(), 0x10000);
	EXPECT_EQ(contents(all), (std::vector<std::uint16_t>{ 0, 1, 0, 2 }));
	bitmap_ind16 keyed = filled<bitmap_ind16>(4, 1, 9);
	copybitmap_trans(keyed, src, 0, 0, 0, 0, keyed.cliprect(), 0);
	EXPECT_EQ(contents(keyed), (std::vector<std::uint16_t>{ 9, 1, 9, 2 }));

	bitmap_rgb32 rsrc(4, 1);
	const std::uint32_t colours[] = { 0xff000000, 0x00000000, 0xffffffff, 0x01000000 };
	for (int x = 0; x < 4; x++)
		rsrc.pix(0, x) = colours[x];
	// Each form gets a fresh destination, so pixels skipped by one copy show the fill and not the
	// result of the copy before.
	const auto copy_rgb = [&] (auto &&how) {
		bitmap_rgb32 dest = filled<bitmap_rgb32>(4, 1, 0x12345678);
		how(dest);
		return contents(dest);
	};
	EXPECT_EQ(copy_rgb([&] (bitmap_rgb32 &d) { copybitmap_trans(d, rsrc, 0, 0, 0, 0, d.cliprect(), 0xff000000); }),
			(std::vector<std::uint32_t>{ 0x12345678, 0, 0xffffffff, 0x01000000 }));
	// 0xffffffff means no transparent pen at all: the source pixel with exactly this value is
	// copied too.
	EXPECT_EQ(copy_rgb([&] (bitmap_rgb32 &d) { copybitmap_trans(d, rsrc, 0, 0, 0, 0, d.cliprect(), 0xffffffff); }),
			(std::vector<std::uint32_t>(colours, colours + 4)));
	// Only the top byte decides: alpha 0 is skipped and any other alpha is copied unchanged,
	// without blending.
	EXPECT_EQ(copy_rgb([&] (bitmap_rgb32 &d) { copybitmap_transalpha(d, rsrc, 0, 0, 0, 0, d.cliprect()); }),
			(std::vector<std::uint32_t>{ 0xff000000, 0x12345678, 0xffffffff, 0x01000000 }));

	// The colour bits must not count: white with alpha 0 is skipped, black with alpha 1 is copied.
	bitmap_rgb32 faint(2, 1);
	faint.pix(0, 0) = 0x00ffffff;
	faint.pix(0, 1) = 0x01000000;
	bitmap_rgb32 dest = filled<bitmap_rgb32>(2, 1, 7);
	copybitmap_transalpha(dest, faint, 0, 0, 0, 0, dest.cliprect());
	EXPECT_EQ(contents(dest), (std::vector<std::uint32_t>{ 7, 0x01000000 }));
}

TEST(DrawgfxCopy, PriorityForms)
{
	bitmap_ind16 src(4, 1);
	const std::uint16_t values[] = { 0, 1, 0, 2 };
	for (int x = 0; x < 4; x++)
		src.pix(0, x) = values[x];

	// transparent pixels leave their priority bytes; the others become 31
	bitmap_ind16 dest = filled<bitmap_ind16>(4, 1, 9);
	bitmap_ind8 pri(4, 1);
	const std::uint8_t before[] = { 5, 5, 31, 2 };
	for (int x = 0; x < 4; x++)
		pri.pix(0, x) = before[x];
	// Mask bit 5 blocks priority 5. Pixel 1 is opaque but blocked, so it stays 9 while its byte
	// becomes 31; pixel 3 has priority 2 and is drawn.
	prio_copybitmap_trans(dest, src, 0, 0, 0, 0, dest.cliprect(), pri, 1 << 5, 0);
	EXPECT_EQ(contents(dest), (std::vector<std::uint16_t>{ 9, 9, 9, 2 }));
	EXPECT_EQ(contents(pri), (std::vector<std::uint8_t>{ 5, 31, 31, 31 }));

	// the merge ORs the code into every byte of the clipped area
	bitmap_ind16 big(8, 4);
	bitmap_ind8 bigpri = filled<bitmap_ind8>(8, 4, 1);
	const bitmap_ind16 square = numbered<bitmap_ind16>(8, 4);
	primask_copybitmap(big, square, 0, 0, 0, 0, rectangle(2, 5, 1, 2), bigpri, 0x20, 0xff);
	for (int y = 0; y < 4; y++)
		for (int x = 0; x < 8; x++)
			EXPECT_EQ(bigpri.pix(y, x), (x >= 2 && x <= 5 && y >= 1 && y <= 2) ? 0x21 : 1) << x << "," << y;
	EXPECT_EQ(big.pix(1, 2), 256 + 3);
	EXPECT_EQ(big.pix(0, 2), 0);
}

// Each hand-over gives exactly the output of its target.
TEST(DrawgfxCopy, HandOversMatchTheirTargets)
{
	// At (2, 1) the 6 x 3 source reaches x 7, which the clip cuts at 6; the clip also includes
	// column 1 and row 0, outside the source. Both kinds of edge therefore enter every comparison.
	const bitmap_rgb32 rsrc = numbered<bitmap_rgb32>(6, 3);
	const bitmap_ind16 isrc = numbered<bitmap_ind16>(6, 3);
	const rectangle clip(1, 6, 0, 3);
	struct outcome
	{
		std::vector<std::uint32_t> rgb;
		std::vector<std::uint16_t> ind;
		std::vector<std::uint8_t> pri;
		bool operator==(const outcome &) const = default;
	};
	// Both copies share one priority bitmap, so the indexed copy sees the bytes the RGB copy left.
	// Swapping the two calls would change the outcome of the priority forms.
	const auto run = [&] (auto &&rgb_copy, auto &&ind_copy) {
		bitmap_rgb32 rd = filled<bitmap_rgb32>(8, 4, 0x55);
		bitmap_ind16 id = filled<bitmap_ind16>(8, 4, 0x55);
		bitmap_ind8 pri = filled<bitmap_ind8>(8, 4, 3);
		rgb_copy(rd, pri);
		ind_copy(id, pri);
		return outcome{ contents(rd), contents(id), contents(pri) };
	};
// One use expands to two lambdas separated by a comma, filling both parameters of run. In the
// first, d and src are the RGB bitmaps, in the second the indexed ones.
#define KIRO_BOTH(call) [&] (bitmap_rgb32 &d, bitmap_ind8 &pri) { (void)pri; const auto &src = rsrc; call; }, \
		[&] (bitmap_ind16 &d, bitmap_ind8 &pri) { (void)pri; const auto &src = isrc; call; }
	const outcome plain = run(KIRO_BOTH(copybitmap(d, src, 1, 0, 2, 1, clip)));
	// Code 0 with mask 0xff keeps the priority bytes at 3, so even the priority part equals that
	// of the plain copy.
	EXPECT_EQ(run(KIRO_BOTH(primask_copybitmap(d, src, 1, 0, 2, 1, clip, pri, 0, 0xff))), plain);
	EXPECT_EQ(run(KIRO_BOTH(primask_copybitmap_trans(d, src, 1, 0, 2, 1, clip, 0xffffffff, pri, 0, 0xff))), plain);
	EXPECT_EQ(run(KIRO_BOTH(copybitmap_trans(d, src, 1, 0, 2, 1, clip, 0xffffffff))), plain);

	// Pen 2 is source column 1 of row 0. Mirrored it lands at x 2 + 4 = 6, just inside the clip,
	// so the check for a difference proves that the key took effect.
	const outcome keyed = run(KIRO_BOTH(copybitmap_trans(d, src, 1, 0, 2, 1, clip, 2)));
	EXPECT_NE(keyed, plain);
	EXPECT_EQ(run(KIRO_BOTH(primask_copybitmap_trans(d, src, 1, 0, 2, 1, clip, 2, pri, 0, 0xff))), keyed);

	// Mask 0x4 blocks priority 2 only, so the initial bytes of 3 let the first copy draw.
	const outcome masked = run(KIRO_BOTH(prio_copybitmap(d, src, 0, 1, 2, 1, clip, pri, 0x4)));
	EXPECT_EQ(run(KIRO_BOTH(prio_copybitmap_trans(d, src, 0, 1, 2, 1, clip, pri, 0x4, 0xffffffff))), masked);

	// Covered bytes become (3 & 0x0f) | 0x40 = 0x43, a value neither the old byte nor the code
	// would give alone.
	const outcome merged = run(KIRO_BOTH(primask_copybitmap(d, src, 0, 0, 2, 1, clip, pri, 0x40, 0x0f)));
	EXPECT_EQ(run(KIRO_BOTH(primask_copybitmap_trans(d, src, 0, 0, 2, 1, clip, 0xffffffff, pri, 0x40, 0x0f))), merged);
#undef KIRO_BOTH

	// the alpha forms: numbered pixels have no alpha, so opaque ones are made
	bitmap_rgb32 alpha_src(2, 1);
	alpha_src.pix(0, 0) = 0x80000001;
	alpha_src.pix(0, 1) = 0x00000002;
	const auto alpha_run = [&] (auto &&how) {
		bitmap_rgb32 d = filled<bitmap_rgb32>(2, 1, 0x55);
		bitmap_ind8 pri = filled<bitmap_ind8>(2, 1, 3);
		how(d, pri);
		return std::pair(contents(d), contents(pri));
	};
	const auto alpha_plain = alpha_run([&] (bitmap_rgb32 &d, bitmap_ind8 &) { copybitmap_transalpha(d, alpha_src, 0, 0, 0, 0, d.cliprect()); });
	EXPECT_EQ(alpha_plain.first, (std::vector<std::uint32_t>{ 0x80000001, 0x55 }));
	EXPECT_EQ(alpha_run([&] (bitmap_rgb32 &d, bitmap_ind8 &pri) { primask_copybitmap_transalpha(d, alpha_src, 0, 0, 0, 0, d.cliprect(), pri, 0, 0xff); }),
			alpha_plain);
	// Mask 0 clears the old byte under the opaque pixel, leaving 0x40; the transparent pixel keeps
	// its 3.
	EXPECT_EQ(alpha_run([&] (bitmap_rgb32 &d, bitmap_ind8 &pri) { primask_copybitmap_transalpha(d, alpha_src, 0, 0, 0, 0, d.cliprect(), pri, 0x40, 0); }).second,
			(std::vector<std::uint8_t>{ 0x40, 3 }));
	// Mask 0x8 blocks priority 3, so the opaque pixel stays hidden but still marks its byte 31,
	// and the transparent one leaves both bitmaps alone.
	EXPECT_EQ(alpha_run([&] (bitmap_rgb32 &d, bitmap_ind8 &pri) { prio_copybitmap_transalpha(d, alpha_src, 0, 0, 0, 0, d.cliprect(), pri, 0x8); }),
			std::pair(std::vector<std::uint32_t>{ 0x55, 0x55 }, std::vector<std::uint8_t>{ 31, 3 }));
}

} // anonymous namespace
