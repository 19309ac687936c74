// Input ports as the configurer builds them: field order and overlaps,
// settings, DIP locations, default strings, conditions and misuse.
#include "emu/machine/device_fixture.h"

#include "emu/emu_exception.h"
#include "emu/input/ioport.h"
#include "emu/machine/device_delegate.h"
#include "emu/machine/machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A device whose input-port constructor a test sets.
class ioport_test_device : public devtest::test_device
{
public:
	// Only declared here: the body hands IOPORT_TEST_DEVICE to the base class, and that name is
	// defined further down by DEFINE_DEVICE_TYPE, which in turn needs this class.
	ioport_test_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	// Null means the device describes no ports; ioport_list::append then adds nothing. Set it
	// before append runs, because that is when the description is used.
	ioport_constructor ports = nullptr;

	// The value differs from the field defaults used below, so a result of 0x5a shows that the
	// callback really ran.
	port_value_t custom() { return 0x5a; }
	void changed(ioport_field &field, std::uint32_t param, port_value_t oldval, port_value_t newval)
	{
		// The parameter is printed in decimal and both port values in hex, so parameter 7 with a
		// change from 0 to 1 on the field "changed" is logged as "changed 7 0>1".
		changes.push_back(util::string_format("%s %u %X>%X", field.specific_name(), param, oldval, newval));
	}
	std::vector<std::string> changes;

protected:
	ioport_constructor device_input_ports() const override { return ports; }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(IOPORT_TEST_DEVICE, ioport_test_device, "ioport_test_device", "Input Port Test Device")

namespace {

ioport_test_device::ioport_test_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, IOPORT_TEST_DEVICE, tag, owner, clock)
{
}

// a device "dev" under a test root, with the ports its constructor builds
struct built
{
	// Builds everything in one go, so an exception from a bad description leaves through this
	// constructor; port_build_error relies on that. No running_machine is needed up to this point.
	explicit built(ioport_constructor ports, const input_defaults_table *defaults = nullptr)
	{
		ioport_test_device &dev = t.add<ioport_test_device>(t.root(), "dev");
		// The ports and the defaults table must both be in place before append, which builds the
		// fields and settles their default values.
		dev.ports = ports;
		dev.set_input_default(defaults);
		device = &dev;
		list.append(dev, errors);
	}

	// Takes the full tag, such as ":dev:IN0", although the description says only "IN0": the list
	// keys each port by its device's path plus the short name.
	ioport_port &port(const char *tag) { return *list.at(tag); }
	// Keeps the order of the field list, so comparing the result also checks the sorting.
	std::vector<port_value_t> masks(const char *tag)
	{
		std::vector<port_value_t> result;
		for (const ioport_field &field : port(tag).fields())
			result.push_back(field.mask());
		return result;
	}

	// Members are destroyed in reverse order, so the list and its ports go before the tree that
	// owns the device they point to. Keep the tree declared ahead of the list.
	devtest::tree t;
	ioport_test_device *device = nullptr;
	ioport_list list;
	// Starts non-empty so that a test expecting "" also proves that append cleared the old text.
	std::string errors = "stale";
};

// Both fields claim bit 1: 0x03 & 0x02 = 0x02, which is the mask named in the error message.
INPUT_PORTS_START( overlap )
	PORT_START("IN0")
	PORT_BIT(0x03, 0x00, IPT_BUTTON1) PORT_NAME("first")
	PORT_BIT(0x02, 0x00, IPT_BUTTON2) PORT_NAME("second")
INPUT_PORTS_END

INPUT_PORTS_START( modified )
	PORT_INCLUDE( overlap )
	PORT_MODIFY("IN0")
	PORT_BIT(0x01, 0x00, IPT_BUTTON3) PORT_NAME("third")
INPUT_PORTS_END

TEST(IoportFields, OverlapsWithinOneDescriptionAreErrorsAndTheLaterFieldWins)
{
	built b(INPUT_PORTS_NAME(overlap));
	EXPECT_EQ(b.errors, "INPUT_TOKEN_FIELD specifies duplicate port bits (port=:dev:IN0 mask=2)\n");
	// The earlier field goes as a whole: its bit 0 was not contested, yet no field covers it
	// afterwards.
	ASSERT_EQ(b.masks(":dev:IN0"), (std::vector<port_value_t>{ 0x02 }));
	EXPECT_STREQ(b.port(":dev:IN0").fields().front().specific_name(), "second");
	// the active mask keeps every field's bits
	EXPECT_EQ(b.port(":dev:IN0").active(), 0x03U);
}

TEST(IoportFields, AModifiedPortTakesOverBitsWithoutAnError)
{
	built b(INPUT_PORTS_NAME(modified));
	// only the first description's own overlap is reported
	EXPECT_EQ(b.errors, "INPUT_TOKEN_FIELD specifies duplicate port bits (port=:dev:IN0 mask=2)\n");
	// "third" was added last but comes first, since its lowest bit is 0x01 and that of "second" is
	// 0x02.
	EXPECT_EQ(b.masks(":dev:IN0"), (std::vector<port_value_t>{ 0x01, 0x02 }));
	// Counts the PORT_MODIFY steps on this port. Fields from different steps may replace each
	// other silently, while an overlap inside one step is an error.
	EXPECT_EQ(b.port(":dev:IN0").modcount(), 1);
}

// The modification claims one bit out of 0x0f. The old field is dropped rather than trimmed to
// 0x0e, so bits 1 to 3 end up without a field, and 0x30 is untouched.
INPUT_PORTS_START( partial )
	PORT_START("IN0")
	PORT_BIT(0x0f, 0x00, IPT_BUTTON1)
	PORT_BIT(0x30, 0x00, IPT_BUTTON2)
	PORT_MODIFY("IN0")
	PORT_BIT(0x01, 0x00, IPT_BUTTON3)
INPUT_PORTS_END

INPUT_PORTS_START( conditional )
	PORT_START("CFG")
	PORT_CONFNAME(0x01, 0x00, "Mode")
	PORT_CONFSETTING(0x00, "A")
	PORT_CONFSETTING(0x01, "B")
	PORT_START("IN0")
	PORT_BIT(0x80, 0x00, IPT_BUTTON1) PORT_CONDITION("CFG", 0x01, EQUALS, 0x00)
	PORT_BIT(0x80, 0x00, IPT_BUTTON2) PORT_CONDITION("CFG", 0x01, EQUALS, 0x01)
	PORT_BIT(0x01, 0x00, IPT_BUTTON3)
	PORT_BIT(0x06, 0x00, IPT_BUTTON4)
INPUT_PORTS_END

TEST(IoportFields, ReplacedFieldsGoWholeAndConditionalTwinsStay)
{
	built partial(INPUT_PORTS_NAME(partial));
	EXPECT_EQ(partial.errors, "");
	EXPECT_EQ(partial.masks(":dev:IN0"), (std::vector<port_value_t>{ 0x01, 0x30 }));

	// fields sort by their lowest bit; two on one bit under different
	// conditions both survive
	built cond(INPUT_PORTS_NAME(conditional));
	// Sharing bit 0x80 is no error here because the two conditions differ, in their value alone.
	EXPECT_EQ(cond.errors, "");
	EXPECT_EQ(cond.masks(":dev:IN0"), (std::vector<port_value_t>{ 0x01, 0x06, 0x80, 0x80 }));
	// Index 2 is the first of the two 0x80 fields, the one declared with value 0x00; equal bits
	// keep their order of declaration.
	const ioport_field &twin = *std::next(cond.port(":dev:IN0").fields().begin(), 2);
	EXPECT_EQ(twin.condition(), ioport_condition(ioport_condition::EQUALS, "CFG", 0x01, 0x00));
	EXPECT_FALSE(twin.condition() == ioport_condition(ioport_condition::EQUALS, "CFG", 0x01, 0x01));
	// A null tag on one side only makes two conditions unequal; it must not be compared as a
	// string.
	EXPECT_FALSE(twin.condition() == ioport_condition(ioport_condition::EQUALS, nullptr, 0x01, 0x00));
	EXPECT_TRUE(ioport_condition() == ioport_condition(ioport_condition::ALWAYS, nullptr, 0, 0));
}

// The service switch gets its two settings from the macro, while Lives lists its own. The button
// shares the port to show what applies to switches only.
INPUT_PORTS_START( switches )
	PORT_START("DSW")
	PORT_SERVICE_DIPLOC(0x04, 0x04, "SW1:3")
	PORT_DIPNAME(0x18, 0x08, DEF_STR( Lives ))
	PORT_DIPSETTING(0x00, "2")
	PORT_DIPSETTING(0x1f, "3") // bits outside the field's mask are dropped
	PORT_BIT(0x20, 0x20, IPT_BUTTON1)
INPUT_PORTS_END

TEST(IoportFields, SwitchesSettingsAndDefaults)
{
	built b(INPUT_PORTS_NAME(switches));
	EXPECT_EQ(b.errors, "");
	const std::list<ioport_field> &fields = b.port(":dev:DSW").fields();
	ASSERT_EQ(fields.size(), 3U);
	const ioport_field &service = fields.front();
	EXPECT_EQ(service.type(), IPT_DIPSWITCH);
	// EXPECT_EQ on two char pointers compares addresses, not text. It holds because a DEF_STR
	// token yields the same object each time; names given as literals need EXPECT_STREQ instead.
	EXPECT_EQ(service.specific_name(), DEF_STR( Service_Mode ));
	EXPECT_TRUE(service.toggle());
	ASSERT_EQ(service.settings().size(), 2U);
	// Off takes the default value 0x04 and On the remaining state of the bit, 0x00, so this switch
	// is active low.
	EXPECT_EQ(service.settings()[0].value(), 0x04U);
	EXPECT_EQ(service.settings()[0].name(), DEF_STR( Off ));
	EXPECT_EQ(service.settings()[1].value(), 0x00U);
	EXPECT_EQ(service.settings()[1].name(), DEF_STR( On ));
	ASSERT_EQ(service.diplocations().size(), 1U);
	EXPECT_STREQ(service.diplocations()[0].name(), "SW1");
	EXPECT_EQ(service.diplocations()[0].number(), 3);

	const ioport_field &lives = *std::next(fields.begin());
	EXPECT_EQ(lives.defvalue(), 0x08U);
	// Traced: 0x1f & 0x18 = 0x18.
	EXPECT_EQ(lives.settings()[1].value(), 0x18U);
	EXPECT_FALSE(fields.back().toggle());
}

TEST(IoportFields, InputDefaultsOverrideSwitchDefaults)
{
	// Rows match by the port's short tag and the field's mask, and are applied in order, so Lives
	// goes from 0x08 to 0x00 and then to 0x10. The row for OTHER matches no port and changes
	// nothing, and the null tag ends the table.
	static const input_defaults_table defaults[] = {
		{ "DSW", 0x18, 0x00 },
		{ "DSW", 0x18, 0x10 },  // a later row wins
		{ "DSW", 0x04, 0x00 },
		{ "DSW", 0x20, 0x00 },  // not a switch: ignored
		{ "OTHER", 0x18, 0x18 },
		{ nullptr, 0, 0 },
	};
	built b(INPUT_PORTS_NAME(switches), defaults);
	const std::list<ioport_field> &fields = b.port(":dev:DSW").fields();
	EXPECT_EQ(fields.front().defvalue(), 0x00U);
	EXPECT_EQ(std::next(fields.begin())->defvalue(), 0x10U);
	EXPECT_EQ(fields.back().defvalue(), 0x20U);
}

TEST(IoportFields, DipLocations)
{
	struct row
	{
		const char *location;
		// The number of entries has to equal the number of set bits: 0x07 needs three, 0x03 two.
		port_value_t mask;
		std::vector<std::string> entries;   // name:number, "!" when inverted
		std::string errors;
	};
	// A switch name carries over to the entries after it until a new one appears, so in
	// "SW1:1,SW2:4,5" the 5 belongs to SW2. An entry without any name gets UNK. A trailing comma
	// adds no entry, but an empty place between commas does. Errors do not stop the parsing:
	// entries are still stored, with 255 for an unreadable number. The last row reaches 255 with
	// no error, so only the error text tells a bad format.
	const row rows[] = {
		{ "SW1:1,2,!3", 0x07, { "SW1:1", "SW1:2", "SW1:!3" }, "" },
		{ "SW1:1,2,3", 0x03, { "SW1:1", "SW1:2", "SW1:3" }, "Switch location 'SW1:1,2,3' does not describe enough bits for mask 3\n" },
		{ "1,2", 0x03, { "UNK:1", "UNK:2" }, "Switch location '1,2' missing switch name!\n" },
		{ "SW1:1,SW2:4,5", 0x07, { "SW1:1", "SW2:4", "SW2:5" }, "" },
		{ "SW1:1,", 0x01, { "SW1:1" }, "" },
		{ "SW1:x,,2", 0x07, { "SW1:255", "SW1:255", "SW1:2" },
				"Switch location 'SW1:x,,2' has invalid format!\nSwitch location 'SW1:x,,2' has invalid format!\n" },
		{ "SW1: 99999999999", 0x01, { "SW1:255" }, "" },
	};
	for (const row &r : rows)
	{
		devtest::tree t;
		ioport_port port(t.root(), ":dsw");
		ioport_field field(port, IPT_DIPSWITCH, 0, r.mask, "sw");
		std::string errors;
		// Called directly on a hand-made field, without the configurer, so that the error text
		// holds the messages of this location string alone.
		field.expand_diplocation(r.location, errors);
		std::vector<std::string> entries;
		for (const ioport_diplocation &loc : field.diplocations())
			entries.push_back(std::string(loc.name()) + ":" + (loc.inverted() ? "!" : "") + std::to_string(loc.number()));
		EXPECT_EQ(entries, r.entries) << r.location;
		EXPECT_EQ(errors, r.errors) << r.location;
	}
}

TEST(IoportStrings, TokensAndTexts)
{
	// Tokens are small integers carried in a pointer. Values 1 to 121 are looked up as default
	// strings; other pointers come back unchanged.
	const auto token = [] (std::uintptr_t value) { return reinterpret_cast<const char *>(value); };
	EXPECT_STREQ(ioport_configurer::string_from_token(token(53)), "Service Mode");
	EXPECT_STREQ(ioport_configurer::string_from_token(token(1)), "Off");
	EXPECT_STREQ(ioport_configurer::string_from_token(token(12)), "9 Coins/1 Credit");
	EXPECT_STREQ(ioport_configurer::string_from_token(token(47)), "1 Coin/9 Credits");
	EXPECT_STREQ(ioport_configurer::string_from_token(token(121)), "None");
	EXPECT_EQ(ioport_configurer::string_from_token(token(0)), nullptr);
	// 122 is the first value past the last token, so it is treated as an ordinary pointer. It may
	// only be compared: EXPECT_STREQ would read memory at address 122.
	EXPECT_EQ(ioport_configurer::string_from_token(token(122)), token(122));
	static const char text[] = "Off";
	// Real text is returned as the same pointer, even when it spells a default string, and is not
	// swapped for the shared "Off".
	EXPECT_EQ(ioport_configurer::string_from_token(text), text);
	// one object per token, every time
	EXPECT_EQ(ioport_configurer::string_from_token(token(2)), DEF_STR( On ));
}

TEST(IoportConditions, EvaluateAgainstThePortValue)
{
	devtest::tree t;
	running_machine machine(t.config);
	// A condition is initialized with a device only, so the device must know its machine for the
	// port to be found.
	t.root().set_machine(machine);
	ioport_port *const port = machine.ioport().port_add(":cond");
	// Written straight into the live record, which is what eval reads. Calling init_live_state
	// afterwards would set it back to zero.
	port->live().digital = 0x35;

	struct row
	{
		// The last row casts 99, which is not among the kinds tested above it; a condition of such
		// a kind counts as true.
		ioport_condition::condition_t kind;
		port_value_t value;
		bool expected;
	};
	// the port reads 0x35; mask 0x0f gives 5
	const row rows[] = {
		{ ioport_condition::EQUALS, 5, true }, { ioport_condition::EQUALS, 4, false },
		{ ioport_condition::NOTEQUALS, 5, false }, { ioport_condition::NOTEQUALS, 4, true },
		{ ioport_condition::GREATERTHAN, 4, true }, { ioport_condition::GREATERTHAN, 5, false },
		{ ioport_condition::NOTGREATERTHAN, 5, true }, { ioport_condition::NOTGREATERTHAN, 6, true },
		{ ioport_condition::NOTGREATERTHAN, 4, false },
		{ ioport_condition::LESSTHAN, 6, true }, { ioport_condition::LESSTHAN, 5, false },
		{ ioport_condition::NOTLESSTHAN, 5, true }, { ioport_condition::NOTLESSTHAN, 6, false },
		{ ioport_condition::condition_t(99), 0, true },
	};
	for (const row &r : rows)
	{
		ioport_condition cond(r.kind, "cond", 0x0f, r.value);
		// Finds the port relative to the given device: "cond" from the root becomes ":cond". Until
		// this has run, the condition holds just a tag.
		cond.initialize(t.root());
		EXPECT_EQ(cond.port(), port);
		EXPECT_EQ(cond.eval(), r.expected) << int(r.kind) << " " << r.value;
	}

	// a field exists only while its condition holds
	ioport_port &hand = *machine.ioport().port_add(":hand");
	// The condition asks for 4 while the port gives 5, so this field is inactive and the lookup of
	// bit 0x01 moves on to the next field covering it.
	hand.field_append(IPT_BUTTON1, 0, 0x01).set_condition(ioport_condition::EQUALS, "cond", 0x0f, 4).condition().initialize(t.root());
	ioport_field &second = hand.field_append(IPT_BUTTON2, 0, 0x03);
	EXPECT_EQ(hand.field(0x01), &second);
	// Neither mask contains bit 2, so the lookup returns null; callers have to check for that.
	EXPECT_EQ(hand.field(0x04), nullptr);

	// a tag that names no port leaves nothing to read: the condition holds
	ioport_condition missing(ioport_condition::EQUALS, "nope", 1, 1);
	missing.initialize(t.root());
	EXPECT_EQ(missing.port(), nullptr);
	EXPECT_TRUE(missing.eval());
}

// Each non-empty PORT_CHAR fills the next shift state of the current field, up to four. The second
// key uses all four, so the extra PORT_CHAR in fifth_char goes one past the limit.
INPUT_PORTS_START( keys )
	PORT_START("KEYS")
	PORT_BIT(0x01, 0x00, IPT_KEYBOARD) PORT_CHAR('a', 'A', 'x') PORT_CHAR() PORT_CHAR(0x1b)
	PORT_BIT(0x02, 0x00, IPT_KEYBOARD) PORT_CHAR('1') PORT_CHAR('2') PORT_CHAR('3') PORT_CHAR('4')
INPUT_PORTS_END

INPUT_PORTS_START( fifth_char )
	PORT_INCLUDE( keys )
	PORT_MODIFY("KEYS")
	PORT_BIT(0x02, 0x00, IPT_KEYBOARD) PORT_CHAR('1') PORT_CHAR('2') PORT_CHAR('3') PORT_CHAR('4') PORT_CHAR(5, 66, 7)
INPUT_PORTS_END

TEST(IoportFields, KeyboardCharacters)
{
	built b(INPUT_PORTS_NAME(keys));
	const ioport_field &key = b.port(":dev:KEYS").fields().front();
	EXPECT_EQ(key.keyboard_codes(0), (std::vector<char32_t>{ U'a', U'A' }));
	// characters past the second are dropped; an empty list leaves its
	// slot free for the next
	EXPECT_EQ(key.keyboard_codes(1), (std::vector<char32_t>{ 0x1b }));
	EXPECT_TRUE(key.keyboard_codes(2).empty());
	EXPECT_TRUE(key.keyboard_codes(3).empty());
	// a shift state past the four is a program error
	for (int which : { 4, -1 })
	{
		try
		{
			key.keyboard_codes(which);
			// Reached only if the call above did not throw.
			ADD_FAILURE() << which;
		}
		catch (const emu_fatalerror &err)
		{
			EXPECT_EQ(std::string(err.what()), util::string_format("Tried to access keyboard_code with out-of-range index %d\n", which));
		}
		// key_name checks the same range, at both ends.
		EXPECT_THROW(key.key_name(which), emu_fatalerror);
	}
}

// Turns the outcome of a build into text, so a test can compare one string whether the build
// succeeds or throws. A repeated tag raises its own exception type, which is reported by its tag
// behind a "tag_add" prefix.
std::string port_build_error(ioport_constructor ports)
{
	try
	{
		built b(ports);
	}
	catch (const emu_fatalerror &err)
	{
		return err.what();
	}
	catch (const tag_add_exception &err)
	{
		return std::string("tag_add ") + err.tag();
	}
	// A marker that matches none of the expected messages, so a description that builds without
	// complaint fails its test.
	return "(built)";
}

INPUT_PORTS_START( no_port )
	PORT_BIT(0x01, 0x10, IPT_BUTTON1)
INPUT_PORTS_END

INPUT_PORTS_START( no_field )
	PORT_START("IN0")
	PORT_DIPSETTING(0x03, DEF_STR( On ))
INPUT_PORTS_END

INPUT_PORTS_START( no_such_port )
	PORT_MODIFY("IN9")
INPUT_PORTS_END

INPUT_PORTS_START( twice )
	PORT_START("IN0")
	PORT_START("IN0")
INPUT_PORTS_END

TEST(IoportConfigurer, MisuseIsFatal)
{
	// The message prints mask and default in hex: 0x10 shows as 10.
	EXPECT_EQ(port_build_error(INPUT_PORTS_NAME(no_port)), "alloc_field called with no active port (mask=1 defval=10)\n");
	// The token is resolved before the message is made, hence "On" rather than a small number.
	EXPECT_EQ(port_build_error(INPUT_PORTS_NAME(no_field)), "alloc_setting called with no active field (value=3 name=On)\n");
	EXPECT_EQ(port_build_error(INPUT_PORTS_NAME(no_such_port)), "Requested to modify nonexistent port ':dev:IN9'");
	EXPECT_EQ(port_build_error(INPUT_PORTS_NAME(twice)), "tag_add :dev:IN0");
	// All three characters are listed, in decimal, including the third one, which would be dropped
	// from a valid entry.
	EXPECT_EQ(port_build_error(INPUT_PORTS_NAME(fifth_char)), "PORT_CHAR(5,66,7) could not be added - maximum amount exceeded\n");
}

INPUT_PORTS_START( settings_conditions )
	PORT_START("IN0")
	PORT_DIPNAME(0x03, 0x00, "Sw")
	PORT_DIPSETTING(0x00, "A") PORT_CONDITION("IN1", 0x01, EQUALS, 0x01)
	PORT_DIPSETTING(0x01, "B")
	PORT_DIPUNUSED(0x04, 0x04) PORT_CONDITION("IN1", 0x02, NOTEQUALS, 0x00)
	PORT_START("IN1")
	PORT_BIT(0x01, 0x00, IPT_PADDLE) PORT_PLAYER(2) PORT_MINMAX(0x10, 0x20) PORT_SENSITIVITY(25) PORT_KEYDELTA(4) PORT_CENTERDELTA(2) PORT_RESET
	PORT_CROSSHAIR(X, 0.5f, 0.25f, 0.75f)
INPUT_PORTS_END

TEST(IoportConfigurer, ConditionsGoToTheCurrentSettingOrField)
{
	built b(INPUT_PORTS_NAME(settings_conditions));
	// The conditions in IN0 name IN1, which is declared later. That is accepted, so ports may be
	// described in any order.
	EXPECT_EQ(b.errors, "");
	const std::list<ioport_field> &fields = b.port(":dev:IN0").fields();
	const ioport_field &sw = fields.front();
	// The condition follows the first setting, so it attaches there; the second setting and the
	// switch itself stay unconditional.
	EXPECT_STREQ(sw.settings()[0].condition().tag(), "IN1");
	EXPECT_TRUE(sw.settings()[1].condition().none());
	EXPECT_TRUE(sw.condition().none());
	// after the on/off pair the condition belongs to the switch
	const ioport_field &unused = fields.back();
	EXPECT_EQ(unused.specific_name(), DEF_STR( Unused ));
	EXPECT_EQ(unused.condition(), ioport_condition(ioport_condition::NOTEQUALS, "IN1", 0x02, 0x00));
	EXPECT_TRUE(unused.settings()[1].condition().none());

	const ioport_field &paddle = b.port(":dev:IN1").fields().front();
	// PORT_PLAYER counts from one, the stored player from zero.
	EXPECT_EQ(paddle.player(), 1);
	EXPECT_EQ(paddle.minval(), 0x10U);
	EXPECT_EQ(paddle.maxval(), 0x20U);
	EXPECT_EQ(paddle.sensitivity(), 25);
	EXPECT_EQ(paddle.delta(), 4);
	EXPECT_EQ(paddle.centerdelta(), 2);
	EXPECT_TRUE(paddle.analog_reset());
	EXPECT_TRUE(paddle.is_analog());
	EXPECT_EQ(paddle.crosshair_axis(), CROSSHAIR_AXIS_X);
	EXPECT_FLOAT_EQ(paddle.crosshair_scale(), 0.5f);
	EXPECT_FLOAT_EQ(paddle.crosshair_offset(), 0.25f);
	EXPECT_FLOAT_EQ(paddle.crosshair_altaxis(), 0.75f);
	EXPECT_EQ(paddle.device(), b.device);
}

INPUT_PORTS_START( callbacks )
	PORT_START("IN0")
	PORT_BIT(0x0f, 0x00, IPT_OTHER) PORT_NAME("custom") PORT_CUSTOM_MEMBER(ioport_test_device, custom)
	PORT_BIT(0x10, 0x00, IPT_BUTTON1) PORT_NAME("changed") PORT_CHANGED_MEMBER(DEVICE_SELF, ioport_test_device, changed, 7)
	PORT_BIT(0x20, 0x00, IPT_BUTTON2)
INPUT_PORTS_END

TEST(IoportFields, CallbacksBindToTheDescribingDevice)
{
	built b(INPUT_PORTS_NAME(callbacks));
	const std::list<ioport_field> &fields = b.port(":dev:IN0").fields();
	const ioport_field &custom = fields.front();
	// The list is exposed as const, but the change callback takes a field it may modify.
	ioport_field &changed = const_cast<ioport_field &>(*std::next(fields.begin()));
	ASSERT_TRUE(custom.has_dynamic_read());
	EXPECT_FALSE(custom.has_dynamic_write());
	ASSERT_TRUE(changed.has_dynamic_write());
	EXPECT_EQ(changed.write_param(), 7U);
	EXPECT_FALSE(fields.back().has_dynamic_read());
	EXPECT_FALSE(fields.back().has_dynamic_write());

	// The delegate must be resolved before its first call; that binds it to the device that
	// described the port.
	custom.read_delegate()->resolve();
	EXPECT_EQ((*custom.read_delegate())(), 0x5aU);
	changed.write_delegate()->resolve();
	(*changed.write_delegate())(changed, changed.write_param(), 0, 1);
	EXPECT_EQ(b.device->changes, (std::vector<std::string>{ "changed 7 0>1" }));
}

INPUT_PORTS_START( codes )
	PORT_START("IN0")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1) PORT_CODE(keycode(ITEM_ID_A)) PORT_CODE(joycode(1, ITEM_ID_BUTTON2))
	PORT_BIT(0x02, 0x00, IPT_BUTTON2)
	PORT_BIT(0xff00, 0x8000, IPT_PADDLE) PORT_CODE_DEC(keycode(ITEM_ID_LEFT)) PORT_CODE_INC(keycode(ITEM_ID_RIGHT))
INPUT_PORTS_END

TEST(IoportFields, DefaultSequencesFromCodes)
{
	built b(INPUT_PORTS_NAME(codes));
	const std::list<ioport_field> &fields = b.port(":dev:IN0").fields();
	ASSERT_EQ(fields.size(), 3U);
	const ioport_field &button1 = fields.front();
	const ioport_field &button2 = *std::next(fields.begin());
	const ioport_field &paddle = fields.back();

	// the first code replaces the default marker, the next is an alternative
	EXPECT_EQ(button1.own_seq(SEQ_TYPE_STANDARD), (input_seq{ keycode(ITEM_ID_A), input_seq::or_code, joycode(1, ITEM_ID_BUTTON2) }));
	// PORT_CODE fills the standard sequence only; increment and decrement have their own macros,
	// as the paddle shows.
	EXPECT_TRUE(button1.own_seq(SEQ_TYPE_INCREMENT).is_default());
	// A field without any code keeps the default marker in every sequence type.
	for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
		EXPECT_EQ(button2.own_seq(input_seq_type(kind)), input_seq{ input_seq::default_code }) << kind;

	EXPECT_TRUE(paddle.own_seq(SEQ_TYPE_STANDARD).is_default());
	EXPECT_EQ(paddle.own_seq(SEQ_TYPE_DECREMENT), input_seq{ keycode(ITEM_ID_LEFT) });
	EXPECT_EQ(paddle.own_seq(SEQ_TYPE_INCREMENT), input_seq{ keycode(ITEM_ID_RIGHT) });
}

// The PORT_CHANGED_MEMBER line still applies to "both", the current field, so that field has a
// read and a write callback. The masks are distinct, which lets the tests pick out fields by mask.
INPUT_PORTS_START( live )
	PORT_START("IN0")
	PORT_BIT(0x0f, 0x00, IPT_OTHER) PORT_NAME("custom") PORT_CUSTOM_MEMBER(ioport_test_device, custom)
	PORT_BIT(0xf0, 0x50, IPT_BUTTON1) PORT_NAME("both") PORT_CUSTOM_MEMBER(ioport_test_device, custom)
	PORT_CHANGED_MEMBER(DEVICE_SELF, ioport_test_device, changed, 3)
	PORT_BIT(0xff00, 0x0000, IPT_DIAL) PORT_CODE(mousecode(0, ITEM_ID_XAXIS))
	PORT_BIT(0x10000, 0x10000, IPT_JOYSTICK_LEFT) PORT_PLAYER(2)
	PORT_BIT(0x20000, 0x00000, IPT_JOYSTICKLEFT_LEFT) PORT_PLAYER(2)
	PORT_BIT(0x40000, 0x00000, IPT_JOYSTICK_LEFT) PORT_PLAYER(2) PORT_CONDITION("IN0", 0x0f, EQUALS, 0x00)
	PORT_DIPNAME(0x80000, 0x80000, "switch") PORT_CONDITION("IN0", 0x01, EQUALS, 0x01)
	PORT_DIPSETTING(0x00000, DEF_STR(Off)) PORT_CONDITION("IN0", 0x02, EQUALS, 0x02)
INPUT_PORTS_END

TEST(IoportLive, PortsMakeTheirLiveRecords)
{
	built b(INPUT_PORTS_NAME(live));
	EXPECT_EQ(b.errors, "");
	// Appending the ports needed no machine, but one must exist before init_live_state, because
	// joystick directions join sticks held by the machine's ioport.
	running_machine machine(b.t.config);
	ioport_port &port = b.port(":dev:IN0");
	for (const ioport_field &field : port.fields())
		EXPECT_EQ(field.live(), nullptr);

	// A leftover value, to show that init_live_state starts the port from zero.
	port.live().digital = 0x12;
	port.init_live_state();
	const ioport_port_live &live = port.live();
	EXPECT_EQ(live.digital, 0U);

	ASSERT_EQ(live.readlist.size(), 2U);
	EXPECT_STREQ(live.readlist[0].field().specific_name(), "custom");
	// The shift is the position of the mask's lowest bit: 0 for 0x0f, 4 for 0xf0 and 8 for 0xff00.
	EXPECT_EQ(live.readlist[0].shift(), 0U);
	EXPECT_STREQ(live.readlist[1].field().specific_name(), "both");
	EXPECT_EQ(live.readlist[1].shift(), 4U);
	// Taken from the field's default, 0x50 >> 4 = 5, not from the callback, which would give 0x5a.
	EXPECT_EQ(live.readlist[1].oldval(), 5U);
	ASSERT_EQ(live.writelist.size(), 1U);
	EXPECT_EQ(&live.writelist[0].field(), &live.readlist[1].field());

	ASSERT_EQ(live.analoglist.size(), 1U);
	const analog_field &analog = *live.analoglist[0];
	EXPECT_EQ(analog.field().type(), IPT_DIAL);
	EXPECT_EQ(analog.shift(), 8U);

	for (const ioport_field &field : port.fields())
	{
		SCOPED_TRACE(field.mask());
		ASSERT_NE(field.live(), nullptr);
		const ioport_field_live &flive = *field.live();
		// The analog field's live record points at the same object the port keeps in its list;
		// other fields have null there.
		EXPECT_EQ(flive.analog, field.is_analog() ? &analog : nullptr);
		EXPECT_EQ(flive.value, field.defvalue());
		EXPECT_EQ(flive.toggle, field.type() == IPT_DIPSWITCH);
		for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
			EXPECT_EQ(flive.seq[kind], field.own_seq(input_seq_type(kind)));
		EXPECT_EQ(flive.joystick != nullptr, field.is_digital_joystick());
		if (!field.is_digital_joystick())
		{
			// Fields that are no joystick direction have a null stick and hold 4 here, so check
			// the stick before using this as a direction.
			EXPECT_EQ(flive.joydir, 4);
		}
	}

	// made again, the records start over
	port.init_live_state();
	// Still two and one, so the lists are rebuilt and not added to. The port is asked for its live
	// state anew, since references taken before the call may no longer name current records.
	EXPECT_EQ(port.live().readlist.size(), 2U);
	EXPECT_EQ(port.live().analoglist.size(), 1U);
}

TEST(IoportLive, DirectionsJoinTheirPlayersStick)
{
	devtest::tree t;
	ioport_test_device &dev = t.add<ioport_test_device>(t.root(), "dev");
	dev.ports = INPUT_PORTS_NAME(live);
	running_machine machine(t.config);
	ioport_list list;
	std::string errors;
	list.append(dev, errors);
	ioport_port &port = *list.at(":dev:IN0");
	port.init_live_state();

	const ioport_field *left = nullptr;
	const ioport_field *stickleft = nullptr;
	const ioport_field *conditional = nullptr;
	for (const ioport_field &field : port.fields())
	{
		if (field.mask() == 0x10000)
			left = &field;
		else if (field.mask() == 0x20000)
			stickleft = &field;
		else if (field.mask() == 0x40000)
			conditional = &field;
	}
	ASSERT_TRUE(left && stickleft && conditional);

	// Player 2 of the description is index 1. The second argument picks the stick: 0 for
	// IPT_JOYSTICK_LEFT and 2 for IPT_JOYSTICKLEFT_LEFT, so the same player's two left directions
	// stay apart.
	digital_joystick &stick = machine.ioport().digjoystick(1, 0);
	EXPECT_EQ(left->live()->joystick, &stick);
	EXPECT_EQ(left->live()->joydir, 2);
	EXPECT_EQ(stickleft->live()->joystick, &machine.ioport().digjoystick(1, 2));
	EXPECT_NE(stickleft->live()->joystick, &stick);
	EXPECT_EQ(stick.player(), 1);
	EXPECT_EQ(stick.number(), 0);
	// newest first
	EXPECT_EQ(stick.fields(2), (std::list<ioport_field *>{ const_cast<ioport_field *>(conditional), const_cast<ioport_field *>(left) }));
	// Sticks keep one list per direction, and no field here joined direction 0. A condition does
	// not keep a field out: the conditional one is in the list for direction 2.
	EXPECT_TRUE(stick.fields(0).empty());
}

TEST(IoportList, AppendBuildsOnlyDevicesWithPorts)
{
	devtest::tree t;
	ioport_test_device &none = t.add<ioport_test_device>(t.root(), "none");
	ioport_test_device &dev = t.add<ioport_test_device>(t.root(), "dev");
	dev.ports = INPUT_PORTS_NAME(overlap);
	ioport_list list;
	std::string errors = "kept";
	list.append(none, errors);
	// A device without a constructor leaves the error text as it was.
	EXPECT_EQ(errors, "kept");
	EXPECT_TRUE(list.empty());
	list.append(dev, errors);
	// With ports to build, the text is replaced, not extended: "kept" is gone. A caller that wants
	// the errors of several devices must save them after each append.
	EXPECT_EQ(errors, "INPUT_TOKEN_FIELD specifies duplicate port bits (port=:dev:IN0 mask=2)\n");
	ASSERT_EQ(list.size(), 1U);
	EXPECT_EQ(list.begin()->first, ":dev:IN0");
	EXPECT_EQ(list.begin()->second->device(), &dev);
}

} // anonymous namespace
