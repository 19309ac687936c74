// Render utilities: the high-quality resampler, clipping of lines and
// quads, thick lines as quads, and loading artwork images.
#ifndef KIRO_EMU_RENDER_UTILS_H
#define KIRO_EMU_RENDER_UTILS_H

#include "emu/render/primitive.h"
#include "util/files/streams.h"
#include "util/picture/bitmap.h"

enum image_file_kind
{
	PNG = 0,
	JPEG,
	MSDIB,
	UNKNOWN
};

// Fills all of dest from all of source, tinted by color; averages boxes
// when shrinking (or when forced), filters bilinearly otherwise.
void render_resample_argb_bitmap_hq(bitmap_argb32 &dest, bitmap_argb32 &source, const render_color &color, bool force = false);

// true when the line or quad lies wholly outside clip and is to be dropped
bool render_clip_line(render_bounds *bounds, const render_bounds *clip);
bool render_clip_quad(render_bounds *bounds, const render_bounds *clip, render_quad_texuv *texcoords);

// the two corner pairs of a line of the given width
void render_line_to_quad(const render_bounds *bounds, float width, float extension, render_bounds *start_pair, render_bounds *end_pair);

// Loaders: on failure they say so on the error channel and leave the
// bitmap empty (the alpha form of the PNG loader leaves it as it was).
void render_load_msdib(bitmap_argb32 &bitmap, util::random_read &file);
void render_load_jpeg(bitmap_argb32 &bitmap, util::random_read &file);
// returns whether any pixel (or, as alpha, any alpha value) is not opaque
bool render_load_png(bitmap_argb32 &bitmap, util::random_read &file, bool load_as_alpha = false);

// the kind of image a file holds; the file is left at its start
image_file_kind render_detect_image(util::random_read &file);

#endif // KIRO_EMU_RENDER_UTILS_H
