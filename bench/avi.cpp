// Movie writing and HuffYUV decoding: one 768 x 560 24-bit frame with 960
// samples a channel appended to a counting host file (µs), and one 640 x 480
// HuffYUV frame decoded (ms).
#include "util/files/fake_osd_file.h"
#include "util/formats/huffyuv_test_encoder.h"

#include "util/formats/avi.h"
#include "util/formats/huffyuv.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

void append_frame_and_sound(benchmark::State &state)
{
	avi_file::movie_info info;
	info.video_timescale = 50;
	info.video_sampletime = 1;
	info.video_width = 768;
	info.video_height = 560;
	info.video_depth = 24;
	info.audio_timescale = 48000;
	info.audio_sampletime = 1;
	info.audio_channels = 2;
	info.audio_samplebits = 16;
	info.audio_samplerate = 48000;
	auto file = test::fake_state();
	file->counting = true;
	avi_file::ptr avi;
	if (avi_file::create(std::make_unique<test::fake_osd_file>(file), info, avi) != avi_file::error::NONE)
	{
		state.SkipWithError("create failed");
		return;
	}
	bitmap_rgb32 frame(768, 560);
	for (int y = 0; y < 560; ++y)
		for (int x = 0; x < 768; ++x)
			frame.pix(y, x) = std::uint32_t(x * 0x010203 + y * 0x030201);
	std::vector<std::int16_t> sound(2 * 960, 1234);
	for (auto _ : state)
	{
		// keep the movie below the point where it continues in a new RIFF
		if (file->length > (std::uint64_t(1) << 30))
		{
			state.PauseTiming();
			avi.reset();
			file = test::fake_state();
			file->counting = true;
			avi_file::create(std::make_unique<test::fake_osd_file>(file), info, avi);
			state.ResumeTiming();
		}
		file->writes.clear();
		file->pieces.clear();
		benchmark::DoNotOptimize(avi->append_video_frame(frame));
		benchmark::DoNotOptimize(avi->append_sound_samples(0, sound.data(), 960, 1));
		benchmark::DoNotOptimize(avi->append_sound_samples(1, sound.data() + 1, 960, 1));
	}
}
BENCHMARK(append_frame_and_sound)->Unit(benchmark::kMicrosecond);

void decode_huffyuv_frame(benchmark::State &state)
{
	test::code_lengths lengths;
	// mostly short codes, as real difference statistics give, with long ones in the tail
	for (int s = 0; s < 256; ++s)
		lengths[s] = test::long_code_lengths()[s];
	std::array<test::code_lengths, 3> const tables{ lengths, lengths, lengths };
	test::bytes const strf = test::huffyuv_strf(tables);
	std::unique_ptr<util::huffyuv_data> data;
	if (util::huffyuv_build_tables(strf.data(), strf.size(), data) != avi_file::error::NONE)
	{
		state.SkipWithError("tables refused");
		return;
	}
	bitmap_yuy16 picture(640, 480);
	std::mt19937 rng(3);
	std::geometric_distribution<int> step(0.5);
	std::uint16_t value = 0;
	for (int y = 0; y < 480; ++y)
		for (int x = 0; x < 640; ++x)
		{
			value = std::uint16_t(value + (step(rng) << 8) + step(rng));
			picture.pix(y, x) = value;
		}
	test::bytes const frame = test::huffyuv_encode(picture, tables);
	bitmap_yuy16 out(640, 480);
	for (auto _ : state)
	{
		util::huffyuv_decode_frame(*data, frame.data(), frame.size(), 640, 480, out);
		benchmark::DoNotOptimize(out.pix(479, 639));
	}
}
BENCHMARK(decode_huffyuv_frame)->Unit(benchmark::kMillisecond);

} // anonymous namespace
BENCHMARK_MAIN();
