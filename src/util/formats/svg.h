// SVG images: a small parser that turns SVG text into shapes made of cubic
// subpaths, and an anti-aliased scanline rasteriser that fills and strokes
// them into straight-alpha RGBA bytes (red first).  Plain records and C-style
// entry points; nothing here throws.
#ifndef KIRO_UTIL_FORMATS_SVG_H
#define KIRO_UTIL_FORMATS_SVG_H

enum NSVGpaintType : signed char
{
	NSVG_PAINT_NONE = 0,
	NSVG_PAINT_COLOR = 1,
	NSVG_PAINT_LINEAR_GRADIENT = 2,
	NSVG_PAINT_RADIAL_GRADIENT = 3
};

enum NSVGspreadType { NSVG_SPREAD_PAD = 0, NSVG_SPREAD_REFLECT = 1, NSVG_SPREAD_REPEAT = 2 };
enum NSVGlineJoin { NSVG_JOIN_MITER = 0, NSVG_JOIN_ROUND = 1, NSVG_JOIN_BEVEL = 2 };
enum NSVGlineCap { NSVG_CAP_BUTT = 0, NSVG_CAP_ROUND = 1, NSVG_CAP_SQUARE = 2 };
enum NSVGfillRule { NSVG_FILLRULE_NONZERO = 0, NSVG_FILLRULE_EVENODD = 1 };
enum NSVGflags { NSVG_FLAGS_VISIBLE = 0x01 };

// Colour words hold red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
struct NSVGstop
{
	unsigned int color;
	float offset;
};

struct NSVGpaintgradient
{
	float xform[6];          // image coordinates to gradient space
	char spread;
	float fx, fy;            // focal point, relative to the radius
	int nstops;
	NSVGstop *stops;         // sorted by offset; same allocation as the record
};

struct NSVGpaint
{
	signed char type;        // NSVGpaintType
	union
	{
		unsigned int color;
		NSVGpaintgradient *gradient;
	};
};

struct NSVGsubpath
{
	float *pts;              // x,y pairs: start, then control, control, end per cubic
	int npts;
	char closed;
	float bounds[4];
	NSVGsubpath *next;
};

struct NSVGshape
{
	char id[64];
	char title[64];
	NSVGpaint fill;
	NSVGpaint stroke;
	float opacity;
	float strokeWidth;
	float strokeDashOffset;
	float strokeDashArray[8];
	char strokeDashCount;
	char strokeLineJoin;
	char strokeLineCap;
	float miterLimit;
	char fillRule;
	unsigned char flags;     // bit 0: visible
	float bounds[4];         // min x, min y, max x, max y
	NSVGsubpath *paths;
	NSVGshape *next;
};

struct NSVGimage
{
	float width;
	float height;
	NSVGshape *shapes;
};

struct NSVGrasterizer;

// Parses NUL-terminated text, which it modifies.  Null only when memory runs out.
NSVGimage *nsvgParse(char *input, const char *units, float dpi);
void nsvgDelete(NSVGimage *image);
NSVGsubpath *nsvgDuplicatePath(NSVGsubpath *path);

NSVGrasterizer *nsvgCreateRasterizer();
// Draws the image scaled by scale, then moved by (tx, ty), into w x h pixels.
void nsvgRasterize(NSVGrasterizer *r, NSVGimage *image, float tx, float ty, float scale,
		unsigned char *dst, int w, int h, int stride);
void nsvgDeleteRasterizer(NSVGrasterizer *r);

namespace util {

struct nsvg_deleter
{
	void operator()(NSVGimage *image) const { nsvgDelete(image); }
	void operator()(NSVGrasterizer *rasterizer) const { nsvgDeleteRasterizer(rasterizer); }
};

} // namespace util

#endif
