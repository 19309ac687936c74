// The host run call by the state it finds: the picture switched off,
// pending geometry and timing, the first call's start, an unloaded or
// failed machine, changed options and a watchdog time-out.
#include "host/plugin/argv.h"
#include "host/plugin/content.h"
#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"
#include "host/plugin/input_retro.h"
#include "host/plugin/watchdog.h"

#include "emu/emu_exception.h"
#include "emu/state/save_machine_fixture.h"
#include "emu/video/video.h"

#include "host_fake_env.h"
#include "rig_machine.h"
#include "watchdog_clock_fake.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

int frames_run = 0;
// Stands in for the machine's frame: it polls the input itself, as a real frame does, and asks for
// its picture to be drawn. skipped_frame differs only in asking for none.
void drawing_frame()
{
	++frames_run;
	process_events_buf();
	retro_frame_draw_enable(true);
}
void skipped_frame()
{
	++frames_run;
	process_events_buf();
	retro_frame_draw_enable(false);
}

int vmain_calls = 0;
int vmain_result = 0;
// Takes the place of the front end's start through argv_vmain. The result is whatever the case put
// in vmain_result; 0 counts as a good start.
int fake_vmain(int, char *[])
{
	++vmain_calls;
	return vmain_result;
}

class RunCall : public ::testing::Test
{
protected:
	fake_host host;
	// These three initialisers run when the fixture is constructed, before SetUp, so they hold the
	// hooks as they were before a case replaces them.
	argv_vmain_fn saved_vmain = argv_vmain;
	disk_control::machine_finder saved_finder = disk_control::current_machine;
	frame_body_fn saved_body = retro_frame_body;

	void SetUp() override
	{
		restore_load_time_state();
		host.give_log();
		host.accept(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT);
		host.accept(RETRO_ENVIRONMENT_SET_GEOMETRY);
		host.accept(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO);
		host.attach();
		retro_init();
		// What retro_init itself asked and logged is dropped, so the counts and log checks of a
		// case cover its run calls alone.
		host.requests.clear();
		host.logs.clear();
		frames_run = 0;
		vmain_calls = 0;
		// Takes a time-out left over from an earlier case; the next run call would otherwise act
		// on it and stop the emulation.
		watchdog_take_expiry();
	}
	void TearDown() override
	{
		disk_control::current_machine = saved_finder;
		// The rig is a local of the test body and is already destroyed here, so the pointer must
		// not outlive the case.
		g_rig = nullptr;
		argv_vmain = saved_vmain;
		restore_load_time_state();
		retro_frame_body = saved_body;
	}

	// a loaded start, as after content was loaded
	void started(void (*frame)() = drawing_frame)
	{
		// Marks the first call's start as done, so retro_run goes straight to the frame body and
		// leaves argv_vmain alone.
		vfirst = true;
		retro_frame_body = frame;
	}
};

TEST_F(RunCall, VideoOffStillRunsTheFrame)
{
	savetest::scratch_dir folder;
	savetest::machine_rig rig(nullptr, 0);
	ASSERT_TRUE(rig.start());
	g_rig = &rig;
	disk_control::current_machine = rig_machine;
	started(skipped_frame);
	// The answer is a bit mask: 2 has bit 0 (video) clear and bit 1 (audio) set, so sound is
	// wanted without a picture.
	host.answers[RETRO_ENVIRONMENT_GET_AUDIO_VIDEO_ENABLE] = [] (void *data) { *static_cast<int *>(data) = 2; return true; };

	for (bool dupe : { true, false })
	{
		host_can_dupe = dupe;
		host.frames.clear();
		// Cleared before each call, so the flag read afterwards can only have been set by that run
		// call.
		rig.machine->video().set_skip_this_frame(false);
		retro_run();
		EXPECT_TRUE(rig.machine->video().skip_this_frame());
		ASSERT_EQ(host.frames.size(), 1u);
		// A host that can repeat a frame gets a null picture; one that cannot gets the plug-in's
		// own buffer again.
		EXPECT_EQ(host.frames[0], dupe ? nullptr : static_cast<const void *>(videoBuffer)) << dupe;
	}
	EXPECT_EQ(frames_run, 2);

	// bit 0 set: the picture is wanted
	host.answers[RETRO_ENVIRONMENT_GET_AUDIO_VIDEO_ENABLE] = [] (void *data) { *static_cast<int *>(data) = 3; return true; };
	rig.machine->video().set_skip_this_frame(false);
	retro_run();
	EXPECT_FALSE(rig.machine->video().skip_this_frame());
}

TEST_F(RunCall, PendingTimingIsAnnouncedBeforeTheFrame)
{
	started();
	fb_width = 768;
	fb_height = 560;
	retro_aspect = 1.25f;
	retro_fps = 50.0f;
	// 1 asks for the full timing and geometry announcement, 2 for the geometry alone. The run call
	// sets either back to 0 once sent.
	NEWGAME_FROM_OSD = 1;
	// Replaces the body set by started(), so that the log is examined from inside the frame; a
	// check after retro_run could not tell the order.
	retro_frame_body = [] {
		// the announcement came first
		EXPECT_TRUE(fake_host::current()->logged(RETRO_LOG_INFO, "ChangeAV: w:768 h:560 ra:1.250000.\n"));
		drawing_frame();
	};
	retro_system_av_info sent{};
	host.answers[RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO] = [&] (void *data) { sent = *static_cast<retro_system_av_info *>(data); return true; };
	retro_run();
	EXPECT_EQ(sent.geometry.base_width, 768u);
	EXPECT_EQ(sent.geometry.max_width, 768u);
	EXPECT_EQ(sent.geometry.max_height, 560u);
	EXPECT_DOUBLE_EQ(sent.timing.fps, 50.0);
	EXPECT_EQ(max_width, 768);
	EXPECT_EQ(NEWGAME_FROM_OSD, 0);
	EXPECT_EQ(host.count(RETRO_ENVIRONMENT_SET_GEOMETRY), 0u);
	EXPECT_EQ(frames_run, 1);
}

TEST_F(RunCall, PendingGeometryIsSentAlone)
{
	started();
	fb_width = 384;
	fb_height = 280;
	retro_aspect = 4.0f / 3.0f;
	NEWGAME_FROM_OSD = 2;
	retro_game_geometry sent{};
	host.answers[RETRO_ENVIRONMENT_SET_GEOMETRY] = [&] (void *data) { sent = *static_cast<retro_game_geometry *>(data); return true; };
	// The size line has to reach the host's log and not the standard output, which is captured to
	// show it stays empty.
	testing::internal::CaptureStdout();
	retro_run();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	EXPECT_TRUE(host.logged(RETRO_LOG_INFO, "w:384 h:280 a:1.333333\n"));
	EXPECT_EQ(sent.base_width, 384u);
	EXPECT_EQ(sent.base_height, 280u);
	EXPECT_EQ(host.count(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO), 0u);
	EXPECT_EQ(NEWGAME_FROM_OSD, 0);

	// any other value is left alone
	NEWGAME_FROM_OSD = 7;
	retro_run();
	EXPECT_EQ(NEWGAME_FROM_OSD, 7);
}

// the frames a host was handed, each with the maximum it had been told
struct handed_frame { unsigned width, height, max_width, max_height; };
std::vector<handed_frame> handed;
// At file scope, like handed, because sized_video is a plain function and can capture nothing.
retro_game_geometry told_maximum{};
void RETRO_CALLCONV sized_video(const void *, unsigned width, unsigned height, size_t)
{
	handed.push_back({ width, height, told_maximum.max_width, told_maximum.max_height });
}

// A window that outgrows the maximum while a frame runs (a new view, the
// resolution switching path) gets the new maximum announced in that run
// call, before its frame is handed over: a host sizes its buffers by it.
TEST_F(RunCall, AFrameThatOutgrewTheMaximumIsAnnouncedBeforeItIsHandedOver)
{
	started();
	handed.clear();
	// Replaces the fake host's own video callback, so this case reads handed and not host.frames.
	retro_set_video_refresh(sized_video);
	host.answers[RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO] = [] (void *data) {
		told_maximum = static_cast<retro_system_av_info *>(data)->geometry;
		return true;
	};
	retro_system_av_info info{};
	retro_get_system_av_info(&info);
	told_maximum = info.geometry;

	// Static, so the frame body below can use it without a capture.
	static int grow_to = 0;
	retro_frame_body = [] {
		drawing_frame();
		// The request is raised while the frame runs, after the point where a pending one is
		// normally sent. With grow_to at 1000 the window becomes 1000 by 750; at 0 the size is
		// left alone.
		if (grow_to && set_frame_size(grow_to, grow_to * 3 / 4))
			NEWGAME_FROM_OSD = 1;
		grow_to = 0;
	};
	// Each growth is followed by a call without one, which must hand over the same size and
	// announce nothing: four frames, two announcements.
	for (int size : { 1000, 0, 1200, 0 })
	{
		grow_to = size;
		retro_run();
	}
	ASSERT_EQ(handed.size(), 4u);
	const handed_frame expected[] = { { 1000, 750, 1000, 750 }, { 1000, 750, 1000, 750 }, { 1200, 900, 1200, 900 }, { 1200, 900, 1200, 900 } };
	for (std::size_t i = 0; i < handed.size(); ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(handed[i].width, expected[i].width);
		EXPECT_EQ(handed[i].height, expected[i].height);
		EXPECT_EQ(handed[i].max_width, expected[i].max_width);
		EXPECT_EQ(handed[i].max_height, expected[i].max_height);
	}
	// each growth announced once, and nothing left pending for the next call
	EXPECT_EQ(host.count(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO), 2u);
	EXPECT_EQ(NEWGAME_FROM_OSD, 0);
}

TEST_F(RunCall, FirstCallWithoutContentStartsTheFrontEnd)
{
	argv_vmain = fake_vmain;
	struct { int vmain; const char *res; int pause; } const cases[] = { { 0, "RES:0\n", 0 }, { 2, "RES:2\n", -1 } };
	for (const auto &c : cases)
	{
		// Repeats the fixture's preparation, since the case before has left vfirst set and a
		// second start would not be attempted.
		restore_load_time_state();
		host.attach();
		retro_init();
		host.logs.clear();
		host.polls = 0;
		host.frames.clear();
		vmain_result = c.vmain;
		retro_frame_body = drawing_frame;
		frames_run = 0;
		// The first call only starts the front end: it polls the input once, but runs no frame and
		// hands none over.
		retro_run();
		EXPECT_TRUE(vfirst);
		EXPECT_EQ(frames_run, 0);
		EXPECT_TRUE(host.frames.empty());
		EXPECT_EQ(host.polls, 1u);
		EXPECT_TRUE(host.logged(RETRO_LOG_INFO, c.res)) << c.vmain;
		EXPECT_TRUE(host.logged(RETRO_LOG_INFO, "MAIN FIRST\n"));
		EXPECT_EQ(retro_load_ok, c.vmain == 0);

		retro_run();
		// After a good start (0) the second call runs a frame; after a failed one (2) retro_pause
		// is -1 and none runs. The host is handed a frame either way.
		EXPECT_EQ(frames_run, c.pause == 0 ? 1 : 0);
		EXPECT_EQ(host.polls, 2u);
		EXPECT_EQ(host.frames.size(), 1u);
		EXPECT_EQ(vmain_calls, 1) << "the start is attempted once";
		vmain_calls = 0;
	}
}

TEST_F(RunCall, AfterUnloadNoFrameRunsAndInputIsPolledOnce)
{
	started();
	retro_run();
	// The same value that a failed start, an exception in a frame and a watchdog time-out leave
	// behind.
	retro_pause = -1;
	frames_run = 0;
	host.polls = 0;
	for (bool dupe : { true, false })
	{
		host_can_dupe = dupe;
		host.frames.clear();
		retro_run();
		ASSERT_EQ(host.frames.size(), 1u);
		EXPECT_EQ(host.frames[0], dupe ? nullptr : static_cast<const void *>(videoBuffer));
	}
	EXPECT_EQ(frames_run, 0);
	// No frame body ran to poll the input, so the run call did it itself, once in each of the two
	// calls.
	EXPECT_EQ(host.polls, 2u);
}

TEST_F(RunCall, AFrameThatPollsIsNotPolledAgain)
{
	started();
	retro_run();
	retro_run();
	// One poll for each call, made by drawing_frame; a further poll by retro_run would make it
	// four.
	EXPECT_EQ(host.polls, 2u);
	EXPECT_EQ(frames_run, 2);
}

TEST_F(RunCall, ChangedOptionsAreReadAgain)
{
	started();
	cpu_overclock = 100;
	// The new value is there for both calls. Only the host's update flag differs, so the first
	// call must keep 100 and the second read 150.
	host.variables["kiro_cdi_cpu_overclock"] = "150";
	host.answer_bool(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, false);
	retro_run();
	EXPECT_EQ(cpu_overclock, 100);
	host.answer_bool(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, true);
	retro_run();
	EXPECT_EQ(cpu_overclock, 150);
}

TEST_F(RunCall, AFatalErrorInAFrameStopsLaterFrames)
{
	started([] { process_events_buf(); throw emu_fatalerror("Unmapped write at %06X", 0x123456); });
	retro_run();
	EXPECT_EQ(retro_pause, -1);
	ASSERT_EQ(host.messages.size(), 1u);
	// The address is formatted by %06X, so 0x123456 reads 123456. 300 is how many frames the host
	// shows the message.
	EXPECT_EQ(host.messages[0], (std::pair<std::string, unsigned>("Emulation stopped: Unmapped write at 123456", 300)));
	host.polls = 0;
	// A body that counts, so that frames_run staying 0 proves it was not called; the input is
	// still polled.
	retro_frame_body = drawing_frame;
	retro_run();
	EXPECT_EQ(frames_run, 0);
	EXPECT_EQ(host.polls, 1u);
}

TEST_F(RunCall, AFrameExceptionStopsLaterFrames)
{
	// An ordinary standard exception, not the emulator's own type, must end the same way: paused,
	// one message, one error line.
	started([] { process_events_buf(); throw std::runtime_error("bus error at 123456"); });
	retro_run();
	EXPECT_EQ(retro_pause, -1);
	ASSERT_EQ(host.messages.size(), 1u);
	EXPECT_EQ(host.messages[0], (std::pair<std::string, unsigned>("Emulation stopped: bus error at 123456", 300)));
	int errors = 0;
	for (const auto &line : host.logs)
		errors += line.first == RETRO_LOG_ERROR;
	EXPECT_EQ(errors, 1);

	host.polls = 0;
	retro_frame_body = drawing_frame;
	retro_run();
	EXPECT_EQ(frames_run, 0);
	EXPECT_EQ(host.polls, 1u);
}

TEST_F(RunCall, WatchdogTimeoutStopsTheEmulationButNotTheHost)
{
	started();
	testing::internal::CaptureStderr();
	{
		// The clock is declared before the watchdog that uses it, so it is destroyed after it.
		// Advancing by exactly the time-out, a fiftieth of a second, is enough to expire it.
		hosttest::watchdog_test_clock clock;
		osd_watchdog dog(clock);
		dog.set_timeout_ticks(osd_ticks_per_second() / 50);
		clock.advance(osd_ticks_per_second() / 50);
	}
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "Terminating due to watchdog timeout\n");
	// The expiry outlives the watchdog object: this call finds it, pauses before any frame and
	// tells the host. The next call stays paused without a second message.
	retro_run();
	EXPECT_EQ(frames_run, 0);
	EXPECT_EQ(retro_pause, -1);
	ASSERT_EQ(host.messages.size(), 1u);
	EXPECT_NE(host.messages[0].first.find("Terminating due to watchdog timeout"), std::string::npos);
	retro_run();
	EXPECT_EQ(frames_run, 0);
	EXPECT_EQ(host.messages.size(), 1u);
}

} // namespace
