// The mixer per 20 ms block (two speakers fed at 44,100 and 37,800 Hz through
// their resamplers into 48,000 Hz, compressor on, an empty recorder), and the
// resampler alone per output sample.
#include "emu/machine/machine.h"
#include "emu/machine/schedule.h"

#include "emu/sound/sound_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void sound_mixer_block(benchmark::State &state)
{
	sndtest::rig r;
	r.osd.keep = false;
	// cheap waves: the sources' own cost is not the framework's
	auto &left = r.source("left", 44100, [] (std::int64_t n) { return float(n % 441) / 441.0F - 0.5F; });
	auto &right = r.source("right", 37800, [] (std::int64_t n) { return 0.5F - float(n % 378) / 378.0F; });
	auto &lspk = r.speaker("lspeaker", -0.2);
	auto &rspk = r.speaker("rspeaker", 0.2);
	r.route(left, lspk);
	r.route(right, rspk);
	r.start();
	r.run_updates(60); // every ring has wrapped once
	r.osd.blocks.reserve(std::size_t(1) << 20);
	for (auto _ : state)
	{
		r.run_updates(1);
		if (r.osd.blocks.size() > (std::size_t(1) << 19))
			r.osd.blocks.clear();
	}
	state.SetLabel("per 20 ms block");
}
BENCHMARK(sound_mixer_block)->Unit(benchmark::kMicrosecond);

// One speaker's mixing stream pulled by hand over 20 ms spans: the source's
// rate into its resampler at 48,000 Hz (the source's own generation included).
void sound_resampler(benchmark::State &state)
{
	const auto rate = std::uint32_t(state.range(0));
	sndtest::rig r;
	auto &src = r.source("src", rate, [] (std::int64_t n) { return float(n & 255) / 256.0F; });
	auto &spk = r.speaker("spk", 0.0);
	r.route(src, spk);
	r.start();
	sound_stream &mix = *spk.mixer_stream();
	attotime start = attotime::from_msec(100);
	const attotime span = sound_manager::STREAMS_UPDATE_ATTOTIME;
	std::int64_t samples = 0;
	for (auto _ : state)
	{
		const read_stream_view view = mix.update_view(start, start + span, 0);
		benchmark::DoNotOptimize(view.samples());
		samples += view.samples();
		start = start + span;
	}
	state.SetItemsProcessed(samples);
	state.counters["ns_per_sample"] = benchmark::Counter(double(samples) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(sound_resampler)->Arg(44100)->Arg(37800)->Arg(18900)->Arg(96000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
