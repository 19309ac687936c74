// Runners for the media audit's tests: each task on a thread of its own
// with a concurrency the test sets, counting the tasks started.
#ifndef KIRO_TESTS_FRONTEND_UI_SUPPORT_AUDIT_RUNNERS_H
#define KIRO_TESTS_FRONTEND_UI_SUPPORT_AUDIT_RUNNERS_H

#include "util/task_runner.h"

#include <atomic>
#include <thread>
#include <vector>

namespace sltest {

class pool_runner : public util::task_runner
{
public:
	explicit pool_runner(unsigned count, std::atomic<int> *started_count = nullptr) : m_concurrency(count), m_started(started_count) { }
	~pool_runner() override { join(); }

	bool start(task &&work) override
	{
		if (m_started)
			++*m_started;
		m_threads.emplace_back(std::move(work));
		return true;
	}
	void join() override
	{
		for (std::thread &t : m_threads)
			if (t.joinable())
				t.join();
		m_threads.clear();
	}
	unsigned concurrency() const override { return m_concurrency; }

private:
	unsigned m_concurrency;
	std::atomic<int> *m_started;
	std::vector<std::thread> m_threads;
};

} // namespace sltest

#endif
