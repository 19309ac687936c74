/*
 * Drives the quit confirmation from a request to its outcome on a running machine. A quit request
 * with confirmation switched on puts a menu on the stack after one frame, and taps or clicks are
 * then judged by the menu on top, the pause state and the pending exit. The helper starts its
 * machine on construction, so a test can ask at once. The last test leaves the option unset and
 * expects the exit without a menu.
 */
#include "frontend/ui/fixture_system.h"

#include "frontend/ui/ingame/quitmenu.h"

#include <gtest/gtest.h>

namespace {

using menutest::menu_rig;

struct quit_rig
{
	quit_rig() : r(0, [] (emu_options &o) { o.set_value("confirm_quit", "1"); }) { r.start(); }

	ui::menu_confirm_quit *ask()
	{
		// The request alone is not enough: a frame has to run before the menu is looked up. The
		// cast gives null if another menu, or none, is on top.
		r.ui().request_quit();
		r.frame();
		return dynamic_cast<ui::menu_confirm_quit *>(r.top());
	}
	std::string key_name(int type) { return r.ui().get_general_input_setting(ioport_type(type), 0, SEQ_TYPE_STANDARD); }

	menu_rig r;
};

TEST(QuitMenu, QuestionNamesTheKeysAssignedNow)
{
	quit_rig q;
	ui::menu_confirm_quit *menu = q.ask();
	ASSERT_NE(menu, nullptr);
	EXPECT_EQ(menu->question(), "Are you sure you want to quit?\n\nPress " + q.key_name(ui::UI_SELECT) + " to quit\nPress "
			+ q.key_name(ui::UI_CANCEL) + " to return to emulation");
	EXPECT_TRUE(q.r.machine().paused());

	// The key is reassigned while the menu is open, and the same menu object must name the new
	// one, so a question text kept from the opening would fail here.
	const input_code enter = keycode(ITEM_ID_ENTER, 1);
	q.r.machine().ioport().set_type_seq(ioport_type(ui::UI_SELECT), 0, SEQ_TYPE_STANDARD, input_seq{ enter });
	EXPECT_NE(menu->question().find("Press " + q.r.machine().input().code_name(enter) + " to quit"), std::string::npos);
}

TEST(QuitMenu, SelectSchedulesTheExitAndTheQuestionStays)
{
	quit_rig q;
	ui::menu_confirm_quit *menu = q.ask();
	q.r.tap(ui::UI_SELECT);
	q.r.frame();
	EXPECT_TRUE(q.r.machine().exit_pending());
	EXPECT_EQ(q.r.top(), menu);
}

TEST(QuitMenu, CancelPopsHidesAndResumesWhatItPaused)
{
	// The menu shows a paused machine in both rounds, so only the state after cancel tells whether
	// the menu undoes its own pause and leaves an earlier one alone.
	for (bool paused_before : { false, true })
	{
		quit_rig q;
		if (paused_before)
			q.r.machine().pause();
		q.ask();
		EXPECT_TRUE(q.r.machine().paused());
		q.r.tap(ui::UI_CANCEL);
		q.r.frames(2);
		EXPECT_EQ(q.r.top(), nullptr);
		EXPECT_FALSE(q.r.ui().is_menu_active());
		EXPECT_FALSE(q.r.machine().exit_pending());
		EXPECT_EQ(q.r.machine().paused(), paused_before);
	}
}

TEST(QuitMenu, ArrowsAndClicksDoNothing)
{
	quit_rig q;
	ui::menu_confirm_quit *menu = q.ask();
	for (int type : { ui::UI_LEFT, ui::UI_RIGHT, ui::UI_UP, ui::UI_DOWN, ui::UI_CLEAR })
	{
		q.r.tap(type);
		q.r.frame();
	}
	q.r.double_click(0.5f, 0.5f);
	q.r.frame();
	q.r.click(0.5f, 0.5f);
	q.r.frame();
	EXPECT_EQ(q.r.top(), menu);
	EXPECT_FALSE(q.r.machine().exit_pending());
	EXPECT_TRUE(q.r.machine().paused());
}

TEST(QuitMenu, WithoutConfirmationTheExitIsDirect)
{
	menu_rig r;
	r.start();
	r.ui().request_quit();
	EXPECT_TRUE(r.machine().exit_pending());
	EXPECT_EQ(r.top(), nullptr);
}

} // anonymous namespace
