/*
 * Builds small movies in memory and checks what the AVI reader makes of them, both well-formed and
 * damaged. A test fills a movie_builder with stream headers and data chunks, build() encodes them,
 * and open_movie opens the bytes through a fake host file. Frames and samples are then compared
 * with values worked out from the input bytes. Builders and the avi pointer are often reused
 * within a test, so a field set for one step stays in force for the next unless it is replaced.
 */
#include "util/formats/avi_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::bytes;
using test::riff_chunk;
using test::list;
using error = avi_file::error;

bytes fill(std::size_t n, std::uint8_t v) { return bytes(n, v); }

std::vector<test::riff_node> video_strl(std::uint32_t w, std::uint32_t h, std::string format, std::uint32_t frames = 1)
{
	// An empty format stands for uncompressed 24-bit video; each named format is declared as 16
	// bits. A frame lasts 1001/30000 of a second. The header must stay first and the format
	// second, because tests reach them as strl[n][0] and strl[n][1].
	return { test::strh("vids", 1001, 30000, frames), test::strf_video(w, h, format.empty() ? 24 : 16, format) };
}

std::vector<test::riff_node> audio_strl(std::uint16_t channels, std::uint16_t bits, std::uint32_t samples)
{
	return { test::strh("auds", 1, 48000, samples), test::strf_audio(channels, 48000, bits) };
}

TEST(avi_read, open_errors)
{
	test::movie_builder plain;
	// A 4 by 4 picture at 3 bytes a pixel is 48 bytes, which the one chunk below supplies. The
	// broken movies are copies of this one with a single thing changed.
	plain.strl = { video_strl(4, 4, "") };
	plain.movi = { riff_chunk("00db", fill(48, 1)) };

	test::movie_builder wave = plain;
	test::movie_builder no_idx1 = plain;
	no_idx1.idx1 = false;
	// The 24-byte body is an OpenDML chunk index header: two longs an entry, sub-type 0, type 1,
	// and zero entries in use. It names no data, and the open still ends with END because there is
	// no idx1.
	no_idx1.strl[0].push_back(riff_chunk("indx", [] { bytes b; test::put16(b, 2); b.push_back(0); b.push_back(1); test::put32(b, 0); b.resize(24, 0); return b; }()));
	test::movie_builder rec = plain, slash = plain, letters = plain, bad_index = plain;
	rec.idx1_ids = { "rec " };
	// '/' is the character just before '0', so this probes the lower edge of the digit check.
	slash.idx1_ids = { "/0dc" };
	letters.idx1_ids = { "0Adc" };
	// The identifier is well formed but names stream 1, and the movie has only stream 0.
	bad_index.idx1_ids = { "01db" };
	test::movie_builder extra_strl = plain;
	extra_strl.avih_streams = 0;
	test::movie_builder many = plain;
	// One above the limit of 100 streams.
	many.avih_streams = 101;
	test::movie_builder short_strh = plain;
	short_strh.strl[0][0].data.resize(20);
	test::movie_builder short_strf = plain;
	short_strf.strl[0][1].data.resize(12);

	bytes wave_bytes = plain.build();
	// The form type sits at byte 8, after "RIFF" and the four-byte size, so only the kind of file
	// changes.
	std::copy_n("WAVE", 4, wave_bytes.begin() + 8);
	bytes short_avih = list("AVI ", { list("hdrl", { riff_chunk("avih", fill(20, 0)) }) }, "RIFF").encode();

	struct { char const *name; bytes data; error expected; } const cases[] = {
		{ "zero bytes", {}, error::END },
		{ "RIFF WAVE", wave_bytes, error::INVALID_DATA },
		{ "indx without idx1", no_idx1.build(), error::END },
		{ "idx1 rec", rec.build(), error::INVALID_DATA },
		{ "idx1 /0dc", slash.build(), error::INVALID_DATA },
		{ "idx1 letters", letters.build(), error::INVALID_DATA },
		{ "idx1 unknown stream", bad_index.build(), error::INVALID_DATA },
		{ "more strl than avih says", extra_strl.build(), error::INVALID_DATA },
		{ "over 100 streams", many.build(), error::INVALID_DATA },
		{ "short avih", short_avih, error::INVALID_DATA },
		{ "short strh", short_strh.build(), error::INVALID_DATA },
		{ "short strf", short_strf.build(), error::INVALID_DATA },
		{ "good", plain.build(), error::NONE },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.name);
		avi_file::ptr avi;
		// Compared as text, so a mismatch prints the names of both errors and not bare numbers.
		EXPECT_STREQ(avi_file::error_string(test::open_movie(c.data, avi)), avi_file::error_string(c.expected));
		// A failed open must leave the pointer empty; it is new for each case, so nothing carries
		// over.
		EXPECT_EQ(bool(avi), c.expected == error::NONE);
	}
	EXPECT_STREQ(avi_file::error_string(error(17)), "undocumented error");
}

TEST(avi_read, sound_streams_and_samples)
{
	// two equal mono streams, 16 bits; the second's samples are the first's + 1000
	test::movie_builder m;
	m.strl = { audio_strl(1, 16, 20), audio_strl(1, 16, 20) };
	bytes a, b;
	for (int i = 0; i < 20; ++i)
	{
		test::put16(a, std::uint32_t(i == 0 ? 0x1234 : i));
		test::put16(b, std::uint32_t(i + 1000));
	}
	// The first stream is split after 24 bytes, which is 12 samples, with the other stream's chunk
	// in between. Samples 12 to 19 therefore come from a later place in the file.
	m.movi = { riff_chunk("00wb", bytes(a.begin(), a.begin() + 24)), riff_chunk("01wb", b), riff_chunk("00wb", bytes(a.begin() + 24, a.end())) };
	avi_file::ptr avi;
	ASSERT_EQ(test::open_movie(m.build(), avi), error::NONE);
	EXPECT_EQ(avi->get_movie_info().audio_channels, 2U);
	EXPECT_EQ(avi->get_movie_info().audio_numsamples, 20U);

	std::int16_t out[100];
	std::fill(std::begin(out), std::end(out), 0x5555);
	// Only samples 10 to 19 exist out of the 100 asked for. The call still succeeds and must fill
	// the other 90 with silence, which the 0x5555 fill makes visible.
	ASSERT_EQ(avi->read_sound_samples(1, 10, 100, out), error::NONE);
	for (int i = 0; i < 10; ++i)
		EXPECT_EQ(out[i], 1010 + i);
	for (int i = 10; i < 100; ++i)
		ASSERT_EQ(out[i], 0) << i;

	// across the chunk boundary of the first stream
	ASSERT_EQ(avi->read_sound_samples(0, 0, 20, out), error::NONE);
	EXPECT_EQ(out[0], 0x1234);
	for (int i = 1; i < 20; ++i)
		EXPECT_EQ(out[i], i);
	EXPECT_EQ(avi->read_sound_samples(2, 0, 1, out), error::INVALID_STREAM);
	// A start at 20, one past the last sample, is an error, while a start inside the stream may
	// run over the end as above.
	EXPECT_EQ(avi->read_sound_samples(0, 20, 1, out), error::INVALID_FRAME);

	// unequal streams
	m.strl[1] = audio_strl(1, 16, 19);
	EXPECT_EQ(test::open_movie(m.build(), avi), error::INCOMPATIBLE_AUDIO_STREAMS);
}

TEST(avi_read, eight_bit_samples_and_frame_timing)
{
	test::movie_builder m;
	m.strl = { video_strl(4, 4, "YUY2"), audio_strl(2, 8, 2) };
	// One stereo stream here, not two mono ones: the bytes alternate, so channel 0 gets 0x80 and
	// 0x00 and channel 1 gets 0xFF and 0x7F.
	m.movi = { riff_chunk("01wb", { 0x80, 0xFF, 0x00, 0x7F }) };
	avi_file::ptr avi;
	ASSERT_EQ(test::open_movie(m.build(), avi), error::NONE);
	std::int16_t left[2], right[2];
	ASSERT_EQ(avi->read_sound_samples(0, 0, 2, left), error::NONE);
	ASSERT_EQ(avi->read_sound_samples(1, 0, 2, right), error::NONE);
	// Eight-bit sound is unsigned around 0x80 and comes out as (byte - 0x80) * 256: 0x80 gives 0,
	// 0xFF gives 0x7F00, 0x00 gives -32768 and 0x7F gives -256.
	EXPECT_EQ(left[0], 0);
	EXPECT_EQ(right[0], 0x7F00);
	EXPECT_EQ(left[1], -32768);
	EXPECT_EQ(right[1], -256);
	// A frame spans 48000 * 1001 / 30000 = 1601.6 samples, so frame 1 starts at sample 1602.
	EXPECT_EQ(avi->first_sample_in_frame(1), 1602U);
	EXPECT_EQ(avi->first_sample_in_frame(0), 0U);

	// With a rate of 0 there is no frame length to divide by. The movie still opens, and each
	// frame is said to start at sample 0.
	m.strl[0][0] = test::strh("vids", 1001, 0, 1);
	ASSERT_EQ(test::open_movie(m.build(), avi), error::NONE);
	EXPECT_EQ(avi->first_sample_in_frame(5), 0U);
}

TEST(avi_read, video_codecs)
{
	// I420 of one colour: Y 100, U 128, V 178
	bytes i420 = fill(16, 100);
	// The two colour planes have half the width and half the height, 4 bytes each, with U before
	// V.
	test::append(i420, fill(4, 128));
	test::append(i420, fill(4, 178));
	test::movie_builder m;
	m.strl = { video_strl(4, 4, "I420") };
	m.movi = { riff_chunk("00dc", i420) };
	avi_file::ptr avi;
	ASSERT_EQ(test::open_movie(m.build(), avi), error::NONE);
	bitmap_argb32 argb;
	ASSERT_EQ(avi->read_uncompressed_video_frame(0, argb), error::NONE);
	ASSERT_EQ(argb.width(), 4);
	// U at its middle value of 128 leaves blue equal to Y, 100. V lies 50 above the middle, which
	// raises red to 168 and lowers green to 65.
	EXPECT_EQ(argb.pix(3, 3), 0xFFA84164U);   // 168, 65, 100
	EXPECT_EQ(avi->read_uncompressed_video_frame(1, argb), error::INVALID_FRAME);
	bitmap_yuy16 yuy(4, 4);
	// I420 can be read only through the call that converts to ARGB; the direct YUY16 read refuses
	// it.
	EXPECT_EQ(avi->read_video_frame(0, yuy), error::UNSUPPORTED_VIDEO_FORMAT);

	// YUY2 and UYVY of the same pixels
	bytes yuy2, uyvy;
	for (int i = 0; i < 16; ++i)
	{
		// The sixteen pixels run from 0 to 195 in luminance and from 200 down to 185 in chroma, so
		// nothing wraps and a swapped pair would show.
		std::uint8_t const lum = std::uint8_t(i * 13), chroma = std::uint8_t(200 - i);
		test::append(yuy2, bytes{ lum, chroma });
		test::append(uyvy, bytes{ chroma, lum });
	}
	bitmap_yuy16 a(4, 4), b(4, 4);
	m.strl = { video_strl(4, 4, "YUY2") };
	m.movi = { riff_chunk("00dc", yuy2) };
	ASSERT_EQ(test::open_movie(m.build(), avi), error::NONE);
	ASSERT_EQ(avi->read_video_frame(0, a), error::NONE);
	bitmap_yuy16 small(2, 4);
	EXPECT_EQ(avi->read_video_frame(0, small), error::INVALID_BITMAP);
	m.strl = { video_strl(4, 4, "UYVY") };
	m.movi = { riff_chunk("00dc", uyvy) };
	ASSERT_EQ(test::open_movie(m.build(), avi), error::NONE);
	ASSERT_EQ(avi->read_video_frame(0, b), error::NONE);
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 4; ++x)
		{
			EXPECT_EQ(a.pix(y, x), b.pix(y, x));
			// Luminance is the high byte whichever order the file used: pixel 5 has 65 and 195,
			// giving 0x41C3.
			EXPECT_EQ(a.pix(y, x), std::uint16_t(((y * 4 + x) * 13 & 0xFF) << 8 | (200 - (y * 4 + x))));
		}

	// a chunk identifier that is not the stream's
	m.movi = { riff_chunk("00db", uyvy) };
	// Index and chunk agree with each other, so the open succeeds; the wrong identifier is only
	// noticed when the frame is read.
	m.idx1_ids = { "00db" };
	ASSERT_EQ(test::open_movie(m.build(), avi), error::NONE);
	EXPECT_EQ(avi->read_video_frame(0, b), error::INVALID_DATA);

	// 24-bit rows come in stored order; a short chunk stops the conversion
	m = test::movie_builder();
	// The fresh builder also drops the idx1_ids set above, which would otherwise mislabel the 00dc
	// chunk further down.
	m.strl = { video_strl(4, 2, "") };
	bytes rgb;
	for (int i = 0; i < 8; ++i)
		test::append(rgb, bytes{ std::uint8_t(i), 0x20, 0x30 });
	// Of the 24 bytes, 20 remain: six whole pixels and two bytes of the seventh. That seventh
	// pixel is row 1, column 2, and it must stay 0, alpha included, rather than be made from a
	// partial read.
	rgb.resize(20);
	m.movi = { riff_chunk("00db", rgb) };
	ASSERT_EQ(test::open_movie(m.build(), avi), error::NONE);
	bitmap_argb32 rgbmap;
	ASSERT_EQ(avi->read_uncompressed_video_frame(0, rgbmap), error::NONE);
	EXPECT_EQ(rgbmap.pix(0, 0), 0xFF302000U);
	EXPECT_EQ(rgbmap.pix(1, 1), 0xFF302005U);
	EXPECT_EQ(rgbmap.pix(1, 2), 0U);   // past the chunk's data

	// HFYU without tables
	m.strl = { video_strl(4, 2, "HFYU") };
	m.movi = { riff_chunk("00dc", fill(8, 0)) };
	ASSERT_EQ(test::open_movie(m.build(), avi), error::NONE);
	// The 4 by 4 bitmap is large enough for this frame, so the refusal comes from the data and not
	// from the bitmap.
	EXPECT_EQ(avi->read_video_frame(0, b), error::INVALID_DATA);
}

TEST(avi_read, sizes_from_the_file_are_held_to_it)
{
	// a frame size no file of this length could hold is not allocated
	test::movie_builder m;
	// The header claims 30000 * 30000 * 3 = 2,700,000,000 bytes while the chunk holds 12. Opening
	// does not look at this; the read has to refuse it before making a bitmap.
	m.strl = { video_strl(30000, 30000, "") };
	m.movi = { riff_chunk("00db", fill(12, 0)) };
	avi_file::ptr avi;
	ASSERT_EQ(test::open_movie(m.build(), avi), error::NONE);
	bitmap_argb32 argb;
	EXPECT_EQ(avi->read_uncompressed_video_frame(0, argb), error::INVALID_BITMAP);
	EXPECT_FALSE(argb.valid());

	// an index entry pointing past the end
	m.strl = { video_strl(2, 2, "") };
	m.movi = { riff_chunk("00db", fill(12, 0)) };
	bytes data = m.build();
	// The only index entry is the last 16 bytes of the file: identifier, flags, offset, size. The
	// size is at byte 12 of the entry and is replaced by one of almost 2 GiB.
	std::size_t const idx1 = data.size() - 16;
	test::bytes size;
	test::put32(size, 0x7FFFFFF0);
	std::copy(size.begin(), size.end(), data.begin() + std::ptrdiff_t(idx1 + 12));
	std::shared_ptr<test::fake_file_state> state;
	ASSERT_EQ(test::open_movie(data, avi, &state), error::NONE);
	EXPECT_EQ(avi->read_uncompressed_video_frame(0, argb), error::READ_ERROR);
	// The size in the entry must never become the length of a host read.
	for (auto const &r : state->reads)
		EXPECT_LT(r.length, 1024U);
}

TEST(avi_read, opendml_indexes)
{
	// the super index's only entry points at itself: read once, no recursion
	test::movie_builder m;
	m.strl = { video_strl(2, 2, "") };
	m.movi = { riff_chunk("00db", fill(12, 7)) };
	// where the strl's indx chunk will land: after strh and strf
	bytes indx;
	// An OpenDML super index header: four longs an entry, sub-type and type 0, one entry in use,
	// then the chunk identifier, padded to 24 bytes.
	test::put16(indx, 4);
	indx.push_back(0);
	indx.push_back(0);
	test::put32(indx, 1);
	test::append(indx, std::string("00db"));
	indx.resize(24, 0);
	m.strl[0].push_back(riff_chunk("indx", indx));
	// Built once just to learn where the indx chunk lands. Adding the entry afterwards lengthens
	// only that chunk and what follows, so the position found stays right in the second build.
	bytes data = m.build();
	std::size_t const at = std::size_t(std::search(data.begin(), data.end(), std::begin("indx"), std::begin("indx") + 4) - data.begin());
	m.strl[0].back().data.resize(24 + 16, 0);
	test::bytes off;
	test::put64(off, at);
	// The entry's 64-bit offset now names the very chunk that contains it; its size and duration
	// stay 0.
	std::copy(off.begin(), off.end(), m.strl[0].back().data.begin() + 24);
	data = m.build();
	avi_file::ptr avi;
	ASSERT_EQ(test::open_movie(data, avi), error::NONE);
	bitmap_argb32 argb;
	// The builder also writes an idx1, and that lists the frame.
	EXPECT_EQ(avi->read_uncompressed_video_frame(0, argb), error::NONE);
}

TEST(avi_read, printf_chunks_stops_deep_nesting)
{
	test::riff_node deep = riff_chunk("JUNK", { 1, 2, 3 });
	for (int i = 0; i < 70; ++i)
		deep = list("nest", { deep });
	test::movie_builder m;
	m.strl = { video_strl(2, 2, "") };
	m.movi = { riff_chunk("00db", fill(12, 0xAB)) };
	avi_file::ptr avi;
	ASSERT_EQ(test::open_movie(m.build(), avi), error::NONE);
	// printf_chunks writes to standard output, so the text has to be captured. The first movie is
	// an ordinary one and must print without an error, since the deep list is not yet in it.
	testing::internal::CaptureStdout();
	avi->printf_chunks();
	std::string const out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("chunk = RIFF, size="), std::string::npos) << out;
	EXPECT_NE(out.find("    type = hdrl"), std::string::npos) << out;
	EXPECT_NE(out.find("AB AB AB "), std::string::npos) << out;
	EXPECT_EQ(out.find("[chunk error"), std::string::npos) << out;

	// a movie whose hdrl hides 70 nested lists
	m.strl[0].push_back(deep);
	// Opening copes with the nesting; only the dump gives up on it, and it prints the error's
	// number in place of the rest.
	ASSERT_EQ(test::open_movie(m.build(), avi), error::NONE);
	testing::internal::CaptureStdout();
	avi->printf_chunks();
	std::string const deep_out = testing::internal::GetCapturedStdout();
	EXPECT_NE(deep_out.find("[chunk error 6]"), std::string::npos);
}

} // anonymous namespace
