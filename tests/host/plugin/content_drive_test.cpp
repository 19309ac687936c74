// The disc-control slots against a started machine's CD-ROM drive: opening
// and closing the tray unmounts and mounts the selected disc, a disc that
// cannot be mounted leaves the tray open, and the identity names the disc.
#include "devices/imagedev/cdromimg.h"
#include "host/plugin/content.h"
#include "host/plugin/game_identity.h"
#include "host/plugin/state_disc.h"
#include "util/disc/disc_identity.h"

#include "emu/media/scripted_host_files.h"
#include "emu/state/owner_record.h"
#include "emu/state/save_machine_fixture.h"
#include "util/disc/chdcd_test_images.h"

#include "host_fake_env.h"
#include "rig_machine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using savetest::machine_rig;
namespace fs = std::filesystem;

namespace {

using swap_probe = savetest::line_probe;

void drive_machine(machine_config &config, device_t &)
{
	config.device_add("probe", SAVE_TEST_LINE_PROBE, 0);
	cdrom_image_device *const cd = config.device_add("cdrom", CDROM, 0);
	cd->media_change_cb().set("probe", &swap_probe::changed, "swap_probe::changed");
}

class ContentDrive : public cdtest::scratch
{
protected:
	fake_host host;
	std::unique_ptr<machine_rig> rig;
	cdrom_image_device *cd = nullptr;
	swap_probe *probe = nullptr;

	void SetUp() override
	{
		scratch::SetUp();
		restore_load_time_state();
		host.take_log();
		rig = std::make_unique<machine_rig>(drive_machine, 0);
		ASSERT_TRUE(rig->start());
		g_rig = rig.get();
		m_finder = disk_control::current_machine;
		disk_control::current_machine = rig_machine;
		cd = &rig->device<cdrom_image_device>("cdrom");
		probe = &rig->device<swap_probe>("probe");
	}

	disk_control::machine_finder m_finder = nullptr;
	void TearDown() override
	{
		disk_control::clear();
		disk_control::current_machine = m_finder;
		game_specific_saves_enable = true;
		g_rig = nullptr;
		rig.reset();
		restore_load_time_state();
		scratch::TearDown();
	}

	std::string iso(const std::string &name, std::uint32_t frames, int seed)
	{
		return write(name, cdtest::frames(seed, frames, 2048));
	}

	static std::uint64_t identity(const std::string &path)
	{
		std::string why;
		return util::disc_identity_of_image(path, why);
	}

	// A state of before the game record (its disc alone) brought back: false
	// with the refusal's clause.
	bool bring_back(const media_host::disc &disc, std::string &why)
	{
		media_host::owner wanted;
		wanted.disc = disc;
		media_host::refusal refused;
		const bool back = disk_control::host_media().bring_back(*rig->machine, wanted, refused);
		why = refused.why;
		return back;
	}
};

TEST_F(ContentDrive, TheTrayUnmountsAndMountsTheSelectedDisc)
{
	std::string const one = iso("disc1.iso", 20, 1), two = iso("sub/disc2.iso", 24, 2);
	disk_control::images = { one, two };
	disk_control::loaded = true;
	ASSERT_EQ(cd->load(one), image_load_result::OK) << cd->error();
	EXPECT_EQ(disk_control::media_identity(), identity(one));
	EXPECT_NE(identity(one), identity(two));
	probe->states.clear();

	EXPECT_FALSE(disk_control::set_image_index(1)); // the tray is closed
	EXPECT_TRUE(disk_control::set_eject_state(true));
	EXPECT_TRUE(disk_control::get_eject_state());
	EXPECT_TRUE(disk_control::set_eject_state(true)); // already open
	EXPECT_EQ(disk_control::media_identity(), 0u);
	EXPECT_TRUE(disk_control::set_image_index(1));
	EXPECT_TRUE(disk_control::set_eject_state(false));
	EXPECT_FALSE(disk_control::get_eject_state());
	EXPECT_EQ(probe->states, (std::vector<int>{ 0, 1 }));
	ASSERT_NE(cd->disc_file(), nullptr);
	EXPECT_EQ(disk_control::media_identity(), identity(two));

	// the selected entry removed: closing mounts nothing
	EXPECT_TRUE(disk_control::set_eject_state(true));
	EXPECT_TRUE(disk_control::replace_image_index(1, nullptr));
	EXPECT_EQ(disk_control::get_image_index(), disk_control::get_num_images());
	EXPECT_TRUE(disk_control::set_eject_state(false));
	EXPECT_EQ(cd->disc_file(), nullptr);
	EXPECT_EQ(disk_control::media_identity(), 0u);
}

// A state's disc is the entry that holds what it holds, wherever that
// lies now: it comes back in the drive, and each entry is read once. The
// last build's state names a path, or goes with the content's only disc.
// One of a disc the content lacks is refused, naming the disc.
TEST_F(ContentDrive, AStatesDiscIsFoundByWhatItHolds)
{
	std::string const one = iso("disc1.iso", 20, 1), two = iso("sub/disc2.iso", 24, 2), three = iso("disc3.iso", 22, 3);
	std::string const moved = write("moved/renamed.iso", cdtest::frames(1, 20, 2048));
	disk_control::images = { moved, two };
	disk_control::loaded = true;
	ASSERT_EQ(cd->load(two), image_load_result::OK) << cd->error();
	probe->states.clear();

	const media_host::disc first{ identity(one), false, "disc1.iso" };
	EXPECT_EQ(disk_control::entry_holding(first), 0u);
	EXPECT_EQ(disk_control::entry_holding({ identity(three), false, "disc3.iso" }), disk_control::NOT_HELD);
	EXPECT_EQ(disk_control::entry_holding({ game_identity::path_hash(two), true, "disc2.iso" }), 1u);
	EXPECT_EQ(disk_control::entry_holding({ game_identity::path_hash(one), true, "disc1.iso" }), disk_control::NOT_HELD);
	EXPECT_EQ(disk_control::entry_holding({ 0, false, "" }), disk_control::NOT_HELD);

	std::string why;
	ASSERT_TRUE(bring_back(first, why)) << why;
	EXPECT_EQ(disk_control::get_image_index(), 0u);
	EXPECT_STREQ(cd->filename(), moved.c_str());
	EXPECT_EQ(probe->states, (std::vector<int>{ 0, 1 }));
	EXPECT_TRUE(host.logged(RETRO_LOG_INFO, "Disc 1 of 2 (renamed.iso) inserted: the state was saved with it\n"));
	// with its disc in, nothing moves
	probe->states.clear();
	ASSERT_TRUE(bring_back(first, why)) << why;
	EXPECT_TRUE(probe->states.empty());
	EXPECT_TRUE(disk_control::mounted_is(first));

	// under either naming: a shared folder loses no state, so no advice
	for (bool per_game : { true, false })
	{
		SCOPED_TRACE(per_game);
		game_specific_saves_enable = per_game;
		why.clear();
		EXPECT_FALSE(bring_back({ identity(three), false, "disc3.iso" }, why));
		EXPECT_EQ(why, "it waits for its disc disc3.iso, which this content does not hold");
		EXPECT_STREQ(cd->filename(), moved.c_str());
	}

	game_specific_saves_enable = true;

	// read once an entry: the file gone, the entry still holds that disc
	fs::remove(moved);
	EXPECT_EQ(disk_control::entry_holding(first), 0u);
	// an entry that is not there is no disc the state was saved with
	disk_control::images.push_back((dir / "gone.iso").string());
	why.clear();
	EXPECT_FALSE(bring_back({ identity(three), false, "disc3.iso" }, why));
	EXPECT_EQ(why, "it waits for its disc disc3.iso, which this content does not hold");
	disk_control::images.pop_back();

	// the last build's host state of the only disc goes with it, whatever
	// its path (it recorded the hash alone)
	disk_control::images = { moved };
	const media_host::disc old{ game_identity::path_hash("/elsewhere/disc1.iso"), true, "disc1.iso", {}, false, true };
	EXPECT_EQ(disk_control::entry_holding(old), 0u);
	EXPECT_TRUE(disk_control::mounted_is(old));
	probe->states.clear();
	ASSERT_TRUE(bring_back(old, why)) << why;
	EXPECT_TRUE(probe->states.empty());
}

// A state whose disc is in the list but can no longer be mounted (its file
// moved away since the list's entry was read, or is no disc now) is
// refused before the drive is touched: the disc in stays open as it was,
// the drive's media-change line never moves, and the list stays. Twice,
// and again once the file is back, when the disc comes in.
TEST_F(ContentDrive, AStateWhoseDiscCannotMountLeavesTheDriveAsItWas)
{
	std::string const one = iso("disc1.iso", 20, 1), two = iso("sub/disc2.iso", 24, 2);
	disk_control::images = { one, two };
	disk_control::loaded = true;
	rig->osd.media_answer = &disk_control::host_media();
	ASSERT_EQ(cd->load(one), image_load_result::OK) << cd->error();
	const media_host::disc second{ identity(two), false, "disc2.iso" };
	ASSERT_EQ(disk_control::entry_holding(second), 1u);
	probe->states.clear();

	struct away_case { const char *what; std::string content; std::string reason; };
	const away_case cases[] = {
		{ "moved away", "", "its disc disc2.iso cannot be mounted: " },
		{ "no disc now", "CD001 but nothing more", "its disc disc2.iso cannot be mounted: " },
	};
	for (const away_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		fs::rename(two, dir / "aside.iso");
		if (!c.content.empty())
			write("sub/disc2.iso", c.content);
		cdrom_file *const disc = cd->disc_file();
		for (int attempt = 0; attempt < 2; ++attempt)
		{
			std::string why;
			EXPECT_FALSE(bring_back(second, why));
			EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
			EXPECT_EQ(cd->disc_file(), disc);
			EXPECT_STREQ(cd->filename(), one.c_str());
			EXPECT_TRUE(probe->states.empty());
			EXPECT_EQ(disk_control::get_image_index(), 0u);
			EXPECT_EQ(disk_control::get_num_images(), 2u);
			EXPECT_FALSE(disk_control::get_eject_state());
		}
		fs::remove(two);
		fs::rename(dir / "aside.iso", two);
	}

	std::string why;
	ASSERT_TRUE(bring_back(second, why)) << why;
	EXPECT_EQ(disk_control::get_image_index(), 1u);
	EXPECT_EQ(probe->states, (std::vector<int>{ 0, 1 }));
	rig->osd.media_answer = nullptr;
}

// A disc mounted from another path names the list's entry that holds it:
// the selected one when two entries hold that disc, the list never grows.
TEST_F(ContentDrive, AMountNamesTheEntryThatHoldsItsDisc)
{
	std::string const one = iso("disc1.iso", 20, 1), copy = iso("copy/disc1.iso", 20, 1), two = iso("disc2.iso", 24, 2);
	std::string const cue = write("other/disc1.cue", "FILE \"../disc1.iso\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n");
	ASSERT_EQ(identity(cue), identity(one));
	disk_control::images = { one, copy, two };
	disk_control::loaded = true;
	rig->osd.media_answer = &disk_control::host_media();
	struct mount_case { unsigned selected; std::string path; unsigned named; };
	const mount_case cases[] = {
		{ 0, cue, 0 }, { 1, cue, 1 }, { 2, cue, 0 }, { 1, one, 0 }, { 0, copy, 1 }, { 0, two, 2 }, { 2, (dir / "copy/../disc2.iso").string(), 2 },
	};
	for (const mount_case &c : cases)
	{
		SCOPED_TRACE(c.path + " with " + std::to_string(c.selected));
		disk_control::index = c.selected;
		ASSERT_EQ(cd->load(c.path), image_load_result::OK) << cd->error();
		EXPECT_EQ(disk_control::get_image_index(), c.named);
		EXPECT_EQ(disk_control::get_num_images(), 3u);
	}
	for (auto const &[level, text] : host.logs)
		EXPECT_EQ(text.find("joins the disc list"), std::string::npos) << text;
	rig->osd.media_answer = nullptr;
}

// A disc mounted from the File Manager joins the list and is the disc the
// host remembers at the quit; the state records it by its place. Mounted
// again, by any spelling of its path and even while it cannot be read, it
// is that entry: the list never grows twice.
TEST_F(ContentDrive, AFileManagerMountIsTheDiscTheHostRemembers)
{
	scripted_host_files files;
	std::string const a = iso("a.iso", 20, 1), b = iso("b.iso", 24, 2);
	fs::create_symlink(b, dir / "link.iso");
	disk_control::images = { a };
	disk_control::loaded = true;
	state_disc::set_content(a);
	rig->osd.media_answer = &disk_control::host_media();
	ASSERT_EQ(cd->load(a), image_load_result::OK) << cd->error();
	ASSERT_EQ(cd->load(b), image_load_result::OK) << cd->error();
	EXPECT_TRUE(host.logged(RETRO_LOG_INFO, "Disc " + b + " joins the disc list as disc 2\n"));
	ASSERT_EQ(disk_control::get_num_images(), 2u);
	EXPECT_EQ(disk_control::get_image_index(), 1u);
	char remembered[512] = {};
	ASSERT_TRUE(disk_control::get_image_path(1, remembered, sizeof remembered));
	EXPECT_EQ(std::string(remembered), b);
	const media_host::disc record = disk_control::drive_record().disc;
	EXPECT_EQ(record.identity, identity(b));
	EXPECT_EQ(record.name, "b.iso");

	struct again_case { std::string path; bool unread; };
	const again_case cases[] = {
		{ b, false }, { b, true }, { (dir / "./b.iso").string(), false }, { (dir / "./b.iso").string(), true },
		{ (dir / "link.iso").string(), false }, { (dir / "link.iso").string(), true },
	};
	for (int time = 0; time < 2; ++time)
		for (const again_case &c : cases)
		{
			SCOPED_TRACE(c.path + (c.unread ? " unread" : ""));
			ASSERT_EQ(cd->load(a), image_load_result::OK) << cd->error();
			EXPECT_EQ(disk_control::get_image_index(), 0u);
			game_identity::set_content(a, a);
			if (c.unread)
				testhost_vfs::fail(testhost_vfs::READ);
			ASSERT_EQ(cd->load(c.path), image_load_result::OK) << cd->error();
			testhost_vfs::reset();
			EXPECT_EQ(disk_control::get_num_images(), 2u);
			EXPECT_EQ(disk_control::get_image_index(), 1u);
		}
	rig->osd.media_answer = nullptr;
}

TEST_F(ContentDrive, ADiscThatCannotMountLeavesTheTrayOpen)
{
	std::string const one = iso("disc1.iso", 20, 1);
	std::string const junk = write("junk.chd", std::string(300, 'j'));
	disk_control::images = { one };
	disk_control::loaded = true;
	ASSERT_EQ(cd->load(one), image_load_result::OK);
	ASSERT_TRUE(disk_control::set_eject_state(true));

	// the host never puts in a disc the drive cannot open
	retro_game_info info = { junk.c_str(), nullptr, 0, nullptr };
	EXPECT_FALSE(disk_control::replace_image_index(0, &info));
	EXPECT_EQ(disk_control::images, std::vector<std::string>{ one });
	// one listed that cannot
	disk_control::images = { junk };
	EXPECT_FALSE(disk_control::set_eject_state(false));
	EXPECT_TRUE(disk_control::get_eject_state());
	EXPECT_TRUE(host.logged_starting(RETRO_LOG_ERROR, "Unable to insert disc: " + junk + ": "));
	EXPECT_EQ(disk_control::media_identity(), 0u);

	// an added entry still empty leaves the list at the insert, which puts
	// in the disc chosen before it (which cannot mount either)
	EXPECT_TRUE(disk_control::add_image_index());
	EXPECT_TRUE(disk_control::set_image_index(1));
	EXPECT_FALSE(disk_control::set_eject_state(false));
	EXPECT_FALSE(host.logged(RETRO_LOG_ERROR, "Unable to insert disc: \n"));
	EXPECT_EQ(disk_control::get_num_images(), 1u);
	EXPECT_EQ(disk_control::get_image_index(), 0u);
	EXPECT_TRUE(disk_control::get_eject_state());

	// an entry that is a FIFO is never opened: nothing waits for a writer
	std::string const fifo = (dir / "fifo.iso").string();
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
	disk_control::images = { fifo };
	EXPECT_FALSE(disk_control::set_eject_state(false));
	EXPECT_TRUE(host.logged_starting(RETRO_LOG_ERROR, "Unable to insert disc: " + fifo + ": "));
	EXPECT_TRUE(disk_control::get_eject_state());
}

// A disc in the drive that cannot be read whole is recorded by what could
// be read of it, its table of contents, and its place from the content's
// folder, never by a false identity; it is not read again while it stays
// mounted. A state of that record finds its disc by its table of contents:
// in the drive nothing moves, elsewhere the list's entry that holds it
// comes back; a list without it names the disc.
TEST_F(ContentDrive, ADiscThatCannotBeReadIsRecordedByWhatCouldBeRead)
{
	scripted_host_files files;
	std::string const one = iso("disc1.iso", 20, 1), two = iso("sub/disc2.iso", 24, 2);
	disk_control::images = { one, two };
	disk_control::loaded = true;
	state_disc::set_content(one);
	ASSERT_EQ(cd->load(two), image_load_result::OK) << cd->error();
	game_identity::forget_mount();
	// a bad medium: every read of it fails. Saves one a frame, as run-ahead
	// makes them, read it once and say so once
	testhost_vfs::fail(testhost_vfs::READ);
	const media_host::disc unread = disk_control::drive_record().disc;
	const unsigned reads = testhost_vfs::count(testhost_vfs::READ);
	for (int save = 0; save < 60; ++save)
		EXPECT_EQ(disk_control::drive_record().disc.toc, unread.toc);
	EXPECT_EQ(testhost_vfs::count(testhost_vfs::READ), reads);
	int warnings = 0;
	for (const auto &line : host.logs)
		warnings += line.second.find("disc2.iso in the drive cannot be read to know it") != std::string::npos;
	EXPECT_EQ(warnings, 1);
	testhost_vfs::reset();
	const util::disc_identity_read whole = util::read_disc_identity_of_image(two);
	EXPECT_EQ(unread.identity, 0u);
	EXPECT_EQ(unread.toc, whole.toc);
	EXPECT_FALSE(unread.by_place);
	EXPECT_EQ(unread.place, "sub/disc2.iso");
	EXPECT_EQ(unread.lay, two);
	EXPECT_EQ(unread.name, "disc2.iso");
	const std::vector<std::uint8_t> record = owner_record::bytes_of({ {}, unread }, owner_record::stamp());
	ASSERT_GE(record.size(), 12u);
	EXPECT_EQ(std::string(record.end() - 8, record.end()), "CDIGAME2");
	// while it is mounted, a save reads nothing more of it
	EXPECT_EQ(disk_control::drive_record().disc.identity, 0u);
	game_identity::forget_mount();
	EXPECT_EQ(disk_control::drive_record().disc.identity, identity(two));

	std::string why;
	for (int time = 0; time < 2; ++time)
	{
		SCOPED_TRACE(time);
		ASSERT_EQ(cd->load(two), image_load_result::OK) << cd->error();
		probe->states.clear();
		ASSERT_TRUE(bring_back(unread, why)) << why;
		EXPECT_TRUE(probe->states.empty());
		ASSERT_EQ(cd->load(one), image_load_result::OK) << cd->error();
		ASSERT_TRUE(bring_back(unread, why)) << why;
		EXPECT_STREQ(cd->filename(), two.c_str());
		EXPECT_EQ(disk_control::get_image_index(), 1u);
	}
	disk_control::images = { one };
	ASSERT_EQ(cd->load(one), image_load_result::OK) << cd->error();
	EXPECT_FALSE(bring_back(unread, why));
	EXPECT_EQ(why, "it was saved with the disc disc2.iso, which this content does not hold");
	EXPECT_STREQ(cd->filename(), one.c_str());
}

TEST_F(ContentDrive, NothingIsTouchedUntilTheListIsLoaded)
{
	std::string const one = iso("disc1.iso", 20, 1);
	ASSERT_EQ(cd->load(one), image_load_result::OK);
	disk_control::images = { one };
	EXPECT_EQ(disk_control::media_identity(), 0u);
	EXPECT_FALSE(disk_control::set_eject_state(true));
	EXPECT_NE(cd->disc_file(), nullptr);
}

} // namespace
