// Work queues: items (a callback and a parameter) run on a pool of worker
// threads; the queue recycles its item records.
#ifndef KIRO_HOST_SERVICES_WORK_QUEUE_H
#define KIRO_HOST_SERVICES_WORK_QUEUE_H

#include <cstdint>
#include <thread>

constexpr std::uint32_t WORK_QUEUE_FLAG_IO_PRIORITY = 0x0001;
constexpr std::uint32_t WORK_QUEUE_FLAG_CALLER_HELPS = 0x0002;
constexpr std::uint32_t WORK_QUEUE_FLAG_SPIN_WAIT = 0x0004;

constexpr std::uint32_t WORK_ITEM_FLAG_RELEASE_WHEN_DONE = 0x0001;

struct osd_work_queue;
struct osd_work_item;

using osd_work_callback = void *(*)(void *param, int threadid);

// Override of the processor count; 0 means automatic.
extern int osd_num_processors;

osd_work_queue *osd_work_queue_alloc(std::uint32_t flags);
std::int32_t osd_work_queue_items(osd_work_queue *queue);
bool osd_work_queue_wait(osd_work_queue *queue, std::uint64_t timeout);
void osd_work_queue_free(osd_work_queue *queue);

osd_work_item *osd_work_item_queue_multiple(osd_work_queue *queue, osd_work_callback callback, std::int32_t numitems,
		void *parambase, std::int32_t paramstep, std::uint32_t flags);
inline osd_work_item *osd_work_item_queue(osd_work_queue *queue, osd_work_callback callback, void *param, std::uint32_t flags)
{
	return osd_work_item_queue_multiple(queue, callback, 1, param, 0, flags);
}
bool osd_work_item_wait(osd_work_item *item, std::uint64_t timeout);
void *osd_work_item_result(osd_work_item *item);
void osd_work_item_release(osd_work_item *item);

// Processors the thread library reports; limited to 4 unless heavy_mt.
int osd_get_num_processors(bool heavy_mt);

// Raises or lowers a thread's priority by a step under its policy.
bool thread_adjust_priority(std::thread *thread, int adjust);

namespace osd::detail {

// Hardware thread count as the thread library reports it; replaceable so
// that queue sizing can be checked on any machine.
extern unsigned (*hardware_concurrency)();

// Introspection for tests: worker threads, thread records, recycled items.
std::uint32_t work_queue_workers(const osd_work_queue *queue);
std::uint32_t work_queue_thread_records(const osd_work_queue *queue);
std::uint32_t work_queue_free_items(osd_work_queue *queue);

} // namespace osd::detail

#endif // KIRO_HOST_SERVICES_WORK_QUEUE_H
