/*
 * Checks how the SVG reader turns single pieces of text into values: colours, numbers, attributes,
 * lengths, transforms and dash arrays. Functions that need no context are called directly on
 * literals, while the others get a fresh parser from make_parser, so no test sees state left by
 * another. Results are read from return values, output arrays or the parser's current state.
 */
#include "svg_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace svg_values_test {

using namespace svgtest;

TEST(SvgValues, Colours)
{
	// Red sits in the low byte, so #0a0b0c reads back as 0x0c0b0a. Malformed hex gives black, an
	// unknown name gives grey, and names are case-sensitive.
	struct { const char *text; unsigned int word; } const cases[] = {
		{ "#f00", 0x0000ffu },
		{ "#ff0000", 0x0000ffu },
		{ "red", 0x0000ffu },
		{ "  red", 0x0000ffu },
		{ "#ff00", 0u },
		{ "#12345g", 0u },
		{ "#0a0b0c", 0x0c0b0au },
		{ "rgb(100%, 0%, 0%)", 0x0000ffu },
		{ "rgb(300,0,0)", 0x0000012cu },
		{ "rgb(1,2,3)", 0x030201u },
		{ "Red", 0x808080u },
		{ "nosuchcolour", 0x808080u },
		{ "green", 0x008000u },
		{ "blue", 0xff0000u },
		{ "aliceblue", 0xfff8f0u },
		{ "yellowgreen", 0x32cd9au },
	};
	for (const auto &c : cases)
		EXPECT_EQ(nsvg__parseColor(c.text), c.word) << c.text;
	EXPECT_EQ(nsvg__namedColorCount(), 147);
}

TEST(SvgValues, HugeNumbersNeitherWrapNorOverflow)
{
	// Just under 1e63 is finite as a double but beyond float's limit of about 3.4e38, so the
	// narrowing gives infinity.
	std::string digits(63, '9');
	EXPECT_GT(nsvg__atof(digits.c_str()), 1e62);
	EXPECT_TRUE(std::isinf(float(nsvg__atof(digits.c_str()))));
	std::string longer(400, '9');
	EXPECT_TRUE(std::isinf(nsvg__atof(longer.c_str())));
	// The digits overflow to infinity while the power of ten underflows to 0, and their product
	// would be NaN.
	EXPECT_EQ(nsvg__atof((longer + "e-999").c_str()), HUGE_VAL);   // never NaN
	EXPECT_EQ(nsvg__atof("0e99999999999"), 0.0);
	EXPECT_EQ(nsvg__atof("abc"), 0.0);
	EXPECT_DOUBLE_EQ(nsvg__atof("-1.5e2"), -150.0);
	// rgb() integers saturate instead of overflowing.
	EXPECT_EQ(nsvg__parseColorRGB("rgb(99999999999999999999999,0,0)") & 0xffu, 0xffu);
}

TEST(SvgValues, AttributesOnTheState)
{
	parser_ptr p = make_parser();
	// This points into the parser, so each parseAttr below shows up in s without fetching it
	// again.
	NSVGstate *s = nsvg__getAttr(p.get());
	EXPECT_TRUE(nsvg__parseAttr(p.get(), "fill-opacity", "2"));
	EXPECT_FLOAT_EQ(s->fillOpacity, 1.0f);
	EXPECT_TRUE(nsvg__parseAttr(p.get(), "stroke-miterlimit", "-1"));
	EXPECT_FLOAT_EQ(s->miterLimit, 0.0f);
	EXPECT_TRUE(nsvg__parseAttr(p.get(), "offset", "50%"));
	EXPECT_FLOAT_EQ(s->stopOffset, 0.5f);
	// False means an unknown attribute name; a known name with a bad value, like the linejoin
	// below, still returns true.
	EXPECT_FALSE(nsvg__parseAttr(p.get(), "bogus", "1"));

	EXPECT_TRUE(nsvg__parseAttr(p.get(), "fill", "url(#grad)"));
	// 2 marks a gradient reference, 1 a plain colour; the style below moves the fill from 2 to 1.
	EXPECT_EQ(s->hasFill, 2);
	EXPECT_STREQ(s->fillGradient, "grad");
	EXPECT_TRUE(nsvg__parseAttr(p.get(), "stroke-linecap", "square"));
	EXPECT_EQ(s->strokeLineCap, NSVG_CAP_SQUARE);
	EXPECT_TRUE(nsvg__parseAttr(p.get(), "stroke-linejoin", "nonsense"));
	EXPECT_EQ(s->strokeLineJoin, NSVG_JOIN_MITER);
	EXPECT_TRUE(nsvg__parseAttr(p.get(), "fill-rule", "evenodd"));
	EXPECT_EQ(s->fillRule, NSVG_FILLRULE_EVENODD);

	// Names and values alternate, and a null name ends the list.
	const char *style[] = { "style", "fill : red ; stroke-width: 2", nullptr, nullptr };
	nsvg__parseAttribs(p.get(), style);
	EXPECT_EQ(s->hasFill, 1);
	EXPECT_EQ(s->fillColor, 0x0000ffu);
	EXPECT_FLOAT_EQ(s->strokeWidth, 2.0f);
}

TEST(SvgValues, Lengths)
{
	parser_ptr p = make_parser();
	EXPECT_FLOAT_EQ(nsvg__parseCoordinate(p.get(), "1in", 0, 1), 72.0f);
	EXPECT_NEAR(nsvg__parseCoordinate(p.get(), "25.4mm", 0, 1), 72.0f, 1e-4);
	EXPECT_FLOAT_EQ(nsvg__parseCoordinate(p.get(), "72pt", 0, 1), 72.0f);
	// A percentage is taken of the length and added to the origin: 10 + 0.5 * 200 = 110.
	EXPECT_FLOAT_EQ(nsvg__parseCoordinate(p.get(), "50%", 10, 200), 110.0f);
	// "e" followed by "m" is the unit, not an exponent.
	NSVGlength em = nsvg__parseCoordinateRaw("2em");
	EXPECT_FLOAT_EQ(em.value, 2.0f);
	EXPECT_EQ(em.units, NSVG_UNITS_EM);
	NSVGlength ex = nsvg__parseCoordinateRaw("2e2");
	EXPECT_FLOAT_EQ(ex.value, 200.0f);
	EXPECT_EQ(ex.units, NSVG_UNITS_USER);
}

struct point { float x, y; };

point apply(const char *transform, point in)
{
	float t[6];
	nsvg__parseTransform(t, transform);
	point out;
	nsvg__xformPoint(&out.x, &out.y, in.x, in.y, t);
	return out;
}

TEST(SvgValues, Transforms)
{
	// For the rotation, (20,10) lies (10,0) from the centre, turns to (0,10) and lands on (10,20).
	struct { const char *text; point in, out; } const cases[] = {
		{ "translate(10)", { 1, 1 }, { 11, 1 } },
		{ "scale(2)", { 3, 4 }, { 6, 8 } },
		{ "rotate(90 10 10)", { 20, 10 }, { 10, 20 } },
		{ "translate(5) matrix(1 2 3)", { 0, 0 }, { 10, 0 } },   // a wrong count repeats the previous one
		{ "translate(1,2) scale(2)", { 1, 1 }, { 3, 4 } },       // rightmost acts first
		{ "matrix(1 2 3)", { 1, 1 }, { 1, 1 } },                 // left open: identity
		{ "rotate(90 10)", { 1, 1 }, { 1, 1 } },
		{ "translate 5", { 1, 1 }, { 1, 1 } },
		{ "scale(1 2 3)", { 1, 1 }, { 1, 1 } },                  // too many arguments: ignored
	};
	for (const auto &c : cases)
	{
		point got = apply(c.text, c.in);
		EXPECT_NEAR(got.x, c.out.x, 1e-4) << c.text;
		EXPECT_NEAR(got.y, c.out.y, 1e-4) << c.text;
	}

	// The determinant is 0, so the inverse falls back to identity and the translation of 5 is
	// dropped.
	float singular[6] = { 0, 0, 0, 0, 5, 5 }, inv[6];
	nsvg__xformInverse(inv, singular);
	EXPECT_FLOAT_EQ(inv[0], 1.0f);
	EXPECT_FLOAT_EQ(inv[4], 0.0f);
}

TEST(SvgValues, DashArrays)
{
	parser_ptr p = make_parser();
	// Eight is the most the parser stores; the ninth dash below is dropped.
	float dashes[8];
	EXPECT_EQ(nsvg__parseStrokeDashArray(p.get(), "0 0", dashes), 0);
	EXPECT_EQ(nsvg__parseStrokeDashArray(p.get(), "none", dashes), 0);
	EXPECT_EQ(nsvg__parseStrokeDashArray(p.get(), "", dashes), 0);
	ASSERT_EQ(nsvg__parseStrokeDashArray(p.get(), "1 2 3 4 5 6 7 8 9", dashes), 8);
	for (int i = 0; i < 8; i++)
		EXPECT_FLOAT_EQ(dashes[i], float(i + 1));
	// Negative lengths are stored as their absolute value.
	ASSERT_EQ(nsvg__parseStrokeDashArray(p.get(), "-3,4", dashes), 2);
	EXPECT_FLOAT_EQ(dashes[0], 3.0f);
	EXPECT_FLOAT_EQ(dashes[1], 4.0f);
}

} // namespace svg_values_test
