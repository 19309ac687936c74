// The user interface's option set.
#include "frontend/ui_options.h"

#include "util/files/core_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the user interface's options from both sides: the ini text they write by default, and the
// way they take, convert or refuse values set by hand or read from a file. The tests share no
// state, since each builds its own ui_options and begins from the defaults. The first two tests
// tie down the order and layout of the output, so adding, moving or renaming an option means
// changing both.
TEST(ui_options_test, defaults_write_53_options_under_three_headers)
{
	ui_options opts;
	const std::string ini = opts.output_ini();
	std::size_t options = 0, headers = 0;
	std::string order;
	for (std::size_t pos = 0; pos < ini.size(); )
	{
		// The written text ends in a newline, so after the last line pos lands on ini.size() and
		// the loop stops.
		const std::size_t end = ini.find('\n', pos);
		const std::string line = ini.substr(pos, end - pos);
		pos = end + 1;
		// Only the title line of a header matches; the bare "#" lines around it are neither
		// headers nor options.
		if (line.rfind("# UI", 0) == 0)
		{
			++headers;
			order += line + "|";
		}
		else if (!line.empty() && line[0] != '#')
			++options;
	}
	// The three sections hold 20, 14 and 19 options.
	EXPECT_EQ(options, 53U);
	EXPECT_EQ(order, "# UI SEARCH PATH OPTIONS|# UI MISC OPTIONS|# UI OPTIONS|");
	// A value with a space in it is written in quotes.
	EXPECT_NE(ini.find("artwork_preview_directory \"artwork preview;artpreview\"\n"), std::string::npos) << ini;
	EXPECT_LT(ini.find("\nhistorypath "), ini.find("\nui_path "));
	EXPECT_LT(ini.find("\nui_path "), ini.find("\nsystem_names "));
	EXPECT_LT(ini.find("\nunthrottle_mute "), ini.find("\ninfos_text_size "));
	EXPECT_LT(ini.find("\nui_text_color "), ini.find("\nui_unavail_color "));
}

TEST(ui_options_test, defaults_golden_ini)
{
	// Names are padded to 25 characters plus a space, so options with an empty value, such as
	// system_names, end in blanks. Stripping trailing blanks here would break the comparison.
	const char *const expected = R"ini(#
# UI SEARCH PATH OPTIONS
#
historypath               history;dats;.
categorypath              folders
cabinets_directory        cabinets;cabdevs
cpanels_directory         cpanel
pcbs_directory            pcb
flyers_directory          flyers
titles_directory          titles
ends_directory            ends
marquees_directory        marquees
artwork_preview_directory "artwork preview;artpreview"
bosses_directory          bosses
logos_directory           logo
scores_directory          scores
versus_directory          versus
gameover_directory        gameover
howto_directory           howto
select_directory          select
icons_directory           icons
covers_directory          covers
ui_path                   ui

#
# UI MISC OPTIONS
#
system_names              
skip_warnings             0
remember_last             1
enlarge_snaps             1
forced4x3                 1
use_background            1
skip_biosmenu             0
skip_partsmenu            0
last_used_filter          
last_right_panel          0
last_used_machine         
info_audit_enabled        0
hide_romless              1
unthrottle_mute           0

#
# UI OPTIONS
#
infos_text_size           0.75
font_rows                 30
hide_main_panel           0
ui_border_color           ffffffff
ui_bg_color               ef101030
ui_clone_color            ff808080
ui_dipsw_color            ffffff00
ui_gfxviewer_color        ef101030
ui_mousedown_bg_color     b0606000
ui_mousedown_color        ffffff80
ui_mouseover_bg_color     70404000
ui_mouseover_color        ffffff80
ui_selected_bg_color      ef808000
ui_selected_color         ffffff00
ui_slider_color           ffffffff
ui_subitem_color          ffffffff
ui_text_bg_color          ef000000
ui_text_color             ffffffff
ui_unavail_color          ff404040
)ini";
	EXPECT_EQ(ui_options().output_ini(), expected);
}

TEST(ui_options_test, rgb_value)
{
	struct row { const char *value; std::uint32_t expected; };
	// Eight characters are needed, then hex digits count up to the first other character:
	// "12ab34zz" gives 0x0012ab34 and "zzzzzzzz" gives 0.
	const row rows[] = {
		{ "ffffff", 0xffffffff },     // not eight digits: the default
		{ "00ffffff", 0x00ffffff },
		{ "zzzzzzzz", 0 },
		{ "12ab34zz", 0x12ab34 },
	};
	for (const row &r : rows)
	{
		ui_options opts;
		opts.set_value("ui_text_color", r.value, 151);
		EXPECT_EQ(std::uint32_t(opts.rgb_value("ui_text_color")), r.expected) << r.value;
	}
	ui_options opts;
	EXPECT_EQ(std::uint32_t(opts.rgb_value("ui_bg_color")), 0xef101030U);
}

TEST(ui_options_test, ranges_refuse_values)
{
	ui_options opts;
	// One value lies above the range and one below it; a refused value throws and leaves the
	// default 30 in force.
	for (const char *v : { "41", "24" })
	{
		EXPECT_THROW(opts.set_value("font_rows", v, 151), options_exception) << v;
		EXPECT_EQ(opts.int_value("font_rows"), 30);
	}
	EXPECT_THROW(opts.set_value("infos_text_size", "1.5", 151), options_exception);
	EXPECT_FLOAT_EQ(opts.float_value("infos_text_size"), 0.75f);
}

TEST(ui_options_test, short_name_in_ui_ini)
{
	ui_options opts;
	// The short name utm must reach unthrottle_mute, and the unknown name after it must not throw.
	const std::string text = "utm 1\nnot_an_option 5\n";
	util::core_file::ptr file;
	ASSERT_FALSE(util::core_file::open_ram(text.data(), text.size(), 0x0001, file));
	EXPECT_NO_THROW(opts.parse_ini_file(*file, 101, true, false));
	EXPECT_EQ(opts.int_value("unthrottle_mute"), 1);
}

} // namespace
