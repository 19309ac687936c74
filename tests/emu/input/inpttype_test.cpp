// The default input type table: its size, order, groups, players, tokens,
// names and default bindings.
#include "emu/input/input_fixture.h"

#include "emu/input/ioport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the built-in table of input types against fixed counts, positions, names and key
// sequences. The tests share one table, built on first use and never changed, and look rows up by
// token; a test that edits a row works on a copy. The last test writes each default sequence as
// text and reads it back through an input manager with simulated devices. A deliberate change to
// the table needs the matching numbers here changed too.
std::vector<input_type_entry> build_table()
{
	std::vector<input_type_entry> list;
	emplace_core_types(list);
	return list;
}

// The table is built once, on the first call, and stays in place. Pointers and references to its
// rows therefore hold for the whole run, which the lookups below rely on.
const std::vector<input_type_entry> &table()
{
	static const std::vector<input_type_entry> list = build_table();
	return list;
}

// Returns the first row with this exact token, or null; case counts, as strcmp compares.
const input_type_entry *find_token(const char *token)
{
	for (const input_type_entry &entry : table())
		if (!std::strcmp(entry.token(), token))
			return &entry;
	return nullptr;
}

// Throws with the token's name when there is no such row, so a mistyped token reads as such in the
// test output and does not end in a null pointer.
const input_type_entry &row(const char *token)
{
	const input_type_entry *const entry = find_token(token);
	if (!entry)
		throw std::runtime_error(std::string("no row ") + token);
	return *entry;
}

// Subtracts the start of the table from the row's address, so the token must be one that exists.
std::size_t index_of(const char *token)
{
	return std::size_t(find_token(token) - table().data());
}

// Short names for the sequences below. OR separates alternatives, NOT demands that the code after
// it is not pressed, and codes side by side must be held together.
constexpr input_code OR = input_seq::or_code;
constexpr input_code NOT = input_seq::not_code;

TEST(InputTypeTable, SizeOrderAndGroups)
{
	const auto &list = table();
	ASSERT_EQ(list.size(), 754u);

	std::size_t analog = 0;
	// One slot for each group number up to and including IPG_INVALID, the highest index used.
	std::vector<int> groups(IPG_INVALID + 1, 0);
	for (const input_type_entry &entry : list)
	{
		groups[entry.group()]++;
		// Relies on the analog types being numbered without a gap between these two.
		if (entry.type() >= IPT_AD_STICK_X && entry.type() <= IPT_MOUSE_Y)
			analog++;
	}
	EXPECT_EQ(analog, 180u);
	// Indexed by group number: slot 0 first, then players 1 to 10, then the rest. The counts add
	// up to the table's size: 420 for the first five slots, 6 * 48 = 288 for the next six, then 39
	// + 0 + 7, in all 754.
	EXPECT_EQ(groups, (std::vector<int>{ 67, 112, 87, 77, 77, 48, 48, 48, 48, 48, 48, 39, 0, 7 }));

	EXPECT_STREQ(list.front().token(), "P1_JOYSTICK_UP");
	EXPECT_EQ(list.front().type(), IPT_JOYSTICK_UP);
	EXPECT_EQ(list.front().group(), IPG_PLAYER1);
	EXPECT_EQ(list.front().player(), 0);
	EXPECT_STREQ(list[28].token(), "P1_START");
	EXPECT_EQ(list[28].type(), IPT_START);
	EXPECT_STREQ(list[29].token(), "P1_SELECT");
	// Rows 27 to 30 pin the joins between the buttons, start, select and the mahjong keys.
	EXPECT_STREQ(list[27].token(), "P1_BUTTON16");
	EXPECT_STREQ(list[30].token(), "P1_MAHJONG_A");
	EXPECT_STREQ(list.back().token(), "CONFIG");
	EXPECT_EQ(list.back().type(), IPT_CONFIG);
	EXPECT_EQ(list.back().group(), IPG_INVALID);

	// the user-interface block starts with 175 and 176; volume down comes first
	const std::size_t ui = index_of("UI_ON_SCREEN_DISPLAY");
	EXPECT_EQ(list[ui + 1].type(), ioport_type(176));
	EXPECT_EQ(list[ui + 2].type(), IPT_UI_FIRST);
	EXPECT_STREQ(list[ui + 2].token(), "UI_CONFIGURE");
	EXPECT_EQ(index_of("VOLUME_DOWN") + 1, index_of("VOLUME_UP"));
	EXPECT_EQ(index_of("OSD_1"), ui + 51);
}

TEST(InputTypeTable, PlayersTokensAndMissingRows)
{
	// Players count from 0, so P10 is 9. Rows that belong to no player also give 0, so 0 alone
	// does not mean the first player.
	const struct { const char *token; int player; } players[] = {
		{ "P10_BUTTON1", 9 }, { "P2_PADDLE", 1 }, { "COIN1", 0 }, { "UI_PAUSE", 0 }, { "OSD_1", 0 },
	};
	for (const auto &c : players)
		EXPECT_EQ(row(c.token).player(), c.player) << c.token;

	std::set<std::string> tokens;
	// Type and player together must name one row at most; insert reports a repeated pair through
	// "second".
	std::set<std::pair<unsigned, unsigned>> places;
	for (const input_type_entry &entry : table())
	{
		EXPECT_TRUE(tokens.insert(entry.token()).second) << entry.token();
		EXPECT_TRUE(places.insert({ entry.type(), entry.player() }).second) << entry.token();
		// Player groups start at 1 and players at 0: a row in group 10 has player 9.
		if (entry.group() >= IPG_PLAYER1 && entry.group() <= IPG_PLAYER10)
			EXPECT_EQ(entry.player(), entry.group() - 1) << entry.token();
		else
			EXPECT_EQ(entry.player(), 0) << entry.token();
	}
	// Pairs of type number and zero-based player that have no row, though a neighbouring player
	// may have one.
	for (const auto &place : { std::pair<unsigned, unsigned>{ 81, 4 }, { 124, 1 }, { 112, 2 } })
		EXPECT_FALSE(places.count(place)) << place.first << " " << place.second;
	// These type numbers have no row for any of the ten players.
	for (const unsigned type : { 0u, 2u, 50u, 164u, 244u, 245u })
		for (unsigned player = 0; player < 10; ++player)
			EXPECT_FALSE(places.count({ type, player })) << type;
}

TEST(InputTypeTable, Names)
{
	const struct { const char *token; const char *name; } cases[] = {
		{ "P2_BUTTON1", "%p Button 1" },
		{ "P2_PADDLE", "Paddle 2" },
		{ "P10_LIGHTGUN_X", "Lightgun X 10" },
		{ "P2_PEDAL", "%p Pedal 1" },
		{ "P7_PEDAL3", "%p Pedal 3" },
		{ "P1_HANAFUDA_H", "%p Hanafuda H/8" },
		{ "P1_GAMBLE_BOOK", "Book-Keeping" },
		{ "START2", "2 Players Start" },
		{ "UI_CONFIGURE", "Config Menu" },
	};
	// The names are compared as stored, with "%p" still in place. Some player rows carry their
	// number in the text instead, such as "Paddle 2".
	for (const auto &c : cases)
		EXPECT_STREQ(row(c.token).specific_name(), c.name) << c.token;
	for (const char *token : { "OSD_1", "OSD_16", "UNKNOWN", "CONFIG" })
		EXPECT_EQ(row(token).specific_name(), nullptr) << token;
}

TEST(InputTypeTable, EmptyDefaults)
{
	// With the loops below the list grows to 62 tokens: 5 here, 6 * 2 for start and select, 9 * 4
	// for the joysticks and 3 * 3 for mahjong.
	std::vector<std::string> empty = { "UI_EXIT_GAME", "START5", "COIN5", "OSD_3", "DIPSWITCH" };
	for (int player = 5; player <= 10; ++player)
		for (const char *stem : { "START", "SELECT" })
			empty.push_back("P" + std::to_string(player) + "_" + stem);
	for (int player = 2; player <= 10; ++player)
		for (const char *stem : { "JOYSTICKRIGHT_UP", "JOYSTICKRIGHT_LEFT", "JOYSTICKLEFT_DOWN", "JOYSTICKLEFT_RIGHT" })
			empty.push_back("P" + std::to_string(player) + "_" + stem);
	for (int player = 2; player <= 4; ++player)
		for (const char *stem : { "MAHJONG_A", "MAHJONG_KAN", "MAHJONG_LAST_CHANCE" })
			empty.push_back("P" + std::to_string(player) + "_" + stem);
	for (const std::string &token : empty)
		EXPECT_TRUE(row(token.c_str()).defseq(SEQ_TYPE_STANDARD).empty()) << token;

	for (const input_type_entry &entry : table())
	{
		// Increment and decrement sequences are for analog types; a digital row must leave both
		// empty.
		if (entry.type() < IPT_AD_STICK_X || entry.type() > IPT_MOUSE_Y)
		{
			EXPECT_TRUE(entry.defseq(SEQ_TYPE_INCREMENT).empty()) << entry.token();
			EXPECT_TRUE(entry.defseq(SEQ_TYPE_DECREMENT).empty()) << entry.token();
		}
		for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
		{
			// An empty sequence must be really empty and not the special "default" marker. In a
			// fresh table the current sequence also equals the default one.
			EXPECT_FALSE(entry.defseq(input_seq_type(kind)).is_default()) << entry.token();
			EXPECT_EQ(entry.seq(input_seq_type(kind)), entry.defseq(input_seq_type(kind))) << entry.token();
		}
	}

	// Analog rows with a device axis but no keys to step it. P1_PEDAL3 below is the reverse: a
	// step key and no axis.
	for (const char *token : { "P4_PADDLE", "P2_AD_STICK_Z" })
	{
		EXPECT_FALSE(row(token).defseq(SEQ_TYPE_STANDARD).empty()) << token;
		EXPECT_TRUE(row(token).defseq(SEQ_TYPE_INCREMENT).empty()) << token;
		EXPECT_TRUE(row(token).defseq(SEQ_TYPE_DECREMENT).empty()) << token;
	}
	EXPECT_TRUE(row("P1_PEDAL3").defseq(SEQ_TYPE_STANDARD).empty());
	EXPECT_FALSE(row("P1_PEDAL3").defseq(SEQ_TYPE_INCREMENT).empty());
}

TEST(InputTypeTable, DefaultSequences)
{
	// Device numbers count from 0 like players, so P2 uses joycode(1, ...). The order of
	// alternatives is part of the comparison: P1_BUTTON2 must list the keyboard first, then
	// joystick, mouse and gun.
	const struct { const char *token; input_seq_type kind; input_seq seq; } cases[] = {
		{ "P2_JOYSTICK_UP", SEQ_TYPE_STANDARD, { keycode(ITEM_ID_R), OR, joycode(1, ITEM_ID_YAXIS, ITEM_MODIFIER_UP), OR, joycode(1, ITEM_ID_HAT2UP) } },
		{ "P5_JOYSTICK_LEFT", SEQ_TYPE_STANDARD, { joycode(4, ITEM_ID_XAXIS, ITEM_MODIFIER_LEFT) } },
		{ "P1_BUTTON2", SEQ_TYPE_STANDARD, { keycode(ITEM_ID_LALT), OR, joycode(0, ITEM_ID_BUTTON2), OR, mousecode(0, ITEM_ID_BUTTON3), OR, guncode(0, ITEM_ID_BUTTON2) } },
		{ "P1_BUTTON3", SEQ_TYPE_STANDARD, { keycode(ITEM_ID_SPACE), OR, joycode(0, ITEM_ID_BUTTON3), OR, mousecode(0, ITEM_ID_BUTTON2) } },
		{ "P2_BUTTON2", SEQ_TYPE_STANDARD, { keycode(ITEM_ID_S), OR, joycode(1, ITEM_ID_BUTTON2), OR, mousecode(1, ITEM_ID_BUTTON3), OR, guncode(1, ITEM_ID_BUTTON2) } },
		{ "P3_BUTTON1", SEQ_TYPE_STANDARD, { keycode(ITEM_ID_RCONTROL), OR, joycode(2, ITEM_ID_BUTTON1), OR, guncode(2, ITEM_ID_BUTTON1) } },
		{ "P4_BUTTON3", SEQ_TYPE_STANDARD, { keycode(ITEM_ID_ENTERPAD), OR, joycode(3, ITEM_ID_BUTTON3) } },
		{ "P7_BUTTON12", SEQ_TYPE_STANDARD, { joycode(6, ITEM_ID_BUTTON12) } },
		{ "P1_MAHJONG_P", SEQ_TYPE_STANDARD, { keycode(ITEM_ID_COLON) } },
		{ "START1", SEQ_TYPE_STANDARD, { keycode(ITEM_ID_1), OR, joycode(0, ITEM_ID_START) } },
		{ "COIN4", SEQ_TYPE_STANDARD, { keycode(ITEM_ID_8), OR, joycode(3, ITEM_ID_SELECT) } },
		{ "P4_DIAL", SEQ_TYPE_STANDARD, { mousecode(3, ITEM_ID_XAXIS), OR, joycode(3, ITEM_ID_XAXIS) } },
		{ "P9_PEDAL", SEQ_TYPE_STANDARD, { joycode(8, ITEM_ID_ZAXIS, ITEM_MODIFIER_NEG) } },
		{ "P3_PEDAL2", SEQ_TYPE_INCREMENT, { keycode(ITEM_ID_RSHIFT), OR, joycode(2, ITEM_ID_BUTTON2) } },
		{ "P6_PEDAL", SEQ_TYPE_INCREMENT, { joycode(5, ITEM_ID_BUTTON1) } },
		{ "P2_TRACKBALL_Y", SEQ_TYPE_DECREMENT, { keycode(ITEM_ID_R) } },
		{ "P3_LIGHTGUN_X", SEQ_TYPE_INCREMENT, { keycode(ITEM_ID_L) } },
		{ "P1_LIGHTGUN_Y", SEQ_TYPE_STANDARD, { guncode(0, ITEM_ID_YAXIS), OR, mousecode(0, ITEM_ID_YAXIS), OR, joycode(0, ITEM_ID_YAXIS) } },
		{ "P1_AD_STICK_Z", SEQ_TYPE_DECREMENT, { keycode(ITEM_ID_A) } },
		{ "UI_ON_SCREEN_DISPLAY", SEQ_TYPE_STANDARD, { keycode(ITEM_ID_TILDE), NOT, keycode(ITEM_ID_LSHIFT), NOT, keycode(ITEM_ID_RSHIFT) } },
		{ "UI_SELECT", SEQ_TYPE_STANDARD, { keycode(ITEM_ID_ENTER), NOT, keycode(ITEM_ID_LALT), NOT, keycode(ITEM_ID_RALT), OR, joycode(0, ITEM_ID_BUTTON1), OR, keycode(ITEM_ID_ENTERPAD) } },
		{ "UI_RECORD_MNG", SEQ_TYPE_STANDARD, { keycode(ITEM_ID_F12), keycode(ITEM_ID_LSHIFT), NOT, keycode(ITEM_ID_LCONTROL) } },
	};
	for (const auto &c : cases)
		EXPECT_EQ(row(c.token).defseq(c.kind), c.seq) << c.token << " " << c.kind;
	EXPECT_EQ(row("UI_ON_SCREEN_DISPLAY").defseq(), row("UI_DEBUG_BREAK").defseq());
	// For the first four players the general start and coin rows must match the player's own start
	// and select rows; COIN4 has the same sequence as P4_SELECT.
	for (int n = 1; n <= 4; ++n)
	{
		const std::string p = "P" + std::to_string(n);
		EXPECT_EQ(row(("START" + std::to_string(n)).c_str()).defseq(), row((p + "_START").c_str()).defseq()) << n;
		EXPECT_EQ(row(("COIN" + std::to_string(n)).c_str()).defseq(), row((p + "_SELECT").c_str()).defseq()) << n;
	}
}

TEST(InputTypeTable, CapacityIsReservedOnce)
{
	// A fresh list, so its capacity comes from emplace_core_types alone. Rows added beyond the
	// reserved number would make the vector grow and leave spare room.
	std::vector<input_type_entry> list;
	emplace_core_types(list);
	EXPECT_EQ(list.size(), 754u);
	EXPECT_EQ(list.capacity(), 754u);
}

TEST(InputTypeTable, RowsRestoreAndReplaceTheirCurrentSequences)
{
	// A copy, because the shared table has to stay unchanged for the other tests.
	input_type_entry entry = row("P1_PADDLE");
	// Replaces the code in the current sequences only. The default keeps the left arrow, which is
	// what lets restore_default_seq bring it back.
	entry.replace_code(keycode(ITEM_ID_LEFT), keycode(ITEM_ID_Q));
	EXPECT_EQ(entry.seq(SEQ_TYPE_DECREMENT), input_seq{ keycode(ITEM_ID_Q) });
	EXPECT_EQ(entry.defseq(SEQ_TYPE_DECREMENT), input_seq{ keycode(ITEM_ID_LEFT) });
	entry.restore_default_seq();
	EXPECT_EQ(entry.seq(SEQ_TYPE_DECREMENT), input_seq{ keycode(ITEM_ID_LEFT) });

	entry.configure_osd("OSD_KEY", "Host Key");
	EXPECT_STREQ(entry.token(), "OSD_KEY");
	EXPECT_STREQ(entry.specific_name(), "Host Key");
}

// Every default written as tokens parses back to itself while ten devices
// of each class hold every standard item.
TEST(InputTypeTable, DefaultsSurviveTheirTokens)
{
	// The fixture runs this callback before it creates the machine and the input manager, so both
	// see the option from the start.
	devtest::input_rig rig([] (emu_options &options) { options.set_int_value("multikeyboard", 1); });
	for (int devclass = DEVICE_CLASS_FIRST_VALID; devclass <= DEVICE_CLASS_LAST_VALID; ++devclass)
		for (int index = 0; index < 10; ++index)
		{
			// Ten devices in each class, as the defaults of player 10 refer to device index 9.
			input_device &device = rig.add(input_device_class(devclass), "dev");
			// Item numbers without a standard token are skipped, as they have no fixed name to be
			// written or read by.
			for (int id = ITEM_ID_A; id <= ITEM_ID_ADDREL16; ++id)
				if (rig.input->standard_token(input_item_id(id)))
					rig.item(device, "item", input_item_id(id));
		}

	for (const input_type_entry &entry : table())
		for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
		{
			const input_seq &seq = entry.defseq(input_seq_type(kind));
			const std::string tokens = rig.input->seq_to_tokens(seq);
			// Starts empty for each sequence, so nothing left from the one before can make a
			// comparison pass. Empty defaults make the round trip too.
			input_seq parsed;
			rig.input->seq_from_tokens(parsed, tokens);
			EXPECT_EQ(parsed, seq) << entry.token() << " " << kind << ": " << tokens;
		}
}

} // anonymous namespace
