// Writing into a vector stream a character at a time.
#include "util/text/vecstream.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t total = 1 << 20;

void write_all(util::ovectorstream &s)
{
	// The cast keeps the low byte, so the pattern repeats every 256 characters.
	for (std::size_t i = 0; i < total; ++i)
		s.put(char(i));
}

void BM_vecstream_put(benchmark::State &state)
{
	for (auto _ : state)
	{
		// A new stream in each pass, so the growth of its buffer from empty is timed every time.
		util::ovectorstream s;
		write_all(s);
		benchmark::DoNotOptimize(s.vec().data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}
BENCHMARK(BM_vecstream_put);

void BM_vecstream_put_reserved(benchmark::State &state)
{
	for (auto _ : state)
	{
		util::ovectorstream s;
		// Room for everything up front; the gap to BM_vecstream_put is the cost of growing.
		s.reserve(total);
		write_all(s);
		benchmark::DoNotOptimize(s.vec().data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}
BENCHMARK(BM_vecstream_put_reserved);

// The buffer alone, without the stream's sentry around each put.
void BM_vecstream_sputc(benchmark::State &state)
{
	for (auto _ : state)
	{
		util::ovectorstream s;
		// Nothing is reserved here, so compare this with BM_vecstream_put, not with the reserved
		// case.
		auto *const buf = s.rdbuf();
		for (std::size_t i = 0; i < total; ++i)
			buf->sputc(char(i));
		benchmark::DoNotOptimize(s.vec().data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}
BENCHMARK(BM_vecstream_sputc);

} // namespace

BENCHMARK_MAIN();
