// What fields show the user: names, classes, the bindings in force, key
// names, settings navigation and the record menus adjust.
#include "emu/input/ioport.h"

#include "emu/emu_exception.h"
#include "util/language.h"
#include "util/text/strformat.h"
#include "util/text/unicode.h"

namespace {

// "%p" becomes the player's label, "%%" a single "%"
std::string substitute_player(std::string_view name, std::uint8_t player)
{
	// Each pass copies the text before a '%', handles the two-character code and cuts both off the
	// front. The player index counts from 0, so with an untranslated label and player 1, "%p
	// Button%%" becomes "P2 Button%".
	std::string result;
	while (!name.empty())
	{
		const auto found = name.find('%');
		// A '%' at the very end has no character after it to judge, so the loop stops and the
		// append after it keeps that '%' as plain text.
		if (found == std::string_view::npos || found == name.size() - 1)
			break;
		result.append(name.substr(0, found));
		const char next = name[found + 1];
		if (next == 'p')
			result.append(util::string_format(util::lang_translate("input-name", "P%1$u"), unsigned(player) + 1));
		else if (next == '%')
			result.push_back('%');
		else
			result.append(name.substr(found, 2));
		name.remove_prefix(found + 2);
	}
	result.append(name);
	return result;
}

struct key_name_entry
{
	char32_t code;
	const char *name;
};

// key_name searches these rows before it tries the number ranges for function keys and keypad
// digits, so a row here wins over a computed name.
const key_name_entry key_names[] =
{
	{ 8, "Backspace" },
	{ 9, "Tab" },
	{ 12, "Clear" },
	{ 13, "Enter" },
	{ 27, "Esc" },
	{ 32, "Space" },
	{ 0x100000, "Shift" },
	{ 0x100001, "Ctrl" },
	{ 0x10003b, "Esc" },
	{ 0x10004c, "Insert" },
	{ 0x10004d, "Delete" },
	{ 0x10004e, "Home" },
	{ 0x10004f, "End" },
	{ 0x100050, "Page Up" },
	{ 0x100051, "Page Down" },
	{ 0x100052, "Cursor Left" },
	{ 0x100053, "Cursor Right" },
	{ 0x100054, "Cursor Up" },
	{ 0x100055, "Cursor Down" },
	{ 0x100060, "Keypad /" },
	{ 0x100061, "Keypad *" },
	{ 0x100062, "Keypad -" },
	{ 0x100063, "Keypad +" },
	{ 0x100064, "Keypad ." },
	{ 0x100065, "Keypad Enter" },
	{ 0x100066, "Keypad Backspace" },
	{ 0x100067, "Keypad Tab" },
	{ 0x100068, "Keypad 00" },
	{ 0x100069, "Keypad 000" },
	{ 0x10006a, "Keypad ," },
	{ 0x10006b, "Keypad =" },
	{ 0x10006c, "Print Screen" },
	{ 0x10006d, "Pause" },
	{ 0x10006e, "Left Shift" },
	{ 0x10006f, "Right Shift" },
	{ 0x100070, "Left Ctrl" },
	{ 0x100071, "Right Ctrl" },
	{ 0x100072, "Left Alt" },
	{ 0x100073, "Right Alt" },
	{ 0x100074, "Scroll Lock" },
	{ 0x100075, "Num Lock" },
	{ 0x100076, "Caps Lock" },
	{ 0x100077, "Left Win" },
	{ 0x100078, "Right Win" },
	{ 0x100079, "Menu" },
	{ 0x10007a, "Break" },
};

} // anonymous namespace


std::string input_type_entry::name() const
{
	if (!m_name)
		return std::string();
	// Translation comes before the player label is put in, so a translated text must keep its
	// "%p".
	const char *const translated = util::lang_translate("input-name", m_name);
	if (m_group >= IPG_PLAYER1 && m_group <= IPG_PLAYER10)
		return substitute_player(translated, m_player);
	return translated;
}

std::string ioport_field::name() const
{
	// Three sources are tried in turn: the live name, the field's own name, then the name of its
	// input type. A live name is returned as it stands, with no player label put in.
	if (m_live && !m_live->name.empty())
		return m_live->name;

	const ioport_manager *const manager = m_port->manager();
	if (m_name)
	{
		// Without a manager the group is IPG_INVALID, so a "%p" in the name is left as it is, just
		// as for types outside the player groups.
		const ioport_group group = manager ? manager->type_group(m_type, m_player) : IPG_INVALID;
		if (group >= IPG_PLAYER1 && group <= IPG_PLAYER10)
			return substitute_player(m_name, m_player);
		return m_name;
	}
	return manager ? manager->type_name(m_type, m_player) : std::string(util::lang_translate("input-name", "???"));
}

ioport_type_class ioport_field::type_class() const noexcept
{
	const ioport_manager *const manager = m_port->manager();
	const ioport_group group = manager ? manager->type_group(m_type, m_player) : IPG_INVALID;
	// This test has to come first: a keypad type that belongs to a player group counts as a
	// controller, not as a keyboard.
	if (group >= IPG_PLAYER1 && group <= IPG_PLAYER10)
		return INPUT_CLASS_CONTROLLER;
	if (m_type == IPT_KEYPAD || m_type == IPT_KEYBOARD)
		return INPUT_CLASS_KEYBOARD;
	if (m_type == IPT_CONFIG)
		return INPUT_CLASS_CONFIG;
	if (m_type == IPT_DIPSWITCH)
		return INPUT_CLASS_DIPSWITCH;
	// A field whose type has no group still counts as miscellaneous when it has a name; a nameless
	// one falls through to internal.
	if (group == IPG_OTHER || (group == IPG_INVALID && m_name))
		return INPUT_CLASS_MISC;
	return INPUT_CLASS_INTERNAL;
}

const input_seq &ioport_field::seq(input_seq_type kind) const noexcept
{
	// A default sequence in the live state means that the user has set nothing, so the search
	// moves on to defseq, which asks the field and then its type.
	if (m_live && !m_live->seq[kind].is_default())
		return m_live->seq[kind];
	return defseq(kind);
}

const input_seq &ioport_field::defseq(input_seq_type kind) const noexcept
{
	if (!m_seq[kind].is_default())
		return m_seq[kind];
	const ioport_manager *const manager = m_port->manager();
	return manager ? manager->type_seq(m_type, m_player, kind) : input_seq::empty_seq;
}

std::string ioport_field::key_name(int which) const
{
	const std::vector<char32_t> codes = keyboard_codes(which);
	const char32_t ch = codes.empty() ? 0 : codes[0];

	for (const key_name_entry &entry : key_names)
		if (entry.code == ch)
			return entry.name;
	// The range runs from F1 at 0x100027 to F20 at 0x10003a: 0x3a - 0x27 is 19, plus 1 is 20.
	if (ch >= 0x100027 && ch <= 0x10003a)
		return util::string_format("F%d", int(ch - 0x100027 + 1));
	// The digit is the distance from 0x100056, so 0x10005f gives "Keypad 9".
	if (ch >= 0x100056 && ch <= 0x10005f)
		return util::string_format("Keypad %d", int(ch - 0x100056));
	// Control codes and 127 have no printable form and are kept out; other codes are shown as
	// their own UTF-8 character.
	if ((ch >= 32 && ch < 127) || ch > 127)
	{
		char buffer[8];
		const int length = utf8_from_uchar(buffer, sizeof(buffer), ch);
		if (length > 0)
			return std::string(buffer, length);
	}
	return "???";
}


//**************************************************************************
//  settings
//**************************************************************************

const char *ioport_field::setting_name() const
{
	// Before live state exists the default value is looked up instead. A value that belongs to a
	// disabled setting is not found and shows as "INVALID".
	const port_value_t value = m_live ? m_live->value : m_defvalue;
	for (const ioport_setting &setting : m_settinglist)
		if (setting.enabled() && setting.value() == value)
			return setting.name();
	return "INVALID";
}

bool ioport_field::has_previous_setting() const
{
	// The first enabled setting decides: there is a previous one unless the current value equals
	// it. A value that matches no enabled setting also answers true. Live state must exist.
	for (const ioport_setting &setting : m_settinglist)
		if (setting.enabled())
			return setting.value() != m_live->value;
	return false;
}

void ioport_field::select_previous_setting()
{
	// the first enabled setting's predecessor is the last one
	const ioport_setting *prev = nullptr;
	bool found_match = false;
	for (const ioport_setting &setting : m_settinglist)
	{
		if (!setting.enabled())
			continue;
		// With enabled values 0, 1, 2 and current value 1, prev is 0 at the match and the loop
		// breaks. With current value 0 nothing precedes the match, so the loop runs on and leaves
		// prev at 2.
		if (setting.value() == m_live->value)
		{
			found_match = true;
			if (prev)
				break;
		}
		prev = &setting;
	}

	// A current value that no enabled setting carries gives no position to step back from, so the
	// first enabled setting is taken.
	if (!found_match)
	{
		for (const ioport_setting &setting : m_settinglist)
		{
			if (setting.enabled())
			{
				prev = &setting;
				break;
			}
		}
	}

	if (prev)
		m_live->value = prev->value();
}

// Answers true once an enabled setting follows the current one. If no enabled setting matches the
// value, the answer is false, though select_next_setting would still move to the first.
bool ioport_field::has_next_setting() const
{
	bool found = false;
	for (const ioport_setting &setting : m_settinglist)
	{
		if (!setting.enabled())
			continue;
		if (found)
			return true;
		if (setting.value() == m_live->value)
			found = true;
	}
	return false;
}

void ioport_field::select_next_setting()
{
	const ioport_setting *next = nullptr;
	bool found = false;
	for (const ioport_setting &setting : m_settinglist)
	{
		if (!setting.enabled())
			continue;
		if (found)
		{
			next = &setting;
			break;
		}
		if (setting.value() == m_live->value)
			found = true;
	}

	// Reached when the current setting is the last enabled one or matches none; both cases go to
	// the first enabled setting. With none enabled the value stays unchanged.
	if (!next)
	{
		for (const ioport_setting &setting : m_settinglist)
		{
			if (setting.enabled())
			{
				next = &setting;
				break;
			}
		}
	}

	if (next)
		m_live->value = next->value();
}


//**************************************************************************
//  user settings
//**************************************************************************

void ioport_field::get_user_settings(user_settings &settings) const
{
	// Starting from a fresh record keeps the default in each member that does not apply to this
	// field.
	settings = user_settings();

	for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
	{
		// Stores the binding in force, as resolved by seq, and not the marker for a default.
		settings.seq[kind] = seq(input_seq_type(kind));
		if (m_live)
			settings.cfg[kind] = m_live->cfg[kind];
	}
	if (!m_live)
		return;

	if (!m_settinglist.empty() || m_type == IPT_ADJUSTER)
		settings.value = m_live->value;

	if (m_live->analog)
	{
		settings.sensitivity = m_live->analog->sensitivity();
		settings.delta = m_live->analog->delta();
		settings.centerdelta = m_live->analog->centerdelta();
		settings.reverse = m_live->analog->reverse();
	}
	else
	{
		settings.toggle = m_live->toggle;
	}
}

void ioport_field::set_user_settings(const user_settings &settings)
{
	if (!m_live)
		return;

	for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
	{
		// A default is stored as the single default code, so that seq sees no override and falls
		// back to defseq.
		if (settings.seq[kind].is_default())
			m_live->seq[kind] = input_seq{ input_seq::default_code };
		else
			m_live->seq[kind] = settings.seq[kind];
		m_live->cfg[kind] = settings.cfg[kind];
	}

	if (!m_settinglist.empty() || m_type == IPT_ADJUSTER)
		m_live->value = settings.value;

	// Analog settings and the toggle flag exclude each other, here as in get_user_settings.
	if (m_live->analog)
	{
		m_live->analog->set_sensitivity(settings.sensitivity);
		m_live->analog->set_delta(settings.delta);
		m_live->analog->set_centerdelta(settings.centerdelta);
		m_live->analog->set_reverse(settings.reverse);
	}
	else
	{
		m_live->toggle = settings.toggle;
	}
}
