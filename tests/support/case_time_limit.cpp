// Ends a GoogleTest program whose case runs past its time limit, naming the
// case (or the suite, when its set-up or tear-down hangs). CTest runs each
// program whole as one test, so its own time limit would end a hung program
// without saying which case hung.
//
// KIRO_CASE_TIME_LIMIT bounds each case and KIRO_PROGRAM_TIME_LIMIT the
// whole run (seconds; CTest sets both, the second a little under its own
// limit). Without them nothing is watched: a program run by hand, perhaps
// in a debugger, is never ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using watch_clock = std::chrono::steady_clock;
constexpr auto never = watch_clock::time_point::max();

// A positive number of seconds from the environment; 0 when unset or not one.
double seconds_from(char const *variable)
{
	char const *const text = std::getenv(variable);
	if (!text || !*text)
		return 0;
	char *end = nullptr;
	double const value = std::strtod(text, &end);
	if (*end || !(value > 0) || value > 1e7)
	{
		std::fprintf(stderr, "%s=%s is not a number of seconds; ignored\n", variable, text);
		return 0;
	}
	return value;
}

watch_clock::duration span(double seconds)
{
	return std::chrono::duration_cast<watch_clock::duration>(std::chrono::duration<double>(seconds));
}

class case_time_limit : public testing::EmptyTestEventListener
{
public:
	case_time_limit(double case_limit, double program_limit)
		: m_case_limit(case_limit), m_program_limit(program_limit)
		, m_program_end(program_limit ? watch_clock::now() + span(program_limit) : never)
	{
	}

	void OnTestProgramStart(testing::UnitTest const &) override
	{
		m_watcher = std::thread([this] { watch(); });
	}

	// A suite's set-up and tear-down, and its fixture's work between cases,
	// count as one case of the suite's own.
	void OnTestSuiteStart(testing::TestSuite const &suite) override
	{
		std::lock_guard const lock(m_mutex);
		m_suite = suite.name();
		running(m_suite + ", outside its cases");
	}

	void OnTestStart(testing::TestInfo const &info) override
	{
		std::lock_guard const lock(m_mutex);
		m_last_case = std::string(info.test_suite_name()) + "." + info.name();
		running(m_last_case);
	}

	void OnTestEnd(testing::TestInfo const &) override
	{
		std::lock_guard const lock(m_mutex);
		running(m_suite + ", outside its cases");
	}

	// The watcher wakes at the old deadline and finds nothing running.
	void OnTestSuiteEnd(testing::TestSuite const &) override
	{
		std::lock_guard const lock(m_mutex);
		m_running.clear();
		m_case_end = never;
	}

	void OnTestProgramEnd(testing::UnitTest const &) override
	{
		{
			std::lock_guard const lock(m_mutex);
			m_stop = true;
			m_wake.notify_one();
		}
		if (m_watcher.joinable())
			m_watcher.join();
	}

private:
	void running(std::string const &what)
	{
		m_running = what;
		m_case_end = m_case_limit ? watch_clock::now() + span(m_case_limit) : never;
		m_wake.notify_one();
	}

	void watch()
	{
		std::unique_lock lock(m_mutex);
		while (!m_stop)
		{
			auto const now = watch_clock::now();
			if (now >= m_case_end)
				end_program(m_running + " (still running after " + seconds(m_case_limit) + ", the limit of one case)");
			if (now >= m_program_end)
			{
				std::string const why = "the program reached its limit of " + seconds(m_program_limit);
				if (!m_running.empty())
					end_program(m_running + " (still running when " + why + ")");
				end_program("the program outside its suites, "
						+ (m_last_case.empty() ? "before the first case" : "after " + m_last_case) + " (" + why + ")");
			}
			auto const until = std::min(m_case_end, m_program_end);
			if (until == never)
				m_wake.wait(lock);
			else
				m_wake.wait_until(lock, until);
		}
	}

	static std::string seconds(double value)
	{
		char text[32];
		std::snprintf(text, sizeof(text), "%g s", value);
		return text;
	}

	// In the form of gtest's own failure lines, so that the summaries that
	// collect those list it too. Written unbuffered: the hung case may hold
	// anything, so the line goes out before the flush that could block.
	[[noreturn]] static void end_program(std::string const &what)
	{
		std::string const line = "\n[  FAILED  ] " + what + "\n";
		for (std::size_t done = 0; done < line.size();)
		{
			ssize_t const n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
			if (n <= 0)
				break;
			done += std::size_t(n);
		}
		std::fflush(nullptr);
		std::_Exit(1);
	}

	double const m_case_limit;
	double const m_program_limit;
	std::mutex m_mutex;
	std::condition_variable m_wake;
	std::thread m_watcher;
	std::string m_suite;
	std::string m_last_case;
	std::string m_running;   // what the limit of one case bounds now; empty: nothing
	bool m_stop = false;
	watch_clock::time_point m_case_end = never;
	watch_clock::time_point const m_program_end;
};

// Installed before main: the program's clock starts with the process, as
// CTest's does. gtest owns the listener from here on.
[[maybe_unused]] bool const installed = [] {
	double const case_limit = seconds_from("KIRO_CASE_TIME_LIMIT");
	double const program_limit = seconds_from("KIRO_PROGRAM_TIME_LIMIT");
	if (case_limit || program_limit)
		testing::UnitTest::GetInstance()->listeners().Append(new case_time_limit(case_limit, program_limit));
	return true;
}();

} // anonymous namespace
