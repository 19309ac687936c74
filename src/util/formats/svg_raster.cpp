// SVG rasteriser: subpaths are flattened into edges, each output row is
// covered by five sample lines walked in 22.10 fixed point, and the row's
// coverage is composited with the shape's cached paint.  The output ends as
// straight alpha with transparent pixels given their neighbours' colour.
#include "util/formats/svg_internal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using nsvg::clampf;
using nsvg::pt_equals;

// Divides by 255 without a division, rounding down: v = 255 * 255 gives 65026 * 257 >> 16 = 255,
// while v = 254 gives 65535 >> 16 = 0. The callers pass products of two bytes.
inline unsigned int div255(unsigned int v) { return ((v + 1) * 257) >> 16; }

inline bool finite2(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

// Makes room by doubling from 64, so 100 elements get a capacity of 128. On failure the array and
// its capacity stay as they were. Elements are moved by realloc, so T must be plain data, and
// pointers into the array are stale after it has grown.
template <typename T>
bool grow(T *&array, int &capacity, int needed)
{
	if (needed <= capacity)
		return true;
	int cap = capacity ? capacity : 64;
	while (cap < needed)
	{
		// Doubling 2^29 still fits an int; one doubling more would overflow.
		if (cap > (1 << 29))
			return false;
		cap *= 2;
	}
	// The result goes into a local first, because a failed realloc leaves the old block allocated
	// and the caller must keep its pointer.
	T *a = static_cast<T *>(std::realloc(array, sizeof(T) * size_t(cap)));
	if (!a)
		return false;
	array = a;
	capacity = cap;
	return true;
}

// Takes back all live edges at once but keeps the pages for the next path. The free list has to be
// dropped too: its nodes lie in these pages, and pool_alloc will hand out the same bytes again.
void reset_pool(NSVGrasterizer *r)
{
	for (NSVGpoolpage *p = r->pages; p; p = p->next)
		p->size = 0;
	r->curpage = r->pages;
	r->freelist = nullptr;
}

// Hands out the next bytes of the current page, moving on when the request does not fit; what is
// left of the old page stays unused until the next reset. Single blocks are not given back here,
// which is why finished edges are recycled through the free list.
void *pool_alloc(NSVGrasterizer *r, int size)
{
	if (size > NSVG_PAGE_BYTES)
		return nullptr;
	if (!r->curpage || r->curpage->size + size > NSVG_PAGE_BYTES)
	{
		// A page further down the list is empty, since reset_pool cleared its size and pages are
		// filled in list order.
		if (r->curpage && r->curpage->next)
		{
			r->curpage = r->curpage->next;
		}
		else
		{
			NSVGpoolpage *page = static_cast<NSVGpoolpage *>(std::calloc(1, sizeof(NSVGpoolpage)));
			if (!page)
				return nullptr;
			if (r->curpage)
				r->curpage->next = page;
			else
				r->pages = page;
			r->curpage = page;
		}
	}
	unsigned char *buf = &r->curpage->mem[r->curpage->size];
	r->curpage->size += size;
	return buf;
}

// A fixed-point value from a finite, range-checked float.
int to_fixed(float v)
{
	constexpr float limit = 1073741824.0f;   // 2^30
	// Written as a negation so that NaN lands here as well; converting NaN or an out-of-range
	// float to int is undefined.
	if (!(v > -limit))
		return std::isnan(v) ? 0 : -(1 << 30);
	if (v > limit)
		return 1 << 30;
	return int(v);
}

// Turns a scan edge into a live one positioned on the sample line starty. Returns null when the
// pool cannot supply a node; the caller then leaves the edge out.
NSVGliveedge *add_live_edge(NSVGrasterizer *r, const NSVGscanedge *e, float starty)
{
	NSVGliveedge *z;
	if (r->freelist)
	{
		z = r->freelist;
		r->freelist = z->next;
	}
	else
	{
		z = static_cast<NSVGliveedge *>(pool_alloc(r, int(sizeof(NSVGliveedge))));
		if (!z)
			return nullptr;
	}
	// Heights are counted in sample lines here, so dx is the step in x from one sample line to the
	// next.
	float dxdy = (e->x1 - e->x0) / (e->y1 - e->y0);
	if (!std::isfinite(dxdy))
		dxdy = 0.0f;   // a near-horizontal edge lives for one sample at most
	// Floors the magnitude, so both signs round towards zero and mirrored edges step alike: a
	// slope of 0.3 gives 307, and -0.3 gives -307 rather than -308.
	if (dxdy < 0)
		z->dx = -to_fixed(std::floor(NSVG_FIX * -dxdy));
	else
		z->dx = to_fixed(std::floor(NSVG_FIX * dxdy));
	// Moves x down from the edge's top to the sample line. This also covers edges that begin far
	// above the image and join at its first row.
	float x = e->x0 + dxdy * (starty - e->y0);
	if (!std::isfinite(x))
		x = e->x0;
	z->x = to_fixed(std::floor(NSVG_FIX * x));
	z->ey = e->y1;
	z->next = nullptr;
	z->dir = e->dir;
	return z;
}

// The node must already be unlinked from the active list, because its next pointer is reused for
// the free list.
void free_live_edge(NSVGrasterizer *r, NSVGliveedge *z)
{
	z->next = r->freelist;
	r->freelist = z;
}

// Stable merge of two lists sorted by x; on equal x the first list's edge
// comes first.
NSVGliveedge *merge_by_x(NSVGliveedge *a, NSVGliveedge *b)
{
	NSVGliveedge *head = nullptr;
	NSVGliveedge **tail = &head;
	while (a && b)
	{
		// The strict comparison is what keeps the merge stable: on a tie the edge of the first
		// list is taken.
		if (b->x < a->x)
		{
			*tail = b;
			b = b->next;
		}
		else
		{
			*tail = a;
			a = a->next;
		}
		tail = &(*tail)->next;
	}
	*tail = a ? a : b;
	return head;
}

// Stable sort by x; many edges can start on one sample line.
NSVGliveedge *sort_by_x(NSVGliveedge *list)
{
	if (!list || !list->next)
		return list;
	NSVGliveedge *slow = list;
	// Starting one node ahead makes slow stop at the end of the first half. A list of two then
	// splits into one and one; starting at the head would leave the second half empty and the
	// recursion would not end.
	NSVGliveedge *fast = list->next;
	while (fast && fast->next)
	{
		slow = slow->next;
		fast = fast->next->next;
	}
	NSVGliveedge *second = slow->next;
	slow->next = nullptr;
	return merge_by_x(sort_by_x(list), sort_by_x(second));
}

// Adds one span of a sample line, from x0 to x1 in fixed point with x0 <= x1, to the row's
// coverage. End pixels get their covered fraction and inner pixels the full weight. With a weight
// of 51, a span from 512 to 2304 adds 25 to pixel 0, 51 to pixel 1 and 12 to pixel 2.
void add_coverage(unsigned char *scanline, int len, int x0, int x1, int maxWeight, int *xmin, int *xmax)
{
	int i = x0 >> NSVG_FIXSHIFT;
	int j = x1 >> NSVG_FIXSHIFT;
	// The bounds are widened before clipping, so they can lie outside the row; the rasteriser
	// clamps them before it composites.
	if (i < *xmin)
		*xmin = i;
	if (j > *xmax)
		*xmax = j;
	if (i < len && j >= 0)
	{
		// A span inside one pixel counts by its width: from 256 to 768 with weight 51 it adds 512
		// * 51 >> 10 = 25.
		if (i == j)
		{
			scanline[i] = (unsigned char)(scanline[i] + (((x1 - x0) * maxWeight) >> NSVG_FIXSHIFT));
		}
		else
		{
			// A start left of the row has no partial pixel; -1 makes the loop below begin at pixel
			// 0. In the same way an end beyond the row becomes len.
			if (i >= 0)
				scanline[i] = (unsigned char)(scanline[i] + (((NSVG_FIX - (x0 & NSVG_FIXMASK)) * maxWeight) >> NSVG_FIXSHIFT));
			else
				i = -1;
			if (j < len)
				scanline[j] = (unsigned char)(scanline[j] + (((x1 & NSVG_FIXMASK) * maxWeight) >> NSVG_FIXSHIFT));
			else
				j = len;
			for (++i; i < j; ++i)
				scanline[i] = (unsigned char)(scanline[i] + maxWeight);
		}
	}
}

// Pairs the live edges into spans, which relies on the list being sorted by x. For directions +1,
// +1, -1, -1 the non-zero rule gives one span from the first edge to the last, the even-odd rule
// two separate ones.
void fill_live_edges(unsigned char *scanline, int len, const NSVGliveedge *e, int maxWeight, int *xmin, int *xmax, char fillRule)
{
	if (fillRule == NSVG_FILLRULE_NONZERO)
	{
		int x0 = 0, w = 0;
		for (; e; e = e->next)
		{
			// A span opens at the edge where the winding leaves zero and closes where it returns
			// to zero; a winding that does not return draws nothing.
			if (w == 0)
			{
				x0 = e->x;
				w += e->dir;
			}
			else
			{
				w += e->dir;
				if (w == 0)
					add_coverage(scanline, len, x0, e->x, maxWeight, xmin, xmax);
			}
		}
	}
	else
	{
		for (; e && e->next; e = e->next->next)
			add_coverage(scanline, len, e->x, e->next->x, maxWeight, xmin, xmax);
	}
}

// Mixes the four bytes separately. The weights add up to 256, so u = 1 gives exactly c1, and 0 and
// 200 at u = 0.5 give 200 * 128 >> 8 = 100.
unsigned int lerp_rgba(unsigned int c0, unsigned int c1, float u)
{
	int iu = int(clampf(u, 0.0f, 1.0f) * 256.0f);
	unsigned int res = 0;
	for (int shift = 0; shift < 32; shift += 8)
	{
		unsigned int a = (c0 >> shift) & 0xff;
		unsigned int b = (c1 >> shift) & 0xff;
		res |= ((a * unsigned(256 - iu) + b * unsigned(iu)) >> 8) << shift;
	}
	return res;
}

// Scales the alpha in the top byte by q, which runs from 0 to 256 so that 256 leaves it unchanged.
// The colour bytes are not multiplied; blend does that.
unsigned int apply_opacity(unsigned int c, int q)
{
	unsigned int a = ((c >> 24) * unsigned(q)) >> 8;
	return (c & 0x00ffffff) | (a << 24);
}

// Source-over on a premultiplied destination, with a straight-alpha source. Red 200 at full alpha
// with cover 128 on an empty pixel stores red 100 and alpha 128; unpremultiplying later gives 100
// * 255 / 128 = 199. A cover of 0 leaves the pixel unchanged.
inline void blend(unsigned char *dst, unsigned int c, unsigned int cover)
{
	unsigned int a = div255(cover * (c >> 24));
	unsigned int ia = 255 - a;
	unsigned int r = div255((c & 0xff) * a);
	unsigned int g = div255(((c >> 8) & 0xff) * a);
	unsigned int b = div255(((c >> 16) & 0xff) * a);
	dst[0] = (unsigned char)(r + div255(ia * dst[0]));
	dst[1] = (unsigned char)(g + div255(ia * dst[1]));
	dst[2] = (unsigned char)(b + div255(ia * dst[2]));
	dst[3] = (unsigned char)(a + div255(ia * dst[3]));
}

// Clamping before the conversion makes coordinates outside 0 to 1 take the end colours of the
// table; 0.5 maps to entry 127.
inline int gradient_index(float coord)
{
	return int(clampf(coord * 255.0f, 0.0f, 255.0f));
}

// Paints count pixels of row y from column x on; dst and cover must both already point at column
// x.
void composite_span(unsigned char *dst, int count, const unsigned char *cover, int x, int y,
		float tx, float ty, float scale, const NSVGcachedPaint *cache)
{
	if (cache->type == NSVG_PAINT_COLOR)
	{
		for (int i = 0; i < count; i++, dst += 4)
			blend(dst, cache->colors[0], cover[i]);
		return;
	}
	// Gradient coordinates at pixel corners.
	const float *t = cache->xform;
	// Undoes the translation and scale of the output, because the gradient transform expects shape
	// coordinates. Along a row just fx changes, by 1 / scale per pixel.
	float fx = (float(x) - tx) / scale;
	float fy = (float(y) - ty) / scale;
	float dx = 1.0f / scale;
	if (cache->type == NSVG_PAINT_LINEAR_GRADIENT)
	{
		for (int i = 0; i < count; i++, dst += 4)
		{
			// A linear gradient varies along the transformed y axis alone, so the x row of the
			// matrix is not needed.
			float gy = fx * t[1] + fy * t[3] + t[5];
			blend(dst, cache->colors[gradient_index(gy)], cover[i]);
			fx += dx;
		}
	}
	else if (cache->type == NSVG_PAINT_RADIAL_GRADIENT)
	{
		for (int i = 0; i < count; i++, dst += 4)
		{
			float gx = fx * t[0] + fy * t[2] + t[4];
			float gy = fx * t[1] + fy * t[3] + t[5];
			float gd = std::sqrt(gx * gx + gy * gy);
			blend(dst, cache->colors[gradient_index(gd)], cover[i]);
			fx += dx;
		}
	}
}

// Turns the blended premultiplied pixels into straight alpha, then gives transparent pixels a
// colour. The second pass has to wait for the whole first one, as it reads neighbours to the right
// and below that must already be straight.
void unpremultiply_and_defringe(unsigned char *image, int w, int h, int stride)
{
	for (int y = 0; y < h; y++)
	{
		unsigned char *row = &image[size_t(y) * size_t(stride)];
		for (int x = 0; x < w; x++)
		{
			unsigned char *px = &row[x * 4];
			unsigned int a = px[3];
			// Pixels with zero alpha are skipped, which also avoids dividing by zero.
			if (a != 0)
			{
				for (int c = 0; c < 3; c++)
				{
					unsigned int v = px[c] * 255u / a;
					px[c] = (unsigned char)(v > 255 ? 255 : v);
				}
			}
		}
	}
	for (int y = 0; y < h; y++)
	{
		unsigned char *row = &image[size_t(y) * size_t(stride)];
		for (int x = 0; x < w; x++)
		{
			unsigned char *px = &row[x * 4];
			if (px[3] != 0)
				continue;
			unsigned int r = 0, g = 0, b = 0, n = 0;
			auto take = [&](const unsigned char *q) {
				if (q[3] != 0)
				{
					r += q[0];
					g += q[1];
					b += q[2];
					n++;
				}
			};
			if (x > 0)
				take(px - 4);
			if (x < w - 1)
				take(px + 4);
			if (y > 0)
				take(px - stride);
			if (y < h - 1)
				take(px + stride);
			// Alpha stays 0, so a pixel filled here is not a source for the next one and colours
			// spread by a single pixel. Linear filtering of the image then does not mix black into
			// the shape's border.
			if (n > 0)
			{
				px[0] = (unsigned char)(r / n);
				px[1] = (unsigned char)(g / n);
				px[2] = (unsigned char)(b / n);
			}
		}
	}
}

// Points are restarted for each subpath while edges pile up over the whole shape, so that the fill
// rule sees holes and outlines together.
void flatten_shape(NSVGrasterizer *r, const NSVGshape *shape, float scale)
{
	for (const NSVGsubpath *path = shape->paths; path; path = path->next)
	{
		r->npoints = 0;
		nsvg__addPathPoint(r, path->pts[0] * scale, path->pts[1] * scale, 0);
		// Consecutive cubics share an end point, so each step moves on by three points: seven
		// points make two curves, starting at 0 and 3.
		for (int i = 0; i < path->npts - 1; i += 3)
		{
			const float *p = &path->pts[i * 2];
			nsvg__flattenCubicBez(r, p[0] * scale, p[1] * scale, p[2] * scale, p[3] * scale,
					p[4] * scale, p[5] * scale, p[6] * scale, p[7] * scale, 0, 0);
		}
		// Closes the subpath for filling even when it is open. The edge from the last point to
		// point 0 is then either flat and dropped by nsvg__addEdge, or bridges the tiny gap left
		// when the closing point was merged.
		nsvg__addPathPoint(r, path->pts[0] * scale, path->pts[1] * scale, 0);
		for (int i = 0, j = r->npoints - 1; i < r->npoints; j = i++)
			nsvg__addEdge(r, r->points[j].x, r->points[j].y, r->points[i].x, r->points[i].y);
	}
}

// Moves the edges into output space (y in sample lines), clamped so that
// fixed point stays in range, and sorts them by their top.
void place_edges(NSVGrasterizer *r, float tx, float ty)
{
	for (int i = 0; i < r->nedges; i++)
	{
		// An edge whose two ends are clamped to the same y gets no height and is passed over when
		// edges become live.
		NSVGscanedge &e = r->edges[i];
		e.x0 = clampf(tx + e.x0, -NSVG_COORD_LIMIT, NSVG_COORD_LIMIT);
		e.y0 = clampf(ty + e.y0, -NSVG_COORD_LIMIT, NSVG_COORD_LIMIT) * NSVG_SUBSAMPLES;
		e.x1 = clampf(tx + e.x1, -NSVG_COORD_LIMIT, NSVG_COORD_LIMIT);
		e.y1 = clampf(ty + e.y1, -NSVG_COORD_LIMIT, NSVG_COORD_LIMIT) * NSVG_SUBSAMPLES;
	}
	// The rasteriser walks the edges with one index that does not go back, so the order by top is
	// required.
	if (r->nedges > 1)
		std::qsort(r->edges, size_t(r->nedges), sizeof(NSVGscanedge), nsvg__cmpEdge);
}

} // anonymous namespace

void nsvg__addPathPoint(NSVGrasterizer *r, float x, float y, int flags)
{
	// A point that is not finite goes, and with it its edges.
	if (!finite2(x, y))
		return;
	if (r->npoints > 0)
	{
		NSVGpoint *pt = &r->points[r->npoints - 1];
		// A point close to the previous one is merged into it, but its flags are kept so that a
		// corner is not lost.
		if (pt_equals(pt->x, pt->y, x, y, r->distTol))
		{
			pt->flags = (unsigned char)(pt->flags | flags);
			return;
		}
	}
	if (!grow(r->points, r->cpoints, r->npoints + 1))
		return;
	// Taken after grow, which may have moved the array.
	NSVGpoint *pt = &r->points[r->npoints];
	std::memset(pt, 0, sizeof(NSVGpoint));
	pt->x = x;
	pt->y = y;
	pt->flags = (unsigned char)flags;
	r->npoints++;
}

// Unlike nsvg__addPathPoint this keeps duplicates and copies the whole point. Passing pt by value
// matters: a caller may hand in an element of r->points, which grow can move.
void nsvg__appendPathPoint(NSVGrasterizer *r, NSVGpoint pt)
{
	if (!grow(r->points, r->cpoints, r->npoints + 1))
		return;
	r->points[r->npoints] = pt;
	r->npoints++;
}

// Stores the edge top down and keeps its original direction in dir for the winding: (0, 10) to (5,
// 2) becomes (5, 2) to (0, 10) with dir -1. Flat edges cross no sample line and are dropped, so
// stored edges have y0 < y1.
void nsvg__addEdge(NSVGrasterizer *r, float x0, float y0, float x1, float y1)
{
	if (y0 == y1)
		return;
	if (!finite2(x0, y0) || !finite2(x1, y1))
		return;
	if (!grow(r->edges, r->cedges, r->nedges + 1))
		return;
	NSVGscanedge *e = &r->edges[r->nedges];
	r->nedges++;
	if (y0 < y1)
	{
		e->x0 = x0;
		e->y0 = y0;
		e->x1 = x1;
		e->y1 = y1;
		e->dir = 1;
	}
	else
	{
		e->x0 = x1;
		e->y0 = y1;
		e->x1 = x0;
		e->y1 = y0;
		e->dir = -1;
	}
	e->next = nullptr;
}

// Adds the curve's points after its start, which the caller must have added already. The curve is
// halved until it is flat enough; the depth limit bounds one curve to 1024 points.
void nsvg__flattenCubicBez(NSVGrasterizer *r, float x1, float y1, float x2, float y2,
		float x3, float y3, float x4, float y4, int level, int type)
{
	if (level > 10)
		return;
	if (level == 0 && !(finite2(x1, y1) && finite2(x2, y2) && finite2(x3, y3) && finite2(x4, y4)))
	{
		// Nothing to subdivide; only a finite end point can count.
		nsvg__addPathPoint(r, x4, y4, type);
		return;
	}

	float dx = x4 - x1;
	float dy = y4 - y1;
	// These are the control points' distances from the chord times the chord's length; comparing
	// squares avoids the root and the division. Chord (0, 0) to (10, 0) with both controls at y =
	// 0.2 gives 4 * 4 = 16 < 0.25 * 100, so it is flat. A chord of zero length fails the strict
	// test, so a loop is still subdivided.
	float d2 = std::fabs((x2 - x4) * dy - (y2 - y4) * dx);
	float d3 = std::fabs((x3 - x4) * dy - (y3 - y4) * dx);
	if ((d2 + d3) * (d2 + d3) < r->tessTol * (dx * dx + dy * dy))
	{
		nsvg__addPathPoint(r, x4, y4, type);
		return;
	}

	float x12 = (x1 + x2) * 0.5f, y12 = (y1 + y2) * 0.5f;
	float x23 = (x2 + x3) * 0.5f, y23 = (y2 + y3) * 0.5f;
	float x34 = (x3 + x4) * 0.5f, y34 = (y3 + y4) * 0.5f;
	float x123 = (x12 + x23) * 0.5f, y123 = (y12 + y23) * 0.5f;
	float x234 = (x23 + x34) * 0.5f, y234 = (y23 + y34) * 0.5f;
	float x1234 = (x123 + x234) * 0.5f, y1234 = (y123 + y234) * 0.5f;
	// The first half gets flags 0 and just the last piece passes on type, so split points inside a
	// curve do not count as corners.
	nsvg__flattenCubicBez(r, x1, y1, x12, y12, x123, y123, x1234, y1234, level + 1, 0);
	nsvg__flattenCubicBez(r, x1234, y1234, x234, y234, x34, y34, x4, y4, level + 1, type);
}

// Compares instead of subtracting, since a difference below 1 would be cut to 0 when returned as
// int.
int nsvg__cmpEdge(const void *p, const void *q)
{
	const NSVGscanedge *a = static_cast<const NSVGscanedge *>(p);
	const NSVGscanedge *b = static_cast<const NSVGscanedge *>(q);
	if (a->y0 < b->y0)
		return -1;
	if (a->y0 > b->y0)
		return 1;
	return 0;
}

// Prepares the colour for solid paint or a 256-entry table for gradients, with the opacity already
// in it. Paint of type none must be filtered out first, since anything but a solid colour is read
// as a gradient.
void nsvg__initPaint(NSVGcachedPaint *cache, const NSVGpaint *paint, float opacity)
{
	int q = int(clampf(opacity, 0.0f, 1.0f) * 256.0f);
	cache->type = paint->type;
	if (paint->type == NSVG_PAINT_COLOR)
	{
		cache->colors[0] = apply_opacity(paint->color, q);
		return;
	}
	const NSVGpaintgradient *grad = paint->gradient;
	cache->spread = grad->spread;
	std::memcpy(cache->xform, grad->xform, sizeof(float) * 6);

	if (grad->nstops == 0)
	{
		for (unsigned int &c : cache->colors)
			c = 0;
		return;
	}
	if (grad->nstops == 1)
	{
		unsigned int c = apply_opacity(grad->stops[0].color, q);
		for (unsigned int &e : cache->colors)
			e = c;
		return;
	}

	unsigned int ca = apply_opacity(grad->stops[0].color, q);
	unsigned int cb = ca;
	int ia = int(clampf(grad->stops[0].offset, 0.0f, 1.0f) * 255.0f);
	int ib = ia;
	for (int i = 0; i < ia; i++)
		cache->colors[i] = ca;
	for (int i = 0; i < grad->nstops - 1; i++)
	{
		ca = apply_opacity(grad->stops[i].color, q);
		cb = apply_opacity(grad->stops[i + 1].color, q);
		// Entries ia up to but not including ib get the blend from ca to cb. Offsets 0.5 and 1.0
		// fill entries 127 to 254 and leave 255 to the final loop. Stops at the same offset have
		// count 0, which makes a hard colour change.
		ia = int(clampf(grad->stops[i].offset, 0.0f, 1.0f) * 255.0f);
		ib = int(clampf(grad->stops[i + 1].offset, 0.0f, 1.0f) * 255.0f);
		int count = ib - ia;
		if (count <= 0)
			continue;
		float u = 0.0f;
		float du = 1.0f / float(count);
		for (int j = 0; j < count; j++)
		{
			cache->colors[ia + j] = lerp_rgba(ca, cb, u);
			u += du;
		}
	}
	for (int i = ib; i < 256; i++)
		cache->colors[i] = cb;
}

// Needs edges sorted by nsvg__cmpEdge and in output space, as place_edges leaves them. For each
// row it gathers coverage from the sample lines and then composites once.
void nsvg__rasterizeSortedEdges(NSVGrasterizer *r, float tx, float ty, float scale,
		const NSVGcachedPaint *cache, char fillRule)
{
	NSVGliveedge *active = nullptr;
	int e = 0;
	const int maxWeight = 255 / NSVG_SUBSAMPLES;
	if (r->nedges == 0)
		return;
	// Rows above the first edge and below the last hold no coverage.
	float top = std::floor(r->edges[0].y0 / float(NSVG_SUBSAMPLES));
	// The float is compared with the height before the conversion, so a huge value does not
	// overflow the int.
	int ystart = top > 0.0f ? (top < float(r->height) ? int(top) : r->height) : 0;
	for (int y = ystart; y < r->height; y++)
	{
		if (e >= r->nedges && !active)
			break;
		std::memset(r->scanline, 0, size_t(r->width));
		int xmin = r->width;
		int xmax = 0;
		for (int s = 0; s < NSVG_SUBSAMPLES; ++s)
		{
			// Samples lie in the middle of their line: the first line of row 2 is at 10.5.
			float scany = float(y * NSVG_SUBSAMPLES + s) + 0.5f;

			// Drop finished edges, step the others.
			NSVGliveedge **step = &active;
			// Stepping must come before new edges are added: those get their x for this very
			// sample line and would otherwise move one line too far.
			while (*step)
			{
				NSVGliveedge *z = *step;
				if (z->ey <= scany)
				{
					*step = z->next;
					free_live_edge(r, z);
				}
				else
				{
					z->x += z->dx;
					step = &z->next;
				}
			}

			// Keep the list sorted by x.
			for (;;)
			{
				// The order changes little between sample lines, so few passes are normally
				// needed. Equal x is not swapped, which guarantees an end.
				int changed = 0;
				step = &active;
				while (*step && (*step)->next)
				{
					if ((*step)->x > (*step)->next->x)
					{
						NSVGliveedge *t = *step;
						NSVGliveedge *q = t->next;
						t->next = q->next;
						q->next = t;
						*step = q;
						changed = 1;
					}
					step = &(*step)->next;
				}
				if (!changed)
					break;
			}

			// Edges starting above this sample line, sorted among themselves
			// and merged in, each after every live edge with x not above its own.
			NSVGliveedge *added = nullptr;
			NSVGliveedge **tail = &added;
			while (e < r->nedges && r->edges[e].y0 <= scany)
			{
				// An edge that starts and ends between two sample lines is consumed without
				// becoming live.
				if (r->edges[e].y1 > scany)
				{
					NSVGliveedge *z = add_live_edge(r, &r->edges[e], scany);
					if (z)
					{
						*tail = z;
						tail = &z->next;
					}
				}
				e++;
			}
			if (added)
				active = merge_by_x(active, sort_by_x(added));

			if (active)
				fill_live_edges(r->scanline, r->width, active, maxWeight, &xmin, &xmax, fillRule);
		}
		if (xmin < 0)
			xmin = 0;
		if (xmax > r->width - 1)
			xmax = r->width - 1;
		// A row without spans still has xmin = width and xmax = 0 and is skipped.
		if (xmin <= xmax)
		{
			composite_span(&r->bitmap[size_t(y) * size_t(r->stride) + size_t(xmin) * 4], xmax - xmin + 1,
					&r->scanline[xmin], xmin, y, tx, ty, scale, cache);
		}
	}
}

// The zeroed structure is a valid empty state: null arrays with capacity 0, which realloc accepts.
// Both tolerances apply to points that are already scaled to output pixels.
NSVGrasterizer *nsvgCreateRasterizer()
{
	NSVGrasterizer *r = static_cast<NSVGrasterizer *>(std::calloc(1, sizeof(NSVGrasterizer)));
	if (!r)
		return nullptr;
	r->tessTol = 0.25f;
	r->distTol = 0.01f;
	return r;
}

void nsvgDeleteRasterizer(NSVGrasterizer *r)
{
	if (!r)
		return;
	// Live edges need no freeing of their own, as they lie in the pages. The next pointer is read
	// before its page is freed.
	NSVGpoolpage *p = r->pages;
	while (p)
	{
		NSVGpoolpage *next = p->next;
		std::free(p);
		p = next;
	}
	std::free(r->edges);
	std::free(r->points);
	std::free(r->points2);
	std::free(r->scanline);
	std::free(r);
}

// Draws the visible shapes in list order, fill before stroke, into w by h RGBA pixels. The call's
// state lives in r, so one rasteriser cannot serve two calls at once; its buffers are kept for
// later calls.
void nsvgRasterize(NSVGrasterizer *r, NSVGimage *image, float tx, float ty, float scale,
		unsigned char *dst, int w, int h, int stride)
{
	if (!r || !image || !dst || w <= 0 || h <= 0)
		return;
	r->bitmap = dst;
	r->width = w;
	r->height = h;
	r->stride = stride;

	if (w > r->cscanline)
	{
		unsigned char *line = static_cast<unsigned char *>(std::realloc(r->scanline, size_t(w)));
		if (!line)
		{
			// The output has not been touched yet when this fails.
			r->bitmap = nullptr;
			r->width = r->height = r->stride = 0;
			return;
		}
		r->scanline = line;
		r->cscanline = w;
	}

	// Clears just the pixels; padding bytes between the rows keep their content.
	for (int i = 0; i < h; i++)
		std::memset(&dst[size_t(i) * size_t(stride)], 0, size_t(w) * 4);

	NSVGcachedPaint cache;
	for (NSVGshape *shape = image->shapes; shape; shape = shape->next)
	{
		if (!(shape->flags & NSVG_FLAGS_VISIBLE))
			continue;

		if (shape->fill.type != NSVG_PAINT_NONE)
		{
			reset_pool(r);
			r->nedges = 0;
			flatten_shape(r, shape, scale);
			place_edges(r, tx, ty);
			nsvg__initPaint(&cache, &shape->fill, shape->opacity);
			nsvg__rasterizeSortedEdges(r, tx, ty, scale, &cache, shape->fillRule);
		}
		if (shape->stroke.type != NSVG_PAINT_NONE && (shape->strokeWidth * scale) > 0.01f)
		{
			reset_pool(r);
			r->nedges = 0;
			nsvg__flattenShapeStroke(r, shape, scale);
			place_edges(r, tx, ty);
			nsvg__initPaint(&cache, &shape->stroke, shape->opacity);
			// The pieces of a stroke outline overlap at joins, and the non-zero rule fills those
			// overlaps, whatever fill rule the shape has.
			nsvg__rasterizeSortedEdges(r, tx, ty, scale, &cache, NSVG_FILLRULE_NONZERO);
		}
	}

	unpremultiply_and_defringe(dst, w, h, stride);

	// The caller's buffer must not be remembered after the call.
	r->bitmap = nullptr;
	r->width = 0;
	r->height = 0;
	r->stride = 0;
}
