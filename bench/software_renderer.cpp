// The software renderer on the frames the player draws most: the PAL main
// screen as one quad at 1× and 2×, with and without the brightness table
// and bilinear filtering, a menu of glyph quads over it, and the
// high-quality scaler of textures.
#include "emu/render/container.h"
#include "emu/render/software_renderer.h"
#include "emu/render/texture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int SRC_W = 768, SRC_H = 280;

struct frame
{
	std::vector<std::uint32_t> source;
	std::vector<std::uint32_t> glyph;
	std::vector<std::uint32_t> dest;
	render_primitive_list list;
	render_container container;

	frame(int dw, int dh, bool lut, int glyphs = 0) : source(std::size_t(SRC_W) * SRC_H), glyph(8 * 11), dest(std::size_t(dw) * dh)
	{
		for (std::size_t i = 0; i < source.size(); i++)
			source[i] = std::uint32_t(i * 2654435761u) & 0x00ffffff;
		for (std::size_t i = 0; i < glyph.size(); i++)
			glyph[i] = (i % 3) ? 0xffffffff : 0x40ffffff;

		render_primitive &p = *list.alloc_primitive(render_primitive::QUAD);
		p.bounds = { 0, 0, float(dw), float(dh) };
		p.color = { 1, 1, 1, 1 };
		p.flags = PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_NONE) | PRIMFLAG_SCREENTEX_MASK;
		p.texture = render_texinfo{ source.data(), SRC_W, SRC_W, SRC_H, 1, 0, ~0ULL, nullptr, 0 };
		p.texcoords = oriented_texcoords[0];
		if (lut)
		{
			render_container::user_settings s;
			s.m_brightness = 1.2f;
			container.set_user_settings(s);
			std::uint32_t length = 0;
			p.texture.palette = container.bcg_lookup_table(TEXFORMAT_RGB32, length);
			p.texture.palette_length = length;
		}
		list.append(p);

		for (int i = 0; i < glyphs; i++)
		{
			render_primitive &g = *list.alloc_primitive(render_primitive::QUAD);
			const float x = float((i % 75) * 10), y = float((i / 75) * 14 + 100);
			g.bounds = { x, y, x + 8, y + 11 };
			g.color = { 1, 1, 1, 1 };
			g.flags = PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_PACKABLE;
			g.texture = render_texinfo{ glyph.data(), 8, 8, 11, 1, 0, ~0ULL, nullptr, 0 };
			g.texcoords = oriented_texcoords[0];
			list.append(g);
		}
	}
};

template <typename Renderer>
void run(benchmark::State &state, int dw, int dh, bool lut, int glyphs)
{
	frame f(dw, dh, lut, glyphs);
	for (auto _ : state)
	{
		Renderer::draw_primitives(f.list, f.dest.data(), dw, dh, dw);
		benchmark::DoNotOptimize(f.dest.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * std::int64_t(dw) * dh);
	state.counters["Mpixel/s"] = benchmark::Counter(double(dw) * dh * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ScreenQuad(benchmark::State &state) { run<software_renderer_nearest>(state, int(state.range(0)), int(state.range(1)), false, 0); }
void BM_ScreenQuadLut(benchmark::State &state) { run<software_renderer_nearest>(state, int(state.range(0)), int(state.range(1)), true, 0); }
void BM_ScreenQuadBilinear(benchmark::State &state) { run<software_renderer_bilinear>(state, int(state.range(0)), int(state.range(1)), false, 0); }
void BM_MenuFrame(benchmark::State &state) { run<software_renderer_nearest>(state, 768, 560, false, 1500); }

void BM_HqScale(benchmark::State &state)
{
	bitmap_argb32 source(256, 256), dest(512, 512);
	for (int y = 0; y < 256; y++)
		for (int x = 0; x < 256; x++)
			source.pix(y, x) = 0xff000000u | std::uint32_t(x << 16 | y << 8 | (x ^ y));
	for (auto _ : state)
	{
		render_texture::hq_scale(dest, source, source.cliprect(), nullptr);
		benchmark::DoNotOptimize(&dest.pix(0));
	}
}

BENCHMARK(BM_ScreenQuad)->Args({ 768, 560 })->Args({ 1536, 1120 })->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenQuadLut)->Args({ 768, 560 })->Args({ 1536, 1120 })->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenQuadBilinear)->Args({ 768, 560 })->Args({ 1536, 1120 })->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HqScale)->Unit(benchmark::kMicrosecond);

} // anonymous namespace

BENCHMARK_MAIN();
