// The host's one virtual monitor: its size follows the frame buffer, its
// aspect the host's unless the alternate renderer keeps its own, and the
// per-screen options pick it and set its aspect.
#include "host/plugin/host_globals.h"
#include "host_fake_env.h"
#include "host/plugin/host_options.h"
#include "host/plugin/monitor_retro.h"
#include "host/plugin/osd_options.h"
#include "host/services/osdcore.h"

#include "emu/machine/device_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Size and aspect are read from globals, so each test starts from the same values. 800 x 600
// differs from the 640 x 480 that TearDown leaves behind, which shows that the monitor follows the
// frame buffer.
class monitor_test : public ::testing::Test
{
protected:
	void SetUp() override
	{
		fb_width = 800;
		fb_height = 600;
		retro_aspect = 4.0f / 3.0f;
		alternate_renderer = false;
	}
	void TearDown() override
	{
		// Also runs after a test that called exit() itself or never called init(), so exit() has
		// to bear being called in either state.
		module.exit();
		fb_width = 640;
		fb_height = 480;
		alternate_renderer = false;
	}

	osd_options options;
	retro_monitor_module module;
};

TEST_F(monitor_test, OneMonitorOfTheFrameBufferSize)
{
	osd_rect const rect;
	EXPECT_EQ(module.monitor_from_rect(rect), nullptr);
	EXPECT_EQ(module.monitor_from_handle(0), nullptr);
	// The host's log has to be in place before module.init(), whose message is looked for in it.
	fake_host host;
	host.give_log();
	host.attach();
	retro_init();
	::testing::internal::CaptureStdout();
	ASSERT_EQ(module.init(options), 0);
	EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
	EXPECT_TRUE(host.logged(RETRO_LOG_INFO, "Adding monitor screen0 (800 x 600) a:1.333333\n"));
	// The fake host is local to this test and gone before TearDown runs, so its log function must
	// not stay installed.
	log_cb = nullptr;
	// a second init changes nothing
	ASSERT_EQ(module.init(options), 0);
	// The second init() must not add the monitor again.
	ASSERT_EQ(module.list().size(), 1u);
	auto const monitor = module.monitor_from_rect(rect);
	ASSERT_NE(monitor, nullptr);
	EXPECT_EQ(monitor, module.monitor_from_handle(0));
	EXPECT_EQ(monitor->devicename(), "screen0");
	EXPECT_TRUE(monitor->is_primary());
	EXPECT_EQ(monitor->position_size().width, 800);
	EXPECT_EQ(monitor->position_size().height, 600);
	module.exit();
	EXPECT_EQ(module.monitor_from_rect(rect), nullptr);
	EXPECT_EQ(module.monitor_from_handle(0), nullptr);
}

TEST_F(monitor_test, PerScreenAspectHoldsUntilRefresh)
{
	::testing::internal::CaptureStdout();
	module.init(options);
	::testing::internal::GetCapturedStdout();
	options.set_value("aspect0", "16:9", 151);
	auto const monitor = module.pick_monitor(options, 0);
	ASSERT_NE(monitor, nullptr);
	EXPECT_FLOAT_EQ(monitor->aspect(), 16.0f / 9.0f);
	// refresh() puts the host's 4:3 back over the 16:9 that pick_monitor() took from the option.
	monitor->refresh();
	EXPECT_FLOAT_EQ(monitor->aspect(), 4.0f / 3.0f);

	alternate_renderer = true;
	// Picked again because the refresh above overwrote the aspect. With alternate_renderer set,
	// refresh() leaves the picked 16:9 alone.
	module.pick_monitor(options, 0);
	monitor->refresh();
	EXPECT_FLOAT_EQ(monitor->aspect(), 16.0f / 9.0f);
}

TEST_F(monitor_test, ScreenNamePicksByNameElseByIndex)
{
	::testing::internal::CaptureStdout();
	module.init(options);
	::testing::internal::GetCapturedStdout();
	// A name that matches, one that does not, and "auto". Index 3 lies beyond the only monitor and
	// must still give that monitor, not null.
	for (const char *name : { "screen0", "other", "auto" })
	{
		options.set_value("screen0", name, 151);
		for (int index : { 0, 3 })
			EXPECT_EQ(module.pick_monitor(options, index), module.list().front()) << name << ' ' << index;
	}
}

TEST_F(monitor_test, AspectTexts)
{
	// def is the general text and per the one for a single screen; "auto" in per falls back to
	// def. The result is width over height, so "16:10" gives 1.6, and 0 means that no aspect is
	// set. A lone "5" is reported as an error but still counts as 5.
	struct { const char *def; const char *per; float aspect; bool error; } const cases[] = {
		{ "auto", "auto", 0.0f, false },
		{ "4:3", "auto", 4.0f / 3.0f, false },
		{ "auto", "16:10", 1.6f, false },
		{ "auto", "5", 5.0f, true },
		{ "auto", "abc", 0.0f, true },
		// never an infinite aspect
		{ "auto", "16:0", 0.0f, true },
	};
	for (auto const &c : cases)
	{
		// Made anew for each row, so that an error from one row is not counted in the next.
		devtest::capture_output capture;
		EXPECT_FLOAT_EQ(monitor_module_base::get_aspect(c.def, c.per, true), c.aspect) << c.per;
		std::vector<std::string> const errors = capture.on(OSD_OUTPUT_CHANNEL_ERROR);
		if (c.error)
		{
			ASSERT_EQ(errors.size(), 1u) << c.per;
			EXPECT_EQ(errors[0], std::string("Illegal aspect ratio value = ") + c.per + "\n");
		}
		else
		{
			EXPECT_TRUE(errors.empty()) << c.per;
		}
	}
}

} // anonymous namespace
