// Layout groups: their extent, worked out from their items, and the
// transforms that place them.
#include "emu/render/rendlay.h"

#include "util/text/strformat.h"
#include "util/xml.h"

#include <algorithm>
#include <cmath>

using emu::render::detail::layout_syntax_error;
using emu::render::detail::union_bounds;

namespace {

bool is_item_node(const std::string &name) noexcept
{
	return (name == "element") || (name == "screen") || (name == "backdrop") || (name == "overlay") ||
			(name == "bezel") || (name == "cpanel") || (name == "marquee");
}

// With the offsets in the third column, the product applies b to a point first and then a.
layout_group::transform multiply(const layout_group::transform &a, const layout_group::transform &b) noexcept
{
	layout_group::transform result;
	for (int r = 0; r < 3; ++r)
		for (int c = 0; c < 3; ++c)
			result[r][c] = (a[r][0] * b[0][c]) + (a[r][1] * b[1][c]) + (a[r][2] * b[2][c]);
	return result;
}

} // anonymous namespace

// Nothing is parsed yet. The node is read when the extent is resolved, with the variables of the
// scope that refers to the group, so one group can have different extents in different places.
layout_group::layout_group(const util::xml::data_node &groupnode) :
	m_groupnode(groupnode)
{
}

void layout_group::resolve_bounds(environment &env, group_map &groupmap)
{
	if (!m_bounds_resolved)
	{
		std::vector<const layout_group *> seen;
		resolve_bounds(env, groupmap, seen);
	}
}

// The seen list holds the chain of groups now being resolved, not every group visited: each leaves
// it when done, so two references side by side are fine. Meeting a group already in the chain
// means a cycle; if a holds b and b holds a, the message names a, b and a.
void layout_group::resolve_bounds(environment &env, group_map &groupmap, std::vector<const layout_group *> &seen)
{
	if (std::find(seen.begin(), seen.end(), this) != seen.end())
	{
		std::string path;
		for (const layout_group *group : seen)
			path.append(" ").append(group->m_groupnode.get_attribute_string("name", ""));
		path.append(" ").append(m_groupnode.get_attribute_string("name", ""));
		throw layout_syntax_error(util::string_format("recursively nested groups %s", path));
	}

	seen.push_back(this);
	if (!m_bounds_resolved)
	{
		// each resolution counts, so that parameters that keep unresolving
		// groups cannot make the work grow without bound
		env.count_expansion();
		// This unit square remains the extent if the group turns out to hold no items.
		m_bounds = render_bounds{ 0.0f, 0.0f, 1.0f, 1.0f };
		// Parameters set by the group stay in this scope and do not reach the caller's.
		environment local(env, false);
		bool empty = true;
		resolve_bounds(local, m_groupnode, groupmap, seen, empty, false, false, true);
	}
	seen.pop_back();
}

// Walks one level of nodes and grows m_bounds by each item. Repeats and collections recurse with
// the same empty flag, so that their items extend the same rectangle. A bounds node directly in
// the group, or in a repeat or collection, replaces whatever was merged so far and sets
// m_bounds_resolved, which ends the loops at every level.
void layout_group::resolve_bounds(environment &env, const util::xml::data_node &parentnode, group_map &groupmap, std::vector<const layout_group *> &seen, bool &empty, bool vistoggle, bool repeat, bool init)
{
	const auto merge = [this, &empty] (const render_bounds &extent)
	{
		m_bounds = empty ? extent : union_bounds(m_bounds, extent);
		empty = false;
	};

	bool envaltered = false;
	// True while this walk has resolved no nested group since the flags were last reset; it spares
	// needless resets.
	bool unresolved = true;
	for (const util::xml::data_node *itemnode = parentnode.get_first_child(); !m_bounds_resolved && itemnode; itemnode = itemnode->get_next_sibling())
	{
		const std::string &name = itemnode->name();
		if (name == "bounds")
		{
			env.parse_bounds(itemnode, m_bounds);
			m_bounds_resolved = true;
		}
		else if (name == "param")
		{
			envaltered = true;
			// Extents of nested groups may depend on the variable about to change, so those cached
			// under its old value are dropped for all groups.
			if (!unresolved)
			{
				for (auto &group : groupmap)
					group.second.set_bounds_unresolved();
				unresolved = true;
			}
			if (repeat)
				env.set_repeat_parameter(*itemnode, init);
			else
				env.set_parameter(*itemnode);
		}
		else if (is_item_node(name))
		{
			render_bounds extent;
			const util::xml::data_node *boundsnode = itemnode->get_child("bounds");
			env.parse_bounds(boundsnode, extent);
			while (boundsnode && (boundsnode = boundsnode->get_next_sibling("bounds")) != nullptr)
			{
				render_bounds more;
				env.parse_bounds(boundsnode, more);
				extent = union_bounds(extent, more);
			}
			merge(extent);
		}
		else if (name == "group")
		{
			// Explicit bounds say where the nested group is placed, so its own extent isn't needed
			// and its ref isn't looked up here.
			if (const util::xml::data_node *boundsnode = itemnode->get_child("bounds"))
			{
				render_bounds extent;
				env.parse_bounds(boundsnode, extent);
				merge(extent);
			}
			else
			{
				const std::string ref(env.get_attribute_string(*itemnode, "ref"));
				if (ref.empty())
					throw layout_syntax_error("nested group must have non-empty ref attribute");
				const auto found = groupmap.find(ref);
				if (found == groupmap.end())
					throw layout_syntax_error(util::string_format("unable to find group %s", ref));

				const int orientation = env.parse_orientation(itemnode->get_child("orientation"));
				environment local(env);
				found->second.resolve_bounds(local, groupmap, seen);
				const render_bounds &b = found->second.m_bounds;
				// Bit 4 swaps the axes: a nested extent of 0, 0 to 4, 3 takes up 0, 0 to 3, 4. The
				// mirroring bits leave the extent as it is.
				if (orientation & 4)
					merge(render_bounds{ b.x0, b.y0, b.x0 + (b.y1 - b.y0), b.y0 + (b.x1 - b.x0) });
				else
					merge(b);
				unresolved = false;
			}
		}
		else if (name == "repeat")
		{
			const int count = env.get_attribute_int(*itemnode, "count", -1);
			if (count < 1)
				throw layout_syntax_error("repeat must have positive integer count attribute");
			environment local(env);
			for (int i = 0; !m_bounds_resolved && (i < count); ++i)
			{
				env.count_expansion();
				resolve_bounds(local, *itemnode, groupmap, seen, empty, false, true, i == 0);
				local.increment_parameters();
			}
		}
		else if (name == "collection")
		{
			if (!itemnode->has_attribute("name"))
				throw layout_syntax_error("collection must have name attribute");
			environment local(env);
			resolve_bounds(local, *itemnode, groupmap, seen, empty, true, false, true);
		}
		else
		{
			throw layout_syntax_error(util::string_format("unknown group element %s", name));
		}
	}

	if (envaltered && !unresolved)
	{
		// Groups resolved under this scope's parameters must not keep those extents for other
		// users. The reset runs over the whole map, this group included, so its own flag is saved
		// and put back.
		const bool resolved = m_bounds_resolved;
		for (auto &group : groupmap)
			group.second.set_bounds_unresolved();
		m_bounds_resolved = resolved;
	}

	// Only the outermost walk may finish the group; set after a repeat or collection, the flag
	// would stop the loop before the items that follow.
	if (!vistoggle && !repeat)
		m_bounds_resolved = true;
}

// Maps m_bounds onto dest, with bit 1 mirroring X, bit 2 mirroring Y and bit 4 swapping the axes
// first. For bounds 0, 0 to 4, 3, orientation 5 and dest 0, 0 to 6, 8, X is -y and Y is x; the
// spans are 3 and 4, both scales 2, and the X offset 6. The corner 0, 0 lands on 6, 0 and the
// corner 4, 3 on 0, 8.
layout_group::transform layout_group::make_transform(int orientation, const render_bounds &dest) const
{
	const bool swap = (orientation & 4) != 0;
	const float ax = (orientation & 1) ? -1.0f : 1.0f;
	const float ay = (orientation & 2) ? -1.0f : 1.0f;

	// coefficients of x and y in the mapped X and Y
	const float xx = swap ? 0.0f : ax, xy = swap ? ax : 0.0f;
	const float yx = swap ? ay : 0.0f, yy = swap ? 0.0f : ay;
	const float X0 = xx * m_bounds.x0 + xy * m_bounds.y0, Y0 = yx * m_bounds.x0 + yy * m_bounds.y0;
	const float X1 = xx * m_bounds.x1 + xy * m_bounds.y1, Y1 = yx * m_bounds.x1 + yy * m_bounds.y1;

	// a group without extent keeps a unit one
	const float spanx = std::fabs(X1 - X0), spany = std::fabs(Y1 - Y0);
	const float xscale = (dest.x1 - dest.x0) / ((spanx != 0.0f) ? spanx : 1.0f);
	const float yscale = (dest.y1 - dest.y0) / ((spany != 0.0f) ? spany : 1.0f);

	transform result;
	// Mirroring can make the second corner the smaller, so the offset moves the lesser of the two
	// to dest's edge.
	result[0] = { xx * xscale, xy * xscale, dest.x0 - std::min(X0, X1) * xscale };
	result[1] = { yx * yscale, yy * yscale, dest.y0 - std::min(Y0, Y1) * yscale };
	result[2] = { 0.0f, 0.0f, 1.0f };
	return result;
}

layout_group::transform layout_group::make_transform(int orientation, const transform &trans) const
{
	// Without a given destination the group keeps its place and size; width and height trade
	// places when the axes swap, so the scale stays 1.
	const render_bounds dest = (orientation & 4)
			? render_bounds{ m_bounds.x0, m_bounds.y0, m_bounds.x0 + (m_bounds.y1 - m_bounds.y0), m_bounds.y0 + (m_bounds.x1 - m_bounds.x0) }
			: m_bounds;
	return make_transform(orientation, dest, trans);
}

layout_group::transform layout_group::make_transform(int orientation, const render_bounds &dest, const transform &trans) const
{
	return multiply(trans, make_transform(orientation, dest));
}
