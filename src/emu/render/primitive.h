// Geometry and colour shared by render primitives, containers and layouts.
#ifndef KIRO_EMU_RENDER_PRIMITIVE_H
#define KIRO_EMU_RENDER_PRIMITIVE_H

struct render_bounds
{
	float x0, y0, x1, y1;

	constexpr float width() const noexcept { return x1 - x0; }
	constexpr float height() const noexcept { return y1 - y0; }
	constexpr render_bounds &operator&=(const render_bounds &that) noexcept
	{
		x0 = x0 > that.x0 ? x0 : that.x0;
		y0 = y0 > that.y0 ? y0 : that.y0;
		x1 = x1 < that.x1 ? x1 : that.x1;
		y1 = y1 < that.y1 ? y1 : that.y1;
		return *this;
	}
	constexpr render_bounds operator&(const render_bounds &that) const noexcept { render_bounds r = *this; r &= that; return r; }
};

struct render_color
{
	float a, r, g, b;
};

#endif // KIRO_EMU_RENDER_PRIMITIVE_H
