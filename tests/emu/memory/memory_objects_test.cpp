// The memory manager and its objects: banks, shares, regions, blocks, and
// the static description of an address space.
#include "memory_space_fixture.h"

#include "emu/emu_exception.h"
#include "emu/memory/hem.h"
#include "emu/state/save.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace memory_objects_test {

using namespace kiro_test;

// Checks the objects a memory manager hands out (banks, shares, regions, anonymous blocks) and the
// plain data of an address space configuration. The fixture supplies a machine, its manager and a
// buffer for banks to point into; tests allocate by full tag, provoke refusals through fatal_text
// and compare the message word for word. What the manager registers for saving is looked up with
// saved, which returns the first entry that matches both tag and name, or null. Banks hold a list
// of base pointers and a selected index, and the bank handlers read through that selection at each
// access.
const save_manager::state_entry *saved(running_machine &machine, const std::string &tag, const std::string &name)
{
	for (const save_manager::state_entry &e : machine.save().entries())
		if (e.tag == tag && e.name == name)
			return &e;
	return nullptr;
}

// The order of the members matters: manager is bound through rig, and base points into block, so
// each must come after the member it uses. The block holds 0x4000 bytes, room for four bank
// entries of 0x1000.
struct memory_objects : ::testing::Test
{
	memory_rig rig;
	memory_manager &manager = rig.machine.memory();
	std::array<std::uint8_t, 0x4000> block{};
	std::uint8_t *const base = block.data();
};

// ---------------------------------------------------------------------------
// banks

TEST_F(memory_objects, configure_entries_grows_one_past_the_last_entry_set)
{
	memory_bank &bank = *manager.bank_alloc(rig.cpu, ":maincpu:bank");
	bank.configure_entries(0, 4, base, 0x1000);

	// The list is sized as first + count + 1, here 0 + 4 + 1 = 5, so there is an entry 4 that
	// exists but has no base.
	ASSERT_EQ(bank.entry_count(), 5);
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(bank.entry_base(i), base + i * 0x1000) << i;
	EXPECT_EQ(bank.entry_base(4), nullptr);
	EXPECT_EQ(bank.entry(), 0);
	EXPECT_EQ(bank.base(), base);

	// Entry 4 is inside the list but null, entry 5 is outside it, and each case has its own
	// message. A refused call must leave the old selection in place.
	EXPECT_EQ(fatal_text([&] { bank.set_entry(4); }), "memory_bank::set_entry called for bank ':maincpu:bank' with invalid bank entry 4");
	EXPECT_EQ(fatal_text([&] { bank.set_entry(5); }), "memory_bank::set_entry called with out-of-range entry 5");
	EXPECT_EQ(bank.entry(), 0);

	bank.set_entry(3);
	EXPECT_EQ(bank.entry(), 3);
	EXPECT_EQ(bank.base(), base + 0x3000);
}

TEST_F(memory_objects, minus_one_selects_nothing_only_on_an_empty_bank)
{
	memory_bank &empty = *manager.bank_alloc(rig.cpu, ":maincpu:empty");
	// With no entries, -1 is accepted without an error and the index stays at 0; it is not stored
	// as -1. Once one entry exists, the same call is out of range.
	EXPECT_EQ(fatal_text([&] { empty.set_entry(-1); }), "");
	EXPECT_EQ(empty.entry(), 0);
	EXPECT_EQ(empty.entry_count(), 0);
	EXPECT_EQ(empty.base(), nullptr);

	memory_bank &full = *manager.bank_alloc(rig.cpu, ":maincpu:full");
	full.configure_entry(0, base);
	EXPECT_EQ(fatal_text([&] { full.set_entry(-1); }), "memory_bank::set_entry called with out-of-range entry -1");
	EXPECT_EQ(full.entry(), 0);
}

TEST_F(memory_objects, set_base_on_an_empty_bank_creates_and_selects_entry_0)
{
	memory_bank &bank = *manager.bank_alloc(rig.cpu, ":maincpu:bank");
	bank.set_base(base + 0x10);
	// The empty list gains one entry and index 0 already points at it, so no set_entry call is
	// needed before base is usable.
	EXPECT_EQ(bank.entry_count(), 1);
	EXPECT_EQ(bank.entry(), 0);
	EXPECT_EQ(bank.base(), base + 0x10);

	// on a bank with entries it replaces the current one only
	bank.configure_entry(1, base + 0x20);
	bank.set_entry(1);
	bank.set_base(base + 0x30);
	EXPECT_EQ(bank.entry_base(0), base + 0x10);
	EXPECT_EQ(bank.base(), base + 0x30);

	EXPECT_EQ(fatal_text([&] { bank.set_base(nullptr); }), "memory_bank::set_base called nullptr base");
}

TEST_F(memory_objects, configure_entry_leaves_earlier_entries_null_and_the_selection_alone)
{
	memory_bank &bank = *manager.bank_alloc(rig.cpu, ":maincpu:bank");
	bank.configure_entry(3, base);
	// A single entry grows the list to index + 1, here 3 + 1 = 4, without the spare null entry
	// that configure_entries leaves at the end. Entry 0 stays selected although it is null, so
	// base is null too.
	ASSERT_EQ(bank.entry_count(), 4);
	for (int i = 0; i < 3; i++)
		EXPECT_EQ(bank.entry_base(i), nullptr) << i;
	EXPECT_EQ(bank.entry_base(3), base);
	EXPECT_EQ(bank.entry(), 0);
	EXPECT_EQ(bank.base(), nullptr);

	// configuring the selected entry moves the current base with it
	bank.configure_entry(0, base + 8);
	EXPECT_EQ(bank.base(), base + 8);
}

TEST_F(memory_objects, negative_entries_are_refused_with_the_configure_text)
{
	memory_bank &bank = *manager.bank_alloc(rig.cpu, ":maincpu:bank");
	EXPECT_EQ(fatal_text([&] { bank.configure_entry(-1, base); }), "memory_bank::configure_entry called with out-of-range entry -1");
	// The range -2, -1, 0 ends on a valid index, yet the call stops at its first entry and adds
	// nothing, as the count below shows.
	EXPECT_EQ(fatal_text([&] { bank.configure_entries(-2, 3, base, 0x10); }), "memory_bank::configure_entry called with out-of-range entry -2");
	EXPECT_EQ(bank.entry_count(), 0);

	// a count of 0 sets nothing but still grows the list
	bank.configure_entries(2, 0, base, 0x10);
	// The same sizing rule applies with a count of 0: 2 + 0 + 1 = 3 entries, all of them null.
	EXPECT_EQ(bank.entry_count(), 3);
	EXPECT_EQ(bank.entry_base(2), nullptr);
}

TEST_F(memory_objects, banks_are_named_saved_and_unique)
{
	memory_bank &bank = *manager.bank_alloc(rig.cpu, ":maincpu:bank");
	EXPECT_EQ(bank.name(), "Bank ':maincpu:bank'");
	EXPECT_EQ(bank.tag(), ":maincpu:bank");
	EXPECT_EQ(manager.bank_find(":maincpu:bank"), &bank);
	// Lookup takes the full tag; a bare name is not resolved against a device.
	EXPECT_EQ(manager.bank_find("bank"), nullptr);

	const save_manager::state_entry *const item = saved(rig.machine, ":maincpu:bank", "m_curentry");
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(item->module, "memory");
	EXPECT_EQ(item->index, 0u);
	// The saved item is the bank's live index itself, so a restore changes it without going
	// through set_entry. The base pointer is not brought along, which is why a post-load step has
	// to follow.
	EXPECT_EQ(item->address, &bank.curentry_item());
	EXPECT_EQ(item->valsize, 4u);
	EXPECT_EQ(item->valcount, 1u);
	EXPECT_EQ(item->blockcount, 1u);
	EXPECT_EQ(item->device, &rig.cpu);

	// The failed second allocation must not replace or remove the first bank.
	EXPECT_EQ(fatal_text([&] { manager.bank_alloc(rig.cpu, ":maincpu:bank"); }), "bank_alloc called with duplicate bank name \":maincpu:bank\"\n");
	EXPECT_EQ(manager.bank_find(":maincpu:bank"), &bank);
}

// A restored index is outside data: the post-load step puts a bad one back to 0.
TEST_F(memory_objects, post_load_refuses_a_restored_index_outside_the_usable_entries)
{
	memory_bank &bank = *manager.bank_alloc(rig.cpu, ":maincpu:bank");
	// These two calls make a list of four: the first leaves three entries, 0 + 2 + 1, and the
	// second extends it to index 3. Entries 0, 1 and 3 are then usable.
	bank.configure_entries(0, 2, base, 0x100);
	bank.configure_entry(3, base + 0x300);   // entry 2 stays null

	struct row { std::int32_t restored; int expected; bool warns; };
	const row rows[] = {
		{ 1, 1, false },
		{ 3, 3, false },
		{ 2, 0, true },             // null entry
		{ 4, 0, true },             // past the list
		{ -7, 0, true },
		{ 0x7fffffff, 0, true },
	};
	for (const row &r : rows)
	{
		// A capture for each row keeps the warning count below to that row alone.
		devtest::capture_output out;
		// Writing the item directly does what a restore does: the index changes with no range
		// check, and base is stale until the post-load step runs. The value 0x7fffffff is the
		// largest index, where adding 1 would overflow.
		bank.curentry_item() = r.restored;
		rig.machine.save().dispatch_postload();
		EXPECT_EQ(bank.entry(), r.expected) << r.restored;
		EXPECT_EQ(bank.base(), bank.entry_base(r.expected)) << r.restored;
		const auto warnings = out.on(OSD_OUTPUT_CHANNEL_WARNING);
		if (r.warns)
		{
			ASSERT_EQ(warnings.size(), 1u) << r.restored;
			EXPECT_THAT(warnings[0], ::testing::HasSubstr(":maincpu:bank")) << r.restored;
		}
		else
			EXPECT_TRUE(warnings.empty()) << r.restored;
	}

	// an empty bank at entry 0 is its normal state, not an error
	memory_bank &empty = *manager.bank_alloc(rig.cpu, ":maincpu:empty");
	devtest::capture_output out;
	// Called directly, so the output captured here comes from this bank alone.
	empty.postload();
	EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_WARNING).empty());
	EXPECT_EQ(empty.base(), nullptr);
}

TEST_F(memory_objects, a_bank_handler_follows_the_selected_entry_at_the_next_access)
{
	auto space = rig.space<1>();
	std::array<std::uint16_t, 4> zero{ 0x1111, 0x1112 }, one{ 0x2221, 0x2222 };
	memory_bank &bank = *manager.bank_alloc(rig.cpu, ":maincpu:bank");
	bank.configure_entry(0, zero.data());
	bank.configure_entry(1, one.data());

	// The handlers are made with new and given up through release_reference at the end of the
	// test, not with delete.
	auto *const rh = new handler_entry_read_memory_bank<1, 0>(space.get(), 0, bank);
	auto *const wh = new handler_entry_write_memory_bank<1, 0>(space.get(), 0, bank);
	rh->set_address_info(0x8000, 0x7);
	wh->set_address_info(0x8000, 0x7);
	// Width 1 means 16-bit units, two addresses each. Address 0x8002 is offset 2 from the start
	// 0x8000, so it reads unit 1 of the selected array, zero[1].
	EXPECT_EQ(rh->read(0x8002, 0xffff), 0x1112);
	// Only the bank changes here; the same handlers must see the new entry without being set up
	// again.
	bank.set_entry(1);
	EXPECT_EQ(rh->read(0x8002, 0xffff), 0x2222);
	wh->write(0x8000, 0xabcd, 0x00ff);
	// The mask 0x00ff lets only the low byte through: 0x2221 keeps its 0x22 and takes 0xcd from
	// 0xabcd.
	EXPECT_EQ(one[0], 0x22cd);
	EXPECT_EQ(zero[0], 0x1111);
	// An odd address gives the pointer to the unit that holds it: offset 3 lies in unit 1.
	EXPECT_EQ(rh->get_ptr(0x8003), &one[1]);
	EXPECT_EQ(rh->name(), "Bank ':maincpu:bank'");
	EXPECT_EQ(wh->name(), "Bank ':maincpu:bank'");
	rh->release_reference();
	wh->release_reference();
}

// A bank with no usable entry reads the unmap value, drops writes, gives no pointer.
TEST_F(memory_objects, a_bank_without_a_current_base_reads_the_unmap_value)
{
	auto space = rig.space<1>();
	// All 64 bits are set, so the value shows as 0xffff once it is cut down to the 16-bit bus.
	space->set_unmap(0xffffffffffffffffu);
	memory_bank &bank = *manager.bank_alloc(rig.cpu, ":maincpu:bank");
	handler_entry_read_memory_bank<1, 0> rh(space.get(), 3, bank);
	handler_entry_write_memory_bank<1, 0> wh(space.get(), 3, bank);
	rh.set_address_info(0, 0xff);
	wh.set_address_info(0, 0xff);

	EXPECT_EQ(rh.read(2, 0xffff), 0xffff);
	// The flags given at construction, 3 here, are still returned when there is no memory behind
	// the bank.
	EXPECT_EQ(rh.read_flags(2, 0xffff), std::make_pair(std::uint16_t(0xffff), std::uint16_t(3)));
	EXPECT_EQ(wh.write_flags(2, 0x1234, 0xffff), 3);
	EXPECT_EQ(rh.get_ptr(2), nullptr);
	EXPECT_EQ(wh.get_ptr(2), nullptr);

	// entry 0 unset while entry 1 exists: still no base
	bank.configure_entry(1, base);
	// Configuring entry 1 does not select it, so index 0 is still current and still null.
	EXPECT_EQ(rh.read(2, 0xffff), 0xffff);
	EXPECT_EQ(rh.get_ptr(2), nullptr);
}

// ---------------------------------------------------------------------------
// shares, regions and blocks

TEST_F(memory_objects, compare_reports_the_first_mismatch_only)
{
	memory_share &share = *manager.share_alloc(rig.cpu, ":maincpu:sh", 16, 0x100, ENDIANNESS_BIG);
	memory_share &share8 = *manager.share_alloc(rig.cpu, ":maincpu:sh8", 8, 0x100, ENDIANNESS_LITTLE);

	struct row { memory_share *share; std::uint8_t width; std::uint32_t bytes; endianness_t endian; const char *text; };
	// The checks run in the order width, size, endianness. The second row differs in all three and
	// reports the width; the third differs in two and reports the size. Widths are printed in
	// decimal and sizes in hex. An 8-bit share has no byte order to get wrong, so share8 matches
	// either endianness.
	const row rows[] = {
		{ &share, 16, 0x100, ENDIANNESS_BIG, "" },
		{ &share, 8, 0x80, ENDIANNESS_LITTLE, "share :maincpu:sh found with unexpected width (expected 8, found 16)" },
		{ &share, 16, 0x80, ENDIANNESS_LITTLE, "share :maincpu:sh found with unexpected size (expected 80, found 100)" },
		{ &share, 16, 0x100, ENDIANNESS_LITTLE, "share :maincpu:sh found with unexpected endianness (expected little, found big)" },
		{ &share8, 8, 0x100, ENDIANNESS_BIG, "" },
		{ &share8, 8, 0x100, ENDIANNESS_LITTLE, "" },
	};
	for (const row &r : rows)
		EXPECT_EQ(r.share->compare(r.width, r.bytes, r.endian), r.text) << r.text;
}

TEST_F(memory_objects, a_share_is_a_saved_zero_filled_block)
{
	// The count is taken first because only the one block added by the share matters here.
	const std::size_t blocks = manager.block_count();
	memory_share &share = *manager.share_alloc(rig.cpu, ":maincpu:sh", 16, 0x11, ENDIANNESS_BIG);
	EXPECT_EQ(manager.block_count(), blocks + 1);
	EXPECT_EQ(manager.share_find(":maincpu:sh"), &share);
	EXPECT_EQ(share.bytes(), 0x11u);
	EXPECT_EQ(share.bitwidth(), 16);
	EXPECT_EQ(share.bytewidth(), 2);
	EXPECT_EQ(share.endianness(), ENDIANNESS_BIG);
	const auto *const bytes = static_cast<const std::uint8_t *>(share.ptr());
	for (int i = 0; i < 0x11; i++)
		ASSERT_EQ(bytes[i], 0) << i;

	// saved under the device, index 0, the share's tag as the item name;
	// an odd byte count gives whole units only
	const save_manager::state_entry *const item = saved(rig.machine, ":maincpu", ":maincpu:sh");
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(item->module, "memory");
	EXPECT_EQ(item->index, 0u);
	EXPECT_EQ(item->address, share.ptr());
	EXPECT_EQ(item->valsize, 2u);
	// The share has 0x11 = 17 bytes in units of 2, and 17 / 2 gives 8 whole units.
	EXPECT_EQ(item->valcount, 8u);
	EXPECT_EQ(item->blockcount, 1u);
	EXPECT_EQ(item->stride, 0u);
}

TEST_F(memory_objects, a_duplicate_share_fails_before_any_block_is_made)
{
	manager.share_alloc(rig.cpu, ":maincpu:sh", 8, 0x10, ENDIANNESS_BIG);
	// Both counts are taken after the first share exists. If the name were checked only after
	// allocating or registering, one of them would have moved by the end.
	const std::size_t blocks = manager.block_count();
	const int items = rig.machine.save().registration_count();
	EXPECT_EQ(fatal_text([&] { manager.share_alloc(rig.cpu, ":maincpu:sh", 8, 0x10, ENDIANNESS_BIG); }),
			"share_alloc called with duplicate share name \":maincpu:sh\"\n");
	EXPECT_EQ(manager.block_count(), blocks);
	EXPECT_EQ(rig.machine.save().registration_count(), items);
}

TEST_F(memory_objects, shares_of_each_width_have_their_unit_size)
{
	struct row { std::uint8_t width; std::uint8_t bytewidth; std::uint32_t valcount; };
	// The unit count is the size over the unit width, for example 0x40 / 4 = 0x10 for 32 bits.
	const row rows[] = { { 8, 1, 0x40 }, { 16, 2, 0x20 }, { 32, 4, 0x10 }, { 64, 8, 8 } };
	for (const row &r : rows)
	{
		// Each width needs its own tag, since a repeated share name is fatal.
		const std::string tag = ":maincpu:w" + std::to_string(r.width);
		memory_share &share = *manager.share_alloc(rig.cpu, tag, r.width, 0x40, ENDIANNESS_BIG);
		EXPECT_EQ(share.bytewidth(), r.bytewidth);
		const save_manager::state_entry *const item = saved(rig.machine, ":maincpu", tag);
		ASSERT_NE(item, nullptr);
		EXPECT_EQ(item->valsize, r.bytewidth);
		EXPECT_EQ(item->valcount, r.valcount);
	}
	// A width of 12 bits is no unit size, and the allocation refuses it with a fatal error.
	EXPECT_THAT(fatal_text([&] { manager.allocate_memory(rig.cpu, 0, "odd", 12, 0x10); }), ::testing::HasSubstr("invalid width 12"));
}

TEST_F(memory_objects, regions_are_zero_filled_unique_and_freed_by_name)
{
	// Regions take their width in bytes, unlike shares, which take it in bits; 2 here reads back
	// as a bitwidth of 16.
	memory_region &rom = *manager.region_alloc(":maincpu", 0x100, 2, ENDIANNESS_BIG);
	EXPECT_EQ(rom.bytes(), 0x100u);
	EXPECT_EQ(rom.bytewidth(), 2);
	EXPECT_EQ(rom.bitwidth(), 16);
	EXPECT_EQ(rom.endianness(), ENDIANNESS_BIG);
	EXPECT_EQ(rom.name(), ":maincpu");
	ASSERT_NE(rom.base(), nullptr);
	EXPECT_EQ(rom.end(), rom.base() + 0x100);
	for (std::uint32_t i = 0; i < rom.bytes(); i++)
		ASSERT_EQ(rom.base()[i], 0) << i;

	// A length of 0 still makes a region object, but one with a null base, so callers must look at
	// bytes before they read.
	memory_region &empty = *manager.region_alloc(":empty", 0, 1);
	EXPECT_EQ(empty.base(), nullptr);
	EXPECT_EQ(empty.bytes(), 0u);

	EXPECT_EQ(fatal_text([&] { manager.region_alloc(":maincpu", 0x10, 1); }), "region_alloc called with duplicate region name \":maincpu\"\n");

	// regions are not saved
	EXPECT_EQ(saved(rig.machine, ":maincpu", ":maincpu"), nullptr);

	manager.region_free(":maincpu");
	EXPECT_EQ(manager.region_find(":maincpu"), nullptr);
	manager.region_free(":maincpu");    // gone already: ignored
	// Freeing released the name, so allocating it again is not a duplicate.
	EXPECT_NE(manager.region_alloc(":maincpu", 0x10, 1), nullptr);
}

TEST_F(memory_objects, anonymous_ram_is_named_after_its_range_and_saved_per_space)
{
	auto space = rig.space<1>();
	// Anonymous memory is saved but does not count as a share, so this number must not change.
	const std::size_t shares = manager.shares().size();
	void *const ram = manager.anonymous_alloc(*space, 0x80000, 16, 0, 0x7ffff);
	ASSERT_NE(ram, nullptr);
	EXPECT_EQ(manager.shares().size(), shares);

	// The item name is the range in lower-case hex without leading zeros, start and end joined by
	// a dash. A prefix, as in the second block below, goes directly in front of it.
	const save_manager::state_entry *const item = saved(rig.machine, ":maincpu", "0-7ffff");
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(item->module, "memory");
	EXPECT_EQ(item->index, 0u);
	EXPECT_EQ(item->address, ram);
	EXPECT_EQ(item->valsize, 2u);
	EXPECT_EQ(item->valcount, 0x40000u);

	// two blocks may carry one name; neither is found by it
	void *const again = manager.anonymous_alloc(*space, 0x10, 16, 0xabc0, 0xabcf, "k");
	EXPECT_NE(again, ram);
	EXPECT_NE(saved(rig.machine, ":maincpu", "kabc0-abcf"), nullptr);
}

TEST_F(memory_objects, blocks_and_objects_outlive_each_other_until_the_manager_goes)
{
	// a manager of its own, torn down here: the sanitizer sees every free
	auto own = std::make_unique<memory_manager>(rig.machine);
	EXPECT_EQ(own->machine(), &rig.machine);
	own->region_alloc(":r", 0x20, 1);
	memory_share &share = *own->share_alloc(rig.cpu, ":s", 8, 0x20, ENDIANNESS_BIG);
	memory_bank &bank = *own->bank_alloc(rig.cpu, ":b");
	// The bank points into the share's memory, so the manager is torn down with one of its objects
	// still referring to another's storage.
	bank.configure_entry(0, share.ptr());
	for (int i = 0; i < 8; i++)
		own->allocate_memory(rig.cpu, i, "blk", 8, 0x40);
	// One block comes from the share and eight from the loop; the region is not counted among the
	// blocks.
	EXPECT_EQ(own->block_count(), 9u);
	std::memset(share.ptr(), 0x5a, 0x20);
	own.reset();
}

// ---------------------------------------------------------------------------
// address space configuration

TEST(address_space_config_test, the_three_constructors)
{
	const address_space_config dflt;
	EXPECT_STREQ(dflt.name(), "unknown");
	EXPECT_EQ(dflt.endianness(), ENDIANNESS_LITTLE);
	EXPECT_EQ(dflt.data_width(), 0);
	EXPECT_EQ(dflt.addr_width(), 0);
	EXPECT_EQ(dflt.addr_shift(), 0);
	EXPECT_EQ(dflt.logaddr_width(), 0);
	EXPECT_EQ(dflt.page_shift(), 0);
	EXPECT_FALSE(dflt.is_octal());
	EXPECT_TRUE(dflt.internal_map().isnull());

	int calls = 0;
	const address_map_constructor map([&calls] (address_map &) { calls++; }, "internal");
	// The short form has no logical width argument, so it takes the address width, 24, and a page
	// shift of 0.
	const address_space_config shrt("program", ENDIANNESS_BIG, 16, 24, 0, map);
	EXPECT_STREQ(shrt.name(), "program");
	EXPECT_EQ(shrt.endianness(), ENDIANNESS_BIG);
	EXPECT_EQ(shrt.data_width(), 16);
	EXPECT_EQ(shrt.addr_width(), 24);
	EXPECT_EQ(shrt.logaddr_width(), 24);
	EXPECT_EQ(shrt.page_shift(), 0);
	EXPECT_FALSE(shrt.is_octal());
	EXPECT_STREQ(shrt.internal_map().name(), "internal");

	// The long form sets the logical width and page shift apart from the physical width: 32
	// address bits, 24 logical bits, pages of 1 << 12 units.
	const address_space_config full("cpu_space", ENDIANNESS_BIG, 16, 32, -1, 24, 12, map);
	EXPECT_EQ(full.addr_width(), 32);
	EXPECT_EQ(full.addr_shift(), -1);
	EXPECT_EQ(full.logaddr_width(), 24);
	EXPECT_EQ(full.page_shift(), 12);
	EXPECT_FALSE(full.is_octal());
	EXPECT_FALSE(full.internal_map().isnull());
}

TEST(address_space_config_test, units_to_bytes_follows_the_shift)
{
	struct row { std::int8_t shift; bus_addr_t bytes; };
	// A negative shift multiplies and a positive one divides: 0x400 << 3 = 0x2000 for -3, and
	// 0x400 >> 2 = 0x100 for 2.
	const row rows[] = { { 0, 0x400 }, { -1, 0x800 }, { -3, 0x2000 }, { 2, 0x100 }, { 3, 0x80 } };
	for (const row &r : rows)
	{
		const address_space_config config("s", ENDIANNESS_BIG, 16, 24, r.shift);
		// The cast makes a failure print the shift as a number; an int8_t would print as a
		// character.
		EXPECT_EQ(config.units_to_bytes(0x400), r.bytes) << int(r.shift);
	}
}

} // namespace memory_objects_test
