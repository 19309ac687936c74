// The disc list: loading content, the M3U reader's refusal rules, the
// host's disc-control slots on the list and the mounted disc's identity.
#include "host/plugin/argv.h"
#include "host/plugin/content.h"
#include "host/plugin/host_globals.h"
#include "util/files/core_file.h"

#include "host_fake_env.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs retro_load_game with the machine's start replaced by a counter, then reads the outcome from
// the disc list's globals, the log and the messages the fake host collected. The fixture swaps
// argv_vmain for counting_vmain before a test and puts it back afterwards, so a load goes as far
// as the start and takes g_start_result as its answer. The M3U tests skip the load and hand bytes
// straight to the reader, while some later tests fill the disc list by hand and call its slots
// directly. These globals outlive a test, which is why set-up and teardown both reset them.
int g_starts = 0;
int g_start_result = 0;
// Stands in for the machine's start: a result of 0 lets the load succeed, 3 makes it fail, and
// g_starts tells whether a refused load got this far.
int counting_vmain(int, char *[])
{
	++g_starts;
	return g_start_result;
}

class Content : public ::testing::Test
{
protected:
	fake_host host;
	fs::path dir;
	argv_vmain_fn m_vmain = nullptr;

	void SetUp() override
	{
		restore_load_time_state();
		disk_control::clear();
		vfirst = false;
		retro_load_ok = false;
		host.give_log();
		host.accept(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT);
		host.attach();
		retro_init();
		// The real start is kept before it is replaced. The pointer is global, so without TearDown
		// putting it back it would still name the counter after the test.
		m_vmain = argv_vmain;
		argv_vmain = counting_vmain;
		g_starts = 0;
		g_start_result = 0;
		// The process id keeps test programs running side by side out of each other's files. Tests
		// in one process share the name, so TearDown removes the folder.
		dir = fs::temp_directory_path() / ("kiro_content_" + std::to_string(::getpid()));
		fs::create_directories(dir);
	}
	void TearDown() override
	{
		argv_vmain = m_vmain;
		disk_control::clear();
		vfirst = false;
		fs::remove_all(dir);
		restore_load_time_state();
	}

	std::string write(const std::string &name, const std::string &bytes)
	{
		fs::path const p = dir / name;
		// The unnamed stream is destroyed at the end of this statement, so the bytes are flushed
		// and the file closed before its path is handed out.
		std::ofstream(p, std::ios::binary) << bytes;
		return p.string();
	}
	// Passes a path alone, without data. A single disc's file need not exist, since the counted
	// start opens nothing; an M3U list is read during the load and must exist.
	bool load(const std::string &path)
	{
		retro_game_info info = { path.c_str(), nullptr, 0, nullptr };
		return retro_load_game(&info);
	}
	// Reads the list from memory instead of a file. open_ram returns an error condition, hence the
	// check for false. The entries are returned even when the list was refused, so a caller has to
	// look at ok first.
	std::vector<std::string> m3u(const std::string &bytes, std::string_view base, bool &ok, std::string &reason)
	{
		util::core_file::ptr file;
		EXPECT_FALSE(util::core_file::open_ram(bytes.data(), bytes.size(), OPEN_FLAG_READ, file));
		std::vector<std::string> entries;
		ok = disk_control::read_m3u(*file, base, entries, reason);
		return entries;
	}
	// True only when the reason went both to the log as an error and to the screen for 300 frames.
	// rfind at position 0 compares just the beginning, so whatever follows the reason does not
	// matter.
	bool refused_with(const std::string &start)
	{
		bool logged = false;
		for (auto const &[level, text] : host.logs)
			logged |= level == RETRO_LOG_ERROR && text.rfind(start, 0) == 0;
		bool shown = false;
		for (auto const &[text, frames] : host.messages)
			shown |= text.rfind(start, 0) == 0 && frames == 300;
		return logged && shown;
	}
};

TEST_F(Content, M3uEntriesAreTrimmedAndTakenFromTheListFolder)
{
	bool ok = false;
	std::string reason;
	// The last line has no newline and still counts, and a byte order mark is dropped from a later
	// line too, which leaves a comment there. Only the two relative entries get the base in front:
	// a slash, a backslash or a drive letter at the start keeps an entry as it is.
	auto const entries = m3u(
			"\xef\xbb\xbf# a comment\r\n"
			"\r\n"
			"  disc1.iso\t\r\n"
			"sub/disc2.cue\r\n"
			"   \t\n"
			"\xef\xbb\xbf  # marked comment\n"
			"C:\\games\\disc3.CHD\n"
			"\\share\\disc4.nrg\n"
			"/abs/disc5.chd",
			"/lists/", ok, reason);
	ASSERT_TRUE(ok) << reason;
	EXPECT_EQ(entries, (std::vector<std::string>{
			"/lists/disc1.iso", "/lists/sub/disc2.cue", "C:\\games\\disc3.CHD", "\\share\\disc4.nrg", "/abs/disc5.chd" }));
}

TEST_F(Content, M3uRefusesForeignEntriesAndOverlongLines)
{
	// The limit leaves out the line ending: 4091 + 4 = 4095 characters are refused, 4090 + 4 =
	// 4094 pass although CR LF follows. Comments are held to it as well. The junk needs its
	// explicit length because it starts with a zero byte; those 7 bytes stop before the newline,
	// and the entry passes as it ends in .chd.
	struct { const char *what; std::string bytes; bool ok; } const cases[] = {
		{ "a .txt entry", "disc1.chd\nreadme.txt\n", false },
		{ "no extension", "disc1\n", false },
		{ "4095 characters", std::string(4091, 'a') + ".chd\n", false },
		{ "4094 characters and CR LF", std::string(4090, 'a') + ".chd\r\n", true },
		{ "a very long comment", "#" + std::string(9000, 'x') + "\n", false },
		{ "binary junk", std::string("\0\xff\x01.chd\n", 7), true },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.what);
		// Starts as the wrong answer, so the check below cannot pass on a value that was never
		// set.
		bool ok = !c.ok;
		std::string reason;
		m3u(c.bytes, "", ok, reason);
		EXPECT_EQ(ok, c.ok);
		EXPECT_EQ(reason.empty(), c.ok);
	}
}

TEST_F(Content, RefusedLoadsLogAndShowTheReason)
{
	std::string const long_line = write("long.m3u", std::string(5000, 'b') + ".chd\n");
	std::string const foreign = write("foreign.m3u", "disc1.chd\nnotes.txt\n");
	std::string const empty = write("empty.m3u", "# nothing\n\n");
	// The refused long path has 1 + 507 + 4 = 512 characters; the one loaded at the end has one
	// letter less and is the longest that passes.
	struct { const char *what; std::string path; const char *reason; } const cases[] = {
		{ "another extension", (dir / "disc.bin").string(), "Not a disc image" },
		{ "a missing list", (dir / "nosuch.m3u").string(), "Cannot open M3U list" },
		{ "an over-long line", long_line, "M3U line of 4095" },
		{ "a foreign entry", foreign, "M3U entry is not a disc image" },
		{ "no entry", empty, "M3U list holds no disc" },
		{ "a 512-character path", "/" + std::string(507, 'p') + ".chd", "Disc path of 512" },
		{ "an empty path", "", "Content has no path" },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.what);
		host.logs.clear();
		host.messages.clear();
		EXPECT_FALSE(load(c.path));
		EXPECT_TRUE(refused_with(c.reason));
		EXPECT_EQ(disk_control::get_num_images(), 0u);
		EXPECT_FALSE(disk_control::loaded);
	}
	EXPECT_FALSE(retro_load_game(nullptr));
	// Still 0 after every case and the null info: a refusal comes before the start, not out of it.
	EXPECT_EQ(g_starts, 0);
	// a 511-character path still starts
	EXPECT_TRUE(load("/" + std::string(506, 'p') + ".chd"));
	EXPECT_EQ(g_starts, 1);
}

TEST_F(Content, LoadSelectsTheInitialImageOnlyWhenItsPathMatches)
{
	// The literal is split after the mark because the d of disc1 is a hex digit and would be read
	// as part of the \xbf escape.
	std::string const list = write("set.m3u", "\xef\xbb\xbf" "disc1.iso\r\n# c\r\nsub/disc2.cue\r\n");
	std::string const disc2 = (dir / "sub/disc2.cue").string();

	// The choice is an index with a path, made before the load. Entry 1 becomes the same text as
	// disc2 once the list's folder is put in front of it, so the choice holds.
	EXPECT_TRUE(disk_control::set_initial_image(1, disc2.c_str()));
	ASSERT_TRUE(load(list));
	EXPECT_EQ(disk_control::get_image_index(), 1u);
	EXPECT_STREQ(RPATH, disc2.c_str());
	// The folder follows the selected disc and not the list, which lies one level higher.
	EXPECT_EQ(std::string(g_rom_dir), (dir / "sub").string());
	char label[64];
	EXPECT_TRUE(disk_control::get_image_label(1, label, sizeof(label)));
	EXPECT_STREQ(label, "disc2");
	EXPECT_TRUE(host.logged(RETRO_LOG_INFO, "RES:0\n"));
	EXPECT_TRUE(retro_load_ok);
	// after a load the initial choice is refused
	EXPECT_FALSE(disk_control::set_initial_image(0, list.c_str()));
	EXPECT_FALSE(disk_control::set_initial_image(0, nullptr));

	// a second load in the same life ends the first start and starts again
	disk_control::loaded = false;
	// Index 1 is on the list but under another path, so the load falls back to entry 0. The count
	// stays 2 because the list is replaced, not extended, and the used choice is cleared.
	EXPECT_TRUE(disk_control::set_initial_image(1, "/elsewhere/disc2.cue"));
	ASSERT_TRUE(load(list));
	EXPECT_EQ(disk_control::get_image_index(), 0u);
	EXPECT_EQ(disk_control::get_num_images(), 2u);
	EXPECT_EQ(g_starts, 2);
	EXPECT_EQ(disk_control::initial_index, 0u);
	EXPECT_TRUE(disk_control::initial_path.empty());
}

TEST_F(Content, FailedStartEmptiesTheListAndStopsFrames)
{
	g_start_result = 3;
	EXPECT_FALSE(load((dir / "disc.CHD").string()));
	EXPECT_TRUE(host.logged(RETRO_LOG_INFO, "RES:3\n"));
	EXPECT_FALSE(retro_load_ok);
	EXPECT_EQ(retro_pause, -1);
	EXPECT_EQ(disk_control::get_num_images(), 0u);
}

// A load clears what the pictures since the last load can have shown, at
// the largest size, and leaves the buffer's untouched tail alone.
TEST_F(Content, LoadClearsWhatPicturesShowedAndNoMore)
{
	ASSERT_TRUE(set_frame_size(1024, 768));
	std::fill(videoBuffer, videoBuffer + 1024 * 768, 0xdeadbeefu);
	// The smaller size comes last on purpose. Its fill covers 76800 of the 786432 pixels, so the
	// rest still holds the first picture, and a clear by the current size alone would leave it
	// there.
	ASSERT_TRUE(set_frame_size(320, 240));
	std::fill(videoBuffer, videoBuffer + 320 * 240, 0x00ff00ffu);

	// the last 8 MiB, which no picture here reached, back to untouched pages
	auto const page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
	// madvise needs a page-aligned start. The end is rounded down to a page, and 8 MiB is a whole
	// number of pages, so tail is aligned too.
	auto const end = reinterpret_cast<std::uintptr_t>(videoBuffer + std::size(videoBuffer)) & ~(page - 1);
	auto const tail = end - (std::uintptr_t(8) << 20);
	ASSERT_EQ(0, ::madvise(reinterpret_cast<void *>(tail), end - tail, MADV_DONTNEED));

	ASSERT_TRUE(load((dir / "disc.iso").string()));
	std::size_t stale = 0;
	for (std::size_t i = 0; i < 1024 * 768; ++i)
		stale += videoBuffer[i] != 0;
	EXPECT_EQ(0u, stale);

	std::vector<unsigned char> resident((end - tail) / page);
	// mincore gives one byte per page, its low bit set when the page is in memory; with 4096-byte
	// pages that is 2048 bytes. A load that cleared the whole buffer would bring these pages back,
	// even by writing zeros.
	ASSERT_EQ(0, ::mincore(reinterpret_cast<void *>(tail), end - tail, resident.data()));
	EXPECT_EQ(0, std::count_if(resident.begin(), resident.end(), [] (unsigned char r) { return r & 1; }));
}

TEST_F(Content, UnloadEmptiesTheListAndStopsFrames)
{
	ASSERT_TRUE(load((dir / "disc.iso").string()));
	EXPECT_EQ(disk_control::get_num_images(), 1u);
	retro_unload_game();
	EXPECT_EQ(disk_control::get_num_images(), 0u);
	EXPECT_FALSE(disk_control::loaded);
	EXPECT_EQ(retro_pause, -1);
}

TEST_F(Content, ListEditsFollowTheTrayAndTheSelection)
{
	// the tray is opened by hand: no machine runs in this test
	disk_control::images = { "/d/a.chd", "/d/b.chd", "/d/c.chd" };
	disk_control::loaded = true;
	disk_control::index = 1;
	EXPECT_FALSE(disk_control::set_image_index(0)); // tray closed
	EXPECT_FALSE(disk_control::replace_image_index(0, nullptr));
	disk_control::ejected = true;

	// With three entries the indexes 0 to 2 are discs and 3, the list's size, means none; 7 is cut
	// to 3.
	EXPECT_TRUE(disk_control::set_image_index(7));
	EXPECT_EQ(disk_control::get_image_index(), 3u); // clamped to "no disc"
	EXPECT_TRUE(disk_control::set_image_index(2));

	// only a disc a drive can open replaces an entry
	std::string const z = write("z.iso", std::string(2048 * 16, '\0'));
	// Refused in turn are a foreign extension, a missing path, a file that does not exist and an
	// index equal to the list's size. The entry has to survive them all.
	retro_game_info bad = { "/d/x.txt", nullptr, 0, nullptr };
	retro_game_info none = { nullptr, nullptr, 0, nullptr };
	retro_game_info gone = { "/d/z.nrg", nullptr, 0, nullptr };
	retro_game_info good = { z.c_str(), nullptr, 0, nullptr };
	EXPECT_FALSE(disk_control::replace_image_index(0, &bad));
	EXPECT_FALSE(disk_control::replace_image_index(0, &none));
	EXPECT_FALSE(disk_control::replace_image_index(0, &gone));
	EXPECT_FALSE(disk_control::replace_image_index(3, &good));
	EXPECT_EQ(disk_control::images[0], "/d/a.chd");
	EXPECT_TRUE(disk_control::replace_image_index(0, &good));
	EXPECT_EQ(disk_control::images[0], z);

	// removing an entry before the selection moves it down
	EXPECT_TRUE(disk_control::replace_image_index(0, nullptr));
	// A null info removes the entry: three discs with index 2 become two with index 1, which is
	// still c.chd.
	EXPECT_EQ(disk_control::get_image_index(), 1u);
	// removing the selected one leaves no disc selected
	EXPECT_TRUE(disk_control::replace_image_index(1, nullptr));
	EXPECT_EQ(disk_control::get_num_images(), 1u);
	EXPECT_EQ(disk_control::get_image_index(), 1u);
	// adding keeps "no disc"
	EXPECT_TRUE(disk_control::add_image_index());
	EXPECT_EQ(disk_control::get_num_images(), 2u);
	// "No disc" is the list's size, so the index has to grow from 1 to 2 with the list; left at 1
	// it would select the new entry.
	EXPECT_EQ(disk_control::get_image_index(), 2u);
	// with a disc selected it stays on it
	EXPECT_TRUE(disk_control::set_image_index(0));
	EXPECT_TRUE(disk_control::add_image_index());
	EXPECT_EQ(disk_control::get_image_index(), 0u);

	disk_control::loaded = false;
	EXPECT_FALSE(disk_control::add_image_index());
	EXPECT_FALSE(disk_control::set_image_index(0));
	// no machine: the tray does not move
	EXPECT_FALSE(disk_control::set_eject_state(false));
}

TEST_F(Content, PathsAndLabelsStayWithinTheHostsBuffer)
{
	disk_control::images = { "/d/Game (Disc 1).chd", "archive.tar.chd", "C:\\x\\y.iso", "noext", "", "/d/.chd" };
	// A label loses its folder, with either kind of slash, and its last extension only. A name
	// that is nothing but an extension is kept whole.
	struct { unsigned i; const char *label; } const labels[] = {
		{ 0, "Game (Disc 1)" }, { 1, "archive.tar" }, { 2, "y" }, { 3, "noext" }, { 5, ".chd" },
	};
	for (auto const &c : labels)
	{
		char buffer[32] = "junk";
		EXPECT_TRUE(disk_control::get_image_label(c.i, buffer, sizeof(buffer)));
		EXPECT_STREQ(buffer, c.label);
	}

	std::string const path = disk_control::images[0];
	// The path has 20 characters, so 20 bytes lack room for the terminator and 21 are enough. A
	// refusal leaves an empty string, not a shortened path.
	std::vector<char> exact(path.size(), 'x');
	EXPECT_FALSE(disk_control::get_image_path(0, exact.data(), exact.size()));
	EXPECT_EQ(exact[0], '\0');
	EXPECT_EQ(exact[1], 'x'); // nothing written past the terminator
	std::vector<char> room(path.size() + 1, 'x');
	EXPECT_TRUE(disk_control::get_image_path(0, room.data(), room.size()));
	EXPECT_EQ(std::string(room.data()), path);

	// Filled beforehand so that the emptying shows: an empty entry and an index past the list both
	// have to clear the buffer.
	char small[4] = "abc";
	EXPECT_FALSE(disk_control::get_image_path(4, small, sizeof(small))); // empty entry
	EXPECT_STREQ(small, "");
	std::strcpy(small, "abc");
	EXPECT_FALSE(disk_control::get_image_label(9, small, sizeof(small)));
	EXPECT_STREQ(small, "");
	EXPECT_FALSE(disk_control::get_image_path(0, nullptr, 100));
	EXPECT_FALSE(disk_control::get_image_path(0, small, 0));
}

TEST_F(Content, NoDiscIsMountedWithoutAMachine)
{
	// no machine, or not loaded: nothing mounted
	EXPECT_EQ(disk_control::media_identity(), 0u);
	disk_control::loaded = true;
	EXPECT_EQ(disk_control::media_identity(), 0u);
}

} // namespace
