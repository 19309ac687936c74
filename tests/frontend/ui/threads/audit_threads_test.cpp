// The media audit's workers on real threads: each system audited exactly
// once, every system audited whatever the concurrency, failures kept to
// their system, and no worker left running when the audit is dropped.
#include "frontend/ui/selector/auditmenu.h"

#include "frontend/ui/selector/system_list.h"

#include "frontend/ui/support/audit_runners.h"
#include "frontend/ui/support/runners.h"
#include "frontend/ui/support/system_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// Builds a list of numbered systems on the calling thread, with one call counter for each, and
// then runs media audits over it on pool threads. The audit callbacks count their calls or return
// a chosen result, and the tests compare the counters, the progress count and the media flags once
// the run has finished or been dropped. Counters are found by driver index, which matches the
// number in the system's name.
struct audit_systems
{
	explicit audit_systems(int count)
	{
		std::vector<sltest::table_entry> entries;
		for (int i = 0; i < count; ++i)
		{
			char name[16];
			// Zero padding makes the table's sort by name agree with the number. Without it
			// "sys10" would come before "sys2", and driver_index would no longer equal i.
			std::snprintf(name, sizeof(name), "sys%04d", i);
			entries.push_back({ name, "0", std::string("System ") + name });
		}
		table = std::make_unique<sltest::table_source>(std::move(entries));
		list = std::make_unique<ui::system_list>(std::make_unique<sltest::inline_runner>(), *table);
		list->cache_data("", "");
		// Atomic, so that if two workers did audit the same system at once, both calls would be
		// counted.
		calls = std::make_unique<std::atomic<int>[]>(std::size_t(count));
	}

	std::size_t index(const ui_system_info &info) const { return std::size_t(info.driver_index); }

	// Declared before the list, which reads from it, so that it is destroyed after the list.
	std::unique_ptr<sltest::table_source> table;
	std::unique_ptr<ui::system_list> list;
	std::unique_ptr<std::atomic<int>[]> calls;
};

TEST(audit_workers, EachSystemOnceWithFourWorkers)
{
	audit_systems s(300);
	std::atomic<int> started{ 0 };
	sltest::pool_runner runner(4, &started);
	{
		ui::media_audit_run run(s.list->sorted(), runner, [&s] (const ui_system_info &info) {
			++s.calls[s.index(info)];
			// Systems 0, 3, 6 and so on report missing media, so both results are checked when the
			// flags are compared below.
			return info.driver_index % 3 != 0;
		});
		run.start(false);
		EXPECT_TRUE(run.finish());
		EXPECT_EQ(run.workers(), 4u);
		EXPECT_EQ(run.done(), 300u);
	}
	EXPECT_EQ(started.load(), 4);
	for (int i = 0; i < 300; ++i)
		EXPECT_EQ(s.calls[std::size_t(i)].load(), 1) << i;
	for (const ui_system_info &info : s.list->sorted())
		EXPECT_EQ(info.media_present, info.driver_index % 3 != 0);
}

TEST(audit_workers, UnknownConcurrencyStillAuditsEverySystem)
{
	audit_systems s(50);
	sltest::pool_runner runner(0);
	ui::media_audit_run run(s.list->sorted(), runner, [&s] (const ui_system_info &info) { ++s.calls[s.index(info)]; return true; });
	run.start(false);
	EXPECT_TRUE(run.finish());
	// A runner reporting a concurrency of 0 still gets one worker.
	EXPECT_EQ(run.workers(), 1u);
	for (int i = 0; i < 50; ++i)
		EXPECT_EQ(s.calls[std::size_t(i)].load(), 1);
}

TEST(audit_workers, AThrowingAuditMarksOnlyItsSystem)
{
	audit_systems s(40);
	// Set beforehand, so a false flag on system 7 can only come from its failed audit.
	for (ui_system_info &info : s.list->records())
		info.media_present = true;
	sltest::pool_runner runner(3);
	ui::media_audit_run run(s.list->sorted(), runner, [] (const ui_system_info &info) -> bool {
		if (info.driver_index == 7)
			throw std::runtime_error("broken");
		return true;
	});
	run.start(false);
	EXPECT_TRUE(run.finish());
	// The audit that threw counts as done too.
	EXPECT_EQ(run.done(), 40u);
	for (const ui_system_info &info : s.list->sorted())
		EXPECT_EQ(info.media_present, info.driver_index != 7);
}

TEST(audit_workers, UnavailableOnlyLeavesTheOthers)
{
	audit_systems s(30);
	// The 15 even systems start as available, so a run started with true audits just the 15 odd
	// ones.
	for (ui_system_info &info : s.list->records())
		info.media_present = info.driver_index % 2 == 0;
	sltest::pool_runner runner(4);
	ui::media_audit_run run(s.list->sorted(), runner, [&s] (const ui_system_info &info) { ++s.calls[s.index(info)]; return true; });
	run.start(true);
	EXPECT_TRUE(run.finish());
	EXPECT_EQ(run.done(), 15u);
	for (int i = 0; i < 30; ++i)
		EXPECT_EQ(s.calls[std::size_t(i)].load(), i % 2 ? 1 : 0);
}

TEST(audit_workers, DroppingTheAuditCancelsAndJoins)
{
	audit_systems s(400);
	sltest::pool_runner runner(4);
	// The counter and the gate are declared outside the block because the workers use them by
	// reference until the run is destroyed.
	std::atomic<int> audited{ 0 };
	sltest::gate first;
	{
		ui::media_audit_run run(s.list->sorted(), runner, [&] (const ui_system_info &) {
			// The atomic increment gives the value 1 to a single worker, so the gate is opened
			// once, when an audit is certainly under way.
			if (++audited == 1)
				first.open();
			// Slows the audit: 400 systems on 4 workers need about 100 ms, which leaves time to
			// drop the run midway.
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
			return true;
		});
		run.start(false);
		first.wait();
		// the audit is running; dropping it must stop and join its workers
	}
	const int after = audited.load();
	// Fewer than 400 shows that the drop cancelled the remaining work instead of finishing it.
	EXPECT_LT(after, 400);
	// nothing runs any more
	std::this_thread::yield();
	EXPECT_EQ(audited.load(), after);
}

} // namespace
