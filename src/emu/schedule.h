// The scheduler's timers as the device model uses them.
#ifndef KIRO_EMU_SCHEDULE_H
#define KIRO_EMU_SCHEDULE_H

#include "emu/attotime.h"

#include <cstdint>
#include <memory>
#include <vector>

class device_t;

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
	bool enabled() const noexcept { return m_enabled; }
	bool temporary() const noexcept { return m_temporary; }
	const attotime &start_delay() const noexcept { return m_start; }
	const attotime &period() const noexcept { return m_period; }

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
	bool m_enabled = false;
	int m_param = 0;
	attotime m_start = attotime::never;
	attotime m_period = attotime::never;
};

class device_scheduler
{
public:
	device_scheduler() = default;

	emu_timer *timer_alloc(device_t &device, std::uint32_t id = 0, void *ptr = nullptr)
	{
		return m_timers.emplace_back(std::make_unique<emu_timer>(&device, id, ptr, false)).get();
	}

	void timer_set(const attotime &duration, device_t &device, std::uint32_t id = 0, int param = 0, void *ptr = nullptr)
	{
		m_timers.emplace_back(std::make_unique<emu_timer>(&device, id, ptr, true))->adjust(duration, param);
	}

	const std::vector<std::unique_ptr<emu_timer>> &timers() const noexcept { return m_timers; }

private:
	std::vector<std::unique_ptr<emu_timer>> m_timers;
};

#endif // KIRO_EMU_SCHEDULE_H
