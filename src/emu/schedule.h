// The scheduler's timers as the device model uses them.
#ifndef KIRO_EMU_SCHEDULE_H
#define KIRO_EMU_SCHEDULE_H

#include "emu/attotime.h"

#include <cstdint>
#include <memory>
#include <vector>

class device_t;
class device_execute_interface;

// A timer callback named for save states and logs: a function taking the
// timer's pointer and parameter.
using timer_expired_func = void (*)(void *ptr, std::int32_t param);

// Describes one timer and does no timekeeping itself. A timer belongs either to a device, with an
// id, or to a callback, in which case the scheduler creates it with a null device.
class emu_timer
{
public:
	emu_timer(device_t *device, std::uint32_t id, void *ptr, bool temporary) noexcept :
		m_device(device), m_id(id), m_ptr(ptr), m_temporary(temporary)
	{
	}

	device_t *device() const noexcept { return m_device; }
	std::uint32_t id() const noexcept { return m_id; }
	void *ptr() const noexcept { return m_ptr; }
	int param() const noexcept { return m_param; }
	timer_expired_func callback() const noexcept { return m_callback; }
	const char *callback_name() const noexcept { return m_callback_name; }
	// Only the name's pointer is stored, so the text must outlive the timer; a string literal
	// does.
	void set_callback(timer_expired_func callback, const char *name) noexcept
	{
		m_callback = callback;
		m_callback_name = name;
	}
	bool enabled() const noexcept { return m_enabled; }
	bool temporary() const noexcept { return m_temporary; }
	const attotime &start_delay() const noexcept { return m_start; }
	const attotime &period() const noexcept { return m_period; }

	// Each call replaces all the settings. Leaving out the parameter or period resets them to 0
	// and never, even if an earlier call had set them.
	void adjust(attotime start_delay, int param = 0, const attotime &period = attotime::never) noexcept
	{
		m_start = start_delay;
		m_param = param;
		m_period = period;
		m_enabled = true;
	}

private:
	device_t *m_device;
	std::uint32_t m_id;
	void *m_ptr;
	bool m_temporary;
	// A new timer is off, and its times are never, until adjust is called.
	bool m_enabled = false;
	timer_expired_func m_callback = nullptr;
	const char *m_callback_name = nullptr;
	int m_param = 0;
	attotime m_start = attotime::never;
	attotime m_period = attotime::never;
};

class device_scheduler
{
public:
	device_scheduler() = default;

	// The scheduler keeps ownership. The returned pointer stays valid while the list grows,
	// because the vector moves the unique_ptrs and not the timers.
	emu_timer *timer_alloc(device_t &device, std::uint32_t id = 0, void *ptr = nullptr)
	{
		return m_timers.emplace_back(std::make_unique<emu_timer>(&device, id, ptr, false)).get();
	}

	// This one-shot has no callback, so process_temporary_timers passes over it and it stays in
	// the list.
	void timer_set(const attotime &duration, device_t &device, std::uint32_t id = 0, int param = 0, void *ptr = nullptr)
	{
		m_timers.emplace_back(std::make_unique<emu_timer>(&device, id, ptr, true))->adjust(duration, param);
	}

	emu_timer *timer_alloc(timer_expired_func callback, const char *name, void *ptr = nullptr)
	{
		emu_timer *const timer = m_timers.emplace_back(std::make_unique<emu_timer>(nullptr, 0, ptr, false)).get();
		timer->set_callback(callback, name);
		return timer;
	}

	void timer_set(const attotime &duration, timer_expired_func callback, const char *name, int param = 0, void *ptr = nullptr)
	{
		emu_timer &timer = *m_timers.emplace_back(std::make_unique<emu_timer>(nullptr, 0, ptr, true));
		timer.set_callback(callback, name);
		timer.adjust(duration, param);
	}

	// Does not call the function at once: it queues a one-shot with zero delay, which runs at the
	// next process_temporary_timers.
	void synchronize(timer_expired_func callback, const char *name, int param = 0, void *ptr = nullptr)
	{
		timer_set(attotime::zero, callback, name, param, ptr);
	}

	const std::vector<std::unique_ptr<emu_timer>> &timers() const noexcept { return m_timers; }

	// the scheduler's current time and the device inside its timeslice
	attotime time() const noexcept { return m_basetime; }
	device_execute_interface *currently_executing() const noexcept { return m_executing; }
	// Only counts the requests; no timer or time changes here.
	void compute_perfect_interleave() noexcept { ++m_interleave_requests; }
	int interleave_requests() const noexcept { return m_interleave_requests; }

	// Runs and drops the one-shot callback timers set so far, oldest first,
	// as a synchronisation point does; timers they set wait for the next one.
	void process_temporary_timers()
	{
		// The due timers are moved out before the first callback runs. A callback may set new
		// timers, and growing m_timers during a walk over it would invalidate the iterator.
		std::vector<std::unique_ptr<emu_timer>> pending;
		for (auto it = m_timers.begin(); it != m_timers.end(); )
		{
			if ((*it)->temporary() && (*it)->callback())
			{
				pending.push_back(std::move(*it));
				// The slot is empty after the move, and erase returns the next position, so it
				// must not be incremented as well. The remaining timers keep their order.
				it = m_timers.erase(it);
			}
			else
			{
				++it;
			}
		}
		// The start delay is not consulted: one-shots set for zero and for five seconds both run
		// in this call. They are destroyed when pending goes out of scope, after the last
		// callback.
		for (const std::unique_ptr<emu_timer> &timer : pending)
			timer->callback()(timer->ptr(), timer->param());
	}

	// These two are public, and no method of the class changes them; time() and
	// currently_executing() just report what was put there.
	attotime m_basetime = attotime::zero;
	device_execute_interface *m_executing = nullptr;

private:
	std::vector<std::unique_ptr<emu_timer>> m_timers;
	int m_interleave_requests = 0;
};

#endif // KIRO_EMU_SCHEDULE_H
