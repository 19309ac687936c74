// Reel components: a ring of symbols (pictures, or their names as text)
// scrolled through a window by the state, vertically or as a belt.
#include "emu/render/rendlay_component.h"

#include "emu/machine/machine.h"
#include "emu/media/fileio.h"
#include "emu/render.h"
#include "emu/render/font.h"
#include "emu/render/utils.h"
#include "host/services/osdcore.h"

#include <algorithm>
#include <cstdint>

layout_element::reel_component::reel_component(environment &env, const util::xml::data_node &compnode) :
	component(env, compnode),
	m_searchpath(env.search_path() ? env.search_path() : ""),
	m_dirname(env.directory_name() ? env.directory_name() : "")
{
	osd_printf_warning("Warning: layout file contains deprecated reel component\n");

	// the first 32 symbols count; the rest of the list is ignored
	std::string_view symbols = env.get_attribute_string(compnode, "symbollist", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15");
	for (;;)
	{
		const std::size_t comma = symbols.find(',');
		if (m_numstops < int(MAX_BITMAPS))
			m_stopnames[m_numstops++] = std::string(symbols.substr(0, comma));
		if (comma == std::string_view::npos)
			break;
		symbols.remove_prefix(comma + 1);
	}

	for (int i = 0; i < m_numstops; ++i)
	{
		const std::size_t colon = m_stopnames[i].find(':');
		if (colon != std::string::npos)
		{
			m_imagefile[i] = m_stopnames[i].substr(colon + 1);
			m_stopnames[i].resize(colon);
		}
	}

	m_stateoffset = env.get_attribute_int(compnode, "stateoffset", 0);
	// no symbol at all in view would divide by nothing: one it is
	m_numsymbolsvisible = std::max(env.get_attribute_int(compnode, "numsymbolsvisible", 3), 1);
	m_reelreversed = env.get_attribute_int(compnode, "reelreversed", 0);
	m_beltreel = env.get_attribute_int(compnode, "beltreel", 0);
}

layout_element::reel_component::~reel_component() = default;

void layout_element::reel_component::preload(running_machine &machine)
{
	(void)machine;
	for (int i = 0; i < m_numstops; ++i)
		if (!m_imagefile[i].empty() && !m_bitmap[i].valid())
			load_reel_bitmap(i);
}

void layout_element::reel_component::load_reel_bitmap(int number)
{
	if (const auto file = emu::render::detail::open_artwork(m_searchpath, m_dirname, m_imagefile[number]))
		render_load_png(m_bitmap[number], file->core_file(), false);
	// a picture that failed once is never tried again: the name shows
	if (!m_bitmap[number].valid())
		m_imagefile[number].clear();
}

namespace {

// Where each symbol's leading edge falls along the reel, in pixels; false
// for a symbol wholly outside [start, end].
struct reel_geometry
{
	reel_geometry(int state, int offset, int count, std::int64_t extent, int visible) :
		size(extent / visible)
	{
		const std::int64_t pos = (std::int64_t(state) + offset) % 65536;
		const std::int64_t step = 65536 / count;
		shift = (size * pos) / step;
		full = (size * 65536) / step;
	}

	bool edge(int i, bool reversed, std::int64_t start, std::int64_t end, std::int64_t &result) const
	{
		std::int64_t e = start + i * size + (reversed ? shift : -shift);
		if (e < start)
			e += full;
		if (e > end)
		{
			e -= full;
			if (e > end)
				return false;
		}
		if ((e + size) < start)
			return false;
		result = e;
		return true;
	}

	std::int64_t size, shift = 0, full = 0;
};

} // anonymous namespace

void layout_element::reel_component::draw_aligned(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state)
{
	if (m_beltreel)
	{
		draw_beltreel(machine, dest, bounds, state);
		return;
	}

	const rectangle clip = bounds & dest.cliprect();
	const reel_geometry reel(state, m_stateoffset, m_numstops, bounds.height(), m_numsymbolsvisible);
	if ((reel.size <= 0) || clip.empty())
		return;
	const render_color c = color(state);
	const auto font = machine.render().font_alloc("default");

	for (int i = 0; i < m_numstops; ++i)
	{
		std::int64_t y;
		if (!reel.edge(i, m_reelreversed != 0, bounds.min_y, bounds.max_y, y))
			continue;

		if (!m_imagefile[i].empty() && !m_bitmap[i].valid())
			load_reel_bitmap(i);

		if (m_bitmap[i].valid())
		{
			// the picture spans the bitmap's width, cut to the rectangle;
			// its alpha is copied, not blended
			bitmap_argb32 scratch(dest.width(), int(reel.size));
			scratch.fill(0);
			render_resample_argb_bitmap_hq(scratch, m_bitmap[i], c, false);
			for (int r = 0; r < scratch.height(); ++r)
			{
				const std::int64_t dy = y + r;
				if ((dy < clip.min_y) || (dy > clip.max_y))
					continue;
				const std::uint32_t *const src = &scratch.pix(r);
				std::uint32_t *const dst = &dest.pix(int(dy));
				for (int x = clip.min_x; x <= clip.max_x; ++x)
					if (src[x] >> 24)
						dst[x] = src[x];
			}
		}
		else if (!m_stopnames[i].empty())
		{
			const float height = float(reel.size);
			int w;
			const float aspect = fit_text(*font, height, m_stopnames[i], bounds.width(), w);
			const int penx = int(bounds.min_x + (bounds.width() - w) / 2);
			draw_glyphs(*font, dest, clip, penx, int(y), height, aspect, m_stopnames[i], c);
		}
	}
}

void layout_element::reel_component::draw_beltreel(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state)
{
	const rectangle clip = bounds & dest.cliprect();
	const reel_geometry reel(state, m_stateoffset, m_numstops, bounds.width(), m_numsymbolsvisible);
	if ((reel.size <= 0) || clip.empty())
		return;
	const render_color c = color(state);
	const auto font = machine.render().font_alloc("default");
	// a belt runs backwards only for exactly 1
	const bool reversed = m_reelreversed == 1;

	for (int i = 0; i < m_numstops; ++i)
	{
		std::int64_t x;
		if (!reel.edge(i, reversed, bounds.min_x, bounds.max_x, x))
			continue;

		if (!m_imagefile[i].empty() && !m_bitmap[i].valid())
			load_reel_bitmap(i);

		if (m_bitmap[i].valid())
		{
			bitmap_argb32 scratch(int(reel.size), dest.height());
			scratch.fill(0);
			render_resample_argb_bitmap_hq(scratch, m_bitmap[i], c, false);
			for (int r = clip.min_y; r <= clip.max_y; ++r)
			{
				const std::uint32_t *const src = &scratch.pix(r);
				std::uint32_t *const dst = &dest.pix(r);
				for (int k = 0; k < scratch.width(); ++k)
				{
					const std::int64_t dx = x + k;
					if ((dx >= clip.min_x) && (dx <= clip.max_x) && (src[k] >> 24))
						dst[dx] = src[k];
				}
			}
		}
		else if (!m_stopnames[i].empty())
		{
			// glyphs at the bitmap's height, from the symbol's leading edge,
			// without their own left offsets
			const float height = float(dest.height());
			int w;
			const float aspect = fit_text(*font, height, m_stopnames[i], bounds.width(), w);
			draw_glyphs(*font, dest, clip, int(x), bounds.min_y, height, aspect, m_stopnames[i], c, false);
		}
	}
}
