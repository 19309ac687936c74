// The content load road: the host's content path through the argument list,
// vmain, the front end and the manager to a machine that runs frames, and
// back through unload, a second load and the host's tear-down.
#include "start_fixture.h"

#include "demo_rom_set.h"
#include "host_frame_probe.h"

#include "devices/imagedev/cdromimg.h"
#include "emu/media/image_interface.h"
#include "emu/render/manager.h"
#include "frontend/ui/ingame/mainmenu.h"
#include "frontend/ui/media/filemngr.h"
#include "frontend/ui/media/filesel.h"
#include "frontend/ui/media/imgcntrl.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/text.h"
#include "frontend/ui/ui.h"
#include "host/plugin/content.h"
#include "host/plugin/game_identity.h"
#include "host/plugin/host_options.h"
#include "util/disc/disc_identity.h"

#include <fstream>
#include <memory>

#include <sys/stat.h>

namespace {

class start_content_test : public content_start_test
{
protected:
	bool load(const std::string &path)
	{
		retro_game_info info{};
		info.path = path.c_str();
		return retro_load_game(&info);
	}

	int count_logged(int level, const std::string &text) const
	{
		int n = 0;
		for (auto const &[l, t] : host.logs)
			n += l == level && t == text;
		return n;
	}

	static std::uint64_t identity_of(const std::string &path)
	{
		std::string why;
		return util::disc_identity_of_image(path, why);
	}
};

TEST_F(start_content_test, LoadStartsRunsFramesAndLoadsAgain)
{
	// the command-line road names the system after the content's base name
	experimental_cmdline = true;
	std::string const content = dir_text + "/___empty.iso";
	ASSERT_TRUE(load(content)) << log_text();
	EXPECT_EQ(count_logged(RETRO_LOG_INFO, "RES:0\n"), 1);
	EXPECT_TRUE(retro_load_ok);
	EXPECT_EQ(disk_control::get_num_images(), 1u);
	ASSERT_NE(vorn_machine_manager::instance(), nullptr);
	running_machine *const machine = vorn_machine_manager::instance()->machine();
	ASSERT_NE(machine, nullptr);
	EXPECT_EQ(disk_control::current_machine(), machine);

	// each run call is one frame, whose input update polls the host once
	unsigned const before = host.polls;
	retro_run();
	retro_run();
	EXPECT_EQ(host.polls, before + 2);
	EXPECT_EQ(host.frames.size(), 2u);

	retro_unload_game();
	EXPECT_EQ(disk_control::get_num_images(), 0u);
	std::string out;
	{
		trace_recorder trace;
		ASSERT_TRUE(load(content)) << log_text();
		out = trace.text;
	}
	EXPECT_NE(out.find("retro_finish begin\nretro exit machine\nretro_finish end\n"), std::string::npos) << out;
	EXPECT_EQ(count_logged(RETRO_LOG_INFO, "RES:0\n"), 2);
	ASSERT_NE(vorn_machine_manager::instance(), nullptr);
	retro_run();

	host.logs.clear();
	std::string end;
	{
		trace_recorder trace;
		retro_deinit();
		end = trace.text;
	}
	ASSERT_FALSE(host.logs.empty());
	EXPECT_EQ(host.logs.front(), (std::pair<int, std::string>(RETRO_LOG_INFO, "RETRO DEINIT\n")));
	EXPECT_NE(end.find("retro_finish begin\nretro exit machine\nretro_finish end\n"), std::string::npos) << end;
	EXPECT_EQ(vorn_machine_manager::instance(), nullptr);
	EXPECT_EQ(retro_global_osd, nullptr);
}

TEST_F(start_content_test, FailedStartsEndWithAMessageAndAGoodLoadFollows)
{
	struct { bool cli; const char *name; const char *message; } const cases[] = {
		// no ROM files anywhere: the CD-i system cannot start
		{ false, "/disc1.iso", "cdi200.rom NOT FOUND" },
		{ true, "/nosuch.iso", "Unknown system 'nosuch'" },
	};
	for (auto const &c : cases)
	{
		experimental_cmdline = c.cli;
		host.logs.clear();
		host.messages.clear();
		EXPECT_FALSE(load(dir_text + c.name)) << c.name;
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, c.message)) << c.name << "\n" << log_text();
		EXPECT_FALSE(host.messages.empty()) << c.name;
		EXPECT_EQ(retro_pause, -1);
		EXPECT_EQ(disk_control::get_num_images(), 0u);
		// the failed machine never runs a frame
		unsigned const polls = host.polls;
		retro_run();
		EXPECT_EQ(host.polls, polls + 1) << c.name;
		retro_unload_game();
		retro_pause = 0;
	}

	experimental_cmdline = true;
	EXPECT_TRUE(load(dir_text + "/___empty.iso")) << log_text();
	EXPECT_NE(vorn_machine_manager::instance()->machine(), nullptr);
}

// The File Manager's mount of the drive: its control menu over the drive,
// handed the file its selector gave.
class file_manager_mount : public ui::menu_control_device_image
{
public:
	using ui::menu_control_device_image::menu_control_device_image;
	using ui::menu_control_device_image::hook_load;
};

// A disc mounted or taken out through the File Manager is what the host's
// disc interface reports, as after a swap through the host's own calls: a
// disc of the list selects its entry (through a link or another container
// of it too), one from elsewhere joins the list, an emptied drive is an
// open tray, and the host's calls go on from there.
TEST_F(start_content_test, TheFileManagersDiscsReachTheHostsDiscInterface)
{
	copy_demo_rom_set(dir / "kiro_cdi/bios/cdimono1");
	std::filesystem::create_directories(dir / "c");
	char fill = 0;
	for (const char *name : { "disc1.iso", "disc2.iso", "other.iso" })
		std::ofstream(dir / "c" / name, std::ios::binary) << std::string(2048 * 32, fill++);
	std::ofstream(dir / "c/set.m3u") << "disc1.iso\ndisc2.iso\n";
	ASSERT_TRUE(load(dir_text + "/c/set.m3u")) << log_text();
	retro_run();
	running_machine &machine = *vorn_machine_manager::instance()->machine();
	vorn_ui_manager &ui = *vorn_machine_manager::instance()->ui();
	device_image_interface *const drive = disk_control::find_drive();
	ASSERT_NE(drive, nullptr);
	auto mount = [&] (const std::string &path) {
		auto made = std::make_unique<file_manager_mount>(ui, machine.render().ui_container(), *drive);
		file_manager_mount &menu = *made;
		ui::menu::get_global_state(ui).stack_push(std::move(made));
		menu.hook_load(path);
		retro_run();
	};
	auto label = [] {
		char text[64];
		return disk_control::get_image_label(disk_control::get_image_index(), text, sizeof(text)) ? std::string(text) : std::string();
	};

	mount(dir_text + "/c/disc2.iso");
	EXPECT_EQ(disk_control::get_image_index(), 1u);
	EXPECT_EQ(label(), "disc2");
	EXPECT_FALSE(disk_control::get_eject_state());

	// the list's disc however it is reached: a link, another container of it
	std::filesystem::create_symlink(dir / "c/disc1.iso", dir / "c/link.iso");
	std::ofstream(dir / "c/disc1.cue") << "FILE \"disc1.iso\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n";
	for (const char *name : { "link.iso", "disc1.cue", "disc2.iso", "disc1.cue" })
	{
		SCOPED_TRACE(name);
		mount(dir_text + "/c/" + name);
		EXPECT_EQ(disk_control::get_num_images(), 2u);
		EXPECT_EQ(disk_control::get_image_index(), name == std::string("disc2.iso") ? 1u : 0u);
	}
	EXPECT_FALSE(logged_part(RETRO_LOG_INFO, "joins the disc list")) << log_text();

	mount(dir_text + "/c/other.iso");
	EXPECT_EQ(disk_control::get_num_images(), 3u);
	EXPECT_EQ(disk_control::get_image_index(), 2u);
	EXPECT_EQ(label(), "other");
	EXPECT_EQ(disk_control::media_identity(), identity_of(dir_text + "/c/other.iso"));

	// the File Manager's "[empty slot]"
	drive->unload();
	EXPECT_TRUE(disk_control::get_eject_state());
	EXPECT_TRUE(disk_control::set_image_index(0));
	EXPECT_TRUE(disk_control::set_eject_state(false));
	EXPECT_EQ(disk_control::media_identity(), identity_of(dir_text + "/c/disc1.iso"));
	EXPECT_EQ(label(), "disc1");
}

// A disc the File Manager mounted is a disc of the game: the quit's slot
// records it, the host remembers it, and start after start the slot
// resumes with it in the drive and the host's index on it.
TEST_F(start_content_test, AFileManagersDiscIsResumedAtEveryStart)
{
	copy_demo_rom_set(dir / "kiro_cdi/bios/cdimono1");
	std::filesystem::create_directories(dir / "c");
	std::ofstream(dir / "c/a.iso", std::ios::binary) << std::string(2048 * 32, '\0');
	std::ofstream(dir / "c/b.iso", std::ios::binary) << std::string(2048 * 36, '\1');
	std::string const a = dir_text + "/c/a.iso", b = dir_text + "/c/b.iso";
	host.variables["kiro_cdi_auto_save"] = "enabled";
	auto remembered = [] {
		char path[1024] = {};
		const unsigned i = disk_control::get_image_index();
		return std::to_string(i) + " " + (disk_control::get_image_path(i, path, sizeof path) ? path : "");
	};
	ASSERT_TRUE(load(a)) << log_text();
	retro_run();
	{
		running_machine &machine = *vorn_machine_manager::instance()->machine();
		vorn_ui_manager &ui = *vorn_machine_manager::instance()->ui();
		device_image_interface *const drive = disk_control::find_drive();
		ASSERT_NE(drive, nullptr);
		auto made = std::make_unique<file_manager_mount>(ui, machine.render().ui_container(), *drive);
		file_manager_mount &menu = *made;
		ui::menu::get_global_state(ui).stack_push(std::move(made));
		menu.hook_load(b);
		retro_run();
	}
	retro_run();
	EXPECT_EQ(remembered(), "1 " + b);
	retro_unload_game();

	for (int start = 0; start < 2; ++start)
	{
		SCOPED_TRACE(start);
		host.logs.clear();
		ASSERT_TRUE(load(a)) << log_text();
		retro_run();
		EXPECT_TRUE(logged_part(RETRO_LOG_INFO, "Disc b.iso joins the disc list as disc 2: the state was saved with it")) << log_text();
		EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, " refused: ")) << log_text();
		EXPECT_FALSE(logged_part(RETRO_LOG_WARN, "Auto-save left out")) << log_text();
		device_image_interface *const drive = disk_control::find_drive();
		ASSERT_NE(drive, nullptr);
		EXPECT_STREQ(drive->filename(), b.c_str());
		EXPECT_EQ(remembered(), "1 " + b);
		retro_unload_game();
	}
}

// The File Manager as the user drives it, by the host's keys: Tab opens the
// main menu, Return chooses the highlighted entry (the highlight is put
// where the arrow keys would bring it).
class file_manager_keys : public probed_content_test
{
protected:
	void call(std::set<unsigned> keys = {})
	{
		host_probe::held_keys = std::move(keys);
		retro_run();
		host_probe::held_keys.clear();
	}
	// held over two run calls, as a short press reaches a host
	void press(unsigned key)
	{
		call({ key });
		call({ key });
		call();
		call();
	}
	ui::menu *top() { return ui::menu::get_global_state(*vorn_machine_manager::instance()->ui()).topmost_menu(); }
	void choose(const std::string &text)
	{
		ui::menu *const menu = top();
		ASSERT_NE(menu, nullptr);
		auto const &items = menu->items();
		auto const it = std::find_if(items.begin(), items.end(), [&text](const ui::menu_item &item) { return item.text == text; });
		ASSERT_NE(it, items.end()) << text;
		menu->set_selected_index(int(it - items.begin()));
		press(RETROK_RETURN);
	}
	bool load_content(const std::string &path)
	{
		retro_game_info info{};
		info.path = path.c_str();
		return retro_load_game(&info);
	}
	// Tab and "File Manager" unless it is open, the drive, then the selector's
	// entries in turn (folders, then the file)
	void mount(std::initializer_list<std::string> entries)
	{
		if (!dynamic_cast<ui::menu_file_manager *>(top()))
		{
			press(RETROK_TAB);
			ASSERT_NE(dynamic_cast<ui::menu_main *>(top()), nullptr);
			ASSERT_NO_FATAL_FAILURE(choose("File Manager"));
		}
		ASSERT_NE(dynamic_cast<ui::menu_file_manager *>(top()), nullptr);
		ASSERT_NO_FATAL_FAILURE(choose("cdrom (cdrm)"));
		for (const std::string &entry : entries)
		{
			ASSERT_NE(dynamic_cast<ui::menu_file_selector *>(top()), nullptr) << entry;
			ASSERT_NO_FATAL_FAILURE(choose(entry));
		}
		// back in the File Manager once the mount is done
		ASSERT_NE(dynamic_cast<ui::menu_file_manager *>(top()), nullptr);
	}
	cdrom_image_device &drive() { return dynamic_cast<cdrom_image_device &>(disk_control::find_drive()->device()); }
	std::string label()
	{
		char text[64];
		return disk_control::get_image_label(disk_control::get_image_index(), text, sizeof(text)) ? std::string(text) : std::string();
	}
	bool logged_error(const std::string &text)
	{
		return std::any_of(host.logs.begin(), host.logs.end(), [&text](auto const &l) { return l.first == RETRO_LOG_ERROR && l.second == text; });
	}
};

// A file that is no disc (a list, a text file), or a disc the drive cannot
// read, chosen in the File Manager is refused with its name in the log: the
// playing disc stays in, unclosed, the host's disc list neither grows nor
// moves, and the host's own disc steps go on from there, in one run and
// after a new load. The pop-up names the files alone, each whole on one of
// its lines; the log has their whole paths. A disc in a folder named like
// another kind of image starts and mounts.
TEST_F(file_manager_keys, OnlyDiscsMountAndARefusalKeepsTheDiscIn)
{
	namespace fs = std::filesystem;
	copy_demo_rom_set(dir / "kiro_cdi/bios/cdimono1");
	fs::path const c = dir / "c";
	fs::create_directories(c / "games.gdi.collection");
	for (const char *name : { "demo.cue", "demo.bin" })
	{
		fs::copy_file(fs::path(KIRO_DEMO_CONTENT) / name, c / name);
		fs::copy_file(fs::path(KIRO_DEMO_CONTENT) / name, c / "games.gdi.collection" / name);
	}
	std::ofstream(c / "set.m3u") << "demo.cue\ngames.gdi.collection/demo.cue\n";
	std::ofstream(c / "two.m3u") << "demo.cue\n";
	std::ofstream(c / "notes.txt") << "TRACK MODE1\n";
	std::ofstream(c / "empty.cue") << "REM no track here\n";
	std::ofstream(c / "lost.cue") << "FILE \"gone.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
	std::ofstream(c / "deep.cue") << "FILE \"tracks/gone.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
	fs::create_directories(c / "folder.bin");
	std::ofstream(c / "locked.cue") << "FILE \"folder.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
	ASSERT_EQ(::mkfifo((c / "pipe.iso").c_str(), 0600), 0);
	fs::create_symlink("/dev/null", c / "null.iso");
	std::string const first = (c / "demo.cue").string();
	std::string const second = (c / "games.gdi.collection/demo.cue").string();
	std::string const not_a_disc = "not a disc image (.chd, .cue, .toc, .nrg, .gdi, .iso, .cdr)";
	// as a start on it says, naming what it is
	std::string const fifo = "Not a file a disc can be read from (a FIFO)", device = "Not a file a disc can be read from (a device)";

	// the reason as the log has it, and as the pop-up shows it; the track
	// file it names
	struct refusal { const char *file; std::string reason, shown; const char *track; };
	std::string const gone = ": No such file or directory";
	refusal const refusals[] = {
		{ "two.m3u", not_a_disc, not_a_disc, nullptr },
		{ "notes.txt", not_a_disc, not_a_disc, nullptr },
		{ "empty.cue", "it names no track", "it names no track", nullptr },
		{ "lost.cue", "Unable to open file " + (c / "gone.bin").string() + gone, "Not found: gone.bin", "gone.bin" },
		{ "deep.cue", "Unable to open file " + (c / "tracks/gone.bin").string() + gone, "Not found: gone.bin", "gone.bin" },
		{ "locked.cue", "Unable to open file " + (c / "folder.bin").string() + ": Is a directory",
			"Unable to open file folder.bin: Is a directory", "folder.bin" },
		{ "pipe.iso", fifo, fifo, nullptr },
		{ "null.iso", device, device, nullptr },
		{ "two.m3u", not_a_disc, not_a_disc, nullptr },
	};
	// the lines of the pop-up, as the user interface lays it out
	auto popup_lines = [] {
		vorn_ui_manager &ui = *vorn_machine_manager::instance()->ui();
		render_container &container = vorn_machine_manager::instance()->machine()->render().ui_container();
		ui::text_layout layout(ui.create_layout(container, 1.0f - 2.0f * ui.box_lr_border(), ui::text_layout::JUSTIFY_CENTER));
		layout.add_text(vorn_ui_manager::popup_text(), ui::text_layout::char_style{ rgb_t(0xffffffffU), rgb_t(0U), 1.0f });
		std::vector<std::string> lines;
		for (std::size_t i = 0; i < layout.lines(); ++i)
		{
			std::string text;
			for (const ui::text_layout::positioned_char &ch : layout.get_line(i).characters())
				text += char(ch.character);
			lines.push_back(text);
		}
		return lines;
	};
	auto refuse_each = [&] {
		cdrom_file *const disc = drive().disc_file();
		ASSERT_NE(disc, nullptr);
		std::uint64_t const identity = disk_control::media_identity();
		for (const refusal &r : refusals)
		{
			SCOPED_TRACE(r.file);
			host.messages.clear();
			ASSERT_NO_FATAL_FAILURE(mount({ r.file }));
			std::string const path = (c / r.file).string();
			EXPECT_TRUE(logged_error("Error: Unable to load image '" + path + "': " + r.reason + "\n")) << log_text();
			EXPECT_EQ(vorn_ui_manager::popup_text(), "Error: Unable to load image '" + std::string(r.file) + "': " + r.shown);
			// each name whole on a line of its own pop-up
			std::vector<std::string> const lines = popup_lines();
			EXPECT_LE(lines.size(), 2u) << vorn_ui_manager::popup_text();
			for (const std::string &name : { "'" + std::string(r.file) + "'", std::string(r.track ? r.track : r.file) })
				EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&name](const std::string &l) { return l.find(name) != std::string::npos; }))
						<< name << " in " << vorn_ui_manager::popup_text();
			for (auto const &[text, frames] : host.messages)
				EXPECT_EQ(text.find(c.string()), std::string::npos) << text;
			EXPECT_EQ(drive().disc_file(), disc);
			EXPECT_STREQ(drive().filename(), first.c_str());
			EXPECT_EQ(disk_control::media_identity(), identity);
			EXPECT_EQ(disk_control::get_num_images(), 2u);
			EXPECT_EQ(disk_control::get_image_index(), 0u);
			EXPECT_FALSE(disk_control::get_eject_state());
		}
	};

	for (int start = 0; start < 2; ++start)
	{
		SCOPED_TRACE(start ? "after a new load" : "first load");
		ASSERT_TRUE(load_content((c / "set.m3u").string())) << log_text();
		for (int i = 0; i < 10; ++i)
			call();
		ASSERT_NO_FATAL_FAILURE(refuse_each());

		// the host's disc steps: the second disc in, through the tray
		EXPECT_TRUE(disk_control::set_eject_state(true));
		EXPECT_TRUE(disk_control::set_image_index(1));
		EXPECT_TRUE(disk_control::set_eject_state(false));
		EXPECT_EQ(disk_control::get_image_index(), 1u);
		EXPECT_EQ(label(), "demo");
		EXPECT_STREQ(drive().filename(), second.c_str());
		EXPECT_EQ(disk_control::media_identity(), game_identity::image_identity(second));

		// the File Manager's disc of the list selects its entry
		ASSERT_NO_FATAL_FAILURE(mount({ "..", "demo.cue" }));
		EXPECT_EQ(disk_control::get_num_images(), 2u);
		EXPECT_EQ(disk_control::get_image_index(), 0u);
		EXPECT_STREQ(drive().filename(), first.c_str());
		for (int i = 0; i < 5; ++i)
			call();
		retro_unload_game();
	}

	// the disc in the oddly named folder as the content itself
	ASSERT_TRUE(load_content(second)) << log_text();
	call();
	EXPECT_STREQ(drive().filename(), second.c_str());
	ASSERT_NO_FATAL_FAILURE(mount({ "..", "two.m3u" }));
	EXPECT_TRUE(logged_error("Error: Unable to load image '" + (c / "two.m3u").string() + "': " + not_a_disc + "\n"));
	EXPECT_STREQ(drive().filename(), second.c_str());
	EXPECT_EQ(disk_control::get_num_images(), 1u);
	EXPECT_EQ(disk_control::get_image_index(), 0u);
}

// The content's unload writes the NVRAM and the configuration: a host that
// closes the content and is then killed keeps them. The end writes neither
// again: files that moved on since keep what they hold.
TEST_F(start_content_test, UnloadWritesTheNvramAndConfigurationOnce)
{
	namespace fs = std::filesystem;
	copy_demo_rom_set(dir / "kiro_cdi/bios/cdimono1");
	fs::create_directories(dir / "c");
	std::ofstream(dir / "c/disc1.iso", std::ios::binary) << std::string(2048 * 32, '\0');
	auto find = [this] (const char *leaf) {
		if (fs::exists(dir / "kiro_cdi"))
			for (const fs::directory_entry &entry : fs::recursive_directory_iterator(dir / "kiro_cdi"))
				if (entry.path().filename() == leaf && entry.path().parent_path().filename() != "bios")
					return entry.path();
		return fs::path();
	};
	auto text = [] (const fs::path &path) {
		std::ifstream in(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	};

	for (int session = 0; session < 2; session++)
	{
		SCOPED_TRACE(session);
		ASSERT_TRUE(load(dir_text + "/c/disc1.iso")) << log_text();
		retro_run();
		retro_run();
		for (const fs::path &file : { find("mk48t08"), find("cdimono1.cfg") })
			if (!file.empty())
				fs::remove(file);
		retro_unload_game();
		const fs::path nvram = find("mk48t08"), cfg = find("cdimono1.cfg");
		ASSERT_FALSE(nvram.empty()) << "no NVRAM file after the unload";
		ASSERT_FALSE(cfg.empty()) << "no configuration file after the unload";
		EXPECT_EQ(fs::file_size(nvram), 8192u);
		EXPECT_NE(text(cfg).find("<system name=\"cdimono1\">"), std::string::npos) << text(cfg);

		// as another session or the user leaves them
		const std::string moved_nvram(8192, '\x5a');
		const std::string moved_cfg = text(cfg) + "<!-- moved on -->\n";
		std::ofstream(nvram, std::ios::binary | std::ios::trunc) << moved_nvram;
		std::ofstream(cfg, std::ios::binary | std::ios::trunc) << moved_cfg;
		// the next load ends the machine, as the host's tear-down does
		if (session == 0)
			ASSERT_TRUE(load(dir_text + "/c/disc1.iso")) << log_text();
		else
			retro_deinit();
		EXPECT_TRUE(text(nvram) == moved_nvram) << "the end wrote the NVRAM again";
		EXPECT_EQ(text(cfg), moved_cfg);
		if (session == 0)
			retro_unload_game();
	}
}

} // anonymous namespace
