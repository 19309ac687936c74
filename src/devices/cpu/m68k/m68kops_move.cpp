// MOVE in its 322 size and mode combinations: one handler per row, each the
// same template expanded for its source and destination modes.
#include "devices/cpu/m68k/m68kops_ea.h"

namespace {

using namespace m68k_ea;

// The size can be taken from the row's match constant, without looking at the live opcode, because
// the masks used below (0xf1f8, 0xf1ff, 0xfff8, 0xffff) cover bits 13-12. An opcode that reaches a
// handler therefore has the same size bits as its row. It has to stay constexpr, since the result
// is used as a template argument.
constexpr int move_size(unsigned match)
{
	// MOVE has its own size code, which does not rise with the size: 01 is byte, 11 is word and 10
	// is long. So 0x1000 >> 12 gives 1, 0x3000 gives 3, and 0x2000 gives 2 and falls through to
	// the last choice. A value of 00 would fall through to long as well, but no row below starts
	// with 0.
	return ((match >> 12) & 3) == 1 ? B : ((match >> 12) & 3) == 3 ? W : L;
}

// Source read completely first, then the destination's extension words,
// step and check, then the write, and the flags last, so a fault on either
// side leaves the flags alone.
template <unsigned Match, unsigned Mask>
inline void move_op(m68000_base_device &cpu)
{
	// Size and both modes are settled at compile time, so each instance holds just the one path
	// its row needs and tests no mode while running. What stays open until run time is the
	// register numbers the mask leaves free.
	constexpr int Sz = move_size(Match);
	// The mask is needed beside the match because a field in the match means different things
	// depending on it. In 0x1018 with mask 0xf1f8 the low three zeros stand for whichever register
	// the opcode names, while in 0x101f with mask 0xf1ff the 7 is fixed and means A7 alone.
	constexpr mode S = src_mode(Match, Mask);
	// MOVE stores its destination with the two fields swapped: register in bits 11-9, mode in bits
	// 8-6, whereas the source has mode in bits 5-3 and register in bits 2-0. Taking 0x2179 apart
	// gives size 10 (long), destination register field 000, destination mode 101 (displacement),
	// source mode 111 with register 001 (absolute long). A helper written for the source layout
	// would read the destination wrongly.
	constexpr mode D = move_dst_mode(Match, Mask);
	// A mistyped row stops the build here instead of becoming a wrong handler. An address register
	// is refused as destination because that encoding is MOVEA, which leaves the flags alone and
	// sign-extends words; PC-relative and immediate operands cannot be written to. An address
	// register as source passes, since word and long moves allow it, so keeping it out of the byte
	// rows is up to the list below.
	static_assert(S != NONE && D != NONE && D != AREG && !is_pcrel(D) && D != IMM, "not a MOVE row");
	// Both register numbers come from this copy, taken before any operand access, so they belong
	// to the opcode being run even if m_ir changes while operands are fetched.
	const unsigned ir = cpu.m_ir;
	// The order matters when both sides name the same register. Opcode 0x30d8 is a word move from
	// (A0)+ to (A0)+: with A0 at 0x1000 the 68000 reads 0x1000, writes 0x1002 and ends with A0 at
	// 0x1004. It also matters for the instruction stream, where the source's extension words come
	// before the destination's; working out the destination first would take the wrong words.
	const std::uint32_t v = read_ea<S, Sz>(cpu, ir);
	// This branch is compiled only into the twelve long rows with a predecrement destination,
	// 0x2100 to 0x2130 and 0x2138 to 0x213c. The other rows use the general write, which is handed
	// the opcode shifted down by nine so that the destination register lands in the low three
	// bits, where the source register sits in the unshifted opcode.
	if constexpr (Sz == L && D == PD)
	{
		// The long goes out as two words, low word first at the higher
		// address; an odd An faults on that first word.
		std::uint32_t &an = cpu.m_regs[8 + ((ir >> 9) & 7)];
		// Address registers follow the eight data registers in m_regs, hence the 8 added to the
		// index: opcode 0x2f00 has 7 in bits 11-9 and picks entry 15, which is A7. Because an is a
		// reference, the decrement lands in the register at once and is already done when the
		// first write is tried. The arithmetic is unsigned 32-bit, so an address of 0 wraps to
		// 0xfffffffc.
		an -= 4;
		// Both halves are addressed from this one copy, so they stay two bytes apart whatever
		// becomes of the register between the writes.
		const std::uint32_t a = an;
		// With An at 0x2000 and the value 0x12345678, a is 0x1ffc, so 0x5678 goes to 0x1ffe first
		// and 0x1234 to 0x1ffc second. Swapping the two writes would leave the same bytes in plain
		// memory, but it would change what a memory-mapped device sees and which address an odd An
		// reports.
		cpu.mem_write16(a + 2, v & 0xffff);
		// The high half at the lower address gives the big-endian layout the 68000 expects, so a
		// long read from a returns the value whole. The shift leaves 16 bits at most, so no mask
		// is needed here.
		cpu.mem_write16(a, v >> 16);
	}
	else
		write_ea<D, Sz>(cpu, ir >> 9, v);
	// The flags follow the value moved, not a read back from the destination, which could differ
	// for a hardware register or have side effects. The size must be passed because it decides
	// which bit is the sign: 0x80 is negative as a byte but positive as a word. MOVE on the 68000
	// does not affect X.
	set_nz_clear_vc<Sz>(cpu, v);
}

} // namespace

// Mask 0xf1f8, used by the first 120 rows, leaves both register fields free, so one handler serves
// 64 register pairs. Opcode 0x1401 masked gives 0x1000 and runs here as a byte move from D1 to D2.
// Each row's number appears in the name and again in the template arguments; the build does not
// compare them, so a slip in one would quietly run a different move.
void m68000_base_device::x1000_move_b_7(m68000_base_device &cpu) { move_op<0x1000, 0xf1f8>(cpu); }
// The byte rows step from 0x1000 straight to 0x1010: 0x1008 would be a byte read of an address
// register, which the 68000 does not have.
void m68000_base_device::x1010_move_b_ai_7(m68000_base_device &cpu) { move_op<0x1010, 0xf1f8>(cpu); }
// An A7 source also fits this pattern, as 0x101f masked with 0xf1f8 is 0x1018. The opcode lookup
// has to prefer the narrower 0x101f row, because the 68000 steps A7 by 2 for a byte where other
// address registers step by 1.
void m68000_base_device::x1018_move_b_pi_7(m68000_base_device &cpu) { move_op<0x1018, 0xf1f8>(cpu); }
// The same overlap exists here with the 0x1027 row, which pins the source to -(A7).
void m68000_base_device::x1020_move_b_pd_7(m68000_base_device &cpu) { move_op<0x1020, 0xf1f8>(cpu); }
void m68000_base_device::x1028_move_b_di_7(m68000_base_device &cpu) { move_op<0x1028, 0xf1f8>(cpu); }
void m68000_base_device::x1030_move_b_ix_7(m68000_base_device &cpu) { move_op<0x1030, 0xf1f8>(cpu); }
// Destination mode goes from 000 to 010. Mode 001, which would be 0x1040, is left out because an
// address register cannot be the target of a MOVE.
void m68000_base_device::x1080_move_b_7(m68000_base_device &cpu) { move_op<0x1080, 0xf1f8>(cpu); }
void m68000_base_device::x1090_move_b_ai_7(m68000_base_device &cpu) { move_op<0x1090, 0xf1f8>(cpu); }
void m68000_base_device::x1098_move_b_pi_7(m68000_base_device &cpu) { move_op<0x1098, 0xf1f8>(cpu); }
void m68000_base_device::x10a0_move_b_pd_7(m68000_base_device &cpu) { move_op<0x10a0, 0xf1f8>(cpu); }
void m68000_base_device::x10a8_move_b_di_7(m68000_base_device &cpu) { move_op<0x10a8, 0xf1f8>(cpu); }
void m68000_base_device::x10b0_move_b_ix_7(m68000_base_device &cpu) { move_op<0x10b0, 0xf1f8>(cpu); }
// A postincrement destination steps by 1 for a byte, except on A7. Opcodes with 7 in bits 11-9
// therefore have rows of their own from 0x1ec0 on, which must win over these.
void m68000_base_device::x10c0_move_b_7(m68000_base_device &cpu) { move_op<0x10c0, 0xf1f8>(cpu); }
void m68000_base_device::x10d0_move_b_ai_7(m68000_base_device &cpu) { move_op<0x10d0, 0xf1f8>(cpu); }
void m68000_base_device::x10d8_move_b_pi_7(m68000_base_device &cpu) { move_op<0x10d8, 0xf1f8>(cpu); }
void m68000_base_device::x10e0_move_b_pd_7(m68000_base_device &cpu) { move_op<0x10e0, 0xf1f8>(cpu); }
void m68000_base_device::x10e8_move_b_di_7(m68000_base_device &cpu) { move_op<0x10e8, 0xf1f8>(cpu); }
void m68000_base_device::x10f0_move_b_ix_7(m68000_base_device &cpu) { move_op<0x10f0, 0xf1f8>(cpu); }
// A predecrement destination of byte size is a single access, so the split into two words does not
// apply and these rows use the general write. A7 as destination is covered by the narrower 0x1f00
// rows.
void m68000_base_device::x1100_move_b_7(m68000_base_device &cpu) { move_op<0x1100, 0xf1f8>(cpu); }
void m68000_base_device::x1110_move_b_ai_7(m68000_base_device &cpu) { move_op<0x1110, 0xf1f8>(cpu); }
void m68000_base_device::x1118_move_b_pi_7(m68000_base_device &cpu) { move_op<0x1118, 0xf1f8>(cpu); }
void m68000_base_device::x1120_move_b_pd_7(m68000_base_device &cpu) { move_op<0x1120, 0xf1f8>(cpu); }
void m68000_base_device::x1128_move_b_di_7(m68000_base_device &cpu) { move_op<0x1128, 0xf1f8>(cpu); }
void m68000_base_device::x1130_move_b_ix_7(m68000_base_device &cpu) { move_op<0x1130, 0xf1f8>(cpu); }
// The destination now needs an extension word too. In 0x1168, where both sides have a
// displacement, the source's word comes first and the destination's second.
void m68000_base_device::x1140_move_b_7(m68000_base_device &cpu) { move_op<0x1140, 0xf1f8>(cpu); }
void m68000_base_device::x1150_move_b_ai_7(m68000_base_device &cpu) { move_op<0x1150, 0xf1f8>(cpu); }
void m68000_base_device::x1158_move_b_pi_7(m68000_base_device &cpu) { move_op<0x1158, 0xf1f8>(cpu); }
void m68000_base_device::x1160_move_b_pd_7(m68000_base_device &cpu) { move_op<0x1160, 0xf1f8>(cpu); }
void m68000_base_device::x1168_move_b_di_7(m68000_base_device &cpu) { move_op<0x1168, 0xf1f8>(cpu); }
void m68000_base_device::x1170_move_b_ix_7(m68000_base_device &cpu) { move_op<0x1170, 0xf1f8>(cpu); }
// In 0x11b0 both sides are indexed, and each has its own extension word naming its index register,
// so the two indexes are independent of each other.
void m68000_base_device::x1180_move_b_7(m68000_base_device &cpu) { move_op<0x1180, 0xf1f8>(cpu); }
void m68000_base_device::x1190_move_b_ai_7(m68000_base_device &cpu) { move_op<0x1190, 0xf1f8>(cpu); }
void m68000_base_device::x1198_move_b_pi_7(m68000_base_device &cpu) { move_op<0x1198, 0xf1f8>(cpu); }
void m68000_base_device::x11a0_move_b_pd_7(m68000_base_device &cpu) { move_op<0x11a0, 0xf1f8>(cpu); }
void m68000_base_device::x11a8_move_b_di_7(m68000_base_device &cpu) { move_op<0x11a8, 0xf1f8>(cpu); }
void m68000_base_device::x11b0_move_b_ix_7(m68000_base_device &cpu) { move_op<0x11b0, 0xf1f8>(cpu); }
// A long move replaces the whole data register, while on the 68000 a byte or word move into one
// leaves the bits above the operand unchanged.
void m68000_base_device::x2000_move_l_7(m68000_base_device &cpu) { move_op<0x2000, 0xf1f8>(cpu); }
// Long and word moves may read an address register directly, so each of their groups has one row
// more than a byte group: seven sources instead of six.
void m68000_base_device::x2008_move_l_7(m68000_base_device &cpu) { move_op<0x2008, 0xf1f8>(cpu); }
void m68000_base_device::x2010_move_l_ai_7(m68000_base_device &cpu) { move_op<0x2010, 0xf1f8>(cpu); }
void m68000_base_device::x2018_move_l_pi_7(m68000_base_device &cpu) { move_op<0x2018, 0xf1f8>(cpu); }
void m68000_base_device::x2020_move_l_pd_7(m68000_base_device &cpu) { move_op<0x2020, 0xf1f8>(cpu); }
void m68000_base_device::x2028_move_l_di_7(m68000_base_device &cpu) { move_op<0x2028, 0xf1f8>(cpu); }
void m68000_base_device::x2030_move_l_ix_7(m68000_base_device &cpu) { move_op<0x2030, 0xf1f8>(cpu); }
// Longs that go to (An) use the general write, not the two-word split in move_op, which is kept
// for predecrement.
void m68000_base_device::x2080_move_l_7(m68000_base_device &cpu) { move_op<0x2080, 0xf1f8>(cpu); }
void m68000_base_device::x2088_move_l_7(m68000_base_device &cpu) { move_op<0x2088, 0xf1f8>(cpu); }
void m68000_base_device::x2090_move_l_ai_7(m68000_base_device &cpu) { move_op<0x2090, 0xf1f8>(cpu); }
void m68000_base_device::x2098_move_l_pi_7(m68000_base_device &cpu) { move_op<0x2098, 0xf1f8>(cpu); }
void m68000_base_device::x20a0_move_l_pd_7(m68000_base_device &cpu) { move_op<0x20a0, 0xf1f8>(cpu); }
void m68000_base_device::x20a8_move_l_di_7(m68000_base_device &cpu) { move_op<0x20a8, 0xf1f8>(cpu); }
void m68000_base_device::x20b0_move_l_ix_7(m68000_base_device &cpu) { move_op<0x20b0, 0xf1f8>(cpu); }
// A long steps its address register by 4 whichever register it is, A7 included, so no separate A7
// rows are needed for this size.
void m68000_base_device::x20c0_move_l_7(m68000_base_device &cpu) { move_op<0x20c0, 0xf1f8>(cpu); }
void m68000_base_device::x20c8_move_l_7(m68000_base_device &cpu) { move_op<0x20c8, 0xf1f8>(cpu); }
void m68000_base_device::x20d0_move_l_ai_7(m68000_base_device &cpu) { move_op<0x20d0, 0xf1f8>(cpu); }
void m68000_base_device::x20d8_move_l_pi_7(m68000_base_device &cpu) { move_op<0x20d8, 0xf1f8>(cpu); }
void m68000_base_device::x20e0_move_l_pd_7(m68000_base_device &cpu) { move_op<0x20e0, 0xf1f8>(cpu); }
void m68000_base_device::x20e8_move_l_di_7(m68000_base_device &cpu) { move_op<0x20e8, 0xf1f8>(cpu); }
void m68000_base_device::x20f0_move_l_ix_7(m68000_base_device &cpu) { move_op<0x20f0, 0xf1f8>(cpu); }
// These seven rows take the low-word-first branch. Pushing a long on the stack comes here: 0x2f00
// masked with 0xf1f8 is 0x2100.
void m68000_base_device::x2100_move_l_7(m68000_base_device &cpu) { move_op<0x2100, 0xf1f8>(cpu); }
// When source and destination are the same register, the value stored is the one from before the
// decrement, because the source is read first. With A0 at 0x1000, opcode 0x2108 stores 0x00001000
// at 0x0ffc and leaves A0 at 0x0ffc.
void m68000_base_device::x2108_move_l_7(m68000_base_device &cpu) { move_op<0x2108, 0xf1f8>(cpu); }
void m68000_base_device::x2110_move_l_ai_7(m68000_base_device &cpu) { move_op<0x2110, 0xf1f8>(cpu); }
void m68000_base_device::x2118_move_l_pi_7(m68000_base_device &cpu) { move_op<0x2118, 0xf1f8>(cpu); }
// With the same register on both sides it is decremented twice: from A0 at 0x1000, opcode 0x2120
// reads the long at 0x0ffc and writes it at 0x0ff8.
void m68000_base_device::x2120_move_l_pd_7(m68000_base_device &cpu) { move_op<0x2120, 0xf1f8>(cpu); }
void m68000_base_device::x2128_move_l_di_7(m68000_base_device &cpu) { move_op<0x2128, 0xf1f8>(cpu); }
void m68000_base_device::x2130_move_l_ix_7(m68000_base_device &cpu) { move_op<0x2130, 0xf1f8>(cpu); }
// The displacement is added to the address register as it stands after the source has been read,
// so a source step on the same register shifts the destination too.
void m68000_base_device::x2140_move_l_7(m68000_base_device &cpu) { move_op<0x2140, 0xf1f8>(cpu); }
void m68000_base_device::x2148_move_l_7(m68000_base_device &cpu) { move_op<0x2148, 0xf1f8>(cpu); }
void m68000_base_device::x2150_move_l_ai_7(m68000_base_device &cpu) { move_op<0x2150, 0xf1f8>(cpu); }
void m68000_base_device::x2158_move_l_pi_7(m68000_base_device &cpu) { move_op<0x2158, 0xf1f8>(cpu); }
void m68000_base_device::x2160_move_l_pd_7(m68000_base_device &cpu) { move_op<0x2160, 0xf1f8>(cpu); }
void m68000_base_device::x2168_move_l_di_7(m68000_base_device &cpu) { move_op<0x2168, 0xf1f8>(cpu); }
void m68000_base_device::x2170_move_l_ix_7(m68000_base_device &cpu) { move_op<0x2170, 0xf1f8>(cpu); }
void m68000_base_device::x2180_move_l_7(m68000_base_device &cpu) { move_op<0x2180, 0xf1f8>(cpu); }
void m68000_base_device::x2188_move_l_7(m68000_base_device &cpu) { move_op<0x2188, 0xf1f8>(cpu); }
void m68000_base_device::x2190_move_l_ai_7(m68000_base_device &cpu) { move_op<0x2190, 0xf1f8>(cpu); }
void m68000_base_device::x2198_move_l_pi_7(m68000_base_device &cpu) { move_op<0x2198, 0xf1f8>(cpu); }
void m68000_base_device::x21a0_move_l_pd_7(m68000_base_device &cpu) { move_op<0x21a0, 0xf1f8>(cpu); }
void m68000_base_device::x21a8_move_l_di_7(m68000_base_device &cpu) { move_op<0x21a8, 0xf1f8>(cpu); }
void m68000_base_device::x21b0_move_l_ix_7(m68000_base_device &cpu) { move_op<0x21b0, 0xf1f8>(cpu); }
// A word written to a data register is not sign-extended, unlike a word MOVEA; the value 0x8000
// sets N but leaves the upper half of the register as it was.
void m68000_base_device::x3000_move_w_7(m68000_base_device &cpu) { move_op<0x3000, 0xf1f8>(cpu); }
// Only the low 16 bits of the address register are moved, and the flags judge those bits alone:
// 0x00010000 moves as zero and sets Z.
void m68000_base_device::x3008_move_w_7(m68000_base_device &cpu) { move_op<0x3008, 0xf1f8>(cpu); }
void m68000_base_device::x3010_move_w_ai_7(m68000_base_device &cpu) { move_op<0x3010, 0xf1f8>(cpu); }
void m68000_base_device::x3018_move_w_pi_7(m68000_base_device &cpu) { move_op<0x3018, 0xf1f8>(cpu); }
void m68000_base_device::x3020_move_w_pd_7(m68000_base_device &cpu) { move_op<0x3020, 0xf1f8>(cpu); }
void m68000_base_device::x3028_move_w_di_7(m68000_base_device &cpu) { move_op<0x3028, 0xf1f8>(cpu); }
void m68000_base_device::x3030_move_w_ix_7(m68000_base_device &cpu) { move_op<0x3030, 0xf1f8>(cpu); }
void m68000_base_device::x3080_move_w_7(m68000_base_device &cpu) { move_op<0x3080, 0xf1f8>(cpu); }
void m68000_base_device::x3088_move_w_7(m68000_base_device &cpu) { move_op<0x3088, 0xf1f8>(cpu); }
void m68000_base_device::x3090_move_w_ai_7(m68000_base_device &cpu) { move_op<0x3090, 0xf1f8>(cpu); }
void m68000_base_device::x3098_move_w_pi_7(m68000_base_device &cpu) { move_op<0x3098, 0xf1f8>(cpu); }
void m68000_base_device::x30a0_move_w_pd_7(m68000_base_device &cpu) { move_op<0x30a0, 0xf1f8>(cpu); }
void m68000_base_device::x30a8_move_w_di_7(m68000_base_device &cpu) { move_op<0x30a8, 0xf1f8>(cpu); }
void m68000_base_device::x30b0_move_w_ix_7(m68000_base_device &cpu) { move_op<0x30b0, 0xf1f8>(cpu); }
// Words step by 2, which already keeps A7 even, so A7 shares these rows with the other address
// registers.
void m68000_base_device::x30c0_move_w_7(m68000_base_device &cpu) { move_op<0x30c0, 0xf1f8>(cpu); }
void m68000_base_device::x30c8_move_w_7(m68000_base_device &cpu) { move_op<0x30c8, 0xf1f8>(cpu); }
void m68000_base_device::x30d0_move_w_ai_7(m68000_base_device &cpu) { move_op<0x30d0, 0xf1f8>(cpu); }
void m68000_base_device::x30d8_move_w_pi_7(m68000_base_device &cpu) { move_op<0x30d8, 0xf1f8>(cpu); }
void m68000_base_device::x30e0_move_w_pd_7(m68000_base_device &cpu) { move_op<0x30e0, 0xf1f8>(cpu); }
void m68000_base_device::x30e8_move_w_di_7(m68000_base_device &cpu) { move_op<0x30e8, 0xf1f8>(cpu); }
void m68000_base_device::x30f0_move_w_ix_7(m68000_base_device &cpu) { move_op<0x30f0, 0xf1f8>(cpu); }
// A word fits in one bus access, so a predecrement destination needs no split here and takes the
// general path.
void m68000_base_device::x3100_move_w_7(m68000_base_device &cpu) { move_op<0x3100, 0xf1f8>(cpu); }
void m68000_base_device::x3108_move_w_7(m68000_base_device &cpu) { move_op<0x3108, 0xf1f8>(cpu); }
void m68000_base_device::x3110_move_w_ai_7(m68000_base_device &cpu) { move_op<0x3110, 0xf1f8>(cpu); }
void m68000_base_device::x3118_move_w_pi_7(m68000_base_device &cpu) { move_op<0x3118, 0xf1f8>(cpu); }
void m68000_base_device::x3120_move_w_pd_7(m68000_base_device &cpu) { move_op<0x3120, 0xf1f8>(cpu); }
void m68000_base_device::x3128_move_w_di_7(m68000_base_device &cpu) { move_op<0x3128, 0xf1f8>(cpu); }
void m68000_base_device::x3130_move_w_ix_7(m68000_base_device &cpu) { move_op<0x3130, 0xf1f8>(cpu); }
void m68000_base_device::x3140_move_w_7(m68000_base_device &cpu) { move_op<0x3140, 0xf1f8>(cpu); }
void m68000_base_device::x3148_move_w_7(m68000_base_device &cpu) { move_op<0x3148, 0xf1f8>(cpu); }
void m68000_base_device::x3150_move_w_ai_7(m68000_base_device &cpu) { move_op<0x3150, 0xf1f8>(cpu); }
void m68000_base_device::x3158_move_w_pi_7(m68000_base_device &cpu) { move_op<0x3158, 0xf1f8>(cpu); }
void m68000_base_device::x3160_move_w_pd_7(m68000_base_device &cpu) { move_op<0x3160, 0xf1f8>(cpu); }
void m68000_base_device::x3168_move_w_di_7(m68000_base_device &cpu) { move_op<0x3168, 0xf1f8>(cpu); }
void m68000_base_device::x3170_move_w_ix_7(m68000_base_device &cpu) { move_op<0x3170, 0xf1f8>(cpu); }
// Last group with both registers free. From here on at least one side is fixed by the mask.
void m68000_base_device::x3180_move_w_7(m68000_base_device &cpu) { move_op<0x3180, 0xf1f8>(cpu); }
void m68000_base_device::x3188_move_w_7(m68000_base_device &cpu) { move_op<0x3188, 0xf1f8>(cpu); }
void m68000_base_device::x3190_move_w_ai_7(m68000_base_device &cpu) { move_op<0x3190, 0xf1f8>(cpu); }
void m68000_base_device::x3198_move_w_pi_7(m68000_base_device &cpu) { move_op<0x3198, 0xf1f8>(cpu); }
void m68000_base_device::x31a0_move_w_pd_7(m68000_base_device &cpu) { move_op<0x31a0, 0xf1f8>(cpu); }
void m68000_base_device::x31a8_move_w_di_7(m68000_base_device &cpu) { move_op<0x31a8, 0xf1f8>(cpu); }
void m68000_base_device::x31b0_move_w_ix_7(m68000_base_device &cpu) { move_op<0x31b0, 0xf1f8>(cpu); }
// Mask 0xf1ff also fixes the low three bits, so each of these 102 rows has one exact source and
// serves eight destination registers. The byte groups start with the two A7 sources, where a step
// of 2 keeps the stack pointer even.
void m68000_base_device::x101f_move_b_pi7_7(m68000_base_device &cpu) { move_op<0x101f, 0xf1ff>(cpu); }
void m68000_base_device::x1027_move_b_pd7_7(m68000_base_device &cpu) { move_op<0x1027, 0xf1ff>(cpu); }
// With source mode 111 the register field no longer names a register but picks the kind of
// operand: 0 absolute short, 1 absolute long, 2 and 3 PC-relative, 4 immediate. That is why these
// sources cannot share a row with the low bits left free. An absolute short address is
// sign-extended, so 0x8000 means 0xffff8000.
void m68000_base_device::x1038_move_b_aw_7(m68000_base_device &cpu) { move_op<0x1038, 0xf1ff>(cpu); }
void m68000_base_device::x1039_move_b_al_7(m68000_base_device &cpu) { move_op<0x1039, 0xf1ff>(cpu); }
// PC-relative operands count from the address of their extension word, not of the opcode, so the
// PC has to be right at the moment the source is read.
void m68000_base_device::x103a_move_b_pcdi_7(m68000_base_device &cpu) { move_op<0x103a, 0xf1ff>(cpu); }
void m68000_base_device::x103b_move_b_pcix_7(m68000_base_device &cpu) { move_op<0x103b, 0xf1ff>(cpu); }
// An immediate byte still takes up a whole extension word, with the value in its low half, so the
// PC moves on by 2.
void m68000_base_device::x103c_move_b_i_7(m68000_base_device &cpu) { move_op<0x103c, 0xf1ff>(cpu); }
void m68000_base_device::x109f_move_b_pi7_7(m68000_base_device &cpu) { move_op<0x109f, 0xf1ff>(cpu); }
void m68000_base_device::x10a7_move_b_pd7_7(m68000_base_device &cpu) { move_op<0x10a7, 0xf1ff>(cpu); }
void m68000_base_device::x10b8_move_b_aw_7(m68000_base_device &cpu) { move_op<0x10b8, 0xf1ff>(cpu); }
void m68000_base_device::x10b9_move_b_al_7(m68000_base_device &cpu) { move_op<0x10b9, 0xf1ff>(cpu); }
void m68000_base_device::x10ba_move_b_pcdi_7(m68000_base_device &cpu) { move_op<0x10ba, 0xf1ff>(cpu); }
void m68000_base_device::x10bb_move_b_pcix_7(m68000_base_device &cpu) { move_op<0x10bb, 0xf1ff>(cpu); }
void m68000_base_device::x10bc_move_b_i_7(m68000_base_device &cpu) { move_op<0x10bc, 0xf1ff>(cpu); }
// The source is fixed to A7 but the destination register is free, so 0x1edf, which has A7 on both
// sides, fits this row as well and belongs to its own row further down.
void m68000_base_device::x10df_move_b_pi7_7(m68000_base_device &cpu) { move_op<0x10df, 0xf1ff>(cpu); }
void m68000_base_device::x10e7_move_b_pd7_7(m68000_base_device &cpu) { move_op<0x10e7, 0xf1ff>(cpu); }
void m68000_base_device::x10f8_move_b_aw_7(m68000_base_device &cpu) { move_op<0x10f8, 0xf1ff>(cpu); }
void m68000_base_device::x10f9_move_b_al_7(m68000_base_device &cpu) { move_op<0x10f9, 0xf1ff>(cpu); }
void m68000_base_device::x10fa_move_b_pcdi_7(m68000_base_device &cpu) { move_op<0x10fa, 0xf1ff>(cpu); }
void m68000_base_device::x10fb_move_b_pcix_7(m68000_base_device &cpu) { move_op<0x10fb, 0xf1ff>(cpu); }
void m68000_base_device::x10fc_move_b_i_7(m68000_base_device &cpu) { move_op<0x10fc, 0xf1ff>(cpu); }
// Likewise 0x1f1f fits this pattern and has a fully fixed row of its own.
void m68000_base_device::x111f_move_b_pi7_7(m68000_base_device &cpu) { move_op<0x111f, 0xf1ff>(cpu); }
void m68000_base_device::x1127_move_b_pd7_7(m68000_base_device &cpu) { move_op<0x1127, 0xf1ff>(cpu); }
void m68000_base_device::x1138_move_b_aw_7(m68000_base_device &cpu) { move_op<0x1138, 0xf1ff>(cpu); }
void m68000_base_device::x1139_move_b_al_7(m68000_base_device &cpu) { move_op<0x1139, 0xf1ff>(cpu); }
void m68000_base_device::x113a_move_b_pcdi_7(m68000_base_device &cpu) { move_op<0x113a, 0xf1ff>(cpu); }
void m68000_base_device::x113b_move_b_pcix_7(m68000_base_device &cpu) { move_op<0x113b, 0xf1ff>(cpu); }
void m68000_base_device::x113c_move_b_i_7(m68000_base_device &cpu) { move_op<0x113c, 0xf1ff>(cpu); }
void m68000_base_device::x115f_move_b_pi7_7(m68000_base_device &cpu) { move_op<0x115f, 0xf1ff>(cpu); }
void m68000_base_device::x1167_move_b_pd7_7(m68000_base_device &cpu) { move_op<0x1167, 0xf1ff>(cpu); }
void m68000_base_device::x1178_move_b_aw_7(m68000_base_device &cpu) { move_op<0x1178, 0xf1ff>(cpu); }
void m68000_base_device::x1179_move_b_al_7(m68000_base_device &cpu) { move_op<0x1179, 0xf1ff>(cpu); }
void m68000_base_device::x117a_move_b_pcdi_7(m68000_base_device &cpu) { move_op<0x117a, 0xf1ff>(cpu); }
void m68000_base_device::x117b_move_b_pcix_7(m68000_base_device &cpu) { move_op<0x117b, 0xf1ff>(cpu); }
void m68000_base_device::x117c_move_b_i_7(m68000_base_device &cpu) { move_op<0x117c, 0xf1ff>(cpu); }
void m68000_base_device::x119f_move_b_pi7_7(m68000_base_device &cpu) { move_op<0x119f, 0xf1ff>(cpu); }
void m68000_base_device::x11a7_move_b_pd7_7(m68000_base_device &cpu) { move_op<0x11a7, 0xf1ff>(cpu); }
void m68000_base_device::x11b8_move_b_aw_7(m68000_base_device &cpu) { move_op<0x11b8, 0xf1ff>(cpu); }
void m68000_base_device::x11b9_move_b_al_7(m68000_base_device &cpu) { move_op<0x11b9, 0xf1ff>(cpu); }
void m68000_base_device::x11ba_move_b_pcdi_7(m68000_base_device &cpu) { move_op<0x11ba, 0xf1ff>(cpu); }
void m68000_base_device::x11bb_move_b_pcix_7(m68000_base_device &cpu) { move_op<0x11bb, 0xf1ff>(cpu); }
void m68000_base_device::x11bc_move_b_i_7(m68000_base_device &cpu) { move_op<0x11bc, 0xf1ff>(cpu); }
// Long groups have five fixed sources where byte groups have seven, as the two A7 forms need no
// special step at this size.
void m68000_base_device::x2038_move_l_aw_7(m68000_base_device &cpu) { move_op<0x2038, 0xf1ff>(cpu); }
void m68000_base_device::x2039_move_l_al_7(m68000_base_device &cpu) { move_op<0x2039, 0xf1ff>(cpu); }
void m68000_base_device::x203a_move_l_pcdi_7(m68000_base_device &cpu) { move_op<0x203a, 0xf1ff>(cpu); }
void m68000_base_device::x203b_move_l_pcix_7(m68000_base_device &cpu) { move_op<0x203b, 0xf1ff>(cpu); }
// A long immediate is two extension words, high half first.
void m68000_base_device::x203c_move_l_i_7(m68000_base_device &cpu) { move_op<0x203c, 0xf1ff>(cpu); }
void m68000_base_device::x20b8_move_l_aw_7(m68000_base_device &cpu) { move_op<0x20b8, 0xf1ff>(cpu); }
void m68000_base_device::x20b9_move_l_al_7(m68000_base_device &cpu) { move_op<0x20b9, 0xf1ff>(cpu); }
void m68000_base_device::x20ba_move_l_pcdi_7(m68000_base_device &cpu) { move_op<0x20ba, 0xf1ff>(cpu); }
void m68000_base_device::x20bb_move_l_pcix_7(m68000_base_device &cpu) { move_op<0x20bb, 0xf1ff>(cpu); }
void m68000_base_device::x20bc_move_l_i_7(m68000_base_device &cpu) { move_op<0x20bc, 0xf1ff>(cpu); }
void m68000_base_device::x20f8_move_l_aw_7(m68000_base_device &cpu) { move_op<0x20f8, 0xf1ff>(cpu); }
void m68000_base_device::x20f9_move_l_al_7(m68000_base_device &cpu) { move_op<0x20f9, 0xf1ff>(cpu); }
void m68000_base_device::x20fa_move_l_pcdi_7(m68000_base_device &cpu) { move_op<0x20fa, 0xf1ff>(cpu); }
void m68000_base_device::x20fb_move_l_pcix_7(m68000_base_device &cpu) { move_op<0x20fb, 0xf1ff>(cpu); }
void m68000_base_device::x20fc_move_l_i_7(m68000_base_device &cpu) { move_op<0x20fc, 0xf1ff>(cpu); }
// This group and the 0x2100 group are the ones that use the two-word split. Pushing an immediate
// long, 0x2f3c, masks to 0x213c and ends up here.
void m68000_base_device::x2138_move_l_aw_7(m68000_base_device &cpu) { move_op<0x2138, 0xf1ff>(cpu); }
void m68000_base_device::x2139_move_l_al_7(m68000_base_device &cpu) { move_op<0x2139, 0xf1ff>(cpu); }
void m68000_base_device::x213a_move_l_pcdi_7(m68000_base_device &cpu) { move_op<0x213a, 0xf1ff>(cpu); }
void m68000_base_device::x213b_move_l_pcix_7(m68000_base_device &cpu) { move_op<0x213b, 0xf1ff>(cpu); }
void m68000_base_device::x213c_move_l_i_7(m68000_base_device &cpu) { move_op<0x213c, 0xf1ff>(cpu); }
// Extension words from both sides add up: 0x2179 has two for the absolute long source, followed by
// one for the destination's displacement.
void m68000_base_device::x2178_move_l_aw_7(m68000_base_device &cpu) { move_op<0x2178, 0xf1ff>(cpu); }
void m68000_base_device::x2179_move_l_al_7(m68000_base_device &cpu) { move_op<0x2179, 0xf1ff>(cpu); }
void m68000_base_device::x217a_move_l_pcdi_7(m68000_base_device &cpu) { move_op<0x217a, 0xf1ff>(cpu); }
void m68000_base_device::x217b_move_l_pcix_7(m68000_base_device &cpu) { move_op<0x217b, 0xf1ff>(cpu); }
void m68000_base_device::x217c_move_l_i_7(m68000_base_device &cpu) { move_op<0x217c, 0xf1ff>(cpu); }
void m68000_base_device::x21b8_move_l_aw_7(m68000_base_device &cpu) { move_op<0x21b8, 0xf1ff>(cpu); }
void m68000_base_device::x21b9_move_l_al_7(m68000_base_device &cpu) { move_op<0x21b9, 0xf1ff>(cpu); }
void m68000_base_device::x21ba_move_l_pcdi_7(m68000_base_device &cpu) { move_op<0x21ba, 0xf1ff>(cpu); }
void m68000_base_device::x21bb_move_l_pcix_7(m68000_base_device &cpu) { move_op<0x21bb, 0xf1ff>(cpu); }
void m68000_base_device::x21bc_move_l_i_7(m68000_base_device &cpu) { move_op<0x21bc, 0xf1ff>(cpu); }
// Word sources follow the same five forms as the long ones, for the same reason: a step of 2 suits
// A7 without special care.
void m68000_base_device::x3038_move_w_aw_7(m68000_base_device &cpu) { move_op<0x3038, 0xf1ff>(cpu); }
void m68000_base_device::x3039_move_w_al_7(m68000_base_device &cpu) { move_op<0x3039, 0xf1ff>(cpu); }
void m68000_base_device::x303a_move_w_pcdi_7(m68000_base_device &cpu) { move_op<0x303a, 0xf1ff>(cpu); }
void m68000_base_device::x303b_move_w_pcix_7(m68000_base_device &cpu) { move_op<0x303b, 0xf1ff>(cpu); }
void m68000_base_device::x303c_move_w_i_7(m68000_base_device &cpu) { move_op<0x303c, 0xf1ff>(cpu); }
void m68000_base_device::x30b8_move_w_aw_7(m68000_base_device &cpu) { move_op<0x30b8, 0xf1ff>(cpu); }
void m68000_base_device::x30b9_move_w_al_7(m68000_base_device &cpu) { move_op<0x30b9, 0xf1ff>(cpu); }
void m68000_base_device::x30ba_move_w_pcdi_7(m68000_base_device &cpu) { move_op<0x30ba, 0xf1ff>(cpu); }
void m68000_base_device::x30bb_move_w_pcix_7(m68000_base_device &cpu) { move_op<0x30bb, 0xf1ff>(cpu); }
void m68000_base_device::x30bc_move_w_i_7(m68000_base_device &cpu) { move_op<0x30bc, 0xf1ff>(cpu); }
void m68000_base_device::x30f8_move_w_aw_7(m68000_base_device &cpu) { move_op<0x30f8, 0xf1ff>(cpu); }
void m68000_base_device::x30f9_move_w_al_7(m68000_base_device &cpu) { move_op<0x30f9, 0xf1ff>(cpu); }
void m68000_base_device::x30fa_move_w_pcdi_7(m68000_base_device &cpu) { move_op<0x30fa, 0xf1ff>(cpu); }
void m68000_base_device::x30fb_move_w_pcix_7(m68000_base_device &cpu) { move_op<0x30fb, 0xf1ff>(cpu); }
void m68000_base_device::x30fc_move_w_i_7(m68000_base_device &cpu) { move_op<0x30fc, 0xf1ff>(cpu); }
// A word push from memory or an immediate is one access, so these rows stay on the general path,
// unlike their long counterparts at 0x2138.
void m68000_base_device::x3138_move_w_aw_7(m68000_base_device &cpu) { move_op<0x3138, 0xf1ff>(cpu); }
void m68000_base_device::x3139_move_w_al_7(m68000_base_device &cpu) { move_op<0x3139, 0xf1ff>(cpu); }
void m68000_base_device::x313a_move_w_pcdi_7(m68000_base_device &cpu) { move_op<0x313a, 0xf1ff>(cpu); }
void m68000_base_device::x313b_move_w_pcix_7(m68000_base_device &cpu) { move_op<0x313b, 0xf1ff>(cpu); }
void m68000_base_device::x313c_move_w_i_7(m68000_base_device &cpu) { move_op<0x313c, 0xf1ff>(cpu); }
void m68000_base_device::x3178_move_w_aw_7(m68000_base_device &cpu) { move_op<0x3178, 0xf1ff>(cpu); }
void m68000_base_device::x3179_move_w_al_7(m68000_base_device &cpu) { move_op<0x3179, 0xf1ff>(cpu); }
void m68000_base_device::x317a_move_w_pcdi_7(m68000_base_device &cpu) { move_op<0x317a, 0xf1ff>(cpu); }
void m68000_base_device::x317b_move_w_pcix_7(m68000_base_device &cpu) { move_op<0x317b, 0xf1ff>(cpu); }
void m68000_base_device::x317c_move_w_i_7(m68000_base_device &cpu) { move_op<0x317c, 0xf1ff>(cpu); }
void m68000_base_device::x31b8_move_w_aw_7(m68000_base_device &cpu) { move_op<0x31b8, 0xf1ff>(cpu); }
void m68000_base_device::x31b9_move_w_al_7(m68000_base_device &cpu) { move_op<0x31b9, 0xf1ff>(cpu); }
void m68000_base_device::x31ba_move_w_pcdi_7(m68000_base_device &cpu) { move_op<0x31ba, 0xf1ff>(cpu); }
void m68000_base_device::x31bb_move_w_pcix_7(m68000_base_device &cpu) { move_op<0x31bb, 0xf1ff>(cpu); }
void m68000_base_device::x31bc_move_w_i_7(m68000_base_device &cpu) { move_op<0x31bc, 0xf1ff>(cpu); }
// Mask 0xfff8 fixes the destination and leaves the source register free. Here bits 8-6 are 111 and
// bits 11-9 pick absolute short (0), so the 0x11c0 rows have no destination register at all.
// Opcode 0x11c3 stores the low byte of D3.
void m68000_base_device::x11c0_move_b_7(m68000_base_device &cpu) { move_op<0x11c0, 0xfff8>(cpu); }
void m68000_base_device::x11d0_move_b_ai_7(m68000_base_device &cpu) { move_op<0x11d0, 0xfff8>(cpu); }
void m68000_base_device::x11d8_move_b_pi_7(m68000_base_device &cpu) { move_op<0x11d8, 0xfff8>(cpu); }
void m68000_base_device::x11e0_move_b_pd_7(m68000_base_device &cpu) { move_op<0x11e0, 0xfff8>(cpu); }
void m68000_base_device::x11e8_move_b_di_7(m68000_base_device &cpu) { move_op<0x11e8, 0xfff8>(cpu); }
void m68000_base_device::x11f0_move_b_ix_7(m68000_base_device &cpu) { move_op<0x11f0, 0xfff8>(cpu); }
// Register field 1 with mode 111 is absolute long. Fields 2 to 4, such as 0x15c0, would be
// PC-relative or immediate destinations; they have no rows, and the static_assert would turn them
// away.
void m68000_base_device::x13c0_move_b_7(m68000_base_device &cpu) { move_op<0x13c0, 0xfff8>(cpu); }
void m68000_base_device::x13d0_move_b_ai_7(m68000_base_device &cpu) { move_op<0x13d0, 0xfff8>(cpu); }
void m68000_base_device::x13d8_move_b_pi_7(m68000_base_device &cpu) { move_op<0x13d8, 0xfff8>(cpu); }
void m68000_base_device::x13e0_move_b_pd_7(m68000_base_device &cpu) { move_op<0x13e0, 0xfff8>(cpu); }
void m68000_base_device::x13e8_move_b_di_7(m68000_base_device &cpu) { move_op<0x13e8, 0xfff8>(cpu); }
void m68000_base_device::x13f0_move_b_ix_7(m68000_base_device &cpu) { move_op<0x13f0, 0xfff8>(cpu); }
// Destination fixed to (A7)+. These rows exist for bytes only, so that the stack pointer moves by
// 2; an opcode here also fits the wider 0x10c0 group.
void m68000_base_device::x1ec0_move_b_7(m68000_base_device &cpu) { move_op<0x1ec0, 0xfff8>(cpu); }
void m68000_base_device::x1ed0_move_b_ai_7(m68000_base_device &cpu) { move_op<0x1ed0, 0xfff8>(cpu); }
void m68000_base_device::x1ed8_move_b_pi_7(m68000_base_device &cpu) { move_op<0x1ed8, 0xfff8>(cpu); }
void m68000_base_device::x1ee0_move_b_pd_7(m68000_base_device &cpu) { move_op<0x1ee0, 0xfff8>(cpu); }
void m68000_base_device::x1ee8_move_b_di_7(m68000_base_device &cpu) { move_op<0x1ee8, 0xfff8>(cpu); }
void m68000_base_device::x1ef0_move_b_ix_7(m68000_base_device &cpu) { move_op<0x1ef0, 0xfff8>(cpu); }
// Destination fixed to -(A7), the byte push. It also fits the wider 0x1100 group, so the narrower
// mask must decide.
void m68000_base_device::x1f00_move_b_7(m68000_base_device &cpu) { move_op<0x1f00, 0xfff8>(cpu); }
void m68000_base_device::x1f10_move_b_ai_7(m68000_base_device &cpu) { move_op<0x1f10, 0xfff8>(cpu); }
void m68000_base_device::x1f18_move_b_pi_7(m68000_base_device &cpu) { move_op<0x1f18, 0xfff8>(cpu); }
void m68000_base_device::x1f20_move_b_pd_7(m68000_base_device &cpu) { move_op<0x1f20, 0xfff8>(cpu); }
void m68000_base_device::x1f28_move_b_di_7(m68000_base_device &cpu) { move_op<0x1f28, 0xfff8>(cpu); }
void m68000_base_device::x1f30_move_b_ix_7(m68000_base_device &cpu) { move_op<0x1f30, 0xfff8>(cpu); }
// Long and word sizes have only the two absolute destinations in this part, since their A7 steps
// need no rows of their own.
void m68000_base_device::x21c0_move_l_7(m68000_base_device &cpu) { move_op<0x21c0, 0xfff8>(cpu); }
void m68000_base_device::x21c8_move_l_7(m68000_base_device &cpu) { move_op<0x21c8, 0xfff8>(cpu); }
void m68000_base_device::x21d0_move_l_ai_7(m68000_base_device &cpu) { move_op<0x21d0, 0xfff8>(cpu); }
void m68000_base_device::x21d8_move_l_pi_7(m68000_base_device &cpu) { move_op<0x21d8, 0xfff8>(cpu); }
void m68000_base_device::x21e0_move_l_pd_7(m68000_base_device &cpu) { move_op<0x21e0, 0xfff8>(cpu); }
void m68000_base_device::x21e8_move_l_di_7(m68000_base_device &cpu) { move_op<0x21e8, 0xfff8>(cpu); }
void m68000_base_device::x21f0_move_l_ix_7(m68000_base_device &cpu) { move_op<0x21f0, 0xfff8>(cpu); }
void m68000_base_device::x23c0_move_l_7(m68000_base_device &cpu) { move_op<0x23c0, 0xfff8>(cpu); }
void m68000_base_device::x23c8_move_l_7(m68000_base_device &cpu) { move_op<0x23c8, 0xfff8>(cpu); }
void m68000_base_device::x23d0_move_l_ai_7(m68000_base_device &cpu) { move_op<0x23d0, 0xfff8>(cpu); }
void m68000_base_device::x23d8_move_l_pi_7(m68000_base_device &cpu) { move_op<0x23d8, 0xfff8>(cpu); }
void m68000_base_device::x23e0_move_l_pd_7(m68000_base_device &cpu) { move_op<0x23e0, 0xfff8>(cpu); }
void m68000_base_device::x23e8_move_l_di_7(m68000_base_device &cpu) { move_op<0x23e8, 0xfff8>(cpu); }
void m68000_base_device::x23f0_move_l_ix_7(m68000_base_device &cpu) { move_op<0x23f0, 0xfff8>(cpu); }
void m68000_base_device::x31c0_move_w_7(m68000_base_device &cpu) { move_op<0x31c0, 0xfff8>(cpu); }
void m68000_base_device::x31c8_move_w_7(m68000_base_device &cpu) { move_op<0x31c8, 0xfff8>(cpu); }
void m68000_base_device::x31d0_move_w_ai_7(m68000_base_device &cpu) { move_op<0x31d0, 0xfff8>(cpu); }
void m68000_base_device::x31d8_move_w_pi_7(m68000_base_device &cpu) { move_op<0x31d8, 0xfff8>(cpu); }
void m68000_base_device::x31e0_move_w_pd_7(m68000_base_device &cpu) { move_op<0x31e0, 0xfff8>(cpu); }
void m68000_base_device::x31e8_move_w_di_7(m68000_base_device &cpu) { move_op<0x31e8, 0xfff8>(cpu); }
void m68000_base_device::x31f0_move_w_ix_7(m68000_base_device &cpu) { move_op<0x31f0, 0xfff8>(cpu); }
// Absolute long destinations take two extension words, high half first, fetched after whatever the
// source has used.
void m68000_base_device::x33c0_move_w_7(m68000_base_device &cpu) { move_op<0x33c0, 0xfff8>(cpu); }
void m68000_base_device::x33c8_move_w_7(m68000_base_device &cpu) { move_op<0x33c8, 0xfff8>(cpu); }
void m68000_base_device::x33d0_move_w_ai_7(m68000_base_device &cpu) { move_op<0x33d0, 0xfff8>(cpu); }
void m68000_base_device::x33d8_move_w_pi_7(m68000_base_device &cpu) { move_op<0x33d8, 0xfff8>(cpu); }
void m68000_base_device::x33e0_move_w_pd_7(m68000_base_device &cpu) { move_op<0x33e0, 0xfff8>(cpu); }
void m68000_base_device::x33e8_move_w_di_7(m68000_base_device &cpu) { move_op<0x33e8, 0xfff8>(cpu); }
void m68000_base_device::x33f0_move_w_ix_7(m68000_base_device &cpu) { move_op<0x33f0, 0xfff8>(cpu); }
// With mask 0xffff nothing is left free, so each of the last 48 rows matches exactly one opcode.
void m68000_base_device::x11df_move_b_pi7_7(m68000_base_device &cpu) { move_op<0x11df, 0xffff>(cpu); }
void m68000_base_device::x11e7_move_b_pd7_7(m68000_base_device &cpu) { move_op<0x11e7, 0xffff>(cpu); }
void m68000_base_device::x11f8_move_b_aw_7(m68000_base_device &cpu) { move_op<0x11f8, 0xffff>(cpu); }
void m68000_base_device::x11f9_move_b_al_7(m68000_base_device &cpu) { move_op<0x11f9, 0xffff>(cpu); }
void m68000_base_device::x11fa_move_b_pcdi_7(m68000_base_device &cpu) { move_op<0x11fa, 0xffff>(cpu); }
void m68000_base_device::x11fb_move_b_pcix_7(m68000_base_device &cpu) { move_op<0x11fb, 0xffff>(cpu); }
void m68000_base_device::x11fc_move_b_i_7(m68000_base_device &cpu) { move_op<0x11fc, 0xffff>(cpu); }
void m68000_base_device::x13df_move_b_pi7_7(m68000_base_device &cpu) { move_op<0x13df, 0xffff>(cpu); }
void m68000_base_device::x13e7_move_b_pd7_7(m68000_base_device &cpu) { move_op<0x13e7, 0xffff>(cpu); }
void m68000_base_device::x13f8_move_b_aw_7(m68000_base_device &cpu) { move_op<0x13f8, 0xffff>(cpu); }
void m68000_base_device::x13f9_move_b_al_7(m68000_base_device &cpu) { move_op<0x13f9, 0xffff>(cpu); }
void m68000_base_device::x13fa_move_b_pcdi_7(m68000_base_device &cpu) { move_op<0x13fa, 0xffff>(cpu); }
void m68000_base_device::x13fb_move_b_pcix_7(m68000_base_device &cpu) { move_op<0x13fb, 0xffff>(cpu); }
void m68000_base_device::x13fc_move_b_i_7(m68000_base_device &cpu) { move_op<0x13fc, 0xffff>(cpu); }
// The overlap is deepest here: 0x1edf also satisfies the 0x10d8, 0x10df and 0x1ed8 rows under
// their masks. The lookup must settle on this one, the only row that fixes A7 on both sides.
void m68000_base_device::x1edf_move_b_pi7_7(m68000_base_device &cpu) { move_op<0x1edf, 0xffff>(cpu); }
void m68000_base_device::x1ee7_move_b_pd7_7(m68000_base_device &cpu) { move_op<0x1ee7, 0xffff>(cpu); }
void m68000_base_device::x1ef8_move_b_aw_7(m68000_base_device &cpu) { move_op<0x1ef8, 0xffff>(cpu); }
void m68000_base_device::x1ef9_move_b_al_7(m68000_base_device &cpu) { move_op<0x1ef9, 0xffff>(cpu); }
void m68000_base_device::x1efa_move_b_pcdi_7(m68000_base_device &cpu) { move_op<0x1efa, 0xffff>(cpu); }
void m68000_base_device::x1efb_move_b_pcix_7(m68000_base_device &cpu) { move_op<0x1efb, 0xffff>(cpu); }
void m68000_base_device::x1efc_move_b_i_7(m68000_base_device &cpu) { move_op<0x1efc, 0xffff>(cpu); }
// The same holds for 0x1f1f, which moves a byte from (A7)+ to -(A7): A7 goes up by 2 and then down
// by 2, so the byte is written back where it was read.
void m68000_base_device::x1f1f_move_b_pi7_7(m68000_base_device &cpu) { move_op<0x1f1f, 0xffff>(cpu); }
void m68000_base_device::x1f27_move_b_pd7_7(m68000_base_device &cpu) { move_op<0x1f27, 0xffff>(cpu); }
void m68000_base_device::x1f38_move_b_aw_7(m68000_base_device &cpu) { move_op<0x1f38, 0xffff>(cpu); }
void m68000_base_device::x1f39_move_b_al_7(m68000_base_device &cpu) { move_op<0x1f39, 0xffff>(cpu); }
void m68000_base_device::x1f3a_move_b_pcdi_7(m68000_base_device &cpu) { move_op<0x1f3a, 0xffff>(cpu); }
void m68000_base_device::x1f3b_move_b_pcix_7(m68000_base_device &cpu) { move_op<0x1f3b, 0xffff>(cpu); }
void m68000_base_device::x1f3c_move_b_i_7(m68000_base_device &cpu) { move_op<0x1f3c, 0xffff>(cpu); }
// An absolute short destination keeps its one address word after the source's words, so 0x21f9
// reads a two-word source address before it.
void m68000_base_device::x21f8_move_l_aw_7(m68000_base_device &cpu) { move_op<0x21f8, 0xffff>(cpu); }
void m68000_base_device::x21f9_move_l_al_7(m68000_base_device &cpu) { move_op<0x21f9, 0xffff>(cpu); }
void m68000_base_device::x21fa_move_l_pcdi_7(m68000_base_device &cpu) { move_op<0x21fa, 0xffff>(cpu); }
void m68000_base_device::x21fb_move_l_pcix_7(m68000_base_device &cpu) { move_op<0x21fb, 0xffff>(cpu); }
void m68000_base_device::x21fc_move_l_i_7(m68000_base_device &cpu) { move_op<0x21fc, 0xffff>(cpu); }
void m68000_base_device::x23f8_move_l_aw_7(m68000_base_device &cpu) { move_op<0x23f8, 0xffff>(cpu); }
void m68000_base_device::x23f9_move_l_al_7(m68000_base_device &cpu) { move_op<0x23f9, 0xffff>(cpu); }
void m68000_base_device::x23fa_move_l_pcdi_7(m68000_base_device &cpu) { move_op<0x23fa, 0xffff>(cpu); }
void m68000_base_device::x23fb_move_l_pcix_7(m68000_base_device &cpu) { move_op<0x23fb, 0xffff>(cpu); }
// One of the longest forms: opcode, two words of immediate and two of address, 10 bytes in all.
// The immediate comes first in the stream, matching the source-first order in move_op.
void m68000_base_device::x23fc_move_l_i_7(m68000_base_device &cpu) { move_op<0x23fc, 0xffff>(cpu); }
void m68000_base_device::x31f8_move_w_aw_7(m68000_base_device &cpu) { move_op<0x31f8, 0xffff>(cpu); }
void m68000_base_device::x31f9_move_w_al_7(m68000_base_device &cpu) { move_op<0x31f9, 0xffff>(cpu); }
void m68000_base_device::x31fa_move_w_pcdi_7(m68000_base_device &cpu) { move_op<0x31fa, 0xffff>(cpu); }
void m68000_base_device::x31fb_move_w_pcix_7(m68000_base_device &cpu) { move_op<0x31fb, 0xffff>(cpu); }
void m68000_base_device::x31fc_move_w_i_7(m68000_base_device &cpu) { move_op<0x31fc, 0xffff>(cpu); }
void m68000_base_device::x33f8_move_w_aw_7(m68000_base_device &cpu) { move_op<0x33f8, 0xffff>(cpu); }
void m68000_base_device::x33f9_move_w_al_7(m68000_base_device &cpu) { move_op<0x33f9, 0xffff>(cpu); }
void m68000_base_device::x33fa_move_w_pcdi_7(m68000_base_device &cpu) { move_op<0x33fa, 0xffff>(cpu); }
void m68000_base_device::x33fb_move_w_pcix_7(m68000_base_device &cpu) { move_op<0x33fb, 0xffff>(cpu); }
// The word form is one extension word shorter than 0x23fc, 8 bytes in total, because the immediate
// takes a single word.
void m68000_base_device::x33fc_move_w_i_7(m68000_base_device &cpu) { move_op<0x33fc, 0xffff>(cpu); }
