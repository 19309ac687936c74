// The built-in demo on cdimono1, in-process: the real record started with
// the demo ROM set and disc, one PAL frame of emulated time per iteration,
// timed after frame 50. Counters: frames per second, the real-time factor
// (frames per second / 50) and the processor's emulated cycles per second.
// The second case runs the demo built to busy-wait instead of STOP, so the
// processor never sleeps. The third drives the built plug-in through the
// test host library (no PNG, no WAV), one run call per iteration.
//
//   cdimono1_demo --callgrind N [spin]
// runs N frames after the warm-up with every frame inside
// cdi_callgrind_collected_frame, for tools/cdi-callgrind.
//   cdimono1_demo --hash N [spin]
// prints a checksum of the screen and sound of N frames after the warm-up,
// so that speed work can show it changed neither.
#include "cdi_rig.h"

#include "demo_content.h"
#include "devices/imagedev/cdromimg.h"
#include "emu/machine/schedule.h"
#include "emu/sound/sound.h"
#include "emu/video/screen.h"
#include "testhost.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

const std::filesystem::path CONTENT = KIRO_DEMO_CONTENT_DIR;
constexpr double CPU_CLOCK = 30'000'000.0;
constexpr int WARM_UP = 50;
const attotime FRAME = attotime::from_msec(20);

struct demo_run
{
	std::filesystem::path folder;
	std::unique_ptr<cdirig::rig> rig;
	std::string error;

	explicit demo_run(bool spin)
		: folder(std::filesystem::temp_directory_path() / ("cdimono1_demo_" + std::to_string(::getpid())))
	{
		cdirig::files f;
		demo::bytes program;
		if (!demo::read_file(spin ? CONTENT.parent_path() / "demo_spin.bin" : CONTENT / demo::BIOS_NAME, program)
				|| !demo::read_file(CONTENT / demo::CARTRIDGE_NAME, f.dvc))
		{
			error = "the demo content is not built";
			return;
		}
		f.bios = demo::bios_rom(program);
		const std::string cue = demo::write_disc(folder, discw::container::cue, {}, error);
		if (cue.empty())
			return;
		rig = std::make_unique<cdirig::rig>(driver_cdimono1, f);
		if (!rig->start() || rig->device<cdrom_image_device>("cdrom").load(cue) != image_load_result::OK)
		{
			error = "cdimono1 did not start";
			rig.reset();
			return;
		}
		for (int i = 0; i < WARM_UP; ++i)
			rig->run_for(FRAME);
	}
	~demo_run()
	{
		rig.reset();
		std::error_code ec;
		std::filesystem::remove_all(folder, ec);
	}
};

void BM_cdimono1_demo(benchmark::State &state, bool spin)
{
	demo_run run(spin);
	if (!run.rig)
	{
		state.SkipWithError(run.error.c_str());
		return;
	}
	const attotime start = run.rig->machine().scheduler().time();
	for (auto _ : state)
		run.rig->run_for(FRAME);
	const double emulated = (run.rig->machine().scheduler().time() - start).as_double();
	const double frames = double(state.iterations());
	state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
	state.counters["realtime_x"] = benchmark::Counter(frames / 50.0, benchmark::Counter::kIsRate);
	state.counters["cycles/s"] = benchmark::Counter(emulated * CPU_CLOCK, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_cdimono1_demo, stop, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_cdimono1_demo, spin, true)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plug-in through the test host library: a system folder with the demo
// ROM set, the disc beside it, 50 run calls before the timing.
void BM_cdimono1_demo_host(benchmark::State &state)
{
	const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("cdimono1_demo_host_" + std::to_string(::getpid()));
	const std::filesystem::path bios = dir / "system/kiro_cdi/bios/cdimono1";
	std::filesystem::create_directories(bios);
	std::filesystem::create_directories(dir / "save");
	for (const char *name : { demo::BIOS_NAME, demo::SERVO_NAME, demo::SLAVE_NAME, demo::CARTRIDGE_NAME })
		std::filesystem::copy_file(CONTENT / name, bios / name, std::filesystem::copy_options::overwrite_existing);
	std::string error;
	const std::string cue = demo::write_disc(dir / "disc", discw::container::cue, {}, error);
	const std::filesystem::path script = dir / "script";
	std::ofstream(script) << "options_version 2\ndisk_version 1\nsystem_dir " << (dir / "system").string() << "\nsave_dir "
			<< (dir / "save").string() << "\ncontent " << cue << "\n";
	if (cue.empty() || !testhost::open(KIRO_PLUGIN, script.string(), error))
		state.SkipWithError(error.c_str());
	else
	{
		int frame = 0;
		for (; frame < WARM_UP; ++frame)
			testhost::run_frame(frame, false);
		for (auto _ : state)
			testhost::run_frame(frame++, false);
		testhost::close("");
		testhost::discard_report();
		state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
		state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()) / 50.0, benchmark::Counter::kIsRate);
	}
	std::error_code ec;
	std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_cdimono1_demo_host)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// callgrind collects inside this function only
extern "C" __attribute__((noinline)) void cdi_callgrind_collected_frame(cdirig::rig *rig)
{
	rig->run_for(FRAME);
}

namespace {

// FNV-1a over the shown screen and the last sound update after each frame
int hash_frames(cdirig::rig &rig, int frames)
{
	std::uint64_t h = 0xcbf29ce484222325ull;
	const auto add = [&h] (const void *data, std::size_t size) {
		const auto *p = static_cast<const std::uint8_t *>(data);
		for (std::size_t i = 0; i < size; ++i)
			h = (h ^ p[i]) * 0x100000001b3ull;
	};
	screen_device &screen = rig.device<screen_device>("screen");
	std::vector<std::uint32_t> pixels;
	std::vector<std::int16_t> samples;
	for (int i = 0; i < frames; ++i)
	{
		rig.run_for(FRAME);
		const bitmap_t &drawn = screen.drawing_bitmap();
		pixels.assign(std::size_t(drawn.width()) * std::size_t(drawn.height()), 0);
		screen.pixels(pixels.data());
		add(pixels.data(), pixels.size() * sizeof(pixels[0]));
		sound_manager &sound = rig.machine().sound();
		samples.resize(std::size_t(sound.samples_this_update()) * 2 + 2);
		sound.samples(samples.data());
		add(samples.data(), std::size_t(sound.samples_this_update()) * 2 * sizeof(samples[0]));
	}
	std::printf("frames %d, hash %016llx\n", frames, static_cast<unsigned long long>(h));
	return 0;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc >= 3 && (std::strcmp(argv[1], "--callgrind") == 0 || std::strcmp(argv[1], "--hash") == 0))
	{
		const int frames = std::atoi(argv[2]);
		demo_run run(argc >= 4 && std::strcmp(argv[3], "spin") == 0);
		if (!run.rig)
		{
			std::fprintf(stderr, "%s\n", run.error.c_str());
			return 1;
		}
		if (argv[1][2] == 'h')
			return hash_frames(*run.rig, frames);
		for (int i = 0; i < frames; ++i)
			cdi_callgrind_collected_frame(run.rig.get());
		std::printf("frames %d\n", frames);
		return 0;
	}
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
