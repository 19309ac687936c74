// Layout views: the flat item list built from the document, visibility
// toggles, legacy layers, and what a render target reads after recompute.
#include "emu/render/rendlay.h"

#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "host/services/osdcore.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <algorithm>

using emu::render::detail::layout_syntax_error;
using emu::render::detail::union_bounds;

namespace {

// The starting transform for items placed directly in a view: coordinates pass through unchanged.
constexpr layout_group::transform identity_transform{ { { 1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 1.0f } } };

// Forces each group to work out its bounds again at its next use, needed once the parameters they
// were computed from have changed.
void unresolve_all(layout_group::group_map &groupmap) noexcept
{
	for (auto &group : groupmap)
		group.second.set_bounds_unresolved();
}

// Nested groups tint their contents by multiplying channel by channel, alpha included: 0.5 inside
// 0.5 gives 0.25.
render_color multiply(const render_color &a, const render_color &b) noexcept
{
	return render_color{ a.a * b.a, a.r * b.r, a.g * b.g, a.b * b.b };
}

// Extreme documents can overflow into NaN, which has no place in a sorted
// list.
float ordered(float position) noexcept
{
	// NaN is the one value unequal to itself. Left in, it would break the strict ordering
	// std::sort relies on.
	return (position == position) ? position : 0.0f;
}

} // anonymous namespace

// The deprecated layers and the screens list, while the view is built.
struct layout_view::layer_lists
{
	// Filled by add_items across all nesting levels, then spliced into m_items in drawing order by
	// the constructor.
	std::list<item> backdrops;
	std::list<item> screens;
	std::list<item> overlays;
	std::list<item> bezels;
	std::list<item> cpanels;
	std::list<item> marquees;
};

// Views of a device other than the root get its tag in front, less the leading colon: tag
// ":slot:card" and name "Main" give "slot:card Main".
std::string layout_view::make_name(layout_environment &env, const util::xml::data_node &viewnode)
{
	const std::string name(env.get_attribute_string(viewnode, "name"));
	if (name.empty())
		throw layout_syntax_error("view must have non-empty name attribute");
	if (env.is_root_device())
		return name;
	const char *tag = env.device().tag();
	if (*tag == ':')
		++tag;
	return util::string_format("%s %s", tag, name);
}

// Items are gathered into lists first, since the drawing order depends on which legacy layers turn
// up. Toggles, blend modes, the id index and the first recompute follow in that order.
layout_view::layout_view(layout_environment &env, const util::xml::data_node &viewnode, element_map &elemmap, group_map &groupmap) :
	m_name(make_name(env, viewnode)),
	m_unqualified_name(env.get_attribute_string(viewnode, "name"))
{
	view_environment local(env, m_name);
	// Set before any item is read, so attributes in the view can refer to it.
	local.set("viewname", m_name);

	layer_lists layers;
	add_items(layers, local, viewnode, elemmap, groupmap, 0, identity_transform, render_color{ 1.0f, 1.0f, 1.0f, 1.0f }, true, false, true);

	// legacy layers become toggles of their own, all shown at first
	const bool legacy = !layers.backdrops.empty() || !layers.overlays.empty() || !layers.bezels.empty() || !layers.cpanels.empty() || !layers.marquees.empty();
	// Both kinds of toggle number their mask bits from the lowest up, so mixing them would make
	// two toggles share a bit.
	if (!m_vistoggles.empty() && legacy)
		throw layout_syntax_error("view contains visibility toggles as well as legacy backdrop, overlay, bezel, cpanel and/or marquee elements");
	std::uint32_t bit = 1;
	// Empty layers take no bit, which keeps bits and toggle positions in step: with only backdrops
	// and bezels, they get 1 and 2, and the default mask is 3. This must run before the splices
	// below empty the lists.
	const auto add_layer = [this, &bit] (std::list<item> &list, const char *name)
	{
		if (list.empty())
			return;
		m_vistoggles.emplace_back(name, bit);
		for (item &i : list)
			i.set_visibility_mask(bit);
		m_defvismask |= bit;
		bit <<= 1;
	};
	add_layer(layers.backdrops, "Backdrops");
	add_layer(layers.overlays, "Overlays");
	add_layer(layers.bezels, "Bezels");
	add_layer(layers.cpanels, "Control Panels");
	add_layer(layers.marquees, "Marquees");

	// With overlays, or at most one backdrop, the screens come first and the backdrops follow them
	// in blend mode 3. Otherwise the backdrops come first and the screens go over them.
	if (!layers.overlays.empty() || (layers.backdrops.size() <= 1U))
	{
		for (item &backdrop : layers.backdrops)
			backdrop.set_blend_mode(3);
		m_items.splice(m_items.end(), layers.screens);
		m_items.splice(m_items.end(), layers.overlays);
		m_items.splice(m_items.end(), layers.backdrops);
	}
	else
	{
		// Only screens whose mode is still -1 are changed; one with another mode keeps it.
		for (item &screen : layers.screens)
			if (screen.blend_mode() == -1)
				screen.set_blend_mode(3);
		// Overlays are known to be empty on this path, so they need no splice.
		m_items.splice(m_items.end(), layers.backdrops);
		m_items.splice(m_items.end(), layers.screens);
	}
	m_items.splice(m_items.end(), layers.bezels);
	m_items.splice(m_items.end(), layers.cpanels);
	m_items.splice(m_items.end(), layers.marquees);

	// The index refers to the items in the list rather than to copies. Items without an id are
	// left out.
	for (item &i : m_items)
	{
		if (!i.id().empty() && !m_items_by_id.emplace(i.id(), i).second)
			throw layout_syntax_error("view contains item with duplicate id attribute");
	}

	recompute(m_defvismask, false);
	// The group map belongs to the caller, so bounds worked out with this view's parameters must
	// not linger in it.
	unresolve_all(groupmap);
}

layout_view::~layout_view() = default;

// Walks the children in document order and calls itself for groups, repeats and collections. The
// transform, orientation and colour passed down are already combined with those of the enclosing
// levels, so each item is built in view coordinates.
void layout_view::add_items(layer_lists &layers, view_environment &env, const util::xml::data_node &parentnode, element_map &elemmap, group_map &groupmap, int orientation, const layout_group::transform &trans, const render_color &color, bool root, bool repeat, bool init)
{
	// unresolved turns false when a group is instantiated at this level, and true again when a
	// param resets the groups; envaltered records that a param was seen at all.
	bool unresolved = true;
	bool envaltered = false;
	for (const util::xml::data_node *itemnode = parentnode.get_first_child(); itemnode; itemnode = itemnode->get_next_sibling())
	{
		const std::string &name = itemnode->name();
		if (name == "bounds")
		{
			// Only bounds directly under the view set its explicit extent; deeper ones are passed
			// over here, not rejected as unknown.
			if (root)
				env.parse_bounds(itemnode, m_expbounds);
		}
		else if (name == "param")
		{
			// Groups already instantiated here resolved their bounds with the old value, so those
			// are dropped before the parameter changes.
			if (!unresolved)
				unresolve_all(groupmap);
			if (repeat)
				env.set_repeat_parameter(*itemnode, init);
			else
				env.set_parameter(*itemnode);
			unresolved = true;
			envaltered = true;
		}
		else if ((name == "screen") || (name == "element"))
		{
			// Screens and elements share one list, which keeps their relative order from the
			// document.
			layers.screens.emplace_back(env, *itemnode, elemmap, orientation, trans, color);
			if (name == "element")
				m_has_art = true;
		}
		else if ((name == "backdrop") || (name == "overlay") || (name == "bezel") || (name == "cpanel") || (name == "marquee"))
		{
			std::list<item> &list =
					(name == "backdrop") ? layers.backdrops :
					(name == "overlay") ? layers.overlays :
					(name == "bezel") ? layers.bezels :
					(name == "cpanel") ? layers.cpanels :
					layers.marquees;
			// The list is empty only before its first item, so the warning appears once per view
			// for each kind of layer.
			if (list.empty())
				osd_printf_warning("Warning: layout view '%s' contains deprecated %s element\n", m_name, name);
			list.emplace_back(env, *itemnode, elemmap, orientation, trans, color);
			m_has_art = true;
		}
		else if (name == "group")
		{
			const std::string ref(env.get_attribute_string(*itemnode, "ref"));
			if (ref.empty())
				throw layout_syntax_error("group instantiation must have non-empty ref attribute");
			const auto found = groupmap.find(ref);
			if (found == groupmap.end())
				throw layout_syntax_error(util::string_format("unable to find group %s", ref));
			layout_group &group = found->second;
			// Each group instance and each repeat pass counts as one expansion, and nesting
			// multiplies them: a repeat of 10 inside a repeat of 10 counts 110.
			env.count_expansion();

			if (!group.bounds_resolved())
			{
				std::vector<const layout_group *> seen;
				group.resolve_bounds(env, groupmap, seen);
			}

			const util::xml::data_node *const boundsnode = itemnode->get_child("bounds");
			const util::xml::data_node *const orientnode = itemnode->get_child("orientation");
			int grouporient = env.parse_orientation(orientnode);
			layout_group::transform grouptrans;
			// Explicit bounds fit the group into that rectangle, an orientation alone turns it
			// without a target rectangle, and with neither the parent's transform is used as it
			// is.
			if (boundsnode)
			{
				render_bounds dest;
				env.parse_bounds(boundsnode, dest);
				grouptrans = group.make_transform(grouporient, dest, trans);
			}
			else if (orientnode)
			{
				grouptrans = group.make_transform(grouporient, trans);
			}
			else
			{
				grouptrans = trans;
			}

			view_environment local(env, false);
			// Under an orientation with bit 4, bits 1 and 2 trade places before the two are
			// combined: 1 inside 4 becomes 2, and the XOR gives 6. This must come after
			// make_transform, which takes the group's own value.
			if (orientation & 4)
				grouporient = (grouporient & 4) | ((grouporient & 1) << 1) | ((grouporient & 2) >> 1);
			const render_color groupcolor = multiply(color, env.parse_color(itemnode->get_child("color")));
			add_items(layers, local, group.get_groupnode(), elemmap, groupmap, grouporient ^ orientation, grouptrans, groupcolor, false, false, true);
			unresolved = false;
		}
		else if (name == "repeat")
		{
			// A missing count reads as -1 and so fails the same check as zero.
			const int count = env.get_attribute_int(*itemnode, "count", -1);
			if (count < 1)
				throw layout_syntax_error("repeat must have positive integer count attribute");
			// One environment serves all passes, so each increment carries over to the next. init
			// is true for the first pass only, which separates setting up a repeated parameter
			// from stepping it.
			view_environment local(env, false);
			for (int i = 0; i < count; ++i)
			{
				env.count_expansion();
				add_items(layers, local, *itemnode, elemmap, groupmap, orientation, trans, color, false, true, i == 0);
				local.increment_parameters();
			}
		}
		else if (name == "collection")
		{
			std::string collection(env.get_attribute_string(*itemnode, "name"));
			if (collection.empty())
				throw layout_syntax_error("collection must have non-empty name attribute");
			// Toggles are kept per view, so a name may not recur even at another nesting level.
			if (std::find_if(m_vistoggles.begin(), m_vistoggles.end(), [&collection] (const visibility_toggle &t) { return t.name() == collection; }) != m_vistoggles.end())
				throw layout_syntax_error(util::string_format("duplicate collection name '%s'", collection));

			const bool visible = env.get_attribute_bool(*itemnode, "visible", true);
			view_environment local(env, true);
			// Uses the toggle count before the new one is added: the third collection sees size 2
			// and gets bit 4. An invisible collection leaves its bit clear and starts hidden.
			if (visible)
				m_defvismask |= std::uint32_t(1) << m_vistoggles.size();
			m_vistoggles.emplace_back(std::move(collection), local.visibility_mask());
			add_items(layers, local, *itemnode, elemmap, groupmap, orientation, trans, color, false, false, true);
		}
		else
		{
			throw layout_syntax_error(util::string_format("unknown view item %s", name));
		}
	}

	// Groups resolved here with parameters changed at this level must not keep those bounds once
	// control returns to the parent.
	if (envaltered && !unresolved)
		unresolve_all(groupmap);
}

// Finds hidden items too; an unknown id gives null.
layout_view::item *layout_view::get_item(std::string_view id)
{
	const auto found = m_items_by_id.find(id);
	return (found != m_items_by_id.end()) ? &found->second : nullptr;
}

bool layout_view::has_screen(const screen_device &screen) const
{
	return std::find_if(m_items.begin(), m_items.end(), [&screen] (const item &i) { return i.screen() == &screen; }) != m_items.end();
}

// Reads the list left by the last recompute, so the answer follows the current visibility mask,
// whereas has_screen also counts hidden items.
bool layout_view::has_visible_screen(const screen_device &screen) const
{
	return std::find_if(m_screens.begin(), m_screens.end(), [&screen] (const screen_device &s) { return &s == &screen; }) != m_screens.end();
}

void layout_view::set_prepare_items_callback(prepare_items_delegate &&handler)
{
	m_prepare_items = std::move(handler);
}

void layout_view::set_preload_callback(preload_delegate &&handler)
{
	m_preload = std::move(handler);
}

// Setting the handler does not call it; it first runs at the next recompute, as the constructor's
// own call is already over.
void layout_view::set_recomputed_callback(recomputed_delegate &&handler)
{
	m_recomputed = std::move(handler);
}

// Rebuilds everything that depends on visibility: first the visible items and their total extent,
// then the mapping to target coordinates, last the sorted edges. It starts from the raw bounds
// each time, so repeated calls do not add up.
void layout_view::recompute(std::uint32_t visibility_mask, bool zoom_to_screens)
{
	m_visible_items.clear();
	m_screen_items.clear();
	m_interactive_items.clear();
	m_interactive_edges_x.clear();
	m_interactive_edges_y.clear();
	m_screens.clear();
	m_bounds = render_bounds{ 0.0f, 0.0f, 0.0f, 0.0f };

	bool first = true;
	bool scrfirst = true;
	render_bounds scrbounds{ 0.0f, 0.0f, 0.0f, 0.0f };
	for (item &curitem : m_items)
	{
		// An item needs all its mask bits set: mask 6 stays hidden when only bit 2 is on. An item
		// with mask 0 always shows.
		if ((visibility_mask & curitem.visibility_mask()) != curitem.visibility_mask())
			continue;

		// The extent covers every bounds step, so the view does not change size as an item moves
		// with its state. Each item needs at least one step.
		render_bounds extent = curitem.raw_bounds_steps().front().bounds;
		for (const auto &step : curitem.raw_bounds_steps())
			extent = union_bounds(extent, step.bounds);

		m_visible_items.emplace_back(curitem);
		m_bounds = first ? extent : union_bounds(m_bounds, extent);
		if (curitem.screen())
		{
			scrbounds = scrfirst ? extent : union_bounds(scrbounds, extent);
			scrfirst = false;
			m_screen_items.emplace_back(curitem);
			m_screens.emplace_back(*curitem.screen());
		}
		// An item that is not clickthrough is listed even if it has no input of its own.
		if (!curitem.clickthrough() || curitem.has_input())
			m_interactive_items.emplace_back(curitem);
		first = false;
	}

	// Explicit bounds replace the computed extent outright, even when items reach beyond them.
	if (m_expbounds.x0 < m_expbounds.x1)
		m_bounds = m_expbounds;

	const float width = m_bounds.x1 - m_bounds.x0;
	const float height = m_bounds.y1 - m_bounds.y0;
	render_bounds target;
	// Zooming needs at least one visible screen; without one the whole view is mapped to the unit
	// square.
	if (zoom_to_screens && !scrfirst)
	{
		const float sw = scrbounds.x1 - scrbounds.x0;
		const float sh = scrbounds.y1 - scrbounds.y0;
		m_effaspect = ((sw > 0.0f) && (sh > 0.0f)) ? (sw / sh) : 1.0f;
		// screens without extent keep a unit one
		const float usw = (sw != 0.0f) ? sw : 1.0f;
		const float ush = (sh != 0.0f) ? sh : 1.0f;
		// The screens fill 0 to 1 and the rest of the view spills outside. For a view from 0 to
		// 400 with screens from 100 to 300, target.x0 is -0.5 and target.x1 is 1.5.
		target.x0 = (m_bounds.x0 - scrbounds.x0) / usw;
		target.y0 = (m_bounds.y0 - scrbounds.y0) / ush;
		target.x1 = target.x0 + (width / usw);
		target.y1 = target.y0 + (height / ush);
	}
	else
	{
		m_effaspect = ((width > 0.0f) && (height > 0.0f)) ? (width / height) : 1.0f;
		target = render_bounds{ 0.0f, 0.0f, 1.0f, 1.0f };
	}

	// a view without extent keeps a unit one
	const float xscale = (target.x1 - target.x0) / ((width != 0.0f) ? width : 1.0f);
	const float yscale = (target.y1 - target.y0) / ((height != 0.0f) ? height : 1.0f);
	// Hidden items are converted as well, so their bounds are in the same coordinates as the rest.
	for (item &curitem : m_items)
	{
		auto &steps = curitem.bounds_steps();
		// The copy does not grow its destination, so both step lists must already have the same
		// length.
		std::copy(curitem.raw_bounds_steps().begin(), curitem.raw_bounds_steps().end(), steps.begin());
		emu::render::detail::normalize_bounds(steps, target.x0, target.y0, m_bounds.x0, m_bounds.y0, xscale, yscale);
	}

	m_interactive_edges_x.reserve(m_interactive_items.size() * 2);
	m_interactive_edges_y.reserve(m_interactive_items.size() * 2);
	for (unsigned i = 0; i < m_interactive_items.size(); ++i)
	{
		const auto &steps = m_interactive_items[i].get().bounds_steps();
		render_bounds all = steps.front().bounds;
		for (const auto &step : steps)
			all = union_bounds(all, step.bounds);
		// Each item adds a low edge (false) and a high edge (true) per axis. The index i points
		// into m_interactive_items, so the edges are valid only until the next recompute.
		m_interactive_edges_x.emplace_back(i, ordered(all.x0), false);
		m_interactive_edges_x.emplace_back(i, ordered(all.x1), true);
		m_interactive_edges_y.emplace_back(i, ordered(all.y0), false);
		m_interactive_edges_y.emplace_back(i, ordered(all.y1), true);
	}
	std::sort(m_interactive_edges_x.begin(), m_interactive_edges_x.end());
	std::sort(m_interactive_edges_y.begin(), m_interactive_edges_y.end());

	// Called last, so the handler sees the finished lists and bounds.
	if (m_recomputed)
		m_recomputed();
}

// Covers only items visible since the last recompute; those shown later need another call. The
// view's own callback runs after the elements.
void layout_view::preload()
{
	for (item &curitem : m_visible_items)
		if (curitem.element())
			curitem.element()->preload();
	if (m_preload)
		m_preload();
}

void layout_view::resolve_tags()
{
	// Goes through hidden items too, since a later recompute can show them without resolving tags
	// again.
	for (item &curitem : m_items)
		curitem.resolve_tags();
}
