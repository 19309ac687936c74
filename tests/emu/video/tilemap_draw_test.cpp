// Drawing a 16 × 16 map (2 × 2 tiles) into a 32 × 32 screen, both bitmap
// kinds: which pixels each draw flag selects, priority stamping, scrolling
// of the whole plane and of row bands, the rotated paths and the graphics
// viewer's entry points.
#include "tilemap_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using tmtest::maprig;

namespace {

// the destination value pen p draws (palette offset included)
std::uint16_t expect_pixel(const bitmap_ind16 &, const tilemap_t &, std::uint32_t pen) { return std::uint16_t(pen); }
// The adjusted list is indexed without a bounds check, so the pen, offset included, has to lie
// inside it.
std::uint32_t expect_pixel(const bitmap_rgb32 &, const tilemap_t &map, std::uint32_t pen)
{
	return map.palette()->palette()->entry_list_adjusted()[pen];
}

template <class B>
struct DrawTest : public ::testing::Test
{
	// Fits both pixel types and lies above the pens of the 2 × 2 map, at most 3 × 64 + 63 = 255,
	// so an indexed pixel with this value was not drawn.
	static constexpr typename B::pixel_t untouched = 0x5a5a;

	maprig m;
	B dest{ 32, 32 };

	// tiles: category of memory index k from cats; pen 0 transparent in layer 0
	tilemap_t &small(std::vector<std::uint8_t> cats = { 0, 0, 0, 0 })
	{
		// cats is captured by value because the callback runs in later updates, after small() has
		// returned. It must not be empty, since its size is the divisor.
		m.extra = [cats](tile_data &tile, std::uint32_t index) { tile.category = cats[index % cats.size()]; };
		tilemap_t &map = m.create(2, 2);
		map.set_transparent_pen(0);
		dest.fill(untouched);
		// A known old priority, with bits in both halves, from which the stamping tests work out
		// their results.
		m.screen.priority().fill(0x21);
		return map;
	}

	// every destination pixel is what the map shows at (x + dx, y + dy), or untouched where pick says no
	void expect_shifted(tilemap_t &map, int dx, int dy, const std::function<bool(int, int)> &pick = nullptr)
	{
		map.pixmap_update();
		for (int y = 0; y < 32; y++)
			for (int x = 0; x < 32; x++)
			{
				// The remainder keeps the sign in C++, so 16 is added and the remainder taken
				// again: −3 becomes 13. pick receives these map coordinates, not the screen's.
				const int mx = ((x + dx) % 16 + 16) % 16, my = ((y + dy) % 16 + 16) % 16;
				const bool drawn = pick ? pick(mx, my) : true;
				const auto want = drawn ? expect_pixel(dest, map, map.pixels().pix(my, mx)) : untouched;
				ASSERT_EQ(dest.pix(y, x), want) << x << "," << y;
			}
	}
};

using kinds = ::testing::Types<bitmap_ind16, bitmap_rgb32>;
TYPED_TEST_SUITE(DrawTest, kinds);

TYPED_TEST(DrawTest, FlagsChooseCategoriesAndLayers)
{
	struct row { std::uint32_t flags; std::function<bool(int, int)> pick; };
	// memory 1 is of category 3; pen 0 (each tile's top-left pixel) transparent
	const std::vector<row> rows = {
		{ 0, [](int x, int y) { return !(x >= 8 && y < 8) && (x % 8 || y % 8); } },
		{ DRAWF_OPAQUE | 3, [](int x, int y) { return x >= 8 && y < 8; } },
		{ DRAWF_OPAQUE | DRAWF_ALL_CATEGORIES, nullptr },
		{ DRAWF_ALL_CATEGORIES, [](int x, int y) { return x % 8 || y % 8; } },
		{ DRAWF_LAYER1, [](int, int) { return false; } },
	};
	// The low bits of the flags carry the category: 0 takes the three tiles of category 0, 3 the
	// top-right tile alone. The last row draws nothing because the pens lie in layer 0. A null
	// pick expects every pixel drawn.
	for (const row &r : rows)
	{
		// A new map and refilled bitmaps for each row, so that nothing drawn by the row before can
		// pass for its result.
		tilemap_t &map = this->small({ 0, 3, 0, 0 });
		map.draw(this->m.screen, this->dest, this->dest.cliprect(), r.flags);
		this->expect_shifted(map, 0, 0, r.pick);
	}
}

TYPED_TEST(DrawTest, PriorityStamping)
{
	tilemap_t &map = this->small();
	map.draw(this->m.screen, this->dest, this->dest.cliprect(), DRAWF_OPAQUE, 4, 0xf0);
	// The stamp keeps the old bits under the mask and adds the priority: (0x21 & 0xf0) | 4 = 0x24.
	EXPECT_EQ(this->m.screen.priority().pix(5, 5), 0x24);
	this->m.screen.priority().fill(0x21);
	map.draw(this->m.screen, this->dest, this->dest.cliprect(), DRAWF_OPAQUE, 0, 0xff);
	// Priority 0 with mask 0xff changes nothing: (0x21 & 0xff) | 0 = 0x21.
	EXPECT_EQ(this->m.screen.priority().pix(5, 5), 0x21);
	// transparent pixels stamp nothing
	map.draw(this->m.screen, this->dest, this->dest.cliprect(), 0, 4, 0xf0);
	EXPECT_EQ(this->m.screen.priority().pix(0, 0), 0x21);
	// Column 1 of row 0 has pen 1, which is opaque, next to the transparent pen 0.
	EXPECT_EQ(this->m.screen.priority().pix(0, 1), 0x24);
}

TYPED_TEST(DrawTest, ScrollOfTheWholePlane)
{
	tilemap_t &map = this->small();
	map.set_scrollx(0, 16); // raw −W: the same as no scroll
	map.draw(this->m.screen, this->dest, this->dest.cliprect(), DRAWF_OPAQUE);
	this->expect_shifted(map, 0, 0);
	map.set_scrollx(0, 5);
	map.set_scrolly(0, 3);
	map.draw(this->m.screen, this->dest, this->dest.cliprect(), DRAWF_OPAQUE);
	this->expect_shifted(map, 5, 3);
	// The offset works against the scroll: screen column 0 now shows map column 5 − 2 = 3. The
	// second argument is for a flipped map and plays no part here.
	map.set_scrolldx(2, 0);
	map.draw(this->m.screen, this->dest, this->dest.cliprect(), DRAWF_OPAQUE);
	this->expect_shifted(map, 3, 3);
}

TYPED_TEST(DrawTest, RowBands)
{
	tilemap_t &map = this->small();
	map.set_scroll_rows(2);
	map.set_scrollx(1, 4);
	map.draw(this->m.screen, this->dest, this->dest.cliprect(), DRAWF_OPAQUE);
	for (int y = 0; y < 32; y++)
		for (int x = 0; x < 32; x++)
		{
			const int shift = (y % 16) < 8 ? 0 : 4;
			ASSERT_EQ(this->dest.pix(y, x), expect_pixel(this->dest, map, map.pixels().pix(y % 16, (x + shift) % 16))) << x << "," << y;
		}

	// flipped in Y the last entry scrolls the top band
	map.set_flip(TILEMAP_ATTR_FLIP_Y);
	map.draw(this->m.screen, this->dest, this->dest.cliprect(), DRAWF_OPAQUE);
	for (int y = 0; y < 32; y++)
		for (int x = 0; x < 32; x++)
		{
			// pixels() holds the picture already flipped, so only the shifts change places.
			const int shift = (y % 16) < 8 ? 4 : 0;
			ASSERT_EQ(this->dest.pix(y, x), expect_pixel(this->dest, map, map.pixels().pix(y % 16, (x + shift) % 16))) << x << "," << y;
		}

	// equal neighbours: one band, as the whole plane
	map.set_flip(0);
	map.set_scrollx(0, 4);
	map.draw(this->m.screen, this->dest, this->dest.cliprect(), DRAWF_OPAQUE);
	this->expect_shifted(map, 4, 0);

	this->dest.fill(this->untouched);
	// The two row entries are still set; with more than one entry in both directions nothing is
	// drawn.
	map.set_scroll_cols(2);
	map.draw(this->m.screen, this->dest, this->dest.cliprect(), DRAWF_OPAQUE);
	this->expect_shifted(map, 0, 0, [](int, int) { return false; });
}

TYPED_TEST(DrawTest, ColumnBands)
{
	tilemap_t &map = this->small();
	map.set_scroll_cols(2);
	map.set_scrolly(1, 2);
	map.draw(this->m.screen, this->dest, this->dest.cliprect(), DRAWF_OPAQUE);
	for (int y = 0; y < 32; y++)
		for (int x = 0; x < 32; x++)
		{
			// Entry 1 moves columns 8 to 15: screen (8, 0) shows map (8, 2).
			const int shift = (x % 16) < 8 ? 0 : 2;
			ASSERT_EQ(this->dest.pix(y, x), expect_pixel(this->dest, map, map.pixels().pix((y + shift) % 16, x % 16))) << x << "," << y;
		}
}

TYPED_TEST(DrawTest, DisabledMapsAndMissingStorage)
{
	tilemap_t &map = this->small();
	map.enable(false);
	map.draw(this->m.screen, this->dest, this->dest.cliprect(), DRAWF_OPAQUE, 4, 0xf0);
	map.draw_roz(this->m.screen, this->dest, this->dest.cliprect(), 0, 0, 0x8000, 0, 0, 0x8000, true, DRAWF_OPAQUE, 4, 0xf0);
	this->expect_shifted(map, 0, 0, [](int, int) { return false; });
	EXPECT_EQ(this->m.screen.priority().pix(3, 3), 0x21);

	TypeParam none;
	map.enable(true);
	// The bitmap has no storage, so the clip comes from dest. No pixel can be written, yet the
	// priority is stamped: (0x21 & 0xf0) | 4 = 0x24.
	map.draw(this->m.screen, none, this->dest.cliprect(), DRAWF_OPAQUE, 4, 0xf0);
	EXPECT_EQ(this->m.screen.priority().pix(3, 3), 0x24);
}

TEST(TilemapDraw, DebugDrawIgnoresEnableAndStampsNothing)
{
	maprig m;
	tilemap_t &map = m.create(2, 2);
	map.enable(false);
	bitmap_rgb32 dest(32, 32);
	m.screen.priority().fill(0x21);
	map.draw_debug(m.screen, dest, 3, 0);
	map.pixmap_update();
	EXPECT_EQ(dest.pix(0, 0), expect_pixel(dest, map, map.pixels().pix(0, 3)));
	EXPECT_EQ(dest.pix(31, 31), expect_pixel(dest, map, map.pixels().pix(15, 2)));
	EXPECT_EQ(m.screen.priority().pix(0, 0), 0x21);
}

TEST(TilemapDraw, AlphaZeroKeepsColoursAndClearsTheTopByte)
{
	maprig m;
	tilemap_t &map = m.create(2, 2);
	bitmap_rgb32 dest(32, 32);
	dest.fill(0xaa123456);
	// The alpha sits in the top byte of the flags. At 0 the old colour 0x123456 stays, but the
	// pixel is written back, which clears its 0xaa.
	map.draw(m.screen, dest, dest.cliprect(), DRAWF_OPAQUE | DRAWF_ALPHA | (0u << 24));
	EXPECT_EQ(dest.pix(4, 4), 0x00123456u);
}

TEST(TilemapDraw, RgbPensPastTheColourTableAreBlack)
{
	maprig m;
	tilemap_t &map = m.create(2, 2);
	map.set_palette_offset(0xffff0);
	bitmap_rgb32 dest(32, 32);
	map.draw(m.screen, dest, dest.cliprect(), DRAWF_OPAQUE);
	// Compared with black directly, because expect_pixel() would index the colour list past its
	// end.
	EXPECT_EQ(dest.pix(4, 4), std::uint32_t(rgb_t::black()));
}

TYPED_TEST(DrawTest, RotatedDrawing)
{
	tilemap_t &map = this->small();
	// a plain shift is a scrolled draw
	map.draw_roz(this->m.screen, this->dest, this->dest.cliprect(), 5 << 16, 3 << 16, 0x10000, 0, 0, 0x10000, true, DRAWF_OPAQUE);
	// Positions and steps are 16.16 fixed point, so 5 << 16 is 5 pixels and 0x10000 one pixel a
	// step. The shift is left in the map's own scroll values after the draw.
	EXPECT_EQ(map.scrollx(0), 5);
	EXPECT_EQ(map.scrolly(0), 3);
	this->expect_shifted(map, 5, 3);

	// without wrap: pixels past the map stay
	this->dest.fill(this->untouched);
	map.draw_roz(this->m.screen, this->dest, this->dest.cliprect(), 0, 0, 0x10000, 0, 0, 0x10000, false, DRAWF_OPAQUE);
	EXPECT_EQ(this->dest.pix(15, 15), expect_pixel(this->dest, map, map.pixels().pix(15, 15)));
	EXPECT_EQ(this->dest.pix(20, 20), this->untouched);
	EXPECT_EQ(this->dest.pix(2, 20), this->untouched);

	// zoomed twice, wrapped
	map.draw_roz(this->m.screen, this->dest, this->dest.cliprect(), 0, 0, 0x8000, 0, 0, 0x8000, true, DRAWF_OPAQUE);
	EXPECT_EQ(this->dest.pix(9, 7), expect_pixel(this->dest, map, map.pixels().pix(4, 3)));
	EXPECT_EQ(this->dest.pix(31, 31), expect_pixel(this->dest, map, map.pixels().pix(15, 15)));

	// a rotation by 90 degrees: x walks down the map
	map.draw_roz(this->m.screen, this->dest, this->dest.cliprect(), 0, 0, 0, 0x10000, 0x10000, 0, true, DRAWF_OPAQUE);
	// Screen x = 5 moves 5 lines down the map and y = 2 moves 2 columns across, so the two
	// coordinates change places.
	EXPECT_EQ(this->dest.pix(2, 5), expect_pixel(this->dest, map, map.pixels().pix(5, 2)));
}

TEST(TilemapDraw, WrapMasksWithWidthLessOne)
{
	maprig m;
	tilemap_t &map = m.create(12, 1); // 96 wide: masked with 95
	bitmap_ind16 dest(32, 32);
	map.draw_roz(m.screen, dest, dest.cliprect(), 32 << 16, 0, 0x10000, 0, 1, 0x10000, true, DRAWF_OPAQUE);
	map.pixmap_update();
	for (int x = 0; x < 32; x++)
		ASSERT_EQ(dest.pix(0, x), map.pixels().pix(0, x)) << x;
}

TEST(TilemapDraw, InfoForTheViewer)
{
	maprig m;
	m.extra = [](tile_data &tile, std::uint32_t index) {
		tile.code = index;
		tile.gfx_index = index == 3 ? 0xff : 0;
		tile.pen_base = 256 * index;
	};
	tilemap_t &map = m.create(2, 2);
	map.set_flip(TILEMAP_ATTR_FLIP_X | TILEMAP_ATTR_FLIP_Y);
	std::uint8_t gfx;
	std::uint32_t code, color;
	// The position is meant unflipped: column 0, row 1 gives index 1 × 2 + 0 = 2, although the map
	// flipped both ways shows index 1 there. The colour is the pen base divided by the set's pens
	// per colour: 512 / 256 = 2.
	map.get_info_debug(0, 1, gfx, code, color);
	EXPECT_EQ(gfx, 0);
	EXPECT_EQ(code, 2u);
	EXPECT_EQ(color, 2u); // 8-plane set: 256 pens a colour
	map.get_info_debug(1, 1, gfx, code, color);
	EXPECT_EQ(gfx, 0xff);
	EXPECT_EQ(code, 3u);
	// Without a graphics set there is no colour size to divide by, so the pen base of 768 is
	// reported as colour 0.
	EXPECT_EQ(color, 0u);
}

} // anonymous namespace
