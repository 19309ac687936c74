// Layout documents: the root and its children, error reporting, the
// expansion limits, and the CD-i player's built-in views.
#include "emu/alloc_counter.h"
#include "layout_fixture.h"

#include "emu/emu_exception.h"
#include "emu/video/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using strings = std::vector<std::string>;

// Adds nothing to laytest::Layout, but gives these tests a suite name of their own.
class LayoutFile : public laytest::Layout
{
};

strings view_names(const layout_file &file)
{
	// The names keep the order of views(), which the built-in views are checked against.
	strings names;
	for (const layout_view &v : file.views())
		names.push_back(v.name());
	return names;
}

TEST_F(LayoutFile, RootAndVersion)
{
	// The version is read without expanding it, so "~v~" counts as 0 although the document defines
	// v. Views may not stand inside a document-level repeat. The second element "a" holding an
	// unknown component reports that component, so an element's content is parsed before its name
	// is checked for duplicates. In the last row one bad view makes the whole document fail,
	// although the view before it is good.
	const struct { std::string text; const char *message; } cases[] = {
		{ "<vornlayout version=\"3\"/>", "Error parsing XML layout: unsupported version 3" },
		{ "<vornlayout/>", "Error parsing XML layout: unsupported version 0" },
		{ "<vornlayout version=\"~v~\"><param name=\"v\" value=\"2\"/></vornlayout>", "Error parsing XML layout: unsupported version 0" },
		{ "<mamelayout version=\"2\"/>", "Error parsing XML layout: missing vornlayout node" },
		{ "<vornlayout version=\"2\"><repeat count=\"2\"><view name=\"v\"/></repeat></vornlayout>", "Error parsing XML layout: unknown layout item view" },
		{ "<vornlayout version=\"2\"><screen/></vornlayout>", "Error parsing XML layout: unknown layout item screen" },
		{ "<vornlayout version=\"2\"><element/></vornlayout>", "Error parsing XML layout: element must have non-empty name attribute" },
		{ "<vornlayout version=\"2\"><element name=\"a\"/><element name=\"a\"/></vornlayout>", "Error parsing XML layout: duplicate element name a" },
		{ "<vornlayout version=\"2\"><element name=\"a\"/><element name=\"a\"><nothing/></element></vornlayout>", "Error parsing XML layout: unknown element component nothing" },
		{ "<vornlayout version=\"2\"><group name=\"\"/></vornlayout>", "Error parsing XML layout: group must have non-empty name attribute" },
		{ "<vornlayout version=\"2\"><group name=\"g\"/><group name=\"g\"/></vornlayout>", "Error parsing XML layout: duplicate group name g" },
		{ "<vornlayout version=\"2\"><repeat/></vornlayout>", "Error parsing XML layout: repeat must have positive integer count attribute" },
		{ "<vornlayout version=\"2\"><repeat count=\"x\"/></vornlayout>", "Error parsing XML layout: repeat must have positive integer count attribute" },
		{ "<vornlayout version=\"2\"><element name=\"e\"/><view name=\"v\"><screen index=\"0\"/></view><view name=\"w\"><knob/></view></vornlayout>", "Error parsing XML layout: unknown view item knob" },
	};
	for (const auto &c : cases)
		EXPECT_EQ(error(c.text), c.message) << c.text;
}

TEST_F(LayoutFile, ElementsFromRepeatsAndDocumentsWithoutViews)
{
	// The generator runs 0, 1 over the two passes, so the repeat makes lamp0 and lamp1, and
	// "plain" brings the count to three. A document without views still loads.
	m_file = load(doc("<repeat count=\"2\"><param name=\"n\" start=\"0\" increment=\"1\"/><element name=\"lamp~n~\"><testfill/></element></repeat><element name=\"plain\"/>"));
	EXPECT_TRUE(m_file->views().empty());
	ASSERT_EQ(m_file->elements().size(), 3U);
	EXPECT_EQ(m_file->elements().count("lamp0"), 1U);
	EXPECT_EQ(m_file->elements().count("lamp1"), 1U);
	EXPECT_EQ(&m_file->device(), &root());

	// elements after the views are there when the views are built
	m_file = load(doc("<view name=\"v\"><element ref=\"late\"/></view><element name=\"late\"/>"));
	EXPECT_EQ(m_file->views().size(), 1U);
}

TEST_F(LayoutFile, ScriptsReachTheHookOnceWhenThereAreViews)
{
	devtest::capture_output out;
	// Scripts in a document without views are passed over in silence.
	m_file = load(doc("<script>a</script><script>b</script>"));
	EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
	// The two scripts stand on either side of the view, yet one message appears: the hook runs
	// once per document, not once per script.
	m_file = load(doc("<script>a</script><view name=\"v\"/><script>b</script>"));
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), strings{ "Layout scripts are not supported (Lua removed)\n" });
}

TEST_F(LayoutFile, ResolveTagsReachesItemsThenTheCallback)
{
	// The item shows its state through the output "resolve_me", which lets the test see when the
	// item was resolved.
	m_file = load(doc("<element name=\"e\" defstate=\"1\"/><view name=\"v\"><element ref=\"e\" name=\"resolve_me\"/></view>"));
	int calls = 0;
	// The check inside the callback proves the order: the output must already hold the default
	// state 1 when the callback runs.
	m_file->set_resolve_tags_callback([&] () { ++calls; EXPECT_EQ(machine().output().get_value("resolve_me"), 1); });
	m_file->resolve_tags();
	EXPECT_EQ(calls, 1);
	// An empty delegate removes the callback, and resolving again must cope with having none, so
	// the count stays at 1.
	m_file->set_resolve_tags_callback(layout_file::resolve_tags_delegate());
	m_file->resolve_tags();
	EXPECT_EQ(calls, 1);
}

TEST_F(LayoutFile, HostileDocumentsStopAtTheLimits)
{
	// a chain of 100 groups, each placing the next
	std::string chain;
	// Each group places the next one and the last is empty, so the view reaches 100 levels
	// although no group refers back to itself.
	for (int i = 0; i < 100; ++i)
		chain += "<group name=\"g" + std::to_string(i) + "\">" + ((i < 99) ? "<group ref=\"g" + std::to_string(i + 1) + "\"/>" : std::string()) + "</group>";
	EXPECT_EQ(error(doc(chain + "<view name=\"v\"><group ref=\"g0\"/></view>")), "Error parsing XML layout: layout nested more than 64 levels deep");

	// These repeats create no items, so the passes themselves must count towards the limit;
	// otherwise a single tag could keep the loader busy for a billion passes. The three documents
	// cover the repeat at document level, in a view and in a group.
	EXPECT_EQ(error(doc("<repeat count=\"1000000000\"/>")), "Error parsing XML layout: layout expands to more than 1000000 items");
	EXPECT_EQ(error(doc("<view name=\"v\"><repeat count=\"1000000000\"><param name=\"p\" value=\"1\"/></repeat></view>")), "Error parsing XML layout: layout expands to more than 1000000 items");
	EXPECT_EQ(error(doc("<group name=\"g\"><repeat count=\"1000000000\"/></group><view name=\"v\"><group ref=\"g\"/></view>")), "Error parsing XML layout: layout expands to more than 1000000 items");

	// doubling at every level: few nodes, endless placements
	std::string doubling = "<group name=\"d0\"/>";
	// Each group places the one below it twice, so d39 would lead to 2^39 placements of d0, about
	// 550 billion. The nesting stays at about 40 levels, under the limit of 64, which leaves the
	// item count to stop it.
	for (int i = 1; i < 40; ++i)
		doubling += "<group name=\"d" + std::to_string(i) + "\"><group ref=\"d" + std::to_string(i - 1) + "\"/><group ref=\"d" + std::to_string(i - 1) + "\"/></group>";
	EXPECT_EQ(error(doc(doubling + "<view name=\"v\"><group ref=\"d39\"/></view>")), "Error parsing XML layout: layout expands to more than 1000000 items");
}


TEST_F(LayoutFile, CdiBuiltInViews)
{
	m_file = load(laytest::cdi_layout);
	// The extra parentheses keep the preprocessor from splitting the braced list into macro
	// arguments at its commas.
	EXPECT_EQ(view_names(*m_file), (strings{
			"Main Screen Standard (4:3)", "LCD Standard (15:3)", "Main Screen Pixel Aspect (96:35)",
			"LCD Pixel Aspect (96:11)", "Main Screen + LCD", "Main Screen Only" }));

	// One row per view, in the order of the names above. The pixel aspects are the screen sizes
	// themselves, 768x280 and 192x22, and 15:3 is 5. The view with both screens keeps the main
	// screen's aspect, so the LCD doesn't widen it.
	const struct { float aspect; unsigned screens; } expected[] = {
		{ 4.0f / 3.0f, 1 }, { 5.0f, 1 }, { 768.0f / 280.0f, 1 }, { 192.0f / 22.0f, 1 }, { 768.0f / 280.0f, 2 }, { 768.0f / 280.0f, 1 },
	};
	auto it = m_file->views().begin();
	for (const auto &e : expected)
	{
		EXPECT_FLOAT_EQ(it->effective_aspect(), e.aspect) << it->name();
		EXPECT_EQ(it->visible_screen_count(), e.screens) << it->name();
		EXPECT_FALSE(it->has_art());
		++it;
	}
	// Index 4 is "Main Screen + LCD". Its LCD item comes first and its main screen last.
	const layout_view &both = *std::next(m_file->views().begin(), 4);
	EXPECT_EQ(both.items().front().screen(), screen("lcd"));
	EXPECT_EQ(both.items().back().screen(), screen("screen"));
	// The LCD is placed at the main screen's pixel scale: its right edge is 192 / 768 = 0.25 of
	// the width and its bottom 22 / 280 of the height.
	const render_bounds lcd = both.items().front().bounds();
	EXPECT_FLOAT_EQ(lcd.x1, 192.0f / 768.0f);
	EXPECT_FLOAT_EQ(lcd.y1, 22.0f / 280.0f);
}

TEST_F(LayoutFile, ReadingSourcesAllocatesNothing)
{
	m_file = load(laytest::cdi_layout);
	// Loading and resolving may allocate, so both are done before the counter starts.
	m_file->resolve_tags();
	float sum = 0.0f;
	alloc_counter::start();
	for (const layout_view &v : m_file->views())
	{
		for (const layout_view_item &i : v.items())
		{
			// The values are summed and the sum is checked later, so the reads have a visible use
			// and can't be dropped as dead code.
			sum += i.bounds().x1 + i.color().a + float(i.element_state()) + float(i.animation_state());
			sum += i.scroll_size_x() + i.scroll_size_y() + i.scroll_pos_x() + i.scroll_pos_y();
		}
	}
	// The counter stops before the sum is checked, so that check is not part of the count.
	EXPECT_EQ(alloc_counter::stop(), 0);
	EXPECT_GT(sum, 0.0f);
}

} // anonymous namespace
