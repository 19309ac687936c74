// The formatting loop and the argument writers, through the public entry
// points.
#include "util/text/strformat.h"
#include "util/text/vecstream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using util::string_format;

// Both strings are complete before check runs, so the formatting happens while the list is being
// built, not inside the loop.
struct row
{
	std::string got;
	std::string want;
};

// Failures are reported by position, counting from 0, and do not stop the remaining rows.
void check(std::initializer_list<row> rows)
{
	int i = 0;
	for (auto const &r : rows)
	{
		EXPECT_EQ(r.want, r.got) << "row " << i;
		++i;
	}
}

TEST(FormatLoop, LiteralsAndPercent)
{
	// An unrecognised conversion is copied as it stands and uses up no argument: in "x%kz%d" the 7
	// still reaches %d, and after the failed "%*5d" the following %d gets 1, not 2.
	check({
		{ string_format("a%db", 5), "a5b" },
		{ string_format("plain text"), "plain text" },
		{ string_format("%5%|"), "    %|" },
		{ string_format("%-5%|"), "%    |" },
		{ string_format("%05%|"), "0000%|" },
		{ string_format("100%%"), "100%" },
		{ string_format("x%kz%d", 7), "x%kz7" },
		{ string_format("x%"), "x%" },
		{ string_format("%*5d|%d", 1, 2), "%*5d|1" },
		{ string_format(std::string("%s-%s"), "a", "b"), "a-b" },
		{ string_format(std::string_view("%d%d", 2), 9), "9" }, // a view ends at its length
		{ string_format("ab\0cd%d", 1), "ab" },                 // and every text at a NUL
	});
}

TEST(FormatLoop, EmptyFormatWritesNothing)
{
	std::ostringstream s;
	EXPECT_EQ(0, util::stream_format(s, ""));
	EXPECT_EQ(0, util::stream_format(s, std::string()));
	// A null format pointer behaves as an empty text: nothing is written and the count is 0, not
	// the -1 of a failed stream.
	EXPECT_EQ(0, util::stream_format(s, static_cast<char const *>(nullptr)));
	EXPECT_EQ("", s.str());
	EXPECT_EQ(3, util::stream_format(s, "abc"));
}

TEST(FormatLoop, MissingArgumentsStayLiteral)
{
	// A conversion whose argument is absent stays in the output, but an explicit position still
	// moves the counter. In "%5$d %d" the second conversion asks for argument 6 and stays literal
	// too, while "%2$s %1$s %s" ends with argument 2, so b is printed again.
	check({
		{ string_format("%3$d|", 1, 2), "%3$d|" },
		{ string_format("%d %d %d", 1, 2), "1 2 %d" },
		{ string_format("%5$d %d", 1, 2), "%5$d %d" },
		{ string_format("%0$d", 1), "%0$d" },
		{ string_format("%n|"), "%n|" },
		{ string_format("%2$s %1$s %s", "a", "b"), "b a b" },
	});
}

TEST(FormatLoop, StarWidthAndPrecision)
{
	// A negative star width means left-justify with the magnitude as width, so -6 gives "3" and
	// five spaces. 7.9 is cut to 7, and text arguments give no width. The lowest int has no
	// positive counterpart in int, so its magnitude must be capped without a plain negation.
	check({
		{ string_format("%*d|", -6, 3), "3     |" },
		{ string_format("%*d|", "x", 3), "3|" },
		{ string_format("%*d|", static_cast<char const *>("5"), 3), "3|" }, // a char* gives no width
		{ string_format("%*d|", 7.9, 3), "      3|" },
		{ string_format("%0.*d|", 2, 3), "3|" },
		{ string_format("%05.*d|", 2, 3), "    3|" },      // zero flag cleared by the precision
		{ string_format("%05.*f|", 1, 2.0), "002.0|" },    // but kept for floating point
		{ string_format("%0*.*f|", 8, 2, 1.5), "00001.50|" }, // kept for floating point
		{ string_format("%.*d|", -2, 3), "3|" },
		{ string_format("%*d|", 100000, 1), std::string(65534, ' ') + "1|" }, // capped at 65535
		{ string_format("%*d|", -2147483647 - 1, 1), "1" + std::string(65534, ' ') + "|" },
		{ string_format("%100000d|", 1), std::string(65534, ' ') + "1|" },
	});
	std::string const s = string_format("%0.*f", 2, 3.0);
	EXPECT_EQ("3.00", s);
}

template <typename T>
struct spy
{
	T seen_flags;
	std::streamsize seen_precision;
};

// Records the stream state that a conversion sets up for a user-defined type. The fields are
// mutable because the output operator receives a const reference, and fail makes the writer throw.
struct probe
{
	mutable std::ios_base::fmtflags flags = {};
	mutable std::streamsize precision = 0;
	bool fail = false;
};
std::ostream &operator<<(std::ostream &os, probe const &p)
{
	// The state is recorded before the throw, so it is available in both modes. The operator is
	// found through the namespace of probe, so it has to stay in the same one.
	p.flags = os.flags();
	p.precision = os.precision();
	if (p.fail)
		throw std::runtime_error("writer failed");
	return os << "P";
}

TEST(FormatLoop, NegativeStarPrecisionCountsAsNone)
{
	probe p;
	std::ostringstream s;
	util::stream_format(s, "%.*s", -2, p);
	// 6 is the default precision of a stream, so the negative star left the stream as if no
	// precision had been given.
	EXPECT_EQ(6, p.precision);
	// the record keeps -2, so a text is not cut to six characters
	char const *const text = "abcdefgh";
	EXPECT_EQ("abcdefgh", string_format("%.*s", -2, text));
	EXPECT_EQ("abc", string_format("%.*s", 3, text));
}

TEST(FormatLoop, WrittenCount)
{
	char a = 0, b = 0;
	// Under %n a char pointer is a place to store the count, not a text to print.
	char *pa = &a, *pb = &b;
	std::ostringstream s;
	// The first %n sees two characters and the second four. The stores add nothing to the output,
	// so the return value is 4 as well.
	EXPECT_EQ(4, util::stream_format(s, "ab%ncd%n", pa, pb));
	EXPECT_EQ("abcd", s.str());
	EXPECT_EQ(2, a);
	EXPECT_EQ(4, b);

	// counted from where the call started, in the stream's own units
	std::wostringstream w;
	// Text written before the call must not count: the stream ends up with five characters, but
	// the stored and returned counts are 2.
	w << L"xyz";
	wchar_t wc = 0;
	wchar_t *pw = &wc;
	EXPECT_EQ(2, util::stream_format(w, L"ab%n", pw));
	EXPECT_EQ(2, wc);
}

TEST(FormatLoop, ErrorText)
{
	// %m takes no argument and reads errno, which library calls such as strerror may change, so it
	// is set again before each use.
	errno = 0;
	std::string const text = std::strerror(0);
	errno = 0;
	// The message text depends on the platform, so the padding is computed: a text shorter than 8
	// is filled up to 8, a longer one is left whole.
	EXPECT_EQ(std::string(text.size() < 8 ? 8 - text.size() : 0, ' ') + text, string_format("%8m"));
	errno = 0;
	EXPECT_EQ(text, string_format("%.1m"));
	errno = ENOENT;
	std::wstring const w = util::string_format(L"%m");
	errno = 0;
	// Each narrow character becomes one wide character, so the lengths agree.
	EXPECT_EQ(std::strlen(std::strerror(ENOENT)), w.size());
}

TEST(FormatLoop, RestoresCallerState)
{
	std::ostringstream s;
	s.flags(std::ios_base::boolalpha | std::ios_base::showpos | std::ios_base::skipws | std::ios_base::unitbuf);
	s.precision(3);
	// Standard output operators usually reset the width to 0 after use, so finding 9 again shows
	// that the width is put back explicitly.
	s.width(9);
	s.fill('*');
	// Shared by the normal path and the throwing path, which must leave the same state behind.
	auto const check_state = [&s]() {
		EXPECT_EQ(std::ios_base::boolalpha | std::ios_base::showpos | std::ios_base::skipws | std::ios_base::unitbuf, s.flags());
		EXPECT_EQ(3, s.precision());
		EXPECT_EQ(9, s.width());
		EXPECT_EQ('*', s.fill());
	};

	probe p;
	util::stream_format(s, "%x %5.2s", 255, p);
	check_state();
	// during the conversion only skipws and unitbuf of the caller's flags remain
	EXPECT_FALSE(p.flags & (std::ios_base::boolalpha | std::ios_base::showpos));
	EXPECT_TRUE(p.flags & std::ios_base::skipws);
	EXPECT_TRUE(p.flags & std::ios_base::unitbuf);
	EXPECT_EQ(2, p.precision);

	p.fail = true;
	// The first conversion has already changed the fill, precision and float bits when the second
	// one throws. The exception must reach the caller, and the state must be restored on the way
	// out.
	EXPECT_THROW(util::stream_format(s, "%08.3f %s", 1.0, p), std::runtime_error);
	check_state();
}

TEST(FormatLoop, FailedStream)
{
	std::ostringstream s;
	s.setstate(std::ios_base::failbit);
	EXPECT_EQ(-1, util::stream_format(s, "abc%d", 1));
	char c = 'x';
	char *pc = &c;
	EXPECT_EQ(-1, util::stream_format(s, "abc%n", pc));
	// Even on a failed stream %n stores its count, which is then -1. The cast is needed because
	// plain char may be unsigned, where -1 becomes 255.
	EXPECT_EQ(char(-1), c);
}

TEST(FormatLoop, EveryStreamType)
{
	std::ostringstream os;
	std::stringstream ss;
	util::ovectorstream ov;
	util::vectorstream v;
	std::wostringstream wos;
	util::wovectorstream wov;
	EXPECT_EQ(4, util::stream_format(os, "%s%d", "ab", 12));
	EXPECT_EQ(4, util::stream_format(ss, "%s%d", "ab", 12));
	EXPECT_EQ(4, util::stream_format(ov, "%s%d", "ab", 12));
	EXPECT_EQ(4, util::stream_format(v, "%s%d", "ab", 12));
	EXPECT_EQ(4, util::stream_format(wos, L"%s%d", L"ab", 12));
	EXPECT_EQ(4, util::stream_format(wov, L"%s%d", L"ab", 12));
	EXPECT_EQ("ab12", os.str());
	EXPECT_EQ("ab12", ss.str());
	EXPECT_EQ("ab12", std::string(ov.vec().begin(), ov.vec().end()));
	EXPECT_EQ("ab12", std::string(v.vec().begin(), v.vec().end()));
	EXPECT_EQ(L"ab12", wos.str());
	EXPECT_EQ(L"ab12", std::wstring(wov.vec().begin(), wov.vec().end()));

	// a pack of a base stream formatted into a derived one
	int const seven = 7;
	std::string const x("x");
	// The pack is typed for std::ostream but is written to a std::stringstream. It is then
	// formatted a second time below, so formatting must not use it up.
	auto const pack = util::detail::make_format_argument_pack<std::ostream>("%d-%s", seven, x);
	std::stringstream target;
	util::stream_format(target, pack);
	EXPECT_EQ("7-x", target.str());
	EXPECT_EQ("7-x", string_format(pack));
	auto const pub = util::make_format_argument_pack("%s/%d", x, seven);
	EXPECT_EQ("x/7", string_format(pub));
	EXPECT_EQ("1,5", string_format(std::locale::classic(), "%d,%d", 1, 5));
}

TEST(FormatWriters, Integers)
{
	// Named variables keep the narrow types; a bare literal would be an int and would not exercise
	// the 8-bit and 16-bit cases.
	unsigned char const uc = 200;
	signed char const sc = -1;
	short const ss = -1;
	check({
		{ string_format("%d", uc), "-56" },
		{ string_format("%u", uc), "200" },
		{ string_format("%c", uc), std::string(1, char(200)) },
		{ string_format("%u", sc), "255" },
		{ string_format("%hu", sc), "65535" },
		{ string_format("%llu", sc), "18446744073709551615" },
		{ string_format("%x", ss), "ffff" },
		{ string_format("%X", -1), "FFFFFFFF" },
		{ string_format("%llx", -1), "ffffffffffffffff" },
		{ string_format("%llu", ss), "18446744073709551615" },
		{ string_format("%hd", 65535), "-1" },
		{ string_format("%hhd", 300), "44" },
		{ string_format("%hhu", -1), "255" },
		{ string_format("%1I32d", -1), "-1" },
		{ string_format("%1I32d", 4294967295U), "-1" },
		{ string_format("%1I64u", 18446744073709551615ULL), "18446744073709551615" },
		{ string_format("%c", 321), "A" },
		{ string_format("%5c", 'x'), "    x" },
		{ string_format("%-3c|", 'x'), "x  |" },
		{ string_format("%d", 'x'), "120" },
		{ string_format("%s", 'x'), "x" },
		{ string_format("%s", 42), "42" },
		{ string_format("%a", 255), "ff" },
		{ string_format("%#x", 255), "0xff" },
		{ string_format("%#o", 8), "010" },
		{ string_format("%+d", 5), "+5" },
		{ string_format("%05d", -42), "-0042" },
		{ string_format("%-5d|", 42), "42   |" },
		{ string_format("%5.3d", 7), "    7" }, // stream integers ignore precision
		{ string_format("%s", U'x'), "120" },
		{ string_format("%lc", 0x141), "A" },
		{ string_format("%p", 255), string_format("%p", reinterpret_cast<void const *>(0xff)) },
	});
}

TEST(FormatWriters, Texts)
{
	char const *const abcd = "abcd";
	char const *const none = nullptr;
	// The explicit length keeps the NUL inside the string; built from the pointer alone it would
	// stop after "a".
	std::string const anb("a\0b", 3);
	// This array has no terminator, so the writer must stop at the array's size instead of
	// searching for a NUL.
	char const raw4[4] = { 'a', 'b', 'c', 'd' };
	char raw17[17] = "0123456789abcdef";
	// Precision cuts first and width pads what is left: "%6.2s" gives four spaces and "ab". Under
	// %p a char pointer or array prints its address, while a std::string still prints its text.
	check({
		{ string_format("%.2s", abcd), "ab" },
		{ string_format("%6.2s", abcd), "    ab" },
		{ string_format("%-6.2s|", abcd), "ab    |" },
		{ string_format("%06.2s", abcd), "0000ab" },
		{ string_format("%.0s", abcd), "" },
		{ string_format("%6s", abcd), "  abcd" },
		{ string_format("%.10s", "ab"), "ab" },
		{ string_format("%d", "abc"), "abc" },
		{ string_format("%s", anb), anb },
		{ string_format("%.2s", anb), std::string("a\0", 2) },
		{ string_format("%.2d", std::string("abc")), "ab" },
		{ string_format("%p", std::string("abc")), "abc" },
		{ string_format("%5s|", std::string_view("ab")), "   ab|" },
		{ string_format("%s", raw4), "abcd" },
		{ string_format("%d", raw4), "abcd" },          // bounded under every conversion
		{ string_format("%.20s", raw17), string_format("%.17s", raw17) },
		{ string_format("[%s|%5s|%d]", none, none, none), "[||]" }, // null writes nothing
		{ string_format("%p", abcd), string_format("%p", static_cast<void const *>(abcd)) },
		{ string_format("%p", raw4), string_format("%p", static_cast<void const *>(raw4)) },
		{ string_format("%ls|%S", "ab", "cd"), "ab|cd" },
	});
}

// A scoped enumeration does not convert to int implicitly and has no output operator here, so it
// is written as its number, counted from red = 0. Even %c gives the digit "3" for grey, not the
// character with code 3.
enum class colour { red, green, blue, grey };

TEST(FormatWriters, OtherKinds)
{
	// A bool prints as a number unless the # flag asks for words, and %c writes the character with
	// code 1. Floating-point values keep their own form under integer conversions: %d gives 1.5
	// and %x gives hex floating point. In "%08.3f" the zeros go after the minus sign.
	check({
		{ string_format("%s", true), "1" },
		{ string_format("%#s", true), "true" },
		{ string_format("%#s", false), "false" },
		{ string_format("%d", true), "1" },
		{ string_format("%5s", true), "    1" },
		{ string_format("%c", true), std::string(1, '\1') },
		{ string_format("%d", 1.5F), "1.5" },
		{ string_format("%.3f", 1.5F), "1.500" },
		{ string_format("%08.3f", -1.5), "-001.500" },
		{ string_format("%e", 1500.0), "1.500000e+03" },
		{ string_format("%G", 1e-10), "1E-10" },
		{ string_format("%x", 1.0), "0x1p+0" },
		{ string_format("%c", colour::grey), "3" },
		{ string_format("%s", colour::blue), "2" },
		{ string_format("%p", static_cast<void const *>(nullptr)), string_format("%p", static_cast<void const *>(nullptr)) },
	});
}

TEST(FormatWriters, WideStream)
{
	// On a wide stream a signed char is a number under %s, whereas a plain char is widened to a
	// character. %c makes a character of both.
	signed char const sc = 65;
	EXPECT_EQ(L"65", util::string_format(L"%s", sc));
	EXPECT_EQ(L"A", util::string_format(L"%c", sc));
	EXPECT_EQ(L"A", util::string_format(L"%s", 'A'));
	EXPECT_EQ(L"A", util::string_format(L"%s", L'A'));
	// A wide character holds the whole of 0x141, where the narrow stream above keeps only 0x41 and
	// prints A.
	EXPECT_EQ(L"\u0141", util::string_format(L"%c", 0x141));
	EXPECT_EQ(L"  ab", util::string_format(L"%4.2s", L"abc"));
	EXPECT_EQ(L"narrow", util::string_format(L"%s", "narrow"));
	EXPECT_EQ(L"ff|100", util::string_format(L"%x|%o", 255, 64));
}

TEST(FormatWriters, IntegerReaders)
{
	// Star widths from other types: 2.0e12 is beyond int and is capped, true counts as 1 and grey
	// as 3. NaN and a pointer give no width.
	check({
		{ string_format("%*d|", 2.0e12, 1), std::string(65534, ' ') + "1|" },
		{ string_format("%*d|", true, 1), "1|" },
		{ string_format("%*d|", colour::grey, 1), "  1|" },
		{ string_format("%*d|", 4294967295U, 1), "1|" },                          // -1: left-justified, width 1
		{ string_format("%*d|", std::numeric_limits<double>::quiet_NaN(), 1), "1|" },
		{ string_format("%*d|", static_cast<void const *>(nullptr), 1), "1|" },
	});
}

TEST(FormatWriters, CountStores)
{
	std::string const pad(300, '.');
	char c = 0;
	char *pc = &c;
	string_format("%s%n", pad, pc);
	// The count is 300, which does not fit in 8 bits, so the stored value is 300 - 256 = 44.
	EXPECT_EQ(44, c);

	char const k = 5;
	char const *pk = &k;
	string_format("%s%n", pad, pk); // nothing stored through a const pointer
	EXPECT_EQ(5, k);

	// An int passed by value gives %n nowhere to store, so the variable keeps its 9.
	int i = 9;
	string_format("ab%n", i);
	EXPECT_EQ(9, i);
}

} // namespace
