/*
 * Checks the conversion of calendar fields to microseconds since 1970 and of NTFS stamps to
 * system_clock time points. The calendar tests go through count(), which either rejects fields out
 * of range or clamps them, and through error_of(), which turns the exception into its message so
 * that a test can tell which field was refused. The NTFS tests convert stamps directly and look at
 * rounding and at both ends of the range.
 */
#include "util/timeconv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

using util::arbitrary_clock_1970_us;
using util::arbitrary_datetime;

namespace {

std::int64_t count(arbitrary_datetime const &dt, bool clamp = false)
{
	return arbitrary_clock_1970_us::duration_from_arbitrary_datetime(dt, clamp).count();
}

// An accepted date gives "no error", which matches no expected message. Exceptions of other types
// pass through and fail the test.
std::string error_of(arbitrary_datetime const &dt)
{
	try
	{
		count(dt);
	}
	catch (std::out_of_range const &e)
	{
		return e.what();
	}
	return "no error";
}

} // anonymous namespace

TEST(Timeconv, CountsFromTheEpoch)
{
	EXPECT_EQ(count({ 1970, 1, 1, 0, 0, 0 }), 0);
	// The day after a leap day: 11017 days * 86400 s = 951868800 s.
	EXPECT_EQ(count({ 2000, 3, 1, 0, 0, 0 }), 951'868'800'000'000);
	// Dates before 1970 count backwards: 1601 starts 134774 days earlier.
	EXPECT_EQ(count({ 1601, 1, 1, 0, 0, 0 }), -11'644'473'600'000'000);
	EXPECT_EQ(count({ 1970, 1, 1, 1, 2, 3 }), 3'723'000'000);
	EXPECT_EQ(count({ 2000, 2, 29, 0, 0, 0 }), 951'782'400'000'000);
}

TEST(Timeconv, ChecksFieldsInOrder)
{
	// 1900 is divisible by 100 but not by 400, so it has no 29 February. The row with month 0, day
	// 40 and hour 24 has three bad fields and must name the month, which is checked first.
	struct { arbitrary_datetime dt; const char *message; } const cases[] = {
		{ { 1900, 2, 29, 0, 0, 0 }, "invalid dt.day_of_month" },
		{ { 2001, 4, 31, 0, 0, 0 }, "invalid dt.day_of_month" },
		{ { 2000, 1, 0, 0, 0, 0 }, "invalid dt.day_of_month" },
		{ { 2000, 13, 1, 0, 0, 0 }, "invalid dt.month" },
		{ { 2000, 0, 40, 24, 0, 0 }, "invalid dt.month" },
		{ { 2000, 1, 1, 24, 0, 0 }, "invalid dt.hour" },
		{ { 2000, 1, 1, -1, 0, 0 }, "invalid dt.hour" },
		{ { 2000, 1, 1, 0, 60, 0 }, "invalid dt.minute" },
		{ { 2000, 1, 1, 0, 0, 60 }, "invalid dt.second" },
	};
	for (auto const &c : cases)
		EXPECT_EQ(error_of(c.dt), c.message) << c.dt.year << '-' << c.dt.month << '-' << c.dt.day_of_month;
}

TEST(Timeconv, ClampsEveryField)
{
	EXPECT_EQ(count({ 1900, 2, 29, 0, 0, 0 }, true), count({ 1900, 2, 28, 0, 0, 0 }));
	EXPECT_EQ(count({ 2000, 13, 1, 0, 0, 0 }, true), count({ 2000, 12, 1, 0, 0, 0 }));
	EXPECT_EQ(count({ 2000, 0, 1, 0, 0, 0 }, true), count({ 2000, 1, 1, 0, 0, 0 }));
	// The month is clamped before the day, because the day's limit depends on it: 13 becomes 12,
	// then 40 becomes 31.
	EXPECT_EQ(count({ 2000, 13, 40, 0, 0, 0 }, true), count({ 2000, 12, 31, 0, 0, 0 }));
	EXPECT_EQ(count({ 2000, 1, 1, 24, 60, 60 }, true), count({ 2000, 1, 1, 23, 59, 59 }));
	EXPECT_EQ(count({ 2000, 1, 0, -5, -1, -1 }, true), count({ 2000, 1, 1, 0, 0, 0 }));
}

TEST(Timeconv, FarYearsRaiseInsteadOfOverflowing)
{
	// The largest int year is about 6.8e22 microseconds away, while a signed 64-bit count ends
	// near 9.2e18.
	EXPECT_THROW(count({ std::numeric_limits<int>::max(), 1, 1, 0, 0, 0 }), std::out_of_range);
	EXPECT_THROW(count({ std::numeric_limits<int>::min(), 1, 1, 0, 0, 0 }), std::out_of_range);
}

TEST(Timeconv, NtfsStamps)
{
	using namespace std::chrono;
	auto const us = [] (std::uint64_t ntfs) {
		return duration_cast<microseconds>(util::system_clock_time_point_from_ntfs_duration(ntfs).time_since_epoch()).count();
	};
	EXPECT_EQ(util::system_clock_adjustment, system_clock::duration::zero());
	// NTFS stamps count units of 100 ns from 1601, so 1970 lies at 11644473600 s * 10^7. Nine
	// units more are 900 ns and still round down to 0; ten make 1 microsecond.
	EXPECT_EQ(us(116'444'736'000'000'000ULL), 0);
	EXPECT_EQ(us(116'444'736'000'000'009ULL), 0);
	EXPECT_EQ(us(116'444'736'000'000'010ULL), 1);
	EXPECT_EQ(us(116'444'736'010'000'000ULL), 1'000'000);
	EXPECT_LT(us(0), 0);   // before 1970: anything that does not fail

	// the largest stamp does not overflow: it gives the latest time there is
	auto const last = util::system_clock_time_point_from_ntfs_duration(std::numeric_limits<std::uint64_t>::max());
	EXPECT_EQ(last, system_clock::time_point::max());
	EXPECT_GE(last, util::system_clock_time_point_from_ntfs_duration(std::uint64_t(1) << 63));
}

TEST(Timeconv, NowIsPlausible)
{
	arbitrary_datetime const now = arbitrary_datetime::now();
	EXPECT_GE(now.year, 2020);
	// count() does not clamp here, so the fields from now() have to pass the range checks as they
	// are.
	EXPECT_NO_THROW(count(now));
}
