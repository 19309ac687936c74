// Which systems the selector marks as having their media: the
// available-systems file when it is valid, else the ROM folders.
#include "selgame_fixture.h"

#include <gtest/gtest.h>

namespace {

using sgtest::selector_rig;

std::string ui_info_header(const std::string &version = emulator_info::get_bare_build_version())
{
	return "#\n# UI INFO " + version + "\n#\n\n";
}

std::vector<std::string> marked(selector_rig &s)
{
	std::vector<std::string> out;
	for (const ui_system_info &info : s.list->sorted())
		if (info.media_present)
			out.emplace_back(info.driver->name);
	std::sort(out.begin(), out.end());
	return out;
}

// what the selector marks with this available-systems file, where the scan
// would mark cdi220
std::vector<std::string> marked_with_file(const std::string &file)
{
	selector_rig s;
	s.dir.write("ui/" + ui::available_systems_file_name(), file);
	s.dir.mkdir("roms/cdi220");
	s.open();
	return marked(s);
}

using names = std::vector<std::string>;

TEST(available_systems, FileOfThisBuild)
{
	struct { const char *what; std::string file; names expected; } const cases[] = {
		{ "a bracket line ends the list", ui_info_header() + "cdimono1\n[Group\ncdi910\n", { "cdimono1" } },
		{ "blanks, comments, spaces", ui_info_header() + "\n# a note\n  cdimono2  \n\t\nromless\r\nnosuch\n", { "cdimono2", "romless" } },
		{ "names are exact", ui_info_header() + "CDIMONO1\n", { } },
	};
	for (const auto &c : cases)
		EXPECT_EQ(marked_with_file(c.file), c.expected) << c.what;
}

TEST(available_systems, FileOfAnotherBuildIsIgnored)
{
	EXPECT_EQ(marked_with_file(ui_info_header("0.1 (elsewhere)") + "cdimono1\n"), names{ "cdi220" });
}

TEST(available_systems, LinesLongerThanTheBufferArriveInPieces)
{
	const std::string blanks(255, ' ');
	struct { const char *what; std::string file; names expected; } const cases[] = {
		// a piece holds 255 characters, so the name after the blanks is one
		{ "a name after 255 blanks", ui_info_header() + blanks + "cdimono1\n", { "cdimono1" } },
		{ "a name of 600 characters", ui_info_header() + std::string(600, 'n') + "\ncdimono2\n", { "cdimono2" } },
		{ "a line of 255 characters and its end", ui_info_header() + std::string(255, 'x') + "\r\ncdi910\n", { "cdi910" } },
		// another build's file whose version line does not fit: scanned
		{ "a version line of 300 characters", "#\n# UI INFO " + std::string(emulator_info::get_bare_build_version()) + std::string(300, ' ') + "\n#\n\ncdimono1\n", { "cdi220" } },
		{ "a first line of 300 characters", "#" + std::string(299, '#') + ui_info_header().substr(1) + "cdimono1\n", { "cdi220" } },
	};
	for (const auto &c : cases)
		EXPECT_EQ(marked_with_file(c.file), c.expected) << c.what;
}

TEST(available_systems, RomFolderEntries)
{
	struct { const char *entry; bool folder; names expected; } const cases[] = {
		{ "CDIMONO1.ZIP", false, { "cdimono1" } },
		{ "cdimono1", true, { "cdimono1" } },
		{ "cdimono1-old", false, { } },
		{ "cdimono1.7z.bak", false, { "cdimono1" } },
	};
	for (const auto &c : cases)
	{
		selector_rig s;
		if (c.folder)
			s.dir.mkdir(std::string("roms/") + c.entry);
		else
			s.dir.write(std::string("roms/") + c.entry, std::string("x"));
		s.open();
		EXPECT_EQ(marked(s), c.expected) << c.entry;
	}
}

TEST(available_systems, RomlessSystemsAndClones)
{
	// hide_romless on: only entries count, even for systems needing nothing
	{
		selector_rig s;
		s.dir.write("roms/romless.zip", std::string("x"));
		s.dir.write("roms/cdimono1.zip", std::string("x"));
		s.open();
		EXPECT_EQ(marked(s), (names{ "cdimono1", "romless" }));
	}
	// hide_romless off: systems needing no ROM file (optional and undumped
	// rows need none), and clones whose ROMs match a marked parent's
	{
		selector_rig s;
		s.options().set_value("hide_romless", "0", 151);
		s.dir.write("roms/cdimono1.zip", std::string("x"));
		s.open();
		EXPECT_EQ(marked(s), (names{ "cdi910", "cdimono1", "cdimono2", "optonly", "romless" }));
	}
	// an unmarked parent lends nothing
	{
		selector_rig s;
		s.options().set_value("hide_romless", "0", 151);
		s.open();
		EXPECT_EQ(marked(s), (names{ "optonly", "romless" }));
	}
}

} // namespace
