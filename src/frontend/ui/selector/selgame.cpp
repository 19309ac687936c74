// The full system selector: construction restores the last choices and the
// media flags, destruction stores them; events, the favourite toggle, the
// choice of a system, the boxes' texts and the filter panel.
#include "frontend/ui/selector/selgame.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "emu/media/softlist_dev.h"
#include "frontend/favorites.h"
#include "frontend/ui/selector/auditmenu.h"
#include "frontend/ui/selector/filters.h"
#include "frontend/ui/selector/selsoft.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/settings/miscmenu.h"
#include "frontend/ui/settings/optsmenu.h"
#include "frontend/ui/translate.h"
#include "frontend/vorn.h"
#include "host/services/osd_file.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <cstring>

namespace ui {

namespace {

// the settings menu over the selector's filters; the selector starts again
// from its first item when it closes
void open_settings(menu &selector, system_list &list)
{
	// The filter sets are handed to the new menu by reference, so they have to be ready first.
	list.wait_available(system_list::READY_FILTER_DATA);
	menu::stack_push<menu_game_options>(selector.ui(), selector.container(), list.filter_sets(),
			[&selector] () { selector.reset(menu::RESET_SELECT_FIRST); });
}

} // anonymous namespace

std::string available_systems_file_name()
{
	return std::string(emulator_info::get_configname()) + "_avail.ini";
}

std::string custom_filter_file_name()
{
	return util::string_format("custom_%s_filter.ini", emulator_info::get_configname());
}

void save_custom_filter(vorn_ui_manager &mui, const machine_filter &filter)
{
	// Called with whichever filter was chosen; other types have nothing to write to this file.
	if (filter.get_type() != machine_filter::CUSTOM_FILTER)
		return;
	// written aside and renamed over the old file only when complete
	const char *const path = mui.options().value("ui_path");
	// A missing ui_path becomes an empty string, since a std::string can't be built from a null
	// pointer.
	emu_file file(std::string(path ? path : ""), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
	if (file.open(custom_filter_file_name()))
		return;
	filter.save_ini(file, 0);
	// Without the commit the old file stays in place.
	file.commit();
}

// Dropped with the UI manager's per-run data: the next machine's interface
// builds the system list again with the changed settings.
menu_select_game::cache_reset::~cache_reset()
{
	if (m_list)
		m_list->reset_cache();
}

// Works on the one shared system list; gamename has no effect on the selection.
menu_select_game::menu_select_game(vorn_ui_manager &mui, render_container &container, const char *gamename) :
	menu_select_game(mui, container, system_list::instance())
{
	(void)gamename;
}

menu_select_game::menu_select_game(vorn_ui_manager &mui, render_container &container, system_list &list) :
	menu_select_launch(mui, container, false),
	m_system_list(list),
	m_icon_cache(128)
{
	construct();
}

// The order matters: the list must be caching before its filter sets are awaited, and the last
// filter is restored before the custom one is loaded.
void menu_select_game::construct()
{
	ui_options &options = ui().options();
	m_system_list.cache_data(options);
	check_for_icons(nullptr);
	// The stored availability list is preferred; the list is built afresh only when it can't be
	// loaded.
	if (!load_available_machines())
		build_available_list();

	// the last choices
	const char *const last_machine = options.value("last_used_machine");
	reselect_last::set_driver(std::string(last_machine ? last_machine : ""));
	// The panel is stored as a number but has two states here: 5 becomes 1, while 0 and -1 become
	// 0.
	ui_globals::rpanel = (options.int_value("last_right_panel") > 0) ? 1 : 0;

	const char *const last_filter = options.value("last_used_filter");
	if (last_filter && *last_filter)
	{
		// The filter loader reads from a file, so the option's text is wrapped as one in memory.
		// The line is declared before the file and so outlives it.
		const std::string line = filter_line_from_config(last_filter);
		emu_file file(OPEN_FLAG_READ);
		if (!file.open_ram(line.data(), std::uint32_t(line.size())))
		{
			m_system_list.wait_available(system_list::READY_FILTER_DATA);
			m_system_list.filter_sets().load_ini(file);
			file.close();
		}
	}

	load_custom_filters();
	m_system_list.wait_available(system_list::READY_FILTER_DATA);
	// Taken after both filter loads, so that the highlight in the left panel starts on the filter
	// in force.
	m_filter_highlight = m_system_list.filter_sets().current_filter();

	// This must follow set_driver above, which would otherwise put the last system back.
	if (!options.bool_value("remember_last"))
		reselect_last::reset();

	machine().options().set_value("snapname", "%g/%i", 151);

	ui_globals::curdats_view = 0;
	ui_globals::panels_status = std::uint16_t(options.int_value("hide_main_panel"));
	ui_globals::curdats_total = 1;
}

menu_select_game::~menu_select_game()
{
	std::string last_driver;
	const ui_software_info *software = nullptr;
	const ui_system_info *system = nullptr;
	get_selection(software, system);
	// The software comes first because a favourite can yield both a software record and a system;
	// its short name is then the one stored.
	if (software)
		last_driver = software->short_name;
	else if (system)
		last_driver = system->driver->name;

	// The filter sets may still be in the making if the menu closes early, and their state is
	// about to be turned into text.
	m_system_list.wait_available(system_list::READY_FILTER_DATA);
	const std::string filter = m_system_list.filter_sets().get_config_string();

	ui_options &options = ui().options();
	options.set_value("last_right_panel", int(ui_globals::rpanel), 151);
	options.set_value("last_used_filter", filter, 151);
	options.set_value("last_used_machine", last_driver, 151);
	options.set_value("hide_main_panel", int(ui_globals::panels_status), 151);
	// The set_value calls above only change the options in memory; this stores them, so it has to
	// come last.
	ui().save_ui_options();
}

// Replaces the whole menu stack with a fresh selector, marked as the main menu before it is
// pushed, then shows it and pauses the machine.
void menu_select_game::force_game_select(vorn_ui_manager &mui, render_container &container)
{
	menu::stack_reset(mui);
	auto selector = std::make_unique<menu_select_game>(mui, container, nullptr);
	selector->set_special_main_menu(true);
	menu::get_global_state(mui).stack_push(std::move(selector));
	mui.show_menu();
	mui.machine().pause();
}

void menu_select_game::menu_activated()
{
	// Without a pending reset, coming back to this menu needs no work.
	if (!ui_globals::reset)
		return;
	// The call is made for its side effect: it leaves a cache_reset holding the list in the
	// session data, whose destructor later clears the cache. It must happen before the hard reset
	// is scheduled.
	ui().get_session_data<cache_reset, cache_reset>(&m_system_list);
	// Cleared at once, so that the next activation doesn't schedule another reset.
	ui_globals::reset = false;
	machine().schedule_hard_reset();
	menu::stack_reset(ui());
}

void menu_select_game::load_custom_filters()
{
	emu_file file(std::string(ui().options().value("ui_path") ? ui().options().value("ui_path") : ""), OPEN_FLAG_READ);
	// Having no custom filter file is normal, and the filter sets then stay as they are.
	if (file.open(custom_filter_file_name()))
		return;
	m_system_list.wait_available(system_list::READY_FILTER_DATA);
	machine_filter::ptr flt = machine_filter::create(file, m_system_list.filter_sets(), 0);
	// A file that yields no filter leaves the current set untouched.
	if (flt)
		m_system_list.filter_sets().set_filter(std::move(flt));
	file.close();
}

// ---- events ----

void menu_select_game::handle(const event *ev)
{
	// Until a selection has been remembered, the first item stands in for it, so the configure
	// actions have something to work on.
	if (!m_remembered_ref && !items().empty())
		m_remembered_ref = items()[0].ref;

	// Set by an earlier launch from the favourites. The software menu opens at once for the
	// selected system; if no system is selected, the event is handled as usual.
	if (reselect_last::s_reselect)
	{
		const ui_software_info *software = nullptr;
		const ui_system_info *system = nullptr;
		get_selection(software, system);
		if (system)
		{
			menu::stack_push<menu_select_software>(ui(), container(), *system);
			return;
		}
	}

	// While an error is showing, the event goes to dismissing it and does nothing else.
	if (ev && !dismiss_error())
	{
		const bool left = get_focus_area() == LEFT_PANEL;
		switch (ev->key)
		{
		case UI_UP:
			// The highlight stops at both ends of the filter range rather than wrapping round.
			if (left && m_filter_highlight > machine_filter::FIRST)
				--m_filter_highlight;
			break;
		case UI_DOWN:
			if (left && m_filter_highlight < machine_filter::LAST)
				++m_filter_highlight;
			break;
		case UI_HOME:
			if (left)
				m_filter_highlight = machine_filter::FIRST;
			break;
		case UI_END:
			if (left)
				m_filter_highlight = machine_filter::LAST;
			break;
		case UI_DATS:
			inkey_dats();
			break;
		case UI_EXPORT:
			inkey_export();
			break;
		case UI_LEFT:
			if (ev->itemref)
			{
				// The same key serves both right-hand panes: 1 is the information pane, and with
				// any other value the images are turned over.
				if (ui_globals::rpanel == 1)
					change_info_pane(-1);
				else
					previous_image_view();
			}
			break;
		case UI_RIGHT:
			if (ev->itemref)
			{
				if (ui_globals::rpanel == 1)
					change_info_pane(1);
				else
					next_image_view();
			}
			break;
		case UI_SELECT:
			if (ev->itemref && get_focus_area() == LIST)
			{
				// The item's reference has a different type in each list, so the wrong branch
				// would cast it to the wrong record.
				if (m_showing_favorites)
					inkey_select_favorite(*ev);
				else
					inkey_select(*ev);
			}
			break;
		case UI_FAVORITES:
			// The extra items carry marker values instead of record pointers and must not reach
			// toggle_favorite, which dereferences them.
			if (ev->itemref && !is_extra(ev->itemref))
				toggle_favorite(ev->itemref);
			break;
		case UI_AUDIT:
			if (ev->itemref)
				menu::stack_push<menu_audit>(ui(), container(), m_system_list);
			break;
		case UI_CUSTOM:
			if (ev->itemref)
			{
				if (m_showing_favorites)
				{
					// Works on the remembered item rather than the event's own, with the cast
					// chosen by the list that is showing.
					if (m_remembered_ref && !is_extra(m_remembered_ref))
						configure_system(nullptr, static_cast<const ui_software_info *>(m_remembered_ref));
				}
				else if (m_remembered_ref && !is_extra(m_remembered_ref))
				{
					configure_system(static_cast<const ui_system_info *>(m_remembered_ref), nullptr);
				}
			}
			break;
		default:
			break;
		}
	}

	draw_error_text();
}

favorite_manager *menu_select_game::favorites() const
{
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	// The machine manager may not exist, so callers have to be ready for a null pointer.
	return manager ? manager->favorite() : nullptr;
}

// The reference must be a true record of the list showing. In the favourites list the entry can
// only be removed; in the system list its state is switched either way.
void menu_select_game::toggle_favorite(void *ref)
{
	favorite_manager *const mfav = favorites();
	if (!mfav)
		return;
	if (m_showing_favorites)
	{
		const ui_software_info &favorite = *static_cast<const ui_software_info *>(ref);
		// the record goes with the entry: copy what removing it needs
		const ui_software_info copy(favorite);
		if (mfav->remove_favorite_software(copy))
			machine().popmessage(tr("%s\n removed from favorites list."), copy.long_name);
		else
			machine().popmessage(tr("%1$s\n stays a favorite: the favorites could not be saved.\n%2$s."), copy.long_name, mfav->failure());
		// The remembered reference may point to the record just removed, so it is dropped before
		// the list is rebuilt.
		m_remembered_ref = nullptr;
		reset(RESET_SELECT_FIRST);
	}
	else
	{
		const ui_system_info &system = *static_cast<const ui_system_info *>(ref);
		// The system list is not rebuilt here, since a change of favourites doesn't alter which
		// record the item refers to.
		if (mfav->is_favorite_system(*system.driver))
		{
			if (mfav->remove_favorite_system(*system.driver))
				machine().popmessage(tr("%s\n removed from favorites list."), system.title);
			else
				machine().popmessage(tr("%1$s\n stays a favorite: the favorites could not be saved.\n%2$s."), system.title, mfav->failure());
		}
		else
		{
			if (mfav->add_favorite_system(*system.driver))
				machine().popmessage(tr("%s\n added to favorites list."), system.title);
			else
				machine().popmessage(tr("%1$s\n is not added: the favorites could not be saved.\n%2$s."), system.title, mfav->failure());
		}
	}
}

// Finds the system record behind a favourite, or null when it has no driver, the driver is unknown
// or its record was never built. Callers must test the result.
const ui_system_info *menu_select_game::favorite_system(const ui_software_info &favorite) const
{
	if (!favorite.driver)
		return nullptr;
	m_system_list.wait_available(system_list::READY_NAMES);
	// The position in the driver list serves as the index into the records, so the two must keep
	// the same order.
	const int index = driver_list::find(favorite.driver->name);
	// a build that failed part-way holds fewer records than the driver list
	if (index < 0 || std::size_t(index) >= m_system_list.records().size())
		return nullptr;
	return &m_system_list.records()[std::size_t(index)];
}

// Exactly one argument is meant to be set; if both are, the favourite wins, and with neither
// nothing happens.
void menu_select_game::configure_system(const ui_system_info *system, const ui_software_info *favorite)
{
	if (favorite)
	{
		const ui_system_info *const found = favorite_system(*favorite);
		if (!found)
			return;
		// Copied now because the callback runs later, when the favourite's record may be gone.
		const bool plain = favorite->start_empty;
		menu::stack_push<menu_machine_configure>(ui(), container(), *found,
				[this, plain] (bool fav, bool changed) {
					(void)fav;
					// For a plain system the selection returns to the first item after a change;
					// for a software item the selected reference is kept.
					if (changed)
						reset(plain ? RESET_SELECT_FIRST : RESET_KEEP_REF);
				});
	}
	else if (system)
	{
		menu::stack_push<menu_machine_configure>(ui(), container(), *system);
	}
}

// The enumerator must already stand on a driver. A list device without entries doesn't count, so
// such a system is launched directly instead of opening an empty menu.
bool menu_select_game::has_software_list(driver_enumerator &enumerator)
{
	const std::shared_ptr<machine_config> config = enumerator.config();
	if (!config)
		return false;
	for (software_list_device &swlist : software_list_device_enumerator(config->root_device()))
		if (!swlist.get_info().empty())
			return true;
	return false;
}

// Both launch paths audit through here, so a system is judged alike from either list.
media_auditor::summary menu_select_game::audit_system(media_auditor &auditor)
{
	return auditor.audit_media("R");
}

// Launches only when the audit finds the media correct, the best available or not needed;
// otherwise the reasons are shown and the selection is kept.
void menu_select_game::launch_or_error(driver_enumerator &enumerator, const game_driver &driver, bool reselect)
{
	media_auditor auditor(enumerator);
	const media_auditor::summary summary = audit_system(auditor);
	if (summary == media_auditor::CORRECT || summary == media_auditor::BEST_AVAILABLE || summary == media_auditor::NONE_NEEDED)
	{
		// A true result means the launch must not go on from here.
		if (!select_bios(driver, false))
		{
			// Raised only on the path that launches; handle reads it later to open the software
			// menu.
			if (reselect)
				reselect_last::s_reselect = true;
			launch_system(ui(), driver, nullptr, nullptr, nullptr);
		}
	}
	else
	{
		set_error(RESET_KEEP_REF, make_system_audit_fail_text(auditor, summary));
	}
}

void menu_select_game::inkey_select(const event &ev)
{
	// The marker values are compared as integers before the reference is treated as a pointer;
	// past these two tests it must be a system record.
	const std::uintptr_t ref = std::uintptr_t(ev.itemref);
	if (ref == CONFIGURE_OPTIONS_REF)
	{
		open_settings(*this, m_system_list);
		return;
	}
	if (ref == CONFIGURE_MACHINE_REF)
	{
		if (m_remembered_ref && !is_extra(m_remembered_ref))
			configure_system(static_cast<const ui_system_info *>(m_remembered_ref), nullptr);
		return;
	}

	const ui_system_info &system = *static_cast<const ui_system_info *>(ev.itemref);
	const game_driver &driver = *system.driver;
	driver_enumerator enumerator(machine().options(), driver);
	// The enumerator has to be moved onto its driver before its configuration is asked for.
	enumerator.next();
	// A system with software lists opens its software menu without an audit; other systems go
	// straight to the launch.
	if (has_software_list(enumerator))
	{
		menu::stack_push<menu_select_software>(ui(), container(), system);
		return;
	}
	launch_or_error(enumerator, driver, false);
}

void menu_select_game::inkey_select_favorite(const event &ev)
{
	const std::uintptr_t ref = std::uintptr_t(ev.itemref);
	if (ref == CONFIGURE_OPTIONS_REF)
	{
		open_settings(*this, m_system_list);
		return;
	}
	if (ref == CONFIGURE_MACHINE_REF)
	{
		if (m_remembered_ref && !is_extra(m_remembered_ref))
			configure_system(nullptr, static_cast<const ui_software_info *>(m_remembered_ref));
		return;
	}

	const ui_software_info &favorite = *static_cast<const ui_software_info *>(ev.itemref);
	// a favourite whose system has no record (a build that failed part-way)
	// is not started
	if (!favorite_system(favorite))
		return;
	const game_driver &driver = *favorite.driver;
	driver_enumerator enumerator(machine().options(), driver);
	enumerator.next();
	// A favourite that starts empty is a system on its own and follows the same path as
	// inkey_select, except that the launch asks for reselection.
	if (favorite.start_empty)
	{
		if (has_software_list(enumerator))
		{
			if (const ui_system_info *const system = favorite_system(favorite))
				menu::stack_push<menu_select_software>(ui(), container(), *system);
			return;
		}
		launch_or_error(enumerator, driver, true);
		return;
	}

	// a software item: its system's media first, then the item's own
	media_auditor auditor(enumerator);
	const media_auditor::summary summary = audit_system(auditor);
	// Stops before the item is looked up: when the system's own media fail, its error is the one
	// shown.
	if (summary != media_auditor::CORRECT && summary != media_auditor::BEST_AVAILABLE && summary != media_auditor::NONE_NEEDED)
	{
		set_error(RESET_KEEP_REF, make_system_audit_fail_text(auditor, summary));
		return;
	}
	const std::shared_ptr<machine_config> config = enumerator.config();
	software_list_device *const swlist = config ? software_list_device::find_by_name(*config, favorite.list_name) : nullptr;
	const software_info *const entry = swlist ? swlist->find(favorite.short_name) : nullptr;
	// A missing configuration, list or item all end up as a null entry, so one test covers the
	// three. Past it, swlist can't be null either.
	if (!entry)
		return;
	const media_auditor::summary item_summary = auditor.audit_software(*swlist, *entry, "R");
	if (item_summary != media_auditor::CORRECT && item_summary != media_auditor::BEST_AVAILABLE && item_summary != media_auditor::NONE_NEEDED)
	{
		set_error(RESET_KEEP_REF, make_software_audit_fail_text(auditor, item_summary));
		return;
	}
	reselect_last::s_reselect = true;
	// The BIOS question comes before the part question, and either one can hold the launch back.
	// The part menu is not tried when the BIOS menu has taken over.
	if (!select_bios(favorite, false) && !select_part(*entry, favorite))
		launch_system(ui(), driver, &favorite, &favorite.part_name, nullptr);
}

void menu_select_game::change_info_pane(int delta)
{
	const ui_software_info *software = nullptr;
	const ui_system_info *system = nullptr;
	get_selection(software, system);
	const void *const selected = software ? static_cast<const void *>(software) : static_cast<const void *>(system);
	// Marker values and a null selection compare at or below m_extra_items, so neither gets its
	// pages turned.
	if (std::uintptr_t(selected) <= std::uintptr_t(m_extra_items))
		return;
	// Systems and software items keep separate page numbers. A favourite that starts empty counts
	// as a system; view is a reference, so the assignment at the end changes the shared value.
	const bool is_system = !software || software->start_empty;
	std::uint8_t &view = is_system ? ui_globals::curdats_view : ui_globals::cur_sw_dats_view;
	const std::uint8_t total = is_system ? ui_globals::curdats_total : ui_globals::cur_sw_dats_total;
	// Worked out in int, as the 8-bit view would wrap below 0. With 3 pages, going right from page
	// 2 gives 3, which is cut back to 2; with no pages the result is 0.
	const int wanted = std::clamp(int(view) + delta, 0, std::max(0, int(total) - 1));
	if (wanted == int(view))
		return;
	// A new page is read from its top; the old scroll position belonged to the other text.
	m_info_top_line = 0;
	view = std::uint8_t(wanted);
}

// ---- what the base asks ----

void menu_select_game::get_selection(const ui_software_info *&software, const ui_system_info *&system) const
{
	void *const ref = get_selection_ptr();
	// An extra item is no record, so both results come out null for it.
	const bool listed = !is_extra(ref);
	if (m_showing_favorites)
	{
		software = listed ? static_cast<const ui_software_info *>(ref) : nullptr;
		// The system can be null even when the software is set, because favorite_system may find
		// no record.
		system = software ? favorite_system(*software) : nullptr;
	}
	else
	{
		software = nullptr;
		system = listed ? static_cast<const ui_system_info *>(ref) : nullptr;
	}
}

bool menu_select_game::accept_search() const
{
	m_system_list.wait_available(system_list::READY_FILTER_DATA);
	// The favourites are not narrowed by typing; this agrees with make_topbox_text, which shows no
	// search line for them.
	return m_system_list.filter_sets().current_filter() != machine_filter::FAVORITES;
}

void menu_select_game::make_topbox_text(std::string &line0, std::string &line1, std::string &line2) const
{
	// The line quotes the BIOS count, which is awaited separately from the filter data needed
	// further down.
	m_system_list.wait_available(system_list::READY_BIOS_COUNT);
	line0 = util::string_format(tr("%1$s %2$s ( %3$d / %4$d machines (%5$d BIOS) )"),
			emulator_info::get_appname(), emulator_info::get_bare_build_version(), m_list_count,
			int(driver_list::total()) - 1, m_system_list.bios_roots());

	line1.clear();
	if (!m_showing_favorites)
	{
		m_system_list.wait_available(system_list::READY_FILTER_DATA);
		const machine_filter_data &data = m_system_list.filter_sets();
		// The current filter may have no object in the map, or one without a text; in both cases
		// the line shows just the search.
		const auto found = data.filters().find(data.current_filter());
		const char *const text = (found != data.filters().end() && found->second) ? found->second->filter_text() : nullptr;
		if (text)
			line1 = util::string_format(tr("%1$s: %2$s - Search: %3$s_"), found->second->display_name(), text, m_search);
		else
			line1 = util::string_format(tr("Search: %1$s_"), m_search);
	}
	// Cleared rather than left alone, so no old text of the caller's remains in the box.
	line2.clear();
}

std::string menu_select_game::make_software_description(const ui_software_info &software, const ui_system_info *system) const
{
	(void)software;
	// The title is cut at 100 characters, and a missing system gives an empty name instead of a
	// null access.
	return util::string_format(tr("System: %1$-.100s"), system ? system->title : std::string());
}

float menu_select_game::draw_left_panel(float x1, float y1, float x2, float y2)
{
	m_system_list.wait_available(system_list::READY_FILTER_DATA);
	machine_filter_data &data = m_system_list.filter_sets();
	return menu_select_launch::draw_left_panel<machine_filter>(data.current_filter(), data.filters(), x1, y1, x2, y2);
}

void menu_select_game::filter_selected()
{
	// The highlight is a plain number, so its range is checked before it is cast to a filter type.
	if (m_filter_highlight < machine_filter::FIRST || m_filter_highlight > machine_filter::LAST)
		return;
	m_system_list.wait_available(system_list::READY_FILTER_DATA);
	machine_filter *const flt = m_system_list.filter_sets().get_filter(machine_filter::type(m_filter_highlight));
	if (!flt)
		return;
	// The filter may ask for more input first, so the change is made in this callback and not
	// after show_ui returns. It captures this, so the menu must still exist when it runs.
	flt->show_ui(ui(), container(), [this] (machine_filter &chosen) {
		m_image_reload = true;
		// Does nothing unless the chosen filter is the custom one.
		save_custom_filter(ui(), chosen);
		m_system_list.wait_available(system_list::READY_FILTER_DATA);
		m_system_list.filter_sets().set_current_filter(chosen.get_type());
		reset(RESET_KEEP_REF);
	});
}

// Collects what the list is showing now, so a filter or search also limits the export.
void menu_select_game::inkey_export()
{
	std::vector<const game_driver *> list;
	if (m_showing_favorites)
	{
		if (favorite_manager *const mfav = favorites())
			mfav->for_each_favorite([&list] (const ui_software_info &info) {
				// Software items are left out, as the export takes whole systems; a favourite
				// without a driver would add a null pointer.
				if (info.start_empty && info.driver)
					list.push_back(info.driver);
			});
	}
	else
	{
		list.reserve(m_list_records.size());
		for (const ui_system_info &info : m_list_records)
			list.push_back(info.driver);
	}
	// The list is moved into the menu. It holds pointers to the drivers, not to list records, so a
	// rebuilt list doesn't disturb it.
	menu::stack_push<menu_export>(ui(), container(), std::move(list));
}

} // namespace ui
