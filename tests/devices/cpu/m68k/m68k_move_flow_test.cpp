// MOVE, branches and calls, conditions, and the status-register, trap and
// privileged instructions, one instruction at a time on the test machine.
#include "m68k_flow_fixture.h"

#include "devices/cpu/m68k/m68kops_ea.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using m68ktest::ccr;
using m68ktest::core;
using m68ktest::ssp_top;
using m68ktest::vector_target;
using cpu_t = m68000_base_device;

// Addresses of the data accesses (function codes 1 and 5) while logging.
std::vector<std::uint32_t> data_accesses(const m68ktest::machine &m, bool write)
{
	// The log's own order is kept, so a caller can compare the result against an exact sequence of
	// addresses, as the predecrement test does.
	std::vector<std::uint32_t> out;
	for (const auto &a : m.log)
		if ((a.fc & 3) == 1 && a.write == write)
			out.push_back(a.address);
	return out;
}

// ---- MOVE --------------------------------------------------------------

TEST(M68kMove, FlagsAndRegisterWidths)
{
	// The flags start as X, V and C, and a MOVE keeps X, clears V and C, and derives N and Z from
	// the part it moved. The first row thus ends at 0x10 + 0x08 = 0x18, and the second, whose low
	// word is zero, at 0x10 + 0x04 = 0x14. Byte and word moves must leave the rest of D1 alone,
	// which is why d1_before has a pattern in all its digits.
	struct move_case
	{
		std::uint16_t opcode;
		std::uint32_t d0, d1_before, d1_after;
		std::uint32_t ccr_after; // X was set before
	};
	const move_case cases[] = {
		{ 0x1200, 0x00000080, 0x12345678, 0x12345680, 0x18 }, // MOVE.B D0,D1: N
		{ 0x3200, 0xffff0000, 0x12345678, 0x12340000, 0x14 }, // MOVE.W: Z
		{ 0x2200, 0x80000000, 0x12345678, 0x80000000, 0x18 }, // MOVE.L: N
		{ 0x2200, 0x00000001, 0xffffffff, 0x00000001, 0x10 },
	};
	for (const auto &c : cases)
	{
		core k({ c.opcode });
		k.cpu.set_ccr(0x13); // X, V, C set
		k.cpu.m_regs[0] = c.d0;
		k.cpu.m_regs[1] = c.d1_before;
		// The same cost is expected for all three sizes, as both operands are registers.
		EXPECT_EQ(k.step(), 7);
		EXPECT_EQ(k.cpu.m_regs[1], c.d1_after) << std::hex << c.opcode;
		EXPECT_EQ(ccr(k.cpu), c.ccr_after) << std::hex << c.opcode;
	}
	// MOVE.B #0x80,D0 from the immediate word 0x1280.
	core k({ 0x103c, 0x1280 });
	// Only the low half of the immediate word is the byte operand, so the 0x12 above it must not
	// reach D0 or the flags. Bit 7 of 0x80 gives N, and the upper 24 bits of D0 stay.
	k.cpu.m_regs[0] = 0x11223344;
	k.step();
	EXPECT_EQ(k.cpu.m_regs[0], 0x11223380u);
	EXPECT_EQ(ccr(k.cpu), 0x08u);
}

TEST(M68kMove, LongToPredecrementWritesTheLowWordFirst)
{
	core k({ 0x2100 }); // MOVE.L D0,-(A0)
	k.cpu.m_regs[0] = 0x1234abcd;
	k.cpu.m_regs[8] = 0x1000;
	watch(k);
	k.step();
	EXPECT_EQ(k.cpu.m_regs[8], 0xffcu);
	// Memory ends up the same whichever word goes first, so the order can be seen only in the log:
	// 0x1000 - 2 = 0xffe takes the low word, then 0x1000 - 4 = 0xffc the high one. The comparison
	// also rules out extra writes.
	EXPECT_EQ(data_accesses(k.m, true), (std::vector<std::uint32_t>{ 0xffe, 0xffc }));
	EXPECT_EQ(k.m.lng(0xffc), 0x1234abcdu);
}

TEST(M68kMove, OddDestinationFaultsAsAWriteAndWritesNothing)
{
	// All rows start from A0 = 0x1001. The step of A0 survives the fault, so a0_after and the
	// recorded address can differ. The long predecrement ends at 0x1001 - 4 = 0xffd but records
	// 0xfff, because its low word at A0 - 2 is tried first. The postincrement records 0x1001 and
	// still leaves A0 at 0x1003.
	struct fault_case
	{
		std::uint16_t opcode;
		std::uint32_t a0_after, recorded;
	};
	const fault_case cases[] = {
		{ 0x2100, 0xffd, 0xfff }, // MOVE.L D0,-(A0)
		{ 0x3100, 0xfff, 0xfff }, // MOVE.W D0,-(A0)
		{ 0x3080, 0x1001, 0x1001 }, // MOVE.W D0,(A0)
		{ 0x30c0, 0x1003, 0x1001 }, // MOVE.W D0,(A0)+
	};
	for (const auto &c : cases)
	{
		core k({ c.opcode });
		k.cpu.m_regs[0] = 0x1234abcd;
		k.cpu.m_regs[8] = 0x1001;
		// With all five flags set, any update made before the fault would show as a cleared bit;
		// the moved value 0xabcd or 0x1234abcd would clear at least Z, V and C.
		k.cpu.set_ccr(0x1f);
		watch(k);
		k.step();
		EXPECT_EQ(k.cpu.m_regs[8], c.a0_after) << std::hex << c.opcode;
		EXPECT_EQ(k.cpu.m_addr_error_address, c.recorded) << std::hex << c.opcode;
		EXPECT_EQ(k.cpu.m_addr_error_access, 0u) << "a write";
		// Vector 3 is the address error. The exception has already been entered when step()
		// returns, so m_pc holds the handler's address and not the next instruction.
		EXPECT_EQ(k.cpu.m_pc, vector_target(3));
		for (std::uint32_t a : data_accesses(k.m, true))
			EXPECT_GE(a, 0x7000u) << "only the frame is written";
		// These three reads cover 0xffc to 0x1003, which holds the bytes that the four
		// destinations would have touched, including a write wrongly rounded down to an even
		// address.
		EXPECT_EQ(k.m.lng(0xffc), 0u);
		EXPECT_EQ(k.m.word(0x1000), 0u);
		EXPECT_EQ(k.m.word(0x1002), 0u);
		// The flags are taken from the stacked status register, which shows them as they were when
		// the exception began.
		EXPECT_EQ(k.frame_sr() & 0x1f, 0x1f) << "flags untouched";
	}
}

TEST(M68kMove, SourceIsReadBeforeTheDestinationFaults)
{
	// MOVE.W (A1),(A0) with A1 odd: a read fault, A0 and memory untouched.
	{
		core k({ 0x3091 });
		k.cpu.m_regs[9] = 0x2001;
		k.cpu.m_regs[8] = 0x3000;
		watch(k);
		k.step();
		// In these tests an access value of 0x10 goes with a read fault and 0 with a write fault,
		// so the pair of address and access tells which operand failed.
		EXPECT_EQ(k.cpu.m_addr_error_address, 0x2001u);
		EXPECT_EQ(k.cpu.m_addr_error_access, 0x10u);
		EXPECT_EQ(k.cpu.m_regs[8], 0x3000u);
		EXPECT_TRUE(data_accesses(k.m, false).size() >= 1);
		EXPECT_EQ(k.m.word(0x3000), 0u);
	}
	// A1 even, A0 odd: the read happens, then the write faults.
	{
		core k({ 0x3091 });
		k.m.poke16(0x2000, 0x5555);
		k.cpu.m_regs[9] = 0x2000;
		k.cpu.m_regs[8] = 0x3001;
		watch(k);
		k.step();
		ASSERT_FALSE(k.m.log.empty());
		const auto reads = data_accesses(k.m, false);
		ASSERT_FALSE(reads.empty());
		// The exception makes data reads of its own once the write faults, so only the first
		// logged read is compared; it must be the source.
		EXPECT_EQ(reads.front(), 0x2000u);
		EXPECT_EQ(k.cpu.m_addr_error_address, 0x3001u);
		EXPECT_EQ(k.cpu.m_addr_error_access, 0u);
	}
}

TEST(M68kMove, SourceStepIsVisibleToTheDestination)
{
	// MOVE.W (A0)+,d8(A0,A0.W): both base and index are the stepped A0.
	{
		// The extension word 0x8004 selects A0 as a word index with displacement 4. After the
		// source step the target is 0x1002 + 0x1002 + 4 = 0x2008; taking base and index before the
		// step would give 0x2004 instead.
		core k({ 0x3198, 0x8004 });
		k.m.poke16(0x1000, 0xbeef);
		k.cpu.m_regs[8] = 0x1000;
		k.step();
		EXPECT_EQ(k.m.word(0x1002 + 0x1002 + 4), 0xbeef);
		EXPECT_EQ(k.cpu.m_regs[8], 0x1002u);
	}
	// MOVE.W (A0)+,(A0)+: read at A0, write at A0 + 2, A0 ends 4 higher.
	{
		// The source and destination fields name the same register, so each must apply its own
		// step to the current A0 and not to a copy taken at the start: 0x1000, then 0x1002, then
		// 0x1004.
		core k({ 0x30d8 });
		k.m.poke16(0x1000, 0x4321);
		k.cpu.m_regs[8] = 0x1000;
		k.step();
		EXPECT_EQ(k.m.word(0x1002), 0x4321);
		EXPECT_EQ(k.cpu.m_regs[8], 0x1004u);
	}
}

TEST(M68kMove, OddSourceTakesTheLongFrame)
{
	core k({ 0x3010 }); // MOVE.W (A0),D0
	k.cpu.m_regs[8] = 0x2001;
	EXPECT_EQ(k.step(), 126);
	const std::uint32_t sp = k.cpu.m_regs[15];
	// The frame is 34 bytes, or 17 words. It begins like the short one, with SR at 0, PC at 2 and
	// the format word at 6. In 0xf00c the top digit is the format and 0x00c the vector offset, 3 *
	// 4.
	EXPECT_EQ(sp, ssp_top - 34);
	EXPECT_EQ(k.m.lng(sp + 2), 0x400u) << "the MOVE's own address";
	EXPECT_EQ(k.m.word(sp + 6), 0xf00c);
	EXPECT_EQ(k.m.word(sp + 28), 0x3010) << "the opcode in word 14";
	EXPECT_EQ(k.cpu.m_pc, vector_target(3));
}

TEST(M68kMove, UnclaimedMoveOpcodesAreIllegal)
{
	// Each opcode breaks a different rule: 0x1008 is a byte move from an address register, 0x15c0
	// has a PC-relative destination, and 0x13fd uses source mode 7 with register 5, which names no
	// addressing mode.
	for (std::uint16_t op : { 0x1008, 0x15c0, 0x13fd })
	{
		core k({ op });
		EXPECT_EQ(k.step(), 38) << std::hex << op;
		EXPECT_EQ(k.cpu.m_pc, vector_target(4)) << std::hex << op;
		// The stacked PC is the illegal opcode's own address, unlike that of a TRAP, which is the
		// following instruction.
		EXPECT_EQ(k.frame_pc(), 0x400u);
	}
}

TEST(M68kMove, ImmediateToAbsoluteLongReadsImmediateFirst)
{
	core k({ 0x23fc, 0x1234, 0x5678, 0x0000, 0x3000 });
	watch(k);
	// The sum is 7 for the move itself, 8 for the long immediate and 16 for the absolute long
	// destination.
	EXPECT_EQ(k.step(), 7 + 8 + 16);
	EXPECT_EQ(k.m.lng(0x3000), 0x12345678u);
	EXPECT_EQ(k.cpu.m_pc, 0x40au);
	// Function codes 2 and 6 are the program fetches. The instruction takes five words, 0x400 to
	// 0x408, and the sixth fetch at 0x40a is the prefetch of what follows. The immediate comes
	// before the address in the stream, so taking them in the wrong order would store to
	// 0x12345678.
	std::vector<std::uint32_t> fetches;
	for (const auto &a : k.m.log)
		if ((a.fc & 3) == 2)
			fetches.push_back(a.address);
	EXPECT_EQ(fetches, (std::vector<std::uint32_t>{ 0x400, 0x402, 0x404, 0x406, 0x408, 0x40a }));
}

TEST(M68kMove, OddPcRelativeWordSource)
{
	// MOVE.W d16(PC),D0 with an odd target: bytes at a and a + 1, no fault.
	core k({ 0x303a, 0x0005, 0x0000, 0x12ab, 0xcd00 });
	// The displacement counts from the extension word, so the target is 0x402 + 5 = 0x407. The
	// byte there is 0xab, the low half of 0x12ab, and 0x408 holds 0xcd, giving 0xabcd. The upper
	// half of D0 is filled with ones to show that a word move keeps it.
	k.cpu.m_regs[0] = 0xffff0000;
	k.step();
	EXPECT_EQ(k.cpu.m_regs[0], 0xffffabcdu);
	EXPECT_EQ(k.cpu.m_pc, 0x404u);
	EXPECT_EQ(ccr(k.cpu), 0x08u);
}

// ---- Branches and calls ------------------------------------------------

struct flow_case
{
	// The ccr field serves as both the input and the expected output, since neither a branch nor a
	// NOP changes the flags.
	std::vector<std::uint16_t> code;
	std::uint32_t pc, ccr;
	std::uint32_t pc_after;
	std::int32_t cycles;
	const char *what;
};

TEST(M68kFlow, BranchesTakenAndNot)
{
	// Displacements count from the opcode address plus 2, in both forms: 0x1002 + 0x10 = 0x1012,
	// and 0xfff0 is -16, so 0x1002 - 16 = 0xff2. An untaken word branch must still skip its
	// displacement and ends at 0x1004. The byte form costs 13 and the word form 14, whether taken
	// or not.
	const flow_case cases[] = {
		{ { 0x6610 }, 0x1000, 0x00, 0x1012, 13, "BNE.B taken" },
		{ { 0x6610 }, 0x1000, 0x04, 0x1002, 13, "BNE.B not taken" },
		{ { 0x6700, 0xfff0 }, 0x1000, 0x00, 0x1004, 14, "BEQ.W not taken" },
		{ { 0x6700, 0xfff0 }, 0x1000, 0x04, 0x0ff2, 14, "BEQ.W taken" },
		{ { 0x6000, 0x0000 }, 0x1000, 0x00, 0x1002, 14, "BRA.W to its own displacement" },
		{ { 0x6eff }, 0x1000, 0x04, 0x1002, 13, "BGT 0xff, GT false" },
		{ { 0x6c04 }, 0x1000, 0x0a, 0x1006, 13, "BGE with N and V set" },
		{ { 0x6d04 }, 0x1000, 0x08, 0x1006, 13, "BLT with N only" },
		{ { 0x4e71 }, 0x1000, 0x00, 0x1002, 7, "NOP" },
	};
	for (const auto &c : cases)
	{
		core k({}, c.pc);
		for (std::size_t i = 0; i < c.code.size(); i++)
			k.m.poke16(c.pc + 2 * std::uint32_t(i), c.code[i]);
		k.m.reset();
		k.m.slice(1);
		// The flags are set after the reset, so the row's own values are the ones the branch
		// tests.
		k.cpu.set_ccr(c.ccr);
		watch(k);
		EXPECT_EQ(k.step(), c.cycles) << c.what;
		EXPECT_EQ(k.cpu.m_pc, c.pc_after) << c.what;
		EXPECT_EQ(ccr(k.cpu), c.ccr) << c.what;
	}
}

TEST(M68kFlow, UntakenWordBranchDoesNotReadItsDisplacement)
{
	// The word at 0x1002 is prefetched along with the opcode in any case, so a log entry there
	// proves nothing. Consuming it as an extension word would pull in the next word too, and that
	// is the access at 0x1004 that must be missing.
	core k({ 0x6700, 0xfff0, 0x4e71 }, 0x1000);
	k.m.reset();
	k.m.slice(1);
	k.cpu.set_ccr(0);
	watch(k);
	k.step();
	// The opcode and the prefetch of the word after it; nothing at 0x1004.
	for (const auto &a : k.m.log)
		EXPECT_NE(a.address, 0x1004u);
}

TEST(M68kFlow, BranchToAnOddAddressFaultsOnTheNextFetch)
{
	// The byte displacement 0xff is simply -1, so the target is 0x1002 - 1 = 0x1001. The branch
	// finishes at its normal cost with an odd PC, and the address error belongs to the next step.
	core k({ 0x60ff }, 0x1000);
	EXPECT_EQ(k.step(), 13);
	EXPECT_EQ(k.cpu.m_pc, 0x1001u);
	k.step();
	EXPECT_EQ(k.cpu.m_addr_error_address, 0x1001u);
	// Function code 6 is supervisor program space, so the fault is recorded as an instruction
	// fetch and not as a data access.
	EXPECT_EQ(k.cpu.m_addr_error_fc, 6u);
	EXPECT_EQ(k.cpu.m_pc, vector_target(3));
}

TEST(M68kFlow, SubroutineCalls)
{
	{
		core k({ 0x6100, 0x0100 }, 0x2000); // BSR.W
		EXPECT_EQ(k.step(), 22);
		EXPECT_EQ(k.cpu.m_regs[15], ssp_top - 4);
		// The return address lies past the displacement word, 0x2000 + 4, while the target counts
		// from that word: 0x2002 + 0x100 = 0x2102. The byte form below has no extra word and
		// returns to 0x2002.
		EXPECT_EQ(k.m.lng(ssp_top - 4), 0x2004u);
		EXPECT_EQ(k.cpu.m_pc, 0x2102u);
	}
	{
		core k({ 0x6110 }, 0x2000); // BSR.B
		EXPECT_EQ(k.step(), 17);
		EXPECT_EQ(k.m.lng(ssp_top - 4), 0x2002u);
		EXPECT_EQ(k.cpu.m_pc, 0x2012u);
	}
	{
		// The target is worked out before the return address is pushed, so the jump goes to the
		// old A7. Doing the push first would land at ssp_top - 4, on the return address itself.
		core k({ 0x4e97 }); // JSR (A7)
		EXPECT_EQ(k.step(), 22);
		EXPECT_EQ(k.m.lng(ssp_top - 4), 0x402u);
		EXPECT_EQ(k.cpu.m_pc, ssp_top);
	}
	{
		core k({ 0x4efa, 0x0010 }, 0x3000); // JMP d16(PC)
		EXPECT_EQ(k.step(), 13);
		EXPECT_EQ(k.cpu.m_pc, 0x3012u);
	}
	// The two extension words differ in bit 11, the index size. As a word, 0xfff0 is sign-extended
	// to -16, giving 0x4000 - 16 + 2 = 0x3ff2; as a long, the whole 0x1fff0 is added, giving
	// 0x23ff2.
	for (auto [ext, target] : { std::pair<std::uint16_t, std::uint32_t>{ 0x1002, 0x3ff2 }, { 0x1802, 0x23ff2 } })
	{
		core k({ 0x4ef0, ext }); // JMP d8(A0,D1)
		k.cpu.m_regs[8] = 0x4000;
		k.cpu.m_regs[1] = 0x0001fff0;
		EXPECT_EQ(k.step(), 17);
		EXPECT_EQ(k.cpu.m_pc, target) << std::hex << ext;
	}
}

TEST(M68kFlow, Returns)
{
	{
		core k({ 0x4e77 }); // RTR
		k.cpu.m_regs[15] = 0x7000;
		// RTR takes the five flag bits from the popped word and nothing else. The 0xff above them
		// must not reach the system byte, so SR goes from 0x2700 to 0x271f. The pop is 2 + 4
		// bytes, which leaves A7 at 0x7006.
		k.m.poke16(0x7000, 0xff1f);
		k.m.poke32(0x7002, 0x2468);
		EXPECT_EQ(k.step(), 22);
		EXPECT_EQ(k.cpu.sr_value(), 0x271fu);
		EXPECT_EQ(k.cpu.m_pc, 0x2468u);
		EXPECT_EQ(k.cpu.m_regs[15], 0x7006u);
	}
	{
		core k({ 0x4e75 }); // RTS
		k.cpu.m_regs[15] = 0x7000;
		k.m.poke32(0x7000, 0x1234);
		EXPECT_EQ(k.step(), 15);
		EXPECT_EQ(k.cpu.m_pc, 0x1234u);
		EXPECT_EQ(k.cpu.m_regs[15], 0x7004u);
	}
}

TEST(M68kFlow, OddUserStackFaults)
{
	// In user mode, so the fault's frame goes to the supervisor stack.
	{
		core k({ 0x4e75 }); // RTS
		k.user(0x7001);
		k.step();
		EXPECT_EQ(k.cpu.m_addr_error_address, 0x7001u);
		EXPECT_EQ(k.cpu.m_addr_error_access, 0x10u);
		EXPECT_EQ(k.cpu.m_addr_error_fc, 1u);
		// While the handler runs in supervisor mode, the user stack pointer is held in slot 0. RTS
		// has already stepped it by 4 when the read faults, so it stays at 0x7005 although nothing
		// was popped.
		EXPECT_EQ(k.cpu.m_sp_slots[0], 0x7005u);
	}
	{
		core k({ 0x6110 }); // BSR.B
		k.user(0x7001);
		watch(k);
		k.step();
		// The push goes to 0x7001 - 4 = 0x6ffd and records that address, the high word's. This
		// differs from MOVE.L to -(A0), which records the low word's.
		EXPECT_EQ(k.cpu.m_addr_error_address, 0x6ffdu);
		EXPECT_EQ(k.cpu.m_addr_error_access, 0u);
		EXPECT_EQ(k.cpu.m_sp_slots[0], 0x6ffdu);
		for (const auto &a : k.m.log)
			EXPECT_FALSE(a.write && a.fc == 1) << "no user write";
	}
}

TEST(M68kFlow, DecrementAndBranch)
{
	// The count is the low word of D0, and the upper half must survive the wrap from 0x0000 to
	// 0xffff. A loop goes to 0x402 - 16 = 0x3f2, and leaving goes to 0x404. A true condition ends
	// the instruction without counting, for 14 cycles; both counting paths cost 17.
	struct db_case
	{
		std::uint16_t opcode;
		std::uint32_t ccr, d0, d0_after, pc_after;
		std::int32_t cycles;
	};
	const db_case cases[] = {
		{ 0x51c8, 0x00, 0x12340000, 0x1234ffff, 0x404, 17 }, // DBF expires
		{ 0x51c8, 0x00, 0x00010001, 0x00010000, 0x3f2, 17 }, // DBF loops
		{ 0x56c8, 0x00, 0x00000005, 0x00000005, 0x404, 14 }, // DBNE, Z clear
		{ 0x50c8, 0x00, 0x00000000, 0x00000000, 0x404, 14 }, // DBT
	};
	for (const auto &c : cases)
	{
		core k({ c.opcode, 0xfff0 });
		k.cpu.set_ccr(c.ccr);
		k.cpu.m_regs[0] = c.d0;
		EXPECT_EQ(k.step(), c.cycles) << std::hex << c.opcode;
		EXPECT_EQ(k.cpu.m_regs[0], c.d0_after) << std::hex << c.opcode;
		EXPECT_EQ(k.cpu.m_pc, c.pc_after) << std::hex << c.opcode;
	}
}

TEST(M68kFlow, SetOnCondition)
{
	{
		// The two instructions test opposite conditions on the same Z, which Scc leaves alone, so
		// the byte goes to 0xff and back to 0x00. The upper 24 bits of D3 must not move.
		core k({ 0x56c3, 0x57c3 }); // SNE D3, SEQ D3
		k.cpu.m_regs[3] = 0x12345600;
		EXPECT_EQ(k.step(), 13);
		EXPECT_EQ(k.cpu.m_regs[3], 0x123456ffu);
		k.step();
		EXPECT_EQ(k.cpu.m_regs[3], 0x12345600u);
	}
	{
		// A byte predecrement steps A7 by 2, to keep the stack pointer even, but another address
		// register by 1. A6 therefore ends at 0x2fff, an odd address that is legal for a byte.
		core k({ 0x50e7, 0x50e6 }); // ST -(A7), ST -(A6)
		k.cpu.m_regs[14] = 0x3000;
		EXPECT_EQ(k.step(), 20);
		EXPECT_EQ(k.cpu.m_regs[15], ssp_top - 2);
		EXPECT_EQ(k.m.ram[ssp_top - 2], 0xff);
		k.step();
		EXPECT_EQ(k.cpu.m_regs[14], 0x2fffu);
		EXPECT_EQ(k.m.ram[0x2fff], 0xff);
	}
	{
		core k({ 0x51d0 }); // SF (A0)
		k.cpu.m_regs[8] = 0x3001;
		k.m.ram[0x3001] = 0x77;
		watch(k);
		k.step();
		EXPECT_EQ(k.m.ram[0x3001], 0x00);
		EXPECT_TRUE(data_accesses(k.m, false).empty()) << "no read first";
		// The store goes to the odd byte 0x3001, yet the log holds 0x3000, since the bus addresses
		// whole words.
		EXPECT_EQ(data_accesses(k.m, true), (std::vector<std::uint32_t>{ 0x3000 }));
	}
}

// ---- Conditions --------------------------------------------------------

TEST(M68kConditions, AllSixteenOverAllCcrValues)
{
	core k({});
	for (unsigned v = 0; v < 32; v++)
	{
		k.cpu.set_ccr(v);
		const bool c = v & 1, vv = v & 2, z = v & 4, n = v & 8;
		// The index is the condition number in the opcode. X takes no part, so the values 16 to 31
		// must repeat the results of 0 to 15. For example, with N and V both set, index 12 (n ==
		// vv) is true and index 13 false.
		const bool expected[16] = { true, false, !c && !z, c || z, !c, c, !z, z, !vv, vv, !n, n,
			n == vv, n != vv, n == vv && !z, z || n != vv };
		for (unsigned cc = 0; cc < 16; cc++)
			EXPECT_EQ(m68k_ea::condition_true(k.cpu, cc), expected[cc]) << "cc " << cc << " ccr " << v;
	}
	// Only bit 8 of C and bit 7 of N and V count.
	k.cpu.set_ccr(0);
	// Each value is nonzero but has its deciding bit clear: 0x200 lacks 0x100, and 0x17f lacks
	// 0x80. A condition that tested the whole variable for nonzero would fail here.
	k.cpu.m_c_flag = 0x200;
	k.cpu.m_n_flag = 0x17f;
	k.cpu.m_v_flag = 0x17f;
	EXPECT_TRUE(m68k_ea::condition_true(k.cpu, 4));  // CC
	EXPECT_TRUE(m68k_ea::condition_true(k.cpu, 10)); // PL
	EXPECT_TRUE(m68k_ea::condition_true(k.cpu, 8));  // VC
	// The two values differ as numbers but agree in bit 7, so comparing whole variables instead of
	// that bit would make GE false.
	k.cpu.m_n_flag = 0x80;
	k.cpu.m_v_flag = 0x180;
	EXPECT_TRUE(m68k_ea::condition_true(k.cpu, 12)); // GE with both set
}

// ---- Status register and privilege -------------------------------------

TEST(M68kSystem, PrivilegedInstructionsInUserMode)
{
	// MOVE -(A0),SR is included because its source has a side effect: the privilege check must
	// come before the operand is worked out, or A0 would be 0xffe afterwards. The programs with
	// immediates check likewise that no status bit is changed first.
	const std::vector<std::vector<std::uint16_t>> programs = {
		{ 0x46e0 },         // MOVE -(A0),SR
		{ 0x46fc, 0x2700 }, // MOVE #,SR
		{ 0x027c, 0x0000 }, // ANDI #,SR
		{ 0x007c, 0x0700 }, // ORI #,SR
		{ 0x0a7c, 0x2000 }, // EORI #,SR
		{ 0x4e60 },         // MOVE A0,USP
		{ 0x4e68 },         // MOVE USP,A0
		{ 0x4e73 },         // RTE
		{ 0x4e72, 0x2000 }, // STOP
		{ 0x4e70 },         // RESET
	};
	for (const auto &p : programs)
	{
		core k({});
		for (std::size_t i = 0; i < p.size(); i++)
			k.m.poke16(0x400 + 2 * std::uint32_t(i), p[i]);
		k.m.reset();
		k.m.slice(1);
		// User mode is entered after the reset and the first slice, so the setup runs in
		// supervisor mode and the instruction under test does not.
		k.user(0x6000);
		k.cpu.m_regs[8] = 0x1000;
		watch(k);
		EXPECT_EQ(k.step(), 38) << std::hex << p[0];
		EXPECT_EQ(k.cpu.m_pc, vector_target(8)) << std::hex << p[0];
		EXPECT_EQ(k.frame_pc(), 0x400u) << std::hex << p[0];
		EXPECT_EQ(k.cpu.m_regs[8], 0x1000u) << std::hex << p[0];
		EXPECT_EQ(k.cpu.m_sp_slots[0], 0x6000u) << std::hex << p[0];
		EXPECT_EQ(k.cpu.peripheral_resets, 0u);
		for (const auto &a : k.m.log)
		{
			// Bit 2 of the function code marks a supervisor access. User-space accesses may be
			// only the opcode fetch at 0x400 and the word after it, so an operand read made on
			// behalf of the refused instruction would be reported.
			const bool user_access = (a.fc & 4) == 0;
			const bool opcode_fetch = a.fc == 2 && (a.address == 0x400 || a.address == 0x402);
			EXPECT_TRUE(!user_access || opcode_fetch) << std::hex << p[0] << " touched " << a.address;
		}
	}
}

TEST(M68kSystem, MoveToSr)
{
	{
		core k({ 0x46fc, 0x0000, 0x4e70 }); // MOVE #0,SR; RESET
		// Clearing S swaps the stack pointers: A7 takes its value from slot 0, and the supervisor
		// pointer is put away in slot 4. The RESET that follows then traps, which shows that the
		// new mode applies to the very next instruction.
		k.cpu.m_sp_slots[0] = 0x5000;
		k.step();
		EXPECT_EQ(k.cpu.m_regs[15], 0x5000u);
		EXPECT_EQ(k.cpu.m_sp_slots[4], ssp_top);
		k.step();
		EXPECT_EQ(k.cpu.m_pc, vector_target(8));
	}
	{
		core k({ 0x46fc, 0xffff });
		k.step();
		// The bits that survive are T1 (0x8000), S (0x2000), the mask (0x0700) and the five flags
		// (0x1f). The others of 0xffff must read back as zero. T1 is still set, so no trace
		// exception was taken for this instruction.
		EXPECT_EQ(k.cpu.sr_value(), 0xa71fu);
	}
}

TEST(M68kSystem, SrImmediatesAndInterrupts)
{
	{
		core k({ 0x027c, 0xf8ff }); // ANDI #0xf8ff,SR
		// The request is raised while the mask is 7, so it has to wait. ANDI lowers the mask to 0
		// and level 5 is then taken within the same step, through vector 24 + 5 = 29. The stacked
		// PC is past the immediate, and the mask rises to the level taken, 0x500.
		k.cpu.execute_set_input(5, 1);
		k.step();
		EXPECT_EQ(k.cpu.m_pc, vector_target(29));
		EXPECT_EQ(k.frame_pc(), 0x404u);
		EXPECT_EQ(k.cpu.m_int_mask, 0x500u);
	}
	{
		core k({ 0x007c, 0x0700 }); // ORI #0x0700,SR
		// This is the counterpart: ORI leaves the mask at 7, so the same pending level 5 must stay
		// held and execution goes on at 0x404.
		k.cpu.execute_set_input(5, 1);
		k.step();
		EXPECT_EQ(k.cpu.m_pc, 0x404u);
	}
	struct ccr_case
	{
		std::uint16_t opcode, imm;
		std::uint32_t before, after;
	};
	// The rows cover each operation on the flags: 0x1f ^ 0x04 = 0x1b and 0x1f & 0xef = 0x0f. Bits
	// of the immediate above the flags are ignored, and the later check on 0xff00 shows that the
	// system byte stays 0x27.
	const ccr_case cases[] = {
		{ 0x0a3c, 0x0004, 0x00, 0x04 }, // EORI toggles Z
		{ 0x0a3c, 0x0004, 0x1f, 0x1b },
		{ 0x023c, 0x00ef, 0x1f, 0x0f }, // ANDI clears X only
		{ 0x003c, 0x0f00, 0x00, 0x00 }, // ORI of high bits: nothing
		{ 0x003c, 0x0011, 0x00, 0x11 },
	};
	for (const auto &c : cases)
	{
		core k({ c.opcode, c.imm });
		k.cpu.set_ccr(c.before);
		EXPECT_EQ(k.step(), 14);
		EXPECT_EQ(ccr(k.cpu), c.after) << std::hex << c.opcode << " " << c.imm;
		EXPECT_EQ(k.cpu.sr_value() & 0xff00, 0x2700u);
	}
}

TEST(M68kSystem, MoveFromSrWorksInUserMode)
{
	core k({ 0x40c0 });
	k.user(0x6000);
	k.cpu.set_ccr(0x15);
	k.cpu.m_regs[0] = 0xabcd1234;
	EXPECT_EQ(k.step(), 7);
	// The value is mask 7 (0x0700) with the flags 0x15, and S reads as 0 in user mode. Only the
	// low word of D0 is replaced.
	EXPECT_EQ(k.cpu.m_regs[0], 0xabcd0715u) << "the mask bits too";
}

TEST(M68kSystem, Stop)
{
	{
		// A pending level the new mask admits is taken inside STOP.
		core k({ 0x4e72, 0x2000 });
		// STOP loads 0x2000, which drops the mask to 0, so level 3 goes through vector 24 + 3 =
		// 27. The stacked PC is past STOP's operand, so a return does not stop again.
		k.cpu.execute_set_input(3, 1);
		k.step();
		EXPECT_EQ(k.cpu.m_stopped, 0u);
		EXPECT_EQ(k.cpu.m_pc, vector_target(27));
		EXPECT_EQ(k.frame_pc(), 0x404u);
	}
	{
		core k({ 0x4e72, 0xa700 }); // with T1: the trace follows at once
		// T1 has to be set before the instruction starts for it to be traced. The mask stays at 7,
		// which leaves the trace, vector 9, as the one thing that ends the stop.
		k.cpu.set_sr_no_int(0xa700);
		k.step();
		EXPECT_EQ(k.cpu.m_stopped, 0u);
		EXPECT_EQ(k.cpu.m_pc, vector_target(9));
	}
	{
		core k({ 0x4e72, 0x2000 });
		k.step();
		EXPECT_EQ(k.cpu.m_stopped, 1u);
		EXPECT_EQ(k.cpu.m_pc, 0x404u);
		// With nothing pending, a further step must leave the processor stopped.
		k.step();
		EXPECT_EQ(k.cpu.m_stopped, 1u);
		// The entry carries the current slice count, so level 5 goes up in the step that follows,
		// not before the checks above.
		k.m.lines.push_back({ k.m.slices, 5, 1 });
		k.step();
		EXPECT_EQ(k.cpu.m_stopped, 0u);
		EXPECT_EQ(k.cpu.m_pc, vector_target(29));
	}
}

TEST(M68kSystem, ResetCallsThePeripheralsOnce)
{
	core k({ 0x4e70 });
	// Each register gets its own value, so one that was cleared, or swapped with another, would be
	// noticed. A7 is included, as RESET must not touch the stack either.
	for (int r = 0; r < 16; r++)
		k.cpu.m_regs[r] = 0x1000 + 4 * r;
	k.cpu.set_ccr(0x1b);
	EXPECT_EQ(k.step(), 154);
	EXPECT_EQ(k.cpu.peripheral_resets, 1u);
	for (int r = 0; r < 16; r++)
		EXPECT_EQ(k.cpu.m_regs[r], 0x1000u + 4 * r);
	EXPECT_EQ(k.cpu.sr_value(), 0x271bu);
	EXPECT_EQ(k.cpu.m_pc, 0x402u);
}

TEST(M68kSystem, MoveUsp)
{
	core k({ 0x4e60, 0x4e69 }); // MOVE A0,USP; MOVE USP,A1
	k.cpu.m_regs[8] = 0x4444;
	k.step();
	// In supervisor mode the user stack pointer is slot 0, and A7 is the supervisor's; the move
	// must reach the slot and leave A7 as it was.
	EXPECT_EQ(k.cpu.m_sp_slots[0], 0x4444u);
	EXPECT_EQ(k.cpu.m_regs[15], ssp_top);
	k.step();
	EXPECT_EQ(k.cpu.m_regs[9], 0x4444u);
}

TEST(M68kSystem, ReturnFromException)
{
	// Format 0 to user mode.
	{
		core k({ 0x4e73 });
		// The short frame is 8 bytes: SR, a long PC and the format word. The stacked SR is 0, so
		// the return clears S. The frame must come off the supervisor stack before the switch,
		// leaving ssp_top in slot 4 and 0x5000 in A7.
		k.cpu.m_regs[15] = ssp_top - 8;
		k.m.poke16(ssp_top - 8, 0x0000);
		k.m.poke32(ssp_top - 6, 0x2000);
		k.m.poke16(ssp_top - 2, 0x0000);
		k.cpu.m_sp_slots[0] = 0x5000;
		k.step();
		EXPECT_EQ(k.cpu.m_s_flag, 0u);
		EXPECT_EQ(k.cpu.m_regs[15], 0x5000u);
		EXPECT_EQ(k.cpu.m_sp_slots[4], ssp_top);
		EXPECT_EQ(k.cpu.m_pc, 0x2000u);
	}
	// Format 8: 29 words dropped.
	{
		core k({ 0x4e73 });
		// 29 words are 58 bytes. The PC and format word lie at the same offsets as in the short
		// frame, and the format's top digit decides how much more is dropped.
		const std::uint32_t sp = ssp_top - 58;
		k.cpu.m_regs[15] = sp;
		k.m.poke16(sp, 0x0000);
		k.m.poke32(sp + 2, 0x2000);
		k.m.poke16(sp + 6, 0x8000);
		k.cpu.m_sp_slots[0] = 0x5000;
		k.step();
		EXPECT_EQ(k.cpu.m_regs[15], 0x5000u);
		EXPECT_EQ(k.cpu.m_sp_slots[4], ssp_top);
		EXPECT_EQ(k.cpu.m_pc, 0x2000u);
	}
	// Formats 2 and 0xF: format error, nothing popped.
	for (std::uint16_t format : { 0x2000, 0xf00c })
	{
		// The value 0xf00c is also the format word that an odd data address leaves in its 34-byte
		// frame. Here it is refused just as format 2 is.
		core k({ 0x4e73 });
		k.cpu.m_regs[15] = ssp_top - 8;
		k.m.poke16(ssp_top - 8, 0x0000);
		k.m.poke32(ssp_top - 6, 0x2000);
		k.m.poke16(ssp_top - 2, format);
		EXPECT_EQ(k.step(), 4) << std::hex << format;
		EXPECT_EQ(k.cpu.m_pc, vector_target(14));
		// The error frame of 8 bytes goes below the refused one, 8 + 8 = 16 below the top. S stays
		// set although the refused frame's SR is 0, since no part of that frame may be loaded
		// before its format is accepted.
		EXPECT_EQ(k.cpu.m_regs[15], ssp_top - 16);
		EXPECT_EQ(k.frame_pc(), 0x402u);
		EXPECT_EQ(k.frame_vector(), 14 * 4);
		EXPECT_EQ(k.m.word(ssp_top - 2), format) << "old frame intact";
		EXPECT_EQ(k.cpu.m_s_flag, 4u);
	}
}

TEST(M68kSystem, Traps)
{
	{
		// TRAP #n uses vector 32 + n, here 47, and stacks the address of the next instruction.
		core k({ 0x4e4f }); // TRAP #15
		EXPECT_EQ(k.step(), 42);
		EXPECT_EQ(k.cpu.m_pc, vector_target(47));
		EXPECT_EQ(k.frame_pc(), 0x402u);
	}
	{
		// Not traced even with T1 set.
		core k({ 0x4e4f });
		// A trace exception would add a second frame and end at vector 9; the single 8-byte frame
		// shows that the trap took its place.
		k.cpu.set_sr_no_int(0xa700);
		k.step();
		EXPECT_EQ(k.cpu.m_pc, vector_target(47));
		EXPECT_EQ(k.cpu.m_regs[15], ssp_top - 8) << "one frame";
	}
	{
		core k({ 0x4e76 }); // TRAPV, V clear
		EXPECT_EQ(k.step(), 10);
		EXPECT_EQ(k.cpu.m_pc, 0x402u);
	}
	{
		core k({ 0x4e76 });
		// V is bit 1. With it set the instruction costs 44 in all, against 10 when it falls
		// through.
		k.cpu.set_ccr(0x02);
		EXPECT_EQ(k.step(), 44);
		EXPECT_EQ(k.cpu.m_pc, vector_target(7));
		EXPECT_EQ(k.frame_pc(), 0x402u);
	}
}

TEST(M68kSystem, CheckBounds)
{
	// Both comparisons are signed and use the low words, so 0xffff is -1 and 0x12340000 counts as
	// zero. X is never changed. N is written only when the check traps: set for a negative value,
	// cleared for one above the bound.
	struct chk_case
	{
		std::uint32_t d0, bound, ccr_before;
		bool trap;
		std::uint32_t ccr_after;
	};
	const chk_case cases[] = {
		{ 0x0000ffff, 0x10, 0x00, true, 0x08 }, // negative: N set
		{ 0x00000011, 0x10, 0x18, true, 0x10 }, // above: N clear, X kept
		{ 0x00000010, 0x10, 0x08, false, 0x08 }, // at the bound: N kept
		{ 0x12340000, 0x10, 0x03, false, 0x04 }, // zero: Z, V and C cleared
	};
	for (const auto &c : cases)
	{
		core k({ 0x4181 }); // CHK.W D1,D0
		k.cpu.m_regs[0] = c.d0;
		k.cpu.m_regs[1] = c.bound;
		k.cpu.set_ccr(c.ccr_before);
		EXPECT_EQ(k.step(), c.trap ? 19 + 44 : 19) << std::hex << c.d0;
		EXPECT_EQ(k.cpu.m_pc, c.trap ? vector_target(6) : 0x402u) << std::hex << c.d0;
		// On a trap the flags are compared as stacked; without one they are read from the
		// processor.
		if (c.trap)
			EXPECT_EQ(k.frame_sr() & 0x1fu, c.ccr_after) << std::hex << c.d0;
		else
			EXPECT_EQ(ccr(k.cpu), c.ccr_after) << std::hex << c.d0;
	}
}

// ---- Bus errors inside instructions -----------------------------------

TEST(M68kBusError, MoveCompletesThenOneBusError)
{
	core k({ 0x2010 }); // MOVE.L (A0),D0
	k.cpu.m_regs[8] = m68ktest::buserror_base;
	k.step();
	// The exception may be taken in the same step as the MOVE or in the next, so a second step is
	// made only if the handler has not been reached.
	if (k.cpu.m_pc != vector_target(2))
		k.step();
	EXPECT_EQ(k.cpu.m_regs[0], 0xffffffffu) << "the region's value";
	EXPECT_EQ(k.cpu.m_pc, vector_target(2));
	EXPECT_EQ(k.frame_pc(), 0x402u);
	// A long read makes two word accesses in the faulting region, but they must give one
	// exception, so the stack holds a single 34-byte frame. The stacked PC is 0x402 because the
	// MOVE finished first.
	EXPECT_EQ(k.cpu.m_regs[15], ssp_top - 34) << "one frame";
}

TEST(M68kBusError, UserMovemCompletesBeforeTheFrame)
{
	core k({ 0x48e7, 0xffc0 }); // MOVEM.L D0-D7/A0-A1,-(A7)
	const std::uint32_t usp = m68ktest::buserror_base + 0x100;
	k.user(usp);
	k.step();
	if (k.cpu.m_pc != vector_target(2))
		k.step();
	// The mask 0xffc0 has ten bits set, so ten longs or 40 bytes are pushed. The pointer takes the
	// full step even though the user stack lies in the faulting region.
	EXPECT_EQ(k.cpu.m_sp_slots[0], usp - 40);
	EXPECT_EQ(k.cpu.m_pc, vector_target(2));
	EXPECT_EQ(k.cpu.m_regs[15], ssp_top - 34);
	EXPECT_EQ(k.frame_sr() & 0x2000, 0) << "taken from user mode";
	EXPECT_EQ(k.frame_pc(), 0x404u);
	// The words below the frame must still be zero, since ten failing long writes could otherwise
	// have stacked more than one exception.
	for (std::uint32_t a = ssp_top - 0x100; a < ssp_top - 34; a += 2)
		EXPECT_EQ(k.m.word(a), 0) << std::hex << a;
}

} // namespace

namespace {

// Every row of the move, flow, register-move and system families has its
// own handler; the arithmetic and logic rows are the only ones left.
TEST(M68kRows, MoveFlowRegisterAndSystemRowsAreBuilt)
{
	const std::set<std::string> families = { "move", "movea", "movem", "movep", "moveq", "lea", "pea", "link",
		"unlk", "exg", "swap", "ext", "chk", "trap", "trapv", "rte", "stop", "reset", "rts", "rtr", "nop", "jmp",
		"jsr", "bra", "bsr" };
	unsigned built = 0;
	for (unsigned r = 0; r < cpu_t::m68k_row_count; r++)
	{
		const std::string name = cpu_t::m68k_handler_names[r];
		// The mnemonic starts after a six-character prefix and ends at the next underscore. If
		// there is none, find returns npos and substr takes the rest of the name.
		const std::string mnemonic = name.substr(6, name.find('_', 6) - 6);
		const unsigned match = cpu_t::m68k_opcode_table[r].match;
		const unsigned mask = cpu_t::m68k_opcode_table[r].mask;
		// This picks the one-opcode rows for the immediate forms on CCR and SR. The mask 0xf1bf
		// ignores bit 6, which separates CCR from SR, and bits 9 to 11, which select the
		// operation: 0x003c, 0x027c and 0x0a3c all reduce to 0x003c.
		const bool sr_immediate = mask == 0xffff && (match & 0xf1bf) == 0x003c && match < 0x0c00;
		const bool branch = (match >> 12) == 6;
		// Size bits of 11 in the 0x5xxx group mean DBcc or Scc; other sizes are ADDQ and SUBQ,
		// which belong to the arithmetic rows.
		const bool db_or_s = (match >> 12) == 5 && (match & 0xc0) == 0xc0;
		if (families.count(mnemonic) || sr_immediate || branch || db_or_s)
		{
			EXPECT_NE(cpu_t::m68k_handler_table[r], &cpu_t::m68k_op_pending) << name;
			built++;
		}
	}
	// The fixed total, 696, guards the filter itself: if a name or pattern stopped matching, rows
	// would go unchecked and the loop alone would still pass.
	EXPECT_EQ(built, 322u + 239u + 81u + 54u);
}

} // namespace
