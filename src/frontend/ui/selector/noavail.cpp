// The picture the image pane shows when a system or item has none: a dark
// rounded square with "No image", a camera and "Available" in white. It is
// drawn here rather than stored, so no picture file ships with the program.
#include "frontend/ui/selector/selmenu.h"

#include <cstdint>
#include <cstring>

namespace ui {

namespace {

constexpr int SIZE = 256;
constexpr std::uint32_t CLEAR = 0x00000000;
constexpr std::uint32_t FACE = 0xff3a3a3a;
constexpr std::uint32_t INK = 0xffffffff;

// 5 x 7 letters, one row a byte, the top bit of the five leftmost
struct glyph { char ch; std::uint8_t rows[7]; };
constexpr glyph GLYPHS[] = {
	{ 'N', { 0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11 } },
	{ 'A', { 0x0e, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11 } },
	{ 'o', { 0x00, 0x00, 0x0e, 0x11, 0x11, 0x11, 0x0e } },
	{ 'i', { 0x04, 0x00, 0x0c, 0x04, 0x04, 0x04, 0x0e } },
	{ 'm', { 0x00, 0x00, 0x1a, 0x15, 0x15, 0x15, 0x15 } },
	{ 'a', { 0x00, 0x00, 0x0e, 0x01, 0x0f, 0x11, 0x0f } },
	{ 'g', { 0x00, 0x0f, 0x11, 0x11, 0x0f, 0x01, 0x0e } },
	{ 'e', { 0x00, 0x00, 0x0e, 0x11, 0x1f, 0x10, 0x0e } },
	{ 'v', { 0x00, 0x00, 0x11, 0x11, 0x11, 0x0a, 0x04 } },
	{ 'l', { 0x0c, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e } },
	{ 'b', { 0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1e } },
};

const glyph *find_glyph(char ch)
{
	for (const glyph &g : GLYPHS)
		if (g.ch == ch)
			return &g;
	return nullptr;
}

void put(bitmap_argb32 &bitmap, int x, int y, std::uint32_t color)
{
	if (x >= 0 && y >= 0 && x < SIZE && y < SIZE)
		bitmap.pix(y, x) = color;
}

// a word centred on a row, each dot a scale-by-scale block
void draw_word(bitmap_argb32 &bitmap, const char *text, int top, int scale)
{
	const int count = int(std::strlen(text));
	const int advance = 6 * scale;
	const int width = count * advance - scale;
	int x = (SIZE - width) / 2;
	for (const char *p = text; *p; ++p, x += advance)
	{
		const glyph *const g = find_glyph(*p);
		if (!g)
			continue;
		for (int row = 0; row < 7; ++row)
			for (int col = 0; col < 5; ++col)
				if (g->rows[row] & (0x10 >> col))
					for (int dy = 0; dy < scale; ++dy)
						for (int dx = 0; dx < scale; ++dx)
							put(bitmap, x + col * scale + dx, top + row * scale + dy, INK);
	}
}

bool in_rounded(int x, int y, int x0, int y0, int x1, int y1, int r)
{
	if (x < x0 || x > x1 || y < y0 || y > y1)
		return false;
	const int cx = (x < x0 + r) ? x0 + r : (x > x1 - r) ? x1 - r : x;
	const int cy = (y < y0 + r) ? y0 + r : (y > y1 - r) ? y1 - r : y;
	return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool in_circle(int x, int y, int cx, int cy, int r)
{
	return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

} // anonymous namespace

void draw_no_avail_bitmap(bitmap_argb32 &bitmap)
{
	bitmap.allocate(SIZE, SIZE);
	for (int y = 0; y < SIZE; ++y)
		for (int x = 0; x < SIZE; ++x)
		{
			std::uint32_t color = in_rounded(x, y, 0, 0, SIZE - 1, SIZE - 1, 28) ? FACE : CLEAR;
			// the camera: a body with a viewfinder bump and a ringed lens
			const bool body = in_rounded(x, y, 58, 92, 197, 177, 12) || in_rounded(x, y, 100, 78, 150, 100, 6);
			if (body && !(in_circle(x, y, 128, 134, 30) && !in_circle(x, y, 128, 134, 20)))
				color = INK;
			bitmap.pix(y, x) = color;
		}
	draw_word(bitmap, "No image", 24, 4);
	draw_word(bitmap, "Available", 200, 4);
}

} // namespace ui
