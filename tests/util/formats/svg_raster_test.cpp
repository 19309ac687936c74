/*
 * Checks the pixels that the rasterizer produces for fills, gradients and strokes on small
 * canvases. Most tests go from markup through render() to a pixels buffer in one call; those that
 * reuse a rasterizer or alter a shape parse the image first and call rasterize() themselves.
 * Geometry is mostly placed on whole pixels, so coverage is exactly 0 or 255 and a row can be
 * compared as a list of opaque columns. The paint cache and the cap divisions are also tested
 * directly.
 */
#include "svg_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace svg_raster_test {

using namespace svgtest;

// Columns of row y whose alpha is 255.
std::vector<int> opaque_columns(const pixels &px, int y)
{
	// Partly covered pixels are left out, so a soft edge shows up as a missing column.
	std::vector<int> out;
	for (int x = 0; x < px.w; x++)
		if (px.alpha(x, y) == 255)
			out.push_back(x);
	return out;
}

// Both ends are included, and a greater than b gives an empty list.
std::vector<int> range(int a, int b)
{
	std::vector<int> out;
	for (int i = a; i <= b; i++)
		out.push_back(i);
	return out;
}

std::vector<int> join(std::vector<int> a, const std::vector<int> &b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

TEST(SvgRaster, SolidFillCoversWholePixelsExactly)
{
	pixels px = render("<rect x='2' y='2' width='10' height='10' fill='red'/>");
	for (int y = 0; y < 16; y++)
	{
		for (int x = 0; x < 16; x++)
		{
			// An edge at 2 + 10 = 12 ends the fill at pixel 11, since pixel 11 spans 11 to 12.
			bool inside = x >= 2 && x <= 11 && y >= 2 && y <= 11;
			EXPECT_EQ(px.alpha(x, y), inside ? 255 : 0) << x << "," << y;
			if (inside)
			{
				EXPECT_EQ(px.at(x, y)[0], 255);
				EXPECT_EQ(px.at(x, y)[1], 0);
				EXPECT_EQ(px.at(x, y)[2], 0);
			}
		}
	}

	pixels half = render("<rect x='2.5' y='2' width='10' height='10' fill='red'/>");
	// Half coverage comes out as 125, slightly under 255 / 2, on both edges.
	EXPECT_EQ(half.alpha(2, 5), 125);
	EXPECT_EQ(half.alpha(12, 5), 125);
	EXPECT_EQ(half.at(2, 5)[0], 255);   // straight alpha
	EXPECT_EQ(half.alpha(7, 5), 255);
}

TEST(SvgRaster, OpacityAndCompositing)
{
	pixels a = render("<rect x='2' y='2' width='10' height='10' fill='red' fill-opacity='0.5'/>");
	EXPECT_EQ(a.at(5, 5)[0], 255);
	EXPECT_EQ(a.at(5, 5)[1], 0);
	EXPECT_EQ(a.at(5, 5)[2], 0);
	// 0.5 * 255 = 127.5 is cut to 127, and the colour is not multiplied by it.
	EXPECT_EQ(a.at(5, 5)[3], 127);

	pixels b = render("<rect width='16' height='16' fill='red'/><rect width='16' height='16' fill='blue' opacity='0.5'/>");
	// Blue with alpha 127 leaves 255 - 127 = 128 of the red below it, and the result stays opaque.
	EXPECT_EQ(b.at(5, 5)[0], 128);
	EXPECT_EQ(b.at(5, 5)[1], 0);
	EXPECT_EQ(b.at(5, 5)[2], 127);
	EXPECT_EQ(b.at(5, 5)[3], 255);
}

TEST(SvgRaster, FillRules)
{
	// Both squares run in the same direction, so the winding number inside the inner one is 2:
	// filled under the nonzero rule, but even and so a hole under evenodd. Reversing one of them
	// would make both rules agree.
	const std::string squares = "d='M2 2 H14 V14 H2 Z M5 5 H11 V11 H5 Z'";
	pixels nonzero = render("<path " + squares + " fill='red'/>");
	pixels evenodd = render("<path " + squares + " fill='red' fill-rule='evenodd'/>");
	EXPECT_EQ(nonzero.alpha(8, 8), 255);
	EXPECT_EQ(evenodd.alpha(8, 8), 0);
	EXPECT_EQ(evenodd.alpha(3, 8), 255);
}

TEST(SvgRaster, ScaleOffsetAndInvisibleShapes)
{
	image_ptr image = parse_body("<rect x='0' y='0' width='5' height='5' fill='red'/>");
	rasterizer_ptr r(nsvgCreateRasterizer());
	pixels px = rasterize(r.get(), image.get(), 16, 16, 2.0f, 3.0f, 0.0f);
	// The offset is added after scaling: 0 * 2 + 3 = 3 and 5 * 2 + 3 = 13, so columns 3 to 12 are
	// opaque.
	EXPECT_EQ(opaque_columns(px, 4), range(3, 12));

	for (const char *body : { "<rect width='10' height='10' fill='red' display='none'/>",
			"<path d='M0 8 H16' fill='none' stroke='red' stroke-width='0.005'/>" })
	{
		pixels none = render(body);
		// The whole buffer must be zero, colour bytes included, for a hidden shape and for a
		// stroke too thin to draw.
		EXPECT_EQ(none.bytes, std::vector<std::uint8_t>(16 * 16 * 4, 0)) << body;
	}

	// Callers switch the visible bit between calls.
	image->shapes->flags = 0;
	pixels off = rasterize(r.get(), image.get());
	EXPECT_EQ(off.alpha(1, 1), 0);
	image->shapes->flags = NSVG_FLAGS_VISIBLE;
	pixels on = rasterize(r.get(), image.get());
	EXPECT_EQ(on.alpha(1, 1), 255);
}

TEST(SvgRaster, TransparentPixelsTakeTheirNeighboursColour)
{
	pixels px = render("<rect x='1' y='1' width='1' height='1' fill='red'/>");
	ASSERT_EQ(px.alpha(1, 1), 255);
	// The four direct neighbours take the red but stay transparent, so smooth scaling later mixes
	// red with red at the edge and not with black. Diagonal pixels such as (0,0) are left alone.
	for (auto [x, y] : { std::pair{ 0, 1 }, std::pair{ 1, 0 }, std::pair{ 2, 1 }, std::pair{ 1, 2 } })
	{
		EXPECT_EQ(px.at(x, y)[0], 255) << x << "," << y;
		EXPECT_EQ(px.alpha(x, y), 0) << x << "," << y;
	}
	EXPECT_EQ(px.at(0, 0)[0], 0);   // no opaque neighbour
	EXPECT_EQ(px.at(5, 5)[0], 0);
}

TEST(SvgRaster, OneRasterizerServesManyImages)
{
	// The two images differ in size, fill rule, stroke and dashes, so anything the rasterizer
	// carried over from b would show in the second drawing of a. That drawing must match both the
	// first one and one from a fresh rasterizer.
	image_ptr a = parse_body("<circle cx='8' cy='8' r='6' fill='blue' stroke='red' stroke-width='2' stroke-dasharray='3'/>");
	image_ptr b = parse_body("<path d='M0 0 L40 3 L2 30 Z' fill='green' fill-rule='evenodd'/>");
	rasterizer_ptr r(nsvgCreateRasterizer());
	pixels first = rasterize(r.get(), a.get());
	rasterize(r.get(), b.get(), 40, 32);
	pixels again = rasterize(r.get(), a.get());
	rasterizer_ptr fresh(nsvgCreateRasterizer());
	EXPECT_EQ(again.bytes, rasterize(fresh.get(), a.get()).bytes);
	EXPECT_EQ(first.bytes, again.bytes);
}

// Builds a linear gradient by hand, with the header and then its stops in one block. The paint
// only points into storage, so storage must outlive it, and a second call with the same storage
// replaces the earlier gradient.
NSVGpaint gradient_paint(std::vector<NSVGstop> stops, std::vector<std::uint8_t> &storage)
{
	// Zero filling also gives the header fields that are not set below a defined value.
	storage.assign(sizeof(NSVGpaintgradient) + stops.size() * sizeof(NSVGstop), 0);
	auto *g = reinterpret_cast<NSVGpaintgradient *>(storage.data());
	g->stops = reinterpret_cast<NSVGstop *>(g + 1);
	g->nstops = int(stops.size());
	for (size_t i = 0; i < stops.size(); i++)
		g->stops[i] = stops[i];
	nsvg__xformIdentity(g->xform);
	NSVGpaint paint;
	paint.type = NSVG_PAINT_LINEAR_GRADIENT;
	paint.gradient = g;
	return paint;
}

TEST(SvgRaster, PaintCache)
{
	std::vector<std::uint8_t> storage;
	const unsigned int red = 0xff0000ffu, blue = 0xffff0000u;
	NSVGpaint paint = gradient_paint({ { red, 0.3f }, { blue, 0.7f } }, storage);
	auto cache = std::make_unique<NSVGcachedPaint>();
	nsvg__initPaint(cache.get(), &paint, 1.0f);
	// The stops fall at 0.3 * 255 = 76.5 and 0.7 * 255 = 178.5, cut to 76 and 178. Entries up to
	// the first are plain red and those from the second on plain blue; between them red must fall
	// at each step.
	for (int i = 0; i <= 76; i++)
		EXPECT_EQ(cache->colors[i], red) << i;
	for (int i = 77; i <= 177; i++)
	{
		unsigned int r = cache->colors[i] & 0xff, b = (cache->colors[i] >> 16) & 0xff;
		EXPECT_TRUE(r > 0 && r < 255 && b > 0 && b < 255) << i;
		EXPECT_LT(r, cache->colors[i - 1] & 0xff) << i;
	}
	for (int i = 178; i <= 255; i++)
		EXPECT_EQ(cache->colors[i], blue) << i;

	NSVGpaint single = gradient_paint({ { red, 0.5f } }, storage);
	// One stop fills the whole table. The cache is reused on purpose, so entries left from the
	// previous gradient would be noticed here and in the empty case below.
	nsvg__initPaint(cache.get(), &single, 0.5f);
	for (unsigned int c : cache->colors)
		EXPECT_EQ(c, 0x7f0000ffu);   // the shape opacity applied
	NSVGpaint empty = gradient_paint({}, storage);
	nsvg__initPaint(cache.get(), &empty, 1.0f);
	for (unsigned int c : cache->colors)
		EXPECT_EQ(c, 0u);
}

TEST(SvgRaster, Gradients)
{
	const std::string defs = "<defs><linearGradient id='one'><stop offset='0.4' stop-color='#00ff00'/></linearGradient>"
			"<linearGradient id='none'/></defs>";
	pixels single = render(defs + "<rect width='16' height='16' fill='url(#one)'/>");
	// With a single stop, its offset of 0.4 has no effect and the shape gets one solid colour.
	for (int x = 0; x < 16; x++)
		EXPECT_EQ(std::vector<int>(single.at(x, 7), single.at(x, 7) + 4), (std::vector<int>{ 0, 255, 0, 255 })) << x;
	pixels nothing = render(defs + "<rect width='16' height='16' fill='url(#none)'/>");
	for (int x = 0; x < 16; x++)
		EXPECT_EQ(nothing.alpha(x, 7), 0);

	// Index floor(x * 255 / 256) at pixel corner x.
	image_ptr image = parse("<svg width='256' height='1'><defs><linearGradient id='g' x1='0' x2='256' "
			"gradientUnits='userSpaceOnUse'><stop offset='0' stop-color='black'/><stop offset='1' stop-color='red'/>"
			"</linearGradient></defs><rect width='256' height='1' fill='url(#g)'/></svg>");
	ASSERT_EQ(image->shapes->fill.type, NSVG_PAINT_LINEAR_GRADIENT);
	auto cache = std::make_unique<NSVGcachedPaint>();
	// The expected colours come from the same cache function, so this compares only which entry
	// each pixel picks. At x = 1 it is 255 / 256, entry 0, whereas the pixel's centre would give
	// entry 1.
	nsvg__initPaint(cache.get(), &image->shapes->fill, 1.0f);
	rasterizer_ptr r(nsvgCreateRasterizer());
	pixels px = rasterize(r.get(), image.get(), 256, 1);
	for (int x = 0; x < 256; x++)
	{
		ASSERT_EQ(px.alpha(x, 0), 255) << x;
		EXPECT_EQ(px.at(x, 0)[0], cache->colors[x * 255 / 256] & 0xff) << x;
	}

	pixels radial = render("<defs><radialGradient id='r'><stop offset='0' stop-color='red'/>"
			"<stop offset='1' stop-color='blue'/></radialGradient></defs><circle cx='8' cy='8' r='8' fill='url(#r)'/>");
	EXPECT_GT(radial.at(8, 8)[0], 200);
	// Pixel (8,1) lies near the rim of the circle and so has more of the last stop's blue than the
	// centre.
	EXPECT_GT(radial.at(8, 1)[2], radial.at(8, 8)[2]);
}

// A width of 2 around y = 8 covers rows 7 and 8 exactly. The canvas is 24 wide for a line that
// ends at 20, so anything drawn past the end would be seen.
pixels stroke_line(const std::string &attrs, const char *d = "M0 8 H20")
{
	return render(std::string("<path d='") + d + "' fill='none' stroke='red' stroke-width='2' " + attrs + "/>", 24, 16);
}

TEST(SvgStroke, Dashes)
{
	// A single value serves as both dash and gap. Offset 12 is 2 into a period of 10, which leaves
	// 3 of the first dash, columns 0 to 2, before a gap of 5. Offset 7 starts 2 into the gap, so
	// the first dash begins at column 3. The pattern of 0.0001 would repeat 20 / 0.0002 = 100000
	// times, above the limit.
	struct { const char *attrs; std::vector<int> columns; } const cases[] = {
		{ "", range(0, 19) },
		{ "stroke-dasharray='5'", join(range(0, 4), range(10, 14)) },
		{ "stroke-dasharray='5 5' stroke-dashoffset='12'", join(join(range(0, 2), range(8, 12)), range(18, 19)) },
		{ "stroke-dasharray='5 5' stroke-dashoffset='7'", join(range(3, 7), range(13, 17)) },
		{ "stroke-dasharray='5 5' stroke-dashoffset='-3'", join(range(3, 7), range(13, 17)) },   // as 7
		// A pattern that would repeat more than 65536 times is not dashed.
		{ "stroke-dasharray='0.0001'", range(0, 19) },
	};
	for (const auto &c : cases)
	{
		pixels px = stroke_line(c.attrs);
		EXPECT_EQ(opaque_columns(px, 7), c.columns) << c.attrs;
		EXPECT_EQ(opaque_columns(px, 8), c.columns) << c.attrs;
		EXPECT_EQ(px.alpha(5, 6), 0) << c.attrs;
		EXPECT_EQ(px.alpha(5, 9), 0) << c.attrs;
	}
	// Below the limit the dashes stay: half coverage everywhere.
	pixels fine = stroke_line("stroke-dasharray='0.1'");
	EXPECT_TRUE(opaque_columns(fine, 7).empty());
	// Each pixel holds five dashes of 0.1, so about half of it is covered; the tolerance allows
	// for sampling.
	EXPECT_NEAR(fine.alpha(10, 7), 127, 20);
}

TEST(SvgStroke, Caps)
{
	// No fill='none' is needed here, because a straight line encloses no area for the default
	// black fill.
	pixels butt = render("<path d='M10 8 H20' stroke='red' stroke-width='4'/>", 24, 16);
	pixels square = render("<path d='M10 8 H20' stroke='red' stroke-width='4' stroke-linecap='square'/>", 24, 16);
	pixels round = render("<path d='M10 8 H20' stroke='red' stroke-width='4' stroke-linecap='round'/>", 24, 16);
	for (int y = 6; y <= 9; y++)
	{
		EXPECT_EQ(opaque_columns(butt, y), range(10, 19)) << y;
		// A square cap adds half the stroke width, 2, at both ends: 10 - 2 = 8 and 20 + 2 = 22, so
		// columns 8 to 21.
		EXPECT_EQ(opaque_columns(square, y), range(8, 21)) << y;
	}
	EXPECT_EQ(butt.alpha(10, 5), 0);
	EXPECT_GT(round.alpha(8, 7), 0);
	EXPECT_LT(round.alpha(8, 6), 255);
	EXPECT_EQ(nsvg__strokeCapDivs(1.0f, 0.25f), 3);
	// The division count is capped at 1024, which bounds the work for a huge round cap.
	EXPECT_EQ(nsvg__strokeCapDivs(1e9f, 0.25f), 1024);
}

TEST(SvgStroke, JoinsAndClosing)
{
	const std::string square = "<path d='M4 4 H12 V12 H4 Z' fill='none' stroke='red' stroke-width='2'";
	pixels miter = render(square + "/>");
	pixels limited = render(square + " stroke-miterlimit='1'/>");
	pixels bevel = render(square + " stroke-linejoin='bevel'/>");
	pixels round = render(square + " stroke-linejoin='round'/>");
	// The stroke reaches one unit outside the square, so pixels (3,3) and (12,12) are its outer
	// corners and are full only with a miter join.
	EXPECT_EQ(miter.alpha(3, 3), 255);
	EXPECT_EQ(miter.alpha(12, 12), 255);
	EXPECT_LT(limited.alpha(3, 3), 255);
	EXPECT_LT(bevel.alpha(3, 3), 255);
	EXPECT_LT(round.alpha(3, 3), 255);
	// A right angle needs a miter ratio of about 1.41, above the limit of 1, so the join falls
	// back to a bevel.
	EXPECT_EQ(limited.bytes, bevel.bytes);
	EXPECT_EQ(miter.alpha(8, 8), 0);
	EXPECT_EQ(miter.alpha(8, 3), 255);

	pixels implicit = render("<path d='M4 4 H12 V12 H4 V4' fill='none' stroke='red' stroke-width='2'/>");
	// A path that returns to its start without Z is stroked as closed, with a join there and no
	// caps.
	EXPECT_EQ(implicit.bytes, miter.bytes);

	for (const char *cap : { "butt", "square", "round" })
	{
		pixels dot = render(std::string("<path d='M5 5 L5 5' fill='none' stroke='red' stroke-width='4' stroke-linecap='") + cap + "'/>");
		// A line of no length has no direction, and nothing is drawn for it with any of the three
		// caps.
		EXPECT_EQ(dot.bytes, std::vector<std::uint8_t>(16 * 16 * 4, 0)) << cap;
	}
}

TEST(SvgRaster, HugeAndNonFiniteGeometryIsSafe)
{
	// These bodies overflow float range, as 10 * 1e38 does, or come close to it. The dashed line
	// near 524300 is about 0.06 long, one float step there, so a dash of 0.000001 is too small to
	// change a coordinate, although its 31250 or so repeats stay below the limit for dashing.
	const char *bodies[] = {
		"<path d='M-1e30 -1e30 L1e30 5 L8 1e30 Z' fill='red' stroke='blue' stroke-width='3'/>",
		"<g transform='scale(1e38)'><path d='M0 0 L10 0 L10 10 Z' fill='red' stroke='blue' stroke-linejoin='round'/></g>",
		"<path d='M0 0 C 1e38 1e38 -1e38 1e38 10 10 Z' fill='red' stroke='red' stroke-width='1e30' stroke-linecap='round'/>",
		"<path d='M0 0 L 8 0 L 8 1e-30 L 16 16 Z' fill='red'/>",
		"<rect width='8' height='8' fill='red' stroke='blue' stroke-dasharray='1e-30 1e30' stroke-dashoffset='1e38'/>",
		"<path d='M524300 0 L524300.06 0' stroke='red' stroke-dasharray='0.000001'/>",
		"<circle cx='8' cy='8' r='1e39' fill='red'/>",
	};
	for (const char *body : bodies)
	{
		pixels px = render(body);
		// What is drawn is left open; the drawing only has to finish and give a buffer of the full
		// size.
		EXPECT_EQ(px.bytes.size(), 16u * 16u * 4u) << body;
	}
	// A drawing inside the range still draws as usual beside huge parts.
	pixels px = render("<path d='M-1e30 0 L1e30 0' stroke='red'/><rect x='2' y='2' width='4' height='4' fill='red'/>");
	EXPECT_EQ(px.alpha(3, 3), 255);
}

} // namespace svg_raster_test
