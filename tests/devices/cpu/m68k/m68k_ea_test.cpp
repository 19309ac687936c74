// Effective-address helpers: address forms, steps, index words, PC-relative
// reads and the odd-address checks of the operand path.
#include "m68k_test_machine.h"

#include "devices/cpu/m68k/m68kops_ea.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace m68k_ea;
using m68ktest::machine;

// A machine with its instruction stream at 0x400 and no valid prefetch, so
// each extension word is read from RAM.
struct ea_machine
{
	machine m;
	// Stores the words from 0x400 upward, two bytes apart. With an empty stream the RAM stays as
	// it was and just the PC and prefetch state are set.
	explicit ea_machine(std::vector<std::uint16_t> stream = {})
	{
		std::uint32_t a = 0x400;
		for (std::uint16_t w : stream)
		{
			m.poke16(a, w);
			a += 2;
		}
		m.cpu.m_pc = 0x400;
		// An odd value cannot equal an even fetch address, so the first fetch misses the prefetch.
		m.cpu.m_pref_addr = 1;
	}
	m68000_base_device &cpu() { return m.cpu; }
};

TEST(M68kEa, AbsoluteShortSignExtends)
{
	// Bit 15 decides the upper half: 0x8000 becomes 0xffff8000, while 0x7ffe stays 0x00007ffe.
	// Each call consumes one word, taking the PC from 0x400 to 0x404.
	ea_machine e({ 0x8000, 0x7ffe });
	EXPECT_EQ((ea_address<AW, W>(e.cpu(), 0)), 0xffff8000u);
	EXPECT_EQ((ea_address<AW, W>(e.cpu(), 0)), 0x00007ffeu);
	EXPECT_EQ(e.cpu().m_pc, 0x404u);
}

TEST(M68kEa, IndexWords)
{
	struct index_case
	{
		// Bit 15 selects an address register, bits 14-12 its number, bit 11 a long index, and the
		// low byte is a signed displacement. For 0x10fe, D1.W is 0xfffe (-2) and the displacement
		// is -2, giving 0x4ffc.
		std::uint16_t word;
		std::uint32_t d1, a1;
		std::uint32_t expected; // A0 = 0x5000
	};
	const index_case cases[] = {
		{ 0x10fe, 0x1fffe, 0, 0x5000 - 4 },            // D1.W: -2 and -2
		{ 0x18fe, 0x1fffe, 0, 0x5000 - 2 + 0x1fffe },  // D1.L
		{ 0x9000, 0, 0x30, 0x5030 },                   // A1
		{ 0x1000, 0x30, 0, 0x5030 },                   // D1
		{ 0x17fe, 0x1fffe, 0, 0x5000 - 4 },            // bits 10-8 ignored
		{ 0x1f7f, 0x80000000, 0, 0x5000 + 0x7f + 0x80000000 }, // D1.L, bits 10-8 set
		{ 0x1000, 0xffff8000, 0, 0xffffd000 },          // word index negative
	};
	for (const auto &c : cases)
	{
		ea_machine e({ c.word });
		// m_regs holds D0-D7 at 0-7 and A0-A7 at 8-15, so 8 is A0 and 9 is A1.
		e.cpu().m_regs[8] = 0x5000;
		e.cpu().m_regs[1] = c.d1;
		e.cpu().m_regs[9] = c.a1;
		EXPECT_EQ((ea_address<IX, W>(e.cpu(), 0)), c.expected) << std::hex << c.word;
		EXPECT_EQ(e.cpu().m_pc, 0x402u);
	}
}

TEST(M68kEa, AddressArithmeticWraps)
{
	// Sums are taken modulo 2^32: 0xfffffff8 + 0x10 gives 8, and a long predecrement of A7 from 0
	// gives 0xfffffffc.
	ea_machine e({ 0x0010, 0x00ff });
	e.cpu().m_regs[8] = 0xfffffff8;
	EXPECT_EQ((ea_address<DI, W>(e.cpu(), 0)), 0x8u);
	e.cpu().m_regs[0] = 0x7fffffff;
	e.cpu().m_regs[8] = 0x7fffffff;
	e.cpu().m_regs[15] = 0;
	EXPECT_EQ((ea_address<PD, L>(e.cpu(), 7)), 0xfffffffcu);
}

TEST(M68kEa, PcRelativeIsBasedOnItsExtensionWord)
{
	// d16(PC) with displacement 0 reads its own displacement word.
	ea_machine e({ 0x0000 });
	EXPECT_EQ((read_ea<PCDI, W>(e.cpu(), 0)), 0x0000u);
	// The base is the address of the extension word itself, 0x400, so displacement 2 reaches
	// 0x402.
	ea_machine f({ 0x0002, 0xbeef });
	EXPECT_EQ((read_ea<PCDI, W>(f.cpu(), 0)), 0xbeefu);
	// d8(PC,D0.W): base 0x400, displacement 4, index 2.
	ea_machine g({ 0x0004, 0x1111, 0x2222, 0x3333, 0x4444 });
	g.cpu().m_regs[0] = 2;
	EXPECT_EQ(g.cpu().OPER_PCIX_16(), 0x3333u); // at 0x406
	// Only the extension word moves the PC; the operand read leaves it alone.
	EXPECT_EQ(g.cpu().m_pc, 0x402u);
}

TEST(M68kEa, OddPcRelativeOperandsReadTheWordsAround)
{
	ea_machine e;
	for (std::uint32_t a = 0x500; a < 0x508; a += 2)
		e.m.poke16(a, std::uint16_t(0x1122 + (a - 0x500) * 0x1111));
	// Bytes from 0x500: 11 22 33 44 55 66 77 88.
	e.m.logging = true;
	// As in the engine tests, the fetch window is dropped before logging so that the reads show up
	// in the log.
	e.m.cpu.invalidate_fetch_window();
	// A marker that differs from the function codes real accesses record, so any recording by the
	// reads would show.
	e.cpu().m_bus_record = 0x77;
	struct read_case
	{
		int size;
		std::uint32_t address, expected;
		// Bus addresses in order. An odd long spans three words: the low byte of the first, the
		// whole second and the high byte of the third.
		std::vector<std::uint32_t> words;
	};
	const read_case cases[] = {
		{ B, 0x501, 0x22, { 0x500 } },
		{ B, 0x502, 0x33, { 0x502 } },
		{ W, 0x501, 0x2233, { 0x500, 0x502 } },
		{ W, 0x502, 0x3344, { 0x502 } },
		{ L, 0x501, 0x22334455, { 0x500, 0x502, 0x504 } },
		{ L, 0x502, 0x33445566, { 0x502, 0x504 } },
	};
	for (const auto &c : cases)
	{
		e.m.log.clear();
		std::uint32_t v = 0;
		if (c.size == B)
			v = read_pcrelative<B>(e.cpu(), c.address);
		else if (c.size == W)
			v = read_pcrelative<W>(e.cpu(), c.address);
		else
			v = read_pcrelative<L>(e.cpu(), c.address);
		EXPECT_EQ(v, c.expected) << c.size << " at " << std::hex << c.address;
		std::vector<std::uint32_t> seen;
		for (const auto &acc : e.m.log)
			seen.push_back(acc.address);
		EXPECT_EQ(seen, c.words) << c.size << " at " << std::hex << c.address;
	}
	EXPECT_EQ(e.cpu().bus_fc(), 0x77) << "PC-relative reads record nothing";
	EXPECT_EQ(e.cpu().m_pc, 0x400u);
	EXPECT_EQ(e.cpu().m_pref_addr, 1u);
}

TEST(M68kEa, ByteStepsOfA7AreTwo)
{
	// Byte steps of two keep the stack pointer even; A6 steps by one. Postincrement returns the
	// address before the step, predecrement the one after it.
	ea_machine e;
	auto &r = e.cpu().m_regs;
	r[15] = 0x1000;
	r[14] = 0x1000;
	EXPECT_EQ((ea_address<PI7, B>(e.cpu(), 7)), 0x1000u);
	EXPECT_EQ(r[15], 0x1002u);
	EXPECT_EQ((ea_address<PD7, B>(e.cpu(), 7)), 0x1000u);
	EXPECT_EQ(r[15], 0x1000u);
	EXPECT_EQ((ea_address<PI, B>(e.cpu(), 6)), 0x1000u);
	EXPECT_EQ(r[14], 0x1001u);
	EXPECT_EQ((ea_address<PD, B>(e.cpu(), 6)), 0x1000u);
	EXPECT_EQ((ea_address<PD, W>(e.cpu(), 7)), 0xffeu);
	EXPECT_EQ((ea_address<PI, L>(e.cpu(), 7)), 0xffeu);
	EXPECT_EQ(r[15], 0x1002u);
}

TEST(M68kEa, Immediates)
{
	// A byte immediate still consumes a whole word and keeps its low byte, so the three reads take
	// 2 + 2 + 4 bytes and end at 0x408.
	ea_machine e({ 0xab12, 0xab12, 0x1234, 0x5678 });
	EXPECT_EQ((read_ea<IMM, B>(e.cpu(), 0)), 0x12u);
	EXPECT_EQ((read_ea<IMM, W>(e.cpu(), 0)), 0xab12u);
	EXPECT_EQ((read_ea<IMM, L>(e.cpu(), 0)), 0x12345678u);
	EXPECT_EQ(e.cpu().m_pc, 0x408u);
}

TEST(M68kEa, OddWordOperandsFaultAfterTheStep)
{
	ea_machine e;
	auto &cpu = e.cpu();
	// The register keeps its step although the access throws: 0x2001 becomes 0x2003 here and
	// 0x1fff with predecrement, where the fault address is the stepped one.
	cpu.m_regs[8] = 0x2001;
	EXPECT_THROW((read_ea<PI, W>(cpu, 0)), m68k_address_error_signal);
	EXPECT_EQ(cpu.m_addr_error_address, 0x2001u);
	EXPECT_EQ(cpu.m_addr_error_access, 0x10u) << "a read";
	EXPECT_EQ(cpu.m_regs[8], 0x2003u);

	cpu.m_regs[8] = 0x2001;
	EXPECT_THROW((read_ea<PD, W>(cpu, 0)), m68k_address_error_signal);
	EXPECT_EQ(cpu.m_addr_error_address, 0x1fffu);
	EXPECT_EQ(cpu.m_regs[8], 0x1fffu);

	cpu.m_regs[8] = 0x2001;
	// A known word at the even address below shows that the faulting long write stored nothing
	// there.
	e.m.poke16(0x2000, 0x1234);
	EXPECT_THROW((write_ea<AI, L>(cpu, 0, 0)), m68k_address_error_signal);
	EXPECT_EQ(cpu.m_addr_error_access, 0u) << "a write";
	EXPECT_EQ(e.m.word(0x2000), 0x1234);
	// Bytes never fault.
	EXPECT_EQ((read_ea<AI, B>(cpu, 0)), 0x34u);
}

TEST(M68kEa, DataRegisterStoresKeepTheUpperBits)
{
	ea_machine e;
	e.cpu().m_regs[3] = 0x12345678;
	// Only the low byte of the value is stored; its upper 24 bits must not reach the register.
	write_ea<DREG, B>(e.cpu(), 3, 0xffffffaa);
	EXPECT_EQ(e.cpu().m_regs[3], 0x123456aau);
	write_ea<DREG, W>(e.cpu(), 3, 0xbbbb);
	EXPECT_EQ(e.cpu().m_regs[3], 0x1234bbbbu);
	write_ea<DREG, L>(e.cpu(), 3, 1);
	EXPECT_EQ(e.cpu().m_regs[3], 1u);
}

TEST(M68kEa, ModeDecoding)
{
	// The second argument is the row's mask. The A7 forms are told apart only when it covers the
	// register field: 0xf1ff does, 0xf1f8 leaves the register open and yields the general mode.
	static_assert(src_mode(0x1000, 0xf1f8) == DREG);
	static_assert(src_mode(0x101f, 0xf1ff) == PI7);
	static_assert(src_mode(0x1018, 0xf1f8) == PI);
	static_assert(src_mode(0x1027, 0xf1ff) == PD7);
	static_assert(src_mode(0x103b, 0xf1ff) == PCIX);
	static_assert(src_mode(0x103d, 0xf1ff) == NONE);
	// MOVE's destination has its register in bits 11-9 and its mode in bits 8-6, so 0xfff8 is the
	// mask that fixes the register. In 0x1ec0 these are 7 and 3, hence PI7.
	static_assert(move_dst_mode(0x1ec0, 0xfff8) == PI7);
	static_assert(move_dst_mode(0x10c0, 0xf1f8) == PI);
	static_assert(move_dst_mode(0x1f00, 0xfff8) == PD7);
	static_assert(move_dst_mode(0x13c0, 0xfff8) == AL);
	static_assert(move_dst_mode(0x2180, 0xf1f8) == IX);
	SUCCEED();
}

} // namespace
