// The selector base: its shared cache, the status cache, the remembered last
// choice, the error box, the keyboard focus and the keys and clicks.
#include "frontend/ui/selector/selmenu.h"

#include "emu/input/uiinput.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/render/manager.h"
#include "emu/render/texture.h"
#include "frontend/ui/info.h"
#include "frontend/ui/selector/system_list.h"
#include "host/services/osdcore.h"
#include "util/text/unicode.h"

#include <algorithm>

namespace ui {

// ---- the shared cache ----

menu_select_launch::cache::cache(running_machine &machine) :
	m_machine(machine),
	m_snap_bitmap(std::make_unique<bitmap_argb32>(0, 0)),
	m_snap_texture(nullptr, machine.render())
{
	render_manager &render = machine.render();
	m_snap_texture.reset(render.texture_alloc(&render_texture::hq_scale));
	draw_no_avail_bitmap(m_no_image_bitmap);
	// The bitmaps exist from the start as empty ones, while the textures only get their room
	// reserved: that vector still has size 0.
	m_toolbar_bitmaps.resize(TOOLBAR_ICONS);
	m_toolbar_textures.reserve(TOOLBAR_ICONS);
}

menu_select_launch::cache::~cache() = default;

menu_select_launch::texture_and_bitmap::texture_and_bitmap(running_machine &machine) :
	texture(machine.render().texture_alloc(), machine.render())
{
}

// ---- what the next selector selects again ----

void menu_select_launch::reselect_last::reset()
{
	// This is the one place among these functions that clears s_reselect; the setters below leave
	// it as it was.
	s_driver.clear();
	s_software.clear();
	s_swlist.clear();
	s_reselect = false;
}

// Choosing a system drops the software of an earlier choice, which would otherwise be paired with
// the wrong system.
void menu_select_launch::reselect_last::set_driver(const std::string &name)
{
	s_driver = name;
	s_software.clear();
	s_swlist.clear();
}

void menu_select_launch::reselect_last::set_driver(const game_driver &driver)
{
	set_driver(std::string(driver.name));
}

void menu_select_launch::reselect_last::set_software(const game_driver &driver, const ui_software_info &swinfo)
{
	s_driver = driver.name;
	if (swinfo.start_empty)
	{
		// The marker keeps s_software from being empty, so the record still tells a start without
		// software from a choice of the system alone.
		s_software = "[Start empty]";
		s_swlist.clear();
	}
	else
	{
		s_software = swinfo.short_name;
		s_swlist = swinfo.list_name;
	}
}

// ---- the selector ----

menu_select_launch::menu_select_launch(vorn_ui_manager &mui, render_container &container, bool is_software) :
	menu(mui, container),
	m_cache(mui.get_session_data<menu_select_launch, cache_wrapper>(mui.machine())),
	m_is_software(is_software),
	m_flags_cache(FLAGS_CACHE_SIZE)
{
	// This flag is what gives the left and right keys a repeat in handle_keys.
	set_process_flags(PROCESS_REPEAT_LR);
	set_needs_back_item(false);
}

menu_select_launch::~menu_select_launch() = default;

// Stops at the last view without wrapping round. A real change asks for a new picture and ends the
// use of the default view; at the limit nothing is touched, so no picture is loaded again.
void menu_select_launch::next_image_view()
{
	if (m_image_view < LAST_IMAGE_VIEW)
	{
		++m_image_view;
		m_image_reload = true;
		m_image_default = false;
	}
}

void menu_select_launch::previous_image_view()
{
	if (m_image_view > 0)
	{
		--m_image_view;
		m_image_reload = true;
		m_image_default = false;
	}
}

// The result says whether a box was up, so a caller can tell a key that closed it from one meant
// for the list.
bool menu_select_launch::dismiss_error()
{
	if (!m_error_shown)
		return false;
	m_error_shown = false;
	m_error_text.clear();
	machine().ui_input().reset();
	return true;
}

void menu_select_launch::set_error(reset_options ropt, std::string &&message)
{
	reset(ropt);
	m_error_shown = true;
	m_error_text = std::move(message);
}

// Sets up a whole machine configuration just to read its status, which is why get_system_flags
// keeps the results.
menu_select_launch::system_flags menu_select_launch::build_system_flags(const game_driver &driver)
{
	// default options: no ini file decides what a list entry looks like
	emu_options clean;
	machine_config config(driver, clean);
	const machine_static_info info(ui().options(), config);
	return system_flags(info.machine_flags(), std::uint32_t(info.unemulated_features()), std::uint32_t(info.imperfect_features()),
			info.has_keyboard(), info.has_analog(), info.status_color());
}

// The reference points into a cache of limited size, so use it before asking for another system:
// that insertion may push this entry out.
const menu_select_launch::system_flags &menu_select_launch::get_system_flags(const game_driver &driver)
{
	if (const system_flags *found = m_flags_cache.find(&driver))
		return *found;
	return m_flags_cache.insert(&driver, build_system_flags(driver));
}

// Gives the chosen record even while an extra item is selected. With three extra items, a
// reference of 1 is not above 3, so the remembered record is returned; without extra items only
// null falls back to it.
void *menu_select_launch::get_selection_ptr() const
{
	void *const ref = selection_ref();
	return (std::uintptr_t(ref) > std::uintptr_t(m_extra_items)) ? ref : m_remembered_ref;
}

int menu_select_launch::selection_index_of(void *ref) const
{
	const int count = int(items().size());
	for (int i = 0; i < count; ++i)
		if (items()[std::size_t(i)].ref == ref)
			return i;
	return -1;
}

// With nothing remembered the first row is selected. A remembered row that is no longer listed
// leaves the selection where it is.
void menu_select_launch::select_prev()
{
	if (!m_remembered_ref)
	{
		set_selected_index(0);
		return;
	}
	const int found = selection_index_of(m_remembered_ref);
	if (found >= 0)
		set_selected_index(found);
}

void menu_select_launch::set_pressed()
{
	const std::uint64_t now = machine().ui_input().ticks();
	// A value of 0 marks the first press, which waits half a second; each repeat after it waits a
	// quarter. At 1000 ticks a second that is 500 and then 250 ticks.
	m_repeat_at = now + osd_ticks_per_second() / (m_repeat_at ? 4 : 2);
	m_arrow_held = true;
}

// Moves the focus round a ring: list, extra items, left panel, right tabs, right body and back to
// the list. Stops that are not shown are passed over. In S, bit 1 hides the left panel and bit 2
// the right one, so 1 leaves only the right panel, 2 only the left and 3 neither.
void menu_select_launch::rotate_focus(int dir)
{
	const int S = ui_globals::panels_status;
	const int L = m_list_count;
	const int E = m_extra_items;
	const auto return_to_list = [this] () {
		set_focus(LIST);
		select_prev();
	};
	// Row L is the separator, so the first extra item is at L + 1.
	const auto to_extra_or_list = [&] () {
		set_focus(LIST);
		if (E)
			set_selected_index(L + 1);
		else
			select_prev();
	};

	switch (get_focus_area())
	{
	case LIST:
		if (selected_index() <= L)
		{
			// With no extra items and no panels there is nowhere else to go.
			if (!E && S == 3)
				return;
			// Kept before the selection leaves the list: select_prev returns to it, and
			// get_selection_ptr gives it meanwhile.
			m_remembered_ref = selection_ref();
			// With both panels hidden the ring has just two stops, so either direction leads to
			// the extra items.
			if (dir > 0 || S == 3)
			{
				if (E)
				{
					set_selected_index(L + 1);
					return;
				}
				// without extra items, on as from an extra item
				if (S == 3)
					return_to_list();
				else
					set_focus(S == 1 ? RIGHT_TABS : LEFT_PANEL);
			}
			else
			{
				// Going back from the list enters the ring at its far end, which is the left panel
				// when that is the only one shown.
				set_focus(S == 2 ? LEFT_PANEL : RIGHT_BODY);
			}
		}
		else if (dir < 0 || S == 3)
		{
			return_to_list();
		}
		else
		{
			set_focus(S == 1 ? RIGHT_TABS : LEFT_PANEL);
		}
		break;

	case LEFT_PANEL:
		if (dir < 0)
			to_extra_or_list();
		else if (S == 2)
			return_to_list();
		else
			set_focus(RIGHT_TABS);
		break;

	case RIGHT_TABS:
		if (dir > 0)
			set_focus(RIGHT_BODY);
		else if (S == 1)
			to_extra_or_list();
		else
			set_focus(LEFT_PANEL);
		break;

	case RIGHT_BODY:
		if (dir < 0)
			set_focus(RIGHT_TABS);
		else
			return_to_list();
		break;
	}
}

void menu_select_launch::pop_and_exit()
{
	// Asked before the pop, while this menu is still on the stack. Leaving the special main menu
	// ends the program, as no menu is left under it to return to.
	const bool special = is_special_main_menu();
	stack_pop(ui());
	if (special)
		machine().schedule_exit();
}

// ---- keys ----

void menu_select_launch::handle_keys(std::uint32_t flags, int &iptkey)
{
	(void)flags;
	const int count = int(items().size());
	if (!count)
		return;

	const int S = ui_globals::panels_status;
	const bool left_shown = S == 0 || S == 2;
	const bool right_shown = S == 0 || S == 1;
	const bool on_right = get_focus_area() == RIGHT_TABS || get_focus_area() == RIGHT_BODY;
	const int L = m_list_count;
	const bool list_item = selected_index() < L;

	// The pressed key stays in iptkey for the menu's own handling; setting iptkey to 0, as the
	// tabs do below, swallows it.
	if (exclusive_input_pressed(iptkey, UI_SELECT, 0))
	{
		if (!m_error_shown && get_focus_area() == LEFT_PANEL)
			filter_selected();
		return;
	}

	if (exclusive_input_pressed(iptkey, UI_CANCEL, 0))
	{
		if (m_error_shown)
			return;
		// The first cancel only clears the search and keeps the selected reference; the next one
		// leaves the menu.
		if (!m_search.empty())
		{
			m_search.clear();
			reset(RESET_KEEP_REF);
			return;
		}
		pop_and_exit();
		return;
	}

	validate_selection(1);

	const int lrrepeat = (process_flags() & PROCESS_REPEAT_LR) ? 6 : 0;
	if (exclusive_input_pressed(iptkey, UI_LEFT, lrrepeat))
	{
		// Away from the tabs the key stays in iptkey and the scan ends, so the derived menu can
		// act on it. On the tabs it switches the panel and goes no further.
		if (get_focus_area() != RIGHT_TABS)
			return;
		ui_globals::rpanel = 0;
		iptkey = 0;
	}
	if (exclusive_input_pressed(iptkey, UI_RIGHT, lrrepeat))
	{
		if (get_focus_area() != RIGHT_TABS)
			return;
		ui_globals::rpanel = 1;
		iptkey = 0;
	}

	if (exclusive_input_pressed(iptkey, UI_UP, 6))
	{
		if (get_focus_area() == LEFT_PANEL && left_shown)
			return;
		if (on_right && right_shown)
		{
			--m_info_top_line;
			return;
		}
		// Row 0 and row L + 1 are the tops of the two groups, so the key never crosses the
		// separator; only a focus change or a click does.
		if (selected_index() == L + 1 || selected_index() == 0 || m_error_shown)
			return;
		set_selected_index(selected_index() - 1);
		if (selected_index() == top_line() && top_line() != 0)
			set_top_line(top_line() - 1);
	}

	if (exclusive_input_pressed(iptkey, UI_DOWN, 6))
	{
		if (get_focus_area() == LEFT_PANEL && left_shown)
			return;
		if (on_right && right_shown)
		{
			++m_info_top_line;
			return;
		}
		// The mirror of the test for up: the last record and the last extra item both stop the
		// move.
		if (selected_index() + 1 == count || selected_index() + 1 == L || m_error_shown)
			return;
		set_selected_index(selected_index() + 1);
		if (selected_index() == top_line() + visible_items() + (top_line() != 0 ? 1 : 0))
			set_top_line(top_line() + 1);
	}

	if (exclusive_input_pressed(iptkey, UI_PAGE_UP, 6))
	{
		if (on_right && right_shown)
		{
			// Three lines of the old page stay in view: with 20 visible lines the text moves by
			// 17.
			m_info_top_line -= m_info_visible_lines - 3;
			return;
		}
		if (list_item && !m_error_shown)
		{
			set_selected_index(std::max(selected_index() - visible_items(), 0));
			set_top_line(top_line() - visible_items() + ((top_line() + visible_lines() == L) ? 1 : 0));
		}
	}

	if (exclusive_input_pressed(iptkey, UI_PAGE_DOWN, 6))
	{
		if (on_right && right_shown)
		{
			m_info_top_line += m_info_visible_lines - 3;
			return;
		}
		if (list_item && !m_error_shown)
		{
			const int sel = selected_index();
			set_top_line(top_line() + visible_lines() - 2);
			// With 20 visible lines, row 30 leads to row 48 and row 0 to row 19. The cap at L - 1
			// keeps the selection out of the extra items.
			set_selected_index(std::min(sel + visible_lines() - 2 + (sel == 0 ? 1 : 0), L - 1));
		}
	}

	if (exclusive_input_pressed(iptkey, UI_HOME, 0))
	{
		if (get_focus_area() == LEFT_PANEL && left_shown)
			return;
		if (on_right && right_shown)
		{
			m_info_top_line = 0;
			return;
		}
		if (list_item && !m_error_shown)
			select_first_item();
	}

	if (exclusive_input_pressed(iptkey, UI_END, 0))
	{
		if (get_focus_area() == LEFT_PANEL && left_shown)
			return;
		if (on_right && right_shown)
		{
			m_info_top_line = m_info_total_lines;
			return;
		}
		if (list_item && !m_error_shown)
		{
			set_selected_index(L - 1);
			set_top_line(L - 1);
		}
	}

	if (exclusive_input_pressed(iptkey, UI_FOCUS_NEXT, 12))
	{
		if (!m_error_shown)
			rotate_focus(1);
	}
	if (exclusive_input_pressed(iptkey, UI_FOCUS_PREV, 12))
	{
		if (!m_error_shown)
			rotate_focus(-1);
	}

	// Asked of the input manager directly, so iptkey stays free and the scan below still runs.
	if (!m_error_shown && machine().ui_input().pressed_repeat(UI_TOGGLE_CHEAT, 0))
		vorn_ui_manager::toggle_cheat();

	// Looks for the remaining keys only when none above was taken, and the first one found wins.
	// The focus keys are left out because they were dealt with above, at their own repeat rate.
	if (!iptkey && !m_error_shown)
		for (int code = UI_CONFIGURE; code <= UI_OSD_LAST; ++code)
		{
			if (code == UI_PAUSE || code == UI_FOCUS_NEXT || code == UI_FOCUS_PREV)
				continue;
			if (exclusive_input_pressed(iptkey, code, 0))
				break;
		}
}

// ---- pointer and typed text ----

void menu_select_launch::handle_events(std::uint32_t flags, event &ev)
{
	(void)flags;
	ui_input_manager &input = machine().ui_input();

	// a held list arrow acts again
	if (m_arrow_held)
	{
		std::int32_t x = -1, y = -1;
		bool button = false;
		render_target *const target = input.find_mouse(&x, &y, &button);
		if (target && button && (hover() == HOVER_LIST_UP || hover() == HOVER_LIST_DOWN))
		{
			// Once the wait is over, a press is queued at the same spot. The loop below takes it
			// like a real click, and its call to set_pressed plans the next one.
			if (input.ticks() >= m_repeat_at)
				input.push_mouse_down_event(target, x, y);
		}
		else
		{
			// Releasing the button or leaving the arrow clears the time, so the next press starts
			// with the long wait again.
			m_arrow_held = false;
			m_repeat_at = 0;
		}
	}

	const int count = int(items().size());
	const int L = m_list_count;
	bool search_changed = false;
	bool stop = false;
	ui_event local;
	// Setting stop ends the loop with the rest of the events still queued for the next call.
	while (!stop && input.pop_event(&local))
	{
		switch (local.event_type)
		{
		case ui_event::type::MOUSE_DOWN:
			if (m_error_shown)
			{
				// While the error box is up a click reaches no row or button; it is only passed on
				// as a key.
				ev.key = UI_OTHER;
				stop = true;
				break;
			}
			if (hover() >= 0 && hover() < count)
			{
				// The selected record is kept before a click can move the selection to an extra
				// item, so that get_selection_ptr still has a system to give.
				if (hover() >= L - 1 && selected_index() < L)
					m_remembered_ref = selection_ref();
				set_selected_index(hover());
				set_focus(LIST);
			}
			else if (hover() == HOVER_LIST_UP)
			{
				set_selected_index(std::max(selected_index() - visible_items(), 0));
				set_top_line(top_line() - visible_items() + ((top_line() + visible_lines() == L) ? 1 : 0));
				set_pressed();
			}
			else if (hover() == HOVER_LIST_DOWN)
			{
				const int sel = selected_index();
				set_top_line(top_line() + visible_lines() - 2);
				set_selected_index(std::min(sel + visible_lines() - 2 + (sel == 0 ? 1 : 0), L - 1));
				set_pressed();
			}
			else if (hover() == HOVER_VIEW_PREV)
			{
				ev.key = UI_LEFT;
			}
			else if (hover() == HOVER_VIEW_NEXT)
			{
				ev.key = UI_RIGHT;
			}
			else if (hover() == HOVER_INFO_PAGE_UP)
			{
				m_info_top_line -= m_info_visible_lines - 3;
			}
			else if (hover() == HOVER_INFO_PAGE_DOWN)
			{
				m_info_top_line += m_info_visible_lines - 3;
			}
			else if (hover() == HOVER_TOOL_FAVORITE)
			{
				ev.key = UI_FAVORITES;
				stop = true;
			}
			else if (hover() == HOVER_TOOL_EXPORT)
			{
				inkey_export();
				stop = true;
			}
			else if (hover() == HOVER_TOOL_AUDIT)
			{
				ev.key = UI_AUDIT;
				stop = true;
			}
			else if (hover() == HOVER_TOOL_INFO)
			{
				inkey_dats();
				stop = true;
			}
			else if (hover() == HOVER_BACK)
			{
				ev.key = UI_CANCEL;
				pop_and_exit();
				stop = true;
			}
			else if (hover() == HOVER_RIGHT_ARROW)
			{
				// The focus must leave a panel that is about to be hidden, or the keys would act
				// on something not shown. The same holds for the left panel below.
				if (get_focus_area() == RIGHT_TABS || get_focus_area() == RIGHT_BODY)
				{
					set_focus(LIST);
					select_prev();
				}
				// Flips only the right panel's bit: 1, left hidden, becomes 3, both hidden, and a
				// second click brings back 1.
				ui_globals::panels_status ^= 2;
			}
			else if (hover() == HOVER_LEFT_ARROW)
			{
				if (get_focus_area() == LEFT_PANEL)
				{
					set_focus(LIST);
					select_prev();
				}
				ui_globals::panels_status ^= 1;
			}
			else if (hover() >= HOVER_FILTER_FIRST && hover() <= HOVER_FILTER_LAST)
			{
				m_filter_highlight = hover() - HOVER_FILTER_FIRST;
				filter_selected();
				stop = true;
			}
			else if (hover() >= HOVER_TAB_FIRST && hover() <= HOVER_TAB_LAST)
			{
				ui_globals::rpanel = std::uint8_t(hover() - HOVER_TAB_FIRST);
				stop = true;
			}
			break;

		case ui_event::type::MOUSE_RDOWN:
			// The extra items have no context menu, so the right button ignores them.
			if (hover() >= 0 && hover() < count - m_extra_items)
			{
				set_selected_index(hover());
				m_remembered_ref = selection_ref();
				set_focus(LIST);
				ev.key = UI_CUSTOM;
				// An area without size at the pointer, which tells the handler of UI_CUSTOM where
				// the click was.
				ev.mouse = render_bounds{ mouse_x(), mouse_y(), mouse_x(), mouse_y() };
				stop = true;
			}
			break;

		case ui_event::type::MOUSE_DOUBLE_CLICK:
			if (hover() >= 0 && hover() < count)
			{
				set_selected_index(hover());
				ev.key = UI_SELECT;
			}
			stop = true;
			break;

		case ui_event::type::MOUSE_WHEEL:
			if (hover() == HOVER_INFO_TEXT)
			{
				if (local.zdelta < 1)
					m_info_top_line += local.num_lines;
				else
					m_info_top_line -= local.num_lines;
			}
			else if (hover() >= 0 && hover() < count - m_extra_items)
			{
				const int lines = local.num_lines;
				const int sel = selected_index();
				// The wheel moves the selection, not just the view, and does nothing while an
				// extra item is selected. Downwards it ends at the last record: from row 10 by 3
				// lines in a list of 12 it reaches row 11.
				if (local.zdelta >= 1)
				{
					if (sel < L && sel != 0 && !m_error_shown)
					{
						set_selected_index(sel - lines);
						if (selected_index() < top_line() + (top_line() != 0 ? 1 : 0))
							set_top_line(top_line() - lines);
					}
				}
				else if (sel < L - 1 && !m_error_shown)
				{
					set_selected_index(std::min(sel + lines, L - 1));
					if (selected_index() >= top_line() + visible_items() + (top_line() != 0 ? 1 : 0))
						set_top_line(top_line() + lines);
				}
			}
			break;

		case ui_event::type::IME_CHAR:
		{
			// the focus keys type a character too (Tab): it is not searched
			// for, and the key scan moves the focus
			if (input.pressed_repeat(UI_FOCUS_NEXT, 0) || input.pressed_repeat(UI_FOCUS_PREV, 0))
			{
				stop = true;
			}
			else if (m_error_shown)
			{
				// The character travels with the event, so the menu can tell which key answered
				// the error box.
				ev.key = UI_SPECIAL;
				ev.unichar = local.ch;
				stop = true;
			}
			else if (accept_search())
			{
				// Backspace and delete both remove the last character.
				if (local.ch == 8 || local.ch == 127)
				{
					if (!m_search.empty())
					{
						const char *const end = m_search.c_str() + m_search.size();
						// Cuts at the start of the last character, not one byte from the end:
						// "caé" takes four bytes and is cut at position 2, leaving "ca" and no
						// broken UTF-8.
						m_search.erase(std::size_t(utf8_previous_char(end) - m_search.c_str()));
						search_changed = true;
					}
				}
				else if (local.ch >= 32 && uchar_is_printable(local.ch))
				{
					m_search += utf8_from_uchar(local.ch);
					search_changed = true;
				}
			}
			break;
		}

		default:
			break;
		}

		// a click after typing waits for the list of the new search
		if (!stop && search_changed)
		{
			// The row under the pointer was worked out for the old list, so the click would hit a
			// different system once the rows change.
			const ui_event::type next = input.peek_event_type();
			if (next == ui_event::type::MOUSE_DOWN || next == ui_event::type::MOUSE_RDOWN
					|| next == ui_event::type::MOUSE_DOUBLE_CLICK || next == ui_event::type::MOUSE_WHEEL)
				stop = true;
		}
	}

	// One reset serves all the characters taken in this call. The first row is selected because
	// the ranking puts the closest match there.
	if (search_changed)
		reset(RESET_SELECT_FIRST);
}

} // namespace ui
