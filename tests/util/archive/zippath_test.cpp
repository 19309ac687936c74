/*
 * Checks the path helpers on tables of plain strings, then opens and lists real archives through
 * the same path syntax. The fixture writes two archives and a text file into a scratch directory
 * for each test, as ZIP in one run and as 7z in the other, so both formats must give identical
 * answers. Failure cases are kept in tables beside the successes, since the exact error condition
 * is part of what is checked.
 */
#include "util/archive/zip_path.h"

#include "util/archive/archive.h"

#include "util/archive/archive_test_support.h"

#include <gtest/gtest.h>

namespace {

using test::bytes;
using entry_type = osd::directory::entry::entry_type;

TEST(ZipPath, Parent)
{
	struct row { char const *path, *parent; };
	// A trailing separator does not start a new component, so "a/b/c/" and "a/b/c" both give
	// "a/b/". The separator before the last component is kept: "/abc" gives "/", while a path made
	// only of separators gives an empty parent.
	row const rows[] = {
		{ "a/b/c", "a/b/" }, { "a/b/c/", "a/b/" }, { "abc", "" }, { "/", "" }, { "/abc", "/" },
		{ "a\\b", "a\\" }, { "", "" }, { "//", "" }, { "a//b", "a//" } };
	for (auto const &r : rows)
		EXPECT_EQ(r.parent, util::zippath_parent(r.path)) << r.path;
}

TEST(ZipPath, Combine)
{
	struct row { char const *a, *b, *result; };
	// An absolute second path replaces the first, "." leaves it as it was, and ".." removes its
	// last component but keeps the separator. A separator already at the end, slash or backslash,
	// is not doubled.
	row const rows[] = {
		{ "dir", "file", "dir/file" }, { "dir/", "file", "dir/file" }, { "dir/sub", "..", "dir/" },
		{ "", "x", "x" }, { "dir", ".", "dir" }, { "dir", "/abs/x", "/abs/x" }, { "dir\\", "f", "dir\\f" } };
	for (auto const &r : rows)
	{
		EXPECT_EQ(r.result, util::zippath_combine(r.a, r.b)) << r.a << " + " << r.b;
		// The old contents must be replaced, not appended to.
		std::string dst = "junk";
		util::zippath_combine(dst, r.a, r.b);
		EXPECT_EQ(r.result, dst);
	}
}

// The same cases run through a ZIP and a 7z archive.
class ZipPathArchive : public testing::TestWithParam<char const *>
{
protected:
	ZipPathArchive() : dir("zippath")
	{
		// The cache is shared between tests, so it is emptied here and again in the destructor,
		// whose body runs before dir is destroyed.
		util::archive_file::cache_clear();
		std::string const ext = GetParam();
		roms = (dir.path / "roms").string();
		// b.rom is stored ahead of a.rom so that Open can tell the first stored member from the
		// first by name.
		game = dir.write("roms/game" + ext, build({ { "b.rom", bytes{ 'b' } }, { "a.rom", bytes{ 'a' } }, { "dir/a.rom", bytes{ 'd', 'a' } } }));
		// No member stands for a directory itself; "dir" has to be derived from the member names.
		// "Dir/z.rom" adds a second spelling of it.
		list = dir.write("roms/list" + ext, build({ { "a.rom", bytes{ 1 } }, { "dir/x.rom", bytes{ 2 } }, { "dir/y.rom", bytes{ 3 } }, { "Dir/z.rom", bytes{ 4 } } }));
		plain = dir.write("roms/plain.txt", bytes{ 'p' });
	}
	~ZipPathArchive() override { util::archive_file::cache_clear(); }

	bytes build(std::vector<std::pair<std::string, bytes>> const &members) const
	{
		if (std::string(GetParam()) == ".zip")
		{
			test::zip_writer w;
			for (auto const &m : members)
			{
				test::zip_member z;
				z.name = m.first;
				z.data = m.second;
				// Method 8 is deflate, so reading a member also goes through decompression.
				z.method = 8;
				w.members.push_back(z);
			}
			return w.build();
		}
		test::sevenz_writer w;
		for (auto const &m : members)
		{
			test::sevenz_member s;
			// Copies one char to one name unit, which is right only for ASCII names.
			s.name.assign(m.first.begin(), m.first.end());
			s.data = m.second;
			w.members.push_back(s);
		}
		return w.build();
	}

	// Reads on from the current position until readdir returns null, so each listing needs a
	// freshly opened directory.
	static std::vector<std::pair<std::string, entry_type>> read_all(util::zippath_directory &d)
	{
		std::vector<std::pair<std::string, entry_type>> out;
		while (auto const *e = d.readdir())
			out.emplace_back(e->name, e->type);
		return out;
	}

	test::log_recorder log;
	test::scratch_dir dir;
	std::string roms, game, list, plain;
};

TEST_P(ZipPathArchive, Open)
{
	util::core_file::ptr file;
	std::string revised = "junk";
	// A path that names just the archive opens its first stored member, and revised gains that
	// member's name.
	ASSERT_FALSE(util::zippath_fopen(game, OPEN_FLAG_READ, file, revised));
	ASSERT_TRUE(file);
	std::uint8_t c = 0;
	std::size_t actual = 0;
	ASSERT_FALSE(file->read_at(0, &c, 1, actual));
	EXPECT_EQ('b', c);
	std::string const tail = std::string("/roms/game") + GetParam() + "/b.rom";
	EXPECT_EQ(tail, revised.substr(revised.size() - tail.size())) << revised;

	// Member lookup ignores case and takes either separator. The length of 2 proves that dir/a.rom
	// was found, not the one-byte a.rom in the root.
	ASSERT_FALSE(util::zippath_fopen(game + "/DIR\\A.ROM", OPEN_FLAG_READ, file, revised));
	std::uint64_t length = 0;
	ASSERT_FALSE(file->length(length));
	EXPECT_EQ(2u, length);

	ASSERT_FALSE(util::zippath_fopen(plain, OPEN_FLAG_READ, file, revised));
	EXPECT_EQ(plain, revised);

	struct row { std::string path; std::uint32_t flags; std::errc error; };
	// Asking for write access is refused with permission_denied whether or not the member exists,
	// even with the create flag. Only a plain read reports a missing member as missing.
	row const rows[] = {
		{ game + "/dir", OPEN_FLAG_READ, std::errc::is_a_directory },
		{ game + "/dir/", OPEN_FLAG_READ, std::errc::is_a_directory },
		{ game + "/missing.rom", OPEN_FLAG_READ | OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, std::errc::permission_denied },
		{ game + "/missing.rom", OPEN_FLAG_READ, std::errc::no_such_file_or_directory },
		{ game + "/a.rom", OPEN_FLAG_READ | OPEN_FLAG_WRITE, std::errc::permission_denied },
		{ plain + "/sub", OPEN_FLAG_READ, std::errc::no_such_file_or_directory },
		{ roms + "/nothing.bin", OPEN_FLAG_READ, std::errc::no_such_file_or_directory },
		// a folder that is there is no path into an archive: why it would
		// not open is the answer, not a missing file
		{ roms, OPEN_FLAG_READ, std::errc::is_a_directory } };
	for (auto const &r : rows)
	{
		// file still holds plain.txt on entering the first row, and revised holds junk on each, so
		// the checks below show that a failed open clears both.
		revised = "junk";
		EXPECT_EQ(std::error_condition(r.error), util::zippath_fopen(r.path, r.flags, file, revised)) << r.path;
		EXPECT_FALSE(file) << r.path;
		EXPECT_TRUE(revised.empty()) << r.path;
	}
}

TEST_P(ZipPathArchive, List)
{
	util::zippath_directory::ptr d;
	ASSERT_FALSE(util::zippath_directory::open(list, d));
	EXPECT_TRUE(d->is_archive());
	auto const entries = read_all(*d);
	// decltype does not evaluate its operand, so this reads no entries. Three members below "dir"
	// and "Dir" must collapse into one directory entry.
	decltype(read_all(*d)) const expect = { { "..", entry_type::DIR }, { "a.rom", entry_type::FILE }, { "dir", entry_type::DIR } };
	EXPECT_EQ(expect, entries);

	ASSERT_FALSE(util::zippath_directory::open(list + "/dir/", d));
	// z.rom, stored under "Dir/", is not expected here although the root shows a single "dir".
	decltype(read_all(*d)) const inside = { { "..", entry_type::DIR }, { "x.rom", entry_type::FILE }, { "y.rom", entry_type::FILE } };
	EXPECT_EQ(inside, read_all(*d));

	ASSERT_FALSE(util::zippath_directory::open(roms, d));
	EXPECT_FALSE(d->is_archive());
	bool saw_game = false;
	while (auto const *e = d->readdir())
	{
		if (std::string(e->name) == std::string("game") + GetParam())
		{
			// Without this flag the checks on the entry would pass unnoticed if the archive were
			// never listed. An archive in a real folder appears as a directory of size 0.
			saw_game = true;
			EXPECT_EQ(entry_type::DIR, e->type);
			EXPECT_EQ(0u, e->size);
		}
		EXPECT_NE(std::string("."), e->name);
	}
	EXPECT_TRUE(saw_game);

	// The root has no parent, so its list must not begin with "..".
	ASSERT_FALSE(util::zippath_directory::open("/", d));
	auto const *first = d->readdir();
	ASSERT_NE(nullptr, first);
	EXPECT_NE(std::string(".."), first->name);

	struct row { std::string path; std::errc error; };
	row const rows[] = {
		{ roms + "/nothing", std::errc::no_such_file_or_directory },
		{ roms + "/nothing/deeper", std::errc::no_such_file_or_directory },
		{ list + "/nothing", std::errc::no_such_file_or_directory },
		{ plain, std::errc::not_a_directory },
		{ list + "/a.rom", std::errc::not_a_directory } };
	for (auto const &r : rows)
		EXPECT_EQ(std::error_condition(r.error), util::zippath_directory::open(r.path, d)) << r.path;
}

// The parameter serves both as the file extension and as the choice of writer in build.
INSTANTIATE_TEST_SUITE_P(Formats, ZipPathArchive, testing::Values(".zip", ".7z"));

} // anonymous namespace
