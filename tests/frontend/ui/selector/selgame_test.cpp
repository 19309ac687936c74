// The full system selector over test systems: what it lists, searches and
// restores, its keys, the favourites, choosing a system and what it saves.
#include "selgame_fixture.h"

#include "frontend/ui/selector/selsoft.h"
#include "frontend/ui/settings/miscmenu.h"
#include "frontend/ui/ui.h"

#include "emu/media/scripted_host_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace {

using sgtest::probe_selector;
using sgtest::selector_rig;
using ui::machine_filter;

// The names come out in list order. Tests of ranking index the result directly, while tests that
// ask only which systems are listed sort it first.
std::vector<std::string> record_names(const probe_selector &sel)
{
	std::vector<std::string> out;
	for (const ui_system_info &info : sel.list_records())
		out.emplace_back(info.driver->name);
	return out;
}

// the title the list shows for a system
std::string title_of(selector_rig &s, const game_driver &driver)
{
	for (const ui_system_info &info : s.list->records())
		if (info.driver == &driver)
			return info.title;
	return std::string();
}

// Types one character per frame, so the search grows letter by letter as it would under a user.
// Each byte becomes one code point, which suits the ASCII names used here; a multi-byte UTF-8
// sequence would arrive as several wrong characters.
void type_text(selector_rig &s, const std::string &text)
{
	for (char c : text)
	{
		s.r.type_char(char32_t(c));
		s.r.frame();
	}
	// the list is rebuilt in the frame after the last character
	s.r.frame();
}

// ---- list and search ----

TEST(selector_list, SearchListsAtMost200)
{
	// 250 systems are 50 more than a search shows, so a count of exactly 200 below comes from the
	// limit and not from running out of systems.
	selector_rig s(sgtest::many_entries(250));
	// sys0000 and its near names are not available; everything else is
	std::string avail = "#\n# UI INFO " + std::string(emulator_info::get_bare_build_version()) + "\n#\n\n";
	// Starting at 10 leaves sys0000 to sys0009 out of the file. That still leaves 240 available
	// systems, enough to fill a list of 200 once the filter is on.
	for (int i = 10; i < 250; ++i)
	{
		char name[16];
		std::snprintf(name, sizeof(name), "sys%04d\n", i);
		avail += name;
	}
	s.dir.write("ui/" + ui::available_systems_file_name(), avail);
	probe_selector &sel = s.open();
	// Without a search text the limit does not apply: all 250 systems are listed.
	EXPECT_EQ(sel.list_records().size(), 250u);

	type_text(s, "sys0001");
	EXPECT_EQ(sel.search(), "sys0001");
	ASSERT_EQ(sel.list_records().size(), 200u);
	// an exact short name scores 0 and comes first
	EXPECT_EQ(record_names(sel)[0], "sys0001");
	EXPECT_EQ(sel.search_results()[0].first, 0.0);
	// Lower scores are better. A score above 0 for the runner-up shows that 0 is kept for the
	// exact name and that near names such as sys0000 do not tie with it.
	EXPECT_GT(sel.search_results()[1].first, 0.0);
	// Addresses are compared, not names: each shown record has to be the very object the ranking
	// refers to, in the same order.
	for (std::size_t i = 0; i < 200; ++i)
		EXPECT_EQ(&sel.list_records()[i].get(), &sel.search_results()[i].second.get());

	// a filter refusing the best ranked takes 200 from further down
	s.list->filter_sets().get_filter(machine_filter::AVAILABLE);
	// The change of filter is followed by a reset and a frame, since the shown list is made again
	// while the menu is populated and not at the moment the filter is set.
	s.list->filter_sets().set_current_filter(machine_filter::AVAILABLE);
	sel.reset(ui::menu::RESET_SELECT_FIRST);
	s.r.frame();
	ASSERT_EQ(sel.list_records().size(), 200u);
	// The expected list is worked out from the ranking itself: walk it from best to worst and keep
	// systems with media until 200 are found. Ten of the 250 are refused, so the walk has to go
	// past the 200th result, and the ranking must reach further than the shown list does.
	std::vector<const ui_system_info *> expected;
	for (const auto &result : sel.search_results())
		if (result.second.get().media_present && expected.size() < 200)
			expected.push_back(&result.second.get());
	for (std::size_t i = 0; i < 200; ++i)
		EXPECT_EQ(&sel.list_records()[i].get(), expected[i]);
	const std::vector<std::string> shown = record_names(sel);
	EXPECT_EQ(std::count(shown.begin(), shown.end(), "sys0001"), 0);
}

// Holds the list's builder between two stages and searches meanwhile. The gate stops the builder
// inside the stage hook, so the selector opens on a list that has filter data but no search texts.
// The gate has to be opened before join(), or the test would wait for a builder that is itself
// waiting.
TEST(selector_list, BeforeTheSearchTextsEverySystemScoresOne)
{
	sgtest::selector_rig s(sgtest::many_entries(250));
	// the builder stops after the filter data, before any search text
	sltest::gate go_on;
	auto runner = std::make_unique<sltest::manual_runner>();
	// The reference is taken before the runner moves into the list, which owns it from then on. It
	// can be used for launch() and join() only as long as that list lives.
	sltest::manual_runner &manual = *runner;
	s.list = std::make_unique<ui::system_list>(std::move(runner), s.table->table);
	// The hook is set before cache_data() and launch(), so the build cannot run past the filter
	// data stage before there is anything to hold it.
	s.list->set_stage_hook([&go_on] (ui::system_list::available stage) {
		if (stage == ui::system_list::READY_FILTER_DATA)
			go_on.wait();
	});
	s.list->cache_data("", "");
	manual.launch();
	s.list->wait_available(ui::system_list::READY_FILTER_DATA);

	probe_selector &sel = s.open();
	type_text(s, "sys0249");
	// With no search field ready nothing can be ranked. Every result gets the same score of 1 and
	// the order of the list stays, so sys0000 to sys0199 are shown although sys0249 was typed and
	// would otherwise be an exact match.
	EXPECT_EQ(sel.search_fields(), 0u);
	ASSERT_EQ(sel.list_records().size(), 200u);
	for (const auto &result : sel.search_results())
		EXPECT_EQ(result.first, 1.0);
	EXPECT_EQ(record_names(sel)[0], "sys0000");
	EXPECT_EQ(record_names(sel)[199], "sys0199");
	go_on.open();
	manual.join();
}

TEST(selector_list, FavouritesView)
{
	// The same system is a favourite twice, once on its own and once through a software item, and
	// the two have to show up as separate rows.
	selector_rig s;
	s.fav->add_favorite_system(s.table->driver("cdimono1"));
	ui_software_info disc;
	disc.short_name = "demo";
	disc.long_name = "Demo Disc";
	disc.driver = &s.table->driver("cdimono1");
	disc.list_name = "cdi";
	disc.device_type = "cdrom";
	disc.parent_name = "";
	s.fav->add_favorite_software(disc);

	probe_selector &sel = s.open();
	// The search is typed in the ordinary view first, so that its disappearance after the switch
	// to the favourites can be seen.
	type_text(s, "cdi");
	EXPECT_EQ(sel.search(), "cdi");
	s.list->filter_sets().set_current_filter(machine_filter::FAVORITES);
	sel.reset(ui::menu::RESET_SELECT_FIRST);
	s.r.frame();
	EXPECT_TRUE(sel.showing_favorites());
	EXPECT_EQ(sel.search(), "");
	std::vector<std::pair<std::string, std::string>> shown;
	// The refs of the extra items are small numbers cast to pointers, not addresses. Skipping refs
	// up to 2 leaves the rows that stand for favourites.
	for (const ui::menu_item &item : sel.items())
		if (item.type == ui::ITEM_TYPE_PLAIN && std::uintptr_t(item.ref) > 2)
			shown.emplace_back(item.text, item.subtext);
	ASSERT_EQ(shown.size(), 2u);
	EXPECT_NE(std::find(shown.begin(), shown.end(), std::make_pair(std::string("Demo Disc"), std::string("cdrom"))), shown.end());

	// typed characters do not search here
	type_text(s, "x");
	EXPECT_EQ(sel.search(), "");
	std::string l0, l1, l2;
	sel.make_topbox_text(l0, l1, l2);
	EXPECT_EQ(l1, "");
}

TEST(selector_list, ExtraItemsOnlyUnderTheSpecialMainMenu)
{
	for (bool special : { false, true })
	{
		selector_rig s;
		probe_selector &sel = s.open(special);
		// The number of systems is taken from the list itself, so the positions below follow the
		// test table: the separator sits directly after the last system and the two entries after
		// that.
		const std::size_t systems = sel.list_records().size();
		ASSERT_GT(systems, 0u);
		EXPECT_EQ(sel.items().size(), systems + (special ? 3 : 0)) << special;
		if (special)
		{
			EXPECT_EQ(sel.items()[systems].type, ui::ITEM_TYPE_SEPARATOR);
			EXPECT_EQ(sel.items()[systems + 1].text, "Configure Options");
			EXPECT_EQ(std::uintptr_t(sel.items()[systems + 1].ref), probe_selector::CONFIGURE_OPTIONS_REF);
			EXPECT_EQ(sel.items()[systems + 2].text, "Configure Machine");
			EXPECT_EQ(std::uintptr_t(sel.items()[systems + 2].ref), probe_selector::CONFIGURE_MACHINE_REF);
		}
	}
}

// ---- construction and destruction ----

TEST(system_selector, RestoresTheLastFilter)
{
	// A stored value is a filter's name, followed for some filters by a comma and the filter's own
	// choice. A null text marks the cases in which no such choice is checked.
	struct { const char *value; machine_filter::type type; const char *text; } const cases[] = {
		{ "Available", machine_filter::AVAILABLE, nullptr },
		{ "Working", machine_filter::WORKING, nullptr },
		{ "", machine_filter::UNFILTERED, nullptr },
		{ "Manufacturer,Philips", machine_filter::MANUFACTURER, "Philips" },
		{ "Manufacturer,Acme", machine_filter::MANUFACTURER, "Acme" },
		{ "Year,1993", machine_filter::YEAR, "1993" },
		// a value no longer in the list: its first entry
		{ "Manufacturer,Nobody", machine_filter::MANUFACTURER, "Acme" },
		{ "Custom Filter", machine_filter::CUSTOM_FILTER, nullptr },
		// nothing of the kind: the filter the data set started with
		{ "Nothing,1", machine_filter::UNFILTERED, nullptr },
	};
	for (const auto &c : cases)
	{
		selector_rig s;
		// The option has to be set before open(), because the selector picks its filter up while
		// it is being made. For the same reason each case gets a rig of its own.
		s.options().set_value("last_used_filter", c.value, 151);
		probe_selector &sel = s.open();
		const ui::machine_filter_data &data = s.list->filter_sets();
		EXPECT_EQ(data.current_filter(), c.type) << c.value;
		// The highlighted row of the filter panel is numbered by filter type, so the restored
		// filter and the highlight must agree.
		EXPECT_EQ(sel.filter_highlight(), int(c.type)) << c.value;
		if (c.text)
		{
			ASSERT_TRUE(data.filters().count(c.type)) << c.value;
			ASSERT_NE(data.filters().at(c.type)->filter_text(), nullptr);
			EXPECT_STREQ(data.filters().at(c.type)->filter_text(), c.text);
			// the list is that filter's
			const machine_filter &flt = *data.filters().at(c.type);
			// The loop that follows would pass on an empty list, so the list is first shown to
			// hold something.
			EXPECT_FALSE(sel.list_records().empty()) << c.value;
			for (const ui_system_info &info : sel.list_records())
				EXPECT_TRUE(flt.apply(info)) << c.value << " " << info.driver->name;
		}
	}

	// "Manufacturer,Acme" lists the maker's systems
	selector_rig s;
	s.options().set_value("last_used_filter", "Manufacturer,Acme", 151);
	probe_selector &sel = s.open();
	std::vector<std::string> listed = record_names(sel);
	std::sort(listed.begin(), listed.end());
	// The names were sorted before this comparison, as the test is about which systems the maker's
	// filter lets through and not about their order.
	EXPECT_EQ(listed, (std::vector<std::string>{ "acmebios", "cdi490", "optonly", "romless" }));
	s.close();
	// Closing the selector stores the filter again, and it comes back in the form in which it was
	// read, name and choice joined by a comma.
	EXPECT_STREQ(s.options().value("last_used_filter"), "Manufacturer,Acme");
}

TEST(system_selector, ReadsTheCustomFilterFile)
{
	const std::string file = "ui/" + ui::custom_filter_file_name();
	// The file is read in both runs, once with the custom filter as the remembered one and once
	// with another filter remembered. The two differ in whether the filter made from the file
	// becomes current.
	for (const char *last : { "Custom Filter", "Available" })
	{
		selector_rig s;
		// The file starts with a UTF-8 byte order mark, which the reader has to step over. The
		// literal is split after it because a hex escape runs on through following hex digits and
		// would swallow the C of "Custom".
		s.dir.write(file, "\xef\xbb\xbf" "Custom Filter = 2\n  Manufacturer = Philips\n  Year = 1992\n");
		s.options().set_value("last_used_filter", last, 151);
		probe_selector &sel = s.open();
		const ui::machine_filter_data &data = s.list->filter_sets();
		ASSERT_TRUE(data.filters().count(machine_filter::CUSTOM_FILTER));
		const machine_filter &custom = *data.filters().at(machine_filter::CUSTOM_FILTER);
		EXPECT_TRUE(custom.apply(s.record("cdi910")));
		EXPECT_FALSE(custom.apply(s.record("cdi220")));
		if (std::string(last) == "Custom Filter")
		{
			// the file's filter replaces the one the remembered name made
			EXPECT_EQ(data.current_filter(), machine_filter::CUSTOM_FILTER);
			std::vector<std::string> listed = record_names(sel);
			std::sort(listed.begin(), listed.end());
			// Both conditions of the file are at work: cdi910 and cdimono2 pass the maker and the
			// year, and cdi220 was refused above.
			EXPECT_EQ(listed, (std::vector<std::string>{ "cdi910", "cdimono2" }));
		}
		else
		{
			// held, not made current
			EXPECT_EQ(data.current_filter(), machine_filter::AVAILABLE);
		}
	}

	// a file that gives no filter leaves the default to be made on demand
	selector_rig s;
	s.dir.write(file, "Custom Filter\n");
	s.open();
	// The first line of this file lacks the count that the other files give after the equals sign,
	// so no filter comes of it and the set holds no custom entry.
	EXPECT_FALSE(s.list->filter_sets().filters().count(machine_filter::CUSTOM_FILTER));
}

TEST(system_selector, PickingTheCustomFilterWritesItsFile)
{
	const std::string file = "ui/" + ui::custom_filter_file_name();
	selector_rig s;
	probe_selector &sel = s.open();
	// One record is marked as having its media, so the Available condition of the new custom
	// filter has exactly one system to let through at the end of this part.
	s.record("cdi910").media_present = true;
	sel.set_filter_highlight(machine_filter::CUSTOM_FILTER);
	// Selecting acts on the highlighted row. For the custom filter it opens a set-up menu over the
	// selector, and the file is written when that menu is left, which is why it must not exist
	// yet.
	sel.filter_selected();
	s.r.frame();
	ASSERT_NE(s.r.top(), &sel) << "the set-up menu";
	EXPECT_FALSE(s.dir.exists(file));
	s.r.tap(ui::UI_CANCEL);
	s.r.frame();
	// A second frame gives the selector time to come back on top and repopulate, so that the file,
	// the current filter and the list can be checked together.
	s.r.frame();
	ASSERT_EQ(s.r.top(), &sel);
	EXPECT_EQ(s.dir.read(file), "\xef\xbb\xbf" "Custom Filter = 1\n  Available = 1\n");
	EXPECT_EQ(s.list->filter_sets().current_filter(), machine_filter::CUSTOM_FILTER);
	EXPECT_EQ(record_names(sel), std::vector<std::string>{ "cdi910" });

	// a write that fails keeps the old file
	s.dir.write(file, "Custom Filter = 1\n  Working = 1\n");
	// The new text goes to a ".tmp" name beside the file. Pointing that name at /dev/full, where
	// Linux refuses writes for want of space, lets the file be opened but makes writing it fail,
	// so the old contents have to survive.
	std::filesystem::create_symlink("/dev/full", s.dir.path / (file + ".tmp"));
	sel.filter_selected();
	s.r.frame();
	s.r.tap(ui::UI_CANCEL);
	s.r.frame();
	s.r.frame();
	// remove() deletes the link and not its target, and it does not throw if the name is already
	// gone.
	std::filesystem::remove(s.dir.path / (file + ".tmp"));
	EXPECT_EQ(s.dir.read(file), "Custom Filter = 1\n  Working = 1\n");
	EXPECT_EQ(s.r.top(), &sel);

	// other filters write nothing
	std::filesystem::remove(s.dir.path / file);
	sel.set_filter_highlight(machine_filter::WORKING);
	sel.filter_selected();
	s.r.frame();
	EXPECT_EQ(s.list->filter_sets().current_filter(), machine_filter::WORKING);
	// The file was removed before this filter was picked, so its absence shows that nothing was
	// written.
	EXPECT_FALSE(s.dir.exists(file));
}

TEST(system_selector, RemembersTheLastSystemAndSetsTheSnapName)
{
	for (bool remember : { true, false })
	{
		selector_rig s;
		s.options().set_value("last_used_machine", "cdimono2", 151);
		s.options().set_value("remember_last", remember ? "1" : "0", 151);
		// The name is stored with a lower priority than the 151 checked below, so the selector's
		// own pattern is able to replace it.
		s.r.machine().options().set_value("snapname", "elsewhere", 120);
		probe_selector &sel = s.open();
		if (remember)
			EXPECT_EQ(sel.selected_index(), sel.item_of("cdimono2"));
		else
			EXPECT_EQ(sel.selected_index(), 0);
		// Checked in both runs: the snapshot name is set whether or not the last system is
		// remembered.
		EXPECT_STREQ(s.r.machine().options().value("snapname"), "%g/%i");
		EXPECT_EQ(s.r.machine().options().get_entry("snapname")->priority(), 151);
	}
}

TEST(system_selector, DestructionStoresTheChoicesAndWritesUiIni)
{
	selector_rig s;
	probe_selector &sel = s.open();
	sel.select("cdi910");
	// The panel state lives in globals and not in the selector. The test changes it directly and
	// expects the destructor to copy it into the options as 1 and 2.
	ui_globals::rpanel = 1;
	ui_globals::panels_status = 2;
	s.list->filter_sets().get_filter(machine_filter::AVAILABLE);
	s.list->filter_sets().set_current_filter(machine_filter::AVAILABLE);
	// Nothing of this is stored until the selector is destroyed, so the options and the file are
	// looked at only after close().
	s.close();

	EXPECT_STREQ(s.options().value("last_used_machine"), "cdi910");
	EXPECT_STREQ(s.options().value("last_used_filter"), "Available");
	EXPECT_EQ(s.options().int_value("last_right_panel"), 1);
	EXPECT_EQ(s.options().int_value("hide_main_panel"), 2);
	EXPECT_EQ(s.options().get_entry("last_used_machine")->priority(), 151);
	const std::string ini = s.dir.read("ini/ui.ini");
	EXPECT_NE(ini.find("cdi910"), std::string::npos);
}

// ---- keys ----

TEST(system_selector, FilterPanelKeysStopAtTheEnds)
{
	selector_rig s;
	probe_selector &sel = s.open();
	// Up and down move the filter highlight only while the left panel has the focus; on the list
	// they would move the selected system.
	sel.set_focus(ui::menu_select_launch::LEFT_PANEL);
	// The rows run from 0 to 21, so 25 presses overshoot either end. A highlight that wrapped
	// round would stop somewhere other than 21 and 0.
	for (int i = 0; i < 25; ++i)
	{
		s.r.tap(ui::UI_DOWN);
		s.r.frame();
	}
	EXPECT_EQ(sel.filter_highlight(), 21);
	for (int i = 0; i < 25; ++i)
	{
		s.r.tap(ui::UI_UP);
		s.r.frame();
	}
	EXPECT_EQ(sel.filter_highlight(), 0);
}

TEST(system_selector, FavouriteKey)
{
	selector_rig s;
	probe_selector &sel = s.open();
	const game_driver &mono = s.table->driver("cdimono1");
	const std::string title = title_of(s, mono);
	ASSERT_FALSE(title.empty());
	sel.select("cdimono1");
	// Older pop-ups are dropped so that the last one read below belongs to the key press.
	s.r.rig.machine.clear_popups();
	s.r.tap(ui::UI_FAVORITES);
	s.r.frame();
	EXPECT_TRUE(s.fav->is_favorite_system(mono));
	ASSERT_FALSE(s.r.rig.machine.popups().empty());
	EXPECT_EQ(s.r.rig.machine.popups().back(), title + "\n added to favorites list.");
	s.r.tap(ui::UI_FAVORITES);
	s.r.frame();
	EXPECT_FALSE(s.fav->is_favorite_system(mono));
	EXPECT_EQ(s.r.rig.machine.popups().back(), title + "\n removed from favorites list.");

	// on an extra item nothing
	sel.deliver(ui::UI_FAVORITES, reinterpret_cast<void *>(probe_selector::CONFIGURE_OPTIONS_REF));
	EXPECT_FALSE(s.fav->is_favorite_system(mono));

	// in the favourites view the key removes the entry and rebuilds
	s.fav->add_favorite_system(mono);
	// With two favourites the view still has a row after one is removed, and the item count can go
	// from 2 + 3 to 1 + 3, the 3 being the separator and the two extra entries.
	s.fav->add_favorite_system(s.table->driver("cdi910"));
	s.list->filter_sets().set_current_filter(machine_filter::FAVORITES);
	sel.reset(ui::menu::RESET_SELECT_FIRST);
	s.r.frame();
	ASSERT_EQ(sel.items().size(), 2u + 3u);
	s.r.tap(ui::UI_FAVORITES);
	s.r.frame();
	// The first frame handles the key and the second shows the rebuilt list.
	s.r.frame();
	EXPECT_EQ(sel.items().size(), 1u + 3u);
	// The test does not rely on which favourite is listed first. It checks that exactly one is
	// gone, finds out which, and then expects that system's title in the pop-up.
	EXPECT_EQ(int(s.fav->is_favorite_system(mono)) + int(s.fav->is_favorite_system(s.table->driver("cdi910"))), 1);
	const std::string removed = s.r.rig.machine.popups().back();
	const std::string gone = s.fav->is_favorite_system(mono) ? "cdi910" : "cdimono1";
	EXPECT_EQ(removed, title_of(s, s.table->driver(gone.c_str())) + "\n removed from favorites list.");
}

// A favourite that cannot be saved (a full disc) stays as it was, and its
// pop-up says why, as the host's file system gave it, at each press.
TEST(system_selector, AFavouriteThatCannotBeSavedSaysWhy)
{
	selector_rig s;
	probe_selector &sel = s.open();
	const game_driver &mono = s.table->driver("cdimono1");
	const std::string title = title_of(s, mono);
	sel.select("cdimono1");
	scripted_host_files host;
	// The failure is set up after the selector is open, so it hits the saving of the favourite and
	// not the selector's start.
	testhost_vfs::fail(testhost_vfs::WRITE, 0, ENOSPC);
	// After a failed first press the system is still no favourite. The second press therefore has
	// to try to add it again, not remove it, and to give the same explanation.
	for (int press = 0; press < 2; press++)
	{
		s.r.rig.machine.clear_popups();
		s.r.tap(ui::UI_FAVORITES);
		s.r.frame();
		EXPECT_FALSE(s.fav->is_favorite_system(mono));
		ASSERT_FALSE(s.r.rig.machine.popups().empty());
		EXPECT_EQ(s.r.rig.machine.popups().back(),
				title + "\n is not added: the favorites could not be saved.\nfavorites.ini could not be written (No space left on device).");
	}
}

TEST(system_selector, ChoosingASystemWhoseMediaArePresentLaunchesIt)
{
	selector_rig s;
	probe_selector &sel = s.open();
	// The probe's audit returns what the test puts here, so no media files are needed to decide
	// between a launch and an error.
	sel.summary = media_auditor::CORRECT;
	sel.select("cdi220");
	s.r.tap(ui::UI_SELECT);
	s.r.frame();
	// the launch took the selector away: only what it left is looked at
	EXPECT_TRUE(s.r.machine().hard_reset_pending());
	EXPECT_STREQ(s.r.machine().options().system_name(), "cdi220");
	EXPECT_EQ(s.r.top(), nullptr) << "the menus go with the launch";
}

TEST(system_selector, ChoosingASystem)
{
	selector_rig s;
	probe_selector &sel = s.open();
	// media not found: the error box, and no launch
	sel.summary = media_auditor::NOTFOUND;
	sel.select("cdi220");
	s.r.tap(ui::UI_SELECT);
	s.r.frame();
	EXPECT_EQ(sel.audits, 1);
	EXPECT_TRUE(sel.error_shown());
	EXPECT_EQ(s.r.top(), &sel);
	EXPECT_FALSE(s.r.machine().hard_reset_pending());
	s.r.tap(ui::UI_SELECT);
	s.r.frame();
	EXPECT_FALSE(sel.error_shown()) << "the next key only dismisses the box";
	// The select key that closed the box was not taken as a new choice: the audit count stays at
	// 1.
	EXPECT_EQ(sel.audits, 1);

	// a software list: the software selector
	sel.software = true;
	// The summary still says that media were not found. Missing media therefore do not keep a
	// system with a software list from opening its software selector.
	s.r.tap(ui::UI_SELECT);
	s.r.frame();
	auto *const software = dynamic_cast<ui::menu_select_software *>(s.r.top());
	ASSERT_NE(software, nullptr);
	EXPECT_STREQ(software->system().driver->name, "cdi220");
}

TEST(system_selector, LaunchesAndConfigures)
{
	selector_rig s;
	probe_selector &sel = s.open();
	sel.select("cdimono2");
	s.r.frame();
	// a right click on the item: the system's configuration
	sel.remember(&s.record("cdimono2"));
	// The key is handed straight to the selector together with the item, so no pointer position
	// has to be worked out for the right click.
	sel.deliver(ui::UI_CUSTOM, &s.record("cdimono2"));
	auto *const config = dynamic_cast<ui::menu_machine_configure *>(s.r.top());
	ASSERT_NE(config, nullptr);
	EXPECT_STREQ(config->system().driver->name, "cdimono2");
	EXPECT_FALSE(config->has_handler());
	s.r.state().stack_pop();
	s.r.frame();

	// (a launch needs a system the program can build; the test systems
	// have no configuration, so it is not tried here)
	EXPECT_EQ(s.r.top(), &sel);
}

TEST(system_selector, ReactivationAfterASettingsChangeRestartsWithAFreshList)
{
	selector_rig s;
	s.open();
	// a page over the selector that changes nothing leaves it as it was
	s.r.state().stack_push(std::make_unique<menutest::test_menu>(s.r.ui(), s.r.container()));
	s.r.frame();
	s.r.state().stack_pop();
	s.r.frame();
	EXPECT_FALSE(s.r.machine().hard_reset_pending());
	ASSERT_NE(dynamic_cast<probe_selector *>(s.r.top()), nullptr);

	// one that asks for a rebuild: a hard reset, an empty stack, the flag
	// cleared, and the list's cache emptied when the run's UI data goes
	s.r.state().stack_push(std::make_unique<menutest::test_menu>(s.r.ui(), s.r.container()));
	s.r.frame();
	// The flag is raised while another page covers the selector, as a settings page would do it.
	// The selector acts on it when it becomes active again after the pop.
	ui_globals::reset = true;
	s.r.state().stack_pop();
	s.r.frame();
	EXPECT_TRUE(s.r.machine().hard_reset_pending());
	EXPECT_FALSE(ui_globals::reset);
	EXPECT_EQ(s.r.top(), nullptr);
	EXPECT_TRUE(s.list->started());
	s.r.ui().exit();
	EXPECT_FALSE(s.list->started());
}

TEST(system_selector, FavouriteBeyondAFailedBuild)
{
	sgtest::selector_rig s;
	// the source throws after its first record
	sltest::throwing_source broken(s.table->table, 1);
	// The inline runner does the build within cache_data(), so the list can be checked right after
	// that call. It has then stopped early and holds fewer records than the table has systems.
	s.list = std::make_unique<ui::system_list>(std::make_unique<sltest::inline_runner>(), broken);
	s.list->cache_data("", "");
	ASSERT_LT(s.list->records().size(), s.table->table.count());
	s.fav->add_favorite_system(s.table->driver("optonly"));
	s.list->filter_sets().set_current_filter(machine_filter::FAVORITES);

	probe_selector &sel = s.open();
	ASSERT_TRUE(sel.showing_favorites());
	sel.set_selected_index(0);
	const ui_software_info *software = nullptr;
	const ui_system_info *system = nullptr;
	// The favourite names a system that the failed build did not reach. The selection then has a
	// software record but a null system, and the keys tried below must leave the selector in place
	// without following that pointer.
	sel.get_selection(software, system);
	ASSERT_NE(software, nullptr);
	EXPECT_EQ(system, nullptr);

	s.r.tap(ui::UI_SELECT);
	s.r.frame();
	EXPECT_EQ(sel.audits, 0);
	EXPECT_EQ(s.r.top(), &sel);
	// Item refs are plain void pointers, so the constness has to be cast away to hand the record
	// over as a ref.
	sel.remember(const_cast<ui_software_info *>(software));
	sel.deliver(ui::UI_CUSTOM, const_cast<ui_software_info *>(software));
	EXPECT_EQ(s.r.top(), &sel);
	sel.deliver(ui::UI_SELECT, reinterpret_cast<void *>(probe_selector::CONFIGURE_MACHINE_REF));
	EXPECT_EQ(s.r.top(), &sel);
}

// A favourite software item of the program's own cdimono1, from a "cdi"
// list on "hashpath": its system is audited, then the item's media.
TEST(system_selector, SoftwareFavouriteIsAuditedBeforeItStarts)
{
	selector_rig s;
	// the program's systems, which have configurations to audit
	s.table.reset();
	// The test table is replaced by the program's own driver list. The inline runner has finished
	// the build when cache_data() returns.
	s.list = std::make_unique<ui::system_list>(std::make_unique<sltest::inline_runner>(), ui::system_source::drivers());
	s.list->cache_data("", "");
	// The list has two items that differ in what there is to audit: "demo" names a disk with a
	// checksum and no such file is supplied, while "free" has a part without any media, so nothing
	// of it can be missing.
	s.dir.write("hash/cdi.xml", "<?xml version=\"1.0\"?>\n<softwarelist name=\"cdi\" description=\"CD-i discs\">\n"
			"<software name=\"demo\"><description>Demo</description><year>1991</year><publisher>Acme</publisher>\n"
			"<part name=\"cd1\" interface=\"cdi_cdrom\"><diskarea name=\"cdrom\">"
			"<disk name=\"demo\" sha1=\"0123456789abcdef0123456789abcdef01234567\"/></diskarea></part>\n</software>\n"
			"<software name=\"free\"><description>Free</description><year>1991</year><publisher>Acme</publisher>\n"
			"<part name=\"cd1\" interface=\"cdi_cdrom\"></part>\n</software>\n</softwarelist>\n");
	s.r.machine().options().set_value("hashpath", s.dir.at("hash"), 151);
	// Without this a BIOS menu could open between the choice and the outcome the test looks for.
	s.options().set_value("skip_biosmenu", "1", 151);
	const game_driver &mono = driver_list::driver(std::size_t(driver_list::find("cdimono1")));
	// The records differ only in their names. start_empty is cleared because they stand for real
	// items and not for starting the system with nothing inserted.
	auto favourite = [&mono] (const char *name)
	{
		ui_software_info info;
		info.driver = &mono;
		info.short_name = name;
		info.long_name = name;
		info.list_name = "cdi";
		info.part_name = "cd1";
		info.instance_name = "cdrom";
		info.interface_name = "cdi_cdrom";
		info.start_empty = 0;
		return info;
	};
	s.list->filter_sets().set_current_filter(machine_filter::FAVORITES);
	// Opens a fresh selector and picks its first row, which is the one favourite present at that
	// time. The returned reference is of use only while the selector stays; a successful launch
	// removes it.
	auto choose_the_favourite = [&s] () -> probe_selector &
	{
		probe_selector &sel = s.open();
		EXPECT_TRUE(sel.showing_favorites());
		sel.set_selected_index(0);
		s.r.tap(ui::UI_SELECT);
		s.r.frame();
		return sel;
	};

	// the item's disc is missing: the software's error box
	const ui_software_info demo = favourite("demo");
	s.fav->add_favorite_software(demo);
	{
		probe_selector &sel = choose_the_favourite();
		EXPECT_EQ(sel.audits, 1);
		ASSERT_TRUE(sel.error_shown());
		// rfind() with position 0 tests whether the text starts with the phrase, which leaves the
		// rest of the message free.
		EXPECT_EQ(sel.error_text().rfind("Required ROM/disk images for the selected software are missing", 0), 0u) << sel.error_text();
		EXPECT_EQ(s.r.top(), &sel);
		EXPECT_FALSE(s.r.machine().hard_reset_pending());

		// the system's own media missing: its box, before the item is looked at
		s.r.tap(ui::UI_SELECT);
		s.r.frame();
		sel.summary = media_auditor::NOTFOUND;
		s.r.tap(ui::UI_SELECT);
		s.r.frame();
		// Two choices were made and two system audits counted. The key press between them only
		// closed the first box.
		EXPECT_EQ(sel.audits, 2);
		ASSERT_TRUE(sel.error_shown());
		// The phrase says system and not software, so the audit of the system comes first and its
		// failure ends the attempt.
		EXPECT_EQ(sel.error_text().rfind("Required ROM/disk images for the selected system are missing", 0), 0u) << sel.error_text();
		EXPECT_FALSE(s.r.machine().hard_reset_pending());
		s.close();
	}

	// an item that needs no media starts
	s.fav->remove_favorite_software(demo);
	// The missing item was removed beforehand, which leaves this one as the first row for
	// choose_the_favourite().
	s.fav->add_favorite_software(favourite("free"));
	// (the launch empties the stack, so the selector is gone after it)
	choose_the_favourite();
	EXPECT_EQ(s.r.top(), nullptr);
	EXPECT_TRUE(s.r.machine().hard_reset_pending());
	// The image option takes the list, the item and the part joined by colons, under the name held
	// in instance_name.
	EXPECT_STREQ(s.r.machine().options().value("cdrom"), "cdi:free:cd1");
}

} // namespace
