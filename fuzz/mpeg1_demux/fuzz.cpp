// Any bytes through the demultiplexer, the first choosing the channel.
#include "systems/machine/mpeg1_demux.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size == 0)
		return 0;
	const unsigned channel = data[0] & 0x1F;
	mpeg1_demuxer video(0xE0), audio(0xC0);
	for (size_t i = 1; i < size; ++i)
	{
		video.feed(data[i], channel);
		audio.feed(data[i], channel);
	}
	return 0;
}
