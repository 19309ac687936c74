// Parsing and rasterising a generated drawing of 200 shapes into 768 x 576,
// the work an SVG screen or a layout does once per size.
#include "util/formats/svg.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::string drawing()
{
	std::mt19937 rng(82);
	auto num = [&](int lo, int hi) { return std::to_string(std::uniform_int_distribution<int>(lo, hi)(rng)); };
	std::string s = "<svg width='768' height='576' viewBox='0 0 768 576'><defs>"
			"<linearGradient id='lin' x1='0' x2='1'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient>"
			"<radialGradient id='rad'><stop offset='0.2' stop-color='yellow'/><stop offset='0.9' stop-color='green' stop-opacity='0.5'/></radialGradient>"
			"</defs>";
	for (int i = 0; i < 200; i++)
	{
		switch (i % 4)
		{
		case 0:
			s += "<path d='M" + num(0, 700) + " " + num(0, 500) + " C " + num(0, 768) + " " + num(0, 576) + " " + num(0, 768) + " "
					+ num(0, 576) + " " + num(0, 768) + " " + num(0, 576) + " L " + num(0, 768) + " " + num(0, 576) + " Z' fill='#"
					+ (i & 8 ? "3a7" : "c42") + "' opacity='0.8'/>";
			break;
		case 1:
			s += "<path d='M" + num(0, 700) + " " + num(0, 500) + " Q " + num(0, 768) + " " + num(0, 576) + " " + num(0, 768) + " "
					+ num(0, 576) + " T " + num(0, 768) + " " + num(0, 576) + "' fill='none' stroke='navy' stroke-width='" + num(1, 6)
					+ "' stroke-linejoin='round' stroke-linecap='round'/>";
			break;
		case 2:
			s += "<circle cx='" + num(20, 740) + "' cy='" + num(20, 550) + "' r='" + num(5, 40) + "' fill='orange' stroke='black'/>";
			break;
		default:
			s += "<rect x='" + num(0, 700) + "' y='" + num(0, 500) + "' width='" + num(10, 60) + "' height='" + num(10, 60) + "' rx='4' fill='teal'/>";
			break;
		}
	}
	s += "<path d='M10 560 H750' stroke='purple' stroke-width='3' stroke-dasharray='12 6 3 6'/>"
		"<rect x='20' y='20' width='300' height='120' fill='url(#lin)'/>"
		"<circle cx='600' cy='150' r='100' fill='url(#rad)'/></svg>";
	return s;
}

void BM_SvgParse(benchmark::State &state)
{
	const std::string text = drawing();
	for (auto _ : state)
	{
		std::string copy = text;
		std::unique_ptr<NSVGimage, util::nsvg_deleter> image(nsvgParse(copy.data(), "px", 72.0f));
		benchmark::DoNotOptimize(image.get());
	}
}
BENCHMARK(BM_SvgParse)->Unit(benchmark::kMillisecond);

void BM_SvgRasterize(benchmark::State &state)
{
	std::string text = drawing();
	std::unique_ptr<NSVGimage, util::nsvg_deleter> image(nsvgParse(text.data(), "px", 72.0f));
	std::unique_ptr<NSVGrasterizer, util::nsvg_deleter> r(nsvgCreateRasterizer());
	std::vector<unsigned char> out(768 * 576 * 4);
	for (auto _ : state)
	{
		nsvgRasterize(r.get(), image.get(), 0, 0, 1.0f, out.data(), 768, 576, 768 * 4);
		benchmark::DoNotOptimize(out.data());
	}
}
BENCHMARK(BM_SvgRasterize)->Unit(benchmark::kMillisecond);

} // anonymous namespace

BENCHMARK_MAIN();
