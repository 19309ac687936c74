// The built plug-in under the test host, one process per script, so every
// scenario starts from the load-time globals.
#include "tools/testhost_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {

testhost_result run(const std::string &script, const std::string &args = "")
{
	return run_testhost(KIRO_TESTHOST, KIRO_PLUGIN, script, args);
}

std::string command_output(const std::string &cmd)
{
	std::string out;
	FILE *p = popen(cmd.c_str(), "r");
	if (!p)
		return out;
	char buf[512];
	while (size_t n = std::fread(buf, 1, sizeof(buf), p))
		out.append(buf, n);
	pclose(p);
	return out;
}

TEST(EntryScenarios, ExportsExactlyTheEntryPoints)
{
	std::string out = command_output(std::string("nm -D --defined-only '") + KIRO_PLUGIN + "'");
	std::set<std::string> names;
	std::istringstream lines(out);
	for (std::string l; std::getline(lines, l);)
	{
		auto space = l.rfind(' ');
		names.insert(l.substr(space + 1));
	}
	const std::set<std::string> want = {
		"retro_set_environment", "retro_set_video_refresh", "retro_set_audio_sample", "retro_set_audio_sample_batch",
		"retro_set_input_poll", "retro_set_input_state", "retro_init", "retro_deinit", "retro_api_version",
		"retro_get_system_info", "retro_get_system_av_info", "retro_set_controller_port_device", "retro_reset",
		"retro_run", "retro_serialize_size", "retro_serialize", "retro_unserialize", "retro_cheat_reset",
		"retro_cheat_set", "retro_load_game", "retro_load_game_special", "retro_unload_game", "retro_get_region",
		"retro_get_memory_data", "retro_get_memory_size",
		"retro_vfs_closedir_impl",
		"retro_vfs_dirent_get_name_impl",
		"retro_vfs_dirent_is_dir_impl",
		"retro_vfs_file_close_impl",
		"retro_vfs_file_flush_impl",
		"retro_vfs_file_get_path_impl",
		"retro_vfs_file_open_impl",
		"retro_vfs_file_read_impl",
		"retro_vfs_file_remove_impl",
		"retro_vfs_file_rename_impl",
		"retro_vfs_file_seek_impl",
		"retro_vfs_file_size_impl",
		"retro_vfs_file_tell_impl",
		"retro_vfs_file_truncate_impl",
		"retro_vfs_file_write_impl",
		"retro_vfs_mkdir_impl",
		"retro_vfs_opendir_impl",
		"retro_vfs_readdir_impl",
		"retro_vfs_stat_impl",
	};
	EXPECT_EQ(names, want) << out;

	auto r = run("", "--strict");
	EXPECT_EQ(r.exit_code, 0) << r.report << r.errors;
	EXPECT_TRUE(r.has("symbols 25 resolved"));
	EXPECT_TRUE(r.has("api_version 1"));
}

TEST(EntryScenarios, RegistrationFollowsTheOptionsVersion)
{
	struct { const char *answer; const char *request; } const cases[] = {
		{ "refuse", "request 16 SET_VARIABLES" },
		{ "0", "request 16 SET_VARIABLES" },
		{ "1", "request 53 SET_CORE_OPTIONS" },
		{ "2", "request 67 SET_CORE_OPTIONS_V2" },
		{ "3", "request 67 SET_CORE_OPTIONS_V2" },
	};
	for (auto const &c : cases)
	{
		auto r = run(std::string("options_version ") + c.answer + "\n", "--strict");
		SCOPED_TRACE(c.answer);
		EXPECT_EQ(r.exit_code, 0) << r.report;
		EXPECT_TRUE(r.has(c.request));
		EXPECT_EQ(r.starting("request 16 ").size() + r.starting("request 53 ").size() + r.starting("request 67 ").size(), 1u);
		EXPECT_TRUE(r.has("options 17"));
	}
}

TEST(EntryScenarios, VariablesPayloadInItsOwnOrder)
{
	auto r = run("options_version refuse\n");
	auto vars = r.starting("variable ");
	ASSERT_EQ(vars.size(), 17u);
	EXPECT_EQ(vars[0], "variable kiro_cdi_video_standard = \"Video standard (Restart); pal|ntsc\"");
	EXPECT_EQ(vars[4], "variable kiro_cdi_nvram_saves = \"NVRAM Saves per game; enabled|disabled\"");
	EXPECT_EQ(vars[11], "variable kiro_cdi_cpu_overclock = \"Main CPU Overclock; default|30|31|32|33|34|35|36|37|38|39|40|41|42|43|44|45|46|47|48|49|50|51|52|53|54|55|60|65|70|75|80|85|90|95|100|105|110|115|120|125|130|135|140|145|150\"");
	EXPECT_EQ(vars[14], "variable kiro_cdi_altres = \"Resolution; 640x480|640x360|800x600|800x450|960x720|960x540|1024x768|1024x576|1280x960|1280x720|1600x1200|1600x900|1440x1080|1920x1080|1920x1440|2560x1440|2880x2160|3840x2160\"");
	EXPECT_EQ(vars[16], "variable kiro_cdi_vorn_4way_enable = \"VORN Joystick 4-way simulation; disabled|4way|strict|qbert\"");
	EXPECT_TRUE(r.has("variables_end zero"));
}

TEST(EntryScenarios, CoreOptionTablesV1AndV2)
{
	auto v2 = run("options_version 2\n");
	EXPECT_EQ(v2.starting("category "), (std::vector<std::string>{
		"category \"system\" \"System\" info (null)", "category \"video\" \"Video\" info (null)",
		"category \"input\" \"Input\" info (null)", "category \"advanced\" \"Advanced\" info (null)" }));
	EXPECT_TRUE(v2.has("categories_end zero"));
	EXPECT_TRUE(v2.has("options_end zero"));
	auto rows = v2.starting("option ");
	ASSERT_EQ(rows.size(), 17u);
	EXPECT_EQ(rows[0], "option kiro_cdi_video_standard | \"Video standard (Restart)\" | \"system\" | pal=PAL (50 Hz)|ntsc=NTSC (60 Hz) | \"pal\" | info \"Select the Revu-Z player's television standard. Restart content after changing this option.\" | categorized (null) (null) | 2 values");
	EXPECT_EQ(rows[4], "option kiro_cdi_nvram_saves | \"NVRAM Saves per game\" | \"system\" | enabled|disabled | \"enabled\" | info (null) | categorized (null) (null) | 2 values");
	EXPECT_EQ(rows[9], "option kiro_cdi_altres | \"Resolution\" | \"video\" | 640x360|640x480|800x600|800x450|960x720|960x540|1024x768|1024x576|1280x960|1280x720|1600x1200|1600x900|1440x1080|1920x1080|1920x1440|2560x1440|2880x2160|3840x2160 | \"640x480\" | info (null) | categorized (null) (null) | 18 values");
	EXPECT_EQ(rows[16].substr(rows[16].size() - 9), "46 values");
	EXPECT_NE(rows[16].find("| \"advanced\" | default|30|31|"), std::string::npos);
	// Only the video standard carries an info text and value labels.
	for (size_t i = 1; i < rows.size(); ++i)
	{
		EXPECT_NE(rows[i].find("| info (null) |"), std::string::npos) << rows[i];
		EXPECT_EQ(rows[i].find('='), std::string::npos) << rows[i];
	}

	auto v1 = run("options_version 1\n");
	auto v1rows = v1.starting("option ");
	ASSERT_EQ(v1rows.size(), 17u);
	EXPECT_EQ(v1rows[12], "option kiro_cdi_buttons_profiles | \"Profile Buttons according to games (Restart)\" | - | enabled|disabled | \"enabled\" | info (null) | 2 values");
	EXPECT_TRUE(v1.has("options_end zero"));
	EXPECT_TRUE(v1.starting("category ").empty());
}

TEST(EntryScenarios, DiscControlTableByVersion)
{
	struct { const char *script; const char *want; } const cases[] = {
		{ "disk_version refuse\n", "disk_control basic 7 slots" },
		{ "disk_version 0\n", "disk_control basic 7 slots" },
		{ "disk_version 1\n", "disk_control ext 10 slots" },
		{ "disk_version 1\ndisk_ext refuse\n", "disk_control basic 7 slots" },
	};
	for (auto const &c : cases)
	{
		auto r = run(c.script);
		EXPECT_TRUE(r.has(c.want)) << c.script << r.report;
	}
}

TEST(EntryScenarios, SetUpInformationAndTearDown)
{
	auto r = run("system_dir absent\nsave_dir empty\ncontent /tmp/none.chd\nframes 2\n", "--strict");
	EXPECT_EQ(r.exit_code, 0) << r.report;
	EXPECT_TRUE(r.has("log 1 SYSTEM_DIRECTORY: "));
	EXPECT_TRUE(r.has("log 1 SAVE_DIRECTORY: "));
	EXPECT_TRUE(r.has("request 10 SET_PIXEL_FORMAT 1 -> true"));
	EXPECT_TRUE(r.has("system_info \"KIRO_CDI\" \"0.1.0\" \"chd|iso|cue|nrg|m3u\" need_fullpath 1 block_extract 1"));
	EXPECT_TRUE(r.has("load false"));
	// the start got as far as the windows, which took the PAL screen's rate
	// and the view's size; the maximum fits the alternate renderer's too
	EXPECT_TRUE(r.has("av_info 768x280 max 768x480 aspect 2.7428572 fps 50.000000 rate 48000.000000")) << r.report;
	EXPECT_TRUE(r.has("region 1"));
	EXPECT_TRUE(r.has("run 0 polls 1 video dupe audio 0"));
	EXPECT_TRUE(r.has("descriptors 33 end zero"));
	EXPECT_TRUE(r.has("breaches 0"));
	EXPECT_TRUE(r.starting("breach null text").empty());
}

TEST(EntryScenarios, ResolutionChosenOnTheOptionScreen)
{
	auto r = run("var kiro_cdi_alternate_renderer enabled\nvar kiro_cdi_altres 1280x720\n");
	// The pass that turns the renderer on takes its size.
	EXPECT_TRUE(r.has("av_info 1280x720 max 1280x720 aspect 1.7777778 fps 60.000000 rate 48000.000000")) << r.report;
	EXPECT_TRUE(r.has("log 1 Got size: 1280 x 720.")) << r.report;
	EXPECT_EQ(r.errors.find("Got size"), std::string::npos);
}

TEST(EntryScenarios, RefusedPixelFormatLivesOn)
{
	auto r = run("pixel_format refuse\ncontent /tmp/disc.chd\nframes 1\n", "--strict");
	EXPECT_EQ(r.exit_code, 0) << r.report << r.errors;
	EXPECT_TRUE(r.has("log 3 pixel format not supported"));
	EXPECT_TRUE(r.has("log 3 cannot load content: pixel format not supported"));
	EXPECT_TRUE(r.has("load false"));
	EXPECT_TRUE(r.has("audio_total 0"));
}

TEST(EntryScenarios, HostWithoutDupeNeverGetsANullFrame)
{
	auto r = run("can_dupe false\nframes 3\n", "--strict");
	EXPECT_EQ(r.exit_code, 0) << r.report;
	// the first call's start failed after the windows had taken the view's size
	EXPECT_TRUE(r.has("run 2 polls 1 video 768x280 pitch 3072 audio 0"));
	auto refused = run("can_dupe refuse\nframes 1\n", "--strict");
	EXPECT_EQ(refused.exit_code, 0) << refused.report;
}

TEST(EntryScenarios, VfsAnswersReachTheKitOrNot)
{
	// A v3 table is accepted; the plug-in makes no file access yet.
	auto r = run("vfs 3\n", "--strict");
	EXPECT_TRUE(r.has("request 65581 GET_VFS_INTERFACE v3 -> v3"));
	EXPECT_EQ(r.exit_code, 0);
	auto old = run("vfs 2\n", "--strict");
	EXPECT_EQ(old.exit_code, 0);
}

} // namespace
