// Rectangle and disk components: plain shapes in the state's colour,
// blended over the element bitmap with one integer "over" formula.
#include "emu/render/rendlay_component.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using emu::render::detail::saturate_int;

namespace {

std::uint32_t unit_to(float v, float scale) noexcept
{
	const float c = std::clamp(v, 0.0f, 1.0f);
	return std::uint32_t(c * scale);
}

// The colour as the blends need it: weights scaled by 255 squared, and
// premultiplied by alpha for the fully covered runs.
struct paint
{
	explicit paint(const render_color &c) :
		a(std::clamp(c.a, 0.0f, 1.0f)),
		A(unit_to(c.a, 255.0f)),
		O(0xff000000U | (unit_to(c.r, 255.0f) << 16) | (unit_to(c.g, 255.0f) << 8) | unit_to(c.b, 255.0f)),
		R(unit_to(c.r, 65025.0f)), G(unit_to(c.g, 65025.0f)), B(unit_to(c.b, 65025.0f)),
		R3(premultiplied(c.r, a)), G3(premultiplied(c.g, a)), B3(premultiplied(c.b, a))
	{
	}

	static std::uint32_t premultiplied(float channel, float alpha) noexcept
	{
		const float ca = std::clamp(channel, 0.0f, 1.0f) * alpha;
		return std::uint32_t(double(ca) * 16581375.0);
	}

	float a;
	std::uint32_t A, O, R, G, B, R3, G3, B3;
};

// Non-premultiplied "over": the colour at opacity w / 255 over the pixel;
// rw, gw and bw are the colour weights times w.
void blend(std::uint32_t &pix, std::uint32_t w, std::uint32_t rw, std::uint32_t gw, std::uint32_t bw) noexcept
{
	const std::uint32_t da = pix >> 24;
	const std::uint32_t inv = 255 - w;
	const std::uint32_t den = da * inv + 255 * w;
	if (!den)
	{
		pix = 0;
		return;
	}
	const std::uint32_t keep = da * inv;
	const std::uint32_t r = (keep * ((pix >> 16) & 0xff) + rw) / den;
	const std::uint32_t g = (keep * ((pix >> 8) & 0xff) + gw) / den;
	const std::uint32_t b = (keep * (pix & 0xff) + bw) / den;
	pix = ((den / 255) << 24) | ((r & 0xff) << 16) | ((g & 0xff) << 8) | (b & 0xff);
}

void blend(std::uint32_t &pix, std::uint32_t w, const paint &p) noexcept
{
	blend(pix, w, p.R * w, p.G * w, p.B * w);
}

// The ellipse ((X - xc) / xr)^2 + ((Y - yc) / yr)^2 <= 1 and the exact
// areas of its parts, in pixels.
struct ellipse
{
	double xc, yc, xr, yr;

	// 4 x the integral of sqrt(1 - s^2) from 0 to t
	static double F(double t) noexcept
	{
		const double a = std::asin(t);
		return 2.0 * a + std::sin(2.0 * a);
	}

	double u(double x) const noexcept { return (x - xc) / xr; }

	// between two columns
	double between(double x0, double x1) const noexcept
	{
		const double u0 = std::clamp(u(x0), -1.0, 1.0);
		const double u1 = std::clamp(u(x1), -1.0, 1.0);
		return xr * yr * 0.5 * (F(u1) - F(u0));
	}

	// half the chord of a horizontal line d from the centre, in units of xr
	double chord(double d) const noexcept
	{
		return std::sqrt(std::max(0.0, 1.0 - (d * d) / (yr * yr)));
	}
	double chord_left(double d) const noexcept { return xc - xr * chord(d); }
	double chord_right(double d) const noexcept { return xc + xr * chord(d); }

	// beyond a horizontal line at distance d >= 0, between two columns
	double beyond(double d, double x0, double x1) const noexcept
	{
		const double s = chord(d);
		const double a = std::clamp(u(x0), -s, s);
		const double b = std::clamp(u(x1), -s, s);
		return xr * yr * 0.25 * (F(b) - F(a)) - d * xr * (b - a);
	}

	// beyond a line through the far side of the centre: all but the cap
	double past_centre(double d, double x0, double x1) const noexcept
	{
		return between(x0, x1) - beyond(d, x0, x1);
	}
};

} // anonymous namespace


void layout_element::rect_component::draw_aligned(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state)
{
	(void)machine;
	const rectangle clip = bounds & dest.cliprect();
	const render_color c = color(state);
	const paint p(c);
	if (c.a >= 1.0f)
	{
		dest.fill(p.O, clip);
		return;
	}
	if (!(c.a > 0.0f))
		return;
	for (int y = clip.min_y; y <= clip.max_y; ++y)
		for (int x = clip.min_x; x <= clip.max_x; ++x)
			blend(dest.pix(y, x), p.A, p);
}


void layout_element::disk_component::draw(running_machine &machine, bitmap_argb32 &dest, int state)
{
	(void)machine;
	const paint p(color(state));
	if (!p.A)
		return;

	const render_bounds b = bounds(state);
	const double W = double(dest.width());
	const double H = double(dest.height());
	const ellipse e{ double(b.x0 + b.x1) * W * 0.5, double(b.y0 + b.y1) * H * 0.5, double(b.x1 - b.x0) * W * 0.5, double(b.y1 - b.y0) * H * 0.5 };
	// no extent, no radius to divide by
	if (!(e.xr > 0.0) || !(e.yr > 0.0) || !std::isfinite(e.xc + e.yc + e.xr + e.yr))
		return;

	const int width = dest.width();
	const int height = dest.height();
	const int row0 = saturate_int(double(b.y0) * H);
	const int row1 = saturate_int(std::ceil(double(b.y1) * H) - 1.0);
	const int col0 = saturate_int(double(b.x0) * W);
	const int col1 = saturate_int(std::ceil(double(b.x1) * W) - 1.0);

	// an edge pixel: its own coverage
	const auto edge = [&] (int x, int y, double coverage)
	{
		if ((x < 0) || (x >= width))
			return;
		const float weight = p.a * float(std::min(coverage, 1.0)) * 255.0f;
		const std::uint32_t w = (weight > 0.0f) ? std::min(std::uint32_t(weight), 255U) : 0U;
		if (w)
			blend(dest.pix(y, x), w, p);
	};
	// columns from the truncated left to the rounded-up right end
	const auto span = [width] (double left, double right, int &x0, int &x1)
	{
		x0 = std::max(saturate_int(left), 0);
		x1 = std::min(saturate_int(std::ceil(right) - 1.0), width - 1);
	};

	// the row above (top) or below (bottom) a line: d from the centre,
	// negative when the line lies on the far side of it
	const auto cap_row = [&] (int y, double d)
	{
		if ((y < 0) || (y >= height))
			return;
		int x0, x1;
		if (d >= 0.0)
		{
			span(e.chord_left(d), e.chord_right(d), x0, x1);
			for (int x = x0; x <= x1; ++x)
				edge(x, y, e.beyond(d, x, x + 1.0));
		}
		else
		{
			x0 = std::max(col0, 0);
			x1 = std::min(col1, width - 1);
			for (int x = x0; x <= x1; ++x)
				edge(x, y, e.past_centre(-d, x, x + 1.0));
		}
	};

	if (row0 == row1)
	{
		if ((row0 >= 0) && (row0 < height))
			for (int x = std::max(col0, 0); x <= std::min(col1, width - 1); ++x)
				edge(x, row0, e.between(x, x + 1.0));
		return;
	}

	cap_row(row0, e.yc - (double(row0) + 1.0));
	cap_row(row1, double(row1) - e.yc);

	for (int y = std::max(row0 + 1, 0); y <= std::min(row1 - 1, height - 1); ++y)
	{
		const double top = double(y), bottom = double(y) + 1.0;
		const bool centre = (top < e.yc) && (e.yc < bottom);
		// distances of the two lines from the centre
		const double dtop = std::abs(e.yc - top), dbottom = std::abs(bottom - e.yc);
		const double inner = std::min(dtop, dbottom);
		int x0, x1;
		if (centre)
		{
			x0 = std::max(col0, 0);
			x1 = std::min(col1, width - 1);
		}
		else
		{
			span(e.chord_left(inner), e.chord_right(inner), x0, x1);
		}
		const double fulll = std::max(e.chord_left(dtop), e.chord_left(dbottom));
		const double fullr = std::min(e.chord_right(dtop), e.chord_right(dbottom));

		const auto coverage = [&] (double xa, double xb)
		{
			if (centre)
				return e.between(xa, xb) - e.beyond(dtop, xa, xb) - e.beyond(dbottom, xa, xb);
			// the part between the nearer and the farther line
			return e.beyond(inner, xa, xb) - e.beyond(std::max(dtop, dbottom), xa, xb);
		};

		std::uint32_t *const row = &dest.pix(y);
		for (int x = x0; x <= x1; ++x)
		{
			if ((double(x) >= fulll) && ((double(x) + 1.0) <= fullr))
			{
				if (p.A == 255)
					row[x] = p.O;
				else
					blend(row[x], p.A, p.R3, p.G3, p.B3);
			}
			else
			{
				edge(x, y, coverage(x, x + 1.0));
			}
		}
	}
}
