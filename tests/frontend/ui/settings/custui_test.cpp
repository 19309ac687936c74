// The UI customisation menu (languages, system names files, side panels),
// the font settings, and the colour settings with their editor and palette.
#include "frontend/ui/settings/custui.h"

#include "frontend/ui/selector/selmenu.h"
#include "frontend/ui_options.h"

#include "util/language.h"

#include "frontend/mo_catalogue.h"
#include "settings_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

namespace {

using settingstest::LEFT;
using settingstest::RIGHT;
using settingstest::ref;
using settingstest::settings_rig;

// Item references of three menus: the customisation menu, the font menu and the colour editor.
// Each counts from 1, so a reference means something only together with its menu; 1 is the
// language in the first, the info text size in the second and alpha in the third.
constexpr std::uintptr_t LANGUAGE = 1, SYSNAMES = 2, FONTS = 3, COLORS = 4, PANELS = 5;
constexpr std::uintptr_t INFOS_SIZE = 1, LINES = 2, UI_FONT = 3;
constexpr std::uintptr_t ALPHA = 1, RED = 2, GREEN = 3, BLUE = 4, PALETTE_ITEM = 5;

constexpr std::uint32_t BOTH = LEFT | RIGHT;

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold.
std::string lower(std::string text)
{
	for (char &c : text)
		c = char(std::tolower(static_cast<unsigned char>(c)));
	return text;
}

} // anonymous namespace

TEST(CustomUi, LanguagesComeFromFoldersComparedWithoutCase)
{
	// no translation folders: the built-in language only, without arrows
	{
		settings_rig s([] (emu_options &o) { o.set_value("languagepath", "/nonexistent-kiro", 151); });
		ui::menu_custom_ui &m = s.open<ui::menu_custom_ui>(std::function<void ()>());
		EXPECT_EQ(m.languages(), (std::vector<std::string>{ "[built-in]" }));
		EXPECT_EQ(s.subtext(m, LANGUAGE), "[built-in]");
		EXPECT_EQ(s.arrows(m, LANGUAGE), 0U);
	}

	settings_rig s;
	// Folder names are turned into display names: each underscore becomes a space and an opening
	// parenthesis, and one closing parenthesis ends the name. So pt_BR is listed as "pt (BR)".
	s.dir.mkdir("lang/pt_BR");
	s.dir.mkdir("lang/zh_Hant_TW");
	s.dir.mkdir("lang/en");
	s.dir.write("lang/fr", "a file, not a folder");
	s.emu().set_value("languagepath", s.dir.at("lang"), 151);
	// Differs from the listed name only in case, yet it selects index 2, after the built-in entry
	// and "en".
	s.emu().set_value("language", "PT (br)", 151);
	int ran = 0;
	ui::menu_custom_ui &m = s.open<ui::menu_custom_ui>([&ran] () { ++ran; });
	EXPECT_EQ(m.languages(), (std::vector<std::string>{ "[built-in]", "en", "pt (BR)", "zh (Hant (TW)" }));
	EXPECT_EQ(m.language_index(), 2U);
	EXPECT_EQ(s.subtext(m, LANGUAGE), "pt (BR)");
	EXPECT_EQ(s.arrows(m, LANGUAGE), BOTH);

	s.press(m, LANGUAGE, ui::UI_RIGHT);
	EXPECT_EQ(s.subtext(m, LANGUAGE), "zh (Hant (TW)");
	EXPECT_EQ(s.arrows(m, LANGUAGE), LEFT);
	// held in the menu until it goes
	EXPECT_STREQ(s.emu().value("language"), "PT (br)");
	s.leave();
	// Leaving writes the name as the menu lists it, runs the callback once and raises the global
	// reset flag.
	EXPECT_STREQ(s.emu().value("language"), "zh (Hant (TW)");
	EXPECT_EQ(ran, 1);
	EXPECT_TRUE(ui_globals::reset);
}

TEST(CustomUi, DismissalLoadsTheChosenTranslation)
{
	settings_rig s;
	s.dir.write("lang/pt_BR/strings.mo", fetest::catalogue({ { "Fonts", "Fontes" } }));
	s.emu().set_value("languagepath", s.dir.at("lang"), 151);
	ui::menu_custom_ui &m = s.open<ui::menu_custom_ui>(std::function<void ()>());
	s.press(m, LANGUAGE, ui::UI_RIGHT);
	// Choosing a language does not load it: the text is still untranslated here and changes only
	// after the menu is left.
	EXPECT_STREQ(util::lang_translate("Fonts"), "Fonts");
	s.leave();
	EXPECT_STREQ(s.emu().value("language"), "pt (BR)");
	EXPECT_STREQ(util::lang_translate("Fonts"), "Fontes");
	// The loaded translation is process-wide, so it is removed to keep later tests on the built-in
	// texts.
	util::unload_translation();
}

TEST(CustomUi, UnknownLanguageFallsBackToBuiltInAndWritesEmpty)
{
	settings_rig s;
	s.dir.mkdir("lang/de");
	s.emu().set_value("languagepath", s.dir.at("lang"), 151);
	s.emu().set_value("language", "klingon", 151);
	ui::menu_custom_ui &m = s.open<ui::menu_custom_ui>(std::function<void ()>());
	// A name that matches no folder selects the built-in entry. Leaving then replaces the unknown
	// name in the option, even though nothing was changed in the menu.
	EXPECT_EQ(m.language_index(), 0U);
	EXPECT_EQ(s.arrows(m, LANGUAGE), RIGHT);
	s.leave();
	EXPECT_STREQ(s.emu().value("language"), "");
}

TEST(CustomUi, SystemNamesFilesAndTheConfiguredOne)
{
	struct { const char *configured; std::vector<std::string> listed; std::uint32_t index; const char *written; } const cases[] = {
		{ "", { "[built-in]", "1.lst", "b.LST" }, 0, "" },
		// names compare without case; the file's own name is written
		{ "B.lst", { "[built-in]", "1.lst", "b.LST" }, 2, "b.LST" },
		// a configured file that is not there is shown at its place and
		// written back unchanged
		{ "c.lst", { "[built-in]", "1.lst", "b.LST", "c.lst" }, 3, "c.lst" },
		{ "a.lst", { "[built-in]", "1.lst", "a.lst", "b.LST" }, 2, "a.lst" },
	};
	for (const auto &c : cases)
	{
		settings_rig s;
		// Only b.LST and 1.lst may be listed. The extension is compared without case; notes.txt
		// and 1.lst.bak end differently, and x.lst is a folder.
		s.dir.write("hist/b.LST", "x");
		s.dir.write("hist/1.lst", "x");
		s.dir.write("hist/notes.txt", "x");
		s.dir.mkdir("hist/x.lst");
		s.dir.write("dats/1.lst.bak", "x");
		s.uiopts().set_value("historypath", s.dir.at("hist") + ";" + s.dir.at("dats"), 151);
		s.uiopts().set_value("system_names", c.configured, 151);
		ui::menu_custom_ui &m = s.open<ui::menu_custom_ui>(std::function<void ()>());
		EXPECT_EQ(m.system_names(), c.listed) << c.configured;
		// The entries after the built-in one are sorted, so a missing a.lst lands between 1.lst
		// and b.LST at index 2, while c.lst comes last at index 3.
		EXPECT_EQ(m.system_names_index(), c.index) << c.configured;
		EXPECT_EQ(s.subtext(m, SYSNAMES), c.listed[c.index]) << c.configured;
		s.leave();
		EXPECT_STREQ(s.uiopts().value("system_names"), c.written);
	}
}

TEST(CustomUi, SidePanelsChangeAtOnceAndAreWrittenOnDismissal)
{
	settings_rig s;
	ui::menu_custom_ui &m = s.open<ui::menu_custom_ui>(std::function<void ()>());
	EXPECT_EQ(s.subtext(m, PANELS), "Show All");
	EXPECT_EQ(s.arrows(m, PANELS), RIGHT);

	// Three steps lead from Show All, value 0, to Hide Both, value 3, which is the end of the
	// range.
	s.press(m, PANELS, ui::UI_RIGHT, 3);
	EXPECT_EQ(ui_globals::panels_status, 3);
	EXPECT_EQ(s.subtext(m, PANELS), "Hide Both");
	EXPECT_EQ(s.arrows(m, PANELS), LEFT);
	// a right key without the arrow is not delivered
	s.press(m, PANELS, ui::UI_RIGHT);
	EXPECT_EQ(ui_globals::panels_status, 3);
	s.press(m, PANELS, ui::UI_LEFT);
	EXPECT_EQ(ui_globals::panels_status, 2);
	EXPECT_EQ(s.subtext(m, PANELS), "Hide Info/Image");
	// The global value is already 2 while the option still holds 0. The option and the reset flag
	// follow only when the menu is left.
	EXPECT_EQ(s.uiopts().int_value("hide_main_panel"), 0);
	EXPECT_FALSE(ui_globals::reset);

	s.leave();
	EXPECT_EQ(s.uiopts().int_value("hide_main_panel"), 2);
	EXPECT_TRUE(ui_globals::reset);
}

TEST(CustomUi, FontsAndColorsOpenTheirMenus)
{
	settings_rig s;
	ui::menu_custom_ui &m = s.open<ui::menu_custom_ui>(std::function<void ()>());
	s.press(m, FONTS, ui::UI_SELECT);
	EXPECT_NE(dynamic_cast<ui::menu_font_ui *>(s.r.top()), nullptr);
	s.leave();
	// The same menu object comes back to the top, so m may still be used for the next press.
	EXPECT_EQ(s.r.top(), &m);
	s.press(m, COLORS, ui::UI_SELECT);
	EXPECT_NE(dynamic_cast<ui::menu_colors_ui *>(s.r.top()), nullptr);
}

TEST(FontUi, NoHostFontsShowsDefaultWithoutArrows)
{
	settings_rig s;
	s.emu().set_value("uifont", "NoSuchFont", 151);
	ui::menu_font_ui &m = s.open<ui::menu_font_ui>(std::function<void (bool)>());
	// The configured font is not among the listed ones, so the only entry, "default", is shown and
	// there is nothing to step to.
	EXPECT_EQ(s.subtext(m, UI_FONT), "default");
	EXPECT_EQ(s.arrows(m, UI_FONT), 0U);
	// any change writes the font entry's name
	s.press(m, LINES, ui::UI_LEFT);
	s.leave();
	EXPECT_STREQ(s.emu().value("uifont"), "default");
}

TEST(FontUi, InfoTextSizeStaysWithinItsRange)
{
	settings_rig s;
	ui::menu_font_ui &m = s.open<ui::menu_font_ui>(std::function<void (bool)>());
	EXPECT_EQ(s.subtext(m, INFOS_SIZE), "0.75");
	EXPECT_EQ(s.arrows(m, INFOS_SIZE), BOTH);

	s.press(m, INFOS_SIZE, ui::UI_LEFT);
	EXPECT_EQ(s.subtext(m, INFOS_SIZE), "0.70");
	// One step is 0.05, so ten steps from 0.70 end exactly at the lower limit of 0.20.
	s.press(m, INFOS_SIZE, ui::UI_LEFT, 10);
	EXPECT_EQ(s.subtext(m, INFOS_SIZE), "0.20");
	EXPECT_EQ(s.arrows(m, INFOS_SIZE), RIGHT);
	s.press(m, INFOS_SIZE, ui::UI_LEFT, 3);
	EXPECT_EQ(s.subtext(m, INFOS_SIZE), "0.20");
	// Repeated float steps may leave a tiny rounding error, hence the small tolerance at the lower
	// end.
	EXPECT_GE(m.info_size(), 0.2f - 1e-6f);

	s.press(m, INFOS_SIZE, ui::UI_CLEAR);
	EXPECT_EQ(s.subtext(m, INFOS_SIZE), "0.75");
	// Clear has put the size back to 0.75, and five steps of 0.05 reach the top. The next line
	// asks for exactly 1.0, so no rounding error may remain at the upper limit.
	s.press(m, INFOS_SIZE, ui::UI_RIGHT, 5);
	EXPECT_EQ(m.info_size(), 1.0f);
	EXPECT_EQ(s.subtext(m, INFOS_SIZE), "1.00");
	EXPECT_EQ(s.arrows(m, INFOS_SIZE), LEFT);
	s.press(m, INFOS_SIZE, ui::UI_RIGHT);
	EXPECT_EQ(m.info_size(), 1.0f);

	int changed = -1;
	(void)changed;
	s.leave();
	EXPECT_FLOAT_EQ(s.uiopts().float_value("infos_text_size"), 1.0f);
}

TEST(FontUi, LinesStopAtTheirEnds)
{
	settings_rig s;
	ui::menu_font_ui &m = s.open<ui::menu_font_ui>(std::function<void (bool)>());
	EXPECT_EQ(s.subtext(m, LINES), "30");
	// The range is 25 to 40. Ten of these twelve presses go from 30 to 40 and the other two do
	// nothing; of the seventeen presses to the left below, fifteen reach 25.
	s.press(m, LINES, ui::UI_RIGHT, 12);
	EXPECT_EQ(s.subtext(m, LINES), "40");
	EXPECT_EQ(s.arrows(m, LINES), LEFT);
	s.press(m, LINES, ui::UI_LEFT, 17);
	EXPECT_EQ(s.subtext(m, LINES), "25");
	EXPECT_EQ(s.arrows(m, LINES), RIGHT);
	s.press(m, LINES, ui::UI_CLEAR);
	EXPECT_EQ(s.subtext(m, LINES), "30");
	s.press(m, LINES, ui::UI_LEFT, 2);

	s.leave();
	EXPECT_EQ(s.uiopts().int_value("font_rows"), 28);
	// Leaving also updates the running UI and not just the option: 30 less two steps is 28 rows,
	// so a line is 1/28 of the height.
	EXPECT_FLOAT_EQ(s.r.ui().target_font_height(), 1.0f / 28.0f);
}

TEST(FontUi, OffGridSizeSetElsewhereStaysInRange)
{
	settings_rig s;
	// This size lies between two steps. A full step down would give 0.17, so the result is held at
	// 0.20.
	s.uiopts().set_value("infos_text_size", "0.22", 151);
	bool reported = false;
	ui::menu_font_ui &m = s.open<ui::menu_font_ui>([&reported] (bool changed) { reported = changed; });
	EXPECT_EQ(s.subtext(m, INFOS_SIZE), "0.22");
	s.press(m, INFOS_SIZE, ui::UI_LEFT);
	EXPECT_EQ(s.subtext(m, INFOS_SIZE), "0.20");
	EXPECT_EQ(s.arrows(m, INFOS_SIZE), RIGHT);
	// Sixteen steps of 0.05 lead from 0.20 to 1.00; the seventeenth must have no effect.
	s.press(m, INFOS_SIZE, ui::UI_RIGHT, 17);
	EXPECT_EQ(s.subtext(m, INFOS_SIZE), "1.00");
	EXPECT_EQ(s.arrows(m, INFOS_SIZE), LEFT);
	// the option set takes the value written
	s.leave();
	EXPECT_TRUE(reported);
	EXPECT_FLOAT_EQ(s.uiopts().float_value("infos_text_size"), 1.0f);
}

TEST(FontUi, LeavingUnchangedWritesNothing)
{
	settings_rig s;
	// The priorities are noted before the menu opens. Comparing them later can reveal a write even
	// where the value itself stayed the same.
	const int rows_priority = s.priority(s.uiopts(), "font_rows");
	const int size_priority = s.priority(s.uiopts(), "infos_text_size");
	const int font_priority = s.priority(s.emu(), "uifont");
	const float height = s.r.ui().target_font_height();
	// Starts as true, so finding false afterwards proves that the callback ran and reported no
	// change.
	bool reported = true;
	s.open<ui::menu_font_ui>([&reported] (bool changed) { reported = changed; });
	// a change made elsewhere is not picked up by leaving the menu
	s.uiopts().set_value("font_rows", 35, 151);
	s.leave();
	EXPECT_FALSE(reported);
	EXPECT_EQ(s.priority(s.uiopts(), "infos_text_size"), size_priority);
	EXPECT_EQ(s.priority(s.emu(), "uifont"), font_priority);
	EXPECT_EQ(s.r.ui().target_font_height(), height);
	(void)rows_priority;
}

TEST(ColorsUi, ItemsComeInReferenceOrder)
{
	settings_rig s;
	ui::menu_colors_ui &m = s.open<ui::menu_colors_ui>();
	std::vector<std::uintptr_t> refs;
	bool separator_before_restore = false;
	for (std::size_t i = 0; i < m.items().size(); ++i)
	{
		const ui::menu_item &item = m.items()[i];
		// Separators and items without a reference are left out of the order. Reference 17 is the
		// restore item, and the row just above it has to be a separator.
		if (item.type == ui::ITEM_TYPE_PLAIN && item.ref)
		{
			refs.push_back(std::uintptr_t(item.ref));
			if (std::uintptr_t(item.ref) == 17)
				separator_before_restore = i > 0 && m.items()[i - 1].type == ui::ITEM_TYPE_SEPARATOR;
		}
	}
	// The rows do not follow the numbers, so code that finds a colour by its row instead of its
	// reference would pick the wrong one.
	EXPECT_EQ(refs, (std::vector<std::uintptr_t>{ 15, 11, 14, 10, 13, 3, 2, 1, 4, 16, 12, 5, 9, 8, 7, 6, 17 }));
	EXPECT_TRUE(separator_before_restore);
	EXPECT_EQ(s.item(m, 1)->text, "Background");
	EXPECT_EQ(s.item(m, 17)->text, "Restore default colors");
}

TEST(ColorsUi, RestoredDefaultsAreWrittenInLowerCase)
{
	settings_rig s;
	s.uiopts().set_value("ui_bg_color", "FF000000", 151);
	s.uiopts().set_value("ui_text_color", "FF00FF00", 151);
	ui::menu_colors_ui &m = s.open<ui::menu_colors_ui>();
	s.press(m, 17, ui::UI_SELECT);
	EXPECT_EQ(s.r.top(), &m);
	// nothing written before leaving
	EXPECT_STREQ(s.uiopts().value("ui_bg_color"), "FF000000");
	std::vector<std::string> names;
	// The option names are copied while the menu is open, because m must not be used after leaving
	// it.
	for (int i = 1; i <= ui::menu_colors_ui::COLOR_COUNT; ++i)
		names.emplace_back(m.option_name(i));
	s.leave();

	// A fresh option set supplies the defaults to compare with. They are lowered first because the
	// menu writes its hex digits in lower case, whatever the case of the default.
	const ui_options defaults;
	for (const std::string &name : names)
		EXPECT_EQ(std::string(s.uiopts().value(name)), lower(defaults.value(name))) << name;
	EXPECT_STREQ(s.uiopts().value("ui_bg_color"), "ef101030");
	// The running UI takes the restored colours on leaving too, not only the options.
	EXPECT_EQ(std::uint32_t(s.r.ui().colors().background_color()), 0xef101030U);
	EXPECT_EQ(std::uint32_t(s.r.ui().colors().text_color()), 0xffffffffU);
}

TEST(ColorsUi, TransparentBlackReadsBack)
{
	settings_rig s;
	s.uiopts().set_value("ui_text_bg_color", "00000000", 151);
	s.uiopts().set_value("ui_clone_color", "0a0B0c0D", 151);
	ui::menu_colors_ui &m = s.open<ui::menu_colors_ui>();
	// Zero is a valid colour, fully transparent black, and must not be treated as a missing or
	// unreadable value.
	EXPECT_EQ(std::uint32_t(m.color(14)), 0U);
	s.leave();
	EXPECT_STREQ(s.uiopts().value("ui_text_bg_color"), "00000000");
	// This colour was not edited, but leaving writes it again in the menu's own form, with the
	// mixed case gone.
	EXPECT_STREQ(s.uiopts().value("ui_clone_color"), "0a0b0c0d");
	EXPECT_EQ(std::uint32_t(s.uiopts().rgb_value("ui_text_bg_color")), 0U);
	EXPECT_EQ(std::uint32_t(s.r.ui().colors().text_bg_color()), 0U);
}

namespace {

// the colours menu with the editor open on "Background"
struct editor_rig
{
	// Starts from ff102030, which is alpha 255, red 16, green 32 and blue 48; the numbers in the
	// tests follow from these. The cast gives null if some other menu opened, so each test asserts
	// editor before using it.
	editor_rig()
	{
		s.uiopts().set_value("ui_bg_color", "ff102030", 151);
		colors = &s.open<ui::menu_colors_ui>();
		s.press(*colors, 1, ui::UI_SELECT);
		editor = dynamic_cast<ui::menu_rgb_ui *>(s.r.top());
		s.r.frame();
	}
	// Reads the colour held by the colours menu. The option itself changes only when that menu is
	// left.
	std::uint32_t background() const { return std::uint32_t(colors->color(1)); }

	settings_rig s;
	ui::menu_colors_ui *colors = nullptr;
	ui::menu_rgb_ui *editor = nullptr;
};

} // anonymous namespace

TEST(RgbUi, TypingStoresClampedValues)
{
	editor_rig e;
	ASSERT_NE(e.editor, nullptr);
	ui::menu_rgb_ui &m = *e.editor;
	EXPECT_EQ(e.s.subtext(m, RED), " 16");
	// Alpha is already at 255, so it can only go down; red at 16 can go both ways.
	EXPECT_EQ(e.s.arrows(m, ALPHA), LEFT);
	EXPECT_EQ(e.s.arrows(m, RED), BOTH);

	e.s.press(m, RED, ui::UI_SELECT);
	EXPECT_TRUE(m.typing());
	EXPECT_EQ(e.s.subtext(m, RED), "_");
	EXPECT_EQ(e.s.arrows(m, RED), 0U);
	// The letter is ignored and the three digits make 300. The 7 would be a fourth digit.
	for (char32_t ch : { U'3', U'0', U'x', U'0', U'7' })
		e.s.type(ch);
	// a fourth digit is refused
	EXPECT_EQ(e.s.subtext(m, RED), "300_");
	e.s.type(U'\b');
	EXPECT_EQ(e.s.subtext(m, RED), "30_");
	e.s.type(U'0');

	// while typing, the other keys do nothing
	for (int key : { ui::UI_LEFT, ui::UI_RIGHT, ui::UI_UP, ui::UI_DOWN, ui::UI_CANCEL })
	{
		e.s.r.tap(key);
		e.s.r.frame();
	}
	EXPECT_EQ(e.s.r.top(), &m);
	EXPECT_TRUE(m.typing());
	EXPECT_EQ(m.selection_ref(), ref(RED));
	// What is being typed stays inside the editor; the colour changes only when select ends the
	// typing.
	EXPECT_EQ(e.background(), 0xff102030U);

	e.s.r.tap(ui::UI_SELECT);
	e.s.r.frame();
	EXPECT_FALSE(m.typing());
	// The typed 300 is above the range and is stored as 255, which turns the red byte from 10 to
	// ff.
	EXPECT_EQ(e.background(), 0xffff2030U);
	EXPECT_EQ(e.s.subtext(m, RED), "255");
	EXPECT_EQ(e.s.arrows(m, RED), LEFT);

	// select with nothing typed stores 0
	e.s.press(m, GREEN, ui::UI_SELECT);
	e.s.press(m, GREEN, ui::UI_SELECT);
	// Select pressed twice opens the entry and closes it empty, which clears the green byte from
	// 20 to 00.
	EXPECT_EQ(e.background(), 0xffff0030U);
	EXPECT_EQ(e.s.subtext(m, GREEN), "  0");
	EXPECT_EQ(e.s.arrows(m, GREEN), RIGHT);

	// steps, only where the arrow is shown
	e.s.press(m, ALPHA, ui::UI_RIGHT);
	e.s.press(m, GREEN, ui::UI_LEFT);
	EXPECT_EQ(e.background(), 0xffff0030U);
	e.s.press(m, BLUE, ui::UI_RIGHT, 2);
	e.s.press(m, ALPHA, ui::UI_LEFT);
	// Blue goes from 48 to 50, hex 32, and alpha from 255 to 254, hex fe. The presses before that
	// went against a limit and changed nothing.
	EXPECT_EQ(e.background(), 0xfeff0032U);
	EXPECT_EQ(e.s.subtext(m, BLUE), " 50");
	EXPECT_EQ(e.s.arrows(m, ALPHA), BOTH);
}

TEST(RgbUi, MouseDoesNotSelectWhileTyping)
{
	editor_rig e;
	ASSERT_NE(e.editor, nullptr);
	ui::menu_rgb_ui &m = *e.editor;
	e.s.press(m, RED, ui::UI_SELECT);
	ASSERT_TRUE(m.typing());
	// a double click on every row of the menu
	for (float y = 0.05f; y < 1.0f; y += 0.02f)
	{
		e.s.r.double_click(0.5f, y);
		e.s.r.frame();
	}
	// A click that got through could close the editor, move the selection or end the typing; the
	// three checks cover one case each.
	EXPECT_EQ(e.s.r.top(), &m);
	EXPECT_EQ(m.selection_ref(), ref(RED));
	EXPECT_TRUE(m.typing());
}

TEST(RgbUi, PaletteChoiceReturnsToTheEditor)
{
	editor_rig e;
	ASSERT_NE(e.editor, nullptr);
	ui::menu_rgb_ui &m = *e.editor;
	e.s.press(m, PALETTE_ITEM, ui::UI_SELECT);
	e.s.r.frame();
	ui::menu *const palette = e.s.r.top();
	ASSERT_NE(dynamic_cast<ui::menu_palette_sel *>(palette), nullptr);
	EXPECT_EQ(e.s.item(*palette, 10)->text, "Violet");
	EXPECT_EQ(e.s.item(*palette, 10)->subtext, "FF8F00FF");
	EXPECT_EQ(e.s.item(*palette, 10)->flags, ui::ITEM_COLOR_SWATCH);

	e.s.press(*palette, 10, ui::UI_SELECT);
	// Choosing a colour closes the palette by itself and brings back the same editor.
	EXPECT_EQ(e.s.r.top(), &m);
	e.s.r.frame();
	EXPECT_EQ(e.background(), 0xff8f00ffU);
	// The editor's rows show the new colour at once: FF8F00FF has red 8F, which is 143, green 0
	// and blue 255.
	EXPECT_EQ(e.s.subtext(m, RED), "143");
	EXPECT_EQ(e.s.subtext(m, GREEN), "  0");
	EXPECT_EQ(e.s.subtext(m, BLUE), "255");
	EXPECT_EQ(e.s.arrows(m, BLUE), LEFT);
	EXPECT_EQ(m.selection_ref(), ref(PALETTE_ITEM));
}

TEST(ColorsUi, PreviewFollowsBackgroundBeforeLeaving)
{
	editor_rig e;
	ASSERT_NE(e.editor, nullptr);
	e.s.press(*e.editor, PALETTE_ITEM, ui::UI_SELECT);
	e.s.r.frame();
	e.s.press(*e.s.r.top(), 10, ui::UI_SELECT);
	ASSERT_EQ(e.background(), 0xff8f00ffU);
	// Closes the editor only. The colours menu stays open, so nothing has been written yet when
	// the preview is drawn.
	e.s.leave();
	ASSERT_EQ(e.s.r.top(), e.colors);
	e.s.r.frame();

	// the sample box is filled with the edited colour
	bool filled = false;
	for (const auto *quad : e.s.r.quads())
	{
		// Quad colours are floats from 0 to 1. Adding 0.5 before the cast rounds to the nearest
		// byte; plain truncation could turn 143 into 142 and miss the match.
		const rgb_t c(std::uint8_t(quad->color.a * 255.0f + 0.5f), std::uint8_t(quad->color.r * 255.0f + 0.5f),
				std::uint8_t(quad->color.g * 255.0f + 0.5f), std::uint8_t(quad->color.b * 255.0f + 0.5f));
		if (std::uint32_t(c) == 0xff8f00ffU)
			filled = true;
	}
	EXPECT_TRUE(filled);
	EXPECT_STREQ(e.s.uiopts().value("ui_bg_color"), "ff102030");
	// Neither the option nor the UI's own background has changed, so the filled box can only come
	// from the colour held in the menu.
	EXPECT_EQ(std::uint32_t(e.s.r.ui().colors().background_color()), 0xef101030U);
}
