// The carry-over of the last build's saves: a save folder that holds
// nothing of its own takes one copy of what is the game's in the old folder,
// which stays; no link is followed and nothing but a regular file opened;
// a copy cut short is finished at the next start.
#include "host/plugin/carry_over.h"
#include "host/plugin/game_identity.h"
#include "host/plugin/retro_output.h"

#include "emu/media/scripted_host_files.h"
#include "util/disc/chdcd_test_images.h"

#include "saves_scratch.h"
#include "support/ordinary_user.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SavesCarryOver : public saves_scratch
{
protected:
	// whether anything, a link too, lies at `p`
	static bool anything_at(const fs::path &p)
	{
		std::error_code ec;
		return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
	}
	// The old folder and the half of its copy a killed copy leaves: some
	// files made whole, in turn, and perhaps the temporary file of the next.
	void half_done(const char *partial)
	{
		put(dir / "nvram/Mr/a", "first");
		put(dir / "nvram/Mr/b", "second");
		put(dir / "nvram/Mr/sub/c", "third, below");
		put(dir / "nvram/Mr. Bean/a", "first");
		put(dir / "nvram/Mr. Bean/b", "second");
		if (partial)
			put(dir / "nvram/Mr. Bean" / partial, "thi");
	}
	std::string copied_line() const
	{
		return "Saves of " + nvram() + "/Mr. Bean copied from " + nvram() + "/Mr, where the last build kept them: " + nvram()
				+ "/Mr stays as it is\n";
	}
	// what the start put on the host's screen, every line
	std::string screen()
	{
		host_notes::flush();
		std::string out;
		for (const auto &[text, frames] : host.messages)
			out += text + "\n";
		host.messages.clear();
		host_notes::clear();
		return out;
	}
	// The number of the open of `file` that `start` makes where nothing
	// fails; the folder `saves` is as it was after.
	unsigned nth_open_in(const std::function<void ()> &start, const std::string &saves, const std::string &file)
	{
		const fs::path kept = dir / "kept";
		fs::remove_all(kept);
		fs::copy(saves, kept, fs::copy_options::recursive);
		unsigned nth = 0;
		// nothing of the discs known, as at a start
		game_identity::clear();
		{
			scripted_host_files files;
			start();
			nth = nth_open_of(file);
		}
		game_identity::clear();
		fs::remove_all(saves);
		fs::rename(kept, saves);
		screen();
		host.logs.clear();
		return nth;
	}
};

// Copied once, whole, below folders too; the old folder stays as it was,
// and what the copy's game writes later is its own.
TEST_F(SavesCarryOver, AFolderThatHoldsNothingTakesOneCopyOfTheLastBuilds)
{
	put(dir / "nvram/Mr/cdimono1/mk48t08", "clock and saves");
	put(dir / "nvram/Mr/cdimono1/other", "more");
	put(dir / "nvram/Mr/top", "top");
	fs::create_directories(dir / "nvram/Mr. Bean/empty");   // folders alone hold nothing

	EXPECT_EQ(carry_over::whole(nvram(), "Mr. Bean", "Mr"), "Mr. Bean");
	EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/cdimono1/mk48t08"), "clock and saves");
	EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/cdimono1/other"), "more");
	EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/top"), "top");
	EXPECT_EQ(text_of(dir / "nvram/Mr/cdimono1/mk48t08"), "clock and saves");
	EXPECT_TRUE(host.logged(RETRO_LOG_INFO, copied_line()));

	// the next start finds its own: nothing is copied again
	put(dir / "nvram/Mr/cdimono1/mk48t08", "the old folder moved on");
	put(dir / "nvram/Mr. Bean/cdimono1/mk48t08", "this game's");
	host.logs.clear();
	EXPECT_EQ(carry_over::whole(nvram(), "Mr. Bean", "Mr"), "Mr. Bean");
	EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/cdimono1/mk48t08"), "this game's");
	EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Bean/cdimono1/mk48t08.tmp"));
	EXPECT_TRUE(host.logs.empty());
}

TEST_F(SavesCarryOver, NothingIsCopiedWhereThereIsNothingToCopyOrTheNameIsTheSame)
{
	put(dir / "nvram/Mr/mk48t08", "old");
	struct none_case { const char *what; const char *name; const char *old; };
	const none_case cases[] = {
		{ "the same name", "Mr", "Mr" },
		{ "no last build's name", "Mr. Bean", "" },
		{ "no old folder", "Mr. Sketch", "Ms" },
	};
	for (const none_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(carry_over::whole(nvram(), c.name, c.old), c.name);
	}
	EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Bean"));
	EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Sketch"));
	// a folder that holds a file of its own is the game's already, and so
	// is one whose file of the old folder's name holds other bytes
	for (const char *own : { "mine", "mk48t08" })
	{
		SCOPED_TRACE(own);
		fs::remove_all(dir / "nvram/Mr. Bean");
		put(dir / "nvram/Mr. Bean" / own, "mine");
		EXPECT_EQ(carry_over::whole(nvram(), "Mr. Bean", "Mr"), "Mr. Bean");
		EXPECT_EQ(text_of(dir / "nvram/Mr. Bean" / own), "mine");
		EXPECT_EQ(fs::exists(dir / "nvram/Mr. Bean/mk48t08"), std::string(own) == "mk48t08");
	}
}

// A copy that fails takes back what it made: the session keeps the saves
// where they are, and the next start copies them whole.
TEST_F(SavesCarryOver, ACopyThatFailsLeavesNothingHalfDone)
{
	put(dir / "nvram/Mr/a", "first");
	put(dir / "nvram/Mr/b", "second");
	{
		scripted_host_files files;
		// each file's copy is committed by a rename: the second fails
		testhost_vfs::fail(testhost_vfs::RENAME, 2);
		EXPECT_EQ(carry_over::whole(nvram(), "Mr. Bean", "Mr"), "Mr");
	}
	EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Bean/a"));
	EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Bean/b"));
	EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "Saves in " + nvram() + "/Mr could not be copied to " + nvram() + "/Mr. Bean ("));
	EXPECT_EQ(text_of(dir / "nvram/Mr/a"), "first");

	EXPECT_EQ(carry_over::whole(nvram(), "Mr. Bean", "Mr"), "Mr. Bean");
	EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/a"), "first");
	EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/b"), "second");
}

// A link may lead anywhere (a folder of discs, a FIFO whose open never
// returns): none is followed, nor is a FIFO of the old folder opened; the
// regular files beside them are copied.
TEST_F(SavesCarryOver, NoLinkIsFollowedAndNothingButARegularFileIsOpened)
{
	put(dir / "nvram/Mr/cdimono1/mk48t08", "clock");
	sparse("discs/one.chd", 1 << 20);
	sparse("discs/two.chd", 1 << 20);
	put(dir / "elsewhere.txt", "not the game's");
	ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
	ASSERT_EQ(::mkfifo((dir / "nvram/Mr/pipe").c_str(), 0600), 0);
	fs::create_directory_symlink(dir / "discs", dir / "nvram/Mr/discs");
	fs::create_symlink(dir / "fifo", dir / "nvram/Mr/cdimono1/to_fifo");
	fs::create_symlink(dir / "elsewhere.txt", dir / "nvram/Mr/file_link");
	fs::create_symlink(dir / "gone", dir / "nvram/Mr/dangling");

	EXPECT_EQ(carry_over::whole(nvram(), "Mr. Bean", "Mr"), "Mr. Bean");
	EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/cdimono1/mk48t08"), "clock");
	for (const char *left : { "discs", "cdimono1/to_fifo", "file_link", "dangling", "pipe" })
	{
		SCOPED_TRACE(left);
		EXPECT_FALSE(anything_at(dir / "nvram/Mr. Bean" / left));
		EXPECT_TRUE(anything_at(dir / "nvram/Mr" / left));
		EXPECT_TRUE(host.logged(RETRO_LOG_WARN, nvram() + "/Mr/" + left + " is not copied: it is a link or no regular file\n"));
	}
	EXPECT_TRUE(host.logged(RETRO_LOG_INFO, copied_line()));

	// a link the old folder is: its saves stay found where they are
	fs::create_directory_symlink(dir / "nvram/Mr", dir / "nvram/Ms");
	EXPECT_EQ(carry_over::whole(nvram(), "Ms. Bean", "Ms"), "Ms");
	EXPECT_FALSE(anything_at(dir / "nvram/Ms. Bean"));
	EXPECT_TRUE(host.logged(RETRO_LOG_WARN, "Saves in " + nvram() + "/Ms are not copied to " + nvram()
			+ "/Ms. Bean: the folder is a link, which is not followed; this session keeps them where they are\n"));
}

// A copy cut short, the process killed between two files or inside one,
// is finished at the next start, which says so; only then is the folder
// the game's.
TEST_F(SavesCarryOver, ACopyCutShortIsFinishedAtTheNextStart)
{
	struct cut_case
	{
		const char *what;
		const char *partial;   // the copy's temporary file the kill left, or none
	};
	const cut_case cases[] = {
		{ "between two files", nullptr },
		{ "inside a file", "sub/c.tmp" },
	};
	for (const cut_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		fs::remove_all(dir / "nvram");
		half_done(c.partial);
		host.logs.clear();
		EXPECT_EQ(carry_over::whole(nvram(), "Mr. Bean", "Mr"), "Mr. Bean");
		EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/a"), "first");
		EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/b"), "second");
		EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/sub/c"), "third, below");
		EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Bean/sub/c.tmp"));
		EXPECT_TRUE(host.logged(RETRO_LOG_INFO, copied_line()));

		// whole now, and not used since: nothing more to copy, nothing said
		host.logs.clear();
		EXPECT_EQ(carry_over::whole(nvram(), "Mr. Bean", "Mr"), "Mr. Bean");
		EXPECT_TRUE(host.logs.empty());
	}
}

// A finish that fails takes back the earlier copies too: the session goes
// on in the old folder, and the next start, seeing no copy, makes one of
// what that session left.
TEST_F(SavesCarryOver, AFinishThatFailsLeavesNoCopyBehind)
{
	half_done("sub/c.tmp");
	{
		scripted_host_files files;
		testhost_vfs::fail(testhost_vfs::RENAME, 1);
		EXPECT_EQ(carry_over::whole(nvram(), "Mr. Bean", "Mr"), "Mr");
	}
	for (const char *gone : { "a", "b", "sub/c", "sub/c.tmp" })
		EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Bean" / gone)) << gone;
	EXPECT_EQ(text_of(dir / "nvram/Mr/a"), "first");

	put(dir / "nvram/Mr/a", "first, moved on");
	EXPECT_EQ(carry_over::whole(nvram(), "Mr. Bean", "Mr"), "Mr. Bean");
	EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/a"), "first, moved on");
	EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/sub/c"), "third, below");
}

// What the game's filter refuses stays in the old folder alone, at the
// first start and when a copy cut short is finished.
TEST_F(SavesCarryOver, OnlyTheFilesTheGameTakesAreCopied)
{
	put(dir / "nvram/Mr/mine.sta", "this game's");
	put(dir / "nvram/Mr/theirs.sta", "another game's");
	std::vector<std::string> asked;
	const carry_over::keep_fn keep = [&asked] (const std::string &path) {
		asked.push_back(path);
		return path.find("theirs") == std::string::npos ? carry_over::take::YES : carry_over::take::NO;
	};
	EXPECT_EQ(carry_over::files(nvram(), "Mr. Bean", "Mr", keep), "Mr. Bean");
	EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/mine.sta"), "this game's");
	EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Bean/theirs.sta"));
	EXPECT_EQ(asked.size(), 2u);

	// nothing of the game's: nothing copied, and nothing said of a copy
	fs::remove(dir / "nvram/Mr/mine.sta");
	host.logs.clear();
	EXPECT_EQ(carry_over::files(nvram(), "Mr. Sketch", "Mr", keep), "Mr. Sketch");
	EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Sketch"));
	EXPECT_FALSE(logged_part(RETRO_LOG_INFO, " copied from "));
}

// A slot that cannot be told this time (its read failed) is never left
// behind for good: the session keeps the old folder, nothing half copied
// stays, and the next start, which reads it, copies it.
TEST_F(SavesCarryOver, ASlotThatCannotBeToldNowIsCopiedAtTheNextStart)
{
	put(dir / "nvram/Mr/a.sta", "first");
	put(dir / "nvram/Mr/mine.sta", "this game's");
	bool readable = false;
	const carry_over::keep_fn keep = [&readable] (const std::string &path) {
		return (path.find("mine") == std::string::npos || readable) ? carry_over::take::YES : carry_over::take::NOT_NOW;
	};
	for (int start = 0; start < 2; ++start)
	{
		EXPECT_EQ(carry_over::files(nvram(), "Mr. Bean", "Mr", keep), "Mr") << start;
		EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Bean/a.sta")) << start;
		EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Bean/mine.sta")) << start;
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "mine.sta cannot be read to tell whose it is")) << start;
		host.logs.clear();
	}
	readable = true;
	EXPECT_EQ(carry_over::files(nvram(), "Mr. Bean", "Mr", keep), "Mr. Bean");
	EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/a.sta"), "first");
	EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/mine.sta"), "this game's");
	EXPECT_EQ(text_of(dir / "nvram/Mr/mine.sta"), "this game's");
}

// An NVRAM file the host refuses for good (permission) stays where it is
// and the screen says which and why, once; the rest is copied. A later
// start that can read it takes it. One that fails for a while (a device,
// no reason given) leaves the whole copy for the next start, as before.
TEST_F(SavesCarryOver, AnNvramFileTheHostMayNotReadStaysBehindAndTheCopyGoesOn)
{
	struct reason_case { int reason; bool lasting; };
	const reason_case cases[] = { { EACCES, true }, { EPERM, true }, { EIO, false }, { 0, false } };
	const std::string refused = nvram() + "/Mr/sub/b";
	const auto start = [this] { return carry_over::whole(nvram(), "Mr. Bean", "Mr"); };
	for (const reason_case &c : cases)
	{
		SCOPED_TRACE(c.reason ? std::strerror(c.reason) : "no reason");
		fs::remove_all(dir / "nvram");
		put(dir / "nvram/Mr/a", "first");
		put(refused, "second");
		const unsigned nth = nth_open_in(start, nvram(), refused);
		ASSERT_NE(nth, 0u);
		{
			scripted_host_files files;
			// one that passes fails the copy's opens too
			if (c.lasting)
				testhost_vfs::fail(testhost_vfs::OPEN, nth, c.reason);
			else
				testhost_vfs::fail_from_on(testhost_vfs::OPEN, nth, c.reason);
			EXPECT_EQ(start(), c.lasting ? "Mr. Bean" : "Mr");
		}
		EXPECT_EQ(text_of(refused), "second");
		if (c.lasting)
		{
			const std::string why = std::strerror(c.reason);
			EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/a"), "first");
			EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Bean/sub/b"));
			EXPECT_EQ(screen(), "NVRAM file b stays in Mr: it cannot be read (" + why + ")\n");
			EXPECT_TRUE(host.logged(RETRO_LOG_WARN, refused + " stays where the last build kept it: it cannot be read (" + why + ")\n"));
			// refused still at the next start: it stays, nothing said on screen
			const unsigned again = nth_open_in(start, nvram(), refused);
			ASSERT_NE(again, 0u);
			{
				scripted_host_files files;
				testhost_vfs::fail(testhost_vfs::OPEN, again, c.reason);
				EXPECT_EQ(start(), "Mr. Bean");
			}
			EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Bean/sub/b"));
			EXPECT_EQ(screen(), "");
		}
		else
		{
			EXPECT_FALSE(fs::exists(dir / "nvram/Mr. Bean/a"));
			EXPECT_EQ(screen(), "");
		}
		// readable now: taken
		EXPECT_EQ(start(), "Mr. Bean");
		EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/a"), "first");
		EXPECT_EQ(text_of(dir / "nvram/Mr. Bean/sub/b"), "second");
		EXPECT_EQ(screen(), "");
	}
}

// The last build's slots, as it kept them under "Mr" for Mr. Bean: its
// record names the path of the disc it was saved with, and a hash of it.
class LastBuildSlots : public SavesCarryOver
{
protected:
	std::string disc, moved_from;

	void SetUp() override
	{
		SavesCarryOver::SetUp();
		disc = write("games/Mr. Bean.iso", cdtest::frames(3, 20, 2048));
		moved_from = path("old games/Mr. Bean.iso");
	}
	std::string states() const { return (dir / "states").string(); }
	std::string old_slot(const char *name) const { return (dir / "states/Mr" / name).string(); }
	std::string new_slot(const char *name) const { return (dir / "states/Mr. Bean" / name).string(); }
	void last_build_slot(const char *name, const std::string &disc_path, const std::string &items)
	{
		std::string bytes(64, '\x5a');
		bytes += items;
		bytes += disc_path;
		bytes.append("CDIMEDIA", 8);
		const std::uint64_t hash = game_identity::path_hash(disc_path);
		for (int i = 0; i < 8; ++i)
			bytes += char(std::uint8_t(hash >> (8 * i)));
		for (int i = 0; i < 4; ++i)
			bytes += char(std::uint8_t(disc_path.size() >> (8 * i)));
		put(old_slot(name), bytes);
	}
	std::string start() { return carry_over::slots_of(states(), "Mr. Bean", "Mr", { disc }); }
	// Each start: the copy goes on, a slot the host cannot read for good
	// stays listed to be taken later.
	bool listed_for_later(const char *name) const
	{
		return text_of(dir / "states/Mr. Bean/copied-from-the-last-build.txt").find("/" + std::string(name) + "\n") != std::string::npos;
	}
};

// A slot the host refuses for good (permission) stays where it is and the
// screen says which and why, once; the rest is copied and the copy is
// whole. A later start that can read it takes it. A failure that passes
// (a device, a signal, memory, file handles, no reason given) leaves the
// whole copy for the next start, as before.
TEST_F(LastBuildSlots, ASlotTheHostMayNotReadStaysBehindAndTheCopyGoesOn)
{
	struct reason_case { int reason; bool lasting; };
	const reason_case cases[] = {
		{ EACCES, true }, { EPERM, true },
		{ EIO, false }, { EINTR, false }, { EAGAIN, false }, { ENOMEM, false }, { EMFILE, false }, { ENFILE, false }, { 0, false },
	};
	for (const testhost_vfs::slot failing : { testhost_vfs::OPEN, testhost_vfs::READ })
		for (const reason_case &c : cases)
		{
			SCOPED_TRACE(std::string(testhost_vfs::slot_name(failing)) + " " + (c.reason ? std::strerror(c.reason) : "no reason"));
			fs::remove_all(dir / "states");
			last_build_slot("1.sta", disc, "first");
			last_build_slot("2.sta", disc, "second");
			const std::string slot = old_slot("2.sta"), bytes = text_of(slot);
			// the first open or read of 2.sta where nothing fails
			unsigned nth = 0;
			{
				scripted_host_files files;
				EXPECT_EQ(carry_over::slots_of(states(), "Probe", "Mr", { disc }), "Probe");
				nth = failing == testhost_vfs::OPEN ? nth_open_of(slot) : reads_of(slot).at(0);
			}
			fs::remove_all(dir / "states/Probe");
			screen();
			host.logs.clear();
			{
				scripted_host_files files;
				testhost_vfs::fail(failing, nth, c.reason);
				EXPECT_EQ(start(), c.lasting ? "Mr. Bean" : "Mr");
			}
			EXPECT_EQ(text_of(slot), bytes);
			if (c.lasting)
			{
				EXPECT_EQ(text_of(new_slot("1.sta")), text_of(old_slot("1.sta")));
				EXPECT_FALSE(fs::exists(new_slot("2.sta")));
				const std::string why = std::strerror(c.reason);
				EXPECT_EQ(screen(), "State 2.sta stays in Mr: it cannot be read (" + why + ")\n");
				EXPECT_TRUE(host.logged(RETRO_LOG_WARN, "State file " + slot + " stays where the last build kept it: it cannot be read (" + why + ")\n"));
				EXPECT_TRUE(listed_for_later("2.sta"));

				// the next start finds it refused still: it stays listed, nothing said on screen
				host.logs.clear();
				{
					scripted_host_files files;
					testhost_vfs::fail(failing, 1, c.reason);
					EXPECT_EQ(start(), "Mr. Bean");
				}
				EXPECT_FALSE(fs::exists(new_slot("2.sta")));
				EXPECT_EQ(screen(), "");
				EXPECT_TRUE(listed_for_later("2.sta"));
			}
			else
			{
				EXPECT_FALSE(fs::exists(new_slot("1.sta")));
				EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "2.sta cannot be read to tell whose it is"));
				EXPECT_EQ(screen(), "");
			}
			// readable now: taken, once
			host.logs.clear();
			EXPECT_EQ(start(), "Mr. Bean");
			EXPECT_EQ(text_of(new_slot("1.sta")), text_of(old_slot("1.sta")));
			EXPECT_EQ(text_of(new_slot("2.sta")), text_of(slot));
			EXPECT_FALSE(listed_for_later("2.sta"));
			EXPECT_EQ(screen(), "");
			fs::remove(new_slot("2.sta"));
			EXPECT_EQ(start(), "Mr. Bean");
			EXPECT_FALSE(fs::exists(new_slot("2.sta"))) << "a slot deleted after its copy came back";
		}
}

// A slot whose disc the host refuses for good (permission denied on the
// file at the path the slot records) stays where it is and the screen says
// which and why, once; the rest is copied. A later start that can read the
// disc takes it. A disc that fails for a while leaves the whole copy for
// the next start, as before.
TEST_F(LastBuildSlots, ASlotWhoseDiscTheHostMayNotReadStaysBehindAndTheCopyGoesOn)
{
	// the game's disc under another path: the slot's is told by what it holds
	const std::string copy = write("copies/Bean copy.iso", cdtest::frames(3, 20, 2048));
	struct reason_case { int reason; bool lasting; };
	const reason_case cases[] = { { EACCES, true }, { EPERM, true }, { EIO, false }, { 0, false } };
	for (const reason_case &c : cases)
	{
		SCOPED_TRACE(c.reason ? std::strerror(c.reason) : "no reason");
		fs::remove_all(dir / "states");
		last_build_slot("1.sta", disc, "first");
		last_build_slot("2.sta", copy, "second");
		const unsigned nth = nth_open_in([this] { start(); }, states(), copy);
		ASSERT_NE(nth, 0u);
		{
			scripted_host_files files;
			testhost_vfs::fail(testhost_vfs::OPEN, nth, c.reason);
			EXPECT_EQ(start(), c.lasting ? "Mr. Bean" : "Mr");
		}
		if (c.lasting)
		{
			const std::string why = std::strerror(c.reason);
			EXPECT_EQ(text_of(new_slot("1.sta")), text_of(old_slot("1.sta")));
			EXPECT_FALSE(fs::exists(new_slot("2.sta")));
			EXPECT_EQ(screen(), "State 2.sta stays in Mr: its disc Bean copy.iso cannot be read (" + why + ")\n");
			EXPECT_TRUE(host.logged(RETRO_LOG_WARN, "State file " + old_slot("2.sta") + " stays where the last build kept it: its disc Bean copy.iso "
					"cannot be read (" + why + ")\n"));
			EXPECT_TRUE(listed_for_later("2.sta"));
			const unsigned again = nth_open_in([this] { start(); }, states(), copy);
			ASSERT_NE(again, 0u);
			{
				scripted_host_files files;
				testhost_vfs::fail(testhost_vfs::OPEN, again, c.reason);
				EXPECT_EQ(start(), "Mr. Bean");
			}
			EXPECT_FALSE(fs::exists(new_slot("2.sta")));
			EXPECT_TRUE(listed_for_later("2.sta"));
			EXPECT_EQ(screen(), "");
		}
		else
		{
			EXPECT_FALSE(fs::exists(new_slot("1.sta")));
			EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "2.sta cannot be read to tell whose it is"));
			EXPECT_EQ(screen(), "");
		}
		// readable now: taken
		EXPECT_EQ(start(), "Mr. Bean");
		EXPECT_EQ(text_of(new_slot("1.sta")), text_of(old_slot("1.sta")));
		EXPECT_EQ(text_of(new_slot("2.sta")), text_of(old_slot("2.sta")));
		EXPECT_FALSE(listed_for_later("2.sta"));
		EXPECT_EQ(screen(), "");
	}
}

// The same with the file's permission itself.
TEST_F(LastBuildSlots, ASlotWithoutReadPermissionStaysBehind)
{
	last_build_slot("1.sta", disc, "first");
	last_build_slot("2.sta", disc, "second");
	ASSERT_EQ(::chmod(old_slot("2.sta").c_str(), 0), 0);
	{
		as_ordinary_user user(dir);
		const int fd = ::open(old_slot("2.sta").c_str(), O_RDONLY);
		const int why = errno;
		if (fd >= 0)
			::close(fd);
		ASSERT_LT(fd, 0) << "the file can be read";
		ASSERT_EQ(why, EACCES);
		for (int start_no = 0; start_no < 2; ++start_no)
		{
			SCOPED_TRACE(start_no);
			EXPECT_EQ(start(), "Mr. Bean");
			EXPECT_TRUE(fs::exists(new_slot("1.sta")));
			EXPECT_FALSE(fs::exists(new_slot("2.sta")));
			EXPECT_EQ(screen(), start_no == 0 ? "State 2.sta stays in Mr: it cannot be read (Permission denied)\n" : "");
		}
	}
	::chmod(old_slot("2.sta").c_str(), 0600);
	EXPECT_EQ(start(), "Mr. Bean");
	EXPECT_TRUE(fs::exists(new_slot("2.sta")));
}

// A slot whose disc was moved since the last build saved it cannot be told
// this game's: it stays, and the screen says once which, where, with which
// disc and how to resume it; many such give one line. Put back, the disc
// brings its slots over at the next start; another game's stays for good.
TEST_F(LastBuildSlots, ASlotWhoseDiscMovedStaysAndTheScreenSaysHowToResumeIt)
{
	last_build_slot("1.sta", disc, "this game's");
	last_build_slot("2.sta", moved_from, "moved");
	write("other games/Mr. Sketch.iso", cdtest::frames(5, 24, 2048));
	last_build_slot("9.sta", path("other games/Mr. Sketch.iso"), "another game's");
	for (int start_no = 0; start_no < 2; ++start_no)
	{
		SCOPED_TRACE(start_no);
		host.logs.clear();
		EXPECT_EQ(start(), "Mr. Bean");
		EXPECT_TRUE(fs::exists(new_slot("1.sta")));
		EXPECT_FALSE(fs::exists(new_slot("2.sta")));
		EXPECT_FALSE(fs::exists(new_slot("9.sta")));
		EXPECT_EQ(screen(), start_no == 0 ? "State 2.sta stays in Mr: its disc Mr. Bean.iso moved; start it where it lay or put it back\n" : "");
		EXPECT_EQ(logged_part(RETRO_LOG_WARN, "State file " + old_slot("2.sta") + " stays where the last build kept it: its disc Mr. Bean.iso moved"),
				start_no == 0);
		EXPECT_TRUE(logged_part(RETRO_LOG_INFO, "State file " + old_slot("2.sta") + " stays where the last build kept it: it was saved with " + moved_from));
	}
	// put back where it lay and started from there: its slot comes over
	fs::create_directories(dir / "old games");
	fs::copy_file(disc, moved_from);
	EXPECT_EQ(carry_over::slots_of(states(), "Mr. Bean", "Mr", { moved_from }), "Mr. Bean");
	EXPECT_EQ(text_of(new_slot("2.sta")), text_of(old_slot("2.sta")));
	EXPECT_FALSE(listed_for_later("2.sta"));
	EXPECT_FALSE(fs::exists(new_slot("9.sta")));

	// many: one line with their count, and the log names each
	fs::remove_all(dir / "states");
	for (const char *name : { "1.sta", "2.sta", "3.sta", "auto.sta" })
		last_build_slot(name, path("gone/Mr. Bean.iso"), name);
	host.logs.clear();
	EXPECT_EQ(start(), "Mr. Bean");
	EXPECT_EQ(screen(), "4 states stay in Mr: their disc Mr. Bean.iso moved; start it where it lay or put it back\n");
	for (const char *name : { "1.sta", "2.sta", "3.sta", "auto.sta" })
		EXPECT_TRUE(logged_part(RETRO_LOG_INFO, "State file " + old_slot(name) + " stays where the last build kept it: it was saved with ")) << name;
	last_build_slot("5.sta", path("elsewhere/Mr. Bean (2).iso"), "5");
	fs::remove_all(dir / "states/Mr. Bean");
	EXPECT_EQ(start(), "Mr. Bean");
	EXPECT_EQ(screen(), "5 states stay in Mr: their discs moved; start each where it lay or put it back\n");
}

} // namespace
