// Folder settings: the table of folder options, the display of one
// option's folders, the browser that adds or changes one and the removal
// of one from a list.
#include "frontend/ui/settings/dirmenu.h"

#include "frontend/ui/drawing.h"
#include "frontend/ui/media/filecreate.h"
#include "frontend/ui/menuitem.h"
#include "frontend/ui/selector/selmenu.h"
#include "frontend/ui/translate.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/media/fileio.h"
#include "host/services/osd_file.h"
#include "util/language.h"
#include "util/text/strformat.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace ui {

const std::array<folder_entry, 31> s_folders = { {
	{ "ROMs", "rompath", FOLDER_ADD },
	{ "Software Media", "swpath", FOLDER_CHANGE },
	{ "Sound Samples", "samplepath", FOLDER_ADD },
	{ "Artwork", "artpath", FOLDER_ADD },
	{ "Crosshairs", "crosshairpath", FOLDER_ADD },
	{ "Cheat Files", "cheatpath", FOLDER_ADD },
	{ "Plugins", "pluginspath", FOLDER_ADD },
	{ "UI Translations", "languagepath", FOLDER_CHANGE },
	{ "INIs", "inipath", FOLDER_ADD },
	{ "UI Settings", "ui_path", FOLDER_CHANGE },
	{ "Plugin Data", "homepath", FOLDER_CHANGE },
	{ "DATs", "historypath", FOLDER_ADD },
	{ "Category INIs", "categorypath", FOLDER_CHANGE },
	{ "Snapshots", "snapshot_directory", FOLDER_ADD },
	{ "Icons", "icons_directory", FOLDER_ADD },
	{ "Control Panels", "cpanels_directory", FOLDER_ADD },
	{ "Cabinets", "cabinets_directory", FOLDER_ADD },
	{ "Marquees", "marquees_directory", FOLDER_ADD },
	{ "PCBs", "pcbs_directory", FOLDER_ADD },
	{ "Flyers", "flyers_directory", FOLDER_ADD },
	{ "Title Screens", "titles_directory", FOLDER_ADD },
	{ "Game Endings", "ends_directory", FOLDER_ADD },
	{ "Bosses", "bosses_directory", FOLDER_ADD },
	{ "Artwork Previews", "artwork_preview_directory", FOLDER_ADD },
	{ "Select", "select_directory", FOLDER_ADD },
	{ "Game Over Screens", "gameover_directory", FOLDER_ADD },
	{ "HowTo", "howto_directory", FOLDER_ADD },
	{ "Logos", "logos_directory", FOLDER_ADD },
	{ "Scores", "scores_directory", FOLDER_ADD },
	{ "Versus", "versus_directory", FOLDER_ADD },
	{ "Covers", "covers_directory", FOLDER_ADD } } };

namespace {

const char *label_of(int row) { return util::lang_translate("path-option", s_folders[std::size_t(row)].label); }

// a row's option lives in the UI set when that set has it
bool is_ui_option(vorn_ui_manager &mui, int row)
{
	return mui.options().exists(s_folders[std::size_t(row)].option);
}

core_options &option_set(vorn_ui_manager &mui, int row)
{
	if (is_ui_option(mui, row))
		return mui.options();
	return mui.machine().options();
}

std::string option_value(vorn_ui_manager &mui, int row)
{
	const char *const value = option_set(mui, row).value(s_folders[std::size_t(row)].option);
	return value ? value : "";
}

std::vector<std::string> split_folders(const std::string &value)
{
	std::vector<std::string> result;
	path_iterator path(value);
	std::string folder;
	while (path.next(folder))
		result.push_back(folder);
	return result;
}

std::string join_folders(const std::vector<std::string> &folders)
{
	std::string result;
	for (std::size_t i = 0; i < folders.size(); ++i)
	{
		if (i)
			result += ';';
		result += folders[i];
	}
	return result;
}

// A UI option is always set; an emulator option only when the value
// changes, so that an unchanged one keeps its priority.
void set_folder_option(vorn_ui_manager &mui, int row, std::string &&value)
{
	const char *const name = s_folders[std::size_t(row)].option;
	core_options &options = option_set(mui, row);
	if (!is_ui_option(mui, row))
	{
		const char *const current = options.value(name);
		if (current && value == current)
			return;
	}
	try
	{
		options.set_value(name, std::move(value), emu_options::PRIORITY_CMDLINE);
	}
	catch (const options_exception &err)
	{
		mui.machine().popup_message("%s", err.message());
	}
}

void draw_header(menu &m, const std::string &text, float x1, float x2, float y1, float y2, text_layout::word_wrapping wrap)
{
	m.draw_text_box(&text, &text + 1, x1, x2, y1, y2, text_layout::text_justify::CENTER, wrap, false,
			m.ui().colors().text_color(), HEADER_COLOR, 1.0f);
}

} // anonymous namespace


//-------------------------------------------------
//  the list of folder kinds
//-------------------------------------------------

menu_directory::menu_directory(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
}

menu_directory::~menu_directory()
{
	ui().save_ui_options();
	ui_globals::reset = true;
}

void menu_directory::populate(float &customtop, float &custombottom)
{
	(void)custombottom;
	for (std::size_t row = 0; row < s_folders.size(); ++row)
		item_append(label_of(int(row)), 0, ref_of(std::uintptr_t(s_folders[row].action)));
	item_append(ITEM_TYPE_SEPARATOR);
	customtop = ui().get_line_height() + 3.0f * ui().box_tb_border();
}

void menu_directory::handle(const event *ev)
{
	if (!ev || !ev->itemref || ev->key != UI_SELECT)
		return;
	const int row = selected_index();
	if (row >= 0 && std::size_t(row) < s_folders.size())
		menu::stack_push<menu_display_actual>(ui(), container(), row);
}

void menu_directory::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	(void)bottom;
	(void)y2;
	draw_header(*this, tr("Folders Setup"), x1, x2, y1 - top, y1 - ui().box_tb_border(), text_layout::word_wrapping::TRUNCATE);
}


//-------------------------------------------------
//  the folders of one option
//-------------------------------------------------

menu_display_actual::menu_display_actual(vorn_ui_manager &mui, render_container &container, int row) :
	menu(mui, container),
	m_row(row)
{
}

menu_display_actual::~menu_display_actual() = default;

void menu_display_actual::populate(float &customtop, float &custombottom)
{
	(void)custombottom;
	m_heading = util::string_format(tr("Current %1$s Folders"), label_of(m_row));
	m_path_value = option_value(ui(), m_row);
	m_folder_list = split_folders(m_path_value);

	const bool change = s_folders[std::size_t(m_row)].action == FOLDER_CHANGE;
	item_append(change ? tr("Change Folder") : tr("Add Folder"), 0, ref_of(1));
	if (m_folder_list.size() > 1)
		item_append(tr("Remove Folder"), 0, ref_of(2));
	item_append(ITEM_TYPE_SEPARATOR);

	const float tb = ui().box_tb_border();
	customtop = 6.0f * tb + float(m_folder_list.size() + 1) * ui().get_line_height();
}

void menu_display_actual::handle(const event *ev)
{
	if (!ev || !ev->itemref || ev->key != UI_SELECT)
		return;
	if (ev->itemref == ref_of(1))
		menu::stack_push<menu_add_change_folder>(ui(), container(), m_row);
	else if (ev->itemref == ref_of(2))
		menu::stack_push<menu_remove_folder>(ui(), container(), m_row);
}

void menu_display_actual::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	(void)bottom;
	(void)y2;
	const float tb = ui().box_tb_border();
	const float lh = ui().get_line_height();
	const float width = draw_text_box(m_folder_list.begin(), m_folder_list.end(), x1, x2,
			y1 - 3.0f * tb - float(m_folder_list.size()) * lh, y1 - tb,
			text_layout::text_justify::CENTER, text_layout::word_wrapping::TRUNCATE, false,
			ui().colors().text_color(), ui().colors().background_color(), 1.0f);
	draw_header(*this, m_heading, 0.5f * (1.0f - width), 0.5f * (1.0f + width), y1 - top, y1 - top + lh + 2.0f * tb,
			text_layout::word_wrapping::TRUNCATE);
}


//-------------------------------------------------
//  the folder browser
//-------------------------------------------------

menu_add_change_folder::menu_add_change_folder(vorn_ui_manager &mui, render_container &container, int row) :
	menu(mui, container),
	m_row(row),
	m_change(s_folders[std::size_t(row)].action == FOLDER_CHANGE),
	m_folder_list(split_folders(option_value(mui, row)))
{
	if (osd_get_full_path(m_current_path, "."))
		m_current_path = std::string(1, '.');
}

menu_add_change_folder::~menu_add_change_folder() = default;

void menu_add_change_folder::populate(float &customtop, float &custombottom)
{
	std::uintptr_t ref = 0;
	for (const std::string &volume : osd_get_volume_names())
		item_append(volume, "[DRIVE]", 0, ref_of(++ref));

	// one element, whatever separators the folder's name holds
	file_enumerator path(std::vector<std::string>{ m_current_path });
	for (const osd::directory::entry *dirent = path.next(); dirent; dirent = path.next())
	{
		if (dirent->type != osd::directory::entry::entry_type::DIR || !dirent->name || !std::strcmp(dirent->name, "."))
			continue;
		item_append(dirent->name, "[DIR]", 0, ref_of(++ref));
	}
	item_append(ITEM_TYPE_SEPARATOR);

	const float tb = ui().box_tb_border();
	const float lh = ui().get_line_height();
	customtop = 2.0f * lh + 3.0f * tb;
	custombottom = lh + 3.0f * tb;
}

void menu_add_change_folder::handle(const event *ev)
{
	if (!ev || !ev->itemref)
		return;
	if (ev->key == UI_SELECT)
	{
		if (ev->item)
			enter(*ev->item);
	}
	else if (ev->key == UI_CANCEL)
	{
		m_search_text.clear();
	}
	else if (ev->key == UI_SPECIAL)
	{
		if (ev->unichar == 9)
			set_and_close();
		else
			type(ev->unichar);
	}
}

void menu_add_change_folder::enter(const menu_item &item)
{
	if (item.text == "..")
	{
		// a path left ending in '/' by an earlier step still goes up
		std::string path = m_current_path;
		if (path.size() > 1 && path.back() == '/')
			path.pop_back();
		if (std::count(path.begin(), path.end(), '/') >= 2)
			m_current_path = path.substr(0, path.rfind('/') + 1);
	}
	else if (item.subtext == "[DRIVE]")
	{
		m_current_path = item.text;
	}
	else
	{
		if (m_current_path.empty() || m_current_path.back() != '/')
			m_current_path += '/';
		m_current_path += item.text;
	}
	m_search_text.clear();
	reset(RESET_SELECT_FIRST);
}

void menu_add_change_folder::type(char32_t unichar)
{
	if (!input_character(m_search_text, ~0U, unichar, [] (char32_t c) { return uchar_is_printable(c); }))
		return;

	if (!m_search_text.empty())
	{
		const int count = int(items().size());
		const int start = std::clamp(selected_index(), 0, std::max(count - 1, 0));
		std::size_t best = 0;
		for (int n = 0; n < count; ++n)
		{
			const int index = (start + n) % count;
			const menu_item &item = items()[std::size_t(index)];
			if (!item.ref)
				continue;
			const std::size_t score = typeahead_match_length(m_search_text, item.text);
			if (score > best)
			{
				best = score;
				set_selected_index(index);
			}
		}
	}
	set_top_line(selected_index() - visible_lines() / 2);
}

void menu_add_change_folder::set_and_close()
{
	if (m_change)
	{
		set_folder_option(ui(), m_row, std::string(m_current_path));
	}
	else
	{
		m_folder_list.push_back(m_current_path);
		set_folder_option(ui(), m_row, join_folders(m_folder_list));
	}
	if (parent())
		parent()->reset(RESET_SELECT_FIRST);
	menu::stack_pop(ui());
}

void menu_add_change_folder::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	const char *const format = m_change ? tr("Change %1$s Folder - Search: %2$s_") : tr("Add %1$s Folder - Search: %2$s_");
	const std::string lines[] = { util::string_format(format, label_of(m_row), m_search_text), m_current_path };
	const float tb = ui().box_tb_border();
	draw_text_box(std::begin(lines), std::end(lines), x1, x2, y1 - top, y1 - tb,
			text_layout::text_justify::CENTER, text_layout::word_wrapping::NEVER, false,
			ui().colors().text_color(), HEADER_COLOR, 1.0f);

	const std::string footer = tr("Press TAB to set");
	draw_text_box(&footer, &footer + 1, x1, x2, y2 + tb, y2 + bottom,
			text_layout::text_justify::CENTER, text_layout::word_wrapping::TRUNCATE, false,
			ui().colors().text_color(), ui().colors().background_color(), 1.0f);
}


//-------------------------------------------------
//  removing one folder of a list
//-------------------------------------------------

menu_remove_folder::menu_remove_folder(vorn_ui_manager &mui, render_container &container, int row) :
	menu(mui, container),
	m_path_value(option_value(mui, row)),
	m_row(row),
	m_folder_list(split_folders(m_path_value))
{
}

menu_remove_folder::~menu_remove_folder() = default;

void menu_remove_folder::populate(float &customtop, float &custombottom)
{
	(void)custombottom;
	std::uintptr_t ref = 0;
	for (const std::string &folder : m_folder_list)
		item_append(folder, 0, ref_of(++ref));
	item_append(ITEM_TYPE_SEPARATOR);
	customtop = ui().get_line_height() + 3.0f * ui().box_tb_border();
}

void menu_remove_folder::handle(const event *ev)
{
	if (!ev || !ev->itemref || ev->key != UI_SELECT)
		return;
	const std::size_t index = std::uintptr_t(ev->itemref) - 1;
	if (index >= m_folder_list.size())
		return;
	m_folder_list.erase(m_folder_list.begin() + std::ptrdiff_t(index));
	set_folder_option(ui(), m_row, join_folders(m_folder_list));
	if (parent())
		parent()->reset(RESET_KEEP_REF);
	menu::stack_pop(ui());
}

void menu_remove_folder::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	(void)bottom;
	(void)y2;
	draw_header(*this, util::string_format(tr("Remove %1$s Folder"), label_of(m_row)), x1, x2, y1 - top, y1 - ui().box_tb_border(),
			text_layout::word_wrapping::TRUNCATE);
}

} // namespace ui
