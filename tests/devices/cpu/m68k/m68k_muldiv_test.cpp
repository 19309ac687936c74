// Word multiplies and divides, the zero-divide trap and the decimal
// instructions ABCD, SBCD and NBCD.
#include "m68k_alu_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using m68ktest::alu_fixture;
using namespace m68ktest;

// Bit 8 separates the signed form from the unsigned one, as in 0xc0c1 and 0xc1c1. All four take
// the low word of D1 as source and D0 as destination.
constexpr std::uint16_t mulu_d1_d0 = 0xc0c1, muls_d1_d0 = 0xc1c1, divu_d1_d0 = 0x80c1, divs_d1_d0 = 0x81c1;

TEST(M68kMultiply, Cases)
{
	struct mul_case
	{
		std::uint16_t opcode;
		std::uint32_t d0, d1, product, ccr;
	};
	// The same operands show the signed and unsigned readings: 0xffff * 0xffff is 0xfffe0001
	// unsigned, but -1 * -1 = 1 signed. Likewise 2 * 0xfffd is 0x1fffa or, as 2 * -3, 0xfffffffa.
	// Nonzero upper halves prove that only the low words are multiplied, and the last two rows are
	// zero for that reason.
	const mul_case cases[] = {
		{ mulu_d1_d0, 0x1234ffff, 0xabcdffff, 0xfffe0001, ccr_n },
		{ muls_d1_d0, 0x1234ffff, 0xabcdffff, 0x00000001, 0 },
		{ muls_d1_d0, 0x00008000, 0x00008000, 0x40000000, 0 },
		{ muls_d1_d0, 0x00000002, 0x0000fffd, 0xfffffffa, ccr_n },
		{ mulu_d1_d0, 0x00000002, 0x0000fffd, 0x0001fffa, 0 },
		{ mulu_d1_d0, 0xffff0000, 0x0000ffff, 0, ccr_z },
		{ muls_d1_d0, 0x0000ffff, 0xffff0000, 0, ccr_z },
	};
	for (const mul_case &c : cases)
		for (std::uint32_t ccr_in : { 0u, 0x1fu })
		{
			alu_fixture f;
			f.d(0) = c.d0;
			f.d(1) = c.d1;
			f.cpu.set_ccr(ccr_in);
			EXPECT_EQ(f.run({ c.opcode }), 76);
			EXPECT_EQ(f.d(0), c.product) << std::hex << c.opcode << " " << c.d0 << " " << c.d1;
			// X passes through from the input, while N and Z come from the 32-bit product. V and C
			// must end clear even when 0x1f set them before.
			EXPECT_EQ(f.ccr(), c.ccr | (ccr_in & ccr_x)) << std::hex << c.opcode << " " << c.d0 << " " << c.d1;
		}
}

TEST(M68kMultiply, SourceModes)
{
	alu_fixture f;
	f.d(2) = 3;
	f.run({ 0xc4fc, 0xfffe }); // mulu.w #$fffe,d2
	EXPECT_EQ(f.d(2), 3u * 0xfffe);
	f.d(2) = 3;
	f.run({ 0xc5fc, 0xfffe }); // muls.w #-2,d2
	EXPECT_EQ(f.d(2), 0xfffffffau);
	// muls.w d16(pc),d2 at an odd address: the bytes there, no fault.
	f.d(2) = 1;
	// The odd target 0x501 takes its high byte 0xff from the first word and its low byte 0xfe from
	// the second, which makes 0xfffe.
	f.m.poke16(0x500, 0x12ff);
	f.m.poke16(0x502, 0xfe34);
	f.run({ 0xc5fa, 0x0101 - 2 + 0x0000 }); // displacement from 0x402 to 0x501
	EXPECT_EQ(f.pc(), 0x404u);
	EXPECT_EQ(f.d(2), 0xfffffffeu); // 0xfffe = -2
}

// Divides against 64-bit arithmetic: quotient toward zero, remainder with
// the dividend's sign.
TEST(M68kDivide, RandomOracle)
{
	alu_fixture f;
	// The fixed seed gives the same operands in each run, so a reported failure can be repeated.
	std::mt19937 rng(2525);
	unsigned failures = 0;
	for (int i = 0; i < 6000; i++)
	{
		const bool sgn = i & 1;
		std::uint32_t dividend = rng(), divisor = rng() & 0xffff;
		// Even and odd i alternate unsigned and signed, and the shift by one gives both of them
		// each of the four operand shapes.
		switch ((i >> 1) % 4)
		{
		// Fully random dividends overflow 16 bits for most divisors. Shifting by 0 to 31 brings in
		// small ones, so that quotients that fit are also well covered.
		case 0: dividend >>= rng() % 32; break;
		// Half of these divisors are shifted down to a random width, the others are 0 or -1 to -7
		// as 16-bit values, which gives the signed divide small negative divisors.
		case 1: divisor = (rng() & 1) ? divisor >> (rng() % 16) : std::uint32_t(-std::int32_t(rng() % 8)) & 0xffff; break;
		case 2: dividend = sgn ? 0x80000000u : 0xffffffffu; break;
		default: break;
		}
		// Zero would trap and has its own test, so it becomes 1 here.
		if (divisor == 0)
			divisor = 1;
		const std::uint32_t ccr_in = rng() & 0x1f;
		std::uint32_t want_d0 = dividend, want_ccr;
		if (sgn)
		{
			// In 64 bits, -2147483648 / -1 is an ordinary 2147483648 and is caught by the range
			// check below; in 32 bits that division would itself overflow. C++ division truncates
			// toward zero, so r takes the dividend's sign.
			const std::int64_t n = std::int32_t(dividend), d = std::int16_t(divisor);
			const std::int64_t q = n / d, r = n - q * d;
			// On overflow D0 keeps the dividend, V is set and C cleared, and N, Z and X stay as
			// they came in.
			if (q < -32768 || q > 32767)
				want_ccr = (ccr_in & ~std::uint32_t(ccr_c)) | ccr_v;
			else
			{
				// The remainder goes to the upper word and the quotient to the lower. For -7 / 2,
				// q = -3 and r = -1 give 0xfffffffd.
				want_d0 = (std::uint32_t(r & 0xffff) << 16) | std::uint32_t(q & 0xffff);
				want_ccr = (ccr_in & ccr_x) | ((q & 0x8000) ? ccr_n : 0) | (q == 0 ? ccr_z : 0);
			}
		}
		else
		{
			const std::uint64_t q = dividend / divisor, r = dividend % divisor;
			if (q > 0xffff)
				want_ccr = (ccr_in & ~std::uint32_t(ccr_c)) | ccr_v;
			else
			{
				want_d0 = std::uint32_t((r << 16) | q);
				want_ccr = (ccr_in & ccr_x) | ((q & 0x8000) ? ccr_n : 0) | (q == 0 ? ccr_z : 0);
			}
		}
		f.d(0) = dividend;
		f.d(1) = divisor | 0xabcd0000u; // only the low word divides
		f.cpu.set_ccr(ccr_in);
		const std::int32_t cycles = f.run({ sgn ? divs_d1_d0 : divu_d1_d0 });
		// The first nine failures are printed and the rest only counted, so a broken divide does
		// not flood the output.
		if (f.d(0) != want_d0 || f.ccr() != want_ccr || cycles != (sgn ? 169 : 130))
			if (++failures < 10)
				ADD_FAILURE() << (sgn ? "divs " : "divu ") << std::hex << dividend << " / " << divisor << " ccr " << ccr_in
							  << ": got " << f.d(0) << " ccr " << f.ccr() << ", want " << want_d0 << " ccr " << want_ccr;
	}
	EXPECT_EQ(failures, 0u);
}

TEST(M68kDivide, Cases)
{
	struct div_case
	{
		std::uint16_t opcode;
		std::uint32_t dividend, divisor, d0, ccr;
	};
	const std::uint32_t in = ccr_n | ccr_z | ccr_x | ccr_c; // kept on overflow, but C
	// 100 / 7 is 14 remainder 2, hence 0x0002000e. 0x10000 / 1 and 0xffffffff / 0xffff (0x10001)
	// both miss 16 bits, so D0 stays whole. 7 / -2 is -3 remainder 1, or 0x0001fffd.
	const div_case cases[] = {
		{ divu_d1_d0, 100, 7, 0x0002000e, 0 },
		{ divu_d1_d0, 0x00010000, 1, 0x00010000, ccr_n | ccr_z | ccr_x | ccr_v },
		{ divu_d1_d0, 0xffffffff, 0xffff, 0xffffffff, ccr_n | ccr_z | ccr_x | ccr_v },
		{ divs_d1_d0, std::uint32_t(-7), 2, 0xfffffffd, ccr_n },
		{ divs_d1_d0, 7, 0xfffe, 0x0001fffd, ccr_n },
		{ divs_d1_d0, 0x80000000, 1, 0x80000000, ccr_n | ccr_z | ccr_x | ccr_v },
		{ divs_d1_d0, 0x80000000, 0xffff, 0x80000000, ccr_n | ccr_z | ccr_x | ccr_v },
	};
	for (const div_case &c : cases)
	{
		alu_fixture f;
		f.d(0) = c.dividend;
		f.d(1) = c.divisor;
		f.cpu.set_ccr(in);
		f.run({ c.opcode });
		EXPECT_EQ(f.d(0), c.d0) << std::hex << c.opcode << " " << c.dividend << " / " << c.divisor;
		// Rows with V list their kept X already; for the others X is added here, because a divide
		// that fits replaces N, Z, V and C but not X.
		EXPECT_EQ(f.ccr(), c.ccr | (c.ccr & ccr_v ? 0 : ccr_x)) << std::hex << c.opcode << " " << c.dividend << " / " << c.divisor;
	}
}

TEST(M68kDivide, MinimumByMinusOneOverflowsFromMemoryToo)
{
	alu_fixture f;
	f.a(0) = 0x2000;
	f.m.poke16(0x2000, 0xffff);
	f.d(0) = 0x80000000;
	f.cpu.set_ccr(ccr_x | ccr_c);
	// The cost is the register form's 169 plus 4 for the (A0)+ source. The address step stays
	// although the quotient is discarded.
	EXPECT_EQ(f.run({ 0x81d8 }), 173); // divs.w (a0)+,d0
	EXPECT_EQ(f.d(0), 0x80000000u);
	EXPECT_EQ(f.ccr(), ccr_x | ccr_v);
	EXPECT_EQ(f.a(0), 0x2002u);
}

TEST(M68kDivide, ByZeroTrapsWithEveryFlagKept)
{
	struct zero_case
	{
		std::vector<std::uint16_t> words;
		std::uint32_t pc_after; // stacked
		std::uint32_t a0_after;
		std::int32_t cycles;
	};
	// Each cost is the divide's normal time plus 44 for the trap, as in 130 + 44 = 174 for DIVU
	// and 169 + 44 = 213 for DIVS. The stacked PC is past all extension words. The steps of (A0)+
	// and -(A0) are kept, giving 0x2002 and 0x1ffe.
	const zero_case cases[] = {
		{ { divu_d1_d0 }, 0x402, 0x2000, 174 },
		{ { divs_d1_d0 }, 0x402, 0x2000, 213 },
		{ { 0x80fc, 0x0000 }, 0x404, 0x2000, 134 + 44 }, // divu.w #0,d0
		{ { 0x80d8 }, 0x402, 0x2002, 134 + 44 },         // divu.w (a0)+,d0
		{ { 0x81e0 }, 0x402, 0x1ffe, 175 + 44 },         // divs.w -(a0),d0
		{ { 0x81f9, 0x0000, 0x2000 }, 0x406, 0x2000, 181 + 44 }, // divs.w $2000.l,d0
	};
	for (const zero_case &c : cases)
		for (std::uint32_t ccr_in : { 0u, 0x1fu, unsigned(ccr_c | ccr_z) })
		{
			alu_fixture f;
			f.a(0) = 0x2000;
			f.d(0) = 0x12345678;
			// The upper half is nonzero on purpose: the divisor is the low word, so this must
			// still count as zero.
			f.d(1) = 0xffff0000;
			f.cpu.set_ccr(ccr_in);
			std::uint32_t a = alu_fixture::code;
			// All words are stored first because run() below is handed just the opcode; the
			// immediate or the absolute address must already be in place behind it.
			for (std::uint16_t w : c.words)
			{
				f.m.poke16(a, w);
				a += 2;
			}
			EXPECT_EQ(f.run({ c.words[0] }), c.cycles) << std::hex << c.words[0];
			EXPECT_EQ(f.pc(), alu_fixture::handler_zero_divide);
			EXPECT_EQ(f.d(0), 0x12345678u);
			EXPECT_EQ(f.a(0), c.a0_after) << std::hex << c.words[0];
			EXPECT_EQ(f.ccr(), ccr_in);
			const std::uint32_t sp = f.a(7);
			// The short frame holds SR at 0, the PC at 2 and the vector offset at 6, which for
			// vector 5 is 20.
			EXPECT_EQ(f.m.word(sp) & 0x1f, ccr_in);
			EXPECT_EQ(f.m.lng(sp + 2), c.pc_after) << std::hex << c.words[0];
			EXPECT_EQ(f.m.word(sp + 6), 5 * 4);
		}
}

TEST(M68kDivide, ImmediateSignedCosts173)
{
	alu_fixture f;
	f.d(0) = 100;
	EXPECT_EQ(f.run({ 0x81fc, 0x0007 }), 173);
	EXPECT_EQ(f.d(0), 0x0002000eu);
}

// Decimal references from plain decimal arithmetic.
std::uint32_t to_bcd(unsigned v) { return ((v / 10) << 4) | (v % 10); }
// No digit check is made, so 0x0a decodes to 10 just as 0x10 does. The exhaustive test therefore
// also demands a low digit under 10. The encoder above is for values up to 99.
unsigned from_bcd(std::uint32_t b) { return (b >> 4) * 10 + (b & 15); }

constexpr std::uint16_t abcd_d1_d0 = 0xc101, sbcd_d1_d0 = 0x8101, nbcd_d0 = 0x4800;

TEST(M68kDecimal, ExhaustiveOverPackedDecimal)
{
	alu_fixture f;
	unsigned failures = 0;
	// NBCD has one operand, so its loop over d runs once. With both X and both Z inputs that makes
	// 2 * 40000 + 400 = 80400 instructions.
	for (unsigned op = 0; op < 3; op++)
		for (unsigned s = 0; s < 100; s++)
			for (unsigned d = 0; d < (op == 2 ? 1u : 100u); d++)
				for (unsigned x = 0; x < 2; x++)
					for (bool z_in : { false, true })
					{
						// NBCD negates its one operand, held in D0 like the others' destination.
						const unsigned dst = op == 2 ? s : d;
						int value;
						if (op == 0)
							value = int(s + d + x);
						else if (op == 1)
							value = int(d) - int(s) - int(x);
						else
							value = -int(s) - int(x);
						// A borrow and a carry past 99 set the same flags. Adding 100 before the
						// remainder keeps it nonnegative: the lowest value, 0 - 99 - 1 = -100,
						// gives 0 with a borrow.
						const bool carry = value < 0 || value > 99;
						const unsigned r = unsigned((value + 100) % 100);
						f.d(0) = 0xabcdef00u | to_bcd(dst);
						f.d(1) = 0x12345600u | to_bcd(s);
						f.cpu.set_ccr((x ? ccr_x : 0) | (z_in ? ccr_z : 0));
						f.run({ op == 0 ? abcd_d1_d0 : op == 1 ? sbcd_d1_d0 : nbcd_d0 });
						const bool nothing = op == 2 && s + x == 0;
						const std::uint32_t got = f.d(0) & 0xff;
						const bool z = f.ccr() & ccr_z;
						// Z may be cleared but not set, so that a chain of bytes reports zero for
						// the whole number: it survives only if it came in set and this byte is
						// zero. X and C must agree, and the upper 24 bits of D0 must stay. N and V
						// are left to the single cases.
						const bool ok = (f.d(0) >> 8) == 0xabcdef && from_bcd(got) == r && (got & 0x0f) < 10
							&& bool(f.ccr() & ccr_c) == carry && bool(f.ccr() & ccr_x) == carry && z == (z_in && r == 0)
							&& (!nothing || got == to_bcd(dst));
						if (!ok && ++failures < 10)
							ADD_FAILURE() << "op " << op << " s " << s << " d " << d << " x " << x << ": got 0x" << std::hex << got
										  << " ccr 0x" << f.ccr();
					}
	EXPECT_EQ(failures, 0u);
}

TEST(M68kDecimal, Cases)
{
	struct bcd_case
	{
		const char *what;
		std::uint16_t opcode;
		std::uint32_t src, dst, ccr_in; // NBCD: dst is its operand
		std::uint32_t result, ccr;
	};
	// V reflects bit 7 changing during the decimal correction. 0x38 + 0x45 is 0x7d in binary and
	// 0x83 once corrected, so ABCD sets it; 0 - 0x50 is 0xb0 and then 0x50, so NBCD sets it. For
	// bytes that are not decimal the same steps apply: 0xff + 0xff + 1 = 0x1ff, plus 0x06 and 0x60
	// is 0x265, stored as 0x65 with a carry.
	const bcd_case cases[] = {
		{ "abcd 01+99", abcd_d1_d0, 0x01, 0x99, ccr_z, 0x00, ccr_x | ccr_c | ccr_z },
		{ "abcd 01+99 z clear", abcd_d1_d0, 0x01, 0x99, 0, 0x00, ccr_x | ccr_c },
		{ "abcd 38+45", abcd_d1_d0, 0x38, 0x45, 0, 0x83, ccr_n | ccr_v },
		{ "abcd 09+09+x", abcd_d1_d0, 0x09, 0x09, ccr_x, 0x19, 0 },
		{ "sbcd 00-01", sbcd_d1_d0, 0x01, 0x00, 0, 0x99, ccr_x | ccr_c | ccr_n },
		{ "sbcd 10-01", sbcd_d1_d0, 0x01, 0x10, 0, 0x09, 0 },
		{ "sbcd 42-19", sbcd_d1_d0, 0x19, 0x42, 0, 0x23, 0 },
		{ "sbcd 00-00-x", sbcd_d1_d0, 0x00, 0x00, ccr_x, 0x99, ccr_x | ccr_c | ccr_n },
		{ "nbcd 01", nbcd_d0, 0, 0x01, 0, 0x99, ccr_x | ccr_c | ccr_n },
		{ "nbcd 50", nbcd_d0, 0, 0x50, 0, 0x50, ccr_x | ccr_c | ccr_v },
		{ "nbcd 99", nbcd_d0, 0, 0x99, 0, 0x01, ccr_x | ccr_c },
		{ "nbcd 00+x", nbcd_d0, 0, 0x00, ccr_x, 0x99, ccr_x | ccr_c | ccr_n },
		{ "nbcd 00", nbcd_d0, 0, 0x00, ccr_n | ccr_v | ccr_c | ccr_z, 0x00, ccr_z },
		// Bytes that are not packed decimal.
		{ "abcd 0a+00", abcd_d1_d0, 0x00, 0x0a, 0, 0x10, 0 },
		{ "abcd ff+ff+x", abcd_d1_d0, 0xff, 0xff, ccr_x, 0x65, ccr_x | ccr_c },
		{ "sbcd 00-0b", sbcd_d1_d0, 0x0b, 0x00, 0, 0x8f, ccr_x | ccr_c | ccr_n },
		{ "nbcd 0a", nbcd_d0, 0, 0x0a, 0, 0x90, ccr_x | ccr_c | ccr_n },
	};
	for (const bcd_case &c : cases)
	{
		alu_fixture f;
		f.d(0) = 0x77777700 | c.dst;
		f.d(1) = 0x55555500 | c.src;
		f.cpu.set_ccr(c.ccr_in);
		EXPECT_EQ(f.run({ c.opcode }), 10) << c.what;
		EXPECT_EQ(f.d(0), 0x77777700 | c.result) << c.what;
		// V is fixed only where the case gives it; every other flag always.
		EXPECT_EQ(f.ccr(), c.ccr) << c.what;
	}
}

// The data accesses of one instruction, in order.
std::vector<bus_access> data_accesses(const machine &m)
{
	// Whole entries are returned and not just addresses, because a byte access is told apart from
	// its neighbour in the same word by mem_mask.
	std::vector<bus_access> out;
	for (const auto &b : m.log)
		if ((b.fc & 3) == 1)
			out.push_back(b);
	return out;
}

TEST(M68kDecimal, MemoryFormsStepAyThenAx)
{
	{
		alu_fixture f;
		// A byte step on A7 is 2, and both operands use the same register, so the source is read
		// at 0x2ffe and the destination at 0x2ffc. Reading them the other way round would store
		// the sum 0x46 at the wrong address.
		f.a(7) = 0x3000;
		f.m.poke16(0x2ffe, 0x1200); // source at A7 - 2
		f.m.poke16(0x2ffc, 0x3400); // destination at A7 - 4
		f.m.logging = true;
		EXPECT_EQ(f.run({ 0xcf0f }), 31); // abcd -(a7),-(a7)
		const auto acc = data_accesses(f.m);
		ASSERT_EQ(acc.size(), 3u);
		EXPECT_FALSE(acc[0].write);
		EXPECT_EQ(acc[0].address, 0x2ffeu);
		EXPECT_EQ(acc[0].mem_mask, 0xff00);
		EXPECT_EQ(acc[1].address, 0x2ffcu);
		EXPECT_TRUE(acc[2].write);
		EXPECT_EQ(acc[2].address, 0x2ffcu);
		EXPECT_EQ(f.byte(0x2ffc), 0x46);
		EXPECT_EQ(f.a(7), 0x2ffcu);
	}
	{
		alu_fixture f;
		f.a(0) = 0x3000;
		// Both bytes lie in one bus word, so the logged addresses could not show the order. The
		// masks do: 0x00ff is the odd source byte, read first, and 0xff00 the even destination.
		f.m.poke16(0x2ffe, 0x0506); // destination 0x05 at A0 - 2, source 0x06 at A0 - 1
		f.m.logging = true;
		f.run({ 0xc108 }); // abcd -(a0),-(a0)
		const auto acc = data_accesses(f.m);
		ASSERT_EQ(acc.size(), 3u);
		EXPECT_EQ(acc[0].mem_mask, 0x00ff); // A0 - 1, odd byte
		EXPECT_EQ(acc[1].mem_mask, 0xff00); // A0 - 2
		EXPECT_EQ(f.byte(0x2ffe), 0x11);
		EXPECT_EQ(f.a(0), 0x2ffeu);
	}
	{
		alu_fixture f; // sbcd -(a1),-(a2)
		// Two different registers step by 1 each, and 42 - 19 = 23 confirms which operand is
		// subtracted from which.
		f.a(1) = 0x2001;
		f.a(2) = 0x2101;
		f.m.ram[0x2000] = 0x19;
		f.m.ram[0x2100] = 0x42;
		f.run({ 0x8509 });
		EXPECT_EQ(f.byte(0x2100), 0x23);
		EXPECT_EQ(f.a(1), 0x2000u);
		EXPECT_EQ(f.a(2), 0x2100u);
	}
}

TEST(M68kDecimal, NbcdOfZeroWritesNothingAndSetsVBeforeItsWrite)
{
	{
		alu_fixture f;
		f.a(0) = 0x2000;
		// With X set, 0 - 0 - 1 gives 99, so a zero operand is still written back in this case.
		f.cpu.set_ccr(ccr_x | ccr_n | ccr_v | ccr_c);
		f.m.logging = true;
		f.run({ 0x4810 }); // nbcd (a0) of 0 with X set
		EXPECT_EQ(f.byte(0x2000), 0x99);
	}
	{
		alu_fixture f;
		f.a(0) = 0x2000;
		// With X clear the result equals the operand and no write takes place. N, V and C are
		// cleared all the same, and Z stays set.
		f.cpu.set_ccr(ccr_n | ccr_v | ccr_c | ccr_z);
		f.m.logging = true;
		f.run({ 0x4810 });
		for (const auto &b : data_accesses(f.m))
			EXPECT_FALSE(b.write);
		EXPECT_EQ(f.ccr(), ccr_z);
	}
	{
		// 0x50 gives V = 1; before the write X, C, N and Z are the old ones.
		alu_fixture f;
		f.a(0) = 0x2000;
		f.m.ram[0x2000] = 0x50;
		f.cpu.set_ccr(ccr_n | ccr_z);
		std::vector<std::uint32_t> seen;
		// The callback samples the flags at the moment of the write, which a check after the
		// instruction cannot see. It captures f and seen by reference, and both outlive the run.
		f.m.on_access = [&](const bus_access &b) {
			if (b.write && b.address == 0x2000)
				seen.push_back(f.cpu.sr_value() & 0x1f);
		};
		f.run({ 0x4810 });
		ASSERT_EQ(seen.size(), 1u);
		EXPECT_EQ(seen[0], ccr_n | ccr_z | ccr_v);
		// After the write the borrow sets X and C, and the result 0x50, nonzero with bit 7 clear,
		// removes the old Z and N.
		EXPECT_EQ(f.ccr(), ccr_x | ccr_c | ccr_v);
		EXPECT_EQ(f.byte(0x2000), 0x50);
	}
}

} // namespace
