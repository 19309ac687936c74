// One host frame's list: the CD-i main screen's 4:3 view on a 768 × 560
// target, with an empty user interface and with 1,500 textured quads in it
// (a full menu's glyphs); and a texture's scaled copy asked for again.
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/schedule.h"
#include "emu/main.h"
#include "emu/render.h"
#include "emu/video/palette_interface.h"
#include "emu/video/screen.h"
#include "emu/video/video.h"
#include "host/services/osdepend.h"

#include "emu/machine/device_fixture.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Builds a machine with two screens, runs it until the main one has had time to draw, then times
// two render calls: collecting a target's primitive list and asking a texture for a scaled size it
// already holds. The layout text is compressed once into a static record that cdi_machine installs
// in each configuration. cdi_rig starts the machine with window_osd, whose init allocates the
// render target that the rig then sets up. Each benchmark prepares its own rig and texture before
// the timed loop and frees the texture after it.
const char cdi_views[] =
		"<?xml version=\"1.0\"?><vornlayout version=\"2\">"
		"<view name=\"Main Screen Standard (4:3)\"><screen index=\"0\"><bounds left=\"0\" top=\"0\" right=\"4\" bottom=\"3\"/></screen></view>"
		"<view name=\"Main Screen + LCD\"><screen index=\"1\"><bounds x=\"0\" y=\"0\" width=\"192\" height=\"22\"/></screen>"
		"<screen index=\"0\"><bounds left=\"0\" top=\"0\" right=\"~scr0width~\" bottom=\"~scr0height~\"/></screen></view>"
		"</vornlayout>";

struct packed
{
	packed()
	{
		// compressBound gives the worst case, so the buffer cannot be too short. compress2 takes
		// size as the capacity and returns the real length in it, which the second resize trims
		// to.
		uLongf size = compressBound(uLong(std::strlen(cdi_views)));
		bytes.resize(size);
		compress2(bytes.data(), &size, reinterpret_cast<const Bytef *>(cdi_views), uLong(std::strlen(cdi_views)), 9);
		bytes.resize(size);
		// Holds a raw pointer into bytes, so it is filled after the last resize; a later one could
		// leave it dangling.
		record = internal_layout{ std::uint32_t(std::strlen(cdi_views)), std::uint32_t(size), 1, bytes.data() };
	}
	std::vector<std::uint8_t> bytes;
	internal_layout record{};
};

packed &layout()
{
	// Built on the first call and kept until the program exits, so the record stays valid for
	// every rig.
	static packed p;
	return p;
}

std::uint32_t draw_grey(screen_device &, bitmap_rgb32 &bitmap, const rectangle &cliprect)
{
	bitmap.fill(0xff808080, cliprect);
	return 0;
}

void cdi_machine(machine_config &config, device_t &)
{
	config.set_default_layout(layout().record);
	screen_device &screen = *config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
	// 960 by 312 is 299,520 pixels a frame, and 14,976,000 / 299,520 is 50 Hz. The visible part is
	// 768 by 280.
	screen.set_raw_timing(14'976'000, 960, 0, 768, 312, 32, 312);
	screen.set_screen_update(&draw_grey, "draw_grey");
	screen_device &lcd = *config.device_add("lcd", SCREEN, SCREEN_TYPE_RASTER);
	lcd.set_refresh_hz(50);
	lcd.set_screen_size(192, 22);
	// Both ends are inclusive: 0 to 191 is 192 columns and 0 to 21 is 22 rows.
	lcd.set_visible_area_config(0, 191, 0, 21);
	lcd.set_screen_update(&draw_grey, "draw_grey");
}

class window_osd : public osd_interface
{
public:
	void init(running_machine &machine) override { window = machine.render().target_alloc(); }
	void update(bool) override {}
	void input_update() override {}
	// Null until init runs, so it may be used only after the machine has started.
	render_target *window = nullptr;
};

struct cdi_rig
{
	cdi_rig() : tree(&cdi_machine), manager(tree.options, osd)
	{
		machine = std::make_unique<running_machine>(tree.config, manager);
		manager.set_machine(machine.get());
		devtest::capture_output out;
		machine->run(true);
		machine->video().set_throttled(false);
		screen = dynamic_cast<screen_device *>(tree.root().subdevice("screen"));
		render_target &t = *osd.window;
		t.set_view(t.configured_view("Main Screen Standard", 0, 1));
		t.set_bounds(768, 560, 1.0f);
		// two frames, so the screen has handed over a picture
		device_scheduler &sched = machine->scheduler();
		// Fixed before the loop: two periods at 50 Hz are 40 ms of emulated time.
		const attotime end = sched.time() + screen->frame_period() * 2;
		while (sched.time() < end)
			sched.timeslice();
	}
	// The body runs before members are destroyed, so the manager lets go of the machine while it
	// still exists.
	~cdi_rig() { manager.set_machine(nullptr); }

	// manager takes tree.options and osd, so it must be declared after both. Destruction runs in
	// reverse and takes the machine down before them.
	devtest::tree tree;
	window_osd osd;
	machine_manager manager;
	std::unique_ptr<running_machine> machine;
	screen_device *screen = nullptr;
};

void target_get_primitives(benchmark::State &state)
{
	cdi_rig r;
	render_manager &render = r.machine->render();
	render_target &t = *r.osd.window;
	const int quads = int(state.range(0));

	bitmap_argb32 glyph(8, 11);
	glyph.fill(0x80ffffff);
	render_texture *const texture = render.texture_alloc();
	texture->set_bitmap(glyph, glyph.cliprect(), TEXFORMAT_ARGB32);
	render_container &ui = render.ui_container();
	ui.empty();
	for (int i = 0; i < quads; ++i)
	{
		// Lays the quads on a grid of 60 columns and 25 rows, which 1,500 fill exactly: quad 61
		// starts at 1/60, 1/25. Dividing by 768 and 560 gives each glyph its own 8 by 11 pixels on
		// the target.
		const float x = float(i % 60) / 60.0f, y = float(i / 60) / 25.0f;
		ui.add_quad(x, y, x + 8.0f / 768.0f, y + 11.0f / 560.0f, rgb_t(0xff, 0xff, 0xff, 0xff), texture, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
	}

	int count = 0;
	for (auto _ : state)
		count = t.get_primitives().count();
	state.counters["primitives"] = double(count);
	state.SetLabel(quads ? "1,500 UI quads" : "empty UI container");
	// The quads refer to the texture, so they go before it is freed.
	ui.empty();
	render.texture_free(texture);
}
BENCHMARK(target_get_primitives)->Arg(0)->Arg(1500)->Unit(benchmark::kNanosecond);

// A scaled texture asked for a size it already holds, as every frame after
// the first does: the copy search, the list's reference and the texinfo. The
// argument is how many other sizes the texture holds before the asked one.
void texture_get_scaled_cached(benchmark::State &state)
{
	cdi_rig r;
	render_manager &render = r.machine->render();
	bitmap_argb32 source(256, 256);
	source.fill(0xff204060);
	render_texture *const texture = render.texture_alloc(&render_texture::hq_scale);
	texture->set_bitmap(source, source.cliprect(), TEXFORMAT_ARGB32);
	render_primitive_list list;
	render_texinfo info{};
	const auto others = std::uint32_t(state.range(0));
	// With 19 others, this makes squares from 16 to 34 pixels, none of them the 512 asked for
	// below.
	for (std::uint32_t i = 0; i < others; ++i)
		texture->get_scaled(16 + i, 16 + i, info, list);
	// Does the costly scaling to 512 before timing starts.
	texture->get_scaled(512, 512, info, list);
	list.release_all();

	for (auto _ : state)
	{
		texture->get_scaled(512, 512, info, list);
		benchmark::DoNotOptimize(info.base);
		// Releases the references on every pass, so they do not pile up in the list.
		list.release_all();
	}
	state.SetLabel(others ? "after 19 other sizes" : "the only size");
	render.texture_free(texture);
}
BENCHMARK(texture_get_scaled_cached)->Arg(0)->Arg(19)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
