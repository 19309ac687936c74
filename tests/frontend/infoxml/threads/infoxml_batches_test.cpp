// The document's batches prepared on worker threads: the same bytes for
// every thread count, the limits on running and held batches, and a
// failure that keeps the batches before it.
#include "frontend/infoxml.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/main.h"
#include "util/task_runner.h"

#include "frontend/infoxml/installed_systems.h"
#include "frontend/infoxml/listing_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern const game_driver driver____empty;

namespace {

using infoxml_test::machine_names;

// A long list of copies of the empty system, one of them optionally failing.
class test_system_list
{
public:
	explicit test_system_list(std::size_t count, int failing = -1) :
		m_installed(systems(count, failing))
	{
	}

private:
	static std::vector<game_driver> systems(std::size_t count, int failing)
	{
		std::vector<game_driver> result;
		result.reserve(count + 1);
		result.push_back(driver____empty);
		for (std::size_t i = 0; i < count; i++)
		{
			game_driver copy = driver____empty;
			std::snprintf(copy.name, sizeof(copy.name), "t%04u", unsigned(i));
			if (int(i) == failing)
				copy.machine_creator = [] (machine_config &, device_t &) { throw emu_fatalerror("broken test system"); };
			result.push_back(copy);
		}
		return result;
	}

	infoxml_test::installed_systems m_installed;
};

// Real threads with an injected thread count; each task waits a little so
// that the launch limits are reached.
class counted_runner : public util::thread_task_runner
{
public:
	counted_runner(unsigned threads, std::chrono::milliseconds delay) : m_threads(threads), m_delay(delay) {}

	bool start(task &&work) override
	{
		return util::thread_task_runner::start([this, work = std::move(work)] ()
		{
			std::this_thread::sleep_for(m_delay);
			work();
		});
	}
	unsigned concurrency() const override { return m_threads; }

private:
	unsigned m_threads;
	std::chrono::milliseconds m_delay;
};

std::string threaded_listing(unsigned threads, std::chrono::milliseconds delay, unsigned *max_running = nullptr, unsigned *max_held = nullptr)
{
	emu_options options;
	counted_runner runner(threads, delay);
	info_xml_creator creator(options, true, runner);
	creator.set_launch_hook([=] (unsigned running, unsigned held)
	{
		if (max_running)
			*max_running = std::max(*max_running, running);
		if (max_held)
			*max_held = std::max(*max_held, held);
	});
	std::ostringstream out;
	creator.output(out, info_xml_creator::filter_func(), false);
	return out.str();
}

TEST(InfoXmlBatches, SameBytesForEveryThreadCount)
{
	const test_system_list systems(45);
	const std::string one = threaded_listing(1, std::chrono::milliseconds(0));
	EXPECT_EQ(machine_names(one, false).size(), 46U);
	EXPECT_EQ(machine_names(one, false).back(), "t0044");
	for (unsigned threads : { 0U, 64U })
		EXPECT_EQ(threaded_listing(threads, std::chrono::milliseconds(1)), one) << threads << " threads";
}

TEST(InfoXmlBatches, LimitsWithNoThreadCount)
{
	// 50 batches: more than either limit
	const test_system_list systems(20 * 50 - 1);
	unsigned max_running = 0, max_held = 0;
	const std::string text = threaded_listing(0, std::chrono::milliseconds(20), &max_running, &max_held);
	EXPECT_EQ(machine_names(text, false).size(), 1000U);
	EXPECT_LE(max_running, 10U);
	EXPECT_LE(max_held, 30U);
	EXPECT_GE(max_held, max_running);
	EXPECT_EQ(max_running, 10U);
}

TEST(InfoXmlBatches, FailureAfterTheEarlierBatches)
{
	// system t0030 sits in the second batch (the first holds ___empty too)
	const test_system_list systems(45, 30);
	emu_options options;
	counted_runner runner(4, std::chrono::milliseconds(0));
	std::ostringstream out;
	try
	{
		info_xml_creator(options, true, runner).output(out, info_xml_creator::filter_func(), false);
		ADD_FAILURE() << "no error raised";
	}
	catch (const emu_fatalerror &error)
	{
		EXPECT_STREQ(error.what(), "broken test system");
	}
	const std::vector<std::string> names = machine_names(out.str(), false);
	ASSERT_EQ(names.size(), 20U);
	EXPECT_EQ(names.back(), "t0018");
}

} // anonymous namespace
