// A clock for the watchdog's thread that moves only when the test says. Each
// step returns once the thread has looked at the event and the time and
// waits again, so nothing sleeps and no step races the thread.
#ifndef KIRO_TESTS_HOST_PLUGIN_WATCHDOG_CLOCK_FAKE_H
#define KIRO_TESTS_HOST_PLUGIN_WATCHDOG_CLOCK_FAKE_H

#include "host/plugin/watchdog.h"

#include <condition_variable>
#include <mutex>

namespace hosttest {

class watchdog_test_clock : public watchdog_clock
{
public:
	bool wait(osd_event &event, osd_ticks_t timeout) override
	{
		std::unique_lock<std::mutex> lock(m_lock);
		const bool forever = timeout == osd_event::infinite;
		const osd_ticks_t deadline = m_now + timeout;
		for (;;)
		{
			if (event.signalled())
				return leave(true);
			if (!forever && m_now >= deadline)
				return leave(false);
			m_seen = m_changes;
			m_waiting = true;
			m_signal.notify_all();
			m_signal.wait(lock, [this] { return m_changes != m_seen; });
		}
	}

	void signalled() override
	{
		std::lock_guard<std::mutex> guard(m_lock);
		++m_changes;
		m_signal.notify_all();
	}

	// lets the time pass once the thread has taken in what came before
	void advance(osd_ticks_t ticks)
	{
		std::unique_lock<std::mutex> lock(m_lock);
		settle(lock);
		m_now += ticks;
		++m_changes;
		m_signal.notify_all();
		settle(lock);
	}

private:
	bool leave(bool result)
	{
		m_waiting = false;
		return result;
	}
	// until the thread waits again, having seen every change
	void settle(std::unique_lock<std::mutex> &lock)
	{
		m_signal.wait(lock, [this] { return m_waiting && m_seen == m_changes; });
	}

	std::mutex m_lock;
	std::condition_variable m_signal;
	osd_ticks_t m_now = 0;
	unsigned m_changes = 0;
	unsigned m_seen = ~0u;
	bool m_waiting = false;
};

} // namespace hosttest

#endif // KIRO_TESTS_HOST_PLUGIN_WATCHDOG_CLOCK_FAKE_H
