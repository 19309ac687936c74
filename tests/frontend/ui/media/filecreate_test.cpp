/*
 * Checks the page that asks for a new image's name, the question shown before a file is
 * overwritten, and the input_character function that edits a text by whole characters. Tests open
 * a page, send characters and menu keys, and then read the variables the page was given to write
 * its answer into. Input takes effect when a frame runs, so the helpers type and choose run one
 * after each character or key.
 */
#include "media_fixture.h"

#include "frontend/ui/media/filecreate.h"

#include "host/services/osd_file.h"

#include <gtest/gtest.h>

namespace {

using mediatest::media_rig;
using mediatest::popup;

struct create_rig : ::testing::Test
{
	media_rig r;
	std::string folder = "/some/folder";
	std::string file;
	bool ok = false;

	void SetUp() override { r.start(); }

	// The page gets file and ok from the fixture and changes them, so a test sets file before
	// opening and reads both after the page has closed.
	ui::menu_file_create &open() { return r.open<ui::menu_file_create>(&r.image("disk"), folder, file, ok); }
	void type(std::u32string_view text)
	{
		for (char32_t ch : text)
		{
			r.menu.type_char(ch);
			r.menu.frame();
		}
	}
	void choose(const char *text)
	{
		// a typed character leaves the list to be rebuilt
		if (r.menu.top()->items().empty())
			r.menu.frame();
		r.select(text);
		r.menu.tap(ui::UI_SELECT);
		r.menu.frame();
	}
};

TEST_F(create_rig, TheNameStartsAsTheCurrentFilesNameWithTheCursorWhileSelected)
{
	file = "/old/place/start.bin";
	ui::menu_file_create &m = open();
	// Opening alone turns ok from false to true; it stays so unless the page is left without a
	// name.
	EXPECT_TRUE(ok);
	EXPECT_EQ(m.typed_name(), "start.bin");
	EXPECT_EQ(r.rows(), (std::vector<std::string>{ "New Image Name:|start.bin_|0", "---||0", "Create||0", "Return to Previous Menu||0" }));
	// The text after the last slash is the starting name, so a path that ends in a slash gives an
	// empty one.
	file = "/ends/with/";
	EXPECT_EQ(open().typed_name(), "");
}

TEST_F(create_rig, NamesAreAcceptedOnlyWithAnExtension)
{
	struct row { const char32_t *typed; bool accepted; };
	// A dot needs something after it: "a." is refused, while "a.b." passes because "b." follows
	// its first dot. Nothing is needed before the dot, so ".x" passes too.
	const row rows[] = {
		{ U"abc", false }, { U"a.", false }, { U".x", true }, { U"a.b.", true }, { U"a.b", true },
	};
	for (const row &rw : rows)
	{
		file.clear();
		vorn_ui_manager::popup_text();
		// An empty message with no time wipes the one left by the row before, so the popup checked
		// below belongs to this row.
		r.menu.ui().popup_time_string(0, "");
		ui::menu_file_create &m = open();
		type(rw.typed);
		choose("Create");
		const std::u32string typed(rw.typed);
		const std::string name(typed.begin(), typed.end());
		if (rw.accepted)
		{
			EXPECT_NE(r.menu.top(), &m) << name;
			EXPECT_EQ(file, name);
			EXPECT_TRUE(ok) << name;
			EXPECT_EQ(popup(), "") << name;
		}
		else
		{
			EXPECT_EQ(r.menu.top(), &m) << name;
			EXPECT_EQ(file, "") << name;
			EXPECT_EQ(popup(), "Please enter a file extension too") << name;
			// The difference in ticks is made signed before the division, so an end time already
			// past gives a small negative number and not a huge one.
			EXPECT_NEAR(double(std::int64_t(r.menu.ui().popup_end_time() - osd_ticks())) / double(osd_ticks_per_second()), 1.0, 0.2);
			// A refused name leaves the page open, so it is taken off by hand before the next row
			// opens its own.
			r.menu.state().stack_pop();
			r.menu.frame();
		}
	}
}

TEST_F(create_rig, SelectingTheNameItemAlsoAccepts)
{
	open();
	type(U"n.img");
	choose("New Image Name:");
	EXPECT_EQ(file, "n.img");
}

TEST_F(create_rig, SlashAndColonChangeNothingButTheListIsRebuilt)
{
	ui::menu_file_create &m = open();
	type(U"ab");
	for (char32_t ch : { U'/', U':', U'\\', char32_t(0xd800) })
	{
		r.menu.type_char(ch);
		r.menu.frame();
		// The frame that handles the character leaves the list empty, even for a refused one, and
		// the next frame fills it again. Rows can be read only after that second frame.
		EXPECT_TRUE(r.menu.top()->items().empty());
		r.menu.frame();
		EXPECT_EQ(m.typed_name(), "ab");
		EXPECT_EQ(r.rows()[0], "New Image Name:|ab_|0");
	}
}

TEST_F(create_rig, BackspaceRemovesOneWholeCharacter)
{
	ui::menu_file_create &m = open();
	// In UTF-8 these characters take 1, 3 and 4 bytes. The first deletion must drop 4 bytes and
	// the second 3, since cutting a single byte would leave broken text.
	type(U"x\u20ac\U0001f600");
	EXPECT_EQ(m.typed_name(), "x\u20ac\U0001f600");
	type(U"\b");
	EXPECT_EQ(m.typed_name(), "x\u20ac");
	type(U"\x7f");
	EXPECT_EQ(m.typed_name(), "x");
}

TEST_F(create_rig, TheBackItemCountsAsCancel)
{
	ui::menu_file_create &m = open();
	choose("Return to Previous Menu");
	EXPECT_NE(r.menu.top(), &m);
	// Opening had set ok to true, so the false seen here was written when the page was left.
	EXPECT_FALSE(ok);
	file.clear();
	open();
	r.menu.tap(ui::UI_CANCEL);
	r.menu.frame();
	EXPECT_FALSE(ok);
	EXPECT_EQ(file, "");
}

TEST_F(create_rig, TheOverwriteQuestionYesNoAndLeaving)
{
	// Starts as true so that the false checked after opening must come from the page. The answer
	// counts as no until Yes is chosen, which also covers leaving with cancel.
	bool yes = true;
	ui::menu_confirm_save_as &m = r.open<ui::menu_confirm_save_as>(&yes);
	EXPECT_FALSE(yes);
	EXPECT_EQ(r.rows(), (std::vector<std::string>{ "File Already Exists - Override?||16", "---||0", "No||0", "Yes||0", "Return to Previous Menu||0" }));
	choose("Yes");
	EXPECT_TRUE(yes);
	EXPECT_NE(r.menu.top(), &m);

	r.open<ui::menu_confirm_save_as>(&yes);
	choose("No");
	EXPECT_FALSE(yes);
	yes = true;
	r.open<ui::menu_confirm_save_as>(&yes);
	r.menu.tap(ui::UI_CANCEL);
	r.menu.frame();
	EXPECT_FALSE(yes);
}

TEST(InputCharacter, EditsByWholeCharactersThroughTheFilter)
{
	std::string buffer;
	EXPECT_FALSE(ui::input_character(buffer, ~0U, 8, nullptr));
	EXPECT_FALSE(ui::input_character(buffer, ~0U, 0x1f, nullptr));
	EXPECT_FALSE(ui::input_character(buffer, ~0U, 0xd800, nullptr));
	// The filter is what refuses the slash; the null filter in the calls above leaves only the
	// function's own checks.
	EXPECT_FALSE(ui::input_character(buffer, ~0U, U'/', &osd_is_valid_filename_char));
	EXPECT_TRUE(ui::input_character(buffer, ~0U, U'\u00e9', &osd_is_valid_filename_char));
	EXPECT_EQ(buffer, "\u00e9");
	// The limit counts bytes: the buffer holds 2, another two-byte character would make 4 and is
	// refused, while the one-byte letter on the next line makes exactly 3 and fits.
	EXPECT_FALSE(ui::input_character(buffer, 3, U'\u00e9', nullptr));
	EXPECT_TRUE(ui::input_character(buffer, 3, U'a', nullptr));
	EXPECT_TRUE(ui::input_character(buffer, ~0U, 0x7f, nullptr));
	EXPECT_TRUE(ui::input_character(buffer, ~0U, 0x7f, nullptr));
	EXPECT_EQ(buffer, "");
}

} // anonymous namespace
