// The user interface's option set.
#include "frontend/ui_options.h"

#include "util/core_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ui_options_test, defaults_write_53_options_under_three_headers)
{
	ui_options opts;
	const std::string ini = opts.output_ini();
	std::size_t options = 0, headers = 0;
	std::string order;
	for (std::size_t pos = 0; pos < ini.size(); )
	{
		const std::size_t end = ini.find('\n', pos);
		const std::string line = ini.substr(pos, end - pos);
		pos = end + 1;
		if (line.rfind("# UI", 0) == 0)
		{
			++headers;
			order += line + "|";
		}
		else if (!line.empty() && line[0] != '#')
			++options;
	}
	EXPECT_EQ(options, 53U);
	EXPECT_EQ(order, "# UI SEARCH PATH OPTIONS|# UI MISC OPTIONS|# UI OPTIONS|");
	EXPECT_NE(ini.find("artwork_preview_directory \"artwork preview;artpreview\"\n"), std::string::npos) << ini;
	EXPECT_LT(ini.find("\nhistorypath "), ini.find("\nui_path "));
	EXPECT_LT(ini.find("\nui_path "), ini.find("\nsystem_names "));
	EXPECT_LT(ini.find("\nunthrottle_mute "), ini.find("\ninfos_text_size "));
	EXPECT_LT(ini.find("\nui_text_color "), ini.find("\nui_unavail_color "));
}

TEST(ui_options_test, rgb_value)
{
	struct row { const char *value; std::uint32_t expected; };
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
	const std::string text = "utm 1\nnot_an_option 5\n";
	util::core_file::ptr file;
	ASSERT_FALSE(util::core_file::open_ram(text.data(), text.size(), 0x0001, file));
	EXPECT_NO_THROW(opts.parse_ini_file(*file, 101, true, false));
	EXPECT_EQ(opts.int_value("unthrottle_mute"), 1);
}

} // namespace
