// Artwork image loading from untrusted files: detection, then the colour
// and alpha forms of the loaders over a 64 × 64 bitmap, from memory.
#include "emu/render/utils.h"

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
	const image_file_kind kind = render_detect_image(*file);

	bitmap_argb32 bitmap;
	switch (kind)
	{
	case JPEG:
		render_load_jpeg(bitmap, *file);
		break;
	case MSDIB:
		render_load_msdib(bitmap, *file);
		break;
	default:
		render_load_png(bitmap, *file, false);
		break;
	}
	file->seek(0, SEEK_SET);
	bitmap_argb32 mask(64, 64);
	mask.fill(0xff808080);
	render_load_png(mask, *file, true);
	file->seek(0, SEEK_SET);
	render_load_jpeg(bitmap, *file);
	return 0;
}
