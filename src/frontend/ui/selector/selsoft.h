// The software selection menu of one system: the items of the system's
// software lists through the current filter or a typed search, with icons,
// favourites, media audits and the launch of the chosen item (or of the
// system alone). What is costly to build for a system lives in its data
// object, which the UI manager keeps for the most recently opened systems.
#ifndef KIRO_FRONTEND_UI_SELECTOR_SELSOFT_H
#define KIRO_FRONTEND_UI_SELECTOR_SELSOFT_H

#include "frontend/audit.h"
#include "frontend/ui/selector/filters.h"
#include "frontend/ui/selector/selmenu.h"
#include "util/task_runner.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class emu_options;
class favorite_manager;
class software_info;
class software_list_device;
struct ui_system_info;

namespace ui {

class menu_select_software : public menu_select_launch
{
public:
	static constexpr std::size_t DATA_CACHE_SIZE = 8;
	static constexpr std::size_t SEARCH_LIST_SIZE = 200;

	// one software record of the search index, its texts normalised
	struct search_item
	{
		explicit search_item(const ui_software_info &s);

		// the smallest distance from the normalised search text to the
		// short name, the long name and the alternate titles
		void set_penalty(const std::u32string &search);

		std::reference_wrapper<const ui_software_info> software;
		std::u32string ucs_shortname;
		std::u32string ucs_longname;
		std::vector<std::u32string> ucs_alttitles;
		double penalty = 1.0;
	};

	class machine_data;
	using data_cache = util::lru_cache_map<const game_driver *, std::shared_ptr<machine_data>>;

	menu_select_software(vorn_ui_manager &mui, render_container &container, const ui_system_info &system);
	~menu_select_software() override;

	const ui_system_info &system() const noexcept { return m_system; }
	const machine_data &data() const noexcept { return *m_data; }
	machine_data &data() noexcept { return *m_data; }
	const std::vector<std::reference_wrapper<const ui_software_info>> &display_list() const noexcept { return m_displaylist; }

	// The system's data from the cache, made its most recently used entry;
	// when the cache holds none, make builds it, after the least recently
	// used system has been dropped from a full cache.
	static std::shared_ptr<machine_data> cached_data(data_cache &cache, const game_driver &driver,
			const std::function<std::shared_ptr<machine_data> ()> &make);

	// the file of the system's custom software filter
	static std::string custom_filter_file_name(const game_driver &driver);

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	void inkey_export() override;
	float draw_left_panel(float x1, float y1, float x2, float y2) override;
	void get_selection(const ui_software_info *&software, const ui_system_info *&system) const override;
	render_texture *get_icon_texture(int linenum, void *selectedref) override;
	void make_topbox_text(std::string &line0, std::string &line1, std::string &line2) const override;
	std::string make_software_description(const ui_software_info &software, const ui_system_info *system) const override;
	void filter_selected() override;

	// what choosing an item asks of its neighbours; tests give their own
	virtual favorite_manager *favorites() const;
	virtual media_auditor::summary audit_system(media_auditor &auditor);
	virtual media_auditor::summary audit_software(media_auditor &auditor, software_list_device &list, const software_info &entry);

private:
	void inkey_select(const event &ev);
	void toggle_favorite(const ui_software_info &software);

	std::map<std::string, std::string> m_icon_paths;
	const ui_system_info &m_system;
	std::shared_ptr<machine_data> m_data;
	std::vector<std::reference_wrapper<const ui_software_info>> m_displaylist;
};

// Everything the selector needs of one system, built once: a record per
// software item the system can run (after the record of the system alone),
// their availability, the filters' value lists and filters, the search
// index and the icons. The index is built by a worker while the selector is
// already in use; only a search waits for it.
class menu_select_software::machine_data
{
public:
	using icon_cache = util::lru_cache_map<const ui_software_info *, texture_and_bitmap>;
	static constexpr std::size_t ICON_CACHE_SIZE = 128;

	explicit machine_data(menu_select_software &menu);
	// from the system, the emulator options, the "ui_path" folders, the
	// runner of the index worker (null: a thread of its own) and the check
	// for list icons (may be null)
	machine_data(const ui_system_info &system, emu_options &options, std::string ui_path,
			std::unique_ptr<util::task_runner> &&runner, const std::function<void (const char *)> &check_icons = nullptr);
	machine_data(const machine_data &) = delete;
	machine_data &operator=(const machine_data &) = delete;
	// joins a worker still running
	~machine_data();

	bool has_empty_start() const noexcept { return m_has_empty_start; }
	const software_filter_data &filter_data() const noexcept { return m_filter_data; }
	const std::map<software_filter::type, software_filter::ptr> &filters() const noexcept { return m_filters; }
	software_filter::type filter_type() const noexcept { return m_filter_type; }
	void set_filter_type(software_filter::type type) noexcept { m_filter_type = type; }
	const std::vector<ui_software_info> &swinfo() const noexcept { return m_swinfo; }
	icon_cache &icons() noexcept { return m_icons; }
	// the worker has not been joined yet
	bool index_pending() const noexcept { return bool(m_searchthread); }

	// the filter of that type, made on first use; null for a type the
	// factory does not make
	software_filter *get_filter(software_filter::type type);
	// replaces a filter held for its type
	void set_filter(software_filter::ptr &&filter);

	// Joins the worker, scores every indexed record against the text and
	// sorts them stably, best first.
	const std::vector<search_item> &find_matches(const std::string &search);

private:
	void build_records(const ui_system_info &system, emu_options &options, const std::function<void (const char *)> &check_icons);
	void mark_available(emu_options &options);
	void sort_records();
	void start_index(std::unique_ptr<util::task_runner> &&runner);
	void build_index();
	void join_index();
	void restore_custom_filter(const ui_system_info &system, const std::string &ui_path);

	icon_cache m_icons;
	bool m_has_empty_start = true;
	software_filter_data m_filter_data;
	std::map<software_filter::type, software_filter::ptr> m_filters;
	software_filter::type m_filter_type = software_filter::UNFILTERED;
	std::vector<ui_software_info> m_swinfo;
	std::vector<search_item> m_searchlist;
	// last, so that a constructor left by an exception still joins first
	std::unique_ptr<util::task_runner> m_searchthread;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SELECTOR_SELSOFT_H
