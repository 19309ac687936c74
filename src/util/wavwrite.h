// Writing 16-bit PCM WAV files. The writer itself is not here yet: opening
// gives an empty owner, so callers see a failed open and carry on.
#ifndef KIRO_UTIL_WAVWRITE_H
#define KIRO_UTIL_WAVWRITE_H

#include <cstdint>
#include <memory>
#include <string_view>

namespace util {

class wav_file;

void wav_close(wav_file *wav);

struct wav_file_deleter
{
	void operator()(wav_file *wav) const { wav_close(wav); }
};

using wav_file_ptr = std::unique_ptr<wav_file, wav_file_deleter>;

inline wav_file_ptr wav_open(std::string_view filename, int sample_rate, int channels)
{
	(void)filename;
	(void)sample_rate;
	(void)channels;
	return wav_file_ptr();
}

inline void wav_add_data_16(wav_file &wav, const std::int16_t *data, int samples)
{
	(void)wav;
	(void)data;
	(void)samples;
}

inline void wav_close(wav_file *wav)
{
	(void)wav;
}

} // namespace util

#endif // KIRO_UTIL_WAVWRITE_H
