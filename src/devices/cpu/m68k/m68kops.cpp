// The opcode pattern table and its handler table.
#include "devices/cpu/m68k/m68kcpu.h"

#include "emu/emu_exception.h"

const opcode_handler_struct m68000_base_device::m68k_opcode_table[m68k_row_count + 1] = {
#define M68K_OP(match, mask, cycles, name, state) { match, mask, cycles },
#include "devices/cpu/m68k/m68kops_rows.h"
#undef M68K_OP
	{ 0, 0, 0 }
};

// Static member initialisers have class access, so the private handlers can
// be named here.
const m68k_handler m68000_base_device::m68k_handler_table[m68k_row_count] = {
#define M68K_HANDLER_built(name) &m68000_base_device::name,
#define M68K_HANDLER_pending(name) &m68000_base_device::m68k_op_pending,
#define M68K_OP(match, mask, cycles, name, state) M68K_HANDLER_##state(name)
#include "devices/cpu/m68k/m68kops_rows.h"
#undef M68K_OP
#undef M68K_HANDLER_pending
#undef M68K_HANDLER_built
};

const char *const m68000_base_device::m68k_handler_names[m68k_row_count] = {
#define M68K_OP(match, mask, cycles, name, state) #name,
#include "devices/cpu/m68k/m68kops_rows.h"
#undef M68K_OP
};

void m68000_base_device::m68k_op_pending(m68000_base_device &cpu)
{
	const unsigned opcode = cpu.m_ir & 0xffff;
	const unsigned row = m68ki_instruction_state_table[opcode];
	throw emu_fatalerror("68000 opcode 0x%04x (row %u, %s) is not implemented\n",
		opcode, row, row < m68k_row_count ? m68k_handler_names[row] : "?");
}

// Line 1010, line 1111 and ILLEGAL (which also serves every unclaimed
// opcode): the frame holds the instruction's own address.
void m68000_base_device::xa000_1010_7(m68000_base_device &cpu)
{
	cpu.m68ki_exception_1010();
}

void m68000_base_device::xf000_1111_7(m68000_base_device &cpu)
{
	cpu.m68ki_exception_1111();
}

void m68000_base_device::x4afc_illegal_7(m68000_base_device &cpu)
{
	cpu.m68ki_exception_illegal();
}
