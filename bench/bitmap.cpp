// Fill and palette-update throughput of the screen-sized bitmaps.
#include "util/picture/bitmap.h"
#include "util/picture/palette.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int k_width = 768;
constexpr int k_height = 576;

void bitmap_fill_rgb32(benchmark::State &state)
{
	bitmap_rgb32 bitmap(k_width, k_height);
	std::uint32_t colour = 0xff102030;
	for (auto _ : state)
	{
		bitmap.fill(colour++);
		benchmark::DoNotOptimize(bitmap.pix(k_height / 2, k_width / 2));
		benchmark::ClobberMemory();
	}
	// items per second reads as pixels per second
	state.SetItemsProcessed(state.iterations() * k_width * k_height);
}
BENCHMARK(bitmap_fill_rgb32);

void bitmap_plot_box_rgb32(benchmark::State &state)
{
	// Boxes of the given side, tiled over the bitmap; a part of each is
	// clipped at the right and bottom edges.
	const int side = int(state.range(0));
	bitmap_rgb32 bitmap(k_width, k_height);
	std::int64_t pixels = 0;
	std::uint32_t colour = 0xff000000;
	for (auto _ : state)
	{
		for (int y = 0; y < k_height; y += side)
			for (int x = 0; x < k_width; x += side)
				bitmap.plot_box(x, y, side, side, colour);
		++colour;
		benchmark::ClobberMemory();
		pixels += std::int64_t(k_width) * k_height;
	}
	state.SetItemsProcessed(pixels);
}
BENCHMARK(bitmap_plot_box_rgb32)->Arg(8)->Arg(64)->Arg(1024);

void palette_entry_set_color_two_clients(benchmark::State &state)
{
	palette_t *const palette = palette_t::alloc(256, 1);
	{
		palette_client first(*palette);
		palette_client second(*palette);
		std::uint32_t step = 0;
		for (auto _ : state)
		{
			// Every call changes the colour, so every call recomputes and marks.
			palette->entry_set_color(step & 0xff, rgb_t(std::uint8_t(step >> 8), std::uint8_t(step), 0x40));
			++step;
		}
		std::uint32_t lo, hi;
		benchmark::DoNotOptimize(first.dirty_list(lo, hi));
		benchmark::DoNotOptimize(second.dirty_list(lo, hi));
	}
	palette->deref();
}
BENCHMARK(palette_entry_set_color_two_clients);

} // anonymous namespace

BENCHMARK_MAIN();
