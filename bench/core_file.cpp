// Text reading through the host-file cache, and the two hashes the ROM
// loader computes.
#include "util/files/core_file.h"
#include "util/hash_values.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Counts the host reads of a real host file.
class counting_file : public osd_file
{
public:
	// Takes ownership of inner but keeps only a reference to the counter, which must outlive this
	// object. That lets the total survive the file and add up over many opens.
	counting_file(osd_file::ptr &&inner, std::uint64_t &reads) : m_inner(std::move(inner)), m_reads(reads) {}
	// Counts calls, not bytes, and counts before forwarding, so a failed read is included.
	std::error_condition read(void *b, std::uint64_t o, std::uint32_t l, std::uint32_t &a) noexcept override { ++m_reads; return m_inner->read(b, o, l, a); }
	std::error_condition write(void const *b, std::uint64_t o, std::uint32_t l, std::uint32_t &a) noexcept override { return m_inner->write(b, o, l, a); }
	std::error_condition truncate(std::uint64_t o) noexcept override { return m_inner->truncate(o); }
	std::error_condition flush() noexcept override { return m_inner->flush(); }
	std::error_condition close() noexcept override { return m_inner->close(); }

private:
	osd_file::ptr m_inner;
	std::uint64_t &m_reads;
};

// A 1 MB ini-like file, removed again at exit.
struct temp_ini
{
	std::string path;
	temp_ini()
	{
		path = (std::filesystem::temp_directory_path() / ("bench_core_file_" + std::to_string(getpid()) + ".ini")).string();
		// The fixed seed writes the same text on each run, which keeps results comparable.
		std::mt19937 rng(42);
		std::ofstream out(path, std::ios::binary);
		std::size_t written = 0;
		// Stops at the first line that reaches 1,048,576 bytes, so the file may run past that by
		// less than one line.
		while (written < (1u << 20))
		{
			std::string line = "option_" + std::to_string(rng() % 1000);
			// Pads the name to a fixed column. The longest, such as "option_999", has 10
			// characters, so resize never cuts one.
			line.resize(26, ' ');
			line += "\"/some/folder/" + std::to_string(rng()) + ";more\"\n";
			out << line;
			written += line.size();
		}
	}
	~temp_ini() { std::filesystem::remove(path); }
};

std::string const &ini_file()
{
	// The constructor's stream is closed, and so flushed, before the path is handed out. The file
	// is written once and shared by later calls.
	static temp_ini const file;
	return file.path;
}

void BM_gets_ini(benchmark::State &state)
{
	std::string const &path = ini_file();
	// Both totals run over all iterations, so the ratio reported at the end doesn't depend on how
	// many there were.
	std::uint64_t reads = 0, bytes = 0;
	for (auto _ : state)
	{
		osd_file::ptr host;
		std::uint64_t size = 0;
		if (osd_file::open(path, OPEN_FLAG_READ, host, size))
		{
			state.SkipWithError("open failed");
			return;
		}
		util::core_file::ptr file;
		// The wrapper sits between the text reader and the host file, so it sees just the reads
		// that the cache passes on, not each gets call.
		util::core_file::open_osd(std::make_unique<counting_file>(std::move(host), reads), size, OPEN_FLAG_READ, file);
		// Lines are at most 57 bytes long (26 of name, 14 of folder, up to 10 digits, 7 of
		// ending), so each gets call returns a whole line.
		char line[4096];
		while (file->gets(line, sizeof(line) - 1))
			benchmark::DoNotOptimize(line[0]);
		bytes += size;
	}
	state.SetBytesProcessed(std::int64_t(bytes));
	// For example, 16 host reads for a file of 1,024 KB would give 0.0156.
	state.counters["host_reads_per_KB"] = double(reads) / (double(bytes) / 1024.0);
}
BENCHMARK(BM_gets_ini)->Unit(benchmark::kMillisecond);

std::vector<std::uint8_t> const &block16m()
{
	// Filled once from a fixed seed, outside the timed loops, and shared by the two hash
	// benchmarks, so both work on identical data.
	static std::vector<std::uint8_t> const data = [] {
		std::vector<std::uint8_t> d(16u << 20);
		std::mt19937 rng(7);
		for (auto &b : d)
			b = std::uint8_t(rng());
		return d;
	}();
	return data;
}

void BM_sha1_16M(benchmark::State &state)
{
	auto const &data = block16m();
	for (auto _ : state)
		benchmark::DoNotOptimize(util::sha1_creator::simple(data.data(), data.size()));
	state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(BM_sha1_16M)->Unit(benchmark::kMillisecond);

void BM_crc32_16M(benchmark::State &state)
{
	auto const &data = block16m();
	for (auto _ : state)
		benchmark::DoNotOptimize(util::crc32_creator::simple(data.data(), data.size()));
	state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(BM_crc32_16M)->Unit(benchmark::kMillisecond);

} // anonymous namespace

BENCHMARK_MAIN();
