// The port manager: start-up, reads, the per-frame update of digital
// fields and the write callbacks.
#include "input_machine.h"

#include "emu/emu_exception.h"
#include "emu/input/inputdev.h"
#include "emu/machine/bookkeeping.h"
#include "emu/machine/emuopts.h"
#include "host/services/osdepend.h"

#include "emu/alloc_counter.h"

#include <gtest/gtest.h>

namespace input_manager_test {

using namespace inputtest;

// IN0 gives each kind of digital behaviour its own bit, so a test can press one key and read one
// mask. Bit 0x01 has a default of 0x01 and is therefore active low; the other bits rest at 0. The
// two OUT fields report to the same callback and are told apart by their parameters, 7 and 9.
INPUT_PORTS_START( buttons )
	PORT_START("IN0")
	PORT_BIT(0x01, 0x01, IPT_BUTTON1) PORT_NAME("low") PORT_CODE(keycode(ITEM_ID_A))
	PORT_BIT(0x02, 0x00, IPT_BUTTON2) PORT_NAME("toggle") PORT_CODE(keycode(ITEM_ID_B)) PORT_TOGGLE
	PORT_BIT(0x04, 0x00, IPT_BUTTON3) PORT_NAME("impulse") PORT_CODE(keycode(ITEM_ID_C)) PORT_IMPULSE(3)
	PORT_BIT(0x08, 0x00, IPT_COIN1) PORT_NAME("coin") PORT_CODE(keycode(ITEM_ID_D))
	PORT_BIT(0x10, 0x00, IPT_JOYSTICK_UP) PORT_NAME("up") PORT_CODE(keycode(ITEM_ID_UP)) PORT_4WAY
	PORT_BIT(0x20, 0x00, IPT_JOYSTICK_DOWN) PORT_NAME("down") PORT_CODE(keycode(ITEM_ID_DOWN)) PORT_4WAY
	PORT_BIT(0x40, 0x00, IPT_JOYSTICK_LEFT) PORT_NAME("left") PORT_CODE(keycode(ITEM_ID_LEFT)) PORT_4WAY
	PORT_BIT(0x80, 0x00, IPT_JOYSTICK_RIGHT) PORT_NAME("right") PORT_CODE(keycode(ITEM_ID_RIGHT)) PORT_4WAY
	PORT_START("OUT")
	PORT_BIT(0x0f, 0x00, IPT_OUTPUT) PORT_NAME("lamp") PORT_CHANGED_MEMBER(DEVICE_SELF, port_device, changed, 7)
	PORT_BIT(0x30, 0x00, IPT_BUTTON4) PORT_NAME("echo") PORT_CODE(keycode(ITEM_ID_E)) PORT_CHANGED_MEMBER(DEVICE_SELF, port_device, changed, 9)
INPUT_PORTS_END

INPUT_PORTS_START( player1 )
	PORT_START("P")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1)
	PORT_BIT(0x02, 0x00, IPT_START1)
INPUT_PORTS_END

INPUT_PORTS_START( reader )
	PORT_START("R")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1)
INPUT_PORTS_END

INPUT_PORTS_START( mouse_only )
	PORT_START("M")
	PORT_BIT(0xff, 0x00, IPT_MOUSE_X) PORT_SENSITIVITY(100)
INPUT_PORTS_END

machine_setup buttons_setup(std::function<void (emu_options &)> options = nullptr)
{
	machine_setup setup;
	setup.devices = { { "dev", INPUT_PORTS_NAME(buttons) } };
	setup.options = std::move(options);
	return setup;
}

// Runs the callable and turns a fatal error into its message, so one string comparison checks both
// that it threw and what it said. "(none)" means it returned normally; an exception that is not an
// emu_fatalerror passes through to the test.
std::string fatal_text(const std::function<void ()> &what)
{
	try
	{
		what();
	}
	catch (const emu_fatalerror &err)
	{
		return err.what();
	}
	return "(none)";
}

TEST(IoportManagerStart, ReadsWaitForTheFinalConfigurationPass)
{
	machine_setup setup;
	setup.devices = { { "dev", INPUT_PORTS_NAME(reader) } };
	input_machine m(std::move(setup));
	std::string at_start;
	// Starts at -1 so that a hook that never ran cannot be mistaken for one that saw false, which
	// is stored as 0.
	int frame_updates_seen = -1;
	m.dev().on_start = [&] (port_device &dev) {
		ioport_port &port = *dev.ioport("R");
		at_start = fatal_text([&] { port.read(); });
		// a condition reads its port too
		ioport_condition cond(ioport_condition::EQUALS, "R", 1, 1);
		cond.initialize(dev);
		// Appended to the first result, so the expected text below holds the message twice: once
		// for the direct read and once for the condition.
		at_start += fatal_text([&] { cond.eval(); });
	};
	m.before_start = [&] { frame_updates_seen = int(m.ioport().safe_to_read()); };
	ASSERT_TRUE(m.start());
	EXPECT_EQ(at_start, "Input ports cannot be read at init time!Input ports cannot be read at init time!");
	EXPECT_EQ(frame_updates_seen, 0);
	EXPECT_TRUE(m.ioport().safe_to_read());
	EXPECT_EQ(m.port(":dev:R").read(), 0U);
}

TEST(IoportManagerStart, TypesPlayersAndHostHook)
{
	machine_setup setup;
	setup.devices = { { "one", INPUT_PORTS_NAME(player1) }, { "two", INPUT_PORTS_NAME(player1) } };
	input_machine m(std::move(setup));
	// the host's hook sees the table before the defaults are copied
	std::size_t rows = 0;
	// The hook has to be set before start(), because the table is handed to it during start-up. It
	// captures the local row count by reference.
	m.rig->osd.customize = [&] (std::vector<input_type_entry> &types) {
		for (input_type_entry &entry : types)
			if (entry.type() == IPT_UI_FIRST)
				entry.defseq(SEQ_TYPE_STANDARD) = input_seq{ keycode(ITEM_ID_TAB) };
		rows = types.size();
	};
	ASSERT_TRUE(m.start());

	// The exact size of the type table; adding or removing a type row means changing this number
	// as well.
	EXPECT_EQ(rows, 754U);
	EXPECT_EQ(m.ioport().type_seq(IPT_UI_FIRST, 0), input_seq{ keycode(ITEM_ID_TAB) });
	// Both devices use the same port list, which names no player. The second device's button moves
	// on to player index 1, which shows as "P2" in its name because indexes count from zero.
	EXPECT_EQ(m.field(":one:P", 0x01).player(), 0);
	EXPECT_EQ(m.field(":two:P", 0x01).player(), 1);
	// only controller types are renumbered
	EXPECT_EQ(m.field(":two:P", 0x02).player(), 0);
	EXPECT_EQ(m.field(":two:P", 0x01).name(), "P2 Button 1");
	EXPECT_EQ(m.ioport().count_players(), 2);
	EXPECT_EQ(m.ioport().type_group(IPT_BUTTON1, 1), IPG_PLAYER2);
	// lookups outside the table answer "no entry"
	EXPECT_EQ(m.ioport().type_group(IPT_BUTTON1, 10), IPG_INVALID);
	EXPECT_EQ(m.ioport().type_group(ioport_type(400), 0), IPG_INVALID);
	EXPECT_EQ(m.ioport().type_name(ioport_type(400), 0), "???");
	EXPECT_TRUE(m.ioport().type_seq(ioport_type(400), 11).empty());
}

TEST(IoportManagerFrame, DigitalFields)
{
	input_machine m(buttons_setup());
	ASSERT_TRUE(m.start());
	ioport_port &in0 = m.port(":dev:IN0");
	auto bit = [&] (port_value_t mask) { return (in0.read() & mask) ? 1 : 0; };

	// active low: 1 released, 0 pressed
	EXPECT_EQ(bit(0x01), 1);
	m.press(ITEM_ID_A);
	m.frame();
	EXPECT_EQ(bit(0x01), 0);
	m.press(ITEM_ID_A, false);
	m.frame();
	EXPECT_EQ(bit(0x01), 1);

	// a toggle flips on each press and keeps its bit; the default value
	// carries it, from the next frame on
	std::vector<int> toggle;
	// Five frames: press, hold, release, press, release. The first press flips the state in frame
	// 1 but the bit shows it from frame 2, giving 0, 1. Holding and releasing leave it alone. The
	// second press in frame 4 still reads 1, and frame 5 reads 0.
	for (bool down : { true, true, false, true, false })
	{
		m.press(ITEM_ID_B, down);
		m.frame();
		toggle.push_back(bit(0x02));
	}
	EXPECT_EQ(toggle, (std::vector<int>{ 0, 1, 1, 1, 0 }));

	// an impulse lasts three frames however long it is held; a new press
	// inside them does not restart it
	std::vector<int> impulse;
	// The press in frame 1 gives frames 1 to 3, although the key is up in frame 2 and down again
	// in frame 3. That second press is spent: holding it through frames 4 and 5 reads 0. Only the
	// release in frame 6 lets the press in frame 7 start a new impulse.
	for (bool down : { true, false, true, true, true, false, true, true })
	{
		m.press(ITEM_ID_C, down);
		m.frame();
		impulse.push_back(bit(0x04));
	}
	EXPECT_EQ(impulse, (std::vector<int>{ 1, 1, 1, 0, 0, 0, 1, 1 }));
}

TEST(IoportManagerFrame, CoinImpulseOptionFollowsTheKey)
{
	// With -1 the option overrides the field's own PORT_IMPULSE(3). The key is held for four
	// frames, one more than the impulse would last, so the fourth 1 is what tells the two
	// behaviours apart.
	input_machine m(buttons_setup([] (emu_options &o) { o.set_int_value("coin_impulse", -1); }));
	ASSERT_TRUE(m.start());
	std::vector<int> seen;
	for (bool down : { true, true, true, true, false })
	{
		m.press(ITEM_ID_C, down);
		m.frame();
		seen.push_back((m.port(":dev:IN0").read() & 0x04) ? 1 : 0);
	}
	EXPECT_EQ(seen, (std::vector<int>{ 1, 1, 1, 1, 0 }));
}

TEST(IoportManagerFrame, FourWayJoystick)
{
	for (bool contradictory : { false, true })
	{
		SCOPED_TRACE(contradictory);
		input_machine m(buttons_setup([contradictory] (emu_options &o) { o.set_int_value("joystick_contradictory", contradictory); }));
		ASSERT_TRUE(m.start());
		m.press(ITEM_ID_LEFT);
		m.frame();
		EXPECT_EQ(m.port(":dev:IN0").read() & 0xf0, 0x40U);
		// Left is still held here. By default the four-way stick gives up left for the newly
		// pressed up, 0x10; with joystick_contradictory both bits stay set, 0x50.
		m.press(ITEM_ID_UP);
		m.frame();
		EXPECT_EQ(m.port(":dev:IN0").read() & 0xf0, contradictory ? 0x50U : 0x10U);
	}
}

TEST(IoportManagerFrame, MenuKeepsDigitalFieldsReleased)
{
	input_machine m(buttons_setup());
	ASSERT_TRUE(m.start());
	// The key goes down while the menu is open and is not released afterwards. The active-low bit
	// reads 1, released, during the menu; once the menu closes, the next frame picks up the held
	// key without a new press.
	m.ui().menu_active = true;
	m.press(ITEM_ID_A);
	m.frame();
	EXPECT_EQ(m.port(":dev:IN0").read() & 0x01, 0x01U);
	m.ui().menu_active = false;
	m.frame();
	EXPECT_EQ(m.port(":dev:IN0").read() & 0x01, 0x00U);
}

TEST(IoportManagerFrame, CoinLockout)
{
	for (int lockout : { 1, 0 })
	{
		SCOPED_TRACE(lockout);
		input_machine m(buttons_setup([lockout] (emu_options &o) { o.set_int_value("coin_lockout", lockout); o.set_int_value("verbose", 1); }));
		ASSERT_TRUE(m.start());
		// Locks the coin slot in both passes; the option then decides whether the lock holds. With
		// 1 the pressed key reads as 0, with 0 it gets through as 0x08, and each case has its own
		// popup text.
		m.machine().bookkeeping().coin_lockout_w(0, 1);
		m.press(ITEM_ID_D);
		m.frame();
		EXPECT_EQ(m.port(":dev:IN0").read() & 0x08, lockout ? 0x00U : 0x08U);
		// Has to be an ASSERT: calling back() on an empty vector is undefined.
		ASSERT_FALSE(m.ui().popups.empty());
		EXPECT_EQ(m.ui().popups.back(), std::make_pair(3, std::string(lockout ? "Coinlock disabled coin." : "Coinlock disabled, but broken through coin.")));
	}
}

TEST(IoportManagerFrame, WriteCallbacksOnlyOnChange)
{
	input_machine m(buttons_setup());
	ASSERT_TRUE(m.start());
	port_device &dev = m.dev();
	ioport_port &out = m.port(":dev:OUT");
	// Drops whatever was recorded during start-up, so the lists below hold just the changes this
	// test causes.
	dev.changes.clear();

	out.write(0x05);
	out.write(0x05);
	// The second 0x05 changed nothing and left no record. This masked write takes the lamp's four
	// bits from 5 to 0xa, so three writes give two records of name, parameter, old and new value.
	out.write(0x0a, 0x0f);
	EXPECT_EQ(dev.changes, (std::vector<port_device::change>{ { "lamp", 7, 0, 5 }, { "lamp", 7, 5, 0xa } }));
	dev.changes.clear();

	// the other write-list field hears its bits of each frame's value
	m.frame();
	// The callback gets the field's bits shifted down, so mask 0x30 arrives as 3. Of the four
	// frames, the idle one and the one where the key is merely held record nothing; only the press
	// and the release do.
	m.press(ITEM_ID_E);
	m.frame();
	m.frame();
	m.press(ITEM_ID_E, false);
	m.frame();
	EXPECT_EQ(dev.changes, (std::vector<port_device::change>{ { "echo", 9, 0, 3 }, { "echo", 9, 3, 0 } }));
}

TEST(IoportManagerTypes, SetTypeSeq)
{
	input_machine m(buttons_setup());
	ASSERT_TRUE(m.start());
	ioport_manager &io = m.ioport();
	// A copy, not a reference, since the calls below change the type's sequence and the last step
	// compares against the original.
	const input_seq original = io.type_seq(IPT_BUTTON1, 0);
	const input_type_entry *row = nullptr;
	for (const input_type_entry &entry : io.types())
		if (entry.type() == IPT_BUTTON1 && entry.player() == 0)
			row = &entry;
	ASSERT_NE(row, nullptr);

	// The configuration text separates three states: an empty sequence is stored as "NONE", a
	// custom one by its token, and the default as an empty string. Clearing a sequence is thus not
	// the same as restoring it, which takes the default_code marker below.
	io.set_type_seq(IPT_BUTTON1, 0, SEQ_TYPE_STANDARD, input_seq());
	EXPECT_TRUE(io.type_seq(IPT_BUTTON1, 0).empty());
	EXPECT_EQ(row->cfg(SEQ_TYPE_STANDARD), "NONE");

	io.set_type_seq(IPT_BUTTON1, 0, SEQ_TYPE_STANDARD, input_seq{ keycode(ITEM_ID_Q) });
	EXPECT_EQ(row->cfg(SEQ_TYPE_STANDARD), "KEYCODE_Q");

	io.set_type_seq(IPT_BUTTON1, 0, SEQ_TYPE_STANDARD, input_seq{ input_seq::default_code });
	EXPECT_EQ(io.type_seq(IPT_BUTTON1, 0), original);
	EXPECT_EQ(row->cfg(SEQ_TYPE_STANDARD), "");

	// outside the table nothing happens
	io.set_type_seq(IPT_BUTTON1, 12, SEQ_TYPE_STANDARD, input_seq());
}

TEST(IoportManagerStart, AutoselectDeviceClasses)
{
	struct row { const char *option; bool keyboard_enabled; };
	// The port list has a mouse axis, so the mouse_device option is consulted. A class name that
	// is not recognised ends with the keyboard enabled, while "none" leaves it as the hook below
	// set it, switched off.
	for (const row &r : { row{ "no such class", true }, row{ "none", false } })
	{
		SCOPED_TRACE(r.option);
		machine_setup setup;
		setup.devices = { { "dev", INPUT_PORTS_NAME(mouse_only) } };
		setup.options = [&r] (emu_options &o) { o.set_value("mouse_device", r.option); };
		input_machine m(std::move(setup));
		// the keyboard class starts switched off in this rig
		m.rig->osd.note = [prev = m.rig->osd.note, &m] (const char *what) {
			// The earlier hook is captured before it is replaced and called first, so the rig's
			// own notes go on working.
			prev(what);
			if (std::string(what) == "osd init")
				m.rig->osd.inited->input().device_class(DEVICE_CLASS_KEYBOARD).enable(false);
		};
		ASSERT_TRUE(m.start());
		EXPECT_EQ(m.machine().input().device_class(DEVICE_CLASS_KEYBOARD).enabled(), r.keyboard_enabled);
	}
}

TEST(IoportManagerFrame, ReadsAndFramesDoNotAllocate)
{
	machine_setup setup;
	setup.devices = { { "slave", INPUT_PORTS_NAME(slave_pointer) }, { "dev", INPUT_PORTS_NAME(buttons) } };
	input_machine m(std::move(setup));
	ASSERT_TRUE(m.start());
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = 700;
	m.press(ITEM_ID_A);
	// One frame runs before counting starts, and the ports are looked up beforehand too, so that
	// neither adds to the count.
	m.frame();
	ioport_manager &io = m.ioport();
	ioport_port &x = m.port(":slave:MOUSEX");
	ioport_port &buttons = m.port(":dev:IN0");
	port_value_t sum = 0;

	// the recording callbacks have room for what they will note
	m.dev("slave").changes.reserve(64);
	m.dev("dev").changes.reserve(64);

	alloc_counter::start();
	for (int i = 0; i < 10; ++i)
	{
		// The axis jumps between -300 and 700 on each pass, starting away from the 700 set above,
		// so every frame has a movement to report. Key A changes only every second pass.
		m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = (i & 1) ? 700 : -300;
		m.press(ITEM_ID_A, i & 2);
		io.frame_update();
		for (int r = 0; r < 10; ++r)
			sum += x.read() + buttons.read();
	}
	EXPECT_EQ(alloc_counter::stop(), 0);
	// Shows that the callbacks really ran inside the counted stretch; a count of zero allocations
	// would prove little if the frames had done nothing.
	EXPECT_GE(m.dev("slave").changes.size(), 9U);
	EXPECT_NE(sum, 0U);
}

TEST(IoportManagerStart, HostDevicesOnlyWhileTheMachineInitialises)
{
	input_machine m(machine_setup{});
	ASSERT_TRUE(m.start());
	input_manager &input = m.machine().input();
	input_class &keyboards = input.device_class(DEVICE_CLASS_KEYBOARD);
	EXPECT_EQ(fatal_text([&] { keyboards.add_device("late", "", nullptr); }), "Can only call input_class::add_device at init time!");
	input_device &host = *keyboards.device(0);
	EXPECT_EQ(fatal_text([&] { host.add_item("late", ITEM_ID_F12, [] (void *, void *) { return std::int32_t(0); }, nullptr); }),
			"Can only call input_device::add_item at init time!");
}

TEST(IoportManagerStart, SequencesAreReadWithoutAllocating)
{
	input_machine m(machine_setup{});
	ASSERT_TRUE(m.start());
	input_manager &input = m.machine().input();
	// Reads as A, or B without C, or the first mouse button. Only B is pressed, so the second
	// group matches. Each pass adds 1 for the sequence and 1 for the code value, and 20 passes
	// make 40.
	const input_seq seq{ keycode(ITEM_ID_A), input_seq::or_code, keycode(ITEM_ID_B), input_seq::not_code, keycode(ITEM_ID_C), input_seq::or_code, mousecode(0, ITEM_ID_BUTTON1) };
	m.press(ITEM_ID_B);
	int pressed = 0;
	alloc_counter::start();
	for (int i = 0; i < 20; ++i)
		pressed += input.seq_pressed(seq) + (input.code_value(keycode(ITEM_ID_B)) != 0);
	EXPECT_EQ(alloc_counter::stop(), 0);
	EXPECT_EQ(pressed, 40);
}

INPUT_PORTS_START( rotated_stick )
	PORT_START("J")
	PORT_BIT(0x01, 0x00, IPT_JOYSTICK_UP) PORT_4WAY PORT_ROTATED
	PORT_BIT(0x02, 0x00, IPT_JOYSTICK_DOWN) PORT_4WAY PORT_ROTATED
INPUT_PORTS_END

INPUT_PORTS_START( upright_stick )
	PORT_START("J")
	PORT_BIT(0x01, 0x00, IPT_JOYSTICK_UP) PORT_4WAY
INPUT_PORTS_END

TEST(IoportManagerStart, RotatedStickTakesTheDiagonalMap)
{
	joystick_map diagonal, eight;
	ASSERT_TRUE(diagonal.parse(input_class_joystick::map_4way_diagonal));
	ASSERT_TRUE(eight.parse(input_class_joystick::map_8way));
	struct row { ioport_constructor ports; const char *option; const joystick_map *expected; };
	// A rotated stick gets the diagonal map when the option is "auto" or empty. An upright one
	// gets the eight-way map, and an explicit map in the option wins even over a rotated stick.
	for (const row &r : { row{ INPUT_PORTS_NAME(rotated_stick), "auto", &diagonal }, row{ INPUT_PORTS_NAME(rotated_stick), "", &diagonal },
			row{ INPUT_PORTS_NAME(upright_stick), "auto", &eight }, row{ INPUT_PORTS_NAME(rotated_stick), input_class_joystick::map_8way, &eight } })
	{
		SCOPED_TRACE(r.option);
		machine_setup setup;
		setup.devices = { { "dev", r.ports } };
		setup.options = [&r] (emu_options &o) { o.set_value("joystick_map", r.option); };
		input_machine m(std::move(setup));
		ASSERT_TRUE(m.start());
		// The cast is unchecked and relies on the joystick class holding only joystick devices.
		auto &pad = static_cast<input_device_joystick &>(*m.machine().input().device_class(DEVICE_CLASS_JOYSTICK).device(0));
		EXPECT_EQ(pad.joymap().to_string(), r.expected->to_string());
	}
}

} // namespace input_manager_test
