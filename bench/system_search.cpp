// The system selector's search over 20,000 synthetic systems (one ranking
// of every record against a 6-character search), and the load of a 48 x 48
// PNG icon from an icon file.
#include "frontend/ui/support/ico_maker.h"
#include "frontend/ui/support/runners.h"
#include "frontend/ui/support/system_table.h"

#include "frontend/ui/selector/icorender.h"
#include "frontend/ui/selector/selgame.h"
#include "frontend/ui/selector/system_list.h"
#include "host/services/osd_file.h"
#include "util/files/core_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int SYSTEMS = 20000;

const sltest::table_source &synthetic_table()
{
	static const sltest::table_source s_table([] ()
	{
		static const char *const makers[] = { "Philips", "Acme", "Magnavox", "Sony", "Kiro" };
		std::vector<sltest::table_entry> entries;
		entries.push_back({ "___empty", "0", "No Driver Loaded", "VORN", "2007", 0x2008, nullptr });
		for (int i = 0; i < SYSTEMS; ++i)
		{
			char name[16];
			std::snprintf(name, sizeof(name), "s%05d", i);
			entries.push_back({ name, "0", std::string("Interactive Title ") + std::to_string(i * 7919 % 100000),
					makers[i % 5], "1991", 0x10, nullptr });
		}
		return entries;
	}());
	return s_table;
}

ui::system_list &built_list()
{
	static ui::system_list s_list(std::make_unique<sltest::inline_runner>(), synthetic_table());
	if (!s_list.started())
		s_list.cache_data("", "");
	return s_list;
}

void BM_RankSearch(benchmark::State &state)
{
	ui::system_list &list = built_list();
	std::vector<ui::search_result> results;
	for (const ui_system_info &info : list.sorted())
		results.emplace_back(1.0, std::cref(info));
	const std::u32string key = ui::fold_search_text("titl42");
	const unsigned fields = ui::system_list::READY_SEARCH_SHORT_NAME | ui::system_list::READY_SEARCH_TITLE
			| ui::system_list::READY_SEARCH_MAKER_TITLE | ui::system_list::READY_SEARCH_DEFAULT_TITLE
			| ui::system_list::READY_SEARCH_MAKER_DEFAULT_TITLE;
	for (auto _ : state)
	{
		ui::rank_search_results(results, key, fields);
		benchmark::DoNotOptimize(results.front().first);
	}
	state.counters["systems"] = double(results.size());
}
BENCHMARK(BM_RankSearch)->Unit(benchmark::kMillisecond);

void BM_LoadIcon48(benchmark::State &state)
{
	const std::vector<std::uint8_t> bytes = icotest::ico_bytes({
			icotest::png_image(16, 16, 32), icotest::png_image(32, 32, 32), icotest::png_image(48, 48, 32, 0xff336699) });
	util::core_file::ptr file;
	if (util::core_file::open_ram(bytes.data(), bytes.size(), OPEN_FLAG_READ, file))
	{
		state.SkipWithError("no file");
		return;
	}
	bitmap_argb32 bitmap;
	for (auto _ : state)
	{
		ui::render_load_ico_highest_detail(*file, bitmap);
		benchmark::DoNotOptimize(bitmap.valid());
	}
	if (bitmap.width() != 48)
		state.SkipWithError("wrong image");
}
BENCHMARK(BM_LoadIcon48)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
