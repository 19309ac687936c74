// The filter data sets, the filter text form and the yes/no filters.
#include "frontend/ui/support/filter_files.h"
#include "frontend/ui/support/runners.h"
#include "frontend/ui/support/system_table.h"

#include "frontend/favorites.h"
#include "frontend/ui/selector/filters.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/utils.h"
#include "frontend/ui_options.h"

#include "emu/media/fileio.h"
#include "emu/media/softlist.h"
#include "emu/render/container.h"
#include "util/language.h"

#include "frontend/frontend_fixture.h"
#include "frontend/mo_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using ui::machine_filter;
using ui::machine_filter_data;
using ui::software_filter;
using ui::software_filter_data;

using filtertest::ram_file;

//-------------------------------------------------
//  data sets
//-------------------------------------------------

TEST(filter_data, manufacturers_are_reduced_sorted_and_unique)
{
	machine_filter_data data;
	for (const char *maker : { "Acme", "Acme (licensed)", "Foo(Bar)", "(none)", "Zed", "Acme" })
		data.add_manufacturer(maker);
	// The text is cut one character before the first parenthesis, so "Acme (licensed)" gives
	// "Acme" and "Foo(Bar)" loses a letter and gives "Fo". A parenthesis at the very start cuts
	// nothing, which keeps "(none)" whole.
	EXPECT_EQ((std::vector<std::string>{ "(none)", "Acme", "Fo", "Zed" }), data.manufacturers());
	for (const char *year : { "1991", "1990", "1991" })
		data.add_year(year);
	EXPECT_EQ((std::vector<std::string>{ "1990", "1991" }), data.years());
	// The lists were in order before this call already; finalising must not disturb or reduce them
	// a second time.
	data.finalise();
	EXPECT_EQ((std::vector<std::string>{ "(none)", "Acme", "Fo", "Zed" }), data.manufacturers());
}

TEST(filter_data, regions_come_from_the_first_word_of_the_first_parenthesis)
{
	// The word ends at the first character that is not a letter: "USA1" and "USA, Europe" both
	// give "USA", and "(Jpn" needs no closing parenthesis. "Rev" and "Demo" are no known regions,
	// and the "(Euro)" after "(Demo)" is not looked at. The spelling of the name is kept, so
	// "euro" and "Euro" are two values.
	const struct { const char *longname; const char *region; } cases[] = {
		{ "Game (euro)", "euro" },
		{ "Game (Euro)", "Euro" },
		{ "Game (Usa)", "Usa" },
		{ "Game", "<none>" },
		{ "Game (Rev 1)", "<none>" },
		{ "Game (Tw)", "Tw" },
		{ "Game (USA1)", "USA" },
		{ "Game (USA, Europe)", "USA" },
		{ "Game (Demo) (Euro)", "<none>" },
		{ "Game ()", "<none>" },
		{ "Game (", "<none>" },
		{ "Game (Jpn", "Jpn" },
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.region, software_filter_data::extract_region(c.longname)) << c.longname;

	software_filter_data data;
	for (const char *longname : { "Game (euro)", "Game (Euro)", "Game", "Other (Euro)" })
		data.add_region(longname);
	EXPECT_EQ((std::vector<std::string>{ "<none>", "Euro", "euro" }), data.regions());
}

TEST(filter_data, software_lists_of_the_software_data_set)
{
	software_filter_data data;
	for (const char *publisher : { "Zed", "(various)", "Acme (US)", "Acme" })
		data.add_publisher(publisher);
	// Unlike a manufacturer, a publisher that starts with a parenthesis is reduced to the empty
	// string, so "(various)" becomes "". "Acme (US)" and "Acme" fall together.
	EXPECT_EQ((std::vector<std::string>{ "", "Acme", "Zed" }), data.publishers());

	for (const char *year : { "1991", "1990", "1991" })
		data.add_year(year);
	EXPECT_EQ((std::vector<std::string>{ "1990", "1991" }), data.years());

	data.add_info(software_info_item("developer", "X"));
	data.add_info(software_info_item("developer", "A"));
	data.add_info(software_info_item("author", "Au"));
	data.add_info(software_info_item("programmer", "P"));
	data.add_info(software_info_item("distributor", "D"));
	// Item names compare with their case, so "Developer" is not "developer", and a name outside
	// the four collected ones adds to no list.
	data.add_info(software_info_item("Developer", "ignored"));
	data.add_info(software_info_item("compatibility", "ignored"));
	EXPECT_EQ((std::vector<std::string>{ "A", "X" }), data.developers());
	EXPECT_EQ(std::vector<std::string>{ "Au" }, data.authors());
	EXPECT_EQ(std::vector<std::string>{ "P" }, data.programmers());
	EXPECT_EQ(std::vector<std::string>{ "D" }, data.distributors());

	data.add_device_type("cdrom");
	data.add_device_type("cartridge");
	data.add_device_type("cdrom");
	EXPECT_EQ((std::vector<std::string>{ "cartridge", "cdrom" }), data.device_types());

	data.add_list("cdi", "CD-i discs");
	data.add_list("cdi", "CD-i discs again");
	// Lists are not made unique, unlike the other values. Names and descriptions stay parallel,
	// entry by entry, because the software list filter shows a description and compares the name
	// at the same position.
	EXPECT_EQ((std::vector<std::string>{ "cdi", "cdi" }), data.list_names());
	EXPECT_EQ((std::vector<std::string>{ "CD-i discs", "CD-i discs again" }), data.list_descriptions());
	data.finalise();
	EXPECT_EQ((std::vector<std::string>{ "", "Acme", "Zed" }), data.publishers());
}

TEST(filter_data, config_string_names_the_current_type)
{
	machine_filter_data data;
	EXPECT_EQ("Unfiltered", data.get_config_string());
	data.set_current_filter(machine_filter::MANUFACTURER);
	EXPECT_EQ("Manufacturer", data.get_config_string());
	// over an empty list the filter has no value
	ASSERT_NE(nullptr, data.get_filter(machine_filter::MANUFACTURER));
	EXPECT_EQ("Manufacturer", data.get_config_string());
	// A filter is made when get_filter() is first asked for its type and is held from then on. One
	// type has been asked for so far; asking for AVAILABLE below brings the count to two.
	EXPECT_EQ(1U, data.filters().size());

	ASSERT_NE(nullptr, data.get_filter(machine_filter::AVAILABLE));
	data.set_current_filter(machine_filter::AVAILABLE);
	EXPECT_EQ("Available", data.get_config_string());
	EXPECT_EQ(2U, data.filters().size());

	machine_filter_data makers;
	makers.add_manufacturer("Acme");
	makers.add_manufacturer("Zed");
	makers.set_current_filter(machine_filter::MANUFACTURER);
	// One step from the first maker, "Acme", to "Zed". The config string then carries the value
	// after a comma, while a filter without a value gives the bare name.
	makers.get_filter(machine_filter::MANUFACTURER)->adjust_right();
	EXPECT_EQ("Manufacturer,Zed", makers.get_config_string());
	makers.set_current_filter(machine_filter::CUSTOM_FILTER);
	ASSERT_NE(nullptr, makers.get_filter(machine_filter::CUSTOM_FILTER));
	EXPECT_EQ("Custom Filter", makers.get_config_string());
	for (int type = machine_filter::FIRST; type <= machine_filter::LAST; ++type)
		EXPECT_NE(nullptr, makers.get_filter(machine_filter::type(type))) << type;
}

TEST(filter_data, load_ini_makes_the_type_current_and_keeps_a_held_filter)
{
	machine_filter_data data;
	machine_filter *const held = data.get_filter(machine_filter::AVAILABLE);
	ram_file line("Available = 1\n");
	EXPECT_TRUE(data.load_ini(line.file));
	EXPECT_EQ(machine_filter::AVAILABLE, data.current_filter());
	// The address must stay the same: a line naming a type already held makes that type current
	// but does not replace its filter, so a pointer taken earlier stays good.
	EXPECT_EQ(held, data.get_filter(machine_filter::AVAILABLE));
	EXPECT_EQ(1U, data.filters().size());

	// a malformed line changes nothing
	for (const char *bad : { "Available=1\n", "Nothing = 1\n", "", "manufacturer = Acme\n" })
	{
		// "Available=1" lacks the spaces around the equals sign, "Nothing" is no type and
		// "manufacturer" has the wrong case. After each of them the type set by the good line must
		// still be current.
		ram_file file(bad);
		EXPECT_FALSE(data.load_ini(file.file)) << bad;
		EXPECT_EQ(machine_filter::AVAILABLE, data.current_filter());
		EXPECT_EQ(1U, data.filters().size());
	}
}

TEST(filter_data, the_remembered_filter_turns_back_into_a_line)
{
	EXPECT_EQ("\xef\xbb\xbfWorking = 1\n", ui::filter_line_from_config("Working"));
	// Only the first comma separates name and value and turns into " = "; the later ones belong to
	// the value, so "Manufacturer,A, B,C" keeps "A, B,C". A config string without a comma gets the
	// value 1.
	EXPECT_EQ("\xef\xbb\xbfManufacturer = A, B,C\n", ui::filter_line_from_config("Manufacturer,A, B,C"));

	machine_filter_data data;
	ram_file line(ui::filter_line_from_config("Working"));
	// The line starts with a byte order mark, which the reader has to pass over before it looks
	// for the name.
	EXPECT_TRUE(data.load_ini(line.file));
	EXPECT_EQ(machine_filter::WORKING, data.current_filter());
	ASSERT_EQ(1U, data.filters().size());
	EXPECT_EQ(machine_filter::WORKING, data.filters().begin()->second->get_type());
}

//-------------------------------------------------
//  text form
//-------------------------------------------------

TEST(filter_text_form, lines_read_by_depth)
{
	// A type of -1 means that no filter is made. One depth is two leading spaces, no more and no
	// fewer, so three spaces at depth 1 leave a name beginning with a space. The separator is
	// exactly " = ": "Available =" misses its last space, and "Available  = 1" yields a name
	// ending in a space. What follows the separator does not matter to filters without a value.
	const struct { const char *line; unsigned depth; int type; } cases[] = {
		{ "Available = 1", 0, machine_filter::AVAILABLE },
		{ "Available = 0", 0, machine_filter::AVAILABLE },
		{ "Available = ", 0, machine_filter::AVAILABLE },
		{ "Available =", 0, -1 },
		{ "Available  = 1", 0, -1 },
		{ "available = 1", 0, -1 },
		{ " = 1", 0, -1 },
		{ "", 0, -1 },
		{ "  Available = 1", 1, machine_filter::AVAILABLE },
		{ "Available = 1", 1, -1 },
		{ "   Available = 1", 1, -1 },
		{ " ", 1, -1 },
		{ "    Not Working = x = y", 2, machine_filter::NOT_WORKING },
		{ "Custom Filter = 2", 0, machine_filter::CUSTOM_FILTER },
		{ "  Year = 1991", 1, machine_filter::YEAR },
		{ "Category = a.ini/b", 0, machine_filter::CATEGORY },
	};
	machine_filter_data data;
	for (const auto &c : cases)
	{
		// The line end may have any of these forms or be absent, as on the last line of a file;
		// none of it may reach the name or the value.
		for (const char *end : { "\n", "\r\n", "\r", "" })
		{
			ram_file file(std::string(c.line) + end);
			const machine_filter::ptr flt = machine_filter::create(file.file, data, c.depth);
			const int got = flt ? int(flt->get_type()) : -1;
			EXPECT_EQ(c.type, got) << '"' << c.line << '"' << " at depth " << c.depth;
		}
	}

	software_filter_data sdata;
	ram_file file("Partially Supported = 1\n  Clones = 1\nWorking = 1\n");
	// Both lambdas of this kind share one open file: a call to create() consumes one line, so the
	// order of the checks is the order of the lines.
	auto next = [&file, &sdata] (unsigned depth)
	{
		const software_filter::ptr flt = software_filter::create(file.file, sdata, depth);
		return flt ? int(flt->get_type()) : -1;
	};
	EXPECT_EQ(software_filter::PARTIALLY_SUPPORTED, next(0));
	EXPECT_EQ(software_filter::CLONES, next(1));
	// The first of these two calls meets "Working = 1", a machine filter's name that the software
	// family does not know; the second finds the file at its end.
	EXPECT_EQ(nullptr, software_filter::create(file.file, sdata));
	EXPECT_EQ(nullptr, software_filter::create(file.file, sdata));
}

TEST(filter_text_form, a_line_too_long_for_the_reader_is_skipped_whole)
{
	machine_filter_data data;
	// "Available = " is 12 characters, so the two lines come to 254 and 255. The first is the
	// longest one still read, and a single character more makes a line fail.
	const std::string longest = "Available = " + std::string(254 - 12, 'v');
	const std::string too_long = "Available = " + std::string(255 - 12, 'v');
	// Six lines for the seven calls below. A skipped line must be consumed up to its line end, or
	// its tail would be taken for the next line and "Working" and "Not Working" would not appear
	// in their turn. The last line is too long and has no line end, so the call after it meets the
	// end of the file.
	ram_file file(longest + "\n" + too_long + "\nWorking = 1\n" + std::string(300, 'x') + "\r\nNot Working = 1\n" + too_long);
	auto next = [&file, &data] ()
	{
		const machine_filter::ptr flt = machine_filter::create(file.file, data);
		return flt ? int(flt->get_type()) : -1;
	};
	EXPECT_EQ(machine_filter::AVAILABLE, next());
	EXPECT_EQ(-1, next());
	EXPECT_EQ(machine_filter::WORKING, next());
	EXPECT_EQ(-1, next());
	EXPECT_EQ(machine_filter::NOT_WORKING, next());
	EXPECT_EQ(-1, next());
	EXPECT_EQ(-1, next());
}

class filter_files : public fetest::temp_tree
{
protected:
	std::string write_with(const std::function<void (emu_file &)> &writer) { return filtertest::written(path("ui"), writer); }
};

// These are the numeric values of the filter types that carry no value, so a type inserted into
// either enumeration means these lists have to be renumbered as well.
const std::vector<int> MACHINE_YES_NO = { 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 20 };
const std::vector<int> SOFTWARE_YES_NO = { 0, 1, 2, 3, 4, 5, 12, 13, 14 };

TEST_F(filter_files, every_yes_no_filter_reads_back_what_it_wrote)
{
	machine_filter_data mdata;
	software_filter_data sdata;
	for (unsigned depth : { 0U, 1U })
	{
		const std::string text = write_with([&] (emu_file &file)
		{
			// Both families go into one file, machine filters first. Some names, such as
			// "Available", exist in both, so the reading below has to follow the same order for
			// the types to match.
			for (int type : MACHINE_YES_NO)
				machine_filter::create(machine_filter::type(type), mdata)->save_ini(file, depth);
			for (int type : SOFTWARE_YES_NO)
				software_filter::create(software_filter::type(type), sdata)->save_ini(file, depth);
		});
		EXPECT_EQ("\xef\xbb\xbf", text.substr(0, 3));

		ram_file back(text);
		for (int type : MACHINE_YES_NO)
		{
			const machine_filter::ptr flt = machine_filter::create(back.file, mdata, depth);
			ASSERT_NE(nullptr, flt) << type << " at " << depth;
			EXPECT_EQ(type, flt->get_type());
		}
		for (int type : SOFTWARE_YES_NO)
		{
			const software_filter::ptr flt = software_filter::create(back.file, sdata, depth);
			ASSERT_NE(nullptr, flt) << type << " at " << depth;
			EXPECT_EQ(type, flt->get_type());
		}
		// The reading must end exactly where the writing did; a filter that wrote a line too many
		// would leave something here.
		EXPECT_EQ(nullptr, machine_filter::create(back.file, mdata, depth));
	}

	// The byte order mark stands once at the start of the file, ahead of the two spaces of depth
	// 1, and not after the indentation.
	EXPECT_EQ("\xef\xbb\xbf  Not Working = 1\n", write_with([&] (emu_file &file)
	{
		machine_filter::create(machine_filter::NOT_WORKING, mdata)->save_ini(file, 1);
	}));
}

using fetest::catalogue;

TEST(filter_names, types_out_of_range_and_translated_names)
{
	machine_filter_data mdata;
	software_filter_data sdata;
	// Both numbers lie past the end of their enumeration; the factory answers with null instead of
	// a filter.
	EXPECT_EQ(nullptr, machine_filter::create(machine_filter::type(22), mdata));
	EXPECT_EQ(nullptr, software_filter::create(software_filter::type(19), sdata));

	// As in gettext catalogues, the context and the message are joined by the character 4, which
	// lets the two families translate the same English name differently.
	const std::string mo = catalogue({
			{ "machine-filter\x04Manufacturer", "Hersteller" },
			{ "machine-filter\x04Working", "Funktioniert" },
			{ "software-filter\x04Parents", "Eltern" } });
	util::load_translation(mo.data(), mo.size());
	EXPECT_STREQ("Hersteller", machine_filter::display_name(machine_filter::MANUFACTURER));
	// The config name stays English while a translation is loaded. Files written under one
	// language therefore read back under another.
	EXPECT_STREQ("Manufacturer", machine_filter::config_name(machine_filter::MANUFACTURER));
	EXPECT_STREQ("Eltern", software_filter::display_name(software_filter::PARENTS));
	// another context's entry is not taken
	EXPECT_STREQ("Parents", machine_filter::display_name(machine_filter::PARENTS));
	const machine_filter::ptr working = machine_filter::create(machine_filter::WORKING, mdata);
	EXPECT_STREQ("Funktioniert", working->display_name());
	EXPECT_STREQ("Working", working->config_name());
	EXPECT_EQ("\xee\x82\x95 Funktioniert", working->adorned_display_name(machine_filter::WORKING));
	// The loaded translation applies to the whole program, so it is taken out again before later
	// tests compare English names.
	util::unload_translation();
}

//-------------------------------------------------
//  yes/no filters
//-------------------------------------------------

class yes_no : public ::testing::Test
{
protected:
	static std::unique_ptr<ui::system_list> build(const ui::system_source &source)
	{
		auto list = std::make_unique<ui::system_list>(std::make_unique<sltest::inline_runner>(), source);
		list->cache_data("", "");
		return list;
	}

	// the short names of the sorted records the filter passes
	static std::vector<std::string> passed(const ui::system_list &list, machine_filter::type type)
	{
		machine_filter_data data;
		const machine_filter::ptr flt = machine_filter::create(type, data);
		std::vector<std::reference_wrapper<const ui_system_info>> result;
		// The range form of apply() writes references to the passing records, not copies, in the
		// order of sorted(). They are turned into names while the list is still there.
		flt->apply(list.sorted().begin(), list.sorted().end(), std::back_inserter(result));
		std::vector<std::string> names;
		for (const ui_system_info &info : result)
			names.push_back(info.driver->name);
		return names;
	}
};

TEST_F(yes_no, the_programs_systems)
{
	const auto list = build(ui::system_source::drivers());
	const std::vector<std::string> all{ "cdimono1", "cdimono2", "cdi490a", "cdi910" };
	// What remains of the four systems without cdimono1. A filter and its opposite have to share
	// out the whole set, so the lists below are either one of the two parts or everything.
	const std::vector<std::string> others{ "cdimono2", "cdi490a", "cdi910" };
	EXPECT_EQ(std::vector<std::string>{ "cdimono1" }, passed(*list, machine_filter::WORKING));
	EXPECT_EQ(std::vector<std::string>{ "cdimono1" }, passed(*list, machine_filter::SAVE_SUPPORTED));
	EXPECT_EQ(others, passed(*list, machine_filter::NOT_WORKING));
	EXPECT_EQ(others, passed(*list, machine_filter::SAVE_UNSUPPORTED));
	EXPECT_EQ(all, passed(*list, machine_filter::PARENTS));
	EXPECT_EQ(all, passed(*list, machine_filter::NO_CHD_REQUIRED));
	EXPECT_EQ(all, passed(*list, machine_filter::UNAVAILABLE));
	EXPECT_EQ(all, passed(*list, machine_filter::NOT_BIOS));
	EXPECT_EQ(all, passed(*list, machine_filter::HORIZONTAL_SCREEN));
}

TEST_F(yes_no, parents_disks_and_the_inclusive_filters_on_the_test_systems)
{
	const sltest::table_source table(sltest::test_entries());
	const auto list = build(table);
	// no parent, a missing parent and a BIOS root as parent
	EXPECT_EQ((std::vector<std::string>{ "acmebios", "biosgame", "chdgame", "orphan", "twina", "twinb", "parent" }), passed(*list, machine_filter::PARENTS));
	// Three clones and the seven systems above make up the ten of the table, with none in both
	// lists.
	EXPECT_EQ((std::vector<std::string>{ "parentc1", "parentc2", "pacl" }), passed(*list, machine_filter::CLONES));
	EXPECT_EQ(std::vector<std::string>{ "chdgame" }, passed(*list, machine_filter::CHD_REQUIRED));
	EXPECT_EQ(std::vector<std::string>{ "acmebios" }, passed(*list, machine_filter::BIOS));
	const std::vector<std::string> no_chd = passed(*list, machine_filter::NO_CHD_REQUIRED);
	EXPECT_NE(no_chd.end(), std::find(no_chd.begin(), no_chd.end(), "orphan")); // no region rows at all
	EXPECT_EQ(sltest::sorted_names(*list), passed(*list, machine_filter::UNFILTERED));
	// The machine filter for favourites refuses nothing by itself: it passes the same systems as
	// the unfiltered one.
	EXPECT_EQ(sltest::sorted_names(*list), passed(*list, machine_filter::FAVORITES));

	// a twin passes exactly what its base refuses
	const std::pair<machine_filter::type, machine_filter::type> twins[] = {
		{ machine_filter::AVAILABLE, machine_filter::UNAVAILABLE },
		{ machine_filter::WORKING, machine_filter::NOT_WORKING },
		{ machine_filter::MECHANICAL, machine_filter::NOT_MECHANICAL },
		{ machine_filter::BIOS, machine_filter::NOT_BIOS },
		{ machine_filter::PARENTS, machine_filter::CLONES },
		{ machine_filter::SAVE_SUPPORTED, machine_filter::SAVE_UNSUPPORTED },
		{ machine_filter::CHD_REQUIRED, machine_filter::NO_CHD_REQUIRED },
		{ machine_filter::VERTICAL_SCREEN, machine_filter::HORIZONTAL_SCREEN } };
	machine_filter_data data;
	// One system is made available so that this pair, too, is tried with both answers. The index
	// found in the table is also the index of the record, and the sorted view sees the changed
	// flag.
	list->records()[table.find("twina")].media_present = true;
	for (const auto &twin : twins)
	{
		const machine_filter::ptr base = machine_filter::create(twin.first, data), inverted = machine_filter::create(twin.second, data);
		for (const ui_system_info &info : list->sorted())
			EXPECT_NE(base->apply(info), inverted->apply(info)) << twin.first << " " << info.driver->name;
	}
	EXPECT_EQ(std::vector<std::string>{ "twina" }, passed(*list, machine_filter::AVAILABLE));
}

TEST_F(yes_no, marks_arrows_and_settings_of_every_yes_no_filter)
{
	machine_filter_data mdata;
	software_filter_data sdata;
	render_container container;
	alignas(64) static unsigned char manager_storage[256];
	vorn_ui_manager &mui = *reinterpret_cast<vorn_ui_manager *>(manager_storage);

	for (int type : MACHINE_YES_NO)
	{
		machine_filter::ptr flt = machine_filter::create(machine_filter::type(type), mdata);
		ASSERT_NE(nullptr, flt);
		filtertest::expect_without_value(*flt);
		machine_filter *handed = nullptr;
		// No frame runs between this call and the check, so a filter without a value must call the
		// handler directly instead of opening a menu.
		flt->show_ui(mui, container, [&handed] (machine_filter &f) { handed = &f; });
		EXPECT_EQ(flt.get(), handed) << type;
	}
	for (int type : SOFTWARE_YES_NO)
	{
		software_filter::ptr flt = software_filter::create(software_filter::type(type), sdata);
		ASSERT_NE(nullptr, flt);
		EXPECT_EQ(nullptr, flt->filter_text());
		EXPECT_EQ(0U, flt->arrow_flags());
		EXPECT_FALSE(flt->adjust_left());
		software_filter *handed = nullptr;
		flt->show_ui(mui, container, [&handed] (software_filter &f) { handed = &f; });
		EXPECT_EQ(flt.get(), handed) << type;
		// The mark takes three bytes and a space follows it, so the plain name starts at offset 4.
		EXPECT_EQ(std::string(software_filter::display_name(software_filter::type(type))), flt->adorned_display_name(software_filter::type(type)).substr(4));
	}

	const machine_filter::ptr working = machine_filter::create(machine_filter::WORKING, mdata);
	EXPECT_EQ("\xee\x82\x95 Working", working->adorned_display_name(machine_filter::WORKING));
	// The mark appears when the filter is asked about its own type; for another type the same
	// filter returns the bare name.
	EXPECT_EQ("Not Working", working->adorned_display_name(machine_filter::NOT_WORKING));
}

class software_yes_no : public fetest::temp_tree
{
protected:
	void TearDown() override
	{
		// The favourites list is set for the software filters as a whole, not for one filter. Left
		// in place, the pointer would reach later tests after the manager it names is gone.
		software_filter::set_favorites(nullptr);
		temp_tree::TearDown();
	}

	static bool passes(software_filter::type type, const ui_software_info &info)
	{
		// A new data set and filter for each question, so no state carries over from one check to
		// the next.
		software_filter_data data;
		return software_filter::create(type, data)->apply(info);
	}
};

TEST_F(software_yes_no, parents_support_and_availability)
{
	ui_software_info info;
	EXPECT_TRUE(passes(software_filter::PARENTS, info));
	EXPECT_FALSE(passes(software_filter::CLONES, info));
	info.parent_name = "demo";
	EXPECT_FALSE(passes(software_filter::PARENTS, info));
	EXPECT_TRUE(passes(software_filter::CLONES, info));

	const software_filter::type support[] = { software_filter::SUPPORTED, software_filter::PARTIALLY_SUPPORTED, software_filter::UNSUPPORTED };
	for (int level = 0; level < 3; ++level)
	{
		// Levels 0, 1 and 2 mean supported, partially supported and unsupported, in the order of
		// the array. For each level exactly one of the three filters may pass.
		info.support = level;
		for (int f = 0; f < 3; ++f)
			EXPECT_EQ(f == level, passes(support[f], info)) << level << " " << f;
	}

	EXPECT_FALSE(passes(software_filter::AVAILABLE, info));
	EXPECT_TRUE(passes(software_filter::UNAVAILABLE, info));
	info.available = true;
	EXPECT_TRUE(passes(software_filter::AVAILABLE, info));
	EXPECT_TRUE(passes(software_filter::UNFILTERED, info));
}

TEST_F(software_yes_no, favorites_follow_the_favourites_list)
{
	ui_options options;
	// The path has to lead into the temporary tree before the manager is built from these options.
	options.set_value("ui_path", path("ui").c_str(), 151);
	favorite_manager favorites(options);

	const game_driver &cdimono1 = driver_list::driver(driver_list::find("cdimono1"));
	ui_software_info demo;
	demo.short_name = "demo";
	demo.list_name = "cdi";
	demo.driver = &cdimono1;
	// A copy that differs in the short name alone, so that its refusal below shows that list and
	// driver are not enough for a match.
	ui_software_info other = demo;
	other.short_name = "other";

	software_filter_data data;
	// no favourites known: nothing passes
	EXPECT_FALSE(software_filter::create(software_filter::FAVORITES, data)->apply(demo));

	software_filter::set_favorites(&favorites);
	// Made once and asked again after each change: the filter looks into the favourites list at
	// every apply() and needs no renewal when an entry is added or removed.
	const software_filter::ptr flt = software_filter::create(software_filter::FAVORITES, data);
	EXPECT_FALSE(flt->apply(demo));
	favorites.add_favorite_software(demo);
	EXPECT_TRUE(flt->apply(demo));
	EXPECT_FALSE(flt->apply(other));
	favorites.remove_favorite_software(demo);
	EXPECT_FALSE(flt->apply(demo));
}

} // anonymous namespace
