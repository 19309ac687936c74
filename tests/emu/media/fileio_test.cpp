// emu_file: search order over several search paths, archive lookup by name
// and CRC, the media-path restriction, lazy members, hashes, corrupt
// archives, and the plain path iterator and folder enumerator.
#include "emu/media/fileio.h"

#include "emu/emu_exception.h"
#include "util/archive/archive.h"
#include "util/archive/archive_test_support.h"
#include "host/kit/vfs_init.h"
#include "host/services/osd_file.h"
#include "vfs_instrumented.h"
#include "emu/media/scripted_host_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using test::bytes;

bytes text(std::string const &s) { return bytes(s.begin(), s.end()); }

std::string read_all(emu_file &file)
{
	std::string result;
	char buf[256];
	std::uint32_t got;
	while ((got = file.read(buf, sizeof(buf))) != 0)
		result.append(buf, got);
	return result;
}

std::string slurp(std::filesystem::path const &p)
{
	std::ifstream in(p, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bytes zip_of(std::vector<std::pair<std::string, std::string>> const &members, std::uint16_t method = 8)
{
	test::zip_writer w;
	for (auto const &[name, data] : members)
	{
		test::zip_member m;
		m.name = name;
		m.data = text(data);
		m.method = method;
		w.members.push_back(m);
	}
	return w.build();
}

bytes sevenz_of(std::vector<std::pair<std::string, std::string>> const &members)
{
	test::sevenz_writer w;
	for (auto const &[name, data] : members)
	{
		test::sevenz_member m;
		m.name.assign(name.begin(), name.end());
		m.data = text(data);
		w.members.push_back(m);
	}
	return w.build();
}

class EmuFile : public ::testing::Test
{
protected:
	// every test writes fresh archives: none may come back from the cache
	void SetUp() override { util::archive_file::cache_clear(); }
	void TearDown() override { util::archive_file::cache_clear(); }

	std::string p(std::string const &rel) const { return (dir.path / rel).string(); }

	test::scratch_dir dir{ std::string("emu_file_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() };
};

//**************************************************************************
//  path_iterator and file_enumerator
//**************************************************************************

TEST(PathIterator, ElementsOfTextsAndLists)
{
	struct row { const char *what; path_iterator it; const char *name; std::vector<std::string> expected; };
	std::vector<row> rows = {
		{ "empty path", path_iterator(""), nullptr, { "" } },
		{ "empty path with a name", path_iterator(""), "n", { "n" } },
		{ "null C string", path_iterator(static_cast<const char *>(nullptr)), "n", { "n" } },
		{ "empty middle element", path_iterator("a;;b"), "n", { "a/n", "n", "b/n" } },
		{ "no blank trimming", path_iterator(" a ;b"), nullptr, { " a ", "b" } },
		{ "trailing slash kept single", path_iterator("a/;b"), "n", { "a/n", "b/n" } },
		{ "trailing separator", path_iterator("a;"), nullptr, { "a" } },
		{ "list keeps ';'", path_iterator(std::vector<std::string>{ "x;y", "", "z" }), "n", { "x;y/n", "n", "z/n" } },
		{ "list of one", path_iterator({ std::string("solo") }), nullptr, { "solo" } },
	};
	for (auto &r : rows)
	{
		std::vector<std::string> got;
		std::string buf;
		while (r.it.next(buf, r.name))
			got.push_back(buf);
		EXPECT_EQ(got, r.expected) << r.what;
		EXPECT_FALSE(r.it.next(buf)) << r.what;

		r.it.reset();
		ASSERT_TRUE(r.it.next(buf, r.name)) << r.what;
		EXPECT_EQ(buf, r.expected.front()) << r.what;
	}
}

TEST(PathIterator, CopiesAndMovesResumeWhereTheSourceStood)
{
	path_iterator it("a;b;c");
	std::string buf;
	ASSERT_TRUE(it.next(buf));

	path_iterator copy(it);
	ASSERT_TRUE(copy.next(buf));
	EXPECT_EQ(buf, "b");
	ASSERT_TRUE(it.next(buf));
	EXPECT_EQ(buf, "b");

	path_iterator moved(std::move(copy));
	ASSERT_TRUE(moved.next(buf));
	EXPECT_EQ(buf, "c");
	EXPECT_FALSE(moved.next(buf));

	path_iterator assigned("x");
	assigned = it;
	ASSERT_TRUE(assigned.next(buf));
	EXPECT_EQ(buf, "c");
}

TEST_F(EmuFile, EnumeratorListsEveryFolderAndSkipsMissingOnes)
{
	dir.write("one/sub/a.txt", text("a"));
	dir.write("two/sub/b.txt", text("b"));
	dir.write("two/c.txt", text("c"));

	auto names = [] (file_enumerator &e, const char *sub) {
		std::set<std::string> files;
		while (const osd::directory::entry *ent = e.next(sub))
			if (ent->type == osd::directory::entry::entry_type::FILE)
				files.insert(ent->name);
		return files;
	};

	file_enumerator all(p("one") + ";" + p("missing") + ";" + p("two"));
	EXPECT_EQ(names(all, nullptr), (std::set<std::string>{ "c.txt" }));

	file_enumerator subs(p("one") + ";" + p("missing") + ";" + p("two"));
	EXPECT_EQ(names(subs, "sub"), (std::set<std::string>{ "a.txt", "b.txt" }));
	EXPECT_EQ(subs.next("sub"), nullptr);
}


//**************************************************************************
//  searching folders and archives
//**************************************************************************

TEST_F(EmuFile, EmptySearchPathUsesTheNameAsGiven)
{
	std::string const full = dir.write("plain.bin", text("plain"));
	emu_file file(OPEN_FLAG_READ);
	ASSERT_FALSE(file.open(full));
	EXPECT_EQ(file.fullpath(), full);
	EXPECT_EQ(read_all(file), "plain");
}

TEST_F(EmuFile, EverySearchPathCombinationInOrderWithArchiveLevels)
{
	// one hit per combination, each in a different kind of place
	dir.write("a/s1.zip", zip_of({ { "name", "a/s1.zip" } }));
	dir.write("b/s1/name", text("b/s1 folder"));
	dir.write("a.zip", zip_of({ { "s2/name", "a.zip s2/name" } }));
	dir.write("b/s2.7z", sevenz_of({ { "name", "b/s2.7z" } }));

	emu_file file(p("a") + ";" + p("b"), std::vector<std::string>{ "s1", "s2" }, OPEN_FLAG_READ);
	std::vector<std::pair<std::string, std::string>> found;
	for (std::error_condition err = file.open("name"); !err; err = file.open_next())
		found.emplace_back(file.fullpath(), read_all(file));

	std::vector<std::pair<std::string, std::string>> const expected = {
		{ p("a/s1/name"), "a/s1.zip" },
		{ p("b/s1/name"), "b/s1 folder" },
		{ p("a/s2/name"), "a.zip s2/name" },
		{ p("b/s2/name"), "b/s2.7z" } };
	EXPECT_EQ(found, expected);

	// exhausted: the last combination found nothing
	EXPECT_EQ(file.open_next(), std::errc::no_such_file_or_directory);
	EXPECT_FALSE(file.is_open());
}

TEST_F(EmuFile, WhereTheFileIsFound)
{
	struct row
	{
		const char *what;
		std::vector<std::pair<std::string, bytes>> files;
		std::string expected;   // empty: not found
	};
	std::vector<row> const rows = {
		{ "only in the last set's archive",
			{ { "b/s2.zip", zip_of({ { "name", "hit" } }) } }, "hit" },
		{ "folder beats archive of the same combination",
			{ { "a/s1/name", text("folder") }, { "a/s1.zip", zip_of({ { "name", "zip" } }) } }, "folder" },
		{ "earlier combination's archive beats a later folder",
			{ { "b/s1/name", text("folder") }, { "a/s1.zip", zip_of({ { "name", "zip" } }) } }, "zip" },
		{ "every ZIP level before any 7z level",
			{ { "a/s1.7z", sevenz_of({ { "name", "7z" } }) }, { "a.zip", zip_of({ { "s1/name", "upper zip" } }) } }, "upper zip" },
		{ "member names ignore case",
			{ { "a/s1.zip", zip_of({ { "NAME", "upper case" } }) } }, "upper case" },
		{ "member in a sub-folder of the archive matches as a partial path",
			{ { "a/s1.zip", zip_of({ { "deep/er/name", "partial" } }) } }, "partial" },
		{ "a folder member of that name never matches",
			{ { "a/s1.zip", zip_of({ { "name/", "" } }) } }, "" },
		{ "archive of the wrong name is not looked in",
			{ { "a/s3.zip", zip_of({ { "name", "wrong set" } }) } }, "" },
		{ "nothing anywhere", {}, "" },
	};
	for (auto const &r : rows)
	{
		util::archive_file::cache_clear();
		std::filesystem::remove_all(dir.path);
		std::filesystem::create_directories(dir.path);
		for (auto const &[name, data] : r.files)
			dir.write(name, data);

		emu_file file(p("a") + ";" + p("b"), std::vector<std::string>{ "s1", "s2" }, OPEN_FLAG_READ);
		std::error_condition const err = file.open("name");
		if (r.expected.empty())
		{
			EXPECT_EQ(err, std::errc::no_such_file_or_directory) << r.what;
			EXPECT_FALSE(file.is_open()) << r.what;
		}
		else
		{
			ASSERT_FALSE(err) << r.what;
			EXPECT_EQ(read_all(file), r.expected) << r.what;
		}
	}
}

// A file found but not opened is what the search reports, naming where it
// stands, unless a later folder yields one: only a file found nowhere is
// absent, so no caller takes an unreadable save for a missing one.
TEST_F(EmuFile, AFileThatIsThereButWillNotOpenIsNoAbsence)
{
	scripted_host_files host;
	struct row
	{
		const char *what;
		std::vector<std::string> files;   // each holds its own name
		unsigned failing_open;            // the nth host open fails (0: none)
		std::error_condition expected;    // none: opened
		std::string found;                // what it read, or the path it names
	};
	// the host's open fails telling no cause: the file is there all the same
	std::vector<row> const rows = {
		{ "the only copy will not open", { "a/name" }, 1, osd_no_cause(), "a/name" },
		{ "a later folder's copy opens", { "a/name", "b/name" }, 1, std::error_condition(), "b/name" },
		{ "nothing anywhere", {}, 0, std::make_error_condition(std::errc::no_such_file_or_directory), "" },
	};
	for (int round = 0; round < 2; round++)
		for (auto const &r : rows)
		{
			std::filesystem::remove_all(dir.path);
			std::filesystem::create_directories(dir.path);
			for (auto const &name : r.files)
				dir.write(name, text(name));
			testhost_vfs::reset();
			if (r.failing_open)
				testhost_vfs::fail(testhost_vfs::OPEN, r.failing_open);

			emu_file file(p("a") + ";" + p("b"), OPEN_FLAG_READ);
			std::error_condition const err = file.open("name");
			if (!r.expected)
			{
				ASSERT_FALSE(err) << r.what;
				EXPECT_EQ(read_all(file), r.found) << r.what;
			}
			else
			{
				EXPECT_EQ(err, r.expected) << r.what;
				EXPECT_FALSE(file.is_open()) << r.what;
				if (!r.found.empty())
				{
					EXPECT_EQ(file.fullpath(), p(r.found)) << r.what;
				}
			}
		}
}

TEST_F(EmuFile, CrcSteersTheArchiveSearch)
{
	std::string const good = "the good dump";
	std::uint32_t const good_crc = test::crc_of(good);
	struct row { const char *what; std::vector<std::pair<std::string, std::string>> members; bool with_crc; std::string expected; };
	std::vector<row> const rows = {
		{ "right CRC under another name beats right name with a wrong CRC",
			{ { "name", "a bad dump" }, { "renamed", good } }, true, good },
		{ "without a CRC the name decides",
			{ { "name", "a bad dump" }, { "renamed", good } }, false, "a bad dump" },
		{ "CRC with the name as a partial path",
			{ { "other", "x" }, { "sub/name", good } }, true, good },
		{ "a name found with a wrong CRC is accepted",
			{ { "name", "a bad dump" } }, true, "a bad dump" },
	};
	for (auto const &r : rows)
	{
		util::archive_file::cache_clear();
		dir.write("roms/set.zip", zip_of(r.members));
		emu_file file(p("roms"), std::vector<std::string>{ "set" }, OPEN_FLAG_READ);
		ASSERT_FALSE(r.with_crc ? file.open("name", good_crc) : file.open("name")) << r.what;
		EXPECT_EQ(read_all(file), r.expected) << r.what;
		EXPECT_EQ(file.fullpath(), p("roms/set/name")) << r.what;
		EXPECT_EQ(bool(file.openflags() & OPEN_FLAG_HAS_CRC), r.with_crc) << r.what;
	}

	// the CRC never rejects a file found in a folder
	dir.write("roms/set/name", text("folder copy"));
	emu_file file(p("roms"), std::vector<std::string>{ "set" }, OPEN_FLAG_READ);
	ASSERT_FALSE(file.open("name", good_crc));
	EXPECT_EQ(read_all(file), "folder copy");
}

TEST_F(EmuFile, MediaPathRestrictionStopsTheClimb)
{
	// R's own archive, and one above R that only an unrestricted search sees
	dir.write("top/R.zip", zip_of({ { "s1/inside", "R.zip" } }));
	dir.write("top.zip", zip_of({ { "R/s1/above", "top.zip" } }));

	struct row { const char *what; int restriction; const char *name; bool found; };
	std::vector<row> const rows = {
		{ "inside R, restricted", 1, "inside", true },
		{ "above R, restricted", 1, "above", false },
		{ "above R, all search paths counted", -1, "above", false },
		{ "R itself lies above the set level when all paths count", -1, "inside", false },
		{ "above R, unrestricted", 0, "above", true },
	};
	for (auto const &r : rows)
	{
		util::archive_file::cache_clear();
		emu_file file(p("top/R"), std::vector<std::string>{ "s1" }, OPEN_FLAG_READ);
		file.set_restrict_to_media_path(r.restriction);
		std::error_condition const err = file.open(r.name);
		EXPECT_EQ(!err, r.found) << r.what;
	}

	// with every search path counted, a level must lie inside both
	emu_file both(p("top/R"), std::vector<std::string>{ "s1" }, OPEN_FLAG_READ);
	both.set_restrict_to_media_path(-1);
	EXPECT_TRUE(both.part_of_mediapath(p("top/R/s1/x")));
	EXPECT_FALSE(both.part_of_mediapath(p("top/R/s2/x")));
	EXPECT_FALSE(both.part_of_mediapath(p("top/R")));
	both.set_restrict_to_media_path(1);
	EXPECT_TRUE(both.part_of_mediapath(p("top/R/s2/x")));
	both.set_restrict_to_media_path(0);
	EXPECT_TRUE(both.part_of_mediapath("/anywhere"));
}

TEST_F(EmuFile, WritesNeverLookInArchives)
{
	dir.write("w.zip", zip_of({ { "name", "zip" } }));
	emu_file file(p("w"), OPEN_FLAG_READ | OPEN_FLAG_WRITE);
	EXPECT_TRUE(file.open("name"));
	EXPECT_FALSE(file.is_open());
}


//**************************************************************************
//  archive members, hashes, corrupt archives
//**************************************************************************

TEST_F(EmuFile, NoPreloadDecompressesOnFirstUse)
{
	bytes const data = test::sample_data(5000, 7);
	test::zip_writer w;
	test::zip_member m;
	m.name = "name";
	m.data = data;
	m.method = 8;
	w.members.push_back(m);
	dir.write("set.zip", w.build());

	emu_file file(p("set"), OPEN_FLAG_READ | OPEN_FLAG_NO_PRELOAD);
	ASSERT_FALSE(file.open("name"));
	EXPECT_TRUE(file.is_open());
	EXPECT_EQ(file.size(), data.size());
	std::uint32_t crc = 0;
	EXPECT_TRUE(file.hashes("").crc(crc));
	EXPECT_EQ(crc, test::crc_of(data));

	// first use decompresses; reads, seeks and lines then work on memory
	EXPECT_FALSE(file.seek(100, SEEK_SET));
	EXPECT_EQ(file.tell(), 100u);
	std::uint8_t byte = 0;
	EXPECT_EQ(file.read(&byte, 1), 1u);
	EXPECT_EQ(byte, data[100]);
	EXPECT_EQ(file.size(), data.size());
	EXPECT_FALSE(file.compressed_file_ready());
}

TEST_F(EmuFile, HashesKeepTheDirectoryCrcAndAddOnlyWhatIsMissing)
{
	bytes const data = test::sample_data(3000, 3);
	util::hash_collection expected;
	expected.compute(data.data(), data.size(), "RS");

	// the directory CRC is believed: it is not recomputed from the data
	test::zip_writer w;
	test::zip_member m;
	m.name = "name";
	m.data = data;
	m.crc = 0x12345678;
	w.members.push_back(m);
	dir.write("set.zip", w.build());

	for (std::uint32_t flags : { OPEN_FLAG_READ, OPEN_FLAG_READ | OPEN_FLAG_NO_PRELOAD })
	{
		util::archive_file::cache_clear();
		emu_file file(p("set"), flags);
		ASSERT_FALSE(file.open("name"));
		util::hash_collection const &h = file.hashes("RS");
		std::uint32_t crc = 0;
		ASSERT_TRUE(h.crc(crc));
		EXPECT_EQ(crc, 0x12345678u);
		ASSERT_TRUE(h.has_sha1());
		EXPECT_EQ(h.sha1(), expected.sha1());
	}

	// a file on disk: computed as asked, once
	dir.write("disk/name", data);
	emu_file file(p("disk"), OPEN_FLAG_READ);
	ASSERT_FALSE(file.open("name"));
	EXPECT_EQ(file.hashes("R").hash_types(), "R");
	EXPECT_EQ(file.hashes("RS"), expected);

	// an empty file has no contents to hash
	dir.write("disk/empty", bytes());
	ASSERT_FALSE(file.open("empty"));
	EXPECT_EQ(file.hashes("RS").hash_types(), "");

	// closing forgets them
	file.close();
	EXPECT_EQ(file.hashes("RS").hash_types(), "");
}

TEST_F(EmuFile, CorruptArchivesFailCleanlyAndLeaveNothingBehind)
{
	bytes const good = zip_of({ { "name", "good" } });
	bytes truncated(good.begin(), good.begin() + good.size() / 2);
	test::zip_writer badflate;
	{
		test::zip_member m;
		m.name = "name";
		m.data = text("this will not inflate");
		m.method = 8;
		m.compressed = bytes{ 0xff, 0xff, 0xff, 0xff, 0xff, 0xff };
		badflate.members.push_back(m);
	}
	test::zip_writer unsupported;
	{
		test::zip_member m;
		m.name = "name";
		m.data = text("odd");
		m.method = 99;
		unsupported.members.push_back(m);
	}
	bytes const garbage = test::sample_data(700, 9);
	bytes sevenz_cut = sevenz_of({ { "name", "7z data" } });
	sevenz_cut.resize(sevenz_cut.size() - 5);

	struct row { const char *what; const char *file; bytes data; };
	std::vector<row> const rows = {
		{ "truncated ZIP", "a/s.zip", truncated },
		{ "member that does not inflate", "a/s.zip", badflate.build() },
		{ "unsupported method", "a/s.zip", unsupported.build() },
		{ "garbage named .zip", "a/s.zip", garbage },
		{ "garbage named .7z", "a/s.7z", garbage },
		{ "truncated 7z", "a/s.7z", sevenz_cut },
		{ "empty ZIP file", "a/s.zip", bytes() },
	};
	test::log_recorder log;
	for (auto const &r : rows)
	{
		util::archive_file::cache_clear();
		std::filesystem::remove_all(dir.path);
		std::filesystem::create_directories(dir.path);
		dir.write(r.file, r.data);

		{
			emu_file file(p("a"), std::vector<std::string>{ "s" }, OPEN_FLAG_READ);
			EXPECT_TRUE(file.open("name")) << r.what;
			EXPECT_FALSE(file.is_open()) << r.what;
		}

		// a later combination is still found, without the failed member's CRC
		dir.write("b/s/name", text("fallback"));
		emu_file file(p("a") + ";" + p("b"), std::vector<std::string>{ "s" }, OPEN_FLAG_READ);
		ASSERT_FALSE(file.open("name")) << r.what;
		EXPECT_EQ(file.fullpath(), p("b/s/name")) << r.what;
		EXPECT_EQ(read_all(file), "fallback") << r.what;
		EXPECT_EQ(file.hashes("R"), util::hash_collection(util::string_format("R%08x", test::crc_of(std::string("fallback"))))) << r.what;
	}
}

TEST_F(EmuFile, PendingMemberThatFailsToDecompress)
{
	test::zip_writer w;
	test::zip_member m;
	m.name = "name";
	m.data = text("never inflates");
	m.method = 8;
	m.compressed = bytes{ 0xff, 0xff, 0xff };
	w.members.push_back(m);
	dir.write("set.zip", w.build());

	test::log_recorder log;
	emu_file file(p("set"), OPEN_FLAG_READ | OPEN_FLAG_NO_PRELOAD);
	ASSERT_FALSE(file.open("name"));
	EXPECT_EQ(file.size(), 14u);

	char line[16];
	std::uint8_t byte;
	EXPECT_EQ(file.read(&byte, 1), 0u);
	EXPECT_TRUE(file.seek(0, SEEK_SET));
	EXPECT_NE(file.seek(0, SEEK_SET), std::errc::bad_file_descriptor);
	EXPECT_EQ(file.tell(), 0u);
	EXPECT_FALSE(file.eof());
	EXPECT_EQ(file.getc(), -1);
	EXPECT_EQ(file.ungetc('x'), 1);
	EXPECT_EQ(file.gets(line, sizeof(line)), nullptr);
	EXPECT_TRUE(file.compressed_file_ready());
	EXPECT_EQ(file.hashes("S").hash_types(), "R");
	try
	{
		(void)file.core_file();
		ADD_FAILURE() << "no exception";
	}
	catch (const emu_fatalerror &e)
	{
		EXPECT_STREQ(e.what(), "operator core_file & used on invalid file");
	}
}

TEST_F(EmuFile, LinesFromAnArchiveMember)
{
	dir.write("set.zip", zip_of({ { "list.txt", "first\nsecond\r\nthird" } }));
	emu_file file(p("set"), OPEN_FLAG_READ);
	ASSERT_FALSE(file.open("list.txt"));
	char buf[32];
	std::vector<std::string> lines;
	while (file.gets(buf, sizeof(buf)))
		lines.emplace_back(buf);
	EXPECT_EQ(lines, (std::vector<std::string>{ "first\r", "second\r", "third" }));
	EXPECT_TRUE(file.eof());
}


//**************************************************************************
//  construction, closed objects, memory files, writing
//**************************************************************************

TEST_F(EmuFile, WriteWithCrcFlagIsRefusedAtConstruction)
{
	try
	{
		emu_file file(OPEN_FLAG_WRITE | OPEN_FLAG_HAS_CRC);
		ADD_FAILURE() << "no exception";
	}
	catch (const emu_fatalerror &e)
	{
		EXPECT_STREQ(e.what(), "Attempted to open a file for write with OPEN_FLAG_HAS_CRC");
	}
	EXPECT_NO_THROW(emu_file(OPEN_FLAG_READ | OPEN_FLAG_HAS_CRC));
}

TEST_F(EmuFile, ClosedObjectAnswers)
{
	emu_file file(p("nowhere"), OPEN_FLAG_READ);
	EXPECT_EQ(file.open("missing"), std::errc::no_such_file_or_directory);

	char buf[8];
	EXPECT_EQ(file.read(buf, sizeof(buf)), 0u);
	EXPECT_EQ(file.write(buf, sizeof(buf)), 0u);
	EXPECT_EQ(file.seek(0, SEEK_SET), std::errc::bad_file_descriptor);
	EXPECT_EQ(file.tell(), 0u);
	EXPECT_FALSE(file.eof());
	EXPECT_EQ(file.size(), 0u);
	EXPECT_EQ(file.getc(), -1);
	EXPECT_EQ(file.ungetc('x'), 1);
	EXPECT_EQ(file.gets(buf, sizeof(buf)), nullptr);
	EXPECT_EQ(file.puts("text"), 0);
	EXPECT_EQ(file.printf("%d", 5), 0);
	EXPECT_FALSE(file.compressed_file_ready());
	EXPECT_EQ(file.hashes("RS").hash_types(), "");
	file.flush();
	EXPECT_THROW((void)file.core_file(), emu_fatalerror);
}

TEST_F(EmuFile, RamFiles)
{
	static const char data[] = "in memory";
	emu_file file(OPEN_FLAG_READ);
	ASSERT_FALSE(file.open_ram(data, 9));
	EXPECT_EQ(file.filename(), "RAM");
	EXPECT_EQ(file.size(), 9u);
	EXPECT_EQ(read_all(file), "in memory");
	EXPECT_EQ(file.hashes("R"), util::hash_collection(util::string_format("R%08x", test::crc_of(std::string("in memory")))));

	// replacing an archive member: the old decompressed data must not be hashed
	dir.write("set.zip", zip_of({ { "name", "member" } }));
	emu_file zipped(p("set"), OPEN_FLAG_READ);
	ASSERT_FALSE(zipped.open("name"));
	zipped.hashes("R");
	ASSERT_FALSE(zipped.open_ram(data, 9));
	EXPECT_EQ(read_all(zipped), "in memory");
	util::hash_collection sha;
	sha.compute(data, 9, "S");
	EXPECT_EQ(zipped.hashes("S").sha1(), sha.sha1());

	emu_file writer(OPEN_FLAG_WRITE | OPEN_FLAG_CREATE);
	EXPECT_EQ(writer.open_ram(data, 9), std::errc::invalid_argument);
	EXPECT_FALSE(writer.is_open());
}

TEST_F(EmuFile, WritingFindsTheFirstFolderThatOpensAndPrintsText)
{
	emu_file file(p("out/deep") + ";" + p("other"), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS | OPEN_FLAG_NO_BOM);
	ASSERT_FALSE(file.open("log.txt"));
	EXPECT_EQ(file.fullpath(), p("out/deep/log.txt"));
	EXPECT_EQ(file.puts("a "), 2);
	EXPECT_GT(file.printf("%s=%d\n", "x", 42), 0);
	file.close();
	EXPECT_EQ(slurp(p("out/deep/log.txt")), "a x=42\n");
}

TEST_F(EmuFile, RemoveOnCloseDeletesOnlyAnOpenedFile)
{
	dir.write("keep/file", text("kept"));
	{
		emu_file file(p("keep"), OPEN_FLAG_READ | OPEN_FLAG_WRITE | OPEN_FLAG_CREATE);
		ASSERT_FALSE(file.open("doomed"));
		file.remove_on_close();
	}
	EXPECT_FALSE(std::filesystem::exists(p("keep/doomed")));

	// a failed open leaves nothing to delete, though its last path exists
	std::filesystem::create_directories(p("keep/folder"));
	emu_file file(p("keep"), OPEN_FLAG_READ | OPEN_FLAG_WRITE);
	EXPECT_TRUE(file.open("folder"));
	file.remove_on_close();
	file.close();
	EXPECT_TRUE(std::filesystem::is_directory(p("keep/folder")));
	EXPECT_EQ(slurp(p("keep/file")), "kept");
}

TEST_F(EmuFile, ReplacingWriteKeepsTheOldFileUntilCommitted)
{
	dir.write("slot/state", text("old"));
	{
		emu_file file(p("slot"), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE);
		file.set_replace(true);
		ASSERT_FALSE(file.open("state"));
		EXPECT_TRUE(file.replacing());
		EXPECT_EQ(file.write("new!", 4), 4u);
		EXPECT_EQ(slurp(p("slot/state")), "old");
		file.remove_on_close();
	}
	EXPECT_EQ(slurp(p("slot/state")), "old");

	emu_file file(p("slot"), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE);
	file.set_replace(true);
	ASSERT_FALSE(file.open("state"));
	EXPECT_EQ(file.write("new!", 4), 4u);
	EXPECT_FALSE(file.commit());
	EXPECT_EQ(slurp(p("slot/state")), "new!");
}

TEST_F(EmuFile, FreshWritesReplaceTheOldFileOnlyWhenComplete)
{
	scripted_host_files host;
	struct row { const char *what; bool remove; bool fail_write; const char *result; };
	const row rows[] = {
		{ "complete", false, false, "new!" },
		{ "remove on close", true, false, "old" },
		{ "failed write", false, true, "old" },
	};
	for (const row &r : rows)
	{
		dir.write("slot/state", text("old"));
		{
			// no set_replace: a write-and-create open replaces by itself
			emu_file file(p("slot"), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE);
			ASSERT_FALSE(file.open("state")) << r.what;
			EXPECT_TRUE(file.replacing()) << r.what;
			if (r.fail_write)
				testhost_vfs::fail(testhost_vfs::WRITE);
			file.write("new!", 4);
			file.flush();
			if (r.remove)
				file.remove_on_close();
		}
		testhost_vfs::reset();
		EXPECT_EQ(slurp(p("slot/state")), r.result) << r.what;
		EXPECT_EQ(std::distance(std::filesystem::directory_iterator(p("slot")), std::filesystem::directory_iterator()), 1) << r.what;
	}

	// files that grow in place, and read-write opens, write straight into the file
	emu_file log(p("slot"), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE);
	log.set_replace(false);
	ASSERT_FALSE(log.open("log"));
	EXPECT_FALSE(log.replacing());
	emu_file both(p("slot"), OPEN_FLAG_READ | OPEN_FLAG_WRITE);
	ASSERT_FALSE(both.open("state"));
	EXPECT_FALSE(both.replacing());
	EXPECT_EQ(both.write("N", 1), 1u);
	both.close();
	EXPECT_EQ(slurp(p("slot/state")), "Nld"); // over what the failed row kept
}

// A commit tells what the close met (a share that writes only at the close),
// as the host gave it or that it gave none: a replacing file then keeps the
// old one, a file written in place says its write may not be whole.
TEST_F(EmuFile, ACommitTellsAFailedClose)
{
	scripted_host_files host;
	for (bool const replacing : { true, false })
		for (int reason : { EIO, 0 })
		{
			SCOPED_TRACE(std::string(replacing ? "replacing" : "in place") + " " + std::to_string(reason));
			testhost_vfs::reset();
			dir.write("slot/state", text("old"));
			emu_file file(p("slot"), replacing ? (OPEN_FLAG_WRITE | OPEN_FLAG_CREATE) : (OPEN_FLAG_READ | OPEN_FLAG_WRITE));
			ASSERT_FALSE(file.open("state"));
			EXPECT_EQ(file.replacing(), replacing);
			EXPECT_EQ(file.write("new", 3), 3u);
			testhost_vfs::fail(testhost_vfs::CLOSE, testhost_vfs::count(testhost_vfs::CLOSE) + 1, reason);
			EXPECT_EQ(file.commit(), reason ? std::error_condition(reason, std::generic_category()) : osd_no_cause());
			EXPECT_FALSE(file.is_open());
			EXPECT_EQ(slurp(p("slot/state")), replacing ? "old" : "new");
			EXPECT_EQ(std::distance(std::filesystem::directory_iterator(p("slot")), std::filesystem::directory_iterator()), 1);
		}
}

} // anonymous namespace
