// SVG path data and the basic shapes: everything becomes subpaths of cubic
// segments (lines stored as cubics) in the parser's point buffer, then
// committed with the current state's matrix applied.
#include "util/formats/svg_internal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Fraction of a corner radius between the corner itself and a control point of its rounding curve,
// used by the rounded rectangle. With radius 10 the control points sit about 4.48 from the corner,
// so about 5.52 from where the curve begins or ends.
constexpr float NSVG_ONE_MINUS_KAPPA = 0.44771522f;

using nsvg::is_digit;
inline float sqr(float x) { return x * x; }

// Appends one x, y pair to the parser's buffer. Capacity counts points, not floats, and grows 8,
// 16, 32 and so on, hence the extra factor of 2 in the allocation size.
void add_point(NSVGparser *p, float x, float y)
{
	if (p->npts + 1 > p->cpts)
	{
		int cap = p->cpts ? p->cpts * 2 : 8;
		float *pts = static_cast<float *>(std::realloc(p->pts, size_t(cap) * 2 * sizeof(float)));
		// realloc leaves the old block valid when it fails, so the result is checked before p->pts
		// is overwritten. The new point is dropped and npts stays as it was.
		if (!pts)
			return;
		p->pts = pts;
		p->cpts = cap;
	}
	p->pts[p->npts * 2 + 0] = x;
	p->pts[p->npts * 2 + 1] = y;
	p->npts++;
}

// Bernstein form of a cubic for one axis. nsvg__curveBounds calls it with the roots of the
// derivative, in double to limit rounding.
double eval_bezier(double t, double p0, double p1, double p2, double p3)
{
	double it = 1.0 - t;
	return it * it * it * p0 + 3.0 * it * it * t * p1 + 3.0 * it * t * t * p2 + t * t * t * p3;
}

// bounds is min x, min y, max x, max y. Edges count as inside, which lets axis-aligned lines,
// whose box has no height or width, pass the quick test in nsvg__curveBounds.
int pt_in_bounds(const float *pt, const float *bounds)
{
	return pt[0] >= bounds[0] && pt[0] <= bounds[2] && pt[1] >= bounds[1] && pt[1] <= bounds[3];
}

int is_coordinate(const char *s)
{
	if (*s == '-' || *s == '+')
		s++;
	return is_digit(*s);
}

// Copies the next number or single character into it and returns the position after it. Whitespace
// and commas are equal separators. An empty it tells the caller that the text has ended. The
// buffer must hold 64 chars, the limit passed for numbers.
const char *next_path_item(const char *s, char *it)
{
	it[0] = '\0';
	while (*s && (nsvg__isspace(*s) || *s == ','))
		s++;
	if (!*s)
		return s;
	if (*s == '-' || *s == '+' || *s == '.' || is_digit(*s))
	{
		s = nsvg__parseNumber(s, it, 64);
	}
	else
	{
		// Anything that can't start a number is consumed one character at a time, so an unknown
		// symbol still moves the caller's loop forward.
		it[0] = *s++;
		it[1] = '\0';
	}
	return s;
}

// Moves the current point by a command's (x, y) pair.
void advance(float *cpx, float *cpy, const float *args, int rel)
{
	if (rel)
	{
		*cpx += args[0];
		*cpy += args[1];
	}
	else
	{
		*cpx = args[0];
		*cpy = args[1];
	}
}

void path_move_to(NSVGparser *p, float *cpx, float *cpy, const float *args, int rel)
{
	advance(cpx, cpy, args, rel);
	nsvg__moveTo(p, *cpx, *cpy);
}

void path_line_to(NSVGparser *p, float *cpx, float *cpy, const float *args, int rel)
{
	advance(cpx, cpy, args, rel);
	nsvg__lineTo(p, *cpx, *cpy);
}

// Takes one argument and leaves y alone, so it can't use advance, which reads a pair.
void path_hline_to(NSVGparser *p, float *cpx, float *cpy, const float *args, int rel)
{
	if (rel)
		*cpx += args[0];
	else
		*cpx = args[0];
	nsvg__lineTo(p, *cpx, *cpy);
}

void path_vline_to(NSVGparser *p, float *cpx, float *cpy, const float *args, int rel)
{
	if (rel)
		*cpy += args[0];
	else
		*cpy = args[0];
	nsvg__lineTo(p, *cpx, *cpy);
}

// A command's coordinate pairs made absolute.
void absolute_pairs(float *out, const float *args, int pairs, float cpx, float cpy, int rel)
{
	// Every pair is offset from the same current point, not from the pair before it. From x = 10,
	// relative x values 1, 2, 3 become 11, 12, 13.
	for (int i = 0; i < pairs; i++)
	{
		out[i * 2] = args[i * 2] + (rel ? cpx : 0.0f);
		out[i * 2 + 1] = args[i * 2 + 1] + (rel ? cpy : 0.0f);
	}
}

// Records the end of a curve: cpx, cpy is the new current point and cpx2, cpy2 the control point
// that a following shorthand curve reflects. Call it after the segment is emitted, since the
// emitting code still needs the old current point.
void finish_curve(float *cpx, float *cpy, float *cpx2, float *cpy2, float cx, float cy, float x, float y)
{
	*cpx2 = cx;
	*cpy2 = cy;
	*cpx = x;
	*cpy = y;
}

void path_cubic_to(NSVGparser *p, float *cpx, float *cpy, float *cpx2, float *cpy2, const float *args, int rel)
{
	float a[6];
	absolute_pairs(a, args, 3, *cpx, *cpy, rel);
	nsvg__cubicBezTo(p, a[0], a[1], a[2], a[3], a[4], a[5]);
	finish_curve(cpx, cpy, cpx2, cpy2, a[2], a[3], a[4], a[5]);
}

void path_cubic_short_to(NSVGparser *p, float *cpx, float *cpy, float *cpx2, float *cpy2, const float *args, int rel)
{
	float a[4];
	absolute_pairs(a, args, 2, *cpx, *cpy, rel);
	// The first control point mirrors the previous one through the current point: with the current
	// x at 10 and the old control at 7, the new one is 13. After a move, line or arc, both are
	// equal, so the control falls on the current point.
	float cx1 = 2 * *cpx - *cpx2;
	float cy1 = 2 * *cpy - *cpy2;
	nsvg__cubicBezTo(p, cx1, cy1, a[0], a[1], a[2], a[3]);
	finish_curve(cpx, cpy, cpx2, cpy2, a[0], a[1], a[2], a[3]);
}

// Raises a quadratic to an exactly equivalent cubic by placing each control two thirds of the way
// from its endpoint to the quadratic control. For x values 0, 6, 12 the cubic controls are 4 and
// 8.
void quad_as_cubic(NSVGparser *p, float x1, float y1, float cx, float cy, float x2, float y2)
{
	float cx1 = x1 + 0.6666667f * (cx - x1);
	float cy1 = y1 + 0.6666667f * (cy - y1);
	float cx2 = x2 + 0.6666667f * (cx - x2);
	float cy2 = y2 + 0.6666667f * (cy - y2);
	nsvg__cubicBezTo(p, cx1, cy1, cx2, cy2, x2, y2);
}

void path_quad_to(NSVGparser *p, float *cpx, float *cpy, float *cpx2, float *cpy2, const float *args, int rel)
{
	float a[4];
	absolute_pairs(a, args, 2, *cpx, *cpy, rel);
	quad_as_cubic(p, *cpx, *cpy, a[0], a[1], a[2], a[3]);
	finish_curve(cpx, cpy, cpx2, cpy2, a[0], a[1], a[2], a[3]);
}

void path_quad_short_to(NSVGparser *p, float *cpx, float *cpy, float *cpx2, float *cpy2, const float *args, int rel)
{
	float a[2];
	absolute_pairs(a, args, 1, *cpx, *cpy, rel);
	float cx = 2 * *cpx - *cpx2;
	float cy = 2 * *cpy - *cpy2;
	quad_as_cubic(p, *cpx, *cpy, cx, cy, a[0], a[1]);
	// Stores the reflected quadratic control, not a converted cubic one, so a chain of shorthand
	// quadratics keeps reflecting the right point.
	finish_curve(cpx, cpy, cpx2, cpy2, cx, cy, a[0], a[1]);
}

float vec_mag(float x, float y) { return std::sqrt(x * x + y * y); }

// Signed angle from u to v in radians. The sign comes from the cross product: from (1, 0) to (0,
// -1) gives minus a quarter turn.
float vec_ang(float ux, float uy, float vx, float vy)
{
	// Rounding can push the cosine just outside -1 to 1, where acos returns NaN. The negated
	// comparison below also catches a NaN from a zero-length vector and turns it into -1, giving
	// half a turn.
	float r = (ux * vx + uy * vy) / (vec_mag(ux, uy) * vec_mag(vx, vy));
	if (!(r > -1.0f))
		r = -1.0f;
	if (r > 1.0f)
		r = 1.0f;
	return ((ux * vy < uy * vx) ? -1.0f : 1.0f) * std::acos(r);
}

bool all_finite(std::initializer_list<float> v)
{
	for (float f : v)
		if (!std::isfinite(f))
			return false;
	return true;
}

// Converts an elliptical arc from endpoint form to centre form, then emits it as cubics. args
// holds the two radii, the rotation in degrees, the large-arc flag, the sweep flag and the end
// point. Degenerate or overflowing input becomes a straight line to the end point.
void path_arc_to(NSVGparser *p, float *cpx, float *cpy, const float *args, int rel)
{
	float rx = std::fabs(args[0]);
	float ry = std::fabs(args[1]);
	float rotx = args[2] / 180.0f * NSVG_PI;
	int fa = std::fabs(args[3]) > 1e-6f ? 1 : 0;
	int fs = std::fabs(args[4]) > 1e-6f ? 1 : 0;
	float x1 = *cpx, y1 = *cpy;
	float x2, y2;
	if (rel)
	{
		x2 = *cpx + args[5];
		y2 = *cpy + args[6];
	}
	else
	{
		x2 = args[5];
		y2 = args[6];
	}

	float dx = x1 - x2;
	float dy = y1 - y2;
	float d = std::sqrt(dx * dx + dy * dy);
	auto straight = [&] {
		nsvg__lineTo(p, x2, y2);
		*cpx = x2;
		*cpy = y2;
	};
	// Non-finite values draw the straight line too, as a zero radius does.
	if (!all_finite({ rx, ry, rotx, d }) || d < 1e-6f || rx < 1e-6f || ry < 1e-6f)
	{
		straight();
		return;
	}

	float sinrx = std::sin(rotx);
	float cosrx = std::cos(rotx);
	// Half the chord, rotated into the ellipse's own axes. The centre is solved in this frame and
	// rotated back afterwards.
	float x1p = cosrx * dx / 2.0f + sinrx * dy / 2.0f;
	float y1p = -sinrx * dx / 2.0f + cosrx * dy / 2.0f;
	// Above 1, the ellipse is too small to reach both endpoints, so both radii grow by the square
	// root. For a chord from (0, 0) to (10, 0) with radii 2, d is 25 / 4 = 6.25 and the radii
	// become 5, exactly half the chord.
	d = sqr(x1p) / sqr(rx) + sqr(y1p) / sqr(ry);
	if (d > 1)
	{
		d = std::sqrt(d);
		rx *= d;
		ry *= d;
	}
	float s = 0.0f;
	float sa = sqr(rx) * sqr(ry) - sqr(rx) * sqr(y1p) - sqr(ry) * sqr(x1p);
	float sb = sqr(rx) * sqr(y1p) + sqr(ry) * sqr(x1p);
	// With radii just scaled up, sa is zero in exact arithmetic and rounding may take it below,
	// which would make the square root NaN.
	if (sa < 0.0f)
		sa = 0.0f;
	if (sb > 0.0f)
		s = std::sqrt(sa / sb);
	// Two ellipses of this size pass through both endpoints. The sign picks the centre that fits
	// the flag pair.
	if (fa == fs)
		s = -s;
	float cxp = s * rx * y1p / ry;
	float cyp = s * -ry * x1p / rx;
	float cx = (x1 + x2) / 2.0f + cosrx * cxp - sinrx * cyp;
	float cy = (y1 + y2) / 2.0f + sinrx * cxp + cosrx * cyp;
	float ux = (x1p - cxp) / rx;
	float uy = (y1p - cyp) / ry;
	float vx = (-x1p - cxp) / rx;
	float vy = (-y1p - cyp) / ry;
	float a1 = vec_ang(1.0f, 0.0f, ux, uy);
	float da = vec_ang(ux, uy, vx, vy);
	// vec_ang returns the shorter turn, so a full turn is added or removed when its direction
	// disagrees with the sweep flag. A quarter turn forward with fs 0 becomes three quarters
	// backward.
	if (fs == 0 && da > 0)
		da -= 2 * NSVG_PI;
	else if (fs == 1 && da < 0)
		da += 2 * NSVG_PI;
	// Squaring large or tiny finite radii in float can overflow or underflow, so the derived
	// values need their own check before any point is emitted.
	if (!all_finite({ rx, ry, cx, cy, a1, da }))
	{
		straight();
		return;
	}

	// Maps points on an axis-aligned ellipse centred at the origin to the rotated, positioned one:
	// two axis vectors, then the centre.
	float t[6] = { cosrx, sinrx, -sinrx, cosrx, cx, cy };
	// Keeps each piece to about a quarter turn, where a cubic follows an ellipse closely. A 120
	// degree arc gives int(1.33 + 1) = 2 pieces of 60 degrees.
	int ndivs = int(std::fabs(da) / (NSVG_PI * 0.5f) + 1.0f);
	if (ndivs > 5)
		ndivs = 5;
	float hda = (da / float(ndivs)) / 2.0f;
	// Control handle length relative to the radius for one piece, from half its angle. For a 90
	// degree piece that is 4/3 * (1 - 0.7071) / 0.7071, about 0.552. A negative sweep flips the
	// sign so the handles point along the travel direction.
	float kappa = 0.0f;
	if (std::sin(hda) != 0.0f)
		kappa = std::fabs(1.3333334f * (1.0f - std::cos(hda)) / std::sin(hda));
	if (da < 0.0f)
		kappa = -kappa;

	float px = 0, py = 0, ptanx = 0, ptany = 0;
	// The pass with i = 0 only records the start point and tangent, as the buffer already ends at
	// the current point. Each later pass emits one cubic from the previous point. Afterwards the
	// current point is set to the exact end point, so trigonometric rounding doesn't leak into
	// later relative commands.
	for (int i = 0; i <= ndivs; i++)
	{
		float a = a1 + da * (float(i) / float(ndivs));
		float ddx = std::cos(a);
		float ddy = std::sin(a);
		float x, y, tanx, tany;
		nsvg__xformPoint(&x, &y, ddx * rx, ddy * ry, t);
		// Tangent: the vector part of the matrix only.
		tanx = -ddy * rx * kappa * t[0] + ddx * ry * kappa * t[2];
		tany = -ddy * rx * kappa * t[1] + ddx * ry * kappa * t[3];
		if (i > 0)
			nsvg__cubicBezTo(p, px + ptanx, py + ptany, x - tanx, y - tany, x, y);
		px = x;
		py = y;
		ptanx = tanx;
		ptany = tany;
	}
	*cpx = x2;
	*cpy = y2;
}

} // anonymous namespace

// Only the count is cleared. The allocation and its capacity stay for the next subpath.
void nsvg__resetPath(NSVGparser *p) { p->npts = 0; }

// Starts a subpath, or overwrites the last point when the buffer isn't empty. It doesn't commit
// what is there, so callers commit and reset first when they want a separate subpath.
void nsvg__moveTo(NSVGparser *p, float x, float y)
{
	if (p->npts > 0)
	{
		p->pts[(p->npts - 1) * 2 + 0] = x;
		p->pts[(p->npts - 1) * 2 + 1] = y;
	}
	else
	{
		add_point(p, x, y);
	}
}

// Stores a line as a cubic with controls at one third and two thirds: from 0 to 9 they are 3 and
// 6. Does nothing without a starting point.
void nsvg__lineTo(NSVGparser *p, float x, float y)
{
	if (p->npts > 0)
	{
		float px = p->pts[(p->npts - 1) * 2 + 0];
		float py = p->pts[(p->npts - 1) * 2 + 1];
		float dx = x - px;
		float dy = y - py;
		add_point(p, px + dx / 3.0f, py + dy / 3.0f);
		add_point(p, x - dx / 3.0f, y - dy / 3.0f);
		add_point(p, x, y);
	}
}

void nsvg__cubicBezTo(NSVGparser *p, float cpx1, float cpy1, float cpx2, float cpy2, float x, float y)
{
	if (p->npts > 0)
	{
		add_point(p, cpx1, cpy1);
		add_point(p, cpx2, cpy2);
		add_point(p, x, y);
	}
}

// Tight box of one cubic given as four x, y pairs. It starts from the endpoints and widens the box
// at interior extremes of each axis.
void nsvg__curveBounds(float *bounds, const float *curve)
{
	const float *v0 = &curve[0];
	const float *v1 = &curve[2];
	const float *v2 = &curve[4];
	const float *v3 = &curve[6];

	bounds[0] = std::fmin(v0[0], v3[0]);
	bounds[1] = std::fmin(v0[1], v3[1]);
	bounds[2] = std::fmax(v0[0], v3[0]);
	bounds[3] = std::fmax(v0[1], v3[1]);
	// A cubic stays within the hull of its four points, so if both controls lie in the endpoint
	// box, that box is already the answer.
	if (pt_in_bounds(v1, bounds) && pt_in_bounds(v2, bounds))
		return;

	for (int i = 0; i < 2; i++)
	{
		// Coefficients of the derivative a*t*t + b*t + c. For values 0, 4, 4, 0: a = 0, b = -24, c
		// = 12, so t = 0.5 and the curve peaks at 3, below the control value of 4.
		double a = -3.0 * v0[i] + 9.0 * v1[i] - 9.0 * v2[i] + 3.0 * v3[i];
		double b = 6.0 * v0[i] - 12.0 * v1[i] + 6.0 * v2[i];
		double c = 3.0 * v1[i] - 3.0 * v0[i];
		double roots[2];
		int count = 0;
		constexpr double eps = 1e-12;
		// Without a quadratic term the usual formula would divide by zero, so the linear equation
		// is solved instead. Roots at or beyond the ends are skipped because the endpoints are
		// already in the box.
		if (std::fabs(a) < eps)
		{
			if (std::fabs(b) > eps)
			{
				double t = -c / b;
				if (t > eps && t < 1.0 - eps)
					roots[count++] = t;
			}
		}
		else
		{
			double b2ac = b * b - 4.0 * c * a;
			if (b2ac > eps)
			{
				double t = (-b + std::sqrt(b2ac)) / (2.0 * a);
				if (t > eps && t < 1.0 - eps)
					roots[count++] = t;
				t = (-b - std::sqrt(b2ac)) / (2.0 * a);
				if (t > eps && t < 1.0 - eps)
					roots[count++] = t;
			}
		}
		for (int j = 0; j < count; j++)
		{
			float v = float(eval_bezier(roots[j], v0[i], v1[i], v2[i], v3[i]));
			bounds[0 + i] = std::fmin(bounds[0 + i], v);
			bounds[2 + i] = std::fmax(bounds[2 + i], v);
		}
	}
}

// Commits the buffer as a subpath at the head of p->plist, so the list runs newest first. The
// subpath owns a transformed copy of the points, which leaves the buffer free for reuse. The
// matrix is read here, so attributes must be applied before this call.
void nsvg__addPath(NSVGparser *p, char closed)
{
	NSVGstate *attr = nsvg__getAttr(p);
	// One segment needs four points. A lone move, such as the one left after a close command, is
	// dropped here.
	if (p->npts < 4)
		return;
	// Adds the closing segment even if the outline already ends at its start. A plain rectangle
	// goes from 10 points to 13.
	if (closed)
		nsvg__lineTo(p, p->pts[0], p->pts[1]);
	// A valid buffer is one start point plus three per segment. Other counts, possible after
	// add_point drops a point, would make the bounds loop read past the end.
	if ((p->npts % 3) != 1)
		return;

	NSVGsubpath *path = static_cast<NSVGsubpath *>(std::calloc(1, sizeof(NSVGsubpath)));
	if (!path)
		return;
	path->pts = static_cast<float *>(std::malloc(size_t(p->npts) * 2 * sizeof(float)));
	if (!path->pts)
	{
		std::free(path);
		return;
	}
	path->closed = closed;
	path->npts = p->npts;
	for (int i = 0; i < p->npts; ++i)
		nsvg__xformPoint(&path->pts[i * 2], &path->pts[i * 2 + 1], p->pts[i * 2], p->pts[i * 2 + 1], attr->xform);

	// Neighbouring segments share an endpoint, hence the step of 3: 7 points give segments at 0
	// and 3. Bounds are taken after the transform, so they stay tight under rotation.
	for (int i = 0; i < path->npts - 1; i += 3)
	{
		float bounds[4];
		nsvg__curveBounds(bounds, &path->pts[i * 2]);
		if (i == 0)
		{
			std::memcpy(path->bounds, bounds, sizeof(bounds));
		}
		else
		{
			path->bounds[0] = std::fmin(path->bounds[0], bounds[0]);
			path->bounds[1] = std::fmin(path->bounds[1], bounds[1]);
			path->bounds[2] = std::fmax(path->bounds[2], bounds[2]);
			path->bounds[3] = std::fmax(path->bounds[3], bounds[3]);
		}
	}
	path->next = p->plist;
	p->plist = path;
}

// Number of arguments that completes one use of a command. Zero means a command without arguments,
// -1 an unknown letter.
int nsvg__getArgsPerElement(char cmd)
{
	switch (cmd)
	{
	case 'v': case 'V':
	case 'h': case 'H':
		return 1;
	case 'm': case 'M':
	case 'l': case 'L':
	case 't': case 'T':
		return 2;
	case 'q': case 'Q':
	case 's': case 'S':
		return 4;
	case 'c': case 'C':
		return 6;
	case 'a': case 'A':
		return 7;
	case 'z': case 'Z':
		return 0;
	}
	return -1;
}

void nsvg__parsePath(NSVGparser *p, const char **attr)
{
	const char *s = nullptr;
	for (int i = 0; attr[i]; i += 2)
	{
		if (std::strcmp(attr[i], "d") == 0)
		{
			s = attr[i + 1];
		}
		else
		{
			// Hands over a single attribute as its own null-terminated list. The path data waits
			// until the loop ends, so attributes written after it are handled before anything is
			// committed.
			const char *tmp[4] = { attr[i], attr[i + 1], nullptr, nullptr };
			nsvg__parseAttribs(p, tmp);
		}
	}
	if (!s || !*s)
		return;

	nsvg__resetPath(p);
	float cpx = 0, cpy = 0, cpx2 = 0, cpy2 = 0;
	float args[10];
	int nargs = 0;
	int rargs = 0;
	char cmd = '\0';
	int initPoint = 0;
	char item[64];
	while (*s)
	{
		s = next_path_item(s, item);
		if (!*item)
			break;
		if (cmd != '\0' && is_coordinate(item))
		{
			if (nargs < 10)
				args[nargs++] = float(nsvg__atof(item));
			// The command stays active after it runs, so further numbers repeat it: "L 1 2 3 4"
			// draws two lines. After a close command rargs is 0, and stray numbers are discarded
			// one by one through the default case.
			if (nargs >= rargs)
			{
				switch (cmd)
				{
				case 'm':
				case 'M':
					path_move_to(p, &cpx, &cpy, args, cmd == 'm');
					// Further pairs after a move are lines.
					cmd = (cmd == 'm') ? 'l' : 'L';
					rargs = nsvg__getArgsPerElement(cmd);
					cpx2 = cpx;
					cpy2 = cpy;
					initPoint = 1;
					break;
				case 'l':
				case 'L':
					path_line_to(p, &cpx, &cpy, args, cmd == 'l');
					cpx2 = cpx;
					cpy2 = cpy;
					break;
				case 'H':
				case 'h':
					path_hline_to(p, &cpx, &cpy, args, cmd == 'h');
					cpx2 = cpx;
					cpy2 = cpy;
					break;
				case 'V':
				case 'v':
					path_vline_to(p, &cpx, &cpy, args, cmd == 'v');
					cpx2 = cpx;
					cpy2 = cpy;
					break;
				case 'C':
				case 'c':
					path_cubic_to(p, &cpx, &cpy, &cpx2, &cpy2, args, cmd == 'c');
					break;
				case 'S':
				case 's':
					path_cubic_short_to(p, &cpx, &cpy, &cpx2, &cpy2, args, cmd == 's');
					break;
				case 'Q':
				case 'q':
					path_quad_to(p, &cpx, &cpy, &cpx2, &cpy2, args, cmd == 'q');
					break;
				case 'T':
				case 't':
					path_quad_short_to(p, &cpx, &cpy, &cpx2, &cpy2, args, cmd == 't');
					break;
				case 'A':
				case 'a':
					path_arc_to(p, &cpx, &cpy, args, cmd == 'a');
					cpx2 = cpx;
					cpy2 = cpy;
					break;
				default:
					break;
				}
				nargs = 0;
			}
		}
		else
		{
			cmd = item[0];
			if (cmd == 'M' || cmd == 'm')
			{
				// A new move ends the previous subpath, which is committed as open.
				if (p->npts > 0)
					nsvg__addPath(p, 0);
				nsvg__resetPath(p);
				nargs = 0;
			}
			else if (initPoint == 0)
			{
				// Drawing commands are ignored until a move has received its coordinates.
				cmd = '\0';
			}
			if (cmd == 'Z' || cmd == 'z')
			{
				if (p->npts > 0)
				{
					// Closing returns the current point to the subpath's start. The buffer is then
					// seeded with that point, so drawing may continue without a new move.
					cpx = p->pts[0];
					cpy = p->pts[1];
					cpx2 = cpx;
					cpy2 = cpy;
					nsvg__addPath(p, 1);
				}
				nsvg__resetPath(p);
				nsvg__moveTo(p, cpx, cpy);
				nargs = 0;
			}
			rargs = nsvg__getArgsPerElement(cmd);
			if (rargs == -1)
			{
				// After an unknown letter, numbers are skipped until a known command appears,
				// because none is active to receive them.
				cmd = '\0';
				rargs = 0;
			}
		}
	}
	if (p->npts)
		nsvg__addPath(p, 0);
}

void nsvg__parseRect(NSVGparser *p, const char **attr)
{
	float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
	// -1 marks a radius that wasn't given. Given values pass through fabs, so they can't be
	// mistaken for it. A single positive radius is copied to the other axis, and each is then
	// capped at half the side: width 10 with rx 8 gives 5.
	float rx = -1.0f, ry = -1.0f;
	for (int i = 0; attr[i]; i += 2)
	{
		if (nsvg__parseAttr(p, attr[i], attr[i + 1]))
			continue;
		if (std::strcmp(attr[i], "x") == 0)
			x = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigX(p), nsvg__actualWidth(p));
		else if (std::strcmp(attr[i], "y") == 0)
			y = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigY(p), nsvg__actualHeight(p));
		else if (std::strcmp(attr[i], "width") == 0)
			w = nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualWidth(p));
		else if (std::strcmp(attr[i], "height") == 0)
			h = nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualHeight(p));
		else if (std::strcmp(attr[i], "rx") == 0)
			rx = std::fabs(nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualWidth(p)));
		else if (std::strcmp(attr[i], "ry") == 0)
			ry = std::fabs(nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualHeight(p)));
	}
	if (rx < 0.0f && ry > 0.0f)
		rx = ry;
	if (ry < 0.0f && rx > 0.0f)
		ry = rx;
	if (rx < 0.0f)
		rx = 0.0f;
	if (ry < 0.0f)
		ry = 0.0f;
	if (rx > w / 2.0f)
		rx = w / 2.0f;
	if (ry > h / 2.0f)
		ry = h / 2.0f;

	if (w != 0.0f && h != 0.0f)
	{
		nsvg__resetPath(p);
		// A corner needs both radii, so a near-zero value on either axis gives square corners. The
		// fourth side comes from closing the path.
		if (rx < 0.00001f || ry < 0.0001f)
		{
			nsvg__moveTo(p, x, y);
			nsvg__lineTo(p, x + w, y);
			nsvg__lineTo(p, x + w, y + h);
			nsvg__lineTo(p, x, y + h);
		}
		else
		{
			const float k = NSVG_ONE_MINUS_KAPPA;
			// Begins just after the top left corner and alternates sides with quarter curves,
			// ending where it started.
			nsvg__moveTo(p, x + rx, y);
			nsvg__lineTo(p, x + w - rx, y);
			nsvg__cubicBezTo(p, x + w - rx * k, y, x + w, y + ry * k, x + w, y + ry);
			nsvg__lineTo(p, x + w, y + h - ry);
			nsvg__cubicBezTo(p, x + w, y + h - ry * k, x + w - rx * k, y + h, x + w - rx, y + h);
			nsvg__lineTo(p, x + rx, y + h);
			nsvg__cubicBezTo(p, x + rx * k, y + h, x, y + h - ry * k, x, y + h - ry);
			nsvg__lineTo(p, x, y + ry);
			nsvg__cubicBezTo(p, x, y + ry * k, x + rx * k, y, x + rx, y);
		}
		nsvg__addPath(p, 1);
	}
}

namespace {

// Four quarter-turn cubics starting at the rightmost point and going through largest y first.
// Closing adds a zero-length segment, so 16 points are committed.
void ellipse_path(NSVGparser *p, float cx, float cy, float rx, float ry)
{
	const float k = NSVG_KAPPA90;
	nsvg__resetPath(p);
	nsvg__moveTo(p, cx + rx, cy);
	nsvg__cubicBezTo(p, cx + rx, cy + ry * k, cx + rx * k, cy + ry, cx, cy + ry);
	nsvg__cubicBezTo(p, cx - rx * k, cy + ry, cx - rx, cy + ry * k, cx - rx, cy);
	nsvg__cubicBezTo(p, cx - rx, cy - ry * k, cx - rx * k, cy - ry, cx, cy - ry);
	nsvg__cubicBezTo(p, cx + rx * k, cy - ry, cx + rx, cy - ry * k, cx + rx, cy);
	nsvg__addPath(p, 1);
}

} // anonymous namespace

void nsvg__parseCircle(NSVGparser *p, const char **attr)
{
	float cx = 0.0f, cy = 0.0f, r = 0.0f;
	for (int i = 0; attr[i]; i += 2)
	{
		// nsvg__parseAttr sees each attribute first; only names it doesn't accept are compared
		// with the geometry names.
		if (nsvg__parseAttr(p, attr[i], attr[i + 1]))
			continue;
		if (std::strcmp(attr[i], "cx") == 0)
			cx = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigX(p), nsvg__actualWidth(p));
		else if (std::strcmp(attr[i], "cy") == 0)
			cy = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigY(p), nsvg__actualHeight(p));
		else if (std::strcmp(attr[i], "r") == 0)
			r = std::fabs(nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualLength(p)));
	}
	// A negative radius was made positive above, so only zero, or a missing radius, draws nothing.
	if (r > 0.0f)
		ellipse_path(p, cx, cy, r, r);
}

void nsvg__parseEllipse(NSVGparser *p, const char **attr)
{
	float cx = 0.0f, cy = 0.0f, rx = 0.0f, ry = 0.0f;
	for (int i = 0; attr[i]; i += 2)
	{
		if (nsvg__parseAttr(p, attr[i], attr[i + 1]))
			continue;
		if (std::strcmp(attr[i], "cx") == 0)
			cx = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigX(p), nsvg__actualWidth(p));
		else if (std::strcmp(attr[i], "cy") == 0)
			cy = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigY(p), nsvg__actualHeight(p));
		else if (std::strcmp(attr[i], "rx") == 0)
			rx = std::fabs(nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualWidth(p)));
		else if (std::strcmp(attr[i], "ry") == 0)
			ry = std::fabs(nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualHeight(p)));
	}
	// Both radii must be given and nonzero; unlike the rectangle, one isn't copied to the other.
	if (rx > 0.0f && ry > 0.0f)
		ellipse_path(p, cx, cy, rx, ry);
}

void nsvg__parseLine(NSVGparser *p, const char **attr)
{
	float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
	for (int i = 0; attr[i]; i += 2)
	{
		if (nsvg__parseAttr(p, attr[i], attr[i + 1]))
			continue;
		if (std::strcmp(attr[i], "x1") == 0)
			x1 = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigX(p), nsvg__actualWidth(p));
		else if (std::strcmp(attr[i], "y1") == 0)
			y1 = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigY(p), nsvg__actualHeight(p));
		else if (std::strcmp(attr[i], "x2") == 0)
			x2 = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigX(p), nsvg__actualWidth(p));
		else if (std::strcmp(attr[i], "y2") == 0)
			y2 = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigY(p), nsvg__actualHeight(p));
	}
	nsvg__resetPath(p);
	nsvg__moveTo(p, x1, y1);
	nsvg__lineTo(p, x2, y2);
	// A start point and one segment make exactly the four points that nsvg__addPath requires.
	nsvg__addPath(p, 0);
}

// Shared by open and closed point lists, with closeFlag deciding whether the closing segment is
// added. A list with a single point commits nothing.
void nsvg__parsePoly(NSVGparser *p, const char **attr, int closeFlag)
{
	nsvg__resetPath(p);
	for (int i = 0; attr[i]; i += 2)
	{
		if (nsvg__parseAttr(p, attr[i], attr[i + 1]))
			continue;
		if (std::strcmp(attr[i], "points") != 0)
			continue;
		const char *s = attr[i + 1];
		float args[2];
		int nargs = 0;
		int npts = 0;
		char item[64];
		while (*s)
		{
			s = next_path_item(s, item);
			if (!*item)
				break;
			args[nargs++] = float(nsvg__atof(item));
			// Points are emitted only as complete pairs, so an odd number at the end is ignored.
			if (nargs >= 2)
			{
				if (npts == 0)
					nsvg__moveTo(p, args[0], args[1]);
				else
					nsvg__lineTo(p, args[0], args[1]);
				nargs = 0;
				npts++;
			}
		}
	}
	// Committing after the attribute loop lets a transform written after the points still apply.
	nsvg__addPath(p, char(closeFlag));
}
