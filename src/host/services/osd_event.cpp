#include "host/services/osd_event.h"

#include <chrono>

bool osd_event::wait(std::uint64_t timeout)
{
	// ticks are nanoseconds; "for ever" is 10,000 seconds, and anything
	// longer is cut there too so the deadline cannot overflow
	constexpr std::uint64_t longest = 10'000ULL * 1'000'000'000ULL;
	if (timeout > longest)
		timeout = longest;

	std::unique_lock<std::mutex> lock(m_mutex);
	if (timeout == 0)
	{
		if (!m_signalled)
			return false;
	}
	else if (!m_signalled)
	{
		// spurious wake-ups go back to waiting until the deadline
		auto const deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(timeout);
		if (!m_cond.wait_until(lock, deadline, [this] { return m_signalled; }))
			return false;
	}
	if (m_autoreset)
		m_signalled = false;
	return true;
}

void osd_event::set()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	if (!m_signalled)
	{
		m_signalled = true;
		if (m_autoreset)
			m_cond.notify_one();
		else
			m_cond.notify_all();
	}
}

void osd_event::reset()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	m_signalled = false;
}

bool osd_event::signalled() const
{
	std::lock_guard<std::mutex> lock(m_mutex);
	return m_signalled;
}
