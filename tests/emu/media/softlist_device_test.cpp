// Software list devices over list files written to a temporary hash path:
// the list checks with their texts, near matches and filters.
#include "emu/machine/device_fixture.h"
#include "softlist_fixture.h"

#include "emu/media/softlist_dev.h"
#include "emu/validity/validity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using lines = std::vector<std::string>;

const char *const SHA1 = "0123456789abcdef0123456789abcdef01234567";
// As long as the valid hash, with only the last digit outside the hexadecimal range, so a check of
// the length alone would not find it.
const std::string BAD_SHA1 = "0123456789abcdef0123456789abcdef0123456g";

// a part with one disk, which no check objects to
std::string disc_part(const std::string &name = "cdrom")
{
	// The name goes to the part only. The disk area and disk names stay fixed, so several of these
	// in one item differ in nothing but what the part checks look at.
	return "<part name=\"" + name + "\" interface=\"cdi_cdrom\"><diskarea name=\"cdrom\"><disk name=\"d\" sha1=\"" + SHA1 + "\"/></diskarea></part>";
}

// Texts are inserted without escaping, so they must already be valid XML. extra follows the
// closing quote of the name directly and therefore has to begin with a space, as in "
// cloneof=\"a\"".
std::string item(const std::string &name, const std::string &description, const std::string &body, const std::string &extra = "",
		const std::string &year = "1992")
{
	return "<software name=\"" + name + "\"" + extra + "><description>" + description + "</description><year>" + year
			+ "</year><publisher>Philips</publisher>" + body + "</software>\n";
}

std::string rom(const std::string &attributes)
{
	return "<rom " + attributes + "/>";
}

// Gives the ROM both hashes, so only the label, size or offset under test can cause a finding.
// more needs a leading space, like the extra text of item().
std::string good_rom(const std::string &name, const std::string &size, const std::string &more = "")
{
	return rom("name=\"" + name + "\" size=\"" + size + "\" crc=\"01234567\" sha1=\"" + SHA1 + "\"" + more);
}

std::string data_part(const std::string &areas)
{
	return "<part name=\"rom\" interface=\"cdi_cart\">" + areas + "</part>";
}

// Each test gets its own device tree and list folder. A test calls write(), then check(), and
// compares the findings with expand(). The list is read on use and not when the device is made, so
// the path and name can be set after the device exists.
struct list_files : ::testing::Test
{
	devtest::tree tree;
	// A reference into the tree, so tree has to be declared first.
	software_list_device &list = tree.add<software_list_device>(tree.root(), "cd_list");
	const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kiro_softlist_dev_" + std::to_string(::getpid()));

	list_files()
	{
		std::filesystem::create_directories(folder);
		// The search path and the list name together lead the device to cdi.xml in the folder.
		tree.options.set_value("hashpath", folder.string());
		list.set_list_name("cdi");
	}
	~list_files() override { std::filesystem::remove_all(folder); }

	// Replaces the whole file. The name in the root element can differ from the file name, which
	// stays cdi.xml; list_name_checks uses this.
	void write(const std::string &items, const std::string &root = "<softwarelist name=\"cdi\" description=\"CD-i discs\">")
	{
		std::ofstream(folder / "cdi.xml", std::ios::trunc) << "<?xml version=\"1.0\"?>\n" << root << "\n" << items << "</softwarelist>\n";
		// The stream above is closed by now. Releasing drops what was parsed before, so the next
		// use reads the new file.
		list.release();
	}

	// the name the list file opens under, which starts every finding
	std::string file_name()
	{
		list.parse();
		// A copy taken before release(), which empties the name held by the list.
		std::string name = list.filename();
		list.release();
		return name;
	}

	// "@" in an expected line stands for the file name
	lines expand(const lines &expected)
	{
		// Parses the current file, so write() must come before this and the file must still be
		// there. Only the first "@" of a line is replaced.
		const std::string name = file_name();
		lines result;
		for (std::string line : expected)
		{
			const std::size_t at = line.find('@');
			if (at != std::string::npos)
				line.replace(at, 1, name);
			result.push_back(line);
		}
		return result;
	}

	struct findings
	{
		lines errors, warnings;
	};

	findings check(bool quick = false)
	{
		// A new checker for each call: one checker goes through a list of the same name only once,
		// so a shared one would find nothing in the second table row.
		validity_checker checker(tree.options, quick, {});
		devtest::capture_output out;
		list.validity_check(checker);
		lines warnings;
		// Warnings arrive on the verbose channel among other possible output, so they are picked
		// out by their marker. Errors have a channel of their own and are taken whole.
		for (const std::string &line : out.on(OSD_OUTPUT_CHANNEL_VERBOSE))
			if (line.find("(warning)") != std::string::npos)
				warnings.push_back(line);
		return { out.on(OSD_OUTPUT_CHANNEL_ERROR), warnings };
	}
};

TEST_F(list_files, validity_findings)
{
	struct row
	{
		const char *what;
		std::string items;
		lines errors;
		// Rows that leave this out still expect no warnings, as the comparison is made for them
		// too.
		lines warnings = {};
	};
	const row rows[] = {
		{ "clean list", item("game", "Game", disc_part()) + item("game2", "Game 2", disc_part(), " cloneof=\"game\""), {} },
		{ "empty fields", "<software name=\"bare\"></software>\n",
				{ "@: bare has no description\n", "@: bare has no year\n", "@: bare has no publisher\n", "@: bare has no parts\n" } },
		{ "duplicates", item("game", "One", disc_part()) + item("game", "Two", disc_part()) + item("other", "One", disc_part()),
				{ "@: game is a duplicate name (game)\n", "@: other has duplicate description 'One' (game)\n" } },
		{ "clones",
				item("a", "A", disc_part()) + item("b", "B", disc_part(), " cloneof=\"a\"") + item("c", "C", disc_part(), " cloneof=\"b\"")
						+ item("d", "D", disc_part(), " cloneof=\"d\"") + item("e", "E", disc_part(), " cloneof=\"zz\"")
						+ item("f", "F", disc_part(), " cloneof=\"a*\""),
				{ "@: c is a clone b which is a clone of a\n", "@: d is set as a clone of itself\n", "@: e is a clone of non-existent parent zz\n" } },
		{ "names and years",
				item("abcdefghijklmnopq", "Long", disc_part()) + item("abcdefghijklmnopr", "Long clone", disc_part(), " cloneof=\"game\"")
						+ item("game", "Game", disc_part()) + item("Bad-Name", "Bad", disc_part())
						+ item("yr", "Year", disc_part(), "", "199x") + item("yr2", "Year 2", disc_part(), "", "19??+"),
				{ "@: abcdefghijklmnopq parent software name must be 16 characters or less\n",
						"@: abcdefghijklmnopr clone software name must be 16 characters or less\n",
						"@: Bad-Name contains invalid characters\n", "@: yr has an invalid year '199x'\n" } },
		{ "parts",
				item("game", "Game", disc_part() + disc_part() + disc_part("Disc") + disc_part("abcdefghijklmnopq")
						+ "<part name=\"empty\" interface=\"cdi_cdrom\"></part>"),
				{ "@: game part cdrom has duplicate name\n", "@: game part Disc contains invalid characters\n",
						"@: game part abcdefghijklmnopq name must be 16 characters or less\n", "@: game part empty has no data areas\n" } },
		{ "data areas",
				item("game", "Game", data_part("<dataarea name=\"Rom\" size=\"16\">" + good_rom("a.bin", "16") + "</dataarea>"
						+ "<dataarea name=\"ok.$:_1\" size=\"16\">" + good_rom("b.bin", "16") + "</dataarea>")),
				{ "@: game part rom data area name 'Rom' contains invalid characters\n" } },
		{ "rom labels and hashes",
				item("game", "Game", data_part("<dataarea name=\"rom\" size=\"64\">" + good_rom("a/b.bin", "16") + good_rom(std::string(128, 'x'), "16", " offset=\"16\"")
						+ good_rom(std::string(127, 'y'), "16", " offset=\"32\"")
						+ rom("name=\"c.bin\" size=\"16\" offset=\"48\" crc=\"01234567\" sha1=\"" + BAD_SHA1 + "\"") + "</dataarea>")),
				{ "@: game part rom ROM label 'a/b.bin' contains invalid characters\n",
						"@: game part rom ROM label '" + std::string(128, 'x') + "' exceeds maximum 127 characters\n",
						"@: game part rom ROM 'c.bin' has invalid hash string 'R01234567S" + BAD_SHA1 + "'\n" } },
		{ "extents",
				item("game", "Game", data_part("<dataarea name=\"rom\" size=\"16\">" + good_rom("a.bin", "8") + good_rom("b.bin", "16", " offset=\"8\"")
						+ rom("size=\"64\" loadflag=\"ignore\"") + rom("size=\"64\" offset=\"0\" loadflag=\"continue\"") + "</dataarea>")),
				{ "@: game part rom ROM 'b.bin' extends past the defined data area\n", "@: game part rom ROM 'b.bin' extends past the defined data area\n" } },
		{ "empty data areas",
				item("game", "Game", data_part("<dataarea name=\"zero\" size=\"0\">" + good_rom("a.bin", "16") + "</dataarea>"
						+ "<dataarea name=\"none\" size=\"16\"></dataarea><dataarea name=\"full\" size=\"16\">" + good_rom("b.bin", "16") + "</dataarea>"
						+ "<dataarea name=\"last\" size=\"16\"></dataarea>"))
						+ item("disc", "Disc", "<part name=\"cdrom\" interface=\"cdi_cdrom\"><diskarea name=\"cdrom\"></diskarea></part>"),
				{},
				{ "@: game part rom has empty data area 'zero' (warning)\n", "@: game part rom has empty data area 'none' (warning)\n",
						"@: game part rom has empty data area 'last' (warning)\n" } },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		write(r.items);
		const findings found = check();
		// Whole vectors are compared, so the order of the findings counts as well as their texts.
		EXPECT_EQ(found.errors, expand(r.errors));
		EXPECT_EQ(found.warnings, expand(r.warnings));
	}
}

TEST_F(list_files, list_name_checks)
{
	// The name has 25 characters, one over the limit, and also differs from the file name, so both
	// findings come from one list.
	write(item("game", "Game", disc_part()), "<softwarelist name=\"abcdefghijklmnopqrstuvwxy\" description=\"Long\">");
	EXPECT_EQ(check().errors, expand({ "@: Software list name abcdefghijklmnopqrstuvwxy does not match filename cdi\n",
			"@: abcdefghijklmnopqrstuvwxy software list name must be 24 characters or less\n" }));

	// a list without a name skips both
	write(item("game", "Game", disc_part()), "<softwarelist description=\"Nameless\">");
	EXPECT_EQ(check().errors, lines{});
}

TEST_F(list_files, parse_errors_stop_the_check_and_release_the_list)
{
	// The second item would bring findings of its own, for its name and its missing fields. A
	// single error therefore shows that the check stopped at the parse errors.
	write("<software name=\"game\"><description>Game</description><bogus/></software>\n<software name=\"Bad-Name\"></software>\n");
	const std::string name = file_name();
	const lines errors = check().errors;
	ASSERT_EQ(errors.size(), 1U);
	// rfind() with position 0 can match only at the start, so this tests the beginning of the
	// text. The parser's own line follows the heading and opens with the file name again.
	EXPECT_EQ(errors[0].rfind(name + ": Errors parsing software list:\n" + name + "(", 0), 0U) << errors[0];
	EXPECT_NE(errors[0].find("Unknown tag: bogus"), std::string::npos) << errors[0];
	EXPECT_EQ(list.filename(), ""); // released

	// a missing list is no finding at all
	std::filesystem::remove(folder / "cdi.xml");
	// Makes the next use look for the file again, which is now gone.
	list.release();
	EXPECT_EQ(check().errors, lines{});
}

TEST_F(list_files, quick_runs_and_repeated_lists_are_not_checked)
{
	write("<software name=\"bare\"></software>\n");
	// The same item brings four errors in a full run, as the count below shows.
	EXPECT_EQ(check(true).errors, lines{});

	// a second device of the same list in one run goes through it once
	software_list_device &again = tree.add<software_list_device>(tree.root(), "cd_list2");
	again.set_list_name("cdi");
	// Both devices must share this checker, so check() cannot be used here: it would make a new
	// one for each call.
	validity_checker checker(tree.options, false, {});
	devtest::capture_output out;
	list.validity_check(checker);
	again.validity_check(checker);
	// One each for the missing description, year, publisher and parts. Eight would mean the list
	// was checked twice.
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR).size(), 4U);
	EXPECT_TRUE(list.get_info().size() == 1U); // parses again on the next use
}

TEST_F(list_files, approximate_matches_follow_filter_and_interface)
{
	// All four items resemble "dragon", and two have a reason to be left out: dvconly needs DVC,
	// and cart has another interface.
	write(item("dragon", "Dragon's Lair", disc_part()) + item("dragon2", "Dragon's Lair II", disc_part())
			+ item("dvconly", "Dragon DVC", "<part name=\"cdrom\" interface=\"cdi_cdrom\"><feature name=\"compatibility\" value=\"DVC\"/>"
					"<diskarea name=\"cdrom\"><disk name=\"d\" sha1=\"" + std::string(SHA1) + "\"/></diskarea></part>")
			+ item("cart", "Dragon cart", data_part("<dataarea name=\"rom\" size=\"16\">" + good_rom("a.bin", "16") + "</dataarea>")));

	const auto names = [this](const char *search, const char *interface) {
		const software_info *matches[4];
		// The array is not initialised, so the test relies on the call writing all four entries,
		// with null for those that have no match. These become "-" in the result.
		list.find_approx_matches(search, 4, matches, interface);
		lines result;
		for (const software_info *match : matches)
			result.push_back(match ? match->shortname() : "-");
		return result;
	};
	// cart is missing because of its interface. Three items are left, and the fourth place stays
	// empty.
	EXPECT_EQ(names("dragon", "cdi_cdrom"), (lines{ "dragon", "dragon2", "dvconly", "-" }));
	// A null interface lets every part through, so cart can be found. It matches by its
	// description, whatever the case of the letters.
	EXPECT_EQ(names("Dragon Cart", nullptr)[0], "cart");
	// Shuts out items that are compatible with DVC alone; those without a compatibility feature
	// stay.
	list.set_filter("!DVC");
	EXPECT_EQ(names("dragon", "cdi_cdrom"), (lines{ "dragon", "dragon2", "-", "-" }));

	devtest::capture_output out;
	// The search goes over the lists of the whole configuration. The filter is still set, so
	// dvconly is not shown.
	software_list_device::display_matches(tree.config, "cdi_cdrom", "dragn");
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), (lines{
			"\n\"dragn\" approximately matches the following\nsupported software items (best match first):\n\n",
			"* Software list \"cdi\" (CD-i discs) matches: \n",
			"dragon            Dragon's Lair\n",
			"dragon2           Dragon's Lair II\n",
			"\n" }));

	// Changes the heading only, which is the second message after the introduction.
	list.set_list_type(software_list_kind::compatible);
	devtest::capture_output again;
	software_list_device::display_matches(tree.config, "cdi_cdrom", "dragn");
	EXPECT_EQ(again.on(OSD_OUTPUT_CHANNEL_ERROR).at(1), "* Compatible software list \"cdi\" (CD-i discs) matches: \n");
}

// Rows only a list made in code can hold: the file parser refuses them.
TEST(software_list_checks, rows_the_parser_refuses)
{
	devtest::tree tree;
	auto &list = tree.add<devtest::test_software_list>(tree.root(), "cd_list");
	software_info &game = list.add_item("game", "Game");
	software_part &part = game.add_part("rom", "");
	// Two areas without a name, each filled exactly by its 16-byte ROM, so the sizes give no
	// finding. Both names are too short, and the second also repeats the first.
	part.add_rom_entry("", "", 0, 16, ROMENTRYTYPE_REGION);
	part.add_rom_entry("a.bin", "", 0, 16, ROMENTRYTYPE_ROM);
	part.add_rom_entry("", "", 0, 16, ROMENTRYTYPE_REGION);
	part.add_rom_entry("b.bin", "", 0, 16, ROMENTRYTYPE_ROM);
	// Closes the table of entries, which has no other mark for its end.
	part.add_rom_entry("", "", 0, 0, ROMENTRYTYPE_END);

	validity_checker checker(tree.options, false, {});
	devtest::capture_output out;
	// game and part refer to items that this call releases, so they must not be used after it.
	list.validity_check(checker);
	// The lines begin with a bare colon because a list made in code has no file name to put in
	// front.
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), (lines{
			": game part rom has no interface\n",
			": game part rom data area name '' is too short (must be at least 1 characters)\n",
			": game part rom data area name '' is too short (must be at least 1 characters)\n",
			": game part rom data area has duplicate name ''\n" }));
	EXPECT_TRUE(list.get_info().empty()); // the check released the items
}

} // namespace
