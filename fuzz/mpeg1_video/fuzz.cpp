// Random bytes written in pieces of random sizes, decoded and converted.
#include "systems/machine/mpeg1_video.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	mpeg1_video_decoder d;
	d.set_input_limit(0x50000);
	std::vector<uint32_t> pixels;
	size_t pos = 0;
	while (pos < size)
	{
		const size_t piece = 1 + size_t(data[pos]) * 4;
		const size_t n = piece < size - pos ? piece : size - pos;
		d.write(data + pos, n);
		pos += n;
		for (int i = 0; i < 8 && d.decode(); ++i)
		{
			if (!d.display())
				continue;
			// Keep the fuzzer fast: large pictures are decoded but not converted.
			if (size_t(d.width()) * size_t(d.height()) > 1u << 20)
				continue;
			pixels.assign(size_t(d.width()) * size_t(d.height()) + 1, 0);
			d.display_frame_rgb(pixels.data(), size_t(d.width()));
		}
	}
	d.display_decoded_frame();
	return 0;
}
