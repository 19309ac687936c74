/*
 * Checks the HuffYUV table builder and frame decoder against format chunks and frames from the
 * test encoder. Tiny two-symbol tables pin down exact lookup entries, the refusals and the
 * handling of missing data. A random picture coded with very long codes is then decoded twice,
 * directly and through an AVI movie. The tests that decode first assert that their tables were
 * built, since the decoder works from them.
 */
#include "util/formats/avi_test_support.h"
#include "util/formats/huffyuv_test_encoder.h"

#include "util/formats/huffyuv.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using test::bytes;
using test::code_lengths;
using error = avi_file::error;

// Two one-bit codes fill the code space exactly (1/2 + 1/2). One of them alone, or a third beside
// them, is refused in the error cases below.
code_lengths two_symbols()
{
	code_lengths l{};
	l[0] = 1;
	l[1] = 1;
	return l;
}

error build(bytes const &strf, std::unique_ptr<util::huffyuv_data> &tables)
{
	return util::huffyuv_build_tables(strf.data(), strf.size(), tables);
}

TEST(huffyuv, two_symbol_table)
{
	std::unique_ptr<util::huffyuv_data> tables;
	ASSERT_EQ(build(test::huffyuv_strf({ two_symbols(), two_symbols(), two_symbols() }), tables), error::NONE);
	for (auto const &t : tables->table)
	{
		EXPECT_EQ(t.code[0], 0x00000000U);
		EXPECT_EQ(t.code[1], 0x80000000U);
		// The index is 16 bits of the stream: values below 32768 start with a 0 bit and give
		// symbol 0, the others symbol 1. An entry has the symbol in its high byte and the code
		// length, 1, in its low byte.
		for (std::size_t i = 0; i < 65536; ++i)
			ASSERT_EQ(t.lookup[i], i < 32768 ? 0x0001 : 0x0101) << i;
		EXPECT_TRUE(t.extralookup.empty());
	}
}

TEST(huffyuv, table_and_format_errors)
{
	code_lengths lone{}, none{}, overfull = two_symbols();
	lone[0] = 1;
	overfull[2] = 1;
	code_lengths const two = two_symbols();
	bytes truncated = test::huffyuv_strf({ two, two, two });
	// Each table is coded as 0x41 (two lengths of 1), then 0x00 and 0xFE (254 zeros), so this cut
	// removes the last run count.
	truncated.resize(truncated.size() - 1);
	struct { char const *name; bytes strf; error expected; } const cases[] = {
		{ "lone length-1 symbol", test::huffyuv_strf({ lone, two, two }), error::INVALID_DATA },
		{ "no symbol", test::huffyuv_strf({ two, none, two }), error::INVALID_DATA },
		{ "over-full", test::huffyuv_strf({ two, two, overfull }), error::INVALID_DATA },
		{ "lengths run out", truncated, error::INVALID_DATA },
		{ "predictor 0x40", test::huffyuv_strf({ two, two, two }, 0x40), error::NONE },
		{ "predictor 0x01", test::huffyuv_strf({ two, two, two }, 0x01), error::UNSUPPORTED_VIDEO_FORMAT },
		{ "predictor 0x02", test::huffyuv_strf({ two, two, two }, 0x02), error::UNSUPPORTED_VIDEO_FORMAT },
		{ "12 bits a pixel", test::huffyuv_strf({ two, two, two }, 0, 12), error::UNSUPPORTED_VIDEO_FORMAT },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.name);
		std::unique_ptr<util::huffyuv_data> tables;
		EXPECT_EQ(build(c.strf, tables), c.expected);
		// A refused format must leave the pointer empty.
		EXPECT_EQ(bool(tables), c.expected == error::NONE);
	}
}

TEST(huffyuv, raw_bytes_only_are_zero_differences)
{
	std::unique_ptr<util::huffyuv_data> tables;
	ASSERT_EQ(build(test::huffyuv_strf({ two_symbols(), two_symbols(), two_symbols() }), tables), error::NONE);
	// Pixel 0 (0x1020) and pixel 1 (0x3040), stored raw. Code bits past the end read as 0, the
	// code of symbol 0, so later pixels keep luma 0x30, with chroma 0x20 at even x and 0x40 at odd
	// x.
	bytes const frame{ 0x10, 0x20, 0x30, 0x40 };
	bitmap_yuy16 out(6, 2);
	util::huffyuv_decode_frame(*tables, frame.data(), frame.size(), 6, 2, out);
	EXPECT_EQ(out.pix(0, 0), 0x1020);
	for (int y = 0; y < 2; ++y)
		for (int x = (y ? 0 : 1); x < 6; ++x)
			EXPECT_EQ(out.pix(y, x), (x & 1) ? 0x3040 : 0x3020) << x << "," << y;

	// shorter than the raw bytes: the missing ones read as 0
	bitmap_yuy16 tiny(1, 1);
	util::huffyuv_decode_frame(*tables, frame.data(), 1, 1, 1, tiny);
	EXPECT_EQ(tiny.pix(0, 0), 0x1000);
}

bitmap_yuy16 random_picture(int w, int h, unsigned seed)
{
	bitmap_yuy16 p(w, h);
	// The standard fixes this generator's output for a given seed, so a failure repeats with the
	// same picture.
	std::mt19937 rng(seed);
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x)
			p.pix(y, x) = std::uint16_t(rng());
	return p;
}

TEST(huffyuv, long_codes_decode_exactly_with_rows_running_on)
{
	code_lengths const lum = test::long_code_lengths();
	code_lengths chroma = lum;
	// Symbol 255 now has the one-bit code, so mixing up the luma and first chroma tables would
	// show.
	std::reverse(chroma.begin(), chroma.end());
	std::array<code_lengths, 3> const lengths{ lum, chroma, lum };
	std::unique_ptr<util::huffyuv_data> tables;
	ASSERT_EQ(build(test::huffyuv_strf(lengths), tables), error::NONE);
	// The 26 and 27 bit codes are too long for the 16-bit lookup.
	EXPECT_FALSE(tables->table[0].extralookup.empty());

	bitmap_yuy16 const picture = random_picture(64, 8, 5);
	// The encoder carries its predictors and bit position from one row into the next, so the
	// decoder must not restart at a row.
	bytes const frame = test::huffyuv_encode(picture, lengths);
	bitmap_yuy16 out(64, 8);
	util::huffyuv_decode_frame(*tables, frame.data(), frame.size(), 64, 8, out);
	for (int y = 0; y < 8; ++y)
		for (int x = 0; x < 64; ++x)
			ASSERT_EQ(out.pix(y, x), picture.pix(y, x)) << x << "," << y;

	// the same through a movie's HFYU stream
	bytes const strf = test::huffyuv_strf(lengths);
	// The first 40 bytes of strf are the bitmap header, so the stream's format is given just the
	// bytes after them.
	test::movie_builder m;
	m.strl = { { test::strh("vids", 1, 30, 1), test::strf_video(64, 8, 16, "HFYU", bytes(strf.begin() + 40, strf.end())) } };
	m.movi = { test::riff_chunk("00dc", frame) };
	avi_file::ptr avi;
	ASSERT_EQ(test::open_movie(m.build(), avi), error::NONE);
	bitmap_yuy16 via(64, 8);
	ASSERT_EQ(avi->read_video_frame(0, via), error::NONE);
	for (int y = 0; y < 8; ++y)
		for (int x = 0; x < 64; ++x)
			ASSERT_EQ(via.pix(y, x), picture.pix(y, x)) << x << "," << y;
}

} // anonymous namespace
