// The UI manager over a running machine: the in-game hotkeys, the start-up
// steps and the sliders.
#include "frontend/ui/info.h"
#include "frontend/ui/ingame/quitmenu.h"
#include "frontend/ui/ingame/state.h"
#include "frontend/ui/media/filemngr.h"

#include "emu/input/input.h"
#include "emu/input/natkeyboard.h"
#include "emu/machine/config.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_fixture.h"
#include "emu/machine/schedule.h"
#include "emu/render/manager.h"
#include "emu/sound/sound.h"
#include "emu/sound/speaker.h"
#include "emu/video/screen.h"
#include "emu/video/video.h"
#include "host/services/osdcore.h"
#include "util/xml.h"

#include "emu/alloc_counter.h"
#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using menutest::menu_rig;

// The keyboard field is what makes has_keyboard() true for the machine in
// ToggleUiOnAKeyboardSystem.
INPUT_PORTS_START( keyboard_port )
	PORT_START("KEYS")
	PORT_BIT(0x01, 0x00, IPT_KEYBOARD) PORT_NAME("key")
INPUT_PORTS_END

INPUT_PORTS_START( service_dip )
	PORT_START("DSW")
	PORT_DIPNAME(0x01, 0x01, DEF_STR(Service_Mode))
	PORT_DIPSETTING(0x01, DEF_STR(Off))
	PORT_DIPSETTING(0x00, DEF_STR(On))
INPUT_PORTS_END

INPUT_PORTS_START( service_dip_and_key )
	PORT_START("DSW")
	PORT_DIPNAME(0x01, 0x01, DEF_STR(Service_Mode))
	PORT_DIPSETTING(0x01, DEF_STR(Off))
	PORT_DIPSETTING(0x00, DEF_STR(On))
	PORT_START("SVC")
	PORT_BIT(0x01, 0x00, IPT_SERVICE)
INPUT_PORTS_END

INPUT_PORTS_START( adjuster_port )
	PORT_START("ADJ")
	PORT_BIT(0xff, 50, IPT_ADJUSTER) PORT_NAME("Knob")
INPUT_PORTS_END

menutest::device_setup ports(ioport_constructor constructor)
{
	// Captures by value, as the setup is called after this function has returned.
	return [constructor] (machine_config &config) {
		config.device_add("ports", MENU_TEST_PORTS, 0)->ports = constructor;
	};
}

// Titles in the order of the list. The list is static and belongs to the last UI that was
// initialized, so call this after initialize.
std::vector<std::string> slider_titles()
{
	std::vector<std::string> titles;
	for (const ui::menu_item &item : *vorn_ui_manager::get_slider_list())
		titles.push_back(item.text);
	return titles;
}

// The title has to match exactly, and a miss throws, which fails the test instead of giving it a
// null to follow. The reference is good until the next initialize, which replaces the sliders.
slider_state &slider_named(const std::string &title)
{
	for (const ui::menu_item &item : *vorn_ui_manager::get_slider_list())
		if (item.text == title)
			return *static_cast<slider_state *>(item.ref);
	throw std::runtime_error("no slider " + title);
}

// ---- hotkeys ----

TEST(Hotkeys, ToggleUiOnAKeyboardSystem)
{
	// The option starts the machine with its UI controls on, so the first toggle below turns them
	// off.
	menu_rig r(0, [] (emu_options &o) { o.set_value("ui_active", "1"); }, "cdimono1", ports(INPUT_PORTS_NAME(keyboard_port)));
	r.start();
	ASSERT_TRUE(r.ui().machine_info().has_keyboard());
	running_machine &m = r.machine();
	// Taken from the current setting, so the expected pop-up text doesn't depend on which key is
	// the default.
	const std::string name = r.ui().get_general_input_setting(ioport_type(ui::UI_TOGGLE_UI), 0, SEQ_TYPE_STANDARD);

	const bool paused = m.paused();
	r.tap(ui::UI_TOGGLE_UI);
	r.tap(ui::UI_SHOW_FPS);
	// Read before the frame. The pop-up lasts two seconds from some moment within the frame, so
	// its end lies between this time plus two seconds and the time after the frame plus two
	// seconds.
	const std::uint64_t before = osd_ticks();
	r.frame();
	EXPECT_FALSE(m.ui_active());
	EXPECT_EQ(vorn_ui_manager::popup_text(), "UI controls disabled\nUse " + name + " to toggle");
	const std::uint64_t tps = osd_ticks_per_second();
	EXPECT_GE(r.ui().popup_end_time(), before + 2 * tps);
	EXPECT_LE(r.ui().popup_end_time(), osd_ticks() + 2 * tps);
	EXPECT_TRUE(r.ui().show_fps()) << "the frame's other hotkeys still act";

	r.tap(ui::UI_PAUSE);
	r.frame();
	EXPECT_EQ(m.paused(), paused) << "disabled: ignored";
	EXPECT_EQ(r.ui().handler_result(), 1U);

	// Tapped in the same frame as the toggle below, the frameskip key must leave this value alone.
	const int frameskip = m.video().frameskip();
	r.tap(ui::UI_TOGGLE_UI);
	r.tap(ui::UI_FRAMESKIP_INC);
	r.frame();
	EXPECT_TRUE(m.ui_active());
	EXPECT_EQ(vorn_ui_manager::popup_text(), "UI controls enabled\nUse " + name + " to toggle");
	EXPECT_EQ(m.video().frameskip(), frameskip) << "the enabling frame still counts as disabled";

	// The counter was turned on in the first frame. That this key turns it off shows the hotkeys
	// are back.
	r.tap(ui::UI_SHOW_FPS);
	r.frame();
	EXPECT_FALSE(r.ui().show_fps());
	EXPECT_EQ(m.paused(), paused);
}

TEST(Hotkeys, ExitWinsOverConfigure)
{
	for (const char *confirm : { "0", "1" })
	{
		menu_rig r(0, [confirm] (emu_options &o) { o.set_value("confirm_quit", confirm); });
		r.start();
		r.tap(ui::UI_EXIT_GAME);
		r.tap(ui::UI_CONFIGURE);
		r.frame();
		// Without confirmation the exit is scheduled at once and no menu opens. With it a menu
		// opens and the exit waits for the answer.
		if (*confirm == '0')
		{
			EXPECT_TRUE(r.machine().exit_pending());
			EXPECT_FALSE(r.ui().is_menu_active());
		}
		else
		{
			EXPECT_FALSE(r.machine().exit_pending());
			EXPECT_TRUE(r.ui().is_menu_active());
			// The configure key would also have made a menu active, so the type of the top menu is
			// what shows that exit came first.
			EXPECT_NE(dynamic_cast<ui::menu_confirm_quit *>(r.top()), nullptr);
		}
	}
}

TEST(Hotkeys, ResetAndSaveStateInOneFrame)
{
	menu_rig r;
	r.start();
	r.tap(ui::UI_RESET_MACHINE);
	r.tap(ui::UI_SAVE_STATE);
	r.frame();
	// A reset that is only pending doesn't end the handling of keys, so the save key of the same
	// frame still opens its menu.
	EXPECT_TRUE(r.machine().hard_reset_pending());
	EXPECT_EQ(r.ui().handler_result(), 2U);
	ASSERT_NE(dynamic_cast<ui::menu_save_state *>(r.top()), nullptr);
	EXPECT_TRUE(r.top()->is_one_shot());
}

TEST(Hotkeys, FrameskipRing)
{
	struct row { int from; int key; int to; };
	// The values -1 to 10 form a ring: up from 10 and down from 0 both give -1, and down from -1
	// gives 10. The row from 4 checks a plain step.
	const row rows[] = {
		{ -1, ui::UI_FRAMESKIP_INC, 0 }, { -1, ui::UI_FRAMESKIP_DEC, 10 },
		{ 10, ui::UI_FRAMESKIP_INC, -1 }, { 0, ui::UI_FRAMESKIP_DEC, -1 }, { 4, ui::UI_FRAMESKIP_INC, 5 },
	};
	for (const row &rw : rows)
	{
		// A new machine for each row, so that no counter or frameskip is left from the row before.
		menu_rig r;
		r.start();
		r.machine().video().set_frameskip(rw.from);
		// With the lasting display off, a visible counter can only be the one the frameskip key
		// brings up.
		r.ui().set_show_fps(false);
		const std::uint64_t before = osd_ticks();
		r.tap(rw.key);
		r.frame();
		EXPECT_EQ(r.machine().video().frameskip(), rw.to) << rw.from << " " << rw.key;
		EXPECT_TRUE(r.ui().show_fps_counter());
		(void)before;
	}
}

TEST(Hotkeys, NaturalKeyboardPostsAHeldKeyOnce)
{
	menu_rig r;
	r.start();
	running_machine &m = r.machine();
	ASSERT_EQ(m.phase(), machine_phase::RUNNING);
	// the machine has no keyboard fields: a device taking characters sees them
	std::u32string posted;
	natural_keyboard &kbd = m.natkeyboard();
	// Takes the place of the emulated keyboard: it stores the characters and reports all of them
	// as accepted, so the queue can empty.
	kbd.configure([&posted] (const char32_t *ch, std::size_t count) { posted.append(ch, count); return std::uint32_t(count); }, nullptr, nullptr);
	// the UI passes run no emulated time: the typing timer runs here
	auto type_out = [&] () {
		// The limit ends the loop if the queue never empties, and the comparison that follows then
		// fails.
		for (int i = 0; i < 10000 && !kbd.empty(); ++i)
			m.scheduler().timeslice();
	};
	kbd.set_in_use(true);
	r.machine_key(ITEM_ID_F1);
	// Five frames with the key held must post one character, not five.
	r.frames(5);
	type_out();
	const char32_t f1 = 0x100002 + ITEM_ID_F1;
	EXPECT_EQ(posted, std::u32string(1, f1));
	// One frame with the key up is needed before the second press counts as new.
	r.machine_key(ITEM_ID_F1, false);
	r.frame();
	r.machine_key(ITEM_ID_F1);
	r.frame();
	type_out();
	EXPECT_EQ(posted, std::u32string(2, f1));

	// typed text goes to the emulated keyboard
	r.type_char(U'q');
	// Typed characters take a different way in from held keys, but end in the same queue behind
	// the two already posted.
	r.frame();
	type_out();
	EXPECT_EQ(posted, std::u32string(2, f1) + U"q");
}

TEST(Hotkeys, GraphicsViewerOnAPausedMachineKeepsItPaused)
{
	menu_rig r;
	r.start();
	// Paused ahead of the hotkey, so the viewer must not take the pause for its own.
	r.machine().pause();
	r.tap(ui::UI_SHOW_GFX);
	r.frame();
	EXPECT_EQ(r.ui().handler_type(), ui_callback_type::CUSTOM);
	EXPECT_EQ(r.ui().handler_result(), 1U) << "the viewer hears the machine was paused";
	EXPECT_TRUE(r.machine().paused());
}

TEST(Hotkeys, ThrottleMutesWhileUnthrottled)
{
	menu_rig r;
	// The callback runs before start calls initialize, so the option is in place when the UI reads
	// it. At command line priority a setting of lower priority can't replace it.
	r.start([] (uitest::probe_ui &u) { u.options().set_value("unthrottle_mute", "1", emu_options::PRIORITY_CMDLINE); });
	running_machine &m = r.machine();
	r.ui().initialize(m);
	ASSERT_TRUE(m.video().throttled());
	r.tap(ui::UI_THROTTLE);
	r.frame();
	EXPECT_FALSE(m.video().throttled());
	// muted() holds a bit for each reason. The mask picks the UI's own, so muting for another
	// reason doesn't disturb the test.
	EXPECT_EQ(m.sound().muted() & sound_manager::MUTE_REASON_UI, sound_manager::MUTE_REASON_UI);
	r.tap(ui::UI_THROTTLE);
	r.frame();
	EXPECT_TRUE(m.video().throttled());
	EXPECT_EQ(m.sound().muted() & sound_manager::MUTE_REASON_UI, 0);
}

TEST(Hotkeys, GeneralInputSettingDropsNegatedCodes)
{
	menu_rig r;
	r.start();
	running_machine &m = r.machine();
	const input_code a = keycode(ITEM_ID_A), b = keycode(ITEM_ID_B), c = keycode(ITEM_ID_C);
	// The sequence reads A and not B, or C. The negation covers only the code right after it, so B
	// is dropped and C stays.
	m.ioport().set_type_seq(ioport_type(ui::UI_PASTE), 0, SEQ_TYPE_STANDARD, input_seq{ a, input_seq::not_code, b, input_seq::or_code, c });
	// The expected text comes from seq_name too, which keeps the test free of key names.
	EXPECT_EQ(r.ui().get_general_input_setting(ioport_type(ui::UI_PASTE), 0, SEQ_TYPE_STANDARD),
			m.input().seq_name(input_seq{ a, input_seq::or_code, c }));
}

TEST(Hotkeys, APassWithoutKeysAllocatesNothing)
{
	menu_rig r;
	r.start();
	// Some frames first, so that what is allocated once on early passes is not counted.
	r.frames(3);
	alloc_counter::start();
	for (int i = 0; i < 10; ++i)
	{
		// The two steps are called directly and not through r.frame(), which keeps the rig's own
		// work out of the count.
		r.machine().ui_input().frame_update();
		r.ui().update_and_render(r.container());
	}
	EXPECT_EQ(alloc_counter::stop(), 0);
	// Shows that the counted passes ran with the ordinary handler and no menu open.
	EXPECT_EQ(r.ui().handler_type(), ui_callback_type::GENERAL);
}

// ---- start-up ----

TEST(Startup, WhenTheFileManagerIsOffered)
{
	struct row { const char *what; int seconds; bool first; const char *system; bool debugger; const char *video; bool offered; };
	// The first row is the plain case with everything in favour. 1, 299 and 300 mark the edges of
	// the run times that prevent the offer, and each later row changes one other condition.
	const row rows[] = {
		{ "seconds 0", 0, true, "cdimono1", false, "", true },
		{ "seconds 300", 300, true, "cdimono1", false, "", true },
		{ "seconds 1", 1, true, "cdimono1", false, "", false },
		{ "seconds 299", 299, true, "cdimono1", false, "", false },
		{ "second machine", 0, false, "cdimono1", false, "", false },
		{ "empty system", 0, true, "___empty", false, "", false },
		{ "debugger", 0, true, "cdimono1", true, "", false },
		{ "no video", 0, true, "cdimono1", false, "none", false },
	};
	for (const row &rw : rows)
	{
		menu_rig r(0, [&rw] (emu_options &o) {
			o.set_value("seconds_to_run", std::to_string(rw.seconds));
			// The option is added only for the row that needs it, and has to exist before its
			// value can be set.
			if (*rw.video)
			{
				// a platform layer's option
				o.add_entry({ "video" }, "video output", core_options::option_type::STRING, "soft");
				o.set_value("video", rw.video);
			}
		}, rw.system);
		r.start();
		if (rw.debugger)
			r.machine().debug_flags |= running_machine::DEBUG_FLAG_ENABLED;
		// Set for every row, so where no file manager appears it is the row's condition that
		// prevents it and not a lack of missing images.
		r.ui().missing = { "cdrom", "floppy" };
		r.ui().display_startup_screens(rw.first);
		auto *const manager = dynamic_cast<ui::menu_file_manager *>(r.top());
		EXPECT_EQ(manager != nullptr, rw.offered) << rw.what;
		// The checks below follow the pointer, which is null in the rows without an offer.
		if (!manager)
			continue;
		EXPECT_EQ(manager->warnings(), "This driver requires images to be loaded in the following device(s): \"cdrom\",\"floppy\"");
		EXPECT_TRUE(manager->is_special_main_menu());
		EXPECT_TRUE(r.ui().is_menu_active());
		EXPECT_TRUE(r.machine().paused());
	}
}

TEST(Startup, StepsDrawAFrameEachAndStopOnAPendingExit)
{
	menu_rig r;
	r.start();
	running_machine &m = r.machine();
	// Only the difference counts, as starting the rig may have drawn frames already.
	const int before = m.video().frame_update_calls();
	r.ui().display_startup_screens(true);
	EXPECT_EQ(m.video().frame_update_calls(), before + 3);
	EXPECT_EQ(r.ui().has_warnings(), !r.ui().machine_info().warnings_string().empty());
	// The ordinary handler is back, so no start-up screen is left waiting for a key.
	EXPECT_EQ(r.ui().handler_type(), ui_callback_type::GENERAL);

	m.schedule_exit();
	// With an exit pending the steps must end before the first frame, so the count stays where it
	// is.
	const int later = m.video().frame_update_calls();
	r.ui().display_startup_screens(true);
	EXPECT_EQ(m.video().frame_update_calls(), later);
}

TEST(Startup, ServiceModeDipAnswersToTheServiceKey)
{
	for (bool with_key : { false, true })
	{
		menu_rig r(0, nullptr, "cdimono1", ports(with_key ? INPUT_PORTS_NAME(service_dip_and_key) : INPUT_PORTS_NAME(service_dip)));
		ioport_field *dip = nullptr;
		input_seq before, service;
		// looked at before the rig's start runs initialize
		r.start([&] (uitest::probe_ui &u) {
			running_machine &m = u.machine();
			service = m.ioport().type_seq(IPT_SERVICE, 0, SEQ_TYPE_STANDARD);
			// Finds the DIP switch by its type. The pointer is used again after start, since
			// initialize changes the field in place.
			for (auto &port : m.ioport().ports())
				for (ioport_field &field : port.second->fields())
					if (field.type() == IPT_DIPSWITCH)
						dip = &field;
			// A copy of the sequence, as initialize may replace the one in the field.
			if (dip)
				before = dip->defseq(SEQ_TYPE_STANDARD);
		});
		ASSERT_NE(dip, nullptr);
		// If the two were equal to begin with, the check below would pass without showing
		// anything.
		ASSERT_NE(before, service);
		// Alone, the switch takes over the sequence of the service key. Beside a real service
		// input it keeps its own, otherwise one key would work both.
		EXPECT_EQ(dip->defseq(SEQ_TYPE_STANDARD), with_key ? before : service) << with_key;
	}
}

TEST(Startup, ASecondInitializeReplacesInformationAndSliders)
{
	menu_rig r;
	r.start();
	running_machine &m = r.machine();
	r.ui().initialize(m);
	// Kept only to compare addresses. The second initialize replaces the object, so it must not be
	// read through this pointer afterwards.
	const ui::machine_info *const info = &r.ui().machine_info();
	const slider_state *const slider = r.ui().sliders().front().get();
	r.ui().initialize(m);
	EXPECT_NE(&r.ui().machine_info(), info);
	ASSERT_EQ(vorn_ui_manager::get_slider_list()->size(), r.ui().sliders().size());
	// The menu items hold plain pointers to the sliders, so the list has to be rebuilt with them
	// or its entries would point at freed ones.
	EXPECT_EQ(vorn_ui_manager::get_slider_list()->front().ref, r.ui().sliders().front().get());
	(void)slider;
}

// ---- sliders ----

TEST(Sliders, ABareMachineHasOnlyTheMasterVolume)
{
	menu_rig r;
	r.start();
	r.ui().initialize(r.machine());
	EXPECT_EQ(slider_titles(), std::vector<std::string>{ "Master Volume" });
	// A fresh item has only its title, its type and the pointer to its slider; flags and value
	// text are still empty.
	const ui::menu_item &item = vorn_ui_manager::get_slider_list()->front();
	EXPECT_EQ(item.type, ui::ITEM_TYPE_SLIDER);
	EXPECT_EQ(item.flags, 0U);
	EXPECT_TRUE(item.subtext.empty());
}

TEST(Sliders, OverclockAndRefreshOnlyWithCheats)
{
	for (bool cheat : { false, true })
	{
		menu_rig r(0, [cheat] (emu_options &o) { o.set_value("cheat", cheat ? "1" : "0"); }, "cdimono1", [] (machine_config &config) {
			// One CPU and one other device with a clock, as their overclock titles differ. The
			// chip has no route to a speaker, so no mixer volume joins the list.
			config.device_add("scpu", MENU_TEST_SOUND_CPU, 1'000'000);
			config.device_add("chip", MENU_TEST_SOUND_CHIP, 3'000'000);
			menutest::screen_at(config, "scr0", 50.0);
			menutest::screen_at(config, "scr1", 60.0);
		});
		r.start();
		r.ui().initialize(r.machine());
		// Built in the order the menu shows: master volume, overclocks, then each screen with all
		// its sliders. Comparing whole lists also catches a slider too many.
		std::vector<std::string> expect{ "Master Volume" };
		if (cheat)
		{
			expect.push_back("Overclock CPU :scpu");
			expect.push_back("Overclock :chip sound");
		}
		for (const char *screen : { ":scr0", ":scr1" })
		{
			const std::string desc = std::string("Screen '") + screen + "'";
			// The refresh rate comes first among its screen's sliders.
			if (cheat)
				expect.push_back(desc + " Refresh Rate");
			for (const char *what : { " Brightness", " Contrast", " Gamma", " Horiz Stretch", " Horiz Position", " Vert Stretch", " Vert Position" })
				expect.push_back(desc + what);
		}
		EXPECT_EQ(slider_titles(), expect) << cheat;
	}
}

TEST(Sliders, MixerVolumeStepsPastRounding)
{
	menu_rig r(0, nullptr, "cdimono1", [] (machine_config &config) {
		auto *chip = config.device_add("chip", MENU_TEST_SOUND_CHIP, 0);
		speaker_device &speaker = *config.device_add("speaker", SPEAKER, 0);
		// The route gives the speaker an input, and with it the second slider in the list.
		chip->add_route(0, speaker, 1.0);
	});
	r.start();
	r.ui().initialize(r.machine());
	const std::vector<std::string> titles = slider_titles();
	ASSERT_EQ(titles.size(), 2U);
	// Taken by its place, so the test doesn't depend on how the mixer titles are worded.
	slider_state &mixer = slider_named(titles[1]);
	// SLIDER_NOCHANGE only asks for the position. Positions are thousandths, so 1000 is a gain of
	// 1.0.
	EXPECT_EQ(mixer.update(nullptr, SLIDER_NOCHANGE), 1000);
	struct row { std::int32_t asked; std::int32_t stored; };
	// The rows build on each other. From 1000 a rise of 2 is lifted by a further 4 to 1006, so
	// that rounding can't swallow a small step. The rise of 14 from 1006 and the fall from 1020
	// are stored as asked.
	for (const row &rw : { row{ 1002, 1006 }, row{ 1020, 1020 }, row{ 998, 998 } })
		EXPECT_EQ(mixer.update(nullptr, rw.asked), rw.stored) << rw.asked;
	std::string text;
	// The position is still 998; 0.998 with two decimals reads 1.00.
	mixer.update(&text, SLIDER_NOCHANGE);
	EXPECT_EQ(text, "1.00");
}

// A configuration file can hold a finite gain or stretch far past what a
// slider's position holds; the sliders stand at the end of the positions
// and the menu moves them back into their range.
TEST(Sliders, SettingsPastEveryPositionStandAtTheEnd)
{
	menu_rig r(0, nullptr, "cdimono1", [] (machine_config &config) {
		auto *chip = config.device_add("chip", MENU_TEST_SOUND_CHIP, 0);
		speaker_device &speaker = *config.device_add("speaker", SPEAKER, 0);
		chip->add_route(0, speaker, 1.0);
		menutest::screen_at(config, "scr", 50.0);
	});
	r.start();
	running_machine &m = r.machine();
	// 1e30 is still finite as a float, but a thousand times it is far outside 32 bits. 3e9 is past
	// the largest 32-bit position even before scaling.
	auto doc = util::xml::file::string_read(
			"<system>"
			"<channel index=\"0\" defvol=\"1.0\" newvol=\"1e30\"/>"
			"<screen index=\"0\" hstretch=\"1e30\" voffset=\"-1e30\" hoffset=\"3e9\"/>"
			"</system>", nullptr);
	ASSERT_TRUE(doc);
	const util::xml::data_node *section = doc->get_child("system");
	// Loaded before initialize, so the sliders are made while the gain and the screen settings are
	// already out of range.
	m.sound().config_load(config_type::SYSTEM, config_level::SYSTEM, section);
	m.render().config_load(config_type::SYSTEM, config_level::SYSTEM, section);
	r.ui().initialize(m);

	struct row { const char *title; std::int32_t position; };
	const row rows[] = {
		{ "chip", std::numeric_limits<std::int32_t>::max() },
		{ "Horiz Stretch", std::numeric_limits<std::int32_t>::max() },
		{ "Vert Position", std::numeric_limits<std::int32_t>::min() },
		{ "Horiz Position", std::numeric_limits<std::int32_t>::max() },
	};
	const std::vector<std::string> titles = slider_titles();
	for (const row &w : rows)
	{
		SCOPED_TRACE(w.title);
		// The rows hold only part of a title, as the full one also names the device or the screen.
		// The complete title is then used to get the slider.
		const auto title = std::find_if(titles.begin(), titles.end(), [&] (const std::string &t) { return t.find(w.title) != std::string::npos; });
		ASSERT_NE(title, titles.end()) << testing::PrintToString(titles);
		slider_state &slider = slider_named(*title);
		// Converting such a value to an integer unchecked would be undefined, so the position is
		// held at the largest or smallest it can have.
		EXPECT_EQ(slider.update(nullptr, SLIDER_NOCHANGE), w.position);
		// a move from there lands inside the range
		const std::int32_t back = (w.position > 0) ? slider.maxval : slider.minval;
		EXPECT_EQ(slider.update(nullptr, back), back);
	}
}

TEST(Sliders, AdjusterShowsPercent)
{
	menu_rig r(0, nullptr, "cdimono1", ports(INPUT_PORTS_NAME(adjuster_port)));
	r.start();
	r.ui().initialize(r.machine());
	slider_state &knob = slider_named("Knob");
	std::string text;
	// The port's default of 50, shown as it is with a percent sign and not scaled to the field's
	// range of 255.
	EXPECT_EQ(knob.update(&text, SLIDER_NOCHANGE), 50);
	EXPECT_EQ(text, "50%");
	// One call both sets the value and writes the text, which already shows the new one.
	EXPECT_EQ(knob.update(&text, 70), 70);
	EXPECT_EQ(text, "70%");
}

TEST(Sliders, RefreshRate)
{
	// Cheats are on because the refresh rate sliders exist only with them.
	menu_rig r(0, [] (emu_options &o) { o.set_value("cheat", "1"); }, "cdimono1", [] (machine_config &config) {
		menutest::screen_at(config, "fifty", 50.0);
		menutest::screen_at(config, "five", 5.0);
	});
	r.start();
	running_machine &m = r.machine();
	r.ui().initialize(m);
	screen_device &fifty = *dynamic_cast<screen_device *>(m.root_device().subdevice("fifty"));
	screen_device &five = *dynamic_cast<screen_device *>(m.root_device().subdevice("five"));

	slider_state &rate = slider_named("Screen ':fifty' Refresh Rate");
	// The position is the distance from the configured rate in thousandths of a hertz: 1000 on 50
	// Hz asks for 51 Hz.
	EXPECT_EQ(rate.update(nullptr, 1000), 1000);
	EXPECT_EQ(fifty.frame_attoseconds(), attoseconds_t(1e18 / 51.0));

	// a rate of 0 or less leaves the screen as it was
	slider_state &slow = slider_named("Screen ':five' Refresh Rate");
	const attoseconds_t period = five.frame_attoseconds();
	// 5 Hz less 10 Hz would be a negative rate. It is refused, and the answer is the old position
	// 0.
	EXPECT_EQ(slow.update(nullptr, -10000), 0);
	EXPECT_EQ(five.frame_attoseconds(), period);
	std::string text;
	slow.update(&text, SLIDER_NOCHANGE);
	// The number and its unit are joined by a no-break space, so an ordinary space in the expected
	// text would not match.
	EXPECT_EQ(text, "5.000\u00a0Hz");
	// nor does a frame longer than a second, where the beam's arithmetic ends
	EXPECT_EQ(slow.update(nullptr, -4'500), 0);
	EXPECT_EQ(five.frame_attoseconds(), period);
	// 1 Hz is the slowest rate accepted, a frame of exactly one second. The 0.5 Hz asked for above
	// would have needed two.
	EXPECT_EQ(slow.update(nullptr, -4'000), -4'000);
	EXPECT_EQ(five.frame_attoseconds(), ATTOSECONDS_PER_SECOND);

	// whatever rate the screen runs at, the slider stands within its range
	// and says the rate
	struct held { attoseconds_t frame; std::int32_t position; const char *text; };
	// 1000 Hz is 950,000 thousandths above 50 Hz and is held at 10,000; 1 Hz is 49,000 below and
	// is held at -10,000. The text is made from the frame time, so it gives the true rate:
	// 1,000,000 attoseconds are 10^12 Hz.
	for (const held &h : { held{ ATTOSECONDS_PER_MILLISECOND, 10'000, "1000.000\u00a0Hz" }, held{ 1'000'000, 10'000, "1000000000000.000\u00a0Hz" },
			held{ ATTOSECONDS_PER_SECOND, -10'000, "1.000\u00a0Hz" } })
	{
		// Size and visible area are passed back unchanged, so only the frame time differs.
		fifty.configure(fifty.width(), fifty.height(), fifty.visible_area(), h.frame);
		EXPECT_EQ(rate.update(&text, SLIDER_NOCHANGE), h.position) << h.frame;
		EXPECT_EQ(text, h.text);
	}
}

} // anonymous namespace
