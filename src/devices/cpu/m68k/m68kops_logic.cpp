// Logical instructions: AND, OR, EOR, NOT and the immediate forms ANDI,
// ORI and EORI. Every row's handler is one instantiation of `logic`, which
// decodes size, mode and operation from the row's match at compile time.
#include "devices/cpu/m68k/m68kcpu.h"
#include "devices/cpu/m68k/m68kops_ea.h"

namespace {

using cpu_t = m68000_base_device;

// The trailing underscores are needed because and, or and not are operator keywords in C++.
// Immediate forms have no values of their own, so ANDI and AND are both and_.
enum class lop { and_, or_, eor, not_ };

// Works on all 32 bits whatever the operand size, so a byte or word result can carry meaningless
// upper bits, and callers have to mask it or pass it to a helper that is told the size. NOT
// ignores a and complements b, which means the operand being modified has to be the second
// argument. The other three operations give the same result in either order.
template <lop Op>
constexpr std::uint32_t apply(std::uint32_t a, std::uint32_t b)
{
	if constexpr (Op == lop::and_)
		return a & b;
	else if constexpr (Op == lop::or_)
		return a | b;
	else if constexpr (Op == lop::eor)
		return a ^ b;
	else
		return ~b;
}

// Finds the operation from the opcode bits. The top nibble settles it for the register forms and
// NOT. The immediate forms share top nibble 0 and are told apart by bits 11-9: 0x0000 gives 0 for
// OR, 0x0200 gives 1 for AND, and 0x0a00 gives 5, which falls through to EOR. A top nibble not
// tested here also ends in that last branch, so a row for another opcode group needs its own case
// first.
template <std::uint32_t M>
constexpr lop op_of()
{
	constexpr unsigned top = M >> 12;
	if constexpr (top == 0xc)
		return lop::and_;
	else if constexpr (top == 0x8)
		return lop::or_;
	else if constexpr (top == 0xb)
		return lop::eor;
	else if constexpr (top == 0x4)
		return lop::not_;
	else
		return ((M >> 9) & 7) == 1 ? lop::and_ : ((M >> 9) & 7) == 0 ? lop::or_ : lop::eor;
}

// Runs one instruction along one of three paths chosen at compile time: operand into Dn, source
// into a data register named by the low opcode bits, or read-modify-write of memory. M supplies
// only what is fixed for the row, while register numbers come from m_ir, which must still hold the
// opcode being executed. For M = 0x0250, the size bits are 1 (word), the top nibble is 0
// (immediate form) and bits 11-9 are 1 (AND).
template <std::uint32_t M>
void logic(cpu_t &c)
{
	using namespace m68k_ea;
	// Bits 7-6 hold the size. A value of 3 would also be taken as long, but no row below has it,
	// since on the 68000 those encodings belong to other instructions.
	constexpr int sz = ((M >> 6) & 3) == 0 ? B : ((M >> 6) & 3) == 1 ? W : L;
	// The last argument singles out register 7, which among these rows happens only for the byte
	// forms such as 0x001f and 0x0027. The 68000 moves A7 by 2 rather than 1 on byte postincrement
	// and predecrement to keep the stack pointer even.
	constexpr m68k_ea::mode mode = mode_of(M >> 3, M, (M & 7) == 7);
	constexpr lop op = op_of<M>();
	// True for ORI, ANDI and EORI only. A row such as 0x803c also has an immediate operand, but it
	// reaches it as an ordinary source mode through the to_dn path.
	constexpr bool immediate_form = (M >> 12) == 0;
	// AND and OR with bit 8 clear combine an operand into Dn.
	constexpr bool to_dn = ((M >> 12) == 0xc || (M >> 12) == 0x8) && !(M & 0x100);
	// AND and ANDI set the flags before their memory write, the others after.
	constexpr bool flags_first = op == lop::and_;
	// One handler serves all register combinations of its row, so these fields are read at run
	// time. With M = 0x8010 and m_ir = 0x8e13, ea_reg is 3 and dn is 7.
	const unsigned ea_reg = c.m_ir & 7;
	// In the immediate forms and NOT these bits are part of the operation code, not a register
	// number, so dn means nothing there.
	const unsigned dn = (c.m_ir >> 9) & 7;

	// EOR never takes this path: with bit 8 clear, top nibble 0xb encodes compares on the 68000.
	if constexpr (to_dn)
	{
		// Dn enters at full width, so for byte and word sizes r still holds upper bits that are
		// not part of the result. The next two calls therefore need sz. ORing 0x80 into a register
		// whose low byte is 0 gives a byte result of 0x80, which is negative at byte size.
		const std::uint32_t r = apply<op>(c.m_regs[dn], read_ea<mode, sz>(c, ea_reg));
		write_dreg<sz>(c, dn, r);
		set_nz_clear_vc<sz>(c, r);
	}
	else
	{
		// The immediate comes before any extension word of the destination.
		const std::uint32_t src = immediate_form ? read_ea<IMM, sz>(c, 0) : c.m_regs[dn];
		// Covers the immediate forms and NOT on a data register, and EOR from one data register to
		// another. For NOT, src holds whatever register dn happens to select (always 3, from
		// 0x46xx), and apply discards it.
		if constexpr (mode == DREG)
		{
			// The register being modified goes second so that NOT complements it. For NOT.B on
			// 0x000000ff, r is 0xffffff00; the byte result is 0 and must count as zero even though
			// r is not.
			const std::uint32_t r = apply<op>(src, c.m_regs[ea_reg]);
			write_dreg<sz>(c, ea_reg, r);
			set_nz_clear_vc<sz>(c, r);
		}
		else
		{
			// A row added with a destination mode that is_memory rejects stops the build here
			// instead of reaching the address code.
			static_assert(is_memory(mode));
			// The address is worked out once and used for both the read and the write. Evaluating
			// the mode again for the write would repeat its side effects, such as stepping a
			// postincrement register or fetching extension words.
			const std::uint32_t address = ea_address<mode, sz>(c, ea_reg);
			// The mask drops bits above the operand size before the value goes to memory. NOT.B on
			// 0x0f leaves 0xf0, not 0xfffffff0.
			const std::uint32_t r = apply<op>(src, read_at<sz>(c, address)) & size_mask(sz);
			// r is final by this point, so the order does not alter the flag values, only which
			// flags are in place while write_at runs.
			if constexpr (flags_first)
				set_nz_clear_vc<sz>(c, r);
			write_at<sz>(c, address, r);
			if constexpr (!flags_first)
				set_nz_clear_vc<sz>(c, r);
		}
	}
}

} // namespace

// Sits outside the unnamed namespace because it defines members of m68000_base_device, each of
// which must be declared in that class. Only match decides behaviour; nothing checks it against
// the hex digits or mnemonic in name, so the two have to be kept in step by hand.
#define M68K_LOGIC(match, name) \
	void m68000_base_device::name(m68000_base_device &cpu) { logic<match>(cpu); }

// Register fields are zero in each match, except in the pi7 and pd7 rows, where register 7 is
// fixed. In rows from 0x38 to 0x3c in the low six bits, the low three bits select the mode
// instead. PC-relative and immediate operands appear only in the AND and OR rows with bit 8 clear,
// as they can be read but not written. The AND and OR rows with bit 8 set start at mode 2, because
// the register-direct encodings there belong to other instructions, such as SBCD and ABCD.
M68K_LOGIC(0x0000, x0000_ori_b_7)
M68K_LOGIC(0x0010, x0010_ori_b_ai_7)
M68K_LOGIC(0x0018, x0018_ori_b_pi_7)
M68K_LOGIC(0x001f, x001f_ori_b_pi7_7)
M68K_LOGIC(0x0020, x0020_ori_b_pd_7)
M68K_LOGIC(0x0027, x0027_ori_b_pd7_7)
M68K_LOGIC(0x0028, x0028_ori_b_di_7)
M68K_LOGIC(0x0030, x0030_ori_b_ix_7)
M68K_LOGIC(0x0038, x0038_ori_b_aw_7)
M68K_LOGIC(0x0039, x0039_ori_b_al_7)
M68K_LOGIC(0x0040, x0040_ori_w_7)
M68K_LOGIC(0x0050, x0050_ori_w_ai_7)
M68K_LOGIC(0x0058, x0058_ori_w_pi_7)
M68K_LOGIC(0x0060, x0060_ori_w_pd_7)
M68K_LOGIC(0x0068, x0068_ori_w_di_7)
M68K_LOGIC(0x0070, x0070_ori_w_ix_7)
M68K_LOGIC(0x0078, x0078_ori_w_aw_7)
M68K_LOGIC(0x0079, x0079_ori_w_al_7)
M68K_LOGIC(0x0080, x0080_ori_l_7)
M68K_LOGIC(0x0090, x0090_ori_l_ai_7)
M68K_LOGIC(0x0098, x0098_ori_l_pi_7)
M68K_LOGIC(0x00a0, x00a0_ori_l_pd_7)
M68K_LOGIC(0x00a8, x00a8_ori_l_di_7)
M68K_LOGIC(0x00b0, x00b0_ori_l_ix_7)
M68K_LOGIC(0x00b8, x00b8_ori_l_aw_7)
M68K_LOGIC(0x00b9, x00b9_ori_l_al_7)
M68K_LOGIC(0x0200, x0200_andi_b_7)
M68K_LOGIC(0x0210, x0210_andi_b_ai_7)
M68K_LOGIC(0x0218, x0218_andi_b_pi_7)
M68K_LOGIC(0x021f, x021f_andi_b_pi7_7)
M68K_LOGIC(0x0220, x0220_andi_b_pd_7)
M68K_LOGIC(0x0227, x0227_andi_b_pd7_7)
M68K_LOGIC(0x0228, x0228_andi_b_di_7)
M68K_LOGIC(0x0230, x0230_andi_b_ix_7)
M68K_LOGIC(0x0238, x0238_andi_b_aw_7)
M68K_LOGIC(0x0239, x0239_andi_b_al_7)
M68K_LOGIC(0x0240, x0240_andi_w_7)
M68K_LOGIC(0x0250, x0250_andi_w_ai_7)
M68K_LOGIC(0x0258, x0258_andi_w_pi_7)
M68K_LOGIC(0x0260, x0260_andi_w_pd_7)
M68K_LOGIC(0x0268, x0268_andi_w_di_7)
M68K_LOGIC(0x0270, x0270_andi_w_ix_7)
M68K_LOGIC(0x0278, x0278_andi_w_aw_7)
M68K_LOGIC(0x0279, x0279_andi_w_al_7)
M68K_LOGIC(0x0280, x0280_andi_l_7)
M68K_LOGIC(0x0290, x0290_andi_l_ai_7)
M68K_LOGIC(0x0298, x0298_andi_l_pi_7)
M68K_LOGIC(0x02a0, x02a0_andi_l_pd_7)
M68K_LOGIC(0x02a8, x02a8_andi_l_di_7)
M68K_LOGIC(0x02b0, x02b0_andi_l_ix_7)
M68K_LOGIC(0x02b8, x02b8_andi_l_aw_7)
M68K_LOGIC(0x02b9, x02b9_andi_l_al_7)
M68K_LOGIC(0x0a00, x0a00_eori_b_7)
M68K_LOGIC(0x0a10, x0a10_eori_b_ai_7)
M68K_LOGIC(0x0a18, x0a18_eori_b_pi_7)
M68K_LOGIC(0x0a1f, x0a1f_eori_b_pi7_7)
M68K_LOGIC(0x0a20, x0a20_eori_b_pd_7)
M68K_LOGIC(0x0a27, x0a27_eori_b_pd7_7)
M68K_LOGIC(0x0a28, x0a28_eori_b_di_7)
M68K_LOGIC(0x0a30, x0a30_eori_b_ix_7)
M68K_LOGIC(0x0a38, x0a38_eori_b_aw_7)
M68K_LOGIC(0x0a39, x0a39_eori_b_al_7)
M68K_LOGIC(0x0a40, x0a40_eori_w_7)
M68K_LOGIC(0x0a50, x0a50_eori_w_ai_7)
M68K_LOGIC(0x0a58, x0a58_eori_w_pi_7)
M68K_LOGIC(0x0a60, x0a60_eori_w_pd_7)
M68K_LOGIC(0x0a68, x0a68_eori_w_di_7)
M68K_LOGIC(0x0a70, x0a70_eori_w_ix_7)
M68K_LOGIC(0x0a78, x0a78_eori_w_aw_7)
M68K_LOGIC(0x0a79, x0a79_eori_w_al_7)
M68K_LOGIC(0x0a80, x0a80_eori_l_7)
M68K_LOGIC(0x0a90, x0a90_eori_l_ai_7)
M68K_LOGIC(0x0a98, x0a98_eori_l_pi_7)
M68K_LOGIC(0x0aa0, x0aa0_eori_l_pd_7)
M68K_LOGIC(0x0aa8, x0aa8_eori_l_di_7)
M68K_LOGIC(0x0ab0, x0ab0_eori_l_ix_7)
M68K_LOGIC(0x0ab8, x0ab8_eori_l_aw_7)
M68K_LOGIC(0x0ab9, x0ab9_eori_l_al_7)
M68K_LOGIC(0x4600, x4600_not_b_7)
M68K_LOGIC(0x4610, x4610_not_b_ai_7)
M68K_LOGIC(0x4618, x4618_not_b_pi_7)
M68K_LOGIC(0x461f, x461f_not_b_pi7_7)
M68K_LOGIC(0x4620, x4620_not_b_pd_7)
M68K_LOGIC(0x4627, x4627_not_b_pd7_7)
M68K_LOGIC(0x4628, x4628_not_b_di_7)
M68K_LOGIC(0x4630, x4630_not_b_ix_7)
M68K_LOGIC(0x4638, x4638_not_b_aw_7)
M68K_LOGIC(0x4639, x4639_not_b_al_7)
M68K_LOGIC(0x4640, x4640_not_w_7)
M68K_LOGIC(0x4650, x4650_not_w_ai_7)
M68K_LOGIC(0x4658, x4658_not_w_pi_7)
M68K_LOGIC(0x4660, x4660_not_w_pd_7)
M68K_LOGIC(0x4668, x4668_not_w_di_7)
M68K_LOGIC(0x4670, x4670_not_w_ix_7)
M68K_LOGIC(0x4678, x4678_not_w_aw_7)
M68K_LOGIC(0x4679, x4679_not_w_al_7)
M68K_LOGIC(0x4680, x4680_not_l_7)
M68K_LOGIC(0x4690, x4690_not_l_ai_7)
M68K_LOGIC(0x4698, x4698_not_l_pi_7)
M68K_LOGIC(0x46a0, x46a0_not_l_pd_7)
M68K_LOGIC(0x46a8, x46a8_not_l_di_7)
M68K_LOGIC(0x46b0, x46b0_not_l_ix_7)
M68K_LOGIC(0x46b8, x46b8_not_l_aw_7)
M68K_LOGIC(0x46b9, x46b9_not_l_al_7)
M68K_LOGIC(0x8000, x8000_or_b_7)
M68K_LOGIC(0x8010, x8010_or_b_ai_7)
M68K_LOGIC(0x8018, x8018_or_b_pi_7)
M68K_LOGIC(0x801f, x801f_or_b_pi7_7)
M68K_LOGIC(0x8020, x8020_or_b_pd_7)
M68K_LOGIC(0x8027, x8027_or_b_pd7_7)
M68K_LOGIC(0x8028, x8028_or_b_di_7)
M68K_LOGIC(0x8030, x8030_or_b_ix_7)
M68K_LOGIC(0x8038, x8038_or_b_aw_7)
M68K_LOGIC(0x8039, x8039_or_b_al_7)
M68K_LOGIC(0x803a, x803a_or_b_pcdi_7)
M68K_LOGIC(0x803b, x803b_or_b_pcix_7)
M68K_LOGIC(0x803c, x803c_or_b_i_7)
M68K_LOGIC(0x8040, x8040_or_w_7)
M68K_LOGIC(0x8050, x8050_or_w_ai_7)
M68K_LOGIC(0x8058, x8058_or_w_pi_7)
M68K_LOGIC(0x8060, x8060_or_w_pd_7)
M68K_LOGIC(0x8068, x8068_or_w_di_7)
M68K_LOGIC(0x8070, x8070_or_w_ix_7)
M68K_LOGIC(0x8078, x8078_or_w_aw_7)
M68K_LOGIC(0x8079, x8079_or_w_al_7)
M68K_LOGIC(0x807a, x807a_or_w_pcdi_7)
M68K_LOGIC(0x807b, x807b_or_w_pcix_7)
M68K_LOGIC(0x807c, x807c_or_w_i_7)
M68K_LOGIC(0x8080, x8080_or_l_7)
M68K_LOGIC(0x8090, x8090_or_l_ai_7)
M68K_LOGIC(0x8098, x8098_or_l_pi_7)
M68K_LOGIC(0x80a0, x80a0_or_l_pd_7)
M68K_LOGIC(0x80a8, x80a8_or_l_di_7)
M68K_LOGIC(0x80b0, x80b0_or_l_ix_7)
M68K_LOGIC(0x80b8, x80b8_or_l_aw_7)
M68K_LOGIC(0x80b9, x80b9_or_l_al_7)
M68K_LOGIC(0x80ba, x80ba_or_l_pcdi_7)
M68K_LOGIC(0x80bb, x80bb_or_l_pcix_7)
M68K_LOGIC(0x80bc, x80bc_or_l_i_7)
M68K_LOGIC(0x8110, x8110_or_b_ai_7)
M68K_LOGIC(0x8118, x8118_or_b_pi_7)
M68K_LOGIC(0x811f, x811f_or_b_pi7_7)
M68K_LOGIC(0x8120, x8120_or_b_pd_7)
M68K_LOGIC(0x8127, x8127_or_b_pd7_7)
M68K_LOGIC(0x8128, x8128_or_b_di_7)
M68K_LOGIC(0x8130, x8130_or_b_ix_7)
M68K_LOGIC(0x8138, x8138_or_b_aw_7)
M68K_LOGIC(0x8139, x8139_or_b_al_7)
M68K_LOGIC(0x8150, x8150_or_w_ai_7)
M68K_LOGIC(0x8158, x8158_or_w_pi_7)
M68K_LOGIC(0x8160, x8160_or_w_pd_7)
M68K_LOGIC(0x8168, x8168_or_w_di_7)
M68K_LOGIC(0x8170, x8170_or_w_ix_7)
M68K_LOGIC(0x8178, x8178_or_w_aw_7)
M68K_LOGIC(0x8179, x8179_or_w_al_7)
M68K_LOGIC(0x8190, x8190_or_l_ai_7)
M68K_LOGIC(0x8198, x8198_or_l_pi_7)
M68K_LOGIC(0x81a0, x81a0_or_l_pd_7)
M68K_LOGIC(0x81a8, x81a8_or_l_di_7)
M68K_LOGIC(0x81b0, x81b0_or_l_ix_7)
M68K_LOGIC(0x81b8, x81b8_or_l_aw_7)
M68K_LOGIC(0x81b9, x81b9_or_l_al_7)
M68K_LOGIC(0xb100, xb100_eor_b_7)
M68K_LOGIC(0xb110, xb110_eor_b_ai_7)
M68K_LOGIC(0xb118, xb118_eor_b_pi_7)
M68K_LOGIC(0xb11f, xb11f_eor_b_pi7_7)
M68K_LOGIC(0xb120, xb120_eor_b_pd_7)
M68K_LOGIC(0xb127, xb127_eor_b_pd7_7)
M68K_LOGIC(0xb128, xb128_eor_b_di_7)
M68K_LOGIC(0xb130, xb130_eor_b_ix_7)
M68K_LOGIC(0xb138, xb138_eor_b_aw_7)
M68K_LOGIC(0xb139, xb139_eor_b_al_7)
M68K_LOGIC(0xb140, xb140_eor_w_7)
M68K_LOGIC(0xb150, xb150_eor_w_ai_7)
M68K_LOGIC(0xb158, xb158_eor_w_pi_7)
M68K_LOGIC(0xb160, xb160_eor_w_pd_7)
M68K_LOGIC(0xb168, xb168_eor_w_di_7)
M68K_LOGIC(0xb170, xb170_eor_w_ix_7)
M68K_LOGIC(0xb178, xb178_eor_w_aw_7)
M68K_LOGIC(0xb179, xb179_eor_w_al_7)
M68K_LOGIC(0xb180, xb180_eor_l_7)
M68K_LOGIC(0xb190, xb190_eor_l_ai_7)
M68K_LOGIC(0xb198, xb198_eor_l_pi_7)
M68K_LOGIC(0xb1a0, xb1a0_eor_l_pd_7)
M68K_LOGIC(0xb1a8, xb1a8_eor_l_di_7)
M68K_LOGIC(0xb1b0, xb1b0_eor_l_ix_7)
M68K_LOGIC(0xb1b8, xb1b8_eor_l_aw_7)
M68K_LOGIC(0xb1b9, xb1b9_eor_l_al_7)
M68K_LOGIC(0xc000, xc000_and_b_7)
M68K_LOGIC(0xc010, xc010_and_b_ai_7)
M68K_LOGIC(0xc018, xc018_and_b_pi_7)
M68K_LOGIC(0xc01f, xc01f_and_b_pi7_7)
M68K_LOGIC(0xc020, xc020_and_b_pd_7)
M68K_LOGIC(0xc027, xc027_and_b_pd7_7)
M68K_LOGIC(0xc028, xc028_and_b_di_7)
M68K_LOGIC(0xc030, xc030_and_b_ix_7)
M68K_LOGIC(0xc038, xc038_and_b_aw_7)
M68K_LOGIC(0xc039, xc039_and_b_al_7)
M68K_LOGIC(0xc03a, xc03a_and_b_pcdi_7)
M68K_LOGIC(0xc03b, xc03b_and_b_pcix_7)
M68K_LOGIC(0xc03c, xc03c_and_b_i_7)
M68K_LOGIC(0xc040, xc040_and_w_7)
M68K_LOGIC(0xc050, xc050_and_w_ai_7)
M68K_LOGIC(0xc058, xc058_and_w_pi_7)
M68K_LOGIC(0xc060, xc060_and_w_pd_7)
M68K_LOGIC(0xc068, xc068_and_w_di_7)
M68K_LOGIC(0xc070, xc070_and_w_ix_7)
M68K_LOGIC(0xc078, xc078_and_w_aw_7)
M68K_LOGIC(0xc079, xc079_and_w_al_7)
M68K_LOGIC(0xc07a, xc07a_and_w_pcdi_7)
M68K_LOGIC(0xc07b, xc07b_and_w_pcix_7)
M68K_LOGIC(0xc07c, xc07c_and_w_i_7)
M68K_LOGIC(0xc080, xc080_and_l_7)
M68K_LOGIC(0xc090, xc090_and_l_ai_7)
M68K_LOGIC(0xc098, xc098_and_l_pi_7)
M68K_LOGIC(0xc0a0, xc0a0_and_l_pd_7)
M68K_LOGIC(0xc0a8, xc0a8_and_l_di_7)
M68K_LOGIC(0xc0b0, xc0b0_and_l_ix_7)
M68K_LOGIC(0xc0b8, xc0b8_and_l_aw_7)
M68K_LOGIC(0xc0b9, xc0b9_and_l_al_7)
M68K_LOGIC(0xc0ba, xc0ba_and_l_pcdi_7)
M68K_LOGIC(0xc0bb, xc0bb_and_l_pcix_7)
M68K_LOGIC(0xc0bc, xc0bc_and_l_i_7)
M68K_LOGIC(0xc110, xc110_and_b_ai_7)
M68K_LOGIC(0xc118, xc118_and_b_pi_7)
M68K_LOGIC(0xc11f, xc11f_and_b_pi7_7)
M68K_LOGIC(0xc120, xc120_and_b_pd_7)
M68K_LOGIC(0xc127, xc127_and_b_pd7_7)
M68K_LOGIC(0xc128, xc128_and_b_di_7)
M68K_LOGIC(0xc130, xc130_and_b_ix_7)
M68K_LOGIC(0xc138, xc138_and_b_aw_7)
M68K_LOGIC(0xc139, xc139_and_b_al_7)
M68K_LOGIC(0xc150, xc150_and_w_ai_7)
M68K_LOGIC(0xc158, xc158_and_w_pi_7)
M68K_LOGIC(0xc160, xc160_and_w_pd_7)
M68K_LOGIC(0xc168, xc168_and_w_di_7)
M68K_LOGIC(0xc170, xc170_and_w_ix_7)
M68K_LOGIC(0xc178, xc178_and_w_aw_7)
M68K_LOGIC(0xc179, xc179_and_w_al_7)
M68K_LOGIC(0xc190, xc190_and_l_ai_7)
M68K_LOGIC(0xc198, xc198_and_l_pi_7)
M68K_LOGIC(0xc1a0, xc1a0_and_l_pd_7)
M68K_LOGIC(0xc1a8, xc1a8_and_l_di_7)
M68K_LOGIC(0xc1b0, xc1b0_and_l_ix_7)
M68K_LOGIC(0xc1b8, xc1b8_and_l_aw_7)
M68K_LOGIC(0xc1b9, xc1b9_and_l_al_7)
