// Input-line changes, local time inside a slice and the interrupt
// acknowledge: the 68070 and its peripherals call these constantly.
#include "emu/machine/execute_interface.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"

#include "bench_root.h"

#include <benchmark/benchmark.h>

namespace {

// A CPU device that executes no instructions is placed in a machine whose run loop is never
// entered, so the benchmarks can call the execute interface and the scheduler directly. Each
// benchmark builds its own machine, puts the device into the state it needs, and then times one
// operation. Input changes pass through the scheduler's timers and end in m_last, which gives the
// first benchmark a result to observe.
class bench_cpu : public device_t, public device_execute_interface
{
public:
	bench_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	int m_icount = 0;
	int m_last = 0;

protected:
	// The interface reads the cycle count through this pointer, so a benchmark can move local time
	// by writing m_icount.
	void device_start() override { set_icountptr(m_icount); }
	void execute_run() override {}
	void execute_set_input(int, int state) override { m_last = state; }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(BENCH_EXEC_CPU, bench_cpu, "bench_exec_cpu", "Benchmark CPU")

namespace {

// The constructor is defined outside the class because it names the device type, whose definition
// in turn needs the class.
bench_cpu::bench_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, BENCH_EXEC_CPU, tag, owner, clock),
	device_execute_interface(mconfig, *this)
{
}

struct bench_machine
{
	// The machine is built from the still empty configuration, so the CPU added afterwards has to
	// be given its machine by hand before it starts.
	bench_machine() : config(driver, options), machine(config)
	{
		auto tok = config.begin_configuration(config.root_device());
		cpu = config.device_add("maincpu", BENCH_EXEC_CPU, 15'000'000);
		cpu->set_machine(machine);
		cpu->start();
	}

	game_driver driver{ BENCH_ROOT, "0", "1991", "Bench", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "bench" };
	emu_options options;
	machine_config config;
	running_machine machine;
	bench_cpu *cpu = nullptr;
};

void BM_set_state_synced_and_flush(benchmark::State &state)
{
	bench_machine m;
	device_execute_interface::device_input &line = *m.cpu->input_line(2);
	int n = 0;
	for (auto _ : state)
	{
		// the change queues and asks for one synchronisation, which the
		// scheduler's timer pass then delivers, as at the end of a slice
		line.set_state_synced(++n & 1);
		m.machine.scheduler().execute_timers();
	}
	benchmark::DoNotOptimize(m.cpu->m_last);
}
BENCHMARK(BM_set_state_synced_and_flush);

void BM_local_time_in_slice(benchmark::State &state)
{
	bench_machine m;
	// These three writes stand in for the scheduler entering a slice, so local_time() is asked
	// from inside one.
	m.machine.scheduler().m_executing = m.cpu;
	m.cpu->m_cycles_running = 10'000;
	m.cpu->m_localtime = attotime::from_usec(123);
	for (auto _ : state)
	{
		// The count steps by 7 and wraps below the 10,000 cycles of the slice: 9,996 is followed
		// by 3. Successive calls thus see different counts.
		m.cpu->m_icount = (m.cpu->m_icount + 7) % 10'000;
		benchmark::DoNotOptimize(m.cpu->local_time());
	}
}
BENCHMARK(BM_local_time_in_slice);

void BM_standard_irq_callback(benchmark::State &state)
{
	bench_machine m;
	m.cpu->set_input_line_and_vector(3, ASSERT_LINE, 0x40);
	// The line change is delivered here, before timing starts, so the loop measures the
	// acknowledge alone.
	m.machine.scheduler().execute_timers();
	for (auto _ : state)
		benchmark::DoNotOptimize(m.cpu->standard_irq_callback(3));
}
BENCHMARK(BM_standard_irq_callback);

} // anonymous namespace
BENCHMARK_MAIN();
