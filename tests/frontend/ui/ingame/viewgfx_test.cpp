// The graphics viewer over cdimono1: its palette alone, and with a test
// device that adds a 300-colour palette, two sets of 8 x 8 tiles and a
// 256 x 256 tilemap.
#include "frontend/ui/ingame/viewgfx.h"

#include "frontend/ui/menu_fixture.h"

#include "emu/video/drawgfx.h"
#include "emu/video/emupal.h"
#include "emu/video/tilemap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using menutest::device_setup;
using menutest::menu_rig;
using menutest::screen_at;

// tile k pixel (x, y) has pen (x + 2y + k) mod 16
class gfx_source : public device_t, public device_gfx_interface
{
public:
	// Only declared here: the body passes VIEWGFX_TEST_SOURCE to device_t, and that type can be
	// defined only once the class is known.
	gfx_source(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// Null until device_start has run. The machine's tilemap manager hands the tilemap out by
	// reference, so the device must not delete it.
	tilemap_t *tmap = nullptr;

protected:
	// The pixels are filled in before the gfx elements and the tilemap are given pointers into
	// them.
	void device_start() override
	{
		// Looked up from the root device by tag, so several devices of this type share the one
		// palette.
		device_palette_interface *const pal = dynamic_cast<device_palette_interface *>(machine().root_device().subdevice("gfxpal"));
		// One byte per pixel and 64 bytes per tile: tile 1 pixel (3, 1) is byte 64 + 8 + 3 = 75
		// and has pen (3 + 2 + 1) mod 16 = 6.
		for (std::uint32_t k = 0; k < TILES; ++k)
			for (std::uint32_t y = 0; y < 8; ++y)
				for (std::uint32_t x = 0; x < 8; ++x)
					m_pixels[k * 64 + y * 8 + x] = std::uint8_t((x + 2 * y + k) % 16);
		// the first set has the palette of its own, the second none
		for (int set = 0; set < 2; ++set)
		{
			// The null palette makes the viewer find one for the second set, which GraphicsSets
			// checks. With 16 pens to a colour, 256 entries make 16 colours.
			auto element = std::make_unique<gfx_element>(set ? nullptr : pal, m_pixels, 8, 8, 8, 256, 0, 16);
			// The strides count bits: a row of 8 one-byte pixels is 64 and a whole tile 512, which
			// matches the way m_pixels is filled.
			element->set_raw_layout(m_pixels, 8, 8, TILES, 64, 512);
			set_gfx(set, std::move(element));
		}
		make_tilemap();
	}

private:
	void make_tilemap()
	{
		tilemap_get_info_delegate info(*this);
		// The map has 32 x 32 = 1024 cells for 64 tiles, so the pattern repeats every two rows:
		// cell 65 shows tile 1. The callback captures this and points into m_pixels, so it is good
		// only while the device lives.
		info.set([this] (tilemap_t &, tile_data &tile, std::uint32_t index) {
			tile.pen_bytes = m_pixels + (index % TILES) * 64;
			tile.pen_base = 0;
			tile.gfx_index = 0;
			tile.code = index % TILES;
		}, "info");
		tmap = &machine().tilemap().create(*this, info, SCAN_ROWS, 8, 8, 32, 32);
	}

	static constexpr std::uint32_t TILES = 64;
	// Shared by both sets and the tilemap, none of which may outlive it.
	std::uint8_t m_pixels[TILES * 64];
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(VIEWGFX_TEST_SOURCE, gfx_source, "viewgfx_test_source", "Viewer Test Graphics")

gfx_source::gfx_source(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, VIEWGFX_TEST_SOURCE, tag, owner, clock),
	device_gfx_interface(mconfig, *this, nullptr, ":gfxpal")
{
}

namespace {

// a screen and a palette, as the CD-i has
void with_palette(machine_config &config)
{
	screen_at(config, "screen", 50.0);
	// A full page at 16 columns and 16 rows. The tag is what the viewer's title begins with.
	config.device_add("palette", PALETTE, 0)->set_entries(256);
}

void with_graphics(machine_config &config)
{
	with_palette(config);
	// 300 is not a multiple of 16, so the last row is partly filled and the palette takes more
	// than one page. PaletteColumnsAndOffsets needs both.
	config.device_add("gfxpal", PALETTE, 0)->set_entries(300);
	config.device_add("gfxsrc", VIEWGFX_TEST_SOURCE, 0);
}

// nine graphics devices, one more than the viewer keeps
void with_many(machine_config &config)
{
	with_graphics(config);
	static const char *const tags[] = { "gfxsrc1", "gfxsrc2", "gfxsrc3", "gfxsrc4", "gfxsrc5", "gfxsrc6", "gfxsrc7", "gfxsrc8" };
	// Together with gfxsrc from with_graphics these make nine, so gfxsrc8 is the one left out.
	for (const char *tag : tags)
		config.device_add(tag, VIEWGFX_TEST_SOURCE, 0);
}

// The setups build on each other: MANY holds all of GRAPHICS, which holds all of PALETTE_ONLY.
// NOTHING passes no setup at all.
enum class kind { NOTHING, PALETTE_ONLY, GRAPHICS, MANY };

// A started machine with shortcuts for working the viewer by its keys. The viewer's state comes
// from a free function and not from the rig, so a test keeps one rig alive at a time.
struct viewer_rig
{
	explicit viewer_rig(kind what) :
		r(0, nullptr, "cdimono1", what == kind::NOTHING ? nullptr
				: device_setup(what == kind::MANY ? &with_many : what == kind::GRAPHICS ? &with_graphics : &with_palette))
	{
		const bool graphics = what == kind::GRAPHICS || what == kind::MANY;
		r.start();
		if (graphics)
		{
			// Only the two graphics setups have this device. With the others the lookup would give
			// null and the loop below would write through it.
			auto *pal = dynamic_cast<device_palette_interface *>(r.machine().root_device().subdevice("gfxpal"));
			// Three different multiples tell the channels apart. They wrap at 256: pen 16 is (16,
			// 48, 80), pen 100 is (100, 44, 244), and pens 256 and up repeat the colours from pen
			// 0.
			for (int i = 0; i < 300; ++i)
				pal->set_pen_color(pen_t(i), rgb_t(std::uint8_t(i), std::uint8_t(i * 3), std::uint8_t(i * 5)));
		}
	}

	// A reference to the live state: what a test takes from it once shows the changes made by
	// later keys.
	const ui_gfx_state &state() const { return ui_gfx_current_state(); }
	// the machine's pop-ups reach the front end's UI
	std::string last_popup() { auto &shown = r.rig.machine.manager->ui->popups; return shown.empty() ? std::string() : shown.back().second; }
	bool open() { return r.ui().handler_type() == ui_callback_type::CUSTOM; }
	// The first frame acts on the hotkey and puts the viewer's handler in place, the second gives
	// that handler a pass of its own.
	void show() { r.tap(ui::UI_SHOW_GFX); r.frame(); r.frame(); }
	// Runs a single frame. Tests add another where a result, such as the title or the bitmap, is
	// to follow from the new state.
	void key(int type) { r.tap(type); r.frame(); }
	// the palette view on the device with that tag
	void palette(const char *tag)
	{
		// Does nothing if the palette is already the right one. The limit on presses ends the
		// search for a tag that is not there, so a caller that depends on the palette checks the
		// tag afterwards.
		for (int i = 0; i < 4 && state().palette.interface && std::string(state().palette.interface->device().tag()) != tag; ++i)
			key(ui::UI_NEXT_GROUP);
	}

	menu_rig r;
};

} // anonymous namespace

TEST(GraphicsViewer, PaletteOnlySystemStaysOnThePalettes)
{
	viewer_rig v(kind::PALETTE_ONLY);
	v.show();
	ASSERT_TRUE(v.open());
	EXPECT_EQ(v.state().palette.devcount, 1);
	EXPECT_EQ(v.state().gfxset.devcount, 0);
	EXPECT_EQ(v.state().mode, 0);
	// rfind from position 0 compares the start only, which leaves the rest of the title free.
	EXPECT_EQ(v.state().title.rfind("':palette'", 0), 0U) << v.state().title;
	// The key moves on to mode 1 even without graphics sets. It is the next frame that finds none
	// and returns to the palettes.
	v.key(ui::UI_SELECT);
	EXPECT_EQ(v.state().mode, 1);
	v.r.frame();
	EXPECT_EQ(v.state().mode, 0) << "the palette view is the only one";
	EXPECT_EQ(v.state().title.rfind("':palette'", 0), 0U) << v.state().title;
}

TEST(GraphicsViewer, PaletteColumnsAndOffsets)
{
	viewer_rig v(kind::GRAPHICS);
	v.show();
	v.palette(":gfxpal");
	ASSERT_STREQ(v.state().palette.interface->device().tag(), ":gfxpal");
	// Each press doubles the 16 columns, and the third shows that 64 is the most.
	const int out[] = { 32, 64, 64 };
	for (int expected : out)
	{
		v.key(ui::UI_ZOOM_OUT);
		EXPECT_EQ(v.state().palette.columns, expected);
	}
	v.key(ui::UI_ZOOM_DEFAULT);
	EXPECT_EQ(v.state().palette.columns, 16);
	// Halving from 16 stops at 4 in the same way.
	const int in[] = { 8, 4, 4 };
	for (int expected : in)
	{
		v.key(ui::UI_ZOOM_IN);
		EXPECT_EQ(v.state().palette.columns, expected);
	}
	// Back to 16 columns, since the offset checked next depends on the row length.
	v.key(ui::UI_ZOOM_DEFAULT);

	// the last whole rows of 300 colours: 304 - 256
	v.key(ui::UI_END);
	// 300 colours take 19 rows of 16, the last with 12. With 16 rows on the page the top one is
	// row 3, which starts at pen 48.
	EXPECT_EQ(v.state().palette.offset, 48);
	v.key(ui::UI_HOME);
	EXPECT_EQ(v.state().palette.offset, 0);
	// At the first row already, so the offset must not go below 0.
	v.key(ui::UI_UP);
	EXPECT_EQ(v.state().palette.offset, 0);
}

TEST(GraphicsViewer, HoveredPenShowsItsChannels)
{
	viewer_rig v(kind::GRAPHICS);
	v.show();
	v.palette(":gfxpal");
	// over the first cell of the second row: pen 16
	const float chw = v.r.ui().get_char_width('0');
	const float chh = v.r.ui().get_line_height();
	// These sums repeat the viewer's own layout: the cells begin 6.5 characters from the left and
	// 4 lines from the top, and end one character and one line before the far edges. A change to
	// the viewer's margins has to be made here too.
	const float left = 0.5f * chw + 0.5f * chw + 5.5f * chw;
	const float top = 0.5f * chh + 0.5f * chh + 3.0f * chh;
	const float cellw = (1.0f - 0.5f * chw - 0.5f * chw - left) / 16.0f;
	const float cellh = (1.0f - 0.5f * chh - 0.5f * chh - top) / 16.0f;
	// The middle of column 0 in row 1, so small rounding differences don't reach a neighbouring
	// cell.
	v.r.point(left + 0.5f * cellw, top + 1.5f * cellh);
	v.r.frame();
	EXPECT_NE(v.state().title.find(" #10"), std::string::npos) << v.state().title;
	// The channels are in hexadecimal, like the pen number: 16, 48 and 80 from the constructor's
	// formula.
	EXPECT_NE(v.state().title.find(" (A:FF R:10 G:30 B:50)"), std::string::npos) << v.state().title;
}

TEST(GraphicsViewer, GraphicsSets)
{
	viewer_rig v(kind::GRAPHICS);
	v.show();
	v.key(ui::UI_SELECT);
	v.r.frame();
	ASSERT_EQ(v.state().mode, 1);
	// A reference, so the colour and rotation read below are always the current ones.
	const auto &dev = v.state().gfxset.devices[0];
	ASSERT_EQ(v.state().gfxset.devcount, 1);
	ASSERT_EQ(dev.setcount, 2);
	// its own palette, and the current palette device's entries per colour
	gfx_element &second = *dev.interface->gfx(1);
	EXPECT_EQ(dev.set[0].color_count, std::int32_t(dev.interface->gfx(0)->color_count()));
	EXPECT_EQ(dev.set[0].color_count, 16);
	// Read from the palette in view, not assumed: at 16 pens to a colour 256 entries would give 16
	// colours and 300 would give 18. The lower limit of 1 covers a palette smaller than one
	// colour.
	const int entries = int(v.state().palette.interface->entries());
	EXPECT_EQ(dev.set[1].color_count, std::max(1, entries / int(second.color_granularity())));
	EXPECT_EQ(dev.set[1].palette, v.state().palette.interface);
	EXPECT_EQ(v.state().title.rfind("':gfxsrc' 0/1", 0), 0U) << v.state().title;

	// the colour stays within its count
	v.key(ui::UI_LEFT);
	EXPECT_EQ(dev.set[0].color, 0);
	// From 0 to 15 takes 15 presses; the other five must have no effect.
	for (int i = 0; i < 20; ++i)
		v.key(ui::UI_RIGHT);
	EXPECT_EQ(dev.set[0].color, 15);
	v.key(ui::UI_HOME);
	// 15 presses are just enough to come back from 15, so the result holds whatever HOME does to
	// the colour.
	for (int i = 0; i < 15; ++i)
		v.key(ui::UI_LEFT);
	EXPECT_EQ(dev.set[0].color, 0);

	// unrotated, the first cell shows tile 0 as it is
	v.r.frame();
	const bitmap_rgb32 &bitmap = v.state().bitmap;
	device_palette_interface &pal = *dynamic_cast<device_palette_interface *>(v.r.machine().root_device().subdevice("gfxpal"));
	// Tile 0 in colour 0, where the pen in the tile is also the index in the palette.
	auto pen_at = [&] (int x, int y) { return (x + 2 * y) % 16; };
	// The alpha is forced on both sides, so only red, green and blue are compared.
	auto shown = [&] (int x, int y) { return rgb_t(bitmap.pix(y, x)).set_a(0xff); };
	// Pen 3 + 2 = 5, the colour (5, 15, 25).
	EXPECT_EQ(shown(3, 1), pal.pen_color(pen_t(pen_at(3, 1))).set_a(0xff));

	// turned once: displayed (dx, dy) comes from (dy, 7 - dx)
	v.key(ui::UI_ROTATE);
	EXPECT_EQ(dev.set[0].rotate, 5);
	v.r.frame();
	// Displayed (0, 0) comes from (0, 7), pen 14. A turn the other way would bring (7, 0) there,
	// pen 7, so the pattern tells the directions apart.
	for (int dy = 0; dy < 8; ++dy)
		for (int dx = 0; dx < 8; ++dx)
			ASSERT_EQ(shown(dx, dy), pal.pen_color(pen_t(pen_at(dy, 7 - dx))).set_a(0xff)) << dx << "," << dy;
}

TEST(GraphicsViewer, TilemapZoomCategoriesAndScrolling)
{
	viewer_rig v(kind::GRAPHICS);
	v.show();
	// One press for each step, from the palettes over the graphics sets to the tilemaps.
	v.key(ui::UI_SELECT);
	v.key(ui::UI_SELECT);
	v.r.frame();
	ASSERT_EQ(v.state().mode, 2);
	const auto &tm = v.state().tilemap;
	EXPECT_EQ(v.state().title.rfind("TILEMAP 1/1 256x256 OFFS 0,0", 0), 0U) << v.state().title;
	// 256 pixels fit a 480-pixel-high target once
	EXPECT_TRUE(tm.auto_zoom);
	v.key(ui::UI_ZOOM_OUT);
	EXPECT_FALSE(tm.auto_zoom);
	// With zoom_frac set, zoom is the divisor: 2 means 1/2 here, while 8 without it means eight
	// times.
	EXPECT_TRUE(tm.zoom_frac);
	EXPECT_EQ(tm.zoom, 2);
	EXPECT_EQ(v.last_popup(), "Zoom = 1/2");
	// More presses than it takes to reach 1/8, so the last ones test the limit.
	for (int i = 0; i < 10; ++i)
		v.key(ui::UI_ZOOM_OUT);
	EXPECT_EQ(tm.zoom, 8);
	EXPECT_TRUE(tm.zoom_frac);
	// Even in single steps 1/8 to 8 is 14 presses, so the upper limit is tested too.
	for (int i = 0; i < 20; ++i)
		v.key(ui::UI_ZOOM_IN);
	EXPECT_EQ(tm.zoom, 8);
	EXPECT_FALSE(tm.zoom_frac);
	v.key(ui::UI_ZOOM_DEFAULT);
	EXPECT_TRUE(tm.auto_zoom);
	EXPECT_EQ(v.last_popup(), "Expand to fit");

	// categories
	v.key(ui::UI_PAGE_UP);
	EXPECT_EQ(tm.flags, ui_gfx_state::ALL_CATEGORIES);
	v.key(ui::UI_PAGE_DOWN);
	EXPECT_EQ(tm.flags, 0U);
	v.key(ui::UI_PAGE_UP);
	EXPECT_EQ(tm.flags, ui_gfx_state::ALL_CATEGORIES);
	EXPECT_EQ(v.last_popup(), "Category All");
	// The first press goes from all categories to 0 and the next 15 reach category 15. The 17th
	// must change nothing.
	for (int i = 0; i < 17; ++i)
		v.key(ui::UI_PAGE_DOWN);
	EXPECT_EQ(tm.flags, 15U);
	v.r.frame();
	EXPECT_NE(v.state().title.find(" CAT 15"), std::string::npos) << v.state().title;

	// left control steps 64 pixels and the offset wraps
	v.key(ui::UI_RIGHT);
	EXPECT_EQ(tm.xoffs, 8);
	// Back to 0, so that three steps of 64 give exactly 192.
	v.key(ui::UI_HOME);
	v.r.machine_key(ITEM_ID_LCONTROL);
	for (int i = 0; i < 3; ++i)
		v.key(ui::UI_RIGHT);
	EXPECT_EQ(tm.xoffs, 192);
	v.r.machine_key(ITEM_ID_LCONTROL, false);
	// Without the key the step is 8 again: 192 + 4 x 8 = 224.
	for (int i = 0; i < 4; ++i)
		v.key(ui::UI_RIGHT);
	ASSERT_EQ(tm.xoffs, 224);
	v.r.machine_key(ITEM_ID_LCONTROL);
	v.key(ui::UI_RIGHT);
	EXPECT_EQ(tm.xoffs, 32) << "224 + 64 wraps past 256";
	v.r.machine_key(ITEM_ID_LCONTROL, false);
	// With left shift the step is a single pixel.
	v.r.machine_key(ITEM_ID_LSHIFT);
	v.key(ui::UI_DOWN);
	EXPECT_EQ(tm.yoffs, 1);
	// The first press returns from 1 to 0, the second wraps to the last of the 256 lines.
	v.key(ui::UI_UP);
	v.key(ui::UI_UP);
	EXPECT_EQ(tm.yoffs, 255);
}

TEST(GraphicsViewer, CancelResumesOnlyARunningMachine)
{
	{
		// Each case has a block of its own, so the first machine is gone before the second one
		// starts.
		viewer_rig v(kind::PALETTE_ONLY);
		ASSERT_FALSE(v.r.machine().paused());
		v.show();
		// the viewer pauses what runs, and its pause key toggles
		EXPECT_TRUE(v.r.machine().paused());
		v.key(ui::UI_PAUSE);
		EXPECT_FALSE(v.r.machine().paused());
		v.key(ui::UI_PAUSE);
		EXPECT_TRUE(v.r.machine().paused());
		v.key(ui::UI_CANCEL);
		EXPECT_FALSE(v.open());
		EXPECT_FALSE(v.r.machine().paused());
	}
	{
		viewer_rig v(kind::PALETTE_ONLY);
		// Paused before the viewer opens, so the pause is not the viewer's to undo on cancel.
		v.r.machine().pause();
		v.show();
		ASSERT_TRUE(v.open());
		v.key(ui::UI_CANCEL);
		EXPECT_FALSE(v.open());
		EXPECT_TRUE(v.r.machine().paused());
	}
}

TEST(GraphicsViewer, NothingToShowClosesAtOnce)
{
	viewer_rig v(kind::NOTHING);
	ASSERT_FALSE(v.r.machine().paused());
	v.show();
	EXPECT_FALSE(v.open());
	EXPECT_FALSE(ui_gfx_is_relevant(v.r.machine()));
	// Closing by itself must not leave a pause behind either.
	EXPECT_FALSE(v.r.machine().paused());
}

TEST(GraphicsViewer, KeepsEightGraphicsDevices)
{
	viewer_rig v(kind::MANY);
	v.show();
	ASSERT_TRUE(v.open());
	EXPECT_EQ(v.state().gfxset.devcount, 8);
	EXPECT_STREQ(v.state().gfxset.devices[7].interface->device().tag(), ":gfxsrc7");
	// the last set of the last device kept is as far as the sets go
	v.key(ui::UI_SELECT);
	// Eight devices with two sets each are 16 sets, 15 presses apart. The surplus presses show
	// that the end neither wraps nor runs past.
	for (int i = 0; i < 20; ++i)
		v.key(ui::UI_NEXT_GROUP);
	EXPECT_EQ(v.state().gfxset.devindex, 7);
	EXPECT_EQ(v.state().gfxset.set, 1);
}
