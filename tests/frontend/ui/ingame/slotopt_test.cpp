/*
 * Changes cards in the slot menu and compares the rows shown with the slot options of the machine,
 * then checks the page that describes a card and the text made for clock rates. A change of card
 * can empty the item list until the next frame builds it again, so the helpers run a frame before
 * they look up a row. The page tests take a slot from the running machine and describe one of its
 * options without putting that card in. The clock table needs no machine.
 */
#include "frontend/ui/media/media_fixture.h"

#include "frontend/ui/ingame/devopt.h"
#include "frontend/ui/ingame/slotopt.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine_fixture.h"
#include "emu/media/romentry.h"
#include "emu/media/slot_interface.h"
#include "emu/render/primitive.h"

#include <gtest/gtest.h>

namespace slottest {

using mediatest::add_slot_devices;

struct slots : ::testing::Test
{
	menutest::menu_rig r{ 0, nullptr, "cdimono1", &add_slot_devices };

	// the menu builds its own configuration from the system's
	void SetUp() override
	{
		// The hook is shared beyond this object. It is set before the machine starts and put back
		// to null in TearDown, so that later tests do not inherit these devices.
		menutest::next_devices() = &add_slot_devices;
		r.start();
		// as the front end does: slot entries for the system's slots
		struct access : emu_options { using emu_options::select_system; };
		(r.machine().options().*(&access::select_system))(&r.machine().system());
	}
	void TearDown() override { menutest::next_devices() = nullptr; }

	std::vector<std::string> rows()
	{
		// Text, subtext and flags are joined so that one comparison covers a whole row. A 3 at the
		// end means both arrows, 16 a disabled row.
		std::vector<std::string> result;
		for (const ui::menu_item &item : r.top()->items())
			result.push_back(item.text + "|" + item.subtext + "|" + std::to_string(item.flags));
		return result;
	}
	int find(std::string_view text)
	{
		for (std::size_t i = 0; i < r.top()->items().size(); ++i)
			if (r.top()->items()[i].text == text)
				return int(i);
		return -1;
	}
	std::string subtext(std::string_view text)
	{
		// Without this frame a list waiting to be rebuilt would make an existing row look missing.
		if (r.top()->items().empty())
			r.frame();
		const int i = find(text);
		return i < 0 ? "(missing)" : r.top()->items()[std::size_t(i)].subtext;
	}
	void key_on(std::string_view text, int key)
	{
		if (r.top()->items().empty())
			r.frame();
		// The text has to be listed, since find's -1 would be passed on as the index.
		r.top()->set_selected_index(find(text));
		r.tap(key);
		r.frames(2);
	}
	ui::menu_slot_devices &open()
	{
		r.ui().show_menu();
		auto made = std::make_unique<ui::menu_slot_devices>(r.ui(), r.container());
		// The reference is taken before the move because the stack owns the menu afterwards. It is
		// good for as long as the menu stays on the stack.
		ui::menu_slot_devices &m = *made;
		r.state().stack_push(std::move(made));
		r.frames(2);
		return m;
	}
};

TEST_F(slots, CardsStepInTextOrderThroughTheEmptyChoice)
{
	open();
	EXPECT_EQ(rows(), (std::vector<std::string>{ "slot|------|3", "other|------|3", "inner|z|3", "fixedslot|inside [internal]|16", "---||0",
			"Reset Machine||0", "Return to Previous Menu||0" }));
	std::vector<std::string> seen;
	for (int i = 0; i < 3; ++i)
	{
		// From the empty choice three steps right pass a and b and come back to empty, so the
		// empty choice is one stop in the ring. One step left from there wraps to b.
		key_on("slot", ui::UI_RIGHT);
		seen.push_back(subtext("slot"));
	}
	EXPECT_EQ(seen, (std::vector<std::string>{ "a", "b", "------" }));
	key_on("slot", ui::UI_LEFT);
	EXPECT_EQ(subtext("slot"), "b");
	EXPECT_EQ(r.machine().options().slot_option("slot").specified_value(), "b");
}

TEST_F(slots, OtherChoicesSurviveAndACardsSlotAppears)
{
	open();
	key_on("other", ui::UI_RIGHT);
	EXPECT_EQ(subtext("other"), "a");
	// Left from the empty choice goes to the last card, b, which brings a slot of its own. The
	// rebuild this causes must not lose the choice already made for the other slot.
	key_on("slot", ui::UI_LEFT);
	EXPECT_EQ(subtext("slot"), "b");
	EXPECT_EQ(subtext("other"), "a");
	EXPECT_NE(find("slot:b:sub"), -1);
	EXPECT_EQ(r.machine().options().slot_option("other").specified_value(), "a");
}

TEST_F(slots, ACardsOwnSlotGetsItsChoiceBackWhenTheCardReturns)
{
	open();
	key_on("slot", ui::UI_LEFT);
	ASSERT_EQ(subtext("slot"), "b");
	key_on("slot:b:sub", ui::UI_RIGHT);
	EXPECT_EQ(subtext("slot:b:sub"), "plain");
	// taking the card out takes its slot away
	key_on("slot", ui::UI_RIGHT);
	EXPECT_EQ(subtext("slot"), "------");
	EXPECT_EQ(find("slot:b:sub"), -1);
	// putting it back brings the card's slot with the choice made in it
	key_on("slot", ui::UI_LEFT);
	EXPECT_EQ(subtext("slot:b:sub"), "plain");
	// The row text alone would not show that the choice went back into the machine's options, so
	// the option is looked up as well.
	ASSERT_NE(r.machine().options().find_slot_option("slot:b:sub"), nullptr);
	EXPECT_EQ(r.machine().options().find_slot_option("slot:b:sub")->specified_value(), "plain");
	EXPECT_EQ(subtext("other"), "------");
}

TEST_F(slots, ACurrentCardThatIsNotSelectableGoesToTheEnds)
{
	open();
	// The card z is in use but not among the selectable ones, so there is no position to step
	// from. Right leads to the empty choice, and in the next test left leads to the last card, a.
	EXPECT_EQ(subtext("inner"), "z");
	key_on("inner", ui::UI_RIGHT);
	EXPECT_EQ(subtext("inner"), "------");
}

TEST_F(slots, ACurrentCardThatIsNotSelectableGoesToTheLastOnLeft)
{
	open();
	key_on("inner", ui::UI_LEFT);
	EXPECT_EQ(subtext("inner"), "a");
}

TEST_F(slots, ResetMachineResetsEvenWithoutAChange)
{
	open();
	key_on("Reset Machine", ui::UI_SELECT);
	EXPECT_TRUE(r.machine().hard_reset_pending());
}

TEST_F(slots, SelectOnAnEmptySlotDoesNothingOnACardOpensItsPage)
{
	ui::menu_slot_devices &m = open();
	key_on("slot", ui::UI_SELECT);
	EXPECT_EQ(r.top(), &m);
	// Left from the empty choice puts in b, so this time select has a card to describe. The page
	// reports it as not mounted, because the choice changed the options while the machine still
	// runs as it was started.
	key_on("slot", ui::UI_LEFT);
	key_on("slot", ui::UI_SELECT);
	auto *const page = dynamic_cast<ui::menu_device_config *>(r.top());
	ASSERT_NE(page, nullptr);
	EXPECT_FALSE(page->mounted());
}

struct card_page : slots
{
	std::string text(const char *option)
	{
		device_slot_interface &slot = dynamic_cast<device_slot_interface &>(*r.machine().root_device().subdevice("slot"));
		// The page is a local that is never pushed on the menu stack; its text is read directly.
		ui::menu_device_config page(r.ui(), r.container(), slot, *slot.option(option));
		return page.device_text();
	}
};

TEST_F(card_page, ABigCardListsEverySection)
{
	// Describing a card must leave the running configuration as it was, so the devices are counted
	// before and after. The text names the card's devices under b_, while the root has a device of
	// its own called b that has to survive.
	const std::size_t before = r.machine().config().root_device().subdevices().count();
	EXPECT_EQ(text("b"),
			"[This option is NOT currently mounted in the running system]\n\nOption: b\nDevice: Big Card\n\n"
			"If you select this option, the following items will be enabled:\n"
			"* CPU:\n"
			"  2\u00d7Fake executing device 4\u00a0MHz\n"
			"  Fake executing device 30.2098\u00a0MHz\n"
			"  Fake executing device\n"
			"* Video:\n"
			"  Screen ':b_:screen': 320 \u00d7 240 (H) 50\u00a0Hz\n"
			"  Screen ':b_:vert': 320 \u00d7 240 (V) 50\u00a0Hz\n"
			"  Screen ':b_:fast': 320 \u00d7 240 (H) ?\u00a0Hz\n"
			"* Sound:\n"
			"  Sound Chip 1.5\u00a0kHz\n"
			"* BIOS settings:\n  2 options    [default: European]\n"
			"* DIP switch settings:\n  Mode    [default: Play]\n  Odd\n"
			"* Input device(s):\n  User inputs    [1 inputs]\n  Keyboard inputs    [1 inputs]\n"
			"* Slot Options:\n  :b_:sub    [default: ----]\n");
	// the root's own "b" is still there, and nothing was left behind
	EXPECT_NE(r.machine().config().root_device().subdevice("b"), nullptr);
	EXPECT_EQ(r.machine().config().root_device().subdevices().count(), before);
}

TEST_F(card_page, ACardWithNothingSaysNone)
{
	// The heading for enabled items stays even when there are none, with a single placeholder
	// below it.
	EXPECT_EQ(text("a"),
			"[This option is NOT currently mounted in the running system]\n\nOption: a\nDevice: Plain Card\n\n"
			"If you select this option, the following items will be enabled:\n[None]\n");
}

TEST_F(card_page, AnUnchangedWidthReusesTheText)
{
	device_slot_interface &slot = dynamic_cast<device_slot_interface &>(*r.machine().root_device().subdevice("slot"));
	r.ui().show_menu();
	auto made = std::make_unique<ui::menu_device_config>(r.ui(), r.container(), slot, *slot.option("b"));
	ui::menu_device_config &page = *made;
	r.state().stack_push(std::move(made));
	// Several frames pass, yet the text may be built just once while the width stays the same.
	r.frames(4);
	EXPECT_EQ(page.builds(), 1);
	EXPECT_GT(page.text_lines(), 10);
}

TEST(ClockText, UnitsAndCuts)
{
	struct row { std::uint32_t clock; const char *value; const char *unit; };
	// The unit changes when the rate reaches 1000 of the smaller one: 999 stays in Hz and 1000
	// becomes 1 kHz. Trailing zeros are cut, so 30209800 gives 30.2098 MHz and 4000000 a plain 4,
	// while 0 still reads 0 Hz.
	for (const row &rw : { row{ 4'000'000, "4", "MHz" }, row{ 30'209'800, "30.2098", "MHz" }, row{ 1500, "1.5", "kHz" },
			row{ 999, "999", "Hz" }, row{ 1000, "1", "kHz" }, row{ 1'000'000'000, "1", "GHz" }, row{ 0, "0", "Hz" } })
	{
		std::string value;
		const char *unit = nullptr;
		ui::clock_text(rw.clock, value, unit);
		EXPECT_EQ(value, rw.value) << rw.clock;
		EXPECT_STREQ(unit, rw.unit) << rw.clock;
	}
}

} // namespace slottest
