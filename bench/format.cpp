// Formatter cost on the paths every message takes.
#include "host/services/osdcore.h"
#include "util/text/strformat.h"
#include "util/text/vecstream.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The same three-argument message takes three routes: into a new string, into a reused vector
// stream, and to an output handler that discards it. The first two add up the bytes produced for a
// throughput figure, while the last produces no text and reports time alone. One message is 24
// characters long: "maincpu: 00e01234 -1234" and a newline.
void BM_string_format(benchmark::State &state)
{
	std::string const name = "maincpu";
	unsigned const address = 0x00e01234;
	int const value = -1234;
	std::size_t bytes = 0;
	for (auto _ : state)
	{
		std::string s = util::string_format("%s: %08x %d\n", name, address, value);
		bytes += s.size();
		benchmark::DoNotOptimize(s);
	}
	state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_string_format);

void BM_stream_format_vector(benchmark::State &state)
{
	util::ovectorstream s;
	s.reserve(1024);
	std::string const name = "maincpu";
	unsigned const address = 0x00e01234;
	int const value = -1234;
	std::size_t bytes = 0;
	for (auto _ : state)
	{
		s.clear();
		// The stream's own clear() resets only its state flags; this one drops the text. Without
		// it each message would be appended to the previous ones and the byte count would grow.
		s.rdbuf()->clear();
		util::stream_format(s, "%s: %08x %d\n", name, address, value);
		bytes += s.vec().size();
		benchmark::DoNotOptimize(s.vec().data());
	}
	state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_stream_format_vector);

class drop_verbose : public osd_output
{
public:
	void output_callback(osd_output_channel channel, pack const &args) override
	{
		// A verbose message returns unformatted, which leaves just the cost of reaching the
		// handler.
		if (channel != OSD_OUTPUT_CHANNEL_VERBOSE)
			benchmark::DoNotOptimize(util::string_format(args));
	}
};

void BM_osd_printf_verbose_dropped(benchmark::State &state)
{
	drop_verbose handler;
	osd_output::push(&handler);
	std::string const name = "maincpu";
	unsigned const address = 0x00e01234;
	int const value = -1234;
	for (auto _ : state)
		osd_printf_verbose("%s: %08x %d\n", name, address, value);
	// The handler is a local object, so it has to leave the output chain before the function
	// returns.
	osd_output::pop(&handler);
}
BENCHMARK(BM_osd_printf_verbose_dropped);

} // namespace

BENCHMARK_MAIN();
