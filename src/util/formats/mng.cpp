/*
 * Writes a movie to one stream as a signature and header, a run of PNG chunk streams and an end
 * chunk. The three calls share nothing but the stream's position, so start has to come first, then
 * the frame call for each picture, then stop.
 */
#include "util/formats/mng.h"

#include "util/be_bytes.h"

#include "host/services/osd_file.h"

#include <cstdint>

namespace util {

namespace {

constexpr std::uint8_t MNG_SIGNATURE[8] = { 0x8a, 0x4d, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a };

// no layers, frames or play time given; simplicity profile 0x41
constexpr std::uint32_t MNG_SIMPLICITY = 0x00000041;

} // anonymous namespace

std::error_condition mng_capture_start(random_write &fp, bitmap_t const &bitmap, unsigned rate) noexcept
{
	std::size_t actual = 0;
	std::error_condition const err = fp.write(MNG_SIGNATURE, sizeof(MNG_SIGNATURE), actual);
	// A short write counts as failure even when the stream reports no error.
	if (err || actual != sizeof(MNG_SIGNATURE))
		return osd_failure(err);

	std::uint8_t mhdr[28] = { };
	put_32bit(mhdr + 0, std::uint32_t(bitmap.width()));
	put_32bit(mhdr + 4, std::uint32_t(bitmap.height()));
	put_32bit(mhdr + 8, rate);
	put_32bit(mhdr + 24, MNG_SIMPLICITY);
	return detail::png_write_chunk(fp, "MHDR", mhdr, sizeof(mhdr));
}

std::error_condition mng_capture_frame(random_write &fp, png_info &info, bitmap_t const &bitmap, int palette_length, rgb_t const *palette) noexcept
{
	// No PNG signature goes out here: within the movie a frame runs from its IHDR to its IEND.
	return detail::png_write_stream(fp, info, bitmap, palette_length, palette);
}

std::error_condition mng_capture_stop(random_write &fp) noexcept
{
	return detail::png_write_chunk(fp, "MEND", nullptr, 0);
}

} // namespace util
