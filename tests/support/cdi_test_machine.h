// A small system of our own around the SCC68070 for the board chips' tests.
// It is not a CD-i board: it has the processor, the two display-RAM shares,
// stack RAM, a read-only program and a mailbox, and nothing of the board's
// glue (no bus-error default, no wait states, no level-4 sharing).
//
// Map (the processor's program space):
//   0x000000-0x07FFFF  RAM, share "plane0"; the program's first 8 bytes (reset
//                      stack pointer and program counter) are copied to 0 at
//                      every reset, as the board does
//   0x200000-0x27FFFF  RAM, share "plane1"
//   0x400000-0x47FFFF  the program, read only (writes are ignored)
//   0x500000-0x57FFFF  RAM, for the stack
//   0x600000-0x60000F  mailbox: +0 exit code, +2 checkpoint, +4 failure,
//                      +6 result (each written word is recorded; reads give 0)
//   0x80000000-        the SCC68070's own register window
//
// A chip's tests add their device through a `cditest::board`: one hook adds
// devices to the configuration and binds their outputs straight to the
// processor's inputs, another maps them at their board addresses (tags are
// relative to the root, where ":maincpu" sits), e.g.
//
//   cditest::board b;
//   b.devices = [](machine_config &config, scc68070_device &) {
//       auto *slave = config.device_add("slave_hle", CDI_SLAVE_HLE, 0);
//       slave->int_callback().set(":maincpu", &scc68070_device::in2_w,
//               "scc68070_device::in2_w");
//   };
//   b.map = [](address_map &map) {
//       map(0x310000, 0x317fff).rw("slave_hle", ...);
//   };
//   cditest::machine m(prog::image, prog::image_size, b);
//   ASSERT_TRUE(m.start());
//   ASSERT_TRUE(m.run(1'000'000));
//
// The machine runs unthrottled: emulated seconds pass as fast as the host
// runs them. Programs are assembled at build time and linked at 0x400000 (see
// tests/support/cdi_test_machine.cmake and asm/cdi_test.inc).
#ifndef KIRO_TESTS_SUPPORT_CDI_TEST_MACHINE_H
#define KIRO_TESTS_SUPPORT_CDI_TEST_MACHINE_H

#include "devices/machine/scc68070.h"
#include "emu/machine/emuopts.h"
#include "emu/memory/address_map.h"
#include "emu/state/save_machine_fixture.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cditest {

inline constexpr std::uint32_t CPU_CLOCK = 30'000'000;
inline constexpr offs_t PLANE0_BASE = 0x000000;
inline constexpr offs_t PLANE1_BASE = 0x200000;
inline constexpr offs_t PLANE_SIZE = 0x80000;
inline constexpr offs_t PROGRAM_BASE = 0x400000;
inline constexpr offs_t PROGRAM_SIZE = 0x80000;
inline constexpr offs_t STACK_RAM_BASE = 0x500000;
inline constexpr offs_t STACK_RAM_SIZE = 0x80000;
inline constexpr offs_t MAILBOX = 0x600000;
inline constexpr offs_t MAILBOX_SIZE = 0x10;

// What a chip's tests add to the base machine. Every hook is optional.
struct board
{
	// Runs while the configuration is built, after ":maincpu" exists.
	std::function<void(machine_config &config, scc68070_device &cpu)> devices;
	// Runs after the base entries of the processor's program map, so an
	// entry here may also replace part of them.
	std::function<void(address_map &map)> map;
	// Sets options that the machine reads when it is built.
	std::function<void(emu_options &options)> options;
	// The system's short name (NVRAM files are stored under it).
	std::string system = "cditest";
};

// The board-side device of the machine: the program image, the vector copy
// at reset and the mailbox.
class test_board : public device_t
{
public:
	test_board(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	void set_program(const std::uint8_t *image, std::size_t size);

	std::uint16_t mailbox_r(offs_t offset);
	void mailbox_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);

	bool exited = false;
	std::uint16_t exit_code = 0;
	std::vector<std::uint16_t> checkpoints;
	std::vector<std::uint16_t> failures;
	std::vector<std::uint16_t> results;
	unsigned resets = 0;

protected:
	void device_start() override;
	void device_reset() override;

private:
	std::vector<std::uint8_t> m_program;
};

class machine
{
public:
	machine(const std::uint8_t *image, std::size_t size, const board &extra = board());
	~machine();
	machine(const machine &) = delete;
	machine &operator=(const machine &) = delete;

	// Starts the machine (devices, NVRAM, the first reset); false on a
	// failed start.
	bool start();

	// Slices of `slice` processor cycles until the program writes the exit
	// word or `cap` cycles have run; at the cap it adds a test failure
	// naming PC and SR and returns false.
	bool run(std::uint64_t cap = 10'000'000, std::uint32_t slice = 1000);
	// Runs until `done` holds (checked between slices) or the cap, as run().
	bool run_until(const std::function<bool()> &done, std::uint64_t cap = 10'000'000, std::uint32_t slice = 1000);
	// Lets exactly `span` of emulated time pass, whatever the program does.
	void run_for(const attotime &span);

	// Applies the queued input-line changes to the core.
	void sync();

	scc68070_device &cpu() { return *m_cpu; }
	test_board &mail() { return *m_board; }
	address_space &program() { return m_cpu->space(0); }
	running_machine &running() { return *m_rig->machine; }
	device_scheduler &scheduler() { return m_rig->machine->scheduler(); }
	savetest::machine_rig &rig() { return *m_rig; }
	attotime time() { return scheduler().time(); }

	template <class T>
	T &device(const char *tag) { return m_rig->device<T>(tag); }

	// Memory as the program sees it, through the program space.
	std::uint8_t read_byte(offs_t a) { return program().read_byte(a); }
	std::uint16_t read_word(offs_t a) { return program().read_word(a); }
	std::uint32_t read_long(offs_t a) { return (std::uint32_t(read_word(a)) << 16) | read_word(a + 2); }
	void write_byte(offs_t a, std::uint8_t v) { program().write_byte(a, v); }
	void write_word(offs_t a, std::uint16_t v) { program().write_word(a, v); }
	void write_long(offs_t a, std::uint32_t v) { write_word(a, std::uint16_t(v >> 16)); write_word(a + 2, std::uint16_t(v)); }

	// Shorthands for the mailbox.
	bool exited() const { return m_board->exited; }
	std::uint16_t exit_code() const { return m_board->exit_code; }
	const std::vector<std::uint16_t> &checkpoints() const { return m_board->checkpoints; }
	const std::vector<std::uint16_t> &failures() const { return m_board->failures; }
	const std::vector<std::uint16_t> &results() const { return m_board->results; }
	// Result words i and i + 1 as one long (a MOVE.L to the result word).
	std::uint32_t result_long(std::size_t i) const;

	// The whole machine state, and back.
	std::vector<std::uint8_t> save_state();
	bool load_state(std::vector<std::uint8_t> &blob);

private:
	std::unique_ptr<savetest::machine_rig> m_rig;
	scc68070_device *m_cpu = nullptr;
	test_board *m_board = nullptr;
};

} // namespace cditest

extern const emu::detail::device_type_impl<cditest::test_board> CDITEST_BOARD;

#endif // KIRO_TESTS_SUPPORT_CDI_TEST_MACHINE_H
