// The system list's titles from the system names file and its display
// order, built at once over the test systems.
#include "emu/machine/device_fixture.h"
#include "frontend/ui/support/runners.h"
#include "frontend/ui/support/system_table.h"

#include "frontend/ui/selector/system_list.h"

#include "frontend/frontend_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui::system_list;

class names_file : public fetest::temp_tree
{
protected:
	// builds over the test table, with the file when text is given
	void build(const std::string *text)
	{
		if (text)
			write("history/names.lst", *text);
		list = std::make_unique<system_list>(std::make_unique<sltest::inline_runner>(), table);
		devtest::capture_output capture;
		list->cache_data(path("dats") + ";" + path("history"), text ? "names.lst" : "");
		capture.release();
		warnings = capture.on(OSD_OUTPUT_CHANNEL_WARNING);
		ASSERT_TRUE(list->has_stages(system_list::READY_ALL));
		EXPECT_TRUE(capture.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
	}
	void build(const std::string &text) { build(&text); }

	const ui_system_info &rec(const char *name) const { return list->records()[table.find(name)]; }

	const sltest::table_source table{ sltest::test_entries() };
	std::unique_ptr<system_list> list;
	std::vector<std::string> warnings;
};

TEST_F(names_file, a_repeated_key_keeps_the_first_title_and_warns_once)
{
	build("parent\tFirst Title\nchdgame\tDisque\nparent\tSecond Title\n");
	EXPECT_EQ("First Title", rec("parent").title);
	EXPECT_EQ("Disque", rec("chdgame").title);
	EXPECT_EQ(std::vector<std::string>{ "Multiple translated descriptions for system 'parent' ('First Title' and 'Second Title')\n" }, warnings);
	// the clones carry the translated parent title
	EXPECT_EQ("First Title", rec("parentc1").parent_title);
}

TEST_F(names_file, an_empty_title_warns_and_keeps_the_reading)
{
	build("parent\t\t  pa-ren-to \n");
	EXPECT_EQ(std::vector<std::string>{ "Empty translated description for system 'parent'\n" }, warnings);
	EXPECT_EQ("Zeta Parent", rec("parent").title);
	EXPECT_EQ(L"pa-ren-to", rec("parent").title_reading);
	EXPECT_EQ(U"pa-ren-to", rec("parent").search_title_reading);
	EXPECT_EQ(U"acme pa-ren-to", rec("parent").search_maker_title_reading);
	EXPECT_EQ(L"pa-ren-to", rec("parentc2").parent_title_reading);
}

TEST_F(names_file, an_empty_reading_warns)
{
	build("parent\tTitle\t \t\n");
	EXPECT_EQ(std::vector<std::string>{ "Empty translated description reading for system 'parent'\n" }, warnings);
	EXPECT_EQ("Title", rec("parent").title);
	EXPECT_TRUE(rec("parent").title_reading.empty());
}

TEST_F(names_file, lines_that_name_no_system_change_nothing_silently)
{
	build("parent Title\nparent \tTitle\nnosuch\tTitle\nPARENT\tTitle\n\n\t\n");
	EXPECT_TRUE(warnings.empty());
	for (const ui_system_info &info : list->records())
	{
		EXPECT_EQ(std::string(info.driver->type.fullname()), info.title) << info.driver->name;
		EXPECT_TRUE(info.search_default_title.empty()) << info.driver->name;
	}
}

TEST_F(names_file, a_long_line_is_read_in_pieces_of_at_most_1024_bytes)
{
	// the rest after 1024 bytes is a line of its own
	build(std::string(1024, 'x') + "parent\tPieced\n" + "chdgame\t" + std::string(2000, 'T') + "\n");
	EXPECT_EQ("Pieced", rec("parent").title);
	EXPECT_EQ(std::string(1024 - 8, 'T'), rec("chdgame").title);
	EXPECT_TRUE(warnings.empty());
}

TEST_F(names_file, utf16_with_a_byte_order_mark_reads_like_utf8)
{
	const std::u16string text = u"parent\t\u00dcbersetzt\tyomi\r\nchdgame\tDisc\n";
	std::string bytes("\xff\xfe", 2);
	for (char16_t c : text)
	{
		bytes += char(c & 0xff);
		bytes += char(c >> 8);
	}
	build(bytes);
	EXPECT_EQ("\xc3\x9c" "bersetzt", rec("parent").title);
	EXPECT_EQ(L"yomi", rec("parent").title_reading);
	EXPECT_EQ("Disc", rec("chdgame").title);
}

// A line longer than the line buffer is cut after 1024 bytes, which can fall
// inside a character: the cut title or reading is not valid UTF-8, so it is
// refused with a warning, the built-in title stays and later lines count.
TEST_F(names_file, a_character_cut_by_the_line_buffer_keeps_the_built_in_title)
{
	std::string e_acute;
	for (int i = 0; i < 509; ++i)
		e_acute += "\xc3\xa9";
	// "parent\t" is 7 bytes, so byte 1024 is the first of the 509th character
	build("parent\t" + e_acute + "\n" +
			"parentc1\tClone\t" + std::string(1024 - 15 - 1, 'y') + "\xc3\xa9\n" +
			"chdgame\tDisc\n");
	EXPECT_EQ("Zeta Parent", rec("parent").title);
	EXPECT_EQ("Clone", rec("parentc1").title);
	EXPECT_TRUE(rec("parentc1").title_reading.empty());
	EXPECT_EQ("Disc", rec("chdgame").title);
	EXPECT_EQ((std::vector<std::string>{
			"Invalid UTF-8 in translated description for system 'parent'\n",
			"Invalid UTF-8 in translated description reading for system 'parentc1'\n" }), warnings);
	// every system is in the sorted list
	EXPECT_EQ(list->records().size(), list->sorted().size() + 1);
}

TEST_F(names_file, omitted_systems_get_their_built_in_names_and_default_texts_only_where_they_differ)
{
	build("parent\tTranslated\n");
	EXPECT_EQ("Chd Game", rec("chdgame").title);
	EXPECT_EQ("No Driver Loaded", rec("___empty").title);
	EXPECT_EQ(U"zeta parent", rec("parent").search_default_title);
	EXPECT_EQ(U"acme zeta parent", rec("parent").search_maker_default_title);
	EXPECT_EQ(U"translated", rec("parent").search_title);
	EXPECT_TRUE(rec("chdgame").search_default_title.empty());
	EXPECT_TRUE(rec("chdgame").search_maker_default_title.empty());
	// ___empty is never listed, so it gets no search texts
	EXPECT_TRUE(rec("___empty").search_title.empty());
}

TEST_F(names_file, a_missing_file_gives_built_in_titles)
{
	list = std::make_unique<system_list>(std::make_unique<sltest::inline_runner>(), table);
	list->cache_data(path("history"), "missing.lst");
	EXPECT_TRUE(list->has_stages(system_list::READY_ALL));
	EXPECT_EQ("Zeta Parent", rec("parent").title);
	EXPECT_EQ("Zeta Parent", rec("parentc1").parent_title);
	// without the file the empty system keeps no title
	EXPECT_TRUE(rec("___empty").title.empty());
}

TEST_F(names_file, built_in_order_puts_clones_under_their_parent)
{
	build(nullptr);
	EXPECT_EQ((std::vector<std::string>{ "acmebios", "biosgame", "chdgame", "orphan", "twina", "twinb", "parent", "parentc1", "parentc2", "pacl" }),
			sltest::sorted_names(*list));

	// a clone of a BIOS root is no clone; a missing parent is named by its
	// short name
	EXPECT_FALSE(rec("biosgame").clone);
	EXPECT_EQ("Acme BIOS", rec("biosgame").parent_title);
	EXPECT_FALSE(rec("orphan").clone);
	EXPECT_EQ("nosuch", rec("orphan").parent_title);
	EXPECT_TRUE(rec("parentc1").clone);
	EXPECT_FALSE(rec("parent").clone);
	EXPECT_TRUE(rec("parent").parent_title.empty());

	EXPECT_EQ(1, list->bios_roots());
	EXPECT_EQ((std::vector<std::string>{ "(none)", "Acme", "Fo" }), list->filter_sets().manufacturers());
	EXPECT_EQ((std::vector<std::string>{ "1990", "1991", "1992", "1993" }), list->filter_sets().years());
}

TEST_F(names_file, translated_order_follows_the_parents_title_and_the_readings)
{
	// the parent has no reading and sorts by its title; one clone's reading
	// puts it before the other
	build("parent\tAardvark\nparentc2\tBeta Clone\tAaa\norphan\tAbc\n");
	EXPECT_EQ((std::vector<std::string>{ "parent", "parentc2", "parentc1", "pacl", "orphan", "acmebios", "biosgame", "chdgame", "twina", "twinb" }),
			sltest::sorted_names(*list));
	EXPECT_EQ("nosuch", rec("orphan").parent_title);
	EXPECT_FALSE(rec("orphan").clone);
}

TEST(system_info, swap_exchanges_every_field)
{
	const sltest::table_source table(sltest::test_entries());
	ui_system_info a(table.record_at(1), 1, true), b(table.record_at(2), 2, false);
	a.clone = true;
	a.title = "A";
	a.parent_title = "PA";
	a.title_reading = L"ra";
	a.parent_title_reading = L"pra";
	a.search_short_name = U"1";
	a.search_title = U"2";
	a.search_title_reading = U"3";
	a.search_maker_title = U"4";
	a.search_maker_title_reading = U"5";
	a.search_default_title = U"6";
	a.search_maker_default_title = U"7";
	swap(a, b);
	EXPECT_EQ(&table.record_at(2), a.driver);
	EXPECT_EQ(2, a.driver_index);
	EXPECT_FALSE(a.clone);
	EXPECT_FALSE(a.media_present);
	EXPECT_TRUE(a.title.empty());
	EXPECT_EQ(&table.record_at(1), b.driver);
	EXPECT_EQ(1, b.driver_index);
	EXPECT_TRUE(b.clone);
	EXPECT_TRUE(b.media_present);
	const std::vector<std::u32string> texts{ b.search_short_name, b.search_title, b.search_title_reading, b.search_maker_title,
			b.search_maker_title_reading, b.search_default_title, b.search_maker_default_title };
	EXPECT_EQ((std::vector<std::u32string>{ U"1", U"2", U"3", U"4", U"5", U"6", U"7" }), texts);
	EXPECT_EQ("A", b.title);
	EXPECT_EQ("PA", b.parent_title);
	EXPECT_EQ(L"ra", b.title_reading);
	EXPECT_EQ(L"pra", b.parent_title_reading);
}

} // anonymous namespace
