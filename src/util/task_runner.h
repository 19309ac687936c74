// Where background work gets its threads: production code starts real
// threads, tests hand in runners that run a task at once, start it when the
// test says, or refuse to start it.
#ifndef KIRO_UTIL_TASK_RUNNER_H
#define KIRO_UTIL_TASK_RUNNER_H

#include <algorithm>
#include <functional>
#include <exception>
#include <thread>
#include <vector>

namespace util {

class task_runner
{
public:
	using task = std::function<void ()>;

	virtual ~task_runner() = default;

	// Runs the task on a thread of its own (or at once); false when no thread
	// could be started, in which case the task has not run.
	virtual bool start(task &&work) = 0;
	// Returns once every started task has ended.
	virtual void join() = 0;
	// The number of threads worth using at once; 0 when unknown.
	virtual unsigned concurrency() const = 0;

	// what a pool of workers sized by concurrency() takes
	unsigned worker_count() const { return std::max(1U, concurrency()); }
};

class thread_task_runner : public task_runner
{
public:
	~thread_task_runner() override { join(); }

	bool start(task &&work) override
	{
		try
		{
			m_threads.emplace_back(std::move(work));
			return true;
		}
		catch (const std::exception &)
		{
			// no thread (std::system_error) or no room to keep one
			return false;
		}
	}

	void join() override
	{
		for (std::thread &t : m_threads)
			if (t.joinable())
				t.join();
		m_threads.clear();
	}

	unsigned concurrency() const override { return std::thread::hardware_concurrency(); }

private:
	std::vector<std::thread> m_threads;
};

} // namespace util

#endif // KIRO_UTIL_TASK_RUNNER_H
