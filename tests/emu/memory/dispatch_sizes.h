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

// The shape of a table of the given bits, worked out at run time so that one
// scenario serves every size through the factories and virtual calls.
struct shape
{
	explicit shape(int bits, int width) :
		bits(bits), level(bits > 14), lowbits(level ? 14 : width), count(u32(1) << (bits - lowbits)), lowmask((u32(1) << lowbits) - 1),
		top(bus_addr_t((u64(1) << bits) - 1))
	{
	}
	bus_addr_t slot_of(bus_addr_t a) const { return (a >> lowbits) & (count - 1); }

	int bits;
	bool level;
	u32 lowbits, count, lowmask;
	bus_addr_t top;

	// From a quarter to the middle of the table, starting and ending inside
	// a slot where slots are 16 KB.
	std::pair<bus_addr_t, bus_addr_t> scenario_range() const
	{
		const bus_addr_t slot_span = bus_addr_t(1) << lowbits;
		const bus_addr_t s0 = count / 4, s1 = count / 2;
		if (!level)
			return { s0 * slot_span, (s1 + 1) * slot_span - 1 };
		return { s0 * slot_span + 0x1000, s1 * slot_span + 0x2fff };
	}
};

template <bool Write, int Width>
auto *make_table(address_space *space, int bits)
{
	const handler_entry::range all{ 0, bus_addr_t((u64(1) << bits) - 1) };
	if constexpr (Write)
	{
		if constexpr (Width == 0)
			return make_write_dispatch_8(space, bits, all);
		else
			return make_write_dispatch_16(space, bits, all);
	}
	else
	{
		if constexpr (Width == 0)
			return make_read_dispatch_8(space, bits, all);
		else
			return make_read_dispatch_16(space, bits, all);
	}
}

// The addresses worth asking about: both ends of the range and of the
// table, their neighbours, and the slot edges next to them.
inline std::vector<bus_addr_t> scenario_samples(bus_addr_t start, bus_addr_t end, bus_addr_t top, bus_addr_t lowmask)
{
	std::vector<bus_addr_t> result{ 0, top, start, end, start + (end - start) / 2, start | lowmask, end & ~lowmask };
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

template <bool Write, int Width>
void access(const handler_entry *h, bus_addr_t address)
{
	if constexpr (Write)
		static_cast<const handler_entry_write<Width, 0> *>(h)->write(address, 0, uX<Width>(~uX<Width>(0)));
	else
		static_cast<const handler_entry_read<Width, 0> *>(h)->read(address, uX<Width>(~uX<Width>(0)));
}

template <bool Write, int Width>
void exercise_plain(int bits)
{
	SCOPED_TRACE("table bits " + std::to_string(bits) + ", width " + std::to_string(Width) + (Write ? ", write" : ", read"));
	using S = side<Write, 0, Width>;
	const shape t(bits, Width);
	const bus_addr_t top = t.top;

	space_fixture<Width> space;
	auto *const unmap = space.template unmap<Write>();
	const u32 before = refcount(unmap);

	auto *const table = make_table<Write, Width>(space.get(), bits);
	EXPECT_EQ(refcount(unmap), before + t.count);
	EXPECT_EQ(table->name(), "dispatch");
	EXPECT_EQ(table->flags(), handler_entry::KIND_DISPATCH);

	const auto *const *const array = table->get_dispatch();
	u32 bad_slots = 0;
	for (u32 s = 0; s != t.count; s++)
	{
		bus_addr_t rs, re;
		typename S::base *h;
		table->lookup(bus_addr_t(s) << t.lowbits, rs, re, h);
		if (array[s] != unmap || h != unmap || rs != 0 || re != top)
			bad_slots++;
	}
	EXPECT_EQ(bad_slots, 0u);

	std::vector<memory_entry> fresh;
	table->dump_map(fresh);
	ASSERT_EQ(fresh.size(), 1u);
	EXPECT_EQ(fresh[0].start, 0u);
	EXPECT_EQ(fresh[0].end, top);
	EXPECT_EQ(fresh[0].entry, unmap);

	const auto [start, end] = t.scenario_range();
	EXPECT_EQ(table->dispatch_entry(start), t.count / 4);
	EXPECT_EQ(table->dispatch_entry(end), t.count / 2);

	int deaths = 0;
	auto *const leaf = S::make_leaf(space.get(), "leaf");
	leaf->deaths = &deaths;
	table->populate_nomirror(start, end, start, end, leaf);
	EXPECT_EQ(table->get_dispatch(), array);

	for (const bus_addr_t a : scenario_samples(start, end, top, t.lowmask))
	{
		SCOPED_TRACE("address " + std::to_string(a));
		const bool inside = a >= start && a <= end;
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
		access<Write, Width>(array[t.slot_of(a)], a);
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
	auto *const copy = table->dup();
	EXPECT_NE(copy, table);
	EXPECT_EQ(refcount(copy), 1u);
	EXPECT_EQ(copy->flags(), handler_entry::KIND_DISPATCH);
	EXPECT_EQ(refcount(leaf), 2 * leaf_refs);
	u32 shared_subtables = 0;
	for (u32 s = 0; s != t.count; s++)
		if (array[s]->is_dispatch() && copy->get_dispatch()[s] == array[s])
			shared_subtables++;
	EXPECT_EQ(shared_subtables, 0u);
	EXPECT_TRUE(reference_mismatches({ table, copy, unmap }).empty());
	copy->release_reference();
	EXPECT_EQ(refcount(leaf), leaf_refs);

	table->release_reference();
	EXPECT_EQ(refcount(unmap), before);
	EXPECT_EQ(deaths, 1);
}

// A narrow handler over an odd start and an even end: the first unit
// serves only its second byte, the last only its first.
template <bool Write>
void exercise_narrow(int bits)
{
	SCOPED_TRACE("narrow, table bits " + std::to_string(bits) + (Write ? ", write" : ", read"));
	using S = side<Write, 0, 1>;
	const shape t(bits, 1);

	space_fixture<1> space;
	auto *const unmap = space.template unmap<Write>();
	const u32 before = refcount(unmap);
	auto *const table = make_table<Write, 1>(space.get(), bits);

	const auto [start, end] = t.scenario_range();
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

	std::vector<typename S::base::mapping> mappings;
	table->populate_mismatched_nomirror(start, end, start, end, descriptor, 3, mappings);
	narrow->release_reference();
	EXPECT_TRUE(reference_mismatches({ table, unmap }).empty());

	const auto *const *const array = table->get_dispatch();
	auto access_word = [&](bus_addr_t a, u16 mask) -> u16 {
		const handler_entry *h = array[t.slot_of(a)];
		if constexpr (Write)
		{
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
	cases.push_back({ start, 1, u16((fill & 0xff00) | 0x5a), start + 1 });
	if (last_unit != start)
	{
		cases.push_back({ last_unit, 1, u16((fill & 0x00ff) | 0x5a00), last_unit });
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

// Table bits lo to hi: 8-bit tables from lo, 16-bit ones from at least 1.
template <bool Write>
void exercise_band(int lo, int hi)
{
	for (int bits = lo; bits <= hi; bits++)
	{
		exercise_plain<Write, 0>(bits);
		if (bits)
		{
			exercise_plain<Write, 1>(bits);
			exercise_narrow<Write>(bits);
		}
	}
}

} // namespace dispatch_test

#endif // KIRO_TESTS_EMU_DISPATCH_SIZES_H
