// The scheduler under the player's timer mix: wall time per emulated 20 ms
// frame, per pass and per timer fire; a busier worst case, an interrupt
// storm through the queued input lines, and arming among many timers.
#include "emu/machine/execute_interface.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/schedule.h"
#include "emu/machine/system_list.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

class sched_bench_root : public device_t
{
public:
	sched_bench_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
};

// Uses its count at once, or in steps of 2-10 cycles with an overrun of up
// to 10 like an instruction loop.
class sched_bench_cpu : public device_t, public device_execute_interface
{
public:
	sched_bench_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	int m_icount = 0;
	bool stepping = false;
	std::uint32_t seed = 1;
	std::uint64_t runs = 0;
	int last_input = 0;

protected:
	void device_start() override { set_icountptr(m_icount); }
	void execute_run() override
	{
		++runs;
		if (!stepping)
		{
			m_icount = 0;
			return;
		}
		while (m_icount > 0)
		{
			seed = seed * 1'103'515'245u + 12'345u;
			m_icount -= int(2 + (seed >> 16) % 9);
		}
		m_icount -= int((seed >> 8) % 11);
	}
	void execute_set_input(int, int state) override { last_input = state; }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(SCHED_BENCH_ROOT, sched_bench_root, "sched_bench_root", "Scheduler Benchmark Root")
DEFINE_DEVICE_TYPE(SCHED_BENCH_CPU, sched_bench_cpu, "sched_bench_cpu", "Scheduler Benchmark CPU")

namespace {

sched_bench_root::sched_bench_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, SCHED_BENCH_ROOT, tag, owner, clock)
{
}

sched_bench_cpu::sched_bench_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, SCHED_BENCH_CPU, tag, owner, clock),
	device_execute_interface(mconfig, *this)
{
}

// The player's timers: line, audio and DMA-like periodic timers, a 50 Hz
// frame timer, optionally one more every 96 processor cycles and a line
// storm through the input-line queue.
struct player
{
	explicit player(bool stepping, bool worst = false, std::uint32_t storm_hz = 0) :
		config(driver, options), machine(config)
	{
		auto tok = config.begin_configuration(config.root_device());
		cpu = config.device_add("maincpu", SCHED_BENCH_CPU, 15'000'000);
		cpu->stepping = stepping;
		cpu->set_machine(machine);
		config.root_device().set_machine(machine);
		cpu->start();

		device_scheduler &s = machine.scheduler();
		for (std::uint32_t hz : { 15'600u, 14'000u, 45'000u })
			s.timer_alloc(&player::tick, "player::tick", this)->adjust(attotime::from_hz(hz), 0, attotime::from_hz(hz));
		if (worst)
			s.timer_alloc(&player::tick, "player::busy", this)->adjust(attotime(0, 96 * cpu->m_attoseconds_per_cycle), 0, attotime(0, 96 * cpu->m_attoseconds_per_cycle));
		if (storm_hz)
			s.timer_alloc(&player::storm, "player::storm", this)->adjust(attotime::from_hz(storm_hz), 0, attotime::from_hz(storm_hz));
		s.timer_alloc(&player::frame_end, "player::frame_end", this)->adjust(attotime::from_hz(50u), 0, attotime::from_hz(50u));
	}

	static void tick(void *ptr, std::int32_t) { static_cast<player *>(ptr)->fires++; }
	static void frame_end(void *ptr, std::int32_t)
	{
		player &p = *static_cast<player *>(ptr);
		p.fires++;
		p.frame_done = true;
	}
	static void storm(void *ptr, std::int32_t)
	{
		player &p = *static_cast<player *>(ptr);
		p.fires++;
		p.level ^= 1;
		p.cpu->set_input_line(1, p.level);
	}

	void run_frame()
	{
		frame_done = false;
		while (!frame_done)
			machine.scheduler().timeslice();
	}

	game_driver driver{ SCHED_BENCH_ROOT, "0", "1991", "Bench", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "schedbench" };
	emu_options options;
	machine_config config;
	running_machine machine;
	sched_bench_cpu *cpu = nullptr;
	std::uint64_t fires = 0;
	bool frame_done = false;
	int level = 0;
};

void report(benchmark::State &state, const player &p, std::int64_t frames)
{
	state.counters["frame_us"] = benchmark::Counter(double(frames) * 1e-6,
			benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["pass_ns"] = benchmark::Counter(double(p.cpu->runs) * 1e-9,
			benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["fire_ns"] = benchmark::Counter(double(p.fires) * 1e-9,
			benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["passes_per_frame"] = double(p.cpu->runs) / double(frames);
	state.counters["fires_per_frame"] = double(p.fires) / double(frames);
}

void run_frames(benchmark::State &state, player &p)
{
	p.run_frame();
	p.cpu->runs = 0;
	p.fires = 0;
	std::int64_t frames = 0;
	for (auto _ : state)
	{
		p.run_frame();
		++frames;
	}
	report(state, p, frames);
}

// 1: the player's mix, the count used at once
void BM_player_frame(benchmark::State &state)
{
	player p(false);
	run_frames(state, p);
}
BENCHMARK(BM_player_frame)->Unit(benchmark::kMicrosecond);

// 2: the count spent in 2-10 cycle steps with overruns
void BM_player_frame_stepping(benchmark::State &state)
{
	player p(true);
	run_frames(state, p);
}
BENCHMARK(BM_player_frame_stepping)->Unit(benchmark::kMicrosecond);

// 3: one more timer every 96 cycles
void BM_worst_case_frame(benchmark::State &state)
{
	player p(true, true);
	run_frames(state, p);
}
BENCHMARK(BM_worst_case_frame)->Unit(benchmark::kMicrosecond);

// 4: input-line changes per emulated second through the queued path
void BM_interrupt_storm_frame(benchmark::State &state)
{
	player p(true, false, std::uint32_t(state.range(0)));
	run_frames(state, p);
}
BENCHMARK(BM_interrupt_storm_frame)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// 5: arming one timer among N armed ones
void BM_adjust_among(benchmark::State &state)
{
	player p(false);
	device_scheduler &s = p.machine.scheduler();
	std::uint32_t seed = 7;
	auto next_delay = [&seed] {
		seed = seed * 1'103'515'245u + 12'345u;
		return attotime(0, attoseconds_t(1 + (seed >> 8) % 1'000'000) * ATTOSECONDS_PER_NANOSECOND);
	};
	std::vector<emu_timer *> armed;
	for (int i = 0; i < state.range(0); i++)
	{
		armed.push_back(s.timer_alloc(&player::tick, "player::armed", &p));
		armed.back()->adjust(next_delay());
	}
	emu_timer *const moving = s.timer_alloc(&player::tick, "player::moving", &p);
	for (auto _ : state)
		moving->adjust(next_delay());
	benchmark::DoNotOptimize(moving->expire());
}
BENCHMARK(BM_adjust_among)->Arg(10)->Arg(30)->Arg(100);

} // anonymous namespace

BENCHMARK_MAIN();
