// Picture and sound files written by the test host.
#ifndef KIRO_TOOLS_TESTHOST_MEDIA_H
#define KIRO_TOOLS_TESTHOST_MEDIA_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testhost_media {

// An 8-bit RGB PNG of an XRGB8888 picture whose rows are pitch bytes apart.
bool write_png(const std::string &path, const void *pixels, unsigned width, unsigned height, size_t pitch);

// A 48000 Hz 16-bit stereo WAV of interleaved samples.
bool write_wav(const std::string &path, const std::vector<int16_t> &samples);

} // namespace testhost_media

#endif
