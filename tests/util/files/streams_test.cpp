// Stream interfaces over memory blocks and host files.
#include "util/files/streams.h"

#include "errc_conditions.h"
#include "fake_osd_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

namespace {

// A null block is a valid empty stream when its length is 0; with any other length no stream is
// made.
TEST(RamRead, NullBlocks)
{
	auto empty = util::ram_read(nullptr, 0);
	ASSERT_TRUE(empty);
	std::uint64_t len = 9;
	EXPECT_FALSE(empty->length(len));
	EXPECT_EQ(0u, len);
	char buf[4];
	std::size_t actual = 9;
	EXPECT_FALSE(empty->read(buf, 4, actual));
	EXPECT_EQ(0u, actual);
	EXPECT_FALSE(util::ram_read(nullptr, 5));
	EXPECT_FALSE(util::ram_read_copy(nullptr, 5));
	EXPECT_FALSE(util::ram_read(nullptr, 5, 0xff));
	EXPECT_TRUE(util::ram_read_copy(nullptr, 0));
}

TEST(RamRead, SeeksPastTheEndAndRefusesBadOnes)
{
	char const data[10] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
	auto s = util::ram_read(data, sizeof(data));
	ASSERT_TRUE(s);
	EXPECT_FALSE(s->seek(20, SEEK_SET));
	std::uint64_t pos = 0;
	EXPECT_FALSE(s->tell(pos));
	EXPECT_EQ(20u, pos);
	char buf[4];
	std::size_t actual = 9;
	EXPECT_FALSE(s->read(buf, 4, actual));
	EXPECT_EQ(0u, actual);

	// The position is 20 and the length 10 here, so -11 from the end and -21 from the position
	// both land on -1. The rows with whence 3 and -1 name no origin at all.
	struct { std::int64_t offset; int whence; } const bad[] = {
		{ -11, SEEK_END }, { -1, SEEK_SET }, { -21, SEEK_CUR }, { 0, 3 }, { 0, -1 },
		{ INT64_MIN, SEEK_END },
	};
	for (auto const &b : bad)
	{
		EXPECT_EQ(EINVAL_, s->seek(b.offset, b.whence)) << b.offset << " " << b.whence;
		EXPECT_FALSE(s->tell(pos));
		EXPECT_EQ(20u, pos) << "position stays";
	}
	// a wrap past 2^64 - 1 is refused too
	EXPECT_FALSE(s->seek(INT64_MAX, SEEK_SET));
	// Twice INT64_MAX is 2^64 - 2. Two more would wrap to 0 and is refused; one more gives the
	// highest position there is.
	EXPECT_FALSE(s->seek(INT64_MAX, SEEK_CUR));
	EXPECT_EQ(EINVAL_, s->seek(2, SEEK_CUR));
	EXPECT_FALSE(s->seek(1, SEEK_CUR));
	EXPECT_FALSE(s->tell(pos));
	EXPECT_EQ(~std::uint64_t(0), pos);
	// A read from the highest position must find no data, and not wrap round to the start of the
	// block.
	EXPECT_FALSE(s->read(buf, 4, actual));
	EXPECT_EQ(0u, actual);

	// Four before the end of ten bytes is offset 6; reading them leaves the position at 10, which
	// the check after read_at relies on.
	EXPECT_FALSE(s->seek(-4, SEEK_END));
	EXPECT_FALSE(s->read(buf, 4, actual));
	EXPECT_EQ(4u, actual);
	EXPECT_EQ(6, buf[0]);
	// read_at leaves the position alone
	EXPECT_FALSE(s->read_at(1, buf, 2, actual));
	EXPECT_EQ(2u, actual);
	EXPECT_EQ(1, buf[0]);
	EXPECT_FALSE(s->tell(pos));
	EXPECT_EQ(10u, pos);
}

TEST(RamRead, FillerAfterTheData)
{
	std::uint8_t const data[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
	for (bool copy : { false, true })
	{
		auto s = copy ? util::ram_read_copy(data, 10, 0xff) : util::ram_read(data, 10, 0xff);
		ASSERT_TRUE(s);
		std::uint8_t buf[8] = {};
		std::size_t actual = 0;
		EXPECT_FALSE(s->read_at(7, buf, 8, actual));
		// From offset 7 three of the ten bytes are left; the other five places get the filler and
		// are not counted.
		EXPECT_EQ(3u, actual);
		std::uint8_t const expect[8] = { 8, 9, 10, 0xff, 0xff, 0xff, 0xff, 0xff };
		EXPECT_EQ(0, std::memcmp(expect, buf, 8));
		EXPECT_FALSE(s->seek(7, SEEK_SET));
		std::uint8_t buf2[8] = {};
		EXPECT_FALSE(s->read(buf2, 8, actual));
		EXPECT_EQ(3u, actual);
		EXPECT_EQ(0, std::memcmp(expect, buf2, 8));
	}
}

TEST(RamRead, CopyOutlivesTheSource)
{
	std::vector<std::uint8_t> data = { 5, 6, 7 };
	auto s = util::ram_read_copy(data.data(), data.size());
	// Overwrites the source in place, so a stream that only borrowed it would read 0 instead of 5.
	data.assign(3, 0);
	std::uint8_t buf[3];
	std::size_t actual;
	EXPECT_FALSE(s->read(buf, 3, actual));
	EXPECT_EQ(3u, actual);
	EXPECT_EQ(5, buf[0]);
}

TEST(OsdFileAdapter, NoLengthNoEndSeekButRelativeSeeks)
{
	auto state = test::fake_state(100);
	test::fake_osd_file host(state);
	for (int rw = 0; rw < 2; ++rw)
	{
		// These own the adapter for the length of a round, while a only points at it, so both
		// kinds go through the same checks.
		util::random_read::ptr r;
		util::random_read_write::ptr w;
		util::random_access *a;
		if (rw)
			a = (w = util::osd_file_read_write(host)).get();
		else
			a = (r = util::osd_file_read(host)).get();
		ASSERT_TRUE(a);
		std::uint64_t v = 0;
		// A host file here has no length to give, which is why a seek from the end is refused as
		// well.
		EXPECT_EQ(std::error_condition(std::errc::operation_not_supported), a->length(v));
		EXPECT_EQ(EINVAL_, a->seek(0, SEEK_END));
		EXPECT_EQ(EINVAL_, a->seek(0, 3));
		EXPECT_EQ(EINVAL_, a->seek(-1, SEEK_CUR));
		EXPECT_FALSE(a->seek(5, SEEK_CUR));
		EXPECT_FALSE(a->seek(5, SEEK_CUR));
		EXPECT_FALSE(a->tell(v));
		// Two relative seeks of 5 from the start; the refused ones before them moved nothing.
		EXPECT_EQ(10u, v);
	}
	EXPECT_FALSE(state->destroyed) << "borrowed host file";
}

TEST(OsdFileAdapter, ReadsAtThePositionAndKeepsItOnFailure)
{
	auto state = test::fake_state(100);
	auto r = util::osd_file_read(std::make_unique<test::fake_osd_file>(state));
	ASSERT_TRUE(r);
	ASSERT_FALSE(r->seek(90, SEEK_SET));
	std::uint8_t buf[20];
	std::size_t actual = 0;
	EXPECT_FALSE(r->read(buf, 20, actual));
	EXPECT_EQ(10u, actual);
	EXPECT_EQ(state->data[90], buf[0]);
	// A short read is taken as the end of the file and not repeated, unlike a short write.
	ASSERT_EQ(1u, state->reads.size());
	EXPECT_EQ(90u, state->reads[0].offset);

	ASSERT_FALSE(r->seek(0, SEEK_SET));
	// The next host read fails; the position must stay at 0 so that the caller can try again from
	// there.
	state->read_script.push_back(std::errc::io_error);
	EXPECT_EQ(std::error_condition(std::errc::io_error), r->read(buf, 4, actual));
	EXPECT_EQ(0u, actual);
	std::uint64_t pos = 9;
	EXPECT_FALSE(r->tell(pos));
	EXPECT_EQ(0u, pos);
	r.reset();
	EXPECT_TRUE(state->destroyed) << "owned host file";
}

TEST(OsdFileAdapter, WritesRepeatShortTransfersAndStopOnNothing)
{
	auto state = test::fake_state(0);
	auto w = util::osd_file_read_write(std::make_unique<test::fake_osd_file>(state));
	ASSERT_TRUE(w);
	char const text[] = "0123456789";
	std::size_t actual = 0;

	// The host takes 3 bytes, then 4, then the remaining 3 once the script has run out, so the
	// calls start at 0, 3 and 7.
	state->write_script = { { 3 }, { 4 } };
	EXPECT_FALSE(w->write(text, 10, actual));
	EXPECT_EQ(10u, actual);
	ASSERT_EQ(3u, state->writes.size());
	EXPECT_EQ(3u, state->writes[1].offset);
	EXPECT_EQ(7u, state->writes[2].offset);
	EXPECT_EQ(3u, state->writes[2].length);
	EXPECT_EQ(std::string(text), std::string(state->data.begin(), state->data.end()));

	// success with nothing written must not loop for ever
	state->writes.clear();
	state->write_script = { { 2 }, { 0 } };
	// The host gave no reason for taking nothing, so the adapter reports an error that says so,
	// after the 2 bytes that did go out.
	EXPECT_EQ(osd_no_cause(), w->write(text, 10, actual));
	EXPECT_EQ(2u, actual);
	EXPECT_EQ(2u, state->writes.size());

	// a failure keeps the count of what went out
	state->write_script = { { 4 }, std::errc::no_space_on_device };
	EXPECT_EQ(std::error_condition(std::errc::no_space_on_device), w->write_at(50, text, 10, actual));
	EXPECT_EQ(4u, actual);
	std::uint64_t pos;
	EXPECT_FALSE(w->tell(pos));
	EXPECT_EQ(12u, pos) << "10, then 2 of the stopped write; write_at moves nothing";

	state->flush_error = std::errc::io_error;
	EXPECT_EQ(std::error_condition(std::errc::io_error), w->flush());
	// finalize succeeds even though the flush just before it failed.
	EXPECT_FALSE(w->finalize());
}

// Without a file to own there is no adapter: the caller gets null and not a stream that fails
// later.
TEST(OsdFileAdapter, NullOwnedFileGivesNull)
{
	std::unique_ptr<osd_file> none;
	EXPECT_FALSE(util::osd_file_read(std::move(none)));
	EXPECT_FALSE(util::osd_file_read_write(std::unique_ptr<osd_file>()));
}

} // anonymous namespace
