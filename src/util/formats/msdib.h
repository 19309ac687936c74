// Windows device-independent bitmaps: BMP files, and the DIB images inside
// icon files (no file header, a byte budget, and the directory's height to
// tell whether an AND mask follows the pixels). Nothing here throws; the
// diagnostics go to the verbose channel.
#ifndef KIRO_UTIL_FORMATS_MSDIB_H
#define KIRO_UTIL_FORMATS_MSDIB_H

#include "util/files/streams.h"
#include "util/picture/bitmap.h"

namespace util {

enum class msdib_status : unsigned
{
	OK = 0,
	OUT_OF_MEMORY,
	SEEK_FAILED,
	BAD_SIGNATURE,
	TRUNCATED,
	CORRUPT,
	UNSUPPORTED
};

// Checks the file header and the bitmap header, and that the file holds the
// data they announce; leaves the stream after the bitmap header.
msdib_status msdib_verify_header(random_read &fp) noexcept;

// A whole BMP file from the current position.
msdib_status msdib_read_bitmap(random_read &fp, bitmap_argb32 &bitmap) noexcept;

// A DIB from the current position, in at most length bytes; dirheight is an
// icon directory entry's height, or 0 outside icons.
msdib_status msdib_read_bitmap_data(random_read &fp, bitmap_argb32 &bitmap, std::uint32_t length, std::uint32_t dirheight = 0) noexcept;

} // namespace util

#endif // KIRO_UTIL_FORMATS_MSDIB_H
