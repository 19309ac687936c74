// Battery-backed static RAMs with a calendar clock in their top bytes (the
// M48Txx/MK48Txx timekeeper family). The clock runs in internal counters and
// is copied into the register bytes once a second; the RAM is the NVRAM file.
#ifndef KIRO_DEVICES_MACHINE_TIMEKPR_H
#define KIRO_DEVICES_MACHINE_TIMEKPR_H

#include "emu/machine/attotime.h"
#include "emu/machine/devcb.h"
#include "emu/machine/device.h"
#include "emu/machine/nvram_interface.h"
#include "emu/machine/object_finder.h"

#include <cstdint>
#include <vector>

class timekeeper_device : public device_t, public device_nvram_interface
{
public:
	// Offset of a register the part does not have.
	static constexpr std::int32_t NO_REGISTER = -1;

	std::uint8_t read(std::uint32_t offset);
	void write(std::uint32_t offset, std::uint8_t data);
	void watchdog_write(std::uint8_t data = 0);

	// watchdog outputs (only the M48T37 drives them)
	auto reset_cb() { return m_reset_callback.bind(); }
	auto irq_cb() { return m_irq_callback.bind(); }

	void counters_to_ram();
	void counters_from_ram();

	std::uint32_t size() const noexcept { return m_size; }

protected:
	// Register offsets of one part, from the watchdog to the flags byte.
	struct layout
	{
		std::int32_t watchdog;
		std::int32_t control; // seconds to year follow it
		std::int32_t century;
		std::int32_t flags;
	};

	timekeeper_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner,
			std::uint32_t clock, std::uint32_t size, const layout &offsets);

	void device_start() override;
	void device_reset() override;
	void device_timer(emu_timer &timer, std::uint32_t id, int param, void *ptr) override;

	void nvram_default() override;
	void nvram_read(emu_file &file) override;
	void nvram_write(emu_file &file) override;
	void nvram_unread(std::vector<std::uint8_t> &contents) const override;

private:
	void tick();
	void watchdog_callback(void *ptr, std::int32_t param);
	bool has_century_bit() const;

	// clock counters: BCD except the control byte and the day
	std::uint8_t m_control = 0;
	std::uint8_t m_seconds = 0;
	std::uint8_t m_minutes = 0;
	std::uint8_t m_hours = 0;
	std::uint8_t m_day = 0;
	std::uint8_t m_date = 0;
	std::uint8_t m_month = 0;
	std::uint8_t m_year = 0;
	std::uint8_t m_century = 0;

	std::vector<std::uint8_t> m_data;
	attotime m_watchdog_delay;

	const std::uint32_t m_size;
	const std::int32_t m_offset_watchdog;
	const std::int32_t m_offset_control;
	const std::int32_t m_offset_seconds;
	const std::int32_t m_offset_minutes;
	const std::int32_t m_offset_hours;
	const std::int32_t m_offset_day;
	const std::int32_t m_offset_date;
	const std::int32_t m_offset_month;
	const std::int32_t m_offset_year;
	const std::int32_t m_offset_century;
	const std::int32_t m_offset_flags;

	optional_memory_region m_default_data;
	devcb_write_line m_reset_callback;
	devcb_write_line m_irq_callback;

	emu_timer *m_clock_timer = nullptr;
	emu_timer *m_watchdog_timer = nullptr;
};

class m48t02_device : public timekeeper_device
{
public:
	m48t02_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

class m48t35_device : public timekeeper_device
{
public:
	m48t35_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

class m48t37_device : public timekeeper_device
{
public:
	m48t37_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

class m48t58_device : public timekeeper_device
{
public:
	m48t58_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

class mk48t08_device : public timekeeper_device
{
public:
	mk48t08_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

class mk48t12_device : public timekeeper_device
{
public:
	mk48t12_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

DECLARE_DEVICE_TYPE(M48T02, m48t02_device)
DECLARE_DEVICE_TYPE(M48T35, m48t35_device)
DECLARE_DEVICE_TYPE(M48T37, m48t37_device)
DECLARE_DEVICE_TYPE(M48T58, m48t58_device)
DECLARE_DEVICE_TYPE(MK48T08, mk48t08_device)
DECLARE_DEVICE_TYPE(MK48T12, mk48t12_device)

#endif // KIRO_DEVICES_MACHINE_TIMEKPR_H
