// Software list records, list devices, the software search path and the
// walk over ROM regions.
#include "emu/machine/device_fixture.h"
#include "softlist_fixture.h"

#include "emu/media/image_interface.h"
#include "emu/media/romload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Checks software identifiers, item and part records, list devices, the search path and the ROM
// region walk by calling them directly and comparing what they return or print. The list tests
// share the software_lists fixture; gtest builds a new one per test, so items added in one are
// absent from the next. The two file tests add a plain list device, point the hashpath option at a
// folder and only then ask for items, since the first request triggers the read.
TEST(software_name_parse, splits_list_item_and_part)
{
	// One field is the software name, two are software and part, and three put the list in front.
	// Only the first two colons split, so "a:b:c:d" gives list a, software b and part c:d. Empty
	// fields and characters such as the dot or slash make the whole identifier fail.
	struct
	{
		const char *identifier;
		bool parses;
		const char *list, *software, *part;
	} const cases[] = {
		{ "cdi:game:cdrom", true, "cdi", "game", "cdrom" },
		{ "game", true, "", "game", "" },
		{ "game:cdrom", true, "", "game", "cdrom" },
		{ "a:b:c:d", true, "a", "b", "c:d" },
		{ "Game_2", true, "", "Game_2", "" },
		{ "game.chd", false, "x", "x", "x" },
		{ "a::b", false, "x", "x", "x" },
		{ ":b", false, "x", "x", "x" },
		{ "b:", false, "x", "x", "x" },
		{ "", false, "x", "x", "x" },
		{ "/tmp/disc.cue", false, "x", "x", "x" },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.identifier);
		// Seeding the outputs with x lets the failing rows show that a refused identifier leaves
		// all three strings untouched, while a good one clears the parts it does not name.
		std::string list = "x", software = "x", part = "x";
		EXPECT_EQ(software_name_parse(c.identifier, &list, &software, &part), c.parses);
		EXPECT_EQ(list, c.list);
		EXPECT_EQ(software, c.software);
		EXPECT_EQ(part, c.part);
	}
	EXPECT_TRUE(software_name_parse("cdi:game")); // outputs are optional
}

TEST(software_records, parts_features_and_interfaces)
{
	software_info item("game", "", "");
	EXPECT_EQ(item.supported(), software_support_level::full);
	EXPECT_EQ(software_info("a", "", "partial").supported(), software_support_level::partial);
	EXPECT_EQ(software_info("a", "", "no").supported(), software_support_level::none);
	EXPECT_EQ(software_info("a", "", "No").supported(), software_support_level::full);
	EXPECT_EQ(item.find_part(""), nullptr);

	software_part &disc = item.add_part("cdrom", "cdi_cdrom");
	// disc is held as a reference across this second add_part() and compared by address below, so
	// adding a part must not move the earlier ones.
	software_part &any = item.add_part("extra", "");
	EXPECT_EQ(&disc.info(), &item);
	EXPECT_TRUE(disc.add_feature("slot", "dvc"));
	EXPECT_FALSE(disc.add_feature("slot", "other")); // the first value stays
	EXPECT_STREQ(disc.feature("slot"), "dvc");
	EXPECT_EQ(disc.feature("Slot"), nullptr);

	for (const char *list : { "cdi_cdrom", "foo,cdi_cdrom", "cdi_cdrom,foo" })
		EXPECT_TRUE(disc.matches_interface(list)) << list;
	// Names must match whole between commas. A longer name, a prefixed one and one with a space
	// after the comma all fail, and an empty list does not match a part that has an interface.
	for (const char *list : { "cdi_cdrom2", "xcdi_cdrom", "foo, cdi_cdrom", "" })
		EXPECT_FALSE(disc.matches_interface(list)) << list;
	EXPECT_TRUE(any.matches_interface("whatever"));

	// An empty name accepts any part and a null interface sets no limit, so the first part added
	// wins. Asking for "cart" skips disc and finds any, whose empty interface fits everything.
	EXPECT_EQ(item.find_part("", nullptr), &disc);
	EXPECT_EQ(item.find_part("extra", "cdi_cdrom"), &any);
	EXPECT_EQ(item.find_part("cdrom", "cart"), nullptr);
	EXPECT_EQ(item.find_part("", "cart"), &any);
	EXPECT_TRUE(item.has_multiple_parts("cdi_cdrom"));
	EXPECT_FALSE(item.has_multiple_parts("cart"));
}

struct software_lists : ::testing::Test
{
	// tree comes first because the initialiser of list adds its device to it.
	devtest::tree tree;
	devtest::test_software_list &list = tree.add<devtest::test_software_list>(tree.root(), "cd_list");

	software_part &part_with(software_info &item, std::initializer_list<std::pair<const char *, const char *>> features)
	{
		software_part &part = item.add_part("cdrom", "cdi_cdrom");
		for (const auto &feature : features)
			part.add_feature(feature.first, feature.second);
		return part;
	}
};

TEST_F(software_lists, compatibility_filters)
{
	software_info &item = list.add_item("game");
	const software_part &plain = part_with(item, {});
	const software_part &bang = part_with(item, { { "compatibility", "!DVC" } });
	const software_part &dvc = part_with(item, { { "compatibility", "DVC" } });
	const software_part &incompatible = part_with(item, { { "compatibility", "!DVC" }, { "incompatibility", "!DVC" } });
	const software_part &xb = part_with(item, { { "compatibility", "XB" } });

	EXPECT_EQ(list.is_compatible(dvc), software_compatibility::compatible); // no filter

	list.set_filter("!DVC");
	EXPECT_EQ(list.is_compatible(plain), software_compatibility::compatible);
	EXPECT_EQ(list.is_compatible(bang), software_compatibility::compatible);
	EXPECT_EQ(list.is_compatible(dvc), software_compatibility::not_compatible);
	EXPECT_EQ(list.is_compatible(incompatible), software_compatibility::incompatible);

	list.set_filter("A,B");
	EXPECT_EQ(list.is_compatible(xb), software_compatibility::compatible); // "B," occurs in "XB,"
	list.set_filter("DVC");
	// The comparison finds "DVC," at the end of "!DVC,", so this part passes. The reverse fails
	// above: "!DVC," is longer than "DVC," and cannot occur in it.
	EXPECT_EQ(list.is_compatible(bang), software_compatibility::compatible);
}

TEST_F(software_lists, find_by_name_and_pattern)
{
	list.add_item("dragon");
	list.add_item("dragon2");
	list.add_item("zelda");
	EXPECT_EQ(list.find("DRAGON")->shortname(), "dragon");
	EXPECT_EQ(list.find("dragon2")->shortname(), "dragon2");
	// Both dragon and dragon2 fit the pattern; the earlier item in the list is returned. Without a
	// wildcard a prefix such as "drag" finds nothing.
	EXPECT_EQ(list.find("dragon*")->shortname(), "dragon");
	EXPECT_EQ(list.find("z?lda")->shortname(), "zelda");
	EXPECT_EQ(list.find("drag"), nullptr);
	EXPECT_EQ(list.find(""), nullptr);

	list.set_list_name("cdi");
	EXPECT_EQ(software_list_device::find_by_name(tree.config, "cdi"), &list);
	EXPECT_EQ(software_list_device::find_by_name(tree.config, "CDI"), nullptr);
}

TEST_F(software_lists, approximate_matches_keep_list_order_and_list_items_once)
{
	// twenty names all equally far from the search text
	for (int i = 0; i < 20; i++)
	{
		software_info &item = list.add_item(util::string_format("q%02d", i), "q");
		part_with(item, {});
		if (i == 0)
			part_with(item, {}); // two qualifying parts, one entry
	}
	// Sixteen slots for twenty equal candidates: q00 to q15 fill them in list order, and q00 takes
	// one slot in spite of its two parts.
	const software_info *matches[16];
	list.find_approx_matches("xyz", 16, matches, "cdi_cdrom");
	for (int i = 0; i < 16; i++)
		EXPECT_EQ(matches[i]->shortname(), util::string_format("q%02d", i)) << i;

	software_info &close = list.add_item("xyy", "xyy");
	part_with(close, {});
	list.find_approx_matches("xyz", 16, matches, "cdi_cdrom");
	EXPECT_EQ(matches[0], &close);
	EXPECT_EQ(matches[1]->shortname(), "q00");

	// other interfaces and an empty name find nothing
	list.find_approx_matches("xyz", 16, matches, "cart");
	EXPECT_EQ(matches[0], nullptr);
	matches[0] = &close;
	// An empty search returns without touching the array, so the pointer set just before survives;
	// the unmatched interface above cleared it to null instead.
	list.find_approx_matches("", 16, matches, nullptr);
	EXPECT_EQ(matches[0], &close);

	list.set_list_name("cdi");
	devtest::capture_output out;
	software_list_device::display_matches(tree.config, "cdi_cdrom", "xyz");
	const std::vector<std::string> lines = out.on(OSD_OUTPUT_CHANNEL_ERROR);
	ASSERT_EQ(lines.size(), 19U);
	EXPECT_EQ(lines[0], "\n\"xyz\" approximately matches the following\nsupported software items (best match first):\n\n");
	EXPECT_EQ(lines[1], "* Software list \"cdi\" (Test list) matches: \n");
	EXPECT_EQ(lines[2], "xyy               xyy\n");
	EXPECT_EQ(lines[18], "\n");
}

TEST_F(software_lists, missing_list_file_is_read_once)
{
	auto &file_list = tree.add<software_list_device>(tree.root(), "file_list");
	file_list.set_list_name("nolist");
	tree.options.set_value("hashpath", "/nonexistent_hash_folder");
	devtest::capture_output out;
	EXPECT_TRUE(file_list.get_info().empty());
	EXPECT_EQ(file_list.find("game"), nullptr);
	EXPECT_EQ(file_list.errors_string(), "");
	// Two requests gave one message, so the failed read is remembered. A missing file is reported
	// as verbose output and leaves the error text empty.
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_VERBOSE), (std::vector<std::string>{ ":file_list: Software list nolist.xml not found\n" }));

	file_list.release();
	EXPECT_EQ(file_list.filename(), "");
	EXPECT_TRUE(file_list.get_info().empty()); // read again after a release
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_VERBOSE).size(), 3U);
}

// A list file on the hash path is read once; its problems become the
// device's error text and what was good in it stays usable.
TEST_F(software_lists, list_file_on_the_hash_path_is_read)
{
	const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kiro_softlist_" + std::to_string(::getpid()));
	std::filesystem::create_directories(folder);
	std::ofstream(folder / "discs.xml") << "<?xml version=\"1.0\"?>\n"
			"<softwarelist name=\"discs\" description=\"Test discs\">\n"
			"<software name=\"game\"><description>Game</description><year>1992</year><publisher>P</publisher>\n"
			"<part name=\"cdrom\" interface=\"cdi_cdrom\"><diskarea name=\"cdrom\"><disk name=\"game\"/></diskarea></part></software>\n"
			"<software><description>Nameless</description></software>\n"
			"</softwarelist>\n";

	auto &file_list = tree.add<software_list_device>(tree.root(), "file_list");
	file_list.set_list_name("discs");
	tree.options.set_value("hashpath", folder.string());
	ASSERT_EQ(file_list.get_info().size(), 1U);
	EXPECT_EQ(file_list.get_info().front().shortname(), "game");
	EXPECT_NE(file_list.find("game"), nullptr);
	EXPECT_EQ(file_list.description(), "Test discs");
	// The nameless item stands on the fifth line of the file, which the error text gives after the
	// file name; the item itself was dropped above.
	EXPECT_NE(file_list.errors_string().find("discs.xml(5."), std::string::npos) << file_list.errors_string();

	// broken text: one malformed line, no items
	std::ofstream(folder / "discs.xml") << "<softwarelist name=\"discs\"><software name=\"x\">";
	// Without release() the device would go on answering from the first read and not notice the
	// new text.
	file_list.release();
	EXPECT_TRUE(file_list.get_info().empty());
	EXPECT_NE(file_list.errors_string().find("malformed XML"), std::string::npos) << file_list.errors_string();
	std::filesystem::remove_all(folder);
}

TEST_F(software_lists, search_path_follows_parents_once)
{
	list.set_list_name("cdi");
	software_info &game = list.add_item("game", "Game", "P", "1992", "base");
	list.add_item("base");
	// Folders under the list name come first, for the item and then its parent, followed by the
	// bare names in the same order.
	EXPECT_EQ(rom_load_manager::get_software_searchpath(list, game),
			(std::vector<std::string>{ "cdi/game", "cdi/base", "game", "base" }));

	// a loop of parents stops at the first repetition
	software_info &loop_a = list.add_item("loopa", "A", "P", "1992", "loopb");
	list.add_item("loopb", "B", "P", "1992", "loopa");
	EXPECT_EQ(rom_load_manager::get_software_searchpath(list, loop_a),
			(std::vector<std::string>{ "cdi/loopa", "cdi/loopb", "loopa", "loopb" }));
	software_info &self = list.add_item("self", "S", "P", "1992", "self");
	EXPECT_EQ(rom_load_manager::get_software_searchpath(list, self), (std::vector<std::string>{ "cdi/self", "self" }));
}

TEST(rom_regions, next_region_skips_files_and_parameters)
{
	const tiny_rom_entry rows[] = {
		{ "maincpu", nullptr, 0, 0x100, ROMENTRYTYPE_REGION },
		{ "a.bin", nullptr, 0, 0x80, ROMENTRYTYPE_ROM },
		{ nullptr, nullptr, 0x80, 0x80, ROMENTRYTYPE_FILL },
		{ "param", "1", 0, 0, ROMENTRYTYPE_PARAMETER },
		{ "slave", nullptr, 0, 0x10, ROMENTRYTYPE_REGION },
		{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END },
	};
	const std::vector<rom_entry> entries = rom_build_entries(rows);
	// From maincpu the walk passes the file, the fill and the parameter rows, entries 1 to 3, and
	// stops at slave, entry 4. From there it meets the end row and returns null.
	const rom_entry *const second = rom_next_region(&entries[0]);
	ASSERT_EQ(second, &entries[4]);
	EXPECT_EQ(rom_next_region(second), nullptr);
}

} // namespace
