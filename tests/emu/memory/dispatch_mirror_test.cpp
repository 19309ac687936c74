// Mirrored installs into dispatch tables: which copies each table makes,
// which it hands to sub-tables, the references they take, and the lookup
// ranges of the neighbours around copies placed below a slot.
#include "dispatch_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace dispatch_mirror_test {

using namespace dispatch_test;

using table9 = handler_entry_read_dispatch<9, 0, 0>;
using table15 = handler_entry_read_dispatch<15, 0, 0>;
using sub14 = handler_entry_read_dispatch<14, 0, 0>;
using table16w = handler_entry_read_dispatch<16, 1, 0>;
using sub14w = handler_entry_read_dispatch<14, 1, 0>;
using mappings_w = std::vector<handler_entry_read<1, 0>::mapping>;

// Views the handler in a root slot as a 14-bit sub-table. The cast rests on the slot having been
// split, so callers name slots that a partial install has reached.
template <typename Table>
const sub14 *sub_of(const Table *table, u32 slot)
{
	const handler_entry *h = table->update_handlers()[slot];
	EXPECT_TRUE(h->is_dispatch()) << "slot " << slot;
	return static_cast<const sub14 *>(h);
}

TEST(DispatchMirror, CopiesOfTheTableBits)
{
	space_fixture<0> space;
	auto *const table = new table9(space.get(), { 0, 0x1ff }, nullptr);
	auto *const h = new read_leaf<0>(space.get(), "h", 7);
	// Mirror bits 0x80 and 0x20 both lie inside the nine table bits, so each combination of them
	// is a copy of its own. The install takes over the creator's reference, which is why the test
	// doesn't release h itself.
	table->populate_mirror(0x00, 0x0f, 0x00, 0x0f, 0x0a0, h);

	std::set<u32> copies = { 0x00, 0x20, 0x80, 0xa0 };
	for (u32 s = 0; s != 0x200; s++)
	{
		const bool in = copies.count(s & ~0xfu) && s < 0x100;
		EXPECT_EQ(table->update_handlers()[s] == h, in) << std::hex << s;
		if (in)
		{
			// A copy records its own 16 bytes, not the range of the first copy: slot 0xa5 must say
			// 0xa0-0xaf.
			EXPECT_EQ(table->update_ranges()[s].start, s & ~0xfu) << std::hex << s;
			EXPECT_EQ(table->update_ranges()[s].end, (s & ~0xfu) | 0xf) << std::hex << s;
		}
	}
	// 4 copies of 16 slots: the caller's reference, 3 more before the copies
	// after the first, and 15 per copy from the runs.
	EXPECT_EQ(refcount(h), 64u);
	EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { h, space.unmap_r() }).empty());
	table->release_reference();
}

TEST(DispatchMirror, BitsAboveTheTableMakeOneCopy)
{
	space_fixture<0> space;
	auto *const table = new table9(space.get(), { 0, 0x1ff }, nullptr);
	auto *const h = new read_leaf<0>(space.get(), "h", 7);
	// The table decodes nine address bits, so 0x1000 selects nothing in it. One run of 16 slots
	// remains, hence 16 references.
	table->populate_mirror(0x10, 0x1f, 0x10, 0x1f, 0x1000, h);
	EXPECT_EQ(refcount(h), 16u);
	EXPECT_EQ(table->update_handlers()[0x10], h);
	EXPECT_NE(table->update_handlers()[0x0f], h);
	EXPECT_NE(table->update_handlers()[0x20], h);

	// a zero mirror is the plain install
	auto *const k = new read_leaf<0>(space.get(), "k", 8);
	table->populate_mirror(0x40, 0x4f, 0x40, 0x4f, 0, k);
	EXPECT_EQ(refcount(k), 16u);
	// The first install left 0x20-0x1ff on the slots above it; this one has to cut the part below
	// 0x40 back to end at 0x3f.
	EXPECT_EQ(table->update_ranges()[0x3f].end, 0x3fu);
	table->release_reference();
}

TEST(DispatchMirror, LowBitsGoToTheSubTableOfEachCopy)
{
	space_fixture<0> space;
	auto *const table = new table15(space.get(), { 0, 0x7fff }, nullptr);
	auto *const h = new read_leaf<0>(space.get(), "h", 7);
	// Bit 0x4000 picks one of the two root slots, while bit 0x100 falls within the low 14 bits.
	// The root therefore makes two copies and leaves the other bit to the sub-table below each.
	table->populate_mirror(0x1000, 0x10ff, 0x1000, 0x10ff, 0x4100, h);

	struct copy { u32 slot; bus_addr_t start; };
	for (const copy &c : { copy{ 0, 0x1000 }, copy{ 0, 0x1100 }, copy{ 1, 0x5000 }, copy{ 1, 0x5100 } })
	{
		const sub14 *const sub = sub_of(table, c.slot);
		// Sub-table slots are numbered by the low 14 bits, but the ranges they record stay
		// absolute: 0x5100 sits at index 0x1100 and records 0x5100-0x51ff.
		const u32 first = c.start & 0x3fff;
		EXPECT_EQ(sub->update_handlers()[first], h) << std::hex << c.start;
		EXPECT_EQ(sub->update_handlers()[first + 0xff], h) << std::hex << c.start;
		EXPECT_EQ(sub->update_ranges()[first].start, c.start);
		EXPECT_EQ(sub->update_ranges()[first + 0xff].end, c.start | 0xff);
	}
	EXPECT_NE(sub_of(table, 0)->update_handlers()[0x0fff], h);
	EXPECT_NE(sub_of(table, 1)->update_handlers()[0x1200], h);
	EXPECT_EQ(refcount(h), 4u * 256);
	EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { h, space.unmap_r() }).empty());
	table->release_reference();
}

TEST(DispatchMirror, LowOnlyMirrorUsesTheSlotOfStartAndKeepsItsSubTable)
{
	space_fixture<0> space;
	auto *const table = new table15(space.get(), { 0, 0x7fff }, nullptr);
	auto *const h = new read_leaf<0>(space.get(), "h", 7);
	// With no mirror bit at or above bit 14, the start address alone chooses the root slot. 0x4000
	// is in slot 1, so slot 0 must stay unsplit and both copies land in one sub-table.
	table->populate_mirror(0x4000, 0x40ff, 0x4000, 0x40ff, 0x0200, h);
	EXPECT_FALSE(table->update_handlers()[0]->is_dispatch());
	const sub14 *const sub = sub_of(table, 1);
	EXPECT_EQ(sub->update_handlers()[0x000], h);
	EXPECT_EQ(sub->update_handlers()[0x200], h);
	EXPECT_EQ(refcount(h), 512u);

	auto *const k = new read_leaf<0>(space.get(), "k", 8);
	// The slot already holds a sub-table, which has to be reused, since a new one would lose h.
	// The copies go to 0x400 and 0x1400 inside it.
	table->populate_mirror(0x4400, 0x44ff, 0x4400, 0x44ff, 0x1000, k);
	EXPECT_EQ(table->update_handlers()[1], sub);
	EXPECT_EQ(sub->update_handlers()[0x1400], k);
	EXPECT_EQ(sub->update_handlers()[0x000], h);
	EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { h, k, space.unmap_r() }).empty());
	table->release_reference();
}

// A over the whole 16-bit space, then X at 0x4000-0x40ff mirrored at 0x200.
struct neighbour_rig
{
	// Declared first because the members below are built from it. It is also destroyed last, after
	// the destructor body has released the root.
	space_fixture<1> space;
	table16w *root = new table16w(space.get(), { 0, 0xffff }, nullptr);
	read_leaf<1> *a = new read_leaf<1>(space.get(), "a", 0xaaaa);
	read_leaf<1> *x = new read_leaf<1>(space.get(), "x", 0x5555);

	// All four root slots now record 0-0xffff, the range that a later install has to trim. The
	// table takes over a's reference, while x stays with the test until it is installed or
	// released.
	neighbour_rig() { root->populate_nomirror(0, 0xffff, 0, 0xffff, a); }
	~neighbour_rig() { root->release_reference(); }

	// The argument is what the two copies should hold: x itself after a plain install, or the
	// units handler built around a narrow one.
	void check_neighbours(const handler_entry *at_x)
	{
		bus_addr_t start, end;
		handler_entry_read<1, 0> *found;
		root->lookup(0x100, start, end, found);
		EXPECT_EQ(found, a);
		// The install puts no handler in slot 0 and changes only its recorded range. If that still
		// ended at 0xffff, a caller caching the range would send accesses at 0x4000 to a.
		EXPECT_LT(end, 0x4000u);
		EXPECT_LE(start, 0x100u);
		root->lookup(0x8000, start, end, found);
		EXPECT_EQ(found, a);
		// Slot 2 has to start after the last copy, not just after the first one, which ends at
		// 0x40ff.
		EXPECT_GT(start, 0x42ffu);
		root->lookup(0x4100, start, end, found);
		EXPECT_EQ(found, a);
		EXPECT_EQ(start, 0x4100u);
		EXPECT_EQ(end, 0x41ffu);
		for (bus_addr_t address : { 0x4000u, 0x40feu, 0x4200u, 0x42feu })
		{
			root->lookup(address, start, end, found);
			EXPECT_EQ(found, at_x) << std::hex << address;
			EXPECT_EQ(start, address & ~0xffu) << std::hex << address;
			EXPECT_EQ(end, address | 0xffu) << std::hex << address;
		}

		std::vector<memory_entry> map;
		root->dump_map(map);
		struct row { bus_addr_t start, end; const handler_entry *h; };
		// Adjacent pieces with the same handler join into one row: the last row spans the rest of
		// the sub-table from 0x4300 and root slots 2 and 3.
		const std::vector<row> want = { { 0, 0x3fff, a }, { 0x4000, 0x40ff, at_x }, { 0x4100, 0x41ff, a }, { 0x4200, 0x42ff, at_x }, { 0x4300, 0xffff, a } };
		ASSERT_EQ(map.size(), want.size());
		for (std::size_t i = 0; i != want.size(); i++)
		{
			EXPECT_EQ(map[i].start, want[i].start) << i;
			EXPECT_EQ(map[i].end, want[i].end) << i;
			EXPECT_EQ(map[i].entry, want[i].h) << i;
		}
	}
};

TEST(DispatchMirror, CopiesBelowASlotTrimTheNeighbours)
{
	neighbour_rig rig;
	rig.root->populate_mirror(0x4000, 0x40ff, 0x4000, 0x40ff, 0x200, rig.x);
	rig.check_neighbours(rig.x);
	// the accesses the cached accessors would make, in that order
	EXPECT_EQ(rig.root->read(0x100, 0xffff), 0xaaaa);
	EXPECT_EQ(rig.root->read(0x4000, 0xffff), 0x5555);
	EXPECT_EQ(rig.root->read(0x8000, 0xffff), 0xaaaa);
	EXPECT_EQ(rig.root->read(0x4200, 0xffff), 0x5555);
	EXPECT_TRUE(reference_mismatches({ rig.root, rig.space.unmap_r() }, { rig.a, rig.x, rig.space.unmap_r() }).empty());
}

TEST(DispatchMirror, NarrowCopiesTrimTheNeighboursAndShareReplacements)
{
	neighbour_rig rig;
	auto *const narrow = new read_leaf<0>(rig.space.get(), "n", 0x12);
	// whole units at both ends: every position has the same unit key
	const memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, narrow, 0x4000, 0x40ff, 0xffffffff, 0xffff, 0);
	mappings_w mappings;
	rig.root->populate_mismatched_mirror(0x4000, 0x40ff, 0x4000, 0x40ff, 0x200, descriptor, mappings);

	const auto *const sub = static_cast<const sub14w *>(rig.root->update_handlers()[1]);
	ASSERT_TRUE(sub->is_dispatch());
	const handler_entry *const units = sub->update_handlers()[0];
	ASSERT_TRUE(units->is_units());
	// one replacement per unit key serves both copies
	EXPECT_EQ(sub->update_handlers()[0x100], units);
	std::set<u8> keys;
	for (u8 rkey = 0; rkey != 4; rkey++)
		keys.insert(descriptor.rkey_to_ukey(rkey));
	EXPECT_EQ(keys.size(), 1u);
	EXPECT_EQ(mappings.size(), 1u);
	rig.check_neighbours(units);
	// A narrow install doesn't consume the creator's reference, so it has to go before the counts
	// are compared with what the tables hold.
	narrow->release_reference();
	EXPECT_TRUE(reference_mismatches({ rig.root, rig.space.unmap_r() }, { rig.a, narrow, units, rig.space.unmap_r() }).empty());
	// This test never installs x, so it still owns the creator's reference.
	rig.x->release_reference();
}

TEST(DispatchMirror, HighAndLowBitsTogetherOnASixteenBitTable)
{
	space_fixture<1> space;
	auto *const root = new table16w(space.get(), { 0, 0xffff }, nullptr);
	auto *const h = new read_leaf<1>(space.get(), "h", 1);
	// Bit 0x8000 leads to root slots 0 and 2, and bit 0x100 repeats the range inside each of their
	// sub-tables. Slots 1 and 3 stay unsplit.
	root->populate_mirror(0x0010, 0x001f, 0x0010, 0x001f, 0x8100, h);
	for (bus_addr_t address : { 0x0010u, 0x0110u, 0x8010u, 0x8110u })
	{
		bus_addr_t start, end;
		handler_entry_read<1, 0> *found;
		root->lookup(address | 0xe, start, end, found);
		EXPECT_EQ(found, h) << std::hex << address;
		EXPECT_EQ(start, address);
		EXPECT_EQ(end, address | 0xf);
	}
	// Sixteen bytes fill eight two-byte slots in each of the four copies.
	EXPECT_EQ(refcount(h), 4u * 8);
	EXPECT_FALSE(root->update_handlers()[1]->is_dispatch());
	EXPECT_FALSE(root->update_handlers()[3]->is_dispatch());
	EXPECT_TRUE(reference_mismatches({ root, space.unmap_r() }, { h, space.unmap_r() }).empty());
	root->release_reference();
}

} // namespace dispatch_mirror_test
