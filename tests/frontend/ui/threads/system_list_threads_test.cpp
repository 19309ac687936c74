// The system list's builder thread: stages published in order, readers
// waiting only for their stage, resets while the builder runs, runners that
// cannot start a thread, a builder that fails. Threads are held on gates by
// the after-stage hook; nothing sleeps or times out.
#include "emu/machine/device_fixture.h"
#include "frontend/ui/support/runners.h"
#include "frontend/ui/support/system_table.h"

#include "frontend/ui/selector/system_list.h"
#include "frontend/ui_options.h"
#include "frontend/vorn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using ui::system_list;
using sltest::gate;
using sltest::inline_runner;
using sltest::manual_runner;

constexpr system_list::available ALL = system_list::READY_ALL;

// Records the published stages and holds the builder at chosen ones until
// the test releases it.
class stage_holder
{
public:
	explicit stage_holder(std::initializer_list<unsigned> holds)
	{
		for (unsigned stage : holds)
			m_holds[stage];
	}

	system_list::stage_hook hook()
	{
		return [this] (system_list::available stage)
		{
			{
				std::lock_guard<std::mutex> guard(m_lock);
				m_order.push_back(stage);
			}
			const auto found = m_holds.find(stage);
			if (found != m_holds.end())
			{
				found->second.arrived.open();
				found->second.release.wait();
			}
		};
	}

	void wait_arrival(unsigned stage) { m_holds.at(stage).arrived.wait(); }
	void release(unsigned stage) { m_holds.at(stage).release.open(); }
	void release_all()
	{
		for (auto &hold : m_holds)
			hold.second.release.open();
	}

	std::vector<unsigned> order()
	{
		std::lock_guard<std::mutex> guard(m_lock);
		return m_order;
	}

private:
	struct hold
	{
		gate arrived;
		gate release;
	};

	std::mutex m_lock;
	std::vector<unsigned> m_order;
	std::map<unsigned, hold> m_holds;
};

// a list over the test table whose builder starts when the test launches it
class held_build : public ::testing::Test
{
protected:
	held_build() :
		runner(new manual_runner()),
		list(std::unique_ptr<util::task_runner>(runner), table)
	{
	}

	~held_build() override
	{
		// the builder may still be held: let it go and wait for it
		if (holder)
			holder->release_all();
		list.reset_cache();
	}

	void start(std::initializer_list<unsigned> holds)
	{
		holder = std::make_unique<stage_holder>(holds);
		list.set_stage_hook(holder->hook());
		list.cache_data("", "");
		runner->launch();
	}

	stage_holder &hold() { return *holder; }

	const sltest::table_source table{ sltest::test_entries() };
	// outlives the list, whose builder calls it
	std::unique_ptr<stage_holder> holder;
	manual_runner *runner;
	system_list list;
};

std::vector<unsigned> publication_order()
{
	return { 0x004, 0x001, 0x002, 0x100, 0x008, 0x010, 0x020, 0x040, 0x080 };
}

TEST(system_list_threads, inline_build_has_every_stage_and_the_programs_records)
{
	auto *runner = new inline_runner();
	system_list list(std::unique_ptr<util::task_runner>(runner), ui::system_source::drivers());
	std::vector<unsigned> order;
	list.set_stage_hook([&order] (system_list::available stage) { order.push_back(stage); });

	list.cache_data(ui_options());
	EXPECT_TRUE(list.has_stages(ALL));
	EXPECT_EQ(publication_order(), order);
	list.cache_data(ui_options());
	EXPECT_EQ(1, runner->started.load());

	// ___empty is not listed; the titles order the rest
	EXPECT_EQ((std::vector<std::string>{ "cdimono1", "cdimono2", "cdi490a", "cdi910" }), sltest::sorted_names(list));
	EXPECT_EQ(std::vector<std::string>{ "Philips" }, list.filter_sets().manufacturers());
	EXPECT_EQ(std::vector<std::string>{ "1991" }, list.filter_sets().years());
	EXPECT_EQ(0, list.bios_roots());
	EXPECT_EQ(5U, list.records().size());

	// no names file: built-in titles, no default-title texts
	for (const ui_system_info &info : list.sorted())
	{
		EXPECT_EQ(std::string(info.driver->type.fullname()), info.title);
		EXPECT_TRUE(info.search_default_title.empty()) << info.driver->name;
		EXPECT_TRUE(info.search_maker_default_title.empty()) << info.driver->name;
	}
	const ui_system_info &cdi490a = list.sorted()[2];
	EXPECT_EQ(U"cd-i 490", cdi490a.search_title);
	EXPECT_EQ(U"cdi490a", cdi490a.search_short_name);
	EXPECT_EQ(U"philips cd-i 490", cdi490a.search_maker_title);
}

TEST_F(held_build, held_after_the_bios_count_the_names_are_not_ready)
{
	start({ 0x004 });
	hold().wait_arrival(0x004);
	EXPECT_TRUE(list.has_stages(system_list::READY_BIOS_COUNT));
	EXPECT_FALSE(list.has_stages(system_list::READY_NAMES));
	EXPECT_EQ(1, list.bios_roots());
	hold().release(0x004);
	list.wait_available(ALL);
	// the hook runs after each publication: the last one is recorded once
	// the builder has ended
	runner->join();
	EXPECT_EQ(publication_order(), hold().order());
}

TEST_F(held_build, a_waiter_returns_when_its_stage_is_published)
{
	start({ 0x001, 0x002 });
	hold().wait_arrival(0x001);

	std::atomic<bool> returned{ false };
	std::atomic<bool> sorted_then{ false };
	std::thread waiter([this, &returned, &sorted_then] ()
	{
		list.wait_available(system_list::READY_SORTED);
		sorted_then = list.has_stages(system_list::READY_SORTED);
		returned = true;
	});
	EXPECT_FALSE(returned.load());
	EXPECT_FALSE(list.has_stages(system_list::READY_SORTED));

	// the builder stops again right after publishing the sorted list, and the
	// waiter is back while it is held there
	hold().release(0x001);
	hold().wait_arrival(0x002);
	waiter.join();
	EXPECT_TRUE(returned.load());
	EXPECT_TRUE(sorted_then.load());
	EXPECT_FALSE(list.has_stages(system_list::READY_FILTER_DATA));
	EXPECT_EQ((std::vector<unsigned>{ 0x004, 0x001, 0x002 }), hold().order());

	hold().release(0x002);
	list.wait_available(ALL);
}

TEST_F(held_build, held_before_the_search_stages_none_is_set)
{
	start({ 0x100 });
	hold().wait_arrival(0x100);
	EXPECT_TRUE(list.has_stages(system_list::available(0x107)));
	EXPECT_FALSE(list.has_stages(system_list::READY_SEARCH_SHORT_NAME));
	EXPECT_FALSE(list.has_stages(system_list::READY_SEARCH_TITLE));
	hold().release(0x100);
	list.wait_available(ALL);
}

class temp_folder
{
public:
	temp_folder()
	{
		const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
		path = std::filesystem::temp_directory_path() / (std::string("kiro_sl_") + info->name() + "_" + std::to_string(::getpid()));
		std::filesystem::remove_all(path);
		std::filesystem::create_directories(path);
	}
	~temp_folder()
	{
		std::error_code ec;
		std::filesystem::remove_all(path, ec);
	}
	void write(const std::string &name, const std::string &text) const
	{
		std::ofstream out(path / name, std::ios::binary);
		out << text;
	}

	std::filesystem::path path;
};

TEST_F(held_build, reset_while_held_waits_for_the_builder_then_empties_everything)
{
	start({ 0x004 });
	hold().wait_arrival(0x004);

	std::atomic<bool> reset_done{ false };
	std::atomic<bool> builder_ended_first{ false };
	std::thread resetter([this, &reset_done, &builder_ended_first] ()
	{
		list.reset_cache();
		builder_ended_first = runner->finished.load();
		reset_done = true;
	});
	EXPECT_FALSE(reset_done.load());
	hold().release(0x004);
	resetter.join();
	EXPECT_TRUE(builder_ended_first.load());

	for (unsigned bit = 1; bit <= 0x100; bit <<= 1)
		EXPECT_FALSE(list.has_stages(system_list::available(bit))) << bit;
	EXPECT_TRUE(list.records().empty());
	EXPECT_TRUE(list.sorted().empty());
	EXPECT_EQ(0, list.bios_roots());
	EXPECT_TRUE(list.filter_sets().manufacturers().empty());
	EXPECT_TRUE(list.filter_sets().years().empty());
	EXPECT_TRUE(list.filter_sets().filters().empty());

	// the next start builds again, with the names file now given
	temp_folder folder;
	folder.write("names.lst", "parent\tTranslated Parent\n");
	list.cache_data(folder.path.string(), "names.lst");
	runner->launch();
	list.wait_available(ALL);
	EXPECT_EQ(2, runner->started.load());
	const int parent = table.find("parent");
	EXPECT_EQ("Translated Parent", list.records()[parent].title);
	EXPECT_EQ(U"zeta parent", list.records()[parent].search_default_title);
	list.reset_cache();
}

TEST(system_list_threads, every_concurrency_count_gives_one_task_and_the_same_list)
{
	std::vector<std::vector<std::string>> results;
	for (unsigned count : { 0U, 1U, 8U })
	{
		const sltest::table_source table(sltest::test_entries());
		auto *runner = new inline_runner(count);
		system_list list(std::unique_ptr<util::task_runner>(runner), table);
		list.cache_data("", "");
		EXPECT_EQ(1, runner->started.load()) << count;
		EXPECT_EQ(std::max(1U, count), runner->worker_count());
		EXPECT_TRUE(list.has_stages(ALL));
		std::vector<std::string> result = sltest::sorted_names(list);
		result.insert(result.end(), list.filter_sets().manufacturers().begin(), list.filter_sets().manufacturers().end());
		results.push_back(result);
	}
	EXPECT_EQ(results[0], results[1]);
	EXPECT_EQ(results[0], results[2]);
}

TEST(system_list_threads, a_runner_that_refuses_builds_on_the_calling_thread)
{
	const sltest::table_source table(sltest::test_entries());
	auto *runner = new manual_runner(true);
	system_list list(std::unique_ptr<util::task_runner>(runner), table);
	list.cache_data("", "");
	EXPECT_EQ(1, runner->refused.load());
	EXPECT_TRUE(list.has_stages(ALL));
	EXPECT_EQ(10U, list.sorted().size());
	list.cache_data("", "");
	EXPECT_EQ(1, runner->refused.load());
}

TEST(system_list_threads, a_failing_source_gives_one_error_and_every_stage)
{
	const sltest::table_source table(sltest::test_entries());
	const sltest::throwing_source source(table, 2);
	system_list list(std::make_unique<inline_runner>(), source);
	devtest::capture_output capture;
	list.cache_data("", "");
	EXPECT_TRUE(list.has_stages(ALL));
	EXPECT_EQ(std::vector<std::string>{ "Error building the system list: record unreadable\n" }, capture.on(OSD_OUTPUT_CHANNEL_ERROR));
	EXPECT_TRUE(capture.on(OSD_OUTPUT_CHANNEL_WARNING).empty());
	list.reset_cache();
	EXPECT_TRUE(list.records().empty());
}

// The builder warns from its thread while this one pushes and pops message
// handlers: the handler stack's lock keeps both apart.
TEST(system_list_threads, warnings_from_the_builder_meet_handler_changes)
{
	temp_folder folder;
	std::string names;
	for (int i = 0; i < 50; ++i)
		names += "parent\tTitle " + std::to_string(i) + "\n";
	folder.write("names.lst", names);

	const sltest::table_source table(sltest::test_entries());
	auto *runner = new manual_runner();
	system_list list(std::unique_ptr<util::task_runner>(runner), table);
	devtest::capture_output outer;
	list.cache_data(folder.path.string(), "names.lst");
	runner->launch();
	std::size_t warnings = 0;
	while (!list.has_stages(ALL))
	{
		devtest::capture_output inner;
		inner.release();
		warnings += inner.on(OSD_OUTPUT_CHANNEL_WARNING).size();
	}
	list.reset_cache();
	// each of the 49 refused titles reached whichever handler was on top
	warnings += outer.on(OSD_OUTPUT_CHANNEL_WARNING).size();
	EXPECT_EQ(49U, warnings);
}

TEST(system_list_threads, two_threads_starting_at_once_start_one_build)
{
	const sltest::table_source table(sltest::test_entries());
	auto *runner = new manual_runner();
	system_list list(std::unique_ptr<util::task_runner>(runner), table);
	std::thread other([&list] () { list.cache_data("", ""); });
	list.cache_data("", "");
	other.join();
	EXPECT_EQ(1, runner->started.load());
	runner->launch();
	list.wait_available(ALL);
	EXPECT_EQ(10U, list.sorted().size());
}

// Notes, in a place that outlives the list, whether the list joined its
// runner and whether the builder had ended by then. The runner's own
// destructor joins without noting it.
class noting_runner : public manual_runner
{
public:
	struct notes
	{
		std::atomic<bool> joined{ false };
		std::atomic<bool> builder_ended{ false };
	};
	explicit noting_runner(notes &n) : m_notes(n) { }

	void join() override
	{
		manual_runner::join();
		m_notes.builder_ended = finished.load();
		m_notes.joined = true;
	}

private:
	notes &m_notes;
};

TEST(system_list_threads, destroying_a_list_waits_for_its_builder)
{
	// nothing waits for the stages: the builder is held after its first one
	// while another thread destroys the list
	stage_holder holder({ 0x004 });
	noting_runner::notes notes;
	const sltest::table_source table(sltest::test_entries());
	auto *runner = new noting_runner(notes);
	auto list = std::make_unique<system_list>(std::unique_ptr<util::task_runner>(runner), table);
	list->set_stage_hook(holder.hook());
	list->cache_data("", "");
	runner->launch();
	holder.wait_arrival(0x004);

	std::atomic<bool> destroyed{ false };
	std::thread destroyer([&list, &destroyed] ()
	{
		list.reset();
		destroyed = true;
	});
	EXPECT_FALSE(destroyed.load());
	holder.release(0x004);
	destroyer.join();
	// the destructor joined the builder, which had run to its end
	EXPECT_TRUE(notes.joined.load());
	EXPECT_TRUE(notes.builder_ended.load());
	EXPECT_EQ(publication_order(), holder.order());
}

TEST(system_list_threads, the_production_runner_builds_the_programs_table)
{
	system_list &list = system_list::instance();
	list.cache_data(ui_options());
	list.wait_available(ALL);
	EXPECT_EQ((std::vector<std::string>{ "cdimono1", "cdimono2", "cdi490a", "cdi910" }), sltest::sorted_names(list));
	// the front end's teardown: no builder outlives it
	list.reset_cache();
	EXPECT_FALSE(list.has_stages(system_list::READY_BIOS_COUNT));
}

TEST(system_list_threads, the_front_ends_teardown_resets_the_cache)
{
	system_list &list = system_list::instance();
	list.cache_data(ui_options());
	free_man();
	EXPECT_FALSE(list.has_stages(system_list::READY_BIOS_COUNT));
	EXPECT_TRUE(list.records().empty());
}

} // anonymous namespace
