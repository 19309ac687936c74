// Analog fields: host axes and keys into field bits, and the SLAVE's
// pointer ports reaching their write callbacks.
#include "input_machine.h"

#include "emu/emu_exception.h"

#include <gtest/gtest.h>

namespace analog_test {

using namespace inputtest;

// Only the first three entries are given, so indexes 3 to 255 hold zero. The values differ from
// their indexes, which makes a skipped lookup visible.
const port_value_t remap_table[256] = { 0x11, 0x22, 0x33 };

// PADDLE and PADREV share one joystick axis, so a single host value shows the normal and the
// reversed reading side by side. The other ports each have an axis of their own, so a test can
// move one without disturbing the rest.
INPUT_PORTS_START( analogs )
	PORT_START("PADDLE")
	PORT_BIT(0xff, 0x80, IPT_PADDLE) PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(100) PORT_CODE(joycode(0, ITEM_ID_XAXIS))
	PORT_START("PADREV")
	PORT_BIT(0xff, 0x80, IPT_PADDLE) PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(100) PORT_CODE(joycode(0, ITEM_ID_XAXIS)) PORT_REVERSE
	PORT_START("PEDAL")
	PORT_BIT(0xff, 0x00, IPT_PEDAL) PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(100) PORT_KEYDELTA(40) PORT_CENTERDELTA(20)
	PORT_CODE(joycode(0, ITEM_ID_YAXIS)) PORT_CODE_INC(keycode(ITEM_ID_P))
	PORT_START("STICK")
	PORT_BIT(0xff, 0x80, IPT_AD_STICK_X) PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(100) PORT_KEYDELTA(10) PORT_CENTERDELTA(3)
	PORT_CODE(joycode(0, ITEM_ID_ZAXIS)) PORT_CODE_INC(keycode(ITEM_ID_S))
	PORT_START("GUN")
	PORT_BIT(0xff, 0x80, IPT_LIGHTGUN_X) PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(100) PORT_CODE(joycode(0, ITEM_ID_RXAXIS))
	PORT_START("REMAP")
	PORT_BIT(0xff, 0x00, IPT_DIAL) PORT_SENSITIVITY(100) PORT_REMAP_TABLE(remap_table) PORT_INVERT PORT_CODE(mousecode(0, ITEM_ID_YAXIS))
	PORT_START("INTERP")
	PORT_BIT(0xff, 0x80, IPT_PADDLE) PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(100) PORT_CODE(joycode(0, ITEM_ID_RYAXIS))
INPUT_PORTS_END

INPUT_PORTS_START( bad_type )
	PORT_START("BAD")
	PORT_BIT(0xff, 0x00, ioport_type(164)) PORT_SENSITIVITY(100)
INPUT_PORTS_END

INPUT_PORTS_START( empty_range )
	PORT_START("EMPTY")
	PORT_BIT(0xff, 0x10, IPT_PADDLE) PORT_MINMAX(0x10, 0x10) PORT_SENSITIVITY(100)
INPUT_PORTS_END

// two light guns aiming alike, one with the device's crosshair mapper
INPUT_PORTS_START( aimed )
	PORT_START("MAPPED")
	PORT_BIT(0xff, 0x80, IPT_LIGHTGUN_X) PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(100) PORT_CODE(joycode(0, ITEM_ID_RXAXIS))
	PORT_CROSSHAIR(X, 0.5f, 0.25f, 0.0f) PORT_CROSSHAIR_MAPPER_MEMBER(DEVICE_SELF, port_device, crossmap)
	PORT_START("PLAIN")
	PORT_BIT(0xff, 0x80, IPT_LIGHTGUN_X) PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(100) PORT_CODE(joycode(0, ITEM_ID_RXAXIS))
	PORT_CROSSHAIR(X, 0.5f, 0.25f, 0.0f)
INPUT_PORTS_END

port_value_t read_port(input_machine &m, const char *tag) { return m.port(tag).read(); }

TEST(AnalogField, SlavePointerCountsAndWraps)
{
	input_machine m(slave_setup());
	ASSERT_TRUE(m.start());
	port_device &slave = m.dev("slave");
	// Drops whatever was recorded during start, because the comparisons below expect the exact
	// list of changes.
	slave.changes.clear();

	// 1024 relative units are two counts
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = 1024;
	m.frame();
	EXPECT_EQ(read_port(m, ":slave:MOUSEX"), 2U);
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = 0;
	m.frame();
	EXPECT_EQ(read_port(m, ":slave:MOUSEX"), 2U);
	// One entry after two frames shows that the second frame, which added no movement, made no
	// callback. The last two numbers are the old and the new value.
	EXPECT_EQ(slave.changes, (std::vector<port_device::change>{ { "x", 0, 0, 2 } }));

	// below 0 wraps to the top and back
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = -1536;
	// At 512 units a count, -1536 is three counts down: 2 - 3 = -1, which reads as 0xffff in the
	// 16-bit field. The following 512 adds one count and brings it to 0.
	m.frame();
	EXPECT_EQ(read_port(m, ":slave:MOUSEX"), 0xffffU);
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = 512;
	m.frame();
	EXPECT_EQ(read_port(m, ":slave:MOUSEX"), 0U);
	// The three changes are 0 to 2, 2 to 0xffff and 0xffff to 0.
	EXPECT_EQ(slave.changes.size(), 3U);
	EXPECT_EQ(slave.changes.back(), (port_device::change{ "x", 0, 0xffff, 0 }));
	// The axis is relative, so a value left here would add another count, and another "x" entry,
	// on each of the button frames below.
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = 0;

	// buttons reach the callback too
	slave.changes.clear();
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_BUTTON2) = 1;
	// The button stays held over two frames, yet one change is expected: the callback follows
	// transitions, not the held level.
	m.frame();
	m.frame();
	EXPECT_EQ(read_port(m, ":slave:MOUSEBTN") & 0x07, 0x02U);
	EXPECT_EQ(slave.changes, (std::vector<port_device::change>{ { "Button 2", 0, 0, 1 } }));
}

TEST(AnalogField, SlavePointerIncrementKey)
{
	input_machine m(slave_setup());
	ASSERT_TRUE(m.start());
	ioport_field &x = m.field(":slave:MOUSEX", 0xffff);
	// the increment key of mouse X is the right cursor key by default
	ASSERT_EQ(x.seq(SEQ_TYPE_INCREMENT)[0], keycode(ITEM_ID_RIGHT));
	m.press(ITEM_ID_RIGHT);
	m.frame();
	EXPECT_EQ(read_port(m, ":slave:MOUSEX"), 2U);
	m.frame();
	EXPECT_EQ(read_port(m, ":slave:MOUSEX"), 4U);
	// The accumulator keeps 512 units for each count, so the four counts gathered over two frames
	// make 4 * 512 = 2048.
	EXPECT_EQ(x.live()->analog->accum(), 2048);
}

TEST(AnalogField, AbsoluteControls)
{
	machine_setup setup;
	setup.devices = { { "dev", INPUT_PORTS_NAME(analogs) } };
	input_machine m(std::move(setup));
	ASSERT_TRUE(m.start());

	// paddle: both halves scale to their end
	struct row { std::int32_t host; port_value_t paddle; port_value_t reversed; };
	// The centre 0x80 has 128 steps below it but only 127 above, so one scale for both halves
	// could not land exactly on 0x00 and 0xff. Reversing swaps the ends and leaves the centre at
	// 0x80.
	for (const row &r : { row{ -65536, 0x00, 0xff }, row{ 0, 0x80, 0x80 }, row{ 65536, 0xff, 0x00 } })
	{
		SCOPED_TRACE(r.host);
		m.item(DEVICE_CLASS_JOYSTICK, ITEM_ID_XAXIS) = r.host;
		m.frame();
		EXPECT_EQ(read_port(m, ":dev:PADDLE"), r.paddle);
		EXPECT_EQ(read_port(m, ":dev:PADREV"), r.reversed);
	}

	// pedal: single scale, idle at 0, and back there after a key
	EXPECT_EQ(read_port(m, ":dev:PEDAL"), 0U);
	m.press(ITEM_ID_P);
	m.frame();
	EXPECT_GT(read_port(m, ":dev:PEDAL"), 0U);
	m.press(ITEM_ID_P, false);
	for (int i = 0; i < 40; ++i)
		m.frame();
	EXPECT_EQ(read_port(m, ":dev:PEDAL"), 0U);

	// stick: returns by the centre delta and stops at the centre exactly
	m.press(ITEM_ID_S);
	m.frames(3);
	m.press(ITEM_ID_S, false);
	const analog_field &stick = *m.field(":dev:STICK", 0xff).live()->analog;
	std::vector<std::int32_t> back;
	// The limit of 12 frames turns a stick that does not come back to the centre into a failed
	// check instead of an endless loop.
	for (int i = 0; i < 12 && stick.accum() != 0; ++i)
	{
		m.frame();
		back.push_back(stick.accum());
	}
	// The step comparison below reads back[0] and back[1], so a shorter list has to end the test
	// here.
	ASSERT_GE(back.size(), 2U);
	EXPECT_EQ(back.back(), 0);
	// The last step is left out: it stops at the centre and may be shorter than the full centre
	// delta.
	for (std::size_t i = 1; i + 1 < back.size(); ++i)
		EXPECT_EQ(back[i - 1] - back[i], back[0] - back[1]) << i;
	EXPECT_EQ(read_port(m, ":dev:STICK"), 0x80U);

	// light gun: keeps its last absolute value
	m.item(DEVICE_CLASS_JOYSTICK, ITEM_ID_RXAXIS) = 65536;
	m.frame();
	m.frames(2);
	EXPECT_EQ(read_port(m, ":dev:GUN"), 0xffU);
}

// The expected values depend on the order of the two operations. Inverting first would turn value
// 0 into index 0xff, whose table entry is zero, instead of index 0 with its 0x11.
TEST(AnalogField, RemapBeforeInvert)
{
	machine_setup setup;
	setup.devices = { { "dev", INPUT_PORTS_NAME(analogs) } };
	input_machine m(std::move(setup));
	ASSERT_TRUE(m.start());
	// value 0 maps to 0x11, inverted in the mask
	EXPECT_EQ(read_port(m, ":dev:REMAP"), 0xeeU);
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_YAXIS) = 1024;
	m.frame();
	// 1024 units are two counts, so index 2 gives 0x33, which inverts to 0xcc. The final mask
	// removes the high bits that ~ sets in the wider type.
	EXPECT_EQ(read_port(m, ":dev:REMAP"), port_value_t(~0x33U & 0xff));
}

TEST(AnalogField, InterpolatesThroughTheFrame)
{
	machine_setup setup;
	setup.devices = { { "dev", INPUT_PORTS_NAME(analogs) } };
	input_machine m(std::move(setup));
	ASSERT_TRUE(m.start());
	ioport_manager &io = m.ioport();
	// before a frame length is known the new value holds
	EXPECT_EQ(io.frame_interpolate(10, 20), 20);

	// These frames run before the axis moves, so that a frame length is known and the old position
	// is settled when interpolation is tested.
	m.frames(2);
	m.item(DEVICE_CLASS_JOYSTICK, ITEM_ID_RYAXIS) = 65536;
	// halfway through the next frame the field reads the midpoint
	std::vector<port_value_t> seen;
	// The callback captures the locals by reference, so it may only fire while this test body is
	// running; the m.frame() call below is where that happens.
	emu_timer *const probe = m.machine().scheduler().timer_alloc(timer_expired_delegate([&] (void *, std::int32_t) {
		seen.push_back(read_port(m, ":dev:INTERP"));
		seen.push_back(port_value_t(io.frame_interpolate(10, 20)));
	}, "test::probe"));
	const attotime before = m.machine().scheduler().time();
	// 1/120 s is half of a 1/60 s frame, so the probe fires in the middle of the next m.frame().
	probe->adjust(attotime::from_hz(120u));
	m.frame();
	// The midpoint values below hold only if the frame really lasts 1/60 s, so its length is
	// checked first.
	EXPECT_EQ(m.machine().scheduler().time() - before, attotime::from_hz(60u));
	ASSERT_EQ(seen.size(), 2U);
	// The field moves from 0x80 to 0xff, whose midpoint is 191.5; the tolerance of 1 accepts
	// either rounding. The plain call gives exactly 15 between 10 and 20.
	EXPECT_NEAR(int(seen[0]), 0xc0, 1);
	EXPECT_EQ(seen[1], 15U);
}

TEST(AnalogField, RefusedDescriptionsStopTheStart)
{
	struct row { ioport_constructor ports; const char *message; };
	for (const row &r : { row{ INPUT_PORTS_NAME(bad_type), "Unknown analog port type -- don't know if it is absolute or not\n" },
			row{ INPUT_PORTS_NAME(empty_range), "Analog field in port ':dev:EMPTY' mask FF has an empty range\n" } })
	{
		SCOPED_TRACE(r.message);
		machine_setup setup;
		setup.devices = { { "dev", r.ports } };
		input_machine m(std::move(setup));
		devtest::capture_output out;
		EXPECT_FALSE(m.start());
		const auto errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_FALSE(errors.empty());
		// The message already ends in a newline and the report adds its own, hence two at the end.
		EXPECT_EQ(errors.front(), std::string("Fatal error: ") + r.message + "\n");
	}
}

TEST(DigitalJoystick, FourWayRules)
{
	struct row { std::vector<std::vector<input_item_id>> frames; std::uint8_t four; std::uint8_t eight; };
	// Each inner list holds the keys down in one frame. Adding up to a held left switches the
	// four-way result to the new direction, while both arriving together resolve to left. Left and
	// right held together cancel in both results.
	const row rows[] = {
		{ { { ITEM_ID_LEFT }, { ITEM_ID_LEFT, ITEM_ID_UP } }, digital_joystick::UP_BIT, digital_joystick::UP_BIT | digital_joystick::LEFT_BIT },
		{ { { ITEM_ID_LEFT, ITEM_ID_UP } }, digital_joystick::LEFT_BIT, digital_joystick::UP_BIT | digital_joystick::LEFT_BIT },
		{ { { ITEM_ID_LEFT, ITEM_ID_RIGHT } }, 0, 0 },
	};
	for (const row &r : rows)
	{
		// A new machine and stick for each row keep an earlier row's direction from influencing
		// the four-way choice.
		input_machine m(machine_setup{});
		ASSERT_TRUE(m.start());
		input_manager &input = m.machine().input();
		devtest::tree t;
		ioport_port port(":stick");
		digital_joystick stick(0, 0);
		// The order here must match keys below, because one index picks the type, the key and the
		// field's bit: index 2 is left, with mask 1 << 2.
		const ioport_type types[] = { IPT_JOYSTICK_UP, IPT_JOYSTICK_DOWN, IPT_JOYSTICK_LEFT, IPT_JOYSTICK_RIGHT };
		const input_item_id keys[] = { ITEM_ID_UP, ITEM_ID_DOWN, ITEM_ID_LEFT, ITEM_ID_RIGHT };
		for (int dir = 0; dir < 4; ++dir)
			stick.add_axis(port.field_append(types[dir], 0, 1 << dir).add_code(SEQ_TYPE_STANDARD, keycode(keys[dir])));
		for (const auto &frame : r.frames)
		{
			// Releasing everything first makes each list the complete set of held keys. A key
			// present in two successive lists still counts as held, since the stick is not updated
			// between release and press.
			for (input_item_id key : keys)
				m.press(key, false);
			for (input_item_id key : frame)
				m.press(key);
			stick.frame_update(input);
		}
		EXPECT_EQ(stick.current4way(), r.four);
		EXPECT_EQ(stick.current(), r.eight);
	}
}

// The crosshair position: normalised over the range, scaled, offset, then
// through the mapper of the port's device when the field has one.
TEST(AnalogField, CrosshairMapperRemapsTheScaledPosition)
{
	machine_setup setup;
	setup.devices = { { "dev", INPUT_PORTS_NAME(aimed) } };
	input_machine m(std::move(setup));
	ASSERT_TRUE(m.start());
	const ioport_field &mapped = m.field(":dev:MAPPED", 0xff);
	const ioport_field &plain = m.field(":dev:PLAIN", 0xff);
	ASSERT_NE(nullptr, mapped.crosshair_mapper());
	EXPECT_EQ(nullptr, plain.crosshair_mapper());

	m.item(DEVICE_CLASS_JOYSTICK, ITEM_ID_RXAXIS) = 65536;
	m.frames(2);
	port_device &dev = m.dev("dev");
	// The frames above may already have called the mapper, so the check below compares against
	// this count rather than zero.
	const int calls = dev.crossmap_calls;
	// At the top of the range the normalised position is 1, so scale and offset give 1 * 0.5 +
	// 0.25 = 0.75. The mapped port expects the square of that.
	EXPECT_FLOAT_EQ(plain.crosshair_read(), 0.75f);
	EXPECT_FLOAT_EQ(mapped.crosshair_read(), 0.75f * 0.75f);
	// Two crosshairs were read but only the mapped one may reach the device, so the count grows by
	// one.
	EXPECT_EQ(dev.crossmap_calls, calls + 1);

	m.item(DEVICE_CLASS_JOYSTICK, ITEM_ID_RXAXIS) = -65536;
	m.frames(2);
	// At the bottom the normalised position is 0, which leaves only the offset of 0.25; its square
	// is 0.0625.
	EXPECT_FLOAT_EQ(plain.crosshair_read(), 0.25f);
	EXPECT_FLOAT_EQ(mapped.crosshair_read(), 0.0625f);
}

} // namespace analog_test
