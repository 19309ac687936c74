// The software selector's data of one system over a 3,000-entry software
// list (records, parents, order, availability and the search index), and
// one ranking of every record against a 5-character search.
#include "frontend/ui/support/runners.h"
#include "frontend/ui/support/software_systems.h"

#include "emu/machine/emuopts.h"
#include "frontend/ui/selector/selsoft.h"
#include "frontend/ui/selector/system_list.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int ENTRIES = 3000;

using data_t = ui::menu_select_software::machine_data;

struct bench_lists
{
	bench_lists()
	{
		static const char *const words[] = { "Quest", "Voyage", "Jazz", "Atlas", "Tales", "Golf", "Chess", "Kids" };
		std::vector<swtest::entry> entries;
		for (int i = 0; i < ENTRIES; ++i)
		{
			char name[16];
			std::snprintf(name, sizeof(name), "t%04d", i);
			swtest::entry e{ name, std::string(words[i % 8]) + " " + std::to_string(i * 7919 % 10000) };
			// every fifth a clone of the entry before
			if (i % 5 == 4)
			{
				char parent[16];
				std::snprintf(parent, sizeof(parent), "t%04d", i - 1);
				e.cloneof = parent;
			}
			e.info = { { "developer", words[(i / 8) % 8] } };
			if (i % 3 == 0)
				e.info.emplace_back("alt_title", std::string("The ") + words[(i + 3) % 8]);
			entries.push_back(std::move(e));
		}
		dirs.write_list("cdi", "CD-i discs", entries);
		for (int i = 0; i < ENTRIES; i += 4)
		{
			char name[32];
			std::snprintf(name, sizeof(name), "roms/cdi/t%04d.zip", i);
			dirs.write(name, "x");
		}
		dirs.point(options);
		record = ui_system_info(swtest::system("sys00"), 0, true);
	}

	std::unique_ptr<data_t> make()
	{
		return std::make_unique<data_t>(record, options, dirs.at("ui"), std::make_unique<sltest::inline_runner>());
	}

	swtest::registered_systems systems;
	swtest::folders dirs;
	emu_options options;
	ui_system_info record;
};

bench_lists &lists()
{
	static bench_lists s_lists;
	return s_lists;
}

// the list file is read each time: its parse is part of the data's build
void BM_BuildData(benchmark::State &state)
{
	bench_lists &l = lists();
	for (auto _ : state)
	{
		auto data = l.make();
		benchmark::DoNotOptimize(data->swinfo().size());
	}
	state.counters["records"] = double(l.make()->swinfo().size());
}
BENCHMARK(BM_BuildData)->Unit(benchmark::kMillisecond);

void BM_RankSearch(benchmark::State &state)
{
	const auto data = lists().make();
	for (auto _ : state)
	{
		const auto &results = data->find_matches("voyag");
		benchmark::DoNotOptimize(results.front().penalty);
	}
}
BENCHMARK(BM_RankSearch)->Unit(benchmark::kMicrosecond);

} // anonymous namespace

BENCHMARK_MAIN();
