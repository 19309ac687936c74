// Render helpers: loading artwork pictures. The render system grows this
// with its other loaders.
#ifndef KIRO_EMU_RENDUTIL_H
#define KIRO_EMU_RENDUTIL_H

#include "host/osdcore.h"
#include "util/bitmap.h"
#include "util/png.h"
#include "util/streams.h"

// Reads a PNG picture into bitmap; on any error it says so on the error
// channel and leaves the bitmap without pixels. Only the full-colour form
// (load_as_alpha false) is supported yet.
inline void render_load_png(util::random_read &file, bitmap_argb32 &bitmap, bool load_as_alpha = false)
{
	if (load_as_alpha)
	{
		osd_printf_error("Loading a PNG file as alpha is not supported\n");
		return;
	}
	bitmap.reset();
	if (util::png_read_bitmap(file, bitmap))
	{
		osd_printf_error("Error reading PNG file\n");
		bitmap.reset();
	}
}

#endif // KIRO_EMU_RENDUTIL_H
