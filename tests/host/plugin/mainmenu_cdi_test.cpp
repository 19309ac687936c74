// The main menu over the real cdimono1: the entries that apply to it, and
// its BIOS images stepped through the BIOS page.
#include "start_fixture.h"

#include "demo_rom_set.h"

#include "emu/machine/emuopts.h"
#include "emu/render/manager.h"
#include "frontend/ui/ingame/mainmenu.h"
#include "frontend/ui/ingame/miscmenu_ingame.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/ui.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// Each test here copies the demo ROM set, starts cdimono1 and only then calls show(), because a
// menu is made from the running machine's UI and render container. show() pushes the menu and runs
// one frame, and texts() turns its rows into strings to compare. A key event goes straight to the
// page's handler: the device and the option are checked at once, the row text after a further
// step().
class cdi_main_menu : public start_test
{
protected:
	vorn_machine_manager &manager() { return *vorn_machine_manager::instance(); }
	running_machine &machine() { return *manager().machine(); }
	ui::menu::global_state &menus() { return ui::menu::get_global_state(*manager().ui()); }

	// What the frame prints is captured and dropped. Only one stdout capture can be open at a time
	// in gtest, so don't call this inside another one.
	void step()
	{
		::testing::internal::CaptureStdout();
		retro_frame_step();
		::testing::internal::GetCapturedStdout();
	}

	template <typename T>
	T &show()
	{
		vorn_ui_manager &ui = *manager().ui();
		auto made = std::make_unique<T>(ui, machine().render().ui_container());
		// Taken before the move, which leaves made null; the stack then owns the menu, so the
		// reference is good only while the menu stays there.
		T &result = *made;
		menus().stack_push(std::move(made));
		ui.show_menu();
		step();
		return result;
	}

	static std::vector<std::string> texts(const ui::menu &m)
	{
		std::vector<std::string> result;
		for (const ui::menu_item &item : m.items())
			result.push_back(item.type == ui::ITEM_TYPE_SEPARATOR ? std::string("---") : item.text + (item.subtext.empty() ? "" : "|" + item.subtext));
		return result;
	}
};

TEST_F(cdi_main_menu, EntriesOfTheCdiSystem)
{
	copy_demo_rom_set(dir / "cdimono1");
	ASSERT_EQ(start({ "cdimono1", "-rompath", dir.string(), "-nothrottle", "-ui", "simple" }), 0) << log_text();
	const ui::menu_main &m = show<ui::menu_main>();
	const std::vector<std::string> shown = texts(m);
	auto has = [&shown] (const char *text) { return std::find(shown.begin(), shown.end(), text) != shown.end(); };
	EXPECT_TRUE(has("BIOS Selection"));
	EXPECT_TRUE(has("Analog Controls")) << "the pointer fields";
	EXPECT_TRUE(has("Image Information"));
	EXPECT_TRUE(has("File Manager"));
	EXPECT_FALSE(has("DIP Switches"));
	EXPECT_FALSE(has("Machine Configuration"));
	ASSERT_GE(shown.size(), 2U);
	EXPECT_EQ(shown[shown.size() - 2], "Select New Machine");
	EXPECT_EQ(shown.back(), "Return to Machine");
}

TEST_F(cdi_main_menu, ThreeBiosImagesWrapAndTheOptionFollows)
{
	// the files of all three, so that each can be chosen
	copy_demo_rom_set(dir / "cdimono1");
	for (const char *other : { "cdi220b.rom", "cdi220.rom" })
		std::filesystem::copy_file(dir / "cdimono1/cdi200.rom", dir / "cdimono1" / other);
	ASSERT_EQ(start({ "cdimono1", "-rompath", dir.string(), "-nothrottle", "-ui", "simple" }), 0) << log_text();
	// the page, with its key handling reachable as a press would reach it
	struct keys : ui::menu_bios_selection
	{
		using ui::menu_bios_selection::menu_bios_selection;
		using ui::menu_bios_selection::handle;
	};
	keys &m = show<keys>();
	ASSERT_FALSE(m.items().empty());
	EXPECT_EQ(texts(m)[0], "driver|Magnavox CD-i 200");
	device_t &root = machine().root_device();
	ASSERT_EQ(root.system_bios(), 1);

	// The first row is looked up anew at each press, so no item pointer is kept across a step().
	auto press = [&m] (int key) {
		ui::menu::event ev;
		ev.itemref = m.items()[0].ref;
		ev.item = &m.items()[0];
		ev.key = key;
		m.handle(&ev);
	};
	press(ui::UI_LEFT);
	// The device counts its images from 1 and the option from 0, so image 3 is stored as "2" and
	// image 1 as "0".
	EXPECT_EQ(root.system_bios(), 3) << "left from 1 gives 3";
	EXPECT_STREQ(machine().options().value("bios"), "2");
	step();
	EXPECT_EQ(texts(m)[0], "driver|Philips CD-i 220?");
	press(ui::UI_RIGHT);
	EXPECT_EQ(root.system_bios(), 1) << "right from 3 gives 1";
	EXPECT_STREQ(machine().options().value("bios"), "0");
	step();
	press(ui::UI_RIGHT);
	step();
	EXPECT_EQ(texts(m)[0], "driver|Philips CD-i 220 F2");
	EXPECT_EQ(machine().options().get_entry("bios")->priority(), 151);
}

} // anonymous namespace
