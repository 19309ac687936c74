// Shifts and rotates: every instruction and size against a one-bit-at-a-time
// reference, the fixed cases, the per-bit charge and the memory forms.
#include "m68k_alu_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using m68ktest::alu_fixture;
using namespace m68ktest;

// kind: 0 AS, 1 LS, 2 ROX, 3 RO (opcode bits 3-4)
const char *const kind_names[2][4] = { { "asr", "lsr", "roxr", "ror" }, { "asl", "lsl", "roxl", "rol" } };

// Outcome of one shift: the value masked to the operand width, and all five condition code bits.
struct expect_t
{
	std::uint32_t value;
	std::uint32_t ccr;
};

// The instruction applied one bit step at a time.
expect_t reference(unsigned kind, bool left, unsigned width, std::uint32_t v, unsigned n, std::uint32_t ccr_in)
{
	// Width 32 is handled apart because shifting a 32-bit one by 32 is undefined in C++.
	const std::uint32_t mask = width == 32 ? 0xffffffffu : (1u << width) - 1;
	const std::uint32_t top = 1u << (width - 1);
	v &= mask;
	std::uint32_t x = (ccr_in & ccr_x) ? 1 : 0;
	std::uint32_t out = 0;
	bool overflow = false;
	for (unsigned i = 0; i < n; i++)
	{
		// Both end bits are sampled before v moves, since the step below needs the old ones.
		const std::uint32_t msb = (v & top) ? 1 : 0, lsb = v & 1;
		if (left)
		{
			out = msb;
			// The bit entering at the bottom is the one that just left for RO, the running X for
			// ROX, and zero for AS and LS.
			const std::uint32_t in = kind == 3 ? msb : kind == 2 ? x : 0;
			v = ((v << 1) | in) & mask;
			// V is sticky: it is set if the sign changes at any step, not just between start and
			// end. Shifting byte 0xff left by 8 keeps the sign for seven steps and loses it on the
			// eighth, which sets V.
			if (kind == 0 && ((v & top) ? 1 : 0) != msb)
				overflow = true;
		}
		else
		{
			out = lsb;
			// AS to the right re-enters the old sign bit, so 0x80000000 shifted by 32 or more ends
			// as 0xffffffff.
			const std::uint32_t in = kind == 0 ? msb : kind == 3 ? lsb : kind == 2 ? x : 0;
			v = (v >> 1) | (in ? top : 0);
		}
		// Updating X inside the loop makes value and X one ring of width + 1 bits. A byte rotated
		// 9 times through X therefore returns to its start with X unchanged.
		if (kind == 2)
			x = out;
	}
	std::uint32_t ccr = ccr_in & ccr_x;
	if (n == 0)
	{
		// A zero count leaves X alone and clears C, except for ROX, where C takes a copy of X.
		if (kind == 2 && x)
			ccr |= ccr_c;
	}
	else
	{
		// ROX, AS and LS set X and C together from the last bit out. RO changes C alone and keeps
		// the incoming X.
		if (kind == 2)
			ccr = (x ? ccr_x | ccr_c : 0);
		else if (kind == 3)
			ccr |= out ? ccr_c : 0;
		else
			ccr = out ? ccr_x | ccr_c : 0;
		if (overflow)
			ccr |= ccr_v;
	}
	if (v & top)
		ccr |= ccr_n;
	if (v == 0)
		ccr |= ccr_z;
	return { v, ccr };
}

// Builds the opcode of a register shift. With count_reg set, field is the number of the data
// register holding the count; otherwise it is the immediate count, with 0 standing for 8.
// Arguments are not masked, so callers must keep them in range. For lsl.l #3,d0: 0xe000 + 0x600 +
// 0x100 + 0x80 + 0x8 = 0xe788.
std::uint16_t register_opcode(unsigned kind, bool left, unsigned size, bool count_reg, unsigned field, unsigned dy)
{
	return std::uint16_t(0xe000 | (field << 9) | (left ? 0x100 : 0) | (size << 6) | (count_reg ? 0x20 : 0) | (kind << 3) | dy);
}

TEST(M68kShift, RegisterFormsMatchTheBitStepReference)
{
	alu_fixture f;
	// The constant seed gives the same extra operands on every run, so a failure can be repeated.
	std::mt19937 rng(25);
	const std::uint32_t patterns[] = { 0, 1, 0x80, 0x7f, 0xff, 0x8000, 0x7fff, 0xffff, 0x80000000u, 0x7fffffffu,
		0xffffffffu, 0x40000000u, 0x4000, 0x40, 0xc0000001u, 0xa5a5a5a5u, 0x5a5a5a5au };
	std::vector<std::uint32_t> operands(std::begin(patterns), std::end(patterns));
	for (int i = 0; i < 8; i++)
		operands.push_back(rng());
	unsigned failures = 0;
	for (unsigned size = 0; size < 3; size++)
	{
		const unsigned w = 8u << size;
		// The counts surround the operand width and the 6-bit limit. Values over 63 wrap: 64 and
		// 128 act as 0, and 0x41 acts as 1.
		const unsigned counts[] = { 0, 1, w - 1, w, w + 1, 32, 33, 63, 64, 0x41, 128, 40, 9, 17 };
		for (unsigned kind = 0; kind < 4; kind++)
			for (bool left : { false, true })
				for (std::uint32_t operand : operands)
					for (std::uint32_t ccr_in : { 0u, 0x1fu, unsigned(ccr_x), unsigned(ccr_c | ccr_v) })
					{
						const std::uint32_t high = 0xdeadbeefu;
						// Compares D3, the flags and the cycle count with the reference for an
						// effective count n. The bits of D3 above the operand must still come from
						// 0xdeadbeef, and the charge is 13 cycles plus 3 per bit.
						auto check = [&](unsigned n, bool count_reg, std::int32_t cycles) {
							const expect_t e = reference(kind, left, w, operand, n, ccr_in);
							const std::uint32_t mask = w == 32 ? 0xffffffffu : (1u << w) - 1;
							const std::uint32_t want = (high & ~mask) | e.value;
							if (f.d(3) != want || f.ccr() != e.ccr || cycles != 13 + 3 * std::int32_t(n))
							{
								// Only the first 19 mismatches are printed, but all are counted,
								// so the check on failures at the end still fails the test.
								if (++failures < 20)
									ADD_FAILURE() << kind_names[left][kind] << "." << "bwl"[size] << (count_reg ? " reg " : " #")
												  << n << " of 0x" << std::hex << operand << " ccr 0x" << ccr_in << ": got 0x"
												  << f.d(3) << " ccr 0x" << f.ccr() << ", want 0x" << want << " ccr 0x" << e.ccr
												  << std::dec << ", cycles " << cycles;
							}
						};
						for (unsigned count : counts)
						{
							f.d(3) = (high & ~((w == 32 ? 0xffffffffu : (1u << w) - 1))) | (operand & (w == 32 ? 0xffffffffu : (1u << w) - 1));
							f.d(5) = count | 0xffffff00u; // only bits 0-5 count
							f.cpu.set_ccr(ccr_in);
							const std::int32_t cycles = f.run({ register_opcode(kind, left, size, true, 5, 3) });
							// The reference gets the count already reduced modulo 64, because it
							// performs as many steps as it is told.
							check(count & 63, true, cycles);
						}
						// Immediate counts run from 1 to 8; n & 7 turns 8 into the field value 0
						// that encodes it.
						for (unsigned n = 1; n <= 8; n++)
						{
							f.d(3) = (high & ~((w == 32 ? 0xffffffffu : (1u << w) - 1))) | (operand & (w == 32 ? 0xffffffffu : (1u << w) - 1));
							f.cpu.set_ccr(ccr_in);
							const std::int32_t cycles = f.run({ register_opcode(kind, left, size, false, n & 7, 3) });
							check(n, false, cycles);
						}
					}
	}
	EXPECT_EQ(failures, 0u);
}

// One hand-written case whose expected numbers are literals, so these checks do not depend on
// reference().
struct fixed_shift_case
{
	const char *what;
	unsigned kind;
	bool left;
	unsigned size;
	bool count_reg;
	// The unreduced count. The register form loads it into D1 as it stands; the immediate form
	// encodes its low three bits.
	unsigned count;
	std::uint32_t operand;
	std::uint32_t ccr_in;
	// Expected low part of D0 at the operand size; the bits above it must keep the 0x5a filler.
	std::uint32_t result;
	std::uint32_t ccr; // X N Z V C
	// Cycles above the base of 13, at 3 per bit of the count modulo 64: a count of 40 adds 120, a
	// count of 64 adds nothing.
	std::int32_t extra;
};

TEST(M68kShift, FixedCases)
{
	// Counts at and just past the width separate the last bit out from the result. Shifting
	// 0xffffffff left by 32 pushes out a one and sets X and C; the 33rd step pushes out a zero and
	// clears both.
	const fixed_shift_case cases[] = {
		{ "lsl.l 32", 1, true, 2, true, 32, 0x00000001, 0, 0, ccr_x | ccr_c | ccr_z, 96 },
		{ "lsl.l 33", 1, true, 2, true, 33, 0xffffffff, ccr_x | ccr_c, 0, ccr_z, 99 },
		{ "lsr.l 32", 1, false, 2, true, 32, 0x80000000, 0, 0, ccr_x | ccr_c | ccr_z, 96 },
		{ "asl.b #8 ff", 0, true, 0, false, 8, 0xff, 0, 0, ccr_x | ccr_c | ccr_v | ccr_z, 24 },
		{ "asl.b #8 00", 0, true, 0, false, 8, 0x00, ccr_x | ccr_c | ccr_v, 0, ccr_z, 24 },
		{ "asl.w #1 4000", 0, true, 1, false, 1, 0x4000, 0, 0x8000, ccr_v | ccr_n, 3 },
		{ "asr.l 40", 0, false, 2, true, 40, 0x80000000, 0, 0xffffffff, ccr_x | ccr_c | ccr_n, 120 },
		{ "lsl.b 64", 1, true, 0, true, 64, 0x81, ccr_x | ccr_c | ccr_v, 0x81, ccr_x | ccr_n, 0 },
		{ "asr.w 128", 0, false, 1, true, 128, 0, ccr_c, 0, ccr_z, 0 },
		{ "roxl.w 64 X", 2, true, 1, true, 64, 0x1234, ccr_x, 0x1234, ccr_x | ccr_c, 0 },
		{ "roxr.l 128 noX", 2, false, 2, true, 128, 0x1234, ccr_c, 0x1234, 0, 0 },
		{ "lsr.b 0x41", 1, false, 0, true, 0x41, 0x03, 0, 0x01, ccr_x | ccr_c, 3 },
		{ "ror.w 16", 3, false, 1, true, 16, 0x8001, 0, 0x8001, ccr_c | ccr_n, 48 },
		{ "rol.b 8", 3, true, 0, true, 8, 0x01, ccr_x, 0x01, ccr_x | ccr_c, 24 },
		{ "roxr.b 9 X", 2, false, 0, true, 9, 0x5a, ccr_x, 0x5a, ccr_x | ccr_c, 27 },
		{ "roxl.l 33", 2, true, 2, true, 33, 0x12345678, ccr_x, 0x12345678, ccr_x | ccr_c, 99 },
		{ "roxr.l #1", 2, false, 2, false, 1, 0x00000001, ccr_x, 0x80000000, ccr_x | ccr_c | ccr_n, 3 },
	};
	for (const fixed_shift_case &c : cases)
	{
		alu_fixture f;
		f.d(0) = 0x5a5a5a5a;
		const std::uint32_t mask = c.size == 0 ? 0xff : c.size == 1 ? 0xffff : 0xffffffff;
		// The operand is ORed in without a mask, so a case must not give one wider than its size.
		f.d(0) = (f.d(0) & ~mask) | c.operand;
		f.d(1) = c.count;
		f.cpu.set_ccr(c.ccr_in);
		const std::int32_t cycles = f.run({ register_opcode(c.kind, c.left, c.size, c.count_reg, c.count_reg ? 1 : c.count & 7, 0) });
		EXPECT_EQ(f.d(0), (0x5a5a5a5au & ~mask) | c.result) << c.what;
		EXPECT_EQ(f.ccr(), c.ccr) << c.what;
		EXPECT_EQ(cycles, 13 + c.extra) << c.what;
	}
}

TEST(M68kShift, LslLongByThreeCosts22)
{
	alu_fixture f;
	f.d(0) = 1;
	// 13 + 3 * 3 = 22 cycles, using an opcode written out by hand rather than built by
	// register_opcode().
	EXPECT_EQ(f.run({ 0xe788 }), 22); // lsl.l #3,d0
	EXPECT_EQ(f.d(0), 8u);
}

} // namespace

namespace {

// Builds the opcode of a memory shift. Size bits of 11 mark this form, and the kind moves up to
// bits 9-10. mode_reg is the six-bit effective address, where 0x10 means (a0): kind 2 to the left
// gives 0xe5d0.
std::uint16_t memory_opcode(unsigned kind, bool left, unsigned mode_reg)
{
	return std::uint16_t(0xe0c0 | (kind << 9) | (left ? 0x100 : 0) | mode_reg);
}

TEST(M68kShiftMemory, OneBitOnAWordMatchesTheReference)
{
	const std::uint16_t words[] = { 0x0000, 0x0001, 0x4000, 0x8000, 0xc000, 0x7fff, 0xffff, 0x8001, 0x5555, 0xaaaa };
	for (unsigned kind = 0; kind < 4; kind++)
		for (bool left : { false, true })
			for (std::uint16_t w : words)
				for (std::uint32_t ccr_in : { 0u, 0x1fu, unsigned(ccr_x) })
				{
					alu_fixture f;
					f.a(0) = 0x2000;
					f.m.poke16(0x2000, w);
					f.cpu.set_ccr(ccr_in);
					// The memory form has no per-bit charge, so the expected cycles are the table
					// entry for the opcode.
					EXPECT_EQ(f.run({ memory_opcode(kind, left, 0x10) }), f.cpu.m68ki_cycles[memory_opcode(kind, left, 0x10)]);
					const expect_t e = reference(kind, left, 16, w, 1, ccr_in);
					EXPECT_EQ(f.m.word(0x2000), e.value) << kind_names[left][kind] << " " << std::hex << w;
					EXPECT_EQ(f.ccr(), e.ccr) << kind_names[left][kind] << " " << std::hex << w << " ccr " << ccr_in;
				}
}

TEST(M68kShiftMemory, AddressingModesReachTheirWord)
{
	struct mode_case
	{
		std::uint16_t opcode;
		std::vector<std::uint16_t> ext;
		// Address of the word that must be shifted, after any predecrement, displacement or index.
		std::uint32_t address;
		std::uint32_t a0_after;
	};
	const mode_case cases[] = {
		{ 0xe3d0, {}, 0x2000, 0x2000 },               // lsl.w (a0)
		{ 0xe3d8, {}, 0x2000, 0x2002 },               // lsl.w (a0)+
		{ 0xe3e0, {}, 0x1ffe, 0x1ffe },               // lsl.w -(a0)
		{ 0xe3e8, { 0xfffe }, 0x1ffe, 0x2000 },       // lsl.w -2(a0)
		{ 0xe3f0, { 0x1004 }, 0x2006, 0x2000 },       // lsl.w 4(a0,d1.w), d1 = 2
		{ 0xe3f8, { 0x3000 }, 0x3000, 0x2000 },       // lsl.w $3000.w
		{ 0xe3f9, { 0x0000, 0x3002 }, 0x3002, 0x2000 }, // lsl.w $3002.l
	};
	for (const mode_case &c : cases)
	{
		alu_fixture f;
		f.a(0) = 0x2000;
		// The upper half is set so that an index wrongly taken as a long would miss. Only the low
		// word counts: 0x2000 + 2 + 4 = 0x2006.
		f.d(1) = 0xffff0002;
		f.m.poke16(c.address, 0x0101);
		std::vector<std::uint16_t> words{ c.opcode };
		words.insert(words.end(), c.ext.begin(), c.ext.end());
		// The extension words must be in memory before the run, which is given just the opcode.
		// Afterwards a is the address behind the last word, where PC has to end.
		std::uint32_t a = alu_fixture::code;
		for (std::uint16_t w : words)
		{
			f.m.poke16(a, w);
			a += 2;
		}
		f.run({ c.opcode });
		EXPECT_EQ(f.m.word(c.address), 0x0202) << std::hex << c.opcode;
		EXPECT_EQ(f.a(0), c.a0_after) << std::hex << c.opcode;
		EXPECT_EQ(f.pc(), a) << std::hex << c.opcode;
	}
}

TEST(M68kShiftMemory, RotatesThroughXStoreXAndCBeforeTheWrite)
{
	struct order_case
	{
		std::uint16_t opcode;
		std::uint16_t word;
		// The flags as they stand while the result is being written, not those after the
		// instruction.
		std::uint32_t ccr_at_write;
	};
	// Old flags N and Z set, X and C clear; the shifted-out bit is 1.
	const order_case cases[] = {
		{ 0xe5d0, 0x8001, ccr_n | ccr_z | ccr_x | ccr_c }, // roxl.w (a0): X, C new; N, Z old
		{ 0xe4d0, 0x0003, ccr_n | ccr_z | ccr_x | ccr_c }, // roxr.w (a0)
		{ 0xe1d0, 0x8001, ccr_n | ccr_z },                 // asl.w (a0): all old
		{ 0xe6d0, 0x0001, ccr_n | ccr_z },                 // ror.w (a0)
	};
	for (const order_case &c : cases)
	{
		alu_fixture f;
		f.a(0) = 0x2000;
		f.m.poke16(0x2000, c.word);
		// N and Z together cannot describe any result, so seeing both during the write proves they
		// are still the old ones.
		f.cpu.set_ccr(ccr_n | ccr_z);
		std::vector<std::uint32_t> seen;
		// The hook samples the status register at the moment of the write, which reading it after
		// the run could not show.
		f.m.on_access = [&](const m68ktest::bus_access &b) {
			if (b.write && b.address == 0x2000)
				seen.push_back(f.cpu.sr_value() & 0x1f);
		};
		f.run({ c.opcode });
		// Exactly one write may reach the operand; the assertion also protects the use of seen[0]
		// below.
		ASSERT_EQ(seen.size(), 1u) << std::hex << c.opcode;
		EXPECT_EQ(seen[0], c.ccr_at_write) << std::hex << c.opcode;
	}
}

TEST(M68kShiftMemory, OddAddressFaultsBeforeAnyAccess)
{
	alu_fixture f;
	f.a(0) = 0x2001;
	f.m.poke16(0x2000, 0x1234);
	f.m.poke16(0x2002, 0x5678);
	f.cpu.set_ccr(ccr_x | ccr_v);
	f.m.logging = true;
	f.run({ 0xe0d8 }); // asr.w (a0)+
	EXPECT_EQ(f.pc(), alu_fixture::handler_address_error);
	// The post-increment is kept although the access faulted: 0x2001 + 2 = 0x2003. The flags and
	// both neighbouring words stay as they were.
	EXPECT_EQ(f.a(0), 0x2003u);
	EXPECT_EQ(f.m.word(0x2000), 0x1234);
	EXPECT_EQ(f.m.word(0x2002), 0x5678);
	EXPECT_EQ(f.ccr(), ccr_x | ccr_v);
	EXPECT_EQ(f.cpu.m_addr_error_address, 0x2001u);
	EXPECT_EQ(f.cpu.m_addr_error_access, 0x10u); // a read
	// Other logged traffic is allowed; only the two words around the odd address must not appear.
	for (const auto &b : f.m.log)
		EXPECT_FALSE(b.address == 0x2000 || b.address == 0x2002) << std::hex << b.address;
}

} // namespace
