/*
 * Keeps a calendar clock in seven plain integers and steps it by a second, a minute or a day,
 * carrying upward as far as needed. A carry runs from the seconds through minute_carry() to
 * advance_days(), and the function where it stops reports the new time through clock_updated(), so
 * one step gives one report. A set_time() without update changes the registers silently.
 */
#include "emu/machine/rtc_interface.h"

namespace {

constexpr int DAYS_PER_MONTH[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

} // namespace

device_rtc_interface::device_rtc_interface(const machine_config &mconfig, device_t &device) :
	device_interface(device, "rtc")
{
	(void)mconfig;
	// left unset until the machine gives the host time; zero keeps reads defined
	for (int &reg : m_register)
		reg = 0;
}

device_rtc_interface::~device_rtc_interface() = default;

void device_rtc_interface::set_time(bool update, int year, int month, int day, int day_of_week, int hour, int minute, int second)
{
	// Without the y2k feature just two digits are kept: 1998 is stored as 98.
	m_register[RTC_YEAR] = rtc_feature_y2k() ? year : year % 100;
	m_register[RTC_MONTH] = month;
	m_register[RTC_DAY] = day;
	m_register[RTC_DAY_OF_WEEK] = day_of_week;
	m_register[RTC_HOUR] = hour;
	m_register[RTC_MINUTE] = minute;
	m_register[RTC_SECOND] = second;

	if (update)
		clock_updated();
}

void device_rtc_interface::set_current_time(const system_time &systime)
{
	const system_time::full_time &t = systime.local_time;
	// Months and weekdays come in counted from 0 and are stored from 1, so January arrives as 0
	// and becomes 1.
	set_time(true, t.year, t.month + 1, t.mday, t.weekday + 1, t.hour, t.minute, t.second);
}

std::uint8_t device_rtc_interface::convert_to_bcd(int value)
{
	// Holds for 0 to 99: 59 gives 5 << 4 | 9, which is 0x59.
	return std::uint8_t(((value / 10) << 4) | (value % 10));
}

int device_rtc_interface::bcd_to_integer(std::uint8_t value)
{
	return (value >> 4) * 10 + (value & 0x0f);
}

void device_rtc_interface::clock_updated()
{
	rtc_clock_updated(m_register[RTC_YEAR], m_register[RTC_MONTH], m_register[RTC_DAY], m_register[RTC_DAY_OF_WEEK],
			m_register[RTC_HOUR], m_register[RTC_MINUTE], m_register[RTC_SECOND]);
}

void device_rtc_interface::minute_carry()
{
	if (m_register[RTC_MINUTE] == 59)
	{
		m_register[RTC_MINUTE] = 0;
		m_register[RTC_HOUR]++;
	}
	else
	{
		m_register[RTC_MINUTE]++;
	}

	if (m_register[RTC_HOUR] == 24)
	{
		m_register[RTC_HOUR] = 0;
		advance_days(); // reports the change itself
	}
	else
	{
		clock_updated();
	}
}

void device_rtc_interface::advance_seconds()
{
	if (m_register[RTC_SECOND] == 59)
	{
		m_register[RTC_SECOND] = 0;
		minute_carry();
	}
	else
	{
		m_register[RTC_SECOND]++;
		clock_updated();
	}
}

void device_rtc_interface::advance_minutes()
{
	minute_carry();
}

void device_rtc_interface::adjust_seconds()
{
	const int seconds = m_register[RTC_SECOND];
	m_register[RTC_SECOND] = 0;
	// Rounds to the nearest minute: 12:10:30 becomes 12:11:00 and 12:10:29 becomes 12:10:00.
	if (seconds >= 30)
		minute_carry();
	else
		clock_updated();
}

void device_rtc_interface::advance_days()
{
	m_register[RTC_DAY]++;
	m_register[RTC_DAY_OF_WEEK]++;
	if (m_register[RTC_DAY_OF_WEEK] == 8)
		m_register[RTC_DAY_OF_WEEK] = 1;

	// a month register outside 1-12 has no length, so no day carry either
	const int month = m_register[RTC_MONTH];
	if (month >= 1 && month <= 12 && m_register[RTC_DAY] > DAYS_PER_MONTH[month - 1])
	{
		// In a leap year February 29 stays; a day later the register holds 30, this test fails and
		// the date becomes March 1.
		const bool leap_day = month == 2 && m_register[RTC_DAY] == 29 && rtc_feature_leap_year()
				&& (m_register[RTC_YEAR] % 4) == 0;
		if (!leap_day)
		{
			m_register[RTC_DAY] = 1;
			m_register[RTC_MONTH]++;
		}
	}

	if (m_register[RTC_MONTH] == 13)
	{
		m_register[RTC_MONTH] = 1;
		m_register[RTC_YEAR]++;
		// A two-digit year rolls over from 99 to 0.
		if (!rtc_feature_y2k() && m_register[RTC_YEAR] == 100)
			m_register[RTC_YEAR] = 0;
	}

	clock_updated();
}
