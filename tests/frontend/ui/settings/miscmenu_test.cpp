// The pages the selectors open: export of a system list, the configuration
// of one system, and the plugin switches.
#include "frontend/ui/settings/miscmenu.h"

#include "frontend/ui/fixture_system.h"

#include "emu/machine/system_list.h"
#include "emu/media/romentry.h"
#include "frontend/favorites.h"
#include "frontend/pluginopts.h"
#include "frontend/ui/settings/submenu.h"
#include "frontend/ui/selector/system_list.h"
#include "emu/state/save_machine_fixture.h"
#include "emu/media/scripted_host_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using systest::system_rig;

// Read as bytes, so line ends and a leading byte-order mark come through unchanged.
std::string text_of(const fs::path &path)
{
	const std::vector<std::uint8_t> bytes = savetest::file_bytes(path);
	return std::string(bytes.begin(), bytes.end());
}

// text files written with puts() lead with the UTF-8 byte-order mark
std::string without_bom(std::string text)
{
	if (text.compare(0, 3, "\xef\xbb\xbf") == 0)
		text.erase(0, 3);
	return text;
}

// Gives the list's own entry, so its address can be compared or stored. An unknown name throws,
// since its negative index would turn into a huge one when cast.
const game_driver &driver(const char *name)
{
	const int index = driver_list::find(name);
	if (index < 0)
		throw std::runtime_error(std::string("no system ") + name);
	return driver_list::driver(std::size_t(index));
}

// An empty result means that no pop-up was recorded. The text that popup_text() gives is checked
// apart from this record.
std::string last_popup(system_rig &s)
{
	const auto &popups = s.menu.rig.machine.manager->ui->popups;
	return popups.empty() ? std::string() : popups.back().second;
}

// Puts the selection on the row, sends the key and runs frames, so the effect can be read on
// return.
void press(system_rig &s, std::string_view text, int key)
{
	s.select(text);
	s.menu.tap(key);
	s.menu.frames(2);
}

// ---- export ----

std::vector<std::string> folder_names(const fs::path &folder)
{
	std::vector<std::string> names;
	for (const auto &entry : fs::directory_iterator(folder))
		names.push_back(entry.path().filename().string());
	// A directory iterator has no fixed order, so the names are sorted before they are compared.
	std::sort(names.begin(), names.end());
	return names;
}

TEST(export_menu, items_and_names_counted_per_kind)
{
	system_rig s;
	s.start();
	s.open<ui::menu_export>(std::vector<const game_driver *>{ &driver("cdimono1") });
	EXPECT_EQ(s.rows(), (std::vector<std::string>{
			"Export list in XML format (like -listxml)||0",
			"Export list in XML format (like -listxml, but exclude devices)||0",
			"Export list in TXT format (like -listfull)||0",
			"---||0",
			"Return to Previous Menu||0" }));

	// Both XML kinds draw on the same names: the first press takes "exported", the second
	// "exported_0000" and the third "exported_0001". The text export has another extension, so it
	// starts at "exported" again.
	press(s, "Export list in XML format (like -listxml, but exclude devices)", ui::UI_SELECT);
	EXPECT_EQ(last_popup(s), "exported.xml saved in UI settings folder.");
	press(s, "Export list in XML format (like -listxml)", ui::UI_SELECT);
	EXPECT_EQ(last_popup(s), "exported_0000.xml saved in UI settings folder.");
	press(s, "Export list in XML format (like -listxml, but exclude devices)", ui::UI_SELECT);
	press(s, "Export list in TXT format (like -listfull)", ui::UI_SELECT);
	EXPECT_EQ(last_popup(s), "exported.txt saved in UI settings folder.");
	EXPECT_EQ(folder_names("ui"), (std::vector<std::string>{ "exported.txt", "exported.xml", "exported_0000.xml", "exported_0001.xml" }));
	EXPECT_NE(dynamic_cast<ui::menu_export *>(s.menu.top()), nullptr) << "the page stays for the next export";

	// only the listed system, with or without the device entries
	const std::string plain = text_of("ui/exported.xml");
	// This file came from the second press, the kind that keeps devices, so it is the one that
	// must hold device entries.
	const std::string full = text_of("ui/exported_0000.xml");
	EXPECT_NE(plain.find("<!DOCTYPE"), std::string::npos);
	EXPECT_NE(plain.find("<machine name=\"cdimono1\""), std::string::npos);
	EXPECT_EQ(plain.find("<machine name=\"cdimono2\""), std::string::npos);
	EXPECT_EQ(plain.find("isdevice=\"yes\""), std::string::npos);
	EXPECT_NE(full.find("isdevice=\"yes\""), std::string::npos);
}

TEST(export_menu, a_name_is_taken_when_the_file_exists_even_unreadable)
{
	system_rig s;
	s.start();
	fs::create_directories("ui");
	{
		std::ofstream("ui/exported.txt") << "keep";
	}
	::chmod("ui/exported.txt", 0);
	// The folder argument is a list split at semicolons. The file is found in "ui" though the
	// folder before it does not exist, so "exported" is taken. The result has no extension, and
	// the same name is still free for ".xml".
	EXPECT_EQ(ui::menu_export::free_base_name("missing;ui", ".txt"), "exported_0000");
	EXPECT_EQ(ui::menu_export::free_base_name("ui", ".xml"), "exported");
	s.open<ui::menu_export>(std::vector<const game_driver *>{});
	press(s, "Export list in TXT format (like -listfull)", ui::UI_SELECT);
	::chmod("ui/exported.txt", 0644);
	// Readable again by now, so the old text can be checked: the export went to the next name and
	// did not touch this file.
	EXPECT_EQ(text_of("ui/exported.txt"), "keep");
	// an empty list: the header alone
	EXPECT_EQ(without_bom(text_of("ui/exported_0000.txt")), "Name:             Description:\n");
	EXPECT_EQ(last_popup(s), "exported_0000.txt saved in UI settings folder.");
}

TEST(export_menu, text_list_in_short_name_order_each_once)
{
	system_rig s;
	s.start();
	// Out of order and with "cdi910" twice. The page must sort the list and drop the repeat before
	// it writes.
	std::vector<const game_driver *> list{ &driver("cdimono2"), &driver("cdi910"), &driver("cdimono1"), &driver("cdi910") };
	s.open<ui::menu_export>(std::move(list));
	press(s, "Export list in TXT format (like -listfull)", ui::UI_SELECT);
	std::string expected = "Name:             Description:\n";
	// The name is padded to 18 columns: "cdi910" has 6 characters, so 12 blanks stand before the
	// quoted full name.
	for (const char *name : { "cdi910", "cdimono1", "cdimono2" })
		expected += util::string_format("%-18s\"%s\"\n", name, driver(name).type.fullname());
	EXPECT_EQ(without_bom(text_of("ui/exported.txt")), expected);
}

TEST(export_menu, an_unwritable_folder_gives_no_file_and_no_message)
{
	system_rig s(INPUT_PORTS_NAME(menu_system), INPUT_PORTS_NAME(menu_second), [] (emu_options &) { });
	s.start();
	{
		std::ofstream("blocker") << "a file where the folder would be";
	}
	// The parent of this path is a plain file, so the folder cannot be created.
	s.menu.ui().options().set_value("ui_path", "blocker/ui", 151);
	s.open<ui::menu_export>(std::vector<const game_driver *>{ &driver("cdimono1") });
	press(s, "Export list in TXT format (like -listfull)", ui::UI_SELECT);
	press(s, "Export list in XML format (like -listxml)", ui::UI_SELECT);
	EXPECT_EQ(last_popup(s), "");
	// The export does not fall back to the folder that the other tests write to.
	EXPECT_FALSE(fs::exists("ui"));
}

// ---- configuration of one system ----

constexpr tiny_rom_entry row(const char *name, const char *hash, std::uint32_t offset, std::uint32_t length, std::uint32_t flags)
{
	return tiny_rom_entry{ name, { hash }, offset, length, flags };
}

// The default entry names the second BIOS on purpose: picking the default then differs from
// picking the first. The two carry the numbers 1 and 2 in their flags, while the page counts
// positions from 0. The entry of type END closes the table.
const tiny_rom_entry two_bios[] = {
	row("maincpu", nullptr, 0, 0x1000, ROMENTRYTYPE_REGION),
	row("second", nullptr, 0, 0, ROMENTRYTYPE_DEFAULT_BIOS),
	row("first", "First BIOS", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (1U << ROM_BIOSFLAGSSHIFT)),
	row("second", "Second BIOS", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (2U << ROM_BIOSFLAGSSHIFT)),
	row(nullptr, nullptr, 0, 0, ROMENTRYTYPE_END)
};

// A table with a region but no BIOS entry, which must give the same page as no table at all.
const tiny_rom_entry no_bios[] = {
	row("maincpu", nullptr, 0, 0x1000, ROMENTRYTYPE_REGION),
	row(nullptr, nullptr, 0, 0, ROMENTRYTYPE_END)
};

// The copy shares the table by pointer, so the table must outlive it; the arrays above are static.
// The listed system is left as it was.
game_driver with_rom(const game_driver &base, const tiny_rom_entry *rom)
{
	game_driver copy(base);
	copy.rom = rom;
	return copy;
}

// cdimono1 with a ROM definition of the test's
struct config_rig
{
	// Builds a page's surroundings in a fixed order: the system with its own ROM table, its
	// record, the ini file, then the started rig. The ini must be on disc before open(), as the
	// page reads it when it opens.
	explicit config_rig(const tiny_rom_entry *rom, const std::string &ini = std::string(),
			const std::function<void (emu_options &)> &setup = nullptr) :
		s(INPUT_PORTS_NAME(menu_system), INPUT_PORTS_NAME(menu_second), setup),
		system(with_rom(driver("cdimono1"), rom))
	{
		// The record pairs the test's copy with the index of the real system, so the page sees the
		// test's table while the file name stays "cdimono1.ini".
		info.emplace(system, driver_list::find("cdimono1"), true);
		info->title = "The System";
		// With no text there is no file at all, which is a case of its own in the BIOS test.
		if (!ini.empty())
			std::ofstream("cdimono1.ini") << ini;
		s.start();
		// Made after start(), since it is built on the options of the running UI.
		favorites = std::make_unique<favorite_manager>(s.menu.ui().options());
	}

	// The page gets a plain pointer to the favorites; the rig keeps the ownership.
	ui::menu_machine_configure &open(ui::menu_machine_configure::handler_function &&handler = nullptr)
	{
		return s.open<ui::menu_machine_configure>(*info, std::move(handler), favorites.get());
	}

	// The frames after the pop let the page finish its work on closing, so favorites and handler
	// calls can be checked on return.
	void close()
	{
		s.menu.state().stack_pop();
		s.menu.frames(2);
	}

	// The order of these members counts: they are built from the top down and destroyed from the
	// bottom up, so the favorites go before the rig whose options they were built on.
	system_rig s;
	game_driver system;
	std::optional<ui_system_info> info;
	std::unique_ptr<favorite_manager> favorites;
};

TEST(machine_configure, items_without_bios)
{
	// The cast gives both elements of the list one pointer type; a bare nullptr would not let the
	// type be deduced.
	for (const tiny_rom_entry *rom : { static_cast<const tiny_rom_entry *>(nullptr), no_bios })
	{
		config_rig c(rom);
		c.open();
		EXPECT_EQ(c.s.rows(), (std::vector<std::string>{
				"BIOS||48", "This machine has no BIOS.||16", "---||0",
				"Advanced Options||0", "Video Options||0", "Input Device Options||0", "---||0",
				"Add To Favorites||0", "---||0", "Save Machine Configuration||0", "Return to Previous Menu||0" }));
	}
}

TEST(machine_configure, the_ini_bios_picks_the_entry)
{
	// A BIOS can be given by name, by position or as "default", which follows the default entry to
	// position 1. "1" means position 1, the second BIOS, not the BIOS numbered 1 in its flags. An
	// unknown name and a missing file both end at position 0.
	const struct { const char *ini; int position; } cases[] = {
		{ nullptr, 0 }, { "default", 1 }, { "second", 1 }, { "1", 1 }, { "first", 0 }, { "0", 0 }, { "bogus", 0 },
	};
	for (const auto &t : cases)
	{
		SCOPED_TRACE(t.ini ? t.ini : "(none)");
		config_rig c(two_bios, t.ini ? std::string("bios ") + t.ini + "\n" : std::string());
		ui::menu_machine_configure &m = c.open();
		EXPECT_EQ(m.current_bios(), t.position);
		// The last number holds the arrows: 2 when only Right is open, at the first entry, and 1
		// when only Left is open, at the last.
		const std::string shown = t.position ? "Second BIOS (default)|1" : "First BIOS|2";
		EXPECT_EQ(c.s.rows().at(1), "Driver|" + shown);
	}
}

TEST(machine_configure, arrows_set_the_bios_and_save_rewrites_the_file)
{
	config_rig c(two_bios);
	ui::menu_machine_configure &m = c.open();
	// Starts at position 0, as there is no ini file. One step right sets the option to 1 in the
	// page's own options; the next has nowhere to go and changes nothing.
	press(c.s, "Driver", ui::UI_RIGHT);
	EXPECT_EQ(m.current_bios(), 1);
	EXPECT_EQ(m.options().int_value("bios"), 1);
	EXPECT_EQ(m.options().get_entry("bios")->priority(), 151);
	EXPECT_EQ(c.s.rows().at(1), "Driver|Second BIOS (default)|1");
	press(c.s, "Driver", ui::UI_RIGHT);
	EXPECT_EQ(m.current_bios(), 1) << "no arrow past the last";
	EXPECT_EQ(c.s.rows().at(c.s.find("Driver")), "Driver|Second BIOS (default)|1") << "the position is kept";

	press(c.s, "Save Machine Configuration", ui::UI_SELECT);
	EXPECT_EQ(vorn_ui_manager::popup_text(), "\n    Configuration saved    \n\n");
	// The line breaks on both sides make the search match the whole line, so a value such as 10
	// would not pass.
	EXPECT_NE(text_of("cdimono1.ini").find("\nbios                      1\n"), std::string::npos) << text_of("cdimono1.ini");

	press(c.s, "Driver", ui::UI_LEFT);
	EXPECT_EQ(m.options().int_value("bios"), 0);
	// With the file gone, what is found afterwards must come from the second save.
	fs::remove("cdimono1.ini");
	press(c.s, "Save Machine Configuration", ui::UI_SELECT);
	EXPECT_NE(text_of("cdimono1.ini").find("\nbios                      0\n"), std::string::npos);
}

TEST(machine_configure, a_missing_ini_folder_writes_nothing_and_shows_nothing)
{
	config_rig c(two_bios, std::string(), [] (emu_options &o) { o.set_value("inipath", "missing/ini", 151); });
	c.open();
	// A marker text: if it is still there after the save, no message has replaced it.
	c.s.menu.ui().popup_time_string(0, "before");
	press(c.s, "Save Machine Configuration", ui::UI_SELECT);
	EXPECT_FALSE(fs::exists("missing"));
	EXPECT_EQ(vorn_ui_manager::popup_text(), "before");
	EXPECT_EQ(last_popup(c.s), "");
}

// A save that fails keeps the file as it was and says why, by the file's
// name, in a pop-up, and in the log by its place: a full disc, or a file
// this page could not read when it opened (a write from what it read would
// lose the rest). Twice on one page, and a page opened again saves.
TEST(machine_configure, a_failed_save_keeps_the_file_and_says_why)
{
	const std::string held = "bios 0\n";
	// Gives the place of the first read of the ini among all reads, counted from 1 because 0
	// stands for not read.
	const auto read_of_ini = [] {
		const std::vector<std::string> &reads = testhost_vfs::read_paths();
		for (std::size_t i = 0; i < reads.size(); i++)
			if (fs::path(reads[i]).filename() == "cdimono1.ini")
				return unsigned(i + 1);
		return 0u;
	};
	// at_open tells when the failure is set up: a read must fail while the page opens, a write
	// only once it is open.
	struct failure { const char *what; bool at_open; testhost_vfs::slot slot; int reason; const char *why; };
	const failure cases[] = {
		{ "a full disc", false, testhost_vfs::WRITE, ENOSPC, "No space left on device" },
		{ "no reason given", false, testhost_vfs::WRITE, 0, "the host gave no reason" },
		{ "read in part when the page opened", true, testhost_vfs::READ, 0, "it could not be read when this page opened (Input/output error)" },
	};
	for (const failure &f : cases)
	{
		SCOPED_TRACE(f.what);
		config_rig c(two_bios, held);
		unsigned nth = 0;
		{
			// A trial run without a failure, to learn which read is the ini's. The second run
			// opens the same page in the same way, so the read with that number is the ini's
			// again.
			scripted_host_files host;
			c.open();
			nth = read_of_ini();
			c.close();
		}
		// A zero here would mean that the page did not read the ini, and the read case below would
		// have no target.
		ASSERT_NE(nth, 0u);
		{
			scripted_host_files host;
			if (f.at_open)
				testhost_vfs::fail(f.slot, nth, f.reason);
			c.open();
			if (!f.at_open)
				testhost_vfs::fail(f.slot, 0, f.reason);
			// The failure is set up once for both rounds. In the read case the page remembers that
			// its file could not be read, and so refuses the second save too.
			for (int round = 0; round < 2; round++)
			{
				SCOPED_TRACE(round);
				// Without this the second round could pass on the message of the first.
				c.s.menu.rig.machine.manager->ui->popups.clear();
				devtest::capture_output out;
				press(c.s, "Save Machine Configuration", ui::UI_SELECT);
				EXPECT_EQ(last_popup(c.s), std::string("**Error saving cdimono1.ini**\ncdimono1.ini could not be written: ") + f.why);
				EXPECT_EQ(std::vector<std::string>{ std::string("The settings could not be written to ./cdimono1.ini: ") + f.why
						+ "; the file keeps what it held\n" }, out.on(OSD_OUTPUT_CHANNEL_ERROR));
				EXPECT_EQ(text_of("cdimono1.ini"), held);
			}
			c.close();
		}
		// The scripted host is gone and the page reads the file anew, so nothing of the earlier
		// failure may linger.
		c.open();
		press(c.s, "Save Machine Configuration", ui::UI_SELECT);
		EXPECT_EQ(vorn_ui_manager::popup_text(), "\n    Configuration saved    \n\n");
		EXPECT_NE(text_of("cdimono1.ini").find("\nbios                      0\n"), std::string::npos);
	}
}

// A damaged cdimono1.ini the page saves over: its copy is kept first, and a
// write that then fails (a disc that fills between the two) leaves the file
// as it was beside its copy, and the log says where each is. The same copy
// serves the second try, and a save once there is room writes the file.
TEST(machine_configure, a_damaged_ini_whose_save_fails_stays_beside_its_copy)
{
	// The option that nobody knows is what makes this file count as damaged.
	const std::string held = "bios 0\nnosuchoption 1\n";
	config_rig c(two_bios, held);
	scripted_host_files host;
	c.open();
	// The failing write is counted from the current total. In round 0 the copy is write +1 and
	// succeeds, and the ini is write +2 and fails. In round 1 the copy already exists, so the ini
	// is write +1.
	for (int round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round);
		// the copy's write is the next one, at the first save
		testhost_vfs::fail_from_on(testhost_vfs::WRITE, testhost_vfs::count(testhost_vfs::WRITE) + (round ? 1 : 2), ENOSPC);
		devtest::capture_output out;
		press(c.s, "Save Machine Configuration", ui::UI_SELECT);
		EXPECT_EQ(last_popup(c.s), "**Error saving cdimono1.ini**\ncdimono1.ini could not be written: No space left on device");
		EXPECT_EQ(std::vector<std::string>{ "The settings could not be written to ./cdimono1.ini: No space left on device; the file keeps what it "
				"held, and a copy of it is kept as ./cdimono1.damaged.ini\n" }, out.on(OSD_OUTPUT_CHANNEL_ERROR));
		EXPECT_EQ(text_of("cdimono1.ini"), held);
		EXPECT_EQ(text_of("cdimono1.damaged.ini"), held);
		// A second copy would show that the first one was not used again.
		EXPECT_FALSE(fs::exists("cdimono1.damaged-2.ini"));
		// Lifts the failure, so the next round counts afresh and the save after the loop finds
		// room.
		testhost_vfs::reset();
	}
	press(c.s, "Save Machine Configuration", ui::UI_SELECT);
	EXPECT_EQ(vorn_ui_manager::popup_text(), "\n    Configuration saved    \n\n");
	EXPECT_NE(text_of("cdimono1.ini").find("\nbios                      0\n"), std::string::npos);
	// The good save replaces the ini but leaves the copy with the old text.
	EXPECT_EQ(text_of("cdimono1.damaged.ini"), held);
}

TEST(machine_configure, favourites_change_when_the_page_closes)
{
	// The handler gets the final state and whether it differs from the one at opening. Adding and
	// then removing ends where it began, so it reports no change. The row's text flips with each
	// press, which is why the second press looks for another name.
	const struct { std::vector<const char *> presses; bool wanted, changed; } cases[] = {
		{ { "Add To Favorites" }, true, true },
		{ { "Add To Favorites", "Remove From Favorites" }, false, false },
		{ {}, false, false },
	};
	for (const auto &t : cases)
	{
		config_rig c(two_bios);
		std::vector<std::pair<bool, bool>> calls;
		c.open([&calls] (bool fav, bool changed) { calls.emplace_back(fav, changed); });
		for (const char *text : t.presses)
			press(c.s, text, ui::UI_SELECT);
		EXPECT_FALSE(c.favorites->is_favorite_system(c.system)) << "not before the page closes";
		c.close();
		// Exactly one call for each closing, even when nothing was pressed.
		EXPECT_EQ(calls, (std::vector<std::pair<bool, bool>>{ { t.wanted, t.changed } }));
		EXPECT_EQ(c.favorites->is_favorite_system(c.system), t.wanted);
	}
}

// A change of favourite that cannot be saved when the page closes (a full
// disc) is not made, and the pop-up says why.
TEST(machine_configure, a_favourite_that_cannot_be_saved_says_why)
{
	config_rig c(two_bios);
	scripted_host_files host;
	// Set up once before the page opens, and still in force in the second round.
	testhost_vfs::fail(testhost_vfs::WRITE, 0, ENOSPC);
	for (int round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round);
		std::vector<std::pair<bool, bool>> calls;
		c.open([&calls] (bool fav, bool changed) { calls.emplace_back(fav, changed); });
		press(c.s, "Add To Favorites", ui::UI_SELECT);
		c.close();
		EXPECT_FALSE(c.favorites->is_favorite_system(c.system));
		// The handler hears what really holds: the press asked for a favorite, but the save
		// failed, so the state is false and unchanged.
		EXPECT_EQ(calls, (std::vector<std::pair<bool, bool>>{ { false, false } }));
		EXPECT_EQ(last_popup(c.s), "The System\n is not added: the favorites could not be saved.\n"
				"favorites.ini could not be written (No space left on device).");
	}
}

TEST(machine_configure, option_pages_for_the_system)
{
	const struct { const char *item; const char *title; } cases[] = {
		{ "Advanced Options", "Advanced Options" }, { "Video Options", "Video Options" }, { "Input Device Options", "Input Device Options" },
	};
	for (const auto &t : cases)
	{
		config_rig c(two_bios);
		c.open();
		press(c.s, t.item, ui::UI_SELECT);
		auto *const page = dynamic_cast<ui::submenu *>(c.s.menu.top());
		ASSERT_NE(page, nullptr);
		EXPECT_STREQ(page->rows().at(0).label, t.title);
		// The option page must get the test's copy of the system, not the listed entry it was made
		// from, hence the comparison by address.
		EXPECT_EQ(page->system(), &c.system);
	}
}

// ---- plugin switches ----

struct plugins_rig
{
	// The records go in before the rig starts, and the page then works on them through a pointer.
	explicit plugins_rig(std::vector<plugin_options::plugin> records)
	{
		for (auto &p : records)
			plugins.plugins().push_back(std::move(p));
		s.start();
	}
	void open() { s.open<ui::menu_plugins_configure>(&plugins); }
	void close()
	{
		s.menu.state().stack_pop();
		s.menu.frames(2);
	}

	// Declared ahead of the rig and so destroyed after it: a page still open at the end keeps a
	// valid pointer.
	plugin_options plugins;
	system_rig s;
};

plugin_options::plugin plugin_record(const char *name, const char *description, const char *type, bool start)
{
	return plugin_options::plugin{ name, description, type, std::string(), start };
}

TEST(plugins_configure, no_plugins_found_and_the_file_is_written_each_close)
{
	// Two ways to have nothing to show: no records at all, and one record of type "library", which
	// the page leaves out.
	for (const char *type : { "", "library" })
	{
		std::vector<plugin_options::plugin> records;
		if (*type)
			records.push_back(plugin_record("lib", "A library", type, true));
		plugins_rig p(records);
		p.open();
		EXPECT_EQ(p.s.rows(), (std::vector<std::string>{ "No plugins found||0", "---||0", "Return to Previous Menu||0" }));
		// The row is a mere notice; selecting it must do no harm.
		press(p.s, "No plugins found", ui::UI_SELECT);
		p.close();
		ASSERT_TRUE(fs::exists("plugin.ini"));
		if (*type)
		{
			// The library is hidden on the page but still written to the file.
			EXPECT_NE(text_of("plugin.ini").find("\nlib "), std::string::npos) << text_of("plugin.ini");
		}
		// Removed so that its return proves a fresh write at the second closing.
		fs::remove("plugin.ini");
		p.open();
		p.close();
		EXPECT_TRUE(fs::exists("plugin.ini")) << "written again though nothing changed";
	}
}

TEST(plugins_configure, switches_flip_and_are_saved)
{
	// The type is compared with its case: "Library" is shown as a plugin, while "library" keeps
	// Gamma off the page.
	plugins_rig p({ plugin_record("alpha", "Alpha", "plugin", false), plugin_record("beta", "Beta", "Library", true), plugin_record("gamma", "Gamma", "library", false) });
	p.open();
	EXPECT_EQ(p.s.rows(), (std::vector<std::string>{ "Alpha|Off|2", "Beta|On|1", "---||0", "Return to Previous Menu||0" }));

	// the arrows gate left and right: left only switches a started plugin off
	press(p.s, "Alpha", ui::UI_LEFT);
	EXPECT_FALSE(p.plugins.find("alpha")->m_start);
	// The switch is off, so Right is the open arrow (2) and starts the plugin. Left, pressed
	// before it, had no arrow and was ignored.
	press(p.s, "Alpha", ui::UI_RIGHT);
	EXPECT_TRUE(p.plugins.find("alpha")->m_start);
	// The ref is the address of the record's own name, so the records must stay where they are
	// while the page is open.
	EXPECT_EQ(p.s.menu.top()->selection_ref(), p.plugins.find("alpha")->m_name.c_str()) << "the selection stays";
	press(p.s, "Beta", ui::UI_SELECT);
	press(p.s, "Beta", ui::UI_SELECT);
	EXPECT_TRUE(p.plugins.find("beta")->m_start) << "select twice changes nothing";
	press(p.s, "Beta", ui::UI_LEFT);
	EXPECT_EQ(p.s.rows().at(1), "Beta|Off|2");

	p.close();
	// Read after close(), which is when the page writes: 1 for the plugin switched on, 0 for the
	// one switched off.
	const std::string ini = text_of("plugin.ini");
	EXPECT_NE(ini.find("\nalpha                     1\n"), std::string::npos) << ini;
	EXPECT_NE(ini.find("\nbeta                      0\n"), std::string::npos) << ini;
}

} // namespace
