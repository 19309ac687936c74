// Plugin switches and loading the translation.
#include "frontend/language.h"
#include "frontend/pluginopts.h"

#include "emu/machine/emuopts.h"
#include "util/files/core_file.h"
#include "util/language.h"

#include "frontend_fixture.h"
#include "mo_catalogue.h"

#include <cstdint>

namespace {

util::core_file::ptr ram_core_file(const std::string &text)
{
	util::core_file::ptr file;
	EXPECT_FALSE(util::core_file::open_ram_copy(text.data(), text.size(), 0x0001, file));
	return file;
}

TEST(plugin_options_test, empty_list_finds_nothing_and_writes_nothing)
{
	plugin_options plugins;
	plugins.scan_directory("plugins", true);
	EXPECT_FALSE(plugins.load_plugin("plugins/console"));
	for (const char *name : { "console", "", "alpha" })
		EXPECT_EQ(plugins.find(name), nullptr) << name;
	EXPECT_EQ(plugins.output_ini(), "");

	// a plugin.ini naming unknown plugins changes nothing
	auto file = ram_core_file("console 1\nalpha 0\n");
	EXPECT_NO_THROW(plugins.parse_ini_file(*file));
	EXPECT_TRUE(plugins.plugins().empty());
}

class two_plugins : public ::testing::Test
{
protected:
	void SetUp() override
	{
		plugins.plugins().push_back({ "alpha", "Alpha plugin", "plugin", "", true });
		plugins.plugins().push_back({ "beta", "Beta plugin", "library", "", false });
	}
	bool started(const char *name) { return plugins.find(name)->m_start; }
	plugin_options plugins;
};

TEST_F(two_plugins, ini_text_and_read_back)
{
	const std::string text = plugins.output_ini();
	EXPECT_EQ(text, "#\n# PLUGINS OPTIONS\n#\n"
			"alpha                     1\n"
			"beta                      0\n");
	EXPECT_EQ(plugins.find("Alpha"), nullptr);

	plugins.find("alpha")->m_start = false;
	plugins.find("beta")->m_start = true;
	auto file = ram_core_file(text);
	plugins.parse_ini_file(*file);
	EXPECT_TRUE(started("alpha"));
	EXPECT_FALSE(started("beta"));
}

TEST_F(two_plugins, bad_value_passes_the_exception_and_changes_no_flag)
{
	auto file = ram_core_file("alpha 0\nbeta yes\n");
	EXPECT_THROW(plugins.parse_ini_file(*file), options_exception);
	EXPECT_TRUE(started("alpha"));
	EXPECT_FALSE(started("beta"));
}

using fetest::catalogue;

class translation_test : public fetest::temp_tree
{
protected:
	void TearDown() override
	{
		util::unload_translation();
		temp_tree::TearDown();
	}
};

TEST_F(translation_test, language_selects_and_drops_the_catalogue)
{
	write("lang/Portuguese_Brazil/strings.mo", catalogue({ { "Yes", "Sim" } }));
	emu_options options;
	options.set_value("languagepath", path("lang").c_str(), 151);
	options.set_value("language", "Portuguese (Brazil)", 151);
	{
		fetest::capture cap;
		load_translation(options);
		const auto verbose = cap.on(OSD_OUTPUT_CHANNEL_VERBOSE);
		ASSERT_FALSE(verbose.empty());
		EXPECT_EQ(verbose[0], "Loading translation file " + path("lang/Portuguese_Brazil/strings.mo") + "\n");
	}
	EXPECT_STREQ(util::lang_translate("Yes"), "Sim");

	options.set_value("language", "", 151);
	load_translation(options);
	EXPECT_STREQ(util::lang_translate("Yes"), "Yes");

	// a missing catalogue is silent and unloads the previous one
	options.set_value("language", "Portuguese (Brazil)", 151);
	load_translation(options);
	options.set_value("language", "Klingon", 151);
	fetest::capture cap;
	load_translation(options);
	EXPECT_TRUE(cap.messages.empty());
	EXPECT_STREQ(util::lang_translate("Yes"), "Yes");
}

} // namespace
