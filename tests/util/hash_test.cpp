// Hash values, creators and hash collections.
#include "util/hash_collection.h"
#include "util/hash_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using util::hash_collection;

TEST(HashValues, Crc32TextForms)
{
	// Parsing takes exactly eight hex digits in either case and ignores whatever follows them.
	util::crc32_t c;
	EXPECT_TRUE(c.from_string("1234ABCD and more"));
	EXPECT_EQ(0x1234abcdu, std::uint32_t(c));
	EXPECT_FALSE(c.from_string("1234ABC"));
	// A failed parse still changes the value: reading stops at the x with 0x1234 already stored.
	EXPECT_FALSE(c.from_string("1234xBCD"));
	EXPECT_EQ(0x1234u, std::uint32_t(c)) << "digits before the bad one are kept";
	EXPECT_EQ("0000abcd", util::crc32_t(0xabcd).as_string());
}

TEST(HashValues, Sha1TextForms)
{
	std::string const digits = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
	util::sha1_t s;
	// One digit short of the 40 that a SHA-1 needs.
	EXPECT_FALSE(s.from_string(digits.substr(0, 39)));
	EXPECT_TRUE(s.from_string("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709xyz"));
	EXPECT_EQ(digits, s.as_string());
	util::md5_t m;
	EXPECT_TRUE(m.from_string("d41d8cd98f00b204e9800998ecf8427e"));
	EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", m.as_string());
	util::crc16_t c16;
	EXPECT_TRUE(c16.from_string("BEEF"));
	EXPECT_EQ("beef", c16.as_string());
	EXPECT_EQ(0, util::crc16_t::null.m_raw);
}

TEST(HashCreators, Crc32CheckValueAtOnceAndBytewise)
{
	// The array also holds a terminating NUL, so the length 9 is given explicitly to keep it out
	// of the sum.
	char const text[] = "123456789";
	EXPECT_EQ(0xcbf43926u, std::uint32_t(util::crc32_creator::simple(text, 9)));
	util::crc32_creator c;
	for (int i = 0; i < 9; ++i)
		c.append(text + i, 1);
	EXPECT_EQ(0xcbf43926u, std::uint32_t(c.finish()));
}

TEST(HashCreators, Sha1StandardVectors)
{
	// The 56-character text leaves no room in its 64-byte block for the padding byte and the
	// 8-byte length, so it forces a second block. The million letters run through 15625 full
	// blocks.
	struct { std::string text; const char *digest; } const cases[] = {
		{ "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
		{ "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
		{ "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
		{ std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f" },
	};
	for (auto const &c : cases)
	{
		EXPECT_EQ(c.digest, util::sha1_creator::simple(c.text.data(), c.text.size()).as_string()) << c.text.size();
		// odd pieces across the 64-byte blocks give the same digest
		util::sha1_creator s;
		// The steps go 1, 4, 13, 40, 24 and so on, from 1 to 97 and never 0, so the loop always
		// advances. pos has to move by the old step before the next one is computed, or bytes
		// would be skipped.
		for (std::size_t pos = 0, step = 1; pos < c.text.size(); pos += step, step = step * 3 % 97 + 1)
			s.append(c.text.data() + pos, std::min(step, c.text.size() - pos));
		EXPECT_EQ(c.digest, s.finish().as_string()) << c.text.size();
	}
}

TEST(HashCreators, Sum16AndCrc16)
{
	// 300 * 255 is 76500, or 0x12ad4; only the low 16 bits, 0x2ad4, remain.
	std::vector<std::uint8_t> const ff(300, 0xff);
	util::sum16_creator s;
	s.append(ff.data(), ff.size());
	EXPECT_EQ(0x2ad4, s.finish().m_raw);
	util::crc16_creator c;
	c.append("123456789", 9);
	EXPECT_EQ(0x29b1, c.finish().m_raw) << "CRC-16/CCITT-FALSE check value";
}

// Mixed case on purpose: output is expected in lower case, so tests compare against a lowered
// copy.
std::string const sha40 = "0123456789abcdef0123456789ABCDEF01234567";

TEST(HashCollection, InternalFormRoundTripsInLowerCase)
{
	hash_collection h;
	// The kind letters are accepted in lower case too, but are written back in upper case.
	EXPECT_TRUE(h.from_internal_string("r1234ABCDs" + sha40));
	std::string lower = sha40;
	for (auto &ch : lower)
		ch = char(std::tolower(ch));
	EXPECT_EQ("R1234abcdS" + lower, h.internal_string());
	EXPECT_EQ("RS", h.hash_types());
}

TEST(HashCollection, MacroAndAttributeForms)
{
	// The two flags may stand alone without any hash, and leading zeros of a CRC are kept.
	struct { const char *internal, *macro, *attribute; } const cases[] = {
		{ "R1234abcd!", "CRC(1234abcd) NO_DUMP", "crc=\"1234abcd\" status=\"nodump\"" },
		{ "^", "BAD_DUMP", "status=\"baddump\"" },
		{ "", "", "" },
		{ "R00000001", "CRC(00000001)", "crc=\"00000001\"" },
		{ "!^", "NO_DUMP BAD_DUMP", "status=\"nodump\"status=\"baddump\"" },
	};
	for (auto const &c : cases)
	{
		hash_collection const h(c.internal);
		EXPECT_EQ(c.macro, h.macro_string()) << c.internal;
		EXPECT_EQ(c.attribute, h.attribute_string()) << c.internal;
	}
	hash_collection const both("R1234abcdS" + sha40);
	std::string lower = sha40;
	for (auto &ch : lower)
		ch = char(std::tolower(ch));
	EXPECT_EQ("CRC(1234abcd) SHA1(" + lower + ")", both.macro_string());
	EXPECT_EQ("crc=\"1234abcd\" sha1=\"" + lower + "\"", both.attribute_string());
}

TEST(HashCollection, ParseResults)
{
	// R needs exactly 8 digits and S exactly 40, directly after the letter. Flags may follow a
	// complete hash but not interrupt one.
	struct { std::string text; bool ok; } const cases[] = {
		{ "R123", false },
		{ "X", false },
		{ "XR1234abcd", true },          // the last hash letter decides
		{ "R1234abcdX", false },
		{ "R1234abcd1", false },         // a digit too many
		{ "R1234ab!d", false },          // flag inside the digits
		{ "S" + sha40.substr(0, 39), false },
		{ "R1234abcd!^", true },
		{ "", true },
	};
	for (auto const &c : cases)
	{
		hash_collection h;
		EXPECT_EQ(c.ok, h.from_internal_string(c.text)) << c.text;
	}
	hash_collection h;
	// A refused string does not leave the collection as it was, so callers cannot count on the old
	// contents after false.
	EXPECT_FALSE(h.from_internal_string("R123"));
	EXPECT_EQ("R", h.hash_types()) << "the CRC stays marked present";
}

TEST(HashCollection, Equality)
{
	// Only kinds present on both sides are compared; at least one must be shared and all shared
	// ones must match. Two empty collections are therefore unequal, and flags play no part. The
	// relation is not transitive: a lone CRC equals two collections whose SHA-1 values differ from
	// each other.
	struct { const char *a, *b; bool equal; } const cases[] = {
		{ "R1234abcd", "R1234abcd", true },
		{ "R1234abcdS0123456789abcdef0123456789abcdef01234567", "R1234abcd", true },
		{ "R1234abcd", "R1234abce", false },
		{ "R1234abcd", "S0123456789abcdef0123456789abcdef01234567", false },
		{ "", "", false },
		{ "R1234abcd!", "R1234abcd", true },
		{ "R1234abcdS0123456789abcdef0123456789abcdef01234567",
		  "R1234abcdS1123456789abcdef0123456789abcdef01234567", false },
	};
	for (auto const &c : cases)
	{
		EXPECT_EQ(c.equal, hash_collection(c.a) == hash_collection(c.b)) << c.a << " / " << c.b;
		EXPECT_EQ(c.equal, hash_collection(c.b) == hash_collection(c.a)) << c.b << " / " << c.a;
	}
}

TEST(HashCollection, ComputeKeepsKindsNotAsked)
{
	// This CRC does not belong to "abc"; it survives because begin names only S.
	hash_collection h("R1234abcd");
	h.begin("S");
	h.buffer("abc", 3);
	h.end();
	EXPECT_EQ("R1234abcdSa9993e364706816aba3e25717850c26c9cd0d89d", h.internal_string());

	hash_collection all;
	all.compute("123456789", 9);
	EXPECT_EQ("RS", all.hash_types());
	std::uint32_t crc = 0;
	EXPECT_TRUE(all.crc(crc));
	EXPECT_EQ(0xcbf43926u, crc);
	// A second compute replaces the earlier results instead of adding to them.
	all.compute("abc", 3, hash_collection::HASH_TYPES_ALL);
	EXPECT_EQ(std::string("RS"), hash_collection::HASH_TYPES_CRC_SHA1);
	EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", all.sha1().as_string());
}

TEST(HashCollection, BufferAndEndWithoutBeginDoNothing)
{
	hash_collection h("R1234abcd");
	h.buffer("abc", 3);
	h.end();
	EXPECT_EQ("R1234abcd", h.internal_string());
}

TEST(HashCollection, CopiesAndEdits)
{
	hash_collection a("R1234abcd^");
	hash_collection b;
	b = a;
	EXPECT_EQ("R1234abcd^", b.internal_string());
	// Self-assignment must not clear the contents.
	b = b;
	EXPECT_EQ("R1234abcd^", b.internal_string());
	EXPECT_TRUE(b.remove('R'));
	EXPECT_FALSE(b.remove('R'));
	EXPECT_FALSE(b.remove('Q'));
	EXPECT_FALSE(b.add_from_string('Q', "1234abcd"));
	// Unlike from_internal_string, a short value here does not leave the CRC marked present, as
	// the empty hash_types below shows.
	EXPECT_FALSE(b.add_from_string('R', "1234"));
	EXPECT_EQ("", b.hash_types());
	EXPECT_TRUE(b.add_from_string('R', "deadBEEF"));
	// The bad-dump flag outlived the removal of the CRC; only reset clears it.
	EXPECT_EQ("Rdeadbeef^", b.internal_string());
	EXPECT_TRUE(b.flag('^'));
	b.reset();
	EXPECT_EQ("", b.internal_string());
}

} // anonymous namespace
