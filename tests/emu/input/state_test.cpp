// The "INPT" block of host save states.
#include "input_machine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace input_state_test {

using namespace inputtest;

// Takes the input system's save block, feeds it back whole, damaged or in check-only mode, and
// compares blocks and port values. take() sizes its vector from state_size() because reading and
// writing refuse a length even one byte off. The port set below adds a custom-read field, an
// impulse button and a change callback to the plain pointer ports, so the round trip covers more
// than analog movement.
INPUT_PORTS_START( with_lists )
	PORT_START("IO")
	PORT_BIT(0x0f, 0x00, IPT_OTHER) PORT_NAME("custom") PORT_CUSTOM_MEMBER(port_device, custom)
	PORT_BIT(0x30, 0x00, IPT_BUTTON1) PORT_NAME("b") PORT_CODE(keycode(ITEM_ID_A)) PORT_IMPULSE(5)
	PORT_CHANGED_MEMBER(DEVICE_SELF, port_device, changed, 0)
INPUT_PORTS_END

std::vector<std::uint8_t> take(ioport_manager &io)
{
	std::vector<std::uint8_t> block(io.state_size());
	EXPECT_TRUE(io.write_state(block.data(), std::uint32_t(block.size())));
	return block;
}

TEST(InputState, SizesFollowThePorts)
{
	{
		input_machine m(machine_setup{});
		ASSERT_TRUE(m.start());
		// With no ports the block is just its fixed part: 4 bytes of tag, 4 of version, 4 of
		// seconds, 8 of attoseconds and 8 of frame length.
		EXPECT_EQ(m.ioport().state_size(), 28U);
		const std::vector<std::uint8_t> block = take(m.ioport());
		EXPECT_EQ(std::memcmp(block.data(), "INPT\x01\0\0\0", 8), 0);
	}
	{
		// MOUSEX and MOUSEY: 8 + 6 + 4 + 18 each; MOUSEBTN: 8 + 4 x 6 + 3 x 4
		input_machine m(slave_setup());
		ASSERT_TRUE(m.start());
		// The fixed 28 bytes, 36 for each axis port and 44 for the buttons: 28 + 72 + 44 = 144.
		EXPECT_EQ(m.ioport().state_size(), 144U);
	}
}

TEST(InputState, RefusedBlocksChangeNothing)
{
	input_machine m(slave_setup());
	ASSERT_TRUE(m.start());
	ioport_manager &io = m.ioport();
	std::vector<std::uint8_t> block = take(io);

	// lengths one off either way
	std::vector<std::uint8_t> longer(block.size() + 1, 0xaa);
	EXPECT_FALSE(io.write_state(longer.data(), std::uint32_t(longer.size())));
	// The 0xaa filling shows that a refused write has not touched the buffer, not even in part.
	EXPECT_EQ(longer, std::vector<std::uint8_t>(block.size() + 1, 0xaa));
	EXPECT_FALSE(io.write_state(longer.data(), std::uint32_t(block.size() - 1)));

	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = 4096;
	m.frame();
	const port_value_t moved = m.port(":slave:MOUSEX").read();
	ASSERT_EQ(moved, 8U);
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = 0;
	const std::vector<std::uint8_t> moved_block = take(io);
	ASSERT_NE(moved_block, block);

	std::vector<std::uint8_t> copy = block;
	copy.push_back(0);
	EXPECT_FALSE(io.read_state(copy.data(), std::uint32_t(copy.size()), false));
	EXPECT_FALSE(io.read_state(block.data(), std::uint32_t(block.size() - 1), false));
	copy = block;
	copy[4] = 2;
	EXPECT_FALSE(io.read_state(copy.data(), std::uint32_t(copy.size()), false));
	copy = block;
	copy[0] = 'X';
	EXPECT_FALSE(io.read_state(copy.data(), std::uint32_t(copy.size()), false));
	// With true the block is only checked: it is accepted, yet the port still reads 8 and a new
	// block equals moved_block.
	EXPECT_TRUE(io.read_state(block.data(), std::uint32_t(block.size()), true));
	EXPECT_EQ(m.port(":slave:MOUSEX").read(), moved);
	EXPECT_EQ(take(io), moved_block);

	EXPECT_TRUE(io.read_state(block.data(), std::uint32_t(block.size()), false));
	EXPECT_EQ(m.port(":slave:MOUSEX").read(), 0U);
}

TEST(InputState, RoundTripRestoresEveryValue)
{
	machine_setup setup;
	setup.devices = { { "slave", INPUT_PORTS_NAME(slave_pointer) }, { "dev", INPUT_PORTS_NAME(with_lists) } };
	input_machine m(std::move(setup));
	ASSERT_TRUE(m.start());
	ioport_manager &io = m.ioport();

	// some of everything: analog movement, an impulse under way, a custom
	// read value, written outputs
	m.dev("dev").custom_value = 9;
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = 1536;
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_YAXIS) = -512;
	m.press(ITEM_ID_A);
	// Two frames use up only part of the impulse of 5, so its count is still above zero when the
	// block is taken.
	m.frames(2);
	m.port(":dev:IO").write(0x1234);
	m.port(":dev:IO").read();
	const std::vector<std::uint8_t> saved = take(io);
	const ioport_field &b = m.field(":dev:IO", 0x30);
	const std::uint8_t impulse = b.live()->impulse;
	ASSERT_GT(impulse, 0);
	const port_value_t x = m.port(":slave:MOUSEX").read();
	const port_value_t y = m.port(":slave:MOUSEY").read();
	const analog_field::state ax = m.field(":slave:MOUSEX", 0xffff).live()->analog->get_state();

	// move everything on
	m.dev("dev").custom_value = 3;
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = 5120;
	m.press(ITEM_ID_A, false);
	m.frames(6);
	m.port(":dev:IO").write(0);
	ASSERT_NE(take(io), saved);

	ASSERT_TRUE(io.read_state(saved.data(), std::uint32_t(saved.size()), false));
	// Compared before another frame runs, since a frame could move the fields on again.
	EXPECT_EQ(take(io), saved);
	EXPECT_EQ(m.port(":slave:MOUSEX").live().analoglist.front()->get_state().accum, ax.accum);
	EXPECT_EQ(b.live()->impulse, impulse);
	EXPECT_TRUE(b.live()->last);
	EXPECT_EQ(m.port(":dev:IO").output_value(), 0x1234U);
	// The 9 comes from the block; the device itself still holds 3.
	EXPECT_EQ(m.port(":dev:IO").live().readlist.front().oldval(), 9U);
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = 0;
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_YAXIS) = 0;
	(void)x;
	(void)y;
}

} // namespace input_state_test
