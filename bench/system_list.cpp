// The system list's build over 20,000 synthetic systems, in total and per
// stage, with built-in titles and with a names file; and the fold of one
// title into its search text.
#include "frontend/ui/support/runners.h"
#include "frontend/ui/support/system_table.h"

#include "frontend/ui/selector/system_list.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int SYSTEMS = 20000;

std::string short_name(int i)
{
	char name[16];
	std::snprintf(name, sizeof(name), "s%05d", i);
	return name;
}

// every fourth system is a clone of the parent before it
const sltest::table_source &synthetic_table()
{
	static const sltest::table_source s_table([] ()
	{
		std::vector<sltest::table_entry> entries;
		entries.push_back({ "___empty", "0", "No Driver Loaded", "VORN", "2007", 0x2008, nullptr });
		for (int i = 0; i < SYSTEMS; ++i)
		{
			sltest::table_entry e;
			e.name = short_name(i);
			e.parent = (i % 4) ? short_name(i - (i % 4)) : "0";
			e.title = "Synthetic System " + std::to_string((i * 7919) % SYSTEMS) + ((i % 4) ? " (Clone)" : "");
			e.maker = "Maker " + std::to_string(i % 300) + ((i % 2) ? " (licensed)" : "");
			e.year = std::to_string(1970 + i % 40);
			entries.push_back(std::move(e));
		}
		return entries;
	}());
	return s_table;
}

const char *const STAGE_NAMES[] = { "names", "sorted", "bios", "short", "title", "maker_title", "default_title", "maker_default", "filter_data" };

void build(benchmark::State &state, const std::string &folder, const std::string &names)
{
	const sltest::table_source &table = synthetic_table();
	std::map<unsigned, double> stage_ms;
	for (auto _ : state)
	{
		ui::system_list list(std::make_unique<sltest::inline_runner>(), table);
		auto last = std::chrono::steady_clock::now();
		list.set_stage_hook([&stage_ms, &last] (ui::system_list::available stage)
		{
			const auto now = std::chrono::steady_clock::now();
			stage_ms[stage] += std::chrono::duration<double, std::milli>(now - last).count();
			last = std::chrono::steady_clock::now();
		});
		list.cache_data(folder, names);
		benchmark::DoNotOptimize(list.sorted().data());
	}
	for (const auto &s : stage_ms)
	{
		unsigned bit = 0;
		while ((1U << bit) != s.first)
			++bit;
		state.counters[std::string("ms_") + STAGE_NAMES[bit]] = benchmark::Counter(s.second / double(state.iterations()));
	}
	state.SetItemsProcessed(state.iterations() * SYSTEMS);
}

void build_builtin_titles(benchmark::State &state)
{
	build(state, "", "");
}

void build_with_names_file(benchmark::State &state)
{
	const fs::path dir = fs::temp_directory_path() / ("kiro_bench_system_list_" + std::to_string(::getpid()));
	fs::create_directories(dir);
	{
		std::ofstream out(dir / "names.lst", std::ios::binary);
		for (int i = 0; i < SYSTEMS; ++i)
			out << short_name(i) << "\t\xe3\x82\xb7\xe3\x82\xb9\xe3\x83\x86\xe3\x83\xa0 " << i << "\tshisutemu " << i << "\n";
	}
	build(state, dir.string(), "names.lst");
	std::error_code ec;
	fs::remove_all(dir, ec);
}

void fold_one_title(benchmark::State &state)
{
	const std::string title = "CD-i 910-17P Mini-MMC (PAL) \xc3\x9c" "bersetzt";
	for (auto _ : state)
		benchmark::DoNotOptimize(ui::fold_search_text(title));
}

} // anonymous namespace

BENCHMARK(build_builtin_titles)->Unit(benchmark::kMillisecond);
BENCHMARK(build_with_names_file)->Unit(benchmark::kMillisecond);
BENCHMARK(fold_one_title)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
