// The production task runner on real threads: tasks run at once on threads
// of their own, join() returns only after every started task has ended,
// and the runner can be used again after a join and when it is destroyed.
#include "util/task_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Every task waits here until all of them have arrived, so a runner that
// ran its tasks one after another would time out instead of hanging.
class rendezvous
{
public:
	explicit rendezvous(int count) : m_left(count) {}

	bool arrive_and_wait(std::chrono::seconds limit)
	{
		std::unique_lock<std::mutex> lock(m_mutex);
		if (--m_left == 0)
			m_cv.notify_all();
		return m_cv.wait_for(lock, limit, [this] { return m_left == 0; });
	}

private:
	std::mutex m_mutex;
	std::condition_variable m_cv;
	int m_left;
};

TEST(ThreadTaskRunner, TasksRunAtOnceOnThreadsOfTheirOwn)
{
	constexpr int tasks = 4;
	util::thread_task_runner runner;
	rendezvous meet(tasks);
	std::mutex mutex;
	std::set<std::thread::id> ids;
	std::atomic<int> met{ 0 };
	for (int i = 0; i < tasks; ++i)
	{
		ASSERT_TRUE(runner.start([&] {
			if (meet.arrive_and_wait(std::chrono::seconds(30)))
				++met;
			std::lock_guard<std::mutex> lock(mutex);
			ids.insert(std::this_thread::get_id());
		}));
	}
	runner.join();
	EXPECT_EQ(met.load(), tasks);
	EXPECT_EQ(ids.size(), std::size_t(tasks));
	EXPECT_EQ(ids.count(std::this_thread::get_id()), 0u);
}

TEST(ThreadTaskRunner, JoinWaitsForEveryTaskAndTheRunnerStartsAgain)
{
	util::thread_task_runner runner;
	std::vector<int> results(8, 0);
	for (int round = 1; round <= 2; ++round)
	{
		for (std::size_t i = 0; i < results.size(); ++i)
		{
			ASSERT_TRUE(runner.start([&results, i, round] {
				std::this_thread::sleep_for(std::chrono::milliseconds(5));
				results[i] = round * 100 + int(i);
			}));
		}
		runner.join();
		// plain reads after the join: ThreadSanitizer reports any task still running
		for (std::size_t i = 0; i < results.size(); ++i)
			EXPECT_EQ(results[i], round * 100 + int(i)) << "round " << round << ", task " << i;
	}
	runner.join(); // nothing left to wait for
}

TEST(ThreadTaskRunner, DestroyingTheRunnerJoinsItsTasks)
{
	std::atomic<int> ended{ 0 };
	{
		util::thread_task_runner runner;
		for (int i = 0; i < 3; ++i)
		{
			ASSERT_TRUE(runner.start([&ended] {
				std::this_thread::sleep_for(std::chrono::milliseconds(10));
				++ended;
			}));
		}
	}
	EXPECT_EQ(ended.load(), 3);
}

TEST(ThreadTaskRunner, WorkerCountIsAtLeastOne)
{
	util::thread_task_runner runner;
	EXPECT_EQ(runner.concurrency(), std::thread::hardware_concurrency());
	EXPECT_GE(runner.worker_count(), 1u);
	EXPECT_EQ(runner.worker_count(), std::max(1u, std::thread::hardware_concurrency()));
}

} // anonymous namespace
