#include "frontend/ui/media/filesel.h"

#include "frontend/ui/media/filecreate.h"

#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "emu/machine/machine.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/language.h"
#include "util/text/unicode.h"
#include "util/archive/zip_path.h"

#include <algorithm>

namespace ui {

menu_file_selector::menu_file_selector(vorn_ui_manager &mui, render_container &container, device_image_interface *image,
		std::string &current_directory, std::string &current_file,
		bool has_empty, bool has_softlist, bool has_create, result &result) :
	menu(mui, container),
	m_image(image),
	m_current_directory(current_directory),
	m_current_file(current_file),
	m_has_empty(has_empty),
	m_has_softlist(has_softlist),
	m_has_create(has_create),
	m_result(result)
{
	(void)m_image;
	set_process_flags(PROCESS_NO_PAUSE_KEY);
}

menu_file_selector::~menu_file_selector() = default;

void menu_file_selector::custom_render(void *selectedref, float top, float bottom, float origx1, float origy1, float origx2, float origy2)
{
	(void)selectedref;
	(void)bottom;
	(void)origy2;
	text_layout layout = ui().create_layout(container(), 1.0f, text_layout::JUSTIFY_LEFT, text_layout::WRAP_WORD);
	layout.add_text(m_current_directory, text_layout::char_style{ rgb_t(0xffffffffU), rgb_t(0x00000000U), 1.0f });

	float x1, y1, x2, y2;
	extra_text_position(origx1, origx2, origy1, top, layout, -1, x1, y1, x2, y2);
	ui().draw_outlined_box(container(), x1, y1, x2, y2, ui().colors().background_color());

	const float textx = x1 + ui().box_tb_border() * machine().render().ui_aspect(&container());
	const float texty = y1 + ui().box_tb_border();

	m_hover_directory.clear();
	std::size_t start = 0, span = 0;
	if (mouse_hit() && layout.hit_test(mouse_x() - textx, mouse_y() - texty, start, span)
			&& m_current_directory.compare(start, span, "/") != 0)
	{
		const std::string &dir = m_current_directory;
		const std::size_t slash = dir.rfind('/', start);
		const std::size_t first = slash == std::string::npos ? 0 : slash + 1;
		const std::size_t last = dir.find('/', start + span);
		if (last != std::string::npos)
			m_hover_directory = dir.substr(0, last + 1);
		rgb_t fg = ui().colors().mouseover_color();
		rgb_t bg = ui().colors().mouseover_bg_color();
		layout.restyle(first, (last == std::string::npos ? dir.size() : last) - first, &fg, &bg);
	}

	layout.emit(container(), textx, texty);
}

bool menu_file_selector::custom_mouse_down()
{
	if (m_hover_directory.empty())
		return false;
	m_current_directory = m_hover_directory;
	reset(RESET_SELECT_FIRST);
	return true;
}

menu_file_selector::file_selector_entry &menu_file_selector::append_entry(file_selector_entry_type type,
		const std::string &basename, const std::string &fullpath)
{
	return m_entrylist.emplace_back(file_selector_entry{ type, basename, fullpath });
}

menu_file_selector::file_selector_entry *menu_file_selector::append_dirent_entry(const osd::directory::entry *dirent)
{
	file_selector_entry_type type;
	switch (dirent->type)
	{
	case osd::directory::entry::entry_type::FILE: type = file_selector_entry_type::FILE; break;
	case osd::directory::entry::entry_type::DIR: type = file_selector_entry_type::DIRECTORY; break;
	default: return nullptr;
	}
	return &append_entry(type, dirent->name, util::zippath_combine(m_current_directory, dirent->name));
}

void menu_file_selector::append_entry_menu_item(const file_selector_entry *entry)
{
	std::string text, subtext;
	switch (entry->type)
	{
	case file_selector_entry_type::EMPTY: text = util::lang_translate("[empty slot]"); break;
	case file_selector_entry_type::CREATE: text = util::lang_translate("[create]"); break;
	case file_selector_entry_type::SOFTWARE_LIST: text = util::lang_translate("[software list]"); break;
	case file_selector_entry_type::DRIVE: text = entry->basename; subtext = "[DRIVE]"; break;
	case file_selector_entry_type::DIRECTORY: text = entry->basename; subtext = "[DIR]"; break;
	case file_selector_entry_type::FILE: text = entry->basename; subtext = "[FILE]"; break;
	}
	item_append(std::move(text), std::move(subtext), 0, const_cast<file_selector_entry *>(entry));
}

void menu_file_selector::select_item(const file_selector_entry &entry)
{
	switch (entry.type)
	{
	case file_selector_entry_type::EMPTY:
		m_result = result::EMPTY;
		stack_pop(ui());
		break;

	case file_selector_entry_type::CREATE:
		m_result = result::CREATE;
		stack_pop(ui());
		break;

	case file_selector_entry_type::SOFTWARE_LIST:
		m_result = result::SOFTLIST;
		stack_pop(ui());
		break;

	case file_selector_entry_type::DRIVE:
	case file_selector_entry_type::DIRECTORY:
		{
			util::zippath_directory::ptr dir;
			const std::error_condition err = util::zippath_directory::open(entry.fullpath, dir);
			if (err)
			{
				ui().popup_time_string(1, util::string_format(util::lang_translate("Error accessing %s"), entry.fullpath));
			}
			else
			{
				// the entry lives in the list the reset empties
				m_current_directory = std::string(entry.fullpath);
				reset(RESET_SELECT_FIRST);
			}
		}
		break;

	case file_selector_entry_type::FILE:
		m_current_file = entry.fullpath;
		m_result = result::FILE;
		stack_pop(ui());
		break;
	}
}

void menu_file_selector::type_search_char(char32_t ch)
{
	if (ch == 8 || ch == 0x7f)
	{
		if (m_filename.empty())
			return;
		input_character(m_filename, ~0U, ch, nullptr);
	}
	else if (ch < 0x20 || !uchar_is_printable(ch) || !input_character(m_filename, ~0U, ch, nullptr))
	{
		return;
	}

	ui().popup_time_string(5, m_filename);

	const file_selector_entry *const selected = static_cast<const file_selector_entry *>(selection_ref());
	if (selected && !core_strnicmp(selected->basename.c_str(), m_filename.c_str(), m_filename.size()))
		return;

	const file_selector_entry *const best = typeahead_best(m_entrylist, selected, m_filename,
			[] (const file_selector_entry &entry) -> const std::string & { return entry.basename; });

	if (best && best != selected)
	{
		set_selection(const_cast<file_selector_entry *>(best));
		set_top_line(selected_index() - visible_lines() / 2);
	}
}

void menu_file_selector::populate(float &customtop, float &custombottom)
{
	(void)custombottom;
	m_entrylist.clear();
	util::zippath_directory::ptr directory;
	const std::error_condition err = util::zippath_directory::open(m_current_directory, directory);

	std::size_t selected_entry = ~std::size_t(0);
	if (m_has_empty)
		append_entry(file_selector_entry_type::EMPTY, std::string(), std::string());
	if (m_has_create && !err && !directory->is_archive())
		append_entry(file_selector_entry_type::CREATE, std::string(), std::string());
	if (m_has_softlist)
	{
		append_entry(file_selector_entry_type::SOFTWARE_LIST, std::string(), std::string());
		selected_entry = m_entrylist.size() - 1;
	}
	for (const std::string &volume : osd_get_volume_names())
		append_entry(file_selector_entry_type::DRIVE, volume, volume);
	const std::size_t first = m_entrylist.size();

	if (err)
	{
		osd_printf_verbose("menu_file_selector::populate: error opening directory '%s' (%s:%d %s)\n",
				m_current_directory, err.category().name(), err.value(), err.message());
	}
	else
	{
		for (const osd::directory::entry *dirent = directory->readdir(); dirent; dirent = directory->readdir())
		{
			if (!append_dirent_entry(dirent))
				continue;
			const file_selector_entry &entry = m_entrylist.back();
			if (selected_entry == ~std::size_t(0) && entry.basename != "..")
				selected_entry = m_entrylist.size() - 1;
			if (!core_stricmp(m_current_file.c_str(), entry.basename.c_str()))
				selected_entry = m_entrylist.size() - 1;
		}
	}
	directory.reset();

	// the parent entry stays right after the drives
	const file_selector_entry *chosen = selected_entry < m_entrylist.size() ? &m_entrylist[selected_entry] : nullptr;
	file_selector_entry chosen_copy;
	if (chosen)
		chosen_copy = *chosen;
	if (m_entrylist.size() > first + 2)
	{
		// each name decoded once, not once per comparison
		std::vector<std::pair<std::wstring, file_selector_entry>> keyed;
		keyed.reserve(m_entrylist.size() - first - 1);
		for (auto it = m_entrylist.begin() + first + 1; it != m_entrylist.end(); ++it)
			keyed.emplace_back(wide_name(it->basename), std::move(*it));
		std::sort(keyed.begin(), keyed.end(), [] (const auto &a, const auto &b) { return collate_wide(a.first, b.first) < 0; });
		auto out = m_entrylist.begin() + first + 1;
		for (auto &k : keyed)
			*out++ = std::move(k.second);
	}

	const file_selector_entry *select = nullptr;
	for (const file_selector_entry &entry : m_entrylist)
	{
		append_entry_menu_item(&entry);
		if (chosen && !select && entry.type == chosen_copy.type && entry.basename == chosen_copy.basename
				&& entry.fullpath == chosen_copy.fullpath)
			select = &entry;
	}
	if (select)
		set_selection(const_cast<file_selector_entry *>(select));

	customtop = ui().get_line_height() + 3.0f * ui().box_tb_border();
}

void menu_file_selector::handle(const event *ev)
{
	if (!ev)
		return;
	if (ev->key == UI_CANCEL)
	{
		if (!m_filename.empty())
		{
			m_filename.clear();
			ui().popup_time_string(5, m_filename);
		}
	}
	else if (ev->key == UI_SPECIAL)
	{
		type_search_char(ev->unichar);
	}
	else if (ev->key == UI_SELECT && ev->itemref)
	{
		// a folder chosen rebuilds the list the entry lives in
		const file_selector_entry entry = *static_cast<const file_selector_entry *>(ev->itemref);
		select_item(entry);
		m_filename.clear();
	}
}

menu_select_rw::menu_select_rw(vorn_ui_manager &mui, render_container &container, bool can_write, result &result) :
	menu(mui, container), m_can_write(can_write), m_result(result)
{
}

menu_select_rw::~menu_select_rw() = default;

void menu_select_rw::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	item_append(util::lang_translate("Select access mode"), ITEM_DISABLED, nullptr);
	item_append(util::lang_translate("Read-only"), 0, itemref_from_result(result::READONLY));
	if (m_can_write)
		item_append(util::lang_translate("Read-write"), 0, itemref_from_result(result::READWRITE));
	item_append(util::lang_translate("Read this image, write to another image"), 0, itemref_from_result(result::WRITE_OTHER));
	item_append(util::lang_translate("Read this image, write to diff"), 0, itemref_from_result(result::WRITE_DIFF));
}

void menu_select_rw::handle(const event *ev)
{
	if (!ev || ev->key != UI_SELECT || !ev->itemref)
		return;
	m_result = result_from_itemref(ev->itemref);
	stack_pop(ui());
}

} // namespace ui
