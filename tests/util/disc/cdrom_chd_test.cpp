// CD images in CHD form, built at test time: the frame layout with the CHD
// padding, logical and physical reads of data and audio tracks, subcode,
// and the refusals of CHDs that are not CDs, lack their metadata or hold a
// damaged hunk.
#include "util/disc/cdrom.h"

#include "util/disc/chd.h"
#include "util/archive/archive_test_support.h"
#include "util/disc/cdrom_ptr.h"
#include "util/disc/chd_test_support.h"
#include "util/files/core_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace cdrom_chd_test {

using namespace chdtest;

// Track 1: MODE1_RAW, 101 frames behind a 150-frame pregap that is not
// stored (3 frames of CHD padding). Track 2: AUDIO with a stored 10-frame
// pregap, 40 frames in all. Track 3: MODE1 with subcode, 9 frames (3 of
// padding). 156 CHD frames, 4 to a hunk.
constexpr std::uint32_t CHD_FRAMES = 156;

char const *const disc_metadata[] = {
	"TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:101 PREGAP:150 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0",
	"TRACK:2 TYPE:AUDIO SUBTYPE:NONE FRAMES:40 PREGAP:10 PGTYPE:VAUDIO PGSUB:NONE POSTGAP:0",
	"TRACK:3 TYPE:MODE1 SUBTYPE:RW FRAMES:9 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0",
};

// CHD frame k of the disc: mode 1 sectors with parity in track 1, samples
// elsewhere (padding frames too).
bytes disc_frame(std::uint32_t k)
{
	return cd_frame(k, k < 101, 1000 + k);
}

v5_image disc_image(std::uint32_t const (&codecs)[4], std::vector<std::uint8_t> const &types)
{
	v5_image image;
	image.hunk_bytes = CD_FRAME_SIZE * 4;
	image.unit_bytes = CD_FRAME_SIZE;
	for (std::uint32_t k = 0; k < CHD_FRAMES; k++)
	{
		bytes const f = disc_frame(k);
		image.data.insert(image.data.end(), f.begin(), f.end());
	}
	std::memcpy(image.codecs, codecs, sizeof(image.codecs));
	for (std::size_t h = 0; !types.empty() && h < CHD_FRAMES / 4; h++)
		image.map.push_back({ types[h % types.size()] });
	for (std::uint32_t i = 0; i < std::size(disc_metadata); i++)
		image.metadata.push_back(text_meta(tag("CHT2"), disc_metadata[i]));
	return image;
}

bytes part(bytes const &frame, std::size_t offset, std::size_t length)
{
	return bytes(frame.begin() + offset, frame.begin() + offset + length);
}

bytes read(cdrom_file *cd, std::uint32_t frame, std::uint32_t type, std::uint32_t length, bool phys = false)
{
	bytes b(length, 0xee);
	if (!cdrom_read_data(cd, frame, b.data(), type, phys))
		return {};
	return b;
}

struct codec_case
{
	char const *name;
	std::uint32_t codecs[4];
	std::vector<std::uint8_t> types;
};

void PrintTo(codec_case const &c, std::ostream *os)
{
	*os << c.name;
}

class cdrom_chd : public testing::TestWithParam<codec_case> {};

TEST_P(cdrom_chd, LayoutCarriesTheChdPadding)
{
	codec_case const &c = GetParam();
	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, write_v5(disc_image(c.codecs, c.types)).file));
	cd_ptr cd(cdrom_open(&chd));
	ASSERT_TRUE(cd);
	EXPECT_EQ(&chd, cdrom_get_chd(cd.get()));
	ASSERT_EQ(3, cdrom_get_last_track(cd.get()));

	struct expect { std::uint32_t logical, physical, chd, extra; };
	expect const rows[] = {
		{ 150, 0, 0, 3 },
		{ 261, 101, 104, 0 },
		{ 291, 141, 144, 3 },
		{ 300, 150, 156, 0 },    // lead-out: the running totals
	};
	cdrom_toc const *toc = cdrom_get_toc(cd.get());
	for (std::uint32_t t = 0; t < 4; t++)
	{
		SCOPED_TRACE(t);
		EXPECT_EQ(rows[t].logical, toc->tracks[t].logical_start);
		EXPECT_EQ(rows[t].physical, toc->tracks[t].physical_start);
		EXPECT_EQ(rows[t].chd, toc->tracks[t].chd_start);
		EXPECT_EQ(rows[t].extra, toc->tracks[t].extra_frames);
	}
	EXPECT_EQ(0u, toc->tracks[3].logical_frames);
	EXPECT_EQ(300u, cdrom_get_track_start(cd.get(), CD_LEADOUT_TRACK));
	EXPECT_EQ(0u, cdrom_get_track(cd.get(), 260));
	EXPECT_EQ(1u, cdrom_get_track(cd.get(), 261));
	EXPECT_EQ(2u, cdrom_get_track(cd.get(), 299));
	EXPECT_EQ(0x14, cdrom_get_adr_control(cd.get(), 0));
	EXPECT_EQ(0x10, cdrom_get_adr_control(cd.get(), 1));
}

TEST_P(cdrom_chd, LogicalAndPhysicalReadsFindTheirFrames)
{
	codec_case const &c = GetParam();
	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, write_v5(disc_image(c.codecs, c.types)).file));
	cd_ptr cd(cdrom_open(&chd));
	ASSERT_TRUE(cd);

	struct row { std::uint32_t frame; bool phys; std::uint32_t type; std::uint32_t chd_frame; std::uint32_t length; };
	row const rows[] = {
		{ 150, false, CD_TRACK_MODE1_RAW, 0, 2352 },
		{ 250, false, CD_TRACK_MODE1_RAW, 100, 2352 },
		// behind track 1 lies track 2's stored pregap, not track 1's padding
		{ 251, false, CD_TRACK_AUDIO, 104, 2352 },
		{ 260, false, CD_TRACK_AUDIO, 113, 2352 },
		{ 261, false, CD_TRACK_AUDIO, 114, 2352 },
		{ 290, false, CD_TRACK_RAW_DONTCARE, 143, 2352 },
		{ 291, false, CD_TRACK_MODE1, 144, 2048 },
		{ 299, false, CD_TRACK_MODE1, 152, 2048 },
		{ 0, true, CD_TRACK_MODE1_RAW, 0, 2352 },
		{ 100, true, CD_TRACK_MODE1_RAW, 100, 2352 },
		{ 101, true, CD_TRACK_AUDIO, 104, 2352 },     // physical: the pregap is not skipped
		{ 141, true, CD_TRACK_MODE1, 144, 2048 },
	};
	for (row const &r : rows)
	{
		SCOPED_TRACE(std::to_string(r.frame) + (r.phys ? " phys" : ""));
		EXPECT_EQ(part(disc_frame(r.chd_frame), 0, r.length), read(cd.get(), r.frame, r.type, r.length, r.phys));
	}

	// the pregap that is not stored reads as zeros
	EXPECT_EQ(bytes(2352, 0), read(cd.get(), 100, CD_TRACK_MODE1_RAW, 2352));
	// cooked user data of the raw sectors
	EXPECT_EQ(part(disc_frame(5), 16, 2048), read(cd.get(), 155, CD_TRACK_MODE1, 2048));
	EXPECT_EQ(part(disc_frame(5), 16, 2336), read(cd.get(), 155, CD_TRACK_MODE2, 2336));
	// a MODE1 track as raw sectors: header from the frame number itself
	bytes const raw = read(cd.get(), 291, CD_TRACK_MODE1_RAW, 2352);
	ASSERT_EQ(2352u, raw.size());
	std::uint8_t const header[16] = { 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x03, 0x66, 0x01 };
	EXPECT_EQ(0, std::memcmp(header, raw.data(), 16));
	EXPECT_EQ(part(disc_frame(144), 0, 2048), part(raw, 16, 2048));
	// a form the track cannot give
	EXPECT_TRUE(read(cd.get(), 261, CD_TRACK_MODE1, 2048).empty());
	// past the lead-out the frame is its own CHD index: beyond the image
	EXPECT_TRUE(read(cd.get(), 300, CD_TRACK_RAW_DONTCARE, 2352).empty());
}

TEST_P(cdrom_chd, SubcodeFollowsTheStoredData)
{
	codec_case const &c = GetParam();
	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, write_v5(disc_image(c.codecs, c.types)).file));
	cd_ptr cd(cdrom_open(&chd));
	ASSERT_TRUE(cd);

	bytes sub(96, 0xee);
	ASSERT_EQ(1, cdrom_read_subcode(cd.get(), 295, sub.data()));
	EXPECT_EQ(part(disc_frame(148), 2048, 96), sub);
	ASSERT_EQ(1, cdrom_read_subcode(cd.get(), 142, sub.data(), true));
	EXPECT_EQ(part(disc_frame(145), 2048, 96), sub);
	// tracks without subcode
	EXPECT_EQ(0, cdrom_read_subcode(cd.get(), 200, sub.data()));
	EXPECT_EQ(0, cdrom_read_subcode(cd.get(), 270, sub.data()));
}

INSTANTIATE_TEST_SUITE_P(Codecs, cdrom_chd, testing::Values(
		codec_case{ "cdzl", { tag("cdzl") }, {} },
		codec_case{ "cdlz", { tag("cdlz") }, {} },
		codec_case{ "cdfl", { tag("cdfl") }, {} },
		codec_case{ "mixed", { tag("cdzl"), tag("cdlz"), tag("cdfl") }, { 0, 1, 2, 4 } },
		codec_case{ "stored", { }, {} }),
		[] (testing::TestParamInfo<codec_case> const &info) { return std::string(info.param.name); });

// A one-track CHD of the given geometry and metadata.
bytes small_chd(std::uint32_t hunk_bytes, std::uint32_t unit_bytes, std::vector<meta_entry> metadata, std::uint32_t codec = tag("cdzl"))
{
	v5_image image;
	image.hunk_bytes = hunk_bytes;
	image.unit_bytes = unit_bytes;
	for (std::uint32_t k = 0; k < 8; k++)
	{
		bytes const f = cd_frame(k, false, 7 + k);
		image.data.insert(image.data.end(), f.begin(), f.end());
	}
	image.codecs[0] = codec;
	image.metadata = std::move(metadata);
	return write_v5(image).file;
}

meta_entry one_track(char const *type = "AUDIO", unsigned frames = 8)
{
	return text_meta(tag("CHT2"), std::string("TRACK:1 TYPE:") + type + " SUBTYPE:NONE FRAMES:" + std::to_string(frames) + " PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0");
}

TEST(cdrom_chd_refusals, ChdsThatAreNotCdsGiveNoFile)
{
	// the track counts are kept small enough for the reader's own check of
	// the tracks against the image size
	struct geometry { char const *name; std::uint32_t hunk, unit, codec, frames; };
	geometry const cases[] = {
		{ "hard disk", 4096, 512, tag("zlib"), 4 },
		{ "unit is the hunk", CD_FRAME_SIZE * 2, CD_FRAME_SIZE * 2, tag("cdzl"), 2 },
		{ "half-frame units", CD_FRAME_SIZE * 2, CD_FRAME_SIZE / 2, tag("cdzl"), 8 },
		{ "hunk of a frame and a half", CD_FRAME_SIZE * 3 / 2, CD_FRAME_SIZE / 2, tag("zlib"), 8 },
	};
	for (geometry const &g : cases)
	{
		chd_file chd;
		ASSERT_FALSE(open_bytes(chd, small_chd(g.hunk, g.unit, { one_track("AUDIO", g.frames) }, g.codec))) << g.name;
		EXPECT_EQ(nullptr, cdrom_open(&chd)) << g.name;
	}
	EXPECT_EQ(nullptr, cdrom_open(static_cast<chd_file *>(nullptr)));
	chd_file closed;
	EXPECT_EQ(nullptr, cdrom_open(&closed));

	// the same frames with CD geometry open
	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, small_chd(CD_FRAME_SIZE * 2, CD_FRAME_SIZE, { one_track() })));
	cd_ptr cd(cdrom_open(&chd));
	ASSERT_TRUE(cd);
	EXPECT_EQ(part(cd_frame(7, false, 14), 0, 2352), read(cd.get(), 7, CD_TRACK_AUDIO, 2352));
}

TEST(cdrom_chd_refusals, MissingOrMalformedMetadata)
{
	chd_file bare;
	ASSERT_FALSE(open_bytes(bare, small_chd(CD_FRAME_SIZE * 2, CD_FRAME_SIZE, { text_meta(tag("GDDD"), "CYLS:1,HEADS:1,SECS:1,BPS:512") })));
	cdrom_toc toc;
	test::log_recorder log;
	std::error_condition const missing = cdrom_parse_metadata(&bare, &toc);
	EXPECT_EQ(nullptr, cdrom_open(&bare));
	EXPECT_TRUE(log.has("toc->numtrks = 0?!", OSD_OUTPUT_CHANNEL_VERBOSE)) << log.all();
	EXPECT_EQ(std::error_condition(err::METADATA_NOT_FOUND), missing);
	EXPECT_EQ("Can't find metadata", missing.message());

	chd_file bad;
	ASSERT_FALSE(open_bytes(bad, small_chd(CD_FRAME_SIZE * 2, CD_FRAME_SIZE,
			{ text_meta(tag("CHT2"), "TRACK:0 TYPE:AUDIO SUBTYPE:NONE FRAMES:8 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0") })));
	std::error_condition const invalid = cdrom_parse_metadata(&bad, &toc);
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), invalid);
	EXPECT_EQ("Invalid data", invalid.message());
	EXPECT_EQ(nullptr, cdrom_open(&bad));

	// a track type that gives no size
	chd_file unknown;
	ASSERT_FALSE(open_bytes(unknown, small_chd(CD_FRAME_SIZE * 2, CD_FRAME_SIZE, { one_track("MODE3") })));
	EXPECT_EQ(nullptr, cdrom_open(&unknown));
}

TEST(cdrom_chd_refusals, DamagedHunkFailsOnlyItsFrames)
{
	v5_image image;
	image.hunk_bytes = CD_FRAME_SIZE * 2;
	image.unit_bytes = CD_FRAME_SIZE;
	for (std::uint32_t k = 0; k < 8; k++)
	{
		bytes const f = cd_frame(k, true, 50 + k);
		image.data.insert(image.data.end(), f.begin(), f.end());
	}
	image.codecs[0] = tag("cdzl");
	image.metadata.push_back(one_track("MODE1_RAW"));
	v5_layout out = write_v5(image);
	ASSERT_GE(out.hunk_offsets.size(), 4u);
	ASSERT_GT(out.hunk_lengths[2], 8u);
	for (std::uint32_t i = 0; i < out.hunk_lengths[2]; i += 3)
		out.file[out.hunk_offsets[2] + i] ^= 0x5a;

	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, out.file));
	cd_ptr cd(cdrom_open(&chd));
	ASSERT_TRUE(cd);
	bytes sector(2352, 0xee);
	EXPECT_EQ(0, cdrom_read_data(cd.get(), 4, sector.data(), CD_TRACK_MODE1_RAW));
	EXPECT_EQ(0, cdrom_read_data(cd.get(), 5, sector.data(), CD_TRACK_MODE1, true));
	// the hunks around it still read
	EXPECT_EQ(part(image.data, 3 * CD_FRAME_SIZE, 2352), read(cd.get(), 3, CD_TRACK_MODE1_RAW, 2352));
	EXPECT_EQ(part(image.data, 6 * CD_FRAME_SIZE, 2352), read(cd.get(), 6, CD_TRACK_MODE1_RAW, 2352));
}

TEST(cdrom_chd_metadata, LegacyGdromAudioIsSwapped)
{
	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, small_chd(CD_FRAME_SIZE * 2, CD_FRAME_SIZE,
			{ text_meta(tag("CHGT"), "TRACK:1 TYPE:AUDIO SUBTYPE:NONE FRAMES:8 PAD:0 PREGAP:0 PGTYPE:AUDIO PGSUB:NONE POSTGAP:0") })));
	cd_ptr cd(cdrom_open(&chd));
	ASSERT_TRUE(cd);
	EXPECT_EQ(CD_FLAG_GDROM | CD_FLAG_GDROMLE, cdrom_get_toc(cd.get())->flags);
	bytes expected = part(cd_frame(2, false, 9), 0, 2352);
	for (std::size_t i = 0; i < expected.size(); i += 2)
		std::swap(expected[i], expected[i + 1]);
	EXPECT_EQ(expected, read(cd.get(), 2, CD_TRACK_AUDIO, 2352));

	// the newer GD-ROM form keeps the stored order
	chd_file gd;
	ASSERT_FALSE(open_bytes(gd, small_chd(CD_FRAME_SIZE * 2, CD_FRAME_SIZE,
			{ text_meta(tag("CHGD"), "TRACK:1 TYPE:AUDIO SUBTYPE:NONE FRAMES:8 PAD:0 PREGAP:0 PGTYPE:AUDIO PGSUB:NONE POSTGAP:0") })));
	cd_ptr cd2(cdrom_open(&gd));
	ASSERT_TRUE(cd2);
	EXPECT_EQ(CD_FLAG_GDROM, cdrom_get_toc(cd2.get())->flags);
	EXPECT_EQ(part(cd_frame(2, false, 9), 0, 2352), read(cd2.get(), 2, CD_TRACK_AUDIO, 2352));
}

TEST(cdrom_chd_metadata, PostgapIsNotReadFromThePadding)
{
	// 6 frames, 2 of postgap, 2 frames of CHD padding behind them
	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, small_chd(CD_FRAME_SIZE * 2, CD_FRAME_SIZE,
			{ text_meta(tag("CHT2"), "TRACK:1 TYPE:AUDIO SUBTYPE:NONE FRAMES:6 PREGAP:0 PGTYPE:AUDIO PGSUB:NONE POSTGAP:2") })));
	cd_ptr cd(cdrom_open(&chd));
	ASSERT_TRUE(cd);
	EXPECT_EQ(8u, cdrom_get_track_start(cd.get(), CD_LEADOUT_TRACK));
	EXPECT_EQ(6u, cdrom_get_toc(cd.get())->tracks[1].physical_start);
	EXPECT_EQ(8u, cdrom_get_toc(cd.get())->tracks[1].chd_start);
	EXPECT_EQ(part(cd_frame(5, false, 12), 0, 2352), read(cd.get(), 5, CD_TRACK_AUDIO, 2352));
	EXPECT_EQ(bytes(2352, 0), read(cd.get(), 6, CD_TRACK_AUDIO, 2352));
	EXPECT_EQ(bytes(2352, 0), read(cd.get(), 7, CD_TRACK_AUDIO, 2352));
}

TEST(cdrom_chd_metadata, NumericTocOfTheOldestForm)
{
	// the count and six numbers per track, in this machine's byte order
	std::uint32_t words[1 + 99 * 6] = { };
	std::uint32_t const track[6] = { CD_TRACK_AUDIO, CD_SUB_NONE, 2352, 0, 6, 2 };
	words[0] = 1;
	std::memcpy(&words[1], track, sizeof(track));
	meta_entry chcd{ tag("CHCD"), 0, bytes(reinterpret_cast<std::uint8_t *>(words), reinterpret_cast<std::uint8_t *>(words) + sizeof(words)) };
	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, small_chd(CD_FRAME_SIZE * 2, CD_FRAME_SIZE, { chcd })));
	testing::internal::CaptureStdout();
	cd_ptr cd(cdrom_open(&chd));
	testing::internal::GetCapturedStdout();
	ASSERT_TRUE(cd);
	EXPECT_EQ(1, cdrom_get_last_track(cd.get()));
	EXPECT_EQ(8u, cdrom_get_toc(cd.get())->tracks[1].chd_start);
	EXPECT_EQ(part(cd_frame(4, false, 11), 0, 2352), read(cd.get(), 4, CD_TRACK_AUDIO, 2352));
}

// The oldest form's numbers are the sizes of every read: a track whose frame
// would not fit a CHD unit, or whose frames the image does not hold, is
// refused by the reader at open; the TOC parser refuses wrong sizes and
// types on its own, and no CD is opened over them.
TEST(cdrom_chd_metadata, NumericTocWhoseSizesDisagreeIsRefused)
{
	struct bad_case
	{
		char const *name;
		std::uint32_t track[6];
		bool open_refuses;      // the reader's check of the sizes
		bool parser_refuses;    // the track alone is wrong
	};
	bad_case const cases[] = {
		{ "data size past a frame", { CD_TRACK_MODE1_RAW, CD_SUB_NONE, 2559, 0, 6, 2 }, true, true },
		{ "subcode past a frame", { CD_TRACK_AUDIO, CD_SUB_RAW, 2352, 97, 6, 2 }, true, true },
		{ "no data size", { CD_TRACK_AUDIO, CD_SUB_NONE, 0, 0, 6, 2 }, true, true },
		{ "more frames than the image", { CD_TRACK_AUDIO, CD_SUB_NONE, 2352, 0, 100, 0 }, true, false },
		{ "unknown track type", { 9, CD_SUB_NONE, 2352, 0, 6, 2 }, false, true },
		{ "unknown subcode type", { CD_TRACK_AUDIO, 3, 2352, 0, 6, 2 }, false, true },
	};
	for (bad_case const &c : cases)
	{
		std::uint32_t words[1 + 99 * 6] = { };
		words[0] = 1;
		std::memcpy(&words[1], c.track, sizeof(c.track));
		bytes const data(reinterpret_cast<std::uint8_t *>(words), reinterpret_cast<std::uint8_t *>(words) + sizeof(words));
		chd_file chd;
		std::error_condition const opened = open_bytes(chd, small_chd(CD_FRAME_SIZE * 2, CD_FRAME_SIZE, { meta_entry{ tag("CHCD"), 0, data } }));
		EXPECT_EQ(c.open_refuses ? std::error_condition(err::INVALID_DATA) : std::error_condition(), opened) << c.name;
		if (!opened)
		{
			testing::internal::CaptureStdout();
			cd_ptr cd(cdrom_open(&chd));
			testing::internal::GetCapturedStdout();
			EXPECT_FALSE(cd) << c.name;
		}

		cdrom_toc toc;
		testing::internal::CaptureStdout();
		std::error_condition const parsed = cdrom_parse_metadata(
				[&data] (std::uint32_t t, std::uint32_t index, std::vector<std::uint8_t> &out) {
					if (t != CDROM_OLD_METADATA_TAG || index)
						return false;
					out = data;
					return true;
				}, &toc);
		testing::internal::GetCapturedStdout();
		EXPECT_EQ(c.parser_refuses, bool(parsed)) << c.name;
	}
}

TEST(cdrom_chd_metadata, WritingTheTocIsRefused)
{
	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, small_chd(CD_FRAME_SIZE * 2, CD_FRAME_SIZE, { one_track() })));
	cdrom_toc toc;
	ASSERT_FALSE(cdrom_parse_metadata(&chd, &toc));
	std::error_condition const result = cdrom_write_metadata(&chd, &toc);
	EXPECT_EQ(std::error_condition(err::FILE_NOT_WRITEABLE), result);
	EXPECT_EQ("File not writeable", result.message());
	cdrom_toc empty;
	EXPECT_FALSE(cdrom_write_metadata(&chd, &empty));
}

} // namespace cdrom_chd_test
