// Read-only CHD files: every container version, codec and map form, built
// at test time, and the errors of truncated, corrupt or mismatched images.
#include "util/disc/chd.h"

#include "util/disc/chd_test_support.h"
#include "util/files/core_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace chd_test {

using namespace chdtest;

// ---------------------------------------------------------------- category

TEST(ChdCategory, NameAndMessages)
{
	// Codes arrive as plain ints, so the lookup must cope with any value: 24 is the last one here
	// with a text of its own, while 25 and -1 lie just past either end and must give the fallback
	// text.
	EXPECT_STREQ("chd", chd_category().name());
	EXPECT_EQ("No error", chd_category().message(0));
	EXPECT_EQ("Invalid data", std::error_condition(err::INVALID_DATA).message());
	EXPECT_EQ("Mismatched DIFF and CHD or unsupported CHD version", chd_category().message(16));
	EXPECT_EQ("Currently compressing", chd_category().message(24));
	EXPECT_EQ("Unknown error", chd_category().message(25));
	EXPECT_EQ("Unknown error", chd_category().message(-1));
	// Pins the numbers behind the names, because message() takes a plain int: an enumerator that
	// moved would still compile but pick another text.
	EXPECT_EQ(5, int(err::INVALID_DATA));
	EXPECT_EQ(21, int(err::UNSUPPORTED_FORMAT));
}

// ---------------------------------------------------------------- version 5 codecs

struct codec_case
{
	// Becomes the last part of the gtest name, so it must be unique in its suite and hold just
	// letters, digits and underscores.
	char const *name;
	// Zero marks an empty slot. A hunk type of 0 to 3 names one of these slots, and type 4 stores
	// the hunk as it is, so the order here decides which codec a type means.
	std::uint32_t codecs[4];
	std::vector<std::uint8_t> types;   // per hunk, cycled; empty: default
	bool flac_big = true;
};

class ChdV5Codecs : public testing::TestWithParam<codec_case> {};

// The data is five whole hunks and 1536 bytes of a sixth: 22016 bytes, which is 6 hunks and
// exactly 43 units of 512. Keeping the tail a multiple of the unit lets the unit count be checked
// by plain division.
TEST_P(ChdV5Codecs, RoundTripWithPartialLastHunk)
{
	codec_case const &c = GetParam();
	v5_image image;
	image.hunk_bytes = 4096;
	image.unit_bytes = 512;
	image.data = pattern(4096 * 5 + 1536, 77);
	std::memcpy(image.codecs, c.codecs, sizeof(image.codecs));
	// The six entries must match the hunk count. Types { 0, 1, 2, 3, 4 } wrap so that hunk 5 uses
	// slot 0 again. The empty check also keeps the body from taking a remainder by zero.
	for (std::size_t h = 0; !c.types.empty() && h < 6; ++h)
		image.map.push_back({ c.types[h % c.types.size()] });
	image.flac_big_endian = c.flac_big;
	v5_layout const out = write_v5(image);

	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, out.file));
	EXPECT_EQ(5u, chd.version());
	EXPECT_EQ(image.data.size(), chd.logical_bytes());
	EXPECT_EQ(4096u, chd.hunk_bytes());
	EXPECT_EQ(6u, chd.hunk_count());
	EXPECT_EQ(512u, chd.unit_bytes());
	EXPECT_EQ(image.data.size() / 512, chd.unit_count());
	// Slot 0 alone decides this, so an image with a codec there counts as compressed even if some
	// of its hunks are merely stored.
	EXPECT_EQ(c.codecs[0] != 0, chd.compressed());
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(c.codecs[i], chd.compression(i));
	// There are four slots; an index one past them must answer 0 and not read whatever follows the
	// array.
	EXPECT_EQ(0u, chd.compression(4));

	std::error_condition result;
	// This compares the logical bytes only, so the padding after the 1536 bytes of the last hunk
	// goes unseen and needs the whole-hunk read below.
	EXPECT_EQ(image.data, read_all(chd, result));
	EXPECT_EQ(OK, result);

	// the last hunk: stored bytes, then zeros
	bytes hunk(4096, 0xcc);
	// The buffer starts out as 0xcc, so the zeros expected after byte 1536 must have been written
	// by read_hunk itself.
	ASSERT_EQ(OK, chd.read_hunk(5, hunk.data()));
	EXPECT_TRUE(std::equal(hunk.begin(), hunk.begin() + 1536, image.data.begin() + 4096 * 5));
	EXPECT_TRUE(std::all_of(hunk.begin() + 1536, hunk.end(), [] (std::uint8_t b) { return b == 0; }));

	// units and a range across a hunk boundary
	bytes units(1024);
	// Units 7 and 8 cover bytes 3584 to 4607, so the request takes one unit from hunk 0 and one
	// from hunk 1.
	ASSERT_EQ(OK, chd.read_units(7, units.data(), 2));
	EXPECT_TRUE(std::equal(units.begin(), units.end(), image.data.begin() + 7 * 512));
	bytes span(100);
	// Bytes 4046 to 4145: fifty on each side of the boundary, neither end aligned to a unit.
	ASSERT_EQ(OK, chd.read_bytes(4096 - 50, span.data(), 100));
	EXPECT_TRUE(std::equal(span.begin(), span.end(), image.data.begin() + 4096 - 50));
}

// In slot_without_codec the even hunks name slot 1, whose codec is 0, and the odd ones zlib in
// slot 0; the image must still read back whole. The two flac cases differ only in the sample byte
// order given to the writer.
INSTANTIATE_TEST_SUITE_P(Codecs, ChdV5Codecs, testing::Values(
		codec_case{ "uncompressed", { 0, 0, 0, 0 }, {} },
		codec_case{ "zlib", { ZLIB, 0, 0, 0 }, {} },
		codec_case{ "lzma", { LZMA, 0, 0, 0 }, {} },
		codec_case{ "zstd", { ZSTD, 0, 0, 0 }, {} },
		codec_case{ "huff", { HUFF, 0, 0, 0 }, {} },
		codec_case{ "flac_big", { FLAC, 0, 0, 0 }, {}, true },
		codec_case{ "flac_little", { FLAC, 0, 0, 0 }, {}, false },
		codec_case{ "four_slots_and_stored", { ZLIB, LZMA, HUFF, ZSTD }, { 0, 1, 2, 3, 4 } },
		codec_case{ "slot_without_codec", { ZLIB, 0, 0, 0 }, { 1, 0 } }),
		[] (testing::TestParamInfo<codec_case> const &info) { return std::string(info.param.name); });

TEST(ChdV5, LzmaDictionaryFollowsOddHunkSizes)
{
	// 1000-byte hunks: the dictionary is rounded up to 2048 (the smallest allowed)
	for (std::uint32_t hunk_bytes : { 1000u, 4096u, 5000u })
	{
		v5_image image;
		image.hunk_bytes = hunk_bytes;
		image.unit_bytes = 200;
		image.codecs[0] = LZMA;
		image.data = pattern(hunk_bytes * 3, hunk_bytes);
		// A fixed byte at every third place adds regularity, so the LZMA coder has something to
		// shrink and decoding can lean on its dictionary.
		for (std::size_t i = 0; i < image.data.size(); i += 3)
			image.data[i] = 'x';
		chd_file chd;
		ASSERT_EQ(OK, open_bytes(chd, write_v5(image).file)) << hunk_bytes;
		std::error_condition result;
		EXPECT_EQ(image.data, read_all(chd, result)) << hunk_bytes;
		EXPECT_EQ(OK, result) << hunk_bytes;
	}
}

TEST(ChdV5, UnknownCodecIsUnsupported)
{
	v5_image image;
	image.data = pattern(4096, 6);
	image.codecs[0] = ZLIB;
	v5_layout out = write_v5(image);
	// Only the first codec tag in the header changes; the map and the zlib data behind it stay
	// intact, so the failure can come from nothing but the tag.
	put32(out.file, 16, tag("what"));
	chd_file chd;
	std::error_condition e = open_bytes(chd, out.file);
	bytes hunk(4096);
	// The reader may refuse the tag at open or at the first hunk that needs it. Both are accepted,
	// as long as the error is the same.
	if (!e)
		e = chd.read_hunk(0, hunk.data());
	EXPECT_EQ(std::error_condition(err::UNSUPPORTED_FORMAT), e);
}

TEST(ChdV5, UncompressedMapZeroEntryReadsAsZeros)
{
	v5_image image;
	image.data = pattern(4096 * 3, 5);
	// Clears hunk 1 in the expected data, so that it matches what the zero entry in the map must
	// produce.
	std::fill(image.data.begin() + 4096, image.data.begin() + 8192, 0);
	// The stored hunks on both sides show that a zero entry does not disturb where its neighbours
	// are read from.
	image.map = { { 4 }, { V5_ZERO }, { 4 } };
	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, write_v5(image).file));
	EXPECT_FALSE(chd.compressed());
	std::error_condition result;
	EXPECT_EQ(image.data, read_all(chd, result));
	EXPECT_EQ(OK, result);
}

TEST(ChdV5, LongRunsUseBothRepeatCodes)
{
	// 300 stored hunks: a literal, a 274-hunk code 8 and a code 7 for the rest
	v5_image image;
	image.hunk_bytes = 64;
	image.unit_bytes = 64;
	image.data = pattern(64 * 300, 9);
	image.codecs[0] = ZLIB;
	// The counts add up as 1 + 274 + 25 = 300, so the run is longer than one code 8 can cover and
	// the decoder has to carry the type on into a second repeat code.
	image.map.assign(300, v5_hunk{ 4 });
	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, write_v5(image).file));
	std::error_condition result;
	EXPECT_EQ(image.data, read_all(chd, result));
	EXPECT_EQ(OK, result);

	// Writes the same 300 entries without repeat codes. A second chd_file takes them, because the
	// first is still open and would refuse another open.
	image.map_rle = false;
	chd_file plain;
	ASSERT_EQ(OK, open_bytes(plain, write_v5(image).file));
	EXPECT_EQ(image.data, read_all(plain, result));
}

// ---------------------------------------------------------------- CD codecs

bytes cd_data(unsigned frames, std::uint32_t seed)
{
	// Every third frame (2, 5, 8 and so on) is audio and the rest are data. Each gets its own
	// seed, so a frame returned from the wrong place shows up as a mismatch. Fewer than five
	// frames means no mode 2 frame.
	bytes out;
	for (unsigned i = 0; i < frames; ++i)
	{
		// data frames with parity, a mode 2 frame and audio frames
		bytes frame = cd_frame(i, (i % 3) != 2, seed + i);
		if (i == 4)
		{
			// Byte 15 of a raw sector is its mode. The parity has to be made again after this
			// write, since the mode decides whether the header counts towards it.
			frame[15] = 2;
			make_ecc(frame.data());
		}
		out.insert(out.end(), frame.begin(), frame.end());
	}
	return out;
}

TEST(ChdCdFrames, WriterParityHasZeroSyndromes)
{
	// Checks the test's own parity helpers, which the CD codec tests rely on: if they were wrong,
	// the frames there would not be real data sectors.
	bytes frame = cd_frame(16, true, 3);
	EXPECT_TRUE(ecc_syndromes_zero(frame.data()));
	// One flipped bit must be noticed; otherwise a check that accepted everything would pass the
	// line above.
	frame[100] ^= 1;
	EXPECT_FALSE(ecc_syndromes_zero(frame.data()));
	// mode 2: the header does not count
	frame = cd_frame(16, true, 3);
	frame[15] = 2;
	make_ecc(frame.data());
	// The header byte changes after the parity was made and the syndromes stay zero, which holds
	// only if mode 2 parity leaves the header out.
	frame[12] ^= 0x55;
	EXPECT_TRUE(ecc_syndromes_zero(frame.data()));
}

struct cd_case
{
	char const *name;
	std::uint32_t codec;
	// 27 is the smallest count whose hunk passes 65535 bytes (26 × 2448 = 63648, 27 × 2448 =
	// 66096), where a length no longer fits in two bytes.
	unsigned frames_per_hunk;
};

class ChdCdCodecs : public testing::TestWithParam<cd_case> {};

// Two full hunks and three frames more: at 8 frames per hunk that is 19 frames, the last hunk
// holding 3 of its 8. At one frame per hunk it is simply five hunks.
TEST_P(ChdCdCodecs, FramesComeBackWithSyncAndParity)
{
	cd_case const &c = GetParam();
	v5_image image;
	image.hunk_bytes = 2448 * c.frames_per_hunk;
	image.unit_bytes = 2448;
	image.data = cd_data(c.frames_per_hunk * 2 + 3, 40);
	image.codecs[0] = c.codec;
	// The track claims fewer frames than the image has, because open refuses tracks that exceed
	// the logical bytes. At 27 per hunk it claims 54, rounded up to 56, of 57 frames.
	image.metadata.push_back(text_meta(tag("CHT2"), "TRACK:1 TYPE:MODE1_RAW SUBTYPE:RW FRAMES:" + std::to_string(c.frames_per_hunk * 2) + " PREGAP:0 PGTYPE:MODE1 PGSUB:RW POSTGAP:0"));
	v5_layout const out = write_v5(image);

	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, out.file));
	EXPECT_EQ(2448u, chd.unit_bytes());
	std::error_condition result;
	bytes const back = read_all(chd, result);
	ASSERT_EQ(OK, result);
	// Compares frame by frame so that a failure names the frame, and with it the kind: audio, data
	// with parity, or mode 2.
	for (std::size_t f = 0; f < image.data.size() / 2448; ++f)
		EXPECT_TRUE(std::equal(back.begin() + f * 2448, back.begin() + (f + 1) * 2448, image.data.begin() + f * 2448)) << "frame " << f;
}

INSTANTIATE_TEST_SUITE_P(Codecs, ChdCdCodecs, testing::Values(
		cd_case{ "cdzl", tag("cdzl"), 8 },
		cd_case{ "cdlz", tag("cdlz"), 8 },
		cd_case{ "cdzs", tag("cdzs"), 8 },
		cd_case{ "cdfl", tag("cdfl"), 8 },
		cd_case{ "cdzl_three_byte_length", tag("cdzl"), 27 },
		cd_case{ "cdlz_32_frames", tag("cdlz"), 32 },
		cd_case{ "cdzs_32_frames", tag("cdzs"), 32 },
		cd_case{ "cdfl_32_frames", tag("cdfl"), 32 },
		cd_case{ "cdfl_one_frame", tag("cdfl"), 1 }),
		[] (testing::TestParamInfo<cd_case> const &info) { return std::string(info.param.name); });

TEST(ChdCdCodecs, HunkThatIsNotWholeFramesIsInvalid)
{
	v5_image image;
	image.hunk_bytes = 4096;
	image.data = pattern(4096, 1);
	image.codecs[0] = ZLIB;
	// Written as a valid zlib image first, so that only the claim about the codec is at odds with
	// the hunk size: 4096 bytes are one frame of 2448 and 1648 left over.
	v5_layout out = write_v5(image);
	// claim the zlib hunk is a CD hunk
	put32(out.file, 16, tag("cdzl"));
	chd_file chd;
	// Open must still succeed; the mismatch is found only when the CD codec is asked for the hunk.
	ASSERT_EQ(OK, open_bytes(chd, out.file));
	bytes hunk(4096);
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), chd.read_hunk(0, hunk.data()));
}

// ---------------------------------------------------------------- self and parent references

TEST(ChdV5Map, SelfReferencesAndShortForms)
{
	v5_image image;
	image.hunk_bytes = 1024;
	image.unit_bytes = 512;
	image.codecs[0] = ZLIB;
	image.data = pattern(1024 * 12, 21);
	// 0-8 coded, 9: self 7, 10: type 10 gives 8, 11: type 9 gives 8 again
	for (int h = 0; h < 9; ++h)
		image.map.push_back({ 0 });
	// Type 5 carries its hunk number, while types 10 and 9 have none and work from the last self
	// reference: one further, then the same again. Reordering these entries changes what they
	// point to.
	image.map.push_back({ 5, 7 });
	image.map.push_back({ 10 });
	image.map.push_back({ 9 });
	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, write_v5(image).file));
	bytes hunk(1024);
	// Hunks 9 to 11 have pattern data of their own in image.data, so comparing with the source
	// hunk proves that the reference was followed. The read is checked first, as a failed one
	// could leave the previous hunk in the buffer.
	auto same_as = [&] (std::uint32_t h, std::uint32_t source)
	{
		EXPECT_EQ(OK, chd.read_hunk(h, hunk.data()));
		return std::equal(hunk.begin(), hunk.end(), image.data.begin() + source * 1024);
	};
	EXPECT_TRUE(same_as(9, 7));
	EXPECT_TRUE(same_as(10, 8));
	EXPECT_TRUE(same_as(11, 8));
	EXPECT_TRUE(same_as(3, 3));
}

TEST(ChdV5Map, BadSelfReferencesFailOnlyTheirHunks)
{
	v5_image image;
	image.hunk_bytes = 1024;
	image.codecs[0] = ZLIB;
	image.data = pattern(1024 * 4, 22);
	// hunk 1 names a hunk past the end, hunk 2 names hunk 3, itself a self reference
	image.map = { { 0 }, { 5, 9 }, { 5, 3 }, { 5, 0 } };
	chd_file chd;
	// Bad references do not stop the open; each is reported by the read of its own hunk.
	ASSERT_EQ(OK, open_bytes(chd, write_v5(image).file));
	bytes hunk(1024);
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), chd.read_hunk(1, hunk.data()));
	// A reference may be followed once only: 2 to 3 to 0 is refused, although 3 to 0 by itself is
	// valid.
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), chd.read_hunk(2, hunk.data()));
	EXPECT_EQ(OK, chd.read_hunk(3, hunk.data()));
	EXPECT_TRUE(std::equal(hunk.begin(), hunk.end(), image.data.begin()));
	EXPECT_EQ(OK, chd.read_hunk(0, hunk.data()));
}

// Six hunks of eight frames (8 × 2448 = 19584 bytes). A unit is one frame, so hunk n starts at
// parent unit 8n.
v5_image cd_parent_image()
{
	v5_image parent;
	parent.hunk_bytes = 19584;
	parent.unit_bytes = 2448;
	parent.codecs[0] = tag("cdzl");
	parent.data = cd_data(8 * 6, 60);
	return parent;
}

TEST(ChdParent, ParentReferencesAndShortForms)
{
	v5_image const parent_image = cd_parent_image();
	chd_file parent;
	ASSERT_EQ(OK, open_bytes(parent, write_v5(parent_image).file));

	v5_image child;
	child.hunk_bytes = 19584;
	child.unit_bytes = 2448;
	child.codecs[0] = tag("cdzl");
	child.data = cd_data(8 * 6, 90);
	// The child names its parent by this hash, and open compares it with the SHA-1 of the image
	// passed in.
	child.parent_sha1 = sha1_of(parent_image.data);
	// hunk 1: parent unit 8 (its hunk 1); 2: own position (unit 16); 3: +8
	// (unit 24); 4: same as last (unit 24); 5: coded
	child.map = { { 0 }, { 6, 8 }, { 11 }, { 13 }, { 12 }, { 0 } };
	bytes const file = write_v5(child).file;

	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, file, &parent));
	EXPECT_EQ(parent.sha1(), chd.parent_sha1());
	bytes hunk(19584);
	// Compares with the parent's data, not the child's. The two use different seeds, so a hunk
	// wrongly taken from the child's own file would fail.
	auto parent_at = [&] (std::uint32_t h, std::size_t unit)
	{
		EXPECT_EQ(OK, chd.read_hunk(h, hunk.data()));
		return std::equal(hunk.begin(), hunk.end(), parent_image.data.begin() + unit * 2448);
	};
	EXPECT_TRUE(parent_at(1, 8));
	EXPECT_TRUE(parent_at(2, 16));
	EXPECT_TRUE(parent_at(3, 24));
	EXPECT_TRUE(parent_at(4, 24));
	ASSERT_EQ(OK, chd.read_hunk(5, hunk.data()));
	EXPECT_TRUE(std::equal(hunk.begin(), hunk.end(), child.data.begin() + 5 * 19584));

	// without the parent, or with another image as parent
	chd_file orphan;
	// One object goes through three failing opens. Each has to leave it closed, or the next would
	// report that it is already open instead of the error expected.
	EXPECT_EQ(std::error_condition(err::REQUIRES_PARENT), open_bytes(orphan, file));
	EXPECT_EQ(nullptr, orphan.file());
	chd_file closed_parent;
	// A parent object that was never opened counts as no parent at all.
	EXPECT_EQ(std::error_condition(err::REQUIRES_PARENT), open_bytes(orphan, file, &closed_parent));
	chd_file other;
	v5_image other_image = parent_image;
	// One changed bit gives the image another SHA-1, so it opens by itself but does not fit the
	// child.
	other_image.data[0] ^= 1;
	ASSERT_EQ(OK, open_bytes(other, write_v5(other_image).file));
	EXPECT_EQ(std::error_condition(err::INVALID_PARENT), open_bytes(orphan, file, &other));
	EXPECT_EQ(0u, orphan.version());
}

TEST(ChdParent, ChainOfThreeAndPartialLastHunk)
{
	// grandparent: 2.5 hunks of data; parent and child refer down the chain
	v5_image g;
	g.hunk_bytes = 4096;
	g.unit_bytes = 512;
	g.codecs[0] = LZMA;
	g.data = pattern(4096 * 2 + 2048, 31);
	chd_file grand;
	ASSERT_EQ(OK, open_bytes(grand, write_v5(g).file));

	v5_image p = g;
	p.data = pattern(p.data.size(), 32);
	// The hash covers the generated data, though hunks 0 and 2 of this image really read as the
	// grandparent's. It serves to match child and parent; open does not check it against the
	// contents.
	p.parent_sha1 = sha1_of(g.data);
	p.map = { { 11 }, { 0 }, { 11 } };   // the last hunk is the grandparent's partial one
	chd_file parent;
	ASSERT_EQ(OK, open_bytes(parent, write_v5(p).file, &grand));

	v5_image c = g;
	c.data = pattern(c.data.size(), 33);
	c.parent_sha1 = sha1_of(p.data);
	// Hunk 0 goes through the parent to the grandparent, hunk 1 stops at the parent's coded hunk,
	// and hunk 2 names unit 16 (byte 8192), which leads on to the grandparent's partial hunk.
	c.map = { { 11 }, { 11 }, { 6, 16 } };
	chd_file child;
	ASSERT_EQ(OK, open_bytes(child, write_v5(c).file, &parent));

	// Only the middle hunk comes from the parent and the rest from the grandparent; the child's
	// own pattern must appear nowhere.
	bytes expected = g.data;
	std::copy(p.data.begin() + 4096, p.data.begin() + 8192, expected.begin() + 4096);
	std::error_condition result;
	EXPECT_EQ(expected, read_all(child, result));
	EXPECT_EQ(OK, result);
}

TEST(ChdParent, ReferencePastTheParentIsInvalid)
{
	v5_image g;
	g.hunk_bytes = 4096;
	g.codecs[0] = ZLIB;
	g.data = pattern(4096 * 2, 41);
	chd_file parent;
	ASSERT_EQ(OK, open_bytes(parent, write_v5(g).file));
	v5_image c = g;
	c.parent_sha1 = sha1_of(g.data);
	c.map = { { 0 }, { 6, 16 } };   // unit 16 × 512 is the parent's end
	chd_file child;
	// Open accepts the reference; the read of hunk 1 reports it, and hunk 0 stays readable
	// afterwards.
	ASSERT_EQ(OK, open_bytes(child, write_v5(c).file, &parent));
	bytes hunk(4096);
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), child.read_hunk(1, hunk.data()));
	EXPECT_EQ(OK, child.read_hunk(0, hunk.data()));
}

// ---------------------------------------------------------------- metadata

TEST(ChdMetadata, FindAndReadForms)
{
	v5_image image;
	image.data = pattern(4096, 3);
	image.codecs[0] = ZLIB;
	// BBBB sits between the two AAAA entries so that the two ways of counting differ: index 1 is
	// the third entry when asked by tag, and the second with the wildcard.
	image.metadata = {
		{ tag("AAAA"), 0x01, bytes(50, 'x') },
		{ tag("BBBB"), 0x00, bytes{ 1, 2, 3 } },
		{ tag("AAAA"), 0x02, bytes{ 'h', 'i' } },
		{ tag("EMPT"), 0x00, bytes{} } };
	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, write_v5(image).file));

	chd_metadata_entry const *e = chd.metadata_find(tag("AAAA"), 1);
	ASSERT_NE(nullptr, e);
	EXPECT_EQ(2u, e->length);
	EXPECT_EQ(0x02, e->flags);
	e = chd.metadata_find(CHDMETATAG_WILDCARD, 1);
	ASSERT_NE(nullptr, e);
	EXPECT_EQ(tag("BBBB"), e->tag);
	EXPECT_EQ(nullptr, chd.metadata_find(tag("AAAA"), 2));
	EXPECT_EQ(nullptr, chd.metadata_find(tag("ZZZZ"), 0));

	std::string text;
	ASSERT_EQ(OK, chd.read_metadata(tag("AAAA"), 1, text));
	EXPECT_EQ("hi", text);
	bytes vec;
	ASSERT_EQ(OK, chd.read_metadata(tag("BBBB"), 0, vec));
	EXPECT_EQ((bytes{ 1, 2, 3 }), vec);
	// The vector still holds three bytes from the read before, and an empty entry must clear it.
	ASSERT_EQ(OK, chd.read_metadata(tag("EMPT"), 0, vec));
	EXPECT_TRUE(vec.empty());

	char small[4] = {};
	std::uint32_t length = 0;
	// A buffer that is too small is not an error: four bytes are copied and length reports the
	// full 50, so a caller can tell that data was left out.
	ASSERT_EQ(OK, chd.read_metadata(tag("AAAA"), 0, small, sizeof(small), length));
	EXPECT_EQ(50u, length);
	EXPECT_EQ(0, std::memcmp(small, "xxxx", 4));

	chd_metadata_tag found = 0;
	std::uint8_t flags = 0;
	ASSERT_EQ(OK, chd.read_metadata(CHDMETATAG_WILDCARD, 2, vec, found, flags));
	EXPECT_EQ(tag("AAAA"), found);
	EXPECT_EQ(0x02, flags);

	EXPECT_EQ(std::error_condition(err::METADATA_NOT_FOUND), chd.read_metadata(tag("ZZZZ"), 0, text));
	chd.close();
	// A closed object gives the same answer as a missing entry, not NOT_OPEN as the hunk reads do.
	EXPECT_EQ(std::error_condition(err::METADATA_NOT_FOUND), chd.read_metadata(tag("AAAA"), 0, text));
	EXPECT_EQ(nullptr, chd.metadata_find(0, 0));
}

TEST(ChdMetadata, ChainLimitsAndCycles)
{
	v5_image image;
	image.data = pattern(4096, 4);
	image.codecs[0] = ZLIB;
	image.metadata = { { tag("AAAA"), 0, bytes(8, 1) }, { tag("BBBB"), 0, bytes(8, 2) } };
	v5_layout out = write_v5(image);
	chd_file chd;

	// the second entry points back to the first
	bytes cyclic = out.file;
	// An entry is a 16-byte header and its data, here 16 + 8 = 24 bytes, so the second starts at
	// 24. Its next pointer is 8 bytes in. Followed without a check, this chain would never end.
	put64(cyclic, out.meta_offset + 24 + 8, out.meta_offset);
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), open_bytes(chd, cyclic));
	// an entry that points to itself
	put64(cyclic, out.meta_offset + 8, out.meta_offset);
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), open_bytes(chd, cyclic));
	// a next pointer past the end of the file
	bytes dangling = out.file;
	put64(dangling, out.meta_offset + 24 + 8, out.file.size() + 100);
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), open_bytes(chd, dangling));
	// data running past the end of the file
	bytes longer = out.file;
	// Byte 7 of an entry is the low byte of its 24-bit length: 8 becomes 200, more than the file
	// has left.
	longer[out.meta_offset + 24 + 7] = 200;
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), open_bytes(chd, longer));

	// 4096 entries are accepted, 4097 are not
	image.metadata.assign(4096, meta_entry{ tag("MANY"), 0, bytes{ 7 } });
	ASSERT_EQ(OK, open_bytes(chd, write_v5(image).file));
	EXPECT_NE(nullptr, chd.metadata_find(tag("MANY"), 4095));
	// An open object refuses another open, so each accepted image is closed before the next is
	// tried.
	chd.close();
	image.metadata.push_back(meta_entry{ tag("MANY"), 0, bytes{ 7 } });
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), open_bytes(chd, write_v5(image).file));

	// 16 MiB of data in all
	image.metadata = { { tag("BIG1"), 0, bytes(0xffffff, 1) }, { tag("BIG2"), 0, bytes(1, 2) } };
	// 0xffffff is the most a 24-bit length can hold, so the limit takes two entries to reach:
	// 0xffffff + 1 is exactly 16 MiB and passes, and the one byte added below does not.
	ASSERT_EQ(OK, open_bytes(chd, write_v5(image).file));
	chd.close();
	image.metadata.push_back({ tag("BIG3"), 0, bytes(1, 3) });
	EXPECT_EQ(std::error_condition(err::INVALID_DATA), open_bytes(chd, write_v5(image).file));
}

struct track_case
{
	char const *name;
	std::vector<std::string> tracks;
	std::uint32_t tag;
	bool opens;
};

class ChdTrackCheck : public testing::TestWithParam<track_case> {};

TEST_P(ChdTrackCheck, TracksMustFitTheLogicalBytes)
{
	// 16 frames of logical data
	v5_image image;
	image.hunk_bytes = 2448 * 4;
	image.unit_bytes = 2448;
	image.codecs[0] = tag("cdzl");
	image.data = cd_data(16, 5);
	for (auto const &t : GetParam().tracks)
		image.metadata.push_back(text_meta(GetParam().tag, t));
	chd_file chd;
	EXPECT_EQ(GetParam().opens ? OK : std::error_condition(err::INVALID_DATA), open_bytes(chd, write_v5(image).file));
}

// Each track is rounded up to four frames before the sum: 5 and 8 become 8 + 8 = 16 and just fit,
// while 5 and 9 become 8 + 12 = 20 and do not, although they add up to 14. The 23-digit count
// exceeds 64 bits and must not wrap to a small number.
INSTANTIATE_TEST_SUITE_P(Tracks, ChdTrackCheck, testing::Values(
		track_case{ "fits", { "TRACK:1 TYPE:MODE1 SUBTYPE:NONE FRAMES:5", "TRACK:2 TYPE:AUDIO SUBTYPE:NONE FRAMES:8" }, tag("CHTR"), true },
		track_case{ "rounded_up_exceeds", { "TRACK:1 TYPE:MODE1 SUBTYPE:NONE FRAMES:5", "TRACK:2 TYPE:AUDIO SUBTYPE:NONE FRAMES:9" }, tag("CHT2"), false },
		track_case{ "zero_frames", { "TRACK:1 TYPE:MODE1 SUBTYPE:NONE FRAMES:0" }, tag("CHT2"), false },
		track_case{ "no_type", { "TRACK:1 SUB:NONE FRAMES:4" }, tag("CHGD"), false },
		track_case{ "no_frames", { "TRACK:1 TYPE:MODE1 SUBTYPE:NONE" }, tag("CHTR"), false },
		track_case{ "huge_frames", { "TRACK:1 TYPE:MODE1 SUBTYPE:NONE FRAMES:99999999999999999999999" }, tag("CHTR"), false },
		track_case{ "other_tags_unchecked", { "TRACK:1 TYPE:MODE1 SUBTYPE:NONE FRAMES:0" }, tag("CHGT"), true }),
		[] (testing::TestParamInfo<track_case> const &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- header errors

bytes good_v5()
{
	v5_image image;
	image.data = pattern(4096 * 3, 8);
	image.codecs[0] = ZLIB;
	image.metadata.push_back({ tag("AAAA"), 0, bytes(10, 1) });
	return write_v5(image).file;
}

struct header_case
{
	char const *name;
	std::size_t offset;
	// Bytes in the header's big-endian order, written over the old ones, so the file keeps its
	// length.
	std::vector<std::uint8_t> patch;
	chd_file::error expected;
};

class ChdHeaderErrors : public testing::TestWithParam<header_case> {};

TEST_P(ChdHeaderErrors, OpenFails)
{
	bytes file = good_v5();
	std::copy(GetParam().patch.begin(), GetParam().patch.end(), file.begin() + std::ptrdiff_t(GetParam().offset));
	chd_file chd;
	EXPECT_EQ(std::error_condition(GetParam().expected), open_bytes(chd, file));
	// After a failed open the object must look closed, with nothing left over from a header that
	// was partly accepted.
	EXPECT_EQ(nullptr, chd.file());
	EXPECT_EQ(0u, chd.hunk_bytes());
}

// The size limits are tried just past their edge: 0x80001 is 512 KiB and one byte, and
// 0x2000001000 bytes make 2^25 + 1 hunks of 4096. The map offset of 4 GiB lies far beyond this
// small file.
INSTANTIATE_TEST_SUITE_P(Header, ChdHeaderErrors, testing::Values(
		header_case{ "bad_magic", 0, { 'm' }, err::INVALID_DATA },
		header_case{ "version_0", 12, { 0, 0, 0, 0 }, err::UNSUPPORTED_FORMAT },
		header_case{ "version_6", 12, { 0, 0, 0, 6 }, err::UNSUPPORTED_FORMAT },
		header_case{ "wrong_length", 8, { 0, 0, 0, 120 }, err::INVALID_DATA },
		header_case{ "hunk_bytes_zero", 56, { 0, 0, 0, 0 }, err::INVALID_DATA },
		header_case{ "hunk_bytes_too_big", 56, { 0, 0x08, 0, 1 }, err::INVALID_DATA },
		header_case{ "unit_bytes_zero", 60, { 0, 0, 0, 0 }, err::INVALID_DATA },
		header_case{ "logical_zero", 32, { 0, 0, 0, 0, 0, 0, 0, 0 }, err::INVALID_DATA },
		header_case{ "too_many_hunks", 32, { 0, 0, 0, 0x20, 0, 0, 0x10, 0 }, err::INVALID_DATA },
		// the most hunks an image may have, for a map stream of a few bytes
		header_case{ "more_hunks_than_the_map_holds", 32, { 0, 0, 0, 0x20, 0, 0, 0, 0 }, err::INVALID_DATA },
		header_case{ "map_past_end", 40, { 0, 0, 0, 1, 0, 0, 0, 0 }, err::INVALID_DATA }),
		[] (testing::TestParamInfo<header_case> const &info) { return std::string(info.param.name); });

} // namespace chd_test
