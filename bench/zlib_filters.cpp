// 1 MB of save-state-like data through zlib_write at level 6 with 16 KiB
// buffers, and back through zlib_read with a 16 KiB chunk.
#include "util/files/stream_filters.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Collects the compressed bytes in memory and accepts each write whole, so neither file access nor
// short writes enter the timing.
class memory_sink : public util::write_stream
{
public:
	std::vector<std::uint8_t> data;
	std::error_condition finalize() noexcept override { return {}; }
	std::error_condition flush() noexcept override { return {}; }
	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		auto const *const bytes = static_cast<std::uint8_t const *>(buffer);
		data.insert(data.end(), bytes, bytes + length);
		actual = length;
		return {};
	}
};

// Registers, counters, RAM with runs of zeroes and some noise.
std::vector<std::uint8_t> state_data()
{
	// The fixed seed gives the same bytes in every run, which keeps times and ratios comparable.
	std::mt19937 rng(1);
	std::vector<std::uint8_t> data(1 << 20);
	for (std::size_t i = 0; i < data.size(); ++i)
	{
		// Blocks of 4096 bytes repeat in fours: noise, a slow ramp, then two that are nearly all
		// zero. Byte 20480 is in block 5, a ramp block, and holds 20480 / 17 = 1204, cut to 180.
		std::size_t const block = i / 4096;
		if (block % 4 == 0)
			data[i] = std::uint8_t(rng());
		else if (block % 4 == 1)
			data[i] = std::uint8_t(i / 17);
		else
			data[i] = (i % 97 == 0) ? std::uint8_t(rng()) : 0;
	}
	return data;
}

void BM_ZlibWrite(benchmark::State &state)
{
	std::vector<std::uint8_t> const data = state_data();
	memory_sink sink;
	for (auto _ : state)
	{
		// Leaves only the last pass's output for the ratio below, while the vector keeps its
		// capacity for the next pass.
		sink.data.clear();
		auto z = util::zlib_write(sink, 6, 16384);
		std::size_t actual;
		z->write(data.data(), data.size(), actual);
		// Writes out what the compressor still holds; without it the stream would be cut short.
		z->finalize();
	}
	state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
	state.counters["ratio"] = double(data.size()) / double(sink.data.size());
}
BENCHMARK(BM_ZlibWrite)->Unit(benchmark::kMillisecond);

void BM_ZlibRead(benchmark::State &state)
{
	std::vector<std::uint8_t> const data = state_data();
	memory_sink sink;
	{
		auto z = util::zlib_write(sink, 6, 16384);
		std::size_t actual;
		z->write(data.data(), data.size(), actual);
		z->finalize();
	}
	std::vector<std::uint8_t> out(data.size());
	for (auto _ : state)
	{
		// Declared before z, which reads from it, so it is destroyed after z.
		auto source = util::ram_read(sink.data.data(), sink.data.size());
		auto z = util::zlib_read(*source, 16384);
		std::size_t actual;
		z->read(out.data(), out.size(), actual);
		// A partial read would give a rate for work not done, so the run is marked as failed
		// instead.
		if (actual != data.size())
			state.SkipWithError("short read");
	}
	state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(BM_ZlibRead)->Unit(benchmark::kMillisecond);

} // anonymous namespace

BENCHMARK_MAIN();
