// Segment drawing and the LED digit components, drawn at their design size
// so that every pixel can be checked where the segments put it.
#include "emu/render/rendlay_component.h"

#include "layout_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// the protected drawing helpers, opened for the tests
struct seg : layout_element::component
{
	using component::apply_skew;
	using component::draw_segment_decimal;
	using component::draw_segment_diagonal_1;
	using component::draw_segment_horizontal;
	using component::draw_segment_horizontal_caps;
	using component::draw_segment_vertical_caps;
};

constexpr rgb_t PEN(0xff, 0x10, 0x20, 0x30);

// first and last set column of a row, (-1, -1) when none; fails on a gap
std::pair<int, int> run(const bitmap_argb32 &bm, int y, std::uint32_t value)
{
	int first = -1, last = -1;
	for (int x = 0; x < bm.width(); ++x)
	{
		if (bm.pix(y, x) != value)
			continue;
		if ((last >= 0) && (last != x - 1))
			ADD_FAILURE() << "gap in row " << y << " before column " << x;
		if (first < 0)
			first = x;
		last = x;
	}
	return { first, last };
}

std::pair<int, int> column_run(const bitmap_argb32 &bm, int x, std::uint32_t value)
{
	int first = -1, last = -1;
	for (int y = 0; y < bm.height(); ++y)
		if (bm.pix(y, x) == value)
		{
			if (first < 0)
				first = y;
			last = y;
		}
	return { first, last };
}

int count(const bitmap_argb32 &bm, std::uint32_t value)
{
	int n = 0;
	for (int y = 0; y < bm.height(); ++y)
		for (int x = 0; x < bm.width(); ++x)
			n += bm.pix(y, x) == value;
	return n;
}

bitmap_argb32 blank(int w, int h, std::uint32_t fill = 0)
{
	bitmap_argb32 bm(w, h);
	bm.fill(fill);
	return bm;
}

using P = std::pair<int, int>;
const P NONE{ -1, -1 };

TEST(LayoutSegments, BarsCapsDiagonalsDotsAndShear)
{
	{
		// width 1 draws nothing, width 2 the one row from x0 to x1 - 1
		bitmap_argb32 bm = blank(30, 12);
		seg::draw_segment_horizontal(bm, 10, 20, 5, 1, PEN);
		EXPECT_EQ(count(bm, PEN), 0);
		seg::draw_segment_horizontal(bm, 10, 20, 5, 2, PEN);
		EXPECT_EQ(run(bm, 5, PEN), P(10, 19));
		EXPECT_EQ(count(bm, PEN), 10);
	}
	struct row { int caps; int y; P expected; } const rows[] = {
		{ 0, 3, NONE }, { 0, 4, P(10, 19) }, { 0, 5, P(10, 19) }, { 0, 6, P(10, 19) }, { 0, 7, NONE },
		{ 3, 4, P(11, 18) }, { 3, 5, P(10, 19) }, { 3, 6, P(11, 18) },
		{ 1, 4, P(11, 19) }, { 2, 4, P(10, 18) },
	};
	for (const row &r : rows)
	{
		bitmap_argb32 bm = blank(30, 12);
		seg::draw_segment_horizontal_caps(bm, 10, 20, 5, 4, r.caps, PEN);
		EXPECT_EQ(run(bm, r.y, PEN), r.expected) << "caps " << r.caps << " row " << r.y;
	}
	{
		// width 16: the inset is at least 16 / 8, then one more per column
		bitmap_argb32 bm = blank(40, 60);
		seg::draw_segment_vertical_caps(bm, 10, 50, 20, 16, 3, PEN);
		for (int offs = 0; offs < 8; ++offs)
		{
			const int inset = std::max(offs, 2);
			EXPECT_EQ(column_run(bm, 20 + offs, PEN), P(10 + inset, 49 - inset)) << offs;
			EXPECT_EQ(column_run(bm, 20 - offs, PEN), P(10 + inset, 49 - inset)) << -offs;
		}
		EXPECT_EQ(column_run(bm, 28, PEN), NONE);
		EXPECT_EQ(column_run(bm, 12, PEN), NONE);
	}
	{
		// partly outside: the inside pixels are those of the same band drawn
		// wholly inside a larger bitmap, and no others
		bitmap_argb32 small = blank(20, 20), large = blank(120, 120);
		seg::draw_segment_diagonal_1(small, -10, 30, -20, 40, 10, PEN);
		seg::draw_segment_diagonal_1(large, 40, 80, 30, 90, 10, PEN);
		int set = 0;
		for (int y = 0; y < 20; ++y)
			for (int x = 0; x < 20; ++x)
			{
				EXPECT_EQ(small.pix(y, x), large.pix(y + 50, x + 50)) << x << "," << y;
				set += small.pix(y, x) == PEN;
			}
		EXPECT_GT(set, 0);
	}
	{
		bitmap_argb32 bm = blank(20, 20);
		seg::draw_segment_decimal(bm, 10, 10, 1, PEN);
		EXPECT_EQ(count(bm, PEN), 0);
		seg::draw_segment_decimal(bm, 10, 10, 8, PEN);
		EXPECT_EQ(run(bm, 10, PEN), P(6, 13));
		EXPECT_EQ(column_run(bm, 10, PEN), P(7, 13));
	}
	{
		// shear 0 changes nothing; shear s clears s columns of row 0
		bitmap_argb32 bm = blank(20, 10, PEN);
		seg::apply_skew(bm, 0);
		EXPECT_EQ(count(bm, PEN), 200);
		seg::apply_skew(bm, 4);
		EXPECT_EQ(run(bm, 0, PEN), P(4, 19));
		EXPECT_EQ(run(bm, 9, PEN), P(0, 19));     // 4 * 1 / 10 moves nothing
		EXPECT_EQ(run(bm, 5, PEN), P(2, 19));
	}
	{
		// a shear wider than the bitmap keeps every row to itself
		bitmap_argb32 bm = blank(10, 4, PEN);
		seg::apply_skew(bm, 15);
		EXPECT_EQ(run(bm, 0, PEN), NONE);
		EXPECT_EQ(run(bm, 3, PEN), P(3, 9));
		EXPECT_EQ(run(bm, 2, PEN), P(7, 9));
	}
}


constexpr std::uint32_t LIT = 0xffffffff;
constexpr std::uint32_t FAINT = 0x20ffffff;

class LayoutLed : public laytest::Layout
{
protected:
	// at the design size the scaling copies pixel for pixel
	bitmap_argb32 digit(const std::string &kind, int state, int height = 400)
	{
		return draw_state(make_element("<" + kind + "/>"), state, 290, height);
	}
};

TEST_F(LayoutLed, SevenSegmentsLitFaintAndTheUnshearedDot)
{
	const bitmap_argb32 off = digit("led7seg", 0);
	const bitmap_argb32 eight = digit("led7seg", 0x7f);
	const bitmap_argb32 dot = digit("led7seg", 0x80);

	// every pixel drawn is faint in state 0, and what is lit in 0x7F and
	// 0x80 together is all of it
	EXPECT_EQ(count(off, LIT), 0);
	const int all = count(off, FAINT);
	EXPECT_GT(all, 0);
	EXPECT_EQ(count(off, 0), 290 * 400 - all);
	EXPECT_EQ(count(eight, LIT) + count(eight, FAINT), all);
	EXPECT_EQ(count(eight, FAINT), count(dot, LIT));
	EXPECT_EQ(count(dot, FAINT), count(eight, LIT));
	EXPECT_EQ(eight.pix(380, 270), FAINT);
	EXPECT_EQ(dot.pix(380, 270), LIT);

	// the dot is a disc on column 270, row 380 ...
	EXPECT_EQ(run(dot, 380, LIT), P(250, 289));
	EXPECT_EQ(column_run(dot, 270, LIT), P(361, 399));
	EXPECT_EQ(column_run(dot, 269, LIT), P(361, 399));
	// ... while the bottom bar's middle row moved by 40 x 20 / 400 columns
	const bitmap_argb32 bottom = digit("led7seg", 0x08);
	EXPECT_EQ(run(bottom, 380, LIT), P(31 + 2, 218 + 2));
	// and the top row by nearly the whole shear
	const bitmap_argb32 top = digit("led7seg", 0x01);
	EXPECT_EQ(run(top, 20, LIT), P(31 + 38, 218 + 38));
}

TEST_F(LayoutLed, CommaCutAtTheFootAndTheGts1Notch)
{
	for (const auto &[kind, bit] : { std::pair<const char *, int>{ "led14segsc", 15 }, { "led16segsc", 17 } })
	{
		const bitmap_argb32 comma = digit(kind, 1 << bit, 440);
		EXPECT_EQ(column_run(comma, 230, LIT), P(430, 439)) << kind;
		// the faint dot, drawn after the comma, covers its first rows here
		EXPECT_EQ(column_run(comma, 260, LIT), P(398, 424)) << kind;
		// the dot, drawn after the comma, stays faint
		EXPECT_EQ(comma.pix(380, 270), FAINT) << kind;
	}

	const bitmap_argb32 bar = digit("led8seg_gts1", 0x08);
	// the bar's top row 361 moved 3 columns: lit up to the notch and after it
	const int s = 3;
	EXPECT_EQ(bar.pix(361, 118 + s), LIT);
	EXPECT_EQ(bar.pix(361, 166 + s), LIT);
	for (int x = 119; x <= 165; ++x)
		EXPECT_NE(bar.pix(361, x + s), LIT) << x;
	// the unlit centre bar shows inside the notch, with clear gaps around it
	for (int x : { 119, 122, 162, 165 })
		EXPECT_EQ(bar.pix(361, x + s), 0U) << x;
	EXPECT_EQ(bar.pix(361, 142 + s), FAINT);
	// the bar's lower rows are whole
	for (int y = 389; y <= 399; ++y)
	{
		const int shift = 40 * (400 - y) / 400;
		const int inset = std::max(y - 380, 5);
		EXPECT_EQ(run(bar, y, LIT), P(26 + inset + shift, 223 - inset + shift)) << y;
	}
}

TEST_F(LayoutLed, StatesAndTheWholeElementBitmap)
{
	struct row { const char *kind; int maxstate; int extra; } const rows[] = {
		{ "led7seg", 255, 0x100 }, { "led8seg_gts1", 255, 0x300 }, { "led14seg", 16383, 0x4000 },
		{ "led14segsc", 65535, 0x10000 }, { "led16seg", 65535, 0x10000 }, { "led16segsc", 262143, 0x40000 },
	};
	for (const row &r : rows)
	{
		layout_element &elem = make_element(std::string("<") + r.kind + "/>");
		EXPECT_EQ(elem.state_mask(), r.maxstate) << r.kind;
		// bits above the kind's range light nothing more
		const int state = 0x55 & r.maxstate;
		const bitmap_argb32 plain = draw_state(elem, state, 58, 80);
		const bitmap_argb32 high = draw_state(elem, state | r.extra, 58, 80);
		for (int y = 0; y < 80; ++y)
			for (int x = 0; x < 58; ++x)
				ASSERT_EQ(plain.pix(y, x), high.pix(y, x)) << r.kind << " " << x << "," << y;
	}

	// a digit in a quarter of its element still fills the element's bitmap
	const bitmap_argb32 alone = digit("led7seg", 0x7f);
	layout_element &quarter = make_element("<rect><color alpha=\"0\"/></rect><led7seg><bounds x=\"0.5\" y=\"0.5\" width=\"0.5\" height=\"0.5\"/></led7seg>");
	const bitmap_argb32 shared = draw_state(quarter, 0x7f, 290, 400);
	EXPECT_EQ(count(shared, LIT), count(alone, LIT));
	EXPECT_EQ(shared.pix(20, 100), alone.pix(20, 100));

	// a translucent colour blends the digit over what the bitmap holds
	layout_element &half = make_element("<led7seg><color red=\"1\" green=\"0\" blue=\"0\" alpha=\"0.5\"/></led7seg>");
	const bitmap_argb32 over = draw_state(half, 0x80, 290, 400, 0xff0000ff);
	const rgb_t p(over.pix(380, 270));
	// 255 x 128 / 256 of the digit plus as much of what was there
	EXPECT_EQ(p.a(), 0xfe);
	EXPECT_EQ(p.r(), 0x7f);
	EXPECT_EQ(p.b(), 0x7f);
}

} // anonymous namespace
