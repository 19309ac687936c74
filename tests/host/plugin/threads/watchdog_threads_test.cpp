// The watchdog on the host's clock with frame updates arriving from several
// threads at once: resets and new time-outs from any thread keep it quiet,
// and once they stop it writes its line once and raises the flag once.
#include "host/plugin/watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(WatchdogThreads, ResetsFromSeveralThreadsKeepItQuietThenItFiresOnce)
{
	const osd_ticks_t second = osd_ticks_per_second();
	watchdog_take_expiry();
	testing::internal::CaptureStderr();
	{
		osd_watchdog dog;
		dog.set_timeout_ticks(2 * second);

		// four threads reset it about every millisecond for 300 ms, one of
		// them setting the same time-out again now and then
		std::atomic<bool> go{ false };
		std::vector<std::thread> updaters;
		for (int t = 0; t < 4; ++t)
		{
			updaters.emplace_back([&dog, &go, t, second] {
				while (!go.load())
					std::this_thread::yield();
				const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
				for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
				{
					if (t == 0 && i % 16 == 0)
						dog.set_timeout_ticks(2 * second);
					else
						dog.reset();
					std::this_thread::sleep_for(std::chrono::milliseconds(1));
				}
			});
		}
		go = true;
		for (std::thread &u : updaters)
			u.join();
		EXPECT_FALSE(watchdog_expiry_pending());
		EXPECT_EQ(dog.getTimeout(), 2 * second);

		// without updates a short time-out passes: one line, one flag
		dog.set_timeout_ticks(second / 20);
		const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		while (!watchdog_expiry_pending() && std::chrono::steady_clock::now() < limit)
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		EXPECT_TRUE(watchdog_expiry_pending());
		// nothing more is due until the next reset
		std::this_thread::sleep_for(std::chrono::milliseconds(200));
	}
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "Terminating due to watchdog timeout\n");
	EXPECT_TRUE(watchdog_take_expiry());
	EXPECT_FALSE(watchdog_take_expiry());
}

} // anonymous namespace
