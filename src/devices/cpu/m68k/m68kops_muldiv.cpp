// Word multiplies and divides (MULU, MULS, DIVU, DIVS) and the packed
// decimal instructions ABCD, SBCD and NBCD. The decimal steps are defined
// for every byte, packed decimal or not; N and V get fixed values.
#include "devices/cpu/m68k/m68kcpu.h"
#include "devices/cpu/m68k/m68kops_ea.h"

namespace {

using cpu_t = m68000_base_device;

// The 16-bit source of a multiply or divide.
template <std::uint32_t M>
std::uint32_t word_source(cpu_t &c)
{
	// The mode is worked out from the opcode pattern at compile time, so each instantiation holds
	// one addressing path; only the register number comes from m_ir at run time. An address
	// register is no valid source here, and the assert stops such a pattern from compiling.
	constexpr m68k_ea::mode mode = m68k_ea::mode_of(M >> 3, M, (M & 7) == 7);
	static_assert(mode != m68k_ea::AREG && mode != m68k_ea::NONE);
	return m68k_ea::read_ea<mode, m68k_ea::W>(c, c.m_ir & 7);
}

// M is the opcode pattern, and its bit 8 picks the signed form: 0xc1c0 is MULS, 0xc0c0 is MULU.
// The low word of Dn is the other factor and the 32-bit product replaces all of Dn.
template <std::uint32_t M>
void mul(cpu_t &c)
{
	const std::uint32_t s = word_source<M>(c);
	std::uint32_t &dn = c.m_regs[(c.m_ir >> 9) & 7];
	std::uint32_t p;
	// Both factors are cut to 16 bits, so the product fits in 32 bits and V and C can be cleared
	// below. With 0xffff and 2, the signed form gives 0xfffffffe and the unsigned one 0x0001fffe.
	if constexpr (M & 0x100)
		p = std::uint32_t(std::int32_t(std::int16_t(s)) * std::int32_t(std::int16_t(dn)));
	else
		p = s * (dn & 0xffff);
	dn = p;
	// Flags are stored unpacked: N is bit 7 of its field, so bit 31 is shifted down to it, and Z
	// counts as set while m_not_z_flag is zero.
	c.m_n_flag = p >> 24;
	c.m_not_z_flag = p;
	c.m_v_flag = 0;
	c.m_c_flag = 0;
}

// Divides all 32 bits of Dn by a word, leaving the remainder in the high half and the quotient in
// the low half. The source is read first, so its extension words are consumed even when the divide
// is then refused.
template <std::uint32_t M>
void div(cpu_t &c)
{
	const std::uint32_t s = word_source<M>(c);
	std::uint32_t &dn = c.m_regs[(c.m_ir >> 9) & 7];
	if (s == 0)
	{
		// Nothing changes but the stacked PC, which is past the extension words.
		c.m68ki_exception_trap(cpu_t::EXCEPTION_ZERO_DIVIDE);
		return;
	}
	// Cleared before the range checks, so an overflow also leaves with C clear. On overflow V is
	// set, while Dn, N and Z keep their old values.
	c.m_c_flag = 0;
	std::uint32_t q, r;
	if constexpr (M & 0x100)
	{
		// +2^31 does not fit in a word quotient, and the host divide would
		// trap on this pair: an overflow like any other.
		if (s == 0xffff && dn == 0x80000000u)
		{
			c.m_v_flag = 0x80;
			return;
		}
		const std::int32_t divisor = std::int16_t(s);
		const std::int32_t quotient = std::int32_t(dn) / divisor;
		// The quotient must fit a signed word: 0x00010000 / 1 is 65536 and overflows, while -32768
		// is still accepted.
		if (quotient < -32768 || quotient > 32767)
		{
			c.m_v_flag = 0x80;
			return;
		}
		q = std::uint32_t(quotient) & 0xffff;
		// C++ division truncates toward zero, so the remainder takes the sign of the dividend: -7
		// / 2 gives quotient -3 and remainder -1, stored as 0xfffffffd. The unsigned arithmetic
		// wraps without undefined behaviour.
		r = (dn - std::uint32_t(quotient) * std::uint32_t(divisor)) & 0xffff;
	}
	else
	{
		const std::uint32_t quotient = dn / s;
		if (quotient > 0xffff)
		{
			c.m_v_flag = 0x80;
			return;
		}
		q = quotient;
		// The remainder is below s and so fits a word without a mask.
		r = dn - quotient * s;
	}
	// 100007 / 10 is 10000 remainder 7, which is stored as 0x00072710.
	dn = (r << 16) | q;
	// N and Z describe the 16-bit quotient alone; the remainder has no effect on them.
	c.m_n_flag = q >> 8;
	c.m_not_z_flag = q;
	c.m_v_flag = 0;
}

struct bcd_out
{
	std::uint32_t result; // byte
	std::uint32_t carry;  // 0 or 1
	std::uint32_t v;      // bit 7 is V
};

// Adds in binary, then corrects each digit. 0x19 + 0x28 is 0x41 in binary; the low digits made 17,
// so 6 is added and the result is 0x47.
bcd_out bcd_add(std::uint32_t s, std::uint32_t d, std::uint32_t x)
{
	const std::uint32_t low = (s & 0x0f) + (d & 0x0f) + x;
	const std::uint32_t sum = s + d + x;
	std::uint32_t r = low > 9 ? sum + 6 : sum;
	std::uint32_t carry = 0;
	// This test follows the low-digit correction, which can itself push the tens over: 0x99 + 0x01
	// is 0x9a, becomes 0xa0, and ends as 0x00 with carry 1.
	if (r > 0x9f)
	{
		carry = 1;
		r -= 0xa0;
	}
	// V is set when the correction turns bit 7 on: 0x45 + 0x38 is 0x7d before it and 0x83 after.
	return { r & 0xff, carry, (r & ~sum) & 0x80 };
}

// Computes d - s - x. For 0x42 - 0x15 the low digits give -3, the binary difference is 0x2d, and
// taking off 6 leaves 0x27.
bcd_out bcd_sub(std::uint32_t s, std::uint32_t d, std::uint32_t x)
{
	const std::int32_t low = std::int32_t(d & 0x0f) - std::int32_t(s & 0x0f) - std::int32_t(x);
	const std::int32_t diff = low + std::int32_t(d & 0xf0) - std::int32_t(s & 0xf0);
	const std::int32_t adjust = low < 0 ? 6 : 0;
	// A negative difference borrows a hundred, added as 0xa0: 0x10 - 0x20 is -0x10 and becomes
	// 0x90.
	const std::int32_t r = diff - adjust + (diff < 0 ? 0xa0 : 0);
	// The second case is a borrow caused by the adjustment itself. It needs a digit above 9: 0x10
	// - 0x0f has diff 1, which drops to -5 and gives 0xfb with carry 1.
	const std::uint32_t carry = diff < 0 || (diff <= 5 && adjust == 6);
	const std::uint32_t result = std::uint32_t(r) & 0xff;
	return { result, carry, (std::uint32_t(diff) & ~result) & 0x80 };
}

void set_bcd_flags(cpu_t &c, const bcd_out &o)
{
	// X and C are kept in bit 8 of their fields, and the next byte of a chain picks X up from
	// there.
	c.m_x_flag = c.m_c_flag = o.carry << 8;
	c.m_n_flag = o.result;
	// OR, not assignment: a zero byte leaves Z as it was, so after a multi-byte chain Z tells
	// whether the whole number was zero, provided it was set before the first byte.
	c.m_not_z_flag |= o.result;
	c.m_v_flag = o.v;
}

// ABCD (bit 14 set) and SBCD; bit 3 selects the -(Ay),-(Ax) form.
template <std::uint32_t M>
void bcd(cpu_t &c)
{
	constexpr bool add = M & 0x4000;
	const std::uint32_t x = (c.m_x_flag >> 8) & 1;
	const unsigned ry = c.m_ir & 7, rx = (c.m_ir >> 9) & 7;
	if constexpr (!(M & 8))
	{
		std::uint32_t &dx = c.m_regs[rx];
		const std::uint32_t s = c.m_regs[ry] & 0xff;
		const bcd_out o = add ? bcd_add(s, dx & 0xff, x) : bcd_sub(s, dx & 0xff, x);
		// Only the low byte is decimal data; the upper 24 bits of Dx survive.
		dx = (dx & ~0xffu) | o.result;
		set_bcd_flags(c, o);
	}
	else
	{
		// A7 steps by 2 to stay even; Ay is stepped and read before Ax.
		constexpr std::uint32_t step_y = (M & 7) == 7 ? 2 : 1;
		// The steps are compile-time values, which is why the memory forms have separate
		// instantiations for A7 as source, destination or both.
		constexpr std::uint32_t step_x = ((M >> 9) & 7) == 7 ? 2 : 1;
		std::uint32_t &ay = c.m_regs[8 + ry];
		ay -= step_y;
		const std::uint32_t s = c.mem_read8(ay);
		// Ax may be the same register as Ay, and then it steps twice: from 0x1002 the source is
		// read at 0x1001 and the destination at 0x1000.
		std::uint32_t &ax = c.m_regs[8 + rx];
		ax -= step_x;
		const std::uint32_t address = ax;
		const std::uint32_t d = c.mem_read8(address);
		const bcd_out o = add ? bcd_add(s, d, x) : bcd_sub(s, d, x);
		set_bcd_flags(c, o);
		c.mem_write8(address, o.result);
	}
}

// NBCD's value and V; false when 0 - D - X is 0 and nothing is stored.
bool nbcd_value(cpu_t &c, std::uint32_t d, std::uint32_t &result)
{
	// This is zero only when both D and X are zero. Z is left alone in that case, in keeping with
	// the OR in nbcd_flags.
	const std::uint32_t t = d + ((c.m_x_flag >> 8) & 1);
	if (t == 0)
	{
		c.m_x_flag = c.m_c_flag = 0;
		c.m_n_flag = 0;
		c.m_v_flag = 0;
		return false;
	}
	const std::uint32_t neg = 0u - t;
	// Adding 0x9a turns the binary negative into a decimal one: D = 0x25 gives 0xdb, then 0x75.
	// When the low digits of both D and the negative are 0 there is no units borrow, so 6 is put
	// in first: D = 0x10 gives 0xf0, 0xf6, then 0x90.
	const std::uint32_t k = ((d | neg) & 0x0f) ? neg : ((neg & 0xf0) | 6);
	result = (k + 0x9a) & 0xff;
	c.m_v_flag = (neg & ~result) & 0x80;
	return true;
}

// To be called only after nbcd_value returned true. Something nonzero was then taken from zero, so
// there is a borrow and X and C are set without a test.
void nbcd_flags(cpu_t &c, std::uint32_t result)
{
	c.m_x_flag = c.m_c_flag = 0x100;
	c.m_n_flag = result;
	c.m_not_z_flag |= result;
}

template <std::uint32_t M>
void nbcd(cpu_t &c)
{
	constexpr m68k_ea::mode mode = m68k_ea::mode_of(M >> 3, M, (M & 7) == 7);
	std::uint32_t result;
	if constexpr (mode == m68k_ea::DREG)
	{
		std::uint32_t &dn = c.m_regs[c.m_ir & 7];
		if (!nbcd_value(c, dn & 0xff, result))
			return;
		dn = (dn & ~0xffu) | result;
	}
	else
	{
		static_assert(m68k_ea::is_memory(mode));
		// The address is formed once and serves both the read and the write, so a side effect of
		// the mode happens a single time, even if nothing is stored.
		const std::uint32_t address = m68k_ea::ea_address<mode, m68k_ea::B>(c, c.m_ir & 7);
		if (!nbcd_value(c, c.mem_read8(address), result))
			return;
		// V is already set; X, C, N and Z follow the write.
		c.mem_write8(address, result);
	}
	nbcd_flags(c, result);
}

} // namespace

#define M68K_MUL(match, name) \
	void m68000_base_device::name(m68000_base_device &cpu) { mul<match>(cpu); }
#define M68K_DIV(match, name) \
	void m68000_base_device::name(m68000_base_device &cpu) { div<match>(cpu); }
// Bits 9 to 11 and 0 to 2 of the pattern matter here as well, as bcd takes its address steps from
// them.
#define M68K_BCD(match, name) \
	void m68000_base_device::name(m68000_base_device &cpu) { bcd<match>(cpu); }
#define M68K_NBCD(match, name) \
	void m68000_base_device::name(m68000_base_device &cpu) { nbcd<match>(cpu); }

M68K_MUL(0xc0c0, xc0c0_mulu_w_7)
M68K_MUL(0xc0d0, xc0d0_mulu_w_ai_7)
M68K_MUL(0xc0d8, xc0d8_mulu_w_pi_7)
M68K_MUL(0xc0e0, xc0e0_mulu_w_pd_7)
M68K_MUL(0xc0e8, xc0e8_mulu_w_di_7)
M68K_MUL(0xc0f0, xc0f0_mulu_w_ix_7)
M68K_MUL(0xc0f8, xc0f8_mulu_w_aw_7)
M68K_MUL(0xc0f9, xc0f9_mulu_w_al_7)
M68K_MUL(0xc0fa, xc0fa_mulu_w_pcdi_7)
M68K_MUL(0xc0fb, xc0fb_mulu_w_pcix_7)
M68K_MUL(0xc0fc, xc0fc_mulu_w_i_7)
M68K_MUL(0xc1c0, xc1c0_muls_w_7)
M68K_MUL(0xc1d0, xc1d0_muls_w_ai_7)
M68K_MUL(0xc1d8, xc1d8_muls_w_pi_7)
M68K_MUL(0xc1e0, xc1e0_muls_w_pd_7)
M68K_MUL(0xc1e8, xc1e8_muls_w_di_7)
M68K_MUL(0xc1f0, xc1f0_muls_w_ix_7)
M68K_MUL(0xc1f8, xc1f8_muls_w_aw_7)
M68K_MUL(0xc1f9, xc1f9_muls_w_al_7)
M68K_MUL(0xc1fa, xc1fa_muls_w_pcdi_7)
M68K_MUL(0xc1fb, xc1fb_muls_w_pcix_7)
M68K_MUL(0xc1fc, xc1fc_muls_w_i_7)
M68K_DIV(0x80c0, x80c0_divu_w_7)
M68K_DIV(0x80d0, x80d0_divu_w_ai_7)
M68K_DIV(0x80d8, x80d8_divu_w_pi_7)
M68K_DIV(0x80e0, x80e0_divu_w_pd_7)
M68K_DIV(0x80e8, x80e8_divu_w_di_7)
M68K_DIV(0x80f0, x80f0_divu_w_ix_7)
M68K_DIV(0x80f8, x80f8_divu_w_aw_7)
M68K_DIV(0x80f9, x80f9_divu_w_al_7)
M68K_DIV(0x80fa, x80fa_divu_w_pcdi_7)
M68K_DIV(0x80fb, x80fb_divu_w_pcix_7)
M68K_DIV(0x80fc, x80fc_divu_w_i_7)
M68K_DIV(0x81c0, x81c0_divs_w_7)
M68K_DIV(0x81d0, x81d0_divs_w_ai_7)
M68K_DIV(0x81d8, x81d8_divs_w_pi_7)
M68K_DIV(0x81e0, x81e0_divs_w_pd_7)
M68K_DIV(0x81e8, x81e8_divs_w_di_7)
M68K_DIV(0x81f0, x81f0_divs_w_ix_7)
M68K_DIV(0x81f8, x81f8_divs_w_aw_7)
M68K_DIV(0x81f9, x81f9_divs_w_al_7)
M68K_DIV(0x81fa, x81fa_divs_w_pcdi_7)
M68K_DIV(0x81fb, x81fb_divs_w_pcix_7)
M68K_DIV(0x81fc, x81fc_divs_w_i_7)
M68K_BCD(0x8100, x8100_sbcd_b_7)
M68K_BCD(0x8108, x8108_sbcd_b_7)
M68K_BCD(0x810f, x810f_sbcd_b_7)
M68K_BCD(0x8f08, x8f08_sbcd_b_7)
M68K_BCD(0x8f0f, x8f0f_sbcd_b_7)
M68K_BCD(0xc100, xc100_abcd_b_7)
M68K_BCD(0xc108, xc108_abcd_b_7)
M68K_BCD(0xc10f, xc10f_abcd_b_7)
M68K_BCD(0xcf08, xcf08_abcd_b_7)
M68K_BCD(0xcf0f, xcf0f_abcd_b_7)
M68K_NBCD(0x4800, x4800_nbcd_b_7)
M68K_NBCD(0x4810, x4810_nbcd_b_ai_7)
M68K_NBCD(0x4818, x4818_nbcd_b_pi_7)
M68K_NBCD(0x481f, x481f_nbcd_b_pi7_7)
M68K_NBCD(0x4820, x4820_nbcd_b_pd_7)
M68K_NBCD(0x4827, x4827_nbcd_b_pd7_7)
M68K_NBCD(0x4828, x4828_nbcd_b_di_7)
M68K_NBCD(0x4830, x4830_nbcd_b_ix_7)
M68K_NBCD(0x4838, x4838_nbcd_b_aw_7)
M68K_NBCD(0x4839, x4839_nbcd_b_al_7)
