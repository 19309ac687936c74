// The menu stack and base on a started machine: stacking and activation,
// items and selection, keys and pointer events, and the drawn list.
#include "frontend/ui/ingame/mainmenu.h"
#include "frontend/ui/menu.h"

#include "emu/machine/machine.h"
#include "emu/render/texture.h"

#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using menutest::items;
using menutest::menu_rig;
using menutest::test_menu;
using ui::menu;

// The added one keeps item_ref(0) from being null, because a null ref is what the back item and
// disabled on/off items carry. The result is only a token to compare and does not point at
// anything.
void *item_ref(int n) { return reinterpret_cast<void *>(std::uintptr_t(n + 1)); }

// custom space above and below that leaves room for exactly n lines
void fit_lines(menu_rig &r, test_menu &m, int lines)
{
	const float lh = r.ui().get_line_height();
	const float tb = r.ui().target_font_height() * 0.25f;
	// The screen is 1.0 high. Two borders and n and a half line heights are taken off, and the
	// remainder is split evenly above and below. The spare half line keeps rounding from dropping
	// the nth line, yet is too small to admit another. Call it before the frame that lays out the
	// menu.
	const float extra = 1.0f - 2.0f * tb - (float(lines) + 0.5f) * lh;
	m.extra_top = m.extra_bottom = extra * 0.5f;
}

// ---- the stack ----

TEST(MenuStack, ShowingAnEmptyStackPushesTheMainMenuAndSwallowsTheKey)
{
	menu_rig r;
	r.start();
	// Held rather than tapped, so the key is still down when the menus come up.
	r.hold(ui::UI_CONFIGURE);
	r.frame();
	r.ui().show_menu();
	r.frame();
	ASSERT_NE(dynamic_cast<ui::menu_main *>(r.top()), nullptr);
	// the key that opened the menus is still down: it must not close them
	r.frames(3);
	EXPECT_TRUE(r.ui().is_menu_active());
	// The release needs a frame of its own, or the tap below would be a continuation of the old
	// press instead of a new one.
	r.hold(ui::UI_CONFIGURE, false);
	r.frame();
	r.tap(ui::UI_CONFIGURE);
	r.frame();
	EXPECT_FALSE(r.ui().is_menu_active()) << "a fresh press hides them";
	ASSERT_NE(r.top(), nullptr) << "the stack is kept";
}

TEST(MenuStack, AMenuPushedOnActivationIsActivatedBeforeAnyHandle)
{
	menu_rig r;
	r.start();
	test_menu &below = r.push();
	test_menu *above = nullptr;
	// The callback pushes a second menu while the first is still being activated. The check on
	// above limits it to one push, should this menu be activated again later.
	below.on_activated = [&] (test_menu &m) {
		if (above)
			return;
		auto made = std::make_unique<test_menu>(m.ui(), m.container());
		// The raw pointer is taken before the move, since made is null once the stack owns the
		// menu.
		above = made.get();
		m.state().stack_push(std::move(made));
	};
	r.frame();
	ASSERT_NE(above, nullptr);
	EXPECT_EQ(r.top(), above);
	EXPECT_EQ(above->activations, 1);
	// All of this happens in one frame: the lower menu is activated, covered and deactivated
	// without ever handling input, and the new top menu gets the frame's only handle call.
	EXPECT_EQ(above->handles, 1);
	EXPECT_EQ(below.handles, 0);
	EXPECT_EQ(below.deactivations, 1);
}

TEST(MenuStack, PoppingAOneShotMenuLeavesTheMenusKeepingTheRest)
{
	menu_rig r;
	r.start();
	test_menu &base = r.push();
	// This frame gives base its single handle call. The count still being one at the end shows
	// that cancelling the one-shot menu above did not pass control down to it.
	r.frame();
	test_menu &once = r.push();
	once.set_one_shot(true);
	r.frame();
	r.tap(ui::UI_CANCEL);
	r.frame();
	EXPECT_EQ(r.ui().handler_result(), vorn_ui_manager::HANDLER_CANCEL);
	EXPECT_FALSE(r.ui().is_menu_active());
	EXPECT_EQ(r.top(), &base);
	EXPECT_EQ(base.handles, 1);
}

TEST(MenuStack, ConfigureHidesAPlainMenuAndShowingReactivatesIt)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	r.frame();
	EXPECT_EQ(m.activations, 1);
	r.tap(ui::UI_CONFIGURE);
	r.frame();
	EXPECT_FALSE(r.ui().is_menu_active());
	EXPECT_EQ(r.top(), &m) << "hidden, not popped";
	// Hiding counts as a deactivation but not as a dismissal, so the menu object survives and
	// showing the menus again raises its activation count to two.
	EXPECT_EQ(m.deactivations, 1);
	EXPECT_EQ(m.dismissals, 0);
	r.ui().show_menu();
	r.frame();
	EXPECT_EQ(m.activations, 2);
}

TEST(MenuStack, MenusPoppedInOneFrameDieAfterHandleInPopOrder)
{
	menu_rig r;
	r.start();
	// The destroy callbacks hold this vector by reference, and it is declared after the rig and so
	// goes away before it. Both menus are therefore expected to die inside the frame below.
	std::vector<std::string> order;
	test_menu &a = r.push();
	a.on_destroy = [&] { order.push_back("a"); };
	r.frame();
	test_menu &b = r.push();
	b.on_destroy = [&] { order.push_back("b"); };
	bool done = false;
	// The handler pops its own menu and the one beneath it, then goes on running. That is sound
	// only if destruction waits until the handler has returned, which is why "handled" must come
	// first in the list. The done flag stops a further call from popping more.
	b.on_event = [&] (test_menu &m, const menu::event *) {
		if (done)
			return;
		done = true;
		m.state().stack_pop();
		m.state().stack_pop();
		order.push_back("handled");
	};
	r.frame();
	// The upper menu was popped first, so b dies before a.
	EXPECT_EQ(order, (std::vector<std::string>{ "handled", "b", "a" }));
}

TEST(MenuStack, HighlightTextures)
{
	menu_rig r;
	r.start();
	const bitmap_argb32 &h = r.state().highlight_bitmap();
	// The expected alphas fit a ramp of 25 pixels at either end, rounded down. Column 24 gives 24
	// * 255 / 25 = 244, and column 232, which is 23 from the right edge, gives 23 * 255 / 25 =
	// 234. Columns 25 and 231 are the ends of the opaque middle.
	struct { int x; int alpha; } const rows[] = { { 0, 0 }, { 24, 244 }, { 25, 255 }, { 231, 255 }, { 232, 234 }, { 255, 0 } };
	for (const auto &row : rows)
	{
		EXPECT_EQ(rgb_t(h.pix(0, row.x)).a(), row.alpha) << row.x;
		// The colour stays white even where the pixel is fully transparent; only the alpha varies.
		EXPECT_EQ(rgb_t(h.pix(0, row.x)) & 0xffffff, 0xffffffU);
	}
	const bitmap_argb32 &m = r.state().main_highlight_bitmap();
	// This bitmap is a vertical gradient, so it is sampled down column 0. The row is the first
	// argument of pix.
	EXPECT_EQ(std::uint32_t(m.pix(0, 0)), 0xff00a9ffU);
	EXPECT_EQ(std::uint32_t(m.pix(127, 0)), 0xff002882U);
}

TEST(MenuStack, TriangleIsSmoothFromTwelvePixelsAndWholeBelow)
{
	// Draws one triangle of the given size and returns its alpha values row by row, checking on
	// the way that each pixel with any alpha is white.
	auto row_alphas = [] (int width, int height) {
		bitmap_argb32 dest(width, height), source;
		ui::widgets_manager::render_triangle(dest, source, rectangle(), nullptr);
		std::vector<std::vector<int>> rows;
		for (int y = 0; y < height; ++y)
		{
			std::vector<int> row;
			for (int x = 0; x < width; ++x)
			{
				row.push_back(rgb_t(dest.pix(y, x)).a());
				if (row.back())
				{
					EXPECT_EQ(dest.pix(y, x) & 0xffffff, 0xffffffU);
				}
			}
			rows.push_back(row);
		}
		return rows;
	};

	// At 12 pixels at least one edge pixel must be partly transparent. At 11, one less, the loop
	// further down accepts only alphas of 0 and 255.
	bool partial = false;
	for (const auto &row : row_alphas(12, 12))
		for (int a : row)
			partial |= (a != 0 && a != 255);
	EXPECT_TRUE(partial);

	for (const auto &row : row_alphas(11, 11))
	{
		int opaque = 0;
		for (int a : row)
		{
			EXPECT_TRUE(a == 0 || a == 255) << a;
			opaque += (a == 255);
		}
		// An odd count lets a row be centred on a single column. It also rules out an empty row,
		// as zero is even.
		EXPECT_EQ(opaque % 2, 1);
	}
}

TEST(MenuStack, BackgroundOnlyOnTheEmptySystemJpegFirst)
{
	// a 1 x 1 PNG, red
	static const unsigned char png[] = {
		0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
		0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53,
		0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
		0x00, 0x03, 0x01, 0x01, 0x00, 0xc9, 0xfe, 0x92, 0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e,
		0x44, 0xae, 0x42, 0x60, 0x82 };
	// The path is relative, so the picture lands in whatever folder is current. This must run
	// after the rig has been made, or it would write outside the rig's scratch folder. The byte
	// array is static, so the lambda needs no capture.
	auto write_png = [] {
		std::ofstream("background.png", std::ios::binary).write(reinterpret_cast<const char *>(png), sizeof(png));
	};
	// The columns give the system to start, whether a broken jpeg and a good png are written, the
	// value of the option, and whether a valid picture should result.
	struct row { const char *system; bool jpg_corrupt; bool png; bool use; bool expect; };
	const row rows[] = {
		{ "___empty", false, true, true, true },
		{ "___empty", true, true, true, true },    // a broken jpeg falls back to the png
		{ "___empty", true, false, true, false },  // nothing readable: no picture, no fault
		{ "___empty", false, true, false, false }, // switched off
		{ "cdimono1", false, true, true, false },  // a real system never has one
	};
	for (const row &rw : rows)
	{
		// each rig works in a fresh scratch folder of its own, where the
		// pictures go; the folder the tests run in is never touched
		menu_rig r(0, nullptr, rw.system);
		// A picture left over from elsewhere would decide the outcome in place of the row, so the
		// folder must hold neither file at this point.
		ASSERT_FALSE(std::filesystem::exists("background.jpg") || std::filesystem::exists("background.png"));
		if (rw.jpg_corrupt)
			std::ofstream("background.jpg", std::ios::binary) << "\xff\xd8 not a picture";
		if (rw.png)
			write_png();
		// The pictures are written before the start and the option is set in its callback, because
		// the bitmap is examined right afterwards without running a frame.
		r.start([&rw] (uitest::probe_ui &u) { u.options().set_value("use_background", rw.use ? "1" : "0", 200); });
		bitmap_argb32 *const bitmap = r.state().bgrnd_bitmap();
		// A null pointer and an invalid bitmap both count as having no picture.
		EXPECT_EQ(bitmap && bitmap->valid(), rw.expect) << rw.system << " " << rw.jpg_corrupt << rw.png << rw.use;
		if (rw.expect)
		{
			// A red pixel proves that the png was the file decoded. Alpha is masked out, as it is
			// not what is being tested.
			EXPECT_EQ(std::uint32_t(bitmap->pix(0, 0)) & 0xffffff, 0xff0000U);
		}
	}
}

// ---- items and selection ----

TEST(MenuBase, ItemsAndSelectionRules)
{
	menu_rig r;
	r.start();

	// the back item stays last
	{
		test_menu &m = r.push();
		m.fill = items(3);
		r.frame();
		ASSERT_EQ(m.items().size(), 4U);
		EXPECT_EQ(m.items()[2].text, "item 2");
		EXPECT_EQ(m.items()[3].text, "Return to Previous Menu");
		EXPECT_EQ(m.items()[3].ref, nullptr);
	}

	// A menu filled with n items has n + 1 entries, the back item being at index n. With 3 items
	// the valid indices are 0 to 3, so a kept position of 5 falls back to 0; with 5 items index 5
	// still exists and is the back item.
	struct row { const char *what; int before; int count_after; menu::reset_options option; int expect; };
	const row rows[] = {
		{ "keep position", 5, 8, menu::RESET_KEEP_POSITION, 5 },
		{ "keep position, list shorter", 5, 3, menu::RESET_KEEP_POSITION, 0 },
		{ "keep position, back item", 5, 5, menu::RESET_KEEP_POSITION, 5 },
		{ "select first", 5, 8, menu::RESET_SELECT_FIRST, 0 },
	};
	for (const row &rw : rows)
	{
		// Each row gets a new menu on top of the same rig, so no selection carries over from the
		// row before.
		test_menu &m = r.push();
		m.fill = items(8);
		r.frame();
		m.set_selected_index(rw.before);
		// The new contents are set before the reset, and the index is read only after a frame has
		// run, when the list has been rebuilt.
		m.fill = items(rw.count_after);
		m.reset(rw.option);
		r.frame();
		EXPECT_EQ(m.selected_index(), rw.expect) << rw.what;
	}

	// the ref is found wherever it went
	{
		test_menu &m = r.push();
		m.fill = items(8);
		r.frame();
		m.set_selected_index(2);
		m.fill = [] (test_menu &t) {
			// Filled from 7 down to 0, the list has ref i at index 7 - i, so the ref selected at
			// index 2 turns up at index 5.
			for (int i = 7; i >= 0; --i)
				t.item_append("item", 0, item_ref(i));
		};
		m.reset(menu::RESET_KEEP_REF);
		r.frame();
		EXPECT_EQ(m.selected_index(), 5);
		EXPECT_EQ(m.selection_ref(), item_ref(2));
	}
}

TEST(MenuBase, OnOffItemsAndSeparators)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.fill = [] (test_menu &t) {
		// The arrow points towards the state that can be switched to: left for an item that is on,
		// right for one that is off. A disabled item gets no arrow and loses the ref passed in
		// here.
		t.item_append_on_off("a", true, 0, item_ref(0));
		t.item_append_on_off("b", false, 0, item_ref(1));
		t.item_append_on_off("c", true, ui::ITEM_DISABLED, item_ref(2));
		t.item_append(ui::ITEM_TYPE_SEPARATOR);
		t.item_append(ui::ITEM_TYPE_PLAIN); // not a separator: nothing
	};
	r.frame();
	// Five entries are the three on/off items, the separator and the back item. The plain type
	// appended without text adds none.
	ASSERT_EQ(m.items().size(), 5U);
	EXPECT_EQ(m.items()[0].subtext, "On");
	EXPECT_EQ(m.items()[0].flags, ui::ITEM_LEFT_ARROW);
	EXPECT_EQ(m.items()[1].subtext, "Off");
	EXPECT_EQ(m.items()[1].flags, ui::ITEM_RIGHT_ARROW);
	EXPECT_EQ(m.items()[2].flags, ui::ITEM_DISABLED);
	EXPECT_EQ(m.items()[2].ref, nullptr);
	EXPECT_EQ(m.items()[3].text, "---");
	EXPECT_EQ(m.items()[3].type, ui::ITEM_TYPE_SEPARATOR);
}

TEST(MenuBase, UnselectableItemsMoveTheSelectionOnWrapping)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	// The back item can be selected, so it would catch the search at the end of the list before it
	// could wrap round to the first item.
	m.set_needs_back_item(false);
	m.fill = [] (test_menu &t) {
		t.item_append("a", 0, item_ref(0));
		t.item_append("b", ui::ITEM_DISABLED, item_ref(1));
		t.item_append(ui::ITEM_TYPE_SEPARATOR);
	};
	r.frame();
	// Index 1 is disabled. The next frame looks forward from there, skips the separator at index 2
	// and wraps to index 0.
	m.set_selected_index(1);
	r.frame();
	EXPECT_EQ(m.selected_index(), 0) << "past the separator, wrapping";

	// an unknown ref gives none, the next pass the first item
	m.set_selection(item_ref(42));
	EXPECT_EQ(m.selected_index(), -1);
	r.frame();
	EXPECT_EQ(m.selected_index(), 0);
}

TEST(MenuBase, NothingSelectableEndsWithNoSelectionAndNoEvent)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	// Without the back item, nothing in this list can hold the selection, so the search for one
	// has to give up after a full round instead of looping.
	m.set_needs_back_item(false);
	m.fill = [] (test_menu &t) {
		t.item_append("a", ui::ITEM_DISABLED, nullptr);
		t.item_append(ui::ITEM_TYPE_SEPARATOR);
	};
	r.frame();
	EXPECT_EQ(m.selected_index(), -1);
	r.tap(ui::UI_DOWN);
	r.frame();
	r.tap(ui::UI_SELECT);
	r.frame();
	EXPECT_TRUE(m.keys.empty());
	// The explicit selection calls must obey the same rule and leave -1, not settle on a disabled
	// item or the separator.
	m.select_first_item();
	EXPECT_EQ(m.selected_index(), -1);
	m.select_last_item();
	EXPECT_EQ(m.selected_index(), -1);

	// and an empty list
	test_menu &e = r.push();
	e.set_needs_back_item(false);
	r.frames(2);
	EXPECT_EQ(e.selected_index(), -1);
	EXPECT_TRUE(e.keys.empty());
}

TEST(MenuBase, MenusUnderASpecialMainMenuShowThroughDimmed)
{
	menu_rig r;
	r.start();
	test_menu &below = r.push();
	below.fill = items(1);
	r.frame();
	test_menu &special = r.push();
	special.set_special_main_menu(true);
	special.fill = items(2);
	r.frame();
	test_menu &mid = r.push();
	mid.fill = items(3);
	r.frame();
	test_menu &top = r.push();
	top.fill = items(4);
	// Each entry pairs a menu with the process flags it was drawn with. The log is attached only
	// now, so the frames run while building the stack leave no entries.
	std::vector<std::pair<test_menu *, std::uint32_t>> log;
	for (test_menu *m : { &below, &special, &mid, &top })
		m->draw_log = &log;
	r.frame();
	// beneath the special menu nothing is drawn; from it up, lowest first
	const std::vector<std::pair<test_menu *, std::uint32_t>> expect{
		{ &special, menu::PROCESS_NO_INPUT }, { &mid, menu::PROCESS_NO_INPUT }, { &top, 0U } };
	EXPECT_EQ(log, expect);
	const auto dims = r.with_flags(0x100);
	// Counts untextured black quads with an alpha between 0.44 and 0.45. Exactly one is expected
	// although two menus lie under the top one, so the dimming does not add up per menu.
	int dim_quads = 0;
	for (const auto *q : dims)
		if (q->type == render_container::ITEM_QUAD && !q->texture && q->color.a > 0.44f && q->color.a < 0.45f && q->color.r == 0.0f)
			++dim_quads;
	EXPECT_EQ(dim_quads, 1);
}

// ---- keys and pointer ----

TEST(MenuInput, UpAndDownWrap)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.fill = items(4);
	r.frame();
	// Four items and the back item make index 4 the last, so down wraps to 0 and up returns to 4.
	m.set_selected_index(4);
	r.tap(ui::UI_DOWN);
	r.frame();
	EXPECT_EQ(m.selected_index(), 0);
	EXPECT_EQ(m.top_line(), 0);
	r.tap(ui::UI_UP);
	r.frame();
	EXPECT_EQ(m.selected_index(), 4);
}

TEST(MenuInput, ScrollingByLineAndPage)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.fill = items(30);
	fit_lines(r, m, 12);
	r.frame();
	ASSERT_EQ(m.visible_lines(), 12);
	r.tap(ui::UI_PAGE_DOWN);
	r.frame();
	// One of the twelve lines goes to the down arrow, so items 0 to 10 are showing and a page of
	// 11 leads to item 11. With the top line at 10, that item is on the second line, beneath the
	// up arrow.
	EXPECT_EQ(m.selected_index(), 11);
	EXPECT_EQ(m.top_line(), 10);
}

TEST(MenuInput, DownPastTheTenthVisibleItemScrollsOne)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.fill = items(30);
	fit_lines(r, m, 11);
	r.frame();
	ASSERT_EQ(m.visible_lines(), 11);
	ASSERT_EQ(m.visible_items(), 10) << "one line for the down arrow";
	// Item 9 is the last one above the down arrow. Moving to item 10 would put the selection on
	// the arrow's line, so the list scrolls by one.
	m.set_selected_index(9);
	r.tap(ui::UI_DOWN);
	r.frame();
	EXPECT_EQ(m.selected_index(), 10);
	EXPECT_EQ(m.top_line(), 1);
}

TEST(MenuInput, PressSelectsDoubleClickReports)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.fill = items(5);
	// A copy of the keys is kept outside the menu, because the last double click destroys the menu
	// and its own record with it.
	std::vector<int> keys;
	bool popped = false;
	m.on_event = [&keys] (test_menu &, const menu::event *ev) { if (ev) keys.push_back(ev->key); };
	m.on_destroy = [&popped] { popped = true; };
	r.frame();
	r.frame();
	// the pointer over item 2's line: find it from the box
	const float lh = r.ui().get_line_height();
	const float top = m.box[1] + r.ui().target_font_height() * 0.25f;
	const float x = 0.5f;
	// Gives the vertical middle of line n, counted from the first line below the box's top border.
	auto line_y = [&] (int n) { return top + (float(n) + 0.5f) * lh; };

	r.point(x, line_y(2));
	r.frame();
	r.click(x, line_y(2));
	r.frame();
	EXPECT_EQ(m.selected_index(), 2);
	// A single press moves the selection without producing an event; the double click below does
	// both.
	EXPECT_TRUE(m.keys.empty());

	r.double_click(x, line_y(3));
	r.frame();
	EXPECT_EQ(m.keys, std::vector<int>{ ui::UI_SELECT });
	EXPECT_EQ(m.selected_index(), 3);

	r.double_click(x, line_y(5));
	r.frame();
	EXPECT_EQ(keys.back(), ui::UI_CANCEL);
	EXPECT_TRUE(popped);
}

TEST(MenuInput, DoubleClickOnTheBackItemOfASpecialMainMenuExits)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.set_special_main_menu(true);
	m.fill = items(2);
	std::vector<int> keys;
	m.on_event = [&keys] (test_menu &, const menu::event *ev) { if (ev) keys.push_back(ev->key); };
	r.frames(2);
	const float lh = r.ui().get_line_height();
	const float top = m.box[1] + r.ui().target_font_height() * 0.25f;
	// Two items put the back item on the third line, whose middle is two and a half lines down.
	r.point(0.5f, top + 2.5f * lh);
	r.frame();
	r.double_click(0.5f, top + 2.5f * lh);
	r.frame();
	EXPECT_EQ(keys.back(), ui::UI_CANCEL);
	// Leaving a special main menu has nothing to return to, so the cancel asks the machine to
	// exit.
	EXPECT_TRUE(r.machine().exit_pending());
}

TEST(MenuInput, ReportNavReportsAndMovesNothing)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.set_process_flags(menu::PROCESS_REPORT_NAV);
	m.fill = items(30);
	fit_lines(r, m, 10);
	r.frame();
	m.set_selected_index(12);
	r.frame();
	// Item 12 is outside the first ten lines, so setting it may scroll the list. The top line is
	// noted only after the frame that settles this.
	const int top = m.top_line();
	for (int key : { ui::UI_UP, ui::UI_DOWN, ui::UI_HOME, ui::UI_END, ui::UI_PAGE_UP, ui::UI_PAGE_DOWN })
	{
		r.tap(key);
		r.frame();
		EXPECT_EQ(m.keys.back(), key);
		EXPECT_EQ(m.selected_index(), 12);
	}
	EXPECT_EQ(m.top_line(), top);

	// the wheel does nothing
	r.wheel(0.5f, 0.5f, 120, 3);
	r.frame();
	EXPECT_EQ(m.selected_index(), 12);

	// clicks on the arrow lines page
	const float lh = r.ui().get_line_height();
	const float list_top = m.box[1] + r.ui().target_font_height() * 0.25f;
	// From item 12 of 31 entries on ten lines, the list goes on both ways, so the first line holds
	// the up arrow and the tenth the down arrow. With this flag a click there is reported as a
	// page key and the selection stays at 12.
	r.point(0.5f, list_top + 0.5f * lh);
	r.frame();
	r.click(0.5f, list_top + 0.5f * lh);
	r.frame();
	EXPECT_EQ(m.keys.back(), ui::UI_PAGE_UP);
	r.point(0.5f, list_top + 9.5f * lh);
	r.frame();
	r.click(0.5f, list_top + 9.5f * lh);
	r.frame();
	EXPECT_EQ(m.keys.back(), ui::UI_PAGE_DOWN);
	EXPECT_EQ(m.selected_index(), 12);
}

TEST(MenuInput, TypedCharacterComesBeforeKeys)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.fill = items(3);
	r.frame();
	// Both inputs are waiting in the same frame. The character wins, and the down key is neither
	// reported nor allowed to move the selection from 0.
	r.type_char(U'x');
	r.tap(ui::UI_DOWN);
	r.frame();
	EXPECT_EQ(m.keys, std::vector<int>{ ui::UI_SPECIAL });
	EXPECT_EQ(m.chars, std::vector<char32_t>{ U'x' });
	EXPECT_EQ(m.selected_index(), 0);
}

TEST(MenuInput, PauseIgnoredUnderSpecialMainMenuOrNoPauseFlag)
{
	struct row { bool special; std::uint32_t flags; bool pauses; };
	const row rows[] = { { false, 0, true }, { true, 0, false }, { false, menu::PROCESS_NO_PAUSE_KEY, false } };
	for (const row &rw : rows)
	{
		menu_rig r;
		r.start();
		test_menu &m = r.push();
		m.set_special_main_menu(rw.special);
		m.set_process_flags(rw.flags);
		m.fill = items(3);
		r.frame();
		// The state before the key is kept and compared, so the check is for a change and does not
		// depend on how the rig starts.
		const bool before = r.machine().paused();
		r.tap(ui::UI_PAUSE);
		r.frame();
		EXPECT_EQ(r.machine().paused() != before, rw.pauses) << rw.special << " " << rw.flags;
		if (!rw.pauses)
		{
			// Where the key does not pause, it must not show up as a menu event either.
			EXPECT_TRUE(m.keys.empty() || m.keys.back() != ui::UI_PAUSE);
		}
	}
}

TEST(MenuInput, LeftAndRightOnlyOnArrowItems)
{
	// The last row shows that the process flag allows both directions on an item that has no
	// arrows at all.
	struct row { std::uint32_t item_flags; std::uint32_t process; bool left; bool right; };
	const row rows[] = {
		{ 0, 0, false, false },
		{ ui::ITEM_LEFT_ARROW, 0, true, false },
		{ ui::ITEM_RIGHT_ARROW, 0, false, true },
		{ 0, menu::PROCESS_ANY_ITEM_LR, true, true },
	};
	for (const row &rw : rows)
	{
		menu_rig r;
		r.start();
		test_menu &m = r.push();
		m.set_process_flags(rw.process);
		m.fill = [&rw] (test_menu &t) { t.item_append("a", "b", rw.item_flags, item_ref(0)); };
		r.frame();
		// Left and right are given a frame each, since a frame hands the menu a single event.
		r.tap(ui::UI_LEFT);
		r.frame();
		r.tap(ui::UI_RIGHT);
		r.frame();
		const bool left = std::find(m.keys.begin(), m.keys.end(), int(ui::UI_LEFT)) != m.keys.end();
		const bool right = std::find(m.keys.begin(), m.keys.end(), int(ui::UI_RIGHT)) != m.keys.end();
		EXPECT_EQ(left, rw.left) << rw.item_flags << " " << rw.process;
		EXPECT_EQ(right, rw.right) << rw.item_flags << " " << rw.process;
	}
}

TEST(MenuInput, ConfigureUnderSpecialMainMenuIsReportedOnly)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.set_special_main_menu(true);
	m.fill = items(2);
	r.frame();
	r.tap(ui::UI_CONFIGURE);
	r.frame();
	// A plain menu would be hidden by this key; here the event arrives, but the menus stay up and
	// no deactivation takes place.
	EXPECT_EQ(m.keys, std::vector<int>{ ui::UI_CONFIGURE });
	EXPECT_TRUE(r.ui().is_menu_active());
	EXPECT_EQ(m.deactivations, 0);
}

TEST(MenuInput, MovementIsStillFollowedByTheCheatToggle)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.fill = items(3);
	r.frame();
	// both down in one frame: the selection moves and the down key is the
	// frame's event; the toggle is looked at without being recorded
	r.tap(ui::UI_DOWN);
	r.tap(ui::UI_TOGGLE_CHEAT);
	r.frame();
	EXPECT_EQ(m.selected_index(), 1);
	EXPECT_EQ(m.keys, std::vector<int>{ ui::UI_DOWN });
	// Asked after the frame, this is true only if the press is still unclaimed, so false shows
	// that the frame consumed it even though the menu's event was the down key.
	EXPECT_FALSE(r.machine().ui_input().pressed_repeat(ui::UI_TOGGLE_CHEAT, 0)) << "the toggle's press was taken";
}

// ---- drawing ----

TEST(MenuDraw, TopLineAndScrollArrows)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.set_needs_back_item(false);
	m.fill = items(30);
	fit_lines(r, m, 10);
	r.frame();
	ASSERT_EQ(m.visible_lines(), 10);

	// Collects the flags of the scroll arrows drawn in the last frame, in drawing order, which
	// tells both how many there are and which way they point.
	auto arrows = [&] {
		std::vector<std::uint32_t> found;
		for (const auto *q : r.quads(r.state().arrow_texture()))
			found.push_back(q->flags);
		return found;
	};

	m.set_selected_index(29);
	r.frame();
	// Thirty items on ten lines stop scrolling at 30 - 10 = 20, and at the end of the list only
	// the up arrow remains.
	EXPECT_EQ(m.top_line(), 20);
	EXPECT_EQ(arrows(), std::vector<std::uint32_t>{ menu::ARROW_FLAGS | 0 });

	m.set_selected_index(0);
	r.frame();
	EXPECT_EQ(m.top_line(), 0);
	// Asserted, not merely expected, because the next statement takes the front of a list that
	// must not be empty.
	ASSERT_EQ(arrows(), std::vector<std::uint32_t>{ menu::ARROW_FLAGS | 2 });
	const auto *down = r.quads(r.state().arrow_texture()).front();
	const float lh = r.ui().get_line_height();
	const float list_top = m.box[1] + r.ui().target_font_height() * 0.25f;
	// The tenth line starts nine line heights down, and the arrow is inset by a further quarter of
	// a line.
	EXPECT_NEAR(down->bounds.y0, list_top + 9.25f * lh, 1e-4f) << "on the tenth line";

	// The down arrow covers the tenth line, so only items 0 to 8 were visible and selecting item 9
	// scrolls by one.
	m.set_selected_index(9);
	r.frame();
	EXPECT_EQ(m.top_line(), 1);
}

TEST(MenuDraw, TooWideListIsClamped)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.fill = [] (test_menu &t) { t.item_append(std::string(400, 'W'), 0, item_ref(0)); };
	r.frame();
	const float aspect = r.machine().render().ui_aspect(&r.container());
	// The border is a fraction of the font height, so it is multiplied by the aspect to become a
	// horizontal distance.
	const float lr = r.ui().target_font_height() * 0.25f * aspect;
	const float width = m.box[2] - m.box[0] - 2.0f * lr;
	// The box keeps a gap of 0.002 times the aspect at each side of the screen, and the text area
	// is what is left inside its two borders.
	EXPECT_NEAR(width, 1.0f - 2.0f * (lr + 0.002f * aspect), 1e-5f);
}

TEST(MenuDraw, SubtextColours)
{
	// A colour of 0 means the user interface's clone colour, which can be looked up only once a
	// rig is running.
	struct row { const char *subtext; std::uint32_t flags; bool selected; std::uint32_t colour; };
	const row rows[] = {
		{ "On", 0, false, 0xff00ff00U },
		{ "Off", 0, false, 0xffff0000U },
		{ "auto", 0, false, 0xffffff00U },
		{ "On", 0, true, 0xff00ff00U },
		{ "On", ui::ITEM_ALT_SUBTEXT, false, 0 },
	};
	for (const row &rw : rows)
	{
		menu_rig r;
		r.start();
		test_menu &m = r.push();
		m.set_needs_back_item(false);
		m.fill = [&rw] (test_menu &t) {
			// The second item lets the tested one be unselected; alone in the list it would take
			// the selection itself.
			t.item_append("other", 0, item_ref(0));
			t.item_append("x", rw.subtext, rw.flags, item_ref(1));
		};
		r.frame();
		m.set_selected_index(rw.selected ? 1 : 0);
		r.frame();
		const std::uint32_t expect = rw.colour ? rw.colour : std::uint32_t(r.ui().colors().clone_color());
		const auto colours = r.char_colors();
		// Passes if at least one drawn character has the colour; other text may be drawn in other
		// colours.
		EXPECT_NE(std::find(colours.begin(), colours.end(), rgb_t(expect)), colours.end()) << rw.subtext << " " << rw.flags;
	}
}

TEST(MenuDraw, TooWideSubtextGetsAnEnlargedBoxByItsLine)
{
	// a tall list: near its top the box goes below the line, near its end
	// above it
	for (int selected : { 1, 26 })
	{
		menu_rig r;
		r.start();
		test_menu &m = r.push();
		m.set_needs_back_item(false);
		m.fill = [selected] (test_menu &t) {
			// Only the selected item has a subtext too wide for its line, so an enlarged box can
			// come from no other item.
			for (int i = 0; i < 28; ++i)
				t.item_append("name", (i == selected) ? std::string(300, 'x') : std::string("short"), 0, item_ref(i));
		};
		r.frame();
		m.set_selected_index(selected);
		r.frame();
		const float lh = r.ui().get_line_height();
		const float list_top = m.box[1] + r.ui().target_font_height() * 0.25f;
		// The selected item's line on the screen counts from the top line, as the list may have
		// scrolled.
		const float line_y = list_top + float(selected - m.top_line()) * lh;
		// the list's own box spans the whole list; the enlarged one is narrower
		const render_container::item *enlarged = nullptr;
		// Anything up to one and a half lines high, such as a single-line quad, is too low to
		// match, and the list's own box is too wide. What passes both limits is the enlarged box.
		for (const auto *q : r.quads())
			if (q->bounds.y1 - q->bounds.y0 > 1.5f * lh && q->bounds.x1 - q->bounds.x0 < m.box[2] - m.box[0] - 0.01f)
				enlarged = q;
		ASSERT_NE(enlarged, nullptr) << selected;
		if (selected == 1)
			EXPECT_NEAR(enlarged->bounds.y0, line_y + lh, 1e-5f) << "just below its line";
		else
			EXPECT_NEAR(enlarged->bounds.y1, line_y, 1e-5f) << "just above its line";
	}
}

TEST(MenuDraw, CustomDrawOnlyDrawsOnlyTheCustomPart)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.set_process_flags(menu::PROCESS_CUSTOM_DRAW_ONLY);
	m.fill = items(3);
	r.frame();
	// No characters or quads are drawn, yet the custom drawing is still called and the box still
	// gets a width, so the layout is worked out even when the list is not shown.
	EXPECT_TRUE(r.char_colors().empty());
	EXPECT_TRUE(r.quads().empty());
	EXPECT_GT(m.custom_renders, 0);
	EXPECT_LT(m.box[0], m.box[2]);
}

TEST(MenuDraw, HighlightAndArrowFlags)
{
	menu_rig r;
	r.start();
	test_menu &m = r.push();
	m.set_needs_back_item(false);
	m.fill = [] (test_menu &t) { t.item_append("x", "y", ui::ITEM_LEFT_ARROW | ui::ITEM_RIGHT_ARROW, item_ref(0)); };
	r.frame();
	const auto hl = r.quads(r.state().highlight_texture());
	// The only item is selected without being asked for, which gives the one highlight. Its left
	// arrow is expected before its right one.
	ASSERT_EQ(hl.size(), 1U);
	EXPECT_EQ(hl[0]->flags, menu::HIGHLIGHT_FLAGS);
	std::vector<std::uint32_t> flags;
	for (const auto *q : r.quads(r.state().arrow_texture()))
		flags.push_back(q->flags);
	EXPECT_EQ(flags, (std::vector<std::uint32_t>{ menu::ARROW_FLAGS | 4, menu::ARROW_FLAGS | 5 }));
}

TEST(MenuDraw, TextBoxWidensOrShrinks)
{
	menu_rig r;
	r.start();
	const std::vector<std::string> lines{ "short", std::string(200, 'W') };
	const float aspect = r.machine().render().ui_aspect(&r.container());
	const float lr = r.ui().target_font_height() * 0.25f * aspect;

	r.container().empty();
	// The box is asked for from 0.3 to 0.7, so 0.4 less two borders is the text width to start
	// from. The return value is the text width used, and the long line pushes it beyond that.
	const float wide = menu::draw_text_box(r.ui(), r.container(), lines.begin(), lines.end(), 0.3f, 0.7f, 0.1f, 0.3f,
			ui::text_layout::JUSTIFY_LEFT, ui::text_layout::WRAP_NEVER, false, rgb_t(0xffffffffU), rgb_t(0xff000000U), 1.0f);
	EXPECT_GT(wide, 0.4f - 2.0f * lr);

	r.container().empty();
	// With the flag set, the same long line is fitted into the requested width instead of widening
	// it.
	const float kept = menu::draw_text_box(r.ui(), r.container(), lines.begin(), lines.end(), 0.3f, 0.7f, 0.1f, 0.3f,
			ui::text_layout::JUSTIFY_LEFT, ui::text_layout::WRAP_NEVER, true, rgb_t(0xffffffffU), rgb_t(0xff000000U), 1.0f);
	EXPECT_FLOAT_EQ(kept, 0.4f - 2.0f * lr);

	const std::vector<std::string> narrow{ "a" };
	// The requested width is also a minimum: a single letter does not make the box narrower.
	const float plain = menu::draw_text_box(r.ui(), r.container(), narrow.begin(), narrow.end(), 0.3f, 0.7f, 0.1f, 0.3f,
			ui::text_layout::JUSTIFY_LEFT, ui::text_layout::WRAP_NEVER, true, rgb_t(0xffffffffU), rgb_t(0xff000000U), 1.0f);
	EXPECT_FLOAT_EQ(plain, 0.4f - 2.0f * lr);
}

} // anonymous namespace
