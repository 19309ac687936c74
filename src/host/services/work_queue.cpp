/*
 * Runs callbacks on a pool of worker threads that take their items from one linked list per queue.
 * Queueing fills item records, recycled where possible, splices them onto the list under the
 * queue's lock and wakes sleeping workers. A worker takes items from the front until the list is
 * empty, then sleeps on its own event. A queue without workers runs its items inside the queueing
 * call, and a helping caller drains the list beside the workers while it waits. The queue owns the
 * item records, so item pointers die with it.
 */
#include "host/services/work_queue.h"

#include "host/services/osd_event.h"
#include "host/services/osdcore.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include <pthread.h>
#include <sched.h>

int osd_num_processors = 0;

namespace osd::detail {

unsigned (*hardware_concurrency)() = [] { return std::thread::hardware_concurrency(); };

} // namespace osd::detail

namespace {

constexpr std::uint64_t spin_loops = 10'000;
constexpr std::uint32_t max_threads = 16;

std::uint64_t ticks_now()
{
	return osd_ticks();
}

// a decimal integer from the environment, read like "%d"
bool environment_int(const char *name, int &value)
{
	const char *const text = std::getenv(name);
	// The value is written only on success. Trailing text is ignored: "8x" gives 8, while "x8"
	// fails.
	return text && std::sscanf(text, "%d", &value) == 1;
}

bool adjust_native_priority(pthread_t handle, int adjust)
{
	int policy;
	sched_param param;
	if (pthread_getschedparam(handle, &policy, &param) != 0)
		return true;
	param.sched_priority += adjust;
	return pthread_setschedparam(handle, policy, &param) == 0;
}

} // anonymous namespace

// Each thread gets a raw pointer to its record, so records must keep their address; the queue's
// vector holds them by pointer for that.
struct work_thread_info
{
	work_thread_info(std::uint32_t aid, osd_work_queue &aqueue) : queue(aqueue), wakeevent(true, false), id(aid) {}

	osd_work_queue &queue;
	std::unique_ptr<std::thread> handle;   // none for the caller's record
	osd_event wakeevent;
	std::uint32_t id;
};

// While workers run, the lock guards changes to both lists, tail and records, and the creation of
// an item's event. The list head and the counters are atomic because spinning and waking code
// reads them without the lock.
struct osd_work_queue
{
	explicit osd_work_queue(std::uint32_t aflags) : flags(aflags), doneevent(true, true) {}

	std::mutex lock;
	std::atomic<osd_work_item *> list{ nullptr };
	osd_work_item *tail = nullptr;                 // last pending item, null when empty
	std::atomic<osd_work_item *> free{ nullptr };
	// Falls only after a callback returns, so it can be above zero while the list is empty.
	std::atomic<std::int32_t> items{ 0 };
	std::atomic<std::int32_t> livethreads{ 0 };
	std::atomic<std::int32_t> waiting{ 0 };
	std::atomic<std::int32_t> exiting{ 0 };
	std::uint32_t threads = 0;
	std::uint32_t flags;
	std::vector<std::unique_ptr<work_thread_info>> thread;
	osd_event doneevent;
	std::vector<std::unique_ptr<osd_work_item>> records;   // every item record, for the final free
};

struct osd_work_item
{
	explicit osd_work_item(osd_work_queue &aqueue) : queue(aqueue) {}

	osd_work_item *next = nullptr;
	osd_work_queue &queue;
	osd_work_callback callback = nullptr;
	void *param = nullptr;
	void *result = nullptr;
	// Made by the first wait that finds the item unfinished, and kept when the record is reused.
	std::unique_ptr<osd_event> event;
	std::uint32_t flags = 0;
	std::atomic<std::int32_t> done{ 0 };
};

namespace {

// Takes the queue's lock itself, so callers must not hold it.
void return_to_free_list(osd_work_item *item)
{
	osd_work_queue &queue = item->queue;
	std::lock_guard<std::mutex> guard(queue.lock);
	osd_work_item *head = queue.free.load();
	do
		item->next = head;
	while (!queue.free.compare_exchange_weak(head, item));
}

void worker_thread_process(osd_work_queue &queue, work_thread_info &thread)
{
	for (;;)
	{
		osd_work_item *item;
		{
			std::lock_guard<std::mutex> guard(queue.lock);
			item = queue.list.load();
			if (item)
			{
				queue.list = item->next;
				// A stale tail would make the next append link onto an item already taken and
				// leave the list head null.
				if (!queue.list.load())
					queue.tail = nullptr;
			}
		}
		if (!item)
			break;

		// The lock is not held here, so a callback may queue more work. The result is stored
		// before done is set, so whoever sees done can read it.
		item->result = item->callback(item->param, int(thread.id));
		--queue.items;
		item->done = 1;

		if (item->flags & WORK_ITEM_FLAG_RELEASE_WHEN_DONE)
		{
			return_to_free_list(item);
		}
		else
		{
			std::lock_guard<std::mutex> guard(queue.lock);
			if (item->event)
				item->event->set();
		}
	}

	if (queue.waiting)
		queue.doneevent.set();
}

bool queue_has_list_items(osd_work_queue &queue)
{
	std::lock_guard<std::mutex> guard(queue.lock);
	return queue.list.load() != nullptr;
}

void worker_thread_entry(work_thread_info *thread)
{
	osd_work_queue &queue = thread->queue;
	for (;;)
	{
		if (queue.exiting)
			break;
		// Testing the list before sleeping catches items queued after the last check but before
		// the event was reset.
		if (!queue_has_list_items(queue))
			thread->wakeevent.wait(osd_event::infinite);
		if (queue.exiting)
			break;

		++queue.livethreads;
		do
		{
			worker_thread_process(queue, *thread);

			// spin briefly before going to sleep again
			if ((queue.flags & WORK_QUEUE_FLAG_SPIN_WAIT) && !queue.list.load())
			{
				// At most a tenth of a millisecond: at 1,000,000 ticks per second this is 100
				// ticks.
				std::uint64_t const stopspin = ticks_now() + osd_ticks_per_second() / 10'000;
				do
				{
					for (std::uint64_t n = 0; n < spin_loops && !queue.list.load(); ++n) { }
				}
				while (!queue.list.load() && ticks_now() < stopspin);
			}
		}
		while (queue_has_list_items(queue));

		thread->wakeevent.reset();
		--queue.livethreads;
	}
}

// The variable override beats the environment, and either may reach four times the physical count.
// With 12 processors reported and spin-wait set, physical is 4 and an override of 20 gives 16.
std::uint32_t effective_processors(std::uint32_t flags)
{
	int physical = int(std::min(osd::detail::hardware_concurrency(), 1024U));
	if (flags & WORK_QUEUE_FLAG_SPIN_WAIT)
		physical = std::min(physical, 4);

	int effective = physical;
	int env;
	if (osd_num_processors > 0)
		effective = std::min(osd_num_processors, 4 * physical);
	else if (environment_int("OSDPROCESSORS", env) && env > 0)
		effective = std::min(env, 4 * physical);

	// a system that cannot tell counts as one processor
	return std::uint32_t(std::max(effective, 1));
}

} // anonymous namespace

osd_work_queue *osd_work_queue_alloc(std::uint32_t flags)
{
	std::uint32_t const numprocs = effective_processors(flags);

	std::uint32_t threads;
	// With 8 processors a helping caller gets 7 workers, itself being the eighth; otherwise one
	// worker serves the queue. On one processor only I/O queues get a thread.
	if (numprocs == 1)
		threads = (flags & WORK_QUEUE_FLAG_IO_PRIORITY) ? 1 : 0;
	else
		threads = (flags & WORK_QUEUE_FLAG_CALLER_HELPS) ? (numprocs - 1) : 1;

	int env;
	// The environment can only lower the count; zero or a negative number leaves no workers.
	if (environment_int("OSDWORKQUEUEMAXTHREADS", env) && env < int(threads))
		threads = std::uint32_t(std::max(env, 0));
	threads = std::min(threads, max_threads);

	auto *const queue = new (std::nothrow) osd_work_queue(flags);
	if (!queue)
		return nullptr;
	queue->threads = threads;

	// The caller's record comes last, with an id equal to the worker count, so callbacks can tell
	// it from the workers by thread id.
	std::uint32_t const records = threads + ((flags & WORK_QUEUE_FLAG_CALLER_HELPS) ? 1 : 0);
	try
	{
		queue->thread.reserve(records);
		for (std::uint32_t id = 0; id < records; ++id)
			queue->thread.emplace_back(std::make_unique<work_thread_info>(id, *queue));

		for (std::uint32_t id = 0; id < threads; ++id)
		{
			work_thread_info &info = *queue->thread[id];
			info.handle = std::make_unique<std::thread>(worker_thread_entry, &info);
			adjust_native_priority(info.handle->native_handle(), (flags & WORK_QUEUE_FLAG_IO_PRIORITY) ? 1 : 0);
		}
	}
	catch (...)
	{
		// end whatever threads started before the failure
		queue->threads = 0;
		// Threads start in id order, so the started ones fill the first slots and this count
		// covers exactly those the free call must wake.
		for (auto &info : queue->thread)
			if (info->handle)
				++queue->threads;
		osd_work_queue_free(queue);
		return nullptr;
	}
	return queue;
}

std::int32_t osd_work_queue_items(osd_work_queue *queue)
{
	return queue->items;
}

bool osd_work_queue_wait(osd_work_queue *queue, std::uint64_t timeout)
{
	// Without workers the queueing call has already run its items.
	if (queue->threads == 0 || queue->items == 0)
		return true;

	if (queue->flags & WORK_QUEUE_FLAG_CALLER_HELPS)
	{
		worker_thread_process(*queue, *queue->thread.back());

		if ((queue->flags & WORK_QUEUE_FLAG_SPIN_WAIT) && queue->items != 0)
		{
			std::uint64_t const start = ticks_now();
			// Clamps a sum that would wrap: if start is 10 below 2^64, ~start is 9, so a timeout
			// of 20 becomes the largest tick value.
			std::uint64_t const stopspin = (timeout > ~start) ? ~std::uint64_t(0) : start + timeout;
			do
			{
				for (std::uint64_t n = 0; n < spin_loops && queue->items != 0; ++n) { }
			}
			while (queue->items != 0 && ticks_now() < stopspin);
			return queue->items == 0;
		}
	}

	// The order matters: waiting is raised before items is read, while a worker lowers items
	// before reading waiting. One side therefore sees the other, and the last completion is not
	// missed.
	queue->doneevent.reset();
	queue->waiting = 1;
	if (queue->items != 0)
		queue->doneevent.wait(timeout);
	queue->waiting = 0;
	return queue->items == 0;
}

void osd_work_queue_free(osd_work_queue *queue)
{
	if (!queue)
		return;

	// Must precede the wake-ups, or a woken worker could find nothing to do and sleep again, and
	// the join would hang.
	queue->exiting = 1;
	for (std::uint32_t id = 0; id < queue->threads && id < queue->thread.size(); ++id)
		queue->thread[id]->wakeevent.set();

	for (auto &info : queue->thread)
	{
		if (info->handle)
		{
			// Workers still touch the queue and its items until they end, so the records can go
			// only after the joins.
			info->handle->join();
			info->handle.reset();
		}
	}
	queue->thread.clear();

	// free, pending and unreleased records alike
	queue->free = nullptr;
	queue->list = nullptr;
	queue->records.clear();
	delete queue;
}

osd_work_item *osd_work_item_queue_multiple(osd_work_queue *queue, osd_work_callback callback, std::int32_t numitems,
		void *parambase, std::int32_t paramstep, std::uint32_t flags)
{
	if (numitems < 1)
		return nullptr;

	osd_work_item *first = nullptr;
	osd_work_item *last = nullptr;
	auto *param = static_cast<std::uint8_t *>(parambase);
	for (std::int32_t n = 0; n < numitems; ++n)
	{
		osd_work_item *item = nullptr;
		{
			std::lock_guard<std::mutex> guard(queue->lock);
			item = queue->free.load();
			while (item && !queue->free.compare_exchange_weak(item, item->next)) { }
		}
		if (item)
		{
			// An event left from earlier use stays; osd_work_item_wait resets it before waiting.
			item->done = 0;
		}
		else
		{
			try
			{
				auto record = std::make_unique<osd_work_item>(*queue);
				item = record.get();
				std::lock_guard<std::mutex> guard(queue->lock);
				queue->records.push_back(std::move(record));
			}
			catch (const std::bad_alloc &)
			{
				// The batch may thus be shorter than asked; if not even one record was obtained,
				// the call returns null.
				break;   // queue what we have
			}
		}

		item->next = nullptr;
		item->callback = callback;
		item->param = param;
		item->result = nullptr;
		item->flags = flags;
		// The step is in bytes: a step of 8 passes base, base + 8, base + 16; a step of 0 gives
		// all items the same pointer.
		param += paramstep;

		if (last)
			last->next = item;
		else
			first = item;
		last = item;
	}
	if (!first)
		return nullptr;

	// Counted before the splice, because afterwards workers may finish and recycle items,
	// rewriting their next links.
	std::int32_t queued = 0;
	for (osd_work_item *item = first; item; item = item->next)
		++queued;

	{
		std::lock_guard<std::mutex> guard(queue->lock);
		if (queue->tail)
			queue->tail->next = first;
		else
			queue->list = first;
		queue->tail = last;
	}
	queue->items += queued;

	if (queue->livethreads < std::int32_t(queue->threads))
	{
		std::int32_t woken = 0;
		// Events already signalled are set again but not counted, so up to one further worker is
		// woken for each item queued.
		for (std::uint32_t id = 0; id < queue->threads && woken < queued; ++id)
		{
			work_thread_info &info = *queue->thread[id];
			if (!info.wakeevent.signalled())
				++woken;
			info.wakeevent.set();
		}
	}

	// without workers the caller does the work at once
	if (queue->threads == 0)
	{
		// The front record here is the helping caller's, if there is one; otherwise a temporary
		// record with id 0 serves.
		work_thread_info *record = queue->thread.empty() ? nullptr : queue->thread.front().get();
		if (record)
		{
			worker_thread_process(*queue, *record);
		}
		else
		{
			work_thread_info caller(0, *queue);
			worker_thread_process(*queue, caller);
		}
	}

	// Self-releasing items may already be back in the free list, so no pointer is given out for
	// them.
	return (flags & WORK_ITEM_FLAG_RELEASE_WHEN_DONE) ? nullptr : last;
}

bool osd_work_item_wait(osd_work_item *item, std::uint64_t timeout)
{
	if (item->done)
		return true;

	// The event is readied before done is tested again. The worker sets done before looking for an
	// event, so either it signals this one or the test below sees done.
	if (item->event)
	{
		item->event->reset();
	}
	else
	{
		std::lock_guard<std::mutex> guard(item->queue.lock);
		item->event.reset(new (std::nothrow) osd_event(true, false));
	}

	if (!item->done && item->event)
		item->event->wait(timeout);
	else if (!item->done)
		std::this_thread::yield();
	return item->done != 0;
}

// Null until the callback returns, since queueing clears it. Read it before releasing the item, as
// the record may then be reused.
void *osd_work_item_result(osd_work_item *item)
{
	return item->result;
}

void osd_work_item_release(osd_work_item *item)
{
	osd_work_item_wait(item, 100 * osd_ticks_per_second());
	return_to_free_list(item);
}

// The overrides that size queues play no part here.
int osd_get_num_processors(bool heavy_mt)
{
	int const count = int(std::min(osd::detail::hardware_concurrency(), 1024U));
	return heavy_mt ? count : std::min(count, 4);
}

bool thread_adjust_priority(std::thread *thread, int adjust)
{
	return adjust_native_priority(thread->native_handle(), adjust);
}

namespace osd::detail {

std::uint32_t work_queue_workers(const osd_work_queue *queue)
{
	return queue->threads;
}

std::uint32_t work_queue_thread_records(const osd_work_queue *queue)
{
	return std::uint32_t(queue->thread.size());
}

std::uint32_t work_queue_free_items(osd_work_queue *queue)
{
	// Keeps records from being pushed or popped while the links are followed.
	std::lock_guard<std::mutex> guard(queue->lock);
	std::uint32_t count = 0;
	for (osd_work_item *item = queue->free.load(); item; item = item->next)
		++count;
	return count;
}

} // namespace osd::detail
