// Streams over vectors of characters.
#include "util/text/vecstream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using chars = std::vector<char>;

std::string text(chars const &v) { return std::string(v.begin(), v.end()); }
// The terminator is not copied, so sizes in the tests count characters only.
chars vec(char const *s) { return chars(s, s + std::char_traits<char>::length(s)); }

TEST(VectorStream, OutputHoldsExactlyWhatWasWritten)
{
	util::ovectorstream s;
	s << "abc";
	EXPECT_EQ(3U, s.vec().size());
	EXPECT_EQ("abc", text(s.vec()));

	// vec() does not end writing
	s << "de";
	EXPECT_EQ("abcde", text(s.vec()));
}

// The 1000 characters far exceed the 4 reserved, so the buffer must grow several times while it
// keeps its content and put position.
TEST(VectorStream, GrowsPastTheReservedSize)
{
	util::ovectorstream s;
	s.reserve(4);
	std::string want;
	for (int i = 0; i < 1000; ++i)
	{
		char const c = char('a' + (i % 26));
		s.put(c);
		want.push_back(c);
	}
	EXPECT_EQ(want, text(s.vec()));

	s.reserve(5000); // keeps the content and the put position
	s << "!";
	EXPECT_EQ(want + "!", text(s.vec()));
}

TEST(VectorStream, ReserveOnInputOnlyChangesNothing)
{
	util::basic_vectorbuf<char> buf(vec("xyz"), std::ios_base::in);
	buf.reserve(100);
	EXPECT_EQ("xyz", text(buf.vec()));
	// Capacity is checked as well as content: for a buffer opened for input only, reserve(100)
	// must not even reallocate.
	EXPECT_EQ(3U, buf.vec().capacity());
}

TEST(VectorStream, AppendOrOverwriteAGivenVector)
{
	// With ate the put position starts behind the given content; with plain out, as below, it
	// starts at 0 and the first write replaces the a.
	util::ovectorstream append(vec("abc"), std::ios_base::out | std::ios_base::ate);
	append << "XY";
	EXPECT_EQ("abcXY", text(append.vec()));

	util::ovectorstream overwrite(vec("abc"), std::ios_base::out);
	overwrite << "X";
	EXPECT_EQ("Xbc", text(overwrite.vec()));

	chars moved = vec("hello");
	// The vector is taken over by move, which leaves the caller's one empty.
	util::ovectorstream taken(std::move(moved), std::ios_base::out | std::ios_base::app);
	EXPECT_TRUE(moved.empty());
	taken << "!";
	EXPECT_EQ("hello!", text(taken.vec()));
	// app: seeking anywhere but the end fails
	EXPECT_EQ(std::streampos(-1), taken.rdbuf()->pubseekpos(0, std::ios_base::out));
}

TEST(VectorStream, SeekBackAndOverwrite)
{
	util::ovectorstream s;
	s << "abc";
	s.seekp(1);
	s << "X";
	EXPECT_EQ("aXc", text(s.vec()));
	// The size follows the furthest character written, not the put position, which is 2 here.
	EXPECT_EQ(3U, s.vec().size());

	// writing after vec() goes on at the put position
	s << "Y";
	EXPECT_EQ("aXY", text(s.vec()));
	s.seekp(0, std::ios_base::end);
	s << "Z";
	EXPECT_EQ("aXYZ", text(s.vec()));
	// Only 4 characters exist, so position 9 is refused; a seek does not extend the content.
	EXPECT_EQ(std::streampos(-1), s.rdbuf()->pubseekpos(9, std::ios_base::out));
}

TEST(VectorStream, SeekFailures)
{
	util::vectorstream io;
	io << "abcdef";
	// Reading and writing have separate positions, so a move relative to the current one is
	// refused when both are named. From the beginning, as in the next call, both can be set
	// together.
	EXPECT_EQ(std::streampos(-1), io.rdbuf()->pubseekoff(1, std::ios_base::cur, std::ios_base::in | std::ios_base::out));
	EXPECT_EQ(std::streampos(2), io.rdbuf()->pubseekoff(2, std::ios_base::beg, std::ios_base::in | std::ios_base::out));
	EXPECT_EQ(std::streampos(-1), io.rdbuf()->pubseekoff(-1, std::ios_base::beg, std::ios_base::in));

	util::ivectorstream in(vec("abc"));
	// The end itself, 3, is a valid position; 4 is one too far. A buffer opened for input only has
	// no put position, so seeking with out fails.
	EXPECT_EQ(std::streampos(3), in.rdbuf()->pubseekoff(0, std::ios_base::end, std::ios_base::in));
	EXPECT_EQ(std::streampos(-1), in.rdbuf()->pubseekoff(4, std::ios_base::beg, std::ios_base::in));
	EXPECT_EQ(std::streampos(-1), in.rdbuf()->pubseekoff(0, std::ios_base::beg, std::ios_base::out));
	EXPECT_EQ(std::streampos(1), in.rdbuf()->pubseekoff(1, std::ios_base::beg, std::ios_base::in));
	// The failed seeks left the buffer usable: reading starts at the position set last.
	EXPECT_EQ('b', in.get());
}

TEST(VectorStream, PutBack)
{
	util::ivectorstream in(vec("ab"));
	EXPECT_EQ('a', in.get());
	EXPECT_TRUE(in.putback('a'));
	EXPECT_EQ('a', in.get());
	EXPECT_FALSE(in.putback('z')); // input only: a different character fails
	in.clear();

	util::vectorstream io(vec("ab"));
	EXPECT_EQ('a', io.get());
	// An output buffer may be changed, so putting back a different character stores it in the
	// vector.
	EXPECT_TRUE(io.putback('z')); // input/output: overwrites
	EXPECT_EQ('z', io.get());
	EXPECT_EQ("zb", text(io.vec()));
}

TEST(VectorStream, ReadsBackWhatWasWritten)
{
	util::vectorstream io;
	io << "12 34";
	int a = 0, b = 0;
	io >> a >> b;
	EXPECT_EQ(12, a);
	EXPECT_EQ(34, b);
	// Reading 34 runs into the end of the content, which sets eof although the number itself was
	// read.
	EXPECT_TRUE(io.eof());
}

TEST(VectorStream, ClearEmptiesAndRestarts)
{
	util::ovectorstream s;
	s << "something long";
	std::size_t const capacity = s.vec().capacity();
	// This is the buffer's clear(), which empties the content. The clear() of the stream only
	// resets its error flags.
	s.rdbuf()->clear();
	EXPECT_TRUE(s.vec().empty());
	s << "ab";
	EXPECT_EQ("ab", text(s.vec()));
	EXPECT_GE(s.vec().capacity(), 2U);
	EXPECT_LE(s.vec().capacity(), capacity); // the allocation is reused
}

TEST(VectorStream, SwapAndReplace)
{
	util::ovectorstream a, b;
	a << "one";
	b << "two";
	// The width belongs to the stream and not to its buffer, so it shows whether swap() exchanges
	// the formatting state too.
	a.width(7);
	a.swap(b);
	EXPECT_EQ("two", text(a.vec()));
	EXPECT_EQ("one", text(b.vec()));
	EXPECT_EQ(7, b.width());
	b << "!";
	// Width 7 pads the single character with six spaces. They follow the "one" that b received in
	// the swap, which substr(3) skips.
	EXPECT_EQ("      !", text(b.vec()).substr(3));

	// Replacing the vector also moves the put position to the start, so F overwrites the f.
	a.vec(vec("fresh"));
	a << "F";
	EXPECT_EQ("Fresh", text(a.vec()));
}

TEST(VectorStream, Wide)
{
	util::wvectorstream w;
	w << L"\u00e9t\u00e9 " << 42;
	EXPECT_EQ(std::wstring(L"\u00e9t\u00e9 42"), std::wstring(w.vec().begin(), w.vec().end()));
	wchar_t c = 0;
	w >> c;
	EXPECT_EQ(L'\u00e9', c);
	EXPECT_TRUE(w.putback(L'\u00e9'));
	// seekp() moves the put position only; the write then replaces the first character.
	w.seekp(0);
	w << L'E';
	EXPECT_EQ(L'E', w.vec()[0]);
}

} // namespace
