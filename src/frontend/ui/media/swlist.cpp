#include "frontend/ui/media/swlist.h"

#include "frontend/ui/media/filecreate.h"

#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/media/softlist.h"
#include "emu/media/softlist_dev.h"
#include "util/corestr.h"
#include "util/language.h"

#include <cstring>

namespace ui {

namespace {

void *const ITEMREF_SWITCH_ITEM_ORDERING = reinterpret_cast<void *>(std::uintptr_t(1));

bool any_character(char32_t) { return true; }

// a list is offered when some part of some item fits the interface
bool has_fitting_part(software_list_device &swlist, const char *interface)
{
	if (!interface)
		return false;
	for (const software_info &swinfo : swlist.get_info())
		for (const software_part &part : swinfo.parts())
			if (part.matches_interface(interface))
				return true;
	return false;
}

} // anonymous namespace

bool is_valid_softlist_part_char(char32_t ch)
{
	return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

menu_software_parts::menu_software_parts(vorn_ui_manager &mui, render_container &container, const software_info *info,
		const char *interface, const software_part **part, bool other_opt, result &result) :
	menu(mui, container), m_info(info), m_interface(interface), m_selected_part(part), m_other_opt(other_opt), m_result(result)
{
}

menu_software_parts::~menu_software_parts() = default;

void menu_software_parts::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	m_entries.clear();

	if (m_other_opt)
	{
		const std::pair<result, const char *> others[] = {
			{ result::EMPTY, "[empty slot]" }, { result::FMGR, "[file manager]" }, { result::SWLIST, "[software list]" } };
		for (const auto &[value, text] : others)
		{
			software_part_menu_entry &entry = m_entries.emplace_back(software_part_menu_entry{ value, nullptr });
			item_append(util::lang_translate(text), 0, &entry);
		}
	}

	if (m_info)
		for (const software_part &swpart : m_info->parts())
		{
			if (!swpart.matches_interface(m_interface))
				continue;
			software_part_menu_entry &entry = m_entries.emplace_back(software_part_menu_entry{ result::ENTRY, &swpart });
			std::string subtext = swpart.name();
			if (const char *const id = swpart.feature("part_id"))
				subtext.append(" (").append(id).append(")");
			item_append(m_info->shortname(), std::move(subtext), 0, &entry);
		}

	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_software_parts::handle(const event *ev)
{
	if (!ev || ev->key != UI_SELECT || !ev->itemref)
		return;
	const software_part_menu_entry &entry = *static_cast<const software_part_menu_entry *>(ev->itemref);
	m_result = entry.type;
	*m_selected_part = entry.part;
	stack_pop(ui());
}

menu_software_list::menu_software_list(vorn_ui_manager &mui, render_container &container, software_list_device *swlist,
		const char *interface, std::string &result) :
	menu(mui, container), m_swlist(swlist), m_interface(interface), m_result(result)
{
	set_process_flags(PROCESS_NO_PAUSE_KEY);
}

menu_software_list::~menu_software_list() = default;

void menu_software_list::append_software_entry(const software_info &swinfo)
{
	for (const software_part &swpart : swinfo.parts())
		if (swpart.matches_interface(m_interface) && m_swlist->is_compatible(swpart) == software_compatibility::compatible)
		{
			m_entrylist.push_back(entry_info{ swinfo.shortname(), swinfo.longname() });
			return;
		}
}

void menu_software_list::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	if (m_entrylist.empty() && m_swlist)
		for (const software_info &swinfo : m_swlist->get_info())
			append_software_entry(swinfo);

	// std::list::sort is a stable merge sort
	if (m_ordered_by_shortname)
	{
		m_entrylist.sort([] (const entry_info &a, const entry_info &b) { return a.short_name < b.short_name; });
	}
	else
	{
		m_entrylist.sort([] (const entry_info &a, const entry_info &b) {
			const int order = collate_names(a.long_name, b.long_name);
			return order ? order < 0 : a.short_name < b.short_name;
		});
	}

	item_append(util::lang_translate("Switch Item Ordering"), 0, ITEMREF_SWITCH_ITEM_ORDERING);
	for (entry_info &entry : m_entrylist)
		item_append(entry.long_name, entry.short_name, 0, &entry);
	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_software_list::type_search_char(char32_t ch)
{
	if (!input_character(m_search, ~0U, ch, m_ordered_by_shortname ? &is_valid_softlist_part_char : &any_character))
		return;
	ui().popup_time_string(5, m_search);

	auto key = [this] (const entry_info &entry) -> const std::string & {
		return m_ordered_by_shortname ? entry.short_name : entry.long_name;
	};
	void *const selref = selection_ref();
	const entry_info *const selected = (selref && selref != ITEMREF_SWITCH_ITEM_ORDERING) ? static_cast<const entry_info *>(selref) : nullptr;
	if (selected && !core_strnicmp(key(*selected).c_str(), m_search.c_str(), m_search.size()))
		return;

	const entry_info *const best = typeahead_best(m_entrylist, selected, m_search, key);
	if (best && best != selected)
	{
		set_selection(const_cast<entry_info *>(best));
		set_top_line(selected_index() - visible_lines() / 2);
	}
}

void menu_software_list::handle(const event *ev)
{
	if (!ev)
		return;
	if (ev->key == UI_SPECIAL)
	{
		type_search_char(ev->unichar);
	}
	else if (ev->key == UI_CANCEL)
	{
		if (!m_search.empty())
		{
			m_search.clear();
			ui().popup_time_string(5, m_search);
		}
	}
	else if (ev->key == UI_SELECT && ev->itemref)
	{
		if (ev->itemref == ITEMREF_SWITCH_ITEM_ORDERING)
		{
			m_ordered_by_shortname = !m_ordered_by_shortname;
			m_search.clear();
			reset(RESET_KEEP_REF);
			machine().popup_message(m_ordered_by_shortname
					? util::lang_translate("Switched Order: entries now ordered by shortname")
					: util::lang_translate("Switched Order: entries now ordered by description"));
		}
		else
		{
			m_result = static_cast<const entry_info *>(ev->itemref)->short_name;
			stack_pop(ui());
		}
	}
}

menu_software::menu_software(vorn_ui_manager &mui, render_container &container, const char *interface, software_list_device **result) :
	menu(mui, container), m_interface(interface), m_result(result)
{
}

menu_software::~menu_software() = default;

void menu_software::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	const machine_config &config = machine().config();
	for (software_list_device &swlist : software_list_device_enumerator(config.root_device()))
		if (swlist.list_type() == software_list_kind::own && !swlist.get_info().empty() && has_fitting_part(swlist, m_interface))
			item_append(swlist.description(), 0, &swlist);

	bool have_compatible = false;
	for (software_list_device &swlist : software_list_device_enumerator(config.root_device()))
		if (swlist.list_type() == software_list_kind::compatible && !swlist.get_info().empty() && has_fitting_part(swlist, m_interface))
		{
			if (!have_compatible)
				item_append(util::lang_translate("[compatible lists]"), ITEM_DISABLED, nullptr);
			have_compatible = true;
			item_append(swlist.description(), 0, &swlist);
		}

	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_software::handle(const event *ev)
{
	if (!ev || ev->key != UI_SELECT || !ev->itemref)
		return;
	*m_result = static_cast<software_list_device *>(ev->itemref);
	stack_pop(ui());
}

} // namespace ui
