// Shifts and rotates: ASR, ASL, LSR, LSL, ROR, ROL, ROXR and ROXL in their
// register forms (immediate count or count register, three sizes) and their
// one-bit memory forms on words. Every count from 0 to 63 is defined and
// worked out in constant time; no host shift reaches the operand width.
#include "devices/cpu/m68k/m68kcpu.h"
#include "devices/cpu/m68k/m68kops_ea.h"

// Entry n has the top min(n, W) bits of a W-bit operand set.
const std::uint8_t m68000_base_device::m68ki_shift_8_table[65] = {
	0x00, 0x80, 0xc0, 0xe0, 0xf0, 0xf8, 0xfc, 0xfe,
	0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
	0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
	0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
	0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
	0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
	0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
	0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
	0xff,
};
// Entry 3 is 0xe000; from entry 16 on the whole word is set. With 65 entries, an index of 0 to 64
// is valid.
const std::uint16_t m68000_base_device::m68ki_shift_16_table[65] = {
	0x0000, 0x8000, 0xc000, 0xe000, 0xf000, 0xf800, 0xfc00, 0xfe00,
	0xff00, 0xff80, 0xffc0, 0xffe0, 0xfff0, 0xfff8, 0xfffc, 0xfffe,
	0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff,
	0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff,
	0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff,
	0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff,
	0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff,
	0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff,
	0xffff,
};
// Full from entry 32 on. Looking the mask up avoids a host shift by 32, which is undefined for a
// 32-bit type.
const std::uint32_t m68000_base_device::m68ki_shift_32_table[65] = {
	0x00000000, 0x80000000, 0xc0000000, 0xe0000000, 0xf0000000, 0xf8000000, 0xfc000000, 0xfe000000,
	0xff000000, 0xff800000, 0xffc00000, 0xffe00000, 0xfff00000, 0xfff80000, 0xfffc0000, 0xfffe0000,
	0xffff0000, 0xffff8000, 0xffffc000, 0xffffe000, 0xfffff000, 0xfffff800, 0xfffffc00, 0xfffffe00,
	0xffffff00, 0xffffff80, 0xffffffc0, 0xffffffe0, 0xfffffff0, 0xfffffff8, 0xfffffffc, 0xfffffffe,
	0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff,
	0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff,
	0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff,
	0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff,
	0xffffffff,
};

namespace {

using cpu_t = m68000_base_device;

// The values are the opcode's own encoding of the operation, found in bits 3 and 4 of the register
// forms and bits 9 and 10 of the memory forms. They can therefore be taken from the pattern
// without translation.
enum : unsigned { k_as = 0, k_ls = 1, k_rox = 2, k_ro = 3 };

// 32 is handled apart because 1u << 32 is undefined.
template <unsigned W>
constexpr std::uint32_t width_mask = W == 32 ? 0xffffffffu : (1u << W) - 1;

// Returns the top n bits of a W-bit operand, for n from 0 to 64. shift_by uses it for the sign
// fill of ASR and for the overflow test of ASL.
template <unsigned W>
std::uint32_t fill_mask(unsigned n)
{
	if constexpr (W == 8)
		return cpu_t::m68ki_shift_8_table[n];
	else if constexpr (W == 16)
		return cpu_t::m68ki_shift_16_table[n];
	else
		return cpu_t::m68ki_shift_32_table[n];
}

// Carries the outcome from the shift code to store_flags, which moves each bit to its place in the
// flag fields.
struct shift_out
{
	std::uint32_t result;
	std::uint32_t carry; // 0 or 1
	std::uint32_t overflow; // 0 or 1
};

// One shift or rotate of a W-bit operand by 1 to 63 places; `x` is the X
// flag as 0 or 1.
template <unsigned W, unsigned Kind, bool Left>
shift_out shift_by(std::uint32_t src, unsigned n, std::uint32_t x)
{
	constexpr std::uint32_t mask = width_mask<W>;
	// src must already be cut to W bits; otherwise this would not be 0 or 1, and the right shifts
	// would pull in foreign bits.
	const std::uint32_t sign = src >> (W - 1);
	shift_out o{ 0, 0, 0 };
	if constexpr (Kind == k_as && !Left)
	{
		if (n < W)
		{
			// The host shift brings in zeros, and the mask puts copies of the sign over them. For
			// a byte 0x90 and n = 2, 0x24 | 0xc0 gives 0xe4.
			o.result = (src >> n) | (sign ? fill_mask<W>(n) : 0);
			// Carry is the last bit to leave, which is bit n - 1. This is why n must not be 0.
			o.carry = (src >> (n - 1)) & 1;
		}
		else
		{
			// Nothing but copies of the sign remain, and the last bit to leave was one of them
			// too.
			o.result = sign ? mask : 0;
			o.carry = sign;
		}
	}
	else if constexpr (Kind == k_as)
	{
		if (n < W)
		{
			o.result = (src << n) & mask;
			o.carry = (src >> (W - n)) & 1;
			// The top n + 1 bits all pass through the sign position.
			const std::uint32_t m = fill_mask<W>(n + 1);
			// V is set if the sign changed at any point, which means those bits are not all alike.
			// For a byte 0x41 and n = 2, the mask is 0xe0 and the masked value 0x40, so V is set;
			// the result is 0x04 and the carry 1.
			o.overflow = (src & m) != 0 && (src & m) != m;
		}
		else
		{
			// At exactly W places bit 0 is the last to leave; beyond that only shifted-in zeros
			// do. The result keeps its initial 0.
			o.carry = n == W ? src & 1 : 0;
			// Every bit passes through the sign position and zeros follow, so any set bit makes
			// the sign change at some point.
			o.overflow = src != 0;
		}
	}
	else if constexpr (Kind == k_ls && !Left)
	{
		// As with ASL, a count of W still has an operand bit as carry, here the top one, while
		// larger counts give 0.
		if (n < W)
		{
			o.result = src >> n;
			o.carry = (src >> (n - 1)) & 1;
		}
		else
			o.carry = n == W ? sign : 0;
	}
	else if constexpr (Kind == k_ls)
	{
		if (n < W)
		{
			o.result = (src << n) & mask;
			o.carry = (src >> (W - n)) & 1;
		}
		else
			o.carry = n == W ? src & 1 : 0;
	}
	else if constexpr (Kind == k_ro)
	{
		// W is a power of two, so the mask reduces the count to a partial turn. A remainder of 0
		// is taken apart because W - r would then be a shift by the full width.
		const unsigned r = n & (W - 1);
		if (r == 0)
			o.result = src;
		else if constexpr (Left)
			o.result = ((src << r) | (src >> (W - r))) & mask;
		else
			o.result = ((src >> r) | (src << (W - r))) & mask;
		// The bit that wrapped round last is read from the result, so this also holds after whole
		// turns: rotating a byte left by 8 leaves it unchanged and copies its bit 0 to carry.
		o.carry = Left ? o.result & 1 : o.result >> (W - 1);
	}
	else
	{
		// Through X: a (W + 1)-bit rotation, done in 64 bits.
		const unsigned r = n % (W + 1);
		// Whole turns, such as 9 places on a byte, bring the operand and X back to where they
		// were, so carry is simply X.
		if (r == 0)
		{
			o.result = src;
			o.carry = x;
		}
		else
		{
			constexpr std::uint64_t mask_x = (std::uint64_t(1) << (W + 1)) - 1;
			// X sits just above the operand, at bit W. For a byte 0x80 with X = 1 rotated left by
			// 1, v is 0x180 and the rotation gives 0x101: result 0x01 and carry 1.
			const std::uint64_t v = std::uint64_t(src) | (std::uint64_t(x) << W);
			const std::uint64_t rot = Left ? ((v << r) | (v >> (W + 1 - r))) & mask_x
										   : ((v >> r) | (v << (W + 1 - r))) & mask_x;
			o.result = std::uint32_t(rot) & mask;
			o.carry = std::uint32_t(rot >> W) & 1;
		}
	}
	return o;
}

template <unsigned W, unsigned Kind>
void store_flags(cpu_t &c, const shift_out &o)
{
	// Brings the operand's top bit to bit 7 for all three sizes.
	c.m_n_flag = o.result >> (W - 8);
	c.m_not_z_flag = o.result;
	c.m_v_flag = o.overflow << 7;
	c.m_c_flag = o.carry << 8;
	// ROR and ROL leave X alone; the other kinds set it equal to C.
	if constexpr (Kind != k_ro)
		c.m_x_flag = o.carry << 8;
}

template <std::uint32_t M>
void shift_reg(cpu_t &c)
{
	// Size bits 0, 1 and 2 give 8, 16 and 32.
	constexpr unsigned W = 8u << ((M >> 6) & 3);
	constexpr unsigned kind = (M >> 3) & 3;
	constexpr bool left = M & 0x100;
	constexpr bool count_reg = M & 0x20;
	constexpr std::uint32_t mask = width_mask<W>;

	std::uint32_t &dy = c.m_regs[c.m_ir & 7];
	const std::uint32_t src = dy & mask;
	const unsigned field = (c.m_ir >> 9) & 7;
	// An immediate field of 0 means 8: (0 - 1) & 7 is 7, plus 1 is 8, while 3 stays 3. A count
	// register is taken modulo 64, so only that form can yield 0.
	const unsigned n = count_reg ? c.m_regs[field] & 63 : ((field - 1) & 7) + 1;
	// shift_by needs at least one place, so a zero count ends here. The operand and X stay as they
	// are, no shift cycles are charged, and C is cleared except for ROXR and ROXL, which copy X
	// into it.
	if (count_reg && n == 0)
	{
		c.m_n_flag = src >> (W - 8);
		c.m_not_z_flag = src;
		c.m_v_flag = 0;
		c.m_c_flag = kind == k_rox ? c.m_x_flag : 0;
		return;
	}
	// Charged for the full count, even where a rotation is reduced to fewer places.
	c.m_icount -= std::int32_t(n) * c.m_cyc_shift;
	const shift_out o = shift_by<W, kind, left>(src, n, (c.m_x_flag >> 8) & 1);
	// Bits above the operand size are kept.
	dy = (dy & ~mask) | o.result;
	store_flags<W, kind>(c, o);
}

// Memory forms: one bit of a word; bits 9-10 give the kind, bit 8 the
// direction.
template <std::uint32_t M>
void shift_mem(cpu_t &c)
{
	constexpr unsigned kind = (M >> 9) & 3;
	constexpr bool left = M & 0x100;
	constexpr m68k_ea::mode mode = m68k_ea::mode_of(M >> 3, M, (M & 7) == 7);
	static_assert(m68k_ea::is_memory(mode));
	// Formed once and used for both the read and the write back, so any stepping of An happens
	// once.
	const std::uint32_t address = m68k_ea::ea_address<mode, m68k_ea::W>(c, c.m_ir & 7);
	const std::uint32_t s = c.mem_read16(address);
	// X is read before the flag updates below replace it.
	const std::uint32_t x = (c.m_x_flag >> 8) & 1;
	shift_out o{ 0, 0, 0 };
	if constexpr (left)
	{
		// The bit that enters at the bottom: the old top bit for ROL, X for ROXL, and 0 for ASL
		// and LSL.
		const std::uint32_t in = kind == k_ro ? s >> 15 : kind == k_rox ? x : 0;
		o.result = ((s << 1) | in) & 0xffff;
		o.carry = s >> 15;
		// A one-place shift changes the sign exactly when bits 15 and 14 differ, as in 0x4000,
		// which becomes 0x8000. LSL leaves V clear.
		if constexpr (kind == k_as)
			o.overflow = ((s >> 15) ^ (s >> 14)) & 1;
	}
	else
	{
		// The bit that enters at the top. ASR repeats the sign, so 0x8001 becomes 0xc000 with
		// carry 1.
		const std::uint32_t in = kind == k_as ? s & 0x8000 : kind == k_ro ? (s & 1) << 15 : kind == k_rox ? x << 15 : 0;
		o.result = (s >> 1) | in;
		o.carry = s & 1;
	}
	// For ROXR and ROXL, X and C already have their new values when the write goes out; N, Z and V
	// follow after it. store_flags then sets X and C again to the same values.
	if constexpr (kind == k_rox)
		c.m_x_flag = c.m_c_flag = o.carry << 8;
	c.mem_write16(address, o.result);
	store_flags<16, kind>(c, o);
}

} // namespace

#define M68K_SHIFT(match, name) \
	void m68000_base_device::name(m68000_base_device &cpu) { shift_reg<match>(cpu); }
// The memory patterns have 3 in bits 6 and 7, which shift_reg would take as a size of 64 bits, so
// they need a template of their own.
#define M68K_SHIFT_MEM(match, name) \
	void m68000_base_device::name(m68000_base_device &cpu) { shift_mem<match>(cpu); }

// Bit 5 separates the two entries with the same operation and size: 0xe000 has an immediate count
// and 0xe020 takes it from a register. Bit 8 set, from 0xe100 on, means left.
M68K_SHIFT(0xe000, xe000_asr_b_7)
M68K_SHIFT(0xe008, xe008_lsr_b_7)
M68K_SHIFT(0xe010, xe010_roxr_b_7)
M68K_SHIFT(0xe018, xe018_ror_b_7)
M68K_SHIFT(0xe020, xe020_asr_b_7)
M68K_SHIFT(0xe028, xe028_lsr_b_7)
M68K_SHIFT(0xe030, xe030_roxr_b_7)
M68K_SHIFT(0xe038, xe038_ror_b_7)
M68K_SHIFT(0xe040, xe040_asr_w_7)
M68K_SHIFT(0xe048, xe048_lsr_w_7)
M68K_SHIFT(0xe050, xe050_roxr_w_7)
M68K_SHIFT(0xe058, xe058_ror_w_7)
M68K_SHIFT(0xe060, xe060_asr_w_7)
M68K_SHIFT(0xe068, xe068_lsr_w_7)
M68K_SHIFT(0xe070, xe070_roxr_w_7)
M68K_SHIFT(0xe078, xe078_ror_w_7)
M68K_SHIFT(0xe080, xe080_asr_l_7)
M68K_SHIFT(0xe088, xe088_lsr_l_7)
M68K_SHIFT(0xe090, xe090_roxr_l_7)
M68K_SHIFT(0xe098, xe098_ror_l_7)
M68K_SHIFT(0xe0a0, xe0a0_asr_l_7)
M68K_SHIFT(0xe0a8, xe0a8_lsr_l_7)
M68K_SHIFT(0xe0b0, xe0b0_roxr_l_7)
M68K_SHIFT(0xe0b8, xe0b8_ror_l_7)
M68K_SHIFT_MEM(0xe0d0, xe0d0_asr_w_ai_7)
M68K_SHIFT_MEM(0xe0d8, xe0d8_asr_w_pi_7)
M68K_SHIFT_MEM(0xe0e0, xe0e0_asr_w_pd_7)
M68K_SHIFT_MEM(0xe0e8, xe0e8_asr_w_di_7)
M68K_SHIFT_MEM(0xe0f0, xe0f0_asr_w_ix_7)
M68K_SHIFT_MEM(0xe0f8, xe0f8_asr_w_aw_7)
M68K_SHIFT_MEM(0xe0f9, xe0f9_asr_w_al_7)
M68K_SHIFT(0xe100, xe100_asl_b_7)
M68K_SHIFT(0xe108, xe108_lsl_b_7)
M68K_SHIFT(0xe110, xe110_roxl_b_7)
M68K_SHIFT(0xe118, xe118_rol_b_7)
M68K_SHIFT(0xe120, xe120_asl_b_7)
M68K_SHIFT(0xe128, xe128_lsl_b_7)
M68K_SHIFT(0xe130, xe130_roxl_b_7)
M68K_SHIFT(0xe138, xe138_rol_b_7)
M68K_SHIFT(0xe140, xe140_asl_w_7)
M68K_SHIFT(0xe148, xe148_lsl_w_7)
M68K_SHIFT(0xe150, xe150_roxl_w_7)
M68K_SHIFT(0xe158, xe158_rol_w_7)
M68K_SHIFT(0xe160, xe160_asl_w_7)
M68K_SHIFT(0xe168, xe168_lsl_w_7)
M68K_SHIFT(0xe170, xe170_roxl_w_7)
M68K_SHIFT(0xe178, xe178_rol_w_7)
M68K_SHIFT(0xe180, xe180_asl_l_7)
M68K_SHIFT(0xe188, xe188_lsl_l_7)
M68K_SHIFT(0xe190, xe190_roxl_l_7)
M68K_SHIFT(0xe198, xe198_rol_l_7)
M68K_SHIFT(0xe1a0, xe1a0_asl_l_7)
M68K_SHIFT(0xe1a8, xe1a8_lsl_l_7)
M68K_SHIFT(0xe1b0, xe1b0_roxl_l_7)
M68K_SHIFT(0xe1b8, xe1b8_rol_l_7)
M68K_SHIFT_MEM(0xe1d0, xe1d0_asl_w_ai_7)
M68K_SHIFT_MEM(0xe1d8, xe1d8_asl_w_pi_7)
M68K_SHIFT_MEM(0xe1e0, xe1e0_asl_w_pd_7)
M68K_SHIFT_MEM(0xe1e8, xe1e8_asl_w_di_7)
M68K_SHIFT_MEM(0xe1f0, xe1f0_asl_w_ix_7)
M68K_SHIFT_MEM(0xe1f8, xe1f8_asl_w_aw_7)
M68K_SHIFT_MEM(0xe1f9, xe1f9_asl_w_al_7)
M68K_SHIFT_MEM(0xe2d0, xe2d0_lsr_w_ai_7)
M68K_SHIFT_MEM(0xe2d8, xe2d8_lsr_w_pi_7)
M68K_SHIFT_MEM(0xe2e0, xe2e0_lsr_w_pd_7)
M68K_SHIFT_MEM(0xe2e8, xe2e8_lsr_w_di_7)
M68K_SHIFT_MEM(0xe2f0, xe2f0_lsr_w_ix_7)
M68K_SHIFT_MEM(0xe2f8, xe2f8_lsr_w_aw_7)
M68K_SHIFT_MEM(0xe2f9, xe2f9_lsr_w_al_7)
M68K_SHIFT_MEM(0xe3d0, xe3d0_lsl_w_ai_7)
M68K_SHIFT_MEM(0xe3d8, xe3d8_lsl_w_pi_7)
M68K_SHIFT_MEM(0xe3e0, xe3e0_lsl_w_pd_7)
M68K_SHIFT_MEM(0xe3e8, xe3e8_lsl_w_di_7)
M68K_SHIFT_MEM(0xe3f0, xe3f0_lsl_w_ix_7)
M68K_SHIFT_MEM(0xe3f8, xe3f8_lsl_w_aw_7)
M68K_SHIFT_MEM(0xe3f9, xe3f9_lsl_w_al_7)
M68K_SHIFT_MEM(0xe4d0, xe4d0_roxr_w_ai_7)
M68K_SHIFT_MEM(0xe4d8, xe4d8_roxr_w_pi_7)
M68K_SHIFT_MEM(0xe4e0, xe4e0_roxr_w_pd_7)
M68K_SHIFT_MEM(0xe4e8, xe4e8_roxr_w_di_7)
M68K_SHIFT_MEM(0xe4f0, xe4f0_roxr_w_ix_7)
M68K_SHIFT_MEM(0xe4f8, xe4f8_roxr_w_aw_7)
M68K_SHIFT_MEM(0xe4f9, xe4f9_roxr_w_al_7)
M68K_SHIFT_MEM(0xe5d0, xe5d0_roxl_w_ai_7)
M68K_SHIFT_MEM(0xe5d8, xe5d8_roxl_w_pi_7)
M68K_SHIFT_MEM(0xe5e0, xe5e0_roxl_w_pd_7)
M68K_SHIFT_MEM(0xe5e8, xe5e8_roxl_w_di_7)
M68K_SHIFT_MEM(0xe5f0, xe5f0_roxl_w_ix_7)
M68K_SHIFT_MEM(0xe5f8, xe5f8_roxl_w_aw_7)
M68K_SHIFT_MEM(0xe5f9, xe5f9_roxl_w_al_7)
M68K_SHIFT_MEM(0xe6d0, xe6d0_ror_w_ai_7)
M68K_SHIFT_MEM(0xe6d8, xe6d8_ror_w_pi_7)
M68K_SHIFT_MEM(0xe6e0, xe6e0_ror_w_pd_7)
M68K_SHIFT_MEM(0xe6e8, xe6e8_ror_w_di_7)
M68K_SHIFT_MEM(0xe6f0, xe6f0_ror_w_ix_7)
M68K_SHIFT_MEM(0xe6f8, xe6f8_ror_w_aw_7)
M68K_SHIFT_MEM(0xe6f9, xe6f9_ror_w_al_7)
M68K_SHIFT_MEM(0xe7d0, xe7d0_rol_w_ai_7)
M68K_SHIFT_MEM(0xe7d8, xe7d8_rol_w_pi_7)
M68K_SHIFT_MEM(0xe7e0, xe7e0_rol_w_pd_7)
M68K_SHIFT_MEM(0xe7e8, xe7e8_rol_w_di_7)
M68K_SHIFT_MEM(0xe7f0, xe7f0_rol_w_ix_7)
M68K_SHIFT_MEM(0xe7f8, xe7f8_rol_w_aw_7)
M68K_SHIFT_MEM(0xe7f9, xe7f9_rol_w_al_7)
