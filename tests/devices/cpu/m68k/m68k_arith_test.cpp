// Integer arithmetic of the 68000 core: ADD/SUB and their address,
// immediate, quick and extended forms, CMP/CMPA/CMPI/CMPM, NEG/NEGX, CLR
// and TST. The flag oracle works from the definitions with wide integers;
// the single-instruction cases run one instruction on the test machine.
#include "m68k_test_machine.h"

#include "m68kasm/arith.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using m68ktest::machine;
using m68ktest::ccr;
using cpu_t = m68000_base_device;

constexpr std::uint32_t code = 0x400;
enum : std::uint32_t { C = 1, V = 2, Z = 4, N = 8, X = 16 };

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
	s.m.cpu.m_cmpi_l_hook.set([&](std::uint32_t reg, std::uint32_t imm) {
		calls.emplace_back(reg, imm);
		s.d(3) = imm; // a hook that changes D3 does not change the compare
	}, "cmpi_l_hook");
	s.d(3) = 5;
	s.run({ 0x0c83, 0x0000, 0x0006 }); // CMPI.L #6,D3
	ASSERT_EQ(calls.size(), 1u);
	EXPECT_EQ(calls[0], std::make_pair(3u, 6u));
	EXPECT_EQ(ccr(s.m.cpu), N | C); // 5 - 6

	s.run({ 0x0c43, 0x0006 }); // CMPI.w and .b never call it
	s.run({ 0x0c03, 0x0006 });
	s.a(0) = 0x2000;
	s.m.poke32(0x2000, 6);
	s.run({ 0x0c90, 0x0000, 0x0006 }); // nor does CMPI.L to memory
	EXPECT_EQ(ccr(s.m.cpu), Z);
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
		single s; // its start fills the opcode table
		EXPECT_EQ(cpu_t::m68ki_instruction_state_table[opc], cpu_t::m68k_state_illegal) << std::hex << opc;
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

// ---- Memory forms ----

constexpr std::uint32_t data_fc = 5; // supervisor data

// Data accesses of the last run (instruction fetches left out).
std::vector<m68ktest::bus_access> supervisor_data_accesses(const machine &m)
{
	std::vector<m68ktest::bus_access> out;
	for (const auto &a : m.log)
		if (a.fc == data_fc)
			out.push_back(a);
	return out;
}

void watch(single &s)
{
	s.m.log.clear();
	s.m.logging = true;
}

TEST(M68kArithMemory, AddaLongPostincrementUsesTheSteppedRegister)
{
	single s;
	s.a(0) = 0x2000;
	s.m.poke32(0x2000, 0x100);
	s.run({ 0xd1d8 }); // ADDA.l (A0)+,A0
	EXPECT_EQ(s.a(0), 0x2104u);
}

TEST(M68kArithMemory, AddxBytePredecrementOnA7)
{
	single s;
	s.a(7) = 0x1000;
	s.m.ram[0xffe] = 0x12;
	s.m.ram[0xffc] = 0x34;
	s.m.cpu.set_ccr(X | Z);
	watch(s);
	s.run({ 0xdf0f }); // ADDX.b -(A7),-(A7)
	EXPECT_EQ(s.a(7), 0xffcu);
	EXPECT_EQ(s.m.ram[0xffc], 0x47);
	EXPECT_EQ(ccr(s.m.cpu), 0u);
	const auto acc = supervisor_data_accesses(s.m);
	ASSERT_EQ(acc.size(), 3u);
	EXPECT_EQ(acc[0].address, 0xffeu);
	EXPECT_FALSE(acc[0].write);
	EXPECT_EQ(acc[1].address, 0xffcu);
	EXPECT_FALSE(acc[1].write);
	EXPECT_EQ(acc[2].address, 0xffcu);
	EXPECT_TRUE(acc[2].write);
	EXPECT_EQ(acc[2].mem_mask, 0xff00);
}

TEST(M68kArithMemory, AddxWordWithOddDestinationFaultsAfterTheSourceRead)
{
	single s;
	s.a(0) = 0x2002;
	s.a(1) = 0x3003;
	s.m.cpu.set_ccr(X | N);
	watch(s);
	s.run({ 0xd348 }); // ADDX.w -(A0),-(A1)
	EXPECT_EQ(s.a(0), 0x2000u);
	EXPECT_EQ(s.a(1), 0x3001u);
	EXPECT_EQ(s.m.cpu.m_addr_error_address, 0x3001u);
	EXPECT_EQ(s.m.cpu.m_addr_error_access, 0x10u);
	EXPECT_EQ(ccr(s.m.cpu), X | N);
	const auto acc = supervisor_data_accesses(s.m);
	ASSERT_GE(acc.size(), 1u);
	EXPECT_EQ(acc[0].address, 0x2000u);
	EXPECT_FALSE(acc[0].write);
	for (const auto &a : acc)
		EXPECT_FALSE(a.write && a.address >= 0x2000 && a.address < 0x4000) << std::hex << a.address;
	EXPECT_EQ(s.m.cpu.m_pc, 0u); // the address error was taken (vector 0 here)
}

TEST(M68kArithMemory, SubxLongChainsThroughMemory)
{
	// 0x00000001_00000000 - 0x00000000_00000001 with SUBX.l -(A0),-(A1) twice.
	single s;
	s.m.poke32(0x2000, 0x00000000);
	s.m.poke32(0x2004, 0x00000001);
	s.m.poke32(0x3000, 0x00000001);
	s.m.poke32(0x3004, 0x00000000);
	s.a(0) = 0x2008;
	s.a(1) = 0x3008;
	s.m.cpu.set_ccr(Z);
	EXPECT_EQ(s.run({ 0x9388 }), 40);
	EXPECT_EQ(s.run({ 0x9388 }), 40);
	EXPECT_EQ(s.m.lng(0x3000), 0u);
	EXPECT_EQ(s.m.lng(0x3004), 0xffffffffu);
	EXPECT_EQ(ccr(s.m.cpu), 0u); // no borrow out; the low half cleared Z
	EXPECT_EQ(s.a(0), 0x2000u);
	EXPECT_EQ(s.a(1), 0x3000u);
}

TEST(M68kArithMemory, CmpmStepsAndReadOrder)
{
	{
		single s;
		s.a(7) = 0x1000;
		s.m.ram[0x1000] = 5;
		s.m.ram[0x1002] = 5;
		watch(s);
		s.run({ 0xbf0f }); // CMPM.b (A7)+,(A7)+
		EXPECT_EQ(s.a(7), 0x1004u);
		const auto acc = supervisor_data_accesses(s.m);
		ASSERT_EQ(acc.size(), 2u);
		EXPECT_EQ(acc[0].address, 0x1000u);
		EXPECT_EQ(acc[1].address, 0x1002u);
		EXPECT_EQ(ccr(s.m.cpu) & Z, Z);
	}
	{
		single s;
		s.a(0) = 0x2000;
		s.m.ram[0x2000] = 1; // source
		s.m.ram[0x2001] = 0; // destination
		s.m.cpu.set_ccr(X);
		watch(s);
		s.run({ 0xb108 }); // CMPM.b (A0)+,(A0)+
		EXPECT_EQ(s.a(0), 0x2002u);
		const auto acc = supervisor_data_accesses(s.m);
		ASSERT_EQ(acc.size(), 2u);
		EXPECT_EQ(acc[0].mem_mask, 0xff00); // 0x2000
		EXPECT_EQ(acc[1].mem_mask, 0x00ff); // 0x2001
		EXPECT_EQ(ccr(s.m.cpu), X | N | C); // 0 - 1
	}
	{
		single s;
		s.a(0) = 0x2001;
		s.a(1) = 0x3000;
		s.m.cpu.set_ccr(V);
		s.run({ 0xb348 }); // CMPM.w (A0)+,(A1)+ with A0 odd
		EXPECT_EQ(s.m.cpu.m_addr_error_address, 0x2001u);
		EXPECT_EQ(s.m.cpu.m_addr_error_access, 0x10u);
		EXPECT_EQ(s.a(0), 0x2003u);
		EXPECT_EQ(s.a(1), 0x3000u);
		EXPECT_EQ(ccr(s.m.cpu), V);
	}
	{
		single s;
		s.a(0) = 0x2000;
		s.a(1) = 0x3000;
		s.m.poke32(0x2000, 0x12345678);
		s.m.poke32(0x3000, 0x12345679);
		EXPECT_EQ(s.run({ 0xb388 }), 26); // CMPM.l
		EXPECT_EQ(ccr(s.m.cpu), 0u);
		EXPECT_EQ(s.a(0), 0x2004u);
		EXPECT_EQ(s.a(1), 0x3004u);
	}
}

TEST(M68kArithMemory, ReadModifyWriteAtAnOddAddressFaultsAsARead)
{
	const std::uint16_t ops[] = { 0xd150 /* ADD.w D0,(A0) */, 0x4450 /* NEG.w (A0) */, 0x4050 /* NEGX.w (A0) */,
		0x5250 /* ADDQ.w #1,(A0) */, 0x9190 /* SUB.l D0,(A0) */ };
	for (std::uint16_t opc : ops)
	{
		single s;
		s.a(0) = 0x2001;
		s.d(0) = 0x1111;
		s.m.poke32(0x2000, 0xa1b2c3d4);
		s.m.cpu.set_ccr(X | Z);
		s.run({ opc });
		EXPECT_EQ(s.m.cpu.m_addr_error_address, 0x2001u) << std::hex << opc;
		EXPECT_EQ(s.m.cpu.m_addr_error_access, 0x10u) << std::hex << opc;
		EXPECT_EQ(s.m.lng(0x2000), 0xa1b2c3d4u) << std::hex << opc;
		EXPECT_EQ(ccr(s.m.cpu), X | Z) << std::hex << opc;
	}
}

TEST(M68kArithMemory, ClearWritesWithoutReading)
{
	struct
	{
		std::uint16_t opcode;
		std::uint8_t size_code;
		std::uint32_t after; // long at 0x2000
	} cases[] = {
		{ 0x4210, 1, 0x00ffffff }, // CLR.b (A0)
		{ 0x4250, 2, 0x0000ffff }, // CLR.w (A0)
		{ 0x4290, 0, 0x00000000 }, // CLR.l (A0)
	};
	for (const auto &c : cases)
	{
		single s;
		s.a(0) = 0x2000;
		s.m.poke32(0x2000, 0xffffffff);
		s.m.cpu.set_ccr(X | N | V | C);
		watch(s);
		s.run({ c.opcode });
		EXPECT_EQ(s.m.lng(0x2000), c.after) << std::hex << c.opcode;
		for (const auto &a : supervisor_data_accesses(s.m))
			EXPECT_TRUE(a.write) << std::hex << c.opcode;
		EXPECT_EQ(s.m.cpu.bus_read(), 0u);
		EXPECT_EQ(s.m.cpu.bus_size(), c.size_code) << std::hex << c.opcode;
		EXPECT_EQ(ccr(s.m.cpu), X | Z);
	}
	// At an odd address the word form faults as a write and writes nothing.
	single s;
	s.a(0) = 0x2001;
	s.m.poke32(0x2000, 0xffffffff);
	s.m.cpu.set_ccr(N);
	s.run({ 0x4250 });
	EXPECT_EQ(s.m.cpu.m_addr_error_address, 0x2001u);
	EXPECT_EQ(s.m.cpu.m_addr_error_access, 0u);
	EXPECT_EQ(s.m.lng(0x2000), 0xffffffffu);
	EXPECT_EQ(ccr(s.m.cpu), N);
	// CLR.b (A7)+ steps A7 by 2.
	single t;
	t.a(7) = 0x1000;
	t.run({ 0x421f });
	EXPECT_EQ(t.a(7), 0x1002u);
}

// SR as the debugger reads it, through the state interface.
std::uint32_t state_sr(cpu_t &cpu)
{
	for (const auto &e : cpu.state_entries())
		if (std::string(e->symbol()) == "SR")
			return std::uint32_t(e->value());
	ADD_FAILURE() << "no SR state entry";
	return 0;
}

TEST(M68kArithMemory, FlagsAreStoredBeforeTheWriteExceptForClear)
{
	struct
	{
		const char *what;
		std::vector<std::uint16_t> words;
		std::uint16_t mem; // word at 0x2000 (and 0x2002)
		bool flags_before_write;
	} cases[] = {
		{ "ADD.w D1,(A0)", { 0xd350 }, 0xffff, true },
		{ "SUB.w D1,(A0)", { 0x9350 }, 0x0000, true },
		{ "ADDI.w #1,(A0)", { 0x0650, 0x0001 }, 0xffff, true },
		{ "SUBI.w #1,(A0)", { 0x0450, 0x0001 }, 0x0000, true },
		{ "ADDQ.w #1,(A0)", { 0x5250 }, 0xffff, true },
		{ "SUBQ.w #1,(A0)", { 0x5350 }, 0x0000, true },
		{ "ADDX.w -(A2),-(A3)", { 0xd74a }, 0xffff, true },
		{ "SUBX.w -(A2),-(A3)", { 0x974a }, 0x0000, true },
		{ "NEG.w (A0)", { 0x4450 }, 0x0001, true },
		{ "NEGX.w (A0)", { 0x4050 }, 0x0001, true },
		{ "CLR.w (A0)", { 0x4250 }, 0x1234, false },
	};
	for (const auto &c : cases)
	{
		single s;
		s.a(0) = 0x2000;
		s.a(2) = 0x2002; // ADDX source at 0x2000
		s.a(3) = 0x2004; // ADDX destination at 0x2002
		s.d(1) = 1;
		s.m.poke16(0x2000, std::uint16_t(c.words[0] >> 12 == 0xd || c.words[0] >> 12 == 0x9 ? (c.words[0] & 8 ? 1 : c.mem) : c.mem));
		s.m.poke16(0x2002, c.mem);
		s.m.cpu.set_ccr(N | V);
		std::vector<std::uint32_t> at_write;
		s.m.on_access = [&](const m68ktest::bus_access &a) {
			if (a.write && a.fc == data_fc)
				at_write.push_back(state_sr(s.m.cpu) & 0x1f);
		};
		if (c.words.size() == 1)
			s.run({ c.words[0] });
		else
			s.run({ c.words[0], c.words[1] });
		s.m.on_access = nullptr;
		ASSERT_EQ(at_write.size(), 1u) << c.what;
		const std::uint32_t after = ccr(s.m.cpu);
		EXPECT_NE(after, std::uint32_t(N | V)) << c.what;
		EXPECT_EQ(at_write[0], c.flags_before_write ? after : std::uint32_t(N | V)) << c.what;
	}
}

TEST(M68kArithMemory, InstructionStreamOperands)
{
	{
		// ADD.w d16(PC),D0 at an odd operand address: the two bytes there.
		single s;
		s.d(0) = 0xabcd0001;
		s.m.ram[0x502] = 0x5a;
		s.m.ram[0x503] = 0xff;
		s.m.ram[0x504] = 0xff;
		s.m.ram[0x505] = 0x5a;
		s.run({ 0xd07a, 0x0101 }); // operand at 0x402 + 0x101
		EXPECT_EQ(s.d(0), 0xabcd0000u);
		EXPECT_EQ(ccr(s.m.cpu), X | Z | C);
	}
	{
		// ADDI.l #imm,abs.L: immediate words first, then the address.
		single s;
		s.m.poke32(0x2000, 0x10000000);
		s.run({ 0x06b9, 0x0001, 0x0002, 0x0000, 0x2000 });
		EXPECT_EQ(s.m.lng(0x2000), 0x10010002u);
		EXPECT_EQ(s.m.cpu.m_pc, code + 10);
	}
	{
		// CMPI.b #imm,(A0): bits 0-7 of the immediate word.
		single s;
		s.a(0) = 0x2000;
		s.m.ram[0x2000] = 0xab;
		s.run({ 0x0c10, 0x12ab });
		EXPECT_EQ(ccr(s.m.cpu), Z);
	}
	{
		// Byte (An)+ steps: 2 for A7, 1 otherwise.
		single s;
		s.a(7) = 0x1000;
		s.a(6) = 0x2000;
		s.run({ 0xd01f }); // ADD.b (A7)+,D0
		s.run({ 0xd01e }); // ADD.b (A6)+,D0
		EXPECT_EQ(s.a(7), 0x1002u);
		EXPECT_EQ(s.a(6), 0x2001u);
	}
	{
		// CMP.l d8(PC,Xn) and TST.w abs.W read the right operands.
		single s;
		s.m.poke32(0x410, 0x11223344);
		s.d(1) = 0x11223344;
		s.d(2) = 0xe; // index
		s.run({ 0xb2bb, 0x2800 }); // CMP.l (0x402 + D2.l),D1
		EXPECT_EQ(ccr(s.m.cpu) & Z, Z);
		s.m.poke16(0x2000, 0x8000);
		s.run({ 0x4a78, 0x2000 }); // TST.w 0x2000.w
		EXPECT_EQ(ccr(s.m.cpu), N);
	}
}

TEST(M68kArithMemory, Cycles)
{
	struct
	{
		const char *what;
		std::vector<std::uint16_t> words;
		std::int32_t cycles;
	} cases[] = {
		{ "ADD.w (A0)+,D0", { 0xd058 }, 11 },
		{ "ADD.w D0,(A0)", { 0xd150 }, 15 },
		{ "SUB.w D0,(A0)", { 0x9150 }, 19 },
		{ "ADD.l D0,(A0)", { 0xd190 }, 23 },
		{ "ADDA.l (A0),A0", { 0xd1d0 }, 15 },
		{ "ADDX.b -(A0),-(A1)", { 0xd308 }, 28 },
		{ "ADDX.w -(A0),-(A1)", { 0xd348 }, 28 },
		{ "ADDX.l -(A0),-(A1)", { 0xd388 }, 40 },
		{ "SUBX.b -(A0),-(A1)", { 0x9308 }, 28 },
		{ "SUBX.w -(A0),-(A1)", { 0x9348 }, 28 },
		{ "CMPI.l #imm,(A0)", { 0x0c90, 0, 0 }, 26 },
		{ "ADDI.l #imm,(A0)", { 0x0690, 0, 0 }, 34 },
		{ "NEG.l (A0)", { 0x4490 }, 23 },
		{ "TST.b (A0)", { 0x4a10 }, 11 },
	};
	for (const auto &c : cases)
	{
		single s;
		s.a(0) = 0x2010;
		s.a(1) = 0x3010;
		const std::int32_t used = c.words.size() == 1 ? s.run({ c.words[0] }) : s.run({ c.words[0], c.words[1], c.words[2] });
		EXPECT_EQ(used, c.cycles) << c.what;
	}
	// SUB.w Dn,<ea> costs 4 more than ADD.w Dn,<ea> in every memory mode.
	for (unsigned ea = 0x10; ea <= 0x39; ea++)
		EXPECT_EQ(int(cpu_t::m68ki_cycles[0x9140 | ea]), int(cpu_t::m68ki_cycles[0xd140 | ea]) + 4) << std::hex << ea;
}

TEST(M68kArithMemory, EveryRowOfTheFamiliesHasItsHandler)
{
	const std::string families[] = { "add", "adda", "addi", "addq", "addx", "sub", "suba", "subi", "subq", "subx",
		"cmp", "cmpa", "cmpi", "cmpm", "neg", "negx", "clr", "tst" };
	unsigned rows = 0;
	for (unsigned i = 0; i < cpu_t::m68k_row_count; i++)
	{
		const std::string name = cpu_t::m68k_handler_names[i];
		const std::string mnemonic = name.substr(6, name.find('_', 6) - 6);
		for (const auto &f : families)
			if (mnemonic == f)
			{
				rows++;
				EXPECT_NE(cpu_t::m68k_handler_table[i], &cpu_t::m68k_op_pending) << name;
			}
	}
	EXPECT_EQ(rows, 491u);
}

// ---- Assembled program ----

TEST(M68kArithProgram, MultiPrecisionNegationAndBranchesSelfCheck)
{
	machine m;
	m.load(m68kasm::arith::image, m68kasm::arith::image_size);
	ASSERT_TRUE(m.run(200000));
	EXPECT_EQ(m.exit_code, 0u);
	EXPECT_EQ(m.failures, std::vector<std::uint16_t>{});
	EXPECT_EQ(m.checkpoints, (std::vector<std::uint16_t>{ 1, 2, 3, 4 }));
}

} // namespace
