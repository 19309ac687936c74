// Text layout with the built-in font at one pixel per unit: wrapping,
// truncation, justification, measuring, hit tests and emitting.
#include "frontend/ui/text.h"

#include "emu/render/container.h"
#include "emu/render/font.h"

#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::text_layout;

// Starts a UI rig, takes a font from its renderer and makes layouts on it, which the tests fill
// with text and then inspect line by line. Expected positions are computed from the same font's
// character widths, so no glyph width is written into a test. Vertical positions do rely on a line
// height of 11.
struct layout_rig
{
	layout_rig() : font(rig.started().render().font_alloc(nullptr)) { }

	// scales of 11 on an 11-pixel font: widths come out in font pixels
	text_layout make(float width, text_layout::word_wrapping wrap = text_layout::WRAP_WORD, text_layout::text_justify justify = text_layout::JUSTIFY_LEFT)
	{
		return text_layout(*font, 11.0f, 11.0f, width, justify, wrap);
	}
	float width(std::u32string_view s)
	{
		float w = 0.0f;
		for (char32_t c : s)
			w += font->char_width(11.0f, 1.0f, c);
		return w;
	}

	// Declared before the font because the font is allocated from the started rig, and so also
	// destroyed after it.
	uitest::ui_rig rig;
	std::unique_ptr<render_font> font;
};

const text_layout::char_style plain{ rgb_t(0xffffffffU), rgb_t(0U), 1.0f };

// Reads back the characters the layout holds, so an added ellipsis shows up and a space dropped at
// a wrap is missing.
std::u32string line_text(const text_layout &l, std::size_t index)
{
	std::u32string result;
	for (const auto &pc : l.get_line(index).characters())
		result += pc.character;
	return result;
}

} // anonymous namespace

TEST(TextLayout, WrapsAtWordsCharactersIdeographsAndHyphens)
{
	layout_rig r;
	struct wrap_case
	{
		const char *text;
		std::u32string fit;   // what the width holds exactly
		std::vector<std::u32string> lines;
	};
	// In the first case the "w" would fit, but the line breaks at the space, which ends up in
	// neither line. "ABCDEFGH" has no such place and is cut by width into 3, 3 and 2 characters.
	// The five ideographs, written as UTF-8 bytes, split 2, 2 and 1. A hyphen stays at the end of
	// the line it breaks.
	const wrap_case cases[] = {
		{ "Hello world", U"Hello w", { U"Hello", U"world" } },
		{ "ABCDEFGH", U"ABC", { U"ABC", U"DEF", U"GH" } },
		{ "\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89\xe5\x9b\x9b\xe4\xba\x94", U"\u4e00\u4e8c", { U"\u4e00\u4e8c", U"\u4e09\u56db", U"\u4e94" } },
		{ "ab-cd", U"ab-c", { U"ab-", U"cd" } },
	};
	for (const wrap_case &c : cases)
	{
		text_layout l = r.make(r.width(c.fit));
		l.add_text(c.text, plain);
		// Must stop the test on a mismatch, since the loop below reads lines by the expected
		// count.
		ASSERT_EQ(c.lines.size(), l.lines()) << c.text;
		for (std::size_t i = 0; i < c.lines.size(); i++)
			EXPECT_EQ(c.lines[i], line_text(l, i)) << c.text << " line " << i;
		EXPECT_LE(l.actual_width(), l.width()) << c.text;
	}
}

TEST(TextLayout, TruncationKeepsWhatFitsBeforeTheEllipsis)
{
	layout_rig r;
	text_layout l = r.make(r.width(U"ABCD"), text_layout::WRAP_TRUNCATE);
	// Truncation drops the rest up to the newline, and "XY" then starts a line of its own.
	l.add_text("ABCDEFGH and more\nXY", plain);
	ASSERT_EQ(2u, l.lines());
	const std::u32string first = line_text(l, 0);
	ASSERT_FALSE(first.empty());
	EXPECT_EQ(U'\u2026', first.back());
	// "ABCD" fills the width, so the D makes room for the ellipsis
	EXPECT_EQ(U"ABC\u2026", first);
	EXPECT_LE(l.get_line(0).width(), l.width());
	// the ellipsis comes after the last kept character
	const auto &chars = l.get_line(0).characters();
	EXPECT_FLOAT_EQ(chars[chars.size() - 2].xoffset + chars[chars.size() - 2].xwidth, chars.back().xoffset);
	EXPECT_EQ(U"XY", line_text(l, 1));
}

TEST(TextLayout, Justification)
{
	layout_rig r;
	{
		// a left label and a right-justified value end at the width
		text_layout l = r.make(100.0f);
		l.add_text("Name", text_layout::JUSTIFY_LEFT, plain);
		l.add_text("Value", text_layout::JUSTIFY_RIGHT, plain);
		// The two labels together span the full width, so the layout measures 100 and not the sum
		// of its characters.
		EXPECT_FLOAT_EQ(100.0f, l.actual_width());
		const auto &line = l.get_line(0);
		EXPECT_FLOAT_EQ(0.0f, line.anchor_pos());
		EXPECT_FLOAT_EQ(100.0f, line.characters().back().xoffset + line.characters().back().xwidth);
		EXPECT_FLOAT_EQ(0.0f, line.characters().front().xoffset);
	}
	{
		// centred from its first character: anchored in the middle
		text_layout l = r.make(100.0f);
		l.add_text("abc", text_layout::JUSTIFY_CENTER, plain);
		EXPECT_FLOAT_EQ(r.width(U"abc"), l.actual_width());
		EXPECT_FLOAT_EQ(0.5f, l.get_line(0).anchor_pos());
		EXPECT_FLOAT_EQ(0.5f, l.get_line(0).anchor_target());
		EXPECT_FLOAT_EQ(50.0f - r.width(U"abc") / 2.0f, l.get_line(0).left(l));
	}
}

TEST(TextLayout, NewlinesMeasuringAndEmptyLayouts)
{
	layout_rig r;
	text_layout l = r.make(100.0f);
	EXPECT_FLOAT_EQ(0.0f, l.actual_height());
	EXPECT_FLOAT_EQ(0.0f, l.actual_width());
	l.add_text("a\n", plain);
	// The newline closes the line without opening another. The next text does that, which gives
	// two lines of 11 and a height of 22.
	EXPECT_FALSE(l.has_current_line());
	l.add_text("b", plain);
	EXPECT_EQ(2u, l.lines());
	EXPECT_FLOAT_EQ(22.0f, l.actual_height());

	text_layout e = r.make(100.0f);
	e.add_text("\n\n", plain);
	EXPECT_EQ(2u, e.lines());
	// Lines without characters give a left edge of 1, not 0.
	EXPECT_FLOAT_EQ(1.0f, e.actual_left());

	// invalid UTF-8 ends the text of that call only
	text_layout u = r.make(100.0f);
	// The literal is split because "c" and "d" are hex digits and would otherwise become part of
	// the escape. The bad byte drops "cd", and the next call carries on in the same line.
	u.add_text("ab\xff" "cd", plain);
	u.add_text("e", plain);
	EXPECT_EQ(U"abe", line_text(u, 0));
}

TEST(TextLayout, EmitsARangeOfLines)
{
	layout_rig r;
	text_layout l = r.make(100.0f);
	const text_layout::char_style boxed{ rgb_t(0xff00ff00U), rgb_t(0x80000000U), 1.0f };
	l.add_text("0\n1\n2\n3\n4\n5", boxed);
	render_container c;
	l.emit(c, 2, 3, 5.0f, 7.0f);
	// each character is its background quad, then the character
	ASSERT_EQ(6u, c.items().size());
	EXPECT_EQ(nullptr, c.items()[0].texture);
	EXPECT_FLOAT_EQ(7.0f, c.items()[0].bounds.y0);
	EXPECT_FLOAT_EQ(7.0f, c.items()[1].bounds.y0);
	EXPECT_FLOAT_EQ(29.0f, c.items()[5].bounds.y0);
	EXPECT_EQ(render_container::INTERNAL_FLAG_CHAR, c.items()[1].internal);
	EXPECT_FLOAT_EQ(1.0f, c.items()[1].color.g);
	EXPECT_FLOAT_EQ(0.0f, c.items()[1].color.r);
}

TEST(TextLayout, HitTestAndRestyleOnACentredLine)
{
	layout_rig r;
	text_layout l = r.make(100.0f, text_layout::WRAP_WORD, text_layout::JUSTIFY_CENTER);
	l.add_text("xy", text_layout::JUSTIFY_LEFT, plain);
	l.add_text("\nabc", text_layout::JUSTIFY_CENTER, plain);
	const float left = 50.0f - r.width(U"abc") / 2.0f;
	// Values no result here would have, so the hit has to write both. The miss further down has to
	// set them back to 0.
	std::size_t start = 99, span = 99;
	// the middle of 'b', in the second line
	EXPECT_TRUE(l.hit_test(left + r.width(U"a") + 1.0f, 15.0f, start, span));
	// Positions count through the whole text, newline included: "xy" is 0 and 1, the newline 2,
	// "a" 3 and "b" 4. The restyle of two from 3 therefore colours "a" and "b" and leaves "c"
	// white.
	EXPECT_EQ(4u, start);
	EXPECT_EQ(1u, span);
	EXPECT_FALSE(l.hit_test(left - 1.0f, 15.0f, start, span));
	EXPECT_EQ(0u, start);
	EXPECT_EQ(0u, span);

	rgb_t red(0xffff0000U);
	l.restyle(3, 2, &red, nullptr);
	EXPECT_EQ(red, l.get_line(1).characters()[0].style.fgcolor);
	EXPECT_EQ(red, l.get_line(1).characters()[1].style.fgcolor);
	EXPECT_EQ(rgb_t(0xffffffffU), l.get_line(1).characters()[2].style.fgcolor);
}
