// 8-bit functions on a 16-bit bus: the units descriptor for both byte
// orders, the units handlers built from it, and narrow installs into tables
// of 9 to 16 bits.
#include "address_space_fixture.h"
#include "dispatch_fixture.h"

#include "emu/memory/hed.h"
#include "emu/memory/heu.h"
#include "emu/memory/mud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dispatch_test::refcount;
using dispatch_test::space_fixture;
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

using descriptor16 = memory_units_descriptor<1, 0>;
using units_r = handler_entry_read_units<1, 0>;
using units_w = handler_entry_write_units<1, 0>;
using entry = descriptor16::entry;

// The expected fields of one sub-unit. amask is compared with the access mask to decide whether it
// is called, dmask marks its data bits on the bus, and dshift is where they start. The narrow
// address is the bus address shifted right by ashift, plus offset.
struct entry_case
{
	u16 amask, dmask;
	int ashift, dshift, offset;
};

// Compares the entries of one unit key in order, so the expected list must name them in the
// descriptor's order.
void expect_entries(const descriptor16 &d, u8 ukey, std::vector<entry_case> expected)
{
	const std::vector<entry> &got = d.get_entries_for_key(ukey);
	// ASSERT ends the helper here, which keeps the loop from indexing past the end of a shorter
	// expected list.
	ASSERT_EQ(got.size(), expected.size()) << "unit key " << int(ukey);
	for (std::size_t i = 0; i < got.size(); i++)
	{
		SCOPED_TRACE("entry " + std::to_string(i));
		EXPECT_EQ(got[i].m_amask, expected[i].amask);
		EXPECT_EQ(got[i].m_dmask, expected[i].dmask);
		EXPECT_EQ(got[i].m_ashift, expected[i].ashift);
		EXPECT_EQ(got[i].m_dshift, expected[i].dshift);
		EXPECT_EQ(got[i].m_offset, expected[i].offset);
	}
}

std::vector<u8> keymap(const descriptor16 &d)
{
	// In a range key, bit 0 marks the unit holding the range's start and bit 1 the unit holding
	// its end; 0 is a unit in between and 3 a unit holding both. The unit key it maps to tells
	// which lanes are served: 1 low, 2 high, 3 both.
	return { d.rkey_to_ukey(0), d.rkey_to_ukey(1), d.rkey_to_ukey(2), d.rkey_to_ukey(3) };
}

// Every narrow read of a units handler, in call order.
struct units_rig
{
	// The order of the members matters: x is built from space and log, so both have to be declared
	// before it.
	space_fixture<1> space;
	std::vector<aspace_test::bus_call> log;
	// The rig keeps the reference that comes with the creation. It is the 1u in the reference
	// counts below.
	aspace_test::log_read<0> *x = new aspace_test::log_read<0>(space.get(), log, 0, "X");

	// The body runs before the members are destroyed, so x is released while the space and the log
	// still exist.
	~units_rig() { x->release_reference(); }
};

TEST(UnitsDescriptor, BigEndianBothLanes)
{
	units_rig r;
	// Both ends lie on unit edges, so no range key cuts a lane off and the four keys all map to 3.
	const descriptor16 d(0, ENDIANNESS_BIG, r.x, 0x1000, 0x1fff, 0xfff, 0xffff, 0);
	EXPECT_EQ(d.get_handler_start(), 0x1000u);
	EXPECT_EQ(d.get_handler_mask(), 0xfffu);
	EXPECT_EQ(keymap(d), (std::vector<u8>{ 3, 3, 3, 3 }));
	// two lanes, shift 0; the high lane is the first byte
	expect_entries(d, 3, { { 0x00ff, 0x00ff, 0, 0, 1 }, { 0xff00, 0xff00, 0, 8, 0 } });

	auto *const u = new units_r(d, 3, r.space.get());
	EXPECT_EQ(u->read(0x1002, 0xffff), u16((aspace_test::pattern(0x1002) << 8) | aspace_test::pattern(0x1003)));
	// The call for the high lane comes first, although the descriptor lists the low lane first.
	EXPECT_EQ(r.log, (std::vector<aspace_test::bus_call>{ aspace_test::rd(0x1002, 0xff), aspace_test::rd(0x1003, 0xff) }));
	u->release_reference();
}

TEST(UnitsDescriptor, BigEndianLowLaneOnly)
{
	units_rig r;
	// The high lane has no function behind it. An unmap value of 0xffff makes it show up as 0xff
	// in the word read below.
	r.space.set_unmap(0xffff);
	const descriptor16 d(0, ENDIANNESS_BIG, r.x, 0x1000, 0x1fff, 0xfff, 0x00ff, 0);
	// one lane: the function sees half the offsets
	EXPECT_EQ(d.get_handler_start(), 0x800u);
	// The mask is halved like the start: 0xfff becomes 0x7ff.
	EXPECT_EQ(d.get_handler_mask(), 0x7ffu);
	EXPECT_EQ(keymap(d), (std::vector<u8>{ 1, 1, 1, 1 }));
	// The address shift of 1 turns bus address 0x1002 into 0x801, the address logged below.
	expect_entries(d, 1, { { 0x00ff, 0x00ff, 1, 0, 0 } });

	auto *const u = new units_r(d, 1, r.space.get());
	EXPECT_EQ(u->read(0x1002, 0xffff), u16(0xff00 | aspace_test::pattern(0x801)));
	EXPECT_EQ(r.log, (std::vector<aspace_test::bus_call>{ aspace_test::rd(0x801, 0xff) }));
	u->release_reference();
}

TEST(UnitsDescriptor, OddStartAndEvenEnd)
{
	units_rig r;
	{
		// In big-endian order the odd address 0x1001 is on the low lane and the even address
		// 0x1ffe on the high lane. The first unit therefore keeps only the low lane and the last
		// unit only the high one. A unit that held both ends would keep neither, hence 0 for range
		// key 3.
		const descriptor16 d(0, ENDIANNESS_BIG, r.x, 0x1001, 0x1ffe, 0xffff, 0xffff, 0);
		EXPECT_EQ(keymap(d), (std::vector<u8>{ 3, 1, 2, 0 }));
		EXPECT_EQ(d.get_handler_start(), 0x1001u);
		expect_entries(d, 1, { { 0x00ff, 0x00ff, 0, 0, 1 } });
		expect_entries(d, 2, { { 0xff00, 0xff00, 0, 8, 0 } });
		// Unit key 0 is valid and gives an empty list.
		expect_entries(d, 0, {});
	}
	{
		// the high lane alone: the first word holds none of it
		const descriptor16 d(0, ENDIANNESS_BIG, r.x, 0x1001, 0x1ffe, 0xffff, 0xff00, 0);
		// These are the keys 3, 1, 2, 0 of the full mask, each reduced to the high lane, bit 1.
		EXPECT_EQ(keymap(d), (std::vector<u8>{ 2, 0, 2, 0 }));
		auto *const first = new units_r(d, d.rkey_to_ukey(1), r.space.get());
		// A units handler without sub-units can be built. It calls nothing and answers with the
		// unmap value.
		EXPECT_EQ(first->subunit_count(), 0u);
		EXPECT_EQ(first->read(0x1000, 0xffff), u16(r.space.unmap_value()));
		EXPECT_TRUE(r.log.empty());
		first->release_reference();
	}
}

TEST(UnitsDescriptor, LittleEndianSwapsTheOffsets)
{
	units_rig r;
	const descriptor16 whole(0, ENDIANNESS_LITTLE, r.x, 0x1000, 0x1fff, 0xfff, 0xffff, 0);
	expect_entries(whole, 3, { { 0x00ff, 0x00ff, 0, 0, 0 }, { 0xff00, 0xff00, 0, 8, 1 } });
	const descriptor16 odd(0, ENDIANNESS_LITTLE, r.x, 0x1001, 0x1ffe, 0xffff, 0xffff, 0);
	// Compared with big-endian, keys 1 and 2 trade places: 0x1001 is now on the high lane and
	// 0x1ffe on the low one.
	EXPECT_EQ(keymap(odd), (std::vector<u8>{ 3, 2, 1, 0 }));

	// the low lane is the first byte now
	auto *const u = new units_r(whole, 3, r.space.get());
	EXPECT_EQ(u->read(0x1002, 0xffff), u16((aspace_test::pattern(0x1003) << 8) | aspace_test::pattern(0x1002)));
	// The calls still go out in ascending address order, which here means the low lane first.
	EXPECT_EQ(r.log, (std::vector<aspace_test::bus_call>{ aspace_test::rd(0x1002, 0xff), aspace_test::rd(0x1003, 0xff) }));
	u->release_reference();
}

TEST(UnitsDescriptor, ChipSelectWidthSelectsBothLanes)
{
	units_rig r;
	// The last argument widens the select to 16 bits: amask becomes 0xffff for both entries, while
	// dmask and dshift still describe one lane each.
	const descriptor16 d(0, ENDIANNESS_BIG, r.x, 0x1000, 0x1fff, 0xfff, 0xffff, 16);
	expect_entries(d, 3, { { 0xffff, 0x00ff, 0, 0, 1 }, { 0xffff, 0xff00, 0, 8, 0 } });

	// a byte access selects the whole chip: both sub-units are called
	auto *const u = new units_r(d, 3, r.space.get());
	u->read(0x1004, 0x00ff);
	// The high lane's function receives the access mask cut to its own lane, (0x00ff & 0xff00) >>
	// 8 = 0, so it is called with an empty mask.
	EXPECT_EQ(r.log, (std::vector<aspace_test::bus_call>{ aspace_test::rd(0x1004, 0x00), aspace_test::rd(0x1005, 0xff) }));
	u->release_reference();
}

TEST(UnitsDescriptor, UnsupportedSubUnitWidthIsRefusedWhenBuilt)
{
	units_rig r;
	// Width 1 means 16-bit sub-units, as wide as the bus itself, which leaves nothing to split.
	EXPECT_EQ(aspace_test::fatal_text([&] { descriptor16(1, ENDIANNESS_BIG, r.x, 0x1000, 0x1fff, 0xfff, 0xffff, 0); }),
			"Units handler for range 0x1000-0x1FFF: sub-unit width 16 is not supported on a 16-bit bus\n");
	EXPECT_EQ(aspace_test::fatal_text([&] { descriptor16(0, ENDIANNESS_BIG, r.x, 0x1000, 0x1fff, 0xfff, 0x0000, 0); }),
			"Unit mask 0x0 of range 0x1000-0x1FFF serves no whole lane of the bus\n");
	// A refused descriptor must leave the handler's reference count as it was.
	EXPECT_EQ(refcount(r.x), 1u);
}

TEST(UnitsHandler, NamesCountsAndSorting)
{
	units_rig r;
	const descriptor16 d(0, ENDIANNESS_BIG, r.x, 0x1000, 0x1fff, 0xfff, 0xffff, 0);
	auto *const u = new units_r(d, 3, r.space.get());
	ASSERT_EQ(u->subunit_count(), 2u);
	// The sub-units are ordered high lane first, while the descriptor's list for key 3 starts with
	// the low lane.
	EXPECT_EQ(u->subunit(0).m_dmask, 0xff00);
	EXPECT_EQ(u->subunit(1).m_dmask, 0x00ff);
	// The fields of each sub-unit are amask, dmask, ashift, offset, dshift and the handler's name.
	EXPECT_EQ(u->name(), "15-8:15-8:0:0:8:X 7-0:7-0:0:1:0:X");
	// one reference per sub-unit naming it
	EXPECT_EQ(refcount(r.x), 1u + 2);

	struct m2r_case { u16 mask; const char *text; };
	for (const m2r_case &c : { m2r_case{ 0x00ff, "7-0" }, { 0xff00, "15-8" }, { 0xffff, "15-0" }, { 0x0000, "???" } })
	{
		// An empty mask has no bit range to print, so it gives question marks instead.
		EXPECT_EQ(units_r::m2r(c.mask), c.text);
		EXPECT_EQ(units_w::m2r(c.mask), c.text);
	}

	// a copy duplicates the narrow handler's holders, the release gives them back
	auto *const copy = u->dup();
	// The copy has two sub-units of its own, so four references stand beside the rig's.
	EXPECT_EQ(refcount(r.x), 1u + 4);
	copy->release_reference();
	u->release_reference();
	EXPECT_EQ(refcount(r.x), 1u);
}

TEST(UnitsHandler, ExtendingKeepsOnlyTheUncoveredLane)
{
	units_rig r;
	std::vector<aspace_test::bus_call> log_b;
	auto *const a = r.x;
	auto *const b = new aspace_test::log_read<0>(r.space.get(), log_b, 0, "B");
	// The three descriptors differ in handler and lane: A on the high lane, B on the low one, and
	// B on the same lane as A.
	const descriptor16 high_a(0, ENDIANNESS_BIG, a, 0x1000, 0x1fff, 0xfff, 0xff00, 0);
	const descriptor16 low_b(0, ENDIANNESS_BIG, b, 0x1000, 0x1fff, 0xfff, 0x00ff, 0);
	const descriptor16 high_b(0, ENDIANNESS_BIG, b, 0x1000, 0x1fff, 0xfff, 0xff00, 0);

	auto *const ua = new units_r(high_a, 2, r.space.get());
	EXPECT_EQ(refcount(a), 2u);

	// Passing a units handler in place of the space builds on it. Its sub-units stay where the new
	// descriptor does not cover their lane.
	auto *const both = new units_r(low_b, 1, ua);
	EXPECT_EQ(refcount(a), 3u); // A's sub-unit kept
	// One reference from the creation and one from the sub-unit in both.
	EXPECT_EQ(refcount(b), 2u);
	EXPECT_EQ(both->name(), "15-8:15-8:1:0:8:X 7-0:7-0:1:0:0:B");

	// B covers the lane A had in ua, so A's sub-unit is not carried over and the name lists B
	// alone. ua itself is unchanged.
	auto *const replaced = new units_r(high_b, 2, ua);
	EXPECT_EQ(refcount(a), 3u); // B took A's lane
	EXPECT_EQ(refcount(b), 3u);
	EXPECT_EQ(replaced->name(), "15-8:15-8:1:0:8:B");

	for (handler_entry *h : { static_cast<handler_entry *>(replaced), static_cast<handler_entry *>(both), static_cast<handler_entry *>(ua) })
		h->release_reference();
	EXPECT_EQ(refcount(a), 1u);
	EXPECT_EQ(refcount(b), 1u);
	b->release_reference();
}

TEST(UnitsHandler, MaskOutsideEverySelectCallsNothing)
{
	units_rig r;
	r.space.set_unmap(0xffff);
	std::vector<aspace_test::bus_call> wlog;
	auto *const xw = new aspace_test::log_write<0>(r.space.get(), wlog, 0, "XW");
	const descriptor16 dr(0, ENDIANNESS_BIG, r.x, 0x1000, 0x1fff, 0xfff, 0xff00, 0);
	const descriptor16 dw(0, ENDIANNESS_BIG, xw, 0x1000, 0x1fff, 0xfff, 0xff00, 0);
	auto *const ur = new units_r(dr, 2, r.space.get());
	auto *const uw = new units_w(dw, 2, r.space.get());

	// The fill value is the unmap value on the bits that no sub-unit drives: 0xffff without
	// 0xff00.
	EXPECT_EQ(ur->fill_value(), 0x00ff);
	// The mask has no bit in common with the sub-unit's amask 0xff00, so the result is the fill
	// value alone and the undriven high lane stays 0.
	EXPECT_EQ(ur->read(0x1000, 0x00ff), 0x00ff);
	EXPECT_EQ(ur->read_flags(0x1000, 0x00ff).first, 0x00ff);
	uw->write(0x1000, 0x1234, 0x00ff);
	EXPECT_EQ(uw->write_flags(0x1000, 0x1234, 0x00ff), 0u);
	EXPECT_TRUE(r.log.empty());
	EXPECT_TRUE(wlog.empty());

	// the selected lane still answers, over the fill value
	EXPECT_EQ(ur->read(0x1000, 0xff00), u16((aspace_test::pattern(0x800) << 8) | 0x00ff));
	uw->write(0x1000, 0x1234, 0xff00);
	// The high byte of 0x1234 arrives as 0x12 under an 8-bit mask. With a single lane the address
	// is halved from 0x1000 to 0x800.
	EXPECT_EQ(wlog, (std::vector<aspace_test::bus_call>{ aspace_test::wr(0x800, 0x12, 0xff) }));

	ur->release_reference();
	uw->release_reference();
	xw->release_reference();
}

// Narrow installs into tables of 9 to 16 bits.

template <int TableBits>
using table_r = handler_entry_read_dispatch<TableBits, 1, 0>;
using mappings_r = std::vector<handler_entry_read<1, 0>::mapping>;

// The lanes a slot's units handler serves: 1 low, 2 high, 3 both.
int lanes_of(const handler_entry *h) { return dispatch_test::units_lanes(h, -1); }

TEST(UnitsTables, LevelZeroSlotsTakeTheirPositionKeys)
{
	units_rig r;
	// A 10-bit table on a 16-bit bus has 512 slots of one unit each, so the slot index is the
	// address shifted right by one.
	auto *const table = new table_r<10>(r.space.get(), { 0, 0x3ff }, nullptr);
	// lanes tell the range key: first unit low lane only, last high only
	const descriptor16 d(0, ENDIANNESS_BIG, r.x, 0x101, 0x106, 0xffff, 0xffff, 0);
	mappings_r mappings;
	// Range key 3 says that this call covers both the first and the last unit of the range. The
	// table passes a slot only the bits that apply to its position.
	table->populate_mismatched_nomirror(0x100, 0x107, 0x100, 0x107, d, 3, mappings);

	const int lanes[] = { 1, 3, 3, 2 }; // range keys 1, 0, 0, 2
	for (u32 s = 0x80; s <= 0x83; s++)
	{
		SCOPED_TRACE(s);
		EXPECT_EQ(lanes_of(table->update_handlers()[s]), lanes[s - 0x80]);
		// keys differ by position, so each slot records only itself
		EXPECT_EQ(table->update_ranges()[s].start, s << 1);
		EXPECT_EQ(table->update_ranges()[s].end, (s << 1) | 1);
	}
	// The two middle slots have the same previous handler and the same key, so they share one
	// units handler, with one reference per slot.
	EXPECT_EQ(table->update_handlers()[0x81], table->update_handlers()[0x82]);
	EXPECT_EQ(refcount(table->update_handlers()[0x81]), 2u);
	// One mapping for each of the keys 1, 3 and 2.
	EXPECT_EQ(mappings.size(), 3u);
	// The unmapped neighbours are cut back to end at 0xff and to start again at 0x108.
	EXPECT_EQ(table->update_ranges()[0x7f].end, 0xffu);
	EXPECT_EQ(table->update_ranges()[0x84].start, 0x108u);
	table->release_reference();
}

TEST(UnitsTables, OneReplacementForSlotsOfOneHandlerAndKey)
{
	units_rig r;
	auto *const table = new table_r<10>(r.space.get(), { 0, 0x3ff }, nullptr);
	const u32 before = refcount(r.space.unmap_r());
	const descriptor16 d(0, ENDIANNESS_BIG, r.x, 0x100, 0x107, 0xffff, 0xffff, 0);
	mappings_r mappings;
	table->populate_mismatched_nomirror(0x100, 0x107, 0x100, 0x107, d, 3, mappings);

	ASSERT_EQ(mappings.size(), 1u);
	// The slots held the unmap handler and no units handler, and the mapping records that as null.
	EXPECT_EQ(mappings[0].previous, nullptr);
	EXPECT_EQ(mappings[0].ukey, 3);
	const handler_entry *const u = mappings[0].patched;
	for (u32 s = 0x80; s <= 0x83; s++)
	{
		EXPECT_EQ(table->update_handlers()[s], u);
		EXPECT_EQ(table->update_ranges()[s].start, 0x100u);
		EXPECT_EQ(table->update_ranges()[s].end, 0x107u);
	}
	// Four slots hold the handler. The mapping list points to it without a reference of its own.
	EXPECT_EQ(refcount(u), 4u);
	// Each patched slot gives back the reference it held on the unmap handler.
	EXPECT_EQ(refcount(r.space.unmap_r()), before - 4);
	// the narrow handler is held by the units handler's two sub-units only
	EXPECT_EQ(refcount(r.x), 1u + 2);
	table->release_reference();
	EXPECT_EQ(refcount(r.x), 1u);
}

TEST(UnitsTables, LevelOneSplitsPartialSlotsAndPatchesWholeOnes)
{
	using table15 = table_r<15>;
	using sub14 = handler_entry_read_dispatch<14, 1, 0>;
	{
		units_rig r;
		auto *const table = new table15(r.space.get(), { 0, 0x7fff }, nullptr);
		// A 15-bit table has two slots of 0x4000 bytes. The range covers the upper half of slot 0
		// and the lower half of slot 1, so neither can take a units handler directly.
		const descriptor16 d(0, ENDIANNESS_BIG, r.x, 0x2001, 0x5ffe, 0xffff, 0xffff, 0);
		mappings_r mappings;
		table->populate_mismatched_nomirror(0x2000, 0x5fff, 0x2000, 0x5fff, d, 3, mappings);
		// no slot of the table itself patched: both became sub-tables
		ASSERT_TRUE(table->update_handlers()[0]->is_dispatch());
		ASSERT_TRUE(table->update_handlers()[1]->is_dispatch());
		const auto *const low = static_cast<const sub14 *>(table->update_handlers()[0]);
		const auto *const high = static_cast<const sub14 *>(table->update_handlers()[1]);
		// slot 0 received range key 1, slot 1 range key 2
		EXPECT_EQ(lanes_of(low->update_handlers()[0x2000 >> 1]), 1);
		EXPECT_EQ(lanes_of(low->update_handlers()[0x3ffe >> 1]), 3);
		EXPECT_EQ(lanes_of(high->update_handlers()[0]), 3);
		// The sub-table is indexed by the address within its slot: 0x5ffe less 0x4000 is 0x1ffe,
		// the last unit of the range.
		EXPECT_EQ(lanes_of(high->update_handlers()[0x1ffe >> 1]), 2);
		// The units next to the range, at 0x1ffe and 0x6000, must keep a handler that is not a
		// units handler.
		EXPECT_FALSE(low->update_handlers()[0x1ffe >> 1]->is_units());
		EXPECT_FALSE(high->update_handlers()[0x2000 >> 1]->is_units());
		table->release_reference();
	}
	{
		units_rig r;
		auto *const table = new table15(r.space.get(), { 0, 0x7fff }, nullptr);
		const descriptor16 d(0, ENDIANNESS_BIG, r.x, 0x0001, 0x7ffe, 0xffff, 0xffff, 0);
		mappings_r mappings;
		table->populate_mismatched_nomirror(0x0000, 0x7fff, 0x0000, 0x7fff, d, 3, mappings);
		// whole slots holding the range's ends: split, so that only the end
		// units take the keys 1 and 2
		ASSERT_TRUE(table->update_handlers()[0]->is_dispatch());
		ASSERT_TRUE(table->update_handlers()[1]->is_dispatch());
		const auto *const low = static_cast<const sub14 *>(table->update_handlers()[0]);
		const auto *const high = static_cast<const sub14 *>(table->update_handlers()[1]);
		EXPECT_EQ(lanes_of(low->update_handlers()[0]), 1);
		EXPECT_EQ(lanes_of(low->update_handlers()[1]), 3);
		// Entry 0x1fff of the upper sub-table is bus address 0x7ffe, the range's last unit, where
		// only the high lane is served.
		EXPECT_EQ(lanes_of(high->update_handlers()[0x1fff]), 2);
		EXPECT_EQ(lanes_of(high->update_handlers()[0x1ffe]), 3);
		table->release_reference();
	}
	{
		// one key everywhere: both slots record the whole range
		units_rig r;
		auto *const table = new table15(r.space.get(), { 0, 0x7fff }, nullptr);
		const descriptor16 d(0, ENDIANNESS_BIG, r.x, 0x0000, 0x7fff, 0xffff, 0xffff, 0);
		mappings_r mappings;
		table->populate_mismatched_nomirror(0x0000, 0x7fff, 0x0000, 0x7fff, d, 3, mappings);
		for (u32 s = 0; s != 2; s++)
		{
			EXPECT_TRUE(table->update_handlers()[s]->is_units());
			EXPECT_EQ(table->update_ranges()[s].start, 0u);
			EXPECT_EQ(table->update_ranges()[s].end, 0x7fffu);
		}
		// The keys agree for both slots, so a single replacement serves them.
		EXPECT_EQ(mappings.size(), 1u);
		table->release_reference();
	}
}

TEST(UnitsTables, EndSlotBelowStartSlotPatchesNothingButTrims)
{
	units_rig r;
	auto *const table = new table_r<10>(r.space.get(), { 0, 0x3ff }, nullptr);
	auto *const leaf = new dispatch_test::read_leaf<1>(r.space.get(), "leaf", 0x1234);
	// The leaf fills all 512 slots. The reference from its creation becomes one of theirs, which
	// is why the count below equals COUNT and the test does not release the leaf itself.
	table->populate_nomirror(0, 0x3ff, 0, 0x3ff, leaf);
	const descriptor16 d(0, ENDIANNESS_BIG, r.x, 0x100, 0x107, 0xffff, 0xffff, 0);
	mappings_r mappings;
	// The start address 0x106 falls in slot 0x83 and the end address 0x101 in slot 0x80, so there
	// is no slot to patch. The request's edges are still 0x100 and 0x107.
	table->populate_mismatched_nomirror(0x106, 0x101, 0x100, 0x107, d, 3, mappings);
	EXPECT_TRUE(mappings.empty());
	for (u32 s = 0; s != table_r<10>::COUNT; s++)
		ASSERT_EQ(table->update_handlers()[s], leaf) << s;
	EXPECT_EQ(refcount(leaf), table_r<10>::COUNT);
	// No units handler was built, so nothing has taken a reference on the narrow handler.
	EXPECT_EQ(refcount(r.x), 1u);
	// the neighbours' ranges were cut at the request's edges
	EXPECT_EQ(table->update_ranges()[0x7f].end, 0xffu);
	EXPECT_EQ(table->update_ranges()[0x84].start, 0x108u);
	// Only the edges facing the request move. The outer ends of the leaf's range stay at 0 and
	// 0x3ff.
	EXPECT_EQ(table->update_ranges()[0x00].start, 0u);
	EXPECT_EQ(table->update_ranges()[0x1ff].end, 0x3ffu);
	table->release_reference();
}

} // anonymous namespace
