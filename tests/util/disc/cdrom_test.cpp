// CD images over track files: frame layout, track queries, sector reads in
// every converted form, gaps, subcode, the TOC metadata text and the sector
// parity.
#include "util/disc/cdrom.h"
#include "util/disc/chdcd.h"

#include "util/disc/cdrom_ptr.h"
#include "util/disc/chdcd_test_images.h"
#include "util/archive/archive_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace cdrom_test {

using namespace cdtest;

// Opens small disc images built in a scratch folder and checks what the disc reader answers, from
// track layout down to parity bytes. Track files are filled from a seed, so a test can recompute
// the bytes of a frame and tell exactly which stored frame a read returned. The fixture writes
// files, opens the sheet through an owning pointer and turns a failed read into an empty vector.
// Metadata tests work without a disc, feeding texts to the parser through a finder function.
// Parity tests compare the generator with a separately written field calculation.
class cdrom : public scratch
{
protected:
	// A failed open gives an empty pointer, so callers assert on the result before using it.
	cd_ptr open(std::string const &file)
	{
		return cd_ptr(cdrom_open(file.c_str()));
	}

	// Frame f of a track written with seed, as stored.
	static bytes stored(std::uint32_t seed, std::uint32_t f, std::uint32_t size)
	{
		bytes b(size);
		for (std::uint32_t i = 0; i < size; i++)
			b[i] = pattern(seed, f, i);
		return b;
	}
	// Takes its argument by value, so the caller's bytes stay as they were. An odd last byte would
	// be left in place, because the loop needs a full pair.
	static bytes swapped(bytes b)
	{
		for (std::size_t i = 0; i + 1 < b.size(); i += 2)
			std::swap(b[i], b[i + 1]);
		return b;
	}
	static bytes read(cdrom_file *cd, std::uint32_t frame, std::uint32_t type, std::uint32_t length, bool phys = false)
	{
		// The filler makes bytes that a successful read leaves untouched visible.
		// Mode1FrameAsRawSector relies on finding 0xee behind the user data.
		bytes b(length, 0xee);
		// Failure is reported as an empty vector, so a comparison with expected bytes fails
		// without a separate status check. This works because callers ask for a length above zero.
		if (!cdrom_read_data(cd, frame, b.data(), type, phys))
			return {};
		return b;
	}

	// A MODE1 data track of 20 frames in d.bin and an audio track of 10
	// frames behind a stored 3-frame pregap in a.bin.
	cd_ptr two_track_disc()
	{
		// The disc this gives has data at frames 0-19, the stored pregap at 20-22, audio at 23-32
		// and the lead-out at 33. Most numbers in the tests that use it follow from these.
		write("d.bin", frames(1, 20, 2048));
		write("a.bin", frames(2, 3 + 10, 2352));
		return open(write("disc.cue",
				"FILE d.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
				"FILE a.bin BINARY\nTRACK 02 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:00:03\n"));
	}
};

TEST_F(cdrom, LayoutAndTrackQueries)
{
	cd_ptr cd = two_track_disc();
	ASSERT_TRUE(cd);
	cdrom_toc const *toc = cdrom_get_toc(cd.get());
	ASSERT_TRUE(toc);
	EXPECT_EQ(2, cdrom_get_last_track(cd.get()));
	EXPECT_EQ(0u, toc->tracks[0].logical_start);
	EXPECT_EQ(20u, toc->tracks[0].logical_frames);
	// The logical start is where INDEX 01 lies: 20 data frames plus 3 of pregap give 23. The
	// physical start is 20, because the pregap is stored and the track's file begins with it.
	EXPECT_EQ(23u, toc->tracks[1].logical_start);
	EXPECT_EQ(20u, toc->tracks[1].physical_start);
	EXPECT_EQ(10u, toc->tracks[1].logical_frames);
	EXPECT_EQ(0u, toc->tracks[1].chd_start);
	// The entry after the last track describes the lead-out: 20 + 3 + 10 = 33, with no frames of
	// its own. Both orders agree here since every gap on this disc is stored.
	EXPECT_EQ(33u, toc->tracks[2].logical_start);
	EXPECT_EQ(33u, toc->tracks[2].physical_start);
	EXPECT_EQ(0u, toc->tracks[2].logical_frames);

	EXPECT_EQ(0u, cdrom_get_track_start(cd.get(), 0));
	EXPECT_EQ(23u, cdrom_get_track_start(cd.get(), 1));
	EXPECT_EQ(33u, cdrom_get_track_start(cd.get(), CD_LEADOUT_TRACK));
	EXPECT_EQ(20u, cdrom_get_track_start_phys(cd.get(), 1));
	EXPECT_EQ(33u, cdrom_get_track_start_phys(cd.get(), CD_LEADOUT_TRACK));
	// A track number out of range answers with all bits set, since 0 is a valid start.
	EXPECT_EQ(~0u, cdrom_get_track_start(cd.get(), 150));

	EXPECT_EQ(0u, cdrom_get_track(cd.get(), 0));
	EXPECT_EQ(0u, cdrom_get_track(cd.get(), 22));   // the next track's pregap counts to this one
	EXPECT_EQ(1u, cdrom_get_track(cd.get(), 23));
	EXPECT_EQ(1u, cdrom_get_track(cd.get(), 32));
	// From the lead-out on the answer is 0, the same as for a frame of the first track. A caller
	// that must tell them apart has to compare with the lead-out start.
	EXPECT_EQ(0u, cdrom_get_track(cd.get(), 33));
	EXPECT_EQ(0u, cdrom_get_track(cd.get(), 100000));

	// The high half of the byte is the ADR value 1 and the low half the control bits, where 4
	// marks a data track. Hence 0x14 for data and 0x10 for audio.
	EXPECT_EQ(0x14, cdrom_get_adr_control(cd.get(), 0));
	EXPECT_EQ(0x10, cdrom_get_adr_control(cd.get(), 1));
	EXPECT_EQ(0x10, cdrom_get_adr_control(cd.get(), CD_LEADOUT_TRACK));
	EXPECT_EQ(-1, cdrom_get_adr_control(cd.get(), 300));
	EXPECT_EQ(int(CD_TRACK_MODE1), cdrom_get_track_type(cd.get(), 0));
	EXPECT_EQ(int(CD_TRACK_AUDIO), cdrom_get_track_type(cd.get(), 1));
	EXPECT_EQ(-1, cdrom_get_track_type(cd.get(), -1));
	EXPECT_EQ(nullptr, cdrom_get_chd(cd.get()));
}

TEST_F(cdrom, ReadsFindTheirFrames)
{
	cd_ptr cd = two_track_disc();
	ASSERT_TRUE(cd);
	EXPECT_EQ(stored(1, 0, 2048), read(cd.get(), 0, CD_TRACK_MODE1, 2048));
	// RAW_DONTCARE takes the frame in whatever form the track has, so the caller must know the
	// length: 2048 here, 2352 for the audio frames below.
	EXPECT_EQ(stored(1, 19, 2048), read(cd.get(), 19, CD_TRACK_RAW_DONTCARE, 2048));
	// audio comes out most significant byte first
	EXPECT_EQ(swapped(stored(2, 3, 2352)), read(cd.get(), 23, CD_TRACK_AUDIO, 2352));
	// Disc frame 32 is frame 32 - 20 = 12 of a.bin, the last of its 13 stored frames.
	EXPECT_EQ(swapped(stored(2, 12, 2352)), read(cd.get(), 32, CD_TRACK_RAW_DONTCARE, 2352));
	// the stored pregap of track 2 is read from track 2's own file
	EXPECT_EQ(swapped(stored(2, 0, 2352)), read(cd.get(), 20, CD_TRACK_RAW_DONTCARE, 2352));
	EXPECT_EQ(swapped(stored(2, 2, 2352)), read(cd.get(), 22, CD_TRACK_RAW_DONTCARE, 2352));
	// physical order: the track's stored frames from its first one
	EXPECT_EQ(stored(1, 5, 2048), read(cd.get(), 5, CD_TRACK_MODE1, 2048, true));
	// Physical frame 20 is the first frame of a.bin, which is pregap, not the first frame of
	// music.
	EXPECT_EQ(swapped(stored(2, 0, 2352)), read(cd.get(), 20, CD_TRACK_AUDIO, 2352, true));
	EXPECT_EQ(swapped(stored(2, 12, 2352)), read(cd.get(), 32, CD_TRACK_AUDIO, 2352, true));
	// beyond the lead-out nothing is stored
	EXPECT_TRUE(read(cd.get(), 33, CD_TRACK_RAW_DONTCARE, 2048).empty());
	EXPECT_TRUE(read(cd.get(), 40, CD_TRACK_RAW_DONTCARE, 2048, true).empty());
	// a cooked request the track cannot give
	EXPECT_TRUE(read(cd.get(), 0, CD_TRACK_AUDIO, 2352).empty());
}

TEST_F(cdrom, Mode1FrameAsRawSector)
{
	cd_ptr cd = two_track_disc();
	ASSERT_TRUE(cd);
	// The stored frame has 2048 bytes, so the reader must build the 16 bytes in front of them: 12
	// of sync, three of address and the mode.
	bytes const raw = read(cd.get(), 16, CD_TRACK_MODE1_RAW, 2352);
	ASSERT_EQ(2352u, raw.size());
	// The address is in BCD, so frame 16 appears as 0x16 and not 0x10. It counts from the start of
	// the image: with the usual two seconds added it would read 00:02:16.
	bytes const head{ 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x16, 0x01 };
	EXPECT_EQ(head, bytes(raw.begin(), raw.begin() + 16));
	EXPECT_EQ(stored(1, 16, 2048), bytes(raw.begin() + 16, raw.begin() + 2064));
	// EDC and parity are left as they were
	EXPECT_EQ(bytes(2352 - 2064, 0xee), bytes(raw.begin() + 2064, raw.end()));
}

// The address splits at 75 frames a second and 4500 frames a minute, and large values are needed
// to reach the minute and second bytes.
TEST_F(cdrom, MinuteSecondFrameOfTheRawHeader)
{
	// The file has to exist before it can be resized. Growing it this way gives a large image
	// without building its contents in memory.
	write("big.iso", bytes());
	// The frame read below is 9000 + 225 + 5 = 9230, counted from 0, so the file needs 9231
	// frames; that is the final + 1.
	fs::resize_file(path("big.iso"), std::uint64_t(2048) * (4500 * 2 + 75 * 3 + 5 + 1));
	cd_ptr cd = open(path("big.iso"));
	ASSERT_TRUE(cd);
	bytes const raw = read(cd.get(), 4500 * 2 + 75 * 3 + 5, CD_TRACK_MODE1_RAW, 2352);
	ASSERT_EQ(2352u, raw.size());
	EXPECT_EQ(0x02, raw[12]);
	EXPECT_EQ(0x03, raw[13]);
	EXPECT_EQ(0x05, raw[14]);
	// This is frame 8999, the last one before minute 2. A carry made one frame early would show
	// 02:00:00 instead of 01:59:74.
	bytes const late = read(cd.get(), 4500 * 1 + 75 * 59 + 74, CD_TRACK_MODE1_RAW, 2352);
	EXPECT_EQ(0x01, late[12]);
	EXPECT_EQ(0x59, late[13]);
	EXPECT_EQ(0x74, late[14]);
}

TEST_F(cdrom, ConversionsBetweenSectorForms)
{
	// The offset says where in the stored frame the returned bytes start, and -1 means that the
	// request must be refused. Size is the length of a stored frame, length that of the answer.
	struct conversion { char const *track; std::uint32_t size; std::uint32_t request; int offset; std::uint32_t length; };
	// The offsets follow from the parts skipped. A raw mode 2 sector has 12 bytes of sync, 4 of
	// header and 8 of subheader, so its user data starts at 24. MODE2_FORM_MIX is stored without
	// sync and header, which leaves 8. Asking for MODE2 from a raw sector drops just the first 16,
	// and 2352 - 16 = 2336.
	conversion const cases[] = {
		{ "MODE1_RAW", 2352, CD_TRACK_MODE1, 16, 2048 },
		{ "MODE1_RAW", 2352, CD_TRACK_MODE2, 16, 2336 },
		{ "MODE1_RAW", 2352, CD_TRACK_MODE1_RAW, 0, 2352 },
		{ "MODE1_RAW", 2352, CD_TRACK_RAW_DONTCARE, 0, 2352 },
		{ "MODE1_RAW", 2352, CD_TRACK_AUDIO, -1, 0 },
		{ "MODE2_RAW", 2352, CD_TRACK_MODE1, 24, 2048 },
		{ "MODE2_RAW", 2352, CD_TRACK_MODE2, 16, 2336 },
		{ "MODE2_RAW", 2352, CD_TRACK_MODE2_FORM1, -1, 0 },
		{ "MODE2_FORM_MIX", 2336, CD_TRACK_MODE1, 8, 2048 },
		{ "MODE2_FORM_MIX", 2336, CD_TRACK_MODE2, -1, 0 },
		{ "MODE2_FORM_MIX", 2336, CD_TRACK_MODE2_FORM_MIX, 0, 2336 },
		{ "MODE2", 2336, CD_TRACK_MODE1, -1, 0 },
		{ "MODE2/2324", 2324, CD_TRACK_RAW_DONTCARE, 0, 2324 },
		{ "MODE2/2048", 2048, CD_TRACK_MODE1_RAW, -1, 0 },
		{ "AUDIO", 2352, CD_TRACK_MODE1, -1, 0 },
		{ "AUDIO", 2352, CD_TRACK_MODE2, -1, 0 },
	};
	for (auto const &c : cases)
	{
		// Some track names contain a slash, which would name a folder. Five characters stop before
		// it: MODE2/2048 gives MODE22048.bin.
		std::string const bin = std::string(c.track).substr(0, 5) + std::to_string(c.size) + ".bin";
		write(bin, frames(3, 2, c.size));
		cd_ptr cd = open(write("c.cue", "FILE " + bin + " BINARY\nTRACK 01 " + c.track + "\nINDEX 01 00:00:00\n"));
		ASSERT_TRUE(cd) << c.track;
		// Frame 1 is read rather than frame 0, so a wrong step between frames shows up. Refused
		// cases have length 0, and an empty buffer would look like a failure even after a
		// successful read, so they ask with 16 bytes.
		bytes const got = read(cd.get(), 1, c.request, c.length ? c.length : 16);
		if (c.offset < 0)
		{
			EXPECT_TRUE(got.empty()) << c.track << " as " << c.request;
			continue;
		}
		bytes expected = stored(3, 1, c.size);
		expected = bytes(expected.begin() + c.offset, expected.begin() + c.offset + c.length);
		if (!std::strcmp(c.track, "AUDIO"))
			expected = swapped(expected);
		EXPECT_EQ(expected, got) << c.track << " as " << c.request;
	}
}

TEST_F(cdrom, GapsThatAreNotStoredReadAsZeros)
{
	// The gaps come from the sheet and take no room in the files. Logical order is pregap 0-4,
	// track 1 at 5-24, postgap 25-26, pregap 27-30, track 2 at 31-36 and lead-out at 37.
	write("d.bin", frames(1, 20, 2048));
	write("e.bin", frames(2, 6, 2048));
	cd_ptr cd = open(write("disc.cue",
			"FILE d.bin BINARY\nTRACK 01 MODE1/2048\nPREGAP 00:00:05\nINDEX 01 00:00:00\nPOSTGAP 00:00:02\n"
			"FILE e.bin BINARY\nTRACK 02 MODE1/2048\nPREGAP 00:00:04\nINDEX 01 00:00:00\n"));
	ASSERT_TRUE(cd);
	cdrom_toc const *toc = cdrom_get_toc(cd.get());
	EXPECT_EQ(5u, toc->tracks[0].logical_start);
	EXPECT_EQ(20u, toc->tracks[0].logical_frames);
	EXPECT_EQ(31u, toc->tracks[1].logical_start);
	EXPECT_EQ(37u, cdrom_get_track_start(cd.get(), CD_LEADOUT_TRACK));
	// Physical order counts stored frames alone: 20 + 6 = 26, which is 37 less the 5 + 2 + 4
	// frames of gap.
	EXPECT_EQ(26u, cdrom_get_track_start_phys(cd.get(), CD_LEADOUT_TRACK));

	bytes const zeros(2048, 0);
	// These are the first and last frames of the three gaps. A gap reads as zeros and succeeds,
	// unlike a frame past the lead-out, which fails.
	for (std::uint32_t f : { 0u, 4u, 25u, 26u, 27u, 30u })
		EXPECT_EQ(zeros, read(cd.get(), f, CD_TRACK_MODE1, 2048)) << "frame " << f;
	EXPECT_EQ(stored(1, 0, 2048), read(cd.get(), 5, CD_TRACK_MODE1, 2048));
	EXPECT_EQ(stored(1, 19, 2048), read(cd.get(), 24, CD_TRACK_MODE1, 2048));
	EXPECT_EQ(stored(2, 0, 2048), read(cd.get(), 31, CD_TRACK_MODE1, 2048));
	EXPECT_EQ(stored(2, 5, 2048), read(cd.get(), 36, CD_TRACK_MODE1, 2048));
	// physical order has no gaps
	EXPECT_EQ(stored(2, 0, 2048), read(cd.get(), 20, CD_TRACK_MODE1, 2048, true));
}

TEST_F(cdrom, StoredPregapInOneSharedFile)
{
	// frames 0-4 track 1, 5-7 track 2's pregap, 8-11 track 2
	write("s.bin", frames(4, 12, 2352));
	// Both tracks share one FILE line, so the times of track 2 count from the start of that file.
	// Its INDEX 00 at frame 5 is also where track 1 ends.
	cd_ptr cd = open(write("disc.cue",
			"FILE s.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
			"TRACK 02 MODE1/2352\nINDEX 00 00:00:05\nINDEX 01 00:00:08\n"));
	ASSERT_TRUE(cd);
	EXPECT_EQ(8u, cdrom_get_track_start(cd.get(), 1));
	for (std::uint32_t f = 0; f < 12; f++)
	{
		// Every gap is in the file, so logical and physical numbers are the same, and frame f of
		// the disc is frame f of the file throughout.
		EXPECT_EQ(stored(4, f, 2352), read(cd.get(), f, CD_TRACK_RAW_DONTCARE, 2352)) << f;
		EXPECT_EQ(stored(4, f, 2352), read(cd.get(), f, CD_TRACK_RAW_DONTCARE, 2352, true)) << f;
	}
}

TEST_F(cdrom, Subcode)
{
	// Each stored frame is 2048 bytes of data followed by 96 of subcode. The step between frames
	// is therefore 2144, though a data read returns 2048.
	write("s.bin", frames(5, 3, 2048 + 96));
	write("n.bin", frames(6, 3, 2048));
	cd_ptr cd = open(write("disc.cue",
			"FILE s.bin BINARY\nTRACK 01 MODE1/2048 RW_RAW\nINDEX 01 00:00:00\n"
			"FILE n.bin BINARY\nTRACK 02 MODE1/2048\nINDEX 01 00:00:00\n"));
	ASSERT_TRUE(cd);
	bytes const frame1 = stored(5, 1, 2048 + 96);
	EXPECT_EQ(bytes(frame1.begin(), frame1.begin() + 2048), read(cd.get(), 1, CD_TRACK_MODE1, 2048));
	bytes sub(96, 0);
	ASSERT_EQ(1, cdrom_read_subcode(cd.get(), 1, sub.data()));
	EXPECT_EQ(bytes(frame1.begin() + 2048, frame1.end()), sub);
	// The physical form of the call gives the same frame number here, as this disc has no gaps.
	ASSERT_EQ(1, cdrom_read_subcode(cd.get(), 2, sub.data(), true));
	bytes const frame2 = stored(5, 2, 2048 + 96);
	EXPECT_EQ(bytes(frame2.begin() + 2048, frame2.end()), sub);
	EXPECT_EQ(stored(6, 0, 2048), read(cd.get(), 3, CD_TRACK_MODE1, 2048));
	// A track without subcode answers 0 and is not an error of another kind. The neighbouring
	// track having subcode makes no difference.
	EXPECT_EQ(0, cdrom_read_subcode(cd.get(), 3, sub.data()));
	EXPECT_EQ(96u, cdrom_get_toc(cd.get())->tracks[0].subcode_size);
	EXPECT_EQ(unsigned(CD_SUB_RAW), cdrom_get_toc(cd.get())->tracks[0].subcode_type);
}

TEST_F(cdrom, OtherDescriptionFormatsRead)
{
	// Nero: audio swapped like every other little-endian source
	bytes data = frames(1, 4, 2048);
	bytes audio = frames(2, 2, 2352);
	data.insert(data.end(), audio.begin(), audio.end());
	// The last three numbers of an entry are byte positions in the image: the audio starts at 4 *
	// 2048 = 8192 and ends 2 * 2352 bytes later, at 12896.
	std::string const nrg = write("disc.nrg", nero_image(data, { nero_daox(1, {
			{ 2048, 0x0000, 0, 0, 4 * 2048 },
			{ 2352, 0x0700, 4 * 2048, 4 * 2048, 4 * 2048 + 2 * 2352 } }) }));
	cd_ptr cd = open(nrg);
	ASSERT_TRUE(cd);
	EXPECT_EQ(stored(1, 3, 2048), read(cd.get(), 3, CD_TRACK_MODE1, 2048));
	// Four data frames come first, so disc frame 5 is the second audio frame.
	EXPECT_EQ(swapped(stored(2, 1, 2352)), read(cd.get(), 5 + 0, CD_TRACK_AUDIO, 2352));

	// cdrdao with a byte offset into its file
	write("t.bin", frames(3, 6, 2352));
	// The offset #4704 is 2 * 2352, so disc frame 0 is frame 2 of the file. The length of 3 frames
	// then covers file frames 2 to 4, although the file holds six.
	cd = open(write("disc.toc", "TRACK MODE2_RAW\nDATAFILE \"t.bin\" #4704 00:00:03\n"));
	ASSERT_TRUE(cd);
	EXPECT_EQ(stored(3, 2, 2352), read(cd.get(), 0, CD_TRACK_MODE2_RAW, 2352));
	EXPECT_EQ(stored(3, 4, 2352), read(cd.get(), 2, CD_TRACK_MODE2_RAW, 2352));
	EXPECT_TRUE(read(cd.get(), 4, CD_TRACK_MODE2_RAW, 2352).empty());

	// GDI
	write("g1.bin", frames(4, 3, 2352));
	// The sheet gives the number of tracks, then for each one its number, start, type, sector
	// size, file and offset. Type 4 is a data track, read here as raw mode 1.
	cd = open(write("disc.gdi", "1\n1 0 4 2352 g1.bin 0\n"));
	ASSERT_TRUE(cd);
	EXPECT_EQ(stored(4, 2, 2352), read(cd.get(), 2, CD_TRACK_MODE1_RAW, 2352));
	EXPECT_EQ(CD_FLAG_GDROM, cdrom_get_toc(cd.get())->flags);
}

// the causes go to the message channels, naming the file and the reason
TEST_F(cdrom, OpenFailuresSayWhy)
{
	// The recorder must exist before the first open, as it collects what the opens report.
	test::log_recorder log;
	// The capture lasts until the end of the comparisons below, so an open that wrote straight to
	// the console instead of the message channels would be noticed.
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	const std::string bad = write("bad.cue", "TRACK 01 NONSENSE\n");
	EXPECT_FALSE(open(bad));
	EXPECT_TRUE(log.has("Error reading input file " + bad + ": ", OSD_OUTPUT_CHANNEL_ERROR)) << log.all();

	// The sheet itself exists here; the message must name the data file it points to.
	EXPECT_FALSE(open(write("gone.toc", "TRACK MODE1\nDATAFILE gone.bin 00:00:00 00:00:05\n")));
	EXPECT_TRUE(log.has("Unable to open file " + path("gone.bin") + ": No such file or directory", OSD_OUTPUT_CHANNEL_ERROR)) << log.all();

	EXPECT_FALSE(open(path("absent.cue")));
	EXPECT_TRUE(log.has("Error reading input file " + path("absent.cue") + ": ")) << log.all();

	// the form that hands the cause back says the same and prints nothing
	const std::size_t lines = log.lines.size();
	std::error_condition err;
	std::string message;
	EXPECT_FALSE(cdrom_open(path("absent.cue").c_str(), err, message));
	EXPECT_EQ(std::errc::no_such_file_or_directory, err);
	EXPECT_EQ("Error reading input file " + path("absent.cue") + ": No such file or directory", message);
	// An unchanged count shows that the caller who receives the cause is also the one who decides
	// whether to report it.
	EXPECT_EQ(lines, log.lines.size());
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
	EXPECT_EQ("", testing::internal::GetCapturedStderr());
	// The casts choose between the overloads for a path and for a CHD; a bare nullptr fits both.
	EXPECT_FALSE(cdrom_open(static_cast<char const *>(nullptr)));
	EXPECT_FALSE(cdrom_open(static_cast<chd_file *>(nullptr)));
}

// A sheet that is there naming a track file that is not: the reason names
// the track file, not the sheet; whole in the log, alone on a screen, where
// one that is not there is not found.
TEST_F(cdrom, MissingTrackFileOfACueSheetIsNamed)
{
	std::string const sheet = "FILE \"nothere.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
	std::string const bin = path("nothere.bin");
	// One cause has two texts: the first carries full paths for the log, the second bare file
	// names for the screen.
	struct failure { char const *what; char const *name; bool empty_bin; std::string said, shown; };
	failure const cases[] = {
		{ "missing", "lost.cue", false, "Unable to open file " + bin + ": No such file or directory",
			"Not found: nothere.bin" },
		{ "empty", "hollow.cue", true, "Error reading input file " + path("hollow.cue") + ": the track file " + bin + " is empty",
			"Error reading input file hollow.cue: the track file nothere.bin is empty" },
	};
	for (failure const &c : cases)
	{
		SCOPED_TRACE(c.what);
		std::string const cue = write(c.name, sheet);
		// Removing the track file first makes a case independent of the ones before it. It is no
		// error if the file is not there.
		fs::remove(bin);
		if (c.empty_bin)
			write("nothere.bin", bytes());
		// A recorder for each case keeps the messages of the previous one from satisfying the
		// checks.
		test::log_recorder log;
		std::error_condition err;
		std::string message, shown;
		EXPECT_FALSE(cdrom_open(cue.c_str(), err, message, &shown));
		EXPECT_EQ(c.said, message);
		EXPECT_EQ(c.shown, shown);
		// An empty track file gives the same condition as a missing one, so the code alone does
		// not tell them apart; the text does.
		EXPECT_EQ(std::errc::no_such_file_or_directory, err);
		// the parser's own line comes first and still names the file, in
		// the log: the reason names it on a screen, once
		EXPECT_TRUE(log.has("ERROR: couldn't find bin file [" + bin + "]", OSD_OUTPUT_CHANNEL_ERROR)) << log.all();
		EXPECT_FALSE(log.shows("couldn't find bin file"));
		// The plain form reports the reason itself, so the two checks of the log have to come
		// after it.
		EXPECT_FALSE(open(cue));
		EXPECT_TRUE(log.has(c.said, OSD_OUTPUT_CHANNEL_ERROR)) << log.all();
		EXPECT_TRUE(log.shows(c.shown));
	}
}

// Track files are found beside their sheet, whatever the sheet's folders
// are called: a backslash is part of a name here, not the end of a folder.
TEST_F(cdrom, ATrackBesideItsSheetInAnyFolder)
{
	for (char const *folder : { "plain", "back\\slash", "back\\slash/deeper" })
	{
		SCOPED_TRACE(folder);
		write(std::string(folder) + "/disc.bin", frames(1, 4, 2352));
		std::string const cue = write(std::string(folder) + "/disc.cue", "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
		cd_ptr cd = open(cue);
		ASSERT_TRUE(cd);
		// The sheet gives no length, so 4 can only come from the size of the track file, which
		// proves that the file was found.
		EXPECT_EQ(4u, cdrom_get_toc(cd.get())->tracks[0].frames);
	}
}

TEST_F(cdrom, EmptyDescriptionGivesAnEmptyDisc)
{
	// A sheet without tracks still opens. Its last track is 0, which differs from the -1 given for
	// no disc at all.
	cd_ptr cd = open(write("empty.cue", "REM no tracks\n"));
	ASSERT_TRUE(cd);
	EXPECT_EQ(0, cdrom_get_last_track(cd.get()));
	EXPECT_EQ(0u, cdrom_get_track(cd.get(), 5));
	// With no tracks the lead-out is at frame 0, so every frame number lies beyond it and reads
	// return 0.
	EXPECT_EQ(0u, cdrom_get_track_start(cd.get(), CD_LEADOUT_TRACK));
	bytes b(2352);
	EXPECT_EQ(0, cdrom_read_data(cd.get(), 0, b.data(), CD_TRACK_RAW_DONTCARE));
	EXPECT_EQ(0, cdrom_read_subcode(cd.get(), 0, b.data()));
}

TEST(cdrom_null, NullFileAnswers)
{
	std::uint8_t b[2352];
	EXPECT_EQ(0, cdrom_read_data(nullptr, 0, b, CD_TRACK_MODE1));
	// The failure value differs from that of cdrom_read_data: it is nonzero, so a plain truth test
	// on the result would take a null disc for success.
	EXPECT_EQ(~0, cdrom_read_subcode(nullptr, 0, b));
	EXPECT_EQ(~0u, cdrom_get_track(nullptr, 0));
	EXPECT_EQ(~0u, cdrom_get_track_start(nullptr, 0));
	EXPECT_EQ(~0u, cdrom_get_track_start_phys(nullptr, CD_LEADOUT_TRACK));
	EXPECT_EQ(-1, cdrom_get_last_track(nullptr));
	EXPECT_EQ(-1, cdrom_get_adr_control(nullptr, 0));
	EXPECT_EQ(-1, cdrom_get_track_type(nullptr, 0));
	EXPECT_EQ(nullptr, cdrom_get_toc(nullptr));
	EXPECT_EQ(nullptr, cdrom_get_chd(nullptr));
	// Closing nothing must simply return.
	cdrom_close(nullptr);
}

TEST(cdrom_types, NamesAndStrings)
{
	char const *const names[] = { "MODE1", "MODE1_RAW", "MODE2", "MODE2_FORM1", "MODE2_FORM2", "MODE2_FORM_MIX", "MODE2_RAW", "AUDIO" };
	std::uint32_t const sizes[] = { 2048, 2352, 2336, 2048, 2324, 2336, 2352, 2352 };
	// The position in the table is also the numeric track type, so the order of the names matters.
	for (std::uint32_t t = 0; t < 8; t++)
	{
		EXPECT_STREQ(names[t], cdrom_get_type_string(t));
		// 99 is no type or size in the tables, so an output that was not written stands out.
		std::uint32_t type = 99, size = 99;
		cdrom_get_info_from_type_string(names[t], &type, &size);
		EXPECT_EQ(t, type);
		EXPECT_EQ(sizes[t], size);
	}
	EXPECT_STREQ("UNKNOWN", cdrom_get_type_string(8));
	std::uint32_t type = 42, size = 43;
	// Names are matched by case. An unknown one leaves both outputs as they were, so a caller has
	// to set them beforehand to detect it.
	cdrom_get_info_from_type_string("mode1", &type, &size);
	EXPECT_EQ(42u, type);
	EXPECT_EQ(43u, size);

	EXPECT_STREQ("RW", cdrom_get_subtype_string(CD_SUB_NORMAL));
	EXPECT_STREQ("RW_RAW", cdrom_get_subtype_string(CD_SUB_RAW));
	EXPECT_STREQ("NONE", cdrom_get_subtype_string(CD_SUB_NONE));
	EXPECT_STREQ("NONE", cdrom_get_subtype_string(17));

	cdrom_track_info info;
	info.subcode_type = CD_SUB_NONE;
	cdrom_convert_subtype_string_to_track_info("RW", &info);
	EXPECT_EQ(unsigned(CD_SUB_NORMAL), info.subcode_type);
	EXPECT_EQ(96u, info.subcode_size);
	// NONE does not reset the type: the value from the RW call before it remains. Whoever fills a
	// track must therefore set the subcode type to none first.
	cdrom_convert_subtype_string_to_track_info("NONE", &info);
	EXPECT_EQ(unsigned(CD_SUB_NORMAL), info.subcode_type);
	cdrom_convert_subtype_string_to_pregap_info("RW_RAW", &info);
	EXPECT_EQ(unsigned(CD_SUB_RAW), info.pregap_subcode_type);
	EXPECT_EQ(96u, info.pregap_subcode_size);
	cdrom_convert_type_string_to_pregap_info("AUDIO", &info);
	EXPECT_EQ(unsigned(CD_TRACK_AUDIO), info.pregap_type);
	EXPECT_EQ(2352u, info.pregap_data_size);
}

// Metadata entries by tag and index, as a CHD holds them.
struct metadata_store
{
	std::map<std::pair<std::uint32_t, std::uint32_t>, bytes> entries;

	void add(std::uint32_t tag, std::uint32_t index, std::string const &text)
	{
		bytes b(text.begin(), text.end());
		// The stored text includes its terminating zero, and the comparisons of written entries
		// with these count that byte too.
		b.push_back(0);
		entries[{ tag, index }] = b;
	}
	cdrom_metadata_finder finder() const
	{
		// The finder refers to this store and copies no entries when made, so the store must
		// outlive it. A false return tells the parser that there is no such entry.
		return [this](std::uint32_t tag, std::uint32_t index, std::vector<std::uint8_t> &data) {
			auto const it = entries.find({ tag, index });
			if (it == entries.end())
				return false;
			data = it->second;
			return true;
		};
	}
};

TEST(cdrom_metadata, TrackTextsBuildTheToc)
{
	metadata_store md;
	// Metadata indexes count from 0 and the TRACK numbers in the text from 1.
	md.add(CDROM_TRACK_METADATA2_TAG, 0, "TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:1000 PREGAP:150 PGTYPE:MODE1 PGSUB:RW POSTGAP:0");
	md.add(CDROM_TRACK_METADATA2_TAG, 1, "TRACK:2 TYPE:AUDIO SUBTYPE:RW FRAMES:650 PREGAP:150 PGTYPE:VAUDIO PGSUB:RW POSTGAP:7");
	cdrom_toc toc;
	// An error condition converts to false when there is no error, so false is success here.
	ASSERT_FALSE(cdrom_parse_metadata(md.finder(), &toc));
	ASSERT_EQ(2u, toc.numtrks);
	EXPECT_EQ(0u, toc.flags);
	cdrom_track_info const &t1 = toc.tracks[0];
	EXPECT_EQ(unsigned(CD_TRACK_MODE1_RAW), t1.track_type);
	EXPECT_EQ(2352u, t1.data_size);
	EXPECT_EQ(1000u, t1.frames);
	EXPECT_EQ(0u, t1.extra_frames);
	EXPECT_EQ(150u, t1.pregap);
	EXPECT_EQ(0u, t1.pregap_data_size);      // not stored: no "V"
	EXPECT_EQ(unsigned(CD_SUB_NORMAL), t1.pregap_subcode_type);
	cdrom_track_info const &t2 = toc.tracks[1];
	EXPECT_EQ(unsigned(CD_SUB_NORMAL), t2.subcode_type);
	EXPECT_EQ(96u, t2.subcode_size);
	// Frames are padded up to a multiple of 4: 650 becomes 652, hence 2 extra, while the 1000
	// frames of the first track need none.
	EXPECT_EQ(2u, t2.extra_frames);
	EXPECT_EQ(unsigned(CD_TRACK_AUDIO), t2.pregap_type);
	EXPECT_EQ(2352u, t2.pregap_data_size);
	EXPECT_EQ(7u, t2.postgap);

	// written back, the texts read the same
	metadata_store again;
	// The comparison is byte for byte, so field order, spacing and the V of a stored pregap must
	// all survive the round trip.
	for (auto const &e : cdrom_metadata_entries(toc))
		again.entries[{ e.tag, e.index }] = e.data;
	EXPECT_EQ(md.entries, again.entries);
}

TEST(cdrom_metadata, OlderFormsAndFlags)
{
	metadata_store md;
	// This tag's text has no gap fields; the pregap is then 0. The 1001 frames pad to 1004, giving
	// 3 extra.
	md.add(CDROM_TRACK_METADATA_TAG, 0, "TRACK:1 TYPE:MODE1 SUBTYPE:NONE FRAMES:1001");
	cdrom_toc toc;
	ASSERT_FALSE(cdrom_parse_metadata(md.finder(), &toc));
	EXPECT_EQ(1u, toc.numtrks);
	EXPECT_EQ(3u, toc.tracks[0].extra_frames);
	EXPECT_EQ(0u, toc.tracks[0].pregap);

	metadata_store gd;
	gd.add(GDROM_OLD_METADATA_TAG, 0, "TRACK:1 TYPE:AUDIO SUBTYPE:NONE FRAMES:300 PAD:4 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0");
	ASSERT_FALSE(cdrom_parse_metadata(gd.finder(), &toc));
	EXPECT_EQ(CD_FLAG_GDROM | CD_FLAG_GDROMLE, toc.flags);
	EXPECT_EQ(4u, toc.tracks[0].pad_frames);

	metadata_store gd2;
	gd2.add(GDROM_TRACK_METADATA_TAG, 0, "TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:300 PAD:0 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0");
	// The same toc is parsed into again, after a parse that set both flags. Finding one flag below
	// shows that the old flags are cleared.
	ASSERT_FALSE(cdrom_parse_metadata(gd2.finder(), &toc));
	EXPECT_EQ(CD_FLAG_GDROM, toc.flags);
	auto const entries = cdrom_metadata_entries(toc);
	ASSERT_EQ(1u, entries.size());
	EXPECT_EQ(GDROM_TRACK_METADATA_TAG, entries[0].tag);
	EXPECT_EQ(gd2.entries.begin()->second, entries[0].data);
}

TEST(cdrom_metadata, NumericTocOfTheOldestForm)
{
	// The block is a track count followed by 99 records of six words: type, subcode type, data
	// size, subcode size, frames and extra frames. It has its full size even for two tracks.
	std::uint32_t words[1 + 99 * 6] = { };
	words[0] = 0x02000000;    // 2, written on a machine of the other byte order
	auto const swap = [](std::uint32_t v) { return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24); };
	std::uint32_t const t1[6] = { CD_TRACK_MODE1, CD_SUB_NONE, 2048, 0, 500, 0 };
	std::uint32_t const t2[6] = { CD_TRACK_AUDIO, CD_SUB_NONE, 2352, 0, 301, 3 };
	for (int i = 0; i < 6; i++)
	{
		// Record k starts at word 1 + 6 * k, so the second track begins at word 7.
		words[1 + i] = swap(t1[i]);
		words[7 + i] = swap(t2[i]);
	}
	metadata_store md;
	md.entries[{ CDROM_OLD_METADATA_TAG, 0 }] = bytes(reinterpret_cast<std::uint8_t *>(words), reinterpret_cast<std::uint8_t *>(words) + sizeof(words));
	cdrom_toc toc;
	test::log_recorder log;
	ASSERT_FALSE(cdrom_parse_metadata(md.finder(), &toc));
	EXPECT_TRUE(log.has("toc->numtrks = 0?!", OSD_OUTPUT_CHANNEL_VERBOSE)) << log.all();
	EXPECT_EQ(2u, toc.numtrks);
	EXPECT_EQ(500u, toc.tracks[0].frames);
	EXPECT_EQ(2352u, toc.tracks[1].data_size);
	EXPECT_EQ(3u, toc.tracks[1].extra_frames);

	// still out of range either way round, or too short
	words[0] = 0xffffffff;
	// The entry holds a copy of the words, so it has to be made again after the change. A count
	// with all bits set is the same in either byte order, so swapping cannot bring it into range.
	md.entries[{ CDROM_OLD_METADATA_TAG, 0 }] = bytes(reinterpret_cast<std::uint8_t *>(words), reinterpret_cast<std::uint8_t *>(words) + sizeof(words));
	testing::internal::CaptureStdout();
	EXPECT_EQ(chdcd_invalid_data(), cdrom_parse_metadata(md.finder(), &toc));
	// 100 bytes cannot hold the 595 words of the block, so the length must be checked before the
	// words are used.
	md.entries[{ CDROM_OLD_METADATA_TAG, 0 }] = bytes(100, 0);
	EXPECT_EQ(chdcd_invalid_data(), cdrom_parse_metadata(md.finder(), &toc));
	md.entries.clear();
	EXPECT_TRUE(cdrom_parse_metadata(md.finder(), &toc));
	testing::internal::GetCapturedStdout();
}

TEST(cdrom_metadata, MalformedTextsAreInvalid)
{
	// Track numbers 0 and 100 lie just outside 1 to 99. The third text would be valid under the
	// older tag, but this one requires the gap fields. The long type starts with a known name, so
	// matching a prefix is not enough.
	char const *const texts[] = {
		"TRACK:0 TYPE:MODE1 SUBTYPE:NONE FRAMES:10 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0",
		"TRACK:100 TYPE:MODE1 SUBTYPE:NONE FRAMES:10 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0",
		"TRACK:1 TYPE:MODE1 SUBTYPE:NONE FRAMES:10",
		"TRACK:1 TYPE:BOGUS SUBTYPE:NONE FRAMES:10 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0",
		"TRACK:1 TYPE:MODE1 SUBTYPE:NONE FRAMES:-10 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0",
		"TRACK:1 TYPE:MODE1 SUBTYPE:NONE FRAMES:10 PREGAP:-1 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0",
		"TRACK:1 TYPE:MODE1_AND_MUCH_MORE SUBTYPE:NONE FRAMES:10 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0",
		"",
	};
	for (char const *text : texts)
	{
		metadata_store md;
		md.add(CDROM_TRACK_METADATA2_TAG, 0, text);
		cdrom_toc toc;
		EXPECT_EQ(chdcd_invalid_data(), cdrom_parse_metadata(md.finder(), &toc)) << text;
	}
}

TEST(cdrom_metadata, WithoutAChd)
{
	cdrom_toc toc;
	// A toc without tracks has nothing to write, so the null CHD does not matter; with one track
	// below it becomes an error.
	EXPECT_FALSE(cdrom_write_metadata(nullptr, &toc));
	toc.numtrks = 1;
	toc.tracks[0].data_size = 2048;
	EXPECT_TRUE(cdrom_write_metadata(nullptr, &toc));
	EXPECT_TRUE(cdrom_parse_metadata(static_cast<chd_file *>(nullptr), &toc));
	EXPECT_EQ(nullptr, cdrom_open(static_cast<chd_file *>(nullptr)));
}

// GF(2^8) by logarithms, apart from the code under test.
struct gf
{
	// The powers are stored twice in a row, so the sum of two exponents, at most 254 + 254 = 508,
	// can be looked up without reducing it.
	std::uint8_t exp[512];
	// Zero has no logarithm and its entry is never set, which is why mul tests for zero first.
	int log[256];
	gf()
	{
		unsigned x = 1;
		for (int i = 0; i < 255; i++)
		{
			exp[i] = exp[i + 255] = std::uint8_t(x);
			log[x] = i;
			x <<= 1;
			// Going past eight bits is reduced by the field polynomial: 0x80 doubled is 0x100, and
			// 0x100 ^ 0x11d leaves 0x1d.
			if (x & 0x100)
				x ^= 0x11d;
		}
	}
	// Multiplies by 2 raised to power, not by a second field element. The power must not be
	// negative.
	std::uint8_t mul(std::uint8_t a, int power) const { return a ? exp[log[a] + power % 255] : 0; }
};

// Both syndromes of every P and Q code word are zero.
bool syndromes_zero(std::uint8_t const *sector)
{
	static gf const f;
	bool const mode2 = sector[15] == 2;
	// In mode 2 the four header bytes count as zero in the parity, so the sector can carry any
	// address there.
	auto const byte = [&](unsigned pos) { return (mode2 && pos >= 12 && pos < 16) ? std::uint8_t(0) : sector[pos]; };
	// The first sum is a plain XOR, the second weights each byte by a power of 2 that falls to 0
	// at the last position. The order of the positions therefore matters, with the two parity
	// bytes at the end.
	auto const check = [&](std::vector<unsigned> const &positions) {
		std::uint8_t s0 = 0, s1 = 0;
		int const n = int(positions.size());
		for (int k = 0; k < n; k++)
		{
			s0 ^= byte(positions[k]);
			s1 ^= f.mul(byte(positions[k]), n - 1 - k);
		}
		return !s0 && !s1;
	};
	// A P word takes one byte from each of 26 rows, 86 bytes apart. Rows 24 and 25 are its parity,
	// starting at 12 + 2 * 43 * 24 = 2076. The two values of b cover the even and odd bytes
	// separately.
	for (unsigned col = 0; col < 43; col++)
		for (unsigned b = 0; b < 2; b++)
		{
			std::vector<unsigned> p;
			for (unsigned m = 0; m < 26; m++)
				p.push_back(12 + 2 * (43 * m + col) + b);
			if (!check(p))
				return false;
		}
	// A Q word runs diagonally, 44 words a step, wrapping at 1118 = 43 * 26. That area includes
	// the P parity, so P has to be computed before Q.
	for (unsigned diag = 0; diag < 26; diag++)
		for (unsigned b = 0; b < 2; b++)
		{
			std::vector<unsigned> q;
			for (unsigned m = 0; m < 43; m++)
				q.push_back(12 + 2 * ((44 * m + 43 * diag) % 1118) + b);
			// The two Q parity bytes lie behind the P area, from byte 2248 and from 2300, and end
			// with the sector at 2351.
			q.push_back(12 + 2 * (1118 + diag) + b);
			q.push_back(12 + 2 * (1144 + diag) + b);
			if (!check(q))
				return false;
		}
	return true;
}

// The same seed gives the same sector on each run. Parity bytes are random too, so the sector does
// not verify until parity has been generated.
bytes random_sector(unsigned mode, unsigned seed)
{
	std::mt19937 rng(seed);
	bytes s(2352);
	for (auto &b : s)
		b = std::uint8_t(rng());
	std::uint8_t const sync[12] = { 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00 };
	std::memcpy(s.data(), sync, 12);
	s[15] = std::uint8_t(mode);
	return s;
}

TEST(cdrom_ecc, GeneratedParityIsACodeWord)
{
	for (unsigned mode : { 1u, 2u })
	{
		for (unsigned seed = 1; seed <= 3; seed++)
		{
			bytes s = random_sector(mode, seed);
			EXPECT_FALSE(ecc_verify(s.data()));
			ecc_generate(s.data());
			EXPECT_TRUE(ecc_verify(s.data())) << mode;
			// Verify and generate could share a mistake and still agree, so the result is also
			// checked by the separate calculation.
			EXPECT_TRUE(syndromes_zero(s.data())) << mode;
		}
	}
}

TEST(cdrom_ecc, HeaderCountsOnlyInMode1)
{
	bytes m2 = random_sector(2, 7);
	ecc_generate(m2.data());
	m2[12] ^= 0x5a;
	EXPECT_TRUE(ecc_verify(m2.data()));
	// Byte 16 is the first one after the header, and there a single changed bit has to be found in
	// mode 2 as well.
	m2[16] ^= 0x01;
	EXPECT_FALSE(ecc_verify(m2.data()));

	bytes m1 = random_sector(1, 7);
	ecc_generate(m1.data());
	m1[12] ^= 0x5a;
	EXPECT_FALSE(ecc_verify(m1.data()));
	// The same XOR again restores the header, so that the damaged parity byte is the one fault
	// left for the last check.
	m1[12] ^= 0x5a;
	// a damaged parity byte is found too
	m1[2351] ^= 0x80;
	EXPECT_FALSE(ecc_verify(m1.data()));
}

TEST(cdrom_ecc, ClearZeroesTheParity)
{
	bytes s = random_sector(1, 9);
	bytes const before = s;
	ecc_clear(s.data());
	// Parity starts at 2076: 172 bytes of P and 104 of Q make up the 276 cleared. The checksum
	// area just before it must stay as it was.
	EXPECT_EQ(bytes(before.begin(), before.begin() + 2076), bytes(s.begin(), s.begin() + 2076));
	EXPECT_EQ(bytes(2352 - 2076, 0), bytes(s.begin() + 2076, s.end()));
}

} // namespace cdrom_test
