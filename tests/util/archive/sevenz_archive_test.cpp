/*
 * Checks opening, walking, searching, extraction and caching of 7z archives, with sevenz_writer
 * supplying sound or deliberately bent input. A typical test lists members, opens the built bytes
 * through open_7z_mem and compares results, error codes and the messages caught by the fixture's
 * log recorder. Walk and search calls return a member's index in the writer's list, or -1, so
 * results can be looked up by position.
 */
#include "util/archive/archive.h"

#include "util/archive/archive_test_support.h"

#include <gtest/gtest.h>

namespace {

using test::bytes;
using util::archive_error;
using util::archive_file;

std::error_condition open_7z_mem(bytes const &data, archive_file::ptr &archive)
{
	return archive_file::open_7z(util::ram_read_copy(data.data(), data.size()), archive);
}

test::sevenz_member sevenz_entry(std::u16string name, bytes data, bool dir = false)
{
	test::sevenz_member m;
	m.name = std::move(name);
	m.data = std::move(data);
	m.directory = dir;
	return m;
}

class SevenzArchive : public testing::Test
{
protected:
	// The cache is static and outlives a single test, so it is emptied on both sides to keep
	// archives from leaking into the next one.
	void SetUp() override { archive_file::cache_clear(); }
	void TearDown() override { archive_file::cache_clear(); }
	test::log_recorder log;
};

TEST_F(SevenzArchive, WalkSearchAndProperties)
{
	test::sevenz_writer w;
	w.members.push_back(sevenz_entry(u"dir", {}, true));
	w.members.push_back(sevenz_entry(u"dir/a.bin", bytes{ 1, 2, 3 }));
	w.members.push_back(sevenz_entry(u"b\xd800x.bin", bytes{ 4, 5 }));   // unpaired surrogate
	w.members.back().crc_defined = false;
	archive_file::ptr a;
	ASSERT_FALSE(open_7z_mem(w.build(), a));

	EXPECT_EQ(0, a->first_file());
	EXPECT_TRUE(a->current_is_directory());
	EXPECT_EQ("dir", a->current_name());
	EXPECT_EQ(1, a->next_file());
	EXPECT_EQ(3u, a->current_uncompressed_length());
	EXPECT_EQ(test::crc_of(bytes{ 1, 2, 3 }), a->current_crc());
	// The writer stores no times, and a member without one reports the epoch.
	EXPECT_EQ(std::chrono::system_clock::from_time_t(0), a->current_last_modified());
	EXPECT_EQ(2, a->next_file());
	// The three bytes ef bf bd are U+FFFD, which stands in for the surrogate that has no partner.
	EXPECT_EQ("b\xef\xbf\xbdx.bin", a->current_name());
	EXPECT_EQ(std::chrono::system_clock::from_time_t(0), a->current_last_modified());
	EXPECT_EQ(-1, a->next_file());
	// Walking past the end stays at the end and does not wrap round to the first member.
	EXPECT_EQ(-1, a->next_file());
	EXPECT_EQ(-1, a->next_file());

	// CRC searches skip the directory (CRC 0 undefined) and the entry without a CRC
	EXPECT_EQ(-1, a->search(0u));
	// The data does have this CRC, but the archive does not record it, so there is nothing to
	// match.
	EXPECT_EQ(-1, a->search(test::crc_of(bytes{ 4, 5 })));
	EXPECT_EQ(1, a->search(test::crc_of(bytes{ 1, 2, 3 })));

	// name searches: directories match, partial paths as in ZIP
	EXPECT_EQ(0, a->search("DIR", false));
	EXPECT_EQ(1, a->search("A.BIN", true));
	EXPECT_EQ(-1, a->search("a.bin", false));
	EXPECT_EQ(1, a->search(test::crc_of(bytes{ 1, 2, 3 }), "dir/a.bin", false));
	// Name and CRC must both fit; the right name alone is not enough.
	EXPECT_EQ(-1, a->search(0x1234u, "dir/a.bin", false));

	// decompress after a failed search
	bytes out(16);
	EXPECT_EQ(std::error_condition(archive_error::UNSUPPORTED), a->decompress(out.data(), 16));
	ASSERT_EQ(1, a->search("a.bin", true));
	EXPECT_EQ(std::error_condition(archive_error::BUFFER_TOO_SMALL), a->decompress(out.data(), 2));
	// The archive was opened from a stream and has no file name, hence nothing between "from" and
	// the line end.
	EXPECT_TRUE(log.has("un7z: buffer too small to decompress dir/a.bin from \n"));
	ASSERT_FALSE(a->decompress(out.data(), 16));
	EXPECT_EQ((bytes{ 1, 2, 3 }), bytes(out.begin(), out.begin() + 3));
}

TEST_F(SevenzArchive, ExtractionErrors)
{
	test::sevenz_writer w;
	w.members.push_back(sevenz_entry(u"a.bin", test::sample_data(1000)));
	// The data itself unpacks correctly, so the failure below comes from the CRC comparison.
	w.members.back().crc = 0xdeadbeef;
	archive_file::ptr a;
	ASSERT_FALSE(open_7z_mem(w.build(), a));
	ASSERT_EQ(0, a->first_file());
	bytes out(1000);
	EXPECT_EQ(std::error_condition(archive_error::DECOMPRESSION_ERROR), a->decompress(out.data(), 1000));
	EXPECT_TRUE(log.has("un7z: error decompressing a.bin from  (-5)\n", OSD_OUTPUT_CHANNEL_ERROR)) << log.all();

	// The writer is reused, so the wrong CRC is removed first and the unknown coder becomes the
	// only fault. Opening still succeeds; the coder matters only on extraction.
	w.members.back().crc.reset();
	w.coder_id = { 0x04, 0x01, 0x08 };
	ASSERT_FALSE(open_7z_mem(w.build(), a));
	ASSERT_EQ(0, a->first_file());
	EXPECT_EQ(std::error_condition(archive_error::UNSUPPORTED), a->decompress(out.data(), 1000));

	EXPECT_EQ(std::error_condition(archive_error::BAD_SIGNATURE), open_7z_mem(bytes(40, 'x'), a));
	// a still held the archive opened before, so this also shows that a failed open leaves the
	// pointer empty.
	EXPECT_FALSE(a);
}

TEST_F(SevenzArchive, SolidFolderAndEncodedHeader)
{
	test::sevenz_writer w;
	w.encode_header = true;
	// Sizes from 700 to 947 bytes and a seed per member make a wrong offset inside the shared
	// folder show up as wrong data.
	for (int i = 0; i < 20; ++i)
		w.members.push_back(sevenz_entry(u"m" + std::u16string(1, char16_t('a' + i)), test::sample_data(700 + i * 13, i)));
	w.members.push_back(sevenz_entry(u"empty", {}));
	archive_file::ptr a;
	ASSERT_FALSE(open_7z_mem(w.build(), a));
	int count = 0;
	for (int h = a->first_file(); h >= 0; h = a->next_file(), ++count)
	{
		// The extra byte gives the empty member a real buffer to point at; it is dropped again
		// before the comparison.
		bytes out(std::size_t(a->current_uncompressed_length()) + 1);
		ASSERT_FALSE(a->decompress(out.data(), std::uint32_t(out.size()))) << h;
		out.pop_back();
		EXPECT_EQ(w.members[h].data, out) << h;
		EXPECT_FALSE(a->current_is_directory());
	}
	EXPECT_EQ(21, count);
}

// A stream that claims 4 GiB and counts its reads.
class huge_stream : public util::random_read
{
public:
	int *reads;
	explicit huge_stream(int *r) : reads(r) { }
	// Reports success with no bytes, so a reader that did try to read would be caught by the
	// counter.
	std::error_condition read(void *, std::size_t, std::size_t &actual) noexcept override { ++*reads; actual = 0; return {}; }
	std::error_condition read_at(std::uint64_t, void *, std::size_t, std::size_t &actual) noexcept override { ++*reads; actual = 0; return {}; }
	std::error_condition seek(std::int64_t, int) noexcept override { return {}; }
	std::error_condition tell(std::uint64_t &result) noexcept override { result = 0; return {}; }
	// 2^32, one more than a 32-bit length can hold.
	std::error_condition length(std::uint64_t &result) noexcept override { result = 0x1'0000'0000ULL; return {}; }
};

TEST_F(SevenzArchive, FourGigabytesAreRefusedBeforeReading)
{
	int reads = 0;
	archive_file::ptr a;
	EXPECT_EQ(std::error_condition(archive_error::UNSUPPORTED), archive_file::open_7z(std::make_unique<huge_stream>(&reads), a));
	EXPECT_EQ(0, reads);
}

TEST_F(SevenzArchive, CacheKeepsTheFirstEight)
{
	test::scratch_dir dir("sevenz_cache");
	test::sevenz_writer w;
	w.members.push_back(sevenz_entry(u"a.bin", bytes{ 9 }));
	// All ten files have the same content, so only the path can tell their cache entries apart.
	bytes const data = w.build();
	std::vector<std::string> names;
	for (int i = 0; i < 10; ++i)
	{
		names.push_back(dir.write("s" + std::to_string(i) + ".7z", data));
		// The handle ends with each round, releasing one archive before the next is opened.
		archive_file::ptr a;
		ASSERT_FALSE(archive_file::open_7z(names.back(), a));
	}
	for (int i = 0; i < 10; ++i)
	{
		log.clear();
		archive_file::ptr a;
		ASSERT_FALSE(archive_file::open_7z(names[i], a));
		// A full cache keeps what it has: s0 to s7 are found again, while s8 and s9 came too late
		// and are parsed anew.
		EXPECT_EQ(i < 8, log.has("un7z: found " + names[i] + " in cache\n")) << i;
		// a cached archive has no current entry
		bytes out(1);
		EXPECT_EQ(std::error_condition(archive_error::UNSUPPORTED), a->decompress(out.data(), 1));
		ASSERT_EQ(0, a->first_file());
		EXPECT_FALSE(a->decompress(out.data(), 1));
		EXPECT_EQ(9, out[0]);
	}
	archive_file::cache_clear();
	log.clear();
	archive_file::ptr a;
	ASSERT_FALSE(archive_file::open_7z(names[0], a));
	EXPECT_FALSE(log.has("in cache"));
}

} // anonymous namespace
