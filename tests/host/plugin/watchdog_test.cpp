// The watchdog thread: it reports a missed reset once and never ends the
// process itself.
#include "host/plugin/watchdog.h"

#include "watchdog_clock_fake.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// The watchdog never ends the process: it reports once and raises the flag.
TEST(Watchdog, FiresOnceWithoutResetsAndLivesOn)
{
	hosttest::watchdog_test_clock clock;
	const osd_ticks_t timeout = osd_ticks_per_second() / 20;
	watchdog_take_expiry();
	testing::internal::CaptureStderr();
	{
		osd_watchdog dog(clock);
		dog.set_timeout_ticks(timeout);
		clock.advance(timeout - 1);
		EXPECT_FALSE(watchdog_expiry_pending());
		clock.advance(1);
		EXPECT_TRUE(watchdog_expiry_pending());
		// no second line while nothing resets it
		clock.advance(100 * timeout);
	}
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_TRUE(watchdog_take_expiry());
	EXPECT_FALSE(watchdog_take_expiry());
	EXPECT_EQ(err, "Terminating due to watchdog timeout\n");
}

TEST(Watchdog, ResetsWithinTheTimeoutKeepItQuiet)
{
	hosttest::watchdog_test_clock clock;
	const osd_ticks_t timeout = osd_ticks_per_second() / 5;
	const osd_ticks_t step = osd_ticks_per_second() / 100;
	watchdog_take_expiry();
	testing::internal::CaptureStderr();
	{
		osd_watchdog dog(clock);
		dog.set_timeout_ticks(timeout);
		// resets every 10 ms for longer than the time-out
		for (int i = 0; i < 30; ++i)
		{
			dog.reset();
			clock.advance(step);
		}
		EXPECT_FALSE(watchdog_expiry_pending());
		// each reset starts the whole time-out again
		dog.reset();
		clock.advance(timeout - 1);
		EXPECT_FALSE(watchdog_expiry_pending());
		clock.advance(1);
		EXPECT_TRUE(watchdog_expiry_pending());
	}
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "Terminating due to watchdog timeout\n");
	EXPECT_TRUE(watchdog_take_expiry());
}

TEST(Watchdog, DestroyedAtOnceEndsWithoutItsLine)
{
	watchdog_take_expiry();
	testing::internal::CaptureStderr();
	const auto start = std::chrono::steady_clock::now();
	{
		osd_watchdog dog;
		EXPECT_EQ(dog.getTimeout(), 60 * osd_ticks_per_second());
		dog.setTimeout(60);
	}
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	EXPECT_FALSE(watchdog_take_expiry());
}

} // namespace
