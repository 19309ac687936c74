// A thread that notices when frame updates stop arriving. It never ends the
// process: when a whole time-out passes without a reset it writes its line
// and raises a flag that the next host run call turns into a stopped
// emulation with an error on screen.
#ifndef KIRO_HOST_PLUGIN_WATCHDOG_H
#define KIRO_HOST_PLUGIN_WATCHDOG_H

#include "host/services/osd_event.h"
#include "host/services/osdcore.h"

#include <atomic>
#include <cstdint>
#include <thread>

// How the watchdog's thread waits: on the host's clock, or on one a test
// moves itself.
class watchdog_clock
{
public:
	virtual ~watchdog_clock() = default;
	// true when the event is (or becomes) set within the time-out, in host ticks
	virtual bool wait(osd_event &event, osd_ticks_t timeout) = 0;
	// the event was just set
	virtual void signalled() {}

	// waits on the host's clock
	static watchdog_clock &host();
};

class osd_watchdog
{
public:
	explicit osd_watchdog(watchdog_clock &clock = watchdog_clock::host());
	~osd_watchdog();
	osd_watchdog(const osd_watchdog &) = delete;
	osd_watchdog &operator=(const osd_watchdog &) = delete;

	// restarts the wait with the new time-out
	void setTimeout(int seconds);
	void set_timeout_ticks(osd_ticks_t ticks);
	osd_ticks_t getTimeout() const noexcept { return m_timeout.load(); }

	// a frame update arrived
	void reset() { signal(); }

	// the text written when the time-out passes
	static constexpr const char *message() noexcept { return "Terminating due to watchdog timeout"; }

private:
	void watchdog_thread();
	void signal();

	watchdog_clock &m_clock;
	std::atomic<osd_ticks_t> m_timeout;
	osd_event m_event;
	std::atomic<std::int32_t> m_do_exit;
	std::thread m_thread;
};

// Raised by a watchdog that timed out; the run call takes it on the host's
// thread (true once per time-out).
bool watchdog_take_expiry() noexcept;
bool watchdog_expiry_pending() noexcept;

#endif // KIRO_HOST_PLUGIN_WATCHDOG_H
