// Run calls of a plug-in through the test host, timed by a benchmark.
#ifndef KIRO_BENCH_TESTHOST_BENCH_H
#define KIRO_BENCH_TESTHOST_BENCH_H

#include "testhost.h"

#include <benchmark/benchmark.h>

#include <string>

// Loads the plug-in with the script, makes one run call per iteration and
// tears it down; false (the benchmark skipped) when it could not be loaded.
inline bool time_run_calls(benchmark::State &state, const std::string &plugin, const std::string &script)
{
	std::string error;
	if (!testhost::open(plugin, script, error))
	{
		state.SkipWithError(error.c_str());
		return false;
	}
	int frame = 0;
	for (auto _ : state)
		testhost::run_frame(frame++, false);
	testhost::close("");
	testhost::discard_report();
	state.SetItemsProcessed(state.iterations());
	return true;
}

#endif
