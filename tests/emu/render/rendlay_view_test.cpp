// Layout views (items, collections, legacy layers, recompute, edges) and
// view items (sources, scroll, checks).
#include "layout_fixture.h"

#include "emu/input/ioport.h"
#include "emu/machine/machine.h"
#include "emu/machine/output.h"
#include "emu/video/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using laytest::expect_bounds;

namespace {

// an element to place, and a view around a body
const std::string E = "<element name=\"e\" defstate=\"3\"><testfill/></element>";
// the element "e" comes first in the text, so any body can refer to it; its default state 3 is the
// value later tests expect when nothing else drives an item
std::string V(const std::string &body) { return E + "<view name=\"V\">" + body + "</view>"; }

// the visible and interactive lists hold references to items owned by the view; each one binds to
// a const reference here, so nothing is copied but the id, and the ids come back in list order
std::vector<std::string> item_ids(const layout_view::item_ref_vector &items)
{
	std::vector<std::string> ids;
	for (const layout_view_item &i : items)
		ids.push_back(i.id());
	return ids;
}

// same result for the list that owns the items, which shows the drawing order before any
// visibility mask is applied
std::vector<std::string> item_ids(const layout_view::item_list &items)
{
	std::vector<std::string> ids;
	for (const layout_view_item &i : items)
		ids.push_back(i.id());
	return ids;
}

using strings = std::vector<std::string>;

class LayoutView : public laytest::Layout
{
};

// no items leave the bounds at zero size, yet the aspect must be 1 and not 0 / 0
TEST_F(LayoutView, EmptyView)
{
	layout_view &v = view(V(""));
	EXPECT_TRUE(v.items().empty());
	EXPECT_TRUE(v.visibility_toggles().empty());
	expect_bounds(v.bounds(), 0, 0, 0, 0);
	EXPECT_EQ(v.effective_aspect(), 1.0f);
	EXPECT_TRUE(v.visible_items().empty());
	EXPECT_TRUE(v.interactive_edges_x().empty());
	EXPECT_FALSE(v.has_art());
}

TEST_F(LayoutView, CollectionsTakeBitsInDocumentOrder)
{
	// N is nested in A and starts hidden; the item "always" is outside any collection and so
	// depends on no bit
	layout_view &v = view(V(
			"<collection name=\"A\"><collection name=\"N\" visible=\"no\"><element ref=\"e\" id=\"n\"/></collection><element ref=\"e\" id=\"a\"/></collection>"
			"<collection name=\"B\"><element ref=\"e\" id=\"b\"/></collection>"
			"<element ref=\"e\" id=\"always\"/>"));
	ASSERT_EQ(v.visibility_toggles().size(), 3U);
	// bits are handed out as the opening tags are met: A takes bit 0, N bit 1, B bit 2. A nested
	// mask also holds its parent's bits, so N has 1 | 2 = 3
	const struct { const char *name; std::uint32_t mask; } toggles[] = { { "A", 1 }, { "N", 3 }, { "B", 4 } };
	for (unsigned i = 0; i < 3; ++i)
	{
		EXPECT_EQ(v.visibility_toggles()[i].name(), toggles[i].name);
		EXPECT_EQ(v.visibility_toggles()[i].mask(), toggles[i].mask);
	}
	// A and B start visible, 1 | 4 = 5; N's own bit 2 is left out, so "n" is missing from the list
	// below
	EXPECT_EQ(v.default_visibility_mask(), 5U);
	EXPECT_EQ(item_ids(v.visible_items()), (strings{ "a", "b", "always" }));

	// an item shows only when all bits of its collection's mask are set: with mask 2, 2 & 3 is 2
	// and not 3, so "n" stays hidden. Bits that belong to no collection, as in ~0U, are ignored
	const struct { std::uint32_t mask; strings visible; } cases[] = {
		{ 0, { "always" } },
		{ 2, { "always" } },           // the nested one needs its parent's bit too
		{ 3, { "n", "a", "always" } },
		{ ~0U, { "n", "a", "b", "always" } },
	};
	for (const auto &c : cases)
	{
		v.recompute(c.mask, false);
		EXPECT_EQ(item_ids(v.visible_items()), c.visible) << c.mask;
	}
}

TEST_F(LayoutView, ThirtyTwoCollectionsAtMost)
{
	// the names must differ, since a repeated collection name is an error of its own; ~i~ makes
	// them c0 to c31. An empty collection takes a bit like any other
	const std::string many = "<repeat count=\"32\"><param name=\"i\" start=\"0\" increment=\"1\"/><collection name=\"c~i~\"/></repeat>";
	layout_view &v = view(V(many));
	ASSERT_EQ(v.visibility_toggles().size(), 32U);
	// the last toggle takes bit 31, the top bit of the 32-bit mask, which is why a 33rd has no
	// place
	EXPECT_EQ(v.visibility_toggles()[31].mask(), 0x80000000U);
	EXPECT_EQ(v.default_visibility_mask(), 0xffffffffU);

	// the extra collection sits in a group, so the limit has to count toggles across group
	// instantiations and not just those written in the view itself
	EXPECT_EQ(error(doc(E + "<group name=\"g\"><collection name=\"extra\"/></group><view name=\"V\">" + many + "<group ref=\"g\"/></view>")),
			"Error parsing XML layout: view 'V' contains too many visibility toggles");
}

TEST_F(LayoutView, LegacyLayersOrderAndToggles)
{
	devtest::capture_output warnings;
	{
		// the backdrop names a blend mode of its own: it is placed after the screen and still
		// reads 3, while the screen keeps -1, the value of an item that was given none
		layout_view &v = view(V("<backdrop element=\"e\" id=\"bd\" blend=\"none\"/><screen index=\"0\" id=\"s\"/>"));
		EXPECT_EQ(item_ids(v.items()), (strings{ "s", "bd" }));
		EXPECT_EQ(v.items().back().blend_mode(), 3);
		EXPECT_EQ(v.items().front().blend_mode(), -1);
	}
	{
		// neither backdrop names a blend mode: both now move in front of the screens, keeping
		// their own order, and read 1. A screen without a mode gets 3, and one that asks for alpha
		// keeps it
		layout_view &v = view(V("<backdrop element=\"e\" id=\"b1\"/><screen index=\"0\" id=\"s\"/><backdrop element=\"e\" id=\"b2\"/><screen index=\"1\" id=\"t\" blend=\"alpha\"/>"));
		EXPECT_EQ(item_ids(v.items()), (strings{ "b1", "b2", "s", "t" }));
		// the third item is the first screen, after the two backdrops
		const auto it = std::next(v.items().begin(), 2);
		EXPECT_EQ(it->blend_mode(), 3);
		EXPECT_EQ(std::next(it)->blend_mode(), 1);
		EXPECT_EQ(v.items().front().blend_mode(), 1);
	}
	{
		// the two views above hold backdrops as well; their messages must go before the exact list
		// of this view's warnings is compared
		warnings.messages.clear();
		layout_view &v = view(V("<marquee element=\"e\"/><bezel element=\"e\"/><backdrop element=\"e\"/><bezel element=\"e\"/>"));
		ASSERT_EQ(v.visibility_toggles().size(), 3U);
		// legacy toggles take their bits in a fixed layer order, not in document order: the
		// marquee is written first but gets the last bit. The two bezels share one toggle
		const struct { const char *name; std::uint32_t mask; } toggles[] = { { "Backdrops", 1 }, { "Bezels", 2 }, { "Marquees", 4 } };
		for (unsigned i = 0; i < 3; ++i)
		{
			EXPECT_EQ(v.visibility_toggles()[i].name(), toggles[i].name);
			EXPECT_EQ(v.visibility_toggles()[i].mask(), toggles[i].mask);
		}
		EXPECT_EQ(v.default_visibility_mask(), 7U);
		EXPECT_EQ(v.visible_items().size(), 4U);
		// the warnings do follow the document, one for each kind of element: the second bezel adds
		// none
		EXPECT_EQ(warnings.on(OSD_OUTPUT_CHANNEL_WARNING), (strings{
				"Warning: layout view 'V' contains deprecated marquee element\n",
				"Warning: layout view 'V' contains deprecated bezel element\n",
				"Warning: layout view 'V' contains deprecated backdrop element\n" }));
	}
	// even an empty collection counts as a toggle, so it can't be mixed with a legacy layer in one
	// view
	EXPECT_EQ(error(doc(V("<collection name=\"c\"/><overlay element=\"e\"/>"))),
			"Error parsing XML layout: view contains visibility toggles as well as legacy backdrop, overlay, bezel, cpanel and/or marquee elements");
}

TEST_F(LayoutView, ConstructionErrors)
{
	// the item in the group has a fixed id, so using the group twice in one view makes the id
	// clash
	const std::string G = "<group name=\"g\"><element ref=\"e\" id=\"x\"/></group>";
	// colours and bounds without a state attribute both land on the same state, hence the
	// duplicates. A scroll range without min and max is taken from the mask, so mask 0 gives 0 to
	// 0, as empty as 5 to 5. Blend names are case sensitive
	const struct { std::string text; const char *message; } cases[] = {
		{ doc(E + G + "<view name=\"V\"><group ref=\"g\"/><group ref=\"g\"/></view>"), "view contains item with duplicate id attribute" },
		{ doc(E + "<view name=\"\"/>"), "view must have non-empty name attribute" },
		{ doc(E + "<view name=\"V\"><lamp/></view>"), "unknown view item lamp" },
		{ doc(E + "<view name=\"V\"><group/></view>"), "group instantiation must have non-empty ref attribute" },
		{ doc(E + "<view name=\"V\"><group ref=\"nope\"/></view>"), "unable to find group nope" },
		{ doc(E + "<view name=\"V\"><repeat count=\"-2\"/></view>"), "repeat must have positive integer count attribute" },
		{ doc(E + "<view name=\"V\"><collection/></view>"), "collection must have non-empty name attribute" },
		{ doc(E + "<view name=\"V\"><collection name=\"c\"/><collection name=\"c\"/></view>"), "duplicate collection name 'c'" },
		{ doc(E + "<view name=\"V\"><element ref=\"nope\"/></view>"), "unable to find element nope" },
		{ doc(E + "<view name=\"V\"><bezel/></view>"), "item of type bezel requires an element tag" },
		{ doc(E + "<view name=\"V\"><element ref=\"e\" blend=\"Add\"/></view>"), "unknown blend mode Add" },
		{ doc(E + "<view name=\"V\"><element ref=\"e\"><color/><color red=\"0\"/></element></view>"), "element item has duplicate color for state" },
		{ doc(E + "<view name=\"V\"><element ref=\"e\"><bounds/><bounds x=\"1\"/></element></view>"), "element item has duplicate bounds for state" },
		{ doc(E + "<view name=\"V\"><element ref=\"e\"><xscroll min=\"5\" max=\"5\"/></element></view>"), "item X scroll minimum and maximum both equal to 5" },
		{ doc(E + "<view name=\"V\"><element ref=\"e\"><yscroll mask=\"0\"/></element></view>"), "item Y scroll minimum and maximum both equal to 0" },
	};
	// these mistakes fail the whole document, unlike a bad screen reference, which costs only the
	// view it is in
	for (const auto &c : cases)
		EXPECT_EQ(error(c.text), std::string("Error parsing XML layout: ") + c.message) << c.text;
}

TEST_F(LayoutView, GroupsPassColourOrientationAndTransform)
{
	// "inner" is turned by the group around it and faded twice on the way to the view. The bounds
	// written inside "outer" are its own extent; the view's reference to it gives no bounds, so
	// nothing is scaled
	const std::string groups =
			"<group name=\"inner\"><element ref=\"e\" id=\"i\"><bounds x=\"0\" y=\"0\" width=\"2\" height=\"1\"/></element><element ref=\"e\" id=\"u\"/></group>"
			"<group name=\"outer\"><group ref=\"inner\"><color alpha=\"0.5\"/><orientation rotate=\"90\"/></group><bounds x=\"0\" y=\"0\" width=\"10\" height=\"10\"/></group>";
	m_file = load(doc(E + groups + "<view name=\"V\"><group ref=\"outer\"><color alpha=\"0.5\"/></group><repeat count=\"1\"><bounds x=\"50\"/></repeat></view>"));
	m_file->resolve_tags();
	layout_view &v = m_file->views().front();
	const layout_view_item &i = *v.get_item("i");
	// colours multiply on the way down: 0.5 from the view's reference times 0.5 from the outer
	// group's
	EXPECT_FLOAT_EQ(i.color().a, 0.25f);
	EXPECT_EQ(i.orientation(), 5);
	// the rotated group's swapped extent sits at its top-left corner
	expect_bounds(i.raw_bounds_steps().front().bounds, 0, 0, 1, 2);
	// an item without bounds keeps the unit square whatever the group does
	expect_bounds(v.get_item("u")->raw_bounds_steps().front().bounds, 0, 0, 1, 1);
	// the repeat's bounds were not the view's
	expect_bounds(v.bounds(), 0, 0, 1, 2);
	// an unknown id gives a null pointer, not an exception, so callers have to check
	EXPECT_EQ(v.get_item("nope"), nullptr);
}

TEST_F(LayoutView, DeviceViewsAreNamedAfterTheDevice)
{
	// a layout loaded for a subdevice has the device's tag put before the view's name; the
	// unqualified name stays as written
	m_file = load(doc(E + "<view name=\"Front\"/>"), root().subdevice("dev"));
	EXPECT_EQ(m_file->views().front().name(), "dev Front");
	EXPECT_EQ(m_file->views().front().unqualified_name(), "Front");
	// the parameter is not defined yet while the view's name is read, so the name stays literal.
	// For the items inside it holds that name, and the id becomes "~viewname~?". The question mark
	// tells this expanded id from one left as it was
	m_file = load(doc(E + "<view name=\"~viewname~?\"><element ref=\"e\" id=\"~viewname~\"/></view>"));
	EXPECT_EQ(m_file->views().front().name(), "~viewname~?");
	EXPECT_NE(m_file->views().front().get_item("~viewname~?"), nullptr);
}

TEST_F(LayoutView, RecomputeBoundsAspectAndZoom)
{
	{
		// bounds given for the view win over its contents: the element reaching to 110 doesn't
		// widen it
		layout_view &v = view(V("<bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\"/><element ref=\"e\"><bounds x=\"10\" width=\"100\"/></element>"));
		EXPECT_FLOAT_EQ(v.effective_aspect(), 4.0f / 3.0f);
		expect_bounds(v.bounds(), 0, 0, 4, 3);
	}
	{
		layout_view &v = view(V("<bounds x=\"0\" y=\"0\" width=\"4\" height=\"4\"/><screen index=\"0\" id=\"s\"><bounds x=\"1\" y=\"1\" width=\"2\" height=\"1\"/></screen><element ref=\"e\" id=\"all\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"4\"/></element>"));
		EXPECT_FLOAT_EQ(v.effective_aspect(), 1.0f);
		// the screen covers 1 to 3 by 1 to 2 of a 4 x 4 view, and item bounds are kept as
		// fractions of the view: 1 / 4 to 3 / 4 and 1 / 4 to 2 / 4
		expect_bounds(v.get_item("s")->bounds(), 0.25f, 0.25f, 0.75f, 0.5f);
		// zooming makes the visible screen's bounds, 2 x 1, the view's
		v.recompute(v.default_visibility_mask(), true);
		EXPECT_FLOAT_EQ(v.effective_aspect(), 2.0f);
		expect_bounds(v.get_item("s")->bounds(), 0, 0, 1, 1);
		// items beyond the screen fall outside 0 to 1: the left edge is (0 - 1) / 2, the bottom (4
		// - 1) / 1
		expect_bounds(v.get_item("all")->bounds(), -0.5f, -1.0f, 1.5f, 3.0f);
		EXPECT_TRUE(v.has_visible_screen(*screen("screen")));
		EXPECT_FALSE(v.has_visible_screen(*screen("lcd")));
		EXPECT_TRUE(v.has_screen(*screen("screen")));
		ASSERT_EQ(v.visible_screen_items().size(), 1U);
	}
	{
		// zoom without a visible screen is no zoom; zero extents stay finite
		layout_view &v = view(V("<element ref=\"e\" id=\"p\"><bounds x=\"2\" y=\"2\" width=\"0\" height=\"0\"/></element>"));
		v.recompute(~0U, true);
		EXPECT_FLOAT_EQ(v.effective_aspect(), 1.0f);
		expect_bounds(v.get_item("p")->bounds(), 0, 0, 0, 0);
	}
}

TEST_F(LayoutView, InteractiveItemsAndSortedEdges)
{
	devtest::capture_output warnings;
	// "pass" has no clickthrough attribute and no input, so it isn't interactive. The edge indices
	// below count positions in the interactive list, where "right" is 1 and "left" 2, not
	// positions in the view
	layout_view &v = view(V(
			"<element ref=\"e\" id=\"anim\" clickthrough=\"no\"><animate name=\"pos\"/><bounds state=\"0\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/><bounds state=\"10\" x=\"2\" y=\"0\" width=\"1\" height=\"1\"/></element>"
			"<element ref=\"e\" id=\"pass\"/>"
			"<element ref=\"e\" id=\"right\" clickthrough=\"0\"><bounds x=\"1\" y=\"0\" width=\"2\" height=\"1\"/></element>"
			"<element ref=\"e\" id=\"left\" clickthrough=\"0\"><bounds x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></element>"));
	// the animated item counts with the union of its bounds in all states, 0 to 3, though at any
	// one time it is only 1 wide
	expect_bounds(v.bounds(), 0, 0, 3, 1);
	EXPECT_EQ(item_ids(v.interactive_items()), (strings{ "anim", "right", "left" }));

	struct e { unsigned index; float position; bool trailing; };
	// edges are divided by the view's width of 3. The animated item enters at 0 and leaves at 1,
	// again by its union. At 1 / 3 the leading edge of "right" comes before the trailing edge of
	// "left"
	const std::vector<e> expected = {
		{ 0, 0.0f, false }, { 2, 0.0f, false }, { 1, 1.0f / 3.0f, false }, { 2, 1.0f / 3.0f, true }, { 0, 1.0f, true }, { 1, 1.0f, true },
	};
	ASSERT_EQ(v.interactive_edges_x().size(), expected.size());
	for (unsigned i = 0; i < expected.size(); ++i)
	{
		EXPECT_EQ(v.interactive_edges_x()[i].index(), expected[i].index) << i;
		EXPECT_FLOAT_EQ(v.interactive_edges_x()[i].position(), expected[i].position) << i;
		EXPECT_EQ(v.interactive_edges_x()[i].trailing(), expected[i].trailing) << i;
	}

	// the same mask again gives the same lists
	const auto before = v.interactive_edges_y().size();
	// a recompute has to replace the lists; adding to them would double the edges and list each id
	// twice
	v.recompute(v.default_visibility_mask(), false);
	EXPECT_EQ(v.interactive_edges_y().size(), before);
	EXPECT_EQ(item_ids(v.interactive_items()), (strings{ "anim", "right", "left" }));

	// the animated item moves with its output once tags are resolved
	m_file->resolve_tags();
	layout_view_item &anim = *v.get_item("anim");
	// halfway between states 0 and 10 the item spans 1 to 2 of 3. Values below the first state or
	// above the last, as -3 and 20 further down, hold the nearest end and don't extrapolate
	machine().output().set_value("pos", 5);
	expect_bounds(anim.bounds(), 1.0f / 3.0f, 0, 2.0f / 3.0f, 1);
	machine().output().set_value("pos", -3);
	expect_bounds(anim.bounds(), 0, 0, 1.0f / 3.0f, 1);
	machine().output().set_value("pos", 20);
	expect_bounds(anim.bounds(), 2.0f / 3.0f, 0, 1, 1);
}

TEST_F(LayoutView, CallbacksRunOnRecomputeAndPreload)
{
	// the view has already been computed once when view() returns; the callbacks are set after
	// that, so only the calls below are counted
	layout_view &v = view(V("<element ref=\"e\"/>"));
	int recomputed = 0, preloaded = 0;
	v.set_recomputed_callback([&recomputed] () { ++recomputed; });
	v.set_preload_callback([&preloaded] () { ++preloaded; });
	v.recompute(0, false);
	v.preload();
	EXPECT_EQ(recomputed, 1);
	EXPECT_EQ(preloaded, 1);
}


class LayoutItem : public laytest::Layout
{
protected:
	// resolves the tags as well, so outputs and ports are connected on return. Each call replaces
	// the document in m_file, and a reference from an earlier call must not be used after it
	layout_view_item &item(const std::string &attrs, const std::string &children = "")
	{
		m_file = load(doc(V("<element ref=\"e\" id=\"x\" " + attrs + ">" + children + "</element>")));
		m_file->resolve_tags();
		return *m_file->views().front().get_item("x");
	}

	// the global notifier stays installed for the program's life
	static inline std::vector<std::pair<std::string, int>> s_seen;
	// a static member, since the notifier is a plain function pointer. The name is stored as a
	// std::string, so an entry doesn't depend on the caller's buffer
	static void count_notify(const char *name, std::int32_t value, void *)
	{
		s_seen.emplace_back(name, value);
	}
};

TEST_F(LayoutItem, OutputIsCreatedAndSetToTheDefaultState)
{
	auto &seen = s_seen;
	// installed before the item is made, or the first write of the default state would go unseen
	machine().output().set_global_notifier(&count_notify, nullptr);
	// the output must not exist yet, otherwise the checks below could not tell that the item
	// created it
	ASSERT_EQ(machine().output().find_item("lamp_new"), nullptr);
	layout_view_item &i = item("name=\"lamp_new\"");
	ASSERT_NE(machine().output().find_item("lamp_new"), nullptr);
	EXPECT_EQ(machine().output().get_value("lamp_new"), 3);
	EXPECT_EQ(i.element_state(), 3);
	EXPECT_NE(std::find(seen.begin(), seen.end(), std::make_pair(std::string("lamp_new"), 3)), seen.end());
	// the item reads the output each time it is asked, with no recompute in between
	machine().output().set_value("lamp_new", 9);
	EXPECT_EQ(i.element_state(), 9);
	// without an animation source the element state animates
	EXPECT_EQ(i.animation_state(), 9);
}

TEST_F(LayoutItem, AnimationAndScrollSources)
{
	// the masked bits are shifted down to bit 0: 0x0b & 0x0c is 8, and 8 >> 2 is 2. The element
	// state has its own source and stays 3
	layout_view_item &a = item("", "<animate name=\"anim_out\" mask=\"0x0c\"/>");
	machine().output().set_value("anim_out", 0x0b);
	EXPECT_EQ(a.animation_state(), 2);
	EXPECT_EQ(a.element_state(), 3);

	// without min and max the range is 0 to the shifted mask, here 255, and 0x8000 becomes 128.
	// Wrapping counts the positions instead, 255 + 1, so that the last one isn't the same as the
	// first. A minimum above the maximum runs the scroll backwards: 10 gives 0, 0 gives 1
	const struct { const char *scroll; int value; float plain; } cases[] = {
		{ "<xscroll name=\"sx\" mask=\"0xff00\"/>", 0x8000, 128.0f / 255.0f },
		{ "<xscroll name=\"sx\" mask=\"0xff00\" wrap=\"yes\"/>", 0x8000, 128.0f / 256.0f },
		{ "<xscroll name=\"sx\" min=\"10\" max=\"0\"/>", 10, 0.0f },
		{ "<xscroll name=\"sx\" min=\"10\" max=\"0\"/>", 0, 1.0f },
		{ "<xscroll name=\"sx\" min=\"10\" max=\"0\"/>", 5, 0.5f },
		// the whole 32-bit range wraps onto itself
		{ "<xscroll name=\"sx\" min=\"0\" max=\"$FFFFFFFF\" wrap=\"1\"/>", 7, 0.0f },
	};
	for (const auto &c : cases)
	{
		layout_view_item &i = item("", c.scroll);
		// set for every case, because outputs belong to the machine and keep the last case's value
		// when the document is replaced
		machine().output().set_value("sx", c.value);
		EXPECT_FLOAT_EQ(i.scroll_pos_x(), c.plain) << c.scroll << " at " << c.value;
		EXPECT_EQ(i.scroll_pos_y(), 0.0f);
	}

	// the visible size is kept between 0.01 and 1, so 0 is raised and 2 lowered
	EXPECT_FLOAT_EQ(item("", "<xscroll size=\"0\"/><yscroll size=\"2\"/>").scroll_size_x(), 0.01f);
	EXPECT_FLOAT_EQ(item("", "<xscroll size=\"0\"/><yscroll size=\"2\"/>").scroll_size_y(), 1.0f);
	// masks may be written with $ for hexadecimal; the mask $f makes 15 the end of the range
	EXPECT_FLOAT_EQ(item("", "<yscroll name=\"sy\" mask=\"$f\"/>").scroll_pos_y(), float(machine().output().get_value("sy") & 0xf) / 15.0f);
}

TEST_F(LayoutItem, SettersReplaceSourcesUntilTagsAreResolved)
{
	layout_view_item &i = item("");
	// tags are resolved by now, so these callbacks replace the sources that were just connected
	i.set_element_state_callback([] () { return 42; });
	i.set_bounds_callback([] () { return render_bounds{ 1.0f, 2.0f, 3.0f, 4.0f }; });
	i.set_scroll_pos_x_callback([] () { return 0.75f; });
	EXPECT_EQ(i.element_state(), 42);
	EXPECT_EQ(i.bounds().y1, 4.0f);
	EXPECT_EQ(i.scroll_pos_x(), 0.75f);

	// an empty delegate brings back the item's own source, here the default state 3
	i.set_element_state_callback(layout_view_item::state_delegate());
	EXPECT_EQ(i.element_state(), 3);
	i.set_color_callback([] () { return render_color{ 0.5f, 0.0f, 0.0f, 0.0f }; });
	// resolving again reconnects every source and drops the callbacks, so code that sets them has
	// to do so afterwards. Bounds return to the unit square, the colour to opaque and the scroll
	// to 0
	m_file->resolve_tags();
	EXPECT_EQ(i.bounds().y1, 1.0f);
	EXPECT_EQ(i.color().a, 1.0f);
	EXPECT_EQ(i.scroll_pos_x(), 0.0f);
}

TEST_F(LayoutItem, InputPortSources)
{
	// an active-low button: released reads 0x10
	ioport_port &port = *machine().ioport().port_add(":layout_button");
	// the field covers bit 0x10 and has it set by default, so a pressed button clears the bit
	port.field_append(IPT_OTHER, 0x10, 0x10);
	port.live().defvalue = 0x10;

	// a masked input gives 1 when the bit differs from its default, so pressing an active-low
	// button gives 1. With inputraw the bit is taken as read and shifted down: 0x10 >> 4 is 1 when
	// released. Having a port turns clickthrough off unless the attribute asks for it
	const struct { const char *attrs; int released, pressed; bool clickthrough; } cases[] = {
		{ "inputtag=\"layout_button\" inputmask=\"0x10\"", 0, 1, false },
		{ "inputtag=\"layout_button\" inputmask=\"0x10\" inputraw=\"yes\"", 1, 0, false },
		{ "inputtag=\"layout_button\" inputmask=\"0x10\" clickthrough=\"yes\"", 0, 1, true },
		// a tag naming no port leaves the fixed state
		{ "inputtag=\"no_such_port\" inputmask=\"0x10\"", 3, 3, true },
	};
	for (const auto &c : cases)
	{
		layout_view_item &i = item(c.attrs);
		// the port is shared by all cases, so each one begins and ends with the button released
		port.live().digital = 0;
		EXPECT_EQ(i.element_state(), c.released) << c.attrs;
		port.live().digital = 0x10;
		EXPECT_EQ(i.element_state(), c.pressed) << c.attrs;
		port.live().digital = 0;
		EXPECT_EQ(i.clickthrough(), c.clickthrough) << c.attrs;
		// rebuilds the interactive list with the tag resolved. An item with a port is listed even
		// when it lets clicks through; without a port or clickthrough="no" it isn't
		m_file->views().front().recompute(~0U, false);
		EXPECT_EQ(m_file->views().front().interactive_items().size(), (std::string(c.attrs).find("no_such") == std::string::npos) ? 1U : 0U) << c.attrs;
	}

	// scroll and animation use the port's value as read, without comparing it with the default:
	// released gives 0x10 >> 4 = 1, the end of a range of 0 to 1, and pressed gives 0
	layout_view_item &scroll = item("", "<xscroll inputtag=\"layout_button\" mask=\"0x10\"/><animate inputtag=\"layout_button\" mask=\"0x10\"/>");
	port.live().digital = 0;
	EXPECT_EQ(scroll.scroll_pos_x(), 1.0f);
	EXPECT_EQ(scroll.animation_state(), 1);
	port.live().digital = 0x10;
	EXPECT_EQ(scroll.scroll_pos_x(), 0.0f);
	EXPECT_EQ(scroll.animation_state(), 0);
}

TEST_F(LayoutItem, ScreenReferencesDropOnlyTheirView)
{
	devtest::capture_output warnings;
	// "dev" names a device that is no screen, "nothing" names no device at all; both are refused
	// with the same message. A screen with neither tag nor index counts as index -1
	m_file = load(doc(E +
			"<view name=\"good\"><screen index=\"1\"/></view>"
			"<view name=\"bad index\"><screen index=\"2\"/></view>"
			"<view name=\"no index\"><screen/></view>"
			"<view name=\"bad tag\"><screen tag=\"dev\"/></view>"
			"<view name=\"missing tag\"><screen tag=\"nothing\"/></view>"
			"<view name=\"tagged\"><screen tag=\"lcd\" index=\"0\"/><element ref=\"e\" index=\"0\"/></view>"));
	ASSERT_EQ(m_file->views().size(), 2U);
	EXPECT_EQ(m_file->views().front().items().front().screen(), screen("lcd"));
	const layout_view &tagged = m_file->views().back();
	// the tag wins over the index: index 0 alone would have given the other screen
	EXPECT_EQ(tagged.items().front().screen(), screen("lcd"));
	// an element may name a screen too, and then holds both
	EXPECT_EQ(tagged.items().back().screen(), screen("screen"));
	EXPECT_NE(tagged.items().back().element(), nullptr);
	EXPECT_EQ(warnings.on(OSD_OUTPUT_CHANNEL_WARNING), (strings{
			"Error instantiating layout view bad index: invalid screen index 2\n",
			"Error instantiating layout view no index: invalid screen index -1\n",
			"Error instantiating layout view bad tag: invalid screen tag 'dev'\n",
			"Error instantiating layout view missing tag: invalid screen tag 'nothing'\n" }));
}

} // anonymous namespace
