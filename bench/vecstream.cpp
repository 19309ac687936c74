// Writing into a vector stream a character at a time.
#include "util/vecstream.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t total = 1 << 20;

void write_all(util::ovectorstream &s)
{
	for (std::size_t i = 0; i < total; ++i)
		s.put(char(i));
}

void BM_vecstream_put(benchmark::State &state)
{
	for (auto _ : state)
	{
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
		s.reserve(total);
		write_all(s);
		benchmark::DoNotOptimize(s.vec().data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}
BENCHMARK(BM_vecstream_put_reserved);

} // namespace

BENCHMARK_MAIN();
