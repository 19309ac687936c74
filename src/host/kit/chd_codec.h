// Inside of the kit's CHD reader: the MSB-first bit reader, canonical
// Huffman trees and the hunk codecs.
#ifndef KIRO_HOST_KIT_CHD_CODEC_H
#define KIRO_HOST_KIT_CHD_CODEC_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rchd {

// Bits past the end read as 0 and mark an overflow.
class bit_reader
{
public:
	bit_reader(std::uint8_t const *data, std::size_t length) : m_data(data), m_length(length) {}

	std::uint32_t peek(int bits)
	{
		if (!bits)
			return 0;
		while (m_bits < bits)
		{
			std::uint32_t const byte = (m_offset < m_length) ? m_data[m_offset] : 0;
			++m_offset;
			m_buffer |= std::uint64_t(byte) << (56 - m_bits);
			m_bits += 8;
		}
		return std::uint32_t(m_buffer >> (64 - bits));
	}
	void remove(int bits)
	{
		m_buffer <<= bits;
		m_bits -= bits;
	}
	std::uint32_t read(int bits)
	{
		std::uint32_t const result = peek(bits);
		remove(bits);
		return result;
	}
	// Drops the rest of a partly read byte; returns the next byte's offset.
	std::size_t flush()
	{
		while (m_bits >= 8)
		{
			--m_offset;
			m_bits -= 8;
		}
		m_bits = 0;
		m_buffer = 0;
		return m_offset;
	}
	bool overflow() const { return (m_offset - std::size_t(m_bits / 8)) > m_length; }

private:
	std::uint8_t const *m_data;
	std::size_t m_length;
	std::size_t m_offset = 0;
	std::uint64_t m_buffer = 0;
	int m_bits = 0;
};

// Canonical Huffman decoder of up to 512 symbols and 16-bit codes.
class huffman_decoder
{
public:
	huffman_decoder(unsigned symbols, unsigned max_bits);

	// The two stored tree forms; false for an invalid or truncated tree.
	bool import_rle(bit_reader &bits);
	bool import_packed(bit_reader &bits);
	// Symbol lengths set directly; builds the lookup table.
	bool assign(std::uint8_t const *lengths);

	// An invalid code consumes one bit and sets the error flag.
	unsigned decode(bit_reader &bits)
	{
		std::uint16_t const entry = m_lookup[bits.peek(int(m_max_bits))];
		if (!entry)
		{
			bits.remove(1);
			m_error = true;
			return 0;
		}
		bits.remove(entry & 0x1f);
		return entry >> 5;
	}
	bool error() const { return m_error; }

private:
	bool build();

	unsigned m_symbols;
	unsigned m_max_bits;
	std::vector<std::uint8_t> m_lengths;
	std::vector<std::uint16_t> m_lookup;   // symbol << 5 | length; 0 empty
	bool m_error = false;
};

// CRC-16-CCITT (0x1021, start 0xffff, MSB first).
std::uint16_t crc16(std::uint16_t crc, std::uint8_t const *data, std::size_t length);

// ECMA-130 P and Q parity of a 2352-byte sector, written in place.
void ecc_generate(std::uint8_t *sector);

// Decodes one coded hunk with the codec of the tag (0: stored). Returns 0
// or one of the reader's negative codes.
int decode_hunk(std::uint32_t tag, std::uint8_t const *src, std::size_t length,
		std::uint8_t *dest, std::uint32_t hunk_bytes);

constexpr std::uint32_t make_tag(char a, char b, char c, char d)
{
	return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16)
			| (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}

} // namespace rchd

#endif
