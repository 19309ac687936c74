// The escape sequences that name command glyphs in UI texts.
#include "emu/render/font.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Encodes the three-byte UTF-8 form only, so c must lie in 0x0800-0xFFFF. For example, 0xE001
// becomes EE 80 81.
std::string utf8_of(char32_t c)
{
	std::string s;
	s += char(0xE0 | (c >> 12));
	s += char(0x80 | ((c >> 6) & 0x3F));
	s += char(0x80 | (c & 0x3F));
	return s;
}

} // anonymous namespace

TEST(CommandGlyphs, Escapes)
{
	// Unknown escapes stay as they are, and a name matches as a prefix, so "@upper" gives the
	// glyph for "@up" followed by "per". A byte that isn't valid UTF-8 ends the conversion and
	// drops the rest.
	const std::pair<std::string, std::string> cases[] = {
		{ "Press _A to start", "Press " + utf8_of(0xE001) + " to start" },
		{ "__", "_" },
		{ "^^", "^" },
		{ "a_", "a_" },
		{ "a^", "a^" },
		{ "_x", utf8_of(0xE071) },
		{ "_Y", "_Y" },
		{ "^s", utf8_of(0xE013) },
		{ "^5", "^5" },
		{ "@A-button", utf8_of(0xE001) },
		{ "@2player", utf8_of(0xE052) },
		{ "@up", utf8_of(0xE04B) },
		{ "@upper", utf8_of(0xE04B) + "per" },
		{ "@hold", utf8_of(0xE07E) },
		{ "@air", utf8_of(0xE07F) },
		{ "@AIR", utf8_of(0xE079) },
		{ "@nosuch", "@nosuch" },
		{ "@", "@" },
		{ "@u", "@u" },
		{ "x@-->y", "x" + utf8_of(0xE05A) + "y" },
		{ "_\xc3\xa9", "_\xc3\xa9" },
		{ "ok\xff_A", "ok" },
		{ "\xe4\xb8\x80_B", "\xe4\xb8\x80" + utf8_of(0xE002) },
	};
	for (const auto &[in, out] : cases)
		EXPECT_EQ(out, convert_command_glyph(in)) << in;
}

TEST(CommandGlyphs, OutputStaysWithinTwiceTheInput)
{
	// texts made of the characters that escapes are built from
	const std::string alphabet = "_^@AZaxup-=>lerhold1p2ayIRbutton\xc3\xa9\xff";
	// The fixed seed makes a failing text come up again on the next run.
	std::mt19937 rng(49);
	for (int i = 0; i < 2000; i++)
	{
		std::string in;
		const int len = int(rng() % 24);
		for (int j = 0; j < len; j++)
			in += alphabet[rng() % alphabet.size()];
		// A two-byte escape such as "_A" grows to three bytes, within the bound of 2 * 2 + 2 = 6.
		EXPECT_LE(convert_command_glyph(in).size(), 2 * in.size() + 2) << in;
	}
}
