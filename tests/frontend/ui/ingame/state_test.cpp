/*
 * Works the save and load menus with real files in a state folder and reads the result from the
 * machine's pending save or load. Files are created with fixed times before a menu opens, since
 * the list is sorted and labelled by them; a key, a click or the select key then chooses a slot.
 * Pausing, deletion with its question, and the slot remembered between menus are checked on the
 * same fixture. The time zone, the locale and the remembered slot are shared by the whole process,
 * so a guard object sets them before the machine is made.
 */
#include "frontend/ui/fixture_system.h"

#include "emu/media/scripted_host_files.h"
#include "frontend/ui/ingame/state.h"

#include "host/kit/vfs_fallback.h"
#include "host/kit/vfs_init.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace {

using systest::system_rig;

// the text of the time in UTC and the "C" locale
struct utc_c
{
	utc_c()
	{
		const char *tz = std::getenv("TZ");
		// An unset TZ and an empty one are different things, so a flag is kept beside the text.
		// The text is copied because the pointer from getenv may not outlast the setenv below.
		had_tz = tz != nullptr;
		if (tz)
			old_tz = tz;
		setenv("TZ", "UTC", 1);
		// The C library reads TZ anew here; the same is needed after the old value is put back.
		tzset();
		std::setlocale(LC_ALL, "C");
		// The last chosen slot is kept statically, so a choice made in one test would otherwise be
		// preselected in the next.
		ui::menu_load_save_state_base::forget_last_file_selected();
	}
	~utc_c()
	{
		if (had_tz)
			setenv("TZ", old_tz.c_str(), 1);
		else
			unsetenv("TZ");
		tzset();
	}
	bool had_tz = false;
	std::string old_tz;
};

// a save menu that tells where its list lies
class boxed_save : public ui::menu_save_state
{
public:
	boxed_save(vorn_ui_manager &mui, render_container &container) : ui::menu_save_state(mui, container, true) { }
	float box[4] = { 0, 0, 0, 0 };

protected:
	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override
	{
		// The place of the list is known only while it is drawn, so it is taken from the arguments
		// and the call passed on unchanged. Until the first frame the box is all zero.
		box[0] = x1; box[1] = y1; box[2] = x2; box[3] = y2;
		ui::menu_save_state::custom_render(selectedref, top, bottom, x1, y1, x2, y2);
	}
};

struct state_test : ::testing::Test
{
	state_test() { rig.start(); }

	void open_save() { rig.menu.ui().start_save_state(); rig.menu.frame(); }
	void open_load() { rig.menu.ui().start_load_state(); rig.menu.frame(); }
	void tap_key(input_item_id id)
	{
		rig.key(id) = 1;
		rig.menu.frame();
		rig.key(id) = 0;
		rig.menu.frame();
	}
	// Gives an empty string when nothing is scheduled, so a test can check for no action and for a
	// file name in the same way.
	std::string pending()
	{
		return rig.machine().saveload_pending() ? rig.machine().saveload_pending_file() : std::string();
	}
	// Null when the top menu is of another kind or the stack is empty.
	ui::menu_load_save_state_base *menu() { return dynamic_cast<ui::menu_load_save_state_base *>(rig.menu.top()); }
	std::string selected_text()
	{
		const ui::menu_item *item = rig.menu.top()->selected_item();
		return item ? item->text : std::string();
	}

	// Declared before the rig on purpose: members are made in this order and destroyed in reverse,
	// so the zone is set before the machine exists and restored after it is gone.
	utc_c zone;
	system_rig rig;
};

TEST_F(state_test, TheOpeningHotkeyNeverPicksASlot)
{
	// the hotkey is a letter of the UI keyboard
	rig.ioport().set_type_seq(ioport_type(ui::UI_SAVE_STATE), 0, SEQ_TYPE_STANDARD, input_seq{ keycode(ITEM_ID_S, 1) });
	// The key stays down for three frames. It opens the menu and is then still held while the menu
	// reads slot keys, and neither that nor its release may count as choosing slot s.
	rig.menu.keys[1][ITEM_ID_S] = 1;
	rig.menu.frames(3);
	ASSERT_NE(menu(), nullptr);
	EXPECT_TRUE(rig.machine().paused());
	rig.menu.keys[1][ITEM_ID_S] = 0;
	rig.menu.frame();
	EXPECT_EQ(pending(), "");
	ASSERT_NE(menu(), nullptr);

	// A key pressed afresh does choose: the save is scheduled within one frame, and after another
	// the menu is gone and the machine runs again.
	rig.key(ITEM_ID_B) = 1;
	rig.menu.frame();
	EXPECT_EQ(pending(), "cdimono1/b.sta");
	EXPECT_EQ(rig.machine().saveload_kind(), saveload_schedule::SAVE);
	rig.menu.frame();
	EXPECT_EQ(rig.menu.top(), nullptr);
	EXPECT_FALSE(rig.menu.ui().is_menu_active());
	EXPECT_FALSE(rig.machine().paused());
}

TEST_F(state_test, LoadIgnoresALetterWithoutAFile)
{
	// Just c has a file, so the tap on D must leave the menu open with nothing scheduled, while C
	// loads.
	rig.state_file("c.sta", 1000);
	open_load();
	rig.menu.frame();
	tap_key(ITEM_ID_D);
	EXPECT_EQ(pending(), "");
	ASSERT_NE(menu(), nullptr);
	tap_key(ITEM_ID_C);
	EXPECT_EQ(pending(), "cdimono1/c.sta");
	EXPECT_EQ(rig.machine().saveload_kind(), saveload_schedule::LOAD);
}

TEST_F(state_test, SlotsAreListedByTheirNamesNewestFirst)
{
	// The times are seconds from the epoch, so 4000 reads 01:06:40 and 1000 reads 00:16:40, and
	// the newest comes first. X.STA is listed despite its upper case extension, notes.txt is not.
	// The names a and joy0-3 are shown as the key and button they stand for, while race1 matches
	// no control and keeps its file name.
	rig.state_file("a.sta", 1000);
	rig.state_file("joy0-3.sta", 2000);
	rig.state_file("race1.sta", 3000);
	rig.state_file("X.STA", 4000);
	rig.state_file("notes.txt", 5000);
	open_load();
	input_manager &input = rig.machine().input();
	const std::vector<std::string> expected = {
		"X: Thu Jan  1 01:06:40 1970||0",
		"race1: Thu Jan  1 00:50:00 1970||0",
		input.code_name(joycode(0, ITEM_ID_BUTTON3)) + ": Thu Jan  1 00:33:20 1970||0",
		input.code_name(keycode(ITEM_ID_A)) + ": Thu Jan  1 00:16:40 1970||0",
		"---||0",
		"Cancel||0" };
	EXPECT_EQ(rig.rows(), expected);
	// If the button were called joy0-3 as well, the list above would not prove that the name was
	// translated.
	EXPECT_NE(input.code_name(joycode(0, ITEM_ID_BUTTON3)), "joy0-3");
}

// paths through a host table, which tells no file times
struct slot_host_paths
{
	explicit slot_host_paths(bool on)
	{
		if (!on)
			return;
		// The info structure is a member, so it lives for as long as the host table is in use; the
		// destructor passes null to end that use.
		info.iface = &const_cast<retro_vfs_interface &>(kit_vfs_fallback_table());
		path_vfs_init(&info);
		// Read back instead of assumed, so that the test can assert that its paths really go
		// through the host.
		active = kit_vfs_paths_through_host();
	}
	~slot_host_paths() { path_vfs_init(nullptr); }
	retro_vfs_interface_info info{ 3, nullptr };
	bool active = false;
};

TEST_F(state_test, AnUnknownTimeShowsTheNameAloneAndALocalFileItsOwnTime)
{
	struct row { const char *what; bool through_host; std::int64_t seconds; const char *expected; };
	// With 2000 seconds the time is shown whether the host tells it or the local file has to. A
	// time of 0 counts as unknown, and the name then stands without a colon.
	const row rows[] = {
		{ "the host tells the time", false, 2000, "joy5-3: Thu Jan  1 00:33:20 1970||0" },
		{ "the host tells none, the local file does", true, 2000, "joy5-3: Thu Jan  1 00:33:20 1970||0" },
		{ "the epoch is no time", false, 0, "joy5-3||0" },
		{ "neither tells", true, 0, "joy5-3||0" },
	};
	for (const row &rw : rows)
	{
		// The folder is emptied so that the row's own file is the only one listed, and the file is
		// made before the host table takes over.
		std::filesystem::remove_all(rig.state_folder());
		rig.state_file("joy5-3.sta", rw.seconds);
		slot_host_paths paths(rw.through_host);
		ASSERT_EQ(paths.active, rw.through_host) << rw.what;
		open_load();
		EXPECT_EQ(rig.rows().front(), rw.expected) << rw.what;
		// The menu is closed while the row's paths are still in force.
		rig.menu.tap(ui::UI_CANCEL);
		rig.menu.frames(2);
	}
}

TEST_F(state_test, AbsentJoystickButtonKeepsTheFileName)
{
	rig.state_file("joy5-3.sta", 2000);
	open_load();
	EXPECT_EQ(rig.rows().front(), "joy5-3: Thu Jan  1 00:33:20 1970||0");
}

TEST_F(state_test, UpperCaseSlotIsReachedThroughItsOwnFile)
{
	rig.state_file("X.STA", 4000);
	open_load();
	rig.menu.tap(ui::UI_SELECT);
	rig.menu.frame();
	std::string folder;
	osd_get_full_path(folder, rig.state_folder().string());
	// Other slots are scheduled as folder and slot name, such as cdimono1/c.sta. That form would
	// not spell this file as it lies on disk, so the full path of the listed file is expected.
	EXPECT_EQ(pending(), folder + "/X.STA");
	EXPECT_EQ(ui::menu_load_save_state_base::last_file_selected(), "X");
}

TEST_F(state_test, TheLastSlotChosenIsPreselectedInBothMenus)
{
	rig.state_file("a.sta", 1000);
	rig.state_file("race1.sta", 3000);
	rig.state_file("c.sta", 2000);
	open_save();
	// Nothing has been chosen yet, so the newest file is selected.
	EXPECT_EQ(selected_text(), "race1: Thu Jan  1 00:50:00 1970");
	rig.menu.frame();
	tap_key(ITEM_ID_C);
	EXPECT_EQ(pending(), "cdimono1/c.sta");
	EXPECT_EQ(rig.menu.top(), nullptr);

	// every key of this keyboard has one name, so the position tells
	open_load();
	// By time the order is race1, c, a, so index 1 is c, the slot picked in the save menu.
	EXPECT_EQ(rig.menu.top()->selected_index(), 1);
	rig.menu.tap(ui::UI_CANCEL);
	rig.menu.frames(2);
	open_save();
	EXPECT_EQ(rig.menu.top()->selected_index(), 1);
}

TEST_F(state_test, OnlyLettersDigitsAndTheFirst32ButtonsNameSlots)
{
	open_save();
	rig.menu.frame();
	auto tap_host = [this] (std::int32_t &control) {
		control = 1;
		rig.menu.frame();
		control = 0;
		rig.menu.frame();
	};
	tap_host(rig.joy(0, ITEM_ID_ADDSW1)); // button 33
	tap_host(rig.joy(0, ITEM_ID_HAT1UP));
	tap_host(rig.mouse(ITEM_ID_BUTTON1));
	tap_host(rig.key(ITEM_ID_SPACE));
	EXPECT_EQ(pending(), "");
	ASSERT_NE(menu(), nullptr);
	// The stick is counted from 0 and the button from 1, so button 3 of the second stick gives
	// joy1-3.
	tap_host(rig.joy(1, ITEM_ID_BUTTON3));
	EXPECT_EQ(pending(), "cdimono1/joy1-3.sta");

	open_save();
	rig.menu.frame();
	tap_key(ITEM_ID_7);
	EXPECT_EQ(pending(), "cdimono1/7.sta");
}

TEST_F(state_test, MissingFolderListsTheDimmedLineAndCancel)
{
	open_save();
	// The line that stands for an empty list is disabled, so the selection falls on Cancel.
	const std::vector<std::string> expected = { "[no saved states found]||16", "---||0", "Cancel||0" };
	EXPECT_EQ(rig.rows(), expected);
	EXPECT_EQ(selected_text(), "Cancel");
	// clearing the line without a slot asks nothing
	rig.menu.tap(ui::UI_CLEAR);
	rig.menu.frame();
	EXPECT_TRUE(menu()->confirm_prompt().empty());
	rig.menu.tap(ui::UI_SELECT);
	rig.menu.frames(2);
	EXPECT_EQ(rig.menu.top(), nullptr);
	EXPECT_EQ(pending(), "");
}

TEST_F(state_test, DeletionIsConfirmedAndSwallowsKeys)
{
	rig.state_file("a.sta", 2000);
	rig.state_file("b.sta", 1000);
	open_load();
	rig.menu.frame();
	EXPECT_EQ(rig.menu.top()->selected_index(), 0);
	rig.menu.tap(ui::UI_CLEAR);
	rig.menu.frame();
	const std::string a_name = rig.machine().input().code_name(keycode(ITEM_ID_A));
	EXPECT_EQ(menu()->confirm_prompt(), "Delete saved state " + a_name + "?\nPress "
			+ rig.menu.ui().get_general_input_setting(ioport_type(ui::UI_SELECT), 0, SEQ_TYPE_STANDARD) + " to delete\nPress "
			+ rig.menu.ui().get_general_input_setting(ioport_type(ui::UI_CANCEL), 0, SEQ_TYPE_STANDARD) + " to cancel");

	// navigation and slot keys are taken by the question
	rig.menu.tap(ui::UI_DOWN);
	rig.menu.frame();
	// B has a file and would be loaded at once if the question let the key through.
	tap_key(ITEM_ID_B);
	EXPECT_EQ(rig.menu.top()->selected_index(), 0);
	EXPECT_EQ(pending(), "");

	rig.menu.tap(ui::UI_CANCEL);
	rig.menu.frame();
	ASSERT_NE(menu(), nullptr);
	EXPECT_TRUE(menu()->confirm_prompt().empty());
	EXPECT_TRUE(std::filesystem::exists(rig.state_folder() / "a.sta"));
	// Two slots, the separator and Cancel. After the deletion below one row fewer is left.
	EXPECT_EQ(rig.rows().size(), 4U);

	rig.menu.tap(ui::UI_CLEAR);
	rig.menu.frame();
	rig.menu.tap(ui::UI_SELECT);
	rig.menu.frame();
	rig.menu.frame();
	EXPECT_FALSE(std::filesystem::exists(rig.state_folder() / "a.sta"));
	EXPECT_TRUE(menu()->confirm_prompt().empty());
	EXPECT_EQ(rig.rows().size(), 3U);
	EXPECT_TRUE(std::filesystem::exists(rig.state_folder() / "b.sta"));
	EXPECT_EQ(pending(), "");
}

// A slot that cannot be deleted is named alone in the pop-up, with the
// reason that holds: gone behind the menu's back, or kept by the host.
TEST_F(state_test, FileRemovedBehindTheMenusBackIsReported)
{
	rig.state_file("b.sta", 1000);
	open_load();
	rig.menu.tap(ui::UI_CLEAR);
	rig.menu.frame();
	// The file goes after the question is asked and before it is confirmed, so the removal itself
	// meets a missing file.
	std::filesystem::remove(rig.state_folder() / "b.sta");
	rig.menu.tap(ui::UI_SELECT);
	rig.menu.frame();
	ASSERT_FALSE(rig.menu.rig.machine.popups().empty());
	EXPECT_EQ(rig.menu.rig.machine.popups().back(), "Error removing saved state file b.sta: No such file or directory");
	rig.menu.frame();
	EXPECT_EQ(rig.rows().front(), "[no saved states found]||16");
}

TEST_F(state_test, FileTheHostKeepsIsReportedAsKept)
{
	rig.state_file("b.sta", 1000);
	open_load();
	{
		// The scripted host is in place for this block only. Its removal fails without a reason,
		// and the message must say that instead of claiming that the file is missing.
		scripted_host_files host;
		testhost_vfs::fail(testhost_vfs::REMOVE);
		rig.menu.tap(ui::UI_CLEAR);
		rig.menu.frame();
		rig.menu.tap(ui::UI_SELECT);
		rig.menu.frame();
	}
	ASSERT_FALSE(rig.menu.rig.machine.popups().empty());
	EXPECT_EQ(rig.menu.rig.machine.popups().back(), "Error removing saved state file b.sta: the host gave no reason");
	EXPECT_TRUE(std::filesystem::exists(rig.state_folder() / "b.sta"));
}

TEST_F(state_test, ClickChoosesASlotWhileThePromptShows)
{
	rig.state_file("a.sta", 2000);
	rig.state_file("b.sta", 1000);
	boxed_save &m = rig.menu.push<boxed_save>();
	rig.menu.frames(2);
	rig.menu.tap(ui::UI_CLEAR);
	rig.menu.frame();
	ASSERT_FALSE(m.confirm_prompt().empty());
	const float lh = rig.menu.ui().get_line_height();
	// Aims at the middle of the second row: from the top of the box past a border of a quarter of
	// the font height, then one and a half line heights. The older file b lies there, while the
	// question is about a.
	const float y = m.box[1] + rig.menu.ui().target_font_height() * 0.25f + 1.5f * lh;
	rig.menu.point(0.5f, y);
	rig.menu.frame();
	rig.menu.double_click(0.5f, y);
	rig.menu.frame();
	EXPECT_EQ(pending(), "cdimono1/b.sta");
}

TEST_F(state_test, ResumesOnlyWhatItPausedAndNobodyResumed)
{
	// paused before: stays paused after cancel
	rig.machine().pause();
	open_save();
	rig.menu.frame();
	rig.menu.tap(ui::UI_CANCEL);
	rig.menu.frames(2);
	// cancel's own key is a digit here: a popped menu saves nothing
	EXPECT_EQ(pending(), "");
	EXPECT_EQ(rig.menu.top(), nullptr);
	EXPECT_TRUE(rig.machine().paused());
	rig.machine().resume();

	// something else resumed it while the menu was shown: a menu pushed
	// over it and popped again does not pause it again
	open_save();
	EXPECT_TRUE(rig.machine().paused());
	// The test plays the part of something else that resumes the machine, after which the menu may
	// no longer treat the pause as its own.
	rig.machine().resume();
	menutest::test_menu &cover = rig.menu.push();
	rig.menu.frame();
	rig.menu.state().stack_pop();
	rig.menu.frame();
	EXPECT_FALSE(rig.machine().paused());

	// a machine it paused itself is resumed while covered and paused again
	rig.menu.state().stack_reset();
	rig.menu.frame();
	open_save();
	EXPECT_TRUE(rig.machine().paused());
	rig.menu.push();
	rig.menu.frame();
	EXPECT_FALSE(rig.machine().paused());
	rig.menu.state().stack_pop();
	rig.menu.frame();
	EXPECT_TRUE(rig.machine().paused());
	(void)cover;
}

} // anonymous namespace
