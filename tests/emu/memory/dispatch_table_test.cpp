// Dispatch tables as objects: what construction, copies and destruction do
// to the counts, how addresses pick slots, what lookups and listings give,
// and the operations that stay closed until mirrors, taps and views exist.
#include "dispatch_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace dispatch_table_test {

using namespace dispatch_test;

using root32r = handler_entry_read_dispatch<32, 1, 0>;
using root32w = handler_entry_write_dispatch<32, 1, 0>;
using sub16r = handler_entry_read_dispatch<14, 1, 0>;

// Table must match Width and Write, since the fixture supplies the unmapped handler whose count is
// checked. Building with a null handler fills expected_count slots with it at one reference each,
// and releasing the table gives them all back.
template <typename Table, int Width, bool Write>
void check_fresh_table(bus_addr_t top, u32 expected_count)
{
	SCOPED_TRACE(std::to_string(expected_count) + " slots");
	space_fixture<Width> space;
	auto *const unmap = space.template unmap<Write>();
	const u32 before = refcount(unmap);
	auto *const table = new Table(space.get(), { 0, top }, nullptr);
	EXPECT_EQ(refcount(unmap), before + expected_count);
	// A fresh slot records the whole table as its range, not its own share, so the first and the
	// last slot both reach top.
	EXPECT_EQ(table->update_ranges()[0].end, top);
	EXPECT_EQ(table->update_ranges()[expected_count - 1].start, 0u);
	EXPECT_EQ(table->update_ranges()[expected_count - 1].end, top);

	handler_entry::reflist refs;
	refs.add(table);
	refs.propagate();
	// Only the table was added to the list, so the unmapped handler's count comes from the slots
	// alone; the table's own 1 is that addition.
	EXPECT_EQ(refs.counted(unmap), expected_count);
	EXPECT_EQ(refs.counted(table), 1u);

	table->release_reference();
	EXPECT_EQ(refcount(unmap), before);
}

TEST(DispatchTable, FreshTablesFillEverySlotInOneStep)
{
	// Nine bits give 512 byte slots or 256 word slots. Above 14 bits a slot covers 16 KB, so 16
	// bits give 4 slots, 25 bits 2048 and 32 bits 262144.
	check_fresh_table<handler_entry_read_dispatch<9, 0, 0>, 0, false>(0x1ff, 512);
	check_fresh_table<handler_entry_write_dispatch<9, 1, 0>, 1, true>(0x1ff, 256);
	check_fresh_table<handler_entry_read_dispatch<16, 0, 0>, 0, false>(0xffff, 4);
	check_fresh_table<handler_entry_write_dispatch<16, 1, 0>, 1, true>(0xffff, 4);
	check_fresh_table<handler_entry_read_dispatch<25, 1, 0>, 1, false>(0x1ffffff, 2048);
	check_fresh_table<handler_entry_write_dispatch<25, 0, 0>, 0, true>(0x1ffffff, 2048);
	check_fresh_table<root32w, 1, true>(0xffffffff, 262144);
}

TEST(DispatchTable, ThirtyTwoBitReadRootHoldsTheUnmappedHandlerEverywhere)
{
	space_fixture<1> space;
	ASSERT_EQ(refcount(space.unmap_r()), 1u);
	auto *const root = new root32r(space.get(), { 0, 0xffffffff }, nullptr);
	// One reference held by the space plus one for each of the 262144 slots.
	EXPECT_EQ(refcount(space.unmap_r()), 262145u);
	EXPECT_EQ(refcount(root), 1u);
	EXPECT_EQ(root->name(), "dispatch");
	u32 wrong = 0;
	// Adds up the wrong slots so that a broken table gives one failure rather than up to 262144.
	for (u32 s = 0; s != root32r::COUNT; s++)
		wrong += root->get_dispatch()[s] != space.unmap_r() || root->update_ranges()[s].start != 0 || root->update_ranges()[s].end != 0xffffffff;
	EXPECT_EQ(wrong, 0u);
	root->release_reference();
	EXPECT_EQ(refcount(space.unmap_r()), 1u);
}

TEST(DispatchTable, FactoriesBuildEveryWidthAndRefuseOthers)
{
	space_fixture<1> space;
	auto *const t = make_read_dispatch_16(space.get(), 32, { 0, 0xffffffff });
	// 0x12345678 shifted right by 14 is 18641.
	EXPECT_EQ(t->dispatch_entry(0x12345678), 18641u);
	EXPECT_EQ(refcount(space.unmap_r()), 1u + 262144);
	t->release_reference();
	// A 16-bit table needs at least one address bit, so 0 is refused here, while the 8-bit factory
	// below accepts it and builds a single slot.
	for (const int bits : { 0, 33, -1 })
	{
		try
		{
			// A refused width throws instead of returning a table, so there is nothing to release;
			// reaching the next line means the width was accepted.
			make_write_dispatch_16(space.get(), bits, { 0, 0 });
			ADD_FAILURE() << bits;
		}
		catch (const emu_fatalerror &e)
		{
			EXPECT_EQ(e.text(), "Unhandled address bus width " + std::to_string(bits) + "\n");
		}
	}
	space_fixture<0> space8;
	auto *const one = make_write_dispatch_8(space8.get(), 0, { 5, 5 });
	EXPECT_EQ(refcount(space8.unmap_w()), 2u);
	one->release_reference();
	EXPECT_THROW(make_read_dispatch_8(space8.get(), 33, { 0, 0 }), emu_fatalerror);
}

// The constructor takes its own reference per slot and leaves the caller's alone, so the leaf
// outlives the table and must be released separately. populate_nomirror differs: it takes over the
// caller's reference.
TEST(DispatchTable, ExplicitHandlerGainsOneReferencePerSlot)
{
	space_fixture<1> space;
	int deaths = 0;
	auto *const leaf = new read_leaf<1>(space.get(), "leaf", 0x1234);
	leaf->deaths = &deaths;
	auto *const table = new handler_entry_read_dispatch<25, 1, 0>(space.get(), { 0x100, 0x1ff }, leaf);
	EXPECT_EQ(refcount(leaf), 1u + 2048);
	EXPECT_EQ(refcount(space.unmap_r()), 1u);
	bus_addr_t start, end;
	handler_entry_read<1, 0> *found;
	// The address lies outside 0x100-0x1ff, yet that range comes back: lookup reports what the
	// slot has recorded and does not check it against the address.
	table->lookup(0x1fffffe, start, end, found);
	EXPECT_EQ(found, leaf);
	EXPECT_EQ(start, 0x100u);
	EXPECT_EQ(end, 0x1ffu);
	table->release_reference();
	EXPECT_EQ(refcount(leaf), 1u);
	leaf->release_reference();
	EXPECT_EQ(deaths, 1);
}

// One-slot tables sit below Level-0 slots; nothing installs them yet, so
// they are built directly.
TEST(DispatchTable, OneSlotTablesForwardToTheirOnlySlot)
{
	space_fixture<1> space;
	auto *const leaf = new read_leaf<1>(space.get(), "unit", 0x4321, 0x0003);
	// One address bit on a 16-bit bus leaves none to pick a slot with, so the table has a single
	// slot that takes whatever address it is given.
	auto *const table = new handler_entry_read_dispatch<1, 1, 0>(space.get(), { 0x40, 0x41 }, leaf);
	EXPECT_EQ(refcount(leaf), 2u);
	// The leaf sees the address whole, high bits included, although the table is recorded as
	// 0x40-0x41.
	EXPECT_EQ(table->read(0x12345641, 0x00ff), 0x4321);
	EXPECT_EQ(leaf->last_address, 0x12345641u);
	EXPECT_EQ(leaf->last_mask, 0x00ff);
	EXPECT_EQ(table->read_flags(0x40, 0xffff), std::make_pair(u16(0x4321), u16(0x0003)));
	EXPECT_EQ(table->dispatch_entry(0xffffffff), 0u);
	std::vector<memory_entry> listing;
	table->dump_map(listing);
	ASSERT_EQ(listing.size(), 1u);
	EXPECT_EQ(listing[0].start, 0x40u);
	EXPECT_EQ(listing[0].end, 0x41u);
	table->release_reference();
	EXPECT_EQ(refcount(leaf), 1u);
	leaf->release_reference();

	space_fixture<0> space8;
	auto *const w = new write_leaf<0>(space8.get(), "byte");
	auto *const wtable = new handler_entry_write_dispatch<0, 0, 0>(space8.get(), { 7, 7 }, w);
	EXPECT_EQ(wtable->write_flags(0x87, 0x5a, 0xff), 0);
	EXPECT_EQ(w->last_data, 0x5a);
	bus_addr_t start, end;
	handler_entry_write<0, 0> *found;
	// Address 0 is below the recorded range, but the single slot still answers, with a start of 7.
	wtable->lookup(0, start, end, found);
	EXPECT_EQ(found, w);
	EXPECT_EQ(start, 7u);
	wtable->release_reference();
	w->release_reference();
}

// A 16-bit Level-0 table holding a one-slot table: the walks trim inside it.
TEST(DispatchTable, SixteenBitLevelZeroWalksDescendIntoOneSlotTables)
{
	space_fixture<1> space;
	// There are 256 slots of 2 bytes, so slot 5 covers 0x0a-0x0b and the later install at 0x0c
	// starts in slot 6.
	auto *const table = new handler_entry_read_dispatch<9, 1, 0>(space.get(), { 0, 0x1ff }, nullptr);
	auto *const inner = new read_leaf<1>(space.get(), "inner", 1);
	// Recorded as reaching into the next slots, so the next install must cut it.
	table->populate_nomirror_subdispatch(5, 0x0a, 0x0b, 0x0a, 0x0f, inner);
	ASSERT_TRUE(table->update_handlers()[5]->is_dispatch());
	EXPECT_EQ(table->update_ranges()[5].end, 0x1ffu); // the holder keeps its range

	auto *const next = new read_leaf<1>(space.get(), "next", 2);
	table->populate_nomirror(0x0c, 0x13, 0x0c, 0x13, next);
	bus_addr_t start, end;
	handler_entry_read<1, 0> *found;
	// The inner range was recorded up to 0x0f. Installing 0x0c-0x13 has to trim it to 0x0b, or
	// lookup would claim addresses that next now serves.
	table->lookup(0x0b, start, end, found);
	EXPECT_EQ(found, inner);
	EXPECT_EQ(start, 0x0au);
	EXPECT_EQ(end, 0x0bu);
	// The downward walk ended inside the one-slot table.
	EXPECT_EQ(table->update_ranges()[4].end, 0x1ffu);
	EXPECT_EQ(table->update_ranges()[5].end, 0x1ffu);
	EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { inner, next, space.unmap_r() }).empty());
	table->release_reference();
}

TEST(DispatchTable, DupCopiesSubTablesAndUnitsAndSharesOtherLeaves)
{
	space_fixture<1> space;
	auto *const root = new root32r(space.get(), { 0, 0xffffffff }, nullptr);
	auto *const ram = new read_leaf<1>(space.get(), "ram", 1);
	// Fills slots 0 and 1 completely, so ram stands in the root itself. The install of dev covers
	// part of slot 2 and forces a sub-table there.
	root->populate_nomirror(0, 0x7fff, 0, 0x7fff, ram);
	auto *const dev = new read_leaf<1>(space.get(), "dev", 2);
	root->populate_nomirror(0x9000, 0x9fff, 0x9000, 0x9fff, dev);
	auto *const narrow = new read_leaf<0>(space.get(), "narrow", 3);
	{
		// The range is exactly slot 4, so the units handler stands in the root slot with no
		// sub-table between.
		const memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, narrow, 0x10000, 0x13fff, 0x3fff, 0xff00, 0);
		std::vector<handler_entry_read<1, 0>::mapping> mappings;
		root->populate_mismatched_nomirror(0x10000, 0x13fff, 0x10000, 0x13fff, descriptor, 3, mappings);
	}
	// The units handler holds its own reference, so the caller's is given back here, unlike those
	// of ram and dev, which the installs took over.
	narrow->release_reference();

	const u32 ram_refs = refcount(ram), dev_refs = refcount(dev), unmap_refs = refcount(space.unmap_r()), narrow_refs = refcount(narrow);
	auto *const copy = static_cast<root32r *>(root->dup());
	EXPECT_NE(copy, root);
	EXPECT_EQ(refcount(copy), 1u);
	EXPECT_EQ(copy->flags(), handler_entry::KIND_DISPATCH);
	EXPECT_EQ(copy->name(), "dispatch");

	EXPECT_EQ(copy->update_handlers()[0], ram);
	EXPECT_EQ(copy->update_handlers()[1], ram);
	EXPECT_EQ(refcount(ram), ram_refs + 2);
	ASSERT_TRUE(copy->update_handlers()[2]->is_dispatch());
	EXPECT_NE(copy->update_handlers()[2], root->update_handlers()[2]);
	// The sub-table has 2-byte slots, so the 0x1000 bytes of dev take 0x800 of them, and the
	// copied sub-table adds that many references.
	EXPECT_EQ(refcount(dev), dev_refs + 0x800);
	ASSERT_TRUE(copy->update_handlers()[4]->is_units());
	EXPECT_NE(copy->update_handlers()[4], root->update_handlers()[4]);
	EXPECT_EQ(refcount(narrow), narrow_refs + 1);
	// Copying doubles the references held by the tables but not the space's own: with n stored, n
	// - 1 are added, which gives 2n - 1.
	EXPECT_EQ(refcount(space.unmap_r()), 2 * unmap_refs - 1);
	EXPECT_EQ(copy->update_ranges()[2].end, root->update_ranges()[2].end);
	EXPECT_TRUE(reference_mismatches({ root, copy, space.unmap_r() }, { ram, dev, narrow, space.unmap_r() }).empty());

	// Releasing the copy must undo exactly what dup added and leave the root's references as they
	// were.
	copy->release_reference();
	EXPECT_EQ(refcount(ram), ram_refs);
	EXPECT_EQ(refcount(dev), dev_refs);
	EXPECT_EQ(refcount(narrow), narrow_refs);
	root->release_reference();
}

// The slot number comes from the address bits between the slot size and the table width. Higher
// bits drop out, so addresses one table size apart share a slot, and the leaf is still handed the
// original address.
TEST(DispatchTable, AddressesPickTheirSlot)
{
	space_fixture<1> space;
	auto *const root = new root32r(space.get(), { 0, 0xffffffff }, nullptr);
	struct slot_case { bus_addr_t address; u32 slot; };
	for (const slot_case &c : { slot_case{ 0x3fff, 0 }, { 0x4000, 1 }, { 0xffffffff, 262143 }, { 0x12345678, 18641 } })
		EXPECT_EQ(root->dispatch_entry(c.address), c.slot) << std::hex << c.address;

	auto *const t25 = new handler_entry_read_dispatch<25, 1, 0>(space.get(), { 0, 0x1ffffff }, nullptr);
	// Cut to 25 bits the address is 0x345678, and shifting that by 14 gives 209. In the same way
	// 0x2004000 loses bit 25 and lands in the slot of 0x4000.
	EXPECT_EQ(t25->dispatch_entry(0x12345678), 209u);
	EXPECT_EQ(t25->dispatch_entry(0x4000), 1u);
	EXPECT_EQ(t25->dispatch_entry(0x2004000), 1u);
	auto *const leaf = new read_leaf<1>(space.get(), "leaf", 0x77);
	t25->populate_nomirror(0x4000, 0x7fff, 0x4000, 0x7fff, leaf);
	EXPECT_EQ(t25->read(0x2004000, 0xffff), 0x77);
	EXPECT_EQ(leaf->last_address, 0x2004000u);

	auto *const t31 = new handler_entry_write_dispatch<31, 1, 0>(space.get(), { 0, 0x7fffffff }, nullptr);
	// The one bit set lies just above a 31-bit table, so nothing is left to select with.
	EXPECT_EQ(t31->dispatch_entry(0x80000000), 0u);

	// Bits above the table, in the smaller bands: they select nothing, and
	// a leaf still sees the whole address.
	auto *const t24 = new handler_entry_read_dispatch<24, 1, 0>(space.get(), { 0, 0xffffff }, nullptr);
	auto *const t20 = new handler_entry_read_dispatch<20, 1, 0>(space.get(), { 0, 0xfffff }, nullptr);
	auto *const t8w = new handler_entry_read_dispatch<8, 1, 0>(space.get(), { 0, 0xff }, nullptr);
	space_fixture<0> space8;
	auto *const t8 = new handler_entry_read_dispatch<8, 0, 0>(space8.get(), { 0, 0xff }, nullptr);
	auto *const t17 = new handler_entry_read_dispatch<17, 0, 0>(space8.get(), { 0, 0x1ffff }, nullptr);
	struct band_case { const handler_entry *table; bus_addr_t address; u32 slot; };
	// The 24-bit table cuts 0xfff04000 to 0xf04000, slot 961, while the 20-bit one cuts it to
	// 0x4000, slot 1. On the word bus 0x10 and 0x11 are two bytes of one unit and share slot 8.
	const band_case bands[] = {
		{ t8, 0x34, 0x34 }, { t8, 0x1234, 0x34 },
		{ t8w, 0x10, 8 }, { t8w, 0x11, 8 }, { t8w, 0x1fe, 0x7f },
		{ t17, 0x1ffff, 7 },
		{ t20, 0x4000, 1 }, { t20, 0x104000, 1 }, { t20, 0xfff04000, 1 },
		{ t24, 0x104000, 65 }, { t24, 0xfff04000, 961 }, { t24, 0xffffff, 1023 },
	};
	for (const band_case &c : bands)
		EXPECT_EQ(c.table->dispatch_entry(c.address), c.slot) << std::hex << c.address;

	auto *const inner = new read_leaf<1>(space.get(), "inner", 0x99);
	t20->populate_nomirror(0x4000, 0x7fff, 0x4000, 0x7fff, inner);
	for (const bus_addr_t address : { 0x4000u, 0x104000u, 0xfff04000u })
	{
		EXPECT_EQ(t20->read(address, 0xffff), 0x99);
		EXPECT_EQ(inner->last_address, address);
		bus_addr_t start, end;
		handler_entry_read<1, 0> *found;
		// The range is the recorded one, so for 0x104000 the answer is 0x4000-0x7fff, which does
		// not contain the address asked about. A caller has to cut the address to the table width
		// before comparing.
		t20->lookup(address, start, end, found);
		EXPECT_EQ(found, inner);
		EXPECT_EQ(start, 0x4000u) << std::hex << address;
		EXPECT_EQ(end, 0x7fffu) << std::hex << address;
	}
	auto *const byte = new read_leaf<0>(space8.get(), "byte", 0x42);
	t8->populate_nomirror(0x34, 0x34, 0x34, 0x34, byte);
	{
		bus_addr_t start, end;
		handler_entry_read<0, 0> *found;
		t8->lookup(0x1234, start, end, found);
		EXPECT_EQ(found, byte);
		EXPECT_EQ(start, 0x34u);
		EXPECT_EQ(end, 0x34u);
	}
	{
		bus_addr_t start, end;
		handler_entry_read<1, 0> *found;
		// Nothing was installed in this table, so slot 961 still holds the range of the whole
		// table.
		t24->lookup(0xfff04000, start, end, found);
		EXPECT_EQ(found, space.unmap_r());
		EXPECT_EQ(start, 0u);
		EXPECT_EQ(end, 0xffffffu);
	}

	// The tables go before the two spaces leave scope. The leaves need no release of their own, as
	// the installs took over their references.
	for (handler_entry *t : std::initializer_list<handler_entry *>{ t8, t17, t8w, t20, t24, t31, t25, root })
		t->release_reference();
}

TEST(DispatchTable, NestedTablesPassValueAndFlagsThroughUnchanged)
{
	space_fixture<1> space;
	auto *const root = new root32r(space.get(), { 0, 0xffffffff }, nullptr);
	auto *const leaf = new read_leaf<1>(space.get(), "flagged", 0xbeef, 0x0005);
	// Covers part of slot 0, so an access passes through the root and then a sub-table before it
	// reaches the leaf.
	root->populate_nomirror(0x1000, 0x1fff, 0x1000, 0x1fff, leaf);
	ASSERT_TRUE(root->update_handlers()[0]->is_dispatch());
	// The mask reaches the leaf unchanged and the tables don't apply it to the result: with 0xff00
	// the whole 0xbeef comes back.
	EXPECT_EQ(root->read_flags(0x1002, 0xff00), std::make_pair(u16(0xbeef), u16(0x0005)));
	EXPECT_EQ(leaf->last_address, 0x1002u);
	EXPECT_EQ(leaf->last_mask, 0xff00);
	EXPECT_EQ(root->read(0x1ffe, 0x00ff), 0xbeef);

	// the leaf answers offset-based pointers, so it needs the whole range
	u8 memory[0x2000] = {};
	leaf->set_memory(memory);
	EXPECT_EQ(root->get_ptr(0x1010), memory + 0x1010);
	// This address is just past the leaf and belongs to the unmapped handler, so there is no
	// pointer to give.
	EXPECT_EQ(root->get_ptr(0x2000), nullptr);
	root->release_reference();

	auto *const wroot = new root32w(space.get(), { 0, 0xffffffff }, nullptr);
	auto *const wleaf = new write_leaf<1>(space.get(), "wflagged", 0x0009);
	wroot->populate_nomirror(0x1000, 0x1fff, 0x1000, 0x1fff, wleaf);
	// The flags come from the leaf's constructor argument and have to travel back up through both
	// tables.
	EXPECT_EQ(wroot->write_flags(0x1004, 0xcafe, 0x00ff), 0x0009);
	EXPECT_EQ(wleaf->last_address, 0x1004u);
	EXPECT_EQ(wleaf->last_data, 0xcafe);
	EXPECT_EQ(wleaf->last_mask, 0x00ff);
	wroot->release_reference();
}

TEST(DispatchTable, LookupReturnsTheLeafAndItsRecordedRange)
{
	space_fixture<1> space;
	auto *const root = new root32r(space.get(), { 0, 0xffffffff }, nullptr);
	const auto *const *const array = root->get_dispatch();
	auto *const ram = new read_leaf<1>(space.get(), "ram", 1);
	root->populate_nomirror(0, 0xfffff, 0, 0xfffff, ram);
	auto *const dev = new read_leaf<1>(space.get(), "dev", 2);
	// Cuts ram into 0-0x7fff and 0x9000-0xfffff. Slot 2, 0x8000-0xbfff, becomes a sub-table that
	// holds dev and the start of the second piece.
	root->populate_nomirror(0x8000, 0x8fff, 0x8000, 0x8fff, dev);

	struct lookup_case { bus_addr_t address; const handler_entry *handler; bus_addr_t start, end; };
	const lookup_case cases[] = {
		{ 0x8000, dev, 0x8000, 0x8fff },
		{ 0x8fff, dev, 0x8000, 0x8fff },
		{ 0x9000, ram, 0x9000, 0xfffff }, // inside the sub-table, reaching past it
		{ 0x7fff, ram, 0, 0x7fff },
		{ 0x100000, space.unmap_r(), 0x100000, 0xffffffff },
	};
	for (const lookup_case &c : cases)
	{
		// Starts from an empty range and a null handler, so a lookup that sets nothing fails the
		// checks below.
		bus_addr_t start = 1, end = 0;
		handler_entry_read<1, 0> *found = nullptr;
		root->lookup(c.address, start, end, found);
		EXPECT_EQ(found, c.handler) << std::hex << c.address;
		EXPECT_EQ(start, c.start) << std::hex << c.address;
		EXPECT_EQ(end, c.end) << std::hex << c.address;
		EXPECT_FALSE(found->is_dispatch());
	}

	EXPECT_EQ(root->get_dispatch(), array);
	auto *const block = new read_leaf<1>(space.get(), "block", 3);
	// Covers exactly slot 1, so the root's entry is replaced in place. A pointer taken from
	// get_dispatch before an install has to stay usable after it.
	root->populate_nomirror(0x4000, 0x7fff, 0x4000, 0x7fff, block);
	EXPECT_EQ(array[1], block);
	EXPECT_EQ(root->get_dispatch(), array);
	root->release_reference();
}

TEST(DispatchTable, ListingsJumpFromRecordToRecord)
{
	space_fixture<1> space;
	// Takes the listing by value, so a caller can hand in entries that dump_map then continues
	// from.
	auto list = [](const handler_entry *table, std::vector<memory_entry> listing = {}) {
		table->dump_map(listing);
		std::vector<std::pair<bus_addr_t, bus_addr_t>> ranges;
		for (const memory_entry &e : listing)
			ranges.emplace_back(e.start, e.end);
		return ranges;
	};
	using ranges = std::vector<std::pair<bus_addr_t, bus_addr_t>>;

	auto *const t16 = new handler_entry_read_dispatch<16, 1, 0>(space.get(), { 0, 0xffff }, nullptr);
	EXPECT_EQ(list(t16), (ranges{ { 0, 0xffff } }));
	t16->release_reference();

	auto *const t25 = new handler_entry_read_dispatch<25, 1, 0>(space.get(), { 0, 0x1ffffff }, nullptr);
	EXPECT_EQ(list(t25), (ranges{ { 0, 0x1ffffff } }));
	auto *const upper = new read_leaf<1>(space.get(), "upper", 1);
	t25->populate_nomirror(0x1000000, 0x1ffffff, 0x1000000, 0x1ffffff, upper);
	// The walk goes on after the last entry it is handed: with 0-0xffffff listed already, it adds
	// just the record from 0x1000000. A null handler is enough here because list reads only the
	// addresses.
	std::vector<memory_entry> handed(1);
	handed[0].start = 0;
	handed[0].end = 0xffffff;
	handed[0].entry = nullptr;
	EXPECT_EQ(list(t25, handed), (ranges{ { 0, 0xffffff }, { 0x1000000, 0x1ffffff } }));
	t25->release_reference();

	auto *const root = new root32r(space.get(), { 0, 0xffffffff }, nullptr);
	const std::vector<memory_entry> fresh = [&] { std::vector<memory_entry> l; root->dump_map(l); return l; }();
	ASSERT_EQ(fresh.size(), 1u);
	EXPECT_EQ(fresh[0].end, 0xffffffffu);
	EXPECT_EQ(fresh[0].entry, space.unmap_r());

	auto *const leaf = new read_leaf<1>(space.get(), "leaf", 1);
	// The leaf takes part of slot 0 and all of slots 1 to 31, yet it is listed once, because the
	// walk moves on to the address after a record's end.
	root->populate_nomirror(0x1000, 0x7ffff, 0x1000, 0x7ffff, leaf);
	EXPECT_EQ(list(root), (ranges{ { 0, 0xfff }, { 0x1000, 0x7ffff }, { 0x80000, 0xffffffff } }));

	// One handler as two adjacent installs: two records.
	leaf->add_references(1);
	// Each install takes over one reference, so using the same leaf again needs the one added
	// above. The two records stay apart because a slot keeps the range of its own install.
	root->populate_nomirror(0x80000, 0x8ffff, 0x80000, 0x8ffff, leaf);
	EXPECT_EQ(list(root), (ranges{ { 0, 0xfff }, { 0x1000, 0x7ffff }, { 0x80000, 0x8ffff }, { 0x90000, 0xffffffff } }));

	// A sub-table lists its records in place.
	auto *const small = new read_leaf<1>(space.get(), "small", 2);
	// Lies inside slot 64, which becomes a sub-table. The unmapped pieces around it keep their
	// reach outside that slot: 0x90000-0x1000ff starts before it and 0x100200-0xffffffff ends
	// after it.
	root->populate_nomirror(0x100100, 0x1001ff, 0x100100, 0x1001ff, small);
	EXPECT_EQ(list(root), (ranges{ { 0, 0xfff }, { 0x1000, 0x7ffff }, { 0x80000, 0x8ffff }, { 0x90000, 0x1000ff }, { 0x100100, 0x1001ff },
			{ 0x100200, 0xffffffff } }));
	root->release_reference();
}

// A range recorded behind the walk cannot make a listing loop.
TEST(DispatchTable, ListingEndsOverARangeBehindTheWalk)
{
	space_fixture<0> space;
	auto *const table = new handler_entry_read_dispatch<9, 0, 0>(space.get(), { 0, 0x1ff }, nullptr);
	// Slots 6 to 0x1f now record an end of 5, which lies behind them. Jumping to the address after
	// that end would lead back to 6 without end, so the walk has to advance by a slot: 1 + 26 + 1
	// records.
	table->range_cut_before(5, 0x20);
	std::vector<memory_entry> listing;
	table->dump_map(listing);
	ASSERT_FALSE(listing.empty());
	EXPECT_EQ(listing.front().end, 5u);
	EXPECT_EQ(listing.back().end, 0x1ffu);
	EXPECT_EQ(listing.size(), 28u); // [0, 5], then one per slot 6 to 0x1f, then slot 0x20 on
	table->release_reference();
}

// Runs operations that must throw and compares the text, the counts and the ranges after each one,
// so a step that changed something before throwing shows up.
template <typename Table, int Width>
void check_view_operations_refused()
{
	using inh = typename Table::inh;
	using mapping = typename Table::mapping;
	space_fixture<Width> space;
	// A count of 8192 word slots means 14 address bits; any other table is taken to be 32 bits
	// wide, so a further size would need its own case here.
	constexpr bus_addr_t top = bus_addr_t((u64(1) << (Table::COUNT == 8192 ? 14 : 32)) - 1);
	auto *const table = new Table(space.get(), { 0, top }, nullptr);
	auto *const leaf = new read_leaf<Width>(space.get(), "leaf", 1);
	table->populate_nomirror(0x100, 0x1ff, 0x100, 0x1ff, leaf);
	// Its flags claim a view although it is a plain leaf, so installing it ends in the
	// dispatch_entry error of the last operation.
	auto *const view_like = new read_leaf<Width>(space.get(), "view", 2, handler_entry::KIND_VIEW);
	const memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, view_like, 0, 1, 1, 0xffff, 0);
	std::vector<mapping> mappings;
	std::unordered_set<handler_entry *> set;
	inh *dispatch[1] = { leaf };
	handler_entry::range ranges[1] = { { 0, 0 } };

	const u32 unmap_refs = refcount(space.unmap_r()), leaf_refs = refcount(leaf), view_refs = refcount(view_like);
	// A copy rather than a reference, so that a change to the table's own record can be noticed.
	const handler_entry::range first = table->update_ranges()[0];
	struct refused { const char *text; std::function<void()> call; };
	const refused operations[] = {
		{ "out-of-range view selection.", [&] { table->select_a(0); } },
		{ "out-of-range view update selection.", [&] { table->select_u(1); } },
		{ "Collision on multiple init_handlers calls", [&] { table->init_handlers(0x80, 0x80, 1, 0x100, 0x1ff, dispatch, ranges, -0x80); } },
		{ "dispatch_entry called on non-dispatching class\n", [&] { table->populate_nomirror(0, 0xff, 0, 0xff, view_like); } },
	};
	for (const refused &op : operations)
	{
		SCOPED_TRACE(op.text);
		try
		{
			op.call();
			ADD_FAILURE() << "no error";
		}
		catch (const emu_fatalerror &e)
		{
			EXPECT_EQ(e.text(), op.text);
		}
		EXPECT_EQ(refcount(space.unmap_r()), unmap_refs);
		EXPECT_EQ(refcount(leaf), leaf_refs);
		// A refused install must not take over the caller's reference, which is why view_like is
		// still released at the end.
		EXPECT_EQ(refcount(view_like), view_refs);
		EXPECT_EQ(table->update_ranges()[0].start, first.start);
		EXPECT_EQ(table->update_ranges()[0].end, first.end);
		EXPECT_EQ(table->update_ranges()[Table::COUNT - 1].end, top);
		EXPECT_TRUE(mappings.empty());
	}
	bus_addr_t start, end;
	inh *found;
	table->lookup(0x100, start, end, found);
	EXPECT_EQ(found, leaf);
	EXPECT_EQ(start, 0x100u);
	EXPECT_EQ(end, 0x1ffu);
	view_like->release_reference();
	table->release_reference();
}

TEST(DispatchTable, ViewOperationsOnAPlainTableRefuseAndChangeNothing)
{
	// In the 32-bit table the leaf sits in a sub-table of slot 0; in the 14-bit one it fills slots
	// 0x80 to 0xff directly.
	check_view_operations_refused<root32r, 1>();
	check_view_operations_refused<sub16r, 1>();
}

} // namespace dispatch_table_test
