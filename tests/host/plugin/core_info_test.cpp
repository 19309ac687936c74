// The information file hosts read beside the plug-in: written by the build
// from the tables the plug-in answers with, so it cannot drift from them.
#include "host/plugin/core_info.h"

#include "emu/machine/system_list.h"
#include "emu/media/romentry.h"
#include "host/kit/vazaziza_api.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

// Checks the text from core_info_text() against three sources: the file beside the plug-in, the
// answers of retro_get_system_info and the ROM table of cdimono1. The first test compares the
// whole text byte for byte, so comments and the order of lines count there. The other two pass it
// through parse_info and look at single keys; a missing key reads as an empty string and fails its
// comparison.
extern "C" void retro_get_system_info(struct retro_system_info *info);

namespace {

namespace fs = std::filesystem;

// Splits at the first " = ", so savestate = "true" gives the key savestate and the value true.
// Lines without that separator are skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> parse_info(const std::string &text)
{
	std::map<std::string, std::string> keys;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);)
	{
		if (line.empty() || line[0] == '#')
			continue;
		const auto eq = line.find(" = ");
		if (eq == std::string::npos)
			continue;
		std::string value = line.substr(eq + 3);
		// The length is tested first because front() needs a character, and because a lone quote
		// would otherwise count as both ends of a pair.
		if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
			value = value.substr(1, value.size() - 2);
		keys[line.substr(0, eq)] = value;
	}
	return keys;
}

TEST(CoreInfo, TheBuiltFileBesideThePluginIsTheTablesText)
{
	const fs::path plugin = KIRO_PLUGIN;
	EXPECT_EQ(core_library_file, plugin.filename().string());
	const fs::path info = plugin.parent_path() / core_info_file;
	ASSERT_TRUE(fs::exists(info)) << info;
	std::ifstream in(info, std::ios::binary);
	// The extra parentheses around the first iterator keep this from being parsed as the
	// declaration of a function.
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_EQ(core_info_text(), text);
}

TEST(CoreInfo, NamesWhatTheHostNeedsForStatesAndContent)
{
	auto keys = parse_info(core_info_text());
	retro_system_info system{};
	retro_get_system_info(&system);
	EXPECT_EQ(system.valid_extensions, keys["supported_extensions"]);
	// Bars are put around the list and the name so that only a whole extension matches, the first
	// and last in the list included.
	for (const char *ext : { "chd", "cue", "iso", "nrg", "m3u" })
		EXPECT_NE(std::string::npos, ("|" + keys["supported_extensions"] + "|").find(std::string("|") + ext + "|")) << ext;
	EXPECT_EQ("true", keys["savestate"]);
	EXPECT_EQ("deterministic", keys["savestate_features"]);
	EXPECT_EQ("false", keys["supports_no_game"]);
	EXPECT_EQ("Philips", keys["manufacturer"]);
	EXPECT_EQ("CD-i", keys["systemname"]);
	EXPECT_FALSE(keys["display_name"].empty());
	EXPECT_FALSE(keys["corename"].empty());
}

// one firmware entry per file row of the ROM table the machine loads from
TEST(CoreInfo, OneFirmwareEntryPerBiosFileOfTheRomTable)
{
	auto keys = parse_info(core_info_text());
	const int index = driver_list::find("cdimono1");
	// Has to stop the test here: a negative index turned into size_t would point far outside the
	// driver table.
	ASSERT_GE(index, 0);
	std::vector<const tiny_rom_entry *> files;
	// The table has no count and ends with a row of type END. Rows of other types, and ROM rows
	// without a name, are not files of their own.
	for (const tiny_rom_entry *row = driver_list::driver(std::size_t(index)).rom; (row->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++row)
		if ((row->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_ROM && row->name)
			files.push_back(row);
	// Stops the test on another count, since the loop below uses one index for both the files and
	// the six rows of optional.
	ASSERT_EQ(6u, files.size());
	ASSERT_EQ(std::to_string(files.size()), keys["firmware_count"]);
	// required: the default BIOS's file and the controllers'; the other BIOS
	// choices' files and the cartridge ROM are optional
	const std::pair<std::string, const char *> optional[] = {
		{ "cdi200.rom", "false" }, { "cdi220b.rom", "true" }, { "cdi220.rom", "true" },
		{ "zx405037p__", "false" }, { "zx405042p__", "false" }, { "vmpega.rom", "true" },
	};
	for (std::size_t n = 0; n < files.size(); ++n)
	{
		const std::string at = "firmware" + std::to_string(n);
		SCOPED_TRACE(files[n]->name);
		EXPECT_EQ(std::string("kiro_cdi/bios/cdimono1/") + files[n]->name, keys[at + "_path"]);
		EXPECT_EQ(0u, keys[at + "_desc"].rfind(files[n]->name, 0));
		// Ties each expected row to its file by the beginning of the name, so a changed table
		// order shows up here and not as a wrong optional flag.
		EXPECT_EQ(0u, std::string(files[n]->name).rfind(optional[n].first, 0));
		EXPECT_EQ(optional[n].second, keys[at + "_opt"]);
	}
	EXPECT_EQ("kiro_cdi/bios/cdimono1/vmpega.rom", keys["firmware5_path"]);
	// the checksums of the known dumps
	const std::string &notes = keys["notes"];
	// The sums are looked for anywhere in the notes, so this does not tell which file a sum stands
	// beside.
	for (const char *sum : { "CRC-32 40c4e6b9, SHA-1 d961de803c89b3d1902d656ceb9ce7c02dccb40a",
			"CRC-32 279683ca, SHA-1 53360a1f21ddac952e95306ced64186a3fc0b93e", "CRC-32 584c0af8", "CRC-32 db264e8b",
			"CRC-32 7a3af407", "CRC-32 688cda63" })
		EXPECT_NE(std::string::npos, notes.find(sum)) << sum << " in " << notes;
}

} // namespace
