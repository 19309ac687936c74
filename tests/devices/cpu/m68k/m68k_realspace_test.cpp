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
