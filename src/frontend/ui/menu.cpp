// The menu stack with its handler, and the menu base: items, population,
// selection and the one frame of processing.
#include "frontend/ui/menu.h"

#include "emu/machine/driver_device.h"
#include "emu/machine/machine.h"
#include "emu/media/fileio.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "emu/render/texture.h"
#include "emu/render/utils.h"
#include "emu/input/uiinput.h"
#include "frontend/ui/drawing.h"
#include "frontend/ui/ingame/mainmenu.h"
#include "host/services/osd_file.h"
#include "util/language.h"

#include <cstring>

namespace ui {

namespace {

bool is_empty_system(const running_machine &machine)
{
	return std::strcmp(machine.system().name, "___empty") == 0;
}

} // anonymous namespace

// ---- the stack ----

menu::global_state::global_state(vorn_ui_manager &ui) :
	widgets_manager(ui.machine()),
	m_ui(ui),
	m_bgrnd_texture(nullptr, ui.machine().render())
{
	render_manager &render = ui.machine().render();
	m_bgrnd_texture.reset(render.texture_alloc(&render_texture::hq_scale));

	// a picture behind the menus of the empty system only; a missing or
	// broken file simply leaves none
	if (ui.options().bool_value("use_background") && is_empty_system(ui.machine()))
	{
		m_bgrnd_bitmap = std::make_unique<bitmap_argb32>(0, 0);
		emu_file backgroundfile(".", OPEN_FLAG_READ);
		if (!backgroundfile.open("background.jpg"))
		{
			render_load_jpeg(*m_bgrnd_bitmap, backgroundfile.core_file());
			backgroundfile.close();
		}
		if (!m_bgrnd_bitmap->valid() && !backgroundfile.open("background.png"))
		{
			render_load_png(*m_bgrnd_bitmap, backgroundfile.core_file());
			backgroundfile.close();
		}
		if (m_bgrnd_bitmap->valid())
			m_bgrnd_texture->set_bitmap(*m_bgrnd_bitmap, m_bgrnd_bitmap->cliprect(), TEXFORMAT_ARGB32);
		else
			m_bgrnd_bitmap->reset();
	}
}

menu::global_state::~global_state()
{
	// every menu hears it goes; the input is left alone, the machine may be
	// on its way out
	while (m_stack)
		pop_top();
	clear_free_list();
}

void menu::global_state::stack_push(std::unique_ptr<menu> &&menu)
{
	if (m_stack && m_stack->m_active)
	{
		m_stack->m_active = false;
		m_stack->menu_deactivated();
	}
	menu->m_parent = std::move(m_stack);
	m_stack = std::move(menu);
	m_ui.machine().ui_input().reset();
}

void menu::global_state::stack_pop()
{
	if (!m_stack)
		return;
	if (m_stack->is_one_shot())
		m_hide = true;
	pop_top();
	m_ui.machine().ui_input().reset();
}

void menu::global_state::pop_top()
{
	if (m_stack->m_active)
	{
		m_stack->m_active = false;
		m_stack->menu_deactivated();
	}
	m_stack->menu_dismissed();

	// kept until the frame's handler returns: a menu may pop itself
	std::unique_ptr<menu> popped = std::move(m_stack);
	m_stack = std::move(popped->m_parent);
	popped->m_parent = std::move(m_free);
	m_free = std::move(popped);
}

void menu::global_state::stack_reset()
{
	while (m_stack)
		stack_pop();
}

void menu::global_state::clear_free_list()
{
	// the oldest popped first
	std::vector<std::unique_ptr<menu>> order;
	while (m_free)
	{
		std::unique_ptr<menu> next = std::move(m_free->m_parent);
		order.push_back(std::move(m_free));
		m_free = std::move(next);
	}
	for (auto it = order.rbegin(); it != order.rend(); ++it)
		it->reset();
}

bool menu::global_state::stack_has_special_main_menu() const
{
	for (const menu *m = m_stack.get(); m; m = m->parent())
		if (m->is_special_main_menu())
			return true;
	return false;
}

std::uint32_t menu::global_state::ui_handler(render_container &container)
{
	if (!m_stack)
		stack_push(std::make_unique<menu_main>(m_ui, container));

	// activating may push or pop, so the top is looked up each time
	while (m_stack && !m_stack->m_active)
	{
		m_stack->m_active = true;
		m_stack->menu_activated();
	}

	m_hide = false;
	if (m_stack)
		m_stack->do_handle();

	clear_free_list();

	if (!m_ui.is_menu_active())
		return 0;

	if (m_hide)
	{
		if (m_stack && m_stack->is_one_shot())
		{
			stack_pop();
		}
		else if (m_stack && m_stack->m_active)
		{
			m_stack->m_active = false;
			m_stack->menu_deactivated();
		}
		return vorn_ui_manager::HANDLER_CANCEL;
	}
	return m_stack ? 0 : vorn_ui_manager::HANDLER_CANCEL;
}

menu::global_state &menu::get_global_state(vorn_ui_manager &ui)
{
	return ui.get_session_data<menu, global_state_wrapper>(ui);
}

vorn_ui_manager::handler_callback menu::get_ui_handler(vorn_ui_manager &ui)
{
	global_state *const state = &get_global_state(ui);
	return [state] (render_container &container) { return state->ui_handler(container); };
}

// ---- the menu base ----

menu::menu(vorn_ui_manager &ui, render_container &container) :
	m_global_state(get_global_state(ui)),
	m_ui(ui),
	m_container(container)
{
}

menu::~menu() = default;

running_machine &menu::machine() const
{
	return m_ui.machine();
}

void menu::reset(reset_options options)
{
	m_resetpos = 0;
	m_resetref = nullptr;
	if (options == RESET_KEEP_POSITION)
		m_resetpos = m_selected;
	else if (options == RESET_KEEP_REF)
		m_resetref = selection_ref();

	m_items.clear();
	m_selected = 0;
	m_visible_items = 0;
}

void menu::item_append(std::string &&text, std::string &&subtext, std::uint32_t flags, void *ref, menu_item_type type)
{
	// the back item stays last
	std::size_t index = m_items.size();
	menu_item item{ std::move(text), std::move(subtext), ref, flags, type };
	if (!m_items.empty() && m_needs_back_item)
	{
		m_items.insert(m_items.end() - 1, std::move(item));
		--index;
	}
	else
	{
		m_items.push_back(std::move(item));
	}

	if (m_resetpos == int(index) || (m_resetref && m_resetref == ref))
		m_selected = int(index);
	if (m_resetpos == int(m_items.size()) - 1)
		m_selected = m_resetpos;
}

void menu::item_append(const std::string &text, const std::string &subtext, std::uint32_t flags, void *ref, menu_item_type type)
{
	item_append(std::string(text), std::string(subtext), flags, ref, type);
}

void menu::item_append(const std::string &text, std::uint32_t flags, void *ref, menu_item_type type)
{
	item_append(std::string(text), std::string(), flags, ref, type);
}

void menu::item_append(menu_item_type type, std::uint32_t flags)
{
	if (type == ITEM_TYPE_SEPARATOR)
		item_append(std::string("---"), std::string(), flags, nullptr, ITEM_TYPE_SEPARATOR);
}

void menu::item_append_on_off(const std::string &text, bool state, std::uint32_t flags, void *ref, menu_item_type type)
{
	if (flags & ITEM_DISABLED)
		ref = nullptr;
	else
		flags |= state ? ITEM_LEFT_ARROW : ITEM_RIGHT_ARROW;
	item_append(text, std::string(state ? util::lang_translate("On") : util::lang_translate("Off")), flags, ref, type);
}

bool menu::selectable(int index) const noexcept
{
	const menu_item &item = m_items[std::size_t(index)];
	return !(item.flags & ITEM_DISABLED) && item.type != ITEM_TYPE_SEPARATOR;
}

void menu::set_selection(void *ref)
{
	m_selected = -1;
	for (std::size_t i = 0; i < m_items.size(); ++i)
		if (m_items[i].ref == ref)
		{
			m_selected = int(i);
			break;
		}
}

// The searches step at most once round the list: a list without a
// selectable item ends with no selection instead of searching forever.
void menu::validate_selection(int direction)
{
	const int count = int(m_items.size());
	if (count == 0)
	{
		m_selected = -1;
		return;
	}
	if (m_selected < 0)
		m_selected = 0;
	else if (m_selected >= count)
		m_selected = count - 1;
	for (int steps = 0; !selectable(m_selected); ++steps)
	{
		if (steps >= count)
		{
			m_selected = -1;
			return;
		}
		m_selected = (m_selected + direction % count + count) % count;
	}
}

void menu::select_first_item()
{
	const int count = int(m_items.size());
	m_top_line = 0;
	m_selected = count ? 0 : -1;
	for (int steps = 0; count && !selectable(m_selected); ++steps)
	{
		if (steps >= count)
		{
			m_selected = -1;
			return;
		}
		m_selected = (m_selected + 1) % count;
	}
}

void menu::select_last_item()
{
	const int count = int(m_items.size());
	m_top_line = count - 1;
	m_selected = count ? count - 1 : -1;
	for (int steps = 0; count && !selectable(m_selected); ++steps)
	{
		if (steps >= count)
		{
			m_selected = -1;
			return;
		}
		m_selected = (m_selected - 1 + count) % count;
	}
}

void menu::do_handle()
{
	if (m_items.empty())
	{
		if (m_needs_back_item)
			item_append(std::string(util::lang_translate("Return to Previous Menu")), std::string(), 0, nullptr, ITEM_TYPE_PLAIN);
		populate(m_customtop, m_custombottom);
	}
	handle(process());
}

void menu::draw_behind()
{
	// the menus from the nearest special main menu up to the parent show
	// through, dimmed
	menu *special = nullptr;
	for (menu *m = m_parent.get(); m; m = m->parent())
		if (m->is_special_main_menu())
		{
			special = m;
			break;
		}
	if (!special)
		return;
	std::vector<menu *> chain;
	for (menu *m = m_parent.get(); m; m = m->parent())
	{
		chain.push_back(m);
		if (m == special)
			break;
	}
	for (auto it = chain.rbegin(); it != chain.rend(); ++it)
		(*it)->draw(PROCESS_NO_INPUT);
	m_container.add_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(DIM_COLOR), nullptr, BLEND_ALPHA);
}

const menu::event *menu::process()
{
	m_event.key = 0;
	validate_selection(1);

	draw_behind();
	draw(m_process_flags);

	if (!(m_process_flags & (PROCESS_NO_KEYS | PROCESS_NO_INPUT)))
	{
		handle_events(m_process_flags, m_event);
		if (!m_event.key)
			handle_keys(m_process_flags, m_event.key);
	}

	if (!m_event.key || !selection_valid())
		return nullptr;
	m_event.itemref = m_items[std::size_t(m_selected)].ref;
	m_event.item = &m_items[std::size_t(m_selected)];
	return &m_event;
}

// ---- input ----

bool menu::exclusive_input_pressed(int &iptkey, int key, int repeat)
{
	if (iptkey != 0)
		return false;
	if (!machine().ui_input().pressed_repeat(key, repeat))
		return false;
	iptkey = key;
	return true;
}

// The back item and cancel leave the menu; leaving a special main menu
// leaves the program.
void menu::pop_self()
{
	const bool special = m_special_main_menu;
	m_global_state.stack_pop();
	if (special)
		machine().schedule_exit();
}

void menu::handle_events(std::uint32_t flags, event &ev)
{
	const int count = int(m_items.size());
	ui_event local;
	while (machine().ui_input().pop_event(&local))
	{
		switch (local.event_type)
		{
		case ui_event::type::MOUSE_DOWN:
			if (custom_mouse_down())
				return;
			if (flags & PROCESS_CHARS_ONLY)
				break;
			if (m_hover >= 0 && m_hover < count)
			{
				m_selected = m_hover;
			}
			else if (m_hover == HOVER_LEFT_ARROW)
			{
				ev.key = UI_LEFT;
				return;
			}
			else if (m_hover == HOVER_RIGHT_ARROW)
			{
				ev.key = UI_RIGHT;
				return;
			}
			else if (m_hover == HOVER_SCROLL_UP)
			{
				if (flags & PROCESS_REPORT_NAV)
				{
					ev.key = UI_PAGE_UP;
					return;
				}
				m_selected = std::max(m_selected - m_visible_items, 0);
				m_top_line = m_top_line - m_visible_items + ((m_top_line + m_visible_lines >= count) ? 1 : 0);
			}
			else if (m_hover == HOVER_SCROLL_DOWN)
			{
				if (flags & PROCESS_REPORT_NAV)
				{
					ev.key = UI_PAGE_DOWN;
					return;
				}
				m_selected += m_visible_lines - 2 + (is_first_selected() ? 1 : 0);
				if (unsigned(m_selected) > unsigned(count - 1))
					m_selected = count - 1;
				m_top_line += m_visible_lines - 2;
			}
			break;

		case ui_event::type::MOUSE_DOUBLE_CLICK:
			if ((flags & PROCESS_CHARS_ONLY) || m_hover < 0 || m_hover >= count)
				break;
			m_selected = m_hover;
			ev.key = UI_SELECT;
			if (is_last_selected() && m_needs_back_item)
			{
				ev.key = UI_CANCEL;
				pop_self();
			}
			return;

		case ui_event::type::MOUSE_WHEEL:
		{
			const int lines = local.num_lines;
			const bool taken = custom_mouse_scroll(local.zdelta > 0 ? -lines : lines);
			if (taken || (flags & (PROCESS_CHARS_ONLY | PROCESS_REPORT_NAV)) || !count)
				break;
			if (local.zdelta > 0)
			{
				if (is_first_selected())
				{
					select_last_item();
				}
				else
				{
					m_selected = std::clamp(m_selected - lines, 0, count - 1);
					validate_selection(-1);
				}
				if (m_selected <= m_top_line && m_top_line != 0)
					m_top_line--;
				if (m_selected <= m_top_line && m_visible_items != m_visible_lines)
					m_top_line -= lines;
			}
			else
			{
				if (is_last_selected())
				{
					select_first_item();
				}
				else
				{
					m_selected = std::clamp(m_selected + lines, 0, count - 1);
					validate_selection(1);
				}
				if (m_selected >= m_top_line + m_visible_items + (m_top_line != 0 ? 1 : 0))
					m_top_line++;
				if (m_selected >= m_top_line + m_visible_items + (m_top_line != 0 ? 1 : 0))
					m_top_line += lines;
			}
			break;
		}

		case ui_event::type::IME_CHAR:
			ev.key = UI_SPECIAL;
			ev.unichar = local.ch;
			return;

		default:
			break;
		}
	}
}

void menu::handle_keys(std::uint32_t flags, int &iptkey)
{
	const bool ignorepause = (flags & PROCESS_NO_PAUSE_KEY) || m_global_state.stack_has_special_main_menu();
	const int count = int(m_items.size());
	if (!count)
		return;

	if (exclusive_input_pressed(iptkey, UI_SELECT, 0))
	{
		if (is_last_selected() && m_needs_back_item)
		{
			iptkey = UI_CANCEL;
			pop_self();
		}
		return;
	}

	// configure leaves the menus, except under a special main menu, which
	// only hears of it
	if (!(flags & PROCESS_NO_KEYS) && exclusive_input_pressed(iptkey, UI_CONFIGURE, 0))
	{
		if (!m_global_state.stack_has_special_main_menu())
		{
			if (is_one_shot())
				m_global_state.stack_pop();
			else
				m_global_state.hide_menu();
		}
		return;
	}

	if (flags & PROCESS_CHARS_ONLY)
		return;

	if (exclusive_input_pressed(iptkey, UI_CANCEL, 0))
	{
		if (!custom_ui_cancel())
			pop_self();
		return;
	}

	validate_selection(1);
	if (!selection_valid())
		return;

	const menu_item &sel = m_items[std::size_t(m_selected)];
	const bool ignoreleft = !(flags & PROCESS_ANY_ITEM_LR) && !(sel.flags & ITEM_LEFT_ARROW);
	const bool ignoreright = !(flags & PROCESS_ANY_ITEM_LR) && !(sel.flags & ITEM_RIGHT_ARROW);
	const int lrrepeat = (flags & PROCESS_REPEAT_LR) ? 6 : 0;
	if (!ignoreleft && exclusive_input_pressed(iptkey, UI_LEFT, lrrepeat))
		return;
	if (!ignoreright && exclusive_input_pressed(iptkey, UI_RIGHT, lrrepeat))
		return;

	if (exclusive_input_pressed(iptkey, UI_UP, 6))
	{
		if (flags & PROCESS_REPORT_NAV)
			return;
		if (is_first_selected())
		{
			select_last_item();
		}
		else
		{
			--m_selected;
			validate_selection(-1);
		}
		if (m_selected <= m_top_line && m_top_line != 0)
			m_top_line--;
		if (m_selected <= m_top_line && m_visible_items != m_visible_lines)
			m_top_line--;
	}

	if (exclusive_input_pressed(iptkey, UI_DOWN, 6))
	{
		if (flags & PROCESS_REPORT_NAV)
			return;
		if (is_last_selected())
		{
			select_first_item();
		}
		else
		{
			++m_selected;
			validate_selection(1);
		}
		if (m_selected >= m_top_line + m_visible_items + (m_top_line != 0 ? 1 : 0))
			m_top_line++;
		if (m_selected >= m_top_line + m_visible_items + (m_top_line != 0 ? 1 : 0))
			m_top_line++;
	}

	if (exclusive_input_pressed(iptkey, UI_PAGE_UP, 6))
	{
		if (flags & PROCESS_REPORT_NAV)
			return;
		m_selected -= m_visible_items;
		m_top_line = m_top_line - m_visible_items + ((m_top_line + m_visible_lines >= count) ? 1 : 0);
		if (m_selected < 0)
			m_selected = 0;
		validate_selection(1);
	}

	if (exclusive_input_pressed(iptkey, UI_PAGE_DOWN, 6))
	{
		if (flags & PROCESS_REPORT_NAV)
			return;
		m_top_line += m_visible_lines - 2;
		m_selected += m_visible_lines - 2 + (is_first_selected() ? 1 : 0);
		if (unsigned(m_selected) > unsigned(count - 1))
			m_selected = count - 1;
		validate_selection(-1);
	}

	if (exclusive_input_pressed(iptkey, UI_HOME, 0))
	{
		if (flags & PROCESS_REPORT_NAV)
			return;
		select_first_item();
	}

	if (exclusive_input_pressed(iptkey, UI_END, 0))
	{
		if (flags & PROCESS_REPORT_NAV)
			return;
		select_last_item();
	}

	if (!ignorepause && exclusive_input_pressed(iptkey, UI_PAUSE, 0))
	{
		if (machine().paused())
			machine().resume();
		else
			machine().pause();
	}

	// only looked at, never recorded
	if (machine().ui_input().pressed_repeat(UI_TOGGLE_CHEAT, 0))
		vorn_ui_manager::toggle_cheat();

	if (!iptkey)
		for (int code = UI_CONFIGURE; code <= UI_OSD_LAST; ++code)
		{
			if ((ignorepause && code == UI_PAUSE) || (ignoreleft && code == UI_LEFT) || (ignoreright && code == UI_RIGHT))
				continue;
			if (exclusive_input_pressed(iptkey, code, 0))
				break;
		}
}

} // namespace ui
