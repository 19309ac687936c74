// 68070 timing: every row's base count against the timing rule, worked out
// here from the operand, destination, base and fixed-count tables, and the
// exception counts.
#include "devices/cpu/m68k/m68kcpu.h"
#include "m68k_test_machine.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using cpu = m68000_base_device;

// The order matters: from AW onwards the register bits are part of the mode, and
// NamedModesMatchTheEffectiveAddressBits relies on that with `>= AW`.
enum mode { Dn, An, AI, PI, PD, DI, IX, AW, AL, PCDI, PCIX, IMM, BAD };

// The effective-address field in bits 5-0.
mode ea_mode(unsigned field)
{
	// Mode 7 has no register of its own, so the low three bits choose among the second table.
	// Field 0x3c gives mode 7, register 4, which is IMM; 0x28 gives mode 5, which is DI.
	static const mode modes[8] = { Dn, An, AI, PI, PD, DI, IX, BAD };
	static const mode sevens[8] = { AW, AL, PCDI, PCIX, IMM, BAD, BAD, BAD };
	const unsigned m = (field >> 3) & 7, r = field & 7;
	return m == 7 ? sevens[r] : modes[m];
}

// MOVE's destination: register in bits 11-9, mode in bits 8-6.
mode move_destination(unsigned opcode)
{
	// The destination has its register above its mode, the reverse of the source field, so the two
	// are swapped before decoding. In 0x2328 bits 8-6 are 4 and bits 11-9 are 1, giving PD on A1.
	return ea_mode((((opcode >> 6) & 7) << 3) | ((opcode >> 9) & 7));
}

// Operand time: byte and word take the first column, long the second.
int operand_time(mode m, char size)
{
	// BAD has no entry and `at` would throw, so callers must rule it out first. A row with no size
	// letter takes the first column.
	static const std::map<mode, std::pair<int, int>> t{
		{ Dn, { 0, 0 } }, { An, { 0, 0 } }, { AI, { 4, 8 } }, { PI, { 4, 8 } }, { PD, { 6, 10 } },
		{ DI, { 8, 12 } }, { IX, { 10, 14 } }, { AW, { 8, 12 } }, { AL, { 12, 16 } },
		{ PCDI, { 8, 12 } }, { PCIX, { 10, 14 } }, { IMM, { 4, 8 } } };
	const auto &e = t.at(m);
	return size == 'l' ? e.second : e.first;
}

int move_destination_time(mode m, char size)
{
	// Kept apart from the source times because some modes cost more as a destination: PD is 7 or
	// 11 here against 6 or 10 there. Modes that MOVE cannot write to have no entry and throw.
	static const std::map<mode, std::pair<int, int>> t{
		{ Dn, { 0, 0 } }, { AI, { 4, 8 } }, { PI, { 4, 8 } }, { PD, { 7, 11 } },
		{ DI, { 11, 15 } }, { IX, { 14, 18 } }, { AW, { 8, 12 } }, { AL, { 12, 16 } } };
	const auto &e = t.at(m);
	return size == 'l' ? e.second : e.first;
}

// Control instructions: the whole count by mode.
int control_time(const std::string &what, mode m)
{
	// These are totals, not additions to a base, and the size plays no part. PCIX is not simply IX
	// here: loading registers by MOVEM takes 33 against 32.
	static const std::map<std::string, std::map<mode, int>> t{
		{ "jmp", { { AI, 11 }, { DI, 13 }, { IX, 17 }, { AW, 13 }, { AL, 15 }, { PCDI, 13 }, { PCIX, 17 } } },
		{ "jsr", { { AI, 22 }, { DI, 24 }, { IX, 28 }, { AW, 24 }, { AL, 26 }, { PCDI, 24 }, { PCIX, 28 } } },
		{ "lea", { { AI, 11 }, { DI, 15 }, { IX, 19 }, { AW, 15 }, { AL, 19 }, { PCDI, 15 }, { PCIX, 19 } } },
		{ "pea", { { AI, 24 }, { DI, 28 }, { IX, 32 }, { AW, 28 }, { AL, 32 }, { PCDI, 28 }, { PCIX, 32 } } },
		{ "movem_to_memory", { { AI, 23 }, { PD, 23 }, { DI, 27 }, { IX, 29 }, { AW, 27 }, { AL, 31 } } },
		{ "movem_to_registers", { { AI, 26 }, { PI, 26 }, { DI, 30 }, { IX, 32 }, { AW, 30 }, { AL, 34 }, { PCDI, 30 }, { PCIX, 33 } } },
	};
	return t.at(what).at(m);
}

// Anything other than 'b' or 'w', including a missing size, takes the long value.
int by_size(char size, int b, int w, int l)
{
	return size == 'b' ? b : size == 'w' ? w : l;
}

// Shared by the branch, DBcc and Scc tests, which strip their own prefix and look up what is left.
const std::set<std::string> conditions{ "t", "f", "hi", "ls", "cc", "cs", "ne", "eq",
	"vc", "vs", "pl", "mi", "ge", "lt", "gt", "le" };

// A size of 0 and an empty suffix mean that the name has no such part.
struct parsed_name
{
	std::string mnemonic;
	char size = 0;
	std::string suffix;
};

// Splits a handler name at its underscores. "x101f_move_b_pi7_7" gives mnemonic move, size b and
// suffix pi7, while "x4afc_illegal_7" gives the mnemonic alone.
parsed_name parse(const std::string &name)
{
	std::vector<std::string> parts;
	std::stringstream in(name);
	for (std::string p; std::getline(in, p, '_');)
		parts.push_back(p);
	parsed_name n;
	n.mnemonic = parts.at(1);
	size_t i = 2;
	// The `i + 1` bound keeps the closing "7" from being taken as a size or suffix. The suffix "i"
	// is a single letter too, but it is not one of b, w and l, so it falls through to the suffix.
	if (i + 1 < parts.size() && parts[i].size() == 1 && std::string("bwl").find(parts[i][0]) != std::string::npos)
		n.size = parts[i++][0];
	if (i + 1 < parts.size())
		n.suffix = parts[i++];
	// Only the closing part may be left, so a name with an extra part is reported here.
	EXPECT_EQ(i + 1, parts.size()) << name;
	return n;
}

// The count the timing rule gives for a row; -1 when the rule has no entry.
int rule_cycles(const std::string &name, unsigned match)
{
	const parsed_name n = parse(name);
	const std::string &mn = n.mnemonic;
	const char size = n.size;
	// Bits 5-0 are decoded for every row, even where they are not an address field. Such rows may
	// give BAD, which gets time 0 instead of a throwing lookup.
	const mode ea = ea_mode(match & 0x3f);
	const int a = ea == BAD ? 0 : operand_time(ea, size);
	const bool memory = ea != Dn && ea != An;

	// Fixed counts.
	static const std::map<std::string, int> fixed{
		{ "moveq", 7 }, { "swap", 7 }, { "ext", 7 }, { "nop", 7 }, { "exg", 13 }, { "link", 25 },
		{ "unlk", 15 }, { "rts", 15 }, { "rtr", 22 }, { "rte", 39 }, { "stop", 13 }, { "trapv", 10 },
		{ "trap", 4 }, { "illegal", 4 }, { "1010", 4 }, { "1111", 4 }, { "reset", 0 } };
	if (auto f = fixed.find(mn); f != fixed.end())
		return f->second;
	// Bit 6 selects long and bit 7 selects register to memory, so index 1 is a long read from
	// memory and index 2 a word write.
	if (mn == "movep")
		return std::map<unsigned, int>{ { 0, 22 }, { 1, 36 }, { 2, 25 }, { 3, 39 } }.at((match >> 6) & 3);
	// Names without a suffix are the register shifts, with one base count for any size. The memory
	// forms work on a word: through (A0) that is 14 + 4 = 18.
	if (mn == "asr" || mn == "asl" || mn == "lsr" || mn == "lsl" || mn == "ror" || mn == "rol" || mn == "roxr" || mn == "roxl")
		return n.suffix.empty() ? 13 : 14 + operand_time(ea, 'w');
	// Bit 3 selects the memory form with predecrement on both sides; the register form costs 7 at
	// any size.
	if (mn == "addx" || mn == "subx")
		return (match & 8) ? by_size(size, 28, 28, 40) : 7;
	if (mn == "cmpm")
		return by_size(size, 18, 18, 26);
	if (mn == "abcd" || mn == "sbcd")
		return (match & 8) ? 31 : 10;
	if (mn == "bra")
		return size == 'b' ? 13 : 14;
	if (mn == "bsr")
		return size == 'b' ? 17 : 22;
	// The long form shares the byte count of 13, so only the word form is singled out.
	if (mn[0] == 'b' && conditions.count(mn.substr(1)) && (match >> 12) == 6)
		return size == 'w' ? 14 : 13;
	if (mn.rfind("db", 0) == 0 && conditions.count(mn.substr(2)))
		return 14;
	if (mn[0] == 's' && conditions.count(mn.substr(1)) && (match >> 12) == 5)
		return memory ? 14 + operand_time(ea, 'b') : 13;

	// Control instructions.
	if (mn == "jmp" || mn == "jsr" || mn == "lea" || mn == "pea")
		return control_time(mn, ea);
	// Bit 10 is the direction: set in 0x4cd8, which loads registers, and clear in 0x48a7, which
	// stores them.
	if (mn == "movem")
		return control_time((match & 0x0400) ? "movem_to_registers" : "movem_to_memory", ea);

	// MOVE and the status-register moves share a mnemonic.
	if (mn == "move")
	{
		const unsigned line = match >> 12;
		if (line >= 1 && line <= 3)
			return 7 + a + move_destination_time(move_destination(match), size);
		if ((match & 0xfff0) == 0x4e60)
			return 7; // MOVE USP
		if ((match & 0xffc0) == 0x40c0)
			return memory ? 11 + a : 7; // MOVE from SR
		return 10 + a; // MOVE to CCR, MOVE to SR
	}
	if (mn == "movea" || mn == "cmpa" || mn == "cmp" || mn == "tst")
		return 7 + a;
	// The long form costs two more when the source needs no memory operand: ADDA.l #imm is 9 + 8 =
	// 17, but ADDA.l (A0) is 7 + 8 = 15.
	if (mn == "adda" || mn == "suba")
		return (size == 'l' && (ea == Dn || ea == An || ea == IMM) ? 9 : 7) + a;
	if (mn == "add" || mn == "sub" || mn == "and" || mn == "or")
	{
		// With bit 8 clear the result goes to the data register, so the address field is read
		// only.
		if (!(match & 0x100))
			return (mn == "or" && size == 'b' && ea == Dn) ? 4 : 7 + a; // the one exception
		// The result goes to memory. SUB.w has a higher base than the others: through (A0) it
		// takes 15 + 4 = 19, where ADD.w takes 11 + 4 = 15.
		return (mn == "sub" ? by_size(size, 11, 15, 15) : by_size(size, 11, 11, 15)) + a;
	}
	if (mn == "eor")
		return memory ? by_size(size, 11, 11, 15) + a : 7;
	if (mn == "addi" || mn == "subi" || mn == "andi" || mn == "ori" || mn == "eori")
	{
		// An immediate cannot be a destination, so this field value stands for CCR or SR. The test
		// must come before the next one, which would count IMM as memory.
		if ((match & 0x3f) == 0x3c)
			return 14; // to CCR or SR
		// ADDI.l #imm,(A0) gives 26 + 8 = 34; the base already covers the immediate.
		return memory ? by_size(size, 18, 18, 26) + a : by_size(size, 14, 14, 18);
	}
	if (mn == "cmpi")
		return by_size(size, 14, 14, 18) + a;
	if (mn == "addq" || mn == "subq")
		return memory ? by_size(size, 11, 11, 15) + a : 7;
	if (mn == "clr" || mn == "neg" || mn == "negx" || mn == "not")
		return memory ? by_size(size, 11, 11, 15) + a : 7;
	if (mn == "nbcd")
		return memory ? 14 + a : 10;
	if (mn == "tas")
		return memory ? 15 + a : 10;
	if (mn == "mulu" || mn == "muls")
		return 76 + a;
	if (mn == "divu")
		return 130 + a;
	if (mn == "divs")
		return 169 + a;
	if (mn == "chk")
		return 19 + a;
	if (mn == "btst" || mn == "bchg" || mn == "bclr" || mn == "bset")
	{
		// Bit 8 set means that the bit number is in a data register, otherwise it is an immediate.
		// BTST writes nothing back and has lower bases: BTST D0,(A0) is 7 + 4 = 11 and BSET
		// D0,(A0) is 14 + 4 = 18.
		const bool dynamic = match & 0x0100;
		const int ba = operand_time(ea, 'b');
		if (mn == "btst")
			return (dynamic ? 7 : 14) + ba;
		if (dynamic)
			return memory ? 14 + ba : 10;
		return memory ? 21 + ba : 17;
	}
	return -1;
}

TEST(M68kTiming, EveryRowFollowsTheRule)
{
	// Reads the row table itself, so no core has to be started, unlike the expanded table in
	// WorkedExamples.
	for (unsigned r = 0; r < cpu::m68k_row_count; r++)
	{
		const auto &row = cpu::m68k_opcode_table[r];
		const std::string name = cpu::m68k_handler_names[r];
		EXPECT_EQ(int(row.cycles), rule_cycles(name, row.match)) << name;
	}
}

// The rule reads the mode from the row's bits 5-0, so the mode in the name
// must say the same, and a fixed-register mode must fix the register bits.
TEST(M68kTiming, NamedModesMatchTheEffectiveAddressBits)
{
	const std::map<std::string, mode> suffixes{ { "ai", AI }, { "pi", PI }, { "pi7", PI }, { "pd", PD },
		{ "pd7", PD }, { "di", DI }, { "ix", IX }, { "aw", AW }, { "al", AL }, { "pcdi", PCDI },
		{ "pcix", PCIX }, { "i", IMM } };
	unsigned named = 0;
	for (unsigned r = 0; r < cpu::m68k_row_count; r++)
	{
		const auto &row = cpu::m68k_opcode_table[r];
		const std::string name = cpu::m68k_handler_names[r];
		const parsed_name n = parse(name);
		if (n.suffix.empty())
			continue;
		named++;
		// An ASSERT, because the lookup on the following line would throw for an unknown suffix.
		ASSERT_TRUE(suffixes.count(n.suffix)) << name;
		EXPECT_EQ(ea_mode(row.match & 0x3f), suffixes.at(n.suffix)) << name;
		// The pi7 row must fix the register bits to 7, while the plain pi row leaves them open for
		// the other registers. From AW onwards the register bits select the mode, so they must be
		// fixed too.
		const bool fixed = n.suffix == "pi7" || n.suffix == "pd7" || ea_mode(row.match & 0x3f) >= AW;
		EXPECT_EQ((row.mask & 7) == 7, fixed) << name;
		if (n.suffix == "pi7" || n.suffix == "pd7")
		{
			EXPECT_EQ(row.match & 7, 7u) << name;
		}
	}
	// Guards against a parser that finds no suffixes, which would let the loop pass without
	// checking anything.
	EXPECT_GT(named, 1000u);
}

// The rule's own worked examples, by opcode, through the expanded table.
TEST(M68kTiming, WorkedExamples)
{
	m68ktest::machine m; // its start builds the tables
	[[maybe_unused]] cpu &core = m.cpu;
	struct example
	{
		unsigned opcode;
		int cycles;
		const char *what;
	};
	// These are full opcodes with their registers filled in, so they also test that a row's count
	// reaches the opcodes it covers. MOVE.l #imm,abs.L is 7 + 8 + 16 = 31.
	const example examples[] = {
		{ 0x2328, 30, "MOVE.l d16(A0),-(A1)" }, { 0x13fc, 23, "MOVE.b #imm,abs.L" },
		{ 0x23fc, 31, "MOVE.l #imm,abs.L" }, { 0xd058, 11, "ADD.w (A0)+,D0" },
		{ 0xd150, 15, "ADD.w D0,(A0)" }, { 0x9150, 19, "SUB.w D0,(A0)" },
		{ 0xd190, 23, "ADD.l D0,(A0)" }, { 0xd1c0, 9, "ADDA.l D0,A0" },
		{ 0xd1d0, 15, "ADDA.l (A0),A0" }, { 0xd1fc, 17, "ADDA.l #imm,A0" },
		{ 0xd0c0, 7, "ADDA.w D0,A0" }, { 0x8001, 4, "OR.b D1,D0" },
		{ 0x8041, 7, "OR.w D1,D0" }, { 0xc001, 7, "AND.b D1,D0" },
		{ 0x0c90, 26, "CMPI.l #imm,(A0)" }, { 0x0690, 34, "ADDI.l #imm,(A0)" },
		{ 0x81fc, 173, "DIVS.w #imm,D0" }, { 0x80c1, 130, "DIVU.w D1,D0" },
		{ 0x4cd8, 26, "MOVEM.l (A0)+,list" }, { 0x48a7, 23, "MOVEM.w list,-(A7)" },
		{ 0xe788, 13, "LSL.l #3,D0" }, { 0x4e70, 0, "RESET" }, { 0x4e40, 4, "TRAP #0" },
		{ 0x6600, 14, "BNE.w" }, { 0x6602, 13, "BNE.b" }, { 0x51c8, 14, "DBF" },
	};
	for (const example &e : examples)
		EXPECT_EQ(cpu::m68ki_cycles[e.opcode], e.cycles) << e.what;
}

TEST(M68kTiming, ExceptionCycles)
{
	// Vectors left out of this map must hold 4. The loops below add 24 to 31, the spurious and
	// autovector interrupts, and 32 to 47, the TRAP instructions.
	std::map<unsigned, int> expected{ { 0, 40 }, { 2, 126 }, { 3, 126 }, { 4, 38 }, { 5, 44 },
		{ 6, 44 }, { 7, 34 }, { 8, 38 }, { 9, 38 }, { 15, 44 } };
	for (unsigned v = 24; v <= 31; v++)
		expected[v] = 46;
	for (unsigned v = 32; v <= 47; v++)
		expected[v] = 38;
	for (unsigned v = 0; v < 256; v++)
	{
		const auto e = expected.find(v);
		EXPECT_EQ(cpu::m68ki_exception_cycle_table[v], e == expected.end() ? 4 : e->second) << "vector " << v;
	}
}

} // namespace
