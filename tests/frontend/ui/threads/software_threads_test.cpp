// The software data's index worker on real threads, held at a gate: a
// search waits for it, the cache's eviction and the destructor join it, and
// a worker that cannot start leaves the index to the calling thread.
#include "frontend/ui/selector/selsoft.h"

#include "frontend/ui/support/runners.h"
#include "frontend/ui/support/software_systems.h"

#include "emu/machine/emuopts.h"
#include "frontend/ui/selector/system_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>
#include <thread>

namespace {

using data_t = ui::menu_select_software::machine_data;

// what the test sees of one worker
struct worker_state
{
	bool refuse = false;
	sltest::gate gate;
	std::atomic<bool> finished{ false };
	std::atomic<int> joins{ 0 };
	std::atomic<bool> finished_before_join{ false };
	std::atomic<int> refused{ 0 };
};

// Starts the task on a thread that waits at the state's gate; the first
// join notes whether the task had ended, then opens the gate and waits.
class gated_runner : public util::task_runner
{
public:
	explicit gated_runner(worker_state &state) : m_state(state) { }
	~gated_runner() override
	{
		if (m_thread.joinable())
		{
			m_state.gate.open();
			m_thread.join();
		}
	}

	bool start(task &&work) override
	{
		if (m_state.refuse)
		{
			++m_state.refused;
			return false;
		}
		m_thread = std::thread([this, work = std::move(work)] () {
			m_state.gate.wait();
			work();
			m_state.finished = true;
		});
		return true;
	}
	void join() override
	{
		if (++m_state.joins == 1)
			m_state.finished_before_join = m_state.finished.load();
		m_state.gate.open();
		if (m_thread.joinable())
			m_thread.join();
	}
	unsigned concurrency() const override { return 1; }

private:
	worker_state &m_state;
	std::thread m_thread;
};

struct thread_rig
{
	thread_rig()
	{
		std::vector<swtest::entry> entries;
		for (int i = 0; i < 40; ++i)
		{
			char name[16];
			std::snprintf(name, sizeof(name), "game%02d", i);
			entries.push_back({ name, std::string("Game ") + name });
		}
		dirs.write_list("cdi", "CD-i discs", entries);
		dirs.point(options);
	}

	std::shared_ptr<data_t> make(const char *system, worker_state &state)
	{
		const ui_system_info &record = records.emplace_back(swtest::system(system), int(records.size()), true);
		return std::make_shared<data_t>(record, options, dirs.at("ui"), std::make_unique<gated_runner>(state));
	}

	swtest::registered_systems systems;
	swtest::folders dirs;
	emu_options options;
	std::deque<ui_system_info> records;
};

TEST(software_index_worker, a_search_waits_for_the_worker_then_ranks)
{
	thread_rig r;
	worker_state state;
	const auto data = r.make("sys00", state);
	EXPECT_TRUE(data->index_pending());
	EXPECT_FALSE(state.finished.load()) << "held at the gate";

	const auto &results = data->find_matches("GAME07");
	EXPECT_EQ(state.joins.load(), 1);
	EXPECT_FALSE(state.finished_before_join.load()) << "the search joined a worker still running";
	EXPECT_TRUE(state.finished.load());
	EXPECT_FALSE(data->index_pending());
	ASSERT_EQ(results.size(), 40u);
	EXPECT_EQ(results[0].software.get().short_name, "game07");
	EXPECT_EQ(results[0].penalty, 0.0);

	// later searches do not join again
	data->find_matches("game01");
	EXPECT_EQ(state.joins.load(), 1);
}

TEST(software_index_worker, the_destructor_joins_a_running_worker)
{
	thread_rig r;
	worker_state state;
	{
		const auto data = r.make("sys00", state);
		EXPECT_FALSE(state.finished.load());
	}
	EXPECT_EQ(state.joins.load(), 1);
	EXPECT_FALSE(state.finished_before_join.load());
	EXPECT_TRUE(state.finished.load()) << "joined, never detached";
}

TEST(software_index_worker, a_worker_that_cannot_start_leaves_the_index_to_the_caller)
{
	thread_rig r;
	worker_state state;
	state.refuse = true;
	const auto data = r.make("sys00", state);
	EXPECT_EQ(state.refused.load(), 1);
	EXPECT_FALSE(data->index_pending()) << "built already";
	const auto &results = data->find_matches("game39");
	EXPECT_EQ(state.joins.load(), 0);
	ASSERT_EQ(results.size(), 40u);
	EXPECT_EQ(results[0].software.get().short_name, "game39");
}

TEST(software_index_worker, the_ninth_system_evicts_the_least_recently_used)
{
	thread_rig r;
	std::deque<worker_state> states(12);
	ui::menu_select_software::data_cache cache(ui::menu_select_software::DATA_CACHE_SIZE);
	int made = 0;
	const auto fetch = [&] (int i) {
		char name[8];
		std::snprintf(name, sizeof(name), "sys%02d", i);
		return ui::menu_select_software::cached_data(cache, swtest::system(name), [&] () { ++made; return r.make(name, states[std::size_t(i)]); });
	};

	// a menu keeps sys01's data while the cache drops it
	std::shared_ptr<data_t> shared;
	for (int i = 0; i < 8; ++i)
	{
		std::shared_ptr<data_t> data = fetch(i);
		if (i == 1)
			shared = data;
	}
	EXPECT_EQ(made, 8);
	EXPECT_EQ(cache.size(), 8u);
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(states[std::size_t(i)].joins.load(), 0) << i;

	// the ninth drops sys00, whose destructor joins its waiting worker
	fetch(8);
	EXPECT_EQ(made, 9);
	EXPECT_EQ(cache.size(), 8u);
	EXPECT_FALSE(cache.contains(&swtest::system("sys00")));
	EXPECT_EQ(states[0].joins.load(), 1);
	EXPECT_FALSE(states[0].finished_before_join.load());
	EXPECT_TRUE(states[0].finished.load());

	// sys01 goes next; the menu's share keeps its worker until released
	fetch(9);
	EXPECT_FALSE(cache.contains(&swtest::system("sys01")));
	EXPECT_EQ(states[1].joins.load(), 0);
	shared.reset();
	EXPECT_EQ(states[1].joins.load(), 1);
	EXPECT_TRUE(states[1].finished.load());

	// fetching again makes no data and makes the system most recent
	const auto again = fetch(2);
	EXPECT_EQ(made, 10);
	fetch(10);
	EXPECT_TRUE(cache.contains(&swtest::system("sys02")));
	EXPECT_FALSE(cache.contains(&swtest::system("sys03")));
	EXPECT_EQ(states[3].joins.load(), 1);
}

} // anonymous namespace
