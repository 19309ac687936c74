/*
 * Turns the state of the input devices into codes, and codes into sequences. A code poller reports
 * one new switch press or axis movement per call, measured against what its reset() remembered, so
 * reset() has to come before the first poll(). A sequence poller owns a code poller: start()
 * prepares the sequence and calls do_start(), then poll() appends what do_poll() returns and
 * reports when input has paused long enough. do_poll() may first edit the end of the sequence,
 * which is how repeating a control changes its meaning.
 */
#include "frontend/ui/input/iptseqpoll.h"

#include "emu/input/inputdev.h"
#include "host/services/osdcore.h"

#include <algorithm>

namespace {

// room for the controls a user can hold at once, so that polls do not grow it
constexpr std::size_t SWITCH_MEMORY_ROOM = 64;

input_code item_code(const input_device_item &item) noexcept
{
	// Built without a modifier; callers add a direction where they need one.
	return input_code(item.device().device_class(), item.device().devindex(), item.itemclass(), ITEM_MODIFIER_NONE, item.itemid());
}

// every present item of the enabled classes in visiting order
template <typename Visit>
bool visit_items(input_manager &manager, bool keyboard_only, Visit &&visit)
{
	const int last = keyboard_only ? DEVICE_CLASS_KEYBOARD : DEVICE_CLASS_LAST_VALID;
	for (int classno = DEVICE_CLASS_FIRST_VALID; classno <= last; ++classno)
	{
		input_class &devclass = manager.device_class(input_device_class(classno));
		// The enabled test is skipped for a keyboard-only walk, which therefore reads keys even
		// when the class is disabled.
		if (!keyboard_only && !devclass.enabled())
			continue;
		for (int devnum = 0; devnum <= devclass.maxindex(); ++devnum)
		{
			input_device *const device = devclass.device(devnum);
			// Device and item numbers may have gaps, which show up as null.
			if (!device)
				continue;
			for (int id = ITEM_ID_A; id <= device->maxitem(); ++id)
			{
				input_device_item *const item = device->item(id);
				if (item && visit(*item))
					return true;
			}
		}
	}
	return false;
}

std::uint64_t host_ticks() { return osd_ticks(); }

// One clock shared by all sequence pollers, so a replacement affects those already running.
input_sequence_poller::tick_source s_ticks = &host_ticks;

} // anonymous namespace


input_code_poller::input_code_poller(input_manager &manager) noexcept : m_manager(manager)
{
}

input_code_poller::~input_code_poller() = default;

void input_code_poller::reset()
{
	m_axis_memory.clear();
	m_switch_memory.clear();
	m_switch_memory.reserve(SWITCH_MEMORY_ROOM);
	visit_items(m_manager, false, [this] (input_device_item &item) {
		// Records where each axis rests now, as the baseline that movement is later measured from.
		if (item.itemclass() != ITEM_CLASS_SWITCH)
			m_axis_memory.emplace_back(&item, m_manager.code_value(item_code(item)));
		return false;
	});
	// Sorted by item address, because switch_code_poller::poll() finds the baseline with a binary
	// search.
	std::sort(m_axis_memory.begin(), m_axis_memory.end());
}

bool input_code_poller::code_pressed_once(input_code code, bool moved)
{
	const bool active = m_manager.code_value(code) != 0;
	const auto found = std::lower_bound(m_switch_memory.begin(), m_switch_memory.end(), code,
			[] (input_code a, input_code b) { return a.packed() < b.packed(); });
	// The memory holds the switches already reported and still down. A press returns true once,
	// further polls return false while it is held, release erases it, and the next press counts
	// again.
	if (found != m_switch_memory.end() && *found == code)
	{
		if (!active)
			m_switch_memory.erase(found);
		return false;
	}
	// An active code whose axis has not moved is not remembered, so it can still be reported once
	// the movement is large enough.
	if (!active || !moved)
		return false;
	// Inserting at the position lower_bound found keeps the memory sorted by packed value.
	m_switch_memory.insert(found, code);
	return true;
}

input_code input_code_poller::poll_switches(bool keyboard_only)
{
	input_code result;
	visit_items(m_manager, keyboard_only, [this, &result] (input_device_item &item) {
		if (item.itemclass() != ITEM_CLASS_SWITCH)
			return false;
		const input_code code = item_code(item);
		if (!code_pressed_once(code, true))
			return false;
		result = code;
		return true;
	});
	return result;
}


switch_code_poller::switch_code_poller(input_manager &manager) noexcept : input_code_poller(manager)
{
}

input_code switch_code_poller::poll()
{
	input_code result;
	visit_items(m_manager, false, [this, &result] (input_device_item &item) {
		input_code code = item_code(item);
		if (item.itemclass() == ITEM_CLASS_SWITCH)
		{
			if (!code_pressed_once(code, true))
				return false;
			result = code;
			return true;
		}

		// an axis counts as two switches, one per direction
		const auto memory = std::lower_bound(m_axis_memory.begin(), m_axis_memory.end(), &item,
				[] (const std::pair<input_device_item *, std::int32_t> &entry, input_device_item *key) { return entry.first < key; });
		// An item that appeared after the last reset() has no baseline and is passed over until
		// the next one.
		if (memory == m_axis_memory.end() || memory->first != &item)
			return false;
		const bool moved = item.check_axis(ITEM_MODIFIER_NONE, memory->second);
		input_item_modifier first = ITEM_MODIFIER_POS, second = ITEM_MODIFIER_NEG;
		if (item.device().device_class() == DEVICE_CLASS_JOYSTICK && item.itemid() == ITEM_ID_XAXIS)
		{
			first = ITEM_MODIFIER_LEFT;
			second = ITEM_MODIFIER_RIGHT;
		}
		else if (item.device().device_class() == DEVICE_CLASS_JOYSTICK && item.itemid() == ITEM_ID_YAXIS)
		{
			first = ITEM_MODIFIER_UP;
			second = ITEM_MODIFIER_DOWN;
		}
		// Read as a switch with a direction, the code has a value of on or off, which
		// code_pressed_once() can follow like a key.
		code.set_item_class(ITEM_CLASS_SWITCH);
		code.set_item_modifier(first);
		if (code_pressed_once(code, moved))
		{
			result = code;
			return true;
		}
		code.set_item_modifier(second);
		if (code_pressed_once(code, moved))
		{
			result = code;
			return true;
		}
		return false;
	});
	return result;
}


keyboard_code_poller::keyboard_code_poller(input_manager &manager) noexcept : input_code_poller(manager)
{
}

input_code keyboard_code_poller::poll()
{
	return poll_switches(true);
}


axis_code_poller::axis_code_poller(input_manager &manager) noexcept : input_code_poller(manager)
{
}

void axis_code_poller::reset()
{
	input_code_poller::reset();
	// One flag per entry of m_axis_memory at the same index. All start false, so an axis is
	// reported on its first movement.
	m_axis_active.assign(m_axis_memory.size(), false);
}

input_code axis_code_poller::poll()
{
	for (std::size_t i = 0; i < m_axis_memory.size(); ++i)
	{
		input_device_item &item = *m_axis_memory[i].first;
		if (!item.check_axis(ITEM_MODIFIER_NONE, m_axis_memory[i].second))
		{
			// Back near its baseline, an absolute axis is armed again and its next movement is
			// reported.
			m_axis_active[i] = false;
			continue;
		}
		if (m_axis_active[i])
			continue;
		input_code code = item_code(item);
		if (item.itemclass() == ITEM_CLASS_ABSOLUTE)
		{
			m_axis_active[i] = true;
		}
		else
		{
			// a relative axis is reported once between resets
			m_axis_memory.erase(m_axis_memory.begin() + i);
			// Both vectors lose the same index to stay in step. The function returns right after,
			// so the shifted positions do not disturb the loop.
			m_axis_active.erase(m_axis_active.begin() + i);
		}
		if (!m_manager.device_class(item.device().device_class()).multi())
			code = input_code(code.packed() & 0xF00F0FFFU);
		return code;
	}

	// Reached only when no axis has a new movement, so axes take precedence over switches.
	return poll_switches(false);
}


void input_sequence_poller::set_tick_source(tick_source source) noexcept
{
	s_ticks = source ? source : &host_ticks;
}

std::uint64_t input_sequence_poller::ticks()
{
	return s_ticks();
}

input_sequence_poller::input_sequence_poller() noexcept = default;

input_sequence_poller::~input_sequence_poller() = default;

void input_sequence_poller::start()
{
	m_sequence.reset();
	m_modified = false;
	m_last_ticks = 0;
	do_start();
}

void input_sequence_poller::start(const input_seq &seq)
{
	m_sequence = seq;
	// The or code needs something before it, so an empty sequence starts as in a fresh recording.
	if (!m_sequence.empty())
		m_sequence += input_seq::or_code;
	m_modified = false;
	m_last_ticks = 0;
	do_start();
}

bool input_sequence_poller::poll()
{
	const input_code code = do_poll();
	const std::uint64_t now = ticks();
	if (code != input_code())
	{
		m_sequence += code;
		m_last_ticks = now;
		m_modified = true;
	}
	// Ends more than one second after the last code. At 1000 ticks per second, a code at 5000 ends
	// the sequence from 6001 on. With no code yet the time is 0, and the poller waits without
	// limit.
	return m_last_ticks != 0 && m_last_ticks + osd_ticks_per_second() < now;
}

namespace {

input_code last_code(const input_seq &seq)
{
	const int length = seq.length();
	return length ? seq[length - 1] : input_code();
}

// the same switch again: it toggles the not marker before it
void renegate(input_seq &seq)
{
	// The caller appends the code again afterwards. A pressed twice leaves not here and becomes
	// not A; a third press removes both codes and ends as plain A.
	seq.backspace();
	if (last_code(seq) == input_seq::not_code)
		seq.backspace();
	else
		seq += input_seq::not_code;
}

} // anonymous namespace


switch_sequence_poller::switch_sequence_poller(input_manager &manager) noexcept : m_code_poller(manager)
{
}

void switch_sequence_poller::do_start()
{
	// controls held now are taken in, not recorded
	m_code_poller.reset();
	// Each poll reports one held control, so this repeats until none is left; by then they are all
	// in the switch memory and need a release before they count.
	while (m_code_poller.poll() != input_code()) { }
}

input_code switch_sequence_poller::do_poll()
{
	const input_code last = last_code(m_sequence);
	const input_code code = m_code_poller.poll();
	// After an appended or code the last code is not a switch, so repeating the earlier switch
	// starts a new alternative instead of negating.
	if (!m_sequence.empty() && code != input_code() && code == last)
		renegate(m_sequence);
	return code;
}


axis_sequence_poller::axis_sequence_poller(input_manager &manager) noexcept : m_code_poller(manager)
{
}

void axis_sequence_poller::do_start()
{
	m_code_poller.reset();
	while (m_code_poller.poll() != input_code()) { }
}

input_code axis_sequence_poller::do_poll()
{
	const int length = m_sequence.length();
	input_code last = length ? m_sequence[length - 1] : input_code();
	bool has_or = false;
	if (last == input_seq::or_code)
	{
		has_or = true;
		// Looks past a trailing or code, so that moving the same axis again changes the existing
		// entry instead of adding it twice.
		last = (length > 1) ? m_sequence[length - 2] : input_code();
	}

	input_code code = m_code_poller.poll();
	if (!m_sequence.empty() && code != input_code())
	{
		// The poller reports axes without a modifier, so the modifier is taken off the last code
		// before comparing.
		input_code bare = last;
		bare.set_item_modifier(ITEM_MODIFIER_NONE);
		if (code == bare && code.item_class() == ITEM_CLASS_ABSOLUTE)
		{
			input_item_modifier next;
			// Repeated movement of an absolute axis steps through whole axis, positive half,
			// negative half, reversed, and back to whole.
			switch (last.item_modifier())
			{
			case ITEM_MODIFIER_NONE: next = ITEM_MODIFIER_POS; break;
			case ITEM_MODIFIER_POS: next = ITEM_MODIFIER_NEG; break;
			case ITEM_MODIFIER_NEG: next = ITEM_MODIFIER_REVERSE; break;
			default: next = ITEM_MODIFIER_NONE; break;
			}
			if (has_or)
				m_sequence.backspace();
			// Takes the old form out; poll() then appends the returned code with its new modifier,
			// so the axis remains a single entry.
			m_sequence.backspace();
			code.set_item_modifier(next);
		}
		else if (code == bare && code.item_class() == ITEM_CLASS_RELATIVE)
		{
			// A relative axis has no halves here and just flips between plain and reversed.
			const input_item_modifier next = (last.item_modifier() == ITEM_MODIFIER_NONE) ? ITEM_MODIFIER_REVERSE : ITEM_MODIFIER_NONE;
			if (has_or)
				m_sequence.backspace();
			m_sequence.backspace();
			code.set_item_modifier(next);
		}
		else if (!has_or && code == last && code.item_class() == ITEM_CLASS_SWITCH)
		{
			renegate(m_sequence);
		}
		else if (!has_or && code.item_class() == ITEM_CLASS_SWITCH && last.item_class() != ITEM_CLASS_SWITCH)
		{
			// a switch after an axis is dropped; the axis goes on
			m_sequence.backspace();
			// Returning the same axis makes poll() put it back and renew the time of the last
			// input, so the sequence is unchanged but its end is delayed.
			code = last;
		}
	}

	if (code != input_code() && code.item_class() == ITEM_CLASS_SWITCH)
	{
		// Appended here and hidden from poll(), which therefore does not start the pause timer: a
		// sequence of switches alone does not end by itself. The modified flag has to be set by
		// hand for the same reason.
		m_sequence += code;
		m_modified = true;
		return input_code();
	}
	return code;
}
