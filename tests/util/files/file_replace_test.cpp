// Replacing files through a temporary beside them.
#include "util/files/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct replace_dir : ::testing::Test
{
	fs::path dir = fs::temp_directory_path() / ("file_replace_test_" + std::to_string(getpid()));
	std::string target = (dir / "state.ini").string();

	void SetUp() override
	{
		fs::create_directories(dir);
		std::ofstream(target, std::ios::binary) << "old";
	}
	void TearDown() override { fs::remove_all(dir); }

	std::string content(std::string const &path) const
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}
	bool temp_exists() const { return fs::exists(fs::symlink_status(target + ".tmp")); }
};

TEST_F(replace_dir, SuccessReplacesTheOldFile)
{
	EXPECT_FALSE(util::replace_file(target, OPEN_FLAG_NO_BOM, [](util::core_file &f) {
		return f.puts("new text\n") == 9 ? std::error_condition() : std::errc::io_error;
	}));
	EXPECT_EQ("new text\n", content(target));
	EXPECT_FALSE(temp_exists());
}

TEST_F(replace_dir, TextGetsTheMarkUnlessAskedNot)
{
	EXPECT_FALSE(util::replace_file(target, 0, [](util::core_file &f) { f.puts("x"); return std::error_condition(); }));
	EXPECT_EQ("\xef\xbb\xbfx", content(target));
}

TEST_F(replace_dir, WriterFailureKeepsTheOldFile)
{
	EXPECT_EQ(std::error_condition(std::errc::io_error), util::replace_file(target, 0, [](util::core_file &f) {
		f.puts("half");
		return std::error_condition(std::errc::io_error);
	}));
	EXPECT_EQ("old", content(target));
	EXPECT_FALSE(temp_exists());
}

TEST_F(replace_dir, DroppedReplacerKeepsTheOldFile)
{
	{
		std::unique_ptr<util::file_replacer> r;
		ASSERT_FALSE(util::file_replacer::open(target, 0, r));
		r->file().puts("never committed");
		EXPECT_TRUE(temp_exists());
	}
	EXPECT_EQ("old", content(target));
	EXPECT_FALSE(temp_exists());
}

TEST_F(replace_dir, QuietWriteFailureIsCaughtAtCommit)
{
	// text writes report failures only through their count; a device that
	// is always full makes every write (or the flush) fail
	if (!fs::is_character_file("/dev/full"))
		GTEST_SKIP() << "no /dev/full device";
	std::unique_ptr<util::file_replacer> r;
	fs::create_symlink("/dev/full", target + ".tmp");
	ASSERT_FALSE(util::file_replacer::open(target, OPEN_FLAG_NO_BOM, r));
	r->file().puts(std::string(5000, 'z'));
	EXPECT_TRUE(r->commit());
	EXPECT_EQ("old", content(target));
	EXPECT_FALSE(temp_exists());
}

TEST_F(replace_dir, MissingFolder)
{
	std::string const deep = (dir / "a" / "b" / "c.cfg").string();
	std::unique_ptr<util::file_replacer> r;
	EXPECT_TRUE(util::file_replacer::open(deep, 0, r));
	EXPECT_FALSE(r);
	EXPECT_FALSE(fs::exists(dir / "a"));
	EXPECT_FALSE(util::replace_file(deep, OPEN_FLAG_CREATE_PATHS | OPEN_FLAG_NO_BOM, [](util::core_file &f) {
		f.puts("made");
		return std::error_condition();
	}));
	EXPECT_EQ("made", content(deep));
}

} // anonymous namespace
