// Typed reads and writes of the concrete spaces: how each width and form is
// split into bus-unit calls, the values composed, the flags, the static
// forms and the accessor table.
#include "address_space_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace typed_access_test {

using namespace aspace_test;

// The big-endian value of n pattern bytes from an address.
u64 bytes_at(bus_addr_t address, int n, bus_addr_t mask = ~bus_addr_t(0))
{
	// Each earlier byte moves up by eight bits, so the byte at the lowest address ends on top. The
	// mask is applied after the offset is added: bytes_at(0x3fff, 2, 0x3fff) is pattern(0x3fff) <<
	// 8 | pattern(0). At most eight bytes fit the result.
	u64 value = 0;
	for (int i = 0; i < n; i++)
		value = (value << 8) | pattern((address + i) & mask);
	return value;
}

// One access and what it must do on the bus: the calls are compared in order, then the composed
// value.
struct split_row
{
	std::string what;
	// Writes have nothing to return, so their lambdas return 0 and the row expects 0.
	std::function<u64 (address_space &)> call;
	// An empty list means that the access must not reach the bus at all, as in the rows with mask
	// 0.
	std::vector<bus_call> calls;
	u64 value;
};

// Runs the rows in order against one space. EXPECT rather than ASSERT lets the rows after a
// failing one still run, and the label names the row that failed.
template <int Level, int Width>
void check_rows(space_rig<Level, Width> &r, const std::vector<split_row> &rows)
{
	for (const split_row &row : rows)
	{
		// The comparison covers the whole log, so without the clear a row would also see the calls
		// of the rows before it.
		r.log.clear();
		const u64 value = row.call(*r.space);
		EXPECT_EQ(r.log, row.calls) << row.what;
		EXPECT_EQ(value, row.value) << std::hex << row.what;
	}
}

// ---------------------------------------------------------------------------
// 16-bit spaces

TEST(typed_access, splits_on_a_16bit_space)
{
	// A bus unit is two bytes here, big-endian: the even byte travels under mask 0xff00 and the
	// odd one under 0x00ff.
	space_rig<1, 1> r(24);
	r.log_range(0, 0xffff);
	using S = address_space;
	// At an odd address the aligned forms stop before the last unit: read_dword(0x1001) fetches
	// 0x1001 to 0x1003 and leaves its lowest byte zero, hence bytes_at(0x1001, 3) << 8. The
	// unaligned form adds a call at 0x1004 for the fourth byte. At an even address a mask picks
	// the units to call but does not trim the value within one: read_dword(0x1000, 0x0000ff00)
	// calls 0x1002 alone and yields both of its bytes. Write data is not trimmed either: mask
	// 0xff0000ff sends 0x1122 under 0xff00.
	const std::vector<split_row> rows = {
		{ "read_byte even", [] (S &s) { return s.read_byte(0x1000); }, { rd(0x1000, 0xff00) }, pattern(0x1000) },
		{ "read_byte odd", [] (S &s) { return s.read_byte(0x1001); }, { rd(0x1000, 0x00ff) }, pattern(0x1001) },
		{ "write_byte odd", [] (S &s) { s.write_byte(0x1001, 0x5a); return 0; }, { wr(0x1000, 0x005a, 0x00ff) }, 0 },
		{ "write_byte even", [] (S &s) { s.write_byte(0x1000, 0x5a); return 0; }, { wr(0x1000, 0x5a00, 0xff00) }, 0 },
		{ "read_word even", [] (S &s) { return s.read_word(0x1000); }, { rd(0x1000, 0xffff) }, bytes_at(0x1000, 2) },
		{ "read_word odd ignores bit 0", [] (S &s) { return s.read_word(0x1001); }, { rd(0x1000, 0xffff) }, bytes_at(0x1000, 2) },
		{ "read_word masked", [] (S &s) { return s.read_word(0x1000, 0x00ff); }, { rd(0x1000, 0x00ff) }, bytes_at(0x1000, 2) },
		{ "read_word_unaligned even", [] (S &s) { return s.read_word_unaligned(0x1000); }, { rd(0x1000, 0xffff) }, bytes_at(0x1000, 2) },
		{ "read_word_unaligned odd", [] (S &s) { return s.read_word_unaligned(0x1001); }, { rd(0x1000, 0x00ff), rd(0x1002, 0xff00) },
			bytes_at(0x1001, 2) },
		{ "read_word_unaligned odd, low byte only", [] (S &s) { return s.read_word_unaligned(0x1001, 0x00ff); }, { rd(0x1002, 0xff00) },
			pattern(0x1002) },
		{ "read_dword even", [] (S &s) { return s.read_dword(0x1002); }, { rd(0x1002, 0xffff), rd(0x1004, 0xffff) }, bytes_at(0x1002, 4) },
		{ "read_dword odd", [] (S &s) { return s.read_dword(0x1001); }, { rd(0x1000, 0x00ff), rd(0x1002, 0xffff) }, bytes_at(0x1001, 3) << 8 },
		{ "read_dword_unaligned odd", [] (S &s) { return s.read_dword_unaligned(0x1001); },
			{ rd(0x1000, 0x00ff), rd(0x1002, 0xffff), rd(0x1004, 0xff00) }, bytes_at(0x1001, 4) },
		{ "read_dword masked", [] (S &s) { return s.read_dword(0x1000, 0x0000ff00); }, { rd(0x1002, 0xff00) }, bytes_at(0x1000, 4) & 0xffff },
		{ "read_qword even", [] (S &s) { return s.read_qword(0x1000); },
			{ rd(0x1000, 0xffff), rd(0x1002, 0xffff), rd(0x1004, 0xffff), rd(0x1006, 0xffff) }, bytes_at(0x1000, 8) },
		{ "read_qword odd", [] (S &s) { return s.read_qword(0x1001); },
			{ rd(0x1000, 0x00ff), rd(0x1002, 0xffff), rd(0x1004, 0xffff), rd(0x1006, 0xffff) }, bytes_at(0x1001, 7) << 8 },
		{ "read_qword_unaligned odd", [] (S &s) { return s.read_qword_unaligned(0x1001); },
			{ rd(0x1000, 0x00ff), rd(0x1002, 0xffff), rd(0x1004, 0xffff), rd(0x1006, 0xffff), rd(0x1008, 0xff00) }, bytes_at(0x1001, 8) },
		{ "write_word odd", [] (S &s) { s.write_word(0x1001, 0xabcd); return 0; }, { wr(0x1000, 0xabcd, 0xffff) }, 0 },
		{ "write_word_unaligned odd", [] (S &s) { s.write_word_unaligned(0x1001, 0xabcd); return 0; },
			{ wr(0x1000, 0x00ab, 0x00ff), wr(0x1002, 0xcd00, 0xff00) }, 0 },
		{ "write_dword even", [] (S &s) { s.write_dword(0x1002, 0x12345678); return 0; },
			{ wr(0x1002, 0x1234, 0xffff), wr(0x1004, 0x5678, 0xffff) }, 0 },
		{ "write_dword odd", [] (S &s) { s.write_dword(0x1001, 0x11223344); return 0; },
			{ wr(0x1000, 0x0011, 0x00ff), wr(0x1002, 0x2233, 0xffff) }, 0 },
		{ "write_dword_unaligned odd", [] (S &s) { s.write_dword_unaligned(0x1001, 0x11223344); return 0; },
			{ wr(0x1000, 0x0011, 0x00ff), wr(0x1002, 0x2233, 0xffff), wr(0x1004, 0x4400, 0xff00) }, 0 },
		{ "write_dword masked", [] (S &s) { s.write_dword(0x1000, 0x11223344, 0xff0000ff); return 0; },
			{ wr(0x1000, 0x1122, 0xff00), wr(0x1002, 0x3344, 0x00ff) }, 0 },
		{ "write_qword odd", [] (S &s) { s.write_qword(0x1001, 0x0102030405060708); return 0; },
			{ wr(0x1000, 0x0001, 0x00ff), wr(0x1002, 0x0203, 0xffff), wr(0x1004, 0x0405, 0xffff), wr(0x1006, 0x0607, 0xffff) }, 0 },
		{ "write_qword_unaligned odd", [] (S &s) { s.write_qword_unaligned(0x1001, 0x0102030405060708); return 0; },
			{ wr(0x1000, 0x0001, 0x00ff), wr(0x1002, 0x0203, 0xffff), wr(0x1004, 0x0405, 0xffff), wr(0x1006, 0x0607, 0xffff),
				wr(0x1008, 0x0800, 0xff00) }, 0 },
		{ "mask 0 makes no call", [] (S &s) { return s.read_word(0x1000, 0) | s.read_qword_unaligned(0x1001, 0); }, {}, 0 },
		{ "write mask 0 makes no call", [] (S &s) { s.write_dword_unaligned(0x1001, 0xffffffff, 0); s.write_word(0x1000, 1, 0); return 0; }, {}, 0 },
	};
	check_rows(r, rows);
}

TEST(typed_access, unaligned_reads_compose_the_bytes_at_every_offset)
{
	space_rig<1, 1> r(24);
	r.log_range(0, 0xffff);
	// Four consecutive addresses cover both parities and both word positions within a dword. The
	// farthest byte read is 0x2003 + 7 = 0x200a, inside the logged range.
	for (bus_addr_t a = 0x2000; a < 0x2004; a++)
	{
		EXPECT_EQ(r.space->read_word_unaligned(a), bytes_at(a, 2)) << a;
		EXPECT_EQ(r.space->read_dword_unaligned(a), bytes_at(a, 4)) << a;
		EXPECT_EQ(r.space->read_qword_unaligned(a), bytes_at(a, 8)) << a;
		EXPECT_EQ(r.space->read_byte(a), bytes_at(a, 1)) << a;
	}
}

TEST(typed_access, sub_accesses_wrap_at_the_address_mask)
{
	space_rig<1, 1> r(24);
	// Two ranges, one on each side of the wrap, so that calls at the top and at the bottom of the
	// space are both logged.
	r.log_range(0xff0000, 0xffffff);
	r.log_range(0, 0xff);
	r.log.clear();
	// The access starts on the last byte of the space. Its next units would be 0x1000000 and
	// 0x1000002, which the 24-bit mask brings back to 0 and 2.
	r.space->read_dword_unaligned(0xffffff);
	EXPECT_EQ(r.log, (std::vector<bus_call>{ rd(0xfffffe, 0x00ff), rd(0, 0xffff), rd(2, 0xff00) }));
	r.log.clear();
	// Bits above the address mask are dropped: 0x12000010 & 0xffffff is 0x10, and that is the
	// address the handler sees.
	r.space->write_word(0x12000010, 7);
	EXPECT_EQ(r.log, (std::vector<bus_call>{ wr(0x10, 7, 0xffff) }));
}

// ---------------------------------------------------------------------------
// 8-bit spaces

TEST(typed_access, splits_on_an_8bit_space)
{
	// With one byte per bus unit no address is misaligned, so the aligned and unaligned forms must
	// agree. 14 address bits put the last byte at 0x3fff, where the wrapping rows start.
	space_rig<0, 0> r(14);
	r.log_range(0, 0x3fff);
	using S = address_space;
	// A wide access becomes one call for each byte that the mask selects, highest data byte first.
	// write_dword(0x3ffe, 0xa1b2c3d4) puts a1 and b2 at 0x3ffe and 0x3fff, then c3 and d4 at 0 and
	// 1. A byte left out reads as zero: read_word(0x100, 0x00ff) is pattern(0x101) alone.
	const std::vector<split_row> rows = {
		{ "read_byte", [] (S &s) { return s.read_byte(0x123); }, { rd(0x123, 0xff) }, pattern(0x123) },
		{ "read_word wraps", [] (S &s) { return s.read_word(0x3fff); }, { rd(0x3fff, 0xff), rd(0, 0xff) }, bytes_at(0x3fff, 2, 0x3fff) },
		{ "read_word_unaligned equals aligned", [] (S &s) { return s.read_word_unaligned(0x3fff); }, { rd(0x3fff, 0xff), rd(0, 0xff) },
			bytes_at(0x3fff, 2, 0x3fff) },
		{ "read_word low byte only", [] (S &s) { return s.read_word(0x100, 0x00ff); }, { rd(0x101, 0xff) }, pattern(0x101) },
		{ "read_dword", [] (S &s) { return s.read_dword(0x10); }, { rd(0x10, 0xff), rd(0x11, 0xff), rd(0x12, 0xff), rd(0x13, 0xff) },
			bytes_at(0x10, 4) },
		{ "read_dword mask 0", [] (S &s) { return s.read_dword(0x10, 0); }, {}, 0 },
		{ "write_dword wraps", [] (S &s) { s.write_dword(0x3ffe, 0xa1b2c3d4); return 0; },
			{ wr(0x3ffe, 0xa1, 0xff), wr(0x3fff, 0xb2, 0xff), wr(0, 0xc3, 0xff), wr(1, 0xd4, 0xff) }, 0 },
		{ "write_word masked", [] (S &s) { s.write_word(0x200, 0x1234, 0xff00); return 0; }, { wr(0x200, 0x12, 0xff) }, 0 },
		{ "read_qword", [] (S &s) { return s.read_qword(0x3ffc); },
			{ rd(0x3ffc, 0xff), rd(0x3ffd, 0xff), rd(0x3ffe, 0xff), rd(0x3fff, 0xff), rd(0, 0xff), rd(1, 0xff), rd(2, 0xff), rd(3, 0xff) },
			bytes_at(0x3ffc, 8, 0x3fff) },
		{ "write_qword static form", [] (S &s) { data_accessors a; s.accessors(a); a.write_qword(s, 0x20, 0x0102030405060708); return 0; },
			{ wr(0x20, 1, 0xff), wr(0x21, 2, 0xff), wr(0x22, 3, 0xff), wr(0x23, 4, 0xff), wr(0x24, 5, 0xff), wr(0x25, 6, 0xff), wr(0x26, 7, 0xff),
				wr(0x27, 8, 0xff) }, 0 },
	};
	check_rows(r, rows);
}

// ---------------------------------------------------------------------------
// flags

TEST(typed_access, flag_forms_or_the_units_flags)
{
	{
		space_rig<0, 0> r(14);
		// The third argument is the flags value reported by accesses to the range. Distinct bits
		// show which units took part in a combined result.
		r.log_range(0x10, 0x10, 1);
		r.log_range(0x11, 0x11, 4);
		const auto word = r.space->read_word_flags(0x10);
		EXPECT_EQ(word.first, r.space->read_word(0x10));
		EXPECT_EQ(word.second, 5);
		// Units left out by the mask add no flags: 0xff00 leaves only 0x10 with flag 1, and 0x00ff
		// on the next line leaves only 0x11 with flag 4.
		EXPECT_EQ(r.space->read_word_flags(0x10, 0xff00).second, 1);
		EXPECT_EQ(r.space->write_word_flags(0x10, 0x1234, 0x00ff), 4);
		EXPECT_EQ(r.space->read_byte_flags(0x11), (std::pair<u8, u16>(pattern(0x11), 4)));
		EXPECT_EQ(r.space->write_byte_flags(0x10, 3), 1);
	}
	{
		space_rig<1, 1> r(24);
		r.log_range(0x2000, 0x2001, 1);
		r.log_range(0x2002, 0x2003, 2);
		r.log_range(0x2004, 0x2005, 4);
		r.log_range(0x2006, 0x2007, 8);
		r.log_range(0x2008, 0x2009, 16);
		// Four units are written, so the flags are 1 | 2 | 4 | 8 = 15.
		EXPECT_EQ(r.space->write_qword_flags(0x2000, 0), 15);
		// From an odd address the unaligned form also reaches 0x2008 and adds 16. The aligned form
		// on the next line ends at 0x2007 and stays at 15.
		EXPECT_EQ(r.space->write_qword_unaligned_flags(0x2001, 0), 31);
		EXPECT_EQ(r.space->write_qword_flags(0x2001, 0), 15);
		// Bytes 0x2003 to 0x2006 lie in three units, at 0x2002, 0x2004 and 0x2006.
		const auto dword = r.space->read_dword_unaligned_flags(0x2003);
		EXPECT_EQ(dword.first, bytes_at(0x2003, 4));
		EXPECT_EQ(dword.second, 2 | 4 | 8);
		EXPECT_EQ(r.space->read_dword_flags(0x2003).first, r.space->read_dword(0x2003));
		r.log.clear();
		// With mask 0 no unit is called, so there is nothing to compose and nothing to OR: value
		// and flags both stay 0.
		EXPECT_EQ(r.space->read_qword_flags(0x2000, 0), (std::pair<u64, u16>(0, 0)));
		EXPECT_EQ(r.space->write_dword_flags(0x2000, 1, 0), 0);
		EXPECT_TRUE(r.log.empty());
	}
}

// ---------------------------------------------------------------------------
// slots

TEST(typed_access, slots_are_taken_from_the_masked_address)
{
	{
		space_rig<1, 1> r(24);
		auto *leaf = new log_read<1>(r.space.get(), r.log);
		// A slot of this table spans 0x4000 bytes, so the range fills exactly one.
		r.space->root_read()->populate(0x8000, 0xbfff, 0, leaf);
		// The cast has to name the handler type of a 16-bit bus, because the slots are read
		// through it below.
		const auto slots = static_cast<const handler_entry_read<1, 0> *const *>(r.space->get_specific_info().first);
		// 0x8000 >> 14 is slot 2, while 0x7ffe and 0xc000 fall in slots 1 and 3, which must hold
		// something else.
		EXPECT_EQ(slots[0x8000 >> 14], leaf);
		EXPECT_NE(slots[0x7ffe >> 14], leaf);
		EXPECT_NE(slots[0xc000 >> 14], leaf);
		// Unmasked, this address would give index 0x3fc02, far beyond the 1024 slots of a 24-bit
		// space. Masked, it is 0xbffe in slot 2. The read at 0xc000 must not show up in the leaf's
		// log.
		r.space->read_word(0xff00bffe);
		r.space->read_word(0xc000);
		EXPECT_EQ(r.log, (std::vector<bus_call>{ rd(0xbffe, 0xffff) }));
	}
	{
		space_rig<0, 1> r(14);
		auto *leaf = new log_read<1>(r.space.get(), r.log);
		r.space->root_read()->populate(0x10, 0x11, 0, leaf);
		const auto slots = static_cast<const handler_entry_read<1, 0> *const *>(r.space->get_specific_info().first);
		// At level 0 a slot stands for one 16-bit unit, so the index is the address shifted by
		// one: 0x10 gives slot 8 and 0x12 slot 9.
		EXPECT_EQ(slots[0x10 >> 1], leaf);
		EXPECT_NE(slots[0x12 >> 1], leaf);
		// 0x4011 masked to 14 bits is 0x11, the odd byte of the unit at 0x10, hence the call with
		// mask 0x00ff.
		r.space->read_byte(0x4011);
		EXPECT_EQ(r.log, (std::vector<bus_call>{ rd(0x10, 0x00ff) }));
	}
}

// ---------------------------------------------------------------------------
// static forms

TEST(typed_access, accessors_fill_the_table_in_order)
{
	space_rig<1, 1> r(24);
	// The braces set the entries to null first, so one that accessors() left out would fail its
	// comparison.
	data_accessors a{};
	r.space->accessors(a);
	using T = space_t<1, 1>;
	// These checks compare function addresses only. What the functions do on the bus is covered by
	// static_forms_split_as_their_members.
	EXPECT_EQ(a.read_byte, &T::read_byte_static);
	EXPECT_EQ(a.read_word, &T::read_word_static);
	EXPECT_EQ(a.read_word_masked, &T::read_word_masked_static);
	EXPECT_EQ(a.read_dword, &T::read_dword_static);
	EXPECT_EQ(a.read_dword_masked, &T::read_dword_masked_static);
	EXPECT_EQ(a.read_qword, &T::read_qword_static);
	EXPECT_EQ(a.read_qword_masked, &T::read_qword_masked_static);
	EXPECT_EQ(a.write_byte, &T::write_byte_static);
	EXPECT_EQ(a.write_word, &T::write_word_static);
	EXPECT_EQ(a.write_word_masked, &T::write_word_masked_static);
	EXPECT_EQ(a.write_dword, &T::write_dword_static);
	EXPECT_EQ(a.write_dword_masked, &T::write_dword_masked_static);
	EXPECT_EQ(a.write_qword, &T::write_qword_static);
	EXPECT_EQ(a.write_qword_masked, &T::write_qword_masked_static);
}

TEST(typed_access, static_forms_split_as_their_members)
{
	space_rig<1, 1> r(24);
	r.log_range(0, 0xffff);
	data_accessors a{};
	r.space->accessors(a);
	address_space &s = *r.space;

	// every static form but the qword writes behaves as the aligned member
	auto same = [&] (const char *what, const std::function<u64 ()> &stat, const std::function<u64 ()> &member) {
		r.log.clear();
		const u64 v1 = stat();
		// The calls are copied because the member's run clears and refills the same log.
		const std::vector<bus_call> l1 = r.log;
		r.log.clear();
		const u64 v2 = member();
		EXPECT_EQ(l1, r.log) << what;
		EXPECT_EQ(v1, v2) << what;
	};
	// At the even address the aligned and unaligned splits make the same calls, so only the odd
	// one can tell which of the two a static form follows.
	for (bus_addr_t addr : { 0x1000u, 0x1001u })
	{
		same("read_byte", [&] { return a.read_byte(s, addr); }, [&] { return s.read_byte(addr); });
		same("read_word", [&] { return a.read_word(s, addr); }, [&] { return s.read_word(addr); });
		same("read_word_masked", [&] { return a.read_word_masked(s, addr, 0xf00f); }, [&] { return s.read_word(addr, 0xf00f); });
		same("read_dword", [&] { return a.read_dword(s, addr); }, [&] { return s.read_dword(addr); });
		same("read_dword_masked", [&] { return a.read_dword_masked(s, addr, 0xff00ff00); }, [&] { return s.read_dword(addr, 0xff00ff00); });
		same("read_qword", [&] { return a.read_qword(s, addr); }, [&] { return s.read_qword(addr); });
		// Mask 0xff asks for the last of the eight bytes. From 0x1000 that is 0x1007; from 0x1001
		// it would be 0x1008, which the aligned form does not reach.
		same("read_qword_masked", [&] { return a.read_qword_masked(s, addr, 0xff); }, [&] { return s.read_qword(addr, 0xff); });
		// A write has no value to compare, so both lambdas return 0 and the logged calls alone
		// decide.
		same("write_byte", [&] { a.write_byte(s, addr, 0x12); return 0; }, [&] { s.write_byte(addr, 0x12); return 0; });
		same("write_word", [&] { a.write_word(s, addr, 0x1234); return 0; }, [&] { s.write_word(addr, 0x1234); return 0; });
		same("write_word_masked", [&] { a.write_word_masked(s, addr, 0x1234, 0xff); return 0; }, [&] { s.write_word(addr, 0x1234, 0xff); return 0; });
		same("write_dword", [&] { a.write_dword(s, addr, 0x12345678); return 0; }, [&] { s.write_dword(addr, 0x12345678); return 0; });
		same("write_dword_masked", [&] { a.write_dword_masked(s, addr, 0x12345678, 0xffff); return 0; },
				[&] { s.write_dword(addr, 0x12345678, 0xffff); return 0; });
		// the qword writes split as the unaligned member
		same("write_qword", [&] { a.write_qword(s, addr, 0x1122334455667788); return 0; },
				[&] { s.write_qword_unaligned(addr, 0x1122334455667788); return 0; });
		// The mask takes every second byte, starting with the highest. From 0x1001 these are
		// 0x1001, 0x1003, 0x1005 and 0x1007.
		same("write_qword_masked", [&] { a.write_qword_masked(s, addr, 0x1122334455667788, 0xff00ff00ff00ff00); return 0; },
				[&] { s.write_qword_unaligned(addr, 0x1122334455667788, 0xff00ff00ff00ff00); return 0; });
	}

	r.log.clear();
	// The counts pin down the difference between the two: eight bytes from 0x1001 touch the five
	// units 0x1000 to 0x1008, and the aligned member leaves out the one at 0x1008.
	a.write_qword(s, 0x1001, 0);
	EXPECT_EQ(r.log.size(), 5u);
	r.log.clear();
	s.write_qword(0x1001, 0);
	EXPECT_EQ(r.log.size(), 4u);
}

// ---------------------------------------------------------------------------
// any address

// Emulated software chooses every address: each form resolves any 32-bit
// address on every configuration, over unmapped ranges and RAM alike.
template <int Level, int Width>
void every_form_everywhere(int addrwidth)
{
	space_rig<Level, Width> r(addrwidth);
	std::vector<u8> block(0x1000);
	const bus_addr_t top = r.space->addrmask();
	// The RAM must not extend past the end of the space: with one address bit top is 1, and the
	// range is 0 to 1. Where top is above 0xfff, the rest stays unmapped. The template argument is
	// spelled out because 0xfff is an int and top is not.
	r.space->install_ram_generic(0, std::min<bus_addr_t>(top, 0xfff), 0, 0, READWRITE, block.data());
	// The fixed seed draws the same addresses in each run, so a failure can be repeated.
	std::mt19937 rng(19);
	address_space &s = *r.space;
	data_accessors a{};
	s.accessors(a);
	u64 sink = 0;
	for (int i = 0; i < 2000; i++)
	{
		// For i below 16, i / 2 runs from 0 to 7, so each address from 0xfffffff8 to 0xffffffff is
		// taken twice. Wide accesses there run over the end of the 32-bit range.
		const bus_addr_t addr = (i < 16) ? bus_addr_t(0xfffffff8u + i / 2) : bus_addr_t(rng());
		const u64 d = (u64(rng()) << 32) | rng();
		// The values are not checked: the loop only requires that each call returns. Using d as
		// the mask as well gives partly selected units.
		sink += s.read_byte(addr) + s.read_word(addr) + s.read_word_unaligned(addr, u16(d)) + s.read_dword(addr, u32(d)) + s.read_dword_unaligned(addr)
				+ s.read_qword(addr) + s.read_qword_unaligned(addr, d) + s.read_qword_flags(addr).first + s.read_dword_unaligned_flags(addr, u32(d)).second;
		s.write_byte(addr, u8(d));
		s.write_word_unaligned(addr, u16(d));
		s.write_dword(addr, u32(d), u32(d >> 32));
		s.write_qword_unaligned(addr, d);
		sink += s.write_qword_unaligned_flags(addr, d, ~d) + s.write_word_flags(addr, u16(d));
		sink += a.read_qword_masked(s, addr, d) + a.read_word(s, addr);
		a.write_qword_masked(s, addr, d, ~d);
		a.write_dword(s, addr, u32(d));
	}
	(void)sink;
	// The writes may change the contents of the RAM but not the mapping, so address 0 must still
	// belong to the block.
	EXPECT_EQ(r.space->get_handler_string(READ, 0), "memory@0");
}

TEST(typed_access, every_form_resolves_any_address)
{
	// One address bit leaves two bytes, so a qword passes over the whole space four times. At the
	// other extreme, a 32-bit space has no address bits left to mask off.
	every_form_everywhere<0, 0>(1);
	every_form_everywhere<0, 0>(14);
	every_form_everywhere<1, 0>(15);
	every_form_everywhere<1, 0>(32);
	every_form_everywhere<0, 1>(2);
	every_form_everywhere<0, 1>(13);
	every_form_everywhere<1, 1>(24);
	every_form_everywhere<1, 1>(32);
}

} // namespace typed_access_test
