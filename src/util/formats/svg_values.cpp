// SVG attribute values: numbers, lengths, colours, transforms, dash arrays,
// keywords and the presentation attributes applied to the inherited state.
#include "util/formats/svg_internal.h"

#include <cmath>
#include <cstring>

namespace {

using nsvg::clampf;
using nsvg::is_digit;

// Red sits in the low byte and blue in the third, so rgb(255, 128, 0) gives 0x0080FF. The top byte
// stays zero when each argument is at most 255.
inline unsigned int rgb(unsigned int r, unsigned int g, unsigned int b) { return r | (g << 8) | (b << 16); }

struct named_color
{
	const char *name;
	unsigned int color;
};

// Same packing as rgb(), but as a constant expression, so the table below is initialised
// statically rather than by calls at start-up. It is undefined again right after the table.
#define NSVG_RGB(r, g, b) ((unsigned int)(r) | ((unsigned int)(g) << 8) | ((unsigned int)(b) << 16))

// Searched from the front by parse_color_name, with an exact match on the name. Order affects only
// speed, because no name appears twice; alternative spellings such as grey and gray need an entry
// each.
const named_color s_colors[] = {
	{ "red", NSVG_RGB(255, 0, 0) },
	{ "green", NSVG_RGB(0, 128, 0) },
	{ "blue", NSVG_RGB(0, 0, 255) },
	{ "yellow", NSVG_RGB(255, 255, 0) },
	{ "cyan", NSVG_RGB(0, 255, 255) },
	{ "magenta", NSVG_RGB(255, 0, 255) },
	{ "black", NSVG_RGB(0, 0, 0) },
	{ "grey", NSVG_RGB(128, 128, 128) },
	{ "gray", NSVG_RGB(128, 128, 128) },
	{ "white", NSVG_RGB(255, 255, 255) },
	{ "aliceblue", NSVG_RGB(240, 248, 255) },
	{ "antiquewhite", NSVG_RGB(250, 235, 215) },
	{ "aqua", NSVG_RGB(0, 255, 255) },
	{ "aquamarine", NSVG_RGB(127, 255, 212) },
	{ "azure", NSVG_RGB(240, 255, 255) },
	{ "beige", NSVG_RGB(245, 245, 220) },
	{ "bisque", NSVG_RGB(255, 228, 196) },
	{ "blanchedalmond", NSVG_RGB(255, 235, 205) },
	{ "blueviolet", NSVG_RGB(138, 43, 226) },
	{ "brown", NSVG_RGB(165, 42, 42) },
	{ "burlywood", NSVG_RGB(222, 184, 135) },
	{ "cadetblue", NSVG_RGB(95, 158, 160) },
	{ "chartreuse", NSVG_RGB(127, 255, 0) },
	{ "chocolate", NSVG_RGB(210, 105, 30) },
	{ "coral", NSVG_RGB(255, 127, 80) },
	{ "cornflowerblue", NSVG_RGB(100, 149, 237) },
	{ "cornsilk", NSVG_RGB(255, 248, 220) },
	{ "crimson", NSVG_RGB(220, 20, 60) },
	{ "darkblue", NSVG_RGB(0, 0, 139) },
	{ "darkcyan", NSVG_RGB(0, 139, 139) },
	{ "darkgoldenrod", NSVG_RGB(184, 134, 11) },
	{ "darkgray", NSVG_RGB(169, 169, 169) },
	{ "darkgreen", NSVG_RGB(0, 100, 0) },
	{ "darkgrey", NSVG_RGB(169, 169, 169) },
	{ "darkkhaki", NSVG_RGB(189, 183, 107) },
	{ "darkmagenta", NSVG_RGB(139, 0, 139) },
	{ "darkolivegreen", NSVG_RGB(85, 107, 47) },
	{ "darkorange", NSVG_RGB(255, 140, 0) },
	{ "darkorchid", NSVG_RGB(153, 50, 204) },
	{ "darkred", NSVG_RGB(139, 0, 0) },
	{ "darksalmon", NSVG_RGB(233, 150, 122) },
	{ "darkseagreen", NSVG_RGB(143, 188, 143) },
	{ "darkslateblue", NSVG_RGB(72, 61, 139) },
	{ "darkslategray", NSVG_RGB(47, 79, 79) },
	{ "darkslategrey", NSVG_RGB(47, 79, 79) },
	{ "darkturquoise", NSVG_RGB(0, 206, 209) },
	{ "darkviolet", NSVG_RGB(148, 0, 211) },
	{ "deeppink", NSVG_RGB(255, 20, 147) },
	{ "deepskyblue", NSVG_RGB(0, 191, 255) },
	{ "dimgray", NSVG_RGB(105, 105, 105) },
	{ "dimgrey", NSVG_RGB(105, 105, 105) },
	{ "dodgerblue", NSVG_RGB(30, 144, 255) },
	{ "firebrick", NSVG_RGB(178, 34, 34) },
	{ "floralwhite", NSVG_RGB(255, 250, 240) },
	{ "forestgreen", NSVG_RGB(34, 139, 34) },
	{ "fuchsia", NSVG_RGB(255, 0, 255) },
	{ "gainsboro", NSVG_RGB(220, 220, 220) },
	{ "ghostwhite", NSVG_RGB(248, 248, 255) },
	{ "gold", NSVG_RGB(255, 215, 0) },
	{ "goldenrod", NSVG_RGB(218, 165, 32) },
	{ "greenyellow", NSVG_RGB(173, 255, 47) },
	{ "honeydew", NSVG_RGB(240, 255, 240) },
	{ "hotpink", NSVG_RGB(255, 105, 180) },
	{ "indianred", NSVG_RGB(205, 92, 92) },
	{ "indigo", NSVG_RGB(75, 0, 130) },
	{ "ivory", NSVG_RGB(255, 255, 240) },
	{ "khaki", NSVG_RGB(240, 230, 140) },
	{ "lavender", NSVG_RGB(230, 230, 250) },
	{ "lavenderblush", NSVG_RGB(255, 240, 245) },
	{ "lawngreen", NSVG_RGB(124, 252, 0) },
	{ "lemonchiffon", NSVG_RGB(255, 250, 205) },
	{ "lightblue", NSVG_RGB(173, 216, 230) },
	{ "lightcoral", NSVG_RGB(240, 128, 128) },
	{ "lightcyan", NSVG_RGB(224, 255, 255) },
	{ "lightgoldenrodyellow", NSVG_RGB(250, 250, 210) },
	{ "lightgray", NSVG_RGB(211, 211, 211) },
	{ "lightgreen", NSVG_RGB(144, 238, 144) },
	{ "lightgrey", NSVG_RGB(211, 211, 211) },
	{ "lightpink", NSVG_RGB(255, 182, 193) },
	{ "lightsalmon", NSVG_RGB(255, 160, 122) },
	{ "lightseagreen", NSVG_RGB(32, 178, 170) },
	{ "lightskyblue", NSVG_RGB(135, 206, 250) },
	{ "lightslategray", NSVG_RGB(119, 136, 153) },
	{ "lightslategrey", NSVG_RGB(119, 136, 153) },
	{ "lightsteelblue", NSVG_RGB(176, 196, 222) },
	{ "lightyellow", NSVG_RGB(255, 255, 224) },
	{ "lime", NSVG_RGB(0, 255, 0) },
	{ "limegreen", NSVG_RGB(50, 205, 50) },
	{ "linen", NSVG_RGB(250, 240, 230) },
	{ "maroon", NSVG_RGB(128, 0, 0) },
	{ "mediumaquamarine", NSVG_RGB(102, 205, 170) },
	{ "mediumblue", NSVG_RGB(0, 0, 205) },
	{ "mediumorchid", NSVG_RGB(186, 85, 211) },
	{ "mediumpurple", NSVG_RGB(147, 112, 219) },
	{ "mediumseagreen", NSVG_RGB(60, 179, 113) },
	{ "mediumslateblue", NSVG_RGB(123, 104, 238) },
	{ "mediumspringgreen", NSVG_RGB(0, 250, 154) },
	{ "mediumturquoise", NSVG_RGB(72, 209, 204) },
	{ "mediumvioletred", NSVG_RGB(199, 21, 133) },
	{ "midnightblue", NSVG_RGB(25, 25, 112) },
	{ "mintcream", NSVG_RGB(245, 255, 250) },
	{ "mistyrose", NSVG_RGB(255, 228, 225) },
	{ "moccasin", NSVG_RGB(255, 228, 181) },
	{ "navajowhite", NSVG_RGB(255, 222, 173) },
	{ "navy", NSVG_RGB(0, 0, 128) },
	{ "oldlace", NSVG_RGB(253, 245, 230) },
	{ "olive", NSVG_RGB(128, 128, 0) },
	{ "olivedrab", NSVG_RGB(107, 142, 35) },
	{ "orange", NSVG_RGB(255, 165, 0) },
	{ "orangered", NSVG_RGB(255, 69, 0) },
	{ "orchid", NSVG_RGB(218, 112, 214) },
	{ "palegoldenrod", NSVG_RGB(238, 232, 170) },
	{ "palegreen", NSVG_RGB(152, 251, 152) },
	{ "paleturquoise", NSVG_RGB(175, 238, 238) },
	{ "palevioletred", NSVG_RGB(219, 112, 147) },
	{ "papayawhip", NSVG_RGB(255, 239, 213) },
	{ "peachpuff", NSVG_RGB(255, 218, 185) },
	{ "peru", NSVG_RGB(205, 133, 63) },
	{ "pink", NSVG_RGB(255, 192, 203) },
	{ "plum", NSVG_RGB(221, 160, 221) },
	{ "powderblue", NSVG_RGB(176, 224, 230) },
	{ "purple", NSVG_RGB(128, 0, 128) },
	{ "rosybrown", NSVG_RGB(188, 143, 143) },
	{ "royalblue", NSVG_RGB(65, 105, 225) },
	{ "saddlebrown", NSVG_RGB(139, 69, 19) },
	{ "salmon", NSVG_RGB(250, 128, 114) },
	{ "sandybrown", NSVG_RGB(244, 164, 96) },
	{ "seagreen", NSVG_RGB(46, 139, 87) },
	{ "seashell", NSVG_RGB(255, 245, 238) },
	{ "sienna", NSVG_RGB(160, 82, 45) },
	{ "silver", NSVG_RGB(192, 192, 192) },
	{ "skyblue", NSVG_RGB(135, 206, 235) },
	{ "slateblue", NSVG_RGB(106, 90, 205) },
	{ "slategray", NSVG_RGB(112, 128, 144) },
	{ "slategrey", NSVG_RGB(112, 128, 144) },
	{ "snow", NSVG_RGB(255, 250, 250) },
	{ "springgreen", NSVG_RGB(0, 255, 127) },
	{ "steelblue", NSVG_RGB(70, 130, 180) },
	{ "tan", NSVG_RGB(210, 180, 140) },
	{ "teal", NSVG_RGB(0, 128, 128) },
	{ "thistle", NSVG_RGB(216, 191, 216) },
	{ "tomato", NSVG_RGB(255, 99, 71) },
	{ "turquoise", NSVG_RGB(64, 224, 208) },
	{ "violet", NSVG_RGB(238, 130, 238) },
	{ "wheat", NSVG_RGB(245, 222, 179) },
	{ "whitesmoke", NSVG_RGB(245, 245, 245) },
	{ "yellowgreen", NSVG_RGB(154, 205, 50) },
};

#undef NSVG_RGB

// Gives 0 to 15 for a hex digit in either case, for example 'c' gives 12, and -1 for anything else
// so that the caller can reject the colour.
int hex_value(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

// Accepts exactly three or six hex digits after the '#'. Any other length, or a bad digit, gives
// 0, which is black.
unsigned int parse_color_hex(const char *str)
{
	str++;   // '#'
	int n = 0;
	// The digit run ends at whitespace or at the end of the string: nsvg__isspace also answers
	// true for the terminator, and without that this loop would run past it.
	while (!nsvg__isspace(str[n]))
		n++;
	if (n != 3 && n != 6)
		return 0;
	int d[6];
	for (int i = 0; i < n; i++)
	{
		d[i] = hex_value(str[i]);
		if (d[i] < 0)
			return 0;
	}
	// Multiplying by 17 doubles a digit, as 0xf * 17 = 0xff. So "#f80" becomes 255, 136, 0, the
	// same as "#ff8800".
	if (n == 3)
		return rgb(unsigned(d[0] * 17), unsigned(d[1] * 17), unsigned(d[2] * 17));
	return rgb(unsigned(d[0] * 16 + d[1]), unsigned(d[2] * 16 + d[3]), unsigned(d[4] * 16 + d[5]));
}

// An unknown name is not an error: it falls back to mid grey, so the shape is still painted.
unsigned int parse_color_name(const char *str)
{
	for (const named_color &c : s_colors)
		if (std::strcmp(c.name, str) == 0)
			return c.color;
	return rgb(128, 128, 128);
}

// Out-of-range values are pulled to the nearest limit: "1.5" gives 1 and "-0.2" gives 0. Text
// without a number gives 0.
float parse_opacity(const char *str)
{
	return clampf(float(nsvg__atof(str)), 0.0f, 1.0f);
}

float parse_miter_limit(const char *str)
{
	float v = float(nsvg__atof(str));
	return v < 0.0f ? 0.0f : v;
}

// Copies the reference out of a url() value, so "url(#grad1)" yields "grad1". The caller must have
// checked the "url(" prefix, since four characters are skipped unseen, and id needs room for 64
// bytes: up to 63 characters and the terminator.
void parse_url(char *id, const char *str)
{
	int i = 0;
	str += 4;   // "url("
	if (*str && *str == '#')
		str++;
	while (i < 63 && *str && *str != ')')
		id[i++] = *str++;
	id[i] = '\0';
}

// The numbers between the function's parentheses; 0 when the function is
// ignored, otherwise the length up to its ')'.
int parse_transform_args(const char *str, float *args, int maxNa, int *na)
{
	*na = 0;
	const char *ptr = str;
	while (*ptr && *ptr != '(')
		++ptr;
	if (*ptr == 0)
		return 0;
	const char *end = ptr;
	while (*end && *end != ')')
		++end;
	// Without a closing parenthesis the function is ignored as a whole, so no numbers from a
	// cut-off string are used.
	if (*end == 0)
		return 0;
	// The scan starts on the '(' itself, which the else branch steps over together with commas,
	// spaces and any other character that cannot start a number.
	while (ptr < end)
	{
		if (*ptr == '-' || *ptr == '+' || *ptr == '.' || is_digit(*ptr))
		{
			// One number too many rejects the whole function instead of using the first maxNa;
			// this check also keeps the write inside args.
			if (*na >= maxNa)
				return 0;
			char it[64];
			// Always moves ptr on, because a sign, a point or a digit is consumed even when no
			// full number follows.
			ptr = nsvg__parseNumber(ptr, it, 64);
			args[(*na)++] = float(nsvg__atof(it));
		}
		else
		{
			++ptr;
		}
	}
	// The length stops on the ')' rather than after it. nsvg__parseTransform then steps over that
	// character, as no function name starts with it.
	return int(end - str);
}

} // anonymous namespace

// Copies at most limit characters and then terminates, so dst must hold limit + 1 bytes. A longer
// source is cut short without notice.
void nsvg__copyLimited(char *dst, const char *src, int limit)
{
	int i = 0;
	while (i < limit && src[i])
	{
		dst[i] = src[i];
		i++;
	}
	dst[i] = '\0';
}

// Taken from the array's size, so it stays right when entries are added or removed.
int nsvg__namedColorCount() { return int(sizeof(s_colors) / sizeof(s_colors[0])); }

int nsvg__isspace(char c)
{
	// strchr also finds the terminator of the search string, so '\0' counts as whitespace here.
	// Loops that skip whitespace must test for the end of the string first, or they would walk
	// past it.
	return std::strchr(" \t\n\v\f\r", c) != nullptr;
}

// Copies the longest number at s into it, always terminated, and returns the first character after
// it, which is where a unit begins. "12.5mm" leaves "12.5" in it and returns a pointer to "mm".
// With no number there, it becomes empty and s comes back unchanged.
const char *nsvg__parseNumber(const char *s, char *it, int size)
{
	const int last = size - 1;
	int i = 0;
	// Characters that don't fit are dropped but still consumed by the callers of put, so the
	// returned pointer lies past the whole number even when the copy is cut. One byte is kept for
	// the terminator.
	auto put = [&](char c) { if (i < last) it[i++] = c; };
	if (*s == '-' || *s == '+')
		put(*s++);
	while (*s && is_digit(*s))
		put(*s++);
	if (*s == '.')
	{
		put(*s++);
		while (*s && is_digit(*s))
			put(*s++);
	}
	// An 'e' followed by 'm' or 'x' belongs to the units em and ex, not to an exponent: "2em" must
	// stop after the 2.
	if ((*s == 'e' || *s == 'E') && (s[1] != 'm' && s[1] != 'x'))
	{
		put(*s++);
		if (*s == '-' || *s == '+')
			put(*s++);
		while (*s && is_digit(*s))
			put(*s++);
	}
	it[i] = '\0';
	return s;
}

// Reads a sign, digits, a fraction and an exponent, starting at the very first character; trailing
// text is ignored. "1.5e2" builds 1, adds 5 / 10 and multiplies by 100, giving 150.
double nsvg__atof(const char *s)
{
	// Doubles throughout: no integer can overflow, and a long run of digits
	// reads as a huge (or infinite) value rather than a wrapped one.
	const char *cur = s;
	double sign = 1.0;
	double res = 0.0;
	bool any = false;
	if (*cur == '+')
		cur++;
	else if (*cur == '-')
	{
		sign = -1.0;
		cur++;
	}
	while (is_digit(*cur))
	{
		res = res * 10.0 + (*cur - '0');
		cur++;
		any = true;
	}
	if (*cur == '.')
	{
		cur++;
		double frac = 0.0;
		int digits = 0;
		while (is_digit(*cur))
		{
			// Digits past the thirtieth are below any float's precision.
			if (digits < 30)
			{
				frac = frac * 10.0 + (*cur - '0');
				digits++;
			}
			cur++;
			any = true;
		}
		if (digits > 0)
			res += frac / std::pow(10.0, digits);
	}
	// A lone sign or point has no digit and reads as zero, without looking at an exponent.
	if (!any)
		return 0.0;
	if ((*cur == 'e' || *cur == 'E') && cur[1] != 'm' && cur[1] != 'x')
	{
		cur++;
		int esign = 1;
		if (*cur == '+')
			cur++;
		else if (*cur == '-')
		{
			esign = -1;
			cur++;
		}
		int ex = 0;
		while (is_digit(*cur))
		{
			// Stops growth after six digits, so ex never exceeds 999999 and cannot overflow an
			// int, while pow already gives infinity or zero at that size.
			if (ex < 100000)
				ex = ex * 10 + (*cur - '0');
			cur++;
		}
		// Zero times an infinite power, or infinity times a zero one, would give NaN. Leaving such
		// values alone keeps "0e999999" at 0.
		if (res != 0.0 && std::isfinite(res))
			res *= std::pow(10.0, double(esign * ex));
	}
	return res * sign;
}

// Looks only at the first one or two characters and ignores what follows. The second is read only
// once the first has matched, so an empty string is fine and gives user units, as does an unknown
// suffix.
int nsvg__parseUnits(const char *units)
{
	if (units[0] == 'p' && units[1] == 'x')
		return NSVG_UNITS_PX;
	if (units[0] == 'p' && units[1] == 't')
		return NSVG_UNITS_PT;
	if (units[0] == 'p' && units[1] == 'c')
		return NSVG_UNITS_PC;
	if (units[0] == 'm' && units[1] == 'm')
		return NSVG_UNITS_MM;
	if (units[0] == 'c' && units[1] == 'm')
		return NSVG_UNITS_CM;
	if (units[0] == 'i' && units[1] == 'n')
		return NSVG_UNITS_IN;
	if (units[0] == '%')
		return NSVG_UNITS_PERCENT;
	if (units[0] == 'e' && units[1] == 'm')
		return NSVG_UNITS_EM;
	if (units[0] == 'e' && units[1] == 'x')
		return NSVG_UNITS_EX;
	return NSVG_UNITS_USER;
}

NSVGlength nsvg__parseCoordinateRaw(const char *str)
{
	NSVGlength coord = { 0, NSVG_UNITS_USER };
	char buf[64];
	// The inner call fills buf and returns the start of the unit, so it has to run before buf is
	// converted on the next statement.
	coord.units = nsvg__parseUnits(nsvg__parseNumber(str, buf, 64));
	coord.value = float(nsvg__atof(buf));
	return coord;
}

// The entry at attrHead is the state that the attribute parsers here read and change. The pointer
// leads into the parser's own array, so it must not be freed.
NSVGstate *nsvg__getAttr(NSVGparser *p) { return &p->attr[p->attrHead]; }

float nsvg__actualOrigX(NSVGparser *p) { return p->viewMinx; }
float nsvg__actualOrigY(NSVGparser *p) { return p->viewMiny; }
float nsvg__actualWidth(NSVGparser *p) { return p->viewWidth; }
float nsvg__actualHeight(NSVGparser *p) { return p->viewHeight; }

// The reference length for percentages that belong to neither axis: the view's diagonal divided by
// the square root of 2. A 100 by 100 view gives 100, and 300 by 400 gives about 353.6.
float nsvg__actualLength(NSVGparser *p)
{
	float w = nsvg__actualWidth(p), h = nsvg__actualHeight(p);
	return std::sqrt(w * w + h * h) / 1.4142135f;
}

// Turns a length into pixels. Physical units go through inches and the parser's dpi, so 36pt at 96
// dpi is 36 / 72 * 96 = 48. The em and ex units depend on the font size in the current state at
// the moment of the call. Only percentages use orig and length: 50% with orig 10 and length 200
// gives 110.
float nsvg__convertToPixels(NSVGparser *p, NSVGlength c, float orig, float length)
{
	NSVGstate *attr = nsvg__getAttr(p);
	switch (c.units)
	{
	case NSVG_UNITS_USER:
	case NSVG_UNITS_PX: return c.value;
	case NSVG_UNITS_PT: return c.value / 72.0f * p->dpi;
	case NSVG_UNITS_PC: return c.value / 6.0f * p->dpi;
	case NSVG_UNITS_MM: return c.value / 25.4f * p->dpi;
	case NSVG_UNITS_CM: return c.value / 2.54f * p->dpi;
	case NSVG_UNITS_IN: return c.value * p->dpi;
	case NSVG_UNITS_EM: return c.value * attr->fontSize;
	case NSVG_UNITS_EX: return c.value * attr->fontSize * 0.52f;
	case NSVG_UNITS_PERCENT: return orig + c.value / 100.0f * length;
	default: return c.value;
	}
}

float nsvg__parseCoordinate(NSVGparser *p, const char *str, float orig, float length)
{
	return nsvg__convertToPixels(p, nsvg__parseCoordinateRaw(str), orig, length);
}

// Reads up to three integer components after "rgb(", a prefix the caller must have checked. For
// "rgb(255, 128, 0)" the loop stores 255, 128 and 0, which pack to 0x0080FF.
unsigned int nsvg__parseColorRGB(const char *str)
{
	// Components start at -1 so that a missing one reads as -1.
	int c[3] = { -1, -1, -1 };
	bool percent = false;
	const char *s = str + 4;   // "rgb("
	while (*s == ' ' || *s == '\t')
		s++;
	for (int i = 0; i < 3; i++)
	{
		bool neg = false;
		const char *t = s;
		if (*t == '+' || *t == '-')
		{
			neg = *t == '-';
			t++;
		}
		// s has not moved yet, so a component without digits ends the loop and leaves the
		// remaining entries at their starting value.
		if (!is_digit(*t))
			break;
		long long v = 0;
		while (is_digit(*t))
		{
			// Once v reaches the int limit further digits are consumed but not added. One last
			// step can still pass the limit, which fits in a long long and is cut back below, so
			// both v and -v fit in an int.
			if (v < 0x7fffffff)
				v = v * 10 + (*t - '0');
			t++;
		}
		if (v > 0x7fffffff)
			v = 0x7fffffff;
		c[i] = int(neg ? -v : v);
		s = t;
		bool sep_percent = false;
		while (*s == '%' || *s == ',' || *s == ' ' || *s == '\t')
		{
			if (*s == '%')
				sep_percent = true;
			s++;
		}
		// The first component alone decides whether all three are percentages.
		if (i == 0)
			percent = sep_percent;
	}
	unsigned int u[3];
	for (int i = 0; i < 3; i++)
	{
		u[i] = unsigned(c[i]);
		// Scales 0..100 to 0..255 in whole numbers, rounding down: 100 gives 255 and 50 gives 127.
		if (percent)
			u[i] = u[i] * 255u / 100u;
	}
	return u[0] | (u[1] << 8) | (u[2] << 16);
}

// Picks the form by its prefix, after skipping leading spaces. Whatever is neither '#' nor "rgb("
// is looked up as a name, so every input yields some colour.
unsigned int nsvg__parseColor(const char *str)
{
	while (*str == ' ')
		++str;
	if (str[0] == '#')
		return parse_color_hex(str);
	if (std::strncmp(str, "rgb(", 4) == 0)
		return nsvg__parseColorRGB(str);
	return parse_color_name(str);
}

// Six floats hold a 2x3 matrix: t[0] to t[3] the linear part, t[4] and t[5] the translation.
// nsvg__xformPoint shows how the entries apply to a point.
void nsvg__xformIdentity(float *t)
{
	t[0] = 1.0f; t[1] = 0.0f;
	t[2] = 0.0f; t[3] = 1.0f;
	t[4] = 0.0f; t[5] = 0.0f;
}

void nsvg__xformSetTranslation(float *t, float tx, float ty)
{
	nsvg__xformIdentity(t);
	t[4] = tx;
	t[5] = ty;
}

void nsvg__xformSetScale(float *t, float sx, float sy)
{
	nsvg__xformIdentity(t);
	t[0] = sx;
	t[3] = sy;
}

// Sets t to t * s, meaning a point goes through t first and s second. s must not be the same array
// as t, because s is still read after parts of t have been overwritten.
void nsvg__xformMultiply(float *t, const float *s)
{
	// These three are held back in locals because the lines for t[1], t[3] and t[5] still need the
	// old t[0], t[2] and t[4].
	float t0 = t[0] * s[0] + t[1] * s[2];
	float t2 = t[2] * s[0] + t[3] * s[2];
	float t4 = t[4] * s[0] + t[5] * s[2] + s[4];
	t[1] = t[0] * s[1] + t[1] * s[3];
	t[3] = t[2] * s[1] + t[3] * s[3];
	t[5] = t[4] * s[1] + t[5] * s[3] + s[5];
	t[0] = t0;
	t[2] = t2;
	t[4] = t4;
}

// Sets t to s * t, so s now acts on a point before everything t already did. Working in a copy
// leaves s unchanged.
void nsvg__xformPremultiply(float *t, const float *s)
{
	float s2[6];
	std::memcpy(s2, s, sizeof(float) * 6);
	nsvg__xformMultiply(s2, t);
	std::memcpy(t, s2, sizeof(float) * 6);
}

// A determinant that is almost zero or not finite has no usable inverse, so the result is the
// identity rather than huge or NaN entries. inv and t must be different arrays, as t is read after
// inv has been partly written.
void nsvg__xformInverse(float *inv, const float *t)
{
	double det = double(t[0]) * t[3] - double(t[2]) * t[1];
	if (!std::isfinite(det) || (det > -1e-6 && det < 1e-6))
	{
		nsvg__xformIdentity(inv);
		return;
	}
	double invdet = 1.0 / det;
	inv[0] = float(t[3] * invdet);
	inv[2] = float(-t[2] * invdet);
	inv[4] = float((double(t[2]) * t[5] - double(t[3]) * t[4]) * invdet);
	inv[1] = float(-t[1] * invdet);
	inv[3] = float(t[0] * invdet);
	inv[5] = float((double(t[1]) * t[4] - double(t[0]) * t[5]) * invdet);
}

// x and y come in by value, so dx and dy may point at the very variables that were passed, and the
// second line still sees the old x.
void nsvg__xformPoint(float *dx, float *dy, float x, float y, const float *t)
{
	*dx = x * t[0] + y * t[2] + t[4];
	*dy = x * t[1] + y * t[3] + t[5];
}

// Folds a list of transform functions into one matrix. Each new function is premultiplied, so the
// last one written acts on a point first: "translate(10,0) scale(2)" takes (1,0) to (2,0) and then
// to (12,0). Functions that can't be read are left out, and an empty string gives the identity.
void nsvg__parseTransform(float *xform, const char *str)
{
	float t[6];
	float args[6];
	int na = 0;
	nsvg__xformIdentity(xform);
	nsvg__xformIdentity(t);   // what a wrong-count matrix repeats
	while (*str)
	{
		int len = 0;
		float m[6];
		bool apply = false;
		if (std::strncmp(str, "matrix", 6) == 0)
		{
			len = parse_transform_args(str, args, 6, &na);
			if (len && na == 6)
				std::memcpy(t, args, sizeof(float) * 6);
			// Applied whatever the count: unless there are exactly six numbers, t still holds the
			// matrix of the function before.
			apply = len != 0;
		}
		else if (std::strncmp(str, "translate", 9) == 0)
		{
			len = parse_transform_args(str, args, 2, &na);
			if (len)
			{
				// A single number moves along x only.
				if (na == 1)
					args[1] = 0.0f;
				if (na >= 1)
					nsvg__xformSetTranslation(t, args[0], args[1]);
				else
					nsvg__xformIdentity(t);
				apply = true;
			}
		}
		else if (std::strncmp(str, "scale", 5) == 0)
		{
			len = parse_transform_args(str, args, 2, &na);
			if (len)
			{
				// A single number scales both axes alike, so "scale(2)" equals "scale(2,2)".
				if (na == 1)
					args[1] = args[0];
				if (na >= 1)
					nsvg__xformSetScale(t, args[0], args[1]);
				else
					nsvg__xformIdentity(t);
				apply = true;
			}
		}
		else if (std::strncmp(str, "rotate", 6) == 0)
		{
			len = parse_transform_args(str, args, 3, &na);
			if (len)
			{
				nsvg__xformIdentity(t);
				// Only an angle, or an angle with a centre, turns anything; other counts leave t
				// as the identity, which applies without effect.
				if (na == 1 || na == 3)
				{
					// Degrees to radians. With an angle of 90 the matrix takes (1,0) to (0,1).
					float a = args[0] / 180.0f * NSVG_PI;
					float cs = std::cos(a), sn = std::sin(a);
					float r[6] = { cs, sn, -sn, cs, 0.0f, 0.0f };
					if (na == 3)
					{
						// Turning about a centre takes three steps in this order: move the centre
						// to the origin, rotate, move it back. Since nsvg__xformMultiply appends,
						// the calls read in the order they act on a point.
						nsvg__xformSetTranslation(t, -args[1], -args[2]);
						nsvg__xformMultiply(t, r);
						nsvg__xformSetTranslation(m, args[1], args[2]);
						nsvg__xformMultiply(t, m);
					}
					else
					{
						std::memcpy(t, r, sizeof(r));
					}
				}
				apply = true;
			}
		}
		else if (std::strncmp(str, "skewX", 5) == 0)
		{
			len = parse_transform_args(str, args, 1, &na);
			if (len)
			{
				// Starting from the identity means that empty parentheses give no skew instead of
				// the previous function's matrix.
				nsvg__xformIdentity(t);
				if (na == 1)
					t[2] = std::tan(args[0] / 180.0f * NSVG_PI);
				apply = true;
			}
		}
		else if (std::strncmp(str, "skewY", 5) == 0)
		{
			len = parse_transform_args(str, args, 1, &na);
			if (len)
			{
				nsvg__xformIdentity(t);
				if (na == 1)
					t[1] = std::tan(args[0] / 180.0f * NSVG_PI);
				apply = true;
			}
		}
		if (apply)
			nsvg__xformPremultiply(xform, t);
		// Stepping one character when nothing was read passes separators, the ')' left from the
		// last function and unknown text, and guarantees that the loop ends.
		if (len)
			str += len;
		else
			++str;
	}
}

// Fills strokeDashArray with lengths in pixels and returns how many there are; 0 means a solid
// line. "5, -3 2" stores 5, 3, 2 and returns 3. A leading 'n', as in "none", is enough to return
// 0.
int nsvg__parseStrokeDashArray(NSVGparser *p, const char *str, float *strokeDashArray)
{
	if (str[0] == 'n' || str[0] == '\0')
		return 0;
	int count = 0;
	float sum = 0.0f;
	while (*str)
	{
		// A run of commas and whitespace counts as one separator, so "5,,3" has two entries, not
		// three.
		while (*str && (nsvg__isspace(*str) || *str == ','))
			++str;
		if (!*str)
			break;
		char item[64];
		int n = 0;
		while (*str && !nsvg__isspace(*str) && *str != ',')
		{
			if (n < 63)
				item[n++] = *str;
			++str;
		}
		item[n] = '\0';
		// At most eight entries are written, so the array needs room for eight floats. Later items
		// are still read past but ignored.
		if (count < 8)
		{
			float v = std::fabs(nsvg__parseCoordinate(p, item, 0.0f, nsvg__actualLength(p)));
			strokeDashArray[count++] = v;
			sum += v;
		}
	}
	// Dashes that add up to nothing would never advance along a path. Written as a negated test so
	// that a NaN sum is turned into a solid line too.
	if (!(sum > 1e-6f))
		count = 0;
	return count;
}

// The keyword must match exactly; anything else, "butt" included, gives the butt cap. The join and
// fill rule parsers below fall back to a default in the same way.
char nsvg__parseLineCap(const char *str)
{
	if (std::strcmp(str, "round") == 0)
		return NSVG_CAP_ROUND;
	if (std::strcmp(str, "square") == 0)
		return NSVG_CAP_SQUARE;
	return NSVG_CAP_BUTT;
}

char nsvg__parseLineJoin(const char *str)
{
	if (std::strcmp(str, "round") == 0)
		return NSVG_JOIN_ROUND;
	if (std::strcmp(str, "bevel") == 0)
		return NSVG_JOIN_BEVEL;
	return NSVG_JOIN_MITER;
}

char nsvg__parseFillRule(const char *str)
{
	if (std::strcmp(str, "evenodd") == 0)
		return NSVG_FILLRULE_EVENODD;
	return NSVG_FILLRULE_NONZERO;
}

// Applies one attribute to the current state and returns 1, or returns 0 with the state untouched
// if the name is unknown. Malformed values of known names still return 1, as the value parsers
// fall back to defaults.
int nsvg__parseAttr(NSVGparser *p, const char *name, const char *value)
{
	NSVGstate *attr = nsvg__getAttr(p);
	if (std::strcmp(name, "style") == 0)
	{
		// This leads back here through nsvg__parseNameValue for every declaration. A "style"
		// nested in a style ends too, because each level strips at least its own name and colon
		// from the text.
		nsvg__parseStyle(p, value);
	}
	else if (std::strcmp(name, "display") == 0)
	{
		// Only "none" has an effect. Other values leave visible alone, so they don't bring back
		// content that is already hidden.
		if (std::strcmp(value, "none") == 0)
			attr->visible = 0;
	}
	else if (std::strcmp(name, "fill") == 0)
	{
		if (std::strcmp(value, "none") == 0)
			attr->hasFill = 0;
		else if (std::strncmp(value, "url(", 4) == 0)
		{
			// hasFill is 0 for no fill, 1 for a plain colour and 2 for a reference by id, kept in
			// fillGradient. hasStroke follows the same scheme.
			attr->hasFill = 2;
			parse_url(attr->fillGradient, value);
		}
		else
		{
			attr->hasFill = 1;
			attr->fillColor = nsvg__parseColor(value);
		}
	}
	else if (std::strcmp(name, "opacity") == 0)
		attr->opacity = parse_opacity(value);
	else if (std::strcmp(name, "fill-opacity") == 0)
		attr->fillOpacity = parse_opacity(value);
	else if (std::strcmp(name, "stroke") == 0)
	{
		if (std::strcmp(value, "none") == 0)
			attr->hasStroke = 0;
		else if (std::strncmp(value, "url(", 4) == 0)
		{
			attr->hasStroke = 2;
			parse_url(attr->strokeGradient, value);
		}
		else
		{
			attr->hasStroke = 1;
			attr->strokeColor = nsvg__parseColor(value);
		}
	}
	else if (std::strcmp(name, "stroke-width") == 0)
		attr->strokeWidth = nsvg__parseCoordinate(p, value, 0.0f, nsvg__actualLength(p));
	else if (std::strcmp(name, "stroke-dasharray") == 0)
		attr->strokeDashCount = nsvg__parseStrokeDashArray(p, value, attr->strokeDashArray);
	else if (std::strcmp(name, "stroke-dashoffset") == 0)
		attr->strokeDashOffset = nsvg__parseCoordinate(p, value, 0.0f, nsvg__actualLength(p));
	else if (std::strcmp(name, "stroke-opacity") == 0)
		attr->strokeOpacity = parse_opacity(value);
	else if (std::strcmp(name, "stroke-linecap") == 0)
		attr->strokeLineCap = nsvg__parseLineCap(value);
	else if (std::strcmp(name, "stroke-linejoin") == 0)
		attr->strokeLineJoin = nsvg__parseLineJoin(value);
	else if (std::strcmp(name, "stroke-miterlimit") == 0)
		attr->miterLimit = parse_miter_limit(value);
	else if (std::strcmp(name, "fill-rule") == 0)
		attr->fillRule = nsvg__parseFillRule(value);
	else if (std::strcmp(name, "font-size") == 0)
		attr->fontSize = nsvg__parseCoordinate(p, value, 0.0f, nsvg__actualLength(p));
	else if (std::strcmp(name, "transform") == 0)
	{
		float xform[6];
		nsvg__parseTransform(xform, value);
		// Premultiplying makes this transform act on points first and the one already in the state
		// afterwards.
		nsvg__xformPremultiply(attr->xform, xform);
	}
	else if (std::strcmp(name, "stop-color") == 0)
		attr->stopColor = nsvg__parseColor(value);
	else if (std::strcmp(name, "stop-opacity") == 0)
		attr->stopOpacity = parse_opacity(value);
	else if (std::strcmp(name, "offset") == 0)
		attr->stopOffset = nsvg__parseCoordinate(p, value, 0.0f, 1.0f);
	else if (std::strcmp(name, "id") == 0)
		nsvg__copyLimited(attr->id, value, 63);
	else
		return 0;
	return 1;
}

// Splits one declaration in the range start to end, where end is exclusive and need not be a
// terminator. "fill : red" gives the name "fill" and the value "red". Without a colon the whole
// text is the name and the value is empty. Both parts are cut to 511 characters to fit their
// buffers.
void nsvg__parseNameValue(NSVGparser *p, const char *start, const char *end)
{
	const char *str = start;
	while (str < end && *str != ':')
		++str;
	// val begins at the first colon; the loop further down skips it and any whitespace after it.
	// Later colons inside the value are kept.
	const char *val = str;
	// Name: trailing whitespace and ':' go.
	while (str > start && (str[-1] == ':' || nsvg__isspace(str[-1])))
		--str;
	char name[512];
	int n = int(str - start);
	if (n > 511)
		n = 511;
	if (n > 0)
		std::memcpy(name, start, size_t(n));
	name[n > 0 ? n : 0] = '\0';
	while (val < end && (*val == ':' || nsvg__isspace(*val)))
		++val;
	char value[512];
	n = int(end - val);
	if (n > 511)
		n = 511;
	if (n > 0)
		std::memcpy(value, val, size_t(n));
	value[n > 0 ? n : 0] = '\0';
	nsvg__parseAttr(p, name, value);
}

// Splits at each ';' and hands on the trimmed pieces in order, so a later declaration overrides an
// earlier one. Empty pieces, as in "fill:red;;", are dropped.
void nsvg__parseStyle(NSVGparser *p, const char *str)
{
	while (*str)
	{
		while (*str && nsvg__isspace(*str))
			++str;
		const char *start = str;
		while (*str && *str != ';')
			++str;
		const char *end = str;
		while (end > start && (end[-1] == ';' || nsvg__isspace(end[-1])))
			--end;
		if (end > start)
			nsvg__parseNameValue(p, start, end);
		// Steps over the ';' only if there is one, so the scan stays on the terminator at the end
		// of the string.
		if (*str)
			++str;
	}
}

// attr alternates names and values and ends with a null name; each name must have a value after
// it. Entries apply in array order, so between a style and a plain attribute that set the same
// thing, the later one wins.
void nsvg__parseAttribs(NSVGparser *p, const char **attr)
{
	for (int i = 0; attr[i]; i += 2)
	{
		if (std::strcmp(attr[i], "style") == 0)
			nsvg__parseStyle(p, attr[i + 1]);
		else
			nsvg__parseAttr(p, attr[i], attr[i + 1]);
	}
}
