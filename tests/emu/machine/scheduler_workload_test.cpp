// A scripted workload: its event trace is the same on every run, and
// steady-state slices allocate nothing.
#include "emu/alloc_counter.h"
#include "machine_fixture.h"

#include <gtest/gtest.h>



namespace {

// Timers armed from callbacks and from inside a run, triggers and zero-delay
// synchronisations, over two devices.
struct workload
{
	workload() : r({ { "cpu", 15'000'000 }, { "sub", 7'500'000 } })
	{
		device_scheduler &s = r.sched();
		line = s.timer_alloc(timer_expired_delegate(&workload::on_line, "workload::on_line", this));
		frame = s.timer_alloc(timer_expired_delegate(&workload::on_frame, "workload::on_frame", this));
		kick = s.timer_alloc(timer_expired_delegate(&workload::on_kick, "workload::on_kick", this));
		line->adjust(attotime::from_hz(15'600u), 0, attotime::from_hz(15'600u));
		frame->adjust(attotime::from_hz(50u), 0, attotime::from_hz(50u));
		r[0].on_run = [this] (mtest::fake_exec &d) { run_cpu(d); };
		r[1].m_nextsuspend = 0;
	}

	void note(const char *name, std::int32_t param)
	{
		const attotime now = r.sched().time();
		mix(std::uint64_t(now.seconds()));
		mix(std::uint64_t(now.attoseconds()));
		for (const char *c = name; *c; c++)
			mix(std::uint8_t(*c));
		mix(std::uint64_t(std::uint32_t(param)));
		if (trace)
			trace->add(now, name, param);
		events++;
	}

	void mix(std::uint64_t v)
	{
		hash = (hash ^ v) * 1'099'511'628'211u;
	}

	void on_line(void *, std::int32_t param)
	{
		note("line", param);
		if ((++lines % 7) == 0)
			r.sched().timer_set(attotime::from_usec(13), timer_expired_delegate(&workload::on_temp, "workload::on_temp", this), lines);
	}
	void on_temp(void *, std::int32_t param)
	{
		note("temp", param);
		r.sched().trigger(5);
	}
	void on_frame(void *, std::int32_t param) { note("frame", param); }
	void on_kick(void *, std::int32_t param) { note("kick", param); }
	void on_sync(void *, std::int32_t param) { note("sync", param); }

	// spends the count in steps of 2-10 cycles, sometimes overrunning
	void run_cpu(mtest::fake_exec &d)
	{
		while (d.icount() > 0)
		{
			seed = seed * 1'103'515'245u + 12'345u;
			d.icount() -= int(2 + (seed >> 16) % 9);
			if ((++steps % 5'000) == 0)
				kick->adjust(attotime::zero, int(steps));
			else if ((steps % 3'001) == 0)
				r.sched().synchronize(timer_expired_delegate(&workload::on_sync, "workload::on_sync", this), int(steps));
		}
	}

	mtest::sched_rig r;
	emu_timer *line = nullptr;
	emu_timer *frame = nullptr;
	emu_timer *kick = nullptr;
	mtest::trace_log *trace = nullptr;
	std::uint64_t hash = 14'695'981'039'346'656'037u;
	std::uint32_t seed = 1;
	std::uint64_t steps = 0;
	int lines = 0;
	long events = 0;
};

} // anonymous namespace

TEST(SchedulerWorkload, SameTraceOnEveryRun)
{
	mtest::trace_log first_trace;
	std::uint64_t hashes[2];
	long events[2];
	for (int run = 0; run < 2; run++)
	{
		workload w;
		if (run == 0)
			w.trace = &first_trace;
		while (w.r.sched().m_basetime < attotime::from_msec(100))
			w.r.sched().timeslice();
		hashes[run] = w.hash;
		events[run] = w.events;
	}
	EXPECT_EQ(hashes[0], hashes[1]);
	EXPECT_EQ(events[0], events[1]);

	// five frames, 1,560 lines, and every kind of event
	int frames = 0;
	bool kinds[5] = {};
	const char *const names[5] = { " line ", " temp ", " frame ", " kick ", " sync " };
	for (const std::string &line : first_trace.lines)
		for (int k = 0; k < 5; k++)
			if (line.find(names[k]) != std::string::npos)
			{
				kinds[k] = true;
				frames += (k == 2);
			}
	EXPECT_EQ(frames, 5);
	for (int k = 0; k < 5; k++)
		EXPECT_TRUE(kinds[k]) << names[k];
	EXPECT_NE(std::find(first_trace.lines.begin(), first_trace.lines.end(), "0.020000000000000000 frame 0"), first_trace.lines.end());
}

TEST(SchedulerWorkload, SteadyStateSlicesAllocateNothing)
{
	// long enough for the free list to reach the most timers ever pending
	workload w;
	for (int i = 0; i < 20'000; i++)
		w.r.sched().timeslice();
	const long before_events = w.events;

	alloc_counter::start();
	long first_at = -1;
	for (int i = 0; i < 1'000; i++)
	{
		w.r.sched().timeslice();
		if (first_at < 0 && alloc_counter::count() != 0)
			first_at = i;
	}
	const long allocations = alloc_counter::stop();
	EXPECT_EQ(first_at, -1);

	EXPECT_EQ(allocations, 0);
	EXPECT_GT(w.events, before_events + 900);
}
