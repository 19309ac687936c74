// Unicode conversion, classification and normalisation.
#include "util/text/unicode.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// The decoder returns the number of bytes it used, 0 when there is nothing to read and -1 for a
// malformed or cut sequence. It accepts any value the bit pattern can carry, so range and
// surrogate checks are left to uchar_isvalid().
TEST(Unicode, DecodeUtf8)
{
	// value is only compared when want is positive. For e2 82 ac the payload bits are 2, 02 and
	// 2c, which join to 0x2000 + 0x80 + 0x2c = 0x20ac.
	struct row { char const *bytes; std::size_t count; int want; char32_t value; };
	row const rows[] = {
		{ "A", 1, 1, U'A' },
		{ "\xc0\x80", 2, -1, 0 },             // overlong NUL
		{ "\xe0\x80\xaf", 3, -1, 0 },         // overlong slash
		{ "\xe2\x82\xac", 3, 3, 0x20ac },
		{ "\xf4\x90\x80\x80", 4, 4, 0x110000 }, // not validated here
		{ "\xed\xa0\x80", 3, 3, 0xd800 },     // nor are surrogates
		{ "\x80", 1, -1, 0 },
		{ "\xe2\x82", 2, -1, 0 },
		{ "\xe2\x82\xac", 2, -1, 0 },         // the count cuts it
		{ "\xe2\x41\xac", 3, -1, 0 },         // not a continuation byte
		{ "\xfe", 1, -1, 0 },
		{ "\xff", 1, -1, 0 },
		{ "\xfc\x84\x80\x80\x80\x80", 6, 6, 0x4000000 },
		{ "x", 0, 0, 0 },
	};
	for (auto const &r : rows)
	{
		SCOPED_TRACE(testing::PrintToString(std::string(r.bytes)));
		// No row decodes to 0x55, so a write on a 0 or -1 result would show.
		char32_t c = 0x55;
		EXPECT_EQ(r.want, uchar_from_utf8(&c, r.bytes, r.count));
		if (r.want > 0)
			EXPECT_EQ(r.value, c);
		else
			EXPECT_EQ(char32_t(0x55), c); // nothing written
		// The string_view overload writes to the same c, so it has to come after the value checks.
		// Only its result is compared.
		EXPECT_EQ(r.want, uchar_from_utf8(&c, std::string_view(r.bytes, r.count)));
	}
	char32_t c = 0;
	// A null pointer counts as empty input even with a nonzero count: the result is 0, not -1.
	EXPECT_EQ(0, uchar_from_utf8(&c, nullptr, 4));
}

TEST(Unicode, DecodeUtf16)
{
	char32_t c = 0x55;
	char16_t const pair[] = { 0xd83d, 0xde00 };
	// 0xd83d gives 0x3d and 0xde00 gives 0x200, so the pair is 0x10000 + 0x3d * 0x400 + 0x200 =
	// 0x1f600.
	EXPECT_EQ(2, uchar_from_utf16(&c, pair, 2));
	EXPECT_EQ(char32_t(0x1f600), c);
	// Half a pair is an error whichever half it is: a high surrogate cut off by the count, or a
	// low one with nothing before it.
	EXPECT_EQ(-1, uchar_from_utf16(&c, pair, 1));
	EXPECT_EQ(-1, uchar_from_utf16(&c, pair + 1, 1));
	// The successful decode left 0x1f600 in c, so the marker is set again before the empty read.
	c = 0x55;
	EXPECT_EQ(0, uchar_from_utf16(&c, pair, 0));
	EXPECT_EQ(char32_t(0x55), c);
	char16_t const bad[] = { 0xd83d, 0x0041 };
	EXPECT_EQ(-1, uchar_from_utf16(&c, bad, 2));

	// The same pair with the bytes of each unit swapped. The swap has to come before the surrogate
	// test, because 0x3dd8 as it stands is an ordinary character.
	char16_t const flipped[] = { 0x3dd8, 0x00de };
	EXPECT_EQ(2, uchar_from_utf16f(&c, flipped, 2));
	EXPECT_EQ(char32_t(0x1f600), c);
	char16_t const a = 0x4100;
	EXPECT_EQ(1, uchar_from_utf16f(&c, &a, 1));
	EXPECT_EQ(U'A', c);
}

TEST(Unicode, Encode)
{
	char buf[4] = { 0, 0, 0, 0 };
	EXPECT_EQ(-1, utf8_from_uchar(buf, 4, 0xd800));
	// U+10FFFF needs four bytes. With room for three the call must fail before it stores anything,
	// which the check of buf[0] shows for both failed calls.
	EXPECT_EQ(-1, utf8_from_uchar(buf, 3, 0x10ffff));
	EXPECT_EQ(0, buf[0]); // nothing written
	EXPECT_EQ(4, utf8_from_uchar(buf, 4, 0x10ffff));
	EXPECT_EQ(std::string("\xf4\x8f\xbf\xbf", 4), std::string(buf, 4));
	EXPECT_EQ(-1, utf8_from_uchar(buf, 4, 0x110000));
	// This overload returns the string itself and so has no -1 to give; a code point that can't be
	// encoded throws instead.
	EXPECT_EQ("\xe2\x82\xac", utf8_from_uchar(0x20ac));
	// NUL is encoded as one real byte, so the expected string is built with a length and not from
	// an empty literal.
	EXPECT_EQ(std::string(1, '\0'), utf8_from_uchar(0));
	EXPECT_THROW(utf8_from_uchar(char32_t(0xdfff)), std::length_error);

	char16_t u[2] = { 0, 0 };
	// 0x10ffff - 0x10000 is 0xfffff: the upper ten bits give 0xd800 + 0x3ff = 0xdbff, the lower
	// ten 0xdc00 + 0x3ff = 0xdfff.
	EXPECT_EQ(2, utf16_from_uchar(u, 2, 0x10ffff));
	EXPECT_EQ(0xdbff, u[0]);
	EXPECT_EQ(0xdfff, u[1]);
	EXPECT_EQ(1, utf16_from_uchar(u, 1, 0xffff));
	EXPECT_EQ(0xffff, u[0]);
	EXPECT_EQ(-1, utf16_from_uchar(u, 1, 0x10000));
	EXPECT_EQ(-1, utf16_from_uchar(u, 2, 0xdc00));
	EXPECT_EQ(2, utf16f_from_uchar(u, 2, 0x1f600));
	EXPECT_EQ(0x3dd8, u[0]);
	EXPECT_EQ(0x00de, u[1]);
}

TEST(Unicode, StringConversions)
{
	// A bad byte becomes U+FFFD and decoding goes on with the next byte. The literal is split
	// because the b would otherwise be read as part of the hex escape.
	EXPECT_EQ(std::u32string(U"a\ufffdb"), ustr_from_utf8("a\xff" "b"));
	// In a cut sequence every byte is replaced on its own, so two bytes give two replacement
	// characters.
	EXPECT_EQ(std::u32string(U"\ufffd\ufffd"), ustr_from_utf8("\xe2\x82"));
	EXPECT_EQ(std::u32string(), ustr_from_utf8(""));
	EXPECT_EQ(std::u32string(U"\u20ac1"), ustr_from_utf8("\xe2\x82\xac" "1"));

	EXPECT_EQ(std::wstring(L"\u00e9\U0001f600"), wstring_from_utf8("\xc3\xa9\xf0\x9f\x98\x80"));
	EXPECT_EQ("\xc3\xa9\xf0\x9f\x98\x80", utf8_from_wstring(L"\u00e9\U0001f600"));
	// This conversion is strict where ustr_from_utf8() replaces. It also refuses the surrogate and
	// 0x110000, which uchar_from_utf8() lets through.
	char const *const bad[] = { "\xed\xa0\x80", "\xc0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "\xff" };
	for (char const *b : bad)
	{
		// Caught by hand and not with EXPECT_THROW, because the message text is compared too.
		try
		{
			wstring_from_utf8(b);
			ADD_FAILURE() << "no error for " << testing::PrintToString(std::string(b));
		}
		catch (std::range_error const &e)
		{
			EXPECT_STREQ("wstring_convert: from_bytes error", e.what());
		}
	}
	std::wstring const surrogate(1, wchar_t(0xd800));
	EXPECT_THROW(utf8_from_wstring(surrogate), std::range_error);
}

TEST(Unicode, Classification)
{
	struct row { char32_t c; bool printable; };
	// Several rows sit on both sides of an edge: 0x1f and 0x20, 0x9f and 0xa0. Code points that
	// end in fffe or ffff are not printable in higher planes either.
	row const rows[] = {
		{ 0x00a0, true }, { 0x009f, false }, { 0x1fffe, false }, { 0xfdef, true },
		{ 0x001f, false }, { 0x0020, true }, { 0x007f, false }, { 0xfdd0, false },
		{ 0xffff, false }, { 0x10ffff, false },
	};
	for (auto const &r : rows)
		EXPECT_EQ(r.printable, uchar_is_printable(r.c)) << std::hex << unsigned(r.c);
	EXPECT_TRUE(uchar_is_digit(U'7'));
	EXPECT_FALSE(uchar_is_digit(0x0663)); // Arabic-Indic three
	EXPECT_TRUE(uchar_isvalid(0x10ffff));
	EXPECT_FALSE(uchar_isvalid(0x110000));
	EXPECT_FALSE(uchar_isvalid(0xdabc));
	EXPECT_TRUE(utf8_is_valid_string(""));
	EXPECT_TRUE(utf8_is_valid_string("caf\xc3\xa9"));
	// The single-character decoder accepts this surrogate, but a string that holds it is not
	// valid.
	EXPECT_FALSE(utf8_is_valid_string("\xed\xa0\x80"));
	EXPECT_FALSE(utf8_is_valid_string("ok\xc3"));
	EXPECT_FALSE(utf8_is_valid_string("\xf8\x88\x80\x80\x80"));
}

TEST(Unicode, NormaliseAndCase)
{
	EXPECT_EQ("\xc3\xa9", normalize_unicode("e\xcc\x81", unicode_normalization_form::C));
	EXPECT_EQ("e\xcc\x81", normalize_unicode("\xc3\xa9", unicode_normalization_form::D));
	// KC also replaces compatibility characters: the single ligature U+FB01 becomes the two
	// letters f and i.
	EXPECT_EQ("fi", normalize_unicode("\xef\xac\x81", unicode_normalization_form::KC));
	EXPECT_EQ("abc", normalize_unicode("ABC", unicode_normalization_form::C, true));
	// The view ends after three characters with no terminator there, so reading on to "def" would
	// change the result.
	EXPECT_EQ("abc", normalize_unicode(std::string_view("ABCdef", 3), unicode_normalization_form::KD, true));
	// Malformed input gives an empty string and no exception, so a caller can't tell it from empty
	// input by the result alone.
	EXPECT_EQ("", normalize_unicode("\xff", unicode_normalization_form::C));
	EXPECT_EQ("", normalize_unicode("", unicode_normalization_form::C));
	EXPECT_EQ("", normalize_unicode(std::string_view(), unicode_normalization_form::C));
	EXPECT_THROW(normalize_unicode("x", unicode_normalization_form(7)), std::invalid_argument);

	EXPECT_EQ(U'A', uchar_toupper(U'a'));
	EXPECT_EQ(char32_t(0x00c9), uchar_toupper(0x00e9));
	EXPECT_EQ(char32_t(0x03c9), uchar_tolower(0x03a9));
	// Values beyond the Unicode range come back unchanged.
	EXPECT_EQ(char32_t(0x110005), uchar_tolower(0x110005));

	char const text[] = "a\xe2\x82\xac";
	// The euro sign takes bytes 1 to 3, so stepping back from offset 4 must pass two continuation
	// bytes to reach its lead byte at 1.
	EXPECT_EQ(text + 1, utf8_previous_char(text + 4));
	EXPECT_EQ(text, utf8_previous_char(text + 1));
}

} // namespace
