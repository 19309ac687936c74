// A HuffYUV encoder for tests: format chunk bytes from code lengths, and
// frames coded with the left predictor.
#ifndef KIRO_TESTS_UTIL_FORMATS_HUFFYUV_TEST_ENCODER_H
#define KIRO_TESTS_UTIL_FORMATS_HUFFYUV_TEST_ENCODER_H

#include "util/archive/archive_test_writers.h"

#include "util/picture/bitmap.h"

#include <array>
#include <cstdint>

namespace test {

using code_lengths = std::array<std::uint8_t, 256>;

// 40 bytes of bitmap header, predictor, bits per pixel, two zero bytes, then
// the run-length coded lengths of the three tables.
inline bytes huffyuv_strf(std::array<code_lengths, 3> const &tables, std::uint8_t predictor = 0, std::uint8_t bpp = 16)
{
	bytes b(40, 0);
	b.push_back(predictor);
	b.push_back(bpp);
	b.push_back(0);
	b.push_back(0);
	for (code_lengths const &t : tables)
	{
		for (std::size_t i = 0; i < 256; )
		{
			std::size_t run = 1;
			while (i + run < 256 && t[i + run] == t[i] && run < 255)
				++run;
			if (run <= 7)
			{
				b.push_back(std::uint8_t(t[i] | (run << 5)));
			}
			else
			{
				b.push_back(t[i]);
				b.push_back(std::uint8_t(run));
			}
			i += run;
		}
	}
	return b;
}

// Canonical codes, longest first, left-aligned in 32 bits.
inline std::array<std::uint32_t, 256> huffyuv_codes(code_lengths const &lengths)
{
	std::array<std::uint32_t, 256> codes{};
	std::uint32_t accum = 0;
	for (int len = 31; len >= 1; --len)
		for (int s = 0; s < 256; ++s)
			if (lengths[s] == len)
			{
				codes[s] = accum;
				accum += std::uint32_t(1) << (32 - len);
			}
	return codes;
}

// Lengths 1 to 19 for symbols 0-18, 26 for 19-37 and 27 for the rest: a full
// code space whose most symbols are longer than 16 bits.
inline code_lengths long_code_lengths()
{
	code_lengths l{};
	for (int s = 0; s < 256; ++s)
		l[s] = std::uint8_t(s < 19 ? s + 1 : s < 38 ? 26 : 27);
	return l;
}

inline bytes huffyuv_encode(bitmap_yuy16 const &picture, std::array<code_lengths, 3> const &tables)
{
	std::array<std::array<std::uint32_t, 256>, 3> codes;
	for (int t = 0; t < 3; ++t)
		codes[t] = huffyuv_codes(tables[t]);
	std::uint16_t const p0 = picture.pix(0, 0), p1 = picture.pix(0, 1);
	bytes out{ std::uint8_t(p0 >> 8), std::uint8_t(p0), std::uint8_t(p1 >> 8), std::uint8_t(p1) };

	std::vector<std::uint32_t> words;
	std::uint64_t acc = 0;
	int bits = 0;
	auto const emit = [&] (int table, std::uint8_t symbol) {
		int const len = tables[table][symbol];
		acc = (acc << len) | (codes[table][symbol] >> (32 - len));
		bits += len;
		while (bits >= 32)
		{
			words.push_back(std::uint32_t(acc >> (bits - 32)));
			bits -= 32;
		}
	};
	std::uint8_t lum = std::uint8_t(p1 >> 8), cb = std::uint8_t(p0), cr = std::uint8_t(p1);
	for (int y = 0; y < picture.height(); ++y)
		for (int x = (y == 0) ? 2 : 0; x < picture.width(); ++x)
		{
			std::uint16_t const p = picture.pix(y, x);
			emit(0, std::uint8_t((p >> 8) - lum));
			lum = std::uint8_t(p >> 8);
			std::uint8_t &chroma = (x & 1) ? cr : cb;
			emit(1 + (x & 1), std::uint8_t(std::uint8_t(p) - chroma));
			chroma = std::uint8_t(p);
		}
	if (bits)
		words.push_back(std::uint32_t(acc << (32 - bits)));
	for (std::uint32_t w : words)
		put32(out, w);
	return out;
}

} // namespace test

#endif
