// Single-bit instructions BTST, BCHG, BCLR and BSET (bit number from Dn or
// from a bit-number word) and TAS. Register destinations are longs with the
// bit number modulo 32; memory destinations are bytes, modulo 8.
#include "devices/cpu/m68k/m68kcpu.h"
#include "devices/cpu/m68k/m68kops_ea.h"

namespace {

using cpu_t = m68000_base_device;

// These values are the opcode's own bits 6-7, so bit_op can cast none and look up nothing: 0x0140
// gives 1 (BCHG) and 0x01c0 gives 3 (BSET). Renumbering them would pair patterns with the wrong
// operation.
enum : unsigned { k_btst = 0, k_bchg = 1, k_bclr = 2, k_bset = 3 };

// Returns the operand with the masked bit flipped, cleared or set. BTST has no branch of its own
// and would fall into the set case, so callers must keep k_btst out, as bit_op does.
template <unsigned Kind>
constexpr std::uint32_t change(std::uint32_t v, std::uint32_t mask)
{
	if constexpr (Kind == k_bchg)
		return v ^ mask;
	else if constexpr (Kind == k_bclr)
		return v & ~mask;
	else
		return v | mask;
}

// The bit number: Dn for the dynamic forms, else the bit-number word, which
// comes before any extension word.
template <std::uint32_t M>
std::uint32_t bit_number(cpu_t &c)
{
	// Pattern bit 8 separates the dynamic rows (0x01xx) from the static ones (0x08xx). The number
	// comes back unreduced; bit_op masks it to 31 or 7 once it knows the operand kind.
	if constexpr (M & 0x100)
		return c.m_regs[(c.m_ir >> 9) & 7];
	else
		return c.m68ki_read_imm_16();
}

// M is the row's match pattern. Operation and addressing mode are fixed from it at compile time,
// while register numbers still come from m_ir at run time. Z is the one flag written, and it
// reports the bit as it was before the change.
template <std::uint32_t M>
void bit_op(cpu_t &c)
{
	constexpr unsigned kind = (M >> 6) & 3;
	// The last argument is true for patterns that fix register 7, such as 0x011f, because byte
	// steps on A7 must keep the stack pointer even.
	constexpr m68k_ea::mode mode = m68k_ea::mode_of(M >> 3, M, (M & 7) == 7);
	// This must run before any ea_address call: in a static form with a displacement, the first
	// extension word is the bit number, and fetching the address first would use it as the
	// displacement.
	const std::uint32_t n = bit_number<M>(c);
	if constexpr (mode == m68k_ea::DREG)
	{
		std::uint32_t &dm = c.m_regs[c.m_ir & 7];
		const std::uint32_t mask = 1u << (n & 31);
		// m_not_z_flag holds any nonzero value for "Z clear", so the masked bit needs no shifting.
		// Bit number 33 tests bit 1 here. The store has to come before dm is changed, or BSET
		// would always report a set bit.
		c.m_not_z_flag = dm & mask;
		if constexpr (kind != k_btst)
			dm = change<kind>(dm, mask);
	}
	else if constexpr (mode == m68k_ea::IMM)
	{
		static_assert(kind == k_btst);
		// BTST Dn,#imm: only the immediate's low byte counts.
		c.m_not_z_flag = c.m68ki_read_imm_16() & (1u << (n & 7));
	}
	else if constexpr (m68k_ea::is_pcrel(mode))
	{
		// PC-relative operands can only be tested; instantiating a changing operation with one
		// stops the build.
		static_assert(kind == k_btst);
		const std::uint32_t address = m68k_ea::ea_address<mode, m68k_ea::B>(c, c.m_ir & 7);
		c.m_not_z_flag = m68k_ea::read_pcrelative<m68k_ea::B>(c, address) & (1u << (n & 7));
	}
	else
	{
		static_assert(m68k_ea::is_memory(mode));
		// The address is computed once and kept for the write, since computing it may step An or
		// consume extension words.
		const std::uint32_t address = m68k_ea::ea_address<mode, m68k_ea::B>(c, c.m_ir & 7);
		const std::uint32_t b = c.mem_read8(address);
		const std::uint32_t mask = 1u << (n & 7);
		c.m_not_z_flag = b & mask;
		// BTST makes no write access at all, which matters where the address belongs to a device.
		if constexpr (kind != k_btst)
			c.mem_write8(address, change<kind>(b, mask));
	}
}

// Sets N and Z from the old byte, clears V and C, then sets bit 7 of the operand. X is left alone.
template <std::uint32_t M>
void tas(cpu_t &c)
{
	constexpr m68k_ea::mode mode = m68k_ea::mode_of(M >> 3, M, (M & 7) == 7);
	auto set_flags = [&c](std::uint32_t b) {
		c.m_n_flag = b;
		c.m_not_z_flag = b;
		c.m_v_flag = 0;
		c.m_c_flag = 0;
	};
	if constexpr (mode == m68k_ea::DREG)
	{
		std::uint32_t &dn = c.m_regs[c.m_ir & 7];
		// The mask keeps the upper register bits out of the zero test: 0x12345600 counts as zero
		// and becomes 0x12345680.
		set_flags(dn & 0xff);
		dn |= 0x80;
	}
	else
	{
		static_assert(m68k_ea::is_memory(mode));
		// Two plain accesses: nothing holds the bus between them.
		const std::uint32_t address = m68k_ea::ea_address<mode, m68k_ea::B>(c, c.m_ir & 7);
		const std::uint32_t b = c.mem_read8(address);
		set_flags(b);
		// An installed hook replaces the memory write and must store the byte itself if it is to
		// be kept. The read and the flags are already done by then.
		if (c.m_tas_write_hook)
			c.m_tas_write_hook(address, std::uint8_t(b | 0x80));
		else
			c.mem_write8(address, b | 0x80);
	}
}

} // namespace

// The pattern passed here selects the operation, the bit-number source and the mode, so it must
// agree with the handler's name and its table row; nothing in the macro checks that.
#define M68K_BITS(match, name) \
	void m68000_base_device::name(m68000_base_device &cpu) { bit_op<match>(cpu); }
#define M68K_TAS(match, name) \
	void m68000_base_device::name(m68000_base_device &cpu) { tas<match>(cpu); }

M68K_BITS(0x0100, x0100_btst_l_7)
M68K_BITS(0x0110, x0110_btst_b_ai_7)
M68K_BITS(0x0118, x0118_btst_b_pi_7)
M68K_BITS(0x011f, x011f_btst_b_pi7_7)
M68K_BITS(0x0120, x0120_btst_b_pd_7)
M68K_BITS(0x0127, x0127_btst_b_pd7_7)
M68K_BITS(0x0128, x0128_btst_b_di_7)
M68K_BITS(0x0130, x0130_btst_b_ix_7)
M68K_BITS(0x0138, x0138_btst_b_aw_7)
M68K_BITS(0x0139, x0139_btst_b_al_7)
M68K_BITS(0x013a, x013a_btst_b_pcdi_7)
M68K_BITS(0x013b, x013b_btst_b_pcix_7)
M68K_BITS(0x013c, x013c_btst_b_i_7)
M68K_BITS(0x0140, x0140_bchg_l_7)
M68K_BITS(0x0150, x0150_bchg_b_ai_7)
M68K_BITS(0x0158, x0158_bchg_b_pi_7)
M68K_BITS(0x015f, x015f_bchg_b_pi7_7)
M68K_BITS(0x0160, x0160_bchg_b_pd_7)
M68K_BITS(0x0167, x0167_bchg_b_pd7_7)
M68K_BITS(0x0168, x0168_bchg_b_di_7)
M68K_BITS(0x0170, x0170_bchg_b_ix_7)
M68K_BITS(0x0178, x0178_bchg_b_aw_7)
M68K_BITS(0x0179, x0179_bchg_b_al_7)
M68K_BITS(0x0180, x0180_bclr_l_7)
M68K_BITS(0x0190, x0190_bclr_b_ai_7)
M68K_BITS(0x0198, x0198_bclr_b_pi_7)
M68K_BITS(0x019f, x019f_bclr_b_pi7_7)
M68K_BITS(0x01a0, x01a0_bclr_b_pd_7)
M68K_BITS(0x01a7, x01a7_bclr_b_pd7_7)
M68K_BITS(0x01a8, x01a8_bclr_b_di_7)
M68K_BITS(0x01b0, x01b0_bclr_b_ix_7)
M68K_BITS(0x01b8, x01b8_bclr_b_aw_7)
M68K_BITS(0x01b9, x01b9_bclr_b_al_7)
M68K_BITS(0x01c0, x01c0_bset_l_7)
M68K_BITS(0x01d0, x01d0_bset_b_ai_7)
M68K_BITS(0x01d8, x01d8_bset_b_pi_7)
M68K_BITS(0x01df, x01df_bset_b_pi7_7)
M68K_BITS(0x01e0, x01e0_bset_b_pd_7)
M68K_BITS(0x01e7, x01e7_bset_b_pd7_7)
M68K_BITS(0x01e8, x01e8_bset_b_di_7)
M68K_BITS(0x01f0, x01f0_bset_b_ix_7)
M68K_BITS(0x01f8, x01f8_bset_b_aw_7)
M68K_BITS(0x01f9, x01f9_bset_b_al_7)
M68K_BITS(0x0800, x0800_btst_l_7)
M68K_BITS(0x0810, x0810_btst_b_ai_7)
M68K_BITS(0x0818, x0818_btst_b_pi_7)
M68K_BITS(0x081f, x081f_btst_b_pi7_7)
M68K_BITS(0x0820, x0820_btst_b_pd_7)
M68K_BITS(0x0827, x0827_btst_b_pd7_7)
M68K_BITS(0x0828, x0828_btst_b_di_7)
M68K_BITS(0x0830, x0830_btst_b_ix_7)
M68K_BITS(0x0838, x0838_btst_b_aw_7)
M68K_BITS(0x0839, x0839_btst_b_al_7)
M68K_BITS(0x083a, x083a_btst_b_pcdi_7)
M68K_BITS(0x083b, x083b_btst_b_pcix_7)
M68K_BITS(0x0840, x0840_bchg_l_7)
M68K_BITS(0x0850, x0850_bchg_b_ai_7)
M68K_BITS(0x0858, x0858_bchg_b_pi_7)
M68K_BITS(0x085f, x085f_bchg_b_pi7_7)
M68K_BITS(0x0860, x0860_bchg_b_pd_7)
M68K_BITS(0x0867, x0867_bchg_b_pd7_7)
M68K_BITS(0x0868, x0868_bchg_b_di_7)
M68K_BITS(0x0870, x0870_bchg_b_ix_7)
M68K_BITS(0x0878, x0878_bchg_b_aw_7)
M68K_BITS(0x0879, x0879_bchg_b_al_7)
M68K_BITS(0x0880, x0880_bclr_l_7)
M68K_BITS(0x0890, x0890_bclr_b_ai_7)
M68K_BITS(0x0898, x0898_bclr_b_pi_7)
M68K_BITS(0x089f, x089f_bclr_b_pi7_7)
M68K_BITS(0x08a0, x08a0_bclr_b_pd_7)
M68K_BITS(0x08a7, x08a7_bclr_b_pd7_7)
M68K_BITS(0x08a8, x08a8_bclr_b_di_7)
M68K_BITS(0x08b0, x08b0_bclr_b_ix_7)
M68K_BITS(0x08b8, x08b8_bclr_b_aw_7)
M68K_BITS(0x08b9, x08b9_bclr_b_al_7)
M68K_BITS(0x08c0, x08c0_bset_l_7)
M68K_BITS(0x08d0, x08d0_bset_b_ai_7)
M68K_BITS(0x08d8, x08d8_bset_b_pi_7)
M68K_BITS(0x08df, x08df_bset_b_pi7_7)
M68K_BITS(0x08e0, x08e0_bset_b_pd_7)
M68K_BITS(0x08e7, x08e7_bset_b_pd7_7)
M68K_BITS(0x08e8, x08e8_bset_b_di_7)
M68K_BITS(0x08f0, x08f0_bset_b_ix_7)
M68K_BITS(0x08f8, x08f8_bset_b_aw_7)
M68K_BITS(0x08f9, x08f9_bset_b_al_7)
M68K_TAS(0x4ac0, x4ac0_tas_b_7)
M68K_TAS(0x4ad0, x4ad0_tas_b_ai_7)
M68K_TAS(0x4ad8, x4ad8_tas_b_pi_7)
M68K_TAS(0x4adf, x4adf_tas_b_pi7_7)
M68K_TAS(0x4ae0, x4ae0_tas_b_pd_7)
M68K_TAS(0x4ae7, x4ae7_tas_b_pd7_7)
M68K_TAS(0x4ae8, x4ae8_tas_b_di_7)
M68K_TAS(0x4af0, x4af0_tas_b_ix_7)
M68K_TAS(0x4af8, x4af8_tas_b_aw_7)
M68K_TAS(0x4af9, x4af9_tas_b_al_7)
