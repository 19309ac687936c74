// 68000-family processor core, configured as the Philips SCC68070.
#ifndef KIRO_DEVICES_CPU_M68K_M68KCPU_H
#define KIRO_DEVICES_CPU_M68K_M68KCPU_H

#include <cstdint>

#include "devices/cpu/m68k/m68kops.h"

class m68000_base_device
{
public:
	// Rows of the pattern table, not counting its terminating row.
	static constexpr unsigned m68k_row_count = 1699;
	// Row of ILLEGAL (0x4afc/0xffff); unclaimed opcodes dispatch there too.
	static constexpr std::uint16_t m68k_state_illegal = 1558;

	// The pattern table and, entry for entry, its handlers (m68kops.cpp).
	static const opcode_handler_struct m68k_opcode_table[m68k_row_count + 1];
	static const m68k_handler m68k_handler_table[m68k_row_count];
	static const char *const m68k_handler_names[m68k_row_count];

	// The expanded tables: row number and base cycles for every opcode,
	// shared by every core of the process and built by the first start.
	static std::uint16_t m68ki_instruction_state_table[0x10000];
	static std::uint8_t m68ki_cycles[0x10000];

	// Cycles of exception processing on the 68070, by vector number.
	static const std::uint8_t m68ki_exception_cycle_table[256];

	// Builds the expanded tables on the first call in the process; later
	// calls leave them alone.
	void init_cpu_common();

	// Fills the expanded tables from the pattern table.
	static void m68ki_build_opcode_table();
	static void m68ki_set_one(std::uint16_t opcode, std::uint16_t state, const opcode_handler_struct &row);

	// Placeholder handler of the rows whose instruction family does not
	// exist yet: raises std::logic_error naming the opcode and its row.
	static void m68k_op_pending(m68000_base_device &cpu);

	std::uint32_t m_ir = 0; // the opcode word being executed

private:
#define M68K_DECLARE_built(name) void name();
#define M68K_DECLARE_pending(name)
#define M68K_OP(match, mask, cycles, name, state) M68K_DECLARE_##state(name)
#include "devices/cpu/m68k/m68kops_rows.h"
#undef M68K_OP
#undef M68K_DECLARE_pending
#undef M68K_DECLARE_built
};

#endif
