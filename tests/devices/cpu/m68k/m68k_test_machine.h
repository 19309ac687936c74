// A small machine around the 68070 core for its tests: RAM at 0 (vectors
// at 0, code at 0x400), a mailbox for exit, checkpoint and failure writes,
// a region that signals bus errors, and the default autovector CPU space.
#pragma once

#include "devices/cpu/m68k/m68kcpu.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace m68ktest {

inline constexpr std::uint32_t ram_size = 0x10000;
inline constexpr std::uint32_t mailbox = 0x00f00000; // +0 exit, +2 checkpoint, +4 failure
inline constexpr std::uint32_t buserror_base = 0x00e00000;
inline constexpr std::uint32_t buserror_size = 0x10000;

// The core with its interrupt acknowledges (through the execute
// interface's acknowledge callback) counted by line.
class test_cpu : public scc68070_base_device
{
public:
	test_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	void m68k_reset_peripherals() override { peripheral_resets++; }
	std::array<unsigned, 8> acks{};
	unsigned peripheral_resets = 0;
	unsigned bad_acks = 0;

	// Hook targets a test may bind (by tag) before the start; each call is
	// noted as "name arguments".
	std::vector<std::string> hook_calls;
	void on_reset(int state) { note("reset", state, 0); }
	void on_rte(int state) { note("rte", state, 0); }
	void on_cmpi_l(std::uint32_t reg, std::uint32_t imm) { note("cmpi_l", reg, imm); }
	void on_tas_write(offs_t address, std::uint8_t data) { note("tas", address, data); }

	// The lifecycle steps, for the tests that call one alone.
	using scc68070_base_device::device_pre_save;
	using scc68070_base_device::device_post_load;
	using scc68070_base_device::memory_space_config;
	using scc68070_base_device::execute_min_cycles;
	using scc68070_base_device::execute_max_cycles;
	using scc68070_base_device::execute_input_lines;
	using scc68070_base_device::execute_input_edge_triggered;

private:
	int acknowledge(device_t &device, int line);
	void note(const char *name, std::uint32_t a, std::uint32_t b);
};

// X N Z V C
inline std::uint32_t ccr(const m68000_base_device &cpu) { return cpu.sr_value() & 0x1f; }

// A configuration whose root holds one test core, "maincpu", at the 68070's
// 15 MHz, attached to a running machine (scheduler and save registry) but
// not started: bind the buses first, then start().
struct host
{
	host();
	host(const host &) = delete;
	host &operator=(const host &) = delete;

	void start() { cpu.start(); }

	game_driver driver;
	emu_options options;
	machine_config config;
	running_machine running;
	test_cpu &cpu;
};

// One slice on the core: the cycles it used, also added to `cycles_run`.
std::int32_t run_slice(test_cpu &cpu, std::int32_t cycles, std::uint64_t &cycles_run);
// Slices of `cycles` until `exited` or the cap; at the cap it adds a test
// failure naming PC and SR and returns false.
bool run_to_exit(test_cpu &cpu, const bool &exited, std::uint64_t &cycles_run, std::uint64_t cap, std::int32_t cycles,
		const std::function<std::int32_t(std::int32_t)> &slice);

struct bus_access
{
	std::uint32_t address; // even
	std::uint16_t mem_mask;
	bool write;
	std::uint16_t data; // written, or read back
	std::uint16_t fc;   // the core's function code at the time
};

// An interrupt line change applied before a given slice.
struct line_change
{
	unsigned before_slice;
	int line;
	int state;
};

class machine
{
public:
	machine();
	// Lets a test configure the core (hooks, maps) before its start.
	explicit machine(const std::function<void(test_cpu &)> &configure);
	machine(const machine &) = delete;
	machine &operator=(const machine &) = delete;

	// Copies an image to RAM at 0 and resets the core.
	void load(const std::uint8_t *image, std::size_t size);
	void reset() { cpu.reset(); }

	// RAM, big-endian.
	std::uint16_t word(std::uint32_t a) const { return std::uint16_t((ram[a] << 8) | ram[a + 1]); }
	std::uint32_t lng(std::uint32_t a) const { return (std::uint32_t(word(a)) << 16) | word(a + 2); }
	void poke16(std::uint32_t a, std::uint16_t v) { ram[a] = std::uint8_t(v >> 8); ram[a + 1] = std::uint8_t(v); }
	void poke32(std::uint32_t a, std::uint32_t v) { poke16(a, std::uint16_t(v >> 16)); poke16(a + 2, std::uint16_t(v)); }

	// One slice; returns the cycles the core used.
	std::int32_t slice(std::int32_t cycles);
	// Slices of `cycles` until the exit write or the cap; at the cap it adds
	// a test failure naming PC and SR and returns false.
	bool run(std::uint64_t cap, std::int32_t cycles = 100);

	host h;
	test_cpu &cpu = h.cpu;
	std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(ram_size);
	std::vector<bus_access> log; // filled while `logging` is set
	bool logging = false;
	// Called for every bus word before it is served; may signal lines.
	std::function<void(const bus_access &)> on_access;
	std::vector<line_change> lines;

	bool exited = false;
	std::uint16_t exit_code = 0;
	std::vector<std::uint16_t> checkpoints;
	std::vector<std::uint16_t> failures;
	unsigned slices = 0;
	std::uint64_t cycles_run = 0;
	// The exit write ends the slice after its instruction (the benchmark's
	// runs), taking the cycles left; they stay out of the counts.
	bool stop_at_exit = false;
	std::int32_t exit_unused = 0;

private:
	static std::uint16_t read(void *object, std::uint32_t address, std::uint16_t mem_mask);
	static void write(void *object, std::uint32_t address, std::uint16_t data, std::uint16_t mem_mask);
	static bool window(void *object, std::uint32_t address, m68k_fetch_window &w);
	void signal_bus_error(std::uint32_t address, bool write);
};

} // namespace m68ktest

extern const emu::detail::device_type_impl<m68ktest::test_cpu> M68KTEST_CPU;
