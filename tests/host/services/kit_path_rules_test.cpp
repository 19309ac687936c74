/*
 * Checks environment substitution, full-path building, character rules and volume and drive
 * queries against literal results. The fixture plants three environment variables before a test
 * and puts HOME back after it, so the expected texts don't depend on the user running them.
 * Environment and working directory belong to the whole process, so a test that changes either has
 * to restore it.
 */
#include "host/services/osd_file.h"

#include "util/archive/archive_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// HOME set to a known text, a variable named "1x" and one named "}x".
class PathRules : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The text is copied before setenv replaces HOME, since the pointer from getenv may not
		// survive that; the flag tells an unset HOME from an empty one.
		const char *const home = std::getenv("HOME");
		m_had_home = home != nullptr;
		if (home)
			m_home = home;
		::setenv("HOME", "/home/tester", 1);
		::setenv("1x", "one", 1);
		::setenv("}x", "brace", 1);
	}
	void TearDown() override
	{
		if (m_had_home)
			::setenv("HOME", m_home.c_str(), 1);
		else
			::unsetenv("HOME");
		::unsetenv("1x");
		::unsetenv("}x");
	}

private:
	bool m_had_home = false;
	std::string m_home;
};

TEST_F(PathRules, SubstEnv)
{
	// A tilde counts only alone or before a slash. In ${}x} the brace right after the opening one
	// is part of the name, so }x is looked up; ${} has no later closing brace and stays as it is.
	struct { const char *in; const char *out; } const cases[] = {
		{ "~", "/home/tester" },
		{ "~/a", "/home/tester/a" },
		{ "~user/a", "~user/a" },
		{ "a$", "a$" },
		{ "$-x", "$-x" },
		{ "${HOME", "${HOME" },
		{ "${", "${" },
		{ "${}", "${}" },
		{ "${H", "${H" },
		{ "${}x}", "brace" },
		{ "$1x", "one" },
		{ "$HOME/x", "/home/tester/x" },
		{ "a${HOME}b", "a/home/testerb" },
		{ "$$HOME", "$/home/tester" },
		{ "no variables", "no variables" },
	};
	for (auto const &c : cases)
		EXPECT_EQ(osd_subst_env(std::string_view(c.in)), c.out) << c.in;

	// the target may be the source itself
	std::string text = "~/b";
	osd_subst_env(text, text);
	EXPECT_EQ(text, "/home/tester/b");

	::unsetenv("HOME");
	EXPECT_EQ(osd_subst_env(std::string_view("~")), "~");
	EXPECT_EQ(osd_subst_env(std::string_view("~/a")), "~/a");

	test::log_recorder log;
	EXPECT_EQ(osd_subst_env(std::string_view("a/$KIRO_UNSET_NAME/b")), "a//b");
	EXPECT_TRUE(log.has("Warning: osd_subst_env variable KIRO_UNSET_NAME not found.\n", OSD_OUTPUT_CHANNEL_WARNING)) << log.all();
}

TEST_F(PathRules, FullPath)
{
	std::string out = "untouched";
	EXPECT_FALSE(osd_get_full_path(out, "/a//b/./c/../d/"));
	EXPECT_EQ(out, "/a/b/d");
	EXPECT_FALSE(osd_get_full_path(out, "/.."));
	EXPECT_EQ(out, "/");
	EXPECT_FALSE(osd_get_full_path(out, "/"));
	EXPECT_EQ(out, "/");

	char saved[4096];
	ASSERT_NE(::getcwd(saved, sizeof(saved)), nullptr);
	ASSERT_EQ(::chdir("/tmp"), 0);
	// Read from /tmp this is /tmp/x/../../y: the first .. removes x, the second removes tmp.
	EXPECT_FALSE(osd_get_full_path(out, "x/../../y"));
	EXPECT_EQ(out, "/y");
	EXPECT_FALSE(osd_get_full_path(out, ""));
	EXPECT_EQ(out, "/tmp");
	ASSERT_EQ(::chdir(saved), 0);

	EXPECT_TRUE(osd_is_absolute_path("/x"));
	EXPECT_TRUE(osd_is_absolute_path("http://x"));
	EXPECT_FALSE(osd_is_absolute_path("://x"));
	EXPECT_FALSE(osd_is_absolute_path("x/y"));
}

TEST_F(PathRules, CharactersVolumesAndDrives)
{
	// The samples sit on the edges: 0x9f is refused and 0xa0 accepted, 0x10ffff accepted and
	// 0x110000 refused.
	for (char32_t const c : { char32_t(0x1f), char32_t(0x7f), char32_t(0x9f), char32_t('/'), char32_t(':'), char32_t('\\'),
			char32_t(0xd800), char32_t(0x110000) })
		EXPECT_FALSE(osd_is_valid_filename_char(c)) << std::hex << std::uint32_t(c);
	for (char32_t const c : { char32_t(0xa0), char32_t('A'), char32_t(' '), char32_t(0x10ffff) })
		EXPECT_TRUE(osd_is_valid_filename_char(c)) << std::hex << std::uint32_t(c);
	for (char32_t const c : { char32_t('/'), char32_t(':'), char32_t('\\') })
		EXPECT_TRUE(osd_is_valid_filepath_char(c));
	EXPECT_FALSE(osd_is_valid_filepath_char(0x80));

	EXPECT_EQ(osd_get_volume_names(), std::vector<std::string>{ "/" });
	std::uint32_t c = 1, h = 2, s = 3, b = 4;
	EXPECT_FALSE(osd_get_physical_drive_geometry("/dev/sda", &c, &h, &s, &b));
	// 1 + 2 + 3 + 4 is still 10, so the failed query left the outputs alone.
	EXPECT_EQ(c + h + s + b, 10U);
}

} // anonymous namespace
