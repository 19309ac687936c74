// The cheat menu: its rows from the cheats, and the keys that step, clear,
// activate and reload them.
#include "frontend/ui/ingame/cheatopt.h"

#include "frontend/cheat.h"

#include "emu/machine/emuopts.h"
#include "frontend/cheat_fixture.h"
#include "frontend/ui/fixture_system.h"
#include "frontend/ui/menu_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using menutest::menu_rig;

// Joins two machines: one the cheats act on, and the menu rig that shows them. The cheat manager
// loads the file written by write(), the menu makes its rows from the manager, and key() and
// rows() drive and read that menu.
struct cheat_menu_rig
{
	// The process number in the folder's name keeps test processes running side by side out of
	// each other's files.
	cheat_menu_rig() :
		folder(std::filesystem::temp_directory_path() / ("kiro_cheat_menu_" + std::to_string(::getpid()))),
		cheat_machine([this] (emu_options &o) {
			// Set while the machine is being made; the path needs folder, which is therefore
			// declared, and so built, before cheat_machine.
			o.set_value("cheat", "1", 151);
			o.set_value("cheatpath", folder.string(), 151);
		})
	{
		// The file must exist before the manager below is made, since the first rows come from it
		// without a reload.
		write(
				"<cheat desc=\" Heading \"/>\n"
				"<cheat desc=\"   \"/>\n"
				"<cheat desc=\"Toggle\"><script state=\"run\"><action>maincpu.pb@0 = 1</action></script></cheat>\n"
				"<cheat desc=\"Param\"><parameter min=\"0\" max=\"2\"/><script state=\"run\"><action>1</action></script></cheat>\n"
				"<cheat desc=\"Note\"><comment>hello</comment><script state=\"on\"><action>maincpu.pb@1 = 7</action></script></cheat>\n");
		cheats = std::make_unique<cheat_manager>(*cheat_machine.machine, cheat_manager::ui_access{ [] { return 30; }, [] { return 1.0f / 30; } });
		r.start();
		auto made = std::make_unique<ui::menu_cheat>(r.ui(), r.container(), cheats.get());
		// The stack takes ownership in the next step, so a plain pointer is kept for the tests.
		menu = made.get();
		r.state().stack_push(std::move(made));
		r.ui().show_menu();
		r.frame();
	}
	~cheat_menu_rig()
	{
		std::error_code ec;
		// The form with an error code does not throw, which a destructor must not do.
		std::filesystem::remove_all(folder, ec);
	}

	void write(const std::string &cheats_text)
	{
		std::filesystem::create_directories(folder);
		// Truncating replaces the earlier cheats, and the stream closes on return, so a reload
		// after write() reads the complete new file.
		std::ofstream out(folder / "testroot.xml", std::ios::binary | std::ios::trunc);
		out << "<?xml version=\"1.0\"?>\n<vorncheat version=\"1\">\n" << cheats_text << "</vorncheat>\n";
	}

	// text, state text and flags of every row, separators as "-"
	std::vector<std::string> rows() const
	{
		// The button back to the previous menu is left out. The mask keeps three flag bits: in the
		// rows below a switch that is off shows 2, one that is on shows 1, a parameter with a
		// value shows 3 and a heading 16.
		std::vector<std::string> result;
		for (const ui::menu_item &item : menu->items())
		{
			if (item.type == ui::ITEM_TYPE_SEPARATOR)
				result.push_back("-");
			else if (item.text != "Return to Previous Menu")
				result.push_back(item.text + "|" + item.subtext + "|" + std::to_string(item.flags & 0x13));
		}
		return result;
	}

	// the machine's last pop-up, which its front end recorded
	std::string last_popup() const
	{
		const auto &popups = r.rig.machine.manager->ui->popups;
		// An empty string means that there was no pop-up yet; a cheat without a comment gives " "
		// instead.
		return popups.empty() ? std::string() : popups.back().second;
	}

	// the key on the row with that text
	void key(const std::string &text, int type)
	{
		// If several rows have the text the last one is taken, and if none has it the key goes to
		// the row already selected.
		const auto &items = menu->items();
		for (std::size_t i = 0; i < items.size(); ++i)
			if (items[i].text == text)
				menu->set_selected_index(int(i));
		r.tap(type);
		r.frame();
		// a changed menu fills its rows again on the next pass
		r.frame();
	}

	// The order of the members matters: they are destroyed from the bottom up, so the menu goes
	// before the manager it points to, and the manager before its machine.
	std::filesystem::path folder;
	cheattest::machine_rig cheat_machine;
	std::unique_ptr<cheat_manager> cheats;
	menu_rig r;
	ui::menu_cheat *menu = nullptr;
};

TEST(cheat_menu, rows_follow_the_cheats)
{
	cheat_menu_rig m;
	// The blanks around "Heading" are trimmed and the text of blanks becomes a separator. The
	// second separator parts the cheats from the two rows for all of them.
	EXPECT_EQ(m.rows(), (std::vector<std::string>{
			"Heading||16", "-", "Toggle|Off|2", "Param|Off|2", "Note|Set|0", "-", "Reset All||0", "Reload All||0" }));

	m.key("Toggle", ui::UI_RIGHT);
	// Entry 2 is Toggle, because the heading and the blank text are entries 0 and 1.
	EXPECT_EQ(m.cheats->entries()[2]->state(), SCRIPT_STATE_RUN);
	m.key("Param", ui::UI_RIGHT);
	// The first press goes from Off to the minimum 0, the second to 1; one press to the left then
	// returns to 0, and Clear goes to Off.
	m.key("Param", ui::UI_RIGHT);
	EXPECT_EQ(m.rows().at(2), "Toggle|On|1");
	EXPECT_EQ(m.rows().at(3), "Param|1 (0x1)|3");
	m.key("Param", ui::UI_LEFT);
	EXPECT_EQ(m.rows().at(3), "Param|0 (0x0)|3");
	m.key("Param", ui::UI_CLEAR);
	EXPECT_EQ(m.rows().at(3), "Param|Off|2");
	m.key("Toggle", ui::UI_LEFT);
	EXPECT_EQ(m.rows().at(2), "Toggle|Off|2");

	m.key("Note", ui::UI_DISPLAY_COMMENT);
	EXPECT_EQ(m.last_popup(), "Cheat Comment:\nhello");
	m.key("Note", ui::UI_SELECT);
	// Selecting the one-shot cheat ran its script, which writes 7 to byte 1.
	EXPECT_EQ(static_cast<device_memory_interface &>(m.cheat_machine.cpu).space(0).read_byte(1), 7U);
}

TEST(cheat_menu, reset_and_reload_all)
{
	cheat_menu_rig m;
	m.key("Toggle", ui::UI_RIGHT);
	m.key("Param", ui::UI_RIGHT);
	m.key("Reset All", ui::UI_SELECT);
	EXPECT_EQ(m.rows().at(2), "Toggle|Off|2");
	EXPECT_EQ(m.rows().at(3), "Param|Off|2");

	// Switched off first, so that the check below proves that reloading turns the cheats on again.
	m.cheats->set_enable(false);
	m.write("<cheat desc=\"Fresh\"><script state=\"run\"><action>1</action></script></cheat>\n");
	m.key("Reload All", ui::UI_SELECT);
	EXPECT_EQ(m.last_popup(), "All cheats reloaded");
	EXPECT_TRUE(m.cheats->enabled());
	EXPECT_EQ(m.rows(), (std::vector<std::string>{ "Fresh|Off|2", "-", "Reset All||0", "Reload All||0" }));
}

// the rig's menu over the fixture's cheat file, or over the text given
void load(cheat_menu_rig &m, const std::string &text = systest::CHEATS_WITH_BLANK_LINES)
{
	m.write(text);
	// The reload puts new entries in place of those the rows were made from, so the menu is reset
	// before the next frame is run.
	m.cheats->reload();
	m.menu->reset(ui::menu::RESET_SELECT_FIRST);
	m.r.frames(2);
}

// Reads the cheat machine's memory, where the scripts write, and not that of the menu's machine.
std::uint8_t byte_at(cheat_menu_rig &m, int address)
{
	return static_cast<device_memory_interface &>(m.cheat_machine.cpu).space(0).read_byte(address);
}

TEST(cheat_menu, blank_lines_and_blank_texts)
{
	cheat_menu_rig m;
	load(m);
	EXPECT_EQ(m.rows(), (std::vector<std::string>{
			"Heading||16", "-", "Toggle|Off|2", "Note|Set|0", "Plain|Set|0", "-", "Reset All||0", "Reload All||0" }));

	// The file is still well formed, with its root element but no cheats in it.
	load(m, "");
	EXPECT_TRUE(m.rows().empty()) << "no reset or reload without cheats";
	ASSERT_EQ(m.menu->items().size(), 1U);
	EXPECT_EQ(m.menu->items()[0].text, "Return to Previous Menu");
}

TEST(cheat_menu, moving_onto_a_cheat_shows_its_comment)
{
	cheat_menu_rig m;
	load(m);
	m.key("Toggle", ui::UI_DOWN);
	EXPECT_EQ(m.menu->selected_item()->text, "Note");
	EXPECT_EQ(m.last_popup(), "Cheat Comment:\nhello");
	// Sent directly, as key() would first select a row by its text and the move itself would go
	// untested.
	m.r.tap(ui::UI_DOWN);
	m.r.frame();
	EXPECT_EQ(m.menu->selected_item()->text, "Plain");
	EXPECT_EQ(m.last_popup(), " ") << "a cheat without a comment clears the pop-up";
	m.r.tap(ui::UI_UP);
	m.r.frame();
	EXPECT_EQ(m.last_popup(), "Cheat Comment:\nhello");
}

TEST(cheat_menu, reload_all_resets_first_and_reset_all_shows_nothing)
{
	cheat_menu_rig m;
	load(m);
	m.key("Toggle", ui::UI_RIGHT);
	EXPECT_EQ(m.rows().at(2), "Toggle|On|1");
	m.key("Reset All", ui::UI_SELECT);
	// Only the off script writes 9 to byte 2, so the value proves more than the row's text does.
	EXPECT_EQ(byte_at(m, 2), 9U) << "the off script ran";
	EXPECT_EQ(m.rows().at(2), "Toggle|Off|2");
	EXPECT_NE(m.last_popup(), "All cheats reloaded");

	// Cleared so that the 9 checked below can only come from the reload.
	static_cast<device_memory_interface &>(m.cheat_machine.cpu).space(0).write_byte(2, 0);
	m.key("Toggle", ui::UI_RIGHT);
	m.key("Reload All", ui::UI_SELECT);
	// Freshly loaded cheats show Off anyway; the byte is what tells that the old one was switched
	// off properly.
	EXPECT_EQ(byte_at(m, 2), 9U) << "turned off before the reload";
	EXPECT_EQ(m.last_popup(), "All cheats reloaded");
	EXPECT_EQ(m.rows().at(2), "Toggle|Off|2");
	EXPECT_EQ(m.menu->selected_item()->text, "Reload All") << "the selection stays on the item";
}

} // namespace
