/*
 * Exercises pixel bitmaps that own their storage and views over borrowed pixels: how sizes and
 * borders become memory, how fills are clipped, and how resizing, wrapping, moving and resetting
 * pass on or drop storage and palette. Two signals reveal ownership: storage(), which is expected
 * to be null for views and empty bitmaps, and the palette's refcount. Where a palette_ref is in
 * play it holds one count itself, so the expected count is one plus the bitmaps holding that
 * palette. Tests build their own bitmaps and share only constants and helpers, so they can run in
 * any order.
 */
#include "util/picture/bitmap.h"
#include "util/picture/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// The arguments are min x, max x, min y, max y, with both ends inclusive. A width is max - min +
// 1, so 0..-1 comes out as zero pixels.
const rectangle k_empty_clip(0, -1, 0, -1);

// Every storage byte of an owning bitmap, borders included.
std::vector<std::uint8_t> storage_bytes(const bitmap_t &bitmap)
{
	// This is a copy, so a snapshot stays comparable after the bitmap has been resized or its
	// storage replaced.
	return std::vector<std::uint8_t>(bitmap.storage(), bitmap.storage() + bitmap.storage_size());
}

// Releases the test's own reference when the test is done.
struct palette_ref
{
	palette_t *palette;
	// alloc hands over a palette whose count is already 1, and that single count is what the
	// destructor gives back.
	explicit palette_ref(std::uint32_t colors = 16) : palette(palette_t::alloc(colors)) { }
	~palette_ref() { palette->deref(); }
};

TEST(BitmapAllocate, ZeroOrNegativeSizeLeavesEmptyBitmapAndReleasesPalette)
{
	palette_ref pal;
	for (const auto &[w, h] : std::vector<std::pair<int, int>>{ { 0, 10 }, { 10, 0 }, { -3, 4 }, { 4, -1 } })
	{
		SCOPED_TRACE(testing::Message() << w << " by " << h);
		// Starts from a valid bitmap with a palette, so the checks below prove that allocate
		// dropped the earlier state and not merely that nothing was ever there.
		bitmap_ind16 bitmap(8, 8);
		bitmap.set_palette(pal.palette);
		// Stops here if the bitmap took no reference, because the later fall to 1 would then prove
		// nothing.
		ASSERT_EQ(pal.palette->refcount(), 2u);

		bitmap.allocate(w, h, 0, 0);
		EXPECT_FALSE(bitmap.valid());
		EXPECT_EQ(bitmap.storage(), nullptr);
		EXPECT_EQ(bitmap.storage_size(), 0u);
		EXPECT_EQ(bitmap.width(), 0);
		EXPECT_EQ(bitmap.height(), 0);
		EXPECT_EQ(bitmap.rowpixels(), 0);
		EXPECT_EQ(bitmap.cliprect(), k_empty_clip);
		EXPECT_EQ(bitmap.palette(), nullptr);
		EXPECT_EQ(pal.palette->refcount(), 1u);
	}
}

TEST(BitmapAllocate, DefaultConstructedIsEmptyWithFormat)
{
	bitmap_rgb32 rgb;
	bitmap_yuy16 yuy;
	EXPECT_FALSE(rgb.valid());
	EXPECT_EQ(rgb.cliprect(), k_empty_clip);
	EXPECT_EQ(rgb.format(), BITMAP_FORMAT_RGB32);
	EXPECT_EQ(rgb.bpp(), 32);
	EXPECT_EQ(yuy.format(), BITMAP_FORMAT_YUY16);
	// Asks through a bitmap_t reference, the way code that knows only the base type would.
	EXPECT_EQ(static_cast<bitmap_t &>(yuy).bpp(), 16);
	EXPECT_EQ(bitmap_argb32().format(), BITMAP_FORMAT_ARGB32);
	EXPECT_EQ(bitmap_ind8().format(), BITMAP_FORMAT_IND8);
	EXPECT_EQ(bitmap_ind64().format(), BITMAP_FORMAT_IND64);
	EXPECT_EQ(bitmap_ind64().bpp(), 64);
}

TEST(BitmapAllocate, BordersLieAroundTheVisibleArea)
{
	// A row is 2 + 10 + 2 = 14 pixels and there are 1 + 4 + 1 = 6 rows, so one byte a pixel makes
	// 84 bytes.
	bitmap_ind8 bitmap(10, 4, 2, 1);
	EXPECT_TRUE(bitmap.valid());
	EXPECT_EQ(bitmap.rowpixels(), 14);
	EXPECT_EQ(bitmap.rowbytes(), 14);
	EXPECT_EQ(bitmap.storage_size(), 84u);
	EXPECT_EQ(storage_bytes(bitmap), std::vector<std::uint8_t>(84, 0));
	// Pixel (0, 0) lies one border row of 14 plus 2 border columns into the storage.
	EXPECT_EQ(static_cast<const std::uint8_t *>(bitmap.raw_pixptr(0)) - bitmap.storage(), 16);
	EXPECT_EQ(bitmap.cliprect(), rectangle(0, 9, 0, 3));
	// The first and last border pixels are the ends of the storage.
	EXPECT_EQ(&bitmap.pix(-1, -2), bitmap.storage());
	// pix takes y before x. Row 4 is the bottom border row and column 11 the outer right border:
	// 16 + 4 * 14 + 11 = 83, the last byte.
	EXPECT_EQ(&bitmap.pix(4, 11), bitmap.storage() + 83);
}

TEST(BitmapAllocate, WiderPixelsScaleByteOffsets)
{
	// Here the borders differ per axis, 5 + 2 * 1 = 7 pixels a row and 3 + 2 * 2 = 7 rows, so
	// mixing up the x and y borders would show in the row pitch.
	bitmap_rgb32 bitmap(5, 3, 1, 2);
	EXPECT_EQ(bitmap.rowpixels(), 7);
	EXPECT_EQ(bitmap.rowbytes(), 28);
	EXPECT_EQ(bitmap.storage_size(), 7u * 7u * 4u);
	EXPECT_EQ(static_cast<const std::uint8_t *>(bitmap.raw_pixptr(0)) - bitmap.storage(), (2 * 7 + 1) * 4);
	// The distance between two pixels depends on the pitch alone: two rows of 7 plus 3 pixels, 68
	// bytes, with no border term.
	EXPECT_EQ(static_cast<const std::uint8_t *>(bitmap.raw_pixptr(2, 3)) - static_cast<const std::uint8_t *>(bitmap.raw_pixptr(0)), (2 * 7 + 3) * 4);
	EXPECT_EQ(reinterpret_cast<std::uint8_t *>(&bitmap.pix(2, 3)), bitmap.raw_pixptr(2, 3));
}

TEST(BitmapResize, SmallerKeepsStorageAndBytesLargerAllocatesAndKeepsPalette)
{
	palette_ref pal;
	bitmap_ind8 bitmap(10, 4, 2, 1);
	bitmap.set_palette(pal.palette);
	// Gives each byte its offset plus one, so a pixel read later tells which storage byte it came
	// from. The values 1 to 84 fit in a byte and stay distinct from the zero of fresh storage.
	for (std::uint32_t i = 0; i < bitmap.storage_size(); ++i)
		const_cast<std::uint8_t *>(bitmap.storage())[i] = std::uint8_t(i + 1);
	const std::uint8_t *const old_storage = bitmap.storage();
	const std::vector<std::uint8_t> old_bytes = storage_bytes(bitmap);

	// The new layout needs (6 + 4) * (4 + 2) = 60 bytes and 84 are there, so the block is reused
	// and storage_size() goes on reporting what is allocated, not what is in use.
	bitmap.resize(6, 4, 2, 1);
	EXPECT_EQ(bitmap.storage(), old_storage);
	EXPECT_EQ(bitmap.storage_size(), 84u);
	EXPECT_EQ(storage_bytes(bitmap), old_bytes);
	EXPECT_EQ(bitmap.rowpixels(), 10);
	EXPECT_EQ(bitmap.width(), 6);
	EXPECT_EQ(bitmap.height(), 4);
	EXPECT_EQ(bitmap.cliprect(), rectangle(0, 5, 0, 3));
	// The old bytes are now read with the new pitch: base 1 row of 10 plus 2 in.
	EXPECT_EQ(static_cast<const std::uint8_t *>(bitmap.raw_pixptr(0)) - bitmap.storage(), 12);
	// Offset 12 plus one row of 10 is 22, which holds 23. With the old pitch of 14 the value would
	// differ.
	EXPECT_EQ(bitmap.pix(1, 0), 23);
	EXPECT_EQ(bitmap.palette(), pal.palette);

	// Back to the original size: the storage is exactly big enough.
	bitmap.resize(10, 4, 2, 1);
	EXPECT_EQ(bitmap.storage(), old_storage);
	EXPECT_EQ(storage_bytes(bitmap), old_bytes);
	EXPECT_EQ(bitmap.rowpixels(), 14);
	// Offset 16 holds 17 again, so shrinking and growing back lost no bytes.
	EXPECT_EQ(bitmap.pix(0, 0), 17);

	// 24 * 6 = 144 bytes no longer fit in 84, so new zeroed storage is due. The address is only
	// checked against null, since an allocator may hand out the old address again.
	bitmap.resize(20, 4, 2, 1);
	EXPECT_NE(bitmap.storage(), nullptr);
	EXPECT_EQ(bitmap.storage_size(), 24u * 6u);
	EXPECT_EQ(storage_bytes(bitmap), std::vector<std::uint8_t>(144, 0));
	EXPECT_EQ(bitmap.rowpixels(), 24);
	EXPECT_EQ(bitmap.cliprect(), rectangle(0, 19, 0, 3));
	EXPECT_EQ(bitmap.palette(), pal.palette);
	EXPECT_EQ(pal.palette->refcount(), 2u);
}

TEST(BitmapResize, ViewGetsOwnStorageAndZeroSizeEmpties)
{
	std::uint16_t pixels[4 * 4] = {};
	bitmap_ind16 bitmap(pixels, 4, 4, 4);
	// Four pixels would fit in the caller's array, but the view does not own that memory, so even
	// a smaller size must get storage of its own.
	bitmap.resize(2, 2);
	EXPECT_NE(bitmap.storage(), nullptr);
	EXPECT_NE(bitmap.raw_pixptr(0), static_cast<void *>(pixels));
	EXPECT_EQ(bitmap.cliprect(), rectangle(0, 1, 0, 1));

	bitmap_ind16 empty;
	empty.resize(-5, 7);
	EXPECT_FALSE(empty.valid());
	EXPECT_EQ(empty.width(), 0);
	EXPECT_EQ(empty.height(), 0);
	EXPECT_EQ(empty.cliprect(), k_empty_clip);
}

TEST(BitmapSizes, StorageBeyond32BitsOrNegativeBorderIsRefused)
{
	struct size_case { int width, height, xslop, yslop; };
	const size_case cases[] = {
		{ 65536, 16385, 0, 0 },          // 4 bytes a pixel: just past 4 GiB
		{ 32768, 32768, 0, 1 },          // borders push it over
		{ INT_MAX, 1, 1, 0 },            // row pitch overflows 32 bits
		{ 1, 1, INT_MAX, 0 },
		{ 8, 8, -1, 0 },
		{ 8, 8, 0, -2 },
	};
	palette_ref pal;
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " borders " << c.xslop << "," << c.yslop);

		// Begins with a valid 4 by 4 bitmap, so a refused size is seen to leave it empty instead
		// of holding the old pixels under new dimensions.
		bitmap_rgb32 bitmap(4, 4);
		bitmap.set_palette(pal.palette);
		EXPECT_THROW(bitmap.allocate(c.width, c.height, c.xslop, c.yslop), std::bad_alloc);
		EXPECT_FALSE(bitmap.valid());
		EXPECT_EQ(bitmap.storage_size(), 0u);
		EXPECT_EQ(bitmap.cliprect(), k_empty_clip);

		bitmap_rgb32 grown(4, 4);
		grown.set_palette(pal.palette);
		// A failed resize also loses the pixels, but unlike the zero-size allocate above it still
		// holds its palette.
		EXPECT_THROW(grown.resize(c.width, c.height, c.xslop, c.yslop), std::bad_alloc);
		EXPECT_FALSE(grown.valid());
		EXPECT_EQ(grown.palette(), pal.palette);

		EXPECT_THROW(bitmap_rgb32(c.width, c.height, c.xslop, c.yslop), std::bad_alloc);
	}
	// Both bitmaps of each round are destroyed by now. A count above 1 would mean that a path
	// through the exception leaked a reference.
	EXPECT_EQ(pal.palette->refcount(), 1u);
}

TEST(BitmapFill, WritesOnlyTheIntersectionWithTheClip)
{
	struct fill_case { const char *name; rectangle bounds; rectangle expect; };
	// Edges are inclusive. For the overlapping case, x -5..2 meets 0..5 in 0..2 and y 2..20 meets
	// 0..3 in 2..3. An expectation of (0, -1, 0, -1) contains no point, so the loop then demands
	// zero everywhere.
	const fill_case cases[] = {
		{ "whole clip", rectangle(0, 5, 0, 3), rectangle(0, 5, 0, 3) },
		{ "inside", rectangle(1, 2, 1, 2), rectangle(1, 2, 1, 2) },
		{ "overlapping the borders", rectangle(-5, 2, 2, 20), rectangle(0, 2, 2, 3) },
		{ "left of the clip", rectangle(-3, -1, 0, 3), rectangle(0, -1, 0, -1) },
		{ "below the clip", rectangle(0, 5, 4, 9), rectangle(0, -1, 0, -1) },
		{ "inverted", rectangle(3, 2, 0, 3), rectangle(0, -1, 0, -1) },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		// A new bitmap per case starts out zeroed, so a nonzero pixel can only come from this
		// fill. The borders catch writes outside the clip in memory the test may read.
		bitmap_ind16 bitmap(6, 4, 3, 2);
		bitmap.fill(0x1234, c.bounds);
		// Walk every pixel including the borders.
		for (int y = -2; y < 4 + 2; ++y)
			for (int x = -3; x < 6 + 3; ++x)
				EXPECT_EQ(bitmap.pix(y, x), c.expect.contains(x, y) ? 0x1234 : 0) << "at " << x << "," << y;
	}
}

TEST(BitmapFill, ColourIsCutToThePixelWidth)
{
	// All eight bytes differ, so the stored value shows which part of the colour survived: the low
	// 8, 16 or 32 bits, or the whole.
	constexpr std::uint64_t colour = 0x1122334455667788ull;
	bitmap_ind8 b8(3, 2);
	bitmap_ind16 b16(3, 2);
	bitmap_rgb32 b32(3, 2);
	bitmap_ind64 b64(3, 2);
	static_cast<bitmap_t &>(b8).fill(colour);
	static_cast<bitmap_t &>(b16).fill(colour);
	static_cast<bitmap_t &>(b32).fill(colour);
	static_cast<bitmap_t &>(b64).fill(colour);
	EXPECT_EQ(b8.pix(1, 2), 0x88);
	EXPECT_EQ(b16.pix(1, 2), 0x7788);
	EXPECT_EQ(b32.pix(1, 2), 0x55667788u);
	EXPECT_EQ(b64.pix(1, 2), colour);

	// The untyped fill clips too.
	static_cast<bitmap_t &>(b16).fill(0, rectangle(0, 2, 0, 1));
	// x 1..9 and y -3..0 are cut to columns 1 and 2 of row 0. The next fill begins at column 3,
	// right of the clip, and must write nothing.
	static_cast<bitmap_t &>(b16).fill(0xffff, rectangle(1, 9, -3, 0));
	static_cast<bitmap_t &>(b16).fill(0xeeee, rectangle(3, 9, 0, 1));
	EXPECT_EQ(b16.pix(0, 0), 0);
	EXPECT_EQ(b16.pix(0, 1), 0xffff);
	EXPECT_EQ(b16.pix(0, 2), 0xffff);
	EXPECT_EQ(b16.pix(1, 2), 0);
	EXPECT_EQ(b16.pix(0, 3), 0);   // the column after the clip

	// The typed fill covers the clip.
	b32.fill(rgb_t(1, 2, 3));
	// An rgb_t made from three channels has alpha 0xff, hence the leading ff in the expected
	// value.
	for (int y = 0; y < 2; ++y)
		for (int x = 0; x < 3; ++x)
			EXPECT_EQ(b32.pix(y, x), 0xff010203u);
}

TEST(BitmapFill, FillOfAnEmptyBitmapDoesNothing)
{
	bitmap_ind8 bitmap;
	// An empty bitmap has no storage to write to, so the real check is that these calls return at
	// all. The second and third ask for areas that would hold pixels, and the empty clip must cut
	// them to nothing.
	bitmap.fill(7);
	bitmap.fill(7, rectangle(0, 100, 0, 100));
	bitmap.plot_box(0, 0, 10, 10, 7);
	EXPECT_FALSE(bitmap.valid());
}

TEST(BitmapPlotBox, FillsTheClippedBox)
{
	struct box_case { int x, y, w, h; rectangle expect; };
	// A box covers x to x + w - 1. For the cut case that is -2..1 by -1..1, leaving 0..1 on both
	// axes. With INT_MAX the far edge 3 + INT_MAX - 1 exceeds an int; a wrapped, negative edge
	// would draw nothing where columns and rows 3 and 4 are expected.
	const box_case cases[] = {
		{ 1, 1, 2, 3, rectangle(1, 2, 1, 3) },
		{ 0, 0, 0, 4, rectangle(0, -1, 0, -1) },     // width 0
		{ 0, 0, 4, 0, rectangle(0, -1, 0, -1) },     // height 0
		{ 2, 1, -3, 2, rectangle(0, -1, 0, -1) },    // negative width
		{ -2, -1, 4, 3, rectangle(0, 1, 0, 1) },     // cut at the top left
		{ 3, 3, INT_MAX, INT_MAX, rectangle(3, 4, 3, 4) }, // far edges must not wrap
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "box " << c.x << "," << c.y << " " << c.w << "x" << c.h);
		bitmap_ind8 bitmap(5, 5, 1, 1);
		bitmap.plot_box(c.x, c.y, c.w, c.h, 0xaa);
		for (int y = -1; y < 6; ++y)
			for (int x = -1; x < 6; ++x)
				EXPECT_EQ(bitmap.pix(y, x), c.expect.contains(x, y) ? 0xaa : 0) << "at " << x << "," << y;
	}
}

TEST(BitmapViews, SubBitmapFromConstructorHasNoPaletteWrapSharesIt)
{
	palette_ref pal;
	bitmap_rgb32 source(8, 6, 2, 2);
	source.set_palette(pal.palette);
	// Columns 2..5 and rows 1..3 make a view 4 wide and 3 high, whose own coordinates start again
	// at 0.
	const rectangle part(2, 5, 1, 3);

	bitmap_rgb32 sub(source, part);
	EXPECT_EQ(sub.palette(), nullptr);
	EXPECT_EQ(sub.storage(), nullptr);
	EXPECT_EQ(sub.width(), 4);
	EXPECT_EQ(sub.height(), 3);
	// The view must step by the source's pitch of 8 + 2 * 2 = 12 pixels; its own width of 4 would
	// land in the wrong row.
	EXPECT_EQ(sub.rowpixels(), source.rowpixels());
	EXPECT_EQ(sub.cliprect(), rectangle(0, 3, 0, 2));
	EXPECT_EQ(&sub.pix(0, 0), &source.pix(1, 2));
	EXPECT_EQ(pal.palette->refcount(), 2u);

	// Fills of the view stay inside the view.
	sub.fill(0xffffffff);
	for (int y = 0; y < 6; ++y)
		for (int x = 0; x < 8; ++x)
			EXPECT_EQ(source.pix(y, x), part.contains(x, y) ? 0xffffffffu : 0u) << "at " << x << "," << y;

	// Starts as an owning bitmap, so wrap has to give up that storage before it becomes a view.
	bitmap_rgb32 wrapped(3, 3);
	wrapped.wrap(source, part);
	EXPECT_EQ(wrapped.palette(), pal.palette);
	EXPECT_EQ(wrapped.storage(), nullptr);
	// View position (2, 3) plus the origin at row 1, column 2 is source position (3, 5).
	EXPECT_EQ(&wrapped.pix(2, 3), &source.pix(3, 5));
	EXPECT_EQ(wrapped.cliprect(), rectangle(0, 3, 0, 2));
	EXPECT_EQ(pal.palette->refcount(), 3u);

	// Resetting the view returns its palette reference only; the source keeps its own.
	wrapped.reset();
	EXPECT_EQ(pal.palette->refcount(), 2u);
}

TEST(BitmapViews, WrapOverCallerMemory)
{
	std::uint16_t pixels[3 * 8] = {};
	palette_ref pal;
	bitmap_ind16 bitmap(2, 2);
	bitmap.set_palette(pal.palette);

	// Raw memory brings no palette along, so the one held before is let go. Five of the eight
	// pixels in each row are visible.
	bitmap.wrap(pixels, 5, 3, 8);
	EXPECT_EQ(bitmap.palette(), nullptr);
	EXPECT_EQ(pal.palette->refcount(), 1u);
	EXPECT_EQ(bitmap.storage(), nullptr);
	EXPECT_EQ(bitmap.rowpixels(), 8);
	EXPECT_EQ(bitmap.cliprect(), rectangle(0, 4, 0, 2));
	bitmap.fill(9);
	// The last three pixels of each row are padding outside the clip and must stay 0.
	for (int i = 0; i < 3 * 8; ++i)
		EXPECT_EQ(pixels[i], (i % 8) < 5 ? 9 : 0) << "at " << i;

	bitmap_ind16 other(pixels + 1, 2, 2, 8);
	// One pixel of offset, one row of 8 and one column: 1 + 8 + 1 = 10.
	EXPECT_EQ(&other.pix(1, 1), &pixels[10]);
	EXPECT_EQ(other.cliprect(), rectangle(0, 1, 0, 1));
}

TEST(BitmapViews, WrappingPartOfItselfKeepsThePixelsAlive)
{
	palette_ref pal;
	bitmap_ind8 bitmap(6, 6);
	bitmap.set_palette(pal.palette);
	bitmap.pix(2, 3) = 0x5a;

	// Source and target are the same object, and the new view lies in memory the bitmap itself
	// owns. Freeing that storage as an ordinary wrap does would leave the view dangling. The old
	// pixel at row 2, column 3 becomes row 0, column 2.
	bitmap.wrap(bitmap, rectangle(1, 4, 2, 5));
	EXPECT_EQ(bitmap.pix(0, 2), 0x5a);
	EXPECT_EQ(bitmap.width(), 4);
	EXPECT_EQ(bitmap.palette(), pal.palette);
	// Still one reference for the bitmap: wrapping itself must neither drop the palette nor count
	// it twice.
	EXPECT_EQ(pal.palette->refcount(), 2u);
	bitmap.fill(1);
	EXPECT_EQ(bitmap.pix(3, 3), 1);
}

TEST(BitmapPalette, SettingTheHeldPaletteKeepsItAlive)
{
	// Uses a bare pointer instead of palette_ref because the test gives up its own reference
	// halfway through.
	palette_t *const palette = palette_t::alloc(4);
	{
		bitmap_ind8 bitmap(2, 2);
		bitmap.set_palette(palette);
		palette->deref(); // only the bitmap holds it now
		ASSERT_EQ(palette->refcount(), 1u);

		// The bitmap holds the last reference. Letting go of the old palette before taking the new
		// one would bring the count to 0 and destroy the very palette being set.
		bitmap.set_palette(palette);
		EXPECT_EQ(bitmap.palette(), palette);
		EXPECT_EQ(palette->refcount(), 1u);
		EXPECT_EQ(palette->num_colors(), 4u);

		// Declared after the bitmap and so destroyed before it, which leaves the bitmap to release
		// the last reference.
		palette_ref other;
		bitmap.set_palette(other.palette);
		EXPECT_EQ(other.palette->refcount(), 2u);
		// the first palette is gone now; the second goes with the bitmap
	}
}

TEST(BitmapMove, MovedFromBitmapIsEmptyButKeepsFormat)
{
	palette_ref pal;
	bitmap_argb32 source(7, 5, 1, 1);
	source.set_palette(pal.palette);
	// Row 4, column 6 is the last visible pixel, so finding it again in the target also confirms
	// the pitch and the base position.
	source.pix(4, 6) = 0x80112233;
	const std::uint8_t *const storage = source.storage();

	bitmap_argb32 target(std::move(source));
	// The same address shows that the storage changed hands without a copy.
	EXPECT_EQ(target.storage(), storage);
	EXPECT_EQ(target.storage_size(), 9u * 7u * 4u);
	EXPECT_EQ(target.width(), 7);
	EXPECT_EQ(target.height(), 5);
	EXPECT_EQ(target.rowpixels(), 9);
	EXPECT_EQ(target.cliprect(), rectangle(0, 6, 0, 4));
	EXPECT_EQ(target.palette(), pal.palette);
	EXPECT_EQ(target.pix(4, 6), 0x80112233u);
	// The reference moves along with the bitmap. A count of 3 would mean the source had kept one.
	EXPECT_EQ(pal.palette->refcount(), 2u);

	// Looks at the moved-from object on purpose: it must be a usable empty bitmap, with its format
	// and depth intact.
	EXPECT_FALSE(source.valid());
	EXPECT_EQ(source.storage(), nullptr);
	EXPECT_EQ(source.storage_size(), 0u);
	EXPECT_EQ(source.palette(), nullptr);
	EXPECT_EQ(source.width(), 0);
	EXPECT_EQ(source.height(), 0);
	EXPECT_EQ(source.rowpixels(), 0);
	EXPECT_EQ(source.cliprect(), k_empty_clip);
	EXPECT_EQ(source.format(), BITMAP_FORMAT_ARGB32);
	EXPECT_EQ(static_cast<bitmap_t &>(source).bpp(), 32);

	// Move assignment lets go of what the target held.
	palette_ref old_pal;
	bitmap_argb32 assigned(2, 2);
	assigned.set_palette(old_pal.palette);
	assigned = std::move(target);
	EXPECT_EQ(old_pal.palette->refcount(), 1u);
	EXPECT_EQ(assigned.storage(), storage);
	EXPECT_EQ(assigned.palette(), pal.palette);
	EXPECT_EQ(pal.palette->refcount(), 2u);
	EXPECT_FALSE(target.valid());

	// Self-move leaves the bitmap as it was.
	bitmap_argb32 &alias = assigned;
	// An assignment that released the target before taking from the source would lose the storage
	// here and drop the palette count to 1.
	assigned = std::move(alias);
	EXPECT_EQ(assigned.storage(), storage);
	EXPECT_EQ(pal.palette->refcount(), 2u);
}

TEST(BitmapLifetime, DestructionAndResetReleaseThePalette)
{
	palette_ref pal;
	{
		bitmap_ind16 a(2, 2);
		bitmap_ind16 b(3, 3);
		a.set_palette(pal.palette);
		b.set_palette(pal.palette);
		EXPECT_EQ(pal.palette->refcount(), 3u);
		// One bitmap gives its reference back through reset, the other through its destructor at
		// the end of the block.
		b.reset();
		EXPECT_EQ(pal.palette->refcount(), 2u);
		EXPECT_FALSE(b.valid());
		EXPECT_EQ(b.format(), BITMAP_FORMAT_IND16);
	}
	// The destructor of the already reset bitmap must not release a second time, or this count
	// would be too low.
	EXPECT_EQ(pal.palette->refcount(), 1u);
}

} // anonymous namespace
