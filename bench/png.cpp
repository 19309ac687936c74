// Writing and reading one 640 x 480 RGB32 frame as PNG, the cost the test
// host pays for every frame it stores.
#include "util/formats/png.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// A growable memory file for the writer.
class memory_file : public util::random_write
{
public:
	std::vector<std::uint8_t> data;
	std::uint64_t position = 0;

	std::error_condition finalize() noexcept override { return {}; }
	std::error_condition flush() noexcept override { return {}; }
	// Writes at the current position and then advances it, so a write after a backward seek
	// overwrites data instead of appending.
	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		write_at(position, buffer, length, actual);
		position += actual;
		return {};
	}
	std::error_condition write_at(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		// Grows the file only when the write ends past it; resize fills a gap with zeros. With 10
		// bytes held, 4 bytes at offset 20 give 24, with 10 to 19 zero, while 4 bytes at offset 2
		// leave the size at 10.
		if (offset + length > data.size())
			data.resize(offset + length);
		std::memcpy(data.data() + offset, buffer, length);
		actual = length;
		return {};
	}
	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		// A whence other than SEEK_SET or SEEK_CUR counts from the end: with 100 bytes held,
		// offset -8 gives 92.
		position = std::uint64_t((whence == SEEK_SET ? 0 : whence == SEEK_CUR ? std::int64_t(position) : std::int64_t(data.size())) + offset);
		return {};
	}
	std::error_condition tell(std::uint64_t &result) noexcept override { result = position; return {}; }
	std::error_condition length(std::uint64_t &result) noexcept override { result = data.size(); return {}; }
};

// An emulated screen: flat areas, gradients and some noise.
void fill_frame(bitmap_rgb32 &bitmap)
{
	// The fixed seed gives both benchmarks the same picture.
	std::mt19937 rng(640);
	for (int y = 0; y < bitmap.height(); ++y)
		for (int x = 0; x < bitmap.width(); ++x)
		{
			// The casts lose nothing here: x / 3 reaches 213 and y stays below 240.
			std::uint32_t pixel = (y < 240) ? rgb_t(std::uint8_t(x / 3), std::uint8_t(y), 0x40) : rgb_t(0x10, 0x20, 0x30);
			// Picks 16-pixel tiles whose column and row add up to a multiple of 7, such as (0, 0)
			// or (6, 1). The noise changes the low four bits of each colour and leaves alpha
			// alone.
			if (((x / 16) + (y / 16)) % 7 == 0)
				pixel ^= rng() & 0x0f0f0f;
			bitmap.pix(y, x) = pixel;
		}
}

void BM_PngWriteFrame(benchmark::State &state)
{
	bitmap_rgb32 bitmap(640, 480);
	fill_frame(bitmap);
	memory_file file;
	for (auto _ : state)
	{
		file.data.clear();
		// Must go back together with the data, or the next image would start after a gap of zeros.
		file.position = 0;
		if (util::png_write_bitmap(file, nullptr, bitmap, 0, nullptr))
			state.SkipWithError("write failed");
		benchmark::DoNotOptimize(file.data.data());
	}
	state.counters["bytes"] = double(file.data.size());
}
BENCHMARK(BM_PngWriteFrame)->Unit(benchmark::kMillisecond);

void BM_PngReadFrame(benchmark::State &state)
{
	bitmap_rgb32 bitmap(640, 480);
	fill_frame(bitmap);
	memory_file file;
	util::png_write_bitmap(file, nullptr, bitmap, 0, nullptr);
	bitmap_argb32 back;
	for (auto _ : state)
	{
		// A new stream for each pass begins at the first byte again.
		auto stream = util::ram_read(file.data.data(), file.data.size());
		if (util::png_read_bitmap(*stream, back))
			state.SkipWithError("read failed");
		benchmark::DoNotOptimize(back.raw_pixptr(0));
	}
}
BENCHMARK(BM_PngReadFrame)->Unit(benchmark::kMillisecond);

} // anonymous namespace

BENCHMARK_MAIN();
