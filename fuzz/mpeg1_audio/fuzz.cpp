// Random bytes, written in pieces whose sizes come from the input, through
// the audio decoder.
#include "systems/machine/mpeg1_audio.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static mpeg1_audio_decoder *decoder = new mpeg1_audio_decoder;
	decoder->reset();
	decoder->set_input_limit(0x10000);
	size_t pos = 0;
	while (pos < size)
	{
		const size_t piece = 1 + (data[pos] & 0x7F) * 8;
		const size_t n = piece < size - pos ? piece : size - pos;
		decoder->write(data + pos, uint32_t(n));
		pos += n;
		while (decoder->decode() > 0)
			;
	}
	return 0;
}
