// Speed of the cartridge's MPEG-1 decoders on the committed fixtures.
#include "systems/machine/mpeg1_audio.h"
#include "systems/machine/mpeg1_demux.h"
#include "systems/machine/mpeg1_video.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Joins name to MPEG1_DATA_DIR without a separator, so the macro must end in one. A file that
// cannot be opened gives an empty vector.
bytes read_fixture(const char *name)
{
	std::ifstream in(std::string(MPEG1_DATA_DIR) + name, std::ios::binary);
	return bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Keeps just the bytes for which feed returns nonzero. In MPEG-1 stream numbering, base 0xE0 is
// the first video stream and 0xC0 the first audio stream.
bytes payload(const bytes &mpg, uint8_t base)
{
	mpeg1_demuxer d(base);
	bytes out;
	for (uint8_t b : mpg)
		if (d.feed(b, 0))
			out.push_back(b);
	return out;
}

void BM_VideoPictures352x288(benchmark::State &state)
{
	bytes es = payload(read_fixture("bench_352x288.mpg"), 0xE0);
	// The MPEG sequence end code: a start code after the last picture marks where its data stops.
	es.insert(es.end(), {0x00, 0x00, 0x01, 0xB7});
	std::vector<uint32_t> rgb(352 * 288);
	int64_t pictures = 0;
	for (auto _ : state)
	{
		// A new decoder for each pass starts without earlier pictures; its construction is part of
		// the measured time.
		auto d = std::make_unique<mpeg1_video_decoder>();
		d->write(es.data(), es.size());
		while (d->decode())
		{
			++pictures;
			d->display_frame_rgb(rgb.data(), 352);
		}
		benchmark::DoNotOptimize(rgb.data());
	}
	state.SetItemsProcessed(pictures);
	// A missing file leaves just the four appended bytes, well below this limit.
	if (es.size() < 100)
		state.SkipWithError("fixture missing");
}
BENCHMARK(BM_VideoPictures352x288)->Unit(benchmark::kMillisecond);

void BM_AudioLayerIIFrames(benchmark::State &state)
{
	const bytes es = payload(read_fixture("audio_44k_stereo_224.mpg"), 0xC0);
	int64_t frames = 0;
	mpeg1_audio_decoder d;
	for (auto _ : state)
	{
		// Reset lets one decoder serve every pass, unlike the video benchmark.
		d.reset();
		d.write(es.data(), uint32_t(es.size()));
		while (d.decode() > 0)
			++frames;
		benchmark::DoNotOptimize(d.pcm());
	}
	state.SetItemsProcessed(frames);
	if (es.size() < 100)
		state.SkipWithError("fixture missing");
}
BENCHMARK(BM_AudioLayerIIFrames)->Unit(benchmark::kMillisecond);

void BM_DemuxBytes(benchmark::State &state)
{
	const bytes mpg = read_fixture("bench_352x288.mpg");
	for (auto _ : state)
	{
		mpeg1_demuxer d(0xE0);
		size_t n = 0;
		for (uint8_t b : mpg)
			n += d.feed(b, 0);
		benchmark::DoNotOptimize(n);
	}
	// Counts the whole container, not just the bytes feed accepts.
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(mpg.size()));
}
BENCHMARK(BM_DemuxBytes);

} // namespace

BENCHMARK_MAIN();
