// Address and register moves: MOVEA, LEA, PEA, LINK, UNLK, EXG, SWAP, EXT,
// MOVEQ, MOVEP and MOVEM.
#include "devices/cpu/m68k/m68kops_ea.h"

namespace {

using namespace m68k_ea;

// The four helpers decode register fields from the current opcode: bits 9 to 11 for x, bits 0 to 2
// for y. Data registers are at index 0 to 7 of m_regs and address registers at 8 to 15, so index
// 15 is A7. They return references, so assigning to the result changes the register.
inline std::uint32_t &dx(m68000_base_device &cpu) { return cpu.m_regs[(cpu.m_ir >> 9) & 7]; }
inline std::uint32_t &ax(m68000_base_device &cpu) { return cpu.m_regs[8 + ((cpu.m_ir >> 9) & 7)]; }
inline std::uint32_t &dy(m68000_base_device &cpu) { return cpu.m_regs[cpu.m_ir & 7]; }
inline std::uint32_t &ay(m68000_base_device &cpu) { return cpu.m_regs[8 + (cpu.m_ir & 7)]; }

// Flags untouched; a word is sign-extended into all of An.
template <unsigned Match, unsigned Mask>
inline void movea_op(m68000_base_device &cpu)
{
	// Bits 12 and 13 hold the size: 3 is a word (0x3040), and the 2 of the other patterns (0x2040)
	// is a long.
	constexpr int Sz = ((Match >> 12) & 3) == 3 ? W : L;
	const std::uint32_t v = read_ea<src_mode(Match, Mask), Sz>(cpu, cpu.m_ir);
	// The load is the last write to An, so the loaded value wins when the source mode also steps
	// the same register. A word 0x8000 becomes 0xffff8000.
	ax(cpu) = Sz == W ? sext16(v) : v;
}

// Stores the address itself; the operand it points to is not read, and the flags stay as they are.
template <unsigned Match, unsigned Mask>
inline void lea_op(m68000_base_device &cpu)
{
	// The address is complete before An is written, so LEA 4(A0),A0 still works from the old A0.
	const std::uint32_t a = ea_address<src_mode(Match, Mask), L>(cpu, cpu.m_ir);
	ax(cpu) = a;
}

template <unsigned Match, unsigned Mask>
inline void pea_op(m68000_base_device &cpu)
{
	// The argument is evaluated before push32 runs, so PEA 4(A7) with A7 = 0x1000 pushes 0x1004,
	// based on A7 before the push.
	cpu.push32(ea_address<src_mode(Match, Mask), L>(cpu, cpu.m_ir));
}

// The displacement word is read only after the push.
inline void link_an(m68000_base_device &cpu)
{
	std::uint32_t &an = ay(cpu);
	cpu.push32(an);
	// An becomes the frame pointer while A7 points at the saved An, before the displacement is
	// added. With A7 = 0x2000 and displacement 0xfff8, the old An is saved at 0x1ffc, An becomes
	// 0x1ffc and A7 ends at 0x1ff4.
	an = cpu.m_regs[15];
	cpu.m_regs[15] += sext16(cpu.m68ki_read_imm_16());
}

// LINK with A7 as its own frame register. The value stored is A7 after the decrement: from 0x2000,
// the long 0x1ffc is written at 0x1ffc. Copying A7 to An would change nothing here, so that step
// is absent.
inline void link_a7(m68000_base_device &cpu)
{
	cpu.m_regs[15] -= 4;
	cpu.mem_write32(cpu.m_regs[15], cpu.m_regs[15]);
	cpu.m_regs[15] += sext16(cpu.m68ki_read_imm_16());
}

// Undoes link_an: the frame pointer locates the saved value, and A7 is set just above it. With An
// = 0x1ffc, A7 becomes 0x2000 and An is reloaded from 0x1ffc. Whatever was below the frame is
// dropped, whatever A7 held before.
inline void unlk_an(m68000_base_device &cpu)
{
	std::uint32_t &an = ay(cpu);
	const std::uint32_t a = an;
	cpu.m_regs[15] = a + 4;
	an = cpu.mem_read32(a);
}

// The loaded long is the final A7, so there is no step of 4 past the saved value as in unlk_an; it
// would be overwritten anyway.
inline void unlk_a7(m68000_base_device &cpu)
{
	cpu.m_regs[15] = cpu.mem_read32(cpu.m_regs[15]);
}

// Bits 3 to 7 of the pattern choose the pair: 0x40 swaps Dx with Dy, 0x48 Ax with Ay, and 0x88 Dx
// with Ay. All 32 bits move and no flag changes.
template <unsigned Match, unsigned Mask>
inline void exg_op(m68000_base_device &cpu)
{
	std::uint32_t &x = (Match & 0xf8) == 0x48 ? ax(cpu) : dx(cpu);
	std::uint32_t &y = (Match & 0xf8) == 0x40 ? dy(cpu) : ay(cpu);
	// x and y may refer to the same register; the copy through t then leaves it unchanged.
	const std::uint32_t t = x;
	x = y;
	y = t;
}

template <unsigned Match, unsigned Mask>
inline void swap_op(m68000_base_device &cpu)
{
	std::uint32_t &d = dy(cpu);
	// 0x12348000 becomes 0x80001234. The flags below look at the swapped long, so N is set here
	// from what was bit 15.
	d = (d << 16) | (d >> 16);
	cpu.m_n_flag = d >> 24;
	cpu.m_not_z_flag = d;
	cpu.m_v_flag = cpu.m_c_flag = 0;
}

// Byte to word: 0x12340080 becomes 0x1234ff80. The upper word of the register is kept.
inline void ext_w(m68000_base_device &cpu)
{
	std::uint32_t &d = dy(cpu);
	d = (d & 0xffff0000) | (sext8(d) & 0xffff);
	// Bit 15 of the new word lands on bit 7, where N is held. The upper word lands above that bit
	// and does not affect N.
	cpu.m_n_flag = d >> 8;
	// Masked because the untouched upper word must not keep Z from being set when the new word is
	// zero.
	cpu.m_not_z_flag = d & 0xffff;
	cpu.m_v_flag = cpu.m_c_flag = 0;
}

// Word to long: 0x00008000 becomes 0xffff8000, and the old upper word is lost.
inline void ext_l(m68000_base_device &cpu)
{
	std::uint32_t &d = dy(cpu);
	d = sext16(d);
	// After the extension bit 15 equals bit 31, so testing either gives the sign of the long.
	cpu.m_n_flag = (d & 0x8000) ? 0xff : 0;
	cpu.m_not_z_flag = d;
	cpu.m_v_flag = cpu.m_c_flag = 0;
}

template <unsigned Match, unsigned Mask>
inline void moveq_op(m68000_base_device &cpu)
{
	// The operand is the low byte of the opcode itself, so no extension word is read: 0x70ff loads
	// 0xffffffff into D0. The whole register is replaced.
	const std::uint32_t v = sext8(cpu.m_ir);
	dx(cpu) = v;
	cpu.m_n_flag = v >> 24;
	cpu.m_not_z_flag = v;
	cpu.m_v_flag = cpu.m_c_flag = 0;
}

// Every other byte, one byte access each, so an odd address is fine.
template <unsigned Match, unsigned Mask>
inline void movep_op(m68000_base_device &cpu)
{
	// Bit 7 gives the direction and bit 6 the size: 0x0108 loads a word, 0x0148 loads a long,
	// 0x0188 stores a word and 0x01c8 stores a long.
	constexpr bool to_memory = (Match & 0x80) != 0;
	constexpr bool is_long = (Match & 0x40) != 0;
	constexpr unsigned bytes = is_long ? 4 : 2;
	const std::uint32_t base = ay(cpu);
	const std::uint32_t a = base + sext16(cpu.m68ki_read_imm_16());
	std::uint32_t &d = dx(cpu);
	if constexpr (to_memory)
	{
		// The most significant byte goes first, to the lowest address. A long 0x11223344 at 0x1000
		// puts 0x11 at 0x1000, 0x22 at 0x1002, 0x33 at 0x1004 and 0x44 at 0x1006.
		for (unsigned i = 0; i < bytes; i++)
			cpu.mem_write8(a + 2 * i, d >> (8 * (bytes - 1 - i)));
	}
	else
	{
		// The bytes are gathered in v and the register is written once, after the last read.
		std::uint32_t v = 0;
		for (unsigned i = 0; i < bytes; i++)
			v = (v << 8) | cpu.mem_read8(a + 2 * i);
		// A word load replaces the low half of Dx and, unlike MOVEA, does not sign-extend.
		d = is_long ? v : (d & 0xffff0000) | v;
	}
}

// Registers to memory keep their start values (An of -(An) included, as
// An is written back only at the end); loads sign-extend words into every
// register; the PC-relative loads go through the instruction accessor.
template <unsigned Match, unsigned Mask>
inline void movem_op(m68000_base_device &cpu)
{
	// Bit 10 of the pattern gives the direction and bit 6 the size, so 0x4890 stores words and
	// 0x4cd0 loads longs.
	constexpr bool to_regs = (Match & 0x0400) != 0;
	constexpr int Sz = (Match & 0x40) ? L : W;
	constexpr mode M = src_mode(Match, Mask);
	// The register list is the first extension word. It must be fetched before ea_address, which
	// takes its own displacement or absolute address from the words that follow.
	const std::uint32_t list = cpu.m68ki_read_imm_16();
	std::uint32_t &an = cpu.m_regs[8 + (cpu.m_ir & 7)];
	std::uint32_t a;
	// For (An)+ and -(An) the walk is done on a local copy, leaving the register itself alone
	// until all transfers are finished. In the other modes an is not used.
	if constexpr (M == PI || M == PD)
		a = an;
	else
		a = ea_address<M, Sz>(cpu, cpu.m_ir);
	unsigned count = 0;
	for (unsigned k = 0; k < 16; k++)
	{
		// Bit 0 is D0 and bit 15 is A7, except when storing to -(An), where the list is reversed.
		if (!(list & (1u << k)))
			continue;
		count++;
		if constexpr (!to_regs && M == PD)
		{
			// Reversed list: bit 0 is A7 and bit 15 is D0. Memory is filled downward from A7, so
			// the block ends up in the same ascending D0 to A7 order that the (An)+ load expects.
			const std::uint32_t r = cpu.m_regs[15 - k];
			if constexpr (Sz == W)
			{
				a -= 2;
				cpu.mem_write16(a, r);
			}
			else
			{
				// The low word is written first, at the higher address. From a = 0x1000 it goes to
				// 0x0ffe and the high word to 0x0ffc, which leaves a normal big-endian long at the
				// new a.
				cpu.mem_write16(a - 2, r & 0xffff);
				cpu.mem_write16(a - 4, r >> 16);
				a -= 4;
			}
		}
		else if constexpr (!to_regs)
		{
			write_at<Sz>(cpu, a, cpu.m_regs[k]);
			// Sz is also the operand size in bytes, so it serves as the step.
			a += Sz;
		}
		else
		{
			std::uint32_t v;
			if constexpr (is_pcrel(M))
				v = read_pcrelative<Sz>(cpu, a);
			else
				v = read_at<Sz>(cpu, a);
			cpu.m_regs[k] = Sz == W ? sext16(v) : v;
			a += Sz;
		}
	}
	// This comes after the loads, so if An is itself in the list of an (An)+ load, the stepped
	// address replaces the loaded value. Loading D0 and A0 as longs from (A0)+ at 0x1000 leaves A0
	// = 0x1008.
	if constexpr (M == PI || M == PD)
		an = a;
	// The cost depends on the number of registers moved. An empty list costs nothing extra here
	// and leaves An at its start value.
	cpu.m_icount -= std::int32_t(count) * (Sz == W ? cpu.m_cyc_movem_w : cpu.m_cyc_movem_l);
}

} // namespace

// The two template arguments are the opcode pattern and the mask of its fixed bits. Mask 0xf100
// leaves bits 9 to 11 for the register and the low byte for the data.
void m68000_base_device::x7000_moveq_l_7(m68000_base_device &cpu) { moveq_op<0x7000, 0xf100>(cpu); }
void m68000_base_device::x0108_movep_w_7(m68000_base_device &cpu) { movep_op<0x0108, 0xf1f8>(cpu); }
void m68000_base_device::x0148_movep_l_7(m68000_base_device &cpu) { movep_op<0x0148, 0xf1f8>(cpu); }
void m68000_base_device::x0188_movep_w_7(m68000_base_device &cpu) { movep_op<0x0188, 0xf1f8>(cpu); }
void m68000_base_device::x01c8_movep_l_7(m68000_base_device &cpu) { movep_op<0x01c8, 0xf1f8>(cpu); }
// Mask 0xf1f8 leaves both register fields open, so one handler serves all combinations of x and y
// for its mode.
void m68000_base_device::x2040_movea_l_7(m68000_base_device &cpu) { movea_op<0x2040, 0xf1f8>(cpu); }
void m68000_base_device::x2048_movea_l_7(m68000_base_device &cpu) { movea_op<0x2048, 0xf1f8>(cpu); }
void m68000_base_device::x2050_movea_l_ai_7(m68000_base_device &cpu) { movea_op<0x2050, 0xf1f8>(cpu); }
void m68000_base_device::x2058_movea_l_pi_7(m68000_base_device &cpu) { movea_op<0x2058, 0xf1f8>(cpu); }
void m68000_base_device::x2060_movea_l_pd_7(m68000_base_device &cpu) { movea_op<0x2060, 0xf1f8>(cpu); }
void m68000_base_device::x2068_movea_l_di_7(m68000_base_device &cpu) { movea_op<0x2068, 0xf1f8>(cpu); }
void m68000_base_device::x2070_movea_l_ix_7(m68000_base_device &cpu) { movea_op<0x2070, 0xf1f8>(cpu); }
void m68000_base_device::x3040_movea_w_7(m68000_base_device &cpu) { movea_op<0x3040, 0xf1f8>(cpu); }
void m68000_base_device::x3048_movea_w_7(m68000_base_device &cpu) { movea_op<0x3048, 0xf1f8>(cpu); }
void m68000_base_device::x3050_movea_w_ai_7(m68000_base_device &cpu) { movea_op<0x3050, 0xf1f8>(cpu); }
void m68000_base_device::x3058_movea_w_pi_7(m68000_base_device &cpu) { movea_op<0x3058, 0xf1f8>(cpu); }
void m68000_base_device::x3060_movea_w_pd_7(m68000_base_device &cpu) { movea_op<0x3060, 0xf1f8>(cpu); }
void m68000_base_device::x3068_movea_w_di_7(m68000_base_device &cpu) { movea_op<0x3068, 0xf1f8>(cpu); }
void m68000_base_device::x3070_movea_w_ix_7(m68000_base_device &cpu) { movea_op<0x3070, 0xf1f8>(cpu); }
void m68000_base_device::x41d0_lea_l_ai_7(m68000_base_device &cpu) { lea_op<0x41d0, 0xf1f8>(cpu); }
void m68000_base_device::x41e8_lea_l_di_7(m68000_base_device &cpu) { lea_op<0x41e8, 0xf1f8>(cpu); }
void m68000_base_device::x41f0_lea_l_ix_7(m68000_base_device &cpu) { lea_op<0x41f0, 0xf1f8>(cpu); }
void m68000_base_device::xc140_exg_l_7(m68000_base_device &cpu) { exg_op<0xc140, 0xf1f8>(cpu); }
void m68000_base_device::xc148_exg_l_7(m68000_base_device &cpu) { exg_op<0xc148, 0xf1f8>(cpu); }
void m68000_base_device::xc188_exg_l_7(m68000_base_device &cpu) { exg_op<0xc188, 0xf1f8>(cpu); }
// With mask 0xf1ff the low three bits are fixed too: in these modes they select absolute,
// PC-relative or immediate addressing, not a register.
void m68000_base_device::x2078_movea_l_aw_7(m68000_base_device &cpu) { movea_op<0x2078, 0xf1ff>(cpu); }
void m68000_base_device::x2079_movea_l_al_7(m68000_base_device &cpu) { movea_op<0x2079, 0xf1ff>(cpu); }
void m68000_base_device::x207a_movea_l_pcdi_7(m68000_base_device &cpu) { movea_op<0x207a, 0xf1ff>(cpu); }
void m68000_base_device::x207b_movea_l_pcix_7(m68000_base_device &cpu) { movea_op<0x207b, 0xf1ff>(cpu); }
void m68000_base_device::x207c_movea_l_i_7(m68000_base_device &cpu) { movea_op<0x207c, 0xf1ff>(cpu); }
void m68000_base_device::x3078_movea_w_aw_7(m68000_base_device &cpu) { movea_op<0x3078, 0xf1ff>(cpu); }
void m68000_base_device::x3079_movea_w_al_7(m68000_base_device &cpu) { movea_op<0x3079, 0xf1ff>(cpu); }
void m68000_base_device::x307a_movea_w_pcdi_7(m68000_base_device &cpu) { movea_op<0x307a, 0xf1ff>(cpu); }
void m68000_base_device::x307b_movea_w_pcix_7(m68000_base_device &cpu) { movea_op<0x307b, 0xf1ff>(cpu); }
void m68000_base_device::x307c_movea_w_i_7(m68000_base_device &cpu) { movea_op<0x307c, 0xf1ff>(cpu); }
void m68000_base_device::x41f8_lea_l_aw_7(m68000_base_device &cpu) { lea_op<0x41f8, 0xf1ff>(cpu); }
void m68000_base_device::x41f9_lea_l_al_7(m68000_base_device &cpu) { lea_op<0x41f9, 0xf1ff>(cpu); }
void m68000_base_device::x41fa_lea_l_pcdi_7(m68000_base_device &cpu) { lea_op<0x41fa, 0xf1ff>(cpu); }
void m68000_base_device::x41fb_lea_l_pcix_7(m68000_base_device &cpu) { lea_op<0x41fb, 0xf1ff>(cpu); }
void m68000_base_device::x4840_swap_l_7(m68000_base_device &cpu) { swap_op<0x4840, 0xfff8>(cpu); }
void m68000_base_device::x4850_pea_l_ai_7(m68000_base_device &cpu) { pea_op<0x4850, 0xfff8>(cpu); }
void m68000_base_device::x4868_pea_l_di_7(m68000_base_device &cpu) { pea_op<0x4868, 0xfff8>(cpu); }
void m68000_base_device::x4870_pea_l_ix_7(m68000_base_device &cpu) { pea_op<0x4870, 0xfff8>(cpu); }
void m68000_base_device::x4880_ext_w_7(m68000_base_device &cpu) { ext_w(cpu); }
void m68000_base_device::x4890_movem_w_ai_7(m68000_base_device &cpu) { movem_op<0x4890, 0xfff8>(cpu); }
// The -(An) form exists for stores only, and its counterpart (An)+ (0x4c98, 0x4cd8) for loads
// only.
void m68000_base_device::x48a0_movem_w_7(m68000_base_device &cpu) { movem_op<0x48a0, 0xfff8>(cpu); }
void m68000_base_device::x48a8_movem_w_di_7(m68000_base_device &cpu) { movem_op<0x48a8, 0xfff8>(cpu); }
void m68000_base_device::x48b0_movem_w_ix_7(m68000_base_device &cpu) { movem_op<0x48b0, 0xfff8>(cpu); }
void m68000_base_device::x48c0_ext_l_7(m68000_base_device &cpu) { ext_l(cpu); }
void m68000_base_device::x48d0_movem_l_ai_7(m68000_base_device &cpu) { movem_op<0x48d0, 0xfff8>(cpu); }
void m68000_base_device::x48e0_movem_l_7(m68000_base_device &cpu) { movem_op<0x48e0, 0xfff8>(cpu); }
void m68000_base_device::x48e8_movem_l_di_7(m68000_base_device &cpu) { movem_op<0x48e8, 0xfff8>(cpu); }
void m68000_base_device::x48f0_movem_l_ix_7(m68000_base_device &cpu) { movem_op<0x48f0, 0xfff8>(cpu); }
void m68000_base_device::x4c90_movem_w_ai_7(m68000_base_device &cpu) { movem_op<0x4c90, 0xfff8>(cpu); }
void m68000_base_device::x4c98_movem_w_7(m68000_base_device &cpu) { movem_op<0x4c98, 0xfff8>(cpu); }
void m68000_base_device::x4ca8_movem_w_di_7(m68000_base_device &cpu) { movem_op<0x4ca8, 0xfff8>(cpu); }
void m68000_base_device::x4cb0_movem_w_ix_7(m68000_base_device &cpu) { movem_op<0x4cb0, 0xfff8>(cpu); }
void m68000_base_device::x4cd0_movem_l_ai_7(m68000_base_device &cpu) { movem_op<0x4cd0, 0xfff8>(cpu); }
void m68000_base_device::x4cd8_movem_l_7(m68000_base_device &cpu) { movem_op<0x4cd8, 0xfff8>(cpu); }
void m68000_base_device::x4ce8_movem_l_di_7(m68000_base_device &cpu) { movem_op<0x4ce8, 0xfff8>(cpu); }
void m68000_base_device::x4cf0_movem_l_ix_7(m68000_base_device &cpu) { movem_op<0x4cf0, 0xfff8>(cpu); }
void m68000_base_device::x4e50_link_w_7(m68000_base_device &cpu) { link_an(cpu); }
void m68000_base_device::x4e58_unlk_l_7(m68000_base_device &cpu) { unlk_an(cpu); }
void m68000_base_device::x4878_pea_l_aw_7(m68000_base_device &cpu) { pea_op<0x4878, 0xffff>(cpu); }
void m68000_base_device::x4879_pea_l_al_7(m68000_base_device &cpu) { pea_op<0x4879, 0xffff>(cpu); }
void m68000_base_device::x487a_pea_l_pcdi_7(m68000_base_device &cpu) { pea_op<0x487a, 0xffff>(cpu); }
void m68000_base_device::x487b_pea_l_pcix_7(m68000_base_device &cpu) { pea_op<0x487b, 0xffff>(cpu); }
void m68000_base_device::x48b8_movem_w_aw_7(m68000_base_device &cpu) { movem_op<0x48b8, 0xffff>(cpu); }
void m68000_base_device::x48b9_movem_w_al_7(m68000_base_device &cpu) { movem_op<0x48b9, 0xffff>(cpu); }
void m68000_base_device::x48f8_movem_l_aw_7(m68000_base_device &cpu) { movem_op<0x48f8, 0xffff>(cpu); }
void m68000_base_device::x48f9_movem_l_al_7(m68000_base_device &cpu) { movem_op<0x48f9, 0xffff>(cpu); }
void m68000_base_device::x4cb8_movem_w_aw_7(m68000_base_device &cpu) { movem_op<0x4cb8, 0xffff>(cpu); }
void m68000_base_device::x4cb9_movem_w_al_7(m68000_base_device &cpu) { movem_op<0x4cb9, 0xffff>(cpu); }
// PC-relative sources occur only among the loads; there is no storing handler for them.
void m68000_base_device::x4cba_movem_w_7(m68000_base_device &cpu) { movem_op<0x4cba, 0xffff>(cpu); }
void m68000_base_device::x4cbb_movem_w_7(m68000_base_device &cpu) { movem_op<0x4cbb, 0xffff>(cpu); }
void m68000_base_device::x4cf8_movem_l_aw_7(m68000_base_device &cpu) { movem_op<0x4cf8, 0xffff>(cpu); }
void m68000_base_device::x4cf9_movem_l_al_7(m68000_base_device &cpu) { movem_op<0x4cf9, 0xffff>(cpu); }
void m68000_base_device::x4cfa_movem_l_7(m68000_base_device &cpu) { movem_op<0x4cfa, 0xffff>(cpu); }
void m68000_base_device::x4cfb_movem_l_7(m68000_base_device &cpu) { movem_op<0x4cfb, 0xffff>(cpu); }
// 0x4e57 and 0x4e5f also fit the patterns of 0x4e50 and 0x4e58, so these exact matches have to
// take precedence for A7 to reach its own routines.
void m68000_base_device::x4e57_link_w_7(m68000_base_device &cpu) { link_a7(cpu); }
void m68000_base_device::x4e5f_unlk_l_7(m68000_base_device &cpu) { unlk_a7(cpu); }
