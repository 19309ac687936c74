// The user's saved files as links into a folder of their own (a synced
// one), a damaged ini and a favourites file that cannot be read, as a
// host's user meets them: the real cdimono1 with the demo content, loaded
// through the host's entry points, two runs and a restart over one profile.
#include "start_fixture.h"

#include "demo_rom_set.h"
#include "main_menu_keys.h"
#include "scratch_file.h"

#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "emu/machine/nvram_interface.h"
#include "emu/media/scripted_host_files.h"
#include "emu/media/fileio.h"
#include "emu/render/manager.h"
#include "frontend/favorites.h"
#include "frontend/ui/ui.h"
#include "host/plugin/content.h"
#include "host/plugin/host_options.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace linked_files_test {

namespace fs = std::filesystem;

void RETRO_CALLCONV quiet_picture(const void *, unsigned, unsigned, std::size_t) {}
std::size_t RETRO_CALLCONV quiet_sound(const std::int16_t *, std::size_t frames) { return frames; }

class linked_files : public content_start_test
{
protected:
	void SetUp() override
	{
		content_start_test::SetUp();
		saved_batch = audio_batch_cb;
		retro_set_audio_sample_batch(quiet_sound);
		retro_set_video_refresh(quiet_picture);
		host.answers[RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE] = [] (void *data) {
			*static_cast<bool *>(data) = false;
			return true;
		};
		answer_as_a_host();
		copy_demo_rom_set(dir / "kiro_cdi/bios/cdimono1");
	}
	void TearDown() override
	{
		quit();
		audio_batch_cb = saved_batch;
		content_start_test::TearDown();
	}

	running_machine &machine() { return *vorn_machine_manager::instance()->machine(); }

	bool load() { return load_demo_disc(); }

	// the main menu over the running content, as the user opens it
	main_menu_keys &open_main_menu()
	{
		main_menu_keys &menu = main_menu_keys::open();
		run(1);
		return menu;
	}

	// what the machine's end writes to each NVRAM file, by its path
	std::map<fs::path, std::string> nvram_now()
	{
		std::map<fs::path, std::string> files;
		for (device_nvram_interface &nvram : nvram_interface_enumerator(machine().root_device()))
		{
			if (!nvram.nvram_can_save())
				continue;
			std::vector<std::uint8_t> bytes;
			emu_file out(OPEN_FLAG_READ | OPEN_FLAG_WRITE);
			if (out.open_vector(bytes))
				continue;
			nvram.nvram_save(out);
			out.close();
			files[fs::path(machine().options().value("nvram_directory")) / machine().nvram_filename(nvram.device())]
					= std::string(bytes.begin(), bytes.end());
		}
		return files;
	}

	// an NVRAM file's bytes without the clock, which every start takes from
	// the host: a second may pass between two starts
	std::string without_clock(const fs::path &at, const std::string &bytes)
	{
		std::vector<std::uint8_t> contents(bytes.begin(), bytes.end());
		for (device_nvram_interface &nvram : nvram_interface_enumerator(machine().root_device()))
			if (fs::path(machine().options().value("nvram_directory")) / machine().nvram_filename(nvram.device()) == at)
				nvram.nvram_clear_unread(contents);
		return std::string(contents.begin(), contents.end());
	}

	// every plain file under a folder of the profile
	std::vector<fs::path> files_under(const fs::path &folder) const
	{
		std::vector<fs::path> found;
		for (const auto &entry : fs::recursive_directory_iterator(folder))
			if (entry.is_regular_file() || entry.is_symlink())
				found.push_back(entry.path());
		std::sort(found.begin(), found.end());
		return found;
	}

	retro_audio_sample_batch_t saved_batch = nullptr;
};

std::string read_bytes(const fs::path &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The NVRAM files, both configuration files and the favourites linked into
// a synced folder stay links at every end of a machine (a quit, a hard
// reset), and what they lead to holds that run's data: the next start reads
// it back through them.
TEST_F(linked_files, LinkedSavesStayLinksAndHoldEachRun)
{
	// a first run makes the files, which the user then moves and links
	ASSERT_TRUE(load()) << log_text();
	run(10);
	quit();
	const fs::path synced = dir / "synced";
	std::vector<fs::path> linked = files_under(dir / "kiro_cdi/nvram");
	ASSERT_FALSE(linked.empty());
	linked.push_back(dir / "kiro_cdi/cfg/cdimono1.cfg");
	linked.push_back(dir / "kiro_cdi/cfg/default.cfg");
	std::map<fs::path, fs::path> leads;
	int serial = 0;
	for (const fs::path &at : linked)
	{
		const fs::path to = synced / ("file" + std::to_string(++serial)) / at.filename();
		fs::create_directories(to.parent_path());
		fs::rename(at, to);
		fs::create_symlink(to, at);
		leads[at] = to;
	}
	// the favourites: a relative link to a file not yet there
	const fs::path favorites = dir / "kiro_cdi/ui/favorites.ini";
	fs::create_directories(favorites.parent_path());
	fs::create_symlink("../../synced/favorites.ini", favorites);
	leads[favorites] = synced / "favorites.ini";

	const std::string marker = "<!-- written by hand -->\n";
	auto mark_configuration = [&] {
		for (const char *name : { "cdimono1.cfg", "default.cfg" })
		{
			const fs::path to = leads[dir / "kiro_cdi/cfg" / name];
			write_file(to, read_bytes(to) + marker);
		}
	};
	// (an empty list of favourites is no file: the link stays, leading nowhere)
	bool listed = true;
	auto all_links = [&] {
		for (const auto &[at, to] : leads)
		{
			SCOPED_TRACE(at.string());
			EXPECT_TRUE(fs::is_symlink(fs::symlink_status(at)));
			EXPECT_EQ(at != favorites || listed, fs::is_regular_file(fs::symlink_status(to)));
			EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(to.string() + ".tmp"))));
		}
	};
	auto nvram_held = [&] (const std::map<fs::path, std::string> &expected) {
		ASSERT_FALSE(expected.empty());
		for (const auto &[at, bytes] : expected)
		{
			SCOPED_TRACE(at.string());
			ASSERT_TRUE(leads.count(at)) << ::testing::PrintToString(linked);
			EXPECT_EQ(bytes, read_bytes(leads[at]));
		}
	};
	auto configuration_written = [&] {
		for (const char *name : { "cdimono1.cfg", "default.cfg" })
		{
			const std::string held = read_bytes(leads[dir / "kiro_cdi/cfg" / name]);
			EXPECT_EQ(std::string::npos, held.find(marker)) << name << ": " << held;
			EXPECT_NE(std::string::npos, held.find("<vornconfig")) << name << ": " << held;
		}
	};

	// run 1 takes the favourite, run 2 (with a hard reset) gives it back
	for (int round = 1; round <= 2; round++)
	{
		SCOPED_TRACE("run " + std::to_string(round));
		mark_configuration();
		host.logs.clear();
		ASSERT_TRUE(load()) << log_text();
		run(10);
		// (a hard reset makes the manager anew)
		auto favourites = [] () -> favorite_manager & { return *vorn_machine_manager::instance()->favorite(); };
		if (round == 1)
		{
			ASSERT_TRUE(favourites().add_favorite(machine()));
		}
		else
		{
			EXPECT_TRUE(favourites().is_favorite(machine())) << "read through the link";
			machine().schedule_hard_reset();
			run(3);
			all_links();
			configuration_written();
			ASSERT_TRUE(favourites().remove_favorite(machine()));
			listed = false;
			mark_configuration();
			run(5);
		}
		all_links();
		EXPECT_EQ(round == 1, read_bytes(leads[favorites]).find("cdimono1") != std::string::npos) << read_bytes(leads[favorites]);
		const std::map<fs::path, std::string> expected = nvram_now();
		quit();
		all_links();
		nvram_held(expected);
		configuration_written();
		EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "could not be written")) << log_text();
	}

	// a restart finds run 2's data through the links
	std::map<fs::path, std::string> held;
	for (const auto &[at, to] : leads)
		held[at] = read_bytes(to);
	ASSERT_TRUE(load()) << log_text();
	EXPECT_FALSE(vorn_machine_manager::instance()->favorite()->is_favorite(machine()));
	// taken again: written where the link leads
	ASSERT_TRUE(vorn_machine_manager::instance()->favorite()->add_favorite(machine()));
	listed = true;
	EXPECT_NE(std::string::npos, read_bytes(leads[favorites]).find("cdimono1"));
	for (const auto &[at, bytes] : nvram_now())
		EXPECT_EQ(without_clock(at, held[at]), without_clock(at, bytes)) << at << ": the machine started from what the link leads to";
	quit();
	all_links();
}

// A link that cannot be followed is there, only broken: the start says so
// and the end writes nothing over it, nor any file in its place; the next
// start says it again.
TEST_F(linked_files, ALinkLoopIsNamedAndNothingIsWritten)
{
	const fs::path cfg = dir / "kiro_cdi/cfg/cdimono1.cfg";
	fs::create_directories(cfg.parent_path());
	fs::create_symlink("cdimono1.cfg", cfg);
	for (int round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round);
		host.logs.clear();
		host.messages.clear();
		ASSERT_TRUE(load()) << log_text();
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "Configuration file " + cfg.string() + " could not be read (Too many levels of symbolic links)"))
				<< log_text();
		run(3);
		quit();
		EXPECT_TRUE(fs::is_symlink(fs::symlink_status(cfg)));
		EXPECT_EQ(fs::path("cdimono1.cfg"), fs::read_symlink(cfg));
		EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "kiro_cdi/cfg/cdimono1.cfg.tmp")));
		EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "kiro_cdi/cfg/cdimono1.damaged.cfg")));
	}
}

// A favorites.ini that is there but cannot be read (a folder, a link loop,
// a link to a folder) is named alone on the host's screen with its reason
// whole, at every start; "Add To Favorites" pops up the file and the reason,
// twice in one run, and nothing is written over it.
TEST_F(linked_files, AFavoritesFileThatCannotBeReadIsNamedAlone)
{
	const fs::path favorites = dir / "kiro_cdi/ui/favorites.ini";
	struct row { const char *what; void (*make)(const fs::path &at); const char *reason; };
	const row rows[] = {
		{ "a folder", [] (const fs::path &at) { fs::create_directories(at); }, "Is a directory" },
		{ "a link loop", [] (const fs::path &at) { fs::create_symlink("favorites.ini", at); }, "Too many levels of symbolic links" },
		{ "a link to a folder", [] (const fs::path &at) { fs::create_directories(at.parent_path() / "kept"); fs::create_directory_symlink("kept", at); },
			"Is a directory" },
		{ "a FIFO", [] (const fs::path &at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "it is a FIFO" },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		fs::remove_all(favorites.parent_path());
		fs::create_directories(favorites.parent_path());
		r.make(favorites);
		const std::string shown = std::string("favorites.ini could not be read (") + r.reason + "): it is not written";
		for (int start = 0; start < 2; start++)
		{
			SCOPED_TRACE(start ? "after a restart" : "first start");
			host.logs.clear();
			host.messages.clear();
			ASSERT_TRUE(load()) << log_text();
			run(3);
			EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "Favorites file " + favorites.string() + " could not be read (" + r.reason + ")")) << log_text();
			EXPECT_EQ(1, std::count_if(host.messages.begin(), host.messages.end(), [&] (const auto &m) { return m.first == shown; }))
					<< ::testing::PrintToString(host.messages);
			for (const auto &[text, frames] : host.messages)
				EXPECT_EQ(text.find(dir.string()), std::string::npos) << text;

			main_menu_keys &menu = open_main_menu();
			for (int time = 0; time < 2; time++)
			{
				menu.choose("Add To Favorites");
				run(1);
				EXPECT_TRUE(menu.shows("Add To Favorites"));
				EXPECT_EQ(vorn_ui_manager::popup_text(), "The favorites could not be saved: it is not added.\nfavorites.ini could not be read ("
						+ std::string(r.reason) + "), so it is not written over.");
			}
			quit();
			EXPECT_TRUE(fs::is_symlink(fs::symlink_status(favorites)) || fs::is_directory(favorites) || fs::is_fifo(favorites));
			EXPECT_FALSE(fs::exists(fs::symlink_status(favorites.string() + ".tmp")));
		}
	}
}

// A favorites.ini shared with a later build: its entry of a system this
// build does not have, and one cut short at its end, stay in the file as
// they were while "Add To Favorites" and "Remove From Favorites" change the
// list, twice in a run, at each start and through the host's files as
// without; each start says once in the log which entries are not shown.
TEST_F(linked_files, FavouritesThisBuildDoesNotShowStayInTheFile)
{
	const fs::path favorites = dir / "kiro_cdi/ui/favorites.ini";
	const std::string header = "[ROOT_FOLDER]\n[Favorite]\n\n";
	const std::string kept = "zelda\nZelda's Adventure\n\n1993\nPhilips\n0\ncdrom\ncdi999\ncdi\ncdi_cdrom\ncdrom\n0\n\n\ncdrom\n1\n"
			"burn\nBurn:Cycle\n\n1994\n";
	const std::string held = header + kept;
	fs::create_directories(favorites.parent_path());
	{
		std::ofstream(favorites, std::ios::binary) << held;
	}
	for (const bool through_host : { false, true })
		for (int start = 0; start < 2; start++)
		{
			SCOPED_TRACE(std::string(through_host ? "the host's files" : "its own files") + (start ? ", after a restart" : ""));
			std::optional<scripted_host_files> files;
			if (through_host)
				files.emplace();
			host.logs.clear();
			ASSERT_TRUE(load()) << log_text();
			run(3);
			EXPECT_EQ(1, logged_count(RETRO_LOG_INFO, "Favorites file " + favorites.string() + ": 1 entry of a system this build does not have "
					"(zelda (cdi999)) and an entry cut short at the end of the file are kept as read and not shown")) << log_text();

			main_menu_keys &menu = open_main_menu();
			for (int time = 0; time < 2; time++)
			{
				menu.choose("Add To Favorites");
				run(1);
				EXPECT_TRUE(menu.shows("Remove From Favorites"));
				const std::string added = read_bytes(favorites);
				EXPECT_EQ(added.substr(0, header.size() + 9), header + "cdimono1\n") << added;
				EXPECT_TRUE(added.size() > held.size() && added.compare(added.size() - kept.size(), kept.size(), kept) == 0) << added;
				menu.choose("Remove From Favorites");
				run(1);
				EXPECT_TRUE(menu.shows("Add To Favorites"));
				EXPECT_EQ(read_bytes(favorites), held);
			}
			quit();
			EXPECT_EQ(read_bytes(favorites), held);
			EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "avorites")) << log_text();
		}
}

// A damaged ini, with "Read configuration" and "Write configuration" on:
// one of random bytes (no text past its first bytes) and one with a line
// the parser refuses. The start keeps it byte for byte as
// cdimono1.damaged.ini (for a link, beside the file it leads to), names it
// as damaged in the log and on the host's screen by the name of that copy,
// and uses what it could read; the quit writes the settings over it, and
// the next starts find the new ini whole: nothing more is kept aside.
TEST_F(linked_files, ADamagedIniIsKeptAsideAndNamed)
{
	std::mt19937 bytes(130);
	std::string noise(3000, '\0');
	for (char &c : noise)
		c = char(bytes() & 0xff);
	struct { const char *name; std::string held; bool linked; const char *snapsize; } const cases[] = {
		{ "random bytes", noise, false, "auto" },
		{ "a refused line", "snapsize 640x480\nno_such_option 1\n", false, "640x480" },
		{ "random bytes through a link", noise, true, "auto" },
	};
	host.variables["kiro_cdi_read_config"] = "enabled";
	host.variables["kiro_cdi_write_config"] = "enabled";
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.name);
		const fs::path folder = dir / "kiro_cdi/ini";
		const fs::path ini = folder / "cdimono1.ini";
		fs::remove_all(folder);
		fs::remove_all(dir / "synced");
		const fs::path held = c.linked ? dir / "synced/mine.ini" : ini;
		const fs::path kept = held.parent_path() / (held.stem().string() + ".damaged.ini");
		write_file(held, c.held);
		if (c.linked)
		{
			fs::create_directories(folder);
			fs::create_symlink(held, ini);
		}

		host.logs.clear();
		host.messages.clear();
		ASSERT_TRUE(load()) << log_text();
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, ini.string() + " is damaged (")) << log_text();
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "; a copy of it is kept as " + kept.string() + "\n")) << log_text();
		EXPECT_EQ(c.held, read_bytes(kept));
		EXPECT_EQ(c.held, read_bytes(held));
		// the note names the copy kept
		const std::string shown = "cdimono1.ini is damaged: what cannot be read is not used; a copy is kept as " + kept.filename().string();
		EXPECT_STREQ(c.snapsize, machine().options().value("snapsize"));
		// what the start said goes out with its first frame
		run(5);
		EXPECT_EQ(1, std::count_if(host.messages.begin(), host.messages.end(), [&] (const auto &m) { return m.first == shown; }))
				<< ::testing::PrintToString(host.messages);
		quit();
		EXPECT_EQ(c.held, read_bytes(kept));
		EXPECT_TRUE(logged_part(RETRO_LOG_WARN, ini.string() + " was damaged: it is kept as " + kept.string() + ", and the settings are written anew\n"))
				<< log_text();
		EXPECT_NE(std::string::npos, read_bytes(ini).find("writeconfig")) << read_bytes(ini);
		EXPECT_EQ(c.linked, fs::is_symlink(fs::symlink_status(ini)));

		// the session's own ini is read whole: nothing is damaged any more
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE(round);
			host.logs.clear();
			ASSERT_TRUE(load()) << log_text();
			EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "is damaged")) << log_text();
			EXPECT_STREQ(c.snapsize, machine().options().value("snapsize"));
			run(3);
			quit();
			EXPECT_EQ(c.held, read_bytes(kept));
			EXPECT_FALSE(fs::exists(kept.parent_path() / (held.stem().string() + ".damaged-2.ini")));
		}
	}
}

} // namespace linked_files_test
