// Cost of the Digital Video Cartridge's 45 kHz decoder clock: an idle tick,
// and a tick averaged over one emulated second of the 176 x 144 fixture
// with its decoding, reported also as a share of one second of host time.
#include "systems/machine/cdidvc/cdidvc_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

dvctest::rig &shared_rig()
{
	static std::unique_ptr<dvctest::rig> m = std::make_unique<dvctest::rig>();
	return *m;
}

void BM_IdleTick(benchmark::State &state)
{
	dvctest::rig &m = shared_rig();
	m.dvc().reset();
	cdidvc_probe &p = m.probe();
	for (auto _ : state)
		p.tick();
	benchmark::DoNotOptimize(p.fma_dclk());
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleTick);

void BM_FixtureSecond(benchmark::State &state)
{
	dvctest::rig &m = shared_rig();
	cdidvc_probe &p = m.probe();
	const std::vector<std::uint8_t> video = dvctest::fixture("video_176x144.mpg");
	const std::vector<std::uint8_t> audio = dvctest::fixture("audio_44k_stereo_224.mpg");
	double seconds = 0;
	std::int64_t pictures = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		m.dvc().reset();
		for (std::uint8_t b : video)
			p.feed(b, false);
		for (std::uint8_t b : audio)
			p.feed(b, true);
		m.dvc().regs_w(0x2060, 0x1000);
		m.dvc().regs_w(0x2060, 0x0008);
		state.ResumeTiming();
		const auto start = std::chrono::steady_clock::now();
		for (std::uint32_t i = 0; i < cdidvc_device::DCLK_HZ; i++)
		{
			p.tick();
			if (p.fmv_isr() & 0x0004)
			{
				pictures++;
				p.fmv_isr() = 0;
			}
		}
		seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}
	const double runs = double(state.iterations());
	state.counters["ns_per_tick"] = seconds / runs / cdidvc_device::DCLK_HZ * 1e9;
	state.counters["host_share"] = seconds / runs; // host seconds per emulated second
	state.counters["pictures"] = double(pictures) / runs;
}
BENCHMARK(BM_FixtureSecond)->Unit(benchmark::kMillisecond);

} // anonymous namespace

BENCHMARK_MAIN();
