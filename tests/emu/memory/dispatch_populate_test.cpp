// Installing handlers into dispatch tables: plain installs with the cuts of
// the neighbours' ranges, and narrow (8-bit on 16-bit) installs through
// units handlers, with exact reference counts.
#include "dispatch_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace dispatch_populate_test {

using namespace dispatch_test;

using root32r = handler_entry_read_dispatch<32, 1, 0>;
using sub16r = handler_entry_read_dispatch<14, 1, 0>;
using units16r = handler_entry_read_units<1, 0>;
using mappings_r = std::vector<handler_entry_read<1, 0>::mapping>;

// A run of slots, both ends included, that should all record the same address range. Slot numbers
// and addresses differ in scale: on a 16-bit level-zero table, slot 0x80 begins at address 0x100.
struct range_case
{
	u32 first_slot, last_slot;
	bus_addr_t start, end;
};

template <typename Table>
void expect_ranges(const Table *table, std::initializer_list<range_case> cases)
{
	for (const range_case &c : cases)
		for (u32 s = c.first_slot; s <= c.last_slot; s++)
		{
			EXPECT_EQ(table->update_ranges()[s].start, c.start) << "slot " << std::hex << s;
			EXPECT_EQ(table->update_ranges()[s].end, c.end) << "slot " << std::hex << s;
		}
}

TEST(DispatchPopulate, LevelZeroCutsTheNeighbours)
{
	space_fixture<0> space;
	auto *const table = new handler_entry_read_dispatch<9, 0, 0>(space.get(), { 0, 0x1ff }, nullptr);
	auto *const a = new read_leaf<0>(space.get(), "a", 1);
	// The first address pair chooses the slots and the second is the range they record. The slots
	// above started out with 0-0x1ff and are cut to begin at 10.
	table->populate_nomirror(0, 9, 0, 9, a);
	EXPECT_EQ(refcount(a), 10u);
	expect_ranges(table, { { 0, 9, 0, 9 }, { 10, 0x1ff, 10, 0x1ff } });
	auto *const b = new read_leaf<0>(space.get(), "b", 2);
	// b lands inside a's range, so a is cut on both sides: slots 0-3 now end at 3 and slots 7-9
	// start at 7. Losing three slots takes a from 10 references to 7.
	table->populate_nomirror(4, 6, 4, 6, b);
	expect_ranges(table, { { 0, 3, 0, 3 }, { 4, 6, 4, 6 }, { 7, 9, 7, 9 }, { 10, 0x1ff, 10, 0x1ff } });
	EXPECT_EQ(refcount(a), 7u);
	EXPECT_EQ(refcount(b), 3u);

	// A recorded range starting at 0 or ending at the top: the walks meet a
	// neighbour that already lies outside and leave it.
	auto *const c = new read_leaf<0>(space.get(), "c", 3);
	table->populate_nomirror(0x100, 0x1ff, 0, 0x1ff, c);
	// The cut follows the recorded start, not the slot number. Nothing lies below 0, so slot 0xff
	// keeps its range even though slot 0x100 now holds c.
	expect_ranges(table, { { 0xff, 0xff, 10, 0x1ff } });
	auto *const d = new read_leaf<0>(space.get(), "d", 4);
	table->populate_nomirror(0x20, 0x2f, 0x20, 0xffffffff, d);
	// Only the lower side is cut here. The recorded start 0x20 is a real bound, so slot 0x1f ends
	// at 0x1f, while the recorded end at the top leaves slot 0x30 as it was.
	expect_ranges(table, { { 0x30, 0x30, 10, 0x1ff }, { 0x1f, 0x1f, 10, 0x1f } });
	EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { a, b, c, d, space.unmap_r() }).empty());
	table->release_reference();
}

TEST(DispatchPopulate, SixteenBitLevelZeroSlotsAreUnits)
{
	space_fixture<1> space;
	auto *const table = new handler_entry_read_dispatch<10, 1, 0>(space.get(), { 0, 0x3ff }, nullptr);
	auto *const a = new read_leaf<1>(space.get(), "a", 1);
	// Slots are two bytes wide, so these four bytes fill slots 0x80 and 0x81 and take two
	// references, not four.
	table->populate_nomirror(0x100, 0x103, 0x100, 0x103, a);
	EXPECT_EQ(table->update_handlers()[0x80], a);
	EXPECT_EQ(table->update_handlers()[0x81], a);
	EXPECT_NE(table->update_handlers()[0x82], a);
	expect_ranges(table, { { 0x80, 0x81, 0x100, 0x103 }, { 0x7f, 0x7f, 0, 0xff }, { 0x82, 0x82, 0x104, 0x3ff } });
	EXPECT_EQ(refcount(a), 2u);
	table->release_reference();
}

TEST(DispatchPopulate, WholeSpaceInstallRunsNoWalk)
{
	space_fixture<1> space;
	auto *const root = new root32r(space.get(), { 0, 0xffffffff }, nullptr);
	auto *const all = new read_leaf<1>(space.get(), "all", 1);
	root->populate_nomirror(0, 0xffffffff, 0, 0xffffffff, all);
	// The root has 2^32 / 2^14 = 262144 slots, with one reference for each.
	EXPECT_EQ(refcount(all), 262144u);
	// The slots have all given back their references to the unmapped handler; the one left is held
	// outside the table.
	EXPECT_EQ(refcount(space.unmap_r()), 1u);
	expect_ranges(root, { { 0, 0x3ffff, 0, 0xffffffff } });
	root->release_reference();
}

TEST(DispatchPopulate, FirstInstallCutsEverySlotBelowAndAbove)
{
	space_fixture<1> space;
	auto *const root = new root32r(space.get(), { 0, 0xffffffff }, nullptr);
	auto *const mid = new read_leaf<1>(space.get(), "mid", 1);
	// The range fills the 64 whole slots 0x40-0x7f. A fresh table records the full space in every
	// slot, so the cuts have to run to both ends of the table and not stop at the adjacent slot;
	// otherwise a lookup in slot 0 would return a range that covers mid.
	root->populate_nomirror(0x100000, 0x1fffff, 0x100000, 0x1fffff, mid);
	expect_ranges(root, { { 0, 0x3f, 0, 0xfffff }, { 0x40, 0x7f, 0x100000, 0x1fffff }, { 0x80, 0x3ffff, 0x200000, 0xffffffff } });
	EXPECT_EQ(refcount(mid), 64u);
	root->release_reference();
}

TEST(DispatchPopulate, SplitSlotsAndTheirCounts)
{
	space_fixture<1> space;
	auto *const root = new root32r(space.get(), { 0, 0xffffffff }, nullptr);
	int deaths = 0;
	auto *const ram = new read_leaf<1>(space.get(), "ram", 1);
	root->populate_nomirror(0, 0xfffff, 0, 0xfffff, ram);
	EXPECT_EQ(refcount(ram), 64u);
	EXPECT_EQ(root->update_ranges()[64].start, 0x100000u);

	auto *const dev = new read_leaf<1>(space.get(), "dev", 2);
	// The leaf reports its destruction through this counter, which later shows that the sub-table
	// held the last references to dev.
	dev->deaths = &deaths;
	// The range is only part of slot 2, so the slot becomes a sub-table that carries ram on, and
	// dev takes 0x1000 / 2 = 2048 of its 8192 units.
	root->populate_nomirror(0x8000, 0x8fff, 0x8000, 0x8fff, dev);
	// Slot 2 keeps its old range because the slots of its sub-table now carry the exact ones. The
	// whole slots around it are cut as usual.
	expect_ranges(root, { { 0, 1, 0, 0x7fff }, { 2, 2, 0, 0xfffff }, { 3, 63, 0x9000, 0xfffff }, { 64, 64, 0x100000, 0xffffffff } });
	ASSERT_TRUE(root->update_handlers()[2]->is_dispatch());
	const auto *const sub = static_cast<const sub16r *>(root->update_handlers()[2]);
	EXPECT_EQ(sub->update_handlers()[0], dev);
	EXPECT_EQ(sub->update_handlers()[0x7ff], dev);
	EXPECT_EQ(sub->update_handlers()[0x800], ram);
	EXPECT_EQ(sub->update_ranges()[0x800].start, 0x9000u);
	// A range recorded in a sub-table may reach beyond the root slot above it: ram still runs to
	// 0xfffff here, although slot 2 ends at 0xbfff.
	EXPECT_EQ(sub->update_ranges()[0x1fff].end, 0xfffffu);
	// 63 whole root slots, plus 8192 - 2048 = 6144 units in the sub-table.
	EXPECT_EQ(refcount(ram), 6207u);
	EXPECT_EQ(refcount(dev), 2048u);

	auto *const third = new read_leaf<1>(space.get(), "third", 3);
	// This install covers slot 2 completely, so the sub-table itself is replaced. Its destruction
	// gives back ram's 6144 unit references and the last ones to dev.
	root->populate_nomirror(0x8000, 0xbfff, 0x8000, 0xbfff, third);
	EXPECT_EQ(deaths, 1);
	EXPECT_EQ(refcount(ram), 63u);
	EXPECT_EQ(root->update_handlers()[2], third);
	expect_ranges(root, { { 1, 1, 0, 0x7fff }, { 2, 2, 0x8000, 0xbfff }, { 3, 3, 0xc000, 0xfffff } });
	EXPECT_TRUE(reference_mismatches({ root, space.unmap_r() }, { ram, third, space.unmap_r() }).empty());
	root->release_reference();
}

// How many references each shape of range takes, counted on a fresh root.
TEST(DispatchPopulate, PiecesOfARange)
{
	// A whole root slot costs one reference, while a piece of a slot costs one for each two-byte
	// unit. 0x2000-0xffff takes 0x1000 units below slot 0 and one reference each for slots 1 to 3.
	struct piece_case
	{
		bus_addr_t start, end;
		u32 refs;       // the handler's count afterwards
		int subtables;  // root slots that became sub-tables
		// Where the range just below the install should end; zero skips that check.
		bus_addr_t below_end;
	};
	const piece_case cases[] = {
		{ 0x1000, 0x1fff, 0x800, 1, 0 },
		{ 0x2000, 0x5fff, 0x1000 + 0x1000, 2, 0 },          // one extra reference, no whole slot
		{ 0x4000, 0x7fff, 1, 0, 0x3fff },                    // no sub-table, no step
		{ 0x2000, 0xffff, 0x1000 + 3, 1, 0 },                // a piece, then three whole slots
		{ 0xffffc000, 0xffffffff, 1, 0, 0xffffbfff },        // no cut above
		{ 0xfffffff0, 0xffffffff, 8, 1, 0xffffffef },
	};
	for (const piece_case &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.start));
		// Space, root and leaf are built anew for each case, so the counts come from a single
		// install.
		space_fixture<1> space;
		auto *const root = new root32r(space.get(), { 0, 0xffffffff }, nullptr);
		auto *const leaf = new read_leaf<1>(space.get(), "leaf", 1);
		root->populate_nomirror(c.start, c.end, c.start, c.end, leaf);
		EXPECT_EQ(refcount(leaf), c.refs);
		int subtables = 0;
		for (u32 s = 0; s != root32r::COUNT; s++)
			subtables += root->update_handlers()[s]->is_dispatch();
		EXPECT_EQ(subtables, c.subtables);
		if (c.below_end)
		{
			// An aligned start has its lower neighbour in the previous root slot: 0x4000 gives
			// slot 0. Otherwise the neighbour is in the same slot's sub-table: 0xfffffff0 gives
			// slot 0x3ffff and, below it, unit 0x1ff7.
			const u32 below = (c.start >> 14) - ((c.start & 0x3fff) ? 0 : 1);
			const auto *h = root->update_handlers()[below];
			if (h->is_dispatch())
				EXPECT_EQ(static_cast<const sub16r *>(h)->update_ranges()[((c.start & 0x3fff) >> 1) - 1].end, c.below_end);
			else
				EXPECT_EQ(root->update_ranges()[below].end, c.below_end);
		}
		EXPECT_TRUE(reference_mismatches({ root, space.unmap_r() }, { leaf, space.unmap_r() }).empty());
		root->release_reference();
	}
}

//**************************************************************************
//  Narrow installs
//**************************************************************************

// Which lanes a units handler serves: bit 0 the low lane, bit 1 the high.
u8 lanes_of(const handler_entry *h) { return u8(units_lanes(h, 0xff)); }

// The key map a range key selects with an odd start and an even end under
// unit mask 0xffff: (3, 1, 2, 0), so a slot's lanes give its range key.
constexpr u8 KEY_LANES[4] = { 3, 1, 2, 0 };

struct narrow_rig
{
	space_fixture<1> space;
	root32r *root = new root32r(space.get(), { 0, 0xffffffff }, nullptr);
	read_leaf<0> *narrow = new read_leaf<0>(space.get(), "narrow", 0x5a);

	// Cleared once the reference is gone, so that a test may drop it early and the destructor
	// doesn't release it twice.
	bool narrow_held = true;

	~narrow_rig()
	{
		drop_narrow();
		root->release_reference();
	}
	// The installer drops its own reference once the install is done.
	void drop_narrow()
	{
		if (narrow_held)
			narrow->release_reference();
		narrow_held = false;
	}

	// The unwidened request is (start | 1, end & ~1); the table receives
	// the widened range, as the installer does.
	void install(bus_addr_t start, bus_addr_t end, read_leaf<0> *handler = nullptr, u16 unitmask = 0xffff, bool odd_even = true)
	{
		// A handler passed in by a test stays the test's to release; the rig only drops its own.
		if (!handler)
			handler = narrow;
		// An odd start and an even end take a lane from each end unit. 0x4000-0x7fff is requested
		// as 0x4001-0x7ffe, so the first unit keeps only its low lane and the last only its high
		// lane. With odd_even false, the range is used as given.
		const memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, handler, odd_even ? start | 1 : start, odd_even ? end & ~1 : end,
				0xffffffff, unitmask, 0);
		// Replacements are shared through this list, so sharing lasts for one install; the next
		// call starts with an empty one.
		mappings_r mappings;
		// The 3 says that this range holds both the start of the request (bit 0) and its end (bit
		// 1). Further down, the first unit gets key 1, the last key 2 and those between them key
		// 0.
		root->populate_mismatched_nomirror(start, end, start, end, descriptor, 3, mappings);
	}
	const sub16r *sub(u32 slot) const { return static_cast<const sub16r *>(root->update_handlers()[slot]); }
	// Finds the handler for an address at whichever level holds it: 0x4002 is unit 1 below slot 1
	// if that slot is split, and otherwise the handler of slot 1 itself.
	const handler_entry *unit(bus_addr_t address) const
	{
		const handler_entry *h = root->update_handlers()[address >> 14];
		return h->is_dispatch() ? sub(address >> 14)->update_handlers()[(address & 0x3fff) >> 1] : h;
	}
};

TEST(DispatchNarrow, OneUnitSplitsItsSlot)
{
	narrow_rig rig;
	const u32 before = refcount(rig.space.unmap_r());
	// The request becomes 0x4001 to 0x4000. Its only unit is both first and last, so it keeps key
	// 3 and serves neither lane, yet it still gets a units handler.
	rig.install(0x4000, 0x4001);
	ASSERT_TRUE(rig.root->update_handlers()[1]->is_dispatch());
	// The new sub-table takes 8192 references to the unmapped handler; the root slot gives up its
	// one, and the patched unit another.
	EXPECT_EQ(refcount(rig.space.unmap_r()), before + 8192 - 1 - 1);
	EXPECT_EQ(lanes_of(rig.unit(0x4000)), KEY_LANES[3]);
	EXPECT_FALSE(rig.unit(0x4002)->is_units());
	EXPECT_EQ(rig.root->update_ranges()[1].start, 0u);
	EXPECT_EQ(rig.root->update_ranges()[1].end, 0xffffffffu);
	EXPECT_EQ(rig.sub(1)->update_ranges()[0].end, 0x4001u);
}

TEST(DispatchNarrow, RangeKeysBySlotPosition)
{
	struct key_case
	{
		bus_addr_t start, end;
		std::vector<std::pair<bus_addr_t, u8>> units; // address, range key
		std::vector<u32> split;                       // root slots holding sub-tables
	};
	// A root slot is patched in place only if it holds neither end. In 0x2000-0x8fff, slots 0 and
	// 2 hold the ends and are split, while slot 1 takes the key 0 replacement as a whole.
	const key_case cases[] = {
		// a whole slot holding an end of the range is split: only the end
		// units lose a lane
		{ 0x4000, 0x7fff, { { 0x4000, 1 }, { 0x4002, 0 }, { 0x7ffc, 0 }, { 0x7ffe, 2 } }, { 1 } },
		{ 0x2000, 0x8fff, { { 0x2000, 1 }, { 0x2002, 0 }, { 0x4000, 0 }, { 0x7ffe, 0 }, { 0x8000, 0 }, { 0x8ffe, 2 } }, { 0, 2 } },
		{ 0x4000, 0x8fff, { { 0x4000, 1 }, { 0x4002, 0 }, { 0x7ffe, 0 }, { 0x8000, 0 }, { 0x8ffe, 2 } }, { 1, 2 } },
		{ 0x2000, 0x5fff, { { 0x2000, 1 }, { 0x3ffe, 0 }, { 0x4000, 0 }, { 0x5ffe, 2 } }, { 0, 1 } },
	};
	for (const key_case &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end));
		narrow_rig rig;
		rig.install(c.start, c.end);
		for (const auto &[address, key] : c.units)
			EXPECT_EQ(lanes_of(rig.unit(address)), KEY_LANES[key]) << std::hex << address;
		for (u32 s = 0; s != 4; s++)
		{
			const bool split = std::find(c.split.begin(), c.split.end(), s) != c.split.end();
			EXPECT_EQ(rig.root->update_handlers()[s]->is_dispatch(), split) << s;
			// Unit keys differ by position here, so each slot records itself.
			if (!split && rig.root->update_handlers()[s]->is_units())
			{
				// For 0x2000-0x8fff, slot 1 must record 0x4000-0x7fff, not the whole install.
				EXPECT_EQ(rig.root->update_ranges()[s].start, std::max(c.start, s << 14));
				EXPECT_EQ(rig.root->update_ranges()[s].end, std::min(c.end, (s << 14) | 0x3fff));
			}
		}
		// The installer still holds its reference here.
		EXPECT_TRUE(reference_mismatches({ rig.root, rig.space.unmap_r(), rig.narrow }, { rig.narrow, rig.space.unmap_r() }).empty());
	}
}

TEST(DispatchNarrow, SharedReplacementCountsEverySlotHoldingIt)
{
	narrow_rig rig;
	auto *const ram = new read_leaf<1>(rig.space.get(), "ram", 0x1111);
	// The RAM fills half of slot 1 and so forces a sub-table there. The narrow install then has to
	// patch its 8192 units one by one instead of the root slot.
	rig.root->populate_nomirror(0x4000, 0x5fff, 0x4000, 0x5fff, ram);
	rig.install(0x2000, 0x8fff);
	// Unmapped units and the RAM's units met the same key 0: one replacement.
	const handler_entry *const both = rig.unit(0x4000);
	EXPECT_EQ(rig.unit(0x2002), both);
	EXPECT_EQ(rig.unit(0x5ffe), both);
	EXPECT_EQ(rig.unit(0x8000), both);
	// Slot 0 adds 0x1000 units less the first, slot 1 all of its 0x2000, and slot 2 0x800 less the
	// last.
	EXPECT_EQ(refcount(both), 0xfffu + 0x2000 + 0x7ff); // slot 1 was split by the RAM
	EXPECT_EQ(refcount(rig.narrow), 1u + 2 * 1 + 1 + 1); // creator, both lanes once, first and last units
	rig.drop_narrow();
	EXPECT_TRUE(reference_mismatches({ rig.root, rig.space.unmap_r() }, { both, rig.narrow, rig.space.unmap_r() }).empty());
}

TEST(DispatchNarrow, UnitsHandlerIsExtendedOnceAndDiesWithItsLastSlot)
{
	narrow_rig rig;
	auto *const high = new read_leaf<0>(rig.space.get(), "high", 0xaa);
	// With whole units at both ends the unit key is the same throughout, so slots 1 and 2 share
	// one units handler that serves the high lane.
	rig.install(0x4000, 0xbfff, high, 0xff00, false);
	auto *const u = const_cast<handler_entry *>(static_cast<const handler_entry *>(rig.root->update_handlers()[1]));
	ASSERT_TRUE(u->is_units());
	EXPECT_EQ(rig.root->update_handlers()[2], u);
	u->add_references(1); // watch it
	// Two slots and the watching reference, which keeps u alive for the checks after it has been
	// replaced.
	EXPECT_EQ(refcount(u), 3u);

	auto *const low = new read_leaf<0>(rig.space.get(), "low", 0x55);
	// Both slots hold u, so the low lane is added once and the result goes into both. The old
	// handler is replaced, not changed in place.
	rig.install(0x4000, 0xbfff, low, 0x00ff, false);
	const handler_entry *const merged = rig.root->update_handlers()[1];
	EXPECT_NE(merged, u);
	EXPECT_EQ(rig.root->update_handlers()[2], merged);
	EXPECT_EQ(refcount(merged), 2u);
	EXPECT_EQ(lanes_of(merged), 3);
	EXPECT_EQ(refcount(u), 1u);
	EXPECT_EQ(rig.root->read(0x4000, 0xffff), 0xaa55);
	EXPECT_EQ(rig.root->read(0xbffe, 0xffff), 0xaa55);
	EXPECT_EQ(refcount(high), 1u + 1 + 1); // creator, the old units, the merged one
	// This was the last reference to u. Its destruction lets go of high, whose count falls from 3
	// to 2.
	u->release_reference();
	EXPECT_EQ(refcount(high), 2u);
	high->release_reference();
	low->release_reference();
	EXPECT_TRUE(reference_mismatches({ rig.root, rig.space.unmap_r() }, { merged, high, low }).empty());
}

// Slots that held different units handlers get different replacements; the
// range a lookup returns must not reach from one into the other.
TEST(DispatchNarrow, LookupRangeStaysWithinOneReplacement)
{
	narrow_rig rig;
	auto *const a = new read_leaf<0>(rig.space.get(), "a", 0xa0);
	auto *const b = new read_leaf<0>(rig.space.get(), "b", 0xb0);
	auto *const c = new read_leaf<0>(rig.space.get(), "c", 0x0c);
	rig.install(0x4000, 0x7fff, a, 0xff00, false);
	rig.install(0x8000, 0xbfff, b, 0xff00, false);
	// c meets a's units handler in slot 1 and b's in slot 2, so it needs two replacements. One
	// range over both slots would let a cached lookup read a's byte where b's belongs.
	rig.install(0x4000, 0xbfff, c, 0x00ff, false);
	struct case_t { bus_addr_t address, start, end; u16 value; };
	for (const case_t &k : { case_t{ 0x4000, 0x4000, 0x7fff, 0xa00c }, { 0xbffe, 0x8000, 0xbfff, 0xb00c } })
	{
		bus_addr_t start, end;
		handler_entry_read<1, 0> *h;
		rig.root->lookup(k.address, start, end, h);
		EXPECT_EQ(start, k.start);
		EXPECT_EQ(end, k.end);
		EXPECT_EQ(h->read(start, 0xffff), k.value);
		// The last word of the range starts at its even address: 0x7ffe for the first case.
		EXPECT_EQ(h->read(end & ~1, 0xffff), k.value);
	}
	for (auto *h : { a, b, c })
		h->release_reference();
}

TEST(DispatchNarrow, WordHandlerUnderANarrowInstallLosesItsOtherLane)
{
	narrow_rig rig;
	// Unmapped bits now read as ones, which tells a lane without a handler apart from one that
	// returned data.
	rig.space.set_unmap(0xffff);
	int deaths = 0;
	auto *const word = new read_leaf<1>(rig.space.get(), "word", 0x1234);
	word->deaths = &deaths;
	// The table gets the only reference to word, so patching the slot has to destroy it.
	rig.root->populate_nomirror(0x4000, 0x7fff, 0x4000, 0x7fff, word);
	auto *const high = new read_leaf<0>(rig.space.get(), "high", 0xab);
	rig.install(0x4000, 0x7fff, high, 0xff00, false);
	EXPECT_EQ(deaths, 1);
	// The low byte is the unmapped value and not 0x34 from word: the replacement carries over no
	// lane of a full-width handler.
	EXPECT_EQ(rig.root->read(0x4000, 0xffff), 0xabff);
	EXPECT_EQ(rig.root->read(0x4002, 0x00ff), 0x00ff); // no call on the lane without a sub-unit
	high->release_reference();
}

TEST(DispatchNarrow, WholeSpacePatchesEverySlotWithoutCuts)
{
	narrow_rig rig;
	rig.install(0, 0xffffffff);
	// The first and last slots hold the ends and are split, keeping the
	// range they recorded; every other slot is patched in place.
	std::vector<u32> split;
	// Mismatches are added up, so a failure gives one message instead of one for each of the
	// 262144 slots.
	u32 wrong_range = 0;
	for (u32 s = 0; s != root32r::COUNT; s++)
	{
		const handler_entry::range &r = rig.root->update_ranges()[s];
		if (rig.root->update_handlers()[s]->is_dispatch())
		{
			split.push_back(s);
			wrong_range += r.start != 0 || r.end != 0xffffffff;
		}
		else
			wrong_range += r.start != s << 14 || r.end != ((s << 14) | 0x3fff);
	}
	EXPECT_EQ(split, (std::vector<u32>{ 0, 0x3ffff }));
	EXPECT_EQ(wrong_range, 0u);
	EXPECT_EQ(lanes_of(rig.unit(0)), KEY_LANES[1]);
	EXPECT_EQ(lanes_of(rig.unit(2)), KEY_LANES[0]);
	EXPECT_EQ(lanes_of(rig.unit(0x8000)), KEY_LANES[0]);
	EXPECT_EQ(lanes_of(rig.unit(0xfffffffc)), KEY_LANES[0]);
	EXPECT_EQ(lanes_of(rig.unit(0xfffffffe)), KEY_LANES[2]);
	EXPECT_EQ(rig.unit(2), rig.unit(0x8000));
	// The same replacement serves both levels: 262144 - 2 root slots, and 8191 units in each of
	// the two sub-tables, whose remaining unit holds an end of the range.
	EXPECT_EQ(refcount(rig.unit(0x8000)), 262142u + 2 * 8191);
	// No slot or unit refers to the unmapped handler any more.
	EXPECT_EQ(refcount(rig.space.unmap_r()), 1u);
	rig.drop_narrow();
}

TEST(DispatchNarrow, TimekeeperOnTheHighLane)
{
	narrow_rig rig;
	rig.space.set_unmap(0xffff);
	// The descriptor is built without a handler because the leaf needs the start and mask computed
	// here. The handler has to be set before the install.
	memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, nullptr, 0x320000, 0x323fff, 0x3fff, 0xff00, 0);
	// Only one byte of each word reaches the device, so its addresses and mask are halved:
	// 0x320000 becomes 0x190000 and 0x3fff becomes 0x1fff.
	EXPECT_EQ(descriptor.get_handler_start(), 0x190000u);
	EXPECT_EQ(descriptor.get_handler_mask(), 0x1fffu);
	auto *const narrow = new read_leaf<0>(rig.space.get(), "mk48t08", 0x42, 0, descriptor.get_handler_start(), descriptor.get_handler_mask());
	descriptor.set_subunit_handler(narrow);
	mappings_r mappings;
	rig.root->populate_mismatched_nomirror(0x320000, 0x323fff, 0x320000, 0x323fff, descriptor, 3, mappings);
	// The units handler holds its own reference, so narrow can still be examined below.
	narrow->release_reference();

	ASSERT_EQ(mappings.size(), 1u);
	EXPECT_EQ(mappings[0].previous, nullptr);
	const handler_entry *const units = rig.root->update_handlers()[0xc8];
	const handler_entry *const patched = mappings[0].patched;
	EXPECT_TRUE(units->is_units());
	EXPECT_EQ(patched, units);
	// The pointer in the mapping isn't counted; the slot is the only holder.
	EXPECT_EQ(refcount(units), 1u);
	EXPECT_EQ(rig.root->update_ranges()[0xc8].start, 0x320000u);
	EXPECT_EQ(rig.root->update_ranges()[0xc8].end, 0x323fffu);
	EXPECT_EQ(rig.root->update_ranges()[0xc7].end, 0x31ffffu);
	EXPECT_EQ(rig.root->update_ranges()[0xc9].start, 0x324000u);

	const auto *const *const array = rig.root->get_dispatch();
	// 0x320002 is the second word, so the device sees offset 1. Its 0x42 goes to the high lane,
	// and the low lane keeps the unmapped 0xff.
	EXPECT_EQ(array[0x320002 >> 14]->read(0x320002, 0xff00), 0x42ff);
	EXPECT_EQ(narrow->calls, 1);
	EXPECT_EQ(narrow->last_offset, 1u);
	EXPECT_EQ(narrow->last_mask, 0xff);
	// The low lane has no narrow handler, so the call count must stay at 1.
	EXPECT_EQ(array[0x320000 >> 14]->read(0x320000, 0x00ff), 0x00ff);
	EXPECT_EQ(narrow->calls, 1);
	EXPECT_EQ(units->name(), "15-8:15-8:1:0:8:mk48t08");
}

// The units handler the tables build for a whole-word 8-bit device: both
// lanes, high lane first, each naming its narrow handler.
TEST(DispatchNarrow, UnitsHandlerForBothLanes)
{
	space_fixture<1> space;
	auto *const x = new read_leaf<0>(space.get(), "X", 0x12);
	// Both lanes lead to the device, so its bytes are consecutive and the start and mask aren't
	// halved as they are for a single lane.
	const memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, x, 0x1000, 0x1fff, 0xfff, 0xffff, 0);
	EXPECT_EQ(descriptor.get_handler_start(), 0x1000u);
	EXPECT_EQ(descriptor.get_handler_mask(), 0xfffu);
	auto *const units = new units16r(descriptor, descriptor.rkey_to_ukey(3), space.get());
	EXPECT_EQ(units->name(), "15-8:15-8:0:0:8:X 7-0:7-0:0:1:0:X");
	// The creator's reference and one for each lane, although both lanes name the same handler.
	EXPECT_EQ(refcount(x), 3u);
	EXPECT_EQ(units->read(0x1002, 0xffff), 0x1212);
	EXPECT_EQ(x->last_address, 0x1003u); // the high lane first, then the low
	// A mask with no bits set has no range to print, so it gets a placeholder text.
	EXPECT_EQ(units16r::m2r(0), "???");
	EXPECT_EQ(units16r::m2r(0xffff), "15-0");
	EXPECT_EQ(units16r::m2r(0x00ff), "7-0");
	// Destroying the units handler returns the references of both lanes, which leaves the
	// creator's.
	units->release_reference();
	EXPECT_EQ(refcount(x), 1u);
	x->release_reference();
}

TEST(DispatchNarrow, WriteTwinPatchesTheWriteSide)
{
	space_fixture<1> space;
	auto *const root = new handler_entry_write_dispatch<32, 1, 0>(space.get(), { 0, 0xffffffff }, nullptr);
	auto *const tk = new write_leaf<0>(space.get(), "mk48t08", 0, 0x190000, 0x1fff);
	const memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, tk, 0x320000, 0x323fff, 0x3fff, 0xff00, 0);
	std::vector<handler_entry_write<1, 0>::mapping> mappings;
	root->populate_mismatched_nomirror(0x320000, 0x323fff, 0x320000, 0x323fff, descriptor, 3, mappings);
	tk->release_reference();
	EXPECT_TRUE(root->update_handlers()[0xc8]->is_units());
	// Byte offset 4 is word 2 of the device, and the high lane hands it the upper byte of 0x9876.
	root->write(0x320004, 0x9876, 0xff00);
	EXPECT_EQ(tk->last_offset, 2u);
	EXPECT_EQ(tk->last_data, 0x98);
	// This mask selects only the lane without a narrow handler, so the write must not reach the
	// device.
	root->write(0x320004, 0x9876, 0x00ff);
	EXPECT_EQ(tk->calls, 1);
	EXPECT_TRUE(reference_mismatches({ root, space.unmap_w() }, { tk, space.unmap_w() }).empty());
	root->release_reference();
}

} // namespace dispatch_populate_test
