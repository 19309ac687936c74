// Segment drawing for the LED components: bars with pointed caps,
// diagonal bands, the decimal point and the italic shear.
#include "emu/render/rendlay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// one run of a row, cut to the bitmap
void fill_row(bitmap_argb32 &dest, int y, int x0, int x1, rgb_t color)
{
	// Coordinates may lie off the bitmap. x1 is exclusive, and a run with x0 >= x1 writes nothing,
	// so callers may pass inverted ranges.
	if ((y < 0) || (y >= dest.height()))
		return;
	x0 = std::max(x0, 0);
	x1 = std::min(x1, dest.width());
	std::uint32_t *const row = &dest.pix(y);
	for (int x = x0; x < x1; ++x)
		row[x] = color;
}

void fill_column(bitmap_argb32 &dest, int x, int y0, int y1, rgb_t color)
{
	if ((x < 0) || (x >= dest.width()))
		return;
	y0 = std::max(y0, 0);
	y1 = std::min(y1, dest.height());
	for (int y = y0; y < y1; ++y)
		dest.pix(y, x) = color;
}

} // anonymous namespace

namespace {

// A bar along one axis: each pair of lines away from the middle one is
// inset at a capped end by its distance, but never by less than width / 8.
template <bool Vertical>
void draw_bar(bitmap_argb32 &dest, int start, int end, int mid, int width, int caps, rgb_t color)
{
	// Width 8 gives i = 0 to 3, hence seven lines from mid - 3 to mid + 3; a width below 2 draws
	// nothing.
	for (int i = 0; i < width / 2; ++i)
	{
		// With width 16 the inset is 2 for i = 0 to 2 and then grows to 7, so the tip is blunt and
		// neighbouring bars keep a gap.
		const int inset = std::max(i, width / 8);
		// Bit 1 of caps points the start and bit 2 the end; an uncapped end stays square.
		const int first = start + ((caps & 1) ? inset : 0);
		const int last = end - ((caps & 2) ? inset : 0);
		for (const int line : { mid + i, mid - i })
		{
			if (Vertical)
				fill_column(dest, line, first, last, color);
			else
				fill_row(dest, line, first, last, color);
			// At i = 0 both entries name the middle line, so one pass is enough.
			if (!i)
				break;
		}
	}
}

} // anonymous namespace

void layout_element::component::draw_segment_horizontal_caps(bitmap_argb32 &dest, int minx, int maxx, int midy, int width, int caps, rgb_t color)
{
	draw_bar<false>(dest, minx, maxx, midy, width, caps, color);
}

void layout_element::component::draw_segment_horizontal(bitmap_argb32 &dest, int minx, int maxx, int midy, int width, rgb_t color)
{
	draw_segment_horizontal_caps(dest, minx, maxx, midy, width, 3, color);
}

void layout_element::component::draw_segment_vertical_caps(bitmap_argb32 &dest, int miny, int maxy, int midx, int width, int caps, rgb_t color)
{
	draw_bar<true>(dest, miny, maxy, midx, width, caps, color);
}

void layout_element::component::draw_segment_vertical(bitmap_argb32 &dest, int miny, int maxy, int midx, int width, rgb_t color)
{
	draw_segment_vertical_caps(dest, miny, maxy, midx, width, 3, color);
}

void layout_element::component::draw_segment_diagonal_1(bitmap_argb32 &dest, int minx, int maxx, int miny, int maxy, int width, rgb_t color)
{
	const int thick = int(double(width) * 1.5);
	if (minx >= maxx)
		return;
	// The slope takes the band's lower edge from maxy at the left to its upper edge at miny on the
	// right. For x 0 to 10, y 0 to 26 and width 4, thick is 6 and the ratio 2, so column 5 fills
	// rows 10 to 15.
	const float ratio = float(maxy - miny - thick) / float(maxx - minx);
	for (int x = std::max(minx, 0); (x < maxx) && (x < dest.width()); ++x)
	{
		// Measured from minx, not from the clipped start, so a band cut by the left border keeps
		// its slope.
		const int step = int(ratio * float(x - minx));
		fill_column(dest, x, maxy - thick - step, maxy - step, color);
	}
}

void layout_element::component::draw_segment_diagonal_2(bitmap_argb32 &dest, int minx, int maxx, int miny, int maxy, int width, rgb_t color)
{
	const int thick = int(double(width) * 1.5);
	if ((minx >= maxx) || (thick <= 0))
		return;
	// The mirror of the other diagonal: the band starts at miny on the left and descends until its
	// lower edge nears maxy.
	const float ratio = float(maxy - (miny + thick)) / float(maxx - minx);
	for (int x = std::max(minx, 0); (x < maxx) && (x < dest.width()); ++x)
	{
		const int step = int(ratio * float(x - minx));
		fill_column(dest, x, miny + step, miny + step + thick, color);
	}
}

void layout_element::component::draw_segment_decimal(bitmap_argb32 &dest, int midx, int midy, int width, rgb_t color)
{
	const int r = width / 2;
	if (r <= 0)
		return;
	const float k = 1.0f / float(r * r);
	for (int y = 0; y <= r; ++y)
	{
		// Half the chord at this height, rounded to nearest. With r = 5 and y = 3 it is 4, so the
		// row runs from midx - 4 to midx + 3.
		const int half = int(0.5f + std::sqrt(1.0f - float(y * y) * k) * float(r));
		fill_row(dest, midy + y, midx - half, midx + half, color);
		if (y)
			fill_row(dest, midy - y, midx - half, midx + half, color);
	}
}

void layout_element::component::apply_skew(bitmap_argb32 &dest, int skewwidth)
{
	const int width = dest.width();
	const int height = dest.height();
	if ((skewwidth <= 0) || (height <= 0))
		return;
	// The shift shrinks down the bitmap: with height 100 and skewwidth 10, row 0 moves by 10, row
	// 50 by 5 and row 95 not at all.
	for (int y = 0; y < height; ++y)
	{
		std::uint32_t *const row = &dest.pix(y);
		// a skew as wide as the row moves nothing: no pixel may leave it
		const int offs = int(std::int64_t(skewwidth) * (height - y) / height);
		if (offs <= 0)
			continue;
		// Going right to left reads each pixel before it is overwritten. The last skewwidth
		// columns are not moved, which keeps x + offs inside the row.
		for (int x = width - skewwidth - 1; x >= 0; --x)
			row[x + offs] = row[x];
		// Clears the columns the shift vacated, which still hold the old pixels.
		std::fill(row, row + std::min(offs, width), 0U);
	}
}
