// Rasterises one frame's primitive list into 32-bit XRGB pixels: lines,
// flat rectangles and textured quads. Everything per pixel is integer;
// format, blend mode, wrap, lookup table and colour case are settled once
// per primitive so that each scan loop holds one case only.
#ifndef KIRO_EMU_RENDER_SOFTWARE_RENDERER_H
#define KIRO_EMU_RENDER_SOFTWARE_RENDERER_H

#include "emu/emu_exception.h"
#include "emu/render/primitive.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

// Walks a primitive list in order and draws straight into the caller's pixel buffer, so later
// primitives land on top of earlier ones. Lines and flat rectangles are drawn directly. A textured
// quad is first turned into clipped pixel bounds and 16.16 texel steps, then handed to a loop
// chosen by format, blend mode and wrap. That loop sorts the colour into a case and runs scan,
// which pairs a fetch object (coordinates to texel) with a blend lambda (texel onto pixel). The
// members are static, and the one piece of state kept between calls is the table used by
// antialiased lines, filled on first need.
template <typename PixelType, int SrcShiftR, int SrcShiftG, int SrcShiftB,
		int DstShiftR, int DstShiftG, int DstShiftB, bool NoDestRead = false, bool BilinearFilter = false>
class software_renderer
{
	// Only the XRGB layout of the host frame buffer and snapshots is built.
	static_assert(sizeof(PixelType) == 4);
	// The fetches return components already 8 bits wide, so no source shift is ever applied; other
	// values would be silently ignored without this check.
	static_assert(SrcShiftR == 0 && SrcShiftG == 0 && SrcShiftB == 0);
	// red, green, blue and pack have these positions written into them, so the parameters cannot
	// be changed without changing those helpers too.
	static_assert(DstShiftR == 16 && DstShiftG == 8 && DstShiftB == 0);
	// Lines and the blending loops read the old pixel back, so a write-only destination cannot be
	// supported.
	static_assert(!NoDestRead);

public:
	software_renderer() = delete;

	// Everything a scan loop needs to know about a quad's geometry. Texture coordinates are 16.16
	// fixed point in texels, so 0x18000 is one and a half texels; positions are whole destination
	// pixels.
	struct quad_setup_data
	{
		// Change of the texture coordinate for one pixel to the right; a non-zero v_step_x means
		// the texture is rotated or skewed.
		std::int32_t u_step_x, v_step_x;
		// Change of the texture coordinate for one row down.
		std::int32_t u_step_y, v_step_y;
		// Coordinate sampled by the first pixel of the first row, with the half-pixel offset
		// already included.
		std::int32_t u_start, v_start;
		std::int32_t x_start, y_start;
		// The ends are exclusive: x_start 2 and x_end 5 cover pixels 2, 3 and 4.
		std::int32_t x_end, y_end;
	};

	// antialiased line widths are limited so that W × 16 fits in 32 bits
	static constexpr float MAX_AA_LINE_WIDTH = 2047.0f;

	// Stretch factors for antialiased line widths, indexed by slope in steps of 1/2048. Static
	// storage starts as zeros, and a zero in entry 0 is what marks the table as not yet filled.
	static std::int32_t s_cosine_table[2049];

	// Draws the whole list over whatever the buffer already holds; nothing is cleared first. The
	// pitch counts pixels, not bytes, because it is added to a PixelType pointer, and it may be
	// larger than the width.
	static void draw_primitives(const render_primitive_list &list, void *dstdata, std::uint32_t width, std::uint32_t height, std::uint32_t pitch)
	{
		// The clipping code works with signed coordinates, so the size is capped before the cast
		// to keep it from turning negative.
		const std::int32_t w = std::int32_t(std::min<std::uint32_t>(width, 0x7fffffff));
		const std::int32_t h = std::int32_t(std::min<std::uint32_t>(height, 0x7fffffff));
		PixelType *const dest = static_cast<PixelType *>(dstdata);
		for (const render_primitive *prim = list.first(); prim; prim = prim->next())
		{
			switch (prim->type)
			{
			case render_primitive::LINE:
				draw_line(*prim, dest, w, h, pitch);
				break;
			case render_primitive::QUAD:
				// A quad without texel data is a plain coloured rectangle; the textured path would
				// dereference the null base.
				if (!prim->texture.base)
					draw_rect(*prim, dest, w, h, pitch);
				else
					setup_and_draw_textured_quad(*prim, dest, w, h, pitch);
				break;
			default:
				// Primitives earlier in the list have already been drawn when this is thrown.
				throw emu_fatalerror("Unexpected render_primitive type");
			}
		}
	}

	// Pure helpers, public so that their arithmetic can be checked alone.
	static constexpr std::uint32_t lerp_lanes(std::uint32_t p, std::uint32_t q, std::uint32_t f) noexcept
	{
		// Blends the four bytes separately, with f as the weight of q in 256ths. For bytes 10 and
		// 20 with f = 128 the result is 10 + (1280 >> 8) = 15. An f of 0 returns p exactly, and
		// any f up to 256 keeps each byte between its two inputs, so no lane spills into the next.
		std::uint32_t result = 0;
		for (int shift = 0; shift < 32; shift += 8)
		{
			const std::int32_t a = std::int32_t((p >> shift) & 0xff);
			const std::int32_t b = std::int32_t((q >> shift) & 0xff);
			result |= std::uint32_t(a + (((b - a) * std::int32_t(f)) >> 8)) << shift;
		}
		return result;
	}

	static constexpr std::uint32_t ycc_to_rgb(std::uint32_t y, std::uint32_t cb, std::uint32_t cr) noexcept
	{
		// Integer conversion with coefficients scaled by 256; the 128 added before each shift
		// rounds to nearest. Y = 16 with neutral chroma (128, 128) gives black, and Y = 235 gives
		// (298 * 219 + 128) >> 8 = 255, white. Other combinations can leave 0..255, hence clamp8.
		const std::int32_t c = 298 * (std::int32_t(y) - 16);
		const std::int32_t d = std::int32_t(cb) - 128;
		const std::int32_t e = std::int32_t(cr) - 128;
		const std::uint32_t r = clamp8((c + 409 * e + 128) >> 8);
		const std::uint32_t g = clamp8((c - 100 * d - 208 * e + 128) >> 8);
		const std::uint32_t b = clamp8((c + 516 * d + 128) >> 8);
		return 0xff000000 | (r << 16) | (g << 8) | b;
	}

private:
	// How much work a primitive's colour demands: none, a scaling of the texel, or a scaling plus
	// alpha. The blend loops take this as a template argument, so the choice costs nothing per
	// pixel.
	enum color_case { UNTINTED, OPAQUE_TINT, TRANSLUCENT };

	// ---------------------------------------------------------------------
	// small arithmetic helpers

	static constexpr std::uint32_t clamp8(std::int32_t v) noexcept { return std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); }
	// Enough for sums of unsigned values, which can only overshoot at the top; clamp8 also handles
	// negatives.
	static constexpr std::uint32_t sat8(std::uint32_t v) noexcept { return v > 255 ? 255 : v; }
	static constexpr std::uint32_t red(std::uint32_t p) noexcept { return (p >> 16) & 0xff; }
	static constexpr std::uint32_t green(std::uint32_t p) noexcept { return (p >> 8) & 0xff; }
	static constexpr std::uint32_t blue(std::uint32_t p) noexcept { return p & 0xff; }
	// Expects components already within 0..255, since a larger one would run into its neighbour.
	// The top byte of the result is 0.
	static constexpr std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b) noexcept { return (r << 16) | (g << 8) | b; }

	// trunc(clamp(v, 0, hi)); NaN counts as 0
	static std::uint32_t factor(float v, float hi) noexcept
	{
		// Written as a negated comparison so that NaN, which fails every comparison, also ends up
		// here and never reaches the cast, where it would be undefined.
		if (!(v > 0.0f))
			return 0;
		return std::uint32_t(v > hi ? hi : v);
	}

	// a float converted to 32 bits with saturation (NaN gives 0)
	static std::int32_t saturate32(double v) noexcept
	{
		// Only NaN differs from itself.
		if (!(v == v))
			return 0;
		if (v >= 2147483647.0)
			return std::numeric_limits<std::int32_t>::max();
		if (v <= -2147483648.0)
			return std::numeric_limits<std::int32_t>::min();
		return std::int32_t(v);
	}

	// floor(v + 0.5) clamped to 0..hi
	static std::int32_t round_clamp(float v, std::int32_t hi) noexcept
	{
		// Halves round up, so 10.5 becomes 11 and 10.4 becomes 10. Two quads sharing an edge
		// coordinate therefore round it to the same pixel and neither overlap nor leave a gap.
		const float r = std::floor(v + 0.5f);
		if (!(r > 0.0f))
			return 0;
		// Compared as float before converting, so a huge or infinite coordinate becomes hi instead
		// of overflowing the cast.
		if (r >= float(hi))
			return hi;
		return std::int32_t(r);
	}

	// 16.16 fixed point of a coordinate, wide enough for any float
	static std::int64_t fixed(float v) noexcept
	{
		const double d = double(v) * 65536.0;
		if (!(d == d))
			return 0;
		// Clamping keeps infinities and huge coordinates inside the 64-bit range, where the
		// conversion is defined.
		return std::int64_t(std::clamp(d, -9.0e15, 9.0e15));
	}

	// ---------------------------------------------------------------------
	// lines

	static void add_pixel(PixelType *dest, std::int32_t width, std::int32_t height, std::uint32_t pitch, std::int64_t x, std::int64_t y,
			std::uint32_t r, std::uint32_t g, std::uint32_t b) noexcept
	{
		// This test is the clipping for lines across their minor axis, and for plain lines along
		// both axes, so callers may pass positions outside the buffer.
		if (x < 0 || x >= width || y < 0 || y >= height)
			return;
		PixelType &d = dest[std::size_t(y) * pitch + std::size_t(x)];
		const std::uint32_t dv = d;
		// Lines add their light to the pixel whatever blend mode the primitive carries, and each
		// channel stops at 255 instead of wrapping.
		d = PixelType(pack(sat8(red(dv) + r), sat8(green(dv) + g), sat8(blue(dv) + b)));
	}

	// Scales a colour channel by alpha to 0..255, truncating: 0.5 at alpha 0.5 gives 63. The final
	// mask keeps the low byte, so a product above 255 wraps rather than saturates.
	static std::uint32_t line_component(float c, float a) noexcept
	{
		const double v = double(c * 255.0f * a);
		if (!(v == v))
			return 0;
		return std::uint32_t(std::int64_t(std::clamp(v, -1.0e15, 1.0e15))) & 0xff;
	}

	// Entry i holds 2^28 / cos(atan(i / 2048)), the factor by which a line's width grows when
	// measured along the minor axis instead of at right angles to the line. It runs from 268435456
	// for a line along the axis to about 1.414 times that at 45 degrees, which still fits in 32
	// bits.
	static void fill_cosine_table() noexcept
	{
		for (int i = 0; i <= 2048; i++)
			s_cosine_table[i] = std::int32_t(0.5 + 268435456.0 / std::cos(std::atan(double(i) / 2048.0)));
	}

	// Plain lines are one pixel wide and ignore the primitive's width; antialiased lines honour it
	// and spread partial coverage over their edges. Both include their two end points.
	static void draw_line(const render_primitive &prim, PixelType *dest, std::int32_t width, std::int32_t height, std::uint32_t pitch)
	{
		const std::uint32_t cr = line_component(prim.color.r, prim.color.a);
		const std::uint32_t cg = line_component(prim.color.g, prim.color.a);
		const std::uint32_t cb = line_component(prim.color.b, prim.color.a);

		const std::int64_t x0 = fixed(prim.bounds.x0), y0 = fixed(prim.bounds.y0);
		const std::int64_t x1 = fixed(prim.bounds.x1), y1 = fixed(prim.bounds.y1);

		if (!PRIMFLAG_GET_ANTIALIAS(prim.flags))
		{
			// Adding half a pixel before the shift rounds each end point to the nearest pixel;
			// from here on this branch works in whole pixels.
			const std::int64_t px = (x0 + 0x8000) >> 16, py = (y0 + 0x8000) >> 16;
			const std::int64_t ex = (x1 + 0x8000) >> 16, ey = (y1 + 0x8000) >> 16;
			const std::int64_t dx = ex > px ? ex - px : px - ex;
			const std::int64_t dy = ey > py ? ey - py : py - ey;
			const int sx = px > ex ? -1 : 1;
			const int sy = py > ey ? -1 : 1;
			// walk the longer axis; a single point counts as x-major
			const bool ymajor = dx < dy;
			std::int64_t major = ymajor ? py : px, minor = ymajor ? px : py;
			const std::int64_t major_end = ymajor ? ey : ex;
			const std::int64_t dmajor = ymajor ? dy : dx, dminor = ymajor ? dx : dy;
			const int smajor = ymajor ? sy : sx, sminor = ymajor ? sx : sy;
			// Integer error stepping, starting at half the major distance so that the minor steps
			// are centred. From (0,0) to (4,1) err starts at 2 and goes 1, 0, then -1, which moves
			// the minor axis and adds 4. The pixels are (0,0), (1,0), (2,0), (3,1) and (4,1).
			std::int64_t err = dmajor >> 1;
			for (;;)
			{
				if (ymajor)
					add_pixel(dest, width, height, pitch, minor, major, cr, cg, cb);
				else
					add_pixel(dest, width, height, pitch, major, minor, cr, cg, cb);
				// Tested after plotting and before stepping, so the end pixel is drawn and a
				// zero-length line still yields one pixel.
				if (major == major_end)
					break;
				err -= dminor;
				if (err < 0)
				{
					minor += sminor;
					err += dmajor;
				}
				major += smajor;
			}
			return;
		}

		// Entry 0 is never zero once filled, so it serves as the flag. This must come before the
		// table is read for the span below.
		if (s_cosine_table[0] == 0)
			fill_cosine_table();

		// Capping the width keeps w * 16 within 32 bits: 2047 * 65536 * 16 is 2146435072, just
		// under 2^31.
		const float lw = std::min(prim.width, MAX_AA_LINE_WIDTH);
		std::int64_t w = (lw > 0.0f) ? std::int64_t(lw * 65536.0f) : 0;
		// A zero, negative, NaN or very thin width becomes exactly one pixel. The coverage
		// arithmetic below relies on a span of at least 0x10000.
		if (w <= 0x10000)
			w = 0x10000;

		const std::int64_t dx = x0 > x1 ? x0 - x1 : x1 - x0;
		const std::int64_t dy = y0 > y1 ? y0 - y1 : y1 - y0;
		// Choosing the longer axis as major keeps the slope within one pixel per step, which is
		// also the range the table covers.
		const bool ymajor = dx < dy;

		// walk along the major axis; each step draws one span across it
		const std::int64_t major0 = ymajor ? y0 : x0, major1 = ymajor ? y1 : x1;
		const std::int64_t minor0 = ymajor ? x0 : y0, minor1 = ymajor ? x1 : y1;
		const std::int64_t dmajor = ymajor ? dy : dx;
		const std::int64_t step = major0 > major1 ? -1 : 1;
		// Minor-axis movement per major step in 16.16. It is divided by the absolute distance, so
		// its sign is right whichever way the major axis is walked. A single point has no major
		// distance and takes slope 0 instead of dividing by zero.
		const std::int64_t slope = (minor0 == minor1 || dmajor == 0) ? 0 : ((minor1 - minor0) * 65536) / dmajor;
		// A slope of 1.0 is 65536, and 65536 >> 5 = 2048 is the last table entry.
		const std::int64_t index = std::min<std::int64_t>((slope < 0 ? -slope : slope) >> 5, 2048);
		// Thickness measured along the minor axis in 16.16. The table's 28 fraction bits plus the
		// 4 from the factor 16 are removed by the shift of 32: a one-pixel level line gives 65536,
		// and at 45 degrees about 92681.
		const std::int64_t span = (std::int64_t(s_cosine_table[index]) * (w * 16)) >> 32;

		std::int64_t pos = major0 >> 16;
		const std::int64_t last = major1 >> 16;
		// Moves from the centre of the line to the lower edge of its span, so the thickness lies
		// evenly on both sides.
		std::int64_t minor = minor0 - (span >> 1);
		const std::int32_t limit = ymajor ? height : width;
		for (;;)
		{
			// Positions off the buffer are skipped but still stepped over, so minor stays in phase
			// with pos when the line enters the visible area.
			if (pos >= 0 && pos < limit)
			{
				const std::int64_t i = minor >> 16;
				auto plot = [&] (std::int64_t at, std::uint32_t coverage)
				{
					const std::uint32_t r = (cr * coverage) >> 8, g = (cg * coverage) >> 8, b = (cb * coverage) >> 8;
					if (ymajor)
						add_pixel(dest, width, height, pitch, at, pos, r, g, b);
					else
						add_pixel(dest, width, height, pitch, pos, at, r, g, b);
				};
				// The first pixel is covered only from the fractional start onward. With a
				// fraction of 0x4000 it gets 255 - 64 = 191.
				plot(i, 255 - std::uint32_t((minor >> 8) & 0xff));
				// What remains of the span after the first pixel, never negative because the span
				// is at least one pixel. Continuing with a fraction of 0x4000 and a span of
				// 0x10000, s is 0x4000: no full pixels, and the last one gets coverage 64, for a
				// total of 255.
				const std::int64_t s = (minor & 0xffff) - 0x10000 + span;
				const std::int64_t n = s >> 16;
				for (std::int64_t k = 1; k <= n; k++)
					plot(i + k, 256); // full colour
				plot(i + (n > 0 ? n : 0) + 1, std::uint32_t((s >> 8) & 0xff));
			}
			if (pos == last)
				break;
			minor += slope;
			pos += step;
		}
	}

	// ---------------------------------------------------------------------
	// untextured rectangles

	static void draw_rect(const render_primitive &prim, PixelType *dest, std::int32_t width, std::int32_t height, std::uint32_t pitch)
	{
		// Rounding is combined with clipping to the buffer, so the loops below need no bounds
		// test. Reversed or fully outside rectangles come out empty and return.
		const std::int32_t x0 = round_clamp(prim.bounds.x0, width), x1 = round_clamp(prim.bounds.x1, width);
		const std::int32_t y0 = round_clamp(prim.bounds.y0, height), y1 = round_clamp(prim.bounds.y1, height);
		if (x1 <= x0 || y1 <= y0)
			return;
		const float a = prim.color.a;
		// Any blend mode other than BLENDMODE_NONE is drawn as ordinary alpha blending here, and
		// an alpha of 1 or more turns it into the plain fill below.
		if (PRIMFLAG_GET_BLENDMODE(prim.flags) != BLENDMODE_NONE && a < 1.0f)
		{
			// Practically transparent, so the pixels are left untouched.
			if (a < 0.0001f)
				return;
			// The source share is constant over the rectangle and is prepared once, already scaled
			// by 256 to match the weighted pixel. Red 1.0 at alpha 0.5 gives inv = 128 and kr =
			// 32768; over an old value of 200 the result is (25600 + 32768) >> 8 = 228.
			const std::uint32_t inv = factor((1.0f - a) * 256.0f, 256.0f);
			const std::uint32_t kr = factor(prim.color.r * 256.0f * a, 255.0f) * 256;
			const std::uint32_t kg = factor(prim.color.g * 256.0f * a, 255.0f) * 256;
			const std::uint32_t kb = factor(prim.color.b * 256.0f * a, 255.0f) * 256;
			for (std::int32_t y = y0; y < y1; y++)
			{
				PixelType *d = dest + std::size_t(y) * pitch + x0;
				for (std::int32_t x = x0; x < x1; x++, d++)
				{
					const std::uint32_t dv = *d;
					*d = PixelType(pack(sat8((red(dv) * inv + kr) >> 8), sat8((green(dv) * inv + kg) >> 8), sat8((blue(dv) * inv + kb) >> 8)));
				}
			}
			return;
		}
		// Scaling by 256 and capping at 255 maps 1.0 to 255 and 0.5 to 128.
		const PixelType fill = PixelType(pack(factor(prim.color.r * 256.0f, 255.0f), factor(prim.color.g * 256.0f, 255.0f), factor(prim.color.b * 256.0f, 255.0f)));
		for (std::int32_t y = y0; y < y1; y++)
			std::fill_n(dest + std::size_t(y) * pitch + x0, x1 - x0, fill);
	}

	// ---------------------------------------------------------------------
	// texel fetches; each returns an ARGB value (yuy16 converted)

	// clamped neighbours of the bilinear fetch (and the nearest fetch of
	// palette16 and yuy16, which must not leave the texture either)
	static void clamp_pair(std::int32_t pos, std::uint32_t size, std::uint32_t &p0, std::uint32_t &p1) noexcept
	{
		// Requires a size of at least 1. At either edge both neighbours are the same texel, so the
		// blend weight no longer matters: with size 4, position 2.25 gives texels 2 and 3, while
		// 3.5 gives 3 and 3.
		if (pos < 0)
			p0 = p1 = 0;
		else if (std::uint32_t(pos >> 16) + 1 < size)
		{
			p0 = std::uint32_t(pos >> 16);
			p1 = p0 + 1;
		}
		else
			p0 = p1 = size - 1;
	}

	static std::uint32_t clamp_one(std::int32_t pos, std::uint32_t size) noexcept
	{
		if (pos < 0)
			return 0;
		const std::uint32_t p = std::uint32_t(pos >> 16);
		return p < size ? p : size - 1;
	}

	// The shift rounds toward minus infinity but % keeps the sign of the dividend, so a negative
	// remainder is moved up by one size. With size 64, position -0.5 shifts to -1 and becomes 63.
	// The size must not be zero.
	static std::uint32_t wrap_one(std::int32_t pos, std::uint32_t size) noexcept
	{
		const std::int64_t m = std::int64_t(pos >> 16) % std::int64_t(size);
		return std::uint32_t(m < 0 ? m + size : m);
	}

	// Blends horizontally within each row, then vertically between the two results. The weights
	// are the top 8 of the 16 fraction bits; for negative coordinates these still measure the
	// distance from the texel below, in line with the shift in wrap_one.
	static std::uint32_t filter(std::uint32_t p00, std::uint32_t p01, std::uint32_t p10, std::uint32_t p11, std::int32_t u, std::int32_t v) noexcept
	{
		const std::uint32_t fu = std::uint32_t(u >> 8) & 0xff, fv = std::uint32_t(v >> 8) & 0xff;
		return lerp_lanes(lerp_lanes(p00, p01, fu), lerp_lanes(p10, p11, fu), fv);
	}

	// Serves both 32-bit formats and returns the texel with its top byte intact, which the argb32
	// loops read as alpha. Rows are rowpixels apart, which may differ from the width.
	template <bool Wrap>
	struct fetch_rgb32
	{
		const std::uint32_t *base;
		std::uint32_t rowpixels, width, height;

		std::uint32_t operator()(std::int32_t u, std::int32_t v) const noexcept
		{
			if constexpr (!BilinearFilter)
			{
				const std::uint32_t x = Wrap ? wrap_one(u, width) : clamp_one(u, width);
				const std::uint32_t y = Wrap ? wrap_one(v, height) : clamp_one(v, height);
				return base[std::size_t(y) * rowpixels + x];
			}
			else
			{
				std::uint32_t x0, x1, y0, y1;
				if constexpr (Wrap)
				{
					x0 = wrap_one(u, width);
					// The right-hand neighbour of the last column is column 0, so a tiled texture
					// is filtered across its seam.
					x1 = (x0 + 1) % width;
					y0 = wrap_one(v, height);
					y1 = (y0 + 1) % height;
				}
				else
				{
					clamp_pair(u, width, x0, x1);
					clamp_pair(v, height, y0, y1);
				}
				const std::uint32_t *r0 = base + std::size_t(y0) * rowpixels;
				const std::uint32_t *r1 = base + std::size_t(y1) * rowpixels;
				return filter(r0[x0], r0[x1], r1[x0], r1[x1], u, v);
			}
		}
	};

	// Texels are indices into the palette, with no range check: the palette must be present and
	// hold an entry for each index the texture uses.
	struct fetch_palette16
	{
		const std::uint16_t *base;
		std::uint32_t rowpixels, width, height;
		const rgb_t *palette;

		std::uint32_t operator()(std::int32_t u, std::int32_t v) const noexcept
		{
			if constexpr (!BilinearFilter)
				return palette[base[std::size_t(clamp_one(v, height)) * rowpixels + clamp_one(u, width)]];
			else
			{
				std::uint32_t x0, x1, y0, y1;
				clamp_pair(u, width, x0, x1);
				clamp_pair(v, height, y0, y1);
				const std::uint16_t *r0 = base + std::size_t(y0) * rowpixels;
				const std::uint16_t *r1 = base + std::size_t(y1) * rowpixels;
				// Colours are looked up first and then blended; blending the indices would land on
				// unrelated palette entries.
				return filter(palette[r0[x0]], palette[r0[x1]], palette[r1[x0]], palette[r1[x1]], u, v);
			}
		}
	};

	// Each 16-bit texel carries its own Y in the high byte, while the low bytes of an even and odd
	// pair hold the Cb and Cr that both share.
	struct fetch_yuy16
	{
		const std::uint16_t *base;
		std::uint32_t rowpixels, width, height;

		// the (Y, Cb, Cr) of column x packed Cr << 16 | Cb << 8 | Y
		std::uint32_t tap(const std::uint16_t *row, std::uint32_t x) const noexcept
		{
			// Finds the pair that column x belongs to: x = 5 takes Cb from column 4 and Cr from
			// column 5. When an odd width leaves the last column without a partner, the min keeps
			// the read inside the row.
			const std::uint32_t even = x & ~1u;
			const std::uint32_t odd = std::min(even + 1, width - 1);
			const std::uint32_t y = row[x] >> 8;
			return ((row[odd] & 0xffu) << 16) | ((row[even] & 0xffu) << 8) | y;
		}

		std::uint32_t operator()(std::int32_t u, std::int32_t v) const noexcept
		{
			if constexpr (!BilinearFilter)
			{
				const std::uint32_t t = tap(base + std::size_t(clamp_one(v, height)) * rowpixels, clamp_one(u, width));
				return ycc_to_rgb(t & 0xff, (t >> 8) & 0xff, t >> 16);
			}
			else
			{
				std::uint32_t x0, x1, y0, y1;
				clamp_pair(u, width, x0, x1);
				clamp_pair(v, height, y0, y1);
				const std::uint16_t *r0 = base + std::size_t(y0) * rowpixels;
				const std::uint16_t *r1 = base + std::size_t(y1) * rowpixels;
				// The packed components are filtered as independent byte lanes and converted once
				// afterwards, rather than converting four texels per pixel.
				const std::uint32_t t = filter(tap(r0, x0), tap(r0, x1), tap(r1, x0), tap(r1, x1), u, v);
				return ycc_to_rgb(t & 0xff, (t >> 8) & 0xff, (t >> 16) & 0xff);
			}
		}
	};

	// ---------------------------------------------------------------------
	// scan loops

	struct color_factors
	{
		std::uint32_t kr, kg, kb;    // c × 256
		std::uint32_t kar, kag, kab; // c × 256 × a
		std::uint32_t ka, inv;       // a × 256, (1 − a) × 256
	};

	// Converts the colour once per primitive to integer weights. The cap is 256, not 255, so that
	// full intensity is an exact identity: (256 * 255) >> 8 is 255.
	static color_factors factors(const render_color &c) noexcept
	{
		color_factors f;
		f.kr = factor(c.r * 256.0f, 256.0f);
		f.kg = factor(c.g * 256.0f, 256.0f);
		f.kb = factor(c.b * 256.0f, 256.0f);
		f.kar = factor(c.r * 256.0f * c.a, 256.0f);
		f.kag = factor(c.g * 256.0f * c.a, 256.0f);
		f.kab = factor(c.b * 256.0f * c.a, 256.0f);
		f.ka = factor(c.a * 256.0f, 256.0f);
		f.inv = factor((1.0f - c.a) * 256.0f, 256.0f);
		return f;
	}

	// Channels above 1 count as full. A NaN alpha fails the first test and falls to TRANSLUCENT.
	static color_case classify(const render_color &c) noexcept
	{
		if (c.a >= 1.0f)
			return (c.r >= 1.0f && c.g >= 1.0f && c.b >= 1.0f) ? UNTINTED : OPAQUE_TINT;
		return TRANSLUCENT;
	}

	// Visits each pixel of the rectangle, passing the pixel and its texel to op. The rectangle
	// must already be clipped and non-empty, because the inner loop stops only on reaching end
	// exactly.
	template <typename Fetch, typename Op>
	static void scan(PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup, const Fetch &fetch, const Op &op)
	{
		for (std::int32_t y = setup.y_start; y < setup.y_end; y++)
		{
			// Each row's start is computed from the first row rather than accumulated. The
			// arithmetic is unsigned so that overflow wraps instead of being undefined; the values
			// become signed again for the fetch.
			const std::uint32_t dy = std::uint32_t(y - setup.y_start);
			std::uint32_t u = std::uint32_t(setup.u_start) + std::uint32_t(setup.u_step_y) * dy;
			std::uint32_t v = std::uint32_t(setup.v_start) + std::uint32_t(setup.v_step_y) * dy;
			PixelType *d = dest + std::size_t(y) * pitch + setup.x_start;
			PixelType *const end = d + (setup.x_end - setup.x_start);
			for ( ; d != end; d++)
			{
				op(*d, fetch(std::int32_t(u), std::int32_t(v)));
				u += std::uint32_t(setup.u_step_x);
				v += std::uint32_t(setup.v_step_x);
			}
		}
	}

	// texel components, through the lookup table when there is one
	template <bool Lut>
	struct components
	{
		const rgb_t *lut;
		std::uint32_t r(std::uint32_t t) const noexcept { if constexpr (Lut) return std::uint32_t(lut[red(t)]) & 0xff; else return red(t); }
		std::uint32_t g(std::uint32_t t) const noexcept { if constexpr (Lut) return std::uint32_t(lut[green(t)]) & 0xff; else return green(t); }
		std::uint32_t b(std::uint32_t t) const noexcept { if constexpr (Lut) return std::uint32_t(lut[blue(t)]) & 0xff; else return blue(t); }
	};

	// none and alpha blending of palette16, yuy16 and rgb32 (and argb32 with
	// blend none): texel alpha is not used
	template <int Case, bool Lut, typename Fetch>
	static void quad_none(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup, const Fetch &fetch)
	{
		const color_factors f = factors(prim.color);
		const components<Lut> c{ prim.texture.palette };
		if constexpr (Case == UNTINTED)
			scan(dest, pitch, setup, fetch, [c] (PixelType &d, std::uint32_t t)
			{
				if constexpr (Lut)
					d = PixelType(pack(c.r(t), c.g(t), c.b(t)));
				else
				{
					(void)c;
					// Stored whole, so the texel's top byte reaches the buffer; the other branches
					// go through pack and leave that byte 0.
					d = PixelType(t);
				}
			});
		else if constexpr (Case == OPAQUE_TINT)
			scan(dest, pitch, setup, fetch, [c, f] (PixelType &d, std::uint32_t t)
			{
				// The old pixel is not read. With weights of at most 256 the products cannot
				// exceed 255 after the shift, so no saturation is needed.
				d = PixelType(pack((f.kr * c.r(t)) >> 8, (f.kg * c.g(t)) >> 8, (f.kb * c.b(t)) >> 8));
			});
		else
		{
			if (prim.color.a < 0.0001f)
				return;
			scan(dest, pitch, setup, fetch, [c, f] (PixelType &d, std::uint32_t t)
			{
				const std::uint32_t dv = d;
				// Saturation matters when a channel is above 1: red 2.0 at alpha 0.5 gives kar =
				// 256 beside inv = 128, which together can exceed 255.
				d = PixelType(pack(
						sat8((f.kar * c.r(t) + f.inv * red(dv)) >> 8),
						sat8((f.kag * c.g(t) + f.inv * green(dv)) >> 8),
						sat8((f.kab * c.b(t) + f.inv * blue(dv)) >> 8)));
			});
		}
	}

	// Scales the old pixel by the texel. The shift divides by 256 rather than 255, so a white
	// texel over 255 leaves 254.
	template <int Case, bool Lut, typename Fetch>
	static void quad_multiply(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup, const Fetch &fetch)
	{
		const color_factors f = factors(prim.color);
		const components<Lut> c{ prim.texture.palette };
		if constexpr (Case == UNTINTED)
			scan(dest, pitch, setup, fetch, [c] (PixelType &d, std::uint32_t t)
			{
				const std::uint32_t dv = d;
				d = PixelType(pack((c.r(t) * red(dv)) >> 8, (c.g(t) * green(dv)) >> 8, (c.b(t) * blue(dv)) >> 8));
			});
		else
			scan(dest, pitch, setup, fetch, [c, f] (PixelType &d, std::uint32_t t)
			{
				const std::uint32_t dv = d;
				// Alpha is folded into the kar, kag and kab weights, so a lower alpha darkens the
				// result. The extra factor of up to 256 is why the shift is 16.
				d = PixelType(pack((c.r(t) * f.kar * red(dv)) >> 16, (c.g(t) * f.kag * green(dv)) >> 16, (c.b(t) * f.kab * blue(dv)) >> 16));
			});
	}

	template <int Case, typename Fetch>
	static void quad_palette16_add(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup, const Fetch &fetch)
	{
		const color_factors f = factors(prim.color);
		if constexpr (Case == UNTINTED)
			scan(dest, pitch, setup, fetch, [] (PixelType &d, std::uint32_t t)
			{
				// A black texel adds nothing, so the read and write are skipped.
				if (t & 0xffffff)
				{
					const std::uint32_t dv = d;
					d = PixelType(pack(sat8(red(dv) + red(t)), sat8(green(dv) + green(t)), sat8(blue(dv) + blue(t))));
				}
			});
		else
			scan(dest, pitch, setup, fetch, [f] (PixelType &d, std::uint32_t t)
			{
				if (t & 0xffffff)
				{
					const std::uint32_t dv = d;
					d = PixelType(pack(
							sat8(red(dv) + ((f.kar * red(t)) >> 8)),
							sat8(green(dv) + ((f.kag * green(t)) >> 8)),
							sat8(blue(dv) + ((f.kab * blue(t)) >> 8))));
				}
			});
	}

	// add of yuy16 and rgb32
	template <int Case, bool Lut, typename Fetch>
	static void quad_add(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup, const Fetch &fetch)
	{
		const color_factors f = factors(prim.color);
		const components<Lut> c{ prim.texture.palette };
		if constexpr (Case == UNTINTED)
			scan(dest, pitch, setup, fetch, [c] (PixelType &d, std::uint32_t t)
			{
				const std::uint32_t dv = d;
				d = PixelType(pack(sat8(red(dv) + c.r(t)), sat8(green(dv) + c.g(t)), sat8(blue(dv) + c.b(t))));
			});
		else
		{
			// Colour and alpha are multiplied as integers, giving a 16-bit fraction of at most
			// 65536. Colour 0.5 at alpha 0.5 is 128 * 128 = 16384, and a component of 200 then
			// adds (16384 * 200) >> 16 = 50.
			const std::uint32_t kr = f.kr * f.ka, kg = f.kg * f.ka, kb = f.kb * f.ka;
			scan(dest, pitch, setup, fetch, [c, kr, kg, kb] (PixelType &d, std::uint32_t t)
			{
				const std::uint32_t dv = d;
				d = PixelType(pack(sat8(red(dv) + ((kr * c.r(t)) >> 16)), sat8(green(dv) + ((kg * c.g(t)) >> 16)), sat8(blue(dv) + ((kb * c.b(t)) >> 16))));
			});
		}
	}

	template <int Case, bool Lut, typename Fetch>
	static void quad_argb32_alpha(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup, const Fetch &fetch)
	{
		const color_factors f = factors(prim.color);
		const components<Lut> c{ prim.texture.palette };
		if constexpr (Case == UNTINTED)
			scan(dest, pitch, setup, fetch, [c] (PixelType &d, std::uint32_t t)
			{
				const std::uint32_t ta = t >> 24;
				if (ta)
				{
					// The two weights sum to 256, so the result cannot pass 255. With ta = 128, a
					// texel of 200 over 100 gives (25600 + 12800) >> 8 = 150.
					const std::uint32_t dv = d, ia = 256 - ta;
					d = PixelType(pack((ta * c.r(t) + ia * red(dv)) >> 8, (ta * c.g(t) + ia * green(dv)) >> 8, (ta * c.b(t) + ia * blue(dv)) >> 8));
				}
			});
		else
			scan(dest, pitch, setup, fetch, [c, f] (PixelType &d, std::uint32_t t)
			{
				// Texel alpha times primitive alpha, at most 256 * 255 = 65280. Zero means nothing
				// would change, so the pixel is left alone.
				const std::uint32_t e = f.ka * (t >> 24);
				if (e)
				{
					// ie is scaled by a further 256 to match e * kr. The whole sum is then at most
					// 255 * 2^24, which just fits in 32 unsigned bits; adding precision to any
					// factor would overflow it.
					const std::uint32_t dv = d, ie = (65536 - e) * 256;
					d = PixelType(pack(
							sat8((red(dv) * ie + e * f.kr * c.r(t)) >> 24),
							sat8((green(dv) * ie + e * f.kg * c.g(t)) >> 24),
							sat8((blue(dv) * ie + e * f.kb * c.b(t)) >> 24)));
				}
			});
	}

	template <int Case, bool Lut, typename Fetch>
	static void quad_argb32_add(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup, const Fetch &fetch)
	{
		const color_factors f = factors(prim.color);
		const components<Lut> c{ prim.texture.palette };
		if constexpr (Case == UNTINTED)
			scan(dest, pitch, setup, fetch, [c] (PixelType &d, std::uint32_t t)
			{
				const std::uint32_t ta = t >> 24;
				if (ta)
				{
					const std::uint32_t dv = d;
					// Only the texel's share is scaled by its alpha; the old pixel keeps its full
					// value and the sum saturates.
					d = PixelType(pack(sat8(red(dv) + ((ta * c.r(t)) >> 8)), sat8(green(dv) + ((ta * c.g(t)) >> 8)), sat8(blue(dv) + ((ta * c.b(t)) >> 8))));
				}
			});
		else
			scan(dest, pitch, setup, fetch, [c, f] (PixelType &d, std::uint32_t t)
			{
				const std::uint32_t e = f.ka * (t >> 24);
				if (e)
				{
					const std::uint32_t dv = d;
					// The largest product, 65280 * 256 * 255, still fits in 32 unsigned bits.
					d = PixelType(pack(
							sat8(red(dv) + ((e * f.kr * c.r(t)) >> 24)),
							sat8(green(dv) + ((e * f.kg * c.g(t)) >> 24)),
							sat8(blue(dv) + ((e * f.kb * c.b(t)) >> 24))));
				}
			});
	}

	// ---------------------------------------------------------------------
	// the named loops: each settles its colour case (and table) once

	using loop_func = void (*)(const render_primitive &, PixelType *, std::uint32_t, const quad_setup_data &);

	// Turns the runtime facts, colour case and presence of a lookup table, into template
	// arguments, so each combination gets its own compiled loop.
	template <template <int, bool, typename> class Loop, typename Fetch>
	static void by_case(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup, const Fetch &fetch)
	{
		const bool lut = prim.texture.palette != nullptr;
		switch (classify(prim.color))
		{
		case UNTINTED: lut ? Loop<UNTINTED, true, Fetch>::run(prim, dest, pitch, setup, fetch) : Loop<UNTINTED, false, Fetch>::run(prim, dest, pitch, setup, fetch); break;
		case OPAQUE_TINT: lut ? Loop<OPAQUE_TINT, true, Fetch>::run(prim, dest, pitch, setup, fetch) : Loop<OPAQUE_TINT, false, Fetch>::run(prim, dest, pitch, setup, fetch); break;
		default: lut ? Loop<TRANSLUCENT, true, Fetch>::run(prim, dest, pitch, setup, fetch) : Loop<TRANSLUCENT, false, Fetch>::run(prim, dest, pitch, setup, fetch); break;
		}
	}

	// Function templates cannot be passed as template arguments, so these structs wrap the quad
	// functions for by_case and by_case_plain.
	template <int Case, bool Lut, typename Fetch> struct none_loop { static void run(const render_primitive &p, PixelType *d, std::uint32_t pt, const quad_setup_data &s, const Fetch &f) { quad_none<Case, Lut>(p, d, pt, s, f); } };
	template <int Case, bool Lut, typename Fetch> struct multiply_loop { static void run(const render_primitive &p, PixelType *d, std::uint32_t pt, const quad_setup_data &s, const Fetch &f) { quad_multiply<Case, Lut>(p, d, pt, s, f); } };
	template <int Case, bool Lut, typename Fetch> struct add_loop { static void run(const render_primitive &p, PixelType *d, std::uint32_t pt, const quad_setup_data &s, const Fetch &f) { quad_add<Case, Lut>(p, d, pt, s, f); } };
	template <int Case, bool Lut, typename Fetch> struct alpha_loop { static void run(const render_primitive &p, PixelType *d, std::uint32_t pt, const quad_setup_data &s, const Fetch &f) { quad_argb32_alpha<Case, Lut>(p, d, pt, s, f); } };
	template <int Case, bool Lut, typename Fetch> struct argb_add_loop { static void run(const render_primitive &p, PixelType *d, std::uint32_t pt, const quad_setup_data &s, const Fetch &f) { quad_argb32_add<Case, Lut>(p, d, pt, s, f); } };

	// the palette and YUV loops use no component table
	template <template <int, bool, typename> class Loop, typename Fetch>
	static void by_case_plain(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup, const Fetch &fetch)
	{
		// Lut is fixed to false. For palette16 the texture's palette pointer is the colour table
		// already applied by the fetch, and using it again on components would be wrong.
		switch (classify(prim.color))
		{
		case UNTINTED: Loop<UNTINTED, false, Fetch>::run(prim, dest, pitch, setup, fetch); break;
		case OPAQUE_TINT: Loop<OPAQUE_TINT, false, Fetch>::run(prim, dest, pitch, setup, fetch); break;
		default: Loop<TRANSLUCENT, false, Fetch>::run(prim, dest, pitch, setup, fetch); break;
		}
	}
	template <int Case, bool Lut, typename Fetch> struct palette_add_loop { static void run(const render_primitive &p, PixelType *d, std::uint32_t pt, const quad_setup_data &s, const Fetch &f) { quad_palette16_add<Case>(p, d, pt, s, f); } };

	static fetch_palette16 palette16_fetch(const render_primitive &prim) noexcept
	{
		return fetch_palette16{ static_cast<const std::uint16_t *>(prim.texture.base), prim.texture.rowpixels, prim.texture.width, prim.texture.height, prim.texture.palette };
	}
	static fetch_yuy16 yuy16_fetch(const render_primitive &prim) noexcept
	{
		return fetch_yuy16{ static_cast<const std::uint16_t *>(prim.texture.base), prim.texture.rowpixels, prim.texture.width, prim.texture.height };
	}
	template <bool Wrap>
	static fetch_rgb32<Wrap> rgb32_fetch(const render_primitive &prim) noexcept
	{
		return fetch_rgb32<Wrap>{ static_cast<const std::uint32_t *>(prim.texture.base), prim.texture.rowpixels, prim.texture.width, prim.texture.height };
	}

	static void draw_quad_palette16_none(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup)
	{ by_case_plain<none_loop>(prim, dest, pitch, setup, palette16_fetch(prim)); }
	static void draw_quad_palette16_add(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup)
	{ by_case_plain<palette_add_loop>(prim, dest, pitch, setup, palette16_fetch(prim)); }
	static void draw_quad_yuy16_none(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup)
	{ by_case_plain<none_loop>(prim, dest, pitch, setup, yuy16_fetch(prim)); }
	static void draw_quad_yuy16_add(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup)
	{ by_case_plain<add_loop>(prim, dest, pitch, setup, yuy16_fetch(prim)); }
	template <bool Wrap>
	static void draw_quad_rgb32(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup)
	{
		// The direct copy applies only to nearest, clamped sampling. copy_rows refuses before
		// writing anything, so falling through to the general loop draws the quad just once.
		if constexpr (!BilinearFilter && !Wrap)
		{
			const rgb_t *const lut = prim.texture.palette;
			if (!lut ? copy_rows(prim, dest, pitch, setup, texel_as_is())
					: copy_rows(prim, dest, pitch, setup, [lut] (std::uint32_t t)
						{ return (std::uint32_t(lut[red(t)]) & 0xff) << 16 | (std::uint32_t(lut[green(t)]) & 0xff) << 8 | (std::uint32_t(lut[blue(t)]) & 0xff); }))
				return;
		}
		by_case<none_loop>(prim, dest, pitch, setup, rgb32_fetch<Wrap>(prim));
	}

	// A named type rather than a lambda, so that copy_rows can recognise the unchanged copy at
	// compile time and use memmove.
	struct texel_as_is
	{
		std::uint32_t operator()(std::uint32_t t) const noexcept { return t; }
	};

	// The screen's own quad: untinted, rows of texels in order and wholly
	// inside the texture, so each pixel is a copy (through the table).
	template <typename Op>
	static bool copy_rows(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup, const Op &op) noexcept
	{
		// With v_step_x zero, v is constant along a row and one row pointer suffices; a
		// non-negative u step makes the first and last texels the extremes of the row.
		if (classify(prim.color) != UNTINTED || setup.v_step_x != 0 || setup.u_step_x < 0)
			return false;
		const std::int64_t count = setup.x_end - setup.x_start;
		// Computed in 64 bits so that a large step cannot wrap back into range. Checking the first
		// and last positions covers all those between.
		const std::int64_t last_u = std::int64_t(setup.u_start) + std::int64_t(setup.u_step_x) * (count - 1);
		if (setup.u_start < 0 || (last_u >> 16) >= std::int64_t(prim.texture.width))
			return false;
		const std::uint32_t *const base = static_cast<const std::uint32_t *>(prim.texture.base);
		const std::uint32_t step = std::uint32_t(setup.u_step_x);
		for (std::int32_t y = setup.y_start; y < setup.y_end; y++)
		{
			const std::uint32_t v = std::uint32_t(setup.v_start) + std::uint32_t(setup.v_step_y) * std::uint32_t(y - setup.y_start);
			const std::uint32_t u0 = std::uint32_t(setup.u_start) + std::uint32_t(setup.u_step_y) * std::uint32_t(y - setup.y_start);
			// The check above covers only the first row. When u shifts from row to row each start
			// is tested again; otherwise u0 equals u_start and is already known to fit.
			if (setup.u_step_y != 0 && (std::int32_t(u0) < 0 || ((std::int64_t(std::int32_t(u0)) + std::int64_t(setup.u_step_x) * (count - 1)) >> 16) >= std::int64_t(prim.texture.width)))
			{
				// this row leaves the texture: fetch it the careful way
				quad_setup_data one = setup;
				// A one-row setup whose y_start is this row: scan then applies a row offset of
				// zero, so the starts must already be those of this row.
				one.y_start = y;
				one.y_end = y + 1;
				one.u_start = std::int32_t(u0);
				one.v_start = std::int32_t(v);
				if (prim.texture.palette)
					quad_none<UNTINTED, true>(prim, dest, pitch, one, rgb32_fetch<false>(prim));
				else
					quad_none<UNTINTED, false>(prim, dest, pitch, one, rgb32_fetch<false>(prim));
				continue;
			}
			// Only u was checked against the texture, so v is clamped here, once per row.
			const std::uint32_t *const row = base + std::size_t(clamp_one(std::int32_t(v), prim.texture.height)) * prim.texture.rowpixels;
			PixelType *d = dest + std::size_t(y) * pitch + setup.x_start;
			std::uint32_t u = u0;
			if (step == 0x10000)
			{
				// one texel a pixel (the frame one to one on the target): the
				// texels of the row in order, as they are a block copy
				const std::uint32_t *const texels = row + (u0 >> 16);
				// The block copy is valid only when texels pass unchanged and are as wide as a
				// pixel; with a lookup table each one still goes through op.
				if constexpr (std::is_same_v<Op, texel_as_is> && sizeof(PixelType) == sizeof(std::uint32_t))
					std::memmove(d, texels, std::size_t(count) * sizeof(PixelType));
				else
					for (std::int64_t x = 0; x < count; x++)
						d[x] = PixelType(op(texels[x]));
				continue;
			}
			for (std::int64_t x = 0; x < count; x++, u += step)
				d[x] = PixelType(op(row[u >> 16]));
		}
		return true;
	}
	template <bool Wrap>
	static void draw_quad_rgb32_multiply(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup)
	{ by_case<multiply_loop>(prim, dest, pitch, setup, rgb32_fetch<Wrap>(prim)); }
	template <bool Wrap>
	static void draw_quad_rgb32_add(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup)
	{ by_case<add_loop>(prim, dest, pitch, setup, rgb32_fetch<Wrap>(prim)); }
	template <bool Wrap>
	static void draw_quad_argb32_alpha(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup)
	{ by_case<alpha_loop>(prim, dest, pitch, setup, rgb32_fetch<Wrap>(prim)); }
	template <bool Wrap>
	static void draw_quad_argb32_add(const render_primitive &prim, PixelType *dest, std::uint32_t pitch, const quad_setup_data &setup)
	{ by_case<argb_add_loop>(prim, dest, pitch, setup, rgb32_fetch<Wrap>(prim)); }

	// ---------------------------------------------------------------------
	// textured quads

	static loop_func pick_loop(int format, int blend, bool wrap) noexcept
	{
		switch (format)
		{
		case TEXFORMAT_PALETTE16:
			if (blend == BLENDMODE_NONE || blend == BLENDMODE_ALPHA) return &draw_quad_palette16_none;
			if (blend == BLENDMODE_ADD) return &draw_quad_palette16_add;
			break;
		case TEXFORMAT_YUY16:
			if (blend == BLENDMODE_NONE || blend == BLENDMODE_ALPHA) return &draw_quad_yuy16_none;
			if (blend == BLENDMODE_ADD) return &draw_quad_yuy16_add;
			break;
		case TEXFORMAT_RGB32:
		case TEXFORMAT_ARGB32:
			switch (blend)
			{
			case BLENDMODE_NONE:
				return wrap ? &draw_quad_rgb32<true> : &draw_quad_rgb32<false>;
			case BLENDMODE_ALPHA:
				// RGB32 carries no usable alpha, so alpha blending reduces to the loop that
				// ignores the texel's top byte.
				if (format == TEXFORMAT_RGB32)
					return wrap ? &draw_quad_rgb32<true> : &draw_quad_rgb32<false>;
				return wrap ? &draw_quad_argb32_alpha<true> : &draw_quad_argb32_alpha<false>;
			case BLENDMODE_RGB_MULTIPLY:
				return wrap ? &draw_quad_rgb32_multiply<true> : &draw_quad_rgb32_multiply<false>;
			case BLENDMODE_ADD:
				if (format == TEXFORMAT_RGB32)
					return wrap ? &draw_quad_rgb32_add<true> : &draw_quad_rgb32_add<false>;
				return wrap ? &draw_quad_argb32_add<true> : &draw_quad_argb32_add<false>;
			}
			break;
		}
		return nullptr;
	}

	static void setup_and_draw_textured_quad(const render_primitive &prim, PixelType *dest, std::int32_t width, std::int32_t height, std::uint32_t pitch)
	{
		const int format = PRIMFLAG_GET_TEXFORMAT(prim.flags);
		const int blend = PRIMFLAG_GET_BLENDMODE(prim.flags);
		// Chosen before any clipping, so an unsupported combination throws even for a quad that
		// lies outside the buffer.
		const loop_func loop = pick_loop(format, blend, PRIMFLAG_GET_TEXWRAP(prim.flags));
		if (!loop)
			throw emu_fatalerror("Unknown texformat(%d)/blendmode(%d) combo\n", format, blend);

		quad_setup_data setup;
		setup.x_start = round_clamp(prim.bounds.x0, width);
		setup.y_start = round_clamp(prim.bounds.y0, height);
		setup.x_end = round_clamp(prim.bounds.x1, width);
		setup.y_end = round_clamp(prim.bounds.y1, height);
		// an empty range would divide by a zero width below
		if (setup.x_end <= setup.x_start || setup.y_end <= setup.y_start)
			return;
		// The fetches compute size - 1 and take remainders by the size, so an empty texture must
		// not reach them.
		if (prim.texture.width == 0 || prim.texture.height == 0)
			return;

		// The steps use the unrounded, unclipped size, so clipping does not change the texture's
		// scale. The test above guarantees both are positive, since rounding never reverses the
		// order of two bounds.
		const float fw = prim.bounds.x1 - prim.bounds.x0;
		const float fh = prim.bounds.y1 - prim.bounds.y0;
		const float tw = float(prim.texture.width) * 65536.0f;
		const float th = float(prim.texture.height) * 65536.0f;
		const render_quad_texuv &tc = prim.texcoords;
		// Texels per pixel in 16.16, rounded. A 320-texel texture spread over 640 pixels gives 1 /
		// 640 * 320 * 65536 = 32768, half a texel per pixel.
		setup.u_step_x = saturate32(std::floor((tc.tr.u - tc.tl.u) / fw * tw + 0.5f));
		setup.v_step_x = saturate32(std::floor((tc.tr.v - tc.tl.v) / fw * th + 0.5f));
		setup.u_step_y = saturate32(std::floor((tc.bl.u - tc.tl.u) / fh * tw + 0.5f));
		setup.v_step_y = saturate32(std::floor((tc.bl.v - tc.tl.v) / fh * th + 0.5f));
		// Half a step in each direction moves the sample from the pixel's corner to its centre. At
		// one texel per pixel that is 32768, the middle of texel 0. The sum is 64-bit because two
		// saturated steps would overflow 32 bits.
		std::int64_t u = std::int64_t(saturate32(std::floor(tc.tl.u * tw + 0.5f))) + (std::int64_t(setup.u_step_x) + setup.u_step_y) / 2;
		std::int64_t v = std::int64_t(saturate32(std::floor(tc.tl.v * th + 0.5f))) + (std::int64_t(setup.v_step_x) + setup.v_step_y) / 2;
		if constexpr (BilinearFilter)
		{
			// Bilinear weights are measured from texel centres, so half a texel is taken off. At
			// one to one the start returns to 0, giving weight 0 and an unblurred copy.
			u -= 0x8000;
			v -= 0x8000;
		}
		setup.u_start = saturate32(double(u));
		setup.v_start = saturate32(double(v));

		loop(prim, dest, pitch, setup);
	}
};

// Each instantiation owns a separate table and fills it on its own first antialiased line.
template <typename PixelType, int SrcShiftR, int SrcShiftG, int SrcShiftB, int DstShiftR, int DstShiftG, int DstShiftB, bool NoDestRead, bool BilinearFilter>
std::int32_t software_renderer<PixelType, SrcShiftR, SrcShiftG, SrcShiftB, DstShiftR, DstShiftG, DstShiftB, NoDestRead, BilinearFilter>::s_cosine_table[2049];

// The host frame (and plain snapshots) and the bilinear snapshots; both are
// instantiated once, with the video manager.
using software_renderer_nearest = software_renderer<unsigned int, 0, 0, 0, 16, 8, 0, false, false>;
using software_renderer_bilinear = software_renderer<unsigned int, 0, 0, 0, 16, 8, 0, false, true>;
// Keeps including files from compiling these two variants themselves; the program must contain one
// matching explicit instantiation of each or it will not link.
extern template class software_renderer<unsigned int, 0, 0, 0, 16, 8, 0, false, false>;
extern template class software_renderer<unsigned int, 0, 0, 0, 16, 8, 0, false, true>;

#endif // KIRO_EMU_RENDER_SOFTWARE_RENDERER_H
