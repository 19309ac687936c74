// The software selector on the started test machine: the start item, the
// list through a search and through filters, favourites, the filter panel
// keys, the launch and the reselection after it, the custom filter file and
// the icons.
#include "frontend/ui/selector/selsoft.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/media/fileio.h"
#include "frontend/favorites.h"
#include "frontend/ui/selector/system_list.h"

#include "frontend/ui/menu_fixture.h"
#include "frontend/ui/support/ico_maker.h"
#include "frontend/ui/support/software_systems.h"
#include "selgame_fixture.h"
#include "emu/media/scripted_host_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using ui::software_filter;

// Opens the protected calls the tests drive and replaces what would depend on real ROMs: the
// audits return what the test has set and are counted, and the favourites come from the rig.
class probe_software : public ui::menu_select_software
{
public:
	probe_software(vorn_ui_manager &mui, render_container &container, const ui_system_info &system, favorite_manager *fav) :
		ui::menu_select_software(mui, container, system), m_fav(fav)
	{
	}

	// The two results are separate because the start item audits the system and any other item
	// audits its software. NONE_NEEDED lets a launch through unless a test says otherwise.
	media_auditor::summary summary = media_auditor::NONE_NEEDED;
	media_auditor::summary software_summary = media_auditor::NONE_NEEDED;
	int audits = 0;
	int software_audits = 0;

	using ui::menu_select_software::set_focus;
	using ui::menu_select_software::get_selection;
	using ui::menu_select_software::filter_selected;
	using ui::menu_select_software::make_topbox_text;
	using ui::menu_select_software::get_icon_texture;

	int filter_highlight() const { return m_filter_highlight; }
	// Stores the row without a range check, so a test can also put the highlight outside the
	// filters.
	void set_filter_highlight(int row) { m_filter_highlight = row; }
	// The reset only asks for a new list; tests run a frame before they read the items.
	void set_search(std::string text) { m_search = std::move(text); reset(RESET_SELECT_FIRST); }
	// Hands the event straight to handle(), so no key press or drawn frame is involved. The const
	// is cast away because itemref is a plain void pointer.
	void deliver(int key, const void *ref)
	{
		event ev;
		ev.key = key;
		ev.itemref = const_cast<void *>(ref);
		handle(&ev);
	}
	std::string top_line0() const
	{
		std::string l0, l1, l2;
		make_topbox_text(l0, l1, l2);
		return l0;
	}
	std::string top_line2() const
	{
		std::string l0, l1, l2;
		make_topbox_text(l0, l1, l2);
		return l2;
	}
	// Gives the stored record and not a copy, since tests pass its address on as the item
	// reference of an event.
	const ui_software_info &record(const std::string &name) const
	{
		for (const ui_software_info &info : data().swinfo())
			if (info.short_name == name)
				return info;
		throw std::runtime_error("no record " + name);
	}
	// The result is a row of the shown list, not an index into the records; a search or a filter
	// can make the two differ. It is -1 when the item is not shown. Null references are skipped,
	// and other references are taken to be records.
	int item_of(const std::string &name) const
	{
		for (std::size_t i = 0; i < items().size(); ++i)
			if (items()[i].ref && static_cast<const ui_software_info *>(items()[i].ref)->short_name == name)
				return int(i);
		return -1;
	}

protected:
	system_flags build_system_flags(const game_driver &) override { return system_flags(); }
	favorite_manager *favorites() const override { return m_fav; }
	media_auditor::summary audit_system(media_auditor &) override { ++audits; return summary; }
	media_auditor::summary audit_software(media_auditor &, software_list_device &, const software_info &) override
	{
		++software_audits;
		return software_summary;
	}

private:
	// Not owned: the rig holds the favourites and frees the menus before them.
	favorite_manager *m_fav;
};

// a filter of the custom type that writes one line and chooses at once
class fake_custom : public software_filter
{
public:
	const char *config_name() const override { return "Custom Filter"; }
	const char *display_name() const override { return "Custom Filter"; }
	const char *filter_text() const override { return nullptr; }
	// None of the generated game names is demo, so with those entries this filter passes no
	// software.
	bool apply(const ui_software_info &info) const override { return info.short_name == "demo"; }
	// Calls the handler before returning instead of opening a menu, so one filter_selected() goes
	// through the whole choice with no further input.
	void show_ui(vorn_ui_manager &, render_container &, handler_function &&handler) override { handler(*this); }
	bool wants_adjuster() const override { return false; }
	const char *adjust_text() const override { return ""; }
	std::uint32_t arrow_flags() const override { return 0; }
	bool adjust_left() override { return false; }
	bool adjust_right() override { return false; }
	void save_ini(emu_file &file, unsigned indent) const override
	{
		(void)indent;
		// Fixed text, whatever the indent, so the test can compare the written file byte for byte.
		file.puts("Custom Filter = 1\n  Available = 1\n");
	}
	// This type is the key under which set_filter() stores the object and filter_selected() finds
	// it again.
	type get_type() const override { return CUSTOM_FILTER; }
	std::string adorned_display_name(type n) const override { return software_filter::display_name(n); }
};

std::vector<swtest::entry> game_entries(int count)
{
	std::vector<swtest::entry> entries;
	for (int i = 0; i < count; ++i)
	{
		// The padding to three digits makes the order by title the same as the order by number, so
		// with the start item in row 0, game120 is in row 121. The name and its end mark take 8 of
		// the 16 bytes for counts up to 1000.
		char name[16];
		std::snprintf(name, sizeof(name), "game%03d", i);
		entries.push_back({ name, std::string("Game ") + name });
	}
	return entries;
}

struct software_rig
{
	explicit software_rig(std::vector<swtest::entry> entries = game_entries(5)) :
		r(0, [this] (emu_options &o) { dirs.point(o); })
	{
		// The list has to be on disc before the machine starts and a selector reads it.
		dirs.write_list("cdi", "CD-i discs", entries);
		r.start();
		ui_options &u = r.ui().options();
		u.set_value("ui_path", dirs.at("ui"), 151);
		u.set_value("icons_directory", dirs.at("ico"), 151);
		// Made after ui_path is set, because favorites.ini lives in that folder.
		fav = std::make_unique<favorite_manager>(u);
		// These globals and the reselection state are shared by the tests of one process, so each
		// rig starts from known values.
		ui_globals::rpanel = 0;
		ui_globals::panels_status = 0;
		ui::menu_select_launch::reselect_last::reset();
	}
	// The menus are taken off the stack and freed by hand because members are destroyed in reverse
	// order: the records and the favourites would go before the rig that holds the menus, leaving
	// menus that refer to freed objects. The reselection state is cleared so that a launch in this
	// test does not steer the next one.
	~software_rig()
	{
		r.state().stack_reset();
		r.state().clear_free_list();
		r.ui().exit();
		ui::menu_select_launch::reselect_last::reset();
	}

	probe_software &open(const char *system = "cdimono1")
	{
		// The menu is built on this record and may outlive a later open(). A deque keeps
		// references to its elements valid when it grows at the end, which a vector would not.
		records.emplace_back(swtest::system(system), 0, true);
		records.back().title = swtest::system(system).type.fullname();
		auto made = std::make_unique<probe_software>(r.ui(), r.container(), records.back(), fav.get());
		// Taken before the move; moving the unique_ptr leaves the menu where it is, so the
		// reference holds until the menu is freed.
		probe_software &result = *made;
		r.state().stack_push(std::move(made));
		r.ui().show_menu();
		// One frame fills the items, so callers can read them at once.
		r.frame();
		return result;
	}

	std::vector<std::string> texts()
	{
		// Reads the topmost menu, so one has to be open; after a launch there is none.
		std::vector<std::string> result;
		for (const ui::menu_item &item : r.top()->items())
			result.push_back(item.text);
		return result;
	}

	// dirs must stay ahead of r: the function given to r calls dirs.point(), which needs the
	// folders to be constructed already.
	swtest::folders dirs;
	swtest::installed_systems installed;
	menutest::menu_rig r;
	std::unique_ptr<favorite_manager> fav;
	std::deque<ui_system_info> records;
};

TEST(software_selector, a_system_without_lists_shows_the_start_item_and_launches)
{
	software_rig s;
	probe_software &sel = s.open("plainsys");
	EXPECT_EQ(s.texts(), (std::vector<std::string>{ "[Start empty]" }));
	EXPECT_EQ(sel.top_line0().find("( 0 / 0 software packages )") != std::string::npos, true) << sel.top_line0();

	// a failed audit: the error box, no launch
	sel.summary = media_auditor::NOTFOUND;
	sel.deliver(ui::UI_SELECT, sel.items()[0].ref);
	EXPECT_EQ(sel.audits, 1);
	EXPECT_TRUE(sel.error_shown());
	EXPECT_FALSE(s.r.machine().hard_reset_pending());
	// This event is used up by the error box, so the audit count stays at 1 and a further event is
	// needed to try again.
	sel.deliver(ui::UI_SELECT, sel.items()[0].ref);
	EXPECT_FALSE(sel.error_shown()) << "the next event only dismisses the box";
	EXPECT_EQ(sel.audits, 1);

	sel.summary = media_auditor::NONE_NEEDED;
	sel.deliver(ui::UI_SELECT, sel.items()[0].ref);
	EXPECT_EQ(sel.audits, 2);
	EXPECT_TRUE(s.r.machine().hard_reset_pending());
	// The launch leaves a note for the selector that opens afterwards: the flag, the system and
	// the item. The start item has no software name, so its shown text takes that place.
	EXPECT_TRUE(ui::menu_select_launch::reselect_last::s_reselect);
	EXPECT_EQ(ui::menu_select_launch::reselect_last::s_driver, "plainsys");
	EXPECT_EQ(ui::menu_select_launch::reselect_last::s_software, "[Start empty]");
	EXPECT_EQ(std::string(s.r.machine().options().system_name()), "plainsys");
}

TEST(software_selector, a_system_whose_image_must_be_loaded_offers_the_file_manager)
{
	software_rig s;
	// The list still has its one record 0; a system that cannot start empty only gets another text
	// for it.
	s.open("mustload");
	EXPECT_EQ(s.texts(), (std::vector<std::string>{ "[Use file manager]" }));
}

TEST(software_selector, the_list_and_a_search)
{
	// 250 entries are more than the 200 results a search may show, so the cap can be seen.
	software_rig s(game_entries(250));
	probe_software &sel = s.open();
	ASSERT_EQ(sel.items().size(), 251u);
	EXPECT_EQ(sel.items()[0].text, "[Start empty]");
	EXPECT_EQ(sel.items()[1].text, "Game game000");
	EXPECT_NE(sel.top_line0().find("( 250 / 250 software packages )"), std::string::npos) << "the start item not counted: " << sel.top_line0();
	EXPECT_EQ(sel.top_line2(), "Search: _");

	// Only game100 to game199 contain this text. Since a search ranks and does not drop poor
	// matches, 200 rows come back and not 100.
	sel.set_search("game1");
	s.r.frame();
	ASSERT_EQ(sel.items().size(), 200u) << "at most 200 results";
	for (const ui::menu_item &item : sel.items())
		EXPECT_FALSE(static_cast<const ui_software_info *>(item.ref)->start_empty) << "no start item with a search";
	EXPECT_NE(sel.top_line0().find("( 200 / 250 software packages )"), std::string::npos) << sel.top_line0();
	EXPECT_EQ(sel.top_line2(), "Search: game1_");
	EXPECT_EQ(sel.display_list().size(), 200u);

	// a search through a filter: only what the filter passes
	sel.set_search("");
	s.r.frame();
	sel.set_focus(ui::menu_select_launch::LEFT_PANEL);
	// The rows of the panel follow the filter types, so a type can be used as the row to
	// highlight.
	sel.set_filter_highlight(software_filter::UNAVAILABLE);
	sel.filter_selected();
	s.r.frame();
	EXPECT_EQ(sel.data().filter_type(), software_filter::UNAVAILABLE);
	// The 250 items pass and the start item stays in front, as it does with any filter set in this
	// test.
	EXPECT_EQ(sel.items().size(), 251u) << "nothing is on the ROM folders";
	sel.set_filter_highlight(software_filter::AVAILABLE);
	sel.filter_selected();
	s.r.frame();
	EXPECT_EQ(s.texts(), (std::vector<std::string>{ "[Start empty]" }));
	// The filter passes no software and a search leaves out the start item, so even the single row
	// from before goes away.
	sel.set_search("game");
	s.r.frame();
	EXPECT_TRUE(sel.items().empty());
}

TEST(software_selector, favourites_toggle_the_record_with_its_name)
{
	software_rig s;
	probe_software &sel = s.open();
	const ui_software_info &start = sel.data().swinfo()[0];
	// The start item stands for the system itself, so it toggles the system as a favourite and the
	// pop-up shows the system's title.
	sel.deliver(ui::UI_FAVORITES, &start);
	EXPECT_TRUE(s.fav->is_favorite_system(swtest::system("cdimono1")));
	ASSERT_FALSE(s.r.rig.machine.popups().empty());
	EXPECT_EQ(s.r.rig.machine.popups().back(), "CD-i Mono-I\n added to favorites list.");
	sel.deliver(ui::UI_FAVORITES, &start);
	EXPECT_FALSE(s.fav->is_favorite_system(swtest::system("cdimono1")));
	EXPECT_EQ(s.r.rig.machine.popups().back(), "CD-i Mono-I\n removed from favorites list.");

	const ui_software_info &game = sel.record("game002");
	sel.deliver(ui::UI_FAVORITES, &game);
	EXPECT_TRUE(s.fav->is_favorite_system_software(game));
	EXPECT_EQ(s.r.rig.machine.popups().back(), "Game game002\n added to favorites list.");
	// The file already holds the item here, so a toggle is saved at once and not when the selector
	// closes.
	EXPECT_NE(s.dirs.read("ui/favorites.ini").find("game002\nGame game002\n"), std::string::npos);

	// the small references are not records
	const std::size_t shown = s.r.rig.machine.popups().size();
	// A small number in place of a pointer must be recognised before it is used as a record;
	// reading through it would crash.
	sel.deliver(ui::UI_FAVORITES, reinterpret_cast<void *>(std::uintptr_t(2)));
	EXPECT_EQ(s.r.rig.machine.popups().size(), shown);
}

// An item that cannot be added or removed for a full disc stays as it was,
// and the pop-up says why.
TEST(software_selector, a_favourite_that_cannot_be_saved_says_why)
{
	software_rig s;
	probe_software &sel = s.open();
	// a removal that leaves one, so that the file is written
	const ui_software_info &game = sel.record("game002");
	sel.deliver(ui::UI_FAVORITES, &sel.data().swinfo()[0]);
	sel.deliver(ui::UI_FAVORITES, &game);
	ASSERT_TRUE(s.fav->is_favorite_system_software(game));
	// The failing host comes in after both favourites have been saved, so the starting state is
	// good and only the later writes fail.
	scripted_host_files host;
	testhost_vfs::fail(testhost_vfs::WRITE, 0, ENOSPC);
	// The part in brackets is the system's own message for ENOSPC.
	const std::string why = "\nfavorites.ini could not be written (No space left on device).";
	// The second press shows that the first changed nothing in memory either. Had game002 been
	// removed there, this press would try to add it and the pop-up would be the other one.
	for (int press = 0; press < 2; press++)
	{
		sel.deliver(ui::UI_FAVORITES, &game);
		EXPECT_TRUE(s.fav->is_favorite_system_software(game));
		EXPECT_EQ(s.r.rig.machine.popups().back(), "Game game002\n stays a favorite: the favorites could not be saved." + why);
		const ui_software_info &other = sel.record("game003");
		sel.deliver(ui::UI_FAVORITES, &other);
		EXPECT_FALSE(s.fav->is_favorite_system_software(other));
		EXPECT_EQ(s.r.rig.machine.popups().back(), "Game game003\n is not added: the favorites could not be saved." + why);
	}
}

TEST(software_selector, filter_panel_keys_stay_in_range)
{
	software_rig s;
	probe_software &sel = s.open();
	sel.set_focus(ui::menu_select_launch::LEFT_PANEL);
	// Row 18 is the last filter. The keys stop at both ends and do not wrap round, so 18 stays 18
	// on down and 0 stays 0 on up.
	struct row { int from; int key; int to; };
	const row rows[] = {
		{ 18, ui::UI_DOWN, 18 },
		{ 17, ui::UI_DOWN, 18 },
		{ 0, ui::UI_UP, 0 },
		{ 5, ui::UI_UP, 4 },
		{ 7, ui::UI_HOME, 0 },
		{ 7, ui::UI_END, 18 },
	};
	for (const row &c : rows)
	{
		sel.set_filter_highlight(c.from);
		sel.deliver(c.key, nullptr);
		EXPECT_EQ(sel.filter_highlight(), c.to) << c.from << " " << c.key;
	}
	// with the list focused the keys leave the highlight alone
	sel.set_focus(ui::menu_select_launch::LIST);
	sel.set_filter_highlight(3);
	sel.deliver(ui::UI_DOWN, nullptr);
	EXPECT_EQ(sel.filter_highlight(), 3);
}

TEST(software_selector, a_launch_is_selected_and_centred_when_the_selector_reopens)
{
	software_rig s(game_entries(250));
	probe_software &first = s.open();
	s.r.frame();
	// Read after frames have been drawn, since it is the number of rows the list has on the
	// screen. The bound below leaves enough rows for a middle that differs from the top.
	const int visible = ui_globals::visible_sw_lines;
	ASSERT_GT(visible, 4);

	// an item: its audit, then the launch
	const ui_software_info &game = first.record("game120");
	// Only the address is kept, to be compared with that of the second selector: the data has to
	// survive the menu that first asked for it.
	const ui::menu_select_software::machine_data *const kept = &first.data();
	first.software_summary = media_auditor::NOTFOUND;
	first.deliver(ui::UI_SELECT, &game);
	EXPECT_EQ(first.software_audits, 1);
	EXPECT_TRUE(first.error_shown());
	// Only dismisses the error box, which is why the count is 2 and not 3 after the next select.
	first.deliver(ui::UI_SELECT, &game);
	// A result short of perfect still launches.
	first.software_summary = media_auditor::BEST_AVAILABLE;
	first.deliver(ui::UI_SELECT, &game);
	EXPECT_EQ(first.software_audits, 2);
	EXPECT_TRUE(s.r.machine().hard_reset_pending());
	EXPECT_TRUE(ui::menu_select_launch::reselect_last::s_reselect);
	EXPECT_EQ(ui::menu_select_launch::reselect_last::s_software, "game120");
	// The list is noted with the short name, because a short name alone does not say which list an
	// item is from.
	EXPECT_EQ(ui::menu_select_launch::reselect_last::s_swlist, "cdi");
	EXPECT_EQ(s.r.top(), nullptr) << "the launch empties the menus";

	// the selector the system selector opens again selects it in the middle
	probe_software &again = s.open();
	EXPECT_FALSE(ui::menu_select_launch::reselect_last::s_reselect);
	EXPECT_EQ(&again.data(), kept) << "the system's data is kept";
	const int index = again.item_of("game120");
	ASSERT_EQ(index, 121);
	EXPECT_EQ(again.selected_index(), index);
	// Half the visible rows go above the selection, rounded down: with 21 rows the top would be
	// 121 - 10 = 111.
	EXPECT_EQ(again.top_line(), index - visible / 2);
	EXPECT_TRUE(ui::menu_select_launch::reselect_last::s_software.empty()) << "used once";

	// after the start item, item 0
	again.deliver(ui::UI_SELECT, again.items()[0].ref);
	EXPECT_EQ(ui::menu_select_launch::reselect_last::s_software, "[Start empty]");
	probe_software &third = s.open();
	EXPECT_EQ(third.selected_index(), 0);
}

TEST(software_selector, the_system_selector_reopens_it_after_a_launch)
{
	sgtest::selector_rig s;
	sgtest::probe_selector &sel = s.open();
	sel.select("cdimono1");
	s.r.frame();
	// what a launch of the start item leaves behind
	ui::menu_select_launch::reselect_last::set_software(s.table->driver("cdimono1"), ui_software_info(s.table->driver("cdimono1")));
	ui::menu_select_launch::reselect_last::s_reselect = true;
	// In this frame the system selector sees the flag and puts the software selector on top of
	// itself.
	s.r.frame();
	// Null for any other kind of menu, so the check below also proves which menu is on top.
	auto *const software = dynamic_cast<ui::menu_select_software *>(s.r.top());
	ASSERT_NE(software, nullptr);
	EXPECT_STREQ(software->system().driver->name, "cdimono1");
	EXPECT_FALSE(ui::menu_select_launch::reselect_last::s_reselect);
	// The new menu gets a frame of its own before its items are read.
	s.r.frame();
	ASSERT_FALSE(software->items().empty());
	EXPECT_EQ(software->items()[0].text, "[Start empty]");
	EXPECT_EQ(software->selected_index(), 0);
	EXPECT_TRUE(ui::menu_select_launch::reselect_last::s_software.empty()) << "used once";
}

TEST(software_selector, only_the_custom_filter_writes_its_file)
{
	software_rig s;
	probe_software &sel = s.open();
	sel.set_focus(ui::menu_select_launch::LEFT_PANEL);

	// a yes/no filter: chosen at once, no file
	sel.set_filter_highlight(software_filter::CLONES);
	sel.filter_selected();
	s.r.frame();
	EXPECT_EQ(sel.data().filter_type(), software_filter::CLONES);
	EXPECT_FALSE(s.dirs.exists("ui/custom_cdimono1_filter.ini"));
	// The generated entries name no parents, so the filter passes none of them and the start item
	// is left alone.
	EXPECT_EQ(s.texts(), (std::vector<std::string>{ "[Start empty]" })) << "no clones in the list";

	// the custom filter writes the system's file
	sel.data().set_filter(std::make_unique<fake_custom>());
	sel.set_filter_highlight(software_filter::CUSTOM_FILTER);
	sel.filter_selected();
	s.r.frame();
	// In the text compared below, the string is split after the byte-order mark because the C of
	// Custom is a hex digit and would be read as part of the last escape.
	EXPECT_EQ(sel.data().filter_type(), software_filter::CUSTOM_FILTER);
	// puts() leads the file with the byte-order mark
	EXPECT_EQ(s.dirs.read("ui/custom_cdimono1_filter.ini"), "\xef\xbb\xbf" "Custom Filter = 1\n  Available = 1\n");

	// a write that fails leaves the old file: it goes aside first
	if (std::filesystem::is_character_file("/dev/full"))
	{
		s.dirs.write("ui/custom_cdimono1_filter.ini", "old");
		// The new text is written to the .tmp name, and writes to /dev/full fail for lack of
		// space. The real file is replaced only after a good write, so old must still be there.
		// Systems without that device skip this part.
		std::filesystem::create_symlink("/dev/full", s.dirs.path / "ui/custom_cdimono1_filter.ini.tmp");
		sel.filter_selected();
		s.r.frame();
		EXPECT_EQ(s.dirs.read("ui/custom_cdimono1_filter.ini"), "old");
		EXPECT_EQ(sel.data().filter_type(), software_filter::CUSTOM_FILTER) << "still applied";
	}

	// a row outside the filters does nothing
	sel.set_filter_highlight(19);
	sel.filter_selected();
	EXPECT_EQ(sel.data().filter_type(), software_filter::CUSTOM_FILTER);
}

TEST(software_selector, an_item_without_an_icon_shows_its_parents)
{
	std::vector<swtest::entry> entries = { { "parent", "Parent" }, { "child", "Child", "parent" }, { "loner", "Loner" } };
	software_rig s(entries);
	{
		const auto icon = icotest::ico_bytes({ icotest::png_image(16, 16, 32, 0xffff0000) });
		// An icon is looked up in a folder named after the list, under the item's short name. Only
		// the parent gets one.
		s.dirs.write("ico/cdi/parent.ico", std::string(icon.begin(), icon.end()));
	}
	probe_software &sel = s.open();
	const ui_software_info &child = sel.record("child");
	EXPECT_EQ(child.parent_long_name, "Parent");
	// child has no icon file of its own, so the texture can only come from its parent.
	render_texture *const texture = sel.get_icon_texture(0, const_cast<ui_software_info *>(&child));
	EXPECT_NE(texture, nullptr);
	EXPECT_EQ(sel.get_icon_texture(0, const_cast<ui_software_info *>(&child)), texture) << "cached";
	EXPECT_NE(sel.get_icon_texture(0, const_cast<ui_software_info *>(&sel.record("parent"))), nullptr);
	// With neither an icon nor a parent to borrow from the result is null, which is a normal
	// answer and not an error.
	EXPECT_EQ(sel.get_icon_texture(0, const_cast<ui_software_info *>(&sel.record("loner"))), nullptr);
	EXPECT_EQ(sel.get_icon_texture(0, const_cast<ui_software_info *>(&sel.data().swinfo()[0])), nullptr) << "the start item has none";

	// clones are marked for the list's clone colour
	const int at = sel.item_of("child");
	ASSERT_GE(at, 0);
	// Compared as a whole, so no other flag may be set on the row.
	EXPECT_EQ(sel.items()[std::size_t(at)].flags, ui::ITEM_ALT_SUBTEXT);
	EXPECT_EQ(sel.items()[std::size_t(at)].subtext, "cdrom");
}

} // anonymous namespace
