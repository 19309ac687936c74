// Writing 16-bit PCM WAV files through util::core_file. The header goes out
// with zero sizes, which closing fills in; write failures after the open are
// not reported, so the file then holds what was written.
#ifndef KIRO_UTIL_FORMATS_WAVWRITE_H
#define KIRO_UTIL_FORMATS_WAVWRITE_H

#include <cstdint>
#include <memory>
#include <string_view>

namespace util {

class wav_file;

void wav_close(wav_file *wav) noexcept;

struct wav_file_deleter
{
	void operator()(wav_file *wav) const noexcept { wav_close(wav); }
};

using wav_file_ptr = std::unique_ptr<wav_file, wav_file_deleter>;

// Null when memory runs out or the file cannot be created.
wav_file_ptr wav_open(std::string_view filename, int sample_rate, int channels) noexcept;

// Samples already interleaved; a count of 0 writes nothing but still flushes.
void wav_add_data_16(wav_file &wav, const std::int16_t *data, int samples) noexcept;
// Each sample shifted right arithmetically and clamped to 16 bits.
void wav_add_data_32(wav_file &wav, const std::int32_t *data, int samples, int shift) noexcept;
// Frames of two channels, left then right.
void wav_add_data_16lr(wav_file &wav, const std::int16_t *left, const std::int16_t *right, int samples) noexcept;
void wav_add_data_32lr(wav_file &wav, const std::int32_t *left, const std::int32_t *right, int samples, int shift) noexcept;

} // namespace util

#endif // KIRO_UTIL_FORMATS_WAVWRITE_H
