// Rectangle and disk components: the integer "over" blend and the exact
// coverage of the disk's edge pixels.
#include "emu/render/rendlay.h"

#include "layout_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

class LayoutShape : public laytest::Layout
{
protected:
	// a shape in part of its element: a clear rectangle keeps the element's
	// extent at 0 to 1
	layout_element &shape(const std::string &kind, const std::string &bounds, const std::string &color)
	{
		return make_element("<rect><color alpha=\"0\"/></rect><" + kind + ">" + bounds + color + "</" + kind + ">");
	}

	static std::uint32_t alpha(const bitmap_argb32 &bm, int x, int y) { return bm.pix(y, x) >> 24; }
};

const std::string COLOUR = "<color red=\"0.5\" green=\"0.25\" blue=\"1\"/>";

TEST_F(LayoutShape, RectangleOverAndItsLimits)
{
	layout_element &opaque = make_element("<rect>" + COLOUR + "</rect>");
	EXPECT_EQ(draw_state(opaque, 0, 4, 4, 0x12345678).pix(1, 1), 0xff7f3fffU);

	// 0.5 gives A = 127: over clear, the colour at alpha 127; over opaque, opaque
	layout_element &half = make_element("<rect><color red=\"0.5\" green=\"0.25\" blue=\"1\" alpha=\"0.5\"/></rect>");
	const std::uint32_t r = unsigned(0.5f * 65025.0f) / 255, g = unsigned(0.25f * 65025.0f) / 255;
	EXPECT_EQ(draw_state(half, 0, 4, 4, 0).pix(2, 2), (127U << 24) | (r << 16) | (g << 8) | 0xffU);
	const rgb_t over(draw_state(half, 0, 4, 4, 0xff000000).pix(2, 2));
	EXPECT_EQ(over.a(), 0xff);
	// (255 x 128 x 0 + 32512 x 127) / (255 x 255)
	EXPECT_EQ(over.r(), (32512U * 127) / (255 * 255));

	// below 1/255: coloured pixels stay, clear ones become 0, the disk draws nothing
	layout_element &faint = make_element("<rect><color alpha=\"0.001\"/></rect>");
	EXPECT_EQ(draw_state(faint, 0, 4, 4, 0x80112233).pix(0, 0), 0x80112233U);
	EXPECT_EQ(draw_state(faint, 0, 4, 4, 0x00112233).pix(0, 0), 0U);
	layout_element &faintdisk = make_element("<disk><color alpha=\"0.001\"/></disk>");
	const bitmap_argb32 d = draw_state(faintdisk, 0, 8, 8, 0x00112233);
	for (int y = 0; y < 8; ++y)
		for (int x = 0; x < 8; ++x)
			ASSERT_EQ(d.pix(y, x), 0x00112233U);
}

TEST_F(LayoutShape, DiskCoverageIsExactAndSymmetric)
{
	layout_element &disk = shape("disk", "<bounds left=\"0.1\" top=\"0.1\" right=\"0.9\" bottom=\"0.9\"/>", "");
	const bitmap_argb32 bm = draw_state(disk, 0, 12, 12);
	EXPECT_EQ(alpha(bm, 3, 1), 0x20U);
	EXPECT_EQ(alpha(bm, 4, 1), 0x8cU);
	EXPECT_EQ(alpha(bm, 5, 1), 0xc3U);
	EXPECT_EQ(bm.pix(6, 6), 0xffffffffU);
	EXPECT_EQ(bm.pix(3, 3), 0xffffffffU);
	EXPECT_EQ(alpha(bm, 0, 0), 0U);
	EXPECT_EQ(alpha(bm, 0, 6), 0U);
	for (int y = 0; y < 12; ++y)
		for (int x = 0; x < 12; ++x)
		{
			EXPECT_EQ(alpha(bm, x, y), alpha(bm, 11 - x, y)) << x << "," << y;
			EXPECT_EQ(alpha(bm, x, y), alpha(bm, x, 11 - y)) << x << "," << y;
			EXPECT_EQ(alpha(bm, x, y), alpha(bm, y, x)) << x << "," << y;
		}

	// within one row only that row, each pixel the area in its columns
	layout_element &flat = shape("disk", "<bounds left=\"0.1\" top=\"0.41\" right=\"0.9\" bottom=\"0.49\"/>", "");
	const bitmap_argb32 row = draw_state(flat, 0, 8, 8);
	int drawn = 0;
	for (int y = 0; y < 8; ++y)
		for (int x = 0; x < 8; ++x)
			if (alpha(row, x, y))
			{
				EXPECT_EQ(y, 3);
				++drawn;
			}
	EXPECT_EQ(drawn, 8);
	// the ellipse is 6.4 x 0.64 pixels; its middle columns hold most of its height
	EXPECT_GT(alpha(row, 4, 3), alpha(row, 1, 3));
	EXPECT_LT(alpha(row, 4, 3), 0xa4U);

	// nothing to divide by: no pixel
	layout_element &none = shape("disk", "<bounds left=\"0.5\" top=\"0.1\" right=\"0.5\" bottom=\"0.9\"/>", "");
	const bitmap_argb32 empty = draw_state(none, 0, 12, 12);
	for (int y = 0; y < 12; ++y)
		for (int x = 0; x < 12; ++x)
			ASSERT_EQ(empty.pix(y, x), 0U);
}

TEST_F(LayoutShape, DiskInteriorUsesPremultipliedWeights)
{
	const float r = 0.3f, g = 0.6f, b = 0.9f, a = 0.6f;
	layout_element &disk = shape("disk", "<bounds left=\"0.1\" top=\"0.1\" right=\"0.9\" bottom=\"0.9\"/>",
			"<color red=\"0.3\" green=\"0.6\" blue=\"0.9\" alpha=\"0.6\"/>");
	const std::uint32_t under = 0x80204060;
	const rgb_t got(draw_state(disk, 0, 12, 12, under).pix(6, 6));

	const std::uint32_t A = std::uint32_t(a * 255.0f);
	const std::uint32_t den = 0x80 * (255 - A) + 255 * A;
	const auto channel = [&] (float c, std::uint32_t d) { return (0x80 * (255 - A) * d + std::uint32_t(double(c * a) * 16581375.0)) / den; };
	EXPECT_EQ(got.a(), den / 255);
	EXPECT_EQ(got.r(), channel(r, 0x20));
	EXPECT_EQ(got.g(), channel(g, 0x40));
	EXPECT_EQ(got.b(), channel(b, 0x60));

	// opaque: the colour itself
	layout_element &solid = shape("disk", "<bounds left=\"0.1\" top=\"0.1\" right=\"0.9\" bottom=\"0.9\"/>", COLOUR);
	EXPECT_EQ(draw_state(solid, 0, 12, 12, under).pix(6, 6), 0xff7f3fffU);
}

} // anonymous namespace
