// What the full system selector lists: the filtered systems, the search
// ranking or the favourites, then its extra items; and the list icons.
#include "frontend/ui/selector/selgame.h"

#include "emu/machine/machine.h"
#include "emu/media/fileio.h"
#include "emu/render/manager.h"
#include "emu/render/texture.h"
#include "frontend/favorites.h"
#include "frontend/ui/selector/icorender.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/translate.h"
#include "host/services/osd_file.h"
#include "util/corestr.h"
#include "util/language.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

bool is_bios_root(const char *name)
{
	// An unknown name gives a negative index, and the test before the cast keeps it from becoming
	// a huge position in the driver list.
	const int index = driver_list::find(name);
	return index >= 0 && (driver_list::driver(std::size_t(index)).flags & machine_flags::IS_BIOS_ROOT);
}

// a clone for the icons and the clone colour: its parent is missing or is
// not a BIOS root
bool counts_as_clone(const game_driver &driver)
{
	// A parent name of "0" means there is no parent; it is answered first because the line below
	// returns true for a name it cannot find.
	if (!std::strcmp(driver.parent, "0"))
		return false;
	return driver_list::find(driver.parent) < 0 || !is_bios_root(driver.parent);
}

} // anonymous namespace

// Builds the rows anew and looks on the way for two of them: the one to select again, by the name
// in reselect_last, and the remembered one, by address. The variable reselect holds a row index,
// so i has to go up once for each appended row.
void menu_select_game::populate(float &customtop, float &custombottom)
{
	// The entries stay but lose their textures, and get_icon_texture loads an entry without a
	// texture again.
	for (auto &entry : m_icon_cache)
		entry.second.texture.reset();
	m_image_reload = true;

	m_system_list.wait_available(system_list::READY_FILTER_DATA);
	machine_filter_data &data = m_system_list.filter_sets();
	int reselect = -1;
	bool remembered_listed = false;

	if (data.current_filter() == machine_filter::FAVORITES)
	{
		// A remembered reference points to a ui_software_info among the favourites and to a
		// ui_system_info otherwise, so it is dropped when the list changes its kind.
		if (!m_showing_favorites)
			m_remembered_ref = nullptr;
		m_showing_favorites = true;
		m_search.clear();
		m_list_records.clear();
		int i = 0;
		if (favorite_manager *const mfav = favorites())
		{
			mfav->for_each_sorted([&] (const ui_software_info &info) {
				void *const ref = const_cast<ui_software_info *>(&info);
				if (reselect < 0 && info.short_name == reselect_last::s_driver)
					reselect = i;
				if (ref == m_remembered_ref)
					remembered_listed = true;
				if (info.start_empty)
				{
					const std::uint32_t flags = (info.driver && counts_as_clone(*info.driver)) ? ITEM_ALT_SUBTEXT : 0;
					item_append(info.long_name, flags, ref);
				}
				else
				{
					item_append(info.long_name, info.device_type, info.parent_name.empty() ? 0 : ITEM_ALT_SUBTEXT, ref);
				}
				++i;
			});
		}
	}
	else
	{
		if (m_showing_favorites)
			m_remembered_ref = nullptr;
		m_list_records.clear();
		m_showing_favorites = false;

		const auto held = data.filters().find(data.current_filter());
		// A filter that has no entry in the set leaves this null, and then every system passes.
		const machine_filter *const flt = (held != data.filters().end()) ? held->second.get() : nullptr;
		if (!m_search.empty())
		{
			populate_search();
			if (!flt)
			{
				const std::size_t count = std::min(SEARCH_LIST_SIZE, m_search_results.size());
				for (std::size_t r = 0; r < count; ++r)
					m_list_records.emplace_back(m_search_results[r].second);
			}
			else
			{
				// The filter runs along the whole ranking, not just its first 200 results: if one
				// system in ten passes, about 2000 are tried to fill the list.
				for (const auto &result : m_search_results)
				{
					if (m_list_records.size() >= SEARCH_LIST_SIZE)
						break;
					if (flt->apply(result.second.get()))
						m_list_records.emplace_back(result.second);
				}
			}
		}
		else
		{
			m_system_list.wait_available(system_list::READY_SORTED);
			for (const ui_system_info &info : m_system_list.sorted())
				if (!flt || flt->apply(info))
					m_list_records.emplace_back(info);
		}

		int i = 0;
		for (const ui_system_info &info : m_list_records)
		{
			void *const ref = const_cast<ui_system_info *>(&info);
			if (reselect < 0 && reselect_last::s_driver == info.driver->name)
				reselect = i;
			if (ref == m_remembered_ref)
				remembered_listed = true;
			item_append(info.title, info.clone ? ITEM_ALT_SUBTEXT : 0, ref);
			++i;
		}
	}

	if (menu::stack_has_special_main_menu(ui()))
	{
		item_append(ITEM_TYPE_SEPARATOR, 0);
		item_append(tr("Configure Options"), std::string(), 0, reinterpret_cast<void *>(CONFIGURE_OPTIONS_REF));
		item_append(tr("Configure Machine"), std::string(), 0, reinterpret_cast<void *>(CONFIGURE_MACHINE_REF));
		// Counts the separator and the two entries. The number is also the bound by which
		// get_selection_ptr tells these rows from records: the references 1 and 2 do not exceed 3,
		// a record's address does.
		m_extra_items = 3;
		// A remembered system that the new filter or search no longer lists gives way to the first
		// row.
		if (m_remembered_ref && !remembered_listed)
			m_remembered_ref = items().empty() ? nullptr : items()[0].ref;
	}
	else
	{
		m_extra_items = 0;
	}

	const float border = 0.25f * ui().target_font_height();
	const float line_height = ui().get_line_height();
	customtop = border * 5.0f + 3.0f * line_height;
	custombottom = border * 3.0f + 4.0f * line_height;

	if (reselect >= 0)
	{
		set_selected_index(reselect);
		if (ui_globals::visible_main_lines)
			set_top_line(reselect - ui_globals::visible_main_lines / 2);
		else
			set_top_line(reselect ? reselect - 1 : 0);
		// A record that still names a software item is kept; one with only a system has been used
		// up here.
		if (reselect_last::s_software.empty())
			reselect_last::reset();
	}
	else
	{
		reselect_last::reset();
	}
}

void menu_select_game::populate_search()
{
	// The vector is filled once and then rescored in place, so systems with equal scores keep the
	// order of the previous ranking, which at first is that of the sorted list.
	if (m_search_results.empty())
	{
		m_system_list.wait_available(system_list::READY_SORTED);
		m_search_results.reserve(m_system_list.sorted().size());
		for (const ui_system_info &info : m_system_list.sorted())
			m_search_results.emplace_back(1.0, std::cref(info));
	}

	const std::u32string key = fold_search_text(m_search);

	static constexpr system_list::available STAGES[] = {
		system_list::READY_SEARCH_SHORT_NAME, system_list::READY_SEARCH_TITLE, system_list::READY_SEARCH_MAKER_TITLE,
		system_list::READY_SEARCH_DEFAULT_TITLE, system_list::READY_SEARCH_MAKER_DEFAULT_TITLE };
	// Nothing waits for these stages: a search uses the texts that are ready now, and a later one
	// adds the bits of those finished since.
	for (system_list::available stage : STAGES)
		if (m_system_list.has_stages(stage))
			m_search_fields |= stage;

	rank_search_results(m_search_results, key, m_search_fields);
}

// The lowest distance over the texts counts. With 0.4 for the short name, 0.25 for the title and
// 0.6 for maker and title, the system scores 0.25. After an exact match no further distance is
// computed.
void rank_search_results(std::vector<search_result> &results, const std::u32string &key, unsigned fields)
{
	for (auto &result : results)
	{
		const ui_system_info &info = result.second.get();
		double score = 1.0;
		const auto take = [&score, &key] (const std::u32string &text) {
			if (score != 0.0)
				score = std::min(score, util::edit_distance(key, text));
		};
		if (fields & system_list::READY_SEARCH_SHORT_NAME)
			score = util::edit_distance(key, info.search_short_name);
		// The readings depend on no bit in fields, only on the record having one.
		if (score != 0.0 && !info.search_title_reading.empty())
		{
			take(info.search_title_reading);
			take(info.search_maker_title_reading);
		}
		if (fields & system_list::READY_SEARCH_TITLE)
			take(info.search_title);
		if (fields & system_list::READY_SEARCH_MAKER_TITLE)
			take(info.search_maker_title);
		if ((fields & system_list::READY_SEARCH_DEFAULT_TITLE) && !info.search_default_title.empty())
		{
			take(info.search_default_title);
			if (fields & system_list::READY_SEARCH_MAKER_DEFAULT_TITLE)
				take(info.search_maker_default_title);
		}
		result.first = score;
	}
	std::stable_sort(results.begin(), results.end(), [] (const search_result &a, const search_result &b) { return a.first < b.first; });
}

// The reference must be a record of the list now shown, since m_showing_favorites alone decides
// which type it is cast to.
render_texture *menu_select_game::get_icon_texture(int linenum, void *selectedref)
{
	(void)linenum;
	const game_driver *driver = nullptr;
	if (m_showing_favorites)
		driver = static_cast<const ui_software_info *>(selectedref)->driver;
	else
		driver = static_cast<const ui_system_info *>(selectedref)->driver;
	if (!driver)
		return nullptr;

	texture_and_bitmap *entry = m_icon_cache.find(driver);
	if (!entry || !entry->texture)
	{
		if (m_icon_search_path.empty())
			m_icon_search_path = make_icon_paths(nullptr);
		if (!entry)
			entry = &m_icon_cache.insert(driver, texture_and_bitmap(machine()));
		else
			entry->texture.reset(machine().render().texture_alloc());

		bitmap_argb32 tmp;
		emu_file snapfile(std::string(m_icon_search_path), OPEN_FLAG_READ);
		// A false result from open means success, here and for the parent below.
		if (!snapfile.open(std::string(driver->name) + ".ico"))
		{
			render_load_ico_highest_detail(snapfile, tmp);
			snapfile.close();
		}
		// A clone without a usable icon of its own borrows its parent's; a system directly under a
		// BIOS root does not.
		if (!tmp.valid() && counts_as_clone(*driver) && !snapfile.open(std::string(driver->parent) + ".ico"))
		{
			render_load_ico_highest_detail(snapfile, tmp);
			snapfile.close();
		}
		scale_icon(std::move(tmp), *entry);
	}
	// An entry with a texture but no valid bitmap gives null here on later calls too, without
	// another look at the disk.
	return entry->bitmap.valid() ? entry->texture.get() : nullptr;
}

} // namespace ui
