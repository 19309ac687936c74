// PNG data into an ARGB bitmap through a memory stream.
#include "util/formats/png.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	auto stream = util::ram_read(data, size);
	if (!stream)
		return 0;
	bitmap_argb32 bitmap;
	(void)util::png_read_bitmap(*stream, bitmap);
	return 0;
}
