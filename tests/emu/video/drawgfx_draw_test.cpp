// Drawing elements, plain and zoomed: the pen-usage shortcuts, wrapping of
// codes and colours, clipping and mirroring, blending, shadows, the priority
// rule and the scale arithmetic.
#include "drawgfx_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using gfxtest::contents;
using gfxtest::filled;
using gfxtest::pixels_of;

// Scales are 16.16 fixed point: 0x10000 maps one source pixel to one destination pixel, 2 * ONE
// doubles the size and 0x4000 quarters it.
constexpr std::uint32_t ONE = 0x10000;
// Background for the 16-bit bitmaps. It has to differ from the values the draws produce, so that a
// skipped pixel can be told from one drawn with pen 0.
constexpr std::uint16_t BLANK = 0xeeee;

// 16 × 16 elements: `numbered` holds pixel y × 16 + x (8 planes, no masks),
// `nibbles` holds (x + y) & 15 (4 planes, masks).
struct draw_test : ::testing::Test
{
	// Must stay ahead of the elements: members are built in this order, and the elements use the
	// rig's palette and the pixel bytes it owns. Destruction runs in reverse, so the elements go
	// first.
	gfxtest::rig r;
	// Eight planes give 256 pens a colour, so colour c starts at pen c × 256, and the 4 colours
	// here fill the rig's 1024 pens exactly.
	std::unique_ptr<gfx_element> numbered = r.set(8, 16, 16, pixels_of(16, 16, [] (int x, int y, int) { return y * 16 + x; }), 4);
	// Four planes give 16 pens a colour. Each row holds every pen from 0 to 15 once, shifted by
	// one column from the row above.
	std::unique_ptr<gfx_element> nibbles = r.set(4, 16, 16, pixels_of(16, 16, [] (int x, int y, int) { return (x + y) & 15; }));
	bitmap_ind16 ind = filled<bitmap_ind16>(64, 48, BLANK);
	bitmap_rgb32 rgb = filled<bitmap_rgb32>(64, 48, 0xff112233);
	bitmap_ind8 pri{ 64, 48 };
	// Bounds are inclusive, given as min x, max x, min y, max y, which covers the full 64 × 48.
	const rectangle all{ 0, 63, 0, 47 };

	// the same draw into fresh bitmaps, as pens and priority bytes
	template <class F>
	std::pair<std::vector<std::uint16_t>, std::vector<std::uint8_t>> ind_of(F &&draw)
	{
		bitmap_ind16 dest = filled<bitmap_ind16>(64, 48, BLANK);
		// Priority starts at 0 and is returned with the pens, so one comparison of two draws
		// covers both bitmaps.
		bitmap_ind8 bytes = filled<bitmap_ind8>(64, 48, 0);
		draw(dest, bytes);
		return { contents(dest), contents(bytes) };
	}
	template <class F>
	std::pair<std::vector<std::uint32_t>, std::vector<std::uint8_t>> rgb_of(F &&draw)
	{
		bitmap_rgb32 dest = filled<bitmap_rgb32>(64, 48, 0xff112233);
		bitmap_ind8 bytes = filled<bitmap_ind8>(64, 48, 0);
		draw(dest, bytes);
		return { contents(dest), contents(bytes) };
	}
};

TEST_F(draw_test, PenUsageSettlesWholeElements)
{
	gfx_element &n = *numbered;
	const auto opaque = ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { n.opaque(d, all, 0, 1, 0, 0, 3, 2); });
	// The flattened bitmap is indexed y × 64 + x. Source (0, 0) lands on (3, 2) and source (15,
	// 15) on (18, 17), each offset by 256 for colour 1.
	EXPECT_EQ(opaque.first[2 * 64 + 3], 256 + 0);
	EXPECT_EQ(opaque.first[17 * 64 + 18], 256 + 255);
	// A pixel is one byte, so pen 256 cannot occur and nothing is transparent. Pen 0 does occur,
	// at source (0, 0), so the next comparison must differ. A transmask of 0 hides no pen and is
	// opaque again.
	EXPECT_EQ(ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { n.transpen(d, all, 0, 1, 0, 0, 3, 2, 256); }), opaque);
	EXPECT_NE(ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { n.transpen(d, all, 0, 1, 0, 0, 3, 2, 0); }), opaque);
	EXPECT_EQ(ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { n.transmask(d, all, 0, 1, 0, 0, 3, 2, 0); }), opaque);

	// a masked element without pen 40 is drawn opaque
	gfx_element &m = *nibbles;
	const auto mopaque = rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &) { m.opaque(d, all, 0, 2, 1, 0, 0, 0); });
	EXPECT_EQ(rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &) { m.transpen(d, all, 0, 2, 1, 0, 0, 0, 40); }), mopaque);
	// With flipx the first destination column shows source column 15, whose row 0 holds pen 15;
	// colour 2 makes that 2 × 16 + 15 = 47.
	EXPECT_EQ(mopaque.first[0], r.pen(2 * 16 + 15));

	// masks over an element of pen 0 alone: nothing to draw
	auto zeros = r.set(4, 16, 16, std::vector<std::uint8_t>(256, 0));
	// Usage has one bit a pen, so an element made of pen 0 alone reports bit 0, the value 1.
	EXPECT_EQ(zeros->pen_usage(0), 1u);
	const auto untouched = ind_of([] (bitmap_ind16 &, bitmap_ind8 &) {});
	EXPECT_EQ(ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { zeros->transmask(d, all, 0, 0, 0, 0, 0, 0, 1); }), untouched);
	EXPECT_EQ(ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { zeros->transpen(d, all, 0, 0, 0, 0, 0, 0, 0); }), untouched);
	EXPECT_EQ(ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { zeros->transpen_raw(d, all, 0, 0, 0, 0, 0, 0, 0); }), untouched);

	// a mask hides exactly its pens
	m.transmask(ind, all, 0, 0, 0, 0, 0, 0, 0x0003);
	EXPECT_EQ(ind.pix(0, 0), BLANK);
	EXPECT_EQ(ind.pix(0, 1), BLANK);
	EXPECT_EQ(ind.pix(0, 2), 2);
	EXPECT_EQ(ind.pix(15, 2), BLANK); // (2 + 15) & 15 = 1
	EXPECT_EQ(ind.pix(15, 3), 2);
}

TEST_F(draw_test, CodesAndColoursWrapRawFormsDoNot)
{
	auto five = r.set(8, 4, 1, pixels_of(4, 1, [] (int x, int, int n) { return n * 10 + x; }, 5), 3);
	// Code 8 wraps modulo 5 elements to 3, and colour 4 modulo 3 colours to 1, so the row reads
	// 256 + 30 to 256 + 33.
	five->opaque(ind, all, 5 + 3, 3 + 1, 0, 0, 0, 0);
	EXPECT_EQ(ind.pix(0, 0), 256 + 30);
	EXPECT_EQ(ind.pix(0, 3), 256 + 33);

	// The raw colour is added to the pixel unscaled: 0x1000 + 32 at x 2. Pen 300 is beyond a byte
	// and so makes nothing transparent.
	five->transpen_raw(ind, all, 3, 0x1000, 0, 0, 0, 1, 300);
	EXPECT_EQ(ind.pix(1, 2), 0x1000 + 32);
	// On an RGB bitmap the raw sum is stored without a palette lookup. Pen 31 is the second pixel
	// of element 3, so x 1 keeps its background.
	five->transpen_raw(rgb, all, 3, 0x12340000, 0, 0, 0, 1, 31);
	EXPECT_EQ(rgb.pix(1, 0), 0x12340000u + 30);
	EXPECT_EQ(rgb.pix(1, 1), 0xff112233u);
	// The sum 0xfff0 + 33 is 0x10011, and a 16-bit destination keeps only 0x0011.
	five->prio_transpen_raw(ind, all, 3, 0xfff0, 0, 0, 0, 2, pri, 0, 300);
	EXPECT_EQ(ind.pix(2, 3), (0xfff0 + 33) & 0xffff);
}

TEST_F(draw_test, ClippingAndMirroring)
{
	const rectangle clip(10, 20, 10, 20);
	// A 16-wide element covers destx to destx + 15 while the clip shows x 10 to 20. At -6 it ends
	// on 9 and misses; at -5 it ends on 10, showing source column 15, or 0 when mirrored. At 8 two
	// columns are cut, leaving column 2 first, or 13 when mirrored.
	struct
	{
		std::int32_t destx;
		int flipx;
		int first_source; // column shown at x 10, or -1 for nothing drawn
	} const cases[] = {
		{ 21, 0, -1 }, { 10 - 16, 0, -1 }, { 10 - 16, 1, -1 },
		{ 10 - 15, 0, 15 }, { 10 - 15, 1, 0 },
		{ 8, 1, 16 - 3 }, { 8, 0, 2 }, { 10, 1, 15 },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.destx << " " << c.flipx);
		const auto out = ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { numbered->opaque(d, clip, 0, 0, c.flipx, 0, c.destx, 10); });
		for (int y = 0; y < 48; y++)
			for (int x = 0; x < 64; x++)
			{
				// When nothing is expected to draw, the whole bitmap is checked against the
				// background, not just the part outside the clip.
				if (!clip.contains(x, y) || c.first_source < 0)
				{
					ASSERT_EQ(out.first[y * 64 + x], BLANK) << x << "," << y;
				}
			}
		if (c.first_source >= 0)
		{
			EXPECT_EQ(out.first[10 * 64 + 10], c.first_source);
			EXPECT_EQ(out.first[12 * 64 + 10], 2 * 16 + c.first_source);
		}
	}
	// only the last column shows
	const auto sliver = ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { numbered->opaque(d, clip, 0, 0, 0, 0, -5, 10); });
	EXPECT_EQ(sliver.first[10 * 64 + 11], BLANK);

	// rows, the empty clip, and flipy
	EXPECT_EQ(ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { numbered->opaque(d, clip, 0, 0, 0, 0, 10, 21); }), ind_of([] (bitmap_ind16 &, bitmap_ind8 &) {}));
	EXPECT_EQ(ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { numbered->opaque(d, rectangle(5, 4, 0, 47), 0, 0, 0, 0, 0, 0); }), ind_of([] (bitmap_ind16 &, bitmap_ind8 &) {}));
	numbered->opaque(ind, all, 0, 0, 0, 1, 0, -3);
	// Destination row 0 is the element's fourth row, which flipy takes from source row 12. The
	// last row shown is 15 - 3 = 12, holding source row 0.
	EXPECT_EQ(ind.pix(0, 0), (15 - 3) * 16);
	EXPECT_EQ(ind.pix(12, 5), 5);
	EXPECT_EQ(ind.pix(13, 5), BLANK);
}

TEST_F(draw_test, ClippedDrawsDecodeOnlyThroughTheMask)
{
	// A new set for each use, since drawing can decode an element and clear its dirty flag for
	// good.
	const auto fresh = [&] { return r.set(4, 16, 16, pixels_of(16, 16, [] (int x, int, int) { return x; })); };
	const rectangle clip(0, 9, 0, 9);
	const std::uint8_t table[256] = { 1, 1 };

	auto masked = fresh();
	// Placed at x 40, well outside the clip. A 4-plane set has pen-usage masks, and finding an
	// element's usage means decoding it, so the flag clears although nothing shows.
	masked->transpen(ind, clip, 0, 0, 0, 0, 40, 0, 0);
	EXPECT_EQ(masked->dirty_flags()[0], 0);
	auto opaque = fresh();
	opaque->opaque(ind, clip, 0, 0, 0, 0, 40, 0);
	opaque->transtable(ind, clip, 0, 0, 0, 0, 40, 0, table);
	EXPECT_EQ(opaque->dirty_flags()[0], 1);
	// An 8-plane set has no masks to consult, so the same transparent draw leaves the element
	// dirty. Each test gets its own fixture, so nothing has decoded it earlier.
	numbered->transpen(ind, clip, 0, 0, 0, 0, 40, 0, 0);
	EXPECT_EQ(numbered->dirty_flags()[0], 1);
	EXPECT_EQ(contents(ind), std::vector<std::uint16_t>(64 * 48, BLANK));
}

TEST_F(draw_test, Blends)
{
	// The weight is out of 256 and the top byte is dropped: 0xff × 128 / 256 gives 0x7f, and 0x80
	// gives 0x40.
	static_assert(alpha_blend(0xff000000, 0xffff8040, 128) == 0x7f4020);
	static_assert(alpha_blend(0xff123456, 0xffff8040, 0) == 0x123456);
	// A weight of 255 falls just short of the full source: 255 × 255 / 256 is 0xfe. The draw below
	// with alpha 255 must therefore copy pens and not blend them.
	static_assert(alpha_blend(0, 0x00ffffff, 255) == 0xfefefe);
	// Channels saturate one by one: 0xf0 + 0x20 stops at 0xff without carrying into a neighbour.
	static_assert(additive_blend(0xf01010, 0x201020) == 0xff2030);
	static_assert(additive_blend(0xffffffff, 0xffffffff) == 0xffffff);

	gfx_element &m = *nibbles;
	// Pen 99 does not occur, so all pixels are blended. Weight 0 keeps the destination colour but
	// still clears its alpha byte.
	const auto keep = rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &) { m.alpha(d, all, 0, 0, 0, 0, 0, 0, 99, 0); });
	EXPECT_EQ(keep.first[0], 0x00112233u);
	const auto full = rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &) { m.alpha(d, all, 0, 0, 0, 0, 0, 0, 3, 255); });
	EXPECT_EQ(full, rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &) { m.transpen(d, all, 0, 0, 0, 0, 0, 0, 3); }));
	EXPECT_EQ(full.first[0], r.pen(0));
	EXPECT_EQ(full.first[3], 0xff112233u);

	m.alpha(rgb, all, 0, 1, 0, 0, 0, 0, 3, 128);
	EXPECT_EQ(rgb.pix(0, 1), alpha_blend(0xff112233, r.pen(16 + 1), 128));
	EXPECT_EQ(rgb.pix(0, 3), 0xff112233u);
	m.prio_alpha(rgb, all, 0, 1, 0, 0, 20, 0, pri, 0, 3, 64);
	EXPECT_EQ(rgb.pix(0, 21), alpha_blend(0xff112233, r.pen(16 + 1), 64));
	EXPECT_EQ(pri.pix(0, 21), 31);

	m.prio_transpen_additive(rgb, all, 0, 1, 0, 0, 40, 0, pri, 0, 3);
	EXPECT_EQ(rgb.pix(0, 41), additive_blend(0xff112233, r.pen(16 + 1)));
	EXPECT_EQ(rgb.pix(0, 43), 0xff112233u);
}

TEST_F(draw_test, ShadowsThroughThePenTable)
{
	std::array<std::uint8_t, 256> table{};
	table.fill(PEN_TABLE_SHADOW);
	table[0] = PEN_TABLE_NONE;
	table[1] = PEN_TABLE_SOURCE;
	table[5] = 7; // any other value shadows too
	pen_t *const shadows = r.pal.shadow_table();
	ASSERT_NE(shadows, nullptr);
	// On RGB destinations the shadow table is indexed by the pixel cut to 5 bits a channel: 0xf8,
	// 0xfc, 0x08 become 31, 31, 1, which is 0x7fe1. White gives 0x7fff.
	shadows[0x7fe1] = 0x00abcdef;
	shadows[0x7fff] = 0x00111111;

	auto row = r.set(8, 4, 1, { 0, 1, 2, 5 });
	bitmap_rgb32 dest(4, 2);
	dest.fill(0xfff8fc08);
	dest.pix(1, 3) = 0xffffffff;
	row->transtable(dest, dest.cliprect(), 0, 0, 0, 0, 0, 0, table.data());
	row->transtable(dest, dest.cliprect(), 0, 0, 0, 0, 0, 1, table.data());
	EXPECT_EQ(contents(dest), (std::vector<std::uint32_t>{ 0xfff8fc08, r.pen(1), 0xabcdef, 0xabcdef, 0xfff8fc08, r.pen(1), 0xabcdef, 0x111111 }));

	bitmap_ind16 pens(4, 1);
	pens.fill(5);
	// A 16-bit destination uses its own pen as the index, here 5, and stores only the low 16 bits
	// of the entry.
	shadows[5] = 0x12345;
	row->transtable(pens, pens.cliprect(), 0, 0, 0, 0, 0, 0, table.data());
	EXPECT_EQ(contents(pens), (std::vector<std::uint16_t>{ 5, 1, 0x2345, 0x2345 }));

	// a shadow only once, and only where the mask lets it
	bitmap_ind8 bytes(4, 1);
	// Bit 0x80 marks a pixel as already shadowed: the third byte goes from 0x02 to 0x82, while the
	// fourth has the bit from the start and is left alone. A solid pixel sets its byte to 31.
	const std::uint8_t before[] = { 0x02, 0x02, 0x02, 0x82 };
	for (int x = 0; x < 4; x++)
		bytes.pix(0, x) = before[x];
	pens.fill(5);
	row->prio_transtable(pens, pens.cliprect(), 0, 0, 0, 0, 0, 0, bytes, 0, table.data());
	EXPECT_EQ(contents(pens), (std::vector<std::uint16_t>{ 5, 1, 0x2345, 5 }));
	EXPECT_EQ(contents(bytes), (std::vector<std::uint8_t>{ 0x02, 31, 0x82, 0x82 }));
	bytes.fill(0x02);
	pens.fill(5);
	// Mask bit 2 blocks priority 2. The solid pixel at x 1 is not drawn, yet its byte still
	// becomes 31; a blocked shadow changes neither bitmap.
	row->prio_transtable(pens, pens.cliprect(), 0, 0, 0, 0, 0, 0, bytes, 1 << 2, table.data());
	EXPECT_EQ(contents(pens), (std::vector<std::uint16_t>{ 5, 5, 5, 5 }));
	EXPECT_EQ(contents(bytes), (std::vector<std::uint8_t>{ 0x02, 31, 0x02, 0x02 }));
}

TEST_F(draw_test, PriorityMaskBlocksTheSecondDraw)
{
	numbered->prio_opaque(ind, all, 0, 0, 0, 0, 0, 0, pri, 0);
	EXPECT_EQ(ind.pix(15, 15), 255);
	EXPECT_EQ(pri.pix(15, 15), 31);
	EXPECT_EQ(pri.pix(16, 16), 0);
	// Even with a mask of 0 this draw is stopped, because priority 31, left by the first draw,
	// blocks regardless of the mask. Otherwise (0, 0) would read 256.
	numbered->prio_opaque(ind, all, 0, 1, 0, 0, 0, 0, pri, 0);
	EXPECT_EQ(ind.pix(15, 15), 255);
	EXPECT_EQ(ind.pix(0, 0), 0);

	// a set mask bit blocks its priority value
	pri.fill(3);
	nibbles->prio_transpen(rgb, all, 0, 0, 0, 0, 20, 20, pri, 1 << 3, 0);
	EXPECT_EQ(rgb.pix(20, 21), 0xff112233u);
	// A blocked pixel still claims its place, so later priority draws are kept out there too.
	EXPECT_EQ(pri.pix(20, 21), 31);
	EXPECT_EQ(pri.pix(20, 20), 3); // pen 0 takes no part
}

TEST_F(draw_test, AlphaStoreAndTable)
{
	std::array<std::uint8_t, 256> alphas{};
	for (int i = 0; i < 256; i++)
		alphas[i] = std::uint8_t(i * 3);
	gfx_element &m = *nibbles;
	m.alphastore(rgb, all, 0, 1, 0, 0, 0, 0, 0x40, alphas.data());
	EXPECT_EQ(rgb.pix(0, 0), 0xff112233u);
	EXPECT_EQ(rgb.pix(0, 5), (r.pen(16 + 5) & 0xffffff) | 0x40000000);
	// An alpha of -1 selects the table entry of each pixel's pen, where a value such as 0x40
	// applies to the whole element. Pen 0 is skipped either way.
	m.alphastore(rgb, all, 0, 1, 0, 0, 20, 0, -1, alphas.data());
	EXPECT_EQ(rgb.pix(0, 20), 0xff112233u);
	EXPECT_EQ(rgb.pix(0, 25), (r.pen(16 + 5) & 0xffffff) | (15u << 24));
	// Stored alpha 255 matches a plain transparent draw only because the rig gives its pens an
	// alpha of 0xff. With a fixed alpha the table may be null.
	EXPECT_EQ(rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &) { m.alphastore(d, all, 0, 1, 0, 0, 0, 0, 255, nullptr); }),
			rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &) { m.transpen(d, all, 0, 1, 0, 0, 0, 0, 0); }));

	EXPECT_EQ(rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &) { m.alphatable(d, all, 0, 1, 0, 0, 0, 0, 255, nullptr); }),
			rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &) { m.transpen(d, all, 0, 1, 0, 0, 0, 0, 0); }));
	m.alphatable(rgb, all, 0, 1, 0, 0, 40, 0, -1, alphas.data());
	EXPECT_EQ(rgb.pix(0, 40), 0xff112233u);
	EXPECT_EQ(rgb.pix(0, 45), alpha_blend(0xff112233, r.pen(16 + 5), 15));
}

TEST_F(draw_test, EmptySetsDrawNothing)
{
	std::uint8_t pixel = 1;
	// The last argument is the number of pens a colour; at 0 the set has no colours. Codes and
	// colours wrap modulo their counts, which is undefined for 0, so these draws must end before
	// wrapping.
	gfx_element no_colours(&r.pal, &pixel, 1, 1, 1, 256, 0, 0);
	auto no_elements = r.set(4, 16, 16, {});
	std::array<std::uint8_t, 256> table{};
	table.fill(PEN_TABLE_SOURCE);
	for (gfx_element *gfx : { &no_colours, no_elements.get() })
	{
		gfx->opaque(ind, all, 0, 0, 0, 0, 0, 0);
		gfx->transpen_raw(ind, all, 0, 0, 0, 0, 0, 0, 300);
		gfx->transtable(rgb, all, 5, 3, 0, 0, 0, 0, table.data());
		gfx->zoom_opaque(rgb, all, 0, 0, 0, 0, 0, 0, 2 * ONE, 2 * ONE);
		gfx->alphatable(rgb, all, 0, 0, 0, 0, 0, 0, -1, table.data());
	}
	EXPECT_EQ(contents(ind), std::vector<std::uint16_t>(64 * 48, BLANK));
	EXPECT_EQ(contents(rgb), std::vector<std::uint32_t>(64 * 48, 0xff112233));

	// a set without a palette draws pens and raw values only
	gfx_element palless(nullptr, &pixel, 1, 1, 1, 256, 0, 16);
	// An RGB destination needs the palette to turn pens into colours, so nothing is drawn. The
	// indexed draw below needs only the pen, 2 × 16 + 1.
	palless.opaque(rgb, all, 0, 0, 0, 0, 0, 0);
	EXPECT_EQ(rgb.pix(0, 0), 0xff112233u);
	palless.opaque(ind, all, 0, 2, 0, 0, 0, 0);
	EXPECT_EQ(ind.pix(0, 0), 2 * 16 + 1);
}


//**************************************************************************
//  zoomed
//**************************************************************************

TEST_F(draw_test, UnitScaleIsTheUnzoomedDraw)
{
	gfx_element &n = *numbered;
	EXPECT_EQ(ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { n.zoom_opaque(d, all, 0, 1, 1, 0, -3, 5, ONE, ONE); }),
			ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { n.opaque(d, all, 0, 1, 1, 0, -3, 5); }));
	// Mask 0x20 blocks priority 5, not the 4 filled in here, so pixels do get drawn and their
	// bytes change. Pen 17 leaves a hole at source (1, 1).
	EXPECT_EQ(rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &p) { p.fill(4); n.prio_zoom_transpen(d, all, 0, 1, 0, 1, 7, -2, ONE, ONE, p, 0x20, 17); }),
			rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &p) { p.fill(4); n.prio_transpen(d, all, 0, 1, 0, 1, 7, -2, p, 0x20, 17); }));
	EXPECT_EQ(ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &p) { n.prio_zoom_transpen_raw(d, all, 0, 0x300, 0, 0, 50, 40, ONE, ONE, p, 0, 3); }),
			ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &p) { n.prio_transpen_raw(d, all, 0, 0x300, 0, 0, 50, 40, p, 0, 3); }));
	EXPECT_EQ(rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &) { n.zoom_transpen_raw(d, all, 0, 0x300, 1, 1, 2, 2, ONE, ONE, 3); }),
			rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &) { n.transpen_raw(d, all, 0, 0x300, 1, 1, 2, 2, 3); }));
}

TEST_F(draw_test, ScaledSizesAndSteps)
{
	gfx_element &n = *numbered;
	// 16 × 32, every row twice
	n.zoom_opaque(ind, all, 0, 0, 0, 0, 0, 0, ONE, 2 * ONE);
	for (int y = 0; y < 32; y++)
		ASSERT_EQ(ind.pix(y, 3), (y / 2) * 16 + 3) << y;
	EXPECT_EQ(ind.pix(32, 3), BLANK);
	EXPECT_EQ(ind.pix(0, 16), BLANK);

	// one and a half: 24 columns of step 0xaaaa
	ind.fill(BLANK);
	// The width is 16 × 1.5 = 24 and the step (16 << 16) / 24 = 0xaaaa. Column 23 falls at about
	// 15.3, still inside the source.
	n.zoom_opaque(ind, all, 0, 0, 0, 0, 0, 0, 0x18000, ONE);
	for (int x = 0; x < 24; x++)
		ASSERT_EQ(ind.pix(0, x), (x * 0xaaaa) >> 16) << x;
	EXPECT_EQ(ind.pix(0, 23), 15);
	EXPECT_EQ(ind.pix(0, 24), BLANK);

	// below 0x800 a 16-pixel element vanishes; at 0x800 it is one column
	ind.fill(BLANK);
	// Sizes round to the nearest pixel: 16 × 0x7ff is 0x7ff0, just under half a pixel, while 16 ×
	// 0x800 is exactly 0x8000 and rounds up to 1.
	n.zoom_opaque(ind, all, 0, 0, 0, 0, 0, 0, 0x7ff, ONE);
	EXPECT_EQ(contents(ind), std::vector<std::uint16_t>(64 * 48, BLANK));
	n.zoom_opaque(ind, all, 0, 0, 0, 0, 0, 0, 0x800, ONE);
	EXPECT_EQ(ind.pix(5, 0), 5 * 16);
	EXPECT_EQ(ind.pix(5, 1), BLANK);

	// 10 pixels at a quarter round 2.5 up to 3
	auto ten = r.set(8, 10, 1, pixels_of(10, 1, [] (int x, int, int) { return x; }));
	ind.fill(BLANK);
	// The step comes from the rounded width, 10 / 3 and not 4, so the three columns show source 0,
	// 3 and 6.
	ten->zoom_opaque(ind, all, 0, 0, 0, 0, 0, 0, 0x4000, ONE);
	EXPECT_EQ(ind.pix(0, 0), 0);
	EXPECT_EQ(ind.pix(0, 1), ((10u << 16) / 3) >> 16);
	EXPECT_EQ(ind.pix(0, 2), (2 * ((10u << 16) / 3)) >> 16);
	EXPECT_EQ(ind.pix(0, 3), BLANK);
}

TEST_F(draw_test, ScaledMirroringAndClipping)
{
	gfx_element &n = *numbered;
	n.zoom_opaque(ind, all, 0, 0, 1, 0, 0, 0, 2 * ONE, 2 * ONE);
	EXPECT_EQ(ind.pix(0, 0), 15);
	EXPECT_EQ(ind.pix(0, 1), 15);
	EXPECT_EQ(ind.pix(0, 30), 0);
	EXPECT_EQ(ind.pix(0, 31), 0);
	EXPECT_EQ(ind.pix(31, 31), 15 * 16);

	// eight destination columns clipped off the left start at source column 4
	ind.fill(BLANK);
	n.zoom_opaque(ind, rectangle(8, 63, 0, 47), 0, 0, 0, 0, 0, 0, 2 * ONE, ONE);
	EXPECT_EQ(ind.pix(0, 7), BLANK);
	EXPECT_EQ(ind.pix(0, 8), 4);
	ind.fill(BLANK);
	// The doubled element spans -8 to 23. Destination 0 is 8 pixels in, or 4 source pixels: column
	// 4, and row 15 - 4 = 11 because of flipy.
	n.zoom_opaque(ind, all, 0, 0, 0, 1, -8, -8, 2 * ONE, 2 * ONE);
	EXPECT_EQ(ind.pix(0, 0), 11 * 16 + 4);
	EXPECT_EQ(ind.pix(24, 24), BLANK);

	// placement past the clip
	ind.fill(BLANK);
	// The first begins one column past the right edge, the second ends at x -1, and the third has
	// an empty clip.
	n.zoom_opaque(ind, all, 0, 0, 0, 0, 64, 0, 2 * ONE, 2 * ONE);
	n.zoom_opaque(ind, all, 0, 0, 0, 0, -32, 0, 2 * ONE, 2 * ONE);
	n.zoom_opaque(ind, rectangle(3, 2, 0, 47), 0, 0, 0, 0, 0, 0, 2 * ONE, 2 * ONE);
	EXPECT_EQ(contents(ind), std::vector<std::uint16_t>(64 * 48, BLANK));
}

TEST_F(draw_test, ScaledShortcuts)
{
	gfx_element &n = *numbered;
	EXPECT_EQ(ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { n.zoom_transpen(d, all, 0, 1, 0, 0, 1, 1, 2 * ONE, 2 * ONE, 300); }),
			ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { n.zoom_opaque(d, all, 0, 1, 0, 0, 1, 1, 2 * ONE, 2 * ONE); }));
	EXPECT_EQ(ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { n.zoom_transpen(d, all, 0, 1, 0, 0, 1, 1, ONE, ONE, 300); }),
			ind_of([&] (bitmap_ind16 &d, bitmap_ind8 &) { n.opaque(d, all, 0, 1, 0, 0, 1, 1); }));
	EXPECT_EQ(rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &) { n.zoom_alpha(d, all, 0, 1, 0, 0, 1, 1, 2 * ONE, 2 * ONE, 7, 255); }),
			rgb_of([&] (bitmap_rgb32 &d, bitmap_ind8 &) { n.zoom_transpen(d, all, 0, 1, 0, 0, 1, 1, 2 * ONE, 2 * ONE, 7); }));

	// the zoomed forms keep their own pixel ops
	gfx_element &m = *nibbles;
	// Only x is doubled, so source column 1 covers x 2 and 3. Pen 0 is transparent and leaves its
	// priority byte at 0.
	m.prio_zoom_alpha(rgb, all, 0, 1, 0, 0, 0, 0, 2 * ONE, ONE, pri, 0, 0, 128);
	EXPECT_EQ(rgb.pix(0, 2), alpha_blend(0xff112233, r.pen(16 + 1), 128));
	EXPECT_EQ(rgb.pix(0, 0), 0xff112233u);
	EXPECT_EQ(pri.pix(0, 2), 31);
	EXPECT_EQ(pri.pix(0, 0), 0);
	m.prio_zoom_transpen_additive(rgb, all, 0, 1, 0, 0, 40, 0, 2 * ONE, ONE, pri, 0, 0);
	EXPECT_EQ(rgb.pix(0, 42), additive_blend(0xff112233, r.pen(16 + 1)));
	m.zoom_transmask(ind, all, 0, 0, 0, 0, 0, 0, 2 * ONE, ONE, 0x0002);
	EXPECT_EQ(ind.pix(0, 2), BLANK);
	EXPECT_EQ(ind.pix(0, 4), 2);
	std::array<std::uint8_t, 256> table{};
	table[2] = PEN_TABLE_SOURCE;
	ind.fill(BLANK);
	// The blend above left 31 in this row, which would block the table draw.
	pri.fill(0);
	m.prio_zoom_transtable(ind, all, 0, 0, 0, 0, 0, 0, 2 * ONE, ONE, pri, 0, table.data());
	EXPECT_EQ(ind.pix(0, 4), 2);
	EXPECT_EQ(ind.pix(0, 2), BLANK);
	EXPECT_EQ(pri.pix(0, 4), 31);
	// Mask 0 hides nothing, so pen 0 is drawn and claims its pixels; colour 1 would otherwise put
	// 16 at (0, 20).
	m.prio_zoom_transmask(ind, all, 0, 0, 0, 0, 0, 20, 2 * ONE, ONE, pri, 0, 0);
	m.prio_zoom_opaque(ind, all, 0, 1, 0, 0, 0, 20, 2 * ONE, ONE, pri, 0);
	EXPECT_EQ(ind.pix(20, 0), 0); // the second draw is blocked
	m.zoom_transtable(rgb, all, 0, 0, 0, 0, 0, 30, 2 * ONE, ONE, table.data());
	EXPECT_EQ(rgb.pix(30, 4), r.pen(2));
}

} // anonymous namespace
