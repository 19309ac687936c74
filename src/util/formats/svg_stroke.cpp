// SVG stroking: each subpath becomes the edges of its stroke outline (with
// dashes, caps and joins), filled afterwards by the non-zero rule.
#include "util/formats/svg_internal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A tiny pattern on a long path would make billions of dashes.
constexpr float NSVG_MAX_DASH_REPEATS = 65536.0f;
// Upper limit for the points of a round cap, which keeps very wide strokes from making huge
// outlines.
constexpr int NSVG_MAX_CAP_DIVS = 1024;

// The current end of one side of the outline. Each cap or join links its own points to the left
// and right ends and then replaces them.
struct side_point
{
	float x, y;
};

// Scales the vector to length 1 and returns its former length. Vectors of 1e-6 or shorter are left
// as they are, which avoids dividing by zero.
float normalize(float *x, float *y)
{
	float d = std::sqrt((*x) * (*x) + (*y) * (*y));
	if (d > 1e-6f)
	{
		float id = 1.0f / d;
		*x *= id;
		*y *= id;
	}
	return d;
}

using nsvg::pt_equals;

// Ends the line square at p. (dx, dy) is the unit direction from the cap into the line: at (0, 0)
// with direction (1, 0) and width 4 the left point is (0, 2) and the right one (0, -2).
void butt_cap(NSVGrasterizer *r, side_point *left, side_point *right, const NSVGpoint *p,
		float dx, float dy, float lineWidth, int connect)
{
	float w = lineWidth * 0.5f;
	float px = p->x, py = p->y;
	float dlx = dy, dly = -dx;
	float lx = px - dlx * w, ly = py - dly * w;
	float rx = px + dlx * w, ry = py + dly * w;
	nsvg__addEdge(r, lx, ly, rx, ry);
	// The closing cap gets the reversed direction, so its left lies on the line's right side; that
	// is why the ends are linked crosswise.
	if (connect)
	{
		nsvg__addEdge(r, right->x, right->y, lx, ly);
		nsvg__addEdge(r, rx, ry, left->x, left->y);
	}
	*left = { lx, ly };
	*right = { rx, ry };
}

// A butt cap moved outwards by half the line width.
void square_cap(NSVGrasterizer *r, side_point *left, side_point *right, const NSVGpoint *p,
		float dx, float dy, float lineWidth, int connect)
{
	float w = lineWidth * 0.5f;
	NSVGpoint moved = *p;
	moved.x = p->x - dx * w;
	moved.y = p->y - dy * w;
	butt_cap(r, left, right, &moved, dx, dy, lineWidth, connect);
}

// Draws a half circle from the left side to the right one, bulging away from the line. ncap must
// be at least 2, because the angle is divided by ncap - 1; nsvg__strokeCapDivs ensures that.
void round_cap(NSVGrasterizer *r, side_point *left, side_point *right, const NSVGpoint *p,
		float dx, float dy, float lineWidth, int ncap, int connect)
{
	float w = lineWidth * 0.5f;
	float px = p->x, py = p->y;
	float dlx = dy, dly = -dx;
	float lx = 0, ly = 0, rx = 0, ry = 0, prevx = 0, prevy = 0;
	for (int i = 0; i < ncap; i++)
	{
		float a = float(i) / float(ncap - 1) * NSVG_PI;
		float ax = std::cos(a) * w, ay = std::sin(a) * w;
		// The cosine moves the point across the line from one side to the other, the sine pushes
		// it outwards.
		float x = px - dlx * ax - dx * ay;
		float y = py - dly * ax - dy * ay;
		if (i > 0)
			nsvg__addEdge(r, prevx, prevy, x, y);
		prevx = x;
		prevy = y;
		if (i == 0)
		{
			lx = x;
			ly = y;
		}
		else if (i == ncap - 1)
		{
			rx = x;
			ry = y;
		}
	}
	if (connect)
	{
		nsvg__addEdge(r, right->x, right->y, lx, ly);
		nsvg__addEdge(r, rx, ry, left->x, left->y);
	}
	*left = { lx, ly };
	*right = { rx, ry };
}

// Links the offset corners of the incoming segment, whose direction is stored in p0, with those of
// the outgoing one, stored in p1. Both sides get the same treatment; the overlap on the inner side
// is absorbed by the non-zero fill.
void bevel_join(NSVGrasterizer *r, side_point *left, side_point *right, const NSVGpoint *p0, const NSVGpoint *p1, float lineWidth)
{
	float w = lineWidth * 0.5f;
	float dlx0 = p0->dy, dly0 = -p0->dx;
	float dlx1 = p1->dy, dly1 = -p1->dx;
	float lx0 = p1->x - dlx0 * w, ly0 = p1->y - dly0 * w;
	float rx0 = p1->x + dlx0 * w, ry0 = p1->y + dly0 * w;
	float lx1 = p1->x - dlx1 * w, ly1 = p1->y - dly1 * w;
	float rx1 = p1->x + dlx1 * w, ry1 = p1->y + dly1 * w;
	// Left edges run from the new point back to the old and right edges forwards, so the whole
	// outline turns one way and its winding does not cancel out.
	nsvg__addEdge(r, lx0, ly0, left->x, left->y);
	nsvg__addEdge(r, lx1, ly1, lx0, ly0);
	nsvg__addEdge(r, right->x, right->y, rx0, ry0);
	nsvg__addEdge(r, rx0, ry0, rx1, ry1);
	*left = { lx1, ly1 };
	*right = { rx1, ry1 };
}

// The outer side of the turn gets a single pointed corner, the inner side two offset points as in
// a bevel.
void miter_join(NSVGrasterizer *r, side_point *left, side_point *right, const NSVGpoint *p0, const NSVGpoint *p1, float lineWidth)
{
	float w = lineWidth * 0.5f;
	float dlx0 = p0->dy, dly0 = -p0->dx;
	float dlx1 = p1->dy, dly1 = -p1->dx;
	float lx1, ly1, rx1, ry1;
	// With this flag set the left side is the outer one. Coming along (1, 0) and leaving along (0,
	// -1) gives dm = (-1, -1), so the left corner is p1 + (w, w).
	if (p1->flags & NSVG_PT_LEFT)
	{
		lx1 = p1->x - p1->dmx * w;
		ly1 = p1->y - p1->dmy * w;
		nsvg__addEdge(r, lx1, ly1, left->x, left->y);
		float rx0 = p1->x + dlx0 * w, ry0 = p1->y + dly0 * w;
		rx1 = p1->x + dlx1 * w;
		ry1 = p1->y + dly1 * w;
		nsvg__addEdge(r, right->x, right->y, rx0, ry0);
		nsvg__addEdge(r, rx0, ry0, rx1, ry1);
	}
	else
	{
		float lx0 = p1->x - dlx0 * w, ly0 = p1->y - dly0 * w;
		lx1 = p1->x - dlx1 * w;
		ly1 = p1->y - dly1 * w;
		nsvg__addEdge(r, lx0, ly0, left->x, left->y);
		nsvg__addEdge(r, lx1, ly1, lx0, ly0);
		rx1 = p1->x + p1->dmx * w;
		ry1 = p1->y + p1->dmy * w;
		nsvg__addEdge(r, right->x, right->y, rx1, ry1);
	}
	*left = { lx1, ly1 };
	*right = { rx1, ry1 };
}

// Sweeps from the incoming normal to the outgoing one and places a point on both sides at each
// step.
void round_join(NSVGrasterizer *r, side_point *left, side_point *right, const NSVGpoint *p0, const NSVGpoint *p1,
		float lineWidth, int ncap)
{
	float w = lineWidth * 0.5f;
	float dlx0 = p0->dy, dly0 = -p0->dx;
	float dlx1 = p1->dy, dly1 = -p1->dx;
	float a0 = std::atan2(dly0, dlx0);
	float a1 = std::atan2(dly1, dlx1);
	float da = a1 - a0;
	// Brings the turn into -pi to pi so that the arc takes the shorter way round.
	if (da < -NSVG_PI)
		da += NSVG_PI * 2;
	else if (da > NSVG_PI)
		da -= NSVG_PI * 2;
	// The number of points follows the share of a half circle: a quarter turn with ncap 8 gives
	// ceil(0.5 * 8) = 4. The negated test also sends NaN to 2, the least that n - 1 below can
	// divide by.
	float fn = std::ceil((std::fabs(da) / NSVG_PI) * float(ncap));
	int n = !(fn >= 2.0f) ? 2 : (fn > float(ncap) ? ncap : int(fn));
	if (n < 2)
		n = 2;

	float lx = left->x, ly = left->y, rx = right->x, ry = right->y;
	for (int i = 0; i < n; i++)
	{
		float u = float(i) / float(n - 1);
		float a = a0 + u * da;
		float ax = std::cos(a) * w, ay = std::sin(a) * w;
		float lx1 = p1->x - ax, ly1 = p1->y - ay;
		float rx1 = p1->x + ax, ry1 = p1->y + ay;
		nsvg__addEdge(r, lx1, ly1, lx, ly);
		nsvg__addEdge(r, rx, ry, rx1, ry1);
		lx = lx1;
		ly = ly1;
		rx = rx1;
		ry = ry1;
	}
	*left = { lx, ly };
	*right = { rx, ry };
}

// For points inside a flattened curve, where the turn is slight: one shared offset point per side
// is enough.
void straight_join(NSVGrasterizer *r, side_point *left, side_point *right, const NSVGpoint *p1, float lineWidth)
{
	float w = lineWidth * 0.5f;
	float lx = p1->x - p1->dmx * w, ly = p1->y - p1->dmy * w;
	float rx = p1->x + p1->dmx * w, ry = p1->y + p1->dmy * w;
	nsvg__addEdge(r, lx, ly, left->x, left->y);
	nsvg__addEdge(r, right->x, right->y, rx, ry);
	*left = { lx, ly };
	*right = { rx, ry };
}

// Fills in the directions, offsets and flags that the joins read. Both loops start with the last
// point as p0, so the list is treated as a ring; on an open line the wrapped values land at the
// end points, which get caps and not joins.
void prepare_stroke(NSVGrasterizer *r, float miterLimit, int lineJoin)
{
	NSVGpoint *p0 = &r->points[r->npoints - 1];
	NSVGpoint *p1 = &r->points[0];
	for (int i = 0; i < r->npoints; i++)
	{
		p0->dx = p1->x - p0->x;
		p0->dy = p1->y - p0->y;
		p0->len = normalize(&p0->dx, &p0->dy);
		p0 = p1++;
	}

	p0 = &r->points[r->npoints - 1];
	p1 = &r->points[0];
	for (int j = 0; j < r->npoints; j++)
	{
		float dlx0 = p0->dy, dly0 = -p0->dx;
		float dlx1 = p1->dy, dly1 = -p1->dx;
		// The averaged normal has the cosine of half the turn as its length. Dividing by its
		// square makes p1 +- dm * w the crossing of the offset lines: for a right angle dmr2 is
		// 0.5, the factor 2 and the length of dm 1.41.
		p1->dmx = (dlx0 + dlx1) * 0.5f;
		p1->dmy = (dly0 + dly1) * 0.5f;
		float dmr2 = p1->dmx * p1->dmx + p1->dmy * p1->dmy;
		if (dmr2 > 0.000001f)
		{
			float s2 = 1.0f / dmr2;
			// Keeps the offset bounded where the line almost turns back on itself.
			if (s2 > 600.0f)
				s2 = 600.0f;
			p1->dmx *= s2;
			p1->dmy *= s2;
		}
		// Just the corner flag is input; the others are worked out anew.
		p1->flags = (p1->flags & NSVG_PT_CORNER) ? NSVG_PT_CORNER : 0;
		float cross = p1->dx * p0->dy - p0->dx * p1->dy;
		if (cross > 0.0f)
			p1->flags |= NSVG_PT_LEFT;
		if (p1->flags & NSVG_PT_CORNER)
		{
			// The miter is 1 / sqrt(dmr2) half widths long, so this tests whether it exceeds the
			// limit. A right angle with limit 4 gives 0.5 * 16 = 8 and stays pointed; with limit 1
			// it gives 0.5 and is bevelled.
			if ((dmr2 * miterLimit * miterLimit) < 1.0f || lineJoin == NSVG_JOIN_BEVEL || lineJoin == NSVG_JOIN_ROUND)
				p1->flags |= NSVG_PT_BEVEL;
		}
		p0 = p1++;
	}
}

// Strokes whatever r->points holds, be it a whole subpath or one dash. It needs at least two
// points, and the preparation must run first, as the outline is built from its results.
void stroke_polyline(NSVGrasterizer *r, const NSVGshape *shape, int closed, float lineWidth)
{
	prepare_stroke(r, shape->miterLimit, shape->strokeLineJoin);
	nsvg__expandStroke(r, r->points, r->npoints, closed, shape->strokeLineJoin, shape->strokeLineCap, lineWidth);
}

// Keeps the flattened path in points2, because the dash walk overwrites points with the pieces. On
// failure the old buffer stays valid.
bool copy_to_second(NSVGrasterizer *r)
{
	if (r->npoints > r->cpoints2)
	{
		NSVGpoint *pts = static_cast<NSVGpoint *>(std::realloc(r->points2, sizeof(NSVGpoint) * size_t(r->npoints)));
		if (!pts)
			return false;
		r->points2 = pts;
		r->cpoints2 = r->npoints;
	}
	std::memcpy(r->points2, r->points, sizeof(NSVGpoint) * size_t(r->npoints));
	r->npoints2 = r->npoints;
	return true;
}

} // anonymous namespace

// Finds how many steps of a half circle keep the arc within tol of its chords. A half width of 1
// with tol 0.25 gives a step of 2 * acos(0.8) = 1.287 and ceil(3.14 / 1.287) = 3.
int nsvg__strokeCapDivs(float halfWidth, float tol)
{
	float da = std::acos(halfWidth / (halfWidth + tol)) * 2.0f;
	float divs = std::ceil(NSVG_PI / da);
	if (!(divs <= float(NSVG_MAX_CAP_DIVS)))
		return NSVG_MAX_CAP_DIVS;   // also NaN
	if (divs < 2.0f)
		return 2;
	return int(divs);
}

// Walks the points once and builds both sides of the outline together, handing left and right from
// one cap or join to the next. The points must have been through prepare_stroke, and there must be
// at least two.
void nsvg__expandStroke(NSVGrasterizer *r, NSVGpoint *points, int npoints, int closed,
		int lineJoin, int lineCap, float lineWidth)
{
	int ncap = nsvg__strokeCapDivs(lineWidth * 0.5f, r->tessTol);
	side_point left = { 0, 0 }, right = { 0, 0 }, firstLeft = { 0, 0 }, firstRight = { 0, 0 };
	NSVGpoint *p0, *p1;
	int s, e;

	if (closed)
	{
		// Starting halfway along the closing segment puts the seam on a straight part, so each
		// corner, including the first, gets a complete join.
		p0 = &points[npoints - 1];
		p1 = &points[0];
		s = 0;
		e = npoints;
		// Start in the middle of the closing segment.
		float w = lineWidth * 0.5f;
		float dx = p1->x - p0->x, dy = p1->y - p0->y;
		float len = normalize(&dx, &dy);
		float px = p0->x + dx * len * 0.5f, py = p0->y + dy * len * 0.5f;
		float dlx = dy, dly = -dx;
		left = { px - dlx * w, py - dly * w };
		right = { px + dlx * w, py + dly * w };
		firstLeft = left;
		firstRight = right;
	}
	else
	{
		p0 = &points[0];
		p1 = &points[1];
		// The two end points of an open line get caps, so joins cover just the points between; a
		// line of two points has none.
		s = 1;
		e = npoints - 1;
		float dx = p1->x - p0->x, dy = p1->y - p0->y;
		normalize(&dx, &dy);
		if (lineCap == NSVG_CAP_BUTT)
			butt_cap(r, &left, &right, p0, dx, dy, lineWidth, 0);
		else if (lineCap == NSVG_CAP_SQUARE)
			square_cap(r, &left, &right, p0, dx, dy, lineWidth, 0);
		else if (lineCap == NSVG_CAP_ROUND)
			round_cap(r, &left, &right, p0, dx, dy, lineWidth, ncap, 0);
	}

	for (int j = s; j < e; ++j)
	{
		if (p1->flags & NSVG_PT_CORNER)
		{
			if (lineJoin == NSVG_JOIN_ROUND)
				round_join(r, &left, &right, p0, p1, lineWidth, ncap);
			else if (lineJoin == NSVG_JOIN_BEVEL || (p1->flags & NSVG_PT_BEVEL))
				bevel_join(r, &left, &right, p0, p1, lineWidth);
			else
				miter_join(r, &left, &right, p0, p1, lineWidth);
		}
		else
		{
			straight_join(r, &left, &right, p1, lineWidth);
		}
		p0 = p1++;
	}

	if (closed)
	{
		// The left edge runs backwards and the right one forwards, like those of the joins.
		nsvg__addEdge(r, firstLeft.x, firstLeft.y, left.x, left.y);
		nsvg__addEdge(r, right.x, right.y, firstRight.x, firstRight.y);
	}
	else
	{
		// After the loop p1 is the last point. Reversing the direction makes it point into the
		// line, as the caps expect.
		float dx = p1->x - p0->x, dy = p1->y - p0->y;
		normalize(&dx, &dy);
		if (lineCap == NSVG_CAP_BUTT)
			butt_cap(r, &left, &right, p1, -dx, -dy, lineWidth, 1);
		else if (lineCap == NSVG_CAP_SQUARE)
			square_cap(r, &left, &right, p1, -dx, -dy, lineWidth, 1);
		else if (lineCap == NSVG_CAP_ROUND)
			round_cap(r, &left, &right, p1, -dx, -dy, lineWidth, ncap, 1);
	}
}

// Flattens each subpath, then strokes it whole or cut into dashes. It just adds edges, so the
// caller resets them beforehand and places them afterwards.
void nsvg__flattenShapeStroke(NSVGrasterizer *r, NSVGshape *shape, float scale)
{
	const float lineWidth = shape->strokeWidth * scale;
	const int dashCount = shape->strokeDashCount > 8 ? 8 : shape->strokeDashCount;

	for (const NSVGsubpath *path = shape->paths; path; path = path->next)
	{
		r->npoints = 0;
		// The ends of the path's curves are marked as corners and receive the chosen join; points
		// in between are joined straight.
		nsvg__addPathPoint(r, path->pts[0] * scale, path->pts[1] * scale, NSVG_PT_CORNER);
		for (int i = 0; i < path->npts - 1; i += 3)
		{
			const float *p = &path->pts[i * 2];
			nsvg__flattenCubicBez(r, p[0] * scale, p[1] * scale, p[2] * scale, p[3] * scale,
					p[4] * scale, p[5] * scale, p[6] * scale, p[7] * scale, 0, NSVG_PT_CORNER);
		}
		if (r->npoints < 2)
			continue;

		int closed = path->closed;
		NSVGpoint *p0 = &r->points[r->npoints - 1];
		NSVGpoint *p1 = &r->points[0];
		// A last point on top of the first would make a segment without direction, so it is
		// dropped and the subpath counts as closed.
		if (pt_equals(p0->x, p0->y, p1->x, p1->y, r->distTol))
		{
			r->npoints--;
			closed = 1;
		}
		if (r->npoints < 2)
			continue;

		bool dashed = dashCount > 0;
		float allDashLen = 0.0f;
		if (dashed)
		{
			for (int j = 0; j < dashCount; j++)
				allDashLen += shape->strokeDashArray[j];
			// With an odd count dashes and gaps swap roles on the second pass: 5, 3, 2 means dash
			// 5, gap 3, dash 2, gap 5, dash 3, gap 2, a period of 20.
			if (dashCount & 1)
				allDashLen *= 2.0f;
			// The walk needs a pattern it can repeat a bounded number of times.
			float length = 0.0f;
			for (int j = 1; j < r->npoints; j++)
				length += std::hypot(r->points[j].x - r->points[j - 1].x, r->points[j].y - r->points[j - 1].y);
			if (closed)
				length += std::hypot(r->points[0].x - p0->x, r->points[0].y - p0->y);
			float scaledPattern = allDashLen * scale;
			// The negated tests also catch NaN. Such patterns fall back to a solid stroke.
			if (!(scaledPattern > 0.0f) || !(length / scaledPattern <= NSVG_MAX_DASH_REPEATS))
				dashed = false;
		}

		if (!dashed)
		{
			stroke_polyline(r, shape, closed, lineWidth);
			continue;
		}

		// The walk has to cover the closing segment too, so the first point is repeated at the
		// end. The dashes themselves are stroked as open lines.
		if (closed)
			nsvg__appendPathPoint(r, r->points[0]);
		if (!copy_to_second(r))
			continue;
		r->npoints = 0;
		NSVGpoint cur = r->points2[0];
		nsvg__appendPathPoint(r, cur);

		int idash = 0;
		int dashState = 1;
		float dashOffset = std::fmod(shape->strokeDashOffset, allDashLen);
		if (dashOffset < 0.0f)
			dashOffset += allDashLen;
		// Moves to the pattern entry in which the path starts. With pattern 5, 3 and offset 6 the
		// first dash is used up, 1 is left, and the path begins in the gap with 3 - 1 = 2 to go.
		for (int guard = 0; guard < 64 && dashOffset > shape->strokeDashArray[idash]; guard++)
		{
			dashOffset -= shape->strokeDashArray[idash];
			idash = (idash + 1) % dashCount;
			dashState = !dashState;
		}
		float dashLen = (shape->strokeDashArray[idash] - dashOffset) * scale;
		float totalDist = 0.0f;

		// Every split ends one dash; the pattern check bounds them, this
		// bounds them even where float steps stop making progress.
		long long splits = 0;
		const long long maxSplits = (long long)(NSVG_MAX_DASH_REPEATS + 2) * 2 * dashCount + r->npoints2;
		for (int j = 1; j < r->npoints2;)
		{
			float dx = r->points2[j].x - cur.x;
			float dy = r->points2[j].y - cur.y;
			float dist = std::sqrt(dx * dx + dy * dy);
			// totalDist is the length walked since the last cut. After a cut j stays, so the rest
			// of the segment is checked again: a segment of 10 with entries of 4 is cut at 4 and
			// 8, and the last 2 carry over to the next segment.
			if ((totalDist + dist) > dashLen && splits < maxSplits)
			{
				splits++;
				float d = (dashLen - totalDist) / dist;
				float x = cur.x + dx * d;
				float y = cur.y + dy * d;
				nsvg__addPathPoint(r, x, y, NSVG_PT_CORNER);
				// Gaps are collected like dashes but not stroked. A piece whose points merged into
				// one is not drawn either.
				if (r->npoints > 1 && dashState)
					stroke_polyline(r, shape, 0, lineWidth);
				dashState = !dashState;
				idash = (idash + 1) % dashCount;
				dashLen = shape->strokeDashArray[idash] * scale;
				cur.x = x;
				cur.y = y;
				// The cut starts a new open piece, so it carries no corner flag.
				cur.flags = 0;
				totalDist = 0.0f;
				r->npoints = 0;
				nsvg__appendPathPoint(r, cur);
			}
			else
			{
				totalDist += dist;
				cur = r->points2[j];
				nsvg__appendPathPoint(r, cur);
				j++;
			}
		}
		// The path can end inside a dash, whose remaining piece has not been stroked yet.
		if (r->npoints > 1 && dashState)
			stroke_polyline(r, shape, 0, lineWidth);
	}
}
