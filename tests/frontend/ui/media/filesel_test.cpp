/*
 * Checks the file selector, which lists a folder or an archive and reports the chosen entry, and
 * the small page that asks for the access mode. The selector works on the folder, file and result
 * variables of the fixture: moving to another folder rewrites the folder, and choosing an entry
 * sets the result and closes the page. Further tests cover typing a name to jump to an entry, the
 * pop-ups that go with it, and names in the header that can be clicked to go up. Keys, characters
 * and clicks take effect in the frames run after them, so the checks come after those frames.
 */
#include "media_fixture.h"

#include "frontend/ui/media/filecreate.h"
#include "frontend/ui/media/filesel.h"

#include "host/services/osdcore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using mediatest::media_rig;
using mediatest::popup;
using mediatest::texts;
using mediatest::write_file;
using result = ui::menu_file_selector::result;

// seconds the pop-up stays
int popup_seconds(media_rig &r)
{
	// The time left has already shrunk a little since the pop-up was made, so it is rounded to the
	// nearest second: 4.98 counts as 5.
	const double left = double(std::int64_t(r.menu.ui().popup_end_time() - osd_ticks())) / double(osd_ticks_per_second());
	return int(std::lround(left));
}
void clear_popup(media_rig &r) { r.menu.ui().popup_time_string(0, ""); }

// Gives the tests a scratch folder with files in mixed case, a subfolder and a real zip archive,
// which together cover the kinds of entry the list can show.
struct selector : ::testing::Test
{
	media_rig r;
	std::string folder, file;
	result res = result::INVALID;

	void SetUp() override
	{
		r.start();
		const std::filesystem::path base = r.scratch() / "files";
		write_file(base / "alpha.bin");
		write_file(base / "Beta.bin");
		write_file(base / "gamma.img");
		write_file(base / "ab.bin");
		std::filesystem::create_directories(base / "sub");
		write_file(base / "sub" / "inner.bin");
		mediatest::write_zip(base / "pack.zip", { { "one.bin", "1" }, { "two.bin", "2" } });
		folder = base.string();
	}

	// Folder, file and res are members because the selector writes to them while it is open. The
	// three switches decide whether the empty slot, software list and create entries are offered.
	ui::menu_file_selector &open(bool empty = true, bool softlist = false, bool create = true)
	{
		return r.open<ui::menu_file_selector>(&r.image("disk"), folder, file, empty, softlist, create, res);
	}

	std::string selected_text() { return r.menu.top()->selected_item() ? r.menu.top()->selected_item()->text : std::string("(none)"); }
	void type(std::u32string_view text)
	{
		for (char32_t ch : text)
		{
			r.menu.type_char(ch);
			r.menu.frame();
		}
	}
};

TEST_F(selector, AFolderListsSpecialsDrivesParentThenNamesInCodePointOrder)
{
	ui::menu_file_selector &m = open(true, true, true);
	// Capitals sort before small letters, so Beta.bin comes before ab.bin. Folders are not
	// grouped: "sub" stands last by its name, and the archive is listed as a folder because it can
	// be entered.
	EXPECT_EQ(texts(m), (std::vector<std::string>{ "[empty slot]", "[create]", "[software list]", "/|[DRIVE]", "..|[DIR]",
			"Beta.bin|[FILE]", "ab.bin|[FILE]", "alpha.bin|[FILE]", "gamma.img|[FILE]", "pack.zip|[DIR]", "sub|[DIR]",
			"Return to Previous Menu" }));
	// the software list is chosen first, and the flags carry nothing
	EXPECT_EQ(selected_text(), "[software list]");
	for (const ui::menu_item &item : m.items())
		EXPECT_EQ(item.flags, 0U) << item.text;
	EXPECT_TRUE(m.process_flags() & ui::menu::PROCESS_NO_PAUSE_KEY);
}

TEST_F(selector, ANameEqualToTheCurrentFileIgnoringCaseIsSelected)
{
	// A match with the current file wins over the software list entry, which would otherwise be
	// selected here.
	file = "GAMMA.IMG";
	open(true, true, true);
	EXPECT_EQ(selected_text(), "gamma.img");
}

TEST_F(selector, WithoutSoftwareListTheFirstRealEntryIsSelected)
{
	open(false, false, false);
	// ".." is passed over; the first read entry depends on the host's order,
	// so only its kind is certain
	ui::menu_item *item = r.menu.top()->selected_item();
	ASSERT_NE(item, nullptr);
	EXPECT_NE(item->text, "..");
	EXPECT_NE(item->text, "/");
}

TEST_F(selector, AFolderThatDoesNotExistListsOnlySpecialsAndDrivesWithOneVerboseLine)
{
	folder = (r.scratch() / "nowhere").string();
	devtest::capture_output out;
	ui::menu_file_selector &m = open(true, true, true);
	// Capturing stops here, so the count below covers just the lines written while the page was
	// opened.
	out.release();
	// no listing: no "[create]" either
	EXPECT_EQ(texts(m), (std::vector<std::string>{ "[empty slot]", "[software list]", "/|[DRIVE]", "Return to Previous Menu" }));
	const auto verbose = out.on(OSD_OUTPUT_CHANNEL_VERBOSE);
	ASSERT_EQ(verbose.size(), 1U);
	// Searching backwards from position 0 can only match at the start, so this tests the beginning
	// of the line and leaves the error text in the brackets open.
	EXPECT_EQ(verbose[0].rfind("menu_file_selector::populate: error opening directory '" + folder + "' (", 0), 0U) << verbose[0];
}

TEST_F(selector, InsideAnArchiveThereIsNoCreateEntry)
{
	folder = (r.scratch() / "files" / "pack.zip").string();
	ui::menu_file_selector &m = open(true, false, true);
	EXPECT_EQ(texts(m), (std::vector<std::string>{ "[empty slot]", "/|[DRIVE]", "..|[DIR]", "one.bin|[FILE]", "two.bin|[FILE]",
			"Return to Previous Menu" }));
}

TEST_F(selector, ChoosingAFileOrASpecialEntrySetsTheResultAndPops)
{
	struct row { const char *text; result expected; };
	for (const row &rw : { row{ "[empty slot]", result::EMPTY }, row{ "[create]", result::CREATE },
			row{ "[software list]", result::SOFTLIST }, row{ "alpha.bin", result::FILE } })
	{
		// The variables are shared by the rounds of this loop, so they are cleared to keep one
		// round's answer from passing for the next one's.
		res = result::INVALID;
		file.clear();
		ui::menu_file_selector &m = open(true, true, true);
		r.select(rw.text);
		r.menu.tap(ui::UI_SELECT);
		r.menu.frame();
		EXPECT_EQ(int(res), int(rw.expected)) << rw.text;
		EXPECT_NE(r.menu.top(), &m) << rw.text;
		if (rw.expected == result::FILE)
			EXPECT_EQ(file, folder + "/alpha.bin");
		else
			EXPECT_EQ(file, "");
	}
}

TEST_F(selector, EnteringFoldersArchivesAndTheParent)
{
	open(true, false, false);
	r.select("pack.zip");
	r.menu.tap(ui::UI_SELECT);
	// One frame handles the choice and the next one lists the new folder.
	r.menu.frames(2);
	EXPECT_EQ(folder, (r.scratch() / "files" / "pack.zip").string());
	EXPECT_NE(r.find("one.bin"), -1);
	EXPECT_TRUE(selected_text() == "one.bin" || selected_text() == "two.bin") << selected_text();

	r.select("..");
	r.menu.tap(ui::UI_SELECT);
	r.menu.frames(2);
	// Going up leaves a slash at the end of the path, while entering the archive did not add one.
	// Code that compares folder texts has to allow for both forms.
	EXPECT_EQ(folder, (r.scratch() / "files").string() + "/");
	EXPECT_NE(r.find("sub"), -1);
}

TEST_F(selector, AFolderThatFailsToOpenPopsUpAndStays)
{
	// a corrupt archive takes the same path
	write_file(r.scratch() / "files" / "broken.zip", "PK\x03\x04 not an archive");
	open(true, false, false);
	r.select("broken.zip");
	r.menu.tap(ui::UI_SELECT);
	r.menu.frames(2);
	EXPECT_EQ(popup(), "Error accessing " + folder + "/broken.zip");
	EXPECT_EQ(popup_seconds(r), 1);
	// The failed path must not stay in folder: the old one is still in force and its entries are
	// listed again.
	EXPECT_EQ(folder, (r.scratch() / "files").string());
	EXPECT_NE(r.find("broken.zip"), -1);
}

TEST_F(selector, TypeAheadKeepsAMatchingSelectionElseSelectsTheFirstLongestMatch)
{
	ui::menu_file_selector &m = open(true, true, true);
	// "ab.bin" starts with "a" ... the first longest match of "al" is "alpha.bin"
	type(U"a");
	// Two names start with "a", and ab.bin is the first of them in the list.
	EXPECT_EQ(selected_text(), "ab.bin");
	EXPECT_EQ(popup(), "a");
	EXPECT_EQ(popup_seconds(r), 5);
	// The text is now "aL". Case is ignored in the comparison, so ab.bin no longer fits and
	// alpha.bin is the first that does.
	type(U"L");
	EXPECT_EQ(selected_text(), "alpha.bin");
	// no entry continues "alx": the longest match so far stays
	type(U"x");
	EXPECT_EQ(selected_text(), "alpha.bin");
	// The buffer keeps what was typed, with its case and with the letter that matched nothing;
	// that is why three backspaces are needed further down to empty it.
	EXPECT_EQ(m.filename_buffer(), "aLx");

	// the selection already begins with the text, in the other case
	r.select("Beta.bin");
	type(U"\b\b\b");
	type(U"bE");
	EXPECT_EQ(selected_text(), "Beta.bin");
}

TEST_F(selector, TypeAheadCentresTheFoundEntry)
{
	for (int i = 0; i < 60; ++i)
		write_file(r.scratch() / "files" / util::string_format("m%02d.bin", i));
	ui::menu_file_selector &m = open(true, true, true);
	type(U"m45");
	EXPECT_EQ(selected_text(), "m45.bin");
	// Nine rows come before m00.bin, so m45.bin has index 54. If 20 lines were visible, the top
	// line would be 54 - 10 = 44.
	EXPECT_EQ(m.top_line(), m.selected_index() - m.visible_lines() / 2);
}

TEST_F(selector, BackspaceOnEmptyTextOrAnInvalidCharacterShowsNothing)
{
	ui::menu_file_selector &m = open(true, true, true);
	// The first two are deletions with nothing to delete. The others are not usable as text: a
	// lone surrogate, a value above 0x10ffff, a control character above 0x7f, a noncharacter and a
	// low control character.
	for (char32_t ch : { char32_t(8), char32_t(0x7f), char32_t(0xd800), char32_t(0x110000), char32_t(0x85), char32_t(0xfffe), char32_t(3) })
	{
		clear_popup(r);
		r.menu.type_char(ch);
		r.menu.frame();
		EXPECT_EQ(popup(), "") << std::uint32_t(ch);
		EXPECT_EQ(m.filename_buffer(), "") << std::uint32_t(ch);
		EXPECT_EQ(selected_text(), "[software list]") << std::uint32_t(ch);
	}
	// a multi-byte character goes as a whole
	type(U"\u00e9\u00e9\b");
	// The two characters take 4 bytes, and the backspace must leave 2, which is one whole
	// character.
	EXPECT_EQ(m.filename_buffer(), "\u00e9");
}

TEST_F(selector, FirstCancelClearsTheTextSecondLeaves)
{
	ui::menu_file_selector &m = open(true, true, true);
	type(U"ga");
	r.menu.tap(ui::UI_CANCEL);
	r.menu.frame();
	EXPECT_EQ(r.menu.top(), &m);
	EXPECT_EQ(m.filename_buffer(), "");
	EXPECT_EQ(popup(), "");
	// The old message is replaced by an empty one that gets the usual five seconds, so the time
	// still reads 5 with no text to show.
	EXPECT_EQ(popup_seconds(r), 5);
	r.menu.tap(ui::UI_CANCEL);
	r.menu.frame();
	EXPECT_NE(r.menu.top(), &m);
	// Leaving without a choice names no entry, and the caller sees this as -1.
	EXPECT_EQ(int(res), -1);
}

TEST_F(selector, InvalidUtf8InNamesIsSubstitutedNotThrown)
{
	// The bytes 0xff and 0xfe never occur in UTF-8, so sorting and listing must cope with a name
	// that can't be decoded.
	write_file(r.scratch() / "files" / "bad\xff\xfe.bin");
	write_file(r.scratch() / "files" / "bae.bin");
	ui::menu_file_selector &m = open(true, false, false);
	EXPECT_NE(r.find("bad\xff\xfe.bin"), -1);
	// The back item is the one row without an entry behind it, so no file was dropped because of
	// its name.
	EXPECT_EQ(m.entries().size(), texts(m).size() - 1);
}

// a selector that notes where its header goes
class probe_file_selector : public ui::menu_file_selector
{
public:
	using ui::menu_file_selector::menu_file_selector;
	float area[5] = { 0, 0, 0, 0, 0 };

protected:
	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override
	{
		// Keeps top, x1, y1, x2 and y2 in this order, which point_at reads back by index. They are
		// the values of the last frame drawn.
		area[0] = top; area[1] = x1; area[2] = y1; area[3] = x2; area[4] = y2;
		ui::menu_file_selector::custom_render(selectedref, top, bottom, x1, y1, x2, y2);
	}
};

struct header : selector
{
	probe_file_selector *m = nullptr;
	float px = 0, py = 0;

	void SetUp() override
	{
		// The base set-up has to run first, since it starts the machine and fills in the folder
		// that the selector is opened on.
		selector::SetUp();
		m = &r.open<probe_file_selector>(&r.image("disk"), folder, file, true, false, false, res);
	}

	// the pointer over the character at a byte offset of the folder text
	void point_at(std::size_t offset)
	{
		// Lays the path out again with the settings that the header is expected to use, because
		// the position of a character is known only from such a layout.
		ui::text_layout layout = r.menu.ui().create_layout(r.menu.container(), 1.0f, ui::text_layout::JUSTIFY_LEFT, ui::text_layout::WRAP_WORD);
		layout.add_text(folder, ui::text_layout::char_style{ rgb_t(0xffffffffU), rgb_t(0), 1.0f });
		float x1, y1, x2, y2;
		m->extra_text_position(m->area[1], m->area[3], m->area[2], m->area[0], layout, -1, x1, y1, x2, y2);
		// The text starts one border inside the box. The horizontal border is scaled by the
		// aspect, as widths and heights are measured in different units.
		const float textx = x1 + r.menu.ui().box_tb_border() * r.machine().render().ui_aspect(&r.menu.container());
		const float texty = y1 + r.menu.ui().box_tb_border();
		for (std::size_t l = 0; l < layout.lines(); ++l)
			for (const auto &ch : layout.get_line(l).characters())
				if (ch.source.start == offset)
				{
					const auto &line = layout.get_line(l);
					// Aims at the middle of the character, so rounding at its edges can't put the
					// pointer on a neighbour.
					px = textx + line.xoffset(layout) + ch.xoffset + ch.xwidth / 2;
					py = texty + line.yoffset() + line.height() / 2;
					r.menu.point(px, py);
					r.menu.frame();
					return;
				}
		FAIL() << "no character at " << offset;
	}
	void press()
	{
		r.menu.click(px, py);
		r.menu.frames(2);
	}
};

TEST_F(header, AnEarlierNameListsThatFolder)
{
	const std::string original = folder;
	// the name just before the last one
	const std::size_t last_slash = folder.rfind('/');
	const std::size_t before = folder.rfind('/', last_slash - 1);
	// For /tmp/rig/files the last slash is at 8 and the one before it at 4, so offset 6 is the "i"
	// of rig. The folder to go to is then the first 9 characters, /tmp/rig/.
	point_at(before + 2);
	EXPECT_EQ(m->hover_directory(), folder.substr(0, last_slash + 1));
	press();
	EXPECT_EQ(folder, original.substr(0, last_slash + 1));
	EXPECT_NE(r.find("files"), -1);
}

TEST_F(header, TheLastNameOrASlashDoesNothing)
{
	const std::string original = folder;
	// The last name is the folder already listed, so there is nowhere to go and no hover folder is
	// set.
	point_at(folder.rfind('/') + 1);
	EXPECT_EQ(m->hover_directory(), "");
	press();
	EXPECT_EQ(folder, original);
	point_at(folder.rfind('/'));
	EXPECT_EQ(m->hover_directory(), "");
	press();
	EXPECT_EQ(folder, original);
	EXPECT_EQ(r.menu.top(), m);
}

TEST(SelectRw, WithoutWriteAccessTheHeadingAndThreeChoices)
{
	media_rig r;
	r.start();
	using rw = ui::menu_select_rw::result;
	rw chosen = rw::INVALID;
	ui::menu_select_rw &m = r.open<ui::menu_select_rw>(false, chosen);
	EXPECT_EQ(r.rows(), (std::vector<std::string>{ "Select access mode||16", "Read-only||0", "Read this image, write to another image||0",
			"Read this image, write to diff||0", "Return to Previous Menu||0" }));
	r.select("Read this image, write to diff");
	r.menu.tap(ui::UI_SELECT);
	r.menu.frame();
	EXPECT_EQ(int(chosen), 0x3003);
	EXPECT_NE(r.menu.top(), &m);

	r.open<ui::menu_select_rw>(true, chosen);
	// With write access the extra choice comes third, after the heading and "Read-only", so code
	// that goes by row number sees the later choices move down by one.
	EXPECT_EQ(r.find("Read-write"), 2);
	EXPECT_EQ(ui::menu_select_rw::result_from_itemref(r.menu.top()->items()[2].ref), rw::READWRITE);
}

} // anonymous namespace
