// The text components of layout elements ("text" and "simplecounter") and
// the text drawing they share.
#include "emu/render/rendlay.h"

#include "emu/machine/machine.h"
#include "emu/render.h"
#include "emu/render/font.h"
#include "util/text/strformat.h"
#include "util/text/unicode.h"
#include "util/xml.h"

#include <algorithm>

namespace {

// a layout file may ask for any width; a counter beyond this is no counter
constexpr int MAX_DIGITS = 32;

// float to int without overflow: a font may measure text enormous
int to_pixels(float value) noexcept
{
	// Written as a negated test so that NaN lands here too and becomes 0; converting NaN or an
	// out-of-range float to int is undefined.
	if (!(value > -1.0e9f))
		return (value != value) ? 0 : -1000000000;
	return (value < 1.0e9f) ? int(value) : 1000000000;
}

} // anonymous namespace

// The string is fixed when the layout is read; the state only selects the colour.
class layout_element::text_component : public layout_element::component
{
public:
	text_component(environment &env, const util::xml::data_node &compnode) :
		component(env, compnode),
		m_string(env.get_attribute_string(compnode, "string")),
		m_textalign(env.get_attribute_int(compnode, "align", 0))
	{
	}

protected:
	void draw_aligned(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state) override
	{
		const auto font = machine.render().font_alloc("default");
		draw_text(*font, dest, bounds, m_string, m_textalign, color(state));
	}

private:
	std::string m_string;
	int m_textalign;
};

// Prints the state number itself, zero-padded, with the state also choosing the colour.
class layout_element::simplecounter_component : public layout_element::component
{
public:
	simplecounter_component(environment &env, const util::xml::data_node &compnode) :
		component(env, compnode),
		m_digits(std::clamp(env.get_attribute_int(compnode, "digits", 2), 0, MAX_DIGITS)),
		m_textalign(env.get_attribute_int(compnode, "align", 0)),
		m_maxstate(env.get_attribute_int(compnode, "maxstate", 999))
	{
	}

protected:
	// Reports the limit read from the layout; drawing does not clamp the state to it.
	int maxstate() const override { return m_maxstate; }

	void draw_aligned(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state) override
	{
		const auto font = machine.render().font_alloc("default");
		// The digit count is a minimum width: with 2 digits, state 7 gives "07" and state 123
		// still gives "123".
		draw_text(*font, dest, bounds, util::string_format("%0*d", m_digits, state), m_textalign, color(state));
	}

private:
	int m_digits;
	int m_textalign;
	int m_maxstate;
};

layout_element::component_ptr layout_element::make_text(environment &env, const util::xml::data_node &node)
{
	return std::make_unique<text_component>(env, node);
}

layout_element::component_ptr layout_element::make_simplecounter(environment &env, const util::xml::data_node &node)
{
	return std::make_unique<simplecounter_component>(env, node);
}

// Text takes the full height of the bounds, is narrowed by fit_text if too wide, then placed by
// align and clipped to the bounds by draw_glyphs.
void layout_element::component::draw_text(render_font &font, bitmap_argb32 &dest, const rectangle &bounds, std::string_view str, int align, const render_color &color)
{
	const std::int64_t bw = bounds.width();
	const std::int64_t bh = bounds.height();
	if (bw <= 0 || bh <= 0)
		return;

	const float height = float(bh);
	int width;
	const float aspect = fit_text(font, height, str, bw, width);

	// 1 is left, 2 is right, anything else is centred. For text 40 wide in columns 10 to 109, curx
	// is 10, 69 or 40.
	int curx;
	if (align == 1)
		curx = bounds.min_x;
	else if (align == 2)
		curx = bounds.max_x - width;
	else
		curx = int(bounds.min_x + (bw - width) / 2);

	draw_glyphs(font, dest, bounds, curx, bounds.min_y, height, aspect, str, color);
}

// Returns the horizontal aspect to draw with and leaves the matching pixel width in w, so callers
// can align without measuring again.
float layout_element::component::fit_text(render_font &font, float height, std::string_view str, std::int64_t width, int &w)
{
	// squeeze horizontally until the text fits
	float aspect = 1.0f;
	for (;;)
	{
		w = to_pixels(font.string_width(height, aspect, str));
		// The text must be strictly narrower than the space. If width scales with aspect, 150
		// pixels in a space of 100 takes four steps, to about 0.656. The floor ends the loop after
		// some 130 steps when nothing fits, so w may still exceed width.
		if (w < width || aspect < 1e-6f)
			return aspect;
		aspect *= 0.9f;
	}
}

void layout_element::component::draw_glyphs(render_font &font, bitmap_argb32 &dest, const rectangle &clip, int penx, int top, float height, float aspect, std::string_view str, const render_color &color, bool glyph_offset)
{
	const std::uint32_t a = std::uint32_t(std::clamp(color.a, 0.0f, 1.0f) * 255.0f);
	const std::uint32_t r = std::uint32_t(std::clamp(color.r, 0.0f, 1.0f) * 255.0f);
	const std::uint32_t g = std::uint32_t(std::clamp(color.g, 0.0f, 1.0f) * 255.0f);
	const std::uint32_t b = std::uint32_t(std::clamp(color.b, 0.0f, 1.0f) * 255.0f);
	// Every write below is checked against this intersection, so a pen position outside the bitmap
	// is harmless.
	const rectangle area = clip & dest.cliprect();

	// One scratch bitmap serves all glyphs; a glyph larger than the destination is cut to its
	// size.
	bitmap_argb32 tempbitmap(dest.width(), dest.height());
	int curx = penx;
	while (!str.empty())
	{
		char32_t schar;
		const int scharcount = uchar_from_utf8(&schar, str);
		// Bytes that do not decode end the text here; without the break, str would not advance
		// properly.
		if (scharcount <= 0)
			break;
		str.remove_prefix(scharcount);

		rectangle chbounds;
		font.get_scaled_bitmap_and_bounds(tempbitmap, height, aspect, schar, chbounds);
		// With glyph_offset false the glyph's own left bearing is dropped and it starts right at
		// the pen.
		const std::int64_t left = std::int64_t(curx) + (glyph_offset ? chbounds.min_x : 0);
		for (int y = 0; y < chbounds.height() && y < tempbitmap.height(); y++)
		{
			const std::int64_t effy = std::int64_t(top) + y;
			if (effy > area.max_y)
				break;
			if (effy < area.min_y)
				continue;
			const std::uint32_t *const src = &tempbitmap.pix(y);
			std::uint32_t *const d = &dest.pix(int(effy));
			for (int x = 0; x < chbounds.width() && x < tempbitmap.width(); x++)
			{
				const std::int64_t effx = left + x;
				if (effx < area.min_x || effx > area.max_x)
					continue;
				const std::uint32_t spix = src[x] >> 24;
				if (spix == 0)
					continue;
				// The + 1 lets full coverage and full alpha reach 255: (256 * 255) >> 8. Only the
				// glyph's alpha is used, never its colour.
				const std::uint32_t a8 = ((spix + 1) * a) >> 8;
				const std::uint32_t dpix = d[effx];
				const std::uint32_t dr = (dpix >> 16) & 0xff, dg = (dpix >> 8) & 0xff, db = dpix & 0xff;
				const std::uint32_t nr = (r * a8 + dr * (256 - a8)) >> 8;
				const std::uint32_t ng = (g * a8 + dg * (256 - a8)) >> 8;
				const std::uint32_t nb = (b * a8 + db * (256 - a8)) >> 8;
				// The result is opaque whatever alpha the pixel had before, even under a faint
				// glyph edge.
				d[effx] = 0xff000000U | (nr << 16) | (ng << 8) | nb;
			}
		}
		// The advance is truncated to whole pixels after each character, and to_pixels caps it so
		// a huge advance cannot overflow the pen.
		curx = to_pixels(float(curx) + font.char_width(height, aspect, schar));
	}
}
