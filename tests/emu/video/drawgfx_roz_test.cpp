// Rotated and zoomed copies: the mapping against a plain model of it, the
// source edges with and without wraparound, zoom, mirroring, and the
// priority and transparency forms.
#include "drawgfx_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace drawgfx_roz_test {

using gfxtest::contents;

constexpr std::uint16_t UNTOUCHED = 0xfffe;

bitmap_ind16 source(int w, int h)
{
	bitmap_ind16 src(w, h);
	for (int y = 0; y < h; y++)
		for (int x = 0; x < w; x++)
			src.pix(y, x) = std::uint16_t((y * 251 + x) % 0xfff0);
	return src;
}

struct mapping
{
	std::int32_t x0, y0, ux, uy, vx, vy;
};

bitmap_ind16 roz(const bitmap_ind16 &src, int dw, int dh, const mapping &m, bool wrap, const rectangle *clip = nullptr)
{
	bitmap_ind16 dest = gfxtest::filled<bitmap_ind16>(dw, dh, UNTOUCHED);
	copyrozbitmap(dest, clip ? *clip : rectangle(0, dw - 1, 0, dh - 1), src, m.x0, m.y0, m.ux, m.uy, m.vx, m.vy, wrap);
	return dest;
}

// The mapping taken at its word: every pixel's position computed afresh. With
// wraparound the sizes are powers of two, where the mask is a modulo.
bitmap_ind16 model(const bitmap_ind16 &src, int dw, int dh, const mapping &m, bool wrap)
{
	bitmap_ind16 dest = gfxtest::filled<bitmap_ind16>(dw, dh, UNTOUCHED);
	const std::uint32_t wf = std::uint32_t(src.width()) << 16, hf = std::uint32_t(src.height()) << 16;
	for (int y = 0; y < dh; y++)
		for (int x = 0; x < dw; x++)
		{
			std::uint32_t sx = std::uint32_t(m.x0) + std::uint32_t(x) * std::uint32_t(m.ux) + std::uint32_t(y) * std::uint32_t(m.vx);
			std::uint32_t sy = std::uint32_t(m.y0) + std::uint32_t(x) * std::uint32_t(m.uy) + std::uint32_t(y) * std::uint32_t(m.vy);
			if (wrap)
			{
				sx &= wf - 1;
				sy &= hf - 1;
			}
			else if (sx >= wf || sy >= hf)
				continue;
			dest.pix(y, x) = src.pix(int(sy >> 16), int(sx >> 16));
		}
	return dest;
}

constexpr std::int32_t ONE = 0x10000;

TEST(DrawgfxRoz, IdentityZoomAndMirror)
{
	const bitmap_ind16 src = source(16, 16);
	// identity: past the source nothing changes
	const bitmap_ind16 same = roz(src, 32, 32, { 0, 0, ONE, 0, 0, ONE }, false);
	for (int y = 0; y < 32; y++)
		for (int x = 0; x < 32; x++)
			ASSERT_EQ(same.pix(y, x), (x < 16 && y < 16) ? src.pix(y, x) : UNTOUCHED) << x << ", " << y;

	// half steps: each source pixel twice in both directions
	const bitmap_ind16 twice = roz(src, 32, 32, { 0, 0, ONE / 2, 0, 0, ONE / 2 }, false);
	for (int y = 0; y < 32; y++)
		for (int x = 0; x < 32; x++)
			ASSERT_EQ(twice.pix(y, x), src.pix(y / 2, x / 2)) << x << ", " << y;

	// double steps: every second pixel
	const bitmap_ind16 half = roz(src, 8, 8, { 0, 0, 2 * ONE, 0, 0, 2 * ONE }, false);
	for (int y = 0; y < 8; y++)
		for (int x = 0; x < 8; x++)
			ASSERT_EQ(half.pix(y, x), src.pix(2 * y, 2 * x)) << x << ", " << y;

	// mirrored from the last column; left of the first column is outside
	const bitmap_ind16 mirror = roz(src, 20, 16, { 15 * ONE, 0, -ONE, 0, 0, ONE }, false);
	for (int y = 0; y < 16; y++)
		for (int x = 0; x < 20; x++)
			ASSERT_EQ(mirror.pix(y, x), x < 16 ? src.pix(y, 15 - x) : UNTOUCHED) << x << ", " << y;

	// a negative start is not clamped
	const bitmap_ind16 shifted = roz(src, 16, 16, { -3 * ONE, -2 * ONE, ONE, 0, 0, ONE }, false);
	for (int y = 0; y < 16; y++)
		for (int x = 0; x < 16; x++)
			ASSERT_EQ(shifted.pix(y, x), (x >= 3 && y >= 2) ? src.pix(y - 2, x - 3) : UNTOUCHED) << x << ", " << y;
}

TEST(DrawgfxRoz, Wraparound)
{
	const bitmap_ind16 src = source(256, 256);
	const bitmap_ind16 dest = roz(src, 320, 300, { 0, 0, ONE, 0, 0, ONE }, true);
	for (int y = 0; y < 300; y += 7)
		for (int x = 0; x < 320; x++)
			ASSERT_EQ(dest.pix(y, x), src.pix(y % 256, x % 256)) << x << ", " << y;

	// a width of 320 masks positions with 319: bits 0-5 and 8
	bitmap_ind16 wide(320, 4);
	for (int x = 0; x < 320; x++)
		for (int y = 0; y < 4; y++)
			wide.pix(y, x) = std::uint16_t(x);
	// whatever the start: the running position wraps from 63 to 0 (and from
	// 319 to 256)
	std::set<int> columns;
	for (int start = 0; start < 640; start += 5)
	{
		const bitmap_ind16 shown = roz(wide, 200, 1, { start * ONE, 0, ONE, 0, 0, ONE }, true);
		for (int x = 0; x < 200; x++)
			columns.insert(shown.pix(0, x));
	}
	std::set<int> expected;
	for (int c = 0; c < 64; c++)
	{
		expected.insert(c);
		expected.insert(256 + c);
	}
	EXPECT_EQ(columns, expected);
}

TEST(DrawgfxRoz, BothPathsMatchThePlainModel)
{
	std::mt19937 rng(23206);
	std::uniform_int_distribution<std::int32_t> start(-40 * ONE, 40 * ONE), step(-3 * ONE, 3 * ONE);
	const bitmap_ind16 square = source(64, 32);
	for (int i = 0; i < 200; i++)
	{
		const bool wrap = i & 1;
		const bool rotated = i & 2;
		mapping m{ start(rng), start(rng), step(rng), rotated ? step(rng) : 0, rotated ? step(rng) : 0, step(rng) };
		SCOPED_TRACE(testing::Message() << i << ": " << m.x0 << " " << m.y0 << " " << m.ux << " " << m.uy << " " << m.vx << " " << m.vy);
		ASSERT_EQ(contents(roz(square, 37, 29, m, wrap)), contents(model(square, 37, 29, m, wrap)));
	}
	// a clip starts the walk at its corner
	const mapping m{ 5 * ONE, 3 * ONE, ONE + 77, 1234, -999, ONE / 3 };
	const rectangle clip(7, 30, 4, 20);
	const bitmap_ind16 clipped = roz(square, 37, 29, m, false, &clip);
	const bitmap_ind16 whole = model(square, 37, 29, m, false);
	for (int y = 0; y < 29; y++)
		for (int x = 0; x < 37; x++)
			ASSERT_EQ(clipped.pix(y, x), clip.contains(x, y) ? whole.pix(y, x) : UNTOUCHED) << x << ", " << y;
}

TEST(DrawgfxRoz, PriorityAndTransparentForms)
{
	const bitmap_ind16 src = source(8, 8);
	const rectangle clip(0, 7, 0, 7);
	bitmap_ind16 dest = gfxtest::filled<bitmap_ind16>(8, 8, UNTOUCHED);
	bitmap_ind8 pri = gfxtest::filled<bitmap_ind8>(8, 8, 0);
	pri.pix(0, 0) = 31;
	pri.pix(0, 1) = 63;
	pri.pix(0, 2) = 95;
	pri.pix(0, 3) = 2;
	// mask 0: only the priorities with low bits 31 stay, and bit 2 when asked
	prio_copyrozbitmap(dest, clip, src, 0, 0, ONE, 0, 0, ONE, false, pri, 0x4);
	EXPECT_EQ(dest.pix(0, 0), UNTOUCHED);
	EXPECT_EQ(dest.pix(0, 1), UNTOUCHED);
	EXPECT_EQ(dest.pix(0, 2), UNTOUCHED);
	EXPECT_EQ(dest.pix(0, 3), UNTOUCHED);
	EXPECT_EQ(dest.pix(0, 4), src.pix(0, 4));
	EXPECT_EQ(contents(pri), contents(gfxtest::filled<bitmap_ind8>(8, 8, 31)));

	// code 0 under mask 0xff: the plain copy, priorities untouched
	bitmap_ind16 plain = gfxtest::filled<bitmap_ind16>(8, 8, UNTOUCHED);
	copyrozbitmap(plain, clip, src, 0, 0, ONE, 0, 0, ONE, false);
	dest.fill(UNTOUCHED);
	pri.fill(0x21);
	primask_copyrozbitmap(dest, clip, src, 0, 0, ONE, 0, 0, ONE, false, pri, 0, 0xff);
	EXPECT_EQ(contents(dest), contents(plain));
	EXPECT_EQ(contents(pri), contents(gfxtest::filled<bitmap_ind8>(8, 8, 0x21)));
	primask_copyrozbitmap(dest, clip, src, 0, 0, ONE, 0, 0, ONE, false, pri, 0x04, 0xf0);
	EXPECT_EQ(contents(pri), contents(gfxtest::filled<bitmap_ind8>(8, 8, 0x24)));

	// a pen: skipped, its priority left alone by primask
	const std::uint32_t pen = src.pix(1, 1);
	dest.fill(UNTOUCHED);
	pri.fill(0x21);
	primask_copyrozbitmap_trans(dest, clip, src, 0, 0, ONE, 0, 0, ONE, false, pen, pri, 0x04, 0xf0);
	EXPECT_EQ(dest.pix(1, 1), UNTOUCHED);
	EXPECT_EQ(pri.pix(1, 1), 0x21);
	EXPECT_EQ(pri.pix(1, 2), 0x24);
	dest.fill(UNTOUCHED);
	pri.fill(0);
	prio_copyrozbitmap_trans(dest, clip, src, 0, 0, ONE, 0, 0, ONE, false, pri, 0, pen);
	EXPECT_EQ(dest.pix(1, 1), UNTOUCHED);
	EXPECT_EQ(pri.pix(1, 1), 0);
	EXPECT_EQ(dest.pix(1, 2), src.pix(1, 2));
	dest.fill(UNTOUCHED);
	copyrozbitmap_trans(dest, clip, src, 0, 0, ONE, 0, 0, ONE, false, pen);
	EXPECT_EQ(dest.pix(1, 1), UNTOUCHED);
	EXPECT_EQ(dest.pix(1, 2), src.pix(1, 2));
	// a 16-bit pixel never equals a pen above 0xffff
	dest.fill(UNTOUCHED);
	copyrozbitmap_trans(dest, clip, src, 0, 0, ONE, 0, 0, ONE, false, 0x10000 | pen);
	EXPECT_EQ(contents(dest), contents(plain));
}

TEST(DrawgfxRoz, RgbPenOfAllOnesIsAnOrdinaryPen)
{
	bitmap_rgb32 src = gfxtest::filled<bitmap_rgb32>(4, 4, 0xffffffff);
	src.pix(2, 2) = 0x00abcdef;
	bitmap_rgb32 dest = gfxtest::filled<bitmap_rgb32>(4, 4, 0x11111111);
	copyrozbitmap_trans(dest, rectangle(0, 3, 0, 3), src, 0, 0, ONE, 0, 0, ONE, true, 0xffffffff);
	for (int y = 0; y < 4; y++)
		for (int x = 0; x < 4; x++)
			EXPECT_EQ(dest.pix(y, x), (x == 2 && y == 2) ? 0x00abcdefu : 0x11111111u) << x << ", " << y;
	copyrozbitmap(dest, rectangle(0, 3, 0, 3), src, 0, 0, ONE, 0, 0, ONE, false);
	EXPECT_EQ(contents(dest), contents(src));
}

TEST(DrawgfxRoz, EmptySourceOrClipDrawsNothing)
{
	const bitmap_ind16 untouched = gfxtest::filled<bitmap_ind16>(8, 8, UNTOUCHED);
	for (bool wrap : { false, true })
	{
		bitmap_ind16 dest = gfxtest::filled<bitmap_ind16>(8, 8, UNTOUCHED);
		copyrozbitmap(dest, rectangle(0, 7, 0, 7), bitmap_ind16(0, 0), 0, 0, ONE, 0, 0, ONE, wrap);
		EXPECT_EQ(contents(dest), contents(untouched)) << wrap;
		copyrozbitmap(dest, rectangle(4, 3, 0, 7), source(8, 8), 0, 0, ONE, 0, 0, ONE, wrap);
		EXPECT_EQ(contents(dest), contents(untouched)) << wrap;
	}
}

} // namespace drawgfx_roz_test
