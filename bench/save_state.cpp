// Save-state throughput over about 1 MB of state: two 512 KB blocks and
// 2,000 small items, as buffer, file and rewinder snapshot.
#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/emuopts.h"
#include "emu/state/save.h"
#include "emu/machine/system_list.h"
#include "util/files/core_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

// Times saving and restoring one shared state through a memory buffer, a file and the rewinder.
// The first call of rig() builds the machine, fills the blocks and registers them with the save
// manager; all the benchmarks then work on that one object, so its contents carry over between
// them. Registration has to be finished before the state size is read, because the common buffer
// is sized from it. That buffer's size also gives each benchmark its bytes per pass.
class bench_root;
// Declared ahead because the constructor of bench_root_device names it before the macro below
// defines it.
extern const emu::detail::device_type_impl<bench_root> BENCH_ROOT;

namespace {

class bench_root_device : public device_t
{
public:
	bench_root_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		device_t(mconfig, BENCH_ROOT, tag, owner, clock)
	{
	}

protected:
	void device_start() override {}
};

} // anonymous namespace

// The inherited constructor keeps the access it has in the base, so it stays public although the
// using line stands in the private part.
class bench_root : public bench_root_device
{
	using bench_root_device::bench_root_device;
};

DEFINE_DEVICE_TYPE(BENCH_ROOT, bench_root, "benchroot", "Bench Root")

namespace {

const game_driver bench_driver = { BENCH_ROOT, "0", "1991", "Bench", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
		machine_flags::SUPPORTS_SAVE, "benchroot" };

struct state_rig
{
	state_rig() : config(bench_driver, options_with_rewind()), machine(config), save(machine)
	{
		std::mt19937 gen(1234);
		for (auto &b : big_a)
			b = std::uint8_t(gen());
		for (auto &b : big_b)
			b = std::uint8_t(gen() & 0x0F); // some redundancy, as RAM has
		for (std::size_t i = 0; i < small.size(); i++)
			small[i] = gen();
		// Registers the address of the vector's storage, so big_a, big_b and small must not be
		// resized from here on.
		save.save_pointer(nullptr, "bench", ":ram", 0, big_a.data(), "m_ram_a", std::uint32_t(big_a.size()));
		save.save_pointer(nullptr, "bench", ":ram", 0, big_b.data(), "m_ram_b", std::uint32_t(big_b.size()));
		static const std::uint32_t sizes[] = { 1, 2, 4, 8 };
		for (std::size_t i = 0; i < 2000; i++)
		{
			const std::string name = "m_item" + std::to_string(i);
			// Sizes cycle through 1, 2, 4 and 8 bytes, 500 items each, or 7,500 bytes beside the
			// two large blocks. Each item has its own 8-byte slot, so none overlap, and its number
			// in the name keeps them distinct.
			save.save_memory(nullptr, "bench", ":dev", std::uint32_t(i % 7), name.c_str(), &small[i], sizes[i % 4]);
		}
		save.allow_registration(false);
		buffer.resize(save.state_size());
	}

	// Runs in the initialiser list, so the rewind options are set before the machine and its save
	// manager are built. The static object outlives the configuration made from it.
	static emu_options &options_with_rewind()
	{
		static emu_options opts;
		opts.set_int_value("rewind", 1);
		opts.set_int_value("rewind_capacity", 16);
		return opts;
	}

	// Each of these three is built from the one before it, so the order must stay.
	machine_config config;
	running_machine machine;
	save_manager save;
	std::vector<std::uint8_t> big_a = std::vector<std::uint8_t>(512 * 1024);
	std::vector<std::uint8_t> big_b = std::vector<std::uint8_t>(512 * 1024);
	std::vector<std::uint64_t> small = std::vector<std::uint64_t>(2000);
	std::vector<std::uint8_t> buffer;
};

state_rig &rig()
{
	static state_rig r;
	return r;
}

void set_bytes(benchmark::State &state)
{
	state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(rig().buffer.size()));
}

void BM_write_buffer(benchmark::State &state)
{
	state_rig &r = rig();
	for (auto _ : state)
	{
		if (r.save.write_buffer(r.buffer.data(), r.buffer.size()) != STATERR_NONE)
			state.SkipWithError("write_buffer failed");
		benchmark::DoNotOptimize(r.buffer.data());
	}
	set_bytes(state);
}
BENCHMARK(BM_write_buffer);

void BM_read_buffer(benchmark::State &state)
{
	state_rig &r = rig();
	// Reading needs a valid state, so one is written before timing. Each pass then restores the
	// same values.
	r.save.write_buffer(r.buffer.data(), r.buffer.size());
	for (auto _ : state)
	{
		if (r.save.read_buffer(r.buffer.data(), r.buffer.size()) != STATERR_NONE)
			state.SkipWithError("read_buffer failed");
	}
	set_bytes(state);
}
BENCHMARK(BM_read_buffer);

std::string bench_file()
{
	// The process id keeps two runs at the same time from using one file.
	return (std::filesystem::temp_directory_path() / ("bench_save_state_" + std::to_string(::getpid()) + ".sta")).string();
}

void BM_write_file(benchmark::State &state)
{
	state_rig &r = rig();
	const std::string path = bench_file();
	for (auto _ : state)
	{
		util::core_file::ptr file;
		// open reports failure as a true value, so the test stops there and the file pointer is
		// not used. The pointer lives for one pass, which puts opening and closing inside the
		// measured time.
		if (util::core_file::open(path, OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, file) || r.save.write_file(*file) != STATERR_NONE)
			state.SkipWithError("write_file failed");
	}
	set_bytes(state);
	std::remove(path.c_str());
}
BENCHMARK(BM_write_file)->Unit(benchmark::kMillisecond);

void BM_read_file(benchmark::State &state)
{
	state_rig &r = rig();
	const std::string path = bench_file();
	{
		// The inner scope closes the file before the timed loop opens it for reading.
		util::core_file::ptr file;
		util::core_file::open(path, OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, file);
		r.save.write_file(*file);
	}
	for (auto _ : state)
	{
		util::core_file::ptr file;
		if (util::core_file::open(path, OPEN_FLAG_READ, file) || r.save.read_file(*file) != STATERR_NONE)
			state.SkipWithError("read_file failed");
	}
	set_bytes(state);
	// Removes the file only after the last pass, as every pass opens it again.
	std::remove(path.c_str());
}
BENCHMARK(BM_read_file)->Unit(benchmark::kMillisecond);

void BM_rewind_capture(benchmark::State &state)
{
	state_rig &r = rig();
	rewinder &rw = *r.save.rewind();
	for (auto _ : state)
	{
		if (!rw.capture())
			state.SkipWithError("capture failed");
	}
	set_bytes(state);
}
BENCHMARK(BM_rewind_capture);

} // anonymous namespace

BENCHMARK_MAIN();
