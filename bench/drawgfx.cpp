// Tile drawing and scanlines into 32-bit bitmaps: a 16 × 16 element with a
// transparent pen, plain and at 1.5 times, and a 320-pixel pen-table run.
#include "bench_root.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/video/drawgfx.h"
#include "emu/video/emupal.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A started 256-pen palette and a 4-plane set of 64 elements whose pixels
// are (x + y + code) & 15, so pen 0 shows in every one of them.
struct tiles
{
	// Construction follows a fixed order: the palette joins the configuration, the machine is then
	// built from that configuration, and the palette can start only once it has its machine. The
	// graphics element comes last because it takes the palette and the filled source bytes.
	tiles() : config(driver, options)
	{
		auto tok = config.begin_configuration(config.root_device());
		pal = config.device_add("palette", PALETTE, 0);
		pal->set_entries(256);
		machine.emplace(config);
		pal->set_machine(*machine);
		pal->start();

		gfx_layout layout{};
		layout.width = layout.height = 16;
		layout.total = 64;
		layout.planes = 4;
		for (int p = 0; p < 4; p++)
			layout.plane_offsets[p] = p;
		for (int i = 0; i < 16; i++)
		{
			// Offsets are in bits: 4 per pixel, 64 per row and 1024 per element, so an element
			// takes 128 bytes and the set 64 * 128.
			layout.x_offsets[i] = i * 4;
			layout.y_offsets[i] = i * 64;
		}
		layout.increment = 1024;
		source.resize(64 * 128);
		for (int code = 0; code < 64; code++)
			for (int y = 0; y < 16; y++)
				for (int x = 0; x < 16; x++)
				{
					const int i = code * 256 + y * 16 + x;
					// Two pixels share a byte, the even one in the high half. For code 1, y 2, x
					// 3, i is 291, so the value 6 goes into the low half of byte 145. The OR
					// relies on resize() having zeroed the bytes.
					source[i / 2] |= std::uint8_t(((x + y + code) & 15) << ((i & 1) ? 0 : 4));
				}
		gfx = std::make_unique<gfx_element>(pal, layout, source.data(), 0, 16, 0);
	}

	// Members are built in declaration order and destroyed in reverse: driver and options must
	// precede config, and the machine goes before the configuration it was made from.
	game_driver driver{ BENCH_ROOT, "0", "1991", "Bench", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "bench" };
	emu_options options;
	machine_config config;
	palette_device *pal = nullptr;
	std::optional<running_machine> machine;
	std::vector<std::uint8_t> source;
	std::unique_ptr<gfx_element> gfx;
	bitmap_rgb32 dest{ 320, 240 };
};

// Elements of changing code, colour and place; `pixels` written per element.
template <class Draw>
void draw_elements(benchmark::State &state, int pixels, Draw &&draw)
{
	tiles t;
	const rectangle clip = t.dest.cliprect();
	std::uint32_t code = 0;
	for (auto _ : state)
	{
		// x stays within 0 to 289 and y within 0 to 209, so even a 24-pixel element ends by column
		// 312 and row 232, and clipping never shortens a draw.
		draw(*t.gfx, t.dest, clip, code, std::int32_t((code * 37) % 290), std::int32_t((code * 11) % 210));
		code++;
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations());
	// Rate plus invert turns the pixel total into time per pixel, in seconds: 256 pixels in 256 ns
	// give 1e-9. Transparent pixels count too.
	state.counters["ns_per_pixel"] = benchmark::Counter(double(state.iterations()) * pixels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_transpen_rgb32(benchmark::State &state)
{
	draw_elements(state, 16 * 16, [] (gfx_element &gfx, bitmap_rgb32 &dest, const rectangle &clip, std::uint32_t code, std::int32_t x, std::int32_t y) {
		gfx.transpen(dest, clip, code, code, code & 1, 0, x, y, 0);
	});
}
BENCHMARK(BM_transpen_rgb32);

void BM_zoom_transpen_rgb32(benchmark::State &state)
{
	draw_elements(state, 24 * 24, [] (gfx_element &gfx, bitmap_rgb32 &dest, const rectangle &clip, std::uint32_t code, std::int32_t x, std::int32_t y) {
		// 0x18000 is 1.5 in 16.16 fixed point, which turns 16 pixels into the 24 used for the
		// count above.
		gfx.zoom_transpen(dest, clip, code, code, code & 1, 0, x, y, 0x18000, 0x18000, 0);
	});
}
BENCHMARK(BM_zoom_transpen_rgb32);

void BM_draw_scanline16_rgb32(benchmark::State &state)
{
	tiles t;
	std::vector<std::uint16_t> line(320);
	// Masking with 255 keeps every index inside the 256 pens; columns 256 to 319 repeat pens 0 to
	// 63.
	for (int x = 0; x < 320; x++)
		line[x] = std::uint16_t(x & 255);
	std::int32_t y = 0;
	for (auto _ : state)
	{
		draw_scanline16(t.dest, 0, y, 320, line.data(), t.pal->pens());
		y = (y + 1) % 240;
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * 320);
}
BENCHMARK(BM_draw_scanline16_rgb32);

} // anonymous namespace

BENCHMARK_MAIN();
