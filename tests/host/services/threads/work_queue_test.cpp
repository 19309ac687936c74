/*
 * Tests the events and the work queue: how many workers a queue gets, and how its items run,
 * finish and return to the free list. The queue tests swap the hardware-count function for one
 * that reads a variable, so the sizes don't depend on the machine. Where a test wants no workers
 * it sets the processor count to one, and the items then run on the calling thread. The recording
 * callback is a plain function and finds its recorder through a global pointer, which must be set
 * before items are queued and stay valid until they have run.
 */
#include "host/services/osd_event.h"
#include "host/services/work_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr std::uint64_t ms = 1'000'000;   // host ticks per millisecond

unsigned fake_processors = 8;

// Fixes the hardware count and clears the overrides for each test.
class WorkQueue : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_saved = osd::detail::hardware_concurrency;
		// The target is a plain function pointer, so the lambda can't capture anything; that is
		// why the count lives at namespace scope.
		osd::detail::hardware_concurrency = [] { return fake_processors; };
		fake_processors = 8;
		// The override and both environment variables would change the sizes worked out from the
		// fake count, so a value from the user's shell must not get through.
		osd_num_processors = 0;
		unsetenv("OSDPROCESSORS");
		unsetenv("OSDWORKQUEUEMAXTHREADS");
	}
	void TearDown() override
	{
		// The function pointer and the override are globals that other tests in the process share.
		osd::detail::hardware_concurrency = m_saved;
		osd_num_processors = 0;
		unsetenv("OSDPROCESSORS");
		unsetenv("OSDWORKQUEUEMAXTHREADS");
	}

	// Returns the workers first and the thread records second. A queue with the caller-helps flag
	// has one record more than it has workers, for the caller. A queue is built for each probe, so
	// it sees the settings of that moment.
	static std::pair<std::uint32_t, std::uint32_t> sizing(std::uint32_t flags)
	{
		osd_work_queue *const queue = osd_work_queue_alloc(flags);
		std::pair<std::uint32_t, std::uint32_t> const result(
				osd::detail::work_queue_workers(queue), osd::detail::work_queue_thread_records(queue));
		osd_work_queue_free(queue);
		return result;
	}

private:
	unsigned (*m_saved)() = nullptr;
};

struct callback_recorder
{
	// Guards calls and threads, which several workers may append to at once.
	std::mutex lock;
	std::vector<std::pair<void *, int>> calls;
	std::thread::id caller;
	std::vector<std::thread::id> threads;
};

callback_recorder *g_recorder = nullptr;

void *record_call(void *param, int threadid)
{
	std::lock_guard<std::mutex> guard(g_recorder->lock);
	g_recorder->calls.emplace_back(param, threadid);
	g_recorder->threads.push_back(std::this_thread::get_id());
	// One past the parameter, so the result can be told from the parameter and traced back to its
	// item.
	return static_cast<std::uint8_t *>(param) + 1;
}

TEST(OsdEvent, AutoResetIsTakenOnce)
{
	// The first argument chooses manual reset, the second the starting state. With auto reset a
	// successful wait also clears the event, so the second poll fails.
	osd_event ev(false, true);
	EXPECT_TRUE(ev.wait(0));
	EXPECT_FALSE(ev.wait(0));
	EXPECT_FALSE(ev.wait(ms));   // times out
	ev.set();
	EXPECT_TRUE(ev.wait(ms));
	EXPECT_FALSE(ev.signalled());
}

TEST(OsdEvent, ManualResetStaysSetAndWakesAll)
{
	osd_event ev(true, false);
	EXPECT_FALSE(ev.wait(0));
	std::atomic<int> woken{ 0 };
	std::vector<std::thread> waiters;
	for (int i = 0; i < 4; ++i)
		waiters.emplace_back([&] { if (ev.wait(osd_event::infinite)) ++woken; });
	// Some threads may begin to wait only after this call. The event stays set, so they pass as
	// well and the count of 4 does not depend on timing.
	ev.set();
	for (auto &t : waiters)
		t.join();
	EXPECT_EQ(woken, 4);
	EXPECT_TRUE(ev.wait(0));
	EXPECT_TRUE(ev.wait(0));
	ev.reset();
	EXPECT_FALSE(ev.wait(0));
}

TEST_F(WorkQueue, SizingFromProcessorsAndOverrides)
{
	// Of 8 processors the caller takes one, which leaves 7 workers. Without the flag there is a
	// single worker. Spin-wait gives 3, matching half the processors less the caller.
	EXPECT_EQ(sizing(WORK_QUEUE_FLAG_CALLER_HELPS), std::make_pair(7U, 8U));
	EXPECT_EQ(sizing(0), std::make_pair(1U, 1U));
	EXPECT_EQ(sizing(WORK_QUEUE_FLAG_SPIN_WAIT | WORK_QUEUE_FLAG_CALLER_HELPS), std::make_pair(3U, 4U));

	setenv("OSDWORKQUEUEMAXTHREADS", "2", 1);
	EXPECT_EQ(sizing(WORK_QUEUE_FLAG_CALLER_HELPS), std::make_pair(2U, 3U));
	// A negative limit leaves no worker, but the caller's record remains.
	setenv("OSDWORKQUEUEMAXTHREADS", "-3", 1);
	EXPECT_EQ(sizing(WORK_QUEUE_FLAG_CALLER_HELPS), std::make_pair(0U, 1U));
	unsetenv("OSDWORKQUEUEMAXTHREADS");

	// the override is capped at four times the hardware count
	fake_processors = 2;
	// 100 is cut to 4 * 2 = 8, and less the caller that makes 7 workers.
	osd_num_processors = 100;
	EXPECT_EQ(sizing(WORK_QUEUE_FLAG_CALLER_HELPS), std::make_pair(7U, 8U));

	// the environment counts only while the override is not positive
	setenv("OSDPROCESSORS", "3", 1);
	EXPECT_EQ(sizing(WORK_QUEUE_FLAG_CALLER_HELPS), std::make_pair(7U, 8U));
	// With the override at 0 the environment's 3 counts: 2 workers and the caller.
	osd_num_processors = 0;
	EXPECT_EQ(sizing(WORK_QUEUE_FLAG_CALLER_HELPS), std::make_pair(2U, 3U));
	osd_num_processors = -1;
	EXPECT_EQ(sizing(WORK_QUEUE_FLAG_CALLER_HELPS), std::make_pair(2U, 3U));

	// one processor: a worker only for I/O queues; 0 processors counts as 1
	unsetenv("OSDPROCESSORS");
	osd_num_processors = 0;
	fake_processors = 1;
	EXPECT_EQ(sizing(0), std::make_pair(0U, 0U));
	EXPECT_EQ(sizing(WORK_QUEUE_FLAG_IO_PRIORITY), std::make_pair(1U, 1U));
	fake_processors = 0;
	EXPECT_EQ(sizing(WORK_QUEUE_FLAG_CALLER_HELPS), std::make_pair(0U, 1U));

	// never more than 16 workers
	fake_processors = 64;
	// 64 - 1 = 63 is cut to 16; the caller's record comes on top.
	EXPECT_EQ(sizing(WORK_QUEUE_FLAG_CALLER_HELPS), std::make_pair(16U, 17U));
}

TEST_F(WorkQueue, ProcessorCount)
{
	fake_processors = 8;
	EXPECT_EQ(osd_get_num_processors(true), 8);
	// With false the count is halved, and 0 stays 0 here although queue sizing treats it as one
	// processor.
	EXPECT_EQ(osd_get_num_processors(false), 4);
	fake_processors = 0;
	EXPECT_EQ(osd_get_num_processors(false), 0);
}

TEST_F(WorkQueue, WithoutWorkersTheCallerRunsItems)
{
	// One processor less the caller leaves no worker.
	osd_num_processors = 1;
	osd_work_queue *const queue = osd_work_queue_alloc(WORK_QUEUE_FLAG_CALLER_HELPS);
	ASSERT_EQ(osd::detail::work_queue_workers(queue), 0U);
	callback_recorder rec;
	g_recorder = &rec;
	alignas(16) std::uint8_t block[64];
	// The parameters start at block and advance by 16 bytes, giving block, block + 16 and block +
	// 32. The handle returned belongs to the last item.
	osd_work_item *const last = osd_work_item_queue_multiple(queue, record_call, 3, block, 16, 0);
	// every item ran on this thread before the call returned, with id 0
	ASSERT_EQ(rec.calls.size(), 3U);
	for (std::size_t i = 0; i < 3; ++i)
	{
		EXPECT_EQ(rec.calls[i].first, block + 16 * i);
		EXPECT_EQ(rec.calls[i].second, 0);
		EXPECT_EQ(rec.threads[i], std::this_thread::get_id());
	}
	ASSERT_NE(last, nullptr);
	EXPECT_TRUE(osd_work_item_wait(last, 0));
	// The last parameter is block + 32 and the callback adds 1.
	EXPECT_EQ(osd_work_item_result(last), block + 33);
	EXPECT_TRUE(osd_work_queue_wait(queue, 0));
	EXPECT_EQ(osd_work_queue_items(queue), 0);
	osd_work_item_release(last);
	// Only the last item had a handle to release, so one item is on the free list and not three.
	EXPECT_EQ(osd::detail::work_queue_free_items(queue), 1U);
	EXPECT_EQ(osd_work_item_queue_multiple(queue, record_call, 0, block, 16, 0), nullptr);
	osd_work_queue_free(queue);
	g_recorder = nullptr;
}

TEST_F(WorkQueue, WorkersRunBatchesAndRecycle)
{
	osd_work_queue *const queue = osd_work_queue_alloc(WORK_QUEUE_FLAG_CALLER_HELPS);
	ASSERT_EQ(osd::detail::work_queue_workers(queue), 7U);
	callback_recorder rec;
	g_recorder = &rec;
	alignas(16) std::uint8_t block[64];
	osd_work_item *const last = osd_work_item_queue_multiple(queue, record_call, 3, block, 16, 0);
	ASSERT_NE(last, nullptr);
	EXPECT_TRUE(osd_work_item_wait(last, 10'000 * ms));
	// a queue wait may end early while another worker runs its last item
	int rounds = 0;
	while (!osd_work_queue_wait(queue, 10'000 * ms) && ++rounds < 1000) { }
	EXPECT_EQ(osd_work_queue_items(queue), 0);
	EXPECT_EQ(osd_work_item_result(last), block + 33);
	{
		std::lock_guard<std::mutex> guard(rec.lock);
		ASSERT_EQ(rec.calls.size(), 3U);
		std::vector<void *> params;
		for (auto const &c : rec.calls)
		{
			params.push_back(c.first);
			// Seven workers and the caller make 8 thread records, so the ids run from 0 to 7.
			EXPECT_GE(c.second, 0);
			EXPECT_LT(c.second, 8);
		}
		// Workers may finish in any order, so the parameters are sorted before they are compared.
		std::sort(params.begin(), params.end());
		EXPECT_EQ(params, (std::vector<void *>{ block, block + 16, block + 32 }));
	}
	osd_work_item_release(last);

	// released-when-done items give no handle and come back by themselves
	std::uint32_t const before = osd::detail::work_queue_free_items(queue);
	EXPECT_EQ(osd_work_item_queue(queue, record_call, block, WORK_ITEM_FLAG_RELEASE_WHEN_DONE), nullptr);
	rounds = 0;
	while (!osd_work_queue_wait(queue, 10'000 * ms) && ++rounds < 1000) { }
	// The queue can report that it is done just before the item is back on the list, so the count
	// is polled for a while.
	for (int spin = 0; spin < 1000 && osd::detail::work_queue_free_items(queue) != before; ++spin)
		std::this_thread::yield();
	EXPECT_EQ(osd::detail::work_queue_free_items(queue), before);
	osd_work_queue_free(queue);
	g_recorder = nullptr;
}

TEST_F(WorkQueue, WaitWithoutWorkersIsTrueAtOnce)
{
	osd_num_processors = 1;
	osd_work_queue *const queue = osd_work_queue_alloc(0);
	ASSERT_EQ(osd::detail::work_queue_workers(queue), 0U);
	// A timeout of 0 is enough: nothing is queued and no worker could be busy.
	EXPECT_TRUE(osd_work_queue_wait(queue, 0));
	osd_work_queue_free(queue);
}

TEST_F(WorkQueue, ManyItemsOnManyThreads)
{
	fake_processors = 4;
	for (std::uint32_t flags : { 0U, WORK_QUEUE_FLAG_CALLER_HELPS, WORK_QUEUE_FLAG_CALLER_HELPS | WORK_QUEUE_FLAG_SPIN_WAIT })
	{
		osd_work_queue *const queue = osd_work_queue_alloc(flags);
		// Static, because a lambda that must become a plain function pointer can use this variable
		// without capturing it. It outlives each pass and is therefore set to 0 again.
		static std::atomic<int> total;
		total = 0;
		// The parameter is a number dressed as a pointer. With a step of 0 every item carries 1,
		// so 50 rounds of 20 items add up to 1000.
		auto const add = [] (void *param, int) -> void * { total += int(reinterpret_cast<std::uintptr_t>(param)); return nullptr; };
		for (int round = 0; round < 50; ++round)
			osd_work_item_queue_multiple(queue, add, 20, reinterpret_cast<void *>(std::uintptr_t(1)), 0, WORK_ITEM_FLAG_RELEASE_WHEN_DONE);
		for (int rounds = 0; !osd_work_queue_wait(queue, 10'000 * ms) && rounds < 1000; ++rounds) { }
		EXPECT_EQ(total, 1000) << flags;
		osd_work_queue_free(queue);
	}
}

} // anonymous namespace
