// Cost of a start: vmain of the empty system with its teardown, and a load
// and unload of a disc on cdimono1 with the demo ROM set, through the
// host's entry points. Times are per start, in milliseconds.
#include "frontend/vorn.h"
#include "host/plugin/host_globals.h"
#include "host/kit/vazaziza_api.h"
#include "host/plugin/vmain.h"
#include "host/plugin/demo_rom_set.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" {
// These entry points are declared here with C linkage so that the names match the plug-in's. The
// load benchmark calls them in the order a host does: environment once, then init, load, unload
// and deinit on each pass.
void retro_set_environment(retro_environment_t);
void retro_init(void);
void retro_deinit(void);
bool retro_load_game(const struct retro_game_info *);
void retro_unload_game(void);
}

namespace fs = std::filesystem;

namespace {

// The environment callback returns a pointer into this string, so it is set before the callback is
// installed and left alone during the loop.
std::string g_system;

bool RETRO_CALLCONV environment(unsigned cmd, void *data)
{
	switch (cmd)
	{
	case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
	case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
		*static_cast<const char **>(data) = g_system.c_str();
		return true;
	case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
		return true;
	default:
		return false;
	}
}

// removed when the program ends
struct scratch_dir
{
	fs::path dir = fs::temp_directory_path() / ("kiro_bench_start_" + std::to_string(::getpid()));
	scratch_dir() { fs::create_directories(dir); }
	~scratch_dir()
	{
		std::error_code ignored;
		// The vmain benchmark makes this folder the current one, so the process steps out before
		// deleting it. Errors are ignored because a destructor must not throw.
		fs::current_path(fs::temp_directory_path(), ignored);
		fs::remove_all(dir, ignored);
	}
};

fs::path scratch()
{
	// Created on the first call and shared afterwards; static destruction removes it at exit.
	static scratch_dir const s;
	return s.dir;
}

void BM_vmain_empty(benchmark::State &state)
{
	fs::current_path(scratch());
	std::vector<std::string> args = { "kiro_cdi", "-nothrottle", "-noreadconfig" };
	std::vector<char *> argv;
	for (std::string &a : args)
		argv.push_back(a.data());
	// argv points into the strings of args, which therefore must not change or move from here on.
	std::fflush(stdout);
	for (auto _ : state)
	{
		if (vmain(int(argv.size()), argv.data()) != 0)
		{
			state.SkipWithError("the empty system did not start");
			break;
		}
		// Teardown is part of each timed start, whereas the OSD is released once after the loop.
		retro_finish();
	}
	retro_release_osd();
}
BENCHMARK(BM_vmain_empty)->Unit(benchmark::kMillisecond);

void BM_cdimono1_load_unload(benchmark::State &state)
{
	fs::path const root = scratch() / "host";
	fs::path const bios = root / "kiro_cdi/bios/cdimono1";
	copy_demo_rom_set(bios);
	fs::path const disc = root / "disc1.iso";
	// The disc is 32 blocks of 2,048 zero bytes, 65,536 in all.
	std::ofstream(disc, std::ios::binary) << std::string(2048 * 32, '\0');
	g_system = root.string();
	std::string const path = disc.string();
	// Zero initialisation leaves the data pointer null and the size 0, so the content is given by
	// path alone.
	retro_game_info info{};
	info.path = path.c_str();

	retro_set_environment(environment);
	for (auto _ : state)
	{
		retro_init();
		if (!retro_load_game(&info))
		{
			state.SkipWithError("cdimono1 did not start");
			break;
		}
		retro_unload_game();
		retro_deinit();
	}
}
BENCHMARK(BM_cdimono1_load_unload)->Unit(benchmark::kMillisecond);

} // anonymous namespace

BENCHMARK_MAIN();
