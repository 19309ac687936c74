// The five opcode tables and three cycle tables: where they leave opcodes
// unassigned, how the families differ, the assembler's cycle column as an
// oracle for the 68HC05 counts, and what unassigned opcodes do when run.
#include "m6805_fixture.h"

#include "m6805asm/opcodes.h"

#include "emu/emu_exception.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using m6805test::cmos_machine;
using m6805test::core_machine;
using m6805test::eg_code;
using m6805test::eg_machine;
using m6805test::eg_probe;
using m6805test::eg_rows;
using m6805test::hd_code;
using m6805test::hd_machine;
using m6805test::hd_rows;
using m6805test::row;

namespace {

using ops_table = const m6805_base_device::op_handler *;

const std::set<unsigned> &common_unassigned()
{
	static const std::set<unsigned> set = [] {
		std::set<unsigned> s = { 0x31, 0x32, 0x35, 0x3b, 0x3e, 0x41, 0x45, 0x4b, 0x4e, 0x51, 0x52, 0x55, 0x5b, 0x5e, 0x61, 0x62,
			0x65, 0x6b, 0x6e, 0x71, 0x72, 0x75, 0x7b, 0x7e, 0x82, 0x9e, 0xa7, 0xac, 0xaf };
		for (unsigned op = 0x84; op <= 0x8d; op++)
			s.insert(op);
		for (unsigned op = 0x90; op <= 0x96; op++)
			s.insert(op);
		return s;
	}();
	return set;
}

std::set<unsigned> unassigned_of(ops_table ops, bool big)
{
	std::set<unsigned> s;
	for (unsigned op = 0; op < 256; op++)
		if (ops[op] == eg_probe::illegal_handler(big))
			s.insert(op);
	return s;
}

std::set<unsigned> zeros_of(const std::uint8_t *cycles)
{
	std::set<unsigned> s;
	for (unsigned op = 0; op < 256; op++)
		if (!cycles[op])
			s.insert(op);
	return s;
}

} // anonymous namespace

TEST(m6805_tables, unassigned_opcodes_by_family)
{
	std::set<unsigned> cmos = common_unassigned();
	cmos.insert(0x42);
	std::set<unsigned> hmos = cmos;
	hmos.insert({ 0x8e, 0x8f });
	EXPECT_EQ(common_unassigned().size(), 46u);
	EXPECT_EQ(cmos.size(), 47u);
	EXPECT_EQ(hmos.size(), 49u);

	EXPECT_EQ(unassigned_of(m6805_base_device::s_hc_s_ops, false), common_unassigned());
	EXPECT_EQ(unassigned_of(m6805_base_device::s_hc_b_ops, true), common_unassigned());
	EXPECT_EQ(unassigned_of(m6805_base_device::s_cmos_b_ops, true), cmos);
	EXPECT_EQ(unassigned_of(m6805_base_device::s_hmos_s_ops, false), hmos);
	EXPECT_EQ(unassigned_of(m6805_base_device::s_hmos_b_ops, true), hmos);
	// a cycle table holds 0 exactly where its family assigns nothing
	EXPECT_EQ(zeros_of(m6805_base_device::s_hc_cycles), common_unassigned());
	EXPECT_EQ(zeros_of(m6805_base_device::s_cmos_cycles), cmos);
	EXPECT_EQ(zeros_of(m6805_base_device::s_hmos_cycles), hmos);
}

TEST(m6805_tables, families_differ_in_three_cells_and_widths_in_every_handler)
{
	for (unsigned op = 0; op < 256; op++)
	{
		SCOPED_TRACE(op);
		const bool differs = (op == 0x42 || op == 0x8e || op == 0x8f);
		EXPECT_EQ(m6805_base_device::s_hmos_s_ops[op] == m6805_base_device::s_hc_s_ops[op], !differs);
		EXPECT_EQ(m6805_base_device::s_hmos_b_ops[op] == m6805_base_device::s_hc_b_ops[op], !differs);
		EXPECT_EQ(m6805_base_device::s_cmos_b_ops[op] == m6805_base_device::s_hc_b_ops[op], op != 0x42);
		// the narrow and wide sets are twins, never the same function
		EXPECT_NE(m6805_base_device::s_hc_s_ops[op], m6805_base_device::s_hc_b_ops[op]);
		EXPECT_NE(m6805_base_device::s_hmos_s_ops[op], m6805_base_device::s_hmos_b_ops[op]);
		if (op != 0x42)
		{
			EXPECT_EQ(m6805_base_device::s_cmos_cycles[op], m6805_base_device::s_hc_cycles[op]);
		}
	}
	EXPECT_EQ(m6805_base_device::s_cmos_cycles[0x42], 0);
	EXPECT_EQ(m6805_base_device::s_hc_cycles[0x42], 11);
}

TEST(m6805_tables, hc_cycles_match_the_assembler_listing)
{
	std::set<unsigned> listed;
	for (const auto &l : m6805asm::opcodes::listing)
	{
		EXPECT_EQ(m6805_base_device::s_hc_cycles[l.opcode], l.cycles) << "opcode " << int(l.opcode);
		listed.insert(l.opcode);
	}
	// the listing names every assigned opcode but MUL, which it leaves blank
	std::set<unsigned> assigned;
	for (unsigned op = 0; op < 256; op++)
		if (m6805_base_device::s_hc_cycles[op] && op != 0x42)
			assigned.insert(op);
	EXPECT_EQ(listed, assigned);
}

TEST(m6805_tables, hmos_cycles_follow_from_the_68hc05_counts)
{
	for (unsigned op = 0; op < 256; op++)
	{
		SCOPED_TRACE(op);
		const unsigned hc = m6805_base_device::s_hc_cycles[op];
		unsigned want;
		if (!hc || op == 0x42 || op == 0x8e || op == 0x8f)
			want = 0;
		else if (op < 0x10)
			want = 10; // bit test and branch
		else if (op < 0x20)
			want = 7; // bit set and clear
		else if (op == 0x3d || op == 0x6d || op == 0x7d)
			want = hc + 2; // tst on memory
		else if (op == 0xad || (op >= 0xb0 && (op & 0x0f) == 0x0d))
			want = hc + 2; // bsr and jsr
		else if ((op >> 4) == 0xa || (op >> 4) == 0x9 || op == 0x80 || op == 0x81)
			want = hc; // immediate row, 0x9 row, rti, rts
		else
			want = hc + 1;
		EXPECT_EQ(m6805_base_device::s_hmos_cycles[op], want);
	}
}

TEST(m6805_tables, minimum_and_maximum_cycles)
{
	cmos_machine c(hd_rows(), hd_code({ 0x9d }));
	EXPECT_EQ(c.cpu->execute_min_cycles(), 2u);
	EXPECT_EQ(c.cpu->execute_max_cycles(), 10u);
	core_machine k(eg_rows(), eg_code({ 0x9d }));
	EXPECT_EQ(k.cpu->execute_min_cycles(), 2u);
	EXPECT_EQ(k.cpu->execute_max_cycles(), 11u);
}

TEST(m6805_tables, unassigned_opcodes_run_free)
{
	// a run of unassigned opcodes uses no cycles: the slice ends on the nop
	{
		eg_machine e(eg_rows(), eg_code({ 0x31, 0x32, 0x35, 0x3b, 0x3e, 0x41, 0x45, 0x4b, 0x82, 0x9e, 0xa7, 0xac, 0xaf, 0x9d }));
		EXPECT_EQ(e.run(1), 2);
		EXPECT_EQ(e.cpu->m_pc, 0x010e);
		EXPECT_EQ(e.cpu->burns, (std::vector<unsigned>{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2 }));
		EXPECT_EQ(e.cpu->m_a, 0);
		EXPECT_EQ(e.cpu->m_cc, 0x08);
		EXPECT_EQ(e.cpu->m_s, 0x00ff);
	}
	// the HD63705 has no MUL, STOP or WAIT
	{
		hd_machine h(hd_rows(), hd_code({ 0x42, 0x8e, 0x8f, 0x9d }));
		h.cpu->m_a = 3;
		h.cpu->m_x = 5;
		EXPECT_EQ(h.run(1), 2);
		EXPECT_EQ(h.cpu->m_pc, 0x0204);
		EXPECT_EQ(h.cpu->m_a, 3);
		EXPECT_EQ(h.cpu->m_x, 5);
	}
	// on the EG 0x42 multiplies for 11 cycles
	{
		eg_machine e(eg_rows(), eg_code({ 0x42 }));
		e.cpu->m_a = 3;
		e.cpu->m_x = 5;
		EXPECT_EQ(e.run(1), 11);
		EXPECT_EQ(e.cpu->m_a, 15);
		EXPECT_EQ(e.cpu->m_x, 0);
	}
}
