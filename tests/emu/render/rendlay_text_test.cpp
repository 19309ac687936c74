// The text and simple counter components, drawn through their element's
// state textures and compared with the text they should show.
#include "emu/render/rendlay.h"

#include "emu/render.h"
#include "emu/render/texture.h"

#include "layout_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LayoutText : public laytest::Layout
{
protected:
	// each call loads its own document; the elements stay until the test ends
	layout_element &element(const std::string &component)
	{
		m_files.push_back(load(doc("<element name=\"e\">" + component + "</element>")));
		return const_cast<layout_element &>(m_files.back()->elements().at("e"));
	}

	std::vector<std::uint32_t> draw(layout_element &elem, int state, int width = 120, int height = 22)
	{
		render_texture *const tex = elem.state_texture(state);
		bitmap_argb32 dest(width, height);
		dest.fill(0);
		laytest::call_scaler(tex->scaler(), dest, tex->scaler_param());
		std::vector<std::uint32_t> pixels;
		for (int y = 0; y < height; y++)
			for (int x = 0; x < width; x++)
				pixels.push_back(dest.pix(y, x));
		return pixels;
	}

	std::vector<std::uint32_t> text(const std::string &s, const std::string &attrs = "", int width = 120)
	{
		return draw(element("<text string=\"" + s + "\" " + attrs + "/>"), 0, width);
	}

	static int set_pixels(const std::vector<std::uint32_t> &p)
	{
		int n = 0;
		for (std::uint32_t v : p)
			n += v != 0;
		return n;
	}

	std::vector<std::unique_ptr<layout_file>> m_files;
};

TEST_F(LayoutText, TextWithoutStringDrawsNothing)
{
	EXPECT_EQ(0, set_pixels(draw(element("<text/>"), 0)));
	EXPECT_GT(set_pixels(text("Hi")), 0);
}

TEST_F(LayoutText, CountersShowTheirStateAsText)
{
	struct counter_case
	{
		const char *component;
		int state;
		const char *shown;
	};
	const counter_case cases[] = {
		{ "<simplecounter digits=\"4\"/>", 7, "0007" },
		{ "<simplecounter/>", 5, "05" },
		{ "<simplecounter/>", 2100, "1076" },      // folded into 0-1023
		{ "<simplecounter maxstate=\"4095\"/>", 2100, "2100" },
		{ "<simplecounter digits=\"1000000\"/>", 3, "00000000000000000000000000000003" },
	};
	for (const counter_case &c : cases)
		EXPECT_EQ(text(c.shown), draw(element(c.component), c.state)) << c.component << " " << c.state;

	// centred by default, left and right when asked
	const auto centred = text("05");
	EXPECT_NE(text("05", "align=\"1\""), centred);
	EXPECT_NE(text("05", "align=\"2\""), centred);
	EXPECT_EQ(text("05", "align=\"1\""), draw(element("<simplecounter align=\"1\"/>"), 5));
}

TEST_F(LayoutText, TooWideTextIsSqueezedNotCut)
{
	// ten marks, each its own run of columns, in a bitmap that holds far
	// fewer at full width
	const auto p = text("!!!!!!!!!!", "", 30);
	int runs = 0;
	bool inside = false;
	for (int x = 0; x < 30; x++)
	{
		bool any = false;
		for (int y = 0; y < 22; y++)
			any |= p[y * 30 + x] != 0;
		runs += any && !inside;
		inside = any;
	}
	EXPECT_EQ(10, runs);
}

TEST_F(LayoutText, ColourAndBlending)
{
	// full coverage blends white to 254 over black, and makes it opaque
	const auto p = text("M", "", 20);
	std::uint32_t seen = 0;
	for (std::uint32_t v : p)
		seen |= v;
	EXPECT_EQ(0xfffefefeu, seen);
	const auto red = draw(element("<text string=\"M\"><color red=\"1\" green=\"0\" blue=\"0\"/></text>"), 0, 20);
	for (std::uint32_t v : red)
		EXPECT_TRUE(v == 0 || (v & 0xff00ffffu) == 0xff000000u) << std::hex << v;
}

} // anonymous namespace
