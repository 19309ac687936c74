// Driver of tools/m68k-callgrind: runs one benchmark workload of the 68070
// core on the flat test machine, so that callgrind can count the host
// instructions of the runs alone (collection is toggled on
// m68k_callgrind_collected).
//   m68k-callgrind-run WORKLOAD SLICE_CYCLES RUNS
// SLICE_CYCLES 0 runs each run in one slice of exactly its cycles, so no
// instruction runs past the exit write (a longer slice would go on into the
// zeros after the program, instructions the count does not hold).
// Prints "instructions N runs R cycles C" (emulated, per run).
#include "devices/cpu/m68k/m68k_test_machine.h"

#include "m68kasm/bench_addressing.h"
#include "m68kasm/bench_alu.h"
#include "m68kasm/bench_calls.h"
#include "m68kasm/bench_memory.h"
#include "m68kasm/bench_mixed.h"
#include "m68kasm/bench_muldiv.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint64_t cycle_cap = 200'000'000;

// Reset and slices to the exit write, as the benchmark runs a workload;
// returns the emulated cycles, 0 on a failure.
std::uint64_t run_once(m68ktest::machine &m, std::int32_t slice, std::uint64_t *slices)
{
	m.exited = false;
	m.exit_code = 0;
	m.reset();
	const std::uint64_t c0 = m.cycles_run;
	const unsigned s0 = m.slices;
	while (!m.exited)
		if (m.cycles_run - c0 >= cycle_cap || m.slice(slice) <= 0)
			return 0;
	if (slices)
		*slices = m.slices - s0;
	return m.exit_code == 0 ? m.cycles_run - c0 : 0;
}

} // namespace

// The only code callgrind collects.
[[gnu::noinline]] std::uint64_t m68k_callgrind_collected(m68ktest::machine &m, std::int32_t slice, unsigned runs)
{
	std::uint64_t cycles = 0;
	for (unsigned i = 0; i < runs; i++)
	{
		const std::uint64_t c = run_once(m, slice, nullptr);
		if (!c)
			return 0;
		cycles += c;
	}
	return cycles;
}

int main(int argc, char **argv)
{
	struct workload
	{
		const char *name;
		const std::uint8_t *image;
		std::size_t size;
	};
#define M68K_WORKLOAD(n) { #n, m68kasm::bench_##n::image, m68kasm::bench_##n::image_size }
	static const workload workloads[] = { M68K_WORKLOAD(alu), M68K_WORKLOAD(memory), M68K_WORKLOAD(calls),
		M68K_WORKLOAD(mixed), M68K_WORKLOAD(muldiv), M68K_WORKLOAD(addressing) };
#undef M68K_WORKLOAD
	if (argc != 4)
	{
		std::fprintf(stderr, "usage: %s WORKLOAD SLICE_CYCLES RUNS\n", argv[0]);
		return 2;
	}
	const workload *w = nullptr;
	for (const workload &x : workloads)
		if (std::strcmp(x.name, argv[1]) == 0)
			w = &x;
	const long slice = std::strtol(argv[2], nullptr, 10), runs = std::strtol(argv[3], nullptr, 10);
	if (!w || slice < 0 || slice > 10'000'000 || runs < 1 || runs > 1000)
	{
		std::fprintf(stderr, "unknown workload or bad numbers\n");
		return 2;
	}
	m68ktest::machine m;
	m.load(w->image, w->size);
	std::uint64_t slices = 0;
	if (!run_once(m, 1, &slices))
	{
		std::fprintf(stderr, "%s: the counting run failed\n", w->name);
		return 1;
	}
	// One instruction per 1-cycle slice, except the reset slice.
	const std::uint64_t instructions = slices - 1;
	const std::uint32_t exit_pc = m.cpu.m_pc;
	const std::uint64_t run_cycles = m.cycles_run;
	std::int32_t cycles_per_slice = std::int32_t(slice);
	if (slice == 0)
	{
		if (run_cycles > 0x7fffffff)
			return 2;
		cycles_per_slice = std::int32_t(run_cycles);
	}
	run_once(m, cycles_per_slice, nullptr); // warm: first-touch costs stay out
	if (slice == 0 && m.cpu.m_pc != exit_pc)
	{
		std::fprintf(stderr, "%s: the one-slice run did not end at the exit write\n", w->name);
		return 1;
	}
	const std::uint64_t cycles = m68k_callgrind_collected(m, cycles_per_slice, unsigned(runs));
	if (!cycles)
	{
		std::fprintf(stderr, "%s: a collected run failed\n", w->name);
		return 1;
	}
	std::printf("instructions %llu runs %ld cycles %llu\n", static_cast<unsigned long long>(instructions), runs,
		static_cast<unsigned long long>(cycles / std::uint64_t(runs)));
	return 0;
}
