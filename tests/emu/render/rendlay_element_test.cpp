// Layout elements (state textures, steps, placement) and groups (bounds,
// recursion, transforms).
#include "layout_fixture.h"

#include "emu/machine/machine.h"
#include "emu/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using emu::render::detail::layout_environment;
using emu::render::detail::layout_syntax_error;
using laytest::expect_bounds;
using laytest::parse_xml;

namespace {

// Each call to element() replaces m_file, so a layout_element reference from an earlier call must
// not be used after the next one.
class LayoutElement : public laytest::Layout
{
protected:
	layout_element &element(const std::string &body)
	{
		// The body is wrapped in a complete document, so the element goes through the real loader.
		// The cast is needed because elements() hands out const entries while the tests want a
		// mutable one.
		m_file = load(doc("<element name=\"e\">" + body + "</element>"));
		return const_cast<layout_element &>(m_file->elements().at("e"));
	}

	// Draws one state into a fresh transparent bitmap through the texture's
	// scaler, as the render texture would.
	bitmap_argb32 draw(layout_element &elem, int state, int width = 100, int height = 10)
	{
		render_texture *const tex = elem.state_texture(state);
		bitmap_argb32 dest(width, height);
		// Starting from zero lets any non-zero pixel count as drawn. Opaque black still counts,
		// because its alpha is 255.
		dest.fill(0);
		laytest::call_scaler(tex->scaler(), dest, tex->scaler_param());
		return dest;
	}

	// Looks at a single row. With the default width of 100, the count is also the percentage of
	// the element's width that was covered.
	static int filled_columns(const bitmap_argb32 &bm, int row = 0)
	{
		int n = 0;
		for (int x = 0; x < bm.width(); ++x)
			n += bm.pix(row, x) != 0;
		return n;
	}
};

TEST_F(LayoutElement, WithoutComponentsOneEntryDrawingNothing)
{
	layout_element &elem = element("");
	// With no components there is nothing to tell states apart, so a single entry serves every
	// state tried here, negative ones included.
	EXPECT_EQ(elem.texture_table_size(), 1U);
	EXPECT_EQ(elem.state_texture(0), elem.state_texture(7));
	EXPECT_EQ(elem.state_texture(-1), elem.state_texture(0));
	EXPECT_EQ(filled_columns(draw(elem, 3)), 0);
}

TEST_F(LayoutElement, StateMasksFoldUnknownStatesAway)
{
	{
		layout_element &elem = element("<testfill/>");
		// The component names no state, so the mask is 0 and the table has two entries: index 0
		// for state 0, and index 1 shared by the states with bits outside the mask, such as 1, 5
		// and -1.
		EXPECT_EQ(elem.state_mask(), 0);
		EXPECT_TRUE(elem.fold_high());
		EXPECT_EQ(elem.texture_table_size(), 2U);
		EXPECT_EQ(elem.texture_index(0), 0U);
		for (int state : { 1, 5, -1 })
			EXPECT_EQ(elem.texture_index(state), 1U) << state;
		EXPECT_EQ(filled_columns(draw(elem, 0)), 100);
		EXPECT_EQ(filled_columns(draw(elem, 1)), 100);
	}
	{
		layout_element &elem = element("<testfill state=\"0\"><color red=\"0\"/></testfill><testfill state=\"1\"><color green=\"0\"/></testfill>");
		// Mask 1 gives two known states, doubled by the folded half: 4 entries. State 2 has known
		// bits 0 plus an unknown bit, giving index 2; state 3 has known bits 1 plus an unknown
		// bit, giving index 3. Neither component matches those states, so they draw nothing.
		EXPECT_EQ(elem.state_mask(), 1);
		EXPECT_EQ(elem.texture_table_size(), 4U);
		EXPECT_EQ(elem.texture_index(2), 2U);
		EXPECT_EQ(elem.texture_index(3), 3U);
		EXPECT_EQ(draw(elem, 0).pix(0, 0), rgb_t(255, 0, 255, 255));
		EXPECT_EQ(draw(elem, 1).pix(0, 0), rgb_t(255, 255, 0, 255));
		EXPECT_EQ(filled_columns(draw(elem, 2)), 0);
		EXPECT_EQ(filled_columns(draw(elem, 3)), 0);
	}
	{
		// Only bit 1 is compared, so the component shows in states 2, 3, 6 and 7. States 4 to 7
		// lie above the mask and must still keep the right visibility after folding.
		layout_element &elem = element("<testfill statemask=\"2\" state=\"2\"/>");
		for (int state = 0; state < 8; ++state)
			EXPECT_EQ(filled_columns(draw(elem, state)) != 0, (state & 2) != 0) << state;
	}
}

TEST_F(LayoutElement, StepsNormaliseAndInterpolate)
{
	{
		// The steps span 0-1 and 1-2, so their union 0-2 is scaled to 0-1 and they become 0-0.5
		// and 0.5-1. State 5 is halfway and gives 0.25-0.75; states -3 and 15 clamp to the nearest
		// step. The highest step, 10, needs four bits, hence a mask of 15.
		layout_element &elem = element("<testfill><bounds state=\"0\" x=\"0\" width=\"1\"/><bounds state=\"10\" x=\"1\" width=\"1\"/></testfill>");
		const auto &comp = *elem.components().front();
		const struct { int state; float x0, x1; } cases[] = { { 0, 0.0f, 0.5f }, { 10, 0.5f, 1.0f }, { 5, 0.25f, 0.75f }, { -3, 0.0f, 0.5f }, { 15, 0.5f, 1.0f } };
		for (const auto &c : cases)
		{
			EXPECT_FLOAT_EQ(comp.bounds(c.state).x0, c.x0) << c.state;
			EXPECT_FLOAT_EQ(comp.bounds(c.state).x1, c.x1) << c.state;
		}
		// a state beyond the steps widens the mask; extreme states do not overflow
		EXPECT_EQ(elem.state_mask(), 15);
		// Written as a subtraction because 2147483648 does not fit a 32-bit int. The distance from
		// this state to step 10 does not fit one either, so clamping has to come before any such
		// difference.
		EXPECT_FLOAT_EQ(comp.bounds(-2147483647 - 1).x0, 0.0f);
		EXPECT_FLOAT_EQ(comp.bounds(2147483647).x0, 0.5f);
	}
	{
		// Scaling uses the union of all components, not each one's own bounds: 2-4 and 0-2
		// together span 0-4, so the first component takes the right half.
		layout_element &elem = element("<testfill><bounds x=\"2\" width=\"2\"/></testfill><testfill><bounds x=\"0\" width=\"2\"/></testfill>");
		EXPECT_FLOAT_EQ(elem.components()[0]->bounds(0).x0, 0.5f);
		EXPECT_FLOAT_EQ(elem.components()[0]->bounds(0).x1, 1.0f);
		EXPECT_FLOAT_EQ(elem.components()[1]->bounds(0).x0, 0.0f);
		EXPECT_FLOAT_EQ(elem.components()[1]->bounds(0).x1, 0.5f);
	}
	{
		// steps without extent keep their place rather than turning into NaN
		layout_element &elem = element("<testfill><bounds x=\"3\" y=\"1\" width=\"0\" height=\"0\"/></testfill>");
		const render_bounds b = elem.components().front()->bounds(0);
		// An exact comparison also catches NaN, which compares unequal to everything.
		EXPECT_EQ(b.x0, 0.0f);
		EXPECT_EQ(b.x1, 0.0f);
		EXPECT_EQ(filled_columns(draw(elem, 0)), 0);
	}
}

TEST_F(LayoutElement, PlacementInPixels)
{
	// The counter is static and outlives a single test, so it is cleared before the draws are
	// counted.
	laytest::fill_component::draws = 0;
	layout_element &full = element("<testfill/>");
	const bitmap_argb32 bm = draw(full, 0);
	EXPECT_EQ(filled_columns(bm), 100);
	// The row comes first: this is the bottom right pixel, proving that the fill reaches both far
	// edges.
	EXPECT_NE(bm.pix(9, 99), 0U);
	EXPECT_EQ(laytest::fill_component::draws, 1);

	// the second component ends up at 0.5-0.5: no column, no call
	layout_element &thin = element("<testfill state=\"1\"><bounds x=\"0\" width=\"2\"/></testfill><testfill><bounds x=\"1\" width=\"0\"/></testfill>");
	// State 0 hides the first component, leaving just the one without width. The counter therefore
	// stays at the 1 left by the earlier draw.
	EXPECT_EQ(filled_columns(draw(thin, 0)), 0);
	EXPECT_EQ(laytest::fill_component::draws, 1);
	EXPECT_EQ(filled_columns(draw(thin, 1)), 100);
}

TEST_F(LayoutElement, ComponentErrors)
{
	// The messages are compared whole, including the prefix that loading a document adds. The
	// second case shows that steps with no state attribute share one state and so collide.
	const struct { const char *body, *message; } cases[] = {
		{ "<led99/>", "Error parsing XML layout: unknown element component led99" },
		{ "<testfill><bounds x=\"0\"/><bounds x=\"1\"/></testfill>", "Error parsing XML layout: testfill component has duplicate bounds for state" },
		{ "<testfill><color state=\"3\"/><color state=\"3\" red=\"0\"/></testfill>", "Error parsing XML layout: testfill component has duplicate color for state" },
		{ "<testfill><color red=\"2\"/></testfill>", "Error parsing XML layout: illegal RGBA color 2.000000,1.000000,1.000000,1.000000" },
	};
	for (const auto &c : cases)
		EXPECT_EQ(error(doc(std::string("<element name=\"e\">") + c.body + "</element>")), c.message) << c.body;
}

TEST_F(LayoutElement, StateTextureMadeOnceAndFreedWithTheDocument)
{
	// Counts are compared with this starting value, so textures that already exist do not matter.
	const int before = machine().render().live_textures();
	layout_element &elem = element("<testfill state=\"$7FFFFFFF\"/>");
	// The mask covers 31 bits and folding doubles the table, giving 2^32 entries, which needs a
	// 64-bit count. Textures must be made on demand, as a table this size could not be filled up
	// front.
	EXPECT_EQ(elem.texture_table_size(), std::uint64_t(1) << 32);
	EXPECT_EQ(elem.textures_made(), 0U);

	render_texture *const tex = elem.state_texture(0x7fffffff);
	EXPECT_EQ(elem.state_texture(0x7fffffff), tex);
	EXPECT_EQ(elem.textures_made(), 1U);
	EXPECT_NE(tex->scaler(), nullptr);
	EXPECT_NE(tex->scaler_param(), nullptr);
	// the texture's scaler is the element's
	bitmap_argb32 direct(100, 10), source;
	direct.fill(0);
	layout_element::element_scale(direct, source, rectangle(), tex->scaler_param());
	EXPECT_EQ(filled_columns(direct), 100);
	EXPECT_EQ(filled_columns(draw(elem, 0x7fffffff)), 100);
	EXPECT_EQ(filled_columns(draw(elem, 0)), 0);
	// Two textures, one for each distinct state drawn: 0x7fffffff and 0. Repeated requests for the
	// first state reuse its texture.
	EXPECT_EQ(machine().render().live_textures(), before + 2);

	// Destroys the element along with the document, so elem and tex are dangling from here on.
	m_file.reset();
	EXPECT_EQ(machine().render().live_textures(), before);
}


class LayoutGroup : public laytest::Layout
{
protected:
	// groups of a small document, by name
	layout_group::group_map &groups(const std::string &body)
	{
		// The tree is stored in m_trees so that the nodes the groups are built from outlive this
		// call.
		m_trees.push_back(parse_xml("<g>" + body + "</g>"));
		m_groups.clear();
		// The first step down reaches the <g> wrapper, the second its children. try_emplace keeps
		// the first group if a name occurs twice.
		for (const util::xml::data_node *n = m_trees.back()->get_first_child()->get_first_child(); n; n = n->get_next_sibling())
			m_groups.try_emplace(n->get_attribute_string("name", ""), *n);
		return m_groups;
	}

	// Returns the bounds by value, so a result stays valid when the next call clears the map.
	render_bounds resolve(const std::string &body, const char *name = "A")
	{
		layout_group::group_map &map = groups(body);
		layout_environment env(root(), nullptr, nullptr);
		map.at(name).resolve_bounds(env, map);
		return map.at(name).bounds();
	}

	// An empty result means the group resolved without a syntax error. Other exception types pass
	// through and fail the test.
	std::string resolve_error(const std::string &body)
	{
		try
		{
			resolve(body);
		}
		catch (const layout_syntax_error &err)
		{
			return err.what();
		}
		return std::string();
	}

	// groups() returns a reference to this map and clears it on each call, which invalidates group
	// references taken earlier.
	layout_group::group_map m_groups;
};

TEST_F(LayoutGroup, BoundsFromItemsOrExplicit)
{
	expect_bounds(resolve("<group name=\"A\"/>"), 0, 0, 1, 1);
	// Explicit bounds win outright: the element at 100 does not widen them, and the unknown tag
	// raises no error although one is reported when the items have to be examined.
	expect_bounds(resolve("<group name=\"A\"><bounds x=\"5\" y=\"5\" width=\"2\" height=\"2\"/><element ref=\"x\"><bounds x=\"100\"/></element><nonsense/></group>"), 5, 5, 7, 7);
	expect_bounds(resolve("<group name=\"A\"><element><bounds x=\"0\"/></element><screen><bounds x=\"2\"/></screen></group>"), 0, 0, 3, 1);
	// The union covers every state's bounds: 4-5 and 6-7 across, 0-1 and 2-3 down.
	expect_bounds(resolve("<group name=\"A\"><element><bounds x=\"4\"/><bounds state=\"1\" x=\"6\" y=\"2\"/></element></group>"), 4, 0, 7, 3);
	// The parameter takes the values 0, 2 and 4, so the last element ends at 5.
	expect_bounds(resolve("<group name=\"A\"><repeat count=\"3\"><param name=\"i\" start=\"0\" increment=\"2\"/><element><bounds x=\"~i~\"/></element></repeat></group>"), 0, 0, 5, 1);
	// The union starts from the first item rather than the origin, so the left edge is 7, not 0.
	expect_bounds(resolve("<group name=\"A\"><collection name=\"c\"><element><bounds x=\"7\"/></element></collection></group>"), 7, 0, 8, 1);
}

TEST_F(LayoutGroup, NestedGroupsAndTheirOrientation)
{
	// Rotating by 90 degrees swaps the nested group's 4 by 1 size to 1 by 4.
	expect_bounds(resolve("<group name=\"A\"><group ref=\"B\"><orientation rotate=\"90\"/></group></group><group name=\"B\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"1\"/></group>"), 0, 0, 1, 4);
	// No group B exists here. Bounds on the reference are enough, so the target is not looked up.
	expect_bounds(resolve("<group name=\"A\"><group ref=\"B\"><bounds x=\"9\"/></group></group>"), 9, 0, 10, 1);
	// The message lists the path from the group being resolved back to the repeated name.
	EXPECT_EQ(resolve_error("<group name=\"A\"><group ref=\"B\"/></group><group name=\"B\"><group ref=\"A\"/></group>"), "recursively nested groups  A B A");
	EXPECT_EQ(resolve_error("<group name=\"A\"><group ref=\"A\"/></group>"), "recursively nested groups  A A");

	const struct { const char *body, *message; } cases[] = {
		{ "<group name=\"A\"><group/></group>", "nested group must have non-empty ref attribute" },
		{ "<group name=\"A\"><group ref=\"Z\"/></group>", "unable to find group Z" },
		{ "<group name=\"A\"><repeat count=\"0\"/></group>", "repeat must have positive integer count attribute" },
		{ "<group name=\"A\"><repeat/></group>", "repeat must have positive integer count attribute" },
		{ "<group name=\"A\"><collection/></group>", "collection must have name attribute" },
		{ "<group name=\"A\"><view/></group>", "unknown group element view" },
	};
	for (const auto &c : cases)
		EXPECT_EQ(resolve_error(c.body), c.message) << c.body;
}

TEST_F(LayoutGroup, TransformsFillTheDestination)
{
	layout_group::group_map &map = groups("<group name=\"A\"><bounds x=\"0\" y=\"0\" width=\"2\" height=\"1\"/></group><group name=\"Z\"><bounds x=\"1\" y=\"1\" width=\"0\" height=\"0\"/></group>");
	layout_environment env(root(), nullptr, nullptr);
	layout_group &group = map.at("A");
	// Bounds must be resolved before make_transform, which scales from them to the destination.
	group.resolve_bounds(env, map);

	// Applies the upper two rows to the point (x, y, 1); the third column is the translation.
	const auto apply = [] (const layout_group::transform &t, float x, float y)
	{
		return std::make_pair(t[0][0] * x + t[0][1] * y + t[0][2], t[1][0] * x + t[1][1] * y + t[1][2]);
	};
	const render_bounds dest{ 10.0f, 10.0f, 14.0f, 12.0f };
	// The 2 by 1 group fills a 4 by 2 destination, a scale of 2 on both axes: (2, 1) maps to (10 +
	// 4, 10 + 2).
	const auto plain = group.make_transform(0, dest);
	EXPECT_EQ(apply(plain, 0, 0), std::make_pair(10.0f, 10.0f));
	EXPECT_EQ(apply(plain, 2, 1), std::make_pair(14.0f, 12.0f));
	// Orientation 1 mirrors x, so the group's left edge lands on the destination's right edge at
	// 14.
	const auto flipped = group.make_transform(1, dest);
	EXPECT_FLOAT_EQ(apply(flipped, 0, 0.5f).first, 14.0f);
	EXPECT_FLOAT_EQ(apply(flipped, 2, 0.5f).first, 10.0f);
	// Orientation 4 exchanges the axes: x runs down the destination's height of 2 and y across its
	// width of 1.
	const auto swapped = group.make_transform(4, render_bounds{ 0.0f, 0.0f, 1.0f, 2.0f });
	EXPECT_EQ(apply(swapped, 2, 1), std::make_pair(1.0f, 2.0f));

	// the enclosing transform applies after the group's own
	const layout_group::transform twice{ { { 2.0f, 0.0f, 1.0f }, { 0.0f, 2.0f, 0.0f }, { 0.0f, 0.0f, 1.0f } } };
	// The group's transform gives (14, 12), then doubling and adding 1 to x gives (29, 24). The
	// reverse order would give (20, 14).
	EXPECT_EQ(apply(group.make_transform(0, dest, twice), 2, 1), std::make_pair(29.0f, 24.0f));
	// Without a destination the group keeps its own coordinates, leaving just the enclosing
	// transform: (2 * 2 + 1, 2 * 1).
	EXPECT_EQ(apply(group.make_transform(0, twice), 2, 1), std::make_pair(5.0f, 2.0f));

	// a group without extent maps without dividing by zero
	layout_group &zero = map.at("Z");
	zero.resolve_bounds(env, map);
	const auto z = zero.make_transform(0, dest);
	// A plain 4 / 0 scale would be infinite and spoil the translation too, so both terms are
	// checked on each axis.
	EXPECT_TRUE(std::isfinite(z[0][0]) && std::isfinite(z[0][2]) && std::isfinite(z[1][1]) && std::isfinite(z[1][2]));
}

} // anonymous namespace
