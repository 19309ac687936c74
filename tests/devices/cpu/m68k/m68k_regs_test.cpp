// Address and register moves: MOVEA, LEA, PEA, LINK/UNLK, EXG, SWAP, EXT,
// MOVEQ, MOVEP and MOVEM.
#include "m68k_flow_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using m68ktest::ccr;
using m68ktest::core;
using m68ktest::ssp_top;
using m68ktest::vector_target;

// Returns the addresses of the logged write accesses in bus order and drops the reads, so a
// comparison against a list checks both the targets and the order of the stores. The tests call
// watch(k) before the step whose writes they inspect.
std::vector<std::uint32_t> writes(const m68ktest::machine &m)
{
	std::vector<std::uint32_t> out;
	for (const auto &a : m.log)
		if (a.write)
			out.push_back(a.address);
	return out;
}

TEST(M68kRegs, MoveAddress)
{
	{
		core k({ 0x307c, 0x8000, 0x3240 }); // MOVEA.W #0x8000,A0; MOVEA.W D0,A1
		k.cpu.set_ccr(0x15);
		// MOVEA.W uses only the low word 0x8000 and sign-extends it to all 32 bits, so the 0x1234
		// above it must not reach A1. CCR is preset to 0x15 because MOVEA leaves the flags alone.
		k.cpu.m_regs[0] = 0x12348000;
		k.step();
		EXPECT_EQ(k.cpu.m_regs[8], 0xffff8000u);
		k.step();
		EXPECT_EQ(k.cpu.m_regs[9], 0xffff8000u);
		EXPECT_EQ(ccr(k.cpu), 0x15u);
	}
	{
		core k({ 0x2058 }); // MOVEA.L (A0)+,A0
		// A0 is both the post-incremented pointer and the destination. The loaded value has to
		// win: A0 ends as 0xcafef00d, not 0x3004.
		k.cpu.m_regs[8] = 0x3000;
		k.m.poke32(0x3000, 0xcafef00d);
		k.step();
		EXPECT_EQ(k.cpu.m_regs[8], 0xcafef00du);
	}
	{
		core k({ 0x41fa, 0x0010, 0x43f0, 0x98fe }); // LEA d16(PC),A0; LEA -2(A0,A1.L),A1
		// The PC base is the address of the extension word, so A0 becomes 0x402 + 0x10 = 0x412. In
		// the second LEA, A1 is index and destination at once and must be read before it is
		// overwritten: 0x412 + 0x100 - 2 = 0x510.
		k.cpu.m_regs[9] = 0x100;
		k.step();
		EXPECT_EQ(k.cpu.m_regs[8], 0x412u);
		k.step();
		EXPECT_EQ(k.cpu.m_regs[9], 0x412u + 0x100 - 2);
	}
}

TEST(M68kRegs, PushEffectiveAddress)
{
	core k({ 0x4857 }); // PEA (A7)
	// The effective address is taken before the push moves A7, so the stored long is 0x1000 and
	// not 0xffc.
	k.cpu.m_regs[15] = 0x1000;
	k.step();
	EXPECT_EQ(k.m.lng(0xffc), 0x1000u);
	EXPECT_EQ(k.cpu.m_regs[15], 0xffcu);
}

TEST(M68kRegs, LinkAndUnlink)
{
	{
		core k({ 0x4e56, 0xfff8, 0x4e5e }); // LINK A6,#-8; UNLK A6
		k.cpu.m_regs[15] = 0x1000;
		k.cpu.m_regs[14] = 0x5555;
		k.step();
		EXPECT_EQ(k.m.lng(0xffc), 0x5555u);
		EXPECT_EQ(k.cpu.m_regs[14], 0xffcu);
		EXPECT_EQ(k.cpu.m_regs[15], 0xff4u);
		k.step();
		EXPECT_EQ(k.cpu.m_regs[14], 0x5555u);
		EXPECT_EQ(k.cpu.m_regs[15], 0x1000u);
	}
	{
		core k({ 0x4e57, 0x0000, 0x4e5f }); // LINK A7,#0; UNLK A7
		k.cpu.m_regs[15] = 0x1000;
		k.step();
		// LINK A7 stores the already decremented pointer, 0xffc, whereas LINK A6 stores the
		// register's old value.
		EXPECT_EQ(k.m.lng(0xffc), 0xffcu);
		EXPECT_EQ(k.cpu.m_regs[15], 0xffcu);
		// A different long is planted so that the popped value can be told from the incremented
		// pointer. UNLK A7 must end with exactly 0x2222.
		k.m.poke32(0xffc, 0x2222);
		k.step();
		EXPECT_EQ(k.cpu.m_regs[15], 0x2222u) << "no +4";
	}
	{
		// LINK with an odd A7 faults before the displacement is read.
		core k({ 0x4e56, 0xfff8 });
		// The decrement stays in effect after the fault: 0x3001 - 4 = 0x2ffd is both the reported
		// address and the value left in m_sp_slots[0].
		k.user(0x3001);
		k.step();
		EXPECT_EQ(k.cpu.m_addr_error_address, 0x2ffdu);
		EXPECT_EQ(k.cpu.m_addr_error_access, 0u);
		EXPECT_EQ(k.cpu.m_sp_slots[0], 0x2ffdu);
	}
}

TEST(M68kRegs, ExchangeSwapExtendQuick)
{
	struct reg_case
	{
		std::uint16_t opcode;
		std::uint32_t d0, d0_after, ccr_after; // X set before
	};
	const reg_case cases[] = {
		{ 0x4880, 0x12345680, 0x1234ff80, 0x18 }, // EXT.W
		{ 0x4880, 0x12345600, 0x12340000, 0x14 },
		{ 0x48c0, 0x0000ff80, 0xffffff80, 0x18 }, // EXT.L
		{ 0x48c0, 0xffff0001, 0x00000001, 0x10 },
		{ 0x4840, 0x80000001, 0x00018000, 0x10 }, // SWAP: N from new bit 31
		{ 0x4840, 0x00000000, 0x00000000, 0x14 },
		{ 0x70ff, 0x12345678, 0xffffffff, 0x18 }, // MOVEQ #-1,D0
		{ 0x7000, 0x12345678, 0x00000000, 0x14 },
	};
	for (const auto &c : cases)
	{
		core k({ c.opcode });
		// 0x13 sets X, V and C. Each case therefore shows that V and C are cleared, X survives,
		// and N and Z follow the result, as in 0x1234ff80 giving X and N, 0x18.
		k.cpu.set_ccr(0x13);
		k.cpu.m_regs[0] = c.d0;
		k.step();
		EXPECT_EQ(k.cpu.m_regs[0], c.d0_after) << std::hex << c.opcode << " " << c.d0;
		EXPECT_EQ(ccr(k.cpu), c.ccr_after) << std::hex << c.opcode << " " << c.d0;
	}
	{
		// Bit 8 must be clear in MOVEQ. With it set, the opcode takes the illegal instruction
		// exception through vector 4.
		core k({ 0x7100 }); // not MOVEQ
		EXPECT_EQ(k.step(), 38);
		EXPECT_EQ(k.cpu.m_pc, vector_target(4));
	}
	{
		core k({ 0xc141, 0xc34a, 0xc589 }); // EXG D0,D1; EXG A1,A2; EXG D2,A1
		// Distinct values show where each register's content went. The third exchange sees A1
		// after the second has changed it, so D2 receives 0x10a, which began in A2.
		for (int r = 0; r < 16; r++)
			k.cpu.m_regs[r] = 0x100 + r;
		k.step();
		k.step();
		k.step();
		EXPECT_EQ(k.cpu.m_regs[0], 0x101u);
		EXPECT_EQ(k.cpu.m_regs[1], 0x100u);
		EXPECT_EQ(k.cpu.m_regs[10], 0x109u);
		EXPECT_EQ(k.cpu.m_regs[2], 0x10au);
		EXPECT_EQ(k.cpu.m_regs[9], 0x102u);
	}
}

TEST(M68kRegs, MovePeripheral)
{
	core k({ 0x01c8, 0x0000, 0x0348, 0x0000 }); // MOVEP.L D0,0(A0); MOVEP.L 0(A0),D1
	k.cpu.m_regs[0] = 0x11223344;
	k.cpu.m_regs[8] = 0x3001;
	watch(k);
	k.step();
	// The bytes go to odd addresses from 0x3001 in steps of two, high byte first, while the log
	// holds the even address of each word. The byte at 0x3002 staying zero shows that the other
	// half is not written.
	EXPECT_EQ(writes(k.m), (std::vector<std::uint32_t>{ 0x3000, 0x3002, 0x3004, 0x3006 }));
	EXPECT_EQ(k.m.ram[0x3001], 0x11);
	EXPECT_EQ(k.m.ram[0x3003], 0x22);
	EXPECT_EQ(k.m.ram[0x3005], 0x33);
	EXPECT_EQ(k.m.ram[0x3007], 0x44);
	EXPECT_EQ(k.m.ram[0x3002], 0x00);
	EXPECT_EQ(k.cpu.m_pc, 0x404u) << "no fault";
	k.step();
	EXPECT_EQ(k.cpu.m_regs[1], 0x11223344u);
}

TEST(M68kRegs, MovemStores)
{
	{
		// With predecrement the mask is reversed: bit 15 is D0 and bit 14 is D1. The highest
		// register is stored first, so D1 goes to 0xffe and D0 to 0xffc.
		core k({ 0x48a0, 0xc000 }); // MOVEM.W D0-D1,-(A0)
		k.cpu.m_regs[0] = 0xaaaa1111;
		k.cpu.m_regs[1] = 0xbbbb2222;
		k.cpu.m_regs[8] = 0x1000;
		watch(k);
		EXPECT_EQ(k.step(), 37);
		EXPECT_EQ(writes(k.m), (std::vector<std::uint32_t>{ 0xffe, 0xffc }));
		EXPECT_EQ(k.m.word(0xffe), 0x2222);
		EXPECT_EQ(k.m.word(0xffc), 0x1111);
		EXPECT_EQ(k.cpu.m_regs[8], 0xffcu);
	}
	{
		core k({ 0x48e7, 0x8001 }); // MOVEM.L D0/A7,-(A7)
		k.cpu.m_regs[0] = 0x12345678;
		k.step();
		EXPECT_EQ(k.m.lng(ssp_top - 4), ssp_top) << "the initial A7";
		EXPECT_EQ(k.m.lng(ssp_top - 8), 0x12345678u);
		EXPECT_EQ(k.cpu.m_regs[15], ssp_top - 8);
	}
	{
		core k({ 0x48d0, 0x0000 }); // MOVEM.L <none>,(A0), A0 odd
		// An empty list makes no access, so the odd address cannot fault and PC simply passes the
		// mask word.
		k.cpu.m_regs[8] = 0x3001;
		watch(k);
		k.step();
		EXPECT_TRUE(writes(k.m).empty());
		EXPECT_EQ(k.cpu.m_pc, 0x404u);
	}
	{
		core k({ 0x48d0, 0x0003 }); // MOVEM.L D0-D1,(A0), A0 odd: nothing changes
		k.cpu.m_regs[8] = 0x3001;
		k.step();
		EXPECT_EQ(k.cpu.m_addr_error_address, 0x3001u);
		EXPECT_EQ(k.cpu.m_addr_error_access, 0u);
		EXPECT_EQ(k.m.lng(0x3000), 0u);
	}
}

TEST(M68kRegs, MovemLoads)
{
	{
		core k({ 0x4c98, 0x0004 }); // MOVEM.W (A0)+,D2
		k.cpu.m_regs[8] = 0x3000;
		// A word load fills the whole register by sign extension, so 0x8001 becomes 0xffff8001.
		k.m.poke16(0x3000, 0x8001);
		k.step();
		EXPECT_EQ(k.cpu.m_regs[2], 0xffff8001u);
		EXPECT_EQ(k.cpu.m_regs[8], 0x3002u);
	}
	{
		core k({ 0x4cd8, 0x0100 }); // MOVEM.L (A0)+,A0
		// A0 is in its own load list. The final post-increment replaces the loaded 0x7777, leaving
		// 0x2000 + 4.
		k.cpu.m_regs[8] = 0x2000;
		k.m.poke32(0x2000, 0x7777);
		k.step();
		EXPECT_EQ(k.cpu.m_regs[8], 0x2004u);
	}
	{
		core k({ 0x4cd8, 0x000f }); // MOVEM.L (A0)+,D0-D3
		k.cpu.m_regs[8] = 0x2000;
		for (std::uint32_t i = 0; i < 4; i++)
			k.m.poke32(0x2000 + 4 * i, 0x100 + i);
		EXPECT_EQ(k.step(), 70);
		for (unsigned i = 0; i < 4; i++)
			EXPECT_EQ(k.cpu.m_regs[i], 0x100u + i);
	}
	{
		// MOVEM.W d16(PC),D0 at an odd address: base is the displacement word.
		core k({ 0x4cba, 0x0001, 0x0005, 0x0000, 0x1280, 0x3400 });
		watch(k);
		k.step();
		// The displacement word is at 0x404, so the operand is at 0x404 + 5 = 0x409. It takes 0x80
		// from the word 0x1280 and 0x34 from the word 0x3400, and 0x8034 is then sign-extended.
		EXPECT_EQ(k.cpu.m_regs[0], 0xffff8034u);
		EXPECT_EQ(k.cpu.m_pc, 0x406u);
	}
}

} // namespace
