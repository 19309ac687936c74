// The selector base under a test selector over a fake list of systems:
// focus, the shown lines, keys, pointer and typing, launching with BIOS and
// part, the audit failure text, the information texts and the panels.
#include "frontend/ui/selector/selmenu.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/media/romentry.h"
#include "emu/media/softlist.h"
#include "emu/render/font.h"
#include "frontend/cheat.h"
#include "frontend/ui/ingame/datmenu.h"
#include "frontend/ui/selector/filters.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/vorn.h"
#include "host/services/osdcore.h"

#include "emu/machine/device_fixture.h"
#include "selmenu_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using menutest::menu_rig;
using seltest::fake_systems;
using seltest::test_selector;
using ui::menu_select_launch;

// ---- focus ----

TEST(SelectorFocus, CycleOverPanelsAndExtraItems)
{
	// outcomes for S = 0..3 with E = 0, then S = 0..3 with E = 3:
	// P filter panel, T tabs, B right body, X first extra item, L back to
	// the list (the remembered item), - nothing
	enum from_kind { FROM_LIST, FROM_EXTRA, FROM_LEFT, FROM_TABS, FROM_BODY };
	// Each outcome string has eight places, four hidden-panel states without extra items and then
	// four with them. Bit 0 of the state hides the filter panel and bit 1 the right one. Going
	// forward from the filter panel in state 2 gives L at places 2 and 6: the tabs are hidden, so
	// the focus returns to the list.
	struct row { from_kind from; int dir; const char *outcomes; };
	const row rows[] = {
		{ FROM_LIST, +1, "PTP-XXXX" },
		{ FROM_LIST, -1, "BBP-BBPX" },
		{ FROM_EXTRA, +1, "    PTPL" },
		{ FROM_EXTRA, -1, "    LLLL" },
		{ FROM_LEFT, +1, "TTLTTTLT" },
		{ FROM_LEFT, -1, "LLLLXXXX" },
		{ FROM_TABS, +1, "BBBBBBBB" },
		{ FROM_TABS, -1, "PLPPPXPP" },
		{ FROM_BODY, +1, "LLLLLLLL" },
		{ FROM_BODY, -1, "TTTTTTTT" },
	};
	for (int e : { 0, 3 })
	{
		seltest::selector_rig s(5, e);
		const int L = 5;
		for (const row &rw : rows)
			for (int S = 0; S < 4; ++S)
			{
				// With extra items the second half of the string is used, so state 2 reads place 4
				// + 2 = 6. A blank marks a start that cannot happen, namely from an extra item
				// when there is none.
				const char expect = rw.outcomes[(e ? 4 : 0) + S];
				if (expect == ' ')
					continue;
				SCOPED_TRACE(testing::Message() << "from " << rw.from << " dir " << rw.dir << " S " << S << " E " << e);
				ui_globals::panels_status = std::uint16_t(S);
				s.sel->set_focus(menu_select_launch::LIST);
				s.sel->remember(s.ref(3));
				// The selected item differs from the remembered one, so going back to the
				// remembered item cannot be mistaken for staying put.
				s.sel->set_selected_index(2);
				switch (rw.from)
				{
				// Nothing is remembered at this start, so finding item 2 afterwards shows that the
				// move out of the list stored it.
				case FROM_LIST: s.sel->remember(nullptr); break;
				// The separator takes index L, which puts the first extra item at L + 1.
				case FROM_EXTRA: s.sel->set_selected_index(L + 1); break;
				case FROM_LEFT: s.sel->set_focus(menu_select_launch::LEFT_PANEL); break;
				case FROM_TABS: s.sel->set_focus(menu_select_launch::RIGHT_TABS); break;
				case FROM_BODY: s.sel->set_focus(menu_select_launch::RIGHT_BODY); break;
				}
				const int before = s.sel->selected_index();
				s.sel->rotate_focus(rw.dir);
				switch (expect)
				{
				case 'P': EXPECT_EQ(s.sel->get_focus(), menu_select_launch::LEFT_PANEL); break;
				case 'T': EXPECT_EQ(s.sel->get_focus(), menu_select_launch::RIGHT_TABS); break;
				case 'B': EXPECT_EQ(s.sel->get_focus(), menu_select_launch::RIGHT_BODY); break;
				case 'X':
					EXPECT_EQ(s.sel->get_focus(), menu_select_launch::LIST);
					EXPECT_EQ(s.sel->selected_index(), L + 1);
					break;
				case 'L':
					EXPECT_EQ(s.sel->get_focus(), menu_select_launch::LIST);
					EXPECT_EQ(s.sel->selected_index(), 3) << "the remembered item";
					break;
				// With both panels hidden and no extra items there is nowhere to go. The selection
				// stays, and nothing may be remembered, as the list was not left.
				case '-':
					EXPECT_EQ(s.sel->get_focus(), menu_select_launch::LIST);
					EXPECT_EQ(s.sel->selected_index(), before);
					EXPECT_EQ(s.sel->remembered_ref(), nullptr);
					break;
				}
				if (rw.from == FROM_LIST && expect != '-')
				{
					EXPECT_EQ(s.sel->remembered_ref(), s.ref(2)) << "leaving the list remembers its item";
				}
			}
	}
}

TEST(SelectorFocus, SelectPrevWithoutOrWithAStaleRef)
{
	seltest::selector_rig s(5);
	s.sel->set_selected_index(3);
	s.sel->remember(nullptr);
	s.sel->select_prev();
	EXPECT_EQ(s.sel->selected_index(), 0);

	// The address of a local variable matches no item. A ref that cannot be found leaves the
	// selection at 3, whereas a null ref above sent it to the first item.
	int stale = 0;
	s.sel->set_selected_index(3);
	s.sel->remember(&stale);
	s.sel->select_prev();
	EXPECT_EQ(s.sel->selected_index(), 3);
}

TEST(SelectorFocus, ImageViewsStopAtTheEndsWithoutReloading)
{
	seltest::selector_rig s(1);
	// the image pane's first frame chose the cabinet view for this system;
	// one step back, a frame to load the picture, then the lower end
	EXPECT_EQ(s.sel->image_view(), 1);
	s.sel->previous_image_view();
	s.r.frame();
	EXPECT_FALSE(s.sel->image_reload());
	s.sel->previous_image_view();
	EXPECT_EQ(s.sel->image_view(), 0);
	EXPECT_FALSE(s.sel->image_reload());
	// Twenty steps are more than the views there are, so the view has to stop at 16. Moving at all
	// asks for a new picture, unlike the step at the lower end above, and counts as a choice that
	// replaces the default view.
	for (int i = 0; i < 20; ++i)
		s.sel->next_image_view();
	EXPECT_EQ(s.sel->image_view(), 16);
	EXPECT_TRUE(s.sel->image_reload());
	EXPECT_FALSE(s.sel->image_default());
}

TEST(SelectorFocus, DismissErrorOnlyWhenShown)
{
	seltest::selector_rig s(1);
	// Moving the pointer puts an event into the input queue. With no box shown, dismiss_error()
	// must return false without taking it, which popping it afterwards proves.
	s.r.point(0.5f, 0.5f);
	EXPECT_FALSE(s.sel->dismiss_error());
	ui_event ev;
	EXPECT_TRUE(s.r.machine().ui_input().pop_event(&ev)) << "the queue is left alone";
	s.sel->set_error(ui::menu::RESET_KEEP_POSITION, "broken");
	EXPECT_TRUE(s.sel->error_shown());
	EXPECT_TRUE(s.sel->dismiss_error());
	EXPECT_FALSE(s.sel->error_shown());
	EXPECT_TRUE(s.sel->error_text().empty());
}

// ---- the shown lines ----

TEST(SelectorList, FirstShownLine)
{
	// A selection outside the window, or on an edge line where an arrow belongs, is centred: 20
	// with 10 lines gives 20 - 5 = 15. The result is kept within the list, so 49 gives 44 and is
	// cut to 50 - 10 = 40, and 0 gives 0. A selection of 12 in a window starting at 5 leaves the
	// window alone.
	struct row { int count; int lines; int selection; int top_before; int top; bool up; bool down; };
	const row rows[] = {
		{ 5, 10, 3, 0, 0, false, false },     // all shown from the top
		{ 50, 10, 10, 10, 5, true, true },    // on the first shown line: re-centred
		{ 50, 10, 49, 0, 40, true, false },   // the last item on the last line
		{ 50, 10, 20, 0, 15, true, true },
		{ 50, 10, 0, 30, 0, false, true },
		{ 50, 10, 12, 5, 5, true, true },     // inside the window: kept
		{ 50, 10, 13, 5, 5, true, true },
		{ 50, 10, 38, 40, 33, true, true },
	};
	for (const row &rw : rows)
	{
		SCOPED_TRACE(testing::Message() << rw.count << " items, " << rw.lines << " lines, selection " << rw.selection);
		seltest::selector_rig s(rw.count);
		s.fit_lines(rw.lines);
		s.sel->set_selected_index(rw.selection);
		// The old first line is set by hand, and the frame that follows works out the new one from
		// it and the selection.
		s.sel->set_top_line(rw.top_before);
		s.r.frame();
		EXPECT_EQ(s.sel->top_line(), rw.top);
		const int shown = std::min(rw.count, rw.lines);
		EXPECT_EQ(s.sel->visible_lines(), shown);
		// An arrow takes the place of an item: ten lines with both arrows show 8 items, and at the
		// end of the list, with the up arrow alone, 9.
		EXPECT_EQ(s.sel->visible_items(), shown - (rw.up ? 1 : 0) - (rw.down ? 1 : 0));
	}
}

TEST(SelectorList, AnEmptyListDrawsOnlyTheExtraItems)
{
	seltest::selector_rig s(0, 3);
	s.fit_lines(10);
	// A first line left over from a longer list has to go back to 0 when there are no items. Index
	// 0 is then the separator, which cannot be selected, so the selection lands on 1.
	s.sel->set_top_line(7);
	s.r.frame();
	EXPECT_EQ(s.sel->list_count(), 0);
	EXPECT_EQ(s.sel->top_line(), 0);
	EXPECT_EQ(s.sel->selected_index(), 1) << "the first selectable extra item";
}

// the background-coloured quad whose left edge is nearest x
const render_container::item *box_at(menu_rig &r, float x, rgb_t color)
{
	const render_container::item *best = nullptr;
	for (const auto *q : r.quads())
	{
		// The quad's colour is held as fractions, so each channel is rounded back to eight bits
		// before it is compared with the wanted colour. A direct comparison of floats could miss
		// on rounding.
		const rgb_t c(std::uint8_t(q->color.a * 255.0f + 0.5f), std::uint8_t(q->color.r * 255.0f + 0.5f),
				std::uint8_t(q->color.g * 255.0f + 0.5f), std::uint8_t(q->color.b * 255.0f + 0.5f));
		if (c != color)
			continue;
		if (!best || std::fabs(q->bounds.x0 - x) < std::fabs(best->bounds.x0 - x))
			best = q;
	}
	// Null when no quad has the colour, so callers check before they use it.
	return best;
}

TEST(SelectorList, BothPanelsHiddenSpanTheList)
{
	seltest::selector_rig s(10);
	ui_globals::panels_status = 3;
	s.r.frame();
	const float lr = s.lr();
	EXPECT_NEAR(s.sel->list_left, 4.0f * lr, 1e-5) << "behind the collapsed strip";
	const auto *list = box_at(s.r, s.sel->list_left - lr, s.r.ui().colors().background_color());
	ASSERT_NE(list, nullptr);
	// The box starts one border left of the list's text at 4 borders, hence 3. On the right it
	// ends at the same distance from the edge.
	EXPECT_NEAR(list->bounds.x0, 3.0f * lr, 1e-4);
	EXPECT_NEAR(list->bounds.x1, 1.0f - 3.0f * lr, 1e-4);
}

// ---- keys ----

TEST(SelectorKeys, CancelEmptiesTheSearchThenLeaves)
{
	seltest::selector_rig s(10);
	s.sel->set_selected_index(4);
	s.sel->set_search("sys");
	s.r.tap(ui::UI_CANCEL);
	// One frame handles the key and the next repopulates. The empty text noted at population shows
	// that the list was built after the search was cleared, and the selection survives because it
	// is found again by its ref.
	s.r.frames(2);
	ASSERT_EQ(s.r.top(), s.sel);
	EXPECT_TRUE(s.sel->search().empty());
	EXPECT_EQ(s.sel->selected_index(), 4) << "reset by ref";
	EXPECT_EQ(s.sel->searched_at_population, "");

	// With no search left the same key now closes the selector. This one was not opened as the
	// special main menu, so the program is not asked to exit.
	s.r.tap(ui::UI_CANCEL);
	s.r.frame();
	EXPECT_NE(s.r.top(), s.sel);
	EXPECT_FALSE(s.r.machine().exit_pending());
}

TEST(SelectorKeys, CancelOutOfTheSpecialMainMenuExits)
{
	seltest::selector_rig s(10);
	s.sel->set_special_main_menu(true);
	s.r.tap(ui::UI_CANCEL);
	s.r.frame();
	EXPECT_TRUE(s.r.machine().exit_pending());
}

TEST(SelectorKeys, LeftReachesTheSelectorOnTheListAndSwitchesOnTheTabs)
{
	seltest::selector_rig s(10);
	// Starting on tab 1 leaves room for the key to move to tab 0, so a switch would be seen in
	// both halves of the test.
	ui_globals::rpanel = 1;
	s.r.tap(ui::UI_LEFT);
	s.r.frame();
	ASSERT_FALSE(s.sel->keys.empty());
	EXPECT_EQ(s.sel->keys.back(), ui::UI_LEFT);
	EXPECT_EQ(ui_globals::rpanel, 1);

	s.sel->keys.clear();
	// With the focus on the tabs the base uses the key itself to change the tab, and the derived
	// selector does not get to see it.
	s.sel->set_focus(menu_select_launch::RIGHT_TABS);
	s.r.tap(ui::UI_LEFT);
	s.r.frame();
	EXPECT_EQ(ui_globals::rpanel, 0);
	EXPECT_TRUE(s.sel->keys.empty()) << "swallowed";
}

TEST(SelectorKeys, UpDownPageAndEnd)
{
	seltest::selector_rig s(50, 3);
	s.fit_lines(10);

	s.sel->set_selected_index(51); // the first extra item
	s.r.tap(ui::UI_UP);
	s.r.frame();
	// Index 50 is the separator, so 51 is the first extra item. Up does not cross from there into
	// the list.
	EXPECT_EQ(s.sel->selected_index(), 51);

	s.sel->set_selected_index(5);
	s.r.frame();
	s.r.tap(ui::UI_PAGE_DOWN);
	s.r.frame();
	// A page moves by the ten lines less two, so 5 goes to 13.
	EXPECT_EQ(s.sel->selected_index(), 5 + 10 - 2);

	s.r.tap(ui::UI_END);
	s.r.frame();
	// End goes to the last system, 49, and not to the last of the extra items behind it.
	EXPECT_EQ(s.sel->selected_index(), 49);

	s.r.tap(ui::UI_DOWN);
	s.r.frame();
	EXPECT_EQ(s.sel->selected_index(), 49) << "down stops at the last list item";
}

TEST(SelectorKeys, CheatToggleIsTakenAndTheScanSkipsPause)
{
	seltest::selector_rig s(10);
	vorn_machine_manager *const manager = vorn_machine_manager::instance(s.r.machine().options(), s.r.machine().osd());
	// instance() gives a raw pointer, so the test takes ownership of it. That also covers a failed
	// ASSERT, which returns early, and the last check shows that destroying the manager clears the
	// shared instance.
	std::unique_ptr<vorn_machine_manager> owner(manager);
	manager->load_cheatfiles(s.r.machine());
	// the cheat engine decides whether it can be switched on; the key is
	// the selector's and never reaches the derived selector
	s.r.tap(ui::UI_TOGGLE_CHEAT);
	s.r.frame();
	s.r.tap(ui::UI_PAUSE);
	s.r.frame();
	EXPECT_TRUE(s.sel->keys.empty());

	s.r.tap(ui::UI_FOCUS_NEXT);
	s.r.frame();
	EXPECT_EQ(s.sel->get_focus(), menu_select_launch::LEFT_PANEL);
	s.r.tap(ui::UI_FOCUS_PREV);
	s.r.frame();
	EXPECT_EQ(s.sel->get_focus(), menu_select_launch::LIST);

	s.sel->keys.clear();
	// The keys noted so far are dropped first, so the last one found belongs to this press.
	s.r.tap(ui::UI_SHOW_FPS);
	s.r.frame();
	ASSERT_FALSE(s.sel->keys.empty());
	EXPECT_EQ(s.sel->keys.back(), ui::UI_SHOW_FPS) << "other keys are passed on";
	owner.reset();
	EXPECT_EQ(vorn_machine_manager::instance(), nullptr);
}

// ---- pointer and typing ----

// a press on the down arrow of a ten-line list of 100
void press_down_arrow(seltest::selector_rig &s, float &x, float &y)
{
	s.fit_lines(10);
	x = s.list_x();
	// The tenth line, counted from 0, shows the down arrow because 100 items do not fit. The
	// coordinates go back to the caller, which needs them to let the button go at the same place.
	y = s.line_y(9);
	s.r.point(x, y);
	s.r.frame();
	// Only the press is sent, with no release, so the arrow counts as held until the caller ends
	// it.
	s.r.machine().ui_input().push_mouse_down_event(s.r.target, s.r.px(x), s.r.py(y));
	s.r.frame();
	EXPECT_EQ(s.sel->selected_index(), 9) << "paged once, one more from the first item";
}

TEST(SelectorMouse, HeldDownArrowRepeatsOnTime)
{
	seltest::selector_rig s(100);
	float x, y;
	press_down_arrow(s, x, y);
	auto &input = s.r.machine().ui_input();
	const std::uint64_t second = osd_ticks_per_second();

	// the first repeat half a second after the click
	const std::uint64_t pressed_at = menutest::fake_now();
	int pages = 1;
	int last = s.sel->selected_index();
	std::vector<double> times;
	// Runs on the rig's fake clock for one second and notes at which times the selection moved.
	// The first repeat is due after half a second and the next a quarter of a second later; the
	// tolerance allows for frames falling a little beside those times.
	while (menutest::fake_now() < pressed_at + second)
	{
		s.r.frame();
		if (s.sel->selected_index() != last)
		{
			times.push_back(double(menutest::fake_now() - pressed_at) / double(second));
			last = s.sel->selected_index();
			++pages;
		}
	}
	ASSERT_GE(times.size(), 2u);
	EXPECT_NEAR(times[0], 0.5, 0.04);
	EXPECT_NEAR(times[1], 0.75, 0.04);

	// let go: no more pages
	input.push_mouse_up_event(s.r.target, s.r.px(x), s.r.py(y));
	// A few frames pass before the position is read, so that the release has been handled. The
	// sixty that follow would show a repeat that was still running.
	s.r.frames(3);
	const int stopped = s.sel->selected_index();
	s.r.frames(60);
	EXPECT_EQ(s.sel->selected_index(), stopped);
}

TEST(SelectorMouse, PointerLeavingTheArrowStopsTheRepeat)
{
	seltest::selector_rig s(100);
	float x, y;
	press_down_arrow(s, x, y);
	// The button stays down while the pointer moves to the middle of the list. The repeat depends
	// on the pointer being over the arrow, so the selection remains at 9 where the first page left
	// it.
	s.r.point(x, s.line_y(4));
	s.r.frames(60);
	EXPECT_EQ(s.sel->selected_index(), 9);
}

TEST(SelectorMouse, ErrorBoxTakesClicksAndCharacters)
{
	seltest::selector_rig s(10);
	s.sel->set_error(ui::menu::RESET_KEEP_POSITION, "broken");
	s.r.frame();
	s.r.click(0.5f, 0.5f);
	s.r.frame();
	ASSERT_FALSE(s.sel->keys.empty());
	// While the box is shown a click reaches the derived selector as this key and does not select
	// the item under the pointer. The test selector's handler then closes the box.
	EXPECT_EQ(s.sel->keys.back(), ui::UI_OTHER);
	EXPECT_FALSE(s.sel->error_shown());

	s.sel->set_error(ui::menu::RESET_KEEP_POSITION, "broken");
	s.r.frame();
	s.r.type_char(U'a');
	s.r.frame();
	EXPECT_EQ(s.sel->keys.back(), ui::UI_SPECIAL);
	// The character closed the box and was not added to the search text.
	EXPECT_TRUE(s.sel->search().empty());
}

TEST(SelectorMouse, RightClickSelectsRemembersAndReports)
{
	seltest::selector_rig s(10);
	const float x = s.list_x(), y = s.line_y(3);
	s.r.point(x, y);
	s.r.frame();
	s.r.machine().ui_input().push_mouse_rdown_event(s.r.target, s.r.px(x), s.r.py(y));
	s.r.frame();
	ASSERT_FALSE(s.sel->keys.empty());
	EXPECT_EQ(s.sel->keys.back(), ui::UI_CUSTOM);
	EXPECT_EQ(s.sel->selected_index(), 3);
	// The pointer position is passed on as a fraction of the target. It went through whole pixels
	// on the way, hence the comparison with a pixel value divided by the size and a small
	// tolerance.
	EXPECT_NEAR(s.sel->mice.back().x0, float(s.r.px(x)) / menu_rig::WIDTH, 0.003);
	EXPECT_NEAR(s.sel->mice.back().y0, float(s.r.py(y)) / menu_rig::HEIGHT, 0.003);
	EXPECT_EQ(s.sel->remembered_ref(), s.ref(3));
}

TEST(SelectorMouse, SearchTextEditing)
{
	seltest::selector_rig s(10);
	// The first three characters take one, two and three bytes in UTF-8 and are accepted. The
	// control character and the noncharacter U+FFFE are dropped.
	for (char32_t ch : { U'a', U'\u00e9', U'\u20ac', U'\u0007', U'\uFFFE' })
		s.r.type_char(ch);
	s.r.frames(2);
	EXPECT_EQ(s.sel->search(), "a\u00e9\u20ac");
	EXPECT_EQ(s.sel->searched_at_population, "a\u00e9\u20ac") << "the menu was reset";
	// Deleting removes a whole character and not a byte: the three bytes of the euro sign go at
	// once. Code 127 does the same as 8.
	s.r.type_char(8);
	s.r.frame();
	EXPECT_EQ(s.sel->search(), "a\u00e9");
	s.r.type_char(127);
	s.r.frame();
	EXPECT_EQ(s.sel->search(), "a");
	s.r.type_char(8);
	// The second of these finds the text already empty and has to leave it so.
	s.r.type_char(8);
	s.r.frame();
	EXPECT_TRUE(s.sel->search().empty());
}

TEST(SelectorMouse, TheFocusKeyTypingATabMovesTheFocusOnce)
{
	seltest::selector_rig s(10);
	// One press of the key arrives twice in the same frame, as a focus key and as a typed tab. If
	// both counted, the focus would move past the filter panel to the tabs.
	s.r.tap(ui::UI_FOCUS_NEXT);
	s.r.type_char(U'\t');
	s.r.frame();
	EXPECT_EQ(s.sel->get_focus(), menu_select_launch::LEFT_PANEL);
	EXPECT_TRUE(s.sel->search().empty());
	s.r.frames(30);
	EXPECT_EQ(s.sel->get_focus(), menu_select_launch::LEFT_PANEL) << "once per press";
}

TEST(SelectorMouse, ClickAfterTypingWaitsForTheNewList)
{
	seltest::selector_rig s(10);
	const float x = s.list_x(), y = s.line_y(4);
	s.r.point(x, y);
	s.r.frame();
	s.r.type_char(U'x');
	s.r.machine().ui_input().push_mouse_down_event(s.r.target, s.r.px(x), s.r.py(y));
	// The count is taken while the character and the click both wait in the queue. The click was
	// aimed at a list that typing is about to replace, so the first frame takes the character
	// alone, and the second rebuilds the list and then handles the click.
	const int before = s.sel->populations;
	s.r.frame();
	EXPECT_EQ(s.sel->search(), "x");
	EXPECT_EQ(s.sel->populations, before) << "populated at the next frame";
	EXPECT_EQ(s.sel->selected_index(), 0) << "the click waits";
	s.r.frame();
	EXPECT_EQ(s.sel->populations, before + 1);
	EXPECT_EQ(s.sel->selected_index(), 4) << "handled on the new list";
}

TEST(SelectorMouse, DoubleClickSelectsAndStripsToggle)
{
	seltest::selector_rig s(10);
	const float x = s.list_x(), y = s.line_y(2);
	s.r.point(x, y);
	s.r.frame();
	s.r.machine().ui_input().push_mouse_double_click_event(s.r.target, s.r.px(x), s.r.py(y));
	s.r.frame();
	ASSERT_FALSE(s.sel->keys.empty());
	EXPECT_EQ(s.sel->keys.back(), ui::UI_SELECT);
	EXPECT_EQ(s.sel->selected_index(), 2);

	// the filter panel's strip ends a border left of the list, the right
	// panel's strip starts a border right of it
	const float lr = s.lr();
	const float my = 0.5f * (s.sel->box[1] + s.sel->box[3]);
	const float left_strip = s.sel->list_left - 2.0f * lr;
	s.r.point(left_strip, my);
	s.r.frame();
	EXPECT_EQ(s.sel->hover(), menu_select_launch::HOVER_LEFT_ARROW);
	s.r.click(left_strip, my);
	s.r.frame();
	// The two strips set separate bits: hiding the filter panel gives 1, and hiding the right
	// panel as well adds 2 to make 3.
	EXPECT_EQ(ui_globals::panels_status, 1);
	const float right_strip = 1.0f - lr - 0.3f + lr;
	s.r.point(right_strip, my);
	s.r.frame();
	EXPECT_EQ(s.sel->hover(), menu_select_launch::HOVER_RIGHT_ARROW);
	s.r.click(right_strip, my);
	s.r.frame();
	EXPECT_EQ(ui_globals::panels_status, 3);
}

// ---- launching ----

const game_driver &cdimono1()
{
	const int index = driver_list::find("cdimono1");
	EXPECT_GE(index, 0);
	return driver_list::driver(std::size_t(index));
}

ui_software_info cdi_record(std::string list, std::string item)
{
	ui_software_info info(cdimono1());
	// A record made from a driver alone stands for starting that system empty, so the mark has to
	// be cleared for a real item. instance_name is the name of the option that a launch with a
	// part sets.
	info.start_empty = 0;
	info.list_name = std::move(list);
	info.short_name = std::move(item);
	info.long_name = "A disc";
	info.instance_name = "cdrom";
	info.interface_name = "cdi_cdrom";
	return info;
}

// Adds a machine manager, through which a launch announces its new driver. It is made once the
// base rig has a machine, whose options it needs, and as a member of the derived struct it is
// destroyed before that rig.
struct launch_rig : seltest::selector_rig
{
	launch_rig() : seltest::selector_rig(5)
	{
		manager.reset(vorn_machine_manager::instance(r.machine().options(), r.machine().osd()));
	}
	const char *value(const char *name) { return r.machine().options().value(name); }
	int priority(const char *name) { return r.machine().options().get_entry(name)->priority(); }
	// A launch has four visible results: the driver waiting in the manager, a pending hard reset,
	// an empty menu stack and the system's name in the options.
	void expect_launched(const game_driver &driver)
	{
		EXPECT_EQ(manager->new_driver_pending(), &driver);
		EXPECT_TRUE(r.machine().hard_reset_pending());
		EXPECT_EQ(r.top(), nullptr) << "no menus";
		EXPECT_STREQ(r.machine().options().system_name(), driver.name);
	}
	std::unique_ptr<vorn_machine_manager> manager;
};

TEST(SelectorLaunch, SoftwareWithAPartNamesTheImageOption)
{
	launch_rig l;
	const ui_software_info sw = cdi_record("cdi", "abc");
	const std::string part = "cd1";
	// The part is handed over, so no software list has to be looked up: list, item and part are
	// joined into the value of the image option. The snapshot name uses the first two with a
	// slash.
	menu_select_launch::launch_system(l.r.ui(), cdimono1(), &sw, &part, nullptr);
	l.expect_launched(cdimono1());
	EXPECT_STREQ(l.value("cdrom"), "cdi:abc:cd1");
	EXPECT_EQ(l.priority("cdrom"), 151);
	EXPECT_STREQ(l.value("snapname"), "cdi/abc");
	EXPECT_EQ(l.priority("snapname"), 151);
	EXPECT_EQ(menu_select_launch::reselect_last::s_software, "abc");
	EXPECT_EQ(menu_select_launch::reselect_last::s_swlist, "cdi");
}

TEST(SelectorLaunch, SoftwareWithoutAPartIsTheSoftwareName)
{
	launch_rig l;
	std::filesystem::create_directories("hash");
	// The temporary stream is closed at the end of the statement, so the file is complete before
	// the launch looks for the item. Without a part the list is needed to find out what "abc" is.
	std::ofstream("hash/cdi.xml") << "<softwarelist name=\"cdi\">\n<software name=\"abc\"><description>A disc</description>\n"
			"<part name=\"cd1\" interface=\"cdi_cdrom\"><diskarea name=\"cdrom\"><disk name=\"abc\" sha1=\"abcd\"/></diskarea></part>\n"
			"</software></softwarelist>\n";
	l.r.machine().options().set_value("hashpath", "hash", 151);
	const ui_software_info sw = cdi_record("cdi", "abc");
	menu_select_launch::launch_system(l.r.ui(), cdimono1(), &sw, nullptr, nullptr);
	l.expect_launched(cdimono1());
	EXPECT_EQ(l.r.machine().options().software_name(), "cdi:abc");
	EXPECT_STREQ(l.value("snapname"), "cdi/abc");
}

TEST(SelectorLaunch, ARefusedOptionIsReportedAndStartsNothing)
{
	launch_rig l;
	const ui_software_info sw = cdi_record("cdi", "nosuchitem");
	devtest::capture_output out;
	menu_select_launch::launch_system(l.r.ui(), cdimono1(), &sw, nullptr, nullptr);
	// The capture is ended before its lines are read, and before a failing check could print into
	// it.
	out.release();
	EXPECT_EQ(l.manager->new_driver_pending(), nullptr);
	EXPECT_FALSE(l.r.machine().hard_reset_pending());
	EXPECT_EQ(l.r.top(), l.sel) << "the selector stays";
	const auto errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
	ASSERT_FALSE(errors.empty());
	EXPECT_EQ(errors.back().rfind("Could not start cdimono1: ", 0), 0u) << errors.back();
}

TEST(SelectorLaunch, SnapnameWithoutAListAndWithATrailingSlash)
{
	// Without a list name there is no leading slash, and a slash that already ends the list name
	// is not doubled. Each pair gets its own rig, as a launch empties the menu stack.
	for (const auto &[list, snap] : std::vector<std::pair<std::string, std::string>>{ { "", "abc" }, { "cdi/", "cdi/abc" } })
	{
		launch_rig l;
		const ui_software_info sw = cdi_record(list, "abc");
		const std::string part = "cd1";
		menu_select_launch::launch_system(l.r.ui(), cdimono1(), &sw, &part, nullptr);
		EXPECT_EQ(std::string(l.value("snapname")), snap);
	}
}

TEST(SelectorLaunch, StartEmptySetsNoSoftwareAndIsRemembered)
{
	launch_rig l;
	// Copied into a string, because the pointer given by value() need not stay good once the
	// launch has changed options.
	const std::string snap_before = l.value("snapname");
	const ui_software_info empty(cdimono1());
	ASSERT_TRUE(empty.start_empty);
	const int bios = 1;
	// The BIOS is passed by address, so null can mean that no choice was made while 0 remains a
	// valid choice. Here 1 ends up as the text "1" in the option.
	menu_select_launch::launch_system(l.r.ui(), cdimono1(), &empty, nullptr, &bios);
	l.expect_launched(cdimono1());
	EXPECT_EQ(std::string(l.value("snapname")), snap_before);
	EXPECT_TRUE(l.r.machine().options().software_name().empty());
	EXPECT_EQ(menu_select_launch::reselect_last::s_driver, "cdimono1");
	EXPECT_EQ(menu_select_launch::reselect_last::s_software, "[Start empty]");
	EXPECT_TRUE(menu_select_launch::reselect_last::s_swlist.empty());
	EXPECT_STREQ(l.value("bios"), "1");
	EXPECT_EQ(l.priority("bios"), 151);
}

TEST(SelectorLaunch, SystemAloneRemembersOnlyItsName)
{
	launch_rig l;
	// A value from an earlier launch is put in first, so that the empty string at the end shows it
	// was cleared and not simply never set.
	menu_select_launch::reselect_last::s_software = "old";
	menu_select_launch::launch_system(l.r.ui(), cdimono1(), nullptr, nullptr, nullptr);
	l.expect_launched(cdimono1());
	EXPECT_EQ(menu_select_launch::reselect_last::s_driver, "cdimono1");
	EXPECT_TRUE(menu_select_launch::reselect_last::s_software.empty());
}

// ---- BIOS and parts ----

constexpr tiny_rom_entry THREE_BIOSES[] = {
	{ "second", { nullptr }, 0, 0, ROMENTRYTYPE_DEFAULT_BIOS },
	{ "maincpu", { nullptr }, 0, 0x1000, ROMENTRYTYPE_REGION },
	{ "first", { "First BIOS" }, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (1U << ROM_BIOSFLAGSSHIFT) },
	{ "second", { "Second BIOS" }, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (2U << ROM_BIOSFLAGSSHIFT) },
	{ "third", { "Third BIOS" }, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (3U << ROM_BIOSFLAGSSHIFT) },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END }
};

// A table with a single BIOS and no default entry, for the case where there is nothing to choose.
constexpr tiny_rom_entry ONE_BIOS[] = {
	{ "maincpu", { nullptr }, 0, 0x1000, ROMENTRYTYPE_REGION },
	{ "only", { "Only BIOS" }, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (1U << ROM_BIOSFLAGSSHIFT) },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END }
};

TEST(SelectorBios, DefaultFirstAndMenusOnlyWhenThereIsAChoice)
{
	const sltest::table_source table({ { "three", "0", "Three", "Acme", "1991", 0x10, THREE_BIOSES },
			{ "one", "0", "One", "Acme", "1991", 0x10, ONE_BIOS } });
	const game_driver &three = table.record_at(std::size_t(table.find("three")));
	const game_driver &one = table.record_at(std::size_t(table.find("one")));

	menu_select_launch::bios_vector choices;
	// The number paired with each name is the BIOS flag less one, so "second" with flag 2 gives 1.
	// The default is moved to the front and the others keep the order of the table.
	EXPECT_TRUE(menu_select_launch::has_multiple_bios(three, choices));
	ASSERT_EQ(choices.size(), 3u);
	EXPECT_EQ(choices[0], std::make_pair(std::string("Second BIOS (default)"), 1));
	EXPECT_EQ(choices[1], std::make_pair(std::string("First BIOS"), 0));
	EXPECT_EQ(choices[2], std::make_pair(std::string("Third BIOS"), 2));
	choices.clear();
	EXPECT_FALSE(menu_select_launch::has_multiple_bios(one, choices));

	seltest::selector_rig s(3);
	// False means that no menu was opened and the caller goes on by itself. That happens with one
	// BIOS, and also with three when the option to skip the menu is on.
	EXPECT_FALSE(s.sel->select_bios(one, false));
	EXPECT_EQ(s.r.top(), s.sel);
	s.r.ui().options().set_value("skip_biosmenu", "1", 151);
	EXPECT_FALSE(s.sel->select_bios(three, false));
	EXPECT_EQ(s.r.top(), s.sel);
	s.r.ui().options().set_value("skip_biosmenu", "0", 151);
	EXPECT_TRUE(s.sel->select_bios(three, false));
	EXPECT_NE(dynamic_cast<menu_select_launch::bios_selection *>(s.r.top()), nullptr);
}

// Stand-ins for the files of cdimono1's BIOSes, where the launch looks
// for them: the choice is then checked against files that are there.
void stand_in_bios_files(launch_rig &l, std::initializer_list<const char *> names)
{
	std::filesystem::create_directories("bios_roms/cdimono1");
	for (const char *name : names)
		std::ofstream("bios_roms/cdimono1/" + std::string(name), std::ios::binary) << std::string(0x80000, '\0');
	// The path is relative, so the folder made above and the search path both depend on the
	// working directory of the test.
	l.r.machine().options().set_value("rompath", "bios_roms", 151);
}

TEST(SelectorBios, ChoosingInTheBiosMenuLaunchesWithIt)
{
	launch_rig l;
	stand_in_bios_files(l, { "cdi220.rom" });
	// the program's own system with a table of choices the test makes
	menu_select_launch::bios_vector choices{ { "Magnavox CD-i 200 (default)", 0 }, { "Philips CD-i 220?", 2 } };
	l.r.state().stack_push(std::make_unique<menu_select_launch::bios_selection>(l.r.ui(), l.r.container(), std::move(choices), cdimono1(), false));
	l.r.frame();
	// Moves to the second row. The option then reads 2, the number stored with that choice, and
	// not 1, the position in the menu.
	l.r.tap(ui::UI_DOWN);
	l.r.frame();
	l.r.tap(ui::UI_SELECT);
	l.r.frame();
	l.expect_launched(cdimono1());
	EXPECT_STREQ(l.value("bios"), "2");
	EXPECT_TRUE(menu_select_launch::reselect_last::s_reselect);
}

// A BIOS whose files are nowhere is refused with its file named: nothing is
// launched and the option keeps its value, so that no later start reads
// the choice; another choice on the same menu still launches.
TEST(SelectorBios, ABiosWhoseFilesAreMissingIsNotLaunched)
{
	launch_rig l;
	// The files for choice 0 are there and those for choice 1 are not, so the same menu can show a
	// refusal and then a launch.
	stand_in_bios_files(l, { "cdi200.rom" });
	const std::string bios_before = l.value("bios");
	menu_select_launch::bios_vector choices{ { "Philips CD-i 220 F2", 1 }, { "Magnavox CD-i 200 (default)", 0 } };
	l.r.state().stack_push(std::make_unique<menu_select_launch::bios_selection>(l.r.ui(), l.r.container(), std::move(choices), cdimono1(), false));
	l.r.frame();
	// The refusal is tried twice, since the first must leave the menu and the option in a state
	// from which the second gives the same result and the same warning.
	for (int press = 0; press < 2; ++press)
	{
		devtest::capture_output out;
		l.r.tap(ui::UI_SELECT);
		l.r.frame();
		out.release();
		EXPECT_EQ(l.manager->new_driver_pending(), nullptr);
		EXPECT_FALSE(l.r.machine().hard_reset_pending());
		EXPECT_EQ(l.value("bios"), bios_before);
		EXPECT_NE(dynamic_cast<menu_select_launch::bios_selection *>(l.r.top()), nullptr) << "the menu stays";
		const auto warnings = out.on(OSD_OUTPUT_CHANNEL_WARNING);
		EXPECT_NE(std::find(warnings.begin(), warnings.end(), "Philips CD-i 220 F2 cannot be chosen: cdi220b.rom not found\n"), warnings.end());
	}
	l.r.tap(ui::UI_DOWN);
	l.r.frame();
	l.r.tap(ui::UI_SELECT);
	l.r.frame();
	l.expect_launched(cdimono1());
	EXPECT_STREQ(l.value("bios"), "0");
}

// an entry with parts, as a software list holds it
struct parts_entry
{
	// Two parts fit the record's interface and a third does not. They are added out of order, and
	// a comparison by character code would put FLOP2 before flop1 because capitals come first, so
	// only an order that ignores case gives the expected menu.
	parts_entry()
	{
		info = std::make_unique<software_info>("abc", "", "no");
		software_part &a = info->add_part("FLOP2", "cdi_cdrom");
		(void)a;
		software_part &b = info->add_part("flop1", "cdi_cdrom");
		b.add_feature("part_id", "Disk A");
		info->add_part("other", "not_ours");
	}
	std::unique_ptr<software_info> info;
};

TEST(SelectorParts, SortedIgnoringCaseWithTheirLabels)
{
	launch_rig l;
	parts_entry entry;
	const ui_software_info sw = cdi_record("cdi", "abc");
	// True means that a menu was opened. The interface in the record decides which parts it
	// offers.
	ASSERT_TRUE(menu_select_launch::select_part(l.r.ui(), l.r.container(), *entry.info, sw));
	auto *menu = dynamic_cast<menu_select_launch::software_parts *>(l.r.top());
	ASSERT_NE(menu, nullptr);
	l.r.ui().show_menu();
	l.r.frame();
	ASSERT_GE(menu->items().size(), 3u);
	EXPECT_EQ(menu->items()[0].text, "flop1");
	EXPECT_EQ(menu->items()[0].subtext, "(Disk A)");
	EXPECT_EQ(menu->items()[1].text, "FLOP2");
	EXPECT_EQ(menu->items()[1].subtext, "FLOP2");
	// The separator follows directly after two parts, so the one with the foreign interface was
	// left out. A part without a "part_id" feature shows its own name as its label.
	EXPECT_EQ(menu->items()[2].type, ui::ITEM_TYPE_SEPARATOR);

	l.r.tap(ui::UI_SELECT);
	l.r.frame();
	l.expect_launched(cdimono1());
	EXPECT_STREQ(l.value("cdrom"), "cdi:abc:flop1");
}

TEST(SelectorParts, OnePartOrSkippingOpensNone)
{
	seltest::selector_rig s(2);
	parts_entry entry;
	const ui_software_info sw = cdi_record("cdi", "abc");
	s.r.ui().options().set_value("skip_partsmenu", "1", 151);
	// The entry has two parts that fit, so the menu stays away because of the option alone. The
	// entry made below has one part, and there the option is off.
	EXPECT_FALSE(s.sel->select_part(*entry.info, sw));
	s.r.ui().options().set_value("skip_partsmenu", "0", 151);
	software_info single("one", "", "no");
	single.add_part("cd", "cdi_cdrom");
	EXPECT_FALSE(s.sel->select_part(single, sw));
	EXPECT_EQ(s.r.top(), s.sel);
}

// ---- audit failure text ----

struct fake_auditor
{
	// Offers the same calls as an audit record. The text functions accept this unrelated type, so
	// they rely on the names of these members and not on a base class.
	struct record
	{
		std::string n;
		int sub;
		const emu::detail::device_type_impl_base *shared;
		const std::string &name() const { return n; }
		int substatus() const { return sub; }
		const emu::detail::device_type_impl_base *shared_device() const { return shared; }
	};
	std::vector<record> list;
	const std::vector<record> &records() const { return list; }
	// Writes its line only when a stream is passed, and that line is what the test later looks for
	// in the log.
	int summarize(const char *, std::ostream *out) const
	{
		if (out)
			*out << "a.rom - NOT FOUND\n";
		return 4;
	}
};

TEST(SelectorAudit, FailureTextListsOnlyTheBadRecords)
{
	devtest::capture_output out;
	fake_auditor auditor;
	const auto &shared = cdimono1().type;
	// Six records cover the statuses that are listed (3, 4 and 5 for checksum, length and not
	// found) and those that are not (0, 1 and 7). The one with a shared device gets that system's
	// name in brackets.
	auditor.list = { { "good.rom", 0, nullptr }, { "sum.rom", 3, nullptr }, { "len.rom", 4, &shared },
			{ "gone.rom", 5, nullptr }, { "opt.rom", 7, nullptr }, { "redump.rom", 1, nullptr } };
	const std::string text = menu_select_launch::make_system_audit_fail_text(auditor, 3);
	EXPECT_EQ(text,
			"Required ROM/disk images for the selected system are missing or incorrect. Please acquire the correct files or select a different system.\n\n"
			"sum.rom - incorrect checksum\n"
			"len.rom (cdimono1) - incorrect length\n"
			"gone.rom - not found\n"
			"\n"
			"Press any key to continue.");

	// This text has no lines for single files, although the auditor still holds the bad records.
	// Its summary goes to the log all the same, while the empty auditor logs nothing, so two
	// messages are expected from three calls.
	const std::string notfound = menu_select_launch::make_software_audit_fail_text(auditor, 4);
	EXPECT_EQ(menu_select_launch::make_software_audit_fail_text(fake_auditor(), 3),
			"Required ROM/disk images for the selected software are missing or incorrect. Please acquire the correct files or select a different software item.\n\n"
			"Press any key to continue.") << "no records: nothing listed";
	out.release();
	const auto infos = out.on(OSD_OUTPUT_CHANNEL_INFO);
	ASSERT_EQ(infos.size(), 2u) << "once per text with records";
	EXPECT_EQ(infos[0], "System media audit failed:\na.rom - NOT FOUND\n");
	EXPECT_EQ(notfound,
			"Required ROM/disk images for the selected software are missing or incorrect. Please acquire the correct files or select a different software item.\n\n"
			"Press any key to continue.");
}

// ---- texts ----

// a system record over a fake system with the status the test gives
struct info_rig : seltest::selector_rig
{
	info_rig() : seltest::selector_rig(3) { }
	std::string info_of(std::uint32_t mflags, std::uint32_t unemulated, std::uint32_t imperfect, const ui_system_info *record = nullptr)
	{
		sel->flags_of = [=] (const game_driver &) {
			return menu_select_launch::system_flags(mflags, unemulated, imperfect, false, false, rgb_t(0xef0a660aU));
		};
		// The flags are kept per system. Without emptying the cache a second call for the same
		// driver would be answered with the flags of the first.
		sel->forget_flags();
		std::string text;
		const ui_system_info &rec = record ? *record : systems.records[0];
		sel->general_info(&rec, *rec.driver, text);
		return text;
	}
	std::string status_of(std::uint32_t mflags, std::uint32_t unemulated, std::uint32_t imperfect, int line)
	{
		sel->flags_of = [=] (const game_driver &) {
			return menu_select_launch::system_flags(mflags, unemulated, imperfect, false, false, rgb_t(0xefb20000U));
		};
		sel->forget_flags();
		// The status is made for the selected item, so the record that the caller may alter
		// beforehand is number 1.
		sel->set_selected_index(1);
		std::string lines[4];
		rgb_t color;
		bool favorite;
		sel->make_status_text(lines, color, favorite);
		return lines[line];
	}
};

// The leading newline makes the phrase match at the start of a line only. The very first line can
// therefore not be found this way, which is why the layout mark there is compared separately.
bool has_line(const std::string &text, const std::string &line) { return text.find("\n" + line) != std::string::npos; }

TEST(SelectorText, GeneralInfoByFeatureAndFlag)
{
	struct row { std::uint32_t mflags, unemulated, imperfect; std::vector<std::string> present, absent; };
	// Several rows raise two conditions at once to show which one is reported: unimplemented wins
	// over imperfect, not working wins over unemulated protection, and a system marked as having
	// no sound says None even when sound is also unemulated.
	const row rows[] = {
		{ 0, 0x4, 0x8, { "Graphics\tUnimplemented\n" }, { "Graphics\tImperfect Colors\n", "Graphics\tWrong Colors\n" } },
		{ 0, 1U << 9, 1U << 9, { "Keyboard\tUnimplemented\n" }, { "Keyboard\tImperfect\n" } },
		{ 0, 0, 1U << 1, { "Timing\tImperfect\n", "Overall\tWorking\n" }, { } },
		{ 0x40, 0x1, 0, { "Overall\tNOT WORKING\n" }, { "Overall\tUnemulated Protection\n" } },
		{ 0, 0, 0x1, { "Overall\tUnemulated Protection\n" }, { } },
		{ 0x2000, 0x10, 0, { "Sound\tNone\n" }, { "Sound\tUnimplemented\n" } },
		{ 0x4 | 0x100 | 0x80, 0, 0, { "Screen Orientation\tVertical\n", "Support Cocktail\tNo\n", "Support Save\tYes\n" }, { } },
		{ 0, 0, 0, { "Support Save\tNo\n", "Screen Orientation\tHorizontal\n", "Requires CHD\tNo\n", "Driver is Parent\t\n", "Media Audit\tDisabled\n" },
				{ "Support Cocktail" } },
	};
	info_rig s;
	for (const row &rw : rows)
	{
		const std::string text = s.info_of(rw.mflags, rw.unemulated, rw.imperfect);
		EXPECT_EQ(text.substr(0, 4), "#j2\n");
		for (const std::string &p : rw.present)
			EXPECT_TRUE(has_line(text, p)) << p << " in\n" << text;
		for (const std::string &a : rw.absent)
			EXPECT_FALSE(has_line(text, a)) << a << " in\n" << text;
	}
}

TEST(SelectorText, GeneralInfoDiskRegionAndParents)
{
	const sltest::table_source table(sltest::test_entries());
	info_rig s;
	// a system whose ROM table has a disk region
	for (std::size_t i = 0; i < table.count(); ++i)
	{
		const game_driver &d = table.record_at(i);
		bool disk = false;
		// A system may have no ROM table at all, so the pointer is tested first. The type is
		// masked out before comparing because the flags carry other bits as well, among them the
		// one that marks a disk region.
		for (const tiny_rom_entry *rom = d.rom; rom && (rom->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++rom)
			disk = disk || ((rom->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_REGION && (rom->flags & ROMREGION_DATATYPEDISK));
		ui_system_info rec(d, int(i), true);
		rec.title = "T";
		EXPECT_EQ(has_line(s.info_of(0, 0, 0, &rec), "Requires CHD\tYes\n"), disk) << d.name;
	}

	// a record whose parent is a BIOS root is no clone
	ui_system_info rec(*s.systems.records[1].driver, 1, true);
	rec.title = "Child";
	// The parent's title is filled in on purpose: the clone mark decides what is printed, not the
	// presence of a title.
	rec.clone = false;
	rec.parent_title = "Root";
	EXPECT_TRUE(has_line(s.info_of(0, 0, 0, &rec), "Driver is Parent\t\n"));
	rec.clone = true;
	EXPECT_TRUE(has_line(s.info_of(0, 0, 0, &rec), "Driver is Clone of\tRoot\n"));
}

TEST(SelectorText, StatusLines)
{
	info_rig s;
	EXPECT_EQ(s.status_of(0x40, 0, 0, 2), "Overall: NOT WORKING");
	EXPECT_EQ(s.status_of(0, 0, 0, 2), "Overall: Working");
	EXPECT_EQ(s.status_of(0x2000, 0, 0, 3), "Graphics: OK, Sound: OK") << "the system record's own flag counts";
	EXPECT_EQ(s.status_of(0, 0x4, 0x10, 3), "Graphics: Unimplemented, Sound: Imperfect");
	EXPECT_EQ(s.status_of(0, 0, 0x8, 3), "Graphics: Imperfect, Sound: OK");

	const sltest::table_source silent({ { "silent", "0", "Silent", "Acme", "1991", 0x10 | 0x2000 } });
	// The record is kept and put back after the next check, so the later ones describe the usual
	// system again and no record goes on pointing into the small table.
	const ui_system_info original = s.systems.records[1];
	s.systems.records[1] = ui_system_info(silent.record_at(0), 0, true);
	// The same flag given through the built flags above left sound at OK. Here the driver itself
	// carries it, and that is what the status line reads.
	EXPECT_EQ(s.status_of(0, 0, 0, 3), "Graphics: OK, Sound: None");
	s.systems.records[1] = original;

	s.systems.records[1].clone = true;
	s.systems.records[1].parent_title = "The Parent";
	EXPECT_EQ(s.status_of(0, 0, 0, 1), "Driver is clone of: The Parent");
	s.systems.records[1].clone = false;
	EXPECT_EQ(s.status_of(0, 0, 0, 1), "Driver is parent");

	// no selection: the application, its version and the notice
	s.systems.records.clear();
	// The menu items still refer to the records just cleared, so the menu is rebuilt before it is
	// asked for anything.
	s.sel->reset(ui::menu::RESET_SELECT_FIRST);
	s.r.frame();
	std::string lines[4];
	rgb_t color;
	bool favorite;
	s.sel->make_status_text(lines, color, favorite);
	EXPECT_EQ(lines[0], std::string(emulator_info::get_appname()) + " " + emulator_info::get_build_version());
	const std::string notice(emulator_info::get_copyright());
	// The notice is split at its line breaks over the last three lines, so joining them again has
	// to give the whole text.
	EXPECT_EQ(lines[1] + "\n" + lines[2] + "\n" + lines[3], notice);
	EXPECT_EQ(color, s.r.ui().colors().background_color());
	EXPECT_FALSE(favorite);
}

TEST(SelectorText, FlagsCacheEvictsTheLeastRecentlyAsked)
{
	// One system more than the 256 the cache holds, so the last request forces something out.
	fake_systems many(257);
	info_rig s;
	s.sel->forget_flags();
	// The rig has already drawn a frame, which may have asked for flags. The cache and the count
	// both start again from nothing here.
	s.sel->flag_builds = 0;
	s.sel->software = nullptr;
	for (int i = 0; i < 256; ++i)
		s.sel->get_system_flags(*many.records[std::size_t(i)].driver);
	EXPECT_EQ(s.sel->flag_builds, 256);
	s.sel->get_system_flags(*many.records[0].driver); // now the most recent
	EXPECT_EQ(s.sel->flag_builds, 256) << "a cached one is not rebuilt";
	s.sel->get_system_flags(*many.records[256].driver); // evicts record 1
	EXPECT_EQ(s.sel->flag_builds, 257);
	// Record 0 went in first but was asked for again, so it is still held. A cache that dropped
	// entries by age of arrival would have lost it and built it anew, giving 258 here.
	s.sel->get_system_flags(*many.records[0].driver);
	EXPECT_EQ(s.sel->flag_builds, 257);
	s.sel->get_system_flags(*many.records[1].driver);
	EXPECT_EQ(s.sel->flag_builds, 258);
}

// ---- panels ----

TEST(SelectorPanels, InformationPaneScrollsWithinItsText)
{
	// The short text fits the pane, so no key may move it or bring up arrows. The text of 200
	// lines does not fit, and the end key has to stop with its last line at the bottom.
	for (bool long_text : { false, true })
	{
		SCOPED_TRACE(long_text ? "long" : "short");
		seltest::selector_rig s(3);
		ui_globals::rpanel = 1;
		ui_software_info sw = cdi_record("cdi", "abc");
		sw.info_text = long_text ? std::string() : "one line\n";
		for (int i = 0; long_text && i < 200; ++i)
			sw.info_text += "line " + std::to_string(i) + "\n";
		s.sel->software = &sw;
		s.sel->set_focus(menu_select_launch::RIGHT_BODY);
		s.r.frame();
		ASSERT_GT(s.sel->info_total_lines(), 0);
		// Arrow images are also drawn elsewhere on the screen, so the number is compared with this
		// one and not with 0.
		const int arrows_before = int(s.r.quads(s.r.state().arrow_texture()).size());
		for (int i = 0; i < 5; ++i)
		{
			s.r.tap(ui::UI_DOWN);
			s.r.frame();
		}
		s.r.tap(ui::UI_PAGE_DOWN);
		s.r.frame();
		s.r.frame();
		if (!long_text)
		{
			EXPECT_EQ(s.sel->info_top_line(), 0);
			EXPECT_EQ(int(s.r.quads(s.r.state().arrow_texture()).size()), arrows_before) << "no arrows";
		}
		s.r.tap(ui::UI_END);
		s.r.frame();
		s.r.frame();
		EXPECT_EQ(s.sel->info_top_line() + s.sel->info_visible_lines(), s.sel->info_total_lines()) << "the last line at the bottom";
		EXPECT_GE(s.sel->info_top_line(), 0);
		// The record is a local that is destroyed before the rig, so the selector must not keep
		// pointing to it.
		s.sel->software = nullptr;
	}
}

// the first glyph quads of each row of the filter panel, left to right
std::map<float, float> row_starts(menu_rig &r, float right)
{
	// The glyphs of a row share the same top edge, which serves as the key, and the smallest left
	// edge seen for it is kept. As the map is sorted, the rows come out from top to bottom and can
	// be matched with the filter types by position.
	std::map<float, float> rows;
	for (const auto &i : r.container().items())
		if ((i.internal & render_container::INTERNAL_FLAG_CHAR) && i.bounds.x0 < right)
		{
			auto [it, added] = rows.emplace(i.bounds.y0, i.bounds.x0);
			if (!added)
				it->second = std::min(it->second, i.bounds.x0);
		}
	return rows;
}

TEST(SelectorPanels, FilterPanelMarksTheCurrentRowAndFitsAShortScreen)
{
	seltest::selector_rig s(3);
	s.sel->current_filter = ui::machine_filter::WORKING;
	s.fit_lines(8);
	const float panel_right = s.sel->list_left - 3.0f * s.lr();
	const std::map<float, float> rows = row_starts(s.r, panel_right);
	ASSERT_EQ(rows.size(), std::size_t(ui::machine_filter::COUNT)) << "every row fits";

	const float text_size = s.r.ui().options().float_value("infos_text_size");
	const float panel_height = s.sel->box[3] - s.sel->box[1];
	// On a short screen the rows share the height left between the two borders evenly, so they
	// come closer together than the text size would ask for.
	const float row_height = (panel_height - 2.0f * s.tb()) / float(ui::machine_filter::COUNT);
	EXPECT_LT(row_height, s.line_height() * text_size) << "a short screen";
	std::vector<float> ys, xs;
	for (const auto &[y, x] : rows)
	{
		ys.push_back(y);
		xs.push_back(x);
	}
	for (std::size_t i = 1; i < ys.size(); ++i)
		EXPECT_NEAR(ys[i] - ys[i - 1], row_height, 1e-3);
	const float sign = s.r.ui().get_string_width(convert_command_glyph("_# "), text_size);
	const int current = int(ui::machine_filter::WORKING);
	for (int t = 0; t < int(xs.size()); ++t)
	{
		// The current row begins with a sign and the others are indented by its width. Measured
		// from the left edge of the current row, each other row therefore starts that much further
		// right.
		if (t != current)
		{
			EXPECT_NEAR(xs[std::size_t(t)] - xs[std::size_t(current)], sign, 0.01f) << "row " << t;
		}
	}

	// glyph height is the text size's, not the row's
	for (const auto &i : s.r.container().items())
		if ((i.internal & render_container::INTERNAL_FLAG_CHAR) && i.bounds.x0 < panel_right)
		{
			// Looking at one glyph is enough: it is taller than its row, so the rows were squeezed
			// together but the letters were not made smaller.
			EXPECT_GT(i.bounds.y1 - i.bounds.y0, row_height);
			break;
		}
}

TEST(SelectorPanels, DimmingBehindAnotherMenu)
{
	for (const char *brightness : { "0.5", "1.5" })
	{
		seltest::selector_rig s(3);
		// the option's range stops at 1; only its default can lie above
		s.r.machine().options().revert(151, 0);
		s.r.machine().options().set_default_value("pause_brightness", brightness);
		s.sel->set_special_main_menu(true);
		auto &above = s.r.push();
		(void)above;
		s.r.frame();
		int full_black = 0;
		// The dimming is one black quad over the whole screen, with an opacity of 1 less the
		// brightness. A brightness of 0.5 gives one at 0.5, and a brightness above 1 must not
		// darken anything.
		for (const auto *q : s.r.quads())
			if (q->bounds.x0 == 0.0f && q->bounds.y0 == 0.0f && q->bounds.x1 == 1.0f && q->bounds.y1 == 1.0f
					&& q->color.r == 0.0f && q->color.g == 0.0f && q->color.b == 0.0f && std::fabs(q->color.a - 0.5f) < 0.01f)
				++full_black;
		EXPECT_EQ(full_black, std::string(brightness) == "0.5" ? 1 : 0) << brightness;
	}
}

TEST(SelectorPanels, ToolbarIconsMadeOncePerButtonSize)
{
	seltest::selector_rig s(3);
	auto &cache = s.sel->shared_cache();
	ASSERT_TRUE(cache.has_toolbar());
	// Read after the rig's first frame has made the icons, so further frames at the same size must
	// leave the number as it is.
	const int made = cache.toolbar_rasterisations();
	s.r.frames(3);
	EXPECT_EQ(cache.toolbar_rasterisations(), made);
	const int size = cache.toolbar_bitmap(0).width();
	EXPECT_EQ(cache.toolbar_bitmap(0).height(), size);
	EXPECT_GT(size, 0);
	// the star is drawn: opaque yellow in its middle, nothing in a corner
	const bitmap_argb32 &star = cache.toolbar_bitmap(0);
	const rgb_t middle(star.pix(size / 2, size / 2));
	EXPECT_EQ(middle.a(), 0xff);
	EXPECT_GT(middle.r(), 0xc0);
	EXPECT_GT(middle.g(), 0xa0);
	EXPECT_LT(middle.b(), 0x60);
	EXPECT_EQ(rgb_t(star.pix(0, 0)).a(), 0);
	// the exit cross is white where its strokes meet
	const rgb_t cross(cache.toolbar_bitmap(5).pix(size / 2, size / 2));
	EXPECT_EQ(cross.a(), 0xff);
	EXPECT_EQ(cross & 0xffffff, 0xffffffU);
	// another selector shares the cache
	auto &other = s.r.push<test_selector>();
	// Both selectors belong to the same rig, and comparing addresses shows that the second did not
	// get a cache of its own.
	EXPECT_EQ(&other.shared_cache(), &cache);
}

TEST(SelectorPanels, ToolbarButtonsHoverAndAct)
{
	seltest::selector_rig s(5);
	const float lh = s.line_height();
	const float tb = s.tb();
	// The space above the list is made large enough to hold the toolbar with its borders. It takes
	// effect through the reset and the following frame, after which the box gives the toolbar's
	// place.
	s.sel->top = 3.0f * lh + 6.0f * tb;
	s.sel->reset(ui::menu::RESET_SELECT_FIRST);
	s.r.frame();
	s.sel->set_selected_index(1);
	s.r.frame();
	// the back button sits at the toolbar's right end
	const float y = s.sel->box[1] - 2.0f * tb - 0.5f * lh;
	const float x = 1.0f - s.lr() - s.lr() - 0.3f * (lh + 0.0f) * s.r.machine().render().ui_aspect(&s.r.container());
	s.r.point(x, y);
	s.r.frame();
	EXPECT_EQ(s.sel->hover(), menu_select_launch::HOVER_BACK);
	s.r.click(x, y);
	s.r.frame();
	EXPECT_NE(s.r.top(), s.sel) << "back leaves";
}

TEST(SelectorPanels, FavoriteAndInfoButtonsAreInertWithoutASelection)
{
	seltest::selector_rig s(5, 3);
	const float lh = s.line_height();
	const float tb = s.tb();
	const float lr = s.lr();
	const float aspect = s.r.machine().render().ui_aspect(&s.r.container());
	s.sel->top = 3.0f * lh + 6.0f * tb;
	s.sel->reset(ui::menu::RESET_SELECT_FIRST);
	s.r.frame();

	// four buttons of the inner height, 1.5 apart, ahead of the back button
	const float size = lh * aspect;
	const float inner_left = s.sel->box[0] + lr, inner_right = s.sel->box[2] - lr;
	// Four buttons with gaps of half a button are 5.5 buttons wide. They are centred between the
	// borders unless that would bring them too near the back button, in which case the first
	// value, further left, is used.
	const float first = std::min(inner_right - size - 4.0f * 1.5f * size,
			inner_left + ((inner_right - inner_left) - size * (4.0f + 3.0f * 0.5f)) * 0.5f);
	const float y = s.sel->box[1] - 2.0f * tb - 0.5f * lh;
	// Points at the middle of a button, counting from 0; from one button to the next it is one and
	// a half button widths.
	const auto hover_over = [&] (int button) {
		s.r.point(first + float(button) * 1.5f * size + 0.5f * size, y);
		s.r.frame();
		return s.sel->hover();
	};

	s.sel->set_selected_index(2);
	s.r.frame();
	EXPECT_EQ(hover_over(0), menu_select_launch::HOVER_TOOL_FAVORITE);
	EXPECT_EQ(hover_over(3), menu_select_launch::HOVER_TOOL_INFO);

	// an extra item selected and nothing remembered: no selection
	s.sel->set_selected_index(6);
	// The remembered item has to go as well, because the selector would otherwise still have a
	// system to act on while an extra item is selected.
	s.sel->remember(nullptr);
	EXPECT_NE(hover_over(0), menu_select_launch::HOVER_TOOL_FAVORITE);
	EXPECT_NE(hover_over(3), menu_select_launch::HOVER_TOOL_INFO);
	// Auditing and exporting concern the list as a whole here and stay active without a selection.
	// The audit button arrives as a key at the derived selector, while the export button calls
	// inkey_export().
	EXPECT_EQ(hover_over(2), menu_select_launch::HOVER_TOOL_AUDIT);
	s.r.click(first + 2.0f * 1.5f * size + 0.5f * size, y);
	s.r.frame();
	ASSERT_FALSE(s.sel->keys.empty());
	EXPECT_EQ(s.sel->keys.back(), ui::UI_AUDIT);
	EXPECT_EQ(hover_over(1), menu_select_launch::HOVER_TOOL_EXPORT);
	s.r.click(first + 1.5f * size + 0.5f * size, y);
	s.r.frame();
	EXPECT_EQ(s.sel->exports, 1);
}

} // anonymous namespace
