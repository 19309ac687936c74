// Text reading in every encoding, line ends, and text writing with the
// byte-order mark rule.
#include "util/files/core_file.h"

#include "fake_osd_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using util::core_file;
using bytes = std::vector<std::uint8_t>;

// The tests pass temporaries here, as in ram({ 'A', 'B' }), which are gone once the call returns,
// so the file has to hold its own copy of the bytes. The check is an EXPECT because ASSERT macros
// need a function that returns void.
core_file::ptr ram(bytes const &data)
{
	core_file::ptr f;
	EXPECT_FALSE(core_file::open_ram_copy(data.data(), data.size(), OPEN_FLAG_READ, f));
	return f;
}

// gets results until null, each with its stored bytes up to and including
// the terminator when one was written (the buffer is pre-filled with 0x7e)
std::vector<bytes> lines(core_file &f, int n = 64)
{
	std::vector<bytes> result;
	// Stops after 100 results, so a gets that never returns null fails the comparison instead of
	// hanging the test.
	for (int guard = 0; guard < 100; ++guard)
	{
		std::vector<char> buf(n, 0x7e);
		if (!f.gets(buf.data(), n))
			break;
		bytes line;
		for (int i = 0; i < n; ++i)
		{
			line.push_back(std::uint8_t(buf[i]));
			if (!buf[i])
				break;
		}
		// Only a result without a terminator still ends in the fill, since a terminated one ends
		// in 0x00. A real 0x7e at the end of an unterminated result would be trimmed as well, so
		// test data must not end that way.
		while (!line.empty() && line.back() == 0x7e)
			line.pop_back();
		result.push_back(line);
	}
	return result;
}

TEST(TextFile, LinesInEveryEncoding)
{
	// LF, CR and CR LF each come back as a single 0x0d. The surrogate pair 0xd83d 0xde00 is
	// 0x10000 + (0x3d << 10) + 0x200 = U+1F600, four bytes in UTF-8. A mark with nothing after it
	// is returned as text, and after malformed input nothing more is read, not even the valid
	// characters behind it.
	struct { const char *what; bytes in; std::vector<bytes> out; } const cases[] = {
		{ "utf-8 mark", { 0xef, 0xbb, 0xbf, 0x41, 0x0a }, { { 0x41, 0x0d, 0x00 } } },
		{ "utf-16le", { 0xff, 0xfe, 0x41, 0x00, 0x0d, 0x00, 0x0a, 0x00 }, { { 0x41, 0x0d, 0x00 } } },
		{ "utf-16be", { 0xfe, 0xff, 0x00, 0x41, 0x00, 0x0a, 0x00, 0xe9 }, { { 0x41, 0x0d, 0x00 }, { 0xc3, 0xa9, 0x00 } } },
		{ "utf-16le pair", { 0xff, 0xfe, 0x3d, 0xd8, 0x00, 0xde }, { { 0xf0, 0x9f, 0x98, 0x80, 0x00 } } },
		{ "CR then B", { 'A', 0x0d, 'B' }, { { 0x41, 0x0d, 0x00 }, { 0x42, 0x00 } } },
		{ "CR LF", { 'A', 0x0d, 0x0a, 'B', 0x0a }, { { 0x41, 0x0d, 0x00 }, { 0x42, 0x0d, 0x00 } } },
		{ "final lone CR", { 'A', 'B', 0x0d }, { { 0x41, 0x42, 0x0d, 0x00 } } },
		{ "empty lines", { 0x0a, 0x0d, 0x0d, 0x0a }, { { 0x0d, 0x00 }, { 0x0d, 0x00 }, { 0x0d, 0x00 } } },
		{ "three-byte mark only", { 0xef, 0xbb, 0xbf }, { { 0xef, 0xbb, 0xbf, 0x00 } } },
		{ "host text", { 'r', 'o', 'm', ' ', 0xc3, 0xa9, 0x0a }, { { 'r', 'o', 'm', ' ', 0xc3, 0xa9, 0x0d, 0x00 } } },
		{ "bad utf-8 ends reading", { 0xef, 0xbb, 0xbf, 'A', 0xff, 'B', 0x0a }, { { 0x41, 0x00 } } },
		{ "lone surrogate ends reading", { 0xff, 0xfe, 'A', 0, 0x00, 0xdc, 'B', 0 }, { { 0x41, 0x00 } } },
		{ "odd utf-16 byte", { 0xff, 0xfe, 'A', 0, 'B' }, { { 0x41, 0x00 } } },
		{ "empty", { }, { } },
	};
	for (auto const &c : cases)
	{
		auto f = ram(c.in);
		EXPECT_EQ(c.out, lines(*f)) << c.what;
	}
}

TEST(TextFile, Utf32AndGetc)
{
	// The UTF-32LE mark starts with the two bytes of the UTF-16LE mark, so the longer one has to
	// be recognised first. 0x110000 is one past the last Unicode value and ends the reading
	// although an 'A' follows. A zero byte in host text is returned as 0 and must not be taken for
	// the end.
	struct { const char *what; bytes in; std::vector<int> out; } const cases[] = {
		{ "utf-32le", { 0xff, 0xfe, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00 }, { 0x41, -1 } },
		{ "utf-32be", { 0x00, 0x00, 0xfe, 0xff, 0x00, 0x00, 0x00, 0xe9 }, { 0xc3, 0xa9, -1 } },
		{ "utf-32 beyond unicode", { 0xff, 0xfe, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 'A', 0, 0, 0 }, { -1 } },
		{ "utf-32 cut", { 0xff, 0xfe, 0x00, 0x00, 0x41, 0x00, 0x00 }, { -1 } },
		{ "NUL byte in host text", { 'A', 0x00, 'B' }, { 0x41, 0x00, 0x42, -1 } },
	};
	for (auto const &c : cases)
	{
		auto f = ram(c.in);
		std::vector<int> got;
		for (std::size_t i = 0; i < c.out.size(); ++i)
			got.push_back(f->getc());
		EXPECT_EQ(c.out, got) << c.what;
	}
}

TEST(TextFile, ShortBuffersAndPutBack)
{
	auto f = ram({ 'A', 'B' });
	char buf[2] = { 0x7e, 0x7e };
	// Unlike fgets, the count here is all room for text: with 1 the single byte 'A' is stored and
	// buf[1] keeps its fill. A caller that wants a terminated string must allow for that byte
	// itself.
	ASSERT_EQ(buf, f->gets(buf, 1));
	EXPECT_EQ('A', buf[0]);
	EXPECT_EQ(0x7e, buf[1]) << "a full piece has no terminator";
	EXPECT_EQ(nullptr, f->gets(buf, 0));

	auto g = ram({ 'x', 'y' });
	EXPECT_EQ('x', g->getc());
	EXPECT_EQ('Q', g->ungetc('Q'));
	EXPECT_FALSE(g->eof()) << "a pending byte is not the end";
	EXPECT_EQ('Q', g->getc());
	EXPECT_EQ('y', g->getc());
	EXPECT_TRUE(g->eof());
	EXPECT_EQ(-1, g->getc());
	// the ring holds five; a sixth is refused instead of emptying it
	for (int i = 0; i < 5; ++i)
		EXPECT_EQ('0' + i, g->ungetc('0' + i));
	// Bytes come back in the order they were put back, 0 to 4, not last in first out as with C
	// streams.
	EXPECT_EQ(-1, g->ungetc('9'));
	for (int i = 0; i < 5; ++i)
		EXPECT_EQ('0' + i, g->getc());
	// a seek drops what was put back
	g->ungetc('Z');
	// If the 'Z' survived the seek, the next getc would return it instead of the 'y' at offset 1.
	ASSERT_FALSE(g->seek(1, SEEK_SET));
	EXPECT_EQ('y', g->getc());
}

TEST(TextFile, HostTextIsLocaleIndependent)
{
	bytes const text = { 'r', 'o', 'm', 'p', 'a', 't', 'h', ' ', 0xc3, 0xa9, '\n' };
	// Copied into a string because later setlocale calls may overwrite the storage behind the
	// returned pointer.
	std::string const saved = std::setlocale(LC_ALL, nullptr);
	for (const char *locale : { "C", "C.UTF-8" })
	{
		// A host need not have every locale installed; one it lacks is skipped.
		if (!std::setlocale(LC_ALL, locale))
			continue;
		auto f = ram(text);
		auto const got = lines(*f);
		ASSERT_EQ(1u, got.size()) << locale;
		EXPECT_EQ(bytes({ 'r', 'o', 'm', 'p', 'a', 't', 'h', ' ', 0xc3, 0xa9, 0x0d, 0x00 }), got[0]) << locale;
	}
	std::setlocale(LC_ALL, saved.c_str());
}

TEST(TextFile, ReadingAgainFromTheStartRedetectsTheMark)
{
	auto state = test::fake_state(0);
	state->data = { 0xff, 0xfe, 'A', 0, 0x0a, 0, 'B', 0 };
	core_file::ptr f;
	ASSERT_FALSE(core_file::open_osd(std::make_unique<test::fake_osd_file>(state), state->data.size(), OPEN_FLAG_READ, f));
	auto first = lines(*f);
	ASSERT_FALSE(f->seek(0, SEEK_SET));
	EXPECT_EQ(first, lines(*f));
	// Two empty results would also compare equal, so the count proves that "A" and "B" were really
	// read.
	EXPECT_EQ(2u, first.size());
}

TEST(TextFile, PutsByteOrderMarkRule)
{
	// The result counts the mark: 3 + 5 = 8 at offset 0. Starting at offset 3 writes no mark, so 5
	// is returned and the file ends at 3 + 5 = 8.
	struct { std::uint32_t flags; std::uint64_t offset; int result; std::size_t size; } const cases[] = {
		{ OPEN_FLAG_WRITE, 0, 8, 8 },
		{ OPEN_FLAG_WRITE | OPEN_FLAG_NO_BOM, 0, 5, 5 },
		{ OPEN_FLAG_WRITE, 3, 5, 8 },
	};
	for (auto const &c : cases)
	{
		auto state = test::fake_state(c.offset);
		core_file::ptr f;
		ASSERT_FALSE(core_file::open_osd(std::make_unique<test::fake_osd_file>(state), state->data.size(), c.flags, f));
		ASSERT_FALSE(f->seek(std::int64_t(c.offset), SEEK_SET));
		EXPECT_EQ(c.result, f->puts("hello")) << c.flags << " " << c.offset;
		EXPECT_EQ(c.size, state->data.size());
		bool const mark = c.result == 8;
		EXPECT_EQ(mark, state->data.size() >= 3 && state->data[0] == 0xef && state->data[1] == 0xbb && state->data[2] == 0xbf);
	}
}

TEST(TextFile, PutsStagesInPiecesAndCountsFailures)
{
	auto state = test::fake_state(0);
	core_file::ptr f;
	ASSERT_FALSE(core_file::open_osd(std::make_unique<test::fake_osd_file>(state), 0, OPEN_FLAG_WRITE, f));
	std::string const text(2000, 'q');
	EXPECT_EQ(2003, f->puts(text));
	// The mark shares the first piece with 1011 letters, making 1014 bytes; the other 989 letters
	// follow, 2003 in all.
	ASSERT_EQ(2u, state->writes.size());
	EXPECT_EQ(1014u, state->writes[0].length);
	EXPECT_EQ(989u, state->writes[1].length);

	state->writes.clear();
	state->write_script = { std::errc::io_error };
	// No longer at the start, so no mark is due. The first 1014 bytes fail, the remaining 2000 -
	// 1014 = 986 are still written, and only those are counted.
	EXPECT_EQ(986, f->puts(text)) << "a failed write shows in the count";

	core_file::ptr m;
	ASSERT_FALSE(core_file::open_ram("abc", 3, OPEN_FLAG_READ, m));
	EXPECT_EQ(0, m->puts("xyz"));
}

TEST(TextFile, Printf)
{
	auto state = test::fake_state(0);
	core_file::ptr f;
	ASSERT_FALSE(core_file::open_osd(std::make_unique<test::fake_osd_file>(state), 0, OPEN_FLAG_WRITE | OPEN_FLAG_NO_BOM, f));
	// The newline is written as one byte, giving 7, and the flag keeps the mark out of the count.
	EXPECT_EQ(7, f->printf("%s=%d\n", "abc", 42));
	EXPECT_EQ(4, f->printf("%04x", 0xbeef));
	EXPECT_EQ("abc=42\nbeef", std::string(state->data.begin(), state->data.end()));
}

} // anonymous namespace
