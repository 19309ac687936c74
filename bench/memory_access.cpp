// The processor's memory path: the direct and cached accessors and the
// space's own virtual accesses over RAM that fills whole root slots of a
// 16-bit space with 32 address bits.
#include "emu/address_space_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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

} // anonymous namespace

BENCHMARK_MAIN();
