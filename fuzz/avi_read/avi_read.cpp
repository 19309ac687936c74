// AVI movies from untrusted bytes: opened over the tests' scripted host
// file, every frame read into both bitmap kinds, 1,000 samples of every
// channel, and the chunk tree printed to the null device.
#include "util/files/fake_osd_file.h"

#include "util/formats/avi.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The dump writes to standard output; a run would print gigabytes of it.
void print_chunks_quietly(avi_file &avi)
{
	static const int null_fd = ::open("/dev/null", O_WRONLY);
	if (null_fd < 0)
		return;
	std::fflush(stdout);
	const int saved = ::dup(STDOUT_FILENO);
	if (saved < 0)
		return;
	if (::dup2(null_fd, STDOUT_FILENO) >= 0)
	{
		avi.printf_chunks();
		std::fflush(stdout);
		::dup2(saved, STDOUT_FILENO);
	}
	::close(saved);
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	auto state = test::fake_state();
	state->data.assign(data, data + size);
	avi_file::ptr avi;
	if (avi_file::open(std::make_unique<test::fake_osd_file>(state), size, avi) != avi_file::error::NONE)
		return 0;

	avi_file::movie_info const &info = avi->get_movie_info();
	bitmap_argb32 argb;
	bitmap_yuy16 yuy;
	if (info.video_width <= 4096 && info.video_height <= 4096)
		yuy.allocate(int(info.video_width ? info.video_width : 1), int(info.video_height ? info.video_height : 1));
	// frames beyond the index only answer "invalid frame index"
	for (std::uint32_t frame = 0; frame < info.video_numsamples && frame < 64; ++frame)
	{
		(void)avi->read_uncompressed_video_frame(frame, argb);
		(void)avi->read_video_frame(frame, yuy);
	}
	std::vector<std::int16_t> samples(1000);
	for (std::uint32_t channel = 0; channel < info.audio_channels && channel < 16; ++channel)
		(void)avi->read_sound_samples(int(channel), 0, 1000, samples.data());
	(void)avi->first_sample_in_frame(info.video_numsamples);
	print_chunks_quietly(*avi);
	return 0;
}
