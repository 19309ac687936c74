// Scrolled copies on both bitmap kinds: the plane repeated at each reduced
// scroll value, row and column bands with their runs, the cases that draw
// nothing, and the priority and transparency forms.
#include "drawgfx_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace drawgfx_scroll_test {

using gfxtest::contents;

constexpr int W = 32, H = 256, DW = 80, DH = 256;
constexpr std::uint32_t UNTOUCHED = 0xfffe;

template <class B> B source()
{
	B src(W, H);
	for (int y = 0; y < H; y++)
		for (int x = 0; x < W; x++)
			src.pix(y, x) = typename B::pixel_t(y * W + x);
	return src;
}

template <class B> typename B::pixel_t at(int x, int y) { return typename B::pixel_t(((y % H + H) % H) * W + ((x % W + W) % W)); }

template <class B> B scrolled(std::uint32_t rows, const std::vector<std::int32_t> &rowscroll, std::uint32_t cols,
		const std::vector<std::int32_t> &colscroll)
{
	B dest = gfxtest::filled<B>(DW, DH, typename B::pixel_t(UNTOUCHED));
	const B src = source<B>();
	copyscrollbitmap(dest, src, rows, rowscroll.empty() ? nullptr : rowscroll.data(), cols,
			colscroll.empty() ? nullptr : colscroll.data(), rectangle(0, DW - 1, 0, DH - 1));
	return dest;
}

// expected(x, y): the source position shown there, or none (untouched)
struct expectation
{
	bool drawn;
	int sx, sy;
};

template <class B, class F> void expect_picture(const B &dest, F expected)
{
	int bad = 0;
	for (int y = 0; y < DH && bad < 5; y++)
		for (int x = 0; x < DW && bad < 5; x++)
		{
			const expectation e = expected(x, y);
			const auto want = e.drawn ? at<B>(e.sx, e.sy) : typename B::pixel_t(UNTOUCHED);
			if (dest.pix(y, x) != want)
			{
				ADD_FAILURE() << "at (" << x << ", " << y << "): " << dest.pix(y, x) << ", expected " << want;
				bad++;
			}
		}
}

template <class B> void scroll_cases()
{
	// no scroll: one copy at the origin
	expect_picture(scrolled<B>(0, {}, 0, {}), [](int x, int y) { return expectation{ x < W, x, y }; });
	// the whole plane
	expect_picture(scrolled<B>(1, { 5 }, 0, {}), [](int x, int y) { return expectation{ true, x - 5, y }; });
	EXPECT_EQ(contents(scrolled<B>(1, { W + 5 }, 0, {})), contents(scrolled<B>(1, { 5 }, 0, {})));
	expect_picture(scrolled<B>(1, { -1 }, 0, {}), [](int x, int y) { return expectation{ true, x + 1, y }; });
	for (std::int32_t v : { -W, -2 * W })
		EXPECT_EQ(contents(scrolled<B>(1, { v }, 0, {})), contents(scrolled<B>(1, { 0 }, 0, {}))) << v;
	expect_picture(scrolled<B>(1, { 3 }, 1, { -7 }), [](int x, int y) { return expectation{ true, x - 3, y + 7 }; });

	// row bands, equal neighbours as one run
	expect_picture(scrolled<B>(4, { 10, 10, 10, 20 }, 0, {}),
			[](int x, int y) { return expectation{ true, x - (y < 192 ? 10 : 20), y }; });
	// three bands of 85 rows: the last row is never drawn
	expect_picture(scrolled<B>(3, { 0, 7, 0 }, 0, {}),
			[](int x, int y) { return expectation{ y < 255, x - ((y >= 85 && y < 170) ? 7 : 0), y }; });
	// bands move with the one column scroll
	expect_picture(scrolled<B>(2, { 0, 4 }, 1, { 16 }), [](int x, int y) {
		const int sy = ((y - 16) % H + H) % H;
		return expectation{ true, x - (sy >= 128 ? 4 : 0), sy };
	});
	// column bands
	expect_picture(scrolled<B>(0, {}, 2, { 0, 16 }),
			[](int x, int y) { return expectation{ true, x, y - (((x % W) >= 16) ? 16 : 0) }; });

	// nothing at all
	const std::vector<std::int32_t> many(300, 0);
	EXPECT_EQ(contents(scrolled<B>(300, many, 0, {})), contents(gfxtest::filled<B>(DW, DH, typename B::pixel_t(UNTOUCHED))));
	EXPECT_EQ(contents(scrolled<B>(2, { 0, 0 }, 2, { 0, 0 })), contents(gfxtest::filled<B>(DW, DH, typename B::pixel_t(UNTOUCHED))));
}

TEST(DrawgfxScroll, WalkOnIndexedBitmaps) { scroll_cases<bitmap_ind16>(); }
TEST(DrawgfxScroll, WalkOnRgbBitmaps) { scroll_cases<bitmap_rgb32>(); }

TEST(DrawgfxScroll, ClipKeepsTheCopiesInside)
{
	bitmap_ind16 dest = gfxtest::filled<bitmap_ind16>(DW, DH, UNTOUCHED);
	const bitmap_ind16 src = source<bitmap_ind16>();
	const std::int32_t rows[] = { 10, 10, 10, 20 };
	const rectangle clip(8, 40, 100, 200);
	copyscrollbitmap(dest, src, 4, rows, 0, nullptr, clip);
	for (int y = 0; y < DH; y++)
		for (int x = 0; x < DW; x++)
			if (!clip.contains(x, y))
				ASSERT_EQ(dest.pix(y, x), UNTOUCHED) << x << ", " << y;
			else
				ASSERT_EQ(dest.pix(y, x), at<bitmap_ind16>(x - (y < 192 ? 10 : 20), y)) << x << ", " << y;
}

TEST(DrawgfxScroll, PriorityAndTransparentForms)
{
	const bitmap_ind16 src = source<bitmap_ind16>();
	const std::int32_t rows[] = { 3 };
	const rectangle clip(0, DW - 1, 0, DH - 1);
	bitmap_ind16 plain = gfxtest::filled<bitmap_ind16>(DW, DH, UNTOUCHED);
	copyscrollbitmap(plain, src, 1, rows, 0, nullptr, clip);

	// code 0 under mask 0xff: the plain copy, priorities untouched
	bitmap_ind16 dest = gfxtest::filled<bitmap_ind16>(DW, DH, UNTOUCHED);
	bitmap_ind8 pri = gfxtest::filled<bitmap_ind8>(DW, DH, 0x21);
	primask_copyscrollbitmap(dest, src, 1, rows, 0, nullptr, clip, pri, 0, 0xff);
	EXPECT_EQ(contents(dest), contents(plain));
	EXPECT_EQ(contents(pri), contents(gfxtest::filled<bitmap_ind8>(DW, DH, 0x21)));

	// a code is merged under the mask everywhere a pixel lands
	primask_copyscrollbitmap(dest, src, 1, rows, 0, nullptr, clip, pri, 0x04, 0xf0);
	EXPECT_EQ(contents(pri), contents(gfxtest::filled<bitmap_ind8>(DW, DH, 0x24)));

	// prio_: pixels over priority 1 are kept out by mask bit 1; all end at 31
	dest.fill(UNTOUCHED);
	pri.fill(0);
	pri.pix(0, 0) = 1;
	prio_copyscrollbitmap(dest, src, 1, rows, 0, nullptr, clip, pri, 0x2);
	EXPECT_EQ(dest.pix(0, 0), UNTOUCHED);
	EXPECT_EQ(dest.pix(0, 1), plain.pix(0, 1));
	EXPECT_EQ(contents(pri), contents(gfxtest::filled<bitmap_ind8>(DW, DH, 31)));

	// transparent pen: that pen is skipped
	dest.fill(UNTOUCHED);
	const std::uint32_t pen = at<bitmap_ind16>(0, 0);
	copyscrollbitmap_trans(dest, src, 1, rows, 0, nullptr, clip, pen);
	EXPECT_EQ(dest.pix(0, 3), UNTOUCHED);
	EXPECT_EQ(dest.pix(0, 4), plain.pix(0, 4));
	dest.fill(UNTOUCHED);
	primask_copyscrollbitmap_trans(dest, src, 1, rows, 0, nullptr, clip, pen, pri, 0x04, 0xf0);
	EXPECT_EQ(dest.pix(0, 3), UNTOUCHED);
	dest.fill(UNTOUCHED);
	prio_copyscrollbitmap_trans(dest, src, 1, rows, 0, nullptr, clip, pri, 0, pen);
	EXPECT_EQ(dest.pix(0, 3), UNTOUCHED);
	EXPECT_EQ(dest.pix(0, 4), plain.pix(0, 4));
}

TEST(DrawgfxScroll, RgbFormsWithoutAPenCopyEveryPixel)
{
	bitmap_rgb32 src = gfxtest::filled<bitmap_rgb32>(8, 8, 0xffffffff);
	src.pix(0, 0) = 0x00123456;
	bitmap_rgb32 dest = gfxtest::filled<bitmap_rgb32>(8, 8, 0);
	bitmap_ind8 pri = gfxtest::filled<bitmap_ind8>(8, 8, 0);
	const rectangle clip(0, 7, 0, 7);
	copyscrollbitmap(dest, src, 0, nullptr, 0, nullptr, clip);
	EXPECT_EQ(contents(dest), contents(src));
	dest.fill(0);
	prio_copyscrollbitmap(dest, src, 0, nullptr, 0, nullptr, clip, pri, 0);
	EXPECT_EQ(contents(dest), contents(src));
	dest.fill(0);
	primask_copyscrollbitmap(dest, src, 0, nullptr, 0, nullptr, clip, pri, 1, 0);
	EXPECT_EQ(contents(dest), contents(src));
	// that value as the pen means no pen at all
	dest.fill(0);
	copyscrollbitmap_trans(dest, src, 0, nullptr, 0, nullptr, clip, 0xffffffff);
	EXPECT_EQ(contents(dest), contents(src));
	// any other pen is skipped
	dest.fill(0);
	copyscrollbitmap_trans(dest, src, 0, nullptr, 0, nullptr, clip, 0x00123456);
	EXPECT_EQ(dest.pix(0, 0), 0u);
	EXPECT_EQ(dest.pix(0, 1), 0xffffffffu);
}

TEST(DrawgfxScroll, EmptySourceDrawsNothing)
{
	bitmap_ind16 src(0, 0);
	bitmap_ind16 dest = gfxtest::filled<bitmap_ind16>(8, 8, UNTOUCHED);
	const std::int32_t rows[] = { 5 };
	copyscrollbitmap(dest, src, 1, rows, 0, nullptr, rectangle(0, 7, 0, 7));
	EXPECT_EQ(contents(dest), contents(gfxtest::filled<bitmap_ind16>(8, 8, UNTOUCHED)));
}

} // namespace drawgfx_scroll_test
