/*
 * Emulates battery-backed RAM whose last bytes double as clock registers. The time is kept twice:
 * in BCD counters that a one-second timer advances through tick(), and in m_data, the RAM image
 * the program reads and writes. Bits 7 and 6 of the control register decide when one side is
 * copied to the other, so a program can set or read a whole time without it changing underneath.
 * Parts with a watchdog register also run a one-shot timer that ends in a reset or an interrupt
 * callback. The NVRAM methods load and save the whole image, but the time itself is taken from the
 * host at start.
 */
#include "devices/machine/timekpr.h"

#include "emu/machine/machine.h"
#include "emu/machine/schedule.h"
#include "emu/machine/system_time.h"
#include "emu/media/fileio.h"
#include "emu/memory/emumem.h"

#include <algorithm>
#include <cstring>

DEFINE_DEVICE_TYPE(M48T02, m48t02_device, "m48t02", "M48T02 Timekeeper")
DEFINE_DEVICE_TYPE(M48T35, m48t35_device, "m48t35", "M48T35 Timekeeper")
DEFINE_DEVICE_TYPE(M48T37, m48t37_device, "m48t37", "M48T37 Timekeeper")
DEFINE_DEVICE_TYPE(M48T58, m48t58_device, "m48t58", "M48T58 Timekeeper")
DEFINE_DEVICE_TYPE(MK48T08, mk48t08_device, "mk48t08", "MK48T08 Timekeeper")
DEFINE_DEVICE_TYPE(MK48T12, mk48t12_device, "mk48t12", "MK48T12 Timekeeper")

namespace {

// Control register bits: while the write bit is set the counters stand still; while the read bit
// is set they run on but are not copied to RAM.
constexpr std::uint8_t CONTROL_WRITE = 0x80;
constexpr std::uint8_t CONTROL_READ = 0x40;
constexpr std::uint8_t SECONDS_STOP = 0x80;
// In the day register, the enable bit lets tick() flip the century bit when the year wraps from 99
// to 00.
constexpr std::uint8_t DAY_CENTURY_ENABLE = 0x20;
constexpr std::uint8_t DAY_CENTURY = 0x10;
constexpr std::uint8_t FLAGS_WATCHDOG = 0x80;
// Set, an expired watchdog drives the reset callback; clear, it drives the interrupt callback.
constexpr std::uint8_t WATCHDOG_STEERING = 0x80;

// Each digit of a value below 100, tens in the high nibble.
std::uint8_t make_bcd(int value)
{
	// For example 47 gives 4 << 4 | 7 = 0x47.
	return std::uint8_t((((value / 10) % 10) << 4) | (value % 10));
}

// A BCD byte as a number; digits above 9 count at their face value.
int from_bcd(std::uint8_t value)
{
	return (value >> 4) * 10 + (value & 0x0f);
}

// Adds one; a units digit past 9 (also a non-BCD one) carries into the tens.
std::uint8_t increment_bcd(std::uint8_t value, std::uint8_t mask)
{
	unsigned result = unsigned(value) + 1;
	// 0x59 + 1 = 0x5a has a units digit of 10, so it becomes 0x50 + 0x10 = 0x60. Callers therefore
	// have to test for the value after the carry, not for 0x5a itself.
	if ((result & 0x0f) >= 0x0a)
		result = (result & ~0x0fU) + 0x10;
	return std::uint8_t(result & mask);
}

} // anonymous namespace


// The seven time registers follow the control register without gaps, so one offset places all
// eight. With control at 0x7f8 the year lands on 0x7ff, the last byte of a 0x800-byte part.
// Watchdog, century and flags are placed separately and may be NO_REGISTER.
timekeeper_device::timekeeper_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner,
		std::uint32_t clock, std::uint32_t size, const layout &offsets) :
	device_t(mconfig, type, tag, owner, clock),
	device_nvram_interface(mconfig, *this),
	m_size(size),
	m_offset_watchdog(offsets.watchdog),
	m_offset_control(offsets.control),
	m_offset_seconds(offsets.control + 1),
	m_offset_minutes(offsets.control + 2),
	m_offset_hours(offsets.control + 3),
	m_offset_day(offsets.control + 4),
	m_offset_date(offsets.control + 5),
	m_offset_month(offsets.control + 6),
	m_offset_year(offsets.control + 7),
	m_offset_century(offsets.century),
	m_offset_flags(offsets.flags),
	m_default_data(*this, DEVICE_SELF),
	m_reset_callback(*this),
	m_irq_callback(*this)
{
}

m48t02_device::m48t02_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	timekeeper_device(mconfig, M48T02, tag, owner, clock, 0x800, { NO_REGISTER, 0x7f8, NO_REGISTER, NO_REGISTER })
{
}

m48t35_device::m48t35_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	timekeeper_device(mconfig, M48T35, tag, owner, clock, 0x8000, { NO_REGISTER, 0x7ff8, NO_REGISTER, NO_REGISTER })
{
}

m48t37_device::m48t37_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	timekeeper_device(mconfig, M48T37, tag, owner, clock, 0x8000, { 0x7ff7, 0x7ff8, 0x7ff1, 0x7ff0 })
{
}

m48t58_device::m48t58_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	timekeeper_device(mconfig, M48T58, tag, owner, clock, 0x2000, { NO_REGISTER, 0x1ff8, NO_REGISTER, NO_REGISTER })
{
}

mk48t08_device::mk48t08_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	timekeeper_device(mconfig, MK48T08, tag, owner, clock, 0x2000, { NO_REGISTER, 0x1ff8, 0x1ff1, 0x1ff0 })
{
}

mk48t12_device::mk48t12_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	timekeeper_device(mconfig, MK48T12, tag, owner, clock, 0x800, { NO_REGISTER, 0x7f8, NO_REGISTER, NO_REGISTER })
{
}


void timekeeper_device::device_start()
{
	system_time systime;
	machine().base_datetime(systime);
	const system_time::full_time &now = systime.local_time;

	m_control = 0;
	m_seconds = make_bcd(now.second);
	m_minutes = make_bcd(now.minute);
	m_hours = make_bcd(now.hour);
	// The host counts week days and months from 0, the registers from 1, hence the + 1 here and
	// for the month.
	m_day = make_bcd(now.weekday + 1);
	m_date = make_bcd(now.mday);
	m_month = make_bcd(now.month + 1);
	m_year = make_bcd(now.year % 100);
	// 2024 is split into century 0x20 and year 0x24.
	m_century = make_bcd(now.year / 100);
	// The other methods index m_data directly against m_size, so it must have its full size before
	// any of them runs.
	m_data.assign(m_size, 0);

	save_item(NAME(m_control));
	save_item(NAME(m_seconds));
	save_item(NAME(m_minutes));
	save_item(NAME(m_hours));
	save_item(NAME(m_day));
	save_item(NAME(m_date));
	save_item(NAME(m_month));
	save_item(NAME(m_year));
	save_item(NAME(m_century));
	machine().save().save_item(this, name(), tag(), 0, m_data, "m_data");
	save_item(NAME(m_watchdog_delay));

	m_clock_timer = timer_alloc();
	m_clock_timer->adjust(attotime::from_seconds(1), 0, attotime::from_seconds(1));
	// The watchdog has its own delegate and so does not pass through device_timer(), which can
	// treat any call as the one-second tick.
	m_watchdog_timer = machine().scheduler().timer_alloc(
			timer_expired_delegate(&timekeeper_device::watchdog_callback, "timekeeper_device::watchdog_callback", this));

	m_reset_callback.resolve_safe();
	m_irq_callback.resolve_safe();
}

void timekeeper_device::device_reset()
{
	// the clock runs on the battery: a reset leaves it and the RAM alone
}

void timekeeper_device::device_timer(emu_timer &timer, std::uint32_t id, int param, void *ptr)
{
	(void)timer;
	(void)id;
	(void)param;
	(void)ptr;
	tick();
}

// These parts have no century register; they signal the change of century through a bit in the day
// register instead.
bool timekeeper_device::has_century_bit() const
{
	return type() == M48T35 || type() == M48T58;
}

void timekeeper_device::tick()
{
	// Seconds that pass while the clock is stopped or being set are lost, not made up later.
	if ((m_seconds & SECONDS_STOP) || (m_control & CONTROL_WRITE))
		return;

	const bool century_enable = (m_day & DAY_CENTURY_ENABLE) != 0;
	bool carry = false;

	m_seconds = increment_bcd(m_seconds, 0x7f);
	// 0x59 increments to 0x60, which this catches, as it does an out-of-range value stored by the
	// program: 0x75 becomes 0x76 and then 0.
	if (m_seconds >= 0x5a)
	{
		m_seconds = 0;
		carry = true;
	}

	if (carry)
	{
		carry = false;
		// Bit 7 is not part of the count and is carried over unchanged; hours, date and month keep
		// their upper bits the same way.
		m_minutes = (m_minutes & 0x80) | increment_bcd(m_minutes, 0x7f);
		if ((m_minutes & 0x7f) >= 0x5a)
		{
			m_minutes &= 0x80;
			carry = true;
		}
	}

	if (carry)
	{
		carry = false;
		m_hours = (m_hours & 0xc0) | increment_bcd(m_hours, 0x3f);
		if ((m_hours & 0x3f) >= 0x24)
		{
			m_hours &= 0xc0;
			carry = true;
		}
	}

	if (carry)
	{
		carry = false;
		// the week day counts 0-7: 7 is followed by 0
		m_day = (m_day & 0xf8) | ((m_day + 1) & 0x07);

		static constexpr std::uint8_t last_dates[12] = { 0x31, 0x28, 0x31, 0x30, 0x31, 0x30, 0x31, 0x31, 0x30, 0x31, 0x30, 0x31 };
		// A month outside 1-12 is possible, since the program can store anything; it then gets 31
		// days rather than an index outside the table.
		const int month = from_bcd(m_month);
		std::uint8_t last = 0x31;
		if (month >= 1 && month <= 12)
			last = last_dates[month - 1];
		// every fourth year, whatever the century
		if (month == 2 && (from_bcd(m_year) % 4) == 0)
			last = 0x29;

		m_date = (m_date & 0xc0) | increment_bcd(m_date, 0x3f);
		// BCD values sort like the numbers they stand for, so they compare directly. After 0x28 in
		// February of year 0x23, 0x29 exceeds 0x28 and the date returns to 1 with a carry; in year
		// 0x24 the limit is 0x29 and the date stands.
		if ((m_date & 0x3f) > last)
		{
			m_date = (m_date & 0xc0) | 0x01;
			carry = true;
		}
	}

	if (carry)
	{
		carry = false;
		m_month = (m_month & 0xe0) | increment_bcd(m_month, 0x1f);
		if ((m_month & 0x1f) >= 0x13)
		{
			m_month = (m_month & 0xe0) | 0x01;
			carry = true;
		}
	}

	if (carry)
	{
		carry = false;
		m_year = increment_bcd(m_year, 0xff);
		// 0x99 increments to 0xa0, so the wrap is seen here and passed on to the century.
		if (m_year >= 0x9a)
		{
			m_year = 0;
			carry = true;
		}
	}

	if (carry)
	{
		m_century = increment_bcd(m_century, 0xff);
		if (m_century > 0x99)
			m_century = 0;
		if (has_century_bit() && century_enable)
			m_day ^= DAY_CENTURY;
	}

	// with the read bit set the program sees the RAM as it was
	if (!(m_control & (CONTROL_WRITE | CONTROL_READ)))
		counters_to_ram();
}

// Overwrites the clock bytes in RAM, the control byte included. The watchdog and flags bytes are
// not touched.
void timekeeper_device::counters_to_ram()
{
	const auto store = [this] (std::int32_t offset, std::uint8_t value)
	{
		// A part without a century register still counts m_century, but the value goes nowhere.
		if (offset != NO_REGISTER)
			m_data[offset] = value;
	};
	store(m_offset_control, m_control);
	store(m_offset_seconds, m_seconds);
	store(m_offset_minutes, m_minutes);
	store(m_offset_hours, m_hours);
	store(m_offset_day, m_day);
	store(m_offset_date, m_date);
	store(m_offset_month, m_month);
	store(m_offset_year, m_year);
	store(m_offset_century, m_century);
}

// The reverse copy, made when a write cycle ends. It replaces all the counters, so registers the
// program did not rewrite return with the value RAM held; a missing century register loads as 0.
void timekeeper_device::counters_from_ram()
{
	const auto load = [this] (std::int32_t offset) -> std::uint8_t
	{
		return (offset != NO_REGISTER) ? m_data[offset] : 0;
	};
	m_control = load(m_offset_control);
	m_seconds = load(m_offset_seconds);
	m_minutes = load(m_offset_minutes);
	m_hours = load(m_offset_hours);
	m_day = load(m_offset_day);
	m_date = load(m_offset_date);
	m_month = load(m_offset_month);
	m_year = load(m_offset_year);
	m_century = load(m_offset_century);
}

std::uint8_t timekeeper_device::read(std::uint32_t offset)
{
	// nothing answers beyond the part's RAM
	if (offset >= m_size)
		return 0xff;
	// Taken before the acknowledge below, so the program still sees the watchdog flag that its
	// read clears.
	std::uint8_t result = m_data[offset];
	if (std::int32_t(offset) == m_offset_date && type() == M48T58)
		result &= ~0x40;
	else if (std::int32_t(offset) == m_offset_flags && type() == M48T37 && !machine().side_effects_disabled())
	{
		// reading the flags acknowledges the watchdog
		m_data[offset] &= ~FLAGS_WATCHDOG;
		m_reset_callback(0);
		m_irq_callback(0);
	}
	return result;
}

void timekeeper_device::write(std::uint32_t offset, std::uint8_t data)
{
	if (offset >= m_size)
		return;
	const std::int32_t reg = std::int32_t(offset);
	// Time registers written by the program go to RAM alone and reach the counters when the write
	// bit falls. Writing 0x80 to control, 0x30 to seconds and 0x00 to control sets m_seconds to
	// 0x30. Without the write bit, the next tick that copies to RAM overwrites the stored value.
	if (reg == m_offset_control)
	{
		// the end of a write cycle loads what the program stored
		if (!(data & CONTROL_WRITE) && (m_control & CONTROL_WRITE))
			counters_from_ram();
		// the end of a read cycle shows the time counted meanwhile
		if (!(data & CONTROL_WRITE) && (m_control & CONTROL_READ))
			counters_to_ram();
		// Must follow both tests, which compare the new value with the old one to find a falling
		// bit.
		m_control = data;
	}
	else if (reg == m_offset_day && has_century_bit())
	{
		// The enable bit takes effect at once, without a write cycle; the rest of the byte waits
		// in RAM like the other time registers.
		m_day = (m_day & ~DAY_CENTURY_ENABLE) | (data & DAY_CENTURY_ENABLE);
	}
	else if (reg == m_offset_watchdog && m_offset_watchdog != NO_REGISTER)
	{
		// Bit 7 only selects the outcome, so 0x80 stops the timer just as 0 does.
		if (data & 0x7f)
		{
			// 62.5 ms, 250 ms, 1 s or 4 s, times a multiplier of 0-31
			const std::uint32_t resolution = 1U << (2 * (data & 0x03));
			// For 0x16 the low bits are 2, giving 62.5 ms * 16 = 1 s, and the multiplier is 5, so
			// the watchdog expires after 5 s.
			const std::uint32_t multiplier = (data >> 2) & 0x1f;
			m_watchdog_delay = attotime::from_usec(62500) * resolution * multiplier;
			m_watchdog_timer->adjust(m_watchdog_delay);
		}
		else
		{
			m_watchdog_timer->adjust(attotime::never);
		}
	}
	m_data[offset] = data;
}

void timekeeper_device::watchdog_write(std::uint8_t data)
{
	(void)data;
	// parts without the register ignore the strobe
	if (m_offset_watchdog == NO_REGISTER)
		return;
	// The strobe restarts the full delay last programmed, provided the register still holds a
	// time.
	if (m_data[m_offset_watchdog] & 0x7f)
		m_watchdog_timer->adjust(m_watchdog_delay);
}

void timekeeper_device::watchdog_callback(void *ptr, std::int32_t param)
{
	(void)ptr;
	(void)param;
	if (m_offset_flags != NO_REGISTER)
		m_data[m_offset_flags] |= FLAGS_WATCHDOG;
	// The register is known to exist here, because only a write to it or a strobe on a part that
	// has it starts the timer.
	if (m_data[m_offset_watchdog] & WATCHDOG_STEERING)
	{
		// With the register cleared, later strobes do not restart the watchdog until the program
		// sets a new time. The interrupt branch leaves the register as it is, so a strobe can
		// start it again.
		m_data[m_offset_watchdog] = 0;
		m_reset_callback(1);
	}
	else
	{
		m_irq_callback(1);
	}
}

void timekeeper_device::nvram_default()
{
	std::fill(m_data.begin(), m_data.end(), 0xff);
	if (m_default_data.found())
	{
		// a shorter region leaves 0xFF in the rest
		const std::uint32_t length = std::min(m_size, m_default_data->bytes());
		if (length)
			std::memcpy(m_data.data(), m_default_data->base(), length);
	}
	if (m_offset_flags != NO_REGISTER)
		m_data[m_offset_flags] = 0;
	// Comes last so that the current time replaces whatever the fill or the region put in the
	// clock bytes.
	counters_to_ram();
}

void timekeeper_device::nvram_read(emu_file &file)
{
	// a short file leaves the rest of the RAM as it was
	file.read(m_data.data(), m_size);
	// the clock always comes from the host, not from the file
	counters_to_ram();
}

void timekeeper_device::nvram_write(emu_file &file)
{
	file.write(m_data.data(), m_size);
}

// Zeroes the clock bytes in the caller's copy, not in m_data. The watchdog and flags bytes keep
// their values, since nvram_read() does take those from the file. The size test allows for a copy
// shorter than the RAM.
void timekeeper_device::nvram_unread(std::vector<std::uint8_t> &contents) const
{
	// a read takes the clock's registers from the host
	for (const std::int32_t offset : { m_offset_control, m_offset_seconds, m_offset_minutes, m_offset_hours, m_offset_day, m_offset_date,
			m_offset_month, m_offset_year, m_offset_century })
		if (offset != NO_REGISTER && std::size_t(offset) < contents.size())
			contents[std::size_t(offset)] = 0;
}
