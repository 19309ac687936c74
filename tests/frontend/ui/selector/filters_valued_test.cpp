// The filters that carry a value: choice filters over the data sets' lists,
// the category filter over category files the tests write, custom filters
// with their set-up menu, and the factories that make them from text.
#include "frontend/ui/selector/filters.h"

#include "frontend/inifile.h"
#include "frontend/ui/selector/selector.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/utils.h"
#include "frontend/ui_options.h"

#include "emu/media/fileio.h"
#include "emu/media/softlist.h"
#include "emu/render/font.h"

#include "frontend/frontend_fixture.h"
#include "frontend/ui/menu_fixture.h"
#include "frontend/ui/support/filter_files.h"
#include "frontend/ui/support/system_table.h"
#include "selgame_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using filtertest::ram_file;
using ui::machine_filter;
using ui::machine_filter_data;
using ui::software_filter;
using ui::software_filter_data;

// Makers, years and flags for the systems of the choice and custom tests;
// 0x40 marks a system that does not work.
std::vector<sltest::table_entry> maker_entries()
{
	// The expected lists of the tests follow from these rows and their order. "Acme (licensed)"
	// shares a maker with "Acme" after the reduction, "noname" supplies the empty maker, and the
	// two broken systems share maker and year with others, so that a test can tell which condition
	// removed them.
	return {
		{ "acme1", "0", "Acme One", "Acme", "1991", 0x10 },
		{ "acme2", "0", "Acme Two", "Acme (licensed)", "1992", 0x10 },
		{ "acmebad", "0", "Acme Broken", "Acme", "1991", 0x10 | 0x40 },
		{ "noname", "0", "No Maker", "", "1993", 0x10 },
		{ "phil1", "0", "Philips One", "Philips", "1992", 0x10 },
		{ "philbad", "0", "Philips Broken", "Philips", "1993", 0x10 | 0x40 },
		{ "zed1", "0", "Zed One", "Zed", "1991", 0x10 },
	};
}

// the records of a table with the filter data the system list would gather
struct system_set
{
	// Records are built in table order and their makers and years gathered along the way, so the
	// filters made from data find the values that the records carry. An index into the table is an
	// index into records as well.
	explicit system_set(std::vector<sltest::table_entry> entries) : table(std::move(entries))
	{
		for (std::size_t i = 0; i < table.count(); ++i)
		{
			const game_driver &driver = table.record_at(i);
			records.emplace_back(driver, int(i), false);
			data.add_manufacturer(driver.manufacturer);
			data.add_year(driver.year);
		}
		data.finalise();
	}

	// the short names the filter passes, in table order
	std::vector<std::string> passed(const machine_filter &flt) const
	{
		std::vector<std::string> names;
		for (const ui_system_info &info : records)
			if (flt.apply(info))
				names.emplace_back(info.driver->name);
		return names;
	}

	// The name must be one of the table's, since the index found is used as it is.
	const ui_system_info &record(const char *name) const { return records[std::size_t(table.find(name))]; }

	// Stands before records because they point to drivers of this table; members are destroyed in
	// reverse order, so the table goes last.
	sltest::table_source table;
	std::vector<ui_system_info> records;
	machine_filter_data data;
};

// The text is read while the filter is made, and the file is gone when this returns. Lines after
// the filter's own are dropped with it; a test that needs the reading position keeps its own
// ram_file.
machine_filter::ptr read_machine(const std::string &text, const machine_filter_data &data)
{
	ram_file file(text);
	return machine_filter::create(file.file, data);
}

software_filter::ptr read_software(const std::string &text, const software_filter_data &data)
{
	ram_file file(text);
	return software_filter::create(file.file, data);
}

ui_software_info named_software(const char *short_name)
{
	ui_software_info info;
	info.short_name = short_name;
	info.long_name = short_name;
	return info;
}

//-------------------------------------------------
//  choice filters
//-------------------------------------------------

TEST(choice_filter, steps_within_the_list_and_shows_its_arrows)
{
	machine_filter_data data;
	for (const char *year : { "1990", "1991", "1992" })
		data.add_year(year);
	const machine_filter::ptr flt = machine_filter::create(machine_filter::YEAR, data);
	EXPECT_TRUE(flt->wants_adjuster());
	EXPECT_STREQ("1990", flt->filter_text());
	EXPECT_STREQ("1990", flt->adjust_text());
	// The flags are bits: 1 for a step to the left, 2 for a step to the right. On three years the
	// first shows 2, the middle one 3 and the last 1.
	EXPECT_EQ(2U, flt->arrow_flags());
	// At either end the step is refused and the value stays; the list does not wrap around.
	EXPECT_FALSE(flt->adjust_left());
	EXPECT_STREQ("1990", flt->filter_text());

	EXPECT_TRUE(flt->adjust_right());
	EXPECT_STREQ("1991", flt->filter_text());
	EXPECT_EQ(3U, flt->arrow_flags());
	EXPECT_TRUE(flt->adjust_right());
	EXPECT_STREQ("1992", flt->filter_text());
	EXPECT_EQ(1U, flt->arrow_flags());
	EXPECT_FALSE(flt->adjust_right());
	EXPECT_STREQ("1992", flt->filter_text());
	EXPECT_TRUE(flt->adjust_left());
	EXPECT_STREQ("1991", flt->filter_text());

	machine_filter_data one;
	one.add_manufacturer("Acme");
	const machine_filter::ptr single = machine_filter::create(machine_filter::MANUFACTURER, one);
	// With one entry there is nowhere to step, so both bits are clear, yet the filter still has a
	// value to show and keeps its adjuster row.
	EXPECT_EQ(0U, single->arrow_flags());
	EXPECT_TRUE(single->wants_adjuster());
	EXPECT_FALSE(single->adjust_left());
	EXPECT_FALSE(single->adjust_right());
}

class choice_files : public fetest::temp_tree
{
};

TEST_F(choice_files, an_empty_list_passes_everything_and_saves_no_value)
{
	const system_set systems(maker_entries());
	machine_filter_data empty;
	alignas(64) static unsigned char manager_storage[256];
	vorn_ui_manager &mui = *reinterpret_cast<vorn_ui_manager *>(manager_storage);
	render_container container;
	for (machine_filter::type type : { machine_filter::MANUFACTURER, machine_filter::YEAR })
	{
		const machine_filter::ptr flt = machine_filter::create(type, empty);
		filtertest::expect_without_value(*flt);
		// The records come from the full table and the filter from the empty data set, so the
		// seven systems passing is due to the missing choice, not to a lack of records.
		EXPECT_EQ(systems.records.size(), systems.passed(*flt).size());
		// no menu: the handler at once, and the manager is not touched
		int handed = 0;
		flt->show_ui(mui, container, [&handed, &flt] (machine_filter &f) { EXPECT_EQ(flt.get(), &f); ++handed; });
		EXPECT_EQ(1, handed);
	}
	// Without a value the line still ends in " = ", including the last space. A line cut off after
	// the equals sign would not be read back.
	EXPECT_EQ("Year = \n", filtertest::written_lines(path("ui"), [&empty] (emu_file &file)
	{
		machine_filter::create(machine_filter::YEAR, empty)->save_ini(file, 0);
	}));

	software_filter_data sempty;
	// These are the software types that choose from a list. Over an empty data set each of them is
	// made, has no text and lets a record through.
	for (int type : { 6, 7, 8, 9, 10, 11, 15, 16, 17 })
	{
		const software_filter::ptr flt = software_filter::create(software_filter::type(type), sempty);
		ASSERT_NE(nullptr, flt) << type;
		EXPECT_EQ(nullptr, flt->filter_text()) << type;
		EXPECT_TRUE(flt->apply(named_software("any"))) << type;
	}
}

TEST_F(choice_files, values_are_written_and_read_back)
{
	const system_set systems(maker_entries());
	const machine_filter::ptr maker = read_machine("Manufacturer = Philips\n", systems.data);
	const machine_filter::ptr year = read_machine("Year = 1992\n", systems.data);
	// Written at different depths into one file: the year is indented by two spaces, the maker by
	// none.
	EXPECT_EQ("Manufacturer = Philips\n  Year = 1992\n", filtertest::written_lines(path("ui"), [&] (emu_file &file)
	{
		maker->save_ini(file, 0);
		year->save_ini(file, 1);
	}));
}

TEST(choice_filter, system_makers_and_years)
{
	const system_set systems(maker_entries());
	// Seven records give four makers: "noname" adds the empty one, and "Acme (licensed)" is
	// reduced to "Acme" and merged.
	EXPECT_EQ((std::vector<std::string>{ "", "Acme", "Philips", "Zed" }), systems.data.manufacturers());

	// the maker is reduced as the list was
	EXPECT_EQ((std::vector<std::string>{ "acme1", "acme2", "acmebad" }), systems.passed(*read_machine("Manufacturer = Acme\n", systems.data)));
	// an empty maker passes no maker filter, not even the empty value
	EXPECT_EQ(std::vector<std::string>{ }, systems.passed(*read_machine("Manufacturer = \n", systems.data)));
	// The empty maker is an entry of the list like the others and is shown as an empty text. A
	// filter with no list at all returns null instead.
	EXPECT_STREQ("", read_machine("Manufacturer = \n", systems.data)->filter_text());
	EXPECT_EQ((std::vector<std::string>{ "acme2", "phil1" }), systems.passed(*read_machine("Year = 1992\n", systems.data)));
}

TEST(choice_filter, software_properties)
{
	software_filter_data data;
	for (const char *publisher : { "(various)", "Acme (US)", "Zed" })
		data.add_publisher(publisher);
	for (const char *longname : { "Game", "Game (Euro)" })
		data.add_region(longname);
	data.add_info(software_info_item("developer", "Foo"));
	data.add_info(software_info_item("author", "Foo"));
	data.add_list("cdi", "CD-i discs");
	data.add_list("cdi_extra", "More discs");
	data.add_device_type("cdrom");
	data.add_year("1993");
	data.finalise();
	ASSERT_EQ((std::vector<std::string>{ "", "Acme", "Zed" }), data.publishers());

	ui_software_info various = named_software("various"), acme = named_software("acme"), paren = named_software("paren");
	// Starts with a parenthesis like "(Acme)" below, so both are reduced to an empty name, while
	// "Acme (US)" keeps "Acme".
	various.publisher = "(various)";
	acme.publisher = "Acme (US)";
	paren.publisher = "(Acme)";
	// the empty value such publishers add passes none of them
	const software_filter::ptr unnamed = read_software("Publisher = \n", data);
	ASSERT_STREQ("", unnamed->filter_text());
	EXPECT_FALSE(unnamed->apply(various));
	EXPECT_FALSE(unnamed->apply(paren));
	EXPECT_FALSE(unnamed->apply(acme));
	const software_filter::ptr named = read_software("Publisher = Acme\n", data);
	EXPECT_TRUE(named->apply(acme));
	EXPECT_FALSE(named->apply(paren));

	// records naming no recognised region fall under "<none>"
	ui_software_info plain = named_software("plain"), revision = named_software("rev"), euro = named_software("euro");
	// "Rev" is read as the word in the parenthesis but is no region, so this record ends up beside
	// the one with no parenthesis at all.
	revision.long_name = "Game (Rev 1)";
	euro.long_name = "Game (Euro)";
	const software_filter::ptr none = read_software("Release Region = <none>\n", data);
	ASSERT_STREQ("<none>", none->filter_text());
	EXPECT_TRUE(none->apply(plain));
	EXPECT_TRUE(none->apply(revision));
	EXPECT_FALSE(none->apply(euro));
	EXPECT_TRUE(read_software("Release Region = Euro\n", data)->apply(euro));

	// name and value must meet in one item
	ui_software_info both = named_software("both"), author_only = named_software("author"), split = named_software("split");
	both.info = { software_info_item("author", "Foo"), software_info_item("developer", "Foo") };
	author_only.info = { software_info_item("author", "Foo") };
	// Holds a developer and somewhere the text "Foo", but not together. A filter that looked for
	// the name and the value separately would wrongly pass it for "Developer = Foo".
	split.info = { software_info_item("developer", "Bar"), software_info_item("author", "Foo") };
	const software_filter::ptr developer = read_software("Developer = Foo\n", data);
	EXPECT_TRUE(developer->apply(both));
	EXPECT_FALSE(developer->apply(author_only));
	EXPECT_FALSE(developer->apply(split));
	const software_filter::ptr author = read_software("Author = Foo\n", data);
	EXPECT_TRUE(author->apply(author_only));
	EXPECT_TRUE(author->apply(split));

	// the user picks a description; the name at its position is compared
	ui_software_info in_cdi = named_software("a"), in_extra = named_software("b");
	in_cdi.list_name = "cdi";
	in_extra.list_name = "cdi_extra";
	// "More discs" is at position 1 of the descriptions, so the name compared is "cdi_extra". The
	// step to the left moves to position 0 and "cdi", which must match whole and not as the start
	// of "cdi_extra".
	const software_filter::ptr list = read_software("Software List = More discs\n", data);
	EXPECT_STREQ("More discs", list->filter_text());
	EXPECT_FALSE(list->apply(in_cdi));
	EXPECT_TRUE(list->apply(in_extra));
	EXPECT_TRUE(list->adjust_left());
	EXPECT_TRUE(list->apply(in_cdi));
	EXPECT_FALSE(list->apply(in_extra));

	ui_software_info disc = named_software("disc");
	disc.device_type = "cdrom";
	disc.year = "1993";
	EXPECT_TRUE(read_software("Device Type = cdrom\n", data)->apply(disc));
	EXPECT_FALSE(read_software("Device Type = cdrom\n", data)->apply(plain));
	EXPECT_TRUE(read_software("Year = 1993\n", data)->apply(disc));
	EXPECT_FALSE(read_software("Year = 1993\n", data)->apply(plain));
}

TEST(choice_filter, factories_select_the_value_given)
{
	machine_filter_data data;
	for (const char *maker : { "A", "A = B", "Zed" })
		data.add_manufacturer(maker);
	// the value is everything after the first " = "
	EXPECT_STREQ("A = B", read_machine("Manufacturer = A = B\n", data)->filter_text());
	// The same factory without a file: the value is handed in directly, and the depth has no use.
	EXPECT_STREQ("Zed", machine_filter::create(machine_filter::MANUFACTURER, data, "Zed", nullptr, 0)->filter_text());
	// no entry of that text: the first entry
	EXPECT_STREQ("A", read_machine("Manufacturer = Nobody\n", data)->filter_text());
	// Values compare with their case, so "zed" is not "Zed" and the filter starts at the first
	// entry.
	EXPECT_STREQ("A", read_machine("Manufacturer = zed\n", data)->filter_text());

	// a filter held for the type keeps its value when a line names the type
	machine_filter *const held = data.get_filter(machine_filter::MANUFACTURER);
	// From "A" to "A = B", which is neither the first entry nor the one in the line. The result
	// below therefore shows that the held value won, and not a fallback or the value read.
	held->adjust_right();
	ram_file line("Manufacturer = Zed\n");
	EXPECT_TRUE(data.load_ini(line.file));
	EXPECT_EQ(machine_filter::MANUFACTURER, data.current_filter());
	EXPECT_STREQ("A = B", data.get_filter(machine_filter::MANUFACTURER)->filter_text());
	EXPECT_EQ("Manufacturer,A = B", data.get_config_string());
}

// a picked position reaches the filter, then the handler, once
TEST(choice_filter, the_value_menu)
{
	// The menu tests need a started rig, because the value is chosen in a menu that takes keys and
	// frames.
	menutest::menu_rig r;
	r.start();
	machine_filter_data data;
	for (const char *year : { "1990", "1991", "1992" })
		data.add_year(year);
	const machine_filter::ptr flt = machine_filter::create(machine_filter::YEAR, data);
	int handled = 0;
	bool menu_still_open = false;
	auto open = [&] ()
	{
		flt->show_ui(r.ui(), r.container(), [&] (machine_filter &f)
		{
			EXPECT_EQ(flt.get(), &f);
			// The handler runs while the selector is still the top menu, so a handler must not
			// take the selector for closed. The variable keeps what was seen at that moment for a
			// check outside.
			menu_still_open = dynamic_cast<ui::menu_selector *>(r.top()) != nullptr;
			++handled;
		});
		// show_ui() puts the menu on the stack; the manager has to show it and run a frame before
		// it takes keys.
		r.ui().show_menu();
		r.frame();
		auto *const selector = dynamic_cast<ui::menu_selector *>(r.top());
		EXPECT_NE(nullptr, selector);
		return selector;
	};

	ui::menu_selector *selector = open();
	ASSERT_NE(nullptr, selector);
	EXPECT_EQ((std::vector<std::string>{ "1990", "1991", "1992" }), selector->choices());
	EXPECT_EQ(0, selector->selected_index()) << "the chosen value is preselected";
	selector->set_selected_index(2);
	r.tap(ui::UI_SELECT);
	r.frame();
	// One pick must give one call, even though the menu also closes, and the filter must already
	// carry the new value.
	EXPECT_EQ(1, handled);
	EXPECT_TRUE(menu_still_open);
	EXPECT_STREQ("1992", flt->filter_text());
	EXPECT_EQ(nullptr, dynamic_cast<ui::menu_selector *>(r.top()));

	// a match of a typed search hands back its place in the whole list
	selector = open();
	ASSERT_NE(nullptr, selector);
	// The second opening starts at "1992", the value picked before, which shows that the
	// preselection follows the filter.
	EXPECT_EQ(2, selector->selected_index());
	for (char32_t ch : U"1991")
	{
		// The literal includes its terminating zero, and the loop would otherwise type it as a
		// character.
		if (!ch)
			break;
		r.type_char(ch);
		r.frame();
		r.frame();
	}
	ASSERT_EQ("1991", selector->search());
	ASSERT_EQ("1991", selector->items()[std::size_t(selector->selected_index())].text);
	r.tap(ui::UI_SELECT);
	r.frame();
	EXPECT_EQ(2, handled);
	EXPECT_STREQ("1991", flt->filter_text());

	// leaving without a pick changes nothing and calls nothing
	selector = open();
	ASSERT_NE(nullptr, selector);
	// The highlighted row is moved away from the filter's value first. Otherwise a cancel that
	// took over the highlighted row would go unnoticed.
	selector->set_selected_index(0);
	r.tap(ui::UI_CANCEL);
	r.frame();
	EXPECT_EQ(nullptr, dynamic_cast<ui::menu_selector *>(r.top()));
	EXPECT_EQ(2, handled);
	EXPECT_STREQ("1991", flt->filter_text());
}

//-------------------------------------------------
//  menus of the category and custom filters
//-------------------------------------------------

// one row of a menu as "text|subtext|flags", the separator as "-"
std::vector<std::string> rows(const ui::menu &m)
{
	// The number at the end of a row holds the arrow bits, 1 for left and 2 for right, so
	// "Group|Two|1" can step back but not on. The last item is dropped without a look at it, so
	// this suits menus that end in a back item.
	std::vector<std::string> result;
	for (const ui::menu_item &item : m.items())
	{
		if (item.type == ui::ITEM_TYPE_SEPARATOR)
			result.emplace_back("-");
		else
			result.push_back(item.text + "|" + item.subtext + "|" + std::to_string(item.flags));
	}
	// the framework's back item
	if (!result.empty())
		result.pop_back();
	return result;
}

// Searches by reference and not by text, which lets a test ask for a row whose label or position
// may change.
bool has_row(const ui::menu &m, std::uintptr_t ref)
{
	for (const ui::menu_item &item : m.items())
		if (std::uintptr_t(item.ref) == ref)
			return true;
	return false;
}

// The started rig with the menu of a filter on top; a key on the row of a
// reference, and the rows shown after it.
struct filter_menu_rig
{
	filter_menu_rig() { r.start(); }

	template <class F>
	void open(F &flt)
	{
		// The lambda keeps this rig's address, so the rig has to outlive the menus it opened.
		// Addresses are stored as plain pointers because filters of both families are opened
		// through here.
		flt.show_ui(r.ui(), r.container(), [this] (auto &f) { handed.push_back(&f); });
		r.ui().show_menu();
		r.frame();
		// Remembers the filter's own menu. After a list opened from it has closed, comparing with
		// top() shows that the very same menu is back.
		configure = r.top();
	}

	// true when the key reached a row of that reference
	bool press(std::uintptr_t ref, int key)
	{
		ui::menu *const m = r.top();
		for (std::size_t i = 0; i < m->items().size(); ++i)
		{
			if (std::uintptr_t(m->items()[i].ref) == ref)
			{
				// Keys act on the selected row, so the row is selected by its place before the key
				// is tapped.
				m->set_selected_index(int(i));
				r.tap(key);
				r.frame();
				r.frame();
				// Leaves at once: during the frames the menu may have rebuilt its rows or another
				// may have come on top, so neither the index nor the loop can go on.
				return true;
			}
		}
		return false;
	}
	// The cancel closes the filter's menu, and it is on this closing that the filter's handler is
	// called. The tests therefore count handed after close().
	void close()
	{
		r.tap(ui::UI_CANCEL);
		r.frame();
	}

	ui::menu &top() { return *r.top(); }

	menutest::menu_rig r;
	ui::menu *configure = nullptr;
	std::vector<const void *> handed;
};

//-------------------------------------------------
//  category filter
//-------------------------------------------------

// Category files in "cat" over the selector's test systems, installed as the
// program's list: acmebios with its clone cdi490, cdimono1 with its clones
// cdimono2, cdi910 and cdi220.
class category_filter : public fetest::temp_tree
{
protected:
	void SetUp() override
	{
		temp_tree::SetUp();
		// The base has set up the temporary tree by now, and TearDown() undoes these steps in the
		// opposite order, with the tree last.
		menus = std::make_unique<filter_menu_rig>();
		table = std::make_unique<sgtest::installed_table>(sgtest::default_entries());
		std::filesystem::create_directories(root / "cat");
	}
	void TearDown() override
	{
		// The filters share one index through a plain pointer, so it is withdrawn before the
		// object goes. Tests that use category filters without an index also rely on it being
		// null.
		machine_filter::set_category_index(nullptr);
		index.reset();
		table.reset();
		menus.reset();
		temp_tree::TearDown();
	}

	// the index over the files written so far
	void load_index()
	{
		// The path has to be set before the index is built from the options. A test writes its
		// files first and calls this afterwards.
		options.set_value("categorypath", path("cat").c_str(), 151);
		index = std::make_unique<inifile_manager>(options);
		machine_filter::set_category_index(index.get());
	}

	// A null value is allowed and leads to the first group of the first file.
	machine_filter::ptr make(const char *value) const { return machine_filter::create(machine_filter::CATEGORY, data, value, nullptr, 0); }

	bool passes(const machine_filter &flt, const char *name) const
	{
		// Builds a fresh record for the one question, so nothing but the driver can influence the
		// answer.
		return flt.apply(ui_system_info(table->driver(name), 0, false));
	}
	std::vector<std::string> passed(const machine_filter &flt) const
	{
		std::vector<std::string> names;
		// The expected lists follow this order. "romless" belongs to neither family, so it passes
		// when there is no category to choose but not by way of a parent.
		for (const char *name : { "acmebios", "cdi490", "cdimono1", "cdimono2", "cdi910", "cdi220", "romless" })
			if (passes(flt, name))
				names.emplace_back(name);
		return names;
	}

	ui_options options;
	machine_filter_data data;
	std::unique_ptr<filter_menu_rig> menus;
	std::unique_ptr<sgtest::installed_table> table;
	std::unique_ptr<inifile_manager> index;
};

TEST_F(category_filter, values_select_file_and_group)
{
	// One group is called "x/y" and another "x", so that cutting a value at the wrong slash would
	// pick an existing but different group.
	write("cat/a.ini", "[First]\nacmebios\n[x/y]\ncdimono1\n[x]\ncdi220\n");
	write("cat/b.ini", "[Group]\ncdi910\n");
	load_index();
	// The value is cut at its first slash: "a.ini/x/y" is the file "a.ini" with the group "x/y".
	// An unknown file leads to the first file, an unknown group to the first group of the file
	// named, and neither makes the filter fail.
	const struct { const char *value; const char *text; } cases[] = {
		// only the first "/" separates
		{ "a.ini/x/y", "a.ini/x/y" },
		{ "a.ini/x", "a.ini/x" },
		{ "b.ini/Group", "b.ini/Group" },
		// no "/": the file's first group
		{ "b.ini", "b.ini/Group" },
		{ "a.ini", "a.ini/First" },
		// names compare exactly: the first file, or the file's first group
		{ "B.INI/Group", "a.ini/First" },
		{ "a.ini/X/Y", "a.ini/First" },
		{ "gone.ini/x", "a.ini/First" },
		{ "", "a.ini/First" },
	};
	for (const auto &c : cases)
	{
		const machine_filter::ptr flt = make(c.value);
		EXPECT_STREQ(c.text, flt->filter_text()) << c.value;
		EXPECT_STREQ(c.text, flt->adjust_text()) << c.value;
		EXPECT_TRUE(flt->wants_adjuster());
		// There are several files and groups to choose from, but no arrows: the choice has two
		// parts and is made in the filter's own menu instead.
		EXPECT_EQ(0U, flt->arrow_flags());
		EXPECT_FALSE(flt->adjust_left());
		EXPECT_FALSE(flt->adjust_right());
	}
	EXPECT_EQ(std::vector<std::string>{ "cdimono1" }, passed(*make("a.ini/x/y")));
	EXPECT_EQ(std::vector<std::string>{ "cdi220" }, passed(*make("a.ini/x")));

	// the value written is the one read
	const machine_filter::ptr flt = make("a.ini/x/y");
	const std::string text = filtertest::written_lines(path("ui"), [&flt] (emu_file &file) { flt->save_ini(file, 1); });
	EXPECT_EQ("  Category = a.ini/x/y\n", text);
	ram_file back(text);
	const machine_filter::ptr read = machine_filter::create(back.file, data, 1);
	ASSERT_NE(nullptr, read);
	EXPECT_STREQ("a.ini/x/y", read->filter_text());
}

TEST_F(category_filter, clones_of_listed_parents)
{
	// The three files have the same contents, so a difference in what they pass can come only from
	// their names. The unusual case of the first two shows that it does not matter to the
	// recognition.
	for (const char *name : { "Category.INI", "ALLTIME.ini", "other.ini" })
		write(std::string("cat/") + name, "[Parents]\nacmebios\ncdimono1\n[Clone]\ncdimono2\n");
	load_index();
	// the two well-known files include clones from the start
	EXPECT_EQ((std::vector<std::string>{ "acmebios", "cdi490", "cdimono1", "cdimono2", "cdi910", "cdi220" }), passed(*make("Category.INI/Parents")));
	EXPECT_EQ((std::vector<std::string>{ "acmebios", "cdi490", "cdimono1", "cdimono2", "cdi910", "cdi220" }), passed(*make("ALLTIME.ini/Parents")));
	// For this file clones have to be asked for, so just the two listed parents pass and their
	// four clones do not.
	EXPECT_EQ((std::vector<std::string>{ "acmebios", "cdimono1" }), passed(*make("other.ini/Parents")));
	// a parent never passes through a listed clone
	EXPECT_EQ(std::vector<std::string>{ "cdimono2" }, passed(*make("Category.INI/Clone")));

	// clones follow the menu's choice
	machine_filter::ptr flt = make("other.ini/Parents");
	menus->open(*flt);
	EXPECT_EQ((std::vector<std::string>{ "File|other.ini|1", "Group|Parents|1", "Include clones|No|2", "-" }), rows(menus->top()));
	// Row 3 is the clone choice. It is an arrow row with two positions: "No" can step right and
	// "Yes" can step left, as the flags 2 and 1 say.
	EXPECT_TRUE(menus->press(3, ui::UI_RIGHT));
	EXPECT_EQ("Include clones|Yes|1", rows(menus->top())[2]);
	menus->close();
	ASSERT_EQ(1U, menus->handed.size());
	EXPECT_EQ(flt.get(), menus->handed[0]);
	// The parents listed in the file now bring their clones along, so the same group passes six
	// systems where it passed two before.
	EXPECT_EQ((std::vector<std::string>{ "acmebios", "cdi490", "cdimono1", "cdimono2", "cdi910", "cdi220" }), passed(*flt));
	// the clone choice is not part of the value
	EXPECT_STREQ("other.ini/Parents", flt->filter_text());
}

TEST_F(category_filter, the_loaded_set_is_kept_until_file_or_group_change)
{
	write("cat/a.ini", "[One]\ncdimono1\n[Two]\ncdi910\n");
	load_index();
	machine_filter::ptr flt = make("a.ini/One");
	// The file is read at the first question and not when the filter is made, so this check has to
	// come before the file is removed.
	EXPECT_TRUE(passes(*flt, "cdimono1"));
	std::filesystem::remove(root / "cat/a.ini");
	{
		fetest::capture cap;
		EXPECT_TRUE(passes(*flt, "cdimono1")) << "read once";
		// A second attempt to read the removed file would have reported an error, so silence
		// proves that the set in memory was used.
		EXPECT_TRUE(cap.messages.empty());
	}

	// unchanged: kept, and the handler still called
	menus->open(*flt);
	menus->close();
	EXPECT_EQ(1U, menus->handed.size());
	EXPECT_TRUE(passes(*flt, "cdimono1"));

	// another group and back is no change either
	menus->open(*flt);
	EXPECT_TRUE(menus->press(2, ui::UI_RIGHT));
	EXPECT_EQ("Group|Two|1", rows(menus->top())[1]);
	// The group is "Two" for a moment, but on closing the choice equals the old one, so the set is
	// kept. Were it dropped at each step, the check after this would fail on the missing file.
	EXPECT_TRUE(menus->press(2, ui::UI_LEFT));
	menus->close();
	EXPECT_TRUE(passes(*flt, "cdimono1"));

	// a new group reads the file again, which is gone now
	menus->open(*flt);
	EXPECT_TRUE(menus->press(2, ui::UI_RIGHT));
	menus->close();
	EXPECT_EQ(3U, menus->handed.size());
	EXPECT_STREQ("a.ini/Two", flt->filter_text());
	fetest::capture cap;
	// A file that cannot be read gives an empty group, and nothing passes. That differs from
	// having no category files at all, where the filter lets everything through.
	EXPECT_EQ(std::vector<std::string>{ }, passed(*flt));
	// Seven systems were asked for, yet the message appears once: the failed read is remembered
	// and not repeated for each system.
	EXPECT_EQ((std::vector<std::string>{ "Failed to open category file a.ini for reading\n" }), cap.on(OSD_OUTPUT_CHANNEL_ERROR));
}

TEST_F(category_filter, without_category_files)
{
	// The first round has no index, the second an index over the empty directory made in SetUp().
	// The filter has to behave the same in both.
	for (bool with_index : { false, true })
	{
		if (with_index)
			load_index();
		machine_filter::ptr flt = make("a.ini/One");
		EXPECT_EQ((std::vector<std::string>{ "acmebios", "cdi490", "cdimono1", "cdimono2", "cdi910", "cdi220", "romless" }), passed(*flt));
		EXPECT_STREQ("[no category INI files]", flt->adjust_text());
		EXPECT_EQ(nullptr, flt->filter_text());
		EXPECT_FALSE(flt->wants_adjuster());
		EXPECT_EQ("Category = \n", filtertest::written_lines(path("ui"), [&flt] (emu_file &file) { flt->save_ini(file, 0); }));

		menus->open(*flt);
		EXPECT_EQ((std::vector<std::string>{ "No category INI files found||16", "-" }), rows(menus->top()));
		menus->close();
		// The rig lives through both rounds, so the calls add up: one after the first, two after
		// the second.
		EXPECT_EQ(with_index ? 2U : 1U, menus->handed.size());
	}
}

TEST_F(category_filter, one_file_of_one_group_shows_no_arrows)
{
	write("cat/only.ini", "[Only]\ncdimono1\n");
	load_index();
	// No value is given, so the filter settles on the only file and its only group.
	machine_filter::ptr flt = make(nullptr);
	EXPECT_STREQ("only.ini/Only", flt->filter_text());
	menus->open(*flt);
	const std::vector<std::string> shown{ "File|only.ini|0", "Group|Only|0", "Include clones|No|2", "-" };
	EXPECT_EQ(shown, rows(menus->top()));
	// Both rows are at both ends of their lists at once, so a key to either side must leave them
	// as they are instead of wrapping around.
	for (int key : { ui::UI_LEFT, ui::UI_RIGHT })
		for (std::uintptr_t row : { 1U, 2U })
		{
			EXPECT_TRUE(menus->press(row, key));
			EXPECT_EQ(shown, rows(menus->top()));
		}
	menus->close();
	EXPECT_STREQ("only.ini/Only", flt->filter_text());
}

TEST_F(category_filter, files_and_groups_from_the_menu)
{
	write("cat/a.ini", "[One]\ncdimono1\n[Two]\ncdi910\n");
	write("cat/b.ini", "[Three]\nacmebios\n");
	load_index();
	machine_filter::ptr flt = make("a.ini/Two");
	menus->open(*flt);
	// "a.ini" is the first of two files and steps right only, while "Two" is the last of its two
	// groups and steps left only.
	EXPECT_EQ((std::vector<std::string>{ "File|a.ini|2", "Group|Two|1", "Include clones|No|2", "-" }), rows(menus->top()));
	// each file keeps its own choice while the menu is open
	EXPECT_TRUE(menus->press(1, ui::UI_RIGHT));
	EXPECT_EQ((std::vector<std::string>{ "File|b.ini|1", "Group|Three|0", "Include clones|No|2", "-" }), rows(menus->top()));
	// Turns clones on while "b.ini" is shown. Back on "a.ini" the row must still say "No", and the
	// group must still be "Two".
	EXPECT_TRUE(menus->press(3, ui::UI_SELECT));
	EXPECT_TRUE(menus->press(1, ui::UI_LEFT));
	EXPECT_EQ((std::vector<std::string>{ "File|a.ini|2", "Group|Two|1", "Include clones|No|2", "-" }), rows(menus->top()));

	// the group list, with the shown group preselected
	EXPECT_TRUE(menus->press(2, ui::UI_SELECT));
	auto *const groups = dynamic_cast<ui::menu_selector *>(&menus->top());
	ASSERT_NE(nullptr, groups);
	EXPECT_EQ((std::vector<std::string>{ "One", "Two" }), groups->choices());
	EXPECT_EQ(1, groups->selected_index());
	groups->set_selected_index(0);
	menus->r.tap(ui::UI_SELECT);
	menus->r.frame();
	menus->r.frame();
	// The list was opened above this menu, and after the pick the same object is on top again,
	// already showing the group taken.
	EXPECT_EQ(menus->configure, &menus->top());
	EXPECT_EQ("Group|One|2", rows(menus->top())[1]);

	// the file list
	EXPECT_TRUE(menus->press(1, ui::UI_SELECT));
	auto *const files = dynamic_cast<ui::menu_selector *>(&menus->top());
	ASSERT_NE(nullptr, files);
	EXPECT_EQ((std::vector<std::string>{ "a.ini", "b.ini" }), files->choices());
	files->set_selected_index(1);
	menus->r.tap(ui::UI_SELECT);
	menus->r.frame();
	menus->r.frame();
	// b.ini's choice of clones came along
	EXPECT_EQ((std::vector<std::string>{ "File|b.ini|1", "Group|Three|0", "Include clones|Yes|1", "-" }), rows(menus->top()));
	menus->close();
	EXPECT_STREQ("b.ini/Three", flt->filter_text());
	// "Three" lists acmebios alone; cdi490 passes as its clone because of the "Yes" that was set
	// for this file earlier.
	EXPECT_EQ((std::vector<std::string>{ "acmebios", "cdi490" }), passed(*flt));
}

//-------------------------------------------------
//  custom filters
//-------------------------------------------------

// the lines a filter writes at depth 0
class custom_filter : public fetest::temp_tree
{
protected:
	// A template because both families are written here. Comparing the text a filter saves is how
	// the tests look at the filters a custom filter holds.
	template <class F>
	std::string lines(const F &flt) { return filtertest::written_lines(path("ui"), [&flt] (emu_file &file) { flt.save_ini(file, 0); }); }
};

TEST_F(custom_filter, filters_of_one_inclusion_type_are_alternatives)
{
	const system_set systems(maker_entries());
	const machine_filter::ptr flt = read_machine(
			"Custom Filter = 3\n  Manufacturer = Acme\n  Manufacturer = Philips\n  Working = 1\n", systems.data);
	ASSERT_NE(nullptr, flt);
	EXPECT_EQ(machine_filter::CUSTOM_FILTER, flt->get_type());
	// The two makers are alternatives and "Working" is a further condition. Acme or Philips leaves
	// five systems, and the two broken ones then fall out.
	EXPECT_EQ((std::vector<std::string>{ "acme1", "acme2", "phil1" }), systems.passed(*flt));

	// two types of values must both pass
	EXPECT_EQ((std::vector<std::string>{ "acme1", "acmebad" }), systems.passed(*read_machine(
			"Custom Filter = 2\n  Manufacturer = Acme\n  Year = 1991\n", systems.data)));
	// Four systems could pass by maker alone in 1992 and 1993, but the year admits 1991 only. The
	// makers follow the year here, so the grouping does not depend on which type comes first.
	EXPECT_EQ((std::vector<std::string>{ "acme1", "acmebad", "zed1" }), systems.passed(*read_machine(
			"Custom Filter = 4\n  Year = 1991\n  Manufacturer = Acme\n  Manufacturer = Philips\n  Manufacturer = Zed\n", systems.data)));

	// The custom filter has no single value to show, but it still wants an adjuster row, since
	// that row leads to its menu.
	EXPECT_EQ(nullptr, flt->filter_text());
	EXPECT_TRUE(flt->wants_adjuster());
	EXPECT_STREQ("<set up filters>", flt->adjust_text());
	EXPECT_EQ(0U, flt->arrow_flags());
	EXPECT_FALSE(flt->adjust_left());
	EXPECT_FALSE(flt->adjust_right());
}

TEST_F(custom_filter, reading_stops_at_what_it_cannot_hold)
{
	machine_filter_data data;
	// The number written back is that of the filters kept, not the one claimed: "2" followed by
	// "Working" and "Favorites" becomes 1. The count is read as a leading integer, so " 2" and
	// "+2" count as 2 and "1x" as 1, while text or a value below 1 reads no filters. At the first
	// line that cannot be held the reading ends, and good lines after it are not picked up.
	const struct { const char *text; const char *held; } cases[] = {
		{ "Custom Filter = 2\n  Working = 1\n  Parents = 1\n", "Custom Filter = 2\n  Working = 1\n  Parents = 1\n" },
		// nothing to read, or nothing kept: one "Available"
		{ "Custom Filter = 2\n", "Custom Filter = 1\n  Available = 1\n" },
		{ "Custom Filter = 0\n  Working = 1\n", "Custom Filter = 1\n  Available = 1\n" },
		{ "Custom Filter = -1\n  Working = 1\n", "Custom Filter = 1\n  Available = 1\n" },
		{ "Custom Filter = x\n  Working = 1\n", "Custom Filter = 1\n  Available = 1\n" },
		{ "Custom Filter = \n  Working = 1\n", "Custom Filter = 1\n  Available = 1\n" },
		{ "Custom Filter =  2\n  Working = 1\n", "Custom Filter = 1\n  Working = 1\n" },
		{ "Custom Filter = 1x\n  Working = 1\n  Parents = 1\n", "Custom Filter = 1\n  Working = 1\n" },
		{ "Custom Filter = +2\n  Working = 1\n  Parents = 1\n", "Custom Filter = 2\n  Working = 1\n  Parents = 1\n" },
		// a count past any integer reads as many as there are, up to eight
		{ "Custom Filter = 99999999999999999999999\n  Working = 1\n  Parents = 1\n", "Custom Filter = 2\n  Working = 1\n  Parents = 1\n" },
		{ "Custom Filter = -99999999999999999999999\n  Working = 1\n", "Custom Filter = 1\n  Available = 1\n" },
		{ "Custom Filter = 2\n  Favorites = 1\n  Working = 1\n", "Custom Filter = 1\n  Available = 1\n" },
		{ "Custom Filter = 2\n  Working = 1\n  Favorites = 1\n", "Custom Filter = 1\n  Working = 1\n" },
		{ "Custom Filter = 2\n  Unfiltered = 1\n", "Custom Filter = 1\n  Available = 1\n" },
		{ "Custom Filter = 2\n  Custom Filter = 1\n    Working = 1\n", "Custom Filter = 1\n  Available = 1\n" },
		{ "Custom Filter = 2\n  Working = 1\n  Nothing = 1\n", "Custom Filter = 1\n  Working = 1\n" },
		{ "Custom Filter = 2\nWorking = 1\n", "Custom Filter = 1\n  Available = 1\n" },
		// a contradiction ends the reading; a type may repeat
		{ "Custom Filter = 4\n  Available = 1\n  Working = 1\n  Unavailable = 1\n  Parents = 1\n", "Custom Filter = 2\n  Available = 1\n  Working = 1\n" },
		{ "Custom Filter = 3\n  Clones = 1\n  Clones = 1\n  Parents = 1\n", "Custom Filter = 2\n  Clones = 1\n  Clones = 1\n" },
	};
	for (const auto &c : cases)
	{
		const machine_filter::ptr flt = read_machine(c.text, data);
		// A line that names the custom filter gives a filter in each of these cases, however
		// little of what follows can be used.
		ASSERT_NE(nullptr, flt) << c.text;
		EXPECT_EQ(c.held, lines(*flt)) << c.text;
	}

	// at most eight; the rest stays unread
	std::string twelve = "Custom Filter = 12\n";
	// The ninth line differs from the first eight, so the next read tells whether the reader
	// stopped right after the eighth.
	for (int i = 0; i < 12; ++i)
		twelve += (i < 8) ? "  Working = 1\n" : "  Parents = 1\n";
	ram_file file(twelve);
	const machine_filter::ptr eight = machine_filter::create(file.file, data);
	EXPECT_EQ(0U, lines(*eight).find("Custom Filter = 8\n"));
	// The lines left over are still indented, so they are read at depth 1.
	const machine_filter::ptr next = machine_filter::create(file.file, data, 1);
	ASSERT_NE(nullptr, next);
	EXPECT_EQ(machine_filter::PARENTS, next->get_type());

	// made without a file: one "Available"
	EXPECT_EQ("Custom Filter = 1\n  Available = 1\n", lines(*machine_filter::create(machine_filter::CUSTOM_FILTER, data)));
	software_filter_data sdata;
	EXPECT_EQ("Custom Filter = 1\n  Available = 1\n", lines(*software_filter::create(software_filter::CUSTOM_FILTER, sdata)));
	// software filters may hold favourites, but not two support levels
	EXPECT_EQ("Custom Filter = 2\n  Favorites = 1\n  Supported = 1\n", lines(*read_software(
			"Custom Filter = 3\n  Favorites = 1\n  Supported = 1\n  Unsupported = 1\n", sdata)));
}

TEST_F(custom_filter, both_families_read_back_what_they_wrote)
{
	const system_set systems(maker_entries());
	// The category has no value because no index is set in this fixture. It is written as
	// "Category = " and must come back in the same form, together with the other four.
	const std::string machine_text =
			"Custom Filter = 5\n  Manufacturer = Philips\n  Year = 1992\n  Not Working = 1\n  Clones = 1\n  Category = \n";
	const machine_filter::ptr flt = read_machine(machine_text, systems.data);
	const std::string machine_lines = lines(*flt);
	EXPECT_EQ(machine_text, machine_lines);
	// What was written from the read filter reads to the same filter again, so nothing is lost or
	// reordered on a second pass.
	EXPECT_EQ(machine_lines, lines(*read_machine(machine_lines, systems.data)));

	software_filter_data data;
	// A value has to be in the data set to be found again; otherwise the filter would take the
	// first entry, or none, and the written text would differ.
	data.add_year("1993");
	data.add_publisher("Acme");
	data.add_info(software_info_item("developer", "Dev"));
	data.add_info(software_info_item("distributor", "Dist"));
	data.add_info(software_info_item("author", "Au"));
	data.add_info(software_info_item("programmer", "Pro"));
	data.add_region("Game (Euro)");
	data.add_device_type("cdrom");
	data.add_list("cdi", "CD-i discs");
	data.finalise();
	const std::string software_text =
			"Custom Filter = 8\n  Year = 1993\n  Publisher = Acme\n  Developer = Dev\n  Distributor = Dist\n"
			"  Author = Au\n  Programmer = Pro\n  Release Region = Euro\n  Device Type = cdrom\n";
	// Nine software types carry a value and one custom filter holds at most eight filters, so the
	// ninth goes into a second text with types that have no value.
	const std::string more = "Custom Filter = 3\n  Software List = CD-i discs\n  Favorites = 1\n  Partially Supported = 1\n";
	EXPECT_EQ(software_text, lines(*read_software(software_text, data)));
	EXPECT_EQ(more, lines(*read_software(more, data)));

	// a custom filter written inside another file reads at its depth
	const std::string nested = filtertest::written_lines(path("ui"), [&flt] (emu_file &file) { flt->save_ini(file, 1); });
	ram_file back(nested);
	// At depth 1 the custom filter's own line has two leading spaces and its parts have four. The
	// reader must look for the parts one depth further in than the line it started with.
	const machine_filter::ptr read = machine_filter::create(back.file, systems.data, 1);
	ASSERT_NE(nullptr, read);
	EXPECT_EQ(machine_lines, lines(*read));
}

TEST_F(custom_filter, adorned_names_point_at_the_first_slot_of_a_type)
{
	software_filter_data data;
	// The data set is empty, so both years are held without a value. Slots 3 and 4 have the same
	// type, and the name must carry the number 3.
	const software_filter::ptr flt = read_software("Custom Filter = 4\n  Available = 1\n  Clones = 1\n  Year = \n  Year = \n", data);
	EXPECT_EQ(convert_command_glyph("@custom3 ") + "Year", flt->adorned_display_name(software_filter::YEAR));
	EXPECT_EQ(convert_command_glyph("@custom1 ") + "Available", flt->adorned_display_name(software_filter::AVAILABLE));
	EXPECT_EQ(convert_command_glyph("_> ") + "Custom Filter", flt->adorned_display_name(software_filter::CUSTOM_FILTER));
	// A type in none of the slots gets its plain name.
	EXPECT_EQ("Publisher", flt->adorned_display_name(software_filter::PUBLISHER));
	// If the conversion gave its input back unchanged, the comparisons above would hold without a
	// glyph; this check rules that out.
	EXPECT_NE(convert_command_glyph("@custom3 "), "@custom3 ") << "a glyph of the UI font";
}

// the rows of the custom filter's menu, the custom filter on a started rig
class custom_menu : public custom_filter
{
protected:
	void SetUp() override
	{
		custom_filter::SetUp();
		menus = std::make_unique<filter_menu_rig>();
	}
	void TearDown() override
	{
		// The menus go before the base class takes its tree away, the reverse of SetUp().
		menus.reset();
		custom_filter::TearDown();
	}

	std::unique_ptr<filter_menu_rig> menus;
};

// References of the menu's rows. Slots count from 0: slot n has its type row at 1 + n and its
// value row at 9 + n, so eight slots fill 1 to 8 and 9 to 16, and the two commands follow at 17
// and 18.
enum : std::uintptr_t { TYPE_ROW = 1, ADJUST_ROW = 9, REMOVE_ROW = 17, ADD_ROW = 18 };

TEST_F(custom_menu, adding_and_removing_filters)
{
	machine_filter_data data;
	machine_filter::ptr flt = machine_filter::create(machine_filter::CUSTOM_FILTER, data);
	menus->open(*flt);
	// A new custom filter starts with one "Available". It has a right arrow only, since nothing
	// that may be chosen lies to its left.
	EXPECT_EQ((std::vector<std::string>{ "Filter 1|Available|2", "-", "Add filter||0", "-" }), rows(menus->top()));
	EXPECT_FALSE(has_row(menus->top(), REMOVE_ROW)) << "one filter stays";

	// the lowest type that contradicts nothing: "Available" again, selected
	EXPECT_TRUE(menus->press(ADD_ROW, ui::UI_SELECT));
	EXPECT_EQ((std::vector<std::string>{ "Filter 1|Available|2", "-", "Filter 2|Available|2", "-", "Remove last filter||0", "Add filter||0", "-" }),
			rows(menus->top()));
	// The selection moves to the slot just added, whose reference is 2, so a further key acts on
	// the new filter.
	EXPECT_EQ(TYPE_ROW + 1, std::uintptr_t(menus->top().selection_ref()));

	// Two filters exist at this point, and six more fill the eight slots.
	for (int i = 2; i < 8; ++i)
		EXPECT_TRUE(menus->press(ADD_ROW, ui::UI_SELECT));
	EXPECT_TRUE(has_row(menus->top(), TYPE_ROW + 7));
	EXPECT_FALSE(has_row(menus->top(), ADD_ROW)) << "eight filters at most";
	EXPECT_EQ(TYPE_ROW + 7, std::uintptr_t(menus->top().selection_ref()));

	EXPECT_TRUE(menus->press(REMOVE_ROW, ui::UI_SELECT));
	// The last slot goes, and with a place free the row for adding returns.
	EXPECT_FALSE(has_row(menus->top(), TYPE_ROW + 7));
	EXPECT_TRUE(has_row(menus->top(), ADD_ROW));
	menus->close();
	ASSERT_EQ(1U, menus->handed.size());
	EXPECT_EQ(flt.get(), menus->handed[0]);
	EXPECT_EQ(0U, lines(*flt).find("Custom Filter = 7\n"));
}

TEST_F(custom_menu, a_contradiction_is_never_offered)
{
	machine_filter_data data;
	// Each slot limits the other: "Available" in the first rules out "Unavailable" in the second,
	// and "Working" in the second rules out "Not Working" in the first.
	machine_filter::ptr flt = read_machine("Custom Filter = 2\n  Available = 1\n  Working = 1\n", data);
	menus->open(*flt);
	// from "Working" to the left: "Unavailable" is skipped
	EXPECT_EQ("Filter 2|Working|3", rows(menus->top())[2]);
	EXPECT_TRUE(menus->press(TYPE_ROW + 1, ui::UI_LEFT));
	EXPECT_EQ("Filter 2|Available|2", rows(menus->top())[2]);
	// the first slot may not step to "Unavailable" while the second holds
	// "Available", nor to "Unfiltered"
	EXPECT_EQ("Filter 1|Available|2", rows(menus->top())[0]);
	// To the right of "Available" lies "Unavailable", which the other slot forbids, so the step
	// goes on to "Working".
	EXPECT_TRUE(menus->press(TYPE_ROW, ui::UI_RIGHT));
	EXPECT_EQ("Filter 1|Working|3", rows(menus->top())[0]);

	// the type list leaves out the contradiction, "Favorites" and the
	// custom filter itself
	EXPECT_TRUE(menus->press(TYPE_ROW + 1, ui::UI_SELECT));
	auto *const types = dynamic_cast<ui::menu_selector *>(&menus->top());
	ASSERT_NE(nullptr, types);
	std::vector<std::string> expected;
	// Type 0, "Unfiltered", and the custom filter after 20 are outside the loop. The first slot
	// now holds "Working", which removes "Not Working"; "Unavailable" is offered again because the
	// slot being changed does not count against itself.
	for (int t = 1; t <= 20; ++t)
		if (t != machine_filter::FAVORITES && t != machine_filter::NOT_WORKING)
			expected.emplace_back(machine_filter::display_name(machine_filter::type(t)));
	EXPECT_EQ(expected, types->choices());
	// The second slot holds "Available", which is type 1 and so the first entry of the list.
	EXPECT_EQ(0, types->selected_index()) << "the slot's type";
	// the sixth entry is "Category"
	types->set_selected_index(5);
	menus->r.tap(ui::UI_SELECT);
	menus->r.frame();
	menus->r.frame();
	EXPECT_EQ(menus->configure, &menus->top());
	EXPECT_EQ("Filter 2|Category|3", rows(menus->top())[2]);
	// After the list closes, the selection is still on the slot whose type was changed.
	EXPECT_EQ(menus->r.top()->selection_ref(), reinterpret_cast<void *>(TYPE_ROW + 1));
	menus->close();
	// The first slot kept the "Working" chosen with the arrow, and the second took the new type,
	// without a value because there are no category files.
	EXPECT_EQ("Custom Filter = 2\n  Working = 1\n  Category = \n", lines(*flt));

	// types in the menu keep within the range
	machine_filter::ptr last = read_machine("Custom Filter = 1\n  Horizontal Screen = 1\n", data);
	menus->open(*last);
	// No arrow to the right: what comes after this type is the custom filter, which may not hold
	// another of its kind.
	EXPECT_EQ("Filter 1|Horizontal Screen|1", rows(menus->top())[0]);
	menus->close();
}

TEST_F(custom_menu, a_value_survives_a_change_of_type_and_back)
{
	const system_set systems(maker_entries());
	// "Acme" is at position 1 of "", "Acme", "Philips" and "Zed", so its row can step both ways. A
	// type with a value has a second row beneath it; "Working" has none.
	machine_filter::ptr flt = read_machine("Custom Filter = 2\n  Manufacturer = Acme\n  Working = 1\n", systems.data);
	menus->open(*flt);
	EXPECT_EQ((std::vector<std::string>{ "Filter 1|Manufacturer|3", convert_command_glyph("^!") + "|Acme|3", "-",
			"Filter 2|Working|3", "-", "Remove last filter||0", "Add filter||0", "-" }), rows(menus->top()));

	// the adjuster row steps the maker
	EXPECT_TRUE(menus->press(ADJUST_ROW, ui::UI_RIGHT));
	EXPECT_EQ(convert_command_glyph("^!") + "|Philips|3", rows(menus->top())[1]);
	// The selection stays on the value row after a step, so repeated keys go on stepping the same
	// value.
	EXPECT_EQ(ADJUST_ROW, std::uintptr_t(menus->top().selection_ref()));

	// to "Year" and back: the maker is back
	EXPECT_TRUE(menus->press(TYPE_ROW, ui::UI_RIGHT));
	EXPECT_EQ("Filter 1|Year|3", rows(menus->top())[0]);
	// The year is a new filter and starts at the first year of the data set. The maker filter is
	// set aside with its value meanwhile, which is why "Philips" returns below.
	EXPECT_EQ(convert_command_glyph("^!") + "|1991|2", rows(menus->top())[1]);
	EXPECT_TRUE(menus->press(TYPE_ROW, ui::UI_LEFT));
	EXPECT_EQ("Filter 1|Manufacturer|3", rows(menus->top())[0]);
	EXPECT_EQ(convert_command_glyph("^!") + "|Philips|3", rows(menus->top())[1]);

	// the adjuster's own menu returns here
	EXPECT_TRUE(menus->press(ADJUST_ROW, ui::UI_SELECT));
	auto *const makers = dynamic_cast<ui::menu_selector *>(&menus->top());
	ASSERT_NE(nullptr, makers);
	// Position 3 of the makers is "Zed".
	makers->set_selected_index(3);
	menus->r.tap(ui::UI_SELECT);
	menus->r.frame();
	menus->r.frame();
	EXPECT_EQ(menus->configure, &menus->top());
	EXPECT_EQ(convert_command_glyph("^!") + "|Zed|1", rows(menus->top())[1]);
	// The list of makers has closed here, but that is a step inside the custom filter's menu; the
	// handler has to wait until that menu itself closes.
	EXPECT_TRUE(menus->handed.empty()) << "only the custom filter's menu hands the filter on";
	menus->close();
	ASSERT_EQ(1U, menus->handed.size());
	EXPECT_EQ("Custom Filter = 2\n  Manufacturer = Zed\n  Working = 1\n", lines(*flt));
	EXPECT_EQ((std::vector<std::string>{ "zed1" }), systems.passed(*flt));

	// set aside for one opening only
	menus->open(*flt);
	EXPECT_TRUE(menus->press(TYPE_ROW, ui::UI_RIGHT));
	menus->close();
	menus->open(*flt);
	EXPECT_TRUE(menus->press(TYPE_ROW, ui::UI_LEFT));
	// The previous opening ended on "Year", and the maker set aside went with it. Going back makes
	// a new maker filter, which starts at the first entry, the empty maker, instead of "Zed".
	EXPECT_EQ(convert_command_glyph("^!") + "||2", rows(menus->top())[1]);
	menus->close();
}

//-------------------------------------------------
//  custom filters over categories
//-------------------------------------------------

TEST_F(category_filter, custom_filters_of_categories)
{
	write("cat/a.ini", "[One]\ncdimono1\n[Two]\ncdi910\nacmebios\n");
	load_index();
	// Two categories are alternatives like two makers, so the groups are joined. Clones are not
	// included for this file, and therefore cdi490 stays out although acmebios is listed.
	EXPECT_EQ((std::vector<std::string>{ "acmebios", "cdimono1", "cdi910" }), passed(*read_machine(
			"Custom Filter = 2\n  Category = a.ini/One\n  Category = a.ini/Two\n", data)));

	machine_filter_data years;
	years.add_year("1991");
	years.add_year("1992");
	// Category and year are different types, so both must pass: cdi910 is in the group as well but
	// falls out on the year. The fixture's data set has no years, and a year filter without a list
	// passes everything, so this test fills its own.
	EXPECT_EQ(std::vector<std::string>{ "acmebios" }, passed(*read_machine(
			"Custom Filter = 2\n  Category = a.ini/Two\n  Year = 1991\n", years)));
}

} // anonymous namespace
