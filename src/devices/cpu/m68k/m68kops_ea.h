// Effective addresses and operand access of the 68000 core's handlers.
//
// Included only by the instruction-family sources. Every helper takes its
// mode and size as template arguments, so each handler gets its address
// computation expanded in place and nothing decodes a mode at run time; only
// the register numbers come from the opcode.
#ifndef KIRO_DEVICES_CPU_M68K_M68KOPS_EA_H
#define KIRO_DEVICES_CPU_M68K_M68KOPS_EA_H

#include "devices/cpu/m68k/m68kcpu.h"

#include <cstdint>

namespace m68k_ea {

// Addressing modes, by handler-name suffix.
enum mode : int
{
	DREG, // Dn
	AREG, // An
	AI,   // (An)
	PI,   // (An)+
	PI7,  // (A7)+ at byte size: steps 2
	PD,   // -(An)
	PD7,  // -(A7) at byte size: steps 2
	DI,   // d16(An)
	IX,   // d8(An,Xn)
	AW,   // abs.W
	AL,   // abs.L
	PCDI, // d16(PC)
	PCIX, // d8(PC,Xn)
	IMM,  // #imm
	NONE, // no such mode: the opcode runs ILLEGAL
};

// Operand sizes in bytes.
enum size : int
{
	B = 1,
	W = 2,
	L = 4,
};

// The mode of a six-bit field (mode << 3 | register) in a row whose
// register bits are fixed when `reg_fixed`.
constexpr mode mode_of(unsigned mode_bits, unsigned reg, bool reg_fixed)
{
	switch (mode_bits & 7)
	{
	case 0: return DREG;
	case 1: return AREG;
	case 2: return AI;
	case 3: return reg_fixed && (reg & 7) == 7 ? PI7 : PI;
	case 4: return reg_fixed && (reg & 7) == 7 ? PD7 : PD;
	case 5: return DI;
	case 6: return IX;
	default:
		switch (reg & 7)
		{
		case 0: return AW;
		case 1: return AL;
		case 2: return PCDI;
		case 3: return PCIX;
		case 4: return IMM;
		default: return NONE;
		}
	}
}

// The mode of bits 5-0 of a row (every instruction but MOVE's destination).
constexpr mode src_mode(unsigned match, unsigned mask)
{
	return mode_of(match >> 3, match, (mask & 7) == 7);
}

// The mode of MOVE's destination: register in bits 11-9, mode in bits 8-6.
constexpr mode move_dst_mode(unsigned match, unsigned mask)
{
	return mode_of(match >> 6, match >> 9, (mask & 0x0e00) == 0x0e00);
}

constexpr std::uint32_t size_mask(int sz)
{
	return sz == B ? 0xffu : sz == W ? 0xffffu : 0xffffffffu;
}

// The step of (An)+ and -(An).
constexpr std::uint32_t step(mode m, int sz)
{
	return (m == PI7 || m == PD7) ? 2u : std::uint32_t(sz);
}

constexpr std::uint32_t sext8(std::uint32_t v)
{
	return std::uint32_t(std::int32_t(std::int8_t(std::uint8_t(v))));
}

constexpr std::uint32_t sext16(std::uint32_t v)
{
	return std::uint32_t(std::int32_t(std::int16_t(std::uint16_t(v))));
}

// Brief-format index: register w >> 12 of the sixteen, whole (bit 11) or its
// low word sign-extended, plus the signed byte in bits 7-0. Bits 10-8 are not
// looked at.
inline std::uint32_t ea_index(const m68000_base_device &cpu, std::uint32_t base, std::uint32_t w)
{
	const std::uint32_t reg = cpu.m_regs[(w >> 12) & 15];
	const std::uint32_t index = (w & 0x800) ? reg : sext16(reg);
	return base + sext8(w) + index;
}

// Whether a mode names memory that the data accessors reach.
constexpr bool is_memory(mode m)
{
	return m >= AI && m <= AL;
}

constexpr bool is_pcrel(mode m)
{
	return m == PCDI || m == PCIX;
}

// The address of a memory or PC-relative operand, with its extension words
// consumed and the (An)+ / -(An) step written back at once. `reg` is the
// address register's number 0-7; the PC forms ignore it.
template <mode M, int Sz>
inline std::uint32_t ea_address(m68000_base_device &cpu, unsigned reg)
{
	static_assert(is_memory(M) || is_pcrel(M), "no address for this mode");
	std::uint32_t &an = cpu.m_regs[8 + (reg & 7)];
	if constexpr (M == AI)
		return an;
	else if constexpr (M == PI || M == PI7)
	{
		const std::uint32_t a = an;
		an = a + step(M, Sz);
		return a;
	}
	else if constexpr (M == PD || M == PD7)
	{
		an -= step(M, Sz);
		return an;
	}
	else if constexpr (M == DI)
		return an + sext16(cpu.m68ki_read_imm_16());
	else if constexpr (M == IX)
	{
		const std::uint32_t w = cpu.m68ki_read_imm_16();
		return ea_index(cpu, an, w);
	}
	else if constexpr (M == AW)
		return sext16(cpu.m68ki_read_imm_16());
	else if constexpr (M == AL)
		return cpu.m68ki_read_imm_32();
	else if constexpr (M == PCDI)
	{
		const std::uint32_t p = cpu.m_pc;
		return p + sext16(cpu.m68ki_read_imm_16());
	}
	else
	{
		const std::uint32_t p = cpu.m_pc;
		const std::uint32_t w = cpu.m68ki_read_imm_16();
		return ea_index(cpu, p, w);
	}
}

// PC-relative reads go straight to the instruction accessor: no prefetch
// change, no recording, no odd-address check. An odd operand is assembled
// from the aligned words around it.
template <int Sz>
inline std::uint32_t read_pcrelative(m68000_base_device &cpu, std::uint32_t a)
{
	if constexpr (Sz == B)
	{
		const std::uint32_t w = cpu.m_read_imm16(a & ~1u);
		return (a & 1) ? (w & 0xff) : (w >> 8);
	}
	else if constexpr (Sz == W)
	{
		if (!(a & 1))
			return cpu.m_read_imm16(a);
		const std::uint32_t first = cpu.m_read_imm16(a - 1);
		const std::uint32_t second = cpu.m_read_imm16(a + 1);
		return ((first & 0xff) << 8) | (second >> 8);
	}
	else
		return cpu.m68k_read_pcrelative_32(a);
}

// Memory read at a formed address (the accessor checks word and long
// addresses as reads).
template <int Sz>
inline std::uint32_t read_at(m68000_base_device &cpu, std::uint32_t a)
{
	if constexpr (Sz == B)
		return cpu.mem_read8(a);
	else if constexpr (Sz == W)
		return cpu.mem_read16(a);
	else
		return cpu.mem_read32(a);
}

// Memory write at a formed address (word and long checked as writes).
template <int Sz>
inline void write_at(m68000_base_device &cpu, std::uint32_t a, std::uint32_t v)
{
	if constexpr (Sz == B)
		cpu.mem_write8(a, v);
	else if constexpr (Sz == W)
		cpu.mem_write16(a, v);
	else
		cpu.mem_write32(a, v);
}

// A source operand of any mode, at its size, zero-extended.
template <mode M, int Sz>
inline std::uint32_t read_ea(m68000_base_device &cpu, unsigned reg)
{
	if constexpr (M == DREG)
		return cpu.m_regs[reg & 7] & size_mask(Sz);
	else if constexpr (M == AREG)
	{
		static_assert(Sz != B, "no byte access to an address register");
		return cpu.m_regs[8 + (reg & 7)] & size_mask(Sz);
	}
	else if constexpr (M == IMM)
	{
		if constexpr (Sz == L)
			return cpu.m68ki_read_imm_32();
		else
			return cpu.m68ki_read_imm_16() & size_mask(Sz);
	}
	else if constexpr (M == PCIX && Sz == W)
		return cpu.OPER_PCIX_16();
	else if constexpr (is_pcrel(M))
		return read_pcrelative<Sz>(cpu, ea_address<M, Sz>(cpu, reg));
	else if constexpr (M == AL)
		// the access records over the address's two-word read
		return cpu.read_after_address<Sz>(cpu.read_imm_32_unrecorded());
	else
		return read_at<Sz>(cpu, ea_address<M, Sz>(cpu, reg));
}

// Stores into the low 8, 16 or all 32 bits of a data register.
template <int Sz>
inline void write_dreg(m68000_base_device &cpu, unsigned reg, std::uint32_t v)
{
	std::uint32_t &d = cpu.m_regs[reg & 7];
	d = (d & ~size_mask(Sz)) | (v & size_mask(Sz));
}

// A destination of a data-alterable mode: the address is formed here (after
// whatever the caller read), then the value written.
template <mode M, int Sz>
inline void write_ea(m68000_base_device &cpu, unsigned reg, std::uint32_t v)
{
	if constexpr (M == DREG)
		write_dreg<Sz>(cpu, reg, v);
	else if constexpr (M == AL)
		cpu.write_after_address<Sz>(cpu.read_imm_32_unrecorded(), v);
	else
	{
		static_assert(is_memory(M), "not a writable mode");
		write_at<Sz>(cpu, ea_address<M, Sz>(cpu, reg), v);
	}
}

// N and Z from a result at its size, V and C cleared, X kept: the flags of
// every move and logical operation.
template <int Sz>
inline void set_nz_clear_vc(m68000_base_device &cpu, std::uint32_t v)
{
	v &= size_mask(Sz);
	cpu.m_n_flag = Sz == B ? v : Sz == W ? v >> 8 : v >> 24;
	cpu.m_not_z_flag = v;
	cpu.m_v_flag = 0;
	cpu.m_c_flag = 0;
}

// The 16 conditions of the 68000 over the split flag words: C is bit 8 of
// m_c_flag, N and V bit 7 of theirs, Z set when m_not_z_flag is 0. With a
// constant cc the switch folds to at most two tests.
inline bool condition_true(const m68000_base_device &cpu, unsigned cc)
{
	const std::uint32_t c = cpu.m_c_flag & 0x100;
	const bool z = cpu.m_not_z_flag == 0;
	const std::uint32_t n = cpu.m_n_flag & 0x80;
	const std::uint32_t v = cpu.m_v_flag & 0x80;
	const bool lt = ((cpu.m_n_flag ^ cpu.m_v_flag) & 0x80) != 0;
	switch (cc & 15)
	{
	case 0: return true;
	case 1: return false;
	case 2: return !c && !z;
	case 3: return c || z;
	case 4: return !c;
	case 5: return c != 0;
	case 6: return !z;
	case 7: return z;
	case 8: return !v;
	case 9: return v != 0;
	case 10: return !n;
	case 11: return n != 0;
	case 12: return !lt;
	case 13: return lt;
	case 14: return !lt && !z;
	default: return lt || z;
	}
}

} // namespace m68k_ea

#endif
