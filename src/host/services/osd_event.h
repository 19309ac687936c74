// A waitable event: manual-reset events stay set and wake every waiter,
// auto-reset events wake one waiter and clear themselves when taken.
#ifndef KIRO_HOST_SERVICES_OSD_EVENT_H
#define KIRO_HOST_SERVICES_OSD_EVENT_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

class osd_event
{
public:
	// Host ticks (nanoseconds) meaning "wait for ever".
	static constexpr std::uint64_t infinite = ~std::uint64_t(0);

	osd_event(bool manualreset, bool initialstate) noexcept :
		m_autoreset(!manualreset),
		m_signalled(initialstate)
	{
	}

	osd_event(const osd_event &) = delete;
	osd_event &operator=(const osd_event &) = delete;

	// True when the event was (or became) signalled within the time-out, in
	// host ticks; an auto-reset event is cleared by a successful wait.
	bool wait(std::uint64_t timeout);

	void set();
	void reset();

	// Whether the event is set at this moment (no wait, no reset).
	bool signalled() const;

private:
	mutable std::mutex m_mutex;
	std::condition_variable m_cond;
	bool const m_autoreset;
	bool m_signalled;
};

#endif // KIRO_HOST_SERVICES_OSD_EVENT_H
