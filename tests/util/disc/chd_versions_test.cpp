// CHD versions 1 to 4, the chd_file interface, the reader's request steps,
// and damaged images: corrupt maps and hunks, truncation, random damage.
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

namespace chd_versions_test {

using namespace chdtest;

// Held as the type the calls return, so that the many comparisons below need no conversion of
// their own.
std::error_condition const INVALID_DATA = err::INVALID_DATA;


bool zero_sha(util::sha1_t const &s) { return s == util::sha1_t(); }

// ---------------------------------------------------------------- versions 3 and 4

bytes v34_data(std::uint32_t hunk_bytes, unsigned hunks, std::uint32_t seed)
{
	// Needs at least three hunks, as the loop writes to hunk 2 whatever the count. The value is
	// the bytes 0x10 to 0x17, starting over at each multiple of 8.
	bytes data = pattern(std::size_t(hunk_bytes) * hunks, seed);
	// hunk 2 is one 8-byte value over and over, for a mini entry
	for (std::size_t i = 0; i < hunk_bytes; ++i)
		data[2 * hunk_bytes + i] = std::uint8_t(0x10 + (i & 7));
	return data;
}

TEST(ChdV34, EveryEntryTypeReadsBack)
{
	for (std::uint32_t version : { 3u, 4u })
	{
		v34_image image;
		image.version = version;
		image.hunk_bytes = 2048;
		image.data = v34_data(2048, 5, 50 + version);
		// Cut only after v34_data has filled whole hunks: 8192 + 1000 bytes still make five hunks,
		// the last one partial.
		image.data.resize(2048 * 4 + 1000);
		// Hunk 3 is a self reference to hunk 0, so the expected data has to hold the same bytes in
		// both places.
		std::copy(image.data.begin(), image.data.begin() + 2048, image.data.begin() + 3 * 2048);
		// In turn: compressed, stored, an 8-byte value repeated, a reference to hunk 0, and
		// compressed again for the partial hunk.
		image.map = { { 1 }, { 2 }, { 3 }, { 4, 0 }, { 1 } };
		chd_file chd;
		ASSERT_EQ(OK, open_bytes(chd, write_v34(image))) << version;
		EXPECT_EQ(version, chd.version());
		EXPECT_EQ(5u, chd.hunk_count());
		// These versions have no unit size in the header; without metadata that gives one, the
		// unit is the hunk.
		EXPECT_EQ(2048u, chd.unit_bytes());
		EXPECT_EQ(ZLIB, chd.compression(0));
		EXPECT_EQ(0u, chd.compression(1));
		std::error_condition result;
		EXPECT_EQ(image.data, read_all(chd, result));
		EXPECT_EQ(OK, result);
		util::sha1_t expected;
		sha1_bytes const s = sha1_of(image.data);
		std::copy(s.begin(), s.end(), expected.m_raw.begin());
		EXPECT_EQ(expected, chd.sha1());
		// version 3 has no raw SHA-1
		EXPECT_EQ(version == 3, zero_sha(chd.raw_sha1()));
	}
}

TEST(ChdV34, ParentHunksAndWrongCrc)
{
	v34_image p;
	p.hunk_bytes = 1024;
	p.data = pattern(1024 * 3, 61);
	chd_file parent;
	ASSERT_EQ(OK, open_bytes(parent, write_v34(p)));

	v34_image c;
	c.hunk_bytes = 1024;
	c.data = pattern(1024 * 3, 62);
	c.has_parent = true;
	c.parent_sha1 = sha1_of(p.data);
	// Entry 0 is the parent's hunk 2, counted in hunks and not in units as in version 5. The third
	// value of entry 1 has the writer record a wrong CRC for it.
	c.map = { { 5, 2 }, { 1, 0, true }, { 1 } };
	bytes const file = write_v34(c);
	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, file, &parent));
	bytes hunk(1024);
	ASSERT_EQ(OK, chd.read_hunk(0, hunk.data()));
	EXPECT_TRUE(std::equal(hunk.begin(), hunk.end(), p.data.begin() + 2048));
	// The data itself decompresses; the CRC comparison fails and is reported as a decompression
	// error. The read of hunk 2 that follows shows that the failure does not stick.
	EXPECT_EQ(std::error_condition(err::DECOMPRESSION_ERROR), chd.read_hunk(1, hunk.data()));
	ASSERT_EQ(OK, chd.read_hunk(2, hunk.data()));
	EXPECT_TRUE(std::equal(hunk.begin(), hunk.end(), c.data.begin() + 2048));

	chd_file orphan;
	EXPECT_EQ(std::error_condition(err::REQUIRES_PARENT), open_bytes(orphan, file));
}

TEST(ChdV34, UnitBytesFromMetadata)
{
	v34_image image;
	image.hunk_bytes = 4096;
	image.data = pattern(4096 * 2, 7);
	// The sector size in the hard disk text becomes the unit: 8192 bytes / 512 = 16 units.
	image.metadata = { text_meta(tag("GDDD"), "CYLS:4,HEADS:2,SECS:2,BPS:512") };
	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, write_v34(image)));
	EXPECT_EQ(512u, chd.unit_bytes());
	EXPECT_EQ(16u, chd.unit_count());
	chd.close();
	// BPS:0 keeps the hunk size
	image.metadata = { text_meta(tag("GDDD"), "CYLS:4,HEADS:2,SECS:2,BPS:0") };
	// A sector size of zero cannot be used, as the unit count is a division by it, so the default
	// has to stay.
	ASSERT_EQ(OK, open_bytes(chd, write_v34(image)));
	EXPECT_EQ(4096u, chd.unit_bytes());
}

TEST(ChdV34, CdImagesCountInFrames)
{
	// 8 frames per hunk as older CD images have them, and 1 frame per hunk
	for (std::uint32_t frames : { 8u, 1u })
	{
		// At eight frames per hunk the unit differs from the hunk and can only come from the track
		// metadata; at one frame the two are equal.
		v34_image image;
		image.hunk_bytes = 2448 * frames;
		bytes data;
		for (unsigned f = 0; f < 16; ++f)
		{
			bytes const frame = cd_frame(f, true, f);
			data.insert(data.end(), frame.begin(), frame.end());
		}
		image.data = data;
		image.metadata = { text_meta(tag("CHT2"), "TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:16 PREGAP:0 PGTYPE:MODE1 PGSUB:RW POSTGAP:0") };
		chd_file chd;
		ASSERT_EQ(OK, open_bytes(chd, write_v34(image))) << frames;
		EXPECT_EQ(2448u, chd.unit_bytes());
		EXPECT_EQ(16u, chd.unit_count());
		bytes frame(2448);
		// Frame 9 is the second frame of hunk 1 in the first round and the whole of hunk 9 in the
		// second.
		ASSERT_EQ(OK, chd.read_units(9, frame.data()));
		EXPECT_TRUE(std::equal(frame.begin(), frame.end(), data.begin() + 9 * 2448));
	}
}

struct v34_bad_case
{
	char const *name;
	std::size_t offset;       // from the start (header) or, negative, from the map
	// True counts the offset from the map, which starts at byte 108, right after the version 4
	// header.
	bool in_map;
	std::vector<std::uint8_t> patch;
	chd_file::error expected;
};

class ChdV34Errors : public testing::TestWithParam<v34_bad_case> {};

TEST_P(ChdV34Errors, OpenFails)
{
	v34_image image;
	image.hunk_bytes = 1024;
	image.data = pattern(1024 * 3, 70);
	// Every case patches a fresh copy of the same three-hunk version 4 image, so exactly one thing
	// is wrong at a time.
	bytes file = write_v34(image);
	std::size_t const at = GetParam().offset + (GetParam().in_map ? 108 : 0);
	std::copy(GetParam().patch.begin(), GetParam().patch.end(), file.begin() + std::ptrdiff_t(at));
	chd_file chd;
	EXPECT_EQ(std::error_condition(GetParam().expected), open_bytes(chd, file));
}

// Map entries are 16 bytes with the type in byte 15, so the cookie follows three entries at 48.
// The short stored hunk has a length of 0x03ff, 1023 bytes where a stored hunk needs all 1024.
// Hunk counts of 2 and 4 both disagree with the three hunks present.
INSTANTIATE_TEST_SUITE_P(V34, ChdV34Errors, testing::Values(
		v34_bad_case{ "bad_cookie", 16 * 3 + 14, true, { 'X' }, err::INVALID_DATA },
		v34_bad_case{ "type_0", 15, true, { 0 }, err::INVALID_DATA },
		v34_bad_case{ "type_6", 16 + 15, true, { 6 }, err::INVALID_DATA },
		v34_bad_case{ "short_stored_hunk", 12, true, { 0x03, 0xff, 0x00, 0x02 }, err::INVALID_DATA },
		v34_bad_case{ "hunk_count_one_more", 24, false, { 0, 0, 0, 4 }, err::INVALID_DATA },
		v34_bad_case{ "hunk_count_one_less", 24, false, { 0, 0, 0, 2 }, err::INVALID_DATA },
		v34_bad_case{ "compression_4", 20, false, { 0, 0, 0, 4 }, err::UNSUPPORTED_FORMAT },
		v34_bad_case{ "v3_with_v4_length", 12, false, { 0, 0, 0, 3 }, err::INVALID_DATA },
		v34_bad_case{ "hunk_bytes_too_big", 44, false, { 0x01, 0, 0, 1 }, err::INVALID_DATA }),
		[] (testing::TestParamInfo<v34_bad_case> const &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- versions 1 and 2

TEST(ChdV12, GeometryImages)
{
	for (std::uint32_t version : { 1u, 2u })
		for (std::uint32_t compression : { 0u, 1u })
		{
			v12_image image;
			image.version = version;
			image.compression = compression;
			// Version 1 has no sector size field and means 512 bytes, so another size can be tried
			// with version 2 only.
			image.sector_bytes = (version == 1) ? 512 : 256;
			// 4 cylinders × 2 heads × 8 sectors are 64 sectors; at 8 sectors per hunk that makes
			// the 8 hunks expected below.
			image.data = pattern(std::size_t(4 * 2 * 8) * image.sector_bytes, 80 + version);
			chd_file chd;
			ASSERT_EQ(OK, open_bytes(chd, write_v12(image))) << version << compression;
			EXPECT_EQ(version, chd.version());
			EXPECT_EQ(image.sector_bytes, chd.unit_bytes());
			EXPECT_EQ(image.sector_bytes * 8, chd.hunk_bytes());
			EXPECT_EQ(8u, chd.hunk_count());
			EXPECT_EQ(compression != 0, chd.compressed());
			// These versions carry neither SHA-1 hashes nor metadata, so the accessors must answer
			// as empty and not fail.
			EXPECT_TRUE(zero_sha(chd.sha1()));
			EXPECT_TRUE(zero_sha(chd.parent_sha1()));
			EXPECT_EQ(nullptr, chd.metadata_find(0, 0));
			std::error_condition result;
			EXPECT_EQ(image.data, read_all(chd, result));
			EXPECT_EQ(OK, result);
		}
}

TEST(ChdV12, ZeroGeometryIsInvalid)
{
	v12_image image;
	image.data = pattern(4 * 2 * 8 * 512, 1);
	bytes file = write_v12(image);
	// The logical size is a product of the geometry, so a single zero factor leaves an image
	// without any bytes.
	put32(file, 32, 0);   // cylinders
	chd_file chd;
	EXPECT_EQ(INVALID_DATA, open_bytes(chd, file));
}

// ---------------------------------------------------------------- interface

TEST(ChdFile, ClosedObjectAndWriteRefusals)
{
	chd_file chd;
	bytes buffer(4096);
	EXPECT_FALSE(chd.opened());
	// Reads on a closed object give an error, while the plain accessors below give zero or false,
	// so callers may ask them at any time.
	EXPECT_EQ(std::error_condition(err::NOT_OPEN), chd.read_hunk(0, buffer.data()));
	EXPECT_EQ(std::error_condition(err::NOT_OPEN), chd.read_bytes(0, buffer.data(), 1));
	EXPECT_EQ(std::error_condition(err::NOT_OPEN), chd.read_units(0, buffer.data()));
	EXPECT_EQ(0u, chd.version());
	EXPECT_EQ(0u, chd.logical_bytes());
	EXPECT_EQ(0u, chd.unit_count());
	EXPECT_FALSE(chd.compressed());
	EXPECT_TRUE(zero_sha(chd.sha1()));

	chd_codec_type const codecs[4] = {};
	std::error_condition const unsupported = err::UNSUPPORTED_FORMAT;
	std::error_condition const readonly = err::FILE_NOT_WRITEABLE;
	// Creation is refused before the arguments matter: two of these calls pass a null file, and
	// two pass the object itself as the parent.
	EXPECT_EQ(unsupported, chd.create("x.chd", 4096, 4096, 512, codecs));
	EXPECT_EQ(unsupported, chd.create(util::random_read_write::ptr(), 4096, 4096, 512, codecs));
	EXPECT_EQ(unsupported, chd.create("x.chd", 4096, 4096, codecs, chd));
	EXPECT_EQ(unsupported, chd.create(util::random_read_write::ptr(), 4096, 4096, codecs, chd));
	// The object is closed, yet the answer is that it cannot be written and not that it is not
	// open: writing is refused whatever the state.
	EXPECT_EQ(readonly, chd.write_hunk(0, buffer.data()));
	EXPECT_EQ(readonly, chd.write_units(0, buffer.data()));
	EXPECT_EQ(readonly, chd.write_bytes(0, buffer.data(), 1));
	EXPECT_EQ(readonly, chd.write_metadata(tag("CHT2"), 0, std::string_view("TRACK:1")));
	EXPECT_EQ(readonly, chd.write_metadata(tag("CHT2"), 0, buffer, 1));
	EXPECT_EQ(readonly, chd.write_metadata(tag("CHT2"), 0, buffer.data(), 4));
	EXPECT_EQ(readonly, chd.delete_metadata(tag("CHT2"), 0));
	EXPECT_EQ(readonly, chd.clone_all_metadata(chd));

	// opens that never start
	EXPECT_EQ(std::error_condition(err::INVALID_FILE), chd.open(util::random_read_write::ptr()));
	// No such file is needed: asking for write access is refused before the path is looked at, or
	// the error would be about the missing file.
	EXPECT_EQ(readonly, chd.open("does-not-matter.chd", true));
	util::core_file::ptr f;
	ASSERT_FALSE(util::core_file::open_ram_copy(buffer.data(), buffer.size(), OPEN_FLAG_READ, f));
	EXPECT_EQ(readonly, chd.open(util::random_read_write::ptr(std::move(f)), true));
	EXPECT_FALSE(chd.opened());
}

TEST(ChdFile, RangesAndReopen)
{
	v5_image image;
	// 8292 bytes: three hunks, the last with 100 bytes, and 16 whole units of 512 with the same
	// 100 left over.
	image.data = pattern(4096 * 2 + 100, 12);
	image.codecs[0] = ZLIB;
	bytes const file = write_v5(image).file;
	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, file));
	// The refused open must leave the image that is already open untouched, which the next two
	// checks confirm.
	EXPECT_EQ(std::error_condition(err::ALREADY_OPEN), open_bytes(chd, file));
	ASSERT_TRUE(chd.opened());
	ASSERT_NE(nullptr, chd.file());

	bytes buffer(4096);
	std::error_condition const out_of_range = err::HUNK_OUT_OF_RANGE;
	EXPECT_EQ(OK, chd.read_bytes(image.data.size() - 100, buffer.data(), 100));
	EXPECT_EQ(out_of_range, chd.read_bytes(image.data.size() - 100, buffer.data(), 101));
	// Offset plus length wraps round to 1 in 64 bits, so a bounds check that simply added the two
	// would let this through.
	EXPECT_EQ(out_of_range, chd.read_bytes(~std::uint64_t(0), buffer.data(), 2));
	// An empty range is valid even at the very end, where there is no byte left to read.
	EXPECT_EQ(OK, chd.read_bytes(image.data.size(), buffer.data(), 0));
	EXPECT_EQ(out_of_range, chd.read_hunk(3, buffer.data()));
	EXPECT_EQ(OK, chd.read_units(15, buffer.data(), 1));
	// Unit 16 would cover bytes 8192 to 8703, but the data ends at 8292. A unit that is only
	// partly there cannot be read.
	EXPECT_EQ(out_of_range, chd.read_units(16, buffer.data(), 1));
	EXPECT_EQ(out_of_range, chd.read_units(0, buffer.data(), 0xffffffff));

	chd.close();
	EXPECT_FALSE(chd.opened());
	// The same object is opened again after close, so nothing from the first session may get in
	// the way.
	ASSERT_EQ(OK, open_bytes(chd, file));
	EXPECT_EQ(OK, chd.read_hunk(2, buffer.data()));
}

TEST(ChdFile, OpenByPath)
{
	// The process id keeps test runs that happen at the same time out of each other's directory.
	auto const dir = std::filesystem::temp_directory_path() / ("chd_test_" + std::to_string(getpid()));
	std::filesystem::create_directories(dir);
	v5_image image;
	image.data = pattern(5000, 13);
	image.codecs[0] = tag("zstd");
	bytes const file = write_v5(image).file;
	std::string const path = (dir / "disc.chd").string();
	// The stream is a temporary, destroyed at the end of this statement, so the file is flushed
	// and closed before chd opens it.
	std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const *>(file.data()), std::streamsize(file.size()));

	chd_file chd;
	ASSERT_EQ(OK, chd.open(path));
	std::error_condition result;
	EXPECT_EQ(image.data, read_all(chd, result));
	EXPECT_EQ(OK, result);

	chd_file missing;
	std::error_condition const e = missing.open((dir / "none.chd").string());
	EXPECT_TRUE(e);
	// A missing file is reported with the error of the layer that opens files. Categories are told
	// apart by address, hence the comparison of pointers.
	EXPECT_NE(&chd_category(), &e.category());
	std::filesystem::remove_all(dir);
}

TEST(ChdFile, ShortFilesAreInvalid)
{
	// 100 bytes are fewer than the 124 that the reader asks for first, so the header cannot be
	// completed; an empty file is the extreme case.
	bytes const file = pattern(100, 1);
	chd_file chd;
	EXPECT_EQ(INVALID_DATA, open_bytes(chd, file));
	EXPECT_EQ(INVALID_DATA, open_bytes(chd, bytes()));
}

// ---------------------------------------------------------------- the reader's steps

TEST(ChdReaderSteps, RequestsAndFeeding)
{
	v5_image image;
	image.data = pattern(4096 * 3, 14);
	image.codecs[0] = ZLIB;
	image.metadata = { { tag("AAAA"), 0, bytes(30, 1) } };
	bytes const file = write_v5(image).file;

	rchd_reader *r = rchd_new();
	ASSERT_NE(nullptr, r);
	EXPECT_EQ(nullptr, rchd_info(r));
	std::uint8_t byte = 0;
	// Nothing has been requested yet, so there is nothing these bytes could belong to.
	EXPECT_EQ(RCHD_ERROR_STATE, rchd_feed(r, &byte, 1));
	rchd_request req{};
	ASSERT_EQ(RCHD_REQUEST, rchd_open_step(r, &req));
	EXPECT_EQ(0u, req.offset);
	// The first request is as long as a version 5 header. Level 0 means the bytes come from this
	// file and not from a parent.
	EXPECT_EQ(124u, req.length);
	EXPECT_EQ(0u, req.parent_level);
	bytes const too_much(125, 0);
	// More bytes than requested are refused as a whole, and the request stays open: the loop below
	// feeds it without a new step in between.
	EXPECT_EQ(RCHD_ERROR_STATE, rchd_feed(r, too_much.data(), too_much.size()));

	// one byte at a time: every step asks for the rest
	int steps = 0, result;
	// A do loop, because the first request is already waiting. Each step returns an offset one
	// byte further on, and the check in the loop keeps it inside the file before it is used as an
	// index.
	do
	{
		ASSERT_LT(req.offset, file.size());
		ASSERT_EQ(RCHD_OK, rchd_feed(r, &file[req.offset], 1));
		++steps;
	} while ((result = rchd_open_step(r, &req)) == RCHD_REQUEST);
	ASSERT_EQ(RCHD_OK, result);
	// The header alone takes 124 steps of one byte; the map and the metadata must have been
	// requested as well.
	EXPECT_GT(steps, 124);
	ASSERT_NE(nullptr, rchd_info(r));
	EXPECT_EQ(3u, rchd_info(r)->hunk_count);
	ASSERT_NE(nullptr, rchd_metadata(r, 0));
	EXPECT_EQ(nullptr, rchd_metadata(r, 1));
	EXPECT_EQ(tag("AAAA"), rchd_metadata_find(r, tag("AAAA"), 0)->tag);

	bytes out(10);
	// The range is checked when the read begins, before any request for data goes out.
	EXPECT_EQ(RCHD_ERROR_RANGE, rchd_read_begin(r, image.data.size() - 5, out.data(), 10));
	// Bytes 4090 to 4099: six from the end of hunk 0 and four from the start of hunk 1, so one
	// read needs two hunks.
	ASSERT_EQ(RCHD_OK, rchd_read_begin(r, 4090, out.data(), 10));
	// a step before the request is fed is out of order
	ASSERT_EQ(RCHD_REQUEST, rchd_read_step(r, &req));
	EXPECT_EQ(RCHD_ERROR_STATE, rchd_read_step(r, &req));
	// Beginning again gives up the read that was stepped out of order and starts a new one on the
	// same reader.
	ASSERT_EQ(RCHD_OK, rchd_read_begin(r, 4090, out.data(), 10));
	// Feeds at most 7 bytes at a time, so requests are met in pieces here too, and the final piece
	// may be shorter.
	while ((result = rchd_read_step(r, &req)) == RCHD_REQUEST)
		ASSERT_EQ(RCHD_OK, rchd_feed(r, &file[req.offset], std::min<std::size_t>(req.length, 7)));
	ASSERT_EQ(RCHD_OK, result);
	EXPECT_TRUE(std::equal(out.begin(), out.end(), image.data.begin() + 4090));

	// a parent must be fully open
	rchd_reader *child = rchd_new();
	rchd_reader *unopened = rchd_new();
	EXPECT_NE(RCHD_OK, rchd_set_parent(child, unopened));
	EXPECT_EQ(RCHD_OK, rchd_set_parent(child, r));
	rchd_free(unopened);
	// The child is freed before r, so it never outlives the reader it has as its parent.
	rchd_free(child);
	rchd_free(r);
}

// ---------------------------------------------------------------- damage

TEST(ChdDamage, CompressedMapErrors)
{
	v5_image image;
	image.data = pattern(4096 * 4, 15);
	image.codecs[0] = ZLIB;
	v5_layout const out = write_v5(image);
	// Offsets are within the 16-byte map header: stream length in bytes 0 to 3, CRC from 10, then
	// the three bit widths at 12 to 14. A 4 in byte 0 claims at least 64 MiB, and a 1 in byte 1 at
	// least 65536 bytes, more than the file holds.
	struct { char const *name; std::size_t at; std::uint8_t value; bool xor_it; std::error_condition expected; } const cases[] = {
		{ "map crc", out.map_offset + 10, 0x01, true, err::DECOMPRESSION_ERROR },
		{ "stream length too big", out.map_offset + 0, 0x04, false, INVALID_DATA },
		{ "stream length past the file", out.map_offset + 1, 0x01, false, INVALID_DATA },
		{ "stream cut short", out.map_offset + 3, 0x01, false, INVALID_DATA },
		{ "length bits above 24", out.map_offset + 12, 25, false, INVALID_DATA },
		{ "self bits above 24", out.map_offset + 13, 25, false, INVALID_DATA },
		{ "parent bits above 24", out.map_offset + 14, 25, false, INVALID_DATA } };
	for (auto const &c : cases)
	{
		bytes file = out.file;
		// The CRC's value is not known here, so a flipped bit is used: it changes the byte
		// whatever it was, which a fixed value might not.
		if (c.xor_it)
			file[c.at] ^= c.value;
		else
		{
			// Cutting the stream to one byte takes all four length bytes: the upper three are
			// cleared and the last is set to 1.
			if (c.at == out.map_offset + 3)
				std::fill(file.begin() + std::ptrdiff_t(out.map_offset), file.begin() + std::ptrdiff_t(out.map_offset + 3), 0);
			file[c.at] = c.value;
		}
		chd_file chd;
		EXPECT_EQ(c.expected, open_bytes(chd, file)) << c.name;
	}
}

TEST(ChdDamage, BadHunksFailOnlyTheirReads)
{
	v5_image image;
	image.hunk_bytes = 2448 * 4;
	image.unit_bytes = 2448;
	image.data = bytes();
	for (unsigned f = 0; f < 16; ++f)
	{
		bytes const frame = cd_frame(f, f % 2, f);
		image.data.insert(image.data.end(), frame.begin(), frame.end());
	}
	image.codecs[0] = ZLIB;
	image.codecs[1] = tag("cdlz");
	image.codecs[2] = tag("cdfl");
	// One hunk each of zlib, stored, cdlz and cdfl, so damage is tried on generic, CD and uncoded
	// data in the same image.
	image.map = { { 0 }, { 4 }, { 1 }, { 2 } };
	v5_layout const out = write_v5(image);
	for (std::uint32_t bad = 0; bad < 4; ++bad)
	{
		bytes file = out.file;
		// Flips one bit in the middle of the hunk's bytes in the file. The map is untouched, so
		// the open still succeeds.
		file[out.hunk_offsets[bad] + out.hunk_lengths[bad] / 2] ^= 0x40;
		chd_file chd;
		ASSERT_EQ(OK, open_bytes(chd, file));
		bytes hunk(image.hunk_bytes);
		for (std::uint32_t h = 0; h < 4; ++h)
		{
			std::error_condition const e = chd.read_hunk(h, hunk.data());
			if (h == bad)
			{
				// Which error comes depends on where the bit lands: the codec may trip over the
				// data, or decode it to something that fails the check afterwards.
				EXPECT_TRUE(e == err::DECOMPRESSION_ERROR || e == INVALID_DATA) << bad << ": " << e.message();
			}
			else
			{
				EXPECT_EQ(OK, e) << bad << " " << h;
			}
		}
		// the failed hunk stays failed, and a good one between does not mask it
		EXPECT_TRUE(chd.read_hunk(bad, hunk.data()));
	}
}

TEST(ChdDamage, AudioVideoHunkWithPlainDeltas)
{
	// one channel of three samples as big-endian deltas, no video
	bytes const coded = { 2, 1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 6, 'x', 'y', 0x00, 0x01, 0x00, 0x02, 0xff, 0xff };
	// The deltas 1, 2 and -1 (0xffff) add up to the samples 1, 3 and 2. The decoded hunk is a
	// 12-byte header, the two metadata bytes and the samples, with zeros up to 64 bytes.
	bytes expected(64, 0);
	bytes const head = { 'c', 'h', 'a', 'v', 2, 1, 0, 3, 0, 0, 0, 0, 'x', 'y', 0x00, 0x01, 0x00, 0x03, 0x00, 0x02 };
	std::copy(head.begin(), head.end(), expected.begin());
	v5_image image;
	image.hunk_bytes = 64;
	image.unit_bytes = 64;
	image.data = expected;
	image.codecs[0] = tag("avhu");
	// Hands the writer bytes that are already coded, so the test controls exactly what the decoder
	// sees.
	image.coded = { coded };
	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, write_v5(image).file));
	bytes hunk(64);
	ASSERT_EQ(OK, chd.read_hunk(0, hunk.data()));
	EXPECT_EQ(expected, hunk);

	// channel counts outside 1-16, and a hunk that would decode past 64 bytes
	struct { std::size_t at; std::uint8_t value; } const damage[] = { { 1, 0 }, { 1, 17 }, { 2, 0x10 }, { 0, 60 } };
	// A sample count of 0x1003 would need 8198 bytes, and 60 bytes of metadata with the header and
	// samples make 78. Both must be refused before anything is written past the 64-byte hunk.
	for (auto const &d : damage)
	{
		bytes broken = coded;
		broken[d.at] = d.value;
		image.coded = { broken };
		chd_file bad;
		ASSERT_EQ(OK, open_bytes(bad, write_v5(image).file));
		EXPECT_EQ(INVALID_DATA, bad.read_hunk(0, hunk.data())) << d.at << "=" << int(d.value);
	}
}

TEST(ChdDamage, AudioVideoHunkAudioCodings)
{
	// two channels of 64 samples: a ramp and a wobble
	std::vector<std::vector<std::int16_t>> channels(2, std::vector<std::int16_t>(64));
	// The ramp runs from -9000 to 9900 in equal steps, while the second channel jumps up and down,
	// so the codings face both a smooth and an uneven signal with negative values.
	for (int i = 0; i < 64; ++i)
	{
		channels[0][std::size_t(i)] = std::int16_t(i * 300 - 9000);
		channels[1][std::size_t(i)] = std::int16_t((i % 5) * 1000 - (i % 3) * 7);
	}
	// 12 header bytes and 2 channels × 64 samples × 2 bytes: 268 in all.
	bytes expected(12 + 2 * 2 * 64, 0);
	bytes const head = { 'c', 'h', 'a', 'v', 0, 2, 0, 64, 0, 0, 0, 0 };
	std::copy(head.begin(), head.end(), expected.begin());
	for (std::size_t c = 0; c < 2; ++c)
		for (std::size_t i = 0; i < 64; ++i)
		{
			// Big-endian, one channel after the other: channel 1 starts at 12 + 128. The cast to
			// unsigned comes before the shift so that negatives split cleanly: -9000 is 0xdcd8 and
			// gives 0xdc, then 0xd8.
			expected[12 + c * 128 + 2 * i] = std::uint8_t(std::uint16_t(channels[c][i]) >> 8);
			expected[12 + c * 128 + 2 * i + 1] = std::uint8_t(channels[c][i]);
		}
	for (int coding : { 0, 1, 2 })
	{
		v5_image image;
		image.hunk_bytes = std::uint32_t(expected.size());
		image.unit_bytes = image.hunk_bytes;
		image.data = expected;
		image.codecs[0] = tag("avhu");
		bytes const coded = avhu_audio(channels, coding);
		image.coded = { coded };
		chd_file chd;
		ASSERT_EQ(OK, open_bytes(chd, write_v5(image).file)) << coding;
		bytes hunk(expected.size());
		ASSERT_EQ(OK, chd.read_hunk(0, hunk.data())) << coding;
		EXPECT_EQ(expected, hunk) << coding;

		// the coded audio cut short
		image.coded = { bytes(coded.begin(), coded.end() - 4) };
		chd_file cut;
		ASSERT_EQ(OK, open_bytes(cut, write_v5(image).file));
		// Any error will do, as the codings notice missing data in different ways.
		EXPECT_TRUE(cut.read_hunk(0, hunk.data())) << coding;
	}
}

// Every prefix of the file fails to open or fails its reads; none crashes.
void truncate_all(bytes const &file)
{
	// Tries each length up to 64 and then takes growing steps (2 from 64, 3 from 128), so the
	// header is covered densely and large files stay quick.
	for (std::size_t length = 0; length < file.size(); length += 1 + length / 64)
	{
		bytes const cut(file.begin(), file.begin() + std::ptrdiff_t(length));
		chd_file chd;
		std::error_condition const e = open_bytes(chd, cut);
		if (e)
		{
			EXPECT_FALSE(chd.opened());
			continue;
		}
		std::error_condition result;
		// The result is not checked: a cut that opens may have lost bytes of some hunks only, and
		// the point is that reading everything comes to an end.
		read_all(chd, result);
	}
}

std::vector<bytes> sample_images()
{
	// One image per container family, shared by the truncation and the random tests. Together they
	// hold coded, self-referencing and mini hunks, CD frames and metadata, so that damage can
	// reach many decoding paths.
	std::vector<bytes> files;
	v5_image a;
	a.data = pattern(4096 * 4 + 10, 16);
	a.codecs[0] = ZLIB;
	a.codecs[1] = tag("huff");
	a.codecs[2] = tag("flac");
	a.codecs[3] = tag("lzma");
	// Four codecs in four slots; the last hunk, with only 10 bytes of data, refers back to hunk 1.
	a.map = { { 0 }, { 1 }, { 2 }, { 3 }, { 5, 1 } };
	a.metadata = { { tag("AAAA"), 0, bytes(40, 1) }, { tag("BBBB"), 0, bytes(3, 2) } };
	files.push_back(write_v5(a).file);

	v5_image cd;
	cd.hunk_bytes = 2448 * 2;
	cd.unit_bytes = 2448;
	for (unsigned f = 0; f < 6; ++f)
	{
		bytes const frame = cd_frame(f, f != 3, f);
		cd.data.insert(cd.data.end(), frame.begin(), frame.end());
	}
	cd.codecs[0] = tag("cdzl");
	cd.codecs[1] = tag("cdfl");
	cd.codecs[2] = tag("cdzs");
	cd.map = { { 0 }, { 1 }, { 2 } };
	cd.metadata = { text_meta(tag("CHT2"), "TRACK:1 TYPE:MODE1_RAW SUBTYPE:RW FRAMES:4 PREGAP:0 PGTYPE:MODE1 PGSUB:RW POSTGAP:0") };
	files.push_back(write_v5(cd).file);

	v34_image v4;
	v4.hunk_bytes = 1024;
	v4.data = v34_data(1024, 4, 17);
	// Type 3 has to stay at hunk 2, where v34_data puts its repeated value.
	v4.map = { { 1 }, { 2 }, { 3 }, { 4, 1 } };
	v4.metadata = { text_meta(tag("GDDD"), "CYLS:1,HEADS:1,SECS:8,BPS:512") };
	files.push_back(write_v34(v4));

	v12_image v1;
	v1.data = pattern(4 * 2 * 8 * 512, 18);
	files.push_back(write_v12(v1));
	return files;
}

TEST(ChdDamage, TruncatedFiles)
{
	for (bytes const &file : sample_images())
		truncate_all(file);
}

TEST(ChdDamage, RandomDamageNeverCrashes)
{
	// A fixed seed makes the damage the same in every run, so a failure can be repeated.
	std::mt19937 rng(2024);
	std::vector<bytes> const files = sample_images();
	for (int round = 0; round < 400; ++round)
	{
		// Works on a copy, so damage does not pile up; the 400 rounds give each of the four images
		// 100 turns.
		bytes file = files[std::size_t(round) % files.size()];
		int const flips = 1 + int(rng() % 4);
		for (int i = 0; i < flips; ++i)
		{
			// mostly the header, map and metadata, where damage reaches furthest
			std::size_t const at = (rng() % 2) ? rng() % std::min<std::size_t>(file.size(), 200) : rng() % file.size();
			file[at] = std::uint8_t(rng());
		}
		chd_file chd;
		if (open_bytes(chd, file))
			continue;
		bytes hunk(chd.hunk_bytes());
		// The cap is needed because a damaged header can still claim a huge number of hunks.
		for (std::uint32_t h = 0; h < chd.hunk_count() && h < 64; ++h)
			chd.read_hunk(h, hunk.data());
		// Walks the entries until the first null; open has already refused cyclic and overlong
		// chains, so the walk ends.
		for (std::uint32_t m = 0; chd.metadata_find(0, m); ++m) {}
	}
}

} // namespace chd_versions_test

namespace chd_versions_test {

TEST(ChdDamage, AudioVideoHunkWithVideo)
{
	// 16 × 3 pixels: a middle row of one value (its Y in repeat codes)
	// between rows of deltas
	unsigned const width = 16, height = 3;
	bytes yuy = pattern(width * height * 2, 19);
	// A row is 32 bytes with Y at the even places, so byte 30 is the last Y of the top row.
	// Carried on from there, Y does not change throughout the middle row.
	std::fill(yuy.begin() + 32, yuy.begin() + 64, yuy[30]);
	// The 12-byte coded header names one channel with no samples, because a channel count of 0 is
	// invalid. Width and height must be constants below 256 to fit these single bytes.
	bytes coded = { 0, 1, 0, 0, 0, width, 0, height, 0, 0, 0, 0 };
	bytes const video = avhu_video(yuy, width, height);
	coded.insert(coded.end(), video.begin(), video.end());
	bytes expected(256, 0);
	bytes const head = { 'c', 'h', 'a', 'v', 0, 1, 0, 0, 0, width, 0, height };
	std::copy(head.begin(), head.end(), expected.begin());
	// The pixels follow the header directly, as there are no metadata and no samples: 12 + 96 =
	// 108 bytes, and the rest of the 256 stays zero.
	std::copy(yuy.begin(), yuy.end(), expected.begin() + 12);

	v5_image image;
	image.hunk_bytes = 256;
	image.unit_bytes = 256;
	image.data = expected;
	image.codecs[0] = tag("avhu");
	image.coded = { coded };
	chd_file chd;
	ASSERT_EQ(OK, open_bytes(chd, write_v5(image).file));
	bytes hunk(256);
	ASSERT_EQ(OK, chd.read_hunk(0, hunk.data()));
	EXPECT_EQ(expected, hunk);

	// the video cut short
	coded.resize(coded.size() - 3);
	image.coded = { coded };
	chd_file cut;
	ASSERT_EQ(OK, open_bytes(cut, write_v5(image).file));
	// Open succeeds, since the hunk's shorter length is written to match; the decoder runs out of
	// video data and has to say so.
	EXPECT_EQ(INVALID_DATA, cut.read_hunk(0, hunk.data()));
}

} // namespace chd_versions_test
