/*
 * Drives the DIP switch and machine configuration menus and checks both the list of settings and
 * the drawn switch banks that can be clicked. A key press or a click changes the value of a port
 * field, and the tests read it back from the field, the rows or the bank's state bits. Positions
 * for clicks come from the menu's own geometry methods, so a test opens the menu before it works
 * them out. Two extra port lists supply more banks than fit and switch numbers outside a bank.
 */
#include "frontend/ui/fixture_system.h"

#include "frontend/ui/input/confswitch.h"

#include <gtest/gtest.h>

#include <cmath>

// Makes a one-bit field with a bank to itself: BANK(0, 1) is the field "Bank 1" with mask 0x01 on
// switch 1 of B1. On is the bit itself, so a click shows directly in the field's value.
#define BANK(bit, bank) \
	PORT_DIPNAME(1U << bit, 0, "Bank " #bank) PORT_DIPLOCATION("B" #bank ":1") \
	PORT_DIPSETTING(0, "Off") \
	PORT_DIPSETTING(1U << bit, "On")

// Bit n goes with bank n + 1, so the 24 fields share one port without overlapping.
INPUT_PORTS_START( many_banks )
	PORT_START("DSW")
	BANK(0, 1) BANK(1, 2) BANK(2, 3) BANK(3, 4) BANK(4, 5) BANK(5, 6)
	BANK(6, 7) BANK(7, 8) BANK(8, 9) BANK(9, 10) BANK(10, 11) BANK(11, 12)
	BANK(12, 13) BANK(13, 14) BANK(14, 15) BANK(15, 16) BANK(16, 17) BANK(17, 18)
	BANK(18, 19) BANK(19, 20) BANK(20, 21) BANK(21, 22) BANK(22, 23) BANK(23, 24)
INPUT_PORTS_END

#undef BANK

INPUT_PORTS_START( odd_locations )
	PORT_START("DSW")
	PORT_DIPNAME(0x07, 0x00, "Odd") PORT_DIPLOCATION("SW1:40,2,0")
	PORT_DIPSETTING(0x00, "A")
	PORT_DIPSETTING(0x07, "B")
INPUT_PORTS_END

namespace {

using systest::system_rig;

struct confswitch_test : ::testing::Test
{
	template <typename T>
	T &open(system_rig &r) { return r.open<T>(); }
	// The second frame rebuilds the list, so rows read afterwards show the new value.
	void tap(system_rig &r, int type) { r.menu.tap(type); r.menu.frames(2); }
};

TEST_F(confswitch_test, SettingsListWithHeadingArrowsAndReset)
{
	system_rig r;
	r.start();
	open<ui::menu_settings_dip_switches>(r);
	// The last number holds the arrows. Difficulty goes through 2 at Easy (right only), 3 at
	// Normal (both) and 1 at Hard (left only).
	const std::vector<std::string> expected = {
		"Port Holder [root:ports]||48",
		"Lives|3|2",
		"Difficulty|Easy|2",
		"Demo Sounds|Off|2",
		"Bonus|None|2",
		"---||0",
		"Reset Machine||0",
		"Return to Previous Menu||0" };
	EXPECT_EQ(r.rows(), expected);

	r.select("Difficulty");
	tap(r, ui::UI_RIGHT);
	EXPECT_EQ(r.value(r.field("Difficulty")), 0x04U);
	EXPECT_EQ(r.rows()[2], "Difficulty|Normal|3");
	// The rebuilt list has to keep the selection on the same field, or the next key would change
	// another row.
	EXPECT_EQ(r.menu.top()->selection_ref(), &r.field("Difficulty"));
	tap(r, ui::UI_RIGHT);
	EXPECT_EQ(r.rows()[2], "Difficulty|Hard|1");
	tap(r, ui::UI_RIGHT); // no right arrow: nothing
	EXPECT_EQ(r.value(r.field("Difficulty")), 0x08U);
	// Clear has no effect here, while select takes the field from 0x08 back to 0x00, the Easy it
	// began with.
	tap(r, ui::UI_CLEAR);
	EXPECT_EQ(r.value(r.field("Difficulty")), 0x08U);
	tap(r, ui::UI_SELECT);
	EXPECT_EQ(r.value(r.field("Difficulty")), 0x00U);

	// no setting for the value
	ioport_field::user_settings settings;
	r.field("Difficulty").get_user_settings(settings);
	// 0x0c has both of the field's bits set and matches none of Easy 0x00, Normal 0x04 and Hard
	// 0x08. It is written past the menu, hence the explicit reset before the row is read.
	settings.value = 0x0c;
	r.field("Difficulty").set_user_settings(settings);
	r.menu.top()->reset(ui::menu::RESET_KEEP_REF);
	r.menu.frame();
	// The 19 characters cover text and subtext with their separators and leave the arrow flags
	// open.
	EXPECT_EQ(r.rows()[2].substr(0, 19), "Difficulty|INVALID|");

	// the condition hides Bonus and its bank
	r.select("Lives");
	tap(r, ui::UI_RIGHT);
	// The port has to take in the new Lives value before the list is rebuilt, since the condition
	// on Bonus depends on it.
	r.ioport().frame_update();
	r.menu.top()->reset(ui::menu::RESET_KEEP_REF);
	r.menu.frame();
	EXPECT_EQ(r.find("Bonus"), -1);
	auto &m = static_cast<ui::menu_settings_dip_switches &>(*r.menu.top());
	EXPECT_EQ(m.active_switch_groups(), 1U);

	r.select("Reset Machine");
	// Left and right do nothing on this row, so they cannot restart the machine by accident.
	tap(r, ui::UI_LEFT);
	tap(r, ui::UI_RIGHT);
	EXPECT_FALSE(r.machine().hard_reset_pending());
	tap(r, ui::UI_SELECT);
	EXPECT_TRUE(r.machine().hard_reset_pending());
}

TEST_F(confswitch_test, LocationsTakeTheFieldsBitsInOrder)
{
	system_rig r;
	r.start();
	auto &m = open<ui::menu_settings_dip_switches>(r);
	ASSERT_EQ(m.switch_groups().size(), 2U);
	const auto &sw1 = m.switch_groups()[0];
	EXPECT_STREQ(sw1.name, "SW1");
	ioport_field &difficulty = r.field("Difficulty");
	// Bits go out in the order the location lists its switches, not by switch number: the low bit
	// 0x04 lands on switch 3 and 0x08 on switch 1. toggles counts from 0, so switch 3 is
	// toggles[2].
	EXPECT_EQ(sw1.toggles[2].field, &difficulty);
	EXPECT_EQ(sw1.toggles[2].mask, 0x04U);
	EXPECT_EQ(sw1.toggles[0].field, &difficulty);
	EXPECT_EQ(sw1.toggles[0].mask, 0x08U);
	EXPECT_EQ(sw1.toggles[1].mask, 0x01U);
	// switches 1, 2, 3 and 6 are used; 6 is inverted and its bit is 0
	EXPECT_EQ(sw1.mask, 0x27U);
	// Lives at 0x01 turns on switch 2 (0x02), and inverted switch 6 shows as on while its bit is 0
	// (0x20): together 0x22.
	EXPECT_EQ(sw1.state, 0x22U);
	EXPECT_EQ(m.switch_groups()[1].mask, 0x03U);
}

TEST_F(confswitch_test, ClicksFlipExactlyOneUsedSwitch)
{
	system_rig r;
	r.start();
	auto &m = open<ui::menu_settings_dip_switches>(r);
	ASSERT_EQ(m.visible_switch_groups(), 2U);
	const float nub_y = m.switch_group_y(0) + m.clickable_height() * 0.5f;
	// k counts from 0. The result is the middle of the nub, so rounding cannot push the click over
	// an edge.
	auto nub_x = [&m] (int k) { return m.first_nub() + m.single_width() * float(k) + m.nub_width() * 0.5f; };

	// switch 3 is Difficulty's 0x04
	r.menu.click(nub_x(2), nub_y);
	r.menu.frames(2);
	EXPECT_EQ(r.value(r.field("Difficulty")), 0x04U);
	EXPECT_EQ(r.value(r.field("Lives")), 0x01U);
	// switch 6 is the inverted Demo Sounds
	r.menu.click(nub_x(5), nub_y);
	r.menu.frames(2);
	EXPECT_EQ(r.value(r.field("Demo Sounds")), 0x10U);
	// Setting the bit turns an inverted switch off in the picture, so 0x20 leaves the state.
	EXPECT_EQ(m.switch_groups()[0].state & 0x20U, 0U);

	// unused switch 4, and the gap between nubs
	r.menu.click(nub_x(3), nub_y);
	r.menu.frames(2);
	// Just left of the second nub's edge, so the point falls between switches 1 and 2.
	r.menu.click(m.first_nub() + m.single_width() * 1.0f - 0.0005f, nub_y);
	r.menu.frames(2);
	EXPECT_EQ(r.value(r.field("Difficulty")), 0x04U);
	EXPECT_EQ(r.value(r.field("Lives")), 0x01U);
	EXPECT_EQ(r.value(r.field("Demo Sounds")), 0x10U);
}

TEST_F(confswitch_test, RowsAreLimitedToWhatFits)
{
	system_rig r(INPUT_PORTS_NAME(many_banks), nullptr);
	r.start();
	auto &m = open<ui::menu_settings_dip_switches>(r);
	EXPECT_EQ(m.active_switch_groups(), 24U);
	const float lh = r.menu.ui().get_line_height();
	// A bank takes 1.6 line heights plus a gap of 0.32, within 0.7 of the screen height, and the
	// cast drops the fraction. A line height of 0.04 gives 0.7 / 0.0768 = 9.1, so 9 banks.
	const unsigned fit = unsigned(0.7f / (1.92f * lh));
	ASSERT_LT(fit, 24U);
	EXPECT_EQ(m.visible_switch_groups(), fit);
	const float v = float(fit);
	// There is one gap fewer than there are banks, hence v - 1.
	EXPECT_NEAR(m.custom_bottom(), 0.32f * lh * (v - 1.0f) + 1.6f * lh * v + 3.0f * r.menu.ui().box_tb_border(), 1e-6f);

	// a drawn bank takes a click; the first bank not drawn does not
	r.menu.click(m.first_nub() + m.nub_width() * 0.5f, m.switch_group_y(0) + m.clickable_height() * 0.5f);
	r.menu.frames(2);
	EXPECT_EQ(r.value(r.field("Bank 1")), 0x01U);
	// Where the bank after the last visible one would be if it were drawn.
	const float hidden_y = m.switch_group_y(0) + float(fit) * 1.92f * lh + m.clickable_height() * 0.5f;
	r.menu.click(m.first_nub() + m.nub_width() * 0.5f, hidden_y);
	r.menu.frames(2);
	EXPECT_EQ(r.value(r.field(util::string_format("Bank %u", fit + 1))), 0x00U);
}

TEST_F(confswitch_test, LocationsOutsideTheBankKeepTheFollowingBits)
{
	system_rig r(INPUT_PORTS_NAME(odd_locations), nullptr);
	r.start();
	auto &m = open<ui::menu_settings_dip_switches>(r);
	ASSERT_EQ(m.switch_groups().size(), 1U);
	const auto &sw1 = m.switch_groups()[0];
	// switch 40 takes 0x01 and shows nothing; switch 2 keeps 0x02; 0 takes 0x04
	EXPECT_EQ(sw1.mask, 0x02U);
	// If switch 40 were skipped without using up its bit, switch 2 would get 0x01 here.
	EXPECT_EQ(sw1.toggles[1].mask, 0x02U);
	EXPECT_EQ(m.visible_switch_groups(), 1U);
}

TEST_F(confswitch_test, MachineWithoutFieldsShowsOnlyTheReset)
{
	system_rig r(INPUT_PORTS_NAME(keys_only), nullptr);
	r.start();
	auto &m = open<ui::menu_settings_dip_switches>(r);
	const std::vector<std::string> expected = { "---||0", "Reset Machine||0", "Return to Previous Menu||0" };
	EXPECT_EQ(r.rows(), expected);
	EXPECT_EQ(m.visible_switch_groups(), 0U);
	// Has to be exactly 0: with no banks, the height formula would have a negative gap term and
	// still add the borders.
	EXPECT_EQ(m.custom_bottom(), 0.0f);
	EXPECT_EQ(m.active_switch_groups(), 0U);
}

TEST_F(confswitch_test, MachineConfigurationCyclesAndSkipsFieldsWithoutSettings)
{
	system_rig r;
	r.start();
	open<ui::menu_settings_machine_config>(r);
	const std::vector<std::string> expected = {
		"Port Holder [root:ports]||48", "Region|USA|3", "---||0", "Reset Machine||0", "Return to Previous Menu||0" };
	EXPECT_EQ(r.rows(), expected);
	r.select("Region");
	tap(r, ui::UI_LEFT);
	// One step left of USA is the first setting, so only the right arrow remains.
	EXPECT_EQ(r.rows()[1], "Region|Japan|2");
}

} // anonymous namespace
