// DIB reading. The pixel rows are read straight after the colour table: the
// file header's pixel offset is only checked. Every size that comes from the
// file is computed in 64 bits and held against the bytes the stream really
// has before anything is allocated.
#include "util/formats/msdib.h"

#include "host/services/osdcore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace util {

namespace {

constexpr std::uint32_t FILE_HEADER_BYTES = 14;
constexpr std::uint32_t CORE_HEADER_BYTES = 12;
// Headers may be longer than this, but no field past byte 56 is used.
constexpr std::uint32_t INFO_HEADER_MAX = 56;
// The 14 bytes of the file header plus the 12 of the smallest bitmap header.
constexpr std::uint32_t MIN_FILE_BYTES = 26;

struct bitmap_headers
{
	// Rewritten to 40 for a core header, so it can't be used to work out file positions;
	// stored_size serves for that.
	std::uint32_t size;
	std::int32_t width;
	std::int32_t height;
	std::uint16_t planes;
	std::uint16_t bpp;
	std::uint32_t compression;
	std::uint32_t image_size;
	std::int32_t x_resolution;
	std::int32_t y_resolution;
	std::uint32_t colors_used;
	std::uint32_t colors_important;
	std::uint32_t red_mask;
	std::uint32_t green_mask;
	std::uint32_t blue_mask;
	std::uint32_t alpha_mask;
};

// What the header implies about the bytes that follow it. The byte counts are 64-bit because their
// factors come from the file: 0xFFFFFFFF entries of 4 bytes already need 34 bits.
struct header_layout
{
	std::uint32_t stored_size = 0;   // bytes the header takes in the file (12 for a core header)
	// A core header's entries are blue, green and red only; the others have a fourth byte, which
	// is ignored.
	std::uint32_t entry_size = 4;
	bool indexed = false;
	// Entries present in the file, which can be more than the depth is able to address.
	std::uint32_t entries = 0;
	std::uint64_t table_bytes = 0;
	std::uint64_t row_bytes = 0;
};

// Fields are put together byte by byte, so neither the host's byte order nor the alignment of p
// matters.
std::uint16_t get16(std::uint8_t const *p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t get32(std::uint8_t const *p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24); }

msdib_status read_exact(random_read &fp, void *buffer, std::size_t length) noexcept
{
	std::size_t actual = 0;
	// A stream error and a short read both come back as TRUNCATED, so callers can't tell them
	// apart.
	if (fp.read(buffer, length, actual) || actual != length)
		return msdib_status::TRUNCATED;
	return msdib_status::OK;
}

msdib_status skip(random_read &fp, std::uint64_t bytes) noexcept
{
	// The seek offset is signed; a larger count would turn into a backward seek.
	if (bytes > std::uint64_t(INT64_MAX) || fp.seek(std::int64_t(bytes), SEEK_CUR))
		return msdib_status::SEEK_FAILED;
	return msdib_status::OK;
}

// Bytes from the current position to the end, or all ones when the stream
// cannot tell.
std::uint64_t bytes_left(random_read &fp) noexcept
{
	std::uint64_t pos = 0, len = 0;
	if (fp.tell(pos) || fp.length(len))
		return ~std::uint64_t(0);
	// A position at or past the end gives 0 instead of wrapping round to a huge count.
	return len > pos ? len - pos : 0;
}

msdib_status read_file_header(random_read &fp, std::uint32_t &filelen) noexcept
{
	std::uint8_t b[FILE_HEADER_BYTES];
	if (msdib_status const err = read_exact(fp, b, sizeof(b)); err != msdib_status::OK)
		return err;
	if (b[0] != 'B' || b[1] != 'M')
		return msdib_status::BAD_SIGNATURE;
	filelen = get32(b + 2);
	std::uint32_t const offset = get32(b + 10);
	// These checks also let callers subtract the 14 header bytes from filelen without wrapping.
	if (filelen < MIN_FILE_BYTES || offset < MIN_FILE_BYTES || offset > filelen)
		return msdib_status::CORRUPT;
	return msdib_status::OK;
}

bool valid_info_size(std::uint32_t size)
{
	// The 12-byte core header is dealt with before this is asked. Sizes in the gaps, such as 64,
	// are refused, while anything from 125 up is read through its first 56 bytes.
	return size == 40 || size == 52 || size == 56 || size == 108 || size == 124 || size >= 125;
}

// Fills h and layout from the header at the current position and leaves the stream just after it,
// at the colour table if there is one. A core header is converted to the fields of a 40-byte one,
// so the callers handle a single form. The length is only held against the header here; checking
// the table and rows is left to the callers, through fits.
msdib_status dib_read_bitmap_header(random_read &fp, bitmap_headers &h, header_layout &layout, std::uint64_t length) noexcept
{
	if (length < CORE_HEADER_BYTES)
		return msdib_status::TRUNCATED;

	std::memset(&h, 0, sizeof(h));
	layout = header_layout();
	std::uint8_t b[INFO_HEADER_MAX];
	if (msdib_status const err = read_exact(fp, b, 4); err != msdib_status::OK)
		return err;
	h.size = get32(b);
	if (h.size > length)
		return msdib_status::CORRUPT;
	// Taken before a core header's size is replaced by 40 below; the callers' size sums need the
	// bytes really used.
	layout.stored_size = h.size;

	if (h.size == CORE_HEADER_BYTES)
	{
		layout.entry_size = 3;
		if (msdib_status const err = read_exact(fp, b + 4, CORE_HEADER_BYTES - 4); err != msdib_status::OK)
			return err;
		if (msdib_status const err = skip(fp, 0); err != msdib_status::OK)
			return err;
		h.size = 40;
		h.width = std::int16_t(get16(b + 4));
		h.height = std::int16_t(get16(b + 6));
		h.planes = get16(b + 8);
		h.bpp = get16(b + 10);
	}
	else if (valid_info_size(h.size))
	{
		std::uint32_t const stored = std::min(h.size, INFO_HEADER_MAX);
		std::memset(b + 4, 0, sizeof(b) - 4);
		if (msdib_status const err = read_exact(fp, b + 4, stored - 4); err != msdib_status::OK)
			return err;
		// Moves past the part of a long header that isn't read: 52 bytes for a 108-byte header.
		if (msdib_status const err = skip(fp, h.size - stored); err != msdib_status::OK)
			return err;
		h.width = std::int32_t(get32(b + 4));
		h.height = std::int32_t(get32(b + 8));
		h.planes = get16(b + 12);
		h.bpp = get16(b + 14);
		h.compression = get32(b + 16);
		h.image_size = get32(b + 20);
		h.x_resolution = std::int32_t(get32(b + 24));
		h.y_resolution = std::int32_t(get32(b + 28));
		h.colors_used = get32(b + 32);
		h.colors_important = get32(b + 36);
		if (stored >= 52)
		{
			h.red_mask = get32(b + 40);
			h.green_mask = get32(b + 44);
			h.blue_mask = get32(b + 48);
		}
		if (stored >= 56)
			h.alpha_mask = get32(b + 52);
	}
	else
	{
		return msdib_status::UNSUPPORTED;
	}

	if (h.planes != 1)
		return msdib_status::UNSUPPORTED;
	switch (h.bpp)
	{
	case 1: case 2: case 4: case 8: case 16: case 24: case 32:
		break;
	default:
		return msdib_status::UNSUPPORTED;
	}
	if (h.width < 1 || h.height == 0)
		return msdib_status::CORRUPT;

	switch (h.compression)
	{
	case 3: // bit fields
		layout.indexed = false;
		// Masks are taken only from inside the header, where they start at byte 40, so a 40-byte
		// header with bit fields is refused.
		if (h.size < 52)
		{
			osd_printf_verbose("DIB image data specifies bit masks but is too small (size %u)\n", unsigned(h.size));
			return msdib_status::CORRUPT;
		}
		layout.entries = h.colors_used;
		break;

	case 0: // plain pixels
		layout.indexed = h.bpp <= 8;
		// An oversized palette is only reported. The table is still read in full to reach the
		// pixels, but entries beyond the depth are never used.
		if (h.bpp <= 8 && h.colors_used > (1U << h.bpp))
			osd_printf_verbose("DIB image data has oversized palette with %u entries for %u bits per pixel\n", unsigned(h.colors_used), unsigned(h.bpp));
		if (layout.indexed)
		{
			if (h.bpp == 1)
				layout.entries = 2;
			else
				layout.entries = h.colors_used ? h.colors_used : (1U << h.bpp);
		}
		else
		{
			if (h.bpp == 16)
			{
				// Five bits a channel; the top bit of each pixel is ignored.
				h.red_mask = 0x7C00;
				h.green_mask = 0x03E0;
				h.blue_mask = 0x001F;
			}
			else
			{
				h.red_mask = 0x00FF0000;
				h.green_mask = 0x0000FF00;
				h.blue_mask = 0x000000FF;
			}
			// An empty alpha mask makes widen return its fallback of 255, so these images come out
			// opaque and the fourth byte of a 32-bit pixel has no effect.
			h.alpha_mask = 0;
			layout.entries = 0;
		}
		break;

	default:
		return msdib_status::UNSUPPORTED;
	}

	layout.table_bytes = std::uint64_t(layout.entries) * layout.entry_size;
	// Rows are padded to a multiple of 4 bytes. At 24 bits and width 5 there are 120 bits: (120 +
	// 31) >> 3 is 18, and clearing the low two bits gives 16 for the 15 bytes of pixels.
	layout.row_bytes = ((std::uint64_t(h.bpp) * std::uint64_t(h.width) + 31) >> 3) & ~std::uint64_t(3);
	return msdib_status::OK;
}

// fixed + per_row * rows <= budget, without overflow (rows reach 2^31 and
// row sizes 2^34)
bool fits(std::uint64_t fixed, std::uint64_t per_row, std::uint64_t rows, std::uint64_t budget)
{
	if (fixed > budget)
		return false;
	// Dividing what is left avoids the product. With 54 fixed bytes, 16-byte rows and a budget of
	// 118, (118 - 54) / 16 allows 4 rows.
	return !per_row || rows <= (budget - fixed) / per_row;
}

// At most the top 8 bits of a colour channel; bits == 0 means the pixel has no such channel.
struct channel { unsigned shift = 0, bits = 0; };

// The run of ones below the mask's highest set bit; false when the mask has
// set bits outside it.
bool mask_channel(std::uint32_t mask, channel &ch)
{
	ch = channel();
	if (!mask)
		return true;
	int top = 31;
	while (!(mask & (std::uint32_t(1) << top)))
		--top;
	int low = top;
	while (low > 0 && (mask & (std::uint32_t(1) << (low - 1))))
		--low;
	unsigned const n = unsigned(top - low + 1);
	// A 32-bit shift of a 32-bit value is undefined, hence the separate case for a full mask. For
	// 0x7C00, top is 14 and low is 10, so n is 5 and the run is 0x1F << 10, equal to the mask.
	std::uint32_t const run = (n >= 32 ? ~std::uint32_t(0) : ((std::uint32_t(1) << n) - 1)) << low;
	if (n > 8)
	{
		// Drops the low bits of a wide channel: 0x3FF00000 has low 20 and n 10, so the shift
		// becomes 22 and 8 bits stay.
		ch.shift = unsigned(low) + n - 8;
		ch.bits = 8;
	}
	else
	{
		ch.shift = unsigned(low);
		ch.bits = n;
	}
	// For a mask with a gap ch still describes the upper run, and the reader goes on with that
	// after a message.
	return run == mask;
}

// Bit replication up to 8 bits, so full scale becomes 255.
std::uint32_t widen(std::uint32_t value, channel const &ch, std::uint32_t empty)
{
	if (!ch.bits)
		return empty;
	// The value is moved to the top of the byte, then copied into the space below. Five bits 10000
	// become 0x80, and v >> 5 adds 0x04, giving 0x84.
	std::uint32_t v = ((value >> ch.shift) & ((1U << ch.bits) - 1)) << (8 - ch.bits);
	for (unsigned s = ch.bits; s < 8; s *= 2)
		v |= v >> s;
	return v & 0xFF;
}

} // anonymous namespace

msdib_status msdib_verify_header(random_read &fp) noexcept
{
	std::uint32_t filelen = 0;
	if (msdib_status const err = read_file_header(fp, filelen); err != msdib_status::OK)
		return err;
	// a file shorter than its header says is held to what it has
	std::uint64_t avail = filelen;
	if (std::uint64_t const left = bytes_left(fp); left < avail - FILE_HEADER_BYTES)
		avail = left + FILE_HEADER_BYTES;

	bitmap_headers h;
	header_layout layout;
	if (msdib_status const err = dib_read_bitmap_header(fp, h, layout, filelen - FILE_HEADER_BYTES); err != msdib_status::OK)
		return err;

	// Negated in 64 bits, because the lowest 32-bit height has no positive 32-bit counterpart.
	std::uint64_t const height = std::uint64_t(h.height < 0 ? -std::int64_t(h.height) : std::int64_t(h.height));
	return fits(FILE_HEADER_BYTES + std::uint64_t(layout.stored_size) + layout.table_bytes, layout.row_bytes, height, avail)
			? msdib_status::OK : msdib_status::TRUNCATED;
}

msdib_status msdib_read_bitmap(random_read &fp, bitmap_argb32 &bitmap) noexcept
{
	std::uint32_t filelen = 0;
	if (msdib_status const err = read_file_header(fp, filelen); err != msdib_status::OK)
		return err;
	return msdib_read_bitmap_data(fp, bitmap, filelen - FILE_HEADER_BYTES, 0);
}

// Checks sizes first, then reads the colour table, the pixel rows and any AND mask strictly in
// file order, since the stream is not moved back. The bitmap is untouched until the header, sizes
// and table or masks have passed; a later read failure leaves it allocated with only the rows read
// so far.
msdib_status msdib_read_bitmap_data(random_read &fp, bitmap_argb32 &bitmap, std::uint32_t length, std::uint32_t dirheight) noexcept
{
	std::uint64_t const budget = std::min<std::uint64_t>(length, bytes_left(fp));

	bitmap_headers h;
	header_layout layout;
	if (msdib_status const err = dib_read_bitmap_header(fp, h, layout, budget); err != msdib_status::OK)
		return err;

	bool const top_down = h.height < 0;
	std::uint64_t height = std::uint64_t(top_down ? -std::int64_t(h.height) : std::int64_t(h.height));

	// With dirheight 0 this can't match, as a zero height was refused with the header. An icon of
	// directory height 32 whose DIB says 64 holds 32 pixel rows followed by 32 mask rows.
	bool const and_mask = height == 2 * std::uint64_t(dirheight);
	if (and_mask)
	{
		height /= 2;
	}
	else if (dirheight && height != dirheight)
	{
		osd_printf_verbose("DIB image data height %d doesn't match directory height %u with or without AND mask\n", int(h.height), unsigned(dirheight));
		return msdib_status::UNSUPPORTED;
	}

	std::uint64_t const mask_row_bytes = ((std::uint64_t(h.width) + 31) >> 3) & ~std::uint64_t(3);
	std::uint64_t const per_row = layout.row_bytes + (and_mask ? mask_row_bytes : 0);
	if (!fits(std::uint64_t(layout.stored_size) + layout.table_bytes, per_row, height, budget))
		return msdib_status::TRUNCATED;

	// Keeps the index within both the table and the 256-entry array, however many entries the file
	// claims.
	std::uint32_t const palette_limit = h.bpp <= 8 ? std::min(layout.entries, 1U << h.bpp) : 0;
	std::uint32_t palette[256];
	channel red, green, blue, alpha;
	if (layout.indexed)
	{
		std::unique_ptr<std::uint8_t[]> table(new (std::nothrow) std::uint8_t[std::size_t(layout.table_bytes) + 1]);
		if (!table)
			return msdib_status::OUT_OF_MEMORY;
		if (msdib_status const err = read_exact(fp, table.get(), std::size_t(layout.table_bytes)); err != msdib_status::OK)
			return err;
		for (std::uint32_t i = 0; i < palette_limit; ++i)
		{
			std::uint8_t const *const e = table.get() + std::size_t(i) * layout.entry_size;
			// Stored as blue, green, red. Alpha is forced to opaque here and only the AND mask can
			// clear it.
			palette[i] = 0xFF000000U | (std::uint32_t(e[2]) << 16) | (std::uint32_t(e[1]) << 8) | e[0];
		}
	}
	else
	{
		// A colour table has no use without indices, but it stands before the pixels and must be
		// passed over.
		if (layout.entries)
			if (msdib_status const err = skip(fp, layout.table_bytes); err != msdib_status::OK)
				return err;
		bool contiguous = mask_channel(h.red_mask, red);
		// The call stands left of && so that it runs, and fills its channel, even after an earlier
		// mask was found to have gaps.
		contiguous = mask_channel(h.green_mask, green) && contiguous;
		contiguous = mask_channel(h.blue_mask, blue) && contiguous;
		contiguous = mask_channel(h.alpha_mask, alpha) && contiguous;
		if (!contiguous)
			osd_printf_verbose("DIB image data specifies non-contiguous channel masks 0x%x | 0x%x | 0x%x | 0x%x\n",
					unsigned(h.red_mask), unsigned(h.green_mask), unsigned(h.blue_mask), unsigned(h.alpha_mask));
		// At 32 bits every mask fits, and the shift below would be undefined.
		if (h.bpp < 32)
		{
			std::uint32_t const outside = ~((std::uint32_t(1) << h.bpp) - 1);
			if ((h.red_mask | h.green_mask | h.blue_mask | h.alpha_mask) & outside)
				return msdib_status::CORRUPT;
		}
	}

	std::size_t const row_bytes = std::size_t(layout.row_bytes);
	std::size_t const mask_bytes = std::size_t(mask_row_bytes);
	// One buffer serves the pixel rows and then the mask rows, so it takes the larger size.
	std::unique_ptr<std::uint8_t[]> row(new (std::nothrow) std::uint8_t[std::max(row_bytes, mask_bytes) + 1]);
	if (!row)
		return msdib_status::OUT_OF_MEMORY;
	try
	{
		// The height fits an int: fits has accepted it, each row takes at least 4 bytes and the
		// budget is below 2^32.
		bitmap.allocate(h.width, int(height));
	}
	catch (std::bad_alloc const &)
	{
		bitmap.reset();
		return msdib_status::OUT_OF_MEMORY;
	}
	if (!bitmap.valid())
		return msdib_status::OUT_OF_MEMORY;

	int const width = h.width;
	int const rows = int(height);
	for (int i = 0; i < rows; ++i)
	{
		if (msdib_status const err = read_exact(fp, row.get(), row_bytes); err != msdib_status::OK)
			return err;
		// A positive height means the bottom row is stored first.
		int const y = top_down ? i : rows - 1 - i;
		std::uint32_t *const dest = &bitmap.pix(y);
		std::uint8_t const *src = row.get();
		unsigned const bpp = h.bpp;
		if (bpp <= 8)
		{
			std::size_t bitpos = 0;
			for (int x = 0; x < width; ++x, bitpos += bpp)
			{
				// The leftmost pixel is in the highest bits. At 4 bits, x = 1 has bitpos 4 and
				// shift 8 - 4 - 4 = 0, the low half of byte 0.
				std::uint32_t const value = (src[bitpos >> 3] >> (8 - bpp - (bitpos & 7))) & ((1U << bpp) - 1);
				if (layout.indexed)
				{
					if (value < palette_limit)
					{
						dest[x] = palette[value];
					}
					else
					{
						dest[x] = 0;
						osd_printf_verbose("DIB image data has out-of-range color %u at (%d, %d) with %u palette entries\n",
								unsigned(value), x, y, unsigned(palette_limit));
					}
				}
				else
				{
					// bit fields over packed depths below 16 (masks within the depth)
					dest[x] = (widen(value, alpha, 0xFF) << 24) | (widen(value, red, 0) << 16) | (widen(value, green, 0) << 8) | widen(value, blue, 0);
				}
			}
		}
		else
		{
			unsigned const bytes = bpp / 8;
			for (int x = 0; x < width; ++x, src += bytes)
			{
				std::uint32_t value = 0;
				// Pixels are little-endian, so this gives the value the masks are defined on for
				// 16, 24 and 32 bits alike.
				for (unsigned b = 0; b < bytes; ++b)
					value |= std::uint32_t(src[b]) << (8 * b);
				dest[x] = (widen(value, alpha, 0xFF) << 24) | (widen(value, red, 0) << 16) | (widen(value, green, 0) << 8) | widen(value, blue, 0);
			}
		}
	}

	if (and_mask)
	{
		// The mask is one bit a pixel, with its own 4-byte row padding and the same row order as
		// the pixels.
		for (int i = 0; i < rows; ++i)
		{
			if (msdib_status const err = read_exact(fp, row.get(), mask_bytes); err != msdib_status::OK)
				return err;
			int const y = top_down ? i : rows - 1 - i;
			std::uint32_t *const dest = &bitmap.pix(y);
			for (int x = 0; x < width; ++x)
				if (row[std::size_t(x) >> 3] & (0x80 >> (x & 7)))
					dest[x] &= 0x00FFFFFFU;
		}
	}
	return msdib_status::OK;
}

} // namespace util
