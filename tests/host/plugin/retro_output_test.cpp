// The start-up message handler: channels map to host log levels, errors are
// also shown on screen, and nothing passes through to the handler below.
#include "host/plugin/retro_output.h"

#include "host_fake_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class below : public osd_output
{
public:
	void output_callback(osd_output_channel, pack const &) override { ++calls; }
	int calls = 0;
};

class RetroOutput : public ::testing::Test
{
protected:
	fake_host host;
	void SetUp() override
	{
		restore_load_time_state();
		host.give_log();
		host.attach();
		log_cb = fake_host::log;
	}
	void TearDown() override { restore_load_time_state(); }
};

TEST_F(RetroOutput, ChannelsReachTheHostAtTheirLevels)
{
	below under;
	retro_output out;
	osd_output::push(&under);
	osd_output::push(&out);
	struct { osd_output_channel channel; int level; } const cases[] = {
		{ OSD_OUTPUT_CHANNEL_ERROR, RETRO_LOG_ERROR }, { OSD_OUTPUT_CHANNEL_WARNING, RETRO_LOG_WARN },
		{ OSD_OUTPUT_CHANNEL_INFO, RETRO_LOG_INFO }, { OSD_OUTPUT_CHANNEL_DEBUG, RETRO_LOG_DEBUG },
		{ OSD_OUTPUT_CHANNEL_VERBOSE, RETRO_LOG_DEBUG }, { OSD_OUTPUT_CHANNEL_LOG, RETRO_LOG_INFO },
	};
	for (auto const &c : cases)
	{
		host.logs.clear();
		out.output_callback(c.channel, util::detail::make_format_argument_pack<std::ostream>("msg %d\n", int(c.channel)));
		ASSERT_EQ(host.logs.size(), 1u);
		EXPECT_EQ(host.logs[0].first, c.level) << c.channel;
		EXPECT_EQ(host.logs[0].second, "msg " + std::to_string(int(c.channel)) + "\n");
	}
	// only the error went to the screen, for 300 frames
	ASSERT_EQ(host.messages.size(), 1u);
	EXPECT_EQ(host.messages[0], (std::pair<std::string, unsigned>("msg 0\n", 300)));

	host.logs.clear();
	osd_printf_info("%s\n", "100% done");
	osd_printf_verbose("verbose\n");
	EXPECT_TRUE(host.logged(RETRO_LOG_INFO, "100% done\n"));
	EXPECT_TRUE(host.logged(RETRO_LOG_DEBUG, "verbose\n"));
	EXPECT_EQ(under.calls, 0);

	osd_output::pop(&out);
	host.logs.clear();
	osd_printf_info("after\n");
	EXPECT_TRUE(host.logs.empty());
	EXPECT_EQ(under.calls, 1);
	osd_output::pop(&under);
}

TEST_F(RetroOutput, WithoutALogErrorsStillReachTheScreen)
{
	log_cb = nullptr;
	retro_output out;
	osd_output::push(&out);
	osd_printf_error("Unknown system '%s'\n", "nosuch");
	osd_printf_warning("quiet\n");
	osd_output::pop(&out);
	EXPECT_TRUE(host.logs.empty());
	ASSERT_EQ(host.messages.size(), 1u);
	EXPECT_EQ(host.messages[0].first, "Unknown system 'nosuch'\n");
}

// A host cuts a message at its window's edge: a line with a screen form of
// its own (file names where the log has whole paths) shows that form, and
// the log keeps the line; the next line shows itself again.
TEST_F(RetroOutput, ALineWithAScreenFormShowsThatForm)
{
	retro_output out;
	osd_output::push(&out);
	osd_printf_error_shown("State file auto.sta refused: it is damaged\n", "State file %s refused: it is damaged\n",
			"/home/user/.config/host/saves/kiro_cdi/states/cdimono1/auto.sta");
	osd_printf_error("Unknown system '%s'\n", "nosuch");
	osd_output::pop(&out);
	EXPECT_EQ(host.logs, (std::vector<std::pair<int, std::string>>{
			{ RETRO_LOG_ERROR, "State file /home/user/.config/host/saves/kiro_cdi/states/cdimono1/auto.sta refused: it is damaged\n" },
			{ RETRO_LOG_ERROR, "Unknown system 'nosuch'\n" } }));
	ASSERT_EQ(host.messages.size(), 2u);
	EXPECT_EQ(host.messages[0], (std::pair<std::string, unsigned>("State file auto.sta refused: it is damaged\n", 300)));
	EXPECT_EQ(host.messages[1].first, "Unknown system 'nosuch'\n");
}

} // namespace
