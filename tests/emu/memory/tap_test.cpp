// Taps laid over dispatch tables: one bound tap per distinct handler, how
// the recorded ranges are cut, stacking, and taking them out again.
#include "address_space_fixture.h"
#include "dispatch_fixture.h"

#include "emu/memory/het.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace tap_test {

using namespace dispatch_test;

using table9 = handler_entry_read_dispatch<9, 0, 0>;
using table15 = handler_entry_read_dispatch<15, 0, 0>;
using sub14 = handler_entry_read_dispatch<14, 0, 0>;
using wtable9 = handler_entry_write_dispatch<9, 0, 0>;
using rtap = handler_entry_read_tap<0, 0>;
using wtap = handler_entry_write_tap<0, 0>;
using rpass = handler_entry_read_passthrough<0, 0>;
using mappings_r = std::vector<handler_entry_read<0, 0>::mapping>;

// The installer's part: a model tap, the install, the model dropped.
template <typename Table>
mappings_r lay(Table *table, memory_passthrough_handler &owner, bus_addr_t start, bus_addr_t end, rtap::function f, bus_addr_t mirror = 0)
{
	// The model serves as a pattern: populate binds a copy of it to each distinct handler found in
	// the range, and the tables hold those copies. The creator's reference is dropped at the end,
	// or the model would stay alive.
	auto *const model = new rtap(table->space(), owner, "t", std::move(f));
	mappings_r mappings;
	if (mirror)
		table->populate_passthrough_mirror(start, end, start, end, mirror, model, mappings);
	else
		table->populate_passthrough_nomirror(start, end, start, end, model, mappings);
	model->release_reference();
	return mappings;
}

// Leaves the data alone, for tests that look at the structure of the table.
void ignore(bus_addr_t, u8 &, u8) {}

TEST(TapPopulate, OneInstanceForTheCoveredSlotsAndCutNeighbours)
{
	space_fixture<0> space;
	memory_passthrough_handler owner(*space.get());
	auto *const table = new table9(space.get(), { 0, 0x1ff }, nullptr);
	auto *const h = new read_leaf<0>(space.get(), "h", 5);
	table->populate_nomirror(0, 0x1ff, 0, 0x1ff, h);
	// Taken after the table is filled, so it includes the reference held by each of the 512 slots.
	const u32 before = refcount(h);

	const mappings_r m = lay(table, owner, 0x10, 0x1f, ignore);
	ASSERT_EQ(m.size(), 1u);
	const handler_entry *const inst = table->update_handlers()[0x10];
	ASSERT_TRUE(inst->is_passthrough());
	// One reference per covered slot, 0x10 to 0x1f, and none left over from the installer.
	EXPECT_EQ(refcount(inst), 16u);
	EXPECT_EQ(static_cast<const rpass *>(inst)->get_subhandler(), h);
	// Sixteen slots let go of h and the one tap over it takes a reference: -16 + 1 = -15.
	EXPECT_EQ(refcount(h), before - 15);
	EXPECT_EQ(owner.handlers().size(), 1u);
	// The record of the untouched slots must be cut as well: 0-0x1ff becomes 0-0xf, 0x10-0x1f and
	// 0x20-0x1ff. A reader that cached h with the longer range would miss the tap.
	for (u32 s = 0; s != 0x200; s++)
	{
		const bus_addr_t want_start = s < 0x10 ? 0 : s < 0x20 ? 0x10 : 0x20;
		const bus_addr_t want_end = s < 0x10 ? 0xf : s < 0x20 ? 0x1f : 0x1ff;
		EXPECT_EQ(table->update_ranges()[s].start, want_start) << std::hex << s;
		EXPECT_EQ(table->update_ranges()[s].end, want_end) << std::hex << s;
		EXPECT_EQ(table->update_handlers()[s] == inst, s >= 0x10 && s < 0x20);
	}
	EXPECT_EQ(inst->name(), "(t) h");
	EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { h, inst, space.unmap_r() }).empty());

	// taking it out gives every slot back and the count as before
	std::unordered_set<handler_entry *> set = owner.handlers();
	// Works on a copy, because taps leave owner.handlers() as they are destroyed.
	table->detach(set);
	EXPECT_TRUE(owner.handlers().empty());
	EXPECT_EQ(refcount(h), before);
	EXPECT_EQ(table->update_handlers()[0x10], h);
	// The handler is back but the cut stays: neighbouring ranges are not joined again.
	EXPECT_EQ(table->update_ranges()[0x10].start, 0x10u);
	table->release_reference();
}

TEST(TapPopulate, TwoHandlersGetTwoInstancesEachCountingAlone)
{
	space_fixture<0> space;
	memory_passthrough_handler owner(*space.get());
	auto *const table = new table9(space.get(), { 0, 0x1ff }, nullptr);
	auto *const h = new read_leaf<0>(space.get(), "h", 5);
	auto *const k = new read_leaf<0>(space.get(), "k", 9);
	table->populate_nomirror(0, 0xff, 0, 0xff, h);
	table->populate_nomirror(0x100, 0x1ff, 0x100, 0x1ff, k);
	int counted = 0;
	// n lives inside the function object, so it is copied with the tap, while counted is shared by
	// reference and shows the count of whichever tap ran last.
	const mappings_r m = lay(table, owner, 0, 0x1ff, [&counted, n = 0](bus_addr_t, u8 &, u8) mutable { counted = ++n; });
	ASSERT_EQ(m.size(), 2u);
	EXPECT_EQ(m[0].previous, h);
	EXPECT_EQ(m[1].previous, k);
	EXPECT_EQ(m[0].ukey, 0);
	EXPECT_EQ(m[0].patched, table->update_handlers()[0]);
	EXPECT_EQ(m[1].patched, table->update_handlers()[0x100]);
	EXPECT_EQ(table->update_ranges()[0].end, 0xffu);
	table->read(0x01, 0xff);
	table->read(0x02, 0xff);
	EXPECT_EQ(counted, 2);
	table->read(0x101, 0xff);
	EXPECT_EQ(counted, 1); // the copy in k's tap starts from 0
	table->release_reference();
}

TEST(TapPopulate, LevelOneSplitsAPartlyCoveredSlotOnly)
{
	space_fixture<0> space;
	memory_passthrough_handler owner(*space.get());
	// Two slots of 0x4000 addresses. The tap from 0x4010 covers part of slot 1, so that slot gets
	// a sub-table in which h keeps entries 0 to 0xf.
	auto *const table = new table15(space.get(), { 0, 0x7fff }, nullptr);
	auto *const h = new read_leaf<0>(space.get(), "h", 5);
	table->populate_nomirror(0, 0x7fff, 0, 0x7fff, h);
	lay(table, owner, 0x4010, 0x7fff, ignore);
	// Slot 0 is not tapped, but the range of h ran across both slots, so its recorded end must
	// drop from 0x7fff to 0x400f.
	EXPECT_EQ(table->update_ranges()[0].end, 0x400fu);
	ASSERT_TRUE(table->update_handlers()[1]->is_dispatch());
	const auto *const sub = static_cast<const sub14 *>(table->update_handlers()[1]);
	EXPECT_EQ(sub->update_handlers()[0xf], h);
	EXPECT_EQ(sub->update_ranges()[0xf].end, 0x400fu);
	EXPECT_TRUE(sub->update_handlers()[0x10]->is_passthrough());
	EXPECT_EQ(sub->update_ranges()[0x10].start, 0x4010u);
	EXPECT_EQ(sub->update_ranges()[0x3fff].end, 0x7fffu);
	EXPECT_EQ(owner.handlers().size(), 1u);
	table->release_reference();

	// exactly one slot: patched in place
	auto *const t2 = new table15(space.get(), { 0, 0x7fff }, nullptr);
	auto *const h2 = new read_leaf<0>(space.get(), "h2", 5);
	t2->populate_nomirror(0, 0x7fff, 0, 0x7fff, h2);
	memory_passthrough_handler owner2(*space.get());
	// 0x4000-0x7fff is the whole of slot 1, so the tap goes straight into the slot with no
	// sub-table.
	lay(t2, owner2, 0x4000, 0x7fff, ignore);
	EXPECT_TRUE(t2->update_handlers()[1]->is_passthrough());
	EXPECT_EQ(t2->update_ranges()[1].start, 0x4000u);
	EXPECT_EQ(t2->update_ranges()[0].end, 0x3fffu);
	t2->release_reference();
}

TEST(TapPopulate, MirroredTapTrimsNeighboursAndSharesOneInstance)
{
	space_fixture<0> space;
	memory_passthrough_handler owner(*space.get());
	auto *const table = new handler_entry_read_dispatch<16, 0, 0>(space.get(), { 0, 0xffff }, nullptr);
	auto *const a = new read_leaf<0>(space.get(), "a", 5);
	table->populate_nomirror(0, 0xffff, 0, 0xffff, a);
	// The mirror 0x8200 has two bits, so the 0x100 bytes appear four times: at 0x4000, 0x4200,
	// 0xc000 and 0xc200.
	lay(table, owner, 0x4000, 0x40ff, [](bus_addr_t, u8 &d, u8) { d = 0x77; }, 0x8200);
	EXPECT_EQ(owner.handlers().size(), 1u);
	bus_addr_t start, end;
	handler_entry_read<0, 0> *found;
	// Ranges returned by lookup may not reach into a copy. From 0x100 the nearest begins at
	// 0x4000; from 0x6000 the copies on either side end at 0x42ff and begin at 0xc000.
	table->lookup(0x100, start, end, found);
	EXPECT_LT(end, 0x4000u);
	table->lookup(0x6000, start, end, found);
	EXPECT_GT(start, 0x42ffu);
	EXPECT_LT(end, 0xc000u);
	for (bus_addr_t address : { 0x4000u, 0x4200u, 0xc000u, 0xc2ffu })
		EXPECT_EQ(table->read(address, 0xff), 0x77) << std::hex << address;
	// Between two copies, since bit 0x100 is not in the mirror; the handler answers untouched.
	EXPECT_EQ(table->read(0x4100, 0xff), 5);
	EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { a, space.unmap_r() }).empty());
	table->release_reference();
}

TEST(TapAccess, ReadAndWriteTapsSeeAndChangeTheData)
{
	space_fixture<0> space;
	memory_passthrough_handler owner(*space.get());
	auto *const table = new table9(space.get(), { 0, 0x1ff }, nullptr);
	auto *const h = new read_leaf<0>(space.get(), "h", 0x40);
	table->populate_nomirror(0, 0x1ff, 0, 0x1ff, h);
	// On a read the handler runs first and the tap changes its answer, 0x40 to 0x41. The mask
	// reaches the handler unchanged.
	lay(table, owner, 0, 0x1ff, [](bus_addr_t, u8 &d, u8) { d += 1; });
	EXPECT_EQ(table->read(0x33, 0x0f), 0x41);
	EXPECT_EQ(h->calls, 1);
	EXPECT_EQ(h->last_mask, 0x0f);
	EXPECT_EQ(table->read_flags(0x34, 0xff).first, 0x41);

	// the older tap runs first on reads
	std::string order;
	lay(table, owner, 0, 0x1ff, [&](bus_addr_t, u8 &d, u8) { order += "new"; d *= 2; });
	// (0x40 + 1) * 2 = 0x82; the reverse order would give 0x81. The name lists the outermost,
	// newest tap first.
	EXPECT_EQ(table->read(0x10, 0xff), 0x82);
	EXPECT_EQ(table->update_handlers()[0]->name(), "(t) (t) h");

	auto *const wt = new wtable9(space.get(), { 0, 0x1ff }, nullptr);
	auto *const w = new write_leaf<0>(space.get(), "w");
	wt->populate_nomirror(0, 0x1ff, 0, 0x1ff, w);
	std::vector<std::string> seen;
	for (const char *tag : { "old", "new" })
	{
		// The pointer tag is captured by value, as the loop variable is gone when the tap runs.
		auto *const model = new wtap(space.get(), owner, tag, [&seen, tag](bus_addr_t, u8 &d, u8) { seen.push_back(tag + std::to_string(d)); d = 0; });
		std::vector<handler_entry_write<0, 0>::mapping> mappings;
		wt->populate_passthrough_nomirror(0, 0x1ff, 0, 0x1ff, model, mappings);
		model->release_reference();
	}
	wt->write(0x20, 0x5a, 0x3c);
	// Writes go the other way, from the outermost tap to the handler: the newer one sees 0x5a,
	// which is 90, and sets 0, which is what the older one and then w receive.
	EXPECT_EQ(seen, (std::vector<std::string>{ "new90", "old0" }));
	EXPECT_EQ(w->last_data, 0);
	EXPECT_EQ(w->last_mask, 0x3c);
	EXPECT_EQ(wt->write_flags(0x21, 1, 0xff), 0);
	wt->release_reference();
	table->release_reference();
	// Releasing the tables destroys the taps still in them, and each one leaves the owner's set.
	EXPECT_TRUE(owner.handlers().empty());
}

TEST(TapAccess, NameOverTheNopHandlerAndRemovalDuringTheAccess)
{
	space_fixture<0> space;
	memory_passthrough_handler owner(*space.get());
	auto *const table = new table9(space.get(), { 0, 0x1ff }, nullptr);
	auto *const nop = new read_leaf<0>(space.get(), "nop", 3);
	table->populate_nomirror(0, 0x1ff, 0, 0x1ff, nop);
	auto *const model = new rtap(space.get(), owner, "watch", [&](bus_addr_t, u8 &d, u8) {
		// the tap takes itself out of every slot while running
		std::unordered_set<handler_entry *> set = owner.handlers();
		// Drops the references that all 512 slots hold on this running tap. The access has to keep
		// it alive until the function returns, or the function object would be destroyed while it
		// is still executing.
		table->detach(set);
		d = 0x99;
	});
	mappings_r mappings;
	table->populate_passthrough_nomirror(0, 0x1ff, 0, 0x1ff, model, mappings);
	model->release_reference();
	EXPECT_EQ(table->update_handlers()[0]->name(), "(watch) nop");
	EXPECT_EQ(table->read(0x5, 0xff), 0x99);
	EXPECT_TRUE(owner.handlers().empty());
	EXPECT_EQ(table->update_handlers()[0], nop);
	EXPECT_EQ(table->read(0x5, 0xff), 3);
	table->release_reference();
}

TEST(TapDetach, StackedMembersAndOutsiders)
{
	space_fixture<0> space;
	memory_passthrough_handler first(*space.get()), second(*space.get());
	auto *const table = new table9(space.get(), { 0, 0x1ff }, nullptr);
	auto *const h = new read_leaf<0>(space.get(), "h", 1);
	table->populate_nomirror(0, 0x1ff, 0, 0x1ff, h);
	const u32 before = refcount(h);

	// empty set: nothing moves
	lay(table, first, 0, 0xf, ignore);
	const handler_entry *const p1 = table->update_handlers()[0];
	table->detach({});
	EXPECT_EQ(table->update_handlers()[0], p1);

	// P2 outside the set over P1 inside it: P2 stays and wraps H
	lay(table, second, 0, 0xf, ignore);
	const handler_entry *const p2 = table->update_handlers()[0];
	std::unordered_set<handler_entry *> set = first.handlers();
	// p1 is under p2 in the chain, so it is unlinked by pointing p2 at h; p2 remains the same
	// object in the slots.
	table->detach(set);
	EXPECT_EQ(table->update_handlers()[0], p2);
	EXPECT_EQ(static_cast<const rpass *>(p2)->get_subhandler(), h);
	EXPECT_TRUE(first.handlers().empty());

	// both members: one pass takes only the top one
	lay(table, second, 0, 0xf, ignore);
	const handler_entry *const p3 = table->update_handlers()[0];
	set = second.handlers();
	// Both p3 and p2 are in the set, yet one call removes a single link from the top, so p2 is
	// left. A full removal repeats the call with a fresh copy of the set.
	table->detach(set);
	EXPECT_EQ(table->update_handlers()[0], p2);
	// p3 may already be destroyed, so the pointer is used as a key and not followed.
	EXPECT_EQ(second.handlers().count(const_cast<handler_entry *>(p3)), 0u);
	set = second.handlers();
	table->detach(set);
	EXPECT_EQ(table->update_handlers()[0], h);
	EXPECT_EQ(refcount(h), before);
	EXPECT_EQ(table->update_ranges()[0].end, 0xfu);
	EXPECT_TRUE(reference_mismatches({ table, space.unmap_r() }, { h, space.unmap_r() }).empty());
	table->release_reference();
}

using aspace_test::fatal_text;
using aspace_test::space_rig;

TEST(TapInstall, SixteenBitSpacesTapWholeUnitsEightBitOnesSingleBytes)
{
	space_rig<0, 1> wide(14);
	wide.log_range(0, 0x3fff);
	// the range check refuses partial units before anything is widened
	EXPECT_EQ(fatal_text([&] { wide.space->install_read_tap(0x1001, 0x1002, 0, "t", tap16_function([](bus_addr_t, u16 &, u16) {})); }),
			"install_read_tap: In range 1001-1002 mirror 0, start address has low bits set, did you mean 1000 ?\n");
	// Two whole words, 0x1000 and 0x1002, are wrapped; the words on either side must keep their
	// untapped names. rfind with position 0 tests for a prefix.
	wide.space->install_read_tap(0x1000, 0x1003, 0, "t", tap16_function([](bus_addr_t, u16 &d, u16) { d ^= 0xffff; }));
	for (bus_addr_t a : { 0x1000u, 0x1002u })
		EXPECT_EQ(wide.space->get_handler_string(READ, a).rfind("(t) ", 0), 0u) << std::hex << a;
	for (bus_addr_t a : { 0x0ffeu, 0x1004u })
		EXPECT_EQ(wide.space->get_handler_string(READ, a).find("(t)"), std::string::npos) << std::hex << a;

	space_rig<0, 0> narrow(14);
	narrow.log_range(0, 0x3fff);
	// The odd start that the 16-bit space refused is a full unit here, so exactly bytes 0x1001 and
	// 0x1002 are tapped.
	narrow.space->install_read_tap(0x1001, 0x1002, 0, "t", tap8_function([](bus_addr_t, u8 &, u8) {}));
	EXPECT_EQ(narrow.space->get_handler_string(READ, 0x1000).find("(t)"), std::string::npos);
	EXPECT_EQ(narrow.space->get_handler_string(READ, 0x1003).find("(t)"), std::string::npos);
	EXPECT_EQ(narrow.space->get_handler_string(READ, 0x1001).rfind("(t) ", 0), 0u);
	narrow.space->validate_reference_counts();
}

TEST(TapInstall, ForeignWidthsAndEmptyFunctionsAreRefused)
{
	space_rig<0, 1> wide(14);
	space_rig<0, 0> narrow(14);
	int notified = 0;
	// Counts notifications, which should stay at 0: a refusal comes before listeners are told or
	// tables change.
	wide.space->add_change_notifier([&](read_or_write) { notified++; });
	const tap32_function f32 = [](bus_addr_t, u32 &, u32) {};
	const tap16_function f16 = [](bus_addr_t, u16 &, u16) {};
	EXPECT_EQ(fatal_text([&] { wide.space->install_read_tap(0, 1, 0, "t", f32); }),
			"Trying to install a 32-bits wide bus read tap in a 16-bits wide bus\n");
	EXPECT_EQ(fatal_text([&] { narrow.space->install_readwrite_tap(0, 1, 0, "t", f16, f16); }),
			"Trying to install a 16-bits wide bus read/write tap in a 8-bits wide bus\n");
	EXPECT_EQ(fatal_text([&] { wide.space->install_readwrite_tap(0, 1, 0, "t", f32, f32); }),
			"Tryingw to install a 32-bits wide bus read/write tap in a 16-bits wide bus\n");
	EXPECT_EQ(fatal_text([&] { wide.space->install_read_tap(0, 1, 0, "t", tap16_function()); }),
			"install_read_tap: the tap function is empty\n");
	// One empty function is enough to refuse the pair, so the valid read side must not be
	// installed alone.
	EXPECT_EQ(fatal_text([&] { wide.space->install_readwrite_tap(0, 1, 0, "t", f16, tap16_function()); }),
			"install_readwrite_tap: the tap function is empty\n");
	EXPECT_EQ(notified, 0);
	EXPECT_EQ(wide.space->get_handler_string(READ, 0), "unmapped");
}

TEST(TapInstall, NotificationsOwnersAndRemoval)
{
	space_rig<1, 1> r(24);
	r.log_range(0, 0xffff);
	std::vector<int> notes;
	// Collects the kind of each change: 1 for read, 2 for write, 3 for both.
	r.space->add_change_notifier([&](read_or_write v) { notes.push_back(v); });
	const tap16_function add1 = [](bus_addr_t, u16 &d, u16) { d += 1; };
	memory_passthrough_handler *const a = r.space->install_read_tap(0x100, 0x1ff, 0, "a", add1);
	memory_passthrough_handler *const b = r.space->install_write_tap(0x100, 0x1ff, 0, "b", add1);
	// The last argument makes c's taps join a's owner, so the call returns a and both groups are
	// later removed through one set.
	memory_passthrough_handler *const c = r.space->install_readwrite_tap(0x100, 0x1ff, 0, "c", add1, add1, a);
	EXPECT_EQ(notes, (std::vector<int>{ 1, 2, 3 }));
	EXPECT_NE(a, b);
	EXPECT_EQ(c, a);
	EXPECT_EQ(a->handlers().size(), 3u); // a's read tap, c's read and write taps
	// Both read taps add 1 to the word, formed big-endian from the two pattern bytes, hence + 2.
	EXPECT_EQ(r.space->read_word(0x100), u16(aspace_test::pattern(0x100) << 8 | aspace_test::pattern(0x101)) + 2);
	r.space->validate_reference_counts();

	// removal notifies first, even with nothing to take out
	notes.clear();
	std::unordered_set<handler_entry *> none;
	r.space->remove_passthrough(none);
	EXPECT_EQ(notes, (std::vector<int>{ 3 }));

	// a's taps go, one link per slot and pass: c's read tap stood over a's
	r.space->remove_passthrough(a->handlers());
	// The first pass took c's read tap off a's and c's write tap off b's, so a's read tap is the
	// one left for the second pass.
	EXPECT_EQ(a->handlers().size(), 1u);
	EXPECT_EQ(r.space->get_handler_string(READ, 0x100).rfind("(a) log", 0), 0u);
	r.space->remove_passthrough(a->handlers());
	EXPECT_TRUE(a->handlers().empty());
	EXPECT_EQ(r.space->get_handler_string(READ, 0x100).find("("), std::string::npos);
	// b's write tap survives and wraps the original handler
	EXPECT_EQ(r.space->get_handler_string(WRITE, 0x100).rfind("(b) ", 0), 0u);
	EXPECT_EQ(r.space->get_handler_string(WRITE, 0x100).find("(c)"), std::string::npos);
	r.space->validate_reference_counts();
	// b has an owner of its own, so its tap needs a removal of its own.
	r.space->remove_passthrough(b->handlers());
	EXPECT_EQ(r.space->get_handler_string(WRITE, 0x100).find("("), std::string::npos);
	r.space->validate_reference_counts();
}

} // namespace tap_test
