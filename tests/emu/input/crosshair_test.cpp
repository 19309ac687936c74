// Crosshairs: idle without aiming fields; pictures, auto-hide, fade, quads
// and the "crosshairs" section with them.
#include "emu/machine/config_fixture.h"

#include "emu/input/crsshair.h"
#include "emu/input/ioport.h"
#include "emu/render.h"
#include "emu/video/screen.h"
#include "util/files/core_file.h"
#include "util/formats/png.h"

#include <gtest/gtest.h>

#include <cmath>

namespace crosshair_test {

using namespace cfgtest;

// the two textures a started screen hands its frames to
constexpr int SCREEN_TEXTURES = 2;

// Checks crosshairs from machine start to exit by their effects: textures, pictures, positions,
// visibility, drawn quads and saved settings. Most tests build a gun_machine, which adds aiming
// fields to a port during setup, so that the start finds them and builds the pictures. A test then
// changes a field's value, begins a vertical blank to animate and draw, and reads the result from
// the crosshair or the screen's container. Settings pass as XML nodes handed straight to the
// manager, or through the system file when one machine ends and another starts in the same folder.
void add_screen(machine_config &config, device_t &)
{
	config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
}

// The order matters: the sights go to the screen added first, and the second is there to show that
// it gets none.
void add_two_screens(machine_config &config, device_t &)
{
	config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
	config.device_add("screen2", SCREEN, SCREEN_TYPE_RASTER);
}

// A machine with one screen whose port ":gun" has aiming fields for the
// given players (X axis, Y from the alternate-axis value 0.25).
struct gun_machine
{
	gun_machine(const temp_folder &folder, std::vector<int> players, game_driver::machine_creator_wrapper creator = &add_screen,
			const std::string &crosshairpath = std::string()) :
		sm(folder, "testsys", creator, [&] (test_machine &tm) {
			// Has to be set in this callback, before the start, because the start already searches
			// this path for the pictures.
			tm.options.set_value("crosshairpath", crosshairpath);
			ioport_port *const port = tm.machine->ioport().port_add(":gun");
			// Not kept in "fields", so fields[0] is the first aiming field, not the first field of
			// the port.
			port->field_append(); // a plain button: no aiming axis
			for (int player : players)
				fields.push_back(&port->field_append().set_player(std::uint8_t(player)).set_crosshair(CROSSHAIR_AXIS_X, 1.0f, 0.0f, 0.25f).set_crosshair_value(0.5f));
		})
	{
		// a shown target, so the screens draw their frames
		if (sm.result == 0)
		{
			// The result is checked first, so a failed start reaches the test's own ASSERT_EQ
			// instead of failing here.
			render_target &target = *sm.machine->render().target_alloc();
			target.set_view(target.configured_view("Left-to-Right", 0, 1));
		}
	}

	running_machine &machine() { return *sm.machine; }
	crosshair_manager &manager() { return sm.machine->crosshair(); }
	render_crosshair &crosshair(int player) { return *manager().get_crosshair(player); }
	// The cast is to a reference, so a tag that names some other kind of device throws
	// std::bad_cast.
	screen_device &screen(const char *tag = "screen") { return dynamic_cast<screen_device &>(*sm.machine->root_device().subdevice(tag)); }
	// Begins a vertical blank on the first screen. That one call moves the sights, advances the
	// fade and draws the screen's quad with the visible sights after it.
	void frame() { screen().vblank_begin(); }

	// Feeds the elements to the manager as the system file's section. The ASSERT in here leaves
	// this function only, not the test that called it.
	void load(const std::string &children)
	{
		// The document owns its nodes, so it has to stay alive until config_load returns.
		const util::xml::file::ptr doc = parse("<crosshairs>" + children + "</crosshairs>");
		ASSERT_TRUE(doc);
		manager().config_load(config_type::SYSTEM, config_level::SYSTEM, doc->get_child("crosshairs"));
	}

	// Flattens what the manager writes into one string, "name attr=value ...;" for each child in
	// order. A crosshair node with player 0 and mode 1 becomes "crosshair player=0 mode=1;", so
	// one comparison checks elements, attributes and their order.
	std::string save()
	{
		const util::xml::file::ptr doc = util::xml::file::create();
		util::xml::data_node *const node = doc->add_child("crosshairs", nullptr);
		manager().config_save(config_type::SYSTEM, node);
		std::string result;
		for (const util::xml::data_node *child = node->get_first_child(); child; child = child->get_next_sibling())
		{
			result += child->name();
			for (const auto &attr : child->attributes())
				result += " " + attr.name + "=" + attr.value;
			result += ";";
		}
		return result;
	}

	// Declared before sm on purpose: members are built in this order, and the callback that fills
	// this list runs while sm is being built.
	std::vector<ioport_field *> fields;
	started_machine sm;
};

TEST(Crosshair, WithoutAimingFieldsEverythingStaysIdle)
{
	temp_folder folder("xh_idle");
	started_machine idle(folder, "testsys", &add_screen);
	ASSERT_EQ(0, idle.result);
	// Without a target the screen would have no reason to draw, and the check for its single quad
	// below would not hold.
	idle.machine->render().target_alloc();
	crosshair_manager &manager = idle.machine->crosshair();
	EXPECT_FALSE(manager.get_usage());
	EXPECT_EQ(SCREEN_TEXTURES, idle.machine->render().live_textures());
	screen_device &screen = dynamic_cast<screen_device &>(*idle.machine->root_device().subdevice("screen"));
	for (int player = 0; player < crosshair_manager::MAX_PLAYERS; player++)
	{
		render_crosshair &crosshair = *manager.get_crosshair(player);
		EXPECT_FALSE(crosshair.is_used());
		EXPECT_FALSE(crosshair.bitmap());
		EXPECT_FALSE(crosshair.texture());
		EXPECT_EQ(&screen, crosshair.screen());
		// Mode and flag are forced on for every unused player, so the render check below shows
		// that being unused wins over both.
		crosshair.set_mode(CROSSHAIR_VISIBILITY_ON);
		crosshair.set_visible(true);
	}
	// One past the last player and one before the first: both give null, not a neighbouring sight.
	EXPECT_FALSE(manager.get_crosshair(10));
	EXPECT_FALSE(manager.get_crosshair(-1));
	// Five frames still leave one item in the container, because each frame starts its list
	// afresh.
	for (int frame = 0; frame < 5; frame++)
		screen.vblank_begin();
	manager.render(screen);
	// only the screen's own frame quad, no sights
	ASSERT_EQ(1u, screen.container().items().size());
	EXPECT_EQ(screen.texture(screen.current_texture_index()), screen.container().items()[0].texture);

	// the section is registered only with an aiming field
	temp_folder folder2("xh_used");
	gun_machine gun(folder2, { 0 });
	ASSERT_EQ(0, gun.sm.result);
	// Compares two machines that differ in the gun port, so the test need not know how many
	// sections a plain machine registers.
	EXPECT_EQ(idle.machine->configuration().section_count() + 1, gun.machine().configuration().section_count());
}

TEST(Crosshair, AimingFieldsMarkTheirPlayersAndBuildPictures)
{
	temp_folder folder("xh_used");
	// Player 0 comes twice and player 12 lies outside the range, so four fields give two sights.
	gun_machine gun(folder, { 0, 7, 0, 12 });
	ASSERT_EQ(0, gun.sm.result);
	EXPECT_TRUE(gun.manager().get_usage());
	for (int player = 0; player < crosshair_manager::MAX_PLAYERS; player++)
	{
		SCOPED_TRACE(player);
		render_crosshair &crosshair = gun.crosshair(player);
		const bool used = (player == 0 || player == 7);
		EXPECT_EQ(used, crosshair.is_used());
		EXPECT_EQ(used ? CROSSHAIR_VISIBILITY_AUTO : CROSSHAIR_VISIBILITY_OFF, crosshair.mode());
		EXPECT_EQ(used, crosshair.is_visible());
		EXPECT_EQ(used, crosshair.bitmap() != nullptr);
		EXPECT_EQ(used, crosshair.texture() != nullptr);
	}
	// one picture each, built once although player 0 has two fields; the
	// field of player 12 has no sight
	EXPECT_EQ(SCREEN_TEXTURES + 2, gun.machine().render().live_textures());
	// Counts the pictures handed to this texture; a rebuild for the second field of player 0 would
	// make it 2.
	EXPECT_EQ(1, gun.crosshair(0).texture()->set_bitmap_calls());

	// the built-in picture: 100 x 100, transparent white, mirrored rows
	const bitmap_argb32 &pic = *gun.crosshair(0).bitmap();
	ASSERT_EQ(100, pic.width());
	ASSERT_EQ(100, pic.height());
	EXPECT_EQ(&pic, gun.crosshair(0).texture()->bitmap());
	EXPECT_EQ(TEXFORMAT_ARGB32, gun.crosshair(0).texture()->format());
	EXPECT_EQ(render_texture::scaler_func(&render_texture::hq_scale), gun.crosshair(0).texture()->scaler());
	EXPECT_EQ(0x00ffffffu, pic.pix(0, 0));
	// Returns the columns drawn in player 0's colour and reports any pixel that is neither that
	// colour nor transparent white.
	const auto row_pixels = [&pic] (int y) {
		std::vector<int> set;
		for (int x = 0; x < 100; x++)
		{
			if (pic.pix(y, x) == 0xff4040ffu)
				set.push_back(x);
			else
				EXPECT_EQ(0x00ffffffu, pic.pix(y, x)) << x << "," << y;
		}
		return set;
	};
	EXPECT_EQ((std::vector<int>{ 10, 89 }), row_pixels(0));
	EXPECT_EQ((std::vector<int>{ 10, 89 }), row_pixels(99));
	// The columns are not an exact mirror: 5 would reflect to 99 - 5 = 94, but the right bar ends
	// at 93. Symmetry is therefore checked between rows only.
	std::vector<int> row49 = { 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 49, 50, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93 };
	EXPECT_EQ(row49, row_pixels(49));
	EXPECT_EQ(row49, row_pixels(50));
	// Half the rows are enough, as row y is compared with row 99 - y: 0 with 99, down to 49 with
	// 50.
	for (int y = 0; y < 50; y++)
		for (int x = 0; x < 100; x++)
			ASSERT_EQ(pic.pix(y, x), pic.pix(99 - y, x)) << x << "," << y;

	// player 7 and above in white
	EXPECT_EQ(0xffffffffu, gun.crosshair(7).bitmap()->pix(0, 10));
}

TEST(Crosshair, PlayerColours)
{
	// Alpha, red, green, blue from the high byte down, indexed by player. Six players have a
	// colour of their own; index 6 and above share white.
	const std::uint32_t colours[] = { 0xff4040ff, 0xffff4040, 0xff40ff40, 0xffffff40, 0xffff40ff, 0xff40ffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff };
	temp_folder folder("xh_colours");
	gun_machine gun(folder, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
	ASSERT_EQ(0, gun.sm.result);
	// Row 0, column 10 is a drawn pixel of the built-in picture, so it carries the player's colour
	// and not the transparent background.
	for (int player = 0; player < 10; player++)
		EXPECT_EQ(colours[player], gun.crosshair(player).bitmap()->pix(0, 10)) << player;
}

TEST(Crosshair, AutoModeHidesAStillSightAndShowsItOnMovement)
{
	for (int auto_time : { 15, 0 })
	{
		SCOPED_TRACE(auto_time);
		temp_folder folder("xh_auto");
		gun_machine gun(folder, { 0 });
		ASSERT_EQ(0, gun.sm.result);
		// Set before the first frame, so the whole count of still frames runs against this limit.
		gun.manager().set_auto_time(std::uint16_t(auto_time));
		render_crosshair &crosshair = gun.crosshair(0);

		gun.frame(); // the first frame moves the sight from 0,0 to its field
		EXPECT_TRUE(crosshair.is_visible());
		EXPECT_FLOAT_EQ(0.5f, crosshair.x());
		EXPECT_FLOAT_EQ(0.25f, crosshair.y());
		// Counts still frames after the one that moved the sight. Both values fit 12 * auto_time +
		// 4: 12 * 15 + 4 = 184, and 0 + 4 = 4. An auto time of 0 therefore hides the sight after
		// four still frames, not at once.
		const int hide_on = (auto_time == 15) ? 184 : 4;
		// Runs hide_on - 1 still frames, 183 or 3, so the sight is checked on the last frame
		// before it goes and again on the frame that hides it.
		for (int still = 1; still < hide_on; still++)
			gun.frame();
		EXPECT_TRUE(crosshair.is_visible());
		gun.frame();
		EXPECT_FALSE(crosshair.is_visible());
		// the 16-bit stillness count wraps, and the sight still waits for a move
		for (int still = 0; still < 65600; still++)
			gun.frame();
		EXPECT_FALSE(crosshair.is_visible());

		gun.fields[0]->set_crosshair_value(0.6f);
		gun.frame();
		EXPECT_TRUE(crosshair.is_visible());
		EXPECT_FLOAT_EQ(0.6f, crosshair.x());

		// the end of a blank animates nothing
		gun.fields[0]->set_crosshair_value(0.7f);
		// The field already reads 0.7 while the sight stays at 0.6; the next real frame picks the
		// new value up.
		gun.manager().animate(gun.screen(), false);
		EXPECT_FLOAT_EQ(0.6f, crosshair.x());

		// modes 0 and 1 keep the flag as set
		crosshair.set_mode(CROSSHAIR_VISIBILITY_OFF);
		// The next frame moves the sight from 0.6 to 0.7, which would show it in auto mode. Here
		// the position follows and the sight stays hidden.
		crosshair.set_visible(false);
		gun.frame();
		EXPECT_FALSE(crosshair.is_visible());
		EXPECT_FLOAT_EQ(0.7f, crosshair.x());
	}
}

TEST(Crosshair, DisabledFieldsAndAxesSetThePosition)
{
	temp_folder folder("xh_axes");
	// No aiming fields at the start, so the fields added below are the only ones that can set the
	// position.
	gun_machine gun(folder, {});
	ASSERT_EQ(0, gun.sm.result);
	ioport_port *const port = gun.machine().ioport().port_add(":gun2");
	// Stands first and belongs to the same player and axis as the later 0.4, so it would win if
	// disabled fields were not passed over.
	ioport_field &off = port->field_append().set_player(0).set_crosshair(CROSSHAIR_AXIS_X).set_crosshair_value(0.9f);
	// disabled: bit 0 of the port itself is clear
	off.set_condition(ioport_condition::EQUALS, ":gun2", 1, 1).condition().initialize(gun.machine().root_device());
	ASSERT_FALSE(off.enabled());
	// Y is found before X, which shows that the search goes on until it has both axes, in either
	// order.
	ioport_field &ypos = port->field_append().set_player(0).set_crosshair(CROSSHAIR_AXIS_Y).set_crosshair_value(0.3f);
	ioport_field &xpos = port->field_append().set_player(0).set_crosshair(CROSSHAIR_AXIS_X).set_crosshair_value(0.4f);
	port->field_append().set_player(0).set_crosshair(CROSSHAIR_AXIS_X).set_crosshair_value(0.8f); // after both were found
	(void)off;
	(void)ypos;
	(void)xpos;
	render_crosshair &crosshair = gun.crosshair(0);
	// Called directly, without a frame: the player is not marked as used, as its fields came after
	// the start.
	crosshair.update_position();
	EXPECT_FLOAT_EQ(0.4f, crosshair.x());
	EXPECT_FLOAT_EQ(0.3f, crosshair.y());
}

TEST(Crosshair, FadeFollowsATriangleWave)
{
	temp_folder folder("xh_fade");
	gun_machine gun(folder, { 0 });
	ASSERT_EQ(0, gun.sm.result);
	std::vector<int> fades;
	// One step past a full period of 32 frames, so the last value shows the wave starting over.
	for (int frame = 1; frame <= 33; frame++)
	{
		gun.frame();
		// fades[n] belongs to frame n + 1. The wave climbs by 6 from 0xa0, so frame 15 gives 0xa0
		// + 90 = 0xfa; it peaks at 0xff on frame 16, is back at 0xa0 on frame 32, and frame 33
		// repeats frame 1.
		fades.push_back(gun.manager().fade());
	}
	EXPECT_EQ(0xa6, fades[0]);
	EXPECT_EQ(0xac, fades[1]);
	EXPECT_EQ(0xb2, fades[2]);
	EXPECT_EQ(0xfa, fades[14]);
	EXPECT_EQ(0xff, fades[15]);
	EXPECT_EQ(0xf9, fades[16]);
	EXPECT_EQ(0xf3, fades[17]);
	EXPECT_EQ(0xa5, fades[30]);
	EXPECT_EQ(0xa0, fades[31]);
	EXPECT_EQ(0xa6, fades[32]);
}

TEST(Crosshair, VisibleSightsDrawOneQuadOnTheirScreen)
{
	temp_folder folder("xh_quad");
	gun_machine gun(folder, { 0, 1 }, &add_two_screens);
	ASSERT_EQ(0, gun.sm.result);
	// Moves player 1 away from player 0 before the first frame, so the two quads can be told apart
	// by position.
	gun.fields[1]->set_crosshair_value(0.75f);
	gun.frame();
	// A reference to the live list, so the later size checks see what each render or frame did to
	// it.
	const auto &items = gun.screen().container().items();
	// the frame end draws the screen's own quad first, then the sights
	ASSERT_EQ(3u, items.size());
	EXPECT_EQ(gun.crosshair(0).texture(), items[1].texture);
	EXPECT_EQ(gun.crosshair(1).texture(), items[2].texture);
	// drawn again, they stand where the vertical blank moved them
	gun.manager().render(gun.screen());
	ASSERT_EQ(5u, items.size());
	const std::uint8_t fade = gun.manager().fade();
	EXPECT_EQ(0xa6, fade);
	// Items 0 to 2 come from the frame, 3 and 4 from the extra render call.
	const render_container::item &quad = items[3];
	// The quad reaches 0.03 to either side and 0.04 up and down from the sight at 0.5, 0.25: 0.5 -
	// 0.03 = 0.47 and 0.25 + 0.04 = 0.29. Player 1 at 0.75 starts at 0.72.
	EXPECT_FLOAT_EQ(0.47f, quad.bounds.x0);
	EXPECT_FLOAT_EQ(0.21f, quad.bounds.y0);
	EXPECT_FLOAT_EQ(0.53f, quad.bounds.x1);
	EXPECT_FLOAT_EQ(0.29f, quad.bounds.y1);
	// Alpha is fixed, while the fade value scales the colour channels.
	EXPECT_FLOAT_EQ(0xc0 / 255.0f, quad.color.a);
	EXPECT_FLOAT_EQ(0xa6 / 255.0f, quad.color.r);
	EXPECT_FLOAT_EQ(0xa6 / 255.0f, quad.color.b);
	EXPECT_EQ(gun.crosshair(0).texture(), quad.texture);
	EXPECT_EQ(0x100u, quad.flags);
	EXPECT_FLOAT_EQ(0.72f, items[4].bounds.x0);
	EXPECT_EQ(gun.crosshair(1).texture(), items[4].texture);

	// the sights belong to the first screen only; hidden ones are not drawn
	gun.manager().render(gun.screen("screen2"));
	EXPECT_EQ(1u, gun.screen("screen2").container().items().size());
	// The mode stays auto; the flag alone keeps the sight out, so this render adds one item and
	// not two.
	gun.crosshair(1).set_visible(false);
	gun.manager().render(gun.screen());
	EXPECT_EQ(6u, items.size());

	// crosshairs off: the frame end draws the screen alone
	gun.crosshair(0).set_mode(CROSSHAIR_VISIBILITY_OFF);
	gun.crosshair(1).set_mode(CROSSHAIR_VISIBILITY_OFF);
	// The flag is cleared as well because turning the mode off leaves it as it was.
	gun.crosshair(0).set_visible(false);
	gun.crosshair(1).set_visible(false);
	gun.frame();
	ASSERT_EQ(1u, items.size());
	EXPECT_EQ(gun.screen().texture(gun.screen().current_texture_index()), items[0].texture);
}

// Writes a one-colour picture whose size tells the tests which file was loaded. Missing folders
// such as "testsys" are created, and the file is closed on return, before a machine reads it.
void write_png(const std::string &path, int width, int height)
{
	bitmap_argb32 bitmap;
	bitmap.allocate(width, height);
	bitmap.fill(0xff123456);
	util::core_file::ptr file;
	ASSERT_FALSE(util::core_file::open(path, OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS, file));
	ASSERT_FALSE(util::png_write_bitmap(*file, nullptr, bitmap, 0, nullptr));
}

TEST(Crosshair, PictureSearchOrder)
{
	// The width names the source: 4 is the system folder's file, 6 the plain one, 100 the built-in
	// picture.
	struct search_case { const char *what; bool system_png; bool system_junk; bool plain_png; int width; };
	const search_case cases[] = {
		{ "system folder first", true, false, true, 4 },
		{ "then the plain name", false, false, true, 6 },
		{ "junk falls back", false, true, true, 6 },
		{ "junk and nothing else", false, true, false, 100 },
		{ "nothing", false, false, false, 100 },
	};
	for (const search_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		temp_folder pics("xh_pics");
		if (c.system_png)
			write_png(pics.file("testsys/cross1.png"), 4, 4);
		if (c.system_junk)
		{
			fs::create_directories(pics.path / "testsys");
			pics.write("testsys/cross1.png", "not a picture");
		}
		if (c.plain_png)
			write_png(pics.file("cross1.png"), 6, 6);
		temp_folder folder("xh_search");
		// Has to exist before the machine, because the pictures are read, and errors reported,
		// while it starts.
		capture_channel errors(OSD_OUTPUT_CHANNEL_ERROR);
		gun_machine gun(folder, { 0 }, &add_screen, pics.path.string());
		ASSERT_EQ(0, gun.sm.result);
		EXPECT_EQ(c.width, gun.crosshair(0).bitmap()->width());
		// A file that is there but unreadable is reported; a missing one is passed over silently.
		EXPECT_EQ(c.system_junk, errors.has("Error reading PNG file\n"));
	}

	// a chosen picture, then a chosen one that is missing: the built-in one
	temp_folder pics("xh_pics");
	write_png(pics.file("mine.png"), 5, 5);
	write_png(pics.file("cross1.png"), 6, 6);
	temp_folder folder("xh_chosen");
	gun_machine gun(folder, { 0 }, &add_screen, pics.path.string());
	ASSERT_EQ(0, gun.sm.result);
	render_crosshair &crosshair = gun.crosshair(0);
	EXPECT_EQ(6, crosshair.bitmap()->width());
	EXPECT_EQ(1, crosshair.texture()->set_bitmap_calls());
	crosshair.set_bitmap_name("mine");
	EXPECT_EQ(5, crosshair.bitmap()->width());
	EXPECT_EQ(0xff123456u, crosshair.bitmap()->pix(2, 2));
	EXPECT_EQ(2, crosshair.texture()->set_bitmap_calls());
	crosshair.set_bitmap_name("mine"); // unchanged: not rebuilt
	EXPECT_EQ(2, crosshair.texture()->set_bitmap_calls());
	crosshair.set_bitmap_name("absent");
	// A chosen name that is missing goes straight to the built-in picture and not to cross1.png,
	// which would be 6 wide.
	EXPECT_EQ(100, crosshair.bitmap()->width());
	crosshair.set_default_bitmap();
	EXPECT_EQ(6, crosshair.bitmap()->width());
	// Start, "mine", "absent" and the return to the default make four; the two repeated requests
	// add nothing.
	EXPECT_EQ(4, crosshair.texture()->set_bitmap_calls());
	crosshair.set_default_bitmap(); // already the default: not rebuilt
	EXPECT_EQ(4, crosshair.texture()->set_bitmap_calls());
	// The new pictures went into the same texture, so the count of live textures has not grown.
	EXPECT_EQ(SCREEN_TEXTURES + 1, gun.machine().render().live_textures());
}

TEST(Crosshair, ConfigurationLoad)
{
	temp_folder folder("xh_load");
	gun_machine gun(folder, { 0, 2 });
	ASSERT_EQ(0, gun.sm.result);
	render_crosshair &p0 = gun.crosshair(0);
	render_crosshair &p2 = gun.crosshair(2);

	// out-of-range and unused players change nothing
	gun.load("<crosshair player=\"-1\" mode=\"1\"/><crosshair player=\"10\" mode=\"1\"/><crosshair mode=\"1\"/><crosshair player=\"1\" mode=\"1\"/>");
	EXPECT_EQ(CROSSHAIR_VISIBILITY_AUTO, p0.mode());
	EXPECT_FALSE(gun.crosshair(1).is_used());
	EXPECT_EQ(CROSSHAIR_VISIBILITY_OFF, gun.crosshair(1).mode());
	EXPECT_FALSE(gun.crosshair(1).is_visible());

	// mode 1 shows, mode 2 hides until movement, mode 0 hides
	gun.load("<crosshair player=\"0\" mode=\"1\"/><crosshair player=\"2\" mode=\"0\"/>");
	EXPECT_EQ(CROSSHAIR_VISIBILITY_ON, p0.mode());
	EXPECT_TRUE(p0.is_visible());
	EXPECT_EQ(CROSSHAIR_VISIBILITY_OFF, p2.mode());
	EXPECT_FALSE(p2.is_visible());
	gun.load("<crosshair player=\"0\" mode=\"2\"/>");
	EXPECT_FALSE(p0.is_visible());
	// The first frame moves both sights from 0,0 to their fields. That movement shows player 0 in
	// auto mode but not player 2, whose mode is off.
	gun.frame();
	EXPECT_TRUE(p0.is_visible());
	EXPECT_FALSE(p2.is_visible());

	// mode 3 keeps the mode but still applies the picture
	gun.load("<crosshair player=\"0\" mode=\"3\" pic=\"nothere\"/>");
	EXPECT_EQ(CROSSHAIR_VISIBILITY_AUTO, p0.mode());
	EXPECT_STREQ("nothere", p0.bitmap_name());

	// a value that is not a number, or none, reads as the default 15
	gun.manager().set_auto_time(7);
	struct autotime_case { const char *element; int expected; };
	// The order matters, as each case starts from the value the one before left. The out-of-range
	// 51 and -1 come first, while 7 still stands; 0 and 50 are the accepted ends; "0x10" reads as
	// hexadecimal; of two elements the first counts. The last case leaves 15 for the check at the
	// end.
	const autotime_case autotimes[] = {
		{ "<autotime val=\"51\"/>", 7 }, { "<autotime val=\"-1\"/>", 7 }, { "<autotime val=\"0\"/>", 0 },
		{ "<autotime val=\"50\"/>", 50 }, { "<autotime val=\"0x10\"/>", 16 }, { "<autotime val=\"x\"/>", 15 },
		{ "<autotime val=\"9\"/><autotime val=\"10\"/>", 9 }, { "<autotime/>", 15 } };
	for (const autotime_case &a : autotimes)
	{
		gun.load(a.element);
		EXPECT_EQ(a.expected, gun.manager().auto_time()) << a.element;
	}

	// other files and a missing section change nothing
	const util::xml::file::ptr doc = parse("<crosshairs><crosshair player=\"0\" mode=\"0\"/><autotime val=\"1\"/></crosshairs>");
	for (config_type other : { config_type::INIT, config_type::CONTROLLER, config_type::DEFAULT, config_type::FINAL })
		gun.manager().config_load(other, config_level::DEFAULT, doc->get_child("crosshairs"));
	gun.manager().config_load(config_type::SYSTEM, config_level::SYSTEM, nullptr);
	EXPECT_EQ(CROSSHAIR_VISIBILITY_AUTO, p0.mode());
	EXPECT_EQ(15, gun.manager().auto_time());
}

TEST(Crosshair, ConfigurationSave)
{
	temp_folder folder("xh_save");
	gun_machine gun(folder, { 0, 1, 3 });
	ASSERT_EQ(0, gun.sm.result);
	EXPECT_EQ("", gun.save());
	gun.crosshair(0).set_mode(CROSSHAIR_VISIBILITY_ON);
	gun.crosshair(3).set_bitmap_name("mine");
	// Player 5 has no aiming field, so its changed mode must not show up in the output.
	gun.crosshair(5).set_mode(CROSSHAIR_VISIBILITY_ON); // not used: never written
	gun.manager().set_auto_time(20);
	// Only what differs from the default is written: player 0 has no picture attribute, player 3
	// no mode, and player 1 no element at all. Players come in order, the auto time last.
	EXPECT_EQ("crosshair player=0 mode=1;crosshair player=3 pic=mine;autotime val=20;", gun.save());

	// and through the machine's end into the system file, back on the next run
	gun.sm.end();
	// Uses the same folder, which is how the second machine finds the file that the first one
	// wrote.
	gun_machine again(folder, { 0, 1, 3 });
	ASSERT_EQ(0, again.sm.result);
	EXPECT_EQ(CROSSHAIR_VISIBILITY_ON, again.crosshair(0).mode());
	EXPECT_TRUE(again.crosshair(0).is_visible());
	EXPECT_STREQ("mine", again.crosshair(3).bitmap_name());
	EXPECT_EQ(20, again.manager().auto_time());
}

TEST(Crosshair, ExitReturnsEveryTexture)
{
	temp_folder folder("xh_exit");
	gun_machine gun(folder, { 0, 4 });
	ASSERT_EQ(0, gun.sm.result);
	EXPECT_EQ(SCREEN_TEXTURES + 2, gun.machine().render().live_textures());
	gun.sm.end();
	// The machine object outlives end(), so its render manager can still be asked; the screen's
	// own two textures are gone as well.
	EXPECT_EQ(0, gun.machine().render().live_textures());
	// From here on get_crosshair gives null, so the helper crosshair(), which dereferences it,
	// must not be used.
	EXPECT_FALSE(gun.manager().get_crosshair(0));
	// animating or drawing afterwards touches nothing
	gun.manager().animate(gun.screen(), true);
	gun.manager().render(gun.screen());
	EXPECT_TRUE(gun.screen().container().items().empty());
}

} // namespace crosshair_test
