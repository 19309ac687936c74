// HuffYUV table building and frame decoding.
#include "util/formats/huffyuv.h"

#include <algorithm>
#include <new>

namespace util {

namespace {

using error = avi_file::error;

// Reads one table's code lengths, assigns the codes and fills the lookups. src is moved past the
// bytes used, so that the next table can be read from there.
error build_table(huffyuv_table &table, std::uint8_t const *&src, std::uint8_t const *end) noexcept
{
	// run-length coded lengths: low 5 bits the value, top 3 the count (0: the
	// next byte holds it); a run past entry 255 ends the table
	unsigned entry = 0;
	while (entry < 256)
	{
		if (src >= end)
			return error::INVALID_DATA;
		std::uint8_t const value = *src & 0x1F;
		// A byte of 0x45 means two entries of length 5; the bytes 0x05 0x0A mean ten of them.
		unsigned count = *src++ >> 5;
		if (!count)
		{
			if (src >= end)
				return error::INVALID_DATA;
			count = *src++;
		}
		for (unsigned i = 0; i < count && entry < 256; ++i)
			table.bitlength[entry++] = value;
	}

	// canonical codes, longest first
	std::uint32_t accum = 0;
	std::uint32_t prefixes = 0;
	bool any = false;
	for (int len = 31; len >= 1; --len)
	{
		if (len == 16)
			prefixes = accum >> 16;
		std::uint32_t const increment = std::uint32_t(1) << (32 - len);
		// Codes are kept at the top of 32 bits, and each must start on a multiple of its own span.
		// Lengths 2, 2 and 1 give 0, 0x40000000 and 0x80000000, after which the sum wraps to 0.
		if (accum & (increment - 1))
			return error::INVALID_DATA;
		for (unsigned s = 0; s < 256; ++s)
			if (table.bitlength[s] == len)
			{
				table.code[s] = accum;
				accum += increment;
				any = true;
			}
	}
	// the code space must be exactly full; a table with no symbol holds no code
	if (accum != 0 || !any)
		return error::INVALID_DATA;

	try
	{
		table.extralookup.assign(std::size_t(prefixes) * 65536, 0);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	std::fill(std::begin(table.lookup), std::end(table.lookup), 0);
	for (std::uint32_t p = 0; p < prefixes; ++p)
		table.lookup[p] = std::uint16_t(p << 8);
	for (unsigned s = 0; s < 256; ++s)
	{
		unsigned const len = table.bitlength[s];
		if (!len)
			continue;
		std::uint32_t const code = table.code[s];
		if (len > 16)
		{
			std::size_t const start = std::size_t(code >> 16) * 65536 + (code & 0xFFFF);
			// Every index that begins with the code gets the entry: a 20-bit code fills 4096
			// places and stores the 4 bits left after the prefix.
			std::fill_n(table.extralookup.begin() + std::ptrdiff_t(start), std::size_t(1) << (32 - len), std::uint16_t((s << 8) | (len - 16)));
		}
		else
		{
			std::fill_n(table.lookup + (code >> 16), std::size_t(1) << (16 - len), std::uint16_t((s << 8) | len));
		}
	}
	return error::NONE;
}

// Bits from the most significant end of little-endian 32-bit words; bytes
// past the end read as zero.
class bit_reader
{
public:
	bit_reader(std::uint8_t const *data, std::size_t length) noexcept : m_data(data), m_length(length) { refill(); }

	std::uint32_t peek16() const noexcept { return m_buffer >> 16; }

	void consume(unsigned bits) noexcept
	{
		m_buffer <<= bits;
		m_bits -= int(bits);
		refill();
	}

private:
	void refill() noexcept
	{
		// At least 25 bits are held afterwards, so peek16() has its 16 bits even for the longest
		// step.
		while (m_bits <= 24)
		{
			// the byte order inside each 32-bit word is reversed
			std::size_t const pos = (m_next & ~std::size_t(3)) | (3 - (m_next & 3));
			std::uint32_t const byte = pos < m_length ? m_data[pos] : 0;
			++m_next;
			m_buffer |= byte << (24 - m_bits);
			m_bits += 8;
		}
	}

	std::uint8_t const *m_data;
	std::size_t m_length;
	std::size_t m_next = 0;
	std::uint32_t m_buffer = 0;
	int m_bits = 0;
};

// Codes of up to 16 bits take one lookup; longer ones use up their prefix first and find the rest
// in a second.
inline std::uint8_t read_symbol(huffyuv_table const &table, bit_reader &bits) noexcept
{
	std::uint16_t const entry = table.lookup[bits.peek16()];
	if (entry & 0xFF)
	{
		bits.consume(entry & 0xFF);
		return std::uint8_t(entry >> 8);
	}
	bits.consume(16);
	std::uint16_t const extra = table.extralookup[std::size_t(entry >> 8) * 65536 + bits.peek16()];
	bits.consume(extra & 0xFF);
	return std::uint8_t(extra >> 8);
}

} // anonymous namespace

avi_file::error huffyuv_build_tables(std::uint8_t const *strf, std::size_t length, std::unique_ptr<huffyuv_data> &tables) noexcept
{
	// Cleared first and set at the end, so the caller has either all three tables or none.
	tables.reset();
	if (length < 44)
		return error::INVALID_DATA;
	if ((strf[40] & ~0x40) != 0 || strf[41] != 16)
		return error::UNSUPPORTED_VIDEO_FORMAT;

	std::unique_ptr<huffyuv_data> built(new (std::nothrow) huffyuv_data);
	if (!built)
		return error::NO_MEMORY;
	built->predictor = strf[40];
	std::uint8_t const *src = strf + 44;
	std::uint8_t const *const end = strf + length;
	for (huffyuv_table &t : built->table)
		if (error const err = build_table(t, src, end); err != error::NONE)
			return err;
	tables = std::move(built);
	return error::NONE;
}

// Undoes left prediction: each symbol is a difference added modulo 256 to the previous value of
// its component. The values carry over from one row to the next, so rows must be decoded in order.
// The bitmap must hold at least width by height pixels.
void huffyuv_decode_frame(huffyuv_data const &tables, std::uint8_t const *data, std::size_t length,
		std::uint32_t width, std::uint32_t height, bitmap_yuy16 &bitmap) noexcept
{
	if (!width || !height)
		return;
	auto const raw = [&] (std::size_t i) -> std::uint8_t { return i < length ? data[i] : 0; };
	// The first four bytes are the first two pixels, uncoded. Bytes 10 80 12 7F give 0x1080 and
	// 0x127F, and prediction continues from luminance 12.
	std::uint8_t lum = raw(2), cb = raw(1), cr = raw(3);
	bit_reader bits(length > 4 ? data + 4 : data, length > 4 ? length - 4 : 0);

	for (std::uint32_t y = 0; y < height; ++y)
	{
		std::uint16_t *const dest = &bitmap.pix(std::int32_t(y));
		std::uint32_t x = 0;
		if (y == 0)
		{
			dest[0] = std::uint16_t((raw(0) << 8) | cb);
			if (width > 1)
				dest[1] = std::uint16_t((raw(2) << 8) | cr);
			x = 2;
		}
		for (; x < width; ++x)
		{
			// Luminance is read before chroma, as the symbols lie in that order in the stream;
			// even pixels carry cb and odd ones cr, each with its own table.
			lum = std::uint8_t(lum + read_symbol(tables.table[0], bits));
			std::uint8_t &chroma = (x & 1) ? cr : cb;
			chroma = std::uint8_t(chroma + read_symbol(tables.table[1 + (x & 1)], bits));
			dest[x] = std::uint16_t((lum << 8) | chroma);
		}
	}
}

} // namespace util
