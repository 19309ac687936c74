// Input ports: fields, settings, conditions, DIP locations and the
// configurer that builds a device's ports.
#include "emu/input/ioport.h"

#include "emu/emu_exception.h"
#include "emu/machine/device.h"
#include "emu/machine/device_delegate.h"
#include "emu/machine/machine.h"
#include "util/corestr.h"
#include "util/text/strformat.h"

#include <bit>
#include <cctype>
#include <cstring>

namespace {

// Turns a device's port description into ports and fields, then gives them live state.
// ioport_list::append runs the device's constructor function, and ioport_configurer keeps a
// current port, field and setting that decide what the next call changes, so a port must come
// before its fields and a field before its settings. Afterwards collapse_fields settles
// overlapping bits and orders the fields, and init_live_state resolves delegates and conditions
// and creates the runtime objects. Calls made in the wrong order throw, while faulty descriptions
// such as duplicate bits are collected as text in an error buffer.
struct default_string
{
	std::uint32_t id;
	const char *string;
};

// One text object per token: checks compare these pointers, not just the
// characters.
const default_string input_port_default_strings[] =
{
	{ INPUT_STRING_Off, "Off" },
	{ INPUT_STRING_On, "On" },
	{ INPUT_STRING_No, "No" },
	{ INPUT_STRING_Yes, "Yes" },
	{ INPUT_STRING_Lives, "Lives" },
	{ INPUT_STRING_Bonus_Life, "Bonus Life" },
	{ INPUT_STRING_Difficulty, "Difficulty" },
	{ INPUT_STRING_Demo_Sounds, "Demo Sounds" },
	{ INPUT_STRING_Coinage, "Coinage" },
	{ INPUT_STRING_Coin_A, "Coin A" },
	{ INPUT_STRING_Coin_B, "Coin B" },
	{ INPUT_STRING_9C_1C, "9 Coins/1 Credit" },
	{ INPUT_STRING_8C_1C, "8 Coins/1 Credit" },
	{ INPUT_STRING_7C_1C, "7 Coins/1 Credit" },
	{ INPUT_STRING_6C_1C, "6 Coins/1 Credit" },
	{ INPUT_STRING_5C_1C, "5 Coins/1 Credit" },
	{ INPUT_STRING_4C_1C, "4 Coins/1 Credit" },
	{ INPUT_STRING_3C_1C, "3 Coins/1 Credit" },
	{ INPUT_STRING_8C_3C, "8 Coins/3 Credits" },
	{ INPUT_STRING_4C_2C, "4 Coins/2 Credits" },
	{ INPUT_STRING_5C_2C, "5 Coins/2 Credits" },
	{ INPUT_STRING_2C_1C, "2 Coins/1 Credit" },
	{ INPUT_STRING_5C_3C, "5 Coins/3 Credits" },
	{ INPUT_STRING_3C_2C, "3 Coins/2 Credits" },
	{ INPUT_STRING_4C_3C, "4 Coins/3 Credits" },
	{ INPUT_STRING_4C_4C, "4 Coins/4 Credits" },
	{ INPUT_STRING_3C_3C, "3 Coins/3 Credits" },
	{ INPUT_STRING_2C_2C, "2 Coins/2 Credits" },
	{ INPUT_STRING_1C_1C, "1 Coin/1 Credit" },
	{ INPUT_STRING_3C_5C, "3 Coins/5 Credits" },
	{ INPUT_STRING_4C_5C, "4 Coins/5 Credits" },
	{ INPUT_STRING_3C_4C, "3 Coins/4 Credits" },
	{ INPUT_STRING_2C_3C, "2 Coins/3 Credits" },
	{ INPUT_STRING_4C_7C, "4 Coins/7 Credits" },
	{ INPUT_STRING_2C_4C, "2 Coins/4 Credits" },
	{ INPUT_STRING_1C_2C, "1 Coin/2 Credits" },
	{ INPUT_STRING_2C_5C, "2 Coins/5 Credits" },
	{ INPUT_STRING_2C_6C, "2 Coins/6 Credits" },
	{ INPUT_STRING_1C_3C, "1 Coin/3 Credits" },
	{ INPUT_STRING_2C_7C, "2 Coins/7 Credits" },
	{ INPUT_STRING_2C_8C, "2 Coins/8 Credits" },
	{ INPUT_STRING_1C_4C, "1 Coin/4 Credits" },
	{ INPUT_STRING_1C_5C, "1 Coin/5 Credits" },
	{ INPUT_STRING_1C_6C, "1 Coin/6 Credits" },
	{ INPUT_STRING_1C_7C, "1 Coin/7 Credits" },
	{ INPUT_STRING_1C_8C, "1 Coin/8 Credits" },
	{ INPUT_STRING_1C_9C, "1 Coin/9 Credits" },
	{ INPUT_STRING_Free_Play, "Free Play" },
	{ INPUT_STRING_Cabinet, "Cabinet" },
	{ INPUT_STRING_Upright, "Upright" },
	{ INPUT_STRING_Cocktail, "Cocktail" },
	{ INPUT_STRING_Flip_Screen, "Flip Screen" },
	{ INPUT_STRING_Service_Mode, "Service Mode" },
	{ INPUT_STRING_Pause, "Pause" },
	{ INPUT_STRING_Test, "Test" },
	{ INPUT_STRING_Tilt, "Tilt" },
	{ INPUT_STRING_Version, "Version" },
	{ INPUT_STRING_Region, "Region" },
	{ INPUT_STRING_International, "International" },
	{ INPUT_STRING_Japan, "Japan" },
	{ INPUT_STRING_USA, "USA" },
	{ INPUT_STRING_Europe, "Europe" },
	{ INPUT_STRING_Asia, "Asia" },
	{ INPUT_STRING_China, "China" },
	{ INPUT_STRING_Hong_Kong, "Hong Kong" },
	{ INPUT_STRING_Korea, "Korea" },
	{ INPUT_STRING_Southeast_Asia, "Southeast Asia" },
	{ INPUT_STRING_Taiwan, "Taiwan" },
	{ INPUT_STRING_World, "World" },
	{ INPUT_STRING_Language, "Language" },
	{ INPUT_STRING_English, "English" },
	{ INPUT_STRING_Japanese, "Japanese" },
	{ INPUT_STRING_Chinese, "Chinese" },
	{ INPUT_STRING_French, "French" },
	{ INPUT_STRING_German, "German" },
	{ INPUT_STRING_Italian, "Italian" },
	{ INPUT_STRING_Korean, "Korean" },
	{ INPUT_STRING_Spanish, "Spanish" },
	{ INPUT_STRING_Very_Easy, "Very Easy" },
	{ INPUT_STRING_Easiest, "Easiest" },
	{ INPUT_STRING_Easier, "Easier" },
	{ INPUT_STRING_Easy, "Easy" },
	{ INPUT_STRING_Medium_Easy, "Medium Easy" },
	{ INPUT_STRING_Normal, "Normal" },
	{ INPUT_STRING_Medium, "Medium" },
	{ INPUT_STRING_Medium_Hard, "Medium Hard" },
	{ INPUT_STRING_Hard, "Hard" },
	{ INPUT_STRING_Harder, "Harder" },
	{ INPUT_STRING_Hardest, "Hardest" },
	{ INPUT_STRING_Very_Hard, "Very Hard" },
	{ INPUT_STRING_Medium_Difficult, "Medium Difficult" },
	{ INPUT_STRING_Difficult, "Difficult" },
	{ INPUT_STRING_Very_Difficult, "Very Difficult" },
	{ INPUT_STRING_Very_Low, "Very Low" },
	{ INPUT_STRING_Low, "Low" },
	{ INPUT_STRING_High, "High" },
	{ INPUT_STRING_Higher, "Higher" },
	{ INPUT_STRING_Highest, "Highest" },
	{ INPUT_STRING_Very_High, "Very High" },
	{ INPUT_STRING_Players, "Players" },
	{ INPUT_STRING_Controls, "Controls" },
	{ INPUT_STRING_Dual, "Dual" },
	{ INPUT_STRING_Single, "Single" },
	{ INPUT_STRING_Game_Time, "Game Time" },
	{ INPUT_STRING_Continue_Price, "Continue Price" },
	{ INPUT_STRING_Controller, "Controller" },
	{ INPUT_STRING_Light_Gun, "Light Gun" },
	{ INPUT_STRING_Joystick, "Joystick" },
	{ INPUT_STRING_Trackball, "Trackball" },
	{ INPUT_STRING_Continues, "Continues" },
	{ INPUT_STRING_Allow_Continue, "Allow Continue" },
	{ INPUT_STRING_Level_Select, "Level Select" },
	{ INPUT_STRING_Infinite, "Infinite" },
	{ INPUT_STRING_Stereo, "Stereo" },
	{ INPUT_STRING_Mono, "Mono" },
	{ INPUT_STRING_Unused, "Unused" },
	{ INPUT_STRING_Unknown, "Unknown" },
	{ INPUT_STRING_Standard, "Standard" },
	{ INPUT_STRING_Reverse, "Reverse" },
	{ INPUT_STRING_Alternate, "Alternate" },
	{ INPUT_STRING_None, "None" },
};

// string_from_token finds a row by position, token 1 being row 0, so the rows must stay in the
// order of the token numbers. This check catches a missing or extra row, but not two rows that
// were swapped.
static_assert(std::size(input_port_default_strings) == INPUT_STRING_COUNT);

// "%d" scanning without its overflow: white space, a sign, digits
bool scan_decimal(const char *text, int &result)
{
	// The cast matters: passing a negative char to the ctype functions is undefined.
	while (std::isspace(static_cast<unsigned char>(*text)))
		text++;
	bool negative = false;
	if (*text == '+' || *text == '-')
		negative = (*text++ == '-');
	// With no digit after the optional sign the scan fails and result is left untouched. Text
	// after the digits is ignored, so "3x" gives 3.
	if (!std::isdigit(static_cast<unsigned char>(*text)))
		return false;
	long long value = 0;
	while (std::isdigit(static_cast<unsigned char>(*text)))
	{
		// Stops adding digits once the value is past the int range, so the 64-bit sum cannot
		// overflow however long the text is. "99999999999" stops growing at 9999999999, its last
		// digit is only skipped, and the limit below makes it 2147483647.
		if (value < 0x80000000LL)
			value = value * 10 + (*text - '0');
		text++;
	}
	if (negative)
		value = -value;
	if (value > 0x7fffffffLL)
		value = 0x7fffffffLL;
	// The negative limit is one larger than the positive one, so -2147483648 passes unchanged.
	if (value < -0x80000000LL)
		value = -0x80000000LL;
	result = int(value);
	return true;
}

} // anonymous namespace


//**************************************************************************
//  ioport_condition
//**************************************************************************

bool ioport_condition::operator==(const ioport_condition &rhs) const noexcept
{
	if (m_condition != rhs.m_condition || m_mask != rhs.m_mask || m_value != rhs.m_value)
		return false;
	// Two missing tags are equal, a missing and a present one are not. This also keeps null away
	// from strcmp.
	if (!m_tag || !rhs.m_tag)
		return !m_tag && !rhs.m_tag;
	return !std::strcmp(m_tag, rhs.m_tag);
}

// Decides whether the owner of the condition applies right now. The port is read again on each
// call, so the answer can change while the machine runs.
bool ioport_condition::eval() const
{
	if (m_condition == ALWAYS)
		return true;

	// a port that was never found cannot hide the field
	if (!m_port)
		return true;

	// The masked bits are compared in place, not shifted down, so m_value must be given in the
	// mask's position. With mask 0x0c and value 0x04, a port reading 0x37 leaves 0x04 and EQUALS
	// holds.
	const port_value_t value = m_port->read() & m_mask;
	switch (m_condition)
	{
	case EQUALS:         return value == m_value;
	case NOTEQUALS:      return value != m_value;
	case GREATERTHAN:    return value > m_value;
	case NOTGREATERTHAN: return value <= m_value;
	case LESSTHAN:       return value < m_value;
	case NOTLESSTHAN:    return value >= m_value;
	default:             return true;
	}
}

// Looks the tag up from the given device, so it must run once the ports exist. If the lookup
// yields null, eval treats the condition as true.
void ioport_condition::initialize(device_t &device)
{
	if (m_tag)
		m_port = device.ioport(m_tag);
}


//**************************************************************************
//  ioport_field
//**************************************************************************

ioport_field::ioport_field(ioport_port &port, ioport_type type, port_value_t defvalue, port_value_t mask, const char *name) :
	m_port(&port),
	m_modcount(port.modcount()),
	m_mask(mask),
	m_defvalue(defvalue & mask),
	m_type(type),
	m_name(name),
	m_max(mask)
{
	// The default was already cut to the mask above, so 0xff with mask 0x0c is held as 0x0c. Only
	// switches and configuration fields look for an override.
	if (type == IPT_DIPSWITCH || type == IPT_CONFIG)
	{
		// a card's slot option may override switch defaults
		device_t *const owner = port.device();
		if (owner && owner->input_defaults())
		{
			// The table ends at a row with a null tag. Row tags are relative to the owner and are
			// expanded before the comparison, and the mask must match exactly. The loop does not
			// stop at a match, so the last matching row wins.
			for (const input_defaults_table *row = owner->input_defaults(); row->tag; row++)
				if (owner->subtag(row->tag) == port.tag() && row->mask == m_mask)
					m_defvalue = row->defvalue & m_mask;
		}
		m_flags |= FIELD_FLAG_TOGGLE;
	}
}

ioport_field::~ioport_field() = default;

bool ioport_field::has_dynamic_read() const noexcept
{
	// Null means that no delegate was ever set; the second test covers a delegate that was set but
	// is bound to nothing.
	return m_read && !m_read->isnull();
}

bool ioport_field::has_dynamic_write() const noexcept
{
	return m_write && !m_write->isnull();
}

ioport_field &ioport_field::set_dynamic_read(const ioport_field_read_delegate &delegate)
{
	// Keeps a private copy, replacing an earlier one. It is not resolved here but in
	// init_live_state.
	m_read = std::make_unique<ioport_field_read_delegate>(delegate);
	return *this;
}

ioport_field &ioport_field::set_dynamic_write(const ioport_field_write_delegate &delegate, std::uint32_t param)
{
	m_write = std::make_unique<ioport_field_write_delegate>(delegate);
	m_write_param = param;
	return *this;
}

ioport_field &ioport_field::set_crossmapper(const ioport_field_crossmap_delegate &delegate)
{
	m_crossmap = std::make_unique<ioport_field_crossmap_delegate>(delegate);
	return *this;
}

device_t *ioport_field::device() const noexcept
{
	return m_port->device();
}

// Returns no, one or two characters for a slot. A zero ends the pair, so an empty result marks an
// unused slot, which is how the live state's naming loop knows where to stop.
std::vector<char32_t> ioport_field::keyboard_codes(int which) const
{
	if (which < 0 || which >= 4)
		throw emu_fatalerror("Tried to access keyboard_code with out-of-range index %d\n", which);
	std::vector<char32_t> result;
	if (m_chars[which][0])
	{
		result.push_back(m_chars[which][0]);
		if (m_chars[which][1])
			result.push_back(m_chars[which][1]);
	}
	return result;
}

// Fills the first free slot, so the order of calls decides the slot number. Characters beyond the
// second are ignored. False means that no slot was free, which field_add_char turns into an
// exception.
bool ioport_field::add_char(std::initializer_list<char32_t> chars) noexcept
{
	for (auto &slot : m_chars)
	{
		if (slot[0] == 0)
		{
			auto it = chars.begin();
			slot[0] = (it != chars.end()) ? *it++ : 0;
			slot[1] = (it != chars.end()) ? *it : 0;
			return true;
		}
	}
	return false;
}

// Splits a switch location into one entry per mask bit. "SW1:1,2,!3" gives SW1 switches 1, 2 and
// 3, the last one inverted, and fits a mask with three bits such as 0x07. Problems are added to
// errorbuf and parsing goes on.
void ioport_field::expand_diplocation(const char *location, std::string &errorbuf)
{
	if (!location)
		return;

	// A second call replaces the earlier locations instead of adding to them.
	m_diploclist.clear();
	std::string name;
	bool have_name = false;
	int entries = 0;
	const char *current = location;
	while (*current)
	{
		const char *end = std::strchr(current, ',');
		if (!end)
			end = current + std::strlen(current);
		const std::string piece(current, end);

		// A name holds for the following pieces until another one appears, so in "SW1:7,8,SW2:1"
		// the 8 belongs to SW1.
		const std::string::size_type colon = piece.find(':');
		std::string number;
		if (colon != std::string::npos)
		{
			name = piece.substr(0, colon);
			have_name = true;
			number = piece.substr(colon + 1);
		}
		else
		{
			// Setting a placeholder name also marks the name as known, so a location without one
			// is reported once and not for each piece.
			if (!have_name)
			{
				errorbuf.append(util::string_format("Switch location '%s' missing switch name!\n", location));
				name = "UNK";
				have_name = true;
			}
			number = piece;
		}

		bool invert = false;
		std::size_t start = 0;
		// The mark is looked for after the colon, directly before the digits: "SW1:!3" inverts,
		// while in "!SW1:3" it would become part of the name.
		if (!number.empty() && number[0] == '!')
		{
			invert = true;
			start = 1;
		}

		int swnum = -1;
		if (!scan_decimal(number.c_str() + start, swnum))
		{
			errorbuf.append(util::string_format("Switch location '%s' has invalid format!\n", location));
			swnum = -1;
		}

		// An unreadable number is stored as 255, which is -1 cut to eight bits. The entry is still
		// added and counted, so one bad piece does not also cause a complaint about the bit count.
		m_diploclist.emplace_back(name.c_str(), std::uint8_t(swnum), invert);
		entries++;
		// Stepping over the comma only when there is one keeps the pointer from passing the
		// terminator. A trailing comma adds no entry, but an empty piece between two commas is
		// reported as invalid.
		current = *end ? end + 1 : end;
	}

	// The count must match exactly, so too many entries are reported as well as too few. Mask 0x30
	// has two bits and needs two entries.
	if (std::popcount(m_mask) != entries)
		errorbuf.append(util::string_format("Switch location '%s' does not describe enough bits for mask %X\n", location, m_mask));
}


void ioport_field::init_live_state(analog_field *analog)
{
	// Delegates were only stored during configuration; they are bound here, before the live state
	// exists.
	if (m_read)
		m_read->resolve();
	if (m_write)
		m_write->resolve();
	if (m_crossmap)
		m_crossmap->resolve();

	// The live object copies the default value, the toggle state and the sequences, so later
	// changes to those on the field do not reach it. Calling this again starts from a fresh copy.
	m_live = std::make_unique<ioport_field_live>(*this, analog);

	// Ports created from a tag alone have no device, hence nothing from which condition tags could
	// be looked up.
	if (device_t *const owner = device())
	{
		m_condition.initialize(*owner);
		for (ioport_setting &setting : m_settinglist)
			setting.condition().initialize(*owner);
	}
}


//**************************************************************************
//  live state
//**************************************************************************

ioport_field_live::ioport_field_live(ioport_field &field, analog_field *analog_part) :
	analog(analog_part),
	seq{ field.own_seq(SEQ_TYPE_STANDARD), field.own_seq(SEQ_TYPE_INCREMENT), field.own_seq(SEQ_TYPE_DECREMENT) },
	value(field.defvalue()),
	toggle(field.toggle())
{
	if (field.is_digital_joystick())
	{
		// The manager can be missing when the port is neither attached to one nor part of a
		// running machine; the field then gets no joystick.
		ioport_manager *const manager = field.port().manager();
		if (manager)
		{
			// Relies on the joystick types being numbered in groups of four directions from
			// IPT_JOYSTICK_UP: offsets 0 to 3 give stick 0, and offset 5 gives 5 / 4 = 1, the
			// second stick.
			joystick = &manager->digjoystick(field.player(), (field.type() - IPT_JOYSTICK_UP) / 4);
			joydir = joystick->add_axis(field);
		}
	}

	// keys without a name of their own are called by their characters
	if (field.type_class() == INPUT_CLASS_KEYBOARD && !field.specific_name())
	{
		// The bound is tested first because keyboard_codes throws for index 4. Names are padded to
		// two characters plus a space, so "1" and "!" become "1  !" once the end is trimmed.
		for (int which = 0; which < 4 && !field.keyboard_codes(which).empty(); ++which)
			name += util::string_format("%-*s ", 2, field.key_name(which));
		name = std::string(strtrimspace(name));
		if (name.empty())
			name = "Unnamed Key";
	}
}

// The shift brings the field's lowest bit down to bit 0: mask 0x30 gives shift 4, and a default of
// 0x20 is remembered as 2. A zero mask is handled apart because its count of trailing zeros would
// be the full width of the type. m_shift must be declared before m_oldval, since members are
// initialised in declaration order.
dynamic_field::dynamic_field(ioport_field &field) noexcept :
	m_field(&field),
	m_shift(field.mask() ? std::uint8_t(std::countr_zero(field.mask())) : 0),
	m_oldval(field.defvalue() >> m_shift)
{
}

// Builds the runtime lists by one walk over the fields. A field may land in several lists, for
// example both read and write.
ioport_port_live::ioport_port_live(ioport_port &port)
{
	for (ioport_field &field : port.fields())
	{
		analog_field *analog = nullptr;
		// The analog object comes first because the field's live state keeps a pointer to it. The
		// port owns it through a unique_ptr, so its address holds while the list grows.
		if (field.is_analog())
			analog = analoglist.emplace_back(std::make_unique<analog_field>(field)).get();
		if (field.has_dynamic_read())
			readlist.emplace_back(field);
		if (field.has_dynamic_write())
			writelist.emplace_back(field);
		field.init_live_state(analog);
	}
}


//**************************************************************************
//  input_type_entry
//**************************************************************************

input_type_entry::input_type_entry(ioport_type type, ioport_group group, int player, const char *token, const char *name, input_seq standard) noexcept :
	m_type(type),
	m_group(group),
	m_player(std::uint8_t(player)),
	m_token(token),
	m_name(name)
{
	// The default and the active sequence start out equal; the separate default is what
	// restore_default_seq goes back to.
	m_defseq[SEQ_TYPE_STANDARD] = m_seq[SEQ_TYPE_STANDARD] = standard;
}

input_type_entry::input_type_entry(ioport_type type, ioport_group group, int player, const char *token, const char *name, input_seq standard, input_seq decrement, input_seq increment) noexcept :
	input_type_entry(type, group, player, token, name, standard)
{
	// The parameters arrive as decrement, then increment, and share one type, so the compiler will
	// not notice swapped arguments.
	m_defseq[SEQ_TYPE_INCREMENT] = m_seq[SEQ_TYPE_INCREMENT] = increment;
	m_defseq[SEQ_TYPE_DECREMENT] = m_seq[SEQ_TYPE_DECREMENT] = decrement;
}

// Changes only the active sequences. The defaults keep the old code, so restoring them undoes the
// replacement.
void input_type_entry::replace_code(input_code oldcode, input_code newcode) noexcept
{
	for (input_seq &seq : m_seq)
		seq.replace(oldcode, newcode);
}

void input_type_entry::restore_default_seq() noexcept
{
	for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
		m_seq[kind] = m_defseq[kind];
}


//**************************************************************************
//  ioport_port
//**************************************************************************

ioport_port::ioport_port(device_t &owner, const char *tag) :
	m_device(&owner),
	m_tag(tag ? tag : ""),
	m_live(std::make_unique<ioport_port_live>())
{
}

// For a port without a device. As in the other constructor, an empty live object is made at once,
// so the live pointer is set even before init_live_state.
ioport_port::ioport_port(std::string tag) :
	m_device(nullptr),
	m_tag(std::move(tag)),
	m_live(std::make_unique<ioport_port_live>())
{
}

// An owner given by init_live_state takes precedence over the device's machine. The result may be
// null, so callers have to test it; the machine is asked for only after has_running_machine
// confirms that there is one.
ioport_manager *ioport_port::manager() const noexcept
{
	if (m_owner)
		return m_owner;
	return (m_device && m_device->has_running_machine()) ? &m_device->machine().ioport() : nullptr;
}

void ioport_port::init_live_state(ioport_manager *owner)
{
	// The owner must be set before the live state is built, because digital joystick fields ask
	// the port for its manager during that construction.
	m_owner = owner;
	m_live = std::make_unique<ioport_port_live>(*this);
}

// Any shared bit is enough, not an exact match: asking for 0x30 can return a field that covers
// only 0x10. Fields with different conditions may share bits, so the enabled test picks one that
// applies now. Null means that no enabled field covers the bits.
ioport_field *ioport_port::field(port_value_t mask) const
{
	for (const ioport_field &field : m_fieldlist)
		if ((field.mask() & mask) && field.enabled())
			return const_cast<ioport_field *>(&field);
	return nullptr;
}

ioport_field &ioport_port::field_append(ioport_type type, port_value_t defvalue, port_value_t mask, const char *name)
{
	// Collects the bits that carry a real input; unused and unknown fields leave theirs out.
	if (type != IPT_UNUSED && type != IPT_UNKNOWN)
		m_active |= mask;
	// Fields live in a std::list, so the returned reference stays valid while more are added,
	// which the configurer's current field depends on.
	return m_fieldlist.emplace_back(*this, type, defvalue, mask, name);
}

// Takes all fields out and puts them back one by one in the order they were held, so a later field
// can displace an earlier one. Moving list nodes copies nothing.
void ioport_port::collapse_fields(std::string &errorbuf)
{
	std::list<ioport_field> detached;
	detached.splice(detached.end(), m_fieldlist);

	// overlaps count as errors only within one description; a field added
	// after a modification may take over bits
	port_value_t disallowed = 0;
	int lastmodcount = -1;
	while (!detached.empty())
	{
		const auto field = detached.begin();
		// Two fields claiming bit 0x01 in one description are an error. If the second came after
		// port_modify it carries a higher count, the disallowed bits start again from zero, and it
		// replaces the first without a message.
		if (field->modcount() != lastmodcount)
		{
			disallowed = 0;
			lastmodcount = field->modcount();
		}
		insert_field(detached, field, disallowed, errorbuf);
	}
}

// Moves one field from the detached list into its place. It reports duplicates, removes what the
// new field displaces, then inserts it by bit position.
void ioport_port::insert_field(std::list<ioport_field> &from, std::list<ioport_field>::iterator newfield, port_value_t &disallowed, std::string &errorbuf)
{
	// conditional fields may share bits with others
	if (newfield->condition().none())
	{
		if (newfield->mask() & disallowed)
			errorbuf.append(util::string_format("INPUT_TOKEN_FIELD specifies duplicate port bits (port=%s mask=%X)\n", m_tag, newfield->mask()));
		disallowed |= newfield->mask();
	}

	for (auto it = m_fieldlist.begin(); it != m_fieldlist.end(); )
	{
		// Fields with different conditions can coexist on the same bits; otherwise the older one
		// goes. It is removed whole, not just the shared bits: a new 0x01 over an old 0x03 leaves
		// bit 0x02 without a field.
		if ((it->mask() & newfield->mask()) &&
				(newfield->condition().none() || it->condition().none() || it->condition() == newfield->condition()))
			it = m_fieldlist.erase(it);
		else
			++it;
	}

	// Isolates the lowest set bit through two's complement: 0x30 gives 0x10.
	const port_value_t lowbit = newfield->mask() & (~newfield->mask() + 1);
	auto position = m_fieldlist.begin();
	// Keeps the list ordered from low to high bits. With 0x01 and 0x40 present, a new 0x30 has low
	// bit 0x10, passes 0x01 and stops before 0x40.
	while (position != m_fieldlist.end() && position->mask() <= lowbit)
		++position;
	// Moving the node keeps pointers to the field valid and shortens the source list, which is
	// what ends the loop in collapse_fields.
	m_fieldlist.splice(position, from, newfield);
}


//**************************************************************************
//  ioport_list
//**************************************************************************

void ioport_list::append(device_t &device, std::string &errorbuf)
{
	// A device without ports leaves both the list and the error text untouched.
	const ioport_constructor constructor = device.input_ports();
	if (!constructor)
		return;

	// Drops messages from an earlier device, so a caller who wants them must read the buffer
	// between calls.
	errorbuf.clear();
	constructor(device, *this, errorbuf);

	// Covers the whole list and not only this device's ports, since a constructor may also have
	// modified a port that was already there.
	for (auto &port : *this)
		port.second->collapse_fields(errorbuf);
}


//**************************************************************************
//  ioport_configurer
//**************************************************************************

ioport_configurer::ioport_configurer(device_t &owner, ioport_list &portlist, std::string &errorbuf) noexcept :
	m_owner(owner),
	m_portlist(portlist),
	m_errorbuf(errorbuf)
{
}

// Standard texts are passed as small integers in place of a pointer. Values from 1 to
// INPUT_STRING_COUNT select a table row; anything else, null included, is returned as it came.
const char *ioport_configurer::string_from_token(const char *string) noexcept
{
	const std::uintptr_t token = reinterpret_cast<std::uintptr_t>(string);
	if (token >= 1 && token <= INPUT_STRING_COUNT)
		return input_port_default_strings[token - 1].string;
	return string;
}

// Starts a new port and makes it current. A null tag counts as an empty one, and a full tag that
// already exists throws.
ioport_configurer &ioport_configurer::port_alloc(const char *tag)
{
	const std::string fulltag = m_owner.subtag(tag ? tag : "");
	if (m_portlist.find(fulltag) != m_portlist.end())
		throw tag_add_exception(fulltag.c_str());

	auto port = std::make_unique<ioport_port>(m_owner, fulltag.c_str());
	// The plain pointer is taken before ownership moves into the list, and it stays valid because
	// the port itself does not move.
	m_curport = port.get();
	m_portlist.emplace(fulltag, std::move(port));
	// Forgetting the previous field makes a field call that comes too early throw instead of
	// silently changing a field of another port.
	m_curfield = nullptr;
	m_cursetting = nullptr;
	return *this;
}

ioport_configurer &ioport_configurer::port_modify(const char *tag)
{
	const std::string fulltag = m_owner.subtag(tag ? tag : "");
	const auto found = m_portlist.find(fulltag);
	if (found == m_portlist.end())
		throw emu_fatalerror("Requested to modify nonexistent port '%s'", fulltag);

	m_curport = found->second.get();
	// Fields added from here on carry a higher count, which lets them take over bits of existing
	// fields in collapse_fields.
	m_curport->bump_modcount();
	m_curfield = nullptr;
	m_cursetting = nullptr;
	return *this;
}

ioport_configurer &ioport_configurer::field_alloc(ioport_type type, port_value_t defval, port_value_t mask, const char *name)
{
	if (!m_curport)
		throw emu_fatalerror("alloc_field called with no active port (mask=%X defval=%X)\n", mask, defval);

	m_curfield = &m_curport->field_append(type, defval, mask, string_from_token(name));
	// A condition that follows now goes to the new field, not to the last setting of the one
	// before.
	m_cursetting = nullptr;
	return *this;
}

// Shared guard of the field setters; the caller passes its own name so that the message shows
// which call came too early.
ioport_field &ioport_configurer::current_field_or_fail(const char *what) const
{
	if (!m_curfield)
		throw emu_fatalerror("%s called with no active field\n", what);
	return *m_curfield;
}

ioport_configurer &ioport_configurer::field_add_char(std::initializer_list<char32_t> chars)
{
	// The list of codes is built only on failure, for the message: 'A' and 'a' appear as 65,97.
	if (!current_field_or_fail("field_add_char").add_char(chars))
	{
		std::string list;
		const char *separator = "";
		for (char32_t ch : chars)
		{
			list.append(util::string_format("%s%d", separator, int(ch)));
			separator = ",";
		}
		throw emu_fatalerror("PORT_CHAR(%s) could not be added - maximum amount exceeded\n", list);
	}
	return *this;
}

// This setter and those that follow change the field made by the latest field_alloc and return the
// configurer, so that calls can be chained.
ioport_configurer &ioport_configurer::field_add_code(input_seq_type kind, input_code code)
{
	current_field_or_fail("field_add_code").add_code(kind, code);
	return *this;
}

ioport_configurer &ioport_configurer::field_set_flag(std::uint32_t flag)
{
	current_field_or_fail("field_set_flag").add_flags(flag);
	return *this;
}

ioport_configurer &ioport_configurer::field_set_name(const char *name)
{
	current_field_or_fail("field_set_name").set_name(string_from_token(name));
	return *this;
}

ioport_configurer &ioport_configurer::field_set_player(int player)
{
	// Only eight bits are passed on, so the number has to be 0 to 255.
	current_field_or_fail("field_set_player").set_player(std::uint8_t(player));
	return *this;
}

ioport_configurer &ioport_configurer::field_set_impulse(std::uint8_t impulse)
{
	current_field_or_fail("field_set_impulse").set_impulse(impulse);
	return *this;
}

ioport_configurer &ioport_configurer::field_set_way(int way)
{
	current_field_or_fail("field_set_way").set_way(std::uint8_t(way));
	return *this;
}

ioport_configurer &ioport_configurer::field_set_min_max(port_value_t minval, port_value_t maxval)
{
	current_field_or_fail("field_set_min_max").set_min_max(minval, maxval);
	return *this;
}

ioport_configurer &ioport_configurer::field_set_sensitivity(std::int32_t sensitivity)
{
	current_field_or_fail("field_set_sensitivity").set_sensitivity(sensitivity);
	return *this;
}

ioport_configurer &ioport_configurer::field_set_delta(std::int32_t delta)
{
	current_field_or_fail("field_set_delta").set_delta(delta);
	return *this;
}

ioport_configurer &ioport_configurer::field_set_centerdelta(std::int32_t delta)
{
	current_field_or_fail("field_set_centerdelta").set_centerdelta(delta);
	return *this;
}

ioport_configurer &ioport_configurer::field_set_crosshair(crosshair_axis_t axis, float scale, float offset, float altaxis)
{
	current_field_or_fail("field_set_crosshair").set_crosshair(axis, scale, offset, altaxis);
	return *this;
}

ioport_configurer &ioport_configurer::field_set_full_turn_count(std::uint16_t count)
{
	current_field_or_fail("field_set_full_turn_count").set_full_turn_count(count);
	return *this;
}

ioport_configurer &ioport_configurer::field_set_remap_table(const port_value_t *table)
{
	current_field_or_fail("field_set_remap_table").set_remap_table(table);
	return *this;
}

ioport_configurer &ioport_configurer::field_set_diplocation(const char *location)
{
	// Format problems go to the shared error buffer and do not throw. The field's mask is already
	// fixed by field_alloc, which the bit count check needs.
	current_field_or_fail("field_set_diplocation").expand_diplocation(location, m_errorbuf);
	return *this;
}

ioport_configurer &ioport_configurer::field_set_dynamic_read(const ioport_field_read_delegate &delegate)
{
	current_field_or_fail("field_set_dynamic_read").set_dynamic_read(delegate);
	return *this;
}

ioport_configurer &ioport_configurer::field_set_dynamic_write(const ioport_field_write_delegate &delegate, std::uint32_t param)
{
	current_field_or_fail("field_set_dynamic_write").set_dynamic_write(delegate, param);
	return *this;
}

ioport_configurer &ioport_configurer::field_set_crossmapper(const ioport_field_crossmap_delegate &delegate)
{
	current_field_or_fail("field_set_crossmapper").set_crossmapper(delegate);
	return *this;
}

ioport_configurer &ioport_configurer::setting_alloc(port_value_t value, const char *name)
{
	if (!m_curfield)
	{
		// A null name is replaced by an empty text because the message formats it as a string.
		const char *const text = string_from_token(name);
		throw emu_fatalerror("alloc_setting called with no active field (value=%X name=%s)\n", value, text ? text : "");
	}

	// The value is cut to the field's mask, so a setting cannot hold bits outside its field. It
	// becomes the target of the next set_condition.
	m_cursetting = &m_curfield->settings().emplace_back(*m_curfield, value & m_curfield->mask(), string_from_token(name));
	return *this;
}

ioport_configurer &ioport_configurer::set_condition(ioport_condition::condition_t condition, const char *tag, port_value_t mask, port_value_t value)
{
	// The target depends on the order of calls: right after setting_alloc it is that setting,
	// right after field_alloc the field itself.
	if (m_cursetting)
		m_cursetting->condition().set(condition, tag, mask, value);
	else
		current_field_or_fail("set_condition").condition().set(condition, tag, mask, value);
	return *this;
}

// Builds a complete two-way switch in one call: the field, its optional location and both
// settings.
ioport_configurer &ioport_configurer::onoff_alloc(const char *name, port_value_t defval, port_value_t mask, const char *diplocation)
{
	field_alloc(IPT_DIPSWITCH, defval, mask, name);
	if (diplocation)
		m_curfield->expand_diplocation(diplocation, m_errorbuf);
	// Off takes the default bits and On the opposite ones, so the switch starts as Off for either
	// polarity. With mask 0x08, a default of 0x08 gives Off = 0x08 and On = 0x00; a default of 0
	// gives the reverse.
	setting_alloc(defval & mask, reinterpret_cast<const char *>(std::uintptr_t(INPUT_STRING_Off)));
	setting_alloc(mask & ~defval, reinterpret_cast<const char *>(std::uintptr_t(INPUT_STRING_On)));
	// a following condition applies to the switch itself
	m_cursetting = nullptr;
	return *this;
}
