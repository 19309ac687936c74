// The machine manager over a started machine: its hooks, the frame step with
// its restarts, the teardown and the overclock walk.
#include "start_fixture.h"

#include "demo_rom_set.h"
#include "emu/machine/device_fixture.h"

#include "emu/machine/cpu_device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/schedule.h"
#include "emu/machine/system_list.h"
#include "frontend/cheat.h"
#include "frontend/favorites.h"
#include "frontend/inifile.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/selector/selgame.h"
#include "frontend/ui/ui.h"

#include <memory>

namespace {

// Records what the manager asks of its user interface.
struct recording_ui : vorn_ui_manager
{
	// The list belongs to the fixture, so the UI of a restarted machine appends to the same record
	// as the one before it.
	explicit recording_ui(running_machine &machine, std::vector<std::string> &calls) : vorn_ui_manager(machine), m_calls(calls) {}
	void set_startup_text(const char *text, bool force) override { m_calls.push_back(std::string("startup ") + text + (force ? " forced" : "")); }
	void initialize(running_machine &) override
	{
		// the index, the favourites and the cheat engine come before it
		vorn_machine_manager *const manager = vorn_machine_manager::instance();
		// A missing companion changes the recorded word, so the test that expects "initialize"
		// fails without a check of its own in here.
		bool const companions = manager->inifile() && manager->favorite() && manager->cheat() && manager->autoboot_timer();
		m_calls.push_back(companions ? "initialize" : "initialize without companions");
	}
	void display_startup_screens(bool first) override { m_calls.push_back(first ? "screens first" : "screens again"); }
	std::vector<std::string> &m_calls;
};

// Runs the manager with a recording UI in place of the real one. The factory has to be set before
// start(), since the UI is made while the machine starts.
class manager_test : public start_test
{
protected:
	void SetUp() override
	{
		start_test::SetUp();
		vorn_machine_manager::s_ui_factory = [this] (running_machine &machine) {
			calls.push_back("create_ui");
			return std::make_unique<recording_ui>(machine, calls);
		};
	}
	void TearDown() override
	{
		start_test::TearDown();
		// The factory is static and its lambda holds this fixture, so it must not outlast the
		// test. It is cleared after the base teardown.
		vorn_machine_manager::s_ui_factory = nullptr;
	}

	vorn_machine_manager &manager() { return *vorn_machine_manager::instance(); }
	running_machine &machine() { return *manager().machine(); }

	// one frame step, with what it printed
	std::string step()
	{
		// Returns only what this one frame printed, which is how the tests see whether the step
		// restarted the machine.
		trace_recorder trace;
		retro_frame_step();
		return trace.text;
	}

	std::vector<std::string> calls;
};

TEST_F(manager_test, HooksBuildTheCompanionsInOrder)
{
	ASSERT_EQ(start({ "-nothrottle", "-autoboot_delay", "3" }), 0) << log_text();
	// The checks below index the first two and the last two calls; with at least four entries
	// these are four different ones and no index wraps below zero.
	ASSERT_GE(calls.size(), 4u);
	EXPECT_EQ(calls[0], "create_ui");
	EXPECT_EQ(calls[1], "startup Initializing... forced");
	EXPECT_EQ(calls[calls.size() - 2], "initialize");
	EXPECT_EQ(calls.back(), "screens first");
	EXPECT_FALSE(manager().first_run());
	EXPECT_NE(manager().inifile(), nullptr);
	EXPECT_NE(manager().favorite(), nullptr);
	ASSERT_NE(manager().cheat(), nullptr);
	EXPECT_EQ(&manager().cheat()->machine(), &machine());
	ASSERT_NE(manager().autoboot_timer(), nullptr);
	EXPECT_STREQ(manager().autoboot_timer()->callback_name(), "vorn_machine_manager::autoboot_callback");
	// the reset at start armed the timer at the delay
	EXPECT_TRUE(manager().autoboot_timer()->enabled());
	// No frame step has run since the start, so the whole delay of 3 seconds is still left.
	EXPECT_EQ(manager().autoboot_timer()->remaining(), attotime(3, 0));
	EXPECT_TRUE(manager().missing_mandatory_images().empty());
	EXPECT_TRUE(manager().plugin_menus().empty());
}

TEST_F(manager_test, CheatOptionDecidesWhetherTheEngineRuns)
{
	// "-cheat" is what the host option "kiro_cdi_cheats_enable" gives
	ASSERT_EQ(start({ "-nothrottle", "-cheat" }), 0) << log_text();
	ASSERT_NE(manager().cheat(), nullptr);
	EXPECT_TRUE(manager().cheat()->enabled());
	// Two output lines for each font row: 25 rows would give 50 lines.
	EXPECT_EQ(manager().cheat()->output_line_count(), 2U * std::size_t(manager().ui()->options().int_value("font_rows")));
	step();
	EXPECT_EQ(manager().cheat()->frame_count(), 1U);
}

TEST_F(manager_test, WithoutTheCheatOptionTheEngineIsInert)
{
	ASSERT_EQ(start({ "-nothrottle", "-nocheat" }), 0) << log_text();
	ASSERT_NE(manager().cheat(), nullptr);
	EXPECT_FALSE(manager().cheat()->enabled());
	EXPECT_EQ(manager().cheat()->output_line_count(), 0U);
	step();
	EXPECT_EQ(manager().cheat()->frame_count(), 0U);
}

TEST_F(manager_test, FrameStepRunsOneFramePerCall)
{
	ASSERT_EQ(start({ "-nothrottle" }), 0);
	running_machine *const first = &machine();
	for (unsigned i = 1; i <= 3; ++i)
	{
		EXPECT_EQ(step().find("exit scope"), std::string::npos);
		// The host is polled once in each step, so the poll count stands for frames run: 1, 2, 3.
		EXPECT_EQ(host.polls, i);
		EXPECT_EQ(RLOOP, 0);
	}
	EXPECT_EQ(&machine(), first);
}

TEST_F(manager_test, ExitRestartsTheEmptySystemWithTheSelector)
{
	ASSERT_EQ(start({ "-nothrottle" }), 0);
	ui_manager *const old_ui = manager().ui();
	machine().schedule_exit();
	// Scheduling the exit only marks the machine; the next step carries it out. rfind with
	// position 0 tests that the output begins with this line, whatever follows it.
	EXPECT_EQ(step().rfind("exit scope, restart empty driver\n", 0), 0u);
	EXPECT_EQ(ENDEXEC, 0);
	EXPECT_EQ(RLOOP, 0);
	EXPECT_STREQ(retro_global_options().system_name(), "");
	ASSERT_NE(manager().machine(), nullptr);
	EXPECT_EQ(retro_global_machine, manager().machine());
	EXPECT_NE(manager().ui(), old_ui);
	ui::menu *const top = ui::menu::get_global_state(*manager().ui()).topmost_menu();
	// The cast gives null for any other menu, or for an empty stack, so the test stops before top
	// is used.
	ASSERT_NE(dynamic_cast<ui::menu_select_game *>(top), nullptr);
	EXPECT_TRUE(top->is_special_main_menu());
	EXPECT_EQ(calls.back(), "screens again");
}

TEST_F(manager_test, HardResetBuildsNewCompanionsForTheSameSystem)
{
	ASSERT_EQ(start({ "-nothrottle" }), 0);
	// These pointers are kept for comparing only: the restart replaces the objects, so nothing may
	// be read through them after the step.
	ui_manager *const old_ui = manager().ui();
	cheat_manager *const old_cheat = manager().cheat();
	favorite_manager *const old_favorite = manager().favorite();
	inifile_manager *const old_inifile = manager().inifile();
	machine().schedule_hard_reset();
	EXPECT_EQ(step().rfind("exit scope, restart empty driver\n", 0), 0u);
	EXPECT_STREQ(machine().system().name, "___empty");
	EXPECT_NE(manager().ui(), old_ui);
	EXPECT_NE(manager().cheat(), old_cheat);
	EXPECT_NE(manager().favorite(), old_favorite);
	EXPECT_NE(manager().inifile(), old_inifile);
	// the new machine runs frames
	unsigned const polls = host.polls;
	step();
	EXPECT_EQ(host.polls, polls + 1);
}

TEST_F(manager_test, PendingSystemStartsAsAFirstRunWithoutTheLine)
{
	ASSERT_EQ(start({ "-nothrottle" }), 0);
	// A pending system is what sets this apart from a plain hard reset: the step prints no restart
	// line and the UI is told "screens first", not "screens again".
	manager().schedule_new_driver(driver_list::driver(std::size_t(driver_list::find("___empty"))));
	machine().schedule_hard_reset();
	// The first start also ended with "screens first"; without clearing, the last check could pass
	// on that old entry.
	calls.clear();
	EXPECT_EQ(step().find("exit scope"), std::string::npos);
	EXPECT_EQ(manager().new_driver_pending(), nullptr);
	ASSERT_FALSE(calls.empty());
	EXPECT_EQ(calls.back(), "screens first");
}

TEST_F(manager_test, FailedRestartStopsTheFramesWithAMessage)
{
	// the pending system's files are there, but its disc is not
	copy_demo_rom_set(dir / "cdimono1");
	// With the ROM path given, the restart gets past the check for missing files and fails later,
	// on the disc image that is not there.
	ASSERT_EQ(start({ "-nothrottle", "-rompath", dir.string() }), 0);
	manager().options().set_system_name(std::string("cdimono1"));
	manager().options().set_value("cdrom", (dir / "nowhere.cue").string(), 151);
	manager().schedule_new_driver(driver_list::driver(std::size_t(driver_list::find("cdimono1"))));
	machine().schedule_hard_reset();
	host.messages.clear();
	step();
	// A pause of -1 marks the failed restart, and a later step then leaves the poll count as it
	// was.
	EXPECT_EQ(retro_pause, -1);
	EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "Restart failed")) << log_text();
	ASSERT_FALSE(host.messages.empty());
	// the failed machine never runs a frame
	unsigned const polls = host.polls;
	step();
	EXPECT_EQ(host.polls, polls);
	trace_recorder trace;
	retro_finish();
	std::string const out = trace.text;
	// There is no "retro exit machine" line between the two, as there is after a machine that ran.
	EXPECT_EQ(out, "retro_finish begin\nretro_finish end\n");
	EXPECT_EQ(vorn_machine_manager::instance(), nullptr);
}

// A restart whose machine would not find its files is not begun: the
// running machine goes on, the log names the files, and the system a
// later reset builds is the running one.
TEST_F(manager_test, RestartThatWouldMissItsFilesKeepsTheMachine)
{
	// The ROM path leads to a folder into which no set was copied, so the files of cdimono1 cannot
	// be found.
	ASSERT_EQ(start({ "-nothrottle", "-rompath", dir.string() }), 0);
	running_machine *const before = &machine();
	// The second round shows that a refused restart leaves nothing behind that would change how
	// the next request is handled.
	for (int attempt = 0; attempt < 2; ++attempt)
	{
		manager().options().set_system_name(std::string("cdimono1"));
		manager().schedule_new_driver(driver_list::driver(std::size_t(driver_list::find("cdimono1"))));
		machine().schedule_hard_reset();
		host.logs.clear();
		EXPECT_EQ(step(), "");
		EXPECT_EQ(&machine(), before);
		EXPECT_FALSE(machine().hard_reset_pending());
		EXPECT_EQ(manager().new_driver_pending(), nullptr);
		// The test had set the name to cdimono1; the refusal puts the running system's name back,
		// so options and machine agree again.
		EXPECT_STREQ(manager().options().system_name(), "___empty");
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "Hard reset left out: for cdimono1, cdi200.rom, ")) << log_text();
		EXPECT_EQ(retro_pause, 0);
		unsigned const polls = host.polls;
		step();
		EXPECT_EQ(host.polls, polls + 1) << "the machine stopped";
	}
	// a reset of the running system still builds it anew
	machine().schedule_hard_reset();
	EXPECT_EQ(step().rfind("exit scope, restart empty driver\n", 0), 0u);
	EXPECT_STREQ(machine().system().name, "___empty");
}

TEST_F(manager_test, ReadconfigRevertsIniValuesBeforeEachStart)
{
	ASSERT_EQ(start({ "-nothrottle", "-readconfig", "-autoboot_delay", "4" }), 0);
	// Stands for a value read from an ini: set at priority 110, it is dropped at the restart,
	// while the autoboot delay given to start() survives.
	retro_global_options().set_value("snapsize", "320x240", 110);
	machine().schedule_hard_reset();
	step();
	EXPECT_STREQ(retro_global_options().value("snapsize"), "auto");
	EXPECT_EQ(retro_global_options().int_value("autoboot_delay"), 4);
}

TEST_F(manager_test, TeardownEndsMachineAndManager)
{
	ASSERT_EQ(start({ "-nothrottle" }), 0);
	trace_recorder trace;
	retro_finish();
	std::string const out = trace.text;
	EXPECT_EQ(out, "retro_finish begin\nretro exit machine\nretro_finish end\n");
	EXPECT_EQ(vorn_machine_manager::instance(), nullptr);
	EXPECT_EQ(retro_manager, nullptr);
	EXPECT_EQ(retro_global_machine, nullptr);
	EXPECT_EQ(retro_global_config, nullptr);
	// nothing is left for a frame step
	retro_frame_step();
}

TEST(manager_split, DropsEmptyPieces)
{
	// The first text splits into "a", an empty piece, "b" and an empty piece; the two empty ones
	// are dropped. An empty text gives no pieces at all, not one empty piece.
	struct { const char *text; std::vector<std::string> pieces; } const cases[] = {
		{ "a,,b,", { "a", "b" } },
		{ "", {} },
		{ ",", {} },
		{ "one", { "one" } },
		{ ",x", { "x" } },
	};
	for (auto const &c : cases)
		EXPECT_EQ(vorn_machine_manager::split(c.text, ','), c.pieces) << c.text;
}

// The least a processor needs to be put in a device tree: it starts, executes nothing and has no
// memory spaces.
class scale_cpu : public cpu_device
{
public:
	scale_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
	void execute_run() override {}
	space_config_vector memory_space_config() const override { return {}; }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(SCALE_CPU, scale_cpu, "scale_cpu", "Scale CPU")

namespace {

// Defined after the device type, because it passes SCALE_CPU to the base class.
scale_cpu::scale_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	cpu_device(mconfig, SCALE_CPU, tag, owner, clock)
{
}

TEST(overclock_walk, FindsTheFirstProcessorDepthFirst)
{
	devtest::tree t;
	device_t &board = t.add(t.root(), "board");
	scale_cpu &deep = t.add<scale_cpu>(board, "deep");
	scale_cpu &later = t.add<scale_cpu>(t.root(), "later");
	// deep lies two levels down and later only one, so a walk level by level would find later
	// first; depth first goes through board and reaches deep.
	EXPECT_EQ(first_cpu(t.root()), &deep);
	(void)later;

	devtest::tree none;
	none.add(none.root(), "plain");
	EXPECT_EQ(first_cpu(none.root()), nullptr);
}

} // anonymous namespace

#include "host/plugin/retro_osd.h"

namespace {

// A platform object whose video cannot start.
struct no_video_osd : retro_osd_interface
{
	using retro_osd_interface::retro_osd_interface;
	bool video_init() override { return false; }
};

TEST_F(manager_test, FailedVideoStartEndsTheStartAndTheProcessLives)
{
	no_video_osd osd(retro_global_options());
	osd.register_options();
	// Done by hand in place of start(), so that the manager gets the platform object whose video
	// fails. osd is a local, and retro_finish() ends the manager before it goes out of scope.
	retro_manager = vorn_machine_manager::instance(retro_global_options(), osd);
	int code;
	std::string errors;
	{
		// The capture lives only in this block, so it has ended before the trace recorder below
		// begins.
		devtest::capture_output capture;
		code = retro_manager->execute();
		for (std::string const &line : capture.on(OSD_OUTPUT_CHANNEL_ERROR))
			errors += line;
	}
	EXPECT_EQ(code, 3);
	EXPECT_NE(errors.find("video_init: Initialization failed!"), std::string::npos) << errors;
	EXPECT_TRUE(retro_start_failed());
	// the failed machine never runs a frame, and the teardown skips its exit
	retro_frame_step();
	trace_recorder trace;
	retro_finish();
	EXPECT_EQ(trace.text, "retro_finish begin\nretro_finish end\n");
}

TEST_F(manager_test, OverclockScalesTheFirstProcessor)
{
	copy_demo_rom_set(dir / "cdimono1");
	ASSERT_EQ(start({ "cdimono1", "-rompath", dir.string(), "-nothrottle" }), 0) << log_text();
	cpu_device *const cpu = first_cpu(machine().root_device());
	ASSERT_NE(cpu, nullptr);
	EXPECT_STREQ(cpu->tag(), ":maincpu");
	// The scales are compared exactly. In single precision 30 * 0.01f gives 0.29999998, the float
	// just below the one nearest to 0.3, while 75 * 0.01f rounds to 0.75. The last case, 100,
	// brings the processor back to full speed before the closing step.
	struct { int percent; double scale; } const cases[] = { { 75, double(0.75f) }, { 150, 1.5 }, { 30, double(0.29999998f) } /* single precision, as the host option asks */, { 100, 1.0 } };
	for (auto const &c : cases)
	{
		cpu_overclock = c.percent;
		// Setting the variable alone does not change the clock; this call carries it to the first
		// processor.
		update_runtime_variables();
		EXPECT_EQ(cpu->clock_scale(), c.scale) << c.percent;
	}
	// and the machine still runs frames
	step();
}

} // anonymous namespace
