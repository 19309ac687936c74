/*
 * Reads PNG streams into 32-bit bitmaps and writes bitmaps out as PNG chunks. Reading gathers the
 * chunks into a png_info, inflates the image data into one buffer and removes the row filters in
 * place; low depths are then widened to 8 bits before pixels are copied out, and the steps must
 * run in that order because each changes what the buffer holds. The layout method is shared by
 * these steps, so they agree on where an interlace pass begins. Writing turns a bitmap into rows
 * with filter type 0, deflates them into a single IDAT chunk and goes back to fill in its length,
 * so the output stream must be seekable.
 */
#include "util/formats/png.h"

#include "util/be_bytes.h"
#include "util/text/unicode.h"

#include "host/kit/deflate.h"
#include "host/kit/encoding_crc32.h"
#include "host/kit/inflate.h"
#include "host/services/osd_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace util {

namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = { 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a };

// DEFLATE cannot expand data by more than this factor
constexpr std::uint64_t MAX_INFLATE_RATIO = 1032;
// Chunk lengths are limited to 31 bits, in reading and in writing.
constexpr std::uint32_t MAX_CHUNK_LENGTH = 0x7fffffff;
// chunk data is read in blocks of this size, so a length the stream can't
// back costs no more memory than the bytes that really arrive
constexpr std::size_t CHUNK_READ_BLOCK = 1 << 20;

class png_category_impl : public std::error_category
{
public:
	char const *name() const noexcept override { return "png"; }
	std::string message(int condition) const override
	{
		// Indexed by the condition value, so the order must follow the numeric values of the
		// errors.
		static char const *const s_messages[] = {
			"No error",
			"Unknown filter algorithm",
			"Bad file signature",
			"Decompression error",
			"Image file truncated",
			"Image file corrupt",
			"Unknown chunk type",
			"Compression error",
			"Unsupported image format" };
		if (condition >= 0 && unsigned(condition) < std::size(s_messages))
			return s_messages[condition];
		return "Unknown error";
	}
};

inline std::uint32_t fetch_32bit(std::uint8_t const *v) noexcept
{
	return (std::uint32_t(v[0]) << 24) | (std::uint32_t(v[1]) << 16) | (std::uint32_t(v[2]) << 8) | std::uint32_t(v[3]);
}

inline std::uint16_t fetch_16bit(std::uint8_t const *v) noexcept
{
	return std::uint16_t((v[0] << 8) | v[1]);
}

// The array parameter only accepts four-character names; their terminating zero isn't compared.
inline bool type_is(std::uint8_t const *type, char const (&name)[5]) noexcept
{
	return !std::memcmp(type, name, 4);
}

// Reads exactly length bytes; a short read is a truncated file.
std::error_condition read_exact(read_stream &fp, void *buffer, std::size_t length) noexcept
{
	std::size_t actual = 0;
	if (std::error_condition const err = fp.read(buffer, length, actual))
		return err;
	return (actual == length) ? std::error_condition() : png_error::FILE_TRUNCATED;
}

// Replaces data with the chunk's bytes. The vector grows block by block, so a chunk claiming 2 GB
// in a file of a few bytes fails after the first 1 MB block.
std::error_condition read_chunk_data(read_stream &fp, std::uint32_t length, std::vector<std::uint8_t> &data) noexcept
{
	try
	{
		data.clear();
		data.reserve(std::min<std::size_t>(length, CHUNK_READ_BLOCK));
		while (data.size() < length)
		{
			std::size_t const have = data.size();
			std::size_t const block = std::min<std::size_t>(length - have, CHUNK_READ_BLOCK);
			data.resize(have + block);
			std::size_t actual = 0;
			if (std::error_condition const err = fp.read(data.data() + have, block, actual))
				return err;
			if (actual != block)
				return png_error::FILE_TRUNCATED;
		}
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
	return std::error_condition();
}

// Picks the neighbour nearest to a + b - c, where a is left, b above and c above left. The
// distances are simplified: the estimate minus a is just b - c. Ties go to a, then b, and the
// order matters, as the encoder must have made the same choice. With a = 10, b = 20 and c = 15 the
// distances are 5, 5 and 0, so c is taken.
inline std::uint8_t paeth(std::uint8_t a, std::uint8_t b, std::uint8_t c) noexcept
{
	int const pa = std::abs(int(b) - int(c));
	int const pb = std::abs(int(a) - int(c));
	int const pc = std::abs(int(a) + int(b) - 2 * int(c));
	if (pa <= pb && pa <= pc)
		return a;
	return (pb <= pc) ? b : c;
}

// The zero fill matters to read_file, where image data that ends early leaves part of the buffer
// unwritten. The size is cast to size_t, so callers bound it first; those here keep it within 32
// bits.
std::unique_ptr<std::uint8_t []> allocate_zeroed(std::uint64_t size) noexcept
{
	// at least one byte, so an empty image still has a buffer
	return std::unique_ptr<std::uint8_t []>(new (std::nothrow) std::uint8_t[std::size_t(size ? size : 1)]());
}

} // anonymous namespace

std::error_category const &png_category() noexcept
{
	// Error categories are compared by address, so all users have to get this one object.
	static png_category_impl const s_category;
	return s_category;
}

//-------------------------------------------------
//  layout
//-------------------------------------------------

unsigned png_info::samples(std::uint8_t color_type) noexcept
{
	// Indexed by colour type: grey 1, RGB 3, palette 1, grey with alpha 2, RGB with alpha 4. The
	// zeros are types that don't exist.
	static constexpr unsigned s_samples[7] = { 1, 0, 3, 1, 2, 0, 4 };
	return (color_type < 7) ? s_samples[color_type] : 0;
}

// Works out where each pass lies in the image buffer. Sizes count a filter byte for every row, and
// the offsets stay the same after unfilter has removed those bytes, which leaves a gap at the end
// of each pass. An image 10 pixels wide and 3 high at 1 bit has rowbytes 2 and a total of 3 * 3 =
// 9. A total that needs more than 32 bits gives false.
bool png_info::layout(std::uint32_t width, std::uint32_t height, unsigned bits_per_pixel, bool interlaced,
		pass_layout (&passes)[7], unsigned &count, std::uint64_t &total) noexcept
{
	count = interlaced ? 7 : 1;
	total = 0;
	for (unsigned p = 0; p < count; ++p)
	{
		pass_layout &pass = passes[p];
		if (interlaced)
		{
			// The bias rounds up, so a partly covered interlace cell still yields a pixel. The sum
			// is made in 64 bits because a width near 2^32 would wrap.
			pass.width = std::uint32_t((std::uint64_t(width) + ADAM7_X_BIAS[p]) >> ADAM7_X_SHIFT[p]);
			pass.height = std::uint32_t((std::uint64_t(height) + ADAM7_Y_BIAS[p]) >> ADAM7_Y_SHIFT[p]);
		}
		else
		{
			pass.width = width;
			pass.height = height;
		}
		// width < 2^32 and fewer than 2^11 bits per pixel: no overflow
		pass.rowbytes = (std::uint64_t(pass.width) * bits_per_pixel + 7) >> 3;
		pass.offset = total;
		// An empty pass takes no bytes at all, not even filter bytes.
		if (!pass.width || !pass.height)
			continue;
		// Bounding the row size first keeps the product below within 64 bits.
		if (pass.rowbytes + 1 > 0xffffffffU)
			return false;
		total += (pass.rowbytes + 1) * pass.height;
		if (total > 0xffffffffU)
			return false;
	}
	return true;
}

//-------------------------------------------------
//  reading
//-------------------------------------------------

void png_info::free_data() noexcept
{
	textlist.clear();
	image.reset();
	palette.reset();
	trans.reset();
}

std::error_condition png_info::verify_header(read_stream &fp) noexcept
{
	std::uint8_t signature[8];
	std::size_t actual = 0;
	if (std::error_condition const err = fp.read(signature, sizeof(signature), actual))
		return err;
	if (actual != sizeof(signature))
		return png_error::FILE_TRUNCATED;
	return std::memcmp(signature, PNG_SIGNATURE, sizeof(signature)) ? png_error::BAD_SIGNATURE : png_error::NONE;
}

// Collects chunks until IEND, then checks the format, inflates and unfilters. The checks on the
// whole image wait until the loop is over, because they need fields from several chunks. The work
// sits in a lambda so that any failure passes through one place, which resets the object instead
// of leaving it half filled.
std::error_condition png_info::read_file(read_stream &fp) noexcept
{
	reset();

	std::list<std::vector<std::uint8_t>> idata;
	std::uint64_t idata_total = 0;
	std::error_condition err = [&] () -> std::error_condition
	{
		if (std::error_condition const e = verify_header(fp))
			return e;

		std::vector<std::uint8_t> data;
		for (;;)
		{
			std::uint8_t header[8];
			if (std::error_condition const e = read_exact(fp, header, sizeof(header)))
				return e;
			std::uint32_t const length = fetch_32bit(header);
			std::uint8_t const *const type = header + 4;
			// IEND is recognised by its type alone, so the stream is left just after these eight
			// bytes.
			if (type_is(type, "IEND"))
				break;
			if (length > MAX_CHUNK_LENGTH)
				return png_error::FILE_CORRUPT;

			// The checksum covers the type and the data but not the length.
			std::uint32_t crc = encoding_crc32(0, type, 4);
			if (std::error_condition const e = read_chunk_data(fp, length, data))
				return e;
			crc = encoding_crc32(crc, data.data(), data.size());

			std::uint8_t crc_bytes[4];
			if (std::error_condition const e = read_exact(fp, crc_bytes, sizeof(crc_bytes)))
				return e;
			if (fetch_32bit(crc_bytes) != crc)
				return png_error::FILE_CORRUPT;

			if (type_is(type, "IHDR"))
			{
				if (length < 13)
					return png_error::FILE_CORRUPT;
				width = fetch_32bit(&data[0]);
				height = fetch_32bit(&data[4]);
				bit_depth = data[8];
				color_type = data[9];
				compression_method = data[10];
				filter_method = data[11];
				interlace_method = data[12];
			}
			else if (type_is(type, "PLTE"))
			{
				if (length % 3)
					return png_error::FILE_CORRUPT;
				std::uint32_t const entries = length / 3;
				// 2 to the bit depth, only for the depths where it can matter
				if (color_type == 3 && bit_depth <= 8 && (1U << bit_depth) < entries)
					return png_error::FILE_CORRUPT;
				palette.reset(new (std::nothrow) std::uint8_t[length ? length : 1]);
				if (!palette)
					return std::errc::not_enough_memory;
				std::copy(data.begin(), data.end(), palette.get());
				num_palette = entries;
			}
			else if (type_is(type, "tRNS"))
			{
				// Stored as raw bytes, whose meaning depends on the colour type: one 16-bit grey
				// value, three 16-bit RGB values, or an alpha byte for each palette entry.
				if (color_type == 0 && length < 2)
					return png_error::FILE_CORRUPT;
				if (color_type == 2 && length < 6)
					return png_error::FILE_CORRUPT;
				trans.reset(new (std::nothrow) std::uint8_t[length ? length : 1]);
				if (!trans)
					return std::errc::not_enough_memory;
				std::copy(data.begin(), data.end(), trans.get());
				num_trans = length;
			}
			else if (type_is(type, "IDAT"))
			{
				try
				{
					// The compressed data may be split at any byte, so the chunks are kept in
					// order and fed to a single inflater later. Moving the vector avoids a copy of
					// the data.
					idata.emplace_back(std::move(data));
				}
				catch (std::bad_alloc const &)
				{
					return std::errc::not_enough_memory;
				}
				// A moved-from vector has unspecified contents, so the next chunk starts with a
				// new one.
				data = std::vector<std::uint8_t>();
				idata_total += length;
			}
			else if (type_is(type, "gAMA"))
			{
				if (length < 4)
					return png_error::FILE_CORRUPT;
				// The file holds gamma times 100000: 45455 becomes 0.45455.
				source_gamma = fetch_32bit(&data[0]) / 100000.0;
			}
			else if (type_is(type, "pHYs"))
			{
				if (length < 9)
					return png_error::FILE_CORRUPT;
				xres = fetch_32bit(&data[0]);
				yres = fetch_32bit(&data[4]);
				resolution_unit = data[8];
			}
			else if (type_is(type, "tEXt"))
			{
				try
				{
					// A zero byte separates keyword and text. Without one the whole chunk is the
					// keyword and the text is empty.
					auto const zero = std::find(data.begin(), data.end(), std::uint8_t(0));
					auto const latin1 = [] (auto begin, auto end)
					{
						std::string result;
						result.reserve(std::size_t(end - begin));
						for (auto it = begin; it != end; ++it)
						{
							char buffer[4];
							// Chunk text is Latin-1 while the list holds UTF-8, so a byte such as
							// 0xE9 becomes two.
							int const count = utf8_from_uchar(buffer, sizeof(buffer), char32_t(*it));
							if (count > 0)
								result.append(buffer, std::size_t(count));
						}
						return result;
					};
					std::string keyword = latin1(data.begin(), zero);
					std::string text = latin1((zero == data.end()) ? zero : zero + 1, data.end());
					textlist.emplace_back(std::move(keyword), std::move(text));
				}
				catch (std::bad_alloc const &)
				{
					return std::errc::not_enough_memory;
				}
			}
			else if (!(type[0] & 0x20))
			{
				return png_error::UNKNOWN_CHUNK;
			}
		}

		if (!bit_depth || color_type > 6 || color_type == 1 || color_type == 5 || interlace_method > 1)
			return png_error::UNSUPPORTED_FORMAT;
		if (color_type == 3 && !num_palette)
			return png_error::FILE_CORRUPT;

		pass_layout passes[7];
		unsigned count;
		std::uint64_t size;
		if (!layout(width, height, samples(color_type) * bit_depth, interlace_method != 0, passes, count, size))
			return png_error::UNSUPPORTED_FORMAT;
		// Tested before the allocation, so a small file can't ask for a huge buffer: 1000 bytes of
		// image data allow at most 1032000 bytes of rows.
		if (size > idata_total * MAX_INFLATE_RATIO)
			return png_error::FILE_TRUNCATED; // more than the image data could hold
		image = allocate_zeroed(size);
		if (!image)
			return std::errc::not_enough_memory;
		if (compression_method != 0)
			return png_error::DECOMPRESS_ERROR;

		// inflate every image data chunk in turn into the buffer
		rinflate_stream *const inflater = rinflate_new(15);
		if (!inflater)
			return std::errc::not_enough_memory;
		std::uint64_t produced = 0;
		bool ended = false, failed = false;
		for (auto it = idata.begin(); it != idata.end() && !ended && !failed; ++it)
		{
			rinflate_set_in(inflater, it->data(), it->size());
			std::size_t left = it->size();
			while (left)
			{
				// The output window starts after what earlier chunks produced and covers exactly
				// the space left, so the inflater can't write past the buffer.
				rinflate_set_out(inflater, image.get() + produced, std::size_t(size - produced));
				std::size_t used = 0, written = 0;
				int const result = rinflate_process(inflater, &used, &written);
				left -= used;
				produced += written;
				// The stream's end closes the loop even if image data remains; the rest is
				// ignored.
				if (result == RINFLATE_END)
				{
					ended = true;
					break;
				}
				if (result != RINFLATE_MORE || (!used && !written))
				{
					// an error, or input left that nothing will take
					failed = true;
					break;
				}
			}
		}
		// Freed before the result is looked at, so the failure path doesn't leak it. Running out
		// of input is not a failure: the remaining bytes stay zero, which unfilter takes as filter
		// type 0 and zero samples.
		rinflate_free(inflater);
		if (failed)
			return png_error::DECOMPRESS_ERROR;

		return unfilter();
	}();

	if (err)
		reset();
	return err;
}

// Undoes the row filters and closes the gaps left by the filter bytes, pass by pass. It must run
// once only on an inflated buffer, since afterwards the rows lie rowbytes apart and have no filter
// byte to read.
std::error_condition png_info::unfilter() noexcept
{
	unsigned const bits = samples(color_type) * bit_depth;
	pass_layout passes[7];
	unsigned count;
	std::uint64_t size;
	if (!layout(width, height, bits, interlace_method != 0, passes, count, size))
		return png_error::UNSUPPORTED_FORMAT;
	// Filters work on bytes, not pixels, so the distance to the left neighbour is at least one
	// byte: 1-bit grey gives 1, 8-bit RGB 3 and 16-bit RGBA 8.
	std::size_t const bpp = std::max<std::size_t>(1, (bits + 7) >> 3);

	for (unsigned p = 0; p < count; ++p)
	{
		pass_layout const &pass = passes[p];
		if (!pass.width || !pass.height)
			continue;
		std::size_t const rowbytes = std::size_t(pass.rowbytes);
		std::uint8_t *const base = image.get() + pass.offset;
		for (std::uint32_t y = 0; y < pass.height; ++y)
		{
			// Source rows are rowbytes + 1 apart and finished rows rowbytes apart. With 10-byte
			// rows, row 2 is read from offset 22 and written to offset 20.
			std::uint8_t const *const src = base + std::size_t(y) * (rowbytes + 1);
			std::uint8_t *const dst = base + std::size_t(y) * rowbytes;
			// Points at the finished row above, not at its filtered form. The first row of each
			// pass has none, and its missing neighbours count as zero.
			std::uint8_t const *const prev = y ? (dst - rowbytes) : nullptr;
			// Copied out first, because from the second row on writing dst overwrites this byte.
			std::uint8_t const filter = src[0];
			if (filter_method != 0 || filter > 4)
				return png_error::UNKNOWN_FILTER;
			std::uint8_t const *const raw = src + 1;
			// dst never passes raw, so the row moves down in place
			switch (filter)
			{
			case 0:
				// The ranges overlap, so memcpy would not do.
				std::memmove(dst, raw, rowbytes);
				break;
			case 1:
				for (std::size_t x = 0; x < rowbytes; ++x)
					dst[x] = std::uint8_t(raw[x] + (x >= bpp ? dst[x - bpp] : 0));
				break;
			case 2:
				for (std::size_t x = 0; x < rowbytes; ++x)
					dst[x] = std::uint8_t(raw[x] + (prev ? prev[x] : 0));
				break;
			case 3:
				for (std::size_t x = 0; x < rowbytes; ++x)
				{
					unsigned const a = (x >= bpp) ? dst[x - bpp] : 0;
					unsigned const b = prev ? prev[x] : 0;
					// The sum is taken in unsigned, wider than a byte: 200 and 100 average to 150,
					// where an 8-bit sum would wrap. Only the final addition is meant to wrap at
					// 256.
					dst[x] = std::uint8_t(raw[x] + ((a + b) >> 1));
				}
				break;
			case 4:
				for (std::size_t x = 0; x < rowbytes; ++x)
				{
					std::uint8_t const a = (x >= bpp) ? dst[x - bpp] : 0;
					std::uint8_t const b = prev ? prev[x] : 0;
					std::uint8_t const c = (prev && x >= bpp) ? prev[x - bpp] : 0;
					dst[x] = std::uint8_t(raw[x] + paeth(a, b, c));
				}
				break;
			}
		}
	}
	return std::error_condition();
}

// Turns 1, 2 and 4-bit samples into one byte each, for grey and palette images only, and leaves
// deeper images alone. The rows must be unfiltered already and bit_depth must not be zero, both of
// which read_file ensures. The object changes only after the new buffer has been filled, so a
// failure leaves the old image usable.
std::error_condition png_info::expand_buffer_8bit() noexcept
{
	if (bit_depth >= 8)
		return std::error_condition();
	if ((8 % bit_depth) || (color_type != 0 && color_type != 3) || interlace_method > 1)
		return png_error::UNSUPPORTED_FORMAT;

	bool const interlaced = interlace_method != 0;
	// Two layouts are needed because row sizes and pass offsets both change with the depth, while
	// the pass dimensions stay equal.
	pass_layout src_passes[7], dst_passes[7];
	unsigned count;
	std::uint64_t src_size, dst_size;
	if (!layout(width, height, bit_depth, interlaced, src_passes, count, src_size)
			|| !layout(width, height, 8, interlaced, dst_passes, count, dst_size))
		return png_error::UNSUPPORTED_FORMAT;
	std::unique_ptr<std::uint8_t []> expanded = allocate_zeroed(dst_size);
	if (!expanded)
		return std::errc::not_enough_memory;

	auto const widen = [depth = bit_depth] (unsigned v) -> unsigned
	{
		// Repeats the bits to fill the byte, so the brightest value becomes 255. The 2-bit value 2
		// goes from 0x02 to 0x22 and then 0xAA; a 1-bit 1 goes through 0x11 and 0x55 to 0xFF.
		v |= v << 4;
		if (depth <= 2)
			v |= v << 2;
		if (depth <= 1)
			v |= v << 1;
		return v & 0xff;
	};

	unsigned const depth = bit_depth;
	unsigned const mask = (1U << depth) - 1;
	for (unsigned p = 0; p < count; ++p)
	{
		pass_layout const &src_pass = src_passes[p];
		pass_layout const &dst_pass = dst_passes[p];
		if (!src_pass.width || !src_pass.height)
			continue;
		for (std::uint32_t y = 0; y < src_pass.height; ++y)
		{
			std::uint8_t const *const src = image.get() + src_pass.offset + std::size_t(y) * std::size_t(src_pass.rowbytes);
			std::uint8_t *const dst = expanded.get() + dst_pass.offset + std::size_t(y) * std::size_t(dst_pass.rowbytes);
			for (std::uint32_t x = 0; x < src_pass.width; ++x)
			{
				std::uint64_t const bit = std::uint64_t(x) * depth;
				// The first pixel is in the highest bits: at 2 bits, x = 3 starts at bit 6, so the
				// shift is 0.
				unsigned const shift = 8 - depth - unsigned(bit & 7);
				unsigned const v = (src[bit >> 3] >> shift) & mask;
				// Palette indices must keep their value; only grey levels are scaled.
				dst[x] = std::uint8_t(color_type == 0 ? widen(v) : v);
			}
		}
	}

	// The transparent grey level is given at the old depth and has to be widened like the samples,
	// or copy_to_bitmap would no longer find a match. It stays a big-endian 16-bit value.
	if (color_type == 0 && trans && num_trans >= 2)
	{
		unsigned const v = widen(fetch_16bit(trans.get()) & mask);
		trans[0] = 0;
		trans[1] = std::uint8_t(v);
	}

	image = std::move(expanded);
	bit_depth = 8;
	return std::error_condition();
}

// Takes unfiltered samples of whole bytes, so lower depths must go through expand_buffer_8bit
// first. Each pass is written straight to its final pixel positions, which undoes the interlacing.
// The alpha flag stays false on any failure.
std::error_condition png_info::copy_to_bitmap(bitmap_argb32 &bitmap, bool &hasalpha) noexcept
{
	hasalpha = false;
	if (!bit_depth || (bit_depth % 8) || (color_type != 0 && color_type != 2 && color_type != 3 && color_type != 4 && color_type != 6)
			|| interlace_method > 1 || (color_type == 3 && bit_depth != 8))
		return png_error::UNSUPPORTED_FORMAT;
	// bitmaps are addressed with int coordinates and 32-bit sizes
	if (width > 0x7fffffffU || height > 0x7fffffffU || std::uint64_t(width) * height * 4 > 0xffffffffU)
		return png_error::UNSUPPORTED_FORMAT;

	bool const interlaced = interlace_method != 0;
	unsigned const bytes_per_sample = bit_depth / 8;
	unsigned const pixel_bytes = samples(color_type) * bytes_per_sample;
	pass_layout passes[7];
	unsigned count;
	std::uint64_t size;
	if (!layout(width, height, samples(color_type) * bit_depth, interlaced, passes, count, size))
		return png_error::UNSUPPORTED_FORMAT;
	// An object that was never read, or has been freed, has dimensions without data.
	if (!image && size)
		return png_error::FILE_CORRUPT;

	try
	{
		bitmap.allocate(int(width), int(height));
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}

	bool const grey_trans = (color_type == 0 || color_type == 4) && trans && num_trans >= 2;
	bool const rgb_trans = color_type == 2 && trans && num_trans >= 6;
	// All alpha values are ANDed together, so this stays 0xff only if every pixel is opaque.
	std::uint8_t accumulated_alpha = 0xff;
	for (unsigned p = 0; p < count; ++p)
	{
		pass_layout const &pass = passes[p];
		if (!pass.width || !pass.height)
			continue;
		unsigned const x_shift = interlaced ? ADAM7_X_SHIFT[p] : 0;
		unsigned const y_shift = interlaced ? ADAM7_Y_SHIFT[p] : 0;
		unsigned const x_offs = interlaced ? ADAM7_X_OFFS[p] : 0;
		unsigned const y_offs = interlaced ? ADAM7_Y_OFFS[p] : 0;
		for (std::uint32_t j = 0; j < pass.height; ++j)
		{
			std::uint8_t const *src = image.get() + pass.offset + std::size_t(j) * std::size_t(pass.rowbytes);
			// Pass rows are spread over the full image. In the second Adam7 pass columns start at
			// 4 and are 8 apart, so k = 1 lands on x = 12.
			std::uint32_t *const row = &bitmap.pix(int(y_offs + (j << y_shift)));
			for (std::uint32_t k = 0; k < pass.width; ++k, src += pixel_bytes)
			{
				std::uint32_t const x = x_offs + (k << x_shift);
				std::uint8_t a = 0xff, r, g, b;
				switch (color_type)
				{
				case 0:
				case 4:
					// Samples are big-endian, so for 16 bits this takes the high byte and drops
					// the low one.
					r = g = b = src[0];
					if (color_type == 4)
						a = src[bytes_per_sample];
					else if (grey_trans)
					{
						// The match is made on the full sample, not on the shortened one: 0x1234
						// and 0x1256 both show as 0x12, but only the exact value is transparent.
						unsigned const sample = (bytes_per_sample == 1) ? src[0] : fetch_16bit(src);
						if (sample == fetch_16bit(trans.get()))
							a = 0;
					}
					break;
				case 2:
				case 6:
					r = src[0];
					g = src[bytes_per_sample];
					b = src[2 * bytes_per_sample];
					if (color_type == 6)
						a = src[3 * bytes_per_sample];
					else if (rgb_trans)
					{
						auto const sample = [&] (unsigned i) -> unsigned
						{ return (bytes_per_sample == 1) ? src[i] : fetch_16bit(src + 2 * i); };
						if (sample(0) == fetch_16bit(&trans[0]) && sample(1) == fetch_16bit(&trans[2]) && sample(2) == fetch_16bit(&trans[4]))
							a = 0;
					}
					break;
				default: // palette
					{
						unsigned const index = src[0];
						if (index < num_palette)
						{
							r = palette[3 * index];
							g = palette[3 * index + 1];
							b = palette[3 * index + 2];
							// The alpha table may be shorter than the palette; entries past its
							// end are opaque.
							if (index < num_trans)
								a = trans[index];
						}
						else
						{
							r = g = b = 0; // beyond the palette: opaque black
						}
					}
					break;
				}
				accumulated_alpha &= a;
				row[x] = rgb_t(a, r, g, b);
			}
		}
	}
	hasalpha = accumulated_alpha != 0xff;
	return std::error_condition();
}

std::error_condition png_read_bitmap(read_stream &fp, bitmap_argb32 &bitmap) noexcept
{
	png_info info;
	std::error_condition err = info.read_file(fp);
	if (!err)
		err = info.expand_buffer_8bit();
	if (!err)
	{
		bool hasalpha;
		err = info.copy_to_bitmap(bitmap, hasalpha);
	}
	info.free_data();
	return err;
}

//-------------------------------------------------
//  writing
//-------------------------------------------------

std::error_condition png_info::add_text(std::string_view keyword, std::string_view text) noexcept
{
	// the keyword: 1 to 79 Latin-1 printable characters, no leading,
	// trailing or doubled space
	char32_t prev = 0;
	// Counts characters, not UTF-8 bytes, as the limit of 79 applies to the Latin-1 form in the
	// file.
	std::size_t chars = 0;
	for (std::string_view rest = keyword; !rest.empty(); )
	{
		char32_t ch;
		int const used = uchar_from_utf8(&ch, rest);
		if (used <= 0)
			return png_error::UNSUPPORTED_FORMAT;
		rest.remove_prefix(std::size_t(used));
		if (!((ch >= 0x20 && ch <= 0x7e) || (ch >= 0xa1 && ch <= 0xff)))
			return png_error::UNSUPPORTED_FORMAT;
		// With no character yet this is a leading space, otherwise a doubled one; a trailing space
		// shows only after the loop.
		if (ch == ' ' && (!chars || prev == ' '))
			return png_error::UNSUPPORTED_FORMAT;
		prev = ch;
		++chars;
	}
	if (!chars || chars > 79 || prev == ' ')
		return png_error::UNSUPPORTED_FORMAT;

	for (std::string_view rest = text; !rest.empty(); )
	{
		char32_t ch;
		int const used = uchar_from_utf8(&ch, rest);
		// Zero is refused because it separates keyword and text in the chunk, and values above
		// 0xFF because the writer stores one byte a character.
		if (used <= 0 || ch < 0x01 || ch > 0xff)
			return png_error::UNSUPPORTED_FORMAT;
		rest.remove_prefix(std::size_t(used));
	}

	try
	{
		textlist.emplace_back(std::string(keyword), std::string(text));
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
	return std::error_condition();
}

namespace detail {

namespace {

std::error_condition write_all(random_write &fp, void const *data, std::size_t length) noexcept
{
	std::size_t actual = 0;
	std::error_condition const err = fp.write(data, length, actual);
	return (err || actual != length) ? osd_failure(err) : std::error_condition();
}

// The image as unfiltered rows (filter type 0 on every row).
std::error_condition convert_bitmap(png_info &info, bitmap_t const &bitmap, int palette_length, rgb_t const *palette) noexcept
{
	std::int32_t const width = std::max<std::int32_t>(bitmap.width(), 0);
	std::int32_t const height = std::max<std::int32_t>(bitmap.height(), 0);
	bitmap_format const format = bitmap.format();
	// Pens fit a byte only if the palette has at most 256 colours. A larger palette makes the
	// frame RGB, with each pen looked up.
	bool const indexed = format == BITMAP_FORMAT_IND16 && palette_length <= 256;

	info.width = std::uint32_t(width);
	info.height = std::uint32_t(height);
	info.bit_depth = 8;
	if (indexed)
	{
		info.color_type = 3;
		// The palette always has 256 entries, so any byte is a valid index; those the caller
		// doesn't give stay black from the zero fill.
		info.num_palette = 256;
		info.palette.reset(new (std::nothrow) std::uint8_t[3 * 256]());
		if (!info.palette)
			return std::errc::not_enough_memory;
		for (int i = 0; palette && i < palette_length; ++i)
		{
			info.palette[3 * i] = palette[i].r();
			info.palette[3 * i + 1] = palette[i].g();
			info.palette[3 * i + 2] = palette[i].b();
		}
	}
	else
	{
		info.color_type = (format == BITMAP_FORMAT_ARGB32) ? 6 : 2;
		// an object used for an earlier palette frame keeps no PLTE
		info.palette.reset();
		info.num_palette = 0;
		// The format decides how the rows are read below; a bitmap without rows is let through
		// whatever its format.
		if (height && format != BITMAP_FORMAT_RGB32 && format != BITMAP_FORMAT_ARGB32 && format != BITMAP_FORMAT_IND16)
			return png_error::UNSUPPORTED_FORMAT;
	}

	std::uint64_t const pixel_bytes = png_info::samples(info.color_type);
	std::uint64_t const rowbytes = std::uint64_t(width) * pixel_bytes;
	std::uint64_t const size = std::uint64_t(height) * (rowbytes + 1);
	// The size goes into a 32-bit chunk length field and must fit. The palette set above is
	// dropped again, so that num_palette never counts entries of a failed conversion.
	if (size > 0xffffffffU)
	{
		info.palette.reset();
		info.num_palette = 0;
		return png_error::UNSUPPORTED_FORMAT;
	}
	info.image = allocate_zeroed(size);
	if (!info.image)
	{
		info.palette.reset();
		info.num_palette = 0;
		return std::errc::not_enough_memory;
	}

	std::uint8_t *dst = info.image.get();
	for (std::int32_t y = 0; y < height; ++y)
	{
		*dst++ = 0;
		if (indexed)
		{
			auto const *const src = static_cast<std::uint16_t const *>(bitmap.raw_pixptr(y));
			for (std::int32_t x = 0; x < width; ++x)
				*dst++ = std::uint8_t(src[x]);
		}
		else if (format == BITMAP_FORMAT_IND16)
		{
			auto const *const src = static_cast<std::uint16_t const *>(bitmap.raw_pixptr(y));
			for (std::int32_t x = 0; x < width; ++x)
			{
				// a pen the palette doesn't cover is black
				rgb_t const color = (palette && src[x] < palette_length) ? palette[src[x]] : rgb_t(0, 0, 0);
				*dst++ = color.r();
				*dst++ = color.g();
				*dst++ = color.b();
			}
		}
		else
		{
			auto const *const src = static_cast<std::uint32_t const *>(bitmap.raw_pixptr(y));
			for (std::int32_t x = 0; x < width; ++x)
			{
				rgb_t const color(src[x]);
				*dst++ = color.r();
				*dst++ = color.g();
				*dst++ = color.b();
				if (info.color_type == 6)
					*dst++ = color.a();
			}
		}
	}
	return std::error_condition();
}

// Writes the IDAT chunk while compressing, without holding the compressed data in memory. Its
// length is unknown until the end, so the uncompressed size stands in its place and is overwritten
// afterwards. This is why the start position is recorded and the stream must support seeking.
std::error_condition write_deflated_idat(random_write &fp, png_info const &info, std::uint64_t size) noexcept
{
	std::uint64_t position;
	if (std::error_condition const err = fp.tell(position))
		return err;

	std::uint8_t header[8];
	put_32bit(header, std::uint32_t(size));
	std::memcpy(header + 4, "IDAT", 4);
	if (std::error_condition const err = write_all(fp, header, sizeof(header)))
		return err;
	// The later change of the length doesn't affect the checksum, which begins at the type.
	std::uint32_t crc = encoding_crc32(0, header + 4, 4);

	rdeflate_stream *const deflater = rdeflate_new(6, 15);
	if (!deflater)
		return std::errc::not_enough_memory;
	rdeflate_set_in(deflater, info.image.get(), std::size_t(size));
	// Tells the deflater that this is all the input, so that it can reach its end state.
	rdeflate_finish(deflater);

	std::uint64_t total = 0;
	std::error_condition err;
	std::uint8_t buffer[8192];
	for (;;)
	{
		rdeflate_set_out(deflater, buffer, sizeof(buffer));
		std::size_t used = 0, written = 0;
		int const result = rdeflate_process(deflater, &used, &written);
		// MORE only means that the 8 KB buffer is full or work remains; the loop then offers the
		// buffer again.
		if (result != RDEFLATE_MORE && result != RDEFLATE_END)
		{
			err = png_error::COMPRESS_ERROR;
			break;
		}
		if (written)
		{
			if ((err = write_all(fp, buffer, written)))
				break;
			crc = encoding_crc32(crc, buffer, written);
			total += written;
		}
		if (result == RDEFLATE_END)
			break;
		if (!used && !written)
		{
			err = png_error::COMPRESS_ERROR; // would never finish
			break;
		}
	}
	rdeflate_free(deflater);
	if (err)
		return err;
	if (total > MAX_CHUNK_LENGTH)
		return png_error::COMPRESS_ERROR;

	std::uint8_t tail[4];
	put_32bit(tail, crc);
	if ((err = write_all(fp, tail, sizeof(tail))))
		return err;

	// go back for the real length
	if ((err = fp.seek(std::int64_t(position), SEEK_SET)))
		return err;
	put_32bit(tail, std::uint32_t(total));
	if ((err = write_all(fp, tail, sizeof(tail))))
		return err;
	// Returns to the chunk's end: 4 bytes of length, 4 of type and 4 of checksum besides the data.
	// A chunk begun at 33 with 100 bytes of data ends at 145. Without this the next chunk would
	// overwrite the type.
	return fp.seek(std::int64_t(position + total + 12), SEEK_SET);
}

} // anonymous namespace

// Writes length, type, data and checksum in one forward pass. With length 0 the data pointer isn't
// used and may be null, as for IEND.
std::error_condition png_write_chunk(random_write &fp, char const (&type)[5], std::uint8_t const *data, std::uint32_t length) noexcept
{
	std::uint8_t header[8];
	put_32bit(header, length);
	std::memcpy(header + 4, type, 4);
	if (std::error_condition const err = write_all(fp, header, sizeof(header)))
		return err;
	std::uint32_t crc = encoding_crc32(0, header + 4, 4);
	if (length)
	{
		if (std::error_condition const err = write_all(fp, data, length))
			return err;
		crc = encoding_crc32(crc, data, length);
	}
	std::uint8_t tail[4];
	put_32bit(tail, crc);
	return write_all(fp, tail, sizeof(tail));
}

// Writes IHDR, any PLTE, IDAT, the text chunks and IEND, but no signature, so that movie frames
// can use it too. The info object is refilled for each bitmap while its text list is kept, and so
// the same text goes out with every frame that shares it.
std::error_condition png_write_stream(random_write &fp, png_info &info, bitmap_t const &bitmap, int palette_length, rgb_t const *palette) noexcept
{
	// Conversion comes before the first write, so an unsupported bitmap adds nothing to the
	// stream.
	if (std::error_condition const err = convert_bitmap(info, bitmap, palette_length, palette))
		return err;

	std::uint8_t ihdr[13];
	put_32bit(ihdr, info.width);
	put_32bit(ihdr + 4, info.height);
	ihdr[8] = info.bit_depth;
	ihdr[9] = info.color_type;
	ihdr[10] = info.compression_method;
	ihdr[11] = info.filter_method;
	ihdr[12] = info.interlace_method;
	if (std::error_condition const err = png_write_chunk(fp, "IHDR", ihdr, sizeof(ihdr)))
		return err;

	if (info.num_palette)
		if (std::error_condition const err = png_write_chunk(fp, "PLTE", info.palette.get(), 3 * info.num_palette))
			return err;

	// Has to match the buffer size convert_bitmap allocated, since the deflater reads this many
	// bytes from it.
	std::uint64_t const size = std::uint64_t(info.height) * (std::uint64_t(info.width) * png_info::samples(info.color_type) + 1);
	if (std::error_condition const err = write_deflated_idat(fp, info, size))
		return err;

	for (auto const &[keyword, text] : info.textlist)
	{
		std::vector<std::uint8_t> data;
		try
		{
			data.reserve(keyword.size() + 1 + text.size());
			auto const latin1 = [&data] (std::string_view rest)
			{
				while (!rest.empty())
				{
					char32_t ch;
					int const used = uchar_from_utf8(&ch, rest);
					if (used <= 0)
					{
						rest.remove_prefix(1); // refused by add_text; skipped here
						continue;
					}
					// One byte a character is enough, because add_text admits nothing above 0xFF.
					data.push_back(std::uint8_t(ch));
					rest.remove_prefix(std::size_t(used));
				}
			};
			latin1(keyword);
			data.push_back(0);
			latin1(text);
		}
		catch (std::bad_alloc const &)
		{
			return std::errc::not_enough_memory;
		}
		if (data.size() > MAX_CHUNK_LENGTH)
			return png_error::UNSUPPORTED_FORMAT;
		if (std::error_condition const err = png_write_chunk(fp, "tEXt", data.data(), std::uint32_t(data.size())))
			return err;
	}

	return png_write_chunk(fp, "IEND", nullptr, 0);
}

} // namespace detail

std::error_condition png_write_bitmap(random_write &fp, png_info *info, bitmap_t const &bitmap, int palette_length, rgb_t const *palette) noexcept
{
	png_info temp;
	// Without a caller's object a temporary one holds the converted image, and no text is written.
	png_info &target = info ? *info : temp;
	if (std::error_condition const err = detail::write_all(fp, PNG_SIGNATURE, sizeof(PNG_SIGNATURE)))
		return err;
	return detail::png_write_stream(fp, target, bitmap, palette_length, palette);
}

} // namespace util
