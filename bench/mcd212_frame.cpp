// MCD212 drawing cost: one whole PAL frame (280 display lines, both display
// lists included) of six test cards, and the wait-state counts the board
// asks for on every display RAM and ROM access.
#include "systems/video/support/mcd212_cards.h"

#include "emu/video/palette_interface.h" // the screen's palette finder needs the whole type
#include "emu/video/screen.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using vdsctest::vdsc_rig;

void run_card(benchmark::State &state, const std::function<void (vdsc_rig &)> &card)
{
	vdsc_rig rig;
	if (!rig.start())
	{
		state.SkipWithError("the machine did not start");
		return;
	}
	card(rig);
	rig.next_frame();
	rig.run_to(1);
	const attotime frame = rig.screen().frame_period();
	for (auto _ : state)
		rig.run_for(frame);
	state.SetItemsProcessed(state.iterations());
}

void BM_FrameClut8Mixed(benchmark::State &state) { run_card(state, vdsctest::card_clut8_mixed); }
void BM_FrameDyuvUnderClut7Mattes(benchmark::State &state) { run_card(state, vdsctest::card_dyuv_mattes); }
void BM_FrameRunLengthCursor(benchmark::State &state) { run_card(state, vdsctest::card_run_length_cursor); }
void BM_FramePlanesOff(benchmark::State &state) { run_card(state, vdsctest::card_planes_off); }
// both planes decoded and mixed a column at a time
void BM_FrameClut4OverClut7(benchmark::State &state) { run_card(state, vdsctest::card_clut4_over_clut7); }
// the same with sixteen colour-table entries rewritten on every line
void BM_FrameClut4LineCluts(benchmark::State &state) { run_card(state, vdsctest::card_clut4_line_cluts); }

BENCHMARK(BM_FrameClut8Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDyuvUnderClut7Mattes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameRunLengthCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePlanesOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameClut4OverClut7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameClut4LineCluts)->Unit(benchmark::kMillisecond);

// in the fetch window of a display line, where the clock phase decides
void BM_RamDtackCycleCount(benchmark::State &state)
{
	vdsc_rig rig;
	if (!rig.start())
	{
		state.SkipWithError("the machine did not start");
		return;
	}
	rig.write_reg(0x12, 0x8300);
	rig.run_to(100, 200);
	mcd212_device &vdsc = rig.vdsc();
	for (auto _ : state)
		benchmark::DoNotOptimize(vdsc.ram_dtack_cycle_count<0>());
}
BENCHMARK(BM_RamDtackCycleCount);

void BM_RomDtackCycleCount(benchmark::State &state)
{
	vdsc_rig rig;
	if (!rig.start())
	{
		state.SkipWithError("the machine did not start");
		return;
	}
	rig.write_reg(0x10, 0x0208);
	mcd212_device &vdsc = rig.vdsc();
	for (auto _ : state)
		benchmark::DoNotOptimize(vdsc.rom_dtack_cycle_count());
}
BENCHMARK(BM_RomDtackCycleCount);

} // anonymous namespace

BENCHMARK_MAIN();
