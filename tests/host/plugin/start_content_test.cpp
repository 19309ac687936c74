// The content load road: the host's content path through the argument list,
// vmain, the front end and the manager to a machine that runs frames, and
// back through unload, a second load and the host's tear-down.
#include "start_fixture.h"

#include "demo_rom_set.h"

#include "emu/media/image_interface.h"
#include "emu/render/manager.h"
#include "frontend/ui/media/imgcntrl.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/ui.h"
#include "host/plugin/content.h"
#include "host/plugin/host_options.h"

#include <fstream>
#include <memory>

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
// disc of the list selects its entry, one from elsewhere joins the list, an
// emptied drive is an open tray, and the host's calls go on from there.
TEST_F(start_content_test, TheFileManagersDiscsReachTheHostsDiscInterface)
{
	copy_demo_rom_set(dir / "kiro_cdi/bios/cdimono1");
	std::filesystem::create_directories(dir / "c");
	for (const char *name : { "disc1.iso", "disc2.iso", "other.iso" })
		std::ofstream(dir / "c" / name, std::ios::binary) << std::string(2048 * 32, '\0');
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

	mount(dir_text + "/c/other.iso");
	EXPECT_EQ(disk_control::get_num_images(), 3u);
	EXPECT_EQ(disk_control::get_image_index(), 2u);
	EXPECT_EQ(label(), "other");
	EXPECT_EQ(disk_control::media_identity(), disk_control::path_identity(dir_text + "/c/other.iso"));

	// the File Manager's "[empty slot]"
	drive->unload();
	EXPECT_TRUE(disk_control::get_eject_state());
	EXPECT_TRUE(disk_control::set_image_index(0));
	EXPECT_TRUE(disk_control::set_eject_state(false));
	EXPECT_EQ(disk_control::media_identity(), disk_control::path_identity(dir_text + "/c/disc1.iso"));
	EXPECT_EQ(label(), "disc1");
}

} // anonymous namespace
