// Assembled programs on the test machine: control flow, calls, system
// calls, user mode and STOP; and a timing program run in 1-cycle slices.
#include "m68k_test_machine.h"

#include "m68kasm/flow.h"
#include "m68kasm/timing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using m68ktest::machine;

TEST(M68kPrograms, FlowRecord)
{
	namespace prog = m68kasm::flow;
	machine m;
	m.load(prog::image, prog::image_size);
	// Run until the STOP, then a few slices more that must stay stopped.
	unsigned guard = 0;
	while (m.cpu.m_stopped == 0 && guard++ < 10000)
		m.slice(50);
	ASSERT_EQ(m.cpu.m_stopped, 1u) << "never reached STOP; PC " << std::hex << m.cpu.m_pc;
	for (int i = 0; i < 3; i++)
		m.slice(50);
	EXPECT_EQ(m.cpu.m_stopped, 1u);
	m.lines.push_back({ m.slices, 2, 1 });
	ASSERT_TRUE(m.run(20000, 50));
	EXPECT_EQ(m.exit_code, 0);
	EXPECT_EQ(m.cpu.acks[2], 1u);

	std::uint32_t a = prog::RESULTS;
	auto w = [&] { const std::uint16_t v = m.word(a); a += 2; return v; };
	auto l = [&] { const std::uint32_t v = m.lng(a); a += 4; return v; };
	for (std::uint16_t expected : { 3, 2, 1, 0, 0xffff })
		EXPECT_EQ(w(), expected) << "DBF loop";
	for (std::uint16_t expected : { 7, 8, 9 })
		EXPECT_EQ(w(), expected) << "Bcc loop";
	EXPECT_EQ(l(), 0x11111111u) << "D3 restored by MOVEM";
	EXPECT_EQ(l(), 0x22222222u) << "D4 restored by MOVEM";
	EXPECT_EQ(l(), 0x5a5a5a5au) << "value through the frame";
	EXPECT_EQ(l(), 0x66666666u) << "A6 restored by UNLK";
	EXPECT_EQ(l(), 0x1000u) << "stack balanced";
	EXPECT_EQ(l(), 0x0badcafeu) << "JSR/RTS";
	EXPECT_EQ(l(), 0x00410000u) << "system call answer";
	EXPECT_EQ(w(), 0x0000) << "SR in user mode";
	EXPECT_EQ(l(), prog::USER_STACK) << "A7 is the USP";
	EXPECT_EQ(w(), 0x0000) << "stacked user SR";
	EXPECT_EQ(w(), 0x2004) << "SR after TRAP #2 (Z from the zero SR just moved)";
	EXPECT_EQ(l(), prog::back_to_super) << "frame PC: the word after TRAP #2";
	EXPECT_EQ(l(), 0x1000u) << "supervisor stack";
	EXPECT_EQ(w(), 0x0002) << "interrupt handler ran";
	EXPECT_EQ(w(), 0x2700) << "SR after the handler";
	EXPECT_EQ(w(), 0xfeed);
}

// 68070 counts, in execution order, from the timing rules: MOVE 7 +
// source + destination; the fixed and control counts; extras of DBcc
// (3) and MOVEM (7 and 11 per register); exceptions inside the slice.
const std::vector<std::int32_t> timing_expected = {
	7, 7, 19, 11, 15, 15, 15, 14, 34, 23, // moves
	7, 7, 13, 7,                          // SWAP, EXT.L, EXG, MOVEQ
	17, 17, 17,                           // DBF loops twice, expires
	7, 13, 13, 14, 14, 14,                // MOVEQ, Bcc.b, Bcc.w, DBEQ true
	17, 15, 22, 15, 26, 15, 15, 22, 15, 15, // BSR/JSR/RTS, LEA d16(PC), JMP
	24, 23 + 44, 26 + 44, 23 + 14, 15,    // PEA, MOVEM, LEA d16(A7)
	25, 15, 13, 18,                       // LINK, UNLK, SEQ Dn, ST (An)
	42, 39, 10,                           // TRAP #0, RTE, TRAPV
	7, 14, 14, 7, 7, 23,                  // SR moves, ORI CCR, MOVE USP, NOP, exit
};

TEST(M68kPrograms, TimingInOneCycleSlices)
{
	namespace prog = m68kasm::timing;
	machine m;
	m.load(prog::image, prog::image_size);
	m.slice(1); // the reset
	std::vector<std::int32_t> seen;
	std::vector<std::uint32_t> at;
	while (!m.exited && seen.size() < 200)
	{
		at.push_back(m.cpu.m_pc);
		seen.push_back(m.slice(1));
	}
	ASSERT_TRUE(m.exited);
	ASSERT_EQ(seen.size(), timing_expected.size());
	for (std::size_t i = 0; i < seen.size(); i++)
		EXPECT_EQ(seen[i], timing_expected[i]) << "instruction " << i << " at 0x" << std::hex << at[i];
}

} // namespace
