// The concrete address spaces: their roots and shared handlers, queries, and
// the installs of RAM, banks, ports and unmapped ranges.
#include "address_space_fixture.h"

#include "emu/input/ioport.h"
#include "emu/memory/hed.h"
#include "emu/memory/hedp.h"
#include "emu/memory/hem.h"
#include "emu/memory/heun.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace address_space_test {

using namespace aspace_test;

// Finds the leaf that serves an address by asking the root's lookup, which fills in the handler
// and the bounds of the range it covers. The tests compare the result by identity with the shared
// handlers, or cast it to a concrete handler type. The bounds are copied out just for callers that
// pass pointers for them.
template <int Width>
handler_entry_read<Width, 0> *read_leaf_at(handler_entry_read<Width, 0> *root, bus_addr_t address, bus_addr_t *start = nullptr, bus_addr_t *end = nullptr)
{
	bus_addr_t s, e;
	handler_entry_read<Width, 0> *handler = nullptr;
	root->lookup(address, s, e, handler);
	if (start)
		*start = s;
	if (end)
		*end = e;
	return handler;
}

// The write-side twin of read_leaf_at. The tests here need no bounds from it, so s and e merely
// satisfy the lookup's signature.
template <int Width>
handler_entry_write<Width, 0> *write_leaf_at(handler_entry_write<Width, 0> *root, bus_addr_t address)
{
	bus_addr_t s, e;
	handler_entry_write<Width, 0> *handler = nullptr;
	root->lookup(address, s, e, handler);
	return handler;
}

// Records each change notification's directions.
struct notify_log
{
	// The callback captures this, so the object must stay where it was built. Members are
	// initialised in declaration order, so modes does not exist yet while the notifier is being
	// registered, and registration must not call back.
	explicit notify_log(address_space &space) :
		space(space), id(space.add_change_notifier([this] (read_or_write mode) { modes.push_back(int(mode)); }))
	{
	}
	// Unregisters through the stored reference, so the space must still exist here. The tests
	// declare the log after the rig, and reverse destruction order then ends the log first.
	~notify_log() { space.remove_change_notifier(id); }

	address_space &space;
	int id;
	std::vector<int> modes;
};

// ---------------------------------------------------------------------------
// instances

TEST(address_space_instance, roots_follow_the_address_width)
{
	{
		space_rig<1, 1> r(24);
		EXPECT_NE((dynamic_cast<handler_entry_read_dispatch<24, 1, 0> *>(r.space->root_read())), nullptr);
		EXPECT_NE((dynamic_cast<handler_entry_write_dispatch<24, 1, 0> *>(r.space->root_write())), nullptr);
		// On a fresh space the lookup reports one unbroken range, the full 24-bit space from 0 to
		// 2^24 - 1 = 0xffffff, and the leaf is the shared unmapped handler itself rather than a
		// copy.
		bus_addr_t start, end;
		EXPECT_EQ(read_leaf_at<1>(r.space->root_read(), 0xabcdef, &start, &end), r.space->unmapped_read());
		EXPECT_EQ(start, 0u);
		EXPECT_EQ(end, 0xffffffu);
	}
	{
		space_rig<1, 1> r(32);
		EXPECT_NE((dynamic_cast<handler_entry_read_dispatch<32, 1, 0> *>(r.space->root_read())), nullptr);
		EXPECT_NE((dynamic_cast<handler_entry_write_dispatch<32, 1, 0> *>(r.space->root_write())), nullptr);
		bus_addr_t start, end;
		read_leaf_at<1>(r.space->root_read(), 0xffffffff, &start, &end);
		EXPECT_EQ(start, 0u);
		EXPECT_EQ(end, 0xffffffffu);
	}
	{
		// The smallest accepted width: one address bit gives the two addresses 0 and 1, and a
		// single table level covers them.
		space_rig<0, 0> r(1);
		EXPECT_NE((dynamic_cast<handler_entry_read_dispatch<1, 0, 0> *>(r.space->root_read())), nullptr);
		EXPECT_NE((dynamic_cast<handler_entry_write_dispatch<1, 0, 0> *>(r.space->root_write())), nullptr);
		bus_addr_t start, end;
		read_leaf_at<0>(r.space->root_read(), 1, &start, &end);
		EXPECT_EQ(start, 0u);
		EXPECT_EQ(end, 1u);
	}
	{
		// 14 bits is the widest bus that still fits one table level;
		// depth_must_match_the_address_width shows 15 being refused.
		space_rig<0, 1> r(14);
		EXPECT_NE((dynamic_cast<handler_entry_read_dispatch<14, 1, 0> *>(r.space->root_read())), nullptr);
	}
}

// The leak checker of the sanitizer build sees the shared handlers if the
// failed construction kept them.
TEST(address_space_instance, widths_outside_1_to_32_are_refused)
{
	kiro_test::memory_rig mem(8, 16);
	// 0 and 33 sit just outside the accepted range. 33 bits would not fit a single table level
	// either, so getting the width message from space_t<0, 0> shows that the width is tested
	// before the depth.
	for (int width : { 0, 33, -1 })
	{
		EXPECT_EQ(fatal_text([&] { space_t<0, 0> s(mem.machine.memory(), mem.cpu, 0, width); }),
				util::string_format("Unhandled address bus width %d\n", width));
		EXPECT_EQ(fatal_text([&] { space_t<1, 1> s(mem.machine.memory(), mem.cpu, 0, width); }),
				util::string_format("Unhandled address bus width %d\n", width));
	}
}

// The accesses shift by the root table's low bits, so the depth must match.
TEST(address_space_instance, depth_must_match_the_address_width)
{
	kiro_test::memory_rig mem(16, 16);
	// The message counts levels as Level + 1, so space_t<0, 1> reports 1 and space_t<1, 0> reports
	// 2. Together the two cases pin the boundary from both sides: 15 bits is too many for one
	// level, 14 too few for two.
	EXPECT_EQ(fatal_text([&] { space_t<0, 1> s(mem.machine.memory(), mem.cpu, 0, 15); }),
			"An address space with 1 table levels cannot have 15 address bits\n");
	EXPECT_EQ(fatal_text([&] { space_t<1, 0> s(mem.machine.memory(), mem.cpu, 0, 14); }),
			"An address space with 2 table levels cannot have 14 address bits\n");
}

TEST(address_space_instance, fresh_space_is_unmapped_everywhere_and_counts_agree)
{
	space_rig<1, 1> r(24);
	// Covers both ends of the 24-bit range as well as odd addresses, which lie inside a 16-bit bus
	// unit and must resolve like the even ones.
	for (bus_addr_t a : { 0u, 1u, 0x1234u, 0x7fffu, 0xfffffeu, 0xffffffu })
	{
		EXPECT_EQ(r.space->get_handler_string(READ, a), "unmapped");
		EXPECT_EQ(r.space->get_handler_string(WRITE, a), "unmapped");
		EXPECT_EQ(r.space->get_handler_string(READWRITE, a), "unmapped");
	}
	// ref_mismatches returns a count the test can compare, while validate_reference_counts runs
	// the space's own check. Both must accept a space that holds nothing but its shared handlers.
	EXPECT_EQ(ref_mismatches(*r.space), 0u);
	r.space->validate_reference_counts();
	// Unmapped addresses have no memory behind them, so the direct pointer queries answer null.
	EXPECT_EQ(r.space->get_read_ptr(0x100), nullptr);
	EXPECT_EQ(r.space->get_write_ptr(0x100), nullptr);
}

TEST(address_space_instance, handler_string_of_direction_3_is_the_write_side)
{
	space_rig<1, 1> r(24);
	std::array<u16, 0x800> block{};
	// RAM goes on the write side alone so that the two sides give different names; otherwise the
	// READWRITE query could not show which side it reports. The 0x800 words fill the 0x1000 bytes
	// of the range exactly.
	r.space->install_ram_generic(0x1000, 0x1fff, 0, 0, WRITE, block.data());
	EXPECT_EQ(r.space->get_handler_string(READ, 0x1000), "unmapped");
	EXPECT_EQ(r.space->get_handler_string(WRITE, 0x1000), "memory@1000");
	EXPECT_EQ(r.space->get_handler_string(READWRITE, 0x1000), "memory@1000");
}

TEST(address_space_instance, dump_maps_replaces_the_lists)
{
	space_rig<1, 1> r(24);
	std::array<u16, 0x800> block{};
	r.space->install_ram_generic(0x1000, 0x1fff, 0, 0, READ, block.data());

	// Both lists start with stale entries whose handler is null. If dump_maps appended to them, or
	// overwrote just some of them, a null entry would survive and fail the loops below.
	std::vector<memory_entry> rd(5, memory_entry{ 0xdead, 0xbeef, nullptr, {} });
	std::vector<memory_entry> wr(3, memory_entry{ 0xdead, 0xbeef, nullptr, {} });
	r.space->dump_maps(rd, wr);
	ASSERT_FALSE(rd.empty());
	ASSERT_FALSE(wr.empty());
	for (const memory_entry &e : rd)
		EXPECT_NE(e.entry, nullptr);
	for (const memory_entry &e : wr)
		EXPECT_NE(e.entry, nullptr);
	// The name is compared only for an entry with exactly the installed bounds, so found stays
	// false if the RAM were reported in pieces or merged with its neighbours.
	bool found = false;
	for (const memory_entry &e : rd)
		if (e.start == 0x1000 && e.end == 0x1fff)
			found = e.entry->name() == "memory@1000";
	EXPECT_TRUE(found);
	// Nothing was installed for writes, so that side collapses into one entry over the whole
	// 24-bit range.
	ASSERT_EQ(wr.size(), 1u);
	EXPECT_EQ(wr[0].start, 0u);
	EXPECT_EQ(wr[0].end, 0xffffffu);

	// a second dump gives the same lists again
	std::vector<memory_entry> rd2 = rd, wr2 = wr;
	r.space->dump_maps(rd2, wr2);
	EXPECT_EQ(rd2.size(), rd.size());
	EXPECT_EQ(wr2.size(), wr.size());
}

TEST(address_space_instance, root_queries_never_change)
{
	space_rig<1, 1> r(32);
	const auto cache = r.space->get_cache_info();
	const auto specific = r.space->get_specific_info();
	EXPECT_EQ(cache.first, r.space->root_read());
	EXPECT_EQ(cache.second, r.space->root_write());
	EXPECT_EQ(specific.first, r.space->root_read()->get_dispatch());
	EXPECT_EQ(specific.second, r.space->root_write()->get_dispatch());

	// These installs try to force a change of root: a plain range, one with four mirror bits
	// (0xf000000, so 16 copies), a partial unmap and an unmap of the full 32-bit range. Tables
	// below the root may come and go, but the root handlers and their dispatch arrays must keep
	// their addresses, or pointers taken from the two queries would go stale.
	std::array<u16, 0x2000> block{};
	r.space->install_ram_generic(0x0, 0x3fff, 0, 0, READWRITE, block.data());
	r.space->install_ram_generic(0x100000, 0x100fff, 0xf000000, 0, READWRITE, block.data());
	r.space->unmap_generic(0x2000, 0x2fff, 0, 0, READWRITE, true);
	r.space->unmap_generic(0x0, 0xffffffff, 0, 0, READWRITE, false);
	EXPECT_EQ(r.space->get_cache_info(), cache);
	EXPECT_EQ(r.space->get_specific_info(), specific);
	EXPECT_EQ(ref_mismatches(*r.space), 0u);
}

TEST(address_space_instance, destruction_releases_the_leaves)
{
	// Declared outside the inner block because the leaves write to it from their destructors,
	// which run when the rig goes out of scope.
	int deaths = 0;
	{
		space_rig<1, 1> r(24);
		auto *rl = new log_read<1>(r.space.get(), r.log);
		auto *wl = new log_write<1>(r.space.get(), r.log);
		rl->deaths = &deaths;
		wl->deaths = &deaths;
		// The read leaf spans 0x10000 bytes, four 16 KB slots of the root, while the write leaf
		// covers a single 16-bit unit. However many slots refer to a leaf, it must be destroyed
		// exactly once, hence the final count of 2.
		r.space->root_read()->populate(0x10000, 0x1ffff, 0, rl);
		r.space->root_write()->populate(0x4000, 0x4001, 0, wl);
		EXPECT_EQ(ref_mismatches(*r.space), 0u);
	}
	EXPECT_EQ(deaths, 2);
}

// ---------------------------------------------------------------------------
// installs

TEST(address_space_install, ram_places_two_handlers_over_one_block)
{
	space_rig<1, 1> r(24);
	notify_log n(*r.space);
	std::array<u16, 0x800> block{};
	block[1] = 0xbeef;

	r.space->install_ram_generic(0x1000, 0x1fff, 0, 0, READWRITE, block.data());
	// One READWRITE install sends one notification carrying both directions, 3, and not a 1
	// followed by a 2.
	EXPECT_EQ(n.modes, std::vector<int>{ 3 });

	auto *rh = dynamic_cast<handler_entry_read_memory<1, 0> *>(read_leaf_at<1>(r.space->root_read(), 0x1000));
	auto *wh = dynamic_cast<handler_entry_write_memory<1, 0> *>(write_leaf_at<1>(r.space->root_write(), 0x1ffe));
	ASSERT_NE(rh, nullptr);
	ASSERT_NE(wh, nullptr);
	// Base and mask turn an address into a byte offset in the block: 0x1002 gives 0x002, which is
	// block[1] because each element holds two bytes. The write at 0x1004 lands in block[2] the
	// same way.
	EXPECT_EQ(rh->address_base(), 0x1000u);
	EXPECT_EQ(rh->address_mask(), 0xfffu);
	EXPECT_EQ(wh->address_base(), 0x1000u);
	EXPECT_EQ(wh->address_mask(), 0xfffu);

	EXPECT_EQ(r.space->read_word(0x1002), 0xbeef);
	r.space->write_word(0x1004, 0x1234);
	EXPECT_EQ(block[2], 0x1234);
	EXPECT_EQ(r.space->get_read_ptr(0x1002), &block[1]);
	EXPECT_EQ(r.space->get_write_ptr(0x1004), &block[2]);
	EXPECT_EQ(r.space->read_word(0x2002), 0) << "outside the range stays unmapped";
	EXPECT_EQ(ref_mismatches(*r.space), 0u);
}

TEST(address_space_install, ram_mirror_reaches_the_same_bytes)
{
	space_rig<1, 1> r(24);
	std::array<u16, 0x800> block{};
	// Mirror bit 0x2000 is ignored when the RAM is addressed. 0x3002 becomes 0x1002, byte 2,
	// block[1]; 0x3ffe becomes 0x1ffe, byte 0xffe, block[0x7ff]. 0x5000 differs in bit 0x4000,
	// which is not a mirror bit, so it stays unmapped.
	r.space->install_ram_generic(0x1000, 0x1fff, 0x2000, 0, READWRITE, block.data());
	block[1] = 0x5a5a;
	EXPECT_EQ(r.space->read_word(0x3002), 0x5a5a);
	r.space->write_word(0x3ffe, 0x4321);
	EXPECT_EQ(block[0x7ff], 0x4321);
	EXPECT_EQ(r.space->read_word(0x1ffe), 0x4321);
	EXPECT_EQ(r.space->get_handler_string(READ, 0x5000), "unmapped");
}

TEST(address_space_install, ram_on_an_8bit_space_is_byte_addressed)
{
	space_rig<0, 0> r(14);
	std::array<u8, 0x100> block{};
	r.space->install_ram_generic(0x200, 0x2ff, 0, 0, READWRITE, block.data());
	// The big-endian dword is spread over four byte units, 0x11 at 0x210 up to 0x44 at 0x213. The
	// word read at the odd address 0x211 then picks up the middle two bytes, 0x22 and 0x33.
	r.space->write_dword(0x210, 0x11223344);
	EXPECT_EQ(block[0x10], 0x11);
	EXPECT_EQ(block[0x13], 0x44);
	EXPECT_EQ(r.space->read_word(0x211), 0x2233);
}

TEST(address_space_install, ram_without_a_block_is_refused)
{
	space_rig<1, 1> r(24);
	notify_log n(*r.space);
	EXPECT_EQ(fatal_text([&] { r.space->install_ram_generic(0x1000, 0x1fff, 0, 0, READWRITE, nullptr); }),
			"install_ram_generic: In range 1000-1fff mirror 0, no memory block was given.\n");
	// The refusal comes before anything is placed or announced, so the map and the listeners are
	// untouched.
	EXPECT_TRUE(n.modes.empty());
	EXPECT_EQ(r.space->get_handler_string(READ, 0x1000), "unmapped");
}

TEST(address_space_install, malformed_requests_name_the_operation)
{
	space_rig<1, 1> r(24);
	std::array<u16, 4> block{};
	memory_bank bank("bank");
	memory_view view(r.mem.cpu, "view");
	// On a 16-bit bus a range must cover whole units: bit 0 clear in the start and set in the end.
	// Each request breaks one rule, and its message must begin with the name of the function that
	// was called.
	EXPECT_EQ(fatal_text([&] { r.space->install_ram_generic(0x1001, 0x1fff, 0, 0, READWRITE, block.data()); }),
			"install_ram_generic: In range 1001-1fff mirror 0, start address has low bits set, did you mean 1000 ?\n");
	EXPECT_EQ(fatal_text([&] { r.space->unmap_generic(0x1000, 0x1ffe, 0, 0, READWRITE, false); }),
			"unmap_generic: In range 1000-1ffe mirror 0, end address has low bits unset, did you mean 1fff ?\n");
	EXPECT_EQ(fatal_text([&] { r.space->install_bank_generic(0x2000, 0x1fff, 0, 0, &bank, nullptr); }),
			"install_bank_generic: In range 2000-1fff mirror 0, start address is after the end address.\n");
	// Mirror bit 24 lies above the 24-bit address mask. No port IN0 is registered in this test, so
	// getting the mirror message shows that the range is checked before the tag is looked up.
	EXPECT_EQ(fatal_text([&] { r.space->install_readwrite_port(0, 1, 0x1000000, 0, "IN0", ""); }),
			"install_readwrite_port: In range 0-1 mirror 1000000, mirror is outside of the global address mask ffffff, did you mean 0 ?\n");
	EXPECT_EQ(fatal_text([&] { r.space->install_view(0, 0xfe, 0, view); }),
			"install_view: In range 0-fe mirror 0, end address has low bits unset, did you mean ff ?\n");
}

TEST(address_space_install, unmap_with_shared_handlers)
{
	space_rig<1, 1> r(24);
	std::array<u16, 0x800> block{};
	r.space->install_ram_generic(0x1000, 0x1fff, 0, 0, READWRITE, block.data());
	// Registered after the RAM install so that the list holds the two unmaps alone.
	notify_log n(*r.space);

	// The last argument picks the handler: false places unmapped, true places nop. With flags of 0
	// the space's shared handlers go in directly, which the pointer comparisons below rely on.
	r.space->unmap_generic(0x1000, 0x17ff, 0, 0, READWRITE, false);
	r.space->unmap_generic(0x1800, 0x1fff, 0, 0, READ, true);
	EXPECT_EQ(n.modes, (std::vector<int>{ 3, 1 }));
	EXPECT_EQ(read_leaf_at<1>(r.space->root_read(), 0x1000), r.space->unmapped_read());
	EXPECT_EQ(r.space->get_handler_string(WRITE, 0x1400), "unmapped");
	EXPECT_EQ(read_leaf_at<1>(r.space->root_read(), 0x1800), r.space->nop_read());
	EXPECT_EQ(r.space->get_handler_string(READ, 0x1ffe), "nop");
	EXPECT_EQ(r.space->get_handler_string(WRITE, 0x1800), "memory@1000") << "only the read side was unmapped";
	EXPECT_EQ(ref_mismatches(*r.space), 0u);
}

TEST(address_space_install, unmap_with_flags_makes_its_own_handlers)
{
	space_rig<1, 1> r(32);
	// Flags belong to the handler, so putting them on the shared ones would change every other
	// address those serve. A nonzero value therefore needs a separate handler, which still reports
	// the name of its kind.
	r.space->unmap_generic(0x10000, 0x1ffff, 0xf00000, 1, READWRITE, false);
	r.space->unmap_generic(0x40000, 0x4ffff, 0, 2, WRITE, true);

	// 0x210000 is a mirror of the first range: clearing the bits of 0xf00000 leaves 0x10000. The
	// access at 0x310000 below reaches the same range that way.
	handler_entry_read<1, 0> *rh = read_leaf_at<1>(r.space->root_read(), 0x210000);
	ASSERT_NE(rh, r.space->unmapped_read());
	EXPECT_TRUE(rh->is_unmapped());
	// Compares the low 16 bits, the part that the u16 result of a flagged access can carry.
	EXPECT_EQ(rh->flags() & 0xffff, 1u);
	EXPECT_EQ(rh->name(), "unmapped");
	handler_entry_write<1, 0> *wh = write_leaf_at<1>(r.space->root_write(), 0x40000);
	ASSERT_NE(wh, r.space->nop_write());
	EXPECT_EQ(wh->name(), "nop");
	EXPECT_EQ(wh->flags(), 2u);
	EXPECT_EQ(r.space->write_word_flags(0x40002, 0), 2);
	EXPECT_EQ(r.space->read_word_flags(0x310000).second, 1);
	EXPECT_EQ(r.space->get_handler_string(READ, 0x40000), "unmapped");
	EXPECT_EQ(ref_mismatches(*r.space), 0u);
	r.space->validate_reference_counts();
}

TEST(address_space_install, banks_install_the_sides_given)
{
	space_rig<1, 1> r(24);
	notify_log n(*r.space);
	std::array<u16, 0x100> block{};
	block[3] = 0x7777;
	memory_bank bank("bank1");
	// The bank needs a selected entry before it is read through, as the handlers reach the block
	// by way of the bank.
	bank.configure_entry(0, block.data());
	bank.set_entry(0);

	// A null bank leaves its side alone. The second call gives neither side, so the map keeps its
	// unmapped handlers at 0x9000, yet listeners are still called, with direction 2.
	r.space->install_bank_generic(0x8000, 0x81ff, 0, 0, &bank, nullptr);
	r.space->install_bank_generic(0x9000, 0x91ff, 0, 0, nullptr, nullptr);
	r.space->install_bank_generic(0xa000, 0xa1ff, 0, 0, &bank, &bank);
	EXPECT_EQ(n.modes, (std::vector<int>{ 1, 2, 3 }));

	auto *rh = dynamic_cast<handler_entry_read_memory_bank<1, 0> *>(read_leaf_at<1>(r.space->root_read(), 0x8000));
	ASSERT_NE(rh, nullptr);
	EXPECT_EQ(rh->address_base(), 0x8000u);
	EXPECT_EQ(rh->address_mask(), 0x1ffu);
	// 0x8006 is byte 6 of the range, hence block[3]. The write at 0xa006 further down reaches the
	// same element, since both ranges go through one bank.
	EXPECT_EQ(r.space->read_word(0x8006), 0x7777);
	EXPECT_EQ(r.space->get_handler_string(WRITE, 0x8000), "unmapped");
	EXPECT_EQ(r.space->get_handler_string(READ, 0x9000), "unmapped");
	EXPECT_EQ(r.space->get_handler_string(WRITE, 0x9000), "unmapped");
	r.space->write_word(0xa006, 0x1111);
	EXPECT_EQ(block[3], 0x1111);
	EXPECT_EQ(ref_mismatches(*r.space), 0u);
}

TEST(address_space_install, ports_by_tag)
{
	space_rig<1, 1> r(24);
	notify_log n(*r.space);
	ioport_port *in0 = r.mem.machine.ioport().port_add(":IN0");
	ioport_port *out0 = r.mem.machine.ioport().port_add(":OUT0");
	in0->live().digital = 0x1234;

	// An empty tag skips its side. With both empty nothing is mapped, but a notification with
	// direction 2 still goes out, as for a bank install without banks.
	r.space->install_readwrite_port(0x100, 0x101, 0, 0, "", "");
	EXPECT_EQ(n.modes, std::vector<int>{ 2 });
	EXPECT_EQ(r.space->get_handler_string(READ, 0x100), "unmapped");
	EXPECT_EQ(r.space->get_handler_string(WRITE, 0x100), "unmapped");

	r.space->install_readwrite_port(0x200, 0x201, 0, 0, "IN0", "OUT0");
	EXPECT_EQ(n.modes, (std::vector<int>{ 2, 3 }));
	// The install was given IN0 and the port was registered as :IN0; the handler reports the full
	// tag.
	EXPECT_EQ(r.space->get_handler_string(READ, 0x200), ":IN0");
	EXPECT_EQ(r.space->get_handler_string(WRITE, 0x200), ":OUT0");
	EXPECT_EQ(r.space->read_word(0x200), 0x1234);
	r.space->write_word(0x200, 0x00aa);
	EXPECT_EQ(out0->output_value(), 0x00aau);
	EXPECT_EQ(ref_mismatches(*r.space), 0u);
}

TEST(address_space_install, missing_ports_are_fatal)
{
	space_rig<1, 1> r(24);
	notify_log n(*r.space);
	r.mem.machine.ioport().port_add(":IN0");

	EXPECT_EQ(fatal_text([&] { r.space->install_readwrite_port(0x100, 0x101, 0, 0, "NOPE", ""); }),
			"Attempted to map non-existent port 'NOPE' for read in space program of device ':maincpu'\n");
	EXPECT_EQ(fatal_text([&] { r.space->install_readwrite_port(0x100, 0x101, 0, 0, "", "GONE"); }),
			"Attempted to map non-existent port 'GONE' for write in space program of device ':maincpu'\n");
	EXPECT_EQ(r.space->get_handler_string(READ, 0x100), "unmapped");

	// the read side is placed before the write side is looked up
	EXPECT_EQ(fatal_text([&] { r.space->install_readwrite_port(0x300, 0x301, 0, 0, "IN0", "GONE"); }),
			"Attempted to map non-existent port 'GONE' for write in space program of device ':maincpu'\n");
	EXPECT_EQ(r.space->get_handler_string(READ, 0x300), ":IN0");
	EXPECT_EQ(r.space->get_handler_string(WRITE, 0x300), "unmapped");
	// Each call ends before its notification, including the last one, which had already placed its
	// read side.
	EXPECT_TRUE(n.modes.empty());
	EXPECT_EQ(ref_mismatches(*r.space), 0u);
}

TEST(address_space_install, nested_notifications_skip_directions_in_progress)
{
	// The outer install announces READ. An inner READ install adds no direction beyond the one in
	// progress, so its notification is skipped and the list is 1. An inner READWRITE install
	// brings in the write side, so it is delivered with its full mode, giving 1, 3.
	for (const auto &[inner, expected] : { std::pair{ READ, std::vector<int>{ 1 } }, std::pair{ READWRITE, std::vector<int>{ 1, 3 } } })
	{
		space_rig<1, 1> r(24);
		std::array<u16, 0x80> block{};
		std::vector<int> modes;
		bool installed = false;
		const int id = r.space->add_change_notifier([&, inner = inner] (read_or_write mode) {
			modes.push_back(int(mode));
			if (!installed)
			{
				// Set before the nested install, because that install can call this lambda again;
				// setting it afterwards would let each nested call start another install.
				installed = true;
				r.space->install_ram_generic(0x4000, 0x40ff, 0, 0, inner, block.data());
			}
		});
		r.space->install_ram_generic(0x1000, 0x10ff, 0, 0, READ, block.data());
		EXPECT_EQ(modes, expected) << "inner direction " << int(inner);
		// The callback refers to locals declared after the rig, which are destroyed before it, so
		// it is removed while they still exist.
		r.space->remove_change_notifier(id);
	}
}

TEST(address_space_install, unset_functions_and_foreign_taps_say_so)
{
	space_rig<1, 1> r(24);
	// device functions are installed; an unset one is refused by name
	EXPECT_EQ(fatal_text([&] { r.space->install_read_handler(0, 1, 0, 0, 0, read16o_delegate(r.mem.cpu)); }),
			"install_read_handler: no device function given for range 0x0-0x1 in space program of device ':maincpu'\n");
	// The 8-bit pair is narrower than the bus and the function above has its full width; both are
	// refused for being unset. For a pair the message names the combined operation, not one side.
	EXPECT_EQ(fatal_text([&] { r.space->install_readwrite_handler(0, 1, 0, 0, 0, read8n_delegate(r.mem.cpu), write8n_delegate(r.mem.cpu)); }),
			"install_readwrite_handler: no device function given for range 0x0-0x1 in space program of device ':maincpu'\n");
	// a tap of another width keeps its own message
	EXPECT_EQ(fatal_text([&] { r.space->install_read_tap(0x1000, 0x1fff, 0, "t", tap8_function()); }),
			"Trying to install a 8-bits wide bus read tap in a 16-bits wide bus\n");
	EXPECT_EQ(ref_mismatches(*r.space), 0u);
}

} // namespace address_space_test
