// ROM loading: a 512 KB file laid plainly and in reversed groups of two
// into its region (the manager's whole pass, verification included), and an
// emu_file open of a member in the second folder's ZIP of a two-folder
// rompath.
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/fileio.h"
#include "emu/media/romentry.h"
#include "emu/media/romload.h"
#include "util/archive/archive.h"
#include "util/archive/archive_test_support.h"
#include "util/archive/archive_test_writers.h"
#include "util/hash_collection.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Times two loads of the same 512 KB file through rom_load_manager, and the opening of a ZIP
// member through emu_file. The rows to load travel through g_rows: load_rows points it at an array
// on its own stack before configuring a machine, and the root device returns it from
// device_rom_region, so it is valid only during that call. Both load benchmarks share one fixture
// with the file and its hashes, while the open benchmark makes its own folders.
const tiny_rom_entry *g_rows = nullptr;

class bench_root : public device_t
{
public:
	bench_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	const tiny_rom_entry *device_rom_region() const override { return g_rows; }
	void device_start() override {}
};

const emu::detail::device_type_impl<bench_root> BENCH_ROOT(
		&emu::detail::create_device<bench_root>, typeid(bench_root), "bench_root", "Bench Root", "bench/rom_load.cpp",
		bench_root::unemulated_features(), bench_root::imperfect_features());

bench_root::bench_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, BENCH_ROOT, tag, owner, clock)
{
}

constexpr std::uint32_t SIZE = 0x80000;

struct rom_fixture
{
	test::scratch_dir dir{ "bench_rom_load" };
	std::string hashes;

	rom_fixture()
	{
		const test::bytes data = test::sample_data(SIZE, 5);
		// The hashes come from the generated data itself, so verification has matching values to
		// compare with.
		util::hash_collection h;
		h.compute(data.data(), data.size(), "RS");
		hashes = h.internal_string();
		std::filesystem::create_directories(dir.path / "bench_root");
		dir.write("bench_root/bios.rom", data);
	}
};

rom_fixture &roms()
{
	// Shared by both load benchmarks and kept until exit, which also keeps the hash text that the
	// rows point at alive.
	static rom_fixture f;
	return f;
}

void load_rows(benchmark::State &state, std::uint32_t file_flags)
{
	rom_fixture &f = roms();
	// The file is as long as the region and starts at offset 0, so it fills it completely. The
	// last row ends the list.
	const tiny_rom_entry rows[] = {
		{ "maincpu", { nullptr }, 0, SIZE, ROMENTRYTYPE_REGION },
		{ "bios.rom", { f.hashes.c_str() }, 0, SIZE, ROMENTRYTYPE_ROM | file_flags },
		{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END } };
	g_rows = rows;

	emu_options options;
	options.set_value("rompath", f.dir.path.string());
	game_driver driver{ BENCH_ROOT, "0", "1991", "Bench", nullptr, nullptr, nullptr, rows, nullptr, nullptr, 0, "" };
	// Copies at most one byte less than the array holds; the last byte keeps the zero from the
	// initialiser, so the name stays terminated.
	std::strncpy(driver.name, "benchrom", sizeof(driver.name) - 1);
	for (auto _ : state)
	{
		// Configuration, machine and loader are made anew on each pass, so the time covers
		// building and destroying them as well as reading the file.
		machine_config config(driver, options);
		running_machine machine(config);
		rom_load_manager loader(machine);
		if (loader.warnings())
			state.SkipWithError("the file did not verify");
		benchmark::DoNotOptimize(machine.memory().region_find(":maincpu")->base());
	}
	state.SetBytesProcessed(std::int64_t(state.iterations()) * SIZE);
}

void BM_RomLoadPlain(benchmark::State &state)
{
	load_rows(state, 0);
}
BENCHMARK(BM_RomLoadPlain)->Unit(benchmark::kMillisecond);

void BM_RomLoadGroupsOfTwoReversed(benchmark::State &state)
{
	// The group field holds the size less one, so 1 means two bytes. With the reverse flag, file
	// bytes A B C D land as B A D C.
	load_rows(state, (1U << ROM_GROUPSHIFT) | ROM_REVERSE);
}
BENCHMARK(BM_RomLoadGroupsOfTwoReversed)->Unit(benchmark::kMillisecond);

void BM_EmuFileOpenInSecondFolderZip(benchmark::State &state)
{
	test::scratch_dir dir{ "bench_rom_open" };
	// Stays empty, so the search has to fail here before it reaches the second folder.
	std::filesystem::create_directories(dir.path / "a");
	test::zip_writer w;
	test::zip_member m;
	m.name = "name.bin";
	m.data = test::sample_data(0x2000, 9);
	w.members.push_back(m);
	dir.write("b/s2.zip", w.build());
	const std::string rompath = (dir.path / "a").string() + ";" + (dir.path / "b").string();

	for (auto _ : state)
	{
		emu_file file(rompath, OPEN_FLAG_READ);
		file.set_restrict_to_media_path(1);
		// The ZIP's name without its extension stands as a folder in this path, and name.bin is
		// the member inside it.
		if (file.open("s2/name.bin"))
			state.SkipWithError("member not found");
		benchmark::DoNotOptimize(file.size());
	}
	// Runs after timing, so an archive cached by one pass can serve the next, and before dir is
	// destroyed at the end of the scope.
	util::archive_file::cache_clear();
}
BENCHMARK(BM_EmuFileOpenInSecondFolderZip)->Unit(benchmark::kMicrosecond);

} // anonymous namespace

BENCHMARK_MAIN();
