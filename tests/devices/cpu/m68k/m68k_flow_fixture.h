// One-instruction runs on the test machine for the instruction tests: code
// poked before the reset so the prefetch sees it, 1-cycle slices, and the
// exception vectors pointing at distinct addresses that are never run.
#pragma once

#include "m68k_test_machine.h"

#include <cstdint>
#include <initializer_list>

namespace m68ktest {

inline constexpr std::uint32_t ssp_top = 0x8000;
// Vector n leads to vector_target(n).
constexpr std::uint32_t vector_target(unsigned n) { return 0xc000 + 4 * n; }

struct core
{
	machine m;
	m68ktest::test_cpu &cpu = m.cpu;

	explicit core(std::initializer_list<std::uint16_t> code, std::uint32_t pc = 0x400)
	{
		m.poke32(0, ssp_top);
		m.poke32(4, pc);
		for (unsigned v = 2; v < 64; v++)
			m.poke32(4 * v, vector_target(v));
		std::uint32_t a = pc;
		for (std::uint16_t w : code)
		{
			m.poke16(a, w);
			a += 2;
		}
		m.reset();
		m.slice(1); // the reset fetch alone
		cpu.set_ccr(0);
	}

	// Runs one instruction (with any exception it raises) and returns the
	// cycles used, 1 - m_icount.
	std::int32_t step() { return m.slice(1); }

	// Enters user mode with the given user stack pointer.
	void user(std::uint32_t usp)
	{
		cpu.m_sp_slots[0] = usp;
		cpu.set_sr_no_int(cpu.sr_value() & ~0x2000u);
	}

	// The short frame at the supervisor stack pointer.
	std::uint16_t frame_sr() const { return m.word(cpu.m_regs[15]); }
	std::uint32_t frame_pc() const { return m.lng(cpu.m_regs[15] + 2); }
	std::uint16_t frame_vector() const { return std::uint16_t(m.word(cpu.m_regs[15] + 6) & 0xfff); }
};

// Logs the bus from the next step on, its fetches included.
inline void watch(core &c)
{
	c.m.logging = true;
	c.m.log.clear();
	c.cpu.invalidate_fetch_window();
}

} // namespace m68ktest
