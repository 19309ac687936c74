// DYUV line decoding: the table-driven decoder, whole and a colour a pair
// of columns, against a plain one that works each pixel from the delta and
// colour formulas, over random line data, start values and widths.
#include "systems/video/mcd212_dyuv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::uint8_t DELTAS[16] = { 0, 1, 4, 9, 16, 27, 44, 79, 128, 177, 212, 229, 240, 247, 252, 255 };

std::uint32_t clamp(int c)
{
	return std::uint32_t(std::clamp(c, 0, 255));
}

// each term divided toward zero on its own
std::uint32_t reference_rgb(int y, int u, int v)
{
	const int r = y + (351 * (v - 128)) / 256;
	const int g = y + (86 * (128 - u)) / 256 + (179 * (128 - v)) / 256;
	const int b = y + (444 * (u - 128)) / 256;
	return (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

std::vector<std::uint32_t> reference_line(const std::vector<std::uint8_t> &bytes, int width, std::uint32_t start)
{
	int y = (start >> 16) & 0xff, u = (start >> 8) & 0xff, v = start & 0xff;
	std::vector<std::uint32_t> out;
	for (std::size_t i = 0; int(out.size()) < width; i += 2)
	{
		const int b0 = bytes[i], b1 = bytes[i + 1];
		u = (u + DELTAS[b0 >> 4]) & 0xff;
		v = (v + DELTAS[b1 >> 4]) & 0xff;
		const int y1 = (y + DELTAS[b0 & 15]) & 0xff;
		const int y2 = (y1 + DELTAS[b1 & 15]) & 0xff;
		// halfway to the next pair's U and V, but the line's last pair
		int un = u, vn = v;
		if (int(out.size()) + 4 < width)
		{
			un = (u + DELTAS[bytes[i + 2] >> 4]) & 0xff;
			vn = (v + DELTAS[bytes[i + 3] >> 4]) & 0xff;
		}
		const std::uint32_t c1 = reference_rgb(y1, u, v);
		const std::uint32_t c2 = reference_rgb(y2, (u + un) / 2, (v + vn) / 2);
		for (const std::uint32_t c : { c1, c1, c2, c2 })
			if (int(out.size()) < width)
				out.push_back(c);
		y = y2;
	}
	return out;
}

// the line whole, or a colour a pair of columns: width entries either way
std::vector<std::uint32_t> decoded(const std::vector<std::uint8_t> &bytes, int width, std::uint32_t start, bool half)
{
	std::vector<std::uint16_t> pairs(half ? (width + 1) / 2 : (width + 3) / 4);
	for (std::size_t i = 0; i < pairs.size(); i++)
		pairs[i] = std::uint16_t((bytes[2 * i] << 8) | bytes[2 * i + 1]);
	// a guard past the line's end shows a stray store
	std::vector<std::uint32_t> out(std::size_t(width) + 4, 0xdeadbeef);
	if (half)
		mcd212_dyuv::decode_half_line(pairs.data(), width, start, out.data());
	else
		mcd212_dyuv::decode_line(pairs.data(), width, start, out.data());
	EXPECT_EQ(out[std::size_t(width)], 0xdeadbeefu) << "width " << width << (half ? " (half)" : "");
	out.resize(std::size_t(width));
	return out;
}

std::vector<std::uint32_t> decoded_line(const std::vector<std::uint8_t> &bytes, int width, std::uint32_t start)
{
	return decoded(bytes, width, start, false);
}

TEST(Mcd212Dyuv, DecoderMatchesPlainReferenceOverRandomLines)
{
	std::mt19937 rng(61);
	// the screen's widths, widths that end inside a pair's four columns,
	// and short lines of one to a few pairs
	std::vector<int> widths { 768, 720, 384, 360, 1, 2, 3, 4, 5, 7, 8, 9, 766, 767, 719 };
	for (int i = 0; i < 40; i++)
		widths.push_back(1 + int(rng() % 768));
	for (const int width : widths)
		for (int round = 0; round < 8; round++)
		{
			std::vector<std::uint8_t> bytes(std::size_t((width + 3) / 4) * 2);
			// uniform bytes, then lines of big steps only, which clamp at
			// both ends, then small steps around the middle
			for (auto &b : bytes)
			{
				const std::uint8_t r = std::uint8_t(rng());
				b = (round % 3 == 0) ? r : (round % 3 == 1) ? std::uint8_t(r | 0x77) : std::uint8_t(r & 0x11);
			}
			const std::uint32_t start = rng() & 0xffffff;
			const auto want = reference_line(bytes, width, start);
			const auto got = decoded_line(bytes, width, start);
			ASSERT_EQ(got.size(), want.size());
			for (int x = 0; x < width; x++)
				ASSERT_EQ(got[std::size_t(x)], want[std::size_t(x)])
						<< "width " << width << " round " << round << " start " << std::hex << start << " column " << std::dec << x;
			// a colour a pair of columns: the even columns of the line as wide
			const int half_width = (width + 1) / 2;
			const auto whole = reference_line(bytes, 2 * half_width, start);
			const auto half = decoded(bytes, half_width, start, true);
			for (int k = 0; k < half_width; k++)
				ASSERT_EQ(half[std::size_t(k)], whole[std::size_t(2 * k)])
						<< "half width " << half_width << " round " << round << " start " << std::hex << start << " entry " << std::dec << k;
		}
}

// Lines that end at and around every place the decoder's steps of sixteen
// colours end, whole and a colour a pair; sums that wrap round many times
// (the largest deltas up and down); and every start value of Y, U and V
// under deltas that move all three, so that each start meets the sums.
TEST(Mcd212Dyuv, LineEndsWrappingSumsAndEveryStartValue)
{
	std::mt19937 rng(612);
	struct pattern
	{
		const char *name;
		std::uint8_t first, second; // 0 for random bytes
	};
	const pattern patterns[] = {
		{ "largest up", 0x77, 0x77 },     // +79 each
		{ "half turn", 0x88, 0x88 },      // +128 each: the sums alternate
		{ "down by one", 0xff, 0xff },    // -1 each
		{ "U up, V down", 0x71, 0xf7 },
		{ "random", 0, 0 },
	};
	const auto bytes_of = [&] (const pattern &p, int pairs) {
		std::vector<std::uint8_t> bytes(std::size_t(pairs) * 2);
		for (std::size_t i = 0; i < bytes.size(); i++)
			bytes[i] = p.first ? ((i & 1) ? p.second : p.first) : std::uint8_t(rng());
		return bytes;
	};
	for (const pattern &p : patterns)
		for (int width = 1; width <= 140; width++)
		{
			const auto bytes = bytes_of(p, (width + 1) / 2);
			const std::uint32_t start = rng() & 0xffffff;
			const auto want = reference_line(bytes, width, start);
			ASSERT_EQ(decoded_line(bytes, width, start), want) << p.name << ", width " << width;
			const auto whole = reference_line(bytes, 2 * width, start);
			const auto half = decoded(bytes, width, start, true);
			for (int k = 0; k < width; k++)
				ASSERT_EQ(half[std::size_t(k)], whole[std::size_t(2 * k)]) << p.name << ", half width " << width << ", entry " << k;
		}
	// each start value of one component, the others random, over 40 columns
	for (const int shift : { 16, 8, 0 })
		for (std::uint32_t value = 0; value < 256; value++)
		{
			const auto bytes = bytes_of(patterns[4], 10);
			const std::uint32_t start = ((rng() & 0xffffff) & ~(0xffu << shift)) | (value << shift);
			ASSERT_EQ(decoded_line(bytes, 40, start), reference_line(bytes, 40, start)) << std::hex << "start " << start;
		}
}

// Every byte pair, each in turn as a line's pair and as the one after it
// (whose U and V deltas make the halfway chrominance), from lines of
// consecutive pair values: the deltas of each pair in full.
TEST(Mcd212Dyuv, EveryBytePair)
{
	std::mt19937 rng(613);
	const int width = 768, count = width / 4;
	for (int first = 0; first < 0x10000; first += count - 1)
	{
		std::vector<std::uint8_t> bytes;
		for (int i = 0; i < count; i++)
		{
			const int p = (first + i) & 0xffff;
			bytes.push_back(std::uint8_t(p >> 8));
			bytes.push_back(std::uint8_t(p));
		}
		const std::uint32_t start = rng() & 0xffffff;
		ASSERT_EQ(decoded_line(bytes, width, start), reference_line(bytes, width, start)) << std::hex << "pairs from " << first;
		const auto whole = reference_line(bytes, width, start);
		const auto half = decoded(bytes, width / 2, start, true);
		for (int k = 0; k < width / 2; k++)
			ASSERT_EQ(half[std::size_t(k)], whole[std::size_t(2 * k)]) << std::hex << "pairs from " << first << std::dec << ", entry " << k;
	}
}

// The halfway chrominance of every U and V and every delta to the next
// pair's: the delta in the second pair of a line (the mean inside the
// decoder's steps of eight pairs) or in the ninth (across two of them).
TEST(Mcd212Dyuv, HalfwayChrominanceOfEveryValueAndDelta)
{
	for (const int at : { 1, 8 })
		for (std::uint32_t value = 0; value < 256; value++)
			for (int n = 0; n < 256; n++)
			{
				// U and V from the start value, then the deltas of nibbles
				// n >> 4 and n & 15 in the pair at, and a pair after it; Y
				// deltas all along
				const int count = at + 2, width = 4 * count;
				std::vector<std::uint8_t> bytes(std::size_t(count) * 2, 0x01);
				bytes[std::size_t(2 * at)] = std::uint8_t((n & 0xf0) | 0x07);
				bytes[std::size_t(2 * at + 1)] = std::uint8_t((n << 4) | 0x0f);
				const std::uint32_t start = (value << 16) | (value << 8) | (255 - value);
				const auto want = reference_line(bytes, width, start);
				const auto half = decoded(bytes, width / 2, start, true);
				for (int k = 0; k < width / 2; k++)
					ASSERT_EQ(half[std::size_t(k)], want[std::size_t(2 * k)])
							<< "delta in pair " << at << ", start " << std::hex << start << ", nibbles " << n << std::dec << ", entry " << k;
			}
}

// every U and V at Y values from black to white, through a pair of zero
// deltas: the colour tables in full
TEST(Mcd212Dyuv, ZeroDeltasShowEveryStartColour)
{
	const std::vector<std::uint8_t> bytes(2, 0);
	for (const std::uint32_t y : { 0u, 16u, 128u, 235u, 255u })
		for (std::uint32_t uv = 0; uv < 0x10000; uv++)
		{
			const std::uint32_t start = (y << 16) | uv;
			ASSERT_EQ(decoded_line(bytes, 4, start), reference_line(bytes, 4, start)) << std::hex << start;
		}
}

} // anonymous namespace
