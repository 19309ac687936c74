// The core on real address spaces: the self-checking programs agree with
// the flat test bus cycle for cycle, the opcode cache sees handlers
// installed between slices, and interrupts are acknowledged through the
// CPU-space map.
#include "m68k_realspace.h"
#include "m68k_test_machine.h"

#include "m68kasm/arith.h"
#include "m68kasm/flow.h"
#include "m68kasm/logic_crc32.h"
#include "m68kasm/muldiv_bcd.h"
#include "m68kasm/muldiv_divide.h"
#include "m68kasm/muldiv_multiply.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using m68ktest::machine;
using m68ktest::realspace_machine;

struct program
{
	const char *name;
	const std::uint8_t *image;
	std::size_t size;
};

#define M68K_PROGRAM(n) program{ #n, m68kasm::n::image, m68kasm::n::image_size }

TEST(M68kRealSpace, SelfCheckingProgramsMatchTheFlatBus)
{
	for (const program &p : { M68K_PROGRAM(arith), M68K_PROGRAM(logic_crc32), M68K_PROGRAM(muldiv_multiply),
			 M68K_PROGRAM(muldiv_divide), M68K_PROGRAM(muldiv_bcd) })
	{
		SCOPED_TRACE(p.name);
		machine flat;
		flat.load(p.image, p.size);
		ASSERT_TRUE(flat.run(5000000, 960));
		realspace_machine real;
		real.load(p.image, p.size);
		ASSERT_TRUE(real.run(5000000, 960));
		EXPECT_EQ(real.exit_code, 0u);
		EXPECT_EQ(real.failures, std::vector<std::uint16_t>{});
		EXPECT_EQ(real.checkpoints, flat.checkpoints);
		EXPECT_EQ(real.cycles_run, flat.cycles_run);
		EXPECT_EQ(real.cpu.m_pc, flat.cpu.m_pc);
		for (int r = 0; r < 16; r++)
			EXPECT_EQ(real.cpu.m_regs[r], flat.cpu.m_regs[r]) << "register " << r;
		for (std::uint32_t a = 0; a < m68ktest::ram_size; a += 2)
			if (real.word(a) != flat.word(a))
			{
				ADD_FAILURE() << "RAM differs at 0x" << std::hex << a;
				break;
			}
	}
}

// STOP, then an interrupt at level 2: the acknowledge reads the CPU space's
// autovector window (vector 26) and the program's record matches the flat
// bus.
TEST(M68kRealSpace, InterruptThroughTheCpuSpaceMap)
{
	namespace prog = m68kasm::flow;
	auto drive = [](auto &m) {
		m.load(prog::image, prog::image_size);
		unsigned guard = 0;
		while (m.cpu.m_stopped == 0 && guard++ < 10000)
			m.slice(50);
		ASSERT_EQ(m.cpu.m_stopped, 1u);
		m.cpu.execute_set_input(2, 1);
		m.slice(50);
		m.cpu.execute_set_input(2, 0);
		ASSERT_TRUE(m.run(20000, 50));
	};
	machine flat;
	drive(flat);
	realspace_machine real;
	drive(real);
	EXPECT_EQ(real.exit_code, 0u);
	EXPECT_EQ(real.cpu.acks[2], 1u);
	for (std::uint32_t a = prog::RESULTS; a < prog::RESULTS + 0x60; a += 2)
		EXPECT_EQ(real.word(a), flat.word(a)) << "record word at 0x" << std::hex << a;
}

// Level 4 acknowledged through the CPU space (autovector 28) whose vector
// holds 0: execution goes on at vector 15's address, the frame keeps 28.
TEST(M68kRealSpace, AutovectorHoldingZeroUsesTheUninitialisedVector)
{
	realspace_machine m;
	m.poke16(0, 0);
	m.poke16(2, 0x1000);
	m.poke16(4, 0);
	m.poke16(6, 0x400);
	m.poke16(0x400, 0x60fe); // bra.s *
	m.poke16(15 * 4, 0);
	m.poke16(15 * 4 + 2, 0x500);
	m.poke16(0x500, 0x60fe);
	m.reset();
	m.slice(100);
	m.cpu.set_sr_no_int(0x2000);
	m.cpu.execute_set_input(4, 1);
	m.slice(100);
	EXPECT_EQ(m.cpu.m_pc & ~1u, 0x500u);
	EXPECT_EQ(m.word(0x1000 - 8 + 6) & 0xfff, 4u * (24 + 4)) << "the frame keeps the acknowledged autovector";
}

// New RAM installed over the running loop between slices: the opcode cache
// drops its range, so the first fetch outside the prefetch register sees
// the new code.
TEST(M68kRealSpace, HandlerInstalledBetweenSlicesIsSeenByTheNextFetch)
{
	realspace_machine m;
	m.poke16(0, 0);
	m.poke16(2, 0x1000);
	m.poke16(4, 0);
	m.poke16(6, 0x400);
	m.poke16(0x400, 0x60fe); // bra.s *
	m.reset();
	for (int i = 0; i < 4; i++)
		m.slice(100);
	ASSERT_FALSE(m.exited);
	std::vector<std::uint16_t> block(0x80, 0x60fe);
	// move.w #7,(mailbox).l then bra.s *
	const std::uint16_t code[] = { 0x33fc, 0x0007, std::uint16_t(m68ktest::mailbox >> 16), std::uint16_t(m68ktest::mailbox) };
	std::copy(std::begin(code), std::end(code), block.begin());
	m.program->install_ram_generic(0x400, 0x4ff, 0, 0, READWRITE, block.data());
	for (int i = 0; i < 4 && !m.exited; i++)
		m.slice(100);
	EXPECT_TRUE(m.exited);
	EXPECT_EQ(m.exit_code, 7u);
	EXPECT_EQ(m.ram[0x400 / 2], 0x60fe) << "the old block is no longer mapped, not overwritten";
}

} // namespace

namespace {

// A ROM leaf that charges wait states by lowering the executing core's
// remaining cycles, as the board does for its BIOS, and counts its words.
class waitstate_rom final : public handler_entry_read<1, 0>
{
public:
	waitstate_rom(address_space *space, m68ktest::test_cpu &cpu, const std::vector<std::uint16_t> &words, int k) :
		handler_entry_read<1, 0>(space, 0), m_cpu(cpu), m_words(words), m_k(k)
	{
	}
	std::uint16_t read(bus_addr_t offset, std::uint16_t) const override
	{
		served++;
		m_cpu.m_icount -= m_k;
		const std::size_t i = (offset & 0xffff) >> 1;
		return i < m_words.size() ? m_words[i] : 0x4e71;
	}
	std::pair<std::uint16_t, std::uint16_t> read_flags(bus_addr_t offset, std::uint16_t mask) const override { return { read(offset, mask), 0 }; }
	std::string name() const override { return "waitstate_rom"; }

	mutable unsigned served = 0;

private:
	m68ktest::test_cpu &m_cpu;
	const std::vector<std::uint16_t> &m_words;
	int m_k;
};

// The loop: 10 DBF iterations, then the exit write.
std::vector<std::uint16_t> dbf_loop()
{
	return { 0x303c, 0x0009, 0x51c8, 0xfffe, 0x33fc, 0x0000, std::uint16_t(m68ktest::mailbox >> 16), std::uint16_t(m68ktest::mailbox), 0x60fe };
}

std::uint64_t run_loop_at(realspace_machine &m, std::uint32_t at)
{
	m.poke16(2, 0x1000);
	m.poke16(6, 0x400);
	const std::uint16_t jmp[] = { 0x4ef9, std::uint16_t(at >> 16), std::uint16_t(at) };
	for (int i = 0; i < 3; i++)
		m.poke16(0x400 + 2 * i, jmp[i]);
	m.reset();
	const std::uint64_t start = m.cycles_run;
	// One instruction a slice, so the count stops at the exit write.
	while (!m.exited && m.slices < 1000)
		m.slice(1);
	EXPECT_TRUE(m.exited);
	return m.cycles_run - start;
}

} // namespace

TEST(M68kRealSpace, WaitStateRomChargesItsWordsExactly)
{
	const std::vector<std::uint16_t> loop = dbf_loop();
	realspace_machine in_ram;
	for (std::size_t i = 0; i < loop.size(); i++)
		in_ram.poke16(std::uint32_t(0x2000 + 2 * i), loop[i]);
	const std::uint64_t ram_cycles = run_loop_at(in_ram, 0x2000);

	for (int k : { 1, 3 })
	{
		SCOPED_TRACE(k);
		realspace_machine in_rom;
		auto *rom = new waitstate_rom(in_rom.program, in_rom.cpu, loop, k);
		in_rom.program->root_read()->populate(0x20000, 0x2ffff, 0, rom);
		const std::uint64_t rom_cycles = run_loop_at(in_rom, 0x20000);
		EXPECT_GT(rom->served, 10u);
		EXPECT_EQ(rom_cycles, ram_cycles + std::uint64_t(k) * rom->served);
	}
}

// A read in the bus-error region: the handler reports its details and
// pulses line 16; the 17-word frame holds 0xF008, zero status words and
// the address after the faulting instruction.
TEST(M68kRealSpace, BusErrorRegionFrame)
{
	realspace_machine m;
	m.poke16(2, 0x1000);
	m.poke16(6, 0x400);
	m.poke16(2 * 4 + 2, 0x500);
	m.poke16(0x500, 0x60fe);
	const std::uint16_t code[] = { 0x3039, std::uint16_t(m68ktest::buserror_base >> 16), 0x0010, 0x4e71, 0x60fe };
	for (std::size_t i = 0; i < std::size(code); i++)
		m.poke16(std::uint32_t(0x400 + 2 * i), code[i]);
	m.reset();
	m.slice(200);
	EXPECT_EQ(m.bus_errors, 1u);
	EXPECT_EQ(m.cpu.m_pc & ~1u, 0x500u);
	const std::uint32_t frame = 0x1000 - 34;
	EXPECT_EQ(m.cpu.m_regs[15], frame);
	EXPECT_EQ(m.lng(frame + 2), 0x406u) << "the address after the faulting instruction";
	EXPECT_EQ(m.word(frame + 6), 0xf008);
	EXPECT_EQ(m.word(frame + 8), 0u);
	EXPECT_EQ(m.word(frame + 10), 0u);
}

// MOVEM.L D0-D7/A0-A1,-(A7) in user mode with USP inside the bus-error
// region: 20 words make 40 queued line changes, so the 32-entry queue is
// applied inside the instruction. The bus error waits for the boundary:
// the MOVEM completes in user mode, and one frame holds the address after it.
TEST(M68kRealSpace, QueueOverflowInsideAnInstructionDefersTheBusError)
{
	realspace_machine m;
	m.queued_lines = true;
	m.poke16(2, 0x1000);
	m.poke16(6, 0x400);
	m.poke16(2 * 4 + 2, 0x500);
	m.poke16(0x500, 0x60fe);
	const std::uint32_t usp = m68ktest::buserror_base + 0x100;
	const std::uint16_t code[] = {
		0x207c, std::uint16_t(usp >> 16), std::uint16_t(usp), // movea.l #usp,a0
		0x4e60,                                                 // move a0,usp
		0x46fc, 0x0000,                                         // move #0,sr
		0x48e7, 0xffc0,                                         // movem.l d0-d7/a0-a1,-(a7)
		0x4e71, 0x60fe,
	};
	for (std::size_t i = 0; i < std::size(code); i++)
		m.poke16(std::uint32_t(0x400 + 2 * i), code[i]);
	m.reset();
	m.slice(1000);
	EXPECT_EQ(m.bus_errors, 20u);
	EXPECT_EQ(m.cpu.m_sp_slots[0], usp - 40) << "the MOVEM completed in user mode";
	EXPECT_EQ(m.cpu.m_pc & ~1u, 0x500u);
	const std::uint32_t frame = 0x1000 - 34;
	ASSERT_EQ(m.cpu.m_regs[15], frame) << "one bus-error frame on the SSP";
	EXPECT_EQ(m.lng(frame + 2), 0x410u) << "the address after the MOVEM";
	EXPECT_EQ(m.word(frame + 6), 0xf008);
	EXPECT_EQ(m.word(frame) & 0x2000, 0u) << "stacked SR is the user-mode one";
}
