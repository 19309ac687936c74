// The user interface's keys and event queue.
#include "emu/input/uiinput.h"

#include "emu/machine/machine.h"
#include "emu/render/target.h"
#include "host/services/osdcore.h"

namespace {

// Both ends are inclusive, which is why the loops over this range use <=.
constexpr int UI_FIRST = IPT_UI_FIRST;
constexpr int UI_LAST = IPT_OSD_16;

// Guards the indexing of the per-type arrays, which have IPT_COUNT elements. Types outside
// UI_FIRST to UI_LAST pass too, but they are never sampled and so always read as released.
bool is_ui_type(int code) noexcept
{
	return code >= 0 && code < int(IPT_COUNT);
}

} // anonymous namespace

ui_input_manager::ui_input_manager(running_machine &machine) :
	m_machine(machine),
	m_ticks([] () -> std::uint64_t { return osd_ticks(); }),
	m_point_mapper([] (render_target &target, std::int32_t x, std::int32_t y, ioport_port *&port, port_value_t &mask) {
		// The lookup also reports the position within the item; nothing here needs it, so both
		// values are dropped.
		float within_x, within_y;
		return target.map_point_input(x, y, port, mask, within_x, within_y);
	})
{
	// A key held while the machine is built was pressed for the machine
	// before it (a hard reset builds this one within the frame of the
	// press): it acts once released and pressed anew. The host layer knows
	// the held keys only from its next poll, so every key starts blocked
	// and the first frame lets go of those not held.
	for (int code = UI_FIRST; code <= UI_LAST; ++code)
		m_seqpressed[code] = STATE_BLOCKED;
	// The callback keeps a pointer to this object, so the manager must stay alive and in place for
	// as long as frame notifications can arrive.
	machine.add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate(&ui_input_manager::frame_update, this));
}

void ui_input_manager::frame_update()
{
	for (int code = UI_FIRST; code <= UI_LAST; ++code)
	{
		const bool pressed = m_machine.ioport().type_pressed(ioport_type(code));
		// A blocked key stays blocked while it is held. Only a sample that finds it up makes it
		// released, and the next press then counts.
		if (!pressed || m_seqpressed[code] != STATE_BLOCKED)
			m_seqpressed[code] = pressed ? STATE_PRESSED : STATE_RELEASED;
	}

	// an artwork element bound to a field presses it while clicked
	ioport_field *const mouse_field = m_current_mouse_down ? field_at_pointer() : nullptr;
	// Acts only when the field under the held button changes. Sliding from one element to another
	// releases the old field before pressing the new one, and letting go of the button makes the
	// new field null, which only releases.
	if (mouse_field != m_current_mouse_field)
	{
		if (m_current_mouse_field)
			m_current_mouse_field->set_value(0);
		if (mouse_field && !mouse_field->digital_value())
			mouse_field->set_value(1);
		m_current_mouse_field = mouse_field;
	}
}

// Reports each press once. A nonzero m_next_repeat marks the press as already reported, and only a
// call made while the key is not pressed clears the mark, so callers should keep polling between
// presses.
bool ui_input_manager::pressed(int code)
{
	if (!is_ui_type(code))
		return false;
	if (m_seqpressed[code] == STATE_PRESSED)
	{
		if (m_next_repeat[code] == 0)
		{
			m_next_repeat[code] = m_ticks();
			return true;
		}
		return false;
	}
	m_next_repeat[code] = 0;
	return false;
}

// The first call of a press returns true at once, the next true comes after 3 * speed sixtieths of
// a second, and later ones every speed sixtieths. With speed 6 and 1000 ticks per second, a press
// at 5000 repeats at 5300, 5400 and so on.
bool ui_input_manager::pressed_repeat(int code, int speed)
{
	if (!is_ui_type(code))
		return false;
	if (m_seqpressed[code] != STATE_PRESSED)
	{
		m_next_repeat[code] = 0;
		return false;
	}

	const std::uint64_t tps = osd_ticks_per_second();
	const std::uint64_t now = m_ticks();
	if (m_next_repeat[code] == 0)
	{
		// Multiplying before dividing keeps the fraction: speed 1 at 1000 ticks per second gives
		// 3000 / 60 = 50 ticks, where 1000 / 60 first would give 48.
		m_next_repeat[code] = now + std::uint64_t((std::int64_t(3) * speed * std::int64_t(tps)) / 60);
		return true;
	}
	// Without a positive speed there is no repeat; the press itself was already reported above.
	if (speed <= 0)
		return false;
	// Tests for now < due without a negative difference in unsigned arithmetic. At 1000 ticks per
	// second with 5300 due, 5000 gives 700 and waits, while 5300 gives 1000 and goes on.
	if (now + tps - m_next_repeat[code] < tps)
		return false;

	// The stored state dates from the last frame update, so the key is read again here; one let go
	// since then must not repeat.
	const bool pressed = m_machine.ioport().type_pressed(ioport_type(code));
	m_seqpressed[code] = pressed ? STATE_PRESSED : STATE_RELEASED;
	if (!pressed)
		return false;
	// Steps from the due time rather than from now, so a late poll does not shift the rhythm: 5300
	// polled at 5310 still leads to 5400.
	m_next_repeat[code] += std::uint64_t((std::int64_t(speed) * std::int64_t(tps)) / 60);
	return true;
}

// Empties the queue and blocks every key, so one held across the reset acts only after a release.
// Pointer position and button state are kept.
void ui_input_manager::reset()
{
	m_events_start = 0;
	m_events_end = 0;
	for (int code = UI_FIRST; code <= UI_LAST; ++code)
	{
		m_seqpressed[code] = STATE_BLOCKED;
		m_next_repeat[code] = 0;
	}
}

// Makes pressed() treat current presses as already reported, until it is called with the key up.
void ui_input_manager::mark_all_as_pressed()
{
	for (int code = UI_FIRST; code <= UI_LAST; ++code)
		m_next_repeat[code] = m_ticks();
}

bool ui_input_manager::push_event(ui_event evt)
{
	// Pointer state is updated before the queue is checked, so an event dropped by a full queue
	// still moves the pointer or changes the button.
	switch (evt.event_type)
	{
	case ui_event::type::MOUSE_MOVE:
		m_current_mouse_target = evt.target;
		m_current_mouse_x = evt.mouse_x;
		m_current_mouse_y = evt.mouse_y;
		break;
	case ui_event::type::MOUSE_LEAVE:
		// A leave can arrive after the pointer has entered another target; it must not wipe the
		// newer position.
		if (m_current_mouse_target == evt.target)
		{
			m_current_mouse_target = nullptr;
			m_current_mouse_x = -1;
			m_current_mouse_y = -1;
		}
		break;
	case ui_event::type::MOUSE_DOWN:
		m_current_mouse_down = true;
		break;
	case ui_event::type::MOUSE_UP:
		m_current_mouse_down = false;
		break;
	default:
		break;
	}

	// One slot stays unused to tell full from empty, so 128 slots hold 127 events. A full queue
	// refuses the new event and keeps the old ones.
	if (m_events_start == (m_events_end + 1) % EVENT_QUEUE_SIZE)
		return false;
	m_events[m_events_end] = evt;
	m_events_end = (m_events_end + 1) % EVENT_QUEUE_SIZE;
	return true;
}

// On an empty queue the caller still gets a defined event, of type NONE. evt must not be null.
bool ui_input_manager::pop_event(ui_event *evt)
{
	if (m_events_start == m_events_end)
	{
		*evt = ui_event();
		return false;
	}
	*evt = m_events[m_events_start];
	m_events_start = (m_events_start + 1) % EVENT_QUEUE_SIZE;
	return true;
}

// The result of push_event() is ignored, so events sent through these helpers vanish silently when
// the queue is full.
void ui_input_manager::push(ui_event::type type, render_target *target, std::int32_t x, std::int32_t y)
{
	ui_event evt;
	evt.event_type = type;
	evt.target = target;
	evt.mouse_x = x;
	evt.mouse_y = y;
	push_event(evt);
}

void ui_input_manager::push_window_focus_event(render_target *target) { push(ui_event::type::WINDOW_FOCUS, target); }
void ui_input_manager::push_window_defocus_event(render_target *target) { push(ui_event::type::WINDOW_DEFOCUS, target); }
void ui_input_manager::push_mouse_move_event(render_target *target, std::int32_t x, std::int32_t y) { push(ui_event::type::MOUSE_MOVE, target, x, y); }
void ui_input_manager::push_mouse_leave_event(render_target *target) { push(ui_event::type::MOUSE_LEAVE, target); }
void ui_input_manager::push_mouse_down_event(render_target *target, std::int32_t x, std::int32_t y) { push(ui_event::type::MOUSE_DOWN, target, x, y); }
void ui_input_manager::push_mouse_up_event(render_target *target, std::int32_t x, std::int32_t y) { push(ui_event::type::MOUSE_UP, target, x, y); }
void ui_input_manager::push_mouse_rdown_event(render_target *target, std::int32_t x, std::int32_t y) { push(ui_event::type::MOUSE_RDOWN, target, x, y); }
void ui_input_manager::push_mouse_rup_event(render_target *target, std::int32_t x, std::int32_t y) { push(ui_event::type::MOUSE_RUP, target, x, y); }
void ui_input_manager::push_mouse_double_click_event(render_target *target, std::int32_t x, std::int32_t y) { push(ui_event::type::MOUSE_DOUBLE_CLICK, target, x, y); }

void ui_input_manager::push_mouse_wheel_event(render_target *target, std::int32_t x, std::int32_t y, short delta, int lines)
{
	ui_event evt;
	evt.event_type = ui_event::type::MOUSE_WHEEL;
	evt.target = target;
	evt.mouse_x = x;
	evt.mouse_y = y;
	evt.zdelta = delta;
	evt.num_lines = lines;
	push_event(evt);
}

void ui_input_manager::push_char_event(render_target *target, char32_t ch)
{
	ui_event evt;
	evt.event_type = ui_event::type::IME_CHAR;
	evt.target = target;
	evt.ch = ch;
	push_event(evt);
}

// Any output pointer may be null. Without a target both coordinates are -1.
render_target *ui_input_manager::find_mouse(std::int32_t *x, std::int32_t *y, bool *button) const
{
	if (x)
		*x = m_current_mouse_x;
	if (y)
		*y = m_current_mouse_y;
	if (button)
		*button = m_current_mouse_down;
	return m_current_mouse_target;
}

// Ignores the button, unlike frame_update(), which looks up a field only while it is down.
ioport_field *ui_input_manager::find_mouse_field() const
{
	return field_at_pointer();
}

ioport_field *ui_input_manager::field_at_pointer() const
{
	if (!m_current_mouse_target || !m_point_mapper)
		return nullptr;
	ioport_port *port = nullptr;
	port_value_t mask = 0;
	// A hit on an item with no port bound counts as no field, so port is checked as well as the
	// result.
	if (!m_point_mapper(*m_current_mouse_target, m_current_mouse_x, m_current_mouse_y, port, mask) || !port)
		return nullptr;
	return port->field(mask);
}
