// The test host's own cost per run call, against the stand-in plug-in
// (which does almost nothing), with PNG and WAV output off.
#include "testhost.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_testhost_run_call(benchmark::State &state)
{
	std::string error;
	if (!testhost::open(KIRO_STANDIN, "", error))
	{
		state.SkipWithError(error.c_str());
		return;
	}
	int frame = 0;
	for (auto _ : state)
		testhost::run_frame(frame++, false);
	testhost::close("");
	testhost::discard_report();
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_testhost_run_call)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
