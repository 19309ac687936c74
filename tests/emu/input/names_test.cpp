// Field names, classes, key names, settings navigation and user settings.
#include "input_machine.h"

#include "emu/emu_exception.h"

#include <gtest/gtest.h>

namespace names_test {

using namespace inputtest;

// Setting 0x04 of port S is enabled only while bit 0x10 of the same port is set. That bit defaults
// to 0 and the tests leave it so, which keeps "Hidden" disabled throughout.
INPUT_PORTS_START( named )
	PORT_START("N")
	PORT_BIT(0x0001, 0x00, IPT_BUTTON1) PORT_PLAYER(2) PORT_NAME("%p Button 1")
	PORT_BIT(0x0002, 0x00, IPT_BUTTON2) PORT_NAME("100%% %p%x")
	PORT_BIT(0x0004, 0x00, IPT_BUTTON3) PORT_NAME("ends in %")
	PORT_BIT(0x0008, 0x00, IPT_BUTTON4)
	PORT_BIT(0x0010, 0x00, IPT_OUTPUT)
	PORT_BIT(0x0020, 0x00, IPT_OUTPUT) PORT_NAME("lamp")
	PORT_BIT(0x0040, 0x00, IPT_KEYBOARD) PORT_CHAR('a', 'A')
	PORT_BIT(0x0080, 0x00, IPT_KEYBOARD)
	PORT_BIT(0x0100, 0x00, IPT_KEYBOARD) PORT_CHAR(0x100027) PORT_CHAR(0x100000)
	PORT_BIT(0x0200, 0x00, IPT_KEYBOARD) PORT_CHAR(127)
	PORT_BIT(0x0400, 0x00, IPT_KEYBOARD) PORT_CHAR(0x100003)
	PORT_BIT(0x0800, 0x00, IPT_SPECIAL)
	PORT_START("S")
	PORT_DIPNAME(0x0f, 0x01, "Setting")
	PORT_DIPSETTING(0x01, "A")
	PORT_DIPSETTING(0x02, "B")
	PORT_DIPSETTING(0x03, "C")
	PORT_DIPSETTING(0x04, "Hidden") PORT_CONDITION("S", 0x10, EQUALS, 0x10)
	PORT_BIT(0x10, 0x00, IPT_UNKNOWN)
	PORT_START("A")
	PORT_BIT(0xff, 0x00, IPT_DIAL) PORT_SENSITIVITY(30) PORT_KEYDELTA(5)
INPUT_PORTS_END

machine_setup named_setup()
{
	machine_setup setup;
	setup.devices = { { "dev", INPUT_PORTS_NAME(named) } };
	return setup;
}

TEST(FieldNames, PlayersClassesAndKeys)
{
	input_machine m(named_setup());
	ASSERT_TRUE(m.start());
	struct row { port_value_t mask; const char *name; ioport_type_class cls; };
	// In names, %p becomes the player and %% a single percent sign, while an unknown %x or a lone
	// % at the end is kept as written. An output field's class depends on its name: internal
	// without one, miscellaneous with one.
	const row rows[] = {
		{ 0x0001, "P2 Button 1", INPUT_CLASS_CONTROLLER },
		{ 0x0002, "100% P1%x", INPUT_CLASS_CONTROLLER },
		{ 0x0004, "ends in %", INPUT_CLASS_CONTROLLER },
		{ 0x0008, "P1 Button 4", INPUT_CLASS_CONTROLLER },
		{ 0x0010, "???", INPUT_CLASS_INTERNAL },
		{ 0x0020, "lamp", INPUT_CLASS_MISC },
		// keys are called by their characters
		{ 0x0040, "a", INPUT_CLASS_KEYBOARD },
		{ 0x0080, "Unnamed Key", INPUT_CLASS_KEYBOARD },
		{ 0x0100, "F1 Shift", INPUT_CLASS_KEYBOARD },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		const ioport_field &f = m.field(":dev:N", r.mask);
		EXPECT_EQ(f.name(), r.name);
		EXPECT_EQ(f.type_class(), r.cls);
	}

	// a type row without a name
	const input_type_entry *special = m.ioport().type_entry(IPT_SPECIAL, 0);
	// These checks run only if the table has a row for the type and that row has no name;
	// otherwise they are skipped without failing.
	if (special && !special->specific_name())
	{
		EXPECT_EQ(special->name(), "");
		EXPECT_EQ(m.field(":dev:N", 0x0800).name(), "???");
	}

	// key names of single slots
	const ioport_field &a = m.field(":dev:N", 0x0040);
	EXPECT_EQ(a.key_name(0), "a");
	EXPECT_EQ(a.key_name(2), "???");
	EXPECT_EQ(m.field(":dev:N", 0x0100).key_name(0), "F1");
	EXPECT_EQ(m.field(":dev:N", 0x0100).key_name(1), "Shift");
	EXPECT_EQ(m.field(":dev:N", 0x0200).key_name(0), "???");
	EXPECT_EQ(m.field(":dev:N", 0x0400).key_name(0), "\xf4\x80\x80\x83");
	EXPECT_EQ(m.field(":dev:N", 0x0400).name(), "\xf4\x80\x80\x83");
}

TEST(FieldSettings, NavigationSkipsDisabledSettings)
{
	input_machine m(named_setup());
	ASSERT_TRUE(m.start());
	ioport_field &f = m.field(":dev:S", 0x0f);
	ioport_field_live &live = *f.live();

	struct row { port_value_t from; port_value_t previous; port_value_t next; bool has_previous; bool has_next; const char *name; };
	// Selecting wraps round although the has_ queries do not: from 1, previous goes to 3, passing
	// over the disabled 4, while has_previous is false. From 3, next goes to 1 in the same way.
	const row rows[] = {
		{ 1, 3, 2, false, true, "A" },
		{ 2, 1, 3, true, true, "B" },
		{ 3, 2, 1, true, false, "C" },
		// no match: both go to the first; the disabled setting is never named
		{ 7, 1, 1, true, false, "INVALID" },
		{ 4, 1, 1, true, false, "INVALID" },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.from);
		live.value = r.from;
		EXPECT_STREQ(f.setting_name(), r.name);
		EXPECT_EQ(f.has_previous_setting(), r.has_previous);
		EXPECT_EQ(f.has_next_setting(), r.has_next);
		f.select_previous_setting();
		EXPECT_EQ(live.value, r.previous);
		// Selecting the previous setting has changed the live value, so the starting point is put
		// back before trying the other direction.
		live.value = r.from;
		f.select_next_setting();
		EXPECT_EQ(live.value, r.next);
	}
}

TEST(FieldSettings, UserSettingsRecord)
{
	input_machine m(named_setup());
	ASSERT_TRUE(m.start());
	ioport_manager &io = m.ioport();
	ioport_field &button = m.field(":dev:N", 0x0008);
	// Copied before the type's sequence is changed below. It must not be empty, or the comparisons
	// with it would say little.
	const input_seq typeseq = io.type_seq(IPT_BUTTON4, 0);
	ASSERT_FALSE(typeseq.empty());

	// a digital field without settings: the value stays 0, the toggle is copied
	ioport_field::user_settings settings;
	button.live()->toggle = true;
	button.get_user_settings(settings);
	EXPECT_EQ(settings.value, 0U);
	EXPECT_TRUE(settings.toggle);
	EXPECT_EQ(settings.seq[SEQ_TYPE_STANDARD], typeseq);

	// set back, the resolved sequence stops following the type
	button.set_user_settings(settings);
	// The record held the sequence already resolved from the type, and setting it made that the
	// field's own. Changing the type to Z therefore no longer reaches the field.
	io.set_type_seq(IPT_BUTTON4, 0, SEQ_TYPE_STANDARD, input_seq{ keycode(ITEM_ID_Z) });
	EXPECT_EQ(button.seq(), typeseq);

	// a default-marker record follows again
	settings.seq[SEQ_TYPE_STANDARD] = input_seq{ input_seq::default_code };
	button.set_user_settings(settings);
	EXPECT_EQ(button.seq(), input_seq{ keycode(ITEM_ID_Z) });

	// an analog field's record carries its analog settings; zero
	// sensitivity is refused
	ioport_field &dial = m.field(":dev:A", 0xff);
	// The same record is reused from field to field; each get call refills the members that are
	// checked after it.
	dial.get_user_settings(settings);
	EXPECT_EQ(settings.sensitivity, 30);
	EXPECT_EQ(settings.delta, 5);
	// Only the zero sensitivity is turned down, not the whole record: 30 stays, while the delta
	// goes from 5 to 8 and reverse is switched on.
	settings.sensitivity = 0;
	settings.delta = 8;
	settings.reverse = true;
	dial.set_user_settings(settings);
	EXPECT_EQ(dial.live()->analog->sensitivity(), 30);
	EXPECT_EQ(dial.live()->analog->delta(), 8);
	EXPECT_TRUE(dial.live()->analog->reverse());

	// a field with settings carries its value
	ioport_field &sw = m.field(":dev:S", 0x0f);
	// Unlike the button above, whose record kept the value 0, a field with settings carries its
	// value both ways: 3 is read out, then 2 is written back.
	sw.live()->value = 3;
	sw.get_user_settings(settings);
	EXPECT_EQ(settings.value, 3U);
	settings.value = 2;
	sw.set_user_settings(settings);
	EXPECT_EQ(sw.live()->value, 2U);
}

} // namespace names_test
