// Task runners for the system list's tests: one runs the task at once, one
// starts a real thread when the test says or refuses to start; and a gate a
// thread waits at until another opens it. No sleeps, no timing.
#ifndef KIRO_TESTS_FRONTEND_UI_SUPPORT_RUNNERS_H
#define KIRO_TESTS_FRONTEND_UI_SUPPORT_RUNNERS_H

#include "util/task_runner.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace sltest {

class inline_runner : public util::task_runner
{
public:
	explicit inline_runner(unsigned count = 1) : m_concurrency(count) { }

	bool start(task &&work) override
	{
		++started;
		work();
		return true;
	}
	void join() override { }
	unsigned concurrency() const override { return m_concurrency; }

	std::atomic<int> started{ 0 };

private:
	unsigned m_concurrency;
};

class manual_runner : public util::task_runner
{
public:
	explicit manual_runner(bool refuse = false) : m_refuse(refuse) { }
	~manual_runner() override { join(); }

	bool start(task &&work) override
	{
		if (m_refuse)
		{
			++refused;
			return false;
		}
		++started;
		m_task = std::move(work);
		return true;
	}

	// starts the task handed to start() on a thread of its own
	void launch()
	{
		m_thread = std::thread([this] () { m_task(); finished = true; });
	}

	void join() override
	{
		if (m_thread.joinable())
			m_thread.join();
	}
	unsigned concurrency() const override { return 4; }

	std::atomic<int> started{ 0 };
	std::atomic<int> refused{ 0 };
	std::atomic<bool> finished{ false };

private:
	bool m_refuse;
	task m_task;
	std::thread m_thread;
};

class gate
{
public:
	void open()
	{
		std::lock_guard<std::mutex> guard(m_lock);
		m_open = true;
		m_signal.notify_all();
	}
	void wait()
	{
		std::unique_lock<std::mutex> lock(m_lock);
		m_signal.wait(lock, [this] () { return m_open; });
	}

private:
	std::mutex m_lock;
	std::condition_variable m_signal;
	bool m_open = false;
};

} // namespace sltest

#endif
