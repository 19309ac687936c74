// The rules that differ by table size, checked where the bands meet their
// edges: narrow installs over whole 16 KB slots, mirror bits above, inside
// and at the top of a table, the first and the last slot, and view tables of
// many slots.
#include "dispatch_sizes.h"

#include "emu/memory/het.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace dispatch_bands_test {

using namespace dispatch_test;

using sub16r = handler_entry_read_dispatch<14, 1, 0>;
using mappings_r = std::vector<handler_entry_read<1, 0>::mapping>;
using rtap16 = handler_entry_read_tap<1, 0>;

// The result is used as a mask of the bytes of a 16-bit unit: bit 0 is the low byte, at the odd
// address of a big-endian unit, and bit 1 the high byte, at the even address. An unmapped handler
// has to give 0 for the comparisons with expected() to hold.
u8 lanes_of(const handler_entry *h) { return u8(units_lanes(h, 0)); }

// The slots of a table that hold h, as runs of slot numbers.
template <typename Table>
std::vector<std::pair<u32, u32>> runs_of(const Table *table, const handler_entry *h)
{
	// Both ends of a run are inclusive, so a lone slot s appears as { s, s }. Handlers are
	// compared by pointer: an equal handler at another address does not count.
	std::vector<std::pair<u32, u32>> runs;
	for (u32 s = 0; s != Table::COUNT; s++)
		if (table->update_handlers()[s] == h)
		{
			// Slots are visited in rising order, so only the last run can grow. Slots 1, 2 and 5
			// give { 1, 2 } and { 5, 5 }.
			if (!runs.empty() && runs.back().second + 1 == s)
				runs.back().second = s;
			else
				runs.emplace_back(s, s);
		}
	return runs;
}

using runs = std::vector<std::pair<u32, u32>>;

// Every submask of a mirror, the offsets of its copies.
std::vector<bus_addr_t> copies_of(bus_addr_t mirror)
{
	// Offset 0, the original range, comes first, and a mirror of 0 gives that one entry only,
	// because the loop body runs before its test.
	std::vector<bus_addr_t> offsets;
	bus_addr_t offset = 0;
	do
	{
		offsets.push_back(offset);
		// Subtracting the mirror and masking steps to the next larger submask, and the step after
		// the full mask gives 0 and ends the loop. A mirror of 0x180 yields 0, 0x80, 0x100, 0x180.
		offset = (offset - mirror) & mirror;
	}
	while (offset);
	return offsets;
}

//**************************************************************************
//  Narrow installs over whole slots
//**************************************************************************

// A byte device on a 16-bit big-endian table of Bits table bits. The
// descriptor is built from the request as given; the table sees the range
// widened to whole units, as the installer hands it over.
template <int Bits>
struct narrow_band
{
	using table_t = handler_entry_read_dispatch<Bits, 1, 0>;
	// The shift is done in 64 bits because Bits may be 32, which a 32-bit shift could not take. 17
	// bits give 0x1ffff.
	static constexpr bus_addr_t TOP = bus_addr_t((u64(1) << Bits) - 1);

	space_fixture<1> space;
	table_t *table;
	read_leaf<0> *narrow;
	// Filled by the table during install(), one entry for each distinct replacement it makes. The
	// patched pointers are borrowed: the slots hold the references, the list holds none, so they
	// are good only while the table lives.
	mappings_r mappings;
	bus_addr_t request_start = 0, request_end = 0, mirror = 0;

	narrow_band()
	{
		// expect_read() counts on this value: a lane that nobody serves must read 0xff, which
		// differs from the 0x5a that the narrow handler returns.
		space.set_unmap(0xffff);
		table = new table_t(space.get(), { 0, TOP }, nullptr);
		narrow = new read_leaf<0>(space.get(), "narrow", 0x5a);
	}
	~narrow_band()
	{
		// This gives back the reference that came with new. Replacements in the table hold their
		// own references on the narrow handler, one per lane, and those go with the table.
		narrow->release_reference();
		table->release_reference();
	}

	void install(bus_addr_t start, bus_addr_t end, bus_addr_t mirror_bits = 0)
	{
		// The request is kept unrounded, since expected() tells from the lowest bit of each end
		// whether an edge unit loses a lane.
		request_start = start;
		request_end = end;
		mirror = mirror_bits;
		const memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, narrow, start, end, 0xffffffff, 0xffff, 0);
		// Rounding to whole units turns 0x4001-0x7ffe into 0x4000-0x7fff, which looks like a full
		// slot. Only the descriptor still knows that the two outer bytes were not asked for, and
		// that is the case these tests are about.
		const bus_addr_t wstart = start & ~bus_addr_t(1), wend = end | 1;
		if (mirror)
			table->populate_mismatched_mirror(wstart, wend, wstart, wend, mirror, descriptor, mappings);
		else
			table->populate_mismatched_nomirror(wstart, wend, wstart, wend, descriptor, 3, mappings);
	}

	// The lanes the unit at an address must serve: only the range's first
	// and last units lose the lane outside the request.
	u8 expected(bus_addr_t unit) const
	{
		// Clearing the mirror bits folds every copy onto the original range, and clearing bit 0
		// turns a byte address into its unit. With mirror 0x80000000, 0x80004000 is judged as
		// 0x4000. This needs a request that has no mirror bit set itself.
		unit &= ~(mirror | 1);
		const bus_addr_t first = request_start & ~bus_addr_t(1), last = request_end & ~bus_addr_t(1);
		if (unit < first || unit > last)
			return 0;
		// For the request 0x4001-0x8000, unit 0x4000 keeps only its odd byte (1), units 0x4002 to
		// 0x7ffe keep both (3), and unit 0x8000 keeps only its even byte (2).
		u8 lanes = 3;
		if (unit == first && (request_start & 1))
			lanes &= 1;
		if (unit == last && !(request_end & 1))
			lanes &= 2;
		return lanes;
	}

	// The split list is in rising slot order because check() walks the table that way, so it can
	// be compared directly with the list in a narrow_row.
	struct tally
	{
		std::vector<u32> split;
		u32 patched = 0; // whole slots holding one units handler
		// Counts every mismatch, although only the first five are printed; a broken 32-bit table
		// could otherwise flood the log.
		u32 wrong = 0;
	};

	// Every unit of the table against expected(): a sub-table unit by unit,
	// a slot of one handler at its ends and wherever the range's edges
	// fall into it.
	tally check() const
	{
		tally t;
		std::vector<bus_addr_t> edges;
		for (bus_addr_t offset : copies_of(mirror))
		{
			// For each copy the units just outside, on and just inside both ends are collected.
			// The mask with TOP wraps a neighbour that falls off the table to its other end, which
			// is harmless, as expected() has an answer for that unit too.
			const bus_addr_t first = (request_start & ~bus_addr_t(1)) | offset, last = (request_end & ~bus_addr_t(1)) | offset;
			for (bus_addr_t a : { first - 2, first, first + 2, last - 2, last, last + 2 })
				edges.push_back(a & TOP);
		}
		for (u32 s = 0; s != table_t::COUNT; s++)
		{
			const handler_entry *const h = table->update_handlers()[s];
			// Top-level slots span 16 KB, so slot 1 starts at 0x4000 and slot 0x3ffff of a 32-bit
			// table at 0xffffc000.
			const bus_addr_t base = bus_addr_t(s) << 14;
			if (h->is_dispatch())
			{
				t.split.push_back(s);
				// The cast holds because a split 16 KB slot contains a 14-bit table of 16-bit
				// units. That table has 8192 entries, and entry u serves the address base + 2u.
				const auto *const sub = static_cast<const sub16r *>(h);
				for (u32 u = 0; u != sub16r::COUNT; u++)
				{
					const bus_addr_t a = base | (u << 1);
					// The counter moves only when the lanes differ, since && skips it otherwise.
					// The post-increment lets failures 0 to 4 print and the rest be counted
					// silently.
					if (lanes_of(sub->update_handlers()[u]) != expected(a) && t.wrong++ < 5)
						ADD_FAILURE() << std::hex << "unit 0x" << a << " serves lanes " << int(lanes_of(sub->update_handlers()[u]))
								<< ", not " << int(expected(a));
				}
				continue;
			}
			// A slot with a single handler serves the same lanes throughout. Its two end units and
			// any range edge inside it are therefore enough to reveal a slot that had to be split
			// and was not.
			const u8 lanes = lanes_of(h);
			if (h->is_units())
				t.patched++;
			std::vector<bus_addr_t> probes{ base, base | 0x3ffe };
			for (bus_addr_t a : edges)
				if ((a >> 14) == s)
					probes.push_back(a);
			for (bus_addr_t a : probes)
				if (lanes != expected(a) && t.wrong++ < 5)
					ADD_FAILURE() << std::hex << "slot 0x" << s << " serves lanes " << int(lanes) << " at 0x" << a << ", not " << int(expected(a));
		}
		return t;
	}

	// A word read: one call per lane served, the unmap value elsewhere.
	void expect_read(bus_addr_t address) const
	{
		const u8 lanes = expected(address);
		// The call counter is never reset, so the test works with the difference across this one
		// read.
		const int calls = narrow->calls;
		const u16 value = table->read(address, 0xffff);
		EXPECT_EQ(narrow->calls - calls, std::popcount(lanes)) << std::hex << address;
		// With lanes 2 the word is 0x5aff, with lanes 1 it is 0xff5a, with both 0x5a5a and with
		// none 0xffff.
		EXPECT_EQ(value, u16(((lanes & 2) ? 0x5a00 : 0xff00) | ((lanes & 1) ? 0x5a : 0xff))) << std::hex << address;
	}

	void expect_reads() const
	{
		for (bus_addr_t offset : copies_of(mirror))
		{
			const bus_addr_t first = (request_start & ~bus_addr_t(1)) | offset, last = (request_end & ~bus_addr_t(1)) | offset;
			// Besides the ends of the range, this takes the last unit of the slot that holds the
			// first unit, and the first unit of the slot that holds the last, so reads go through
			// both edge slots and not only their split units. Probes that land outside the range
			// are fine: expected() returns 0 for them.
			std::vector<bus_addr_t> probes{ first, first + 2, first | 0x3ffe, last & ~bus_addr_t(0x3fff), last - 2, last };
			// Unlike the probes in check(), these addresses are not masked, so a neighbour below 0
			// or above the table must be left out.
			if (first)
				probes.push_back(first - 2);
			if (last != (TOP & ~bus_addr_t(1)))
				probes.push_back(last + 2);
			for (bus_addr_t a : probes)
				expect_read(a);
		}
	}

	std::vector<std::string> mismatches()
	{
		// The narrow handler stands in the first list because the fixture still holds its own
		// reference. Tests that have released or handed over a handler leave it out of that list.
		std::vector<std::string> errors = reference_mismatches({ table, space.unmap_r(), narrow }, { narrow, space.unmap_r() });
		// Each replacement is checked too, so a reference lost or taken twice on a shared one
		// shows up here even if the narrow handler's count is right.
		for (const auto &m : mappings)
			for (const std::string &e : reference_mismatches({ table, space.unmap_r(), narrow }, { m.patched }))
				errors.push_back(e);
		return errors;
	}
};

// One request with what it must leave behind: the slots turned into sub-tables in rising order,
// the number of whole slots holding a units handler, and the number of distinct replacements,
// which does not depend on how many slots share them.
struct narrow_row
{
	bus_addr_t start, end, mirror;
	std::vector<u32> split;
	u32 patched;
	std::size_t replacements;
};

template <int Bits>
void run_narrow_rows(std::initializer_list<narrow_row> rows)
{
	for (const narrow_row &row : rows)
	{
		SCOPED_TRACE("table bits " + std::to_string(Bits) + ", request " + show({ row.start, row.end }) + ", mirror " + show({ row.mirror, 0 }));
		// A new band for each row: the slot ranges and the replacement list must start from an
		// untouched table for the expected numbers to hold.
		narrow_band<Bits> band;
		band.install(row.start, row.end, row.mirror);
		const auto t = band.check();
		EXPECT_EQ(t.split, row.split);
		EXPECT_EQ(t.patched, row.patched);
		EXPECT_EQ(t.wrong, 0u);
		EXPECT_EQ(band.mappings.size(), row.replacements);
		band.expect_reads();
		// the split slots keep the range they recorded before (a mirror's
		// later copy finds its slots trimmed by the earlier one)
		for (u32 s : row.split)
			EXPECT_TRUE(row.mirror || show(band.table->update_ranges()[s]) == show({ 0, narrow_band<Bits>::TOP })) << s;
		EXPECT_TRUE(band.mismatches().empty());
	}
}

TEST(DispatchBandsNarrow, OnlyTheEdgeUnitsOfAWholeSlotLoseALane)
{
	// 0x4000-0x7fff asks for both lanes everywhere: the slot stays whole
	const narrow_row whole = { 0x4000, 0x7fff, 0, {}, 1, 1 };
	// Three replacements are one for the first unit, one for the last and one for all units
	// between. A request over the full 32-bit space splits slots 0 and 0x3ffff and leaves 262144 -
	// 2 = 262142 patched slots. The mirrored row splits slot 1 and its copy, slot 0x80004000 >> 14
	// = 131073.
	run_narrow_rows<32>({
		{ 0x4001, 0x7ffe, 0, { 1 }, 0, 3 },
		{ 0x4001, 0x8000, 0, { 1, 2 }, 0, 3 },
		{ 0x0001, 0xfffffffe, 0, { 0, 0x3ffff }, 262142, 3 },
		{ 0x4001, 0x7ffe, 0x80000000, { 1, 131073 }, 0, 3 },
		whole,
	});
	// 0x8001 lies in slot 2 and 0x17ffe in slot 5, so these two are split and slots 3 and 4 stay
	// whole.
	run_narrow_rows<24>({
		{ 0x8001, 0x17ffe, 0, { 2, 5 }, 2, 3 },
		whole,
	});
	// 17 bits make eight slots: the two ends are split and the six between them patched.
	run_narrow_rows<17>({
		{ 0x00001, 0x1fffe, 0, { 0, 7 }, 6, 3 },
		whole,
	});
}

TEST(DispatchBandsNarrow, WholeSlotReplacementsAreSharedAcrossSlotsAndCopies)
{
	narrow_band<32> band;
	band.install(0x4001, 0x7ffe, 0x80000000);
	ASSERT_EQ(band.mappings.size(), 3u);
	// Slot 131073 is slot 1 with address bit 31 set. Both must hold sub-tables for these casts to
	// be valid.
	const auto *const low = static_cast<const sub16r *>(band.table->update_handlers()[1]);
	const auto *const high = static_cast<const sub16r *>(band.table->update_handlers()[131073]);
	// Units 0, 1 and 0x1fff stand for the three replacements: first unit, middle units and last
	// unit.
	for (u32 u : { 0u, 1u, 0x1fffu })
		EXPECT_EQ(low->update_handlers()[u], high->update_handlers()[u]) << u;
	// the middle units of both copies share one replacement
	EXPECT_EQ(refcount(low->update_handlers()[1]), 2u * (8192 - 2));
	// the narrow handler: the installer's reference and one per lane of each
	// replacement, whatever the copies
	EXPECT_EQ(refcount(band.narrow), 1u + 1 + 2 + 1);
	EXPECT_TRUE(band.mismatches().empty());
}

// Every size of 16 KB slots, both directions, plain and mirrored by the
// table's top bit: whole slots that hold the range's ends serve both lanes
// but for the end units themselves.
template <bool Write>
void sweep_narrow_bands()
{
	using S = side<Write, 0, 1>;
	using narrow_t = std::conditional_t<Write, write_leaf<0>, read_leaf<0>>;
	// 15 bits is the smallest size here and gives two slots. Mirrored, each copy is then a single
	// slot that holds both ends of the range, so the same sub-table has to lose a lane at its
	// first and at its last unit.
	for (int bits = 15; bits <= 32; bits++)
		for (const bool mirrored : { false, true })
		{
			SCOPED_TRACE(std::to_string(bits) + (mirrored ? " bits, mirrored" : " bits") + (Write ? ", write" : ", read"));
			space_fixture<1> space;
			auto *const unmap = space.template unmap<Write>();
			auto *const table = make_table<Write, 1>(space.get(), bits);
			narrow_t *narrow;
			if constexpr (Write)
				narrow = new narrow_t(space.get(), "narrow");
			else
				narrow = new narrow_t(space.get(), "narrow", 0x5a);

			const bus_addr_t top = bus_addr_t((u64(1) << bits) - 1);
			const bus_addr_t mirror = mirrored ? bus_addr_t(1) << (bits - 1) : 0;
			// A mirrored range covers the lower half of the table only and the mirror bit supplies
			// the upper half. At 15 bits the mirror is 0x4000, the span 0-0x3fff and the request
			// 1-0x3ffe.
			const bus_addr_t span_end = mirrored ? mirror - 1 : top;
			const bus_addr_t start = 1, end = span_end - 1;
			const memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, narrow, start, end, 0xffffffff, 0xffff, 0);
			std::vector<typename S::base::mapping> mappings;
			if (mirrored)
				table->populate_mismatched_mirror(0, span_end, 0, span_end, mirror, descriptor, mappings);
			else
				table->populate_mismatched_nomirror(0, span_end, 0, span_end, descriptor, 3, mappings);
			// The number does not change with the table size or the mirror, because copies and
			// slots reuse the replacements already in the list.
			EXPECT_EQ(mappings.size(), 3u);

			// the first unit serves its odd byte, the last its even one
			const bus_addr_t last = span_end - 1;
			// This space keeps its default unmap value, so the expected words are built from what
			// it reports and not from a constant.
			const u16 fill = u16(space.unmap_value());
			for (bus_addr_t offset : copies_of(mirror))
				for (bus_addr_t unit : { bus_addr_t(0), bus_addr_t(2), bus_addr_t(0x3ffe), last & ~bus_addr_t(0x3fff), last - 2, last })
				{
					const bus_addr_t a = unit | offset;
					// The kind of unit is decided by address and not by its place in the list, as
					// probes can coincide: with a span of one slot, 0x3ffe is also the last unit.
					const bool first_unit = unit == 0, last_unit = unit == last;
					const int calls = narrow->calls;
					if constexpr (Write)
						table->write(a, 0x1234, 0xffff);
					else
					{
						const u16 value = table->read(a, 0xffff);
						EXPECT_EQ(value, first_unit ? u16((fill & 0xff00) | 0x5a) : last_unit ? u16((fill & 0x00ff) | 0x5a00) : u16(0x5a5a)) << std::hex << a;
					}
					// Writes return nothing to compare, so the number of calls and the last
					// address are the whole check for that direction.
					EXPECT_EQ(narrow->calls - calls, first_unit || last_unit ? 1 : 2) << std::hex << a;
					// A full unit calls for the even byte first and the odd byte second, so the
					// last address is a + 1. The first unit has only its odd byte, also a + 1, and
					// the last unit only its even one, a. The address includes the mirror offset,
					// so a copy must pass on its own address.
					EXPECT_EQ(narrow->last_address, last_unit ? a : a + 1) << std::hex << a;
				}
			EXPECT_TRUE(reference_mismatches({ table, unmap, narrow }, { narrow, unmap }).empty());
			narrow->release_reference();
			table->release_reference();
		}
}

TEST(DispatchBandsNarrow, EverySizeWithSixteenKilobyteSlots)
{
	sweep_narrow_bands<false>();
	sweep_narrow_bands<true>();
}

//**************************************************************************
//  Mirrors
//**************************************************************************

TEST(DispatchBandsMirror, CopiesByTableBits)
{
	// bits above the table make no copy
	{
		space_fixture<0> space;
		auto *const table = new handler_entry_read_dispatch<8, 0, 0>(space.get(), { 0, 0xff }, nullptr);
		auto *const h = new read_leaf<0>(space.get(), "h", 1);
		// Of mirror 0x180 only bit 0x80 lies inside an 8-bit table. Bit 0x100 has to be dropped,
		// or the copies would be installed twice and the reference count would come out wrong.
		table->populate_mirror(0x10, 0x13, 0x10, 0x13, 0x180, h);
		EXPECT_EQ(runs_of(table, h), (runs{ { 0x10, 0x13 }, { 0x90, 0x93 } }));
		EXPECT_EQ(show(table->update_ranges()[0x90]), "90-93");
		// The unmapped slots after the copy are trimmed at their lower end to start where the copy
		// stops.
		EXPECT_EQ(show(table->update_ranges()[0x94]), "94-ff");
		// Two copies of four slots, one reference per slot. The reference from new is one of the
		// eight: populate_mirror takes it over, which is why h is never released here.
		EXPECT_EQ(refcount(h), 8u);
		EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { h, space.unmap_r() }).empty());
		table->release_reference();
	}
	space_fixture<1> space;
	{
		auto *const table = new handler_entry_read_dispatch<24, 1, 0>(space.get(), { 0, 0xffffff }, nullptr);
		auto *const h = new read_leaf<1>(space.get(), "h", 1);
		// Bit 24 is the first bit above a 24-bit table, so only the original slot is filled.
		table->populate_mirror(0x4000, 0x7fff, 0x4000, 0x7fff, 0x1000000, h);
		EXPECT_EQ(runs_of(table, h), (runs{ { 1, 1 } }));
		EXPECT_EQ(show(table->update_ranges()[1]), "4000-7fff");
		EXPECT_EQ(refcount(h), 1u);

		// the whole of HIGHMASK: one copy per slot
		auto *const all = new read_leaf<1>(space.get(), "all", 2);
		// Mirror 0xffc000 has ten bits, hence 1024 copies that cover the whole table, slot 1
		// included. The only reference to h was held by that slot, so h is not looked at again
		// after this call.
		table->populate_mirror(0, 0x3fff, 0, 0x3fff, 0xffc000, all);
		EXPECT_EQ(runs_of(table, all), (runs{ { 0, 1023 } }));
		EXPECT_EQ(refcount(all), 1024u);
		EXPECT_EQ(show(table->update_ranges()[0]), "0-3fff");
		// Each copy records its own address range and not that of the original: 517 * 0x4000 =
		// 0x814000.
		EXPECT_EQ(show(table->update_ranges()[517]), "814000-817fff");
		EXPECT_EQ(show(table->update_ranges()[1023]), "ffc000-ffffff");
		EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { all, space.unmap_r() }).empty());
		table->release_reference();
	}
	{
		space_fixture<0> space8;
		auto *const table = new handler_entry_read_dispatch<25, 0, 0>(space8.get(), { 0, 0x1ffffff }, nullptr);
		auto *const h = new read_leaf<0>(space8.get(), "h", 1);
		// The same edge at 25 bits and with 8-bit units: bit 25 is just above the table and must
		// not produce a copy.
		table->populate_mirror(0x4000, 0x7fff, 0x4000, 0x7fff, 0x2000000, h);
		EXPECT_EQ(runs_of(table, h), (runs{ { 1, 1 } }));
		EXPECT_EQ(refcount(h), 1u);
		EXPECT_EQ(show(table->update_ranges()[0]), "0-3fff");
		EXPECT_EQ(show(table->update_ranges()[2]), "8000-1ffffff");
		table->release_reference();
	}
	{
		auto *const table = new handler_entry_read_dispatch<31, 1, 0>(space.get(), { 0, 0x7fffffff }, nullptr);
		auto *const h = new read_leaf<1>(space.get(), "h", 1);
		// Bit 31 lies above a 31-bit table but is the top bit of the 32-bit table in the next
		// block, where the same install has to make a second copy.
		table->populate_mirror(0, 0x3fff, 0, 0x3fff, 0x80000000, h);
		EXPECT_EQ(runs_of(table, h), (runs{ { 0, 0 } }));
		EXPECT_EQ(refcount(h), 1u);
		table->release_reference();
	}
	{
		auto *const table = new handler_entry_read_dispatch<32, 1, 0>(space.get(), { 0, 0xffffffff }, nullptr);
		auto *const h = new read_leaf<1>(space.get(), "h", 1);
		table->populate_mirror(0, 0x3fff, 0, 0x3fff, 0x80000000, h);
		EXPECT_EQ(runs_of(table, h), (runs{ { 0, 0 }, { 131072, 131072 } }));
		EXPECT_EQ(show(table->update_ranges()[131072]), "80000000-80003fff");
		// The unmapped area between the two copies is trimmed from both sides, once by each copy.
		EXPECT_EQ(show(table->update_ranges()[131071]), "4000-7fffffff");
		EXPECT_EQ(show(table->update_ranges()[131073]), "80004000-ffffffff");
		EXPECT_EQ(refcount(h), 2u);
		EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { h, space.unmap_r() }).empty());
		table->release_reference();
	}
}

// Copies below a slot at the top of the space: the neighbours below are
// trimmed, nothing wraps round to slot 0.
TEST(DispatchBandsMirror, LowCopiesInTheTopSlot)
{
	space_fixture<1> space;
	auto *const table = new handler_entry_read_dispatch<32, 1, 0>(space.get(), { 0, 0xffffffff }, nullptr);
	auto *const h = new read_leaf<1>(space.get(), "h", 1);
	// The mirror bit is smaller than a slot, so slot 0x3ffff is split and both copies land in its
	// sub-table. 0x100 bytes are 0x80 units, which puts the copies at units 0-0x7f and
	// 0x100-0x17f.
	table->populate_mirror(0xffffc000, 0xffffc0ff, 0xffffc000, 0xffffc0ff, 0x200, h);
	ASSERT_TRUE(table->update_handlers()[0x3ffff]->is_dispatch());
	const auto *const sub = static_cast<const sub16r *>(table->update_handlers()[0x3ffff]);
	EXPECT_EQ(runs_of(sub, h), (runs{ { 0, 0x7f }, { 0x100, 0x17f } }));
	EXPECT_EQ(show(sub->update_ranges()[0]), "ffffc000-ffffc0ff");
	EXPECT_EQ(show(sub->update_ranges()[0x80]), "ffffc100-ffffc1ff");
	EXPECT_EQ(show(sub->update_ranges()[0x100]), "ffffc200-ffffc2ff");
	EXPECT_EQ(show(sub->update_ranges()[0x1fff]), "ffffc300-ffffffff");
	// A split slot keeps the range it had recorded before; the trimmed ranges are found in the
	// sub-table.
	EXPECT_EQ(show(table->update_ranges()[0x3ffff]), "0-ffffffff");
	// Mismatches are summed over 262143 slots and tested once, which keeps a failure to a single
	// message.
	u32 wrong = 0;
	for (u32 s = 0; s != 0x3ffff; s++)
		wrong += table->update_handlers()[s] != space.unmap_r() || show(table->update_ranges()[s]) != "0-ffffbfff";
	EXPECT_EQ(wrong, 0u);
	// Two copies of 0x80 units make 256 references, all of them in the sub-table.
	EXPECT_EQ(refcount(h), 256u);
	EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { h, space.unmap_r() }).empty());
	table->release_reference();
}

// Bit 31 mirrors of the narrow and tap forms: the copies take no reference
// of their own and share one list, so both copies hold one replacement.
TEST(DispatchBandsMirror, NarrowAndTapCopiesShareOneList)
{
	space_fixture<1> space;
	memory_passthrough_handler owner(*space.get());
	auto *const table = new handler_entry_read_dispatch<32, 1, 0>(space.get(), { 0, 0xffffffff }, nullptr);
	auto *const ram = new read_leaf<1>(space.get(), "ram", 0x1234);
	table->populate_mirror(0, 0x3fff, 0, 0x3fff, 0x80000000, ram);

	auto *const model = new rtap16(space.get(), owner, "t", [](bus_addr_t, u16 &, u16) {});
	mappings_r taps;
	table->populate_passthrough_mirror(0, 0x3fff, 0, 0x3fff, 0x80000000, model, taps);
	// Installing a tap leaves the model's count alone, unlike populate_mirror, which takes the
	// caller's reference. The test therefore releases the model itself.
	EXPECT_EQ(refcount(model), 1u);
	// Both copies lie over the same handler, so the second one finds the replacement in the list
	// and reuses it.
	ASSERT_EQ(taps.size(), 1u);
	const handler_entry *const inst = taps[0].patched;
	EXPECT_EQ(runs_of(table, inst), (runs{ { 0, 0 }, { 131072, 131072 } }));
	EXPECT_EQ(refcount(inst), 2u);
	// The leaf has left its two slots, and the one reference that remains belongs to the tap
	// instance now in front of it.
	EXPECT_EQ(refcount(ram), 1u);
	EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { ram, inst, space.unmap_r() }).empty());
	model->release_reference();

	auto *const narrow = new read_leaf<0>(space.get(), "narrow", 0x5a);
	const memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, narrow, 0x8000, 0xbfff, 0xffffffff, 0xff00, 0);
	mappings_r units;
	table->populate_mismatched_mirror(0x8000, 0xbfff, 0x8000, 0xbfff, 0x80000000, descriptor, units);
	ASSERT_EQ(units.size(), 1u);
	EXPECT_EQ(runs_of(table, units[0].patched), (runs{ { 2, 2 }, { 131074, 131074 } }));
	EXPECT_EQ(refcount(units[0].patched), 2u);
	EXPECT_EQ(refcount(narrow), 2u); // the installer's and the one sub-unit's
	// After this the narrow handler lives on through the sub-unit in the replacement, so it can
	// still be checked below but no longer belongs in the first list.
	narrow->release_reference();
	EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { narrow, units[0].patched, inst, space.unmap_r() }).empty());
	table->release_reference();
}

//**************************************************************************
//  First and last slot
//**************************************************************************

TEST(DispatchBandsEnds, LevelZeroInstallsAtBothEnds)
{
	space_fixture<0> space;
	auto *const table = new handler_entry_read_dispatch<8, 0, 0>(space.get(), { 0, 0xff }, nullptr);
	auto *const h = new read_leaf<0>(space.get(), "h", 1);
	auto *const h2 = new read_leaf<0>(space.get(), "h2", 2);
	table->populate_nomirror(0x00, 0x0f, 0x00, 0x0f, h);
	table->populate_nomirror(0xf0, 0xff, 0xf0, 0xff, h2);
	EXPECT_EQ(runs_of(table, h), (runs{ { 0, 0xf } }));
	EXPECT_EQ(runs_of(table, h2), (runs{ { 0xf0, 0xff } }));
	// The unmapped middle is trimmed twice, at its lower end by the first install and at its upper
	// end by the second, and so ends up as 10-ef.
	for (u32 s = 0; s != 0x100; s++)
		EXPECT_EQ(show(table->update_ranges()[s]), s < 0x10 ? "0-f" : s < 0xf0 ? "10-ef" : "f0-ff") << std::hex << s;
	EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { h, h2, space.unmap_r() }).empty());
	table->release_reference();
}

// Lays a do-nothing tap and returns the instance that the table put into its slots. The range must
// lie over one single handler, since exactly one replacement is expected. The pointer comes
// without a reference and is valid only while the slots hold it.
template <typename Table>
const handler_entry *lay_tap(Table *table, memory_passthrough_handler &owner, bus_addr_t start, bus_addr_t end)
{
	auto *const model = new rtap16(table->space(), owner, "t", [](bus_addr_t, u16 &, u16) {});
	mappings_r mappings;
	table->populate_passthrough_nomirror(start, end, start, end, model, mappings);
	// The install took no reference on the model, so this is the only one to give back.
	model->release_reference();
	EXPECT_EQ(mappings.size(), 1u);
	return mappings.empty() ? nullptr : mappings[0].patched;
}

TEST(DispatchBandsEnds, TapsAtTheFirstAndLastSlot)
{
	space_fixture<1> space;
	memory_passthrough_handler owner(*space.get());
	using t24 = handler_entry_read_dispatch<24, 1, 0>;
	using t32 = handler_entry_read_dispatch<32, 1, 0>;
	{
		auto *const table = new t24(space.get(), { 0, 0xffffff }, nullptr);
		auto *const u = new read_leaf<1>(space.get(), "u", 1);
		table->populate_nomirror(0, 0xffffff, 0, 0xffffff, u);
		// 0x4000-0xbfff covers slots 1 and 2 over the same leaf, so one instance serves both and
		// has two references. The leaf's range splits into the parts below and above it.
		const handler_entry *const inst = lay_tap(table, owner, 0x4000, 0xbfff);
		EXPECT_EQ(runs_of(table, inst), (runs{ { 1, 2 } }));
		EXPECT_EQ(refcount(inst), 2u);
		EXPECT_EQ(show(table->update_ranges()[0]), "0-3fff");
		EXPECT_EQ(show(table->update_ranges()[1]), "4000-bfff");
		for (u32 s = 3; s != t24::COUNT; s++)
			ASSERT_EQ(show(table->update_ranges()[s]), "c000-ffffff") << s;
		EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { u, inst, space.unmap_r() }).empty());
		table->release_reference();
	}
	{
		auto *const table = new t24(space.get(), { 0, 0xffffff }, nullptr);
		// The range ends on the last address of the table, so only the handlers below it have a
		// range left to trim.
		const handler_entry *const inst = lay_tap(table, owner, 0xffc000, 0xffffff);
		EXPECT_EQ(runs_of(table, inst), (runs{ { 1023, 1023 } }));
		EXPECT_EQ(show(table->update_ranges()[1023]), "ffc000-ffffff");
		for (u32 s = 0; s != 1023; s++)
			ASSERT_EQ(show(table->update_ranges()[s]), "0-ffbfff") << s;
		table->release_reference();
	}
	{
		auto *const table = new t32(space.get(), { 0, 0xffffffff }, nullptr);
		// The end is 0xffffffff, where an end + 1 in 32 bits would wrap to 0. Slot 0 must keep the
		// range 0-ffffbfff, as proof that nothing ran on past the top.
		const handler_entry *const inst = lay_tap(table, owner, 0xffffc000, 0xffffffff);
		EXPECT_EQ(runs_of(table, inst), (runs{ { 0x3ffff, 0x3ffff } }));
		EXPECT_EQ(show(table->update_ranges()[0x3ffff]), "ffffc000-ffffffff");
		EXPECT_EQ(show(table->update_ranges()[0]), "0-ffffbfff");
		table->release_reference();
	}
	{
		auto *const table = new t32(space.get(), { 0, 0xffffffff }, nullptr);
		// The opposite end: nothing lies below the range, and all slots after it start at 0x4000,
		// right up to the last one.
		const handler_entry *const inst = lay_tap(table, owner, 0, 0x3fff);
		EXPECT_EQ(runs_of(table, inst), (runs{ { 0, 0 } }));
		EXPECT_EQ(show(table->update_ranges()[0]), "0-3fff");
		EXPECT_EQ(show(table->update_ranges()[1]), "4000-ffffffff");
		EXPECT_EQ(show(table->update_ranges()[0x3ffff]), "4000-ffffffff");
		EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { inst, space.unmap_r() }).empty());
		table->release_reference();
	}
}

//**************************************************************************
//  View tables
//**************************************************************************

using root32r = handler_entry_read_dispatch<32, 1, 0>;
using view32r = root32r;

TEST(DispatchBandsView, ThirtyTwoBitViewTableAndItsVariants)
{
	space_fixture<1> space;
	auto view = make_view(space.device(), 0, 0xffffffff, { 0, 1 });
	// Taken before the view table exists, so the later counts show exactly what each of its arrays
	// adds: one reference per slot, 262144 per array.
	const u32 unmapped = refcount(space.unmap_r());
	auto *const v = new view32r(space.get(), *view);
	view->m_handler_read = v;
	EXPECT_EQ(v->flags(), 0x100000u);
	EXPECT_EQ(refcount(space.unmap_r()), unmapped + 262144);
	u32 wrong = 0;
	// A fresh view has no ranges yet: every slot is unmapped and records 0-0, unlike a root, which
	// starts with its full range.
	for (u32 s = 0; s != view32r::COUNT; s++)
		wrong += v->update_handlers()[s] != space.unmap_r() || show(v->update_ranges()[s]) != "0-0";
	EXPECT_EQ(wrong, 0u);

	// Slot 0 of the view gets variant 1, as variant 0 is the base. select_u moves only the array
	// that installs write to; reads still go to the base until select_a is called.
	v->select_u(0);
	ASSERT_EQ(v->variant_count(), 2u);
	EXPECT_EQ(refcount(space.unmap_r()), unmapped + 2 * 262144);
	EXPECT_EQ(v->get_dispatch(), v->variant_handlers(0));
	EXPECT_EQ(v->update_handlers(), v->variant_handlers(1));
	wrong = 0;
	for (u32 s = 0; s != view32r::COUNT; s++)
		wrong += v->variant_handlers(1)[s] != space.unmap_r() || show(v->variant_ranges(1)[s]) != "0-0";
	EXPECT_EQ(wrong, 0u);
	// Selecting a variant that already exists must not create another one or take more references.
	v->select_u(0);
	EXPECT_EQ(v->variant_count(), 2u);
	EXPECT_EQ(refcount(space.unmap_r()), unmapped + 2 * 262144);

	// variant 1 active: making variant 2 moves the arrays, not the choice
	auto *const l = new read_leaf<1>(space.get(), "l", 0x1111);
	v->populate_nomirror(0x80000000, 0x80003fff, 0x80000000, 0x80003fff, l);
	v->select_a(0);
	// Kept only to be compared: select_u(1) moves the arrays, so this pointer must not be followed
	// afterwards.
	const auto *const *const before = v->variant_handlers(1);
	v->select_u(1);
	ASSERT_EQ(v->variant_count(), 3u);
	EXPECT_NE(v->variant_handlers(1), before);
	// The active pointers have to follow variant 1 to its new place. The read at 0x80000000 below
	// would otherwise go through the old array.
	EXPECT_EQ(v->get_dispatch(), v->variant_handlers(1));
	EXPECT_EQ(v->active_ranges(), v->variant_ranges(1));
	EXPECT_EQ(v->update_handlers(), v->variant_handlers(2));
	EXPECT_EQ(v->read(0x80000000, 0xffff), 0x1111);
	// A new variant starts unmapped: the leaf at slot 0x80000000 >> 14 = 131072 belongs to variant
	// 1 and is not carried over.
	EXPECT_EQ(v->variant_handlers(2)[131072], space.unmap_r());
	EXPECT_TRUE(reference_mismatches({ v, space.unmap_r() }, { l, space.unmap_r() }).empty());
}

// A narrow install into a view's variant takes the road of a root's: the
// whole slot holding the range's first unit is split there, the base keeps
// what it had.
TEST(DispatchBandsView, NarrowInstallIntoAVariantSplitsItsEdgeSlots)
{
	space_fixture<1> space;
	auto view = make_view(space.device(), 0, 0xffffffff, { 0 });
	auto *const v = new view32r(space.get(), *view);
	view->m_handler_read = v;
	// Installs go to the selected variant from here on, which is what lets the base be checked for
	// being untouched.
	v->select_u(0);
	auto *const narrow = new read_leaf<0>(space.get(), "narrow", 0x5a);
	const memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, narrow, 0x4001, 0x8000, 0xffffffff, 0xffff, 0);
	// The range is passed as requested and not widened, unlike in narrow_band, which calls the
	// mirror and nomirror forms directly.
	v->populate_mismatched(0x4001, 0x8000, 0, descriptor);
	narrow->release_reference();

	EXPECT_EQ(v->variant_handlers(0)[1], space.unmap_r());
	EXPECT_EQ(v->variant_handlers(0)[2], space.unmap_r());
	for (u32 s : { 1u, 2u })
		ASSERT_TRUE(v->variant_handlers(1)[s]->is_dispatch()) << s;
	const auto *const first = static_cast<const sub16r *>(v->variant_handlers(1)[1]);
	const auto *const last = static_cast<const sub16r *>(v->variant_handlers(1)[2]);
	// Unit 0 of slot 1 is address 0x4000, of which only the odd byte was asked for. Unit 0 of slot
	// 2 is 0x8000, with only its even byte, and the unit after it is already outside the range.
	EXPECT_EQ(lanes_of(first->update_handlers()[0]), 1);
	EXPECT_EQ(lanes_of(first->update_handlers()[1]), 3);
	EXPECT_EQ(lanes_of(first->update_handlers()[0x1fff]), 3);
	EXPECT_EQ(lanes_of(last->update_handlers()[0]), 2);
	EXPECT_EQ(lanes_of(last->update_handlers()[1]), 0);
	v->select_a(0);
	EXPECT_EQ(v->read(0x7ffe, 0xffff), 0x5a5a);
	EXPECT_EQ(narrow->calls, 2);
	// Back to the base: the same address reads as unmapped and the narrow handler gets no further
	// call.
	v->select_a(-1);
	EXPECT_EQ(v->read(0x7ffe, 0xffff), u16(space.unmap_value()));
	EXPECT_EQ(narrow->calls, 2);
	EXPECT_TRUE(reference_mismatches({ v, space.unmap_r() }, { narrow, space.unmap_r() }).empty());
}

TEST(DispatchBandsView, TakingOverFromAThirtyTwoBitParent)
{
	using view25 = handler_entry_read_dispatch<25, 1, 0>;
	space_fixture<1> space;

	// whole slots: a range of the whole space is recorded as the window
	{
		auto *const leaf = new read_leaf<1>(space.get(), "leaf", 1);
		auto *const parent = new root32r(space.get(), { 0, 0xffffffff }, leaf);
		// The parent's slots have references of their own, so the leaf stays valid without this
		// one.
		leaf->release_reference();
		auto view = make_view(space.device(), 0x02000000, 0x03ffffff);
		auto *const v = new view25(space.get(), *view);
		view->m_handler_read = v;
		const u32 unmapped = refcount(space.unmap_r()), refs = refcount(leaf);
		// The offset leads from an entry of the view to the parent's entry for the same address:
		// 0x02000000 >> 14 = 0x800 in the parent, but entry 0 in the view, which uses only the low
		// 25 bits.
		const std::ptrdiff_t offset = std::ptrdiff_t(parent->dispatch_entry(0x02000000)) - std::ptrdiff_t(v->dispatch_entry(0x02000000));
		EXPECT_EQ(offset, 0x800);
		v->init_handlers(0x800, 0xfff, 14, 0x02000000, 0x03ffffff, const_cast<handler_entry_read<1, 0> *const *>(parent->update_handlers()),
				parent->update_ranges(), offset);
		EXPECT_EQ(runs_of(v, leaf), (runs{ { 0, 2047 } }));
		// The parent recorded 0-ffffffff for these slots. The view must clip that to its window,
		// or it would claim addresses it does not serve.
		for (u32 s = 0; s != view25::COUNT; s++)
			ASSERT_EQ(show(v->update_ranges()[s]), "2000000-3ffffff") << s;
		// Entries 0x800 to 0xfff are 2048 slots. Each takes one reference on the leaf and gives up
		// the one it had on the unmapped handler.
		EXPECT_EQ(refcount(leaf), refs + 2048);
		EXPECT_EQ(refcount(space.unmap_r()), unmapped - 2048);
		EXPECT_TRUE(reference_mismatches({ parent, v, space.unmap_r() }, { leaf, space.unmap_r() }).empty());
		parent->release_reference();
	}

	// a finer source: the parent's sub-table of slot 1
	{
		auto *const parent = new root32r(space.get(), { 0, 0xffffffff }, nullptr);
		auto *const leaf = new read_leaf<1>(space.get(), "leaf", 2);
		// 0x5000 is not on a slot boundary, so the parent has to split slot 1, and that sub-table
		// is the source for the view.
		parent->populate_nomirror(0x5000, 0x7fff, 0x5000, 0x7fff, leaf);
		ASSERT_TRUE(parent->update_handlers()[1]->is_dispatch());
		const auto *const source = static_cast<const sub16r *>(parent->update_handlers()[1]);
		auto view = make_view(space.device(), 0x5000, 0x01ffffff);
		auto *const v = new view25(space.get(), *view);
		view->m_handler_read = v;
		const u32 refs = refcount(leaf);
		// With a shift of 1 the entries are unit numbers: 0x5000 >> 1 = 0x2800 to 0x7ffe >> 1 =
		// 0x3fff. They are finer than the view's slots, so the view must split its own slot 1 to
		// take them.
		v->init_handlers(0x2800, 0x3fff, 1, 0x5000, 0x01ffffff, const_cast<handler_entry_read<1, 0> *const *>(source->update_handlers()),
				source->update_ranges(), std::ptrdiff_t(source->dispatch_entry(0x5000)) - std::ptrdiff_t(v->dispatch_entry(0x5000)));
		ASSERT_TRUE(v->update_handlers()[1]->is_dispatch());
		const auto *const sub = static_cast<const sub16r *>(v->update_handlers()[1]);
		// Inside slot 1, 0x5000 is at offset 0x1000, which is unit 0x800. Units 0x800 to 0x1fff
		// are the 6144 references counted below; the units before them were not taken over and
		// keep 0-0.
		EXPECT_EQ(runs_of(sub, leaf), (runs{ { 0x800, 0x1fff } }));
		EXPECT_EQ(runs_of(sub, space.unmap_r()), (runs{ { 0, 0x7ff } }));
		EXPECT_EQ(show(sub->update_ranges()[0x7ff]), "0-0");
		EXPECT_EQ(show(sub->update_ranges()[0x800]), "5000-7fff");
		EXPECT_EQ(show(v->update_ranges()[1]), "0-0");
		EXPECT_EQ(refcount(leaf), refs + 6144);
		for (u32 s = 0; s != view25::COUNT; s++)
			ASSERT_EQ(v->update_handlers()[s] == space.unmap_r(), s != 1) << s;
		EXPECT_TRUE(reference_mismatches({ parent, v, space.unmap_r() }, { leaf, space.unmap_r() }).empty());
		parent->release_reference();
	}
}

TEST(DispatchBandsView, EighteenBitViewTakesAWholeRangeThenAFinerSource)
{
	using parent24 = handler_entry_read_dispatch<24, 1, 0>;
	using view18 = handler_entry_read_dispatch<18, 1, 0>;
	space_fixture<1> space;
	auto *const parent = new parent24(space.get(), { 0, 0xffffff }, nullptr);
	auto view = make_view(space.device(), 0x100000, 0x13ffff);
	auto *const v = new view18(space.get(), *view);
	view->m_handler_read = v;

	// the fresh parent: unmapped handlers with the range 0-0xffffff
	v->init_handlers(0x40, 0x4f, 14, 0x100000, 0x13ffff, const_cast<handler_entry_read<1, 0> *const *>(parent->update_handlers()),
			parent->update_ranges(), std::ptrdiff_t(parent->dispatch_entry(0x100000)) - std::ptrdiff_t(v->dispatch_entry(0x100000)));
	// The window is sixteen slots, 0x40 to 0x4f in the parent, and all of them must record the
	// window and not the parent's 0-ffffff.
	for (u32 s = 0; s != view18::COUNT; s++)
	{
		EXPECT_EQ(v->update_handlers()[s], space.unmap_r()) << s;
		EXPECT_EQ(show(v->update_ranges()[s]), "100000-13ffff") << s;
	}

	auto *const leaf = new read_leaf<1>(space.get(), "leaf", 3);
	parent->populate_nomirror(0x104000, 0x104fff, 0x104000, 0x104fff, leaf);
	ASSERT_TRUE(parent->update_handlers()[0x41]->is_dispatch());
	const auto *const source = static_cast<const sub16r *>(parent->update_handlers()[0x41]);
	// 0x104000 is slot 0x41 of the parent and slot 1 of the view, whose window starts at 0x100000.
	// The 0x1000 bytes are 0x800 units, which fill the first quarter of the view's sub-table.
	v->init_handlers(0x104000 >> 1, 0x104ffe >> 1, 1, 0x104000, 0x104fff, const_cast<handler_entry_read<1, 0> *const *>(source->update_handlers()),
			source->update_ranges(), std::ptrdiff_t(source->dispatch_entry(0x104000)) - std::ptrdiff_t(v->dispatch_entry(0x104000)));
	ASSERT_TRUE(v->update_handlers()[1]->is_dispatch());
	const auto *const sub = static_cast<const sub16r *>(v->update_handlers()[1]);
	EXPECT_EQ(runs_of(sub, leaf), (runs{ { 0, 0x7ff } }));
	EXPECT_EQ(show(sub->update_ranges()[0]), "104000-104fff");
	// Units the second call does not reach keep what the split handed down: the range slot 1
	// recorded in the first call.
	EXPECT_EQ(show(sub->update_ranges()[0x800]), "100000-13ffff");
	EXPECT_EQ(show(v->update_ranges()[1]), "100000-13ffff");
	for (u32 s = 0; s != view18::COUNT; s++)
		EXPECT_EQ(v->update_handlers()[s]->is_dispatch(), s == 1) << s;
	EXPECT_TRUE(reference_mismatches({ parent, v, space.unmap_r() }, { leaf, space.unmap_r() }).empty());
	parent->release_reference();
}

TEST(DispatchBandsView, ThreeBitViewFillsItsWindowOnly)
{
	space_fixture<0> space;
	auto *const parent = new handler_entry_read_dispatch<13, 0, 0>(space.get(), { 0, 0x1fff }, nullptr);
	auto *const ram = new read_leaf<0>(space.get(), "ram", 0x77);
	parent->populate_nomirror(0x1000, 0x10ff, 0x1000, 0x10ff, ram);
	auto view = make_view(space.device(), 0x1012, 0x1015);
	auto *const v = new handler_entry_read_dispatch<3, 0, 0>(space.get(), *view);
	view->m_handler_read = v;
	// Installing a handler uses up one reference, as it does for the leaves, while m_handler_read
	// still points at v. The extra one pays for the install into the parent.
	v->add_references(1);
	const u32 refs = refcount(ram);
	// When a view is installed, it takes over the handlers that lay under its window. That is how
	// the leaf gets into the view's slots without any call on v.
	parent->populate_nomirror(0x1012, 0x1015, 0x1012, 0x1015, v);
	for (u32 s = 0; s != 8; s++)
	{
		// The view indexes with the low three address bits: 0x1012 gives slot 2 and 0x1015 gives
		// slot 5. The other four slots lie outside the window and must stay as they were made.
		const bool in = s >= 2 && s <= 5;
		const handler_entry *const want = in ? static_cast<const handler_entry *>(ram) : space.unmap_r();
		EXPECT_EQ(v->update_handlers()[s], want) << s;
		EXPECT_EQ(show(v->update_ranges()[s]), in ? "1012-1015" : "0-0") << s;
	}
	// four view slots gained, four parent slots given up
	EXPECT_EQ(refcount(ram), refs);
	EXPECT_EQ(parent->read(0x1013, 0xff), 0x77);
	EXPECT_TRUE(reference_mismatches({ parent, v, space.unmap_r() }, { ram, v, space.unmap_r() }).empty());
	parent->release_reference();
}

// A window over part of a 25-bit block, listed from a 32-bit root with two
// variants: each array gives exactly the window, whichever is selected.
template <int Width>
void check_partial_window_listing()
{
	SCOPED_TRACE(Width ? "16-bit" : "8-bit");
	using root_t = handler_entry_read_dispatch<32, Width, 0>;
	using view_t = handler_entry_read_dispatch<25, Width, 0>;
	space_fixture<Width> space;
	auto *const root = new root_t(space.get(), { 0, 0xffffffff }, nullptr);
	auto *const below = new read_leaf<Width>(space.get(), "below", 1);
	root->populate_nomirror(0x00800000, 0x00ffffff, 0x00800000, 0x00ffffff, below);
	// The window starts at 0x00c00000, inside the 32 MB block that a 25-bit table spans and in the
	// middle of the leaf's range. The view's slots below the window must therefore never appear in
	// a listing.
	auto view = make_view(space.device(), 0x00c00000, 0x01ffffff, { 5, -2 });
	auto *const v = new view_t(space.get(), *view);
	view->m_handler_read = v;
	v->add_references(1);
	root->populate_nomirror(0x00c00000, 0x01ffffff, 0x00c00000, 0x01ffffff, v);
	auto *const a = new read_leaf<Width>(space.get(), "a", 2);
	auto *const b = new read_leaf<Width>(space.get(), "b", 3);
	// select_u and select_a take the position of a slot, 0 or 1, while the listing reports the ids
	// given to make_view, 5 and -2.
	v->select_u(0);
	v->populate_nomirror(0x01000000, 0x01ffffff, 0x01000000, 0x01ffffff, a);
	v->select_u(1);
	v->populate_nomirror(0x00c01000, 0x00c01fff, 0x00c01000, 0x00c01fff, b);

	std::vector<std::vector<memory_entry>> listings;
	// -1 selects the base. The listing walks all arrays, so its records must be the same whichever
	// one is active.
	for (int id : { -1, 0, 1 })
	{
		v->select_a(id);
		std::vector<memory_entry> map;
		root->dump_map(map);
		listings.push_back(map);
	}
	for (std::size_t i = 1; i != listings.size(); i++)
	{
		ASSERT_EQ(listings[i].size(), listings[0].size());
		for (std::size_t r = 0; r != listings[0].size(); r++)
		{
			EXPECT_EQ(listings[i][r].start, listings[0][r].start);
			EXPECT_EQ(listings[i][r].end, listings[0][r].end);
			EXPECT_EQ(listings[i][r].entry, listings[0][r].entry);
		}
	}

	// the records of each array run exactly over the window
	const std::vector<memory_entry> &map = listings[0];
	std::vector<int> slots;
	// The walk below keeps the address at which the next record must start, and whether the
	// previous record lay outside the view. Any gap or overlap then shows as a start that does not
	// match.
	bus_addr_t next = 0;
	bool outside = true;
	for (const memory_entry &e : map)
	{
		EXPECT_FALSE(e.entry->is_dispatch());
		EXPECT_EQ(e.entry->flags() & handler_entry::KIND_VIEW, 0u);
		const bool in = !e.context.empty();
		// A new array begins when the walk enters the view or the slot id changes. The id is
		// compared only while already inside, so slots is never empty when back() is called.
		if (in && (outside || e.context[0].view_slot != slots.back()))
		{
			// Each array starts over at the window's first address, and the array before it must
			// have run to 0x01ffffff, which leaves next at 0x02000000. For the last array that is
			// checked by the first record after the view.
			EXPECT_EQ(e.start, 0x00c00000u);
			if (!outside)
			{
				EXPECT_EQ(next, 0x02000000u);
			}
			slots.push_back(e.context[0].view_slot);
		}
		else
			EXPECT_EQ(e.start, next) << std::hex << e.start;
		next = e.end + 1;
		outside = !in;
	}
	// The base array is listed first and with id 0, followed by the two variants in the order of
	// their ids in make_view.
	EXPECT_EQ(slots, (std::vector<int>{ 0, 5, -2 }));
	EXPECT_EQ(map.back().end, 0xffffffffu);
	EXPECT_TRUE(reference_mismatches({ root, v, space.unmap_r() }, { below, a, b, v, space.unmap_r() }).empty());
	root->release_reference();
}

TEST(DispatchBandsView, PartialWindowListsExactlyItsRangePerArray)
{
	check_partial_window_listing<0>();
	check_partial_window_listing<1>();
}

} // namespace dispatch_bands_test
