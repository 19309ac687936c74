// Host files through the kit: once through the test host's file system, once
// through the kit's fallback on the C library.
#include "host/kit/file_path.h"
#include "host/kit/file_stream.h"
#include "host/kit/retro_dirent.h"
#include "host/kit/vfs_fallback.h"
#include "host/kit/vfs_init.h"
#include "host/services/osd_file.h"

#include "vfs_instrumented.h"

#include "support/full_disc.h"
#include "support/ordinary_user.h"
#include "util/archive/archive_test_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::vector<unsigned> g_modes;   // modes the host saw, in order
retro_vfs_interface g_wrapped;   // the test host's table with recording slots

// A folder the wrapped host lists in a fixed, unsorted order.
struct fake_listing { int index = -1; };
const char *const fake_names[] = { "zeta", ".", "..", "alpha" };

retro_vfs_file_handle *RETRO_CALLCONV recording_open(const char *path, unsigned mode, unsigned hints)
{
	g_modes.push_back(mode);
	return testhost_vfs::table()->open(path, mode, hints);
}

// A folder whose size the host reports as negative.
int RETRO_CALLCONV negative_stat(const char *path, int32_t *size)
{
	if (std::strcmp(path, "./negative") == 0)
	{
		if (size)
			*size = -5;
		return RETRO_VFS_STAT_IS_VALID | RETRO_VFS_STAT_IS_DIRECTORY;
	}
	return testhost_vfs::table()->stat(path, size);
}

retro_vfs_dir_handle *RETRO_CALLCONV fake_opendir(const char *dir, bool hidden)
{
	if (std::strcmp(dir, "./fake_listing") == 0)
		return reinterpret_cast<retro_vfs_dir_handle *>(new fake_listing);
	return testhost_vfs::table()->opendir(dir, hidden);
}

bool is_fake(retro_vfs_dir_handle *h);
std::vector<void *> g_fakes;
bool is_fake(retro_vfs_dir_handle *h)
{
	for (void *p : g_fakes)
		if (p == h)
			return true;
	return false;
}

bool RETRO_CALLCONV fake_readdir(retro_vfs_dir_handle *h)
{
	if (!is_fake(h))
		return testhost_vfs::table()->readdir(h);
	auto *const f = reinterpret_cast<fake_listing *>(h);
	return ++f->index < 4;
}

const char *RETRO_CALLCONV fake_get_name(retro_vfs_dir_handle *h)
{
	if (!is_fake(h))
		return testhost_vfs::table()->dirent_get_name(h);
	return fake_names[reinterpret_cast<fake_listing *>(h)->index];
}

bool RETRO_CALLCONV fake_is_dir(retro_vfs_dir_handle *h)
{
	if (!is_fake(h))
		return testhost_vfs::table()->dirent_is_dir(h);
	int const i = reinterpret_cast<fake_listing *>(h)->index;
	return i == 1 || i == 2;
}

int RETRO_CALLCONV fake_closedir(retro_vfs_dir_handle *h)
{
	if (!is_fake(h))
		return testhost_vfs::table()->closedir(h);
	delete reinterpret_cast<fake_listing *>(h);
	return 0;
}

retro_vfs_dir_handle *RETRO_CALLCONV tracking_opendir(const char *dir, bool hidden)
{
	retro_vfs_dir_handle *const h = fake_opendir(dir, hidden);
	if (h && std::strcmp(dir, "./fake_listing") == 0)
		g_fakes.push_back(h);
	return h;
}

void write_file(const std::string &path, const std::string &data)
{
	std::ofstream out(path, std::ios::binary);
	out << data;
}

std::string read_file(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string &path)
{
	struct stat st;
	return ::stat(path.c_str(), &st) == 0;
}

std::errc errc_of(std::error_condition const &e)
{
	return std::errc(e.value());
}

// A fresh folder as the current folder, and the kit bound to one of the two
// file systems.
class KitFiles : public ::testing::TestWithParam<bool>
{
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/kiro_kit_XXXXXX";
		ASSERT_NE(::mkdtemp(pattern), nullptr);
		m_root = pattern;
		char cwd[4096];
		ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
		m_saved_cwd = cwd;
		ASSERT_EQ(::chdir(m_root.c_str()), 0);

		testhost_vfs::reset();
		g_modes.clear();
		g_wrapped = *testhost_vfs::table();
		g_wrapped.open = recording_open;
		g_wrapped.stat = negative_stat;
		g_wrapped.opendir = tracking_opendir;
		g_wrapped.readdir = fake_readdir;
		g_wrapped.dirent_get_name = fake_get_name;
		g_wrapped.dirent_is_dir = fake_is_dir;
		g_wrapped.closedir = fake_closedir;
		m_info = { 3, &g_wrapped };
		const retro_vfs_interface_info *const info = through_host() ? &m_info : nullptr;
		filestream_vfs_init(info);
		path_vfs_init(info);
		dirent_vfs_init(info);
	}

	void TearDown() override
	{
		filestream_vfs_init(nullptr);
		path_vfs_init(nullptr);
		dirent_vfs_init(nullptr);
		EXPECT_EQ(::chdir(m_saved_cwd.c_str()), 0);
		std::string const command = "rm -rf '" + m_root + "'";
		EXPECT_EQ(std::system(command.c_str()), 0);
	}

	bool through_host() const { return GetParam(); }

	std::string m_root;
	std::string m_saved_cwd;
	retro_vfs_interface_info m_info{};
};

TEST_P(KitFiles, ReservedPrefixesAndMissingAccess)
{
	osd_file::ptr file;
	std::uint64_t size = 77;
	EXPECT_EQ(errc_of(osd_file::open("socket.1234", 0, file, size)), std::errc::operation_not_supported);
	EXPECT_EQ(errc_of(osd_file::open("domain.x", OPEN_FLAG_READ, file, size)), std::errc::operation_not_supported);
	EXPECT_EQ(errc_of(osd_file::open("/dev/ptmx", OPEN_FLAG_READ, file, size)), std::errc::operation_not_supported);
	EXPECT_EQ(errc_of(osd_file::open("other", 0, file, size)), std::errc::invalid_argument);
	std::string ptyname;
	EXPECT_EQ(errc_of(osd_file::openpty(file, ptyname)), std::errc::operation_not_supported);
	EXPECT_FALSE(file);
	EXPECT_EQ(size, 77U);
	if (through_host())
	{
		EXPECT_EQ(testhost_vfs::count(testhost_vfs::OPEN), 0U);
	}
}

// A FIFO's open waits for its other end, which no one gives: one that
// stands where a file is read or written, or a link to it, is refused at
// once, in every mode, and the host is never asked to open it.
TEST_P(KitFiles, AFifoIsRefusedAtOnce)
{
	ASSERT_EQ(::mkfifo("pipe", 0600), 0);
	ASSERT_EQ(::symlink("pipe", "to_pipe"), 0);
	for (const char *path : { "pipe", "to_pipe" })
		for (std::uint32_t const flags : { std::uint32_t(OPEN_FLAG_READ), std::uint32_t(OPEN_FLAG_WRITE),
				std::uint32_t(OPEN_FLAG_READ | OPEN_FLAG_WRITE), std::uint32_t(OPEN_FLAG_WRITE | OPEN_FLAG_CREATE) })
		{
			SCOPED_TRACE(std::string(path) + " " + std::to_string(flags));
			testhost_vfs::reset();
			osd_file::ptr file;
			std::uint64_t size = 0;
			EXPECT_EQ(errc_of(osd_file::open(path, flags, file, size)), std::errc::operation_not_supported);
			EXPECT_FALSE(file);
			EXPECT_EQ(testhost_vfs::count(testhost_vfs::OPEN), 0U);
		}
	testhost_vfs::reset();
}

// Only a path where nothing stands reads as absent: a file or folder that is
// there but would not open is kept from the caller, who must not write over
// it. Why it would not open is the host's reason (a read error is no
// permission); a host that gives none is said to give none.
TEST_P(KitFiles, AFailedReadOpenOfWhatIsThereIsNoAbsence)
{
	write_file("there.bin", "0123456789");
	ASSERT_EQ(::mkdir("folder", 0755), 0);
	auto generic = [] (std::errc e) { return std::make_error_condition(e); };
	struct { const char *path; int reason; std::error_condition expected; } const cases[] = {
		{ "there.bin", 0, osd_no_cause() },
		{ "there.bin", EIO, generic(std::errc::io_error) },
		{ "there.bin", EMFILE, generic(std::errc::too_many_files_open) },
		{ "there.bin", EACCES, generic(std::errc::permission_denied) },
		{ "folder", 0, generic(std::errc::is_a_directory) },
		{ "missing.bin", 0, generic(std::errc::no_such_file_or_directory) },
		{ "missing.bin", ENOENT, generic(std::errc::no_such_file_or_directory) },
		{ "there.bin/inside", 0, generic(std::errc::no_such_file_or_directory) },
	};
	for (int round = 0; round < 2; round++)
		for (auto const &c : cases)
		{
			// the C library's open cannot be made to fail: there only the
			// missing paths are asked
			if (!through_host() && c.expected != std::errc::no_such_file_or_directory)
				continue;
			testhost_vfs::reset();
			testhost_vfs::fail(testhost_vfs::OPEN, 0, c.reason);
			osd_file::ptr file;
			std::uint64_t size = 0;
			EXPECT_EQ(osd_file::open(c.path, OPEN_FLAG_READ, file, size), c.expected) << c.path << " " << c.reason;
			EXPECT_FALSE(file) << c.path;
		}
	testhost_vfs::reset();
	EXPECT_EQ(read_file("there.bin"), "0123456789");
}

TEST_P(KitFiles, AccessModesAndCreation)
{
	write_file("existing.bin", "0123456789");
	struct { std::uint32_t flags; unsigned mode; std::uint64_t size_after; } const cases[] = {
		{ OPEN_FLAG_WRITE, 7, 10 },
		{ OPEN_FLAG_READ | OPEN_FLAG_WRITE, 7, 10 },
		{ OPEN_FLAG_READ, 1, 10 },
		{ OPEN_FLAG_READ | OPEN_FLAG_CREATE, 1, 10 },
		{ OPEN_FLAG_READ | OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, 3, 0 },
		{ OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, 2, 0 },
	};
	for (auto const &c : cases)
	{
		write_file("existing.bin", "0123456789");
		g_modes.clear();
		osd_file::ptr file;
		std::uint64_t size = 0;
		ASSERT_FALSE(osd_file::open("existing.bin", c.flags, file, size)) << c.flags;
		ASSERT_TRUE(file);
		EXPECT_EQ(size, c.size_after) << c.flags;
		file.reset();
		EXPECT_EQ(read_file("existing.bin").size(), c.size_after) << c.flags;
		if (through_host())
		{
			EXPECT_EQ(g_modes, std::vector<unsigned>{ c.mode }) << c.flags;
		}
	}

	// mode 7 never creates
	osd_file::ptr file;
	std::uint64_t size = 0;
	EXPECT_EQ(errc_of(osd_file::open("missing.bin", OPEN_FLAG_WRITE, file, size)), std::errc::no_such_file_or_directory);
	EXPECT_EQ(errc_of(osd_file::open("missing.bin", OPEN_FLAG_READ, file, size)), std::errc::no_such_file_or_directory);
	EXPECT_FALSE(exists("missing.bin"));
	EXPECT_FALSE(osd_file::open("made.bin", OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, file, size));
	EXPECT_TRUE(exists("made.bin"));
	if (through_host())
	{
		EXPECT_FALSE(testhost_vfs::saw_path_without_slash());
	}
}

TEST_P(KitFiles, CreatePathsMakesParents)
{
	std::uint32_t const flags = OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS;
	osd_file::ptr file;
	std::uint64_t size = 0;
	ASSERT_FALSE(osd_file::open("a/b/c.bin", flags, file, size));
	EXPECT_TRUE(exists("a/b/c.bin"));
	if (through_host())
	{
		EXPECT_EQ(testhost_vfs::count(testhost_vfs::MKDIR), 2U);
		EXPECT_FALSE(testhost_vfs::saw_path_without_slash());
	}
	file.reset();

	// without create, no folder is made
	EXPECT_EQ(errc_of(osd_file::open("d/e.bin", OPEN_FLAG_WRITE | OPEN_FLAG_CREATE_PATHS, file, size)), std::errc::no_such_file_or_directory);
	EXPECT_FALSE(exists("d"));

	if (through_host())
	{
		// no "/" or "/" first: no folder attempt after a failed open
		for (const char *path : { "c.bin", "/c.bin" })
		{
			testhost_vfs::reset();
			testhost_vfs::fail(testhost_vfs::OPEN, 1);
			EXPECT_EQ(errc_of(osd_file::open(path, flags, file, size)), std::errc::no_such_file_or_directory) << path;
			EXPECT_EQ(testhost_vfs::count(testhost_vfs::MKDIR), 0U) << path;
			EXPECT_EQ(testhost_vfs::count(testhost_vfs::OPEN), 1U) << path;
		}
		// a nested path whose first open fails is opened again after the mkdir
		testhost_vfs::reset();
		testhost_vfs::fail(testhost_vfs::OPEN, 1);
		EXPECT_FALSE(osd_file::open("a/b/again.bin", flags, file, size));
		EXPECT_EQ(testhost_vfs::count(testhost_vfs::OPEN), 2U);
	}
}

TEST_P(KitFiles, PositionedTransfers)
{
	write_file("data.bin", "abcdefghij");
	osd_file::ptr file;
	std::uint64_t size = 0;
	ASSERT_FALSE(osd_file::open("data.bin", OPEN_FLAG_READ | OPEN_FLAG_WRITE, file, size));
	EXPECT_EQ(size, 10U);

	char buffer[8] = {};
	std::uint32_t actual = 99;
	unsigned const seeks = testhost_vfs::count(testhost_vfs::SEEK);
	unsigned const reads = testhost_vfs::count(testhost_vfs::READ);
	ASSERT_FALSE(file->read(buffer, 6, 8, actual));
	EXPECT_EQ(actual, 4U);
	EXPECT_EQ(std::string(buffer, 4), "ghij");
	if (through_host())
	{
		EXPECT_EQ(testhost_vfs::count(testhost_vfs::SEEK), seeks + 1);
		EXPECT_EQ(testhost_vfs::count(testhost_vfs::READ), reads + 1);
	}

	// at and past the end: success with nothing read
	for (std::uint64_t offset : { 10ULL, 1000ULL })
	{
		actual = 99;
		EXPECT_FALSE(file->read(buffer, offset, 8, actual));
		EXPECT_EQ(actual, 0U);
	}

	unsigned const writes = testhost_vfs::count(testhost_vfs::WRITE);
	ASSERT_FALSE(file->write("XY", 2, 2, actual));
	EXPECT_EQ(actual, 2U);
	if (through_host())
	{
		EXPECT_EQ(testhost_vfs::count(testhost_vfs::WRITE), writes + 1);
	}
	ASSERT_FALSE(file->read(buffer, 0, 5, actual));
	EXPECT_EQ(std::string(buffer, 5), "abXYe");
	EXPECT_FALSE(file->flush());
	EXPECT_FALSE(file->truncate(3));
	file.reset();
	EXPECT_EQ(read_file("data.bin"), "abX");

	if (through_host())
	{
		// a failed seek gives the host's reason (a host that hands its held
		// writes on at a seek meets a full disc there), or that it gave
		// none; a failed read EIO; the count stays
		ASSERT_FALSE(osd_file::open("data.bin", OPEN_FLAG_READ | OPEN_FLAG_WRITE, file, size));
		actual = 55;
		for (int reason : { ENOSPC, 0 })
		{
			SCOPED_TRACE(reason);
			std::error_condition const expected = reason ? std::error_condition(reason, std::generic_category()) : osd_no_cause();
			testhost_vfs::reset();
			testhost_vfs::fail(testhost_vfs::SEEK, 0, reason);
			errno = EINVAL;   // what an earlier call left is no reason of this one
			EXPECT_EQ(file->read(buffer, 0, 1, actual), expected);
			EXPECT_EQ(file->write("Z", 0, 1, actual), expected);
		}
		EXPECT_EQ(actual, 55U);
		testhost_vfs::reset();
		testhost_vfs::fail(testhost_vfs::READ);
		EXPECT_EQ(errc_of(file->read(buffer, 0, 1, actual)), std::errc::io_error);
		EXPECT_EQ(actual, 55U);
		testhost_vfs::reset();

		// a failed write, truncation or flush gives the reason the host left
		// (a full disc), and where it left none says so, guessing none
		file.reset();
		ASSERT_FALSE(osd_file::open("data.bin", OPEN_FLAG_READ | OPEN_FLAG_WRITE, file, size));
		for (int reason : { ENOSPC, 0 })
		{
			SCOPED_TRACE(reason);
			std::error_condition const expected = reason ? std::error_condition(reason, std::generic_category()) : osd_no_cause();
			testhost_vfs::reset();
			testhost_vfs::fail(testhost_vfs::WRITE, 0, reason);
			testhost_vfs::fail(testhost_vfs::TRUNCATE, 0, reason);
			testhost_vfs::fail(testhost_vfs::FLUSH, 0, reason);
			errno = EACCES;   // what an earlier call left is no reason of this one
			EXPECT_EQ(file->write("Z", 0, 1, actual), expected);
			EXPECT_EQ(file->truncate(1), expected);
			EXPECT_EQ(file->flush(), expected);
		}
		EXPECT_EQ(osd_no_cause().message(), "the host gave no reason");
		testhost_vfs::reset();
		file.reset();
		EXPECT_EQ(read_file("data.bin"), "abX");
		// a file the host would not open for writing: its reason, or none
		for (int reason : { ENOSPC, EROFS, 0 })
		{
			testhost_vfs::reset();
			testhost_vfs::fail(testhost_vfs::OPEN, 0, reason);
			std::error_condition const expected = reason ? std::error_condition(reason, std::generic_category()) : osd_no_cause();
			EXPECT_EQ(osd_file::open("data.bin", OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, file, size), expected) << reason;
			EXPECT_EQ(osd_file::open("new/data.bin", OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS, file, size), expected) << reason;
		}
		testhost_vfs::reset();
	}
	else
	{
		// the C library's own reason reaches the caller: /dev/full is a
		// disc that is always full
		if (FILE *full = std::fopen("/dev/full", "wb"))
		{
			std::fclose(full);
			osd_file::ptr device;
			ASSERT_FALSE(osd_file::open("/dev/full", OPEN_FLAG_WRITE, device, size));
			EXPECT_EQ(device->write("Z", 0, 1, actual), std::error_condition(ENOSPC, std::generic_category()));
		}
	}
}

// A disc that fills is called full by whichever call meets it: through a
// host that holds writes back, the seek of the next transfer that hands
// them on; through the C library the write itself, also one the disc takes
// only a part of. The count stays as it was.
TEST_P(KitFiles, AFullDiscIsCalledFullWhereverItShows)
{
	full_disc const disc(m_root + "/full", 256 * 1024);
	std::uint32_t const flags = OPEN_FLAG_READ | OPEN_FLAG_WRITE | OPEN_FLAG_CREATE;
	std::string const block(8192, 'b');
	osd_file::ptr part, fresh;
	std::uint64_t size = 0;
	std::uint32_t actual = 0;
	// a file whose last page has room for a part of a later write
	ASSERT_FALSE(osd_file::open("full/part.bin", flags, part, size));
	ASSERT_FALSE(part->write(block.data(), 0, 1000, actual));
	ASSERT_FALSE(part->flush());
	ASSERT_FALSE(osd_file::open("full/fresh.bin", flags, fresh, size));
	disc.fill();
	if (!disc.mounted())
	{
		if (!through_host())
			return;
		for (testhost_vfs::slot const s : { testhost_vfs::WRITE, testhost_vfs::SEEK, testhost_vfs::FLUSH, testhost_vfs::CLOSE })
			testhost_vfs::fail(s, 0, ENOSPC);
	}
	std::error_condition const full(ENOSPC, std::generic_category());

	actual = 77;
	EXPECT_EQ(part->write(block.data(), 1000, std::uint32_t(block.size()), actual), full);
	EXPECT_EQ(actual, 77U);

	// a few bytes a host may hold back: at the latest the next seek hands
	// them on
	std::error_condition const held = fresh->write("0123456789", 0, 10, actual);
	if (held)
		EXPECT_EQ(held, full);
	else
		EXPECT_TRUE(through_host());
	actual = 77;
	EXPECT_EQ(fresh->write("0123456789", 10, 10, actual), full);
	EXPECT_EQ(actual, 77U);
	testhost_vfs::reset();
}

// A file whose folder must be made says why the folder could not be (a full
// disc, a read-only one), or that the host gave no reason, not the first
// open's finding that the folder is missing.
TEST_P(KitFiles, AFolderThatCannotBeMadeGivesItsReason)
{
	std::uint32_t const flags = OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS;
	osd_file::ptr file;
	std::uint64_t size = 0;
	{
		// a real disc with no file or folder left to make
		full_disc const disc(m_root + "/inodes", 64 * 1024, 32);
		disc.fill(true);
		if (disc.mounted())
			for (const char *path : { "inodes/new/x.bin", "inodes/new/deeper/x.bin" })
			{
				SCOPED_TRACE(path);
				EXPECT_EQ(osd_file::open(path, flags, file, size), std::error_condition(ENOSPC, std::generic_category()));
				EXPECT_FALSE(file);
				EXPECT_FALSE(exists("inodes/new"));
			}
	}
	if (!through_host())
		return;
	ASSERT_EQ(::mkdir("base", 0755), 0);
	for (int reason : { ENOSPC, EROFS, 0 })
	{
		SCOPED_TRACE(reason);
		testhost_vfs::reset();
		testhost_vfs::fail(testhost_vfs::MKDIR, 0, reason);
		std::error_condition const expected = reason ? std::error_condition(reason, std::generic_category()) : osd_no_cause();
		EXPECT_EQ(osd_file::open("base/made/x.bin", flags, file, size), expected);
		EXPECT_FALSE(file);
		EXPECT_FALSE(exists("base/made"));
	}
	testhost_vfs::reset();
}

// A new file with no folder in its name goes in the working folder, and one
// named from the root in the root: where that folder is there, the reason
// the file could not be made is the host's (a full disc, a read-only
// folder), never that a folder is missing.
TEST_P(KitFiles, ANewFileInTheWorkingFolderOrTheRootGivesItsReason)
{
	std::error_condition const full(ENOSPC, std::generic_category()), refused(EACCES, std::generic_category());
	for (std::uint32_t flags : { OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS })
	{
		SCOPED_TRACE(flags);
		osd_file::ptr file;
		std::uint64_t size = 0;
		{
			// a real disc with no file left to make, as the working folder
			full_disc const disc(m_root + "/full", 64 * 1024, 32);
			disc.fill(true);
			if (disc.mounted())
			{
				ASSERT_EQ(::chdir(disc.folder().c_str()), 0);
				for (const char *path : { "x.bin", "./x.bin" })
				{
					SCOPED_TRACE(path);
					EXPECT_EQ(osd_file::open(path, flags, file, size), full);
					EXPECT_FALSE(file);
				}
				ASSERT_EQ(::chdir(m_root.c_str()), 0);
			}
		}
		// a read-only working folder, and the root, as a user meets them
		ASSERT_EQ(::mkdir("locked", 0500), 0);
		{
			as_ordinary_user user(m_root);
			ASSERT_EQ(::chdir("locked"), 0);
			for (const std::string &path : { std::string("x.bin"), std::string("./x.bin"), "/kiro_kit_" + std::to_string(::getpid()) + ".bin" })
			{
				SCOPED_TRACE(path);
				EXPECT_EQ(osd_file::open(path, flags, file, size), refused);
				EXPECT_FALSE(file);
				EXPECT_FALSE(exists(path));
			}
			ASSERT_EQ(::chdir(m_root.c_str()), 0);
		}
		ASSERT_EQ(::rmdir("locked"), 0);
		if (!through_host())
			continue;
		// the host's own reason, or that it gave none
		for (int reason : { EROFS, 0 })
		{
			SCOPED_TRACE(reason);
			testhost_vfs::reset();
			testhost_vfs::fail(testhost_vfs::OPEN, 0, reason);
			EXPECT_EQ(osd_file::open("x.bin", flags, file, size), reason ? std::error_condition(reason, std::generic_category()) : osd_no_cause());
			EXPECT_FALSE(file);
		}
		testhost_vfs::reset();
	}
}

// A file that would not open, where the look at what stands there fails
// too, is no absence: the look's reason is told, for a read and a write
// alike. A look that tells nothing is settled by the folder's listing.
TEST_P(KitFiles, AFailedOpenWhoseLookFailsIsNoAbsence)
{
	if (!through_host())
		return;
	write_file("there.bin", "there");
	auto generic = [] (std::errc e) { return std::make_error_condition(e); };
	struct { const char *path; std::uint32_t flags; int look; std::error_condition expected; } const cases[] = {
		{ "missing.bin", OPEN_FLAG_READ, EIO, generic(std::errc::io_error) },
		{ "there.bin", OPEN_FLAG_READ, EACCES, generic(std::errc::permission_denied) },
		{ "new/x.bin", OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, EIO, generic(std::errc::io_error) },
		{ "missing.bin", OPEN_FLAG_READ, 0, generic(std::errc::no_such_file_or_directory) },
	};
	for (int round = 0; round < 2; round++)
		for (auto const &c : cases)
		{
			SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.look));
			testhost_vfs::reset();
			testhost_vfs::fail(testhost_vfs::OPEN);
			testhost_vfs::fail(testhost_vfs::STAT, 0, c.look);
			osd_file::ptr file;
			std::uint64_t size = 0;
			EXPECT_EQ(osd_file::open(c.path, c.flags, file, size), c.expected);
			EXPECT_FALSE(file);
		}
	testhost_vfs::reset();
	EXPECT_EQ(read_file("there.bin"), "there");
}

// A close that fails gives the host's reason (a share that writes only at
// the close), or that it gave none; the file is closed all the same, once,
// and every later call on it is refused.
TEST_P(KitFiles, ACloseIsToldAndEndsTheFile)
{
	for (int reason : { -1, ENOSPC, 0 })
	{
		if (reason >= 0 && !through_host())
			continue;
		SCOPED_TRACE(reason);
		testhost_vfs::reset();
		osd_file::ptr file;
		std::uint64_t size = 0;
		ASSERT_FALSE(osd_file::open("closed.bin", OPEN_FLAG_READ | OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, file, size));
		std::uint32_t actual = 0;
		ASSERT_FALSE(file->write("abc", 0, 3, actual));
		if (reason >= 0)
			testhost_vfs::fail(testhost_vfs::CLOSE, 0, reason);
		std::error_condition const expected = reason < 0 ? std::error_condition()
				: reason ? std::error_condition(reason, std::generic_category()) : osd_no_cause();
		EXPECT_EQ(file->close(), expected);
		char buffer[4];
		std::error_condition const closed = std::make_error_condition(std::errc::bad_file_descriptor);
		EXPECT_EQ(file->read(buffer, 0, 1, actual), closed);
		EXPECT_EQ(file->write("d", 3, 1, actual), closed);
		EXPECT_EQ(file->flush(), closed);
		EXPECT_EQ(file->truncate(0), closed);
		EXPECT_EQ(file->close(), closed);
		file.reset();
		if (through_host())
		{
			EXPECT_EQ(testhost_vfs::count(testhost_vfs::CLOSE), 1U);
		}
		EXPECT_EQ(read_file("closed.bin"), "abc");
	}
	testhost_vfs::reset();
}

TEST_P(KitFiles, EnvironmentInPaths)
{
	::mkdir("home", 0755);
	write_file("home/x", "home file");
	write_file("y", "short");
	std::string const saved = std::getenv("HOME") ? std::getenv("HOME") : "";
	::setenv("HOME", (m_root + "/home").c_str(), 1);
	::unsetenv("KIRO_NO_SUCH_VARIABLE");

	osd_file::ptr file;
	std::uint64_t size = 0;
	EXPECT_FALSE(osd_file::open("$HOME/x", OPEN_FLAG_READ, file, size));
	EXPECT_EQ(size, 9U);

	test::log_recorder log;
	testing::internal::CaptureStderr();
	EXPECT_FALSE(osd_file::open("y$KIRO_NO_SUCH_VARIABLE", OPEN_FLAG_READ, file, size));
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	EXPECT_TRUE(log.has("Warning: osd_subst_env variable KIRO_NO_SUCH_VARIABLE not found.\n", OSD_OUTPUT_CHANNEL_WARNING)) << log.all();
	EXPECT_EQ(size, 5U);
	::setenv("HOME", saved.c_str(), 1);
}

TEST_P(KitFiles, ListingsAndStat)
{
	::mkdir("dir", 0755);
	::mkdir("dir/sub", 0755);
	write_file("dir/one.bin", "12345");
	write_file("dir/.hidden", "1");

	// every item in the order the file system yields it
	std::vector<std::string> expected;
	if (through_host())
	{
		RDIR *const raw = retro_opendir("dir");
		ASSERT_NE(raw, nullptr);
		while (retro_readdir(raw))
			expected.emplace_back(retro_dirent_get_name(raw));
		retro_closedir(raw);
	}
	else
	{
		DIR *const raw = ::opendir("dir");
		while (dirent *e = ::readdir(raw))
			expected.emplace_back(e->d_name);
		::closedir(raw);
	}

	osd::directory::ptr const dir = osd::directory::open("dir");
	ASSERT_TRUE(dir);
	std::vector<std::string> names;
	while (const osd::directory::entry *e = dir->read())
	{
		names.emplace_back(e->name);
		std::string const name(e->name);
		if (name == "sub" || name == "." || name == "..")
		{
			EXPECT_EQ(e->type, osd::directory::entry::entry_type::DIR) << name;
			EXPECT_EQ(e->size, 0U) << name;
		}
		else
		{
			EXPECT_EQ(e->type, osd::directory::entry::entry_type::FILE) << name;
			EXPECT_EQ(e->size, (name == "one.bin") ? 5U : 1U) << name;
		}
		// the host's own file system has no time in its stat; the fallback
		// gives the file's modification time (files made a moment ago)
		if (through_host())
		{
			EXPECT_EQ(e->last_modified, std::chrono::system_clock::time_point()) << name;
		}
		else if (e->type == osd::directory::entry::entry_type::FILE)
		{
			EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - e->last_modified), std::chrono::hours(1)) << name;
		}
	}
	EXPECT_EQ(names, expected);
	EXPECT_NE(std::find(names.begin(), names.end(), ".hidden"), names.end());
	if (!through_host())
	{
		EXPECT_NE(std::find(names.begin(), names.end(), ".."), names.end());
	}

	EXPECT_FALSE(osd::directory::open("no_such_dir"));

	auto const st = osd_stat(m_root + "/dir");
	ASSERT_TRUE(st);
	EXPECT_EQ(st->type, osd::directory::entry::entry_type::DIR);
	EXPECT_EQ(std::string(st->name), m_root + "/dir");
	struct stat real;
	::stat("dir", &real);
	EXPECT_EQ(st->size, std::uint64_t(real.st_size));
	auto const file_st = osd_stat("dir/one.bin");
	ASSERT_TRUE(file_st);
	EXPECT_EQ(file_st->type, osd::directory::entry::entry_type::FILE);
	EXPECT_EQ(file_st->size, 5U);
	EXPECT_STREQ(file_st->name, "dir/one.bin");
	EXPECT_FALSE(osd_stat("dir/none"));
	if (through_host())
	{
		auto const negative = osd_stat("negative");
		ASSERT_TRUE(negative);
		EXPECT_EQ(negative->type, osd::directory::entry::entry_type::DIR);
		EXPECT_EQ(negative->size, 0U);
	}
}

// Only the system's "no such file" is absence: a look that fails tells
// nothing of what is there, whether the host gives its reason or none.
TEST_P(KitFiles, AFailedLookIsNoAbsence)
{
	::mkdir("dir", 0755);
	write_file("dir/one.bin", "12345");
	std::unique_ptr<osd::directory::entry> entry;
	EXPECT_FALSE(osd_stat("dir/one.bin", entry));
	ASSERT_TRUE(entry);
	EXPECT_EQ(entry->size, 5U);
	EXPECT_EQ(osd_stat("dir/none", entry), std::errc::no_such_file_or_directory);
	EXPECT_FALSE(entry);
	EXPECT_EQ(osd_stat("dir/one.bin/under", entry), std::errc::no_such_file_or_directory);
	// a name no file can have
	EXPECT_EQ(osd_stat("dir/" + std::string(300, 'n'), entry), std::errc::no_such_file_or_directory);
	if (!through_host())
		return;
	struct fail_case
	{
		const char *path;
		int reason;
		bool absent;
	};
	fail_case const cases[] = {
		{ "dir/one.bin", EIO, false },
		{ "dir/one.bin", 0, false },
		{ "dir", 0, false },
		{ "dir/none", 0, true },
		{ "dir/none", ENOENT, true },
		{ "gone/none", 0, false },
	};
	for (fail_case const &c : cases)
	{
		SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.reason));
		testhost_vfs::reset();
		testhost_vfs::fail(testhost_vfs::STAT, 0, c.reason);
		std::error_condition const err = osd_stat(c.path, entry);
		EXPECT_FALSE(entry);
		if (c.absent)
			EXPECT_EQ(err, std::errc::no_such_file_or_directory);
		else
		{
			EXPECT_TRUE(err);
			EXPECT_NE(err, std::errc::no_such_file_or_directory);
			if (c.reason)
				EXPECT_EQ(err, std::error_condition(c.reason, std::generic_category()));
			else
				EXPECT_EQ(err, osd_no_cause());
		}
	}
	testhost_vfs::reset();
}

TEST_P(KitFiles, HostOrderIsKept)
{
	if (!through_host())
	{
		// the fallback has no such folder: no listing, no crash
		EXPECT_FALSE(osd::directory::open("fake_listing"));
		return;
	}
	osd::directory::ptr const dir = osd::directory::open("fake_listing");
	ASSERT_TRUE(dir);
	std::vector<std::string> names;
	std::vector<osd::directory::entry::entry_type> types;
	while (const osd::directory::entry *e = dir->read())
	{
		names.emplace_back(e->name);
		types.push_back(e->type);
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "zeta", ".", "..", "alpha" }));
	EXPECT_EQ(types[1], osd::directory::entry::entry_type::DIR);
	EXPECT_EQ(types[0], osd::directory::entry::entry_type::FILE);
}

TEST_P(KitFiles, RemoveAndRename)
{
	write_file("old.bin", "old");
	write_file("target.bin", "target");
	EXPECT_FALSE(osd_file::rename("old.bin", "target.bin"));
	EXPECT_FALSE(exists("old.bin"));
	EXPECT_EQ(read_file("target.bin"), "old");

	EXPECT_EQ(errc_of(osd_file::rename("none.bin", "target.bin")), std::errc::no_such_file_or_directory);
	EXPECT_EQ(read_file("target.bin"), "old");

	if (through_host())
	{
		write_file("other.bin", "other");
		testhost_vfs::fail(testhost_vfs::RENAME);
		EXPECT_TRUE(osd_file::rename("other.bin", "target.bin"));
		EXPECT_EQ(read_file("other.bin"), "other");
		EXPECT_EQ(read_file("target.bin"), "old");
		testhost_vfs::reset();
	}

	EXPECT_FALSE(osd_file::remove("target.bin"));
	EXPECT_FALSE(exists("target.bin"));
	EXPECT_EQ(errc_of(osd_file::remove("target.bin")), std::errc::no_such_file_or_directory);

	// a remove the host refuses (a read-only folder) leaves what is there,
	// which is no absence; why is the host's reason, or that it gave none
	if (through_host())
	{
		write_file("kept.bin", "kept");
		ASSERT_EQ(::mkdir("kept_folder", 0755), 0);
		ASSERT_EQ(::symlink("gone.bin", "kept_link"), 0);
		auto generic = [] (std::errc e) { return std::make_error_condition(e); };
		struct { const char *path; int reason; std::error_condition expected; } const cases[] = {
			{ "kept.bin", 0, osd_no_cause() },
			{ "kept.bin", EACCES, generic(std::errc::permission_denied) },
			{ "kept.bin", EBUSY, generic(std::errc::device_or_resource_busy) },
			{ "kept_folder", 0, generic(std::errc::is_a_directory) },
			{ "kept_link", 0, osd_no_cause() },
			{ "none.bin", 0, generic(std::errc::no_such_file_or_directory) },
		};
		for (int round = 0; round < 2; round++)
			for (auto const &c : cases)
			{
				testhost_vfs::reset();
				testhost_vfs::fail(testhost_vfs::REMOVE, 0, c.reason);
				EXPECT_EQ(osd_file::remove(c.path), c.expected) << c.path << " " << c.reason;
			}
		testhost_vfs::reset();
		EXPECT_EQ(read_file("kept.bin"), "kept");
	}
}

// A save folder that is a link to one that is not there (a drive that is not
// mounted): a write under it says so, at every depth and with or without
// folders to make, and nothing is made where the link leads; a read finds
// nothing there.
TEST_P(KitFiles, AWriteUnderAFolderLinkToNothingSaysSo)
{
	ASSERT_EQ(::symlink("unmounted/saves", "saves"), 0);
	ASSERT_EQ(::mkdir("real", 0755), 0);
	ASSERT_EQ(::symlink("../unmounted/more", "real/linked"), 0);
	struct { const char *path; std::uint32_t flags; } const cases[] = {
		{ "saves/cdimono1/1.sta", OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS },
		{ "saves/1.sta", OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS },
		{ "saves/1.sta", OPEN_FLAG_WRITE | OPEN_FLAG_CREATE },
		{ "real/linked/a/b.cfg", OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS },
	};
	for (int round = 0; round < 2; round++)
		for (auto const &c : cases)
		{
			SCOPED_TRACE(c.path);
			osd_file::ptr file;
			std::uint64_t size = 0;
			EXPECT_EQ(osd_file::open(c.path, c.flags, file, size), osd_folder_link_gone());
			EXPECT_FALSE(file);
			EXPECT_EQ(errc_of(osd_file::open(c.path, OPEN_FLAG_READ, file, size)), std::errc::no_such_file_or_directory);
		}
	EXPECT_EQ(osd_folder_link_gone().message(), "its folder is a link to one that is not there");
	EXPECT_FALSE(exists("unmounted"));
}

TEST_P(KitFiles, KitPathQueries)
{
	write_file("f.bin", "1234");
	EXPECT_EQ(path_stat("f.bin"), RETRO_VFS_STAT_IS_VALID);
	EXPECT_EQ(path_stat("."), RETRO_VFS_STAT_IS_VALID | RETRO_VFS_STAT_IS_DIRECTORY);
	EXPECT_EQ(path_stat("none"), 0);
	EXPECT_EQ(path_get_size("f.bin"), 4);
	EXPECT_LT(path_get_size("none"), 0);
	EXPECT_TRUE(path_mkdir("p/q/r/"));
	EXPECT_TRUE(path_is_directory("p/q/r"));
	EXPECT_TRUE(path_mkdir("p/q"));          // already there
	EXPECT_FALSE(path_mkdir("f.bin/sub"));   // a file is in the way
	EXPECT_FALSE(path_mkdir("f.bin"));

	RFILE *const stream = filestream_open("f.bin", RETRO_VFS_FILE_ACCESS_READ, 0);
	ASSERT_NE(stream, nullptr);
	EXPECT_EQ(filestream_get_size(stream), 4);
	EXPECT_EQ(filestream_seek(stream, 1, RETRO_VFS_SEEK_POSITION_START), 1);
	EXPECT_EQ(filestream_tell(stream), 1);
	EXPECT_EQ(filestream_close(stream), 0);

	write_file("lines.txt", "first\r\nsecond line\nx");
	RFILE *const lines = filestream_open("lines.txt", RETRO_VFS_FILE_ACCESS_READ, 0);
	char buffer[8];
	ASSERT_NE(filestream_gets(lines, buffer, sizeof(buffer)), nullptr);
	EXPECT_STREQ(buffer, "first\r\n");
	ASSERT_NE(filestream_gets(lines, buffer, sizeof(buffer)), nullptr);
	EXPECT_STREQ(buffer, "second ");           // cut at the buffer, nothing past it
	ASSERT_NE(filestream_gets(lines, buffer, sizeof(buffer)), nullptr);
	EXPECT_STREQ(buffer, "line\n");
	ASSERT_NE(filestream_gets(lines, buffer, sizeof(buffer)), nullptr);
	EXPECT_STREQ(buffer, "x");
	EXPECT_EQ(filestream_gets(lines, buffer, sizeof(buffer)), nullptr);
	filestream_close(lines);
	EXPECT_EQ(filestream_open(".", RETRO_VFS_FILE_ACCESS_READ, 0), nullptr);   // a folder is no file
}

// A link leads where a write of it goes, followed link by link, each read
// from its own folder; a link to nothing is absent (it is written at its
// target); a link that cannot be followed is an error at every open, never
// absence.
TEST_P(KitFiles, LinksLeadWhereWritesGo)
{
	write_file("real.cfg", "held");
	ASSERT_EQ(::mkdir("sub", 0755), 0);
	ASSERT_EQ(::mkdir("folder", 0755), 0);
	struct link { const char *at; std::string leads; };
	std::vector<link> const links = {
		{ "to_file", "real.cfg" },
		{ "to_missing", "gone/new.cfg" },
		{ "chain", "to_file" },
		{ "sub/up", "../real.cfg" },
		{ "sub/chain_up", "up" },
		{ "absolute", m_root + "/real.cfg" },
		{ "to_folder", "folder" },
		{ "loop_a", "loop_b" },
		{ "loop_b", "loop_a" },
		{ "self", "self" },
	};
	for (link const &l : links)
		ASSERT_EQ(::symlink(l.leads.c_str(), l.at), 0) << l.at;
	// one more level than the system follows
	write_file("deep0", "deep");
	for (int n = 1; n <= 41; n++)
		ASSERT_EQ(::symlink(("deep" + std::to_string(n - 1)).c_str(), ("deep" + std::to_string(n)).c_str()), 0);

	struct { const char *path; std::string target; std::errc error; std::errc read; } const cases[] = {
		{ "real.cfg", "real.cfg", std::errc(), std::errc() },
		{ "to_file", "real.cfg", std::errc(), std::errc() },
		{ "to_missing", "gone/new.cfg", std::errc(), std::errc::no_such_file_or_directory },
		{ "chain", "real.cfg", std::errc(), std::errc() },
		{ "sub/chain_up", "sub/../real.cfg", std::errc(), std::errc() },
		{ "absolute", m_root + "/real.cfg", std::errc(), std::errc() },
		{ "to_folder", "folder", std::errc(), std::errc::is_a_directory },
		{ "missing.cfg", "missing.cfg", std::errc(), std::errc::no_such_file_or_directory },
		{ "loop_a", "", std::errc::too_many_symbolic_link_levels, std::errc::too_many_symbolic_link_levels },
		{ "self", "", std::errc::too_many_symbolic_link_levels, std::errc::too_many_symbolic_link_levels },
		{ "loop_a/inside.cfg", "", std::errc::too_many_symbolic_link_levels, std::errc::too_many_symbolic_link_levels },
		{ "deep40", "deep0", std::errc(), std::errc() },
		{ "deep41", "", std::errc::too_many_symbolic_link_levels, std::errc::too_many_symbolic_link_levels },
	};
	for (int round = 0; round < 2; round++)
		for (auto const &c : cases)
		{
			SCOPED_TRACE(c.path);
			std::string target = "untouched";
			EXPECT_EQ(errc_of(osd_link_target(c.path, target)), c.error);
			EXPECT_EQ(target, c.error == std::errc() ? c.target : std::string("untouched"));

			osd_file::ptr file;
			std::uint64_t size = 0;
			EXPECT_EQ(errc_of(osd_file::open(c.path, OPEN_FLAG_READ, file, size)), c.read);
			EXPECT_EQ(bool(file), c.read == std::errc());
			// a write open of what cannot be followed says so too
			if (c.error != std::errc())
			{
				EXPECT_EQ(errc_of(osd_file::open(c.path, OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS, file, size)), c.error);
			}
		}
	EXPECT_EQ(read_file("real.cfg"), "held");
	EXPECT_FALSE(exists("gone"));
}

INSTANTIATE_TEST_SUITE_P(Both, KitFiles, ::testing::Values(true, false),
		[] (const ::testing::TestParamInfo<bool> &info) { return info.param ? "HostVfs" : "Fallback"; });

TEST(KitFallback, TableSlotsAreTheExportedFunctions)
{
	const retro_vfs_interface &t = kit_vfs_fallback_table();
	EXPECT_EQ(t.open, &retro_vfs_file_open_impl);
	EXPECT_EQ(t.closedir, &retro_vfs_closedir_impl);
	EXPECT_EQ(t.truncate, &retro_vfs_file_truncate_impl);
	// null handles and paths give the slots' error values
	EXPECT_EQ(retro_vfs_file_open_impl(nullptr, 1, 0), nullptr);
	EXPECT_EQ(retro_vfs_file_read_impl(nullptr, nullptr, 1), -1);
	EXPECT_EQ(retro_vfs_file_seek_impl(nullptr, 0, 0), -1);
	EXPECT_EQ(retro_vfs_stat_impl(nullptr, nullptr), 0);
	EXPECT_EQ(retro_vfs_mkdir_impl(""), -1);
	EXPECT_EQ(retro_vfs_opendir_impl(nullptr, true), nullptr);
	EXPECT_FALSE(retro_vfs_readdir_impl(nullptr));
	EXPECT_EQ(retro_vfs_file_open_impl("/tmp", 1, 0), nullptr);
	EXPECT_EQ(retro_vfs_file_open_impl("/tmp/x", 0, 0), nullptr);
	EXPECT_EQ(kit_vfs_host_path("name"), "./name");
	EXPECT_EQ(kit_vfs_host_path("a/b"), "a/b");
	EXPECT_EQ(kit_vfs_host_path(""), "");
}

} // anonymous namespace
