// Addition and subtraction: ADD, ADDA, ADDI, ADDQ, ADDX and their SUB
// counterparts, one handler per row over the shared instruction bodies.
#include "devices/cpu/m68k/m68kops_arith.h"

using namespace m68k_arith;

// op_imm_dn<1, true> subtracts the immediate from the low byte of Dn and leaves bits 8-31 alone.
// The difference is formed in 32 bits, so the borrow lands in bit 8, where the C and X words want
// it: a low byte of 0x00 minus 1 gives 0xffffffff, which stores 0xff and sets N, C and X.
void m68000_base_device::x0400_subi_b_7() { op_imm_dn<1, true>(*this); }
void m68000_base_device::x0440_subi_w_7() { op_imm_dn<2, true>(*this); }
void m68000_base_device::x0480_subi_l_7() { op_imm_dn<4, true>(*this); }
void m68000_base_device::x0600_addi_b_7() { op_imm_dn<1, false>(*this); }
void m68000_base_device::x0640_addi_w_7() { op_imm_dn<2, false>(*this); }
// A 32-bit sum has no bit 32 to hold the carry, so add_flags<4> rebuilds it from the operands.
// 0xffffffff + 1 gives 0, and the carry term shifts down to 0x1ff, whose bit 8 sets C and X.
void m68000_base_device::x0680_addi_l_7() { op_imm_dn<4, false>(*this); }
// The count sits in opcode bits 9-11, and quick() turns a field of 0 into 8 while 1 to 7 stand for
// themselves.
void m68000_base_device::x5000_addq_b_7() { op_quick_dn<1, false>(*this); }
void m68000_base_device::x5040_addq_w_7() { op_quick_dn<2, false>(*this); }
// The word form shares its body with the long form at 0x5088: both change the whole address
// register and leave the flags as they were. Using op_quick_dn<2> here would lose the carry into
// the upper half.
void m68000_base_device::x5048_addq_w_7() { op_quick_an<false>(*this); }
void m68000_base_device::x5080_addq_l_7() { op_quick_dn<4, false>(*this); }
void m68000_base_device::x5088_addq_l_7() { op_quick_an<false>(*this); }
void m68000_base_device::x5100_subq_b_7() { op_quick_dn<1, true>(*this); }
void m68000_base_device::x5140_subq_w_7() { op_quick_dn<2, true>(*this); }
void m68000_base_device::x5148_subq_w_7() { op_quick_an<true>(*this); }
void m68000_base_device::x5180_subq_l_7() { op_quick_dn<4, true>(*this); }
void m68000_base_device::x5188_subq_l_7() { op_quick_an<true>(*this); }
void m68000_base_device::x9000_sub_b_7() { op_to_dn<1, true, src_dy<1>>(*this); }
void m68000_base_device::x903c_sub_b_i_7() { op_to_dn<1, true, src_imm<1>>(*this); }
void m68000_base_device::x9040_sub_w_7() { op_to_dn<2, true, src_dy<2>>(*this); }
void m68000_base_device::x9048_sub_w_7() { op_to_dn<2, true, src_ay<2>>(*this); }
void m68000_base_device::x907c_sub_w_i_7() { op_to_dn<2, true, src_imm<2>>(*this); }
void m68000_base_device::x9080_sub_l_7() { op_to_dn<4, true, src_dy<4>>(*this); }
void m68000_base_device::x9088_sub_l_7() { op_to_dn<4, true, src_ay<4>>(*this); }
void m68000_base_device::x90bc_sub_l_i_7() { op_to_dn<4, true, src_imm<4>>(*this); }
void m68000_base_device::x90c0_suba_w_7() { op_adda<2, true, src_dy<2>>(*this); }
void m68000_base_device::x90c8_suba_w_7() { op_adda<2, true, src_ay<2>>(*this); }
void m68000_base_device::x90fc_suba_w_i_7() { op_adda<2, true, src_imm<2>>(*this); }
// SUBX also takes away the incoming X, and Z can only go from set to clear, so a multi-word chain
// must start with Z set. With both bytes 0 and X set the result is 0xff, C and X are set and Z is
// cleared.
void m68000_base_device::x9100_subx_b_7() { op_x_reg<1, true>(*this); }
void m68000_base_device::x9140_subx_w_7() { op_x_reg<2, true>(*this); }
void m68000_base_device::x9180_subx_l_7() { op_x_reg<4, true>(*this); }
void m68000_base_device::x91c0_suba_l_7() { op_adda<4, true, src_dy<4>>(*this); }
void m68000_base_device::x91c8_suba_l_7() { op_adda<4, true, src_ay<4>>(*this); }
void m68000_base_device::x91fc_suba_l_i_7() { op_adda<4, true, src_imm<4>>(*this); }
void m68000_base_device::xd000_add_b_7() { op_to_dn<1, false, src_dy<1>>(*this); }
void m68000_base_device::xd03c_add_b_i_7() { op_to_dn<1, false, src_imm<1>>(*this); }
void m68000_base_device::xd040_add_w_7() { op_to_dn<2, false, src_dy<2>>(*this); }
void m68000_base_device::xd048_add_w_7() { op_to_dn<2, false, src_ay<2>>(*this); }
void m68000_base_device::xd07c_add_w_i_7() { op_to_dn<2, false, src_imm<2>>(*this); }
void m68000_base_device::xd080_add_l_7() { op_to_dn<4, false, src_dy<4>>(*this); }
void m68000_base_device::xd088_add_l_7() { op_to_dn<4, false, src_ay<4>>(*this); }
void m68000_base_device::xd0bc_add_l_i_7() { op_to_dn<4, false, src_imm<4>>(*this); }
// op_adda sign-extends a word source before the 32-bit addition, so 0xffff lowers An by 1. No flag
// is written.
void m68000_base_device::xd0c0_adda_w_7() { op_adda<2, false, src_dy<2>>(*this); }
void m68000_base_device::xd0c8_adda_w_7() { op_adda<2, false, src_ay<2>>(*this); }
void m68000_base_device::xd0fc_adda_w_i_7() { op_adda<2, false, src_imm<2>>(*this); }
void m68000_base_device::xd100_addx_b_7() { op_x_reg<1, false>(*this); }
void m68000_base_device::xd140_addx_w_7() { op_x_reg<2, false>(*this); }
void m68000_base_device::xd180_addx_l_7() { op_x_reg<4, false>(*this); }
void m68000_base_device::xd1c0_adda_l_7() { op_adda<4, false, src_dy<4>>(*this); }
void m68000_base_device::xd1c8_adda_l_7() { op_adda<4, false, src_ay<4>>(*this); }
void m68000_base_device::xd1fc_adda_l_i_7() { op_adda<4, false, src_imm<4>>(*this); }
