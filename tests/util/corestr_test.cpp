// ASCII string helpers.
#include "util/corestr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(CoreStr, CaseInsensitiveCompare)
{
	struct row { char const *a, *b; int want; };
	// The result is the difference of the first unequal bytes after folding to lower case, taken
	// as unsigned; the end of a string counts as 0. So "ab" against "abc" gives 0 - 0x63. "[" and
	// "{" lie 0x20 apart just as letter cases do, so folding by that bit alone would wrongly make
	// them equal.
	row const rows[] = {
		{ "abc", "ABC", 0 },
		{ "abc", "abd", -1 },
		{ "ab", "abc", -0x63 },
		{ "abc", "ab", 0x63 },
		{ "", "", 0 },
		{ "\xc4", "\xe4", 0xc4 - 0xe4 }, // no folding above ASCII
		{ "[", "{", '[' - '{' },         // nor of the neighbours of the letters
		{ "Z", "a", 'z' - 'a' },
	};
	for (auto const &r : rows)
	{
		SCOPED_TRACE(std::string(r.a) + "/" + r.b);
		EXPECT_EQ(r.want, core_stricmp(r.a, r.b));
		EXPECT_EQ(r.want, core_stricmp(std::string_view(r.a), std::string_view(r.b)));
	}
	EXPECT_EQ(0, core_strnicmp("x", "y", 0));
	EXPECT_EQ(0, core_strnicmp("abcX", "ABCy", 3));
	EXPECT_NE(0, core_strnicmp("abcX", "ABCy", 4));
	EXPECT_EQ(0, core_strnicmp("ab", "AB", 10)); // stops at the terminator
	// A negative result: the shorter string sorts first.
	EXPECT_GT(0, core_strnicmp("ab", "ABC", 10));
}

TEST(CoreStr, WildcardCompare)
{
	struct row { char const *a, *b; bool match; };
	// Wildcards work on either side, and an empty string matches anything. Otherwise the shorter
	// text is padded with blanks: in "cd?" against "cdi910" the "?" takes the "i", then a blank
	// meets "9" and the match fails.
	row const rows[] = {
		{ "cdi*", "cdimono1", true },
		{ "cdimono1", "cdi*", true },
		{ "cdimono?", "cdimono2", true },
		{ "CDIMONO1", "cdimono1", true },
		{ "", "anything", true },
		{ "anything", "", true },
		{ "cdimono1", "cdimono12", false },
		{ "cdimono?", "cdimono", true },   // "?" also matches the blank padding
		{ "0123456789abcdefXYZ", "0123456789ABCDEF", true }, // only 16 count
		{ "?dimono1", "cdimono1", true },
		{ "c*x", "cdimono1", true },                          // the rest after * is ignored
		{ "cd?", "cdi910", false },
	};
	for (auto const &r : rows)
	{
		SCOPED_TRACE(std::string(r.a) + "/" + r.b);
		EXPECT_EQ(r.match, core_strwildcmp(r.a, r.b) == 0);
	}
	EXPECT_FALSE(core_iswildstr(nullptr));
	EXPECT_FALSE(core_iswildstr("abc"));
	EXPECT_TRUE(core_iswildstr("a?"));
	EXPECT_TRUE(core_iswildstr("*"));
}

TEST(CoreStr, TrimAndCase)
{
	EXPECT_TRUE(strtrimspace(" \t\r\n\v\f").empty());
	// Trimming everything away yields a view with a null data pointer, so a caller must test for
	// empty before using the pointer.
	EXPECT_EQ(nullptr, strtrimspace(" \t\r\n").data());
	EXPECT_EQ("a b", strtrimspace("  a b  "));
	EXPECT_EQ("x", strtrimspace("x"));
	EXPECT_EQ("  a", strtrimrightspace("  a \n"));
	EXPECT_EQ(nullptr, strtrimrightspace("   ").data());
	// Bytes above ASCII pass through unchanged in both directions.
	EXPECT_EQ("ABC\xe4", strmakeupper("aBc\xe4"));
	EXPECT_EQ("abc\xc4", strmakelower("AbC\xc4"));

	std::string s = "a-b-c";
	strdelchr(s, '-');
	EXPECT_EQ("abc", s);
	strreplacechr(s, 'b', 'x');
	EXPECT_EQ("axc", s);
}

TEST(CoreStr, Replace)
{
	struct row { char const *in, *search, *replace, *out; int count; };
	// In the last row the replacement contains the search text; going back over it would never
	// end.
	row const rows[] = {
		{ "aaa", "a", "aa", "aaaaaa", 3 }, // inserted text is not searched again
		{ "abcabc", "bc", "", "aa", 2 },
		{ "abc", "x", "y", "abc", 0 },
		{ "abc", "", "y", "abc", 0 },      // an empty search text replaces nothing
		{ "", "a", "b", "", 0 },
		{ "xx", "xx", "yxx", "yxx", 1 },
	};
	for (auto const &r : rows)
	{
		SCOPED_TRACE(r.in);
		std::string s = r.in;
		EXPECT_EQ(r.count, strreplace(s, r.search, r.replace));
		EXPECT_EQ(r.out, s);
	}
}

TEST(CoreStr, EditDistance)
{
	// The scale runs from 0 for equal texts to 1 for texts with nothing in common.
	EXPECT_EQ(0.0, util::edit_distance(U"cdimono1", U"cdimono1"));
	EXPECT_EQ(1.0, util::edit_distance(U"", U"abc"));
	EXPECT_EQ(1.0, util::edit_distance(U"abc", U""));
	EXPECT_EQ(1.0, util::edit_distance(U"abc", U"xyz"));
	// These figures agree with one minus the Jaro-Winkler similarity. For "a" and "ab", Jaro gives
	// (1 + 1/2 + 1) / 3 = 0.8333, the shared first letter lifts it to 0.85, and the distance is
	// 0.15.
	EXPECT_NEAR(0.03888888, util::edit_distance(U"MARTHA", U"MARHTA"), 1e-6);
	EXPECT_NEAR(0.15, util::edit_distance(U"a", U"ab"), 1e-12);
	EXPECT_NEAR(util::edit_distance(U"DIXON", U"DICKSONX"), util::edit_distance(U"DICKSONX", U"DIXON"), 1e-12);
	EXPECT_LT(util::edit_distance(U"cdimono1", U"cdimono2"), util::edit_distance(U"cdimono1", U"cdi910"));
}

// A name too long for its room keeps its start and its extension, and
// never loses half of a character.
TEST(CoreStr, ShortenMiddle)
{
	const std::string servo = "zx405037p__cdi_servo_2.1__b43t__llek9215.mc68hc705c8a_withtestrom.7201";
	// Sizes are in bytes, and the ellipsis takes three. At 24, the other 21 are split into 14 for
	// the start and 7 for the end. At 13, ten remain; an end of 3 would begin inside an "é", so it
	// keeps 2 and the start gets 8. The literals are split after \xa6 because a hex escape would
	// swallow following hex digits.
	struct { const char *what; std::string name; std::size_t size; std::string shortened; } const cases[] = {
		{ "fits", "cdi200.rom", 10, "cdi200.rom" },
		{ "a dump's name", "Castle_Quest_(Europe)_(Track_01).bin", 24, "Castle_Quest_(\xe2\x80\xa6" "01).bin" },
		{ "a controller's program", servo, 30, "zx405037p__cdi_ser\xe2\x80\xa6" "trom.7201" },
		{ "no room for the end", "Castle_Quest.bin", 6, "Castle" },
		// "é" is two bytes: neither side of the cut holds half of one
		{ "a character at the start's cut", "a\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.bin", 12,
			"a\xc3\xa9\xc3\xa9\xe2\x80\xa6" "bin" },
		{ "a character at the end's cut", "xxxxxxxxxx\xc3\xa9\xc3\xa9\xc3\xa9", 13, "xxxxxxxx\xe2\x80\xa6\xc3\xa9" },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.what);
		const std::string shortened = util::shorten_middle(c.name, c.size);
		EXPECT_EQ(shortened, c.shortened);
		// The result may be shorter than the limit: the case of size 12 yields 11 bytes, since the
		// start gives up half a character.
		EXPECT_LE(shortened.size(), c.size);
	}
}

TEST(CoreStr, Bcd)
{
	// A low nibble above 9 gets 6 added: 0x1a becomes 0x20. For 0x9a the carry makes the high
	// nibble overflow as well, giving 0xa0 and then 0x100, so the carry out stays visible in bit
	// 8.
	EXPECT_EQ(0x20, bcd_adjust(0x1a));
	EXPECT_EQ(0x100, bcd_adjust(0x9a));
	EXPECT_EQ(0x45, bcd_adjust(0x45));
	EXPECT_EQ(0x1234U, dec_2_bcd(1234));
	EXPECT_EQ(0U, dec_2_bcd(0));
	EXPECT_EQ(0x23456789U, dec_2_bcd(123456789)); // only eight digits fit
	EXPECT_EQ(1234U, bcd_2_dec(0x1234));
	EXPECT_EQ(15U, bcd_2_dec(0x0f));               // nibbles taken at face value
}

TEST(CoreStr, Crc32)
{
	auto const *digits = reinterpret_cast<uint8_t const *>("123456789");
	EXPECT_EQ(0xcbf43926U, core_crc32(0, digits, 9));
	// The first argument is the CRC so far, which lets data be fed in pieces; 4 bytes and then 5
	// must equal all 9 at once.
	EXPECT_EQ(core_crc32(0, digits, 9), core_crc32(core_crc32(0, digits, 4), digits + 4, 5));
	// With length 0 the running value comes back unchanged, and a null pointer is accepted.
	EXPECT_EQ(0U, core_crc32(0, nullptr, 0));
	EXPECT_EQ(0x1234U, core_crc32(0x1234, digits, 0));
}

} // namespace
