// The UI font: the built-in glyphs, lookup and measuring, BDF parsing and
// the cache file, on a machine whose "fontpath" is a scratch folder.
#include "emu/render/font.h"

#include "emu/machine/emuopts.h"
#include "emu/media/fileio.h"
#include "emu/render.h"
#include "emu/render/manager.h"
#include "emu/state/save_machine_fixture.h"
#include "emu/machine/device_fixture.h"
#include "host/services/osd_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds real fonts from names, texts and images and checks their metrics, pixels and cache files.
// A test makes a font_rig, writes BDF text composed by bdf and glyph into the current folder, and
// opens it through font; source() then tells whether the glyphs came from the host, from parsed
// text or from a cached image. A first open parses the BDF and writes a .bdc beside it, and a
// second open reads that file, so opening a name twice is how the tests reach the cache. The
// parser tests skip the files: they empty a built-in font with clear_glyphs, then call
// set_bdf_text and load_bdf.
void no_devices(machine_config &, device_t &) { }

// Members are built in declaration order: the scratch folder first, because the font path "."
// refers to it, and the manager last, because it takes the running machine. Fonts are built on the
// manager, so they must be destroyed before the rig; declaring the rig first in a test ensures
// that.
struct font_rig
{
	font_rig() : machine(&no_devices, 0, "cdimono1", [] (emu_options &o) { o.set_value("fontpath", "."); }), manager(*machine.machine) { }
	savetest::scratch_dir dir;
	savetest::machine_rig machine;
	render_manager manager;

	std::unique_ptr<render_font> font(const char *name) { return std::make_unique<render_font>(manager, name); }
};

// Binary mode keeps each line end at one byte on every platform, so file lengths and offsets match
// the string. The stream closes on return, so a font can open the file straight away.
void write_file(const fs::path &path, const std::string &text)
{
	std::ofstream out(path, std::ios::binary);
	out << text;
}

// The fields go in as unchecked text, which lets a case pass a malformed encoding such as "65 66"
// or more rows than the box has. bbx holds width, height, x offset and y offset; each row is a
// string of hexadecimal digits.
std::string glyph(const std::string &encoding, const std::string &dwidth, const std::string &bbx, const std::vector<std::string> &rows)
{
	std::string s = "STARTCHAR g\nENCODING " + encoding + "\nSWIDTH 500 0\nDWIDTH " + dwidth + "\nBBX " + bbx + "\nBITMAP\n";
	for (const std::string &r : rows)
		s += r + "\n";
	return s + "ENDCHAR\n";
}

// The count is passed separately from the glyphs so that a test can make the two disagree. The
// font box is 8 by 10 with its bottom 2 below the baseline, which is why fonts made here report a
// pixel height of 10.
std::string bdf(const std::string &glyphs, int count, const std::string &props = "")
{
	return "STARTFONT 2.1\nFONT -test\nSIZE 10 75 75\nFONTBOUNDINGBOX 8 10 0 -2\n" + props
			+ "CHARS " + std::to_string(count) + "\n" + glyphs + "ENDFONT\n";
}

// a small font: A, B with advance 0 (not cached), a space, and a
// descender, default character A
std::string sample_bdf()
{
	// The shapes cover different placements: the space has an advance but an empty box, 103 starts
	// at -2, the very bottom of the cell, and 9999 is offset in both directions.
	return bdf(glyph("65", "6 0", "5 7 0 0", { "70", "88", "88", "F8", "88", "88", "88" })
			+ glyph("66", "0 0", "2 2 0 0", { "C0", "C0" })
			+ glyph("32", "3 0", "0 0 0 0", {})
			+ glyph("103", "5 0", "4 6 0 -2", { "70", "90", "90", "70", "10", "E0" })
			+ glyph("9999", "7 0", "6 3 1 4", { "FC", "84", "FC" }), 5,
			"STARTPROPERTIES 1\nDEFAULT_CHAR 65\nENDPROPERTIES\n");
}

// Rows are joined without their padding, so bitmaps that differ only in row stride compare equal.
std::vector<std::uint32_t> pixels(const bitmap_argb32 &b)
{
	std::vector<std::uint32_t> result;
	for (int y = 0; y < b.height(); y++)
		for (int x = 0; x < b.width(); x++)
			result.push_back(b.pix(y, x));
	return result;
}

// a glyph of the text font and the same glyph read back from the cache
void expect_same_glyph(render_font &text, render_font &cached, char32_t ch)
{
	render_font::glyph &a = text.get_char(ch);
	render_font::glyph &b = cached.get_char(ch);
	// Since C++20 a char32_t cannot be written to a narrow stream, so the messages use a plain
	// number.
	const unsigned c = ch;
	EXPECT_EQ(a.width, b.width) << c;
	EXPECT_EQ(a.xoffs, b.xoffs) << c;
	EXPECT_EQ(a.yoffs, b.yoffs) << c;
	EXPECT_EQ(a.bmwidth, b.bmwidth) << c;
	EXPECT_EQ(a.bmheight, b.bmheight) << c;
	EXPECT_EQ(pixels(a.bitmap), pixels(b.bitmap)) << c;
}

// A host font that knows one name and draws only 'A'.
class host_font : public osd_font
{
public:
	// The counter belongs to the test, because the font object itself is handed over in a
	// unique_ptr and is out of the test's reach afterwards.
	explicit host_font(int &asked) : m_asked(asked) { }
	bool open(std::string const &font_path, std::string_view name, int &height) override
	{
		(void)font_path;
		height = 12;
		return name == "hostfont";
	}
	void close() override { }
	bool get_bitmap(char32_t chnum, bitmap_argb32 &bitmap, std::int32_t &width, std::int32_t &xoffs, std::int32_t &yoffs) override
	{
		// Counted before the refusal below, so requests for glyphs that cannot be drawn show up
		// too.
		++m_asked;
		if (chnum != 'A')
			return false;
		// The bitmap is 3 wide while the advance is 7, so the test can tell the two widths apart.
		bitmap.allocate(3, 12);
		bitmap.fill(0xffffffff);
		width = 7;
		xoffs = 1;
		yoffs = -2;
		return true;
	}

private:
	int &m_asked;
};

} // anonymous namespace

TEST(RenderFont, HostFontFirst)
{
	font_rig r;
	int asked = 0;
	// The factory must be in place before the font is built, because the constructor already
	// settles the source.
	r.machine.osd.make_font = [&asked] { return std::make_unique<host_font>(asked); };
	auto f = r.font("hostfont");
	ASSERT_EQ(render_font::format::OSD, f->source());
	EXPECT_EQ(12, f->pixel_height());
	EXPECT_FLOAT_EQ(1.0f / 12.0f, f->scale());
	render_font::glyph &a = f->get_char('A');
	EXPECT_EQ(7, a.width);
	EXPECT_EQ(1, a.xoffs);
	EXPECT_EQ(3, a.bmwidth);
	EXPECT_NE(nullptr, a.texture);
	// a glyph the host cannot draw is asked for once
	EXPECT_EQ(-1, f->get_char('B').bmwidth);
	EXPECT_EQ(nullptr, f->get_char('B').texture);
	// One request for 'A' and one for 'B', although 'B' was looked up twice: the failure is
	// remembered as a bitmap width of -1.
	EXPECT_EQ(2, asked);
	// command glyphs at nine tenths of the scaled size
	EXPECT_EQ(int(14 * (12.0f / 14.0f * 0.9f) + 0.5f), f->get_char(0xE001).bmheight);
	// a name the host does not know goes on to the BDF files and the built-in font
	EXPECT_EQ(render_font::format::CACHED, r.font("other.bdf")->source());
}

TEST(RenderFont, BuiltInFontWhenNoneOrMissing)
{
	font_rig r;
	// No name, a file that does not exist, and the default name without a ui.bdf in the folder all
	// lead to the built-in font. The cast gives the list a single element type, which a bare
	// nullptr beside string literals would not.
	for (const char *name : { static_cast<const char *>(nullptr), "missing.bdf", "default" })
	{
		auto f = r.font(name);
		EXPECT_EQ(11, f->pixel_height()) << (name ? name : "null");
		EXPECT_FLOAT_EQ(1.0f / 11.0f, f->scale());
		EXPECT_EQ(0xAD, f->default_char());
		// The built-in font is itself stored as a cache image, so it reports CACHED although no
		// file was read from the folder.
		EXPECT_EQ(render_font::format::CACHED, f->source());
		EXPECT_EQ(14, f->command_height());
		EXPECT_EQ(-2, f->command_yoffset());
	}
}

TEST(RenderFont, DefaultNameLoadsUiBdfAndCachesIt)
{
	font_rig r;
	write_file("ui.bdf", sample_bdf());
	for (const char *name : { "DEFAULT", "default" })
	{
		// Without this the second name would find the cache written by the first pass and report
		// CACHED. On the first pass there is nothing to remove, which is not an error.
		fs::remove("ui.bdc");
		auto f = r.font(name);
		EXPECT_EQ(render_font::format::TEXT, f->source()) << name;
		EXPECT_EQ(10, f->pixel_height());
		EXPECT_EQ(65, f->default_char());
		EXPECT_TRUE(fs::exists("ui.bdc"));
	}
	EXPECT_EQ(render_font::format::CACHED, r.font("default")->source());
}

TEST(RenderFont, LookupFallbacksAndWidths)
{
	font_rig r;
	auto f = r.font(nullptr);
	// beyond Unicode and in a missing page: the default character
	EXPECT_FLOAT_EQ(f->char_width(11.0f, 1.0f, 0xAD), f->char_width(11.0f, 1.0f, 0x110000));
	EXPECT_FLOAT_EQ(f->char_width(11.0f, 1.0f, 0xAD), f->char_width(11.0f, 1.0f, 0x4E00));
	// a populated page without that character: advance -1, nothing drawn
	EXPECT_FLOAT_EQ(-2.0f / 11.0f * 0.5f, f->char_width(2.0f, 0.5f, 0x01));
	render_bounds b{ 0.1f, 0.2f, 0, 0 };
	EXPECT_EQ(nullptr, f->get_char_texture_and_bounds(1.0f, 1.0f, 0x01, b));

	// a drawn glyph: its box scaled by height and aspect, the cell's full height
	render_bounds m{ 1.0f, 2.0f, 0, 0 };
	EXPECT_NE(nullptr, f->get_char_texture_and_bounds(22.0f, 0.5f, 'M', m));
	EXPECT_FLOAT_EQ(1.0f, m.x0);
	// M is 5 pixels wide. Height 22 doubles the 11-pixel font and aspect 0.5 halves the width
	// again, so the box is 5 wide and ends at 6.
	EXPECT_FLOAT_EQ(1.0f + 5.0f * 2.0f * 0.5f, m.x1);
	EXPECT_FLOAT_EQ(2.0f, m.y0);
	// The bottom comes from the requested height, 2 + 22, and not from the rows that M itself
	// fills.
	EXPECT_FLOAT_EQ(24.0f, m.y1);

	// without a default character
	write_file("nodef.bdf", bdf(glyph("65", "6 0", "5 1 0 0", { "F8" }), 1));
	auto g = r.font("nodef.bdf");
	ASSERT_EQ(render_font::format::TEXT, g->source());
	// With nothing to fall back on, the undefined glyph's advance of -1 is scaled like any other:
	// -1 * 1/10 * 3 * 2 = -0.6. Callers that add up widths can therefore meet a negative one.
	EXPECT_FLOAT_EQ(-1.0f * g->scale() * 3.0f * 2.0f, g->char_width(3.0f, 2.0f, 0x110000));

	// invalid UTF-8 ends the measured text
	EXPECT_FLOAT_EQ(f->string_width(1.0f, 1.0f, "AB"), f->string_width(1.0f, 1.0f, "AB\xff" "CD"));
	// 0xC3 opens a two-byte sequence that the end of the text cuts short, so it adds no width.
	EXPECT_FLOAT_EQ(f->utf8string_width(1.0f, 1.0f, "AB"), f->utf8string_width(1.0f, 1.0f, "AB\xc3"));
	EXPECT_FLOAT_EQ(0.0f, f->string_width(1.0f, 1.0f, ""));
	EXPECT_FLOAT_EQ((6.0f + 6.0f) / 11.0f, f->string_width(1.0f, 1.0f, "AB"));
}

TEST(RenderFont, SpaceHasNoTextureAndClearsTheScaledBitmap)
{
	font_rig r;
	auto f = r.font(nullptr);
	render_font::glyph &space = f->get_char(' ');
	EXPECT_EQ(4, space.width);
	EXPECT_EQ(0, space.bmwidth);
	EXPECT_EQ(0, space.bmheight);
	render_bounds b{ 0.25f, 0.5f, 0, 0 };
	// The null texture says there is nothing to draw, but the bounds are still filled in: no
	// width, and the full height of 0.1 below 0.5.
	EXPECT_EQ(nullptr, f->get_char_texture_and_bounds(0.1f, 1.0f, ' ', b));
	EXPECT_FLOAT_EQ(0.25f, b.x0);
	EXPECT_FLOAT_EQ(0.25f, b.x1);
	EXPECT_FLOAT_EQ(0.6f, b.y1);

	bitmap_argb32 dest(20, 20);
	// A non-zero pattern, so that the zeros found later prove the call wrote them.
	dest.fill(0x12345678);
	rectangle bounds;
	f->get_scaled_bitmap_and_bounds(dest, 11.0f, 1.0f, ' ', bounds);
	EXPECT_EQ(0, bounds.min_y);
	// Bounds are inclusive, so 11 rows end at 10.
	EXPECT_EQ(10, bounds.max_y);
	// All 400 pixels are checked: the whole bitmap is cleared, not just the 11 rows inside the
	// bounds.
	for (std::uint32_t p : pixels(dest))
		ASSERT_EQ(0u, p);
}

TEST(RenderFont, ScaledBitmapTooSmallIsLeftAlone)
{
	font_rig r;
	auto f = r.font(nullptr);
	// At height 22 the M needs 10 by 22 pixels. The 30 rows would do, but 3 columns are too few,
	// so nothing is drawn. The bounds still report the full size, which tells a caller how large
	// the bitmap has to be.
	bitmap_argb32 dest(3, 30);
	dest.fill(0x12345678);
	rectangle bounds;
	f->get_scaled_bitmap_and_bounds(dest, 22.0f, 1.0f, 'M', bounds);
	EXPECT_EQ(0, bounds.min_x);
	EXPECT_EQ(9, bounds.max_x); // 5 pixels wide at twice the size
	EXPECT_EQ(21, bounds.max_y);
	for (std::uint32_t p : pixels(dest))
		ASSERT_EQ(0x12345678u, p);

	// large enough: the glyph's pixels arrive at the top left
	bitmap_argb32 big(40, 40);
	big.fill(0);
	f->get_scaled_bitmap_and_bounds(big, 11.0f, 1.0f, 'M', bounds);
	EXPECT_EQ(4, bounds.max_x);
	// The shift leaves the alpha, and pix takes the row first: this is row 2, column 0.
	EXPECT_GE(big.pix(2, 0) >> 24, 0x80u); // M's left stem, top row
	// Column 10 lies to the right of the 5 columns that M covers at its natural size.
	EXPECT_EQ(0u, big.pix(2, 10) >> 24);
}

TEST(RenderFont, CommandGlyphScaledToTheFontHeight)
{
	font_rig r;
	auto f = r.font(nullptr);
	render_font::glyph &g = f->get_char(0xE001);
	EXPECT_EQ(-1, g.yoffs);          // -2 * 11/14 + 0.5, truncated
	EXPECT_EQ(11, g.bmheight);       // 14 * 11/14 + 0.5
	// 11 * 11/14 + 0.5 is 9.14, which truncates to 9.
	EXPECT_EQ(int(11 * 11.0f / 14.0f + 0.5f), g.bmwidth); // the button is 11 wide, advance 12
	// 12 * 11/14 + 0.5 is 9.93 and also truncates to 9, so at this height the bitmap is as wide as
	// the advance.
	EXPECT_EQ(int(12 * 11.0f / 14.0f + 0.5f), g.width);
	ASSERT_TRUE(g.bitmap.valid());
	EXPECT_EQ(11, g.bitmap.height());
	EXPECT_NE(nullptr, g.texture);
	// every command code point has a glyph with an advance of 2 to 13 at
	// its own height
	write_file("h14.bdf", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 14 0 -2\nCHARS 1\n" + glyph("65", "6 0", "5 1 0 0", { "F8" }) + "ENDFONT\n");
	// A font 14 pixels high matches the command glyphs' own height, so the scale is 1 and the loop
	// sees their unscaled sizes.
	auto h = r.font("h14.bdf");
	for (char32_t ch = 0xE000; ch <= 0xE095; ch++)
	{
		render_font::glyph &c = h->get_char(ch);
		EXPECT_GE(c.width, 2) << std::hex << unsigned(ch);
		EXPECT_LE(c.width, 13) << std::hex << unsigned(ch);
		EXPECT_EQ(14, c.bmheight) << std::hex << unsigned(ch);
		EXPECT_EQ(0, c.xoffs);
		EXPECT_EQ(-1, c.yoffs); // -2 + 0.5, truncated toward zero
	}
}

TEST(RenderFont, BuiltInFontCoversTheUiCharacters)
{
	font_rig r;
	auto f = r.font(nullptr);
	std::vector<char32_t> chars;
	// Printable ASCII, the upper half of Latin-1 and the ellipsis are collected; the control codes
	// from 0x7F to 0x9F between the two ranges are left out.
	for (char32_t c = 0x20; c <= 0x7E; c++)
		chars.push_back(c);
	for (char32_t c = 0xA0; c <= 0xFF; c++)
		chars.push_back(c);
	chars.push_back(0x2026);
	for (char32_t c : chars)
	{
		render_font::glyph &g = f->get_char(c);
		EXPECT_GT(g.width, 0) << std::hex << unsigned(c);
		// The space and the no-break space have no pixels, so they have no texture or box to
		// check.
		if (c != 0x20 && c != 0xA0)
		{
			EXPECT_NE(nullptr, g.texture) << std::hex << unsigned(c);
			// The sum is the glyph's top edge above the baseline. An 11-pixel cell that starts at
			// -2 ends at 9.
			EXPECT_LE(g.bmheight + g.yoffs, 9) << std::hex << unsigned(c);  // inside the cell
			EXPECT_GE(g.yoffs, -2) << std::hex << unsigned(c);
		}
	}
}

// ---------------------------------------------------------------------------
// BDF parsing

TEST(RenderFontBdf, ParseTable)
{
	font_rig r;
	// A null error on a failing case means that just one message is expected, whatever its
	// wording.
	struct bdf_case
	{
		const char *name;
		std::string text;
		bool ok;
		const char *error;
	};
	// One row of 8 pixels takes exactly two digits. Cases that reuse this glyph vary something
	// outside it.
	const std::string a8 = glyph("65", "6 0", "8 1 0 0", { "FF" });
	// The cases probe both sides of each limit. Nine pixels need two bytes, so 4 digits pass while
	// 3 and 5 are refused. A y offset of 32767 passes and 32768 does not. Encoding 1114112 is one
	// past the last Unicode code point: that glyph is dropped, yet the font loads and the glyph
	// still counts towards CHARS.
	const bdf_case cases[] = {
		{ "empty", "", false, "render_font::load_bdf: expected STARTFONT\n" },
		{ "one encoding", bdf(a8, 1), true, nullptr },
		{ "encoding pair", bdf(glyph("-1 65", "6 0", "8 1 0 0", { "FF" }), 1), true, nullptr },
		{ "encoding -1", bdf(glyph("-1", "6 0", "8 1 0 0", { "FF" }), 1), false, "render_font::load_bdf: failed to parse glyph encoding \"-1\"\n" },
		{ "encoding 65 66", bdf(glyph("65 66", "6 0", "8 1 0 0", { "FF" }), 1), false, "render_font::load_bdf: failed to parse glyph encoding \"65 66\"\n" },
		{ "beyond unicode", bdf(glyph("1114112", "6 0", "8 1 0 0", { "FF" }), 1), true, nullptr },
		{ "width 9, 4 digits", bdf(glyph("65", "6 0", "9 1 0 0", { "FF80" }), 1), true, nullptr },
		{ "width 9, 3 digits", bdf(glyph("65", "6 0", "9 1 0 0", { "FF8" }), 1), false, "render_font::load_bdf: incorrect length for bitmap line \"FF8\"\n" },
		{ "width 9, 5 digits", bdf(glyph("65", "6 0", "9 1 0 0", { "FF800" }), 1), false, "render_font::load_bdf: incorrect length for bitmap line \"FF800\"\n" },
		{ "letter G", bdf(glyph("65", "6 0", "8 1 0 0", { "0G" }), 1), true, nullptr },
		{ "bad character", bdf(glyph("65", "6 0", "8 1 0 0", { "0-" }), 1), false, "render_font::load_bdf: found invalid character in bitmap line \"0-\"\n" },
		{ "too many properties", bdf(a8, 1, "STARTPROPERTIES 2\nA 1\nB 2\nC 3\nENDPROPERTIES\n"), false, "render_font::load_bdf: incorrect number of properties 3\n" },
		{ "second BBX", bdf("STARTCHAR a\nENCODING 65\nDWIDTH 6 0\nBBX 8 1 0 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n", 1), false, nullptr },
		{ "no bounding box", "STARTFONT 2.1\nCHARS 1\n" + a8 + "ENDFONT\n", false, "render_font::load_bdf: no bounding box found\n" },
		{ "huge font", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 1025 0 0\nCHARS 1\n" + a8 + "ENDFONT\n", false, "render_font::load_bdf: bounding box is invalid\n" },
		{ "huge glyph", bdf(glyph("65", "6 0", "8 1025 0 0", {}), 1), false, "render_font::load_bdf: black pixel box is invalid\n" },
		// offsets and advances must fit the cache's 16-bit fields
		{ "font y offset INT_MAX", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 10 0 2147483647\nCHARS 1\n" + a8 + "ENDFONT\n", false, "render_font::load_bdf: bounding box is invalid\n" },
		{ "font y offset -32769", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 10 0 -32769\nCHARS 1\n" + a8 + "ENDFONT\n", false, "render_font::load_bdf: bounding box is invalid\n" },
		{ "font y offset 32767", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 10 0 32767\nCHARS 1\n" + a8 + "ENDFONT\n", true, nullptr },
		{ "font y offset 32768", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 10 0 32768\nCHARS 1\n" + a8 + "ENDFONT\n", false, "render_font::load_bdf: bounding box is invalid\n" },
		{ "glyph y offset INT_MAX", bdf(glyph("65", "6 0", "8 1 0 2147483647", { "FF" }), 1), false, "render_font::load_bdf: black pixel box is invalid\n" },
		{ "glyph y offset 32768", bdf(glyph("65", "6 0", "8 1 0 32768", { "FF" }), 1), false, "render_font::load_bdf: black pixel box is invalid\n" },
		{ "glyph x offset -32769", bdf(glyph("65", "6 0", "8 1 -32769 0", { "FF" }), 1), false, "render_font::load_bdf: black pixel box is invalid\n" },
		{ "advance 65536", bdf(glyph("65", "65536 0", "8 1 0 0", { "FF" }), 1), false, "render_font::load_bdf: pixel width is invalid\n" },
		{ "wrong count", bdf(a8, 2), false, "render_font::load_bdf: incorrect character count 1\n" },
		{ "line count", bdf(glyph("65", "6 0", "8 2 0 0", { "FF" }), 1), false, "render_font::load_bdf: incorrect number of bitmap lines 1\n" },
		{ "no end", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 10 0 -2\nCHARS 1\n", false, "render_font::load_bdf: end of font not found\n" },
		{ "no width", bdf("STARTCHAR a\nENCODING 65\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n", 1), false, "render_font::load_bdf: glyph has no pixel width\n" },
	};
	for (const bdf_case &c : cases)
	{
		auto f = r.font(nullptr);
		// The built-in 'A' also has an advance of 6, so a glyph left behind would satisfy the
		// width check below without any parsing.
		f->clear_glyphs();
		f->set_bdf_text(c.text);
		// Capturing starts after the font is built, so the messages come from load_bdf alone.
		devtest::capture_output out;
		EXPECT_EQ(c.ok, f->load_bdf()) << c.name;
		const auto errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		if (c.ok)
		{
			EXPECT_TRUE(errors.empty()) << c.name;
		}
		else
		{
			// An assertion, because the text check below reads errors[0].
			ASSERT_EQ(1u, errors.size()) << c.name;
		}
		if (c.error)
		{
			EXPECT_EQ(c.error, errors[0]) << c.name;
		}
		if (c.ok)
		{
			// This case loads without an error but leaves 'A' undefined, hence the width of -1.
			const bool stored = std::string(c.name) != "beyond unicode";
			EXPECT_EQ(stored ? 6 : -1, f->get_char(0x41).width) << c.name;
		}
	}
}

TEST(RenderFontBdf, ExpandsBitmapLines)
{
	font_rig r;
	auto f = r.font(nullptr);
	f->clear_glyphs();
	// G is no hexadecimal digit, but the parser accepts it and sets all four pixels, as F would.
	// 'B' is 9 pixels wide, so its row crosses a byte boundary and is wider than the font box.
	f->set_bdf_text(bdf(glyph("65", "6 0", "8 2 0 0", { "0G", "A5" }) + glyph("66", "9 0", "9 1 0 -2", { "FF80" }), 2));
	ASSERT_TRUE(f->load_bdf());
	render_font::glyph &g = f->get_char('A');
	ASSERT_TRUE(g.bitmap.valid());
	// the cell is 10 rows, its bottom 2 below the baseline: rows 6 and 7
	const std::uint32_t on = 0xffffffff, off = 0x00ffffff;
	const std::uint32_t row6[] = { off, off, off, off, on, on, on, on };
	const std::uint32_t row7[] = { on, off, on, off, off, on, off, on };
	for (int x = 0; x < 8; x++)
	{
		EXPECT_EQ(row6[x], g.bitmap.pix(6, x)) << x;
		EXPECT_EQ(row7[x], g.bitmap.pix(7, x)) << x;
		// Row 5 is above the glyph's box and stays 0, whereas an unset pixel inside the box is
		// white with zero alpha.
		EXPECT_EQ(0u, g.bitmap.pix(5, x)) << x;
	}
	// An offset of -2 equals the cell's own, so the single row lands at the bottom, row 9.
	render_font::glyph &b = f->get_char('B');
	for (int x = 0; x < 9; x++)
		EXPECT_EQ(on, b.bitmap.pix(9, x)) << x;
}

// Offsets at the ends of the cache's 16-bit range: glyphs are placed in the
// cell (or left out of it) and survive the cache; one past them the font is
// refused and the built-in one is used.
TEST(RenderFontBdf, OffsetsAtTheCacheLimits)
{
	font_rig r;
	// The font and 'A' share the largest offset, 32767, so their difference is 0. 'B' has the
	// smallest value in both directions. The advance 65535 is the largest that a 16-bit field can
	// hold.
	write_file("edge.bdf", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 10 0 32767\nCHARS 2\n"
			+ glyph("65", "65535 0", "8 1 0 32767", { "FF" })
			+ glyph("66", "6 0", "8 1 -32768 -32768", { "FF" }) + "ENDFONT\n");
	auto text = r.font("edge.bdf");
	ASSERT_EQ(render_font::format::TEXT, text->source());
	EXPECT_EQ(32767, text->yoffset());
	// A's one row sits in the cell's bottom row; B's lies far below the cell
	const render_font::glyph &a = text->get_char('A');
	ASSERT_TRUE(a.bitmap.valid());
	for (int x = 0; x < 8; x++)
	{
		EXPECT_EQ(0xffffffffU, a.bitmap.pix(9, x)) << x;
		EXPECT_EQ(0u, a.bitmap.pix(8, x)) << x;
	}
	const render_font::glyph &b = text->get_char('B');
	ASSERT_TRUE(b.bitmap.valid());
	// 8 by 10 zero pixels: a glyph wholly outside the cell keeps an empty bitmap of the cell's
	// size instead of becoming undefined.
	EXPECT_EQ(std::vector<std::uint32_t>(80, 0), pixels(b.bitmap));

	auto cached = r.font("edge.bdf");
	ASSERT_EQ(render_font::format::CACHED, cached->source());
	EXPECT_EQ(32767, cached->yoffset());
	for (char32_t ch : { U'A', U'B' })
		expect_same_glyph(*text, *cached, ch);

	write_file("far.bdf", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 10 0 2147483647\nCHARS 1\n"
			+ glyph("65", "4 0", "4 1 0 0", { "F0" }) + "ENDFONT\n");
	// Must exist before the font is built, since the constructor does the loading and prints the
	// message.
	devtest::capture_output out;
	auto far = r.font("far.bdf");
	EXPECT_EQ(std::vector<std::string>{ "render_font::load_bdf: bounding box is invalid\n" }, out.on(OSD_OUTPUT_CHANNEL_ERROR));
	// Height and offset are the built-in font's, so nothing of the refused one remains.
	EXPECT_EQ(11, far->pixel_height());
	EXPECT_EQ(-2, far->yoffset());
	EXPECT_FALSE(fs::exists("far.bdc"));
	EXPECT_NE(nullptr, far->get_char('A').texture);
}

// ---------------------------------------------------------------------------
// the cache file

TEST(RenderFontCache, RoundTripKeepsEveryGlyph)
{
	font_rig r;
	write_file("s.bdf", sample_bdf());
	auto text = r.font("s.bdf");
	ASSERT_EQ(render_font::format::TEXT, text->source());
	ASSERT_TRUE(fs::exists("s.bdc"));
	auto cached = r.font("s.bdf");
	ASSERT_EQ(render_font::format::CACHED, cached->source());
	EXPECT_EQ(text->pixel_height(), cached->pixel_height());
	EXPECT_EQ(text->yoffset(), cached->yoffset());
	EXPECT_EQ(text->default_char(), cached->default_char());

	// An ordinary glyph, one without pixels, one below the baseline and one with an x offset.
	for (char32_t ch : { U'A', U' ', U'g', char32_t(9999) })
		expect_same_glyph(*text, *cached, ch);
	// advance 0 is not cached: its page holds others, so it is undefined
	EXPECT_EQ(0, text->get_char('B').width);
	EXPECT_EQ(-1, cached->get_char('B').width);
}

TEST(RenderFontCache, StaleOrShortCachesAreRegenerated)
{
	font_rig r;
	const std::string text = sample_bdf();
	write_file("s.bdf", text);
	r.font("s.bdf");
	// The intact cache is kept for comparison with the regenerated one.
	const auto good = savetest::file_bytes("s.bdc");
	ASSERT_FALSE(good.empty());

	// cut bits: the table is whole, the glyphs are not
	{
		// The block closes the stream, so the shortened file is on disk before the font opens it.
		std::ofstream out("s.bdc", std::ios::binary);
		out.write(reinterpret_cast<const char *>(good.data()), good.size() - 2);
	}
	{
		devtest::capture_output out;
		EXPECT_EQ(render_font::format::TEXT, r.font("s.bdf")->source());
		const auto verbose = out.on(OSD_OUTPUT_CHANNEL_VERBOSE);
		ASSERT_FALSE(verbose.empty());
		EXPECT_EQ("render_font::load_cached: BDC file too small to hold all glyphs\n", verbose[0]);
	}
	// The font rebuilt from text writes the same bytes again, so regeneration is repeatable.
	EXPECT_EQ(good, savetest::file_bytes("s.bdc"));

	// another length, then another first kilobyte: ignored and rewritten
	write_file("s.bdf", text + "\n");
	// The text is one byte longer, which is enough to reject the cache. The CACHED result on the
	// next line shows that a new one replaced it.
	EXPECT_EQ(render_font::format::TEXT, r.font("s.bdf")->source());
	EXPECT_EQ(render_font::format::CACHED, r.font("s.bdf")->source());
	std::string edited = text + "\n";
	// Index 12 is the last digit of the first line. The length stays the same, so only the content
	// can give the change away.
	edited[12] = '3'; // STARTFONT 2.1 -> 2.3
	write_file("s.bdf", edited);
	EXPECT_EQ(render_font::format::TEXT, r.font("s.bdf")->source());

	// past the first kilobyte at equal length, the old cache stays in use
	std::string padded = bdf(std::string(1100, '\n') + glyph("65", "6 0", "5 1 0 0", { "F8" }), 1);
	// The 1100 blank lines push the glyph beyond the first 1024 bytes, the part of the text that
	// is compared.
	write_file("p.bdf", padded);
	EXPECT_EQ(6, r.font("p.bdf")->get_char('A').width);
	const std::size_t at = padded.find("DWIDTH 6");
	ASSERT_GT(at, 1024u);
	// Offset 7 skips "DWIDTH " and reaches the digit, so the file keeps its length.
	padded[at + 7] = '7';
	write_file("p.bdf", padded);
	auto kept = r.font("p.bdf");
	EXPECT_EQ(render_font::format::CACHED, kept->source());
	// The file now says 7 but the cached 6 is served: an edit like this takes effect only once the
	// cache is removed.
	EXPECT_EQ(6, kept->get_char('A').width);
}

TEST(RenderFontCache, CacheNames)
{
	// A .bdf ending in any case is replaced by .bdc, and other names get .bdc added. ".bdf" alone
	// has no stem in front of the ending, so it counts as a plain name.
	const std::pair<const char *, const char *> cases[] = {
		{ "ui.bdf", "ui.bdc" }, { "x.BDF", "x.bdc" }, { "font", "font.bdc" }, { ".bdf", ".bdf.bdc" }, { "a.BdF", "a.bdc" },
	};
	for (const auto &[name, cache] : cases)
		EXPECT_EQ(cache, render_font::cache_name(name)) << name;
}

TEST(RenderFontCache, FailedWriteLeavesNoFileAndStillLoads)
{
	font_rig r;
	write_file("s.bdf", sample_bdf());
	fs::create_directory("s.bdc"); // the finished file cannot take its name
	auto f = r.font("s.bdf");
	EXPECT_EQ(render_font::format::TEXT, f->source());
	EXPECT_EQ(6, f->get_char('A').width);
	std::vector<std::string> names;
	// The listing would show a partly written cache file left under some other name.
	for (const auto &e : fs::directory_iterator("."))
		names.push_back(e.path().filename().string());
	// Directory iteration has no specified order, so the names are sorted before the comparison.
	std::sort(names.begin(), names.end());
	EXPECT_EQ((std::vector<std::string>{ "s.bdc", "s.bdf" }), names);
	EXPECT_TRUE(fs::is_directory("s.bdc"));
}

TEST(RenderFontCache, BuiltInImagesIgnoreTheirSourceFields)
{
	font_rig r;
	auto f = r.font(nullptr);
	// A copy, so that the two fields can be changed without touching the built-in image.
	std::vector<std::uint8_t> image(font_uismall, font_uismall + font_uismall_size);
	image[15] = 0x55; // a source length
	image[19] = 0x66; // a source hash
	emu_file file(OPEN_FLAG_READ);
	ASSERT_FALSE(file.open_ram(image.data(), std::uint32_t(image.size())));
	f->clear_glyphs();
	// A length and hash of 0 ask for no match, so the altered fields do not matter.
	EXPECT_TRUE(f->load_cached(file, 0, 0));
	EXPECT_EQ(11, f->pixel_height());
	// The first load moved the read position, so the image has to be rewound.
	file.seek(0, SEEK_SET);
	// With a non-zero length the source is compared, and hash 0 does not match the altered field.
	EXPECT_FALSE(f->load_cached(file, 0x55, 0));
}

TEST(RenderFontCache, BdfCommandCodePointsDrawTheCommandGlyphs)
{
	font_rig r;
	// 57345 is 0xE001. The 1 by 1 glyph given for it here must lose to the command glyph, which at
	// a height of 10 measures 10 rows by 8 columns (11 * 10/14 + 0.5 = 8.36).
	write_file("c.bdf", bdf(glyph("57345", "3 0", "1 1 0 0", { "80" }) + glyph("65", "6 0", "5 1 0 0", { "F8" }), 2));
	// The first pass parses the text and the second reads the cache, so the rule is checked on
	// both paths.
	for (int pass = 0; pass < 2; pass++)
	{
		auto f = r.font("c.bdf");
		render_font::glyph &g = f->get_char(0xE001);
		EXPECT_EQ(int(14 * 10.0f / 14.0f + 0.5f), g.bmheight) << pass;
		EXPECT_EQ(int(11 * 10.0f / 14.0f + 0.5f), g.bmwidth) << pass;
	}
}
