// Screens on a started machine: configuration and its checks, raster timing,
// the beam, partial updates, vertical blank, reconfiguration, the hand-over
// to the renderer, readback and saved state.
#include "emu/video/screen.h"

#include "emu/alloc_counter.h"

#include "emu/emu_exception.h"
#include "emu/machine/schedule.h"
#include "emu/render.h"
#include "emu/state/save.h"
#include "emu/state/save_fixture.h"
#include "emu/state/save_machine_fixture.h"
#include "emu/validity/validity.h"
#include "emu/video/palette_interface.h"
#include "emu/video/video.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using savetest::machine_rig;

namespace {

// The owner's side of a screen: draws a colour into every clip it is given
// and writes down what it saw.
class screen_probe : public devtest::test_device
{
public:
	screen_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	std::uint32_t update_rgb32(screen_device &screen, bitmap_rgb32 &bitmap, const rectangle &clip)
	{
		clips.push_back(clip);
		clip_beams.push_back(screen.vpos());
		bitmap.fill(colour, clip);
		return flags;
	}
	std::uint32_t update_ind16(screen_device &, bitmap_ind16 &bitmap, const rectangle &clip)
	{
		clips.push_back(clip);
		bitmap.fill(std::uint16_t(colour), clip);
		return flags;
	}
	void vblank_line(int state) { events.push_back("line " + std::to_string(state)); }
	void scanline(std::uint32_t line)
	{
		lines.push_back(int(line));
		beam_lines.push_back(screen->vpos());
		beam_columns.push_back(screen->hpos());
		line_times.push_back(screen->machine().scheduler().time());
	}
	void on_vblank(screen_device &, bool state) { events.push_back(state ? "begin" : "end"); }

	screen_device *screen = nullptr;
	std::uint32_t colour = 0xff102030;
	std::uint32_t flags = 0;
	std::vector<rectangle> clips;
	std::vector<int> clip_beams; // the beam's line at each RGB clip
	std::vector<std::string> events;
	std::vector<int> lines;
	std::vector<int> beam_lines;
	std::vector<int> beam_columns;
	std::vector<attotime> line_times;
};

class probe_palette : public devtest::test_device, public device_palette_interface
{
public:
	probe_palette(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	std::uint32_t palette_entries() const noexcept override { return 8; }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(SCREEN_TEST_PROBE, screen_probe, "screen_test_probe", "Screen Test Probe")
DEFINE_DEVICE_TYPE(SCREEN_TEST_PALETTE, probe_palette, "screen_test_palette", "Screen Test Palette")

namespace {

screen_probe::screen_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, SCREEN_TEST_PROBE, tag, owner, clock)
{
}

probe_palette::probe_palette(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, SCREEN_TEST_PALETTE, tag, owner, clock),
	device_palette_interface(mconfig, *this)
{
}

// The PAL CD-i screen: 14.976 MHz, 960 x 312, columns 0-767, lines 32-311.
constexpr attoseconds_t PAL_FRAME = 19'999'999'999'848'960;
constexpr attoseconds_t PAL_LINE = 64'102'564'102'080;
constexpr attoseconds_t PAL_PIXEL = 66'773'504'273;
// 59.94 Hz, within the refresh rate's reach of 50 Hz
constexpr attoseconds_t NTSC_FRAME = 16'683'350'016'683'350;

void pal_screen(screen_device &screen)
{
	screen.set_raw_timing(14'976'000, 960, 0, 768, 312, 32, 312);
	screen.set_screen_update("probe", &screen_probe::update_rgb32, "screen_probe::update_rgb32");
}

// the geometry and timing pal_screen configures
void expect_pal_timing(const screen_device &screen)
{
	EXPECT_EQ(screen.width(), 960);
	EXPECT_EQ(screen.height(), 312);
	EXPECT_EQ(screen.visible_area(), rectangle(0, 767, 32, 311));
	EXPECT_EQ(screen.frame_attoseconds(), PAL_FRAME);
	EXPECT_EQ(screen.scan_attoseconds(), PAL_LINE);
	EXPECT_EQ(screen.pixel_attoseconds(), PAL_PIXEL);
	EXPECT_EQ(screen.vblank_attoseconds(), 32 * PAL_LINE);
}

using setup_func = std::function<void (machine_config &, screen_device &)>;

// what the next machine's configuration does with its screens
setup_func g_setup;
int g_screens = 1;

void screen_machine(machine_config &config, device_t &)
{
	config.device_add("probe", SCREEN_TEST_PROBE, 0);
	config.device_add("palette", SCREEN_TEST_PALETTE, 0);
	for (int i = 0; i < g_screens; i++)
	{
		screen_device &screen = *config.device_add(i ? "screen2" : "screen", SCREEN, SCREEN_TYPE_RASTER);
		g_setup(config, screen);
	}
}

attotime at(attoseconds_t attos) { return attotime(0, attos); }

class Screen : public ::testing::Test
{
protected:
	void start(setup_func setup, int screens = 1)
	{
		g_setup = std::move(setup);
		g_screens = screens;
		rig = std::make_unique<machine_rig>(&screen_machine, 0);
		ASSERT_TRUE(rig->start());
		scr = &rig->device<screen_device>("screen");
		prb = &rig->device<screen_probe>("probe");
		prb->screen = scr;
	}

	device_scheduler &sched() { return rig->machine->scheduler(); }
	attotime now() { return sched().time(); }

	void run_to(const attotime &when)
	{
		if (when > now())
			sched().timer_set(when - now(), rig->t.root(), 0, 0, nullptr);
		while (now() < when)
			sched().timeslice();
	}
	// to the start of the next vertical blank
	void next_vblank()
	{
		const attotime start = scr->vblank_start_time();
		while (scr->vblank_start_time() == start)
			sched().timeslice();
		ASSERT_EQ(now(), scr->vblank_start_time());
	}

	std::unique_ptr<machine_rig> rig;
	screen_device *scr = nullptr;
	screen_probe *prb = nullptr;
};


//**************************************************************************
//  configuration
//**************************************************************************

TEST(ScreenConfig, ValidityFindings)
{
	const auto rgb = [] (screen_device &, bitmap_rgb32 &, const rectangle &) -> std::uint32_t { return 0; };
	const auto ind = [] (screen_device &, bitmap_ind16 &, const rectangle &) -> std::uint32_t { return 0; };
	struct row
	{
		const char *what;
		std::function<void (screen_device &)> setup;
		std::vector<std::string> errors;
		std::vector<std::string> warnings;
	};
	const row rows[] = {
		{ "clean", [&] (screen_device &s) { s.set_refresh_hz(60).set_screen_update(rgb, "rgb"); }, {}, {} },
		{ "nothing set", [] (screen_device &) {}, { "Missing SCREEN_UPDATE function\n", "Invalid (under 1Hz) refresh rate\n" }, {} },
		{ "no size", [&] (screen_device &s) { s.set_refresh_hz(60).set_screen_update(rgb, "rgb").set_screen_size(0, 100); },
				{ "Invalid display dimensions\n", "Invalid display area\n" }, {} },
		{ "area past the size", [&] (screen_device &s) { s.set_refresh_hz(60).set_screen_update(rgb, "rgb").set_visible_area_config(0, 100, 0, 99); },
				{ "Invalid display area\n" }, {} },
		{ "area upside down", [&] (screen_device &s) { s.set_refresh_hz(60).set_screen_update(rgb, "rgb").set_visible_area_config(0, 99, 50, 49); },
				{ "Invalid display area\n" }, {} },
		{ "variable-width vector", [] (screen_device &s) { s.set_type(SCREEN_TYPE_VECTOR).set_refresh_hz(60).set_video_attributes(video_attr_variable_width); },
				{ "Non-raster display cannot have a variable width\n" }, {} },
		{ "exactly 1 Hz", [&] (screen_device &s) { s.set_refresh_period(ATTOSECONDS_PER_SECOND).set_screen_update(rgb, "rgb"); }, {}, {} },
		{ "under 1 Hz", [&] (screen_device &s) { s.set_refresh_period(ATTOSECONDS_PER_SECOND + 1).set_screen_update(rgb, "rgb"); },
				{ "Invalid (under 1Hz) refresh rate\n" }, {} },
		{ "indexed without palette", [&] (screen_device &s) { s.set_refresh_hz(60).set_screen_update(ind, "ind"); },
				{ "Screen does not have palette defined\n" }, {} },
		{ "indexed, palette missing", [&] (screen_device &s) { s.set_refresh_hz(60).set_screen_update(ind, "ind").set_palette_tag("nopal"); },
				{ "Screen references non-existent palette tag nopal\n" }, {} },
		{ "indexed with palette", [&] (screen_device &s) { s.set_refresh_hz(60).set_screen_update(ind, "ind").set_palette_tag("^palette"); }, {}, {} },
		{ "RGB, palette missing", [&] (screen_device &s) { s.set_refresh_hz(60).set_screen_update(rgb, "rgb").set_palette_tag("nopal"); },
				{ "Screen references non-existent palette tag nopal\n" }, { "Screen does not need palette defined\n" } },
		{ "RGB with palette", [&] (screen_device &s) { s.set_refresh_hz(60).set_screen_update(rgb, "rgb").set_palette_tag("^palette"); },
				{}, { "Screen does not need palette defined\n" } },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		devtest::tree t;
		t.add<probe_palette>(t.root(), "palette");
		screen_device &screen = t.add<screen_device>(t.root(), "screen");
		r.setup(screen);
		devtest::capture_output out;
		validity_checker checker(t.options);
		screen.config_complete();
		screen.findit(&checker);
		screen.validity_check(checker);
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), r.errors);
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING), r.warnings);
	}
}

TEST(ScreenConfig, UpdateCallbackFollowsTheSignature)
{
	devtest::tree t;
	screen_device &screen = t.add<screen_device>(t.root(), "screen");
	screen.set_screen_update([] (screen_device &, bitmap_ind16 &, const rectangle &) -> std::uint32_t { return 0; }, "ind");
	EXPECT_FALSE(screen.screen_update_ind16().isnull());
	EXPECT_TRUE(screen.screen_update_rgb32().isnull());
	// a later binding of the other kind replaces it
	screen.set_screen_update([] (screen_device &, bitmap_rgb32 &, const rectangle &) -> std::uint32_t { return 0; }, "rgb");
	EXPECT_TRUE(screen.screen_update_ind16().isnull());
	EXPECT_STREQ(screen.screen_update_rgb32().name(), "rgb");
}

TEST(ScreenConfig, RawTimingSetsEverything)
{
	devtest::tree t;
	screen_device &screen = t.add<screen_device>(t.root(), "screen");
	EXPECT_EQ(screen.width(), 100);
	EXPECT_EQ(screen.visible_area(), rectangle(0, 99, 0, 99));
	EXPECT_EQ(screen.screen_type(), SCREEN_TYPE_RASTER);
	pal_screen(screen);
	EXPECT_EQ(screen.clock(), 14'976'000u);
	EXPECT_EQ(screen.refresh_attoseconds(), PAL_FRAME);
	EXPECT_EQ(screen.configured_vblank_time(), PAL_FRAME / 312 * 32);
	EXPECT_FALSE(screen.vblank_time_given());
	EXPECT_EQ(screen.width(), 960);
	EXPECT_EQ(screen.height(), 312);
	EXPECT_EQ(screen.visible_area(), rectangle(0, 767, 32, 311));
	screen.set_refresh_hz(50.0);
	EXPECT_EQ(screen.refresh_attoseconds(), 20'000'000'000'000'000);
}

TEST(ScreenConfig, PhysicalAspect)
{
	struct row { screen_type_enum type; std::pair<unsigned, unsigned> config; rectangle area; std::pair<unsigned, unsigned> expected; };
	const row rows[] = {
		{ SCREEN_TYPE_RASTER, { 0, 0 }, rectangle(0, 99, 0, 99), { 4, 3 } },
		{ SCREEN_TYPE_VECTOR, { 0, 0 }, rectangle(0, 99, 0, 99), { 4, 3 } },
		{ SCREEN_TYPE_LCD, { 0, 0 }, rectangle(0, 191, 0, 21), { 96, 11 } },
		{ SCREEN_TYPE_SVG, { 0, 0 }, rectangle(0, 63, 0, 47), { 4, 3 } },
		{ SCREEN_TYPE_RASTER, { 8, 6 }, rectangle(0, 99, 0, 99), { 4, 3 } },
		{ SCREEN_TYPE_RASTER, { 0, 5 }, rectangle(0, 99, 0, 99), { 4, 3 } },
		{ SCREEN_TYPE_RASTER, { ~0U, ~0U }, rectangle(0, 319, 0, 199), { 8, 5 } },
	};
	for (const row &r : rows)
	{
		devtest::tree t;
		screen_device &screen = t.add<screen_device>(t.root(), "screen");
		screen.set_type(r.type).set_physical_aspect(r.config.first, r.config.second);
		screen.set_screen_size(320, 200).set_visible_area_config(r.area.min_x, r.area.max_x, r.area.min_y, r.area.max_y);
		EXPECT_EQ(screen.physical_aspect(), r.expected) << int(r.type) << " " << r.config.first << ":" << r.config.second;
	}

	devtest::tree t;
	screen_device &bad = t.add<screen_device>(t.root(), "screen");
	bad.set_type(SCREEN_TYPE_INVALID);
	try
	{
		bad.physical_aspect();
		ADD_FAILURE() << "no error";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ(err.what(), ":screen: invalid screen type configured\n");
	}
}

TEST(ScreenConfig, SystemOrientationComesOnTop)
{
	struct row { std::uint32_t system; int screen; int expected; };
	const row rows[] = {
		{ 0, ORIENTATION_FLIP_X, ORIENTATION_FLIP_X },
		{ ORIENTATION_FLIP_Y, ORIENTATION_FLIP_X, ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y },
		{ ORIENTATION_FLIP_X, ORIENTATION_FLIP_X, 0 },
		// a swapping system exchanges the screen's flips first
		{ ORIENTATION_SWAP_XY, ORIENTATION_FLIP_X, ORIENTATION_SWAP_XY | ORIENTATION_FLIP_Y },
		{ ORIENTATION_SWAP_XY | ORIENTATION_FLIP_X, ORIENTATION_FLIP_X, ORIENTATION_SWAP_XY | ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y },
	};
	for (const row &r : rows)
	{
		devtest::tree t(nullptr, r.system);
		screen_device &screen = t.add<screen_device>(t.root(), "screen");
		screen.set_orientation(r.screen);
		screen.config_complete();
		EXPECT_EQ(screen.orientation(), r.expected) << r.system << " " << r.screen;
	}
}

TEST(ScreenConfig, SvgScreenNeedsItsRegion)
{
	devtest::tree t;
	screen_device &screen = t.add<screen_device>(t.root(), "screen");
	screen.set_type(SCREEN_TYPE_SVG).set_refresh_hz(60);
	running_machine machine(t.config);
	screen.set_machine(machine);
	screen.config_complete();
	screen.resolve_post_map();
	try
	{
		screen.start();
		ADD_FAILURE() << "started";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ(err.what(), ":screen: SVG region \"\" does not exist\n");
	}
}


//**************************************************************************
//  timing and the beam
//**************************************************************************

TEST_F(Screen, RasterTiming)
{
	struct row
	{
		const char *what;
		std::function<void (screen_device &)> setup;
		attoseconds_t frame, line, pixel, vblank;
	};
	const row rows[] = {
		{ "raw PAL", pal_screen, PAL_FRAME, PAL_LINE, PAL_PIXEL, 32 * PAL_LINE },
		{ "50 Hz, 80 of 100 lines shown", [] (screen_device &s) {
				s.set_refresh_hz(50).set_screen_size(200, 100).set_visible_area_config(0, 199, 10, 89);
			}, 20'000'000'000'000'000, 200'000'000'000'000, 1'000'000'000'000, 20 * 200'000'000'000'000 },
		{ "period with its own blank", [] (screen_device &s) {
				s.set_refresh_period(10'000'000'000'000'000).set_vblank_time(1'234'567).set_screen_size(100, 50).set_visible_area_config(0, 99, 0, 39);
			}, 10'000'000'000'000'000, 200'000'000'000'000, 2'000'000'000'000, 1'234'567 },
		{ "nothing configured keeps 1/60 s", [] (screen_device &) {},
				16'666'666'666'666'666, 166'666'666'666'666, 1'666'666'666'666, 0 },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		start([&] (machine_config &, screen_device &s) {
			s.set_screen_update("probe", &screen_probe::update_rgb32, "screen_probe::update_rgb32");
			r.setup(s);
		});
		EXPECT_EQ(scr->frame_attoseconds(), r.frame);
		EXPECT_EQ(scr->frame_period(), at(r.frame));
		EXPECT_EQ(scr->scan_attoseconds(), r.line);
		EXPECT_EQ(scr->pixel_attoseconds(), r.pixel);
		EXPECT_EQ(scr->vblank_attoseconds(), r.vblank);

		// one frame from blank to blank, the blank as long as its period
		next_vblank();
		const attotime first = now();
		EXPECT_EQ(scr->vblank_end_time(), first + at(r.vblank));
		next_vblank();
		EXPECT_EQ(now() - first, at(r.frame));
	}
}

TEST_F(Screen, BeamPosition)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	next_vblank();
	const attotime blank = now();
	// the blank starts below the last visible line, which on this screen is line 0
	EXPECT_EQ(scr->vpos(), 0);
	EXPECT_EQ(scr->hpos(), 0);
	EXPECT_TRUE(scr->vblank());

	struct row { attoseconds_t offset; int vpos; int hpos; bool vblank; };
	const row rows[] = {
		// half a pixel on, the beam counts as the next pixel
		{ PAL_PIXEL / 2, 0, 0, true },
		{ PAL_PIXEL - PAL_PIXEL / 2, 0, 1, true },
		{ 10 * PAL_PIXEL, 0, 10, true },
		{ 31 * PAL_LINE + 959 * PAL_PIXEL, 31, 959, true },
		{ 32 * PAL_LINE, 32, 0, false },
		{ 100 * PAL_LINE + 500 * PAL_PIXEL, 100, 500, false },
		{ 311 * PAL_LINE + 767 * PAL_PIXEL, 311, 767, false },
	};
	for (const row &r : rows)
	{
		run_to(blank + at(r.offset));
		EXPECT_EQ(scr->vpos(), r.vpos) << r.offset;
		EXPECT_EQ(scr->hpos(), r.hpos) << r.offset;
		EXPECT_EQ(scr->vblank(), r.vblank) << r.offset;
	}
}

TEST_F(Screen, TimeUntilPosition)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	next_vblank();
	const attotime blank = now();
	struct row { attoseconds_t offset; int vpos; int hpos; attoseconds_t expected; };
	const row rows[] = {
		{ 0, 100, 0, 100 * PAL_LINE },
		{ 0, 0, 10, 10 * PAL_PIXEL },
		// the position the beam is at is the next frame's
		{ 0, 0, 0, PAL_FRAME },
		{ 50 * PAL_LINE, 40, 0, PAL_FRAME - 10 * PAL_LINE },
		{ 50 * PAL_LINE, 50, 3, 3 * PAL_PIXEL },
		{ 50 * PAL_LINE + PAL_PIXEL / 2, 50, 0, PAL_FRAME - PAL_PIXEL / 2 },
		// within half a pixel the beam is there already
		{ 50 * PAL_LINE + 3 * PAL_PIXEL - 10, 50, 3, PAL_FRAME + 10 },
	};
	for (const row &r : rows)
	{
		run_to(blank + at(r.offset));
		EXPECT_EQ(scr->time_until_pos(r.vpos, r.hpos), at(r.expected)) << r.offset << " " << r.vpos << "," << r.hpos;
	}

	// the end of this blank has gone: the next one's
	EXPECT_EQ(scr->time_until_vblank_end(), blank + at(PAL_FRAME + 32 * PAL_LINE) - now());
}

TEST_F(Screen, ResetOriginMovesTheBeam)
{
	// 100 lines of 200 pixels, the blank on lines 80-99
	constexpr attoseconds_t line = 200'000'000'000'000, pixel = 1'000'000'000'000;
	start([] (machine_config &, screen_device &s) {
		s.set_screen_update("probe", &screen_probe::update_rgb32, "screen_probe::update_rgb32");
		s.set_refresh_hz(50).set_screen_size(200, 100).set_visible_area_config(0, 199, 0, 79);
	});
	next_vblank();
	run_to(now() + at(7 * line));
	scr->update_partial(30);
	scr->reset_origin(50, 20);
	EXPECT_EQ(scr->vpos(), 50);
	EXPECT_EQ(scr->hpos(), 20);
	EXPECT_FALSE(scr->vblank());
	// the frame end drew the whole visible area; only the origin itself starts a frame's drawing
	EXPECT_EQ(scr->last_partial_scan(), 80);
	// the blank comes when the beam reaches the bottom again
	const attotime expected = now() + at(30 * line - 20 * pixel);
	next_vblank();
	EXPECT_EQ(now(), expected);

	// the top of the frame: drawing starts again
	run_to(now() + at(3 * line));
	scr->update_partial(10);
	scr->reset_origin(0, 0);
	EXPECT_EQ(scr->vpos(), 0);
	EXPECT_EQ(scr->last_partial_scan(), 0);
	// the start of the blank: it begins at once
	scr->reset_origin(80, 0);
	EXPECT_EQ(scr->vblank_start_time(), now());
	EXPECT_TRUE(scr->vblank());
}


//**************************************************************************
//  partial updates
//**************************************************************************

TEST_F(Screen, UpdatePartialDrawsEachRangeOnce)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	next_vblank();
	prb->clips.clear();
	EXPECT_EQ(scr->last_partial_scan(), 0);

	// above the visible area there is nothing to draw
	EXPECT_FALSE(scr->update_partial(10));
	EXPECT_EQ(scr->last_partial_scan(), 0);
	EXPECT_TRUE(scr->update_partial(100));
	EXPECT_EQ(scr->last_partial_scan(), 101);
	EXPECT_FALSE(scr->update_partial(100));
	EXPECT_FALSE(scr->update_partial(50));
	EXPECT_TRUE(scr->update_partial(400));
	EXPECT_EQ(prb->clips, (std::vector<rectangle>{ rectangle(0, 767, 32, 100), rectangle(0, 767, 101, 311) }));
	EXPECT_EQ(scr->partial_update_count(), 2u);
	EXPECT_EQ(scr->drawing_bitmap().width(), 960);
	EXPECT_EQ(static_cast<bitmap_rgb32 &>(scr->drawing_bitmap()).pix(101, 767), 0xff102030u);
	EXPECT_EQ(static_cast<bitmap_rgb32 &>(scr->drawing_bitmap()).pix(101, 768), 0u);

	// line 0 of the next frame starts the bookkeeping again
	next_vblank();
	EXPECT_EQ(scr->last_partial_scan(), 0);
	EXPECT_EQ(scr->partial_update_count(), 0u);
	EXPECT_EQ(scr->partial_scan_column(), -1);
}

TEST_F(Screen, SkippedFramesAreNotDrawn)
{
	struct row { std::uint32_t attributes; bool drawn; };
	for (const row &r : { row{ 0, false }, row{ video_attr_always_update, true } })
	{
		start([&] (machine_config &, screen_device &s) { pal_screen(s); s.set_video_attributes(r.attributes); });
		next_vblank();
		rig->machine->video().set_skip_this_frame(true);
		EXPECT_EQ(scr->update_partial(100), r.drawn);
		run_to(now() + at(120 * PAL_LINE));
		prb->clips.clear();
		scr->update_now();
		EXPECT_EQ(prb->clips.empty(), !r.drawn);
		// the next frame is drawn again
		rig->machine->video().set_skip_this_frame(false);
		EXPECT_TRUE(scr->update_partial(200));
	}
}

TEST_F(Screen, UpdateNowDrawsUpToTheBeam)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	next_vblank();
	const attotime blank = now();
	prb->clips.clear();

	struct step { int vpos; int hpos; std::vector<rectangle> clips; };
	const step steps[] = {
		// whole lines to the one above the beam, then the beam's line up to it
		{ 50, 100, { rectangle(0, 767, 32, 49), rectangle(0, 100, 50, 50) } },
		{ 50, 100, {} },
		{ 50, 300, { rectangle(101, 300, 50, 50) } },
		// the rest of the line drawn in part, the lines between, then the new one
		{ 52, 5, { rectangle(301, 767, 50, 50), rectangle(0, 767, 51, 51), rectangle(0, 5, 52, 52) } },
		// a beam right of the visible columns draws the line to its end
		{ 52, 900, { rectangle(6, 767, 52, 52) } },
		{ 53, 0, { rectangle(0, 0, 53, 53) } },
	};
	for (const step &s : steps)
	{
		run_to(blank + at(s.vpos * PAL_LINE + s.hpos * PAL_PIXEL));
		prb->clips.clear();
		scr->update_now();
		EXPECT_EQ(prb->clips, s.clips) << s.vpos << "," << s.hpos;
		EXPECT_EQ(scr->last_partial_scan(), s.vpos);
		EXPECT_EQ(scr->partial_scan_column(), s.hpos);
	}

	// the partly drawn line goes on with update_partial
	prb->clips.clear();
	EXPECT_TRUE(scr->update_partial(60));
	EXPECT_EQ(prb->clips, (std::vector<rectangle>{ rectangle(0, 767, 53, 60) }));
	EXPECT_EQ(scr->partial_scan_column(), -1);
}

TEST_F(Screen, ScanlineTimerVisitsEveryLine)
{
	start([] (machine_config &, screen_device &s) {
		pal_screen(s);
		s.set_video_attributes(video_attr_update_scanline);
		s.set_scanline_callback().set("probe", &screen_probe::scanline, "screen_probe::scanline");
	});
	const std::size_t first_frame = 312, later_frame = 280;
	while (prb->lines.size() < first_frame + 2 * later_frame)
		sched().timeslice();

	std::vector<int> expected;
	for (int line = 0; line < 312; line++)
		expected.push_back(line);
	for (int frame = 0; frame < 2; frame++)
		for (int line = 32; line < 312; line++)
			expected.push_back(line);
	expected.resize(prb->lines.size(), -1);
	EXPECT_EQ(prb->lines, expected);
	// called as the beam reaches the line
	EXPECT_EQ(prb->beam_lines, expected);

	// each visible line drawn on its own, once
	// after the start-up frame end drew the first frame whole
	std::vector<rectangle> lines{ rectangle(0, 767, 32, 311) };
	for (int frame = 0; frame < 3; frame++)
		for (int line = 32; line < 312; line++)
			lines.push_back(rectangle(0, 767, line, line));
	lines.resize(prb->clips.size());
	EXPECT_EQ(prb->clips, lines);
}

TEST_F(Screen, SteadyScanlineFramesAllocateNothing)
{
	start([] (machine_config &, screen_device &s) {
		pal_screen(s);
		s.set_video_attributes(video_attr_update_scanline | video_attr_always_update);
		s.set_scanline_callback().set("probe", &screen_probe::scanline, "screen_probe::scanline");
	});
	rig->machine->video().set_throttled(false);
	next_vblank();
	next_vblank();
	// room for what the probe writes down
	prb->lines.reserve(200'000);
	prb->beam_lines.reserve(200'000);
	prb->beam_columns.reserve(200'000);
	prb->line_times.reserve(200'000);
	prb->clips.reserve(200'000);
	prb->clip_beams.reserve(200'000);
	const std::uint64_t frames = scr->frame_number();
	alloc_counter::start();
	for (int frame = 0; frame < 100; frame++)
		next_vblank();
	const long allocations = alloc_counter::stop();
	EXPECT_EQ(allocations, 0);
	EXPECT_EQ(scr->frame_number(), frames + 100);
	EXPECT_GE(prb->lines.size(), 100U * 280U);
}


//**************************************************************************
//  vertical blank
//**************************************************************************

TEST_F(Screen, VblankCallbacksAndLine)
{
	start([] (machine_config &, screen_device &s) {
		pal_screen(s);
		s.set_screen_vblank_callback().set("probe", &screen_probe::vblank_line, "screen_probe::vblank_line");
	});
	scr->register_vblank_callback(vblank_state_delegate(&screen_probe::on_vblank, prb));
	next_vblank();
	const attotime blank = now();
	const std::uint64_t frames = scr->frame_number();
	const int updates = rig->machine->video().frame_update_calls();
	EXPECT_EQ(prb->events, (std::vector<std::string>{ "begin", "line 1" }));

	run_to(blank + at(32 * PAL_LINE - 1));
	EXPECT_EQ(scr->frame_number(), frames);
	run_to(blank + at(32 * PAL_LINE));
	EXPECT_EQ(prb->events, (std::vector<std::string>{ "begin", "line 1", "end", "line 0" }));
	EXPECT_EQ(scr->frame_number(), frames + 1);
	// the frame ended at the start of the blank
	EXPECT_EQ(rig->machine->video().frame_update_calls(), updates);
	EXPECT_TRUE(scr->is_primary_screen());
}

TEST_F(Screen, FrameUpdateAfterTheBlank)
{
	start([] (machine_config &, screen_device &s) {
		pal_screen(s);
		s.set_video_attributes(video_attr_update_after_vblank);
	});
	next_vblank();
	const int updates = rig->machine->video().frame_update_calls();
	run_to(now() + at(32 * PAL_LINE - 1));
	EXPECT_EQ(rig->machine->video().frame_update_calls(), updates);
	run_to(now() + at(1));
	EXPECT_EQ(rig->machine->video().frame_update_calls(), updates + 1);
}

TEST_F(Screen, ZeroBlankEndsAtOnce)
{
	start([] (machine_config &, screen_device &s) {
		pal_screen(s);
		s.set_vblank_time(0);
		s.set_screen_vblank_callback().set("probe", &screen_probe::vblank_line, "screen_probe::vblank_line");
	});
	scr->register_vblank_callback(vblank_state_delegate(&screen_probe::on_vblank, prb));
	const std::uint64_t frames = scr->frame_number();
	const int updates = rig->machine->video().frame_update_calls();
	scr->vblank_begin();
	EXPECT_EQ(prb->events, (std::vector<std::string>{ "begin", "line 1", "end", "line 0" }));
	EXPECT_EQ(scr->frame_number(), frames + 1);
	EXPECT_EQ(rig->machine->video().frame_update_calls(), updates + 1);
	EXPECT_FALSE(scr->vblank());
}

TEST_F(Screen, CallbackRegisteredOnce)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	screen_probe &other = *rig->t.root().subdevice<screen_probe>("probe");
	screen_probe second(rig->t.config, "second", &rig->t.root(), 0);
	const std::size_t before = scr->vblank_callback_count();
	scr->register_vblank_callback(vblank_state_delegate(&screen_probe::on_vblank, &other));
	scr->register_vblank_callback(vblank_state_delegate(&screen_probe::on_vblank, &other));
	EXPECT_EQ(scr->vblank_callback_count(), before + 1);
	// the same function on another object is another callback
	scr->register_vblank_callback(vblank_state_delegate(&screen_probe::on_vblank, &second));
	EXPECT_EQ(scr->vblank_callback_count(), before + 2);
	scr->vblank_begin();
	EXPECT_EQ(other.events, (std::vector<std::string>{ "begin" }));
	EXPECT_EQ(second.events, (std::vector<std::string>{ "begin" }));
}

TEST_F(Screen, OnlyTheFirstScreenEndsTheFrame)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); }, 2);
	screen_device &second = rig->device<screen_device>("screen2");
	EXPECT_TRUE(scr->is_primary_screen());
	EXPECT_FALSE(second.is_primary_screen());
	const int updates = rig->machine->video().frame_update_calls();
	second.vblank_begin();
	EXPECT_EQ(rig->machine->video().frame_update_calls(), updates);
	scr->vblank_begin();
	EXPECT_EQ(rig->machine->video().frame_update_calls(), updates + 1);
}


//**************************************************************************
//  reconfiguration
//**************************************************************************

TEST_F(Screen, ConfigureChangesGeometryAndTiming)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	next_vblank();
	const int speed_updates = rig->machine->video().refresh_speed_updates();
	run_to(now() + at(100 * PAL_LINE));
	scr->configure(640, 262, rectangle(0, 639, 22, 261), 16'683'350'016'683'350);
	EXPECT_EQ(scr->width(), 640);
	EXPECT_EQ(scr->height(), 262);
	EXPECT_EQ(scr->visible_area(), rectangle(0, 639, 22, 261));
	EXPECT_EQ(scr->frame_attoseconds(), 16'683'350'016'683'350);
	EXPECT_EQ(scr->scan_attoseconds(), 16'683'350'016'683'350 / 262);
	EXPECT_EQ(scr->pixel_attoseconds(), 16'683'350'016'683'350 / (262 * 640));
	EXPECT_EQ(scr->vblank_attoseconds(), 22 * (16'683'350'016'683'350 / 262));
	EXPECT_EQ(rig->machine->video().refresh_speed_updates(), speed_updates + 1);
	// the bitmaps keep their width of 960: only a larger size reallocates
	EXPECT_EQ(scr->drawing_bitmap().height(), 262);
	EXPECT_EQ(scr->priority().height(), 262);
	EXPECT_EQ(scr->max_width(), 960);

	scr->set_visible_area(0, 639, 30, 261);
	EXPECT_EQ(scr->visible_area(), rectangle(0, 639, 30, 261));
	EXPECT_EQ(scr->width(), 640);
}

TEST_F(Screen, ShorterFrameStartsTheBlankAtOnce)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	next_vblank();
	const attotime blank = now();
	run_to(blank + at(PAL_FRAME / 2));
	// half a PAL frame has passed: a third of one is over already
	scr->configure(960, 312, rectangle(0, 767, 32, 311), PAL_FRAME / 3);
	EXPECT_EQ(scr->vblank_start_time(), now());
}

TEST_F(Screen, LongerFrameWaitsForTheBottom)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	next_vblank();
	const attotime blank = now();
	run_to(blank + at(PAL_FRAME / 4));
	const attoseconds_t period = PAL_FRAME / 2;
	scr->configure(960, 312, rectangle(0, 767, 32, 311), period);
	EXPECT_EQ(scr->vblank_start_time(), blank);
	next_vblank();
	EXPECT_EQ(now(), blank + at(period));
}

TEST_F(Screen, ConfigureRefusesAnEmptyGeometry)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	scr->configure(0, 312, rectangle(0, 767, 32, 311), PAL_FRAME);
	EXPECT_EQ(scr->width(), 960);
	scr->configure(960, 312, rectangle(0, 767, 32, 311), 0);
	EXPECT_EQ(scr->frame_attoseconds(), PAL_FRAME);
	EXPECT_EQ(scr->vpos(), scr->vpos()); // the beam still answers
}


// A reconfigured screen whose blank starts at line 0 goes on drawing each
// line as the beam reaches it, however it was reconfigured. There the blank
// and the line-0 bookkeeping fall due together; were the bookkeeping to come
// first, the frame end would draw the whole frame at the blank, and every
// line of the next frame would find itself drawn already.
TEST_F(Screen, ReconfiguredScreenDrawsEachLineAsTheBeamReachesIt)
{
	// the refresh slider three steps up from 50 Hz
	const attoseconds_t faster = attoseconds_t(1e18 / (1e18 / double(PAL_FRAME) + 3.0));
	const rectangle visarea(0, 767, 32, 311);
	bool pending = false;
	const auto at_frame_end = [&] {
		pending = true;
		rig->machine->video().set_draw_user_interface([&] (running_machine &) {
			if (std::exchange(pending, false))
				scr->configure(960, 312, visarea, faster);
		});
		next_vblank();
		ASSERT_FALSE(pending);
	};
	struct way { const char *name; std::function<void ()> reconfigure; attoseconds_t period; };
	const way ways[] = {
		{ "at the frame end, as the refresh slider does", at_frame_end, faster },
		{ "as the blank starts, as the video chip does at line 0", [&] { scr->configure(960, 312, visarea, faster); }, faster },
		{ "in the middle of a frame", [&] {
			run_to(now() + at(100 * PAL_LINE));
			scr->configure(960, 312, visarea, faster);
			next_vblank();
		}, faster },
		{ "by a state taken after the slider's move, loaded at 50 Hz", [&] {
			at_frame_end();
			next_vblank();
			std::vector<std::uint8_t> blob(rig->machine->save().state_size());
			ASSERT_EQ(rig->machine->save().write_buffer(blob.data(), blob.size()), STATERR_NONE);
			scr->configure(960, 312, visarea, PAL_FRAME);
			next_vblank();
			next_vblank();
			ASSERT_EQ(rig->machine->save().read_buffer(blob.data(), blob.size()), STATERR_NONE);
			ASSERT_EQ(scr->frame_attoseconds(), faster);
		}, faster },
	};
	for (const way &w : ways)
	{
		SCOPED_TRACE(w.name);
		start([] (machine_config &, screen_device &s) {
			pal_screen(s);
			s.set_video_attributes(video_attr_update_scanline);
		});
		next_vblank();
		next_vblank();
		// each way ends at a frame's end: the frames after it are checked
		w.reconfigure();
		for (int frame = 0; frame < 3; frame++)
		{
			const attotime begin = now();
			prb->clips.clear();
			prb->clip_beams.clear();
			next_vblank();
			EXPECT_EQ(now() - begin, at(w.period)) << frame;
			int at_beam = 0;
			std::string others;
			for (std::size_t i = 0; i < prb->clips.size(); i++)
			{
				const rectangle &c = prb->clips[i];
				if (c == rectangle(0, 767, c.min_y, c.min_y) && prb->clip_beams[i] == c.min_y && c.min_y == 32 + at_beam)
					at_beam++;
				else
					others += " lines " + std::to_string(c.min_y) + "-" + std::to_string(c.max_y) + " at line "
							+ std::to_string(prb->clip_beams[i]);
			}
			EXPECT_EQ(at_beam, 280) << frame;
			EXPECT_EQ(others, "") << frame;
		}
	}
}


// From a reconfiguration on, at a frame's end or in the middle of one,
// faster or slower, each line gets its call and its drawing as the beam
// reaches it under the new timing: the lines the beam jumped past get theirs
// at once, no line comes twice, and every frame gets its bottom line.
TEST_F(Screen, LineCallsFollowTheBeamFromAReconfiguration)
{
	const rectangle visarea(0, 767, 32, 311);
	// the refresh slider's period for a rate moved by the given Hz
	const auto moved = [] (double hz) { return attoseconds_t(1e18 / (1e18 / double(PAL_FRAME) + hz)); };
	struct way
	{
		const char *name;
		int line;            // the beam's line at the move; -1: inside the frame update
		attoseconds_t period;
		std::size_t at_once; // the lines the beam jumped past
	};
	const way ways[] = {
		{ "3 Hz faster at a frame's end", -1, moved(3.0), 0 },
		{ "3 Hz slower at a frame's end", -1, moved(-3.0), 0 },
		// line 100 and a half: 106 and a half at 53 Hz
		{ "3 Hz faster in line 100", 100, moved(3.0), 6 },
		{ "3 Hz slower in line 100", 100, moved(-3.0), 0 },
		// line 290 and a half lies past the end of a 60 Hz frame
		{ "10 Hz faster in line 290", 290, moved(10.0), 21 },
	};
	// the frame update's hook outlives the move: its flag lives here
	bool pending = false;
	for (const way &w : ways)
	{
		SCOPED_TRACE(w.name);
		start([] (machine_config &, screen_device &s) {
			pal_screen(s);
			s.set_video_attributes(video_attr_update_scanline);
			s.set_scanline_callback().set("probe", &screen_probe::scanline, "screen_probe::scanline");
		});
		next_vblank();
		next_vblank();
		if (w.line < 0)
		{
			pending = true;
			rig->machine->video().set_draw_user_interface([&] (running_machine &) {
				if (std::exchange(pending, false))
					scr->configure(960, 312, visarea, w.period);
			});
			next_vblank();
			ASSERT_FALSE(pending);
		}
		const attotime blank = scr->vblank_start_time();
		if (w.line >= 0)
			run_to(now() + at(w.line * PAL_LINE + PAL_LINE / 2));
		const int last = prb->lines.back();
		ASSERT_EQ(last, w.line < 0 ? 311 : w.line);
		const std::size_t from = prb->lines.size();
		prb->clips.clear();
		const attotime move = now();
		if (w.line >= 0)
			scr->configure(960, 312, visarea, w.period);
		ASSERT_EQ(scr->frame_attoseconds(), w.period);
		// the rest of the frame of the move, unless the move ended it, and three more
		if (w.line >= 0 && scr->vblank_start_time() == blank)
			next_vblank();
		for (int frame = 0; frame < 3; frame++)
			next_vblank();

		// the lines in runs, "32-311 32-311", and the clips as lines where each is a row
		const auto runs = [] (const std::vector<int> &lines) {
			std::string text;
			for (std::size_t i = 0; i < lines.size(); i++)
			{
				std::size_t j = i;
				while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
					j++;
				text += (text.empty() ? "" : " ") + std::to_string(lines[i]) + (j > i ? "-" + std::to_string(lines[j]) : "");
				i = j;
			}
			return text;
		};
		std::vector<int> expected;
		for (int line = last + 1; last < 311 && line < 312; line++)
			expected.push_back(line);
		for (int frame = 0; frame < 3; frame++)
			for (int line = 32; line < 312; line++)
				expected.push_back(line);
		EXPECT_EQ(runs(std::vector<int>(prb->lines.begin() + std::ptrdiff_t(from), prb->lines.end())), runs(expected));
		std::vector<int> rows;
		for (const rectangle &c : prb->clips)
			rows.push_back((c.left() == 0 && c.right() == 767 && c.top() == c.bottom()) ? c.top() : -1);
		EXPECT_EQ(runs(rows), runs(expected));

		std::size_t at_once = 0;
		std::string off_beam;
		for (std::size_t i = from; i < prb->lines.size(); i++)
		{
			if (prb->line_times[i] == move)
				at_once++;
			else if (prb->beam_lines[i] != prb->lines[i] || prb->beam_columns[i] != 0)
				off_beam += " line " + std::to_string(prb->lines[i]) + " at " + std::to_string(prb->beam_lines[i]) + "," + std::to_string(prb->beam_columns[i]);
		}
		EXPECT_EQ(at_once, w.at_once);
		EXPECT_EQ(off_beam, "");
	}
}


//**************************************************************************
//  hand-over to the renderer
//**************************************************************************

TEST_F(Screen, QuadsHandOverChangedFrames)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	// the hand-over is driven by hand here, so the frame end must not do it too
	rig->machine->video().set_full_frame_end(false);
	render_texture *const tex0 = scr->texture(0);
	render_texture *const tex1 = scr->texture(1);
	ASSERT_NE(tex0, nullptr);
	ASSERT_NE(tex1, nullptr);
	EXPECT_EQ(tex0->id() & 1, 0u);
	EXPECT_EQ(tex1->id(), tex0->id() + 1);
	EXPECT_EQ(tex0->format(), TEXFORMAT_RGB32);

	next_vblank();
	scr->update_partial(311);
	EXPECT_EQ(scr->current_bitmap_index(), 0);
	bitmap_t *const drawn = &scr->drawing_bitmap();
	EXPECT_TRUE(scr->update_quads());
	EXPECT_EQ(tex0->bitmap(), drawn);
	EXPECT_EQ(tex0->sbounds(), rectangle(0, 767, 32, 311));
	EXPECT_EQ(scr->current_texture_index(), 0);
	EXPECT_EQ(scr->current_bitmap_index(), 1);
	const auto &items = scr->container().items();
	ASSERT_EQ(items.size(), 1u);
	EXPECT_EQ(items[0].texture, tex0);
	EXPECT_EQ(items[0].flags, 0x2000u);
	EXPECT_EQ(items[0].color.a, 1.0f);
	EXPECT_EQ(items[0].color.r, 1.0f);
	EXPECT_EQ(items[0].bounds.x0, 0.0f);
	EXPECT_EQ(items[0].bounds.y1, 1.0f);

	// nothing drawn: the same texture again, still one quad
	const int calls = tex0->set_bitmap_calls();
	EXPECT_FALSE(scr->update_quads());
	EXPECT_EQ(tex0->set_bitmap_calls(), calls);
	EXPECT_EQ(scr->current_bitmap_index(), 1);
	EXPECT_EQ(scr->container().items().size(), 1u);

	// a callback that says nothing changed hands nothing over
	next_vblank();
	prb->flags = 1;
	EXPECT_TRUE(scr->update_partial(311));
	EXPECT_FALSE(scr->update_quads());
	EXPECT_EQ(scr->current_texture_index(), 0);

	// the next frame goes to the other bitmap and texture
	next_vblank();
	prb->flags = 0;
	scr->update_partial(311);
	rig->machine->video().set_skip_this_frame(true);
	EXPECT_TRUE(scr->update_quads()); // drawn before the skip was decided, not handed over
	EXPECT_EQ(scr->current_texture_index(), 0);
	rig->machine->video().set_skip_this_frame(false);
	scr->update_partial(311);
	next_vblank();
	scr->update_partial(311);
	EXPECT_TRUE(scr->update_quads());
	EXPECT_EQ(scr->current_texture_index(), 1);
	EXPECT_EQ(scr->container().items()[0].texture, tex1);
}

TEST_F(Screen, QuadColourFollowsBrightness)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	struct row { int brightness; std::uint32_t colour; };
	for (const row &r : { row{ 255, 0xffffffffu }, row{ 128, 0xff808080u }, row{ 0, 0xff000000u } })
	{
		scr->set_brightness(std::uint8_t(r.brightness));
		scr->update_quads();
		ASSERT_EQ(scr->container().items().size(), 1u);
		const render_color c = scr->container().items()[0].color;
		EXPECT_EQ(std::uint32_t(rgb_t(std::uint8_t(c.a * 255.0f + 0.5f), std::uint8_t(c.r * 255.0f + 0.5f),
				std::uint8_t(c.g * 255.0f + 0.5f), std::uint8_t(c.b * 255.0f + 0.5f))), r.colour) << r.brightness;
	}
	scr->reset();
	EXPECT_EQ(scr->brightness(), 255);
}

TEST_F(Screen, NoQuadForScreensThatDrawThemselves)
{
	struct row { screen_type_enum type; std::uint32_t attributes; };
	for (const row &r : { row{ SCREEN_TYPE_VECTOR, 0 }, row{ SCREEN_TYPE_RASTER, video_attr_self_render } })
	{
		start([&] (machine_config &, screen_device &s) { pal_screen(s); s.set_type(r.type).set_video_attributes(r.attributes); });
		scr->container().add_quad(0, 0, 1, 1, rgb_t(0xff000000u), nullptr, 0);
		EXPECT_TRUE(scr->update_quads()); // the changed flag is still given and cleared
		EXPECT_FALSE(scr->update_quads());
		EXPECT_EQ(scr->container().items().size(), 1u);
		EXPECT_EQ(scr->container().items()[0].texture, nullptr);
	}
}

TEST_F(Screen, ContainerTakesTheConfiguredPosition)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); s.set_default_position(1.5f, 0.25f, 0.75f, -0.125f); });
	const render_container::user_settings &settings = scr->container().get_user_settings();
	EXPECT_EQ(settings.m_xscale, 1.5f);
	EXPECT_EQ(settings.m_xoffset, 0.25f);
	EXPECT_EQ(settings.m_yscale, 0.75f);
	EXPECT_EQ(settings.m_yoffset, -0.125f);
	EXPECT_EQ(settings.m_brightness, 1.0f);
}

TEST_F(Screen, StopFreesTheTextures)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	const int live = rig->machine->render().live_textures();
	scr->stop();
	EXPECT_EQ(rig->machine->render().live_textures(), live - 2);
	EXPECT_EQ(scr->texture(0), nullptr);
}


//**************************************************************************
//  readback
//**************************************************************************

TEST_F(Screen, PixelsOfTheBitmapBeingDrawn)
{
	start([] (machine_config &, screen_device &s) {
		s.set_screen_update("probe", &screen_probe::update_rgb32, "screen_probe::update_rgb32");
		s.set_refresh_hz(60).set_screen_size(8, 6).set_visible_area_config(1, 4, 2, 3);
	});
	next_vblank();
	// the frame end drew and handed over that frame; draw into the next one
	prb->clips.clear();
	run_to(now() + at(ATTOSECONDS_PER_SECOND / 120));
	scr->update_partial(5);
	EXPECT_EQ(prb->clips, (std::vector<rectangle>{ rectangle(1, 4, 2, 3) }));
	EXPECT_EQ(scr->pixel(1, 2), 0xff102030u);
	EXPECT_EQ(scr->pixel(0, 2), 0u);
	EXPECT_EQ(scr->pixel(-1, 0), 0u);
	EXPECT_EQ(scr->pixel(8, 0), 0u);
	EXPECT_EQ(scr->pixel(0, 6), 0u);

	std::vector<std::uint32_t> buffer(8, 1u);
	scr->pixels(buffer.data());
	EXPECT_EQ(buffer, std::vector<std::uint32_t>(8, 0xff102030u));
}

TEST_F(Screen, IndexedScreenReadsThroughItsPalette)
{
	start([] (machine_config &, screen_device &s) {
		s.set_screen_update("probe", &screen_probe::update_ind16, "screen_probe::update_ind16");
		s.set_palette_tag("palette");
		s.set_refresh_hz(60).set_screen_size(8, 6).set_visible_area_config(0, 7, 0, 5);
	});
	probe_palette &pal = rig->device<probe_palette>("palette");
	EXPECT_EQ(pal.format(), BITMAP_FORMAT_IND16);
	EXPECT_EQ(scr->format(), BITMAP_FORMAT_IND16);
	EXPECT_EQ(scr->texture(0)->format(), TEXFORMAT_PALETTE16);
	EXPECT_EQ(scr->drawing_bitmap().palette(), pal.palette());
	pal.set_pen_color(3, rgb_t(0x11, 0x22, 0x33));
	prb->colour = 3;
	next_vblank();
	scr->update_partial(5);
	EXPECT_EQ(scr->pixel(4, 4), 0xff112233u);
	EXPECT_EQ(scr->pixel(8, 4), 0u);
}

TEST_F(Screen, VariableWidthLines)
{
	start([] (machine_config &, screen_device &s) {
		s.set_screen_update("probe", &screen_probe::update_rgb32, "screen_probe::update_rgb32");
		s.set_refresh_hz(60).set_screen_size(8, 4).set_visible_area_config(0, 7, 1, 3);
		s.set_video_attributes(video_attr_variable_width);
	});
	ASSERT_NE(scr->scan_bitmap(3), nullptr);
	EXPECT_EQ(scr->scan_bitmap(4), nullptr);
	// lines are as wide as the widest the screen has ever been, at least 100
	EXPECT_EQ(scr->scan_bitmap(3)->width(), 100);
	EXPECT_EQ(scr->scan_width(3), 100);
	EXPECT_EQ(scr->scan_bitmap(3)->height(), 1);

	next_vblank();
	// the frame end drew and handed over that frame; the next one starts at once
	prb->clips.clear();
	// one call per line, each into the line's own one-row bitmap
	EXPECT_TRUE(scr->update_partial(2));
	EXPECT_EQ(prb->clips, (std::vector<rectangle>{ rectangle(0, 7, 0, 0), rectangle(0, 7, 0, 0) }));
	EXPECT_EQ(scr->partial_update_count(), 2u);
	EXPECT_EQ(scr->pixel(5, 2), 0xff102030u);
	EXPECT_EQ(scr->pixel(5, 3), 0u);

	// the frame handed over is the one composited from the lines
	bitmap_rgb32 &handed = static_cast<bitmap_rgb32 &>(scr->drawing_bitmap());
	EXPECT_TRUE(scr->update_quads());
	EXPECT_EQ(scr->texture(scr->current_texture_index())->bitmap(), &handed);
	EXPECT_EQ(handed.pix(2, 7), 0xff102030u);
	EXPECT_EQ(handed.pix(3, 7), 0u);
}


//**************************************************************************
//  saved state
//**************************************************************************

TEST_F(Screen, SavedStateRoundTrip)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	std::vector<std::string> names;
	for (const save_manager::state_entry &entry : rig->machine->save().entries())
		if (entry.device == scr)
			names.push_back(entry.name);
	for (const char *name : { "m_width", "m_height", "m_visarea.min_x", "m_visarea.min_y", "m_visarea.max_x", "m_visarea.max_y",
			"m_last_partial_scan", "m_frame_period", "m_brightness", "m_scantime", "m_pixeltime", "m_vblank_period",
			"m_vblank_start_time.seconds", "m_vblank_start_time.attoseconds", "m_vblank_end_time.seconds",
			"m_vblank_end_time.attoseconds", "m_frame_number" })
		EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

	next_vblank();
	next_vblank();
	run_to(now() + at(40 * PAL_LINE));
	scr->update_partial(60);
	scr->set_brightness(99);
	const attotime blank = scr->vblank_start_time();
	const std::uint64_t frames = scr->frame_number();
	std::vector<std::uint8_t> blob(rig->machine->save().state_size());
	ASSERT_EQ(rig->machine->save().write_buffer(blob.data(), blob.size()), STATERR_NONE);

	scr->configure(640, 262, rectangle(0, 639, 22, 261), PAL_FRAME / 2);
	next_vblank();
	next_vblank();
	scr->set_brightness(255);
	ASSERT_NE(scr->frame_number(), frames);

	ASSERT_EQ(rig->machine->save().read_buffer(blob.data(), blob.size()), STATERR_NONE);
	expect_pal_timing(*scr);
	EXPECT_EQ(scr->vblank_start_time(), blank);
	EXPECT_EQ(scr->frame_number(), frames);
	EXPECT_EQ(scr->last_partial_scan(), 61);
	EXPECT_EQ(scr->brightness(), 99);
	// the bitmaps follow the restored size
	EXPECT_EQ(scr->drawing_bitmap().height(), 312);
	EXPECT_EQ(scr->priority().height(), 312);
	EXPECT_EQ(scr->vpos(), 40);
	// and the timers go on where they were
	next_vblank();
	EXPECT_EQ(now(), blank + at(PAL_FRAME));
}

// Where an item lies in a state of the buffer form, and its full name there.
std::size_t offset_of(const save_manager &save, const std::string &fullname)
{
	std::size_t offset = save_manager::HEADER_SIZE;
	for (const save_manager::state_entry &entry : save.entries())
	{
		if (entry.fullname == fullname)
			return offset;
		offset += std::size_t(entry.state_size());
	}
	throw std::runtime_error("no item " + fullname);
}

std::string fullname_of(const save_manager &save, const device_t *device, const char *name)
{
	const save_manager::state_entry *const entry = save.find_entry(device, name);
	if (!entry)
		throw std::runtime_error(std::string("no item ") + name);
	return entry->fullname;
}

// the visible area's name in a state: its four sides' without the side
std::string visarea_name(const save_manager &save, const device_t *device)
{
	const std::string side = fullname_of(save, device, "m_visarea.min_x");
	return side.substr(0, side.size() - std::strlen(".min_x"));
}

using savetest::peek;
using savetest::poke;

// A state whose geometry or timing would break the bitmaps or the beam
// arithmetic is refused by the screen's load check before anything changes,
// with one error line naming the item; the screen keeps what it had.
TEST_F(Screen, UnusableSavedGeometryIsRefused)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	bitmap_rgb32 own;
	scr->register_screen_bitmap(own);
	save_manager &save = rig->machine->save();
	const auto entry_of = [&] (const char *name) -> const save_manager::state_entry & {
		for (const save_manager::state_entry &entry : save.entries())
			if (entry.device == scr && entry.name == name)
				return entry;
		throw std::runtime_error(name);
	};
	const auto poke_item = [&] (const char *name, std::int64_t value) {
		const save_manager::state_entry &entry = entry_of(name);
		if (entry.valsize == 4)
		{
			const std::int32_t v = std::int32_t(value);
			std::memcpy(entry.address, &v, 4);
		}
		else
			std::memcpy(entry.address, &value, 8);
	};

	struct poked { const char *item; std::int64_t value; };
	const struct
	{
		std::vector<poked> pokes;
		const char *named;   // the item the refusal names; null: the state loads
	} cases[] = {
		{ { { "m_width", 0 } }, "m_width" }, { { { "m_width", 4097 } }, "m_width" }, { { { "m_height", 0 } }, "m_height" },
		{ { { "m_height", 5000 } }, "m_height" },
		{ { { "m_visarea.max_x", 640 } }, "m_visarea" }, { { { "m_visarea.min_y", -1 } }, "m_visarea" },
		{ { { "m_visarea.min_x", 700 } }, "m_visarea" },
		{ { { "m_frame_period", 0 } }, "m_frame_period" }, { { { "m_scantime", 0 } }, "m_scantime" },
		{ { { "m_pixeltime", -1 } }, "m_pixeltime" }, { { { "m_vblank_period", -1 } }, "m_vblank_period" },
		{ { { "m_last_partial_scan", 263 } }, "m_last_partial_scan" }, { { { "m_last_partial_scan", -1 } }, "m_last_partial_scan" },
		{ { { "m_last_partial_scan", 262 } }, nullptr }, { { { "m_vblank_period", 0 } }, nullptr },
		// the widest screen, with the pixel time its frame period makes
		{ { { "m_width", 4096 }, { "m_pixeltime", NTSC_FRAME / (262 * 4096) } }, nullptr },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.pokes[0].item + std::string("=") + std::to_string(c.pokes[0].value));
		// the state holds another geometry than the one in force, with items spoilt
		scr->configure(640, 262, rectangle(0, 639, 22, 261), NTSC_FRAME);
		for (const poked &p : c.pokes)
			poke_item(p.item, p.value);
		std::vector<std::uint8_t> blob(save.state_size());
		ASSERT_EQ(save.write_buffer(blob.data(), blob.size()), STATERR_NONE);
		scr->configure(960, 312, rectangle(0, 767, 32, 311), PAL_FRAME);
		std::vector<std::uint8_t> before(blob.size());
		ASSERT_EQ(save.write_buffer(before.data(), before.size()), STATERR_NONE);

		devtest::capture_output out;
		const save_error result = save.read_buffer(blob.data(), blob.size());
		// the postload repair is not reached: nothing is loaded or is kept
		EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_WARNING).empty());
		if (c.named)
		{
			EXPECT_EQ(result, STATERR_READ_ERROR);
			const auto errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
			ASSERT_EQ(errors.size(), 1u);
			EXPECT_EQ(errors[0], "Save state refused: " + save.refusal() + "\n");
			// the item by its name in the state ("m_visarea" for its four sides)
			const std::string named = std::string(c.named) == "m_visarea" ? visarea_name(save, scr) : fullname_of(save, scr, c.named);
			EXPECT_NE(save.refusal().find(named), std::string::npos) << save.refusal();
			EXPECT_TRUE(save.refused_by_check());
			expect_pal_timing(*scr);
			EXPECT_EQ(scr->drawing_bitmap().height(), 312);
			EXPECT_EQ(own.height(), 312);
			std::vector<std::uint8_t> after(blob.size());
			ASSERT_EQ(save.write_buffer(after.data(), after.size()), STATERR_NONE);
			EXPECT_TRUE(after == before) << "a refused state changed the machine";
		}
		else
		{
			EXPECT_EQ(result, STATERR_NONE) << save.refusal();
			EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
			EXPECT_EQ(scr->height(), 262);
			EXPECT_EQ(scr->frame_attoseconds(), NTSC_FRAME);
			EXPECT_EQ(scr->drawing_bitmap().height(), 262);
			// registered bitmaps follow the loaded size too
			EXPECT_EQ(own.height(), 262);
		}
	}
	// the beam still works out
	next_vblank();
	EXPECT_EQ(scr->vpos(), 0);
}

// A state with timing the screen could never have been configured to is
// refused before anything changes, in one error line naming the item: a
// frame period outside (0, 1 s] (2^63-1 attoseconds overflowed the beam's
// arithmetic, and the next frame never came) or outside the rates the
// refresh slider sets (a frame of a millisecond made the machine crawl and
// the host pace itself by 1000 Hz), scan, pixel or blank times
// its frame period does not make, blank times far from the base time, and
// no vertical-blank timer armed.
TEST_F(Screen, SavedTimingItCouldNotHaveIsRefused)
{
	start([] (machine_config &, screen_device &s) { pal_screen(s); });
	// past the slack a blank's start may lie behind the base time, unthrottled
	if (rig->machine->has_video())
		rig->machine->video().set_throttled(false);
	while (now() < attotime::from_seconds(device_scheduler::LOADED_TIME_SLACK_SECONDS + 1))
		sched().timeslice();
	run_to(now() + at(40 * PAL_LINE));
	save_manager &save = rig->machine->save();
	std::vector<std::uint8_t> good(save.state_size());
	ASSERT_EQ(save.write_buffer(good.data(), good.size()), STATERR_NONE);

	const auto item = [&] (const char *name) { return fullname_of(save, scr, name); };
	const auto at_item = [&] (const char *name) { return offset_of(save, item(name)); };
	const auto set_time = [&] (std::vector<std::uint8_t> &b, const char *name, const attotime &t) {
		poke(b, at_item((std::string(name) + ".seconds").c_str()), t.seconds());
		poke(b, at_item((std::string(name) + ".attoseconds").c_str()), t.attoseconds());
	};
	const attotime blank = scr->vblank_start_time();
	const attotime base = now();
	ASSERT_GT(base, blank);
	// the vertical-blank-begin timer's items
	std::string timer;
	for (const save_manager::state_entry &e : save.entries())
		if (e.device == scr && e.module == "timer" && e.tag == ":screen/0" && e.name == "m_enabled")
			timer = e.fullname.substr(0, e.fullname.rfind('/'));
	ASSERT_FALSE(timer.empty());

	using edit = std::function<void (std::vector<std::uint8_t> &)>;
	struct row
	{
		const char *what;
		edit change;
		std::string reason; // part of the refusal
	};
	const std::string period = item("m_frame_period");
	// an attotime's name without its half
	const auto time_name = [&] (const char *name) {
		const std::string half = item((std::string(name) + ".seconds").c_str());
		return half.substr(0, half.size() - std::strlen(".seconds"));
	};
	const std::string start_name = time_name("m_vblank_start_time"), end_name = time_name("m_vblank_end_time");
	// a frame period with the scan and pixel times it makes
	const auto timing = [&] (std::vector<std::uint8_t> &b, attoseconds_t frame) {
		poke(b, at_item("m_frame_period"), frame);
		poke(b, at_item("m_scantime"), std::max<attoseconds_t>(frame / 312, 1));
		poke(b, at_item("m_pixeltime"), std::max<attoseconds_t>(frame / (312 * 960), 1));
	};
	const row rows[] = {
		{ "frame period 2^63-1", [&] (auto &b) { poke(b, at_item("m_frame_period"), std::numeric_limits<attoseconds_t>::max()); },
			"its frame period " + period + " is 9223372036854775807 attoseconds, which no screen can be configured to" },
		{ "frame period 0", [&] (auto &b) { poke(b, at_item("m_frame_period"), attoseconds_t(0)); },
			"its frame period " + period + " is 0 attoseconds" },
		{ "frame period one attosecond over a second", [&] (auto &b) { poke(b, at_item("m_frame_period"), ATTOSECONDS_PER_SECOND + 1); },
			"its frame period " + period + " is 1000000000000000001 attoseconds" },
		// within (0, 1 s], outside what the refresh slider sets: 40 to 60 Hz
		{ "a frame of a millisecond", [&] (auto &b) { timing(b, ATTOSECONDS_PER_MILLISECOND); },
			"its frame period " + period + " is 1000000000000000 attoseconds (1000.000 Hz), outside the 40.000 to 60.000 Hz "
			"its screen's refresh rate can be set to" },
		{ "a frame of a picosecond", [&] (auto &b) { timing(b, 1'000'000); },
			"its frame period " + period + " is 1000000 attoseconds (1000000000000.000 Hz), outside the 40.000 to 60.000 Hz" },
		{ "a frame of a second", [&] (auto &b) { timing(b, ATTOSECONDS_PER_SECOND); },
			"its frame period " + period + " is 1000000000000000000 attoseconds (1.000 Hz), outside" },
		{ "a frame an attosecond shorter than 60 Hz's", [&] (auto &b) { timing(b, scr->moved_refresh_period(10'000) - 1); },
			"its frame period " + period + " is " + std::to_string(scr->moved_refresh_period(10'000) - 1) + " attoseconds" },
		{ "a frame an attosecond longer than 40 Hz's", [&] (auto &b) { timing(b, scr->moved_refresh_period(-10'000) + 1); },
			"its frame period " + period + " is " + std::to_string(scr->moved_refresh_period(-10'000) + 1) + " attoseconds" },
		{ "scan time one more than the frame makes", [&] (auto &b) { poke(b, at_item("m_scantime"), PAL_LINE + 1); },
			"its scan time " + item("m_scantime") + " is " + std::to_string(PAL_LINE + 1) + " attoseconds, not the " + std::to_string(PAL_LINE) },
		{ "pixel time one less than the frame makes", [&] (auto &b) { poke(b, at_item("m_pixeltime"), PAL_PIXEL - 1); },
			"its pixel time " + item("m_pixeltime") },
		{ "a blank as long as the frame", [&] (auto &b) { poke(b, at_item("m_vblank_period"), PAL_FRAME); },
			"its vertical blank period " + item("m_vblank_period") },
		{ "the visible area below the screen", [&] (auto &b) { poke(b, at_item("m_visarea.max_y"), 312); },
			"its visible area " + visarea_name(save, scr) + " of columns 0 to 767 and lines 32 to 312 does not lie inside its 960x312 screen" },
		{ "the blank's start far behind", [&] (auto &b) {
				set_time(b, "m_vblank_start_time", attotime::zero);
				set_time(b, "m_vblank_end_time", at(32 * PAL_LINE));
			}, "its vertical blank start " + start_name + " at 0.000000 s lies far behind its base time" },
		{ "the blank's start two frames ahead", [&] (auto &b) {
				set_time(b, "m_vblank_start_time", base + at(2 * PAL_FRAME));
				set_time(b, "m_vblank_end_time", base + at(2 * PAL_FRAME));
			}, "lies more than a frame after its base time" },
		{ "the blank's start not a time", [&] (auto &b) { poke(b, at_item("m_vblank_start_time.attoseconds"), attoseconds_t(-1)); },
			"its vertical blank start " + start_name + " holds " },
		{ "the blank's end before its start", [&] (auto &b) { set_time(b, "m_vblank_end_time", blank - at(1)); },
			"its vertical blank end " + end_name + " at " },
		{ "the blank's end two frames after its start", [&] (auto &b) { set_time(b, "m_vblank_end_time", blank + at(2 * PAL_FRAME)); },
			"does not lie within a frame after its start" },
		{ "the vertical blank timer disabled", [&] (auto &b) { b[offset_of(save, timer + "/m_enabled")] = 0; },
			"its vertical blank timer " + timer + " is not armed, so its frames would never end" },
		{ "the vertical blank timer due never", [&] (auto &b) {
				poke(b, offset_of(save, timer + "/m_expire.seconds"), ATTOTIME_MAX_SECONDS);
				poke(b, offset_of(save, timer + "/m_expire.attoseconds"), attoseconds_t(0));
			}, "its vertical blank timer " + timer + " is not armed" },
		{ "the vertical blank timer due a frame and a picosecond on", [&] (auto &b) {
				const attotime due = base + at(PAL_FRAME) + attotime(0, 1'000'000);
				poke(b, offset_of(save, timer + "/m_expire.seconds"), due.seconds());
				poke(b, offset_of(save, timer + "/m_expire.attoseconds"), due.attoseconds());
			}, "its vertical blank timer " + timer + " is due at " },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		std::vector<std::uint8_t> bad = good;
		r.change(bad);
		ASSERT_NE(bad, good);
		devtest::capture_output out;
		EXPECT_EQ(save.read_buffer(bad.data(), bad.size()), STATERR_READ_ERROR);
		EXPECT_NE(save.refusal().find(r.reason), std::string::npos) << save.refusal();
		EXPECT_EQ(save.refusal().rfind("it", 0), 0u) << save.refusal();
		EXPECT_TRUE(save.refused_by_check());
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ "Save state refused: " + save.refusal() + "\n" });
		EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_WARNING).empty());
		std::vector<std::uint8_t> after(good.size());
		ASSERT_EQ(save.write_buffer(after.data(), after.size()), STATERR_NONE);
		EXPECT_TRUE(after == good) << "a refused state changed the machine";
	}

	// the state itself loads, and its frames go on
	{
		devtest::capture_output out;
		ASSERT_EQ(save.read_buffer(good.data(), good.size()), STATERR_NONE) << save.refusal();
		EXPECT_TRUE(out.messages.empty());
	}
	EXPECT_TRUE(save.refusal().empty());
	next_vblank();
	EXPECT_EQ(now(), blank + at(PAL_FRAME));
}

// The frames the refresh slider sets come back from a state and run: its
// shortest and longest on a 50 Hz screen, and the longest frame a screen can
// have, one second, on a 5 Hz screen, where the slider's reach ends there.
TEST_F(Screen, FramesTheSliderSetsLoad)
{
	struct reach { const char *name; attoseconds_t configured; std::int32_t millihertz; attoseconds_t frame; };
	const reach reaches[] = {
		{ "60 Hz on a 50 Hz screen", 0, 10'000, attoseconds_t(1e18 / (1e18 / double(PAL_FRAME) + 10.0)) },
		{ "40 Hz on a 50 Hz screen", 0, -10'000, attoseconds_t(1e18 / (1e18 / double(PAL_FRAME) - 10.0)) },
		{ "1 Hz on a 5 Hz screen", ATTOSECONDS_PER_SECOND / 5, -4'000, ATTOSECONDS_PER_SECOND },
	};
	for (const reach &r : reaches)
	{
		SCOPED_TRACE(r.name);
		start([&r] (machine_config &, screen_device &s) {
			pal_screen(s);
			if (r.configured)
				s.set_refresh_period(r.configured);
		});
		next_vblank();
		ASSERT_EQ(scr->moved_refresh_period(r.millihertz), r.frame);
		scr->configure(960, 312, rectangle(0, 767, 32, 311), r.frame);
		save_manager &save = rig->machine->save();
		std::vector<std::uint8_t> blob(save.state_size());
		ASSERT_EQ(save.write_buffer(blob.data(), blob.size()), STATERR_NONE);
		EXPECT_EQ(peek<attoseconds_t>(blob, offset_of(save, fullname_of(save, scr, "m_frame_period"))), r.frame);
		scr->configure(960, 312, rectangle(0, 767, 32, 311), scr->refresh_attoseconds());

		ASSERT_EQ(save.read_buffer(blob.data(), blob.size()), STATERR_NONE) << save.refusal();
		EXPECT_EQ(scr->frame_attoseconds(), r.frame);
		EXPECT_EQ(scr->scan_attoseconds(), r.frame / 312);
		const attotime blank = scr->vblank_start_time();
		next_vblank();
		EXPECT_EQ(now(), blank + at(r.frame));
	}
	// beyond a second no rate moves a screen
	EXPECT_EQ(scr->moved_refresh_period(-4'001), 0);
	EXPECT_EQ(scr->moved_refresh_period(-5'000), 0);
}

} // anonymous namespace
