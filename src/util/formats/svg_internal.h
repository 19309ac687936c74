// Internals of the SVG parser and rasteriser, shared by their sources and
// reached by their tests.
#ifndef KIRO_UTIL_FORMATS_SVG_INTERNAL_H
#define KIRO_UTIL_FORMATS_SVG_INTERNAL_H

#include "util/formats/svg.h"

// Small helpers more than one of the sources needs.
namespace nsvg {

// The plain range test accepts ASCII digits whatever the locale, and a negative char is simply not
// a digit.
inline int is_digit(char c) { return c >= '0' && c <= '9'; }

// NaN lands on the low end.
inline float clampf(float v, float lo, float hi)
{
	// Negated on purpose: a comparison with NaN is false, so NaN enters this branch. Written as v
	// <= lo it would fall through to the last line and come out as hi.
	if (!(v > lo))
		return lo;
	return v < hi ? v : hi;
}

// Compares squared distances, which saves the square root. The test is strict, so a tolerance of
// zero matches nothing, not even two identical points.
inline int pt_equals(float x1, float y1, float x2, float y2, float tol)
{
	float dx = x2 - x1;
	float dy = y2 - y1;
	return dx * dx + dy * dy < tol * tol;
}

} // namespace nsvg

constexpr float NSVG_PI = 3.1415927f;
// Equals 4/3 * (sqrt(2) - 1), as a fraction of the radius.
constexpr float NSVG_KAPPA90 = 0.5522848f;   // control distance of a quarter circle

// User units are zero, so a length in a zeroed record is a plain 0 in user units.
enum NSVGunits
{
	NSVG_UNITS_USER = 0,
	NSVG_UNITS_PX,
	NSVG_UNITS_PT,
	NSVG_UNITS_PC,
	NSVG_UNITS_MM,
	NSVG_UNITS_CM,
	NSVG_UNITS_IN,
	NSVG_UNITS_PERCENT,
	NSVG_UNITS_EM,
	NSVG_UNITS_EX
};

// A number kept with its unit until the reference length is known. Gradient definitions need this,
// because a percentage may refer to the bounding box of a shape that is parsed later.
struct NSVGlength
{
	float value;
	int units;
};

enum { NSVG_USER_SPACE = 0, NSVG_OBJECT_SPACE = 1 };
enum { NSVG_ALIGN_MIN = 0, NSVG_ALIGN_MID = 1, NSVG_ALIGN_MAX = 2 };
enum { NSVG_ALIGN_NONE = 0, NSVG_ALIGN_MEET = 1, NSVG_ALIGN_SLICE = 2 };

// A gradient as the document defines it. The list outlives single shapes: each shape painted with
// the gradient gets its own NSVGpaintgradient built from this record.
struct NSVGgradientdef
{
	char id[64];
	// The id of another definition, stored without its leading character, from which missing stops
	// are taken.
	char ref[64];
	signed char type;
	NSVGlength slot[5];      // linear: x1 y1 x2 y2 -; radial: cx cy r fx fy
	char spread;
	char units;
	float xform[6];
	int nstops;
	// A separate allocation owned by this record, grown by one entry per stop and kept sorted by
	// offset.
	NSVGstop *stops;
	NSVGgradientdef *next;
};

// One level of inherited presentation state. Levels are copied with memcpy, so the record must
// stay trivially copyable and must not own memory.
struct NSVGstate
{
	char id[64];
	char title[64];
	float xform[6];
	unsigned int fillColor;
	unsigned int strokeColor;
	float opacity;
	float fillOpacity;
	float strokeOpacity;
	// Holds only the id; the gradient is looked up when a shape is added, using the definitions
	// read by then.
	char fillGradient[64];
	char strokeGradient[64];
	float strokeWidth;
	float strokeDashOffset;
	float strokeDashArray[8];
	int strokeDashCount;
	char strokeLineJoin;
	char strokeLineCap;
	float miterLimit;
	char fillRule;
	float fontSize;
	unsigned int stopColor;
	float stopOpacity;
	float stopOffset;
	char hasFill;            // 0 none, 1 colour, 2 gradient
	char hasStroke;
	char visible;
};

constexpr int NSVG_MAX_ATTR = 128;
// With two pointers per pair and two closing nulls this makes an array of 127 * 2 + 2 = 256
// pointers.
constexpr int NSVG_XML_MAX_PAIRS = 127;

// Everything one parse needs. It is allocated zeroed, so a field added here starts at zero unless
// nsvg__createParser sets it.
struct NSVGparser
{
	NSVGstate attr[NSVG_MAX_ATTR];
	// Index of the current state in attr, from 0 to NSVG_MAX_ATTR - 1.
	int attrHead;
	float *pts;
	int npts;
	int cpts;
	// Finished subpaths waiting for their shape. nsvg__addShape takes the list over and leaves
	// null here.
	NSVGsubpath *plist;
	NSVGimage *image;
	NSVGgradientdef *gradients;
	// Last shape of the image list, or null while that list is empty. It keeps appending cheap and
	// also tells a title inside a shape element where to go.
	NSVGshape *shapesTail;
	float viewMinx, viewMiny, viewWidth, viewHeight;
	int alignX, alignY, alignType;
	float dpi;
	// Set from the start of a shape element to its end; it decides whether a title belongs to a
	// shape or to the current state.
	char pathFlag;
	char defsFlag;
	char titleFlag;
};

// Values.
int nsvg__isspace(char c);
// Copies at most limit characters and a NUL.
void nsvg__copyLimited(char *dst, const char *src, int limit);
const char *nsvg__parseNumber(const char *s, char *it, int size);
double nsvg__atof(const char *s);
NSVGlength nsvg__parseCoordinateRaw(const char *str);
int nsvg__parseUnits(const char *units);
float nsvg__convertToPixels(NSVGparser *p, NSVGlength c, float orig, float length);
float nsvg__parseCoordinate(NSVGparser *p, const char *str, float orig, float length);
float nsvg__actualOrigX(NSVGparser *p);
float nsvg__actualOrigY(NSVGparser *p);
float nsvg__actualWidth(NSVGparser *p);
float nsvg__actualHeight(NSVGparser *p);
float nsvg__actualLength(NSVGparser *p);
unsigned int nsvg__parseColor(const char *str);
unsigned int nsvg__parseColorRGB(const char *str);
int nsvg__namedColorCount();
void nsvg__parseTransform(float *xform, const char *str);
int nsvg__parseStrokeDashArray(NSVGparser *p, const char *str, float *strokeDashArray);
char nsvg__parseLineCap(const char *str);
char nsvg__parseLineJoin(const char *str);
char nsvg__parseFillRule(const char *str);
int nsvg__parseAttr(NSVGparser *p, const char *name, const char *value);
void nsvg__parseAttribs(NSVGparser *p, const char **attr);
void nsvg__parseNameValue(NSVGparser *p, const char *start, const char *end);
void nsvg__parseStyle(NSVGparser *p, const char *str);
NSVGstate *nsvg__getAttr(NSVGparser *p);
void nsvg__xformIdentity(float *t);
void nsvg__xformSetTranslation(float *t, float tx, float ty);
void nsvg__xformSetScale(float *t, float sx, float sy);
void nsvg__xformMultiply(float *t, const float *s);
void nsvg__xformPremultiply(float *t, const float *s);
void nsvg__xformInverse(float *inv, const float *t);
void nsvg__xformPoint(float *dx, float *dy, float x, float y, const float *t);

// Path data and shapes.
void nsvg__resetPath(NSVGparser *p);
void nsvg__moveTo(NSVGparser *p, float x, float y);
void nsvg__lineTo(NSVGparser *p, float x, float y);
void nsvg__cubicBezTo(NSVGparser *p, float cpx1, float cpy1, float cpx2, float cpy2, float x, float y);
void nsvg__addPath(NSVGparser *p, char closed);
void nsvg__curveBounds(float *bounds, const float *curve);
int nsvg__getArgsPerElement(char cmd);
void nsvg__parsePath(NSVGparser *p, const char **attr);
void nsvg__parseRect(NSVGparser *p, const char **attr);
void nsvg__parseCircle(NSVGparser *p, const char **attr);
void nsvg__parseEllipse(NSVGparser *p, const char **attr);
void nsvg__parseLine(NSVGparser *p, const char **attr);
void nsvg__parsePoly(NSVGparser *p, const char **attr, int closeFlag);

// Document.
NSVGparser *nsvg__createParser();
void nsvg__deleteParser(NSVGparser *p);
// Input is cut up in place and the callbacks get pointers into it. The attr array, name and value
// in turn and closed by two nulls, lives only for the duration of startelCb, so a callback must
// copy what it wants to keep.
int nsvg__parseXML(char *input,
		void (*startelCb)(void *ud, const char *el, const char **attr),
		void (*endelCb)(void *ud, const char *el),
		void (*contentCb)(void *ud, const char *s),
		void *ud);
void nsvg__addShape(NSVGparser *p);
void nsvg__getLocalBounds(float *bounds, NSVGshape *shape, const float *xform);

// Rasteriser.
enum { NSVG_PT_CORNER = 0x01, NSVG_PT_BEVEL = 0x02, NSVG_PT_LEFT = 0x04 };

struct NSVGscanedge
{
	float x0, y0, x1, y1;
	int dir;
	NSVGscanedge *next;
};

struct NSVGpoint
{
	float x, y;
	float dx, dy;
	float len;
	float dmx, dmy;
	unsigned char flags;
};

struct NSVGliveedge
{
	int x, dx;
	float ey;
	int dir;
	NSVGliveedge *next;
};

constexpr int NSVG_PAGE_BYTES = 1024;

// The alignment of mem lets NSVGliveedge records be placed in the raw bytes, provided offsets
// advance in multiples of that alignment.
struct NSVGpoolpage
{
	alignas(alignof(NSVGliveedge)) unsigned char mem[NSVG_PAGE_BYTES];
	int size;
	NSVGpoolpage *next;
};

struct NSVGcachedPaint
{
	signed char type;
	char spread;
	float xform[6];
	unsigned int colors[256];
};

struct NSVGrasterizer
{
	float px, py;
	float tessTol;
	float distTol;
	NSVGscanedge *edges;
	int nedges;
	int cedges;
	NSVGpoint *points;
	int npoints;
	int cpoints;
	NSVGpoint *points2;
	int npoints2;
	int cpoints2;
	NSVGliveedge *freelist;
	NSVGpoolpage *pages;
	NSVGpoolpage *curpage;
	unsigned char *scanline;
	int cscanline;
	unsigned char *bitmap;
	int width, height, stride;
};

constexpr int NSVG_SUBSAMPLES = 5;
constexpr int NSVG_FIXSHIFT = 10;
// One pixel is 1024 steps. A position of 2.5 pixels is 2560: shifted right by NSVG_FIXSHIFT it
// gives 2, and masked with NSVG_FIXMASK it gives 512, half a pixel.
constexpr int NSVG_FIX = 1 << NSVG_FIXSHIFT;
constexpr int NSVG_FIXMASK = NSVG_FIX - 1;
// In fixed point this limit is 2^19 * 2^10 = 2^29, a quarter of the range of a 32-bit int, which
// leaves headroom for sums.
constexpr float NSVG_COORD_LIMIT = 524288.0f;   // 2^19 pixels

void nsvg__addPathPoint(NSVGrasterizer *r, float x, float y, int flags);
void nsvg__appendPathPoint(NSVGrasterizer *r, NSVGpoint pt);
void nsvg__addEdge(NSVGrasterizer *r, float x0, float y0, float x1, float y1);
void nsvg__flattenCubicBez(NSVGrasterizer *r, float x1, float y1, float x2, float y2,
		float x3, float y3, float x4, float y4, int level, int type);
int nsvg__cmpEdge(const void *p, const void *q);
void nsvg__initPaint(NSVGcachedPaint *cache, const NSVGpaint *paint, float opacity);
void nsvg__rasterizeSortedEdges(NSVGrasterizer *r, float tx, float ty, float scale,
		const NSVGcachedPaint *cache, char fillRule);
int nsvg__strokeCapDivs(float halfWidth, float tol);
void nsvg__flattenShapeStroke(NSVGrasterizer *r, NSVGshape *shape, float scale);
void nsvg__expandStroke(NSVGrasterizer *r, NSVGpoint *points, int npoints, int closed,
		int lineJoin, int lineCap, float lineWidth);

#endif
