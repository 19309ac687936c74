// The about box: its header from the build, the notices table and the
// scrolling of the text.
#include "frontend/ui/ingame/about.h"

#include "frontend/ui/menu_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

using menutest::menu_rig;

TEST(about_box, header_names_the_program_build_and_revision)
{
	menu_rig r;
	r.start();
	ui::menu_about &about = r.push<ui::menu_about>();
	r.frame();
	ASSERT_EQ(about.header().size(), 2U);
#if defined(__x86_64__) && defined(__linux__)
	// A literal for one known platform: the next check builds its text with data_model() and would
	// not notice a wrong model.
	EXPECT_EQ(about.header()[0], "TULK 0.1.0 (LP64)");
#endif
	EXPECT_EQ(about.header()[0], "TULK 0.1.0 (" + ui::menu_about::data_model() + ")");
	EXPECT_EQ(about.header()[1], "Revision: vazaziza");

	// the data model of this build, whatever it is
	std::string expected;
	// Names the types as wide as a pointer, then the pointer's bits. With a 4-byte int and 8-byte
	// long and pointer only L is added, giving "LP64"; with all three at 4 bytes it is "ILP32".
	if (sizeof(int) == sizeof(void *))
		expected += 'I';
	if (sizeof(long) == sizeof(void *))
		expected += 'L';
	EXPECT_EQ(ui::menu_about::data_model(), expected + "P" + std::to_string(sizeof(void *) * CHAR_BIT));
}

TEST(about_box, notices_fit_the_width_and_end_with_a_null_entry)
{
	std::size_t count = 0;
	std::size_t empty = 0;
	// The null entry ends the walk and is not counted, so count is also its index.
	for (const char *const *line = ui::copying_text; *line; ++line, ++count)
	{
		EXPECT_LE(std::strlen(*line), 76U) << *line;
		if (!**line)
			++empty;
	}
	// Also makes sure that count - 1 below is a valid index.
	ASSERT_GT(count, 10U);
	EXPECT_EQ(ui::copying_text[count], nullptr);
	EXPECT_NE(std::strstr(ui::copying_text[0], "TULK"), nullptr) << "the program's own notice comes first";
	EXPECT_NE(*ui::copying_text[0], '\0');
	EXPECT_NE(*ui::copying_text[count - 1], '\0') << "no empty line at the end";
	EXPECT_GT(empty, 5U) << "paragraphs apart";
}

TEST(about_box, text_scrolls_to_its_last_line_and_no_further)
{
	menu_rig r;
	r.start();
	ui::menu_about &about = r.push<ui::menu_about>();
	r.frames(2);
	const int window = about.window_lines();
	ASSERT_GT(about.text_lines(), window) << "the notices need scrolling";
	EXPECT_EQ(about.text_top_line(), 0);
	// The header's two lines need more room above the text than their own height.
	EXPECT_GT(about.custom_top(), 2.0f * r.ui().get_line_height());

	r.tap(ui::UI_END);
	r.frames(2);
	EXPECT_EQ(about.text_top_line(), about.text_lines() - window);
	// Down at the end may step too far for a moment; after two frames the position must be back on
	// the last window.
	for (int i = 0; i < 3; ++i)
	{
		r.tap(ui::UI_DOWN);
		r.frames(2);
	}
	EXPECT_EQ(about.text_top_line(), about.text_lines() - window);
	r.tap(ui::UI_HOME);
	r.frames(2);
	EXPECT_EQ(about.text_top_line(), 0);
	// None of the scrolling keys has closed the box.
	EXPECT_EQ(r.top(), &about);
}

} // anonymous namespace
