// The machine manager's own user interface: made and started with each
// machine, drawn over every frame, and the system list built while the
// manager lives.
#include "start_fixture.h"

#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/selector/simpleselgame.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/ui.h"
#include "host/plugin/host_globals.h"

#include <vector>

namespace {

class manager_ui_test : public start_test
{
protected:
	vorn_machine_manager &manager() { return *vorn_machine_manager::instance(); }
	running_machine &machine() { return *manager().machine(); }
	render_container &container() { return machine().render().ui_container(); }

	// something the next frame pass has to clear
	void mark_container() { container().add_quad(0.1f, 0.1f, 0.2f, 0.2f, rgb_t(0xffffffffU), nullptr, 0); }

	// the host's picture after the last frame
	static std::vector<std::uint32_t> picture()
	{
		std::vector<std::uint32_t> pixels;
		for (int y = 0; y < fb_height; ++y)
			pixels.insert(pixels.end(), &videoBuffer[y * fb_pitch], &videoBuffer[y * fb_pitch + fb_width]);
		return pixels;
	}

	// the chooser the empty system opens is put away and the machine it
	// paused resumed, so that the in-game handler takes over and draws nothing
	void put_away_chooser(vorn_ui_manager &mui)
	{
		EXPECT_NE(dynamic_cast<ui::simple_menu_select_game *>(ui::menu::get_global_state(mui).topmost_menu()), nullptr);
		ui::menu::stack_reset(mui);
		mui.machine().resume();
		mui.set_handler(ui_callback_type::GENERAL, [] (render_container &) { return vorn_ui_manager::HANDLER_CANCEL; });
		step();
	}

	void step()
	{
		::testing::internal::CaptureStdout();
		retro_frame_step();
		::testing::internal::GetCapturedStdout();
	}
};

TEST_F(manager_ui_test, EveryMachineGetsAStartedInterfaceDrawnEachFrame)
{
	ASSERT_EQ(start({ "-nothrottle", "-ui", "simple" }), 0) << log_text();
	vorn_ui_manager *const first = manager().ui();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(&machine().ui(), static_cast<ui_manager *>(first));
	put_away_chooser(*first);
	EXPECT_EQ(first->handler_type(), ui_callback_type::GENERAL);
	mark_container();
	step();
	EXPECT_TRUE(container().is_empty());
	std::vector<std::uint32_t> const plain = picture();
	ASSERT_FALSE(plain.empty());

	// a pop-up reaches the host's picture, and goes again
	machine().popup_message("Hello");
	step();
	EXPECT_FALSE(container().is_empty());
	EXPECT_NE(picture(), plain);
	machine().popup_clear();
	step();
	EXPECT_TRUE(container().is_empty());
	EXPECT_EQ(picture(), plain);

	// the restarted machine has its own interface, drawn the same way
	machine().schedule_exit();
	step();
	ASSERT_NE(manager().ui(), nullptr);
	EXPECT_NE(manager().ui(), first);
	EXPECT_EQ(&manager().ui()->machine(), &machine());
	put_away_chooser(*manager().ui());
	mark_container();
	step();
	EXPECT_TRUE(container().is_empty());
	EXPECT_NE(manager().inifile(), nullptr);
	EXPECT_NE(manager().favorite(), nullptr);
}

TEST_F(manager_ui_test, SystemListIsBuiltFromTheStartUntilTheTeardown)
{
	ui::system_list &list = ui::system_list::instance();
	list.reset_cache();
	ASSERT_FALSE(list.has_stages(ui::system_list::READY_NAMES));
	ASSERT_EQ(start({ "-nothrottle" }), 0) << log_text();
	list.wait_available(ui::system_list::READY_ALL);
	EXPECT_FALSE(list.records().empty());
	::testing::internal::CaptureStdout();
	retro_finish();
	::testing::internal::GetCapturedStdout();
	EXPECT_FALSE(list.has_stages(ui::system_list::READY_NAMES));
	EXPECT_TRUE(list.records().empty());
}

} // anonymous namespace
