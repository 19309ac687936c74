// Values that reach the input system from files: analog positions and
// sensitivities of a recording, the frame time of a saved input block.
// Whatever they hold, nothing overflows and every field reads within its
// range.
#include "input_machine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace outside_values_test {

using namespace inputtest;

// wide, shifted, reversed and wrapping fields at several sensitivities
INPUT_PORTS_START( ranges )
	PORT_START("WIDE")
	PORT_BIT(0xffff, 0x8000, IPT_PADDLE) PORT_MINMAX(0x0000, 0xffff) PORT_SENSITIVITY(50) PORT_CODE(joycode(0, ITEM_ID_XAXIS))
	PORT_START("SHIFTED")
	PORT_BIT(0x0ff0, 0x0800, IPT_AD_STICK_Y) PORT_MINMAX(0x0010, 0x0ff0) PORT_SENSITIVITY(200) PORT_KEYDELTA(10) PORT_CENTERDELTA(3)
	PORT_CODE(joycode(0, ITEM_ID_YAXIS)) PORT_CODE_INC(keycode(ITEM_ID_P))
	PORT_START("PEDAL")
	PORT_BIT(0xff, 0x00, IPT_PEDAL2) PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(25) PORT_KEYDELTA(40) PORT_CENTERDELTA(20) PORT_REVERSE
	PORT_CODE_INC(keycode(ITEM_ID_P))
	PORT_START("DIAL")
	PORT_BIT(0xff, 0x00, IPT_DIAL) PORT_SENSITIVITY(100) PORT_CODE(mousecode(0, ITEM_ID_YAXIS))
	PORT_START("POS")
	PORT_BIT(0x0f, 0x00, IPT_POSITIONAL) PORT_MINMAX(0, 10) PORT_SENSITIVITY(100) PORT_CODE(mousecode(0, ITEM_ID_XAXIS))
INPUT_PORTS_END

struct port_case
{
	const char *tag;
	port_value_t mask;
};
const port_case ports[] = { { ":dev:WIDE", 0xffff }, { ":dev:SHIFTED", 0x0ff0 }, { ":dev:PEDAL", 0xff }, { ":dev:DIAL", 0xff }, { ":dev:POS", 0x0f } };

machine_setup range_setup()
{
	machine_setup setup;
	setup.devices = { { "dev", INPUT_PORTS_NAME(ranges) } };
	return setup;
}

analog_field &analog_of(input_machine &m, const port_case &p)
{
	return *m.field(p.tag, p.mask).live()->analog;
}

void expect_in_range(const analog_field &a, const char *what)
{
	const std::int32_t value = a.apply_settings(a.accum());
	if (!a.wraps())
	{
		EXPECT_GE(value, std::min(a.minval(), a.maxval())) << what;
		EXPECT_LE(value, std::max(a.minval(), a.maxval())) << what;
	}
}

// A recording's frame hands each analog field its position, previous
// position, sensitivity and direction as the file holds them.
TEST(OutsideValues, ExtremeRecordedAnalogValuesStayInRange)
{
	input_machine m(range_setup());
	ASSERT_TRUE(m.start());
	struct recorded { std::int32_t accum, previous, sensitivity; bool reverse; };
	const recorded frames[] = {
		{ INT_MAX, INT_MIN, 1, true },
		{ INT_MIN, INT_MAX, INT_MAX, false },
		{ INT_MAX, INT_MAX, INT_MIN, true },
		{ INT_MIN, INT_MIN, -1, false },
		{ INT_MAX, 0, 100, false },
	};
	for (const port_case &p : ports)
	{
		for (const recorded &r : frames)
		{
			SCOPED_TRACE(p.tag);
			SCOPED_TRACE(r.accum);
			analog_field &a = analog_of(m, p);
			a.set_recorded(r.accum, r.previous, r.sensitivity, r.reverse);
			expect_in_range(a, "as recorded");
			m.port(p.tag).read();
			// keys and the axis move it on from there
			m.item(DEVICE_CLASS_MOUSE, ITEM_ID_YAXIS) = INT_MAX / 2;
			m.press(ITEM_ID_P);
			m.frames(2);
			m.press(ITEM_ID_P, false);
			m.item(DEVICE_CLASS_MOUSE, ITEM_ID_YAXIS) = 0;
			m.frames(2);
			expect_in_range(a, "after frames");
			m.port(p.tag).read();
		}
	}
}

// An input block whose frame time is the most negative second, with a frame
// length to interpolate over: the fields interpolate between their two
// positions and never beyond.
TEST(OutsideValues, SavedFrameTimeOutsideTheMachinesTimeIsNotInterpolatedOver)
{
	input_machine m(range_setup());
	ASSERT_TRUE(m.start());
	m.frames(3);
	ioport_manager &io = m.ioport();
	std::vector<std::uint8_t> block(io.state_size());
	ASSERT_TRUE(io.write_state(block.data(), std::uint32_t(block.size())));

	struct time_case { std::uint32_t seconds; std::uint64_t attoseconds; std::uint64_t delta_nsec; };
	const time_case cases[] = {
		{ 0x80000000U, 0, 16'666'666 },
		{ 0x7fffffffU, 0, 16'666'666 },
		{ 0, ~std::uint64_t(0), 16'666'666 },
		{ 0, 0, std::uint64_t(INT64_MIN) },
	};
	for (const time_case &c : cases)
	{
		SCOPED_TRACE(c.seconds);
		std::vector<std::uint8_t> bad = block;
		for (int i = 0; i < 4; ++i)
			bad[8 + i] = std::uint8_t(c.seconds >> (8 * i));
		for (int i = 0; i < 8; ++i)
		{
			bad[12 + i] = std::uint8_t(c.attoseconds >> (8 * i));
			bad[20 + i] = std::uint8_t(c.delta_nsec >> (8 * i));
		}
		ASSERT_TRUE(io.read_state(bad.data(), std::uint32_t(bad.size()), true));
		ASSERT_TRUE(io.read_state(bad.data(), std::uint32_t(bad.size()), false));
		const std::int32_t between = io.frame_interpolate(10, 20);
		EXPECT_GE(between, 10);
		EXPECT_LE(between, 20);
		EXPECT_EQ(io.frame_interpolate(INT_MIN, INT_MAX), INT_MAX);
		for (const port_case &p : ports)
			expect_in_range(analog_of(m, p), p.tag);
		m.frames(2);
	}
}

} // namespace outside_values_test
