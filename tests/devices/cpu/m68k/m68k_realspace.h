// The 68070 core on real address spaces: RAM installed at 0 in the program
// space, leaf handlers for the mailbox and the bus-error region, an optional
// wait-state ROM served by a device function, and a CPU space populated from
// the core's own map (its top 16 bytes answer with the autovectors).
#pragma once

#include "devices/cpu/m68k/m68k_test_machine.h"
#include "emu/memory/aspace.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace m68ktest {

using space16 = address_space_specific<1, 1, 0, ENDIANNESS_BIG>;

class realspace_machine
{
public:
	realspace_machine();
	realspace_machine(const realspace_machine &) = delete;
	realspace_machine &operator=(const realspace_machine &) = delete;

	// Copies an image to RAM at 0 and resets the core.
	void load(const std::uint8_t *image, std::size_t size);
	void reset() { cpu.reset(); }

	// RAM as the bus sees it (big-endian words; the block keeps host order).
	std::uint16_t word(std::uint32_t a) const { return ram[(a & (ram_size - 1)) >> 1]; }
	std::uint32_t lng(std::uint32_t a) const { return (std::uint32_t(word(a)) << 16) | word(a + 2); }
	void poke16(std::uint32_t a, std::uint16_t v) { ram[(a & (ram_size - 1)) >> 1] = v; }

	// A ROM over [start, end] served by a device function that charges
	// `wait` cycles per word by lowering the core's remaining cycles, as the
	// board does for its BIOS; `words` is its content from `start` on (the
	// rest of the range reads 0xffff). Writes keep what was mapped there.
	void map_waitstate_rom(std::uint32_t start, std::uint32_t end, int wait, std::vector<std::uint16_t> words);
	// Declares that ROM to the core as a charged fetch block, as the board
	// declares its BIOS: instructions then run from its words directly.
	void declare_rom_fetch_block();

	// Hands the input lines' queued changes (set_input_line) to the core,
	// as the scheduler's synchronisation does between slices.
	void apply_queued_lines();

	std::int32_t slice(std::int32_t cycles);
	// Slices until the exit write or the cap (then a test failure).
	bool run(std::uint64_t cap, std::int32_t cycles = 100);

	host h;
	test_cpu &cpu = h.cpu;
	space16 *program = nullptr;
	space16 *cpu_space = nullptr;
	std::vector<std::uint16_t> ram = std::vector<std::uint16_t>(ram_size / 2);

	bool exited = false;
	std::uint16_t exit_code = 0;
	// The core's remaining cycles and the ROM's words served at the exit
	// write, to measure a run inside one long slice.
	std::int32_t exit_icount = 0;
	std::uint64_t exit_rom_words = 0;
	// The exit write ends the slice after its instruction (the benchmark's
	// runs), taking the cycles left; they stay out of the counts.
	bool stop_at_exit = false;
	std::int32_t exit_unused = 0;
	std::vector<std::uint16_t> checkpoints;
	std::vector<std::uint16_t> failures;
	unsigned slices = 0;
	std::uint64_t cycles_run = 0;
	unsigned bus_errors = 0;
	// The bus-error region signals through the execute interface's input
	// queue (set_input_line) instead of the line directly.
	bool queued_lines = false;

	std::vector<std::uint16_t> rom;
	std::uint32_t rom_start = 0;
	int rom_wait = 0;
	// The ROM function charges as the board does: down to 0 and no further.
	bool rom_charge_stops_at_zero = false;
	std::uint64_t rom_words = 0; // words the ROM function served

private:
	std::uint16_t rom_r(offs_t offset);
};

} // namespace m68ktest
