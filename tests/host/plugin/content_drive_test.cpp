// The disc-control slots against a started machine's CD-ROM drive: opening
// and closing the tray unmounts and mounts the selected disc, a disc that
// cannot be mounted leaves the tray open, and the identity names the disc.
#include "devices/imagedev/cdromimg.h"
#include "host/plugin/content.h"

#include "emu/state/save_machine_fixture.h"
#include "util/disc/chdcd_test_images.h"

#include "host_fake_env.h"
#include "rig_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using savetest::machine_rig;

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
		host.give_log();
		host.attach();
		log_cb = fake_host::log;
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
		g_rig = nullptr;
		rig.reset();
		restore_load_time_state();
		scratch::TearDown();
	}

	std::string iso(const std::string &name, std::uint32_t frames, int seed)
	{
		return write(name, cdtest::frames(seed, frames, 2048));
	}
};

TEST_F(ContentDrive, TheTrayUnmountsAndMountsTheSelectedDisc)
{
	std::string const one = iso("disc1.iso", 20, 1), two = iso("sub/disc2.iso", 24, 2);
	disk_control::images = { one, two };
	disk_control::loaded = true;
	ASSERT_EQ(cd->load(one), image_load_result::OK) << cd->error();
	EXPECT_EQ(disk_control::media_identity(), disk_control::path_identity(one));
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
	EXPECT_EQ(disk_control::media_identity(), disk_control::path_identity(two));

	// the selected entry removed: closing mounts nothing
	EXPECT_TRUE(disk_control::set_eject_state(true));
	EXPECT_TRUE(disk_control::replace_image_index(1, nullptr));
	EXPECT_EQ(disk_control::get_image_index(), disk_control::get_num_images());
	EXPECT_TRUE(disk_control::set_eject_state(false));
	EXPECT_EQ(cd->disc_file(), nullptr);
	EXPECT_EQ(disk_control::media_identity(), 0u);
}

TEST_F(ContentDrive, ADiscThatCannotMountLeavesTheTrayOpen)
{
	std::string const one = iso("disc1.iso", 20, 1);
	std::string const junk = write("junk.chd", std::string(300, 'j'));
	disk_control::images = { one };
	disk_control::loaded = true;
	ASSERT_EQ(cd->load(one), image_load_result::OK);
	ASSERT_TRUE(disk_control::set_eject_state(true));

	retro_game_info info = { junk.c_str(), nullptr, 0, nullptr };
	ASSERT_TRUE(disk_control::replace_image_index(0, &info));
	EXPECT_FALSE(disk_control::set_eject_state(false));
	EXPECT_TRUE(disk_control::get_eject_state());
	EXPECT_TRUE(host.logged(RETRO_LOG_ERROR, "Unable to insert disc: " + junk + "\n"));
	EXPECT_EQ(disk_control::media_identity(), 0u);

	// an added, still empty entry cannot be mounted either
	EXPECT_TRUE(disk_control::add_image_index());
	EXPECT_TRUE(disk_control::set_image_index(1));
	EXPECT_FALSE(disk_control::set_eject_state(false));
	EXPECT_TRUE(host.logged(RETRO_LOG_ERROR, "Unable to insert disc: \n"));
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
