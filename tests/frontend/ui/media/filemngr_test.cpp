/*
 * Checks the file manager page, which lists a machine's images under their owners and starts the
 * mounting flow for the chosen one. The rig's images are loaded directly or through the page, and
 * the tests compare its rows, its footer and the requests it leaves on the machine, such as a
 * pending hard reset or exit. With a warning text the page also acts as a gate at start-up: its
 * closing entry stays away until the images that must be loaded are mounted.
 */
#include "media_fixture.h"

#include "frontend/ui/media/filemngr.h"
#include "frontend/ui/media/imgcntrl.h"

#include <gtest/gtest.h>

namespace {

using mediatest::media_rig;
using mediatest::write_file;

TEST(FileManager, ListsUserLoadableImagesUnderTheirOwners)
{
	media_rig r;
	r.start();
	r.open<ui::menu_file_manager>(nullptr);
	// Headings carry the owner's tag and the flag value 48. The numbers in the names go from 3 to
	// 5, so they can't be used as row positions.
	EXPECT_EQ(r.rows(), (std::vector<std::string>{
			"[root:]||48", "cartridge1 (cart1)|---|0", "cartridge2 (disk2)|---|0", "cartridge3 (boot3)|---|0",
			"[root:drawer]||48", "cartridge5 (tray5)|---|0",
			"---||0", "Reset Machine||0", "Return to Previous Menu||0" }));
}

TEST(FileManager, WithoutLoadableImagesOnlyTheResetAndBackItems)
{
	systest::system_rig r;
	r.start();
	r.open<ui::menu_file_manager>(nullptr);
	EXPECT_EQ(r.rows(), (std::vector<std::string>{ "---||0", "Reset Machine||0", "Return to Previous Menu||0" }));
	r.select("Reset Machine");
	r.menu.tap(ui::UI_SELECT);
	r.menu.frame();
	EXPECT_TRUE(r.machine().hard_reset_pending());
}

TEST(FileManager, WarningsHideTheClosingEntryUntilMustLoadImagesAreMounted)
{
	media_rig r;
	r.start();
	ui::menu_file_manager &m = r.open<ui::menu_file_manager>("Load these");
	std::vector<std::string> rows = r.rows();
	EXPECT_EQ(rows.front(), "Load these||16");
	EXPECT_EQ(r.find("Start Machine"), -1);
	EXPECT_EQ(r.find("Reset Machine"), -1);
	// The row just before the last one is the separator, which shows that no closing entry stands
	// between it and the back item.
	EXPECT_EQ(rows[rows.size() - 2], "---||0");

	write_file(r.scratch() / "boot.bin");
	ASSERT_EQ(r.image("boot").load((r.scratch() / "boot.bin").string()), image_load_result::OK);
	// The image was mounted behind the page's back, so the list has to be rebuilt before it can
	// show the file name and the closing entry.
	m.reset(ui::menu::RESET_KEEP_POSITION);
	r.menu.frame();
	EXPECT_NE(r.find("Start Machine"), -1);
	EXPECT_EQ(r.rows()[r.find("cartridge3 (boot3)")], "cartridge3 (boot3)|boot.bin|0");
}

TEST(FileManager, ASoftwarePartShowsItsNameAndPartId)
{
	media_rig r;
	r.start();
	ASSERT_EQ(r.image("cart").load_software("cart_list:alpha:b"), image_load_result::OK);
	ASSERT_EQ(r.image("disk").load_software("cart_list:alpha:a"), image_load_result::OK);
	std::string instance, file;
	// A part with a title is written as its id, a colon and the title, here "b: Disk A". Part a,
	// loaded in the other image, has no title and shows the id alone.
	ui::menu_file_manager::fill_image_line(&r.image("cart"), instance, file);
	EXPECT_EQ(instance, "cartridge1 (cart1)");
	EXPECT_EQ(file, "alpha (b: Disk A)");
	ui::menu_file_manager::fill_image_line(&r.image("disk"), instance, file);
	EXPECT_EQ(file, "alpha (a)");
}

TEST(FileManager, ChoosingAnImageStartsTheFlowAndTheFooterFollowsTheChosenImage)
{
	media_rig r;
	r.start();
	write_file(r.scratch() / "disk.img");
	ASSERT_EQ(r.image("disk").load((r.scratch() / "disk.img").string()), image_load_result::OK);
	ui::menu_file_manager &m = r.open<ui::menu_file_manager>(nullptr);
	// Room for the footer, one text line and three borders, is kept from the start, although no
	// image is chosen yet.
	EXPECT_EQ(m.custom_bottom(), r.menu.ui().get_line_height() + 3.0f * r.menu.ui().box_tb_border());
	const std::size_t before = r.menu.container().items().size();
	(void)before;
	EXPECT_EQ(m.selected_device(), nullptr);

	r.select("cartridge2 (disk2)");
	r.menu.tap(ui::UI_SELECT);
	// Several frames are needed because the choice first starts the mounting flow, and the flow
	// then puts its file selector on top.
	r.menu.frames(3);
	EXPECT_EQ(m.selected_device(), &r.image("disk"));
	EXPECT_NE(dynamic_cast<ui::menu_file_selector *>(r.menu.top()), nullptr);
	r.menu.tap(ui::UI_CANCEL);
	r.menu.frames(3);
	EXPECT_EQ(r.menu.top(), &m);
	// rebuilt, with the position kept
	EXPECT_EQ(r.menu.top()->selected_item()->text, "cartridge2 (disk2)");
}

// the footer: the chosen image's path is drawn below the list, nothing before
TEST(FileManager, NothingIsDrawnBelowTheListBeforeAnImageIsChosen)
{
	media_rig r;
	r.start();
	write_file(r.scratch() / "disk.img");
	ASSERT_EQ(r.image("disk").load((r.scratch() / "disk.img").string()), image_load_result::OK);
	auto count_boxes = [&r] {
		return r.menu.quads().size();
	};
	ui::menu_file_manager &plain = r.open<ui::menu_file_manager>(nullptr);
	(void)plain;
	r.menu.frame();
	// The number of quads before a choice is the baseline; the same rows are drawn again later, so
	// a higher count then comes from the footer.
	const std::size_t without = count_boxes();
	r.menu.state().stack_pop();
	r.menu.frame();

	ui::menu_file_manager &m = r.open<ui::menu_file_manager>(nullptr);
	r.select("cartridge2 (disk2)");
	r.menu.tap(ui::UI_SELECT);
	r.menu.frames(3);
	// Removes the file selector by hand. The frames that follow let the flow below it end as well,
	// which brings the file manager back with an image now chosen.
	r.menu.state().stack_pop();
	r.menu.frames(3);
	ASSERT_EQ(r.menu.top(), &m);
	EXPECT_GT(count_boxes(), without);
}

TEST(FileManager, ForcedItIsTheOnlyMenuPausesAndCancellingExits)
{
	media_rig r;
	r.start();
	// An ordinary menu goes on the stack first, so the null parent checked below proves that
	// forcing the page replaces the stack and does not push onto it.
	r.open<menutest::test_menu>();
	ui::menu_file_manager::force_file_manager(r.menu.ui(), r.menu.container(), "Missing media");
	auto *const m = dynamic_cast<ui::menu_file_manager *>(r.menu.top());
	ASSERT_NE(m, nullptr);
	EXPECT_EQ(m->parent(), nullptr);
	EXPECT_TRUE(m->is_special_main_menu());
	EXPECT_TRUE(r.menu.ui().is_menu_active());
	EXPECT_TRUE(r.machine().paused());
	EXPECT_EQ(m->warnings(), "Missing media");
	r.menu.frame();
	// A forced page has no menu to return to, so cancel asks the machine to exit.
	r.menu.tap(ui::UI_CANCEL);
	r.menu.frame();
	EXPECT_TRUE(r.machine().exit_pending());
}

TEST(FileManager, StartUpForcesItForAnEmptyMustLoadImage)
{
	media_rig r;
	r.start();
	// the machine manager names the empty must-load images
	r.menu.ui().missing = { "boot" };
	r.menu.ui().display_startup_screens(true);
	auto *const m = dynamic_cast<ui::menu_file_manager *>(r.menu.top());
	ASSERT_NE(m, nullptr);
	r.menu.frame();
	EXPECT_EQ(r.find("Start Machine"), -1);
	write_file(r.scratch() / "boot.bin");
	// The reset comes before the load and still works, because the list is built again in the next
	// frame, when the image is already mounted.
	m->reset(ui::menu::RESET_KEEP_POSITION);
	ASSERT_EQ(r.image("boot").load((r.scratch() / "boot.bin").string()), image_load_result::OK);
	r.menu.frame();
	r.select("Start Machine");
	r.menu.tap(ui::UI_SELECT);
	r.menu.frame();
	EXPECT_TRUE(r.machine().hard_reset_pending());
}

} // anonymous namespace
