// The "input" section: loading from controller, default and system files,
// and what is written back.
#include "input_machine.h"

#include "emu/input/natkeyboard.h"
#include "emu/machine/config.h"
#include "emu/media/slot_interface.h"
#include "util/xml.h"

#include <gtest/gtest.h>

namespace input_config_test {

using namespace inputtest;

// a slot whose card is not inserted
class card_slot : public devtest::test_device, public device_slot_interface
{
public:
	card_slot(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

DEFINE_DEVICE_TYPE(INPUT_TEST_CARD_SLOT, card_slot, "input_test_card_slot", "Input Test Card Slot")

card_slot::card_slot(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, INPUT_TEST_CARD_SLOT, tag, owner, clock),
	device_slot_interface(static_cast<device_t &>(*this))
{
	// The card is offered but not selected, so tags below ":slot:card" name a possible device that
	// is absent. The save test relies on this, and on "other" not being an option.
	option_add("card", INPUT_TEST_PORT_DEVICE);
}

// "first" and "second" share type and mask, and bit 0x80 of the same port decides which one
// applies. Their default values, 0 and 1, are what a configuration element can use to tell them
// apart.
INPUT_PORTS_START( config_ports )
	PORT_START("IN")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1) PORT_NAME("first") PORT_CONDITION("IN", 0x80, EQUALS, 0x00)
	PORT_BIT(0x01, 0x01, IPT_BUTTON1) PORT_NAME("second") PORT_CONDITION("IN", 0x80, EQUALS, 0x80)
	PORT_BIT(0x02, 0x00, IPT_BUTTON2) PORT_NAME("two")
	PORT_BIT(0x0c, 0x04, IPT_BUTTON3) PORT_NAME("three")
	PORT_BIT(0x80, 0x00, IPT_UNKNOWN)
	PORT_START("AN")
	PORT_BIT(0xff, 0x00, IPT_DIAL) PORT_NAME("dial") PORT_SENSITIVITY(50) PORT_KEYDELTA(4)
INPUT_PORTS_END

INPUT_PORTS_START( keyboard_ports )
	PORT_START("K")
	PORT_BIT(0x01, 0x00, IPT_KEYBOARD) PORT_CHAR('q')
INPUT_PORTS_END

std::unique_ptr<util::xml::file> parse(const char *text)
{
	// Returns null when the text does not parse, which load() checks before using the document.
	return util::xml::file::string_read(text, nullptr);
}

const util::xml::data_node &section(const util::xml::file &doc)
{
	// The document must contain an "input" element, as the result is dereferenced directly. The
	// reference points into the document and is valid only as long as that exists.
	return *doc.get_child("input");
}

// the saved section as text
std::string save_section(ioport_manager &io, config_type type)
{
	// Each call starts from an empty document, so two results can be compared as whole strings.
	util::xml::file::ptr doc = util::xml::file::create();
	util::xml::data_node *const node = doc->add_child("input", nullptr);
	io.save_config(type, node);
	return doc->write_string();
}

// Builds a new setup on each call, which lets the round-trip test start a second machine with the
// same devices and ports.
machine_setup config_setup()
{
	machine_setup setup;
	setup.devices = { { "dev", INPUT_PORTS_NAME(config_ports) } };
	// The devices list pairs a tag with a port list, so the slot, which is a device type of its
	// own, is added through this callback.
	setup.more = [] (machine_config &config) { config.device_add("slot", INPUT_TEST_CARD_SLOT, 0); };
	return setup;
}

// The parsed document is destroyed on return, so whatever a later save writes back must be held by
// the manager itself. A parse failure ends only this helper; the calling test carries on with its
// next statement.
void load(ioport_manager &io, config_type type, const char *text, config_level level = config_level::DEFAULT)
{
	const auto doc = parse(text);
	ASSERT_TRUE(doc);
	io.load_config(type, level, &section(*doc));
}

TEST(InputConfig, SystemFileFindsItsFields)
{
	input_machine m(config_setup());
	ASSERT_TRUE(m.start());
	ioport_manager &io = m.ioport();
	// Looking up by mask cannot separate the two fields that share 0x01, so this goes by name. A
	// field without a name of its own gives null, which has to be tested before a string is made
	// from it. No match throws, since a reference cannot be empty.
	auto named = [&m] (const char *name) -> ioport_field & {
		for (ioport_field &f : m.port(":dev:IN").fields())
			if (f.specific_name() && std::string(f.specific_name()) == name)
				return f;
		throw std::runtime_error(name);
	};
	ioport_field &first = named("first");
	ioport_field *const second = &named("second");

	// Masks and values are decimal in the file: mask 12 is 0x0c and 255 is 0xff. The sequence type
	// "STANDARD" in capitals checks that case does not matter.
	load(io, config_type::SYSTEM,
			"<input>"
			// no mask, and a zero one: nothing happens
			"<port tag=\":dev:IN\" type=\"P1_BUTTON1\"><newseq type=\"standard\">KEYCODE_Q</newseq></port>"
			"<port tag=\":dev:IN\" type=\"P1_BUTTON1\" mask=\"0\"><newseq type=\"standard\">KEYCODE_Q</newseq></port>"
			// the default tells the two fields apart
			"<port tag=\":dev:IN\" type=\"P1_BUTTON1\" mask=\"1\" defvalue=\"1\"><newseq type=\"STANDARD\">KEYCODE_W</newseq></port>"
			// NONE empties it, none is a token that does not parse
			"<port tag=\":dev:IN\" type=\"P1_BUTTON2\" mask=\"2\" defvalue=\"0\"><newseq type=\"standard\">none</newseq></port>"
			// only absent inputs: the sequence stays, the text is kept
			"<port tag=\":dev:IN\" type=\"P1_BUTTON3\" mask=\"12\" defvalue=\"4\" value=\"8\"><newseq type=\"standard\">JOYCODE_9_BUTTON1</newseq></port>"
			"<port tag=\":dev:AN\" type=\"P1_DIAL\" mask=\"255\" defvalue=\"0\" sensitivity=\"0\" keydelta=\"9\" reverse=\"yes\"/>"
			"</input>");

	// Neither KEYCODE_Q element has a usable mask, and the KEYCODE_W one asks for default value 1,
	// which belongs to "second"; so "first" keeps its default.
	EXPECT_TRUE(first.live()->seq[SEQ_TYPE_STANDARD].is_default());
	EXPECT_EQ(second->live()->seq[SEQ_TYPE_STANDARD], input_seq{ keycode(ITEM_ID_W) });
	EXPECT_TRUE(m.field(":dev:IN", 0x02).live()->seq[SEQ_TYPE_STANDARD].empty());
	// The original text is kept beside the parsed sequence, so the lower-case spelling survives
	// even though the sequence itself is empty.
	EXPECT_EQ(m.field(":dev:IN", 0x02).live()->cfg[SEQ_TYPE_STANDARD], "none");
	ioport_field &three = m.field(":dev:IN", 0x0c);
	EXPECT_TRUE(three.live()->seq[SEQ_TYPE_STANDARD].is_default());
	EXPECT_EQ(three.live()->cfg[SEQ_TYPE_STANDARD], "JOYCODE_9_BUTTON1");
	EXPECT_EQ(three.live()->value, 8U);
	const analog_field &dial = *m.field(":dev:AN", 0xff).live()->analog;
	// The zero sensitivity is refused and the port's own 50 stays, while the key delta of 9 from
	// the same element replaces 4. One bad attribute does not discard the others.
	EXPECT_EQ(dial.sensitivity(), 50);
	EXPECT_EQ(dial.delta(), 9);
	EXPECT_TRUE(dial.reverse());

	// NONE is the empty sequence with the text NONE
	load(io, config_type::SYSTEM,
			"<input><port tag=\":dev:IN\" type=\"P1_BUTTON1\" mask=\"1\" defvalue=\"0\"><newseq type=\"standard\">NONE</newseq></port></input>");
	EXPECT_TRUE(first.live()->seq[SEQ_TYPE_STANDARD].empty());
	EXPECT_EQ(first.live()->cfg[SEQ_TYPE_STANDARD], "NONE");
}

TEST(InputConfig, SystemFileWritesOnlyChangesAndRoundTrips)
{
	input_machine m(config_setup());
	ASSERT_TRUE(m.start());
	ioport_manager &io = m.ioport();

	// nothing changed: nothing but keyboards (none here), an empty section
	const std::string untouched = save_section(io, config_type::SYSTEM);
	EXPECT_EQ(untouched, "<?xml version=\"1.0\"?>\n"
			"<!-- This file is autogenerated; comments and unknown tags will be stripped -->\n"
			"<input />\n");

	// a value that differs only outside the mask is no change
	m.field(":dev:IN", 0x0c).live()->value = 0x04 | 0x30;
	// The value is 0x34, but under mask 0x0c it is still 0x04, the field's default, so the output
	// must match the untouched text exactly.
	EXPECT_EQ(save_section(io, config_type::SYSTEM), untouched);

	load(io, config_type::SYSTEM,
			"<input>"
			"<port tag=\":dev:IN\" type=\"P1_BUTTON2\" mask=\"2\" defvalue=\"0\" toggle=\"yes\"><newseq type=\"standard\">KEYCODE_Q OR KEYCODE_W</newseq></port>"
			"<port tag=\":dev:AN\" type=\"P1_DIAL\" mask=\"255\" defvalue=\"0\" keydelta=\"7\"/>"
			// a card that is not inserted, then one the slot does not offer
			"<port tag=\":slot:card:IN\" type=\"P1_BUTTON1\" mask=\"1\" defvalue=\"0\" extra=\"kept\"><newseq type=\"standard\">KEYCODE_E</newseq></port>"
			"<port tag=\":slot:other:IN\" type=\"P1_BUTTON1\" mask=\"1\" defvalue=\"0\"/>"
			"<port tag=\":dev:IN:nothing\" type=\"P1_BUTTON1\" mask=\"1\" defvalue=\"0\"/>"
			"</input>");
	const std::string saved = save_section(io, config_type::SYSTEM);
	// the card's element comes back unchanged after the others
	const auto card = saved.find(":slot:card:IN");
	// Stops here when the card is missing, as the position comparison that follows would then work
	// on npos.
	ASSERT_NE(card, std::string::npos) << saved;
	EXPECT_GT(card, saved.find(":dev:AN")) << saved;
	EXPECT_NE(saved.find("extra=\"kept\""), std::string::npos) << saved;
	// The slot has no option called "other", and ":dev:IN:nothing" matches no device either, so
	// both elements are dropped instead of being carried along like the card's.
	EXPECT_EQ(saved.find(":slot:other"), std::string::npos) << saved;
	EXPECT_EQ(saved.find("nothing"), std::string::npos) << saved;
	EXPECT_NE(saved.find("toggle=\"yes\""), std::string::npos) << saved;
	EXPECT_NE(saved.find("keydelta=\"7\""), std::string::npos) << saved;
	// Settings are compared one at a time: the dial's changed key delta is written, its unchanged
	// sensitivity is not.
	EXPECT_EQ(saved.find("sensitivity"), std::string::npos) << saved;

	// the file written, read into a fresh machine and written again, is equal
	input_machine again(config_setup());
	ASSERT_TRUE(again.start());
	load(again.ioport(), config_type::SYSTEM, saved.c_str());
	// Comparing whole texts also covers the order of the elements and the absent card's element,
	// which has to survive a second load and save.
	EXPECT_EQ(save_section(again.ioport(), config_type::SYSTEM), saved);
}

TEST(InputConfig, DefaultFileSetsTypeRows)
{
	input_machine m(config_setup());
	ASSERT_TRUE(m.start());
	ioport_manager &io = m.ioport();
	// Starts at -1, a value none of the lookups should give, so a player number that was not
	// written would show.
	int player = -1;
	// TYPE_OTHER carries the type number and a zero-based player, so 2 comes back as 2, whereas
	// the prefix P2 counts from one and gives player 1. An unknown token resets the player to 0.
	EXPECT_EQ(io.token_to_input_type("TYPE_OTHER(7,2)", player), ioport_type(7));
	EXPECT_EQ(player, 2);
	EXPECT_EQ(io.token_to_input_type("P2_BUTTON1", player), IPT_BUTTON1);
	EXPECT_EQ(player, 1);
	EXPECT_EQ(io.token_to_input_type("NO_SUCH", player), IPT_UNKNOWN);
	EXPECT_EQ(player, 0);
	EXPECT_EQ(io.input_type_to_token(IPT_BUTTON1, 0), "P1_BUTTON1");
	// There is no named token for player index 12, so the numeric form is used; 64 is the value of
	// IPT_BUTTON1 here.
	EXPECT_EQ(io.input_type_to_token(IPT_BUTTON1, 12), "TYPE_OTHER(64,12)");
	EXPECT_EQ(ioport_manager::token_to_seq_type("Decrement"), SEQ_TYPE_DECREMENT);
	EXPECT_EQ(ioport_manager::token_to_seq_type("sideways"), -1);

	// This sequence is set directly and not through a file, so it brings no configuration text
	// with it. The checks below expect that text to be empty and the saved section to hold no
	// increment element.
	io.set_type_seq(IPT_BUTTON1, 0, SEQ_TYPE_INCREMENT, input_seq{ keycode(ITEM_ID_I) });
	load(io, config_type::DEFAULT,
			"<input><port type=\"P1_BUTTON1\"><newseq type=\"standard\">KEYCODE_Y</newseq></port></input>");
	EXPECT_EQ(io.type_seq(IPT_BUTTON1, 0), input_seq{ keycode(ITEM_ID_Y) });
	const input_type_entry &row = *io.type_entry(IPT_BUTTON1, 0);
	EXPECT_EQ(row.cfg(SEQ_TYPE_STANDARD), "KEYCODE_Y");
	EXPECT_EQ(row.cfg(SEQ_TYPE_INCREMENT), "");
	EXPECT_EQ(row.cfg(SEQ_TYPE_DECREMENT), "");

	const std::string saved = save_section(io, config_type::DEFAULT);
	EXPECT_NE(saved.find("<port type=\"P1_BUTTON1\">"), std::string::npos) << saved;
	EXPECT_NE(saved.find("<newseq type=\"standard\">"), std::string::npos) << saved;
	EXPECT_NE(saved.find("KEYCODE_Y"), std::string::npos) << saved;
	EXPECT_EQ(saved.find("increment"), std::string::npos) << saved;
}

TEST(InputConfig, ControllerFileRemapsAndSetsDefaults)
{
	input_machine m(config_setup());
	ASSERT_TRUE(m.start());
	ioport_manager &io = m.ioport();
	// The remap below only has something to replace if the default starts with this key, so that
	// is confirmed first.
	ASSERT_EQ(io.type_seq(IPT_BUTTON1, 0)[0], keycode(ITEM_ID_LCONTROL));

	// The origcode that names no known key must not stop the load: the valid remap before it and
	// the port element after it both have to take effect.
	load(io, config_type::CONTROLLER,
			"<input>"
			"<remap origcode=\"KEYCODE_LCONTROL\" newcode=\"KEYCODE_K\"/>"
			"<remap origcode=\"KEYCODE_NOPE\" newcode=\"KEYCODE_J\"/>"
			"<port type=\"P1_BUTTON2\"><newseq type=\"standard\">KEYCODE_L</newseq></port>"
			"</input>");
	EXPECT_EQ(io.type_seq(IPT_BUTTON1, 0)[0], keycode(ITEM_ID_K));
	// The remap changes the default sequence along with the current one, so K now counts as this
	// row's default.
	EXPECT_EQ(io.type_entry(IPT_BUTTON1, 0)->defseq(SEQ_TYPE_STANDARD)[0], keycode(ITEM_ID_K));
	EXPECT_EQ(io.type_entry(IPT_BUTTON2, 0)->defseq(SEQ_TYPE_STANDARD), input_seq{ keycode(ITEM_ID_L) });
	// the controller file sets no texts
	EXPECT_EQ(io.type_entry(IPT_BUTTON2, 0)->cfg(SEQ_TYPE_STANDARD), "");

	// other levels address fields and their defaults
	load(io, config_type::CONTROLLER,
			"<input><port tag=\":dev:IN\" type=\"P1_BUTTON2\" mask=\"2\" defvalue=\"0\" toggle=\"yes\"><newseq type=\"standard\">KEYCODE_M</newseq></port></input>",
			config_level::SYSTEM);
	// With the system level, the element is matched by tag, type, mask and default value. The
	// sequence and toggle must arrive both in the live state and in the field's own definition, so
	// each is checked twice.
	ioport_field &two = m.field(":dev:IN", 0x02);
	EXPECT_EQ(two.live()->seq[SEQ_TYPE_STANDARD], input_seq{ keycode(ITEM_ID_M) });
	EXPECT_EQ(two.own_seq(SEQ_TYPE_STANDARD), input_seq{ keycode(ITEM_ID_M) });
	EXPECT_TRUE(two.toggle());
	EXPECT_TRUE(two.live()->toggle);
}

TEST(InputConfig, KeyboardsNamedInTheSystemFile)
{
	machine_setup setup;
	setup.devices = { { "kbd1", INPUT_PORTS_NAME(keyboard_ports) }, { "kbd2", INPUT_PORTS_NAME(keyboard_ports) } };
	input_machine m(std::move(setup));
	ASSERT_TRUE(m.start());
	natural_keyboard &kbd = m.machine().natkeyboard();
	ASSERT_EQ(kbd.keyboard_count(), 2U);
	// the first keyboard types at start; the second's keys are locked out
	EXPECT_TRUE(kbd.keyboard_enabled(0));
	EXPECT_FALSE(kbd.keyboard_enabled(1));
	EXPECT_TRUE(m.field(":kbd2:K", 0x01).live()->lockout);
	load(m.ioport(), config_type::SYSTEM, "<input><keyboard tag=\":kbd2\" enabled=\"1\"/></input>");
	// The file mentions only kbd2, so enabling one keyboard has to disable the other. The lockouts
	// move with it: kbd1's key is now blocked and kbd2's is released.
	EXPECT_FALSE(kbd.keyboard_enabled(0));
	EXPECT_TRUE(kbd.keyboard_enabled(1));
	EXPECT_TRUE(m.field(":kbd1:K", 0x01).live()->lockout);
	EXPECT_FALSE(m.field(":kbd2:K", 0x01).live()->lockout);
	const std::string saved = save_section(m.ioport(), config_type::SYSTEM);
	// The disabled keyboard is written out explicitly with enabled="0", not left out of the
	// section.
	EXPECT_NE(saved.find("<keyboard tag=\":kbd1\" enabled=\"0\" />"), std::string::npos) << saved;
}

} // namespace input_config_test
