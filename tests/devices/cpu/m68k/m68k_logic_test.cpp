// Logical and bit instructions, TAS, and the opcodes of these families that
// have no row.
#include "m68k_alu_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using m68ktest::alu_fixture;
using namespace m68ktest;

void poke_words(alu_fixture &f, std::initializer_list<std::uint16_t> words)
{
	std::uint32_t a = alu_fixture::code;
	for (std::uint16_t w : words)
	{
		f.m.poke16(a, w);
		a += 2;
	}
}

TEST(M68kLogic, RegisterCases)
{
	struct reg_case
	{
		const char *what;
		std::vector<std::uint16_t> words;
		unsigned reg;
		std::uint32_t before, other; // other goes to D1 or D2 as the case needs
		std::uint32_t after, ccr;
		std::int32_t cycles;
	};
	const reg_case cases[] = {
		{ "and.b d1,d0", { 0xc001 }, 0, 0x12345678, 0xffffff0f, 0x12345608, 0, 7 },
		{ "or.w #$8000,d3", { 0x867c, 0x8000 }, 3, 0xabcd0000, 0, 0xabcd8000, ccr_n, 11 },
		{ "eor.l d2,d2", { 0xb582 }, 2, 0x12345678, 0x12345678, 0, ccr_z, 7 },
		{ "not.b d4", { 0x4604 }, 4, 0x123456ff, 0, 0x12345600, ccr_z, 7 },
		{ "not.w d4", { 0x4644 }, 4, 0x12340000, 0, 0x1234ffff, ccr_n, 7 },
		{ "andi.b #$f00f,d0", { 0x0200, 0xf00f }, 0, 0x123456f7, 0, 0x12345607, 0, 14 },
		{ "ori.l #,d0", { 0x0080, 0x8000, 0x0001 }, 0, 0x00000010, 0, 0x80000011, ccr_n, 18 },
		{ "eori.w #,d5", { 0x0a45, 0xffff }, 5, 0x1234ffff, 0, 0x12340000, ccr_z, 14 },
		{ "or.b d1,d0", { 0x8001 }, 0, 0x00000000, 0x00000080, 0x00000080, ccr_n, 4 },
		{ "or.w d1,d0", { 0x8041 }, 0, 0x00000000, 0x00000001, 0x00000001, 0, 7 },
		{ "eor.b d1,d0", { 0xb300 }, 0, 0x000000ff, 0x0000000f, 0x000000f0, ccr_n, 7 },
		{ "and.l #,d0", { 0xc0bc, 0x0000, 0xffff }, 0, 0xffffffff, 0, 0x0000ffff, 0, 15 },
	};
	for (const reg_case &c : cases)
		for (std::uint32_t ccr_in : { 0u, 0x1fu })
		{
			alu_fixture f;
			f.d(c.reg) = c.before;
			if (c.reg != 1)
				f.d(1) = c.other;
			if (c.reg != 2)
				f.d(2) = c.other;
			f.cpu.set_ccr(ccr_in);
			std::uint32_t a = alu_fixture::code;
			for (std::uint16_t w : c.words)
			{
				f.m.poke16(a, w);
				a += 2;
			}
			EXPECT_EQ(f.run({ c.words[0] }), c.cycles) << c.what;
			EXPECT_EQ(f.d(c.reg), c.after) << c.what;
			EXPECT_EQ(f.ccr(), c.ccr | (ccr_in & ccr_x)) << c.what;
			EXPECT_EQ(f.pc(), a) << c.what;
		}
}

TEST(M68kLogic, MemoryForms)
{
	{
		// ori.b #$ff00,(a0) on 0: the high byte of the word is ignored.
		alu_fixture f;
		f.a(0) = 0x2000;
		f.m.ram[0x2000] = 0;
		f.m.logging = true;
		f.run({ 0x0010, 0xff00 });
		EXPECT_EQ(f.byte(0x2000), 0);
		EXPECT_EQ(f.ccr(), ccr_z);
		bool wrote = false;
		for (const auto &b : f.m.log)
			wrote |= b.write && b.address == 0x2000;
		EXPECT_TRUE(wrote);
	}
	{
		// eori.l #$ffff0000,$3000.l: the immediate comes first.
		alu_fixture f;
		f.m.poke32(0x3000, 0x12345678);
		poke_words(f, { 0x0ab9, 0xffff, 0x0000, 0x0000, 0x3000 });
		EXPECT_EQ(f.run({ 0x0ab9 }), 42);
		EXPECT_EQ(f.m.lng(0x3000), 0xedcb5678u);
		EXPECT_EQ(f.pc(), 0x40au);
		EXPECT_EQ(f.ccr(), ccr_n);
	}
	{
		// and.l d16(pc),d1 and and.w d8(pc,d0.w),d1
		alu_fixture f;
		f.m.poke32(0x500, 0xf0f0f0f0);
		f.d(1) = 0xffffffff;
		poke_words(f, { 0xc2ba, 0x00fe });
		f.run({ 0xc2ba });
		EXPECT_EQ(f.d(1), 0xf0f0f0f0u);
		f.d(1) = 0xffffffff;
		f.d(0) = 0xff; // 0x402 + 0xff: the bytes at 0x501 and 0x502
		poke_words(f, { 0xc27b, 0x0000 });
		f.run({ 0xc27b });
		EXPECT_EQ(f.d(1), 0xfffff0f0u);
	}
	{
		// and.w d0,(a0)+ at an odd address: a read fault, A0 stepped, nothing else.
		alu_fixture f;
		f.a(0) = 0x2001;
		f.d(0) = 0;
		f.m.poke16(0x2000, 0xffff);
		f.m.poke16(0x2002, 0xffff);
		f.cpu.set_ccr(ccr_n | ccr_x);
		f.run({ 0xc158 });
		EXPECT_EQ(f.pc(), alu_fixture::handler_address_error);
		EXPECT_EQ(f.a(0), 0x2003u);
		EXPECT_EQ(f.cpu.m_addr_error_access, 0x10u);
		EXPECT_EQ(f.cpu.m_addr_error_address, 0x2001u);
		EXPECT_EQ(f.ccr(), ccr_n | ccr_x);
		EXPECT_EQ(f.m.word(0x2000), 0xffff);
		EXPECT_EQ(f.m.word(0x2002), 0xffff);
	}
	{
		alu_fixture f;
		f.a(7) = 0x3000;
		f.run({ 0xc01f }); // and.b (a7)+,d0
		EXPECT_EQ(f.a(7), 0x3002u);
		f.run({ 0x4627 }); // not.b -(a7)
		EXPECT_EQ(f.a(7), 0x3000u);
		f.a(6) = 0x3000;
		f.run({ 0x4626 }); // not.b -(a6)
		EXPECT_EQ(f.a(6), 0x2fffu);
		EXPECT_EQ(f.byte(0x2fff), 0xff);
	}
}

TEST(M68kLogic, FlagsAtTheMemoryWrite)
{
	struct order_case
	{
		const char *what;
		std::vector<std::uint16_t> words;
		bool new_flags;
	};
	// The byte at (a0) is 0x0f and D0 0x01: every result is positive and
	// non-zero, so the new flags are all clear and the old ones N Z V C.
	const order_case cases[] = {
		{ "and.b d0,(a0)", { 0xc110 }, true },
		{ "andi.b #1,(a0)", { 0x0210, 0x0001 }, true },
		{ "or.b d0,(a0)", { 0x8110 }, false },
		{ "eor.b d0,(a0)", { 0xb110 }, false },
		{ "not.b (a0)", { 0x4610 }, false },
		{ "ori.b #1,(a0)", { 0x0010, 0x0001 }, false },
		{ "eori.b #1,(a0)", { 0x0a10, 0x0001 }, false },
		{ "and.w d0,(a0)", { 0xc150 }, true },
		{ "or.l d0,(a0)", { 0x8190 }, false },
	};
	for (const order_case &c : cases)
	{
		alu_fixture f;
		f.a(0) = 0x2000;
		f.d(0) = 0x01010101;
		f.m.poke32(0x2000, 0x0f0f0f0f);
		f.cpu.set_ccr(0x0f);
		std::uint32_t a = alu_fixture::code;
		for (std::uint16_t w : c.words)
		{
			f.m.poke16(a, w);
			a += 2;
		}
		std::vector<std::uint32_t> seen;
		f.m.on_access = [&](const bus_access &b) {
			if (b.write && (b.address & ~3u) == 0x2000)
				seen.push_back(f.cpu.sr_value() & 0x1f);
		};
		f.run({ c.words[0] });
		ASSERT_FALSE(seen.empty()) << c.what;
		EXPECT_EQ(seen[0], c.new_flags ? 0u : 0x0fu) << c.what;
		EXPECT_EQ(f.ccr(), c.what[0] == 'n' ? ccr_n : 0u) << c.what;
	}
}

TEST(M68kBits, RegisterAndImmediate)
{
	struct bit_case
	{
		const char *what;
		std::vector<std::uint16_t> words;
		std::uint32_t d0, d1, d0_after;
		bool z;
	};
	const bit_case cases[] = {
		{ "btst d1,d0 (33)", { 0x0300 }, 0x00000002, 33, 0x00000002, false },
		{ "btst d1,d0 (33) clear", { 0x0300 }, 0xfffffffd, 33, 0xfffffffd, true },
		{ "bset #31,d0", { 0x08c0, 0x001f }, 0, 0, 0x80000000, true },
		{ "bclr #3,d0 clear", { 0x0880, 0x0003 }, 0xfffffff7, 0, 0xfffffff7, true },
		{ "bclr #$ff03,d0 set", { 0x0880, 0xff03 }, 0xffffffff, 0, 0xfffffff7, false },
		{ "bchg d1,d0 (64+5)", { 0x0340 }, 0x00000000, 69, 0x00000020, true },
		{ "btst d0,#imm (12)", { 0x013c, 0xef10 }, 12, 0, 12, false },
		{ "btst d0,#imm (11)", { 0x013c, 0xef10 }, 11, 0, 11, true },
	};
	for (const bit_case &c : cases)
		for (std::uint32_t ccr_in : { 0x1bu, 0x0u }) // Z clear, everything else either way
		{
			alu_fixture f;
			f.d(0) = c.d0;
			f.d(1) = c.d1;
			f.cpu.set_ccr(ccr_in);
			std::uint32_t a = alu_fixture::code;
			for (std::uint16_t w : c.words)
			{
				f.m.poke16(a, w);
				a += 2;
			}
			f.run({ c.words[0] });
			EXPECT_EQ(f.d(0), c.d0_after) << c.what;
			EXPECT_EQ(f.ccr(), (ccr_in & ~ccr_z) | (c.z ? ccr_z : 0)) << c.what;
			EXPECT_EQ(f.pc(), a) << c.what;
		}
}

TEST(M68kBits, Memory)
{
	{
		alu_fixture f;
		f.a(0) = 0x2000;
		f.m.ram[0x2000] = 0x02;
		f.run({ 0x0810, 9 }); // btst #9,(a0): bit 1
		EXPECT_FALSE(f.ccr() & ccr_z);
		f.m.ram[0x2000] = 0x7f;
		f.run({ 0x0810, 0xff07 });
		EXPECT_TRUE(f.ccr() & ccr_z);
		f.m.ram[0x2000] = 0x80;
		f.run({ 0x0810, 0xff07 });
		EXPECT_FALSE(f.ccr() & ccr_z);
	}
	{
		alu_fixture f;
		f.a(7) = 0x3001; // odd addresses are fine for bytes
		f.a(3) = 0x2001;
		f.d(0) = 8 + 1;
		f.run({ 0x015f }); // bchg d0,(a7)+
		EXPECT_EQ(f.a(7), 0x3003u);
		EXPECT_EQ(f.byte(0x3001), 0x02);
		EXPECT_TRUE(f.ccr() & ccr_z);
		f.run({ 0x015b }); // bchg d0,(a3)+
		EXPECT_EQ(f.a(3), 0x2002u);
		EXPECT_EQ(f.byte(0x2001), 0x02);
		f.run({ 0x01a3 }); // bclr d0,-(a3)
		EXPECT_EQ(f.a(3), 0x2001u);
		EXPECT_EQ(f.byte(0x2001), 0x00);
		EXPECT_FALSE(f.ccr() & ccr_z);
		f.d(1) = 0xfffe;
		poke_words(f, { 0x01f3, 0x1001 }); // bset d0,1(a3,d1.w)
		f.run({ 0x01f3 });
		EXPECT_EQ(f.byte(0x2000), 0x02);
	}
	{
		// btst d0,d16(pc) at an odd address: the low byte of the word below,
		// and the bus fields keep the extension fetch's values.
		alu_fixture f;
		f.m.poke16(0x500, 0x0180);
		f.d(0) = 7;
		poke_words(f, { 0x013a, 0x00ff }); // 0x402 + 0xff = 0x501
		f.run({ 0x013a });
		EXPECT_FALSE(f.ccr() & ccr_z);
		EXPECT_EQ(f.cpu.bus_fc(), 6); // supervisor program
		EXPECT_EQ(f.cpu.bus_read(), 1);
		EXPECT_EQ(f.cpu.bus_size(), 2);
		f.d(0) = 0;
		f.run({ 0x013a });
		EXPECT_TRUE(f.ccr() & ccr_z);
	}
	{
		// btst #n,d16(pc): relative to the displacement word at 0x404.
		alu_fixture f;
		f.m.poke16(0x500, 0x1000);
		poke_words(f, { 0x083a, 0x0004, 0x00fc }); // 0x404 + 0xfc = 0x500
		f.run({ 0x083a });
		EXPECT_FALSE(f.ccr() & ccr_z);
		EXPECT_EQ(f.pc(), 0x406u);
	}
}

TEST(M68kBits, Tas)
{
	{
		alu_fixture f;
		f.d(0) = 0x100;
		f.cpu.set_ccr(ccr_x | ccr_n | ccr_v | ccr_c);
		EXPECT_EQ(f.run({ 0x4ac0 }), 10);
		EXPECT_EQ(f.d(0), 0x180u);
		EXPECT_EQ(f.ccr(), ccr_x | ccr_z);
	}
	for (std::uint8_t in : { std::uint8_t(0x80), std::uint8_t(0x00) })
	{
		alu_fixture f;
		f.a(0) = 0x2000;
		f.m.ram[0x2000] = in;
		f.run({ 0x4ad0 });
		EXPECT_EQ(f.byte(0x2000), 0x80);
		EXPECT_EQ(f.ccr(), in ? ccr_n : ccr_z);
	}
	{
		alu_fixture f;
		f.a(0) = 0x2001;
		f.m.ram[0x2001] = 0x05;
		std::vector<std::pair<std::uint32_t, std::uint8_t>> hooked;
		f.cpu.m_tas_write_hook.set([&](offs_t a, std::uint8_t d) { hooked.emplace_back(a, d); }, "tas_write_hook");
		f.m.logging = true;
		f.run({ 0x4ad0 });
		ASSERT_EQ(hooked.size(), 1u);
		EXPECT_EQ(hooked[0].first, 0x2001u);
		EXPECT_EQ(hooked[0].second, 0x85);
		EXPECT_EQ(f.byte(0x2001), 0x05);
		for (const auto &b : f.m.log)
			EXPECT_FALSE(b.write);
		EXPECT_EQ(f.cpu.bus_fc(), 5);
		EXPECT_EQ(f.cpu.bus_read(), 1);
		EXPECT_EQ(f.cpu.bus_size(), 1);
	}
}

TEST(M68kLogic, OpcodesWithoutARowRunIllegal)
{
	const std::uint16_t opcodes[] = {
		0xc0c8, 0xc1c9, 0x80c8, 0x81cf,         // mulu/muls/divu/divs from An
		0x4808, 0x483a, 0x483b, 0x483c,         // nbcd An, d16(pc), d8(pc,xn), #imm
		0xc048, 0x8088, 0x4648, 0x0248, 0x0a88, // logic on An
		0x017a, 0x01bb, 0x01fc, 0x087a, 0x08bb, 0x08fc, 0x4afa, 0x4afb, // bchg/bclr/bset/tas on pc or #imm
		0xe0fa, 0xe3fb, 0xe6fc, 0xe0c0, 0xe7c9, // memory shifts of pc, #imm, Dn, An
	};
	for (std::uint16_t op : opcodes)
	{
		alu_fixture f; // its start builds the opcode table
		EXPECT_EQ(m68000_base_device::m68ki_instruction_state_table[op], m68000_base_device::m68k_state_illegal) << std::hex << op;
		f.run({ op });
		EXPECT_EQ(f.pc(), alu_fixture::handler_illegal) << std::hex << op;
	}
}

} // namespace
