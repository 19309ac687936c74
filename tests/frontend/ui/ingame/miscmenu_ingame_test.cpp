/*
 * Checks the BIOS, network, bookkeeping and crosshair pages by tapping keys and comparing both the
 * shown rows and the state behind them. A row reads "text|subtext|flags", where flag 1 is the left
 * arrow, 2 the right and 3 both. Each section has a rig built on system_rig that supplies its
 * devices or options and calls start() in its constructor; the test then opens the page. The list
 * of network adapters and the pending device setup in menutest are shared between rigs, so the
 * rigs here clear them again.
 */
#include "frontend/ui/fixture_system.h"

#include "frontend/ui/ingame/miscmenu_ingame.h"
#include "frontend/ui/selector/selector.h"

#include "emu/input/crsshair.h"
#include "emu/machine/bookkeeping.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/netdev.h"
#include "emu/machine/system_list.h"
#include "emu/media/romentry.h"
#include "emu/media/slot_interface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using systest::system_rig;
using systest::tap;

// ---- BIOS ----

class bios_slot : public devtest::test_device, public device_slot_interface
{
public:
	bios_slot(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

const tiny_rom_entry card_bioses[] = {
	{ "old", { "Old Card BIOS" }, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (1U << ROM_BIOSFLAGSSHIFT) },
	{ "new", { "New Card BIOS" }, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (2U << ROM_BIOSFLAGSSHIFT) },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END },
};

class bios_card : public devtest::test_device
{
public:
	bios_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_add_mconfig(machine_config &config) override
	{
		// BIOS rows inside a card are not the card's to choose
		config.device_add("inner", TEST_DEVICE, 0)->rom = card_bioses;
	}
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(BIOS_TEST_SLOT, bios_slot, "bios_test_slot", "BIOS Slot")
DEFINE_DEVICE_TYPE(BIOS_TEST_CARD, bios_card, "bios_test_card", "BIOS Card")

namespace {

bios_slot::bios_slot(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, BIOS_TEST_SLOT, tag, owner, clock), device_slot_interface(static_cast<device_t &>(*this))
{
}

bios_card::bios_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, BIOS_TEST_CARD, tag, owner, clock)
{
	// Set in the constructor, so the rows are there when the configuration picks a default BIOS;
	// rows set after start() get none, as NoDefaultMeansSelectDoesNothing shows.
	rom = card_bioses;
}

// An option without a value reads as "", since building a std::string from a null pointer is
// undefined.
std::string bios_option(system_rig &r)
{
	const char *const value = r.machine().options().value("bios");
	return value ? value : "";
}

// the system BIOS rows of the real cdimono1, without its files
const std::vector<tiny_rom_entry> &cdimono1_bioses()
{
	// Built on the first call and kept until the program ends, because devices hold the address of
	// its data in their rom member.
	static const std::vector<tiny_rom_entry> rows = [] {
		std::vector<tiny_rom_entry> result;
		const game_driver &driver = driver_list::driver(std::size_t(driver_list::find("cdimono1")));
		// The table carries no length; its end is the ROMENTRYTYPE_END row. That row is copied
		// before the loop stops, so the copy is terminated as well.
		for (const tiny_rom_entry *row = driver.rom; ; ++row)
		{
			const std::uint32_t type = row->flags & ROMENTRY_TYPEMASK;
			if (type == ROMENTRYTYPE_SYSTEM_BIOS || type == ROMENTRYTYPE_DEFAULT_BIOS || type == ROMENTRYTYPE_END)
				result.push_back(*row);
			if (type == ROMENTRYTYPE_END)
				break;
		}
		return result;
	}();
	return rows;
}

// The slot's default option plugs the card in without any option being set, which is why the tests
// find it at "slot:card".
void bios_devices(machine_config &config)
{
	dynamic_cast<devtest::test_device &>(config.root_device()).rom = cdimono1_bioses().data();
	bios_slot &slot = *config.device_add("slot", BIOS_TEST_SLOT, 0);
	slot.option_add("card", BIOS_TEST_CARD);
	slot.set_default_option("card");
}

struct bios_rig : system_rig
{
	bios_rig() : system_rig(nullptr, nullptr, nullptr, &bios_devices)
	{
		start();
		// as the front end does: slot entries for the system's slots
		menutest::next_devices() = &bios_devices;
		// select_system is not reachable from outside emu_options. The using declaration makes it
		// so within access, and a pointer to it still has the type of an emu_options member, so it
		// can be called on the machine's real options without a cast.
		struct access : emu_options { using emu_options::select_system; };
		(machine().options().*(&access::select_system))(&machine().system());
		// Cleared at once, or a machine built later would get these devices too.
		menutest::next_devices() = nullptr;
	}
	device_t &root() { return machine().root_device(); }
	device_t &card() { return *root().subdevice("slot:card"); }
};

TEST(BiosSelection, CdiImagesWrapBothWaysAndTheOptionFollows)
{
	bios_rig r;
	ASSERT_EQ(r.root().system_bios(), 1);
	r.open<ui::menu_bios_selection>();
	EXPECT_EQ(r.rows(), (std::vector<std::string>{
		"driver|Magnavox CD-i 200|3", "slot:card|Old Card BIOS|3", "---||0", "Reset||0", "Return to Previous Menu||0" }))
		<< "a device inside a card has no line";

	r.select("driver");
	tap(r, ui::UI_LEFT);
	// Images count from 1 and the option from 0, as text. Left from image 1 wraps to 3, so the
	// option becomes "2"; right from 3 wraps to 1 and gives "0". As the choice wraps, both arrows
	// show at either end.
	EXPECT_EQ(r.root().system_bios(), 3);
	EXPECT_EQ(r.rows()[0], "driver|Philips CD-i 220?|3");
	EXPECT_EQ(r.menu.top()->selected_index(), 0) << "the line stays selected";
	EXPECT_STREQ(r.machine().options().value("bios"), "2");
	EXPECT_EQ(r.machine().options().get_entry("bios")->priority(), 151);

	tap(r, ui::UI_RIGHT);
	EXPECT_EQ(r.root().system_bios(), 1);
	EXPECT_EQ(r.rows()[0], "driver|Magnavox CD-i 200|3");
	EXPECT_STREQ(r.machine().options().value("bios"), "0");
	tap(r, ui::UI_RIGHT);
	EXPECT_EQ(r.rows()[0], "driver|Philips CD-i 220 F2|3");
	EXPECT_STREQ(r.machine().options().value("bios"), "1");

	// the default is the first image, none being named
	tap(r, ui::UI_SELECT);
	EXPECT_EQ(r.root().system_bios(), r.root().default_bios());
	EXPECT_EQ(r.rows()[0], "driver|Magnavox CD-i 200|3");
	// A new choice does not restart the machine by itself; that takes the "Reset" line.
	EXPECT_FALSE(r.machine().hard_reset_pending());
}

TEST(BiosSelection, CardsWriteTheirSlotOptionAndResetRestarts)
{
	bios_rig r;
	r.open<ui::menu_bios_selection>();
	r.select("slot:card");
	tap(r, ui::UI_RIGHT);
	EXPECT_EQ(r.card().system_bios(), 2);
	EXPECT_EQ(r.rows()[1], "slot:card|New Card BIOS|3");
	// The card goes from image 1 to 2, so its slot's option holds "1", again one less.
	EXPECT_EQ(r.machine().options().slot_option("slot").bios(), "1");
	EXPECT_EQ(bios_option(r), "") << "the root's choice is untouched";

	r.select("Reset");
	tap(r, ui::UI_LEFT);
	tap(r, ui::UI_RIGHT);
	EXPECT_FALSE(r.machine().hard_reset_pending());
	tap(r, ui::UI_SELECT);
	EXPECT_TRUE(r.machine().hard_reset_pending());
}

TEST(BiosSelection, NoDefaultMeansSelectDoesNothing)
{
	system_rig r(nullptr, nullptr);
	r.start();
	// BIOS rows seen only after the configuration: no default was chosen
	devtest::test_device &root = dynamic_cast<devtest::test_device &>(r.machine().root_device());
	root.rom = cdimono1_bioses().data();
	// 2 is neither 0 nor the first image, so a select that fell back to either would show.
	root.set_system_bios(2);
	ASSERT_EQ(root.default_bios(), 0);
	r.open<ui::menu_bios_selection>();
	r.select("driver");
	tap(r, ui::UI_SELECT);
	EXPECT_EQ(root.system_bios(), 2);
	EXPECT_EQ(bios_option(r), "");
}

// ---- network ----

std::unique_ptr<osd_netdev> make_adapter(const char *, device_network_interface &ifdev, int rate)
{
	return std::make_unique<osd_netdev>(ifdev, rate);
}

struct network_rig : system_rig
{
	network_rig() : system_rig(nullptr, nullptr, nullptr, &systest::add_page_devices) { start(); }
	// Runs before the base's destructor, and also when a test stops early, so no adapter is left
	// for the next test.
	~network_rig() { clear_netdev(); }
	// A missing line gives an empty string, which fails the comparison instead of indexing rows()
	// with -1.
	std::string shown() { const int at = find(":net"); return at < 0 ? std::string() : rows()[at]; }
	device_network_interface &net() { return dynamic_cast<device_network_interface &>(*machine().root_device().subdevice("net")); }
};

TEST(NetworkDevices, WithoutAdaptersTheLineStaysNone)
{
	clear_netdev();
	network_rig r;
	r.open<ui::menu_network_devices>();
	EXPECT_EQ(r.rows(), (std::vector<std::string>{ ":net|------|3", "---||0", "Return to Previous Menu||0" }));
	r.select(":net");
	for (int key : { ui::UI_LEFT, ui::UI_RIGHT, ui::UI_SELECT })
	{
		tap(r, key);
		EXPECT_EQ(r.shown(), ":net|------|3") << key;
		EXPECT_EQ(r.net().get_interface(), -1) << key;
	}
}

TEST(NetworkDevices, TwoAdaptersCycleBothWays)
{
	clear_netdev();
	add_netdev("eth0", "First Adapter", &make_adapter);
	add_netdev("eth1", "Second Adapter", &make_adapter);
	network_rig r;
	r.open<ui::menu_network_devices>();
	r.select(":net");
	// From none the order is adapter 0, adapter 1, none again; left runs through the same ring
	// backwards.
	const char *const right[] = { ":net|First Adapter|3", ":net|Second Adapter|3", ":net|------|3" };
	for (const char *expected : right)
	{
		tap(r, ui::UI_RIGHT);
		EXPECT_EQ(r.shown(), expected);
	}
	tap(r, ui::UI_LEFT);
	EXPECT_EQ(r.shown(), ":net|Second Adapter|3") << "left from none goes to the last";
	EXPECT_EQ(r.net().get_interface(), 1);
	tap(r, ui::UI_LEFT);
	tap(r, ui::UI_LEFT);
	EXPECT_EQ(r.shown(), ":net|------|3");
}

TEST(NetworkDevices, NoNetworkDeviceShowsOnlyTheSeparator)
{
	system_rig r(nullptr, nullptr);
	r.start();
	r.open<ui::menu_network_devices>();
	EXPECT_EQ(r.rows(), (std::vector<std::string>{ "---||0", "Return to Previous Menu||0" }));
}

// ---- bookkeeping ----

struct books_rig : system_rig
{
	books_rig() : system_rig(nullptr, nullptr) { start(); }
	// Writes the scheduler's base time directly, so a test gets hours of uptime without emulating
	// them.
	void at(std::int32_t seconds) { machine().scheduler().m_basetime = attotime(seconds, 0); }
};

class books_probe : public ui::menu_bookkeeping
{
public:
	using ui::menu_bookkeeping::menu_bookkeeping;
	int builds = 0;

	// Counts a build under the two conditions that call for one, no layout or another width. The
	// check has to come before the base call, which fills the layout in.
	void populate_text(std::optional<ui::text_layout> &layout, float &width, int &lines) override
	{
		if (!layout || layout->width() != width)
			++builds;
		ui::menu_bookkeeping::populate_text(layout, width, lines);
	}
};

// the laid-out lines, without a last empty one
std::vector<std::string> built_text(books_probe &m)
{
	// An empty layout on each call forces a new build, so the text follows the current time and
	// counters; it also adds to m.builds.
	std::optional<ui::text_layout> layout;
	float width = 0.8f;
	int lines = 0;
	m.populate_text(layout, width, lines);
	std::vector<std::string> result;
	if (!layout)
		return result;
	EXPECT_EQ(lines, int(layout->lines()));
	for (std::size_t i = 0; i < layout->lines(); ++i)
	{
		std::string text;
		for (const auto &ch : layout->get_line(i).characters())
			if (ch.character != U'\n')
				text += char(ch.character);
		result.push_back(std::move(text));
	}
	if (!result.empty() && result.back().empty())
		result.pop_back();
	return result;
}

std::string uptime_line(const std::vector<std::string> &text) { return text.empty() ? std::string() : text.front(); }

TEST(Bookkeeping, UptimeForms)
{
	books_rig r;
	books_probe &m = r.open<books_probe>();
	// Hours appear from 3600 seconds on, and minutes are then padded to two digits: 3599 gives
	// 59:59, while 3600 gives 1:00:00. The last case is 10 hours and 59 seconds, where the minutes
	// still show as 00.
	const std::pair<std::int32_t, const char *> cases[] = {
		{ 0, "Uptime: 0:00" }, { 61, "Uptime: 1:01" }, { 3599, "Uptime: 59:59" },
		{ 3600, "Uptime: 1:00:00" }, { 3661, "Uptime: 1:01:01" }, { 36000 + 59, "Uptime: 10:00:59" } };
	for (const auto &[seconds, expected] : cases)
	{
		r.at(seconds);
		EXPECT_EQ(uptime_line(built_text(m)), expected) << seconds;
	}
}

TEST(Bookkeeping, CountersTicketsAndLockouts)
{
	books_rig r;
	books_probe &m = r.open<books_probe>();
	r.at(5);
	const std::vector<std::string> plain = built_text(m);
	EXPECT_EQ(plain, (std::vector<std::string>{ "Uptime: 0:05", "",
			"Coin A: NA", "Coin B: NA", "Coin C: NA", "Coin D: NA", "Coin E: NA", "Coin F: NA", "Coin G: NA", "Coin H: NA" }))
			<< "no tickets line at 0 tickets";

	bookkeeping_manager &books = r.machine().bookkeeping();
	books.increment_dispensed_tickets(1);
	// Counters are numbered from 0, so 1 is Coin B and 7 is Coin H. Coin H is locked without ever
	// having counted and reads "NA (locked)": lock and count are independent.
	systest::count_coins(r.machine(), 1, 3);
	books.coin_lockout_w(1, 1);
	books.coin_lockout_w(7, 1);
	EXPECT_EQ(built_text(m), (std::vector<std::string>{ "Uptime: 0:05", "", "Tickets dispensed: 1", "",
			"Coin A: NA", "Coin B: 3 (locked)", "Coin C: NA", "Coin D: NA", "Coin E: NA", "Coin F: NA", "Coin G: NA", "Coin H: NA (locked)" }));
}

TEST(Bookkeeping, RebuiltOncePerEmulatedSecondAndNotWhilePaused)
{
	books_rig r;
	r.at(10);
	books_probe &m = r.open<books_probe>();
	// Opening the page already builds the text, so later counts are compared with this number and
	// not with 0.
	const int first = m.builds;
	ASSERT_GE(first, 1);
	r.menu.frames(5);
	EXPECT_EQ(m.builds, first) << "the same second keeps the text";

	// 10.5 seconds is still second 10, so no build is due until the time reaches 11.
	r.machine().scheduler().m_basetime = attotime(10, ATTOSECONDS_PER_SECOND / 2);
	r.menu.frames(2);
	EXPECT_EQ(m.builds, first);
	r.at(11);
	r.menu.frames(2);
	EXPECT_EQ(m.builds, first + 1);

	// paused, the emulated time stands still
	r.machine().pause();
	r.menu.frames(5);
	EXPECT_EQ(m.builds, first + 1);
	r.machine().resume();
}

// ---- crosshairs ----

struct crosshair_rig : system_rig
{
	// Without guns the device setup is an empty one; naming its type gives both arms of the
	// conditional a common type.
	explicit crosshair_rig(bool guns = true) :
		system_rig(nullptr, nullptr, [] (emu_options &o) { o.set_value("crosshairpath", "crosshair;nopictures"); },
				guns ? &systest::add_page_devices : menutest::device_setup(nullptr))
	{
		systest::write_crosshair_pictures("crosshair");
		start();
	}
	render_crosshair &crosshair(int player) { return *machine().crosshair().get_crosshair(player); }
	void shift(bool down) { key(ITEM_ID_LSHIFT) = down ? 1 : 0; }
};

TEST(Crosshair, NoCrosshairsShowOnlyTheSeparator)
{
	crosshair_rig r(false);
	r.open<ui::menu_crosshair>();
	EXPECT_EQ(r.rows(), (std::vector<std::string>{ "---||0", "Return to Previous Menu||0" }));
}

TEST(Crosshair, LinesPicturesAndTheDelayLine)
{
	crosshair_rig r;
	ui::menu_crosshair &m = r.open<ui::menu_crosshair>();
	EXPECT_EQ(m.pics(), (std::vector<std::string>{ "A", "b", "c" })) << "\".png\" alone is no picture";
	// both players start on "Auto", so the delay line shows
	EXPECT_EQ(r.rows(), (std::vector<std::string>{
		"P1 Visibility|Auto|1", "P1 Crosshair|DEFAULT|2", "P2 Visibility|Auto|1", "P2 Crosshair|DEFAULT|2",
		"Visible Delay|15|3", "---||0", "Return to Previous Menu||0" }));

	r.select("P1 Visibility");
	// Left goes from Auto to On to Off and stops there: Auto has the left arrow alone, Off the
	// right alone. Select goes back to Auto.
	tap(r, ui::UI_LEFT);
	EXPECT_EQ(r.crosshair(0).mode(), CROSSHAIR_VISIBILITY_ON);
	EXPECT_TRUE(r.crosshair(0).is_visible()) << "switched on, it shows";
	tap(r, ui::UI_LEFT);
	EXPECT_EQ(r.rows()[0], "P1 Visibility|Off|2");
	EXPECT_GE(r.find("Visible Delay"), 0) << "player 2 is still on Auto";
	r.select("P2 Visibility");
	tap(r, ui::UI_LEFT);
	EXPECT_EQ(r.find("Visible Delay"), -1) << "no player on Auto";
	tap(r, ui::UI_SELECT);
	EXPECT_EQ(r.crosshair(1).mode(), CROSSHAIR_VISIBILITY_AUTO);
	EXPECT_FALSE(r.crosshair(1).is_visible()) << "switched to Auto, it hides until it moves";
	EXPECT_GE(r.find("Visible Delay"), 0);
}

TEST(Crosshair, DelayStepsAndClamps)
{
	crosshair_rig r;
	r.open<ui::menu_crosshair>();
	crosshair_manager &manager = r.machine().crosshair();
	r.select("Visible Delay");

	manager.set_auto_time(45);
	// The value was changed behind the menu's back, so the row must be rebuilt; keeping the
	// reference leaves the selection on the delay line.
	r.menu.top()->reset(ui::menu::RESET_KEEP_REF);
	r.menu.frame();
	r.shift(true);
	tap(r, ui::UI_RIGHT);
	// A step with shift is at least 5, taking 45 to the upper limit of 50; from 3 it would pass
	// below 0 and is held at 0.
	EXPECT_EQ(manager.auto_time(), 50);
	EXPECT_EQ(r.rows()[r.find("Visible Delay")], "Visible Delay|50|1");

	manager.set_auto_time(3);
	r.menu.top()->reset(ui::menu::RESET_KEEP_REF);
	r.menu.frame();
	tap(r, ui::UI_LEFT);
	EXPECT_EQ(manager.auto_time(), 0);
	EXPECT_EQ(r.rows()[r.find("Visible Delay")], "Visible Delay|0|2");
	r.shift(false);
	tap(r, ui::UI_RIGHT);
	EXPECT_EQ(manager.auto_time(), 1);
	tap(r, ui::UI_SELECT);
	EXPECT_EQ(manager.auto_time(), 15);
}

TEST(Crosshair, PicturesStepAndTheSelectorOpensOnTheCurrentOne)
{
	crosshair_rig r;
	ui::menu_crosshair &m = r.open<ui::menu_crosshair>();
	r.select("P1 Crosshair");
	tap(r, ui::UI_RIGHT);
	EXPECT_STREQ(r.crosshair(0).bitmap_name(), "A");
	EXPECT_EQ(r.rows()[1], "P1 Crosshair|A|3");
	tap(r, ui::UI_RIGHT);
	EXPECT_EQ(r.rows()[1], "P1 Crosshair|b|3");
	tap(r, ui::UI_RIGHT);
	EXPECT_EQ(r.rows()[1], "P1 Crosshair|c|1") << "no right arrow on the last picture";
	ASSERT_NE(r.crosshair(0).bitmap(), nullptr) << "a broken picture gives the built-in one";
	// The picture file loaded further down is one pixel wide, so the width tells a loaded file
	// from the built-in crosshair.
	EXPECT_GT(r.crosshair(0).bitmap()->width(), 1);
	tap(r, ui::UI_LEFT);
	EXPECT_EQ(r.rows()[1], "P1 Crosshair|b|3");
	EXPECT_EQ(r.crosshair(0).bitmap()->width(), 1) << "the picture file is loaded";
	tap(r, ui::UI_LEFT);
	EXPECT_EQ(r.rows()[1], "P1 Crosshair|A|3");
	tap(r, ui::UI_LEFT);
	EXPECT_STREQ(r.crosshair(0).bitmap_name(), "") << "left from A is the default";
	EXPECT_EQ(r.rows()[1], "P1 Crosshair|DEFAULT|2");

	// the selector: "DEFAULT" then the pictures, on the current entry
	tap(r, ui::UI_SELECT);
	auto *selector = dynamic_cast<ui::menu_selector *>(r.menu.top());
	ASSERT_NE(selector, nullptr);
	EXPECT_EQ(selector->choices(), (std::vector<std::string>{ "DEFAULT", "A", "b", "c" }));
	EXPECT_EQ(selector->selected_index(), 0);
	r.menu.state().stack_pop();
	r.menu.frame();

	r.crosshair(0).set_bitmap_name("b");
	m.reset(ui::menu::RESET_KEEP_REF);
	r.menu.frame();
	tap(r, ui::UI_SELECT);
	selector = dynamic_cast<ui::menu_selector *>(r.menu.top());
	ASSERT_NE(selector, nullptr);
	EXPECT_EQ(selector->items()[selector->selected_index()].text, "b");
	// choosing an entry sets the picture and closes the selector
	selector->set_selected_index(r.find("c"));
	tap(r, ui::UI_SELECT);
	EXPECT_EQ(r.menu.top(), &m);
	EXPECT_STREQ(r.crosshair(0).bitmap_name(), "c");
	EXPECT_EQ(r.rows()[1], "P1 Crosshair|c|1");
}

TEST(Crosshair, APictureNoFolderHoldsStartsOver)
{
	crosshair_rig r;
	// Named before the page opens, so the first build already meets it. The unknown name is still
	// shown, with the right arrow alone, and right leads to the default instead of "A".
	r.crosshair(1).set_bitmap_name("gone");
	r.open<ui::menu_crosshair>();
	EXPECT_EQ(r.rows()[3], "P2 Crosshair|gone|2");
	r.select("P2 Crosshair");
	tap(r, ui::UI_RIGHT);
	EXPECT_STREQ(r.crosshair(1).bitmap_name(), "") << "right goes to the default";
}

} // anonymous namespace
