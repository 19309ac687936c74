// A selector over a fake list of systems for the selector base's tests and
// benchmark: it records the keys it is handed and takes its status flags
// from the test; and the menu rig with it on top.
#ifndef KIRO_TESTS_FRONTEND_UI_SELECTOR_SELMENU_FIXTURE_H
#define KIRO_TESTS_FRONTEND_UI_SELECTOR_SELMENU_FIXTURE_H

#include "frontend/ui/selector/selmenu.h"

#include "emu/machine/machine.h"
#include "emu/render/manager.h"
#include "frontend/ui/selector/filters.h"
#include "frontend/ui/selector/system_list.h"

#include "frontend/ui/menu_fixture.h"
#include "frontend/ui/support/system_table.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace seltest {

using ui::menu_select_launch;

// A table of made-up drivers with a record for each. The records point to drivers owned by the
// table, so the table is declared first and outlives them.
struct fake_systems
{
	explicit fake_systems(int count)
	{
		std::vector<sltest::table_entry> entries;
		for (int i = 0; i < count; ++i)
		{
			char name[16];
			std::snprintf(name, sizeof(name), "sys%04d", i);
			entries.push_back({ name, "0", std::string("System ") + name });
		}
		table = std::make_unique<sltest::table_source>(std::move(entries));
		// All records are added here, before an address is given out. The tests use the addresses
		// of the elements as item refs, and a vector that grew later would move them.
		for (std::size_t i = 0; i < table->count(); ++i)
		{
			records.emplace_back(table->record_at(i), int(i), true);
			records.back().title = table->record_at(i).type.fullname();
		}
	}

	std::unique_ptr<sltest::table_source> table;
	std::vector<ui_system_info> records;
};

// Stands in for a derived selector. The overrides count and note what the base asks of them, plain
// public fields let a test steer their answers, and the using-declarations open up base members
// that the tests call directly.
class test_selector : public menu_select_launch
{
public:
	test_selector(vorn_ui_manager &mui, render_container &container, bool software = false) :
		menu_select_launch(mui, container, software)
	{
	}

	std::vector<ui_system_info> *systems = nullptr;
	int extra = 0; // 0, or 3: a separator and two entries
	float top = 0.0f, bottom = 0.0f;
	std::vector<int> keys;
	std::vector<render_bounds> mice;
	int exports = 0;
	int filter_selections = 0;
	int populations = 0;
	int flag_builds = 0;
	std::function<system_flags (const game_driver &)> flags_of;
	std::map<ui::machine_filter::type, ui::machine_filter::ptr> filters;
	ui::machine_filter::type current_filter = ui::machine_filter::UNFILTERED;
	const ui_software_info *software = nullptr;
	// The search text as it was when the menu was last populated. It tells a test that the list
	// was rebuilt after the text changed, and not merely that the text changed.
	std::string searched_at_population;
	// The corners last handed to custom_render(); the rig works out pointer positions from them,
	// so a frame must have been drawn first.
	float box[4] = { 0, 0, 0, 0 };
	float list_left = 0.0f;

	using menu_select_launch::rotate_focus;
	using menu_select_launch::select_prev;
	using menu_select_launch::set_focus;
	using menu_select_launch::set_error;
	using menu_select_launch::get_system_flags;
	using menu_select_launch::general_info;
	using menu_select_launch::make_status_text;
	using menu_select_launch::select_bios;
	using menu_select_launch::select_part;
	using menu_select_launch::next_image_view;
	using menu_select_launch::previous_image_view;
	using menu_select_launch::dismiss_error;
	using menu_select_launch::set_pressed;

	void remember(void *ref) { m_remembered_ref = ref; }
	void set_search(std::string text) { m_search = std::move(text); }
	int &info_top() { return m_info_top_line; }
	void forget_flags() { m_flags_cache.clear(); }

protected:
	system_flags build_system_flags(const game_driver &driver) override
	{
		// Counted at each build, so an unchanged number after a request means that the flags came
		// out of the cache.
		++flag_builds;
		return flags_of ? flags_of(driver) : system_flags();
	}

	void populate(float &customtop, float &custombottom) override
	{
		++populations;
		searched_at_population = m_search;
		if (systems)
			for (ui_system_info &s : *systems)
				item_append(s.title, 0, &s);
		if (extra)
		{
			item_append(ui::ITEM_TYPE_SEPARATOR);
			item_append("Configure Options", 0, reinterpret_cast<void *>(std::uintptr_t(1)));
			item_append("Configure Machine", 0, reinterpret_cast<void *>(std::uintptr_t(2)));
		}
		m_extra_items = extra;
		customtop = top;
		custombottom = bottom;
	}

	void handle(const event *ev) override
	{
		if (ev)
		{
			keys.push_back(ev->key);
			mice.push_back(ev->mouse);
			// A click or a character arriving as one of these two keys closes an open error box,
			// which the derived class has to do for itself. Frames without an event go straight on
			// to the drawing.
			if (ev->key == ui::UI_OTHER || ev->key == ui::UI_SPECIAL)
				dismiss_error();
		}
		draw_error_text();
	}

	void custom_render(void *selectedref, float t, float b, float x1, float y1, float x2, float y2) override
	{
		box[0] = x1; box[1] = y1; box[2] = x2; box[3] = y2;
		menu_select_launch::custom_render(selectedref, t, b, x1, y1, x2, y2);
	}

	void inkey_export() override { ++exports; }
	float draw_left_panel(float x1, float y1, float x2, float y2) override
	{
		list_left = menu_select_launch::draw_left_panel<ui::machine_filter>(current_filter, filters, x1, y1, x2, y2);
		return list_left;
	}
	void get_selection(const ui_software_info *&sw, const ui_system_info *&sys) const override
	{
		sw = software;
		sys = static_cast<const ui_system_info *>(get_selection_ptr());
	}
	render_texture *get_icon_texture(int, void *) override { return nullptr; }
	void make_topbox_text(std::string &l0, std::string &l1, std::string &l2) const override { l0 = "top"; l1.clear(); l2.clear(); }
	std::string make_software_description(const ui_software_info &sw, const ui_system_info *) const override { return sw.long_name; }
	void filter_selected() override { ++filter_selections; }
};

// the rig with the selector on top and panel state back at its start
struct selector_rig
{
	// The globals and the remembered selection outlast a test, so they are put back before the
	// first menu is made.
	explicit selector_rig(int count = 20, int extra = 0) : systems(count)
	{
		ui_globals::panels_status = 0;
		ui_globals::rpanel = 0;
		menu_select_launch::reselect_last::reset();
		r.start();
		sel = &r.push<test_selector>();
		sel->systems = &systems.records;
		sel->extra = extra;
		r.frame();
	}
	~selector_rig()
	{
		ui_globals::panels_status = 0;
		ui_globals::rpanel = 0;
	}

	// custom space that leaves exactly n list lines
	void fit_lines(int lines)
	{
		const float lh = r.ui().get_line_height();
		const float tb = r.ui().target_font_height() * 0.25f;
		// Takes two borders and the lines from a screen height of 1 and leaves the rest as custom
		// space. For 10 lines and 3 extra items that is 13.5 line heights; the spare half line
		// keeps rounding from losing a line. The reset afterwards makes populate() hand out the
		// new values.
		const float extra = 1.0f - 2.0f * tb - (float(lines) + 0.5f + float(sel->extra)) * lh;
		sel->top = sel->bottom = extra * 0.5f;
		sel->reset(ui::menu::RESET_KEEP_POSITION);
		r.frame();
	}

	float line_height() { return r.ui().get_line_height(); }
	float tb() { return r.ui().target_font_height() * 0.25f; }
	float lr() { return tb() * r.machine().render().ui_aspect(&r.container()); }
	// the middle of list line k
	float line_y(int k) { return sel->box[1] + tb() + (float(k) + 0.5f) * line_height(); }
	float list_x() { return 0.45f; }

	void *ref(int i) { return &systems.records[std::size_t(i)]; }

	// Declared before the rig, so it is destroyed after the menus whose items point to its
	// records.
	fake_systems systems;
	menutest::menu_rig r;
	test_selector *sel = nullptr;
};

} // namespace seltest

#endif // KIRO_TESTS_FRONTEND_UI_SELECTOR_SELMENU_FIXTURE_H
