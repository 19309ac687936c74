// Host input codes and sequences, and the input manager that reads them
// and turns them into text and back.
#ifndef KIRO_EMU_INPUT_INPUT_H
#define KIRO_EMU_INPUT_INPUT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// Packs one host input into a 32-bit code and strings up to 16 such codes, with logic markers,
// into a fixed-size sequence. The constexpr helpers build codes for default bindings, and
// standard_item_class() decides from device class and item id whether an item reads as a switch,
// an absolute axis or a relative axis. The manager ties the two together: the class, index and id
// in a code pick the item, while item class and modifier say how to read it. Code layout, enum
// values and id ranges depend on one another, so a change to one has to be checked against the
// packing and the range tests.
class running_machine;
class input_class;
class input_device;
class input_device_item;

// The value lands in the top four bits of an input_code, so it has to stay below 16.
// DEVICE_CLASS_INTERNAL lies above DEVICE_CLASS_LAST_VALID, so a loop from first to last valid
// class passes over the marker class.
enum input_device_class : int
{
	DEVICE_CLASS_INVALID = 0,
	DEVICE_CLASS_KEYBOARD = 1,
	DEVICE_CLASS_MOUSE = 2,
	DEVICE_CLASS_LIGHTGUN = 3,
	DEVICE_CLASS_JOYSTICK = 4,
	// sequence markers only
	DEVICE_CLASS_INTERNAL = 5,
	DEVICE_CLASS_FIRST_VALID = DEVICE_CLASS_KEYBOARD,
	DEVICE_CLASS_LAST_VALID = DEVICE_CLASS_JOYSTICK,
	DEVICE_CLASS_MAXIMUM = 6
};

// In a code this names the wanted reading, which may differ from the item's own kind: an absolute
// axis can be asked for as a switch.
enum input_item_class : int
{
	ITEM_CLASS_INVALID = 0,
	ITEM_CLASS_SWITCH = 1,
	ITEM_CLASS_ABSOLUTE = 2,
	ITEM_CLASS_RELATIVE = 3
};

// The order of the last four matters. The joystick map is read with a shift of modifier minus
// ITEM_MODIFIER_LEFT, so left, right, up and down must stay consecutive and in step with direction
// bits 0 to 3. joycode() also treats everything from ITEM_MODIFIER_LEFT up as a direction.
enum input_item_modifier : int
{
	ITEM_MODIFIER_NONE = 0,
	ITEM_MODIFIER_REVERSE = 1,
	ITEM_MODIFIER_POS = 2,
	ITEM_MODIFIER_NEG = 3,
	ITEM_MODIFIER_LEFT = 4,
	ITEM_MODIFIER_RIGHT = 5,
	ITEM_MODIFIER_UP = 6,
	ITEM_MODIFIER_DOWN = 7
};

// Ids 104 and 105 are standard ids without a token.
enum input_item_id : int
{
	// input_device::add_item() returns this when it adds nothing.
	ITEM_ID_INVALID = 0,
	// The steady key pass starts its scan here, so every id from 1 up to the keyboard's highest is
	// covered.
	ITEM_ID_A = 1,
	ITEM_ID_B = 2,
	ITEM_ID_C = 3,
	ITEM_ID_D = 4,
	ITEM_ID_E = 5,
	ITEM_ID_F = 6,
	ITEM_ID_G = 7,
	ITEM_ID_H = 8,
	ITEM_ID_I = 9,
	ITEM_ID_J = 10,
	ITEM_ID_K = 11,
	ITEM_ID_L = 12,
	ITEM_ID_M = 13,
	ITEM_ID_N = 14,
	ITEM_ID_O = 15,
	ITEM_ID_P = 16,
	ITEM_ID_Q = 17,
	ITEM_ID_R = 18,
	ITEM_ID_S = 19,
	ITEM_ID_T = 20,
	ITEM_ID_U = 21,
	ITEM_ID_V = 22,
	ITEM_ID_W = 23,
	ITEM_ID_X = 24,
	ITEM_ID_Y = 25,
	ITEM_ID_Z = 26,
	ITEM_ID_0 = 27,
	ITEM_ID_1 = 28,
	ITEM_ID_2 = 29,
	ITEM_ID_3 = 30,
	ITEM_ID_4 = 31,
	ITEM_ID_5 = 32,
	ITEM_ID_6 = 33,
	ITEM_ID_7 = 34,
	ITEM_ID_8 = 35,
	ITEM_ID_9 = 36,
	ITEM_ID_F1 = 37,
	ITEM_ID_F2 = 38,
	ITEM_ID_F3 = 39,
	ITEM_ID_F4 = 40,
	ITEM_ID_F5 = 41,
	ITEM_ID_F6 = 42,
	ITEM_ID_F7 = 43,
	ITEM_ID_F8 = 44,
	ITEM_ID_F9 = 45,
	ITEM_ID_F10 = 46,
	ITEM_ID_F11 = 47,
	ITEM_ID_F12 = 48,
	ITEM_ID_F13 = 49,
	ITEM_ID_F14 = 50,
	ITEM_ID_F15 = 51,
	ITEM_ID_F16 = 52,
	ITEM_ID_F17 = 53,
	ITEM_ID_F18 = 54,
	ITEM_ID_F19 = 55,
	ITEM_ID_F20 = 56,
	ITEM_ID_ESC = 57,
	ITEM_ID_TILDE = 58,
	ITEM_ID_MINUS = 59,
	ITEM_ID_EQUALS = 60,
	ITEM_ID_BACKSPACE = 61,
	ITEM_ID_TAB = 62,
	ITEM_ID_OPENBRACE = 63,
	ITEM_ID_CLOSEBRACE = 64,
	ITEM_ID_ENTER = 65,
	ITEM_ID_COLON = 66,
	ITEM_ID_QUOTE = 67,
	ITEM_ID_BACKSLASH = 68,
	ITEM_ID_BACKSLASH2 = 69,
	ITEM_ID_COMMA = 70,
	ITEM_ID_STOP = 71,
	ITEM_ID_SLASH = 72,
	ITEM_ID_SPACE = 73,
	ITEM_ID_INSERT = 74,
	ITEM_ID_DEL = 75,
	ITEM_ID_HOME = 76,
	ITEM_ID_END = 77,
	ITEM_ID_PGUP = 78,
	ITEM_ID_PGDN = 79,
	ITEM_ID_LEFT = 80,
	ITEM_ID_RIGHT = 81,
	ITEM_ID_UP = 82,
	ITEM_ID_DOWN = 83,
	ITEM_ID_0PAD = 84,
	ITEM_ID_1PAD = 85,
	ITEM_ID_2PAD = 86,
	ITEM_ID_3PAD = 87,
	ITEM_ID_4PAD = 88,
	ITEM_ID_5PAD = 89,
	ITEM_ID_6PAD = 90,
	ITEM_ID_7PAD = 91,
	ITEM_ID_8PAD = 92,
	ITEM_ID_9PAD = 93,
	ITEM_ID_SLASHPAD = 94,
	ITEM_ID_ASTERISK = 95,
	ITEM_ID_MINUSPAD = 96,
	ITEM_ID_PLUSPAD = 97,
	ITEM_ID_DELPAD = 98,
	ITEM_ID_ENTERPAD = 99,
	ITEM_ID_BSPAD = 100,
	ITEM_ID_TABPAD = 101,
	ITEM_ID_00PAD = 102,
	ITEM_ID_000PAD = 103,
	ITEM_ID_PRTSCR = 106,
	ITEM_ID_PAUSE = 107,
	ITEM_ID_LSHIFT = 108,
	ITEM_ID_RSHIFT = 109,
	ITEM_ID_LCONTROL = 110,
	ITEM_ID_RCONTROL = 111,
	ITEM_ID_LALT = 112,
	ITEM_ID_RALT = 113,
	ITEM_ID_SCRLOCK = 114,
	ITEM_ID_NUMLOCK = 115,
	ITEM_ID_CAPSLOCK = 116,
	ITEM_ID_LWIN = 117,
	ITEM_ID_RWIN = 118,
	ITEM_ID_MENU = 119,
	ITEM_ID_CANCEL = 120,
	// First id that is not automatically a switch: standard_item_class() takes everything below it
	// as one, so a new key id belongs before this point.
	ITEM_ID_XAXIS = 121,
	ITEM_ID_YAXIS = 122,
	ITEM_ID_ZAXIS = 123,
	ITEM_ID_RXAXIS = 124,
	ITEM_ID_RYAXIS = 125,
	ITEM_ID_RZAXIS = 126,
	ITEM_ID_SLIDER1 = 127,
	ITEM_ID_SLIDER2 = 128,
	// Start of the second switch range, which runs without a gap to ITEM_ID_ADDSW16. An axis id
	// put inside it would be classed as a switch.
	ITEM_ID_BUTTON1 = 129,
	ITEM_ID_BUTTON2 = 130,
	ITEM_ID_BUTTON3 = 131,
	ITEM_ID_BUTTON4 = 132,
	ITEM_ID_BUTTON5 = 133,
	ITEM_ID_BUTTON6 = 134,
	ITEM_ID_BUTTON7 = 135,
	ITEM_ID_BUTTON8 = 136,
	ITEM_ID_BUTTON9 = 137,
	ITEM_ID_BUTTON10 = 138,
	// These match neither the switch nor the relative range, so they end up absolute, except on a
	// mouse, where they are relative.
	ITEM_ID_BUTTON11 = 139,
	ITEM_ID_BUTTON12 = 140,
	ITEM_ID_BUTTON13 = 141,
	ITEM_ID_BUTTON14 = 142,
	ITEM_ID_BUTTON15 = 143,
	ITEM_ID_BUTTON16 = 144,
	ITEM_ID_BUTTON17 = 145,
	ITEM_ID_BUTTON18 = 146,
	ITEM_ID_BUTTON19 = 147,
	ITEM_ID_BUTTON20 = 148,
	ITEM_ID_BUTTON21 = 149,
	ITEM_ID_BUTTON22 = 150,
	ITEM_ID_BUTTON23 = 151,
	ITEM_ID_BUTTON24 = 152,
	ITEM_ID_BUTTON25 = 153,
	ITEM_ID_BUTTON26 = 154,
	ITEM_ID_BUTTON27 = 155,
	ITEM_ID_BUTTON28 = 156,
	ITEM_ID_BUTTON29 = 157,
	ITEM_ID_BUTTON30 = 158,
	ITEM_ID_BUTTON31 = 159,
	ITEM_ID_BUTTON32 = 160,
	ITEM_ID_START = 161,
	ITEM_ID_SELECT = 162,
	ITEM_ID_HAT1UP = 163,
	ITEM_ID_HAT1DOWN = 164,
	ITEM_ID_HAT1LEFT = 165,
	ITEM_ID_HAT1RIGHT = 166,
	ITEM_ID_HAT2UP = 167,
	ITEM_ID_HAT2DOWN = 168,
	ITEM_ID_HAT2LEFT = 169,
	ITEM_ID_HAT2RIGHT = 170,
	ITEM_ID_HAT3UP = 171,
	ITEM_ID_HAT3DOWN = 172,
	ITEM_ID_HAT3LEFT = 173,
	ITEM_ID_HAT3RIGHT = 174,
	ITEM_ID_HAT4UP = 175,
	ITEM_ID_HAT4DOWN = 176,
	ITEM_ID_HAT4LEFT = 177,
	ITEM_ID_HAT4RIGHT = 178,
	ITEM_ID_ADDSW1 = 179,
	ITEM_ID_ADDSW2 = 180,
	ITEM_ID_ADDSW3 = 181,
	ITEM_ID_ADDSW4 = 182,
	ITEM_ID_ADDSW5 = 183,
	ITEM_ID_ADDSW6 = 184,
	ITEM_ID_ADDSW7 = 185,
	ITEM_ID_ADDSW8 = 186,
	ITEM_ID_ADDSW9 = 187,
	ITEM_ID_ADDSW10 = 188,
	ITEM_ID_ADDSW11 = 189,
	ITEM_ID_ADDSW12 = 190,
	ITEM_ID_ADDSW13 = 191,
	ITEM_ID_ADDSW14 = 192,
	ITEM_ID_ADDSW15 = 193,
	ITEM_ID_ADDSW16 = 194,
	ITEM_ID_ADDAXIS1 = 195,
	ITEM_ID_ADDAXIS2 = 196,
	ITEM_ID_ADDAXIS3 = 197,
	ITEM_ID_ADDAXIS4 = 198,
	ITEM_ID_ADDAXIS5 = 199,
	ITEM_ID_ADDAXIS6 = 200,
	ITEM_ID_ADDAXIS7 = 201,
	ITEM_ID_ADDAXIS8 = 202,
	ITEM_ID_ADDAXIS9 = 203,
	ITEM_ID_ADDAXIS10 = 204,
	ITEM_ID_ADDAXIS11 = 205,
	ITEM_ID_ADDAXIS12 = 206,
	ITEM_ID_ADDAXIS13 = 207,
	ITEM_ID_ADDAXIS14 = 208,
	ITEM_ID_ADDAXIS15 = 209,
	ITEM_ID_ADDAXIS16 = 210,
	// Relative on every device class, up to ITEM_ID_ADDREL16.
	ITEM_ID_ADDREL1 = 211,
	ITEM_ID_ADDREL2 = 212,
	ITEM_ID_ADDREL3 = 213,
	ITEM_ID_ADDREL4 = 214,
	ITEM_ID_ADDREL5 = 215,
	ITEM_ID_ADDREL6 = 216,
	ITEM_ID_ADDREL7 = 217,
	ITEM_ID_ADDREL8 = 218,
	ITEM_ID_ADDREL9 = 219,
	ITEM_ID_ADDREL10 = 220,
	ITEM_ID_ADDREL11 = 221,
	ITEM_ID_ADDREL12 = 222,
	ITEM_ID_ADDREL13 = 223,
	ITEM_ID_ADDREL14 = 224,
	ITEM_ID_ADDREL15 = 225,
	ITEM_ID_ADDREL16 = 226,
	// the host passes these for items without a standard identity
	ITEM_ID_OTHER_SWITCH = 227,
	ITEM_ID_OTHER_AXIS_ABSOLUTE = 228,
	ITEM_ID_OTHER_AXIS_RELATIVE = 229,
	// One past the ids a host passes in. Higher ids are handed out by add_item() to items without
	// a standard identity.
	ITEM_ID_MAXIMUM = 230,
	// the sequence markers
	ITEM_ID_SEQ_END = 231,
	// Marker ids share their numbers with the ids add_item() hands out from 231 up. The device
	// class tells them apart: markers carry DEVICE_CLASS_INTERNAL.
	ITEM_ID_SEQ_DEFAULT = 232,
	ITEM_ID_SEQ_NOT = 233,
	ITEM_ID_SEQ_OR = 234,
	// Equals 0xfff, the largest id that fits the 12-bit id field of a code.
	ITEM_ID_ABSOLUTE_MAXIMUM = 4095
};

// One host input and how to read it, packed into 32 bits: device class
// (28-31), device index (20-27), item class (16-19), modifier (12-15) and
// item id (0-11). 0 is the invalid code.
class input_code
{
public:
	constexpr input_code() noexcept = default;
	// Takes the word as it is, with no check that its fields hold known values.
	constexpr explicit input_code(std::uint32_t packed) noexcept : m_code(packed) {}
	// Values too wide for their field are cut: device index 256 becomes 0 and -1 becomes 255.
	// Example: keyboard 0, switch, no modifier, ITEM_ID_A gives 0x10000000 | 0x00010000 | 0x001 =
	// 0x10010001.
	constexpr input_code(input_device_class devclass, int devindex, input_item_class itemclass,
			input_item_modifier modifier, input_item_id itemid) noexcept :
		m_code((std::uint32_t(devclass) << 28) | ((std::uint32_t(devindex) & 0xff) << 20) |
				((std::uint32_t(itemclass) & 0xf) << 16) | ((std::uint32_t(modifier) & 0xf) << 12) |
				(std::uint32_t(itemid) & 0xfff))
	{
	}

	constexpr std::uint32_t packed() const noexcept { return m_code; }
	// The shift on an unsigned word leaves just the top four bits, so no mask is needed.
	constexpr input_device_class device_class() const noexcept { return input_device_class(m_code >> 28); }
	constexpr int device_index() const noexcept { return int((m_code >> 20) & 0xff); }
	constexpr input_item_class item_class() const noexcept { return input_item_class((m_code >> 16) & 0xf); }
	constexpr input_item_modifier item_modifier() const noexcept { return input_item_modifier((m_code >> 12) & 0xf); }
	constexpr input_item_id item_id() const noexcept { return input_item_id(m_code & 0xfff); }
	constexpr bool internal() const noexcept { return device_class() == DEVICE_CLASS_INTERNAL; }

	// Each setter clears its own field before writing it and leaves the other four untouched.
	constexpr void set_device_class(input_device_class devclass) noexcept { m_code = (m_code & ~0xf0000000U) | (std::uint32_t(devclass) << 28); }
	constexpr void set_device_index(int devindex) noexcept { m_code = (m_code & ~0x0ff00000U) | ((std::uint32_t(devindex) & 0xff) << 20); }
	constexpr void set_item_class(input_item_class itemclass) noexcept { m_code = (m_code & ~0x000f0000U) | ((std::uint32_t(itemclass) & 0xf) << 16); }
	constexpr void set_item_modifier(input_item_modifier modifier) noexcept { m_code = (m_code & ~0x0000f000U) | ((std::uint32_t(modifier) & 0xf) << 12); }
	constexpr void set_item_id(input_item_id itemid) noexcept { m_code = (m_code & ~0x00000fffU) | (std::uint32_t(itemid) & 0xfff); }

	// Compares the whole word, so the same physical item with another item class or modifier is a
	// different code.
	constexpr bool operator==(const input_code &rhs) const noexcept = default;

private:
	std::uint32_t m_code = 0;
};

// Up to 16 codes with not and or markers; unused slots hold the end marker.
class input_seq
{
public:
	static constexpr std::size_t MAX_CODES = 16;

	// The markers differ in nothing but the item id. Being internal, they cannot equal a code
	// built for a host device.
	static constexpr input_code end_code{ DEVICE_CLASS_INTERNAL, 0, ITEM_CLASS_INVALID, ITEM_MODIFIER_NONE, ITEM_ID_SEQ_END };
	static constexpr input_code default_code{ DEVICE_CLASS_INTERNAL, 0, ITEM_CLASS_INVALID, ITEM_MODIFIER_NONE, ITEM_ID_SEQ_DEFAULT };
	static constexpr input_code not_code{ DEVICE_CLASS_INTERNAL, 0, ITEM_CLASS_INVALID, ITEM_MODIFIER_NONE, ITEM_ID_SEQ_NOT };
	static constexpr input_code or_code{ DEVICE_CLASS_INTERNAL, 0, ITEM_CLASS_INVALID, ITEM_MODIFIER_NONE, ITEM_ID_SEQ_OR };

	// Declared const and not constexpr because input_seq is still incomplete here, and a constexpr
	// member would need the full type.
	static const input_seq empty_seq;

	// The fill is needed because a default input_code is 0, not the end marker; without it a new
	// sequence would not count as empty.
	constexpr input_seq() noexcept { m_code.fill(end_code); }
	// the codes appended in turn
	constexpr input_seq(std::initializer_list<input_code> codes) noexcept : input_seq()
	{
		// The delegated constructor has already written end markers to every slot, so the
		// appending starts from an empty sequence.
		for (const input_code &code : codes)
			*this += code;
	}

	// slots at 16 and beyond read as the end marker
	constexpr input_code operator[](std::size_t index) const noexcept { return (index < MAX_CODES) ? m_code[index] : end_code; }
	// Compares all 16 slots, unused ones included. Two sequences with the same codes are equal
	// only if their tails hold the same filler, so code that shortens a sequence must put end
	// markers back.
	constexpr bool operator==(const input_seq &rhs) const noexcept = default;

	input_seq &operator+=(input_code code) noexcept;
	input_seq &operator|=(input_code code) noexcept;

	int length() const noexcept;
	// Looks at the first slot alone, so an end marker there makes the sequence empty whatever
	// follows.
	bool empty() const noexcept { return m_code[0] == end_code; }
	bool is_default() const noexcept { return m_code[0] == default_code; }
	bool is_valid() const noexcept;
	input_seq &backspace() noexcept;
	void replace(input_code oldcode, input_code newcode) noexcept;
	// Overwrites every slot and not just the first, which keeps the result equal to a newly built
	// sequence.
	void reset() noexcept { m_code.fill(end_code); }

private:
	std::array<input_code, MAX_CODES> m_code{};
};

// The class an item of a device reads as, by its id.
constexpr input_item_class standard_item_class(input_device_class devclass, input_item_id itemid) noexcept
{
	// Tested before the mouse rule, so a mouse button stays a switch. ITEM_ID_INVALID also falls
	// in here, being below ITEM_ID_XAXIS.
	if (itemid == ITEM_ID_OTHER_SWITCH || itemid < ITEM_ID_XAXIS || (itemid >= ITEM_ID_BUTTON1 && itemid <= ITEM_ID_ADDSW16))
		return ITEM_CLASS_SWITCH;
	// On a mouse whatever is not a switch is relative, even ITEM_ID_OTHER_AXIS_ABSOLUTE.
	if (itemid == ITEM_ID_OTHER_AXIS_RELATIVE || devclass == DEVICE_CLASS_MOUSE || (itemid >= ITEM_ID_ADDREL1 && itemid <= ITEM_ID_ADDREL16))
		return ITEM_CLASS_RELATIVE;
	// Also the answer for ids from 231 up on devices other than a mouse. Such an id says nothing
	// about its item, so callers must classify by the id the host passed.
	return ITEM_CLASS_ABSOLUTE;
}

// Standard codes of the default bindings; device indexes count from 0. An
// axis with a direction modifier reads as a switch.
constexpr input_code keycode(input_item_id id, int index = 0) noexcept
{
	// The class is fixed to switch whatever the id.
	return input_code(DEVICE_CLASS_KEYBOARD, index, ITEM_CLASS_SWITCH, ITEM_MODIFIER_NONE, id);
}

// mousecode(0, ITEM_ID_XAXIS) is relative, while mousecode(0, ITEM_ID_BUTTON1) is a switch.
constexpr input_code mousecode(int index, input_item_id id) noexcept
{
	return input_code(DEVICE_CLASS_MOUSE, index, standard_item_class(DEVICE_CLASS_MOUSE, id), ITEM_MODIFIER_NONE, id);
}

// Unlike on the mouse, ITEM_ID_XAXIS is absolute here.
constexpr input_code guncode(int index, input_item_id id) noexcept
{
	return input_code(DEVICE_CLASS_LIGHTGUN, index, standard_item_class(DEVICE_CLASS_LIGHTGUN, id), ITEM_MODIFIER_NONE, id);
}

constexpr input_code joycode(int index, input_item_id id, input_item_modifier modifier = ITEM_MODIFIER_NONE) noexcept
{
	// ITEM_MODIFIER_POS and ITEM_MODIFIER_NEG lie below the limit, so a half axis keeps its axis
	// class. Example: joycode(1, ITEM_ID_XAXIS, ITEM_MODIFIER_LEFT) is a switch and packs to
	// 0x40114079.
	const input_item_class itemclass = (modifier >= ITEM_MODIFIER_LEFT) ? ITEM_CLASS_SWITCH : standard_item_class(DEVICE_CLASS_JOYSTICK, id);
	return input_code(DEVICE_CLASS_JOYSTICK, index, itemclass, modifier, id);
}

// Owns the four host input classes, reads codes and sequences, and converts
// them to the token text of configuration files and the text menus show.
class input_manager
{
public:
	explicit input_manager(running_machine &machine);
	input_manager(const input_manager &) = delete;
	input_manager &operator=(const input_manager &) = delete;
	// Declared here and not defaulted in place, since input_class is only forward declared and
	// unique_ptr needs the complete type to delete it.
	~input_manager();

	running_machine &machine() const noexcept { return m_machine; }
	input_class &device_class(input_device_class devclass) const;

	// reading codes
	void reset_memory() noexcept;
	std::int32_t code_value(input_code code);
	// A negative axis value counts as pressed too, because the test is for anything but 0.
	bool code_pressed(input_code code) { return code_value(code) != 0; }
	bool code_pressed_once(input_code code);

	// codes and devices
	input_device *device_from_code(input_code code) const;
	input_device_item *item_from_code(input_code code) const;
	input_code code_from_itemid(input_item_id itemid) const;

	// codes as text
	std::string code_name(input_code code) const;
	std::string code_to_token(input_code code) const;
	input_code code_from_token(std::string_view token);
	// A caller has to expect null: input_device_item then builds a token from the item's own name.
	const char *standard_token(input_item_id itemid) const;

	// sequences
	bool seq_pressed(const input_seq &seq);
	std::int32_t seq_axis_value(const input_seq &seq, input_item_class &itemclass);
	input_seq seq_clean(const input_seq &seq) const;
	std::string seq_name(const input_seq &seq) const;
	std::string seq_to_tokens(const input_seq &seq) const;
	void seq_from_tokens(input_seq &seq, std::string_view text);

	// renumbers host devices from a table of device id to controller name
	bool map_device_to_controller(const std::map<std::string, std::string> &table);

private:
	static constexpr std::size_t MEMORY_SLOTS = 64;

	// Held by reference, so the machine has to outlive the manager.
	running_machine &m_machine;
	// Slots start as code 0, the invalid code.
	std::array<input_code, MEMORY_SLOTS> m_switch_memory{};
	// Six slots, so a device class value from 0 to 5 fits as an index. Sole owner of the classes,
	// which own their devices, which own their items; a raw pointer to any of them ends with the
	// manager.
	std::array<std::unique_ptr<input_class>, DEVICE_CLASS_MAXIMUM> m_class;
};

#endif // KIRO_EMU_INPUT_INPUT_H
