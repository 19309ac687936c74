/*
 * Checks the ZIP reader from finding the end record to extraction and caching, on archives that
 * zip_writer builds with sound or bent fields. Tests open the bytes through open_mem, or write
 * them to a scratch folder when the cache is involved, since only archives opened by path are
 * cached. They then walk, search or extract, and use the fixture's log recorder to tell apart
 * failures that share an error code. For ZIP a successful walk or search returns 0 and not a
 * position, so tests identify the entry by its name.
 */
#include "util/archive/archive.h"

#include "util/archive/archive_test_support.h"

#include <gtest/gtest.h>

namespace {

using test::bytes;
using util::archive_error;
using util::archive_file;

std::error_condition open_mem(bytes const &data, archive_file::ptr &zip)
{
	return archive_file::open_zip(util::ram_read_copy(data.data(), data.size()), zip);
}

test::zip_member member(std::string name, bytes data, std::uint16_t method = 0)
{
	test::zip_member m;
	m.name = std::move(name);
	m.data = std::move(data);
	m.method = method;
	return m;
}

class ZipArchive : public testing::Test
{
protected:
	// The cache is static, so archives left by one test would otherwise be found by the next and
	// change its log.
	void SetUp() override { archive_file::cache_clear(); }
	void TearDown() override { archive_file::cache_clear(); }
	test::log_recorder log;
};

TEST(ArchiveCategory, NamesAndMessages)
{
	EXPECT_STREQ("archive", util::archive_category().name());
	// The enumerator converts to an error_condition by itself, which is what lets the tests below
	// compare results with archive_error values.
	std::error_condition const e = archive_error::TRUNCATED;
	// Categories are compared by address, so the function has to return the same object each time.
	EXPECT_EQ(&util::archive_category(), &e.category());
	EXPECT_EQ("Archive file truncated", e.message());
	EXPECT_EQ("Buffer too small for data", std::error_condition(archive_error::BUFFER_TOO_SMALL).message());
	EXPECT_EQ("No error", util::archive_category().message(0));
	// A value without a message of its own gets a fallback text.
	EXPECT_EQ("Unknown error", util::archive_category().message(7));
}

TEST_F(ZipArchive, EndRecordSearch)
{
	archive_file::ptr zip;
	// The end record takes 22 bytes, so 21 is the longest input that cannot hold one.
	for (std::size_t n : { 0, 1, 21 })
	{
		log.clear();
		EXPECT_EQ(std::error_condition(archive_error::BAD_SIGNATURE), open_mem(bytes(n, 'x'), zip)) << n;
		EXPECT_TRUE(log.has("couldn't find ECD\n", OSD_OUTPUT_CHANNEL_ERROR)) << n;
		EXPECT_FALSE(zip);
	}

	// a 40,000-byte comment still fits in the last window
	test::zip_writer w;
	w.members.push_back(member("a.bin", test::sample_data(100)));
	// Record and comment together take 40,022 bytes, well within the last 64 KiB that are
	// searched.
	w.comment.assign(40000, 'c');
	ASSERT_FALSE(open_mem(w.build(), zip));
	EXPECT_EQ(0, zip->first_file());
	EXPECT_EQ("a.bin", zip->current_name());

	// 70,000 bytes of junk behind the record
	w.comment.clear();
	// More than 65,536 bytes now follow the record, which puts it outside the searched range. The
	// result differs from the one for a short file, where the whole input was looked at.
	w.trailer.assign(70000, 0);
	log.clear();
	EXPECT_EQ(std::error_condition(archive_error::UNSUPPORTED), open_mem(w.build(), zip));
	EXPECT_TRUE(log.has("couldn't find ECD in last 64KiB\n"));

	// a record whose comment runs past the end is passed over for an earlier one
	w.trailer.clear();
	bytes data = w.build();
	// An end record that claims nine entries and a 100-byte comment with nothing behind it. Were
	// it accepted, the reader would look for a directory that is not there.
	bytes const fake = { 0x50, 0x4b, 0x05, 0x06, 0, 0, 0, 0, 9, 0, 9, 0, 1, 0, 0, 0, 0, 0, 0, 0, 100, 0 };
	test::append(data, fake);
	ASSERT_FALSE(open_mem(data, zip));
	EXPECT_EQ(0, zip->first_file());
	// One entry, as in the real record, and not the nine of the fake one.
	EXPECT_EQ(-1, zip->next_file());

	// an empty archive: the record starts the file, no ZIP64 search
	log.clear();
	// The end record starts at offset 0, which leaves no room for the 20-byte locator in front of
	// it.
	ASSERT_FALSE(open_mem(test::zip_writer().build(), zip));
	EXPECT_TRUE(log.has("too small to contain ZIP64 ECD locator", OSD_OUTPUT_CHANNEL_VERBOSE));
	EXPECT_EQ(-1, zip->first_file());
}

TEST_F(ZipArchive, Zip64Records)
{
	test::zip_writer w;
	w.members.push_back(member("big.bin", test::sample_data(5000), 8));
	// Only this member moves its sizes and offset to the extra field, so one archive covers both
	// ways of storing them.
	w.members.back().zip64 = true;
	w.members.push_back(member("small.bin", test::sample_data(300, 3)));
	w.zip64_ecd = true;
	archive_file::ptr zip;
	ASSERT_FALSE(open_mem(w.build(), zip)) << log.all();
	EXPECT_TRUE(log.has(" ZIP64 ECD\n", OSD_OUTPUT_CHANNEL_VERBOSE));
	// This and the next_file call below show that sizes are taken from the extra field and that
	// the walk continues correctly after it.
	ASSERT_EQ(0, zip->search("big.bin", false));
	EXPECT_EQ(5000u, zip->current_uncompressed_length());
	bytes out(5000);
	EXPECT_FALSE(zip->decompress(out.data(), 5000));
	EXPECT_EQ(test::sample_data(5000), out);
	ASSERT_EQ(0, zip->next_file());
	EXPECT_EQ("small.bin", zip->current_name());

	// Any disk other than 0 means a split archive.
	w.zip64_locator_disk = 1;
	log.clear();
	EXPECT_EQ(std::error_condition(archive_error::UNSUPPORTED), open_mem(w.build(), zip));
	EXPECT_TRUE(log.has("ZIP64 ECD resides in a different segment"));

	// Put back so that the signature is the only fault in the next case.
	w.zip64_locator_disk = 0;
	w.zip64_signature = 0x12345678;
	log.clear();
	EXPECT_EQ(std::error_condition(archive_error::BAD_SIGNATURE), open_mem(w.build(), zip));
	EXPECT_TRUE(log.has("ZIP64 ECD has incorrect signature 0x12345678"));
}

TEST_F(ZipArchive, DirectoryOutsideTheFileIsTruncated)
{
	test::zip_writer w;
	w.members.push_back(member("a.bin", test::sample_data(100)));
	bytes data = w.build();
	// central directory size claims 2 GiB
	std::size_t const ecd = data.size() - 22;
	// Without a comment the end record is the last 22 bytes. The directory size takes its bytes 12
	// to 15, low byte first, so byte 15 is the top one and the size becomes 0x7f000033 in place of
	// 0x33.
	data[ecd + 15] = 0x7f;
	archive_file::ptr zip;
	EXPECT_EQ(std::error_condition(archive_error::TRUNCATED), open_mem(data, zip));
	EXPECT_TRUE(log.has("unexpectedly reached end-of-file while reading central directory"));
}

TEST_F(ZipArchive, WalkAndSearch)
{
	test::zip_writer w;
	// The trailing slash is what marks a directory in ZIP; the reported name below comes without
	// it.
	w.members.push_back(member("a/b/", {}));
	w.members.push_back(member("set/rom.bin", bytes{ 1 }));
	w.members.push_back(member("ROM.BIN", bytes{ 2 }));
	w.members.push_back(member("setrom.bin", bytes{ 3 }));
	w.members.push_back(member("rom.bin", bytes{ 4 }));
	w.members.push_back(member("empty/", {}));
	w.members.back().crc = 0;   // a directory with the CRC of nothing is never a CRC match
	archive_file::ptr zip;
	ASSERT_FALSE(open_mem(w.build(), zip));

	ASSERT_EQ(0, zip->first_file());
	EXPECT_TRUE(zip->current_is_directory());
	EXPECT_EQ("a/b", zip->current_name());
	// Name searches pass over directories here, whereas the 7z reader finds them.
	EXPECT_EQ(-1, zip->search("a/b", false));
	EXPECT_EQ(-1, zip->search("a/b", true));

	// each search starts from the first entry
	struct row { char const *wanted; bool partial; std::uint32_t crc; char const *expect; };
	// A zero crc means a search by name alone. The first row finds set/rom.bin because it comes
	// before the exact names. "om.bin" finds nothing, as a partial match has to begin right after
	// a slash or at the start of the name. The last row asks for the CRC of setrom.bin under a
	// name that does not match that entry, so both conditions fail to meet in one.
	row const rows[] = {
		{ "rom.bin", true, 0, "set/rom.bin" },
		{ "ROM.bin", false, 0, "ROM.BIN" },
		{ "setrom.BIN", false, 0, "setrom.bin" },
		{ "om.bin", true, 0, nullptr },
		{ "rom.bin", false, test::crc_of(bytes{ 4 }), "rom.bin" },
		{ "rom.bin", true, test::crc_of(bytes{ 3 }), nullptr } };
	for (auto const &r : rows)
	{
		int const h = r.crc ? zip->search(r.crc, r.wanted, r.partial) : zip->search(r.wanted, r.partial);
		if (!r.expect)
		{
			EXPECT_EQ(-1, h) << r.wanted;
			continue;
		}
		ASSERT_EQ(0, h) << r.wanted;
		EXPECT_EQ(r.expect, zip->current_name());
	}

	// partial-path matches in order: set/rom.bin, ROM.BIN, rom.bin; never setrom.bin
	std::vector<std::string> names;
	ASSERT_EQ(0, zip->first_file());
	do
	{
		// Goes through the entries by hand, because a search starts over at the first entry and
		// could not list later matches.
		std::string const &n = zip->current_name();
		if (!zip->current_is_directory() && util::detail::archive_name_matches(n, "rom.bin", true))
			names.push_back(n);
	}
	while (zip->next_file() >= 0);
	EXPECT_EQ((std::vector<std::string>{ "set/rom.bin", "ROM.BIN", "rom.bin" }), names);

	ASSERT_EQ(0, zip->search(test::crc_of(bytes{ 2 })));
	EXPECT_EQ("ROM.BIN", zip->current_name());
	EXPECT_EQ(-1, zip->search(0u)) << "the directory with CRC 0 is not a CRC match";
}

TEST_F(ZipArchive, ExtraFieldsNameAndTime)
{
	// The byte 82 is not valid UTF-8. The reader hands it out unchanged whenever the extra field
	// is not used, which is how the four cases are told apart.
	std::string const stored = "caf\x82.bin";
	std::string const utf8 = "caf\xc3\xa9.bin";
	test::zip_writer w;
	// push_back copies the member, so m can be altered and added again for each case.
	auto m = member(stored, bytes{ 1 });
	m.extra = test::zip_unicode_path_extra(stored, utf8);
	w.members.push_back(m);
	m.flags = 0x0800;   // already UTF-8: the extra field is ignored
	w.members.push_back(m);
	m.flags = 0;
	// The stored CRC no longer fits the header name, so the field is taken as belonging to another
	// name and ignored.
	m.extra = test::zip_unicode_path_extra("other", utf8);   // CRC of another name
	w.members.push_back(m);
	m.extra = test::zip_unicode_path_extra(stored, utf8, 2);   // unknown version
	w.members.push_back(m);

	// NTFS time of 2000-01-01 00:00:00 UTC
	auto t = member("t.bin", bytes{ 1 });
	// NTFS counts 100 ns steps from 1601: this is 12,591,158,400 seconds, and taking off the
	// 11,644,473,600 up to 1970 leaves the 946,684,800 expected below.
	t.extra = test::zip_ntfs_extra(125911584000000000ULL);
	w.members.push_back(t);
	auto d = member("d.bin", bytes{ 1 });
	// Year since 1980, month and day share 16 bits, here 2001-02-03.
	d.dos_date = std::uint16_t(((2001 - 1980) << 9) | (2 << 5) | 3);
	// Seconds are kept in steps of two, so 3 stands for 6 and the time is 04:05:06.
	d.dos_time = std::uint16_t((4 << 11) | (5 << 5) | 3);
	w.members.push_back(d);

	archive_file::ptr zip;
	ASSERT_FALSE(open_mem(w.build(), zip));
	char const *const expect[] = { "caf\xc3\xa9.bin", "caf\x82.bin", "caf\x82.bin", "caf\x82.bin" };
	ASSERT_EQ(0, zip->first_file());
	for (char const *e : expect)
	{
		EXPECT_EQ(e, zip->current_name());
		ASSERT_EQ(0, zip->next_file());
	}
	// The loop above stepped past the four name cases, so t.bin is the current entry.
	EXPECT_EQ(946684800, std::chrono::system_clock::to_time_t(zip->current_last_modified()));
	ASSERT_EQ(0, zip->next_file());
	std::time_t const when = std::chrono::system_clock::to_time_t(zip->current_last_modified());
	// DOS times carry no zone and are read as local time, so the check goes through localtime to
	// hold in any zone. tm counts years from 1900 and months from 0, which gives 101 and 1 for
	// February 2001.
	std::tm local = *std::localtime(&when);
	EXPECT_EQ(101, local.tm_year);
	EXPECT_EQ(1, local.tm_mon);
	EXPECT_EQ(3, local.tm_mday);
	EXPECT_EQ(4, local.tm_hour);
	EXPECT_EQ(5, local.tm_min);
	EXPECT_EQ(6, local.tm_sec);
}

TEST_F(ZipArchive, ImpossibleSizesArePassedOver)
{
	test::zip_writer w;
	auto s = member("stored.bin", bytes(10, 1));
	// A stored member cannot unpack to more than its 10 bytes.
	s.uncompressed_length = 11;
	w.members.push_back(s);
	auto d = member("deflate.bin", test::sample_data(1000), 8);
	// DEFLATE expands by little more than a thousand to one, so about a thousand packed bytes
	// cannot become 4 GiB.
	d.uncompressed_length = 0xfffffff0u;
	w.members.push_back(d);
	auto l = member("lzma.bin", test::sample_data(1000), 14);
	l.uncompressed_length = 0xfffffff0u;
	w.members.push_back(l);
	// compressed data longer than the whole archive, so any size passes the ratio
	auto p = member("past.bin", test::sample_data(1000), 0xfffe);
	p.compressed_length = 0xfffffffeu;
	p.uncompressed_length = 0xf7ffffffu;
	w.members.push_back(p);
	w.members.push_back(member("ok.bin", bytes(5, 2)));
	archive_file::ptr zip;
	ASSERT_FALSE(open_mem(w.build(), zip));
	ASSERT_EQ(0, zip->first_file());
	// Being the fifth member yet the first one found, ok.bin shows that the four before it were
	// skipped and that they did not make the whole archive fail.
	EXPECT_EQ("ok.bin", zip->current_name());
	EXPECT_EQ(-1, zip->search("deflate.bin", false));
	EXPECT_EQ(-1, zip->search("past.bin", false));
	EXPECT_TRUE(log.has("stored.bin", OSD_OUTPUT_CHANNEL_VERBOSE));
	EXPECT_TRUE(log.has("past.bin", OSD_OUTPUT_CHANNEL_VERBOSE));
}

TEST_F(ZipArchive, Extraction)
{
	bytes const data = test::sample_data(20000, 7);
	struct row
	{
		char const *what;
		test::zip_member m;
		std::uint32_t extra_buffer;
		std::error_condition result;
		char const *line;
	};
	// Each row starts from a sound member with the same data and bends one thing through the
	// callback.
	auto with = [&] (std::uint16_t method, auto &&change)
	{
		test::zip_member m = member("m.bin", data, method);
		change(m);
		return m;
	};
	auto none = [] (test::zip_member &) { };
	bytes const deflated = test::deflate_raw(data);
	// Rows with a null line must extract correctly. A larger buffer is fine for a stored member
	// but an error for DEFLATE, where a stream that ends before the buffer is full counts as
	// incomplete. Input left over after the end of the stream counts the same way. Bit 1 of the
	// flags announces an LZMA end marker, and without it the reader relies on the recorded size.
	// In the bad LZMA properties the first byte is ff, beyond the highest valid value of 224.
	std::vector<row> const rows = {
		{ "stored", with(0, none), 0, {}, nullptr },
		{ "stored into a larger buffer", with(0, none), 100, {}, nullptr },
		{ "deflate", with(8, none), 0, {}, nullptr },
		{ "deflate into a larger buffer", with(8, none), 100, archive_error::DECOMPRESSION_ERROR, "doesn't appear to have completed correctly" },
		{ "deflate ending early", with(8, [&] (auto &m) { bytes c = deflated; c.resize(c.size() + 20000, 0); m.compressed = c; }), 0,
				archive_error::DECOMPRESSION_ERROR, "doesn't appear to have completed correctly" },
		{ "corrupt deflate", with(8, [&] (auto &m) { bytes c = deflated; c[0] = 0xff; c[1] = 0xff; m.compressed = c; }), 0,
				archive_error::DECOMPRESSION_ERROR, "error inflating" },
		{ "bzip2", with(12, none), 0, archive_error::UNSUPPORTED, "uses unsupported compression method 12" },
		{ "aes", with(99, none), 0, archive_error::UNSUPPORTED, "uses unsupported compression method 99" },
		{ "encrypted stored", with(0, [] (auto &m) { m.flags = 1; }), 0, archive_error::UNSUPPORTED, "is encrypted" },
		{ "strong encryption", with(8, [] (auto &m) { m.flags = 0x40; }), 0, archive_error::UNSUPPORTED, "is encrypted" },
		{ "patch data", with(8, [] (auto &m) { m.flags = 0x20; }), 0, archive_error::UNSUPPORTED, "is compressed patch data" },
		{ "version 6.4", with(8, [] (auto &m) { m.version_needed = 64; }), 0, archive_error::UNSUPPORTED, "requires unsupported version 6.4" },
		{ "lzma with end marker", with(14, [] (auto &m) { m.flags = 2; }), 0, {}, nullptr },
		{ "lzma without end marker", with(14, [] (auto &m) { m.lzma_end_marker = false; }), 0, {}, nullptr },
		{ "lzma properties size 4", with(14, [] (auto &m) { m.lzma_props_length = 4; }), 0, archive_error::UNSUPPORTED, "unsupported LZMA properties size 4" },
		{ "lzma too short for its header", with(14, [] (auto &m) { m.compressed = bytes{ 9, 20, 5 }; }), 0,
				archive_error::DECOMPRESSION_ERROR, "too small to hold LZMA properties header" },
		{ "lzma too short for properties", with(14, [] (auto &m) { m.compressed = bytes{ 9, 20, 5, 0, 0x5d }; }), 0,
				archive_error::DECOMPRESSION_ERROR, "too small to hold LZMA properties\n" },
		{ "lzma bad properties", with(14, [] (auto &m) { m.compressed = bytes{ 9, 20, 5, 0, 0xff, 0, 0, 1, 0, 1, 2, 3 }; }), 0,
				archive_error::UNSUPPORTED, "LZMA decoder does not support properties" },
		{ "local header outside the file", with(0, [] (auto &m) { m.local_offset = 0x10000000; }), 0, archive_error::TRUNCATED,
				"while reading local file header" },
		{ "stored data past the end", with(0, [&] (auto &m) { m.compressed = bytes(100); m.compressed_length = 30000; m.uncompressed_length = 100; }), 0,
				archive_error::TRUNCATED, "unexpectedly reached end-of-file while reading m.bin" },
		{ "lzma data past the end", with(14, [&] (auto &m) { m.compressed_length = 100000; }), 0,
				archive_error::TRUNCATED, "unexpectedly reached end-of-file" },
		{ "stored longer than its buffer", with(0, [&] (auto &m) { m.uncompressed_length = 10000; }), 0,
				archive_error::CORRUPT, "longer than its buffer" },
	};
	for (auto const &r : rows)
	{
		SCOPED_TRACE(r.what);
		test::zip_writer w;
		w.members.push_back(r.m);
		archive_file::ptr zip;
		// Opening has to succeed in each row; these faults come to light only when the member is
		// extracted.
		ASSERT_FALSE(open_mem(w.build(), zip));
		ASSERT_EQ(0, zip->first_file());
		// Drops the messages from opening, so the expected line must come from decompress itself.
		log.clear();
		std::uint32_t const length = std::uint32_t(zip->current_uncompressed_length() + r.extra_buffer);
		// sample_data stops at 70, so a byte that was left unwritten keeps 0xcc and fails the
		// comparison.
		bytes out(length, 0xcc);
		EXPECT_EQ(r.result, zip->decompress(out.data(), length));
		if (r.line)
		{
			EXPECT_TRUE(log.has(r.line, OSD_OUTPUT_CHANNEL_ERROR)) << log.all();
		}
		else
		{
			// Compares only the length of data; the 100 spare bytes of a larger buffer are not
			// looked at.
			EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
		}
		// the archive stays usable
		EXPECT_EQ(0, zip->first_file());
	}

	// a buffer below the length
	test::zip_writer w;
	w.members.push_back(member("m.bin", data, 8));
	archive_file::ptr zip;
	ASSERT_FALSE(open_mem(w.build(), zip));
	ASSERT_EQ(0, zip->first_file());
	bytes out(data.size());
	// One byte short is enough to be refused.
	EXPECT_EQ(std::error_condition(archive_error::BUFFER_TOO_SMALL), zip->decompress(out.data(), std::uint32_t(data.size() - 1)));
	EXPECT_TRUE(log.has("buffer too small to decompress m.bin"));
}

TEST_F(ZipArchive, CacheKeepsTheLastEightNewestFirst)
{
	test::scratch_dir dir("zip_cache");
	test::zip_writer w;
	w.members.push_back(member("a.bin", test::sample_data(2000), 8));
	bytes const data = w.build();
	std::vector<std::string> names;
	for (int i = 0; i < 10; ++i)
		names.push_back(dir.write("z" + std::to_string(i) + ".zip", data));

	// Each handle is released at the end of its round. Eight archives fit, so the ninth, z8,
	// pushes out z0.
	for (int i = 0; i < 9; ++i)
	{
		archive_file::ptr zip;
		ASSERT_FALSE(archive_file::open_zip(names[i], zip));
	}
	EXPECT_TRUE(log.has("removing " + names[0] + " from cache to make space"));

	// the oldest still cached (z1) sits in slot 7 and goes next
	log.clear();
	{
		// The handle ends with the inner block, so messages from opening and from releasing the
		// archive are both in the log before it is checked.
		archive_file::ptr zip;
		ASSERT_FALSE(archive_file::open_zip(names[9], zip));
	}
	EXPECT_TRUE(log.has("removing " + names[1] + " from cache"));

	// a cached archive reopens its file before the local header is read
	log.clear();
	archive_file::ptr zip;
	ASSERT_FALSE(archive_file::open_zip(names[5], zip));
	EXPECT_TRUE(log.has("found " + names[5] + " in cache"));
	// A hit uses the directory parsed earlier, so no message about reading it may appear.
	EXPECT_FALSE(log.has("read " + names[5] + " central directory"));
	ASSERT_EQ(0, zip->first_file());
	bytes out(2000);
	EXPECT_FALSE(zip->decompress(out.data(), 2000));
	// Finding the archive in the cache did not open the file; extraction did, as it needs the
	// local header and the data.
	EXPECT_TRUE(log.has("opened archive file " + names[5]));
	EXPECT_EQ(test::sample_data(2000), out);
	zip.reset();

	// the first one was evicted, and another spelling is another archive
	log.clear();
	ASSERT_FALSE(archive_file::open_zip(names[0], zip));
	EXPECT_FALSE(log.has("in cache"));
	zip.reset();
	log.clear();
	// z3 is still cached at this point, as z2 is the oldest and leaves first when z0 returns. A
	// lookup that ignored case would therefore report a hit.
	std::string upper = names[3];
	upper.replace(upper.size() - 3, 3, "ZIP");
	EXPECT_TRUE(archive_file::open_zip(upper, zip)) << "parsed again, and that file does not exist";
	EXPECT_FALSE(log.has("in cache"));

	// cache_clear empties the cache
	archive_file::cache_clear();
	log.clear();
	// The same path as the cached z3, so the missing hit comes from clearing the cache and not
	// from an earlier eviction.
	ASSERT_FALSE(archive_file::open_zip(names[3], zip));
	EXPECT_FALSE(log.has("in cache"));
}

TEST_F(ZipArchive, StreamArchivesAreNeverCached)
{
	test::zip_writer w;
	w.members.push_back(member("a.bin", bytes{ 1, 2 }));
	archive_file::ptr zip;
	ASSERT_FALSE(open_mem(w.build(), zip));
	// Releasing the handle is the moment at which an archive opened by path would go to the cache.
	zip.reset();
	EXPECT_FALSE(log.has("sending to cache"));
	// An empty stream pointer is reported as an invalid argument and not dereferenced.
	EXPECT_EQ(std::error_condition(std::errc::invalid_argument), archive_file::open_zip(util::random_read::ptr(), zip));
}

TEST_F(ZipArchive, EveryTruncationFailsCleanly)
{
	test::zip_writer w;
	w.members.push_back(member("d.bin", test::sample_data(3000), 8));
	w.members.push_back(member("l.bin", test::sample_data(3000, 2), 14));
	w.members.push_back(member("s.bin", test::sample_data(300, 3)));
	bytes const data = w.build();
	// Steps of 13 bytes place cuts in headers, packed data and directory alike without trying each
	// length. The complete archive is not among the inputs.
	for (std::size_t n = 0; n < data.size(); n += 13)
	{
		bytes cut(data.begin(), data.begin() + n);
		archive_file::ptr zip;
		if (open_mem(cut, zip))
			continue;
		// An open that succeeds on a cut archive is allowed; what matters then is that walking and
		// extracting end normally, so the result of decompress is ignored.
		for (int h = zip->first_file(); h >= 0; h = zip->next_file())
		{
			bytes out(std::size_t(zip->current_uncompressed_length()));
			(void)zip->decompress(out.data(), std::uint32_t(out.size()));
		}
	}
}

} // anonymous namespace

namespace {

// Incompressible members stream through several 16 KiB input chunks.
TEST_F(ZipArchive, LargeMembersSpanManyChunks)
{
	bytes data(100000);
	// The fixed seed repeats the same bytes in each run. Random bytes do not shrink, so the packed
	// data stays near 100,000 bytes, more than six chunks of 16,384.
	std::mt19937 rng(5);
	for (auto &b : data)
		b = std::uint8_t(rng());
	// Stored, DEFLATE and LZMA each have to carry on correctly across chunk borders, and comparing
	// the whole output would show a byte lost or repeated at one.
	for (std::uint16_t method : { 0, 8, 14 })
	{
		test::zip_writer w;
		w.members.push_back(member("r.bin", data, method));
		archive_file::ptr zip;
		ASSERT_FALSE(open_mem(w.build(), zip)) << method;
		ASSERT_EQ(0, zip->first_file());
		bytes out(data.size());
		EXPECT_FALSE(zip->decompress(out.data(), std::uint32_t(out.size()))) << method << log.all();
		EXPECT_EQ(data, out) << method;
	}
}

} // anonymous namespace
