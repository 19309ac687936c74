// The user interface's input: user-interface keys sampled once per frame
// with press and repeat timing, and the queue of pointer and character
// events the host layer pushes and the menus take.
#ifndef KIRO_EMU_INPUT_UIINPUT_H
#define KIRO_EMU_INPUT_UIINPUT_H

#include "emu/input/ioport.h"

#include <cstdint>
#include <functional>

class render_target;
class running_machine;

struct ui_event
{
	enum class type : std::int32_t
	{
		NONE = 0,
		WINDOW_FOCUS,
		WINDOW_DEFOCUS,
		MOUSE_MOVE,
		MOUSE_LEAVE,
		MOUSE_DOWN,
		MOUSE_UP,
		MOUSE_RDOWN,
		MOUSE_RUP,
		MOUSE_DOUBLE_CLICK,
		MOUSE_WHEEL,
		IME_CHAR
	};

	type event_type = type::NONE;
	render_target *target = nullptr;
	std::int32_t mouse_x = 0;
	std::int32_t mouse_y = 0;
	std::int32_t key = 0;
	char32_t ch = 0;
	std::int32_t zdelta = 0;
	std::int32_t num_lines = 0;
};

class ui_input_manager
{
public:
	static constexpr int EVENT_QUEUE_SIZE = 128;

	// the host's clock, replaceable for tests
	using tick_source = std::uint64_t (*)();
	// the port and field mask of the layout item under a target's point;
	// the render target's own lookup unless a test puts another in
	using point_mapper = std::function<bool (render_target &target, std::int32_t x, std::int32_t y, ioport_port *&port, port_value_t &mask)>;

	explicit ui_input_manager(running_machine &machine);

	running_machine &machine() const noexcept { return m_machine; }

	void frame_update();

	bool pressed(int code);
	bool pressed_repeat(int code, int speed);
	void reset();
	void mark_all_as_pressed();

	bool push_event(ui_event event);
	bool pop_event(ui_event *event);
	// the type of the oldest queued event, left queued; NONE when empty
	ui_event::type peek_event_type() const noexcept
	{
		return (m_events_start == m_events_end) ? ui_event::type::NONE : m_events[m_events_start].event_type;
	}

	void push_window_focus_event(render_target *target);
	void push_window_defocus_event(render_target *target);
	void push_mouse_move_event(render_target *target, std::int32_t x, std::int32_t y);
	void push_mouse_leave_event(render_target *target);
	void push_mouse_down_event(render_target *target, std::int32_t x, std::int32_t y);
	void push_mouse_up_event(render_target *target, std::int32_t x, std::int32_t y);
	void push_mouse_rdown_event(render_target *target, std::int32_t x, std::int32_t y);
	void push_mouse_rup_event(render_target *target, std::int32_t x, std::int32_t y);
	void push_mouse_double_click_event(render_target *target, std::int32_t x, std::int32_t y);
	void push_mouse_wheel_event(render_target *target, std::int32_t x, std::int32_t y, short delta, int lines);
	void push_char_event(render_target *target, char32_t ch);

	// the pointer's target, or none; position and button through the pointers given
	render_target *find_mouse(std::int32_t *x, std::int32_t *y, bool *button) const;
	ioport_field *find_mouse_field() const;

	void set_tick_source(tick_source source) noexcept { m_ticks = source; }
	// the clock the key repeat runs on
	std::uint64_t ticks() const { return m_ticks(); }
	void set_point_mapper(point_mapper mapper) { m_point_mapper = std::move(mapper); }

private:
	enum : std::uint8_t { STATE_RELEASED = 0, STATE_PRESSED = 1, STATE_BLOCKED = 2 };

	ioport_field *field_at_pointer() const;
	void push(ui_event::type type, render_target *target, std::int32_t x = 0, std::int32_t y = 0);

	running_machine &m_machine;
	std::uint64_t m_next_repeat[IPT_COUNT] = { };
	std::uint8_t m_seqpressed[IPT_COUNT] = { };
	render_target *m_current_mouse_target = nullptr;
	std::int32_t m_current_mouse_x = -1;
	std::int32_t m_current_mouse_y = -1;
	bool m_current_mouse_down = false;
	ioport_field *m_current_mouse_field = nullptr;
	int m_events_start = 0;
	int m_events_end = 0;
	ui_event m_events[EVENT_QUEUE_SIZE];
	tick_source m_ticks;
	point_mapper m_point_mapper;
};

#endif // KIRO_EMU_INPUT_UIINPUT_H
