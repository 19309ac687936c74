/*
 * Offers sliders whose values the test owns to the slider menu, and checks stepping, limits, the
 * on-screen display mode, the listed rows and the drawn markers. The sliders reach the menu
 * through a hook on the machine's host layer, which reads the vector of offered sliders when it is
 * called, so a test fills that vector before opening the menu. A tap travels from the menu to the
 * slider's update function, which stores the value and counts the change.
 */
#include "frontend/ui/fixture_system.h"

#include "frontend/ui/ingame/sliders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using systest::system_rig;
using ui::menu_sliders;

// a host-layer slider over a value the test reads
struct host_slider
{
	// The update function captures this, and the menu item carries the address of state. The
	// object must therefore stay where it is and outlive the menus that list it.
	host_slider(const char *name, std::int32_t min, std::int32_t def, std::int32_t max, std::int32_t inc) : value(def)
	{
		state.description = name;
		state.minval = min;
		state.defval = def;
		state.maxval = max;
		state.incval = inc;
		state.update = [this] (std::string *text, std::int32_t newval) {
			// SLIDER_NOCHANGE is a mere query: the value is reported but neither stored nor
			// counted. A set to the value already held does count, which lets a test tell it from
			// a redraw.
			if (newval != SLIDER_NOCHANGE)
			{
				value = newval;
				++changes;
			}
			if (text)
				*text = std::to_string(value);
			return value;
		};
	}
	ui::menu_item item() { return ui::menu_item{ state.description, "", &state, 0, ui::ITEM_TYPE_SLIDER }; }

	slider_state state;
	std::int32_t value;
	int changes = 0;
};

struct sliders_test : ::testing::Test
{
	sliders_test()
	{
		// The hook holds a reference to the fixture, not a copy of the list, so later changes to
		// offered show the next time the list is asked for.
		rig.menu.rig.machine.osd.sliders = [this] (std::vector<ui::menu_item> &list) {
			for (host_slider *s : offered)
				list.push_back(s->item());
		};
		rig.start();
	}

	menu_sliders &open(bool menuless = false) { return rig.open<menu_sliders>(menuless); }
	void tap(int type) { rig.menu.tap(type); rig.menu.frames(2); }
	void hold(std::initializer_list<input_item_id> keys, bool down) { for (input_item_id k : keys) rig.key(k) = down ? 1 : 0; }

	std::vector<host_slider *> offered;
	system_rig rig;
};

TEST_F(sliders_test, StepsByIncrementAndModifiers)
{
	struct step_case { std::int32_t inc; std::vector<input_item_id> mods; std::int32_t expected; };
	// Expected values are distances from the default 500 after one step right. Control makes the
	// step ten times larger, 50 to 500, and shift ten times smaller, 50 to 5, but not below 1. Alt
	// goes straight to the limit, here 100000 - 500, while alt together with shift steps by 1.
	const step_case cases[] = {
		{ 1, { }, 1 },
		{ 1, { ITEM_ID_LSHIFT }, 1 },
		{ 1, { ITEM_ID_LCONTROL }, 10 },
		{ 1, { ITEM_ID_RALT }, 100000 - 500 },
		{ 1, { ITEM_ID_LALT, ITEM_ID_RSHIFT }, 1 },
		{ 50, { ITEM_ID_LSHIFT }, 5 },
		{ 10, { ITEM_ID_LSHIFT }, 1 },
		{ 50, { }, 50 },
		{ 50, { ITEM_ID_RCONTROL }, 500 },
	};
	for (const step_case &c : cases)
	{
		host_slider s("Knob", 0, 500, 100000, c.inc);
		offered = { &s };
		open();
		rig.select("Knob");
		for (input_item_id k : c.mods)
			rig.key(k) = 1;
		tap(ui::UI_RIGHT);
		EXPECT_EQ(s.value - 500, c.expected) << c.inc << " " << c.mods.size();
		tap(ui::UI_LEFT);
		for (input_item_id k : c.mods)
			rig.key(k) = 0;
		// With alt the step back left runs on to the minimum 0. The other steps are undone
		// exactly, so those cases end at 500 again.
		if (c.mods.size() == 1 && (c.mods[0] == ITEM_ID_RALT))
			EXPECT_EQ(s.value, 0);
		else
			EXPECT_EQ(s.value, 500);
		tap(ui::UI_SELECT);
		EXPECT_EQ(s.value, 500);
		// The slider is a local of this round and the menu's item points into it, so the stack is
		// emptied and a frame run before the slider goes out of scope.
		rig.menu.state().stack_reset();
		rig.menu.frame();
		offered.clear();
	}
}

// the handler itself: the menu base hands right on from a slider without
// its right arrow only to menus that ask for every left and right
class probe_sliders : public menu_sliders
{
public:
	probe_sliders(vorn_ui_manager &mui, render_container &container) : menu_sliders(mui, container, false) { }
	void press(int key)
	{
		// The event is made by hand from the selected item, with a null reference if nothing is
		// selected, and given straight to the handler.
		event ev;
		ev.item = selected_item();
		ev.itemref = ev.item ? ev.item->ref : nullptr;
		ev.key = key;
		handle(&ev);
	}
};

TEST_F(sliders_test, AtTheMaximum)
{
	host_slider s("Knob", 0, 5, 10, 1);
	// Set directly instead of through update, so that changes is still 0 when the key is pressed.
	s.value = 10;
	offered = { &s };
	rig.menu.ui().show_menu();
	probe_sliders &m = rig.menu.push<probe_sliders>();
	rig.menu.frames(2);
	rig.select("Knob");
	EXPECT_EQ(m.selected_item()->flags, ui::ITEM_LEFT_ARROW);
	// right passes the maximum again and rebuilds
	m.selected_item()->subtext = "stale";
	m.press(ui::UI_RIGHT);
	// The value was set to 10 again, hence one change although it did not move. The emptied item
	// list shows that a rebuild is due, and the next frame replaces the stale text.
	EXPECT_EQ(s.changes, 1);
	EXPECT_EQ(s.value, 10);
	EXPECT_TRUE(m.items().empty());
	rig.menu.frame();
	EXPECT_EQ(rig.rows()[std::size_t(rig.find("Knob"))], "Knob|10|1");
	// alt there is a step of nothing: no change, no rebuild
	rig.select("Knob");
	rig.key(ITEM_ID_LALT) = 1;
	m.press(ui::UI_RIGHT);
	rig.key(ITEM_ID_LALT) = 0;
	EXPECT_EQ(s.changes, 1);
	EXPECT_FALSE(m.items().empty());
}

TEST_F(sliders_test, LargeIncrementsDoNotOverflow)
{
	const std::int32_t max = std::numeric_limits<std::int32_t>::max();
	// The increment is 1073741823, so a control step would be 10737418230, far beyond 32 bits. It
	// must stop at the limit instead of wrapping round. By the same numbers one tap left already
	// passes -max, and the second checks that the value stays there.
	host_slider s("Wide", -max, 0, max, max / 2);
	offered = { &s };
	open();
	rig.select("Wide");
	rig.key(ITEM_ID_LCONTROL) = 1;
	tap(ui::UI_RIGHT);
	EXPECT_EQ(s.value, max);
	tap(ui::UI_LEFT);
	tap(ui::UI_LEFT);
	rig.key(ITEM_ID_LCONTROL) = 0;
	EXPECT_EQ(s.value, -max);
}

TEST_F(sliders_test, OnScreenDisplayRemembersItsSlider)
{
	host_slider a("Alpha", 0, 5, 10, 1), b("Beta", 0, 5, 10, 1);
	offered = { &a, &b };
	// The remembered slider is kept outside the menu object, so it is cleared here to start from
	// none. After Beta is moved and the display closed, the next opening must select Beta again.
	menu_sliders::last_shown(rig.menu.ui()) = nullptr;
	tap(ui::UI_ON_SCREEN_DISPLAY);
	auto *osd = dynamic_cast<menu_sliders *>(rig.menu.top());
	ASSERT_NE(osd, nullptr);
	EXPECT_TRUE(osd->menuless_mode());
	EXPECT_EQ(osd->process_flags(), 0x14U);
	EXPECT_TRUE(osd->is_one_shot());
	rig.select("Beta");
	tap(ui::UI_RIGHT);
	EXPECT_EQ(b.value, 6);
	tap(ui::UI_ON_SCREEN_DISPLAY);
	EXPECT_EQ(rig.menu.top(), nullptr);
	EXPECT_FALSE(rig.menu.ui().is_menu_active());

	tap(ui::UI_ON_SCREEN_DISPLAY);
	ASSERT_NE(rig.menu.top(), nullptr);
	EXPECT_EQ(rig.menu.top()->selection_ref(), &b.state);
	// the list ends with the host's sliders, no back item
	EXPECT_EQ(rig.rows().back(), "Beta|6|3");
}

TEST_F(sliders_test, OrdinaryMenuHidesAndShowsTheList)
{
	host_slider a("Alpha", 0, 5, 10, 1);
	offered = { &a };
	menu_sliders &m = open();
	EXPECT_EQ(m.process_flags(), 0x04U);
	rig.select("Alpha");
	tap(ui::UI_ON_SCREEN_DISPLAY);
	EXPECT_EQ(rig.menu.top(), &m);
	// The value differs from the one at opening by 0x10, which is set while the list is hidden and
	// cleared when it shows again.
	EXPECT_EQ(m.process_flags(), 0x14U);
	EXPECT_TRUE(m.hidden());
	tap(ui::UI_ON_SCREEN_DISPLAY);
	EXPECT_EQ(m.process_flags(), 0x04U);
	EXPECT_EQ(m.selection_ref(), &a.state);
}

TEST_F(sliders_test, ListsTheManagersSlidersASeparatorAndTheHosts)
{
	host_slider a("Alpha", 0, 5, 10, 1);
	offered = { &a };
	open();
	const auto rows = rig.rows();
	const std::size_t own = vorn_ui_manager::get_slider_list()->size();
	ASSERT_EQ(rows.size(), own + 3);
	EXPECT_EQ(rows[own], "---||0");
	EXPECT_EQ(rows[own + 1], "Alpha|5|3");
	EXPECT_EQ(rows[own + 2], "Return to Previous Menu||0");

	// without host sliders
	offered.clear();
	// The open menu is dropped first, so that the next one builds its list from the now empty
	// vector. The separator stays even with nothing below it, and the menuless form leaves out the
	// back item too.
	rig.menu.state().stack_reset();
	rig.menu.frame();
	open();
	EXPECT_EQ(rig.rows().size(), own + 2);
	EXPECT_EQ(rig.rows()[own], "---||0");
	rig.menu.state().stack_reset();
	rig.menu.frame();
	open(true);
	EXPECT_EQ(rig.rows().back(), "---||0");
}

TEST_F(sliders_test, DefaultMarkerAndEmptyRange)
{
	host_slider low("Low", 0, 0, 10, 1), flat("Flat", 3, 3, 3, 1);
	offered = { &low, &flat };
	open();
	const float l = rig.menu.ui().box_tb_border() * rig.machine().render().ui_aspect(&rig.menu.container());
	// Counts vertical lines, both ends at the same x, that lie at the left end of the slider bar.
	auto markers_at_left = [&] {
		int found = 0;
		for (const auto &item : rig.menu.container().items())
		{
			EXPECT_FALSE(std::isnan(item.bounds.x0) || std::isnan(item.bounds.x1));
			if (item.type == render_container::ITEM_LINE && std::fabs(item.bounds.x0 - 2.0f * l) < 1e-6f && std::fabs(item.bounds.x1 - 2.0f * l) < 1e-6f)
				++found;
		}
		return found;
	};
	rig.select("Low");
	rig.menu.frame();
	// The default of Low is its minimum, a fraction of 0 / 10, so its marker lies at the left end.
	// Flat has a range of 3 - 3 = 0, where the same division would give 0 / 0, not a number; its
	// marker must lie at the left end as well.
	EXPECT_EQ(markers_at_left(), 2);
	rig.select("Flat");
	rig.menu.frame();
	EXPECT_EQ(markers_at_left(), 2);
}

} // anonymous namespace
