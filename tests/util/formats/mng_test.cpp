/*
 * Captures MNG movies into memory streams and takes the output apart chunk by chunk. The order of
 * calls is start, frames, stop: start writes the signature and MHDR, each frame adds a run of PNG
 * chunks from IHDR to IEND, and stop adds MEND. The tests check sizes, chunk order and checksums,
 * read one frame back as a PNG, and look at the error of a short write.
 */
#include "util/formats/mng.h"

#include "host/services/osd_file.h"
#include "util/files/stream_filter_memory.h"
#include "util/formats/png_test_chunks.h"

#include <gtest/gtest.h>

namespace {

using test::bytes;

bytes const MNG_SIGNATURE{ 0x8a, 0x4d, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a };

TEST(MngCapture, StartAndStopGiveHeaderAndEnd)
{
	bitmap_rgb32 bitmap(320, 240);
	test::memory_stream out;
	ASSERT_FALSE(util::mng_capture_start(out, bitmap, 60));
	ASSERT_FALSE(util::mng_capture_stop(out));
	// The signature takes 8 bytes, MHDR 28 bytes of data plus 12 of length, type and CRC, and the
	// empty MEND just those 12.
	ASSERT_EQ(8u + 40u + 12u, out.data.size());
	EXPECT_EQ(MNG_SIGNATURE, bytes(out.data.begin(), out.data.begin() + 8));
	auto const chunks = test::split_chunks(out.data, 8);
	ASSERT_EQ(2u, chunks.size());
	EXPECT_EQ("MHDR", chunks[0].type);
	EXPECT_TRUE(chunks[0].crc_ok);
	bytes expected;
	// The first three values are the bitmap's width and height and the rate given to the start
	// call.
	for (std::uint32_t v : { 320u, 240u, 60u, 0u, 0u, 0u, 0x41u })
		test::put32_be(expected, v);
	EXPECT_EQ(expected, chunks[0].data);
	EXPECT_EQ("MEND", chunks[1].type);
	EXPECT_TRUE(chunks[1].data.empty());
	EXPECT_TRUE(chunks[1].crc_ok);
}

TEST(MngCapture, FramesFollowEachOtherDirectly)
{
	bitmap_rgb32 bitmap(16, 8);
	test::memory_stream out;
	ASSERT_FALSE(util::mng_capture_start(out, bitmap, 50));
	for (int frame = 0; frame < 2; ++frame)
	{
		// The bitmap is not cleared between frames, so the second frame has white at both (0, 0)
		// and (1, 1).
		bitmap.pix(frame, frame) = 0xffffff;
		util::png_info info;
		ASSERT_FALSE(info.add_text("Frame", std::to_string(frame)));
		ASSERT_FALSE(util::mng_capture_frame(out, info, bitmap, 0, nullptr));
	}
	ASSERT_FALSE(util::mng_capture_stop(out));

	auto const chunks = test::split_chunks(out.data, 8);
	std::string types;
	std::size_t end = 8;
	for (auto const &c : chunks)
	{
		EXPECT_TRUE(c.crc_ok) << c.type;
		EXPECT_EQ(end, c.offset) << c.type << " directly after the chunk before";
		// Offsets count from the start of the stream, signature included; the 12 bytes are a
		// chunk's length, type and CRC.
		end = c.offset + 12 + c.data.size();
		types += c.type + " ";
	}
	EXPECT_EQ(out.data.size(), end);
	EXPECT_EQ("MHDR IHDR IDAT tEXt IEND IHDR IDAT tEXt IEND MEND ", types);

	// each frame's chunk stream is a PNG once given a signature
	bytes png{ 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a };
	// Chunk 5 is the second frame's IHDR and chunk 9 is MEND, so this copies the second frame
	// through its IEND.
	png.insert(png.end(), out.data.begin() + std::ptrdiff_t(chunks[5].offset), out.data.begin() + std::ptrdiff_t(chunks[9].offset));
	test::memory_stream in(png);
	bitmap_argb32 back;
	ASSERT_FALSE(util::png_read_bitmap(in, back));
	// This pixel was set for the second frame alone, so it proves which frame was read. The alpha
	// comes back as 0xff.
	EXPECT_EQ(0xffffffffu, back.pix(1, 1));
	EXPECT_EQ(0xffffffffu, back.pix(0, 0));
	EXPECT_EQ(0xff000000u, back.pix(2, 2));
}

TEST(MngCapture, OneInfoForPaletteAndRgbFrames)
{
	bitmap_ind16 indexed(4, 4);
	rgb_t palette[300];
	test::memory_stream out;
	util::png_info info;
	// No start call was made, so the chunks begin at offset 0. A PNG palette holds at most 256
	// colours: 16 entries give a PLTE, while 300 force RGB, and the palette of the first call must
	// not linger in the shared info.
	ASSERT_FALSE(util::mng_capture_frame(out, info, indexed, 16, palette));
	ASSERT_FALSE(util::mng_capture_frame(out, info, indexed, 300, palette));
	std::string types;
	for (auto const &c : test::split_chunks(out.data, 0))
		types += c.type + " ";
	EXPECT_EQ("IHDR PLTE IDAT IEND IHDR IDAT IEND ", types) << "the RGB frame has no palette";
}

// A write that came short with no reason is told as one the host gave no
// reason for, as every writer tells it: the signature's, or the header's.
TEST(MngCapture, AShortWriteIsToldAsTheHostGaveNoReason)
{
	bitmap_rgb32 bitmap(4, 4);
	// A limit of 5 falls within the 8-byte signature, one of 20 within the 40-byte header chunk
	// after it.
	for (std::size_t const limit : { 5, 20 })
	{
		SCOPED_TRACE(limit);
		test::memory_stream out;
		out.write_limit = limit;
		EXPECT_EQ(osd_no_cause(), util::mng_capture_start(out, bitmap, 60));
	}
}

} // anonymous namespace
