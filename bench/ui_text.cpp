// UI text costs: one 60-character line laid out and emitted, the lookup of
// an expanded glyph, and a frame pass with a pop-up and the mouse arrow.
#include "emu/render/container.h"
#include "emu/render/font.h"
#include "frontend/ui/text.h"
#include "frontend/ui/ui.h"

#include "frontend/ui/ui_fixture.h"

#include <benchmark/benchmark.h>

namespace {

uitest::ui_rig &rig()
{
	static uitest::ui_rig r;
	// The comma expression runs make_init once, when the first caller arrives; later calls only
	// return the rig.
	static bool once = (r.make_init(), true);
	(void)once;
	return r;
}

const char LINE[] = "The quick brown fox jumps over the lazy dog, again and again";
// The item count in layout_and_emit uses 60, so the line must keep this length. sizeof also counts
// the closing zero.
static_assert(sizeof(LINE) - 1 == 60);

void layout_and_emit(benchmark::State &state)
{
	uitest::probe_ui &ui = *rig().ui;
	render_container &c = rig().container();
	const ui::text_layout::char_style style{ rgb_t(0xffffffffU), rgb_t(0U), 1.0f };
	for (auto _ : state)
	{
		// Emptied in each pass, or the items of earlier passes would pile up and slow the later
		// ones.
		c.empty();
		ui::text_layout layout = ui.create_layout(c, 1.0f);
		layout.add_text(LINE, style);
		layout.emit(c, 0.0f, 0.0f);
		benchmark::DoNotOptimize(c.items().size());
	}
	state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(layout_and_emit);

void get_char_expanded(benchmark::State &state)
{
	render_font &font = *rig().ui->get_font();
	// The first call expands the glyph, so the loop finds it ready.
	font.get_char('A');
	for (auto _ : state)
		benchmark::DoNotOptimize(font.get_char('A').texture);
}
BENCHMARK(get_char_expanded);

void frame_with_popup_and_arrow(benchmark::State &state)
{
	uitest::probe_ui &ui = *rig().ui;
	// This handler draws nothing, so the items come from the pop-up and the arrow.
	ui.set_handler(ui_callback_type::GENERAL, [] (render_container &) { return 0U; });
	ui.show_mouse(true);
	ui.mouse = true;
	ui.mouse_x = 0.3f;
	ui.mouse_y = 0.4f;
	// Set once before the loop, so its time has to outlast all the timed passes.
	ui.popup_time_string(3600, "A message of a few words at the bottom");
	render_container &c = rig().container();
	for (auto _ : state)
	{
		ui.update_and_render(c);
		benchmark::DoNotOptimize(c.items().size());
	}
}
BENCHMARK(frame_with_popup_and_arrow)->Unit(benchmark::kMicrosecond);

} // anonymous namespace

BENCHMARK_MAIN();
