// The front end's start road: the standard ini files of a CD-i start with
// every file present, reading 1,000 favourites, indexing a 1 MB category file.
#include "emu/machine/emuopts.h"
#include "emu/machine/system_list.h"
#include "frontend/favorites.h"
#include "frontend/inifile.h"
#include "frontend/ui_options.h"
#include "frontend/vorn_options.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct bench_dir
{
	bench_dir() : root(fs::temp_directory_path() / ("kiro_bench_start_road_" + std::to_string(::getpid()))) { fs::create_directories(root); }
	~bench_dir() { std::error_code ec; fs::remove_all(root, ec); }
	void write(const std::string &rel, const std::string &text) const
	{
		fs::create_directories((root / rel).parent_path());
		std::ofstream(root / rel, std::ios::binary) << text;
	}
	fs::path root;
};

void standard_inis(benchmark::State &state)
{
	bench_dir dir;
	for (const char *name : { "tulk", "debug", "horizont", "console", "raster", "source/cdi", "cdimono1" })
		dir.write(std::string("ini/") + name + ".ini", "# " + std::string(name) + "\nsnapname %g/%i\nthrottle 1\nspeed 1.0\nstate_directory states\n");
	const game_driver &driver = driver_list::driver(driver_list::find("cdimono1"));
	for (auto _ : state)
	{
		emu_options options;
		options.set_default_value("inipath", (dir.root / "ini").string().c_str());
		std::ostringstream errors;
		vorn_options::parse_standard_inis(options, errors, &driver);
		benchmark::DoNotOptimize(errors);
	}
}
BENCHMARK(standard_inis)->Unit(benchmark::kMillisecond);

void favorites_load(benchmark::State &state)
{
	bench_dir dir;
	std::string text = "[ROOT_FOLDER]\n[Favorite]\n\n";
	for (int i = 0; i < 1000; ++i)
		text += "sw" + std::to_string(i) + "\nSoftware " + std::to_string(i) + "\n\n1992\nPhilips\n0\ncdrom\ncdimono1\ncdi\ncdi_cdrom\ncdrom\n0\n\n\ncdrom\n1\n";
	dir.write("ui/favorites.ini", text);
	ui_options options;
	options.set_value("ui_path", (dir.root / "ui").string().c_str(), 151);
	for (auto _ : state)
	{
		favorite_manager favorites(options);
		std::size_t n = 0;
		favorites.for_each_favorite([&n] (const ui_software_info &) { ++n; });
		if (n != 1000)
			state.SkipWithError("favourites lost");
	}
}
BENCHMARK(favorites_load)->Unit(benchmark::kMillisecond);

void category_index(benchmark::State &state)
{
	bench_dir dir;
	std::string text;
	static const char *const names[] = { "cdimono1\n", "cdimono2\n", "cdi910\n", "cdi490a\n", "unknownsystem\n" };
	for (int c = 0; text.size() < (1U << 20); ++c)
	{
		text += "[Category " + std::to_string(c) + "]\n";
		for (int i = 0; i < 200; ++i)
			text += names[i % 5];
	}
	dir.write("folders/big.ini", text);
	ui_options options;
	options.set_value("categorypath", (dir.root / "folders").string().c_str(), 151);
	for (auto _ : state)
	{
		inifile_manager index(options);
		benchmark::DoNotOptimize(index.file_count());
	}
}
BENCHMARK(category_index)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
