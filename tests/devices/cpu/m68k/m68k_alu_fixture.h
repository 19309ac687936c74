// One instruction at a time on the test machine: the opcode words go to
// 0x400, registers and flags are set by the test, one slice runs exactly
// that instruction (and any exception it raises), and the test compares.
#pragma once

#include "m68k_test_machine.h"

#include <cstdint>
#include <initializer_list>

namespace m68ktest {

struct alu_fixture
{
	static constexpr std::uint32_t code = 0x400;
	static constexpr std::uint32_t stack = 0x8000;
	// Exception handlers, each a STOP that the single slice never reaches.
	static constexpr std::uint32_t handler_address_error = 0x300;
	static constexpr std::uint32_t handler_illegal = 0x310;
	static constexpr std::uint32_t handler_zero_divide = 0x320;

	machine m;
	m68000_base_device &cpu = m.cpu;

	alu_fixture()
	{
		std::fill(m.ram.begin(), m.ram.end(), 0);
		m.poke32(0, stack);
		m.poke32(4, code);
		m.poke32(3 * 4, handler_address_error);
		m.poke32(4 * 4, handler_illegal);
		m.poke32(5 * 4, handler_zero_divide);
		m.reset();
		m.slice(1); // the reset fetch alone
	}

	// Runs the words at 0x400 as one instruction; returns its cycles.
	std::int32_t run(std::initializer_list<std::uint16_t> words)
	{
		std::uint32_t a = code;
		for (std::uint16_t w : words)
		{
			m.poke16(a, w);
			a += 2;
		}
		cpu.m_pc = code;
		cpu.m_pref_addr = 1; // no valid prefetch: fetch the new words
		cpu.invalidate_fetch_window();
		return m.slice(1);
	}

	std::uint32_t &d(unsigned n) { return cpu.m_regs[n]; }
	std::uint32_t &a(unsigned n) { return cpu.m_regs[8 + n]; }
	std::uint32_t ccr() const { return cpu.sr_value() & 0x1f; }
	// Where the slice ended: past the instruction, or in a handler.
	std::uint32_t pc() const { return cpu.m_pc; }
	std::uint8_t byte(std::uint32_t address) const { return m.ram[address]; }
};

// Condition-code bits.
inline constexpr std::uint32_t ccr_c = 1, ccr_v = 2, ccr_z = 4, ccr_n = 8, ccr_x = 16;

} // namespace m68ktest
