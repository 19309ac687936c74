// The entry points in-process: set-up requests, folders, logging, the VFS
// hand-over, the frame boundary and the small queries.
#include "host_fake_env.h"
#include "host/kit/vfs_init.h"
#include "vfs_instrumented.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class EntryPoints : public ::testing::Test
{
protected:
	fake_host host;

	void SetUp() override
	{
		restore_load_time_state();
		host.accept(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT);
	}
	void TearDown() override { restore_load_time_state(); }
};

TEST_F(EntryPoints, SaveFolderFallsBackToTheSystemFolder)
{
	struct { const char *system; const char *save; bool save_answered; const char *want; } const cases[] = {
		{ "/sys", "", true, "/sys" },
		{ "/sys", nullptr, false, "/sys" },
		{ "/sys", nullptr, true, "/sys" },
		{ "/sys", "/save", true, "/save" },
		{ nullptr, "", true, nullptr },
		{ nullptr, nullptr, false, nullptr },
	};
	for (auto const &c : cases)
	{
		restore_load_time_state();
		fake_host h;
		h.give_log();
		h.accept(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT);
		if (c.system)
			h.answer_text(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, c.system);
		if (c.save_answered)
			h.answer_text(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, c.save);
		h.attach();
		retro_init();
		SCOPED_TRACE(std::string(c.system ? c.system : "(none)") + " / " + (c.save ? c.save : "(none)"));
		if (c.want)
			EXPECT_STREQ(retro_save_directory, c.want);
		else
			EXPECT_EQ(retro_save_directory, nullptr);
		EXPECT_FALSE(h.null_text_logged);
		EXPECT_TRUE(h.logged(RETRO_LOG_INFO, std::string("SAVE_DIRECTORY: ") + (c.want ? c.want : "") + "\n"));
		EXPECT_TRUE(h.logged(RETRO_LOG_INFO, std::string("SYSTEM_DIRECTORY: ") + (c.system ? c.system : "") + "\n"));
		EXPECT_TRUE(h.logged(RETRO_LOG_INFO, "CONTENT_DIRECTORY: \n"));
	}
}

TEST_F(EntryPoints, InitAsksForXrgbAndDupeSupport)
{
	int format = -1;
	host.answers[RETRO_ENVIRONMENT_SET_PIXEL_FORMAT] = [&](void *data) {
		format = *static_cast<const int *>(data);
		return true;
	};
	host.answer_bool(RETRO_ENVIRONMENT_GET_CAN_DUPE, true);
	host.attach();
	retro_pause = -1;
	retro_init();
	EXPECT_EQ(format, 1);
	EXPECT_TRUE(host_can_dupe);
	EXPECT_EQ(retro_pause, 0);
	EXPECT_EQ(host.count(RETRO_ENVIRONMENT_GET_CAN_DUPE), 1u);
	for (unsigned cmd : host.requests)
		EXPECT_TRUE(cmd != 4 && cmd != 5 && cmd != 20) << cmd;
}

TEST_F(EntryPoints, WithoutLogInterfaceNothingIsLogged)
{
	host.answer_text(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, "/sys");
	host.answer_text(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, "");
	host.attach();
	retro_init();
	EXPECT_EQ(log_cb, nullptr);
	EXPECT_STREQ(retro_save_directory, "/sys");
	retro_system_av_info av;
	retro_get_system_av_info(&av);
	EXPECT_FALSE(retro_load_game(nullptr));
	EXPECT_TRUE(host.logs.empty());
}

TEST_F(EntryPoints, RefusedPixelFormatKeepsTheProcessAndRefusesContent)
{
	host.answers.erase(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT);
	host.give_log();
	host.attach();
	retro_init();
	EXPECT_TRUE(host.logged(RETRO_LOG_ERROR, "pixel format not supported\n"));
	EXPECT_TRUE(host_pixel_format_refused);
	retro_game_info game = { "/tmp/disc.chd", nullptr, 0, nullptr };
	EXPECT_FALSE(retro_load_game(&game));
	EXPECT_TRUE(host.logged(RETRO_LOG_ERROR, "cannot load content: pixel format not supported\n"));
}

TEST_F(EntryPoints, VfsReachesTheKitInOrderOnlyWhenGiven)
{
	struct { int answer; bool reaches; } const cases[] = {
		{ 3, true },     // v3 record with a table
		{ -1, false },   // refused
		{ 0, false },    // accepted with a null table
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.answer);
		fake_host h;
		unsigned asked = 0;
		h.answers[RETRO_ENVIRONMENT_GET_VFS_INTERFACE] = [&](void *data) {
			auto info = static_cast<retro_vfs_interface_info *>(data);
			asked = info->required_interface_version;
			if (c.answer < 0)
				return false;
			info->iface = c.answer ? testhost_vfs::table() : nullptr;
			return true;
		};
		unsigned before = kit_vfs_init_history().count;
		h.attach();
		EXPECT_EQ(asked, 3u);
		const kit_vfs_init_log &log = kit_vfs_init_history();
		if (!c.reaches)
		{
			EXPECT_EQ(log.count, before);
			continue;
		}
		ASSERT_EQ(log.count, before + 3);
		EXPECT_EQ(log.at(before), kit_vfs_family::filestream);
		EXPECT_EQ(log.at(before + 1), kit_vfs_family::path);
		EXPECT_EQ(log.at(before + 2), kit_vfs_family::dirent);
		for (auto family : { kit_vfs_family::filestream, kit_vfs_family::path, kit_vfs_family::dirent })
		{
			EXPECT_EQ(kit_vfs(family).iface, testhost_vfs::table());
			EXPECT_EQ(kit_vfs(family).version, 3u);
		}
	}
}

TEST(KitVfs, OlderTablesFallBackToTheKitsOwnAccess)
{
	retro_vfs_interface_info v2 = { 2, testhost_vfs::table() };
	filestream_vfs_init(&v2);
	path_vfs_init(&v2);
	dirent_vfs_init(&v2);
	EXPECT_EQ(kit_vfs(kit_vfs_family::filestream).iface, testhost_vfs::table());
	EXPECT_EQ(kit_vfs(kit_vfs_family::path).iface, nullptr);
	EXPECT_EQ(kit_vfs(kit_vfs_family::dirent).iface, nullptr);
	filestream_vfs_init(nullptr);
	EXPECT_EQ(kit_vfs(kit_vfs_family::filestream).iface, nullptr);
}

void throw_standard() { throw std::runtime_error("disc tray jammed"); }
void throw_other() { throw 42; }
int frames_drawn = 0;
void draw_frame()
{
	++frames_drawn;
	retro_frame_draw_enable(true);
}

TEST_F(EntryPoints, FrameExceptionStopsFramesButNotTheHost)
{
	struct { void (*body)(); const char *text; } const cases[] = {
		{ throw_standard, "disc tray jammed" },
		{ throw_other, "unknown exception" },
	};
	for (auto const &c : cases)
	{
		restore_load_time_state();
		fake_host h;
		h.give_log();
		h.accept(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT);
		h.attach();
		retro_init();
		vfirst = true;
		h.logs.clear();
		retro_frame_body = c.body;
		retro_run();
		ASSERT_EQ(h.logs.size(), 1u);
		EXPECT_EQ(h.logs[0].first, RETRO_LOG_ERROR);
		EXPECT_NE(h.logs[0].second.find(c.text), std::string::npos) << h.logs[0].second;
		ASSERT_EQ(h.messages.size(), 1u);
		EXPECT_NE(h.messages[0].first.find(c.text), std::string::npos);
		EXPECT_EQ(h.messages[0].second, 300u);
		EXPECT_EQ(retro_pause, -1);

		// Later calls run nothing, still poll once and hand over a picture.
		frames_drawn = 0;
		retro_frame_body = draw_frame;
		h.polls = 0;
		h.frames.clear();
		retro_run();
		retro_run();
		EXPECT_EQ(frames_drawn, 0);
		EXPECT_EQ(h.polls, 2u);
		EXPECT_EQ(h.frames.size(), 2u);
		EXPECT_EQ(h.logs.size(), 1u);
	}
}

TEST_F(EntryPoints, NullFrameOnlyForHostsThatCanDupe)
{
	for (bool dupe : { false, true })
	{
		restore_load_time_state();
		fake_host h;
		h.accept(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT);
		h.answer_bool(RETRO_ENVIRONMENT_GET_CAN_DUPE, dupe);
		h.attach();
		retro_init();
		vfirst = true;
		retro_run();                   // nothing drawn
		retro_frame_body = draw_frame;
		retro_run();                   // a new picture
		ASSERT_EQ(h.frames.size(), 2u);
		EXPECT_EQ(h.frames[0], dupe ? nullptr : static_cast<const void *>(videoBuffer)) << dupe;
		EXPECT_EQ(h.frames[1], static_cast<const void *>(videoBuffer));
		EXPECT_EQ(h.polls, 2u);
	}
}

TEST_F(EntryPoints, AvInfoRegionResetAndPlaceholders)
{
	host.attach();
	retro_init();
	retro_system_av_info av;
	std::memset(&av, 0xff, sizeof(av));
	retro_get_system_av_info(&av);
	EXPECT_EQ(av.geometry.base_width, 640u);
	EXPECT_EQ(av.geometry.base_height, 480u);
	EXPECT_EQ(av.geometry.max_width, 640u);
	EXPECT_EQ(av.geometry.max_height, 480u);
	EXPECT_EQ(max_width, 640);
	EXPECT_EQ(max_height, 480);
	EXPECT_EQ(av.geometry.aspect_ratio, 4.0f / 3.0f);
	EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 1.3333334f);
	EXPECT_EQ(av.timing.fps, 60.0);
	EXPECT_EQ(av.timing.sample_rate, 48000.0);

	struct { float fps; unsigned region; } const regions[] = {
		{ 50.0f, RETRO_REGION_PAL }, { 59.94f, RETRO_REGION_NTSC }, { 60.0f, RETRO_REGION_NTSC }, { 54.99f, RETRO_REGION_PAL } };
	for (auto const &r : regions)
	{
		retro_fps = r.fps;
		EXPECT_EQ(retro_get_region(), r.region) << r.fps;
	}

	retro_reset();
	retro_reset();
	EXPECT_EQ(vorn_reset, 1);

	EXPECT_EQ(retro_api_version(), 1u);
	EXPECT_EQ(retro_serialize_size(), 0u);
	char blob[4];
	EXPECT_FALSE(retro_serialize(blob, sizeof(blob)));
	EXPECT_FALSE(retro_unserialize(blob, sizeof(blob)));
	EXPECT_EQ(retro_get_memory_data(RETRO_MEMORY_SYSTEM_RAM), nullptr);
	EXPECT_EQ(retro_get_memory_size(RETRO_MEMORY_SYSTEM_RAM), 0u);
	EXPECT_FALSE(retro_load_game_special(0, nullptr, 0));

	retro_system_info info;
	retro_get_system_info(&info);
	EXPECT_STREQ(info.library_name, "KIRO_CDI");
	EXPECT_STREQ(info.library_version, bare_build_version);
	EXPECT_STREQ(info.valid_extensions, "chd|iso|cue|nrg|m3u");
	EXPECT_TRUE(info.need_fullpath);
	EXPECT_TRUE(info.block_extract);
	EXPECT_EQ(std::string(build_version), std::string(bare_build_version) + " (vazaziza)");
	EXPECT_EQ(std::string(bare_build_version).find_first_not_of("0123456789."), std::string::npos);
}

TEST_F(EntryPoints, FrameBufferNeverMoves)
{
	uint32_t *before = retro_get_fb_ptr();
	EXPECT_EQ(before, videoBuffer);
	EXPECT_TRUE(set_frame_size(4096, 3072));
	EXPECT_FALSE(set_frame_size(4097, 10));
	EXPECT_TRUE(set_frame_size(1, 1));
	EXPECT_EQ(retro_get_fb_ptr(), before);
	EXPECT_EQ(sizeof(videoBuffer), 50331648u);
}

TEST_F(EntryPoints, DiscControlTableByVersion)
{
	struct { int version; bool ext_accepted; int want_slots; } const cases[] = {
		{ -1, true, 7 }, { 0, true, 7 }, { 1, true, 10 }, { 1, false, 7 },
	};
	for (auto const &c : cases)
	{
		restore_load_time_state();
		fake_host h;
		h.accept(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT);
		if (c.version >= 0)
			h.answer_unsigned(RETRO_ENVIRONMENT_GET_DISK_CONTROL_INTERFACE_VERSION, unsigned(c.version));
		retro_disk_control_callback basic{};
		retro_disk_control_ext_callback ext{};
		bool got_basic = false, got_ext = false;
		h.answers[RETRO_ENVIRONMENT_SET_DISK_CONTROL_INTERFACE] = [&](void *data) {
			basic = *static_cast<const retro_disk_control_callback *>(data);
			got_basic = true;
			return true;
		};
		h.answers[RETRO_ENVIRONMENT_SET_DISK_CONTROL_EXT_INTERFACE] = [&](void *data) {
			if (!c.ext_accepted)
				return false;
			ext = *static_cast<const retro_disk_control_ext_callback *>(data);
			got_ext = true;
			return true;
		};
		h.attach();
		retro_init();
		SCOPED_TRACE(c.version);
		EXPECT_EQ(got_ext, c.want_slots == 10);
		EXPECT_EQ(got_basic, c.want_slots == 7);
		if (got_ext)
		{
			EXPECT_NE(ext.get_image_label, nullptr);
			EXPECT_EQ(ext.get_num_images(), 0u);
		}
		if (got_basic)
		{
			EXPECT_EQ(basic.get_num_images(), 0u);
			// no machine, no drive: the tray cannot move
			EXPECT_FALSE(basic.set_eject_state(true));
			EXPECT_FALSE(basic.get_eject_state());
			EXPECT_FALSE(basic.add_image_index());
		}
	}
}

} // namespace
