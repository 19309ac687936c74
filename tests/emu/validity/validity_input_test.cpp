// The checks of input ports: tags, analog ranges, DIP switch settings,
// default strings, conditions and keyboard characters, and how port finders
// and card checks see the ports.
#include "validity_fixture.h"

#include <gtest/gtest.h>

namespace vtest {
namespace {

// equal text, but not the default string object itself
const char off_copy[] = "Off";
// The dips ports use the two copies in different roles: off_copy names a setting and is reported,
// while this one names a switch, which then escapes the Demo Sounds rules.
const char demo_copy[] = "Demo Sounds";

// The first tag is accepted with capitals, a hyphen, an underscore, a digit and a dot; the other
// two hold one bad character each. The last test of the file uses these ports too and expects the
// same two errors.
INPUT_PORTS_START( tags )
	PORT_START("Upper-Case_1.x")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1)
	PORT_START("bad tag")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1)
	PORT_START("a*b")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1)
INPUT_PORTS_END

TEST(ValidityInputs, PortTagsMayHoldUpperCaseButDeviceTagsMayNot)
{
	const game_driver &sys = make_system({ .name = "vtiptag", .configure = [] (machine_config &config, device_t &)
	{
		// The capital D is an error for a device although ports may have capitals.
		config.device_add("Dev", VT_DEVICE, 0);
	}, .ipt = INPUT_PORTS_NAME(tags) });
	single_run run(sys);
	// ports in tag order, each message with its port
	EXPECT_EQ(run.errors(), (lines{
		"ioport ':a*b': Tag ':a*b' contains invalid character '*'\n",
		"ioport ':bad tag': Tag ':bad tag' contains spaces\n",
		"Validity Test Device device 'Dev': Tag 'Dev' contains upper-case characters\n",
	}));
}

// ABS_OK and ABS_BAD differ just in the default, 0x0080 against 0xff80, which lies above the
// maximum 0x00ff. POS_OK and POS_BAD share the four-bit mask 0x0f0, which can hold 16 positions, 0
// to 15, but not 17. ABS_MASK and REL_BAD break three rules each, and the field gets a message for
// each of them.
INPUT_PORTS_START( analog )
	PORT_START("ABS_OK")      // signed range -0xFF00 to 0xFF
	PORT_BIT(0xffff, 0x0080, IPT_PADDLE) PORT_MINMAX(0xff00, 0x00ff) PORT_SENSITIVITY(50)
	PORT_START("ABS_BAD")
	PORT_BIT(0xffff, 0xff80, IPT_PADDLE) PORT_MINMAX(0xff00, 0x00ff) PORT_SENSITIVITY(50)
	PORT_START("ABS_MASK")
	PORT_BIT(0x00ff, 0x0010, IPT_AD_STICK_X) PORT_MINMAX(0x00, 0x1ff) PORT_SENSITIVITY(50) PORT_RESET PORT_WRAPS
	PORT_START("POS_OK")
	PORT_BIT(0x0f0, 0x000, IPT_POSITIONAL) PORT_MINMAX(0, 16) PORT_SENSITIVITY(50) PORT_WRAPS
	PORT_START("POS_BAD")
	PORT_BIT(0x0f0, 0x000, IPT_POSITIONAL) PORT_MINMAX(0, 17) PORT_SENSITIVITY(50)
	PORT_START("REL_OK")
	PORT_BIT(0x0ff, 0x00, IPT_DIAL) PORT_SENSITIVITY(50)
	PORT_START("REL_BAD")
	PORT_BIT(0x0ff, 0x01, IPT_DIAL) PORT_SENSITIVITY(0) PORT_MINMAX(0, 0x7f)
INPUT_PORTS_END

TEST(ValidityInputs, AnalogRanges)
{
	const game_driver &sys = make_system({ .name = "vtipanalog", .ipt = INPUT_PORTS_NAME(analog) });
	single_run run(sys);
	EXPECT_EQ(run.errors(), (lines{
		"ioport ':ABS_BAD': Analog port with a default value (FF80) out of PORT_MINMAX range (FF00-FF)\n",
		"ioport ':ABS_MASK': Analog port with a PORT_MINMAX (0-1FF) value out of the bitmask range (FF)\n",
		"ioport ':ABS_MASK': Absolute analog port using PORT_RESET\n",
		"ioport ':ABS_MASK': Absolute analog port using PORT_WRAPS\n",
		"ioport ':POS_BAD': Analog port with a positional port size bigger then the mask size\n",
		"ioport ':REL_BAD': Analog port with zero sensitivity\n",
		"ioport ':REL_BAD': Relative port using PORT_MINMAX\n",
		"ioport ':REL_BAD': Relative port using non-0 default value\n",
	}));
}

// Each switch has its own bit. Order lists On before Off. The real Demo Sounds switch has its
// settings in the right order but defaults to 0x02, which is Off. Flip Screen gets two messages,
// one for No and one for Yes. The settings of the switch without a name are in order, so the name
// is all that is reported.
INPUT_PORTS_START( dips )
	PORT_START("DSW")
	PORT_DIPNAME(0x01, 0x00, "Order")
	PORT_DIPSETTING(0x01, DEF_STR( On ))
	PORT_DIPSETTING(0x00, DEF_STR( Off ))
	PORT_DIPNAME(0x02, 0x02, DEF_STR( Demo_Sounds ))
	PORT_DIPSETTING(0x02, DEF_STR( Off ))
	PORT_DIPSETTING(0x00, DEF_STR( On ))
	// an equal text is not the default string: no Demo Sounds rules
	PORT_DIPNAME(0x04, 0x04, demo_copy)
	PORT_DIPSETTING(0x04, DEF_STR( Off ))
	PORT_DIPSETTING(0x00, DEF_STR( On ))
	PORT_DIPNAME(0x08, 0x08, "Copy")
	PORT_DIPSETTING(0x08, DEF_STR( Yes ))
	PORT_DIPSETTING(0x00, off_copy)
	PORT_DIPNAME(0x10, 0x00, DEF_STR( Flip_Screen ))
	PORT_DIPSETTING(0x00, DEF_STR( No ))
	PORT_DIPSETTING(0x10, DEF_STR( Yes ))
	PORT_DIPNAME(0x20, 0x00, DEF_STR( Cabinet ))
	PORT_DIPSETTING(0x20, DEF_STR( Cocktail ))
	PORT_DIPSETTING(0x00, DEF_STR( Upright ))
	PORT_DIPNAME(0x40, 0x00, nullptr)
	PORT_DIPSETTING(0x00, DEF_STR( Off ))
	PORT_DIPSETTING(0x40, DEF_STR( On ))
INPUT_PORTS_END

TEST(ValidityInputs, DipSwitchSettings)
{
	const game_driver &sys = make_system({ .name = "vtipdips", .ipt = INPUT_PORTS_NAME(dips) });
	single_run run(sys);
	// The messages follow the order of the switches within the port. The demo_copy switch also
	// defaults to Off and yet has no line here.
	EXPECT_EQ(run.errors(), (lines{
		"ioport ':DSW': Order option must have Off/On options in the order: Off, On\n",
		"ioport ':DSW': Demo Sounds must default to On\n",
		"ioport ':DSW': Must use DEF_STR( Off )\n",
		"ioport ':DSW': Flip Screen option must be Off/On, not No\n",
		"ioport ':DSW': Flip Screen option must be Off/On, not Yes\n",
		"ioport ':DSW': Cabinet option must have Upright/Cocktail options in the order: Upright, Cocktail\n",
		"ioport ':DSW': DIP switch has no specific name\n",
	}));
}

// Coinage lists 1C_1C before 2C_1C, which is the one pair out of order. Coin_A has the same pair,
// but its conditions test bit 0x10, the Mode switch, for opposite values, so the two settings do
// not apply together.
INPUT_PORTS_START( coinage )
	PORT_START("DSW")
	PORT_DIPNAME(0x03, 0x00, DEF_STR( Coinage ))
	PORT_DIPSETTING(0x00, DEF_STR( 1C_1C ))
	PORT_DIPSETTING(0x01, DEF_STR( 2C_1C ))
	PORT_DIPSETTING(0x02, DEF_STR( 1C_2C ))
	// the same pair under different conditions is not compared
	PORT_DIPNAME(0x0c, 0x00, DEF_STR( Coin_A ))
	PORT_DIPSETTING(0x00, DEF_STR( 1C_1C )) PORT_CONDITION("DSW", 0x10, EQUALS, 0x00)
	PORT_DIPSETTING(0x04, DEF_STR( 2C_1C )) PORT_CONDITION("DSW", 0x10, EQUALS, 0x10)
	PORT_DIPNAME(0x10, 0x00, "Mode")
	PORT_DIPSETTING(0x00, DEF_STR( Off ))
	PORT_DIPSETTING(0x10, DEF_STR( On ))
INPUT_PORTS_END

TEST(ValidityInputs, UnsortedCoinageEndsWithTheSortOrderNote)
{
	const game_driver &sys = make_system({ .name = "vtipcoin", .ipt = INPUT_PORTS_NAME(coinage) });
	single_run run(sys);
	// the note goes straight out, before the report, and is not counted
	EXPECT_EQ(run.out.text,
			"   Note proper coin sort order should be:\n"
			"      2 Coins/1 Credit\n"
			"      1 Coin/1 Credit\n"
			"      1 Coin/2 Credits\n"
			"Driver vtipcoin (file vtsys.cpp): 1 errors, 0 warnings\n"
			"Errors:\n"
			"   ioport ':DSW': Coinage option has unsorted coinage 1 Coin/1 Credit > 2 Coins/1 Credit\n"
			"\n");
}

// Each field has its own bit, because shared bits would be reported as a construction error, as
// with the overlap ports. The value 0xd800 is a UTF-16 surrogate, 55296 in the message, and
// 0x110000 is one past the last Unicode code point, 0x10ffff. The condition on IN0 passes, since a
// port may refer to itself. A condition on a setting, as with 'missing', is checked like one on a
// field.
INPUT_PORTS_START( fields )
	PORT_START("IN0")
	PORT_BIT(0x0001, 0x00, IPT_INVALID)
	PORT_BIT(0x0002, 0x00, IPT_SPECIAL)
	PORT_CONFNAME(0x0004, 0x00, nullptr)
	PORT_BIT(0x0008, 0x00, IPT_BUTTON1) PORT_NAME("")
	PORT_BIT(0x0010, 0x00, IPT_BUTTON2) PORT_NAME("Fire ")
	PORT_BIT(0x0020, 0x00, IPT_BUTTON3) PORT_NAME("Bad\xff")
	PORT_BIT(0x0040, 0x00, IPT_KEYBOARD) PORT_NAME("Key") PORT_CHAR('a', 'A') PORT_CHAR(0xd800)
	PORT_BIT(0x0080, 0x00, IPT_KEYBOARD) PORT_CHAR(0x110000)
	PORT_BIT(0x0100, 0x00, IPT_BUTTON4) PORT_CONDITION("nope", 0x01, EQUALS, 0x01)
	PORT_BIT(0x0200, 0x00, IPT_BUTTON5) PORT_CONDITION("IN0", 0x01, EQUALS, 0x01)
	PORT_BIT(0x0400, 0x00, IPT_BUTTON6) PORT_CONDITION(":dev:DEVPORT", 0x01, EQUALS, 0x01)
	PORT_DIPNAME(0x0800, 0x00, "Cond")
	PORT_DIPSETTING(0x0000, DEF_STR( Off )) PORT_CONDITION("missing", 0x01, NOTEQUALS, 0x00)
	PORT_DIPSETTING(0x0800, DEF_STR( On ))
INPUT_PORTS_END

INPUT_PORTS_START( devports )
	PORT_START("DEVPORT")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1) PORT_CONDITION(":IN0", 0x01, EQUALS, 0x01)
	PORT_START(":IN0")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1)
INPUT_PORTS_END

TEST(ValidityInputs, FieldTypesNamesConditionsAndCharacters)
{
	const game_driver &sys = make_system({ .name = "vtipfield", .configure = [] (machine_config &config, device_t &)
	{
		// devports starts a port ':IN0'. The leading colon makes the tag absolute, so it meets the
		// root's own IN0 and is reported as a duplicate.
		config.device_add("dev", VT_DEVICE, 0)->ports = INPUT_PORTS_NAME(devports);
	}, .ipt = INPUT_PORTS_NAME(fields) });
	single_run run(sys);
	// the root's conditions see only its own ports (the device's come
	// later); the device's see the root's
	EXPECT_EQ(run.errors(), (lines{
		"ioport ':IN0': Field has an invalid type (0); use IPT_OTHER instead\n",
		"ioport ':IN0': Field has an invalid type IPT_SPECIAL\n",
		"ioport ':IN0': Config switch has no specific name\n",
		"ioport ':IN0': Field name is an empty string\n",
		"ioport ':IN0': Field 'Fire ' has trailing spaces\n",
		"ioport ':IN0': Field 'Bad\xff' has invalid characters\n",
		"ioport ':IN0': Field 'Key' has non-character U+D800 in PORT_CHAR(55296)\n",
		"ioport ':IN0': Field '' has non-character U+110000 in PORT_CHAR(1114112)\n",
		"ioport ':IN0': Condition referencing non-existent ioport tag 'nope'\n",
		"ioport ':IN0': Condition referencing non-existent ioport tag ':dev:DEVPORT'\n",
		"ioport ':IN0': Condition referencing non-existent ioport tag 'missing'\n",
		"Validity Test Device device 'dev': Multiple I/O ports with the same tag ':IN0' defined\n",
	}));
}

// The second field claims bit 0x01, which the mask 0x03 already covers, and SW1:1 names one switch
// position for the two-bit mask 0x0c.
INPUT_PORTS_START( overlap )
	PORT_START("IN0")
	PORT_BIT(0x03, 0x00, IPT_BUTTON1)
	PORT_BIT(0x01, 0x00, IPT_BUTTON2)
	PORT_DIPNAME(0x0c, 0x00, "Switch") PORT_DIPLOCATION("SW1:1")
	PORT_DIPSETTING(0x00, DEF_STR( Off ))
INPUT_PORTS_END

TEST(ValidityInputs, ConstructionErrorsAreOneError)
{
	const game_driver &sys = make_system({ .name = "vtipbuild", .ipt = INPUT_PORTS_NAME(overlap) });
	single_run run(sys);
	// Both construction messages are part of a single error, so the count is 1. The whole text is
	// compared because errors() would return the parts as separate lines.
	EXPECT_EQ(run.out.text,
			"Driver vtipbuild (file vtsys.cpp): 1 errors, 0 warnings\n"
			"Errors:\n"
			"   I/O port error during construction:\n"
			"   Switch location 'SW1:1' does not describe enough bits for mask C\n"
			"   INPUT_TOKEN_FIELD specifies duplicate port bits (port=:IN0 mask=1)\n"
			"   \n"
			"\n");
}

// The tag is relative to the device that gets the ports, so holder ends up with ':holder:buttons',
// where its finder looks.
INPUT_PORTS_START( buttons )
	PORT_START("buttons")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1)
INPUT_PORTS_END

TEST(ValidityInputs, PortFindersSeeTheCheckedPortsAndCardsNeverMissOne)
{
	const game_driver &sys = make_system({ .name = "vtipfind", .configure = [] (machine_config &config, device_t &)
	{
		// finds its own port; the one without ports misses it
		config.device_add("holder", VT_PORT_USER, 0)->ports = INPUT_PORTS_NAME(buttons);
		config.device_add("lonely", VT_PORT_USER, 0);
		// as a card it never misses its port
		vt_slot_device &slot = *config.device_add("slot", VT_SLOT, 0);
		// This option is not the default, so the card is not plugged in and is looked at just as a
		// card. It is given no ports, like lonely, yet no message is expected for it.
		slot.option_add("portcard", VT_PORT_USER);
		slot.option_add("plain", VT_DEVICE);
		slot.set_default_option("plain");
	} });
	single_run run(sys);
	EXPECT_EQ(run.errors(), (lines{ "Validity Port User device 'lonely': Required I/O port ':lonely:buttons' not found\n" }));
}

} // anonymous namespace
} // namespace vtest

namespace vtest {
namespace {

// No PORT_START precedes this, so there is no IN9 to modify, and building the ports ends in a
// fatal error.
INPUT_PORTS_START( misuse )
	PORT_MODIFY("IN9")
INPUT_PORTS_END

TEST(ValidityInputs, MisusedConfigurerIsOneFatalErrorAndTheNextSystemIsChecked)
{
	const game_driver &bad = make_system({ .name = "vtipfatal", .ipt = INPUT_PORTS_NAME(misuse) });
	const game_driver &next = make_system({ .name = "vtipnext", .ipt = INPUT_PORTS_NAME(tags) });
	emu_options options;
	capture out;
	// One checker handles both systems, unlike with single_run, so anything left over from the
	// failed one would show up in the second report.
	validity_checker checker(options, false, { &bad, &next });
	checker.check_driver(bad);
	EXPECT_EQ(checker.errors(), 1);
	checker.check_driver(next);
	// errors() covers the latest check_driver call: the 2 are those of vtipnext, not added to the
	// 1 before.
	EXPECT_EQ(checker.errors(), 2);
	// no port or device is named once the configuration is gone
	EXPECT_EQ(out.text,
			"Driver vtipfatal (file vtsys.cpp): 1 errors, 0 warnings\n"
			"Errors:\n"
			"   Fatal error Requested to modify nonexistent port ':IN9'\n"
			"\n"
			"Driver vtipnext (file vtsys.cpp): 2 errors, 0 warnings\n"
			"Errors:\n"
			"   ioport ':a*b': Tag ':a*b' contains invalid character '*'\n"
			"   ioport ':bad tag': Tag ':bad tag' contains spaces\n"
			"\n");
}

} // anonymous namespace
} // namespace vtest
