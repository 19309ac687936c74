// Artwork components drawn into their element bitmaps: an LED digit into
// 100 x 140 (drawn at its design size, then resampled once) and an
// anti-aliased disk into 64 x 64.
#include "../fuzz/font_machine.h"

#include "emu/render/rendlay.h"
#include "util/xml.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

struct element_rig
{
	explicit element_rig(const char *components)
	{
		const std::string text = std::string("<vornlayout version=\"2\"><element name=\"e\">") + components + "</element></vornlayout>";
		tree = util::xml::file::string_read(text.c_str(), nullptr);
		file = std::make_unique<layout_file>(machine().machine->root_device(), *tree, nullptr, nullptr);
		element = &const_cast<layout_element &>(file->elements().at("e"));
	}

	static fontfuzz::font_machine &machine()
	{
		static fontfuzz::font_machine fm;
		return fm;
	}

	void draw(bitmap_argb32 &dest, int state)
	{
		bitmap_argb32 source;
		layout_element::element_scale(dest, source, rectangle(), element->state_texture(state)->scaler_param());
	}

	util::xml::file::ptr tree;
	std::unique_ptr<layout_file> file;
	layout_element *element = nullptr;
};

// one state drawn again and again over a freshly filled bitmap
void draw_repeatedly(benchmark::State &state, const char *components, int width, int height, std::uint32_t background, int elemstate)
{
	element_rig rig(components);
	bitmap_argb32 dest(width, height);
	for (auto _ : state)
	{
		dest.fill(background);
		rig.draw(dest, elemstate);
		benchmark::DoNotOptimize(dest.pix(height / 2, width / 2));
	}
}

void BM_Led7segDraw100x140(benchmark::State &state)
{
	draw_repeatedly(state, "<led7seg><color red=\"1\" green=\"0.3\" blue=\"0.1\"/></led7seg>", 100, 140, 0, 0x5b);
}
BENCHMARK(BM_Led7segDraw100x140)->Unit(benchmark::kMicrosecond);

void BM_DiskDraw64x64(benchmark::State &state)
{
	draw_repeatedly(state, "<disk><color red=\"0.2\" green=\"0.8\" blue=\"0.4\" alpha=\"0.9\"/></disk>", 64, 64, 0xff000000, 0);
}
BENCHMARK(BM_DiskDraw64x64)->Unit(benchmark::kMicrosecond);

} // anonymous namespace

BENCHMARK_MAIN();
