// Compare, negate, clear and test: CMP, CMPA, CMPI, CMPM, NEG, NEGX, CLR
// and TST, one handler per row over the shared instruction bodies.
#include "devices/cpu/m68k/m68kops_arith.h"

using namespace m68k_arith;

void m68000_base_device::x0c00_cmpi_b_7() { op_cmpi_dn<1>(*this); }
void m68000_base_device::x0c40_cmpi_w_7() { op_cmpi_dn<2>(*this); }
void m68000_base_device::x0c80_cmpi_l_7() { op_cmpi_dn<4>(*this); }
void m68000_base_device::x4000_negx_b_7() { op_neg_dn<1, true>(*this); }
void m68000_base_device::x4040_negx_w_7() { op_neg_dn<2, true>(*this); }
void m68000_base_device::x4080_negx_l_7() { op_neg_dn<4, true>(*this); }
void m68000_base_device::x4200_clr_b_7() { op_clr_dn<1>(*this); }
void m68000_base_device::x4240_clr_w_7() { op_clr_dn<2>(*this); }
void m68000_base_device::x4280_clr_l_7() { op_clr_dn<4>(*this); }
void m68000_base_device::x4400_neg_b_7() { op_neg_dn<1, false>(*this); }
void m68000_base_device::x4440_neg_w_7() { op_neg_dn<2, false>(*this); }
void m68000_base_device::x4480_neg_l_7() { op_neg_dn<4, false>(*this); }
void m68000_base_device::x4a00_tst_b_7() { op_tst_dn<1>(*this); }
void m68000_base_device::x4a40_tst_w_7() { op_tst_dn<2>(*this); }
void m68000_base_device::x4a80_tst_l_7() { op_tst_dn<4>(*this); }
void m68000_base_device::xb000_cmp_b_7() { op_cmp<1, src_dy<1>>(*this); }
void m68000_base_device::xb03c_cmp_b_i_7() { op_cmp<1, src_imm<1>>(*this); }
void m68000_base_device::xb040_cmp_w_7() { op_cmp<2, src_dy<2>>(*this); }
void m68000_base_device::xb048_cmp_w_7() { op_cmp<2, src_ay<2>>(*this); }
void m68000_base_device::xb07c_cmp_w_i_7() { op_cmp<2, src_imm<2>>(*this); }
void m68000_base_device::xb080_cmp_l_7() { op_cmp<4, src_dy<4>>(*this); }
void m68000_base_device::xb088_cmp_l_7() { op_cmp<4, src_ay<4>>(*this); }
void m68000_base_device::xb0bc_cmp_l_i_7() { op_cmp<4, src_imm<4>>(*this); }
void m68000_base_device::xb0c0_cmpa_w_7() { op_cmpa<2, src_dy<2>>(*this); }
void m68000_base_device::xb0c8_cmpa_w_7() { op_cmpa<2, src_ay<2>>(*this); }
void m68000_base_device::xb0fc_cmpa_w_i_7() { op_cmpa<2, src_imm<2>>(*this); }
void m68000_base_device::xb1c0_cmpa_l_7() { op_cmpa<4, src_dy<4>>(*this); }
void m68000_base_device::xb1c8_cmpa_l_7() { op_cmpa<4, src_ay<4>>(*this); }
void m68000_base_device::xb1fc_cmpa_l_i_7() { op_cmpa<4, src_imm<4>>(*this); }
