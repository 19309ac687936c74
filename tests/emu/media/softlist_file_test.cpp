// Reading software list files: records, ROM rows and the error lines.
#include "emu/media/softlist.h"

#include "util/files/streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A plain copy of one entry of a part's ROM table. It can be compared and printed, so a test
// checks the whole table in one EXPECT_EQ and a mismatch shows every field.
struct rom_row
{
	std::string name;
	std::string hashdata;
	std::uint32_t offset;
	std::uint32_t length;
	std::uint32_t flags;

	bool operator==(const rom_row &other) const
	{
		return std::tie(name, hashdata, offset, length, flags) == std::tie(other.name, other.hashdata, other.offset, other.length, other.flags);
	}
	friend std::ostream &operator<<(std::ostream &os, const rom_row &r)
	{
		// Hex is sticky on a stream, so it is switched back to decimal after the flags. Otherwise
		// the offset and length of the next row in the same vector would print in hex with no
		// prefix.
		return os << "(\"" << r.name << "\", \"" << r.hashdata << "\", " << r.offset << ", " << r.length << ", 0x" << std::hex << r.flags << std::dec << ")";
	}
};

// Rows come out in the order of romdata(), so the expected tables below check order and the
// closing row as well as the values.
std::vector<rom_row> rows_of(const software_part &part)
{
	std::vector<rom_row> result;
	for (const rom_entry &entry : part.romdata())
		result.push_back(rom_row{ entry.name(), entry.hashdata(), entry.get_offset(), entry.get_length(), entry.get_flags() });
	return result;
}

// getline drops the line end and gives no extra line after a final newline, so "a\nb\n" becomes
// two entries and empty text becomes an empty vector.
std::vector<std::string> lines_of(const std::string &text)
{
	std::vector<std::string> result;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line); )
		result.push_back(line);
	return result;
}

// Everything one parse produced. The references handed out by item() and part() point into the
// items list, so they hold only as long as this object lives.
struct parsed
{
	// The placeholder text shows whether the parser wrote to the string: a list without the
	// attribute must leave "unchanged" in place, not clear it.
	std::string listname = "unchanged";
	std::string description = "unchanged";
	std::list<software_info> items;
	std::vector<std::string> errors;
	// The raw output, kept beside the split lines so that "no errors at all" can be checked
	// against an empty string.
	std::string error_text;

	// The index must be below items.size(), since std::next does no checking. A test that can't be
	// sure of the count asserts the size first.
	const software_info &item(std::size_t index) const { return *std::next(items.begin(), index); }
	const software_part &part(std::size_t item_index, std::size_t part_index) const
	{
		return *std::next(item(item_index).parts().begin(), part_index);
	}
};

// Shared route into the parser for every test. The file name given here is the prefix that all
// expected messages start with, as in "cdi.xml(4.0): ...".
parsed read_stream(util::read_stream &stream)
{
	parsed result;
	std::ostringstream errors;
	parse_software_list(stream, "cdi.xml", result.listname, result.description, result.items, errors);
	result.error_text = errors.str();
	result.errors = lines_of(result.error_text);
	return result;
}

// Pointer and size are passed on separately, so a NUL inside the text reaches the parser instead
// of ending the input early; the malformed-text test needs this.
parsed read_text(std::string_view text)
{
	auto stream = util::ram_read(text.data(), text.size());
	return read_stream(*stream);
}

// Hands out its text a few bytes at a time, and fails after a given count.
class trickle_stream : public util::read_stream
{
public:
	// step is the most one read returns. Without fail_at the limit is npos, which the position
	// can't reach, so the stream then ends normally.
	trickle_stream(std::string text, std::size_t step, std::size_t fail_at = std::string::npos) :
		m_text(std::move(text)), m_step(step), m_fail_at(fail_at)
	{
	}

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		// The limit is checked only when a read starts. A read that begins below it is served in
		// full even if it crosses it: with step 100 and limit 250 the third read still delivers up
		// to byte 300, and the fourth fails.
		if (m_pos >= m_fail_at)
		{
			actual = 0;
			return std::errc::io_error;
		}
		// m_pos never passes the text size, so the subtraction can't wrap. Once all text is out
		// this gives 0, and the read succeeds with no bytes, which marks the normal end.
		actual = std::min({ length, m_step, m_text.size() - m_pos });
		std::memcpy(buffer, m_text.data() + m_pos, actual);
		m_pos += actual;
		return std::error_condition();
	}

private:
	std::string m_text;
	std::size_t m_step;
	std::size_t m_fail_at;
	std::size_t m_pos = 0;
};

// A valid list that touches most record kinds at once. It opens with a UTF-8 byte order mark,
// mixes decimal, hex and octal sizes ("010" is 8), and holds notes and dipswitch elements that
// must pass without a message. As an array it also counts the closing NUL, hence sizeof minus one
// further down.
constexpr char full_list[] =
	"\xef\xbb\xbf<?xml version=\"1.0\"?>\n"
	"<softwarelist name=\"cdi\" description=\"Philips CD-i discs\">\n"
	"\t<notes>free text &amp; more</notes>\n"
	"\t<software name=\"game\" supported=\"partial\">\n"
	"\t\t<description>A Game &amp; More</description>\n"
	"\t\t<year>1992</year>\n"
	"\t\t<publisher>Philips</publisher>\n"
	"\t\t<info name=\"serial\" value=\"310 0001\"/>\n"
	"\t\t<info name=\"alt_title\" value=\"\"/>\n"
	"\t\t<info name=\"serial\" value=\"310 0002\"/>\n"
	"\t\t<sharedfeat name=\"compatibility\" value=\"PAL\"/>\n"
	"\t\t<sharedfeat name=\"region\" value=\"EU\"/>\n"
	"\t\t<part name=\"rom\" interface=\"cdi_rom,other\">\n"
	"\t\t\t<feature name=\"region\" value=\"US\"/>\n"
	"\t\t\t<feature name=\"slot\" value=\"\"/>\n"
	"\t\t\t<dataarea name=\"maincpu\" size=\"0x80000\" width=\"16\" endianness=\"big\">\n"
	"\t\t\t\t<rom name=\"even.bin\" size=\"262144\" crc=\"01234567\" sha1=\"0123456789abcdef0123456789abcdef01234567\" offset=\"0\" loadflag=\"load16_byte\"/>\n"
	"\t\t\t\t<rom name=\"odd.bin\" size=\"0x40000\" crc=\"89abcdef\" sha1=\"fedcba9876543210fedcba9876543210fedcba98\" offset=\"1\" loadflag=\"load16_byte\" status=\"baddump\"/>\n"
	"\t\t\t\t<rom size=\"0x40000\" offset=\"0x40000\" loadflag=\"reload\"/>\n"
	"\t\t\t\t<rom size=\"0x100\" offset=\"0x20\" loadflag=\"continue\"/>\n"
	"\t\t\t\t<rom size=\"0x10\" offset=\"0x30\" loadflag=\"ignore\"/>\n"
	"\t\t\t\t<rom size=\"0x10\" offset=\"0x40\" loadflag=\"reload_plain\"/>\n"
	"\t\t\t</dataarea>\n"
	"\t\t\t<dataarea name=\"w32\" size=\"16\" width=\"32\" endianness=\"little\">\n"
	"\t\t\t\t<rom name=\"a.bin\" size=\"16\" crc=\"00000000\" sha1=\"0000000000000000000000000000000000000000\" loadflag=\"load32_word\"/>\n"
	"\t\t\t\t<rom name=\"b.bin\" size=\"16\" crc=\"00000001\" sha1=\"0000000000000000000000000000000000000001\" loadflag=\"load32_word_swap\"/>\n"
	"\t\t\t\t<rom name=\"c.bin\" size=\"16\" crc=\"00000002\" sha1=\"0000000000000000000000000000000000000002\" loadflag=\"load32_byte\"/>\n"
	"\t\t\t\t<rom name=\"d.bin\" size=\"16\" crc=\"00000003\" sha1=\"0000000000000000000000000000000000000003\" loadflag=\"load16_word_swap\"/>\n"
	"\t\t\t\t<rom name=\"e.bin\" size=\"16\" status=\"nodump\"/>\n"
	"\t\t\t</dataarea>\n"
	"\t\t\t<dataarea name=\"w64\" size=\"010\" width=\"64\">\n"
	"\t\t\t\t<rom size=\"8\" offset=\"0\" value=\"0xff\" loadflag=\"fill\"/>\n"
	"\t\t\t</dataarea>\n"
	"\t\t\t<dipswitch name=\"ignored\"><dipvalue name=\"on\" value=\"1\"/></dipswitch>\n"
	"\t\t</part>\n"
	"\t\t<part name=\"cdrom\" interface=\"cdi_cdrom\">\n"
	"\t\t\t<diskarea name=\"cdrom\">\n"
	"\t\t\t\t<disk name=\"game\" sha1=\"1111111111111111111111111111111111111111\"/>\n"
	"\t\t\t\t<disk name=\"save\" sha1=\"2222222222222222222222222222222222222222\" writeable=\"yes\" status=\"baddump\"/>\n"
	"\t\t\t\t<disk name=\"lost\" sha1=\"3333333333333333333333333333333333333333\" status=\"nodump\"/>\n"
	"\t\t\t</diskarea>\n"
	"\t\t</part>\n"
	"\t</software>\n"
	"\t<software name=\"gamej\" cloneof=\"game\" supported=\"no\">\n"
	"\t\t<description>A Game (Japan)</description>\n"
	"\t\t<part name=\"cdrom\" interface=\"cdi_cdrom\">\n"
	"\t\t\t<feature name=\"only\" value=\"features\"/>\n"
	"\t\t</part>\n"
	"\t</software>\n"
	"</softwarelist>\n";

TEST(softlist_file, full_list_gives_items_parts_and_rows)
{
	const parsed list = read_text(full_list);
	EXPECT_EQ(list.error_text, "");
	EXPECT_EQ(list.listname, "cdi");
	EXPECT_EQ(list.description, "Philips CD-i discs");
	ASSERT_EQ(list.items.size(), 2U);

	const software_info &game = list.item(0);
	EXPECT_EQ(game.shortname(), "game");
	EXPECT_EQ(game.longname(), "A Game & More");
	EXPECT_EQ(game.year(), "1992");
	EXPECT_EQ(game.publisher(), "Philips");
	EXPECT_EQ(game.parentname(), "");
	EXPECT_EQ(game.supported(), software_support_level::partial);

	// info items keep document order and duplicates
	std::vector<std::pair<std::string, std::string>> info;
	for (const software_info_item &item : game.info())
		info.emplace_back(item.name(), item.value());
	EXPECT_EQ(info, (std::vector<std::pair<std::string, std::string>>{
			{ "serial", "310 0001" }, { "alt_title", "" }, { "serial", "310 0002" } }));
	// Shared features are also kept on the item itself, apart from the copies its parts see
	// through feature().
	EXPECT_EQ(game.shared_features().size(), 2U);

	ASSERT_EQ(game.parts().size(), 2U);
	const software_part &rom = list.part(0, 0);
	// Compares addresses, not contents: a part refers back to the very item stored in the list,
	// and that must still hold after the result has been returned from read_stream.
	EXPECT_EQ(&rom.info(), &game);
	EXPECT_EQ(rom.name(), "rom");
	EXPECT_EQ(rom.interface(), "cdi_rom,other");
	// the part's own feature wins over the shared one of the same name
	ASSERT_NE(rom.feature("region"), nullptr);
	EXPECT_STREQ(rom.feature("region"), "US");
	ASSERT_NE(rom.feature("compatibility"), nullptr);
	EXPECT_STREQ(rom.feature("compatibility"), "PAL");
	// An empty value is still a value. Callers can tell it from a missing feature, which gives a
	// null pointer; the pointer is checked first because the string comparison alone would not
	// explain a null.
	ASSERT_NE(rom.feature("slot"), nullptr);
	EXPECT_STREQ(rom.feature("slot"), "");
	// Feature names are matched with case, so "Region" does not find "region".
	EXPECT_EQ(rom.feature("Region"), nullptr);

	const std::string sha_even = "0123456789abcdef0123456789abcdef01234567";
	const std::string sha_odd = "fedcba9876543210fedcba9876543210fedcba98";
	// Each region row comes before its ROMs, and one 0x2 row closes the whole table, not each
	// region. Region flags reflect width and endianness: 0x501 for 16-bit big, 0x201 for 32-bit
	// little, 0x301 for 64-bit with no endianness given. A hash string is R plus crc, S plus sha1,
	// then "^" for a bad dump; a nodump ROM has just "!". The ignore row reports offset 0 although
	// the text says 0x30, and the fill row carries its value in the hash field.
	EXPECT_EQ(rows_of(rom), (std::vector<rom_row>{
			{ "maincpu", "", 0, 0x80000, 0x501 },
			{ "even.bin", "R01234567S" + sha_even, 0, 262144, 0x1000 },
			{ "odd.bin", "R89abcdefS" + sha_odd + "^", 1, 0x40000, 0x1000 },
			{ "", "", 0x40000, 0x40000, 0x83 },
			{ "", "", 0x20, 0x100, 0x84 },
			{ "", "", 0, 0x10, 0x88 },
			{ "", "", 0x40, 0x10, 0x3 },
			{ "w32", "", 0, 16, 0x201 },
			{ "a.bin", "R00000000S0000000000000000000000000000000000000000", 0, 16, 0x2100 },
			{ "b.bin", "R00000001S0000000000000000000000000000000000000001", 0, 16, 0x2140 },
			{ "c.bin", "R00000002S0000000000000000000000000000000000000002", 0, 16, 0x3000 },
			{ "d.bin", "R00000003S0000000000000000000000000000000000000003", 0, 16, 0x140 },
			{ "e.bin", "!", 0, 16, 0x0 },
			{ "w64", "", 0, 8, 0x301 },
			{ "", "0xff", 0, 8, 0x5 },
			{ "", "", 0, 0, 0x2 } }));

	const software_part &cdrom = list.part(0, 1);
	// A disk area always has length 1. A disk gets 0x10 unless it is writeable, which gives 0x0.
	// Unlike the nodump ROM above, the nodump disk keeps its sha1 in front of the "!".
	EXPECT_EQ(rows_of(cdrom), (std::vector<rom_row>{
			{ "cdrom", "", 0, 1, 0x4001 },
			{ "game", "S1111111111111111111111111111111111111111", 0, 0, 0x10 },
			{ "save", "S2222222222222222222222222222222222222222^", 0, 0, 0x0 },
			{ "lost", "S3333333333333333333333333333333333333333!", 0, 0, 0x10 },
			{ "", "", 0, 0, 0x2 } }));
	// This part has no region feature of its own, so the item's shared one shows through, where
	// the first part reported "US".
	EXPECT_STREQ(cdrom.feature("region"), "EU");

	const software_info &clone = list.item(1);
	EXPECT_EQ(clone.shortname(), "gamej");
	EXPECT_EQ(clone.parentname(), "game");
	EXPECT_EQ(clone.supported(), software_support_level::none);
	EXPECT_EQ(clone.longname(), "A Game (Japan)");
	EXPECT_EQ(clone.year(), "");
	// a part with only features has no rows at all, not even an end rom_row
	EXPECT_TRUE(list.part(1, 0).romdata().empty());
	EXPECT_STREQ(list.part(1, 0).feature("only"), "features");

	// With no interface given the first part comes back; otherwise the interface has to match too.
	// "other" belongs to the rom part, so asking for it together with the name "cdrom" finds
	// nothing.
	EXPECT_EQ(game.find_part("", nullptr), &rom);
	EXPECT_EQ(game.find_part("", "cdi_cdrom"), &cdrom);
	EXPECT_EQ(game.find_part("cdrom", "other"), nullptr);
	// Only one of the two parts has this interface, so having two parts in total is not enough.
	EXPECT_FALSE(game.has_multiple_parts("cdi_cdrom"));
}

TEST(softlist_file, read_in_small_pieces_gives_the_same_list)
{
	// Seven bytes is shorter than most tags, so names and values are split between reads. A short
	// read must not be taken for the end of the text.
	trickle_stream stream(full_list, 7);
	const parsed list = read_stream(stream);
	EXPECT_EQ(list.error_text, "");
	ASSERT_EQ(list.items.size(), 2U);
	EXPECT_EQ(list.part(0, 0).romdata().size(), 16U);
}

// the CD-i list's own shape: one disc, one disk area, one disk
TEST(softlist_file, cdi_disc_item_gives_three_rows)
{
	const parsed list = read_text(
			"<softwarelist name=\"cdi\">\n"
			"<software name=\"zelda\"><description>Zelda</description>\n"
			"<part name=\"cdrom\" interface=\"cdi_cdrom\">\n"
			"<diskarea name=\"cdrom\"><disk name=\"zelda\" sha1=\"abcd\"/></diskarea>\n"
			"</part></software></softwarelist>");
	EXPECT_EQ(list.error_text, "");
	ASSERT_EQ(list.items.size(), 1U);
	// The sha1 goes into the hash string as written: "abcd" is accepted although it is far shorter
	// than a real SHA-1.
	EXPECT_EQ(rows_of(list.part(0, 0)), (std::vector<rom_row>{
			{ "cdrom", "", 0, 1, 0x4001 }, { "zelda", "Sabcd", 0, 0, 0x10 }, { "", "", 0, 0, 0x2 } }));
	// The root has no description attribute, so the caller's string is not touched.
	EXPECT_EQ(list.description, "unchanged");
}

TEST(softlist_file, supported_values)
{
	// Only the exact lower-case words "no" and "partial" lower the level. Other spellings, such as
	// "No" or "no " with a blank, count as full support and give no message.
	const struct { const char *attribute; software_support_level level; } cases[] = {
		{ "", software_support_level::full },
		{ " supported=\"\"", software_support_level::full },
		{ " supported=\"yes\"", software_support_level::full },
		{ " supported=\"No\"", software_support_level::full },
		{ " supported=\"no \"", software_support_level::full },
		{ " supported=\"no\"", software_support_level::none },
		{ " supported=\"partial\"", software_support_level::partial },
	};
	for (const auto &c : cases)
	{
		// The item is a single empty element, which also shows that an item without description or
		// parts is still listed.
		const parsed list = read_text(std::string("<softwarelist><software name=\"x\"") + c.attribute + "/></softwarelist>");
		EXPECT_EQ(list.error_text, "") << c.attribute;
		ASSERT_EQ(list.items.size(), 1U) << c.attribute;
		EXPECT_EQ(list.item(0).supported(), c.level) << c.attribute;
	}
}

// Each case is a whole file; line numbers in the messages count from 1.
struct error_case
{
	// Label printed when the case fails; the parser never sees it.
	const char *what;
	// Left empty when the case is only a part body. The text is then built from the next entry of
	// the bodies table.
	const char *text;
	// The complete expected output, in order; an extra or missing line fails the case.
	std::vector<std::string> errors;
};

const char head[] = "<softwarelist name=\"cdi\">\n<software name=\"game\">\n<part name=\"cdrom\" interface=\"cdi_cdrom\">\n";
// Starts with a newline so that the last line of the body is closed before the end tags.
const char tail[] = "\n</part>\n</software>\n</softwarelist>\n";

// a part body on line 4
std::string in_part(const char *body) { return std::string(head) + body + tail; }

TEST(softlist_file, each_problem_gives_its_line)
{
	const error_case cases[] = {
		{ "unknown root", "<list>\n<software name=\"a\"/>\n</list>", { "cdi.xml(1.0): Unknown tag: list" } },
		{ "unknown list child", "<softwarelist>\n<disc/>\n</softwarelist>", { "cdi.xml(2.0): Unknown tag: disc" } },
		{ "unknown root attribute", "<softwarelist name=\"cdi\" version=\"2\"/>", { "cdi.xml(1.0): Unknown attribute: version" } },
		{ "software without name", "<softwarelist>\n<software supported=\"no\">\n<description>x</description>\n</software>\n</softwarelist>",
			{ "cdi.xml(2.0): No name defined for item", "cdi.xml(3.0): Tag description found outside of software context",
				"cdi.xml(3.0): Unexpected content" } },
		{ "unknown software attribute", "<softwarelist>\n<software name=\"a\" year=\"1990\"/>\n</softwarelist>",
			{ "cdi.xml(2.0): Unknown attribute: year" } },
		{ "unknown software child", "<softwarelist>\n<software name=\"a\">\n<manual/>\n</software>\n</softwarelist>",
			{ "cdi.xml(3.0): Unknown tag: manual" } },
		{ "stray text in list", "<softwarelist>\n<software name=\"a\"/>\nstray words here\n</softwarelist>",
			{ "cdi.xml(1.0): Unexpected content" } },
		{ "info without value", "<softwarelist>\n<software name=\"a\">\n<info name=\"serial\"/>\n</software>\n</softwarelist>",
			{ "cdi.xml(3.0): Incomplete other_info definition" } },
		{ "info without name", "<softwarelist>\n<software name=\"a\">\n<info value=\"1\" extra=\"2\"/>\n</software>\n</softwarelist>",
			{ "cdi.xml(3.0): Unknown attribute: extra", "cdi.xml(3.0): Incomplete other_info definition" } },
		{ "sharedfeat incomplete", "<softwarelist>\n<software name=\"a\">\n<sharedfeat name=\"\" value=\"1\"/>\n</software>\n</softwarelist>",
			{ "cdi.xml(3.0): Incomplete sharedfeat definition" } },
		{ "sharedfeat twice", "<softwarelist>\n<software name=\"a\">\n<sharedfeat name=\"r\" value=\"1\"/>\n<sharedfeat name=\"r\" value=\"2\"/>\n</software>\n</softwarelist>",
			{ "cdi.xml(4.0): Duplicate sharedfeat name" } },
		{ "part without interface", "<softwarelist>\n<software name=\"a\">\n<part name=\"cdrom\">\n<feature name=\"f\" value=\"v\"/>\n</part>\n</software>\n</softwarelist>",
			{ "cdi.xml(3.0): Incomplete part definition", "cdi.xml(4.0): Tag feature found outside of part context" } },
		{ "part without name", "<softwarelist>\n<software name=\"a\">\n<part interface=\"cdi_cdrom\">\n<diskarea name=\"x\">\n<disk name=\"y\" sha1=\"z\"/>\n</diskarea>\n</part>\n</software>\n</softwarelist>",
			{ "cdi.xml(3.0): Incomplete part definition", "cdi.xml(4.0): Tag diskarea found outside of part context",
				"cdi.xml(5.0): Tag disk found outside of part context" } },
		{ "unknown part child", "", { "cdi.xml(4.0): Unknown tag: cartridge" } },
		{ "dataarea without size", "", { "cdi.xml(4.0): Incomplete dataarea definition" } },
		{ "dataarea bad width", "", { "cdi.xml(4.0): Invalid dataarea width" } },
		{ "dataarea bad endianness", "", { "cdi.xml(4.0): Invalid dataarea endianness" } },
		{ "dataarea unknown attribute", "", { "cdi.xml(4.0): Unknown attribute: erase" } },
		{ "diskarea without name", "", { "cdi.xml(4.0): Incomplete diskarea definition" } },
		{ "feature without value", "", { "cdi.xml(4.0): Incomplete feature definition" } },
		{ "feature twice", "", { "cdi.xml(5.0): Duplicate feature name" } },
		{ "rom without size", "", { "cdi.xml(5.0): Incomplete rom definition" } },
		{ "rom without name", "", { "cdi.xml(5.0): Rom name missing" } },
		{ "rom nodump with hashes", "", { "cdi.xml(5.0): No need for hash definition" } },
		{ "rom crc only", "", { "cdi.xml(5.0): Incomplete rom hash definition" } },
		{ "rom unknown attribute", "", { "cdi.xml(5.0): Unknown attribute: md5" } },
		{ "disk without sha1", "", { "cdi.xml(5.0): Incomplete disk definition" } },
		{ "unknown area child", "", { "cdi.xml(5.0): Unknown tag: file" } },
		{ "region twice", "", { "cdi.xml(5.0): Duplicated dataarea rom in software game" } },
		{ "region thrice", "", { "cdi.xml(5.0): Duplicated dataarea rom in software game",
				"cdi.xml(6.0): Duplicated dataarea rom in software game", "cdi.xml(6.0): Duplicated dataarea rom in software game" } },
		{ "text under a rom's child", "", { "cdi.xml(6.0): Unexpected content" } },
	};
	// the part bodies of the cases above that leave text empty, in order
	const char *const bodies[] = {
		"<cartridge/>",
		"<dataarea name=\"rom\"/>",
		"<dataarea name=\"rom\" size=\"16\" width=\"12\"/>",
		"<dataarea name=\"rom\" size=\"16\" endianness=\"middle\"/>",
		"<dataarea name=\"rom\" size=\"16\" erase=\"0xff\"/>",
		"<diskarea/>",
		"<feature name=\"f\"/>",
		"<feature name=\"f\" value=\"1\"/>\n<feature name=\"f\" value=\"2\"/>",
		"<dataarea name=\"rom\" size=\"16\">\n<rom name=\"a\" crc=\"0\" sha1=\"0\"/>\n</dataarea>",
		"<dataarea name=\"rom\" size=\"16\">\n<rom size=\"16\" crc=\"0\" sha1=\"0\"/>\n</dataarea>",
		"<dataarea name=\"rom\" size=\"16\">\n<rom name=\"a\" size=\"16\" crc=\"0\" sha1=\"0\" status=\"nodump\"/>\n</dataarea>",
		"<dataarea name=\"rom\" size=\"16\">\n<rom name=\"a\" size=\"16\" crc=\"0\"/>\n</dataarea>",
		"<dataarea name=\"rom\" size=\"16\">\n<rom name=\"a\" size=\"16\" md5=\"0\" status=\"nodump\"/>\n</dataarea>",
		"<diskarea name=\"cdrom\">\n<disk name=\"a\" status=\"baddump\"/>\n</diskarea>",
		"<dataarea name=\"rom\" size=\"16\">\n<file name=\"a\"/>\n</dataarea>",
		"<dataarea name=\"rom\" size=\"16\"/>\n<dataarea name=\"rom\" size=\"16\"/>",
		"<dataarea name=\"rom\" size=\"16\"/>\n<diskarea name=\"rom\"/>\n<dataarea name=\"rom\" size=\"16\"/>",
		"<dataarea name=\"rom\" size=\"16\">\n<rom name=\"a\" size=\"16\" status=\"nodump\">\n<label>  text  </label><ignored/>\n</rom>\n</dataarea>",
	};
	// Index of the next unused body. It moves only for cases with empty text, so both tables must
	// keep the same order, and a new case of that kind needs its body at the matching place.
	std::size_t body = 0;
	for (const error_case &c : cases)
	{
		const std::string text = *c.text ? std::string(c.text) : in_part(bodies[body++]);
		const parsed list = read_text(text);
		// The whole text is added to the failure message, because for the short cases it isn't
		// visible in the table.
		EXPECT_EQ(list.errors, c.errors) << c.what << "\n" << text;
	}
	// Catches a body that no case used, which would mean the two tables have drifted apart.
	EXPECT_EQ(body, std::size(bodies));
}

TEST(softlist_file, what_a_problem_leaves_behind)
{
	// the root's children are still read after an unknown root
	{
		const parsed list = read_text("<list name=\"x\"><software name=\"a\"/></list>");
		ASSERT_EQ(list.items.size(), 1U);
		EXPECT_EQ(list.item(0).shortname(), "a");
		// The attributes of an unknown root are not taken, even though its children are: name="x"
		// never reaches the list name.
		EXPECT_EQ(list.listname, "unchanged");
	}
	// a nameless item is skipped with all it holds; the next one is read
	{
		const parsed list = read_text(
				"<softwarelist><software><description>lost</description><part name=\"p\" interface=\"i\"/></software>"
				"<software name=\"b\"><description>kept</description></software></softwarelist>");
		ASSERT_EQ(list.items.size(), 1U);
		EXPECT_EQ(list.item(0).shortname(), "b");
		EXPECT_EQ(list.item(0).longname(), "kept");
		// The part inside the nameless item is not attached to the item that follows it.
		EXPECT_EQ(list.item(0).parts().size(), 0U);
	}
	// duplicate names: the first value stays; both regions stay
	{
		const parsed list = read_text(in_part(
				"<feature name=\"f\" value=\"1\"/><feature name=\"f\" value=\"2\"/>"
				"<dataarea name=\"rom\" size=\"1\"/><dataarea name=\"rom\" size=\"2\"/>"));
		EXPECT_STREQ(list.part(0, 0).feature("f"), "1");
		// Lengths 1 and 2 show that the second region is added after the first, neither merged
		// with it nor replacing it.
		EXPECT_EQ(rows_of(list.part(0, 0)), (std::vector<rom_row>{
				{ "rom", "", 0, 1, 0x1 }, { "rom", "", 0, 2, 0x1 }, { "", "", 0, 0, 0x2 } }));
	}
	// bad width or endianness: the region is kept as 8-bit little-endian
	{
		const parsed list = read_text(in_part("<dataarea name=\"rom\" size=\"0x20000\" width=\"12\" endianness=\"middle\"/>"));
		EXPECT_EQ(rows_of(list.part(0, 0)), (std::vector<rom_row>{ { "rom", "", 0, 131072, 0x1 }, { "", "", 0, 0, 0x2 } }));
	}
	// a hashless rom is kept with no hash; a rom with no size or no name is not
	{
		const parsed list = read_text(in_part(
				"<dataarea name=\"rom\" size=\"16\"><rom name=\"a\" size=\"16\" crc=\"12345678\" offset=\"4\"/>"
				"<rom name=\"b\"/><rom size=\"1\"/></dataarea>"));
		// The incomplete hash is dropped, but the offset of 4 survives. The nameless ROM goes
		// because it has no loadflag; the full list above keeps nameless rows for reload,
		// continue, ignore and fill.
		EXPECT_EQ(rows_of(list.part(0, 0)), (std::vector<rom_row>{
				{ "rom", "", 0, 16, 0x1 }, { "a", "", 4, 16, 0x0 }, { "", "", 0, 0, 0x2 } }));
	}
	// a nodump disk without a hash is left out silently
	{
		const parsed list = read_text(in_part("<diskarea name=\"cdrom\"><disk name=\"a\" status=\"nodump\"/></diskarea>"));
		EXPECT_EQ(list.error_text, "");
		// The area's own row and the closing row are still there, so a region with no disk in it
		// is a valid result.
		EXPECT_EQ(rows_of(list.part(0, 0)), (std::vector<rom_row>{ { "cdrom", "", 0, 1, 0x4001 }, { "", "", 0, 0, 0x2 } }));
	}
	// entries are taken under any child of a part, a feature too
	{
		const parsed list = read_text(in_part("<feature name=\"f\" value=\"v\"><rom name=\"a\" size=\"2\" status=\"nodump\"/></feature>"));
		EXPECT_EQ(list.error_text, "");
		// No region row comes first here, since no area was opened. The closing row is added all
		// the same, because the part has at least one entry.
		EXPECT_EQ(rows_of(list.part(0, 0)), (std::vector<rom_row>{ { "a", "!", 0, 2, 0x0 }, { "", "", 0, 0, 0x2 } }));
	}
}

TEST(softlist_file, shared_features_reach_parts_that_end_after_them)
{
	const parsed list = read_text(
			"<softwarelist><software name=\"a\">"
			"<sharedfeat name=\"early\" value=\"1\"/>"
			"<part name=\"p1\" interface=\"i\"/>"
			"<sharedfeat name=\"late\" value=\"2\"/>"
			"<sharedfeat name=\"early\" value=\"other\"/>"
			"<part name=\"p2\" interface=\"i\"><feature name=\"late\" value=\"own\"/></part>"
			"</software></softwarelist>");
	// Only the second "early" is a duplicate. The part's own "late" has the same name as a shared
	// feature, and that is allowed.
	EXPECT_EQ(list.errors, std::vector<std::string>{ "cdi.xml(1.0): Duplicate sharedfeat name" });
	const software_part &p1 = list.part(0, 0);
	const software_part &p2 = list.part(0, 1);
	EXPECT_STREQ(p1.feature("early"), "1");
	// Shared features are handed to a part when it ends. p1 was closed before "late" appeared, so
	// it never gets it.
	EXPECT_EQ(p1.feature("late"), nullptr);
	// The first value stays after a duplicate, so p2 sees "1" and not "other".
	EXPECT_STREQ(p2.feature("early"), "1");
	// p2 ended after the shared "late" was read, yet its own value is the one found.
	EXPECT_STREQ(p2.feature("late"), "own");
	EXPECT_TRUE(list.item(0).has_multiple_parts("i"));
}

TEST(softlist_file, element_text)
{
	// text counts only directly in its element; a child clears what came before
	const parsed list = read_text(
			"<softwarelist><software name=\"a\">"
			"<description>first</description><description>second</description>"
			"<year>19<b/>92</year>"
			"<publisher>  Philips\t</publisher>"
			"<notes>anything <i>at all</i></notes>"
			"</software></softwarelist>");
	// children of "year" and "notes" sit at part level, outside any part
	EXPECT_EQ(list.errors, (std::vector<std::string>{ "cdi.xml(1.0): Tag b found outside of part context",
			"cdi.xml(1.0): Tag i found outside of part context" }));
	ASSERT_EQ(list.items.size(), 1U);
	// A repeated description is no error, and the later one replaces the earlier.
	EXPECT_EQ(list.item(0).longname(), "second");
	// Neither half survives: the child element clears "19", and "92" after it is not picked up
	// either.
	EXPECT_EQ(list.item(0).year(), "");
	// Blanks around the text are kept as written; nothing is trimmed.
	EXPECT_EQ(list.item(0).publisher(), "  Philips\t");
}

TEST(softlist_file, numbers_read_like_strtol)
{
	// A leading 0x means hex and a leading 0 octal, so "0400" is 4 * 64 = 256. Reading stops at
	// the first character that doesn't fit, and text with no digits gives 0. Values are held to
	// the signed 32-bit range before being stored unsigned: "-1" becomes 0xffffffff and
	// "0x1ffffffff" becomes 0x7fffffff, also where long has 64 bits.
	const struct { const char *text; std::uint32_t value; } cases[] = {
		{ "256", 256 }, { "0x100", 256 }, { "0X1f", 31 }, { "0400", 256 }, { "12abc", 12 }, { "abc", 0 },
		{ " 7", 7 }, { "-1", 0xffffffffU }, { "0x7fffffff", 0x7fffffff }, { "0x1ffffffff", 0x7fffffff },
		{ "99999999999999999999999", 0x7fffffff }, { "-0x1ffffffff", 0x80000000U },
	};
	for (const auto &c : cases)
	{
		// The same number is used as region size, ROM size and ROM offset, so all three attributes
		// are checked against one rule. nodump avoids the message about missing hashes.
		const parsed list = read_text(in_part((std::string("<dataarea name=\"rom\" size=\"") + c.text + "\">"
				"<rom name=\"a\" size=\"" + c.text + "\" offset=\"" + c.text + "\" status=\"nodump\"/></dataarea>").c_str()));
		EXPECT_EQ(list.error_text, "") << c.text;
		// Region, ROM and closing row. Even "abc" keeps its rows: a size that reads as 0 is
		// present, which is not the same as a missing size.
		ASSERT_EQ(list.part(0, 0).romdata().size(), 3U) << c.text;
		EXPECT_EQ(list.part(0, 0).romdata()[0].get_length(), c.value) << c.text;
		EXPECT_EQ(list.part(0, 0).romdata()[1].get_length(), c.value) << c.text;
		EXPECT_EQ(list.part(0, 0).romdata()[1].get_offset(), c.value) << c.text;
	}
}

TEST(softlist_file, malformed_text_reads_nothing)
{
	// A prefix gives the line where it is certain and stops before the column, which is left to
	// the XML parser. The NUL case passes its length of 50, because a string built from the bare
	// pointer would end at the NUL.
	const struct { const char *what; std::string text; const char *prefix; } cases[] = {
		{ "empty", "", "cdi.xml(" },
		{ "only blanks", "  \n\n", "cdi.xml(" },
		{ "unclosed", "<softwarelist>\n<software name=\"a\"/>\n", "cdi.xml(" },
		{ "mismatched end", "<softwarelist>\n<software name=\"a\">\n</softwarelst>\n", "cdi.xml(3." },
		{ "twice the same attribute", "<softwarelist>\n<software name=\"a\" name=\"b\"/>\n</softwarelist>", "cdi.xml(2." },
		{ "cut at a NUL", std::string("<softwarelist><software name=\"a\"/>\0</softwarelist>", 50), "cdi.xml(" },
		{ "two roots", "<softwarelist/>\n<softwarelist/>", "cdi.xml(2." },
		{ "bad entity", "<softwarelist>\n\n<software name=\"&nope;\"/></softwarelist>", "cdi.xml(3." },
	};
	for (const auto &c : cases)
	{
		const parsed list = read_text(c.text);
		// One message only, however broken the text is; parsing does not go on to look for more.
		ASSERT_EQ(list.errors.size(), 1U) << c.what << ": " << list.error_text;
		// Searching backwards from position 0 can match only at the very start, so this is a
		// starts-with test.
		EXPECT_EQ(list.errors[0].rfind(c.prefix, 0), 0U) << c.what << ": " << list.errors[0];
		EXPECT_TRUE(list.errors[0].ends_with("): malformed XML")) << c.what << ": " << list.errors[0];
		// Several of these texts hold a complete software element before the fault. It must not
		// appear: the text has to be well formed as a whole before any item is added.
		EXPECT_TRUE(list.items.empty()) << c.what;
		EXPECT_EQ(list.listname, "unchanged") << c.what;
	}
}

TEST(softlist_file, read_error_ends_the_text)
{
	// the error comes after the whole document: the list is read
	{
		// The limit equals the text length without the closing NUL, so each byte is delivered and
		// the next read returns an error where a normal stream would return zero bytes.
		trickle_stream stream(full_list, 100, sizeof(full_list) - 1);
		const parsed list = read_stream(stream);
		EXPECT_EQ(list.error_text, "");
		EXPECT_EQ(list.items.size(), 2U);
	}
	// the error cuts the document short
	{
		trickle_stream stream(full_list, 100, 300);
		const parsed list = read_stream(stream);
		// A failed read has no message of its own. What arrived before it is parsed as if it were
		// the whole file, and here that is an unclosed document.
		ASSERT_EQ(list.errors.size(), 1U);
		EXPECT_TRUE(list.errors[0].ends_with("malformed XML"));
		EXPECT_TRUE(list.items.empty());
	}
}

TEST(softlist_file, deep_nesting_is_walked_without_recursion)
{
	// far deeper than a call stack would take if each level were a call
	constexpr int levels = 200000;
	// The rom element is left open on purpose, so that the nested elements can go inside it.
	std::string text = in_part("<dataarea name=\"rom\" size=\"1\"><rom name=\"a\" size=\"1\" status=\"nodump\">");
	// in_part has already added the closing tags. They are cut off here and put back once the
	// nesting is written.
	text.resize(text.size() - std::strlen(tail));
	for (int i = 0; i < levels; ++i)
		text += "<x>";
	for (int i = 0; i < levels; ++i)
		text += "</x>";
	text += "</rom></dataarea>";
	text += tail;
	const parsed list = read_text(text);
	// Unknown elements below a rom are passed over without a message, so even this many leave the
	// error text empty.
	EXPECT_EQ(list.error_text, "");
	ASSERT_EQ(list.items.size(), 1U);
	// Region, ROM and closing row: the nested elements add nothing, and the walk finds its way
	// back up to close the part properly.
	EXPECT_EQ(list.part(0, 0).romdata().size(), 3U);
}

} // namespace
