/*
 * Lets the user change the language, the system names file, the side panels, the fonts and the
 * colours. Choices are held in the menus' members, or in ui_globals for the side panels, and go to
 * the options at command line priority when the menu holding them is dismissed. Colours are shared
 * by address: the colour list owns them, the channel editor changes one through a pointer and the
 * palette through a reference, so a change shows before it is stored. Those two menus therefore
 * need the colour list to stay alive beneath them.
 */
#include "frontend/ui/settings/custui.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/media/fileio.h"
#include "emu/render/manager.h"
#include "frontend/language.h"
#include "frontend/ui/menuitem.h"
#include "frontend/ui/selector/selector.h"
#include "frontend/ui/selector/selmenu.h"
#include "frontend/ui/translate.h"
#include "frontend/ui_options.h"
#include "host/services/osd_file.h"
#include "host/services/osdepend.h"
#include "util/corestr.h"
#include "util/files/core_file.h"
#include "util/language.h"
#include "util/text/strformat.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

namespace ui {

namespace {

constexpr rgb_t UI_GREEN_COLOR = rgb_t(0xef0a660aU);

// item references of the customisation menu
enum : std::uintptr_t { LANGUAGE = 1, SYSNAMES, FONT_MENU, COLORS_MENU, HIDE_MENU };

// item references of the font menu
enum : std::uintptr_t { INFOS_SIZE = 1, FONT_ROWS, MUI_FNT };

// item references of the colour editor
enum : std::uintptr_t { RGB_ALPHA = 1, RGB_RED, RGB_GREEN, RGB_BLUE, PALETTE_CHOOSE };

// A text's position is the value kept in ui_globals::panels_status and stored as
// "hide_main_panel", so a new order would change the meaning of stored settings.
const char *const HIDE_STATUS[] = { "Show All", "Hide Filters", "Hide Info/Image", "Hide Both" };

// an option text read as a number of the given type; 0 when none can be read
template <typename T>
T option_number(const char *text)
{
	std::istringstream stream(text ? text : "");
	// Option texts use a point as decimal sign, as in 0.05, while the global locale may expect a
	// comma.
	stream.imbue(std::locale::classic());
	T result{};
	// For a number out of range the stream fails but leaves the type's limit in the result, hence
	// the explicit zero.
	if (!(stream >> result))
		return T();
	return result;
}

// The arrows tell in which directions a choice can move: of three entries the first gets right,
// the second both, the last left.
std::uint32_t arrows(std::size_t index, std::size_t size)
{
	std::uint32_t flags = 0;
	if (index > 0)
		flags |= ITEM_LEFT_ARROW;
	// Written as an addition because size - 1 would wrap for an empty list.
	if (index + 1 < size)
		flags |= ITEM_RIGHT_ARROW;
	return flags;
}

template <typename T>
std::uint32_t range_arrows(T min, T value, T max)
{
	// The same for a number between two limits; when both limits are equal there is no arrow.
	return ((min < value) ? ITEM_LEFT_ARROW : 0U) | ((value < max) ? ITEM_RIGHT_ARROW : 0U);
}

// a left or right step kept within the range, or the option's default on
// clear; the item shows the new value at once
template <typename T>
bool step_in_range(const menu::event &ev, core_options &options, const char *option, T &value, T step, T min, T max, const char *format)
{
	if (ev.key == UI_LEFT || ev.key == UI_RIGHT)
	{
		// A value of 0.98 with a step of 0.05 and a maximum of 1.00 would become 1.03 and is held
		// at 1.00.
		value = std::clamp(T(value + ((ev.key == UI_RIGHT) ? step : -step)), min, max);
	}
	else if (ev.key == UI_CLEAR)
	{
		// The default comes from the option's own entry; with no entry, option_number turns the
		// null text into 0.
		const auto entry = options.get_entry(option);
		value = option_number<T>(entry ? entry->default_value().c_str() : nullptr);
	}
	else
	{
		return false;
	}
	if (ev.item)
	{
		ev.item->subtext = util::string_format(format, value);
		ev.item->flags = range_arrows(min, value, max);
	}
	// True means that the key was one of the three handled here, even if the value was already at
	// its limit; the font menu then marks itself as changed.
	return true;
}

// Sorting and the later binary searches have to share this order, or lower_bound could miss an
// entry that is there.
bool stricmp_less(const std::string &a, const std::string &b)
{
	return core_stricmp(a, b) < 0;
}

// Looks the item up afresh by its reference, as an item pointer from an earlier event may no
// longer hold once the menu has been populated again. Gives null when no item has the reference.
menu_item *item_of(menu &m, void *itemref)
{
	for (menu_item &item : m.items())
		if (item.ref == itemref)
			return &item;
	return nullptr;
}

// the green title box above a settings menu
void draw_header(menu &m, std::string_view title, float top, float x1, float y1, float x2)
{
	vorn_ui_manager &mui = m.ui();
	const std::string_view line[] = { title };
	// The box ends one border above the menu. With the height from reserve(), that leaves one text
	// line and a border above and below it.
	m.draw_text_box(std::begin(line), std::end(line), x1, x2, y1 - top, y1 - mui.box_tb_border(),
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, false, mui.colors().text_color(), UI_GREEN_COLOR, 1.0f);
}

float reserve(menu &m)
{
	// One border is the gap to the menu and the other two are the inside margins of the box.
	return m.ui().get_line_height() + 3.0f * m.ui().box_tb_border();
}

std::string component_text(unsigned value)
{
	return util::string_format("%3u", value);
}

// No arrow points beyond 0 or 255, matching the limits the editor checks before a step.
std::uint32_t component_arrows(unsigned value)
{
	return ((value != 0) ? ITEM_LEFT_ARROW : 0U) | ((value != 255) ? ITEM_RIGHT_ARROW : 0U);
}

// Any reference other than the first three is read as blue, so callers check first that it names a
// channel. set_component follows the same mapping.
unsigned component(rgb_t color, std::uintptr_t which)
{
	switch (which)
	{
	case RGB_ALPHA: return color.a();
	case RGB_RED: return color.r();
	case RGB_GREEN: return color.g();
	default: return color.b();
	}
}

void set_component(rgb_t &color, std::uintptr_t which, unsigned value)
{
	switch (which)
	{
	case RGB_ALPHA: color.set_a(std::uint8_t(value)); break;
	case RGB_RED: color.set_r(std::uint8_t(value)); break;
	case RGB_GREEN: color.set_g(std::uint8_t(value)); break;
	default: color.set_b(std::uint8_t(value)); break;
	}
}

} // anonymous namespace

//-------------------------------------------------
//  user-interface customisation
//-------------------------------------------------

menu_custom_ui::menu_custom_ui(vorn_ui_manager &mui, render_container &container, std::function<void ()> &&handler) :
	menu(mui, container),
	m_handler(std::move(handler))
{
	// The lists are complete before the first populate, which indexes them without a check. Each
	// begins with the built-in entry, so neither is ever empty.
	find_languages();
	find_sysnames();
	set_process_flags(PROCESS_REPEAT_LR);
}

menu_custom_ui::~menu_custom_ui() = default;

void menu_custom_ui::find_languages()
{
	m_languages.emplace_back(tr("[built-in]"));
	const char *const path = machine().options().value("languagepath");
	file_enumerator folders(std::string(path ? path : ""));
	while (const osd::directory::entry *dirent = folders.next())
	{
		if (dirent->type != osd::directory::entry::entry_type::DIR || !std::strcmp(dirent->name, ".") || !std::strcmp(dirent->name, ".."))
			continue;
		std::string name(dirent->name);
		// Turns a folder name into the form shown: "Chinese_Traditional" becomes "Chinese
		// (Traditional)". The language option is compared with, and stored in, this form.
		if (strreplace(name, "_", " ("))
			name.push_back(')');
		m_languages.emplace_back(std::move(name));
	}
	// The built-in entry stays at position 0, which menu_dismissed stores as an empty option.
	std::sort(m_languages.begin() + 1, m_languages.end(), stricmp_less);

	const char *const current = machine().options().value("language");
	if (current && *current)
	{
		const std::string value(current);
		const auto found = std::lower_bound(m_languages.begin() + 1, m_languages.end(), value, stricmp_less);
		// lower_bound gives the first entry not below the value, so equality still has to be
		// tested. When the language is not among the folders, the index is left as it was.
		if (found != m_languages.end() && !core_stricmp(*found, value))
			m_language_index = std::uint32_t(found - m_languages.begin());
	}
}

void menu_custom_ui::find_sysnames()
{
	m_system_names.emplace_back(tr("[built-in]"));
	const char *const historypath = ui().options().value("historypath");
	path_iterator path(std::string(historypath ? historypath : ""));
	std::string folder;
	while (path.next(folder))
	{
		const osd::directory::ptr dir = osd::directory::open(folder);
		// A folder of the path that cannot be opened is passed over and the search goes on with
		// the next one.
		if (!dir)
			continue;
		while (const osd::directory::entry *dirent = dir->read())
		{
			if (dirent->type == osd::directory::entry::entry_type::FILE && util::core_filename_ends_with(dirent->name, ".lst"))
				m_system_names.emplace_back(dirent->name);
		}
	}
	std::sort(m_system_names.begin() + 1, m_system_names.end(), stricmp_less);

	const char *const current = ui().options().value("system_names");
	if (current && *current)
	{
		const std::string value(current);
		const auto found = std::lower_bound(m_system_names.begin() + 1, m_system_names.end(), value, stricmp_less);
		// A configured file that was not found in the folders is inserted at its sorted place, so
		// it stays selected and is not lost on leaving the menu. The index is taken before the
		// insertion, which makes the iterator invalid but puts the new entry at that same index.
		m_system_names_index = std::uint32_t(found - m_system_names.begin());
		if (found == m_system_names.end() || core_stricmp(*found, value))
			m_system_names.insert(found, value);
	}
}

void menu_custom_ui::menu_dismissed()
{
	// The side panel state was changed directly in ui_globals while the menu was open; here it is
	// copied to the options.
	ui().options().set_value("hide_main_panel", int(ui_globals::panels_status), emu_options::PRIORITY_CMDLINE);

	emu_options &options = machine().options();
	options.set_value("language", m_language_index ? m_languages[m_language_index] : std::string(), emu_options::PRIORITY_CMDLINE);
	// Reads the options, so the new language has to be set before.
	load_translation(options);

	ui().options().set_value("system_names", m_system_names_index ? m_system_names[m_system_names_index] : std::string(),
			emu_options::PRIORITY_CMDLINE);

	ui_globals::reset = true;

	// Runs last, so the handler finds the new options and translation in place. An empty handler
	// is allowed.
	if (m_handler)
		m_handler();
}

void menu_custom_ui::populate(float &customtop, float &custombottom)
{
	item_append(std::string(tr("Fonts")), std::string(), 0, ref_of(FONT_MENU));
	item_append(std::string(tr("Colors")), std::string(), 0, ref_of(COLORS_MENU));

	item_append(std::string(tr("Language")), m_languages[m_language_index], arrows(m_language_index, m_languages.size()), ref_of(LANGUAGE));
	item_append(std::string(tr("System Names")), m_system_names[m_system_names_index],
			arrows(m_system_names_index, m_system_names.size()), ref_of(SYSNAMES));

	item_append(std::string(tr("Show side panels")), std::string(tr(HIDE_STATUS[ui_globals::panels_status & 3])),
			arrows(ui_globals::panels_status, std::size(HIDE_STATUS)), ref_of(HIDE_MENU));

	item_append(ITEM_TYPE_SEPARATOR);
	// The height has to match draw_header, which custom_render calls with it.
	customtop = reserve(*this);
	custombottom = 0.0f;
}

void menu_custom_ui::handle(const event *ev)
{
	// Separators carry no reference. The item references start at 1 so that none of them looks
	// like this null.
	if (!ev || !ev->itemref)
		return;

	// a value shown on its own item, changed without repopulating
	auto update = [this] (std::uintptr_t which) {
		// Also reached from a selector's callback, long after the event that opened it, so the
		// item is searched for and not taken from the event.
		menu_item *const item = item_of(*this, ref_of(which));
		if (!item)
			return;
		switch (which)
		{
		case LANGUAGE:
			item->subtext = m_languages[m_language_index];
			item->flags = arrows(m_language_index, m_languages.size());
			break;
		case SYSNAMES:
			item->subtext = m_system_names[m_system_names_index];
			item->flags = arrows(m_system_names_index, m_system_names.size());
			break;
		default:
			// The mask keeps the position within the four texts: a stored 5 would show entry 1.
			item->subtext = tr(HIDE_STATUS[ui_globals::panels_status & 3]);
			item->flags = arrows(ui_globals::panels_status, std::size(HIDE_STATUS));
			break;
		}
	};
	// Reports whether the key changed the value, so that the caller redraws the item only then.
	// Clear goes back to entry 0, the built-in choice or "Show All".
	auto step = [&ev] (auto &value) {
		switch (ev->key)
		{
		case UI_LEFT: --value; return true;
		case UI_RIGHT: ++value; return true;
		case UI_CLEAR: value = 0; return true;
		default: return false;
		}
	};
	auto choose = [this, &update] (const std::vector<std::string> &list, std::uint32_t current, std::uintptr_t which, auto store) {
		std::vector<std::string> choices(list);
		// The callback runs after handle has returned, so it holds copies of store and update. A
		// store that captures a reference may refer to a member of this menu, but not to a local
		// variable.
		stack_push<menu_selector>(ui(), container(), std::move(choices), int(current),
				[store, which, update] (int selected) { store(selected); update(which); });
	};

	const std::uintptr_t which = std::uintptr_t(ev->itemref);
	switch (which)
	{
	case LANGUAGE:
	case SYSNAMES:
	{
		// Both lists behave alike, so one branch serves them. The reference is bound to the member
		// itself, which lets the selector's callback write to it later.
		std::uint32_t &index = (which == LANGUAGE) ? m_language_index : m_system_names_index;
		std::vector<std::string> &list = (which == LANGUAGE) ? m_languages : m_system_names;
		if (ev->key == UI_SELECT)
			choose(list, index, which, [&index] (int selected) { index = std::uint32_t(selected); });
		else if (step(index))
			update(which);
		break;
	}
	case FONT_MENU:
		if (ev->key == UI_SELECT)
			stack_push<menu_font_ui>(ui(), container(), std::function<void (bool)>());
		break;
	case COLORS_MENU:
		if (ev->key == UI_SELECT)
			stack_push<menu_colors_ui>(ui(), container());
		break;
	case HIDE_MENU:
		if (ev->key == UI_SELECT)
		{
			// The selector gets the translated texts in the same order, so the position it returns
			// is the new state.
			std::vector<std::string> labels;
			for (const char *label : HIDE_STATUS)
				labels.emplace_back(tr(label));
			choose(labels, ui_globals::panels_status, which, [] (int selected) { ui_globals::panels_status = std::uint16_t(selected); });
		}
		else if (step(ui_globals::panels_status))
		{
			update(which);
		}
		break;
	default:
		break;
	}
}

void menu_custom_ui::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	(void)bottom;
	(void)y2;
	draw_header(*this, tr("UI Customization Settings"), top, x1, y1, x2);
}

//-------------------------------------------------
//  fonts
//-------------------------------------------------

menu_font_ui::menu_font_ui(vorn_ui_manager &mui, render_container &container, std::function<void (bool)> &&handler) :
	menu(mui, container),
	m_handler(std::move(handler))
{
	ui_options &options = mui.options();
	// The limits come from the option entry itself, so the menu offers the same range as the
	// option declares.
	if (const auto entry = options.get_entry("font_rows"))
	{
		m_font_rows_min = option_number<int>(entry->minimum());
		m_font_rows_max = option_number<int>(entry->maximum());
	}
	m_font_rows = options.int_value("font_rows");
	if (const auto entry = options.get_entry("infos_text_size"))
	{
		m_info_size_min = option_number<float>(entry->minimum());
		m_info_size_max = option_number<float>(entry->maximum());
	}
	m_info_size = options.float_value("infos_text_size");
	set_process_flags(PROCESS_REPEAT_LR);

	const char *const uifont = machine().options().value("uifont");
	// The list has to be filled before the configured font can be looked up. If no family has that
	// name, the index is not changed.
	list();
	for (std::size_t i = 0; i < m_fonts.size(); ++i)
	{
		if (uifont && m_fonts[i].first == uifont)
		{
			m_font_index = std::uint16_t(i);
			break;
		}
	}
}

menu_font_ui::~menu_font_ui() = default;

void menu_font_ui::list()
{
	const char *const fontpath = machine().options().value("fontpath");
	machine().osd().get_font_families(std::string(fontpath ? fontpath : ""), m_fonts);
	// Added after the system's families but placed before them, so that index 0 is the default
	// font, which clear selects. The first part of a pair is the option value, the second the text
	// shown.
	m_fonts.emplace(m_fonts.begin(), "default", tr("default"));
}

void menu_font_ui::menu_dismissed()
{
	// Without a change the options keep their values and their present priority.
	if (m_changed)
	{
		machine().options().set_value("uifont", m_fonts[m_font_index].first, emu_options::PRIORITY_CMDLINE);
		ui().options().set_value("infos_text_size", m_info_size, emu_options::PRIORITY_CMDLINE);
		ui().options().set_value("font_rows", m_font_rows, emu_options::PRIORITY_CMDLINE);
		// Follows the options it depends on, so that the font height is worked out from the new
		// font and number of rows.
		ui().update_target_font_height();
	}
	// The handler is told whether anything was changed, and is called in both cases.
	if (m_handler)
		m_handler(m_changed);
}

void menu_font_ui::populate(float &customtop, float &custombottom)
{
	item_append(std::string(tr("UI Font")), m_fonts[m_font_index].second, arrows(m_font_index, m_fonts.size()), ref_of(MUI_FNT));
	item_append(std::string(tr("Lines")), util::string_format("%d", m_font_rows),
			range_arrows(m_font_rows_min, m_font_rows, m_font_rows_max), ref_of(FONT_ROWS));
	item_append(ITEM_TYPE_SEPARATOR);
	item_append(std::string(tr("Infos text size")), util::string_format("%.2f", m_info_size),
			range_arrows(m_info_size_min, m_info_size, m_info_size_max), ref_of(INFOS_SIZE));
	item_append(ITEM_TYPE_SEPARATOR);
	// The space below is for the sample text and stays reserved while another item is selected, so
	// the menu does not change its size.
	customtop = custombottom = reserve(*this);
}

void menu_font_ui::handle(const event *ev)
{
	if (!ev || !ev->itemref)
		return;

	const std::uintptr_t which = std::uintptr_t(ev->itemref);
	switch (which)
	{
	case INFOS_SIZE:
		// kept within the range, so that a size set off the 0.05 grid
		// outside this menu never steps to a value the option refuses
		if (step_in_range(*ev, ui().options(), "infos_text_size", m_info_size, 0.05f, m_info_size_min, m_info_size_max, "%.2f"))
			m_changed = true;
		break;
	case FONT_ROWS:
		if (step_in_range(*ev, ui().options(), "font_rows", m_font_rows, 1, m_font_rows_min, m_font_rows_max, "%d"))
			m_changed = true;
		break;
	case MUI_FNT:
		switch (ev->key)
		{
		case UI_LEFT:
		case UI_RIGHT:
		case UI_CLEAR:
			// The index is held within the list at both ends, and clear goes to the default font.
			if (ev->key == UI_CLEAR)
				m_font_index = 0;
			else if (ev->key == UI_RIGHT && m_font_index + 1U < m_fonts.size())
				++m_font_index;
			else if (ev->key == UI_LEFT && m_font_index > 0)
				--m_font_index;
			m_changed = true;
			// The menu is populated again with the new name and arrows, keeping the selection on
			// this item.
			reset(RESET_KEEP_REF);
			break;
		case UI_SELECT:
		{
			std::vector<std::string> names;
			for (const auto &font : m_fonts)
				names.push_back(font.second);
			// Each name sits at the index of its font, so the selector's answer can be used as
			// font index directly.
			stack_push<menu_selector>(ui(), container(), std::move(names), int(m_font_index),
					[this] (int selected) { m_font_index = std::uint16_t(selected); m_changed = true; reset(RESET_KEEP_REF); });
			break;
		}
		default:
			break;
		}
		break;
	default:
		break;
	}
}

void menu_font_ui::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	draw_header(*this, tr("UI Fonts Settings"), top, x1, y1, x2);
	// The sample is drawn at the size being edited, so the effect of a step shows before it is
	// stored.
	if (std::uintptr_t(selectedref) == INFOS_SIZE)
	{
		const std::string_view line[] = { tr("Sample text - Lorem ipsum dolor sit amet, consectetur adipiscing elit.") };
		draw_text_box(std::begin(line), std::end(line), x1, x2, y2 + ui().box_tb_border(), y2 + bottom,
				text_layout::JUSTIFY_LEFT, text_layout::WRAP_NEVER, false, ui().colors().text_color(), UI_GREEN_COLOR, m_info_size);
	}
}

//-------------------------------------------------
//  colours
//-------------------------------------------------

namespace {

// The option name is used for reading and storing, the text as the key of the translated label.
struct color_option
{
	const char *option;
	const char *text;
};

// by item reference, 1 to 16
const color_option COLOR_OPTIONS[menu_colors_ui::COLOR_COUNT] = {
	{ "ui_bg_color", "Background" },
	{ "ui_border_color", "Border" },
	{ "ui_clone_color", "Clone" },
	{ "ui_dipsw_color", "DIP switch" },
	{ "ui_gfxviewer_color", "Graphics viewer background" },
	{ "ui_mousedown_bg_color", "Mouse down background color" },
	{ "ui_mousedown_color", "Mouse down color" },
	{ "ui_mouseover_bg_color", "Mouse over background color" },
	{ "ui_mouseover_color", "Mouse over color" },
	{ "ui_selected_bg_color", "Selected background color" },
	{ "ui_selected_color", "Selected color" },
	{ "ui_slider_color", "Slider color" },
	{ "ui_subitem_color", "Subitem color" },
	{ "ui_text_bg_color", "Normal text background" },
	{ "ui_text_color", "Normal text" },
	{ "ui_unavail_color", "Unavailable color" },
};

// the order in which the colours are listed
const int COLOR_ORDER[menu_colors_ui::COLOR_COUNT] = { 15, 11, 14, 10, 13, 3, 2, 1, 4, 16, 12, 5, 9, 8, 7, 6 };

enum : int
{
	// These are positions in COLOR_OPTIONS counted from 1, needed by the preview; a change to that
	// table's order has to be made here and in COLOR_ORDER as well.
	COLOR_BG = 1, COLOR_CLONE = 3, COLOR_MOUSEOVER_BG = 8, COLOR_MOUSEOVER = 9, COLOR_SELECTED_BG = 10, COLOR_SELECTED = 11,
	COLOR_SUBITEM = 13, COLOR_TEXT_BG = 14, COLOR_TEXT = 15
};

} // anonymous namespace

menu_colors_ui::menu_colors_ui(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
	// The colours are indexed from 1 like their item references, while the table starts at 0,
	// hence the minus one.
	for (int i = 1; i <= COLOR_COUNT; ++i)
	{
		m_colors[i].option = COLOR_OPTIONS[i - 1].option;
		m_colors[i].color = mui.options().rgb_value(m_colors[i].option);
	}
}

menu_colors_ui::~menu_colors_ui() = default;

void menu_colors_ui::menu_dismissed()
{
	// Eight hexadecimal digits with leading zeros, alpha first: an opaque red is stored as
	// ffff0000.
	for (int i = 1; i <= COLOR_COUNT; ++i)
		ui().options().set_value(m_colors[i].option, util::string_format("%08x", std::uint32_t(m_colors[i].color)), emu_options::PRIORITY_CMDLINE);
	// The colours in use are reloaded from the options just written, so this has to come after the
	// loop.
	ui().colors().refresh(ui().options());
}

void menu_colors_ui::populate(float &customtop, float &custombottom)
{
	for (int i : COLOR_ORDER)
		item_append(std::string(util::lang_translate("color-option", COLOR_OPTIONS[i - 1].text)), std::string(), 0, ref_of(std::uintptr_t(i)));
	item_append(ITEM_TYPE_SEPARATOR);
	item_append(std::string(tr("Restore default colors")), std::string(), 0, ref_of(RESTORE_DEFAULTS));
	customtop = custombottom = reserve(*this);
}

void menu_colors_ui::handle(const event *ev)
{
	// Nothing but select acts in this menu; the colours themselves are changed in the editor it
	// opens.
	if (!ev || !ev->itemref || ev->key != UI_SELECT)
		return;
	const std::uintptr_t which = std::uintptr_t(ev->itemref);
	// Tested ahead of the range check for the colours, which then guards the index into m_colors.
	if (which == RESTORE_DEFAULTS)
		restore_colors();
	else if (which >= 1 && which <= std::uintptr_t(COLOR_COUNT))
		stack_push<menu_rgb_ui>(ui(), container(), &m_colors[which].color, std::string(ev->item ? ev->item->text : std::string()));
}

void menu_colors_ui::restore_colors()
{
	// A newly built option set still holds the defaults. Only the menu's own copies change here;
	// they reach the user's options on dismissal.
	const ui_options defaults;
	for (int i = 1; i <= COLOR_COUNT; ++i)
	{
		const char *const text = defaults.value(m_colors[i].option);
		m_colors[i].color = rgb_t(std::uint32_t(std::strtoul(text ? text : "0", nullptr, 16)));
	}
}

void menu_colors_ui::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	vorn_ui_manager &mui = ui();
	const float B = mui.box_tb_border();
	const float L = mui.box_lr_border();
	const rgb_t text_color = mui.colors().text_color();

	draw_header(*this, tr("UI Color Settings"), top, x1, y1, x2);

	const std::string footer = util::string_format(tr("Double-click or press %1$s to change color"),
			mui.get_general_input_setting(ioport_type(UI_SELECT), 0, SEQ_TYPE_STANDARD));
	const std::string_view footer_line[] = { footer };
	draw_text_box(std::begin(footer_line), std::end(footer_line), x1, x2, y2 + B, y2 + bottom,
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, false, text_color, mui.colors().background_color(), 1.0f);

	// a menu drawn in the edited colours, right of this one
	const std::string title(tr("Menu Preview"));
	const std::string samples[] = {
		util::lang_translate("color-sample", "Normal"),
		util::lang_translate("color-sample", "Subitem"),
		util::lang_translate("color-sample", "Selected"),
		util::lang_translate("color-sample", "Mouse Over"),
		util::lang_translate("color-sample", "Clone") };
	// The preview is made as wide as its widest text, title included, since translations differ in
	// length.
	float width = mui.get_string_width(title);
	for (const std::string &sample : samples)
		width = std::max(width, mui.get_string_width(sample));
	const float W = width + 2.0f * L;
	const float X = x2 + 2.0f * L;

	float box_y1 = y1;
	// Takes the height of the title and footer boxes: the reserved space less the border that
	// separates a box from the menu.
	float box_y2 = y1 + bottom - B;
	mui.draw_outlined_box(container(), X, box_y1, X + W, box_y2, UI_GREEN_COLOR);
	mui.draw_text_full(container(), title, X + L, box_y1 + B, W - 2.0f * L, text_layout::JUSTIFY_CENTER, text_layout::WRAP_NEVER,
			vorn_ui_manager::NORMAL, text_color, mui.colors().text_bg_color());

	const float line_height = mui.get_line_height();
	box_y1 = box_y2 + B;
	// Room for the five sample lines plus a border above and below them.
	box_y2 = box_y1 + 5.0f * line_height + 2.0f * B;
	mui.draw_outlined_box(container(), X, box_y1, X + W, box_y2, m_colors[COLOR_BG].color);

	// The rows go with the entries of samples by position: text colour, background colour and
	// whether a highlight bar is drawn first.
	const struct { int fg, bg; bool highlight; } looks[] = {
		{ COLOR_TEXT, COLOR_TEXT_BG, false },
		{ COLOR_SUBITEM, COLOR_TEXT_BG, false },
		{ COLOR_SELECTED, COLOR_SELECTED_BG, true },
		{ COLOR_MOUSEOVER, COLOR_MOUSEOVER_BG, true },
		{ COLOR_CLONE, COLOR_TEXT_BG, false } };
	float y = box_y1 + B;
	for (int i = 0; i < 5; ++i, y += line_height)
	{
		// The bar goes under the text, so it has to be drawn before it.
		if (looks[i].highlight)
			highlight(X + L, y, X + W - L, y + line_height, m_colors[looks[i].bg].color);
		mui.draw_text_full(container(), samples[i], X + L, y, W - 2.0f * L, text_layout::JUSTIFY_CENTER, text_layout::WRAP_NEVER,
				vorn_ui_manager::NORMAL, m_colors[looks[i].fg].color, m_colors[looks[i].bg].color);
	}
}

//-------------------------------------------------
//  colour editor
//-------------------------------------------------

menu_rgb_ui::menu_rgb_ui(vorn_ui_manager &mui, render_container &container, rgb_t *color, std::string &&title) :
	menu(mui, container),
	m_color(color),
	m_title(std::move(title))
{
	// The same mode is set again when typing ends, see inkey_special.
	set_process_flags(PROCESS_REPEAT_LR);
}

menu_rgb_ui::~menu_rgb_ui() = default;

void menu_rgb_ui::populate(float &customtop, float &custombottom)
{
	item_append(std::string(tr("ARGB Settings")), std::string(), ITEM_DISABLED | ITEM_HEADING, nullptr);
	static const char *const names[] = { "Alpha", "Red", "Green", "Blue" };
	for (std::uintptr_t which = RGB_ALPHA; which <= RGB_BLUE; ++which)
	{
		const std::string text(util::lang_translate("color-channel", names[which - 1]));
		// While a value is being typed, its item shows the digits so far and a cursor; the colour
		// still has its old value then.
		if (m_typing_ref == std::int32_t(which))
		{
			item_append(text, m_typed_text + "_", 0, ref_of(which));
		}
		else
		{
			const unsigned value = component(*m_color, which);
			item_append(text, component_text(value), component_arrows(value), ref_of(which));
		}
	}
	item_append(ITEM_TYPE_SEPARATOR);
	item_append(std::string(tr("Choose from palette")), std::string(), 0, ref_of(PALETTE_CHOOSE));
	item_append(ITEM_TYPE_SEPARATOR);
	customtop = custombottom = reserve(*this);
}

void menu_rgb_ui::handle(const event *ev)
{
	if (!ev || !ev->itemref)
		return;
	const std::uintptr_t which = std::uintptr_t(ev->itemref);
	if (which >= RGB_ALPHA && which <= RGB_BLUE)
	{
		if (ev->key == UI_LEFT || ev->key == UI_RIGHT)
		{
			// A step during typing would change the colour behind the digits shown.
			if (m_typing)
				return;
			const int value = int(component(*m_color, which)) + ((ev->key == UI_RIGHT) ? 1 : -1);
			// A step beyond either end is dropped and does not wrap, so 255 does not become 0.
			if (value < 0 || value > 255)
				return;
			set_component(*m_color, which, unsigned(value));
			if (ev->item)
			{
				ev->item->subtext = component_text(unsigned(value));
				ev->item->flags = component_arrows(unsigned(value));
			}
		}
		else if (ev->key == UI_SELECT || ev->key == UI_SPECIAL)
		{
			inkey_special(*ev);
		}
	}
	else if (which == PALETTE_CHOOSE && ev->key == UI_SELECT && !m_typing)
	{
		// The palette gets the colour by reference and writes to the same place as this editor.
		stack_push<menu_palette_sel>(ui(), container(), *m_color);
	}
}

// Select starts typing and a second select ends it; characters in between edit the digits. The
// colour is changed at the end, not with each digit.
void menu_rgb_ui::inkey_special(const event &ev)
{
	const std::uintptr_t which = std::uintptr_t(ev.itemref);
	menu_item *const item = ev.item;
	if (ev.key == UI_SELECT)
	{
		if (!m_typing)
		{
			m_typing = true;
			set_process_flags(PROCESS_CHARS_ONLY);
			// Remembers the channel, because the event that ends the typing may come from another
			// item.
			m_typing_ref = std::int32_t(which);
			if (item)
			{
				item->subtext = "_";
				item->flags = 0;
			}
			return;
		}
		// only the item being typed into takes the value
		const std::uintptr_t target = std::uintptr_t(m_typing_ref);
		m_typing = false;
		set_process_flags(PROCESS_REPEAT_LR);
		// An empty entry counts as 0. Three digits allow up to 999, so "300" becomes 255.
		const int typed = m_typed_text.empty() ? 0 : std::atoi(m_typed_text.c_str());
		const unsigned value = unsigned(std::clamp(typed, 0, 255));
		set_component(*m_color, target, value);
		// The text and the reference are cleared, so that the next entry starts empty and populate
		// shows numbers again.
		m_typed_text.clear();
		m_typing_ref = 0;
		if (menu_item *const typed_item = item_of(*this, ref_of(target)))
		{
			typed_item->subtext = component_text(value);
			typed_item->flags = component_arrows(value);
		}
		return;
	}

	// Characters that arrive without a started entry have no effect.
	if (!m_typing)
		return;
	// Backspace and delete both remove the last character; with nothing typed they do nothing.
	if (ev.unichar == 8 || ev.unichar == 127)
	{
		if (!m_typed_text.empty())
		{
			const char *const end = m_typed_text.c_str() + m_typed_text.size();
			m_typed_text.resize(std::size_t(utf8_previous_char(end) - m_typed_text.c_str()));
		}
	}
	else if (uchar_is_digit(ev.unichar) && m_typed_text.size() < 3)
	{
		m_typed_text.push_back(char('0' + (ev.unichar - U'0')));
	}
	// Shown on the remembered item, with the cursor after the digits, whatever item the event came
	// from.
	if (menu_item *const typed_item = item_of(*this, ref_of(std::uintptr_t(m_typing_ref))))
		typed_item->subtext = m_typed_text + "_";
}

void menu_rgb_ui::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	vorn_ui_manager &mui = ui();
	const float B = mui.box_tb_border();
	const float L = mui.box_lr_border();

	// the colour's name above
	float W = std::max(x2 - x1, mui.get_string_width(m_title) + 2.0f * L);
	// The box is centred on the screen, whose width is 1: a width of 0.4 runs from 0.3 to 0.7. It
	// can be wider than the menu when the name is long.
	float left = 0.5f - W * 0.5f;
	mui.draw_outlined_box(container(), left, y1 - top, left + W, y1 - B, UI_GREEN_COLOR);
	mui.draw_text_full(container(), m_title, left + L, y1 - top + B, W - 2.0f * L, text_layout::JUSTIFY_CENTER, text_layout::WRAP_NEVER,
			vorn_ui_manager::NORMAL, mui.colors().text_color(), mui.colors().text_bg_color());

	// the swatch below: over black on its left half, over white on its right
	const std::string preview(tr("Color preview:"));
	const float w = mui.get_string_width(preview);
	W = std::max(x2 - x1, w + 2.0f * L);
	const float P = 0.5f - W * 0.5f;
	const float box_y1 = y2 + B;
	const float box_y2 = y2 + bottom;
	// The black box is also the left background of the swatch, so no separate black quad is
	// needed.
	mui.draw_outlined_box(container(), P, box_y1, P + W, box_y2, rgb_t::black());
	mui.draw_text_full(container(), preview, P + L, box_y1 + B, w + L, text_layout::JUSTIFY_CENTER, text_layout::WRAP_NEVER,
			vorn_ui_manager::NORMAL, rgb_t::white(), rgb_t::black());

	const float sx1 = P + 5.0f * L + w;
	const float sx2 = P + W - L;
	const float sy1 = box_y1 + B;
	const float sy2 = box_y2 - B;
	container().add_quad((sx1 + sx2) * 0.5f, sy1, sx2, sy2, rgb_t::white(), nullptr, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
	// Drawn last and blended by its alpha over both halves: an opaque colour looks the same on
	// each, a transparent one lets black and white show through.
	container().add_quad(sx1, sy1, sx2, sy2, *m_color, nullptr, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
}

//-------------------------------------------------
//  palette
//-------------------------------------------------

const std::pair<const char *, const char *> menu_palette_sel::s_palette[10] = {
	{ "White", "FFFFFFFF" },
	{ "Silver", "FFC0C0C0" },
	{ "Gray", "FF808080" },
	{ "Black", "FF000000" },
	{ "Red", "FFFF0000" },
	{ "Orange", "FFFFA500" },
	{ "Yellow", "FFFFFF00" },
	{ "Green", "FF00FF00" },
	{ "Blue", "FF0000FF" },
	{ "Violet", "FF8F00FF" },
};

menu_palette_sel::menu_palette_sel(vorn_ui_manager &mui, render_container &container, rgb_t &color) :
	menu(mui, container),
	m_target(color)
{
}

menu_palette_sel::~menu_palette_sel() = default;

void menu_palette_sel::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	// The subtext is more than a label, as handle reads the colour back from it. References are
	// the position plus one, to stay clear of null.
	for (std::size_t i = 0; i < std::size(s_palette); ++i)
		item_append(std::string(util::lang_translate("color-preset", s_palette[i].first)), std::string(s_palette[i].second),
				ITEM_COLOR_SWATCH, ref_of(i + 1));
	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_palette_sel::handle(const event *ev)
{
	if (!ev || !ev->itemref || ev->key != UI_SELECT || !ev->item)
		return;
	// The digits are alpha, red, green and blue: FFFFA500 gives 255, 255, 165 and 0. The write
	// goes straight to the colour being edited.
	m_target = rgb_t(std::uint32_t(std::strtoul(ev->item->subtext.c_str(), nullptr, 16)));
	// The editor below still shows the old channel values, so it has to be populated again before
	// it reappears.
	if (menu *const below = parent())
		below->reset(RESET_KEEP_REF);
	stack_pop(ui());
}

} // namespace ui
