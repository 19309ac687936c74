/*
 * Runs the fill and zlib filters over memory streams and checks both the bytes that come out and
 * the calls that reach the target. Input comes mostly from state_like, which repeats its data for
 * a given seed. Compressed input is made by zlib's own compress2, and most written output is read
 * back by zlib's own inflater, so a fault shared by the two filters does not hide itself. The
 * targets' logs, failure switches and positions show block sizes, who failed, and where a target
 * is left.
 */
#include "util/files/stream_filters.h"

#include "util/files/errc_conditions.h"
#include "util/files/stream_filter_memory.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

bytes compress(bytes const &data, int level = 6)
{
	// compressBound gives the largest size the result can have; compress2 then overwrites size
	// with the real one, to which the buffer is cut.
	uLongf size = compressBound(uLong(data.size()));
	bytes out(size);
	EXPECT_EQ(Z_OK, compress2(out.data(), &size, data.data(), uLong(data.size()), level));
	out.resize(size);
	return out;
}

// Every zlib stream in data, decoded with zlib's own inflater.
std::vector<bytes> decode_all(bytes const &data)
{
	std::vector<bytes> streams;
	std::size_t pos = 0;
	while (pos < data.size())
	{
		z_stream z{};
		EXPECT_EQ(Z_OK, inflateInit(&z));
		bytes out;
		std::uint8_t buffer[4096];
		z.next_in = const_cast<Bytef *>(data.data() + pos);
		// The inflater is offered everything that is left but stops at the end of its own stream.
		// total_in then counts just that stream's bytes, which puts pos on the start of the next
		// one.
		z.avail_in = uInt(data.size() - pos);
		int result;
		do
		{
			z.next_out = buffer;
			z.avail_out = sizeof(buffer);
			result = inflate(&z, Z_NO_FLUSH);
			out.insert(out.end(), buffer, buffer + (sizeof(buffer) - z.avail_out));
		}
		while (result == Z_OK);
		EXPECT_EQ(Z_STREAM_END, result);
		pos += z.total_in;
		inflateEnd(&z);
		streams.push_back(out);
		// After an error or a cut stream there is no known start for a next one, and going on
		// might never advance pos. What was decoded so far is still returned.
		if (result != Z_STREAM_END)
			break;
	}
	return streams;
}

bytes state_like(std::size_t size, unsigned seed)
{
	// counters, flags and runs of zeroes, as in a saved machine state
	std::mt19937 rng(seed);
	bytes data(size);
	// Each 64 bytes hold 40 zeroes and then 24 small values. At i = 41 the remainder by 7 is 6, so
	// the value is 0 to 6; at i = 42 it is 0, so the value is always 0.
	for (std::size_t i = 0; i < size; ++i)
		data[i] = (i % 64 < 40) ? 0 : std::uint8_t(rng() % ((i % 7) + 1));
	return data;
}

TEST(StreamFilterFill, ReadsBeyondTheDataGiveTheFiller)
{
	test::plain_reader source({ 1, 2, 3 });
	auto fill = util::read_stream_fill(source, 0x55);
	ASSERT_TRUE(fill);
	std::uint8_t buffer[8];
	// Starts at a value no read here can give, so a call that left it unset would show.
	std::size_t actual = 99;
	EXPECT_FALSE(fill->read(buffer, sizeof(buffer), actual));
	// The count covers real bytes alone, though the whole buffer is filled; a caller can still
	// tell where the data ended.
	EXPECT_EQ(3u, actual);
	EXPECT_EQ((bytes{ 1, 2, 3, 0x55, 0x55, 0x55, 0x55, 0x55 }), bytes(buffer, buffer + 8));

	test::memory_stream random(bytes{ 9, 8, 7, 6 });
	auto rfill = util::random_read_fill(random, 0xff);
	ASSERT_TRUE(rfill);
	EXPECT_FALSE(rfill->read_at(2, buffer, 5, actual));
	EXPECT_EQ(2u, actual);
	EXPECT_EQ((bytes{ 7, 6, 0xff, 0xff, 0xff }), bytes(buffer, buffer + 5));
	EXPECT_FALSE(rfill->seek(1, SEEK_SET));
	std::uint64_t pos;
	EXPECT_FALSE(rfill->tell(pos));
	EXPECT_EQ(1u, pos);
	// The length is the target's own 4 bytes; the filler does not lengthen the stream.
	EXPECT_FALSE(rfill->length(pos));
	EXPECT_EQ(4u, pos);

	EXPECT_EQ(nullptr, util::read_stream_fill(std::unique_ptr<util::read_stream>(), 0));
	auto owned = util::random_read_fill(std::make_unique<test::memory_stream>(bytes{ 5 }), 0);
	ASSERT_TRUE(owned);
	EXPECT_FALSE(owned->read(buffer, 2, actual));
	EXPECT_EQ(1u, actual);
	EXPECT_EQ(0, buffer[1]);
}

TEST(StreamFilterFill, WritesPastTheEndFillTheGapInBlocks)
{
	test::memory_stream file;
	auto fill = util::random_write_fill(file, 0xaa);
	ASSERT_TRUE(fill);
	ASSERT_FALSE(fill->seek(3000, SEEK_SET));
	std::uint8_t const byte = 0x42;
	std::size_t actual = 0;
	EXPECT_FALSE(fill->write(&byte, 1, actual));
	EXPECT_EQ(1u, actual);
	// The gap of 3000 bytes goes out as 1024 + 1024 + 952.
	ASSERT_EQ(3u, file.write_ats.size());
	EXPECT_EQ(0u, file.write_ats[0].offset);
	EXPECT_EQ(1024u, file.write_ats[0].length);
	EXPECT_EQ(1024u, file.write_ats[1].offset);
	EXPECT_EQ(1024u, file.write_ats[1].length);
	EXPECT_EQ(2048u, file.write_ats[2].offset);
	EXPECT_EQ(952u, file.write_ats[2].length);
	// The filler goes through write_at, which leaves the target's position at 3000 for the one
	// plain write of the data.
	ASSERT_EQ(1u, file.writes.size());
	EXPECT_EQ(3000u, file.writes[0].offset);
	ASSERT_EQ(3001u, file.data.size());
	EXPECT_EQ(bytes(3000, 0xaa), bytes(file.data.begin(), file.data.begin() + 3000));
	EXPECT_EQ(0x42, file.data[3000]);

	// write_at fills from the length up to the offset; inside the data nothing
	test::memory_stream rw(bytes{ 1, 2 });
	auto both = util::random_read_write_fill(rw, 0x11);
	ASSERT_TRUE(both);
	EXPECT_FALSE(both->write_at(5, &byte, 1, actual));
	EXPECT_EQ((bytes{ 1, 2, 0x11, 0x11, 0x11, 0x42 }), rw.data);
	EXPECT_FALSE(both->write_at(0, &byte, 1, actual));
	EXPECT_EQ(0x42, rw.data[0]);
	std::uint8_t buffer[8];
	// The data is now 6 bytes long, so a read of 4 from offset 4 gets two stored bytes and two of
	// filler.
	EXPECT_FALSE(both->read_at(4, buffer, 4, actual));
	EXPECT_EQ(2u, actual);
	EXPECT_EQ((bytes{ 0x11, 0x42, 0x11, 0x11 }), bytes(buffer, buffer + 4));

	// a target failure ends the write before the data
	test::memory_stream broken;
	// The filter has to ask the target where it stands to know whether there is a gap; when that
	// fails, nothing may be written.
	broken.fail_tell = true;
	auto failing = util::random_write_fill(broken, 0);
	EXPECT_EQ(EINVAL_, failing->write(&byte, 1, actual));
	EXPECT_EQ(0u, actual);
	EXPECT_TRUE(broken.writes.empty());
}

TEST(StreamFilterZlib, RandomTargetIsLeftAfterTheStream)
{
	bytes const plain = state_like(20000, 1);
	bytes file = compress(plain);
	bytes const trailer{ 0xde, 0xad, 0xbe, 0xef };
	file.insert(file.end(), trailer.begin(), trailer.end());

	// The sizes run from a few bytes a time to more than the whole file. A large chunk takes in
	// the trailer along with the stream, so the filter must seek the source back for the read
	// below to find it.
	for (std::size_t chunk : { std::size_t(7), std::size_t(16384), std::size_t(1 << 20) })
	{
		test::memory_stream source(file);
		auto z = util::zlib_read(source, chunk);
		ASSERT_TRUE(z);
		// Room for 100 bytes more than there are makes the read go on to the end of the stream
		// instead of stopping at a full buffer.
		bytes out(plain.size() + 100);
		std::size_t actual = 0;
		EXPECT_FALSE(z->read(out.data(), out.size(), actual)) << chunk;
		EXPECT_EQ(plain.size(), actual) << chunk;
		out.resize(actual);
		EXPECT_EQ(plain, out);
		EXPECT_FALSE(z->read(out.data(), 10, actual));
		EXPECT_EQ(0u, actual) << "nothing after the end of the compressed stream";

		std::uint8_t rest[8];
		EXPECT_FALSE(source.read(rest, sizeof(rest), actual));
		EXPECT_EQ(4u, actual) << chunk;
		EXPECT_EQ(trailer, bytes(rest, rest + actual));
	}

	// over a plain read_stream the bytes read ahead are gone
	test::plain_reader plain_source(file);
	auto z = util::zlib_read(plain_source, 16384);
	bytes out(plain.size());
	std::size_t actual = 0;
	EXPECT_FALSE(z->read(out.data(), out.size(), actual));
	EXPECT_EQ(plain, out);
	// A read_stream cannot seek, so the four trailer bytes stay consumed and the position is at
	// the end of the file.
	EXPECT_EQ(file.size(), plain_source.position);
}

TEST(StreamFilterZlib, SmallReadsThroughASmallChunk)
{
	bytes const plain = state_like(5000, 2);
	test::memory_stream source(compress(plain, 1));
	// The filter owns its target here, and neither the 3 bytes it fetches nor the 13 it is asked
	// for line up with anything in the stream.
	auto z = util::zlib_read(std::unique_ptr<util::random_read>(new test::memory_stream(source.data)), 3);
	ASSERT_TRUE(z);
	bytes out;
	std::uint8_t buffer[13];
	std::size_t actual;
	do
	{
		ASSERT_FALSE(z->read(buffer, sizeof(buffer), actual));
		out.insert(out.end(), buffer, buffer + actual);
	}
	while (actual);
	EXPECT_EQ(plain, out);
}

TEST(StreamFilterZlib, DamagedAndShortData)
{
	bytes const plain = state_like(50000, 3);
	bytes const good = compress(plain);

	bytes damaged = good;
	// A zlib header is two bytes, so damage from byte 10 on leaves it valid and hits the
	// compressed data behind it.
	for (std::size_t i = 10; i < 40; ++i)
		damaged[i] ^= 0x5a;
	test::memory_stream bad(damaged);
	auto z = util::zlib_read(bad, 16384);
	bytes out(plain.size());
	std::size_t actual = 0;
	EXPECT_EQ(EINVAL_, z->read(out.data(), out.size(), actual));
	EXPECT_LT(actual, plain.size());

	// The two bytes, read as one big-endian number, must divide by 31; 0x7800 is 30720, which
	// leaves 30.
	bytes header_only{ 0x78, 0x00 }; // bad header check
	test::memory_stream bad_header(header_only);
	z = util::zlib_read(bad_header, 16384);
	EXPECT_EQ(EINVAL_, z->read(out.data(), out.size(), actual));
	EXPECT_EQ(0u, actual);

	// a target that ends early: what was produced, with success
	bytes const cut(good.begin(), good.begin() + good.size() / 2);
	test::memory_stream short_source(cut);
	z = util::zlib_read(short_source, 1000);
	EXPECT_FALSE(z->read(out.data(), out.size(), actual));
	EXPECT_GT(actual, 0u);
	EXPECT_LT(actual, plain.size());
	// What came out before the cut must be a true beginning of the data.
	EXPECT_TRUE(std::equal(out.begin(), out.begin() + actual, plain.begin()));

	test::memory_stream empty;
	z = util::zlib_read(empty, 1000);
	EXPECT_FALSE(z->read(out.data(), out.size(), actual));
	EXPECT_EQ(0u, actual);
}

// A target that fails is told from data that does not inflate: the error
// is the target's own, and the filter says whose it was.
TEST(StreamFilterZlib, TargetFailuresAreToldFromDamage)
{
	bytes const plain = state_like(50000, 5);
	bytes const good = compress(plain);
	bytes damaged = good;
	for (std::size_t i = 10; i < 40; ++i)
		damaged[i] ^= 0x5a;

	// The failed seek and the damaged data both give EINVAL_, so only the target flag tells them
	// apart.
	struct case_t { const char *what; bytes data; std::size_t fail_read; bool fail_seek; std::error_condition error; bool target; };
	case_t const cases[] = {
		{ "the first read fails", good, 1, false, std::errc::io_error, true },
		{ "a later read fails", good, 3, false, std::errc::io_error, true },
		{ "the seek after the stream fails", good, 0, true, EINVAL_, true },
		{ "damaged data", damaged, 0, false, EINVAL_, false },
		{ "whole", good, 0, false, std::error_condition(), false },
	};
	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.what);
		bytes file = c.data;
		file.push_back(0x77); // a byte behind the stream, to hand back
		test::memory_stream source(file);
		source.fail_read = c.fail_read;
		source.fail_seek = c.fail_seek;
		auto z = util::zlib_read(source, 1024);
		// One byte more than the data, so that the read reaches the end of the stream, where the
		// byte behind it is handed back.
		bytes out(plain.size() + 1);
		std::size_t actual = 0;
		EXPECT_EQ(c.error, z->read(out.data(), out.size(), actual));
		EXPECT_EQ(c.target, util::zlib_read_target_failed(*z));
	}
	// The function takes other streams as well and must answer false for them, even when their
	// bytes are zlib data.
	test::memory_stream plain_target(good);
	EXPECT_FALSE(util::zlib_read_target_failed(plain_target)) << "not a zlib stream";
}

TEST(StreamFilterZlib, WriteFinalizeProducesCompleteStreams)
{
	{
		test::memory_stream sink;
		auto z = util::zlib_write(sink, 6, 16384);
		ASSERT_TRUE(z);
		EXPECT_FALSE(z->finalize());
		EXPECT_TRUE(sink.data.empty()) << "no data, no stream";
		// Destroying a filter finalizes it, which must not make an empty stream either.
		z.reset();
		EXPECT_TRUE(sink.data.empty());
		EXPECT_EQ(0, sink.finalizes);
	}

	bytes const first = state_like(70000, 4);
	bytes const second = state_like(1000, 5);
	test::memory_stream sink;
	auto z = util::zlib_write(sink, 6, 512);
	std::size_t actual = 0;
	EXPECT_FALSE(z->write(first.data(), 30000, actual));
	EXPECT_EQ(30000u, actual);
	EXPECT_FALSE(z->write(first.data() + 30000, first.size() - 30000, actual));
	EXPECT_EQ(first.size() - 30000, actual);
	// The log holds the length of each call, so this shows that the filter sends nothing until its
	// 512-byte buffer is full. Only finalize may send a shorter rest.
	for (auto const &w : sink.writes)
		EXPECT_EQ(512u, w.length) << "whole buffers before finalize";
	EXPECT_FALSE(z->finalize());
	EXPECT_EQ(0, sink.finalizes) << "the target's own finalize is not called";
	// After finalize the filter can be used again: the next write begins a new stream right behind
	// the first.
	EXPECT_FALSE(z->write(second.data(), second.size(), actual));
	z.reset(); // finalizes the second stream

	std::vector<bytes> const streams = decode_all(sink.data);
	ASSERT_EQ(2u, streams.size());
	EXPECT_EQ(first, streams[0]);
	EXPECT_EQ(second, streams[1]);
}

TEST(StreamFilterZlib, FlushPushesPendingBytes)
{
	test::memory_stream sink;
	auto z = util::zlib_write(sink, 0, 64); // stored blocks: output appears at once
	bytes const data = state_like(100, 6);
	std::size_t actual = 0;
	EXPECT_FALSE(z->write(data.data(), data.size(), actual));
	std::size_t const before = sink.data.size();
	// A flush passes on what is pending and flushes the target, but does not end the stream;
	// finalize below still has to complete it.
	EXPECT_FALSE(z->flush());
	EXPECT_EQ(1, sink.flushes);
	EXPECT_GE(sink.data.size(), before);
	EXPECT_FALSE(z->finalize());
	std::vector<bytes> const streams = decode_all(sink.data);
	ASSERT_EQ(1u, streams.size());
	EXPECT_EQ(data, streams[0]);
}

TEST(StreamFilterZlib, RoundTripThroughBothFilters)
{
	bytes const plain = state_like(1 << 20, 7);
	test::memory_stream file;
	{
		auto z = util::zlib_write(file, 6, 16384);
		std::size_t actual = 0;
		ASSERT_FALSE(z->write(plain.data(), plain.size(), actual));
		ASSERT_FALSE(z->finalize());
	}
	// Writing left the position behind the compressed data, and the reader starts wherever its
	// target stands.
	ASSERT_FALSE(file.seek(0, SEEK_SET));
	auto z = util::zlib_read(file, 16384);
	bytes out(plain.size() + 1);
	std::size_t actual = 0;
	EXPECT_FALSE(z->read(out.data(), out.size(), actual));
	EXPECT_EQ(plain.size(), actual);
	out.resize(actual);
	EXPECT_TRUE(out == plain);
}

TEST(StreamFilterZlib, FailingTargetAndBadLevel)
{
	test::memory_stream sink;
	// Each write then reports success with a count of 0, which a loop that repeats short writes
	// would retry for ever.
	sink.write_limit = 0; // accepts nothing
	auto z = util::zlib_write(sink, 6, 64);
	std::mt19937 rng(8);
	// Random bytes hardly shrink, so 100000 of them overflow the 64-byte buffer and reach the sink
	// during write, not first at finalize.
	bytes data(100000);
	for (auto &b : data)
		b = std::uint8_t(rng());
	std::size_t actual = 0;
	EXPECT_TRUE(z->write(data.data(), data.size(), actual)) << "a target that takes nothing must not hang";
	EXPECT_TRUE(z->finalize());
	// Destroying the filter after the failure must come to an end too.
	z.reset();

	test::memory_stream other;
	// zlib levels go up to 9. The filter is still made, and the bad level shows at the first write
	// as not_enough_memory.
	auto bad = util::zlib_write(other, 42, 64);
	EXPECT_EQ(std::error_condition(std::errc::not_enough_memory), bad->write(data.data(), 1, actual));
	EXPECT_EQ(nullptr, util::zlib_write(std::unique_ptr<util::write_stream>(), 6, 64));
	EXPECT_EQ(nullptr, util::zlib_read(std::unique_ptr<util::random_read>(), 64));
}

} // anonymous namespace
