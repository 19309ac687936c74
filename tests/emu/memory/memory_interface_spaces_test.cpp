// The address spaces a memory interface owns, and the one-entry map that
// places a device map into a live space.
#include "memory_space_fixture.h"

#include "emu/emu_exception.h"
#include "emu/memory/address_map.h"
#include "emu/memory/memory_interface.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiro_test::memory_rig;
using kiro_test::memory_test_space;

// Checks how a device's memory interface creates and hands out live spaces, then how an address
// map can be built straight over one of them. Each test makes its own memory_rig, takes the
// interface view of its cpu through memory_of, and has to call allocate before space can succeed.
// The allocated object is a memory_test_space, which fails the running test if an install or
// access member is reached.
device_memory_interface &memory_of(devtest::bus_device &dev) { return dev; }

TEST(memory_interface_spaces, allocated_spaces_are_owned_by_number)
{
	memory_rig rig;
	device_memory_interface &memory = memory_of(rig.cpu);
	EXPECT_FALSE(memory.has_space(0));
	EXPECT_EQ(kiro_test::fatal_text([&] { memory.space(0); }), "Device ':maincpu' has no address space 0\n");

	auto &space = memory.allocate<memory_test_space<1>>(rig.machine.memory(), 0);
	EXPECT_TRUE(memory.has_space(0));
	EXPECT_FALSE(memory.has_space(1));
	EXPECT_FALSE(memory.has_space(-1));
	EXPECT_EQ(&memory.space(0), &space);
	EXPECT_EQ(space.spacenum(), 0);

	// Number 0 is configured but already taken, while number 2 has no configuration in a rig of
	// one space, so the two refusals carry different texts.
	EXPECT_EQ(kiro_test::fatal_text([&] { memory.allocate<memory_test_space<1>>(rig.machine.memory(), 0); }),
			"Address space 0 of device ':maincpu' already allocated\n");
	EXPECT_EQ(kiro_test::fatal_text([&] { memory.allocate<memory_test_space<1>>(rig.machine.memory(), 2); }),
			"No memory address space configuration found for device ':maincpu', space 2\n");
}

TEST(memory_interface_spaces, one_entry_map_over_a_live_space)
{
	memory_rig rig(16, 24);
	device_memory_interface &memory = memory_of(rig.cpu);
	auto &space = memory.allocate<memory_test_space<1>>(rig.machine.memory(), 0);
	// Bit 8 does not fit an 8-bit map, so 0x1FF has to come out as 0xFF; a map that copied the
	// value whole would show it.
	space.set_unmap(0x1FF);

	devtest::bus_device &sub = rig.t.add<devtest::bus_device>(rig.t.root(), "sub");
	const address_map_constructor regs(&devtest::bus_device::regs, "bus_device::regs", &sub);
	address_map map(space, 0x100, 0x1FF, 0x00FF, 8, 0x40, sub, regs);

	EXPECT_EQ(map.m_spacenum, 0);
	EXPECT_EQ(map.m_device, &sub);
	EXPECT_EQ(map.get_config(), &space.space_config());
	EXPECT_EQ(map.m_unmapval, 0xFF); // the low byte of the space's unmap value
	EXPECT_EQ(map.m_globalmask, space.addrmask());
	ASSERT_EQ(map.count(), 1U);
	const address_map_entry &entry = *map.first();
	EXPECT_EQ(entry.m_addrstart, 0x100U);
	EXPECT_EQ(entry.m_addrend, 0x1FFU);
	// The delegate becomes a submap in both directions, and the empty tag goes with map.m_device,
	// which is already sub.
	EXPECT_EQ(entry.m_read.m_type, HANDLER_SUBMAP);
	EXPECT_EQ(entry.m_write.m_type, HANDLER_SUBMAP);
	EXPECT_STREQ(entry.m_read.m_tag, "");
	EXPECT_EQ(entry.m_mask, 0x00FFU);
	EXPECT_EQ(entry.m_cswidth, 8);
	EXPECT_EQ(entry.m_flags, 0x40);
	EXPECT_FALSE(entry.m_submap_delegate.isnull());
}

} // namespace
