// BMP files and icon DIBs from untrusted bytes: the header check, the file
// reader, and the DIB reader with directory heights 0, 16 and 32.
#include "util/formats/msdib.h"

#include "util/files/streams.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static const std::uint8_t none = 0;
	util::random_read::ptr file = util::ram_read(size ? data : &none, size);
	if (!file)
		return 0;
	(void)util::msdib_verify_header(*file);
	file->seek(0, SEEK_SET);
	bitmap_argb32 bitmap;
	(void)util::msdib_read_bitmap(*file, bitmap);
	for (std::uint32_t const dirheight : { 0U, 16U, 32U })
	{
		file->seek(0, SEEK_SET);
		(void)util::msdib_read_bitmap_data(*file, bitmap, std::uint32_t(size), dirheight);
	}
	return 0;
}
