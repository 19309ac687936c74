// The test host's own cost per run call, against the stand-in plug-in
// (which does almost nothing), with PNG and WAV output off.
#include "testhost_bench.h"

#include <cstdio>

namespace {

void BM_testhost_run_call(benchmark::State &state)
{
	time_run_calls(state, KIRO_STANDIN, "");
}
BENCHMARK(BM_testhost_run_call)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
