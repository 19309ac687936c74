// Builds bit streams for decoder tests, most significant bit first.
#ifndef TESTS_SUPPORT_BIT_WRITER_H
#define TESTS_SUPPORT_BIT_WRITER_H

#include <cstdint>
#include <string_view>
#include <vector>

class bit_writer
{
public:
	// The low `bits` bits of value, first bit most significant.
	bit_writer &put(uint64_t value, int bits)
	{
		for (int i = bits - 1; i >= 0; --i)
			put_bit(int((value >> i) & 1));
		return *this;
	}

	// A code written as text: '0' and '1' count, anything else (spaces) not.
	bit_writer &code(std::string_view text)
	{
		for (char c : text)
			if (c == '0' || c == '1')
				put_bit(c - '0');
		return *this;
	}

	bit_writer &put_bit(int b)
	{
		if ((m_bits & 7) == 0)
			m_bytes.push_back(0);
		if (b)
			m_bytes.back() |= uint8_t(0x80 >> (m_bits & 7));
		++m_bits;
		return *this;
	}

	// Pads with zero bits to a byte boundary.
	bit_writer &align()
	{
		m_bits = (m_bits + 7) & ~size_t(7);
		return *this;
	}

	bit_writer &bytes(std::initializer_list<uint8_t> list)
	{
		align();
		for (uint8_t b : list)
			put(b, 8);
		return *this;
	}

	bit_writer &start_code(uint8_t code) { return bytes({0x00, 0x00, 0x01, code}); }

	size_t bit_count() const { return m_bits; }
	const std::vector<uint8_t> &data() const { return m_bytes; }

private:
	std::vector<uint8_t> m_bytes;
	size_t m_bits = 0;
};

#endif
