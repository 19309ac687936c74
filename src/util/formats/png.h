// PNG images: reading into ARGB bitmaps, writing bitmaps (also the frames
// of MNG movies), and the decoded form both directions share.
#ifndef KIRO_UTIL_FORMATS_PNG_H
#define KIRO_UTIL_FORMATS_PNG_H

#include "util/files/streams.h"
#include "util/picture/bitmap.h"
#include "util/picture/rgb.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace util {

enum class png_error : int
{
	NONE = 0,
	UNKNOWN_FILTER,
	BAD_SIGNATURE,
	DECOMPRESS_ERROR,
	FILE_TRUNCATED,
	FILE_CORRUPT,
	UNKNOWN_CHUNK,
	COMPRESS_ERROR,
	UNSUPPORTED_FORMAT
};

std::error_category const &png_category() noexcept;
inline std::error_condition make_error_condition(png_error err) noexcept { return std::error_condition(int(err), png_category()); }

} // namespace util

template <> struct std::is_error_condition_enum<util::png_error> : public std::true_type { };

namespace util {

// Decoded PNG. Image data is laid out pass by pass (one pass, or the seven
// Adam7 passes in order): each pass takes height_p * (row bytes + 1) bytes.
// Out of the decompressor every row starts with its filter byte; once
// unfiltered the rows of a pass lie back to back from the start of the pass.
class png_info
{
public:
	using text_list = std::list<std::pair<std::string, std::string>>;

	// Where the rows of one pass lie in the image data.
	struct pass_layout
	{
		std::uint32_t width = 0;
		std::uint32_t height = 0;
		std::uint64_t rowbytes = 0; // without the filter byte
		std::uint64_t offset = 0;
	};

	static constexpr unsigned ADAM7_X_BIAS[7] = { 7, 3, 3, 1, 1, 0, 0 };
	static constexpr unsigned ADAM7_X_SHIFT[7] = { 3, 3, 2, 2, 1, 1, 0 };
	static constexpr unsigned ADAM7_X_OFFS[7] = { 0, 4, 0, 2, 0, 1, 0 };
	static constexpr unsigned ADAM7_Y_BIAS[7] = { 7, 7, 3, 3, 1, 1, 0 };
	static constexpr unsigned ADAM7_Y_SHIFT[7] = { 3, 3, 3, 2, 2, 1, 1 };
	static constexpr unsigned ADAM7_Y_OFFS[7] = { 0, 0, 4, 0, 2, 0, 1 };

	png_info() noexcept = default;
	png_info(png_info &&) noexcept = default;
	png_info &operator=(png_info &&) noexcept = default;
	png_info(png_info const &) = delete;
	png_info &operator=(png_info const &) = delete;

	static std::error_condition verify_header(read_stream &fp) noexcept;

	std::error_condition read_file(read_stream &fp) noexcept;
	std::error_condition copy_to_bitmap(bitmap_argb32 &bitmap, bool &hasalpha) noexcept;
	std::error_condition expand_buffer_8bit() noexcept;

	std::error_condition add_text(std::string_view keyword, std::string_view text) noexcept;

	void free_data() noexcept;
	void reset() noexcept { *this = png_info(); }

	// Samples per pixel of a colour type (0 for the undefined ones).
	static unsigned samples(std::uint8_t color_type) noexcept;
	// The passes of an image and the total buffer size; false when the
	// buffer would not fit in 32 bits.
	static bool layout(std::uint32_t width, std::uint32_t height, unsigned bits_per_pixel, bool interlaced,
			pass_layout (&passes)[7], unsigned &count, std::uint64_t &total) noexcept;

	std::unique_ptr<std::uint8_t []> image;
	std::uint32_t width = 0;
	std::uint32_t height = 0;
	std::uint32_t xres = 0;
	std::uint32_t yres = 0;
	double source_gamma = 0.0;
	std::uint32_t resolution_unit = 0;
	std::uint8_t bit_depth = 0;
	std::uint8_t color_type = 0;
	std::uint8_t compression_method = 0;
	std::uint8_t filter_method = 0;
	std::uint8_t interlace_method = 0;

	std::unique_ptr<std::uint8_t []> palette;
	std::uint32_t num_palette = 0;

	std::unique_ptr<std::uint8_t []> trans;
	std::uint32_t num_trans = 0;

	text_list textlist;

private:
	std::error_condition unfilter() noexcept;
};

std::error_condition png_read_bitmap(read_stream &fp, bitmap_argb32 &bitmap) noexcept;

// info may be null (a temporary is used); otherwise it receives the image
// data and its text list is written after it.
std::error_condition png_write_bitmap(random_write &fp, png_info *info, bitmap_t const &bitmap, int palette_length, rgb_t const *palette) noexcept;

namespace detail {

// One chunk: length and type, the data, the CRC over type and data.
std::error_condition png_write_chunk(random_write &fp, char const (&type)[5], std::uint8_t const *data, std::uint32_t length) noexcept;
// IHDR, PLTE, IDAT, tEXt and IEND of a bitmap, without signature.
std::error_condition png_write_stream(random_write &fp, png_info &info, bitmap_t const &bitmap, int palette_length, rgb_t const *palette) noexcept;

} // namespace detail

} // namespace util

#endif // KIRO_UTIL_FORMATS_PNG_H
