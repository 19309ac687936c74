// CHD images assembled by hand, byte by byte, so that the reader is not
// only checked against the tests' own writer; and the way chd_file serves
// the reader's requests from its file.
#include "util/disc/chd.h"

#include "util/disc/chd_test_support.h"
#include "util/files/core_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace chd_hex_test {

using namespace chdtest;

bytes from_hex(char const *text)
{
	bytes out;
	for (std::size_t i = 0; text[i] && text[i + 1]; i += 2)
		out.push_back(std::uint8_t(std::stoul(std::string(text + i, 2), nullptr, 16)));
	return out;
}

// Version 1 header and map: 512-byte sectors, one per hunk, two hunks, one
// cylinder, one head, two sectors; both map entries of length 512 (raw) at
// 100 and 612; then "EndOfLis".
char const V1_HEAD[] =
		"4d436f6d707248440000004c000000010000000000000000000000010000000200000001000000010000000200000000"
		"0000000000000000000000000000000000000000000000000000000000200000000000640020000000000264456e644f"
		"664c6973";

bytes v1_sector(unsigned n)
{
	bytes s(512);
	for (unsigned i = 0; i < 512; ++i)
		s[i] = std::uint8_t(n ? i * 7 + 3 : i);
	return s;
}

// Version 3, "zlib", one 16-byte hunk coded as a stored DEFLATE block, with
// its CRC-32 in the map.
char const V3_ZLIB[] =
		"4d436f6d7072484400000078000000030000000000000001000000010000000000000010000000000000000000000000"
		"000000000000000000000000000000000000000000000000000000000000001000000000000000000000000000000000"
		"0000000000000000000000000000000000000000000000000000000000000098099a27df00150001456e644f664c6973"
		"74436f6f6b696500011000efff43442d692068657820696d6167652121";

// Version 5 without compression: a plain map whose entries put hunk 0 at
// 160 and hunk 1 at 144.
char const V5_PLAIN[] =
		"4d436f6d707248440000007c00000005000000000000000000000000000000000000000000000020000000000000007c"
		"000000000000000000000010000000100000000000000000000000000000000000000000000000000000000000000000"
		"000000000000000000000000000000000000000000000000000000000000000a00000009000000000000000000000000"
		"f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff101112131415161718191a1b1c1d1e1f";

// Version 5, "zlib", compressed map (every type symbol a 4-bit code):
// hunk 0 stored, hunk 1 a copy of hunk 0, hunk 2 a stored DEFLATE block.
char const V5_COMPRESSED_MAP[] =
		"4d436f6d707248440000007c000000057a6c6962000000000000000000000000000000000000003000000000000000a1"
		"000000000000000000000010000000100000000000000000000000000000000000000000000000000000000000000000"
		"000000000000000000000000000000000000000000000000000000007369787465656e2062797465732e2e21011000ef"
		"ff74686972642068756e6b2c207a6c69620000000900000000007cca7e0802000014d45024a6055cd080";

// Version 5, "huff": a packed tree giving 'A' and 'B' one bit each, then
// sixteen one-bit codes; one hunk behind a compressed map.
char const V5_HUFF[] =
		"4d436f6d707248440000007c000000056875666600000000000000000000000000000000000000100000000000000084"
		"000000000000000000000010000000100000000000000000000000000000000000000000000000000000000000000000"
		"0000000000000000000000000000000000000000000000000000000040af39bacf66cb820000000500000000007cfb49"
		"0800000014d0086194";

bytes text(char const *t) { return bytes(t, t + std::strlen(t)); }

struct hex_case
{
	char const *name;
	bytes file;
	bytes expected;
	std::uint32_t version, hunk_bytes, unit_bytes, codec;
};

bytes v1_file()
{
	bytes f = from_hex(V1_HEAD);
	for (unsigned n = 0; n < 2; ++n)
	{
		bytes const s = v1_sector(n);
		f.insert(f.end(), s.begin(), s.end());
	}
	return f;
}

bytes v1_data()
{
	bytes d = v1_sector(0), s = v1_sector(1);
	d.insert(d.end(), s.begin(), s.end());
	return d;
}

bytes concat(std::initializer_list<bytes> parts)
{
	bytes out;
	for (bytes const &p : parts)
		out.insert(out.end(), p.begin(), p.end());
	return out;
}

bytes range(std::uint8_t from, std::uint8_t to)
{
	bytes out;
	for (unsigned v = from; v <= to; ++v)
		out.push_back(std::uint8_t(v));
	return out;
}

TEST(ChdHexImages, DecodeToPinnedBytes)
{
	hex_case const cases[] = {
		{ "version 1, two raw hunks", v1_file(), v1_data(), 1, 512, 512, 0 },
		{ "version 3, stored DEFLATE block", from_hex(V3_ZLIB), text("CD-i hex image!!"), 3, 16, 16, tag("zlib") },
		{ "version 5, plain map", from_hex(V5_PLAIN), concat({ range(0x10, 0x1f), range(0xf0, 0xff) }), 5, 16, 16, 0 },
		{ "version 5, compressed map", from_hex(V5_COMPRESSED_MAP),
				concat({ text("sixteen bytes..!"), text("sixteen bytes..!"), text("third hunk, zlib") }), 5, 16, 16, tag("zlib") },
		{ "version 5, huff hunk", from_hex(V5_HUFF), text("ABBAABABBBAAAAAB"), 5, 16, 16, tag("huff") } };
	for (hex_case const &c : cases)
	{
		SCOPED_TRACE(c.name);
		chd_file chd;
		ASSERT_EQ(OK, open_bytes(chd, c.file));
		EXPECT_EQ(c.version, chd.version());
		EXPECT_EQ(c.hunk_bytes, chd.hunk_bytes());
		EXPECT_EQ(c.unit_bytes, chd.unit_bytes());
		EXPECT_EQ(c.codec, chd.compression(0));
		EXPECT_EQ(c.expected.size(), chd.logical_bytes());
		EXPECT_EQ(nullptr, chd.metadata_find(0, 0));
		std::error_condition result;
		EXPECT_EQ(c.expected, read_all(chd, result));
		EXPECT_EQ(OK, result);
	}
}

TEST(ChdHexImages, ChecksumsOfTheHandImages)
{
	// the hunk's CRC-32 in the version 3 map: damaged, then 0 (no check)
	bytes v3 = from_hex(V3_ZLIB);
	std::size_t const crc_at = 120 + 8;
	bytes hunk(16);
	v3[crc_at] ^= 0x01;
	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, v3));
	EXPECT_EQ(std::error_condition(err::DECOMPRESSION_ERROR), chd.read_hunk(0, hunk.data()));
	chd.close();
	std::fill(v3.begin() + crc_at, v3.begin() + crc_at + 4, 0);
	ASSERT_EQ(OK, open_bytes(chd, v3));
	EXPECT_EQ(OK, chd.read_hunk(0, hunk.data()));
	EXPECT_EQ(text("CD-i hex image!!"), hunk);
	chd.close();

	// the CRC-16 of the decoded map in the compressed map's header
	bytes v5 = from_hex(V5_COMPRESSED_MAP);
	std::size_t const map_at = 124 + 16 + 21;
	v5[map_at + 11] ^= 0x80;
	EXPECT_EQ(std::error_condition(err::DECOMPRESSION_ERROR), open_bytes(chd, v5));
	EXPECT_FALSE(chd.opened());

	// a stream one byte short of its bits
	v5 = from_hex(V5_COMPRESSED_MAP);
	v5.pop_back();
	v5[map_at + 3] -= 1;
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), open_bytes(chd, v5));
}

TEST(ChdHexImages, OlderCompressionFields)
{
	// versions 1 and 2 name their codec by number
	struct { std::uint32_t field; std::uint32_t codec; bool opens; } const cases[] = {
		{ 0, 0, true }, { 1, tag("zlib"), true }, { 2, tag("zlib"), true }, { 3, tag("avhu"), true }, { 4, 0, false } };
	for (auto const &c : cases)
	{
		bytes f = v1_file();
		put32(f, 20, c.field);
		chd_file chd;
		std::error_condition const e = open_bytes(chd, f);
		if (!c.opens)
		{
			EXPECT_EQ(std::error_condition(err::UNSUPPORTED_FORMAT), e) << c.field;
			continue;
		}
		ASSERT_EQ(OK, e) << c.field;
		EXPECT_EQ(c.codec, chd.compression(0)) << c.field;
		EXPECT_EQ(c.field != 0, chd.compressed());
		// raw entries read back whatever the codec
		std::error_condition result;
		EXPECT_EQ(v1_data(), read_all(chd, result));
	}
	// one byte short of the largest header
	bytes const f = from_hex(V5_PLAIN);
	chd_file chd;
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), open_bytes(chd, bytes(f.begin(), f.begin() + 123)));
}

// ---------------------------------------------------------------- serving

// A file that hands out at most a few bytes per read and counts the reads;
// with a limit of 0 every read comes back empty.
class stingy_file : public util::random_read_write
{
public:
	stingy_file(bytes data, std::size_t limit) : m_limit(limit), m_data(std::move(data)) {}

	std::size_t m_limit;
	std::size_t reads = 0;

	std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		++reads;
		actual = 0;
		if (offset < m_data.size())
			actual = std::min<std::size_t>({ length, m_limit, std::size_t(m_data.size() - offset) });
		std::memcpy(buffer, m_data.data() + offset, actual);
		return {};
	}
	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const e = read_at(m_pos, buffer, length, actual);
		m_pos += actual;
		return e;
	}
	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		m_pos = std::uint64_t((whence == SEEK_SET ? 0 : whence == SEEK_CUR ? std::int64_t(m_pos) : std::int64_t(m_data.size())) + offset);
		return {};
	}
	std::error_condition tell(std::uint64_t &result) noexcept override { result = m_pos; return {}; }
	std::error_condition length(std::uint64_t &result) noexcept override { result = m_data.size(); return {}; }
	std::error_condition finalize() noexcept override { return {}; }
	std::error_condition flush() noexcept override { return {}; }
	std::error_condition write(void const *, std::size_t, std::size_t &actual) noexcept override { actual = 0; return std::errc::bad_file_descriptor; }
	std::error_condition write_at(std::uint64_t, void const *, std::size_t, std::size_t &actual) noexcept override { actual = 0; return std::errc::bad_file_descriptor; }

private:
	bytes m_data;
	std::uint64_t m_pos = 0;
};

bytes served_image()
{
	v5_image image;
	image.data = pattern(4096 * 3 + 700, 44);
	image.codecs[0] = tag("zlib");
	image.codecs[1] = tag("lzma");
	image.map = { { 0 }, { 1 }, { 4 }, { 0 } };
	image.metadata = { { tag("AAAA"), 0, bytes(300, 9) } };
	return write_v5(image).file;
}

TEST(ChdServing, ShortReadsGiveTheSameImage)
{
	bytes const file = served_image();
	chd_file plain;
	ASSERT_EQ(OK, open_bytes(plain, file));
	std::error_condition result;
	bytes const expected = read_all(plain, result);
	ASSERT_EQ(OK, result);

	auto *stingy = new stingy_file(file, 7);
	chd_file chd;
	ASSERT_EQ(OK, chd.open(util::random_read_write::ptr(stingy)));
	EXPECT_GT(stingy->reads, 124u / 7);
	EXPECT_EQ(expected, read_all(chd, result));
	EXPECT_EQ(OK, result);
	std::vector<std::uint8_t> meta;
	ASSERT_EQ(OK, chd.read_metadata(tag("AAAA"), 0, meta));
	EXPECT_EQ(bytes(300, 9), meta);
}

TEST(ChdServing, OneRequestPerHunkAndEmptyReads)
{
	auto *file = new stingy_file(served_image(), ~std::size_t(0));
	chd_file chd;
	ASSERT_EQ(OK, chd.open(util::random_read_write::ptr(file)));
	bytes buffer(100);
	std::size_t const before = file->reads;
	ASSERT_EQ(OK, chd.read_bytes(4096 + 10, buffer.data(), 100));
	EXPECT_EQ(before + 1, file->reads);
	// the decoded hunk is kept: a second read inside it asks for nothing
	ASSERT_EQ(OK, chd.read_bytes(4096 + 2000, buffer.data(), 100));
	EXPECT_EQ(before + 1, file->reads);

	// a file that suddenly gives no bytes
	file->m_limit = 0;
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), chd.read_bytes(0, buffer.data(), 100));
	file->m_limit = ~std::size_t(0);
	EXPECT_EQ(OK, chd.read_bytes(0, buffer.data(), 100));
}

TEST(ChdServing, RequestsPastTheFileAreRefused)
{
	// plain map: hunk 0 moved past the end of the file
	bytes plain = from_hex(V5_PLAIN);
	put32(plain, 124, 100);
	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, plain));
	bytes hunk(16);
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), chd.read_hunk(0, hunk.data()));
	EXPECT_EQ(OK, chd.read_hunk(1, hunk.data()));
	EXPECT_EQ(range(0xf0, 0xff), hunk);
	chd.close();

	// version 3: an offset far out, and a length of 16 MiB behind a 173-byte file
	for (auto patch : { std::pair<std::size_t, std::uint32_t>{ 120, 0x7fffffffu }, std::pair<std::size_t, std::uint32_t>{ 120 + 12, 0xffff00ffu } })
	{
		bytes v3 = from_hex(V3_ZLIB);
		put32(v3, patch.first, patch.second);
		// refused at open or at the read, never read
		std::error_condition e = open_bytes(chd, v3);
		if (!e)
			e = chd.read_hunk(0, hunk.data());
		EXPECT_EQ(std::error_condition(err::INVALID_DATA), e) << std::hex << patch.second;
		chd.close();
	}
}

} // namespace chd_hex_test
