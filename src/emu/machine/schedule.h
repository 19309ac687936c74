// The device scheduler and its timers: emulated time in attoseconds, the
// executing devices run in slices that end at timer expiries.
#ifndef KIRO_EMU_MACHINE_SCHEDULE_H
#define KIRO_EMU_MACHINE_SCHEDULE_H

#include "emu/emu_exception.h"
#include "emu/machine/attotime.h"
#include "emu/state/save.h"
#include "util/delegate.h"

#include <cstdint>
#include <string>

class device_t;
class device_execute_interface;
class running_machine;
class device_scheduler;

// A timer callback: the timer's pointer and parameter. The plain function
// form never allocates when copied, so the hot paths use it.
using timer_expired_func = void (*)(void *ptr, std::int32_t param);
using timer_expired_delegate = emu::named_delegate<void (void *, std::int32_t)>;

// An intrusive singly linked list with a tail, for free lists and the
// quantum slots; items carry their own next link.
template <class ItemType>
class simple_list
{
public:
	ItemType *first() const noexcept { return m_head; }
	ItemType *last() const noexcept { return m_tail; }
	int count() const noexcept { return m_count; }
	bool empty() const noexcept { return m_count == 0; }

	void append(ItemType &item) noexcept
	{
		item.m_next = nullptr;
		if (m_tail)
			m_tail->m_next = &item;
		else
			m_head = &item;
		m_tail = &item;
		m_count++;
	}

	// Inserts after the given item, or at the head when it is null.
	void insert_after(ItemType &item, ItemType *after) noexcept
	{
		if (!after)
		{
			item.m_next = m_head;
			m_head = &item;
		}
		else
		{
			item.m_next = after->m_next;
			after->m_next = &item;
		}
		if (m_tail == after)
			m_tail = &item;
		m_count++;
	}

	ItemType *detach_head() noexcept
	{
		ItemType *const item = m_head;
		if (item)
		{
			m_head = item->m_next;
			if (!m_head)
				m_tail = nullptr;
			item->m_next = nullptr;
			m_count--;
		}
		return item;
	}

	// Unlinks an item given its predecessor (null for the head).
	void detach(ItemType &item, ItemType *prev) noexcept
	{
		if (prev)
			prev->m_next = item.m_next;
		else
			m_head = item.m_next;
		if (m_tail == &item)
			m_tail = prev;
		item.m_next = nullptr;
		m_count--;
	}

	// Moves every item of another list onto the end of this one.
	void append_list(simple_list &other) noexcept
	{
		if (!other.m_head)
			return;
		if (m_tail)
			m_tail->m_next = other.m_head;
		else
			m_head = other.m_head;
		m_tail = other.m_tail;
		m_count += other.m_count;
		other.m_head = other.m_tail = nullptr;
		other.m_count = 0;
	}

	void delete_all() noexcept
	{
		while (ItemType *item = detach_head())
			delete item;
	}

private:
	ItemType *m_head = nullptr;
	ItemType *m_tail = nullptr;
	int m_count = 0;
};

// Objects released here are reused before any new one is made.
template <class ItemType>
class fixed_allocator
{
public:
	fixed_allocator() = default;
	fixed_allocator(const fixed_allocator &) = delete;
	fixed_allocator &operator=(const fixed_allocator &) = delete;
	~fixed_allocator() { m_freelist.delete_all(); }

	ItemType &alloc()
	{
		ItemType *const item = m_freelist.detach_head();
		return item ? *item : *new ItemType;
	}
	void reclaim(ItemType &item) noexcept { m_freelist.append(item); }
	void reclaim_all(simple_list<ItemType> &list) noexcept { m_freelist.append_list(list); }
	const simple_list<ItemType> &freelist() const noexcept { return m_freelist; }

private:
	simple_list<ItemType> m_freelist;
};

class emu_timer
{
	friend class device_scheduler;
	friend class simple_list<emu_timer>;

public:
	emu_timer() noexcept = default;
	emu_timer(const emu_timer &) = delete;
	emu_timer &operator=(const emu_timer &) = delete;

	emu_timer &init(running_machine &machine, const timer_expired_delegate &callback, void *ptr, bool temporary);
	emu_timer &init(running_machine &machine, timer_expired_func callback, const char *name, void *ptr, bool temporary);
	emu_timer &init(device_t &device, std::uint32_t id, void *ptr, bool temporary);

	// accessors
	running_machine &machine() const noexcept { return *m_machine; }
	emu_timer *next() const noexcept { return m_next; }
	emu_timer *prev() const noexcept { return m_prev; }
	bool enabled() const noexcept { return m_enabled; }
	bool temporary() const noexcept { return m_temporary; }
	std::int32_t param() const noexcept { return m_param; }
	void *ptr() const noexcept { return m_ptr; }
	const attotime &period() const noexcept { return m_period; }
	const attotime &start() const noexcept { return m_start; }
	const attotime &expire() const noexcept { return m_expire; }
	device_t *device() const noexcept { return m_device; }
	std::uint32_t id() const noexcept { return m_id; }
	const char *callback_name() const noexcept { return m_name; }
	bool bound() const noexcept { return m_func || m_device || !m_callback.isnull(); }

	void set_param(std::int32_t param) noexcept { m_param = param; }
	void set_ptr(void *ptr) noexcept { m_ptr = ptr; }

	// Returns the previous value; a change re-sorts the timer.
	bool enable(bool enable = true) noexcept;
	void adjust(attotime start_delay, std::int32_t param = 0, const attotime &period = attotime::never) noexcept;
	void reset(const attotime &duration = attotime::never) noexcept { adjust(duration, m_param, m_period); }

	attotime elapsed() const noexcept;
	attotime remaining() const noexcept;
	void schedule_next_period() noexcept;
	void register_save();

	// how a state about to be loaded arms this timer (what it does not hold
	// stays as it is now)
	struct arming
	{
		bool enabled;
		attotime period;
		attotime start;
		attotime expire;
	};
	arming incoming(const save_manager::incoming_state &state) const;
	// the timer's name in a state (what its items' names share), and the
	// name of one of its times there
	std::string state_name() const;
	std::string state_item(const attotime &item) const;

	static void device_timer_expired(emu_timer &timer, void *ptr, std::int32_t param);

private:
	void clear(running_machine &machine, void *ptr, bool temporary) noexcept;
	void finish_init();
	void call()
	{
		if (m_func)
			m_func(m_ptr, m_param);
		else if (m_device)
			device_timer_expired(*this, m_ptr, m_param);
		else
			m_callback(m_ptr, m_param);
	}

	running_machine *m_machine = nullptr;
	emu_timer *m_next = nullptr;
	emu_timer *m_prev = nullptr;
	timer_expired_delegate m_callback;
	timer_expired_func m_func = nullptr;
	const char *m_name = nullptr;
	std::int32_t m_param = 0;
	void *m_ptr = nullptr;
	bool m_enabled = false;
	bool m_temporary = false;
	attotime m_period;
	attotime m_start;
	attotime m_expire;
	device_t *m_device = nullptr;
	std::uint32_t m_id = 0;
};

class device_scheduler
{
	friend class emu_timer;

public:
	// A finer interleave asked for a while: the actual quantum is never
	// below the perfect-interleave minimum.
	class quantum_slot
	{
	public:
		quantum_slot *next() const noexcept { return m_next; }

		quantum_slot *m_next = nullptr;
		attoseconds_t m_actual = 0;
		attoseconds_t m_requested = 0;
		attotime m_expire;
	};

	explicit device_scheduler(running_machine &machine);
	device_scheduler(const device_scheduler &) = delete;
	device_scheduler &operator=(const device_scheduler &) = delete;
	~device_scheduler();

	running_machine &machine() const noexcept { return m_machine; }

	// the current emulated time: the firing timer's expiry, the running
	// device's local time, else the base time
	attotime time() const noexcept;

	// Thrown by a slice that would take the base time past the stop second
	// with no timer due first; it is thrown before any device runs.
	class stop_reached : public emu_exception
	{
	};
	// Thrown when the work allowed is spent: a timer fire counts before it
	// fires, a pass of a slice that no timer's expiry ends (a quantum's end,
	// or a device stopping short of the pass's end, if only by less than a
	// cycle) once it has run. Timers that fire too close together keep
	// emulated time from moving on.
	class work_limit_reached : public emu_exception
	{
	};

	// the finest quantum and the shortest timer period a state may hold
	static constexpr attoseconds_t MINIMUM_QUANTUM = 1'000'000; // one picosecond
	// how far a loaded timer or device time may lie from the base time, and
	// how close to the end of emulated time the base time may be
	static constexpr std::int32_t LOADED_TIME_SLACK_SECONDS = 2;
	static constexpr std::int32_t TIME_RANGE_MARGIN_SECONDS = 10;
	static constexpr std::int64_t UNLIMITED_WORK = INT64_MAX;

	// runs to the first timer's expiry and fires what is due then
	void timeslice();
	// the last whole second a slice may reach without a timer ending it
	void set_stop_second(std::int32_t second) noexcept { m_stop_second = second; }
	std::int32_t stop_second() const noexcept { return m_stop_second; }
	// units of work allowed before work_limit_reached: timer fires, and
	// passes that no timer's expiry ends
	void set_work_limit(std::int64_t units) noexcept { m_work_left = units; }
	std::int64_t work_left() const noexcept { return m_work_left; }
	// inside a slice: a device runs or a timer's callback does; the machine's
	// state is then not whole (a firing one-shot is disarmed, say)
	bool inside_slice() const noexcept { return m_callback_timer || m_executing; }
	// after an exception out of a slice: no device runs and no callback
	// does any more
	void slice_unwound() noexcept;
	void abort_timeslice() noexcept;
	void trigger(int trigid, const attotime &after = attotime::zero);
	void boost_interleave(const attotime &timeslice_time, const attotime &boost_duration);
	void add_scheduling_quantum(const attotime &quantum, const attotime &duration);
	void compute_perfect_interleave();
	void eat_all_cycles() noexcept;
	void execute_timers();
	void rebuild_execute_list();
	void suspend_resume_changed() noexcept { m_suspend_changes_pending = true; }

	// permanent timers
	emu_timer *timer_alloc(const timer_expired_delegate &callback, void *ptr = nullptr);
	emu_timer *timer_alloc(timer_expired_func callback, const char *name, void *ptr = nullptr);
	emu_timer *timer_alloc(device_t &device, std::uint32_t id = 0, void *ptr = nullptr);

	// temporary timers, armed once and released after they fire
	void timer_set(const attotime &duration, const timer_expired_delegate &callback, std::int32_t param = 0, void *ptr = nullptr);
	void timer_set(const attotime &duration, timer_expired_func callback, const char *name, std::int32_t param = 0, void *ptr = nullptr);
	void timer_set(const attotime &duration, device_t &device, std::uint32_t id = 0, std::int32_t param = 0, void *ptr = nullptr);
	void synchronize(const timer_expired_delegate &callback, std::int32_t param = 0, void *ptr = nullptr)
	{
		timer_set(attotime::zero, callback, param, ptr);
	}
	void synchronize(timer_expired_func callback, const char *name, std::int32_t param = 0, void *ptr = nullptr)
	{
		timer_set(attotime::zero, callback, name, param, ptr);
	}

	bool can_save() const noexcept;
	void presave();
	void postload();
	// refuses a state that would leave the machine unable to run on: bad
	// times, no timer armed, timers too fast, devices without a clock
	save_error check_load(const save_manager::incoming_state &state) const;

	// accessors
	device_execute_interface *currently_executing() const noexcept { return m_executing; }
	emu_timer *first_timer() const noexcept { return m_timer_list; }
	device_execute_interface *execute_list() const noexcept { return m_execute_list; }
	const simple_list<quantum_slot> &quantum_list() const noexcept { return m_quantum_list; }
	attoseconds_t quantum_minimum() const noexcept { return m_quantum_minimum; }
	bool suspend_changes_pending() const noexcept { return m_suspend_changes_pending; }
	const simple_list<emu_timer> &timer_freelist() const noexcept { return m_timer_allocator.freelist(); }

	// The base time and the running device, read and written directly by
	// the execute interface (and set by tests that drive it without slices).
	attotime m_basetime;
	device_execute_interface *m_executing = nullptr;

private:
	static void timed_trigger(void *ptr, std::int32_t param);

	emu_timer &timer_list_insert(emu_timer &timer) noexcept;
	emu_timer &timer_list_remove(emu_timer &timer) noexcept;
	void timer_list_resort(emu_timer &timer) noexcept;
	void apply_suspend_changes();

	running_machine &m_machine;
	device_execute_interface *m_execute_list = nullptr;
	emu_timer *m_timer_list = nullptr;
	fixed_allocator<emu_timer> m_timer_allocator;
	emu_timer *m_callback_timer = nullptr;
	bool m_callback_timer_modified = false;
	attotime m_callback_timer_expire_time;
	bool m_suspend_changes_pending = true;
	simple_list<quantum_slot> m_quantum_list;
	fixed_allocator<quantum_slot> m_quantum_allocator;
	attoseconds_t m_quantum_minimum = MINIMUM_QUANTUM;
	bool m_base_quantum_made = false;
	std::int32_t m_stop_second = ATTOTIME_MAX_SECONDS;
	std::int64_t m_work_left = UNLIMITED_WORK;
};

#endif // KIRO_EMU_MACHINE_SCHEDULE_H
