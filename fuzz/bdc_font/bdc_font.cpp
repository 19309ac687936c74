// Bytes as a font cache image, read as the built-in images are (no source
// check), every glyph expanded and measured.
#include "../font_machine.h"

#include "emu/media/fileio.h"
#include "host/services/osd_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static fontfuzz::font_machine fm;
	render_font font(fm.render(), nullptr);
	font.clear_glyphs();
	emu_file file(OPEN_FLAG_READ);
	if (file.open_ram(data, std::uint32_t(size)))
		return 0;
	if (font.load_cached(file, 0, 0))
		fontfuzz::font_machine::touch_all(font);
	return 0;
}
