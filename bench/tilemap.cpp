// Tilemap drawing and rotated copies: a 64 × 64 map of 8 × 8 tiles drawn
// into a 320 × 240 indexed bitmap, clean and with every tile dirty, and a
// 256 × 256 source zoomed twice into 320 × 240.
#include "bench_root.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/video/drawgfx.h"
#include "emu/video/emupal.h"
#include "emu/video/screen.h"
#include "emu/video/tilemap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A started palette, a decoder with one 8-plane set, a screen with its
// priority bitmap, and a map whose tile k shows pens (x + y + k) & 0xff.
struct maps
{
	// The order matters: the configuration is filled first, the machine is built from it, the
	// devices are tied to the machine, and the map comes last because it needs the decoder.
	maps() : config(driver, options)
	{
		{
			auto tok = config.begin_configuration(config.root_device());
			pal = config.device_add("palette", PALETTE, 0);
			pal->set_entries(4096);
			gfx = config.device_add("gfx", GFXDECODE, 0);
			gfx->set_palette(":palette");
			screen = config.device_add("screen", SCREEN, 0);
			screen->set_visible_area_config(0, 319, 0, 239);
		}
		machine.emplace(config);
		pal->set_machine(*machine);
		pal->start();
		gfx->set_machine(*machine);
		gfx->findit(nullptr);
		screen->set_machine(*machine);
		screen->priority().allocate(320, 240);

		gfx_layout layout{};
		layout.width = layout.height = 8;
		layout.total = 256;
		layout.planes = 8;
		for (int p = 0; p < 8; p++)
			layout.plane_offsets[p] = p;
		// Offsets are in bits: 8 to a pixel, 64 to a row, 512 to a tile. Pixel x 3, y 2 of tile 5
		// starts at bit 2560 + 128 + 24 = 2712, which is byte 339 = 5 * 64 + 2 * 8 + 3 of source.
		for (int i = 0; i < 8; i++)
		{
			layout.x_offsets[i] = i * 8;
			layout.y_offsets[i] = i * 64;
		}
		layout.increment = 512;
		source.resize(256 * 64);
		for (int k = 0; k < 256; k++)
			for (int y = 0; y < 8; y++)
				for (int x = 0; x < 8; x++)
					source[k * 64 + y * 8 + x] = std::uint8_t(x + y + k);
		gfx->set_gfx(0, std::make_unique<gfx_element>(pal, layout, source.data(), 0, 16, 0));

		tilemap_get_info_delegate info(config.root_device());
		// Index 0x123 shows tile 0x23 with pen base 256. The highest base is 15 * 256 = 3840, so
		// the last pen is 4095, inside the 4096 palette entries. The callback holds this and hands
		// out pointers into source, so the object must not move and source must not be resized.
		info.set([this](tilemap_t &, tile_data &tile, std::uint32_t index) {
			tile.pen_bytes = source.data() + (index & 0xff) * 64;
			tile.pen_base = (index >> 8) * 256;
			tile.gfx_index = 0;
			tile.code = index & 0xff;
		}, "info");
		map = &machine->tilemap().create(*gfx, info, SCAN_ROWS, 8, 8, 64, 64);
		// Neither scroll is a multiple of 8, so tiles are cut at the edges of the view.
		map->set_scrollx(0, 13);
		map->set_scrolly(0, 7);
	}

	// Members are built in this order. The constructor passes driver and options to config, so
	// both must stand before it.
	game_driver driver{ BENCH_ROOT, "0", "1991", "Bench", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "bench" };
	emu_options options;
	machine_config config;
	palette_device *pal = nullptr;
	gfxdecode_device *gfx = nullptr;
	screen_device *screen = nullptr;
	std::optional<running_machine> machine;
	std::vector<std::uint8_t> source;
	tilemap_t *map = nullptr;
	bitmap_ind16 dest{ 320, 240 };
};

void tilemap_draw(benchmark::State &state, bool dirty)
{
	maps m;
	const rectangle clip = m.dest.cliprect();
	// One draw before timing brings the tiles up to date, so the clean case measures drawing
	// alone.
	m.map->draw(*m.screen, m.dest, clip, DRAWF_OPAQUE);
	for (auto _ : state)
	{
		if (dirty)
			m.map->mark_all_dirty();
		m.map->draw(*m.screen, m.dest, clip, DRAWF_OPAQUE);
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * 320 * 240);
}

void BM_TilemapDrawClean(benchmark::State &state) { tilemap_draw(state, false); }
void BM_TilemapDrawAllDirty(benchmark::State &state) { tilemap_draw(state, true); }

void BM_CopyRozZoomTwice(benchmark::State &state)
{
	bitmap_ind16 src(256, 256);
	for (int y = 0; y < 256; y++)
		for (int x = 0; x < 256; x++)
			src.pix(y, x) = std::uint16_t(x ^ (y << 8));
	bitmap_ind16 dest(320, 240);
	const rectangle clip = dest.cliprect();
	for (auto _ : state)
	{
		// In 16.16 fixed point a step of 0x8000 is half a source pixel, so the output covers 160 ×
		// 120 source pixels from 16, 8 on and stays inside the source.
		copyrozbitmap(dest, clip, src, 0x100000, 0x80000, 0x8000, 0, 0, 0x8000, state.range(0) != 0);
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * 320 * 240);
}

} // anonymous namespace

BENCHMARK(BM_TilemapDrawClean)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TilemapDrawAllDirty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRozZoomTwice)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
