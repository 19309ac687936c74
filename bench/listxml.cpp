// The full machine-information document of the product's systems and device
// types, with the platform's thread count and with one thread; the size of
// the prepared text is reported as a counter.
#include "frontend/infoxml.h"

#include "util/task_runner.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class fixed_runner : public util::thread_task_runner
{
public:
	explicit fixed_runner(unsigned threads) : m_threads(threads) {}
	unsigned concurrency() const override { return m_threads; }
private:
	unsigned m_threads;
};

void run_listing(benchmark::State &state, util::task_runner *runner)
{
	emu_options options;
	std::size_t bytes = 0;
	for (auto _ : state)
	{
		std::ostringstream out;
		if (runner)
			info_xml_creator(options, true, *runner).output(out, std::vector<std::string>());
		else
			info_xml_creator(options, true).output(out, std::vector<std::string>());
		bytes = out.str().size();
		benchmark::DoNotOptimize(bytes);
	}
	state.counters["document_bytes"] = double(bytes);
}

void BM_listxml_default_threads(benchmark::State &state)
{
	run_listing(state, nullptr);
}
BENCHMARK(BM_listxml_default_threads)->Unit(benchmark::kMillisecond);

void BM_listxml_one_thread(benchmark::State &state)
{
	fixed_runner runner(1);
	run_listing(state, &runner);
}
BENCHMARK(BM_listxml_one_thread)->Unit(benchmark::kMillisecond);

} // anonymous namespace

BENCHMARK_MAIN();
