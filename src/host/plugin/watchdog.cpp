/*
 * Runs a thread that waits on one event: a signal() starts a new wait, and a full time-out without
 * one raises a process-wide flag. The host takes that flag by exchange, which reads and clears it
 * in one step, so a time-out is not reported twice.
 */
#include "host/plugin/watchdog.h"

#include <cstdio>

namespace {

std::atomic<bool> watchdog_expired{ false };

} // namespace

bool watchdog_take_expiry() noexcept
{
	return watchdog_expired.exchange(false);
}

bool watchdog_expiry_pending() noexcept
{
	return watchdog_expired.load();
}

watchdog_clock &watchdog_clock::host()
{
	struct host_clock : watchdog_clock
	{
		bool wait(osd_event &event, osd_ticks_t timeout) override { return event.wait(timeout); }
	};
	static host_clock clock;
	return clock;
}

osd_watchdog::osd_watchdog(watchdog_clock &clock) :
	m_clock(clock),
	m_timeout(60 * osd_ticks_per_second()),
	m_event(true, false),
	m_do_exit(0)
{
	// Started in the body, once the members the thread reads are initialised.
	m_thread = std::thread([this] { watchdog_thread(); });
}

osd_watchdog::~osd_watchdog()
{
	// Stored before the signal, because the thread looks at it only after waking; the other way
	// round it could go back to waiting and block the join.
	m_do_exit.store(1, std::memory_order_seq_cst);
	signal();
	if (m_thread.joinable())
		m_thread.join();
}

void osd_watchdog::setTimeout(int seconds)
{
	set_timeout_ticks(osd_ticks_t(seconds) * osd_ticks_per_second());
}

void osd_watchdog::set_timeout_ticks(osd_ticks_t ticks)
{
	m_timeout.store(ticks);
	signal();
}

void osd_watchdog::signal()
{
	m_event.set();
	m_clock.signalled();
}

void osd_watchdog::watchdog_thread()
{
	bool expired = false;
	for (;;)
	{
		// once expired, nothing is due until the next reset
		if (m_clock.wait(m_event, expired ? osd_event::infinite : m_timeout.load()))
		{
			if (m_do_exit.load(std::memory_order_seq_cst))
				break;
			m_event.reset();
			expired = false;
		}
		else if (!expired)
		{
			std::fflush(stdout);
			std::fputs("Terminating due to watchdog timeout\n", stderr);
			std::fflush(stderr);
			watchdog_expired.store(true);
			expired = true;
		}
	}
}
