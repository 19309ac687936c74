// Core files: memory, cached host files, proxies, whole-file loads, names.
#include "util/files/core_file.h"

#include "errc_conditions.h"
#include "fake_osd_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using util::core_file;
using bytes = std::vector<std::uint8_t>;

// The fake file is handed to the core_file, but the state stays shared with the test, which can go
// on scripting answers and reading the logs after the open. The length given at the open is the
// size of the data at that moment.
core_file::ptr host_file(std::shared_ptr<test::fake_file_state> const &state, std::uint32_t flags = OPEN_FLAG_READ | OPEN_FLAG_WRITE)
{
	core_file::ptr f;
	// An error_condition converts to false when it holds no error, so EXPECT_FALSE means success
	// here and in the tests below. ASSERT_FALSE can't be used in a function that returns a value.
	EXPECT_FALSE(core_file::open_osd(std::make_unique<test::fake_osd_file>(state), state->data.size(), flags, f));
	return f;
}

TEST(CoreFileCache, SmallReadsUseTheCacheLargeOnesBypassIt)
{
	// Byte i of the fake data is i * 7 + 3 modulo 256, a pattern that repeats after 256 bytes. A
	// read shifted by less than that fails the memcmp; a shift of exactly 256 shows up just in the
	// logged offset.
	auto state = test::fake_state(1000);
	auto f = host_file(state);
	std::uint8_t buf[300];
	std::size_t actual = 0;
	// The steps share one file and must run in this order, as each relies on the cache left by
	// those before; host_reads counts from the start of the test. The read at 505 shows that the
	// 300-byte read left the cache alone: 505 to 511 still come from the first block, and the
	// other 13 bytes from the refill. That refill asks for 512 bytes though just 488 are left in
	// the file.
	struct { std::uint64_t offset; std::size_t length; std::size_t host_reads; std::uint64_t last_offset; std::uint32_t last_length; } const steps[] = {
		{ 0, 10, 1, 0, 512 },      // one 512-byte host read
		{ 10, 10, 1, 0, 512 },     // served from the cache
		{ 600, 300, 2, 600, 300 }, // straight to the host
		{ 505, 20, 3, 512, 512 },  // 7 from the cache, refill at 512
		{ 520, 5, 3, 512, 512 },   // the refilled cache serves this
	};
	for (auto const &s : steps)
	{
		ASSERT_FALSE(f->read_at(s.offset, buf, s.length, actual));
		EXPECT_EQ(s.length, actual);
		EXPECT_EQ(0, std::memcmp(state->data.data() + s.offset, buf, s.length)) << s.offset;
		// This has to be an ASSERT: the expected count is at least 1 in each step, so passing it
		// guarantees that back() below has an element.
		ASSERT_EQ(s.host_reads, state->reads.size()) << s.offset;
		EXPECT_EQ(s.last_offset, state->reads.back().offset) << s.offset;
		EXPECT_EQ(s.last_length, state->reads.back().length) << s.offset;
	}
}

TEST(CoreFileCache, WritesAndFlushDropTheCache)
{
	auto state = test::fake_state(1000);
	auto f = host_file(state);
	std::uint8_t buf[8];
	std::size_t actual;
	ASSERT_FALSE(f->read_at(0, buf, 8, actual));
	std::uint8_t const x[2] = { 0xaa, 0xbb };
	ASSERT_FALSE(f->write_at(2, x, 2, actual));
	// The first read cached this range, so without the drop the count would stay at 1 and buf[2]
	// would still hold the old 17 (2 * 7 + 3).
	ASSERT_FALSE(f->read_at(0, buf, 8, actual));
	EXPECT_EQ(0xaa, buf[2]) << "no stale cached bytes after a write";
	EXPECT_EQ(2u, state->reads.size());
	ASSERT_FALSE(f->flush());
	ASSERT_FALSE(f->read_at(0, buf, 8, actual));
	EXPECT_EQ(3u, state->reads.size());
	EXPECT_EQ(1, state->flushes);
	// truncate: cached bytes past the new end are not served
	ASSERT_FALSE(f->truncate(4));
	// Eight bytes are asked for and four exist: reaching the end is a success with a smaller
	// count, not an error.
	ASSERT_FALSE(f->read_at(0, buf, 8, actual));
	EXPECT_EQ(4u, actual);
}

TEST(CoreFileCache, HostFailuresAndShortReads)
{
	auto state = test::fake_state(1000);
	auto f = host_file(state);
	std::uint8_t buf[600];
	// A start value that no read here could deliver proves that a failed read sets the count to 0.
	std::size_t actual = 99;
	// Each host transfer takes one step off the front of the script. Once the script is empty,
	// transfers run without a limit.
	state->read_script.push_back(std::errc::io_error);
	EXPECT_EQ(EIO_, f->read_at(0, buf, 10, actual));
	EXPECT_EQ(0u, actual);
	// a large read is repeated for short host answers, and stops at 0 bytes
	state->read_script = { 100, 50 };
	// Three host reads make up the 600 bytes: 100, then 50, then the remaining 450 with the script
	// used up.
	EXPECT_FALSE(f->read_at(0, buf, 600, actual));
	EXPECT_EQ(600u, actual);
	EXPECT_EQ(0, std::memcmp(state->data.data(), buf, 600));
	state->read_script = { 100, 0 };
	EXPECT_FALSE(f->read_at(0, buf, 600, actual));
	EXPECT_EQ(100u, actual);
	// The error is reported together with the 100 bytes that arrived before it, so callers must
	// look at both results.
	state->read_script = { 100, std::errc::io_error };
	EXPECT_EQ(EIO_, f->read_at(0, buf, 600, actual));
	EXPECT_EQ(100u, actual);
}

TEST(CoreFileHost, WriteLoopCountsAndGrowth)
{
	auto state = test::fake_state(0);
	auto f = host_file(state);
	char const text[] = "abcdefghij";
	std::size_t actual = 0;
	// The host takes 4 bytes, then the other 6 in a second, unscripted write.
	state->write_script = { 4 };
	EXPECT_FALSE(f->write(text, 10, actual));
	EXPECT_EQ(10u, actual);
	EXPECT_EQ(2u, state->writes.size()) << "the short write is repeated for the rest";
	std::uint64_t v;
	EXPECT_FALSE(f->length(v));
	EXPECT_EQ(10u, v);
	EXPECT_FALSE(f->tell(v));
	EXPECT_EQ(10u, v);

	// Writing goes on from position 10. Three bytes land, so the position becomes 13 even though
	// the call reports a failure.
	state->write_script = { 3, 0 };
	EXPECT_EQ(osd_no_cause(), f->write(text, 10, actual)) << "success with 0 bytes ends the loop, no reason made up";
	EXPECT_EQ(3u, actual);
	EXPECT_FALSE(f->tell(v));
	EXPECT_EQ(13u, v);

	// Five bytes land at 100 before the failure, which makes the length 105. The position stays at
	// 13, because write_at doesn't move it.
	state->write_script = { 5, std::errc::no_space_on_device };
	EXPECT_EQ(std::error_condition(std::errc::no_space_on_device), f->write_at(100, text, 10, actual));
	EXPECT_EQ(5u, actual);
	EXPECT_FALSE(f->length(v));
	EXPECT_EQ(105u, v);
	EXPECT_FALSE(f->tell(v));
	EXPECT_EQ(13u, v);
}

TEST(CoreFileHost, BufferLoadsAndClosesTheHostFile)
{
	auto empty = test::fake_state(0);
	auto f = host_file(empty);
	EXPECT_EQ(nullptr, f->buffer()) << "a zero-length file is never loaded";
	std::size_t actual = 0;
	EXPECT_FALSE(f->write("x", 1, actual)) << "and stays writable";
	EXPECT_EQ(1u, actual);

	auto state = test::fake_state(1000);
	auto g = host_file(state);
	// The load breaks off after 300 of 1000 bytes. The host file must survive this, since the next
	// call to buffer() reads from it again.
	state->read_script = { 300, std::errc::io_error };
	EXPECT_EQ(nullptr, g->buffer()) << "a failed load";
	EXPECT_FALSE(state->destroyed);
	// The second attempt gets 300 and 400 bytes, then the last 300 without a script step.
	state->read_script = { 300, 400 };
	auto const *block = static_cast<std::uint8_t const *>(g->buffer());
	ASSERT_NE(nullptr, block);
	EXPECT_EQ(0, std::memcmp(state->data.data(), block, 1000));
	// The flag is set by the fake's destructor, so it tells that the host file object is gone. The
	// state itself lives on through the test's own pointer.
	EXPECT_TRUE(state->destroyed) << "host file closed once loaded";
	EXPECT_EQ(block, g->buffer());
	// From here on the file is served from the loaded block: reads and seeks work, writes are
	// refused, and truncate may shrink it but not grow it.
	EXPECT_EQ(EBADF_, g->write("x", 1, actual));
	EXPECT_EQ(0u, actual);
	std::uint8_t buf[4];
	ASSERT_FALSE(g->seek(10, SEEK_SET));
	EXPECT_FALSE(g->read(buf, 4, actual));
	EXPECT_EQ(4u, actual);
	EXPECT_EQ(state->data[10], buf[0]);
	EXPECT_EQ(EIO_, g->truncate(2000));
	EXPECT_FALSE(g->truncate(500));
}

// A close gives the host file's answer, through a proxy too; a file read
// whole closed its host file then, and a file in memory has nothing to close.
TEST(CoreFileHost, CloseGivesTheHostsAnswer)
{
	for (std::error_condition const answer : { std::error_condition(), std::make_error_condition(std::errc::io_error), osd_no_cause() })
	{
		SCOPED_TRACE(answer.message());
		auto state = test::fake_state(10);
		state->close_error = answer;
		auto f = host_file(state);
		// Declared after its target, the proxy is destroyed first and never outlives the file it
		// refers to.
		core_file::ptr proxy;
		ASSERT_FALSE(core_file::open_proxy(*f, proxy));
		EXPECT_EQ(proxy->close(), answer);
		EXPECT_EQ(state->closes, 1);
	}
	auto state = test::fake_state(10);
	auto loaded = host_file(state);
	ASSERT_NE(nullptr, loaded->buffer());
	EXPECT_FALSE(loaded->close());
	// The counter follows explicit calls to close(). Loading released the host file through its
	// destructor, so the count stays at 0 and the later close has no host answer to pass on.
	EXPECT_EQ(state->closes, 0);
	core_file::ptr ram;
	ASSERT_FALSE(core_file::open_ram("abc", 3, OPEN_FLAG_READ, ram));
	EXPECT_FALSE(ram->close());
}

TEST(CoreFileRam, FactoryChecks)
{
	char const data[10] = {};
	core_file::ptr f;
	EXPECT_EQ(EINVAL_, core_file::open_ram(data, 10, OPEN_FLAG_READ | OPEN_FLAG_WRITE, f));
	EXPECT_FALSE(f) << "out-parameter unchanged";
	EXPECT_EQ(EINVAL_, core_file::open_ram_copy(data, 10, OPEN_FLAG_CREATE, f));
	// A null pointer is refused when a length comes with it, but accepted below with length 0,
	// which gives an empty file already at its end.
	EXPECT_EQ(EINVAL_, core_file::open_ram(nullptr, 10, OPEN_FLAG_READ, f));
	ASSERT_FALSE(core_file::open_ram(nullptr, 0, OPEN_FLAG_READ, f));
	EXPECT_TRUE(f->eof());
	core_file::ptr keep;
	ASSERT_FALSE(core_file::open_ram(data, 10, OPEN_FLAG_READ, keep));
	// The raw pointer lets the test check that a failed open leaves the file already held in the
	// out-parameter in place.
	core_file *const before = keep.get();
	EXPECT_EQ(EINVAL_, core_file::open_ram(data, 10, OPEN_FLAG_WRITE, keep));
	EXPECT_EQ(before, keep.get());
	ASSERT_FALSE(core_file::open_ram_copy(nullptr, 0, OPEN_FLAG_READ, f));
	EXPECT_TRUE(f->eof());
}

TEST(CoreFileRam, TruncateWriteSeek)
{
	std::vector<char> data(100, 'x');
	core_file::ptr f;
	ASSERT_FALSE(core_file::open_ram_copy(data.data(), 100, OPEN_FLAG_READ, f));
	EXPECT_FALSE(f->truncate(50));
	std::uint64_t v;
	EXPECT_FALSE(f->length(v));
	EXPECT_EQ(50u, v);
	// The limit is the current length of 50, not the 100 bytes the file was opened with, so a cut
	// can't be undone.
	EXPECT_EQ(EIO_, f->truncate(60));
	std::size_t actual = 9;
	EXPECT_EQ(EBADF_, f->write("a", 1, actual));
	EXPECT_EQ(0u, actual);
	EXPECT_EQ(EBADF_, f->write_at(0, "a", 1, actual));
	EXPECT_EQ(EINVAL_, f->seek(0, 3));
	// From the end at 50, -51 would give position -1 and is refused, while -50 gives 0. Seeking
	// beyond the end is allowed and simply leaves the file at eof.
	EXPECT_EQ(EINVAL_, f->seek(-51, SEEK_END));
	EXPECT_FALSE(f->seek(-50, SEEK_END));
	EXPECT_FALSE(f->eof());
	EXPECT_FALSE(f->seek(70, SEEK_SET));
	EXPECT_TRUE(f->eof());
}

// A file over the caller's vector: writes land in it and grow it (a gap
// past the end reads as zeros), reads and seeks follow it, and it may be cut.
TEST(CoreFileVector, ReadsAndWritesTheCallersVector)
{
	// The file works on this vector itself, so it is declared first and outlives the file.
	bytes data;
	core_file::ptr f;
	ASSERT_FALSE(core_file::open_vector(data, OPEN_FLAG_READ | OPEN_FLAG_WRITE | OPEN_FLAG_NO_BOM, f));
	EXPECT_TRUE(f->eof());
	std::size_t actual = 0;
	EXPECT_FALSE(f->write("abc", 3, actual));
	EXPECT_EQ(3u, actual);
	// Bytes 3 and 4 become the zero gap. The position remains 3, which is why the puts below fills
	// the gap and leaves the 'z' at 5.
	EXPECT_FALSE(f->write_at(5, "z", 1, actual));
	EXPECT_EQ(data, (bytes{ 'a', 'b', 'c', 0, 0, 'z' }));
	EXPECT_EQ(2, f->puts("de"));
	EXPECT_EQ(data, (bytes{ 'a', 'b', 'c', 'd', 'e', 'z' }));
	std::uint64_t v = 0;
	EXPECT_FALSE(f->length(v));
	EXPECT_EQ(6u, v);

	// Position 6 - 5 = 1, so the 8-byte read delivers the 5 bytes up to the end.
	EXPECT_FALSE(f->seek(-5, SEEK_END));
	char got[8] = {};
	EXPECT_FALSE(f->read(got, sizeof(got), actual));
	EXPECT_EQ(5u, actual);
	EXPECT_EQ(std::string(got, actual), "bcdez");
	EXPECT_TRUE(f->eof());
	EXPECT_FALSE(f->read_at(9, got, 1, actual));
	EXPECT_EQ(0u, actual);
	EXPECT_EQ(EINVAL_, f->seek(-7, SEEK_END));

	EXPECT_FALSE(f->truncate(2));
	EXPECT_EQ(data, (bytes{ 'a', 'b' }));
	// Writes can grow the vector, but truncate can't.
	EXPECT_EQ(EIO_, f->truncate(3));
}

TEST(CoreFileProxy, ForwardsEverythingAndLeavesTheTarget)
{
	char const text[] = "line1\nline2";
	core_file::ptr target, proxy;
	// The length is 11, without the terminating zero of the literal.
	ASSERT_FALSE(core_file::open_ram(text, sizeof(text) - 1, OPEN_FLAG_READ, target));
	ASSERT_FALSE(core_file::open_proxy(*target, proxy));
	char buf[16];
	ASSERT_NE(nullptr, proxy->gets(buf, sizeof(buf)));
	// gets() hands back the line end "\n" as "\r". The line is 6 characters long, and the target's
	// position moves by as much, as proxy and target share it.
	EXPECT_STREQ("line1\r", buf);
	std::uint64_t pos;
	EXPECT_FALSE(target->tell(pos));
	EXPECT_EQ(6u, pos);
	EXPECT_EQ('l', proxy->getc());
	EXPECT_EQ(EIO_, proxy->truncate(100));
	// The pointer is the caller's own array: open_ram works on the memory it is given without
	// copying it.
	EXPECT_EQ(static_cast<void const *>(text), proxy->buffer());
	proxy.reset();
	// The proxy's getc took the 'l' at 6, so the target goes on with the 'i' at 7 after the proxy
	// is gone.
	EXPECT_EQ('i', target->getc());
}

// --- whole-file loads and names, through the host layer ---

struct temp_dir
{
	std::filesystem::path path;
	temp_dir()
	{
		// The name depends on the process id alone, so two objects alive at once in one process
		// would share the directory, and the first destroyed would empty it for the other.
		path = std::filesystem::temp_directory_path() / ("core_file_test_" + std::to_string(getpid()));
		std::filesystem::create_directories(path);
	}
	~temp_dir() { std::filesystem::remove_all(path); }
	std::string file(std::string const &name, std::string const &content) const
	{
		auto const p = path / name;
		// The stream is a temporary, closed at the end of this statement, so the content is
		// written out before the path is returned.
		std::ofstream(p, std::ios::binary) << content;
		return p.string();
	}
};

TEST(CoreFileLoad, WholeFiles)
{
	temp_dir dir;
	// Both results start with junk values, so the load has to set them even for an empty file; the
	// pointer goes to std::free afterwards, and the caller owns the block.
	void *data = reinterpret_cast<void *>(1);
	std::uint32_t length = 77;
	ASSERT_FALSE(core_file::load(dir.file("empty.bin", ""), &data, length));
	EXPECT_EQ(0u, length);
	std::free(data);

	ASSERT_FALSE(core_file::load(dir.file("some.bin", "hello"), &data, length));
	ASSERT_EQ(5u, length);
	EXPECT_EQ(0, std::memcmp(data, "hello", 5));
	std::free(data);

	// The three old bytes must disappear: a load replaces the vector's content and doesn't append
	// to it.
	std::vector<std::uint8_t> vec(3, 9);
	ASSERT_FALSE(core_file::load(dir.file("some.bin", "hello"), vec));
	EXPECT_EQ(bytes({ 'h', 'e', 'l', 'l', 'o' }), vec);
	ASSERT_FALSE(core_file::load(dir.file("empty.bin", ""), vec));
	EXPECT_TRUE(vec.empty());

	EXPECT_TRUE(core_file::load((dir.path / "missing.bin").string(), vec));
	EXPECT_TRUE(core_file::load((dir.path / "missing.bin").string(), &data, length));
}

TEST(CoreFileLoad, HostFilesWrittenAndReadBack)
{
	temp_dir dir;
	std::string const name = (dir.path / "sub" / "x.ini").string();
	core_file::ptr f;
	ASSERT_FALSE(core_file::open(name, OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS, f));
	// The count includes the 3-byte mark put in front of the text: "rompath roms" and its line end
	// make 13, and the file is 16 bytes long.
	EXPECT_EQ(3 + 13, f->printf("rompath %s\n", "roms"));
	EXPECT_FALSE(f->flush());
	// The writer is released before the same file is opened for reading.
	f.reset();
	ASSERT_FALSE(core_file::open(name, OPEN_FLAG_READ, f));
	std::uint64_t size = 0;
	EXPECT_FALSE(f->length(size));
	EXPECT_EQ(16u, size);
	char line[32];
	ASSERT_NE(nullptr, f->gets(line, sizeof(line)));
	EXPECT_STREQ("rompath roms\r", line) << "the mark is read and dropped";
	EXPECT_EQ(nullptr, f->gets(line, sizeof(line)));
	EXPECT_TRUE(f->eof());
}

TEST(CoreFileLoad, FourGigabytesIsTooBig)
{
	// a sparse file costs no disk space
	temp_dir dir;
	std::string const name = dir.file("big.bin", "");
	// 2^32 is one more than the largest value the 32-bit length can hold.
	std::filesystem::resize_file(name, std::uint64_t(1) << 32);
	void *data = nullptr;
	std::uint32_t length = 0;
	EXPECT_EQ(std::error_condition(std::errc::file_too_large), core_file::load(name, &data, length));
	EXPECT_EQ(nullptr, data);
	std::vector<std::uint8_t> vec;
	EXPECT_EQ(std::error_condition(std::errc::file_too_large), core_file::load(name, vec));
}

// What must be had whole: a read that fails, or that stops before the end
// asked for or the file's end, is a failure whatever it delivered; one
// that ends at the file's end is whole. A whole-file load of an open file
// follows that rule, within its limit.
TEST(CoreFileLoad, AReadThatStopsShortIsAFailure)
{
	// The last two members are the expected results. An empty err stands for success, and an empty
	// script for a host that answers in full.
	struct read_case { const char *what; std::deque<test::fake_file_state::step> script; std::uint64_t offset; std::size_t length;
		std::error_condition err; std::size_t actual; };
	// The "cut" case is where this differs from read_at, which reports success when the host stops
	// at 0 bytes: here 100 of 600 bytes with the file's end at 1000 is an error. Asking for 600 at
	// 900 is whole with 100 bytes, since the file ends there.
	const read_case cases[] = {
		{ "whole", {}, 0, 600, {}, 600 },
		{ "short answers, then the rest", { 100, 50 }, 0, 600, {}, 600 },
		{ "to the file's end", {}, 900, 600, {}, 100 },
		{ "past the file's end", {}, 1200, 10, {}, 0 },
		{ "cut while it is read", { 100, 0, 0 }, 0, 600, EIO_, 100 },
		{ "a failed host read", { 100, std::errc::io_error }, 0, 600, EIO_, 100 },
		{ "a failed small read", { std::errc::io_error }, 0, 10, EIO_, 0 },
	};
	for (const read_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		auto state = test::fake_state(1000);
		auto f = host_file(state);
		state->read_script = c.script;
		std::vector<std::uint8_t> buf(c.length);
		std::size_t actual = 99;
		EXPECT_EQ(c.err, core_file::read_whole_at(*f, c.offset, buf.data(), c.length, actual));
		EXPECT_EQ(c.actual, actual);
		if (!c.err)
			EXPECT_EQ(0, std::memcmp(state->data.data() + c.offset, buf.data(), actual));

		// the load of the open file, from its start
		auto whole = test::fake_state(1000);
		// A second file gets the same script, as the first read used up its steps. The load wants
		// all 1000 bytes whatever the case's offset and length, yet must end with the same error.
		auto g = host_file(whole);
		whole->read_script = c.script;
		std::vector<std::uint8_t> data(3, 9);
		const std::error_condition err = core_file::load(*g, data);
		EXPECT_EQ(c.err, err);
		// After a failure the vector is empty: neither the old three bytes nor a partial load is
		// left in it.
		EXPECT_EQ(err ? bytes() : whole->data, data);
	}

	auto state = test::fake_state(1000);
	auto f = host_file(state);
	std::vector<std::uint8_t> data;
	// The length is checked against the limit before any host read. The limit is inclusive, so
	// 1000 bytes pass with a limit of 1000.
	EXPECT_EQ(std::error_condition(std::errc::file_too_large), core_file::load(*f, data, 999));
	EXPECT_TRUE(state->reads.empty());
	EXPECT_FALSE(core_file::load(*f, data, 1000));
	EXPECT_EQ(state->data, data);
}

TEST(CoreFileNames, Helpers)
{
	// Stripping removes the part from the last dot of the base name, except where that dot is its
	// first character, as in ".profile". Dots in the directory part don't count.
	struct { const char *name; bool strip; const char *base; } const bases[] = {
		{ "dir/.profile", true, ".profile" },
		{ "dir/name.tar.gz", true, "name.tar" },
		{ "dir/name.tar.gz", false, "name.tar.gz" },
		{ "dir/", false, "" },
		{ "dir/", true, "" },
		{ "plain", true, "plain" },
		{ "a.b/c", true, "c" },
		{ "", true, "" },
	};
	for (auto const &b : bases)
		EXPECT_EQ(b.base, util::core_filename_extract_base(b.name, b.strip)) << b.name;

	// a leaf after either separator: a host on another system sends "\\"
	struct { const char *path; const char *leaf; } const leaves[] = {
		{ "C:\\games\\disc.cue", "disc.cue" },
		{ "/saves/states\\mixed/auto.sta", "auto.sta" },
		{ "dir\\", "" },
		{ "plain", "plain" },
		{ "", "" },
	};
	for (auto const &l : leaves)
		EXPECT_EQ(l.leaf, util::core_filename_leaf(l.path)) << l.path;

	// Unlike the base name helper, this one takes the last dot of the whole string, so "a.b/c"
	// gives ".b/c". Here strip drops just the dot.
	struct { const char *name; bool strip; const char *ext; } const exts[] = {
		{ "a.b/c", false, ".b/c" },
		{ "game.zip", false, ".zip" },
		{ "game.zip", true, "zip" },
		{ "noext", false, "" },
	};
	for (auto const &e : exts)
		EXPECT_EQ(e.ext, util::core_filename_extract_extension(e.name, e.strip)) << e.name;

	// Case is ignored, an ending longer than the name never matches, and an empty ending matches.
	struct { const char *name, *ending; bool result; } const ends[] = {
		{ "GAME.ZIP", ".zip", true },
		{ "zip", ".zip", false },
		{ "a.7z", ".7Z", true },
		{ "x", "", true },
		{ "game.zap", ".zip", false },
	};
	for (auto const &e : ends)
		EXPECT_EQ(e.result, util::core_filename_ends_with(e.name, e.ending)) << e.name << " " << e.ending;
}

} // anonymous namespace
