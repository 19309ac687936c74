/*
 * Writes bitmaps to a memory stream with util::png_write_bitmap and checks the bytes that come
 * out. The output is split into chunks, whose order and CRCs are compared as one string, and the
 * IDAT data is uncompressed and compared with the expected filter bytes and samples. Other cases
 * cover the text that png_info accepts, streams set to fail, and a round trip through the PNG
 * reader. A png_info passed to the writer supplies the text chunks and receives the palette
 * details of an indexed image.
 */
#include "util/formats/png.h"

#include "host/services/osd_file.h"
#include "util/files/stream_filter_memory.h"
#include "util/formats/png_test_chunks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using test::bytes;

std::error_condition const UNSUPPORTED_PNG = util::png_error::UNSUPPORTED_FORMAT;

// split_chunks() stops quietly at a chunk that doesn't fit, so a cut-off file gives a shorter list
// and not an error.
std::vector<test::parsed_chunk> written_chunks(test::memory_stream const &stream)
{
	EXPECT_GE(stream.data.size(), 8u);
	EXPECT_EQ((bytes{ 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a }), bytes(stream.data.begin(), stream.data.begin() + 8));
	return test::split_chunks(stream.data, 8);
}

// A bad CRC adds an exclamation mark, as in "IHDR! ", so one comparison covers order, number and
// CRCs. Expected strings need the trailing space.
std::string types_of(std::vector<test::parsed_chunk> const &chunks)
{
	std::string out;
	for (auto const &c : chunks)
		out += c.type + (c.crc_ok ? " " : "! ");
	return out;
}

TEST(PngWrite, SmallPaletteWritesAnIndexedImage)
{
	bitmap_ind16 bitmap(3, 2);
	// Indices are cut to their low byte, so this one is written as 0x23.
	bitmap.pix(0, 0) = 0x123;
	bitmap.pix(0, 1) = 0x005;
	bitmap.pix(1, 2) = 0x00f;
	rgb_t palette[16];
	for (int i = 0; i < 16; ++i)
		palette[i] = rgb_t(std::uint8_t(i * 16), std::uint8_t(i), std::uint8_t(255 - i));

	test::memory_stream out;
	util::png_info info;
	ASSERT_FALSE(util::png_write_bitmap(out, &info, bitmap, 16, palette));
	auto const chunks = written_chunks(out);
	ASSERT_EQ("IHDR PLTE IDAT IEND ", types_of(chunks));
	EXPECT_EQ((bytes{ 0, 0, 0, 3, 0, 0, 0, 2, 8, 3, 0, 0, 0 }), chunks[0].data);
	// PLTE is filled up to 256 entries although the palette has 16, which keeps an index such as
	// 0x23 inside it.
	ASSERT_EQ(768u, chunks[1].data.size());
	// Entry 15 starts at byte 45, and its red is 15 * 16 = 240.
	EXPECT_EQ(0xf0, chunks[1].data[45]);
	EXPECT_EQ(15, chunks[1].data[46]);
	EXPECT_EQ(240, chunks[1].data[47]);
	EXPECT_EQ(bytes(768 - 48, 0), bytes(chunks[1].data.begin() + 48, chunks[1].data.end())) << "entries 16 to 255 are black";
	EXPECT_EQ((bytes{ 0, 0x23, 0x05, 0, 0, 0, 0, 0x0f }), test::zlib_uncompress(chunks[2].data, 8));
	EXPECT_EQ(3, info.color_type);
	EXPECT_EQ(256u, info.num_palette);
}

TEST(PngWrite, LargePaletteWritesRgbThroughIt)
{
	bitmap_ind16 bitmap(2, 1);
	bitmap.pix(0, 0) = 299;
	bitmap.pix(0, 1) = 400; // beyond the palette: black
	// 300 entries don't fit 8-bit indices, so the colours themselves are written, as colour type
	// 2.
	std::vector<rgb_t> palette(300);
	palette[299] = rgb_t(1, 2, 3);
	test::memory_stream out;
	ASSERT_FALSE(util::png_write_bitmap(out, nullptr, bitmap, 300, palette.data()));
	auto const chunks = written_chunks(out);
	ASSERT_EQ("IHDR IDAT IEND ", types_of(chunks));
	EXPECT_EQ(2, chunks[0].data[9]);
	EXPECT_EQ((bytes{ 0, 1, 2, 3, 0, 0, 0 }), test::zlib_uncompress(chunks[1].data, 7));
}

TEST(PngWrite, DirectColourTypes)
{
	bitmap_argb32 argb(2, 1);
	argb.pix(0, 0) = 0x80112233;
	argb.pix(0, 1) = 0x00445566;
	test::memory_stream out;
	ASSERT_FALSE(util::png_write_bitmap(out, nullptr, argb, 0, nullptr));
	auto chunks = written_chunks(out);
	ASSERT_EQ("IHDR IDAT IEND ", types_of(chunks));
	EXPECT_EQ(6, chunks[0].data[9]);
	// Alpha moves from the top of the pixel to the end of its samples. The second pixel keeps its
	// colour although its alpha is 0.
	EXPECT_EQ((bytes{ 0, 0x11, 0x22, 0x33, 0x80, 0x44, 0x55, 0x66, 0x00 }), test::zlib_uncompress(chunks[1].data, 9));

	// The same values in an RGB bitmap: the top byte is ignored and three samples are written per
	// pixel.
	bitmap_rgb32 rgb(2, 1);
	rgb.pix(0, 0) = 0x80112233;
	rgb.pix(0, 1) = 0x00445566;
	test::memory_stream out2;
	ASSERT_FALSE(util::png_write_bitmap(out2, nullptr, rgb, 0, nullptr));
	chunks = written_chunks(out2);
	EXPECT_EQ(2, chunks[0].data[9]);
	EXPECT_EQ((bytes{ 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66 }), test::zlib_uncompress(chunks[1].data, 7));

	bitmap_ind8 ind8(2, 1);
	test::memory_stream out3;
	EXPECT_EQ(UNSUPPORTED_PNG, util::png_write_bitmap(out3, nullptr, ind8, 0, nullptr));
}

TEST(PngWrite, TextValidation)
{
	std::string const k79(79, 'k'), k80(80, 'k');
	struct row { std::string keyword, text; bool ok; };
	// Text is UTF-8 that must fit Latin-1: U+00FF passes, U+0100 doesn't. The explicit length 3 is
	// needed, since a plain literal would end at the zero byte and be valid text.
	row const rows[] = {
		{ "Title", "anything", true },
		{ k79, "", true },
		{ "caf\xc3\xa9 key", "\xc3\xbf max", true },
		{ "", "x", false },
		{ k80, "x", false },
		{ " lead", "x", false },
		{ "trail ", "x", false },
		{ "two  spaces", "x", false },
		{ "nbsp\xc2\xa0", "x", false },     // U+00A0 is not allowed in keywords
		{ "tab\tkey", "x", false },
		{ "bad\xff", "x", false },          // not UTF-8
		{ "Key", "\xc4\x80", false },       // U+0100
		{ "Key", std::string("a\0b", 3), false },
	};
	for (row const &r : rows)
	{
		util::png_info info;
		std::error_condition const err = info.add_text(r.keyword, r.text);
		EXPECT_EQ(r.ok, !err) << r.keyword;
		// A refused entry must not stay in the list, from which the writer takes its tEXt chunks.
		EXPECT_EQ(r.ok ? 1u : 0u, info.textlist.size()) << r.keyword;
		if (!r.ok)
		{
			EXPECT_EQ(UNSUPPORTED_PNG, err);
		}
	}
}

TEST(PngWrite, TextChunksFollowTheImageInOrder)
{
	bitmap_rgb32 bitmap(1, 1);
	util::png_info info;
	ASSERT_FALSE(info.add_text("Software", "kiro"));
	ASSERT_FALSE(info.add_text("System", "caf\xc3\xa9"));
	test::memory_stream out;
	ASSERT_FALSE(util::png_write_bitmap(out, &info, bitmap, 0, nullptr));
	auto const chunks = written_chunks(out);
	ASSERT_EQ("IHDR IDAT tEXt tEXt IEND ", types_of(chunks));
	EXPECT_EQ((bytes{ 'S', 'o', 'f', 't', 'w', 'a', 'r', 'e', 0, 'k', 'i', 'r', 'o' }), chunks[2].data);
	// The UTF-8 pair c3 a9 is stored as the single Latin-1 byte e9, and no zero byte follows the
	// text.
	EXPECT_EQ((bytes{ 'S', 'y', 's', 't', 'e', 'm', 0, 'c', 'a', 'f', 0xe9 }), chunks[3].data);

	// and they read back as UTF-8
	test::memory_stream in(out.data);
	util::png_info back;
	ASSERT_FALSE(back.read_file(in));
	ASSERT_EQ(2u, back.textlist.size());
	EXPECT_EQ("caf\xc3\xa9", back.textlist.back().second);
}

TEST(PngWrite, StreamFailuresAroundTheImageData)
{
	bitmap_rgb32 bitmap(64, 64);
	{
		test::memory_stream out;
		// With tell failing, the output ends after the signature and IHDR, whose 25 bytes are 13
		// of data and 12 of framing.
		out.fail_tell = true;
		EXPECT_TRUE(util::png_write_bitmap(out, nullptr, bitmap, 0, nullptr));
		EXPECT_EQ("IHDR ", types_of(written_chunks(out))) << "nothing of the image data";
		EXPECT_EQ(8u + 25u, out.data.size());
	}
	{
		test::memory_stream out;
		// The seek back to the length field fails after the data has gone out. The chunk's length
		// is then wrong, so the checks use fixed offsets instead of the splitter.
		out.fail_seek = true;
		EXPECT_TRUE(util::png_write_bitmap(out, nullptr, bitmap, 0, nullptr));
		ASSERT_GT(out.data.size(), 8u + 25u + 12u);
		EXPECT_EQ(0, std::memcmp(&out.data[8 + 25 + 4], "IDAT", 4));
		std::uint32_t const placeholder = test::get32(&out.data[8 + 25]);
		// The provisional length is the uncompressed size: 64 rows of 193 bytes, 12352.
		EXPECT_EQ(64u * (64 * 3 + 1), placeholder) << "the length was never patched";
		EXPECT_GT(out.data.size() - (8 + 25 + 12), 0u) << "the compressed data went out before the seek";
	}
	{
		test::memory_stream out;
		out.write_limit = 4;
		EXPECT_EQ(osd_no_cause(), util::png_write_bitmap(out, nullptr, bitmap, 0, nullptr)) << "a short write, no reason made up";
	}
}

TEST(PngWrite, WriteThenReadGivesTheSamePixels)
{
	std::mt19937 rng(5);
	bitmap_argb32 argb(37, 23);
	bitmap_rgb32 rgb(640, 2);
	for (int y = 0; y < argb.height(); ++y)
		for (int x = 0; x < argb.width(); ++x)
			argb.pix(y, x) = rng();
	for (int y = 0; y < rgb.height(); ++y)
		for (int x = 0; x < rgb.width(); ++x)
			rgb.pix(y, x) = rng();
	bitmap_ind16 ind(5, 5);
	rgb_t palette[7];
	// The three rng() calls may run in any order, but the expected colours come from this array,
	// so that doesn't matter.
	for (int i = 0; i < 7; ++i)
		palette[i] = rgb_t(std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()));
	// x + y runs from 0 to 8, so modulo 7 uses each palette entry.
	for (int y = 0; y < 5; ++y)
		for (int x = 0; x < 5; ++x)
			ind.pix(y, x) = std::uint16_t((x + y) % 7);

	struct row { char const *what; bitmap_t const &bitmap; int palette_length; bool alpha; };
	row const rows[] = { { "argb", argb, 0, true }, { "rgb", rgb, 0, false }, { "indexed", ind, 7, false } };
	for (row const &r : rows)
	{
		test::memory_stream out;
		ASSERT_FALSE(util::png_write_bitmap(out, nullptr, r.bitmap, r.palette_length, palette)) << r.what;
		test::memory_stream in(out.data);
		bitmap_argb32 back;
		ASSERT_FALSE(util::png_read_bitmap(in, back)) << r.what;
		ASSERT_EQ(r.bitmap.width(), back.width());
		ASSERT_EQ(r.bitmap.height(), back.height());
		for (int y = 0; y < back.height(); ++y)
			for (int x = 0; x < back.width(); ++x)
			{
				// The RGB source has random top bytes that the file doesn't store, so its pixels
				// must come back with alpha 0xff; ARGB pixels must match in all 32 bits.
				std::uint32_t expected;
				if (r.bitmap.format() == BITMAP_FORMAT_IND16)
					expected = palette[*static_cast<std::uint16_t const *>(r.bitmap.raw_pixptr(y, x))];
				else
					expected = *static_cast<std::uint32_t const *>(r.bitmap.raw_pixptr(y, x)) | (r.alpha ? 0 : 0xff000000u);
				ASSERT_EQ(expected, back.pix(y, x)) << r.what << " at " << x << "," << y;
			}
	}
}

TEST(PngWrite, EmptyBitmap)
{
	// Zero rows are not an error: the file still gets its IDAT chunk.
	bitmap_rgb32 bitmap;
	test::memory_stream out;
	ASSERT_FALSE(util::png_write_bitmap(out, nullptr, bitmap, 0, nullptr));
	EXPECT_EQ("IHDR IDAT IEND ", types_of(written_chunks(out)));
}

} // anonymous namespace
