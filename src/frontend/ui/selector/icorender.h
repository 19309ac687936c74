// Windows icon files (and the cursor variant) into ARGB bitmaps: each image
// of the file is a PNG stream or a device-independent bitmap.
#ifndef KIRO_FRONTEND_UI_SELECTOR_ICORENDER_H
#define KIRO_FRONTEND_UI_SELECTOR_ICORENDER_H

#include "util/picture/bitmap.h"

namespace util { class core_file; }

namespace ui {

// the number of images, or -1 when the header is unreadable or wrong
int images_in_ico(util::core_file &fp);

// Each loader leaves the picture in the bitmap, or leaves the bitmap empty
// when no image could be loaded. The file may be at any position.
void render_load_ico(util::core_file &fp, unsigned index, bitmap_argb32 &bitmap);
void render_load_ico_first(util::core_file &fp, bitmap_argb32 &bitmap);
void render_load_ico_highest_detail(util::core_file &fp, bitmap_argb32 &bitmap);

} // namespace ui

#endif // KIRO_FRONTEND_UI_SELECTOR_ICORENDER_H
