// The 68070 core's speed on the flat test bus (the upper bound) and on
// real address spaces (RAM installed in the program space, the mailbox a
// leaf handler), the latter with the code in RAM or in a ROM region whose
// device function charges wait states by lowering the core's remaining
// cycles (as the board does for its BIOS), each in one long slice and in
// 960-cycle slices (one video line): six workloads assembled at build
// time, each run from reset to its exit write per iteration (the exit write
// ends its slice, so nothing past it is timed). Items are emulated
// instructions, counted once at set-up with 1-cycle slices (one
// instruction per slice), never while timing. The real-time factor is
// emulated cycles/s over the 68070's 15,000,000 cycles/s (PAL input clock
// of 30 MHz, two clocks a cycle).
#include "devices/cpu/m68k/m68k_realspace.h" // from tests/
#include "devices/cpu/m68k/m68k_test_machine.h" // from tests/

#include "m68kasm/bench_addressing.h"
#include "m68kasm/bench_alu.h"
#include "m68kasm/bench_calls.h"
#include "m68kasm/bench_memory.h"
#include "m68kasm/bench_mixed.h"
#include "m68kasm/bench_muldiv.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double cycles_per_second = 15'000'000.0;
// One PAL frame of the 68070.
constexpr std::int32_t long_slice = 300'000;
// One video line.
constexpr std::int32_t line_slice = 960;
// The ROM environment: the image's first 32 KB (vectors and code; the
// workloads' data lies above) served by the ROM function, charging the
// BIOS ROM's 3 cycles per word.
constexpr std::uint32_t rom_end = 0x7fff;
constexpr int rom_wait = 3;
// Far above every workload; a run that reaches it is a broken workload.
constexpr std::uint64_t cycle_cap = 200'000'000;

struct workload_result
{
	bool ok = false;
	std::uint64_t cycles = 0;
	std::uint64_t slices = 0;
	std::string error;
};

// Resets the core (the RAM keeps the program) and slices until the exit
// write; the reset slice runs no instruction.
template <typename Machine>
workload_result run_once(Machine &m, std::int32_t slice)
{
	workload_result r;
	m.exited = false;
	m.exit_code = 0;
	m.reset();
	const std::uint64_t start_cycles = m.cycles_run;
	const unsigned start_slices = m.slices;
	while (!m.exited)
	{
		if (m.cycles_run - start_cycles >= cycle_cap)
		{
			r.error = "no exit write: PC " + std::to_string(m.cpu.m_pc);
			return r;
		}
		if (m.slice(slice) <= 0)
		{
			r.error = "core stopped or halted at PC " + std::to_string(m.cpu.m_pc);
			return r;
		}
	}
	r.cycles = m.cycles_run - start_cycles;
	r.slices = m.slices - start_slices;
	if (m.exit_code != 0)
	{
		r.error = "workload failed its own check, exit code " + std::to_string(m.exit_code);
		return r;
	}
	r.ok = true;
	return r;
}

// Maps the code into the wait-state ROM: the ROM takes what RAM holds there,
// declared to the core as the board declares its BIOS.
void map_rom(m68ktest::realspace_machine &m)
{
	std::vector<std::uint16_t> words(m.ram.begin(), m.ram.begin() + (rom_end + 1) / 2);
	m.map_waitstate_rom(0, rom_end, rom_wait, std::move(words));
	m.declare_rom_fetch_block();
	m.reset();
}

template <typename Machine>
void run_workload(benchmark::State &state, const std::uint8_t *image, std::size_t size, std::int32_t slice,
		void (*setup)(Machine &) = nullptr)
{
	Machine m;
	// A run ends with its exit instruction, not with the rest of its slice.
	m.stop_at_exit = true;
	m.load(image, size);
	if (setup)
	{
		if (size > rom_end + 1)
		{
			state.SkipWithError("the image does not fit the ROM region");
			return;
		}
		setup(m);
	}
	const workload_result counted = run_once(m, 1);
	if (!counted.ok)
	{
		state.SkipWithError(counted.error.c_str());
		return;
	}
	// Every slice but the reset one retired exactly one instruction.
	const std::uint64_t instructions = counted.slices - 1;

	std::uint64_t cycles = 0;
	for (auto _ : state)
	{
		const workload_result r = run_once(m, slice);
		if (!r.ok)
		{
			state.SkipWithError(r.error.c_str());
			return;
		}
		cycles += r.cycles;
	}
	state.SetItemsProcessed(std::int64_t(instructions * state.iterations()));
	state.counters["instructions"] = double(instructions);
	state.counters["cycles/s"] = benchmark::Counter(double(cycles), benchmark::Counter::kIsRate);
	state.counters["realtime_factor"] =
		benchmark::Counter(double(cycles) / cycles_per_second, benchmark::Counter::kIsRate);
}

#define M68K_WORKLOAD(name)                                                                        \
	void BM_Flat_##name(benchmark::State &state)                                                    \
	{                                                                                              \
		run_workload<m68ktest::machine>(state, m68kasm::bench_##name::image,                        \
			m68kasm::bench_##name::image_size, long_slice);                                        \
	}                                                                                              \
	BENCHMARK(BM_Flat_##name)->Unit(benchmark::kMillisecond);                                      \
	void BM_Real_##name(benchmark::State &state)                                                    \
	{                                                                                              \
		run_workload<m68ktest::realspace_machine>(state, m68kasm::bench_##name::image,              \
			m68kasm::bench_##name::image_size, long_slice);                                        \
	}                                                                                              \
	BENCHMARK(BM_Real_##name)->Unit(benchmark::kMillisecond);                                      \
	void BM_RealLine_##name(benchmark::State &state)                                                \
	{                                                                                              \
		run_workload<m68ktest::realspace_machine>(state, m68kasm::bench_##name::image,              \
			m68kasm::bench_##name::image_size, line_slice);                                        \
	}                                                                                              \
	BENCHMARK(BM_RealLine_##name)->Unit(benchmark::kMillisecond);                                  \
	void BM_Rom_##name(benchmark::State &state)                                                     \
	{                                                                                              \
		run_workload<m68ktest::realspace_machine>(state, m68kasm::bench_##name::image,              \
			m68kasm::bench_##name::image_size, long_slice, map_rom);                               \
	}                                                                                              \
	BENCHMARK(BM_Rom_##name)->Unit(benchmark::kMillisecond);                                       \
	void BM_RomLine_##name(benchmark::State &state)                                                 \
	{                                                                                              \
		run_workload<m68ktest::realspace_machine>(state, m68kasm::bench_##name::image,              \
			m68kasm::bench_##name::image_size, line_slice, map_rom);                               \
	}                                                                                              \
	BENCHMARK(BM_RomLine_##name)->Unit(benchmark::kMillisecond)

M68K_WORKLOAD(alu);
M68K_WORKLOAD(memory);
M68K_WORKLOAD(calls);
M68K_WORKLOAD(mixed);
M68K_WORKLOAD(muldiv);
M68K_WORKLOAD(addressing);

} // namespace

BENCHMARK_MAIN();
