/*
 * Drives the folder settings pages on a rigged menu stack and reads the results back from the
 * option sets, the items of the page on top and the browser's own state. A test sets an option,
 * pushes a page with open(), then sends keys or characters and runs frames so that the page acts
 * on them. The pages share the rig's two option sets, so a change made in the browser or the
 * removal page shows in the display beneath once that page is on top again. A global reset flag
 * outlives the single test and is therefore cleared at both ends of each one.
 */
#include "frontend/ui/menu_fixture.h"

#include "frontend/ui/selector/selmenu.h"
#include "frontend/ui/settings/dirmenu.h"

#include "emu/machine/emuopts.h"
#include "host/services/osd_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using menutest::menu_rig;
namespace fs = std::filesystem;

// Positions in the folder table, counted from 0 in the order of the labels in the first test: "UI
// Settings" is the tenth label, hence 9. A row put in ahead of one of them shifts its number.
constexpr int ROMS = 0;         // emulator, list
constexpr int SOFTWARE = 1;     // emulator, single folder
constexpr int UI_SETTINGS = 9;  // UI, single folder

// hands the browser an item as the framework would
class probe_browser : public ui::menu_add_change_folder
{
public:
	using ui::menu_add_change_folder::menu_add_change_folder;

	// Calls the handler directly, so a step can name a folder that the host does not have. The
	// event points at a local item, which is gone when this returns.
	void choose(const std::string &text, const std::string &subtext)
	{
		ui::menu_item item;
		item.text = text;
		item.subtext = subtext;
		item.ref = reinterpret_cast<void *>(std::uintptr_t(1));
		event ev;
		ev.key = ui::UI_SELECT;
		ev.item = &item;
		ev.itemref = item.ref;
		handle(&ev);
	}
};

struct folders : ::testing::Test
{
	menu_rig r;

	void SetUp() override
	{
		r.start();
		// Cleared after start(), so a true seen later comes from the page under test.
		ui_globals::reset = false;
	}
	void TearDown() override
	{
		// Pages still open leave the stack before the free list is emptied. The flag is cleared
		// last because closing the folder list sets it.
		r.state().stack_reset();
		r.state().clear_free_list();
		ui_globals::reset = false;
	}

	template <typename T, typename... Params>
	T &open(Params &&... args)
	{
		r.ui().show_menu();
		auto made = std::make_unique<T>(r.ui(), r.container(), std::forward<Params>(args)...);
		// The reference is taken before the pointer moves to the stack, which owns the page from
		// then on. It must not be used once the page has been popped and freed.
		T &result = *made;
		r.state().stack_push(std::move(made));
		r.frames(2);
		return result;
	}
	// Looks at the page on top at the time of the call and gives the first match, or -1 when there
	// is none.
	int find(std::string_view text)
	{
		for (std::size_t i = 0; i < r.top()->items().size(); ++i)
			if (r.top()->items()[i].text == text)
				return int(i);
		return -1;
	}
	void select(std::string_view text)
	{
		const int index = find(text);
		// A fatal assertion leaves just this helper: the calling test runs on with the page it
		// had.
		ASSERT_GE(index, 0) << text;
		r.top()->set_selected_index(index);
		r.tap(ui::UI_SELECT);
		r.frames(2);
	}
	std::vector<std::string> texts()
	{
		std::vector<std::string> result;
		for (const ui::menu_item &i : r.top()->items())
			result.push_back(i.type == ui::ITEM_TYPE_SEPARATOR ? std::string("---") : i.text);
		return result;
	}
	std::string here()
	{
		std::string path;
		osd_get_full_path(path, ".");
		return path;
	}
	emu_options &options() { return r.machine().options(); }
};

TEST_F(folders, folder_list_has_every_label_in_table_order)
{
	static const char *const labels[] = { "ROMs", "Software Media", "Sound Samples", "Artwork", "Crosshairs", "Cheat Files", "Plugins",
		"UI Translations", "INIs", "UI Settings", "Plugin Data", "DATs", "Category INIs", "Snapshots", "Icons", "Control Panels",
		"Cabinets", "Marquees", "PCBs", "Flyers", "Title Screens", "Game Endings", "Bosses", "Artwork Previews", "Select",
		"Game Over Screens", "HowTo", "Logos", "Scores", "Versus", "Covers" };
	open<ui::menu_directory>();
	const auto &items = r.top()->items();
	// 31 folder rows, the separator at index 31 and one closing row.
	ASSERT_EQ(items.size(), 33U);
	for (std::size_t i = 0; i < 31; ++i)
	{
		EXPECT_EQ(items[i].text, labels[i]);
		EXPECT_EQ(std::uintptr_t(items[i].ref), std::uintptr_t(ui::s_folders[i].action));
		// each option is found in one of the two sets
		EXPECT_TRUE(r.ui().options().exists(ui::s_folders[i].option) || options().exists(ui::s_folders[i].option)) << ui::s_folders[i].option;
	}
	EXPECT_EQ(items[31].type, ui::ITEM_TYPE_SEPARATOR);

	// a row opens the display of its folders
	select("Cabinets");
	auto *const shown = dynamic_cast<ui::menu_display_actual *>(r.top());
	ASSERT_NE(shown, nullptr);
	EXPECT_EQ(texts().front(), "Add Folder");
}

TEST_F(folders, closing_the_folder_list_writes_ui_ini_and_asks_for_a_rebuild)
{
	open<ui::menu_directory>();
	EXPECT_FALSE(fs::exists("ui.ini"));
	r.state().stack_pop();
	// The checks wait for a frame after the pop, so that the closed page has been dealt with.
	r.frame();
	EXPECT_TRUE(fs::exists("ui.ini"));
	EXPECT_TRUE(ui_globals::reset);
}

TEST_F(folders, display_offers_removal_only_with_two_folders)
{
	// A single-folder option gets "Change Folder" and no removal row. The list below holds "a;b",
	// which splits at the semicolon into two folders, so removal is offered.
	options().set_value("swpath", "only");
	open<ui::menu_display_actual>(SOFTWARE);
	EXPECT_EQ(texts(), (std::vector<std::string>{ "Change Folder", "---", "Return to Previous Menu" }));
	r.state().stack_pop();

	options().set_value("rompath", "a;b");
	auto &list = open<ui::menu_display_actual>(ROMS);
	EXPECT_EQ(texts(), (std::vector<std::string>{ "Add Folder", "Remove Folder", "---", "Return to Previous Menu" }));
	EXPECT_EQ(list.folders(), (std::vector<std::string>{ "a", "b" }));
}

TEST_F(folders, removing_the_second_of_three_joins_the_others)
{
	// Picking a row on the removal page removes it and closes that page: "one;two;three" without
	// "two" is joined again as "one;three". The display is the same object as before, hence the
	// comparison by address.
	options().set_value("rompath", "one;two;three");
	auto &list = open<ui::menu_display_actual>(ROMS);
	select("Remove Folder");
	EXPECT_EQ(texts(), (std::vector<std::string>{ "one", "two", "three", "---", "Return to Previous Menu" }));
	select("two");
	EXPECT_STREQ(options().value("rompath"), "one;three");
	// back in the display, which reads the option again
	EXPECT_EQ(r.top(), &list);
	EXPECT_EQ(list.folders(), (std::vector<std::string>{ "one", "three" }));
}

TEST_F(folders, browser_lists_drives_and_folders_and_types_ahead)
{
	for (const char *name : { "data", "Documents", "downloads" })
		fs::create_directories(name);
	// A plain file whose name also begins with "data": it must not be listed.
	std::ofstream("datafile") << "x";
	auto &browser = open<ui::menu_add_change_folder>(ROMS);
	EXPECT_EQ(browser.current_path(), here());
	const auto &items = browser.items();
	ASSERT_FALSE(items.empty());
	EXPECT_EQ(items[0].text, "/");
	EXPECT_EQ(items[0].subtext, "[DRIVE]");
	std::vector<std::size_t> dirs;
	for (std::size_t i = 0; i < items.size(); ++i)
	{
		EXPECT_NE(items[i].text, ".");
		EXPECT_NE(items[i].text, "datafile");
		if (items[i].subtext == "[DIR]" && (items[i].text == "data" || items[i].text == "Documents" || items[i].text == "downloads"))
			dirs.push_back(i);
		if (items[i].ref)
		{
			// A ref is the row's index plus one, so that row 0 does not carry a null ref.
			EXPECT_EQ(std::uintptr_t(items[i].ref), i + 1);
		}
	}
	ASSERT_EQ(dirs.size(), 3U);
	// the host lists in its own order: put the three in the order to test
	const char *const order[] = { "data", "Documents", "downloads" };
	// Only the texts are swapped, in place. All three rows are "[DIR]", so entering one later
	// still works by its new text.
	for (std::size_t i = 0; i < 3; ++i)
		browser.items()[dirs[i]].text = order[i];
	browser.set_selected_index(int(dirs[0]));

	r.type_char('d');
	r.frame();
	EXPECT_EQ(browser.search_text(), "d");
	EXPECT_EQ(browser.selected_index(), int(dirs[0]));
	// "do" passes over "data" and stops at "Documents", so case is ignored, and the first match
	// wins over "downloads".
	r.type_char('o');
	r.frame();
	EXPECT_EQ(browser.selected_index(), int(dirs[1]));
	// a text that matches nothing more leaves the selection
	r.type_char('z');
	r.frame();
	EXPECT_EQ(browser.selected_index(), int(dirs[1]));
	// control characters are not typed
	r.type_char(1);
	r.frame();
	EXPECT_EQ(browser.search_text(), "doz");
	r.type_char(8);
	r.frame();
	EXPECT_EQ(browser.search_text(), "do");

	// cancel empties the text and the browser stays
	r.tap(ui::UI_CANCEL);
	r.frames(2);
	EXPECT_EQ(r.top(), &browser);
	EXPECT_EQ(browser.search_text(), "");
	// backspace on nothing changes nothing
	r.type_char(8);
	r.frame();
	EXPECT_EQ(browser.search_text(), "");
	EXPECT_EQ(browser.selected_index(), int(dirs[1]));

	// entering a folder
	select("Documents");
	EXPECT_EQ(browser.current_path(), here() + "/Documents");
	EXPECT_EQ(browser.selected_index(), 0);
}

TEST_F(folders, browser_paths_go_up_and_to_drives)
{
	// Each step starts from the path the last one left, so their order matters. Going up cuts
	// after the last separator that is not at the end: "/storage/emulated/0" gives
	// "/storage/emulated/", and that gives "/storage/". Entering "storage" from "/" adds no second
	// separator.
	auto &browser = open<probe_browser>(ROMS);
	struct { const char *text; const char *subtext; const char *expected; } const steps[] = {
		{ "/storage/emulated", "[DRIVE]", "/storage/emulated" },
		{ "..", "[DIR]", "/storage/" },
		// a single separator left: nothing changes
		{ "..", "[DIR]", "/storage/" },
		{ "/", "[DRIVE]", "/" },
		{ "..", "[DIR]", "/" },
		{ "storage", "[DIR]", "/storage" },
		{ "..", "[DIR]", "/storage" },
		{ "emulated", "[DIR]", "/storage/emulated" },
		{ "0", "[DIR]", "/storage/emulated/0" },
		{ "..", "[DIR]", "/storage/emulated/" },
		// a path ending in its separator still goes up
		{ "..", "[DIR]", "/storage/" } };
	for (const auto &s : steps)
	{
		browser.choose(s.text, s.subtext);
		EXPECT_EQ(browser.current_path(), s.expected) << s.text;
	}
}

TEST_F(folders, tab_sets_the_option_and_closes)
{
	const std::string cwd = here();

	// a single-folder emulator option already at the browsed path
	options().set_value("swpath", cwd.c_str(), 120);
	auto &shown = open<ui::menu_display_actual>(SOFTWARE);
	select("Change Folder");
	ASSERT_NE(dynamic_cast<ui::menu_add_change_folder *>(r.top()), nullptr);
	// Character 9 is Tab, which accepts the browsed path and closes the browser.
	r.type_char(9);
	r.frames(2);
	EXPECT_EQ(r.top(), &shown);
	EXPECT_EQ(options().get_entry("swpath")->priority(), 120);
	EXPECT_EQ(options().value("swpath"), cwd);
	r.state().stack_pop();

	// a UI option is set even when equal
	r.ui().options().set_value("ui_path", cwd.c_str(), 120);
	open<ui::menu_display_actual>(UI_SETTINGS);
	select("Change Folder");
	r.type_char(9);
	r.frames(2);
	EXPECT_EQ(r.ui().options().get_entry("ui_path")->priority(), emu_options::PRIORITY_CMDLINE);
	r.state().stack_pop();

	// a list gets the folder at its end
	options().set_value("rompath", "roms");
	auto &roms = open<ui::menu_display_actual>(ROMS);
	select("Add Folder");
	r.type_char(9);
	r.frames(2);
	EXPECT_EQ(r.top(), &roms);
	// "roms" and the browsed path are joined by a semicolon. With two folders the display now
	// offers removal as well.
	EXPECT_EQ(options().value("rompath"), "roms;" + cwd);
	EXPECT_EQ(options().get_entry("rompath")->priority(), emu_options::PRIORITY_CMDLINE);
	EXPECT_EQ(roms.folders(), (std::vector<std::string>{ "roms", cwd }));
	EXPECT_EQ(texts().front(), "Add Folder");
	EXPECT_EQ(texts()[1], "Remove Folder");
}

} // namespace
