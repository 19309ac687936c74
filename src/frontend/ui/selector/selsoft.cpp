// The software selector: the list through the filter or the search, the
// keys it handles itself, the choice and launch of an item, its icons, the
// boxes' texts and the filter panel.
#include "frontend/ui/selector/selsoft.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "emu/media/softlist_dev.h"
#include "emu/render/manager.h"
#include "frontend/favorites.h"
#include "frontend/ui/selector/icorender.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/translate.h"
#include "frontend/ui/ui.h"
#include "frontend/vorn.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <iterator>

namespace ui {

namespace {

} // anonymous namespace

// Each system has a file of its own: a driver named "abc" gives "custom_abc_filter.ini".
std::string menu_select_software::custom_filter_file_name(const game_driver &driver)
{
	return util::string_format("custom_%s_filter.ini", driver.name);
}

// Returns the data kept for a driver and calls make when there is none. The shared pointer keeps
// the data alive for its holder, even if the cache later drops the entry.
std::shared_ptr<menu_select_software::machine_data> menu_select_software::cached_data(data_cache &cache, const game_driver &driver,
		const std::function<std::shared_ptr<machine_data> ()> &make)
{
	std::shared_ptr<machine_data> *entry = cache.find(&driver);
	// The empty entry is stored first and filled afterwards. If make throws, the entry stays null,
	// and the next call tries again because the null is tested separately. The pointer into the
	// cache is held while make runs, so make must not alter the cache.
	if (!entry)
		entry = &cache.insert(&driver, nullptr);
	if (!*entry)
		*entry = make();
	return *entry;
}

menu_select_software::menu_select_software(vorn_ui_manager &mui, render_container &container, const ui_system_info &system) :
	menu_select_launch(mui, container, true),
	m_system(system)
{
	// the reselection after a restart ends here
	reselect_last::s_reselect = false;

	data_cache &cache = mui.get_session_data<menu_select_software, data_cache>(DATA_CACHE_SIZE);
	// The new data is given this menu while its constructor is still running. m_system is already
	// set by then, but the members assigned below are not.
	m_data = cached_data(cache, *system.driver, [this] () { return std::make_shared<machine_data>(*this); });

	// The panel's highlight starts on the filter that the cached data still has from an earlier
	// visit.
	m_filter_highlight = m_data->filter_type();
	m_image_reload = true;
	// The view number is shared between menus, so it goes back to the first page, with a single
	// page assumed until the information page sets the total.
	ui_globals::cur_sw_dats_view = 0;
	ui_globals::cur_sw_dats_total = 1;
}

menu_select_software::~menu_select_software() = default;

// ---- the list ----

void menu_select_software::populate(float &customtop, float &custombottom)
{
	// Only the textures are released; the entries stay. get_icon_texture takes a missing texture
	// as a sign to read the icon again, so each rebuild of the list also refreshes the icons.
	for (auto &icon : m_data->icons())
		icon.second.texture.reset();

	m_displaylist.clear();
	const auto found = m_data->filters().find(m_data->filter_type());
	// No filter object for the current type means that nothing is filtered out.
	const software_filter *const flt = (found != m_data->filters().end()) ? found->second.get() : nullptr;
	const std::vector<ui_software_info> &records = m_data->swinfo();

	if (!m_search.empty())
	{
		// the best matches, the start record not among them
		for (const search_item &result : m_data->find_matches(m_search))
		{
			// The limit counts the matches that pass the filter, not those examined, so a strict
			// filter can still fill the list from further down the results.
			if (m_displaylist.size() >= SEARCH_LIST_SIZE)
				break;
			if (!flt || flt->apply(result.software.get()))
				m_displaylist.emplace_back(result.software);
		}
	}
	else
	{
		// The first record is the start record, so the vector must never be empty. It is added by
		// hand, and the filter starts at the second record, which keeps the start item visible
		// under any filter.
		item_append(tr(m_data->has_empty_start() ? "[Start empty]" : "[Use file manager]"), std::string(), 0,
				const_cast<ui_software_info *>(&records.front()));
		if (flt)
			flt->apply(std::next(records.begin()), records.end(), std::back_inserter(m_displaylist));
		else
			m_displaylist.assign(std::next(records.begin()), records.end());
	}

	// the item launched last, once after a launch
	int old_software = -1;
	for (std::size_t i = 0; i < m_displaylist.size(); ++i)
	{
		const ui_software_info &info = m_displaylist[i];
		// This value marks a launch without software, for which the start item at index 0 is
		// selected again.
		if (reselect_last::s_software == "[Start empty]" && !reselect_last::s_driver.empty())
			old_software = 0;
		else if (info.short_name == reselect_last::s_software && info.list_name == reselect_last::s_swlist)
			old_software = int(i) + 1;
		// The item carries the address of the record, which selection, favorites and icons later
		// cast back. The flag is set for records that name a parent.
		item_append(info.long_name, info.device_type, info.parent_name.empty() ? 0 : ITEM_ALT_SUBTEXT,
				const_cast<ui_software_info *>(&info));
	}

	m_extra_items = 0;
	const float line_height = ui().get_line_height();
	const float border = ui().box_tb_border();
	customtop = 4.0f * line_height + 5.0f * border;
	custombottom = 4.0f * line_height + 4.0f * border;

	if (old_software != -1)
	{
		// Puts the item near the middle of the pane: with 20 visible lines, index 30 gives a top
		// line of 20.
		set_selected_index(old_software);
		set_top_line(old_software - (ui_globals::visible_sw_lines / 2));
	}

	// The remembered item has served its purpose. If it were kept, each later rebuild, such as
	// after a change of filter, would jump back to it.
	reselect_last::reset();
}

// ---- events ----

void menu_select_software::handle(const event *ev)
{
	if (!m_remembered_ref && !items().empty())
		m_remembered_ref = items()[0].ref;

	// A key that dismisses an error message is used up by that and does nothing else.
	if (ev && !dismiss_error())
	{
		const bool left = get_focus_area() == LEFT_PANEL;
		switch (ev->key)
		{
		case UI_UP:
			// The highlight stops at the first and last filter instead of wrapping round. When the
			// focus is not on the left panel, the key has no effect here.
			if (left && m_filter_highlight > software_filter::FIRST)
				--m_filter_highlight;
			break;
		case UI_DOWN:
			if (left && m_filter_highlight < software_filter::LAST)
				++m_filter_highlight;
			break;
		case UI_HOME:
			if (left)
				m_filter_highlight = software_filter::FIRST;
			break;
		case UI_END:
			if (left)
				m_filter_highlight = software_filter::LAST;
			break;
		case UI_LEFT:
			if (ui_globals::rpanel == 0)
			{
				previous_image_view();
			}
			else if (ui_globals::rpanel == 1 && ui_globals::cur_sw_dats_view > 0)
			{
				// Changing the number is enough: the information page compares it with the view it
				// last built and replaces its text. The top line goes back to 0 because it
				// belonged to the old page.
				--ui_globals::cur_sw_dats_view;
				m_info_top_line = 0;
			}
			break;
		case UI_RIGHT:
			if (ui_globals::rpanel == 1)
			{
				// Views count from 0, so with a total of 1 there is nowhere to go.
				if (ui_globals::cur_sw_dats_view < ui_globals::cur_sw_dats_total - 1)
				{
					++ui_globals::cur_sw_dats_view;
					m_info_top_line = 0;
				}
			}
			else if (ui_globals::rpanel == 0)
			{
				next_image_view();
			}
			break;
		case UI_SELECT:
			if (get_focus_area() == LIST && ev->itemref)
				inkey_select(*ev);
			break;
		case UI_DATS:
			inkey_dats();
			break;
		case UI_FAVORITES:
			// References of 0, 1 and 2 are not taken as records, and casting them would yield a
			// pointer to nothing.
			if (std::uintptr_t(ev->itemref) > 2)
				toggle_favorite(*static_cast<const ui_software_info *>(ev->itemref));
			break;
		default:
			break;
		}
	}

	// Outside the test above, so that the message is drawn on calls that bring no event too.
	draw_error_text();
}

// May return null, which toggle_favorite treats as having nothing to do.
favorite_manager *menu_select_software::favorites() const
{
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	return manager ? manager->favorite() : nullptr;
}

void menu_select_software::toggle_favorite(const ui_software_info &software)
{
	favorite_manager *const mfav = favorites();
	if (!mfav)
		return;
	// The state is asked from the manager each time rather than kept here. Both operations can
	// fail when saving, and the message then says that nothing changed and gives the manager's
	// reason.
	if (mfav->is_favorite_system_software(software))
	{
		if (mfav->remove_favorite_software(software))
			machine().popmessage(tr("%s\n removed from favorites list."), software.long_name);
		else
			machine().popmessage(tr("%1$s\n stays a favorite: the favorites could not be saved.\n%2$s."), software.long_name, mfav->failure());
	}
	else
	{
		if (mfav->add_favorite_software(software))
			machine().popmessage(tr("%s\n added to favorites list."), software.long_name);
		else
			machine().popmessage(tr("%1$s\n is not added: the favorites could not be saved.\n%2$s."), software.long_name, mfav->failure());
	}
}

media_auditor::summary menu_select_software::audit_system(media_auditor &auditor)
{
	return auditor.audit_media("R");
}

media_auditor::summary menu_select_software::audit_software(media_auditor &auditor, software_list_device &list, const software_info &entry)
{
	return auditor.audit_software(list, entry, "R");
}

// Checks the system's files, then the item's, then asks for a BIOS and a part as needed, and
// launches. Each menu that opens takes over the rest, so this method returns without launching in
// that case.
void menu_select_software::inkey_select(const event &ev)
{
	const ui_software_info &record = *static_cast<const ui_software_info *>(ev.itemref);
	driver_enumerator drivlist(machine().options(), *record.driver);
	media_auditor auditor(drivlist);
	// The auditor was tied to the enumerator above, but the enumerator must stand on the driver
	// before the first audit.
	drivlist.next();

	// the system's own media first
	const media_auditor::summary summary = audit_system(auditor);
	if (summary == media_auditor::INCORRECT || summary == media_auditor::NOTFOUND)
	{
		// The list position is kept, so after the message the user is back on the same item.
		set_error(RESET_KEEP_REF, make_system_audit_fail_text(auditor, summary));
		return;
	}

	if (record.start_empty)
	{
		// The true tells the BIOS menu that the start came from a software list, so it remembers
		// the start item and not just the system.
		if (!select_bios(*record.driver, true))
		{
			reselect_last::s_reselect = true;
			launch_system(ui(), *record.driver, &record, nullptr, nullptr);
		}
		return;
	}

	// the records come from this system's configuration, so list and entry
	// are there; a list file changed on disk meanwhile launches nothing
	const std::shared_ptr<machine_config> config = drivlist.config();
	software_list_device *const swlist = config ? software_list_device::find_by_name(*config, record.list_name) : nullptr;
	const software_info *const entry = swlist ? swlist->find(record.short_name) : nullptr;
	if (!entry)
		return;
	const media_auditor::summary item_summary = audit_software(auditor, *swlist, *entry);
	// This relies on the order of the enumeration: any result ranked after BEST_AVAILABLE stops
	// the launch, whereas the system check above names its two failures.
	if (item_summary > media_auditor::BEST_AVAILABLE)
	{
		set_error(RESET_KEEP_REF, make_software_audit_fail_text(auditor, item_summary));
		return;
	}
	// The order matters. If the BIOS menu opens, the part question is skipped here, because that
	// menu asks it after the BIOS is chosen; asking both at once would stack two menus.
	if (!select_bios(record, false) && !select_part(*entry, record))
	{
		// Set just before the restart, so that the selector returns to this item afterwards; the
		// constructor of this menu clears it.
		reselect_last::s_reselect = true;
		launch_system(ui(), drivlist.driver(), &record, nullptr, nullptr);
	}
}

void menu_select_software::inkey_export()
{
	// no export of software lists
}

// ---- what the base asks ----

void menu_select_software::get_selection(const ui_software_info *&software, const ui_system_info *&system) const
{
	// The software is null when nothing is selected and may be the start record, so callers have
	// to test for both. The system is always set.
	software = static_cast<const ui_software_info *>(get_selection_ptr());
	system = &m_system;
}

render_texture *menu_select_software::get_icon_texture(int linenum, void *selectedref)
{
	(void)linenum;
	const ui_software_info *const swinfo = static_cast<const ui_software_info *>(selectedref);
	if (!swinfo || swinfo->start_empty)
		return nullptr;

	texture_and_bitmap *entry = m_data->icons().find(swinfo);
	// A texture with an invalid bitmap records that no icon was found. Null is returned without
	// opening the files again until populate releases the textures.
	if (entry && entry->texture)
		return entry->bitmap.valid() ? entry->texture.get() : nullptr;

	auto paths = m_icon_paths.find(swinfo->list_name);
	// The search paths are worked out once per software list and reused for its other items.
	if (paths == m_icon_paths.end())
		paths = m_icon_paths.emplace(swinfo->list_name, make_icon_paths(swinfo->list_name.c_str())).first;

	if (!entry)
		entry = &m_data->icons().insert(swinfo, texture_and_bitmap(machine()));
	else
		entry->texture.reset(machine().render().texture_alloc());

	bitmap_argb32 tmp;
	emu_file snapfile(std::string(paths->second), OPEN_FLAG_READ);
	// open returns an error, so a false value means that the file was opened.
	if (!snapfile.open(swinfo->short_name + ".ico"))
	{
		render_load_ico_highest_detail(snapfile, tmp);
		snapfile.close();
	}
	// A clone without a readable icon borrows its parent's. An icon file that opened but gave no
	// picture leads here too.
	if (!tmp.valid() && !swinfo->parent_name.empty() && !snapfile.open(swinfo->parent_name + ".ico"))
	{
		render_load_ico_highest_detail(snapfile, tmp);
		snapfile.close();
	}
	scale_icon(std::move(tmp), *entry);
	return entry->bitmap.valid() ? entry->texture.get() : nullptr;
}

void menu_select_software::make_topbox_text(std::string &line0, std::string &line1, std::string &line2) const
{
	// without a search the start item is not counted
	line0 = util::string_format(tr("%1$s %2$s ( %3$d / %4$d software packages )"),
			emulator_info::get_appname(), emulator_info::get_bare_build_version(),
			m_search.empty() ? m_list_count - 1 : m_list_count,
			int(m_data->swinfo().size()) - 1);
	// Counts leave out the start record: with 101 records and no search, both numbers read 100. A
	// search list has no start item, so its count is used as it is.
	line1 = util::string_format(tr("Driver: \"%1$s\" software list "), m_system.title);

	const auto found = m_data->filters().find(m_data->filter_type());
	// Null if the filter is missing or has no text of its own, in which case the line shows the
	// search alone. The underscore after the search text acts as a cursor.
	const char *const text = (found != m_data->filters().end() && found->second) ? found->second->filter_text() : nullptr;
	if (text)
		line2 = util::string_format(tr("%1$s: %2$s - Search: %3$s_"), found->second->display_name(), text, m_search);
	else
		line2 = util::string_format(tr("Search: %1$s_"), m_search);
}

std::string menu_select_software::make_software_description(const ui_software_info &software, const ui_system_info *system) const
{
	(void)system;
	return util::string_format(tr("Software list/item: %1$s:%2$s"), software.list_name, software.short_name);
}

float menu_select_software::draw_left_panel(float x1, float y1, float x2, float y2)
{
	// The filter type is named explicitly, as the base's panel is a template over it.
	return menu_select_launch::draw_left_panel<software_filter>(m_data->filter_type(), m_data->filters(), x1, y1, x2, y2);
}

void menu_select_software::filter_selected()
{
	// The highlight is a plain number, so its range is checked before it is cast to a filter type.
	if (m_filter_highlight < software_filter::FIRST || m_filter_highlight > software_filter::LAST)
		return;
	software_filter *const flt = m_data->get_filter(software_filter::type(m_filter_highlight));
	if (!flt)
		return;
	// The work is done in the callback, which may run after this method has returned, once the
	// filter's own menu is finished. It captures this menu, which must still exist then.
	flt->show_ui(ui(), container(), [this] (software_filter &chosen) {
		if (chosen.get_type() == software_filter::CUSTOM_FILTER)
		{
			// written aside and renamed over the old file only when complete
			const char *const path = ui().options().value("ui_path");
			emu_file file(std::string(path ? path : ""), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
			// Has to be set before the file is opened.
			file.set_replace(true);
			// If the file cannot be opened, the custom filter still takes effect for this session;
			// it is just not saved.
			if (!file.open(custom_filter_file_name(*m_system.driver)))
			{
				chosen.save_ini(file, 0);
				file.commit();
			}
		}
		// The type is stored before the reset, since populate reads it from the data when the list
		// is built again.
		m_data->set_filter_type(chosen.get_type());
		reset(RESET_KEEP_REF);
	});
}

} // namespace ui
