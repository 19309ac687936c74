// The favourites list and its file.
#include "frontend/favorites.h"

#include "emu/machine/system_list.h"
#include "frontend/ui_options.h"
#include "util/text/strformat.h"

#include "emu/machine/device_fixture.h"
#include "emu/media/scripted_host_files.h"
#include "frontend_fixture.h"

#include <cerrno>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

const game_driver &sys(const char *name) { return driver_list::driver(driver_list::find(name)); }

const std::string SYSTEM_ENTRY = "cdimono1\nCD-i (Revu-Z) (PAL)\n\n\n\n0\n\ncdimono1\n\n\n\n1\n\n\n\n1\n";
const std::string HEADER = "[ROOT_FOLDER]\n[Favorite]\n\n";

// the sixteen lines a system entry is written as
std::string system_entry(const char *name)
{
	return util::string_format("%s\n%s\n\n\n\n0\n\n%s\n\n\n\n1\n\n\n\n1\n", name, sys(name).type.fullname(), name);
}

// a software entry of a system that this build need not have
std::string software_entry(const std::string &name, const std::string &system, const std::string &publisher = "Philips")
{
	return name + "\n" + name + " Game\n\n1993\n" + publisher + "\n0\ncdrom\n" + system + "\ncdi\ncdi_cdrom\ncdrom\n0\n\n\ncdrom\n1\n";
}

ui_software_info item(const char *system, const char *list, const char *name, const char *description)
{
	ui_software_info info;
	info.short_name = name;
	info.long_name = description;
	info.driver = &sys(system);
	info.list_name = list;
	info.part_name = "cdrom";
	info.interface_name = "cdi_cdrom";
	info.instance_name = "cdrom";
	info.device_type = "cdrom";
	info.year = "1992";
	info.publisher = "Philips";
	info.support = 1;
	info.available = true;
	return info;
}

class favorites_test : public fetest::temp_tree
{
protected:
	void SetUp() override
	{
		temp_tree::SetUp();
		options.set_value("ui_path", path("ui").c_str(), 151);
	}

	// the body at two starts, with the plug-in's own files and then
	// through the host's
	template <typename F> void at_each_start(F &&body)
	{
		for (const bool through_host : { false, true })
			for (int start = 0; start < 2; start++)
			{
				SCOPED_TRACE(std::string(through_host ? "the host's files" : "its own files") + (start ? ", after a restart" : ""));
				std::optional<scripted_host_files> host;
				if (through_host)
					host.emplace();
				body();
			}
	}

	std::vector<std::string> names(favorite_manager &fav, bool sorted)
	{
		std::vector<std::string> result;
		auto add = [&result] (const ui_software_info &i) { result.push_back(i.list_name + ":" + i.short_name + "@" + i.driver->name); };
		if (sorted)
			fav.for_each_sorted(add);
		else
			fav.for_each_favorite(add);
		return result;
	}

	ui_options options;
};

TEST_F(favorites_test, system_entry_file_text)
{
	favorite_manager fav(options);
	fav.add_favorite_system(sys("cdimono1"));
	EXPECT_EQ(read("ui/favorites.ini"), "[ROOT_FOLDER]\n[Favorite]\n\n" + SYSTEM_ENTRY);
	EXPECT_TRUE(fav.is_favorite_system(sys("cdimono1")));
	EXPECT_FALSE(fav.is_favorite_system(sys("cdimono2")));
}

TEST_F(favorites_test, write_then_read_gives_equal_entries)
{
	{
		favorite_manager fav(options);
		fav.add_favorite_software(item("cdimono1", "cdi", "zelda", "Zelda's Adventure"));
		fav.add_favorite_system(sys("cdimono2"));
		auto alt = item("cdimono2", "cdi", "burn", "Burn:Cycle");
		alt.parent_name = "burnp";
		alt.parent_long_name = "Burn:Cycle (proto)";
		alt.info.emplace_back("alt_title", "Burn Cycle");
		fav.add_favorite_software(alt);
	}
	std::vector<ui_software_info> written;
	favorite_manager again(options);
	again.for_each_favorite([&written] (const ui_software_info &i) { written.push_back(i); });
	ASSERT_EQ(written.size(), 3U);
	EXPECT_EQ(written[0].short_name, "cdimono2");
	EXPECT_EQ(written[0].start_empty, 1);
	EXPECT_EQ(written[1].short_name, "burn");
	EXPECT_EQ(written[1].parent_name, "burnp");
	EXPECT_EQ(written[1].parent_long_name, "Burn:Cycle (proto)");
	EXPECT_EQ(written[1].driver, &sys("cdimono2"));
	EXPECT_EQ(written[1].info_text, "Burn:Cycle\nSoftware list/item\ncdi:burn");
	EXPECT_TRUE(written[1].info.empty());
	EXPECT_TRUE(written[1].alt_titles.empty());
	EXPECT_EQ(written[2].short_name, "zelda");
	EXPECT_EQ(written[2].year, "1992");
	EXPECT_EQ(written[2].publisher, "Philips");
	EXPECT_EQ(written[2].support, 1);
	EXPECT_EQ(written[2].part_name, "cdrom");
	EXPECT_EQ(written[2].interface_name, "cdi_cdrom");
	EXPECT_EQ(written[2].instance_name, "cdrom");
	EXPECT_EQ(written[2].device_type, "cdrom");
	EXPECT_TRUE(written[2].available);
	EXPECT_EQ(written[0].info_text, std::string(sys("cdimono2").type.fullname()) + "\nSoftware list/item\n:cdimono2");
}

TEST_F(favorites_test, reading_drops_unknown_systems_duplicates_and_short_entries)
{
	const std::string unknown = "foo\nFoo\n\n\n\n0\n\nnosuchsys\n\n\n\n1\n\n\n\n1\n";
	write("ui/favorites.ini", "[ROOT_FOLDER]\n[Favorite]\n\n" + unknown + SYSTEM_ENTRY + SYSTEM_ENTRY + "cdimono2\nshort\n");
	favorite_manager fav(options);
	EXPECT_EQ(names(fav, false), (std::vector<std::string>{ ":cdimono1@cdimono1" }));

	struct row { const char *text; };
	for (const row &r : { row{ "[\n[\n[" }, row{ "" }, row{ "[ROOT_FOLDER]\n[Favorite]\n\n" } })
	{
		write("ui/favorites.ini", r.text);
		favorite_manager other(options);
		EXPECT_TRUE(names(other, false).empty()) << r.text;
	}
}

TEST_F(favorites_test, long_lines_and_junk_numbers)
{
	// a 2000-character description keeps 1022 and the next field starts on the next line
	const std::string longtext(2000, 'x');
	write("ui/favorites.ini", "[ROOT_FOLDER]\n[Favorite]\n\nzelda\n" + longtext +
			"\n\n\n\njunk\n\ncdimono1\ncdi\n\n\n99999999999999999999\n\n\n\n1\n");
	favorite_manager fav(options);
	std::vector<ui_software_info> got;
	fav.for_each_favorite([&got] (const ui_software_info &i) { got.push_back(i); });
	ASSERT_EQ(got.size(), 1U);
	EXPECT_EQ(got[0].long_name, std::string(1022, 'x'));
	EXPECT_EQ(got[0].support, 0);
	EXPECT_EQ(got[0].list_name, "cdi");
	// a saturated number kept in 8 bits
	EXPECT_EQ(got[0].start_empty, 0xff);
}

TEST_F(favorites_test, unchanged_set_is_not_rewritten_and_empty_set_leaves_no_file)
{
	favorite_manager fav(options);
	fav.add_favorite_system(sys("cdimono1"));
	write("ui/favorites.ini", "marker");
	fav.add_favorite_system(sys("cdimono1"));
	fav.remove_favorite_system(sys("cdimono2"));
	fav.remove_favorite_software(item("cdimono1", "cdi", "zelda", "Zelda"));
	EXPECT_EQ(read("ui/favorites.ini"), "marker");
	fav.remove_favorite_system(sys("cdimono1"));
	EXPECT_FALSE(exists("ui/favorites.ini"));
}

TEST_F(favorites_test, failed_write_keeps_the_previous_file)
{
	favorite_manager fav(options);
	fav.add_favorite_system(sys("cdimono1"));
	fav.add_favorite_software(item("cdimono1", "cdi", "zelda", "Zelda"));
	const std::string before = read("ui/favorites.ini");
	// the temporary file lands on a device that is always full
	if (!std::filesystem::is_character_file("/dev/full"))
		GTEST_SKIP() << "no /dev/full device";
	const std::filesystem::path temporary = root / "ui/favorites.ini.tmp";
	std::filesystem::create_symlink("/dev/full", temporary);
	EXPECT_FALSE(fav.add_favorite_system(sys("cdimono2")));
	EXPECT_EQ(read("ui/favorites.ini"), before);

	// the list keeps what the file holds, after an addition and a removal
	EXPECT_FALSE(fav.is_favorite_system(sys("cdimono2")));
	std::filesystem::remove(temporary);
	std::filesystem::create_symlink("/dev/full", temporary);
	EXPECT_FALSE(fav.remove_favorite_system(sys("cdimono1")));
	EXPECT_EQ(read("ui/favorites.ini"), before);
	EXPECT_TRUE(fav.is_favorite_system(sys("cdimono1")));
	EXPECT_EQ(std::vector<std::string>({ ":cdimono1@cdimono1", "cdi:zelda@cdimono1" }), names(fav, true));
}

// Removing the last favourite takes the file away; one that would not open
// or go keeps the entry, and so does the list, which the note says with the
// reason that holds; a file already gone is done.
TEST_F(favorites_test, removing_the_last_favourite_says_whether_its_file_went)
{
	struct row { const char *name; bool file_there; testhost_vfs::slot failed; unsigned nth; const char *why; };
	const row rows[] = {
		{ "a file that would not open", true, testhost_vfs::OPEN, 1, "the host gave no reason" },
		{ "a file the host does not remove", true, testhost_vfs::REMOVE, 0, "the host gave no reason" },
		{ "a file already gone", false, testhost_vfs::SLOT_COUNT, 0, nullptr },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		favorite_manager fav(options);
		ASSERT_TRUE(fav.add_favorite_system(sys("cdimono1")));
		const std::string held = read("ui/favorites.ini");
		if (!r.file_there)
			std::filesystem::remove(root / "ui/favorites.ini");
		const bool removed = !r.why;
		for (int time = 0; time < 2; time++)
		{
			scripted_host_files host;
			if (r.failed != testhost_vfs::SLOT_COUNT)
				testhost_vfs::fail(r.failed, r.nth);
			devtest::capture_output log;
			EXPECT_EQ(removed, fav.remove_favorite_system(sys("cdimono1")));
			EXPECT_EQ(!removed, fav.is_favorite_system(sys("cdimono1")));
			EXPECT_EQ(r.file_there, exists("ui/favorites.ini"));
			if (r.file_there)
			{
				EXPECT_EQ(read("ui/favorites.ini"), held);
			}
			const std::vector<std::string> errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
			EXPECT_EQ(removed ? 0u : 1u, errors.size());
			if (!removed && !errors.empty())
			{
				EXPECT_NE(std::string::npos, errors[0].find(std::string("favorites.ini in ") + options.value("ui_path") + ": " + r.why)) << errors[0];
				EXPECT_EQ(fav.failure(), std::string("favorites.ini could not be written (") + r.why + ")");
			}
			if (removed)
				break;
		}
		std::filesystem::remove(root / "ui/favorites.ini");
	}
}

// A file that is there but would not open is never written over: what it
// holds is not in the list, so no change of that session is made, as the
// log says. The next start reads it.
TEST_F(favorites_test, a_file_that_would_not_open_is_not_written_over)
{
	const std::string held = "[ROOT_FOLDER]\n[Favorite]\n\n" + SYSTEM_ENTRY;
	write("ui/favorites.ini", held);
	const std::string path = (root / "ui/favorites.ini").string();
	for (int round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round);
		scripted_host_files host;
		testhost_vfs::fail(testhost_vfs::OPEN, 1);
		devtest::capture_output log;
		favorite_manager fav(options);
		EXPECT_TRUE(names(fav, false).empty());
		// an addition that cannot be saved is not made
		EXPECT_FALSE(fav.add_favorite_system(sys("cdimono2")));
		EXPECT_FALSE(fav.is_favorite_system(sys("cdimono2")));
		EXPECT_EQ(read("ui/favorites.ini"), held);
		const std::string not_saved = "Favorites not saved: " + path + " could not be read, so it is not written over\n";
		EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{
				"Favorites file " + path + " could not be read (the host gave no reason): it is left as it is and not written\n", not_saved }));
		// the screen names the file alone
		EXPECT_EQ(log.shown_on(OSD_OUTPUT_CHANNEL_ERROR).front(), "favorites.ini could not be read (the host gave no reason): it is not written");
		EXPECT_EQ(fav.failure(), "favorites.ini could not be read (the host gave no reason), so it is not written over");
	}
	favorite_manager fav(options);
	EXPECT_EQ(names(fav, false), (std::vector<std::string>{ ":cdimono1@cdimono1" }));
}

// A file read in part is not the list: whichever of its reads fails, the
// list holds nothing of it, no change is written over it, and the screen
// says so, as for one that would not open. Once its reads go through, the
// next start has every entry.
TEST_F(favorites_test, a_file_read_in_part_is_not_written_over)
{
	std::string held = "[ROOT_FOLDER]\n[Favorite]\n\n";
	for (int i = 0; i < 200; i++)
		held += util::string_format("g%03d\nGame %d\n\n1992\nPhilips\n0\ncdrom\ncdimono1\ncdi\ncdi_cdrom\ncdrom\n0\n\n\ncdrom\n1\n", i, i);
	write("ui/favorites.ini", held);
	const std::string path = (root / "ui/favorites.ini").string();
	std::vector<unsigned> reads;
	{
		scripted_host_files host;
		favorite_manager probe(options);
		ASSERT_EQ(names(probe, false).size(), 200u);
		reads = reads_of(path);
	}
	ASSERT_FALSE(reads.empty());
	for (const unsigned nth : reads)
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE("read " + std::to_string(nth) + (round ? ", again" : ""));
			scripted_host_files host;
			testhost_vfs::fail(testhost_vfs::READ, nth);
			devtest::capture_output log;
			favorite_manager fav(options);
			EXPECT_TRUE(names(fav, false).empty());
			EXPECT_FALSE(fav.add_favorite_system(sys("cdimono2")));
			EXPECT_FALSE(fav.is_favorite_system(sys("cdimono2")));
			EXPECT_TRUE(read("ui/favorites.ini") == held);
			EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{
					"Favorites file " + path + " could not be read (Input/output error): it is left as it is and not written\n",
					"Favorites not saved: " + path + " could not be read, so it is not written over\n" }));
			const std::vector<std::string> shown = log.shown_on(OSD_OUTPUT_CHANNEL_ERROR);
			EXPECT_TRUE(!shown.empty() && shown.front() == "favorites.ini could not be read (Input/output error): it is not written")
					<< ::testing::PrintToString(shown);
			EXPECT_EQ(fav.failure(), "favorites.ini could not be read (Input/output error), so it is not written over");
		}
	favorite_manager fav(options);
	EXPECT_EQ(names(fav, false).size(), 200u);
}

// Every write failing (a full disc, a host that gives no reason): each
// change is undone and says why as the host's file system gave it, the
// file keeps what it held, and the next start reads it.
TEST_F(favorites_test, a_failed_write_says_the_reason_it_had)
{
	struct row { const char *what; int reason; const char *why; };
	const row rows[] = {
		{ "a full disc", ENOSPC, "No space left on device" },
		{ "no reason", 0, "the host gave no reason" },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		{
			favorite_manager fav(options);
			ASSERT_TRUE(fav.add_favorite_system(sys("cdimono1")));
		}
		const std::string held = read("ui/favorites.ini");
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE(round);
			scripted_host_files host;
			testhost_vfs::fail(testhost_vfs::WRITE, 0, r.reason);
			devtest::capture_output log;
			favorite_manager fav(options);
			EXPECT_FALSE(fav.add_favorite_software(item("cdimono1", "cdi", "zelda", "Zelda")));
			EXPECT_EQ(fav.failure(), std::string("favorites.ini could not be written (") + r.why + ")");
			EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ "The favorites could not be written to favorites.ini in " +
					std::string(options.value("ui_path")) + ": " + r.why + "; the list stays as the file holds it\n" });
			EXPECT_EQ(read("ui/favorites.ini"), held);
			EXPECT_FALSE(exists("ui/favorites.ini.tmp"));
		}
		favorite_manager fav(options);
		EXPECT_EQ(names(fav, false), (std::vector<std::string>{ ":cdimono1@cdimono1" }));
		std::filesystem::remove(root / "ui/favorites.ini");
	}
}

TEST_F(favorites_test, sorted_view)
{
	favorite_manager fav(options);
	fav.add_favorite_software(item("cdimono2", "cdi", "b2", "burn"));
	fav.add_favorite_software(item("cdimono1", "cdi", "a1", "Alpha"));
	fav.add_favorite_software(item("cdimono1", "zlist", "a2", "alpha"));
	fav.add_favorite_software(item("cdimono1", "cdi", "b1", "Burn"));
	// Alpha and alpha tie on description and system: list name decides;
	// Burn/burn on description: the system's full name decides
	EXPECT_EQ(names(fav, true), (std::vector<std::string>{ "cdi:a1@cdimono1", "zlist:a2@cdimono1", "cdi:b1@cdimono1", "cdi:b2@cdimono2" }));
	fav.add_favorite_software(item("cdimono1", "cdi", "c0", "Aardvark"));
	EXPECT_EQ(names(fav, true).front(), "cdi:c0@cdimono1");
	fav.remove_favorite_software(item("cdimono1", "cdi", "c0", "Aardvark"));
	EXPECT_EQ(names(fav, true).size(), 4U);
	// system entries come first in set order
	fav.add_favorite_system(sys("cdimono2"));
	EXPECT_EQ(names(fav, false).front(), ":cdimono2@cdimono2");
}

TEST_F(favorites_test, one_item_from_two_systems)
{
	favorite_manager fav(options);
	fav.add_favorite_software(item("cdimono1", "cdi", "zelda", "Zelda"));
	const auto other = item("cdimono2", "cdi", "zelda", "Zelda");
	EXPECT_TRUE(fav.is_favorite_software(other));
	EXPECT_FALSE(fav.is_favorite_system_software(other));
	fav.add_favorite_software(other);
	EXPECT_TRUE(fav.is_favorite_system_software(other));
	EXPECT_EQ(names(fav, false).size(), 2U);
	EXPECT_FALSE(fav.is_favorite_system(sys("cdimono1")));
}

} // namespace

namespace {

TEST_F(favorites_test, a_software_record_without_a_system_is_refused)
{
	favorite_manager fav(options);
	fav.add_favorite_system(sys("cdimono1"));
	const std::string before = read("ui/favorites.ini");

	ui_software_info stray = item("cdimono1", "cdi", "zelda", "Zelda");
	stray.driver = nullptr;
	fav.add_favorite_software(stray);
	EXPECT_EQ(read("ui/favorites.ini"), before) << "nothing written";
	EXPECT_EQ(names(fav, false), (std::vector<std::string>{ ":cdimono1@cdimono1" })) << "nothing added";
	EXPECT_FALSE(fav.is_favorite_system_software(stray));
	fav.remove_favorite_software(stray);
	EXPECT_EQ(read("ui/favorites.ini"), before);

	// the next add saves as usual
	fav.add_favorite_software(item("cdimono1", "cdi", "zelda", "Zelda"));
	EXPECT_NE(read("ui/favorites.ini"), before);
	EXPECT_NE(read("ui/favorites.ini").find("zelda\nZelda\n"), std::string::npos);
	EXPECT_EQ(names(fav, false).size(), 2u);
}

// An entry of a system this build does not have (one of a later build) and
// one cut short at the end of the file are not shown but stay in the file
// as they were through every addition and removal, at each start and with
// the host's files as without; each reading says once in the log which
// they are. A list with none shown left keeps them.
TEST_F(favorites_test, entries_not_shown_stay_as_read)
{
	const std::string later = "cdi999\nCD-i 999\n\n\n\n0\n\ncdi999\n\n\n\n1\n\n\n\n1\n";
	const std::string game = software_entry("zelda", "cdi999");
	const std::string cut = "burn\nBurn:Cycle\n\n1994";
	const std::string kept = later + game + cut;
	const std::string held = HEADER + system_entry("cdi490a") + system_entry("cdimono2") + kept;
	write("ui/favorites.ini", held);
	const std::string told = "Favorites file " + path("ui/favorites.ini") + ": 2 entries of systems this build does not have "
			"(cdi999 (cdi999), zelda (cdi999)) and an entry cut short at the end of the file are kept as read and not shown\n";
	at_each_start([&] {
		devtest::capture_output log;
		favorite_manager fav(options);
		EXPECT_EQ(names(fav, false), (std::vector<std::string>{ ":cdi490a@cdi490a", ":cdimono2@cdimono2" }));
		EXPECT_EQ(fav.unshown(), (std::vector<std::string>{ later, game, cut }));
		for (int time = 0; time < 2; time++)
		{
			ASSERT_TRUE(fav.add_favorite_system(sys("cdimono1")));
			EXPECT_EQ(read("ui/favorites.ini"), HEADER + system_entry("cdi490a") + SYSTEM_ENTRY + system_entry("cdimono2") + kept);
			ASSERT_TRUE(fav.remove_favorite_system(sys("cdimono1")));
			EXPECT_EQ(read("ui/favorites.ini"), held);
		}
		std::vector<std::string> lines;
		for (const std::string &l : log.on(OSD_OUTPUT_CHANNEL_INFO))
			if (l.find("Favorites") != std::string::npos)
				lines.push_back(l);
		EXPECT_EQ(lines, std::vector<std::string>{ told });
		EXPECT_TRUE(log.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
	});

	{
		favorite_manager fav(options);
		ASSERT_TRUE(fav.remove_favorite_system(sys("cdi490a")));
		ASSERT_TRUE(fav.remove_favorite_system(sys("cdimono2")));
		EXPECT_EQ(read("ui/favorites.ini"), HEADER + kept);
	}
	favorite_manager fav(options);
	EXPECT_TRUE(names(fav, false).empty());
	EXPECT_EQ(fav.unshown().size(), 3u);
}

// Ten thousand entries of unknown systems, names of 255 bytes and of
// control characters: all are kept byte for byte, and the log names the
// first few with every control byte escaped, then how many more.
TEST_F(favorites_test, many_entries_not_shown_are_kept_and_told_in_one_line)
{
	std::string kept;
	for (int i = 0; i < 10000; i++)
	{
		const std::string name = (i == 0) ? std::string(255, 'n') : (i == 1) ? std::string("bell\x07\x1b[2J") : util::string_format("g%05d", i);
		kept += software_entry(name, util::string_format("later%d", i % 3));
	}
	write("ui/favorites.ini", HEADER + kept);
	for (int start = 0; start < 2; start++)
	{
		SCOPED_TRACE(start);
		devtest::capture_output log;
		favorite_manager fav(options);
		EXPECT_TRUE(names(fav, false).empty());
		ASSERT_TRUE(fav.add_favorite_system(sys("cdimono1")));
		EXPECT_TRUE(read("ui/favorites.ini") == HEADER + SYSTEM_ENTRY + kept);
		ASSERT_TRUE(fav.remove_favorite_system(sys("cdimono1")));
		EXPECT_TRUE(read("ui/favorites.ini") == HEADER + kept);

		const std::vector<std::string> info = log.on(OSD_OUTPUT_CHANNEL_INFO);
		ASSERT_EQ(info.size(), 1u);
		const std::string &line = info[0];
		EXPECT_NE(line.find(": 10000 entries of systems this build does not have (" + std::string(255, 'n') + " (later0), bell\\x07\\x1b[2J (later1), g00002 (later2), "),
				std::string::npos) << line;
		EXPECT_NE(line.find("g00009 (later0) and 9990 more) are kept as read and not shown\n"), std::string::npos) << line;
		EXPECT_EQ(line.find("g00010"), std::string::npos);
		EXPECT_TRUE(std::none_of(line.begin(), line.end() - 1, [] (char c) { return std::uint8_t(c) < 0x20; })) << line;
	}
}

// Lines end in a line feed, a carriage return or both; bytes that are no
// UTF-8 are a field's bytes, not the end of the file; a file marked as
// UTF-8 or UTF-16 is read as its text. A file whose UTF-16 stops short of
// its end is not read and never written over.
TEST_F(favorites_test, line_ends_and_bytes_of_other_texts)
{
	const std::string plain = HEADER + software_entry("zelda", "cdimono1", "Soci\xe9t\xe9") + system_entry("cdimono2");
	const auto with_ends = [&plain] (const char *end) {
		std::string text;
		for (const char c : plain)
			text += (c == '\n') ? std::string(end) : std::string(1, c);
		return text;
	};
	const auto utf16 = [] (const std::string &ascii) {
		std::string text = "\xff\xfe";
		for (const char c : ascii)
			text += std::string{ c, '\0' };
		return text;
	};
	const std::string ascii = HEADER + software_entry("zelda", "cdimono1") + system_entry("cdimono2");
	struct row { const char *what; std::string text; const char *publisher; };
	const row rows[] = {
		{ "a byte that is no UTF-8", plain, "Soci\xe9t\xe9" },
		{ "CR LF line ends", with_ends("\r\n"), "Soci\xe9t\xe9" },
		{ "CR line ends", with_ends("\r"), "Soci\xe9t\xe9" },
		{ "a UTF-8 byte-order mark", "\xef\xbb\xbf" + ascii, "Philips" },
		{ "UTF-16", utf16(ascii), "Philips" },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		write("ui/favorites.ini", r.text);
		for (int start = 0; start < 2; start++)
		{
			favorite_manager fav(options);
			std::vector<ui_software_info> got;
			fav.for_each_favorite([&got] (const ui_software_info &i) { got.push_back(i); });
			ASSERT_EQ(got.size(), 2u + start);
			EXPECT_EQ(got[start + 1].short_name, "zelda");
			EXPECT_EQ(got[start + 1].publisher, r.publisher);
			EXPECT_EQ(got[start + 1].part_name, "cdrom");
			EXPECT_EQ(got[start].short_name, "cdimono2");
			EXPECT_TRUE(fav.unshown().empty());
			if (!start)
			{
				ASSERT_TRUE(fav.add_favorite_system(sys("cdimono1")));
			}
		}
	}

	const std::string damaged = utf16(ascii) + "x";
	write("ui/favorites.ini", damaged);
	for (int start = 0; start < 2; start++)
	{
		devtest::capture_output log;
		favorite_manager fav(options);
		EXPECT_TRUE(names(fav, false).empty());
		EXPECT_FALSE(fav.add_favorite_system(sys("cdimono1")));
		EXPECT_EQ(fav.failure(), "favorites.ini could not be read (its text stops short of its end), so it is not written over");
		EXPECT_TRUE(read("ui/favorites.ini") == damaged);
	}
}

// A FIFO or a device in the place of favorites.ini is named for what it
// is, never opened for its contents nor written over, at each start and
// through the host's files as without.
TEST_F(favorites_test, a_fifo_or_device_in_its_place_is_named_and_kept)
{
	const std::string at = path("ui/favorites.ini");
	struct row { const char *what; bool (*make)(const char *); const char *kind; };
	const row rows[] = {
		{ "a FIFO", [] (const char *p) { return ::mkfifo(p, 0600) == 0; }, "a FIFO" },
		// a copy of the null device, in the test's own folder
		{ "a device", [] (const char *p) { return ::mknod(p, S_IFCHR | 0600, makedev(1, 3)) == 0; }, "a device" },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		std::filesystem::create_directories(root / "ui");
		if (!r.make(at.c_str()))
		{
			// only root may make a device
			ASSERT_NE(std::string(r.kind), "a FIFO");
			continue;
		}
		const auto type = std::filesystem::symlink_status(at).type();
		at_each_start([&] {
			devtest::capture_output log;
			favorite_manager fav(options);
			EXPECT_TRUE(names(fav, false).empty());
			EXPECT_FALSE(fav.add_favorite_system(sys("cdimono1")));
			EXPECT_EQ(fav.failure(), std::string("favorites.ini could not be read (it is ") + r.kind + "), so it is not written over");
			const std::vector<std::string> errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
			ASSERT_FALSE(errors.empty());
			EXPECT_EQ(errors[0], "Favorites file " + at + " could not be read (it is " + r.kind + "): it is left as it is and not written\n");
			EXPECT_EQ(log.shown_on(OSD_OUTPUT_CHANNEL_ERROR).front(), std::string("favorites.ini could not be read (it is ") + r.kind + "): it is not written");
			EXPECT_EQ(std::filesystem::symlink_status(at).type(), type);
			EXPECT_FALSE(exists("ui/favorites.ini.tmp"));
		});
		std::filesystem::remove(at);
	}
}

} // anonymous namespace
