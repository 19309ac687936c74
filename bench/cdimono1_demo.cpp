// The built-in demo on cdimono1, in-process: the real record started with
// the demo ROM set and disc, one PAL frame of emulated time per frame. Each
// case runs the demo's window, frames 50-1049: it starts once the disc has
// loaded and ends well inside the pointer step, so that it covers disc data,
// XA and CD audio, the cartridge and the pointer, and no single step
// dominates it. Counters: frames per second over the window, the real-time
// factor (frames per second / 50) and the processor's emulated cycles per
// second; a table per case gives the frames per second of each step, the
// steps taken by the program's own frame numbers from its result block. The
// second case runs the demo built to busy-wait instead of STOP, so the
// processor never sleeps. The third drives the built plug-in through the
// test host library (no PNG, no WAV), one run call per frame.
//
//   cdimono1_demo --callgrind N [spin|host]
// runs N frames after the warm-up with every frame inside
// cdi_callgrind_collected_frame, for tools/cdi-callgrind; on the rig the
// counts are dumped as each step ends ("step N"), and the frames of each
// step printed.
//   cdimono1_demo --hash N [spin]
// prints a checksum of the screen, the sound and the processor's cycle count
// and program counter of N frames after the warm-up, so that speed work can
// show it changed none of them.
//   cdimono1_demo --work N [spin]
// prints the most units of scheduler work (timer fires, and passes that no
// timer's expiry ends: what the frame loop's work bound counts) that one of
// the first N frames took, from the start on.
#include "cdi_rig.h"

#include "demo_content.h"
#include "demo_layout.h"
#include "devices/cpu/m68k/m68kcpu.h"
#include "devices/imagedev/cdromimg.h"
#include "emu/machine/machine.h"
#include "emu/machine/schedule.h"
#include "emu/sound/sound.h"
#include "emu/video/screen.h"
#include "testhost.h"

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(label) ((void)(label))
#endif

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::filesystem::path CONTENT = KIRO_DEMO_CONTENT_DIR;
constexpr double CPU_CLOCK = 30'000'000.0;
constexpr int WARM_UP = 50;
constexpr int WINDOW = 1000;
const attotime FRAME = attotime::from_msec(20);
constexpr offs_t TIMEKEEPER = 0x320000;

// the program's result block as the bus reads it
demo::result_block read_block(cdirig::rig &rig)
{
	demo::bytes ram;
	for (unsigned i = 0; i < demo::RB_SIZE; ++i)
		ram.push_back(rig.program().read_byte(TIMEKEEPER + 2 * i));
	demo::result_block b;
	demo::parse_result_block(ram, b);
	return b;
}

// The step a frame belongs to, by the program's frame numbers: 1-9, or 0
// for a frame between steps.
int step_of(const demo::result_block &b, unsigned frame)
{
	for (int n = 0; n < 8; ++n)
		if (b.step[n].status != demo::ST_PENDING && b.step[n].first <= frame && frame <= b.step[n].last)
			return n + 1;
	return b.step[7].status != demo::ST_PENDING && frame > b.step[7].last ? 9 : 0;
}

// The step running now: the first of the eight that has not reported, else
// the pointer's.
int running_step(const demo::result_block &b)
{
	for (int n = 0; n < 8; ++n)
		if (b.step[n].status == demo::ST_PENDING)
			return n + 1;
	return 9;
}

// Host time of each frame of the window; the table of the steps' rates
// from them and the result block.
struct window_times
{
	std::vector<double> seconds;

	template <typename F> void run(F &&frame)
	{
		seconds.reserve(WINDOW);
		for (int i = 0; i < WINDOW; ++i)
		{
			const auto t0 = std::chrono::steady_clock::now();
			frame(WARM_UP + i);
			seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
		}
	}
	double total() const
	{
		double t = 0;
		for (double s : seconds)
			t += s;
		return t;
	}
	void report(const char *name, const demo::result_block &b) const
	{
		std::array<double, 10> time {};
		std::array<int, 10> count {};
		for (int i = 0; i < int(seconds.size()); ++i)
		{
			const int s = step_of(b, unsigned(WARM_UP + i));
			time[s] += seconds[i];
			count[s]++;
		}
		std::printf("%s: frames %d-%d (after the disc loads, into the pointer step), %.0f frames/s\n", name, WARM_UP,
				WARM_UP + WINDOW - 1, double(seconds.size()) / total());
		for (int s = 0; s < 10; ++s)
			if (count[s])
				std::printf("  %-12s %4d frames %8.0f frames/s\n", s ? ("step " + std::to_string(s)).c_str() : "between", count[s],
						double(count[s]) / time[s]);
	}
};

struct demo_run
{
	std::filesystem::path folder;
	std::unique_ptr<cdirig::rig> rig;
	std::string error;

	explicit demo_run(bool spin, bool warm_up = true)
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
		for (int i = 0; warm_up && i < WARM_UP; ++i)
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
	for (auto _ : state)
	{
		state.PauseTiming();
		demo_run run(spin);
		if (!run.rig)
		{
			state.SkipWithError(run.error.c_str());
			return;
		}
		const attotime start = run.rig->machine().scheduler().time();
		state.ResumeTiming();
		window_times times;
		times.run([&] (int) { run.rig->run_for(FRAME); });
		state.PauseTiming();
		const double emulated = (run.rig->machine().scheduler().time() - start).as_double();
		state.SetIterationTime(times.total());
		state.counters["frames/s"] = double(WINDOW) / times.total();
		state.counters["realtime_x"] = double(WINDOW) / times.total() / 50.0;
		state.counters["cycles/s"] = emulated * CPU_CLOCK / times.total();
		times.report(spin ? "rig, busy-wait build" : "rig, STOP build", read_block(*run.rig));
		state.ResumeTiming();
	}
}
BENCHMARK_CAPTURE(BM_cdimono1_demo, stop, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_cdimono1_demo, spin, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The plug-in through the test host library: a system folder with the demo
// ROM set, the disc beside it, 50 run calls before the window. The steps
// come from the NVRAM file the run leaves.
struct host_run
{
	std::filesystem::path dir = std::filesystem::temp_directory_path() / ("cdimono1_demo_host_" + std::to_string(::getpid()));
	std::string error;
	bool open = false;

	host_run()
	{
		const std::filesystem::path bios = dir / "system/kiro_cdi/bios/cdimono1";
		std::filesystem::create_directories(bios);
		std::filesystem::create_directories(dir / "save");
		for (const char *name : { demo::BIOS_NAME, demo::SERVO_NAME, demo::SLAVE_NAME, demo::CARTRIDGE_NAME })
			std::filesystem::copy_file(CONTENT / name, bios / name, std::filesystem::copy_options::overwrite_existing);
		const std::string cue = demo::write_disc(dir / "disc", discw::container::cue, {}, error);
		const std::filesystem::path script = dir / "script";
		std::ofstream(script) << "options_version 2\ndisk_version 1\nsystem_dir " << (dir / "system").string() << "\nsave_dir "
				<< (dir / "save").string() << "\ncontent " << cue << "\n";
		open = !cue.empty() && testhost::open(KIRO_PLUGIN, script.string(), error);
		for (int frame = 0; open && frame < WARM_UP; ++frame)
			testhost::run_frame(frame, false);
	}
	// closes the host and gives the result block of the NVRAM file
	demo::result_block close()
	{
		demo::result_block b;
		if (open)
		{
			testhost::close("");
			testhost::discard_report();
			open = false;
			demo::bytes nvram;
			for (const auto &e : std::filesystem::recursive_directory_iterator(dir / "save"))
				if (e.path().filename() == "mk48t08" && demo::read_file(e.path(), nvram))
					demo::parse_result_block(nvram, b);
		}
		return b;
	}
	~host_run()
	{
		close();
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
	}
};

void BM_cdimono1_demo_host(benchmark::State &state)
{
	for (auto _ : state)
	{
		state.PauseTiming();
		host_run run;
		if (!run.open)
		{
			state.SkipWithError(run.error.c_str());
			return;
		}
		state.ResumeTiming();
		window_times times;
		times.run([] (int frame) { testhost::run_frame(frame, false); });
		state.PauseTiming();
		state.SetIterationTime(times.total());
		state.counters["frames/s"] = double(WINDOW) / times.total();
		state.counters["realtime_x"] = double(WINDOW) / times.total() / 50.0;
		times.report("plug-in through the test host", run.close());
		state.ResumeTiming();
	}
}
BENCHMARK(BM_cdimono1_demo_host)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

// callgrind collects inside this function only
extern "C" __attribute__((noinline)) void cdi_callgrind_collected_frame(cdirig::rig *rig, int host_frame)
{
	if (rig)
		rig->run_for(FRAME);
	else
		testhost::run_frame(host_frame, false);
}

namespace {

// FNV-1a over the shown screen, the last sound update and the processor's
// cycles and program counter after each frame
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
		auto &cpu = rig.device<m68000_base_device>("maincpu");
		const std::uint64_t cpu_state[2] = { cpu.total_cycles(), cpu.m_pc };
		add(cpu_state, sizeof(cpu_state));
	}
	std::printf("frames %d, hash %016llx\n", frames, static_cast<unsigned long long>(h));
	return 0;
}

// What each frame costs the work bound: the scheduler counts down the
// slices and fires from the limit it is given.
int work_frames(cdirig::rig &rig, int frames)
{
	device_scheduler &sched = rig.machine().scheduler();
	std::int64_t most = 0, total = 0;
	int at = 0;
	for (int i = 0; i < frames; ++i)
	{
		sched.set_work_limit(device_scheduler::UNLIMITED_WORK);
		rig.run_for(FRAME);
		const std::int64_t used = device_scheduler::UNLIMITED_WORK - sched.work_left();
		total += used;
		if (used > most)
		{
			most = used;
			at = i;
		}
	}
	std::printf("frames %d, most work %lld (frame %d), mean %.0f, bound %lld\n", frames, static_cast<long long>(most), at,
			double(total) / frames, static_cast<long long>(running_machine::FRAME_WORK_LIMIT));
	return 0;
}

// The counts of each step in a dump of their own, named after it; the
// result block is read between frames, outside the collection.
int callgrind_frames(cdirig::rig &rig, int frames)
{
	std::array<int, 10> count {};
	int step = running_step(read_block(rig));
	for (int i = 0; i < frames; ++i)
	{
		cdi_callgrind_collected_frame(&rig, 0);
		count[step]++;
		const int now = running_step(read_block(rig));
		if (now != step || i + 1 == frames)
		{
			CALLGRIND_DUMP_STATS_AT(("step " + std::to_string(step)).c_str());
			step = now;
		}
	}
	for (int s = 1; s < 10; ++s)
		if (count[s])
			std::printf("step %d frames %d\n", s, count[s]);
	std::printf("frames %d\n", frames);
	return 0;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc >= 3 && std::strcmp(argv[1], "--work") == 0)
	{
		demo_run run(argc >= 4 && std::strcmp(argv[3], "spin") == 0, false);
		if (!run.rig)
		{
			std::fprintf(stderr, "%s\n", run.error.c_str());
			return 1;
		}
		return work_frames(*run.rig, std::atoi(argv[2]));
	}
	if (argc >= 3 && (std::strcmp(argv[1], "--callgrind") == 0 || std::strcmp(argv[1], "--hash") == 0))
	{
		const int frames = std::atoi(argv[2]);
		const char *mode = argc >= 4 ? argv[3] : "";
		if (argv[1][2] == 'c' && std::strcmp(mode, "host") == 0)
		{
			host_run run;
			if (!run.open)
			{
				std::fprintf(stderr, "%s\n", run.error.c_str());
				return 1;
			}
			for (int i = 0; i < frames; ++i)
				cdi_callgrind_collected_frame(nullptr, WARM_UP + i);
			std::printf("frames %d\n", frames);
			return 0;
		}
		demo_run run(std::strcmp(mode, "spin") == 0);
		if (!run.rig)
		{
			std::fprintf(stderr, "%s\n", run.error.c_str());
			return 1;
		}
		if (argv[1][2] == 'h')
			return hash_frames(*run.rig, frames);
		return callgrind_frames(*run.rig, frames);
	}
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
