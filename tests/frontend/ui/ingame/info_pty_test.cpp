#include "frontend/ui/fixture_system.h"

#include "frontend/ui/ingame/info_pty.h"

#include <gtest/gtest.h>

namespace {

using systest::system_rig;

TEST(PtyInfo, PortsOfEachTerminalAndTheirState)
{
	system_rig r(nullptr, nullptr, nullptr, [] (machine_config &config) {
		systest::add_page_devices(config);
		config.device_add("modem", TEST_DEVICE, 0);
		config.device_add("modem:line", MENU_TEST_PTY, 0)->slave = "/dev/pts/4";
	});
	r.start();
	r.open<ui::menu_pty_info>();
	// two terminals of one owner show its name twice; one owned by the root
	// shows no name; this host opens none, the stand-in terminal opens
	EXPECT_EQ(r.rows(), (std::vector<std::string>{
		"Pseudo terminals||16", "||16",
		"serial|[failed]|16", "||16",
		"serial|[failed]|16", "||16",
		"|[failed]|16", "||16",
		"modem|/dev/pts/4|16", "||16",
		"Return to Previous Menu||0" }));
	// only the back item can be chosen
	EXPECT_EQ(r.menu.top()->selected_index(), int(r.rows().size()) - 1);
	for (const ui::menu_item &item : r.menu.top()->items())
		EXPECT_EQ(item.ref, nullptr);
}

TEST(PtyInfo, NoTerminalsLeaveTheHeading)
{
	system_rig r(nullptr, nullptr);
	r.start();
	r.open<ui::menu_pty_info>();
	EXPECT_EQ(r.rows(), (std::vector<std::string>{ "Pseudo terminals||16", "||16", "Return to Previous Menu||0" }));
}

} // anonymous namespace
