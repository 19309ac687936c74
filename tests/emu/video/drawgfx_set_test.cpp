// Tile layouts and tile sets: the fraction encoding, decoding on first use,
// pen-usage masks, raw sets and views, and changing the source.
#include "drawgfx_fixture.h"

#include "emu/emu_exception.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using gfxtest::packed_layout;

// The encoding packs three fields under a marker bit: bit 31 says "fraction", bits 27-30 hold the
// numerator, bits 23-26 the denominator, and the low 23 bits a plain offset. RGN_FRAC(1, 2) + 4 is
// 0x80000000 + 0x08000000 + 0x01000000 + 4 = 0x89000004.
TEST(DrawgfxLayout, ConstantsAndFractions)
{
	EXPECT_EQ(MAX_GFX_PLANES, 8);
	EXPECT_EQ(MAX_GFX_SIZE, 32);
	EXPECT_EQ(RAW_LAYOUT_MARKER, 0x12345678u);
	EXPECT_EQ(RGN_FRAC(1, 1), 0x88800000u);
	EXPECT_EQ(RGN_FRAC(1, 2) + 4, 0x89000004u);
	EXPECT_EQ(RGN_FRAC(0, 0), 0x80000000u);
	// 15 is the largest numerator four bits can hold, so this also shows that a full field does
	// not spill into the marker bit or the denominator.
	EXPECT_EQ(FRAC_NUM(RGN_FRAC(15, 3) + 7), 15u);
	EXPECT_EQ(FRAC_DEN(RGN_FRAC(15, 3) + 7), 3u);
	EXPECT_EQ(FRAC_OFFSET(RGN_FRAC(15, 3) + 7), 7u);
	EXPECT_FALSE(IS_FRAC(0x7fffffff));
}

// planes 0 and 8, columns 0-7, increment 16 over 0xF0 0x3C
gfx_layout two_plane_layout()
{
	// Value-initialised, so y_offsets[0] stays 0 and the single row starts at the element's first
	// bit.
	gfx_layout layout{};
	layout.width = 8;
	layout.height = 1;
	layout.total = 1;
	layout.planes = 2;
	layout.plane_offsets[0] = 0;
	layout.plane_offsets[1] = 8;
	for (std::uint32_t x = 0; x < 8; x++)
		layout.x_offsets[x] = x;
	// In bits, like the offsets: element 1 would start at byte 2 of the source.
	layout.increment = 16;
	return layout;
}

std::vector<std::uint8_t> element(gfx_element &gfx, std::uint32_t code)
{
	// Fetching the data is what triggers the decode of a dirty element, so callers need no
	// decode() first. Rows are stepped by row_pitch(), not width(), because a clipped or raw set
	// can have rows longer than its visible width.
	const std::uint8_t *const p = gfx.get_data(code);
	std::vector<std::uint8_t> result;
	for (std::uint32_t y = 0; y < gfx.height(); y++)
		for (std::uint32_t x = 0; x < gfx.width(); x++)
			result.push_back(p[y * gfx.row_pitch() + x]);
	return result;
}

TEST(DrawgfxSet, PlanesDecodeFromTheTopBitWithAndWithoutXor)
{
	const std::uint8_t source[] = { 0xf0, 0x3c };
	gfx_element plain(nullptr, two_plane_layout(), source, 0, 1, 0);
	// The first plane supplies the higher pen bit. Pixel 0 has 1 in 0xf0 and 0 in 0x3c, giving 2;
	// pixel 2 has both bits, giving 3; pixel 4 has only the second, giving 1. Pens 0 to 3 all
	// occur, hence the usage mask 0xf.
	EXPECT_EQ(element(plain, 0), (std::vector<std::uint8_t>{ 2, 2, 3, 3, 1, 1, 0, 0 }));
	EXPECT_EQ(plain.pen_usage(0), 0xfu);

	// The mask is applied to the bit position, so 7 swaps bit 0 with bit 7 inside each source byte
	// and the row comes out mirrored.
	gfx_element reversed(nullptr, two_plane_layout(), source, 7, 1, 0);
	EXPECT_EQ(element(reversed, 0), (std::vector<std::uint8_t>{ 0, 0, 1, 1, 3, 3, 2, 2 }));
	EXPECT_EQ(reversed.xor_mask(), 7u);
}

TEST(DrawgfxSet, NothingIsDecodedBeforeFirstUse)
{
	const std::uint8_t source[] = { 0xf0, 0x3c, 0xff, 0xff };
	gfx_layout layout = two_plane_layout();
	layout.total = 2;
	gfx_element gfx(nullptr, layout, source, 0, 1, 0);
	EXPECT_EQ(gfx.dirty_flags(), (std::vector<std::uint8_t>{ 1, 1 }));
	EXPECT_EQ(gfx.own_pixels(), std::vector<std::uint8_t>(16, 0));

	// the mask asks for element 1 alone
	EXPECT_EQ(gfx.pen_usage(1), 0x8u);
	// Element 1 reads bytes 2 and 3, both 0xff, so its pixels are all pen 3 and its mask is 1 <<
	// 3. Element 0 must stay dirty, and its first pixel still reads 0 where a decode would have
	// stored 2.
	EXPECT_EQ(gfx.dirty_flags(), (std::vector<std::uint8_t>{ 1, 0 }));
	EXPECT_EQ(gfx.own_pixels()[0], 0);
	EXPECT_EQ(gfx.dirty_sequence(), 1u);
}

TEST(DrawgfxSet, MasksFollowTheColourDepth)
{
	const std::vector<std::uint8_t> zeros(64, 0);
	struct
	{
		std::uint16_t planes;
		std::uint16_t depth;
		// Whether usage masks are kept: 5 planes make 32 pens and still have them, 6 planes make
		// 64 and do not.
		bool masks;
	} const cases[] = { { 1, 2, true }, { 4, 16, true }, { 5, 32, true }, { 6, 64, false }, { 8, 256, false } };
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.planes);
		gfx_element gfx(nullptr, packed_layout(c.planes, 8, 1, 1), zeros.data(), 0, 1, 0);
		EXPECT_EQ(gfx.color_depth(), c.depth);
		EXPECT_EQ(gfx.color_granularity(), c.depth);
		EXPECT_EQ(gfx.has_pen_usage(), c.masks);
		if (c.masks)
		{
			EXPECT_EQ(gfx.pen_usage(0), 1u); // all pixels 0
		}
	}

	// depths past 16 bits are 0, whatever the plane count, without masks
	for (std::uint16_t planes : { 16, 31, 32 })
	{
		gfx_layout raw{};
		raw.width = raw.height = 1;
		raw.total = 1;
		raw.planes = planes;
		// The marker makes this a raw layout, so the plane count serves only to give the depth and
		// the limit of 8 planes checked in the next test does not apply. A count of 32 matters
		// because shifting a 32-bit 1 that far is undefined in C++.
		raw.plane_offsets[0] = RAW_LAYOUT_MARKER;
		raw.y_offsets[0] = 8;
		raw.increment = 8;
		gfx_element gfx(nullptr, raw, zeros.data(), 0, 1, 0);
		EXPECT_EQ(gfx.color_depth(), 0) << planes;
		EXPECT_FALSE(gfx.has_pen_usage()) << planes;
	}
}

TEST(DrawgfxSet, LayoutsPastTheOffsetTablesAreRefused)
{
	const std::uint8_t source[8] = {};
	// Start from layouts at or under the limits and push one field just past it: 9 planes against
	// 8, and 33 columns or rows against 32.
	gfx_layout nine = packed_layout(8, 1, 1, 1);
	nine.planes = 9;
	gfx_layout wide = packed_layout(1, 32, 1, 1);
	wide.width = 33;
	gfx_layout tall = packed_layout(1, 1, 32, 1);
	tall.height = 33;
	for (const gfx_layout *layout : { &nine, &wide, &tall })
		EXPECT_THROW(gfx_element(nullptr, *layout, source, 0, 1, 0), emu_fatalerror);

	// with their own tables they are fine
	const std::array<std::uint32_t, 33> offsets{};
	wide.ext_x_offsets = offsets.data();
	tall.ext_y_offsets = offsets.data();
	EXPECT_EQ(gfx_element(nullptr, wide, source, 0, 1, 0).width(), 33);
	EXPECT_EQ(gfx_element(nullptr, tall, source, 0, 1, 0).height(), 33);
}

TEST(DrawgfxSet, NewSourceShowsOnlyAfterItsDecode)
{
	std::uint8_t first[] = { 0xf0, 0x3c };
	const std::uint8_t second[] = { 0x0f, 0x00 };
	gfx_element gfx(nullptr, two_plane_layout(), first, 0, 1, 0);
	EXPECT_EQ(element(gfx, 0), (std::vector<std::uint8_t>{ 2, 2, 3, 3, 1, 1, 0, 0 }));

	// decoded pixels stay until the element is marked dirty
	first[0] = 0;
	EXPECT_EQ(element(gfx, 0), (std::vector<std::uint8_t>{ 2, 2, 3, 3, 1, 1, 0, 0 }));

	gfx.set_source(second);
	EXPECT_EQ(gfx.dirty_flags(), std::vector<std::uint8_t>{ 1 });
	// 0x0f sets the higher pen bit for the last four pixels and 0x00 adds nothing, so the pens are
	// 0 and 2 and the mask is binary 101. Replacing the source marks the element dirty but leaves
	// the dirty sequence at 1.
	EXPECT_EQ(element(gfx, 0), (std::vector<std::uint8_t>{ 0, 0, 0, 0, 2, 2, 2, 2 }));
	EXPECT_EQ(gfx.pen_usage(0), 0x5u);
	EXPECT_EQ(gfx.dirty_sequence(), 1u);
}

TEST(DrawgfxSet, SourceClipMovesTheVisibleWindow)
{
	const std::vector<std::uint8_t> source(3 * 64, 0);
	gfx_element gfx(nullptr, packed_layout(8, 8, 8, 3), source.data(), 0, 1, 0);
	// The arguments are left, width, top, height. The pointer for code 2 skips two whole 64-byte
	// elements, one 8-byte row and 2 pixels, 138 bytes in total; the pitch stays that of the full
	// element.
	gfx.set_source_clip(2, 4, 1, 6);
	EXPECT_EQ(gfx.get_data(2), gfx.pixels() + 2 * 64 + 8 + 2);
	EXPECT_EQ(gfx.width(), 4);
	EXPECT_EQ(gfx.height(), 6);
	EXPECT_EQ(gfx.full_width(), 8);
	EXPECT_EQ(gfx.full_height(), 8);
	EXPECT_EQ(gfx.start_x(), 2);
	EXPECT_EQ(gfx.start_y(), 1);
}

TEST(DrawgfxSet, RawLayoutsReadTheSourceInPlace)
{
	std::vector<std::uint8_t> source(100 * 256, 0);
	source[5 * 256 + 16 + 3] = 42;
	gfx_element gfx(nullptr, packed_layout(4, 8, 8, 1), nullptr, 0, 1, 0);
	// Strides are given in bits: 128 becomes a 16-byte row and 2048 a 256-byte element. The switch
	// also replaces the 4-plane depth of 16 with 256 and drops the set's own pixel buffer.
	gfx.set_raw_layout(source.data(), 16, 16, 100, 128, 2048);
	EXPECT_TRUE(gfx.raw_layout());
	EXPECT_EQ(gfx.row_pitch(), 16u);
	EXPECT_EQ(gfx.element_pitch(), 256u);
	EXPECT_EQ(gfx.element_count(), 100u);
	EXPECT_EQ(gfx.color_depth(), 256);
	EXPECT_FALSE(gfx.has_pen_usage());
	EXPECT_TRUE(gfx.own_pixels().empty());
	EXPECT_TRUE(gfx.plane_offsets().empty());
	EXPECT_EQ(gfx.dirty_flags(), std::vector<std::uint8_t>(100, 1));

	// Decoding a raw element just clears its dirty flag, since the pixels are already in the
	// source.
	gfx.decode(5);
	EXPECT_EQ(gfx.dirty_flags()[5], 0);
	EXPECT_EQ(source[5 * 256 + 16 + 3], 42); // nothing written
	EXPECT_EQ(gfx.get_data(5), source.data() + 5 * 256);
	EXPECT_EQ(gfx.get_data(5)[16 + 3], 42);
}

TEST(DrawgfxSet, RawViewShowsOneBitmap)
{
	std::uint8_t base[4 * 32] = {};
	// A 4 by 3 view with 32 bytes between rows, over 256 colours from base 16 in steps of 16: (256
	// - 16) / 16 = 15 colour sets. The element pitch of 0 means there is no next element to step
	// to.
	gfx_element gfx(nullptr, base, 4, 3, 32, 256, 16, 16);
	EXPECT_EQ(gfx.color_count(), 15u);
	EXPECT_EQ(gfx.color_base(), 16u);
	EXPECT_EQ(gfx.color_depth(), 16);
	EXPECT_EQ(gfx.element_count(), 1u);
	EXPECT_EQ(gfx.element_pitch(), 0u);
	EXPECT_TRUE(gfx.dirty_flags().empty());
	EXPECT_FALSE(gfx.has_pen_usage());
	EXPECT_EQ(gfx.dirty_sequence(), 1u);

	gfx.set_source_clip(1, 2, 2, 1);
	EXPECT_EQ(gfx.get_data(0), base + 32 * 2 + 1);
	gfx.set_source(base + 32);
	EXPECT_TRUE(gfx.dirty_flags().empty());
	EXPECT_EQ(gfx.pixels(), base + 32);

	// no granularity, or a base past the pens: nothing to draw with
	EXPECT_EQ(gfx_element(nullptr, base, 4, 3, 32, 256, 0, 0).color_count(), 0u);
	EXPECT_EQ(gfx_element(nullptr, base, 4, 3, 32, 16, 32, 16).color_count(), 0u);
}

TEST(DrawgfxSet, NewTotalsKeepDecodedElements)
{
	const std::vector<std::uint8_t> source = gfxtest::pack(4, gfxtest::pixels_of(8, 1, [] (int x, int, int n) { return (x + n) & 15; }, 20));
	gfx_element gfx(nullptr, packed_layout(4, 8, 1, 10), source.data(), 0, 1, 0);
	for (std::uint32_t code = 0; code < 10; code++)
		gfx.decode(code);
	const std::vector<std::uint8_t> decoded = gfx.own_pixels();

	// Same source, larger total: the elements are marked dirty again, yet the old 80 bytes are
	// carried over and the new 80 start as 0. Reading own_pixels() decodes nothing, so the
	// comparison sees the carried bytes themselves.
	gfx.set_source_and_total(source.data(), 20);
	EXPECT_EQ(gfx.element_count(), 20u);
	EXPECT_EQ(gfx.dirty_flags(), std::vector<std::uint8_t>(20, 1));
	ASSERT_EQ(gfx.own_pixels().size(), 160u);
	EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), gfx.own_pixels().begin()));
	EXPECT_EQ(std::vector<std::uint8_t>(gfx.own_pixels().begin() + 80, gfx.own_pixels().end()), std::vector<std::uint8_t>(80, 0));
	EXPECT_EQ(gfx.pen_usage().size(), 20u);

	gfx.set_source_and_total(source.data(), 10);
	EXPECT_EQ(gfx.own_pixels(), decoded);
	EXPECT_EQ(gfx.pen_usage(12), 0u); // past the count: no mask, nothing decoded
	EXPECT_EQ(gfx.dirty_sequence(), 1u);
}

} // anonymous namespace
