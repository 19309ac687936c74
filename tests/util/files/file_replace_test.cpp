// Replacing files through a temporary beside them.
#include "util/files/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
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

// Each move takes the first free name and keeps the bytes; nothing that is
// no plain file moves.
TEST_F(replace_dir, KeepAsideTakesTheFirstFreeName)
{
	fs::create_directories(dir / "a.b");
	struct step { std::string from; std::string kept; };
	std::vector<step> const steps = {
		{ "slot.sta", "slot.damaged.sta" },
		{ "slot.sta", "slot.damaged-2.sta" },
		{ "slot.sta", "slot.damaged-3.sta" },
		{ "two.dots.cfg", "two.dots.damaged.cfg" },
		{ "plain", "plain.damaged" },
		{ ".hidden", ".hidden.damaged" },
		{ "a.b/leaf", "a.b/leaf.damaged" },
	};
	int serial = 0;
	for (step const &s : steps)
	{
		SCOPED_TRACE(s.from);
		std::string const bytes = std::string("\0\xff kept ", 8) + std::to_string(++serial);
		std::ofstream((dir / s.from).string(), std::ios::binary) << bytes;
		EXPECT_EQ((dir / s.kept).string(), util::keep_aside((dir / s.from).string(), "damaged"));
		EXPECT_EQ(bytes, content((dir / s.kept).string()));
		EXPECT_FALSE(fs::exists(dir / s.from));
	}
	// the earlier ones are untouched
	EXPECT_EQ(std::string("\0\xff kept 1", 9), content((dir / "slot.damaged.sta").string()));

	EXPECT_EQ("", util::keep_aside((dir / "missing.cfg").string(), "damaged"));
	EXPECT_EQ("", util::keep_aside((dir / "a.b").string(), "damaged"));
	EXPECT_TRUE(fs::is_directory(dir / "a.b"));
	EXPECT_FALSE(fs::exists(dir / "a.damaged.b"));
}

} // anonymous namespace
