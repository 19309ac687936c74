// The information view and its "#j" formatter.
#include "frontend/ui/ingame/datmenu.h"

#include "frontend/ui/fixture_system.h"

#include "emu/machine/system_list.h"
#include "emu/render/font.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/utils.h"
#include "frontend/ui_options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::text_layout;

struct info_layout_rig
{
	// The font comes from the running machine's renderer, so the rig is declared first: it exists
	// when the font is allocated and outlives it.
	info_layout_rig() : font(rig.started().render().font_alloc(nullptr)) { }

	// scales of 11 on an 11-pixel font: widths come out in font pixels
	text_layout make(float width) { return text_layout(*font, 11.0f, 11.0f, width, text_layout::JUSTIFY_LEFT, text_layout::WRAP_WORD); }

	uitest::ui_rig rig;
	std::unique_ptr<render_font> font;
};

// Each character is cut down to a char, which is enough for the plain ASCII texts used here.
std::string narrow_line_text(const text_layout &l, std::size_t index)
{
	std::string result;
	for (const auto &pc : l.get_line(index).characters())
		result += char(pc.character);
	return result;
}

// where the line's first character starts and its last one ends, once the
// layout is measured (which aligns its lines)
float line_start(text_layout &l, std::size_t index)
{
	// Called for its side effect, the alignment; the result is not needed. The line must have at
	// least one character, as front() is read below.
	l.actual_width();
	const auto &line = l.get_line(index);
	return line.left(l) + line.characters().front().xoffset;
}
float line_end(text_layout &l, std::size_t index)
{
	// Aligned first, as in line_start(); the end is the offset of the last character plus its
	// width.
	l.actual_width();
	const auto &line = l.get_line(index);
	return line.left(l) + line.characters().back().xoffset + line.characters().back().xwidth;
}

TEST(info_text, directives)
{
	info_layout_rig r;
	const rgb_t color(0xff123456U);
	{
		// two columns: the label at the left, the value at the right
		text_layout l = r.make(200.0f);
		// The directive line is taken out of the text. The tab splits a line into a part at the
		// left edge and one ending at the full width of 200; a line without a tab stays at the
		// left.
		ui::menu_dats_view::add_info_text(l, "#j2\nLabel\tValue\nPlain\n", color, 1.0f);
		ASSERT_GE(l.lines(), 2U);
		EXPECT_EQ(narrow_line_text(l, 0), "Label Value");
		EXPECT_FLOAT_EQ(line_start(l, 0), 0.0f);
		EXPECT_FLOAT_EQ(line_end(l, 0), 200.0f);
		EXPECT_EQ(narrow_line_text(l, 1), "Plain");
		EXPECT_FLOAT_EQ(line_start(l, 1), 0.0f);
		EXPECT_EQ(l.get_line(0).characters().front().style.fgcolor, color);
		EXPECT_EQ(l.get_line(0).characters().front().style.bgcolor, rgb_t(0U));
	}
	{
		// a last line without its line feed still splits at the tab
		text_layout l = r.make(200.0f);
		ui::menu_dats_view::add_info_text(l, "#j2\nA\tB", color, 1.0f);
		EXPECT_EQ(narrow_line_text(l, 0), "A B");
		EXPECT_FLOAT_EQ(line_end(l, 0), 200.0f);
	}
	{
		text_layout l = r.make(200.0f);
		ui::menu_dats_view::add_info_text(l, "#jc\nmiddle", color, 1.0f);
		EXPECT_EQ(narrow_line_text(l, 0), "middle");
		// Equal margins make start and end add up to the width: text 30 wide would run from 85 to
		// 115, together 200.
		EXPECT_FLOAT_EQ(line_start(l, 0) + line_end(l, 0), 200.0f) << "centred";
	}
	{
		text_layout l = r.make(200.0f);
		ui::menu_dats_view::add_info_text(l, "#jr\nright", color, 1.0f);
		EXPECT_FLOAT_EQ(line_end(l, 0), 200.0f);
	}

	// dropped directive, and data that is no directive, added as they stand
	const struct { const char *data; const char *first_line; } plain[] = {
		{ "#jx\nrest", "rest" },
		{ "#j2", "#j2" },
		{ "#j\nrest", "#j" },
		{ "#j2\n", nullptr },
	};
	// An unknown letter as in "#jx" still counts as a directive, is removed and leaves plain text.
	// "#j2" without a line feed and "#j" without a letter are kept as text. "#j2\n" is a directive
	// with nothing after it.
	for (const auto &t : plain)
	{
		text_layout l = r.make(200.0f);
		ui::menu_dats_view::add_info_text(l, t.data, color, 1.0f);
		if (!t.first_line)
		{
			// No expected line in the table means that the layout must stay empty, so there is no
			// line to read.
			EXPECT_EQ(l.lines(), 0U) << "an empty rest adds nothing";
			continue;
		}
		ASSERT_GE(l.lines(), 1U) << t.data;
		EXPECT_EQ(narrow_line_text(l, 0), t.first_line) << t.data;
		EXPECT_FLOAT_EQ(line_start(l, 0), 0.0f) << t.data;
	}
}

ui_software_info software_with_info(std::string info_text)
{
	ui_software_info sw;
	sw.long_name = "A Disc";
	sw.info_text = std::move(info_text);
	return sw;
}

TEST(info_view, software_items)
{
	systest::system_rig s;
	s.start();
	{
		// Without an info text there is nothing to make a tab from, and the view opens empty.
		const ui_software_info bare = software_with_info("");
		ui::menu_dats_view &view = s.open<ui::menu_dats_view>(bare);
		EXPECT_TRUE(view.tabs().empty());
		EXPECT_EQ(view.text_lines(), 0);
		EXPECT_EQ(view.process_flags(), 0x0AU);
		s.menu.state().stack_pop();
		s.menu.frames(2);
	}

	const ui_software_info sw = software_with_info("Publisher: Someone\nYear: 1992\n");
	ui::menu_dats_view &view = s.open<ui::menu_dats_view>(sw);
	ASSERT_EQ(view.tabs().size(), 1U);
	EXPECT_EQ(view.tabs()[0].label, "Software List Info");
	EXPECT_EQ(view.tabs()[0].option, 0);
	EXPECT_EQ(view.tabs()[0].revision, "");
	EXPECT_GE(view.text_lines(), 2);
	const float lh = s.menu.ui().get_line_height();
	const float b = s.menu.ui().box_tb_border();
	// Above the text there is room for two lines and four borders, below it for one line and
	// three. With a line height of 0.04 and a border of 0.005 that is 0.1 and 0.055.
	EXPECT_FLOAT_EQ(view.custom_top(), 2.0f * lh + 4.0f * b);
	EXPECT_FLOAT_EQ(view.custom_bottom(), lh + 3.0f * b);

	// one tab: neither arrow moves past it
	for (int key : { ui::UI_LEFT, ui::UI_RIGHT })
	{
		s.menu.tap(key);
		s.menu.frames(2);
		EXPECT_EQ(view.current_tab(), 0);
	}
	EXPECT_EQ(s.menu.top(), &view);
}

TEST(info_view, running_system)
{
	systest::system_rig s;
	s.start();
	// The list is one object for the whole process, so an earlier test may have started it; the
	// empty case is checked only when none has.
	ui::system_list &list = ui::system_list::instance();
	if (!list.started())
	{
		// a list nobody asked for: the view opens empty rather than wait
		ui::menu_dats_view &empty = s.open<ui::menu_dats_view>(static_cast<const ui_system_info *>(nullptr));
		// Null although a machine is running: the system is looked up in the list, which holds
		// nothing yet.
		EXPECT_EQ(empty.system(), nullptr);
		s.menu.state().stack_pop();
		s.menu.frames(2);
	}

	// Loads the records, after which a view opened with a null system finds the running one.
	list.cache_data(s.menu.ui().options());
	{
		ui::menu_dats_view &view = s.open<ui::menu_dats_view>(static_cast<const ui_system_info *>(nullptr));
		const int index = driver_list::find("cdimono1");
		ASSERT_GE(index, 0);
		ASSERT_NE(view.system(), nullptr);
		// The records are in the order of the driver list, so the driver's index finds the same
		// system in both.
		EXPECT_EQ(view.system(), &list.records()[std::size_t(index)]);
		EXPECT_STREQ(view.system()->driver->name, "cdimono1");
		EXPECT_TRUE(view.tabs().empty());
		EXPECT_EQ(view.text_lines(), 0);
		s.menu.state().stack_pop();
		s.menu.frames(2);
	}
	// Gives the shared list's data up again, so tests that run later do not inherit it.
	list.reset_cache();
}

} // anonymous namespace
