// Disc-sector reads (2,352 bytes at successive offsets of a 64 MiB file)
// through osd_file, over the kit's fallback and over the test host's table.
#include "host/kit/vfs_init.h"
#include "host/services/osd_file.h"

#include "vfs_instrumented.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t file_size = 64ULL << 20;
constexpr std::uint32_t sector = 2352;

const std::string &test_file()
{
	// never destroyed: the file's removal at exit, registered before the
	// name was whole, runs after every destructor
	static const std::string &path = *new std::string([] {
		char pattern[] = "/tmp/kiro_bench_XXXXXX";
		int const fd = ::mkstemp(pattern);
		std::vector<std::uint8_t> block(1 << 20);
		std::uint32_t seed = 12345;
		for (auto &b : block)
			b = std::uint8_t(seed = seed * 1103515245 + 12345);
		for (std::uint64_t done = 0; done < file_size; done += block.size())
			if (::write(fd, block.data(), block.size()) != ssize_t(block.size()))
				std::abort();
		::close(fd);
		std::atexit([] { ::unlink(test_file().c_str()); });
		return std::string(pattern);
	}());
	return path;
}

void read_sectors(benchmark::State &state, const retro_vfs_interface_info *info)
{
	filestream_vfs_init(info);
	osd_file::ptr file;
	std::uint64_t size = 0;
	if (osd_file::open(test_file(), OPEN_FLAG_READ, file, size))
	{
		state.SkipWithError("cannot open the test file");
		return;
	}
	std::vector<std::uint8_t> buffer(sector);
	std::uint64_t offset = 0;
	for (auto _ : state)
	{
		std::uint32_t actual = 0;
		file->read(buffer.data(), offset, sector, actual);
		benchmark::DoNotOptimize(buffer.data());
		offset += sector;
		if (offset + sector > size)
			offset = 0;
	}
	state.SetBytesProcessed(state.iterations() * sector);
	file.reset();
	filestream_vfs_init(nullptr);
}

void BM_SectorReadsFallback(benchmark::State &state)
{
	read_sectors(state, nullptr);
}

void BM_SectorReadsTestHostVfs(benchmark::State &state)
{
	static retro_vfs_interface_info info{ 3, nullptr };
	info.iface = testhost_vfs::table();
	read_sectors(state, &info);
}

} // anonymous namespace

BENCHMARK(BM_SectorReadsFallback);
BENCHMARK(BM_SectorReadsTestHostVfs);
BENCHMARK_MAIN();
