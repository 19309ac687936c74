// Host input classes, devices and items.
#include "emu/input/inputdev.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "host/services/osdcore.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Runs parallel to CHAR_MAP: the position of a character here is the index of its direction there,
// so both must change together. The digits follow a numeric keypad, so '7' is up and left, and '5'
// at index 4 is no direction.
constexpr char VALID_CHARS[] = "789456123s";
constexpr std::uint8_t CHAR_MAP[] = {
	joystick_map::UP | joystick_map::LEFT, joystick_map::UP, joystick_map::UP | joystick_map::RIGHT,
	joystick_map::LEFT, 0, joystick_map::RIGHT,
	joystick_map::DOWN | joystick_map::LEFT, joystick_map::DOWN, joystick_map::DOWN | joystick_map::RIGHT,
	joystick_map::STICKY };

// Exchanges bits 0 and 1 and keeps the others, which mirrors a direction about the vertical axis.
// Example: 5 (bits 0 and 2) becomes 6 (bits 1 and 2).
constexpr std::uint8_t swap_left_right(std::uint8_t value)
{
	return (value & ~3) | ((value & 1) << 1) | ((value & 2) >> 1);
}

// The same for bits 2 and 3, about the horizontal axis: 5 becomes 9.
constexpr std::uint8_t swap_up_down(std::uint8_t value)
{
	return (value & ~12) | ((value & 4) << 1) | ((value & 8) >> 1);
}

bool at_init_time(const running_machine &machine)
{
	// a machine that has not run yet counts as initialising
	return machine.phase() <= machine_phase::INIT;
}

// A number option kept as text, with its default when not given.
float float_option(const emu_options &options, const char *name, const char *defvalue)
{
	const char *text = options.value(name);
	// The default applies to empty text alone. Text that does not start with a number makes strtof
	// return 0, not the default.
	return std::strtof((*text != 0) ? text : defvalue, nullptr);
}

std::int32_t to_i32(std::int64_t value)
{
	// Keeps the low 32 bits, so a result out of range wraps: negating -2147483648 gives
	// 2147483648, which comes back as -2147483648.
	return std::int32_t(std::uint32_t(std::uint64_t(value)));
}

// Works on 64 bits so that the smallest 32-bit value still has a positive magnitude.
std::int64_t magnitude(std::int64_t value)
{
	return (value < 0) ? -value : value;
}

//-------------------------------------------------
//  the three item kinds
//-------------------------------------------------

class input_device_switch_item : public input_device_item
{
public:
	input_device_switch_item(input_device &device, std::string_view name, void *internal, input_item_id itemid, item_get_state_func getstate) :
		input_device_item(device, name, internal, itemid, getstate, ITEM_CLASS_SWITCH)
	{
	}

	std::int32_t read_as_switch(input_item_modifier) override
	{
		// Gives the value settled by the last frame pass and does not poll the host, so a key
		// cannot change in the middle of a frame.
		if (m_device.device_class() == DEVICE_CLASS_KEYBOARD && m_device.steadykey_enabled())
			return m_steadykey;

		if (m_device.device_class() == DEVICE_CLASS_LIGHTGUN && m_device.lightgun_reload_button())
		{
			// button 2 only reloads: it reads as button 1 and never on its own
			if (m_itemid == ITEM_ID_BUTTON2)
				return 0;
			// Null when the gun has no button 2; button 1 then reads alone.
			input_device_item *const reload = m_device.item(ITEM_ID_BUTTON2);
			if (m_itemid == ITEM_ID_BUTTON1 && reload)
			{
				// Both buttons are polled each time, own button first, and the bits are merged. A
				// short-circuiting test would skip the second poll while button 1 is held.
				const std::int32_t own = update_value();
				return own | reload->update_value();
			}
		}
		return update_value();
	}
	// A switch has no axis value, so both axis readings are 0 and it never counts as a moved axis.
	std::int32_t read_as_relative(input_item_modifier) override { return 0; }
	std::int32_t read_as_absolute(input_item_modifier) override { return 0; }
	bool item_check_axis(input_item_modifier, int) override { return false; }

	// one frame of the steadykey pass; true when bit 0 changed
	bool steadykey_changed()
	{
		// Trace of a short tap: in the first frame the key goes 0 to 1, which is a change, and
		// m_steadykey stays 0. In the next it goes 1 to 0 with m_steadykey still 0, so the press
		// is shown now. The next pass without changes copies the 0 back.
		const std::int32_t old = m_oldkey;
		// Polls the host directly and remembers the result for the next frame's comparison. It has
		// to run once per frame for every key, or the change test compares the wrong frames.
		m_oldkey = m_current = m_getstate(m_device.internal(), m_internal);
		if (((m_current ^ old) & 1) == 0)
			return false;
		// pressed and released between two frames: seen for one frame
		if ((m_current & 1) == 0 && (m_steadykey & 1) == 0)
			m_steadykey = 1;
		return true;
	}
	// For use after a pass in which no key changed; see input_device_keyboard::apply_steadykey().
	void steady_from_current() noexcept { m_steadykey = m_current; }

private:
	// What readers see while steady keys are enabled.
	std::int32_t m_steadykey = 0;
	// State at the previous frame pass, kept apart from m_current because update_value() writes
	// that one as well.
	std::int32_t m_oldkey = 0;
};

class input_device_relative_item : public input_device_item
{
public:
	input_device_relative_item(input_device &device, std::string_view name, void *internal, input_item_id itemid, item_get_state_func getstate) :
		input_device_item(device, name, internal, itemid, getstate, ITEM_CLASS_RELATIVE)
	{
	}

	std::int32_t read_as_switch(input_item_modifier modifier) override
	{
		// The sign of the movement decides, with no threshold. Without a direction or half-axis
		// modifier the answer is 0 and the host is not polled.
		switch (modifier)
		{
		case ITEM_MODIFIER_NEG:
		case ITEM_MODIFIER_LEFT:
		case ITEM_MODIFIER_UP:
			return (update_value() < 0) ? 1 : 0;
		case ITEM_MODIFIER_POS:
		case ITEM_MODIFIER_RIGHT:
		case ITEM_MODIFIER_DOWN:
			return (update_value() > 0) ? 1 : 0;
		default:
			return 0;
		}
	}
	std::int32_t read_as_relative(input_item_modifier modifier) override
	{
		const std::int32_t value = update_value();
		// Negated in 64 bits, as the smallest 32-bit value has no positive counterpart. Modifiers
		// other than reverse leave the value alone.
		return (modifier == ITEM_MODIFIER_REVERSE) ? to_i32(-std::int64_t(value)) : value;
	}
	std::int32_t read_as_absolute(input_item_modifier) override { return 0; }
	bool item_check_axis(input_item_modifier modifier, int memory) override
	{
		// The limit is exclusive: from a memory of 0, a value of 10240 is not yet a move and 10241
		// is. Subtracting in 64 bits avoids overflow for distant values.
		return magnitude(std::int64_t(read_as_relative(modifier)) - memory) > 10240;
	}
};

class input_device_absolute_item : public input_device_item
{
public:
	input_device_absolute_item(input_device &device, std::string_view name, void *internal, input_item_id itemid, item_get_state_func getstate) :
		input_device_item(device, name, internal, itemid, getstate, ITEM_CLASS_ABSOLUTE)
	{
	}

	std::int32_t read_as_switch(input_item_modifier modifier) override
	{
		// The adjusted value is used for the sign tests below, while m_current keeps the raw
		// position that the joystick map needs.
		const std::int32_t value = m_device.adjust_absolute_value(update_value());

		// Joystick directions go through the map when the stick has both axes, so a 4-way or
		// sticky layout takes effect. Other devices, and sticks lacking an axis, fall through to
		// the sign tests.
		if (modifier >= ITEM_MODIFIER_LEFT && modifier <= ITEM_MODIFIER_DOWN && m_device.device_class() == DEVICE_CLASS_JOYSTICK)
		{
			input_device_item *const xaxis = m_device.item(ITEM_ID_XAXIS);
			input_device_item *const yaxis = m_device.item(ITEM_ID_YAXIS);
			if (xaxis && yaxis)
			{
				// the map needs both raw positions of this moment
				if (m_itemid != ITEM_ID_XAXIS)
					xaxis->update_value();
				else
					yaxis->update_value();
				// Valid because the device class was tested above.
				auto &joystick = static_cast<input_device_joystick &>(m_device);
				// Uses raw positions, so the dead zone plays no part here; the neutral cells of
				// the map do that job.
				const std::uint8_t dir = joystick.joymap().update(xaxis->current(), yaxis->current());
				// Left to down are modifiers 4 to 7 and pick bits 0 to 3. A map result of 5
				// therefore reads 1 for left and up, and 0 for right and down.
				return (dir >> (modifier - ITEM_MODIFIER_LEFT)) & 1;
			}
		}

		// For a joystick a position inside the dead zone was adjusted to 0, so neither direction
		// is pressed.
		switch (modifier)
		{
		case ITEM_MODIFIER_NEG:
		case ITEM_MODIFIER_LEFT:
		case ITEM_MODIFIER_UP:
			return (value < 0) ? 1 : 0;
		case ITEM_MODIFIER_POS:
		case ITEM_MODIFIER_RIGHT:
		case ITEM_MODIFIER_DOWN:
			return (value > 0) ? 1 : 0;
		default:
			return 0;
		}
	}
	std::int32_t read_as_relative(input_item_modifier) override { return 0; }
	std::int32_t read_as_absolute(input_item_modifier modifier) override
	{
		// Widened to 64 bits for the negation and doubling below.
		std::int64_t value = m_device.adjust_absolute_value(update_value());

		if (m_device.device_class() == DEVICE_CLASS_LIGHTGUN && m_device.lightgun_reload_button())
		{
			// reloading: the gun points off screen
			input_device_item *const reload = m_device.item(ITEM_ID_BUTTON2);
			// Replaces the position before the modifier is applied, so reverse turns one end of
			// the range into the other, which is still an end.
			if (reload && reload->update_value() != 0)
				value = (m_itemid == ITEM_ID_XAXIS) ? -65536 : 65536;
		}

		switch (modifier)
		{
		case ITEM_MODIFIER_REVERSE:
			return to_i32(-value);
		case ITEM_MODIFIER_POS:
			// Stretches the positive half over the full range: 0 gives -65536, 32768 gives 0 and
			// 65536 gives 65536. Negative positions count as 0 and give -65536.
			return to_i32(((value > 0) ? value : 0) * 2 - 65536);
		case ITEM_MODIFIER_NEG:
			// The same for the negative half: -32768 gives 0 and -65536 gives 65536.
			return to_i32(((value < 0) ? -value : 0) * 2 - 65536);
		default:
			return to_i32(value);
		}
	}
	bool item_check_axis(input_item_modifier modifier, int memory) override
	{
		const std::int32_t value = read_as_absolute(modifier);
		// The ends are what an off-screen shot reports, so they do not count as moving the gun.
		if (m_device.device_class() == DEVICE_CLASS_LIGHTGUN && (value == -65536 || value == 65536))
			return false;
		// Has to differ by more than 32768 from the remembered value, a quarter of the range from
		// -65536 to 65536.
		return magnitude(std::int64_t(value) - memory) > 32768;
	}
};

} // anonymous namespace

//**************************************************************************
//  joystick_map
//**************************************************************************

joystick_map::joystick_map()
{
	// Gives the map a complete grid from the start, so update() never reads unset cells.
	parse(input_class_joystick::map_8way);
}

// Fills a 9 by 9 grid, top row first, from rows separated by dots. Example "7778...4445": the
// first row becomes 777888999 and the next two dots repeat it, then 4445 becomes 444555666 and is
// repeated for row 4. The text has ended, so rows 5 to 8 mirror rows 3 to 0, giving 444555666 and
// three times 111222333.
bool joystick_map::parse(const char *mapstring)
{
	// Stored before the text is checked, and rows are written as they are read. After a false
	// return the map is a mix of old and new, so the caller must parse a good string or drop the
	// object.
	m_origstring = mapstring;
	const char *p = mapstring;

	for (int row = 0; row < 9; ++row)
	{
		if (*p == 0 || *p == '.')
		{
			// The first row has no row above to copy, so an empty string or a leading dot is
			// refused.
			if (row == 0)
				return false;
			// the upper half repeats downward, the lower half mirrors the upper
			for (int col = 0; col < 9; ++col)
				m_map[row][col] = (row <= 4 || *p == '.') ? m_map[row - 1][col] : swap_up_down(m_map[8 - row][col]);
			// The pointer stays on the terminator, so all remaining rows take this branch.
			if (*p == '.')
				++p;
			continue;
		}

		for (int col = 0; col < 9; ++col)
		{
			if (*p != 0 && *p != '.')
			{
				// The terminator was ruled out above; strchr would otherwise find it at the end of
				// VALID_CHARS and give an index beyond CHAR_MAP.
				const char *const found = std::strchr(VALID_CHARS, *p);
				if (!found)
					return false;
				m_map[row][col] = CHAR_MAP[found - VALID_CHARS];
				++p;
			}
			else if (col <= 4)
			{
				// col is at least 1 here, since a row without a first character was handled above.
				m_map[row][col] = m_map[row][col - 1];
			}
			else
			{
				// Column 5 mirrors column 3 and column 8 mirrors column 0, with left and right
				// exchanged.
				m_map[row][col] = swap_left_right(m_map[row][8 - col]);
			}
		}
		// A row of nine characters may be followed directly by the next one; the dot is skipped if
		// there is one.
		if (*p == '.')
			++p;
	}
	return true;
}

std::string joystick_map::to_string() const
{
	std::string result = m_origstring;
	result += '\n';
	for (const auto &row : m_map)
	{
		result += "  ";
		for (const std::uint8_t cell : row)
		{
			char ch = '?';
			// Turns a cell back into its character by searching CHAR_MAP. sizeof works as the
			// element count because the elements are single bytes.
			for (std::size_t i = 0; i < sizeof(CHAR_MAP); ++i)
				if (CHAR_MAP[i] == cell)
				{
					ch = VALID_CHARS[i];
					break;
				}
			result += ch;
		}
		result += '\n';
	}
	return result;
}

std::uint8_t joystick_map::update(int x, int y)
{
	// positions beyond the axis range count as its ends
	auto cell_of = [] (int pos) {
		// Maps -65536 to 65536 onto cells 0 to 8: -65536 gives 0, 0 gives 589824 / 131073 = 4 and
		// 65536 gives 1179648 / 131073 = 8. A divisor of 131072 would give 9 for the last. 64 bits
		// keep the product from overflowing.
		const std::int64_t index = (9 * std::int64_t(pos) + 589824) / 131073;
		return int((index < 0) ? 0 : (index > 8) ? 8 : index);
	};
	// The row comes from y and the column from x, so the most negative y is the top row.
	const std::uint8_t result = m_map[cell_of(y)][cell_of(x)];
	// A sticky cell repeats the last real direction and does not replace it, so it holds for as
	// long as the stick stays on sticky cells.
	if (result == STICKY)
		return m_lastmap;
	m_lastmap = result;
	return result;
}

//**************************************************************************
//  input_device_item
//**************************************************************************

input_device_item::input_device_item(input_device &device, std::string_view name, void *internal, input_item_id itemid,
		item_get_state_func getstate, input_item_class itemclass) :
	m_device(device),
	m_name(name),
	m_internal(internal),
	m_itemid(itemid),
	m_itemclass(itemclass),
	m_getstate(getstate)
{
	// A standard token wins, which keeps it independent of the host's name for the item.
	if (const char *token = device.manager().standard_token(itemid))
	{
		m_token = token;
	}
	else
	{
		// Drops blanks and underscores and raises ASCII letters, so "Left Stick_X" becomes
		// LEFTSTICKX. Other characters are kept.
		for (const char ch : m_name)
			if (ch != ' ' && ch != '_')
				m_token += (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
	}
}

std::int32_t input_device_item::update_value()
{
	// The host callback gets two pointers, the device's and the item's, exactly as they were
	// registered.
	m_current = m_getstate(m_device.internal(), m_internal);
	return m_current;
}

bool input_device_item::check_axis(input_item_modifier modifier, int memory)
{
	// the largest value means nothing is remembered
	if (memory == 2147483647)
		return false;
	// The threshold depends on the item kind, so the comparison is left to the override.
	return item_check_axis(modifier, memory);
}

//**************************************************************************
//  input_device
//**************************************************************************

input_device::input_device(input_manager &manager, std::string_view name, std::string_view id, void *internal) :
	m_manager(manager),
	m_name(name),
	m_id(id),
	m_item(std::make_unique<std::unique_ptr<input_device_item>[]>(MAX_ITEMS)),
	m_internal(internal),
	m_steadykey_enabled(manager.machine().options().bool_value("steadykey")),
	m_lightgun_reload_button(manager.machine().options().bool_value("offscreen_reload"))
{
}

input_device::~input_device()
{
	// Frees the items, highest id first, in the destructor body, while the device members they
	// refer to still exist.
	for (int i = MAX_ITEMS - 1; i >= 0; --i)
		m_item[i].reset();
}

input_item_id input_device::add_item(std::string_view name, input_item_id itemid, item_get_state_func getstate, void *internal)
{
	if (!at_init_time(machine()))
		throw emu_fatalerror("Can only call input_device::add_item at init time!");

	// The id the host passed stays in itemid, as the item kind is chosen from it further down.
	input_item_id stored = itemid;
	if (itemid == ITEM_ID_OTHER_SWITCH || itemid == ITEM_ID_OTHER_AXIS_ABSOLUTE || itemid == ITEM_ID_OTHER_AXIS_RELATIVE)
	{
		// a free id of the device's own; with none left the item is not added
		stored = ITEM_ID_INVALID;
		// Starts above the host's own ids. On a new device the first such item gets 231 and the
		// second 232.
		for (int id = ITEM_ID_SEQ_END; id <= ITEM_ID_ABSOLUTE_MAXIMUM; ++id)
			if (!m_item[id])
			{
				stored = input_item_id(id);
				break;
			}
		if (stored == ITEM_ID_INVALID)
			return ITEM_ID_INVALID;
	}
	else if (itemid < 0 || itemid > ITEM_ID_ABSOLUTE_MAXIMUM)
	{
		// An id beyond the table is refused before it can be used as an index.
		return ITEM_ID_INVALID;
	}

	std::unique_ptr<input_device_item> item;
	// Goes by itemid and not by stored: a nameless switch kept under id 231 would otherwise be
	// classed as an absolute axis. The leading :: picks the free function.
	switch (::standard_item_class(device_class(), itemid))
	{
	case ITEM_CLASS_SWITCH:
		item = std::make_unique<input_device_switch_item>(*this, name, internal, stored, getstate);
		break;
	case ITEM_CLASS_RELATIVE:
		item = std::make_unique<input_device_relative_item>(*this, name, internal, stored, getstate);
		break;
	default:
		item = std::make_unique<input_device_absolute_item>(*this, name, internal, stored, getstate);
		break;
	}

	// Adding the same standard id again destroys the earlier item, so pointers to it must not be
	// kept.
	m_item[stored] = std::move(item);
	// Upper bound for scans over the items; it only grows.
	if (stored > m_maxitem)
		m_maxitem = stored;
	// May differ from the id passed in, so the caller has to use this one to address the item.
	return stored;
}

bool input_device::match_device_id(std::string_view deviceid) const
{
	auto upper = [] (std::string_view text) {
		std::string result(text);
		for (char &ch : result)
			if (ch >= 'a' && ch <= 'z')
				ch = char(ch - 'a' + 'A');
		return result;
	};
	// Finds deviceid anywhere within the id, ignoring ASCII case. An empty deviceid matches every
	// device.
	return upper(m_id).find(upper(deviceid)) != std::string::npos;
}

void input_device_keyboard::apply_steadykey() const
{
	bool changed = false;
	// Runs through all keys even after a change is found, since each call also polls its key and
	// records its state for the next frame.
	for (int id = ITEM_ID_A; id <= maxitem(); ++id)
	{
		input_device_item *const it = item(id);
		// The cast relies on add_item(), which builds a switch item for every item of switch
		// class.
		if (it && it->itemclass() == ITEM_CLASS_SWITCH && static_cast<input_device_switch_item *>(it)->steadykey_changed())
			changed = true;
	}

	// keys held still while any is changing become visible together
	if (!changed)
		for (int id = ITEM_ID_A; id <= maxitem(); ++id)
		{
			// Example: one key goes down in frame 10 and another in frame 11. Both frames have a
			// change, so nothing is copied until frame 12, when the two show up at once.
			input_device_item *const it = item(id);
			if (it && it->itemclass() == ITEM_CLASS_SWITCH)
				static_cast<input_device_switch_item *>(it)->steady_from_current();
		}
}

input_device_joystick::input_device_joystick(input_manager &manager, std::string_view name, std::string_view id, void *internal) :
	input_device(manager, name, id, internal),
	m_deadzone(int(float_option(manager.machine().options(), "joystick_deadzone", "0.3") * 65536.0f)),
	m_saturation(int(float_option(manager.machine().options(), "joystick_saturation", "0.85") * 65536.0f))
{
	// Without a map of its own the stick keeps the 8-way grid set by the joystick_map constructor.
	const char *const mapstring = manager.machine().options().value("joystick_map");
	if (*mapstring == 0 || std::strcmp(mapstring, "auto") == 0)
		return;
	// The failed parse may have overwritten part of the grid, so the 8-way string is parsed again
	// to restore it.
	if (!m_joymap.parse(mapstring))
	{
		osd_printf_error("Invalid joystick map: %s\n", mapstring);
		m_joymap.parse(input_class_joystick::map_8way);
	}
	else if (std::strcmp(mapstring, input_class_joystick::map_8way) != 0)
	{
		osd_printf_verbose("Input: Default joystick map = %s\n", m_joymap.to_string());
	}
}

std::int32_t input_device_joystick::adjust_absolute_value(std::int32_t value) const
{
	// Scaling uses the distance from the centre, so both halves behave alike. With dead zone 19660
	// and saturation 55705, 37682 gives 18022 * 65536 / 36045 = 32767. At the dead zone the result
	// is 0 and at saturation exactly 65536, so there is no jump at either limit.
	const std::int64_t mag = magnitude(value);
	std::int64_t result;
	if (mag < m_deadzone)
		result = 0;
	else if (mag > m_saturation)
		result = 65536;
	else if (m_saturation <= m_deadzone)
		result = 0; // dead zone and saturation meet: nothing to scale
	else
		result = ((mag - m_deadzone) * 65536) / (m_saturation - m_deadzone);
	// The sign comes back after scaling, so -37682 gives -32767.
	return to_i32((value < 0) ? -result : result);
}

void input_device_joystick::set_joystick_map(const joystick_map &map)
{
	// a fresh copy starts from no direction
	m_joymap = map;
	// The copy brings along the source's last direction, which a sticky cell would otherwise
	// report for this stick.
	m_joymap.reset_last();
}

//**************************************************************************
//  input_class
//**************************************************************************

input_class::input_class(input_manager &manager, input_device_class devclass, const char *name, bool enabled, bool multi) :
	m_manager(manager),
	m_devclass(devclass),
	m_name(name),
	m_enabled(enabled),
	m_multi(multi)
{
}

input_class::~input_class()
{
	// Frees the devices in the destructor body, highest index first, while the class they refer to
	// still exists.
	for (int i = MAX_DEVICES - 1; i >= 0; --i)
		m_device[i].reset();
}

input_device &input_class::add_device(std::string_view name, std::string_view id, void *internal)
{
	if (!at_init_time(machine()))
		throw emu_fatalerror("Can only call input_class::add_device at init time!");
	// make_device() is virtual, so each class supplies its own device type.
	return add_device(make_device(name, id, internal));
}

input_device &input_class::add_device(std::unique_ptr<input_device> &&device)
{
	int index = 0;
	// Takes the lowest free slot. The bound is tested first, so the array is not read past its
	// end.
	while (index < MAX_DEVICES && m_device[index])
		++index;
	if (index == MAX_DEVICES)
		throw emu_fatalerror("Input: Too many %s devices\n", m_name);

	// Keeps the index stored in the device equal to its slot; remap_device_index() has to maintain
	// the same rule.
	device->set_devindex(index);
	if (index > m_maxindex)
		m_maxindex = index;

	// Logged before the move below, after which device is null.
	if (!device->id().empty())
		osd_printf_verbose("Input: Adding %s #%d: %s (device id: %s)\n", m_name, index, device->name(), device->id());
	else
		osd_printf_verbose("Input: Adding %s #%d: %s\n", m_name, index, device->name());

	m_device[index] = std::move(device);
	// Refers to the object in its slot, which the class now owns.
	return *m_device[index];
}

input_item_class input_class::standard_item_class(input_item_id itemid) const
{
	// The :: is required: the member of the same name hides the free function.
	return ::standard_item_class(m_devclass, itemid);
}

void input_class::remap_device_index(int oldindex, int newindex)
{
	if (oldindex < 0 || oldindex >= MAX_DEVICES || newindex < 0 || newindex >= MAX_DEVICES)
		return;
	// Either slot may be empty, so this also moves a device to a free number. The indexes are then
	// rewritten for the devices that exist.
	std::swap(m_device[oldindex], m_device[newindex]);
	if (m_device[oldindex])
		m_device[oldindex]->set_devindex(oldindex);
	if (m_device[newindex])
		m_device[newindex]->set_devindex(newindex);
	// m_maxindex is not lowered when the last slot becomes empty, so loops up to maxindex() must
	// expect null devices.
	if (newindex > m_maxindex)
		m_maxindex = newindex;
}

//**************************************************************************
//  the four classes
//**************************************************************************

input_class_keyboard::input_class_keyboard(input_manager &manager) :
	input_class(manager, DEVICE_CLASS_KEYBOARD, "keyboard", true, manager.machine().options().bool_value("multikeyboard"))
{
	// The delegate keeps a pointer to this object, so the object must stay alive for as long as
	// the machine sends frame notifications.
	manager.machine().add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate(&input_class_keyboard::frame_callback, this));
}

void input_class_keyboard::frame_callback()
{
	for (int index = 0; index <= maxindex(); ++index)
	{
		auto *const keyboard = static_cast<input_device_keyboard *>(device(index));
		// The slot can be empty after a remap, hence the null test.
		if (keyboard && keyboard->steadykey_enabled() && keyboard->maxitem() > 0)
			keyboard->apply_steadykey();
	}
}

std::unique_ptr<input_device> input_class_keyboard::make_device(std::string_view name, std::string_view id, void *internal)
{
	return std::make_unique<input_device_keyboard>(manager(), name, id, internal);
}

input_class_mouse::input_class_mouse(input_manager &manager) :
	input_class(manager, DEVICE_CLASS_MOUSE, "mouse", manager.machine().options().bool_value("mouse"),
			manager.machine().options().bool_value("multimouse"))
{
}

std::unique_ptr<input_device> input_class_mouse::make_device(std::string_view name, std::string_view id, void *internal)
{
	return std::make_unique<input_device_mouse>(manager(), name, id, internal);
}

input_class_lightgun::input_class_lightgun(input_manager &manager) :
	input_class(manager, DEVICE_CLASS_LIGHTGUN, "lightgun", manager.machine().options().bool_value("lightgun"), true)
{
}

std::unique_ptr<input_device> input_class_lightgun::make_device(std::string_view name, std::string_view id, void *internal)
{
	return std::make_unique<input_device_lightgun>(manager(), name, id, internal);
}

// Expands to three bands of three rows: 777888999, 444555666 and 111222333.
const char input_class_joystick::map_8way[] = "7778...4445";
// For a 4-way stick mounted diagonally: each corner yields one direction, with left at top left,
// up at top right, down at bottom left and right at bottom right. Cells between corners are sticky
// or neutral. The double dot repeats the first row.
const char input_class_joystick::map_4way_diagonal[] =
	"4444s8888..444458888.444555888.ss5.222555666.222256666.2222s6666.2222s6666";

input_class_joystick::input_class_joystick(input_manager &manager) :
	input_class(manager, DEVICE_CLASS_JOYSTICK, "joystick", manager.machine().options().bool_value("joystick"), true)
{
}

bool input_class_joystick::set_global_joystick_map(const char *mapstring)
{
	joystick_map map;
	// Parsed into a local map first, so a bad string leaves every stick as it was.
	if (!map.parse(mapstring))
		return false;

	osd_printf_verbose("Input: Changing default joystick map = %s\n", map.to_string());
	// Reaches the sticks present now. One added later builds its map from the options in its
	// constructor.
	for (int index = 0; index <= maxindex(); ++index)
		if (auto *const joystick = static_cast<input_device_joystick *>(device(index)))
			joystick->set_joystick_map(map);
	return true;
}

std::unique_ptr<input_device> input_class_joystick::make_device(std::string_view name, std::string_view id, void *internal)
{
	return std::make_unique<input_device_joystick>(manager(), name, id, internal);
}
