// Driver of tools/m68k-callgrind: runs one benchmark workload of the 68070
// core in one environment of the benchmark, so that callgrind can count the
// host instructions of the runs alone (collection is toggled on
// m68k_callgrind_collected).
//   m68k-callgrind-run WORKLOAD ENVIRONMENT SLICE_CYCLES RUNS
// ENVIRONMENT: flat (the flat test bus), real (real address spaces, code in
// RAM) or rom (real spaces, code in the wait-state ROM, 3 cycles a word,
// declared to the core as a charged fetch block as the board declares its BIOS).
// The exit write ends its slice, so no instruction past it is counted.
// Prints "instructions N runs R cycles C" (emulated, per run).
#include "devices/cpu/m68k/m68k_realspace.h"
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
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t cycle_cap = 200'000'000;
// As the benchmark's ROM environment.
constexpr std::uint32_t rom_end = 0x7fff;
constexpr int rom_wait = 3;

// Reset and slices to the exit write, as the benchmark runs a workload;
// returns the emulated cycles, 0 on a failure.
template <typename Machine>
std::uint64_t run_once(Machine &m, std::int32_t slice, std::uint64_t *slices)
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
template <typename Machine>
[[gnu::noinline]] std::uint64_t m68k_callgrind_collected(Machine &m, std::int32_t slice, unsigned runs)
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

namespace {

template <typename Machine>
int measure(Machine &m, const char *name, std::int32_t slice, unsigned runs)
{
	std::uint64_t slices = 0;
	if (!run_once(m, 1, &slices))
	{
		std::fprintf(stderr, "%s: the counting run failed\n", name);
		return 1;
	}
	// One instruction per 1-cycle slice, except the reset slice.
	const std::uint64_t instructions = slices - 1;
	run_once(m, slice, nullptr); // warm: first-touch costs stay out
	const std::uint64_t cycles = m68k_callgrind_collected(m, slice, runs);
	if (!cycles)
	{
		std::fprintf(stderr, "%s: a collected run failed\n", name);
		return 1;
	}
	std::printf("instructions %llu runs %u cycles %llu\n", static_cast<unsigned long long>(instructions), runs,
		static_cast<unsigned long long>(cycles / runs));
	return 0;
}

} // namespace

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
	if (argc != 5)
	{
		std::fprintf(stderr, "usage: %s WORKLOAD flat|real|rom SLICE_CYCLES RUNS\n", argv[0]);
		return 2;
	}
	const workload *w = nullptr;
	for (const workload &x : workloads)
		if (std::strcmp(x.name, argv[1]) == 0)
			w = &x;
	const std::string env = argv[2];
	const long slice = std::strtol(argv[3], nullptr, 10), runs = std::strtol(argv[4], nullptr, 10);
	if (!w || (env != "flat" && env != "real" && env != "rom") || slice < 1 || slice > 10'000'000 || runs < 1 || runs > 1000)
	{
		std::fprintf(stderr, "unknown workload or environment, or bad numbers\n");
		return 2;
	}
	if (env == "flat")
	{
		m68ktest::machine m;
		m.stop_at_exit = true;
		m.load(w->image, w->size);
		return measure(m, w->name, std::int32_t(slice), unsigned(runs));
	}
	m68ktest::realspace_machine m;
	m.stop_at_exit = true;
	m.load(w->image, w->size);
	if (env == "rom")
	{
		if (w->size > rom_end + 1)
		{
			std::fprintf(stderr, "%s: the image does not fit the ROM region\n", w->name);
			return 1;
		}
		m.map_waitstate_rom(0, rom_end, rom_wait, std::vector<std::uint16_t>(m.ram.begin(), m.ram.begin() + (rom_end + 1) / 2));
		m.declare_rom_fetch_block();
		m.reset();
	}
	return measure(m, w->name, std::int32_t(slice), unsigned(runs));
}
