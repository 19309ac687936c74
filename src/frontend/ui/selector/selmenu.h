// The base of the full-screen choosers of systems and of software: a filter
// panel, the list with its icons and scroll arrows, an image or information
// pane, a box with the toolbar above the list and a status box below it;
// one set of keys and clicks, a search text, an error box, and the launch
// of the chosen system with its BIOS and software part.
#ifndef KIRO_FRONTEND_UI_SELECTOR_SELMENU_H
#define KIRO_FRONTEND_UI_SELECTOR_SELMENU_H

#include "frontend/ui/menu.h"
#include "frontend/ui/text.h"
#include "frontend/ui/utils.h"
#include "emu/machine/system_list.h"
#include "util/picture/bitmap.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Declares the base class the system and software choosers share, with the state they have in
// common. A derived selector supplies the content through pure virtuals (selection, icons, box
// texts, filter panel), while the base replaces the menu's drawing, event and key handling. Hit
// tests made during drawing leave one hover number, which is either an item index or a negative
// code from hover_code. Pictures and toolbar textures live in a cache held by reference and panel
// visibility in ui_globals, so neither belongs to a single menu. Two small nested menus ask for
// the BIOS and the software part before a launch.
class render_texture;
class running_machine;
class software_info;
struct ui_system_info;
class emu_file;

// Shared by the selectors, their settings menus and the information views.
struct ui_globals
{
	// The bits combine: 0 shows both panels, 1 hides the filters, 2 the right panel and 3 both.
	// The drawing code compares whole values (1 or 3, 2 or 3), so a further bit added here would
	// make those comparisons miss.
	static inline std::uint16_t panels_status = 0; // bit 0 filter panel hidden, bit 1 right panel hidden
	static inline std::uint8_t rpanel = 0;         // 0 images, 1 information
	static inline std::uint8_t curdats_view = 0;
	static inline std::uint8_t curdats_total = 1;
	static inline std::uint8_t cur_sw_dats_view = 0;
	static inline std::uint8_t cur_sw_dats_total = 1;
	// Rows that fit on the screen, written by draw on each frame before the count is cut down to
	// the items present. A list of 3 items on a screen with room for 15 still stores 15.
	static inline int visible_main_lines = 0;
	static inline int visible_sw_lines = 0;
	static inline bool reset = false;
};

namespace ui {

// the 256 x 256 picture shown when there is none
void draw_no_avail_bitmap(bitmap_argb32 &bitmap);

// The item vector holds the list first and the m_extra_items trailing entries after it; the index
// arithmetic of the drawing code depends on that order.
class menu_select_launch : public menu
{
public:
	// Names the part of the screen that has the focus. The drawing follows it: the selected row is
	// highlighted under LIST, the filter row under LEFT_PANEL and the current tab under
	// RIGHT_TABS.
	enum focus_area { LIST = 0, LEFT_PANEL, RIGHT_TABS, RIGHT_BODY };

	// The codes count up from -1000 and stay negative, so they never collide with the item indices
	// that share the same hover value. Order matters: the toolbar adds its icon number to
	// HOVER_TOOL_FAVORITE, so icon 2 gives HOVER_TOOL_AUDIT, and the filter rows and tabs add
	// their own numbers in the same way.
	enum hover_code : int
	{
		HOVER_INFO_PAGE_UP = -1000,
		HOVER_INFO_PAGE_DOWN,
		HOVER_VIEW_PREV,
		HOVER_VIEW_NEXT,
		HOVER_LIST_UP,
		HOVER_LIST_DOWN,
		HOVER_TOOL_FAVORITE,
		HOVER_TOOL_EXPORT,
		HOVER_TOOL_AUDIT,
		HOVER_TOOL_INFO,
		HOVER_BACK,
		HOVER_RIGHT_ARROW,
		HOVER_LEFT_ARROW,
		HOVER_FILTER_FIRST,
		// Reserves 23 codes, -987 to -965. A filter type with more entries than that would run
		// into the tab codes that follow.
		HOVER_FILTER_LAST = HOVER_FILTER_FIRST + 22,
		HOVER_TAB_FIRST,
		HOVER_TAB_LAST = HOVER_TAB_FIRST + 2,
		HOVER_INFO_TEXT
	};

	static constexpr int FLAGS_CACHE_SIZE = 256;
	static constexpr std::uint8_t LAST_IMAGE_VIEW = 16;

	// the status of one system as the lists and boxes show it
	class system_flags
	{
	public:
		system_flags() = default;
		system_flags(std::uint32_t machine_flags, std::uint32_t unemulated, std::uint32_t imperfect,
				bool keyboard, bool analog, rgb_t status_color) :
			m_machine_flags(machine_flags), m_unemulated_features(unemulated), m_imperfect_features(imperfect),
			m_has_keyboard(keyboard), m_has_analog(analog), m_status_color(status_color)
		{
		}

		std::uint32_t machine_flags() const noexcept { return m_machine_flags; }
		std::uint32_t unemulated_features() const noexcept { return m_unemulated_features; }
		std::uint32_t imperfect_features() const noexcept { return m_imperfect_features; }
		bool has_keyboard() const noexcept { return m_has_keyboard; }
		bool has_analog() const noexcept { return m_has_analog; }
		rgb_t status_color() const noexcept { return m_status_color; }

	private:
		std::uint32_t m_machine_flags = 0;
		std::uint32_t m_unemulated_features = 0;
		std::uint32_t m_imperfect_features = 0;
		std::uint8_t m_has_keyboard = 0;
		std::uint8_t m_has_analog = 0;
		// The same value as the green of the status box, so a default-made status looks like that
		// of supported software.
		rgb_t m_status_color = rgb_t(0xef0a660aU);
	};

	// what the next selector opened after a launch selects again
	class reselect_last
	{
	public:
		// Names rather than pointers, and static, so the choice outlasts both the menu that stored
		// it and the records it was taken from.
		static inline std::string s_driver;
		static inline std::string s_software;
		static inline std::string s_swlist;
		static inline bool s_reselect = false;

		static void reset();
		static void set_driver(const std::string &name);
		static void set_driver(const game_driver &driver);
		static void set_software(const game_driver &driver, const ui_software_info &swinfo);
	};

	// pictures and toolbar textures every selector under one UI manager shares
	class cache
	{
	public:
		static constexpr int TOOLBAR_ICONS = 6;

		explicit cache(running_machine &machine);
		// Copying is off because the bitmap and the textures have single owners; cache_wrapper
		// supplies the copy constructor that stored session data needs.
		cache(const cache &) = delete;
		cache &operator=(const cache &) = delete;
		~cache();

		bitmap_argb32 &snapx_bitmap() noexcept { return *m_snap_bitmap; }
		render_texture *snapx_texture() const noexcept { return m_snap_texture.get(); }
		const bitmap_argb32 &no_avail_bitmap() const noexcept { return m_no_image_bitmap; }
		const game_driver *snapx_driver() const noexcept { return m_snap_system; }
		const ui_software_info *snapx_software() const noexcept { return m_snap_software; }
		// This setter and the next store bare addresses. The cache does not own the records, so
		// they must stay alive for as long as the pointers are dereferenced.
		void set_snapx_driver(const game_driver *driver) noexcept { m_snap_system = driver; }
		void set_snapx_software(const ui_software_info *software) noexcept { m_snap_software = software; }

		// the toolbar textures for buttons of that size (UI units)
		void cache_toolbar(running_machine &machine, float width, float height);
		bool has_toolbar() const noexcept { return !m_toolbar_textures.empty(); }
		// Indexes without a check: icon must lie between 0 and TOOLBAR_ICONS - 1, and
		// cache_toolbar must have run before. The texture stays owned by the cache.
		render_texture *toolbar_texture(int icon) const noexcept { return m_toolbar_textures[std::size_t(icon)].get(); }
		const bitmap_argb32 &toolbar_bitmap(int icon) const noexcept { return m_toolbar_bitmaps[std::size_t(icon)]; }
		int toolbar_rasterisations() const noexcept { return m_toolbar_rasterisations; }

	private:
		running_machine &m_machine;
		std::unique_ptr<bitmap_argb32> m_snap_bitmap;
		// Declared after the bitmap and therefore destroyed before it, since members go in reverse
		// order; a texture should not outlive pixels it may refer to. The two toolbar vectors
		// below keep the same order.
		widgets_manager::texture_ptr m_snap_texture;
		const game_driver *m_snap_system = nullptr;
		const ui_software_info *m_snap_software = nullptr;
		bitmap_argb32 m_no_image_bitmap;
		std::vector<bitmap_argb32> m_toolbar_bitmaps;
		std::vector<widgets_manager::texture_ptr> m_toolbar_textures;
		int m_toolbar_rasterisations = 0;
	};

	// the stored form in the session data: a copy builds a fresh cache
	class cache_wrapper : public cache
	{
	public:
		explicit cache_wrapper(running_machine &machine) : cache(machine), m_machine(machine) { }
		// Takes nothing from the source but its machine, so a copy has its own pictures and
		// textures and does not inherit the source's current system or software.
		cache_wrapper(const cache_wrapper &that) : cache(that.m_machine), m_machine(that.m_machine) { }

	private:
		// Held a second time because the base's reference is private and the copy constructor has
		// to read it from the other object.
		running_machine &m_machine;
	};

	struct texture_and_bitmap
	{
		texture_and_bitmap(running_machine &machine);
		// Declaring the moves removes the implicit copies, so containers have to move these
		// entries or construct them in place.
		texture_and_bitmap(texture_and_bitmap &&) = default;
		texture_and_bitmap &operator=(texture_and_bitmap &&) = default;

		widgets_manager::texture_ptr texture;
		bitmap_argb32 bitmap;
	};

	using bios_vector = std::vector<std::pair<std::string, int>>;
	using s_parts = std::unordered_map<std::string, std::string>;

	~menu_select_launch() override;

	// the launch every selector ends with: options at command-line priority,
	// the next system, a hard reset and no menus
	static void launch_system(vorn_ui_manager &mui, const game_driver &driver, const ui_software_info *swinfo,
			const std::string *part, const int *bios);
	static bool has_multiple_bios(const game_driver &driver, bios_vector &biosname);
	static bool has_multiple_bios(const ui_software_info &swinfo, bios_vector &biosname);
	static bool select_part(vorn_ui_manager &mui, render_container &container, const software_info &info, const ui_software_info &ui_info);

	// the error box texts of a failed audit, over the auditor's records
	template <typename Auditor>
	static std::string make_system_audit_fail_text(const Auditor &auditor, int summary)
	{
		return make_audit_fail_text_with(auditor, summary, false);
	}
	template <typename Auditor>
	static std::string make_software_audit_fail_text(const Auditor &auditor, int summary)
	{
		return make_audit_fail_text_with(auditor, summary, true);
	}
	// Auditor can be any type whose records() yields entries with name(), shared_device() and
	// substatus(). The list is left out when the summary is NOTFOUND or there are no records, and
	// entries whose sub-status has no message are passed over. The press-any-key line is written
	// in every case, so the box always tells how to close it.
	template <typename Auditor>
	static void make_audit_fail_text(std::ostream &str, const Auditor &auditor, int summary)
	{
		if (summary != NOTFOUND && !auditor.records().empty())
		{
			for (const auto &record : auditor.records())
			{
				const char *const message = audit_message(int(record.substatus()));
				if (!message)
					continue;
				// A record tied to a shared device passes that device's short name along; null
				// tells write_audit_line that there is none.
				if (record.shared_device())
					write_audit_line(str, record.name(), record.shared_device()->shortname(), message);
				else
					write_audit_line(str, record.name(), nullptr, message);
			}
			str << '\n';
		}
		str << press_any_key_text();
	}

	// Being nested, these two menus have access to the protected and private members of the
	// selector.
	class bios_selection;
	class software_parts;

	// state a test or a derived selector reads
	focus_area get_focus() const noexcept { return m_focus; }
	const std::string &search() const noexcept { return m_search; }
	bool error_shown() const noexcept { return m_error_shown; }
	const std::string &error_text() const noexcept { return m_error_text; }
	int list_count() const noexcept { return m_list_count; }
	int info_top_line() const noexcept { return m_info_top_line; }
	int info_total_lines() const noexcept { return m_info_total_lines; }
	int info_visible_lines() const noexcept { return m_info_visible_lines; }
	std::uint8_t image_view() const noexcept { return m_image_view; }
	bool image_reload() const noexcept { return m_image_reload; }
	bool image_default() const noexcept { return m_image_default; }
	void *remembered_ref() const noexcept { return m_remembered_ref; }
	cache &shared_cache() const noexcept { return m_cache; }

protected:
	menu_select_launch(vorn_ui_manager &mui, render_container &container, bool is_software);

	focus_area get_focus_area() const noexcept { return m_focus; }
	void set_focus(focus_area focus) noexcept { m_focus = focus; }
	void next_image_view();
	void previous_image_view();

	bool dismiss_error();
	void set_error(reset_options ropt, std::string &&message);

	template <typename T> bool select_bios(const T &driver, bool inlist);
	bool select_part(const software_info &info, const ui_software_info &ui_info);

	bool draw_error_text();
	// the four lines and the colour of the box below the list
	void make_status_text(std::string (&line)[4], rgb_t &color, bool &favorite);
	// Works beside an LRU cache of statuses keyed by system. Finish with one returned reference
	// before asking for another system, as a new entry may push out an old one.
	const system_flags &get_system_flags(const game_driver &driver);
	// a fresh status of a system; tests give their own
	virtual system_flags build_system_flags(const game_driver &driver);

	// Shares its name with the pure virtual that takes four floats. A derived class overriding
	// that one hides this template from unqualified calls, so it has to qualify the call or add a
	// using-declaration.
	template <typename Filter>
	float draw_left_panel(typename Filter::type current, const std::map<typename Filter::type, typename Filter::ptr> &filters,
			float x1, float y1, float x2, float y2);
	float draw_collapsed_left_panel(float x1, float y1, float x2, float y2);

	void select_prev();
	void set_pressed();
	void rotate_focus(int dir);
	void inkey_dats();
	void general_info(const ui_system_info *system, const game_driver &driver, std::string &buffer);

	// the menu base's frame, replaced
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	void handle_events(std::uint32_t flags, event &ev) override;
	void handle_keys(std::uint32_t flags, int &iptkey) override;
	void draw(std::uint32_t flags) override;

	// what the derived selector supplies
	virtual void inkey_export() = 0;
	// Returns the x at which the list's text area starts, one border to the right of the panel's
	// strip. draw computes the list width from it, so an implementation that returned the panel's
	// edge without the strip would make the two overlap.
	virtual float draw_left_panel(float x1, float y1, float x2, float y2) = 0;
	virtual void get_selection(const ui_software_info *&software, const ui_system_info *&system) const = 0;
	virtual bool accept_search() const { return true; }
	// linenum is the row on the screen counted from the top visible one, not the item index, so it
	// refers to another item after scrolling. Null means that the row has no icon.
	virtual render_texture *get_icon_texture(int linenum, void *selectedref) = 0;
	virtual void make_topbox_text(std::string &line0, std::string &line1, std::string &line2) const = 0;
	virtual std::string make_software_description(const ui_software_info &software, const ui_system_info *system) const = 0;
	virtual void filter_selected() = 0;

	// the image pane and the list icons
	void get_title_search(std::string &title, std::string &search) const;
	void arts_render(float x1, float y1, float x2, float y2);
	std::string arts_render_common(float x1, float y1, float x2, float y2);
	void arts_render_images(bitmap_argb32 &&picture, float x1, float y1, float x2, float y2);
	void draw_snapx(float x1, float y1, float x2, float y2);
	void check_for_icons(const char *list_name);
	std::string make_icon_paths(const char *list_name) const;
	bool scale_icon(bitmap_argb32 &&src, texture_and_bitmap &dst) const;

	// the ref of the current list item, or the remembered one
	void *get_selection_ptr() const;
	// choose_top_line accepts a result from 0 to m_list_count - 1 and disregards others, so a ref
	// belonging to an extra item does not scroll the list.
	int selection_index_of(void *ref) const;

	// what the derived selectors set and read, in the draw's terms
	int m_list_count = 0;
	// Trailing items that stay in place under the scrolling list. It must equal the number of
	// entries appended after the list, since draw subtracts it from the item total to get
	// m_list_count.
	int m_extra_items = 0;
	// The list entry to keep in view and marked while the selection is not on a list item. draw
	// clears it once a list item is selected with the focus on the list.
	void *m_remembered_ref = nullptr;
	int m_info_total_lines = 0;
	int m_info_top_line = 0;
	// Row of the filter panel that carries the focus mark, counted from 0. It is separate from the
	// active filter, which draw_left_panel receives as an argument.
	int m_filter_highlight = 0;
	std::string m_search;
	bool m_error_shown = false;
	std::string m_error_text;
	const game_driver *m_info_system = nullptr;
	const ui_software_info *m_info_software = nullptr;
	int m_info_view = -1;
	std::vector<std::string> m_info_titles;
	std::string m_info_text;
	std::optional<text_layout> m_info_layout;
	// A reference, so the cache has to outlive the selectors that use it.
	cache &m_cache;
	bool m_is_software;
	focus_area m_focus = LIST;
	bool m_arrow_held = false;
	std::uint64_t m_repeat_at = 0;
	int m_info_visible_lines = 0;
	bool m_has_icons = false;
	bool m_image_reload = false;
	bool m_image_default = true;
	std::uint8_t m_image_view = 0;
	util::lru_cache_map<const game_driver *, system_flags> m_flags_cache;

private:
	// The summary value for which the failure text leaves out the list of records.
	static constexpr int NOTFOUND = 4;
	// Sends the auditor's summary to the log when there are records, then builds the box text from
	// the lead line and make_audit_fail_text. The software flag affects nothing but the lead line.
	template <typename Auditor>
	static std::string make_audit_fail_text_with(const Auditor &auditor, int summary, bool software)
	{
		if (!auditor.records().empty())
		{
			std::ostringstream summary_text;
			auditor.summarize(nullptr, &summary_text);
			log_audit_summary(summary_text.str());
		}
		std::ostringstream str;
		str << audit_lead_text(software);
		make_audit_fail_text(str, auditor, summary);
		return str.str();
	}
	// the message of a sub-status the failure text lists, null for the others
	static const char *audit_message(int substatus);
	static void write_audit_line(std::ostream &str, const std::string &name, const char *shared, const char *message);
	static const char *audit_lead_text(bool software);
	static const char *press_any_key_text();
	static void log_audit_summary(const std::string &summary);

	void draw_toolbar(float x1, float y1, float x2, float y2);
	void draw_star(float x0, float y0);
	void draw_icon(int linenum, void *selectedref, float x1, float y1);
	void draw_right_panel(float origx1, float origy1, float origx2, float origy2);
	float draw_right_box_title(float x1, float y1, float x2, float y2);
	void draw_common_arrow(float origx1, float origy1, float origx2, float origy2, int current, int dmin, int dmax, float title);
	void draw_info_arrow(int ub, float origx1, float origx2, float oy1, float line_height, float text_size, float ud_arrow_width);
	void infos_render(float x1, float y1, float x2, float y2);
	void choose_top_line(int visible_lines);
	void draw_list_line(int linenum, int itemnum, float line_y, float x1, float x2, float effective_left, float effective_width, bool extra);
	void draw_strip_arrow(float x1, float y1, float x2, float y2, std::uint32_t orientation, int hover_code);
	void highlight_box(float x0, float y0, float x1, float y1, rgb_t bgcolor);
	bool pointer_in(float x0, float y0, float x1, float y1) const;
	void pop_and_exit();
};

// the BIOS choice before a launch
class menu_select_launch::bios_selection : public menu
{
public:
	bios_selection(vorn_ui_manager &mui, render_container &container, bios_vector &&biosname, const game_driver &driver, bool inlist);
	bios_selection(vorn_ui_manager &mui, render_container &container, bios_vector &&biosname, const ui_software_info &swinfo, bool inlist);
	~bios_selection() override;

	const bios_vector &choices() const noexcept { return m_choices; }

protected:
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;

private:
	bios_selection(vorn_ui_manager &mui, render_container &container, bios_vector &&biosname, const void *driver, bool software, bool inlist);
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	// Untyped so that one class serves systems and software; m_for_software tells which type the
	// address stands for. The menu does not own the object, which has to live as long as the menu
	// may use it.
	const void *m_bios_target;
	bool m_for_software;
	bool m_in_list;
	bios_vector m_choices;
};

// the software part choice before a launch
class menu_select_launch::software_parts : public menu
{
public:
	software_parts(vorn_ui_manager &mui, render_container &container, s_parts &&parts, const ui_software_info &ui_info);
	~software_parts() override;

	const s_parts &parts() const noexcept { return m_parts; }

protected:
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	// Held by value, unlike the pointer in bios_selection, so the menu does not depend on the
	// lifetime of the caller's object.
	ui_software_info m_software;
	// An unordered map, so the order in which the parts are visited is unspecified.
	s_parts m_parts;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SELECTOR_SELMENU_H
