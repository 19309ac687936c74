// The selector screen drawn every frame it is shown: 4,000 systems, both
// panels, the toolbar textures made once and the status lines from the
// flags cache.
#include "frontend/ui/selector/selmenu.h"

#include "frontend/ui/selector/selmenu_fixture.h"

#include <benchmark/benchmark.h>

namespace {

void selector_frame_4000_items(benchmark::State &state)
{
	seltest::selector_rig s(4000);
	s.sel->set_selected_index(2000);
	ui_globals::rpanel = 1;
	s.r.frames(2);
	const int made = s.sel->shared_cache().toolbar_rasterisations();
	const int builds = s.sel->flag_builds;
	for (auto _ : state)
	{
		s.r.frame();
		benchmark::DoNotOptimize(s.r.container().items().size());
	}
	if (s.sel->shared_cache().toolbar_rasterisations() != made || s.sel->flag_builds != builds)
		state.SkipWithError("the toolbar or the flags were built again");
}
BENCHMARK(selector_frame_4000_items)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
