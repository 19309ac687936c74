// MNG movie capture: a signature and header, one PNG chunk stream per frame
// and an end chunk.
#ifndef KIRO_UTIL_FORMATS_MNG_H
#define KIRO_UTIL_FORMATS_MNG_H

#include "util/files/streams.h"
#include "util/formats/png.h"
#include "util/picture/bitmap.h"
#include "util/picture/rgb.h"

#include <system_error>

namespace util {

std::error_condition mng_capture_start(random_write &fp, bitmap_t const &bitmap, unsigned rate) noexcept;
// The frame is built into info, whose text pairs are written with it.
std::error_condition mng_capture_frame(random_write &fp, png_info &info, bitmap_t const &bitmap, int palette_length, rgb_t const *palette) noexcept;
std::error_condition mng_capture_stop(random_write &fp) noexcept;

} // namespace util

#endif // KIRO_UTIL_FORMATS_MNG_H
