// One scenario run on every table size and direction: build, access, look
// up, list, install a handler over part of the table, copy and destroy, with
// every reference accounted for. 16-bit tables also take a narrow install.
#ifndef KIRO_TESTS_EMU_DISPATCH_SIZES_H
#define KIRO_TESTS_EMU_DISPATCH_SIZES_H

#include "dispatch_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace dispatch_test {

// Shifting in 64 bits keeps 32 table bits from overflowing: the result is then 0xffffffff, while 8
// bits give 0xff.
template <int TableBits>
constexpr bus_addr_t span_end()
{
	return bus_addr_t((u64(1) << TableBits) - 1);
}

// The range a scenario installs over: from a quarter to the middle of the
// table, starting and ending inside a slot where slots are 16 KB.
template <typename Table>
constexpr std::pair<bus_addr_t, bus_addr_t> scenario_range()
{
	// With 256 one-address slots the first form gives 0x40 to 0x80, whole slots only; with four 16
	// KB slots the second gives 0x5000 to 0xafff, covering both end slots in part. A level 0 table
	// of one or two slots yields the whole table, hence the checks on start and end further down.
	constexpr bus_addr_t slot_span = bus_addr_t(1) << Table::LowBits;
	constexpr bus_addr_t s0 = Table::COUNT / 4, s1 = Table::COUNT / 2;
	if constexpr (Table::Level == 0)
		return { s0 * slot_span, (s1 + 1) * slot_span - 1 };
	else
		return { s0 * slot_span + 0x1000, s1 * slot_span + 0x2fff };
}

// The addresses worth asking about: both ends of the range and of the
// table, their neighbours, and the slot edges next to them.
inline std::vector<bus_addr_t> scenario_samples(bus_addr_t start, bus_addr_t end, bus_addr_t top, bus_addr_t lowmask)
{
	std::vector<bus_addr_t> result{ 0, top, start, end, start + (end - start) / 2, start | lowmask, end & ~lowmask };
	// At 0 the subtraction would wrap to the highest address. Samples may repeat: for 0x5000 to
	// 0xafff with mask 0x3fff the slot edges 0x7fff and 0x8000 come up more than once.
	if (start)
		result.push_back(start - 1);
	if (end != top)
		result.push_back(end + 1);
	if ((start | lowmask) != top)
		result.push_back((start | lowmask) + 1);
	if (end & ~lowmask)
		result.push_back((end & ~lowmask) - 1);
	return result;
}

// The casts are unchecked, so Write and Width must match the table the handler came from. The mask
// selects every lane.
template <bool Write, int Width>
void access(const handler_entry *h, bus_addr_t address)
{
	if constexpr (Write)
		static_cast<const handler_entry_write<Width, 0> *>(h)->write(address, 0, uX<Width>(~uX<Width>(0)));
	else
		static_cast<const handler_entry_read<Width, 0> *>(h)->read(address, uX<Width>(~uX<Width>(0)));
}

template <bool Write, int TableBits, int Width>
void exercise_plain()
{
	SCOPED_TRACE("table bits " + std::to_string(TableBits) + ", width " + std::to_string(Width) + (Write ? ", write" : ", read"));
	using S = side<Write, TableBits, Width>;
	using table_t = typename S::table;
	constexpr bus_addr_t top = span_end<TableBits>();

	space_fixture<Width> space;
	auto *const unmap = space.template unmap<Write>();
	const u32 before = refcount(unmap);

	auto *const table = new table_t(space.get(), { 0, top }, nullptr);
	EXPECT_EQ(refcount(unmap), before + table_t::COUNT);
	EXPECT_EQ(table->name(), "dispatch");
	EXPECT_EQ(table->flags(), handler_entry::KIND_DISPATCH);

	const auto *const *const array = table->get_dispatch();
	u32 bad_slots = 0;
	for (u32 s = 0; s != table_t::COUNT; s++)
		if (array[s] != unmap || table->update_ranges()[s].start != 0 || table->update_ranges()[s].end != top)
			bad_slots++;
	EXPECT_EQ(bad_slots, 0u);

	std::vector<memory_entry> fresh;
	table->dump_map(fresh);
	ASSERT_EQ(fresh.size(), 1u);
	EXPECT_EQ(fresh[0].start, 0u);
	EXPECT_EQ(fresh[0].end, top);
	EXPECT_EQ(fresh[0].entry, unmap);

	const auto [start, end] = scenario_range<table_t>();
	EXPECT_EQ(table->dispatch_entry(start), table_t::COUNT / 4);
	EXPECT_EQ(table->dispatch_entry(end), table_t::COUNT / 2);

	int deaths = 0;
	auto *const leaf = S::make_leaf(space.get(), "leaf");
	leaf->deaths = &deaths;
	// The leaf is not released afterwards: the table takes over its creating reference, so
	// releasing the table must also end the leaf.
	table->populate_nomirror(start, end, start, end, leaf);
	// The accesses below go through this saved pointer, so an install must change the slots in
	// place.
	EXPECT_EQ(table->get_dispatch(), array);

	for (const bus_addr_t a : scenario_samples(start, end, top, table_t::LOWMASK))
	{
		SCOPED_TRACE("address " + std::to_string(a));
		const bool inside = a >= start && a <= end;
		// Starts as an empty range, so a lookup that leaves it unset fails the containment check.
		bus_addr_t rs = 1, re = 0;
		typename S::base *h = nullptr;
		table->lookup(a, rs, re, h);
		EXPECT_EQ(h, inside ? static_cast<typename S::base *>(leaf) : unmap);
		EXPECT_TRUE(rs <= a && a <= re);
		if (inside)
		{
			EXPECT_EQ(rs, start);
			EXPECT_EQ(re, end);
		}
		else
			EXPECT_TRUE(re < start || rs > end);

		const int calls = leaf->calls;
		// The index drops the address bits within a slot. Where the range covers a slot only in
		// part, the handler found there must use those lower bits to choose between leaf and
		// unmap.
		access<Write, Width>(array[(a >> table_t::LowBits) & table_t::BITMASK], a);
		EXPECT_EQ(leaf->calls, calls + (inside ? 1 : 0));
		if (inside)
		{
			EXPECT_EQ(leaf->last_address, a);
		}
		if constexpr (!Write)
		{
			EXPECT_EQ(table->get_ptr(a), nullptr);
		}
	}

	std::vector<memory_entry> listing;
	table->dump_map(listing);
	std::vector<std::pair<bus_addr_t, bus_addr_t>> expected;
	// With 256 one-address slots this expects 0 to 0x3f, 0x40 to 0x80 and 0x81 to 0xff; a range
	// that touches an end of the table has no entry beyond it.
	if (start)
		expected.emplace_back(0, start - 1);
	expected.emplace_back(start, end);
	if (end != top)
		expected.emplace_back(end + 1, top);
	ASSERT_EQ(listing.size(), expected.size());
	for (std::size_t i = 0; i != expected.size(); i++)
	{
		EXPECT_EQ(listing[i].start, expected[i].first);
		EXPECT_EQ(listing[i].end, expected[i].second);
		EXPECT_EQ(listing[i].entry, (listing[i].start == start) ? static_cast<const handler_entry *>(leaf) : unmap);
		EXPECT_TRUE(listing[i].context.empty());
	}

	EXPECT_TRUE(reference_mismatches({ table, unmap }).empty());

	// A copy shares the leaves and owns new sub-tables.
	const u32 leaf_refs = refcount(leaf);
	auto *const copy = static_cast<table_t *>(table->dup());
	EXPECT_NE(copy, table);
	EXPECT_EQ(refcount(copy), 1u);
	EXPECT_EQ(copy->flags(), handler_entry::KIND_DISPATCH);
	EXPECT_EQ(refcount(leaf), 2 * leaf_refs);
	u32 shared_subtables = 0;
	// A slot covered in part holds a sub-table; were it shared, a later install into one table
	// would show in the other.
	for (u32 s = 0; s != table_t::COUNT; s++)
		if ((table->update_handlers()[s]->flags() & handler_entry::KIND_DISPATCH) && copy->update_handlers()[s] == table->update_handlers()[s])
			shared_subtables++;
	EXPECT_EQ(shared_subtables, 0u);
	EXPECT_TRUE(reference_mismatches({ table, copy, unmap }).empty());
	copy->release_reference();
	EXPECT_EQ(refcount(leaf), leaf_refs);

	// The leaf reports its death through a pointer to a local, so it has to go before this
	// function returns.
	table->release_reference();
	EXPECT_EQ(refcount(unmap), before);
	EXPECT_EQ(deaths, 1);
}

// A narrow handler over an odd start and an even end: the first unit
// serves only its second byte, the last only its first.
template <bool Write, int TableBits>
void exercise_narrow()
{
	SCOPED_TRACE("narrow, table bits " + std::to_string(TableBits) + (Write ? ", write" : ", read"));
	using S = side<Write, TableBits, 1>;
	using table_t = typename S::table;
	constexpr bus_addr_t top = span_end<TableBits>();

	space_fixture<1> space;
	auto *const unmap = space.template unmap<Write>();
	const u32 before = refcount(unmap);
	auto *const table = new table_t(space.get(), { 0, top }, nullptr);

	const auto [start, end] = scenario_range<table_t>();
	// For 0x5000 to 0xafff this gives 0x5001 to 0xaffe. A range of only two addresses, 0 to 1,
	// keeps its end, leaving the single byte at 1.
	const bus_addr_t nstart = start + 1;
	const bus_addr_t nend = (end - start >= 3) ? end - 1 : end;

	int deaths = 0;
	using narrow_t = std::conditional_t<Write, write_leaf<0>, read_leaf<0>>;
	narrow_t *narrow;
	if constexpr (Write)
		narrow = new narrow_t(space.get(), "narrow");
	else
		narrow = new narrow_t(space.get(), "narrow", 0x5a);
	narrow->deaths = &deaths;
	const memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, narrow, nstart, nend, 0xffffffff, 0xffff, 0);

	std::vector<typename S::table::mapping> mappings;
	table->populate_mismatched_nomirror(start, end, start, end, descriptor, 3, mappings);
	// Unlike in the plain install, the table takes its own references here, so the creating one is
	// dropped by hand.
	narrow->release_reference();
	EXPECT_TRUE(reference_mismatches({ table, unmap }).empty());

	const auto *const *const array = table->get_dispatch();
	auto access_word = [&](bus_addr_t a, u16 mask) -> u16 {
		const handler_entry *h = array[(a >> table_t::LowBits) & table_t::BITMASK];
		if constexpr (Write)
		{
			// The two bytes differ so that the one the handler gets tells its lane: 0x12 from the
			// high one, 0x34 from the low one.
			static_cast<const handler_entry_write<1, 0> *>(h)->write(a, 0x1234, mask);
			return 0;
		}
		else
			return static_cast<const handler_entry_read<1, 0> *>(h)->read(a, mask);
	};

	// Units are patched by where they stand: the first serves its odd byte
	// (low lane), the last its even byte (high lane), the middle both.
	const u16 fill = u16(space.unmap_value());
	struct unit_case
	{
		bus_addr_t address;
		int calls;
		u16 value;
		bus_addr_t last_address;
	};
	std::vector<unit_case> cases;
	const bus_addr_t last_unit = nend & ~bus_addr_t(1);
	// The lane without the handler reads as the unmap value: with a fill of 0xffff the first unit
	// would give 0xff5a and the last 0x5aff.
	cases.push_back({ start, 1, u16((fill & 0xff00) | 0x5a), start + 1 });
	if (last_unit != start)
	{
		cases.push_back({ last_unit, 1, u16((fill & 0x00ff) | 0x5a00), last_unit });
		// Rounded down to a unit: 0x7ffe for 0x5000 to 0xafff. Expecting mid + 1 as the last
		// address also fixes the order, high byte before low.
		const bus_addr_t mid = (start + (end - start) / 2) & ~bus_addr_t(1);
		if (mid != start && mid != last_unit)
			cases.push_back({ mid, 2, 0x5a5a, mid + 1 });
	}
	for (const unit_case &c : cases)
	{
		SCOPED_TRACE("unit " + std::to_string(c.address));
		const int calls = narrow->calls;
		const u16 value = access_word(c.address, 0xffff);
		EXPECT_EQ(narrow->calls - calls, c.calls);
		EXPECT_EQ(narrow->last_address, c.last_address);
		if constexpr (Write)
		{
			EXPECT_EQ(narrow->last_data, (c.last_address & 1) ? 0x34 : 0x12);
		}
		else
		{
			EXPECT_EQ(value, c.value);
		}
	}
	if (start)
	{
		const int calls = narrow->calls;
		access_word(start - 2, 0xffff);
		EXPECT_EQ(narrow->calls, calls);
	}

	table->release_reference();
	EXPECT_EQ(refcount(unmap), before);
	EXPECT_EQ(deaths, 1);
}

// Table bits are template arguments, so no run-time loop can step them; the comma folds run one
// instantiation after another, each pack counting up from 0.
template <bool Write, int First8, int First16, int... B8, int... B16>
void exercise_sizes(std::integer_sequence<int, B8...>, std::integer_sequence<int, B16...>)
{
	(exercise_plain<Write, First8 + B8, 0>(), ...);
	(exercise_plain<Write, First16 + B16, 1>(), ...);
	(exercise_narrow<Write, First16 + B16>(), ...);
}

// Table bits Lo to Hi: 8-bit tables from Lo, 16-bit ones from at least 1.
template <bool Write, int Lo, int Hi>
void exercise_band()
{
	// A 16-bit unit spans two addresses, which takes one address bit. A band of 0 to 3 runs 8-bit
	// tables of 0 to 3 bits and 16-bit ones of 1 to 3; 0 to 0 leaves the 16-bit pack empty.
	constexpr int lo16 = Lo ? Lo : 1;
	exercise_sizes<Write, Lo, lo16>(std::make_integer_sequence<int, Hi - Lo + 1>(), std::make_integer_sequence<int, Hi - lo16 + 1>());
}

} // namespace dispatch_test

#endif // KIRO_TESTS_EMU_DISPATCH_SIZES_H
