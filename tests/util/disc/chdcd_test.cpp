// Description files of CD images: every format's main path, the layouts
// they lead to, and malformed files, which give an error and nothing worse.
#include "util/disc/chdcd.h"

#include "util/disc/chdcd_test_images.h"
#include "util/archive/archive_test_support.h"
#include "support/disc_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <string>

namespace chdcd_test {

// The parser's messages from the message channels, from one capture on.
std::unique_ptr<test::log_recorder> g_messages;
// The old recorder is destroyed before the new one is made. A plain assignment would construct the
// second while the first was still recording, so the two would overlap.
void capture_messages() { g_messages.reset(); g_messages = std::make_unique<test::log_recorder>(); }
// Ends the capture as well as reading it: a second call without a new capture_messages() returns
// an empty string, as does a call when nothing was being captured.
std::string captured_messages()
{
	std::string const all = g_messages ? g_messages->all() : std::string();
	g_messages.reset();
	return all;
}

} // namespace chdcd_test

namespace chdcd_test {

using namespace cdtest;

// The outcomes the tests compare a failed parse with. A parse that worked gives a condition that
// tests false, which is why success is written ASSERT_FALSE(parse(...)) throughout.
std::error_condition const invalid = chdcd_invalid_data();
std::error_condition const unsupported = chdcd_unsupported_format();
std::error_condition const missing = std::errc::no_such_file_or_directory;

// Fixture for the parser tests. Googletest makes a new object for each test, but within one test
// toc and info are shared by successive parses, so the accessors below show what the latest parse
// left there.
class chdcd : public scratch
{
protected:
	cdrom_toc toc;
	chdcd_track_input_info info;

	std::error_condition parse(std::string const &file) { return chdcd_parse_toc(file.c_str(), toc, info); }
	// Counts from zero, while the descriptions count from one: track(0) is TRACK 01. There is no
	// range check, so tests compare toc.numtrks before they look at a track.
	cdrom_track_info const &track(unsigned n) const { return toc.tracks[n]; }
	chdcd_track_input_entry const &input(unsigned n) const { return info.track[n]; }

	// the image file at `p` read as one track of this kind
	void expect_single_track(std::string const &p, std::uint32_t type, std::uint32_t data_size, std::uint32_t count)
	{
		// An ASSERT here leaves only this helper, not the test that called it. A loop over several
		// images therefore goes on to its next case, and the SCOPED_TRACE in the callers tells
		// which one failed.
		ASSERT_FALSE(parse(p));
		ASSERT_EQ(1u, toc.numtrks);
		EXPECT_EQ(type, track(0).track_type);
		EXPECT_EQ(data_size, track(0).data_size);
		EXPECT_EQ(count, track(0).frames);
	}
};

TEST_F(chdcd, CueSheetWithPregapSharingOneFile)
{
	// 60000 frames of 2352 bytes. INDEX 00 of track 2 at 10:00:00 is frame 10 x 60 x 75 = 45000,
	// which ends track 1 and leaves 60000 - 45000 = 15000 frames for track 2.
	std::string const bin = sparse("a.bin", 141'120'000);
	std::string const cue = write("disc.cue",
			"FILE \"a.bin\" BINARY\n"
			"  TRACK 01 MODE2/2352\n"
			"    INDEX 01 00:00:00\n"
			"  TRACK 02 AUDIO\n"
			"    INDEX 00 10:00:00\n"
			"    INDEX 01 10:02:00\n");
	ASSERT_FALSE(parse(cue));
	ASSERT_EQ(2u, toc.numtrks);
	EXPECT_EQ(unsigned(CD_TRACK_MODE2_RAW), track(0).track_type);
	EXPECT_EQ(2352u, track(0).data_size);
	EXPECT_EQ(45000u, track(0).frames);
	EXPECT_EQ(0u, input(0).file_offset);
	EXPECT_EQ(0u, track(0).pregap);
	EXPECT_EQ(bin, input(0).file_name);

	EXPECT_EQ(unsigned(CD_TRACK_AUDIO), track(1).track_type);
	// The gap between INDEX 00 and INDEX 01 is two seconds, 2 x 75 = 150 frames. It lies in the
	// file, so it has a data size and a type of its own, unlike a gap made by PREGAP.
	EXPECT_EQ(150u, track(1).pregap);
	EXPECT_EQ(2352u, track(1).pregap_data_size);
	EXPECT_EQ(unsigned(CD_TRACK_AUDIO), track(1).pregap_type);
	// 45000 x 2352: the track's data begins at INDEX 00, not INDEX 01, so the 15000 frames below
	// include the 150 of the pregap.
	EXPECT_EQ(105'840'000u, input(1).file_offset);
	EXPECT_EQ(15000u, track(1).frames);
	// Audio in a BINARY file is least significant byte first and has to be swapped; the data track
	// of the same file must be left as it is.
	EXPECT_TRUE(input(1).byte_swap);
	EXPECT_FALSE(input(0).byte_swap);
	EXPECT_EQ(unsigned(CD_SUB_NONE), track(1).subcode_type);
	EXPECT_EQ(45000, input(1).index0_frame);
	EXPECT_EQ(45150, input(1).index1_frame);
}

TEST_F(chdcd, FormatIsChosenByTheFileNamesExtension)
{
	write("d.bin", frames(1, 4, 2048));
	// upper-case extension: a CUE sheet
	std::string const cue = write("DISC.CUE", "FILE d.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n");
	ASSERT_FALSE(parse(cue));
	EXPECT_EQ(1u, toc.numtrks);
	EXPECT_EQ(4u, track(0).frames);

	// .toc and anything unknown: cdrdao
	for (char const *name : { "disc.toc", "disc.txt" })
	{
		// The data file holds four frames but the description asks for 00:00:03, so a count of 3
		// shows that the length given in the text was used and not the file's size.
		std::string const t = write(name, "TRACK MODE1\nDATAFILE \"d.bin\" 00:00:00 00:00:03\n");
		ASSERT_FALSE(parse(t)) << name;
		EXPECT_EQ(1u, toc.numtrks) << name;
		EXPECT_EQ(3u, track(0).frames) << name;
	}
}

// Folders named like descriptions of another kind: only the file's own
// extension counts.
TEST_F(chdcd, FolderNamesNeverChooseTheFormat)
{
	struct named_folder { char const *folder; char const *name; bool iso; char const *text; std::uint32_t frames; };
	// Each folder name carries an extension that would select another parser than the file's own.
	// The last case has no extension on the file at all, so it must fall to cdrdao although its
	// folder ends in .cue; its DATAFILE gives no length, hence 0 frames.
	named_folder const cases[] = {
		{ "games.gdi.collection", "demo.cue", false, "FILE d.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n", 4 },
		{ "my.cue.discs", "disc.iso", true, "", 4 },
		{ "x.iso", "disc.toc", false, "TRACK MODE1\nDATAFILE \"d.bin\" 00:00:00 00:00:03\n", 3 },
		{ "set.nrg.d", "DEMO.Cue", false, "FILE \"d.bin\" BINARY\r\n  TRACK 01 MODE1/2048\r\n    INDEX 01 00:00:00\r\n", 4 },
		{ "a.cue", "notes", false, "TRACK MODE1\nDATAFILE d.bin\n", 0 },
	};
	for (auto const &c : cases)
	{
		std::string const folder = std::string(c.folder) + "/";
		// Written for the .iso case too, where the expected input is the image itself: picking up
		// d.bin there would mean the file had been taken for a description.
		std::string const bin = write(folder + "d.bin", frames(2, 4, 2048));
		std::string const file = c.iso ? write(folder + c.name, frames(3, 4, 2048)) : write(folder + c.name, std::string(c.text));
		// Captured only so that a failure can print the parser's messages. The stream behind
		// ASSERT_FALSE is evaluated on failure alone, so after a success the recorder stays until
		// the next capture replaces it.
		capture_messages();
		ASSERT_FALSE(parse(file)) << file << "\n" << captured_messages();
		ASSERT_EQ(1u, toc.numtrks) << file;
		EXPECT_EQ(unsigned(CD_TRACK_MODE1), track(0).track_type) << file;
		EXPECT_EQ(c.frames, track(0).frames) << file;
		EXPECT_EQ(c.iso ? file : bin, input(0).file_name) << file;
	}
}

TEST_F(chdcd, TrackFileIsFoundIgnoringCase)
{
	std::string const bin = write("a.bin", frames(1, 10, 2352));
	std::string const cue = write("disc.cue", "FILE \"A.BIN\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
	ASSERT_FALSE(parse(cue));
	EXPECT_EQ(bin, input(0).file_name);
	EXPECT_EQ(10u, track(0).frames);
	// No folder "sub" is made here: the folder part, even with a backslash, is dropped and the
	// bare name is looked up in the given folder. The result has the spelling found on disk.
	EXPECT_EQ(bin, find_track_file(path(""), "sub\\A.Bin"));
	// Without a match the folder and the name come back joined and unchanged, so the caller still
	// has a path to open and to name in its error.
	EXPECT_EQ(path("") + "none.bin", find_track_file(path(""), "none.bin"));
}

TEST_F(chdcd, WaveTrack)
{
	std::string const w = write("t.wav", wav(frames(2, 100, 2352)));
	std::string const cue = write("disc.cue", "FILE \"t.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
	ASSERT_FALSE(parse(cue));
	ASSERT_EQ(1u, toc.numtrks);
	EXPECT_EQ(unsigned(CD_TRACK_AUDIO), track(0).track_type);
	EXPECT_EQ(100u, track(0).frames);
	// The samples start behind the headers: 12 bytes of RIFF and WAVE, 24 of the fmt chunk with
	// its header, and 8 of the data chunk's header make 44.
	EXPECT_EQ(44u, input(0).file_offset);
	EXPECT_TRUE(input(0).byte_swap);
	EXPECT_EQ(w, input(0).file_name);
}

TEST_F(chdcd, WaveProblemsGiveNoLength)
{
	// The format's fields are the format tag, channels, bits per sample and sample rate, in that
	// order. Each case spoils exactly one of them against the accepted 1, 2, 16, 44100, so the
	// message shows which check refused it.
	struct bad_wav { char const *what; wav_format format; char const *message; };
	bad_wav const cases[] = {
		{ "adpcm", { 2, 2, 16, 44100 }, "unsupported format 2" },
		{ "mono", { 1, 1, 16, 44100 }, "unsupported number of channels 1" },
		{ "rate", { 1, 2, 16, 22050 }, "unsupported samplerate 22050" },
		{ "bits", { 1, 2, 8, 44100 }, "unsupported bits/sample 8" },
	};
	for (auto const &c : cases)
	{
		std::string const w = write(std::string(c.what) + ".wav", wav(frames(2, 1, 2352), c.format));
		std::uint32_t offs = 0;
		capture_messages();
		// A length of 0 is the function's only sign of failure, so the message has to be compared
		// too; otherwise a file refused for the wrong reason would pass.
		EXPECT_EQ(0u, parse_wav_sample(w, &offs)) << c.what;
		EXPECT_NE(std::string::npos, captured_messages().find(c.message)) << c.what;
	}

	struct bad_file { char const *what; bytes data; char const *message; };
	bytes const good = wav(frames(2, 1, 2352));
	// Byte 36 is where the data chunk's header would begin (12 + 24), so the fmt chunk is complete
	// and the search for the data tag is what fails.
	bytes no_data(good.begin(), good.begin() + 36);
	bytes empty_data = wav({});
	empty_data[4] = 100;    // a RIFF length that reaches past the data header
	bytes not_wave = good;
	// Bytes 0 to 3 are the RIFF tag and 4 to 7 its length, so byte 8 is the first letter of WAVE.
	not_wave[8] = 'X';
	// A chunk to be skipped on the way to fmt, with a length near the top of 32 bits. Its body
	// would start at 20, and 20 + 0xfffffff0 wraps to 4 in 32-bit arithmetic, back into the
	// header. The search has to end with an error instead of going round.
	bytes huge_chunk(good.begin(), good.begin() + 12);
	put_text(huge_chunk, "junk");
	put_le32(huge_chunk, 0xfffffff0u);
	bad_file const files[] = {
		{ "short", bytes{ 'R', 'I' }, "unexpected RIFF offset 0" },
		{ "notriff", bytes(16, 'x'), "could not find RIFF header" },
		{ "notwave", not_wave, "could not find WAVE header" },
		{ "nodata", no_data, "could not find data tag" },
		{ "emptydata", empty_data, "empty data block" },
		{ "hugechunk", huge_chunk, "could not find fmt tag" },
	};
	for (auto const &f : files)
	{
		std::string const w = write(std::string(f.what) + ".wav", f.data);
		std::uint32_t offs = 0;
		capture_messages();
		EXPECT_EQ(0u, parse_wav_sample(w, &offs)) << f.what;
		EXPECT_NE(std::string::npos, captured_messages().find(f.message)) << f.what;
	}
	capture_messages();
	// The offset pointer is null here: the open fails before there is an offset to hand back.
	EXPECT_EQ(0u, parse_wav_sample(path("absent.wav"), nullptr));
	EXPECT_NE(std::string::npos, captured_messages().find("could not open"));
}

TEST_F(chdcd, CdrdaoDataFileWithOffsetAndLength)
{
	write("d.bin", frames(1, 200, 2048));
	// Track 1 gives a byte offset and then a length, 2 x 75 = 150 frames. Track 2 gives a start
	// and a length as times, so its offset is 10 x 2352 within its own file. No a.bin is written,
	// and the parse succeeds without it.
	std::string const t = write("disc.toc",
			"CD_ROM\n"
			"TRACK MODE1\n"
			"DATAFILE \"d.bin\" #2352 00:02:00\n"
			"TRACK AUDIO\n"
			"AUDIOFILE \"a.bin\" SWAP 00:00:10 00:00:20\n"
			"START 00:00:05\n");
	ASSERT_FALSE(parse(t));
	ASSERT_EQ(2u, toc.numtrks);
	EXPECT_EQ(2352u, input(0).file_offset);
	EXPECT_EQ(150u, track(0).frames);
	EXPECT_EQ(path("d.bin"), input(0).file_name);
	EXPECT_FALSE(input(0).byte_swap);
	EXPECT_TRUE(input(1).byte_swap);
	EXPECT_EQ(10u * 2352, input(1).file_offset);
	EXPECT_EQ(20u, track(1).frames);
	// START marks where the track proper begins, so the five frames before it become the pregap.
	EXPECT_EQ(5u, track(1).pregap);
}

TEST_F(chdcd, CdrdaoFirstTrackOffsetWithoutTimeBecomesItsLength)
{
	// With no time behind it, the number after # is taken as a size: 20480 / 2048 = 10 frames, and
	// the offset goes back to 0. The description alone gives this result, as no d.bin is written.
	std::string const t = write("disc.toc", "TRACK MODE1\nDATAFILE \"d.bin\" #20480\n");
	ASSERT_FALSE(parse(t));
	EXPECT_EQ(10u, track(0).frames);
	EXPECT_EQ(0u, input(0).file_offset);
}

TEST_F(chdcd, GdiFileWithQuotedName)
{
	write("track01.bin", frames(1, 300, 2352));
	write("My Track.bin", frames(2, 100, 2048));
	write("track03.bin", frames(3, 50, 2352));
	// The columns are track number, start frame, type (4 data, 0 audio), sector size, name and
	// offset. The last row leaves the offset out, which puts its file name directly before the
	// carriage return and line feed.
	std::string const gdi = write("disc.gdi",
			"3\r\n"
			"1 0 4 2352 track01.bin 0\r\n"
			"2 450 4 2048 \"My Track.bin\" 0\r\n"
			"3 45000 0 2352 track03.bin\r\n");
	ASSERT_FALSE(parse(gdi));
	ASSERT_EQ(3u, toc.numtrks);
	EXPECT_EQ(CD_FLAG_GDROM, toc.flags);
	EXPECT_EQ(path("My Track.bin"), input(1).file_name);
	// a name at the end of its line does not take the line end along
	EXPECT_EQ(path("track03.bin"), input(2).file_name);

	EXPECT_EQ(unsigned(CD_TRACK_MODE1_RAW), track(0).track_type);
	// A track reaches up to the start of the next one: 450 frames, of which the file supplies 300
	// and padding the other 150. Track 2 likewise runs from 450 to 45000 with 100 frames of its
	// own, so its padding is 44550 - 100 = 44450.
	EXPECT_EQ(450u, track(0).frames);
	EXPECT_EQ(150u, track(0).pad_frames);
	EXPECT_EQ(unsigned(CD_TRACK_MODE1), track(1).track_type);
	EXPECT_EQ(2048u, track(1).data_size);
	EXPECT_EQ(45000u - 450, track(1).frames);
	EXPECT_EQ(45000u - 550, track(1).pad_frames);
	EXPECT_EQ(unsigned(CD_TRACK_AUDIO), track(2).track_type);
	EXPECT_TRUE(input(2).byte_swap);
	// No track follows to set an end, so the file's own size decides and there is no padding.
	EXPECT_EQ(50u, track(2).frames);
	EXPECT_EQ(45000u, track(2).physical_start);
}

TEST_F(chdcd, GdiFileLongerThanItsRoomIsCutWithoutPadding)
{
	write("t1.bin", frames(1, 300, 2352));
	write("t2.bin", frames(2, 10, 2352));
	std::string const gdi = write("disc.gdi", "2\n1 0 4 2352 t1.bin 0\n2 200 4 2352 t2.bin 0\n");
	ASSERT_FALSE(parse(gdi));
	// The file has 300 frames but track 2 starts at 200. The start wins, and the padding must be
	// held at 0: 200 - 300 in unsigned arithmetic would come out as more than four thousand
	// million frames.
	EXPECT_EQ(200u, track(0).frames);
	EXPECT_EQ(0u, track(0).pad_frames);
}

TEST_F(chdcd, SingleTrackImagesBySize)
{
	struct image { char const *name; std::uint64_t size; std::uint32_t type, data_size, frames; };
	// Apart from the empty image, each size is a multiple of just one sector size, and a sparse
	// file holds zeros, so nothing but the size can decide. The empty image divides by all three
	// sizes and is taken as MODE1 with no frames.
	image const images[] = {
		{ "a.iso", 2048 * 10, CD_TRACK_MODE1, 2048, 10 },
		{ "b.iso", 2336 * 7, CD_TRACK_MODE2, 2336, 7 },
		{ "c.iso", 2'352'000, CD_TRACK_MODE2_RAW, 2352, 1000 },
		{ "d.cdr", 2048 * 3, CD_TRACK_MODE1, 2048, 3 },
		{ "e.toast", 0, CD_TRACK_MODE1, 2048, 0 },
	};
	for (auto const &i : images)
	{
		std::string const p = sparse(i.name, i.size);
		ASSERT_FALSE(parse(p)) << i.name;
		ASSERT_EQ(1u, toc.numtrks);
		EXPECT_EQ(i.type, track(0).track_type) << i.name;
		EXPECT_EQ(i.data_size, track(0).data_size) << i.name;
		EXPECT_EQ(i.frames, track(0).frames) << i.name;
		EXPECT_EQ(p, input(0).file_name);
	}
	// 1000 bytes are no whole number of sectors of any size.
	std::string const odd = sparse("odd.iso", 1000);
	capture_messages();
	EXPECT_EQ(unsupported, parse(odd));
	EXPECT_NE(std::string::npos, captured_messages().find("ERROR: Unrecognized track type"));
	EXPECT_EQ(missing, parse(path("absent.iso")));
}

// Sizes that are whole sectors of more than one kind: 2352 x 128 bytes are
// also 2048-byte sectors, 2352 x 146 bytes 2336-byte ones. The sync that
// opens a raw sector decides; without it, and for sizes of one kind only,
// the size alone does.
TEST_F(chdcd, SingleTrackImageOfSeveralSectorSizesIsRawWhenItStartsWithTheSync)
{
	bytes const sync = { 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00 };
	bytes bad_sync = sync;
	// Only the twelfth byte differs, so a comparison that stopped one byte early would still take
	// this for a raw sector.
	bad_sync[11] = 0xff;
	// every sector of a raw image starts with the sync
	auto const raw = [&sync](std::uint32_t count) {
		bytes b = frames(6, count, 2352);
		for (std::uint32_t f = 0; f < count; f++)
			std::copy(sync.begin(), sync.end(), b.begin() + std::ptrdiff_t(f) * 2352);
		return b;
	};
	struct image { char const *what; bytes head; std::uint64_t size; std::uint32_t type, data_size, frames; };
	// The sizes share the factor 16 (2352 = 16 x 147, 2048 = 16 x 128, 2336 = 16 x 146), so 128
	// raw sectors are as long as 147 of 2048 bytes, and 146 raw ones as long as 147 of 2336. In
	// the last two cases the size is no multiple of 2352, and the sync must not overrule that.
	image const images[] = {
		{ "raw, 128 sectors", raw(128), 2352 * 128, CD_TRACK_MODE2_RAW, 2352, 128 },
		{ "raw, 146 sectors", raw(146), 2352 * 146, CD_TRACK_MODE2_RAW, 2352, 146 },
		{ "raw, 9344 sectors: whole sectors of all three sizes", sync, 2352 * 9344, CD_TRACK_MODE2_RAW, 2352, 9344 },
		{ "no sync, 2352 x 128 bytes", {}, 2352 * 128, CD_TRACK_MODE1, 2048, 147 },
		{ "no sync, 2352 x 146 bytes", {}, 2352 * 146, CD_TRACK_MODE2, 2336, 147 },
		{ "a sync with its last byte wrong", bad_sync, 2352 * 128, CD_TRACK_MODE1, 2048, 147 },
		{ "a sync, size of 2048-byte sectors only", sync, 2048 * 10, CD_TRACK_MODE1, 2048, 10 },
		{ "a sync, size of 2336-byte sectors only", sync, 2336 * 7, CD_TRACK_MODE2, 2336, 7 },
	};
	for (auto const &i : images)
	{
		SCOPED_TRACE(i.what);
		std::string const p = write("disc.iso", i.head);
		// Only the head is written; the resize fills the rest with zeros. The 9344-sector image
		// thus needs just its 12 sync bytes in memory instead of about 22 MB.
		fs::resize_file(p, i.size);
		expect_single_track(p, i.type, i.data_size, i.frames);
	}
}

// 2336 x 64n bytes are also whole 2048-byte sectors. There the volume
// descriptor of sector 16 decides (at 16 x 2336 + 8 behind the subheader,
// or at 16 x 2048), else subheaders whose two copies agree; zeros, which
// agree trivially, keep the 2048-byte reading.
TEST_F(chdcd, SingleTrackImageOfBoth2048And2336ByteSectorsIsReadByItsData)
{
	bytes const cdi_label = { 0x01, 'C', 'D', '-', 'I', ' ', 0x01 };
	bytes const iso_descriptor = { 0x01, 'C', 'D', '0', '0', '1', 0x01 };
	// form 1 data sectors, with a form 2 audio one between each two
	auto const mode2 = [](std::uint32_t count, bytes const &label) {
		// Each stored sector starts with its subheader, four bytes written twice, and the user
		// data follows at offset 8. That is why the label goes to 16 x 2336 + 8 = 37384. An empty
		// label copies nothing and leaves the frame's own bytes there.
		bytes b = frames(4, count, 2336);
		for (std::uint32_t f = 0; f < count; f++)
		{
			bytes const sub = (f & 1) ? bytes{ 0x01, 0x01, 0x64, 0x05 } : bytes{ 0x00, 0x00, 0x08, 0x00 };
			for (int copy = 0; copy < 2; copy++)
				std::copy(sub.begin(), sub.end(), b.begin() + std::ptrdiff_t(f) * 2336 + copy * 4);
		}
		std::copy(label.begin(), label.end(), b.begin() + 16 * 2336 + 8);
		return b;
	};
	// a 2048-byte image: zeros but for its descriptor, as in the system area
	auto const mode1 = [](std::uint32_t count, bytes const &descriptor) {
		bytes b(std::size_t(count) * 2048);
		std::copy(descriptor.begin(), descriptor.end(), b.begin() + 16 * 2048);
		return b;
	};
	// Byte 6 is the third byte of the second copy, so 0x08 becomes 0x09 in sector 16 and its two
	// copies differ. This single sector is enough to turn the whole image back to 2048 bytes.
	bytes uneven = mode2(64, {});
	uneven[16 * 2336 + 6] ^= 0x01;
	// a 2336-byte image cut to a size of 2048-byte sectors only
	bytes cut = mode2(64, cdi_label);
	// 64 sectors are 149,504 bytes; the resize brings the image to 204,800, with zeros behind
	// them. That is 100 x 2048 but no multiple of 2336 (87 sectors take 203,232), so the label at
	// the mode 2 place must not count.
	cut.resize(2048 * 100);
	struct image { char const *what; bytes data; std::uint32_t type, data_size, frames; };
	// 64 x 2336 and 73 x 2048 are both 149,504, so the two readings differ only in their evidence.
	// The case with the descriptor laid over form 1 subheaders sets the order: it stands at 32768,
	// inside the data of 2336-byte sector 14, where it leaves the subheaders intact and still
	// outranks them. The 0xff case shows that two equal copies are not enough if their value
	// cannot be a subheader.
	image const images[] = {
		{ "2336, 64 sectors, CD-i label", mode2(64, cdi_label), CD_TRACK_MODE2, 2336, 64 },
		{ "2336, 128 sectors, CD-i label", mode2(128, cdi_label), CD_TRACK_MODE2, 2336, 128 },
		{ "2336, 64 sectors, ISO descriptor", mode2(64, iso_descriptor), CD_TRACK_MODE2, 2336, 64 },
		{ "2336, 64 sectors, no label, subheaders agree", mode2(64, {}), CD_TRACK_MODE2, 2336, 64 },
		{ "2336, 64 sectors, no label, one subheader uneven", uneven, CD_TRACK_MODE1, 2048, 73 },
		{ "2048, 73 sectors, ISO descriptor", mode1(73, iso_descriptor), CD_TRACK_MODE1, 2048, 73 },
		{ "2048, 146 sectors, ISO descriptor", mode1(146, iso_descriptor), CD_TRACK_MODE1, 2048, 146 },
		{ "2048, 73 sectors, ISO descriptor over form 1 subheaders",
				[&] { bytes b = mode2(64, {}); std::copy(iso_descriptor.begin(), iso_descriptor.end(), b.begin() + 16 * 2048); return b; }(),
				CD_TRACK_MODE1, 2048, 73 },
		{ "2048, 73 sectors, no descriptor, a pattern", frames(5, 73, 2048), CD_TRACK_MODE1, 2048, 73 },
		{ "2048, 146 sectors, no descriptor, a pattern", frames(5, 146, 2048), CD_TRACK_MODE1, 2048, 146 },
		{ "all zeros, 2336 x 64 bytes", bytes(2336 * 64), CD_TRACK_MODE1, 2048, 73 },
		{ "all zeros, 2336 x 128 bytes", bytes(2336 * 128), CD_TRACK_MODE1, 2048, 146 },
		{ "all 0xff, not subheaders though both copies agree", bytes(2336 * 64, 0xff), CD_TRACK_MODE1, 2048, 73 },
		{ "a CD-i label, size of 2048-byte sectors only", cut, CD_TRACK_MODE1, 2048, 100 },
	};
	for (auto const &i : images)
	{
		SCOPED_TRACE(i.what);
		expect_single_track(write("disc.iso", i.data), i.type, i.data_size, i.frames);
		EXPECT_EQ(0u, input(0).file_offset);
	}
}

// Without a volume descriptor, subheaders alone tell a 2336-byte image of
// such a size from a 2048-byte one. 2048-byte data that merely agrees with
// itself here and there (zeros, a fill that repeats every four bytes, a
// single pair of equal words) stays 2048 bytes a sector; images written
// sector by sector as a disc holds them are read as mode 2.
TEST_F(chdcd, SingleTrackImageWithoutDescriptorIsMode2OnlyWhenItsSubheadersSaySo)
{
	// sectors of the demonstration layout, cooked to 2336 bytes
	auto const written = [](std::uint32_t count, std::uint32_t form2_every) {
		// A layout with a data track only, so tracks[0] holds all its sectors. stored_part then
		// reduces each raw sector to the 2336 bytes that such an image keeps. Images built this
		// way have realistic subheaders and data, but no CD-i or ISO label is put in here.
		discw::layout l;
		l.data_frames = count;
		l.audio_frames = 0;
		l.form2_every = form2_every;
		discw::disc const d = discw::make_disc(l);
		bytes b;
		for (bytes const &raw : d.tracks[0].frames)
		{
			bytes const cooked = discw::stored_part(discw::track_kind::mode2, raw, 2336);
			b.insert(b.end(), cooked.begin(), cooked.end());
		}
		return b;
	};
	// Writes the same four bytes at `at` and at `at` + 4, as the two copies of a subheader stand
	// in a sector.
	auto const put_subheader = [](bytes &b, std::size_t at, bytes const &sub) {
		for (std::size_t copy = 0; copy < 2; copy++)
			std::copy(sub.begin(), sub.end(), b.begin() + std::ptrdiff_t(at + copy * 4));
	};
	bytes const data_sub = { 0x00, 0x01, 0x08, 0x00 };
	// a disc's system area left empty: zero subheaders and data up to sector 16
	bytes quiet_start = written(64, 4);
	// Sixteen of the 64 sectors are cleared. Zero subheaders must count neither for nor against
	// mode 2, so the 48 sectors behind them still settle it.
	std::fill(quiet_start.begin(), quiet_start.begin() + 16 * 2336, 0);
	// an audio sector that claims form 1
	bytes audio_form1 = written(64, 0);
	// The third byte has the audio bit but not the form 2 bit, a pair that does not belong
	// together on a disc. One such sector among 64 makes the image read as 2048 bytes, though the
	// other 63 look right.
	put_subheader(audio_form1, 5 * 2336, { 0x01, 0x00, 0x44, 0x00 });

	// zeros and one pair of equal words where a subheader would be
	bytes one_pair(2336 * 64);
	put_subheader(one_pair, 19 * 2336, data_sub);
	// seven such pairs, fewer than the sectors of a disc would show
	bytes sparse_pairs(2336 * 64);
	for (std::size_t sector : { 0, 3, 9, 16, 19, 24, 31 })
		put_subheader(sparse_pairs, sector * 2336, data_sub);
	// a fill of one plausible word over the whole image
	bytes fill(2336 * 128);
	// 2336 is a multiple of 4, so each sector start shows two equal, plausible copies. What sets
	// this apart from the "all form 1 alike" image is that the same word also fills the data, so
	// the match at the sector starts proves nothing.
	for (std::size_t i = 0; i < fill.size(); i++)
		fill[i] = data_sub[i % 4];
	bytes noise(2336 * 64);
	// The fixed seed gives the same bytes on each run and platform, as the standard lays down this
	// generator's sequence; a failure can be repeated.
	std::mt19937 rng(5);
	for (auto &b : noise)
		b = std::uint8_t(rng());

	struct image { char const *what; bytes data; std::uint32_t type, data_size, frames; };
	image const images[] = {
		{ "written, 64 sectors, form 2 every 4th", written(64, 4), CD_TRACK_MODE2, 2336, 64 },
		{ "written, 128 sectors, form 2 every 4th", written(128, 4), CD_TRACK_MODE2, 2336, 128 },
		{ "written, 64 sectors, all form 1 alike", written(64, 0), CD_TRACK_MODE2, 2336, 64 },
		{ "written, 64 sectors, empty up to sector 16", quiet_start, CD_TRACK_MODE2, 2336, 64 },
		{ "written, an audio sector in form 1", audio_form1, CD_TRACK_MODE1, 2048, 73 },
		{ "2048, zeros but one pair of equal words", one_pair, CD_TRACK_MODE1, 2048, 73 },
		{ "2048, zeros but seven pairs of equal words", sparse_pairs, CD_TRACK_MODE1, 2048, 73 },
		{ "2048, a repeated 4-byte word", fill, CD_TRACK_MODE1, 2048, 146 },
		{ "2048, random bytes", noise, CD_TRACK_MODE1, 2048, 73 },
	};
	for (auto const &i : images)
	{
		SCOPED_TRACE(i.what);
		expect_single_track(write("disc.iso", i.data), i.type, i.data_size, i.frames);
	}
}

TEST_F(chdcd, NeroDiscAtOnce)
{
	// track 1: 150 frames of pregap then 10 of MODE1; track 2: 4 of audio
	bytes data = frames(1, 150 + 10, 2048);
	bytes audio = frames(2, 4, 2352);
	data.insert(data.end(), audio.begin(), audio.end());
	std::uint64_t const t1_end = 160 * 2048;
	// A track's row is sector size, mode, then three file offsets: start of the pregap, start of
	// the data and end. For track 1 that gives 150 x 2048 / 2048 = 150 frames of pregap and (160 -
	// 150) = 10 of data. Track 2 has equal first and second offsets, so no pregap.
	std::string const nrg = write("disc.nrg", nero_image(data, { nero_daox(1, {
			{ 2048, 0x0000, 0, 150 * 2048, t1_end },
			{ 2352, 0x0700, t1_end, t1_end, t1_end + 4 * 2352 } }) }));
	ASSERT_FALSE(parse(nrg));
	ASSERT_EQ(2u, toc.numtrks);
	EXPECT_EQ(unsigned(CD_TRACK_MODE1), track(0).track_type);
	EXPECT_EQ(150u, track(0).pregap);
	EXPECT_EQ(10u, track(0).frames);
	EXPECT_EQ(150u * 2048, input(0).file_offset);
	EXPECT_EQ(unsigned(CD_TRACK_AUDIO), track(1).track_type);
	EXPECT_TRUE(input(1).byte_swap);
	EXPECT_EQ(4u, track(1).frames);
	// the audio lies behind track 1's stored pregap and data
	EXPECT_EQ(160u * 2048, input(1).file_offset);
	EXPECT_EQ(nrg, input(1).file_name);
}

TEST_F(chdcd, NeroTrackAtOnceList)
{
	// Five 32-bit words for each track, the first three being the file offset, the length in bytes
	// and the mode. Track 2 starts at 10240 with 3 x 2352 = 7056 bytes in mode 7, which is audio.
	bytes list;
	put_be32(list, 0);
	put_be32(list, 2048 * 5);
	put_be32(list, 0);
	put_be32(list, 0);
	put_be32(list, 0);
	put_be32(list, 2048 * 5);
	put_be32(list, 2352 * 3);
	put_be32(list, 7);
	put_be32(list, 0);
	put_be32(list, 0);
	std::string const nrg = write("disc.nrg", nero_image(frames(1, 10, 2048), { nero_chunk("ETNF", list) }, false));
	ASSERT_FALSE(parse(nrg));
	ASSERT_EQ(2u, toc.numtrks);
	EXPECT_EQ(5u, track(0).frames);
	EXPECT_EQ(0u, track(0).pregap);
	EXPECT_EQ(unsigned(CD_TRACK_AUDIO), track(1).track_type);
	EXPECT_EQ(3u, track(1).frames);
	// The list holds no pregaps, so the parser supplies them: none for the first track and 150
	// frames for the second.
	EXPECT_EQ(150u, track(1).pregap);
	EXPECT_EQ(2048u * 5, input(1).file_offset);
}

TEST_F(chdcd, CueSheetMissingLastFileNamesIt)
{
	write("one.bin", frames(1, 3, 2048));
	std::string const cue = write("disc.cue",
			"FILE one.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
			"FILE two.bin BINARY\nTRACK 02 MODE1/2048\nINDEX 01 00:00:00\n");
	test::log_recorder log;
	EXPECT_EQ(missing, parse(cue));
	EXPECT_TRUE(log.has("ERROR: couldn't find bin file [" + path("two.bin") + "]", OSD_OUTPUT_CHANNEL_ERROR)) << log.all();
	// handed back for the caller's message, and forgotten by the next parse
	EXPECT_EQ(path("two.bin"), info.missing_file);
	write("two.bin", frames(2, 3, 2048));
	// The same sheet parsed again into the same info. A name left over from the failure would make
	// a caller report a file that is now there.
	ASSERT_FALSE(parse(cue));
	EXPECT_EQ("", info.missing_file);
}

// A track file that is there but would not open is named with why, not as
// a file that could not be found.
TEST_F(chdcd, CueSheetTrackFileThatWouldNotOpenSaysWhy)
{
	// A folder under the track file's name exists but cannot be opened as a file, which gives an
	// open error other than "not found" without relying on permissions.
	std::filesystem::create_directories(dir / "two.bin");
	std::string const cue = write("disc.cue", "FILE two.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n");
	test::log_recorder log;
	EXPECT_EQ(std::error_condition(std::errc::is_a_directory), parse(cue));
	EXPECT_TRUE(log.has("ERROR: couldn't open bin file [" + path("two.bin") + "]: Is a directory", OSD_OUTPUT_CHANNEL_ERROR)) << log.all();
	EXPECT_FALSE(log.has("ERROR: couldn't find bin file [" + path("two.bin") + "]", OSD_OUTPUT_CHANNEL_ERROR)) << log.all();
	EXPECT_EQ(path("two.bin"), info.missing_file);
}

TEST_F(chdcd, MotorolaAudioIsAlreadyMostSignificantByteFirst)
{
	write("a.bin", frames(1, 3, 2352));
	write("b.bin", frames(2, 3, 2352));
	// The byte order belongs to the FILE line and holds for the tracks under it, so track 2 is
	// also left unswapped, until the next FILE sets it anew for track 3.
	std::string const cue = write("disc.cue",
			"FILE a.bin MOTOROLA\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:00:01\n"
			"FILE b.bin BINARY\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n");
	ASSERT_FALSE(parse(cue));
	EXPECT_FALSE(input(0).byte_swap);
	EXPECT_FALSE(input(1).byte_swap);
	EXPECT_TRUE(input(2).byte_swap);
}

TEST_F(chdcd, TracksOfOneFileAmongSeveralFiles)
{
	// a.bin holds tracks 1 and 2, b.bin tracks 3 and 4
	write("a.bin", frames(1, 10 + 20, 2048));
	write("b.bin", frames(2, 5 + 7, 2352));
	std::string const cue = write("disc.cue",
			"FILE a.bin BINARY\n"
			"TRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
			"TRACK 02 MODE1/2048\nINDEX 01 00:00:10\n"
			"FILE b.bin BINARY\n"
			"TRACK 03 AUDIO\nINDEX 01 00:00:00\n"
			"TRACK 04 AUDIO\nINDEX 01 00:00:05\n");
	ASSERT_FALSE(parse(cue));
	ASSERT_EQ(4u, toc.numtrks);
	EXPECT_EQ(10u, track(0).frames);
	EXPECT_EQ(0u, input(0).file_offset);
	// The last track of a file has no successor in it, so its length comes from the file's size:
	// 30 - 10 = 20 here, and 12 - 5 = 7 for track 4. Offsets start again from 0 in the second
	// file.
	EXPECT_EQ(20u, track(1).frames);
	EXPECT_EQ(10u * 2048, input(1).file_offset);
	EXPECT_EQ(5u, track(2).frames);
	EXPECT_EQ(0u, input(2).file_offset);
	EXPECT_EQ(7u, track(3).frames);
	EXPECT_EQ(5u * 2352, input(3).file_offset);
}

TEST_F(chdcd, CuePregapPostgapAndSubcode)
{
	// A frame takes 2144 bytes here, so the file is 21,440 bytes long. The count of 10 comes out
	// only if the subcode is added to the sector size; divided by 2048 it would not be whole.
	write("d.bin", frames(1, 10, 2048 + 96));
	// POSTGAP stands on a last line without a line end, which must be read like the others.
	std::string const cue = write("disc.cue",
			"REM a comment\n"
			"FILE d.bin BINARY\nTRACK 01 MODE1/2048 RW\nPREGAP 00:02:00\nINDEX 01 00:00:00\nPOSTGAP 00:00:30");
	ASSERT_FALSE(parse(cue));
	EXPECT_EQ(150u, track(0).pregap);
	// PREGAP asks for silence that is not in the file, so its data size is 0 although its length
	// is 150 frames.
	EXPECT_EQ(0u, track(0).pregap_data_size);
	EXPECT_EQ(30u, track(0).postgap);
	EXPECT_EQ(unsigned(CD_SUB_NORMAL), track(0).subcode_type);
	EXPECT_EQ(96u, track(0).subcode_size);
	EXPECT_EQ(10u, track(0).frames);
}

TEST_F(chdcd, EmptyCueSheetHasNoTracks)
{
	std::string const cue = write("disc.cue", "REM nothing here\n");
	// A sheet without tracks is no error in itself; an empty GDI file is one, as the malformed
	// cases below show.
	ASSERT_FALSE(parse(cue));
	EXPECT_EQ(0u, toc.numtrks);
}

TEST_F(chdcd, GdromCueSheet)
{
	write("t1.bin", frames(1, 300, 2352));
	// 150 frames of pregap stored in the file, then 500 of audio.
	write("t2.bin", frames(2, 150 + 500, 2352));
	write("t3.bin", frames(3, 1000, 2352));
	std::string const cue = write("disc.cue",
			"REM SINGLE-DENSITY AREA\n"
			"FILE \"t1.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
			"FILE \"t2.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n"
			"REM HIGH-DENSITY AREA\n"
			"FILE \"t3.bin\" BINARY\n  TRACK 03 MODE1/2352\n    INDEX 01 00:00:00\n");
	EXPECT_TRUE(chdcd_is_gdicue(cue.c_str()));
	ASSERT_FALSE(parse(cue));
	ASSERT_EQ(3u, toc.numtrks);
	EXPECT_EQ(CD_FLAG_GDROM, toc.flags);
	EXPECT_EQ(0u, track(0).density_area);
	EXPECT_EQ(1u, track(2).density_area);
	// track 1 runs on into track 2's pregap
	EXPECT_EQ(300u + 150, track(0).frames);
	EXPECT_EQ(150u, track(0).pad_frames);
	// track 2: its stored pregap is skipped in its file, and it is padded up to the high-density area
	EXPECT_EQ(150u * 2352, input(1).file_offset);
	EXPECT_EQ(450u, track(1).physical_start);
	// The high-density area starts at frame 45000, so track 2, starting at 450, gets 44550 frames.
	// Its file supplies 500 of them after the skipped pregap, and 44050 are padding.
	EXPECT_EQ(45000u - 450, track(1).frames);
	EXPECT_EQ(45000u - 450 - 500, track(1).pad_frames);
	EXPECT_EQ(0u, track(1).pregap);
	EXPECT_EQ(45000u, track(2).physical_start);
	EXPECT_EQ(1000u, track(2).frames);

	// One density remark alone does not make a GD-ROM sheet, and a file that cannot be opened is
	// answered with false.
	std::string const plain = write("plain.cue", "REM SINGLE-DENSITY AREA\nFILE t1.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
	EXPECT_FALSE(chdcd_is_gdicue(plain.c_str()));
	EXPECT_FALSE(chdcd_is_gdicue(path("absent.cue").c_str()));
}

// The name matters as much as the text: its extension picks the parser that is to refuse it.
struct bad_description
{
	char const *name;
	char const *text;
	std::error_condition expected;
};

TEST_F(chdcd, MalformedDescriptionsAreErrors)
{
	write("d.bin", frames(1, 20, 2048));
	write("junk.wav", bytes(64, 'x'));
	std::string const long_line(5000, 'A');
	// Some cases are about numbers. c10 asks for 500000 x 4500 = 2,250,000,000 frames, above the
	// 2,147,483,647 of a signed 32-bit value. c17 starts track 2 at frame 30 of a file with 20.
	// c11 and c13 have indexes that run backwards and would give negative lengths. t6 is well
	// formed, but 30000 minutes of 2048-byte sectors lie some 276 GB into the file, so it counts
	// as unsupported, not invalid.
	bad_description const cases[] = {
		// CUE sheets
		{ "c1.cue", "INDEX 01 00:00:00\n", invalid },
		{ "c2.cue", "FILE d.bin BINARY\nPREGAP 00:02:00\nTRACK 01 MODE1/2048\n", invalid },
		{ "c3.cue", "FILE d.bin BINARY\nTRACK 00 MODE1/2048\n", invalid },
		{ "c4.cue", "FILE d.bin BINARY\nTRACK 100 MODE1/2048\n", invalid },
		{ "c5.cue", "FILE d.bin BINARY\nTRACK one MODE1/2048\n", invalid },
		{ "c6.cue", "FILE d.bin BINARY\nTRACK 01 MODE9/2048\n", unsupported },
		{ "c7.cue", "FILE d.bin FLAC\nTRACK 01 MODE1/2048\n", unsupported },
		{ "c8.cue", "FILE d.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 -1:00:00\n", invalid },
		{ "c9.cue", "FILE d.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 99999999999:00:00\n", invalid },
		{ "c10.cue", "FILE d.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 500000:00:00\n", invalid },
		{ "c11.cue", "FILE d.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 00 00:00:10\nINDEX 01 00:00:00\n", invalid },
		{ "c12.cue", "FILE d.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\nTRACK 02 MODE1/2048\n", invalid },
		{ "c13.cue", "FILE d.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:10\nTRACK 02 MODE1/2048\nINDEX 01 00:00:05\n", invalid },
		{ "c14.cue", "FILE junk.wav WAVE\nTRACK 01 AUDIO\n", invalid },
		{ "c15.cue", "FILE d.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\nTRACK 03 MODE1/2048\nINDEX 01 00:00:10\n", invalid },
		{ "c16.cue", "FILE gone.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n", missing },
		{ "c17.cue", "FILE d.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\nTRACK 02 MODE1/2048\nINDEX 01 00:00:30\n", invalid },
		// GDI files
		{ "g1.gdi", "", invalid },
		{ "g2.gdi", "100\n", invalid },
		{ "g3.gdi", "x\n", invalid },
		{ "g4.gdi", "2\n1 0 4 2048 d.bin 0\n", invalid },
		{ "g5.gdi", "1\n1 0 4 0 d.bin 0\n", invalid },
		{ "g6.gdi", "1\n0 0 4 2048 d.bin 0\n", invalid },
		{ "g7.gdi", "1\n100 0 4 2048 d.bin 0\n", invalid },
		{ "g8.gdi", "1\n1 0 4 2336 d.bin 0\n", unsupported },
		{ "g9.gdi", "1\n1 0 4\n", invalid },
		{ "g10.gdi", "2\n1 500 4 2048 d.bin 0\n2 100 4 2048 d.bin 0\n", invalid },
		{ "g11.gdi", "1\n1 -5 4 2048 d.bin 0\n", invalid },
		// cdrdao TOC files
		{ "t1.toc", "DATAFILE d.bin\n", invalid },
		{ "t2.toc", "START 00:02:00\n", invalid },
		{ "t3.toc", "TRACK MODE7\n", unsupported },
		{ "t4.toc", "TRACK MODE1\nDATAFILE d.bin #99999999999\n", invalid },
		{ "t5.toc", "TRACK MODE1\nDATAFILE d.bin 00:00:00 5:-3\n", invalid },
		{ "t6.toc", "TRACK MODE1\nDATAFILE d.bin 30000:00:00 00:00:01\n", unsupported },
	};
	for (auto const &c : cases)
	{
		std::string const p = write(c.name, std::string(c.text));
		// Made after the write and new for each case, so a message from an earlier case cannot
		// satisfy the check for "ERROR".
		test::log_recorder log;
		std::error_condition const err = parse(p);
		std::string const out = log.all();
		EXPECT_EQ(c.expected, err) << c.name << ": " << err.message();
		EXPECT_NE(std::string::npos, out.find("ERROR")) << c.name;
	}

	// One track more than the 99 a CD can have, to show that the parser stops before it runs past
	// the track table.
	std::string toc100;
	for (int i = 0; i < 100; i++)
		toc100 += "TRACK MODE1\n";
	capture_messages();
	EXPECT_EQ(invalid, parse(write("many.toc", toc100)));
	EXPECT_NE(std::string::npos, captured_messages().find(path("many.toc")));

	// the problems beyond the formats' own messages name the description
	for (char const *name : { "c1.cue", "c3.cue", "c11.cue", "g2.gdi", "g4.gdi", "g6.gdi", "t1.toc", "t2.toc" })
	{
		capture_messages();
		// Parses the files the loop above left in the folder, so this has to stay behind it. The
		// message must begin with "ERROR: " and hold the description's full path in brackets.
		EXPECT_EQ(invalid, parse(path(name))) << name;
		std::string const out = captured_messages();
		EXPECT_EQ(0u, out.find("ERROR: ")) << out;
		EXPECT_NE(std::string::npos, out.find("[" + path(name) + "]")) << out;
	}

	// lines beyond the length limit are cut into pieces, none of which is a keyword
	EXPECT_FALSE(parse(write("long.cue", long_line + "\n" + long_line)));
	EXPECT_EQ(0u, toc.numtrks);

	// the open error of the description itself passes through
	EXPECT_EQ(missing, parse(path("absent.cue")));
	EXPECT_EQ(missing, parse(path("absent.gdi")));
	EXPECT_EQ(missing, parse(path("absent.toc")));
	EXPECT_EQ(missing, parse(path("absent.nrg")));
}

TEST_F(chdcd, MalformedNeroImagesAreErrors)
{
	bytes const data = frames(1, 4, 2048);
	// Hides the fixture's track() within this test. The row has no pregap and ends at 8192, the
	// size of the four frames in `data`, so only the size or mode passed in can be at fault.
	auto track = [](unsigned size, unsigned mode) { return nero_dao_track{ size, mode, 0, 0, 4 * 2048 }; };
	bytes high = nero_image(data, { nero_daox(1, { track(2048, 0) }) });
	// The image ends with the 64-bit big-endian offset of its chunk chain, so this is the topmost
	// byte and the offset grows to 2^56 or more.
	high[high.size() - 8] = 1;   // high half of the chain offset
	bytes not_nero(64, 'z');
	bytes past = nero_image(data, {});
	// The lowest byte of the chain offset. The chain starts right behind the data, at 8192 =
	// 0x2000; now it is 0x20ff, past the end of this short file.
	past[past.size() - 1] = 0xff;
	bytes no_end = data;
	put_text(no_end, "NER5");
	// An offset of 0 sends the search for chunks into the sector data, where no end chunk stands.
	// It has to stop with an error at the end of the file.
	put_be64(no_end, 0);
	bytes huge = nero_image(data, { nero_chunk("CUES", bytes(4, 0)) });
	// The length follows the four letters of the chunk's tag; its top byte turns 4 into
	// 0x7f000004, over two thousand million bytes.
	huge[data.size() + 4] = 0x7f;    // chunk length far past the end
	struct bad_nero { char const *name; bytes image; std::error_condition expected; char const *message; };
	// The "order" and "many" images hold one track row but pass a track number of 2 or 150 beside
	// it. "back" puts the start of its data (50) before that of its pregap (100), which would make
	// the pregap negative. The twelve bytes in "taomode" are offset 0, length 2048 and mode 5.
	bad_nero const cases[] = {
		{ "high.nrg", high, unsupported, "ERROR: File size is > 4GB, this version of QUARVIN cannot handle it." },
		{ "not.nrg", not_nero, unsupported, "ERROR: Not a Nero image!" },
		{ "tiny.nrg", bytes{ 1, 2, 3 }, unsupported, "ERROR: Not a Nero image!" },
		{ "past.nrg", past, invalid, "ERROR" },
		{ "noend.nrg", no_end, invalid, "ERROR" },
		{ "huge.nrg", huge, invalid, "ERROR" },
		{ "order.nrg", nero_image(data, { nero_daox(3, { track(2048, 0) }, 2) }), invalid, "ERROR" },
		{ "zero.nrg", nero_image(data, { nero_daox(0, { track(2048, 0) }) }), invalid, "ERROR" },
		{ "many.nrg", nero_image(data, { nero_daox(1, { track(2048, 0) }, 150) }), invalid, "ERROR" },
		{ "size0.nrg", nero_image(data, { nero_daox(1, { track(0, 0) }) }), invalid, "ERROR" },
		{ "back.nrg", nero_image(data, { nero_daox(1, { { 2048, 0, 100, 50, 4 * 2048 } }) }), invalid, "ERROR" },
		{ "form1.nrg", nero_image(data, { nero_daox(1, { track(2048, 0x0300) }) }), unsupported, "ERROR: Mode 2 Form 1 tracks not supported" },
		{ "raw.nrg", nero_image(data, { nero_daox(1, { track(2048, 0x0500) }) }), unsupported, "ERROR: Raw data tracks not supported" },
		{ "rawsub.nrg", nero_image(data, { nero_daox(1, { track(2048, 0x0f00) }) }), unsupported, "ERROR: Raw data tracks with sub-channel not supported" },
		{ "audsub.nrg", nero_image(data, { nero_daox(1, { track(2048, 0x1000) }) }), unsupported, "ERROR: Audio tracks with sub-channel not supported" },
		{ "m2sub.nrg", nero_image(data, { nero_daox(1, { track(2048, 0x1100) }) }), unsupported, "ERROR: Raw Mode 2 Form 1 tracks with sub-channel not supported" },
		{ "what.nrg", nero_image(data, { nero_daox(1, { track(2048, 0x4200) }) }), unsupported, "ERROR: Unknown track type 4200, contact VORNDEV!" },
		{ "none.nrg", nero_image(data, {}), unsupported, "ERROR: No supported tracks found" },
		{ "taomode.nrg", nero_image(data, { nero_chunk("TINF", bytes{ 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 5 }) }), unsupported, "ERROR: Unsupported track-at-once track type 5" },
	};
	for (auto const &c : cases)
	{
		std::string const p = write(c.name, c.image);
		capture_messages();
		std::error_condition const err = parse(p);
		std::string const out = captured_messages();
		EXPECT_EQ(c.expected, err) << c.name << ": " << err.message();
		EXPECT_NE(std::string::npos, out.find(c.message)) << c.name << ": " << out;
	}
}

TEST_F(chdcd, TypeStringsOfTheDescriptions)
{
	// 4704 bytes are no whole number of most of the sector sizes below. The parse must still
	// succeed, as type and size come from the text and not from the file.
	write("d.bin", frames(1, 2, 2352));
	struct type_case { char const *text; std::uint32_t type, size; };
	type_case const cases[] = {
		{ "MODE1", CD_TRACK_MODE1, 2048 }, { "MODE1/2048", CD_TRACK_MODE1, 2048 },
		{ "MODE1_RAW", CD_TRACK_MODE1_RAW, 2352 }, { "MODE1/2352", CD_TRACK_MODE1_RAW, 2352 }, { "CDI/2352", CD_TRACK_MODE1_RAW, 2352 },
		{ "MODE2", CD_TRACK_MODE2, 2336 }, { "MODE2/2336", CD_TRACK_MODE2, 2336 },
		{ "MODE2_FORM1", CD_TRACK_MODE2_FORM1, 2048 }, { "MODE2/2048", CD_TRACK_MODE2_FORM1, 2048 },
		{ "MODE2_FORM2", CD_TRACK_MODE2_FORM2, 2324 }, { "MODE2/2324", CD_TRACK_MODE2_FORM2, 2324 },
		{ "MODE2_FORM_MIX", CD_TRACK_MODE2_FORM_MIX, 2336 },
		{ "MODE2_RAW", CD_TRACK_MODE2_RAW, 2352 }, { "MODE2/2352", CD_TRACK_MODE2_RAW, 2352 },
		{ "AUDIO", CD_TRACK_AUDIO, 2352 },
	};
	for (auto const &c : cases)
	{
		// Rewrites the same sheet for each spelling; only the type differs, so a failure is down
		// to the type string named in the message.
		std::string const cue = write("t.cue", std::string("FILE d.bin BINARY\nTRACK 01 ") + c.text + "\nINDEX 01 00:00:00\n");
		ASSERT_FALSE(parse(cue)) << c.text;
		EXPECT_EQ(c.type, track(0).track_type) << c.text;
		EXPECT_EQ(c.size, track(0).data_size) << c.text;
	}
	// case matters
	capture_messages();
	EXPECT_EQ(unsupported, parse(write("t.cue", std::string("FILE d.bin BINARY\nTRACK 01 audio\n"))));
	EXPECT_NE(std::string::npos, captured_messages().find("ERROR: Unknown track type [audio].  Contact VORNDEV."));
}

TEST_F(chdcd, BigEndianReaders)
{
	// Fourteen bytes, used up by one read each of 2, 4 and 8 bytes. Each read goes on where the
	// one before stopped, so a reader that took the wrong number of bytes would also spoil the
	// values after it.
	bytes const b{ 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06 };
	util::core_file::ptr f;
	ASSERT_FALSE(util::core_file::open_ram(b.data(), b.size(), OPEN_FLAG_READ, f));
	EXPECT_EQ(0x1234u, read_uint16(*f));
	EXPECT_EQ(0x56789abcu, read_uint32(*f));
	EXPECT_EQ(0xdef0010203040506ull, read_uint64(*f));
}

} // namespace chdcd_test
