/*
 * Builds translation catalogues in memory, loads them and checks both the lookups and the messages
 * the loader prints. A catalogue object lays out a valid file, tests damage chosen words with put,
 * and a capture object records the output while it is in scope. The loaded translation is shared
 * by the whole process, so the fixture unloads it before and after each test. Loads that are
 * refused outright must leave the previous translation working.
 */
#include "util/language.h"

#include "host/services/osdcore.h"
#include "util/files/streams.h"
#include "util/text/strformat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Receives program output from construction to destruction. Its own address is registered, so the
// object has to stay in place, and nested captures must end in reverse order, as scopes ensure.
class capture : public osd_output
{
public:
	capture() { osd_output::push(this); }
	~capture() override { osd_output::pop(this); }

	void output_callback(osd_output_channel channel, pack const &args) override
	{
		std::ostringstream text;
		// Formats at once, so that tests can compare complete messages, including the final
		// newline.
		util::stream_format(text, args);
		lines.emplace_back(channel, text.str());
	}

	// Needs the exact channel and text but accepts any position, so additional messages go
	// unnoticed. Tests that care about those look at lines directly.
	bool has(osd_output_channel channel, std::string const &text) const
	{
		for (auto const &l : lines)
			if (l.first == channel && l.second == text)
				return true;
		return false;
	}

	std::vector<std::pair<osd_output_channel, std::string>> lines;
};

using pairs_t = std::vector<std::pair<std::string, std::string>>;

// A catalogue in either byte order: header, original table at 28, translated
// table behind it, then the strings, each followed by a NUL.
struct catalogue
{
	// put consults this for each word, so it has to be set before the constructor body runs.
	bool big_endian = false;
	std::vector<std::uint8_t> bytes;

	explicit catalogue(std::vector<std::pair<std::string, std::string>> const &pairs, bool be = false) : big_endian(be)
	{
		std::uint32_t const n = std::uint32_t(pairs.size() + 1);   // entry 0 is the header entry
		std::uint32_t const original = 28;
		std::uint32_t const translated = original + 8 * n;
		// Both tables get their space before any string is appended, because append returns the
		// current end as the string's offset and put never grows the vector. With one pair, n is
		// 2, the tables start at 28 and 44, and the strings at 60.
		bytes.resize(translated + 8 * n);
		// The loader tells the byte order from how this magic number reads.
		put(0, 0x950412de);
		put(4, 0);
		put(8, n);
		put(12, original);
		put(16, translated);
		put(20, 0);
		put(24, 0);
		std::vector<std::pair<std::string, std::string>> all{ { "", "Project-Id-Version: test" } };
		all.insert(all.end(), pairs.begin(), pairs.end());
		for (std::uint32_t i = 0; i < n; ++i)
		{
			// The stored length leaves out the NUL that append adds.
			put(original + 8 * i, std::uint32_t(all[i].first.size()));
			put(original + 8 * i + 4, append(all[i].first));
			put(translated + 8 * i, std::uint32_t(all[i].second.size()));
			put(translated + 8 * i + 4, append(all[i].second));
		}
	}

	std::uint32_t append(std::string const &s)
	{
		std::uint32_t const at = std::uint32_t(bytes.size());
		bytes.insert(bytes.end(), s.begin(), s.end());
		bytes.push_back(0);
		return at;
	}

	void put(std::size_t at, std::uint32_t v)
	{
		// Little-endian puts the magic number down as de 12 04 95, big-endian as 95 04 12 de.
		for (int i = 0; i < 4; ++i)
			bytes[at + i] = std::uint8_t(big_endian ? (v >> (24 - 8 * i)) : (v >> (8 * i)));
	}

	void load() const { util::load_translation(bytes.data(), bytes.size()); }
};

class Catalogue : public ::testing::Test
{
protected:
	void SetUp() override { util::unload_translation(); }
	void TearDown() override { util::unload_translation(); }
};

TEST_F(Catalogue, SizeLimits)
{
	capture out;
	// One byte less than the five words up to the translated table's offset.
	std::vector<std::uint8_t> small(19, 0);
	util::load_translation(small.data(), small.size());
	EXPECT_TRUE(out.has(OSD_OUTPUT_CHANNEL_ERROR, "Error reading translation file: 19-byte file is too small to contain translation data\n"));

	// The reader is null, so the size has to be refused before any read.
	util::load_translation(0, false, nullptr, nullptr);
	EXPECT_TRUE(out.has(OSD_OUTPUT_CHANNEL_ERROR, "Error reading translation file: 0-byte file is too small to contain translation data\n"));

	// 20 bytes, N = 0: an empty catalogue
	catalogue c({});
	// The cut drops the last two header words, and both empty tables then start exactly at the end
	// of the file, which is allowed.
	c.bytes.resize(20);
	c.put(8, 0);
	c.put(12, 20);
	c.put(16, 20);
	out.lines.clear();
	c.load();
	EXPECT_TRUE(out.has(OSD_OUTPUT_CHANNEL_VERBOSE, "Loaded 0 translated string from file\n"));
	EXPECT_TRUE(out.has(OSD_OUTPUT_CHANNEL_VERBOSE,
			"Reading translation file: 0 strings, original table at word offset 5, translated table at word offset 5\n"));

	// a short read is refused
	out.lines.clear();
	// The callback reports success yet delivers 60 bytes, so the loader has to check the count as
	// well as the result.
	util::load_translation(100, true, [] (void *, void *, std::uint64_t, std::uint64_t &actual) { actual = 60; return true; }, nullptr);
	EXPECT_TRUE(out.has(OSD_OUTPUT_CHANNEL_ERROR, "Error reading translation file: requested 100 bytes but got 60 bytes\n"));

	// a size beyond 32 bits is refused before anything is allocated or read
	out.lines.clear();
	util::load_translation(std::uint64_t(1) << 33, true, [] (void *, void *, std::uint64_t, std::uint64_t &) -> bool { ADD_FAILURE(); return false; }, nullptr);
	// The refusal message is the only output.
	EXPECT_EQ(out.lines.size(), 1U);
}

TEST_F(Catalogue, BothByteOrdersAnswerAlike)
{
	std::vector<std::pair<std::string, std::string>> const pairs{
		{ "Yes", "Ja" }, { "No", "Nee" }, { std::string("menu\004Exit"), "Verlaten" } };
	for (bool const be : { false, true })
	{
		util::unload_translation();
		capture out;
		catalogue(pairs, be).load();
		EXPECT_TRUE(out.has(OSD_OUTPUT_CHANNEL_VERBOSE, "Loaded 3 translated string from file\n")) << be;
		EXPECT_STREQ(util::lang_translate("Yes"), "Ja");
		EXPECT_EQ(util::lang_translate(std::string_view("No")), "Nee");
		EXPECT_STREQ(util::lang_translate("Maybe"), "Maybe");
		EXPECT_STREQ(util::lang_translate("menu", "Exit"), "Verlaten");
		EXPECT_EQ(util::lang_translate(std::string_view("menu"), std::string_view("Exit")), "Verlaten");
		EXPECT_EQ(util::lang_translate("menu", std::string_view("Exit")), "Verlaten");
		// A context without a match yields the plain message, and an entry stored with a context
		// is not found without one.
		EXPECT_STREQ(util::lang_translate("other", "Exit"), "Exit");
		EXPECT_STREQ(util::lang_translate("Exit"), "Exit");
	}
}

TEST_F(Catalogue, HeaderChecksRejectTheFileAndKeepTheOld)
{
	catalogue(pairs_t{ { "Yes", "Ja" } }).load();
	ASSERT_STREQ(util::lang_translate("Yes"), "Ja");

	// 0x20000000 entries of 8 bytes come to 2^32, which is 0 in 32 bits, so the size check needs
	// wider arithmetic. The table moved to 80 would end at 96, past the 93 bytes.
	struct { std::size_t at; std::uint32_t value; const char *message; } const cases[] = {
		{ 0, 0x12345678, "Error reading translation file: unrecognized magic number 0x12345678\n" },
		{ 12, 30, "Error reading translation file: table offsets 30 and 44 are not word-aligned\n" },
		{ 16, 30, "Error reading translation file: table offsets 28 and 30 are not word-aligned\n" },
		{ 8, 0x20000000, "Error reading translation file: 536870912-entry original string table at offset 28 extends past end of 93-byte file\n" },
		{ 16, 80, "Error reading translation file: 2-entry translated string table at offset 80 extends past end of 93-byte file\n" },
	};
	for (auto const &c : cases)
	{
		catalogue bad(pairs_t{ { "No", "Nee" } });
		// The messages quote this size: 60 for header and tables, then strings of 1, 25, 3 and 4
		// bytes with their NULs.
		ASSERT_EQ(bad.bytes.size(), 93U);
		bad.put(c.at, c.value);
		capture out;
		bad.load();
		EXPECT_TRUE(out.has(OSD_OUTPUT_CHANNEL_ERROR, c.message)) << (out.lines.empty() ? "" : out.lines[0].second);
		EXPECT_STREQ(util::lang_translate("Yes"), "Ja");
		EXPECT_STREQ(util::lang_translate("No"), "No");
	}
}

TEST_F(Catalogue, BadEntriesAreSkippedOneByOne)
{
	catalogue c({ { "One", "Een" }, { "Two", "Twee" }, { "Three", "Drie" } });
	std::uint32_t const translated = 28 + 8 * 4;

	// entry 2's translation ends exactly at the file's length
	c.put(translated + 8 * 2 + 4, std::uint32_t(c.bytes.size() - 4));
	// entry 3's original is not terminated
	c.put(28 + 8 * 3, 2);
	capture out;
	c.load();
	// The four letters still fit, but their NUL would lie one past the end.
	EXPECT_TRUE(out.has(OSD_OUTPUT_CHANNEL_ERROR, util::string_format(
			"Error reading translation file: 4-byte translated string 2 at offset %u extends past end of %u-byte file\n",
			c.bytes.size() - 4, c.bytes.size())));
	// "Three" cut to length 2 has an r where the NUL belongs. Its offset is counted back from the
	// end: 5 bytes for "Drie" and 6 for "Three".
	EXPECT_TRUE(out.has(OSD_OUTPUT_CHANNEL_ERROR, util::string_format(
			"Error reading translation file: 2-byte original string 3 at offset %u is not correctly NUL-terminated\n",
			c.bytes.size() - 5 - 6)));
	EXPECT_TRUE(out.has(OSD_OUTPUT_CHANNEL_VERBOSE, "Loaded 1 translated string from file\n"));
	EXPECT_STREQ(util::lang_translate("One"), "Een");
	EXPECT_STREQ(util::lang_translate("Two"), "Two");
	EXPECT_STREQ(util::lang_translate("Three"), "Three");

	// offsets near 2^32 do not wrap
	catalogue wrap(pairs_t{ { "A", "B" } });
	// Offset 0xfffffffe plus one letter and its NUL is 2^32, which would wrap to 0 and look valid
	// in 32 bits.
	wrap.put(28 + 8 + 4, 0xfffffffe);
	wrap.load();
	EXPECT_STREQ(util::lang_translate("A"), "A");
}

TEST_F(Catalogue, DuplicatesKeepTheFirst)
{
	capture out;
	catalogue({ { "Same", "Eerste" }, { "Same", "Tweede" } }).load();
	EXPECT_STREQ(util::lang_translate("Same"), "Eerste");
	// Entry numbers count the header entry as 0, so the second pair is number 2.
	EXPECT_TRUE(out.has(OSD_OUTPUT_CHANNEL_WARNING,
			"Loading translation file: translation 2 'Same'='Tweede' conflicts with previous translation 'Same'='Eerste'\n"));
	EXPECT_TRUE(out.has(OSD_OUTPUT_CHANNEL_VERBOSE, "Loaded 1 translated string from file\n"));
}

TEST_F(Catalogue, EmbeddedNulAndUnloading)
{
	std::string const plural("file\0files", 10);
	catalogue({ { plural, std::string("bestand\0bestanden", 17) } }).load();
	// The C string ends at the first NUL, so it looks up "file" alone; only the string_view
	// carries the full key.
	EXPECT_STREQ(util::lang_translate("file"), "file");
	EXPECT_EQ(util::lang_translate(std::string_view(plural)), std::string_view("bestand\0bestanden", 17));

	// with nothing loaded a context lookup gives the message, not the key
	util::unload_translation();
	EXPECT_EQ(util::lang_translate(std::string_view(plural)), std::string_view(plural));
	char const *const message = "Exit";
	// Compares addresses: the caller's own pointer must come back, not one into a temporary key.
	EXPECT_EQ(util::lang_translate("menu", message), message);
	EXPECT_EQ(util::lang_translate(std::string_view("menu"), std::string_view(message)).data(), message);
}

TEST_F(Catalogue, LoadsFromAStream)
{
	catalogue const c(pairs_t{ { "Yes", "Ja" } }, true);
	util::random_read::ptr const file = util::ram_read(c.bytes.data(), c.bytes.size());
	ASSERT_TRUE(file);
	util::load_translation(*file);
	EXPECT_STREQ(util::lang_translate("Yes"), "Ja");

	std::vector<std::uint8_t> const small(19, 0);
	util::random_read::ptr const tiny = util::ram_read(small.data(), small.size());
	capture out;
	util::load_translation(*tiny);
	EXPECT_TRUE(out.has(OSD_OUTPUT_CHANNEL_ERROR, "Error reading translation file: 19-byte file is too small to contain translation data\n"));
	EXPECT_STREQ(util::lang_translate("Yes"), "Ja");
}

} // anonymous namespace
