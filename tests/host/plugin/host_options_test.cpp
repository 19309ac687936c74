// Reading the host options into the settings: defaults, resolution, 4-way
// maps, light gun modes and the overclock whitelist.
#include "host_fake_env.h"

#include <gtest/gtest.h>

namespace {

class HostOptions : public ::testing::Test
{
protected:
	fake_host host;

	void SetUp() override
	{
		restore_load_time_state();
		host.give_log();
		host.attach();
		retro_init();
	}
	void TearDown() override { restore_load_time_state(); }

	void set(const char *suffix, const char *value) { host.variables[std::string("kiro_cdi_") + suffix] = value; }
	void pass() { check_variables(); }
	size_t warnings() const
	{
		size_t n = 0;
		for (auto const &[level, text] : host.logs)
			n += level == RETRO_LOG_WARN;
		return n;
	}
};

TEST_F(HostOptions, SilentHostKeepsDefaultsAndStillGetsDescriptors)
{
	const retro_input_descriptor *sent = nullptr;
	host.answers[RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS] = [&](void *data) {
		sent = static_cast<const retro_input_descriptor *>(data);
		return true;
	};
	pass();
	EXPECT_TRUE(buttons_profiles);
	EXPECT_TRUE(game_specific_nvram_enable);
	EXPECT_TRUE(game_specific_saves_enable); // "game", the declared default
	EXPECT_EQ(cpu_overclock, 100);
	EXPECT_EQ(lightgun_mode, 0);
	EXPECT_EQ(NEWGAME_FROM_OSD, 0);
	EXPECT_EQ(fb_width, 640);

	ASSERT_NE(sent, nullptr);
	const unsigned ids[16] = { 6, 7, 4, 5, 8, 0, 9, 1, 10, 11, 2, 3, 12, 14, 13, 15 };
	const char *const texts[16] = { "Joy Left", "Joy Right", "Joy Up", "Joy Down", "A", "B", "X", "Y",
		"L", "R", "Select", "Start", "L2", "L3", "R2", "R3" };
	for (unsigned i = 0; i < 32; ++i)
	{
		EXPECT_EQ(sent[i].port, i / 16);
		EXPECT_EQ(sent[i].device, unsigned(RETRO_DEVICE_JOYPAD));
		EXPECT_EQ(sent[i].index, 0u);
		EXPECT_EQ(sent[i].id, ids[i % 16]);
		EXPECT_STREQ(sent[i].description, texts[i % 16]);
	}
	const retro_input_descriptor zero{};
	EXPECT_EQ(std::memcmp(&sent[32], &zero, sizeof(zero)), 0);
}

// The resolution is the frame's while the alternate renderer draws, from the
// pass that turns it on; while it is off the size still counts for the
// largest frame the host must be told.
TEST_F(HostOptions, ResolutionTakesEffectWithTheRenderer)
{
	set("altres", "1280x720");
	set("alternate_renderer", "disabled");
	pass();
	EXPECT_EQ(fb_width, 640);
	EXPECT_EQ(fb_height, 480);
	EXPECT_EQ(NEWGAME_FROM_OSD, 1) << "1280x720 outgrows the 640x480 the host was told";
	max_width = 1280;
	max_height = 720;

	// renderer and size chosen in one pass: both at once, within the maximum
	NEWGAME_FROM_OSD = 0;
	video_changed = false;
	set("alternate_renderer", "enabled");
	::testing::internal::CaptureStderr();
	pass();
	std::string err = ::testing::internal::GetCapturedStderr();
	EXPECT_TRUE(alternate_renderer);
	EXPECT_EQ(fb_width, 1280);
	EXPECT_EQ(fb_height, 720);
	EXPECT_EQ(fb_pitch, 1280);
	EXPECT_FLOAT_EQ(retro_aspect, 1.7777778f);
	EXPECT_EQ(retro_aspect, 1280.0f / 720.0f);
	EXPECT_EQ(NEWGAME_FROM_OSD, 2);
	EXPECT_TRUE(video_changed);
	EXPECT_EQ(err.find("Got size"), std::string::npos) << err;
	EXPECT_TRUE(host.logged(RETRO_LOG_INFO, "Got size: 1280 x 720.\n"));

	// the same size read again is no news for the host
	NEWGAME_FROM_OSD = 0;
	video_changed = false;
	pass();
	EXPECT_EQ(NEWGAME_FROM_OSD, 0);
	EXPECT_FALSE(video_changed);
	EXPECT_EQ(fb_width, 1280);

	// A value without "x" changes the width only.
	set("altres", "800");
	pass();
	EXPECT_EQ(fb_width, 800);
	EXPECT_EQ(fb_pitch, 800);
	EXPECT_EQ(fb_height, 720);
	EXPECT_EQ(NEWGAME_FROM_OSD, 2);

	// Turned off, the frame goes back to the target's size and aspect in the
	// same pass; before any window measured it the frame keeps its size.
	target_width = 768;
	target_height = 280;
	target_aspect = 4.0f / 3.0f;
	NEWGAME_FROM_OSD = 0;
	set("alternate_renderer", "disabled");
	pass();
	EXPECT_EQ(fb_width, 768);
	EXPECT_EQ(fb_height, 280);
	EXPECT_EQ(fb_pitch, 768);
	EXPECT_FLOAT_EQ(retro_aspect, 4.0f / 3.0f);
	EXPECT_EQ(NEWGAME_FROM_OSD, 2);
}

TEST_F(HostOptions, ResolutionOutsideTheBufferIsRefused)
{
	alternate_renderer = true;
	for (const char *ok : { "4096x3072", "1x1" })
	{
		set("altres", ok);
		pass();
		EXPECT_EQ(std::to_string(fb_width) + "x" + std::to_string(fb_height), ok);
	}
	set("altres", "1024x768");
	pass();
	// the host was told this size
	max_width = 1024;
	max_height = 768;
	const float aspect = retro_aspect;
	for (const char *bad : { "0x480", "640x0", "4097x480", "640x3073", "abc", "-5x10", "", "x", "99999999999x2", "640x480x2" })
	{
		SCOPED_TRACE(bad);
		NEWGAME_FROM_OSD = 0;
		video_changed = false;
		size_t before = warnings();
		set("altres", bad);
		pass();
		EXPECT_EQ(fb_width, 1024);
		EXPECT_EQ(fb_height, 768);
		EXPECT_EQ(fb_pitch, 1024);
		EXPECT_EQ(retro_aspect, aspect);
		EXPECT_EQ(NEWGAME_FROM_OSD, 0);
		EXPECT_FALSE(video_changed);
		EXPECT_EQ(warnings(), before + 1);
	}
	// Only 99 characters are looked at: a long value is cut, then refused.
	set("altres", ("640x480" + std::string(200, '0')).c_str());
	pass();
	EXPECT_EQ(fb_width, 1024);
}

TEST_F(HostOptions, OverclockTakesOnlyListedNumbers)
{
	struct { const char *value; int want; } const cases[] = {
		{ "default", 100 }, { "0", 100 }, { "57", 100 }, { "155", 100 }, { "-20", 100 }, { "abc", 100 },
		{ "75abc", 100 }, { " 75", 100 }, { "", 100 },
		{ "30", 30 }, { "55", 55 }, { "60", 60 }, { "75", 75 }, { "100", 100 }, { "150", 150 },
	};
	for (auto const &c : cases)
	{
		cpu_overclock = 42;
		set("cpu_overclock", c.value);
		pass();
		EXPECT_EQ(cpu_overclock, c.want) << c.value;
	}
	cpu_overclock = 150;
	EXPECT_EQ(overclock_scale(), 1.5);
	cpu_overclock = 30;
	EXPECT_EQ(overclock_scale(), double(30.0f * 0.01f));
	EXPECT_NE(overclock_scale(), 0.3);
	cpu_overclock = 100;
	EXPECT_EQ(overclock_scale(), 1.0);
}

TEST_F(HostOptions, JoystickMapsLeaveNoTail)
{
	set("vorn_4way_enable", "qbert");
	pass();
	EXPECT_EQ(std::strlen(vorn_4way_map), 83u);
	EXPECT_TRUE(vorn_4way_enable);
	set("vorn_4way_enable", "4way");
	pass();
	EXPECT_STREQ(vorn_4way_map, "s8.4s8.44s8.4445");
	set("vorn_4way_enable", "strict");
	pass();
	EXPECT_EQ(std::strlen(vorn_4way_map), 24u);
	EXPECT_TRUE(host.logged(RETRO_LOG_INFO, "Joystick map: strict\n"));

	// "disabled" and unknown texts keep the map; only "disabled" turns it off.
	set("vorn_4way_enable", "disabled");
	pass();
	EXPECT_FALSE(vorn_4way_enable);
	EXPECT_EQ(std::strlen(vorn_4way_map), 24u);
	set("vorn_4way_enable", "diagonal");
	pass();
	EXPECT_TRUE(vorn_4way_enable);
	EXPECT_EQ(std::strlen(vorn_4way_map), 24u);
}

TEST_F(HostOptions, LightgunAndTwoValuedOptions)
{
	struct { const char *value; int want; } const guns[] = { { "touchscreen", 1 }, { "lightgun", 2 }, { "none", 0 }, { "laser", 0 } };
	for (auto const &g : guns)
	{
		lightgun_mode = 7;
		set("lightgun_mode", g.value);
		pass();
		EXPECT_EQ(lightgun_mode, g.want) << g.value;
	}

	struct { const char *suffix; bool *flag; } const flags[] = {
		{ "boot_from_cli", &experimental_cmdline }, { "mouse_enable", &mouse_enable },
		{ "buttons_profiles", &buttons_profiles }, { "throttle", &throttle_enable },
		{ "cheats_enable", &cheats_enable }, { "read_config", &read_config_enable },
		{ "auto_save", &auto_save_enable }, { "nvram_saves", &game_specific_nvram_enable },
		{ "write_config", &write_config_enable }, { "vorn_paths_enable", &vorn_paths_enable },
	};
	for (auto const &f : flags)
	{
		SCOPED_TRACE(f.suffix);
		set(f.suffix, "enabled");
		pass();
		EXPECT_TRUE(*f.flag);
		set(f.suffix, "Enabled");   // unknown: nothing changes
		pass();
		EXPECT_TRUE(*f.flag);
		set(f.suffix, "disabled");
		pass();
		EXPECT_FALSE(*f.flag);
		set(f.suffix, "yes");
		pass();
		EXPECT_FALSE(*f.flag);
	}
	set("saves", "system");
	pass();
	EXPECT_FALSE(game_specific_saves_enable);
	set("saves", "game");
	pass();
	EXPECT_TRUE(game_specific_saves_enable);
	set("saves", "other");
	pass();
	EXPECT_TRUE(game_specific_saves_enable);
}

// Only a change of method can change the picture: an answer that repeats
// the method tells the host nothing, and a change is one of geometry.
TEST_F(HostOptions, RendererChangeRaisesTheVideoNotice)
{
	struct { const char *value; bool renderer; bool notice; } const passes[] = {
		{ "disabled", false, false },
		{ "enabled", true, true },
		{ "enabled", true, false },
		{ "other", true, false },
		{ "disabled", false, true },
		{ "disabled", false, false },
	};
	int step = 0;
	for (auto const &p : passes)
	{
		SCOPED_TRACE(++step);
		NEWGAME_FROM_OSD = 0;
		video_changed = false;
		set("alternate_renderer", p.value);
		pass();
		EXPECT_EQ(alternate_renderer, p.renderer);
		EXPECT_EQ(NEWGAME_FROM_OSD, p.notice ? 2 : 0);
		EXPECT_EQ(video_changed, p.notice);
	}
}

} // namespace
