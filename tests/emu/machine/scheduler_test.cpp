// The scheduler's passes and cycle arithmetic against fake executing devices.
#include "machine_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using mtest::fake_exec;
using mtest::sched_rig;

namespace {

constexpr attoseconds_t SIXTIETH = 16'666'666'666'666'666;
constexpr attoseconds_t CYCLE_15MHZ = 66'666'666'666;

// A permanent timer that notes the time of every firing.
struct fire_log
{
	explicit fire_log(device_scheduler &sched) : sched(sched)
	{
		timer = sched.timer_alloc(timer_expired_delegate([this] (void *, std::int32_t param) {
			times.push_back(this->sched.time());
			params.push_back(param);
		}, "test::fire_log"));
	}

	device_scheduler &sched;
	emu_timer *timer;
	std::vector<attotime> times;
	std::vector<std::int32_t> params;
};

} // anonymous namespace

TEST(SchedulerCycles, LoneDeviceFallsShortThenCatchesUp)
{
	sched_rig r({ { "cpu", 15'000'000 } });
	EXPECT_EQ(r[0].m_attoseconds_per_cycle, CYCLE_15MHZ);
	EXPECT_EQ(r[0].m_divshift, 5);
	EXPECT_EQ(r[0].m_divisor, 2'083'333'333u);

	fire_log fires(r.sched());
	fires.timer->adjust(attotime(0, SIXTIETH));
	r.sched().timeslice();

	// one run of 250,000 cycles, 166,666 as short of 1/60 s; the catch-up
	// pass skips the device (less than one cycle left) and reaches the timer
	EXPECT_EQ(r[0].given, (std::vector<int>{ 250'000 }));
	EXPECT_EQ(r[0].m_localtime, attotime(0, SIXTIETH - 166'666));
	EXPECT_EQ(r[0].m_totalcycles, 250'000u);
	EXPECT_EQ(r.sched().m_basetime, attotime(0, SIXTIETH));
	EXPECT_EQ(fires.times, (std::vector<attotime>{ attotime(0, SIXTIETH) }));
}

TEST(SchedulerCycles, LaterDevicesRunToTheLoweredTarget)
{
	// the 30 MHz device would get 500,000 cycles up to 1/60 s, but the 15 MHz
	// device stops one cycle short and only 499,998 fit below its local time;
	// a device without a clock jumps to each target
	sched_rig r({ { "slow", 15'000'000 }, { "fast", 30'000'000 }, { "noclock", 0 } });
	fire_log fires(r.sched());
	fires.timer->adjust(attotime(0, SIXTIETH));
	r[0].on_run = [] (fake_exec &d) { d.icount() = 1; d.on_run = nullptr; };
	r.sched().timeslice();

	ASSERT_GE(r[0].given.size(), 1u);
	ASSERT_GE(r[1].given.size(), 1u);
	EXPECT_EQ(r[0].given[0], 250'000);
	EXPECT_EQ(r[1].given[0], 499'998);
	EXPECT_EQ(r[2].runs, 0);
	EXPECT_EQ(r[2].m_localtime, attotime(0, SIXTIETH));
	EXPECT_EQ(fires.times.size(), 1u);
}

TEST(SchedulerCycles, OverrunDeviceWaitsUntilTheTargetPassesIt)
{
	sched_rig r({ { "cpu", 15'000'000 } });
	fire_log fires(r.sched());
	r[0].on_run = [] (fake_exec &d) { d.icount() = -3; };
	fires.timer->adjust(attotime(0, SIXTIETH));
	r.sched().timeslice();
	EXPECT_EQ(r[0].m_totalcycles, 250'003u);
	const attotime ahead(0, 250'003 * CYCLE_15MHZ);
	EXPECT_EQ(r[0].m_localtime, ahead);
	EXPECT_EQ(r.sched().m_basetime, attotime(0, SIXTIETH));

	// a target behind the device's local time: it does not run
	r[0].on_run = nullptr;
	fires.timer->adjust(attotime(0, 100));
	r.sched().timeslice();
	EXPECT_EQ(r[0].runs, 1);
	EXPECT_EQ(r.sched().m_basetime, attotime(0, SIXTIETH + 100));

	// once the target is two cycles past it, it runs those two
	fires.timer->adjust((ahead - r.sched().m_basetime) + attotime(0, 2 * CYCLE_15MHZ));
	r.sched().timeslice();
	EXPECT_EQ(r[0].given, (std::vector<int>{ 250'000, 2 }));
	EXPECT_EQ(fires.times.size(), 3u);
}

TEST(SchedulerCycles, RanIsCyclesLessCounterLeftLessStolen)
{
	struct row { const char *what; std::function<void (fake_exec &)> run; std::uint64_t ran; };
	const row rows[] = {
		{ "uses all", [] (fake_exec &d) { d.icount() = 0; }, 600'000 },
		{ "leaves 7", [] (fake_exec &d) { d.icount() = 7; }, 599'993 },
		{ "aborts after 1000", [] (fake_exec &d) { d.icount() -= 1000; d.abort_timeslice(); }, 1'000 },
		{ "eats a million", [] (fake_exec &d) { d.eat_cycles(1'000'000); }, 600'000 },
	};
	for (const row &c : rows)
	{
		SCOPED_TRACE(c.what);
		sched_rig r({ { "cpu", 15'000'000 } });
		fire_log fires(r.sched());
		fires.timer->adjust(attotime::from_msec(40));
		r[0].on_run = [&] (fake_exec &d) {
			c.run(d);
			d.on_run = nullptr;
		};
		r[0].given.clear();
		r.sched().timeslice();
		ASSERT_FALSE(r[0].given.empty());
		EXPECT_EQ(r[0].given[0], 600'000);
		// the first run's cycles, then catch-up runs to the timer
		std::uint64_t later = 0;
		for (std::size_t i = 1; i < r[0].given.size(); i++)
			later += std::uint64_t(r[0].given[i]);
		EXPECT_EQ(r[0].m_totalcycles, c.ran + later);
		EXPECT_EQ(fires.times.size(), 1u);
	}
}

TEST(SchedulerPasses, TwoSixtyHertzDevicesMakeThreePasses)
{
	// one cycle is exactly 1/60 s, which is also the minimum quantum
	sched_rig r({ { "a", 60 }, { "b", 60 } });
	EXPECT_EQ(r[0].m_attoseconds_per_cycle, SIXTIETH);
	std::vector<attotime> pass_starts;
	r[0].on_run = [&] (fake_exec &d) {
		pass_starts.push_back(r.sched().m_basetime);
		d.icount() = 0;
	};
	fire_log fires(r.sched());
	fires.timer->adjust(attotime::from_msec(40));
	r.sched().timeslice();

	EXPECT_EQ(r.sched().quantum_minimum(), SIXTIETH);
	EXPECT_EQ(r.sched().quantum_list().first()->m_actual, SIXTIETH);
	// passes end at 1/60 s, 2/60 s and 40 ms; the third has less than a cycle
	EXPECT_EQ(pass_starts, (std::vector<attotime>{ attotime::zero, attotime(0, SIXTIETH) }));
	EXPECT_EQ(r[0].given, (std::vector<int>{ 1, 1 }));
	EXPECT_EQ(r[1].given, (std::vector<int>{ 1, 1 }));
	EXPECT_EQ(r[1].m_localtime, attotime(0, 33'333'333'333'333'332));
	EXPECT_EQ(r.sched().m_basetime, attotime::from_msec(40));
	EXPECT_EQ(fires.times, (std::vector<attotime>{ attotime::from_msec(40) }));
}

TEST(SchedulerPasses, LoneDeviceAimsStraightAtTheTimer)
{
	sched_rig r({ { "cpu", 15'000'000 } });
	fire_log fires(r.sched());
	fires.timer->adjust(attotime::from_msec(40));
	r.sched().timeslice();

	EXPECT_EQ(r.sched().quantum_minimum(), ATTOSECONDS_PER_SECOND - 1);
	EXPECT_EQ(r[0].given, (std::vector<int>{ 600'000 }));
	EXPECT_EQ(r[0].m_localtime, attotime(0, 40 * ATTOSECONDS_PER_MILLISECOND - 400'000));
	EXPECT_EQ(r.sched().m_basetime, attotime::from_msec(40));
	EXPECT_EQ(fires.times, (std::vector<attotime>{ attotime::from_msec(40) }));
}

TEST(SchedulerPasses, ZeroDelayAdjustInsideARun)
{
	sched_rig r({ { "a", 15'000'000 }, { "b", 30'000'000 } });
	fire_log fires(r.sched());
	fires.timer->adjust(attotime::from_msec(10));
	attotime seen_in_run;
	int stolen = -1;
	int icount_after = -1;
	r[0].on_run = [&] (fake_exec &d) {
		d.icount() -= 1000;
		seen_in_run = r.sched().time();
		EXPECT_EQ(seen_in_run, d.local_time());
		fires.timer->adjust(attotime::zero, 42);
		icount_after = d.icount();
		stolen = d.m_cycles_stolen;
		d.on_run = nullptr;
	};
	r.sched().timeslice();

	const attotime when(0, 1000 * CYCLE_15MHZ);
	EXPECT_EQ(seen_in_run, when);
	EXPECT_EQ(icount_after, 0);
	EXPECT_EQ(stolen, r[0].given[0] - 1000);
	EXPECT_EQ(r[0].m_totalcycles, 1000u);
	// the later device runs only to the lowered target
	EXPECT_EQ(r[1].given, (std::vector<int>{ 2000 }));
	EXPECT_EQ(fires.times, (std::vector<attotime>{ when }));
	EXPECT_EQ(fires.params, (std::vector<std::int32_t>{ 42 }));
	// outside a slice and a callback the time is the base time
	EXPECT_EQ(r.sched().time(), r.sched().m_basetime);
	EXPECT_EQ(r.sched().m_basetime, when);
}

TEST(SchedulerPasses, EarlyStopNeverLowersTheTargetBelowTheBase)
{
	sched_rig r({ { "a", 15'000'000 }, { "b", 15'000'000 } });
	fire_log fires(r.sched());

	// a suspended device that does not eat cycles keeps its local time
	r[0].m_nextsuspend = device_execute_interface::SUSPEND_REASON_HALT;
	r[0].suspend_resume_changed();
	EXPECT_TRUE(r.sched().suspend_changes_pending());
	fires.timer->adjust(attotime::from_msec(1));
	r.sched().timeslice();
	EXPECT_EQ(r[0].runs, 0);
	EXPECT_EQ(r[0].m_localtime, attotime::zero);
	EXPECT_EQ(r[1].m_localtime, attotime(0, 15'000 * CYCLE_15MHZ));
	EXPECT_EQ(r.sched().execute_list(), r.execs[1]);

	// back, it stops after 10 cycles, far behind the base: the target stays
	// at the base and the other device is not given a negative span
	r[0].m_nextsuspend = 0;
	r[0].suspend_resume_changed();
	std::vector<attotime> bases;
	r[0].on_run = [&] (fake_exec &d) {
		bases.push_back(r.sched().m_basetime);
		d.icount() = d.icount() - 10;
		d.abort_timeslice();
		d.on_run = [&] (fake_exec &dd) { bases.push_back(r.sched().m_basetime); dd.icount() = 0; };
	};
	const std::size_t b_runs = r[1].given.size();
	fires.timer->adjust(attotime::from_msec(1));
	r.sched().timeslice();
	EXPECT_EQ(r[0].given.size(), 2u);
	EXPECT_EQ(r[0].given[1], 30'000 - 10);
	// the other device's runs add up to the 1 ms from the base, none empty
	int b_cycles = 0;
	for (std::size_t i = b_runs; i < r[1].given.size(); i++)
	{
		EXPECT_GT(r[1].given[i], 0);
		b_cycles += r[1].given[i];
	}
	EXPECT_EQ(b_cycles, 15'000);
	for (const attotime &b : bases)
		EXPECT_EQ(b, attotime::from_msec(1));
	EXPECT_EQ(r.sched().m_basetime, attotime::from_msec(2));
	EXPECT_EQ(r.sched().execute_list(), r.execs[0]);
}

TEST(SchedulerPasses, PendingSuspendFlagStaysWhileReasonsChange)
{
	sched_rig r({ { "cpu", 15'000'000 } });
	fire_log fires(r.sched());
	EXPECT_TRUE(r.sched().suspend_changes_pending());

	// the reset reason from the start differs: the flag stays for one more pass
	fires.timer->adjust(attotime(0, 100));
	r.sched().timeslice();
	EXPECT_EQ(r[0].m_suspend, 0u);
	EXPECT_TRUE(r.sched().suspend_changes_pending());
	fires.timer->adjust(attotime(0, 100));
	r.sched().timeslice();
	EXPECT_FALSE(r.sched().suspend_changes_pending());

	// the timeslice reason is applied, then falls from the next set
	// the timeslice reason holds the device for one call, falls from the next
	// set at once, and the flag stays until a pass finds nothing changed
	r[0].m_nextsuspend = device_execute_interface::SUSPEND_REASON_TIMESLICE;
	r[0].suspend_resume_changed();
	const int runs = r[0].runs;
	fires.timer->adjust(attotime::from_usec(10));
	r.sched().timeslice();
	EXPECT_EQ(r[0].runs, runs);
	EXPECT_EQ(r[0].m_suspend, device_execute_interface::SUSPEND_REASON_TIMESLICE);
	EXPECT_EQ(r[0].m_nextsuspend, 0u);
	EXPECT_TRUE(r.sched().suspend_changes_pending());
	fires.timer->adjust(attotime::from_usec(10));
	r.sched().timeslice();
	// it runs again; the catch-up pass finds nothing changed
	EXPECT_EQ(r[0].runs, runs + 1);
	EXPECT_EQ(r[0].m_suspend, 0u);
	EXPECT_FALSE(r.sched().suspend_changes_pending());
}
