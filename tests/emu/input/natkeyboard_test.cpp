// Typing text into emulated keyboards: which keys each character presses,
// in which steps and at what emulated times, the queue, the mode and the
// device enables.
#include "input_machine.h"

#include "emu/input/natkeyboard.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/schedule.h"
#include "emu/video/video.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace natkeyboard_test {

using namespace inputtest;

// A shift key, a and A, b and B, return, F1, a caps lock that toggles and
// types c, and every bracket character of "{nothing}" for coded text.
INPUT_PORTS_START( typing_keys )
	PORT_START("K")
	PORT_BIT(0x001, 0x00, IPT_KEYBOARD) PORT_NAME("Shift") PORT_CHAR(UCHAR_SHIFT_1)
	PORT_BIT(0x002, 0x00, IPT_KEYBOARD) PORT_NAME("A") PORT_CHAR('a') PORT_CHAR('A')
	PORT_BIT(0x004, 0x00, IPT_KEYBOARD) PORT_NAME("B") PORT_CHAR('b') PORT_CHAR('B')
	PORT_BIT(0x008, 0x00, IPT_KEYBOARD) PORT_NAME("Return") PORT_CHAR(13)
	PORT_BIT(0x010, 0x00, IPT_KEYBOARD) PORT_NAME("F1") PORT_CHAR(uchar_key(ITEM_ID_F1))
	PORT_BIT(0x020, 0x00, IPT_KEYBOARD) PORT_NAME("Caps") PORT_CHAR('c') PORT_TOGGLE
	PORT_BIT(0x040, 0x00, IPT_KEYBOARD) PORT_NAME("Question") PORT_CHAR('?')
	PORT_BIT(0x080, 0x00, IPT_KEYPAD) PORT_NAME("Pad 1") PORT_CHAR('1')
INPUT_PORTS_END

// upper case only
INPUT_PORTS_START( upper_keys )
	PORT_START("K")
	PORT_BIT(0x01, 0x00, IPT_KEYBOARD) PORT_NAME("A") PORT_CHAR('A')
INPUT_PORTS_END

INPUT_PORTS_START( other_keys )
	PORT_START("K")
	PORT_BIT(0x01, 0x00, IPT_KEYBOARD) PORT_NAME("Q") PORT_CHAR('q')
	PORT_BIT(0x02, 0x00, IPT_KEYPAD) PORT_NAME("Pad 2") PORT_CHAR('2')
INPUT_PORTS_END

INPUT_PORTS_START( plain_buttons )
	PORT_START("IN")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1)
INPUT_PORTS_END

// one change of the keys' pressed state at a time after the first post
struct step
{
	long ms;
	port_value_t keys;
	bool operator==(const step &) const = default;
};

std::ostream &operator<<(std::ostream &os, const step &s)
{
	return os << "{" << s.ms << "ms " << std::hex << s.keys << std::dec << "}";
}

struct typing_rig
{
	explicit typing_rig(ioport_constructor ports = INPUT_PORTS_NAME(typing_keys), std::function<void (emu_options &)> options = nullptr)
	{
		machine_setup setup;
		setup.devices = { { "kbd", ports } };
		setup.options = std::move(options);
		m = std::make_unique<input_machine>(std::move(setup));
		started = m->start();
		// the typing steps run in emulated time only
		if (started)
			m->machine().video().set_throttled(false);
	}

	natural_keyboard &kbd() { return m->machine().natkeyboard(); }
	attotime now() { return m->machine().scheduler().time(); }

	port_value_t keys()
	{
		port_value_t pressed = 0;
		ioport_port *const keyport = m->ioport().port(":kbd:K");
		if (!keyport)
			return 0;
		for (ioport_field &f : keyport->fields())
			if (f.digital_value())
				pressed |= f.mask();
		return pressed;
	}

	// runs the scheduler until the queue is empty, recording each change
	std::vector<step> run(const attotime &since)
	{
		std::vector<step> steps;
		port_value_t last = keys();
		for (int i = 0; i < 100000 && !kbd().empty(); ++i)
		{
			m->machine().scheduler().timeslice();
			const port_value_t now_keys = keys();
			if (now_keys != last)
				steps.push_back({ std::lround((now() - since).as_double() * 1000.0), now_keys });
			last = now_keys;
		}
		return steps;
	}

	std::unique_ptr<input_machine> m;
	bool started = false;
};

TEST(NaturalKeyboard, TypesShiftFirstOneFieldPerStepAndReleasesAtOnce)
{
	typing_rig r;
	ASSERT_TRUE(r.started);
	ASSERT_TRUE(r.kbd().can_post());
	const attotime start = r.now();
	r.kbd().post_utf8("Ab");
	const std::vector<step> expected = {
		{ 50, 0x01 }, { 100, 0x03 }, { 150, 0x00 }, { 200, 0x04 }, { 250, 0x00 },
	};
	EXPECT_EQ(r.run(start), expected);
}

TEST(NaturalKeyboard, LineEndingsAndReplacements)
{
	struct row { const char *name; const char *text; ioport_constructor ports; std::vector<step> steps; };
	const row rows[] = {
		// CR LF folds into one CR, whose release waits 200 ms
		{ "crlf", "\r\na", INPUT_PORTS_NAME(typing_keys), { { 200, 0x08 }, { 400, 0x00 }, { 450, 0x02 }, { 500, 0x00 } } },
		{ "lone lf", "\n", INPUT_PORTS_NAME(typing_keys), { { 200, 0x08 }, { 400, 0x00 } } },
		// a keyboard without lower case types A for a
		{ "upper", "a", INPUT_PORTS_NAME(upper_keys), { { 50, 0x01 }, { 100, 0x00 } } },
		// an accented letter becomes its plain one
		{ "accent", "\xc3\xa0", INPUT_PORTS_NAME(typing_keys), { { 50, 0x02 }, { 100, 0x00 } } },
		// an undecodable byte types as a question mark
		{ "bad byte", "\xff", INPUT_PORTS_NAME(typing_keys), { { 50, 0x40 }, { 100, 0x00 } } },
		// nothing types an unknown character
		{ "unknown", "z", INPUT_PORTS_NAME(typing_keys), { } },
	};
	for (const row &rw : rows)
	{
		typing_rig r(rw.ports);
		ASSERT_TRUE(r.started) << rw.name;
		const attotime start = r.now();
		r.kbd().post_utf8(rw.text);
		EXPECT_EQ(r.run(start), rw.steps) << rw.name;
	}
}

TEST(NaturalKeyboard, CodedTextNamesKeys)
{
	typing_rig r;
	ASSERT_TRUE(r.started);
	const attotime start = r.now();
	r.kbd().post_coded("{enter}{f1}");
	const std::vector<step> expected = { { 200, 0x08 }, { 400, 0x00 }, { 450, 0x10 }, { 500, 0x00 } };
	EXPECT_EQ(r.run(start), expected);

	// what reaches a machine that takes characters itself
	std::u32string taken;
	r.kbd().configure([&taken] (const char32_t *ch, std::size_t count) { taken.append(ch, count); return std::uint32_t(count); }, nullptr, nullptr);
	const struct { const char *text; std::size_t length; std::u32string chars; } rows[] = {
		{ "{enter}{F1}{nothing}", 0, U"\r" + std::u32string(1, char32_t(0x100027)) + U"{nothing}" },
		{ "{ENTER", 0, U"{ENTER" },
		// the closing brace lies past the length
		{ "{tab}", 4, U"{tab" },
		{ "{Space}{QUOTE}{bs}", 0, U" \"\b" },
	};
	for (const auto &rw : rows)
	{
		taken.clear();
		r.kbd().post_coded(rw.text, rw.length);
		r.run(start);
		EXPECT_EQ(taken, rw.chars) << rw.text;
	}
}

TEST(NaturalKeyboard, ToggleFieldFlipsOncePerCharacter)
{
	typing_rig r;
	ASSERT_TRUE(r.started);
	const attotime start = r.now();
	r.kbd().post_utf8("cc");
	// pressed flips it on, release leaves it, the next press flips it off
	const std::vector<step> expected = { { 50, 0x20 }, { 150, 0x00 } };
	EXPECT_EQ(r.run(start), expected);
}

TEST(NaturalKeyboard, QueueGrowsKeepingOrder)
{
	typing_rig r;
	ASSERT_TRUE(r.started);
	std::u32string taken;
	r.kbd().configure([&taken] (const char32_t *ch, std::size_t count) { taken.append(ch, count); return std::uint32_t(count); }, nullptr, nullptr);
	ASSERT_EQ(r.kbd().queue_size(), natural_keyboard::QUEUE_GROWTH);
	std::u32string text;
	for (int i = 0; i < 8000; ++i)
		text.push_back(U'a' + char32_t(i % 26));
	// taken at once, so the next posts wrap round the ring
	r.kbd().post(text.data(), 3000);
	r.run(r.now());
	ASSERT_EQ(taken.size(), 3000U);
	// one a step from here: the queue fills up while wrapped and grows
	r.kbd().post(text.data() + 3000, 3000, attotime::from_msec(1));
	EXPECT_EQ(r.kbd().queue_size(), natural_keyboard::QUEUE_GROWTH);
	r.kbd().post(text.data() + 6000, 2000, attotime::from_msec(1));
	EXPECT_EQ(r.kbd().queue_size(), 2 * natural_keyboard::QUEUE_GROWTH);
	r.run(r.now());
	EXPECT_EQ(taken, text);
}

TEST(NaturalKeyboard, DescribesCharacters)
{
	typing_rig r;
	ASSERT_TRUE(r.started);
	const natural_keyboard &kbd = r.kbd();
	EXPECT_EQ(kbd.unicode_to_string(0xe9), "U+00E9");
	EXPECT_EQ(kbd.unicode_to_string(0), "\\0");
	EXPECT_EQ(kbd.unicode_to_string('\r'), "\\r");
	EXPECT_EQ(kbd.unicode_to_string('q'), "q");
	// the host keyboard has F1; it has no item 300
	EXPECT_EQ(kbd.unicode_to_string(0x100027), r.m->machine().input().code_name(keycode(ITEM_ID_F1)));
	EXPECT_FALSE(kbd.unicode_to_string(0x100027).empty());
	EXPECT_NE(kbd.unicode_to_string(0x100027), "U+100027");
	EXPECT_EQ(kbd.unicode_to_string(0x100002 + 300), "U+10012E");

	const std::string dump = kbd.dump();
	EXPECT_EQ(dump.find("input_test_ports(:kbd) - keyboard/keypad enabled\n"), 0U) << dump;
	EXPECT_NE(dump.find("00000041 (A)            'Shift', 'A'\n"), std::string::npos) << dump;
	EXPECT_NE(dump.find("00000061 (a)            'A'\n"), std::string::npos) << dump;
}

TEST(NaturalKeyboard, ReplacementTable)
{
	struct row { char32_t ch; const char *alternate; };
	const row rows[] = {
		{ 0x09, "    " }, { U'q', "Q" }, { 0xc6, "AE" }, { 0xdf, "SS" }, { 0xff21, "A" }, { 0xff5e, "~" },
		{ 0xffe0, "\xc2\xa2" }, { 0xffee, "\xe2\x97\xa6" }, { 0x100002 + 57, "\x1b" }, { 0x100002 + 103, "000" },
		{ 0x100002 + 105, "=" }, { 0xde, nullptr }, { 0xf7, nullptr }, { U'A', nullptr },
	};
	for (const row &rw : rows)
	{
		const char *found = natural_keyboard::find_alternate(rw.ch);
		if (rw.alternate)
			EXPECT_STREQ(found, rw.alternate) << std::hex << unsigned(rw.ch);
		else
			EXPECT_EQ(found, nullptr) << std::hex << unsigned(rw.ch);
	}
}

TEST(NaturalKeyboard, MachineWithoutKeyboardDropsEverything)
{
	typing_rig r(INPUT_PORTS_NAME(plain_buttons));
	ASSERT_TRUE(r.started);
	natural_keyboard &kbd = r.kbd();
	EXPECT_EQ(kbd.keyboard_count(), 0U);
	EXPECT_EQ(kbd.queue_size(), 0U);
	EXPECT_FALSE(kbd.has_timer());
	EXPECT_FALSE(kbd.can_post());
	kbd.post_utf8("hello\r\n");
	kbd.post_coded("{enter}");
	kbd.post_char(U'x');
	const char32_t text[] = U"abc";
	kbd.post(text);
	EXPECT_TRUE(kbd.empty());
	EXPECT_EQ(kbd.queue_size(), 0U);

	// a device that takes characters itself gets a queue and the timer
	std::u32string taken;
	kbd.configure([&taken] (const char32_t *ch, std::size_t count) { taken.append(ch, count); return std::uint32_t(count); }, nullptr, nullptr);
	EXPECT_TRUE(kbd.can_post());
	EXPECT_TRUE(kbd.has_timer());
	EXPECT_EQ(kbd.queue_size(), natural_keyboard::QUEUE_GROWTH);
	const attotime start = r.now();
	kbd.post_utf8("hi");
	r.run(start);
	EXPECT_EQ(taken, U"hi");
	EXPECT_GE((r.now() - start).as_double(), 0.0095);
}

TEST(NaturalKeyboard, ModeAndDevices)
{
	machine_setup setup;
	setup.devices = { { "kbd2", INPUT_PORTS_NAME(other_keys) }, { "kbd1", INPUT_PORTS_NAME(typing_keys) } };
	input_machine m(std::move(setup));
	ASSERT_TRUE(m.start());
	natural_keyboard &kbd = m.machine().natkeyboard();
	ASSERT_EQ(kbd.keyboard_count(), 2U);
	EXPECT_STREQ(kbd.keyboard_device(0).tag(), ":kbd1");
	EXPECT_TRUE(kbd.keyboard_enabled(0));
	EXPECT_FALSE(kbd.keyboard_enabled(1));
	EXPECT_TRUE(kbd.keyboard_is_keypad(1));
	ioport_field &q = m.field(":kbd2:K", 0x01);
	ioport_field &pad2 = m.field(":kbd2:K", 0x02);
	ioport_field &a = m.field(":kbd1:K", 0x02);
	ioport_field &pad1 = m.field(":kbd1:K", 0x80);
	EXPECT_TRUE(q.live()->lockout);
	EXPECT_TRUE(pad2.live()->lockout);
	EXPECT_FALSE(a.live()->lockout);
	EXPECT_FALSE(kbd.in_use());

	// the mode locks keyboard fields out of their sequences and is remembered
	kbd.set_in_use(true);
	EXPECT_TRUE(a.live()->lockout);
	EXPECT_FALSE(pad1.live()->lockout);
	EXPECT_TRUE(m.machine().options().bool_value("natural"));
	EXPECT_EQ(m.machine().options().get_entry("natural")->priority(), emu_options::PRIORITY_CMDLINE);

	// enabling a device keeps its keyboard fields locked while typing
	kbd.set_keyboard_enabled(1, true);
	EXPECT_TRUE(q.live()->lockout);
	EXPECT_FALSE(pad2.live()->lockout);
	// enabling it again changes nothing, even a hand-set lockout
	pad2.live()->lockout = true;
	kbd.set_keyboard_enabled(1, true);
	EXPECT_TRUE(pad2.live()->lockout);
	pad2.live()->lockout = false;

	// mode off lets go of every keyboard key
	a.set_value(1);
	q.set_value(1);
	pad1.set_value(1);
	kbd.set_in_use(false);
	EXPECT_FALSE(a.digital_value());
	EXPECT_FALSE(q.digital_value());
	EXPECT_TRUE(pad1.digital_value());
	EXPECT_FALSE(a.live()->lockout);
	EXPECT_FALSE(q.live()->lockout);
	EXPECT_FALSE(m.machine().options().bool_value("natural"));

	// disabling locks out every key field
	kbd.set_keyboard_enabled(0, false);
	EXPECT_TRUE(a.live()->lockout);
	EXPECT_TRUE(pad1.live()->lockout);
}

TEST(NaturalKeyboard, NaturalOptionStartsInTheMode)
{
	typing_rig r(INPUT_PORTS_NAME(typing_keys), [] (emu_options &opts) { opts.set_value("natural", "1"); });
	ASSERT_TRUE(r.started);
	EXPECT_TRUE(r.kbd().in_use());
	EXPECT_TRUE(r.m->field(":kbd:K", 0x02).live()->lockout);
	EXPECT_FALSE(r.m->field(":kbd:K", 0x80).live()->lockout);
}

} // namespace natkeyboard_test
