// Calendar time: both broken-down forms of a time value.
#include "emu/machine/system_time.h"

void system_time::full_time::set(const std::tm &t) noexcept
{
	second = std::uint8_t(t.tm_sec);
	minute = std::uint8_t(t.tm_min);
	hour = std::uint8_t(t.tm_hour);
	mday = std::uint8_t(t.tm_mday);
	month = std::uint8_t(t.tm_mon);
	year = std::int32_t(t.tm_year) + 1900;
	weekday = std::uint8_t(t.tm_wday);
	day = std::uint16_t(t.tm_yday);
	is_dst = std::uint8_t(t.tm_isdst > 0);
}

system_time::system_time() noexcept
{
	set(0);
}

system_time::system_time(std::int64_t t) noexcept
{
	set(t);
}

void system_time::set(std::int64_t t) noexcept
{
	time = t;
	const std::time_t tt = std::time_t(t);
	std::tm parts{};
	// a value the C library cannot convert leaves that form zeroed
	if (localtime_r(&tt, &parts))
		local_time.set(parts);
	else
		local_time = full_time();
	parts = std::tm{};
	if (gmtime_r(&tt, &parts))
		utc_time.set(parts);
	else
		utc_time = full_time();
}
