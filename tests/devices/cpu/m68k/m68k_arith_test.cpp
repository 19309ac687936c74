// Integer arithmetic of the 68000 core: ADD/SUB and their address,
// immediate, quick and extended forms, CMP/CMPA/CMPI/CMPM, NEG/NEGX, CLR
// and TST. The flag oracle works from the definitions with wide integers;
// the single-instruction cases run one instruction on the test machine.
#include "m68k_test_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using m68ktest::machine;
using cpu_t = m68000_base_device;

constexpr std::uint32_t code = 0x400;
enum : std::uint32_t { C = 1, V = 2, Z = 4, N = 8, X = 16 };

std::uint32_t ccr(const cpu_t &cpu) { return cpu.sr_value() & 0x1f; }

// One instruction at 0x400 in supervisor mode, A7 0x1000.
struct single
{
	machine m;
	single()
	{
		m.cpu.m_reset_cycles = 0;
		m.cpu.m_regs[15] = 0x1000;
	}
	// Places the words at `at`, runs one instruction from there and
	// returns its cycles.
	std::int32_t run(std::initializer_list<std::uint16_t> words, std::uint32_t at = code)
	{
		std::uint32_t a = at;
		for (std::uint16_t w : words)
		{
			m.poke16(a, w);
			a += 2;
		}
		m.cpu.m_pc = at;
		m.cpu.m_pref_addr = 1; // never an even fetch address: no stale word
		m.cpu.invalidate_fetch_window();
		return m.slice(1);
	}
	std::uint32_t &d(int n) { return m.cpu.m_regs[n]; }
	std::uint32_t &a(int n) { return m.cpu.m_regs[8 + n]; }
};

// ---- Definition oracle ----

enum class op { add, sub, addx, subx, cmp, neg, negx };

struct expected
{
	std::uint32_t result; // sized
	std::uint32_t flags;  // CCR bits the instruction defines, with X kept for CMP
};

std::int64_t signed_of(std::uint32_t v, int bits)
{
	const std::int64_t m = std::int64_t(1) << bits;
	return std::int64_t(v) >= m / 2 ? std::int64_t(v) - m : std::int64_t(v);
}

// d op s at `bits`, with x the extend bit and old the flags before.
expected oracle(op o, int bits, std::uint32_t d, std::uint32_t s, std::uint32_t x, std::uint32_t old)
{
	const std::uint64_t mask = (std::uint64_t(1) << bits) - 1;
	const bool sub = o != op::add && o != op::addx;
	if (o == op::neg || o == op::negx)
	{
		s = d; // the operand is subtracted from 0
		d = 0;
	}
	const std::uint32_t xin = (o == op::addx || o == op::subx || o == op::negx) ? x : 0;
	std::int64_t wide_u, wide_s;
	if (sub)
	{
		wide_u = std::int64_t(d) - std::int64_t(s) - xin;
		wide_s = signed_of(d, bits) - signed_of(s, bits) - xin;
	}
	else
	{
		wide_u = std::int64_t(d) + std::int64_t(s) + xin;
		wide_s = signed_of(d, bits) + signed_of(s, bits) + xin;
	}
	const std::uint32_t r = std::uint32_t(std::uint64_t(wide_u) & mask);
	const bool carry = sub ? wide_u < 0 : std::uint64_t(wide_u) > mask;
	const std::int64_t lo = -(std::int64_t(1) << (bits - 1)), hi = (std::int64_t(1) << (bits - 1)) - 1;
	const bool overflow = wide_s < lo || wide_s > hi;
	std::uint32_t f = 0;
	if (carry)
		f |= C;
	if (overflow)
		f |= V;
	if (r >> (bits - 1))
		f |= N;
	const bool keeps_z = o == op::addx || o == op::subx || o == op::negx;
	if (r == 0 && (!keeps_z || (old & Z)))
		f |= Z;
	if (o == op::cmp)
		f |= old & X;
	else if (carry)
		f |= X;
	return { r, f };
}

// Register-form opcodes with D1 the source (or the operand) and D0 the
// destination.
std::uint16_t opcode_of(op o, int bits)
{
	const std::uint16_t size = std::uint16_t(bits == 8 ? 0 : bits == 16 ? 0x40 : 0x80);
	switch (o)
	{
	case op::add: return std::uint16_t(0xd001 | size);
	case op::sub: return std::uint16_t(0x9001 | size);
	case op::addx: return std::uint16_t(0xd101 | size);
	case op::subx: return std::uint16_t(0x9101 | size);
	case op::cmp: return std::uint16_t(0xb001 | size);
	case op::neg: return std::uint16_t(0x4400 | size);
	case op::negx: return std::uint16_t(0x4000 | size);
	}
	return 0;
}

const char *name_of(op o)
{
	static const char *const names[] = { "add", "sub", "addx", "subx", "cmp", "neg", "negx" };
	return names[int(o)];
}

// Runs the row's handler directly with the given operands and checks it
// against the oracle; returns false at the first mismatch.
bool check_one(cpu_t &cpu, op o, int bits, std::uint32_t d, std::uint32_t s, std::uint32_t old, std::uint32_t upper)
{
	const std::uint16_t opc = opcode_of(o, bits);
	const std::uint32_t mask = bits == 32 ? 0xffffffffu : (1u << bits) - 1;
	cpu.m_ir = opc;
	cpu.m_regs[0] = (upper & ~mask) | d;
	cpu.m_regs[1] = (~upper & ~mask) | s;
	cpu.set_ccr(old);
	cpu.m68k_handler_table[cpu.m68ki_instruction_state_table[opc]](cpu);
	const expected e = oracle(o, bits, d, s, (old & X) ? 1 : 0, old);
	const std::uint32_t want_d0 = o == op::cmp ? (upper & ~mask) | d : (upper & ~mask) | e.result;
	if (cpu.m_regs[0] != want_d0 || ccr(cpu) != e.flags)
	{
		ADD_FAILURE() << name_of(o) << "." << bits << " d=0x" << std::hex << d << " s=0x" << s << " ccr=0x" << old
					  << ": D0 0x" << cpu.m_regs[0] << " (want 0x" << want_d0 << "), ccr 0x" << ccr(cpu) << " (want 0x"
					  << e.flags << ")";
		return false;
	}
	return true;
}

const op all_ops[] = { op::add, op::sub, op::addx, op::subx, op::cmp, op::neg, op::negx };

TEST(M68kArithOracle, ExhaustiveOverBytes)
{
	machine m;
	for (op o : all_ops)
		for (std::uint32_t old : { 0u, std::uint32_t(X | Z), std::uint32_t(X | N | V | C), std::uint32_t(Z) })
			for (std::uint32_t d = 0; d < 256; d++)
				for (std::uint32_t s = 0; s < 256; s++)
					if (!check_one(m.cpu, o, 8, d, s, old, 0x5a3c9600))
						return;
}

TEST(M68kArithOracle, RandomWordsAndLongs)
{
	machine m;
	std::mt19937 rng(2468);
	// Random operands plus the values where carries and overflows turn.
	const std::uint32_t edges[] = { 0, 1, 0x7f, 0x80, 0xff, 0x7fff, 0x8000, 0xffff, 0x7fffffff, 0x80000000, 0xffffffff };
	for (op o : all_ops)
		for (int bits : { 16, 32 })
		{
			const std::uint32_t mask = bits == 32 ? 0xffffffffu : 0xffffu;
			for (int i = 0; i < 40000; i++)
			{
				std::uint32_t d = rng(), s = rng();
				if (i < 121 * 4)
				{
					d = edges[(i / 11) % 11];
					s = edges[i % 11];
				}
				const std::uint32_t old = rng() & 0x1f;
				if (!check_one(m.cpu, o, bits, d & mask, s & mask, old, rng()))
					return;
			}
		}
}

// ---- Fixed cases ----

struct fixed_case
{
	const char *what;
	std::uint16_t opcode;
	std::uint32_t d0, d1, ccr_before;
	std::uint32_t d0_after, ccr_after;
};

TEST(M68kArith, FixedCases)
{
	const fixed_case cases[] = {
		{ "ADD.b D1,D0 0x80+0xff", 0xd001, 0x12345680, 0xff, 0, 0x1234567f, X | C | V },
		{ "ADD.w 0x7fff+1", 0xd041, 0x7fff, 1, 0, 0x8000, N | V },
		{ "ADD.l 0xffffffff+1", 0xd081, 0xffffffff, 1, 0, 0, Z | C | X },
		{ "SUB.b 0-1", 0x9001, 0xab00, 1, 0, 0xabff, N | C | X },
		{ "SUB.b 0x80-1", 0x9001, 0x80, 1, 0, 0x7f, V },
		{ "SUB.l 0-0x80000000", 0x9081, 0, 0x80000000, 0, 0x80000000, N | V | C | X },
		{ "SUBQ.l #1,D0 from 0", 0x5380, 0, 0, Z, 0xffffffff, C | X | N },
		{ "NEG.b 0x80", 0x4400, 0x80, 0, 0, 0x80, N | V | C | X },
		{ "NEG.w 0", 0x4440, 0xffff0000, 0, X | C, 0xffff0000, Z },
		{ "NEGX.l 0 with X", 0x4080, 0, 0, X | Z, 0xffffffff, N | C | X },
		{ "NEGX.b 0 without X, Z set", 0x4000, 0x100, 0, Z, 0x100, Z },
		{ "NEGX.b 0 without X, Z clear", 0x4000, 0x100, 0, 0, 0x100, 0 },
		{ "ADDX.b D1,D0 0xff+0+X, Z set", 0xd101, 0xff, 0, X | Z, 0, X | C | Z },
		{ "ADDX.b D1,D0 0xff+0+X, Z clear", 0xd101, 0xff, 0, X, 0, X | C },
		{ "ADDX.b non-zero result clears Z", 0xd101, 0x01, 0x01, Z, 0x02, 0 },
		{ "CMP.b D1,D0 0-1, X set", 0xb001, 0, 1, X, 0, X | N | C },
		{ "CMP.b D1,D0 0-1, X clear", 0xb001, 0, 1, 0, 0, N | C },
		{ "TST.l 0x80000000", 0x4a80, 0x80000000, 0, X | Z | V | C, 0x80000000, X | N },
		{ "CLR.w D0", 0x4240, 0x12345678, 0, X | N | V | C, 0x12340000, X | Z },
		{ "CLR.b D0", 0x4200, 0x12345678, 0, 0, 0x12345600, Z },
		{ "ADD.b #imm uses bits 0-7", 0xd03c, 0x01, 0, 0, 0x00, X | C | Z },
	};
	for (const fixed_case &c : cases)
	{
		single s;
		s.d(0) = c.d0;
		s.d(1) = c.d1;
		s.m.cpu.set_ccr(c.ccr_before);
		if (c.opcode == 0xd03c)
			s.run({ c.opcode, 0x12ff });
		else
			s.run({ c.opcode });
		EXPECT_EQ(s.d(0), c.d0_after) << c.what;
		EXPECT_EQ(ccr(s.m.cpu), c.ccr_after) << c.what;
		EXPECT_EQ(s.m.cpu.m_pc, c.opcode == 0xd03c ? code + 4 : code + 2) << c.what;
	}
}

// ---- Address-register forms ----

TEST(M68kArith, AddressRegisterFormsChangeNoFlag)
{
	struct
	{
		const char *what;
		std::vector<std::uint16_t> words;
		std::uint32_t a0, d1, a0_after;
	} cases[] = {
		{ "ADDA.w D1,A0 sign-extends", { 0xd0c1 }, 0x00010000, 0x12348000, 0x00008000 },
		{ "ADDA.w D1,A0 ignores D1's upper half", { 0xd0c1 }, 0x00010000, 0xffff8000, 0x00008000 },
		{ "SUBA.w D1,A0", { 0x90c1 }, 0x00010000, 0x00008000, 0x00018000 },
		{ "ADDA.l D1,A0", { 0xd1c1 }, 0x00010000, 0xffffffff, 0x0000ffff },
		{ "SUBA.l #imm,A0", { 0x91fc, 0x0001, 0x0000 }, 0x00030000, 0, 0x00020000 },
		{ "ADDA.w #imm,A0", { 0xd0fc, 0xfffe }, 0x00000001, 0, 0xffffffff },
		{ "ADDQ.w #1,A0", { 0x5248 }, 0x0000ffff, 0, 0x00010000 },
		{ "ADDQ.l #8,A0 (field 0)", { 0x5088 }, 0x10, 0, 0x18 },
		{ "SUBQ.w #8,A0 (field 0)", { 0x5148 }, 0x4, 0, 0xfffffffc },
		{ "SUBQ.l #3,A0", { 0x5788 }, 0x2, 0, 0xffffffff },
	};
	for (const auto &c : cases)
		for (std::uint32_t flags : { 0u, 0x1fu, std::uint32_t(X | Z) })
		{
			single s;
			s.a(0) = c.a0;
			s.d(1) = c.d1;
			s.m.cpu.set_ccr(flags);
			if (c.words.size() == 1)
				s.run({ c.words[0] });
			else if (c.words.size() == 2)
				s.run({ c.words[0], c.words[1] });
			else
				s.run({ c.words[0], c.words[1], c.words[2] });
			EXPECT_EQ(s.a(0), c.a0_after) << c.what;
			EXPECT_EQ(ccr(s.m.cpu), flags) << c.what;
		}
}

TEST(M68kArith, QuickFieldZeroIsEightOnDataRegisters)
{
	single s;
	s.d(2) = 0x12340000;
	s.run({ 0x5042 }); // ADDQ.w #8,D2
	EXPECT_EQ(s.d(2), 0x12340008u);
	s.run({ 0x5102 }); // SUBQ.b #8,D2
	EXPECT_EQ(s.d(2), 0x12340000u);
	EXPECT_EQ(ccr(s.m.cpu), Z);
}

TEST(M68kArith, CompareAddressForms)
{
	single s;
	s.a(0) = 0xffff8000;
	s.run({ 0xb0fc, 0x8000 }); // CMPA.W #0x8000,A0
	EXPECT_EQ(ccr(s.m.cpu) & (Z | N | C | V), Z);
	EXPECT_EQ(s.a(0), 0xffff8000u);

	// CMP.w A1,D0 compares the low 16 bits of A1.
	s.a(1) = 0xabcd1234;
	s.d(0) = 0x00001234;
	s.m.cpu.set_ccr(X);
	s.run({ 0xb049 });
	EXPECT_EQ(ccr(s.m.cpu), X | Z);

	// CMPA.L A1,A0: a full 32-bit compare, flags of A0 - A1.
	s.a(0) = 0x80000000;
	s.a(1) = 1;
	s.m.cpu.set_ccr(0);
	s.run({ 0xb1c9 });
	EXPECT_EQ(ccr(s.m.cpu), V);

	// CMPA.W D1,A0: the word of D1 sign-extended.
	s.a(0) = 0xffffffff;
	s.d(1) = 0x0000ffff;
	s.run({ 0xb0c1 });
	EXPECT_EQ(ccr(s.m.cpu), Z);
}

TEST(M68kArith, CompareImmediateUsesTheSizedImmediate)
{
	single s;
	s.d(3) = 0xab;
	s.run({ 0x0c03, 0x12ab }); // CMPI.b #0x12ab,D3: compares 0xab
	EXPECT_EQ(ccr(s.m.cpu), Z);
	EXPECT_EQ(s.m.cpu.m_pc, code + 4);
	s.d(3) = 0x00010000;
	s.run({ 0x0c83, 0x0001, 0x0001 }); // CMPI.l #0x10001,D3
	EXPECT_EQ(ccr(s.m.cpu), N | C);
	EXPECT_EQ(s.m.cpu.m_pc, code + 6);
}

TEST(M68kArith, ImmediateAndQuickToDataRegister)
{
	single s;
	s.d(0) = 0xffff0001;
	s.run({ 0x0640, 0xffff }); // ADDI.w #0xffff,D0
	EXPECT_EQ(s.d(0), 0xffff0000u);
	EXPECT_EQ(ccr(s.m.cpu), X | C | Z);
	s.run({ 0x0480, 0x0000, 0x0001 }); // SUBI.l #1,D0
	EXPECT_EQ(s.d(0), 0xfffeffffu);
	EXPECT_EQ(ccr(s.m.cpu), N);
	s.run({ 0x0600, 0xff01 }); // ADDI.b #1,D0 (bits 8-15 ignored)
	EXPECT_EQ(s.d(0), 0xfffeff00u);
	EXPECT_EQ(ccr(s.m.cpu), X | C | Z);
}

// ---- CMPI.L hook ----

TEST(M68kArith, CmpiLongHookSeesRegisterAndImmediate)
{
	single s;
	std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
	s.m.cpu.m_cmpi_l_hook = [&](std::uint32_t reg, std::uint32_t imm) {
		calls.emplace_back(reg, imm);
		s.d(3) = imm; // a hook that changes D3 does not change the compare
	};
	s.d(3) = 5;
	s.run({ 0x0c83, 0x0000, 0x0006 }); // CMPI.L #6,D3
	ASSERT_EQ(calls.size(), 1u);
	EXPECT_EQ(calls[0], std::make_pair(3u, 6u));
	EXPECT_EQ(ccr(s.m.cpu), N | C); // 5 - 6

	s.run({ 0x0c43, 0x0006 }); // CMPI.w and .b never call it
	s.run({ 0x0c03, 0x0006 });
	EXPECT_EQ(calls.size(), 1u);

	single unbound;
	unbound.d(3) = 6;
	unbound.run({ 0x0c83, 0x0000, 0x0006 });
	EXPECT_EQ(ccr(unbound.m.cpu), Z);
}

// ---- Rows that do not exist ----

TEST(M68kArith, MissingRowsRunIllegal)
{
	const std::uint16_t illegal[] = {
		0xd008, // ADD.b A0,D0
		0x9008, // SUB.b A0,D0
		0xb008, // CMP.b A0,D0
		0x4a48, // TST.w A0
		0x5008, // ADDQ.b #8,A0
		0x5108, // SUBQ.b #8,A0
		0x063c, 0x067c, 0x043c, 0x047c, // no ADDI/SUBI to CCR or SR
		0x4208, // CLR.b A0
		0x4448, // NEG.w A0
		0x0c3a, // CMPI.b to d16(PC)
		0xd17c, // ADD.w D0,#imm
	};
	for (std::uint16_t opc : illegal)
	{
		EXPECT_EQ(cpu_t::m68ki_instruction_state_table[opc], cpu_t::m68k_state_illegal) << std::hex << opc;
		single s;
		s.m.poke32(4 * cpu_t::EXCEPTION_ILLEGAL_INSTRUCTION, 0x800);
		s.run({ opc });
		EXPECT_EQ(s.m.cpu.m_pc, 0x800u) << std::hex << opc;
	}
}

// ---- Cycles of the register forms ----

TEST(M68kArith, RegisterFormCycles)
{
	struct
	{
		std::vector<std::uint16_t> words;
		std::int32_t cycles;
	} cases[] = {
		{ { 0xd1c0 }, 9 },                 // ADDA.l D0,A0
		{ { 0xd1fc, 0, 0 }, 17 },          // ADDA.l #imm,A0
		{ { 0xd0c0 }, 7 },                 // ADDA.w D0,A0
		{ { 0xd081 }, 7 },                 // ADD.l D1,D0
		{ { 0x0680, 0, 0 }, 18 },          // ADDI.l #imm,D0
		{ { 0x0640, 0 }, 14 },             // ADDI.w #imm,D0
		{ { 0xd181 }, 7 },                 // ADDX.l D1,D0
	};
	for (const auto &c : cases)
	{
		single s;
		const std::int32_t used = c.words.size() == 1 ? s.run({ c.words[0] })
			: c.words.size() == 2 ? s.run({ c.words[0], c.words[1] })
			: s.run({ c.words[0], c.words[1], c.words[2] });
		EXPECT_EQ(used, c.cycles) << std::hex << c.words[0];
	}
}

} // namespace
