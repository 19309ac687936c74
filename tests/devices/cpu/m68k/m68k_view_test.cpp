// A program reads code and data through a memory view of the 16-bit
// program space and switches the view with a register write: the core's
// cached fetch and data windows must follow the switch at once.
#include "m68k_realspace.h"

#include "m68kasm/view_select.h"

#include "emu/memory/mview.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(M68kView, ARegisterWriteSwitchesWhatTheNextAccessSees)
{
	m68ktest::realspace_machine m;
	memory_view view(m.cpu, "bank");
	m.program->install_view(0x20000, 0x20fff, 0, view);

	// each variant: moveq #n,d2; rts at +0, a data word at +0x100
	std::vector<std::uint16_t> one(0x800, 0x4e71);
	std::vector<std::uint16_t> two(0x800, 0x4e71);
	one[0] = 0x7401;
	two[0] = 0x7402;
	one[1] = two[1] = 0x4e75;
	one[0x80] = 0x1111;
	two[0x80] = 0x2222;
	view[0].install_ram_generic(0x20000, 0x20fff, 0, 0, READWRITE, one.data());
	view[1].install_ram_generic(0x20000, 0x20fff, 0, 0, READWRITE, two.data());
	view.select(0);

	write16o_delegate select(m.cpu);
	select.set([&view] (offs_t, std::uint16_t data) { view.select(data); }, "select");
	m.program->install_write_handler(0xd00000, 0xd00001, 0, 0, 0, select);

	m.load(m68kasm::view_select::image, m68kasm::view_select::image_size);
	ASSERT_TRUE(m.run(200000));
	EXPECT_EQ(m.exit_code, 0u);
	EXPECT_EQ(m.failures, std::vector<std::uint16_t>{});
	EXPECT_EQ(m.checkpoints, (std::vector<std::uint16_t>{ 1, 2 }));
	EXPECT_EQ(view.selected_slot(), 0);
}

} // anonymous namespace
