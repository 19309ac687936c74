/*
 * Records movies through the writing side of avi_file onto a fake host file, then checks the
 * bytes, the chunk layout and the errors, in several tests by opening the result with the reader.
 * yuy_movie supplies settings that a test bends before create. The writer struct shares the fake
 * file's state, so the bytes can still be examined after reset() or finish() has closed the movie,
 * which is when sizes and indexes are complete. Failures are injected through write_script, whose
 * steps are used up by the writes that follow, or through flush_error.
 */
#include "util/formats/avi_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using test::bytes;
using test::le32_at;
using error = avi_file::error;

// Does no range check: the caller must make sure that four bytes exist from this position on.
std::string fourcc_at(bytes const &b, std::size_t at) { return std::string(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + 4)); }

// At the default 60 frames a second, 48000 Hz sound gives exactly 800 samples a frame, a number
// many expectations below rest on. The 8 by 4 picture needs no rounding.
avi_file::movie_info yuy_movie(std::uint32_t timescale = 60, std::uint32_t sampletime = 1, std::uint32_t channels = 2)
{
	avi_file::movie_info info;
	info.video_format = avi_fourcc('Y', 'U', 'Y', '2');
	info.video_timescale = timescale;
	info.video_sampletime = sampletime;
	info.video_width = 8;
	info.video_height = 4;
	info.video_depth = 16;
	info.audio_timescale = 48000;
	info.audio_sampletime = 1;
	info.audio_channels = channels;
	info.audio_samplebits = 16;
	info.audio_samplerate = 48000;
	return info;
}

struct writer
{
	// Shared with the file handed to create, so it outlives avi and records what was written even
	// when create fails.
	std::shared_ptr<test::fake_file_state> state = test::fake_state();
	avi_file::ptr avi;

	error create(avi_file::movie_info const &info)
	{
		return avi_file::create(std::make_unique<test::fake_osd_file>(state), info, avi);
	}
	// offsets and sizes of the chunks that now carry this identifier, in the
	// order they were first written
	std::vector<test::fake_file_state::transfer> chunks_of(std::string const &id) const
	{
		std::vector<test::fake_file_state::transfer> out;
		// The write log only supplies candidate offsets; identifier and size are read from what
		// the file holds now. A JUNK chunk later overwritten as indx is thus found as indx and no
		// longer as JUNK.
		for (auto const &w : state->writes)
		{
			bytes const h = state->peek(w.offset, 8);
			bool const seen = std::any_of(out.begin(), out.end(), [&w] (auto const &c) { return c.offset == w.offset; });
			// Writes shorter than a chunk header, such as a four-byte size filled in later, cannot
			// start a chunk. An offset written twice counts once.
			if (w.length >= 8 && fourcc_at(h, 0) == id && !seen)
				out.push_back({ w.offset, le32_at(h, 4) });
		}
		return out;
	}
};

// Chunk identifiers of the top level of the first RIFF, and of its movi list.
std::vector<std::string> children(bytes const &b, std::size_t start, std::size_t end)
{
	std::vector<std::string> out;
	// Stays on one level: a list is named with its type and stepped over whole. The loop ends when
	// fewer than 8 bytes are left for a header.
	for (std::size_t pos = start; pos + 8 <= end; )
	{
		std::uint32_t const size = le32_at(b, pos + 4);
		out.push_back(fourcc_at(b, pos) == "LIST" ? "LIST " + fourcc_at(b, pos + 8) : fourcc_at(b, pos));
		// Chunks are padded to an even length and the pad byte is not part of the size: a size of
		// 5 moves on by 8 + 5 + 1 = 14.
		pos += 8 + size + (size & 1);
	}
	return out;
}

TEST(avi_write, create_refuses_what_it_cannot_write)
{
	// Each entry spoils one field of settings that are otherwise accepted, so the error can only
	// come from that field.
	struct { char const *name; void (*bend)(avi_file::movie_info &); error expected; } const cases[] = {
		{ "depth 12", [] (auto &i) { i.video_depth = 12; }, error::UNSUPPORTED_VIDEO_FORMAT },
		{ "width 0", [] (auto &i) { i.video_width = 0; }, error::UNSUPPORTED_VIDEO_FORMAT },
		{ "time scale 0", [] (auto &i) { i.video_timescale = 0; }, error::UNSUPPORTED_VIDEO_FORMAT },
		{ "sample time 0", [] (auto &i) { i.video_sampletime = 0; }, error::UNSUPPORTED_VIDEO_FORMAT },
		{ "HFYU", [] (auto &i) { i.video_format = avi_fourcc('H', 'F', 'Y', 'U'); }, error::UNSUPPORTED_VIDEO_FORMAT },
		{ "8-bit audio", [] (auto &i) { i.audio_samplebits = 8; }, error::UNSUPPORTED_AUDIO_FORMAT },
		{ "3 channels", [] (auto &i) { i.audio_channels = 3; }, error::UNSUPPORTED_AUDIO_FORMAT },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.name);
		avi_file::movie_info info = yuy_movie();
		c.bend(info);
		writer w;
		EXPECT_EQ(w.create(info), c.expected);
		EXPECT_FALSE(w.avi);
		// The settings must be checked before the host file is touched.
		EXPECT_TRUE(w.state->writes.empty());
	}
}

TEST(avi_write, sound_lead_and_reserved_chunks)
{
	// The first reserve covers about three quarters of a second: 36800 is 46 frames of 800
	// samples, 36480 is 38 frames of 960. Each later reserve is one frame. A first value of 0
	// marks the case whose frames are not a whole number of samples and is worked out below.
	struct { std::uint32_t scale, time; std::uint32_t first, later; } const cases[] = {
		{ 60, 1, 36800, 800 },
		{ 30000, 1001, 0, 0 },        // lead 23: 23 frames of 1601.6 samples
		{ 50000, 1000, 36480, 960 },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.scale);
		writer w;
		ASSERT_EQ(w.create(yuy_movie(c.scale, c.time)), error::NONE);
		bitmap_yuy16 frame(8, 4);
		ASSERT_EQ(w.avi->append_video_frame(frame), error::NONE);
		ASSERT_EQ(w.avi->append_video_frame(frame), error::NONE);
		// Video is stream 0, so sound is 01wb. No sound has been appended, so both chunks are
		// space set aside by the video frames.
		auto const audio = w.chunks_of("01wb");
		ASSERT_EQ(audio.size(), 2U);
		if (c.first)
		{
			// A sample is 4 bytes here: two channels of 16 bits.
			EXPECT_EQ(audio[0].length, c.first * 4);
			EXPECT_EQ(audio[1].length, c.later * 4);
		}
		else
		{
			// 48000 * 1001 * 23 / 30000 is 36836.8, rounded up to 36837 samples, or 147348 bytes.
			EXPECT_EQ(audio[0].length, ((48000ULL * 1001 * 23 + 29999) / 30000) * 4);   // ceil(k × 23 / t)
		}
	}
}

TEST(avi_write, small_recording_reads_back)
{
	std::string const path = testing::TempDir() + "avi_write_small.avi";
	avi_file::movie_info info = yuy_movie();
	info.video_width = 10;     // rounded down to 8
	info.video_height = 6;     // rounded down to 4
	writer w;
	ASSERT_EQ(w.create(info), error::NONE);
	// The writer's own info keeps the size that was asked for; the rounded size appears in the
	// file, as the checks after reopening show.
	EXPECT_EQ(w.avi->get_movie_info().video_width, 10U);

	// 3 frames and 2 x 3 x 800 samples, more than the lead would need
	std::vector<std::int16_t> stereo(2 * 2400 + 2);
	// Every value differs, so swapped channels or a shifted start would show. For small i the
	// subtraction wraps in the unsigned type and the cast brings the negative value back: i = 0
	// gives -7000.
	for (std::size_t i = 0; i < stereo.size(); ++i)
		stereo[i] = std::int16_t(i * 3 - 7000);
	bitmap_yuy16 frame(8, 4);
	for (int f = 0; f < 3; ++f)
	{
		// The largest case, frame 2, row 3, column 7, puts 100 + 24 + 7 = 131 in the high byte and
		// 112 + 2 = 114 in the low one, so neither part spills into the other.
		for (int y = 0; y < 4; ++y)
			for (int x = 0; x < 8; ++x)
				frame.pix(y, x) = std::uint16_t((f * 50 + y * 8 + x) << 8 | (x * 16 + f));
		ASSERT_EQ(w.avi->append_video_frame(frame), error::NONE);
	}
	// left: even values, right: odd values, via the skip
	ASSERT_EQ(w.avi->append_sound_samples(0, stereo.data(), 2400, 1), error::NONE);
	ASSERT_EQ(w.avi->append_sound_samples(1, stereo.data() + 1, 2400, 1), error::NONE);
	// These three refused calls must leave no trace: the reopened movie still has 3 frames and
	// 2400 samples.
	EXPECT_EQ(w.avi->append_sound_samples(2, stereo.data(), 1, 0), error::INVALID_STREAM);
	bitmap_yuy16 tiny(4, 4);
	EXPECT_EQ(w.avi->append_video_frame(tiny), error::INVALID_BITMAP);
	bitmap_rgb32 rgb(8, 4);
	EXPECT_EQ(w.avi->append_video_frame(rgb), error::UNSUPPORTED_VIDEO_FORMAT);
	// Destroying the object completes the file; the sizes and the index are checked only after
	// this.
	w.avi.reset();

	bytes const &b = w.state->data;
	ASSERT_GT(b.size(), 12U);
	EXPECT_EQ(fourcc_at(b, 0), "RIFF");
	// The RIFF size leaves out its own 8-byte header.
	EXPECT_EQ(le32_at(b, 4), b.size() - 8);
	EXPECT_EQ(fourcc_at(b, 8), "AVI ");
	auto const top = children(b, 12, b.size());
	EXPECT_EQ(top, (std::vector<std::string>{ "LIST hdrl", "LIST movi", "idx1" }));
	// avih: 16,666 µs, flags 0x110, 3 frames, 2 streams, 8 x 4
	ASSERT_EQ(fourcc_at(b, 24), "avih");
	// The avih body starts at 32: 12 bytes of RIFF header, 12 of the hdrl list, 8 of its own
	// header. 1,000,000 / 60 is cut down to 16666.
	EXPECT_EQ(le32_at(b, 32), 16666U);
	// 0x10 says that the file has an index and 0x100 that it is interleaved.
	EXPECT_EQ(le32_at(b, 32 + 12), 0x110U);
	EXPECT_EQ(le32_at(b, 32 + 16), 3U);
	EXPECT_EQ(le32_at(b, 32 + 24), 2U);
	EXPECT_EQ(le32_at(b, 32 + 32), 8U);
	EXPECT_EQ(le32_at(b, 32 + 36), 4U);
	// both reserved spaces are JUNK of 4120 bytes
	auto const junk = w.chunks_of("JUNK");
	// There may be more than two, because reserved sound space that is not used also turns into
	// JUNK. The first one found is in the headers.
	ASSERT_GE(junk.size(), 2U);
	EXPECT_EQ(junk[0].length, 4120U);
	EXPECT_EQ(fourcc_at(b, std::size_t(junk[0].offset)), "JUNK");

	// idx1: flags 0x10, file order, offsets from the word "movi"
	std::size_t const movi = std::size_t(std::search(b.begin(), b.end(), std::begin("movi"), std::begin("movi") + 4) - b.begin());
	std::size_t const idx1 = std::size_t(std::search(b.begin(), b.end(), std::begin("idx1"), std::begin("idx1") + 4) - b.begin());
	std::uint32_t const entries = le32_at(b, idx1 + 4) / 16;
	// Three pictures and at least one sound chunk.
	EXPECT_GE(entries, 4U);
	std::uint32_t last = 0;
	for (std::uint32_t i = 0; i < entries; ++i)
	{
		std::size_t const e = idx1 + 8 + 16 * i;
		EXPECT_EQ(le32_at(b, e + 4), 0x10U);
		std::uint32_t const offset = le32_at(b, e + 8);
		// Strictly rising offsets rule out duplicates as well as a wrong order.
		EXPECT_GT(offset, last);
		last = offset;
		// Adding the offset to the position of the word "movi" must land on the chunk's header,
		// where identifier and size repeat those of the entry.
		EXPECT_EQ(fourcc_at(b, movi + offset), fourcc_at(b, e));
		EXPECT_EQ(le32_at(b, movi + offset + 4), le32_at(b, e + 12));
	}

	avi_file::ptr avi;
	ASSERT_EQ(test::open_movie(b, avi), error::NONE);
	auto const &mi = avi->get_movie_info();
	EXPECT_EQ(mi.video_numsamples, 3U);
	EXPECT_EQ(mi.video_width, 8U);
	EXPECT_EQ(mi.audio_channels, 2U);
	// The count is what was appended, not the larger space that was reserved.
	EXPECT_EQ(mi.audio_numsamples, 2400U);
	bitmap_yuy16 back(8, 4);
	for (int f = 0; f < 3; ++f)
	{
		ASSERT_EQ(avi->read_video_frame(std::uint32_t(f), back), error::NONE);
		for (int y = 0; y < 4; ++y)
			for (int x = 0; x < 8; ++x)
				ASSERT_EQ(back.pix(y, x), std::uint16_t((f * 50 + y * 8 + x) << 8 | (x * 16 + f)));
	}
	std::vector<std::int16_t> left(2400), right(2400);
	ASSERT_EQ(avi->read_sound_samples(0, 0, 2400, left.data()), error::NONE);
	ASSERT_EQ(avi->read_sound_samples(1, 0, 2400, right.data()), error::NONE);
	for (std::size_t i = 0; i < 2400; ++i)
	{
		ASSERT_EQ(left[i], stereo[2 * i]) << i;
		ASSERT_EQ(right[i], stereo[2 * i + 1]) << i;
	}
}

TEST(avi_write, silent_recording_turns_reserved_sound_into_junk)
{
	writer w;
	ASSERT_EQ(w.create(yuy_movie()), error::NONE);
	bitmap_yuy16 frame(8, 4);
	for (int f = 0; f < 2; ++f)
		ASSERT_EQ(w.avi->append_video_frame(frame), error::NONE);
	w.avi.reset();
	bytes const &b = w.state->data;
	std::size_t const idx1 = std::size_t(std::search(b.begin(), b.end(), std::begin("idx1"), std::begin("idx1") + 4) - b.begin());
	// Two entries of 16 bytes, one for each picture; the reserved sound chunks must not be listed.
	EXPECT_EQ(le32_at(b, idx1 + 4), 2U * 16);
	for (std::uint32_t i = 0; i < 2; ++i)
		EXPECT_EQ(fourcc_at(b, idx1 + 8 + 16 * i), "00dc");
	// no sound chunk is left in the file
	EXPECT_EQ(std::search(b.begin(), b.end(), std::begin("01wb"), std::begin("01wb") + 4), b.end());
	avi_file::ptr avi;
	ASSERT_EQ(test::open_movie(b, avi), error::NONE);
	EXPECT_EQ(avi->get_movie_info().audio_numsamples, 0U);
}

TEST(avi_write, sound_buffer_overflow_without_frames)
{
	writer w;
	ASSERT_EQ(w.create(yuy_movie(60, 1, 1)), error::NONE);
	std::vector<std::int16_t> block(48000);
	EXPECT_EQ(w.avi->append_sound_samples(0, block.data(), 48000, 0), error::NONE);
	// No frame is appended, so nothing drains the buffer. Two blocks of 48000 fill it exactly, two
	// seconds of sound, and a single sample more is refused.
	EXPECT_EQ(w.avi->append_sound_samples(0, block.data(), 48000, 0), error::NONE);
	EXPECT_EQ(w.avi->append_sound_samples(0, block.data(), 1, 0), error::EXCEEDED_SOUND_BUFFER);
}

TEST(avi_write, rgb_frames_come_back_row_reversed)
{
	avi_file::movie_info info = yuy_movie();
	// Format 0 with depth 24 selects uncompressed RGB, which takes a bitmap_rgb32 and refuses a
	// YUY16 one.
	info.video_format = 0;
	info.video_depth = 24;
	info.audio_channels = 0;
	writer w;
	ASSERT_EQ(w.create(info), error::NONE);
	bitmap_rgb32 frame(8, 3);   // one row short: the last stored row is black
	for (int y = 0; y < 3; ++y)
		for (int x = 0; x < 8; ++x)
			frame.pix(y, x) = 0xFF000000U | std::uint32_t(y << 16 | x << 8 | 0x40);
	ASSERT_EQ(w.avi->append_video_frame(frame), error::NONE);
	bitmap_yuy16 yuy(8, 4);
	EXPECT_EQ(w.avi->append_video_frame(yuy), error::UNSUPPORTED_VIDEO_FORMAT);
	w.avi.reset();
	avi_file::ptr avi;
	ASSERT_EQ(test::open_movie(w.state->data, avi), error::NONE);
	bitmap_argb32 back;
	ASSERT_EQ(avi->read_uncompressed_video_frame(0, back), error::NONE);
	// The writer stores the bottom row first and the reader keeps the stored order, so row y read
	// back is row 3 - y of the source. Row 0 would be source row 3, which the bitmap lacks, hence
	// black; row 1 is source row 2.
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 8; ++x)
			EXPECT_EQ(back.pix(y, x), y == 0 ? 0xFF000000U : 0xFF000000U | std::uint32_t((3 - y) << 16 | x << 8 | 0x40)) << x << "," << y;
}

TEST(avi_write, write_failure_is_reported_and_later_appends_go_on)
{
	writer w;
	// Without sound, the picture is the first thing a frame writes, so one scripted step is enough
	// to hit it.
	ASSERT_EQ(w.create(yuy_movie(60, 1, 0)), error::NONE);
	bitmap_yuy16 frame(8, 4);
	w.state->write_script.push_back(std::errc::no_space_on_device);
	EXPECT_EQ(w.avi->append_video_frame(frame), error::WRITE_ERROR);
	EXPECT_EQ(w.avi->write_failure(), std::errc::no_space_on_device);
	w.state->write_script.push_back(10L);   // short, with no reason
	EXPECT_EQ(w.avi->append_video_frame(frame), error::WRITE_ERROR);
	// A short write carries no error of its own, and the reason kept from the earlier failure must
	// not linger, so the no-cause value is expected.
	EXPECT_EQ(w.avi->write_failure(), osd_no_cause());
	EXPECT_EQ(w.avi->append_video_frame(frame), error::NONE);
}

// A frame whose write fails, wherever in it, leaves the movie as it was
// before it: the next frames follow the last whole one, and the finished
// file holds the frames appended whole, its sizes and index written and
// nothing of the failed frame past its end.
TEST(avi_write, a_failed_frame_leaves_a_whole_movie_of_the_others)
{
	using step = test::fake_file_state::step;
	std::error_condition const full = std::make_error_condition(std::errc::no_space_on_device);
	// A frame with sound writes its sound chunk first and its picture second. A default step lets
	// a write through, so putting one in front moves the failure on to the picture.
	struct { char const *where; std::vector<step> steps; std::error_condition reason; } const cases[] = {
		{ "its sound chunk", { std::errc::no_space_on_device }, full },
		{ "its picture", { step(), std::errc::no_space_on_device }, full },
		{ "its picture, written short", { step(), 10L }, osd_no_cause() },
	};
	auto const pattern = [] (int f, int y, int x) { return std::uint16_t((f * 50 + y * 8 + x) << 8 | (x * 16 + f)); };
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.where);
		writer w;
		ASSERT_EQ(w.create(yuy_movie()), error::NONE);
		bitmap_yuy16 frame(8, 4);
		auto const append = [&] (int f) {
			for (int y = 0; y < 4; ++y)
				for (int x = 0; x < 8; ++x)
					frame.pix(y, x) = pattern(f, y, x);
			return w.avi->append_video_frame(frame);
		};
		ASSERT_EQ(append(0), error::NONE);
		ASSERT_EQ(append(1), error::NONE);
		for (step const &st : c.steps)
			w.state->write_script.push_back(st);
		EXPECT_EQ(append(2), error::WRITE_ERROR);
		EXPECT_EQ(w.avi->write_failure(), c.reason);
		// Frame 3 must take the place of the failed frame 2, whose partial bytes may not stay
		// between the chunks.
		ASSERT_EQ(append(3), error::NONE);
		EXPECT_EQ(w.avi->finish(), error::NONE);
		EXPECT_EQ(w.avi->finish(), error::NONE);   // once only
		// finish() lets go of the host file even though the avi object still exists.
		EXPECT_TRUE(w.state->destroyed);

		bytes const &b = w.state->data;
		ASSERT_GT(b.size(), 12U);
		// Any remains of the failed frame behind the last chunk would make the file longer than
		// the RIFF size says.
		EXPECT_EQ(le32_at(b, 4), b.size() - 8);
		EXPECT_EQ(children(b, 12, b.size()), (std::vector<std::string>{ "LIST hdrl", "LIST movi", "idx1" }));
		avi_file::ptr avi;
		ASSERT_EQ(test::open_movie(b, avi), error::NONE);
		ASSERT_EQ(avi->get_movie_info().video_numsamples, 3U);
		bitmap_yuy16 back(8, 4);
		// Frame 2 is missing from the list. At pixel (2, 5) the high byte is 171 for frame 3 and
		// would be 121 for frame 2, so one pixel tells them apart.
		int const kept[] = { 0, 1, 3 };
		for (std::uint32_t i = 0; i < 3; ++i)
		{
			ASSERT_EQ(avi->read_video_frame(i, back), error::NONE);
			EXPECT_EQ(back.pix(2, 5), pattern(kept[i], 2, 5)) << "frame " << i;
		}
	}
}

// The end of a movie can fail too: finish says so with the host's reason,
// and the create that cannot write its headers gives it as well.
TEST(avi_write, finish_and_create_give_the_hosts_reason)
{
	bitmap_yuy16 frame(8, 4);
	{
		writer w;
		// Without sound the append needs no further write afterwards, so the scripted failure is
		// met by finish().
		ASSERT_EQ(w.create(yuy_movie(60, 1, 0)), error::NONE);
		ASSERT_EQ(w.avi->append_video_frame(frame), error::NONE);
		w.state->write_script.push_back(std::errc::no_space_on_device);   // the movi list's size
		EXPECT_EQ(w.avi->finish(), error::WRITE_ERROR);
		EXPECT_EQ(w.avi->write_failure(), std::errc::no_space_on_device);
	}
	{
		// a host that holds the writes back fails at the flush
		writer w;
		ASSERT_EQ(w.create(yuy_movie(60, 1, 0)), error::NONE);
		ASSERT_EQ(w.avi->append_video_frame(frame), error::NONE);
		w.state->flush_error = std::errc::no_space_on_device;
		EXPECT_EQ(w.avi->finish(), error::WRITE_ERROR);
		EXPECT_EQ(w.avi->write_failure(), std::errc::no_space_on_device);
	}
	for (bool at_flush : { false, true })
	{
		// the headers' write, or the flush of a host that held them back
		writer w;
		if (at_flush)
			w.state->flush_error = std::errc::read_only_file_system;
		else
			w.state->write_script.push_back(std::errc::read_only_file_system);
		std::error_condition why;
		// A failed create leaves no object to ask for write_failure(), so the reason comes back
		// through the last argument.
		EXPECT_EQ(avi_file::create(std::make_unique<test::fake_osd_file>(w.state), yuy_movie(), w.avi, &why), error::WRITE_ERROR);
		EXPECT_EQ(why, std::errc::read_only_file_system);
		EXPECT_FALSE(w.avi);
	}
}

TEST(avi_write, past_2_gib_continues_in_avix_with_opendml_indexes)
{
	avi_file::movie_info info = yuy_movie();
	info.video_format = 0;
	info.video_depth = 24;
	info.video_width = 4096;
	// A frame is 4096 * 3072 * 3 bytes, 36 MiB, so about 72 frames pass 2.5 GiB; the limit of 80
	// ends the loop if the length stops growing.
	info.video_height = 3072;
	writer w;
	// From here on the test looks at the file through length and peek instead of data.
	w.state->counting = true;
	ASSERT_EQ(w.create(info), error::NONE);
	bitmap_rgb32 frame(4096, 3072);
	std::vector<std::int16_t> sound(2 * 800);
	int frames = 0;
	while (w.state->length < (std::uint64_t(5) << 29) && frames < 80)   // 2.5 GiB
	{
		ASSERT_EQ(w.avi->append_video_frame(frame), error::NONE);
		ASSERT_EQ(w.avi->append_sound_samples(0, sound.data(), 800, 1), error::NONE);
		ASSERT_EQ(w.avi->append_sound_samples(1, sound.data() + 1, 800, 1), error::NONE);
		++frames;
	}
	EXPECT_GT(frames, 50);
	w.avi.reset();

	// exactly one idx1, in the first RIFF, and one AVIX RIFF after it
	auto const riffs = w.chunks_of("RIFF");
	auto const idx1 = w.chunks_of("idx1");
	ASSERT_EQ(idx1.size(), 1U);
	std::vector<std::uint64_t> avix;
	// Both kinds of RIFF share one identifier, so the form type 8 bytes in has to tell them apart.
	for (auto const &r : riffs)
		if (fourcc_at(w.state->peek(r.offset + 8, 4), 0) == "AVIX")
			avix.push_back(r.offset);
	ASSERT_EQ(avix.size(), 1U);
	EXPECT_LT(idx1[0].offset, avix[0]);
	// The second RIFF has to begin at least 1024 bytes below the 2 GiB mark.
	EXPECT_LE(avix[0], 0x7FFFFC00U);

	// the standard indexes follow the last movi list
	auto const ix00 = w.chunks_of("ix00");
	auto const ix01 = w.chunks_of("ix01");
	ASSERT_FALSE(ix00.empty());
	ASSERT_FALSE(ix01.empty());
	EXPECT_GT(ix00[0].offset, avix[0]);
	// Past the 8-byte chunk header come two longs an entry as a 16-bit number, sub-type 0, and
	// type 1 for an index of chunks.
	bytes const head = w.state->peek(ix01[0].offset + 8, 4);
	EXPECT_EQ(head, (bytes{ 2, 0, 0, 1 }));

	// indx replaced the JUNK of both streams
	auto const indx = w.chunks_of("indx");
	ASSERT_EQ(indx.size(), 2U);
	for (auto const &i : indx)
	{
		// The size is unchanged from the JUNK, so nothing behind it moves. After the 24-byte
		// header, 4096 bytes remain, room for 256 entries of 16 bytes.
		EXPECT_EQ(i.length, 4120U);
		bytes const h = w.state->peek(i.offset + 8, 8);
		EXPECT_EQ(h[0], 4);
		EXPECT_GE(le32_at(h, 4), 1U);
		bytes const first = w.state->peek(i.offset + 8 + 24, 8);
		// The first entry starts with a 64-bit file offset, low half first, which must lead to the
		// header of a standard index.
		std::uint64_t const at = le32_at(first, 0) | (std::uint64_t(le32_at(first, 4)) << 32);
		EXPECT_TRUE(fourcc_at(w.state->peek(at, 4), 0) == "ix00" || fourcc_at(w.state->peek(at, 4), 0) == "ix01");
	}
}

} // anonymous namespace
