// Status-register instructions, traps, CHK and the privileged instructions.
#include "devices/cpu/m68k/m68kops_ea.h"

namespace {

using namespace m68k_ea;

// In user mode a privileged instruction reads nothing and changes nothing:
// the violation's frame holds the instruction's own address.
inline bool supervisor(m68000_base_device &cpu)
{
	// False means the violation has already been raised, so the caller must return without
	// touching registers, memory or the extension word.
	if (cpu.m_s_flag)
		return true;
	cpu.m68ki_exception_privilege_violation();
	return false;
}

// Low byte of the assembled status register. The three CCR immediates combine their operand with
// this value, so the system byte never enters their result.
inline std::uint32_t ccr_value(const m68000_base_device &cpu)
{
	return cpu.sr_value() & 0xff;
}

// Stores the whole status word, with no supervisor test, so user-mode code can run it too. Match
// and Mask settle the addressing mode at compile time; m_ir supplies the register number at run
// time.
template <unsigned Match, unsigned Mask>
inline void move_from_sr(m68000_base_device &cpu)
{
	write_ea<src_mode(Match, Mask), W>(cpu, cpu.m_ir, cpu.sr_value());
}

// The source is a full word even though condition codes fill just the low byte, so a postincrement
// source steps by two. This form is not privileged.
template <unsigned Match, unsigned Mask>
inline void move_to_ccr(m68000_base_device &cpu)
{
	cpu.set_ccr(read_ea<src_mode(Match, Mask), W>(cpu, cpu.m_ir));
}

// set_sr masks the value, switches stacks and takes an interrupt the new
// mask lets through at once.
template <unsigned Match, unsigned Mask>
inline void move_to_sr(m68000_base_device &cpu)
{
	// The test has to come before read_ea: with an (An)+ or -(An) source the address register
	// would already have moved when the violation is taken.
	if (supervisor(cpu))
		cpu.set_sr(read_ea<src_mode(Match, Mask), W>(cpu, cpu.m_ir));
}

// Slot 0 keeps the user stack pointer while supervisor code runs on m_regs[15]. Address registers
// follow the eight data registers, so opcode 0x4e63 copies m_regs[8 + 3], which is A3.
inline void move_to_usp(m68000_base_device &cpu)
{
	if (supervisor(cpu))
		cpu.m_sp_slots[0] = cpu.m_regs[8 + (cpu.m_ir & 7)];
}

inline void move_from_usp(m68000_base_device &cpu)
{
	if (supervisor(cpu))
		cpu.m_regs[8 + (cpu.m_ir & 7)] = cpu.m_sp_slots[0];
}

inline void ori_ccr(m68000_base_device &cpu)
{
	// Read in its own statement, since C++ leaves the order of the two operands of an operator
	// open and one of them fetches from the instruction stream.
	const std::uint32_t ccr = ccr_value(cpu);
	cpu.set_ccr(ccr | (cpu.m68ki_read_imm_16() & 0xff));
}

inline void andi_ccr(m68000_base_device &cpu)
{
	const std::uint32_t ccr = ccr_value(cpu);
	// No mask on the immediate is needed here: ccr is at most 0xff, so 0xff1e & 0x1f gives 0x1e.
	cpu.set_ccr(cpu.m68ki_read_imm_16() & ccr);
}

inline void eori_ccr(m68000_base_device &cpu)
{
	const std::uint32_t ccr = ccr_value(cpu);
	// The immediate must be cut to a byte, because XOR would carry its upper half through: 0xff01
	// with a CCR of 0x05 has to give 0x04, not 0xff04.
	cpu.set_ccr(ccr ^ (cpu.m68ki_read_imm_16() & 0xff));
}

inline void ori_sr(m68000_base_device &cpu)
{
	if (supervisor(cpu))
	{
		// The extension word is fetched before set_sr, which may enter an interrupt at once; the
		// return address must already lie behind the whole instruction.
		const std::uint32_t imm = cpu.m68ki_read_imm_16();
		cpu.set_sr(cpu.m_sr_mask & (imm | cpu.sr_value()));
	}
}

inline void andi_sr(m68000_base_device &cpu)
{
	if (supervisor(cpu))
	{
		const std::uint32_t imm = cpu.m68ki_read_imm_16();
		// Clearing mask bits can admit a waiting interrupt: 0x2700 & 0xf8ff gives 0x2000,
		// interrupt mask 0 with supervisor mode kept.
		cpu.set_sr(cpu.m_sr_mask & (imm & cpu.sr_value()));
	}
}

inline void eori_sr(m68000_base_device &cpu)
{
	if (supervisor(cpu))
	{
		const std::uint32_t imm = cpu.m68ki_read_imm_16();
		// Toggling bit 13 always leaves supervisor mode, since the code got here with it set:
		// 0x2700 ^ 0x2000 gives 0x0700.
		cpu.set_sr(cpu.m_sr_mask & (imm ^ cpu.sr_value()));
	}
}

// Formats 0 and 8 return; every other one, 0xF (our own group-0 frames)
// included, is a format error with nothing popped.
inline void rte_op(m68000_base_device &cpu)
{
	if (!supervisor(cpu))
		return;
	// The hook is optional and runs before the frame is looked at, so it is also called for a
	// return that ends in a format error.
	if (cpu.m_rte_hook)
		cpu.m_rte_hook(1);
	// The format word lies behind the 2-byte SR and the 4-byte PC, and its top four bits are the
	// format: 0x8008 gives 8. It is peeked at rather than popped, so a refused frame stays whole.
	const std::uint32_t format = cpu.mem_read16(cpu.m_regs[15] + 6) >> 12;
	if (format != 0 && format != 8)
	{
		cpu.m_fault_state = 0;
		cpu.m68ki_exception_format_error();
		return;
	}
	// The frame is unpacked piece by piece instead of through set_sr, which would switch stacks
	// while part of the frame is still to be dropped.
	const std::uint32_t sr = cpu.pop16() & cpu.m_sr_mask;
	cpu.m_pc = cpu.pop32();
	cpu.set_t1(sr & 0x8000);
	cpu.m_t0_flag = sr & 0x4000;
	cpu.m_int_mask = sr & 0x700;
	cpu.set_ccr(sr);
	// Drop the format word (and the 25 words of a format-8 frame) before the
	// stack pointer moves to its new slot.
	cpu.m_regs[15] += format == 8 ? 52 : 2;
	// The shift moves SR bit 13 to value 4 and bit 12 to value 2, the forms set_s_flag is given:
	// 0x2000 >> 11 is 4, 0x1000 >> 11 is 2.
	cpu.set_s_flag((sr >> 11) & 4, (sr >> 11) & 2);
	// Done after PC, flags, mask and stack are in place, so that an interrupt admitted by the
	// restored mask saves the restored state.
	cpu.check_interrupts();
	cpu.m_fault_state = 0;
}

// The slice ends here; an interrupt the new mask admits ends the stop at
// once, and a trace (T1 at the start) is taken right after.
inline void stop_op(m68000_base_device &cpu)
{
	if (!supervisor(cpu))
		return;
	const std::uint32_t imm = cpu.m68ki_read_imm_16();
	// Set before set_sr, because an interrupt taken inside that call ends the stop. Setting the
	// bit afterwards would stop the processor again with the interrupt already entered.
	cpu.m_stopped |= 1;
	cpu.set_sr(imm);
	cpu.m_icount = 0;
}

inline void reset_op(m68000_base_device &cpu)
{
	if (!supervisor(cpu))
		return;
	// The optional hook runs first, then the on-chip or board peripherals are reset. No processor
	// register is changed here.
	if (cpu.m_reset_hook)
		cpu.m_reset_hook(1);
	cpu.m68k_reset_peripherals();
	cpu.m_icount -= cpu.m_cyc_reset;
}

inline void trap_op(m68000_base_device &cpu)
{
	// One handler covers sixteen opcodes: the low four bits select the vector, so 0x4e4f uses
	// EXCEPTION_TRAP_BASE + 15.
	cpu.m68ki_exception_trapN(m68000_base_device::EXCEPTION_TRAP_BASE + (cpu.m_ir & 15));
}

inline void trapv_op(m68000_base_device &cpu)
{
	// Overflow is held in bit 7 of m_v_flag; the other bits carry no meaning for the test.
	if (cpu.m_v_flag & 0x80)
		cpu.m68ki_exception_trap(m68000_base_device::EXCEPTION_TRAPV);
}

// Signed word compare of Dn's low word against the bound; N is written only
// when the trap is taken.
template <unsigned Match, unsigned Mask>
inline void chk_op(m68000_base_device &cpu)
{
	// Sign-extended, so a bound of 0xffff is -1 and makes each value trap: it is either negative
	// or greater than -1.
	const std::int32_t bound = std::int16_t(read_ea<src_mode(Match, Mask), W>(cpu, cpu.m_ir));
	const std::uint32_t low = cpu.m_regs[(cpu.m_ir >> 9) & 7] & 0xffff;
	const std::int32_t value = std::int16_t(low);
	// Z follows the low word alone; whatever the upper half of Dn holds must not reach the flag.
	cpu.m_not_z_flag = low;
	cpu.m_v_flag = cpu.m_c_flag = 0;
	// A value equal to the bound passes. With a bound of 4, 5 traps with N clear, while 0x8000 is
	// -32768 and traps with N set.
	if (value < 0 || value > bound)
	{
		cpu.m_n_flag = value < 0 ? 0x80 : 0;
		cpu.m68ki_exception_trap(m68000_base_device::EXCEPTION_CHK);
	}
}

} // namespace

// Mask 0xf1f8 leaves bits 9-11 (the data register) and bits 0-2 (the source register) open, so one
// handler serves 64 opcodes.
void m68000_base_device::x4180_chk_w_7(m68000_base_device &cpu) { chk_op<0x4180, 0xf1f8>(cpu); }
void m68000_base_device::x4190_chk_w_ai_7(m68000_base_device &cpu) { chk_op<0x4190, 0xf1f8>(cpu); }
void m68000_base_device::x4198_chk_w_pi_7(m68000_base_device &cpu) { chk_op<0x4198, 0xf1f8>(cpu); }
void m68000_base_device::x41a0_chk_w_pd_7(m68000_base_device &cpu) { chk_op<0x41a0, 0xf1f8>(cpu); }
void m68000_base_device::x41a8_chk_w_di_7(m68000_base_device &cpu) { chk_op<0x41a8, 0xf1f8>(cpu); }
void m68000_base_device::x41b0_chk_w_ix_7(m68000_base_device &cpu) { chk_op<0x41b0, 0xf1f8>(cpu); }
void m68000_base_device::x4e40_trap_7(m68000_base_device &cpu) { trap_op(cpu); }
// In mode 7 the low three bits choose the addressing mode instead of a register, so the mask fixes
// them as well.
void m68000_base_device::x41b8_chk_w_aw_7(m68000_base_device &cpu) { chk_op<0x41b8, 0xf1ff>(cpu); }
void m68000_base_device::x41b9_chk_w_al_7(m68000_base_device &cpu) { chk_op<0x41b9, 0xf1ff>(cpu); }
void m68000_base_device::x41ba_chk_w_pcdi_7(m68000_base_device &cpu) { chk_op<0x41ba, 0xf1ff>(cpu); }
void m68000_base_device::x41bb_chk_w_pcix_7(m68000_base_device &cpu) { chk_op<0x41bb, 0xf1ff>(cpu); }
void m68000_base_device::x41bc_chk_w_i_7(m68000_base_device &cpu) { chk_op<0x41bc, 0xf1ff>(cpu); }
void m68000_base_device::x40c0_move_w_7(m68000_base_device &cpu) { move_from_sr<0x40c0, 0xfff8>(cpu); }
void m68000_base_device::x40d0_move_w_ai_7(m68000_base_device &cpu) { move_from_sr<0x40d0, 0xfff8>(cpu); }
void m68000_base_device::x40d8_move_w_pi_7(m68000_base_device &cpu) { move_from_sr<0x40d8, 0xfff8>(cpu); }
void m68000_base_device::x40e0_move_w_pd_7(m68000_base_device &cpu) { move_from_sr<0x40e0, 0xfff8>(cpu); }
void m68000_base_device::x40e8_move_w_di_7(m68000_base_device &cpu) { move_from_sr<0x40e8, 0xfff8>(cpu); }
void m68000_base_device::x40f0_move_w_ix_7(m68000_base_device &cpu) { move_from_sr<0x40f0, 0xfff8>(cpu); }
void m68000_base_device::x44c0_move_w_7(m68000_base_device &cpu) { move_to_ccr<0x44c0, 0xfff8>(cpu); }
void m68000_base_device::x44d0_move_w_ai_7(m68000_base_device &cpu) { move_to_ccr<0x44d0, 0xfff8>(cpu); }
void m68000_base_device::x44d8_move_w_pi_7(m68000_base_device &cpu) { move_to_ccr<0x44d8, 0xfff8>(cpu); }
void m68000_base_device::x44e0_move_w_pd_7(m68000_base_device &cpu) { move_to_ccr<0x44e0, 0xfff8>(cpu); }
void m68000_base_device::x44e8_move_w_di_7(m68000_base_device &cpu) { move_to_ccr<0x44e8, 0xfff8>(cpu); }
void m68000_base_device::x44f0_move_w_ix_7(m68000_base_device &cpu) { move_to_ccr<0x44f0, 0xfff8>(cpu); }
void m68000_base_device::x46c0_move_w_7(m68000_base_device &cpu) { move_to_sr<0x46c0, 0xfff8>(cpu); }
void m68000_base_device::x46d0_move_w_ai_7(m68000_base_device &cpu) { move_to_sr<0x46d0, 0xfff8>(cpu); }
void m68000_base_device::x46d8_move_w_pi_7(m68000_base_device &cpu) { move_to_sr<0x46d8, 0xfff8>(cpu); }
void m68000_base_device::x46e0_move_w_pd_7(m68000_base_device &cpu) { move_to_sr<0x46e0, 0xfff8>(cpu); }
void m68000_base_device::x46e8_move_w_di_7(m68000_base_device &cpu) { move_to_sr<0x46e8, 0xfff8>(cpu); }
void m68000_base_device::x46f0_move_w_ix_7(m68000_base_device &cpu) { move_to_sr<0x46f0, 0xfff8>(cpu); }
void m68000_base_device::x4e60_move_l_7(m68000_base_device &cpu) { move_to_usp(cpu); }
void m68000_base_device::x4e68_move_l_7(m68000_base_device &cpu) { move_from_usp(cpu); }
void m68000_base_device::x003c_ori_w_7(m68000_base_device &cpu) { ori_ccr(cpu); }
void m68000_base_device::x007c_ori_w_7(m68000_base_device &cpu) { ori_sr(cpu); }
void m68000_base_device::x023c_andi_w_7(m68000_base_device &cpu) { andi_ccr(cpu); }
void m68000_base_device::x027c_andi_w_7(m68000_base_device &cpu) { andi_sr(cpu); }
void m68000_base_device::x0a3c_eori_w_7(m68000_base_device &cpu) { eori_ccr(cpu); }
void m68000_base_device::x0a7c_eori_w_7(m68000_base_device &cpu) { eori_sr(cpu); }
void m68000_base_device::x40f8_move_w_aw_7(m68000_base_device &cpu) { move_from_sr<0x40f8, 0xffff>(cpu); }
void m68000_base_device::x40f9_move_w_al_7(m68000_base_device &cpu) { move_from_sr<0x40f9, 0xffff>(cpu); }
void m68000_base_device::x44f8_move_w_aw_7(m68000_base_device &cpu) { move_to_ccr<0x44f8, 0xffff>(cpu); }
void m68000_base_device::x44f9_move_w_al_7(m68000_base_device &cpu) { move_to_ccr<0x44f9, 0xffff>(cpu); }
// PC-relative and immediate forms exist for the moves that read an operand; MOVE from SR writes
// its operand and has none.
void m68000_base_device::x44fa_move_w_pcdi_7(m68000_base_device &cpu) { move_to_ccr<0x44fa, 0xffff>(cpu); }
void m68000_base_device::x44fb_move_w_pcix_7(m68000_base_device &cpu) { move_to_ccr<0x44fb, 0xffff>(cpu); }
void m68000_base_device::x44fc_move_w_i_7(m68000_base_device &cpu) { move_to_ccr<0x44fc, 0xffff>(cpu); }
void m68000_base_device::x46f8_move_w_aw_7(m68000_base_device &cpu) { move_to_sr<0x46f8, 0xffff>(cpu); }
void m68000_base_device::x46f9_move_w_al_7(m68000_base_device &cpu) { move_to_sr<0x46f9, 0xffff>(cpu); }
void m68000_base_device::x46fa_move_w_pcdi_7(m68000_base_device &cpu) { move_to_sr<0x46fa, 0xffff>(cpu); }
void m68000_base_device::x46fb_move_w_pcix_7(m68000_base_device &cpu) { move_to_sr<0x46fb, 0xffff>(cpu); }
void m68000_base_device::x46fc_move_w_i_7(m68000_base_device &cpu) { move_to_sr<0x46fc, 0xffff>(cpu); }
void m68000_base_device::x4e70_reset_7(m68000_base_device &cpu) { reset_op(cpu); }
void m68000_base_device::x4e72_stop_7(m68000_base_device &cpu) { stop_op(cpu); }
void m68000_base_device::x4e73_rte_l_7(m68000_base_device &cpu) { rte_op(cpu); }
void m68000_base_device::x4e76_trapv_7(m68000_base_device &cpu) { trapv_op(cpu); }
