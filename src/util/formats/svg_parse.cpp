// SVG document parser: an in-place tokenizer, the element handling with its
// inherited state, titles, gradient definitions and paints, shape creation
// and the final fitting to the view box.
#include "util/formats/svg_internal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Passes text on without its leading white space; trailing white space stays. Text made only of
// white space, such as the indentation between tags, is not reported.
void parse_content(char *s, void (*contentCb)(void *ud, const char *s), void *ud)
{
	while (*s && nsvg__isspace(*s))
		s++;
	if (!*s)
		return;
	if (contentCb)
		contentCb(ud, s);
}

// Expects the text between '<' and '>', already terminated, and cuts it into strings in place.
// Those strings stay in the input buffer, while the attr array is gone on return.
void parse_element(char *s,
		void (*startelCb)(void *ud, const char *el, const char **attr),
		void (*endelCb)(void *ud, const char *el),
		void *ud)
{
	const char *attr[NSVG_XML_MAX_PAIRS * 2 + 2];
	int nattr = 0;
	int isStart = 0;
	int isEnd = 0;

	while (*s && nsvg__isspace(*s))
		s++;
	if (*s == '/')
	{
		s++;
		isEnd = 1;
	}
	else
	{
		isStart = 1;
	}
	// Comments, declarations and processing instructions.
	if (!*s || *s == '?' || *s == '!')
		return;

	char *name = s;
	while (*s && !nsvg__isspace(*s))
		s++;
	if (*s)
		*s++ = '\0';

	// An end tag has no attributes to read. The bound leaves the last two array slots free for the
	// closing nulls; pairs beyond the limit are dropped.
	while (!isEnd && *s && nattr < NSVG_XML_MAX_PAIRS * 2)
	{
		while (*s && nsvg__isspace(*s))
			s++;
		if (!*s)
			break;
		// Seen only where a name could begin, so a slash inside a quoted value does not count.
		// isStart remains set, and a self-closing element therefore triggers both callbacks.
		if (*s == '/')
		{
			isEnd = 1;
			break;
		}
		char *an = s;
		while (*s && !nsvg__isspace(*s) && *s != '=')
			s++;
		if (*s)
			*s++ = '\0';
		while (*s && *s != '"' && *s != '\'')
			s++;
		if (!*s)
			break;
		// The value ends at the same kind of quote that opened it, so "it's" keeps its apostrophe.
		char quote = *s;
		s++;
		char *av = s;
		while (*s && *s != quote)
			s++;
		if (*s)
			*s++ = '\0';
		attr[nattr++] = an;
		attr[nattr++] = av;
	}
	// Readers step through the array two at a time and stop at a null name; the second null keeps
	// the value slot of that last pair defined.
	attr[nattr++] = nullptr;
	attr[nattr++] = nullptr;

	// Start comes before end, so that for a self-closing shape end_element clears the flag which
	// start_element has just set.
	if (isStart && startelCb)
		startelCb(ud, name, attr);
	if (isEnd && endelCb)
		endelCb(ud, name);
}

// The new level begins as a copy of its parent, which is how inheritance works here: attributes
// parsed afterwards change the copy alone. The index stops at the last slot of the array.
void push_attr(NSVGparser *p)
{
	if (p->attrHead < NSVG_MAX_ATTR - 1)
	{
		p->attrHead++;
		std::memcpy(&p->attr[p->attrHead], &p->attr[p->attrHead - 1], sizeof(NSVGstate));
	}
}

// Level 0 stays in place even after a stray end tag, so attrHead is a valid index at all times.
void pop_attr(NSVGparser *p)
{
	if (p->attrHead > 0)
		p->attrHead--;
}

void delete_paths(NSVGsubpath *path)
{
	while (path)
	{
		// Read before the free, since the node is gone afterwards.
		NSVGsubpath *next = path->next;
		std::free(path->pts);
		std::free(path);
		path = next;
	}
}

void delete_paint(NSVGpaint *paint)
{
	// The colour and the gradient pointer share a union, so the type must be checked before the
	// pointer is used. The stops sit in the same block and need no free of their own.
	if (paint->type == NSVG_PAINT_LINEAR_GRADIENT || paint->type == NSVG_PAINT_RADIAL_GRADIENT)
		std::free(paint->gradient);
}

void delete_gradient_defs(NSVGgradientdef *grad)
{
	while (grad)
	{
		NSVGgradientdef *next = grad->next;
		// Unlike the stops of a paint, these are a separate allocation.
		std::free(grad->stops);
		std::free(grad);
		grad = next;
	}
}

} // anonymous namespace

// Builds a parser with the root state filled in: opaque black fill, no stroke, stroke width 1 and
// miter limit 4. Returns null, with nothing left allocated, when memory runs out.
NSVGparser *nsvg__createParser()
{
	NSVGparser *p = static_cast<NSVGparser *>(std::calloc(1, sizeof(NSVGparser)));
	if (!p)
		return nullptr;
	p->image = static_cast<NSVGimage *>(std::calloc(1, sizeof(NSVGimage)));
	if (!p->image)
	{
		std::free(p);
		return nullptr;
	}
	NSVGstate &s = p->attr[0];
	nsvg__xformIdentity(s.xform);
	s.fillColor = 0;
	s.strokeColor = 0;
	s.opacity = 1;
	s.fillOpacity = 1;
	s.strokeOpacity = 1;
	s.stopOpacity = 1;
	s.strokeWidth = 1;
	s.miterLimit = 4;
	s.hasFill = 1;
	s.visible = 1;
	return p;
}

// Accepts null. Frees the image as well, so a caller that wants to keep the image must first
// detach it, as nsvgParse does.
void nsvg__deleteParser(NSVGparser *p)
{
	if (!p)
		return;
	delete_paths(p->plist);
	delete_gradient_defs(p->gradients);
	nsvgDelete(p->image);
	std::free(p->pts);
	std::free(p);
}

namespace {

// Definitions are prepended to the list, so when two share an id the later one in the document is
// found.
NSVGgradientdef *find_gradient_def(NSVGparser *p, const char *id)
{
	// A gradient without an id stores an empty string; this test keeps a missing reference from
	// matching it.
	if (!id || !*id)
		return nullptr;
	for (NSVGgradientdef *g = p->gradients; g; g = g->next)
		if (std::strcmp(g->id, id) == 0)
			return g;
	return nullptr;
}

// Builds the paint for one shape from the definition called id. The caller owns the result, a
// single malloc block. Returns null for an unknown id, when no stops can be found, or when memory
// runs out; paintType is written only on success. Only stops are taken from referenced
// definitions: type, units, geometry and spread come from the named one.
NSVGpaintgradient *create_gradient(NSVGparser *p, const char *id, const float *localBounds, signed char *paintType)
{
	NSVGstate *attr = nsvg__getAttr(p);
	NSVGgradientdef *data = find_gradient_def(p, id);
	if (!data)
		return nullptr;

	// Stops may come from a definition further down the reference chain.
	const NSVGstop *stops = nullptr;
	int nstops = 0;
	NSVGgradientdef *ref = data;
	int steps = 0;
	while (ref)
	{
		if (ref->stops && ref->nstops > 0)
		{
			stops = ref->stops;
			nstops = ref->nstops;
			break;
		}
		NSVGgradientdef *nextRef = find_gradient_def(p, ref->ref);
		// A definition that refers to itself ends the search at once.
		if (nextRef == ref)
			break;
		ref = nextRef;
		// Stops longer loops, such as a to b and back to a, after 33 definitions have been looked
		// at.
		if (++steps > 32)
			break;
	}
	if (!stops)
		return nullptr;

	// Record and stops share one block so that a single free releases both; nstops is at least 1
	// here.
	NSVGpaintgradient *grad = static_cast<NSVGpaintgradient *>(
			std::malloc(sizeof(NSVGpaintgradient) + sizeof(NSVGstop) * size_t(nstops)));
	if (!grad)
		return nullptr;
	grad->stops = reinterpret_cast<NSVGstop *>(grad + 1);

	float ox, oy, sw, sh;
	// Object units measure against the shape's box in its own coordinates, user units against the
	// view.
	if (data->units == NSVG_OBJECT_SPACE)
	{
		ox = localBounds[0];
		oy = localBounds[1];
		sw = localBounds[2] - localBounds[0];
		sh = localBounds[3] - localBounds[1];
	}
	else
	{
		ox = nsvg__actualOrigX(p);
		oy = nsvg__actualOrigY(p);
		sw = nsvg__actualWidth(p);
		sh = nsvg__actualHeight(p);
	}
	// Reference length for the radius: the diagonal divided by the square root of 2. A box of 300
	// by 400 has a diagonal of 500 and gives about 353.6; a square gives its own side.
	float sl = std::sqrt(sw * sw + sh * sh) / 1.4142135f;

	if (data->type == NSVG_PAINT_LINEAR_GRADIENT)
	{
		float x1 = nsvg__convertToPixels(p, data->slot[0], ox, sw);
		float y1 = nsvg__convertToPixels(p, data->slot[1], oy, sh);
		float x2 = nsvg__convertToPixels(p, data->slot[2], ox, sw);
		float y2 = nsvg__convertToPixels(p, data->slot[3], oy, sh);
		float dx = x2 - x1;
		float dy = y2 - y1;
		// Maps gradient space to user space so that y runs from 0 at the first point to 1 at the
		// second. For a line from (10,20) to (40,20) the matrix is 0, -30, 30, 0, 10, 20, and it
		// takes (0,1) to (40,20).
		grad->xform[0] = dy;
		grad->xform[1] = -dx;
		grad->xform[2] = dx;
		grad->xform[3] = dy;
		grad->xform[4] = x1;
		grad->xform[5] = y1;
		grad->fx = grad->fy = 0.0f;
	}
	else
	{
		float cx = nsvg__convertToPixels(p, data->slot[0], ox, sw);
		float cy = nsvg__convertToPixels(p, data->slot[1], oy, sh);
		float r = nsvg__convertToPixels(p, data->slot[2], 0, sl);
		float fx = nsvg__convertToPixels(p, data->slot[3], ox, sw);
		float fy = nsvg__convertToPixels(p, data->slot[4], oy, sh);
		// Maps the unit circle onto the circle around (cx, cy) with radius r.
		grad->xform[0] = r;
		grad->xform[1] = 0;
		grad->xform[2] = 0;
		grad->xform[3] = r;
		grad->xform[4] = cx;
		grad->xform[5] = cy;
		grad->fx = fx / r;
		grad->fy = fy / r;
	}
	// The gradient's own transform applies first, then that of the element. At this stage the
	// matrix still leads from gradient space to the image; scale_gradient inverts it at the end of
	// the parse.
	nsvg__xformMultiply(grad->xform, data->xform);
	nsvg__xformMultiply(grad->xform, attr->xform);
	grad->spread = data->spread;
	std::memcpy(grad->stops, stops, size_t(nstops) * sizeof(NSVGstop));
	grad->nstops = nstops;
	*paintType = data->type;
	return grad;
}

// Reduces a matrix to one factor for lengths without a direction, such as stroke widths. Scaling
// by 2 in x and 4 in y gives 3.
float average_scale(const float *t)
{
	float sx = std::sqrt(t[0] * t[0] + t[2] * t[2]);
	float sy = std::sqrt(t[1] * t[1] + t[3] * t[3]);
	return (sx + sy) * 0.5f;
}

// Needs shape->paths to be in place, because a gradient may be measured against the shape's
// bounds.
void make_paint(NSVGparser *p, NSVGshape *shape, NSVGpaint *paint, char mode, const char *gradientId,
		unsigned int color, float opacity)
{
	NSVGstate *attr = nsvg__getAttr(p);
	if (mode == 0)
	{
		paint->type = NSVG_PAINT_NONE;
	}
	else if (mode == 1)
	{
		paint->type = NSVG_PAINT_COLOR;
		// Alpha goes into the top byte, cut down to a whole number: an opacity of 0.5 gives 127.5
		// and is stored as 127. The opacity of the whole shape is not included; it stays in its
		// own field.
		paint->color = color | (unsigned(opacity * 255) << 24);
	}
	else
	{
		float inv[6], localBounds[4];
		// Undoing the element's transform gives the bounding box in the element's own coordinates.
		// Measuring the transformed box instead would misplace the gradient on a rotated shape.
		nsvg__xformInverse(inv, attr->xform);
		nsvg__getLocalBounds(localBounds, shape, inv);
		paint->type = NSVG_PAINT_NONE;
		paint->gradient = create_gradient(p, gradientId, localBounds, &paint->type);
		// A gradient type must come with a valid pointer, since scale_to_viewbox follows the
		// pointer after checking the type alone.
		if (!paint->gradient)
			paint->type = NSVG_PAINT_NONE;
	}
}

// Both kinds of gradient share the five slots: x1 and cx both land in slot 0, x2 and r in slot 2,
// and the type decides later how a slot is read. Stops arrive afterwards as elements of their own.
void parse_gradient(NSVGparser *p, const char **attr, signed char type)
{
	NSVGgradientdef *grad = static_cast<NSVGgradientdef *>(std::calloc(1, sizeof(NSVGgradientdef)));
	if (!grad)
		return;
	grad->units = NSVG_OBJECT_SPACE;
	grad->type = type;
	if (type == NSVG_PAINT_LINEAR_GRADIENT)
	{
		// Without coordinates the gradient runs from left to right across the whole reference box.
		grad->slot[0] = { 0.0f, NSVG_UNITS_PERCENT };
		grad->slot[1] = { 0.0f, NSVG_UNITS_PERCENT };
		grad->slot[2] = { 100.0f, NSVG_UNITS_PERCENT };
		grad->slot[3] = { 0.0f, NSVG_UNITS_PERCENT };
	}
	else
	{
		grad->slot[0] = { 50.0f, NSVG_UNITS_PERCENT };
		grad->slot[1] = { 50.0f, NSVG_UNITS_PERCENT };
		grad->slot[2] = { 50.0f, NSVG_UNITS_PERCENT };
	}
	nsvg__xformIdentity(grad->xform);

	for (int i = 0; attr[i]; i += 2)
	{
		const char *n = attr[i];
		const char *v = attr[i + 1];
		if (std::strcmp(n, "id") == 0)
		{
			nsvg__copyLimited(grad->id, v, 63);
		}
		else if (!nsvg__parseAttr(p, n, v))
		{
			if (std::strcmp(n, "gradientUnits") == 0)
				grad->units = std::strcmp(v, "objectBoundingBox") == 0 ? NSVG_OBJECT_SPACE : NSVG_USER_SPACE;
			else if (std::strcmp(n, "gradientTransform") == 0)
				nsvg__parseTransform(grad->xform, v);
			else if (std::strcmp(n, "x1") == 0 || std::strcmp(n, "cx") == 0)
				grad->slot[0] = nsvg__parseCoordinateRaw(v);
			else if (std::strcmp(n, "y1") == 0 || std::strcmp(n, "cy") == 0)
				grad->slot[1] = nsvg__parseCoordinateRaw(v);
			else if (std::strcmp(n, "x2") == 0 || std::strcmp(n, "r") == 0)
				grad->slot[2] = nsvg__parseCoordinateRaw(v);
			else if (std::strcmp(n, "y2") == 0 || std::strcmp(n, "fx") == 0)
				grad->slot[3] = nsvg__parseCoordinateRaw(v);
			else if (std::strcmp(n, "fy") == 0)
				grad->slot[4] = nsvg__parseCoordinateRaw(v);
			else if (std::strcmp(n, "spreadMethod") == 0)
			{
				if (std::strcmp(v, "pad") == 0)
					grad->spread = NSVG_SPREAD_PAD;
				else if (std::strcmp(v, "reflect") == 0)
					grad->spread = NSVG_SPREAD_REFLECT;
				else if (std::strcmp(v, "repeat") == 0)
					grad->spread = NSVG_SPREAD_REPEAT;
			}
			else if (std::strcmp(n, "xlink:href") == 0)
			{
				// Drops the leading '#'. An empty value is skipped because v + 1 would lie beyond
				// its terminator.
				if (v[0])
					nsvg__copyLimited(grad->ref, v + 1, 62);
			}
		}
	}
	// Being at the head of the list is what makes this the gradient that following stop elements
	// are added to.
	grad->next = p->gradients;
	p->gradients = grad;
}

// Adds a stop to the gradient defined last, keeping the stops sorted by offset. Without a gradient
// the stop is dropped.
void parse_gradient_stop(NSVGparser *p, const char **attr)
{
	NSVGstate *curAttr = nsvg__getAttr(p);
	// Stops do not push a level, so values from the previous stop would carry over without this
	// reset.
	curAttr->stopColor = 0;
	curAttr->stopOpacity = 1.0f;
	curAttr->stopOffset = 0.0f;
	for (int i = 0; attr[i]; i += 2)
		nsvg__parseAttr(p, attr[i], attr[i + 1]);

	NSVGgradientdef *grad = p->gradients;
	if (!grad)
		return;
	NSVGstop *stops = static_cast<NSVGstop *>(std::realloc(grad->stops, sizeof(NSVGstop) * size_t(grad->nstops + 1)));
	// The old array is still valid and attached when realloc fails; only the new stop is lost.
	if (!stops)
		return;
	grad->stops = stops;
	grad->nstops++;

	// Before the first larger offset, so equal offsets keep document order.
	int idx = grad->nstops - 1;
	// With stops at 0, 0.5 and 1, another one at 0.5 passes the first two and gets index 2; only
	// the stop at 1 moves up.
	for (int i = 0; i < grad->nstops - 1; i++)
	{
		if (curAttr->stopOffset < grad->stops[i].offset)
		{
			idx = i;
			break;
		}
	}
	if (idx != grad->nstops - 1)
		std::memmove(&grad->stops[idx + 1], &grad->stops[idx], sizeof(NSVGstop) * size_t(grad->nstops - 1 - idx));
	NSVGstop &stop = grad->stops[idx];
	stop.color = curAttr->stopColor | (unsigned(curAttr->stopOpacity * 255) << 24);
	stop.offset = curAttr->stopOffset;
}

void parse_svg(NSVGparser *p, const char **attr)
{
	for (int i = 0; attr[i]; i += 2)
	{
		const char *n = attr[i];
		const char *v = attr[i + 1];
		if (nsvg__parseAttr(p, n, v))
			continue;
		if (std::strcmp(n, "width") == 0)
		{
			// A width or height still zero at the end of the parse is filled in by
			// scale_to_viewbox.
			p->image->width = nsvg__parseCoordinate(p, v, 0.0f, 0.0f);
		}
		else if (std::strcmp(n, "height") == 0)
		{
			p->image->height = nsvg__parseCoordinate(p, v, 0.0f, 0.0f);
		}
		else if (std::strcmp(n, "viewBox") == 0)
		{
			// In the order in which the attribute lists them. If the text ends early, the
			// remaining values keep what they had.
			float *dst[4] = { &p->viewMinx, &p->viewMiny, &p->viewWidth, &p->viewHeight };
			const char *s = v;
			for (int k = 0; k < 4; k++)
			{
				char buf[64];
				s = nsvg__parseNumber(s, buf, 64);
				*dst[k] = float(nsvg__atof(buf));
				while (*s && (nsvg__isspace(*s) || *s == '%' || *s == ','))
					s++;
				if (!*s)
					break;
			}
		}
		else if (std::strcmp(n, "preserveAspectRatio") == 0)
		{
			// With "none" the two axes are scaled independently, which may distort the picture.
			if (std::strstr(v, "none") != nullptr)
			{
				p->alignType = NSVG_ALIGN_NONE;
			}
			else
			{
				// Each keyword is searched for anywhere in the value; an axis whose keyword is
				// missing keeps its earlier setting.
				if (std::strstr(v, "xMin") != nullptr)
					p->alignX = NSVG_ALIGN_MIN;
				else if (std::strstr(v, "xMid") != nullptr)
					p->alignX = NSVG_ALIGN_MID;
				else if (std::strstr(v, "xMax") != nullptr)
					p->alignX = NSVG_ALIGN_MAX;
				// SVG writes the y part in capitals ("xMidYMid").
				if (std::strstr(v, "yMin") != nullptr || std::strstr(v, "YMin") != nullptr)
					p->alignY = NSVG_ALIGN_MIN;
				else if (std::strstr(v, "yMid") != nullptr || std::strstr(v, "YMid") != nullptr)
					p->alignY = NSVG_ALIGN_MID;
				else if (std::strstr(v, "yMax") != nullptr || std::strstr(v, "YMax") != nullptr)
					p->alignY = NSVG_ALIGN_MAX;
				p->alignType = std::strstr(v, "slice") != nullptr ? NSVG_ALIGN_SLICE : NSVG_ALIGN_MEET;
			}
		}
	}
}

// Start callback of the parse, with ud as the parser. Elements that match no name are ignored,
// though their children are still handled as if they stood directly in the parent.
void start_element(void *ud, const char *el, const char **attr)
{
	NSVGparser *p = static_cast<NSVGparser *>(ud);
	if (p->defsFlag)
	{
		// Only gradients live inside defs.
		if (std::strcmp(el, "linearGradient") == 0)
			parse_gradient(p, attr, NSVG_PAINT_LINEAR_GRADIENT);
		else if (std::strcmp(el, "radialGradient") == 0)
			parse_gradient(p, attr, NSVG_PAINT_RADIAL_GRADIENT);
		else if (std::strcmp(el, "stop") == 0)
			parse_gradient_stop(p, attr);
		return;
	}

	// The push keeps a shape's attributes from reaching its siblings. nsvg__addShape reads the
	// current state, so it must run before the pop. The flag is left set for end_element to clear,
	// so that a title inside the element can find the shape.
	auto shape = [&](auto build) {
		push_attr(p);
		p->pathFlag = 1;
		build();
		nsvg__addShape(p);
		pop_attr(p);
	};

	if (std::strcmp(el, "g") == 0)
	{
		// This level stays until the closing tag, where end_element pops it.
		push_attr(p);
		nsvg__parseAttribs(p, attr);
	}
	else if (std::strcmp(el, "path") == 0)
		shape([&] { nsvg__parsePath(p, attr); });
	else if (std::strcmp(el, "rect") == 0)
		shape([&] { nsvg__parseRect(p, attr); });
	else if (std::strcmp(el, "circle") == 0)
		shape([&] { nsvg__parseCircle(p, attr); });
	else if (std::strcmp(el, "ellipse") == 0)
		shape([&] { nsvg__parseEllipse(p, attr); });
	else if (std::strcmp(el, "line") == 0)
		shape([&] { nsvg__parseLine(p, attr); });
	else if (std::strcmp(el, "polyline") == 0)
		shape([&] { nsvg__parsePoly(p, attr, 0); });
	else if (std::strcmp(el, "polygon") == 0)
		shape([&] { nsvg__parsePoly(p, attr, 1); });
	else if (std::strcmp(el, "linearGradient") == 0)
		parse_gradient(p, attr, NSVG_PAINT_LINEAR_GRADIENT);
	else if (std::strcmp(el, "radialGradient") == 0)
		parse_gradient(p, attr, NSVG_PAINT_RADIAL_GRADIENT);
	else if (std::strcmp(el, "stop") == 0)
		parse_gradient_stop(p, attr);
	else if (std::strcmp(el, "defs") == 0)
		p->defsFlag = 1;
	else if (std::strcmp(el, "svg") == 0)
		parse_svg(p, attr);
	else if (std::strcmp(el, "title") == 0)
		p->titleFlag = 1;
}

// Must name the same elements that start_element builds shapes from; with one left out, pathFlag
// would stay set after that element.
bool is_shape_element(const char *el)
{
	static const char *const names[] = { "path", "rect", "circle", "ellipse", "line", "polyline", "polygon" };
	for (const char *n : names)
		if (std::strcmp(el, n) == 0)
			return true;
	return false;
}

void end_element(void *ud, const char *el)
{
	NSVGparser *p = static_cast<NSVGparser *>(ud);
	if (std::strcmp(el, "g") == 0)
		pop_attr(p);
	else if (is_shape_element(el))
		p->pathFlag = 0;
	else if (std::strcmp(el, "defs") == 0)
		p->defsFlag = 0;
	else if (std::strcmp(el, "title") == 0)
		p->titleFlag = 0;
}

// Text counts only inside a title element. A title in a shape element goes to that shape, any
// other into the current state, from where shapes added later at that level or below copy it.
void content(void *ud, const char *s)
{
	NSVGparser *p = static_cast<NSVGparser *>(ud);
	if (!p->titleFlag)
		return;
	char *title;
	if (p->pathFlag)
	{
		// Inside a shape element: the shape it made (or the one before).
		if (!p->shapesTail)
			return;
		title = p->shapesTail->title;
	}
	else
	{
		title = nsvg__getAttr(p)->title;
	}
	size_t len = std::strlen(s);
	if (len > 63)
		len = 63;
	// Clearing all 64 bytes removes the rest of a longer earlier title and provides the
	// terminator, as at most 63 bytes are copied.
	std::memset(title, 0, 64);
	std::memcpy(title, s, len);
}

void image_bounds(NSVGparser *p, float *bounds)
{
	NSVGshape *shape = p->image->shapes;
	if (!shape)
	{
		bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0f;
		return;
	}
	// Starts from the first shape, not from zeros, which would stretch the box to the origin.
	std::memcpy(bounds, shape->bounds, sizeof(float) * 4);
	for (shape = shape->next; shape; shape = shape->next)
	{
		bounds[0] = std::fmin(bounds[0], shape->bounds[0]);
		bounds[1] = std::fmin(bounds[1], shape->bounds[1]);
		bounds[2] = std::fmax(bounds[2], shape->bounds[2]);
		bounds[3] = std::fmax(bounds[3], shape->bounds[3]);
	}
}

// Free space to put before the content: 50 units in a container of 100 give 0, 25 or 50. The
// result is negative for mid and max when the content is the larger one, as happens with slice.
float view_align(float content, float container, int type)
{
	if (type == NSVG_ALIGN_MIN)
		return 0.0f;
	if (type == NSVG_ALIGN_MID)
		return (container - content) * 0.5f;
	return container - content;
}

// Applies the same shift and scale as the points get, in the same order, then inverts the matrix
// so that it leads from image coordinates to gradient space. As the direction flips, this must run
// just once per gradient.
void scale_gradient(NSVGpaintgradient *grad, float tx, float ty, float sx, float sy)
{
	float t[6];
	nsvg__xformSetTranslation(t, tx, ty);
	nsvg__xformMultiply(grad->xform, t);
	nsvg__xformSetScale(t, sx, sy);
	nsvg__xformMultiply(grad->xform, t);
	float inv[6];
	nsvg__xformInverse(inv, grad->xform);
	std::memcpy(grad->xform, inv, sizeof(inv));
}

// Last step of the parse: settles the view and image sizes, then moves all shapes into the final
// coordinates. It needs the complete shape list, since the bounds may stand in for missing sizes.
void scale_to_viewbox(NSVGparser *p, const char *units)
{
	float bounds[4];
	image_bounds(p, bounds);
	// A missing view size comes from the image size or, failing that, from the bounds of the
	// shapes. Only after that can a missing image size be taken from the view.
	if (p->viewWidth == 0)
	{
		if (p->image->width > 0)
		{
			p->viewWidth = p->image->width;
		}
		else
		{
			p->viewMinx = bounds[0];
			p->viewWidth = bounds[2] - bounds[0];
		}
	}
	if (p->viewHeight == 0)
	{
		if (p->image->height > 0)
		{
			p->viewHeight = p->image->height;
		}
		else
		{
			p->viewMiny = bounds[1];
			p->viewHeight = bounds[3] - bounds[1];
		}
	}
	if (p->image->width == 0)
		p->image->width = p->viewWidth;
	if (p->image->height == 0)
		p->image->height = p->viewHeight;

	float tx = -p->viewMinx;
	float ty = -p->viewMiny;
	// An empty view gives a factor of 0 here, avoiding a division by zero.
	float sx = p->viewWidth > 0 ? p->image->width / p->viewWidth : 0;
	float sy = p->viewHeight > 0 ? p->image->height / p->viewHeight : 0;

	// One unit of the requested kind in pixels; a zero font size for em/ex
	// (or anything unusable) leaves the unit scale at 1.
	NSVGlength one = { 1.0f, nsvg__parseUnits(units) };
	float unit = nsvg__convertToPixels(p, one, 0.0f, 1.0f);
	// NaN fails the first test. The last one catches a unit so tiny that its reciprocal overflows.
	float us = (unit > 0.0f && std::isfinite(unit) && std::isfinite(1.0f / unit)) ? 1.0f / unit : 1.0f;

	if (p->alignType == NSVG_ALIGN_MEET || p->alignType == NSVG_ALIGN_SLICE)
	{
		// Meet takes the smaller factor so that everything fits, slice the larger so that the area
		// is covered.
		float s = p->alignType == NSVG_ALIGN_MEET ? std::fmin(sx, sy) : std::fmax(sx, sy);
		sx = sy = s;
		if (s > 0.0f)
		{
			// Divided by s because the shift is added before scaling. A 100 by 100 view in a 400
			// by 200 image has factors 4 and 2; meet picks 2, centring leaves (400 - 200) / 2 =
			// 100 pixels, and tx grows by 50.
			tx += view_align(p->viewWidth * s, p->image->width, p->alignX) / s;
			ty += view_align(p->viewHeight * s, p->image->height, p->alignY) / s;
		}
	}
	// Applied after the alignment, which compares sizes in pixels.
	sx *= us;
	sy *= us;
	// Stroke width and dashes have no direction, so they take the mean of both factors.
	float avgs = (sx + sy) / 2.0f;

	for (NSVGshape *shape = p->image->shapes; shape; shape = shape->next)
	{
		shape->bounds[0] = (shape->bounds[0] + tx) * sx;
		shape->bounds[1] = (shape->bounds[1] + ty) * sy;
		shape->bounds[2] = (shape->bounds[2] + tx) * sx;
		shape->bounds[3] = (shape->bounds[3] + ty) * sy;
		for (NSVGsubpath *path = shape->paths; path; path = path->next)
		{
			path->bounds[0] = (path->bounds[0] + tx) * sx;
			path->bounds[1] = (path->bounds[1] + ty) * sy;
			path->bounds[2] = (path->bounds[2] + tx) * sx;
			path->bounds[3] = (path->bounds[3] + ty) * sy;
			for (int i = 0; i < path->npts; i++)
			{
				path->pts[i * 2 + 0] = (path->pts[i * 2 + 0] + tx) * sx;
				path->pts[i * 2 + 1] = (path->pts[i * 2 + 1] + ty) * sy;
			}
		}
		if (shape->fill.type == NSVG_PAINT_LINEAR_GRADIENT || shape->fill.type == NSVG_PAINT_RADIAL_GRADIENT)
			scale_gradient(shape->fill.gradient, tx, ty, sx, sy);
		if (shape->stroke.type == NSVG_PAINT_LINEAR_GRADIENT || shape->stroke.type == NSVG_PAINT_RADIAL_GRADIENT)
			scale_gradient(shape->stroke.gradient, tx, ty, sx, sy);
		shape->strokeWidth *= avgs;
		shape->strokeDashOffset *= avgs;
		for (int i = 0; i < shape->strokeDashCount; i++)
			shape->strokeDashArray[i] *= avgs;
	}
}

} // anonymous namespace

// Splits the input at '<' and '>' by overwriting them with terminators, handing out text and tags
// in document order. Text after the last tag is not reported, and the result is 1 in every case.
int nsvg__parseXML(char *input,
		void (*startelCb)(void *ud, const char *el, const char **attr),
		void (*endelCb)(void *ud, const char *el),
		void (*contentCb)(void *ud, const char *s),
		void *ud)
{
	char *s = input;
	char *mark = s;
	bool tag = false;
	while (*s)
	{
		// A '<' within a tag and a '>' outside one are ordinary characters.
		if (*s == '<' && !tag)
		{
			*s++ = '\0';
			parse_content(mark, contentCb, ud);
			mark = s;
			tag = true;
		}
		else if (*s == '>' && tag)
		{
			*s++ = '\0';
			parse_element(mark, startelCb, endelCb, ud);
			mark = s;
			tag = false;
		}
		else
		{
			s++;
		}
	}
	return 1;
}

// Transforms the control points and then measures each curve, which is tighter under rotation than
// transforming a finished box. A shape without curves gives all zeros.
void nsvg__getLocalBounds(float *bounds, NSVGshape *shape, const float *xform)
{
	bool first = true;
	bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0f;
	for (NSVGsubpath *path = shape->paths; path; path = path->next)
	{
		// Neighbouring cubics share an end point, hence the step of 3. Seven points make two
		// curves, at 0 to 3 and 3 to 6.
		for (int i = 0; i < path->npts - 1; i += 3)
		{
			float curve[8], cb[4];
			for (int k = 0; k < 4; k++)
				nsvg__xformPoint(&curve[k * 2], &curve[k * 2 + 1], path->pts[(i + k) * 2], path->pts[(i + k) * 2 + 1], xform);
			nsvg__curveBounds(cb, curve);
			if (first)
			{
				std::memcpy(bounds, cb, sizeof(cb));
				first = false;
			}
			else
			{
				bounds[0] = std::fmin(bounds[0], cb[0]);
				bounds[1] = std::fmin(bounds[1], cb[1]);
				bounds[2] = std::fmax(bounds[2], cb[2]);
				bounds[3] = std::fmax(bounds[3], cb[3]);
			}
		}
	}
}

// Turns the waiting subpaths and the current state into a shape at the end of the image list,
// which keeps document order. An element that produced no subpaths adds nothing.
void nsvg__addShape(NSVGparser *p)
{
	NSVGstate *attr = nsvg__getAttr(p);
	if (!p->plist)
		return;
	NSVGshape *shape = static_cast<NSVGshape *>(std::calloc(1, sizeof(NSVGshape)));
	if (!shape)
	{
		// Left in place, these subpaths would become part of the next shape.
		delete_paths(p->plist);
		p->plist = nullptr;
		return;
	}
	std::memcpy(shape->id, attr->id, sizeof(shape->id));
	std::memcpy(shape->title, attr->title, sizeof(shape->title));
	// Lengths are scaled here because the subpaths already carry the element's transform.
	float scale = average_scale(attr->xform);
	shape->strokeWidth = attr->strokeWidth * scale;
	shape->strokeDashOffset = attr->strokeDashOffset * scale;
	shape->strokeDashCount = char(attr->strokeDashCount);
	for (int i = 0; i < attr->strokeDashCount; i++)
		shape->strokeDashArray[i] = attr->strokeDashArray[i] * scale;
	shape->strokeLineJoin = attr->strokeLineJoin;
	shape->strokeLineCap = attr->strokeLineCap;
	shape->miterLimit = attr->miterLimit;
	shape->fillRule = attr->fillRule;
	shape->opacity = attr->opacity;

	// Ownership moves to the shape; clearing plist keeps nsvg__deleteParser from freeing the same
	// subpaths again.
	shape->paths = p->plist;
	p->plist = nullptr;

	std::memcpy(shape->bounds, shape->paths->bounds, sizeof(shape->bounds));
	for (NSVGsubpath *path = shape->paths->next; path; path = path->next)
	{
		shape->bounds[0] = std::fmin(shape->bounds[0], path->bounds[0]);
		shape->bounds[1] = std::fmin(shape->bounds[1], path->bounds[1]);
		shape->bounds[2] = std::fmax(shape->bounds[2], path->bounds[2]);
		shape->bounds[3] = std::fmax(shape->bounds[3], path->bounds[3]);
	}

	make_paint(p, shape, &shape->fill, attr->hasFill, attr->fillGradient, attr->fillColor, attr->fillOpacity);
	make_paint(p, shape, &shape->stroke, attr->hasStroke, attr->strokeGradient, attr->strokeColor, attr->strokeOpacity);

	shape->flags = attr->visible ? NSVG_FLAGS_VISIBLE : 0x00;

	if (!p->image->shapes)
		p->image->shapes = shape;
	else
		p->shapesTail->next = shape;
	p->shapesTail = shape;
}

NSVGimage *nsvgParse(char *input, const char *units, float dpi)
{
	NSVGparser *p = nsvg__createParser();
	if (!p)
		return nullptr;
	// Must be set before parsing, as lengths are converted to pixels along the way.
	p->dpi = dpi;
	nsvg__parseXML(input, start_element, end_element, content, p);
	scale_to_viewbox(p, units ? units : "px");
	NSVGimage *ret = p->image;
	// Detaches the image so that deleting the parser leaves it alive; the caller releases it with
	// nsvgDelete.
	p->image = nullptr;
	nsvg__deleteParser(p);
	return ret;
}

// Accepts null and frees the shapes with their subpaths and gradient paints.
void nsvgDelete(NSVGimage *image)
{
	if (!image)
		return;
	NSVGshape *shape = image->shapes;
	while (shape)
	{
		NSVGshape *next = shape->next;
		delete_paths(shape->paths);
		delete_paint(&shape->fill);
		delete_paint(&shape->stroke);
		std::free(shape);
		shape = next;
	}
	std::free(image);
}

// Copies a single subpath, not the list behind it. The caller owns the copy, whose points are a
// separate allocation.
NSVGsubpath *nsvgDuplicatePath(NSVGsubpath *path)
{
	if (!path)
		return nullptr;
	NSVGsubpath *res = static_cast<NSVGsubpath *>(std::calloc(1, sizeof(NSVGsubpath)));
	if (!res)
		return nullptr;
	res->pts = static_cast<float *>(std::malloc(size_t(path->npts) * 2 * sizeof(float)));
	// For zero points malloc may return null without having failed, so the count is checked too.
	if (!res->pts && path->npts > 0)
	{
		std::free(res);
		return nullptr;
	}
	if (path->npts > 0)
		std::memcpy(res->pts, path->pts, size_t(path->npts) * 2 * sizeof(float));
	res->npts = path->npts;
	res->closed = path->closed;
	std::memcpy(res->bounds, path->bounds, sizeof(path->bounds));
	res->next = nullptr;
	return res;
}
