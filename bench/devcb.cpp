// Calls through resolved device callbacks: the interrupt lines, scan-line
// signal and acknowledge reads are called this way many times a frame.
#include "emu/machine/devcb.h"
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/execute_interface.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Serves both as the root of the tree and as its children. Each instance has callbacks to send
// from and handlers to receive with, so any of them can be source or target.
class bench_device : public device_t
{
public:
	bench_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// The handlers change state that the caller can observe, which gives each call a result to
	// keep.
	void line_w(int state) { m_line += state; }
	void u32_w(std::uint32_t data) { m_word ^= data; }
	std::uint8_t low_r() { return std::uint8_t(m_word & 0x0f); }
	std::uint8_t high_r() { return std::uint8_t(m_word & 0xf0); }

	devcb_write_line line{ *this };
	devcb_write32 word{ *this };
	devcb_read8 read{ *this };

	int m_line = 0;
	// With this start value low_r returns 0x0a and high_r returns 0x50.
	std::uint32_t m_word = 0x5a;

protected:
	void device_start() override {}
	void device_add_mconfig(machine_config &config) override
	{
		// Only the root has no owner. Without that test each child would run the creator too and
		// add children of its own without end.
		if (!owner() && mconfig().gamedrv().machine_creator)
			mconfig().gamedrv().machine_creator(config, *this);
	}
};

class bench_cpu : public device_t, public device_execute_interface
{
public:
	bench_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// The cycle counter that device_start hands to the execute interface by reference, so it must
	// live as long as the device.
	int m_icount = 0;

protected:
	void device_start() override { set_icountptr(m_icount); save_item(NAME(m_icount)); }
	void execute_run() override {}
};

} // anonymous namespace

// Placed between the class declarations, which the macro needs, and the constructors, which pass
// these type objects to device_t.
DEFINE_DEVICE_TYPE(BENCH_DEVCB_CPU, bench_cpu, "bench_devcb_cpu", "Benchmark Callback CPU")
DEFINE_DEVICE_TYPE(BENCH_DEVCB_DEVICE, bench_device, "bench_devcb_device", "Benchmark Callback Device")

namespace {

bench_device::bench_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, BENCH_DEVCB_DEVICE, tag, owner, clock)
{
}

bench_cpu::bench_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, BENCH_DEVCB_CPU, tag, owner, clock),
	device_execute_interface(mconfig, *this)
{
}

void add_children(machine_config &config, device_t &)
{
	config.device_add("cpu", BENCH_DEVCB_CPU, 1'000'000);
	config.device_add("maincpu", BENCH_DEVCB_DEVICE, 0);
	config.device_add("cdic", BENCH_DEVCB_DEVICE, 0);
	config.device_add("slave", BENCH_DEVCB_DEVICE, 0);
}

struct bench_tree
{
	bench_tree() : config(driver, options)
	{
		machine_config::token tok(config.begin_configuration(config.root_device()));
		owner().line.bind().set("cdic", &bench_device::line_w, "bench_device::line_w");
		owner().word.bind().set("cdic", &bench_device::u32_w, "bench_device::u32_w");
		// The two targets cover separate halves of the byte. Both devices start with 0x5a, so the
		// parts are 0x0a and 0x50, and joined by OR they give 0x5a again.
		owner().read.bind().set("cdic", &bench_device::low_r, "bench_device::low_r").mask(0x0f);
		owner().read.bind().append("slave", &bench_device::high_r, "bench_device::high_r").mask(0xf0);
		// two is itself the device tagged "slave", so its line goes to "cdic" and then back to its
		// own line_w.
		two.line.bind().set("cdic", &bench_device::line_w, "bench_device::line_w");
		two.line.bind().append("slave", &bench_device::line_w, "bench_device::line_w");
		// Resolution follows the binding of all targets, since it turns the recorded tags into the
		// devices to call.
		owner().line.resolve();
		owner().word.resolve();
		owner().read.resolve();
		two.line.resolve();
	}

	bench_device &owner() { return static_cast<bench_device &>(*config.root_device().subdevice("maincpu")); }

	// The order of these members matters: config is built from driver and options, and two looks
	// up a child in the finished config. Moving config up would hand it unconstructed objects.
	game_driver driver{ BENCH_DEVCB_DEVICE, "0", "1991", "Bench", add_children, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "bench" };
	emu_options options;
	machine_config config;
	bench_device &two = static_cast<bench_device &>(*config.root_device().subdevice("slave"));
};

void BM_line_write_one_delegate(benchmark::State &state)
{
	bench_tree t;
	bench_device &dev = t.owner();
	int v = 0;
	// The xor alternates the state 1, 0, 1, 0, so the sum in the receiving device stays at 0 or 1
	// however long the loop runs.
	for (auto _ : state)
		dev.line(v ^= 1);
	benchmark::DoNotOptimize(dev.m_line);
}
BENCHMARK(BM_line_write_one_delegate);

void BM_u32_write_one_delegate(benchmark::State &state)
{
	// The tree is built and its callbacks resolved before the loop, so only the calls are timed.
	bench_tree t;
	bench_device &dev = t.owner();
	std::uint32_t v = 0;
	for (auto _ : state)
		dev.word(v++);
	benchmark::DoNotOptimize(dev.m_word);
}
BENCHMARK(BM_u32_write_one_delegate);

void BM_line_write_two_appended(benchmark::State &state)
{
	bench_tree t;
	int v = 0;
	for (auto _ : state)
		t.two.line(v ^= 1);
	benchmark::DoNotOptimize(t.two.m_line);
}
BENCHMARK(BM_line_write_two_appended);

void BM_read_or_of_two(benchmark::State &state)
{
	bench_tree t;
	bench_device &dev = t.owner();
	for (auto _ : state)
		benchmark::DoNotOptimize(dev.read());
}
BENCHMARK(BM_read_or_of_two);

// The queue of the line is applied every 32 changes, as a burst would be.
void BM_inputline_write(benchmark::State &state)
{
	bench_tree t;
	running_machine machine(t.config);
	device_t &cpu = *t.config.root_device().subdevice("cpu");
	// The machine is attached before the start, because device_start registers the cycle counter
	// and a save item.
	cpu.set_machine(machine);
	cpu.start();
	// A separate callback, local to this benchmark, so the tree's own line keeps its target.
	devcb_write_line irq(t.owner());
	{
		// The tree's token ended with its constructor, so binding one more target opens the
		// configuration again. The inner block closes it before resolve.
		machine_config::token tok(t.config.begin_configuration(t.config.root_device()));
		// The target is an input line and not a method, which is why "cpu" is a bench_cpu with an
		// execute interface.
		irq.bind().set_inputline("cpu", 1);
	}
	irq.resolve();
	int v = 0;
	for (auto _ : state)
	{
		// v is 1 after the first call and 0 after the second, so the timers run on each second
		// pass and the measured time per item includes half of one such run.
		irq(v ^= 1);
		// one synchronisation per pair of changes, delivered as at a slice end
		if (!v)
			machine.scheduler().execute_timers();
	}
}
BENCHMARK(BM_inputline_write);

} // anonymous namespace

BENCHMARK_MAIN();
