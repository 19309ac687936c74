// Which layouts a target loads and the views it generates for the screens;
// the "video" configuration section.
#include "render_target_fixture.h"

#include "emu/machine/config_fixture.h"
#include "layout_fixture.h"

#include "emu/emu_exception.h"
#include "emu/machine/config.h"
#include "emu/render/rendlay.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <string>
#include <vector>

namespace render_target_config_test {

using namespace rtt;
using strings = std::vector<std::string>;

// Written as escaped bytes so that comparing the grid views' names does not depend on the encoding
// the source is read in.
const char *const TIMES = "\xc3\x97";

// The body goes in unescaped, so it has to be well-formed XML unless a parse error is wanted.
std::string doc(const std::string &body) { return "<vornlayout version=\"2\">" + body + "</vornlayout>"; }

// Puts each screen at x = 5 * index with a width of 4. Screens 0 and 1 then span 0 to 4 and 5 to 9
// and never overlap.
std::string screen_view(const char *name, const std::vector<int> &screens)
{
	std::string body = std::string("<view name=\"") + name + "\">";
	for (int s : screens)
		body += "<screen index=\"" + std::to_string(s) + "\"><bounds x=\"" + std::to_string(s * 5) + "\" y=\"0\" width=\"4\" height=\"3\"/></screen>";
	return body + "</view>";
}

// An ofstream does not create missing directories, so the parents are made first. The temporary
// stream is closed at the end of its statement, which leaves the file complete before a machine
// looks for it.
void write_file(const std::filesystem::path &path, const std::string &text)
{
	std::filesystem::create_directories(path.parent_path());
	std::ofstream(path, std::ios::binary) << text;
}

class RenderLoading : public ::testing::Test
{
protected:
	void SetUp() override { laytest::register_test_kind(); }
};

// ---------------------------------------------------------------------------
// generated views

TEST_F(RenderLoading, GeneratedViewsFollowTheScreens)
{
	// Starts from a std::string because the + operator cannot join two character pointers.
	const std::string two = std::string("2") + TIMES + "2 ";
	// An empty builtin means that the system has no layout of its own, so its views are all
	// generated ones.
	struct row
	{
		const char *what;
		std::vector<screen_shape> screens;
		std::string builtin; // view bodies of the system's layout
		strings names;
	};
	// The rows pin down when a view is generated. 384 x 280 reduces by 8 to 48:35, which is not
	// 4:3, so a pixel aspect view is added; 640 x 480 is already 4:3 and gets none. Combined views
	// need at least two screens and are left out, as is the cocktail view, once a loaded view
	// shows both. Three screens bring the 2 by 2 grids but no cocktail view.
	const std::vector<row> rows = {
		{ "one 384 x 280", { { "screen", 384, 280 } }, screen_view("Builtin", { 0 }),
			{ "Builtin", "Screen 0 Standard (4:3)", "Screen 0 Pixel Aspect (48:35)", "Cocktail" } },
		{ "square pixels", { { "screen", 640, 480 } }, "",
			{ "Screen 0 Standard (4:3)", "Cocktail" } },
		{ "rotated", { { "screen", 384, 280, ROT90 } }, "",
			{ "Screen 0 Standard (3:4)", "Screen 0 Pixel Aspect (35:48)", "Cocktail" } },
		{ "two screens", { { "screen", 320, 240 }, { "lcd", 320, 240 } }, "",
			{ "Screen 0 Standard (4:3)", "Screen 1 Standard (4:3)", "Left-to-Right", "Left-to-Right (Gapless)", "Top-to-Bottom", "Top-to-Bottom (Gapless)", "Cocktail" } },
		{ "two screens, one loaded view of both", { { "screen", 320, 240 }, { "lcd", 320, 240 } }, screen_view("Both", { 0, 1 }),
			{ "Both", "Screen 0 Standard (4:3)", "Screen 1 Standard (4:3)" } },
		{ "three screens", { { "screen", 320, 240 }, { "lcd", 320, 240 }, { "third", 320, 240 } }, "",
			{ "Screen 0 Standard (4:3)", "Screen 1 Standard (4:3)", "Screen 2 Standard (4:3)",
				"Left-to-Right", "Left-to-Right (Gapless)", "Top-to-Bottom", "Top-to-Bottom (Gapless)",
				two + "Left-to-Right, Top-to-Bottom", two + "Left-to-Right, Top-to-Bottom (Gapless)",
				two + "Top-to-Bottom, Left-to-Right", two + "Top-to-Bottom, Left-to-Right (Gapless)" } },
	};
	for (const row &r : rows)
	{
		// Declared before the host so that it is destroyed after it: the machine is only given a
		// pointer to the record.
		std::unique_ptr<packed_layout> builtin;
		if (!r.builtin.empty())
			builtin = std::make_unique<packed_layout>(doc(r.builtin));
		machine_host host(r.screens, builtin ? &builtin->record : nullptr);
		// The whole list is compared in order, so an extra, missing or moved view fails as well as
		// a misnamed one.
		EXPECT_EQ(view_names(*host.window()), r.names) << r.what;
	}
}

// The cocktail view holds the one screen twice, the upper copy turned by 180 degrees. Each copy is
// 3 high and the gap between them is 0.03, which makes 6.03 in all.
TEST_F(RenderLoading, CocktailMirrorsTheScreenAbove)
{
	machine_host host({ { "screen", 384, 280 } });
	render_target &t = *host.window();
	t.set_view(t.configured_view("Cocktail", 0, 1));
	const layout_view &view = *t.current_view();
	// A name without a match makes configured_view fall back to some other view, so the name is
	// checked before the geometry is.
	ASSERT_EQ(view.name(), "Cocktail");
	// from y -3.03 to 3 over a width of 4
	EXPECT_NEAR(view.effective_aspect(), 4.0f / 6.03f, 1e-5);
	ASSERT_EQ(view.items().size(), 2u);
	EXPECT_EQ(view.items().front().orientation(), ROT180);
	// Item bounds are fractions of the view. The upper copy ends at 3 / 6.03, about 0.4975, and
	// the lower one starts at 3.03 / 6.03, about 0.5025.
	const render_bounds upper = view.items().front().bounds();
	const render_bounds lower = view.items().back().bounds();
	EXPECT_NEAR(upper.y1, 3.0f / 6.03f, 1e-5);
	EXPECT_NEAR(lower.y0, 3.03f / 6.03f, 1e-5);
}

TEST_F(RenderLoading, GridViewsLeaveTheLastCellEmpty)
{
	machine_host host({ { "screen", 320, 240 }, { "lcd", 320, 240 }, { "third", 320, 240 } });
	render_target &t = *host.window();
	screen_device *const s[] = { &host.screen("screen"), &host.screen("lcd"), &host.screen("third") };
	// Both numbers are indexes into s. Filling by rows puts screen 1 to the right of screen 0 and
	// screen 2 below it; filling by columns swaps the two.
	struct row { std::string name; int below_first; int right_of_first; };
	const row rows[] = {
		{ std::string("2") + TIMES + "2 Left-to-Right, Top-to-Bottom", 2, 1 },
		{ std::string("2") + TIMES + "2 Top-to-Bottom, Left-to-Right", 1, 2 },
	};
	for (const row &r : rows)
	{
		t.set_view(t.configured_view(r.name.c_str(), 0, 1));
		const layout_view &view = *t.current_view();
		ASSERT_EQ(view.name(), r.name);
		ASSERT_EQ(view.items().size(), 3u) << r.name;
		// Keyed by screen, so the checks do not depend on the order of the items. With a cell 1
		// wide and 0.75 high, two rows and a gap of 0.0075 make 1.5075, and the gap comes out at
		// about 0.005 of the view's height.
		std::map<const screen_device *, render_bounds> at;
		for (const layout_view_item &item : view.items())
			at[item.screen()] = item.bounds();
		// 4:3 cells with a gap of 0.75 % of the smaller side
		EXPECT_NEAR(at[s[r.below_first]].y0 - at[s[0]].y1, 0.0075f / (1.5075f), 1e-4) << r.name;
		EXPECT_NEAR(at[s[r.below_first]].x0, at[s[0]].x0, 1e-6) << r.name;
		EXPECT_GT(at[s[r.right_of_first]].x0, at[s[0]].x1) << r.name;
		EXPECT_NEAR(at[s[r.right_of_first]].y0, at[s[0]].y0, 1e-6) << r.name;
	}
}

TEST_F(RenderLoading, NoScreensFallsBackToTheWarningView)
{
	{
		// No window target exists without screens, so the test allocates a target itself to see
		// what it loads.
		machine_host host({});
		EXPECT_FALSE(host.window());
		render_target &t = *host.render().target_alloc();
		EXPECT_EQ(view_names(t), strings{ "No screens attached" });
		const layout_view &view = *t.current_view();
		EXPECT_FLOAT_EQ(view.effective_aspect(), 280.0f / 150.0f);
		ASSERT_EQ(view.items().size(), 1u);
		// The single item is drawn from an element, as there is no screen it could show.
		EXPECT_TRUE(view.items().front().element());
	}
	{
		// a view of the system's own stands instead
		packed_layout builtin(doc("<view name=\"Panel\"><element ref=\"e\"><bounds x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></element></view>"
				"<element name=\"e\"><testfill/></element>"));
		machine_host host({}, &builtin.record);
		render_target &t = *host.render().target_alloc();
		EXPECT_EQ(view_names(t), strings{ "Panel" });
	}
}

// ---------------------------------------------------------------------------
// files on the art path

class ArtFiles : public RenderLoading
{
protected:
	// Has to stay ahead of art1 and art2: members are initialised in the order of their
	// declaration and both paths are built from this one.
	savetest::scratch_dir scratch;
	std::filesystem::path art1 = scratch.path / "art1";
	std::filesystem::path art2 = scratch.path / "art2";
};

TEST_F(ArtFiles, SearchOrderAndOverride)
{
	// The folder and the file carry the name of the system that machine_host starts, which is how
	// they are found without any option naming them.
	write_file(art1 / "cdimono1" / "cdimono1.lay", doc(screen_view("System", { 0 })));
	write_file(art2 / "cdimono1" / "cdimono1.lay", doc(screen_view("System again", { 0 })));
	write_file(art1 / "over" / "default.lay", doc(screen_view("Override", { 0 })));
	packed_layout builtin(doc(screen_view("Builtin", { 0 })));
	// A semicolon separates the directories, and they are searched from left to right.
	const std::string artpath = art1.string() + ";" + art2.string();

	{
		// Both directories contribute their file instead of the first one hiding the second. The
		// built-in views follow those from files, and the generated ones come last.
		machine_host host({ { "screen", 320, 240 } }, &builtin.record, 0, [&artpath] (emu_options &o) { o.set_value("artpath", artpath); });
		render_target &t = *host.window();
		EXPECT_EQ(view_names(t), (strings{ "System", "System again", "Builtin", "Screen 0 Standard (4:3)", "Cocktail" }));
		EXPECT_TRUE(t.external_artwork());
	}
	{
		// With an override, neither the system's own files nor the built-in layout are loaded,
		// although all of them are still there to be found.
		machine_host host({ { "screen", 320, 240 } }, &builtin.record, 0, [&artpath] (emu_options &o) {
			o.set_value("artpath", artpath);
			o.set_value("override_artwork", "over");
		});
		render_target &t = *host.window();
		EXPECT_EQ(view_names(t), (strings{ "Override", "Screen 0 Standard (4:3)", "Cocktail" }));
		EXPECT_TRUE(t.external_artwork());
	}
	{
		// the fallback only when nothing else was found
		std::filesystem::remove_all(art1 / "cdimono1");
		// Both system folders have to go, and the next host gets no built-in layout either; any of
		// these would count as found and keep the fallback from loading.
		std::filesystem::remove_all(art2 / "cdimono1");
		machine_host host({ { "screen", 320, 240 } }, nullptr, 0, [&artpath] (emu_options &o) {
			o.set_value("artpath", artpath);
			o.set_value("fallback_artwork", "over");
		});
		EXPECT_EQ(view_names(*host.window()), (strings{ "Override", "Screen 0 Standard (4:3)", "Cocktail" }));
		// Views from the fallback file do not count as external artwork, unlike the same file
		// loaded as the override above.
		EXPECT_FALSE(host.window()->external_artwork());
	}
}

// Two broken files and a broken built-in record are met in one start. Each has to leave its own
// warning, and the machine still has to come up with a usable view.
TEST_F(ArtFiles, BadInputIsAWarningAndSkipped)
{
	write_file(art1 / "cdimono1" / "cdimono1.lay", "<vornlayout version=\"2\"><view name=\"x\">");
	// Well-formed XML, so it gets past the parser and is refused for its version alone.
	write_file(art2 / "cdimono1" / "cdimono1.lay", "<vornlayout version=\"3\"/>");
	const std::string artpath = art1.string() + ";" + art2.string();
	// Compressed correctly but recorded as 5000 bytes, so that decompression yields fewer than
	// promised.
	packed_layout truncated(doc(screen_view("Builtin", { 0 })), 5000);
	// The recorded size is right here, so decompression succeeds and only the parsing fails.
	packed_layout notxml("this is no XML <<<");

	struct row { const char *what; const internal_layout *builtin; };
	const row rows[] = { { "truncated", &truncated.record }, { "not XML", &notxml.record } };
	for (const row &r : rows)
	{
		// Has to exist before the host, because the layouts are loaded and the warnings given
		// while the machine starts.
		cfgtest::capture_channel warnings(OSD_OUTPUT_CHANNEL_WARNING);
		machine_host host({ { "screen", 320, 240 } }, r.builtin, 0, [&artpath] (emu_options &o) { o.set_value("artpath", artpath); });
		const strings &lines = warnings.lines;
		// The rest of the parser's message is not compared, only the part up to the column number.
		const auto has_prefix = [&lines] (const std::string &prefix) {
			return std::any_of(lines.begin(), lines.end(), [&prefix] (const std::string &l) { return l.compare(0, prefix.size(), prefix) == 0; });
		};
		EXPECT_TRUE(has_prefix("Error parsing XML layout file 'cdimono1' at line 1 column ")) << r.what;
		EXPECT_TRUE(warnings.has("Error parsing XML layout: unsupported version 3\n")) << r.what;
		EXPECT_TRUE(warnings.has("Improperly formatted XML layout file 'cdimono1', ignoring\n")) << r.what;
		if (r.builtin == &truncated.record)
		{
			// Rebuilds the text that was packed, since its length is the byte count the warning
			// reports.
			const std::string text = doc(screen_view("Builtin", { 0 }));
			EXPECT_TRUE(warnings.has(util::string_format("render_target::load_layout_file: expected 5000 bytes of decompressed data but only got %u\n", unsigned(text.size()))));
			// what did arrive is a whole document
			EXPECT_EQ(view_names(*host.window()).front(), "Builtin");
		}
		else
		{
			EXPECT_TRUE(warnings.has("render_target::load_layout_file: Improperly formatted XML string, ignoring\n")) << r.what;
			// Nothing could be loaded from any source, so the first generated view leads the list.
			EXPECT_EQ(view_names(*host.window()).front(), "Screen 0 Standard (4:3)") << r.what;
		}
	}
}

// ---------------------------------------------------------------------------
// the "video" section

class VideoSection : public RenderLoading
{
protected:
	// The DEFAULT pass runs without a node once the window exists. After it save() returns an
	// empty string, which lets each test read only its own changes from the output.
	void SetUp() override
	{
		RenderLoading::SetUp();
		cdi = std::make_unique<packed_layout>(cdi_layout);
		host = std::make_unique<machine_host>(std::vector<screen_shape>{ { "screen", 768, 280 }, { "lcd", 192, 22 } }, &cdi->record);
		window = host->window();
		render().config_load(config_type::DEFAULT, config_level::DEFAULT, nullptr);
	}

	render_manager &render() { return host->render(); }

	// the section's children, one line each
	std::string save()
	{
		util::xml::file::ptr file = util::xml::file::create();
		// Only the children of this node are returned, so the expected strings never mention
		// "video" itself.
		util::xml::data_node *const node = file->add_child("video", nullptr);
		render().config_save(config_type::SYSTEM, node);
		return flatten(*node);
	}

	// Writes a node's children as text: the name, then " attribute=value" for each attribute, then
	// nested children in brackets, then a semicolon. A target with index 0 and rotate 90 becomes
	// "target index=0 rotate=90;".
	static std::string flatten(const util::xml::data_node &node)
	{
		std::string result;
		for (const util::xml::data_node *child = node.get_first_child(); child; child = child->get_next_sibling())
		{
			result += std::string(child->name());
			for (const auto &attr : child->attributes())
				result += " " + attr.name + "=" + attr.value;
			const std::string inner = flatten(*child);
			if (!inner.empty())
				result += " [" + inner + "]";
			result += ";";
		}
		return result;
	}

	// Wraps the children in a "video" element and hands over that element, not the file's root
	// node.
	void load(const std::string &children)
	{
		const util::xml::file::ptr file = laytest::parse_xml("<video>" + children + "</video>");
		ASSERT_TRUE(file);
		render().config_load(config_type::SYSTEM, config_level::SYSTEM, file->get_child("video"));
	}

	// Declared before the host and so destroyed after it, since the machine refers to the record
	// inside.
	std::unique_ptr<packed_layout> cdi;
	std::unique_ptr<machine_host> host;
	render_target *window = nullptr;
};

TEST_F(VideoSection, OnlyChangesAreWritten)
{
	EXPECT_EQ(save(), "");

	render_container &main = *render().screen_containers()[0];
	// A copy is changed and handed back whole, which leaves the other settings at the values they
	// had.
	render_container::user_settings s = main.get_user_settings();
	s.m_xscale = 1.5f;
	main.set_user_settings(s);
	window->set_view(4);
	// Targets are written before screens, and only the stretched screen appears; the second one is
	// unchanged and leaves no line.
	EXPECT_EQ(save(), "target index=0 view=Main Screen + LCD;screen index=0 hstretch=1.500000;");
}

TEST_F(VideoSection, TargetSettingsLoad)
{
	struct row { const char *what; const char *xml; const char *view; int orientation; bool zoom; };
	const row rows[] = {
		{ "a view by its exact name", "<target index=\"0\" view=\"Main Screen Only\"/>", "Main Screen Only", ROT0, false },
		{ "another letter case is no match", "<target index=\"0\" view=\"main screen only\"/>", "Main Screen Standard (4:3)", ROT0, false },
		{ "zoom 2 is ignored", "<target index=\"0\" zoom=\"2\"/>", "Main Screen Standard (4:3)", ROT0, false },
		{ "zoom 1", "<target index=\"0\" zoom=\"1\"/>", "Main Screen Standard (4:3)", ROT0, true },
		{ "rotate 45 is no rotation", "<target index=\"0\" rotate=\"45\"/>", "Main Screen Standard (4:3)", ROT0, false },
		{ "rotate 180", "<target index=\"0\" rotate=\"180\"/>", "Main Screen Standard (4:3)", ROT180, false },
		{ "no such target", "<target index=\"5\" rotate=\"180\"/>", "Main Screen Standard (4:3)", ROT0, false },
	};
	for (const row &r : rows)
	{
		// A node changes only what it names, so every row starts from the same state. View 0 is
		// "Main Screen Standard (4:3)", the name expected wherever a row does not select another
		// view.
		window->set_view(0);
		window->set_orientation(ROT0);
		window->set_zoom_to_screen(false);
		load(r.xml);
		EXPECT_STREQ(window->view_name(window->view()), r.view) << r.what;
		EXPECT_EQ(window->orientation(), r.orientation) << r.what;
		EXPECT_EQ(window->zoom_to_screen(), r.zoom) << r.what;
	}
}

TEST_F(VideoSection, RotationOfTheUiTargetKeepsTheInterfaceUpright)
{
	ASSERT_TRUE(window->is_ui_target());
	load("<target index=\"0\" rotate=\"90\"/>");
	EXPECT_EQ(window->orientation(), ROT90);
	// The container is turned the opposite way: 90 and 270 degrees add up to a full turn, so the
	// interface stays upright on the rotated target.
	EXPECT_EQ(render().ui_container().orientation(), ROT270);
	EXPECT_EQ(save(), "target index=0 rotate=90;");

	// turned and then flipped: no rotation gives that
	window->set_orientation(window->orientation() ^ ORIENTATION_FLIP_X);
	// The orientation still differs from the default, so the attribute is written, but with 0
	// because none of the quarter turns describes it.
	EXPECT_EQ(save(), "target index=0 rotate=0;");
}

TEST_F(VideoSection, ScreenSettingsOutsideTheirRangesAreIgnored)
{
	// Each attribute is judged by itself: 5, 0.05 and "nan" are dropped, while contrast and
	// hoffset from the same element are taken. Index 9 names no screen, so that element has no
	// effect.
	load("<screen index=\"0\" brightness=\"5\" contrast=\"0.5\" gamma=\"0.05\" hoffset=\"0.25\" vstretch=\"nan\"/>"
			"<screen index=\"9\" brightness=\"0.5\"/>");
	const render_container::user_settings &s = render().screen_containers()[0]->get_user_settings();
	EXPECT_EQ(s.m_brightness, 1.0f);
	EXPECT_EQ(s.m_contrast, 0.5f);
	EXPECT_EQ(s.m_gamma, 1.0f);
	EXPECT_EQ(s.m_xoffset, 0.25f);
	EXPECT_EQ(s.m_yscale, 1.0f);
	EXPECT_EQ(save(), "screen index=0 contrast=0.500000 hoffset=0.250000;");
}

TEST_F(VideoSection, CollectionsRoundTripAndTheInterfaceTarget)
{
	// Each collection has its own bit in the visibility mask: "Lamps" is bit 0 and "Dials" is bit
	// 1.
	const util::xml::file::ptr layout = laytest::parse_xml(doc(
			"<element name=\"e\"><testfill/></element>"
			"<view name=\"Panel\"><collection name=\"Lamps\"><element ref=\"e\"><bounds x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></element></collection>"
			"<collection name=\"Dials\"><element ref=\"e\"><bounds x=\"1\" y=\"0\" width=\"1\" height=\"1\"/></element></collection></view>"));
	ASSERT_TRUE(layout);
	render_target &panel = *render().target_alloc(*layout, RENDER_CREATE_SINGLE_FILE);
	// Repeated because the panel did not exist when SetUp made the first DEFAULT pass.
	render().config_load(config_type::DEFAULT, config_level::DEFAULT, nullptr);
	// Toggle 1 is "Dials", the one collection that then shows up in the saved text.
	panel.set_visibility_toggle(1, false);
	const std::string saved = save();
	// numbered among the shown targets: the video manager's hidden
	// snapshot target, at position 1, does not count
	EXPECT_EQ(saved, "target index=1 [view name=Panel [collection name=Dials visible=0;];];");

	// the UI target elsewhere is named by its position
	render().set_ui_target(panel);
	// The interface line comes first, and the rest of the output is the same as before the move.
	EXPECT_EQ(save(), "interface target=1;" + saved);

	render_target &fresh = *render().target_alloc(*layout, RENDER_CREATE_SINGLE_FILE);
	EXPECT_EQ(fresh.visibility_mask(), 3u);
	// Index 2 is the fresh target, after the window at 0 and the panel at 1. "Nothing" names no
	// collection and is skipped without disturbing "Dials".
	load("<interface target=\"0\"/><target index=\"2\"><view name=\"Panel\"><collection name=\"Dials\" visible=\"0\"/><collection name=\"Nothing\" visible=\"0\"/></view></target>");
	// Both bits set make 3; clearing bit 1 for "Dials" leaves 1.
	EXPECT_EQ(fresh.visibility_mask(), 1u);
	EXPECT_EQ(render().ui_target(), window);
}

} // namespace render_target_config_test
