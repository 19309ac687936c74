// The 6805 core's speed: the checksum test program on the MC68HC05EG test
// machine, its end patched into a branch back to the start so it loops,
// run in slices of one 100 Hz tick of a 2 MHz controller (20,000 cycles)
// and in short ones (500). Emulated cycles per second are the rate; host
// ns per instruction come from the program's cycles per instruction,
// counted once at set-up by stepping one whole pass. An MC68HC05C8 case
// adds its timer and watchdogs.
#include "devices/cpu/m6805/m6805_test_machine.h" // from tests/

#include "devices/cpu/m6805/m68hc05_machine.h" // from tests/
#include "m6805asm/checksum.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using eg_machine = m6805test::machine<m6805test::eg_probe>;

std::vector<std::uint8_t> looping_checksum()
{
	namespace prog = m6805asm::checksum;
	std::vector<std::uint8_t> image(prog::image, prog::image + prog::image_size);
	// `done: bra done` becomes `bra start`
	image[prog::done + 1u] = std::uint8_t(prog::start - (prog::done + 2));
	return image;
}

void m6805_checksum(benchmark::State &state)
{
	const std::vector<std::uint8_t> image = looping_checksum();
	eg_machine m(m6805test::eg_rows(), image);
	m.cpu->record_burns = false;

	// cycles and instructions of one pass, start to start
	std::uint64_t pass_cycles = 0, pass_instructions = 0;
	do
	{
		pass_cycles += std::uint64_t(m.run(1));
		pass_instructions++;
	} while (m.cpu->m_pc != m6805asm::checksum::start);

	const int slice = int(state.range(0));
	std::uint64_t cycles = 0;
	for (auto _ : state)
		cycles += std::uint64_t(m.run(slice));

	const double instructions = double(cycles) * double(pass_instructions) / double(pass_cycles);
	state.counters["cycles_per_second"] = benchmark::Counter(double(cycles), benchmark::Counter::kIsRate);
	state.counters["ns_per_instruction"] =
			benchmark::Counter(instructions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
	state.counters["cycles_per_instruction"] = double(pass_cycles) / double(pass_instructions);
}

// An MC68HC05C8 copying its timer into RAM in a loop: the timer, both
// watchdog counts and the register handlers run with every instruction.
void m68hc05c8_timer_loop(benchmark::State &state)
{
	// LDA 0x18; LDA 0x19; STA 0x60; INC 0x61; BRA back
	m68hc05test::machine<m68hc05test::c8_probe> m(
			m68hc05test::code_at(0x2000, 0x0200, 0x1ffe, { 0xb6, 0x18, 0xb6, 0x19, 0xb7, 0x60, 0x3c, 0x61, 0x20, 0xf6 }), 0x2000);
	const int slice = int(state.range(0));
	std::uint64_t cycles = 0;
	for (auto _ : state)
		cycles += std::uint64_t(m.run(slice));
	state.counters["cycles_per_second"] = benchmark::Counter(double(cycles), benchmark::Counter::kIsRate);
}

} // anonymous namespace

BENCHMARK(m6805_checksum)->Arg(20'000)->Arg(500);
BENCHMARK(m68hc05c8_timer_loop)->Arg(20'000)->Arg(500);

BENCHMARK_MAIN();
