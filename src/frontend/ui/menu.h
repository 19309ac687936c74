// The menu base every on-screen menu derives from, and the stack the menus
// live on: one frame of population, drawing and input per UI pass, with at
// most one event handed to the menu.
#ifndef KIRO_FRONTEND_UI_MENU_H
#define KIRO_FRONTEND_UI_MENU_H

#include "frontend/ui/menuitem.h"
#include "frontend/ui/text.h"
#include "frontend/ui/ui.h"
#include "frontend/ui/widgets.h"
#include "emu/render/primitive.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class render_container;
class running_machine;

namespace ui {

// A menu holds its items, its selection and its scroll position, and owns the menu beneath it
// through m_parent, so the stack is a chain of unique_ptrs starting in global_state. A derived
// menu must supply populate() and handle(). draw() reads the items and the selection, then works
// out the scroll position, the visible counts, the pointer state and the hover value, so those
// describe the last drawn frame and not the items as they are now.
class menu
{
public:
	// process flags
	static constexpr std::uint32_t PROCESS_NO_KEYS = 0x01;
	static constexpr std::uint32_t PROCESS_ANY_ITEM_LR = 0x02;
	static constexpr std::uint32_t PROCESS_REPEAT_LR = 0x04;
	static constexpr std::uint32_t PROCESS_REPORT_NAV = 0x08;
	// With this flag draw() still computes the geometry and calls custom_render(), but skips the
	// box, the lines and the pointer lookup.
	static constexpr std::uint32_t PROCESS_CUSTOM_DRAW_ONLY = 0x10;
	static constexpr std::uint32_t PROCESS_CHARS_ONLY = 0x20;
	// draw() then leaves the pointer unmapped, so no line or arrow can be reported as hovered.
	static constexpr std::uint32_t PROCESS_NO_INPUT = 0x40;
	static constexpr std::uint32_t PROCESS_NO_PAUSE_KEY = 0x80;

	// what the pointer is over besides an item
	static constexpr int HOVER_LEFT_ARROW = -998;
	// These values are negative so that they can't collide with an item index, which shares
	// m_hover with them.
	static constexpr int HOVER_RIGHT_ARROW = -997;
	static constexpr int HOVER_SCROLL_UP = -996;
	static constexpr int HOVER_SCROLL_DOWN = -995;

	enum reset_options { RESET_SELECT_FIRST = 0, RESET_KEEP_POSITION = 1, RESET_KEEP_REF = 2 };

	struct event
	{
		void *itemref = nullptr;
		menu_item *item = nullptr;
		int key = 0;
		char32_t unichar = 0;
		render_bounds mouse{ 0.0f, 0.0f, 0.0f, 0.0f };
	};

	// State shared by the menus of one UI manager. The widgets_manager base supplies the arrow and
	// highlight textures that menu::draw_arrow() and menu::highlight() fetch through it.
	class global_state : public widgets_manager
	{
	public:
		explicit global_state(vorn_ui_manager &ui);
		global_state(const global_state &) = delete;
		global_state &operator=(const global_state &) = delete;
		~global_state();

		// Takes ownership of the menu; the caller's pointer must not be used afterwards.
		void stack_push(std::unique_ptr<menu> &&menu);
		void stack_pop();
		void stack_reset();
		void clear_free_list();
		bool stack_has_special_main_menu() const;
		void hide_menu() noexcept { m_hide = true; }
		std::uint32_t ui_handler(render_container &container);

		// A borrowed pointer, null while the stack is empty.
		menu *topmost_menu() const noexcept { return m_stack.get(); }
		// May be null; draw_background() tests for that and for an invalid bitmap before it draws.
		bitmap_argb32 *bgrnd_bitmap() noexcept { return m_bgrnd_bitmap.get(); }
		render_texture *bgrnd_texture() noexcept { return m_bgrnd_texture.get(); }
		vorn_ui_manager &ui() const noexcept { return m_ui; }

	private:
		void pop_top();

		vorn_ui_manager &m_ui;
		std::unique_ptr<bitmap_argb32> m_bgrnd_bitmap;
		// Declared after the bitmap, so that member destruction, which runs in reverse order,
		// releases the texture first.
		texture_ptr m_bgrnd_texture;
		// The topmost menu. Each menu owns its parent, so dropping this pointer without first
		// moving the parent out destroys the whole chain.
		std::unique_ptr<menu> m_stack;
		std::unique_ptr<menu> m_free;
		bool m_hide = false;
	};

	// the stored form: made from the UI manager alone
	class global_state_wrapper : public global_state
	{
	public:
		explicit global_state_wrapper(vorn_ui_manager &ui) : global_state(ui) { }
	};

	virtual ~menu();

	static global_state &get_global_state(vorn_ui_manager &ui);
	static vorn_ui_manager::handler_callback get_ui_handler(vorn_ui_manager &ui);
	static bool stack_has_special_main_menu(vorn_ui_manager &ui) { return get_global_state(ui).stack_has_special_main_menu(); }
	static void stack_reset(vorn_ui_manager &ui) { get_global_state(ui).stack_reset(); }
	static void stack_pop(vorn_ui_manager &ui) { get_global_state(ui).stack_pop(); }
	// T's constructor must accept the UI manager and the container first; the remaining arguments
	// are forwarded as they came.
	template <typename T, typename... Params>
	static void stack_push(vorn_ui_manager &ui, render_container &container, Params &&... args)
	{
		get_global_state(ui).stack_push(std::make_unique<T>(ui, container, std::forward<Params>(args)...));
	}
	template <typename T, typename... Params>
	static void stack_push_oneshot(vorn_ui_manager &ui, render_container &container, Params &&... args)
	{
		auto m = std::make_unique<T>(ui, container, std::forward<Params>(args)...);
		// The flag has to be set before the push, because the move leaves m null.
		m->set_one_shot(true);
		get_global_state(ui).stack_push(std::move(m));
	}

	// a framed box of text lines between y1 and y2, centred; returns the width
	template <typename Iter>
	static float draw_text_box(vorn_ui_manager &ui, render_container &container, Iter begin, Iter end, float left, float right, float y1, float y2,
			text_layout::text_justify justify, text_layout::word_wrapping wrap, bool scale, rgb_t fgcolor, rgb_t bgcolor, float text_size)
	{
		// Views and not copies: whatever the iterators yield must outlive the call, so an iterator
		// that returns temporary strings doesn't fit here.
		std::vector<std::string_view> lines;
		for (Iter it = begin; it != end; ++it)
			lines.emplace_back(*it);
		return draw_text_box_lines(ui, container, lines, left, right, y1, y2, justify, wrap, scale, fgcolor, bgcolor, text_size);
	}
	// The same box for a menu instance, using its own UI manager and container.
	template <typename Iter>
	float draw_text_box(Iter begin, Iter end, float left, float right, float y1, float y2,
			text_layout::text_justify justify, text_layout::word_wrapping wrap, bool scale, rgb_t fgcolor, rgb_t bgcolor, float text_size)
	{
		return draw_text_box(m_ui, m_container, begin, end, left, right, y1, y2, justify, wrap, scale, fgcolor, bgcolor, text_size);
	}

	// items
	void item_append(std::string &&text, std::string &&subtext, std::uint32_t flags, void *ref, menu_item_type type = ITEM_TYPE_PLAIN);
	void item_append(const std::string &text, const std::string &subtext, std::uint32_t flags, void *ref, menu_item_type type = ITEM_TYPE_PLAIN);
	void item_append(const std::string &text, std::uint32_t flags, void *ref, menu_item_type type = ITEM_TYPE_PLAIN);
	void item_append(menu_item_type type, std::uint32_t flags = 0);
	void item_append_on_off(const std::string &text, bool state, std::uint32_t flags, void *ref, menu_item_type type = ITEM_TYPE_PLAIN);
	void reset(reset_options options);

	// selection
	void set_selection(void *ref);
	void validate_selection(int direction);
	void select_first_item();
	void select_last_item();
	int selected_index() const noexcept { return m_selected; }
	// Stores the index unchecked. Readers have to go through selection_valid(), as selection_ref()
	// and selected_item() do.
	void set_selected_index(int index) noexcept { m_selected = index; }
	bool is_selected(int index) const noexcept { return m_selected == index; }
	// Null means either no valid selection or a selected item whose ref is itself null;
	// selected_item() tells the two apart.
	void *selection_ref() const noexcept { return selection_valid() ? m_items[m_selected].ref : nullptr; }
	// Points into m_items, so appending or removing items can leave it dangling.
	menu_item *selected_item() noexcept { return selection_valid() ? &m_items[m_selected] : nullptr; }
	// Index 0, the initial value, is invalid too while the list is empty.
	bool selection_valid() const noexcept { return m_selected >= 0 && std::size_t(m_selected) < m_items.size(); }
	bool is_first_selected() const noexcept { return m_selected == 0; }
	// On an empty list size() - 1 wraps to the largest size_t, so this returns false, whereas
	// is_first_selected() returns true for index 0. With a single item both are true.
	bool is_last_selected() const noexcept { return m_selected >= 0 && std::size_t(m_selected) == m_items.size() - 1; }

	// state
	const std::vector<menu_item> &items() const noexcept { return m_items; }
	std::vector<menu_item> &items() noexcept { return m_items; }
	int top_line() const noexcept { return m_top_line; }
	// Not final: draw() moves the top line again if the selection would fall outside the window or
	// the window would run past the list.
	void set_top_line(int line) noexcept { m_top_line = line; }
	int visible_lines() const noexcept { return m_visible_lines; }
	// Lines that show an item, which is visible_lines() less one for each scroll arrow: 10 lines
	// with both arrows give 8.
	int visible_items() const noexcept { return m_visible_items; }
	// An item index, one of the HOVER_ values, or after draw() the item count plus one when the
	// pointer is on nothing usable.
	int hover() const noexcept { return m_hover; }
	std::uint32_t process_flags() const noexcept { return m_process_flags; }
	void set_process_flags(std::uint32_t flags) noexcept { m_process_flags = flags; }
	float custom_top() const noexcept { return m_customtop; }
	float custom_bottom() const noexcept { return m_custombottom; }
	bool is_special_main_menu() const noexcept { return m_special_main_menu; }
	// draw() paints the background image for menus marked this way and for no others.
	void set_special_main_menu(bool special) noexcept { m_special_main_menu = special; }
	bool is_one_shot() const noexcept { return m_one_shot; }
	void set_one_shot(bool oneshot) noexcept { m_one_shot = oneshot; }
	bool needs_back_item() const noexcept { return m_needs_back_item; }
	void set_needs_back_item(bool needs) noexcept { m_needs_back_item = needs; }
	bool is_active() const noexcept { return m_active; }
	// Borrowed: this menu keeps ownership of its parent.
	menu *parent() const noexcept { return m_parent.get(); }
	vorn_ui_manager &ui() const noexcept { return m_ui; }
	render_container &container() const noexcept { return m_container; }
	running_machine &machine() const;
	global_state &state() const noexcept { return m_global_state; }
	bool mouse_hit() const noexcept { return m_mouse_hit; }
	// Meaningful only while mouse_hit() is true; ignore_mouse() sets both coordinates to -1.
	float mouse_x() const noexcept { return m_mouse_x; }
	float mouse_y() const noexcept { return m_mouse_y; }

	// one frame: populate when empty, draw, take input, hand the event on
	void do_handle();
	const event *process();

	// drawing helpers the menus share
	void draw_background();
	void map_mouse();
	void ignore_mouse();
	void highlight(float x0, float y0, float x1, float y1, rgb_t bgcolor);
	void draw_arrow(float x0, float y0, float x1, float y1, rgb_t fgcolor, std::uint32_t orientation);
	void extra_text_position(float origx1, float origx2, float origy, float yspan, text_layout &layout,
			int direction, float &x1, float &y1, float &x2, float &y2);
	void extra_text_draw_box(float origx1, float origx2, float origy, float yspan, std::string_view text, int direction);
	void extra_text_render(float top, float bottom, float origx1, float origy1, float origx2, float origy2,
			std::string_view header, std::string_view footer);

	// draw_arrow() ORs the orientation into these flags, so the two must not share bits.
	static constexpr std::uint32_t ARROW_FLAGS = 0x200100;
	static constexpr std::uint32_t HIGHLIGHT_FLAGS = 0x204100;
	static constexpr std::uint32_t DIM_COLOR = 0x72000000;

protected:
	menu(vorn_ui_manager &ui, render_container &container);

	bool exclusive_input_pressed(int &iptkey, int key, int repeat);

	// Called last in draw(), with the two reserved heights and the outer corners of the box. The
	// base version draws nothing.
	virtual void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2);
	virtual void handle_events(std::uint32_t flags, event &ev);
	virtual void handle_keys(std::uint32_t flags, int &iptkey);
	virtual bool custom_ui_cancel() { return false; }
	virtual bool custom_mouse_down() { return false; }
	virtual bool custom_mouse_scroll(int lines) { (void)lines; return false; }
	virtual void menu_activated() { }
	virtual void menu_deactivated() { }
	virtual void menu_dismissed() { }
	// An override that doesn't call this version must set the hover value, the visible counts and
	// the pointer state itself through the protected setters below.
	virtual void draw(std::uint32_t flags);
	virtual void populate(float &customtop, float &custombottom) = 0;
	virtual void handle(const event *ev) = 0;

	void set_hover(int hover) noexcept { m_hover = hover; }
	// for menus that draw their own list
	void set_visible_lines(int lines) noexcept { m_visible_lines = lines; }
	void set_visible_items(int items) noexcept { m_visible_items = items; }
	void set_mouse(bool hit, bool button, float x, float y) noexcept { m_mouse_hit = hit; m_mouse_button = button; m_mouse_x = x; m_mouse_y = y; }

private:
	// The common end of both draw_text_box() templates; being no template, it can stay out of the
	// header.
	static float draw_text_box_lines(vorn_ui_manager &ui, render_container &container, const std::vector<std::string_view> &lines,
			float left, float right, float y1, float y2, text_layout::text_justify justify, text_layout::word_wrapping wrap,
			bool scale, rgb_t fgcolor, rgb_t bgcolor, float text_size);
	bool selectable(int index) const noexcept;
	void pop_self();
	void draw_behind();

	int m_top_line = 0;
	int m_visible_lines = 0;
	int m_visible_items = 0;
	global_state &m_global_state;
	vorn_ui_manager &m_ui;
	render_container &m_container;
	std::unique_ptr<menu> m_parent;
	std::vector<menu_item> m_items;
	std::uint32_t m_process_flags = 0;
	int m_selected = 0;
	int m_hover = 1;
	bool m_special_main_menu = false;
	bool m_one_shot = false;
	bool m_needs_back_item = true;
	bool m_active = false;
	event m_event;
	// Heights reserved above and below the list, as fractions of the container's height. draw()
	// subtracts both from 1.0 before it decides how many lines fit.
	float m_customtop = 0.0f;
	float m_custombottom = 0.0f;
	int m_resetpos = 0;
	void *m_resetref = nullptr;
	bool m_mouse_hit = false;
	bool m_mouse_button = false;
	float m_mouse_x = -1.0f;
	float m_mouse_y = -1.0f;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_MENU_H
