// Bytes as an icon file through the count and all three loaders: a picture
// or an empty bitmap, never a crash, a hang or a read past the data.
#include "frontend/ui/selector/icorender.h"

#include "host/services/osd_file.h"
#include "util/files/core_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	util::core_file::ptr file;
	if (util::core_file::open_ram(data, size, OPEN_FLAG_READ, file) || !file)
		return 0;
	(void)ui::images_in_ico(*file);
	bitmap_argb32 bitmap;
	ui::render_load_ico(*file, 0, bitmap);
	ui::render_load_ico(*file, 1, bitmap);
	ui::render_load_ico_first(*file, bitmap);
	ui::render_load_ico_highest_detail(*file, bitmap);
	return 0;
}
