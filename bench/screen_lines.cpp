// The screen's per-line hand-over in scanline mode (the PAL CD-i screen with
// empty update and per-line callbacks, no executing device), configure with
// unchanged geometry, and the frame end with a recording host layer.
#include "emu/machine/machine.h"
#include "emu/machine/schedule.h"
#include "emu/main.h"
#include "emu/video/palette_interface.h"
#include "emu/video/screen.h"
#include "emu/video/video.h"
#include "host/services/osdepend.h"

#include "emu/machine/device_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

class line_probe : public devtest::test_device
{
public:
	line_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	std::uint32_t update_rgb32(screen_device &, bitmap_rgb32 &, const rectangle &) { return 0; }
	void scanline(std::uint32_t) { lines++; }

	std::uint64_t lines = 0;
};

} // namespace

DEFINE_DEVICE_TYPE(BENCH_LINE_PROBE, line_probe, "bench_line_probe", "Line Probe")

namespace {

line_probe::line_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, BENCH_LINE_PROBE, tag, owner, clock)
{
	record = false;
}

void pal_machine(machine_config &config, device_t &)
{
	config.device_add("probe", BENCH_LINE_PROBE, 0);
	screen_device &screen = *config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
	screen.set_raw_timing(14'976'000, 960, 0, 768, 312, 32, 312);
	screen.set_screen_update("probe", &line_probe::update_rgb32, "line_probe::update_rgb32");
	screen.set_video_attributes(video_attr_update_scanline | video_attr_always_update);
	screen.set_scanline_callback().set("probe", &line_probe::scanline, "line_probe::scanline");
}

class counting_osd : public osd_interface
{
public:
	void init(running_machine &) override {}
	void update(bool) override { updates++; }
	void input_update() override {}
	std::uint64_t updates = 0;
};

struct pal_rig
{
	pal_rig() : tree(&pal_machine), manager(tree.options, osd)
	{
		machine = std::make_unique<running_machine>(tree.config, manager);
		manager.set_machine(machine.get());
		devtest::capture_output out;
		machine->run(true);
		machine->video().set_throttled(false);
		screen = dynamic_cast<screen_device *>(tree.root().subdevice("screen"));
		probe = dynamic_cast<line_probe *>(tree.root().subdevice("probe"));
	}
	~pal_rig() { manager.set_machine(nullptr); }

	devtest::tree tree;
	counting_osd osd;
	machine_manager manager;
	std::unique_ptr<running_machine> machine;
	screen_device *screen = nullptr;
	line_probe *probe = nullptr;
};

void screen_lines_per_line(benchmark::State &state)
{
	pal_rig r;
	device_scheduler &sched = r.machine->scheduler();
	const attotime frame = r.screen->frame_period();
	std::uint64_t lines = 0;
	for (auto _ : state)
	{
		const std::uint64_t before = r.probe->lines;
		const attotime end = sched.time() + frame * 500;
		while (sched.time() < end)
			sched.timeslice();
		lines += r.probe->lines - before;
	}
	state.counters["ns_per_line"] = benchmark::Counter(double(lines) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.SetLabel("500 PAL frames");
}
BENCHMARK(screen_lines_per_line)->Unit(benchmark::kMillisecond);

void screen_configure_unchanged(benchmark::State &state)
{
	pal_rig r;
	const rectangle visarea = r.screen->visible_area();
	const attoseconds_t period = r.screen->frame_attoseconds();
	for (auto _ : state)
		r.screen->configure(960, 312, visarea, period);
}
BENCHMARK(screen_configure_unchanged)->Unit(benchmark::kNanosecond);

void screen_frame_update(benchmark::State &state)
{
	pal_rig r;
	for (auto _ : state)
		r.machine->video().frame_update(false);
	benchmark::DoNotOptimize(r.osd.updates);
}
BENCHMARK(screen_frame_update)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
