// Replacing files through a temporary beside them.
#include "util/files/file_replace.h"

#include "emu/media/scripted_host_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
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

// A writer that met a failed write and cut back to what it wrote whole may
// still replace the file with that; the part after the cut is gone.
TEST_F(replace_dir, ACutBackDropsTheFailedPartAndItsFailure)
{
	scripted_host_files host;
	for (bool cut : { false, true })
	{
		SCOPED_TRACE(cut ? "cut back" : "not cut back");
		std::unique_ptr<util::file_replacer> r;
		ASSERT_FALSE(util::file_replacer::open(target, OPEN_FLAG_NO_BOM, r));
		std::size_t actual = 0;
		ASSERT_FALSE(r->file().write("whole", 5, actual));
		testhost_vfs::fail(testhost_vfs::WRITE, testhost_vfs::count(testhost_vfs::WRITE) + 1, ENOSPC);
		EXPECT_EQ(r->file().write("broken", 6, actual), std::errc::no_space_on_device);
		if (cut)
		{
			EXPECT_FALSE(r->cut_back(5));
			ASSERT_FALSE(r->file().write("!", 1, actual));
			EXPECT_FALSE(r->commit());
			EXPECT_EQ(content(target), "whole!");
		}
		else
		{
			EXPECT_EQ(r->commit(), std::errc::no_space_on_device);
			EXPECT_EQ(content(target), "old");
		}
		EXPECT_FALSE(temp_exists());
	}
}

// A share that writes only at the close tells a failed write there: the file
// is not whole, so the old one stays and the commit says why, as the host
// gave it, or that it gave none; a writer through a file of the machine's
// is told alike.
TEST_F(replace_dir, ACloseThatFailsIsAFailedWrite)
{
	scripted_host_files host;
	for (int reason : { ENOSPC, 0 })
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE(std::to_string(reason) + (round ? ", again" : ""));
			std::error_condition const expected = reason ? std::error_condition(reason, std::generic_category()) : osd_no_cause();
			testhost_vfs::reset();
			std::unique_ptr<util::file_replacer> r;
			ASSERT_FALSE(util::file_replacer::open(target, OPEN_FLAG_NO_BOM, r));
			EXPECT_EQ(r->file().puts("new"), 3);
			testhost_vfs::fail(testhost_vfs::CLOSE, testhost_vfs::count(testhost_vfs::CLOSE) + 1, reason);
			EXPECT_EQ(r->commit(), expected);
			EXPECT_EQ(content(target), "old");
			EXPECT_FALSE(temp_exists());

			testhost_vfs::fail(testhost_vfs::CLOSE, testhost_vfs::count(testhost_vfs::CLOSE) + 1, reason);
			EXPECT_EQ(util::replace_file(target, OPEN_FLAG_NO_BOM, [] (util::core_file &f) {
				return f.puts("new") == 3 ? std::error_condition() : std::errc::io_error;
			}), expected);
			EXPECT_EQ(content(target), "old");
			EXPECT_FALSE(temp_exists());
		}
	EXPECT_FALSE(util::replace_file(target, OPEN_FLAG_NO_BOM, [] (util::core_file &f) { f.puts("new"); return std::error_condition(); }));
	EXPECT_EQ(content(target), "new");
}

// A name whose look fails is no free name: what stands there may be a file
// kept before, which a move aside never writes over.
TEST_F(replace_dir, AKeptNameThatCannotBeLookedAtIsPassedOver)
{
	scripted_host_files host;
	std::ofstream((dir / "slot.damaged.sta").string(), std::ios::binary) << "kept before";
	std::ofstream((dir / "slot.sta").string(), std::ios::binary) << "damaged";
	for (int reason : { 0, EIO })
	{
		SCOPED_TRACE(reason);
		testhost_vfs::reset();
		testhost_vfs::fail_on_path(testhost_vfs::STAT, "/slot.damaged.sta", reason);
		EXPECT_EQ((dir / (reason ? "slot.damaged-3.sta" : "slot.damaged-2.sta")).string(), util::keep_aside((dir / "slot.sta").string(), "damaged"));
		EXPECT_EQ(content((dir / "slot.damaged.sta").string()), "kept before");
		std::ofstream((dir / "slot.sta").string(), std::ios::binary) << "damaged";
	}
	testhost_vfs::reset();
}

// A file written whole whose rename fails goes with the old one kept, unless
// the writer asks to keep it: then it stays under its temporary name.
TEST_F(replace_dir, AFileWhoseRenameFailsMayBeKeptUnderItsTemporaryName)
{
	scripted_host_files host;
	EXPECT_EQ(util::file_replacer::temporary_path_of(target), target + ".tmp");
	for (bool keep : { false, true })
	{
		SCOPED_TRACE(keep ? "kept" : "not kept");
		testhost_vfs::fail(testhost_vfs::RENAME);
		std::unique_ptr<util::file_replacer> r;
		ASSERT_FALSE(util::file_replacer::open(target, OPEN_FLAG_NO_BOM, r));
		r->file().puts("new");
		std::string kept;
		EXPECT_TRUE(r->commit(keep ? &kept : nullptr));
		EXPECT_EQ(content(target), "old");
		EXPECT_EQ(temp_exists(), keep);
		if (keep)
		{
			EXPECT_EQ(kept, target + ".tmp");
			EXPECT_EQ(content(kept), "new");
		}
		fs::remove(target + ".tmp");
	}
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

std::error_condition write_new(std::string const &path)
{
	return util::replace_file(path, OPEN_FLAG_NO_BOM, [] (util::core_file &f) {
		return f.puts("new") == 3 ? std::error_condition() : std::errc::io_error;
	});
}

// The folder's whole content, links as links: path -> what it holds, or
// "-> " and where it leads.
std::map<std::string, std::string> tree_of(fs::path const &root)
{
	std::map<std::string, std::string> found;
	for (auto const &entry : fs::recursive_directory_iterator(root))
	{
		std::string const name = entry.path().lexically_relative(root).string();
		if (fs::is_symlink(fs::symlink_status(entry.path())))
			found[name] = "-> " + fs::read_symlink(entry.path()).string();
		else if (fs::is_regular_file(fs::symlink_status(entry.path())))
		{
			std::ifstream in(entry.path(), std::ios::binary);
			std::stringstream text;
			text << in.rdbuf();
			found[name] = text.str();
		}
		else
			found[name] = "<folder>";
	}
	return found;
}

// A write through a link replaces the file it leads to, beside that file,
// and leaves the link (and every link of a chain); a link to nothing is
// written at its target. A link that cannot be followed, or one to a
// folder, is refused before anything is written.
TEST_F(replace_dir, AWriteThroughALinkReplacesItsTarget)
{
	struct step { std::string link; std::string leads; };
	struct { const char *name; std::vector<step> links; std::string written; std::errc error; } const cases[] = {
		{ "to a file", { { "synced/s.cfg", "../state.ini" } }, "state.ini", std::errc() },
		{ "to a missing file", { { "synced/s.cfg", "../elsewhere/new.cfg" } }, "elsewhere/new.cfg", std::errc() },
		{ "a chain", { { "synced/s.cfg", "middle.cfg" }, { "synced/middle.cfg", "../state.ini" } }, "state.ini", std::errc() },
		{ "absolute", { { "synced/s.cfg", "" } }, "state.ini", std::errc() },
		{ "a loop", { { "synced/s.cfg", "other.cfg" }, { "synced/other.cfg", "s.cfg" } }, "", std::errc::too_many_symbolic_link_levels },
		{ "to a folder", { { "synced/s.cfg", "../elsewhere" } }, "", std::errc::is_a_directory },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.name);
		fs::remove_all(dir);
		fs::create_directories(dir / "synced");
		fs::create_directories(dir / "elsewhere");
		std::ofstream(target, std::ios::binary) << "old";
		for (step const &l : c.links)
			fs::create_symlink(l.leads.empty() ? fs::path(target) : fs::path(l.leads), dir / l.link);
		std::map<std::string, std::string> expected = tree_of(dir);
		if (c.error == std::errc())
			expected[c.written] = "new";

		for (int round = 0; round < 2; round++)
		{
			EXPECT_EQ(std::error_condition(c.error), write_new((dir / "synced/s.cfg").string()));
			EXPECT_EQ(expected, tree_of(dir));
		}
	}
}

// A link into a folder where no temporary file can be made: refused, the
// link and what it leads to stay. The superuser writes into any folder of
// ours, but not into the kernel's.
TEST_F(replace_dir, AWriteThroughALinkIntoAFolderThatCannotBeWrittenLeavesBoth)
{
	std::string folder;
	if (::geteuid() != 0)
	{
		folder = (dir / "locked").string();
		fs::create_directories(folder);
		std::ofstream(folder + "/kept.cfg", std::ios::binary) << "old";
		fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
	}
	else if (fs::is_regular_file("/proc/version"))
		folder = "/proc";
	else
		GTEST_SKIP() << "no folder that cannot be written";
	std::string const leads = folder + (folder == "/proc" ? "/version" : "/kept.cfg");
	std::string const held = content(leads);
	fs::create_symlink(leads, dir / "s.cfg");

	EXPECT_TRUE(write_new((dir / "s.cfg").string()));
	EXPECT_EQ(held, content(leads));
	EXPECT_TRUE(fs::is_symlink(dir / "s.cfg"));
	EXPECT_FALSE(fs::exists(leads + ".tmp"));
	if (folder != "/proc")
		fs::permissions(folder, fs::perms::owner_all);
}

// Keeping a link aside keeps what it leads to, beside that file: the link
// stays, and the next write makes its target anew.
TEST_F(replace_dir, KeepAsideOfALinkMovesWhatItLeadsTo)
{
	fs::create_directories(dir / "synced");
	std::ofstream((dir / "synced/s.cfg").string(), std::ios::binary) << "damaged";
	fs::create_symlink("synced/s.cfg", dir / "s.cfg");
	EXPECT_EQ((dir / "synced/s.damaged.cfg").string(), util::keep_aside((dir / "s.cfg").string(), "damaged"));
	EXPECT_TRUE(fs::is_symlink(dir / "s.cfg"));
	EXPECT_EQ("damaged", content((dir / "synced/s.damaged.cfg").string()));
	EXPECT_FALSE(fs::exists(dir / "s.damaged.cfg"));
	EXPECT_FALSE(write_new((dir / "s.cfg").string()));
	EXPECT_EQ("new", content((dir / "synced/s.cfg").string()));
	EXPECT_TRUE(fs::is_symlink(dir / "s.cfg"));

	// a name that a link holds, even one to nothing, is taken
	fs::create_symlink("nowhere", dir / "synced/s.damaged-2.cfg");
	EXPECT_EQ((dir / "synced/s.damaged-3.cfg").string(), util::keep_aside((dir / "s.cfg").string(), "damaged"));
	EXPECT_TRUE(fs::is_symlink(dir / "synced/s.damaged-2.cfg"));

	// what cannot be followed stays, and why is told
	fs::create_symlink("loop.cfg", dir / "loop.cfg");
	std::string why;
	EXPECT_EQ("", util::keep_aside((dir / "loop.cfg").string(), "damaged", &why));
	EXPECT_EQ(std::make_error_condition(std::errc::too_many_symbolic_link_levels).message(), why);
	EXPECT_TRUE(fs::is_symlink(dir / "loop.cfg"));
}

} // anonymous namespace
