/*
 * Checks how path data and the basic shape elements become subpaths of cubic curves. Each case is
 * parsed as a small document, narrowed to its single shape by only_shape(), and compared by point
 * count, closed flag, coordinates or bounds. Lines are stored as cubics as well, so a subpath has
 * one start point plus three for each segment, and the expected counts and indices follow from
 * that. A shape's subpaths are listed newest first.
 */
#include "svg_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace svg_path_test {

using namespace svgtest;

// Returns null when parsing failed or the image does not hold exactly one shape, so callers test
// the result before using it. The pointer is borrowed and needs the image to stay alive.
const NSVGshape *only_shape(const image_ptr &image)
{
	if (!image || shape_count(image.get()) != 1)
		return nullptr;
	return image->shapes;
}

float px(const NSVGsubpath *p, int i) { return p->pts[i * 2]; }
float py(const NSVGsubpath *p, int i) { return p->pts[i * 2 + 1]; }

TEST(SvgPath, DataToSubpaths)
{
	{
		SCOPED_TRACE("a second pair after a move is a line");
		image_ptr image = parse_body("<path d='M10 10 20 20'/>");
		const NSVGshape *s = only_shape(image);
		ASSERT_NE(s, nullptr);
		auto paths = subpaths(s);
		ASSERT_EQ(paths.size(), 1u);
		ASSERT_EQ(paths[0]->npts, 4);
		EXPECT_FALSE(paths[0]->closed);
		// A line's control points sit at one and two thirds of its length, so the first has x = 10
		// + 10 / 3.
		EXPECT_NEAR(px(paths[0], 1), 10 + 10.0f / 3, 1e-4);
		EXPECT_NEAR(py(paths[0], 2), 10 + 20.0f / 3, 1e-4);
		EXPECT_FLOAT_EQ(px(paths[0], 3), 20.0f);
	}
	{
		SCOPED_TRACE("Z closes and leaves the current point at the start");
		image_ptr image = parse_body("<path d='M0 0 L10 0 Z l5 5'/>");
		const NSVGshape *s = only_shape(image);
		ASSERT_NE(s, nullptr);
		auto paths = subpaths(s);   // newest first
		ASSERT_EQ(paths.size(), 2u);
		EXPECT_FALSE(paths[0]->closed);
		ASSERT_EQ(paths[0]->npts, 4);
		EXPECT_FLOAT_EQ(px(paths[0], 0), 0.0f);
		EXPECT_FLOAT_EQ(px(paths[0], 3), 5.0f);
		EXPECT_FLOAT_EQ(py(paths[0], 3), 5.0f);
		EXPECT_TRUE(paths[1]->closed);
		// One start point, three for the line and three for the closing line, which ends on the
		// start.
		ASSERT_EQ(paths[1]->npts, 7);
		EXPECT_FLOAT_EQ(px(paths[1], 6), 0.0f);
		EXPECT_FLOAT_EQ(py(paths[1], 6), 0.0f);
	}
	for (const char *d : { "M5 5", "M0,0 C0,.5 1,1 2,2", "", "L 5 5 10 10", "Z Z" })
	{
		image_ptr image = parse_body(std::string("<path d='") + d + "'/>");
		// An image still comes back when the path yields no shape. A lone move, for one, sets a
		// point but adds no segment.
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(shape_count(image.get()), 0) << d;
	}
}

// The first control point of the path's last cubic.
struct point { float x, y; };
point last_first_control(const char *d)
{
	image_ptr image = parse_body(std::string("<path d='") + d + "'/>");
	const NSVGshape *s = only_shape(image);
	if (!s)
		return { NAN, NAN };
	const NSVGsubpath *p = s->paths;
	// The last cubic uses the points from npts - 4 to npts - 1, and the first of them is its
	// start, so its first control is npts - 3. The result is copied out because the image is freed
	// on return.
	return { p->pts[(p->npts - 3) * 2], p->pts[(p->npts - 3) * 2 + 1] };
}

TEST(SvgPath, SmoothCurvesReflectTheRememberedControl)
{
	// S and T mirror the remembered control through the current point: (2,2) through (3,0) gives
	// (4,-2). After Q the quadratic's own control is remembered, not the cubic one derived from
	// it. T then goes two thirds of the way to the mirrored point. After a line, arc or move there
	// is nothing to mirror, so the control is the current point.
	struct { const char *d; point control; } const cases[] = {
		{ "M0 0 C1 1 2 2 3 0 S 5 5 6 0", { 4, -2 } },                 // S after C
		{ "M0 0 Q 2 2 4 0 T 8 0", { 4 + 2.0f / 3 * 2, -2.0f / 3 * 2 } },  // T after Q: control (6, -2)
		{ "M0 0 C1 1 2 2 3 0 T 5 0", { 3 + 2.0f / 3, -2.0f / 3 * 2 } },   // T after C: control (4, -2)
		{ "M0 0 Q 2 2 4 0 S 6 1 8 0", { 6, -2 } },                     // S after Q
		{ "M0 0 L 3 0 S 5 5 6 0", { 3, 0 } },
		{ "M0 0 H3 S5 5 6 0", { 3, 0 } },
		{ "M0 0 V3 S5 5 6 0", { 0, 3 } },
		{ "M3 0 S 5 5 6 0", { 3, 0 } },
		{ "M0 0 A 1 1 0 0 1 3 0 S 5 5 6 0", { 3, 0 } },
		{ "m1 1 c1 1 2 2 3 0 s 2 2 3 0", { 5, -1 } },                  // relative: (4,1) reflected over (4,1)-(3,3)
	};
	for (const auto &c : cases)
	{
		point got = last_first_control(c.d);
		EXPECT_NEAR(got.x, c.control.x, 1e-4) << c.d;
		EXPECT_NEAR(got.y, c.control.y, 1e-4) << c.d;
	}
}

TEST(SvgPath, Arcs)
{
	// Radii too small: enlarged to a half circle of radius 5.
	image_ptr image = parse_body("<path d='M0 50 A 1 1 0 0 1 10 50'/>");
	const NSVGshape *s = only_shape(image);
	ASSERT_NE(s, nullptr);
	const NSVGsubpath *p = s->paths;
	EXPECT_NEAR(px(p, p->npts - 1), 10.0f, 1e-3);
	EXPECT_NEAR(py(p, p->npts - 1), 50.0f, 1e-3);
	// The larger of the two sides is taken, so the check holds whichever way the half circle
	// bulges.
	EXPECT_NEAR(std::fmax(50 - p->bounds[1], p->bounds[3] - 50), 5.0f, 1e-2);
	EXPECT_NEAR(p->bounds[0], 0.0f, 1e-3);
	EXPECT_NEAR(p->bounds[2], 10.0f, 1e-3);

	// A zero radius, and values that are not finite, draw a straight line.
	for (const char *d : { "M0 0 A 0 5 0 0 1 10 0", "M0 0 A 1e39 5 0 0 1 10 0", "M0 0 A 5 5 1e39 0 1 10 0" })
	{
		image_ptr line = parse_body(std::string("<path d='") + d + "'/>");
		const NSVGshape *ls = only_shape(line);
		ASSERT_NE(ls, nullptr) << d;
		ASSERT_EQ(ls->paths->npts, 4) << d;
		EXPECT_NEAR(px(ls->paths, 1), 10.0f / 3, 1e-4) << d;
		EXPECT_FLOAT_EQ(py(ls->paths, 1), 0.0f) << d;
	}
}

TEST(SvgPath, BasicShapes)
{
	// Counts are 1 + 3 per segment: a plain rect has four lines, 13 points; a rounded one has four
	// edges, four corners and the closing line, 28 points. The tiny radii straddle the cutoffs for
	// rounding, which differ: 0.00005 still rounds as rx but not as ry. The polygon's unpaired 5
	// is dropped.
	struct { const char *body; int npts; bool closed; } const cases[] = {
		{ "<rect x='10' y='10' width='20' height='20' rx='5'/>", 28, true },   // ry takes rx
		{ "<rect x='10' y='10' width='20' height='20'/>", 13, true },
		{ "<rect width='20' height='20' rx='0.000005' ry='10'/>", 13, true },
		{ "<rect width='20' height='20' rx='10' ry='0.00005'/>", 13, true },
		{ "<rect width='20' height='20' rx='0.00005' ry='10'/>", 28, true },
		{ "<circle cx='50' cy='50' r='5'/>", 16, true },   // with the closing line
		{ "<ellipse cx='50' cy='50' rx='5' ry='3'/>", 16, true },
		{ "<line x1='1' y1='2' x2='3' y2='4'/>", 4, false },
		{ "<polyline points='0,0 10,0 10,10'/>", 7, false },
		{ "<polygon points='0,0 10,0 10,10 5'/>", 10, true },
	};
	for (const auto &c : cases)
	{
		image_ptr image = parse_body(c.body);
		const NSVGshape *s = only_shape(image);
		ASSERT_NE(s, nullptr) << c.body;
		ASSERT_EQ(subpaths(s).size(), 1u) << c.body;
		EXPECT_EQ(s->paths->npts, c.npts) << c.body;
		EXPECT_EQ(bool(s->paths->closed), c.closed) << c.body;
	}
	for (const char *body : { "<rect width='0' height='20'/>", "<circle cx='5' cy='5' r='0'/>", "<circle/>",
			"<ellipse rx='5' ry='0'/>" })
		EXPECT_EQ(shape_count(parse_body(body).get()), 0) << body;

	// A negative width runs from x to x - 10.
	image_ptr neg = parse_body("<rect x='20' y='0' width='-10' height='5'/>");
	const NSVGshape *s = only_shape(neg);
	ASSERT_NE(s, nullptr);
	EXPECT_FLOAT_EQ(s->paths->pts[0], 20.0f);
	// The points keep the drawing order, right to left, while the bounds below are put in order.
	EXPECT_FLOAT_EQ(s->paths->pts[6], 10.0f);
	EXPECT_FLOAT_EQ(s->bounds[0], 10.0f);
	EXPECT_FLOAT_EQ(s->bounds[2], 20.0f);
}

TEST(SvgPath, CurveBoundsReachTheExtremes)
{
	const float curve[8] = { 0, 0, 0, 10, 10, 10, 10, 0 };
	float b[4];
	nsvg__curveBounds(b, curve);
	EXPECT_FLOAT_EQ(b[0], 0.0f);
	EXPECT_FLOAT_EQ(b[1], 0.0f);
	EXPECT_FLOAT_EQ(b[2], 10.0f);
	// Here y is 30t(1 - t), which peaks at 7.5 for t = 0.5. The bounds follow the curve and not
	// its control points at y = 10.
	EXPECT_FLOAT_EQ(b[3], 7.5f);
	EXPECT_EQ(nsvg__getArgsPerElement('A'), 7);
	EXPECT_EQ(nsvg__getArgsPerElement('z'), 0);
	// -1 marks a letter that is no path command, as distinct from z, which takes no arguments.
	EXPECT_EQ(nsvg__getArgsPerElement('x'), -1);
}

} // namespace svg_path_test
