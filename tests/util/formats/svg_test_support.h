// Helpers for the SVG tests: parsing inline text and rasterising it.
#ifndef KIRO_TESTS_UTIL_FORMATS_SVG_TEST_SUPPORT_H
#define KIRO_TESTS_UTIL_FORMATS_SVG_TEST_SUPPORT_H

#include "util/formats/svg.h"
#include "util/formats/svg_internal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace svgtest {

using image_ptr = std::unique_ptr<NSVGimage, util::nsvg_deleter>;
using rasterizer_ptr = std::unique_ptr<NSVGrasterizer, util::nsvg_deleter>;

inline image_ptr parse(std::string text)
{
	return image_ptr(nsvgParse(text.data(), "px", 72.0f));
}

// Shapes in a 100 x 100 document, so that coordinates stay as written.
inline image_ptr parse_body(const std::string &body)
{
	return parse("<svg width='100' height='100'>" + body + "</svg>");
}

inline int shape_count(const NSVGimage *image)
{
	int n = 0;
	for (const NSVGshape *s = image->shapes; s; s = s->next)
		n++;
	return n;
}

inline std::vector<const NSVGsubpath *> subpaths(const NSVGshape *shape)
{
	std::vector<const NSVGsubpath *> out;
	for (const NSVGsubpath *p = shape->paths; p; p = p->next)
		out.push_back(p);
	return out;
}

struct pixels
{
	int w, h;
	std::vector<std::uint8_t> bytes;
	const std::uint8_t *at(int x, int y) const { return &bytes[size_t(y * w + x) * 4]; }
	int alpha(int x, int y) const { return at(x, y)[3]; }
};

inline pixels rasterize(NSVGrasterizer *r, NSVGimage *image, int w = 16, int h = 16, float scale = 1.0f, float tx = 0.0f, float ty = 0.0f)
{
	pixels px{ w, h, std::vector<std::uint8_t>(size_t(w * h) * 4, 0xcd) };
	nsvgRasterize(r, image, tx, ty, scale, px.bytes.data(), w, h, w * 4);
	return px;
}

// Parses a body in a w x h document and rasterises it at scale 1.
inline pixels render(const std::string &body, int w = 16, int h = 16)
{
	image_ptr image = parse("<svg width='" + std::to_string(w) + "' height='" + std::to_string(h) + "'>" + body + "</svg>");
	rasterizer_ptr r(nsvgCreateRasterizer());
	return rasterize(r.get(), image.get(), w, h);
}

// A parser with the initial state, for the attribute and value operations.
struct parser_deleter
{
	void operator()(NSVGparser *p) const { nsvg__deleteParser(p); }
};
using parser_ptr = std::unique_ptr<NSVGparser, parser_deleter>;

inline parser_ptr make_parser(float view = 100.0f)
{
	parser_ptr p(nsvg__createParser());
	p->dpi = 72.0f;
	p->viewWidth = view;
	p->viewHeight = view;
	return p;
}

} // namespace svgtest

#endif
