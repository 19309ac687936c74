// Layout elements: components with per-state rectangles and colours, and
// one texture per distinct state.
#include "emu/render/rendlay.h"
#include "emu/render/rendlay_component.h"

#include "emu/machine/machine.h"
#include "emu/render.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <algorithm>
#include <cmath>

using emu::render::detail::bounds_step;
using emu::render::detail::color_step;
using emu::render::detail::layout_syntax_error;
using emu::render::detail::saturate_int;

// The layout_element constructor looks up each child's XML name here, and a name without an entry
// is a syntax error. The kinds declared in rendlay_component.h are built by the make_component
// template, while text and simplecounter have factory functions of their own.
layout_element::make_component_map layout_element::s_make_component = {
	{ "image", &make_component<image_component> },
	{ "text", &make_text },
	{ "simplecounter", &make_simplecounter },
	{ "reel", &make_component<reel_component> },
	{ "led7seg", &make_component<led7seg_component> },
	{ "led8seg_gts1", &make_component<led8seg_gts1_component> },
	{ "led14seg", &make_component<led14seg_component> },
	{ "led14segsc", &make_component<led14segsc_component> },
	{ "led16seg", &make_component<led16seg_component> },
	{ "led16segsc", &make_component<led16segsc_component> },
	{ "rect", &make_component<rect_component> },
	{ "disk", &make_component<disk_component> },
};

namespace emu::render::detail {

// An edge becomes its distance from the offset, times the scale, plus the new origin: with xoffs
// 10, xscale 0.05 and x0 0, an edge at 20 lands on 0.5.
void normalize_bounds(bounds_vector &steps, float x0, float y0, float xoffs, float yoffs, float xscale, float yscale) noexcept
{
	for (bounds_step &step : steps)
	{
		step.bounds.x0 = x0 + ((step.bounds.x0 - xoffs) * xscale);
		step.bounds.x1 = x0 + ((step.bounds.x1 - xoffs) * xscale);
		step.bounds.y0 = y0 + ((step.bounds.y0 - yoffs) * yscale);
		step.bounds.y1 = y0 + ((step.bounds.y1 - yoffs) * yscale);
	}
	// The deltas are differences of the old coordinates, so they are made again here; otherwise
	// states between two steps would still move at the old scale.
	set_bounds_deltas(steps);
}

} // namespace emu::render::detail

namespace {

// every bit below the highest set bit
std::uint32_t splat(std::uint32_t x) noexcept
{
	// Each line doubles the run of ones under the top bit, so five cover 32 bits: 0x50 becomes
	// 0x78, then 0x7e, then 0x7f. Zero stays zero.
	x |= x >> 1;
	x |= x >> 2;
	x |= x >> 4;
	x |= x >> 8;
	x |= x >> 16;
	return x;
}

// Inserts in state order; false when that state already has a step.
template <typename Step, typename Value>
bool add_step(std::vector<Step> &steps, int state, Value &&value)
{
	// The list must already be sorted by state, since both the duplicate test and the insert
	// position come from this binary search.
	const auto it = std::lower_bound(steps.begin(), steps.end(), state, [] (const Step &s, int v) { return s.state < v; });
	if ((it != steps.end()) && (it->state == state))
		return false;
	// value() runs only once the state is known to be new, so a duplicate is refused before its
	// own attributes are parsed. The delta stays zero until the component constructor has read all
	// steps.
	steps.insert(it, Step{ state, value(), {} });
	return true;
}

} // anonymous namespace


//**************************************************************************
//  ELEMENTS
//**************************************************************************

layout_element::layout_element(environment &env, const util::xml::data_node &elemnode) :
	m_machine(env.machine()),
	m_defstate(env.get_attribute_int(elemnode, "defstate", -1))
{
	env.count_expansion();

	render_bounds all{ 0.0f, 0.0f, 0.0f, 0.0f };
	for (const util::xml::data_node *child = elemnode.get_first_child(); child; child = child->get_next_sibling())
	{
		const auto kind = s_make_component.find(child->name());
		if (kind == s_make_component.end())
			throw layout_syntax_error(util::string_format("unknown element component %s", child->name()));

		env.count_expansion();
		component_ptr comp = kind->second(env, *child);
		// The first component replaces the zero box instead of joining it; otherwise an element
		// spanning 10 to 30 would be stretched to include 0.
		all = m_complist.empty() ? comp->overall_bounds() : emu::render::detail::union_bounds(all, comp->overall_bounds());
		// Read before comp is moved into the list. ORing the masks keeps every state bit that at
		// least one component depends on.
		const auto [mask, fold] = comp->statewrap();
		m_statemask |= mask;
		m_foldhigh |= fold;
		m_complist.push_back(std::move(comp));
	}

	// Scaling has to wait for the last component, as only then is the union of all bounds known.
	// Afterwards that union runs from 0 to 1 on each axis that has an extent.
	if (!m_complist.empty())
	{
		// steps without extent have no scale: they keep a unit one
		const float width = all.x1 - all.x0;
		const float height = all.y1 - all.y0;
		const float xscale = (width != 0.0f) ? (1.0f / width) : 1.0f;
		const float yscale = (height != 0.0f) ? (1.0f / height) : 1.0f;
		for (const component_ptr &comp : m_complist)
			comp->normalize_bounds(all.x0, all.y0, xscale, yscale);
	}
}

layout_element::~layout_element() = default;

std::uint32_t layout_element::texture_index(int state) const noexcept
{
	// States that must look the same share an index. The mask from statewrap is a run of low ones,
	// and a state with bits above it gets just the next bit: with mask 7, state 5 stays 5, while
	// 13 and 21 both give 13. With all 32 bits in the mask nothing is left to fold.
	const std::uint32_t mask = std::uint32_t(m_statemask);
	std::uint32_t index = std::uint32_t(state) & mask;
	if (m_foldhigh && (std::uint32_t(state) & ~mask))
		index |= ((mask << 1) | 1) & ~mask;
	return index;
}

render_texture *layout_element::state_texture(int state)
{
	// Textures are made on first use and found again by folded index, so the number of textures
	// follows the distinct appearances and not the raw states.
	const std::uint32_t index = texture_index(state);
	texture &entry = m_elemtex[index];
	if (!entry.m_texture)
	{
		// The entry's address is handed to the texture as the scaler's parameter, so the entry
		// must stay where it is in m_elemtex while the texture is in use. Its state is the folded
		// index, which is what the components later draw with.
		entry.m_element = this;
		entry.m_manager = &m_machine.render();
		entry.m_state = int(index);
		// the scaler's source description is not read, whatever its form
		render_texture::scaler_func const scaler = [] (bitmap_argb32 &dest, bitmap_argb32 &source, const auto &, void *param)
		{
			element_scale(dest, source, rectangle(), param);
		};
		entry.m_texture = entry.m_manager->texture_alloc(scaler, &entry);
	}
	return entry.m_texture;
}

void layout_element::preload()
{
	for (const component_ptr &comp : m_complist)
		comp->preload(m_machine);
}

void layout_element::element_scale(bitmap_argb32 &dest, bitmap_argb32 &source, const rectangle &sbounds, void *param)
{
	(void)source;
	(void)sbounds;
	// param is the entry that state_texture registered. Components draw in document order, so
	// later ones land on top of earlier ones; a statemask of 0 goes with a stateval of 0 and
	// therefore matches in every state.
	texture &entry = *reinterpret_cast<texture *>(param);
	layout_element &elem = *entry.m_element;
	for (const component_ptr &comp : elem.m_complist)
		if ((comp->statemask() & entry.m_state) == comp->stateval())
			comp->draw(elem.m_machine, dest, entry.m_state);
}


//**************************************************************************
//  TEXTURE ENTRIES
//**************************************************************************

layout_element::texture::texture(texture &&that) noexcept
{
	// Swapping passes the texture on without leaving two entries that would both free it.
	std::swap(m_element, that.m_element);
	std::swap(m_manager, that.m_manager);
	std::swap(m_texture, that.m_texture);
	std::swap(m_state, that.m_state);
}

layout_element::texture &layout_element::texture::operator=(texture &&that) noexcept
{
	// The texture held so far moves into the other entry and is freed when that one is destroyed.
	std::swap(m_element, that.m_element);
	std::swap(m_manager, that.m_manager);
	std::swap(m_texture, that.m_texture);
	std::swap(m_state, that.m_state);
	return *this;
}

layout_element::texture::~texture()
{
	// The manager pointer doubles as the sign that state_texture has filled this entry; an unused
	// entry has nothing to give back.
	if (m_manager)
		m_manager->texture_free(m_texture);
}


//**************************************************************************
//  COMPONENTS
//**************************************************************************

layout_element::component::component(environment &env, const util::xml::data_node &compnode)
{
	const std::string *const state = compnode.get_attribute_string_ptr("state");
	// This must be a copy: the statemask read below may expand a variable into the same buffer and
	// overwrite the view.
	const std::string statetext(state ? env.expand(*state) : std::string_view());
	// Without a state the mask defaults to 0 and the component shows always; with one, all bits
	// are compared.
	m_statemask = env.get_attribute_int(compnode, "statemask", statetext.empty() ? 0 : ~0);
	// A statemask without a state falls back to the mask itself, so statemask 4 alone means "shown
	// when bit 2 is set". The final AND keeps the value within the mask, as element_scale's
	// comparison could otherwise never match.
	m_stateval = environment::parse_int(statetext, m_statemask) & m_statemask;

	for (const util::xml::data_node *child = compnode.get_first_child(); child; child = child->get_next_sibling())
	{
		if (child->name() == "bounds")
		{
			const int s = env.get_attribute_int(*child, "state", 0);
			if (!add_step(m_bounds, s, [&] () { render_bounds b; env.parse_bounds(child, b); return b; }))
				throw layout_syntax_error(util::string_format("%s component has duplicate bounds for state", compnode.name()));
		}
		else if (child->name() == "color")
		{
			const int s = env.get_attribute_int(*child, "state", 0);
			if (!add_step(m_color, s, [&] () { return env.parse_color(child); }))
				throw layout_syntax_error(util::string_format("%s component has duplicate color for state", compnode.name()));
		}
	}

	// The step lists are never left empty, because interpolation and overall_bounds read the first
	// step unchecked. The defaults are the unit square and opaque white.
	if (m_bounds.empty())
		m_bounds.push_back(bounds_step{ 0, { 0.0f, 0.0f, 1.0f, 1.0f }, { 0.0f, 0.0f, 0.0f, 0.0f } });
	else
		emu::render::detail::set_bounds_deltas(m_bounds);
	if (m_color.empty())
		m_color.push_back(color_step{ 0, { 1.0f, 1.0f, 1.0f, 1.0f }, { 0.0f, 0.0f, 0.0f, 0.0f } });
	else
		emu::render::detail::set_color_deltas(m_color);
}

void layout_element::component::preload(running_machine &machine)
{
	(void)machine;
}

void layout_element::component::draw(running_machine &machine, bitmap_argb32 &dest, int state)
{
	const render_bounds b = bounds(state);
	const double w = double(dest.width());
	const double h = double(dest.height());
	rectangle pixels;
	// Edges round to the nearest pixel and the maximum is inclusive: at width 100, 0.25 to 0.5
	// covers pixels 25 to 49, and a neighbour starting at 0.5 begins at 50, without gap or
	// overlap.
	pixels.min_x = saturate_int(double(b.x0) * w + 0.5);
	// The floor matters at zero: an edge at 0 gives -1, so an empty extent fails the test below,
	// where plain truncation would give 0 and light one column.
	pixels.max_x = saturate_int(std::floor(double(b.x1) * w - 0.5));
	pixels.min_y = saturate_int(double(b.y0) * h + 0.5);
	pixels.max_y = saturate_int(std::floor(double(b.y1) * h - 0.5));
	if ((pixels.min_x <= pixels.max_x) && (pixels.min_y <= pixels.max_y))
		draw_aligned(machine, dest, pixels, state);
}

void layout_element::component::draw_aligned(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state)
{
	(void)machine;
	(void)dest;
	(void)bounds;
	(void)state;
}

std::pair<int, bool> layout_element::component::statewrap() const
{
	// Two bounds on the bits needed to decide the state match; the smaller wins. With statemask
	// 0x0f the high bits never count, so 0x0f is enough. With a full mask and stateval 5 the low
	// bits 7 are enough, since any state above 7 fails alike and can share one folded texture.
	const std::uint32_t unfolded = splat(std::uint32_t(m_statemask));
	const std::uint32_t folded = splat(~std::uint32_t(m_statemask) | splat(std::uint32_t(m_stateval)));
	std::uint32_t mask = (folded < unfolded) ? folded : unfolded;

	// States up to the last step, or up to the kind's own maximum, can also look different and
	// need their bits kept. A single step looks the same in all states and adds nothing.
	int top = maxstate();
	if (m_bounds.size() > 1U)
		top = std::max(top, m_bounds.back().state);
	if (m_color.size() > 1U)
		top = std::max(top, m_color.back().state);
	if (top >= 0)
		mask |= splat(std::uint32_t(top));
	return std::make_pair(int(mask), true);
}

render_bounds layout_element::component::overall_bounds() const
{
	render_bounds result = m_bounds.front().bounds;
	for (const bounds_step &step : m_bounds)
		result = emu::render::detail::union_bounds(result, step.bounds);
	return result;
}

render_bounds layout_element::component::bounds(int state) const
{
	return emu::render::detail::interpolate_bounds(m_bounds, state);
}

render_color layout_element::component::color(int state) const
{
	return emu::render::detail::interpolate_color(m_color, state);
}

void layout_element::component::normalize_bounds(float xoffs, float yoffs, float xscale, float yscale)
{
	emu::render::detail::normalize_bounds(m_bounds, 0.0f, 0.0f, xoffs, yoffs, xscale, yscale);
}
