/*
 * Checks the menus for video targets and their options against the render targets they change, and
 * at the end against pixels. The fixture allocates a hidden target and registers it as the
 * snapshot target, so that both shown targets and the snapshot can be opened. Keys go to a row
 * found by its text, and the test then reads the target itself as well as the rebuilt row. The
 * last part draws the machine's picture in software before and after a turn and compares where two
 * coloured marks lie.
 */
#include "frontend/ui/menu_fixture.h"

#include "frontend/ui/ingame/videoopt.h"

#include "emu/render/rendlay.h"
#include "emu/render/software_renderer.h"
#include "emu/video/video.h"
#include "util/xml.h"

#include <gtest/gtest.h>

#include <mutex>

// reaches the video manager's snapshot target, which the capture code makes
struct video_manager_probe
{
	static void set_snapshot(video_manager &video, render_target *target, bool native)
	{
		video.m_snap_target = target;
		video.m_snap_native = native;
	}
};

namespace {

using menutest::menu_rig;

std::vector<std::string> top_rows(menu_rig &r)
{
	std::vector<std::string> result;
	for (const ui::menu_item &item : r.top()->items())
		result.push_back(item.text + "|" + item.subtext + "|" + std::to_string(item.flags));
	return result;
}

int find(menu_rig &r, std::string_view text)
{
	for (std::size_t i = 0; i < r.top()->items().size(); ++i)
		if (r.top()->items()[i].text == text)
			return int(i);
	// An index of -1 means that no row has this text; several tests use that to check that an
	// option is left out.
	return -1;
}

std::string subtext(menu_rig &r, std::string_view text)
{
	const int i = find(r, text);
	return i < 0 ? "(missing)" : r.top()->items()[std::size_t(i)].subtext;
}

struct video : ::testing::Test
{
	menu_rig r{ 0, nullptr, "cdimono1", [] (machine_config &config) { menutest::screen_at(config, "screen", 50.0); } };
	render_target *snap = nullptr;

	void SetUp() override
	{
		r.start();
		// A hidden target does not appear when targets are fetched by index, so the target list
		// has to reach it through the video manager, which is told of it next.
		snap = r.machine().render().target_alloc(nullptr, RENDER_CREATE_HIDDEN);
		video_manager_probe::set_snapshot(r.machine().video(), snap, false);
	}

	template <typename T, typename... Params>
	T &open(Params &&... args)
	{
		r.ui().show_menu();
		// The menu and the container come first, and what a test passes follows, so one helper
		// serves menus with different constructors. The reference is taken before the stack takes
		// over the menu.
		auto made = std::make_unique<T>(r.ui(), r.container(), std::forward<Params>(args)...);
		T &result = *made;
		r.state().stack_push(std::move(made));
		r.frames(2);
		return result;
	}
	void key_on(std::string_view text, int key)
	{
		if (r.top()->items().empty())
			r.frame();
		// The row must exist, because a -1 from find would be passed on as the index.
		r.top()->set_selected_index(find(r, text));
		r.tap(key);
		r.frames(2);
	}
	// a panel whose second toggle holds the first one's parts and more
	render_target &panel()
	{
		// Lamps has a part of its own, while Outer holds Inner and one part more, so the mask of
		// Outer covers that of Inner. The second view has nothing but the screen.
		static const char text[] =
				"<vornlayout version=\"2\"><element name=\"e\"><text string=\"A\"/></element>"
				"<view name=\"Panel\"><screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\"/></screen>"
				"<collection name=\"Lamps\"><element ref=\"e\"><bounds x=\"4\" y=\"0\" width=\"1\" height=\"1\"/></element></collection>"
				"<collection name=\"Outer\"><collection name=\"Inner\"><element ref=\"e\"><bounds x=\"5\" y=\"0\" width=\"1\" height=\"1\"/></element></collection>"
				"<element ref=\"e\"><bounds x=\"6\" y=\"0\" width=\"1\" height=\"1\"/></element></collection></view>"
				"<view name=\"Screens\"><screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\"/></screen></view></vornlayout>";
		// The parsed layout is kept in a member so that it is still there after this function
		// returns.
		m_layout = util::xml::file::string_read(text, nullptr);
		return *r.machine().render().target_alloc(*m_layout, RENDER_CREATE_SINGLE_FILE);
	}
	util::xml::file::ptr m_layout;
};

TEST_F(video, OneScreenTargetListsScreenSnapshotSeparatorAndBack)
{
	open<ui::menu_video_targets>();
	// every shown target by number (the hidden snapshot target among none of them)
	std::vector<std::string> expected;
	// Runs until the first index without a target. The count is then also the row of the snapshot
	// entry, which follows the shown targets.
	int count = 0;
	for (; render_target *t = r.machine().render().target_by_index(count); ++count)
	{
		expected.push_back("Screen #" + std::to_string(count) + "||0");
		EXPECT_EQ(r.top()->items()[std::size_t(count)].ref, t);
	}
	EXPECT_GE(count, 1);
	for (const char *rest : { "Snapshot||0", "---||0", "Return to Previous Menu||0" })
		expected.push_back(rest);
	EXPECT_EQ(top_rows(r), expected);
	EXPECT_EQ(r.top()->items()[std::size_t(count)].ref, snap);

	// The row leads to the options of the snapshot target, which must carry a title.
	key_on("Snapshot", ui::UI_SELECT);
	ASSERT_NE(dynamic_cast<ui::menu_video_options *>(r.top()), nullptr);
	// titled, no scaling or aspect for the snapshot target
	EXPECT_EQ(r.top()->items()[0].text, "Snapshot");
	EXPECT_EQ(r.top()->items()[0].flags, ui::ITEM_DISABLED);
	EXPECT_EQ(find(r, "Non-Integer Scaling"), -1);
	EXPECT_EQ(find(r, "Maintain Aspect Ratio"), -1);
	EXPECT_NE(find(r, "Rotate"), -1);
	// the current view is selected in advance, below title and separator
	EXPECT_EQ(r.top()->selected_index(), int(snap->view()) + 2);
}

TEST_F(video, RotatingRightTurnsClockwiseAndTheInterfaceTheOtherWay)
{
	render_target &t = *r.target;
	ASSERT_TRUE(t.is_ui_target());
	open<ui::menu_video_options>(std::string("Screen #0"), t, false);
	std::vector<int> seen, ui_seen;
	std::vector<std::string> shown;
	for (int i = 0; i < 4; ++i)
	{
		// Starting at 0, each step right adds a quarter turn: 5, 3, 6 and back to 0. The interface
		// goes through 6, 3, 5 and 0, so at each step it is turned the opposite way by the same
		// amount.
		key_on("Rotate", ui::UI_RIGHT);
		seen.push_back(t.orientation());
		ui_seen.push_back(r.container().get_user_settings().m_orientation);
		shown.push_back(subtext(r, "Rotate"));
	}
	EXPECT_EQ(seen, (std::vector<int>{ 5, 3, 6, 0 }));
	EXPECT_EQ(ui_seen, (std::vector<int>{ 6, 3, 5, 0 }));
	EXPECT_EQ(shown, (std::vector<std::string>{ "CW 90°", "180°", "CCW 90°", "None" }));
	// One step left from 0 gives 6, the value shown as CCW 90° above, so the row wraps at its
	// lower end too.
	key_on("Rotate", ui::UI_LEFT);
	EXPECT_EQ(t.orientation(), 6);
}

TEST(VideoOrientation, QuarterTurnsStayClockwiseWithSwappedAxes)
{
	using ui::menu_video_options;
	// from every orientation four clockwise steps come back, each a true quarter turn
	for (int o = 0; o < 8; ++o)
	{
		int x = o;
		for (int i = 0; i < 4; ++i)
		{
			// A quarter turn swaps the axes, so the bit of value 4 must change with each step. A
			// half turn or a plain flip would leave it alone and fail here.
			const int next = menu_video_options::orientation_add(5, x);
			EXPECT_NE((next ^ x) & 4, 0) << o;
			x = next;
		}
		EXPECT_EQ(x, o);
		// Adding 6 after 5 must undo it, also for the mirrored orientations that the menu does not
		// step through.
		EXPECT_EQ(menu_video_options::orientation_add(6, menu_video_options::orientation_add(5, o)), o);
	}
	// with bit 2 set the flips trade places: clockwise from 4 is 6
	EXPECT_EQ(menu_video_options::orientation_add(5, 4), 2);
	// The step 5 is the swap 4 with flip 1. Added to an orientation that is already swapped, its
	// flip becomes 2 and the step 6, and 6 xor 5 is 3. In the same way 6 xor 4 is 2 in the case
	// before.
	EXPECT_EQ(menu_video_options::orientation_add(5, 5), 3);
}

TEST_F(video, NonIntegerScalingWrapsBothWays)
{
	render_target &t = *r.target;
	open<ui::menu_video_options>(t, false);
	t.set_scale_mode(0);
	// The mode was changed behind the menu's back, so the rows are rebuilt before a key is sent.
	r.top()->reset(ui::menu::RESET_KEEP_POSITION);
	r.frame();
	// Left from mode 0 wraps to 4, shown as Off, and right from there wraps to 0, shown as On.
	key_on("Non-Integer Scaling", ui::UI_LEFT);
	EXPECT_EQ(t.scale_mode(), 4);
	EXPECT_EQ(subtext(r, "Non-Integer Scaling"), "Off");
	key_on("Non-Integer Scaling", ui::UI_RIGHT);
	EXPECT_EQ(t.scale_mode(), 0);
	EXPECT_EQ(subtext(r, "Non-Integer Scaling"), "On");
	key_on("Non-Integer Scaling", ui::UI_RIGHT);
	EXPECT_EQ(subtext(r, "Non-Integer Scaling"), "X Only");
	// the selection stays on the item
	EXPECT_EQ(r.top()->selected_item()->text, "Non-Integer Scaling");

	// The setting is first turned over from whatever it was, then turned back. The check compares
	// the two states, so it does not depend on the default.
	key_on("Maintain Aspect Ratio", t.keepaspect() ? ui::UI_LEFT : ui::UI_RIGHT);
	const bool aspect = t.keepaspect();
	key_on("Maintain Aspect Ratio", aspect ? ui::UI_LEFT : ui::UI_RIGHT);
	EXPECT_NE(t.keepaspect(), aspect);
}

TEST_F(video, ZoomIsDimmedForAScreensOnlyViewAndTogglesFollowTheirMasks)
{
	render_target &t = panel();
	ASSERT_STREQ(t.view_name(0), "Panel");
	open<ui::menu_video_options>(t, false);
	EXPECT_EQ(top_rows(r)[0], "Panel||0");
	EXPECT_EQ(top_rows(r)[1], "Screens||0");
	EXPECT_EQ(subtext(r, "Zoom to Screen Area"), "Off");
	// An option that is off can only be turned on, so the row has just its right arrow.
	EXPECT_EQ(r.top()->items()[std::size_t(find(r, "Zoom to Screen Area"))].flags, unsigned(ui::ITEM_RIGHT_ARROW));
	// a toggle whose mask holds an earlier toggle that is off is dimmed
	const auto &toggles = t.current_view()->visibility_toggles();
	ASSERT_GE(toggles.size(), 3U);
	std::size_t first = 0, second = 0;
	// Looks for a toggle whose mask contains the whole mask of an earlier one. The last such pair
	// is kept.
	for (std::size_t i = 0; i < toggles.size(); ++i)
		for (std::size_t j = 0; j < i; ++j)
			if ((toggles[j].mask() & toggles[i].mask()) == toggles[j].mask())
				first = j, second = i;
	// A pair has an earlier partner, so its second index is at least 1 and 0 safely means that
	// none was found.
	if (second)
	{
		EXPECT_EQ(r.top()->items()[std::size_t(find(r, toggles[second].name()))].flags, unsigned(ui::ITEM_LEFT_ARROW));
		key_on(toggles[first].name(), ui::UI_LEFT);
		EXPECT_EQ(subtext(r, toggles[first].name()), "Off");
		const ui::menu_item &dim = r.top()->items()[std::size_t(find(r, toggles[second].name()))];
		EXPECT_EQ(dim.flags, unsigned(ui::ITEM_DISABLED | ui::ITEM_ALT_SUBTEXT));
		// The null reference goes with the dimmed row: there is no toggle behind it while the
		// earlier one is off.
		EXPECT_EQ(dim.ref, nullptr);
	}
	else
	{
		// Fails openly, with the masks, instead of skipping the checks when the layout yields no
		// such pair. Three toggles are known to exist from the assertion above.
		ADD_FAILURE() << "no toggle of the panel holds an earlier one: " << toggles[0].mask() << " " << toggles[1].mask() << " " << toggles[2].mask();
	}

	// This view has no artwork around its screen, so zooming to the screen area would change
	// nothing and the row is dimmed.
	key_on("Screens", ui::UI_SELECT);
	EXPECT_EQ(t.view(), 1U);
	const ui::menu_item &zoom = r.top()->items()[std::size_t(find(r, "Zoom to Screen Area"))];
	EXPECT_EQ(zoom.flags, unsigned(ui::ITEM_DISABLED | ui::ITEM_ALT_SUBTEXT));
	EXPECT_EQ(zoom.ref, nullptr);
}

TEST_F(video, WhileRecordingTheSnapshotOptionsRefuseEveryChange)
{
	r.machine().video().begin_recording("movie", video_manager::format::AVI);
	const int orientation = snap->orientation();
	// The last argument marks the target as the snapshot target, and it is this mark, together
	// with the running recording, that locks the options.
	open<ui::menu_video_options>(std::string("Snapshot"), *snap, true);
	// Earlier messages are dropped, so that the one found below comes from the key.
	r.rig.machine.clear_popups();
	key_on("Rotate", ui::UI_RIGHT);
	EXPECT_EQ(snap->orientation(), orientation);
	ASSERT_FALSE(r.rig.machine.popups().empty());
	EXPECT_EQ(r.rig.machine.popups().back(), "Cannot change options while recording!");

	// moving onto a view item is refused too
	r.rig.machine.clear_popups();
	r.top()->set_selected_index(find(r, "Rotate"));
	r.tap(ui::UI_UP);
	r.frames(2);
	// View rows carry a number in place of a pointer, and the range tested here is that of the
	// views. The selection does move there; what is refused is the change of view.
	const std::uintptr_t moved = reinterpret_cast<std::uintptr_t>(r.top()->selection_ref());
	EXPECT_TRUE(moved >= 0x200 && moved < 0x400) << moved;
	ASSERT_FALSE(r.rig.machine.popups().empty());
	EXPECT_EQ(r.rig.machine.popups().back(), "Cannot change options while recording!");

	// the same target not as snapshot target is not locked
	open<ui::menu_video_options>(*snap, false);
	// The recording is still running, so the turn succeeds here just because the menu was opened
	// without the snapshot mark.
	key_on("Rotate", ui::UI_RIGHT);
	EXPECT_NE(snap->orientation(), orientation);
}

TEST_F(video, NativeSnapshotsHaveNoViewList)
{
	// With native snapshots the rotation follows directly on the title and its separator, where
	// the views would otherwise be listed.
	video_manager_probe::set_snapshot(r.machine().video(), snap, true);
	open<ui::menu_video_options>(std::string("Snapshot"), *snap, true);
	EXPECT_EQ(top_rows(r)[0], "Snapshot||16");
	EXPECT_EQ(top_rows(r)[1], "---||0");
	EXPECT_EQ(top_rows(r)[2], "Rotate|None|3");
	EXPECT_EQ(find(r, "Non-Integer Scaling"), -1);
	EXPECT_EQ(find(r, "Maintain Aspect Ratio"), -1);
}

// Renders the target as the host's software path does and names the
// corner of the picture where the pattern's red and green marks lie.
std::string mark_corners(menu_rig &r)
{
	screen_device &screen = dynamic_cast<screen_device &>(*r.machine().root_device().subdevice("screen"));
	// The picture must be complete before the target's primitives are fetched, so the screen is
	// first drawn down to its last visible line and then handed on.
	screen.update_partial(screen.visible_area().bottom());
	screen.update_quads();

	constexpr int W = menu_rig::WIDTH, H = menu_rig::HEIGHT;
	std::vector<std::uint32_t> buffer(std::size_t(W) * H, 0);
	render_primitive_list &list = r.target->get_primitives();
	{
		// The list stays locked while it is drawn from and is released at the end of the block.
		std::lock_guard<render_primitive_list> guard(list);
		software_renderer_nearest::draw_primitives(list, buffer.data(), W, H, W);
	}
	// A box starts inside out, so the first pixel sets all four edges, and a right edge still
	// below 0 means that no pixel was added.
	struct box { int x0 = W, y0 = H, x1 = -1, y1 = -1; void add(int x, int y) { x0 = std::min(x0, x); y0 = std::min(y0, y); x1 = std::max(x1, x); y1 = std::max(y1, y); } };
	box picture, red, green;
	for (int y = 0; y < H; ++y)
		for (int x = 0; x < W; ++x)
		{
			// The top eight bits are masked off before colours are compared. What is not black
			// counts as picture, the marks included, so the picture's box encloses theirs.
			const std::uint32_t p = buffer[std::size_t(y) * W + x] & 0xffffff;
			if (p != 0)
				picture.add(x, y);
			if (p == 0xff0000)
				red.add(x, y);
			else if (p == 0x00ff00)
				green.add(x, y);
		}
	if (red.x1 < 0 || green.x1 < 0)
		return "no marks";
	auto corner = [&picture] (const box &b) {
		// The sum of two edges is twice the centre, so centres are compared without a division. In
		// a picture from 100 to 500, sum 600, a mark from 100 to 140 has the sum 240 and lies on
		// the left.
		const bool left = b.x0 + b.x1 < picture.x0 + picture.x1;
		const bool top = b.y0 + b.y1 < picture.y0 + picture.y1;
		// a mark touches the two picture edges of its corner
		const bool touches = (left ? b.x0 == picture.x0 : b.x1 == picture.x1) && (top ? b.y0 == picture.y0 : b.y1 == picture.y1);
		return std::string(top ? "top " : "bottom ") + (left ? "left" : "right") + (touches ? "" : " (inside)");
	};
	return "red " + corner(red) + ", green " + corner(green);
}

TEST(VideoPicture, RotatingRightTurnsTheRenderedPictureClockwise)
{
	menu_rig r{ 0, nullptr, "cdimono1", [] (machine_config &config) { menutest::pattern_screen_at(config, "screen", 50.0); } };
	r.start();
	// The corners before the turn are checked too, as the result at the end means something only
	// against a known start.
	EXPECT_EQ(mark_corners(r), "red top left, green top right");

	r.ui().show_menu();
	r.state().stack_push(std::make_unique<ui::menu_video_options>(r.ui(), r.container(), std::string("Screen #0"), *r.target, false));
	r.frames(2);
	r.top()->set_selected_index(find(r, "Rotate"));
	r.tap(ui::UI_RIGHT);
	r.frames(2);
	// Stops here if the key did not turn the target, since the corners below would then say
	// nothing about the direction.
	ASSERT_EQ(r.target->orientation(), 5);
	// the menus closed, so that only the picture is drawn
	while (r.top())
	{
		r.tap(ui::UI_CANCEL);
		r.frames(2);
	}
	// a quarter turn clockwise: top left goes top right, top right bottom right
	EXPECT_EQ(mark_corners(r), "red top right, green bottom right");
}

} // anonymous namespace
