// Input codes and sequences, and the input manager.
#include "emu/input/input.h"

#include "emu/input/inputdev.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One row of a table that pairs a number with its text. The tables are searched from the top in
// both directions, so the first match counts, and the row with TABLE_END must stay last: it stops
// the search and supplies the answer for anything not found.
struct code_string_table
{
	std::uint32_t value;
	const char *text;
};

constexpr std::uint32_t TABLE_END = 0xffffffff;

// The spellings that code_to_token() writes and code_from_token() reads back; the table after it
// holds the shorter forms that code_name() displays.
const code_string_table devclass_token_table[] = {
	{ DEVICE_CLASS_KEYBOARD, "KEYCODE" }, { DEVICE_CLASS_MOUSE, "MOUSECODE" },
	{ DEVICE_CLASS_LIGHTGUN, "GUNCODE" }, { DEVICE_CLASS_JOYSTICK, "JOYCODE" },
	{ TABLE_END, "UNKCODE" } };

const code_string_table devclass_string_table[] = {
	{ DEVICE_CLASS_KEYBOARD, "Kbd" }, { DEVICE_CLASS_MOUSE, "Mouse" },
	{ DEVICE_CLASS_LIGHTGUN, "Gun" }, { DEVICE_CLASS_JOYSTICK, "Joy" },
	{ TABLE_END, "Unk" } };

const code_string_table modifier_token_table[] = {
	{ ITEM_MODIFIER_REVERSE, "REVERSE" }, { ITEM_MODIFIER_POS, "POS" }, { ITEM_MODIFIER_NEG, "NEG" },
	{ ITEM_MODIFIER_LEFT, "LEFT" }, { ITEM_MODIFIER_RIGHT, "RIGHT" }, { ITEM_MODIFIER_UP, "UP" },
	{ ITEM_MODIFIER_DOWN, "DOWN" }, { TABLE_END, "" } };

const code_string_table modifier_string_table[] = {
	{ ITEM_MODIFIER_REVERSE, "Reverse" }, { ITEM_MODIFIER_POS, "+" }, { ITEM_MODIFIER_NEG, "-" },
	{ ITEM_MODIFIER_LEFT, "Left" }, { ITEM_MODIFIER_RIGHT, "Right" }, { ITEM_MODIFIER_UP, "Up" },
	{ ITEM_MODIFIER_DOWN, "Down" }, { TABLE_END, "" } };

const code_string_table itemclass_token_table[] = {
	{ ITEM_CLASS_SWITCH, "SWITCH" }, { ITEM_CLASS_ABSOLUTE, "ABSOLUTE" }, { ITEM_CLASS_RELATIVE, "RELATIVE" },
	{ TABLE_END, "" } };

// A number without a row, such as 104, has no standard token and reads as the null text of the
// last row.
const code_string_table itemid_token_table[] = {
	{ 1, "A" }, { 2, "B" }, { 3, "C" }, { 4, "D" }, { 5, "E" }, { 6, "F" }, { 7, "G" }, { 8, "H" },
	{ 9, "I" }, { 10, "J" }, { 11, "K" }, { 12, "L" }, { 13, "M" }, { 14, "N" }, { 15, "O" },
	{ 16, "P" }, { 17, "Q" }, { 18, "R" }, { 19, "S" }, { 20, "T" }, { 21, "U" }, { 22, "V" },
	{ 23, "W" }, { 24, "X" }, { 25, "Y" }, { 26, "Z" }, { 27, "0" }, { 28, "1" }, { 29, "2" },
	{ 30, "3" }, { 31, "4" }, { 32, "5" }, { 33, "6" }, { 34, "7" }, { 35, "8" }, { 36, "9" },
	{ 37, "F1" }, { 38, "F2" }, { 39, "F3" }, { 40, "F4" }, { 41, "F5" }, { 42, "F6" }, { 43, "F7" },
	{ 44, "F8" }, { 45, "F9" }, { 46, "F10" }, { 47, "F11" }, { 48, "F12" }, { 49, "F13" },
	{ 50, "F14" }, { 51, "F15" }, { 52, "F16" }, { 53, "F17" }, { 54, "F18" }, { 55, "F19" },
	{ 56, "F20" }, { 57, "ESC" }, { 58, "TILDE" }, { 59, "MINUS" }, { 60, "EQUALS" },
	{ 61, "BACKSPACE" }, { 62, "TAB" }, { 63, "OPENBRACE" }, { 64, "CLOSEBRACE" }, { 65, "ENTER" },
	{ 66, "COLON" }, { 67, "QUOTE" }, { 68, "BACKSLASH" }, { 69, "BACKSLASH2" }, { 70, "COMMA" },
	{ 71, "STOP" }, { 72, "SLASH" }, { 73, "SPACE" }, { 74, "INSERT" }, { 75, "DEL" }, { 76, "HOME" },
	{ 77, "END" }, { 78, "PGUP" }, { 79, "PGDN" }, { 80, "LEFT" }, { 81, "RIGHT" }, { 82, "UP" },
	{ 83, "DOWN" }, { 84, "0PAD" }, { 85, "1PAD" }, { 86, "2PAD" }, { 87, "3PAD" }, { 88, "4PAD" },
	{ 89, "5PAD" }, { 90, "6PAD" }, { 91, "7PAD" }, { 92, "8PAD" }, { 93, "9PAD" },
	{ 94, "SLASHPAD" }, { 95, "ASTERISK" }, { 96, "MINUSPAD" }, { 97, "PLUSPAD" }, { 98, "DELPAD" },
	{ 99, "ENTERPAD" }, { 100, "BSPAD" }, { 101, "TABPAD" }, { 102, "00PAD" }, { 103, "000PAD" },
	{ 106, "PRTSCR" }, { 107, "PAUSE" }, { 108, "LSHIFT" }, { 109, "RSHIFT" }, { 110, "LCONTROL" },
	{ 111, "RCONTROL" }, { 112, "LALT" }, { 113, "RALT" }, { 114, "SCRLOCK" }, { 115, "NUMLOCK" },
	{ 116, "CAPSLOCK" }, { 117, "LWIN" }, { 118, "RWIN" }, { 119, "MENU" }, { 120, "CANCEL" },
	{ 121, "XAXIS" }, { 122, "YAXIS" }, { 123, "ZAXIS" }, { 124, "RXAXIS" }, { 125, "RYAXIS" },
	{ 126, "RZAXIS" }, { 127, "SLIDER1" }, { 128, "SLIDER2" }, { 129, "BUTTON1" }, { 130, "BUTTON2" },
	{ 131, "BUTTON3" }, { 132, "BUTTON4" }, { 133, "BUTTON5" }, { 134, "BUTTON6" },
	{ 135, "BUTTON7" }, { 136, "BUTTON8" }, { 137, "BUTTON9" }, { 138, "BUTTON10" },
	{ 139, "BUTTON11" }, { 140, "BUTTON12" }, { 141, "BUTTON13" }, { 142, "BUTTON14" },
	{ 143, "BUTTON15" }, { 144, "BUTTON16" }, { 145, "BUTTON17" }, { 146, "BUTTON18" },
	{ 147, "BUTTON19" }, { 148, "BUTTON20" }, { 149, "BUTTON21" }, { 150, "BUTTON22" },
	{ 151, "BUTTON23" }, { 152, "BUTTON24" }, { 153, "BUTTON25" }, { 154, "BUTTON26" },
	{ 155, "BUTTON27" }, { 156, "BUTTON28" }, { 157, "BUTTON29" }, { 158, "BUTTON30" },
	{ 159, "BUTTON31" }, { 160, "BUTTON32" }, { 161, "START" }, { 162, "SELECT" }, { 163, "HAT1UP" },
	{ 164, "HAT1DOWN" }, { 165, "HAT1LEFT" }, { 166, "HAT1RIGHT" }, { 167, "HAT2UP" },
	{ 168, "HAT2DOWN" }, { 169, "HAT2LEFT" }, { 170, "HAT2RIGHT" }, { 171, "HAT3UP" },
	{ 172, "HAT3DOWN" }, { 173, "HAT3LEFT" }, { 174, "HAT3RIGHT" }, { 175, "HAT4UP" },
	{ 176, "HAT4DOWN" }, { 177, "HAT4LEFT" }, { 178, "HAT4RIGHT" }, { 179, "ADDSW1" },
	{ 180, "ADDSW2" }, { 181, "ADDSW3" }, { 182, "ADDSW4" }, { 183, "ADDSW5" }, { 184, "ADDSW6" },
	{ 185, "ADDSW7" }, { 186, "ADDSW8" }, { 187, "ADDSW9" }, { 188, "ADDSW10" }, { 189, "ADDSW11" },
	{ 190, "ADDSW12" }, { 191, "ADDSW13" }, { 192, "ADDSW14" }, { 193, "ADDSW15" },
	{ 194, "ADDSW16" }, { 195, "ADDAXIS1" }, { 196, "ADDAXIS2" }, { 197, "ADDAXIS3" },
	{ 198, "ADDAXIS4" }, { 199, "ADDAXIS5" }, { 200, "ADDAXIS6" }, { 201, "ADDAXIS7" },
	{ 202, "ADDAXIS8" }, { 203, "ADDAXIS9" }, { 204, "ADDAXIS10" }, { 205, "ADDAXIS11" },
	{ 206, "ADDAXIS12" }, { 207, "ADDAXIS13" }, { 208, "ADDAXIS14" }, { 209, "ADDAXIS15" },
	{ 210, "ADDAXIS16" }, { 211, "ADDREL1" }, { 212, "ADDREL2" }, { 213, "ADDREL3" },
	{ 214, "ADDREL4" }, { 215, "ADDREL5" }, { 216, "ADDREL6" }, { 217, "ADDREL7" },
	{ 218, "ADDREL8" }, { 219, "ADDREL9" }, { 220, "ADDREL10" }, { 221, "ADDREL11" },
	{ 222, "ADDREL12" }, { 223, "ADDREL13" }, { 224, "ADDREL14" }, { 225, "ADDREL15" },
	{ 226, "ADDREL16" },
	{ TABLE_END, nullptr } };

// The text of a value, or the terminator's text.
const char *table_text(const code_string_table *table, std::uint32_t value)
{
	// An unknown number walks on to the last row, so the caller gets "UNKCODE", "Unk", an empty
	// text or null, depending on the table.
	while (table->value != TABLE_END && table->value != value)
		++table;
	return table->text;
}

// The value of a text, or the terminator.
std::uint32_t table_value(const code_string_table *table, std::string_view text)
{
	// The end test must come first, because the last row of itemid_token_table has a null text
	// that must not be compared.
	while (table->value != TABLE_END && text != table->text)
		++table;
	return table->value;
}

bool valid_class(input_device_class devclass)
{
	return devclass >= DEVICE_CLASS_FIRST_VALID && devclass <= DEVICE_CLASS_LAST_VALID;
}

// A decimal number: leading white space and a sign, then digits; what
// follows the digits is ignored.
bool read_number(std::string_view text, long &result)
{
	std::size_t pos = 0;
	// strchr() also finds the terminating zero of its list, so a zero character has to be ruled
	// out separately.
	while (pos < text.size() && std::strchr(" \t\n\v\f\r", text[pos]) && text[pos] != 0)
		++pos;
	bool negative = false;
	if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
		negative = (text[pos++] == '-');
	if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
		return false;
	long value = 0;
	// Further digits are skipped once the value reaches 100000. That prevents an overflow and
	// still leaves a number far above the device numbers the callers accept: "1234567" reads as
	// 123456.
	for ( ; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
		if (value < 100000)
			value = value * 10 + (text[pos] - '0');
	result = negative ? -value : value;
	return true;
}

// Changes only a to z, whatever the locale. The table searches compare letter case exactly and the
// token tables are in capitals, so text from outside passes through here first.
std::string upper(std::string_view text)
{
	std::string result(text);
	for (char &ch : result)
		if (ch >= 'a' && ch <= 'z')
			ch = char(ch - 'a' + 'A');
	return result;
}

} // anonymous namespace

//**************************************************************************
//  input_seq
//**************************************************************************

const input_seq input_seq::empty_seq;

// Overwrites the first end marker and puts a new one behind the code. A code that lands in the
// last slot gets no marker after it, and a code added to a full sequence is dropped without
// notice.
input_seq &input_seq::operator+=(input_code code) noexcept
{
	for (std::size_t pos = 0; pos < MAX_CODES; ++pos)
		if (m_code[pos] == end_code)
		{
			m_code[pos] = code;
			if (pos + 1 < MAX_CODES)
				m_code[pos + 1] = end_code;
			break;
		}
	return *this;
}

input_seq &input_seq::operator|=(input_code code) noexcept
{
	// The default marker is valid only on its own, so an alternative replaces it instead of
	// joining it.
	if (m_code[0] == default_code)
	{
		reset();
		m_code[0] = code;
		return *this;
	}
	const int pos = length();
	// The operator and the code go in together or not at all; with a single slot left nothing
	// changes, so no OR is left without its code.
	if (pos <= int(MAX_CODES) - 2)
	{
		m_code[pos] = or_code;
		m_code[pos + 1] = code;
		if (pos + 2 < int(MAX_CODES))
			m_code[pos + 2] = end_code;
	}
	return *this;
}

// Counts the slots before the first end marker; a full sequence has no marker and gives MAX_CODES.
int input_seq::length() const noexcept
{
	for (std::size_t pos = 0; pos < MAX_CODES; ++pos)
		if (m_code[pos] == end_code)
			return int(pos);
	return int(MAX_CODES);
}

// Checks one alternative at a time, from one OR to the next. Each needs at least one code that is
// not negated, and none may hold the same code both plain and negated. "A or not B" fails at the
// end marker, because its second alternative has nothing positive; an empty sequence fails for the
// same reason.
bool input_seq::is_valid() const noexcept
{
	if (m_code[0] == default_code)
		return m_code[1] == end_code;

	std::vector<input_code> positive, negative;
	input_code lastcode;
	for (std::size_t pos = 0; pos < MAX_CODES; ++pos)
	{
		const input_code code = m_code[pos];
		// A default-built code stands for no input and spoils the whole sequence.
		if (code == input_code())
			return false;
		if (code == not_code)
		{
			if (lastcode == not_code)
				return false;
		}
		else if (code == or_code || code == end_code)
		{
			// The second test catches an operator with no code behind it, as in "A not".
			if (positive.empty() || lastcode.internal())
				return false;
			if (code == end_code)
				return true;
			positive.clear();
			negative.clear();
		}
		else
		{
			auto &own = (lastcode == not_code) ? negative : positive;
			auto &other = (lastcode == not_code) ? positive : negative;
			for (const input_code &seen : other)
				if (seen == code)
					return false;
			// Only a switch may follow NOT; seq_axis_value() applies the inversion to switches
			// alone.
			if (lastcode == not_code && code.item_class() != ITEM_CLASS_SWITCH)
				return false;
			own.push_back(code);
		}
		lastcode = code;
	}
	// no end marker within the slots
	return false;
}

input_seq &input_seq::backspace() noexcept
{
	const int len = length();
	if (len > 0)
		m_code[len - 1] = end_code;
	return *this;
}

// Compares every slot, even those behind the end marker. The length stays the same as long as
// neither code is end_code.
void input_seq::replace(input_code oldcode, input_code newcode) noexcept
{
	for (input_code &code : m_code)
		if (code == oldcode)
			code = newcode;
}

//**************************************************************************
//  input_manager
//**************************************************************************

input_manager::input_manager(running_machine &machine) : m_machine(machine)
{
	// Each class receives a reference to a manager that is still being built, so its constructor
	// must not use the other classes or the switch memory yet.
	m_class[DEVICE_CLASS_KEYBOARD] = std::make_unique<input_class_keyboard>(*this);
	m_class[DEVICE_CLASS_MOUSE] = std::make_unique<input_class_mouse>(*this);
	m_class[DEVICE_CLASS_LIGHTGUN] = std::make_unique<input_class_lightgun>(*this);
	m_class[DEVICE_CLASS_JOYSTICK] = std::make_unique<input_class_joystick>(*this);
	reset_memory();
}

input_manager::~input_manager()
{
	// The classes go from the highest number down, while the rest of the manager still exists.
	for (int i = DEVICE_CLASS_MAXIMUM - 1; i >= 0; --i)
		m_class[i].reset();
}

input_class &input_manager::device_class(input_device_class devclass) const
{
	// Nothing is checked here: devclass has to be one of the classes the constructor filled in.
	return *m_class[devclass];
}

void input_manager::reset_memory() noexcept
{
	m_switch_memory.fill(input_code());
}

// Reads the current state of an input. An unknown class, a missing device or a disabled class
// gives 0, which the caller cannot tell from an input at rest. Where several devices are read as
// one, switches are ORed, the first absolute axis that is not 0 wins, and relative motion is
// summed: two mice moving by 3 and -1 give 2.
std::int32_t input_manager::code_value(input_code code)
{
	if (!valid_class(code.device_class()))
		return 0;
	const input_class &devclass = *m_class[code.device_class()];
	const int index = code.device_index();
	if (index > devclass.maxindex() || !devclass.device(index) || !devclass.enabled())
		return 0;

	// a single-device class reads all its devices as one, through index 0
	int first = index, last = index;
	if (!devclass.multi())
	{
		if (index != 0)
			return 0;
		last = devclass.maxindex();
	}

	std::int32_t result = 0;
	for (int devindex = first; devindex <= last; ++devindex)
	{
		input_device *const device = devclass.device(devindex);
		if (!device)
			continue;
		input_device_item *const item = device->item(code.item_id());
		if (!item)
			continue;
		switch (code.item_class())
		{
		case ITEM_CLASS_SWITCH:
			result |= item->read_as_switch(code.item_modifier());
			break;
		case ITEM_CLASS_ABSOLUTE:
			if (result == 0)
				result = item->read_as_absolute(code.item_modifier());
			break;
		case ITEM_CLASS_RELATIVE:
			// Added as unsigned numbers, which wrap; an overflow of signed ones would be
			// undefined.
			result = std::int32_t(std::uint32_t(result) + std::uint32_t(item->read_as_relative(code.item_modifier())));
			break;
		default:
			break;
		}
	}
	return result;
}

// Reports a press on the first call that sees it, then stays false until a later call has seen the
// release. Values of 0, 1, 1, 0, 1 on successive calls give false, true, false, false, true. The
// release is noticed only by a call for the same code, so callers have to keep polling.
bool input_manager::code_pressed_once(input_code code)
{
	const std::int32_t value = code_value(code);
	std::size_t empty = MEMORY_SLOTS;
	for (std::size_t slot = 0; slot < MEMORY_SLOTS; ++slot)
	{
		if (m_switch_memory[slot] == input_code())
		{
			// Only noted for now: the code may already be stored behind this gap, and storing it
			// here at once would enter it twice.
			if (empty == MEMORY_SLOTS)
				empty = slot;
		}
		else if (m_switch_memory[slot] == code)
		{
			if (value == 0)
				m_switch_memory[slot] = input_code();
			return false;
		}
	}
	if (value == 0)
		return false;
	if (empty != MEMORY_SLOTS)
		m_switch_memory[empty] = code;
	return true;
}

// Unlike code_value(), this also finds a device whose class is disabled.
input_device *input_manager::device_from_code(input_code code) const
{
	if (!valid_class(code.device_class()))
		return nullptr;
	return m_class[code.device_class()]->device(code.device_index());
}

input_device_item *input_manager::item_from_code(input_code code) const
{
	input_device *const device = device_from_code(code);
	return device ? device->item(code.item_id()) : nullptr;
}

// Searches by class number and then by device index, and takes the first device that has the item.
// The result carries the item's own class and no modifier, or is the empty code when nothing has
// it.
input_code input_manager::code_from_itemid(input_item_id itemid) const
{
	for (int devclass = DEVICE_CLASS_FIRST_VALID; devclass <= DEVICE_CLASS_LAST_VALID; ++devclass)
	{
		const input_class &cls = *m_class[devclass];
		for (int index = 0; index <= cls.maxindex(); ++index)
		{
			input_device *const device = cls.device(index);
			if (!device)
				continue;
			if (input_device_item *const item = device->item(itemid))
				return input_code(device->device_class(), device->devindex(), item->itemclass(), ITEM_MODIFIER_NONE, itemid);
		}
	}
	return input_code();
}

// Builds the display name from device class, device number, item and modifier: an item "Button 1"
// on the second joystick, where the class reads its devices separately, gives "Joy 2 Button 1".
// The name is empty when the device or item is absent, and seq_clean() relies on that to find
// codes to leave out.
std::string input_manager::code_name(input_code code) const
{
	input_device_item *const item = item_from_code(code);
	if (!item)
		return std::string();
	const input_class &cls = *m_class[code.device_class()];

	std::string devclass = table_text(devclass_string_table, code.device_class());
	std::string devcode = cls.multi() ? std::to_string(code.device_index() + 1) : std::string();
	std::string itemname = item->name();
	const std::string modifier = (code.item_modifier() >= ITEM_MODIFIER_REVERSE && code.item_modifier() <= ITEM_MODIFIER_DOWN)
			? table_text(modifier_string_table, code.item_modifier()) : "";

	// the only keyboard needs no name of its own
	if (item->device().device_class() == DEVICE_CLASS_KEYBOARD && m_class[DEVICE_CLASS_KEYBOARD]->maxindex() == 0)
		devclass.clear(), devcode.clear();
	// the direction says it all
	if (item->device().device_class() == DEVICE_CLASS_JOYSTICK && code.item_class() == ITEM_CLASS_SWITCH &&
			code.item_modifier() >= ITEM_MODIFIER_LEFT && code.item_modifier() <= ITEM_MODIFIER_DOWN)
		itemname.clear();

	std::string result = devclass;
	for (const std::string *part : std::initializer_list<const std::string *>{ &devcode, &itemname, &modifier })
		if (!part->empty())
			result.append(" ").append(*part);

	// With the class cleared for a lone keyboard the text begins with a space, so " A" has to
	// become "A".
	const char *const space = " \t\n\v\f\r";
	const std::size_t begin = result.find_first_not_of(space);
	if (begin == std::string::npos)
		return std::string();
	return result.substr(begin, result.find_last_not_of(space) + 1 - begin);
}

// Writes class, device number, item, modifier and item class in the order in which
// code_from_token() reads them. The left half of the first joystick's horizontal axis, used as a
// switch, becomes "JOYCODE_1_XAXIS_LEFT_SWITCH" when the item's token is "XAXIS".
std::string input_manager::code_to_token(input_code code) const
{
	if (!valid_class(code.device_class()))
		return "INVALID";

	std::string result = table_text(devclass_token_table, code.device_class());
	// The first keyboard goes without a number, which code_from_token() reads back as index 0.
	if (code.device_class() != DEVICE_CLASS_KEYBOARD || code.device_index() != 0)
		result.append("_").append(std::to_string(code.device_index() + 1));

	input_device_item *const item = item_from_code(code);
	const std::string &token = item ? item->token() : std::string("UNKNOWN");
	if (!token.empty())
		result.append("_").append(token);

	if (code.item_modifier() >= ITEM_MODIFIER_REVERSE && code.item_modifier() <= ITEM_MODIFIER_DOWN)
		result.append("_").append(table_text(modifier_token_table, code.item_modifier()));

	// The class is written only where it differs from the item's own or where there is no item to
	// compare with; otherwise the reader gets it from the item.
	if (code.item_class() >= ITEM_CLASS_SWITCH && code.item_class() <= ITEM_CLASS_RELATIVE &&
			(!item || item->itemclass() != code.item_class()))
		result.append("_").append(table_text(itemclass_token_table, code.item_class()));
	return result;
}

// Reads the pieces from left to right, with cur at the next unread one. In
// "JOYCODE_2_XAXIS_LEFT_SWITCH" the 2 gives device index 1, then item, modifier and class follow,
// and cur ends at 5, equal to count. Whatever cannot be read gives the empty code.
input_code input_manager::code_from_token(std::string_view token)
{
	// The steps below use five pieces at most. The sixth slot exists to refuse longer tokens,
	// since count is then 6 and cur cannot reach it.
	std::string_view pieces[6];
	int count = 0;
	for (std::size_t pos = 0; count < 6; ++count)
	{
		const std::size_t next = token.find('_', pos);
		pieces[count] = token.substr(pos, (next == std::string_view::npos) ? std::string_view::npos : next - pos);
		if (next == std::string_view::npos)
		{
			++count;
			break;
		}
		pos = next + 1;
	}

	const std::uint32_t devclass_value = table_value(devclass_token_table, pieces[0]);
	if (devclass_value == TABLE_END)
		return input_code();
	const auto devclass = input_device_class(devclass_value);

	int devindex = 0;
	int cur = 1;
	long number;
	// The second piece can be a device number only if an item follows it: in "KEYCODE_1" the 1 is
	// the key, while in "KEYCODE_2_1" the 2 is the device and the 1 the key.
	if (count >= 3 && read_number(pieces[1], number))
	{
		// devices are numbered from 1 in text; the field holds 0-254
		if (number < 1 || number > input_class::MAX_DEVICES)
			return input_code();
		devindex = int(number - 1);
		cur = 2;
	}
	// A bare class such as "JOYCODE" names no input.
	if (cur >= count)
		return input_code();

	input_item_id itemid = ITEM_ID_INVALID;
	input_item_class itemclass = ITEM_CLASS_INVALID;
	const std::uint32_t standard = table_value(itemid_token_table, pieces[cur]);
	if (standard != TABLE_END)
	{
		itemid = input_item_id(standard);
		// A standard item takes its class from the device class, so the token can be read while
		// the device itself is absent.
		itemclass = m_class[devclass]->standard_item_class(itemid);
	}
	else
	{
		// Any other item is known only by the token its device holds for it, so here the device
		// must be present.
		input_device *const device = m_class[devclass]->device(devindex);
		if (device)
			for (int id = ITEM_ID_A; id <= device->maxitem(); ++id)
			{
				input_device_item *const item = device->item(id);
				if (item && item->token() == pieces[cur])
				{
					itemid = input_item_id(id);
					itemclass = item->itemclass();
					break;
				}
			}
		if (itemid == ITEM_ID_INVALID)
			return input_code();
	}
	++cur;

	input_item_modifier modifier = ITEM_MODIFIER_NONE;
	if (cur < count)
	{
		// LEFT, RIGHT, UP and DOWN are item names as well as modifiers, and the position decides:
		// "KEYCODE_LEFT" is a key, while the LEFT in "JOYCODE_1_XAXIS_LEFT" is a direction.
		const std::uint32_t value = table_value(modifier_token_table, pieces[cur]);
		if (value != TABLE_END)
		{
			modifier = input_item_modifier(value);
			++cur;
		}
	}

	if (cur < count)
	{
		const std::uint32_t value = table_value(itemclass_token_table, pieces[cur]);
		if (value != TABLE_END)
		{
			itemclass = input_item_class(value);
			++cur;
		}
	}

	// A piece left over was misspelled or out of order, so the whole token is refused instead of
	// being used in part.
	if (cur != count)
		return input_code();
	return input_code(devclass, devindex, itemclass, modifier, itemid);
}

// Gives null for a number above the highest item and for one without a row in the table, so
// callers have to test the result.
const char *input_manager::standard_token(input_item_id itemid) const
{
	if (itemid > ITEM_ID_MAXIMUM)
		return nullptr;
	return table_text(itemid_token_table, std::uint32_t(itemid));
}

// ANDs the codes between two ORs and returns at the first alternative that holds. For "A not B or
// C" with A and B down, A gives true, "not B" turns it false, and the OR starts afresh so that C
// decides. An empty sequence is not pressed.
bool input_manager::seq_pressed(const input_seq &seq)
{
	bool result = false;
	bool invert = false;
	bool first = true;
	for (std::size_t pos = 0; pos < input_seq::MAX_CODES; ++pos)
	{
		const input_code code = seq[pos];
		if (code == input_seq::end_code)
			break;
		if (code == input_seq::not_code)
		{
			invert = true;
		}
		else if (code == input_seq::or_code)
		{
			if (result)
				return true;
			result = false;
			first = true;
			invert = false;
		}
		else
		{
			// an alternative stops reading at its first code that is off
			if (first || result)
				result = invert ^ (code_value(code) != 0);
			first = false;
			invert = false;
		}
	}
	return result;
}

// Combines the axes of a sequence into one value and reports in itemclass whether it is a position
// or motion. The first absolute value replaces any motion gathered so far and shuts out later
// motion; further absolute values are added. Relative 5, absolute 100 and relative 7 give an
// absolute 100.
std::int32_t input_manager::seq_axis_value(const input_seq &seq, input_item_class &itemclass)
{
	// Wider than the values added, so that the sum does not overflow before the limits are
	// applied.
	std::int64_t result = 0;
	input_item_class itemclasszero = ITEM_CLASS_INVALID;
	bool enabled = true;
	bool invert = false;
	itemclass = ITEM_CLASS_INVALID;

	for (std::size_t pos = 0; pos < input_seq::MAX_CODES; ++pos)
	{
		const input_code code = seq[pos];
		if (code == input_seq::end_code)
			break;
		if (code == input_seq::not_code)
		{
			invert = true;
		}
		else if (code == input_seq::or_code)
		{
			// A new alternative starts with its gate open, but what earlier alternatives have
			// added stays in the result.
			enabled = true;
			invert = false;
		}
		else if (enabled)
		{
			const std::int32_t value = code_value(code);
			if (code.item_class() == ITEM_CLASS_SWITCH)
			{
				// a switch gates the codes after it in its alternative
				enabled = (value != 0) != invert;
			}
			else if (value == 0)
			{
				// Remembers the class of the first axis that read 0, so that a result of 0 can
				// still name a class.
				if (itemclasszero == ITEM_CLASS_INVALID)
					itemclasszero = code.item_class();
			}
			else if (code.item_class() == ITEM_CLASS_ABSOLUTE)
			{
				result = (itemclass == ITEM_CLASS_ABSOLUTE) ? result + value : value;
				itemclass = ITEM_CLASS_ABSOLUTE;
			}
			else if (code.item_class() == ITEM_CLASS_RELATIVE && itemclass != ITEM_CLASS_ABSOLUTE)
			{
				result += value;
				itemclass = ITEM_CLASS_RELATIVE;
			}
			invert = false;
		}
	}

	// Several absolute axes can add up to more than one axis can give: 50000 and 40000 are held to
	// 65536. Relative motion is not limited.
	if (itemclass == ITEM_CLASS_ABSOLUTE)
		result = (result < -65536) ? -65536 : (result > 65536) ? 65536 : result;
	if (result == 0)
		itemclass = itemclasszero;
	return std::int32_t(std::uint32_t(std::uint64_t(result)));
}

// Copies the sequence without the codes that have no name at present. With X nameless, "A or X"
// becomes "A", and "X or B" becomes "B" because an OR is skipped while the copy is empty.
input_seq input_manager::seq_clean(const input_seq &seq) const
{
	input_seq clean;
	for (std::size_t pos = 0; pos < input_seq::MAX_CODES; ++pos)
	{
		const input_code code = seq[pos];
		if (code == input_seq::end_code)
			break;
		if (!code.internal() && code_name(code).empty())
		{
			// the operators before a dropped code go with it
			while (clean.length() > 0 && clean[clean.length() - 1].internal())
				clean.backspace();
			continue;
		}
		// A leading NOT is kept, since it belongs to the code after it; another operator in front
		// has nothing to join.
		if (code.internal() && clean.length() == 0 && code != input_seq::not_code)
			continue;
		clean += code;
	}
	return clean;
}

// "None" means that nothing is assigned, "n/a" that codes are assigned but none of them can be
// named now.
std::string input_manager::seq_name(const input_seq &seq) const
{
	const input_seq clean = seq_clean(seq);
	if (clean.length() == 0)
		return seq.empty() ? "None" : "n/a";

	std::string result;
	for (std::size_t pos = 0; pos < input_seq::MAX_CODES; ++pos)
	{
		const input_code code = clean[pos];
		if (code == input_seq::end_code)
			break;
		if (pos != 0)
			result += ' ';
		if (code == input_seq::or_code)
			result += "or";
		else if (code == input_seq::not_code)
			result += "not";
		else
			result += code_name(code);
	}
	return result;
}

// Unlike seq_name(), this skips no code, even one whose device is absent, and it writes the
// operators in the form that seq_from_tokens() reads.
std::string input_manager::seq_to_tokens(const input_seq &seq) const
{
	std::string result;
	for (std::size_t pos = 0; pos < input_seq::MAX_CODES; ++pos)
	{
		const input_code code = seq[pos];
		if (code == input_seq::end_code)
			break;
		if (pos != 0)
			result += ' ';
		if (code == input_seq::or_code)
			result += "OR";
		else if (code == input_seq::not_code)
			result += "NOT";
		else if (code == input_seq::default_code)
			result += "DEFAULT";
		else
			result += code_to_token(code);
	}
	return result;
}

// Replaces the sequence with the one in the text, whose tokens are split at white space and may be
// in any letter case. A token that cannot be read is left out together with the operators before
// it: in "KEYCODE_A OR NOT FOO" pending is 2 when FOO fails, so two steps back leave KEYCODE_A
// alone.
void input_manager::seq_from_tokens(input_seq &seq, std::string_view text)
{
	seq.reset();
	const char *const space = " \t\n\v\f\r";
	int pending = 0;
	std::size_t pos = 0;
	while ((pos = text.find_first_not_of(space, pos)) != std::string_view::npos)
	{
		const std::size_t end = text.find_first_of(space, pos);
		const std::string token = upper(text.substr(pos, (end == std::string_view::npos) ? std::string_view::npos : end - pos));
		pos = end;

		if (token == "OR" || token == "NOT")
		{
			// only an operator that found a slot may be taken back
			const int before = seq.length();
			seq += (token == "OR") ? input_seq::or_code : input_seq::not_code;
			if (seq.length() != before)
				++pending;
		}
		else if (token == "DEFAULT")
		{
			seq += input_seq::default_code;
			pending = 0;
		}
		else
		{
			const input_code code = code_from_token(token);
			if (code == input_code())
			{
				// a dropped code takes its operators with it
				for ( ; pending > 0 && seq.length() > 0; --pending)
					seq.backspace();
			}
			else
			{
				seq += code;
			}
			// The operators now belong to a stored code or are gone, so a later failure must not
			// take them back.
			pending = 0;
		}
		if (pos == std::string_view::npos)
			break;
	}
}

// Moves devices to the slots the table names for their ids: "JOYCODE_2" sends a device to index 1
// of the joystick class. A malformed entry ends the run with false, and the entries handled before
// it stay in force. An id that matches no device is passed over without an error.
bool input_manager::map_device_to_controller(const std::map<std::string, std::string> &table)
{
	for (const auto &[deviceid, controller] : table)
	{
		const std::size_t split = controller.find('_');
		if (split == std::string::npos)
			return false;
		const std::size_t next = controller.find('_', split + 1);
		const std::string_view classpiece = std::string_view(controller).substr(0, split);
		// The number ends at a second underscore, and what follows it is ignored.
		const std::string_view numpiece = std::string_view(controller).substr(split + 1,
				(next == std::string::npos) ? std::string::npos : next - split - 1);

		const std::uint32_t devclass = table_value(devclass_token_table, upper(classpiece));
		if (devclass == TABLE_END)
			return false;
		long number;
		// devices are numbered from 1; 0 or less names no slot
		if (!read_number(numpiece, number) || number > 255 || number < 1)
			return false;
		const int target = int(number - 1);

		input_class &cls = *m_class[devclass];
		for (int index = 0; index <= cls.maxindex(); ++index)
		{
			input_device *const device = cls.device(index);
			if (device && device->match_device_id(deviceid))
			{
				// Only the first match is moved. The search stops here because remapping may
				// change the very slots it walks over.
				cls.remap_device_index(index, target);
				break;
			}
		}
	}
	return true;
}
