// Branches, DBcc, Scc, jumps, calls, returns and NOP.
#include "devices/cpu/m68k/m68kops_ea.h"

namespace {

using namespace m68k_ea;

// ORs m_t0_flag into m_tracing, so bits already set there survive and a zero m_t0_flag changes
// nothing. The handlers call it only on paths that load m_pc with a target, nop_op being the one
// exception; an untaken Bcc, an Scc and a DBcc that falls through leave m_tracing alone.
inline void trace_flow(m68000_base_device &cpu)
{
	cpu.m_tracing |= cpu.m_t0_flag;
}

// Bcc with the displacement in the opcode (0xff included: it is -1 here,
// and the odd target faults on the next fetch).
template <unsigned CC>
inline void bcc_b(m68000_base_device &cpu)
{
	// m_pc is already past the opcode word and is the base of the displacement, so the untaken
	// path has nothing to skip. Only that path adjusts m_icount here; a taken branch subtracts
	// nothing.
	if (condition_true(cpu, CC))
	{
		// sext8 looks at the low byte of the opcode alone. With m_ir = 0x67fe it gives 0xfffffffe,
		// and the 32-bit addition wraps to m_pc - 2, which is the branch itself.
		cpu.m_pc += sext8(cpu.m_ir);
		trace_flow(cpu);
	}
	else
		cpu.m_icount -= cpu.m_cyc_bcc_b_untaken;
}

// Serves the opcodes whose displacement byte is 0xff. No extension word is taken: bcc_b extends
// the byte to -1, so the _l_ in the names of its handlers does not mean that a 32-bit displacement
// is read.
template <unsigned CC>
inline void bcc_ff(m68000_base_device &cpu)
{
	bcc_b<CC>(cpu);
}

// Not taken, the displacement word is skipped without a read.
template <unsigned CC>
inline void bcc_w(m68000_base_device &cpu)
{
	// Both paths must get past the displacement word. The taken one replaces m_pc outright; the
	// untaken one has to add 2 itself, or the displacement would run as the next opcode.
	if (condition_true(cpu, CC))
	{
		// The displacement counts from its own word, and reading it moves m_pc, so the base is
		// saved first. With p = 0x1002 and a word of 0xfffe the target is 0x1000; a base taken
		// after the read would give 0x1002.
		const std::uint32_t p = cpu.m_pc;
		cpu.m_pc = p + sext16(cpu.m68ki_read_imm_16());
		trace_flow(cpu);
	}
	else
	{
		cpu.m_pc += 2;
		cpu.m_icount -= cpu.m_cyc_bcc_w_untaken;
	}
}

// BRA sits in slot 0 of the condition field, the one condition_true answers with true, so no test
// is made and no untaken correction can arise. CC has no effect on the body.
template <unsigned CC>
inline void bra_b(m68000_base_device &cpu)
{
	cpu.m_pc += sext8(cpu.m_ir);
	trace_flow(cpu);
}

template <unsigned CC>
inline void bra_w(m68000_base_device &cpu)
{
	// Saved before the read for the same reason as in bcc_w: p = 0x2002 with a word of 0x0100 goes
	// to 0x2102.
	const std::uint32_t p = cpu.m_pc;
	cpu.m_pc = p + sext16(cpu.m68ki_read_imm_16());
	trace_flow(cpu);
}

// Slot 1 of the condition field means BSR among the branches, although condition_true reads 1 as
// false. The body therefore must not test CC.
template <unsigned CC>
inline void bsr_b(m68000_base_device &cpu)
{
	trace_flow(cpu);
	// Pushed before m_pc changes: the displacement is inside the opcode, so m_pc is by now the
	// address of the next instruction, where RTS has to come back to.
	cpu.push32(cpu.m_pc);
	cpu.m_pc += sext8(cpu.m_ir);
}

// Needs two values of m_pc: the one before the displacement read is the base of the target, the
// one after it is the return address.
template <unsigned CC>
inline void bsr_w(m68000_base_device &cpu)
{
	const std::uint32_t p = cpu.m_pc;
	// Reading the word ahead of the push is what puts m_pc past it. With p = 0x1002 and d = 0x0010
	// the value pushed is 0x1004 and the target is 0x1012; pushing first would make RTS return
	// into the displacement word.
	const std::uint32_t d = cpu.m68ki_read_imm_16();
	trace_flow(cpu);
	cpu.push32(cpu.m_pc);
	cpu.m_pc = p + sext16(d);
}

// The condition ends the loop rather than continuing it. A true condition falls through with the
// counter untouched, a counter that runs out falls through with 0xffff in its low word, and
// otherwise the branch is taken. No path writes the condition flags.
template <unsigned CC>
inline void dbcc_op(m68000_base_device &cpu)
{
	// Tested before the counter is touched. This exit still has to step over the displacement
	// word, and it subtracts no cycles.
	if (condition_true(cpu, CC))
	{
		cpu.m_pc += 2;
		return;
	}
	// m_regs holds the data registers at 0-7 and the address registers from 8, so the opcode's low
	// three bits index it directly. The reference makes the store below land in the register file
	// itself.
	std::uint32_t &d = cpu.m_regs[cpu.m_ir & 7];
	// The counter is 16 bits wide. From 0x00050000, d - 1 is 0x0004ffff and low becomes 0xffff.
	const std::uint32_t low = (d - 1) & 0xffff;
	// Putting the old upper half back drops the borrow: 0x00050000 turns into 0x0005ffff, not
	// 0x0004ffff.
	d = (d & 0xffff0000) | low;
	// The loop ends on passing zero, not on reaching it. A counter of 0 expires at once; a counter
	// of 3 branches back with 2, 1 and 0 left and expires the fourth time, so a body closed by DBF
	// runs four times.
	if (low == 0xffff)
	{
		cpu.m_pc += 2;
		cpu.m_icount -= cpu.m_cyc_dbcc_expired;
	}
	else
	{
		// The base is the displacement word's address once more: p = 0x1006 with a word of 0xfffa
		// loops back to 0x1000.
		const std::uint32_t p = cpu.m_pc;
		cpu.m_pc = p + sext16(cpu.m68ki_read_imm_16());
		trace_flow(cpu);
		cpu.m_icount -= cpu.m_cyc_dbcc_loop;
	}
}

// Scc writes its byte without reading the destination first.
template <unsigned Match, unsigned Mask>
inline void scc_op(m68000_base_device &cpu)
{
	// Condition and mode are both constants drawn from the row's match value, so one template
	// serves the whole family. For 0x57d8, bits 11-8 give condition 7 and bits 5-3 give 3, which
	// src_mode turns into PI.
	constexpr unsigned CC = (Match >> 8) & 15;
	constexpr mode M = src_mode(Match, Mask);
	// All eight bits are set or cleared, not just bit 0, so the result can serve as a mask. The
	// flags are only read.
	const std::uint32_t v = condition_true(cpu, CC) ? 0xff : 0x00;
	if constexpr (M == DREG)
	{
		// m_ir is passed whole because write_dreg masks it to three bits. Bits 31-8 of the
		// register stay: 0x12345678 becomes 0x123456ff when the condition holds.
		write_dreg<B>(cpu, cpu.m_ir, v);
		// Conditions 0 and 1 are left out: ST writes 0xff every time yet is not charged
		// m_cyc_scc_true, and for SF v is never set. The charge applies to the register form only.
		if constexpr (CC >= 2)
			if (v)
				cpu.m_icount -= cpu.m_cyc_scc_true;
	}
	else
	{
		// Mode field 1 in this opcode group belongs to DBcc, so AREG has no place here. The
		// assertion turns a wrong row, PC-relative and immediate ones included, into a build
		// failure.
		static_assert(is_memory(M), "not an Scc row");
		// ea_address takes any extension word and writes back the (An)+ or -(An) step before the
		// store begins. The step is 1 at this size, but 2 for PI7 and PD7: -(A7) from 0x2000
		// stores at 0x1ffe, so an even stack pointer stays even.
		cpu.mem_write8(ea_address<M, B>(cpu, cpu.m_ir), v);
	}
}

// The effective address itself is the target; no operand is read from it. Size L has no influence,
// because the rows of jmp_op and jsr_op contain no (An)+ or -(An), the only modes in which
// ea_address uses the size.
template <unsigned Match, unsigned Mask>
inline void jmp_op(m68000_base_device &cpu)
{
	// ea_address may advance m_pc over extension words, and this assignment then replaces the
	// advanced value. For 0x4efa with m_pc = 0x1002 and a word of 0x0020 the target is 0x1022.
	cpu.m_pc = ea_address<src_mode(Match, Mask), L>(cpu, cpu.m_ir);
	trace_flow(cpu);
}

// The target is formed with A7 as it was before the push.
template <unsigned Match, unsigned Mask>
inline void jsr_op(m68000_base_device &cpu)
{
	// Forming the target also fetches the extension words, which leaves m_pc at the next
	// instruction, ready to be pushed: JSR abs.L at 0x1000 pushes 0x1006. For JSR (A7) with A7 =
	// 0x2000 the target is 0x2000, whereas after the push it would be 0x1ffc.
	const std::uint32_t target = ea_address<src_mode(Match, Mask), L>(cpu, cpu.m_ir);
	trace_flow(cpu);
	cpu.push32(cpu.m_pc);
	cpu.m_pc = target;
}

// The counterpart of the push32 in bsr_b, bsr_w and jsr_op: the long on top of the stack becomes
// m_pc as it is, with no check here.
inline void rts_op(m68000_base_device &cpu)
{
	trace_flow(cpu);
	cpu.m_pc = cpu.pop32();
}

// The condition-code word lies at the lower address and the return address above it, so pop16 has
// to come first. With A7 = 0x2000 they are taken from 0x2000 and 0x2002, and A7 ends at 0x2006.
// BSR and JSR push only the long; the called routine has to push the word itself.
inline void rtr_op(m68000_base_device &cpu)
{
	trace_flow(cpu);
	cpu.set_ccr(cpu.pop16());
	cpu.m_pc = cpu.pop32();
}

// Writes no register, condition flag or cycle count; its one effect is to let m_t0_flag reach
// m_tracing, as the flow-changing handlers do.
inline void nop_op(m68000_base_device &cpu)
{
	trace_flow(cpu);
}

} // namespace

// From here on each handler only ties an opcode row to its template. The hex digits in the name
// are the match value, and for branches the template argument repeats bits 11-8 of it by hand:
// 0x6700 goes with bcc_b<7>. A wrong number would still compile and test another condition.
void m68000_base_device::x6000_bra_b_7(m68000_base_device &cpu) { bra_b<0>(cpu); }
void m68000_base_device::x6100_bsr_b_7(m68000_base_device &cpu) { bsr_b<1>(cpu); }
// HI and LS are exact complements for unsigned comparison. After comparing equal values Z is set,
// so BHI falls through and BLS branches.
void m68000_base_device::x6200_bhi_b_7(m68000_base_device &cpu) { bcc_b<2>(cpu); }
void m68000_base_device::x6300_bls_b_7(m68000_base_device &cpu) { bcc_b<3>(cpu); }
// CC and CS look at bit 8 of m_c_flag alone, so a value of 0x0ff there still counts as carry
// clear.
void m68000_base_device::x6400_bcc_b_7(m68000_base_device &cpu) { bcc_b<4>(cpu); }
void m68000_base_device::x6500_bcs_b_7(m68000_base_device &cpu) { bcc_b<5>(cpu); }
// The zero flag is kept inverted: m_not_z_flag = 0x40 takes BNE, and 0 takes BEQ.
void m68000_base_device::x6600_bne_b_7(m68000_base_device &cpu) { bcc_b<6>(cpu); }
void m68000_base_device::x6700_beq_b_7(m68000_base_device &cpu) { bcc_b<7>(cpu); }
void m68000_base_device::x6800_bvc_b_7(m68000_base_device &cpu) { bcc_b<8>(cpu); }
void m68000_base_device::x6900_bvs_b_7(m68000_base_device &cpu) { bcc_b<9>(cpu); }
// Only bit 7 of m_n_flag counts: 0x7f is plus, 0x80 is minus.
void m68000_base_device::x6a00_bpl_b_7(m68000_base_device &cpu) { bcc_b<10>(cpu); }
void m68000_base_device::x6b00_bmi_b_7(m68000_base_device &cpu) { bcc_b<11>(cpu); }
// The signed conditions compare N with V. With m_n_flag and m_v_flag both 0x80 the XOR has bit 7
// clear, so BGE branches and BLT does not; a comparison whose subtraction overflowed is still
// ordered correctly.
void m68000_base_device::x6c00_bge_b_7(m68000_base_device &cpu) { bcc_b<12>(cpu); }
void m68000_base_device::x6d00_blt_b_7(m68000_base_device &cpu) { bcc_b<13>(cpu); }
// GT and LE bring in Z as well, so equal operands take BLE and not BGT.
void m68000_base_device::x6e00_bgt_b_7(m68000_base_device &cpu) { bcc_b<14>(cpu); }
void m68000_base_device::x6f00_ble_b_7(m68000_base_device &cpu) { bcc_b<15>(cpu); }
// Mask 0xfff8 leaves bits 2-0 open: one handler covers eight address registers and takes the
// number from m_ir. The mode follows from the match value, 2 (AI) for 0x4e90, 5 (DI) for 0x4ea8
// and 6 (IX) for 0x4eb0.
void m68000_base_device::x4e90_jsr_l_ai_7(m68000_base_device &cpu) { jsr_op<0x4e90, 0xfff8>(cpu); }
void m68000_base_device::x4ea8_jsr_l_di_7(m68000_base_device &cpu) { jsr_op<0x4ea8, 0xfff8>(cpu); }
void m68000_base_device::x4eb0_jsr_l_ix_7(m68000_base_device &cpu) { jsr_op<0x4eb0, 0xfff8>(cpu); }
void m68000_base_device::x4ed0_jmp_l_ai_7(m68000_base_device &cpu) { jmp_op<0x4ed0, 0xfff8>(cpu); }
void m68000_base_device::x4ee8_jmp_l_di_7(m68000_base_device &cpu) { jmp_op<0x4ee8, 0xfff8>(cpu); }
void m68000_base_device::x4ef0_jmp_l_ix_7(m68000_base_device &cpu) { jmp_op<0x4ef0, 0xfff8>(cpu); }
// ST and SF do not depend on the flags: condition 0 writes 0xff and condition 1 writes 0x00
// whatever they hold.
void m68000_base_device::x50c0_st_b_7(m68000_base_device &cpu) { scc_op<0x50c0, 0xfff8>(cpu); }
// Condition 0 always holds, so DBT just steps over its displacement word and never counts.
void m68000_base_device::x50c8_dbt_w_7(m68000_base_device &cpu) { dbcc_op<0>(cpu); }
void m68000_base_device::x50d0_st_b_ai_7(m68000_base_device &cpu) { scc_op<0x50d0, 0xfff8>(cpu); }
// Steps An by one byte. The pattern also fits 0x50df, where An is A7 and the step must be 2, so
// that opcode has a handler of its own with mask 0xffff. The -(An) rows and 0x50e7 are paired
// likewise, for every condition.
void m68000_base_device::x50d8_st_b_pi_7(m68000_base_device &cpu) { scc_op<0x50d8, 0xfff8>(cpu); }
void m68000_base_device::x50e0_st_b_pd_7(m68000_base_device &cpu) { scc_op<0x50e0, 0xfff8>(cpu); }
void m68000_base_device::x50e8_st_b_di_7(m68000_base_device &cpu) { scc_op<0x50e8, 0xfff8>(cpu); }
void m68000_base_device::x50f0_st_b_ix_7(m68000_base_device &cpu) { scc_op<0x50f0, 0xfff8>(cpu); }
void m68000_base_device::x51c0_sf_b_7(m68000_base_device &cpu) { scc_op<0x51c0, 0xfff8>(cpu); }
// Condition 1 never holds, so the counter alone ends the loop. This is the plain counted loop,
// which assemblers also accept as DBRA.
void m68000_base_device::x51c8_dbf_w_7(m68000_base_device &cpu) { dbcc_op<1>(cpu); }
void m68000_base_device::x51d0_sf_b_ai_7(m68000_base_device &cpu) { scc_op<0x51d0, 0xfff8>(cpu); }
void m68000_base_device::x51d8_sf_b_pi_7(m68000_base_device &cpu) { scc_op<0x51d8, 0xfff8>(cpu); }
void m68000_base_device::x51e0_sf_b_pd_7(m68000_base_device &cpu) { scc_op<0x51e0, 0xfff8>(cpu); }
void m68000_base_device::x51e8_sf_b_di_7(m68000_base_device &cpu) { scc_op<0x51e8, 0xfff8>(cpu); }
void m68000_base_device::x51f0_sf_b_ix_7(m68000_base_device &cpu) { scc_op<0x51f0, 0xfff8>(cpu); }
void m68000_base_device::x52c0_shi_b_7(m68000_base_device &cpu) { scc_op<0x52c0, 0xfff8>(cpu); }
void m68000_base_device::x52c8_dbhi_w_7(m68000_base_device &cpu) { dbcc_op<2>(cpu); }
void m68000_base_device::x52d0_shi_b_ai_7(m68000_base_device &cpu) { scc_op<0x52d0, 0xfff8>(cpu); }
void m68000_base_device::x52d8_shi_b_pi_7(m68000_base_device &cpu) { scc_op<0x52d8, 0xfff8>(cpu); }
void m68000_base_device::x52e0_shi_b_pd_7(m68000_base_device &cpu) { scc_op<0x52e0, 0xfff8>(cpu); }
void m68000_base_device::x52e8_shi_b_di_7(m68000_base_device &cpu) { scc_op<0x52e8, 0xfff8>(cpu); }
void m68000_base_device::x52f0_shi_b_ix_7(m68000_base_device &cpu) { scc_op<0x52f0, 0xfff8>(cpu); }
void m68000_base_device::x53c0_sls_b_7(m68000_base_device &cpu) { scc_op<0x53c0, 0xfff8>(cpu); }
void m68000_base_device::x53c8_dbls_w_7(m68000_base_device &cpu) { dbcc_op<3>(cpu); }
void m68000_base_device::x53d0_sls_b_ai_7(m68000_base_device &cpu) { scc_op<0x53d0, 0xfff8>(cpu); }
void m68000_base_device::x53d8_sls_b_pi_7(m68000_base_device &cpu) { scc_op<0x53d8, 0xfff8>(cpu); }
void m68000_base_device::x53e0_sls_b_pd_7(m68000_base_device &cpu) { scc_op<0x53e0, 0xfff8>(cpu); }
void m68000_base_device::x53e8_sls_b_di_7(m68000_base_device &cpu) { scc_op<0x53e8, 0xfff8>(cpu); }
void m68000_base_device::x53f0_sls_b_ix_7(m68000_base_device &cpu) { scc_op<0x53f0, 0xfff8>(cpu); }
// Here scc stands for condition 4, carry clear, not for the family as a whole; the same goes for
// dbcc and bcc in the neighbouring names.
void m68000_base_device::x54c0_scc_b_7(m68000_base_device &cpu) { scc_op<0x54c0, 0xfff8>(cpu); }
void m68000_base_device::x54c8_dbcc_w_7(m68000_base_device &cpu) { dbcc_op<4>(cpu); }
void m68000_base_device::x54d0_scc_b_ai_7(m68000_base_device &cpu) { scc_op<0x54d0, 0xfff8>(cpu); }
void m68000_base_device::x54d8_scc_b_pi_7(m68000_base_device &cpu) { scc_op<0x54d8, 0xfff8>(cpu); }
void m68000_base_device::x54e0_scc_b_pd_7(m68000_base_device &cpu) { scc_op<0x54e0, 0xfff8>(cpu); }
void m68000_base_device::x54e8_scc_b_di_7(m68000_base_device &cpu) { scc_op<0x54e8, 0xfff8>(cpu); }
void m68000_base_device::x54f0_scc_b_ix_7(m68000_base_device &cpu) { scc_op<0x54f0, 0xfff8>(cpu); }
void m68000_base_device::x55c0_scs_b_7(m68000_base_device &cpu) { scc_op<0x55c0, 0xfff8>(cpu); }
void m68000_base_device::x55c8_dbcs_w_7(m68000_base_device &cpu) { dbcc_op<5>(cpu); }
void m68000_base_device::x55d0_scs_b_ai_7(m68000_base_device &cpu) { scc_op<0x55d0, 0xfff8>(cpu); }
void m68000_base_device::x55d8_scs_b_pi_7(m68000_base_device &cpu) { scc_op<0x55d8, 0xfff8>(cpu); }
void m68000_base_device::x55e0_scs_b_pd_7(m68000_base_device &cpu) { scc_op<0x55e0, 0xfff8>(cpu); }
void m68000_base_device::x55e8_scs_b_di_7(m68000_base_device &cpu) { scc_op<0x55e8, 0xfff8>(cpu); }
void m68000_base_device::x55f0_scs_b_ix_7(m68000_base_device &cpu) { scc_op<0x55f0, 0xfff8>(cpu); }
void m68000_base_device::x56c0_sne_b_7(m68000_base_device &cpu) { scc_op<0x56c0, 0xfff8>(cpu); }
// Ends a compare loop at the first mismatch, with the counter untouched, or when the count runs
// out. Since DBcc keeps the flags, a BNE placed after it is taken only in the first case.
void m68000_base_device::x56c8_dbne_w_7(m68000_base_device &cpu) { dbcc_op<6>(cpu); }
void m68000_base_device::x56d0_sne_b_ai_7(m68000_base_device &cpu) { scc_op<0x56d0, 0xfff8>(cpu); }
void m68000_base_device::x56d8_sne_b_pi_7(m68000_base_device &cpu) { scc_op<0x56d8, 0xfff8>(cpu); }
void m68000_base_device::x56e0_sne_b_pd_7(m68000_base_device &cpu) { scc_op<0x56e0, 0xfff8>(cpu); }
void m68000_base_device::x56e8_sne_b_di_7(m68000_base_device &cpu) { scc_op<0x56e8, 0xfff8>(cpu); }
void m68000_base_device::x56f0_sne_b_ix_7(m68000_base_device &cpu) { scc_op<0x56f0, 0xfff8>(cpu); }
void m68000_base_device::x57c0_seq_b_7(m68000_base_device &cpu) { scc_op<0x57c0, 0xfff8>(cpu); }
// The opposite search: the loop goes on while Z is clear and stops at the first match.
void m68000_base_device::x57c8_dbeq_w_7(m68000_base_device &cpu) { dbcc_op<7>(cpu); }
void m68000_base_device::x57d0_seq_b_ai_7(m68000_base_device &cpu) { scc_op<0x57d0, 0xfff8>(cpu); }
void m68000_base_device::x57d8_seq_b_pi_7(m68000_base_device &cpu) { scc_op<0x57d8, 0xfff8>(cpu); }
void m68000_base_device::x57e0_seq_b_pd_7(m68000_base_device &cpu) { scc_op<0x57e0, 0xfff8>(cpu); }
void m68000_base_device::x57e8_seq_b_di_7(m68000_base_device &cpu) { scc_op<0x57e8, 0xfff8>(cpu); }
void m68000_base_device::x57f0_seq_b_ix_7(m68000_base_device &cpu) { scc_op<0x57f0, 0xfff8>(cpu); }
// VC and VS depend on bit 7 of m_v_flag only; the other flags play no part.
void m68000_base_device::x58c0_svc_b_7(m68000_base_device &cpu) { scc_op<0x58c0, 0xfff8>(cpu); }
void m68000_base_device::x58c8_dbvc_w_7(m68000_base_device &cpu) { dbcc_op<8>(cpu); }
void m68000_base_device::x58d0_svc_b_ai_7(m68000_base_device &cpu) { scc_op<0x58d0, 0xfff8>(cpu); }
void m68000_base_device::x58d8_svc_b_pi_7(m68000_base_device &cpu) { scc_op<0x58d8, 0xfff8>(cpu); }
void m68000_base_device::x58e0_svc_b_pd_7(m68000_base_device &cpu) { scc_op<0x58e0, 0xfff8>(cpu); }
void m68000_base_device::x58e8_svc_b_di_7(m68000_base_device &cpu) { scc_op<0x58e8, 0xfff8>(cpu); }
void m68000_base_device::x58f0_svc_b_ix_7(m68000_base_device &cpu) { scc_op<0x58f0, 0xfff8>(cpu); }
void m68000_base_device::x59c0_svs_b_7(m68000_base_device &cpu) { scc_op<0x59c0, 0xfff8>(cpu); }
void m68000_base_device::x59c8_dbvs_w_7(m68000_base_device &cpu) { dbcc_op<9>(cpu); }
void m68000_base_device::x59d0_svs_b_ai_7(m68000_base_device &cpu) { scc_op<0x59d0, 0xfff8>(cpu); }
void m68000_base_device::x59d8_svs_b_pi_7(m68000_base_device &cpu) { scc_op<0x59d8, 0xfff8>(cpu); }
void m68000_base_device::x59e0_svs_b_pd_7(m68000_base_device &cpu) { scc_op<0x59e0, 0xfff8>(cpu); }
void m68000_base_device::x59e8_svs_b_di_7(m68000_base_device &cpu) { scc_op<0x59e8, 0xfff8>(cpu); }
void m68000_base_device::x59f0_svs_b_ix_7(m68000_base_device &cpu) { scc_op<0x59f0, 0xfff8>(cpu); }
void m68000_base_device::x5ac0_spl_b_7(m68000_base_device &cpu) { scc_op<0x5ac0, 0xfff8>(cpu); }
void m68000_base_device::x5ac8_dbpl_w_7(m68000_base_device &cpu) { dbcc_op<10>(cpu); }
void m68000_base_device::x5ad0_spl_b_ai_7(m68000_base_device &cpu) { scc_op<0x5ad0, 0xfff8>(cpu); }
void m68000_base_device::x5ad8_spl_b_pi_7(m68000_base_device &cpu) { scc_op<0x5ad8, 0xfff8>(cpu); }
void m68000_base_device::x5ae0_spl_b_pd_7(m68000_base_device &cpu) { scc_op<0x5ae0, 0xfff8>(cpu); }
void m68000_base_device::x5ae8_spl_b_di_7(m68000_base_device &cpu) { scc_op<0x5ae8, 0xfff8>(cpu); }
void m68000_base_device::x5af0_spl_b_ix_7(m68000_base_device &cpu) { scc_op<0x5af0, 0xfff8>(cpu); }
void m68000_base_device::x5bc0_smi_b_7(m68000_base_device &cpu) { scc_op<0x5bc0, 0xfff8>(cpu); }
void m68000_base_device::x5bc8_dbmi_w_7(m68000_base_device &cpu) { dbcc_op<11>(cpu); }
void m68000_base_device::x5bd0_smi_b_ai_7(m68000_base_device &cpu) { scc_op<0x5bd0, 0xfff8>(cpu); }
void m68000_base_device::x5bd8_smi_b_pi_7(m68000_base_device &cpu) { scc_op<0x5bd8, 0xfff8>(cpu); }
void m68000_base_device::x5be0_smi_b_pd_7(m68000_base_device &cpu) { scc_op<0x5be0, 0xfff8>(cpu); }
void m68000_base_device::x5be8_smi_b_di_7(m68000_base_device &cpu) { scc_op<0x5be8, 0xfff8>(cpu); }
void m68000_base_device::x5bf0_smi_b_ix_7(m68000_base_device &cpu) { scc_op<0x5bf0, 0xfff8>(cpu); }
void m68000_base_device::x5cc0_sge_b_7(m68000_base_device &cpu) { scc_op<0x5cc0, 0xfff8>(cpu); }
// Leaves the loop once N and V agree, so it keeps counting only while the last comparison was
// signed less-than.
void m68000_base_device::x5cc8_dbge_w_7(m68000_base_device &cpu) { dbcc_op<12>(cpu); }
void m68000_base_device::x5cd0_sge_b_ai_7(m68000_base_device &cpu) { scc_op<0x5cd0, 0xfff8>(cpu); }
void m68000_base_device::x5cd8_sge_b_pi_7(m68000_base_device &cpu) { scc_op<0x5cd8, 0xfff8>(cpu); }
void m68000_base_device::x5ce0_sge_b_pd_7(m68000_base_device &cpu) { scc_op<0x5ce0, 0xfff8>(cpu); }
void m68000_base_device::x5ce8_sge_b_di_7(m68000_base_device &cpu) { scc_op<0x5ce8, 0xfff8>(cpu); }
void m68000_base_device::x5cf0_sge_b_ix_7(m68000_base_device &cpu) { scc_op<0x5cf0, 0xfff8>(cpu); }
void m68000_base_device::x5dc0_slt_b_7(m68000_base_device &cpu) { scc_op<0x5dc0, 0xfff8>(cpu); }
void m68000_base_device::x5dc8_dblt_w_7(m68000_base_device &cpu) { dbcc_op<13>(cpu); }
void m68000_base_device::x5dd0_slt_b_ai_7(m68000_base_device &cpu) { scc_op<0x5dd0, 0xfff8>(cpu); }
void m68000_base_device::x5dd8_slt_b_pi_7(m68000_base_device &cpu) { scc_op<0x5dd8, 0xfff8>(cpu); }
void m68000_base_device::x5de0_slt_b_pd_7(m68000_base_device &cpu) { scc_op<0x5de0, 0xfff8>(cpu); }
void m68000_base_device::x5de8_slt_b_di_7(m68000_base_device &cpu) { scc_op<0x5de8, 0xfff8>(cpu); }
void m68000_base_device::x5df0_slt_b_ix_7(m68000_base_device &cpu) { scc_op<0x5df0, 0xfff8>(cpu); }
// Needs N equal to V and Z clear. With m_n_flag and m_v_flag 0, m_not_z_flag = 1 stores 0xff and
// m_not_z_flag = 0 stores 0x00.
void m68000_base_device::x5ec0_sgt_b_7(m68000_base_device &cpu) { scc_op<0x5ec0, 0xfff8>(cpu); }
void m68000_base_device::x5ec8_dbgt_w_7(m68000_base_device &cpu) { dbcc_op<14>(cpu); }
void m68000_base_device::x5ed0_sgt_b_ai_7(m68000_base_device &cpu) { scc_op<0x5ed0, 0xfff8>(cpu); }
void m68000_base_device::x5ed8_sgt_b_pi_7(m68000_base_device &cpu) { scc_op<0x5ed8, 0xfff8>(cpu); }
void m68000_base_device::x5ee0_sgt_b_pd_7(m68000_base_device &cpu) { scc_op<0x5ee0, 0xfff8>(cpu); }
void m68000_base_device::x5ee8_sgt_b_di_7(m68000_base_device &cpu) { scc_op<0x5ee8, 0xfff8>(cpu); }
void m68000_base_device::x5ef0_sgt_b_ix_7(m68000_base_device &cpu) { scc_op<0x5ef0, 0xfff8>(cpu); }
// Complement of SGT: either N differing from V or Z being set is enough for 0xff.
void m68000_base_device::x5fc0_sle_b_7(m68000_base_device &cpu) { scc_op<0x5fc0, 0xfff8>(cpu); }
void m68000_base_device::x5fc8_dble_w_7(m68000_base_device &cpu) { dbcc_op<15>(cpu); }
void m68000_base_device::x5fd0_sle_b_ai_7(m68000_base_device &cpu) { scc_op<0x5fd0, 0xfff8>(cpu); }
void m68000_base_device::x5fd8_sle_b_pi_7(m68000_base_device &cpu) { scc_op<0x5fd8, 0xfff8>(cpu); }
void m68000_base_device::x5fe0_sle_b_pd_7(m68000_base_device &cpu) { scc_op<0x5fe0, 0xfff8>(cpu); }
void m68000_base_device::x5fe8_sle_b_di_7(m68000_base_device &cpu) { scc_op<0x5fe8, 0xfff8>(cpu); }
void m68000_base_device::x5ff0_sle_b_ix_7(m68000_base_device &cpu) { scc_op<0x5ff0, 0xfff8>(cpu); }
// These three opcodes have no variable bits, so their templates' match and mask arguments are not
// needed and plain functions do.
void m68000_base_device::x4e71_nop_7(m68000_base_device &cpu) { nop_op(cpu); }
void m68000_base_device::x4e75_rts_l_7(m68000_base_device &cpu) { rts_op(cpu); }
void m68000_base_device::x4e77_rtr_l_7(m68000_base_device &cpu) { rtr_op(cpu); }
// With mode field 7 the low three bits pick the form instead of a register: 0 is AW, 1 AL, 2 PCDI
// and 3 PCIX. That is why these rows fix all sixteen bits.
void m68000_base_device::x4eb8_jsr_l_aw_7(m68000_base_device &cpu) { jsr_op<0x4eb8, 0xffff>(cpu); }
void m68000_base_device::x4eb9_jsr_l_al_7(m68000_base_device &cpu) { jsr_op<0x4eb9, 0xffff>(cpu); }
void m68000_base_device::x4eba_jsr_l_pcdi_7(m68000_base_device &cpu) { jsr_op<0x4eba, 0xffff>(cpu); }
void m68000_base_device::x4ebb_jsr_l_pcix_7(m68000_base_device &cpu) { jsr_op<0x4ebb, 0xffff>(cpu); }
void m68000_base_device::x4ef8_jmp_l_aw_7(m68000_base_device &cpu) { jmp_op<0x4ef8, 0xffff>(cpu); }
void m68000_base_device::x4ef9_jmp_l_al_7(m68000_base_device &cpu) { jmp_op<0x4ef9, 0xffff>(cpu); }
void m68000_base_device::x4efa_jmp_l_pcdi_7(m68000_base_device &cpu) { jmp_op<0x4efa, 0xffff>(cpu); }
void m68000_base_device::x4efb_jmp_l_pcix_7(m68000_base_device &cpu) { jmp_op<0x4efb, 0xffff>(cpu); }
// Register 7 together with mask 0xffff makes src_mode return PI7, so A7 goes from 0x2000 to 0x2002
// though one byte is written. With mask 0xfff8 it would return PI and leave A7 at 0x2001.
void m68000_base_device::x50df_st_b_pi7_7(m68000_base_device &cpu) { scc_op<0x50df, 0xffff>(cpu); }
void m68000_base_device::x50e7_st_b_pd7_7(m68000_base_device &cpu) { scc_op<0x50e7, 0xffff>(cpu); }
// The one-word address is sign-extended, so 0x7ffe stays 0x00007ffe but 0x8000 means 0xffff8000.
void m68000_base_device::x50f8_st_b_aw_7(m68000_base_device &cpu) { scc_op<0x50f8, 0xffff>(cpu); }
void m68000_base_device::x50f9_st_b_al_7(m68000_base_device &cpu) { scc_op<0x50f9, 0xffff>(cpu); }
void m68000_base_device::x51df_sf_b_pi7_7(m68000_base_device &cpu) { scc_op<0x51df, 0xffff>(cpu); }
void m68000_base_device::x51e7_sf_b_pd7_7(m68000_base_device &cpu) { scc_op<0x51e7, 0xffff>(cpu); }
void m68000_base_device::x51f8_sf_b_aw_7(m68000_base_device &cpu) { scc_op<0x51f8, 0xffff>(cpu); }
void m68000_base_device::x51f9_sf_b_al_7(m68000_base_device &cpu) { scc_op<0x51f9, 0xffff>(cpu); }
void m68000_base_device::x52df_shi_b_pi7_7(m68000_base_device &cpu) { scc_op<0x52df, 0xffff>(cpu); }
void m68000_base_device::x52e7_shi_b_pd7_7(m68000_base_device &cpu) { scc_op<0x52e7, 0xffff>(cpu); }
void m68000_base_device::x52f8_shi_b_aw_7(m68000_base_device &cpu) { scc_op<0x52f8, 0xffff>(cpu); }
void m68000_base_device::x52f9_shi_b_al_7(m68000_base_device &cpu) { scc_op<0x52f9, 0xffff>(cpu); }
void m68000_base_device::x53df_sls_b_pi7_7(m68000_base_device &cpu) { scc_op<0x53df, 0xffff>(cpu); }
void m68000_base_device::x53e7_sls_b_pd7_7(m68000_base_device &cpu) { scc_op<0x53e7, 0xffff>(cpu); }
void m68000_base_device::x53f8_sls_b_aw_7(m68000_base_device &cpu) { scc_op<0x53f8, 0xffff>(cpu); }
void m68000_base_device::x53f9_sls_b_al_7(m68000_base_device &cpu) { scc_op<0x53f9, 0xffff>(cpu); }
void m68000_base_device::x54df_scc_b_pi7_7(m68000_base_device &cpu) { scc_op<0x54df, 0xffff>(cpu); }
void m68000_base_device::x54e7_scc_b_pd7_7(m68000_base_device &cpu) { scc_op<0x54e7, 0xffff>(cpu); }
void m68000_base_device::x54f8_scc_b_aw_7(m68000_base_device &cpu) { scc_op<0x54f8, 0xffff>(cpu); }
void m68000_base_device::x54f9_scc_b_al_7(m68000_base_device &cpu) { scc_op<0x54f9, 0xffff>(cpu); }
void m68000_base_device::x55df_scs_b_pi7_7(m68000_base_device &cpu) { scc_op<0x55df, 0xffff>(cpu); }
void m68000_base_device::x55e7_scs_b_pd7_7(m68000_base_device &cpu) { scc_op<0x55e7, 0xffff>(cpu); }
void m68000_base_device::x55f8_scs_b_aw_7(m68000_base_device &cpu) { scc_op<0x55f8, 0xffff>(cpu); }
void m68000_base_device::x55f9_scs_b_al_7(m68000_base_device &cpu) { scc_op<0x55f9, 0xffff>(cpu); }
void m68000_base_device::x56df_sne_b_pi7_7(m68000_base_device &cpu) { scc_op<0x56df, 0xffff>(cpu); }
void m68000_base_device::x56e7_sne_b_pd7_7(m68000_base_device &cpu) { scc_op<0x56e7, 0xffff>(cpu); }
void m68000_base_device::x56f8_sne_b_aw_7(m68000_base_device &cpu) { scc_op<0x56f8, 0xffff>(cpu); }
void m68000_base_device::x56f9_sne_b_al_7(m68000_base_device &cpu) { scc_op<0x56f9, 0xffff>(cpu); }
void m68000_base_device::x57df_seq_b_pi7_7(m68000_base_device &cpu) { scc_op<0x57df, 0xffff>(cpu); }
void m68000_base_device::x57e7_seq_b_pd7_7(m68000_base_device &cpu) { scc_op<0x57e7, 0xffff>(cpu); }
void m68000_base_device::x57f8_seq_b_aw_7(m68000_base_device &cpu) { scc_op<0x57f8, 0xffff>(cpu); }
void m68000_base_device::x57f9_seq_b_al_7(m68000_base_device &cpu) { scc_op<0x57f9, 0xffff>(cpu); }
void m68000_base_device::x58df_svc_b_pi7_7(m68000_base_device &cpu) { scc_op<0x58df, 0xffff>(cpu); }
void m68000_base_device::x58e7_svc_b_pd7_7(m68000_base_device &cpu) { scc_op<0x58e7, 0xffff>(cpu); }
void m68000_base_device::x58f8_svc_b_aw_7(m68000_base_device &cpu) { scc_op<0x58f8, 0xffff>(cpu); }
void m68000_base_device::x58f9_svc_b_al_7(m68000_base_device &cpu) { scc_op<0x58f9, 0xffff>(cpu); }
void m68000_base_device::x59df_svs_b_pi7_7(m68000_base_device &cpu) { scc_op<0x59df, 0xffff>(cpu); }
void m68000_base_device::x59e7_svs_b_pd7_7(m68000_base_device &cpu) { scc_op<0x59e7, 0xffff>(cpu); }
void m68000_base_device::x59f8_svs_b_aw_7(m68000_base_device &cpu) { scc_op<0x59f8, 0xffff>(cpu); }
void m68000_base_device::x59f9_svs_b_al_7(m68000_base_device &cpu) { scc_op<0x59f9, 0xffff>(cpu); }
void m68000_base_device::x5adf_spl_b_pi7_7(m68000_base_device &cpu) { scc_op<0x5adf, 0xffff>(cpu); }
void m68000_base_device::x5ae7_spl_b_pd7_7(m68000_base_device &cpu) { scc_op<0x5ae7, 0xffff>(cpu); }
void m68000_base_device::x5af8_spl_b_aw_7(m68000_base_device &cpu) { scc_op<0x5af8, 0xffff>(cpu); }
void m68000_base_device::x5af9_spl_b_al_7(m68000_base_device &cpu) { scc_op<0x5af9, 0xffff>(cpu); }
void m68000_base_device::x5bdf_smi_b_pi7_7(m68000_base_device &cpu) { scc_op<0x5bdf, 0xffff>(cpu); }
void m68000_base_device::x5be7_smi_b_pd7_7(m68000_base_device &cpu) { scc_op<0x5be7, 0xffff>(cpu); }
void m68000_base_device::x5bf8_smi_b_aw_7(m68000_base_device &cpu) { scc_op<0x5bf8, 0xffff>(cpu); }
void m68000_base_device::x5bf9_smi_b_al_7(m68000_base_device &cpu) { scc_op<0x5bf9, 0xffff>(cpu); }
void m68000_base_device::x5cdf_sge_b_pi7_7(m68000_base_device &cpu) { scc_op<0x5cdf, 0xffff>(cpu); }
void m68000_base_device::x5ce7_sge_b_pd7_7(m68000_base_device &cpu) { scc_op<0x5ce7, 0xffff>(cpu); }
void m68000_base_device::x5cf8_sge_b_aw_7(m68000_base_device &cpu) { scc_op<0x5cf8, 0xffff>(cpu); }
void m68000_base_device::x5cf9_sge_b_al_7(m68000_base_device &cpu) { scc_op<0x5cf9, 0xffff>(cpu); }
void m68000_base_device::x5ddf_slt_b_pi7_7(m68000_base_device &cpu) { scc_op<0x5ddf, 0xffff>(cpu); }
void m68000_base_device::x5de7_slt_b_pd7_7(m68000_base_device &cpu) { scc_op<0x5de7, 0xffff>(cpu); }
void m68000_base_device::x5df8_slt_b_aw_7(m68000_base_device &cpu) { scc_op<0x5df8, 0xffff>(cpu); }
void m68000_base_device::x5df9_slt_b_al_7(m68000_base_device &cpu) { scc_op<0x5df9, 0xffff>(cpu); }
void m68000_base_device::x5edf_sgt_b_pi7_7(m68000_base_device &cpu) { scc_op<0x5edf, 0xffff>(cpu); }
void m68000_base_device::x5ee7_sgt_b_pd7_7(m68000_base_device &cpu) { scc_op<0x5ee7, 0xffff>(cpu); }
void m68000_base_device::x5ef8_sgt_b_aw_7(m68000_base_device &cpu) { scc_op<0x5ef8, 0xffff>(cpu); }
void m68000_base_device::x5ef9_sgt_b_al_7(m68000_base_device &cpu) { scc_op<0x5ef9, 0xffff>(cpu); }
void m68000_base_device::x5fdf_sle_b_pi7_7(m68000_base_device &cpu) { scc_op<0x5fdf, 0xffff>(cpu); }
void m68000_base_device::x5fe7_sle_b_pd7_7(m68000_base_device &cpu) { scc_op<0x5fe7, 0xffff>(cpu); }
void m68000_base_device::x5ff8_sle_b_aw_7(m68000_base_device &cpu) { scc_op<0x5ff8, 0xffff>(cpu); }
void m68000_base_device::x5ff9_sle_b_al_7(m68000_base_device &cpu) { scc_op<0x5ff9, 0xffff>(cpu); }
// The word forms carry the same match value as the byte forms. A zero displacement byte is the
// 68000's mark for a following displacement word, so opcode 0x6000 itself belongs here and not to
// x6000_bra_b_7.
void m68000_base_device::x6000_bra_w_7(m68000_base_device &cpu) { bra_w<0>(cpu); }
void m68000_base_device::x6100_bsr_w_7(m68000_base_device &cpu) { bsr_w<1>(cpu); }
void m68000_base_device::x6200_bhi_w_7(m68000_base_device &cpu) { bcc_w<2>(cpu); }
// These rows go through bcc_ff to the byte form, so they cost and trace the same as any other byte
// branch.
void m68000_base_device::x62ff_bhi_l_7(m68000_base_device &cpu) { bcc_ff<2>(cpu); }
void m68000_base_device::x6300_bls_w_7(m68000_base_device &cpu) { bcc_w<3>(cpu); }
void m68000_base_device::x63ff_bls_l_7(m68000_base_device &cpu) { bcc_ff<3>(cpu); }
void m68000_base_device::x6400_bcc_w_7(m68000_base_device &cpu) { bcc_w<4>(cpu); }
void m68000_base_device::x64ff_bcc_l_7(m68000_base_device &cpu) { bcc_ff<4>(cpu); }
void m68000_base_device::x6500_bcs_w_7(m68000_base_device &cpu) { bcc_w<5>(cpu); }
void m68000_base_device::x65ff_bcs_l_7(m68000_base_device &cpu) { bcc_ff<5>(cpu); }
void m68000_base_device::x6600_bne_w_7(m68000_base_device &cpu) { bcc_w<6>(cpu); }
void m68000_base_device::x66ff_bne_l_7(m68000_base_device &cpu) { bcc_ff<6>(cpu); }
void m68000_base_device::x6700_beq_w_7(m68000_base_device &cpu) { bcc_w<7>(cpu); }
void m68000_base_device::x67ff_beq_l_7(m68000_base_device &cpu) { bcc_ff<7>(cpu); }
void m68000_base_device::x6800_bvc_w_7(m68000_base_device &cpu) { bcc_w<8>(cpu); }
void m68000_base_device::x68ff_bvc_l_7(m68000_base_device &cpu) { bcc_ff<8>(cpu); }
void m68000_base_device::x6900_bvs_w_7(m68000_base_device &cpu) { bcc_w<9>(cpu); }
void m68000_base_device::x69ff_bvs_l_7(m68000_base_device &cpu) { bcc_ff<9>(cpu); }
void m68000_base_device::x6a00_bpl_w_7(m68000_base_device &cpu) { bcc_w<10>(cpu); }
void m68000_base_device::x6aff_bpl_l_7(m68000_base_device &cpu) { bcc_ff<10>(cpu); }
void m68000_base_device::x6b00_bmi_w_7(m68000_base_device &cpu) { bcc_w<11>(cpu); }
void m68000_base_device::x6bff_bmi_l_7(m68000_base_device &cpu) { bcc_ff<11>(cpu); }
void m68000_base_device::x6c00_bge_w_7(m68000_base_device &cpu) { bcc_w<12>(cpu); }
void m68000_base_device::x6cff_bge_l_7(m68000_base_device &cpu) { bcc_ff<12>(cpu); }
void m68000_base_device::x6d00_blt_w_7(m68000_base_device &cpu) { bcc_w<13>(cpu); }
void m68000_base_device::x6dff_blt_l_7(m68000_base_device &cpu) { bcc_ff<13>(cpu); }
void m68000_base_device::x6e00_bgt_w_7(m68000_base_device &cpu) { bcc_w<14>(cpu); }
void m68000_base_device::x6eff_bgt_l_7(m68000_base_device &cpu) { bcc_ff<14>(cpu); }
void m68000_base_device::x6f00_ble_w_7(m68000_base_device &cpu) { bcc_w<15>(cpu); }
// With m_pc = 0x1002 a taken branch loads 0x1001, and an untaken one continues at 0x1002, with no
// extension word skipped.
void m68000_base_device::x6fff_ble_l_7(m68000_base_device &cpu) { bcc_ff<15>(cpu); }
