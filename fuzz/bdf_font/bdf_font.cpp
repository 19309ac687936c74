// Bytes as a BDF font text: parsed, every stored glyph expanded and
// measured, written as a cache file and read back.
#include "../font_machine.h"

#include "emu/media/fileio.h"
#include "host/services/osd_file.h"
#include "util/corestr.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static fontfuzz::font_machine fm;
	render_font font(fm.render(), nullptr);
	font.clear_glyphs();
	font.set_bdf_text(std::string_view(reinterpret_cast<const char *>(data), size));
	if (!font.load_bdf())
		return 0;
	fontfuzz::font_machine::touch_all(font);

	const std::uint32_t hash = core_crc32(0, data, std::uint32_t(std::min<std::size_t>(size, 1024)));
	if (font.save_cached("fuzz.bdc", size, hash))
	{
		emu_file file(fm.folder.string(), OPEN_FLAG_READ);
		if (!file.open("fuzz.bdc"))
		{
			render_font again(fm.render(), nullptr);
			again.clear_glyphs();
			if (again.load_cached(file, size, hash))
				fontfuzz::font_machine::touch_all(again);
		}
	}
	return 0;
}
