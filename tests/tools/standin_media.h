// What the stand-in plug-in draws and plays, shared with the tests that
// check the test host's PNG and WAV files.
#ifndef KIRO_TESTS_TOOLS_STANDIN_MEDIA_H
#define KIRO_TESTS_TOOLS_STANDIN_MEDIA_H

#include <cstdint>

constexpr unsigned STANDIN_WIDTH = 8;
constexpr unsigned STANDIN_HEIGHT = 4;
constexpr unsigned STANDIN_PITCH = 11;   // pixels; wider than the picture on purpose
constexpr unsigned STANDIN_AUDIO_FRAMES = 960;

// The top byte is junk: XRGB8888 ignores it.
constexpr uint32_t standin_pixel(unsigned x, unsigned y)
{
	return 0xa5000000u | (x * 31u) << 16 | (y * 63u) << 8 | ((x + y) * 17u);
}

constexpr int16_t standin_left(unsigned i) { return int16_t(int(i * 37 % 2001) - 1000); }
constexpr int16_t standin_right(unsigned i) { return int16_t(-standin_left(i) / 2); }

#endif
