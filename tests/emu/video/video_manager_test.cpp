// The video manager on a started machine: frame ends at the primary screen's
// vertical blank, the frameskip pattern, throttling against a fake host
// clock, the speed text and the speed that follows the host refresh rate.
#include "emu/video/video.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/schedule.h"
#include "emu/render.h"
#include "emu/state/save_machine_fixture.h"
#include "emu/video/palette_interface.h"
#include "emu/video/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using savetest::machine_rig;

// drives the throttle and the speed measurement with chosen emulated times
struct video_manager_probe
{
	static void throttle(video_manager &v, const attotime &emutime) { v.update_throttle(emutime); }
	static void measure(video_manager &v, const attotime &emutime) { v.recompute_speed(emutime); }
	static attotime real_time(const video_manager &v) { return v.m_throttle_real_time; }
	static attotime emu_time(const video_manager &v) { return v.m_throttle_emu_time; }
	static std::uint64_t ticks(const video_manager &v) { return v.m_throttle_ticks; }
	static std::uint32_t history(const video_manager &v) { return v.m_throttle_history; }
	static std::uint64_t oversleep(const video_manager &v) { return v.m_oversleep_average; }
	static std::uint64_t speed_ticks(const video_manager &v) { return v.m_speed_ticks; }
	static attotime speed_emu_time(const video_manager &v) { return v.m_speed_emu_time; }
	static std::uint32_t valid_periods(const video_manager &v) { return v.m_valid_periods; }
	static attotime total_emu_time(const video_manager &v) { return v.m_total_emu_time; }
	static std::uint32_t total_real_seconds(const video_manager &v) { return v.m_total_real_seconds; }
	static std::uint64_t total_real_ticks(const video_manager &v) { return v.m_total_real_ticks; }
};
using probe = video_manager_probe;

namespace {

const auto draw_nothing = [] (screen_device &, bitmap_rgb32 &, const rectangle &) -> std::uint32_t { return 0; };

// a 50 Hz primary screen and a 60 Hz second one
void video_machine(machine_config &config, device_t &)
{
	config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER)->set_refresh_hz(50).set_screen_size(200, 100)
			.set_visible_area_config(0, 199, 0, 79).set_screen_update(draw_nothing, "draw_nothing");
	config.device_add("lcd", SCREEN, SCREEN_TYPE_RASTER)->set_refresh_hz(60).set_screen_size(100, 50)
			.set_visible_area_config(0, 99, 0, 49).set_screen_update(draw_nothing, "draw_nothing");
}

// screens whose owner reports an unchanged bitmap every time
std::uint32_t g_update_flags = 0;
const auto draw_flags = [] (screen_device &, bitmap_rgb32 &, const rectangle &) -> std::uint32_t { return g_update_flags; };

void one_screen_machine(machine_config &config, device_t &)
{
	config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER)->set_refresh_hz(50).set_screen_size(200, 100)
			.set_visible_area_config(0, 199, 0, 79).set_screen_update(draw_flags, "draw_flags");
}

void screenless_machine(machine_config &, device_t &)
{
}

// host time that moves only when read or slept on
struct fake_clock
{
	std::uint64_t now = 1'000'000;
	std::uint64_t per_read = 1'000; // 1 us per read of a 1 GHz counter
	std::uint64_t slept = 0;
	std::uint64_t oversleep = 0; // ticks every sleep lasts beyond the request
	std::uint64_t last_request = 0;
	int reads = 0;

	video_manager::host_clock clock()
	{
		return {
			[this] { ++reads; return now += per_read; },
			[] { return std::uint64_t(1'000'000'000); },
			[this] (std::uint64_t t) { last_request = t; now += t + oversleep; slept += t + oversleep; } };
	}
};

class VideoManager : public ::testing::Test
{
protected:
	void start(const std::function<void (emu_options &)> &setup = nullptr, game_driver::machine_creator_wrapper creator = &video_machine)
	{
		rig = std::make_unique<machine_rig>(creator, 0, "cdimono1", setup);
		ASSERT_TRUE(rig->start());
		video().set_host_clock(fake.clock());
	}

	video_manager &video() { return rig->machine->video(); }
	device_scheduler &sched() { return rig->machine->scheduler(); }

	// runs until the video manager ended the given number of frames
	void run_frames(int frames)
	{
		const int target = video().frame_update_calls() + frames;
		while (video().frame_update_calls() < target)
			sched().timeslice();
	}

	std::unique_ptr<machine_rig> rig;
	fake_clock fake;
};

TEST_F(VideoManager, OneFrameEndPerPrimaryVblank)
{
	start();
	video().set_throttled(false);
	screen_device &primary = rig->device<screen_device>("screen");
	const int before = video().frame_update_calls();
	const attotime from = sched().time();
	run_frames(5);
	EXPECT_EQ(video().frame_update_calls(), before + 5);
	// five 50 Hz frames; the 60 Hz screen adds none
	const attotime elapsed = sched().time() - from;
	EXPECT_LE(elapsed, attotime(0, 5 * primary.frame_attoseconds()));
	EXPECT_GT(elapsed, attotime(0, 4 * primary.frame_attoseconds()));
	EXPECT_EQ(sched().time(), primary.vblank_start_time());
}

TEST_F(VideoManager, SkipTableSkipsLevelFramesOfTwelve)
{
	for (int level = 0; level < video_manager::FRAMESKIP_LEVELS; level++)
	{
		int skipped = 0;
		for (bool flag : video_manager::s_skiptable[level])
			skipped += flag;
		EXPECT_EQ(skipped, level) << "level " << level;
		EXPECT_FALSE(video_manager::s_skiptable[level][0]) << "level " << level;
	}
}

TEST_F(VideoManager, FrameskipPatterns)
{
	start();
	video().set_throttled(false);
	struct row
	{
		const char *what;
		int level;
		bool ffwd;
		std::vector<int> flags; // one turn of the table, from any step
	};
	const row rows[] = {
		{ "level 0", 0, false, { 0,0,0,0,0,0,0,0,0,0,0,0 } },
		{ "level 4 skips 2, 5, 8, 11", 4, false, { 0,1,0,0,1,0,0,1,0,0,1,0 } },
		{ "level 10", 10, false, { 0,1,1,1,1,1,0,1,1,1,1,1 } },
		{ "fast-forward draws only step 0", 0, true, { 1,1,1,1,1,1,1,1,1,1,1,0 } },
	};
	for (const row &r : rows)
	{
		video().set_frameskip(r.level);
		video().set_fast_forward(r.ffwd);
		std::vector<int> got;
		for (int i = 0; i < 12; i++)
		{
			video().frame_update(false);
			got.push_back(video().skip_this_frame() ? 1 : 0);
		}
		// the pattern from whatever step the table stands at
		std::vector<int> sorted(12);
		bool match = false;
		for (int shift = 0; shift < 12 && !match; shift++)
		{
			for (int i = 0; i < 12; i++)
				sorted[i] = got[(i + shift) % 12];
			match = (sorted == r.flags);
		}
		EXPECT_TRUE(match) << r.what;
		int count = 0;
		for (int f : got)
			count += f;
		EXPECT_EQ(count, r.ffwd ? 11 : r.level) << r.what;
	}
}

TEST_F(VideoManager, SetFrameskip)
{
	start();
	video().set_frameskip(15);
	EXPECT_EQ(video().frameskip(), 10);
	EXPECT_EQ(video().effective_frameskip(), 10);
	video().set_frameskip(-1);
	EXPECT_EQ(video().frameskip(), -1);
	EXPECT_EQ(video().effective_frameskip(), 0); // auto starts from level 0
	video().set_frameskip(3);
	EXPECT_EQ(video().frameskip(), 3);
	video().set_fast_forward(true);
	EXPECT_EQ(video().effective_frameskip(), 11);
}

TEST_F(VideoManager, ThrottleKeepsHostTimeWithEmulatedTime)
{
	struct row
	{
		const char *speed;
		double host_per_emu; // host seconds per emulated second
		const char *text;
	};
	const row rows[] = {
		{ "", 1.0, "skip 0/10 100%\n2 partial updates" },
		{ "2.0", 0.5, "skip 0/10 200%\n2 partial updates" },
		{ "0.5", 2.0, "skip 0/10  50%\n2 partial updates" },
	};
	for (const row &r : rows)
	{
		fake = fake_clock();
		start([&r] (emu_options &o) { if (*r.speed) o.set_value("speed", r.speed); });
		// both screens shown, so both draw
		render_target &window = *rig->osd.window;
		window.set_view(window.configured_view("Left-to-Right", 0, 1));
		// the first frames only set the throttle's base
		run_frames(2);
		const std::uint64_t host_from = fake.now;
		const attotime emu_from = sched().time();
		run_frames(100);
		const double emu = (sched().time() - emu_from).as_double();
		const double host = double(fake.now - host_from) * 1e-9;
		EXPECT_NEAR(host / emu, r.host_per_emu, 0.02 * r.host_per_emu) << r.speed;
		EXPECT_EQ(video().speed_text(), r.text) << r.speed;
		rig.reset();
	}
}

TEST_F(VideoManager, ThrottleWaitsBySleepOrSpinAndAFactorOfZeroIsUnscaled)
{
	const struct
	{
		int sleep;
		std::uint32_t factor;
		bool slept;
	} rows[] = { { 1, 1000, true }, { 0, 1000, false }, { 1, 0, true } };
	for (const auto &r : rows)
	{
		fake = fake_clock();
		start([&r] (emu_options &o) { o.set_int_value("sleep", r.sleep); });
		video().set_speed_factor(r.factor);
		run_frames(2);
		const std::uint64_t host_from = fake.now;
		const std::uint64_t slept_from = fake.slept;
		const attotime emu_from = sched().time();
		run_frames(50);
		const double emu = (sched().time() - emu_from).as_double();
		const double host = double(fake.now - host_from) * 1e-9;
		// the wait ends at the target either way; only sleeping moves "slept"
		EXPECT_NEAR(host / emu, 1.0, 0.02) << r.sleep << " " << r.factor;
		EXPECT_EQ(fake.slept > slept_from, r.slept) << r.sleep << " " << r.factor;
		rig.reset();
	}
}

// A host that stalls for a while: a short lag is caught up by not waiting,
// a lag beyond 1/10 s or a gap of a second or more starts the throttle anew.
TEST_F(VideoManager, ThrottleCatchesUpShortLagsAndResynchronisesLongOnes)
{
	const struct
	{
		std::uint64_t stall_ns;
		double next_four_frames; // host seconds the four frames after the stall take
	} rows[] = { { 50'000'000, 0.050 }, { 150'000'000, 0.080 }, { 1'500'000'000, 0.080 } };
	for (const auto &r : rows)
	{
		fake = fake_clock();
		start();
		run_frames(10);
		fake.now += r.stall_ns;
		run_frames(1); // the frame that sees the stall
		const std::uint64_t host_from = fake.now;
		run_frames(4);
		EXPECT_NEAR(double(fake.now - host_from) * 1e-9, r.next_four_frames, 0.002) << r.stall_ns;
		rig.reset();
	}
}

TEST_F(VideoManager, UnthrottledFramesDoNotWait)
{
	start();
	video().set_throttled(false);
	run_frames(2);
	const std::uint64_t host_from = fake.now;
	run_frames(50);
	// one second of emulated time: only the speed reads move the clock
	EXPECT_LT(fake.now - host_from, 1'000'000u);
	EXPECT_EQ(fake.slept, 0u);
	video().set_fast_forward(true);
	EXPECT_EQ(video().speed_text().substr(0, 5), "fast ");
}

TEST_F(VideoManager, PausedFramesArePacedAndTextSaysPaused)
{
	start([] (emu_options &o) { o.set_int_value("sleep", 1); });
	rig->machine->pause();
	const std::uint64_t host_from = fake.now;
	for (int i = 0; i < 30; i++)
		video().frame_update(false);
	// a paused frame draws nothing, so only every fourth is paced (1/30 s),
	// slept rather than spun
	EXPECT_NEAR(double(fake.now - host_from) * 1e-9, 7.0 / 30.0, 0.02);
	EXPECT_GT(fake.slept, 0u);
	EXPECT_EQ(video().speed_text(), "paused");
	rig->machine->resume();
	EXPECT_NE(video().speed_text(), "paused");
}

TEST_F(VideoManager, AutoFrameskipRaisesTheLevelWhenSlow)
{
	start([] (emu_options &o) { o.set_int_value("autoframeskip", 1); o.set_int_value("frameskip", 5); });
	EXPECT_EQ(video().frameskip(), -1);
	EXPECT_EQ(video().speed_text(), "auto 0/5 100%");
	// every read of the clock costs 30 ms: far slower than real time
	fake.per_read = 30'000'000;
	run_frames(240);
	const std::string text = video().speed_text();
	EXPECT_NE(text.substr(0, 8), "auto 0/5") << text;
	EXPECT_EQ(text.substr(0, 4), "auto");
	EXPECT_EQ(text.substr(6, 2), "/5") << text;
}

TEST_F(VideoManager, AutoFrameskipLowersTheLevelAfterThreeFastVotes)
{
	start([] (emu_options &o) { o.set_int_value("autoframeskip", 1); o.set_int_value("frameskip", 0); });
	const auto level = [this] { return std::stoi(video().speed_text().substr(4, 2)); };
	fake.per_read = 30'000'000;
	run_frames(240);
	const int raised = level();
	ASSERT_GT(raised, 1);

	// fast again: a vote at each step 0 of the table, one level down per three
	fake.per_read = 1'000;
	std::vector<int> levels;
	for (int frame = 0; frame < 12 * 3 * (raised + 4); frame++)
	{
		run_frames(1);
		levels.push_back(level());
	}
	EXPECT_EQ(levels.back(), 0);
	for (std::size_t i = 36; i < levels.size(); i++)
		EXPECT_GE(levels[i], levels[i - 36] - 1) << "frame " << i;
}

TEST_F(VideoManager, RefreshSpeedFollowsTheHost)
{
	struct row
	{
		const char *what;
		bool refreshspeed;
		float host_hz;
		const char *speed;
		std::uint32_t factor;
	};
	const row rows[] = {
		{ "off", false, 30.0f, "", 1000 },
		{ "no host rate", true, 0.0f, "", 1000 },
		// the fastest screen (60 Hz) sets the pace
		{ "host slower than the screens", true, 30.0f, "", 495 },
		{ "host at the screen rate: just below it", true, 60.0f, "", 995 },
		{ "host faster: the configured speed holds", true, 120.0f, "", 1000 },
		{ "configured speed lower", true, 60.0f, "0.5", 500 },
	};
	for (const row &r : rows)
	{
		start([&r] (emu_options &o) {
			o.set_int_value("refreshspeed", r.refreshspeed);
			if (*r.speed)
				o.set_value("speed", r.speed);
		});
		rig->machine->render().target_alloc()->set_max_refresh(r.host_hz);
		const int calls = video().refresh_speed_updates();
		video().update_refresh_speed();
		EXPECT_EQ(video().refresh_speed_updates(), calls + 1) << r.what;
		EXPECT_EQ(video().speed_factor(), r.factor) << r.what;
		rig.reset();
	}
}

TEST_F(VideoManager, SecondsToRunSchedulesTheExit)
{
	start([] (emu_options &o) { o.set_int_value("seconds_to_run", 1); });
	video().set_throttled(false);
	run_frames(45);
	EXPECT_FALSE(rig->machine->exit_pending());
	run_frames(10);
	EXPECT_TRUE(rig->machine->exit_pending());
}

TEST_F(VideoManager, ScreenlessSystemEndsAFrameEverySixtiethOfASecond)
{
	start(nullptr, &screenless_machine);
	video().set_throttled(false);
	const int before = video().frame_update_calls();
	const attotime from = sched().time();
	run_frames(6);
	EXPECT_EQ(video().frame_update_calls(), before + 6);
	EXPECT_EQ(sched().time() - from, screen_device::DEFAULT_FRAME_PERIOD * 6u);
}

TEST_F(VideoManager, UnchangedFramesGoUnthrottledThreeInARow)
{
	struct row
	{
		const char *what;
		std::uint32_t flags;
		std::vector<int> throttled;
	};
	const row rows[] = {
		{ "redrawn every frame", 0, { 1,1,1,1,1,1,1,1 } },
		{ "nothing changes", 1, { 0,0,0,1,0,0,0,1 } },
	};
	for (const row &r : rows)
	{
		g_update_flags = r.flags;
		start(nullptr, &one_screen_machine);
			// a drawn frame first, so the counting starts fresh
		g_update_flags = 0;
		run_frames(1);
		g_update_flags = r.flags;
		std::vector<int> got;
		for (int i = 0; i < 8; i++)
		{
			const int reads = fake.reads;
			run_frames(1);
			// a skipped frame neither throttles nor measures: no clock reads
			got.push_back(fake.reads != reads ? 1 : 0);
		}
		EXPECT_EQ(got, r.throttled) << r.what;
		rig.reset();
	}
	g_update_flags = 0;
}

// ---------------------------------------------------------------------------
// the throttle and the speed measurement, driven step by step

constexpr attoseconds_t MS = ATTOSECONDS_PER_MILLISECOND;
const attotime base_time(10, 0);

// twenty-millisecond steps until the last eight were all fast enough
attotime steady_throttle(video_manager &v)
{
	attotime t = base_time;
	probe::throttle(v, t);
	for (int i = 0; i < 10; i++)
		probe::throttle(v, t += attotime(0, 20 * MS));
	return t;
}

// real time minus emulated time after a step, in host nanoseconds
double late_ns(const video_manager &v)
{
	return (probe::real_time(v) - probe::emu_time(v)).as_double() * 1e9;
}

TEST_F(VideoManager, ThrottleResynchronisesOnBadStepsAndWaitsOtherwise)
{
	const struct
	{
		const char *what;
		attoseconds_t emu_step;
		std::uint64_t host_stall_ns; // before the step
		bool resync;
		double wait_ms;
	} rows[] = {
		{ "emulated time going back", -MS, 0, true, 0.0 },
		{ "a step of exactly 1/10 s", 100 * MS, 0, false, 100.0 },
		{ "a step just above 1/10 s", 100 * MS + 1, 0, true, 0.0 },
		{ "a real gap of a second", 20 * MS, 1'000'000'000, true, 0.0 },
		{ "a lag beyond 1/10 s", 20 * MS, 121'000'000, true, 0.0 },
		{ "a lag of 10 ms after fast steps", 20 * MS, 30'000'000, false, 0.0 },
		{ "an ordinary step", 20 * MS, 5'000'000, false, 15.0 },
	};
	start();
	for (const auto &r : rows)
	{
		fake = fake_clock();
		video().set_host_clock(fake.clock());
		const attotime from = steady_throttle(video());
		ASSERT_EQ(probe::history(video()) & 0xffU, 0xffU) << r.what;
		fake.now += r.host_stall_ns;
		const std::uint64_t host_from = fake.now;
		const attotime to = r.emu_step < 0 ? from - attotime(0, -r.emu_step) : from + attotime(0, r.emu_step);
		probe::throttle(video(), to);
		const double waited_ms = double(fake.now - host_from) * 1e-6;
		EXPECT_NEAR(waited_ms, r.wait_ms, 0.1) << r.what;
		if (r.resync)
		{
			EXPECT_EQ(probe::real_time(video()), to) << r.what;
			EXPECT_EQ(probe::emu_time(video()), to) << r.what;
		}
		else
		{
			EXPECT_NE(probe::real_time(video()), probe::emu_time(video())) << r.what;
			EXPECT_EQ(probe::emu_time(video()), to) << r.what;
		}
	}
	// the lag row: real time stays 10 ms ahead, nothing is waited
	fake = fake_clock();
	video().set_host_clock(fake.clock());
	const attotime from = steady_throttle(video());
	fake.now += 30'000'000;
	probe::throttle(video(), from + attotime(0, 20 * MS));
	EXPECT_NEAR(late_ns(video()), 10e6, 0.01e6);
}

// Slow steps leave real time behind: the lag is tolerated while at least six
// of the last eight steps were fast enough, then both clocks start anew.
TEST_F(VideoManager, ThrottleLagResynchronisesWhenFewerThanSixOfEightStepsWereFast)
{
	start();
	attotime t = steady_throttle(video());
	const struct
	{
		std::uint32_t history;
		double lag_ms;
	} expected[] = { { 0xfe, 10.0 }, { 0xfc, 20.0 }, { 0xf8, 0.0 } };
	for (const auto &e : expected)
	{
		fake.now += 30'000'000;
		const std::uint64_t host_from = fake.now;
		probe::throttle(video(), t += attotime(0, 20 * MS));
		EXPECT_EQ(probe::history(video()) & 0xffU, e.history);
		EXPECT_NEAR(late_ns(video()) * 1e-6, e.lag_ms, 0.01) << std::hex << e.history;
		EXPECT_LT(fake.now - host_from, 10'000u) << "no wait";
	}
	EXPECT_EQ(probe::real_time(video()), t);
	EXPECT_EQ(probe::emu_time(video()), t);
}

// A host whose sleeps last longer than asked: the average oversleep, kept in
// thousandths of a tick, shortens later sleeps, and a wait that the margin
// covers entirely spins to the target.
TEST_F(VideoManager, ThrottleSleepsShortOfTheTargetByTheAverageOversleep)
{
	start([] (emu_options &o) { o.set_int_value("sleep", 1); });
	attotime t = steady_throttle(video());
	fake.oversleep = 499'000; // with the read after it, 0.5 ms late

	const std::uint64_t before = probe::oversleep(video());
	probe::throttle(video(), t += attotime(0, 20 * MS));
	const std::uint64_t first = probe::oversleep(video());
	// one sleep, half a millisecond late: the average moves one percent of the way
	EXPECT_EQ(first, (before * 99 + 500'000 * 1000) / 100);
	probe::throttle(video(), t += attotime(0, 20 * MS));
	const std::uint64_t margin = first / 1000;
	EXPECT_GT(margin, 4'000u);
	EXPECT_EQ(probe::oversleep(video()), (first * 99 + 500'000 * 1000) / 100);

	// the sleep is shortened by the margin, so the wait ends earlier past the
	// target each time
	for (int i = 0; i < 600; i++)
		probe::throttle(video(), t += attotime(0, 20 * MS));
	EXPECT_LT(late_ns(video()), 10'000.0);
	EXPECT_GE(late_ns(video()), -1.0);
	EXPECT_LT(fake.last_request, 20'000'000u - 480'000u);

	// a margin above the whole wait: no sleep, the tick count is read up to it
	fake.oversleep = 40'000'000;
	for (int i = 0; i < 300 && probe::oversleep(video()) / 1000 < 20'000'000; i++)
		probe::throttle(video(), t += attotime(0, 100 * MS));
	ASSERT_GE(probe::oversleep(video()) / 1000, 20'000'000u);
	t = steady_throttle(video());
	const std::uint64_t slept = fake.slept;
	probe::throttle(video(), t += attotime(0, 20 * MS));
	EXPECT_EQ(fake.slept, slept);
	EXPECT_GE(late_ns(video()), -1.0);
	EXPECT_LT(late_ns(video()), 1'001.0);
}

// The speed: the first measurement only sets its base, a window of exactly
// 1/4 s measures nothing, and the first three periods after a start or a
// fast-forward stay out of the average.
TEST_F(VideoManager, SpeedMeasurementBaseWindowAndAverage)
{
	start();
	video_manager &v = video();
	ASSERT_EQ(probe::speed_ticks(v), 0u) << "no frame has been measured yet";
	const attotime t0(5, 0);
	probe::measure(v, t0);
	EXPECT_EQ(probe::speed_emu_time(v), t0);
	EXPECT_NE(probe::speed_ticks(v), 0u);
	EXPECT_EQ(v.speed_ratio(), 1.0);
	EXPECT_EQ(probe::valid_periods(v), 0u);

	// exactly 1/4 s: no measurement, the base stays
	const std::uint64_t base_ticks = probe::speed_ticks(v);
	fake.now += 500'000'000;
	probe::measure(v, t0 + attotime(0, 250 * MS));
	EXPECT_EQ(probe::speed_ticks(v), base_ticks);
	EXPECT_EQ(probe::speed_emu_time(v), t0);
	EXPECT_EQ(v.speed_ratio(), 1.0);

	// one attosecond more: 1/4 s over about half a second
	attotime t = t0 + attotime(0, 250 * MS + 1);
	probe::measure(v, t);
	EXPECT_NEAR(v.speed_ratio(), 0.5, 0.001);
	EXPECT_EQ(probe::speed_emu_time(v), t);
	EXPECT_EQ(probe::valid_periods(v), 1u);

	// periods of 0.3 s emulated over 0.6 s real: the fourth and later count
	const std::uint64_t real_period = 600'000'000;
	const attotime emu_period(0, 300 * MS);
	const auto period = [&] {
		fake.now += real_period - fake.per_read;
		probe::measure(v, t += emu_period);
	};
	period();
	period();
	EXPECT_EQ(probe::valid_periods(v), 3u);
	EXPECT_EQ(probe::total_emu_time(v), attotime::zero);
	EXPECT_EQ(probe::total_real_ticks(v), 0u);
	period();
	EXPECT_EQ(probe::total_emu_time(v), emu_period);
	EXPECT_EQ(probe::total_real_seconds(v), 0u);
	EXPECT_EQ(probe::total_real_ticks(v), real_period);
	period();
	EXPECT_EQ(probe::total_emu_time(v), emu_period * 2);
	EXPECT_EQ(probe::total_real_seconds(v), 1u);
	EXPECT_EQ(probe::total_real_ticks(v), 2 * real_period - 1'000'000'000);
	EXPECT_NEAR(v.speed_ratio(), 0.5, 0.001);

	// a fast-forwarded period restarts the count
	v.set_fast_forward(true);
	period();
	EXPECT_EQ(probe::valid_periods(v), 0u);
	v.set_fast_forward(false);
	for (int i = 0; i < 3; i++)
		period();
	EXPECT_EQ(probe::total_emu_time(v), emu_period * 2);
	period();
	EXPECT_EQ(probe::total_emu_time(v), emu_period * 3);
}

} // anonymous namespace
