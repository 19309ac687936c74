/*
 * Checks the page that switches a machine between emulated and natural keyboard input and turns
 * single keyboards on or off. Each test starts a machine, opens the page and then compares the
 * page's rows with what is expected, most of them after sending keys with tap. The
 * natural_keyboard object of the machine holds the settings, so tests read it directly to see that
 * a changed row also changed the machine. Rows are written as text, subtext and flags with a bar
 * between them.
 */
#include "frontend/ui/fixture_system.h"

#include "frontend/ui/input/keyboard.h"

#include "emu/input/natkeyboard.h"
#include "emu/machine/emuopts.h"

#include <gtest/gtest.h>

// keys that type no character
INPUT_PORTS_START( mute_keys )
	PORT_START("MUTE")
	PORT_BIT(0x01, 0x00, IPT_KEYBOARD) PORT_NAME("Key B") PORT_CODE(keycode(ITEM_ID_B))
INPUT_PORTS_END

namespace {

using systest::system_rig;
using systest::tap;

TEST(KeyboardMode, ModeAndKeyboardsSwitchInPlace)
{
	system_rig r;
	r.start();
	natural_keyboard &natkbd = r.machine().natkeyboard();
	ASSERT_TRUE(natkbd.can_post());
	ASSERT_FALSE(natkbd.in_use());
	r.open<ui::menu_keyboard_mode>();
	EXPECT_EQ(r.rows(), (std::vector<std::string>{
		"Keyboard Mode|Emulated|2", "---||0",
		"Port Holder [root:ports]|Enabled|1", "Port Holder [root:second]|Disabled|2",
		"---||0", "Return to Previous Menu||0" }));

	r.select("Keyboard Mode");
	tap(r, ui::UI_RIGHT);
	EXPECT_TRUE(natkbd.in_use());
	EXPECT_STREQ(r.machine().options().value("natural"), "1");
	EXPECT_EQ(r.rows()[0], "Keyboard Mode|Natural|1");
	// right in natural mode is not even reported (no right arrow); and
	// with it reported for any item it would still change nothing
	tap(r, ui::UI_RIGHT);
	EXPECT_TRUE(natkbd.in_use());
	EXPECT_EQ(r.rows()[0], "Keyboard Mode|Natural|1");
	// Select toggles in both directions, so it leads back from Natural to Emulated where the right
	// key does nothing.
	tap(r, ui::UI_SELECT);
	EXPECT_FALSE(natkbd.in_use());
	EXPECT_EQ(r.rows()[0], "Keyboard Mode|Emulated|2");

	r.select("Port Holder [root:second]");
	tap(r, ui::UI_SELECT);
	// Keyboard 1 is row 3 of the page, because the mode item and a separator stand before keyboard
	// 0 in row 2.
	EXPECT_TRUE(natkbd.keyboard_enabled(1));
	EXPECT_EQ(r.rows()[3], "Port Holder [root:second]|Enabled|1");
	tap(r, ui::UI_LEFT);
	EXPECT_FALSE(natkbd.keyboard_enabled(1));
	EXPECT_EQ(r.rows()[3], "Port Holder [root:second]|Disabled|2");
}

TEST(KeyboardMode, RightInNaturalModeChangesNothing)
{
	system_rig r;
	r.start();
	natural_keyboard &natkbd = r.machine().natkeyboard();
	natkbd.set_in_use(true);
	ui::menu_keyboard_mode &m = r.open<ui::menu_keyboard_mode>();
	// With this flag the right key is reported even for an item without a right arrow, so it
	// reaches the page's own handling. That handling must then leave the setting alone.
	m.set_process_flags(ui::menu::PROCESS_ANY_ITEM_LR);
	r.select("Keyboard Mode");
	tap(r, ui::UI_RIGHT);
	EXPECT_TRUE(natkbd.in_use());
	EXPECT_EQ(r.rows()[0], "Keyboard Mode|Natural|1");
	r.select("Port Holder [root:ports]");
	tap(r, ui::UI_RIGHT);
	EXPECT_TRUE(natkbd.keyboard_enabled(0));
	EXPECT_EQ(r.rows()[2], "Port Holder [root:ports]|Enabled|1");
}

TEST(KeyboardMode, KeyboardsThatCannotPostHaveNoModeItem)
{
	// The one key of mute_keys has no character, so can_post() is false. The mode item then
	// disappears together with its separator, and the first keyboard moves up to row 0.
	system_rig r(INPUT_PORTS_NAME(mute_keys), nullptr);
	r.start();
	ASSERT_FALSE(r.machine().natkeyboard().can_post());
	r.open<ui::menu_keyboard_mode>();
	EXPECT_EQ(r.rows(), (std::vector<std::string>{ "Port Holder [root:ports]|Enabled|1", "---||0", "Return to Previous Menu||0" }));
}

TEST(KeyboardMode, ReturningShowsTheSettingsAsTheyAre)
{
	system_rig r;
	r.start();
	r.open<ui::menu_keyboard_mode>();
	r.select("Port Holder [root:second]");
	const int position = r.menu.top()->selected_index();
	menutest::test_menu &above = r.menu.push();
	r.menu.frame();
	// changed elsewhere while the page is covered
	r.machine().natkeyboard().set_in_use(true);
	r.machine().natkeyboard().set_keyboard_enabled(1, true);
	(void)above;
	// Cancel closes the covering menu and uncovers the page, which must now show the two settings
	// changed above and not the rows it had before.
	tap(r, ui::UI_CANCEL);
	EXPECT_EQ(r.rows()[0], "Keyboard Mode|Natural|1");
	EXPECT_EQ(r.rows()[3], "Port Holder [root:second]|Enabled|1");
	EXPECT_EQ(r.menu.top()->selected_index(), position) << "the position is kept";
}

} // anonymous namespace
