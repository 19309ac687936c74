// The file selector over a folder of 2,000 files: listing and sorting it,
// and type-ahead through it.
#include "frontend/ui/media/filesel.h"

#include "frontend/ui/menu_fixture.h"
#include "util/text/strformat.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

// Calls the selector's list building and event handling directly, so no frame is drawn in the
// timed loops.
class bench_selector : public ui::menu_file_selector
{
public:
	using ui::menu_file_selector::menu_file_selector;

	void list()
	{
		reset(RESET_SELECT_FIRST);
		float top = 0.0f, bottom = 0.0f;
		populate(top, bottom);
	}
	void type(char32_t ch)
	{
		event ev;
		ev.key = ui::UI_SPECIAL;
		ev.unichar = ch;
		handle(&ev);
	}
	void cancel()
	{
		event ev;
		ev.key = ui::UI_CANCEL;
		handle(&ev);
	}
};

struct rig_and_folder
{
	menutest::menu_rig rig;
	std::string folder, file;
	bench_selector::result result = bench_selector::result::INVALID;

	rig_and_folder()
	{
		rig.start();
		const std::filesystem::path base = rig.rig.dir.path / "many";
		std::filesystem::create_directories(base);
		// 7919 and 2000 share no factor, so the 2000 numbers are all different and the files are
		// created out of order. An odd i gives an odd number: 1 makes Disc1919.bin, 2 makes
		// game1838.bin.
		for (int i = 0; i < 2000; ++i)
			std::ofstream(base / util::string_format("%s%04d.bin", (i & 1) ? "Disc" : "game", (i * 7919) % 2000)) << "x";
		folder = base.string();
	}
};

rig_and_folder &setup()
{
	// Built at the first call and shared by both benchmarks, so the folder is written once and
	// outside the timed loops.
	static rig_and_folder r;
	return r;
}

void filesel_populate_2000(benchmark::State &state)
{
	rig_and_folder &r = setup();
	bench_selector menu(r.rig.ui(), r.rig.container(), nullptr, r.folder, r.file, true, true, true, r.result);
	for (auto _ : state)
	{
		menu.list();
		benchmark::DoNotOptimize(menu.entries().size());
	}
}
BENCHMARK(filesel_populate_2000)->Unit(benchmark::kMicrosecond);

void filesel_typeahead_2000(benchmark::State &state)
{
	rig_and_folder &r = setup();
	bench_selector menu(r.rig.ui(), r.rig.container(), nullptr, r.folder, r.file, true, true, true, r.result);
	menu.list();
	// eight characters, each a scan of the list, then the text cleared
	for (auto _ : state)
	{
		// The range covers the literal's closing zero as well, which the test skips. Only Disc
		// files have odd numbers, so the last 9 completes no file name.
		for (char32_t ch : U"game1999")
			if (ch)
				menu.type(ch);
		// Without this the next pass would add its characters to the old text.
		menu.cancel();
		benchmark::DoNotOptimize(menu.selected_index());
	}
}
BENCHMARK(filesel_typeahead_2000)->Unit(benchmark::kMicrosecond);

} // anonymous namespace

BENCHMARK_MAIN();
