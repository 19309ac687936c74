// The WAV writer: one write and one flush a block.
#include "util/formats/wavwrite.h"

#include "util/files/core_file.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <new>
#include <vector>

namespace util {

// State of one open file. The two offsets are noted while the header is written, so that wav_close
// can go back and fill in the sizes; temp is kept between blocks to avoid allocating each time.
class wav_file
{
public:
	core_file::ptr file;
	std::uint32_t total_offs = 0;   // position of the RIFF size
	std::uint32_t data_offs = 0;    // position of the data size
	std::vector<std::int16_t> temp;
};

namespace {

// Write errors are dropped, so callers get no sign of a full disk.
void put(core_file &file, void const *data, std::size_t length) noexcept
{
	std::size_t actual = 0;
	(void)file.write(data, length, actual);
}

void put_le16(core_file &file, std::uint16_t value) noexcept
{
	std::uint8_t const b[2] = { std::uint8_t(value), std::uint8_t(value >> 8) };
	put(file, b, 2);
}

void put_le32(core_file &file, std::uint32_t value) noexcept
{
	std::uint8_t const b[4] = { std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24) };
	put(file, b, 4);
}

std::uint32_t position(core_file &file) noexcept
{
	std::uint64_t pos = 0;
	(void)file.tell(pos);
	return std::uint32_t(pos);
}

// Samples in little-endian order, then a flush.
void put_samples(wav_file &wav, std::int16_t const *data, std::size_t count) noexcept
{
	// count is in 16-bit values over all channels, hence two bytes each.
	std::size_t const bytes = count * 2;
	if constexpr (std::endian::native == std::endian::little)
	{
		put(*wav.file, data, bytes);
	}
	else
	{
		std::vector<std::uint8_t> swapped(bytes);
		for (std::size_t i = 0; i < count; ++i)
		{
			swapped[2 * i] = std::uint8_t(data[i]);
			swapped[2 * i + 1] = std::uint8_t(std::uint16_t(data[i]) >> 8);
		}
		put(*wav.file, swapped.data(), bytes);
	}
	(void)wav.file->flush();
}

std::int16_t narrow(std::int32_t value, int shift) noexcept
{
	// The mask keeps the shift within 0 to 31, since a larger one is undefined. Clamping follows
	// the shift: 1000000 >> 4 is 62500, which becomes 32767 instead of wrapping.
	return std::int16_t(std::clamp<std::int32_t>(value >> (shift & 31), -32768, 32767));
}

// The scratch list, grown to count samples; false when memory runs out.
bool scratch(wav_file &wav, std::size_t count) noexcept
{
	try
	{
		// The list never shrinks, so it can be longer than count; callers must pass their own
		// count on.
		if (wav.temp.size() < count)
			wav.temp.resize(count);
		return true;
	}
	catch (std::bad_alloc const &)
	{
		return false;
	}
}

} // anonymous namespace

wav_file_ptr wav_open(std::string_view filename, int sample_rate, int channels) noexcept
{
	wav_file_ptr wav(new (std::nothrow) wav_file);
	if (!wav)
		return wav;
	if (core_file::open(filename, OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, wav->file) || !wav->file)
	{
		// release() detaches the object first, so the smart pointer's own deleter doesn't run on
		// it.
		delete wav.release();
		return wav_file_ptr();
	}

	core_file &f = *wav->file;
	put(f, "RIFF", 4);
	wav->total_offs = position(f);
	// Placeholder, overwritten by wav_close once the length is known; the data size below works
	// the same way.
	put_le32(f, 0);
	put(f, "WAVE", 4);
	put(f, "fmt ", 4);
	put_le32(f, 16);
	put_le16(f, 1);
	put_le16(f, std::uint16_t(channels));
	put_le32(f, std::uint32_t(sample_rate));
	// Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
	put_le32(f, std::uint32_t(sample_rate) * std::uint32_t(channels) * 2);
	put_le16(f, std::uint16_t(channels * 2));
	put_le16(f, 16);
	put(f, "data", 4);
	wav->data_offs = position(f);
	put_le32(f, 0);
	return wav;
}

// Completes the header and frees wav, which must not be used afterwards. Null is accepted.
void wav_close(wav_file *wav) noexcept
{
	if (!wav)
		return;
	if (wav->file)
	{
		core_file &f = *wav->file;
		// Must be read before the seeks, while the position is still at the end of the samples.
		std::uint32_t const total = position(f);
		(void)f.seek(wav->total_offs, SEEK_SET);
		// Each size excludes its own four bytes and all before them. With a 44-byte header and 100
		// bytes of samples, total is 144, the RIFF size 136 and the data size 100.
		put_le32(f, total - wav->total_offs - 4);
		(void)f.seek(wav->data_offs, SEEK_SET);
		put_le32(f, total - wav->data_offs - 4);
	}
	delete wav;
}

// samples counts every value, with channels already interleaved. Negative counts are treated as
// zero.
void wav_add_data_16(wav_file &wav, const std::int16_t *data, int samples) noexcept
{
	put_samples(wav, data, samples > 0 ? std::size_t(samples) : 0);
}

void wav_add_data_32(wav_file &wav, const std::int32_t *data, int samples, int shift) noexcept
{
	// If the scratch list can't grow, the whole block is left out without notice.
	if (samples <= 0 || !scratch(wav, std::size_t(samples)))
		return;
	for (int i = 0; i < samples; ++i)
		wav.temp[i] = narrow(data[i], shift);
	put_samples(wav, wav.temp.data(), std::size_t(samples));
}

void wav_add_data_16lr(wav_file &wav, const std::int16_t *left, const std::int16_t *right, int samples) noexcept
{
	// Here samples is per channel, so twice as many values are written, left before right.
	if (samples <= 0 || !scratch(wav, std::size_t(samples) * 2))
		return;
	for (int i = 0; i < samples; ++i)
	{
		wav.temp[2 * i] = left[i];
		wav.temp[2 * i + 1] = right[i];
	}
	put_samples(wav, wav.temp.data(), std::size_t(samples) * 2);
}

void wav_add_data_32lr(wav_file &wav, const std::int32_t *left, const std::int32_t *right, int samples, int shift) noexcept
{
	if (samples <= 0 || !scratch(wav, std::size_t(samples) * 2))
		return;
	for (int i = 0; i < samples; ++i)
	{
		wav.temp[2 * i] = narrow(left[i], shift);
		wav.temp[2 * i + 1] = narrow(right[i], shift);
	}
	put_samples(wav, wav.temp.data(), std::size_t(samples) * 2);
}

} // namespace util
