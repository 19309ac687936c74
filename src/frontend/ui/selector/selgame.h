// The full system selection menu: every system of the system list through
// the current filter, a typed search or the favourites, with pictures,
// icons, a mark for systems whose media are present, media audits and the
// launch of the chosen system.
#ifndef KIRO_FRONTEND_UI_SELECTOR_SELGAME_H
#define KIRO_FRONTEND_UI_SELECTOR_SELGAME_H

#include "frontend/audit.h"
#include "frontend/ui/selector/selmenu.h"

#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class driver_enumerator;
class emu_file;
class favorite_manager;
class render_container;
struct ui_system_info;

namespace ui {

class machine_filter;
class system_list;

// the second line of the available-systems file, before the build version
constexpr const char *UI_VERSION_TAG = "# UI INFO ";

// "<configname>_avail.ini" and "custom_<configname>_filter.ini"
std::string available_systems_file_name();
std::string custom_filter_file_name();
// writes a custom filter to that file in the first "ui_path" folder; any
// other filter writes nothing
void save_custom_filter(vorn_ui_manager &mui, const machine_filter &filter);
// reads the available-systems file: false when its version line is not this
// build's, else true with the short names it lists
bool read_available_systems(emu_file &file, std::unordered_set<std::string> &names);

// A system's score for a search and the system: 0 for an exact match, up
// to 1 for nothing in common.
using search_result = std::pair<double, std::reference_wrapper<const ui_system_info>>;
// Scores each result against the folded key over the search texts of the
// stage bits in fields, then sorts them stably by score.
void rank_search_results(std::vector<search_result> &results, const std::u32string &key, unsigned fields);

class menu_select_game : public menu_select_launch
{
public:
	static constexpr std::uintptr_t CONFIGURE_OPTIONS_REF = 1;
	static constexpr std::uintptr_t CONFIGURE_MACHINE_REF = 2;
	static constexpr std::size_t SEARCH_LIST_SIZE = 200;

	menu_select_game(vorn_ui_manager &mui, render_container &container, const char *gamename);
	// over another system list (tests)
	menu_select_game(vorn_ui_manager &mui, render_container &container, system_list &list);
	~menu_select_game() override;

	// empties the menu stack, makes a selector its special main menu and
	// pauses the machine
	static void force_game_select(vorn_ui_manager &mui, render_container &container);

	// what the list shows
	const std::vector<std::reference_wrapper<const ui_system_info>> &list_records() const noexcept { return m_list_records; }
	bool showing_favorites() const noexcept { return m_showing_favorites; }
	unsigned search_fields() const noexcept { return m_search_fields; }
	const std::vector<search_result> &search_results() const noexcept { return m_search_results; }
	std::size_t icon_cache_size() const noexcept { return m_icon_cache.size(); }
	bool icon_cached(const game_driver &driver) const { return m_icon_cache.contains(&driver); }
	bool has_icons() const noexcept { return m_has_icons; }

	// the media flags: from the file when it is valid, else by a scan
	bool load_available_machines();
	void build_available_list();

protected:
	void menu_activated() override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	void inkey_export() override;
	float draw_left_panel(float x1, float y1, float x2, float y2) override;
	void get_selection(const ui_software_info *&software, const ui_system_info *&system) const override;
	bool accept_search() const override;
	render_texture *get_icon_texture(int linenum, void *selectedref) override;
	void make_topbox_text(std::string &line0, std::string &line1, std::string &line2) const override;
	std::string make_software_description(const ui_software_info &software, const ui_system_info *system) const override;
	void filter_selected() override;

	// what choosing a system asks of its neighbours; tests give their own
	virtual favorite_manager *favorites() const;
	virtual bool has_software_list(driver_enumerator &enumerator);
	virtual media_auditor::summary audit_system(media_auditor &auditor);

	void populate_search();
	void change_info_pane(int delta);

private:
	// kept in the UI manager's per-run data once a setting asks for a rebuild
	struct cache_reset
	{
		explicit cache_reset(system_list *list) : m_list(list) { }
		cache_reset(const cache_reset &) = delete;
		cache_reset &operator=(const cache_reset &) = delete;
		~cache_reset();

		system_list *m_list;
	};

	void construct();
	void load_custom_filters();
	void inkey_select(const event &ev);
	void inkey_select_favorite(const event &ev);
	void toggle_favorite(void *ref);
	void configure_system(const ui_system_info *system, const ui_software_info *favorite);
	// the record of a favourite's system, or null
	const ui_system_info *favorite_system(const ui_software_info &favorite) const;
	bool is_extra(void *ref) const noexcept { return std::uintptr_t(ref) <= std::uintptr_t(m_extra_items); }
	void launch_or_error(driver_enumerator &enumerator, const game_driver &driver, bool reselect);

	system_list &m_system_list;
	util::lru_cache_map<const game_driver *, texture_and_bitmap> m_icon_cache;
	std::string m_icon_search_path;
	std::vector<std::reference_wrapper<const ui_system_info>> m_list_records;
	std::vector<search_result> m_search_results;
	unsigned m_search_fields = 0;
	bool m_showing_favorites = false;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SELECTOR_SELGAME_H
