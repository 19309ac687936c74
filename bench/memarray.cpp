// Memory-array access cost: one call through the stored accessor.
#include "emu/memory/memarray.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Times memory_array reads and writes through two shared loops; the small wrappers choose one-byte
// entries in 16-bit big-endian memory or four-byte entries in 8-bit little-endian memory. The
// entry count must stay a power of two, because the index wraps by masking: 4095 + 1 gives 0.
constexpr int ENTRIES = 4096;

void run_reads(benchmark::State &state, int membits, endianness_t endian, int bpe)
{
	// Sized in 64-bit words: 4096 four-byte entries take 2048, and the extra one covers any
	// remainder the division drops.
	std::vector<std::uint64_t> memory(ENTRIES * bpe / 8 + 1, 0x0123456789abcdefull);
	memory_array array(memory.data(), ENTRIES * bpe, membits, endian, bpe);
	int index = 0;
	std::uint32_t sum = 0;
	for (auto _ : state)
	{
		sum += array.read(index);
		index = (index + 1) & (ENTRIES - 1);
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations());
}

void run_writes(benchmark::State &state, int membits, endianness_t endian, int bpe)
{
	std::vector<std::uint64_t> memory(ENTRIES * bpe / 8 + 1);
	memory_array array(memory.data(), ENTRIES * bpe, membits, endian, bpe);
	int index = 0;
	std::uint32_t value = 0x9e3779b9u;
	for (auto _ : state)
	{
		array.write(index, value);
		// Unsigned wrap-around is relied on: the first sum is exactly 2^32, so the second value
		// written is 0 and the third 0x61c88647.
		value += 0x61c88647u;
		index = (index + 1) & (ENTRIES - 1);
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations());
}

void read8_from_16be(benchmark::State &state) { run_reads(state, 16, ENDIANNESS_BIG, 1); }
void write8_to_16be(benchmark::State &state) { run_writes(state, 16, ENDIANNESS_BIG, 1); }
void read32_from_8le(benchmark::State &state) { run_reads(state, 8, ENDIANNESS_LITTLE, 4); }
void write32_to_8le(benchmark::State &state) { run_writes(state, 8, ENDIANNESS_LITTLE, 4); }

BENCHMARK(read8_from_16be);
BENCHMARK(write8_to_16be);
BENCHMARK(read32_from_8le);
BENCHMARK(write32_to_8le);

} // anonymous namespace

BENCHMARK_MAIN();
