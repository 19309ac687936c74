// The software record of the selectors and the small text routines.
#include "frontend/ui/utils.h"

#include "emu/machine/system_list.h"
#include "emu/media/softlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the records that ui_software_info builds from a software list entry or from a bare
// system, then a few text helpers. entry() makes a software_info with one part, which the tests
// hand to the record's constructor together with the cdimono1 driver. The main rule is that
// alt_titles refers to strings inside the record's own info, so a copy must bind its references
// anew.
const game_driver &cdimono1_driver() { return driver_list::driver(driver_list::find("cdimono1")); }

// Items keep the order given here, and the tests index info by it. The caller owns the entry and
// holds it while a record is built from it.
std::unique_ptr<software_info> entry(std::vector<std::pair<std::string, std::string>> items)
{
	auto sw = std::make_unique<software_info>("demo", "", "partial");
	sw->set_longname("Demo Disc");
	sw->set_year("1992");
	sw->set_publisher("Philips");
	for (auto &item : items)
		sw->add_info(std::move(item.first), std::move(item.second));
	sw->add_part("cdrom", "cdi_cdrom");
	return sw;
}

TEST(software_record, an_entry_without_info_items)
{
	const auto sw = entry({ });
	const ui_software_info info(*sw, sw->parts().front(), cdimono1_driver(), "cdi", "cdrom", "cdrom");
	EXPECT_EQ("Demo Disc\n\nSoftware list/item\ncdi:demo", info.info_text);
	EXPECT_TRUE(info.info.empty());
	EXPECT_TRUE(info.alt_titles.empty());
	EXPECT_EQ("demo", info.short_name);
	EXPECT_EQ("cdrom", info.part_name);
	EXPECT_EQ("cdi_cdrom", info.interface_name);
	EXPECT_EQ(1, info.support);
	EXPECT_EQ(0, info.start_empty);
	EXPECT_FALSE(info.available);
	EXPECT_EQ(&cdimono1_driver(), info.driver);
}

TEST(software_record, info_items_are_named_in_the_text)
{
	const auto sw = entry({ { "developer", "X" }, { "alt_title", "Y" }, { "compatibility", "PAL" } });
	const ui_software_info info(*sw, sw->parts().front(), cdimono1_driver(), "cdi", "cdrom", "cdrom");
	// Known item names get a readable heading, as alt_title becomes Alternate Title; compatibility
	// appears unchanged.
	EXPECT_EQ("Demo Disc\n\nSoftware list/item\ncdi:demo\n\nDeveloper\nX\n\nAlternate Title\nY\n\ncompatibility\nPAL", info.info_text);
	ASSERT_EQ(3U, info.info.size());
	ASSERT_EQ(1U, info.alt_titles.size());
	// Compares addresses, not text: the alternate title must be the very string held in the second
	// info item.
	EXPECT_EQ(&info.info[1].value(), &info.alt_titles[0].get());
}

TEST(software_record, copies_refer_into_their_own_items)
{
	const auto sw = entry({ { "alt_title", "First" }, { "developer", "X" }, { "alt_title", "Second" } });
	auto source = std::make_unique<ui_software_info>(*sw, sw->parts().front(), cdimono1_driver(), "cdi", "cdrom", "cdrom");
	const ui_software_info copy(*source);
	ui_software_info assigned;
	assigned = *source;
	// With the source gone, a reference still pointing into it would dangle, so each copy has to
	// stand alone.
	source.reset();
	for (const ui_software_info *info : std::initializer_list<const ui_software_info *>{ &copy, &assigned })
	{
		ASSERT_EQ(2U, info->alt_titles.size());
		EXPECT_EQ(&info->info[0].value(), &info->alt_titles[0].get());
		EXPECT_EQ(&info->info[2].value(), &info->alt_titles[1].get());
		EXPECT_EQ("First", info->alt_titles[0].get());
		EXPECT_EQ("Second", info->alt_titles[1].get());
	}

	// assigning a record to itself changes nothing
	ui_software_info &self = assigned;
	const std::string *const before = &assigned.alt_titles[0].get();
	assigned = self;
	EXPECT_EQ(before, &assigned.alt_titles[0].get());
	EXPECT_EQ("First", assigned.alt_titles[0].get());
	EXPECT_EQ(3U, assigned.info.size());
}

TEST(software_record, the_plain_system_record)
{
	const ui_software_info info(cdimono1_driver());
	EXPECT_EQ(1, info.start_empty);
	EXPECT_TRUE(info.available);
	EXPECT_EQ("cdimono1", info.short_name);
	EXPECT_EQ("CD-i (Revu-Z) (PAL)", info.long_name);
	EXPECT_TRUE(info.list_name.empty());
	EXPECT_TRUE(info.part_name.empty());
	EXPECT_TRUE(info.info_text.empty());
}

TEST(text_routines, tokenize_precision_and_line_ends)
{
	// Empty pieces are dropped wherever they fall: "a,,b," gives a and b, and a lone comma gives
	// nothing.
	const struct { const char *text; std::vector<std::string> pieces; } tokens[] = {
		{ "a,,b,", { "a", "b" } },
		{ ",", { } },
		{ "abc", { "abc" } },
		{ "", { } },
		{ ",x", { "x" } },
	};
	for (const auto &t : tokens)
		EXPECT_EQ(t.pieces, tokenize(t.text, ',')) << t.text;
	EXPECT_GE(tokenize("", ',').capacity(), 64U);

	// Counts the digits after the point, so "1.25" gives 2 and "3." gives 0, but "10", with no
	// point, gives 1.
	const struct { const char *text; int precision; } numbers[] = {
		{ "1.25", 2 }, { "0.5", 1 }, { "10", 1 }, { "3.", 0 },
	};
	for (const auto &n : numbers)
		EXPECT_EQ(n.precision, getprecisionchr(n.text)) << n.text;

	const struct { const char *line; const char *trimmed; } lines[] = {
		{ "line\r\n", "line" },
		{ "line\r", "line" },
		{ "line\n", "line" },
		{ "line", "line" },
		{ "a\rb\n", "a" },
	};
	for (const auto &l : lines)
	{
		// Trimming writes into its argument, hence the copy of the literal. The cut falls at the
		// first line-end character, so "a\rb\n" becomes "a".
		std::string buffer(l.line);
		char *const text = buffer.data();
		EXPECT_EQ(text, chartrimcarriage(text));
		EXPECT_STREQ(l.trimmed, text) << l.line;
	}

	EXPECT_STREQ("", strensure(nullptr));
	EXPECT_STREQ("x", strensure("x"));
}

} // anonymous namespace
