// The opcode pattern table and its expansion into the dispatch tables.
#include "devices/cpu/m68k/m68kcpu.h"
#include "m68k_test_machine.h"
#include "emu/emu_exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using cpu = m68000_base_device;
// The table holds one more entry than this, a row at index `rows` whose mask, match and cycles are
// all 0.
constexpr unsigned rows = cpu::m68k_row_count;

// A started core has built the tables.
const cpu &built_core()
{
	// The machine is built on the first call and kept for the rest of the process. The tables are
	// static members of the core class, so a test that reads them directly has to call this first.
	static m68ktest::machine m;
	return m.cpu;
}

// Can be used without any setup, since it starts the shared core itself. The opcode indexes a
// table of 0x10000 entries and is not range-checked.
unsigned row_of(unsigned opcode)
{
	built_core();
	return cpu::m68ki_instruction_state_table[opcode];
}

std::string name_of(unsigned opcode)
{
	return cpu::m68k_handler_names[row_of(opcode)];
}

// Every opcode, expanded the slow way: the last row whose fixed bits match
// wins, as the row order intends.
struct brute_expansion
{
	// An opcode that no row matches keeps the illegal row here, as in the dispatch table. `writes`
	// staying 0 is what tells it apart from 0x4afc, which the illegal row really matches.
	std::vector<unsigned> last_row = std::vector<unsigned>(0x10000, cpu::m68k_state_illegal);
	std::vector<unsigned> writes = std::vector<unsigned>(0x10000, 0);

	brute_expansion()
	{
		// Rows go in ascending order so that a later match overwrites an earlier one. Opcode
		// 0x6000 matches the bra_b row first and the bra_w row afterwards, so the word form ends
		// up in `last_row`.
		for (unsigned r = 0; r < rows; r++)
		{
			const auto &row = cpu::m68k_opcode_table[r];
			for (unsigned op = 0; op < 0x10000; op++)
				if ((op & row.mask) == row.match)
				{
					last_row[op] = r;
					writes[op]++;
				}
		}
	}
};

const brute_expansion &brute()
{
	// Built once, because the expansion compares 1,699 rows with 65,536 opcodes, about 111 million
	// tests.
	static const brute_expansion b;
	return b;
}

TEST(M68kTable, RowsAreOrderedByMaskBitsMaskAndMatch)
{
	for (unsigned r = 0; r < rows; r++)
	{
		const auto &row = cpu::m68k_opcode_table[r];
		// A match bit outside the mask could never equal `op & mask`, so such a row would match no
		// opcode.
		EXPECT_EQ(row.match & ~row.mask, 0u) << "row " << r;
		EXPECT_NE(row.cycles, 255) << "row " << r;
		if (r == 0)
			continue;
		const auto &prev = cpu::m68k_opcode_table[r - 1];
		// Tuples compare from left to right: number of fixed bits, then mask, then match. 0xf1ff
		// and 0xfff8 both fix 13 bits, so the mask value decides and the 0xf1ff rows come first.
		auto key = [](const opcode_handler_struct &x) {
			return std::tuple(std::popcount(x.mask), x.mask, x.match);
		};
		// Strictly less, so two rows with the same mask and match fail as well as rows out of
		// order.
		EXPECT_LT(key(prev), key(row)) << "rows " << r - 1 << " and " << r;
	}
	const auto &end = cpu::m68k_opcode_table[rows];
	EXPECT_EQ(end.mask, 0u);
	EXPECT_EQ(end.match, 0u);
	EXPECT_EQ(end.cycles, 0);

	std::map<std::uint32_t, unsigned> per_mask;
	for (unsigned r = 0; r < rows; r++)
		per_mask[cpu::m68k_opcode_table[r].mask]++;
	// The counts add up to 1,699. The rows before the 0xffff group number 1,370, which puts the
	// illegal row, index 1558, inside that group.
	const std::map<std::uint32_t, unsigned> expected{
		{ 0xf000, 2 }, { 0xf100, 1 }, { 0xff00, 16 }, { 0xf1f8, 521 },
		{ 0xfff0, 1 }, { 0xf1ff, 336 }, { 0xfff8, 493 }, { 0xffff, 329 } };
	EXPECT_EQ(per_mask, expected);

	const auto &illegal = cpu::m68k_opcode_table[cpu::m68k_state_illegal];
	EXPECT_EQ(cpu::m68k_state_illegal, 1558);
	EXPECT_EQ(illegal.match, 0x4afcu);
	EXPECT_EQ(illegal.mask, 0xffffu);
	EXPECT_STREQ(cpu::m68k_handler_names[cpu::m68k_state_illegal], "x4afc_illegal_7");
}

TEST(M68kTable, HandlerNamesCarryTheirMatch)
{
	std::set<std::string> names;
	for (unsigned r = 0; r < rows; r++)
	{
		// A prefix such as "x4afc_" takes six characters and the terminator, which fits in eight.
		char prefix[8];
		std::snprintf(prefix, sizeof(prefix), "x%04x_", unsigned(cpu::m68k_opcode_table[r].match));
		const std::string name = cpu::m68k_handler_names[r];
		// Searching backwards from position 0 can match at the start alone, so this is a prefix
		// test.
		EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
		EXPECT_TRUE(name.ends_with("_7")) << name;
		EXPECT_TRUE(names.insert(name).second) << name << " names two rows";
	}
}

TEST(M68kTable, ExpansionClaimsAndOverlaps)
{
	built_core();
	const auto &b = brute();
	unsigned claimed = 0, multiple = 0, most = 0;
	std::map<unsigned, unsigned> unclaimed_by_nibble;
	// Marks each row that is the final winner for at least one opcode.
	std::vector<bool> keeps(rows, false);
	for (unsigned op = 0; op < 0x10000; op++)
	{
		EXPECT_EQ(cpu::m68ki_instruction_state_table[op], b.last_row[op]) << std::hex << op;
		// Unclaimed opcodes share the illegal row's state but must cost 0, while 0x4afc itself
		// carries that row's own count of 4.
		const unsigned expected_cycles = b.writes[op] ? cpu::m68k_opcode_table[b.last_row[op]].cycles : 0;
		EXPECT_EQ(cpu::m68ki_cycles[op], expected_cycles) << std::hex << op;
		if (b.writes[op])
		{
			claimed++;
			keeps[b.last_row[op]] = true;
		}
		else
			unclaimed_by_nibble[op >> 12]++;
		if (b.writes[op] > 1)
			multiple++;
		most = std::max(most, b.writes[op]);
	}
	EXPECT_EQ(claimed, 54008u);
	EXPECT_EQ(0x10000 - claimed, 11528u);
	EXPECT_EQ(multiple, 631u);
	EXPECT_EQ(most, 4u);
	// Nibbles 6, 10 and 15 are absent because rows claim every opcode there; the map gets an entry
	// only when an unclaimed opcode is counted. The values add up to 11,528.
	const std::map<unsigned, unsigned> expected{
		{ 0, 1108 }, { 1, 1446 }, { 2, 558 }, { 3, 558 }, { 4, 2138 }, { 5, 512 }, { 7, 2048 },
		{ 8, 840 }, { 9, 328 }, { 11, 328 }, { 12, 648 }, { 13, 328 }, { 14, 688 } };
	EXPECT_EQ(unclaimed_by_nibble, expected);
	// A row whose opcodes are all overwritten by later rows could never be dispatched.
	for (unsigned r = 0; r < rows; r++)
		EXPECT_TRUE(keeps[r]) << cpu::m68k_handler_names[r] << " keeps no opcode";
}

TEST(M68kTable, SecondStartLeavesTablesAlone)
{
	built_core();
	std::vector<std::uint16_t> state(cpu::m68ki_instruction_state_table, cpu::m68ki_instruction_state_table + 0x10000);
	std::vector<std::uint8_t> cycles(cpu::m68ki_cycles, cpu::m68ki_cycles + 0x10000);

	// A rebuild would restore this entry; a second core must not rebuild.
	const std::uint8_t saved = cpu::m68ki_cycles[0x4e71];
	// This changes a table that the other tests share. The check below is an EXPECT, which carries
	// on after a failure, so the saved value is put back in either case and the full comparison
	// sees the original entry.
	cpu::m68ki_cycles[0x4e71] = 99;
	m68ktest::machine second;
	EXPECT_EQ(cpu::m68ki_cycles[0x4e71], 99);
	cpu::m68ki_cycles[0x4e71] = saved;

	EXPECT_TRUE(std::equal(state.begin(), state.end(), cpu::m68ki_instruction_state_table));
	EXPECT_TRUE(std::equal(cycles.begin(), cycles.end(), cpu::m68ki_cycles));
}

TEST(M68kTable, DispatchSpots)
{
	struct spot
	{
		// Both ends are inclusive.
		unsigned first, last;
		const char *handler;
		int cycles; // -1: the row's own count
	};
	const spot spots[] = {
		{ 0x6000, 0x6000, "x6000_bra_w_7", 14 },
		{ 0x60ff, 0x60ff, "x6000_bra_b_7", 13 },
		{ 0x6001, 0x60fe, "x6000_bra_b_7", 13 },
		{ 0x61ff, 0x61ff, "x6100_bsr_b_7", 17 },
		{ 0x62ff, 0x62ff, "x62ff_bhi_l_7", 13 },
		{ 0x6f00, 0x6f00, "x6f00_ble_w_7", 14 },
		{ 0x101f, 0x101f, "x101f_move_b_pi7_7", -1 },
		{ 0x1018, 0x101e, "x1018_move_b_pi_7", -1 },
		{ 0x1ec0, 0x1ec7, "x1ec0_move_b_7", -1 },
		{ 0x4e57, 0x4e57, "x4e57_link_w_7", 25 },
		{ 0x4e50, 0x4e56, "x4e50_link_w_7", 25 },
		{ 0x4e5f, 0x4e5f, "x4e5f_unlk_l_7", 15 },
		{ 0x8f0f, 0x8f0f, "x8f0f_sbcd_b_7", 31 },
		{ 0x4afc, 0x4afc, "x4afc_illegal_7", 4 },
		{ 0xa000, 0xafff, "xa000_1010_7", 4 },
		{ 0xf000, 0xffff, "xf000_1111_7", 4 },
	};
	for (const spot &s : spots)
		for (unsigned op = s.first; op <= s.last; op++)
		{
			EXPECT_EQ(name_of(op), s.handler) << std::hex << op;
			if (s.cycles >= 0)
				EXPECT_EQ(cpu::m68ki_cycles[op], s.cycles) << std::hex << op;
			else
				EXPECT_EQ(cpu::m68ki_cycles[op], cpu::m68k_opcode_table[row_of(op)].cycles) << std::hex << op;
		}

	// No row matches these, so they show the fallback pair: the illegal row's state with a count
	// of 0.
	for (unsigned op : { 0x4e74u, 0x4e7au, 0x42c0u, 0x49c0u, 0x4808u, 0x4c00u, 0x0e00u, 0x7100u, 0xc180u })
	{
		EXPECT_EQ(row_of(op), cpu::m68k_state_illegal) << std::hex << op;
		EXPECT_EQ(cpu::m68ki_cycles[op], 0) << std::hex << op;
	}
}

TEST(M68kTable, PendingRowsNameTheirOpcode)
{
	built_core();
	for (unsigned r = 0; r < rows; r++)
		EXPECT_NE(cpu::m68k_handler_table[r], nullptr) << cpu::m68k_handler_names[r];

	// The last opcode of the last row still waiting for its family.
	for (unsigned op = 0x10000; op-- > 0;)
	{
		const unsigned r = row_of(op);
		if (cpu::m68k_handler_table[r] != &cpu::m68k_op_pending)
			continue;
		m68ktest::machine m;
		cpu &core = m.cpu;
		// The handler is called directly, without a fetch, so the opcode has to be placed in
		// `m_ir` by hand for the message to name it.
		core.m_ir = op;
		char opcode[16];
		std::snprintf(opcode, sizeof(opcode), "0x%04x", op);
		try
		{
			cpu::m68k_handler_table[r](core);
			FAIL() << "the placeholder returned";
		}
		catch (const emu_fatalerror &e)
		{
			EXPECT_NE(std::strstr(e.what(), opcode), nullptr) << e.what();
			EXPECT_NE(std::strstr(e.what(), cpu::m68k_handler_names[r]), nullptr) << e.what();
		}
		// One opcode is enough. If no row uses the placeholder, the loop runs down to opcode 0 and
		// this part checks nothing.
		break;
	}
}

} // namespace
