// Snapshot and movie costs: the snapshot render of a 768 x 560 view, and
// one MNG frame appended from that bitmap.
#include "emu/machine/schedule.h"
#include "emu/video/movie.h"
#include "emu/video/screen.h"
#include "emu/video/video.h"

#include "emu/video/capture_fixture.h"

#include <benchmark/benchmark.h>

namespace {

// Measures the snapshot render and the appending of MNG frames on a small machine with a single
// screen. The screen calls draw_bars for its picture, and ready() runs one frame so that there is
// something to capture before timing starts. The append case takes its frame from a snapshot
// rendered outside the loop.
std::uint32_t draw_bars(screen_device &, bitmap_rgb32 &bitmap, const rectangle &cliprect)
{
	// The clip bounds are inclusive. Bars are 96 pixels wide, with the line number mixed into
	// blue: x = 200, y = 5 gives 0xff404045.
	for (int y = cliprect.top(); y <= cliprect.bottom(); y++)
		for (int x = cliprect.left(); x <= cliprect.right(); x++)
			bitmap.pix(y, x) = 0xff000000 | ((x / 96) * 0x202020) | (y & 0xff);
	return 0;
}

void cdi_sized_machine(machine_config &config, device_t &)
{
	// The visible area is given by inclusive edges, so 0-767 is the full 768 pixels.
	config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER)->set_refresh_hz(50).set_screen_size(768, 560)
			.set_visible_area_config(0, 767, 0, 559).set_screen_update(&draw_bars, "draw_bars");
}

// a started machine with one drawn frame; false (and the run skipped) otherwise
bool ready(benchmark::State &state, capturetest::capture_machine &m)
{
	if (!m.started)
	{
		state.SkipWithError("machine did not start");
		return false;
	}
	m.run_frames(1);
	return true;
}

void BM_create_snapshot_bitmap(benchmark::State &state)
{
	capturetest::capture_machine m(&cdi_sized_machine);
	if (!ready(state, m))
		return;
	for (auto _ : state)
	{
		m.video().create_snapshot_bitmap(nullptr);
		benchmark::DoNotOptimize(m.video().snapshot_bitmap().pix(0));
	}
	state.counters["width"] = m.video().snapshot_bitmap().width();
	state.counters["height"] = m.video().snapshot_bitmap().height();
}
BENCHMARK(BM_create_snapshot_bitmap)->Unit(benchmark::kMillisecond);

void BM_mng_frame_append(benchmark::State &state)
{
	capturetest::capture_machine m(&cdi_sized_machine);
	if (!ready(state, m))
		return;
	m.video().begin_recording("bench.mng", video_manager::format::MNG);
	if (!m.video().is_recording())
	{
		state.SkipWithError("no movie");
		return;
	}
	m.video().create_snapshot_bitmap(nullptr);
	// A separate copy, sized from the snapshot, so the loop times the append without the render.
	bitmap_rgb32 frame;
	frame.allocate(m.video().snapshot_bitmap().width(), m.video().snapshot_bitmap().height());
	for (int y = 0; y < frame.height(); y++)
		for (int x = 0; x < frame.width(); x++)
			frame.pix(y, x) = m.video().snapshot_bitmap().pix(y, x);

	// The reference must not be used after end_recording() below.
	movie_recording &movie = *m.video().recordings()[0];
	for (auto _ : state)
	{
		// exactly one frame due each time
		const attotime now = movie.next_frame_time();
		if (!movie.append_video_frame(frame, now))
		{
			state.SkipWithError("append failed");
			// Leaves the loop rather than the function, so the recording is still ended after a
			// failure.
			break;
		}
	}
	m.video().end_recording();
}
BENCHMARK(BM_mng_frame_append)->Unit(benchmark::kMillisecond);

} // anonymous namespace

BENCHMARK_MAIN();
