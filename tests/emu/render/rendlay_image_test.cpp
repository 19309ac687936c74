// Image and reel components: pictures from files and from the layout's own
// data, the placeholder, SVG scaling and the shared rasteriser; reels and
// the symbols they show.
#include "emu/render/rendlay_component.h"

#include "emu/machine/device_fixture.h"
#include "emu/render.h"
#include "emu/render/font.h"
#include "emu/render/utils.h"
#include "util/files/core_file.h"
#include "util/formats/png.h"

#include "layout_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using strings = std::vector<std::string>;

// Fixture for tests that load pictures from disk. It owns a temporary folder, writes PNG and SVG
// files there, and builds layout elements whose relative file names are looked up in it.
class LayoutPicture : public laytest::Layout
{
protected:
	// The folder is made once per suite. LayoutReel inherits this, so its suite creates and
	// removes the same path again, and no test may rely on pictures written by another suite.
	static void SetUpTestSuite()
	{
		Layout::SetUpTestSuite();
		// The process id keeps test programs running at the same time out of each other's folder.
		s_dir = std::filesystem::temp_directory_path() / ("kiro_layout_pictures_" + std::to_string(::getpid()));
		std::filesystem::create_directories(s_dir);
	}

	static void TearDownTestSuite()
	{
		// With an error code remove_all doesn't throw, so a folder that can't be removed won't
		// fail the suite.
		std::error_code ec;
		std::filesystem::remove_all(s_dir, ec);
		Layout::TearDownTestSuite();
	}

	static void write_png(const std::string &name, const bitmap_argb32 &bm)
	{
		util::core_file::ptr f;
		// The calls return an error value that is false on success. ASSERT leaves just this
		// helper, so the calling test carries on after a failure here.
		ASSERT_FALSE(util::core_file::open((s_dir / name).string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, f));
		ASSERT_FALSE(util::png_write_bitmap(*f, nullptr, bm, 0, nullptr));
	}

	static void write_text(const std::string &name, const std::string &text)
	{
		util::core_file::ptr f;
		// Without a byte order mark the file begins with the text itself.
		ASSERT_FALSE(util::core_file::open((s_dir / name).string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_NO_BOM, f));
		f->puts(text);
	}

	static bitmap_argb32 uniform(int w, int h, std::uint32_t colour)
	{
		bitmap_argb32 bm(w, h);
		bm.fill(colour);
		return bm;
	}

	// the document lies in the pictures' folder
	layout_element &in_dir(const std::string &components)
	{
		return make_element(components, nullptr, s_dir.string().c_str());
	}

	template <typename T>
	static T &first(layout_element &elem, std::size_t i = 0)
	{
		// at() throws on a bad index and a component of another kind throws below, so a wrong test
		// document fails with a message and not through a null pointer. The reference is to an
		// object the element owns.
		T *const comp = dynamic_cast<T *>(elem.components().at(i).get());
		if (!comp)
			throw std::runtime_error("not that kind");
		return *comp;
	}

	static inline std::filesystem::path s_dir;
};

// Recognises the picture used when loading fails: 100 by 100 pixels, clear, with white diagonals
// 25 pixels apart.
bool is_placeholder(const bitmap_argb32 &bm)
{
	if ((bm.width() != 100) || (bm.height() != 100))
		return false;
	for (int y = 0; y < 100; ++y)
		for (int x = 0; x < 100; ++x)
		{
			// At x = 25, y = 0 the term is 75 and the pixel must be white; at x = 1, y = 0 it is
			// 99, remainder 24, and the pixel must be clear.
			const bool diagonal = ((y - x + 100) % 25) == 0;
			if (bm.pix(y, x) != (diagonal ? 0xffffffffU : 0U))
				return false;
		}
	return true;
}

std::string base64(const std::string &bytes)
{
	static const char set[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
	std::string out;
	std::size_t i = 0;
	// Written as i + 2 < size because size - 2 would wrap round for short input. Empty input skips
	// both parts and gives an empty string.
	for (; i + 2 < bytes.size(); i += 3)
	{
		// The casts matter where char is signed, since a byte above 0x7F would otherwise set the
		// upper bits of v. "hel" is 0x68656c, which splits into 26, 6, 21 and 44, giving "aGVs".
		const std::uint32_t v = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) | std::uint8_t(bytes[i + 2]);
		for (int k = 18; k >= 0; k -= 6)
			out.push_back(set[(v >> k) & 63]);
	}
	if (i < bytes.size())
	{
		// One or two bytes remain, and the missing ones count as zero. "lo" gives 27, 6 and 60 and
		// so "bG8=", while a single byte gives two characters and "==".
		const std::uint32_t v = (std::uint8_t(bytes[i]) << 16) | ((i + 1 < bytes.size()) ? (std::uint8_t(bytes[i + 1]) << 8) : 0);
		out.push_back(set[(v >> 18) & 63]);
		out.push_back(set[(v >> 12) & 63]);
		out.push_back((i + 1 < bytes.size()) ? set[(v >> 6) & 63] : '=');
		out.push_back('=');
	}
	return out;
}

// text as the content of an XML element
std::string escaped(const std::string &text)
{
	// Working character by character keeps the '&' of a new "&lt;" from being escaped again.
	// Quotes are left alone, so the result suits element content and not attribute values.
	std::string out;
	for (const char c : text)
	{
		if (c == '<')
			out += "&lt;";
		else if (c == '>')
			out += "&gt;";
		else if (c == '&')
			out += "&amp;";
		else
			out.push_back(c);
	}
	return out;
}

// The left half is red and the right half is left clear, so a drawn pixel tells which part of the
// picture it came from.
const char SVG_RECT[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\"><rect x=\"0\" y=\"0\" width=\"50\" height=\"50\" fill=\"#ff0000\"/></svg>";

TEST_F(LayoutPicture, MissingPicturesBecomeThePlaceholder)
{
	// Captures from the start, since the warnings of all four failed loads are compared together,
	// in the order of the preload calls.
	devtest::capture_output out;
	auto &missing = first<layout_element::image_component>(in_dir("<image file=\"nothere.png\"/>"));
	missing.preload(machine());
	EXPECT_TRUE(is_placeholder(missing.bitmap()));
	EXPECT_EQ(missing.rasterizer(), nullptr);

	// the file alone is tried, even with data that would load
	write_png("small.png", uniform(2, 2, 0xff00ff00));
	// The data holds a valid SVG, so svg() would be set if loading fell back to it.
	auto &both = first<layout_element::image_component>(in_dir("<image file=\"nothere.png\"><data>" + escaped(SVG_RECT) + "</data></image>"));
	both.preload(machine());
	EXPECT_TRUE(is_placeholder(both.bitmap()));
	EXPECT_EQ(both.svg(), nullptr);

	// Base64 of plain text decodes to neither picture nor SVG
	auto &text = first<layout_element::image_component>(make_element("<image><data>" + base64("hello, world") + "</data></image>"));
	text.preload(machine());
	EXPECT_TRUE(is_placeholder(text.bitmap()));

	// With both files missing there is one warning, naming the picture and the mask together.
	auto &twofiles = first<layout_element::image_component>(in_dir("<image file=\"nothere.png\" alphafile=\"nor.png\"/>"));
	twofiles.preload(machine());
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING), (strings{
			"Unable to load component image 'nothere.png'\n",
			"Unable to load component image 'nothere.png'\n",
			"Unable to load component image ''\n",
			"Unable to load component image 'nothere.png'/'nor.png'\n" }));

	// loading happens once: a second preload says nothing
	twofiles.preload(machine());
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING).size(), 4U);
}

TEST_F(LayoutPicture, FilesAndDataOfEveryForm)
{
	write_png("green.png", uniform(3, 3, 0xff00ff00));
	auto &file = first<layout_element::image_component>(in_dir("<image file=\"green.png\"/>"));
	file.preload(machine());
	ASSERT_EQ(file.bitmap().width(), 3);
	EXPECT_EQ(file.bitmap().pix(1, 1), 0xff00ff00U);

	// the same PNG in Base64, wrapped over lines and padded
	std::string png;
	{
		// The block closes the file before the text is built. The length is read first so that the
		// string is large enough for the whole file.
		util::core_file::ptr f;
		ASSERT_FALSE(util::core_file::open((s_dir / "green.png").string(), OPEN_FLAG_READ, f));
		std::uint64_t len = 0;
		f->length(len);
		png.resize(len);
		std::size_t actual = 0;
		f->read_at(0, png.data(), png.size(), actual);
	}
	std::string b64 = base64(png);
	// The step is 41 because each inserted line break takes a place itself; the lines stay 40
	// characters long.
	for (std::size_t i = 40; i < b64.size(); i += 41)
		b64.insert(i, "\n");
	auto &data = first<layout_element::image_component>(make_element("<image><data>\n" + b64 + "\n</data></image>"));
	data.preload(machine());
	ASSERT_EQ(data.bitmap().width(), 3);
	EXPECT_EQ(data.bitmap().pix(2, 2), 0xff00ff00U);

	// SVG text after white space and line breaks, and an SVG file
	auto &svgdata = first<layout_element::image_component>(make_element("<image><data>\n \t\r\n" + escaped(SVG_RECT) + "</data></image>"));
	// An SVG is kept as parsed shapes. The bitmap stays invalid, because the size to draw at isn't
	// known yet.
	svgdata.preload(machine());
	ASSERT_NE(svgdata.svg(), nullptr);
	EXPECT_FLOAT_EQ(svgdata.svg()->width, 100.0f);
	EXPECT_FALSE(svgdata.bitmap().valid());

	devtest::capture_output out;
	write_text("pic.svg", SVG_RECT);
	write_png("mask.png", uniform(3, 3, 0xff808080));
	// A mask applies to bitmaps. For an SVG it is dropped with a warning, and the picture itself
	// still loads.
	auto &svgfile = first<layout_element::image_component>(in_dir("<image file=\"pic.svg\" alphafile=\"mask.png\"/>"));
	svgfile.preload(machine());
	ASSERT_NE(svgfile.svg(), nullptr);
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING), strings{ "Component alpha channel file 'mask.png' ignored for SVG image 'pic.svg'\n" });

	// an alpha file over a bitmap sets its alpha from the mask's brightness
	auto &masked = first<layout_element::image_component>(in_dir("<image file=\"green.png\" alphafile=\"mask.png\"/>"));
	// The mask's grey level 0x80 becomes the alpha, and the green stays as it was: 0xff00ff00
	// turns into 0x8000ff00.
	masked.preload(machine());
	EXPECT_EQ(masked.bitmap().pix(0, 0), 0x8000ff00U);

	// SVG that parses to nothing
	out.messages.clear();
	// Zero size gives two warnings, one for the empty SVG and one for the load as a whole, and
	// ends in the placeholder.
	auto &empty = first<layout_element::image_component>(make_element("<image><data>&lt;svg width=\"0\" height=\"0\"/&gt;</data></image>"));
	empty.preload(machine());
	EXPECT_TRUE(is_placeholder(empty.bitmap()));
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING), (strings{
			"Parsing component image '' as SVG produced empty image\n",
			"Unable to load component image ''\n" }));
}

TEST_F(LayoutPicture, OpaquePicturesReplaceTranslucentOnesBlend)
{
	write_png("red.png", uniform(4, 4, 0xffff0000));
	layout_element &solid = in_dir("<image file=\"red.png\"/>");
	// The last argument fills the bitmap beforehand. An opaque picture overwrites it, alpha
	// included, so no trace of 0x400000ff is left.
	EXPECT_EQ(draw_state(solid, 0, 8, 8, 0x400000ff).pix(3, 3), 0xffff0000U);

	layout_element &half = in_dir("<image file=\"red.png\"><color alpha=\"0.5\"/></image>");
	const rgb_t p(draw_state(half, 0, 8, 8, 0xff0000ff).pix(3, 3));
	// scaled at alpha 128 / 256 (0x7F7F0000), then "over" the blue
	EXPECT_EQ(p.a(), 0xff);
	// The scaled red 127 is weighted by the scaled alpha 127: 127 * 127 / 255 is 63 after
	// truncation.
	EXPECT_EQ(p.r(), (127U * 255 * 127) / (255 * 255));
	// The blue underneath keeps 255 - 127 = 128 parts of 255, which gives 128.
	EXPECT_EQ(p.b(), (255U * 128 * 255) / (255 * 255));

	// a transparent picture leaves what is under its clear pixels
	bitmap_argb32 holes = uniform(4, 4, 0);
	holes.pix(0, 0) = 0xffffffff;
	write_png("holes.png", holes);
	layout_element &sparse = in_dir("<image file=\"holes.png\"/>");
	// Drawn at the picture's own 4 by 4 size, so the single white pixel doesn't spread into its
	// neighbours.
	const bitmap_argb32 over = draw_state(sparse, 0, 4, 4, 0xff0000ff);
	EXPECT_EQ(over.pix(3, 3), 0xff0000ffU);
	EXPECT_EQ(over.pix(0, 0), 0xffffffffU);
}

TEST_F(LayoutPicture, SvgRasterisedAtTheLargerScaleThenResampled)
{
	// stripes one unit wide: how they survive depends on the raster's scale
	const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">"
			"<rect x=\"10\" y=\"0\" width=\"0.75\" height=\"50\" fill=\"#ffffff\"/>"
			"<rect x=\"0\" y=\"20.25\" width=\"100\" height=\"0.5\" fill=\"#00ff00\"/>"
			"<rect x=\"40\" y=\"30\" width=\"30\" height=\"10\" fill=\"#ff0000\"/></svg>";
	layout_element &elem = make_element("<image><data>" + escaped(svg) + "</data></image>");
	// 100 by 50 into 200 by 200 needs a scale of 2 across and 4 down. The larger one is used for
	// both axes, giving a raster of 400 by 200 whose width is then halved.
	const bitmap_argb32 got = draw_state(elem, 0, 200, 200);

	// what scale 4 into 400 x 200, then resampling to 200 x 200, gives
	std::string text = svg;
	// nsvgParse changes the text it reads, so it works on the copy and leaves svg as it was.
	std::unique_ptr<NSVGimage, util::nsvg_deleter> image(nsvgParse(text.data(), "px", 72));
	std::unique_ptr<NSVGrasterizer, util::nsvg_deleter> rast(nsvgCreateRasterizer());
	bitmap_argb32 raster(400, 200);
	nsvgRasterize(rast.get(), image.get(), 0, 0, 4.0f, reinterpret_cast<unsigned char *>(&raster.pix(0)), 400, 200, int(raster.rowbytes()));
	for (int y = 0; y < 200; ++y)
		for (int x = 0; x < 400; ++x)
		{
			// The rasteriser writes bytes in the order red, green, blue, alpha, which reads as
			// ABGR in a little-endian word. Swapping the outer colour bytes gives ARGB: red
			// 0xff0000ff becomes 0xffff0000.
			const std::uint32_t v = raster.pix(y, x);
			raster.pix(y, x) = (v & 0xff00ff00) | ((v & 0xff) << 16) | ((v >> 16) & 0xff);
		}
	bitmap_argb32 expected(200, 200);
	expected.fill(0);
	render_resample_argb_bitmap_hq(expected, raster, render_color{ 1.0f, 1.0f, 1.0f, 1.0f });
	int differ = 0;
	for (int y = 0; y < 200; ++y)
		for (int x = 0; x < 200; ++x)
		{
			// the translucent picture is blended: clear pixels leave the bitmap clear
			if (!(expected.pix(y, x) >> 24))
				expected.pix(y, x) = 0;
			// Each wrong pixel is counted, but just the first five are printed. The increment sits
			// after the &&, so equal pixels don't raise the count.
			if (got.pix(y, x) != expected.pix(y, x) && differ++ < 5)
				ADD_FAILURE() << x << "," << y << " " << std::hex << got.pix(y, x) << " " << expected.pix(y, x);
		}
	EXPECT_EQ(differ, 0);
	// Halving x and dividing y by 4 turns this pixel into (55, 35) of the drawing, inside the red
	// rectangle. It guards against both pictures being equally blank.
	EXPECT_EQ(got.pix(140, 110), 0xffff0000U);
}

TEST_F(LayoutPicture, OneRasteriserPerDocumentOutlivingIt)
{
	const std::string svg = "<image><data>" + escaped(SVG_RECT) + "</data></image>";
	// The first image has neither file nor data, so it gets a rasteriser like the others but will
	// turn out not to need it.
	layout_element &elem = make_element("<image/>" + svg + svg);
	auto &c = first<layout_element::image_component>(elem, 0);
	auto &a = first<layout_element::image_component>(elem, 1);
	auto &b = first<layout_element::image_component>(elem, 2);
	// the document's scopes are gone: the components alone hold it
	ASSERT_NE(a.rasterizer(), nullptr);
	EXPECT_EQ(a.rasterizer(), b.rasterizer());
	EXPECT_EQ(a.rasterizer(), c.rasterizer());
	EXPECT_EQ(a.rasterizer().use_count(), 3);
	// one that holds no SVG lets go of it once loaded
	c.preload(machine());
	EXPECT_EQ(a.rasterizer().use_count(), 2);
	// and the others draw with it
	const bitmap_argb32 bm = draw_state(elem, 0, 40, 20);
	// The scale is 0.4, so the red half covers columns 0 to 19 and column 5 lies inside it.
	EXPECT_EQ(bm.pix(10, 5), 0xffff0000U);
	EXPECT_EQ(a.rasterizer().use_count(), 2);

	// another document has its own
	auto &other = first<layout_element::image_component>(make_element(svg));
	EXPECT_NE(other.rasterizer(), a.rasterizer());
}


// Reel tests compare a reel with text components drawn in boxes of the symbols' size, so they need
// no stored pictures and don't depend on what the font looks like.
class LayoutReel : public LayoutPicture
{
protected:
	// what a text component shows of a name in a box of the symbol's size
	bitmap_argb32 text(const std::string &name, int w, int h)
	{
		return draw_state(make_element("<text string=\"" + name + "\"/>"), 0, w, h);
	}

	// the reel's rows from top, size rows high, equal the text's
	static bool shows(const bitmap_argb32 &reel, int top, const bitmap_argb32 &sym)
	{
		// The width and height come from the symbol, so the caller must make sure the reel has
		// that many columns and enough rows below top.
		for (int y = 0; y < sym.height(); ++y)
			for (int x = 0; x < sym.width(); ++x)
				if (reel.pix(top + y, x) != sym.pix(y, x))
					return false;
		return true;
	}

	// Checks the symbols from top to bottom, each 100 rows high, so the reel must be 100 wide and
	// have 100 rows per name.
	bool window(const bitmap_argb32 &reel, std::initializer_list<const char *> names)
	{
		int top = 0;
		for (const char *name : names)
		{
			if (!shows(reel, top, text(name, 100, 100)))
				return false;
			top += 100;
		}
		return true;
	}
};

TEST_F(LayoutReel, SymbolsStepsAndDirections)
{
	devtest::capture_output out;
	layout_element &plain = make_element("<reel/>");
	auto &reel = first<layout_element::reel_component>(plain);
	ASSERT_EQ(reel.symbol_count(), 16);
	for (int i = 0; i < 16; ++i)
		EXPECT_EQ(reel.symbol_name(i), std::to_string(i));
	// The mask covers one full turn of 65536 states.
	EXPECT_EQ(plain.state_mask(), 65535);

	// 300 rows, 3 visible: 100 each, one symbol every 65536 / 16 states
	EXPECT_TRUE(window(draw_state(plain, 0, 100, 300), { "0", "1", "2" }));
	EXPECT_TRUE(window(draw_state(plain, 4096, 100, 300), { "1", "2", "3" }));
	EXPECT_FALSE(window(draw_state(plain, 4095, 100, 300), { "1", "2", "3" }));

	// For an upright reel, 1 and 2 both turn it backwards: one step of 4096 brings symbol 15 to
	// the top in place of 1.
	layout_element &back = make_element("<reel reelreversed=\"1\"/>");
	EXPECT_TRUE(window(draw_state(back, 4096, 100, 300), { "15", "0", "1" }));
	layout_element &back2 = make_element("<reel reelreversed=\"2\"/>");
	EXPECT_TRUE(window(draw_state(back2, 4096, 100, 300), { "15", "0", "1" }));

	// below zero the reel wraps round
	layout_element &offset = make_element("<reel stateoffset=\"-8192\"/>");
	EXPECT_TRUE(window(draw_state(offset, 4096, 100, 300), { "15", "0", "1" }));
	EXPECT_TRUE(window(draw_state(offset, -65536 + 8192, 100, 300), { "0", "1", "2" }));

	// Four reels were made and there are four warnings, so drawing them repeatedly adds none.
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING), strings(4, "Warning: layout file contains deprecated reel component\n"));
}

TEST_F(LayoutReel, BeltsListsAndPictures)
{
	devtest::capture_output out;
	// a belt runs backwards for 1 only
	const auto belt = [&] (const char *reversed) { return draw_state(make_element(std::string("<reel beltreel=\"1\" reelreversed=\"") + reversed + "\"/>"), 4096, 300, 100); };
	const bitmap_argb32 forward = belt("0"), two = belt("2"), one = belt("1");
	// lit counts the pixels that aren't clear. Without it two empty belts would also pass as
	// equal.
	int same2 = 0, same1 = 0, lit = 0;
	for (int y = 0; y < 100; ++y)
		for (int x = 0; x < 300; ++x)
		{
			same2 += forward.pix(y, x) == two.pix(y, x);
			same1 += forward.pix(y, x) == one.pix(y, x);
			lit += forward.pix(y, x) != 0;
		}
	EXPECT_EQ(same2, 300 * 100);
	EXPECT_LT(same1, 300 * 100);
	EXPECT_GT(lit, 0);

	// the list: names, a missing picture shows its name, the rest ignored
	std::string list = "X:x.png,Y";
	// The list has 2 + 40 = 42 names and 32 are kept, so the last index, 31, holds s29.
	for (int i = 0; i < 40; ++i)
		list += ",s" + std::to_string(i);
	// Asking for zero visible symbols gives one.
	layout_element &named = in_dir("<reel symbollist=\"" + list + "\" numsymbolsvisible=\"0\"/>");
	auto &reel = first<layout_element::reel_component>(named);
	EXPECT_EQ(reel.symbol_count(), 32);
	EXPECT_EQ(reel.symbol_name(0), "X");
	EXPECT_EQ(reel.symbol_file(0), "x.png");
	EXPECT_EQ(reel.symbol_name(31), "s29");
	EXPECT_EQ(reel.symbols_visible(), 1);
	// x.png doesn't exist. The failed load clears the file name, and the symbol is then drawn as
	// its name.
	reel.preload(machine());
	EXPECT_EQ(reel.symbol_file(0), "");
	EXPECT_TRUE(shows(draw_state(named, 0, 100, 100), 0, text("X", 100, 100)));

	// too wide a name is squeezed as text is
	layout_element &wide = make_element("<reel symbollist=\"WWWWWWWWWWWW,a,b\"/>");
	EXPECT_TRUE(window(draw_state(wide, 0, 100, 300), { "WWWWWWWWWWWW", "a", "b" }));

	// a picture's alpha replaces what was drawn before
	write_png("half.png", uniform(4, 4, 0x80ff0000));
	// The blue rectangle is drawn first. The picture's pixel must come out as exactly 0x80ff0000,
	// with no blue mixed in.
	layout_element &pic = in_dir("<rect><color red=\"0\" green=\"0\" blue=\"1\"/></rect><reel symbollist=\"A:half.png,B,C\"/>");
	const bitmap_argb32 bm = draw_state(pic, 0, 100, 300);
	EXPECT_EQ(bm.pix(50, 50), 0x80ff0000U);
	// Row 250 lies in the third symbol, C, which is text. Beside the letter the blue background is
	// left as it was.
	EXPECT_EQ(bm.pix(250, 2), 0xff0000ffU);
}

} // anonymous namespace
