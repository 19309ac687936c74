/*
 * Opens the analog settings menu on a simulated machine and checks its rows, value limits, key
 * handling and bar geometry. Each test builds and starts its own rig before it opens the menu,
 * then presses keys through the fixture and looks settings up by field name and item type. A
 * change can be read in three places that have to agree: the row on show, the menu's own settings
 * list and the user settings stored on the port field.
 */
#include "frontend/ui/fixture_system.h"

#include "frontend/ui/input/analogipt.h"

#include <gtest/gtest.h>

#include <cmath>

// FAST pairs a key delta of 100 with an expected speed limit of 400, where Paddle gets 255. FLAT
// has 0x10 as both minimum and maximum, so its range is zero.
INPUT_PORTS_START( analog_extra )
	PORT_START("FAST")
	PORT_BIT(0xff, 0x80, IPT_PADDLE) PORT_NAME("Fast") PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(100) PORT_KEYDELTA(100) PORT_CENTERDELTA(0)
	PORT_START("FLAT")
	PORT_BIT(0xff, 0x10, IPT_PEDAL) PORT_NAME("Flat") PORT_MINMAX(0x10, 0x10) PORT_SENSITIVITY(100) PORT_KEYDELTA(10)
INPUT_PORTS_END

namespace {

using systest::system_rig;
using ui::menu_analog;

struct analog_test : ::testing::Test
{
	menu_analog &open(system_rig &r) { return r.open<menu_analog>(); }
	// Runs a further frame after the key so that the menu's reaction is in place when the caller
	// reads a row.
	void tap(system_rig &r, int type) { r.menu.tap(type); r.menu.frame(); }
	// Matches on name and type together, because one field has several settings: Paddle alone has
	// four. The result refers into the menu's own list.
	const menu_analog::item_data &setting(menu_analog &m, std::string_view field, int type)
	{
		for (const auto &data : m.settings())
			if (data.field.get().name() == field && data.type == type)
				return data;
		// There is no null to return from a reference, so a missing setting throws, which gtest
		// reports as a failed test.
		throw std::runtime_error("no setting");
	}
};

TEST_F(analog_test, ItemsAndRanges)
{
	system_rig r;
	r.start();
	menu_analog &m = open(r);
	// Rows read as text|subtext|flags. Flag value 3 means both arrows and 2 the right arrow alone,
	// as Reverse at Off can only go up.
	const std::vector<std::string> paddle = {
		"Paddle Increment/Decrement Speed|10|3",
		"Paddle Auto-centering Speed|10|3",
		"Paddle Reverse|Off|2",
		"Paddle Sensitivity|100|3" };
	const auto rows = r.rows();
	const int first = r.find("Paddle Increment/Decrement Speed");
	// find() gives -1 for a missing row and row 0 is the device heading. Stopping here keeps the
	// iterators below from being formed out of a bad index.
	ASSERT_GE(first, 1);
	EXPECT_EQ(rows[0], "Port Holder [root:ports]||48");
	EXPECT_EQ(std::vector<std::string>(rows.begin() + first, rows.begin() + first + 4), paddle);
	EXPECT_EQ(setting(m, "Paddle", menu_analog::ANALOG_ITEM_SENSITIVITY).min, 1);
	EXPECT_EQ(setting(m, "Paddle", menu_analog::ANALOG_ITEM_SENSITIVITY).max, 400);
	EXPECT_EQ(setting(m, "Paddle", menu_analog::ANALOG_ITEM_KEYSPEED).max, 255);
	EXPECT_EQ(setting(m, "Paddle", menu_analog::ANALOG_ITEM_CENTERSPEED).max, 255);
	EXPECT_EQ(setting(m, "Paddle", menu_analog::ANALOG_ITEM_REVERSE).max, 1);

	// no centering for a wrapping positional, a light gun or a mouse
	for (const char *name : { "Dial", "Gun X", "Mouse X" })
	{
		EXPECT_EQ(r.find(std::string(name) + " Auto-centering Speed"), -1) << name;
		EXPECT_GE(r.find(std::string(name) + " Sensitivity"), 0) << name;
	}
	// Paddle, Dial, Gun X and Mouse X count once each, however many setting rows they have.
	EXPECT_EQ(m.fields().size(), 4U);
	EXPECT_EQ(r.rows().back(), "Return to Previous Menu||0");
}

TEST_F(analog_test, FastFieldAndAnEmptyRange)
{
	system_rig r(INPUT_PORTS_NAME(analog_extra), nullptr);
	r.start();
	menu_analog &m = open(r);
	EXPECT_EQ(setting(m, "Fast", menu_analog::ANALOG_ITEM_KEYSPEED).max, 400);
	// centre speed 0 is at the minimum: only the right arrow, and left keeps it
	r.select("Fast Auto-centering Speed");
	EXPECT_EQ(r.menu.top()->selected_item()->flags, ui::ITEM_RIGHT_ARROW);
	tap(r, ui::UI_LEFT);
	EXPECT_EQ(r.menu.top()->selected_item()->subtext, "0");
	EXPECT_EQ(r.menu.top()->selected_item()->flags, ui::ITEM_RIGHT_ARROW);

	const menu_analog::field_data &flat = m.fields()[1];
	EXPECT_EQ(flat.field.get().name(), "Flat");
	// With a zero range, (value - min) / (max - min) would be 0 / 0, which is NaN. Neutral point
	// and fill both have to come out as 0 instead.
	EXPECT_EQ(flat.neutral, 0.0f);
	EXPECT_FALSE(flat.show_neutral);
	const float fill = menu_analog::fill_of(flat);
	EXPECT_FALSE(std::isnan(fill));
	EXPECT_EQ(fill, 0.0f);
	// Draws once more to check the coordinates themselves, where a NaN from any step of the layout
	// would end up.
	r.menu.frame();
	for (const auto &item : r.menu.container().items())
	{
		EXPECT_FALSE(std::isnan(item.bounds.x0));
		EXPECT_FALSE(std::isnan(item.bounds.x1));
	}
}

TEST_F(analog_test, ShiftStepsByTenAndValuesAreClamped)
{
	system_rig r;
	r.start();
	menu_analog &m = open(r);
	r.select("Paddle Reverse");
	tap(r, ui::UI_LEFT);
	EXPECT_EQ(r.menu.top()->selected_item()->flags, ui::ITEM_RIGHT_ARROW);
	// A shifted step is 10, far beyond the range 0 to 1, so the value has to stop at 1 and keep
	// only the left arrow.
	r.key(ITEM_ID_LSHIFT) = 1;
	tap(r, ui::UI_RIGHT);
	r.key(ITEM_ID_LSHIFT) = 0;
	EXPECT_EQ(r.menu.top()->selected_item()->subtext, "On");
	EXPECT_EQ(r.menu.top()->selected_item()->flags, ui::ITEM_LEFT_ARROW);
	ioport_field::user_settings settings;
	r.field("Paddle").get_user_settings(settings);
	EXPECT_TRUE(settings.reverse);

	r.select("Paddle Sensitivity");
	r.key(ITEM_ID_LSHIFT) = 1;
	tap(r, ui::UI_LEFT);
	r.key(ITEM_ID_LSHIFT) = 0;
	// settings is a snapshot, so it is fetched again after each change. One shifted step gives 100
	// - 10 = 90.
	r.field("Paddle").get_user_settings(settings);
	EXPECT_EQ(settings.sensitivity, 90);
	tap(r, ui::UI_CLEAR);
	r.field("Paddle").get_user_settings(settings);
	EXPECT_EQ(settings.sensitivity, 100);
	EXPECT_EQ(setting(m, "Paddle", menu_analog::ANALOG_ITEM_SENSITIVITY).cur, 100);
}

TEST_F(analog_test, HiddenListShowsOnlyTheBars)
{
	system_rig r;
	r.start();
	menu_analog &m = open(r);
	tap(r, ui::UI_ON_SCREEN_DISPLAY);
	// Hiding the list adds the bits 0x18 to the 0x04 that is left again after the second press
	// below.
	EXPECT_EQ(m.process_flags(), 0x1CU);
	r.menu.frame();
	EXPECT_EQ(m.prompt(), "Press " + r.machine().input().seq_name(r.ioport().type_seq(ioport_type(ui::UI_ON_SCREEN_DISPLAY))) + " to show menu");
	tap(r, ui::UI_END);
	r.menu.frame();
	const int count = int(m.fields().size());
	// These bounds hold for any number of visible bars; the exact value is checked further down.
	EXPECT_GE(m.top_field(), 0);
	EXPECT_LE(m.top_field(), count);
	const int top_after_end = m.top_field();
	tap(r, ui::UI_HOME);
	r.menu.frame();
	EXPECT_EQ(m.top_field(), 0);
	// every field fits here, so the end clamps back to the first
	EXPECT_EQ(top_after_end, 0);
	tap(r, ui::UI_ON_SCREEN_DISPLAY);
	EXPECT_EQ(m.process_flags(), 0x04U);
}

TEST_F(analog_test, BarOriginsAndNeutralLines)
{
	system_rig r;
	r.start();
	menu_analog &m = open(r);
	// The return type is spelled out because a deduced one would return a copy of the element.
	const auto find = [&m] (std::string_view name) -> const menu_analog::field_data & {
		for (const auto &f : m.fields())
			if (f.field.get().name() == name)
				return f;
		throw std::runtime_error("no field");
	};
	// the wrapping dial fills from the left end
	EXPECT_EQ(find("Dial").origin, 0.0f);
	EXPECT_TRUE(find("Dial").show_neutral);
	// Dial does not start at bit 0. Shifting its default 0x40 by 8 would give 16384, while the
	// neutral point is expected at 64 / 127, about 0.504.
	EXPECT_EQ(find("Dial").shift, 8);
	// its default 0x40 counts in the field's own units
	EXPECT_NEAR(find("Dial").neutral, 64.0f / 127.0f, 1e-6f);
	// the paddle fills from its default
	EXPECT_NEAR(find("Paddle").origin, 128.0f / 255.0f, 1e-6f);
	// Compared exactly, without a tolerance: the bar has to start right on the neutral line.
	EXPECT_EQ(find("Paddle").origin, find("Paddle").neutral);
	// a default at an end has no neutral line
	EXPECT_FALSE(find("Mouse X").show_neutral);
}

} // anonymous namespace
