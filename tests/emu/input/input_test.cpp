// Input codes and sequences, their token and display texts, and how the
// input manager reads them over host devices whose items a test drives.
#include "emu/input/input_fixture.h"
#include "emu/machine/device_fixture.h"

#include "emu/emu_exception.h"
#include "emu/input/input.h"
#include "emu/input/inputdev.h"
#include "emu/machine/machine.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using devtest::input_rig;
using devtest::read_slot;

// Keyboard codes are switches throughout, so the item class is fixed here. The argument order
// differs from JOY: the index comes before the modifier.
constexpr input_code KB(input_item_id id, int index = 0, input_item_modifier mod = ITEM_MODIFIER_NONE)
{
	return input_code(DEVICE_CLASS_KEYBOARD, index, ITEM_CLASS_SWITCH, mod, id);
}

// The class has no default because one joystick axis is read in two ways: as an absolute position,
// or as a switch with a direction modifier. The index comes last, after the modifier.
constexpr input_code JOY(input_item_id id, input_item_class cls, input_item_modifier mod = ITEM_MODIFIER_NONE, int index = 0)
{
	return input_code(DEVICE_CLASS_JOYSTICK, index, cls, mod, id);
}

// Defaults to a relative item, which is what mouse axes are; a mouse button needs
// ITEM_CLASS_SWITCH passed explicitly.
constexpr input_code MOUSE(input_item_id id, input_item_class cls = ITEM_CLASS_RELATIVE, int index = 0)
{
	return input_code(DEVICE_CLASS_MOUSE, index, cls, ITEM_MODIFIER_NONE, id);
}

//**************************************************************************
//  codes
//**************************************************************************

TEST(InputCodeTest, FieldsPackAndUnpack)
{
	struct row { input_code code; std::uint32_t packed; };
	// From the top, a packed code holds 4 bits of device class, 8 of device index, 4 of item
	// class, 4 of modifier and 12 of item id. In 0x40014079 that is joystick, index 0, switch,
	// left and id 0x079, which is 121, the X axis. The end marker's id 0xe7 is 231, also the first
	// id given to generic items, so the device class 5 is what tells the two apart.
	const row rows[] = {
		{ KB(ITEM_ID_A), 0x10010001 },
		{ JOY(ITEM_ID_XAXIS, ITEM_CLASS_SWITCH, ITEM_MODIFIER_LEFT), 0x40014079 },
		{ input_code(DEVICE_CLASS_MOUSE, 254, ITEM_CLASS_RELATIVE, ITEM_MODIFIER_REVERSE, ITEM_ID_ABSOLUTE_MAXIMUM), 0x2fe31fff },
		{ input_seq::end_code, 0x500000e7 },
		{ input_seq::default_code, 0x500000e8 },
		{ input_seq::not_code, 0x500000e9 },
		{ input_seq::or_code, 0x500000ea },
		// fields are masked to their widths
		{ input_code(DEVICE_CLASS_KEYBOARD, 0x101, ITEM_CLASS_SWITCH, ITEM_MODIFIER_NONE, input_item_id(0x1001)), 0x10110001 },
	};
	for (const row &r : rows)
	{
		EXPECT_EQ(r.code.packed(), r.packed);
		// Rebuilding from the getters shows that they return the stored, already masked fields.
		// Index 0x101 comes back as 1 and id 0x1001 as 1, and the rebuilt code still equals the
		// first one.
		const input_code rebuilt(r.code.device_class(), r.code.device_index(), r.code.item_class(), r.code.item_modifier(), r.code.item_id());
		EXPECT_EQ(rebuilt, r.code) << std::hex << r.packed;
		EXPECT_EQ(input_code(r.packed), r.code);
	}
	EXPECT_EQ(input_code().packed(), 0u);

	// Every field starts with a different value from the one set below, so a setter that spilled
	// into a neighbouring field or left its own unchanged would fail the single comparison at the
	// end.
	input_code code = KB(ITEM_ID_A);
	code.set_device_class(DEVICE_CLASS_JOYSTICK);
	code.set_device_index(3);
	code.set_item_class(ITEM_CLASS_ABSOLUTE);
	code.set_item_modifier(ITEM_MODIFIER_NEG);
	code.set_item_id(ITEM_ID_YAXIS);
	EXPECT_EQ(code, JOY(ITEM_ID_YAXIS, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_NEG, 3));
}

//**************************************************************************
//  sequences
//**************************************************************************

input_seq seq_of_n(int n)
{
	// The codes have consecutive ids and so are all different, which lets a comparison notice a
	// lost or shifted slot. Asking for 16 fills the sequence and leaves no end marker inside it.
	input_seq seq;
	for (int i = 0; i < n; ++i)
		seq += KB(input_item_id(ITEM_ID_A + i));
	return seq;
}

TEST(InputSeqTest, AppendingKeepsTheEndMarkerUntilFull)
{
	input_seq seq;
	EXPECT_EQ(seq, input_seq::empty_seq);
	EXPECT_EQ(seq.length(), 0);
	for (int i = 0; i < 16; ++i)
		EXPECT_EQ(input_seq::empty_seq[i], input_seq::end_code);

	// Fifteen codes occupy slots 0 to 14, so slot 15 still holds the end marker. The next append
	// overwrites that marker, and from then on the length is bounded by the 16 slots alone.
	seq = seq_of_n(15);
	EXPECT_EQ(seq.length(), 15);
	EXPECT_EQ(seq[15], input_seq::end_code);
	seq += KB(ITEM_ID_Z);
	EXPECT_EQ(seq.length(), 16);
	EXPECT_EQ(seq[15], KB(ITEM_ID_Z));
	EXPECT_EQ(seq[16], input_seq::end_code) << "slots beyond 16 read as the end marker";
	EXPECT_EQ(seq[1000], input_seq::end_code);

	// Z is already in the last slot, so appending Y would show up in the comparison if the append
	// overwrote that slot instead of being dropped.
	const input_seq full = seq;
	seq += KB(ITEM_ID_Y);
	EXPECT_EQ(seq, full) << "a full sequence takes nothing more";
}

TEST(InputSeqTest, AlternativesBackspaceAndReplace)
{
	struct row { const char *what; input_seq start; std::function<void (input_seq &)> op; input_seq expect; };
	const input_code a = KB(ITEM_ID_A), b = KB(ITEM_ID_B);
	// The expected value is spelled out with two appends so that the |= operator under test is not
	// used to produce its own expectation.
	input_seq fourteen_or = seq_of_n(14);
	{
		// p 14: the or marker and the code fill the last two slots
		input_seq s = seq_of_n(14);
		s += input_seq::or_code;
		s += b;
		fourteen_or = s;
	}
	// The |= operator needs two free slots, one for the or marker and one for the code. At 14
	// codes both fit and the length becomes 16. At 15 only the marker would fit, so the sequence
	// is left as it was rather than ending in a dangling or. A lone default code is replaced, not
	// joined by an alternative.
	const row rows[] = {
		{ "or on empty", input_seq(), [&] (input_seq &s) { s |= a; }, input_seq{ input_seq::or_code, a } },
		{ "or after a code", input_seq{ a }, [&] (input_seq &s) { s |= b; }, input_seq{ a, input_seq::or_code, b } },
		{ "or replaces default", input_seq{ input_seq::default_code }, [&] (input_seq &s) { s |= b; }, input_seq{ b } },
		{ "or at 14", seq_of_n(14), [&] (input_seq &s) { s |= b; }, fourteen_or },
		{ "or at 15", seq_of_n(15), [&] (input_seq &s) { s |= b; }, seq_of_n(15) },
		{ "or when full", seq_of_n(16), [&] (input_seq &s) { s |= b; }, seq_of_n(16) },
		{ "backspace", input_seq{ a, input_seq::or_code, b }, [] (input_seq &s) { s.backspace(); }, input_seq{ a, input_seq::or_code } },
		{ "backspace full", seq_of_n(16), [] (input_seq &s) { s.backspace(); }, seq_of_n(15) },
		{ "backspace empty", input_seq(), [] (input_seq &s) { s.backspace(); }, input_seq() },
		{ "replace every slot", input_seq{ a, b, a }, [&] (input_seq &s) { s.replace(a, b); }, input_seq{ b, b, b } },
	};
	for (const row &r : rows)
	{
		input_seq seq = r.start;
		r.op(seq);
		EXPECT_EQ(seq, r.expect) << r.what;
	}
	EXPECT_EQ(fourteen_or.length(), 16);

	// replace reaches the unused slots too
	input_seq seq{ a };
	// Unused slots hold the end marker as an ordinary code, so replacing that marker turns all 15
	// free slots into b and the length jumps from 1 to 16.
	seq.replace(input_seq::end_code, b);
	EXPECT_EQ(seq.length(), 16);
	EXPECT_EQ(seq[15], b);
}

TEST(InputSeqTest, Validity)
{
	const input_code a = KB(ITEM_ID_A), b = KB(ITEM_ID_B);
	const input_code axis = JOY(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE);
	const input_code NOT = input_seq::not_code, OR = input_seq::or_code;
	struct row { const char *what; input_seq seq; bool valid; };
	// The all-zero code is appended like any other and takes a slot, so the sequence has two
	// entries and validity has to reject the second one itself.
	input_seq zero_slot{ a };
	zero_slot += input_code();
	// Each alternative has to contain a plain code, so a negation counts only beside one. NOT may
	// precede a switch but not an axis, and a code may not appear twice in conflicting forms
	// within one alternative; after an or marker the bookkeeping starts afresh, which is why a,
	// OR, NOT a, b passes. Sixteen codes can be stored but are not valid: 15 is the most.
	const row rows[] = {
		{ "empty", input_seq(), false },
		{ "one code", input_seq{ a }, true },
		{ "default alone", input_seq{ input_seq::default_code }, true },
		{ "default then code", input_seq{ input_seq::default_code, a }, false },
		{ "lone negation", input_seq{ NOT, a }, false },
		{ "negation with a plain code", input_seq{ NOT, a, b }, true },
		{ "not not", input_seq{ NOT, NOT, a }, false },
		{ "negated axis", input_seq{ NOT, axis }, false },
		{ "plain and negated", input_seq{ a, NOT, a }, false },
		{ "negated then plain", input_seq{ NOT, a, a }, false },
		{ "same code in two alternatives", input_seq{ a, OR, NOT, a, b }, true },
		{ "trailing or", input_seq{ a, OR }, false },
		{ "trailing not", input_seq{ a, NOT }, false },
		{ "leading or", input_seq{ OR, a }, false },
		{ "or or", input_seq{ a, OR, OR, b }, false },
		{ "or after a lone not", input_seq{ a, OR, NOT, OR, b }, false },
		{ "alternative of a lone negation", input_seq{ NOT, a, OR, b }, false },
		{ "zero slot", zero_slot, false },
		{ "fifteen codes", seq_of_n(15), true },
		{ "sixteen codes", seq_of_n(16), false },
	};
	for (const row &r : rows)
		EXPECT_EQ(r.seq.is_valid(), r.valid) << r.what;
}

//**************************************************************************
//  tokens and names
//**************************************************************************

struct token_rig : input_rig
{
	// The default initialisers of fancy and stick run before this body, so the ids that item()
	// writes through the pointers are kept. The Keyboard has no B and there is no light gun; later
	// tables use both as examples of missing inputs.
	token_rig() : input_rig()
	{
		input_device &kbd = add(DEVICE_CLASS_KEYBOARD, "Keyboard");
		item(kbd, "A", ITEM_ID_A);
		item(kbd, "1", ITEM_ID_1);
		item(kbd, "L Ctrl", ITEM_ID_LCONTROL);
		item(kbd, "Fancy_key one", ITEM_ID_OTHER_SWITCH, &fancy);
		input_device &mouse = add(DEVICE_CLASS_MOUSE, "Mouse");
		item(mouse, "X", ITEM_ID_XAXIS);
		input_device &joy = add(DEVICE_CLASS_JOYSTICK, "Pad 1");
		item(joy, "X Axis", ITEM_ID_XAXIS);
		item(joy, "Y Axis", ITEM_ID_YAXIS);
		item(joy, "Button A", ITEM_ID_BUTTON1);
		item(joy, "Left Stick X", ITEM_ID_OTHER_AXIS_ABSOLUTE, &stick);
	}
	input_item_id fancy = ITEM_ID_INVALID;
	input_item_id stick = ITEM_ID_INVALID;
};

TEST(InputTokenTest, CodesToTokensAndBack)
{
	token_rig rig;
	// Generic ids are numbered per device starting at 231, so the keyboard's switch and the
	// joystick's axis get the same number. A token for such an item can therefore be resolved only
	// together with its device.
	ASSERT_EQ(rig.fancy, input_item_id(231));
	ASSERT_EQ(rig.stick, input_item_id(231));
	struct row { input_code code; const char *token; };
	// The device number is written as index plus one, and left out for the first keyboard. The
	// item class is left out when it is the item's usual one: the X axis read as absolute gives
	// JOYCODE_1_XAXIS_POS, while the Y axis read as a switch has to end in _SWITCH or it would
	// parse back as absolute.
	const row rows[] = {
		{ KB(ITEM_ID_A), "KEYCODE_A" },
		{ KB(ITEM_ID_1), "KEYCODE_1" },
		{ KB(ITEM_ID_LCONTROL), "KEYCODE_LCONTROL" },
		{ KB(rig.fancy), "KEYCODE_FANCYKEYONE" },
		{ JOY(ITEM_ID_BUTTON1, ITEM_CLASS_SWITCH), "JOYCODE_1_BUTTON1" },
		{ JOY(ITEM_ID_YAXIS, ITEM_CLASS_SWITCH, ITEM_MODIFIER_UP), "JOYCODE_1_YAXIS_UP_SWITCH" },
		{ JOY(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_POS), "JOYCODE_1_XAXIS_POS" },
		{ JOY(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_REVERSE), "JOYCODE_1_XAXIS_REVERSE" },
		{ JOY(rig.stick, ITEM_CLASS_ABSOLUTE), "JOYCODE_1_LEFTSTICKX" },
		{ MOUSE(ITEM_ID_XAXIS), "MOUSECODE_1_XAXIS" },
		// a missing device or item: no standard token, the class always written
		{ KB(ITEM_ID_B), "KEYCODE_UNKNOWN_SWITCH" },
		{ JOY(ITEM_ID_BUTTON2, ITEM_CLASS_SWITCH, ITEM_MODIFIER_NONE, 1), "JOYCODE_2_UNKNOWN_SWITCH" },
		{ input_code(DEVICE_CLASS_LIGHTGUN, 0, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_NONE, ITEM_ID_XAXIS), "GUNCODE_1_UNKNOWN_ABSOLUTE" },
		{ KB(ITEM_ID_B, 1), "KEYCODE_2_UNKNOWN_SWITCH" },
	};
	for (const row &r : rows)
	{
		EXPECT_EQ(rig.input->code_to_token(r.code), r.token);
		// An UNKNOWN token no longer says which item it stood for, so these rows are checked in
		// the writing direction only.
		if (std::string(r.token).find("UNKNOWN") == std::string::npos)
		{
			EXPECT_EQ(rig.input->code_from_token(r.token), r.code) << r.token;
		}
	}
	EXPECT_EQ(rig.input->code_to_token(input_code()), "INVALID");
	EXPECT_EQ(rig.input->code_to_token(input_seq::or_code), "INVALID");
}

TEST(InputTokenTest, ParsingRules)
{
	token_rig rig;
	struct row { const char *token; input_code code; };
	// Three or more pieces may carry a device number in the second place: KEYCODE_2_A is item A on
	// index 1. With two pieces the same place is the item, so KEYCODE_1 is the 1 key. Standard
	// item names parse without the device being present, as JOYCODE_3_XAXIS shows with one
	// joystick added. A missing class is filled in from the device class and item, giving relative
	// for a mouse X axis and absolute for a joystick's.
	const row rows[] = {
		{ "KEYCODE_1_A", KB(ITEM_ID_A) },
		{ "KEYCODE_1", KB(ITEM_ID_1) },
		{ "KEYCODE_2_A", KB(ITEM_ID_A, 1) },
		{ "JOYCODE_1_XAXIS_LEFT_SWITCH", JOY(ITEM_ID_XAXIS, ITEM_CLASS_SWITCH, ITEM_MODIFIER_LEFT) },
		{ "JOYCODE_1_XAXIS", JOY(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE) },
		{ "JOYCODE_3_XAXIS", JOY(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_NONE, 2) },
		{ "JOYCODE_1_ADDREL1", JOY(ITEM_ID_ADDREL1, ITEM_CLASS_RELATIVE) },
		{ "MOUSECODE_1_XAXIS", MOUSE(ITEM_ID_XAXIS) },
		{ "MOUSECODE_1_BUTTON1", MOUSE(ITEM_ID_BUTTON1, ITEM_CLASS_SWITCH) },
		{ "GUNCODE_1_YAXIS", input_code(DEVICE_CLASS_LIGHTGUN, 0, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_NONE, ITEM_ID_YAXIS) },
		{ "KEYCODE_A_RELATIVE", input_code(DEVICE_CLASS_KEYBOARD, 0, ITEM_CLASS_RELATIVE, ITEM_MODIFIER_NONE, ITEM_ID_A) },
		{ "JOYCODE_255_BUTTON1", JOY(ITEM_ID_BUTTON1, ITEM_CLASS_SWITCH, ITEM_MODIFIER_NONE, 254) },
		// a sixth piece ends at the next "_"
		{ "JOYCODE_1_XAXIS_LEFT_SWITCH_MORE", input_code() },
		{ "JOYCODE_1_XAXIS_LEFT_SWITCH", JOY(ITEM_ID_XAXIS, ITEM_CLASS_SWITCH, ITEM_MODIFIER_LEFT) },
		// a device's own item token needs that device
		{ "JOYCODE_1_LEFTSTICKX", JOY(input_item_id(231), ITEM_CLASS_ABSOLUTE) },
		{ "JOYCODE_2_LEFTSTICKX", input_code() },
		// two pieces: the number is the item
		{ "JOYCODE_1", JOY(ITEM_ID_1, ITEM_CLASS_SWITCH) },
	};
	for (const row &r : rows)
		EXPECT_EQ(rig.input->code_from_token(r.token), r.code) << r.token;

	// Single tokens are case sensitive, numbers run from 1 to 255, and a modifier has to come
	// before the class, so KEYCODE_A_SWITCH_UP fails. An empty piece, as in KEYCODE__A, is an
	// error too. Failure is reported as the all-zero code, not by an exception.
	const char *const invalid[] = {
		"", "KEYCODE", "KEYCODE_", "keycode_a", "KEYCODE_a", "PADCODE_A", "KEYCODE_A_FOO", "KEYCODE_A_SWITCH_UP",
		"KEYCODE_NOPE", "JOYCODE", "JOYCODE_1_XAXIS_LEFT_LEFT", "KEYCODE_0_A", "KEYCODE_-1_A",
		"JOYCODE_256_BUTTON1", "KEYCODE__A", "KEYCODE_A_", "UNKCODE_A", "INVALID",
	};
	for (const char *token : invalid)
		EXPECT_EQ(rig.input->code_from_token(token), input_code()) << '"' << token << '"';
}

TEST(InputTokenTest, StandardTokens)
{
	token_rig rig;
	EXPECT_STREQ(rig.input->standard_token(ITEM_ID_A), "A");
	EXPECT_STREQ(rig.input->standard_token(ITEM_ID_0), "0");
	EXPECT_STREQ(rig.input->standard_token(ITEM_ID_000PAD), "000PAD");
	EXPECT_STREQ(rig.input->standard_token(ITEM_ID_PRTSCR), "PRTSCR");
	EXPECT_STREQ(rig.input->standard_token(ITEM_ID_HAT4RIGHT), "HAT4RIGHT");
	EXPECT_STREQ(rig.input->standard_token(ITEM_ID_ADDREL16), "ADDREL16");
	// Ids without a standard name return null rather than an empty string. That covers gaps in the
	// standard range such as 104 and 105, the generic placeholders and the ids handed out for
	// them, and the invalid id.
	EXPECT_EQ(rig.input->standard_token(input_item_id(104)), nullptr);
	EXPECT_EQ(rig.input->standard_token(input_item_id(105)), nullptr);
	EXPECT_EQ(rig.input->standard_token(ITEM_ID_OTHER_SWITCH), nullptr);
	EXPECT_EQ(rig.input->standard_token(input_item_id(231)), nullptr);
	EXPECT_EQ(rig.input->standard_token(ITEM_ID_INVALID), nullptr);
	// These numbers are part of packed codes, so they are pinned: 121 is the 0x079 seen in the
	// packing test. Inserting an id in the middle of the enumeration would shift them.
	EXPECT_EQ(ITEM_ID_ADDREL16, 226);
	EXPECT_EQ(ITEM_ID_XAXIS, 121);
	EXPECT_EQ(ITEM_ID_BUTTON1, 129);
}

TEST(InputNameTest, CodeAndSequenceNames)
{
	token_rig rig;
	struct row { input_code code; const char *name; };
	// A direction read as a switch drops the axis name and gives Joy 1 Left, while the same
	// modifier on the absolute axis keeps it and gives Joy 1 X Axis Left. The joystick is numbered
	// even when there is one; the lone keyboard shows neither class word nor number. A code
	// without a present item has an empty name.
	const row rows[] = {
		{ KB(ITEM_ID_A), "A" },
		{ KB(ITEM_ID_LCONTROL), "L Ctrl" },
		{ JOY(ITEM_ID_XAXIS, ITEM_CLASS_SWITCH, ITEM_MODIFIER_LEFT), "Joy 1 Left" },
		{ JOY(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_LEFT), "Joy 1 X Axis Left" },
		{ JOY(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_NEG), "Joy 1 X Axis -" },
		{ JOY(ITEM_ID_BUTTON1, ITEM_CLASS_SWITCH), "Joy 1 Button A" },
		{ MOUSE(ITEM_ID_XAXIS), "Mouse X" },
		{ KB(ITEM_ID_B), "" },
		{ input_seq::or_code, "" },
		{ input_code(), "" },
	};
	for (const row &r : rows)
		EXPECT_EQ(rig.input->code_name(r.code), r.name) << std::hex << r.code.packed();

	const input_code NOT = input_seq::not_code, OR = input_seq::or_code;
	// Two different texts stand for nothing to show: None means the sequence itself is empty, and
	// n/a means it has codes but none of them belongs to a present item.
	EXPECT_EQ(rig.input->seq_name(input_seq()), "None");
	EXPECT_EQ(rig.input->seq_name(input_seq{ KB(ITEM_ID_B) }), "n/a");
	EXPECT_EQ(rig.input->seq_name(input_seq{ KB(ITEM_ID_A), OR, NOT, KB(ITEM_ID_LCONTROL) }), "A or not L Ctrl");
	// a missing code takes its operators with it
	EXPECT_EQ(rig.input->seq_name(input_seq{ KB(ITEM_ID_A), OR, NOT, KB(ITEM_ID_B) }), "A");
	// Cleaning drops the leading or, keeps A, then drops B together with the or before it. The or
	// in front of the mouse code survives because it still joins two present codes.
	EXPECT_EQ(rig.input->seq_clean(input_seq{ OR, KB(ITEM_ID_A), OR, KB(ITEM_ID_B), OR, MOUSE(ITEM_ID_XAXIS) }),
			(input_seq{ KB(ITEM_ID_A), OR, MOUSE(ITEM_ID_XAXIS) }));
	EXPECT_EQ(rig.input->seq_clean(input_seq{ NOT, KB(ITEM_ID_A) }), (input_seq{ NOT, KB(ITEM_ID_A) }));

	// a second keyboard brings the class word and numbers only where a class is multi-device
	rig.add(DEVICE_CLASS_KEYBOARD, "Keyboard 2");
	// The name of an unchanged code depends on which devices are present, so display names cannot
	// serve as stored identifiers; tokens are the form that is parsed back. No number appears
	// because the keyboards are still read as one.
	EXPECT_EQ(rig.input->code_name(KB(ITEM_ID_A)), "Kbd A");
}

TEST(InputTokenTest, SequenceTokens)
{
	token_rig rig;
	const input_code NOT = input_seq::not_code, OR = input_seq::or_code;
	struct row { const char *text; input_seq seq; const char *tokens; };
	// Sequence text is read without regard to case, unlike a single token. A bad token takes the
	// operators waiting before it along: in "keycode_a or foo keycode_b" both foo and the or
	// vanish, leaving A and B side by side, which then means both keys together. DEFAULT is a
	// code, not an operator, so a bad token after it does not remove it. KEYCODE_B parses but is
	// written back as UNKNOWN because this keyboard has no B.
	const row rows[] = {
		{ "KEYCODE_LCONTROL OR JOYCODE_1_BUTTON1", input_seq{ KB(ITEM_ID_LCONTROL), OR, JOY(ITEM_ID_BUTTON1, ITEM_CLASS_SWITCH) },
				"KEYCODE_LCONTROL OR JOYCODE_1_BUTTON1" },
		{ "keycode_a or foo keycode_b", input_seq{ KB(ITEM_ID_A), KB(ITEM_ID_B) }, "KEYCODE_A KEYCODE_UNKNOWN_SWITCH" },
		{ "  KEYCODE_A\tNOT\r\nKEYCODE_1  ", input_seq{ KB(ITEM_ID_A), NOT, KB(ITEM_ID_1) }, "KEYCODE_A NOT KEYCODE_1" },
		{ "DEFAULT", input_seq{ input_seq::default_code }, "DEFAULT" },
		{ "KEYCODE_A OR NOT BAD", input_seq{ KB(ITEM_ID_A) }, "KEYCODE_A" },
		{ "OR NOT BAD KEYCODE_A", input_seq{ KB(ITEM_ID_A) }, "KEYCODE_A" },
		{ "DEFAULT BAD", input_seq{ input_seq::default_code }, "DEFAULT" },
		{ "", input_seq(), "" },
		{ "BAD", input_seq(), "" },
	};
	for (const row &r : rows)
	{
		// Starting with Z in the sequence shows that parsing replaces the old content, even when
		// the text is empty or holds nothing usable.
		input_seq seq{ KB(ITEM_ID_Z) };
		rig.input->seq_from_tokens(seq, r.text);
		EXPECT_EQ(seq, r.seq) << r.text;
		EXPECT_EQ(rig.input->seq_to_tokens(seq), r.tokens) << r.text;
	}

	// tokens beyond the 16th slot are lost
	std::string many;
	for (int i = 0; i < 20; ++i)
		many += "KEYCODE_A ";
	input_seq seq;
	rig.input->seq_from_tokens(seq, many);
	EXPECT_EQ(seq.length(), 16);

	// an operator that found no slot takes no code with it when a bad token follows
	std::string full;
	for (int i = 0; i < 16; ++i)
		full += "KEYCODE_A ";
	// With all 16 slots taken, the or is never stored. If the bad token then removed the last slot
	// on the assumption that it held that or, the sixteenth KEYCODE_A would be lost.
	rig.input->seq_from_tokens(seq, full + "OR BAD");
	EXPECT_EQ(seq.length(), 16);
	EXPECT_EQ(seq[15], KB(ITEM_ID_A));
}

//**************************************************************************
//  reading codes and sequences
//**************************************************************************

TEST(InputReadTest, SingleDeviceClassesReadAsOne)
{
	input_rig rig;
	input_device &k1 = rig.add(DEVICE_CLASS_KEYBOARD);
	input_device &k2 = rig.add(DEVICE_CLASS_KEYBOARD);
	std::int32_t &a1 = rig.item(k1, "A", ITEM_ID_A);
	std::int32_t &a2 = rig.item(k2, "A", ITEM_ID_A);
	input_device &m1 = rig.add(DEVICE_CLASS_MOUSE);
	input_device &m2 = rig.add(DEVICE_CLASS_MOUSE);
	std::int32_t &x1 = rig.item(m1, "X", ITEM_ID_XAXIS);
	std::int32_t &x2 = rig.item(m2, "X", ITEM_ID_XAXIS);
	std::int32_t &ax1 = rig.item(m1, "Abs", ITEM_ID_ADDAXIS1);
	std::int32_t &ax2 = rig.item(m2, "Abs", ITEM_ID_ADDAXIS1);
	input_manager &in = *rig.input;

	// Without the multikeyboard option the class is read as one device: index 0 adds up the item
	// over all keyboards, here 0 + 1 and later 2 + 1 = 3. Any non-zero result counts as pressed,
	// so a sum serves for switches.
	a2 = 1;
	EXPECT_EQ(in.code_value(KB(ITEM_ID_A)), 1) << "keyboard 1's code reads every keyboard";
	EXPECT_EQ(in.code_value(KB(ITEM_ID_A, 1)), 0) << "other indexes read nothing while keyboards are combined";
	a1 = 2;
	EXPECT_EQ(in.code_value(KB(ITEM_ID_A)), 3);

	x1 = 5;
	x2 = -12;
	EXPECT_EQ(in.code_value(MOUSE(ITEM_ID_XAXIS)), -7) << "movement of all mice sums";

	// a mouse item is relative whatever its id; an absolute code on it reads nothing
	EXPECT_EQ(k1.item(ITEM_ID_A)->itemclass(), ITEM_CLASS_SWITCH);
	EXPECT_EQ(m1.item(ITEM_ID_ADDAXIS1)->itemclass(), ITEM_CLASS_RELATIVE);
	// The second mouse holds 9, so a 0 from the codes below comes from the class mismatch and not
	// from an idle item.
	ax1 = 0;
	ax2 = 9;
	EXPECT_EQ(in.code_value(MOUSE(ITEM_ID_ADDAXIS1, ITEM_CLASS_ABSOLUTE)), 0);
	EXPECT_EQ(in.code_value(MOUSE(ITEM_ID_ADDAXIS1, ITEM_CLASS_INVALID)), 0);
	EXPECT_EQ(in.code_value(input_seq::default_code), 0);
	EXPECT_EQ(in.code_value(MOUSE(ITEM_ID_YAXIS)), 0) << "a device without the item adds nothing";
}

TEST(InputReadTest, SeparateDevicesAndDisabledClasses)
{
	// With multikeyboard on, an index names one keyboard, the reverse of the test above: a key on
	// the second keyboard no longer shows up under index 0, and names and tokens carry the number
	// 2.
	input_rig rig([] (emu_options &o) { o.set_int_value("multikeyboard", 1); o.set_int_value("lightgun", 0); });
	input_device &k1 = rig.add(DEVICE_CLASS_KEYBOARD);
	input_device &k2 = rig.add(DEVICE_CLASS_KEYBOARD);
	std::int32_t &a1 = rig.item(k1, "A", ITEM_ID_A);
	std::int32_t &a2 = rig.item(k2, "A", ITEM_ID_A);
	input_device &gun = rig.add(DEVICE_CLASS_LIGHTGUN);
	std::int32_t &trigger = rig.item(gun, "Trigger", ITEM_ID_BUTTON1);
	input_manager &in = *rig.input;

	a2 = 1;
	EXPECT_EQ(in.code_value(KB(ITEM_ID_A)), 0);
	EXPECT_EQ(in.code_value(KB(ITEM_ID_A, 1)), 1);
	a1 = 1;
	a2 = 0;
	EXPECT_EQ(in.code_value(KB(ITEM_ID_A)), 1);
	EXPECT_EQ(in.code_value(KB(ITEM_ID_A, 2)), 0);
	EXPECT_EQ(in.code_name(KB(ITEM_ID_A, 1)), "Kbd 2 A");
	EXPECT_EQ(in.code_to_token(KB(ITEM_ID_A, 1)), "KEYCODE_2_A");

	// The gun's item exists and is held down, so the 0 comes from the class being switched off by
	// the option, not from a missing item.
	trigger = 1;
	EXPECT_EQ(in.code_value(input_code(DEVICE_CLASS_LIGHTGUN, 0, ITEM_CLASS_SWITCH, ITEM_MODIFIER_NONE, ITEM_ID_BUTTON1)), 0)
			<< "a disabled class reads 0";
}

TEST(InputReadTest, AbsoluteTakesTheFirstNonZeroDevice)
{
	input_rig rig;
	input_device &j1 = rig.add(DEVICE_CLASS_JOYSTICK);
	input_device &j2 = rig.add(DEVICE_CLASS_JOYSTICK);
	// Joysticks are separate devices by default, so they are combined explicitly here to make
	// index 0 read both.
	rig.input->device_class(DEVICE_CLASS_JOYSTICK).set_multi(false);
	std::int32_t &x1 = rig.item(j1, "X", ITEM_ID_ADDAXIS1);
	std::int32_t &x2 = rig.item(j2, "X", ITEM_ID_ADDAXIS1);
	const input_code code = JOY(ITEM_ID_ADDAXIS1, ITEM_CLASS_ABSOLUTE);
	// Both values are ends of the range, which dead zone and saturation leave unchanged. In the
	// second step the devices hold -65536 and 65536: a sum would give 0, so -65536 proves that the
	// first device with a non-zero position is taken alone.
	x1 = 0;
	x2 = 65536;
	EXPECT_EQ(rig.input->code_value(code), 65536);
	x1 = -65536;
	EXPECT_EQ(rig.input->code_value(code), -65536);
}

TEST(InputReadTest, SequencesPressed)
{
	input_rig rig;
	input_device &kbd = rig.add(DEVICE_CLASS_KEYBOARD);
	std::int32_t &a = rig.item(kbd, "A", ITEM_ID_A);
	std::int32_t &b = rig.item(kbd, "B", ITEM_ID_B);
	const input_code A = KB(ITEM_ID_A), B = KB(ITEM_ID_B), NOT = input_seq::not_code, OR = input_seq::or_code;

	struct row { input_seq seq; int a, b; bool pressed; };
	// Codes in an alternative are combined with and, alternatives with or. Reading does not ask
	// for a valid sequence: a lone NOT A is refused by is_valid but is pressed here whenever A is
	// up. An alternative without codes is never on, which is why OR A follows A alone and why the
	// empty and default sequences stay off with both keys held.
	const row rows[] = {
		{ input_seq{ NOT, A }, 0, 0, true },
		{ input_seq{ NOT, A }, 1, 0, false },
		{ input_seq{ A, OR, B }, 0, 1, true },
		{ input_seq{ A, OR, B }, 0, 0, false },
		{ input_seq{ A, B }, 1, 0, false },
		{ input_seq{ A, B }, 1, 1, true },
		{ input_seq{ OR, A }, 1, 0, true },
		{ input_seq{ OR, A }, 0, 0, false },
		{ input_seq{ A, NOT, B }, 1, 1, false },
		{ input_seq{ A, NOT, B }, 1, 0, true },
		{ input_seq{ NOT, A, B }, 0, 1, true },
		// an alternative that is on ends the reading at its or marker
		{ input_seq{ A, OR }, 1, 0, true },
		{ input_seq{ A, OR }, 0, 0, false },
		{ input_seq{ input_seq::default_code }, 1, 1, false },
		{ input_seq(), 1, 1, false },
	};
	for (const row &r : rows)
	{
		a = r.a;
		b = r.b;
		EXPECT_EQ(rig.input->seq_pressed(r.seq), r.pressed) << rig.input->seq_to_tokens(r.seq) << " a=" << r.a << " b=" << r.b;
	}
}

TEST(InputReadTest, SequenceAxisValue)
{
	// no dead zone, no saturation: axes read as they stand
	input_rig rig([] (emu_options &o) { o.set_value("joystick_deadzone", "0"); o.set_value("joystick_saturation", "1"); });
	input_device &joy = rig.add(DEVICE_CLASS_JOYSTICK);
	input_device &mouse = rig.add(DEVICE_CLASS_MOUSE);
	input_device &kbd = rig.add(DEVICE_CLASS_KEYBOARD);
	std::int32_t &jx = rig.item(joy, "X", ITEM_ID_ADDAXIS1);
	std::int32_t &jy = rig.item(joy, "Y", ITEM_ID_ADDAXIS2);
	std::int32_t &mx = rig.item(mouse, "X", ITEM_ID_XAXIS);
	std::int32_t &my = rig.item(mouse, "Y", ITEM_ID_YAXIS);
	std::int32_t &shift = rig.item(kbd, "Shift", ITEM_ID_LSHIFT);
	const input_code JX = JOY(ITEM_ID_ADDAXIS1, ITEM_CLASS_ABSOLUTE), JY = JOY(ITEM_ID_ADDAXIS2, ITEM_CLASS_ABSOLUTE);
	const input_code MX = MOUSE(ITEM_ID_XAXIS), MY = MOUSE(ITEM_ID_YAXIS), SHIFT = KB(ITEM_ID_LSHIFT);
	const input_code NOT = input_seq::not_code, OR = input_seq::or_code;

	struct row { const char *what; input_seq seq; int jx, jy, mx, my, shift; std::int32_t value; input_item_class cls; };
	// A non-zero absolute value beats any relative one, whichever comes first, while a centred
	// joystick lets the mouse through. Absolute values are summed and clamped, so 60000 + 60000
	// gives 65536; relative ones are summed freely, so 70000 twice gives 140000. A switch that is
	// off blocks the axes after it up to the next or marker, and if no axis was read at all the
	// class is invalid. If all axes read 0, the class of the first one is reported.
	const row rows[] = {
		{ "joystick wins", input_seq{ JX, OR, MX }, 1000, 0, 50, 0, 0, 1000, ITEM_CLASS_ABSOLUTE },
		{ "mouse when joystick centred", input_seq{ JX, OR, MX }, 0, 0, 50, 0, 0, 50, ITEM_CLASS_RELATIVE },
		{ "first zero class", input_seq{ JX, OR, MX }, 0, 0, 0, 0, 0, 0, ITEM_CLASS_ABSOLUTE },
		{ "relative ignored after absolute", input_seq{ JX, OR, MX }, 1000, 0, 50, 0, 0, 1000, ITEM_CLASS_ABSOLUTE },
		{ "absolute replaces relative", input_seq{ MX, OR, JX }, 1000, 0, 50, 0, 0, 1000, ITEM_CLASS_ABSOLUTE },
		{ "absolute sums clamp", input_seq{ JX, JY }, 60000, 60000, 0, 0, 0, 65536, ITEM_CLASS_ABSOLUTE },
		{ "absolute sums clamp low", input_seq{ JX, JY }, -60000, -60000, 0, 0, 0, -65536, ITEM_CLASS_ABSOLUTE },
		{ "relative sums unclamped", input_seq{ MX, MY }, 0, 0, 70000, 70000, 0, 140000, ITEM_CLASS_RELATIVE },
		{ "switch gates what follows", input_seq{ SHIFT, MX }, 0, 0, 50, 0, 0, 0, ITEM_CLASS_INVALID },
		{ "switch on lets it through", input_seq{ SHIFT, MX }, 0, 0, 50, 0, 1, 50, ITEM_CLASS_RELATIVE },
		{ "negated switch", input_seq{ NOT, SHIFT, MX }, 0, 0, 50, 0, 0, 50, ITEM_CLASS_RELATIVE },
		{ "or re-enables", input_seq{ SHIFT, MX, OR, MY }, 0, 0, 50, 7, 0, 7, ITEM_CLASS_RELATIVE },
		{ "empty", input_seq(), 5, 5, 5, 5, 1, 0, ITEM_CLASS_INVALID },
	};
	for (const row &r : rows)
	{
		jx = r.jx; jy = r.jy; mx = r.mx; my = r.my; shift = r.shift;
		// No row expects the switch class, so a call that failed to write its output parameter
		// would be caught.
		input_item_class cls = ITEM_CLASS_SWITCH;
		EXPECT_EQ(rig.input->seq_axis_value(r.seq, cls), r.value) << r.what;
		EXPECT_EQ(cls, r.cls) << r.what;
	}
}

TEST(InputReadTest, PressedOnceNeedsARelease)
{
	input_rig rig;
	input_device &kbd = rig.add(DEVICE_CLASS_KEYBOARD);
	std::int32_t &a = rig.item(kbd, "A", ITEM_ID_A);
	input_manager &in = *rig.input;

	// A press is reported on the first call that sees the key down, and the code is then
	// remembered until a call sees it up. The release has to be polled: the call after a = 0 is
	// what makes the next press count as new.
	EXPECT_FALSE(in.code_pressed_once(KB(ITEM_ID_A)));
	a = 1;
	EXPECT_TRUE(in.code_pressed_once(KB(ITEM_ID_A)));
	EXPECT_FALSE(in.code_pressed_once(KB(ITEM_ID_A)));
	EXPECT_FALSE(in.code_pressed_once(KB(ITEM_ID_A)));
	a = 0;
	EXPECT_FALSE(in.code_pressed_once(KB(ITEM_ID_A)));
	a = 1;
	EXPECT_TRUE(in.code_pressed_once(KB(ITEM_ID_A)));
	// The key is still held at this point, so the next call reports a press again only because the
	// memory is gone.
	in.reset_memory();
	EXPECT_TRUE(in.code_pressed_once(KB(ITEM_ID_A))) << "a cleared memory forgets the press";
}

TEST(InputReadTest, CodeFromItemIdAndLookups)
{
	input_rig rig;
	input_device &mouse = rig.add(DEVICE_CLASS_MOUSE);
	rig.item(mouse, "Left", ITEM_ID_BUTTON1);
	rig.add(DEVICE_CLASS_JOYSTICK);
	input_device &joy2 = rig.add(DEVICE_CLASS_JOYSTICK);
	rig.item(joy2, "X", ITEM_ID_XAXIS);
	rig.item(joy2, "B1", ITEM_ID_BUTTON1);
	input_manager &in = *rig.input;

	// Both the mouse and the second joystick have a button 1; the mouse class comes first in the
	// search. The returned code takes the item's own class and the index of the device that has
	// it, so the X axis is found at index 1 past a first joystick without items.
	EXPECT_EQ(in.code_from_itemid(ITEM_ID_BUTTON1), MOUSE(ITEM_ID_BUTTON1, ITEM_CLASS_SWITCH));
	EXPECT_EQ(in.code_from_itemid(ITEM_ID_XAXIS), JOY(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_NONE, 1));
	EXPECT_EQ(in.code_from_itemid(ITEM_ID_A), input_code());
	EXPECT_EQ(in.device_from_code(JOY(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_NONE, 1)), &joy2);
	EXPECT_EQ(in.item_from_code(JOY(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_NONE, 1)), joy2.item(ITEM_ID_XAXIS));
	// The or marker carries a device class that has no devices behind it, so the lookup gives
	// null. The X axis at index 0 fails differently: that joystick exists but lacks the item.
	EXPECT_EQ(in.device_from_code(input_seq::or_code), nullptr);
	EXPECT_EQ(in.item_from_code(JOY(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE)), nullptr);
}

TEST(InputMapTest, DevicesRenumberedByControllerName)
{
	input_rig rig;
	input_device &g1 = rig.add(DEVICE_CLASS_LIGHTGUN, "Gun A", "usb-gun-aaa");
	input_device &g2 = rig.add(DEVICE_CLASS_LIGHTGUN, "Gun B", "usb-PAD-bbb");
	input_class &guns = rig.input->device_class(DEVICE_CLASS_LIGHTGUN);

	EXPECT_TRUE(rig.input->map_device_to_controller({}));
	// The id is matched as a part of the text without regard to case, so pad finds usb-PAD-bbb.
	// The matching gun moves to index 0 and the one that was there takes its old index 1, so no
	// device is lost.
	EXPECT_TRUE(rig.input->map_device_to_controller({ { "pad", "guncode_1" } }));
	EXPECT_EQ(guns.device(0), &g2);
	EXPECT_EQ(guns.device(1), &g1);
	EXPECT_EQ(g2.devindex(), 0);
	EXPECT_EQ(g1.devindex(), 1);

	// Number 4 means index 3, and the piece after it is ignored. Nothing was at index 3 to swap
	// back, so index 0 is left empty; code that walks the devices up to maxindex has to expect
	// null entries. An id that matches nothing is not an error and changes nothing.
	EXPECT_TRUE(rig.input->map_device_to_controller({ { "PAD", "GUNCODE_4_EXTRA" } }));
	EXPECT_EQ(guns.device(3), &g2);
	EXPECT_EQ(guns.device(0), nullptr);
	EXPECT_EQ(guns.maxindex(), 3);
	EXPECT_TRUE(rig.input->map_device_to_controller({ { "nothing-matches", "GUNCODE_1" } }));
	EXPECT_EQ(guns.device(0), nullptr);

	// A malformed controller name fails the call: the class has to be known and followed by a
	// number from 1 up to the device limit.
	const char *const bad[] = { "JOYCODE", "JOYCODE_300", "JOYCODE_X", "PADCODE_1", "JOYCODE_0", "JOYCODE_" };
	for (const char *name : bad)
		EXPECT_FALSE(rig.input->map_device_to_controller({ { "gun", name } })) << name;

	// entries before a failing one stay applied
	EXPECT_FALSE(rig.input->map_device_to_controller({ { "a", "GUNCODE_2" }, { "b", "BAD" } }));
	EXPECT_EQ(guns.device(1), &g1);
}

//**************************************************************************
//  devices and items
//**************************************************************************

TEST(InputDeviceTest, ItemIdsClassesAndTokens)
{
	input_rig rig;
	input_device &mouse = rig.add(DEVICE_CLASS_MOUSE);
	input_device &joy = rig.add(DEVICE_CLASS_JOYSTICK);
	input_device &gun = rig.add(DEVICE_CLASS_LIGHTGUN);
	// Switches and axes draw from one counter per device, so the three generic items get 231, 232
	// and 233 in the order they were added, whatever their kind.
	input_item_id id1, id2, id3;
	rig.item(mouse, "Extra", ITEM_ID_OTHER_SWITCH, &id1);
	rig.item(mouse, "Extra 2", ITEM_ID_OTHER_SWITCH, &id2);
	rig.item(mouse, "Wheel", ITEM_ID_OTHER_AXIS_ABSOLUTE, &id3);
	EXPECT_EQ(id1, 231);
	EXPECT_EQ(id2, 232);
	EXPECT_EQ(id3, 233);
	EXPECT_EQ(mouse.item(id3)->itemclass(), ITEM_CLASS_RELATIVE) << "every mouse axis is relative";
	EXPECT_EQ(mouse.maxitem(), 233);

	rig.item(mouse, "X", ITEM_ID_XAXIS);
	rig.item(joy, "X", ITEM_ID_XAXIS);
	rig.item(gun, "X", ITEM_ID_XAXIS);
	EXPECT_EQ(mouse.item(ITEM_ID_XAXIS)->itemclass(), ITEM_CLASS_RELATIVE);
	EXPECT_EQ(joy.item(ITEM_ID_XAXIS)->itemclass(), ITEM_CLASS_ABSOLUTE);
	EXPECT_EQ(gun.item(ITEM_ID_XAXIS)->itemclass(), ITEM_CLASS_ABSOLUTE);

	struct row { input_item_id id; input_item_class cls; };
	// The mouse rule that makes axes relative is applied when an item is added to a mouse. Asked
	// through the joystick class, the same ids give their general class, with the ADDREL range and
	// the relative placeholder as the relative ones.
	const row rows[] = {
		{ ITEM_ID_A, ITEM_CLASS_SWITCH }, { ITEM_ID_CANCEL, ITEM_CLASS_SWITCH }, { ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE },
		{ ITEM_ID_SLIDER2, ITEM_CLASS_ABSOLUTE }, { ITEM_ID_BUTTON1, ITEM_CLASS_SWITCH }, { ITEM_ID_ADDSW16, ITEM_CLASS_SWITCH },
		{ ITEM_ID_ADDAXIS1, ITEM_CLASS_ABSOLUTE }, { ITEM_ID_ADDREL1, ITEM_CLASS_RELATIVE },
		{ ITEM_ID_OTHER_SWITCH, ITEM_CLASS_SWITCH }, { ITEM_ID_OTHER_AXIS_ABSOLUTE, ITEM_CLASS_ABSOLUTE },
		{ ITEM_ID_OTHER_AXIS_RELATIVE, ITEM_CLASS_RELATIVE },
	};
	for (const row &r : rows)
		EXPECT_EQ(rig.input->device_class(DEVICE_CLASS_JOYSTICK).standard_item_class(r.id), r.cls) << r.id;

	input_item_id named;
	// A generic item has no standard name, so its token is made from its display name, with spaces
	// removed and letters in upper case. An item with a standard id keeps the standard token
	// whatever it is called.
	rig.item(joy, "Left Stick X", ITEM_ID_OTHER_AXIS_ABSOLUTE, &named);
	EXPECT_EQ(joy.item(named)->token(), "LEFTSTICKX");
	rig.item(joy, "whatever_name", ITEM_ID_A);
	EXPECT_EQ(joy.item(ITEM_ID_A)->token(), "A");
	EXPECT_EQ(joy.item(ITEM_ID_A)->name(), "whatever_name");

	// an id already taken is replaced
	std::int32_t &again = rig.item(joy, "A again", ITEM_ID_A);
	again = 1;
	EXPECT_EQ(joy.item(ITEM_ID_A)->name(), "A again");
	EXPECT_EQ(rig.input->code_value(JOY(ITEM_ID_A, ITEM_CLASS_SWITCH)), 1);
}

TEST(InputDeviceTest, ItemIdLimits)
{
	input_rig rig;
	input_device &joy = rig.add(DEVICE_CLASS_JOYSTICK);
	// Ids have 12 bits in a packed code, so 4095 is the highest that can be addressed. An id
	// outside the range is refused with ITEM_ID_INVALID and leaves maxitem untouched.
	EXPECT_EQ(joy.add_item("far", input_item_id(4096), &read_slot, nullptr), ITEM_ID_INVALID);
	EXPECT_EQ(joy.add_item("negative", input_item_id(-1), &read_slot, nullptr), ITEM_ID_INVALID);
	EXPECT_EQ(joy.maxitem(), ITEM_ID_INVALID);
	EXPECT_EQ(joy.item(4096), nullptr);

	// generic ids run out at 4095; a further generic item is not added
	input_item_id last = ITEM_ID_INVALID;
	// The loop variable only counts: the ids are handed out by the device. It runs 3865 times,
	// from 231 to 4095 inclusive, which uses up the generic range exactly.
	for (int id = 231; id <= 4095; ++id)
		rig.item(joy, "extra", ITEM_ID_OTHER_SWITCH, &last);
	EXPECT_EQ(last, ITEM_ID_ABSOLUTE_MAXIMUM);
	EXPECT_EQ(joy.add_item("one more", ITEM_ID_OTHER_AXIS_ABSOLUTE, &read_slot, nullptr), ITEM_ID_INVALID);
	EXPECT_EQ(joy.maxitem(), ITEM_ID_ABSOLUTE_MAXIMUM);
	EXPECT_EQ(joy.item(4095)->itemclass(), ITEM_CLASS_SWITCH);
}

TEST(InputDeviceTest, DeviceIdMatchingAndPlacement)
{
	input_rig rig;
	input_device &a = rig.add(DEVICE_CLASS_JOYSTICK, "A", "Game PAD 1");
	input_device &b = rig.add(DEVICE_CLASS_JOYSTICK, "B", "");
	EXPECT_EQ(a.devindex(), 0);
	EXPECT_EQ(b.devindex(), 1);
	// An empty pattern matches any device, even one whose own id is empty, while a device with an
	// empty id matches nothing else.
	EXPECT_TRUE(a.match_device_id("pad"));
	EXPECT_TRUE(a.match_device_id(""));
	EXPECT_TRUE(b.match_device_id(""));
	EXPECT_FALSE(b.match_device_id("pad"));
	EXPECT_FALSE(a.match_device_id("pad 2"));

	input_class &joys = rig.input->device_class(DEVICE_CLASS_JOYSTICK);
	// Two joysticks exist already, so the loop fills indexes 2 to 254 and brings the class to 255
	// devices, the most it holds. This agrees with the tokens, where JOYCODE_255 is accepted and
	// JOYCODE_256 is not.
	for (int i = 2; i < 255; ++i)
		rig.add(DEVICE_CLASS_JOYSTICK);
	EXPECT_EQ(joys.maxindex(), 254);
	try
	{
		rig.add(DEVICE_CLASS_JOYSTICK);
		FAIL() << "a 256th device was placed";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ(err.what(), "Input: Too many joystick devices\n");
	}
}

TEST(InputDeviceTest, JoystickDeadZoneAndSaturation)
{
	input_rig rig;
	auto &joy = static_cast<input_device_joystick &>(rig.add(DEVICE_CLASS_JOYSTICK));
	// These are 0.3 and 0.85 of the full scale 65536 with the fraction dropped.
	EXPECT_EQ(joy.deadzone(), 19660);
	EXPECT_EQ(joy.saturation(), 55705);
	std::int32_t &x = rig.item(joy, "X", ITEM_ID_XAXIS);
	rig.item(joy, "Y", ITEM_ID_YAXIS);
	const input_code X = JOY(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE);

	struct row { int raw; int value; };
	// Up to and including the dead zone a position reads 0, from saturation on it reads full
	// scale, and between them it is stretched linearly. For 30000 that is 10340 * 65536 / 36045 =
	// 18799 after truncation, and -30000 gives the same with the sign turned. Raw values far
	// outside the range are clamped.
	const row rows[] = {
		{ 0, 0 }, { 19659, 0 }, { 19660, 0 }, { 30000, int((std::int64_t(30000 - 19660) * 65536) / (55705 - 19660)) },
		{ -30000, -int((std::int64_t(30000 - 19660) * 65536) / (55705 - 19660)) },
		{ 55705, 65536 }, { 55706, 65536 }, { -65536, -65536 }, { 1000000, 65536 },
	};
	for (const row &r : rows)
	{
		x = r.raw;
		EXPECT_EQ(rig.input->code_value(X), r.value) << r.raw;
	}

	// halves of the axis run over the whole range
	input_code pos = X, neg = X;
	pos.set_item_modifier(ITEM_MODIFIER_POS);
	neg.set_item_modifier(ITEM_MODIFIER_NEG);
	x = 0;
	EXPECT_EQ(rig.input->code_value(pos), -65536);
	EXPECT_EQ(rig.input->code_value(neg), -65536);
	x = 65536;
	EXPECT_EQ(rig.input->code_value(pos), 65536);
	x = -65536;
	EXPECT_EQ(rig.input->code_value(pos), -65536);
	EXPECT_EQ(rig.input->code_value(neg), 65536);
}

TEST(InputDeviceTest, DeadZoneEqualToSaturationDoesNotDivideByZero)
{
	input_rig rig([] (emu_options &o) { o.set_value("joystick_deadzone", "0.5"); o.set_value("joystick_saturation", "0.5"); });
	auto &joy = static_cast<input_device_joystick &>(rig.add(DEVICE_CLASS_JOYSTICK));
	// Scaling divides by saturation minus dead zone, which is 0 here. The limits have to be tested
	// before the division: 32768 still belongs to the dead zone and gives 0, and 32769 is already
	// past saturation and gives full scale.
	ASSERT_EQ(joy.deadzone(), joy.saturation());
	EXPECT_EQ(joy.adjust_absolute_value(32768), 0);
	EXPECT_EQ(joy.adjust_absolute_value(32769), 65536);
	EXPECT_EQ(joy.adjust_absolute_value(-32769), -65536);
}

TEST(InputDeviceTest, JoystickMapParsingAndPrinting)
{
	// Turns the cells back into map characters by finding each cell's value in the second array
	// and printing the character at the same position. A value not in that array prints nothing,
	// so an unexpected cell shows up as a short row.
	auto rows_of = [] (const joystick_map &map) {
		const char chars[] = "789456123s";
		const std::uint8_t values[] = { 5, 4, 6, 1, 0, 2, 9, 8, 10, 15 };
		std::string out;
		for (int r = 0; r < 9; ++r)
		{
			if (r)
				out += ' ';
			for (int c = 0; c < 9; ++c)
				for (int i = 0; i < 10; ++i)
					if (values[i] == map.cell(r, c))
						out += chars[i];
		}
		return out;
	};

	// A map that has not been parsed yet already holds the eight-way layout. Its text gives rows 0
	// and 3 only, and the rest is filled in: 7778 is mirrored to 777888999, empty rows repeat the
	// one above, and rows 6 to 8 are the upper rows turned over, with 7, 8, 9 becoming 1, 2, 3.
	joystick_map map;
	EXPECT_EQ(rows_of(map), "777888999 777888999 777888999 444555666 444555666 444555666 111222333 111222333 111222333");
	EXPECT_EQ(map.to_string(), "7778...4445\n  777888999\n  777888999\n  777888999\n  444555666\n  444555666\n"
			"  444555666\n  111222333\n  111222333\n  111222333\n");

	ASSERT_TRUE(map.parse(input_class_joystick::map_4way_diagonal));
	EXPECT_EQ(rows_of(map), "4444s8888 4444s8888 444458888 444555888 ss55555ss 222555666 222256666 2222s6666 2222s6666");

	ASSERT_TRUE(map.parse("5"));
	EXPECT_EQ(rows_of(map), "555555555 555555555 555555555 555555555 555555555 555555555 555555555 555555555 555555555");
	ASSERT_TRUE(map.parse("7778...4445"));
	EXPECT_EQ(rows_of(map), "777888999 777888999 777888999 444555666 444555666 444555666 111222333 111222333 111222333");

	for (const char *bad : { "", ".", "7x", "77777777x", "7778.*" })
	{
		// A fresh map is used for each text so that an earlier parse cannot affect the result. The
		// rejected text is still kept and can be read back.
		joystick_map m;
		EXPECT_FALSE(m.parse(bad)) << '"' << bad << '"';
		EXPECT_EQ(m.text(), bad);
	}
}

TEST(InputDeviceTest, JoystickDirectionsThroughTheMap)
{
	input_rig rig;
	auto &joy = static_cast<input_device_joystick &>(rig.add(DEVICE_CLASS_JOYSTICK));
	std::int32_t &x = rig.item(joy, "X", ITEM_ID_XAXIS);
	std::int32_t &y = rig.item(joy, "Y", ITEM_ID_YAXIS);
	// The direction is asked for on the X axis code, yet up works as well: both axes together
	// select one map cell, and the modifier picks a direction from it. The Y axis code reads the
	// same cell.
	auto dir = [&] (input_item_modifier mod) { return rig.input->code_value(JOY(ITEM_ID_XAXIS, ITEM_CLASS_SWITCH, mod)); };

	x = 65536;
	y = 0;
	EXPECT_EQ(dir(ITEM_MODIFIER_RIGHT), 1);
	EXPECT_EQ(dir(ITEM_MODIFIER_LEFT), 0);
	// The raw position picks the column: with nine equal columns over the range, (30000 + 65536) *
	// 9 / 131072 is 6.56, so column 6. The value after the dead zone, 18799, would fall in column
	// 5 and read as centred.
	x = 30000;
	EXPECT_EQ(dir(ITEM_MODIFIER_RIGHT), 1) << "column 6 is right";
	x = -65536;
	y = -65536;
	EXPECT_EQ(dir(ITEM_MODIFIER_LEFT), 1);
	EXPECT_EQ(dir(ITEM_MODIFIER_UP), 1);
	EXPECT_EQ(rig.input->code_value(JOY(ITEM_ID_YAXIS, ITEM_CLASS_SWITCH, ITEM_MODIFIER_UP)), 1);
	// far outside the axis range counts as the end
	x = 5000000;
	y = -5000000;
	EXPECT_EQ(dir(ITEM_MODIFIER_RIGHT), 1);
	EXPECT_EQ(dir(ITEM_MODIFIER_UP), 1);

	// sticky cells keep the last direction; a fresh map starts from none
	auto &joys = static_cast<input_class_joystick &>(rig.input->device_class(DEVICE_CLASS_JOYSTICK));
	// A map that fails to parse leaves the joysticks with their current one, which is why the
	// eight-way text is still there. A successful change also clears the remembered direction, so
	// the first sticky cell reads as nothing.
	EXPECT_FALSE(joys.set_global_joystick_map("bad"));
	EXPECT_EQ(joy.joymap().text(), input_class_joystick::map_8way);
	ASSERT_TRUE(joys.set_global_joystick_map(input_class_joystick::map_4way_diagonal));
	EXPECT_EQ(joy.joymap().last_value(), 0);
	x = 0;
	y = -65536; // row 0, column 4: sticky
	EXPECT_EQ(dir(ITEM_MODIFIER_UP), 0);
	EXPECT_EQ(dir(ITEM_MODIFIER_LEFT), 0);
	// The top row of this map is 4444s8888. Column 0 gives left, which is remembered; moving to
	// the sticky column 4 repeats it, and column 8 replaces it with up. The steps rely on each
	// read updating that memory, so their order matters.
	x = -65536; // left
	EXPECT_EQ(dir(ITEM_MODIFIER_LEFT), 1);
	x = 0;
	EXPECT_EQ(dir(ITEM_MODIFIER_LEFT), 1) << "the sticky cell repeats left";
	x = 65536; // up in the 4-way map's top right
	EXPECT_EQ(dir(ITEM_MODIFIER_UP), 1);
	x = 0;
	EXPECT_EQ(dir(ITEM_MODIFIER_UP), 1);
}

TEST(InputDeviceTest, SteadykeyHoldsKeysUntilNoneChanges)
{
	input_rig rig([] (emu_options &o) { o.set_int_value("steadykey", 1); });
	input_device &kbd = rig.add(DEVICE_CLASS_KEYBOARD);
	std::int32_t &a = rig.item(kbd, "A", ITEM_ID_A);
	std::int32_t &b = rig.item(kbd, "B", ITEM_ID_B);
	auto &keyboards = static_cast<input_class_keyboard &>(rig.input->device_class(DEVICE_CLASS_KEYBOARD));
	// The callback stands in for the once-a-frame update. Under steadykey, key values change only
	// in this call, not when the item's integer changes.
	auto frame = [&] { keyboards.frame_callback(); };
	auto seen = [&] (input_item_id id) { return rig.input->code_value(KB(id)); };

	// pressed in successive frames, both seen in the first quiet frame
	a = 1;
	frame();
	EXPECT_EQ(seen(ITEM_ID_A), 0);
	b = 1;
	frame();
	EXPECT_EQ(seen(ITEM_ID_A), 0);
	EXPECT_EQ(seen(ITEM_ID_B), 0);
	frame();
	EXPECT_EQ(seen(ITEM_ID_A), 1);
	EXPECT_EQ(seen(ITEM_ID_B), 1);

	// released between frames, then quiet
	a = 0;
	b = 0;
	frame();
	frame();
	EXPECT_EQ(seen(ITEM_ID_A), 0);
	EXPECT_EQ(seen(ITEM_ID_B), 0);
}

TEST(InputDeviceTest, SteadykeyShowsAShortPressForOneFrame)
{
	input_rig rig([] (emu_options &o) { o.set_int_value("steadykey", 1); });
	input_device &kbd = rig.add(DEVICE_CLASS_KEYBOARD);
	std::int32_t &a = rig.item(kbd, "A", ITEM_ID_A);
	auto &keyboards = static_cast<input_class_keyboard &>(rig.input->device_class(DEVICE_CLASS_KEYBOARD));

	// The first frame sees the change and holds it back, and by the second the key is already up.
	// Waiting for a quiet frame would lose the press entirely, so the release frame reports it and
	// the quiet frame after it reports the release.
	a = 1;
	keyboards.frame_callback();
	a = 0;
	keyboards.frame_callback();
	EXPECT_EQ(rig.input->code_value(KB(ITEM_ID_A)), 1) << "the release frame shows the press";
	keyboards.frame_callback();
	EXPECT_EQ(rig.input->code_value(KB(ITEM_ID_A)), 0);
}

TEST(InputDeviceTest, LightgunOffscreenReload)
{
	input_rig rig([] (emu_options &o) { o.set_int_value("offscreen_reload", 1); });
	input_device &gun = rig.add(DEVICE_CLASS_LIGHTGUN);
	std::int32_t &x = rig.item(gun, "X", ITEM_ID_XAXIS);
	std::int32_t &y = rig.item(gun, "Y", ITEM_ID_YAXIS);
	std::int32_t &b1 = rig.item(gun, "Trigger", ITEM_ID_BUTTON1);
	std::int32_t &b2 = rig.item(gun, "Reload", ITEM_ID_BUTTON2);
	auto code = [] (input_item_id id, input_item_class cls) {
		return input_code(DEVICE_CLASS_LIGHTGUN, 0, cls, ITEM_MODIFIER_NONE, id);
	};
	input_manager &in = *rig.input;

	// While the reload button is held it reads as 0 itself, the trigger reads as pressed, and the
	// position jumps to the corner at minimum X and maximum Y instead of 100 and -200. Releasing
	// it brings the real position back without the axes being written again.
	x = 100;
	y = -200;
	b2 = 1;
	EXPECT_EQ(in.code_value(code(ITEM_ID_BUTTON2, ITEM_CLASS_SWITCH)), 0);
	EXPECT_EQ(in.code_value(code(ITEM_ID_BUTTON1, ITEM_CLASS_SWITCH)), 1);
	EXPECT_EQ(in.code_value(code(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE)), -65536);
	EXPECT_EQ(in.code_value(code(ITEM_ID_YAXIS, ITEM_CLASS_ABSOLUTE)), 65536);
	// From a remembered 0 to -65536 would normally count as a large movement, so the forced
	// position has to be left out, or pulling the reload button would look like moving the gun.
	EXPECT_FALSE(gun.item(ITEM_ID_XAXIS)->check_axis(ITEM_MODIFIER_NONE, 0)) << "off screen is no movement";
	b2 = 0;
	b1 = 1;
	EXPECT_EQ(in.code_value(code(ITEM_ID_BUTTON1, ITEM_CLASS_SWITCH)), 1);
	b1 = 0;
	EXPECT_EQ(in.code_value(code(ITEM_ID_BUTTON1, ITEM_CLASS_SWITCH)), 0);
	EXPECT_EQ(in.code_value(code(ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE)), 100);
	EXPECT_EQ(in.code_value(code(ITEM_ID_YAXIS, ITEM_CLASS_ABSOLUTE)), -200);
}

TEST(InputDeviceTest, CheckAxisThresholds)
{
	input_rig rig;
	input_device &joy = rig.add(DEVICE_CLASS_JOYSTICK);
	input_device &mouse = rig.add(DEVICE_CLASS_MOUSE);
	std::int32_t &x = rig.item(joy, "X", ITEM_ID_ADDAXIS1);
	std::int32_t &dx = rig.item(mouse, "X", ITEM_ID_XAXIS);
	input_device_item &axis = *joy.item(ITEM_ID_ADDAXIS1);
	input_device_item &rel = *mouse.item(ITEM_ID_XAXIS);

	// The second argument is the position remembered from before. An absolute axis has to move by
	// more than 32768 from it: 65536 against 0 passes, and against 32768 the difference is exactly
	// the limit and fails. The largest int marks that nothing has been remembered, so no movement
	// can be judged.
	x = 65536;
	EXPECT_TRUE(axis.check_axis(ITEM_MODIFIER_NONE, 0));
	EXPECT_FALSE(axis.check_axis(ITEM_MODIFIER_NONE, 65536 - 32768));
	EXPECT_FALSE(axis.check_axis(ITEM_MODIFIER_NONE, 2147483647)) << "nothing remembered";
	// Relative items have a lower limit, and it is exclusive as well: 10241 passes and 10240 does
	// not. With the reverse modifier -20000 becomes 20000, and its distance of 11000 from 9000 is
	// enough.
	dx = 10241;
	EXPECT_TRUE(rel.check_axis(ITEM_MODIFIER_NONE, 0));
	dx = 10240;
	EXPECT_FALSE(rel.check_axis(ITEM_MODIFIER_NONE, 0));
	dx = -20000;
	EXPECT_TRUE(rel.check_axis(ITEM_MODIFIER_REVERSE, 9000)) << "reversed: 20000 against 9000";
	EXPECT_EQ(rig.input->code_value(input_code(DEVICE_CLASS_MOUSE, 0, ITEM_CLASS_RELATIVE, ITEM_MODIFIER_REVERSE, ITEM_ID_XAXIS)), 20000);
}

} // anonymous namespace

namespace {

TEST(InputDeviceTest, AddingDevicesIsReported)
{
	// The capture has to exist before the rig so that no message from adding devices is missed.
	// The lines are searched for, not compared as a whole, as the verbose channel may carry other
	// output.
	devtest::capture_output out;
	input_rig rig;
	rig.add(DEVICE_CLASS_JOYSTICK, "Pad", "usb-1");
	rig.add(DEVICE_CLASS_MOUSE, "Mouse", "");
	const std::vector<std::string> verbose = out.on(OSD_OUTPUT_CHANNEL_VERBOSE);
	// Numbers in the message are device indexes counted per class, so the mouse is #0 too. The
	// part about the device id is left out when that id is empty.
	EXPECT_NE(std::find(verbose.begin(), verbose.end(), "Input: Adding joystick #0: Pad (device id: usb-1)\n"), verbose.end());
	EXPECT_NE(std::find(verbose.begin(), verbose.end(), "Input: Adding mouse #0: Mouse\n"), verbose.end());
}

TEST(InputDeviceTest, InvalidJoystickMapOptionFallsBackToEightWay)
{
	devtest::capture_output out;
	input_rig rig([] (emu_options &o) { o.set_value("joystick_map", "12x"); });
	auto &joy = static_cast<input_device_joystick &>(rig.add(DEVICE_CLASS_JOYSTICK, "pad"));
	// The whole list is compared, so the bad option has to be reported once and be the only error.
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{ "Invalid joystick map: 12x\n" }));
	// The maps are compared by their printed form, which holds the text as well as all cells, so
	// the fallback has to load the real eight-way text and not merely similar cells.
	joystick_map eightway;
	ASSERT_TRUE(eightway.parse(input_class_joystick::map_8way));
	EXPECT_EQ(joy.joymap().to_string(), eightway.to_string());
}

TEST(InputReadTest, PressedOnceWithEveryMemorySlotTaken)
{
	input_rig rig;
	input_device &kbd = rig.add(DEVICE_CLASS_KEYBOARD, "kbd");
	std::vector<std::int32_t *> keys;
	// The bound is inclusive and gives 65 keys, one more than the memory can hold. Pointers to the
	// integers are collected while more items are being added, which relies on the rig not moving
	// them.
	for (int id = ITEM_ID_A; id <= ITEM_ID_A + 64; ++id)
		keys.push_back(&rig.item(kbd, "key", input_item_id(id)));
	// The keys are pressed one after another and none is released, so each keeps its slot and all
	// 64 are in use when the loop ends.
	for (int i = 0; i < 64; ++i)
	{
		*keys[i] = 1;
		EXPECT_TRUE(rig.input->code_pressed_once(KB(input_item_id(ITEM_ID_A + i))));
	}
	// no slot is left to remember the 65th key's press
	*keys[64] = 1;
	// The press is still reported when there is no free slot, but since it cannot be remembered
	// the second call reports it again. A full memory repeats presses; it does not swallow them.
	const input_code last = KB(input_item_id(ITEM_ID_A + 64));
	EXPECT_TRUE(rig.input->code_pressed_once(last));
	EXPECT_TRUE(rig.input->code_pressed_once(last));
}

} // anonymous namespace
