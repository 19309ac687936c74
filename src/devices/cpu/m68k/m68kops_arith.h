// Integer arithmetic of the 68000 core: sized operand access, the flag
// stores of addition and subtraction, and the instruction bodies that the
// add/sub and compare/negate/clear/test handlers instantiate. Included only
// by those two families' sources.
#ifndef KIRO_DEVICES_CPU_M68K_M68KOPS_ARITH_H
#define KIRO_DEVICES_CPU_M68K_M68KOPS_ARITH_H

#include "devices/cpu/m68k/m68kcpu.h"
#include "devices/cpu/m68k/m68kops_ea.h"

#include <cstdint>

namespace m68k_arith {

using cpu_t = m68000_base_device;

// Operand sizes are in bytes (1, 2, 4), as the address helpers take them.
using m68k_ea::size_mask;

template <int S>
inline std::uint32_t read_imm(cpu_t &cpu)
{
	return m68k_ea::read_ea<m68k_ea::IMM, S>(cpu, 0);
}

// Register fields of the opcode.
inline std::uint32_t &reg_y(cpu_t &cpu) { return cpu.m_regs[cpu.m_ir & 7]; }
inline std::uint32_t &reg_x(cpu_t &cpu) { return cpu.m_regs[(cpu.m_ir >> 9) & 7]; }
inline std::uint32_t &areg_y(cpu_t &cpu) { return cpu.m_regs[8 + (cpu.m_ir & 7)]; }
inline std::uint32_t &areg_x(cpu_t &cpu) { return cpu.m_regs[8 + ((cpu.m_ir >> 9) & 7)]; }

// A sized result into a data register, keeping the bits above the size.
template <int S>
inline void set_sized(std::uint32_t &reg, std::uint32_t r)
{
	reg = (reg & ~size_mask(S)) | (r & size_mask(S));
}

// Flag words from zero-extended operands and the 32-bit result, laid out
// as the status-register words want them (X/C bit 8, N/V bit 7). Byte and
// word sums and differences keep their carry or borrow in bit 8 or 16, so
// only the long form needs the carry term.
template <int S>
inline void add_flags(cpu_t &cpu, std::uint32_t s, std::uint32_t d, std::uint32_t r)
{
	if constexpr (S == 1)
	{
		cpu.m_x_flag = cpu.m_c_flag = cpu.m_n_flag = r;
		cpu.m_not_z_flag = r & 0xff;
		cpu.m_v_flag = (s ^ r) & (d ^ r);
	}
	else if constexpr (S == 2)
	{
		cpu.m_x_flag = cpu.m_c_flag = cpu.m_n_flag = r >> 8;
		cpu.m_not_z_flag = r & 0xffff;
		cpu.m_v_flag = ((s ^ r) & (d ^ r)) >> 8;
	}
	else
	{
		cpu.m_x_flag = cpu.m_c_flag = ((s & d) | (~r & (s | d))) >> 23;
		cpu.m_n_flag = r >> 24;
		cpu.m_not_z_flag = r;
		cpu.m_v_flag = ((s ^ r) & (d ^ r)) >> 24;
	}
}

// N, Z, V and C of d - s = r; X is left to the caller (compares keep it).
template <int S>
inline void sub_flags_nzvc(cpu_t &cpu, std::uint32_t s, std::uint32_t d, std::uint32_t r)
{
	if constexpr (S == 1)
	{
		cpu.m_c_flag = cpu.m_n_flag = r;
		cpu.m_not_z_flag = r & 0xff;
		cpu.m_v_flag = (s ^ d) & (r ^ d);
	}
	else if constexpr (S == 2)
	{
		cpu.m_c_flag = cpu.m_n_flag = r >> 8;
		cpu.m_not_z_flag = r & 0xffff;
		cpu.m_v_flag = ((s ^ d) & (r ^ d)) >> 8;
	}
	else
	{
		cpu.m_c_flag = ((s & r) | (~d & (s | r))) >> 23;
		cpu.m_n_flag = r >> 24;
		cpu.m_not_z_flag = r;
		cpu.m_v_flag = ((s ^ d) & (r ^ d)) >> 24;
	}
}

template <int S>
inline void sub_flags(cpu_t &cpu, std::uint32_t s, std::uint32_t d, std::uint32_t r)
{
	sub_flags_nzvc<S>(cpu, s, d, r);
	cpu.m_x_flag = cpu.m_c_flag;
}

// ADDX, SUBX and NEGX: as the plain forms, but Z can only be cleared.
template <int S>
inline void addx_flags(cpu_t &cpu, std::uint32_t s, std::uint32_t d, std::uint32_t r)
{
	const std::uint32_t not_z = cpu.m_not_z_flag;
	add_flags<S>(cpu, s, d, r);
	cpu.m_not_z_flag = not_z | (r & size_mask(S));
}

template <int S>
inline void subx_flags(cpu_t &cpu, std::uint32_t s, std::uint32_t d, std::uint32_t r)
{
	const std::uint32_t not_z = cpu.m_not_z_flag;
	sub_flags<S>(cpu, s, d, r);
	cpu.m_not_z_flag = not_z | (r & size_mask(S));
}

inline std::uint32_t x_bit(const cpu_t &cpu) { return (cpu.m_x_flag >> 8) & 1; }

// The two operations; Sub selects subtraction.
template <bool Sub>
inline std::uint32_t alu(std::uint32_t d, std::uint32_t s) { return Sub ? d - s : d + s; }

template <int S, bool Sub>
inline void alu_flags(cpu_t &cpu, std::uint32_t s, std::uint32_t d, std::uint32_t r)
{
	if constexpr (Sub)
		sub_flags<S>(cpu, s, d, r);
	else
		add_flags<S>(cpu, s, d, r);
}

template <int S, bool Sub>
inline void alux_flags(cpu_t &cpu, std::uint32_t s, std::uint32_t d, std::uint32_t r)
{
	if constexpr (Sub)
		subx_flags<S>(cpu, s, d, r);
	else
		addx_flags<S>(cpu, s, d, r);
}

// Operands. A source is a type with `read(cpu)` giving the operand
// zero-extended at size S; a memory destination is a type with
// `address(cpu)` doing the extension words and the An step. Both take the
// register from bits 0-2.
template <int S, m68k_ea::mode M>
struct ea_src
{
	static std::uint32_t read(cpu_t &cpu) { return m68k_ea::read_ea<M, S>(cpu, cpu.m_ir & 7); }
};

template <int S, m68k_ea::mode M>
struct ea_dst
{
	static std::uint32_t address(cpu_t &cpu) { return m68k_ea::ea_address<M, S>(cpu, cpu.m_ir & 7); }
};

// ---- Instruction bodies ----

// ADD/SUB <src>,Dn
template <int S, bool Sub, class Src>
inline void op_to_dn(cpu_t &cpu)
{
	const std::uint32_t s = Src::read(cpu);
	std::uint32_t &dn = reg_x(cpu);
	const std::uint32_t d = dn & size_mask(S);
	const std::uint32_t r = alu<Sub>(d, s);
	set_sized<S>(dn, r);
	alu_flags<S, Sub>(cpu, s, d, r);
}

// Read-modify-write of memory with a source already fetched.
template <int S, bool Sub, class Dst>
inline void rmw_with(cpu_t &cpu, std::uint32_t s)
{
	const std::uint32_t a = Dst::address(cpu);
	const std::uint32_t d = m68k_ea::read_at<S>(cpu, a);
	const std::uint32_t r = alu<Sub>(d, s);
	alu_flags<S, Sub>(cpu, s, d, r);
	m68k_ea::write_at<S>(cpu, a, r);
}

// ADD/SUB Dn,<ea>
template <int S, bool Sub, class Dst>
inline void op_dn_to_ea(cpu_t &cpu)
{
	const std::uint32_t a = Dst::address(cpu);
	const std::uint32_t d = m68k_ea::read_at<S>(cpu, a);
	const std::uint32_t s = reg_x(cpu) & size_mask(S);
	const std::uint32_t r = alu<Sub>(d, s);
	alu_flags<S, Sub>(cpu, s, d, r);
	m68k_ea::write_at<S>(cpu, a, r);
}

// ADDA/SUBA <src>,An: An is read after the source, which may step it.
template <int S, bool Sub, class Src>
inline void op_adda(cpu_t &cpu)
{
	std::uint32_t s = Src::read(cpu);
	if constexpr (S == 2)
		s = m68k_ea::sext16(s);
	std::uint32_t &an = areg_x(cpu);
	an = alu<Sub>(an, s);
}

// ADDI/SUBI #imm,Dn
template <int S, bool Sub>
inline void op_imm_dn(cpu_t &cpu)
{
	const std::uint32_t s = read_imm<S>(cpu);
	std::uint32_t &dn = reg_y(cpu);
	const std::uint32_t d = dn & size_mask(S);
	const std::uint32_t r = alu<Sub>(d, s);
	set_sized<S>(dn, r);
	alu_flags<S, Sub>(cpu, s, d, r);
}

// ADDI/SUBI #imm,<ea>: the immediate comes before the address's words.
template <int S, bool Sub, class Dst>
inline void op_imm_ea(cpu_t &cpu)
{
	const std::uint32_t s = read_imm<S>(cpu);
	rmw_with<S, Sub, Dst>(cpu, s);
}

inline std::uint32_t quick(const cpu_t &cpu) { return (((cpu.m_ir >> 9) - 1) & 7) + 1; }

// ADDQ/SUBQ #q,Dn
template <int S, bool Sub>
inline void op_quick_dn(cpu_t &cpu)
{
	const std::uint32_t s = quick(cpu);
	std::uint32_t &dn = reg_y(cpu);
	const std::uint32_t d = dn & size_mask(S);
	const std::uint32_t r = alu<Sub>(d, s);
	set_sized<S>(dn, r);
	alu_flags<S, Sub>(cpu, s, d, r);
}

// ADDQ/SUBQ #q,An: all 32 bits, no flags.
template <bool Sub>
inline void op_quick_an(cpu_t &cpu)
{
	std::uint32_t &an = areg_y(cpu);
	an = alu<Sub>(an, quick(cpu));
}

template <int S, bool Sub, class Dst>
inline void op_quick_ea(cpu_t &cpu)
{
	rmw_with<S, Sub, Dst>(cpu, quick(cpu));
}

// ADDX/SUBX Dy,Dx
template <int S, bool Sub>
inline void op_x_reg(cpu_t &cpu)
{
	const std::uint32_t s = reg_y(cpu) & size_mask(S);
	std::uint32_t &dx = reg_x(cpu);
	const std::uint32_t d = dx & size_mask(S);
	const std::uint32_t r = alu<Sub>(alu<Sub>(d, s), x_bit(cpu));
	set_sized<S>(dx, r);
	alux_flags<S, Sub>(cpu, s, d, r);
}

// The step of (An)+ and -(An): a byte step on A7 keeps the stack even.
template <int S, bool A7>
inline constexpr std::uint32_t an_step = (S == 1 && A7) ? 2 : S;

// ADDX/SUBX -(Ay),-(Ax); AyIs7/AxIs7 as fixed by the byte rows.
template <int S, bool Sub, bool AyIs7, bool AxIs7>
inline void op_x_mem(cpu_t &cpu)
{
	std::uint32_t &ay = areg_y(cpu);
	ay -= an_step<S, AyIs7>;
	const std::uint32_t s = m68k_ea::read_at<S>(cpu, ay);
	std::uint32_t &ax = areg_x(cpu);
	ax -= an_step<S, AxIs7>;
	const std::uint32_t a = ax;
	const std::uint32_t d = m68k_ea::read_at<S>(cpu, a);
	const std::uint32_t r = alu<Sub>(alu<Sub>(d, s), x_bit(cpu));
	alux_flags<S, Sub>(cpu, s, d, r);
	m68k_ea::write_at<S>(cpu, a, r);
}

// CMP <src>,Dn
template <int S, class Src>
inline void op_cmp(cpu_t &cpu)
{
	const std::uint32_t s = Src::read(cpu);
	const std::uint32_t d = reg_x(cpu) & size_mask(S);
	sub_flags_nzvc<S>(cpu, s, d, d - s);
}

// CMPA <src>,An: 32-bit compare, word sources sign-extended.
template <int S, class Src>
inline void op_cmpa(cpu_t &cpu)
{
	std::uint32_t s = Src::read(cpu);
	if constexpr (S == 2)
		s = m68k_ea::sext16(s);
	const std::uint32_t d = areg_x(cpu);
	sub_flags_nzvc<4>(cpu, s, d, d - s);
}

// CMPI #imm,Dn; the long form offers the pair to the optional hook.
template <int S>
inline void op_cmpi_dn(cpu_t &cpu)
{
	const std::uint32_t s = read_imm<S>(cpu);
	const std::uint32_t d = reg_y(cpu) & size_mask(S);
	if constexpr (S == 4)
		if (cpu.m_cmpi_l_hook) [[unlikely]]
			cpu.m_cmpi_l_hook(cpu.m_ir & 7, s);
	sub_flags_nzvc<S>(cpu, s, d, d - s);
}

template <int S, class Dst>
inline void op_cmpi_ea(cpu_t &cpu)
{
	const std::uint32_t s = read_imm<S>(cpu);
	const std::uint32_t d = m68k_ea::read_at<S>(cpu, Dst::address(cpu));
	sub_flags_nzvc<S>(cpu, s, d, d - s);
}

// CMPM (Ay)+,(Ax)+
template <int S, bool AyIs7, bool AxIs7>
inline void op_cmpm(cpu_t &cpu)
{
	std::uint32_t &ay = areg_y(cpu);
	const std::uint32_t as = ay;
	ay += an_step<S, AyIs7>;
	const std::uint32_t s = m68k_ea::read_at<S>(cpu, as);
	std::uint32_t &ax = areg_x(cpu);
	const std::uint32_t ad = ax;
	ax += an_step<S, AxIs7>;
	const std::uint32_t d = m68k_ea::read_at<S>(cpu, ad);
	sub_flags_nzvc<S>(cpu, s, d, d - s);
}

// NEG/NEGX: 0 - d (- x), flags before the write.
template <int S, bool X>
inline std::uint32_t negate(cpu_t &cpu, std::uint32_t d)
{
	if constexpr (X)
	{
		const std::uint32_t r = 0u - d - x_bit(cpu);
		subx_flags<S>(cpu, d, 0, r);
		return r;
	}
	else
	{
		const std::uint32_t r = 0u - d;
		sub_flags<S>(cpu, d, 0, r);
		return r;
	}
}

template <int S, bool X>
inline void op_neg_dn(cpu_t &cpu)
{
	std::uint32_t &dn = reg_y(cpu);
	set_sized<S>(dn, negate<S, X>(cpu, dn & size_mask(S)));
}

template <int S, bool X, class Dst>
inline void op_neg_ea(cpu_t &cpu)
{
	const std::uint32_t a = Dst::address(cpu);
	const std::uint32_t r = negate<S, X>(cpu, m68k_ea::read_at<S>(cpu, a));
	m68k_ea::write_at<S>(cpu, a, r);
}

// CLR: no read; flags after the write.
template <int S>
inline void op_clr_dn(cpu_t &cpu)
{
	set_sized<S>(reg_y(cpu), 0);
	m68k_ea::set_nz_clear_vc<S>(cpu, 0);
}

template <int S, class Dst>
inline void op_clr_ea(cpu_t &cpu)
{
	m68k_ea::write_at<S>(cpu, Dst::address(cpu), 0);
	m68k_ea::set_nz_clear_vc<S>(cpu, 0);
}

template <int S>
inline void op_tst_dn(cpu_t &cpu)
{
	m68k_ea::set_nz_clear_vc<S>(cpu, reg_y(cpu) & size_mask(S));
}

template <int S, class Dst>
inline void op_tst_ea(cpu_t &cpu)
{
	m68k_ea::set_nz_clear_vc<S>(cpu, m68k_ea::read_at<S>(cpu, Dst::address(cpu)));
}

} // namespace m68k_arith

#endif
