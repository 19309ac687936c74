// Emulated-time arithmetic, clock conversions and child lookups: the
// scheduler and every finder lean on these.
#include "emu/machine/attotime.h"
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class bench_device : public device_t
{
public:
	bench_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
	void device_add_mconfig(machine_config &config) override
	{
		// Just the root, which has no owner, calls the creator; a child doing the same would add
		// children without end.
		if (!owner() && mconfig().gamedrv().machine_creator)
			mconfig().gamedrv().machine_creator(config, *this);
	}
};

} // anonymous namespace

// The constructor below passes this type object to device_t, so the definition comes first, after
// the class it names.
DEFINE_DEVICE_TYPE(BENCH_DEVICE, bench_device, "bench_device", "Benchmark Device")

namespace {

bench_device::bench_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, BENCH_DEVICE, tag, owner, clock)
{
}

void add_children(machine_config &config, device_t &)
{
	// The one child with a clock, used by the clock conversion benchmark; the lookups need only
	// the tags.
	config.device_add("maincpu", BENCH_DEVICE, 30'000'000);
	config.device_add("screen", BENCH_DEVICE, 0);
	config.device_add("cdic", BENCH_DEVICE, 0);
	config.device_add("slave", BENCH_DEVICE, 0);
}

struct bench_tree
{
	bench_tree() : config(driver, options) {}

	// config is initialised from the two members above it, so it has to stay last.
	game_driver driver{ BENCH_DEVICE, "0", "1991", "Bench", add_children, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "bench" };
	emu_options options;
	machine_config config;
};

void BM_attotime_add(benchmark::State &state)
{
	// Starting at a third of a second and adding just over 0.7 s makes about seven additions in
	// ten carry into the seconds: 0.33, 1.03, 1.73, 2.43. Both paths of the addition are therefore
	// timed.
	attotime a(0, 333'333'333'333'333'333);
	const attotime step(0, 700'000'000'000'000'001);
	for (auto _ : state)
	{
		a += step;
		// Starts again from zero after roughly 143,000 additions, so the value stays bounded for
		// any iteration count.
		if (a.seconds() > 100'000)
			a = attotime::zero;
		benchmark::DoNotOptimize(a);
	}
}
BENCHMARK(BM_attotime_add);

void BM_attotime_multiply(benchmark::State &state)
{
	attotime a(0, 33'366'700'033'366'700);
	std::uint32_t factor = 3;
	for (auto _ : state)
	{
		// Makes the compiler treat factor as changed on each pass; otherwise the product could be
		// computed once ahead of the loop.
		benchmark::DoNotOptimize(factor);
		attotime r = a * factor;
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK(BM_attotime_multiply);

void BM_attotime_divide(benchmark::State &state)
{
	// One attosecond short of 2 s, so both the seconds and the fraction take part in the division.
	// The quotient is just under 66.7 ns.
	attotime a(1, 999'999'999'999'999'999);
	std::uint32_t divisor = 30'000'000;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(divisor);
		attotime r = a / divisor;
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK(BM_attotime_divide);

void BM_clocks_to_attotime(benchmark::State &state)
{
	bench_tree t;
	device_t *const cpu = t.config.root_device().subdevice("maincpu");
	// At the child's 30 MHz this is 1.5 s, so the conversion yields whole seconds as well as a
	// remainder.
	std::uint64_t clocks = 45'000'000;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(clocks);
		attotime r = cpu->clocks_to_attotime(clocks);
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK(BM_clocks_to_attotime);

void BM_subdevice_direct_child(benchmark::State &state)
{
	bench_tree t;
	// Fetched before the loop, so only the search by tag is timed.
	device_t &root = t.config.root_device();
	for (auto _ : state)
		benchmark::DoNotOptimize(root.subdevice("cdic"));
}
BENCHMARK(BM_subdevice_direct_child);

void BM_subdevice_relative_path(benchmark::State &state)
{
	bench_tree t;
	// The lookup starts at a sibling: "^" steps up to the owner, the root, and "cdic" is then
	// found among its children. It ends at the same device as the direct lookup, so the two
	// timings differ by the cost of the path.
	device_t *const cpu = t.config.root_device().subdevice("maincpu");
	for (auto _ : state)
		benchmark::DoNotOptimize(cpu->subdevice("^cdic"));
}
BENCHMARK(BM_subdevice_relative_path);

} // anonymous namespace

BENCHMARK_MAIN();
