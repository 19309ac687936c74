/*
 * Checks the image records that the SVG parser builds from short documents written inline. Each
 * test passes markup to parse_body() or parse(), or once to nsvgParse() directly, then compares
 * the fields of the resulting shapes, paths and paints. The image owns those records, so it has to
 * outlive the raw pointers that shapes() collects from its linked list. Besides plain attributes,
 * the tests pin down inherited state, gradient references, fitting to a view box, and the limits
 * of the tokenizer and its state stack.
 */
#include "svg_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace svg_parse_test {

using namespace svgtest;

// Copies the linked list into a vector in list order, so tests can check the count and index
// shapes. The pointers are borrowed from the image, and an image with no shapes gives an empty
// vector.
std::vector<const NSVGshape *> shapes(const image_ptr &image)
{
	std::vector<const NSVGshape *> out;
	for (const NSVGshape *s = image->shapes; s; s = s->next)
		out.push_back(s);
	return out;
}

TEST(SvgParse, ImageRecordsAndOwners)
{
	image_ptr image = parse_body("<rect id='r1' x='1' y='2' width='3' height='4' fill='red' opacity='0.5' "
			"stroke='blue' stroke-width='2' stroke-linejoin='bevel'/>");
	ASSERT_NE(image, nullptr);
	EXPECT_FLOAT_EQ(image->width, 100.0f);
	auto list = shapes(image);
	ASSERT_EQ(list.size(), 1u);
	const NSVGshape *s = list[0];
	EXPECT_STREQ(s->id, "r1");
	EXPECT_EQ(s->fill.type, NSVG_PAINT_COLOR);
	// Red sits in the lowest byte and alpha in the highest, so opaque red is 0xff0000ff and opaque
	// blue 0xffff0000.
	EXPECT_EQ(s->fill.color, 0xff0000ffu);
	EXPECT_EQ(s->stroke.color, 0xffff0000u);
	EXPECT_FLOAT_EQ(s->opacity, 0.5f);
	EXPECT_FLOAT_EQ(s->strokeWidth, 2.0f);
	EXPECT_EQ(s->strokeLineJoin, NSVG_JOIN_BEVEL);
	EXPECT_EQ(s->flags & NSVG_FLAGS_VISIBLE, NSVG_FLAGS_VISIBLE);
	// Bounds are left, top, right, bottom and leave the stroke out: the bottom is 2 + 4 = 6, and
	// the stroke width of 2 does not move the left edge from 1 to 0.
	EXPECT_FLOAT_EQ(s->bounds[0], 1.0f);
	EXPECT_FLOAT_EQ(s->bounds[3], 6.0f);
	// A path is one start point plus three points for each cubic, so the count is 1 modulo 3.
	EXPECT_EQ(s->paths->npts % 3, 1);

	// The duplicate belongs to the caller and not to the image, so it needs its own deleter. The
	// points go first because they are reached through the path record.
	std::unique_ptr<NSVGsubpath, void (*)(NSVGsubpath *)> copy(nsvgDuplicatePath(s->paths), [](NSVGsubpath *p) {
		std::free(p->pts);
		std::free(p);
	});
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->npts, s->paths->npts);
	EXPECT_EQ(copy->next, nullptr);
	EXPECT_NE(copy->pts, s->paths->pts);
	EXPECT_EQ(std::memcmp(copy->pts, s->paths->pts, sizeof(float) * 2 * size_t(copy->npts)), 0);
	EXPECT_EQ(nsvgDuplicatePath(nullptr), nullptr);

	nsvgDelete(nullptr);
	nsvgDeleteRasterizer(nullptr);
	// release() hands the image over, so image is null from here on while list and s stay valid
	// through shared. One deleter type serves both images and rasterizers.
	std::shared_ptr<NSVGimage> shared(image.release(), util::nsvg_deleter());
	std::shared_ptr<NSVGrasterizer> raster(nsvgCreateRasterizer(), util::nsvg_deleter());
	EXPECT_NE(raster, nullptr);

	image_ptr hidden = parse_body("<rect width='3' height='4' display='none'/>");
	// A hidden shape stays in the list and only loses its visible bit, which lets callers turn it
	// on later.
	EXPECT_EQ(hidden->shapes->flags & NSVG_FLAGS_VISIBLE, 0);
}

TEST(SvgParse, Titles)
{
	{
		image_ptr image = parse_body("<g><title>a</title><rect width='1' height='1'/><rect width='2' height='2'/></g>");
		auto list = shapes(image);
		ASSERT_EQ(list.size(), 2u);
		// A title placed before the shapes in a group is inherited by both of them.
		EXPECT_STREQ(list[0]->title, "a");
		EXPECT_STREQ(list[1]->title, "a");
	}
	{
		image_ptr image = parse_body("<rect width='1' height='1'><title>b</title></rect><rect width='2' height='2'/>");
		auto list = shapes(image);
		ASSERT_EQ(list.size(), 2u);
		// The title is read after the rect's start tag and still reaches that rect, but not its
		// sibling.
		EXPECT_STREQ(list[0]->title, "b");
		EXPECT_STREQ(list[1]->title, "");
	}
	{
		image_ptr image = parse_body("<g><rect width='1' height='1'/><title>c</title><rect width='2' height='2'/></g>"
				"<rect width='3' height='3'/>");
		auto list = shapes(image);
		ASSERT_EQ(list.size(), 3u);
		EXPECT_STREQ(list[0]->title, "");
		EXPECT_STREQ(list[1]->title, "c");
		EXPECT_STREQ(list[2]->title, "");   // the group's state ended
	}
	{
		std::string longtitle(100, 'x');
		image_ptr image = parse_body("<rect width='1' height='1'><title>" + longtitle + "</title></rect>");
		ASSERT_EQ(shape_count(image.get()), 1);
		// The title field holds 63 characters and a terminator, so a longer title is cut and stays
		// a valid C string.
		EXPECT_EQ(std::strlen(image->shapes->title), 63u);
		EXPECT_EQ(image->shapes->title[63], '\0');
	}
}

// The stops are written out of order, as 0.8, 0.2, 0.2, to show that they are sorted by offset and
// that equal offsets keep their document order.
TEST(SvgParse, GradientStopsAndReferences)
{
	image_ptr image = parse_body(
			"<defs>"
			"<linearGradient id='g' x1='1' y1='2' x2='3' y2='4' gradientUnits='userSpaceOnUse'>"
			"<stop offset='0.8' stop-color='red'/><stop offset='0.2' stop-color='blue'/>"
			"<stop offset='0.2' stop-color='green' stop-opacity='0.5'/></linearGradient>"
			"<linearGradient id='h' xlink:href='#g'/>"
			"<linearGradient id='self' xlink:href='#self'/>"
			"</defs>"
			"<rect width='10' height='10' fill='url(#g)'/>"
			"<rect x='10' width='10' height='10' fill='url(#h)'/>"
			"<rect width='10' height='10' fill='url(#self)'/>"
			"<rect width='10' height='10' fill='url(#missing)'/>");
	auto list = shapes(image);
	ASSERT_EQ(list.size(), 4u);
	ASSERT_EQ(list[0]->fill.type, NSVG_PAINT_LINEAR_GRADIENT);
	const NSVGpaintgradient *g = list[0]->fill.gradient;
	ASSERT_EQ(g->nstops, 3);
	EXPECT_FLOAT_EQ(g->stops[0].offset, 0.2f);
	EXPECT_EQ(g->stops[0].color, 0xffff0000u);   // blue: first of the equal offsets
	// Green is 0x008000, and the opacity of 0.5 gives 127.5, cut to 0x7f.
	EXPECT_EQ(g->stops[1].color, 0x7f008000u);
	EXPECT_FLOAT_EQ(g->stops[2].offset, 0.8f);

	ASSERT_EQ(list[1]->fill.type, NSVG_PAINT_LINEAR_GRADIENT);
	const NSVGpaintgradient *h = list[1]->fill.gradient;
	// The reference brings in the three stops of g but not its coordinates or units.
	ASSERT_EQ(h->nstops, 3);
	EXPECT_FLOAT_EQ(h->stops[2].offset, 0.8f);
	// Its own default coordinates in the object's box: x 10..20 maps to 0..1.
	float gx, gy;
	// After the transform, y is the position along the gradient. Halfway across the box, at x =
	// 15, it must be 0.5.
	nsvg__xformPoint(&gx, &gy, 15, 5, h->xform);
	EXPECT_NEAR(gy, 0.5f, 1e-4);
	nsvg__xformPoint(&gx, &gy, 10, 5, g->xform);   // g: user space (1,2)->(3,4)
	// The axis is (2,2) with squared length 8, and (10,5) lies at (9,3) from its start: (18 + 6) /
	// 8 = 3, beyond the last stop.
	EXPECT_NEAR(gy, (9.0f * 2 + 3.0f * 2) / 8.0f, 1e-4);

	// A gradient that refers to itself and a name that is not defined both leave the shape in the
	// list without a fill.
	EXPECT_EQ(list[2]->fill.type, NSVG_PAINT_NONE);
	EXPECT_EQ(list[3]->fill.type, NSVG_PAINT_NONE);
}

TEST(SvgParse, LongReferenceChainEndsWithoutAPaint)
{
	std::string defs = "<defs>";
	// The links run from g0 to g40, which is never defined, and no gradient on the way has stops.
	// Below, a and b point at each other, so following them needs a bound to end at all.
	for (int i = 0; i < 40; i++)
		defs += "<linearGradient id='g" + std::to_string(i) + "' xlink:href='#g" + std::to_string(i + 1) + "'/>";
	defs += "<linearGradient id='a' xlink:href='#b'/><linearGradient id='b' xlink:href='#a'/></defs>";
	image_ptr image = parse_body(defs + "<rect width='1' height='1' fill='url(#g0)'/><rect width='1' height='1' fill='url(#a)'/>");
	auto list = shapes(image);
	ASSERT_EQ(list.size(), 2u);
	EXPECT_EQ(list[0]->fill.type, NSVG_PAINT_NONE);
	EXPECT_EQ(list[1]->fill.type, NSVG_PAINT_NONE);
}

TEST(SvgParse, GroupTransformScalesStroke)
{
	image_ptr image = parse_body("<g transform='scale(2)'><path d='M0 0 L1 1' stroke='red' stroke-width='3'/></g>");
	ASSERT_EQ(shape_count(image.get()), 1);
	EXPECT_FLOAT_EQ(image->shapes->strokeWidth, 6.0f);
	// A line is stored as a cubic of four points, so index 6 is the x of its end: 1 * 2 = 2.
	EXPECT_FLOAT_EQ(image->shapes->paths->pts[6], 2.0f);
}

TEST(SvgParse, ViewBoxFitting)
{
	// The four cases are a plain scale by 0.5; a fit by the smaller scale 0.5, centred at (100 -
	// 50) / 2 = 25; a stretch of each axis on its own when the attribute is absent; and a cover by
	// the larger scale 1, aligned to the bottom at 50 - 100 = -50.
	struct { const char *root; float x0, y0, x1, y1; } const cases[] = {
		// A rect from (0,0) to (100,100), its first and third corners after fitting.
		{ "<svg width='100' height='50' viewBox='0 0 200 100'>", 0, 0, 50, 50 },
		{ "<svg width='100' height='50' viewBox='0 0 100 100' preserveAspectRatio='xMidYMid meet'>", 25, 0, 75, 50 },
		{ "<svg width='100' height='50' viewBox='0 0 100 100'>", 0, 0, 100, 50 },
		{ "<svg width='100' height='50' viewBox='0,0,100,100' preserveAspectRatio='xMaxYMax slice'>", 0, -50, 100, 50 },
	};
	for (const auto &c : cases)
	{
		image_ptr image = parse(std::string(c.root) + "<rect width='100' height='100'/></svg>");
		ASSERT_EQ(shape_count(image.get()), 1) << c.root;
		const NSVGsubpath *p = image->shapes->paths;
		EXPECT_NEAR(p->pts[0], c.x0, 1e-4) << c.root;
		EXPECT_NEAR(p->pts[1], c.y0, 1e-4) << c.root;
		// The rect's corners are three points apart, so point 6 is the third corner, opposite the
		// first.
		EXPECT_NEAR(p->pts[6 * 2], c.x1, 1e-4) << c.root;
		EXPECT_NEAR(p->pts[6 * 2 + 1], c.y1, 1e-4) << c.root;
		EXPECT_FLOAT_EQ(image->width, 100.0f);
		EXPECT_FLOAT_EQ(image->height, 50.0f);
	}

	// No size and no view box: the size comes from the bounds, moved to 0.
	image_ptr image = parse("<svg><rect x='10' y='20' width='30' height='40'/></svg>");
	EXPECT_FLOAT_EQ(image->width, 30.0f);
	EXPECT_FLOAT_EQ(image->height, 40.0f);
	EXPECT_FLOAT_EQ(image->shapes->bounds[0], 0.0f);
	EXPECT_FLOAT_EQ(image->shapes->bounds[1], 0.0f);

	// em units with no font size: a unit scale of 1.
	char text[] = "<svg width='10' height='10'><rect width='5' height='5'/></svg>";
	image_ptr em(nsvgParse(text, "em", 72.0f));
	EXPECT_FLOAT_EQ(em->shapes->bounds[2], 5.0f);
}

TEST(SvgParse, Tokenizer)
{
	{
		// 130 attributes keep 127: a fill as the 128th has no effect.
		std::string attrs;
		for (int i = 0; i < 127; i++)
			attrs += " a" + std::to_string(i) + "='1'";
		image_ptr image = parse_body("<rect width='1' height='1'" + attrs + " fill='red' b='1' c='2'/>");
		ASSERT_EQ(shape_count(image.get()), 1);
		// Width and height come first and are kept, so the rect still appears.
		EXPECT_EQ(image->shapes->fill.color, 0xff000000u);   // still black
	}
	{
		// A '>' inside quotes ends the tag.
		image_ptr image = parse_body("<rect width='5' height='5' id='a>b' fill='red'/>");
		ASSERT_EQ(shape_count(image.get()), 1);
		EXPECT_STREQ(image->shapes->id, "a");   // the value runs to the tag's end
		// The tag is over before fill is reached, so the default black remains.
		EXPECT_EQ(image->shapes->fill.color, 0xff000000u);
	}
	{
		image_ptr image = parse("<?xml version='1.0'?><!DOCTYPE svg><!-- <rect width='9' height='9'/> -->"
				"<svg width='10' height='10'><text>hi</text><use href='#x'/>"
				"<rect width='1' height='1'><title>&lt;a</title></rect></svg>");
		ASSERT_EQ(shape_count(image.get()), 1);
		// Entities are kept as written. The rect in the comment and the text and use elements add
		// no shapes.
		EXPECT_STREQ(image->shapes->title, "&lt;a");
		EXPECT_FLOAT_EQ(image->shapes->bounds[2], 1.0f);
	}
	{
		std::string body;
		for (int i = 0; i < 200; i++)
			body += "<g transform='translate(1)'>";
		body += "<rect width='1' height='1'/>";
		for (int i = 0; i < 200; i++)
			body += "</g>";
		image_ptr image = parse_body(body + "<rect width='2' height='2'/>");
		ASSERT_EQ(shape_count(image.get()), 2);
		// At the stack's limit the top state is reused, so every group's
		// transform still applies; the rect after them is untouched.
		EXPECT_FLOAT_EQ(image->shapes->bounds[0], 200.0f);
		EXPECT_FLOAT_EQ(image->shapes->next->bounds[0], 0.0f);
	}
}

} // namespace svg_parse_test
