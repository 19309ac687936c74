// The address space base: masks and digits, map preparation and change
// notifiers.
#include "memory_space_fixture.h"

#include "emu/emu_exception.h"
#include "emu/state/save.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace address_space_base_test {

using namespace kiro_test;
using devtest::map_of;

// Makes a big-endian configuration with no address shift. The tests pair a data width of 8 with
// rig.space<0>() and 16 with rig.space<1>(), so a changed width needs a changed template argument.
// Without a map function the configuration gets an empty constructor, because wrapping an empty
// function would only fail later when it is called.
address_space_config program(int datawidth, int addrwidth, std::function<void (address_map &)> map = nullptr, const char *name = "program")
{
	return address_space_config(name, ENDIANNESS_BIG, std::uint8_t(datawidth), std::uint8_t(addrwidth), 0,
			map ? map_of(std::move(map)) : address_map_constructor());
}

// Collects the entries in map order so that tests can index them. The pointers refer to the
// space's own map and last no longer than it does. The space must have a map, as the result of
// map() is used without a null test.
std::vector<address_map_entry *> entries(address_space &space)
{
	std::vector<address_map_entry *> result;
	for (address_map_entry *e = space.map()->first(); e; e = e->next())
		result.push_back(e);
	return result;
}

// ---------------------------------------------------------------------------
// masks and digits

TEST(address_space_base, masks_and_digits_follow_the_widths)
{
	// Masks have one bit per address line, and digits are the width divided by four, rounded up:
	// 13 lines give 1fff and 4 digits. The 32-bit rows guard the case where shifting a 32-bit one
	// by the full width would be undefined, and a logical width of 0 must give mask 0 with no
	// digits.
	struct row { int width; int logwidth; bus_addr_t mask; bus_addr_t logmask; int digits; int logdigits; };
	const row rows[] = {
		{ 32, 32, 0xffffffff, 0xffffffff, 8, 8 },
		{ 24, 24, 0xffffff, 0xffffff, 6, 6 },
		{ 16, 16, 0xffff, 0xffff, 4, 4 },
		{ 13, 13, 0x1fff, 0x1fff, 4, 4 },
		{ 1, 1, 1, 1, 1, 1 },
		{ 32, 24, 0xffffffff, 0xffffff, 8, 6 },
		{ 24, 0, 0xffffff, 0, 6, 0 },
	};
	for (const row &r : rows)
	{
		memory_rig rig({ address_space_config("program", ENDIANNESS_BIG, 16, std::uint8_t(r.width), 0, std::uint8_t(r.logwidth), 0) });
		auto space = rig.space<1>();
		EXPECT_EQ(space->addrmask(), r.mask) << r.width;
		EXPECT_EQ(space->logaddrmask(), r.logmask) << r.width;
		EXPECT_EQ(space->addrchars(), r.digits) << r.width;
		EXPECT_EQ(space->logaddrchars(), r.logdigits) << r.width;
		EXPECT_STREQ(space->name(), "program");
		EXPECT_EQ(space->spacenum(), 0);
		EXPECT_EQ(&space->device(), &rig.cpu);
		EXPECT_EQ(&space->manager(), &rig.machine.memory());
		// These are the values before any preparation. The configuration has no map constructor,
		// so there is no map either.
		EXPECT_EQ(space->unmap(), 0u);
		EXPECT_EQ(space->map(), nullptr);
	}
}

// A missing configuration has to be reported at construction, and destroying a space has to give
// back exactly the one reference it holds on each of its four shared handlers.
TEST(address_space_base, a_space_needs_its_configuration_and_releases_its_shared_handlers)
{
	memory_rig rig;
	EXPECT_EQ(fatal_text([&] { rig.space<1>(2); }), "No memory address space configuration found for device ':maincpu', space 2\n");

	auto space = rig.space<1>();
	handler_entry *const shared[] = { space->unmapped_read(), space->unmapped_write(), space->nop_read(), space->nop_write() };
	for (handler_entry *h : shared)
	{
		EXPECT_EQ(h->get_refcount(), 1u);
		// The extra reference keeps the handler alive past the reset below. Without it, reading
		// the count afterwards would touch a destroyed object.
		h->add_references();
	}
	space.reset();
	for (handler_entry *h : shared)
	{
		// The count went from 1 to 2 with the test's reference, and is back at 1 once the space
		// has dropped its own. The last release then gives up the test's share.
		EXPECT_EQ(h->get_refcount(), 1u);
		h->release_reference();
	}
}

// ---------------------------------------------------------------------------
// map preparation

TEST(address_space_base, global_mask_and_unmap_value)
{
	// A global mask of 0 leaves the bus mask alone, and a non-zero one replaces it if it fits the
	// bus. Unmap values 1 and 2 both read back as all ones, 0 as zero. The last mask needs 17 bits
	// on a 16-bit bus, so it is refused and ffff stays in force.
	struct row { bus_addr_t global; std::uint8_t unmapval; bus_addr_t mask; std::uint64_t unmap; const char *text; };
	const row rows[] = {
		{ 0, 0, 0xffff, 0, "" },
		{ 0xffff, 1, 0xffff, ~std::uint64_t(0), "" },
		{ 0x7fff, 2, 0x7fff, ~std::uint64_t(0), "" },
		{ 0x1ffff, 0, 0xffff, 0, "Can't set a global address mask of 0001ffff on a 16-bits address width bus.\n" },
	};
	for (const row &r : rows)
	{
		memory_rig rig({ program(8, 16, [&r] (address_map &map) { map.global_mask(r.global); map.m_unmapval = r.unmapval; map(0, 0xff).ram(); }) });
		auto space = rig.space<0>();
		// An empty text stands for a run without a fatal error. The checks that follow also apply
		// to the refused row, which shows that the failure left the mask unchanged.
		EXPECT_EQ(fatal_text([&] { space->prepare_map(); }), r.text) << std::hex << r.global;
		EXPECT_EQ(space->addrmask(), r.mask) << std::hex << r.global;
		EXPECT_EQ(space->unmap(), r.unmap) << std::hex << r.global;
	}
}

TEST(address_space_base, entries_lose_their_mirror_bits_and_the_bits_above_the_bus)
{
	memory_rig rig({ program(8, 16, [] (address_map &map) {
		// Bit 4000 is already clear in the first range. In the second, c000 without 4000 gives
		// 8000, so the two ranges become identical. The third loses bit 10000 and becomes 0-ff,
		// and its mask fffff is cut to ffff.
		map(0x8000, 0x8fff).mirror(0x4000).ram();
		map(0xc000, 0xcfff).mirror(0x4000).ram();
		map(0x10000, 0x100ff).mask(0xfffff).ram();
	}) });
	auto space = rig.space<0>();
	space->prepare_map();
	const auto e = entries(*space);
	ASSERT_EQ(e.size(), 3u);
	EXPECT_EQ(std::make_pair(e[0]->m_addrstart, e[0]->m_addrend), std::make_pair(0x8000u, 0x8fffu));
	EXPECT_EQ(std::make_pair(e[1]->m_addrstart, e[1]->m_addrend), std::make_pair(0x8000u, 0x8fffu));
	EXPECT_EQ(std::make_pair(e[2]->m_addrstart, e[2]->m_addrend), std::make_pair(0x0000u, 0x00ffu));
	EXPECT_EQ(e[2]->m_addrmask, 0xffffu);
	// identical ranges still get blocks of their own
	EXPECT_NE(e[0]->m_memory, nullptr);
	EXPECT_NE(e[1]->m_memory, nullptr);
	EXPECT_NE(e[0]->m_memory, e[1]->m_memory);
}

TEST(address_space_base, rom_in_space_0_takes_the_devices_region_where_it_fits)
{
	// Both entries fit with nothing to spare. The first needs 0x80000 bytes from offset 0 of a
	// 0x80000-byte region; the second needs 0x10000 bytes from offset 0x10, ending at 0x10010, the
	// size of its region. An off-by-one in the bounds test would refuse them.
	memory_rig rig({ program(16, 24, [] (address_map &map) { map(0, 0x7ffff).rom(); map(0x100000, 0x10ffff).rom().region("extra", 0x10); }) });
	// Regions have to be allocated before prepare_map(), which is where entries are tied to them.
	// The relative name "extra" is looked up below the device, as ":maincpu:extra".
	memory_region &own = *rig.machine.memory().region_alloc(":maincpu", 0x80000, 2, ENDIANNESS_BIG);
	memory_region &extra = *rig.machine.memory().region_alloc(":maincpu:extra", 0x10010, 2, ENDIANNESS_BIG);
	auto space = rig.space<1>();
	space->prepare_map();
	const auto e = entries(*space);
	EXPECT_STREQ(e[0]->m_region, ":maincpu");
	EXPECT_EQ(e[0]->m_rgnoffs, 0u);
	EXPECT_EQ(e[0]->m_memory, own.base());
	EXPECT_EQ(e[1]->m_memory, extra.base() + 0x10);
	// ROM backed by regions points straight into them, so no block may be allocated.
	EXPECT_EQ(rig.machine.memory().block_count(), 0u);
}

// Nothing would back such a ROM: preparation refuses it.
TEST(address_space_base, rom_without_region_or_share_is_refused)
{
	// The first row starts at 0x80000, just past the end of the 0x80000-byte device region, so the
	// implicit region is not taken. The second would fit easily, but it is in space 1, where no
	// implicit region applies.
	struct row { int spacenum; bus_addr_t start, end; const char *text; };
	const row rows[] = {
		{ 0, 0x80000, 0x8ffff, "device ':maincpu' program space memory map entry 80000-8FFFF is ROM with neither region nor share\n" },
		{ 1, 0x0, 0xffff, "device ':maincpu' data space memory map entry 0-FFFF is ROM with neither region nor share\n" },
	};
	for (const row &r : rows)
	{
		auto map = [&r] (address_map &m) { m(r.start, r.end).rom(); };
		memory_rig rig({ program(16, 24, map), program(16, 24, map, "data") });
		rig.machine.memory().region_alloc(":maincpu", 0x80000, 2, ENDIANNESS_BIG);
		auto space = rig.space<1>(r.spacenum);
		EXPECT_EQ(fatal_text([&] { space->prepare_map(); }), r.text);
	}
}

TEST(address_space_base, region_errors)
{
	// The bounds test adds offset and length: 1 + 1000 is 1001, one byte over the size of 1000.
	// For offset fffff001 the sum is 100000001, which cut to 32 bits would be 1 and pass, so it
	// has to be formed in a wider type or avoided. The last row fits exactly and shows that an
	// explicit region offset does not depend on the entry's start address.
	struct row { std::function<void (address_map &)> map; const char *text; };
	const row rows[] = {
		{ [] (address_map &m) { m(0x1000, 0x1fff).rom().region("missing", 0); },
			"device ':maincpu' program space memory map entry 1000-1FFF references nonexistent region \"missing\"\n" },
		{ [] (address_map &m) { m(0x1000, 0x1fff).rom().region("gfx", 0x1); },
			"device ':maincpu' program space memory map entry 1000-1FFF extends beyond region \"gfx\" size (1000)\n" },
		{ [] (address_map &m) { m(0x0, 0xfff).rom().region("gfx", 0xfffff001); },   // wraps in 32 bits
			"device ':maincpu' program space memory map entry 0-FFF extends beyond region \"gfx\" size (1000)\n" },
		{ [] (address_map &m) { m(0x1000, 0x1fff).ram().region("gfx", 0).share("sh"); },
			"device ':maincpu' program space memory map entry 1000-1FFF has both .region() and .share()\n" },
		{ [] (address_map &m) { m(0x1000, 0x1fff).rom().region("gfx", 0); }, "" },
	};
	for (const row &r : rows)
	{
		memory_rig rig({ program(8, 24, r.map) });
		memory_region &gfx = *rig.machine.memory().region_alloc(":maincpu:gfx", 0x1000, 1);
		auto space = rig.space<0>();
		EXPECT_EQ(fatal_text([&] { space->prepare_map(); }), r.text) << r.text;
		// An empty text marks the row that succeeds, the only one whose entry has backing memory
		// to compare.
		if (!*r.text)
		{
			EXPECT_EQ(entries(*space)[0]->m_memory, gfx.base());
		}
	}
}

TEST(address_space_base, an_empty_region_backs_nothing)
{
	// A one-byte entry at offset 0 is the smallest request possible, and it still exceeds a size
	// of 0. A test that looked only at the offset, or at offset plus length minus one without care
	// for zero, could let it through.
	memory_rig rig({ program(8, 24, [] (address_map &m) { m(0x1000, 0x1000).rom().region("empty", 0); }) });
	rig.machine.memory().region_alloc(":maincpu:empty", 0, 1);
	auto space = rig.space<0>();
	EXPECT_THAT(fatal_text([&] { space->prepare_map(); }), ::testing::HasSubstr("extends beyond region \"empty\" size (0)"));
}

// The first map to name a share creates it with the entry's size and the width and byte order of
// the space; later maps must find the same share and agree on its size.
TEST(address_space_base, a_share_named_by_two_maps_is_made_once)
{
	auto map = [] (address_map &m) { m(0x2000, 0x2fff).ram().share("vram"); };
	memory_rig rig({ program(16, 24, map), program(16, 24, map, "data"),
			program(16, 24, [] (address_map &m) { m(0x2000, 0x27ff).ram().share("vram"); }, "io") });
	auto first = rig.space<1>(0);
	auto second = rig.space<1>(1);
	auto third = rig.space<1>(2);
	first->prepare_map();
	second->prepare_map();
	memory_share *const share = rig.machine.memory().share_find(":maincpu:vram");
	ASSERT_NE(share, nullptr);
	EXPECT_EQ(share->bytes(), 0x1000u);
	EXPECT_EQ(share->bitwidth(), 16);
	EXPECT_EQ(share->endianness(), ENDIANNESS_BIG);
	// The second preparation reused the share, so there is still a single block and both spaces
	// see the same bytes.
	EXPECT_EQ(rig.machine.memory().block_count(), 1u);
	EXPECT_EQ(entries(*first)[0]->m_memory, share->ptr());
	EXPECT_EQ(entries(*second)[0]->m_memory, share->ptr());

	// The range 2000-27ff needs 0x800 bytes, while the existing share has 0x1000. A smaller
	// request is refused too, not just one that would overrun the share.
	EXPECT_EQ(fatal_text([&] { third->prepare_map(); }), "share :maincpu:vram found with unexpected size (expected 800, found 1000)\n");
}

// RAM without a share still has to be registered for saving, under the device's tag, the space
// number and the address range. Space 1 is used so that the index differs from the default of 0.
TEST(address_space_base, anonymous_ram_is_saved_per_space)
{
	memory_rig rig({ program(16, 24), program(16, 24, [] (address_map &m) { m(0, 0x7ffff).ram(); m(0x80000, 0x800ff).writeonly(); }, "data") });
	auto space = rig.space<1>(1);
	space->prepare_map();
	const auto e = entries(*space);
	const save_manager::state_entry *found = nullptr;
	for (const auto &item : rig.machine.save().entries())
		if (item.name == "0-7ffff")
			found = &item;
	ASSERT_NE(found, nullptr);
	EXPECT_EQ(found->module, "memory");
	EXPECT_EQ(found->tag, ":maincpu");
	EXPECT_EQ(found->index, 1u);
	EXPECT_EQ(found->address, e[0]->m_memory);
	// The count is in bus-wide units: 0x80000 bytes on a 16-bit bus make 0x40000 items.
	EXPECT_EQ(found->valcount, 0x40000u);
	// A write-only entry without a share gets memory as well, even though the bus cannot read it
	// back.
	EXPECT_NE(e[1]->m_memory, nullptr);
}

// The range 0-ffffffff is 0x100000000 bytes, which would become 0 in a 32-bit size. Anonymous RAM
// and shares are both tried, since each must refuse the size.
TEST(address_space_base, sizes_beyond_32_bits_are_refused)
{
	memory_rig rig({ program(8, 32, [] (address_map &m) { m(0, 0xffffffff).ram(); }),
			program(8, 32, [] (address_map &m) { m(0, 0xffffffff).ram().share("all"); }, "data") });
	auto ram = rig.space<0>(0);
	auto share = rig.space<0>(1);
	EXPECT_EQ(fatal_text([&] { ram->prepare_map(); }),
			"device ':maincpu' program space memory map entry 0-FFFFFFFF cannot be backed by memory (size 100000000 bytes)\n");
	EXPECT_EQ(fatal_text([&] { share->prepare_map(); }),
			"device ':maincpu' data space memory map entry 0-FFFFFFFF cannot be backed by memory (size 100000000 bytes)\n");
	// The refusal has to come before any allocation.
	EXPECT_EQ(rig.machine.memory().block_count(), 0u);
}

// Maps handed to prepare_device_map() may use memory that already exists but may not add any.
// Spaces 1 to 3 serve here just as a source of maps; each is built by number and given to space 0.
TEST(address_space_base, device_maps_may_not_create_memory)
{
	memory_rig rig({ program(16, 24),
			program(16, 24, [] (address_map &m) { m(0x100, 0x1ff).ram().share("late"); }, "data"),
			program(16, 24, [] (address_map &m) { m(0x100, 0x1ff).ram(); }, "io"),
			program(16, 24, [] (address_map &m) { m(0x100, 0x1ff).ram().share(":early"); }, "extra") });
	auto space = rig.space<1>();
	// The size and width have to match what the map asks for, 0x100 bytes at 100-1ff on a 16-bit
	// bus. The leading colon makes the tag absolute, while "late" is resolved below the device.
	rig.machine.memory().share_alloc(rig.cpu, ":early", 16, 0x100, ENDIANNESS_BIG);

	address_map share_map(rig.cpu, 1);
	EXPECT_EQ(fatal_text([&] { space->prepare_device_map(share_map); }), "Trying to create share ':maincpu:late' too late\n");
	address_map ram_map(rig.cpu, 2);
	EXPECT_EQ(fatal_text([&] { space->prepare_device_map(ram_map); }), "Trying to create memory in range 100-1FF too late\n");
	address_map found_map(rig.cpu, 3);
	EXPECT_EQ(fatal_text([&] { space->prepare_device_map(found_map); }), "");
	EXPECT_EQ(found_map.first()->m_memory, rig.machine.memory().share_find(":early")->ptr());
	// The one block is the share allocated by the test itself; neither of the refused maps left
	// anything behind.
	EXPECT_EQ(rig.machine.memory().block_count(), 1u);
}

// ---------------------------------------------------------------------------
// change notifiers

TEST(address_space_base, notifier_ids_are_never_reused)
{
	memory_rig rig;
	auto space = rig.space<1>();
	auto nothing = [] (read_or_write) {};
	EXPECT_EQ(space->add_change_notifier(nothing), 0);
	EXPECT_EQ(space->add_change_notifier(nothing), 1);
	EXPECT_EQ(space->add_change_notifier(nothing), 2);
	space->remove_change_notifier(1);
	EXPECT_EQ(space->add_change_notifier(nothing), 3);
	// With id 1 retired for good, a second removal is caught. If the id had been handed out again,
	// this call would silently remove somebody else's notifier.
	EXPECT_EQ(fatal_text([&] { space->remove_change_notifier(1); }), "Unknown notifier id 1, double remove?\n");
	// Notifiers 0, 2 and 3 remain.
	EXPECT_EQ(space->change_notifier_count(), 3u);
}

TEST(address_space_base, notifiers_run_in_order_and_are_not_reentered_for_a_running_direction)
{
	memory_rig rig;
	auto space = rig.space<1>();
	std::vector<std::pair<int, int>> seen;
	space->add_change_notifier([&] (read_or_write rw) {
		// Recording happens before the nested calls, so the list shows the order in which the
		// notifiers were entered.
		seen.emplace_back(0, rw);
		if (rw == READ)
		{
			space->run_change_notifiers(READ);      // already running: nothing
			space->run_change_notifiers(WRITE);     // nests
		}
	});
	space->add_change_notifier([&] (read_or_write rw) { seen.emplace_back(1, rw); });

	space->run_change_notifiers(READ);
	// Notifier 0 enters for READ, its nested READ is ignored, and its nested WRITE runs through
	// both notifiers before the outer READ reaches notifier 1.
	const std::vector<std::pair<int, int>> want = { { 0, READ }, { 0, WRITE }, { 1, WRITE }, { 1, READ } };
	EXPECT_EQ(seen, want);

	// nothing is left marked: both directions notify again
	seen.clear();
	// A run for both directions reaches each notifier once with READWRITE, not once per direction.
	// That value is not equal to READ, so notifier 0 does not nest here.
	space->run_change_notifiers(READWRITE);
	EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{ { 0, READWRITE }, { 1, READWRITE } }));
}

TEST(address_space_base, a_notifier_that_changes_the_list_is_a_fatal_error)
{
	memory_rig rig;
	auto space = rig.space<1>();
	int later = 0;
	bool add = true;
	// The callback alters the list while it is being walked, but only as long as the flag is set,
	// so the same notifier can be used for the failing and the normal run.
	space->add_change_notifier([&] (read_or_write) {
		if (add)
			space->add_change_notifier([&] (read_or_write) { later++; });
	});
	EXPECT_EQ(fatal_text([&] { space->run_change_notifiers(WRITE); }),
			"Change notifiers of space program of device ':maincpu' were added or removed during a notification\n");
	// The new notifier was registered but must not have been called in the run that added it.
	EXPECT_EQ(later, 0);

	// the direction is free again afterwards
	add = false;
	// The count of 1 shows two things: the failed run did not leave WRITE marked as running, and
	// the notifier added during it stayed in the list.
	space->run_change_notifiers(WRITE);
	EXPECT_EQ(later, 1);

	// An empty function is accepted when it is added. The exception comes from std::function when
	// the run reaches it and tries to call it.
	space->add_change_notifier(nullptr);
	EXPECT_THROW(space->run_change_notifiers(READ), std::bad_function_call);
}

} // namespace address_space_base_test
