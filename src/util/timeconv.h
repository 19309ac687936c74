// Broken-down dates, a calendar clock with an arbitrary epoch, and NTFS time
// stamps (as found in ZIP archives) turned into system-clock time points.
#ifndef KIRO_UTIL_TIMECONV_H
#define KIRO_UTIL_TIMECONV_H

#include <chrono>
#include <cstdint>

namespace util {

struct arbitrary_datetime
{
	int year;           // full year, such as 1970
	int month;          // 1 to 12
	int day_of_month;   // 1 to the month's length
	int hour;           // 0 to 23
	int minute;         // 0 to 59
	int second;         // 0 to 59

	// Current local date and time.
	static arbitrary_datetime now();
};

namespace detail {

// Seconds of a date since 0001-01-01 00:00:00 of the proleptic Gregorian
// calendar; checks every field (std::out_of_range) or clamps it.
std::int64_t seconds_from_datetime(const arbitrary_datetime &dt, bool clamp);

} // namespace detail

template <typename Rep, int Y, int M, int D, int H, int N, int S, typename Ratio>
class arbitrary_clock
{
public:
	using rep = Rep;
	using period = Ratio;
	using duration = std::chrono::duration<rep, period>;

	static constexpr int base_year = Y;
	static constexpr int base_month = M;
	static constexpr int base_day = D;
	static constexpr int base_hour = H;
	static constexpr int base_minute = N;
	static constexpr int base_second = S;

	// Ticks of dt since the clock's epoch.
	static duration duration_from_arbitrary_datetime(const arbitrary_datetime &dt, bool clamp);
};

// The one clock in use: microseconds since 1970-01-01 00:00:00.
using arbitrary_clock_1970_us = arbitrary_clock<std::int64_t, 1970, 1, 1, 0, 0, 0, std::micro>;
extern template class arbitrary_clock<std::int64_t, 1970, 1, 1, 0, 0, 0, std::micro>;

// Difference between a count from 1970-01-01 UTC and the system clock's own
// count, taken once at start-up (0 where the system clock counts from 1970).
extern const std::chrono::system_clock::duration system_clock_adjustment;

// System-clock time point of an NTFS stamp (100 ns units since 1601-01-01
// UTC). Stamps beyond what the system clock holds give its largest time.
std::chrono::system_clock::time_point system_clock_time_point_from_ntfs_duration(std::uint64_t ntfs_time);

} // namespace util

#endif // KIRO_UTIL_TIMECONV_H
