// The command glyphs: the built-in set every font carries at U+E000-U+E095,
// and the escape sequences that name them in UI texts.
#include "emu/render/font.h"

#include "emu/media/fileio.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/text/unicode.h"

#include <cstring>

namespace {

// Turns escape sequences in a UTF-8 string into single code points, and loads the images of those
// glyphs from data held in memory. The two halves meet only in the numbering: a glyph number in
// the tables is an offset from render_font::COMMAND_FIRST. The conversion touches no font object,
// while the loader fills one font's command glyph members. A glyph number of 0 marks the end of a
// character table, so offset 0 cannot be named there.
struct char_table { char key; std::uint8_t glyph; };
// The first entry that fits the text wins, so a new name that begins with an existing one has to
// stand before it.
struct name_table { const char *name; std::uint8_t glyph; };

// '_' followed by a character
constexpr char_table default_text[] = {
	{ 'A', 1 }, { 'B', 2 }, { 'C', 3 }, { 'D', 4 }, { 'H', 8 }, { 'Z', 26 }, { 'a', 27 }, { 'b', 28 },
	{ 'c', 29 }, { 'd', 30 }, { 'e', 31 }, { 'f', 32 }, { 'g', 33 }, { 'h', 34 }, { 'i', 35 }, { 'j', 36 },
	{ '+', 39 }, { '.', 40 }, { '1', 41 }, { '2', 42 }, { '3', 43 }, { '4', 44 }, { '5', 45 }, { '6', 46 },
	{ '7', 47 }, { '8', 48 }, { '9', 49 }, { 'N', 50 }, { 'S', 51 }, { 'P', 53 }, { 'K', 54 }, { 'G', 55 },
	{ '!', 90 }, { 'k', 100 }, { 'l', 101 }, { 'm', 102 }, { 'n', 103 }, { 'o', 104 }, { 'p', 105 }, { 'q', 106 },
	{ 'r', 107 }, { 's', 108 }, { 't', 109 }, { 'u', 110 }, { 'v', 111 }, { 'w', 112 }, { 'x', 113 }, { 'y', 114 },
	{ 'z', 115 }, { 'L', 116 }, { 'M', 117 }, { 'Q', 118 }, { 'R', 119 }, { '^', 121 }, { '?', 122 }, { 'X', 124 },
	{ '|', 125 }, { 'O', 126 }, { '-', 127 }, { '=', 128 }, { '~', 131 }, { '`', 135 }, { '@', 136 }, { ')', 137 },
	{ '(', 138 }, { '*', 139 }, { '&', 140 }, { '%', 141 }, { '$', 142 }, { '#', 143 }, { ']', 144 }, { '[', 145 },
	{ '{', 146 }, { '}', 147 }, { '<', 148 }, { '>', 149 }, { 0, 0 } };

// '^' followed by a character
constexpr char_table expand_text[] = {
	{ 's', 19 }, { 'S', 52 }, { 'E', 57 }, { 'F', 58 }, { 'G', 59 }, { 'H', 60 }, { 'I', 61 }, { 'J', 62 },
	{ 'T', 63 }, { 'U', 64 }, { 'V', 65 }, { 'W', 66 }, { '!', 91 }, { '1', 92 }, { '2', 93 }, { '3', 94 },
	{ '4', 95 }, { '6', 96 }, { '7', 97 }, { '8', 98 }, { '9', 99 }, { 'M', 123 }, { '-', 129 }, { '=', 130 },
	{ '*', 132 }, { '?', 133 }, { 0, 0 } };

// '@' followed by a name, matched as a prefix in this order
constexpr name_table convert_text[] = {
	{ "A-button", 1 }, { "B-button", 2 }, { "C-button", 3 }, { "D-button", 4 }, { "E-button", 5 }, { "F-button", 6 },
	{ "G-button", 7 }, { "H-button", 8 }, { "I-button", 9 }, { "J-button", 10 }, { "K-button", 11 }, { "L-button", 12 },
	{ "M-button", 13 }, { "N-button", 14 }, { "O-button", 15 }, { "P-button", 16 }, { "Q-button", 17 }, { "R-button", 18 },
	{ "S-button", 19 }, { "T-button", 20 }, { "U-button", 21 }, { "V-button", 22 }, { "W-button", 23 }, { "X-button", 24 },
	{ "Y-button", 25 }, { "Z-button", 26 }, { "decrease", 37 }, { "increase", 38 }, { "BALL", 45 }, { "start", 51 },
	{ "select", 52 }, { "punch", 53 }, { "kick", 54 }, { "guard", 55 }, { "L-punch", 57 }, { "M-punch", 58 },
	{ "S-punch", 59 }, { "L-kick", 60 }, { "M-kick", 61 }, { "S-kick", 62 }, { "3-kick", 63 }, { "3-punch", 64 },
	{ "2-kick", 65 }, { "2-punch", 66 }, { "custom1", 67 }, { "custom2", 68 }, { "custom3", 69 }, { "custom4", 70 },
	{ "custom5", 71 }, { "custom6", 72 }, { "custom7", 73 }, { "custom8", 74 }, { "up", 75 }, { "down", 76 },
	{ "left", 77 }, { "right", 78 }, { "lever", 79 }, { "nplayer", 80 }, { "1player", 81 }, { "2player", 82 },
	{ "3player", 83 }, { "4player", 84 }, { "5player", 85 }, { "6player", 86 }, { "7player", 87 }, { "8player", 88 },
	{ "-->", 90 }, { "==>", 91 }, { "hcb", 100 }, { "huf", 101 }, { "hcf", 102 }, { "hub", 103 },
	{ "qfd", 104 }, { "qdb", 105 }, { "qbu", 106 }, { "quf", 107 }, { "qbd", 108 }, { "qdf", 109 },
	{ "qfu", 110 }, { "qub", 111 }, { "fdf", 112 }, { "fub", 113 }, { "fuf", 114 }, { "fdb", 115 },
	{ "xff", 116 }, { "xbb", 117 }, { "dsf", 118 }, { "dsb", 119 }, { "AIR", 121 }, { "DIR", 122 },
	{ "MAX", 123 }, { "TAP", 124 }, { "jump", 125 }, { "hold", 126 }, { "air", 127 }, { "sit", 128 },
	{ "close", 129 }, { "away", 130 }, { "charge", 131 }, { "tap", 132 }, { "button", 133 }, { nullptr, 0 } };

// The search stops on the zero glyph and not on the key, so 0 also serves as the "not found"
// answer, even for a NUL character in the text.
int find_char(const char_table *table, char key) noexcept
{
	for (; table->glyph; ++table)
		if (table->key == key)
			return table->glyph;
	return 0;
}

} // anonymous namespace


std::string convert_command_glyph(std::string_view str)
{
	std::string result;
	// A two-byte sequence such as "_A" becomes one three-byte character, so the result can be
	// longer than the input; twice the size leaves room.
	result.reserve(str.size() * 2 + 2);
	char buf[8];
	while (!str.empty())
	{
		char32_t uchar;
		const int len = uchar_from_utf8(&uchar, str);
		// Input that cannot be decoded ends the conversion: what was converted so far is returned
		// and the rest is dropped.
		if (len <= 0)
			break;
		str.remove_prefix(len);

		// A marker at the very end of the text has nothing to name and is copied as it is.
		if ((uchar == '_' || uchar == '^') && !str.empty())
		{
			// A doubled marker stands for itself. Both characters are consumed, so "__A" gives the
			// plain text "_A" and no glyph.
			if (char32_t(str[0]) == uchar)
			{
				str.remove_prefix(1);
			}
			else if (const int g = find_char((uchar == '_') ? default_text : expand_text, str[0]); g)
			{
				// "_A" finds glyph 1 and gives U+E001; "_>" finds 149 and gives U+E095. With an
				// unknown character, as in "_Y", the marker is kept and the Y is read as ordinary
				// text in the next round.
				uchar = render_font::COMMAND_FIRST + g;
				str.remove_prefix(1);
			}
		}
		else if (uchar == '@')
		{
			for (const name_table *n = convert_text; n->name; ++n)
			{
				const std::size_t nlen = std::strlen(n->name);
				// The comparison is case-sensitive and needs no word end: "@AIR" and "@air" give
				// different glyphs, and "@upper" gives the glyph for "up" followed by "per".
				if (str.substr(0, nlen) == n->name)
				{
					uchar = render_font::COMMAND_FIRST + n->glyph;
					str.remove_prefix(nlen);
					break;
				}
			}
		}

		const int outlen = utf8_from_uchar(buf, sizeof(buf), uchar);
		if (outlen <= 0)
			break;
		result.append(buf, outlen);
	}
	return result;
}

void render_font::render_font_command_glyph()
{
	emu_file file(OPEN_FLAG_READ);
	// A true result here means failure, the reverse of the read and fill calls below.
	if (file.open_ram(font_uicmd14, font_uicmd14_size))
		return;

	std::uint8_t header[32];
	if (!read_cache_header(file, "render_font_command_glyph", header))
		return;
	// The count is stored with its high byte first: bytes 0, 0, 1, 4 give 260.
	const std::uint32_t count = (std::uint32_t(header[20]) << 24) | (std::uint32_t(header[21]) << 16) | (std::uint32_t(header[22]) << 8) | header[23];
	if (!read_cache_body(file, "render_font_command_glyph", count, m_rawdata_cmd))
		return;
	if (!fill_pages(m_glyphs_cmd, m_rawdata_cmd, count, "render_font_command_glyph"))
	{
		// Raw data and pages are dropped together, so a set that failed part way leaves no glyphs
		// behind.
		m_rawdata_cmd.clear();
		free_pages(m_glyphs_cmd);
		return;
	}
	// Height and offset are set only after everything has loaded; each early return above leaves
	// them as they were.
	m_height_cmd = (header[24] << 8) | header[25];
	// The cast restores the sign: bytes FF FE give -2, not 65534.
	m_yoffs_cmd = std::int16_t((header[26] << 8) | header[27]);
}
