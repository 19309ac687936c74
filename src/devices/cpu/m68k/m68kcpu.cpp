// 68000-family core: expansion of the opcode table and exception timing.
#include "devices/cpu/m68k/m68kcpu.h"

std::uint16_t m68000_base_device::m68ki_instruction_state_table[0x10000];
std::uint8_t m68000_base_device::m68ki_cycles[0x10000];

// Vectors 0 reset, 2 bus error, 3 address error, 4 illegal, 5 zero divide,
// 6 CHK, 7 TRAPV, 8 privilege, 9 trace, 15 uninitialised interrupt, 24-31
// interrupts, 32-47 TRAP #n; every other vector costs 4.
const std::uint8_t m68000_base_device::m68ki_exception_cycle_table[256] = {
	 40,   4, 126, 126,  38,  44,  44,  34,  38,  38,   4,   4,   4,   4,   4,  44, // 0-15
	  4,   4,   4,   4,   4,   4,   4,   4,  46,  46,  46,  46,  46,  46,  46,  46, // 16-31
	 38,  38,  38,  38,  38,  38,  38,  38,  38,  38,  38,  38,  38,  38,  38,  38, // 32-47
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 48-63
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 64-79
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 80-95
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 96-111
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 112-127
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 128-143
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 144-159
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 160-175
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 176-191
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 192-207
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 208-223
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 224-239
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 240-255
};

void m68000_base_device::m68ki_set_one(std::uint16_t opcode, std::uint16_t state, const opcode_handler_struct &row)
{
	if (row.cycles != 255)
	{
		m68ki_cycles[opcode] = row.cycles;
		m68ki_instruction_state_table[opcode] = state;
	}
}

void m68000_base_device::m68ki_build_opcode_table()
{
	for (auto &c : m68ki_cycles)
		c = 0;
	for (auto &s : m68ki_instruction_state_table)
		s = m68k_state_illegal;

	for (std::uint32_t i = 0; m68k_opcode_table[i].mask != 0; i++)
	{
		const opcode_handler_struct &row = m68k_opcode_table[i];
		if (row.cycles == 255)
			continue;
		// Visit every value of the free bits once, in ascending order.
		std::uint32_t v = 0;
		do
		{
			m68ki_set_one(std::uint16_t((row.match | v) & 0xffff), std::uint16_t(i), row);
			v = ((v | row.mask) + 1) & ~row.mask;
		} while (v & 0xffff);
	}
}

void m68000_base_device::init_cpu_common()
{
	// One core per process builds the tables; they never change afterwards.
	static bool emulation_initialized = false;
	if (!emulation_initialized)
	{
		m68ki_build_opcode_table();
		emulation_initialized = true;
	}
}
