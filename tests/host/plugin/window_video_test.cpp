// The host window's frame-buffer geometry and the video output: options,
// resolution values, the end-of-frame update and the renderer that draws
// into the host frame buffer.
#include "host/plugin/video_retro.h"
#include "host/plugin/window.h"

#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"
#include "host/plugin/watchdog.h"

#include "emu/emu_exception.h"
#include "emu/render/primitive.h"
#include "emu/state/save_machine_fixture.h"
#include "emu/video/screen.h"
#include "util/options/option_table.h"

#include "host_fake_env.h"
#include "watchdog_clock_fake.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the view a window asks for its size, aspect and primitives. Tests change the
// public fields between updates and the next update reads them through the virtual methods; calls
// keeps what the window told the target, in order, as text.
class fake_target : public window_target
{
public:
	float aspect = 4.0f / 3.0f;
	int orient = 0;
	std::int32_t min_w = 384, min_h = 280;
	std::vector<std::string> calls;
	render_primitive_list list;
	bool give_list = true;

	float view_aspect() override { return aspect; }
	int orientation() override { return orient; }
	void compute_minimum_size(std::int32_t &w, std::int32_t &h) override { w = min_w; h = min_h; }
	void set_bounds(std::int32_t w, std::int32_t h, float pa) override
	{
		// std::to_string prints a float with six decimals, so a pixel aspect of 1 is recorded as
		// "1.000000", the form a test compares with.
		calls.push_back("bounds " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(pa));
	}
	// The list is a member, so the pointer handed out is good only while the target lives, and
	// primitives a test appends are there for the updates that follow.
	render_primitive_list *get_primitives() override { return give_list ? &list : nullptr; }
	void select_view(const char *name, int index, int count) override
	{
		calls.push_back(std::string("view ") + name + " " + std::to_string(index) + " " + std::to_string(count));
	}
};

// Points at the fake made last and owns nothing: the window side gets the unique_ptr. It dangles
// once that target is destroyed, so tests use it only while their window is up, and SetUp clears
// it.
fake_target *g_target = nullptr;
std::unique_ptr<window_target> alloc_fake(running_machine &)
{
	auto target = std::make_unique<fake_target>();
	g_target = target.get();
	return target;
}

// Answers with constants. 1024 by 768 on a 4:3 monitor means square pixels: (4 / 3) / (1024 / 768)
// = 1.
struct fixed_monitor : window_monitor
{
	float aspect() override { return 4.0f / 3.0f; }
	int width() override { return 1024; }
	int height() override { return 768; }
	void refresh() override { ++refreshes; }
	int refreshes = 0;
};

// A PAL screen whose owner draws nothing.
class screen_owner : public devtest::test_device
{
public:
	screen_owner(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	std::uint32_t update(screen_device &, bitmap_rgb32 &, const rectangle &) { return 0; }
};

const emu::detail::device_type_impl<screen_owner> HOST_TEST_SCREEN_OWNER(
		&emu::detail::create_device<screen_owner>, typeid(screen_owner), "host_test_screen_owner", "Host Test Screen Owner",
		"tests/host/plugin/window_video_test.cpp", screen_owner::unemulated_features(), screen_owner::imperfect_features());

// Defined after the type object because it names it, while the type object in turn needs the
// complete class for typeid and the feature calls. Hence the order class, type object,
// constructor.
screen_owner::screen_owner(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, HOST_TEST_SCREEN_OWNER, tag, owner, clock)
{
}

void screen_machine(machine_config &config, device_t &)
{
	config.device_add("owner", HOST_TEST_SCREEN_OWNER, 0);
	screen_device &screen = *config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
	// The frame rate follows from the pixel clock and the totals: 14976000 / (960 * 312) = 50 Hz,
	// the rate the tests expect in retro_fps. The visible part is 768 wide and 312 - 32 = 280
	// high.
	screen.set_raw_timing(14'976'000, 960, 0, 768, 312, 32, 312);
	screen.set_screen_update("owner", &screen_owner::update, "screen_owner::update");
}

// Gives each test load-time globals, a factory that makes fake targets and a machine on demand.
// The globals are restored on both sides of a test, since the window code keeps its geometry and
// flags outside any object.
class HostWindow : public ::testing::Test
{
protected:
	std::shared_ptr<fixed_monitor> monitor = std::make_shared<fixed_monitor>();
	savetest::scratch_dir folder;   // the machine writes its settings here
	// Declared after the folder, so it is destroyed before it and the machine can still write its
	// settings while it goes down.
	std::unique_ptr<savetest::machine_rig> rig;

	void SetUp() override
	{
		restore_load_time_state();
		video_config = osd_video_config();
		window_targets.alloc = &alloc_fake;
		g_target = nullptr;
	}
	void TearDown() override
	{
		// Windows go first: they were given the machine's pointer, and the machine dies with the
		// rig two lines further down.
		window_exit();
		window_targets = window_target_factory();
		rig.reset();
		restore_load_time_state();
		video_config = osd_video_config();
	}

	running_machine *start_screen_machine()
	{
		// The new rig is built before the assignment destroys an old one. The raw pointer returned
		// belongs to the rig and is good until the next call or TearDown.
		rig = std::make_unique<savetest::machine_rig>(screen_machine, 0);
		EXPECT_TRUE(rig->start());
		return rig->machine.get();
	}

	std::shared_ptr<retro_window_info> make_window(running_machine *machine)
	{
		// The window list holds the window too once window_init has run, so dropping the returned
		// pointer does not end the window; window_exit does.
		auto window = std::make_shared<retro_window_info>(machine, 0, monitor, osd_window_config());
		EXPECT_EQ(window->window_init(), 0);
		return window;
	}
};

TEST_F(HostWindow, InitSetsTheFirstGeometryAndTheFirstUpdateTakesTheSizeBranch)
{
	// a machine is needed only for the target; the fake ignores it
	running_machine *const machine = start_screen_machine();
	auto window = make_window(machine);
	ASSERT_NE(g_target, nullptr);
	EXPECT_EQ(g_target->calls.front(), "view auto 0 1");
	EXPECT_EQ(fb_width, 384);
	EXPECT_EQ(fb_pitch, 384);
	EXPECT_EQ(fb_height, 280);
	EXPECT_FLOAT_EQ(retro_fps, 50.0f);
	EXPECT_EQ(NEWGAME_FROM_OSD, 1);   // the rate changed from 60

	NEWGAME_FROM_OSD = 0;
	// The size is still the 384x280 set by the initialisation, yet the first update reports 2. The
	// second finds nothing changed and leaves the cleared flag at 0.
	window->update();
	EXPECT_EQ(NEWGAME_FROM_OSD, 2);
	NEWGAME_FROM_OSD = 0;
	window->update();
	EXPECT_EQ(NEWGAME_FROM_OSD, 0);
	EXPECT_EQ(osd_window::s_window_list.size(), 1u);
}

TEST_F(HostWindow, SizeWithinOrBeyondTheMaximum)
{
	auto window = make_window(start_screen_machine());
	// The flag before and after one update. A new size that fits 640x480 raises 0 to 2; 641 is one
	// pixel too wide and gives 1; a 1 already pending is not replaced by 2. Neighbouring rows must
	// differ in size, or the update would see no change.
	struct { std::int32_t w, h; int before; int after; } const cases[] = {
		{ 640, 480, 0, 2 },
		{ 641, 480, 0, 1 },
		{ 640, 480, 1, 1 },
		{ 768, 576, 0, 1 },
		{ 320, 240, 2, 2 },
	};
	for (const auto &c : cases)
	{
		// Set in each round, so that no row depends on what an earlier update left in the maximum.
		max_width = 640;
		max_height = 480;
		g_target->min_w = c.w;
		g_target->min_h = c.h;
		NEWGAME_FROM_OSD = c.before;
		window->update();
		EXPECT_EQ(fb_width, c.w);
		EXPECT_EQ(fb_pitch, c.w);
		EXPECT_EQ(fb_height, c.h);
		EXPECT_EQ(NEWGAME_FROM_OSD, c.after) << c.w << "x" << c.h << " from " << c.before;
		// the same size again changes nothing
		NEWGAME_FROM_OSD = 0;
		window->update();
		EXPECT_EQ(NEWGAME_FROM_OSD, 0);
	}
}

TEST_F(HostWindow, RotatedViewReportsTheTurnedAspect)
{
	auto window = make_window(start_screen_machine());
	g_target->orient = ORIENTATION_SWAP_XY;
	g_target->min_w = 280;
	g_target->min_h = 384;
	window->update();
	// The fake still answers 4/3. With the axes swapped the window has to report the inverse, 3/4,
	// in both variables.
	EXPECT_FLOAT_EQ(retro_aspect, 3.0f / 4.0f);
	EXPECT_FLOAT_EQ(view_aspect, 3.0f / 4.0f);
}

TEST_F(HostWindow, AChangedFramePeriodAsksForNewTiming)
{
	running_machine *const machine = start_screen_machine();
	auto window = make_window(machine);
	window->update();
	NEWGAME_FROM_OSD = 0;
	screen_device &screen = rig->device<screen_device>("screen");
	// Size and visible area stay 768x280 (rectangle bounds are inclusive); only the period moves,
	// from 20 ms to 1e18 / 59.94 attoseconds, about 16.7 ms. With the target's size unchanged, the
	// flag must become 1 and not 2.
	screen.configure(768, 280, rectangle(0, 767, 0, 279), attoseconds_t(1e18 / 59.94));
	window->update();
	EXPECT_EQ(NEWGAME_FROM_OSD, 1);
	EXPECT_NEAR(retro_fps, 59.94f, 0.001f);
}

// A new machine's rate (another video standard after a restart) is
// announced whichever renderer draws; the target's size is kept either way,
// for the way back from the alternate renderer and the host's maximum.
TEST_F(HostWindow, NewTimingIsAnnouncedWhicheverRendererDraws)
{
	for (bool alternate : { false, true })
	{
		SCOPED_TRACE(alternate);
		// SetUp ran once, but the loop makes two windows. The second round also has to start from
		// the load-time rate of 60, or 50 would be no change to announce.
		restore_load_time_state();
		alternate_renderer = alternate;
		auto window = make_window(start_screen_machine());
		EXPECT_FLOAT_EQ(retro_fps, 50.0f);
		EXPECT_EQ(NEWGAME_FROM_OSD, 1) << "the rate changed from 60";
		EXPECT_EQ(target_width, 384);
		EXPECT_EQ(target_height, 280);
		EXPECT_FLOAT_EQ(target_aspect, 4.0f / 3.0f);
		// With the alternate renderer the frame buffer stays at its load-time width of 640, while
		// target_width above still takes the 384 of the view.
		EXPECT_EQ(fb_width, alternate ? 640 : 384);
		// Ends the window before the next round replaces the rig and with it the machine the
		// window points to.
		window_exit();
	}
}

TEST_F(HostWindow, AlternateRendererLeavesTheGeometryAlone)
{
	alternate_renderer = true;
	auto window = make_window(start_screen_machine());
	// Taken after the initialisation, so the checks below compare with what the update found. The
	// target then changes size and aspect together; a single value taken over from it would show.
	const int w = fb_width, h = fb_height, p = fb_pitch;
	const float ra = retro_aspect, va = view_aspect;
	g_target->min_w = 1000;
	g_target->min_h = 700;
	g_target->aspect = 2.0f;
	window->update();
	EXPECT_EQ(fb_width, w);
	EXPECT_EQ(fb_height, h);
	EXPECT_EQ(fb_pitch, p);
	// Compared exactly, not with a tolerance: the values must be untouched, not computed again to
	// nearly the same number.
	EXPECT_EQ(retro_aspect, ra);
	EXPECT_EQ(view_aspect, va);
}

TEST_F(HostWindow, SizesAreClampedAndZeroIsRefused)
{
	fake_host host;
	host.give_log();
	host.attach();
	log_cb = fake_host::log;
	auto window = make_window(start_screen_machine());

	g_target->min_w = 5000;
	g_target->min_h = 4000;
	NEWGAME_FROM_OSD = 0;
	window->update();
	// Each side is cut to its own limit, 5000 to 4096 and 4000 to 3072.
	EXPECT_EQ(fb_width, 4096);
	EXPECT_EQ(fb_height, 3072);
	EXPECT_EQ(NEWGAME_FROM_OSD, 1);

	for (auto size : { std::pair<int, int>{ 0, 200 }, std::pair<int, int>{ 300, 0 } })
	{
		host.logs.clear();
		g_target->min_w = size.first;
		g_target->min_h = size.second;
		NEWGAME_FROM_OSD = 0;
		// Two updates with the same refused size: the buffer keeps the earlier 4096x3072, the flag
		// stays 0, and the warning comes once, not once a frame.
		window->update();
		window->update();
		EXPECT_EQ(fb_width, 4096);
		EXPECT_EQ(fb_height, 3072);
		EXPECT_EQ(NEWGAME_FROM_OSD, 0);
		int warnings = 0;
		for (const auto &line : host.logs)
			warnings += line.first == RETRO_LOG_WARN;
		EXPECT_EQ(warnings, 1) << size.first << "x" << size.second;
	}
	// Also fails for a NaN, which compares false, so a zero side must not have reached the
	// division.
	EXPECT_GT(retro_aspect, 0.0f);
}

TEST_F(HostWindow, PrescaleStaysBetweenOneAndThree)
{
	running_machine *const machine = start_screen_machine();
	auto window = make_window(machine);
	auto &popups = rig->manager->ui->popups;
	testing::internal::CaptureStdout();
	// At 1 a step down has no room and a step of 0 changes nothing; neither may show a popup.
	window->modify_prescale(-1);
	window->modify_prescale(0);
	EXPECT_TRUE(popups.empty());
	window->modify_prescale(1);
	window->modify_prescale(1);
	window->modify_prescale(1);
	// Three steps up from 1 give 2, 3 and 3. The last one hits the limit silently, so with the
	// step down that follows there are three popups, not four.
	EXPECT_EQ(window->prescale(), 3);
	window->modify_prescale(-1);
	ASSERT_EQ(popups.size(), 3u);
	EXPECT_EQ(popups[0], (std::pair<int, std::string>(1, "Prescale 2")));
	EXPECT_EQ(popups[1], (std::pair<int, std::string>(1, "Prescale 3")));
	EXPECT_EQ(popups[2], (std::pair<int, std::string>(1, "Prescale 2")));

	// the window keys of a frame move it the same way
	video_window_keys(true, false, false);
	// The first key flag steps down, 2 to 1, and the second steps up again.
	EXPECT_EQ(window->prescale(), 1);
	video_window_keys(false, true, false);
	EXPECT_EQ(window->prescale(), 2);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(HostWindow, DestroyReleasesKeysAndLeavesTheList)
{
	// Static so that the lambda can count without a capture. The value survives a repeated run of
	// the test in one process, hence the separate assignment of 0.
	static int released;
	released = 0;
	window_release_keys = [] { ++released; };
	auto window = make_window(start_screen_machine());
	window->hide_pointer();
	window->capture_pointer();
	window_exit();
	window_release_keys = nullptr;
	EXPECT_TRUE(osd_window::s_window_list.empty());
	// One call for the window, although the pointer was both hidden and captured.
	EXPECT_EQ(released, 1);
	// The list has let go of the window, but the local shared_ptr still holds it, so its state
	// after the teardown can be read. Its target is gone, and g_target must not be used from here
	// on.
	EXPECT_FALSE(window->pointer_hidden());
	EXPECT_FALSE(window->pointer_captured());
	EXPECT_EQ(window->target(), nullptr);
}


// options as the platform layer declares them
struct video_options : core_options
{
	video_options()
	{
		static const options_entry rows[] = {
			{ "window", "0", core_options::option_type::BOOLEAN, "" },
			{ "prescale", "1", core_options::option_type::INTEGER, "" },
			{ "numscreens", "1", core_options::option_type::INTEGER, "" },
			{ "switchres", "0", core_options::option_type::BOOLEAN, "" },
			{ "waitvsync", "0", core_options::option_type::BOOLEAN, "" },
			{ "syncrefresh", "0", core_options::option_type::BOOLEAN, "" },
			{ "resolution", "auto", core_options::option_type::STRING, "" },
			{ "resolution0", "auto", core_options::option_type::STRING, "" },
			{ nullptr, nullptr, core_options::option_type::INVALID, nullptr },
		};
		add_entries(rows);
	}
};

TEST_F(HostWindow, VideoOptionsAndTheirRepairs)
{
	video_options options;
	extract_video_config(options, 0);
	EXPECT_FALSE(video_config.windowed);
	EXPECT_EQ(video_config.prescale, 1);
	EXPECT_EQ(video_config.numscreens, 1);
	EXPECT_EQ(video_config.mode, 1);
	EXPECT_FALSE(video_config.waitvsync || video_config.syncrefresh || video_config.switchres);

	// Values out of range fall back to 1 and are not cut to the nearest limit: prescale 4 becomes
	// 1, not 3, and numscreens 5 becomes 1, not 4. The last row loses syncrefresh because
	// waitvsync is off.
	struct { const char *name; const char *value; const char *warning; bool sync; int prescale; int screens; } const rows[] = {
		{ "prescale", "4", "Invalid prescale option, reverting to '1'\n", false, 1, 1 },
		{ "prescale", "3", nullptr, false, 3, 1 },
		{ "numscreens", "0", "Invalid numscreens value 0; reverting to 1\n", false, 1, 1 },
		{ "numscreens", "5", "Invalid numscreens value 5; reverting to 1\n", false, 1, 1 },
		{ "numscreens", "4", nullptr, false, 1, 4 },
		{ "syncrefresh", "1", "-syncrefresh specified without -waitvsync. Reverting to -nosyncrefresh\n", false, 1, 1 },
	};
	for (const auto &r : rows)
	{
		// A fresh option set for each row; a value set for one row would otherwise count in the
		// next.
		video_options o;
		o.set_value(r.name, r.value, 100);
		// Must exist before the call below, and lives for one row, so the warnings compared are
		// that row's own.
		devtest::capture_output out;
		extract_video_config(o, 0);
		const auto warnings = out.on(OSD_OUTPUT_CHANNEL_WARNING);
		if (r.warning)
			EXPECT_EQ(warnings, std::vector<std::string>{ r.warning }) << r.name << " " << r.value;
		else
			EXPECT_TRUE(warnings.empty()) << r.name << " " << r.value;
		EXPECT_EQ(video_config.syncrefresh, r.sync);
		EXPECT_EQ(video_config.prescale, r.prescale) << r.name;
		EXPECT_EQ(video_config.numscreens, r.screens) << r.name;
	}

	video_options synced;
	synced.set_value("syncrefresh", "1", 100);
	synced.set_value("waitvsync", "1", 100);
	extract_video_config(synced, 0);
	EXPECT_TRUE(video_config.syncrefresh);

	// The window option is still 0 in this set; the debug flag alone turns windowed on.
	extract_video_config(options, running_machine::DEBUG_FLAG_OSD_ENABLED);
	EXPECT_TRUE(video_config.windowed);
}

TEST_F(HostWindow, ResolutionValues)
{
	// An error does not clear what was read before it: "640" keeps its width, and "640x480@x" its
	// size without a rate. 99999999999 does not fit a 32-bit int and leaves all four checked
	// values 0. Negative sizes are taken as they are.
	struct { const char *value; osd_window_config config; const char *error; } const rows[] = {
		{ "640x480@60", { 0, 640, 480, 0, 60 }, nullptr },
		{ "800x600x32", { 0, 800, 600, 32, 0 }, nullptr },
		{ "abc", { 0, 0, 0, 0, 0 }, "Illegal resolution value = abc\n" },
		{ "640", { 0, 640, 0, 0, 0 }, "Illegal resolution value = 640\n" },
		{ "640x480@x", { 0, 640, 480, 0, 0 }, "Illegal refresh rate in resolution value = 640x480@x\n" },
		{ "99999999999x480", { 0, 0, 0, 0, 0 }, "Illegal resolution value = 99999999999x480\n" },
		{ "-5x-7", { 0, -5, -7, 0, 0 }, nullptr },
	};
	for (const auto &r : rows)
	{
		devtest::capture_output out;
		// Made anew for each row, so a field the parser did not reach shows its starting value and
		// not the last row's.
		osd_window_config config;
		parse_resolution(r.value, config);
		EXPECT_EQ(config.width, r.config.width) << r.value;
		EXPECT_EQ(config.height, r.config.height) << r.value;
		EXPECT_EQ(config.depth, r.config.depth) << r.value;
		EXPECT_EQ(config.refresh, r.config.refresh) << r.value;
		const auto errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		if (r.error)
			EXPECT_EQ(errors, std::vector<std::string>{ r.error }) << r.value;
		else
			EXPECT_TRUE(errors.empty()) << r.value;
	}

	video_options options;
	// The screen's own option wins unless it says "auto"; then the shared one is used. Screen 1
	// has no row of its own in this set, so it gets the shared 320x240 at the end.
	EXPECT_STREQ(resolution_option(options, 0), "auto");
	options.set_value("resolution", "320x240", 100);
	EXPECT_STREQ(resolution_option(options, 0), "320x240");
	options.set_value("resolution0", "640x480", 100);
	EXPECT_STREQ(resolution_option(options, 0), "640x480");
	EXPECT_STREQ(resolution_option(options, 1), "320x240");
}

TEST_F(HostWindow, VideoInitMakesOneWindowPerScreen)
{
	running_machine *const machine = start_screen_machine();
	video_options options;
	options.set_value("numscreens", "2", 100);
	// Makes and initialises the windows itself, so make_window is not used here. Both targets come
	// from the factory set in SetUp.
	ASSERT_TRUE(video_init(*machine, options));
	EXPECT_EQ(osd_window::s_window_list.size(), 2u);
	EXPECT_EQ(osd_window::s_window_list[1]->index(), 1);
}

TEST_F(HostWindow, SkippedFramesDrawNothingButEndTheFrame)
{
	running_machine *const machine = start_screen_machine();
	auto window = make_window(machine);
	render_primitive &prim = *g_target->list.alloc_primitive(render_primitive::QUAD);
	prim.bounds = { 0, 0, 10, 10 };
	// Alpha comes first, so this is opaque red. In the buffer it reads 0x00ff0000, with the top
	// byte left 0.
	prim.color = { 1, 1, 0, 0 };
	prim.flags = PRIMFLAG_BLENDMODE(BLENDMODE_NONE);
	g_target->list.append(prim);
	window->update();

	// Written after the update above, which could draw the rectangle. The rectangle covers this
	// pixel, so a draw in a skipped frame would overwrite the mark.
	videoBuffer[0] = 0x12345678;
	draw_this_frame = true;
	RLOOP = 1;
	watchdog_take_expiry();
	{
		// 20 skipped frames of 20 ms, twice the watchdog's time-out
		hosttest::watchdog_test_clock clock;
		// Declared after the clock, so the watchdog and its thread end before the clock they wait
		// on.
		osd_watchdog dog(clock);
		dog.set_timeout_ticks(osd_ticks_per_second() / 5);
		for (int i = 0; i < 20; ++i)
		{
			// A skipped frame has to reset the watchdog too. With a time-out of 200 ms, it would
			// otherwise fire after the tenth step of 20 ms.
			video_frame_update(machine, true, &dog);
			clock.advance(osd_ticks_per_second() / 50);
		}
	}
	EXPECT_FALSE(watchdog_take_expiry());
	EXPECT_FALSE(draw_this_frame);
	EXPECT_EQ(RLOOP, 0);
	EXPECT_EQ(videoBuffer[0], 0x12345678u);

	video_frame_update(machine, false, nullptr);
	EXPECT_TRUE(draw_this_frame);
	EXPECT_EQ(videoBuffer[0], 0x00ff0000u);
	RLOOP = 1;
}

TEST_F(HostWindow, HostResetSchedulesOneSoftReset)
{
	running_machine *const machine = start_screen_machine();
	emu_timer *const timer = machine->soft_reset_timer();
	// Switched off first, so that finding it enabled later can only be the work of the frame
	// update.
	timer->enable(false);
	vorn_reset = 1;
	video_frame_update(machine, true, nullptr);
	// The request is used up by the first update. The second, with the timer switched off again,
	// must therefore leave it off.
	EXPECT_EQ(vorn_reset, -1);
	EXPECT_TRUE(timer->enabled());
	timer->enable(false);
	video_frame_update(machine, true, nullptr);
	EXPECT_FALSE(timer->enabled());
	RLOOP = 1;
}

TEST_F(HostWindow, AnOpaqueRectangleFillsExactlyTheFrame)
{
	auto window = make_window(start_screen_machine());
	g_target->min_w = 37;
	g_target->min_h = 23;
	window->update();
	// The loops below count 37 * 23 = 851 pixels without gaps between rows, so another width would
	// make them meaningless.
	ASSERT_EQ(fb_width, 37);
	render_primitive &prim = *g_target->list.alloc_primitive(render_primitive::QUAD);
	prim.bounds = { 0, 0, 37, 23 };
	prim.color = { 1, 0, 1, 0 };
	prim.flags = PRIMFLAG_BLENDMODE(BLENDMODE_NONE);
	g_target->list.append(prim);

	// Marks far more than the 851 pixels of the frame, so a write past its end shows as a lost
	// mark.
	std::fill(videoBuffer, videoBuffer + 2000, 0xdeadbeef);
	window->update();
	for (int i = 0; i < 37 * 23; ++i)
		ASSERT_EQ(videoBuffer[i], 0x0000ff00u) << i;
	for (int i = 37 * 23; i < 2000; ++i)
		ASSERT_EQ(videoBuffer[i], 0xdeadbeefu) << i;
	EXPECT_EQ(g_target->calls.back(), "bounds 37x23 1.000000");
	auto *const renderer = dynamic_cast<renderer_retro *>(window->renderer());
	ASSERT_NE(renderer, nullptr);
	EXPECT_EQ(renderer->last_buffer(), videoBuffer);
}

TEST_F(HostWindow, RendererOfAGoneWindow)
{
	std::unique_ptr<osd_renderer> renderer;
	{
		// Not made with make_window: without window_init the list never holds it, so the end of
		// this block destroys the window while the renderer lives on.
		auto window = std::make_shared<retro_window_info>(nullptr, 0, monitor, osd_window_config());
		renderer = osd_renderer::make_for_type(1, window);
		int x, y;
		// Valid x runs from 0 to fb_width - 1: -1 and fb_width itself are refused, and the last
		// column is accepted.
		EXPECT_FALSE(renderer->xy_to_render_target(-1, 0, &x, &y));
		EXPECT_TRUE(renderer->xy_to_render_target(0, 0, &x, &y));
		EXPECT_FALSE(renderer->xy_to_render_target(fb_width, 0, &x, &y));
		EXPECT_TRUE(renderer->xy_to_render_target(fb_width - 1, fb_height - 1, &x, &y));
		EXPECT_EQ(x, fb_width - 1);
	}
	// With the window gone, asking for primitives gives null, while draw raises an error. It is
	// caught by hand because its text is compared too.
	EXPECT_EQ(renderer->get_primitives(), nullptr);
	try
	{
		renderer->draw(0);
		FAIL() << "no error";
	}
	catch (const emu_fatalerror &e)
	{
		EXPECT_STREQ(e.what(), "osd_renderer::assert_window: Window weak_ptr is not available!");
	}
}

TEST_F(HostWindow, RenderEventWaits)
{
	// Starts signalled and resets itself: the first wait takes the signal, and the second, with a
	// time-out of 0, fails at once without blocking.
	osd_event event(false, true);
	EXPECT_TRUE(event.wait(0));
	EXPECT_FALSE(event.wait(0));
}

} // namespace
