// Building and splitting PNG chunk streams for the PNG and MNG tests, with
// zlib's own CRC so the code under test is checked against another one.
#ifndef KIRO_TESTS_UTIL_FORMATS_PNG_TEST_CHUNKS_H
#define KIRO_TESTS_UTIL_FORMATS_PNG_TEST_CHUNKS_H

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test {

using bytes = std::vector<std::uint8_t>;

inline void put32_be(bytes &out, std::uint32_t v)
{
	out.push_back(std::uint8_t(v >> 24));
	out.push_back(std::uint8_t(v >> 16));
	out.push_back(std::uint8_t(v >> 8));
	out.push_back(std::uint8_t(v));
}

inline std::uint32_t get32(std::uint8_t const *p)
{
	return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

inline bytes chunk(std::string const &type, bytes const &data, bool good_crc = true)
{
	bytes out;
	out.reserve(12 + data.size());
	put32_be(out, std::uint32_t(data.size()));
	out.insert(out.end(), type.begin(), type.end());
	out.insert(out.end(), data.begin(), data.end());
	uLong crc = crc32(0, reinterpret_cast<Bytef const *>(type.data()), 4);
	crc = crc32(crc, data.data(), uInt(data.size()));
	put32_be(out, std::uint32_t(crc) ^ (good_crc ? 0 : 1));
	return out;
}

struct parsed_chunk
{
	std::string type;
	bytes data;
	bool crc_ok;
	std::size_t offset;
};

// Splits a chunk stream that starts at offset; stops at the end or at a
// chunk that doesn't fit.
inline std::vector<parsed_chunk> split_chunks(bytes const &file, std::size_t offset)
{
	std::vector<parsed_chunk> chunks;
	while (offset + 12 <= file.size())
	{
		std::uint32_t const length = get32(&file[offset]);
		if (offset + 12 + length > file.size())
			break;
		parsed_chunk c;
		c.offset = offset;
		c.type.assign(file.begin() + offset + 4, file.begin() + offset + 8);
		c.data.assign(file.begin() + offset + 8, file.begin() + offset + 8 + length);
		uLong crc = crc32(0, &file[offset + 4], 4 + length);
		c.crc_ok = get32(&file[offset + 8 + length]) == std::uint32_t(crc);
		chunks.push_back(c);
		offset += 12 + length;
	}
	return chunks;
}

inline bytes zlib_compress(bytes const &data)
{
	uLongf size = compressBound(uLong(data.size()));
	bytes out(size);
	compress2(out.data(), &size, data.data(), uLong(data.size()), 9);
	out.resize(size);
	return out;
}

inline bytes zlib_uncompress(bytes const &data, std::size_t expected)
{
	bytes out(expected + 1);
	uLongf size = uLongf(out.size());
	if (uncompress(out.data(), &size, data.data(), uLong(data.size())) != Z_OK)
		return {};
	out.resize(size);
	return out;
}

} // namespace test

#endif
