// The processor's memory path: the direct and cached accessors and the
// space's own virtual accesses over RAM that fills whole root slots of a
// 16-bit space with 32 address bits; then the same paths through every kind
// of target of the player-shaped map, as the memory manager's start builds
// it, with the allocations each access makes and the time of the start.
#include "emu/memory/address_space_fixture.h"
#include "emu/memory/player_map_fixture.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

// Every allocation of the program is counted: an access must make none.
namespace {
std::atomic<std::uint64_t> g_allocations{ 0 };
}

// The replaced pair is malloc and free throughout; the compiler cannot see
// that once the deletes are inlined into their callers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t size)
{
	g_allocations.fetch_add(1, std::memory_order_relaxed);
	if (void *const p = std::malloc(size ? size : 1))
		return p;
	throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return operator new(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
	g_allocations.fetch_add(1, std::memory_order_relaxed);
	return std::malloc(size ? size : 1);
}
void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept { return operator new(size, tag); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using direct16 = emu::detail::memory_access_specific<1, 1, 0, ENDIANNESS_BIG>;
using cache16 = emu::detail::memory_access_cache<1, 0, ENDIANNESS_BIG>;

struct access_rig
{
	access_rig()
	{
		// 512 KB at 0x500000 and a second block at 0x600000 for the misses
		space.space->install_ram_generic(0x500000, 0x57ffff, 0, 0, READWRITE, ram.data());
		space.space->install_ram_generic(0x600000, 0x60ffff, 0, 0, READWRITE, other.data());
		space.space->specific(direct);
		space.space->cache(cache);
	}

	aspace_test::space_rig<1, 1> space{ 32 };
	std::vector<std::uint16_t> ram = std::vector<std::uint16_t>(0x40000);
	std::vector<std::uint16_t> other = std::vector<std::uint16_t>(0x8000);
	direct16 direct;
	cache16 cache;
};

// Addresses walk 4 KB so every access is a fresh load of the same slot.
template <typename F>
void walk(benchmark::State &state, bus_addr_t base, bus_addr_t step, F &&access)
{
	bus_addr_t offset = 0;
	for (auto _ : state)
	{
		access(base + offset);
		offset = (offset + step) & 0xfff;
	}
	state.SetItemsProcessed(state.iterations());
}

void BM_direct_read_byte(benchmark::State &state)
{
	access_rig r;
	walk(state, 0x500000, 1, [&] (bus_addr_t a) { benchmark::DoNotOptimize(r.direct.read_byte(a)); });
}
BENCHMARK(BM_direct_read_byte);

void BM_direct_read_word(benchmark::State &state)
{
	access_rig r;
	walk(state, 0x500000, 2, [&] (bus_addr_t a) { benchmark::DoNotOptimize(r.direct.read_word(a)); });
}
BENCHMARK(BM_direct_read_word);

void BM_direct_read_dword(benchmark::State &state)
{
	access_rig r;
	walk(state, 0x500000, 4, [&] (bus_addr_t a) { benchmark::DoNotOptimize(r.direct.read_dword(a)); });
}
BENCHMARK(BM_direct_read_dword);

void BM_direct_write_word(benchmark::State &state)
{
	access_rig r;
	walk(state, 0x500000, 2, [&] (bus_addr_t a) { r.direct.write_word(a, std::uint16_t(a)); });
	benchmark::DoNotOptimize(r.ram.data());
}
BENCHMARK(BM_direct_write_word);

void BM_direct_write_word_masked(benchmark::State &state)
{
	access_rig r;
	walk(state, 0x500000, 2, [&] (bus_addr_t a) { r.direct.write_word(a, std::uint16_t(a), 0x00ff); });
	benchmark::DoNotOptimize(r.ram.data());
}
BENCHMARK(BM_direct_write_word_masked);

void BM_direct_write_dword(benchmark::State &state)
{
	access_rig r;
	walk(state, 0x500000, 4, [&] (bus_addr_t a) { r.direct.write_dword(a, a); });
	benchmark::DoNotOptimize(r.ram.data());
}
BENCHMARK(BM_direct_write_dword);

void BM_cached_read_word_hits(benchmark::State &state)
{
	access_rig r;
	walk(state, 0x500000, 2, [&] (bus_addr_t a) { benchmark::DoNotOptimize(r.cache.read_word(a)); });
}
BENCHMARK(BM_cached_read_word_hits);

void BM_cached_read_word_misses(benchmark::State &state)
{
	access_rig r;
	bool flip = false;
	walk(state, 0x500000, 2, [&] (bus_addr_t a) {
		flip = !flip;
		benchmark::DoNotOptimize(r.cache.read_word(flip ? a : a + 0x100000));
	});
}
BENCHMARK(BM_cached_read_word_misses);

void BM_space_read_word(benchmark::State &state)
{
	access_rig r;
	address_space &space = *r.space.space;
	walk(state, 0x500000, 2, [&] (bus_addr_t a) { benchmark::DoNotOptimize(space.read_word(a)); });
}
BENCHMARK(BM_space_read_word);

// ---------------------------------------------------------------------------
// The player-shaped map
// ---------------------------------------------------------------------------

using player_test::player_rig;
using space16 = address_space_specific<1, 1, 0, ENDIANNESS_BIG>;

player_rig &player()
{
	static player_rig rig;
	return rig;
}

// One kind of target: where it starts and how many bytes the walk covers.
struct player_target
{
	const char *name;
	bus_addr_t base;
	bus_addr_t span;
};

const player_target PLAYER_TARGETS[] = {
	{ "ram", 0x500000, 0x1000 },              // RAM over whole root slots
	{ "plane_offset_mask", 0x000000, 0x1000 }, // 16-bit delegate (offset, mask), whole slots
	{ "rom_offset", 0x400000, 0x1000 },        // 16-bit delegate (offset)
	{ "window", 0x4fffe2, 4 },                 // delegate in a partly covered block: root, <14,1,0>, leaf
	{ "lane8", 0x320000, 0x1000 },             // 8-bit device on the high lane
	{ "byte_register", 0x80002001, 1 },        // low-lane byte register in a sub-table
	{ "bus_error", 0x600000, 0x1000 },         // the bus-error delegate below 16 MB
	{ "unmapped", 0x1000000, 0x1000 },         // the unmapped handler above it
};

// Walks the target's span in steps of the access size, aligned to it.
template <typename F>
void player_walk(benchmark::State &state, const player_target &t, bus_addr_t step, F &&access)
{
	const bus_addr_t align = ~(step - 1);
	bus_addr_t offset = 0;
	const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
	for (auto _ : state)
	{
		access((t.base + offset) & align);
		offset += step;
		if (offset >= t.span)
			offset = 0;
	}
	const std::uint64_t made = g_allocations.load(std::memory_order_relaxed) - before;
	state.SetItemsProcessed(state.iterations());
	state.counters["allocs_per_access"] = benchmark::Counter(double(made) / double(state.iterations() ? state.iterations() : 1));
}

using player_op = std::function<void (benchmark::State &, const player_target &)>;

struct player_case
{
	const char *name;
	player_op run;
};

const player_case PLAYER_CASES[] = {
	{ "direct_read_byte", [] (benchmark::State &s, const player_target &t) {
		auto &d = player().cpu().program_specific();
		player_walk(s, t, 1, [&] (bus_addr_t a) { benchmark::DoNotOptimize(d.read_byte(a)); });
	} },
	{ "direct_read_word", [] (benchmark::State &s, const player_target &t) {
		auto &d = player().cpu().program_specific();
		player_walk(s, t, 2, [&] (bus_addr_t a) { benchmark::DoNotOptimize(d.read_word(a)); });
	} },
	{ "direct_read_dword", [] (benchmark::State &s, const player_target &t) {
		auto &d = player().cpu().program_specific();
		player_walk(s, t, 4, [&] (bus_addr_t a) { benchmark::DoNotOptimize(d.read_dword(a)); });
	} },
	{ "direct_write_word", [] (benchmark::State &s, const player_target &t) {
		auto &d = player().cpu().program_specific();
		player_walk(s, t, 2, [&] (bus_addr_t a) { d.write_word(a, std::uint16_t(a)); });
	} },
	{ "direct_write_word_masked", [] (benchmark::State &s, const player_target &t) {
		auto &d = player().cpu().program_specific();
		player_walk(s, t, 2, [&] (bus_addr_t a) { d.write_word(a, std::uint16_t(a), 0xff00); });
	} },
	{ "direct_write_dword", [] (benchmark::State &s, const player_target &t) {
		auto &d = player().cpu().program_specific();
		player_walk(s, t, 4, [&] (bus_addr_t a) { d.write_dword(a, a); });
	} },
	{ "cached_read_word", [] (benchmark::State &s, const player_target &t) {
		auto &c = player().cpu().program_cache();
		player_walk(s, t, 2, [&] (bus_addr_t a) { benchmark::DoNotOptimize(c.read_word(a)); });
	} },
	{ "cached_read_word_alternating", [] (benchmark::State &s, const player_target &t) {
		// every other access goes to RAM in another root slot, so each one misses
		auto &c = player().cpu().program_cache();
		bool flip = false;
		player_walk(s, t, 2, [&] (bus_addr_t a) {
			flip = !flip;
			benchmark::DoNotOptimize(c.read_word(flip ? a : 0xd00000 | (a & 0xffe)));
		});
	} },
	{ "cached_read_word_after_notification", [] (benchmark::State &s, const player_target &t) {
		auto &c = player().cpu().program_cache();
		address_space &space = player().program();
		player_walk(s, t, 2, [&] (bus_addr_t a) {
			space.run_change_notifiers(READ);
			benchmark::DoNotOptimize(c.read_word(a));
		});
	} },
	{ "space_read_word", [] (benchmark::State &s, const player_target &t) {
		address_space &space = player().program();
		player_walk(s, t, 2, [&] (bus_addr_t a) { benchmark::DoNotOptimize(space.read_word(a)); });
	} },
	{ "space_write_word", [] (benchmark::State &s, const player_target &t) {
		address_space &space = player().program();
		player_walk(s, t, 2, [&] (bus_addr_t a) { space.write_word(a, std::uint16_t(a)); });
	} },
	{ "static_table_read_word", [] (benchmark::State &s, const player_target &t) {
		// the root's slot array, as the direct accessor holds it
		const auto *const *const table = static_cast<space16 &>(player().program()).root_read()->get_dispatch();
		player_walk(s, t, 2, [&] (bus_addr_t a) { benchmark::DoNotOptimize(table[a >> 14]->read(a, 0xffff)); });
	} },
};

// With a fixed count (--fixed_iterations=N, for instruction counting under
// callgrind) every player case runs exactly N accesses once.
void register_player_benchmarks(std::int64_t fixed)
{
	for (const player_case &c : PLAYER_CASES)
		for (const player_target &t : PLAYER_TARGETS)
		{
			const player_op *const op = &c.run;
			const player_target *const target = &t;
			auto *const b = benchmark::RegisterBenchmark((std::string("BM_player_") + c.name + "/" + t.name).c_str(),
					[op, target] (benchmark::State &state) { (*op)(state, *target); });
			if (fixed > 0)
				b->Iterations(fixed)->Repetitions(1);
		}
}

// The interrupt acknowledge through the CPU space.
void BM_player_iack(benchmark::State &state)
{
	address_space &cpu_space = player().cpu_space();
	int level = 1;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(cpu_space.read_word(0xfffffff0 + 2 * level));
		level = (level & 7) + 1;
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_player_iack);

// The start of the memory system: the four 32-bit roots of the processor's
// two spaces built, every map prepared and installed.
void BM_player_start(benchmark::State &state)
{
	for (auto _ : state)
	{
		state.PauseTiming();
		auto rig = std::make_unique<player_rig>(false);
		state.ResumeTiming();
		rig->start();
		state.PauseTiming();
		rig.reset();
		state.ResumeTiming();
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_player_start)->Unit(benchmark::kMillisecond);

} // anonymous namespace

int main(int argc, char **argv)
{
	std::int64_t fixed = 0;
	int kept = 1;
	for (int i = 1; i < argc; i++)
	{
		const std::string arg = argv[i];
		if (arg.rfind("--fixed_iterations=", 0) == 0)
			fixed = std::strtoll(arg.c_str() + 19, nullptr, 10);
		else
			argv[kept++] = argv[i];
	}
	argc = kept;
	register_player_benchmarks(fixed);
	// built before any case runs, so no case counts the start
	player();
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
