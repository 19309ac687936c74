// Building, importing and validating a 1,000-entry map with two submap
// levels: done once per space at start-up and per validity check.
#include "emu/memory/address_map.h"
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/memory/memory_interface.h"
#include "emu/validity/validity.h"
#include "host/services/osdcore.h"

#include <benchmark/benchmark.h>

namespace {

// Times the construction of one large address map, followed either by the import of its submaps or
// by the validity check. Both benchmarks set up a bench_tree, whose root runs add_children to
// create three child devices of the same class as itself. The map belongs to maincpu and starts in
// program_map, which reaches outer_map and inner_map through entries naming the other two children
// by tag. The handlers and device_start do next to nothing, because the map is only built and
// examined, not run.
class map_bench_device : public device_t, public device_memory_interface
{
public:
	map_bench_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	std::uint16_t read16(offs_t offset) { return std::uint16_t(offset); }
	void write16(offs_t, std::uint16_t) {}

	// 1,000 entries: 960 of the cpu's own, two submaps of 20 leaves each
	// (the outer one holding a further submap)
	void program_map(address_map &map)
	{
		// The ranges touch without overlapping: i = 959 gives 0x13bf00-0x13bfff. Starting at
		// 0x100000 keeps them clear of the submap windows, which end at 0x01ffff.
		for (offs_t i = 0; i < 960; ++i)
			map(0x100000 + i * 0x100, 0x1000ff + i * 0x100).rw(":maincpu", &map_bench_device::read16, "read16", &map_bench_device::write16, "write16");
		// The null pointer can supply only the class of the constructor method; the device itself
		// is named by the tag. The mask restricts this submap to the low byte of each 16-bit word,
		// while the one below has the full width.
		map(0x000000, 0x00ffff).m(":outer", address_map_constructor(&map_bench_device::outer_map, "outer_map", static_cast<map_bench_device *>(nullptr))).umask16(0x00ff);
		map(0x010000, 0x01ffff).m(":inner", address_map_constructor(&map_bench_device::inner_map, "inner_map", static_cast<map_bench_device *>(nullptr)));
	}
	void outer_map(address_map &map)
	{
		for (offs_t i = 0; i < 10; ++i)
			map(i * 0x10, i * 0x10 + 0xf).ram();
		// This is the second level of nesting, so inner_map is reached twice: through here and
		// straight from program_map.
		map(0x1000, 0x1fff).m(":inner", address_map_constructor(&map_bench_device::inner_map, "inner_map", static_cast<map_bench_device *>(nullptr)));
	}
	void inner_map(address_map &map)
	{
		// All ten ranges name one share, so they refer to the same memory rather than ten separate
		// blocks.
		for (offs_t i = 0; i < 10; ++i)
			map(i * 0x20, i * 0x20 + 0x1f).ram().share("plane0");
	}

protected:
	void device_start() override {}
	void device_add_mconfig(machine_config &config) override
	{
		// Only the root has no owner. The children are of the same class, so without this test
		// each of them would run the creator again and add children without end.
		if (!owner() && mconfig().gamedrv().machine_creator)
			mconfig().gamedrv().machine_creator(config, *this);
	}
	// This hands out a pointer to a member, so the result must not outlive the device. Space 0 is
	// the one both benchmarks ask for.
	space_config_vector memory_space_config() const override { return { { 0, &m_program } }; }

private:
	address_space_config m_program;
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(MAP_BENCH_DEVICE, map_bench_device, "map_bench_device", "Map Benchmark Device")

namespace {

// The 16-bit width and big-endian order match the arguments given to import_submaps below; change
// them together.
map_bench_device::map_bench_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, MAP_BENCH_DEVICE, tag, owner, clock),
	device_memory_interface(static_cast<device_t &>(*this)),
	m_program("program", ENDIANNESS_BIG, 16, 24, 0)
{
}

void add_children(machine_config &config, device_t &)
{
	auto *cpu = static_cast<map_bench_device *>(config.device_add("maincpu", MAP_BENCH_DEVICE, 0));
	// The map constructor is bound to the real cpu object, so the device has to be added first.
	cpu->set_addrmap(0, address_map_constructor(&map_bench_device::program_map, "program_map", cpu));
	config.device_add("outer", MAP_BENCH_DEVICE, 0);
	config.device_add("inner", MAP_BENCH_DEVICE, 0);
}

struct bench_tree
{
	// Members are initialised in the order they are declared: config takes driver and options, and
	// machine takes config. Reordering them would pass on objects not yet constructed.
	bench_tree() : config(driver, options), machine(config) {}

	game_driver driver{ MAP_BENCH_DEVICE, "0", "1991", "Bench", add_children, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "bench" };
	emu_options options;
	machine_config config;
	running_machine machine;
};

// Swallows the validity lines so that only the check itself is timed.
class quiet_output : public osd_output
{
public:
	quiet_output() { osd_output::push(this); }
	~quiet_output() override { osd_output::pop(this); }
	void output_callback(osd_output_channel, pack const &) override {}
};

void BM_address_map_build_import(benchmark::State &state)
{
	bench_tree tree;
	device_t &cpu = *tree.config.root_device().subdevice("maincpu");
	for (auto _ : state)
	{
		// Built inside the loop, so that construction is timed and the import starts with
		// unexpanded submap entries on every pass.
		address_map map(cpu, 0);
		map.import_submaps(tree.machine, tree.config.root_device(), 16, ENDIANNESS_BIG, 0);
		benchmark::DoNotOptimize(map.count());
	}
}
BENCHMARK(BM_address_map_build_import)->Unit(benchmark::kMicrosecond);

void BM_address_map_build_validate(benchmark::State &state)
{
	bench_tree tree;
	// Declared before the checker and therefore destroyed after it, so that output is swallowed
	// for the checker's whole life.
	quiet_output quiet;
	validity_checker valid(tree.options);
	device_t &cpu = *tree.config.root_device().subdevice("maincpu");
	for (auto _ : state)
	{
		address_map map(cpu, 0);
		map.map_validity_check(valid, 0);
		benchmark::DoNotOptimize(map.count());
	}
}
BENCHMARK(BM_address_map_build_validate)->Unit(benchmark::kMicrosecond);

} // anonymous namespace

BENCHMARK_MAIN();
