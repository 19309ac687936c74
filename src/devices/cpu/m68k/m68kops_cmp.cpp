// Compare, negate, clear and test: CMP, CMPA, CMPI, CMPM, NEG, NEGX, CLR
// and TST, one handler per row over the shared instruction bodies.
#include "devices/cpu/m68k/m68kops_arith.h"

using namespace m68k_arith;

// The register is masked to a byte before the subtraction, so with D0 = 0x12345605 an immediate of
// 5 compares equal. Only N, Z, V and C are written: X survives a compare, so one may stand inside
// an ADDX or SUBX chain.
void m68000_base_device::x0c00_cmpi_b_7(m68000_base_device &cpu) { op_cmpi_dn<1>(cpu); }
// The size is given twice, to the body and to ea_dst, and the two must agree. The first sets the
// width of the read and the flags, the second the step of An and the address calculation.
void m68000_base_device::x0c10_cmpi_b_ai_7(m68000_base_device &cpu) { op_cmpi_ea<1, ea_dst<1, m68k_ea::AI>>(cpu); }
void m68000_base_device::x0c18_cmpi_b_pi_7(m68000_base_device &cpu) { op_cmpi_ea<1, ea_dst<1, m68k_ea::PI>>(cpu); }
// Register 7 has its own byte rows for the postincrement and predecrement modes, because there a
// byte access moves the stack pointer by 2 and not by 1.
void m68000_base_device::x0c1f_cmpi_b_pi7_7(m68000_base_device &cpu) { op_cmpi_ea<1, ea_dst<1, m68k_ea::PI7>>(cpu); }
// The compare stores no result, yet the step of An made by Dst::address stays in the register.
void m68000_base_device::x0c20_cmpi_b_pd_7(m68000_base_device &cpu) { op_cmpi_ea<1, ea_dst<1, m68k_ea::PD>>(cpu); }
void m68000_base_device::x0c27_cmpi_b_pd7_7(m68000_base_device &cpu) { op_cmpi_ea<1, ea_dst<1, m68k_ea::PD7>>(cpu); }
// The extension words are taken in stream order: the immediate first, then the displacement.
// CMPI.B #5,(8,A0) is 0x0c28, 0x0005, 0x0008, and op_cmpi_ea relies on read_imm running before
// Dst::address.
void m68000_base_device::x0c28_cmpi_b_di_7(m68000_base_device &cpu) { op_cmpi_ea<1, ea_dst<1, m68k_ea::DI>>(cpu); }
void m68000_base_device::x0c30_cmpi_b_ix_7(m68000_base_device &cpu) { op_cmpi_ea<1, ea_dst<1, m68k_ea::IX>>(cpu); }
void m68000_base_device::x0c38_cmpi_b_aw_7(m68000_base_device &cpu) { op_cmpi_ea<1, ea_dst<1, m68k_ea::AW>>(cpu); }
void m68000_base_device::x0c39_cmpi_b_al_7(m68000_base_device &cpu) { op_cmpi_ea<1, ea_dst<1, m68k_ea::AL>>(cpu); }
// Word results are shifted down by 8 so that bit 15 feeds N and bit 16 feeds C. Comparing 0x8000
// with 1 gives 0x7fff: N is clear but V is set, and N differing from V is what marks -32768 as
// less than 1.
void m68000_base_device::x0c40_cmpi_w_7(m68000_base_device &cpu) { op_cmpi_dn<2>(cpu); }
void m68000_base_device::x0c50_cmpi_w_ai_7(m68000_base_device &cpu) { op_cmpi_ea<2, ea_dst<2, m68k_ea::AI>>(cpu); }
// Word and long sizes need no separate A7 handler, since a step of 2 or 4 already keeps the stack
// pointer even.
void m68000_base_device::x0c58_cmpi_w_pi_7(m68000_base_device &cpu) { op_cmpi_ea<2, ea_dst<2, m68k_ea::PI>>(cpu); }
void m68000_base_device::x0c60_cmpi_w_pd_7(m68000_base_device &cpu) { op_cmpi_ea<2, ea_dst<2, m68k_ea::PD>>(cpu); }
void m68000_base_device::x0c68_cmpi_w_di_7(m68000_base_device &cpu) { op_cmpi_ea<2, ea_dst<2, m68k_ea::DI>>(cpu); }
void m68000_base_device::x0c70_cmpi_w_ix_7(m68000_base_device &cpu) { op_cmpi_ea<2, ea_dst<2, m68k_ea::IX>>(cpu); }
void m68000_base_device::x0c78_cmpi_w_aw_7(m68000_base_device &cpu) { op_cmpi_ea<2, ea_dst<2, m68k_ea::AW>>(cpu); }
void m68000_base_device::x0c79_cmpi_w_al_7(m68000_base_device &cpu) { op_cmpi_ea<2, ea_dst<2, m68k_ea::AL>>(cpu); }
// Of the CMPI handlers this is the one that can call m_cmpi_l_hook. The hook gets the data
// register's number and the immediate, not the register's value, and runs before the flags are
// written, so it still sees those of the preceding instruction.
void m68000_base_device::x0c80_cmpi_l_7(m68000_base_device &cpu) { op_cmpi_dn<4>(cpu); }
// The long memory forms go through op_cmpi_ea, which has no hook call, so a hook does not see
// these compares.
void m68000_base_device::x0c90_cmpi_l_ai_7(m68000_base_device &cpu) { op_cmpi_ea<4, ea_dst<4, m68k_ea::AI>>(cpu); }
void m68000_base_device::x0c98_cmpi_l_pi_7(m68000_base_device &cpu) { op_cmpi_ea<4, ea_dst<4, m68k_ea::PI>>(cpu); }
void m68000_base_device::x0ca0_cmpi_l_pd_7(m68000_base_device &cpu) { op_cmpi_ea<4, ea_dst<4, m68k_ea::PD>>(cpu); }
void m68000_base_device::x0ca8_cmpi_l_di_7(m68000_base_device &cpu) { op_cmpi_ea<4, ea_dst<4, m68k_ea::DI>>(cpu); }
void m68000_base_device::x0cb0_cmpi_l_ix_7(m68000_base_device &cpu) { op_cmpi_ea<4, ea_dst<4, m68k_ea::IX>>(cpu); }
void m68000_base_device::x0cb8_cmpi_l_aw_7(m68000_base_device &cpu) { op_cmpi_ea<4, ea_dst<4, m68k_ea::AW>>(cpu); }
void m68000_base_device::x0cb9_cmpi_l_al_7(m68000_base_device &cpu) { op_cmpi_ea<4, ea_dst<4, m68k_ea::AL>>(cpu); }
// Computes 0 - d - X on the low byte and keeps the rest of Dn. With a zero byte and X set, the
// result is 0xff, C and X are set and Z is cleared. With a zero byte and X clear the result is 0
// and Z keeps its earlier value, so Z ends up describing a whole multi-byte number, provided it
// was set before the first step.
void m68000_base_device::x4000_negx_b_7(m68000_base_device &cpu) { op_neg_dn<1, true>(cpu); }
// op_neg_ea works out the address once and uses it for both the read and the write. Calling
// Dst::address a second time would step An twice in the (An)+ and -(An) modes and would fetch
// further extension words in the displacement and absolute ones.
void m68000_base_device::x4010_negx_b_ai_7(m68000_base_device &cpu) { op_neg_ea<1, true, ea_dst<1, m68k_ea::AI>>(cpu); }
void m68000_base_device::x4018_negx_b_pi_7(m68000_base_device &cpu) { op_neg_ea<1, true, ea_dst<1, m68k_ea::PI>>(cpu); }
void m68000_base_device::x401f_negx_b_pi7_7(m68000_base_device &cpu) { op_neg_ea<1, true, ea_dst<1, m68k_ea::PI7>>(cpu); }
// Predecrement suits multi-precision negation: numbers are stored big-endian, so walking down from
// the end meets the least significant part first, and X carries the borrow to the next part.
void m68000_base_device::x4020_negx_b_pd_7(m68000_base_device &cpu) { op_neg_ea<1, true, ea_dst<1, m68k_ea::PD>>(cpu); }
void m68000_base_device::x4027_negx_b_pd7_7(m68000_base_device &cpu) { op_neg_ea<1, true, ea_dst<1, m68k_ea::PD7>>(cpu); }
void m68000_base_device::x4028_negx_b_di_7(m68000_base_device &cpu) { op_neg_ea<1, true, ea_dst<1, m68k_ea::DI>>(cpu); }
void m68000_base_device::x4030_negx_b_ix_7(m68000_base_device &cpu) { op_neg_ea<1, true, ea_dst<1, m68k_ea::IX>>(cpu); }
void m68000_base_device::x4038_negx_b_aw_7(m68000_base_device &cpu) { op_neg_ea<1, true, ea_dst<1, m68k_ea::AW>>(cpu); }
void m68000_base_device::x4039_negx_b_al_7(m68000_base_device &cpu) { op_neg_ea<1, true, ea_dst<1, m68k_ea::AL>>(cpu); }
// The true argument selects the NEGX path of negate, which reads X before subx_flags overwrites it
// with the new borrow. Reversing those two steps would subtract this instruction's own borrow.
void m68000_base_device::x4040_negx_w_7(m68000_base_device &cpu) { op_neg_dn<2, true>(cpu); }
void m68000_base_device::x4050_negx_w_ai_7(m68000_base_device &cpu) { op_neg_ea<2, true, ea_dst<2, m68k_ea::AI>>(cpu); }
void m68000_base_device::x4058_negx_w_pi_7(m68000_base_device &cpu) { op_neg_ea<2, true, ea_dst<2, m68k_ea::PI>>(cpu); }
void m68000_base_device::x4060_negx_w_pd_7(m68000_base_device &cpu) { op_neg_ea<2, true, ea_dst<2, m68k_ea::PD>>(cpu); }
void m68000_base_device::x4068_negx_w_di_7(m68000_base_device &cpu) { op_neg_ea<2, true, ea_dst<2, m68k_ea::DI>>(cpu); }
void m68000_base_device::x4070_negx_w_ix_7(m68000_base_device &cpu) { op_neg_ea<2, true, ea_dst<2, m68k_ea::IX>>(cpu); }
void m68000_base_device::x4078_negx_w_aw_7(m68000_base_device &cpu) { op_neg_ea<2, true, ea_dst<2, m68k_ea::AW>>(cpu); }
void m68000_base_device::x4079_negx_w_al_7(m68000_base_device &cpu) { op_neg_ea<2, true, ea_dst<2, m68k_ea::AL>>(cpu); }
// With a minuend of 0 the long borrow term reduces to the top bit of d | r. It is therefore clear
// only when d and X are both 0: for d = 0 and X = 1, r is 0xffffffff and C and X are set.
void m68000_base_device::x4080_negx_l_7(m68000_base_device &cpu) { op_neg_dn<4, true>(cpu); }
void m68000_base_device::x4090_negx_l_ai_7(m68000_base_device &cpu) { op_neg_ea<4, true, ea_dst<4, m68k_ea::AI>>(cpu); }
void m68000_base_device::x4098_negx_l_pi_7(m68000_base_device &cpu) { op_neg_ea<4, true, ea_dst<4, m68k_ea::PI>>(cpu); }
void m68000_base_device::x40a0_negx_l_pd_7(m68000_base_device &cpu) { op_neg_ea<4, true, ea_dst<4, m68k_ea::PD>>(cpu); }
void m68000_base_device::x40a8_negx_l_di_7(m68000_base_device &cpu) { op_neg_ea<4, true, ea_dst<4, m68k_ea::DI>>(cpu); }
void m68000_base_device::x40b0_negx_l_ix_7(m68000_base_device &cpu) { op_neg_ea<4, true, ea_dst<4, m68k_ea::IX>>(cpu); }
void m68000_base_device::x40b8_negx_l_aw_7(m68000_base_device &cpu) { op_neg_ea<4, true, ea_dst<4, m68k_ea::AW>>(cpu); }
void m68000_base_device::x40b9_negx_l_al_7(m68000_base_device &cpu) { op_neg_ea<4, true, ea_dst<4, m68k_ea::AL>>(cpu); }
// Only the low byte is zeroed: 0x12345678 becomes 0x12345600. The flags describe the byte written,
// not the register, so Z is set even though the register is not zero.
void m68000_base_device::x4200_clr_b_7(m68000_base_device &cpu) { op_clr_dn<1>(cpu); }
// Memory sees a single write and no read, so a device register at this address gets no read side
// effect from CLR.
void m68000_base_device::x4210_clr_b_ai_7(m68000_base_device &cpu) { op_clr_ea<1, ea_dst<1, m68k_ea::AI>>(cpu); }
void m68000_base_device::x4218_clr_b_pi_7(m68000_base_device &cpu) { op_clr_ea<1, ea_dst<1, m68k_ea::PI>>(cpu); }
void m68000_base_device::x421f_clr_b_pi7_7(m68000_base_device &cpu) { op_clr_ea<1, ea_dst<1, m68k_ea::PI7>>(cpu); }
// The address is an argument of write_at, so the predecrement is complete before the write begins,
// and An is left pointing at the cleared byte.
void m68000_base_device::x4220_clr_b_pd_7(m68000_base_device &cpu) { op_clr_ea<1, ea_dst<1, m68k_ea::PD>>(cpu); }
void m68000_base_device::x4227_clr_b_pd7_7(m68000_base_device &cpu) { op_clr_ea<1, ea_dst<1, m68k_ea::PD7>>(cpu); }
void m68000_base_device::x4228_clr_b_di_7(m68000_base_device &cpu) { op_clr_ea<1, ea_dst<1, m68k_ea::DI>>(cpu); }
void m68000_base_device::x4230_clr_b_ix_7(m68000_base_device &cpu) { op_clr_ea<1, ea_dst<1, m68k_ea::IX>>(cpu); }
void m68000_base_device::x4238_clr_b_aw_7(m68000_base_device &cpu) { op_clr_ea<1, ea_dst<1, m68k_ea::AW>>(cpu); }
void m68000_base_device::x4239_clr_b_al_7(m68000_base_device &cpu) { op_clr_ea<1, ea_dst<1, m68k_ea::AL>>(cpu); }
// The upper half of Dn survives, so code that needs a clean 32-bit register has to use the long
// form.
void m68000_base_device::x4240_clr_w_7(m68000_base_device &cpu) { op_clr_dn<2>(cpu); }
void m68000_base_device::x4250_clr_w_ai_7(m68000_base_device &cpu) { op_clr_ea<2, ea_dst<2, m68k_ea::AI>>(cpu); }
void m68000_base_device::x4258_clr_w_pi_7(m68000_base_device &cpu) { op_clr_ea<2, ea_dst<2, m68k_ea::PI>>(cpu); }
void m68000_base_device::x4260_clr_w_pd_7(m68000_base_device &cpu) { op_clr_ea<2, ea_dst<2, m68k_ea::PD>>(cpu); }
void m68000_base_device::x4268_clr_w_di_7(m68000_base_device &cpu) { op_clr_ea<2, ea_dst<2, m68k_ea::DI>>(cpu); }
void m68000_base_device::x4270_clr_w_ix_7(m68000_base_device &cpu) { op_clr_ea<2, ea_dst<2, m68k_ea::IX>>(cpu); }
void m68000_base_device::x4278_clr_w_aw_7(m68000_base_device &cpu) { op_clr_ea<2, ea_dst<2, m68k_ea::AW>>(cpu); }
void m68000_base_device::x4279_clr_w_al_7(m68000_base_device &cpu) { op_clr_ea<2, ea_dst<2, m68k_ea::AL>>(cpu); }
void m68000_base_device::x4280_clr_l_7(m68000_base_device &cpu) { op_clr_dn<4>(cpu); }
void m68000_base_device::x4290_clr_l_ai_7(m68000_base_device &cpu) { op_clr_ea<4, ea_dst<4, m68k_ea::AI>>(cpu); }
void m68000_base_device::x4298_clr_l_pi_7(m68000_base_device &cpu) { op_clr_ea<4, ea_dst<4, m68k_ea::PI>>(cpu); }
void m68000_base_device::x42a0_clr_l_pd_7(m68000_base_device &cpu) { op_clr_ea<4, ea_dst<4, m68k_ea::PD>>(cpu); }
void m68000_base_device::x42a8_clr_l_di_7(m68000_base_device &cpu) { op_clr_ea<4, ea_dst<4, m68k_ea::DI>>(cpu); }
void m68000_base_device::x42b0_clr_l_ix_7(m68000_base_device &cpu) { op_clr_ea<4, ea_dst<4, m68k_ea::IX>>(cpu); }
void m68000_base_device::x42b8_clr_l_aw_7(m68000_base_device &cpu) { op_clr_ea<4, ea_dst<4, m68k_ea::AW>>(cpu); }
void m68000_base_device::x42b9_clr_l_al_7(m68000_base_device &cpu) { op_clr_ea<4, ea_dst<4, m68k_ea::AL>>(cpu); }
// Unlike NEGX, this ignores the incoming X and sets Z afresh, so it fits the first, least
// significant step of a longer negation. X is then a copy of C, which is set for every operand but
// 0. A byte of 0x80 negates to itself and sets V, as +128 does not fit in a signed byte.
void m68000_base_device::x4400_neg_b_7(m68000_base_device &cpu) { op_neg_dn<1, false>(cpu); }
// In the memory forms negate stores the flags before write_at runs, so anything the write triggers
// already finds the new condition codes.
void m68000_base_device::x4410_neg_b_ai_7(m68000_base_device &cpu) { op_neg_ea<1, false, ea_dst<1, m68k_ea::AI>>(cpu); }
void m68000_base_device::x4418_neg_b_pi_7(m68000_base_device &cpu) { op_neg_ea<1, false, ea_dst<1, m68k_ea::PI>>(cpu); }
void m68000_base_device::x441f_neg_b_pi7_7(m68000_base_device &cpu) { op_neg_ea<1, false, ea_dst<1, m68k_ea::PI7>>(cpu); }
void m68000_base_device::x4420_neg_b_pd_7(m68000_base_device &cpu) { op_neg_ea<1, false, ea_dst<1, m68k_ea::PD>>(cpu); }
void m68000_base_device::x4427_neg_b_pd7_7(m68000_base_device &cpu) { op_neg_ea<1, false, ea_dst<1, m68k_ea::PD7>>(cpu); }
void m68000_base_device::x4428_neg_b_di_7(m68000_base_device &cpu) { op_neg_ea<1, false, ea_dst<1, m68k_ea::DI>>(cpu); }
void m68000_base_device::x4430_neg_b_ix_7(m68000_base_device &cpu) { op_neg_ea<1, false, ea_dst<1, m68k_ea::IX>>(cpu); }
void m68000_base_device::x4438_neg_b_aw_7(m68000_base_device &cpu) { op_neg_ea<1, false, ea_dst<1, m68k_ea::AW>>(cpu); }
void m68000_base_device::x4439_neg_b_al_7(m68000_base_device &cpu) { op_neg_ea<1, false, ea_dst<1, m68k_ea::AL>>(cpu); }
// Negating 1 gives 0xffffffff in 32 bits and stores 0xffff. After the shift by 8, bits 7 and 8 of
// the flag word are both set, which gives N and C without a separate carry calculation.
void m68000_base_device::x4440_neg_w_7(m68000_base_device &cpu) { op_neg_dn<2, false>(cpu); }
void m68000_base_device::x4450_neg_w_ai_7(m68000_base_device &cpu) { op_neg_ea<2, false, ea_dst<2, m68k_ea::AI>>(cpu); }
void m68000_base_device::x4458_neg_w_pi_7(m68000_base_device &cpu) { op_neg_ea<2, false, ea_dst<2, m68k_ea::PI>>(cpu); }
void m68000_base_device::x4460_neg_w_pd_7(m68000_base_device &cpu) { op_neg_ea<2, false, ea_dst<2, m68k_ea::PD>>(cpu); }
void m68000_base_device::x4468_neg_w_di_7(m68000_base_device &cpu) { op_neg_ea<2, false, ea_dst<2, m68k_ea::DI>>(cpu); }
void m68000_base_device::x4470_neg_w_ix_7(m68000_base_device &cpu) { op_neg_ea<2, false, ea_dst<2, m68k_ea::IX>>(cpu); }
void m68000_base_device::x4478_neg_w_aw_7(m68000_base_device &cpu) { op_neg_ea<2, false, ea_dst<2, m68k_ea::AW>>(cpu); }
void m68000_base_device::x4479_neg_w_al_7(m68000_base_device &cpu) { op_neg_ea<2, false, ea_dst<2, m68k_ea::AL>>(cpu); }
// 0x80000000 is the one long value that overflows: it negates to itself, with N, V, C and X all
// set.
void m68000_base_device::x4480_neg_l_7(m68000_base_device &cpu) { op_neg_dn<4, false>(cpu); }
void m68000_base_device::x4490_neg_l_ai_7(m68000_base_device &cpu) { op_neg_ea<4, false, ea_dst<4, m68k_ea::AI>>(cpu); }
void m68000_base_device::x4498_neg_l_pi_7(m68000_base_device &cpu) { op_neg_ea<4, false, ea_dst<4, m68k_ea::PI>>(cpu); }
void m68000_base_device::x44a0_neg_l_pd_7(m68000_base_device &cpu) { op_neg_ea<4, false, ea_dst<4, m68k_ea::PD>>(cpu); }
void m68000_base_device::x44a8_neg_l_di_7(m68000_base_device &cpu) { op_neg_ea<4, false, ea_dst<4, m68k_ea::DI>>(cpu); }
void m68000_base_device::x44b0_neg_l_ix_7(m68000_base_device &cpu) { op_neg_ea<4, false, ea_dst<4, m68k_ea::IX>>(cpu); }
void m68000_base_device::x44b8_neg_l_aw_7(m68000_base_device &cpu) { op_neg_ea<4, false, ea_dst<4, m68k_ea::AW>>(cpu); }
void m68000_base_device::x44b9_neg_l_al_7(m68000_base_device &cpu) { op_neg_ea<4, false, ea_dst<4, m68k_ea::AL>>(cpu); }
// Masking to the operand size comes first, so bits above it cannot hide a zero: D0 = 0x00000100
// tests as zero here but not in the word or long form.
void m68000_base_device::x4a00_tst_b_7(m68000_base_device &cpu) { op_tst_dn<1>(cpu); }
// Reads the operand and writes nothing back. The read is a real bus access, so a device register
// may react to it, and (An)+ or -(An) still moves the register.
void m68000_base_device::x4a10_tst_b_ai_7(m68000_base_device &cpu) { op_tst_ea<1, ea_dst<1, m68k_ea::AI>>(cpu); }
void m68000_base_device::x4a18_tst_b_pi_7(m68000_base_device &cpu) { op_tst_ea<1, ea_dst<1, m68k_ea::PI>>(cpu); }
void m68000_base_device::x4a1f_tst_b_pi7_7(m68000_base_device &cpu) { op_tst_ea<1, ea_dst<1, m68k_ea::PI7>>(cpu); }
void m68000_base_device::x4a20_tst_b_pd_7(m68000_base_device &cpu) { op_tst_ea<1, ea_dst<1, m68k_ea::PD>>(cpu); }
void m68000_base_device::x4a27_tst_b_pd7_7(m68000_base_device &cpu) { op_tst_ea<1, ea_dst<1, m68k_ea::PD7>>(cpu); }
void m68000_base_device::x4a28_tst_b_di_7(m68000_base_device &cpu) { op_tst_ea<1, ea_dst<1, m68k_ea::DI>>(cpu); }
void m68000_base_device::x4a30_tst_b_ix_7(m68000_base_device &cpu) { op_tst_ea<1, ea_dst<1, m68k_ea::IX>>(cpu); }
void m68000_base_device::x4a38_tst_b_aw_7(m68000_base_device &cpu) { op_tst_ea<1, ea_dst<1, m68k_ea::AW>>(cpu); }
void m68000_base_device::x4a39_tst_b_al_7(m68000_base_device &cpu) { op_tst_ea<1, ea_dst<1, m68k_ea::AL>>(cpu); }
// The sign is that of bit 15: 0x00018000 is masked to 0x8000 and tests negative, while the long
// form sees the same register as positive.
void m68000_base_device::x4a40_tst_w_7(m68000_base_device &cpu) { op_tst_dn<2>(cpu); }
void m68000_base_device::x4a50_tst_w_ai_7(m68000_base_device &cpu) { op_tst_ea<2, ea_dst<2, m68k_ea::AI>>(cpu); }
void m68000_base_device::x4a58_tst_w_pi_7(m68000_base_device &cpu) { op_tst_ea<2, ea_dst<2, m68k_ea::PI>>(cpu); }
void m68000_base_device::x4a60_tst_w_pd_7(m68000_base_device &cpu) { op_tst_ea<2, ea_dst<2, m68k_ea::PD>>(cpu); }
void m68000_base_device::x4a68_tst_w_di_7(m68000_base_device &cpu) { op_tst_ea<2, ea_dst<2, m68k_ea::DI>>(cpu); }
void m68000_base_device::x4a70_tst_w_ix_7(m68000_base_device &cpu) { op_tst_ea<2, ea_dst<2, m68k_ea::IX>>(cpu); }
void m68000_base_device::x4a78_tst_w_aw_7(m68000_base_device &cpu) { op_tst_ea<2, ea_dst<2, m68k_ea::AW>>(cpu); }
void m68000_base_device::x4a79_tst_w_al_7(m68000_base_device &cpu) { op_tst_ea<2, ea_dst<2, m68k_ea::AL>>(cpu); }
void m68000_base_device::x4a80_tst_l_7(m68000_base_device &cpu) { op_tst_dn<4>(cpu); }
void m68000_base_device::x4a90_tst_l_ai_7(m68000_base_device &cpu) { op_tst_ea<4, ea_dst<4, m68k_ea::AI>>(cpu); }
void m68000_base_device::x4a98_tst_l_pi_7(m68000_base_device &cpu) { op_tst_ea<4, ea_dst<4, m68k_ea::PI>>(cpu); }
void m68000_base_device::x4aa0_tst_l_pd_7(m68000_base_device &cpu) { op_tst_ea<4, ea_dst<4, m68k_ea::PD>>(cpu); }
void m68000_base_device::x4aa8_tst_l_di_7(m68000_base_device &cpu) { op_tst_ea<4, ea_dst<4, m68k_ea::DI>>(cpu); }
void m68000_base_device::x4ab0_tst_l_ix_7(m68000_base_device &cpu) { op_tst_ea<4, ea_dst<4, m68k_ea::IX>>(cpu); }
void m68000_base_device::x4ab8_tst_l_aw_7(m68000_base_device &cpu) { op_tst_ea<4, ea_dst<4, m68k_ea::AW>>(cpu); }
void m68000_base_device::x4ab9_tst_l_al_7(m68000_base_device &cpu) { op_tst_ea<4, ea_dst<4, m68k_ea::AL>>(cpu); }
// The destination register comes from opcode bits 9-11 and the source from bits 0-2, and the
// subtraction is destination minus source. For 0xb200, CMP.B D0,D1 with D0 = 7 and D1 = 5, the
// result is 0xfffffffe, so C and N are set: D1 is the lower one.
void m68000_base_device::xb000_cmp_b_7(m68000_base_device &cpu) { op_cmp<1, ea_src<1, m68k_ea::DREG>>(cpu); }
void m68000_base_device::xb010_cmp_b_ai_7(m68000_base_device &cpu) { op_cmp<1, ea_src<1, m68k_ea::AI>>(cpu); }
// A compare loop can rely on An having moved past the byte whether or not the values match.
void m68000_base_device::xb018_cmp_b_pi_7(m68000_base_device &cpu) { op_cmp<1, ea_src<1, m68k_ea::PI>>(cpu); }
void m68000_base_device::xb01f_cmp_b_pi7_7(m68000_base_device &cpu) { op_cmp<1, ea_src<1, m68k_ea::PI7>>(cpu); }
void m68000_base_device::xb020_cmp_b_pd_7(m68000_base_device &cpu) { op_cmp<1, ea_src<1, m68k_ea::PD>>(cpu); }
void m68000_base_device::xb027_cmp_b_pd7_7(m68000_base_device &cpu) { op_cmp<1, ea_src<1, m68k_ea::PD7>>(cpu); }
void m68000_base_device::xb028_cmp_b_di_7(m68000_base_device &cpu) { op_cmp<1, ea_src<1, m68k_ea::DI>>(cpu); }
void m68000_base_device::xb030_cmp_b_ix_7(m68000_base_device &cpu) { op_cmp<1, ea_src<1, m68k_ea::IX>>(cpu); }
void m68000_base_device::xb038_cmp_b_aw_7(m68000_base_device &cpu) { op_cmp<1, ea_src<1, m68k_ea::AW>>(cpu); }
void m68000_base_device::xb039_cmp_b_al_7(m68000_base_device &cpu) { op_cmp<1, ea_src<1, m68k_ea::AL>>(cpu); }
// ea_src delivers a value and never an address to write to, which is why the CMP handlers can
// accept PC-relative and immediate operands that the ea_dst handlers here do not use.
void m68000_base_device::xb03a_cmp_b_pcdi_7(m68000_base_device &cpu) { op_cmp<1, ea_src<1, m68k_ea::PCDI>>(cpu); }
void m68000_base_device::xb03b_cmp_b_pcix_7(m68000_base_device &cpu) { op_cmp<1, ea_src<1, m68k_ea::PCIX>>(cpu); }
// The same comparison as CMPI.B #imm,Dn at 0x0c00 under another encoding; here Dn is taken from
// bits 9-11, there from bits 0-2.
void m68000_base_device::xb03c_cmp_b_i_7(m68000_base_device &cpu) { op_cmp<1, ea_src<1, m68k_ea::IMM>>(cpu); }
void m68000_base_device::xb040_cmp_w_7(m68000_base_device &cpu) { op_cmp<2, ea_src<2, m68k_ea::DREG>>(cpu); }
// Address registers appear as a source in word and long size only; there is no byte handler for
// them. The word form compares just the low half of An.
void m68000_base_device::xb048_cmp_w_7(m68000_base_device &cpu) { op_cmp<2, ea_src<2, m68k_ea::AREG>>(cpu); }
void m68000_base_device::xb050_cmp_w_ai_7(m68000_base_device &cpu) { op_cmp<2, ea_src<2, m68k_ea::AI>>(cpu); }
void m68000_base_device::xb058_cmp_w_pi_7(m68000_base_device &cpu) { op_cmp<2, ea_src<2, m68k_ea::PI>>(cpu); }
void m68000_base_device::xb060_cmp_w_pd_7(m68000_base_device &cpu) { op_cmp<2, ea_src<2, m68k_ea::PD>>(cpu); }
void m68000_base_device::xb068_cmp_w_di_7(m68000_base_device &cpu) { op_cmp<2, ea_src<2, m68k_ea::DI>>(cpu); }
void m68000_base_device::xb070_cmp_w_ix_7(m68000_base_device &cpu) { op_cmp<2, ea_src<2, m68k_ea::IX>>(cpu); }
void m68000_base_device::xb078_cmp_w_aw_7(m68000_base_device &cpu) { op_cmp<2, ea_src<2, m68k_ea::AW>>(cpu); }
void m68000_base_device::xb079_cmp_w_al_7(m68000_base_device &cpu) { op_cmp<2, ea_src<2, m68k_ea::AL>>(cpu); }
void m68000_base_device::xb07a_cmp_w_pcdi_7(m68000_base_device &cpu) { op_cmp<2, ea_src<2, m68k_ea::PCDI>>(cpu); }
void m68000_base_device::xb07b_cmp_w_pcix_7(m68000_base_device &cpu) { op_cmp<2, ea_src<2, m68k_ea::PCIX>>(cpu); }
void m68000_base_device::xb07c_cmp_w_i_7(m68000_base_device &cpu) { op_cmp<2, ea_src<2, m68k_ea::IMM>>(cpu); }
// At this size the borrow has to be derived from the operands: comparing 0 with 1 gives
// 0xffffffff, and the borrow term shifts down to 0x1ff, setting C through bit 8.
void m68000_base_device::xb080_cmp_l_7(m68000_base_device &cpu) { op_cmp<4, ea_src<4, m68k_ea::DREG>>(cpu); }
void m68000_base_device::xb088_cmp_l_7(m68000_base_device &cpu) { op_cmp<4, ea_src<4, m68k_ea::AREG>>(cpu); }
void m68000_base_device::xb090_cmp_l_ai_7(m68000_base_device &cpu) { op_cmp<4, ea_src<4, m68k_ea::AI>>(cpu); }
void m68000_base_device::xb098_cmp_l_pi_7(m68000_base_device &cpu) { op_cmp<4, ea_src<4, m68k_ea::PI>>(cpu); }
void m68000_base_device::xb0a0_cmp_l_pd_7(m68000_base_device &cpu) { op_cmp<4, ea_src<4, m68k_ea::PD>>(cpu); }
void m68000_base_device::xb0a8_cmp_l_di_7(m68000_base_device &cpu) { op_cmp<4, ea_src<4, m68k_ea::DI>>(cpu); }
void m68000_base_device::xb0b0_cmp_l_ix_7(m68000_base_device &cpu) { op_cmp<4, ea_src<4, m68k_ea::IX>>(cpu); }
void m68000_base_device::xb0b8_cmp_l_aw_7(m68000_base_device &cpu) { op_cmp<4, ea_src<4, m68k_ea::AW>>(cpu); }
void m68000_base_device::xb0b9_cmp_l_al_7(m68000_base_device &cpu) { op_cmp<4, ea_src<4, m68k_ea::AL>>(cpu); }
void m68000_base_device::xb0ba_cmp_l_pcdi_7(m68000_base_device &cpu) { op_cmp<4, ea_src<4, m68k_ea::PCDI>>(cpu); }
void m68000_base_device::xb0bb_cmp_l_pcix_7(m68000_base_device &cpu) { op_cmp<4, ea_src<4, m68k_ea::PCIX>>(cpu); }
// This long immediate compare goes through op_cmp, so it does not reach m_cmpi_l_hook, although it
// can test the same register against the same value as 0x0c80.
void m68000_base_device::xb0bc_cmp_l_i_7(m68000_base_device &cpu) { op_cmp<4, ea_src<4, m68k_ea::IMM>>(cpu); }
// The size argument covers only the source: the flags come from a full 32-bit subtraction. A
// source word of 0x8000 is extended to 0xffff8000 and equals an An holding that value; a plain
// 16-bit compare would also match 0x00008000.
void m68000_base_device::xb0c0_cmpa_w_7(m68000_base_device &cpu) { op_cmpa<2, ea_src<2, m68k_ea::DREG>>(cpu); }
void m68000_base_device::xb0c8_cmpa_w_7(m68000_base_device &cpu) { op_cmpa<2, ea_src<2, m68k_ea::AREG>>(cpu); }
void m68000_base_device::xb0d0_cmpa_w_ai_7(m68000_base_device &cpu) { op_cmpa<2, ea_src<2, m68k_ea::AI>>(cpu); }
// An is read after the source, so when both fields name the same register the stepped value is
// compared. With A0 = 0x1000, CMPA.W (A0)+,A0 compares 0x1002 with the word found at 0x1000.
void m68000_base_device::xb0d8_cmpa_w_pi_7(m68000_base_device &cpu) { op_cmpa<2, ea_src<2, m68k_ea::PI>>(cpu); }
void m68000_base_device::xb0e0_cmpa_w_pd_7(m68000_base_device &cpu) { op_cmpa<2, ea_src<2, m68k_ea::PD>>(cpu); }
void m68000_base_device::xb0e8_cmpa_w_di_7(m68000_base_device &cpu) { op_cmpa<2, ea_src<2, m68k_ea::DI>>(cpu); }
void m68000_base_device::xb0f0_cmpa_w_ix_7(m68000_base_device &cpu) { op_cmpa<2, ea_src<2, m68k_ea::IX>>(cpu); }
void m68000_base_device::xb0f8_cmpa_w_aw_7(m68000_base_device &cpu) { op_cmpa<2, ea_src<2, m68k_ea::AW>>(cpu); }
void m68000_base_device::xb0f9_cmpa_w_al_7(m68000_base_device &cpu) { op_cmpa<2, ea_src<2, m68k_ea::AL>>(cpu); }
void m68000_base_device::xb0fa_cmpa_w_pcdi_7(m68000_base_device &cpu) { op_cmpa<2, ea_src<2, m68k_ea::PCDI>>(cpu); }
void m68000_base_device::xb0fb_cmpa_w_pcix_7(m68000_base_device &cpu) { op_cmpa<2, ea_src<2, m68k_ea::PCIX>>(cpu); }
// The immediate word is sign-extended too, so #0xffff matches only an address register holding
// 0xffffffff.
void m68000_base_device::xb0fc_cmpa_w_i_7(m68000_base_device &cpu) { op_cmpa<2, ea_src<2, m68k_ea::IMM>>(cpu); }
// The source register is stepped before the destination register is read, so naming one register
// twice compares neighbouring bytes. Opcode 0xb108 with A0 = 0x1000 compares the byte at 0x1001
// with the one at 0x1000 and leaves A0 at 0x1002.
void m68000_base_device::xb108_cmpm_b_7(m68000_base_device &cpu) { op_cmpm<1, false, false>(cpu); }
// The two flags are in the order Ay, Ax. Here the source is A7, which moves by 2, while the
// destination moves by 1. Swapping them would leave the stack pointer odd.
void m68000_base_device::xb10f_cmpm_b_7(m68000_base_device &cpu) { op_cmpm<1, true, false>(cpu); }
// The A7 flags have no effect beyond byte size, because an_step then yields the size itself, so
// false, false also serves opcodes that name A7.
void m68000_base_device::xb148_cmpm_w_7(m68000_base_device &cpu) { op_cmpm<2, false, false>(cpu); }
void m68000_base_device::xb188_cmpm_l_7(m68000_base_device &cpu) { op_cmpm<4, false, false>(cpu); }
// The source is already 32 bits wide and is used unchanged. Since addresses are unsigned, C is the
// flag that orders them: 0x80000000 against 0x7fffffff leaves C clear, while V is set because the
// signed difference overflows.
void m68000_base_device::xb1c0_cmpa_l_7(m68000_base_device &cpu) { op_cmpa<4, ea_src<4, m68k_ea::DREG>>(cpu); }
void m68000_base_device::xb1c8_cmpa_l_7(m68000_base_device &cpu) { op_cmpa<4, ea_src<4, m68k_ea::AREG>>(cpu); }
void m68000_base_device::xb1d0_cmpa_l_ai_7(m68000_base_device &cpu) { op_cmpa<4, ea_src<4, m68k_ea::AI>>(cpu); }
// The long step is 4, so with A0 = 0x1000 in both fields the value compared is 0x1004.
void m68000_base_device::xb1d8_cmpa_l_pi_7(m68000_base_device &cpu) { op_cmpa<4, ea_src<4, m68k_ea::PI>>(cpu); }
void m68000_base_device::xb1e0_cmpa_l_pd_7(m68000_base_device &cpu) { op_cmpa<4, ea_src<4, m68k_ea::PD>>(cpu); }
void m68000_base_device::xb1e8_cmpa_l_di_7(m68000_base_device &cpu) { op_cmpa<4, ea_src<4, m68k_ea::DI>>(cpu); }
void m68000_base_device::xb1f0_cmpa_l_ix_7(m68000_base_device &cpu) { op_cmpa<4, ea_src<4, m68k_ea::IX>>(cpu); }
void m68000_base_device::xb1f8_cmpa_l_aw_7(m68000_base_device &cpu) { op_cmpa<4, ea_src<4, m68k_ea::AW>>(cpu); }
void m68000_base_device::xb1f9_cmpa_l_al_7(m68000_base_device &cpu) { op_cmpa<4, ea_src<4, m68k_ea::AL>>(cpu); }
void m68000_base_device::xb1fa_cmpa_l_pcdi_7(m68000_base_device &cpu) { op_cmpa<4, ea_src<4, m68k_ea::PCDI>>(cpu); }
void m68000_base_device::xb1fb_cmpa_l_pcix_7(m68000_base_device &cpu) { op_cmpa<4, ea_src<4, m68k_ea::PCIX>>(cpu); }
void m68000_base_device::xb1fc_cmpa_l_i_7(m68000_base_device &cpu) { op_cmpa<4, ea_src<4, m68k_ea::IMM>>(cpu); }
// Bits 9-11 of 0xbf08 are all ones, so the destination is A7: it moves by 2 and the source by 1.
void m68000_base_device::xbf08_cmpm_b_7(m68000_base_device &cpu) { op_cmpm<1, false, true>(cpu); }
// Both fields name A7, and each access moves it by 2. From 0x1000 the source byte is read at
// 0x1000 and the destination byte at 0x1002, and A7 ends at 0x1004.
void m68000_base_device::xbf0f_cmpm_b_7(m68000_base_device &cpu) { op_cmpm<1, true, true>(cpu); }
