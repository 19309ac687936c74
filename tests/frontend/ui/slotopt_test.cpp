/*
 * Drives the slot menu and the card page with key taps and frames, and compares the text they
 * show. The machine gets its slots from add_slots, which goes both to the rig and to
 * next_devices(), because the menu builds a configuration of its own. Menu tests push the page
 * with open(), step a row with key_on() and read it back through rows() or subtext(). The card
 * page's expected text follows from the devices, BIOS rows and switches the two cards declare. The
 * last test checks clock_text by itself.
 */
#include "menu_fixture.h"

#include "frontend/ui/devopt.h"
#include "frontend/ui/slotopt.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine_fixture.h"
#include "emu/media/romentry.h"
#include "emu/media/slot_interface.h"
#include "emu/render/primitive.h"

#include <gtest/gtest.h>

namespace slottest {

class slot_dev : public devtest::test_device, public device_slot_interface
{
public:
	slot_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

// cards: "plain" brings nothing; "big" brings processors, screens, sound,
// BIOS rows, switches, an image-free slot of its own
class plain_card : public devtest::test_device
{
public:
	plain_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

class big_card : public devtest::test_device
{
public:
	big_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_add_mconfig(machine_config &config) override;
	ioport_constructor device_input_ports() const override;
};

} // namespace slottest

DEFINE_DEVICE_TYPE(SLOT_TEST_SLOT, slottest::slot_dev, "slot_test_slot", "Test Slot")
DEFINE_DEVICE_TYPE(SLOT_TEST_PLAIN, slottest::plain_card, "slot_test_plain", "Plain Card")
DEFINE_DEVICE_TYPE(SLOT_TEST_BIG, slottest::big_card, "slot_test_big", "Big Card")

INPUT_PORTS_START( big_card )
	PORT_START("DSW")
	PORT_DIPNAME(0x01, 0x01, "Mode") PORT_DIPSETTING(0x00, "Test") PORT_DIPSETTING(0x01, "Play")
	PORT_DIPNAME(0x06, 0x06, "Odd") PORT_DIPSETTING(0x00, "Zero") PORT_DIPSETTING(0x02, "Two")
	PORT_START("IN")
	PORT_BIT(0x01, 0x00, IPT_START1)
	PORT_BIT(0x02, 0x00, IPT_KEYBOARD) PORT_NAME("Key")
INPUT_PORTS_END

namespace slottest {

namespace {

// The default row gives only a short name, so the page has to find the later "eu" row to print
// European. "us" stands before it, so simply taking the first BIOS row would print American. The
// two ROMENTRYTYPE_SYSTEM_BIOS rows make up the "2 options".
const tiny_rom_entry big_rom[] = {
	{ "eu", { nullptr }, 0, 0, ROMENTRYTYPE_DEFAULT_BIOS },
	{ "us", { "American" }, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS },
	{ "eu", { "European" }, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END },
};

} // anonymous namespace

slot_dev::slot_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, SLOT_TEST_SLOT, tag, owner, clock), device_slot_interface(static_cast<device_t &>(*this))
{
}

plain_card::plain_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, SLOT_TEST_PLAIN, tag, owner, clock)
{
}

big_card::big_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, SLOT_TEST_BIG, tag, owner, clock)
{
	rom = big_rom;
}

// These devices feed the lines ABigCardListsEverySection expects, so a change here needs one
// there. cpu1 and cpu2 share name and clock and fold into one line with a count of 2; fast differs
// in clock and gets its own; idle has clock 0 and is listed without a frequency.
void big_card::device_add_mconfig(machine_config &config)
{
	config.device_add("cpu1", FAKE_EXEC, 4'000'000);
	config.device_add("cpu2", FAKE_EXEC, 4'000'000);
	config.device_add("fast", FAKE_EXEC, 30'209'800);
	config.device_add("idle", FAKE_EXEC, 0);
	config.device_add("snd", MENU_TEST_SOUND_CHIP, 1500);
	menutest::screen_at(config, "screen", 50.0);
	menutest::screen_at(config, "vert", 50.0);
	dynamic_cast<screen_device &>(*subdevice("vert")).set_orientation(ROT90);
	slot_dev &sub = *config.device_add("sub", SLOT_TEST_SLOT, 0);
	sub.option_add("plain", SLOT_TEST_PLAIN);
}

ioport_constructor big_card::device_input_ports() const { return INPUT_PORTS_NAME(big_card); }

void add_slots(machine_config &config)
{
	slot_dev &slot = *config.device_add("slot", SLOT_TEST_SLOT, 0);
	// b is added before a on purpose: a menu that kept this order instead of sorting by text would
	// step to b first.
	slot.option_add("b", SLOT_TEST_BIG);
	slot.option_add("a", SLOT_TEST_PLAIN);
	slot_dev &other = *config.device_add("other", SLOT_TEST_SLOT, 0);
	other.option_add("a", SLOT_TEST_PLAIN);
	// its default card is not one the user may pick
	slot_dev &inner = *config.device_add("inner", SLOT_TEST_SLOT, 0);
	inner.option_add("a", SLOT_TEST_PLAIN);
	inner.option_add_internal("z", SLOT_TEST_PLAIN);
	inner.set_default_option("z");
	slot_dev &fixed = *config.device_add("fixedslot", SLOT_TEST_SLOT, 0);
	fixed.option_add("inside", SLOT_TEST_PLAIN);
	fixed.set_default_option("inside");
	fixed.set_fixed(true);
	// a root child named like an option, which a card page must not take away
	config.device_add("b", SLOT_TEST_PLAIN, 0);
}

// SetUp fills next_devices() before r.start(). It reaches select_system through a derived struct's
// using-declaration; the member pointer still belongs to emu_options, so it can be applied to the
// machine's own options object.
struct slots : ::testing::Test
{
	menutest::menu_rig r{ 0, nullptr, "cdimono1", &add_slots };

	// the menu builds its own configuration from the system's
	void SetUp() override
	{
		menutest::next_devices() = &add_slots;
		r.start();
		// as the front end does: slot entries for the system's slots
		struct access : emu_options { using emu_options::select_system; };
		(r.machine().options().*(&access::select_system))(&r.machine().system());
	}
	// The hook outlives the fixture, so it is cleared to keep these slots out of later tests.
	void TearDown() override { menutest::next_devices() = nullptr; }

	std::vector<std::string> rows()
	{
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
	// The item list can be empty until a frame has run. An absent row gives "(missing)", so the
	// comparison fails readably instead of indexing with -1.
	std::string subtext(std::string_view text)
	{
		if (r.top()->items().empty())
			r.frame();
		const int i = find(text);
		return i < 0 ? "(missing)" : r.top()->items()[std::size_t(i)].subtext;
	}
	// Looks the row up by text each time, since choosing a card can add rows and shift the others.
	// The frames after the tap let the menu act on the key before the caller reads it.
	void key_on(std::string_view text, int key)
	{
		if (r.top()->items().empty())
			r.frame();
		r.top()->set_selected_index(find(text));
		r.tap(key);
		r.frames(2);
	}
	ui::menu_slot_devices &open()
	{
		r.ui().show_menu();
		auto made = std::make_unique<ui::menu_slot_devices>(r.ui(), r.container());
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
	key_on("slot", ui::UI_LEFT);
	EXPECT_EQ(subtext("slot"), "b");
	EXPECT_EQ(subtext("other"), "a");
	EXPECT_NE(find("slot:b:sub"), -1);
	EXPECT_EQ(r.machine().options().slot_option("other").specified_value(), "a");
}

// z was added as an internal option, so it is shown as current but is not among the choices, which
// are the empty one and a. With no place to step from, right lands on the first choice; the next
// test's left lands on the last.
TEST_F(slots, ACurrentCardThatIsNotSelectableGoesToTheEnds)
{
	open();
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
	// Left from the empty choice wraps round to b, so the second select has a card to open. It is
	// not mounted: the running machine started with this slot empty.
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
		ui::menu_device_config page(r.ui(), r.container(), slot, *slot.option(option));
		return page.device_text();
	}
};

TEST_F(card_page, ABigCardListsEverySection)
{
	// Listing the card's devices must leave the configuration as it was, hence the count. The root
	// already has a child b, so the card's tags read ":b_:". Odd shows no default because its
	// value 0x06 matches neither 0x00 nor 0x02, while Mode's 0x01 matches Play.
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
	r.frames(4);
	EXPECT_EQ(page.builds(), 1);
	EXPECT_GT(page.text_lines(), 10);
}

TEST(ClockText, UnitsAndCuts)
{
	struct row { std::uint32_t clock; const char *value; const char *unit; };
	// 999 and 1000 pin the change of unit: 999 stays in Hz, 1000 becomes 1 kHz. Trailing zeros go,
	// so 1500 gives 1.5, while 30'209'800 keeps four decimals. Zero still yields a value and a
	// unit.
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
