/*
 * Checks which entries the main menu lists in different states of a machine, in what order, and
 * which page an entry opens. A system_rig takes ports, options and devices in its constructor,
 * start() starts the machine, and open() puts a probe_main on the menu stack; a test then taps
 * keys and runs frames, which is when the taps are handled. probe_main answers the menu's
 * questions about favourites and plugin menus from its constructor arguments, so the lists do not
 * depend on the host. Menus built during the init phase come from init_phase_rig, which works
 * inside the start's hook instead of after it.
 */
#include "frontend/ui/fixture_system.h"
#include "frontend/ui/media/media_fixture.h"

#include "frontend/ui/info.h"
#include "frontend/ui/ingame/about.h"
#include "frontend/ui/ingame/cheatopt.h"
#include "frontend/ui/ingame/info_pty.h"
#include "frontend/ui/ingame/mainmenu.h"
#include "frontend/ui/ingame/miscmenu_ingame.h"
#include "frontend/ui/ingame/pluginopt.h"
#include "frontend/ui/ingame/sliders.h"
#include "frontend/ui/ingame/slotopt.h"
#include "frontend/ui/ingame/videoopt.h"
#include "frontend/ui/input/analogipt.h"
#include "frontend/ui/input/confswitch.h"
#include "frontend/ui/input/inputmap.h"
#include "frontend/ui/input/keyboard.h"
#include "frontend/ui/media/filemngr.h"
#include "frontend/ui/selector/simpleselgame.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/media/slot_interface.h"
#include "frontend/favorites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <typeindex>

namespace {

using systest::system_rig;

// the main menu with its neighbours given
class probe_main : public ui::menu_main
{
public:
	// The manager is kept as a plain pointer and is not owned. Both members are set after the base
	// constructor has run, so the overrides below can only answer calls made later than that.
	probe_main(vorn_ui_manager &mui, render_container &container, favorite_manager *favs = nullptr, bool plugin_menus = false) :
		ui::menu_main(mui, container), m_favs(favs), m_plugin_menus(plugin_menus)
	{
	}

	using ui::menu_main::handle;
	using ui::menu_main::populate;

	// Delivers UI_SELECT straight to handle, without a frame or a key press, so it also works
	// inside the start's hook. Comparing references finds the entry whatever its text; if two were
	// equal, the first would win.
	void select(std::uintptr_t ref)
	{
		for (std::size_t i = 0; i < items().size(); ++i)
			if (items()[i].ref == reinterpret_cast<void *>(ref))
			{
				event ev;
				ev.itemref = items()[i].ref;
				ev.item = &items()[i];
				ev.key = ui::UI_SELECT;
				handle(&ev);
				// handle may close this menu or rebuild its items, so neither the loop nor the
				// event may be used after it.
				return;
			}
		throw std::runtime_error("no such entry");
	}

protected:
	favorite_manager *favorites() const override { return m_favs; }
	bool has_plugin_menus() const override { return m_plugin_menus; }

private:
	favorite_manager *m_favs;
	bool m_plugin_menus;
};

// A separator becomes "---" whatever text it carries, so a whole menu compares as one list of
// strings.
std::vector<std::string> menu_texts(const ui::menu &m)
{
	std::vector<std::string> result;
	for (const ui::menu_item &item : m.items())
		result.push_back(item.type == ui::ITEM_TYPE_SEPARATOR ? std::string("---") : item.text);
	return result;
}

class slot_dev : public devtest::test_device, public device_slot_interface
{
public:
	slot_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(MAIN_TEST_SLOT, slot_dev, "main_test_slot", "Main Menu Slot")

namespace {

slot_dev::slot_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, MAIN_TEST_SLOT, tag, owner, clock), device_slot_interface(static_cast<device_t &>(*this))
{
}

// a system with BIOS choices, a slot, the pages' devices and the media
const tiny_rom_entry two_bioses[] = {
	{ "one", { "First" }, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (1U << ROM_BIOSFLAGSSHIFT) },
	{ "two", { "Second" }, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (2U << ROM_BIOSFLAGSSHIFT) },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END },
};

// The root must be a test_device, else the cast throws std::bad_cast. The rows are handed over by
// address, which holds because two_bioses lives as long as the program.
void rich_devices(machine_config &config)
{
	dynamic_cast<devtest::test_device &>(config.root_device()).rom = two_bioses;
	config.device_add("slot", MAIN_TEST_SLOT, 0)->option_add("plain", TEST_DEVICE);
	systest::add_page_devices(config);
	mediatest::add_media_devices(config);
}

TEST(MainMenu, MinimalSystemShowsTheEntriesThatAlwaysApply)
{
	system_rig r(nullptr, nullptr);
	r.start();
	favorite_manager favs(r.menu.ui().options());
	probe_main &m = r.open<probe_main>(&favs);
	const std::vector<std::string> expected = {
		"Input (general)", "Input (this machine)", "Bookkeeping Info", "Machine Information", "Slider Controls", "Video Options",
		"---", "Add To Favorites", "---", "About TULK", "---", "Select New Machine", "Return to Machine" };
	EXPECT_EQ(menu_texts(m), expected);
	// every entry is a plain item with flags 0 and no subtext
	for (const ui::menu_item &item : m.items())
	{
		if (item.type != ui::ITEM_TYPE_SEPARATOR)
		{
			EXPECT_EQ(item.flags, 0U) << item.text;
		}
	}
	// Index 5 is "Video Options" in the list above. A reference is the enum value cast to a
	// pointer, the form in which probe_main::select also looks it up.
	EXPECT_EQ(m.items()[5].ref, reinterpret_cast<void *>(std::uintptr_t(ui::menu_main::VIDEO_TARGETS)));
	EXPECT_EQ(m.selected_index(), 0);

	// "Return to Machine" closes the menus
	r.select("Return to Machine");
	r.menu.tap(ui::UI_SELECT);
	r.menu.frame();
	EXPECT_EQ(r.menu.top(), nullptr);
}

TEST(MainMenu, CheatAndWarningsShowWhenTheyApply)
{
	// flag 0x100: graphics not perfect, a warning
	menutest::menu_rig r(0x100, [] (emu_options &o) { o.set_value("cheat", "1"); });
	r.start();
	r.ui().display_startup_screens(true);
	ASSERT_TRUE(r.ui().has_warnings());
	auto m = std::make_unique<probe_main>(r.ui(), r.container());
	probe_main &menu = *m;
	r.state().stack_push(std::move(m));
	r.ui().show_menu();
	r.frames(2);
	const std::vector<std::string> shown = menu_texts(menu);
	// A text that is not listed gives shown.size(). If both texts of a check were missing, it
	// would compare the size with the size plus 1 and still fail.
	const auto at = [&shown] (const char *text) { return std::find(shown.begin(), shown.end(), text) - shown.begin(); };
	EXPECT_EQ(at("Warning Information"), at("Machine Information") + 1);
	EXPECT_EQ(at("Cheat"), at("Video Options") + 1);
}

TEST(MainMenu, RichSystemListsEveryPageOnceInOrder)
{
	system_rig r(INPUT_PORTS_NAME(menu_system), INPUT_PORTS_NAME(menu_second), nullptr, &rich_devices);
	r.start();
	probe_main &m = r.open<probe_main>(nullptr, true);
	const std::vector<std::string> expected = {
		"Input (general)", "Input (this machine)", "Analog Controls", "DIP Switches", "Machine Configuration",
		"Bookkeeping Info", "Machine Information", "Image Information", "File Manager", "Pseudo Terminals",
		"BIOS Selection", "Slot Devices", "Network Devices", "Keyboard Mode", "Slider Controls", "Video Options",
		"Crosshair Options", "Plugin Options",
		"---", "Add To Favorites", "---", "About TULK", "---", "Select New Machine", "Return to Machine" };
	EXPECT_EQ(menu_texts(m), expected) << "several user-loadable images give one pair of image entries";
}

TEST(MainMenu, NoImageEntriesWhenNoImageIsUserLoadable)
{
	system_rig r(nullptr, nullptr, nullptr, [] (machine_config &config) {
		// The machine does have an image device, so it is the user-loadable setting and not a lack
		// of images that hides the two entries.
		config.device_add("fixed", MENU_TEST_IMAGE, 0)->set_user_loadable(false);
	});
	r.start();
	r.open<probe_main>();
	EXPECT_EQ(r.find("Image Information"), -1);
	EXPECT_EQ(r.find("File Manager"), -1);
}

TEST(MainMenu, EveryEntryOpensItsPage)
{
	system_rig r(INPUT_PORTS_NAME(menu_system), INPUT_PORTS_NAME(menu_second), [] (emu_options &o) {
		o.set_value("cheat", "1");
		// "Select New Machine" is to open the simple selector, whose type is in the table; the
		// assertion below shows that the option was understood.
		o.set_value("ui", "simple");
	}, &rich_devices);
	r.start();
	ASSERT_EQ(r.machine().options().ui(), emu_options::ui_option::simple);
	probe_main &m = r.open<probe_main>(nullptr, true);

	// std::type_info cannot be copied into a vector, so its std::type_index wrapper is stored.
	// Entries that open no page, such as "Return to Machine", are left out.
	const std::vector<std::pair<const char *, std::type_index>> pages = {
		{ "Input (general)", typeid(ui::menu_input_groups) },
		{ "Input (this machine)", typeid(ui::menu_input_specific) },
		{ "Analog Controls", typeid(ui::menu_analog) },
		{ "DIP Switches", typeid(ui::menu_settings_dip_switches) },
		{ "Machine Configuration", typeid(ui::menu_settings_machine_config) },
		{ "Bookkeeping Info", typeid(ui::menu_bookkeeping) },
		{ "Machine Information", typeid(ui::menu_game_info) },
		{ "Image Information", typeid(ui::menu_image_info) },
		{ "File Manager", typeid(ui::menu_file_manager) },
		{ "Pseudo Terminals", typeid(ui::menu_pty_info) },
		{ "BIOS Selection", typeid(ui::menu_bios_selection) },
		{ "Slot Devices", typeid(ui::menu_slot_devices) },
		{ "Network Devices", typeid(ui::menu_network_devices) },
		{ "Keyboard Mode", typeid(ui::menu_keyboard_mode) },
		{ "Slider Controls", typeid(ui::menu_sliders) },
		{ "Video Options", typeid(ui::menu_video_targets) },
		{ "Crosshair Options", typeid(ui::menu_crosshair) },
		{ "Cheat", typeid(ui::menu_cheat) },
		{ "Plugin Options", typeid(ui::menu_plugin) },
		{ "About TULK", typeid(ui::menu_about) },
		{ "Select New Machine", typeid(ui::simple_menu_select_game) } };
	for (const auto &[text, type] : pages)
	{
		r.select(text);
		r.menu.tap(ui::UI_SELECT);
		r.menu.frame();
		const ui::menu *const page = r.menu.top();
		ASSERT_NE(page, nullptr) << text;
		// typeid of the object gives its exact class, so a page derived from the expected one
		// would fail too.
		EXPECT_EQ(std::type_index(typeid(*page)), type) << text;
		r.menu.state().stack_pop();
		r.menu.frame();
		ASSERT_EQ(r.menu.top(), &m) << text;
	}
}

TEST(MainMenu, FavouriteSwitchRebuildsWithTheFirstItemSelected)
{
	system_rig r(nullptr, nullptr);
	r.start();
	favorite_manager favs(r.menu.ui().options());
	r.open<probe_main>(&favs);
	r.select("Add To Favorites");
	r.menu.tap(ui::UI_SELECT);
	r.menu.frames(2);
	EXPECT_TRUE(favs.is_favorite(r.machine()));
	EXPECT_EQ(r.find("Add To Favorites"), -1);
	EXPECT_GE(r.find("Remove From Favorites"), 0);
	// The entry just used stood at index 7 of the minimal list, so 0 shows that the selection was
	// moved and not merely kept.
	EXPECT_EQ(r.menu.top()->selected_index(), 0);

	r.select("Remove From Favorites");
	r.menu.tap(ui::UI_SELECT);
	r.menu.frames(2);
	EXPECT_FALSE(favs.is_favorite(r.machine()));
	EXPECT_GE(r.find("Add To Favorites"), 0);
	EXPECT_EQ(r.menu.top()->selected_index(), 0);
}

// A main menu built while the machine is in its init phase, as the start's
// hook sees it, with the plugin option on and plugin menus present.
struct init_phase_rig
{
	// The hook must be in place before start(), because it fires from inside it. It captures this,
	// so the rig must stay where it was built.
	explicit init_phase_rig(const std::function<void (probe_main &, system_rig &)> &during_init)
	{
		r.menu.also_on_hook = [this, during_init] (const char *name, running_machine &machine) {
			if (std::string_view(name) != "ui_initialize")
				return;
			phase = machine.phase();
			auto made = std::make_unique<probe_main>(r.menu.ui(), r.menu.container(), nullptr, true);
			// The stack owns the menu; main stays valid only as long as the menu is on it.
			main = made.get();
			r.menu.state().stack_push(std::move(made));
			float top = 0.0f, bottom = 0.0f;
			// No frame runs inside the hook, so the items are built by hand; the two values filled
			// in are not needed afterwards.
			main->populate(top, bottom);
			// Copied before during_init runs, as that may close the menu and leave main pointing
			// at a destroyed object.
			init_texts = menu_texts(*main);
			if (during_init)
				during_init(*main, r);
		};
		r.start();
	}

	system_rig r{ nullptr, nullptr };
	machine_phase phase = machine_phase::PREINIT;
	probe_main *main = nullptr;
	std::vector<std::string> init_texts;
};

TEST(MainMenu, InitPhaseOffersStartMachineWhichCloses)
{
	bool closed = false;
	init_phase_rig i([&closed] (probe_main &m, system_rig &r) {
		m.select(ui::menu_main::QUIT_GAME);
		closed = r.menu.top() == nullptr;
	});
	ASSERT_EQ(i.phase, machine_phase::INIT);
	// With the option on and plugin menus present, the missing "Plugin Options" below has to come
	// from the phase.
	ASSERT_TRUE(i.r.machine().options().bool_value("plugins"));
	ASSERT_FALSE(i.init_texts.empty());
	EXPECT_EQ(i.init_texts.back(), "Start Machine");
	// A separator right before the last entry means that "Select New Machine" is not offered
	// there.
	EXPECT_EQ(i.init_texts[i.init_texts.size() - 2], "---");
	EXPECT_EQ(std::count(i.init_texts.begin(), i.init_texts.end(), "Plugin Options"), 0);
	EXPECT_EQ(std::count(i.init_texts.begin(), i.init_texts.end(), "Return to Machine"), 0);
	EXPECT_TRUE(closed);
}

TEST(MainMenu, PhaseChangeUnderAnOpenPageRebuildsOnReturn)
{
	menutest::test_menu *page = nullptr;
	init_phase_rig i([&page] (probe_main &m, system_rig &r) {
		auto made = std::make_unique<menutest::test_menu>(m.ui(), m.container());
		page = made.get();
		// Covers the main menu while the phase moves on, so its item list from the init phase is
		// still in place when the page closes.
		r.menu.state().stack_push(std::move(made));
	});
	ASSERT_NE(page, nullptr);
	i.r.menu.ui().show_menu();
	i.r.menu.frame();
	ASSERT_EQ(i.r.menu.top(), page);
	i.r.menu.tap(ui::UI_CANCEL);
	i.r.menu.frames(2);
	ASSERT_EQ(i.r.menu.top(), i.main);
	const std::vector<std::string> now = menu_texts(*i.main);
	ASSERT_GE(now.size(), 2U);
	EXPECT_EQ(now[now.size() - 2], "Select New Machine");
	EXPECT_EQ(now.back(), "Return to Machine");
	EXPECT_EQ(std::count(now.begin(), now.end(), "Plugin Options"), 1) << "past the init phase the plugin entry shows";
}

TEST(MainMenu, AReferenceOutsideTheTableIsFatal)
{
	system_rig r(nullptr, nullptr);
	r.start();
	probe_main &m = r.open<probe_main>();
	ui::menu::event ev;
	ev.itemref = reinterpret_cast<void *>(std::uintptr_t(10));
	ev.key = ui::UI_SELECT;
	try
	{
		m.handle(&ev);
		FAIL() << "no error";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ(err.what(), "ui::menu_main::handle - unknown reference\n");
	}
	// other keys are left to the base
	ev.key = ui::UI_LEFT;
	// The reference is still the unknown one, so returning without an error shows that it is
	// looked up for UI_SELECT and not for this key.
	m.handle(&ev);
}

TEST(MainMenu, UiConfigureOpensTheRealMainMenu)
{
	system_rig r(nullptr, nullptr);
	r.start();
	r.menu.tap(ui::UI_CONFIGURE);
	r.menu.frame();
	r.menu.frame();
	ASSERT_NE(dynamic_cast<ui::menu_main *>(r.menu.top()), nullptr);
	// The menu ends with its own way out, so no "Return to Previous Menu" follows it.
	EXPECT_FALSE(r.menu.top()->needs_back_item());
	EXPECT_EQ(r.rows().back(), "Return to Machine||0");
}

} // anonymous namespace
