/*
 * Runs the input assignment menus against simulated keys and axes, following an assignment from
 * the select key to the stored sequence. Select starts a recording, device values set on the rig
 * feed it, and a second without change ends it; the menu then stores the sequence and rebuilds its
 * rows. A fake clock replaces the poller's real one, so the tests end a recording by running
 * frames instead of waiting. Further tests cover row order, device headings, the group keys and
 * the menu that leads to the general lists.
 */
#include "frontend/ui/fixture_system.h"

#include "frontend/ui/input/device_heading.h"
#include "frontend/ui/input/inputmap.h"

#include <gtest/gtest.h>

namespace {

using systest::system_rig;
using ui::menu_input;

struct inputmap_test : ::testing::Test
{
	inputmap_test()
	{
		input_sequence_poller::set_tick_source(&menutest::fake_ticks);
		rig.start();
	}
	// The tick source is a static setting shared by every poller in the program. Without this,
	// later tests would go on running on the fake clock.
	~inputmap_test() override { input_sequence_poller::set_tick_source(nullptr); }

	template <typename T, typename... Params>
	T &open(Params &&... args) { return rig.open<T>(std::forward<Params>(args)...); }
	// the key's pass, and the pass that rebuilds the list
	void tap(int type) { rig.menu.tap(type); rig.menu.frames(2); }
	// Changes the device state that a recording reads, whereas tap() sends a user interface key.
	// The frame with the key up is needed because a code is taken on the way down, so a held key
	// would not count twice.
	void tap_key(input_item_id id)
	{
		rig.key(id) = 1;
		rig.menu.frame();
		rig.key(id) = 0;
		rig.menu.frame();
	}
	// past the second that ends a recording
	void settle() { rig.menu.frames(70); }
	// The text has to be in the list, as the -1 for a missing one is no valid index. The reference
	// goes stale when the list is rebuilt, so the tests look the row up again after each change.
	const ui::menu_item &row(std::string_view text) { return rig.menu.top()->items()[std::size_t(rig.find(text))]; }
	std::string subtext(std::string_view text) { return row(text).subtext; }
	std::string seq_name(const input_seq &seq) { return rig.machine().input().seq_name(seq); }
	// Takes the name from the current assignment, so the expected prompts hold for whichever key
	// is bound.
	std::string key_name(int type) { return rig.menu.ui().get_general_input_setting(ioport_type(type), 0, SEQ_TYPE_STANDARD); }

	system_rig rig;
};

TEST_F(inputmap_test, CancelBeforeAnyInputTogglesNoneAndDefaultInBothLists)
{
	open<ui::menu_input_specific>();
	rig.select("Key B");
	const std::string b = seq_name(input_seq{ keycode(ITEM_ID_B) });
	EXPECT_EQ(subtext("Key B"), b);
	tap(ui::UI_SELECT);
	// Three blanks between two arrows stand for a recording that has no input yet.
	EXPECT_EQ(subtext("Key B"), "   ");
	EXPECT_EQ(row("Key B").flags, ui::ITEM_LEFT_ARROW | ui::ITEM_RIGHT_ARROW);
	// Cancel is not an undo while nothing has been recorded: it switches the default to None, and
	// None back to the default.
	tap(ui::UI_CANCEL);
	EXPECT_EQ(subtext("Key B"), "None");
	tap(ui::UI_SELECT);
	tap(ui::UI_CANCEL);
	EXPECT_EQ(subtext("Key B"), b);

	// clearing toggles the same way without recording
	tap(ui::UI_CLEAR);
	EXPECT_EQ(subtext("Key B"), "None");
	ioport_field::user_settings settings;
	rig.field("Key B").get_user_settings(settings);
	// The stored text says NONE, which keeps an input cleared on purpose apart from one left at
	// its default.
	EXPECT_EQ(settings.cfg[SEQ_TYPE_STANDARD], "NONE");
	tap(ui::UI_CLEAR);
	EXPECT_EQ(subtext("Key B"), b);
	rig.field("Key B").get_user_settings(settings);
	EXPECT_EQ(settings.cfg[SEQ_TYPE_STANDARD], "");

	// the general list: the first type of player 1
	rig.menu.state().stack_reset();
	rig.menu.frame();
	ui::menu_input_general &general = open<ui::menu_input_general>(int(IPG_PLAYER1));
	const ui::menu_item first = general.items()[0];
	// The row's ref leads to the menu's item data, whose own ref is the type entry. The entry is
	// not part of the list, so it can still be used after the taps below rebuild the rows.
	const input_type_entry &entry = *static_cast<const input_type_entry *>(static_cast<const menu_input::input_item_data *>(first.ref)->ref);
	// The switch to None starts from an assignment, so the checks below would prove nothing for a
	// type without one.
	ASSERT_FALSE(rig.ioport().type_seq(entry.type(), entry.player()).empty());
	general.set_selected_index(0);
	tap(ui::UI_SELECT);
	tap(ui::UI_CANCEL);
	EXPECT_TRUE(rig.ioport().type_seq(entry.type(), entry.player()).empty());
	EXPECT_EQ(general.items()[0].subtext, "None");
	tap(ui::UI_CLEAR);
	EXPECT_EQ(rig.ioport().type_seq(entry.type(), entry.player()), entry.defseq());
}

TEST_F(inputmap_test, CommittedRecordingOffersToAppendWithOr)
{
	menu_input &m = open<ui::menu_input_specific>();
	rig.select("Key B");
	tap(ui::UI_SELECT);
	tap_key(ITEM_ID_J);
	EXPECT_TRUE(m.recording());
	// The key is in but the second has not passed, so the help shows the sequence so far.
	EXPECT_EQ(m.help_lines(), std::vector<std::string>{ seq_name(input_seq{ keycode(ITEM_ID_J) }) });
	settle();
	EXPECT_FALSE(m.recording());
	EXPECT_EQ(rig.field("Key B").seq(), (input_seq{ keycode(ITEM_ID_J) }));
	EXPECT_EQ(row("Key B").flags, ui::ITEM_ALT_SUBTEXT);
	const std::vector<std::string> prompts = { "Press " + key_name(ui::UI_SELECT) + " to append", "Press " + key_name(ui::UI_CLEAR) + " to clear" };
	EXPECT_EQ(m.help_lines(), prompts);

	tap(ui::UI_SELECT);
	tap_key(ITEM_ID_K);
	settle();
	// J stays and or_code separates it from K, so either key triggers the input.
	EXPECT_EQ(rig.field("Key B").seq(), (input_seq{ keycode(ITEM_ID_J), input_seq::or_code, keycode(ITEM_ID_K) }));

	// left or right turns appending off; never on for an empty sequence
	tap(ui::UI_LEFT);
	EXPECT_EQ(m.help_lines().front(), "Press " + key_name(ui::UI_SELECT) + " to set");
	// Clearing leaves nothing to append to, so right cannot turn appending on again. The other
	// prompt changes too: what is left to do is to restore the default.
	tap(ui::UI_CLEAR);
	tap(ui::UI_RIGHT);
	EXPECT_EQ(m.help_lines().front(), "Press " + key_name(ui::UI_SELECT) + " to set");
	EXPECT_EQ(m.help_lines().back(), "Press " + key_name(ui::UI_CLEAR) + " to restore default");
}

TEST_F(inputmap_test, InvalidSequenceKeepsTheOldOneUntilTheSelectionMoves)
{
	menu_input &m = open<ui::menu_input_specific>();
	rig.select("Key B");
	tap(ui::UI_SELECT);
	// J K J, then J again: J both required and negated
	for (input_item_id id : { ITEM_ID_J, ITEM_ID_K, ITEM_ID_J, ITEM_ID_J })
		tap_key(id);
	// Pressing the last code again negates it, so the fourth tap turns J K J into J K not J. J
	// cannot be down and up at once, so the recording is refused and the field keeps B.
	settle();
	EXPECT_EQ(rig.field("Key B").seq(), (input_seq{ keycode(ITEM_ID_B) }));
	EXPECT_EQ(m.help_lines(), std::vector<std::string>{ "Invalid sequence entered" });
	// A further pass with the selection unmoved must not lose the message.
	rig.menu.frame();
	EXPECT_EQ(m.help_lines(), std::vector<std::string>{ "Invalid sequence entered" });
	rig.select("Key A");
	EXPECT_NE(m.help_lines(), std::vector<std::string>{ "Invalid sequence entered" });
	// Coming back to the row must not bring the message back either.
	rig.select("Key B");
	EXPECT_NE(m.help_lines(), std::vector<std::string>{ "Invalid sequence entered" });
}

TEST_F(inputmap_test, AnalogFieldGivesThreeItemsAndOnlyTheFirstTakesAxes)
{
	menu_input &m = open<ui::menu_input_specific>();
	const int first = rig.find("Paddle Analog");
	ASSERT_GE(first, 0);
	EXPECT_EQ(rig.find("Paddle Analog Inc"), first + 1);
	EXPECT_EQ(rig.find("Paddle Analog Dec"), first + 2);

	rig.select("Paddle Analog");
	tap(ui::UI_SELECT);
	rig.joy(0, ITEM_ID_ZAXIS) = 50000;
	rig.menu.frame();
	// The axis has to be at rest again, so that the next recording sees a new movement.
	rig.joy(0, ITEM_ID_ZAXIS) = 0;
	settle();
	EXPECT_EQ(rig.field("Paddle").seq(SEQ_TYPE_STANDARD), (input_seq{ joycode(0, ITEM_ID_ZAXIS) }));

	rig.select("Paddle Analog Inc");
	tap(ui::UI_SELECT);
	rig.joy(0, ITEM_ID_ZAXIS) = 50000;
	rig.menu.frame();
	rig.joy(0, ITEM_ID_ZAXIS) = 0;
	settle();
	// The same movement on the same axis gives a switch code here, for its positive side, because
	// an increment item takes digital inputs only.
	EXPECT_EQ(rig.field("Paddle").seq(SEQ_TYPE_INCREMENT), (input_seq{ input_code(DEVICE_CLASS_JOYSTICK, 0, ITEM_CLASS_SWITCH, ITEM_MODIFIER_POS, ITEM_ID_ZAXIS) }));
	EXPECT_EQ(rig.field("Paddle").seq(SEQ_TYPE_INCREMENT)[0].item_class(), ITEM_CLASS_SWITCH);

	// a held key on a digital item says so; never on the analog one
	ioport_field::user_settings settings;
	rig.field("Paddle").get_user_settings(settings);
	// With B in the analog sequence too, holding B satisfies both rows, so the test can tell that
	// only the digital one reports it.
	settings.seq[SEQ_TYPE_STANDARD] = input_seq{ keycode(ITEM_ID_B) };
	rig.field("Paddle").set_user_settings(settings);
	rig.key(ITEM_ID_B) = 1;
	// The settings were changed past the menu, so the list is rebuilt by hand.
	rig.menu.top()->reset(ui::menu::RESET_KEEP_POSITION);
	rig.menu.frame();
	rig.select("Paddle Analog");
	EXPECT_NE(m.help_lines(), std::vector<std::string>{ "Pressed" });
	rig.select("Key B");
	EXPECT_EQ(m.help_lines(), std::vector<std::string>{ "Pressed" });
}

TEST_F(inputmap_test, PerSystemOrderHeadingsAndGroupKeys)
{
	open<ui::menu_input_specific>();
	std::vector<std::string> texts;
	for (const ui::menu_item &item : rig.menu.top()->items())
		texts.push_back(item.text);
	const ioport_manager &io = rig.ioport();
	// owner tag, then group, type, the first character, the name
	ASSERT_EQ(texts.front(), "Port Holder [root:ports]");
	const int heading2 = rig.find("Port Holder [root:second]");
	ASSERT_GT(heading2, 0);
	EXPECT_EQ(texts[std::size_t(heading2) + 1], "Key C");
	EXPECT_LT(rig.find("Key A"), rig.find("Key B")); // the key with a character first
	EXPECT_EQ(rig.find("Key B"), rig.find("Key A") + 1);
	// groups ascend
	ioport_group last = IPG_UI;
	// Stops before the second heading because the groups ascend within one device and start again
	// under the next. Row 0 is left out as it is the first heading.
	for (int i = 1; i < heading2; ++i)
	{
		const auto *data = static_cast<const menu_input::input_item_data *>(rig.menu.top()->items()[std::size_t(i)].ref);
		ASSERT_NE(data, nullptr);
		EXPECT_LE(last, data->group) << texts[std::size_t(i)];
		last = data->group;
	}
	(void)io;

	// DIP switches and configuration fields are left out
	EXPECT_LT(rig.find("Lives"), 0);
	EXPECT_LT(rig.find("Region"), 0);

	// the group keys stop at the ends
	rig.menu.top()->set_selected_index(2);
	tap(ui::UI_PREV_GROUP);
	EXPECT_EQ(rig.menu.top()->selected_index(), 2);
	tap(ui::UI_NEXT_GROUP);
	// The target is the first input below the heading, not the heading itself.
	EXPECT_EQ(rig.menu.top()->selected_index(), heading2 + 1);
	tap(ui::UI_NEXT_GROUP);
	EXPECT_EQ(rig.menu.top()->selected_index(), heading2 + 1);
	tap(ui::UI_PREV_GROUP);
	// Goes to the first input of the device, not back to row 2 where the selection was before.
	EXPECT_EQ(rig.menu.top()->selected_index(), 1);
}

TEST_F(inputmap_test, GeneralListGroupKeysNeverMove)
{
	ui::menu_input_general &m = open<ui::menu_input_general>(int(IPG_UI));
	// Away from the top, so that a jump to the first row would show.
	m.set_selected_index(3);
	tap(ui::UI_NEXT_GROUP);
	EXPECT_EQ(m.selected_index(), 3);
	tap(ui::UI_PREV_GROUP);
	EXPECT_EQ(m.selected_index(), 3);
}

TEST_F(inputmap_test, GroupsMenuOpensTheGroup)
{
	open<ui::menu_input_groups>();
	std::vector<std::string> expected = { "User Interface|0|0" };
	EXPECT_EQ(rig.rows().front(), "User Interface||0");
	// The user interface takes row 0, which puts Player 10 at row 10.
	EXPECT_EQ(rig.rows()[10], "Player 10 Controls||0");
	EXPECT_EQ(rig.rows()[11], "Other Controls||0");
	EXPECT_EQ(rig.rows()[12], "---||0");
	rig.select("Player 1 Controls");
	tap(ui::UI_SELECT);
	auto *general = dynamic_cast<ui::menu_input_general *>(rig.menu.top());
	// The cast gives null if select did not open the general list, and the test has to end there
	// before the pointer is used.
	ASSERT_NE(general, nullptr);
	rig.menu.frame();
	const auto *data = static_cast<const menu_input::input_item_data *>(general->items()[0].ref);
	EXPECT_EQ(data->group, IPG_PLAYER1);
}

TEST_F(inputmap_test, MachineWithoutInputsSaysSo)
{
	// A second machine beside the fixture's own, built with null in place of a port list.
	system_rig bare(nullptr, nullptr);
	bare.start();
	bare.open<ui::menu_input_specific>();
	EXPECT_EQ(bare.rows().front(), "This machine has no configurable inputs.||16");
}

TEST(DeviceHeading, RootAndChildren)
{
	system_rig rig;
	rig.start();
	// The root shows only its tag in brackets, while a child puts its name in front of the full
	// tag.
	EXPECT_EQ(ui::device_heading(rig.machine().root_device()), "[root:]");
	EXPECT_EQ(ui::device_heading(*rig.machine().root_device().subdevice("ports")), "Port Holder [root:ports]");
}

} // anonymous namespace
