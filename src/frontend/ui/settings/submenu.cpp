// Option pages: the four tables, the choices of string options, the items
// by option type and the stepping of values with the left and right keys.
#include "frontend/ui/settings/submenu.h"

#include "frontend/ui/drawing.h"
#include "frontend/ui/translate.h"
#include "frontend/ui/utils.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "host/services/osdcore.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <locale>
#include <sstream>
#include <string_view>

namespace ui {

namespace {

using option_type = core_options::option_type;

// the kinds with no name: an unknown row and a plain item without a value
constexpr int SUBMENU_UNKNOWN = 2;

// The entry, option set and choices stay empty here; the constructor of the page fills them in.
// Separators need neither label nor name.
submenu::option row(int kind, const char *label = nullptr, const char *name = nullptr)
{
	submenu::option result;
	result.kind = kind;
	result.label = label;
	result.option_name = name;
	return result;
}

// read as far as the text goes in the classic locale; 0 when it is no number
template <typename T>
T parse_number(const char *text)
{
	if (!text)
		return T(0);
	std::istringstream str{ std::string(text) };
	// Option texts use a point for decimals, so "0.5" has to read the same whatever locale the
	// user runs.
	str.imbue(std::locale::classic());
	T value{};
	str >> value;
	// Reading stops at the first character that does not fit: "12abc" gives 12, and "1.5" read as
	// int gives 1. A number too large for T sets the fail flag and so gives 0.
	return str.fail() ? T(0) : value;
}

// a range needs both ends: an entry without one reports empty texts
bool ranged(const core_options::entry &entry)
{
	// The pointers are tested before they are dereferenced; the second pair of tests rejects empty
	// texts.
	return entry.minimum() && entry.maximum() && *entry.minimum() && *entry.maximum();
}

// The kinds backed by an entry in an option set. Both populate and handle ask here before they
// touch an entry, so a new kind of option has to be added here too.
bool is_option_row(int kind)
{
	return kind == submenu::SUBMENU_EMU_OPTION || kind == submenu::SUBMENU_UI_OPTION || kind == submenu::SUBMENU_HOST_OPTION;
}

// "(a|b|c)" in a description gives a, b and c
std::vector<std::string> choices_from_alternatives(const char *description)
{
	std::vector<std::string> result;
	if (!description)
		return result;
	// For "mode (none|auto|fast)" the bar is found after the parenthesis and the close after the
	// bar, leaving "none|auto|fast". A text without a bar yields no choices, and its option then
	// gets no arrows.
	const std::string_view desc(description);
	const auto open = desc.find('(');
	if (open == std::string_view::npos)
		return result;
	const auto bar = desc.find('|', open + 1);
	if (bar == std::string_view::npos)
		return result;
	const auto close = desc.find(')', bar + 1);
	if (close == std::string_view::npos)
		return result;
	std::string_view inner = desc.substr(open + 1, close - open - 1);
	while (true)
	{
		// When no bar is left, next is npos and substr takes the whole remainder, so the last word
		// is added before the loop ends.
		const auto next = inner.find('|');
		result.emplace_back(inner.substr(0, next));
		if (next == std::string_view::npos)
			break;
		inner.remove_prefix(next + 1);
	}
	return result;
}

// "provider for keyboard input: a, b or c" gives a, b and c, with "auto"
// in front when that is the default
std::vector<std::string> choices_from_list(const char *description, bool auto_default)
{
	std::vector<std::string> result;
	std::string_view desc(description ? description : "");
	const auto colon = desc.find(':');
	// Skips the colon and the space after it. The min below matters when the colon ends the text,
	// since remove_prefix past the end is undefined.
	const std::size_t drop = (colon == std::string_view::npos) ? 1 : colon + 2;
	desc.remove_prefix(std::min(drop, desc.size()));
	std::string text(auto_default ? "auto, " : "");
	text.append(desc);
	std::size_t start = 0;
	while (start <= text.size())
	{
		// Commas and spaces each end a word, so ", " leaves an empty word between them, which is
		// dropped along with "or". "a, b or c" thus gives a, b and c. At the last word
		// find_first_of returns npos, which min turns into the text's size; start then passes the
		// size and the loop ends.
		const std::size_t end = std::min(text.find_first_of(", ", start), text.size());
		const std::string word = text.substr(start, end - start);
		if (!word.empty() && word != "or")
			result.push_back(word);
		start = end + 1;
	}
	return result;
}

// the bounds an item's arrows keep to
template <typename T>
void bounds_of(const core_options::entry &entry, T &minimum, T &maximum)
{
	// Without a range an int may take any value, while a float still stops at zero on the low
	// side. The same bounds serve the arrows in populate and the stepping in handle, which keeps
	// the two in agreement.
	if (ranged(entry))
	{
		minimum = parse_number<T>(entry.minimum());
		maximum = parse_number<T>(entry.maximum());
	}
	else if constexpr (std::is_same_v<T, float>)
	{
		minimum = 0.0f;
		maximum = FLT_MAX;
	}
	else
	{
		minimum = INT_MIN;
		maximum = INT_MAX;
	}
}

// a float option's step: the range's minimum when that is positive, else one
// unit of the finest precision its texts are written with
float float_step(const core_options::entry &entry)
{
	if (ranged(entry))
	{
		const float minimum = parse_number<float>(entry.minimum());
		// A range starting at 0.25 therefore steps by 0.25. A minimum of zero or below cannot
		// serve as a step, so the precision of the two ends decides: 2 gives 1 / 10^2, or 0.01.
		if (minimum > 0.0f)
			return minimum;
		const int precision = std::max(getprecisionchr(entry.minimum()), getprecisionchr(entry.maximum()));
		return float(1.0 / std::pow(10.0, precision));
	}
	// With no range to go by, the text of the default value sets the precision.
	return float(1.0 / std::pow(10.0, getprecisionchr(entry.default_value().c_str())));
}

std::uint32_t arrows(bool left, bool right)
{
	return (left ? ITEM_LEFT_ARROW : 0) | (right ? ITEM_RIGHT_ARROW : 0);
}

} // anonymous namespace


// The first row is the title, which populate leaves out and custom_render draws. A row's kind
// picks the option set its name is looked up in, so a name under the wrong kind finds no entry and
// the row vanishes from the page.
std::vector<submenu::option> submenu::misc_options()
{
	return {
		row(SUBMENU_HEADING, "Miscellaneous Options"),
		row(SUBMENU_UI_OPTION, "Skip imperfect emulation warnings", "skip_warnings"),
		row(SUBMENU_UI_OPTION, "Re-select last machine launched", "remember_last"),
		row(SUBMENU_UI_OPTION, "Enlarge images in the right panel", "enlarge_snaps"),
		row(SUBMENU_EMU_OPTION, "Cheats", "cheat"),
		row(SUBMENU_EMU_OPTION, "Show mouse pointer", "ui_mouse"),
		row(SUBMENU_EMU_OPTION, "Confirm quit from emulation", "confirm_quit"),
		row(SUBMENU_EMU_OPTION, "Skip system information screen", "skip_gameinfo"),
		row(SUBMENU_UI_OPTION, "Force 4:3 aspect for snapshot display", "forced4x3"),
		row(SUBMENU_UI_OPTION, "Use image as background", "use_background"),
		row(SUBMENU_UI_OPTION, "Skip BIOS selection menu", "skip_biosmenu"),
		row(SUBMENU_UI_OPTION, "Skip software part selection menu", "skip_partsmenu"),
		row(SUBMENU_UI_OPTION, "Info auto audit", "info_audit_enabled"),
		row(SUBMENU_UI_OPTION, "Hide romless machine from available list", "hide_romless") };
}

// Only the leading heading serves as the title, so "Performance Options" right after it still
// appears as a heading among the items.
std::vector<submenu::option> submenu::advanced_options()
{
	return {
		row(SUBMENU_HEADING, "Advanced Options"),
		row(SUBMENU_HEADING, "Performance Options"),
		row(SUBMENU_EMU_OPTION, "Auto frame skip", "autoframeskip"),
		row(SUBMENU_EMU_OPTION, "Frame skip", "frameskip"),
		row(SUBMENU_EMU_OPTION, "Throttle", "throttle"),
		row(SUBMENU_UI_OPTION, "Mute when unthrottled", "unthrottle_mute"),
		row(SUBMENU_EMU_OPTION, "Sleep", "sleep"),
		row(SUBMENU_EMU_OPTION, "Speed", "speed"),
		row(SUBMENU_EMU_OPTION, "Adjust speed to match refresh rate", "refreshspeed"),
		row(SUBMENU_EMU_OPTION, "Low latency", "lowlatency"),
		row(SUBMENU_HEADING, "Rotation Options"),
		row(SUBMENU_EMU_OPTION, "Rotate", "rotate"),
		row(SUBMENU_EMU_OPTION, "Rotate right", "ror"),
		row(SUBMENU_EMU_OPTION, "Rotate left", "rol"),
		row(SUBMENU_EMU_OPTION, "Auto rotate right", "autoror"),
		row(SUBMENU_EMU_OPTION, "Auto rotate left", "autorol"),
		row(SUBMENU_EMU_OPTION, "Flip X", "flipx"),
		row(SUBMENU_EMU_OPTION, "Flip Y", "flipy"),
		row(SUBMENU_HEADING, "Artwork Options"),
		row(SUBMENU_EMU_OPTION, "Zoom to screen area", "artwork_crop"),
		row(SUBMENU_HEADING, "State/Playback Options"),
		row(SUBMENU_EMU_OPTION, "Automatic save/restore", "autosave"),
		row(SUBMENU_EMU_OPTION, "Allow rewind", "rewind"),
		row(SUBMENU_EMU_OPTION, "Rewind capacity", "rewind_capacity"),
		row(SUBMENU_EMU_OPTION, "Bilinear filtering for snapshots", "snapbilinear"),
		row(SUBMENU_EMU_OPTION, "Burn-in", "burnin"),
		row(SUBMENU_HEADING, "Input Options"),
		row(SUBMENU_EMU_OPTION, "Coin lockout", "coin_lockout"),
		row(SUBMENU_EMU_OPTION, "Mouse", "mouse"),
		row(SUBMENU_EMU_OPTION, "Joystick", "joystick"),
		row(SUBMENU_EMU_OPTION, "Lightgun", "lightgun"),
		row(SUBMENU_EMU_OPTION, "Multi-keyboard", "multikeyboard"),
		row(SUBMENU_EMU_OPTION, "Multi-mouse", "multimouse"),
		row(SUBMENU_EMU_OPTION, "Steadykey", "steadykey"),
		row(SUBMENU_EMU_OPTION, "UI active", "ui_active"),
		row(SUBMENU_EMU_OPTION, "Off-screen reload", "offscreen_reload"),
		row(SUBMENU_EMU_OPTION, "Joystick deadzone", "joystick_deadzone"),
		row(SUBMENU_EMU_OPTION, "Joystick saturation", "joystick_saturation"),
		row(SUBMENU_EMU_OPTION, "Natural keyboard", "natural"),
		row(SUBMENU_EMU_OPTION, "Allow contradictory joystick inputs", "joystick_contradictory"),
		row(SUBMENU_EMU_OPTION, "Coin impulse", "coin_impulse") };
}

// The device rows take their choices from the parenthesised form of the description, the provider
// rows from the list after the colon; the row's kind decides which parser runs.
std::vector<submenu::option> submenu::control_options()
{
	return {
		row(SUBMENU_HEADING, "Input Device Options"),
		row(SUBMENU_EMU_OPTION, "Lightgun Device Assignment", "lightgun_device"),
		row(SUBMENU_EMU_OPTION, "Trackball Device Assignment", "trackball_device"),
		row(SUBMENU_EMU_OPTION, "Pedal Device Assignment", "pedal_device"),
		row(SUBMENU_EMU_OPTION, "AD Stick Device Assignment", "adstick_device"),
		row(SUBMENU_EMU_OPTION, "Paddle Device Assignment", "paddle_device"),
		row(SUBMENU_EMU_OPTION, "Dial Device Assignment", "dial_device"),
		row(SUBMENU_EMU_OPTION, "Positional Device Assignment", "positional_device"),
		row(SUBMENU_EMU_OPTION, "Mouse Device Assignment", "mouse_device"),
		row(SUBMENU_SEPARATOR),
		row(SUBMENU_HOST_OPTION, "Keyboard Input Provider", "keyboardprovider"),
		row(SUBMENU_HOST_OPTION, "Mouse Input Provider", "mouseprovider"),
		row(SUBMENU_HOST_OPTION, "Lightgun Input Provider", "lightgunprovider"),
		row(SUBMENU_HOST_OPTION, "Joystick Input Provider", "joystickprovider") };
}

std::vector<submenu::option> submenu::video_options()
{
	return {
		row(SUBMENU_HEADING, "Video Options"),
		row(SUBMENU_HOST_OPTION, "Video Mode", "video"),
		row(SUBMENU_EMU_OPTION, "Enforce Aspect Ratio", "keepaspect") };
}


// Copies the rows and hands the copy to the other constructor, so the caller's table is left
// untouched.
submenu::submenu(vorn_ui_manager &mui, render_container &container, const std::vector<option> &rows,
		const game_driver *system, emu_options *options) :
	submenu(mui, container, std::vector<option>(rows), system, options)
{
}

submenu::submenu(vorn_ui_manager &mui, render_container &container, std::vector<option> &&rows,
		const game_driver *system, emu_options *options) :
	menu(mui, container),
	m_rows(std::move(rows)),
	m_system(system)
{
	set_process_flags(PROCESS_REPEAT_LR);

	// a page of the global settings edits the running machine's options
	core_options &emu = (m_system && options) ? static_cast<core_options &>(*options) : machine().options();
	for (option &r : m_rows)
	{
		// Rows may arrive with bindings from an earlier use, so these are cleared before each row
		// is bound again. Headings, separators and rows without a name stay unbound.
		r.entry.reset();
		r.option_set = nullptr;
		r.choices.clear();
		if (!r.option_name)
			continue;
		switch (r.kind)
		{
		case SUBMENU_UI_OPTION:
			r.option_set = &ui().options();
			r.entry = r.option_set->get_entry(r.option_name);
			break;

		case SUBMENU_EMU_OPTION:
			r.option_set = &emu;
			r.entry = emu.get_entry(r.option_name);
			// Choices are only worked out for strings, since the other types step by value. A
			// missing entry is tested for first, as the option may not exist in this set.
			if (r.entry && r.entry->type() == option_type::STRING)
				r.choices = choices_from_alternatives(r.entry->description());
			break;

		case SUBMENU_HOST_OPTION:
			r.option_set = &emu;
			r.entry = emu.get_entry(r.option_name);
			// The description is read from the machine's options even when the page edits another
			// set, whereas the default comes from the entry itself.
			if (r.entry && r.entry->type() == option_type::STRING)
				r.choices = choices_from_list(machine().options().description(r.option_name), r.entry->default_value() == "auto");
			break;

		default:
			break;
		}
	}
}

submenu::~submenu() = default;

void submenu::populate(float &customtop, float &custombottom)
{
	auto it = m_rows.begin();
	// A leading heading is skipped because custom_render shows it above the menu. If the first row
	// is of another kind, it becomes an item as well as the title.
	if (it != m_rows.end() && it->kind == SUBMENU_HEADING)
		++it;

	for (; it != m_rows.end(); ++it)
	{
		// Taken by reference because its address becomes the item's reference. m_rows must
		// therefore not grow, shrink or be reordered while items exist, or the references would
		// dangle.
		option &r = *it;
		switch (r.kind)
		{
		case SUBMENU_HEADING:
			// Disabled and without a reference, so handle ignores it.
			item_append(tr(r.label), ITEM_DISABLED | ITEM_HEADING, nullptr);
			continue;
		case SUBMENU_SEPARATOR:
			item_append(ITEM_TYPE_SEPARATOR);
			continue;
		case SUBMENU_UNKNOWN:
			osd_printf_error("Unknown option type: %s\n", tr(r.label ? r.label : ""));
			continue;
		default:
			break;
		}

		if (!is_option_row(r.kind))
		{
			// A plain row shows its label without a value. It does carry a reference, so pressing
			// a key on it ends in the "Unhandled option" message of handle.
			item_append(tr(r.label ? r.label : ""), 0, &r);
			continue;
		}
		// an option this build does not have gets no item
		if (!r.entry)
			continue;

		const core_options::entry &entry = *r.entry;
		const char *const value = entry.value() ? entry.value() : "";
		switch (entry.type())
		{
		case option_type::BOOLEAN:
			item_append_on_off(tr(r.label), parse_number<int>(value) != 0, 0, &r);
			break;

		case option_type::INTEGER:
			{
				// With a range of 0 to 10, a value of 0 gets the right arrow alone, 10 the left
				// alone and 5 both.
				int minimum, maximum;
				bounds_of(entry, minimum, maximum);
				const int current = parse_number<int>(value);
				item_append(tr(r.label), std::to_string(current), arrows(current > minimum, current < maximum), &r);
			}
			break;

		case option_type::FLOAT:
			{
				float minimum, maximum;
				bounds_of(entry, minimum, maximum);
				const float current = parse_number<float>(value);
				// %g drops trailing zeros, so 1.50 is shown as 1.5.
				item_append(tr(r.label), util::string_format("%g", double(current)), arrows(current > minimum, current < maximum), &r);
			}
			break;

		case option_type::STRING:
			{
				const char *const current = r.option_set->value(r.option_name);
				const std::string text(current ? current : "");
				// A value that is not among the choices gives pos equal to their count. With three
				// choices pos is 3, so the left arrow shows and the right does not; pressing left
				// in handle then picks choices[2], the last one.
				const std::size_t pos = std::size_t(std::find(r.choices.begin(), r.choices.end(), text) - r.choices.begin());
				item_append(tr(r.label), text, arrows(pos > 0 && !r.choices.empty(), pos + 1 < r.choices.size()), &r);
			}
			break;

		default:
			item_append(tr(r.label), value, ITEM_RIGHT_ARROW, &r);
			break;
		}
	}

	item_append(ITEM_TYPE_SEPARATOR);
	// Equal room above and below: the title goes on top and the selected option's description
	// underneath, one line each.
	customtop = custombottom = ui().get_line_height() + 3.0f * ui().box_tb_border();
}

void submenu::handle(const event *ev)
{
	if (!ev || !ev->itemref)
		return;
	// Other keys stop here, so the code below can take any key that is neither left nor select to
	// be right.
	if (ev->key != UI_LEFT && ev->key != UI_RIGHT && ev->key != UI_SELECT)
		return;
	option *const found = static_cast<option *>(ev->itemref);
	// A reference is used as a row only if it points into m_rows, because everything after this
	// dereferences it.
	if (found < m_rows.data() || found >= m_rows.data() + m_rows.size())
		return;
	option &r = *found;
	if (!is_option_row(r.kind) || !r.entry || !r.option_set)
	{
		osd_printf_error("Unhandled option: %s\n", tr(r.label ? r.label : ""));
		return;
	}

	const core_options::entry &entry = *r.entry;
	const char *const value = entry.value() ? entry.value() : "";
	const bool left = ev->key == UI_LEFT;
	std::string newvalue;
	switch (entry.type())
	{
	case option_type::BOOLEAN:
		// Each of the three keys flips the value: "1" becomes "0", and "0" becomes "1".
		newvalue = std::string(1, (parse_number<int>(value) == 1) ? '0' : '1');
		break;

	case option_type::INTEGER:
		{
			if (ev->key == UI_SELECT)
				return;
			int minimum, maximum;
			bounds_of(entry, minimum, maximum);
			// Widened to 64 bits because stepping INT_MAX up by one would overflow an int.
			const std::int64_t current = parse_number<int>(value);
			std::int64_t stepped = current + (left ? -1 : 1);
			// The end of the range holds only for a value that has not passed it yet. In a range
			// of 0 to 10, right at 10 gives min(11, 10) = 10. A value of 15 moves left to 14 and
			// is not thrown back to 10 at once.
			if (left && current >= minimum)
				stepped = std::max<std::int64_t>(stepped, minimum);
			else if (!left && current <= maximum)
				stepped = std::min<std::int64_t>(stepped, maximum);
			// Brings the result back within int, so that parse_number<int> can read the text again
			// instead of failing and giving 0.
			newvalue = std::to_string(std::clamp<std::int64_t>(stepped, INT_MIN, INT_MAX));
		}
		break;

	case option_type::FLOAT:
		{
			if (ev->key == UI_SELECT)
				return;
			float minimum, maximum;
			bounds_of(entry, minimum, maximum);
			const float current = parse_number<float>(value);
			float stepped = left ? (current - float_step(entry)) : (current + float_step(entry));
			// a value off the step grid would step past the end of the range
			if (left && current >= minimum)
				stepped = std::max(stepped, minimum);
			else if (!left && current <= maximum)
				stepped = std::min(stepped, maximum);
			// Written in the same %g form that populate displays, so the stored text carries at
			// most six significant digits.
			newvalue = util::string_format("%g", double(stepped));
		}
		break;

	case option_type::STRING:
		{
			// Select does nothing for strings, and one without known choices cannot be stepped at
			// all.
			if (ev->key == UI_SELECT || r.choices.empty())
				return;
			const char *const current = r.option_set->value(r.option_name);
			const std::size_t pos = std::size_t(std::find(r.choices.begin(), r.choices.end(), std::string(current ? current : "")) - r.choices.begin());
			if (left)
			{
				// Choices do not wrap around: left on the first and right on the last return
				// before anything is written.
				if (pos == 0)
					return;
				newvalue = r.choices[pos - 1];
			}
			else
			{
				if (pos + 1 >= r.choices.size())
					return;
				newvalue = r.choices[pos + 1];
			}
		}
		break;

	default:
		return;
	}

	try
	{
		// The option set may refuse the text by throwing options_exception. It is caught here so
		// that a rejected value ends in a popup and the page stays open.
		r.option_set->set_value(r.option_name, std::move(newvalue), emu_options::PRIORITY_CMDLINE);
	}
	catch (const options_exception &err)
	{
		// the option set keeps its value and says why
		std::string message = err.message();
		// Line ends at the back of the message would add blank lines to the popup.
		while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
			message.pop_back();
		// The message goes through "%s" so that a percent sign in it is not read as a format.
		machine().popup_message("%s", message);
	}
	// Reached after a refusal too, so the row again shows what the option set really holds.
	reset(RESET_KEEP_REF);
}

void submenu::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	const float tb = ui().box_tb_border();
	// front() needs at least one row; an empty page is drawn without a title.
	if (!m_rows.empty())
	{
		const std::string title = tr(m_rows.front().label ? m_rows.front().label : "");
		draw_text_box(&title, &title + 1, x1, x2, y1 - top, y1 - tb,
				text_layout::text_justify::CENTER, text_layout::word_wrapping::TRUNCATE, false,
				ui().colors().text_color(), HEADER_COLOR, 1.0f);
	}

	option *const found = static_cast<option *>(selectedref);
	// The selection may be null or belong to no row, and plain rows have no entry, so the lower
	// box is drawn only when there is a description to show.
	if (found && found >= m_rows.data() && found < m_rows.data() + m_rows.size() && found->entry && found->entry->description())
	{
		// Copied into a string because draw_text_box is given a range of strings, here just this
		// one.
		const std::string description = found->entry->description();
		draw_text_box(&description, &description + 1, x1, x2, y2 + tb, y2 + bottom,
				text_layout::text_justify::CENTER, text_layout::word_wrapping::TRUNCATE, false,
				ui().colors().text_color(), ui().colors().background_color(), 1.0f);
	}
}

} // namespace ui
