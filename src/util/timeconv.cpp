/*
 * Turns calendar dates and NTFS stamps into tick counts and system-clock time points. The common
 * ground is a count of seconds since year 1: seconds_from_datetime checks or clamps the fields and
 * counts, and duration_from_arbitrary_datetime subtracts the same count for the clock's epoch. The
 * NTFS conversion gets its 1601 offset by that path, works in microseconds, clamps to the system
 * clock's range and last adds system_clock_adjustment. No time zone is applied on the way; only
 * now() deals in local time.
 */
#include "util/timeconv.h"

#include <ctime>
#include <limits>
#include <stdexcept>

namespace util {

namespace {

bool is_leap_year(int year)
{
	// 1900 is no leap year, being divisible by 100 but not by 400; 2000 is one.
	return ((year % 4) == 0 && (year % 100) != 0) || ((year % 400) == 0);
}

// month must be 1 to 12, since it indexes the table unchecked; seconds_from_datetime settles the
// month before it calls this.
int month_length(int month, int year)
{
	static constexpr int lengths[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
	return (month == 2 && is_leap_year(year)) ? 29 : lengths[month - 1];
}

int clamp_field(int value, int low, int high)
{
	return (value < low) ? low : (value > high) ? high : value;
}

std::chrono::system_clock::duration compute_system_clock_adjustment()
{
	std::time_t const zero = 0;
	std::tm broken{};
	if (!gmtime_r(&zero, &broken))
		return std::chrono::system_clock::duration::zero();

	// days since 1970 of the broken-down time, by cycles of the calendar
	std::int64_t n = broken.tm_year + 1900 - 1970;
	// Where time_t 0 is 1970-01-01 00:00:00 UTC, n and each term below are 0, leaving the negated
	// count of from_time_t(0).
	std::int64_t days = (n / 400) * 146'097;
	n %= 400;
	days += (n / 100) * 36'524;
	n %= 100;
	days += (n / 4) * 1'461;
	n %= 4;
	days += n * 365;
	days += broken.tm_yday;
	std::int64_t const seconds = days * 86'400 + broken.tm_hour * 3'600 + broken.tm_min * 60 + broken.tm_sec;
	auto const ours = std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(seconds));
	auto const theirs = std::chrono::system_clock::from_time_t(zero).time_since_epoch();
	return ours - theirs;
}

} // anonymous namespace

// Set during dynamic initialisation, so a static initialiser in another source file may run first
// and still read zero.
const std::chrono::system_clock::duration system_clock_adjustment = compute_system_clock_adjustment();

arbitrary_datetime arbitrary_datetime::now()
{
	std::time_t const t = std::time(nullptr);
	std::tm local{};
	localtime_r(&t, &local);
	arbitrary_datetime result;
	// tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and month 1.
	result.year = local.tm_year + 1900;
	result.month = local.tm_mon + 1;
	result.day_of_month = local.tm_mday;
	result.hour = local.tm_hour;
	result.minute = local.tm_min;
	result.second = local.tm_sec;
	return result;
}

namespace detail {

std::int64_t seconds_from_datetime(const arbitrary_datetime &src, bool clamp)
{
	arbitrary_datetime dt = src;
	if (clamp)
	{
		dt.month = clamp_field(dt.month, 1, 12);
		// Needs the month already clamped, as its length is the upper bound: 31 February 2023
		// becomes the 28th.
		dt.day_of_month = clamp_field(dt.day_of_month, 1, month_length(dt.month, dt.year));
		dt.hour = clamp_field(dt.hour, 0, 23);
		dt.minute = clamp_field(dt.minute, 0, 59);
		dt.second = clamp_field(dt.second, 0, 59);
	}
	else
	{
		// The month is tested first because the day test looks up its length. The year is not
		// checked here.
		if (dt.month < 1 || dt.month > 12)
			throw std::out_of_range("invalid dt.month");
		if (dt.day_of_month < 1 || dt.day_of_month > month_length(dt.month, dt.year))
			throw std::out_of_range("invalid dt.day_of_month");
		if (dt.hour < 0 || dt.hour > 23)
			throw std::out_of_range("invalid dt.hour");
		if (dt.minute < 0 || dt.minute > 59)
			throw std::out_of_range("invalid dt.minute");
		if (dt.second < 0 || dt.second > 59)
			throw std::out_of_range("invalid dt.second");
	}

	std::int64_t const y = std::int64_t(dt.year) - 1;
	// Days in the full years before dt.year, leap days included. For 1970, y is 1969: 718,685 +
	// 492 - 19 + 4 = 719,162.
	std::int64_t days = 365 * y + y / 4 - y / 100 + y / 400;
	for (int m = 1; m < dt.month; ++m)
		days += month_length(m, dt.year);
	days += dt.day_of_month - 1;
	return days * 86'400 + dt.hour * 3'600 + dt.minute * 60 + dt.second;
}

} // namespace detail

template <typename Rep, int Y, int M, int D, int H, int N, int S, typename Ratio>
typename arbitrary_clock<Rep, Y, M, D, H, N, S, Ratio>::duration
arbitrary_clock<Rep, Y, M, D, H, N, S, Ratio>::duration_from_arbitrary_datetime(const arbitrary_datetime &dt, bool clamp)
{
	// Computed once, on the first call, and checked rather than clamped.
	static const std::int64_t epoch = detail::seconds_from_datetime(arbitrary_datetime{ Y, M, D, H, N, S }, false);
	std::int64_t const seconds = detail::seconds_from_datetime(dt, clamp) - epoch;

	// a year far outside any real date would overflow the tick count
	using secs = std::chrono::duration<std::int64_t>;
	// For microseconds in 64 bits the limit is 9,223,372,036,854 seconds, roughly 292,000 years
	// either side of the epoch.
	auto const limit = std::chrono::duration_cast<secs>(duration::max()).count();
	if (seconds > limit || seconds < -limit)
		throw std::out_of_range("invalid dt.year");
	return std::chrono::duration_cast<duration>(secs(seconds));
}

// The member's body is in this source file, so a clock with other parameters needs its own
// instantiation here.
template class arbitrary_clock<std::int64_t, 1970, 1, 1, 0, 0, 0, std::micro>;

std::chrono::system_clock::time_point system_clock_time_point_from_ntfs_duration(std::uint64_t ntfs_time)
{
	using system_duration = std::chrono::system_clock::duration;
	using micros = std::chrono::duration<std::int64_t, std::micro>;

	// NTFS epoch: -11,644,473,600,000,000 us from 1970; all in unsigned
	// arithmetic so that no stamp can overflow
	static const std::uint64_t ntfs_epoch_us = std::uint64_t(-arbitrary_clock_1970_us::duration_from_arbitrary_datetime(
			arbitrary_datetime{ 1601, 1, 1, 0, 0, 0 }, false).count());
	// Drops the last 100 ns digit. Stamp 116,444,736,000,000,000 gives 11,644,473,600,000,000 us,
	// equal to the epoch offset, hence 0 from 1970.
	std::uint64_t const us_since_1601 = ntfs_time / 10;
	std::int64_t us_since_1970;
	if (us_since_1601 >= ntfs_epoch_us)
	{
		std::uint64_t const after = us_since_1601 - ntfs_epoch_us;
		us_since_1970 = (after > std::uint64_t(std::numeric_limits<std::int64_t>::max())) ?
				std::numeric_limits<std::int64_t>::max() : std::int64_t(after);
	}
	else
	{
		us_since_1970 = -std::int64_t(ntfs_epoch_us - us_since_1601);
	}

	// clamp to what the system clock's duration can hold
	constexpr auto max_us = std::chrono::duration_cast<micros>(system_duration::max()).count();
	// With a nanosecond clock these bounds lie in 2262 and 1677, so stamp 0 (1601) ends up at the
	// minimum.
	constexpr auto min_us = std::chrono::duration_cast<micros>(system_duration::min()).count();
	system_duration result;
	if (us_since_1970 >= max_us)
		return std::chrono::system_clock::time_point::max();
	else if (us_since_1970 <= min_us)
		result = system_duration::min();
	else
		result = std::chrono::duration_cast<system_duration>(micros(us_since_1970));

	// Compared by subtraction, because forming the sum first could overflow the signed count.
	if (system_clock_adjustment > system_duration::zero() && result > system_duration::max() - system_clock_adjustment)
		return std::chrono::system_clock::time_point::max();
	return std::chrono::system_clock::time_point(result + system_clock_adjustment);
}

} // namespace util
