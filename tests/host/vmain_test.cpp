/*
 * Starts the emulator with no system named and checks that the manager ends up running the empty
 * placeholder system with the game selection menu forced.
 */
#include "start_fixture.h"

#include "emu/emuopts.h"
#include "frontend/clifront.h"
#include "frontend/ui/selgame.h"
#include "frontend/ui/simpleselgame.h"
#include "frontend/ui/uimain.h"
#include "host/retro_osd.h"

#include <cstring>

namespace {

using vmain_test = start_test;

TEST_F(vmain_test, EmptySystemStartsAndShowsTheFullSelector)
{
	ASSERT_EQ(start({ "-nothrottle" }), 0) << log_text();
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	// This has to be an ASSERT, since the lines below dereference the pointer.
	ASSERT_NE(manager, nullptr);
	EXPECT_EQ(retro_manager, manager);
	ASSERT_NE(manager->machine(), nullptr);
	EXPECT_STREQ(manager->machine()->system().name, "___empty");
	ASSERT_NE(manager->ui(), nullptr);
	EXPECT_STREQ(manager->ui()->forced_menu(), ui::menu_select_game::NAME);
}

} // anonymous namespace
