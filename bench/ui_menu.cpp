// Menu costs: one frame of a 200-item menu (drawing and input), and one
// in-game pass without keys.
#include "frontend/ui/menu.h"
#include "frontend/ui/ingame/mainmenu.h"

#include "frontend/ui/menu_fixture.h"

#include <benchmark/benchmark.h>

namespace {

menutest::menu_rig &rig()
{
	static menutest::menu_rig r;
	static bool once = (r.start(), true);
	(void)once;
	return r;
}

void menu_frame_200_items(benchmark::State &state)
{
	menutest::menu_rig &r = rig();
	menutest::test_menu &m = r.push();
	m.fill = menutest::items(200);
	r.frame();
	m.set_selected_index(100);
	for (auto _ : state)
	{
		r.frame();
		benchmark::DoNotOptimize(r.container().items().size());
	}
	r.state().stack_reset();
	r.frame();
}
BENCHMARK(menu_frame_200_items)->Unit(benchmark::kMicrosecond);

void ingame_pass_without_keys(benchmark::State &state)
{
	menutest::menu_rig &r = rig();
	// a cancelled pass leaves the in-game handler in place
	r.ui().set_handler(ui_callback_type::GENERAL, [] (render_container &) { return vorn_ui_manager::HANDLER_CANCEL; });
	r.frame();
	for (auto _ : state)
	{
		r.machine().ui_input().frame_update();
		r.ui().update_and_render(r.container());
		benchmark::DoNotOptimize(r.ui().handler_result());
	}
}
BENCHMARK(ingame_pass_without_keys)->Unit(benchmark::kNanosecond);

// the main menu's list built once on the CD-i rig, without drawing
class main_menu_probe : public ui::menu_main
{
public:
	using ui::menu_main::menu_main;
	void build()
	{
		items().clear();
		float top = 0.0f, bottom = 0.0f;
		populate(top, bottom);
	}
};

void main_menu_populate(benchmark::State &state)
{
	menutest::menu_rig &r = rig();
	main_menu_probe menu(r.ui(), r.container());
	for (auto _ : state)
	{
		menu.build();
		benchmark::DoNotOptimize(menu.items().size());
	}
}
BENCHMARK(main_menu_populate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
