// The running machine: start-up order, failures, the frame loop, notifiers,
// requests and the small parts beside them.
#include "machine_fixture.h"

#include "emu/machine/debugger.h"
#include "emu/emu_exception.h"
#include "emu/machine/output.h"
#include "emu/render.h"
#include "emu/sound/sound.h"
#include "emu/video/screen.h"
#include "emu/video/video.h"
#include "util/delegate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

using devtest::capture_output;
using devtest::fatal_of;

namespace {

// A device that can wait for others, throw at start, and register its own
// save callbacks.
class scripted_device : public devtest::test_device
{
public:
	scripted_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// Counts down by one for each refused start: with 1, the first start throws and the second
	// goes through.
	int waits = 0;                       // starts that throw missing dependencies
	bool wait_forever = false;
	// Called once the waits are over and before the save callbacks are registered; it stands in
	// for a start that fails with an exception of the test's choice.
	std::function<void ()> thrower;
	std::function<void (running_machine &)> at_start;

protected:
	void device_start() override
	{
		// wait_forever is tested first, so it refuses the start whatever the counter holds, even
		// after the decrement has taken it below zero.
		if (wait_forever || waits > 0)
		{
			--waits;
			// Thrown before anything is registered, so a start that is tried again later does not
			// leave a second pair of save callbacks behind.
			throw device_missing_dependencies();
		}
		if (thrower)
			thrower();
		if (at_start)
			at_start(machine());
		// Both callbacks capture this and write into the shared devtest::calls list together with
		// the device's tag, so a test can read the order across devices from one place.
		machine().save().register_presave(save_manager::save_prepost_delegate([this] { devtest::calls.push_back(std::string("presave ") + basetag()); }, "scripted::presave"));
		machine().save().register_postload(save_manager::save_prepost_delegate([this] { devtest::calls.push_back(std::string("postload ") + basetag()); }, "scripted::postload"));
		note("device_start");
	}
};

} // anonymous namespace

// Stands between the class and its constructor: create_device needs the complete class, and the
// constructor passes this object to its base.
const emu::detail::device_type_impl<scripted_device> SCRIPTED_DEVICE(
		&emu::detail::create_device<scripted_device>, typeid(scripted_device), "scripted_device", "Scripted device", __FILE__,
		device_feature::NONE, device_feature::NONE);

scripted_device::scripted_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, SCRIPTED_DEVICE, tag, owner, clock)
{
}

namespace {

// The order matters to the tests: a is added before b, and the save test expects a's postload
// first and b's presave last.
void add_devices(machine_config &config, device_t &)
{
	config.device_add("cpu", FAKE_EXEC, 15'000'000);
	config.device_add("a", SCRIPTED_DEVICE, 0);
	config.device_add("b", SCRIPTED_DEVICE, 0);
}

// A system with a 15 MHz processor and two scripted devices, its front end
// and host layer; a 50 Hz frame timer made at create_custom ends each frame.
struct scripted_machine
{
	explicit scripted_machine(std::uint32_t flags = 0) :
		t(&add_devices, flags), manager(t.options, osd)
	{
		// Host layer notes go into the manager's own list, so that host and front end steps end up
		// in a single sequence.
		osd.note = [this] (const char *what) { manager.calls.push_back(what); };
		// The frame timer is made before the test's hook is called, so a create_custom hook finds
		// it in place. The member on_hook is looked up at each call, so a test may set it after
		// construction. The lambdas capture this, so the object must stay where it was built.
		manager.on_hook = [this] (const char *name, running_machine &m) {
			if (std::string(name) == "create_custom")
			{
				frame = m.scheduler().timer_alloc(timer_expired_delegate([&m] (void *, std::int32_t) { m.video().frame_update(); }, "test::frame"));
				// The first expiry comes after 20 ms and the next ones every 20 ms: 1/50 s serves
				// as both delay and period.
				frame->adjust(attotime::from_hz(50u), 0, attotime::from_hz(50u));
			}
			if (on_hook)
				on_hook(name, m);
		};
	}

	// Kept apart from run() so that a test can script the devices or look at the machine before it
	// starts.
	void build()
	{
		// the front end clears the end flag once it has seen a machine end;
		// an earlier test's machine may have left it set
		ENDEXEC = 0;
		machine = std::make_unique<running_machine>(t.config, manager);
		// Must come before run(): the manager's update_machine hook dereferences machine().
		manager.set_machine(machine.get());
	}

	// The cast is unchecked and the result is dereferenced, so the tag must be that of a scripted
	// device, a or b; the processor has its own accessor below.
	scripted_device &dev(const char *tag) { return *static_cast<scripted_device *>(t.root().subdevice(tag)); }
	mtest::fake_exec &cpu() { return *static_cast<mtest::fake_exec *>(t.root().subdevice("cpu")); }

	int run(bool quiet = false)
	{
		// Builds just when the test has not done so, which keeps a machine that was already
		// prepared through build(). The return value is the machine's result code, 0 for a good
		// start.
		if (!machine)
			build();
		return machine->run(quiet);
	}

	void frame_loop()
	{
		// RLOOP has to be 1 on entry; test_osd::update sets it back to 0 at the end of the frame,
		// so one call here covers one host frame.
		RLOOP = 1;
		machine->retro_loop();
	}

	// Declaration order is construction order: manager takes t.options and osd, so both stand
	// before it. The machine comes later and is therefore destroyed before the three objects it
	// was built from.
	devtest::tree t;
	mtest::test_osd osd;
	mtest::test_manager manager;
	std::unique_ptr<running_machine> machine;
	emu_timer *frame = nullptr;
	std::function<void (const char *, running_machine &)> on_hook;
};

// Looks for a save entry registered under the module "global"; an entry with the same name in
// another module does not count.
bool has_global(running_machine &m, const char *name)
{
	for (const auto &e : m.save().entries())
		if (e.module == "global" && e.name == name)
			return true;
	return false;
}

} // anonymous namespace

TEST(MachineStart, RunReturnsInPhaseThreeWithoutExit)
{
	scripted_machine r;
	int exits = 0;
	// Notifiers are added from the create_custom hook because add_notifier ends in a fatal error
	// once the start is over.
	r.on_hook = [&] (const char *name, running_machine &m) {
		if (std::string(name) == "create_custom")
			m.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate([&] { ++exits; }));
	};
	EXPECT_EQ(r.run(), 0);
	EXPECT_EQ(r.machine->phase(), machine_phase::RUNNING);
	// run() only starts the machine and hands it back; frames come from later retro_loop calls, so
	// no exit notifier may have fired here.
	EXPECT_EQ(exits, 0);
	EXPECT_FALSE(r.machine->save().registration_allowed());
	EXPECT_EQ(r.osd.inited, r.machine.get());
	// Masked to the one reason, so a mute set for another cause does not fail the check.
	EXPECT_EQ(r.machine->sound().muted() & sound_manager::MUTE_REASON_UI, 0);
	EXPECT_EQ(r.machine->sound().start_recording_calls(), 1);
}

TEST(MachineStart, StepsInOrder)
{
	scripted_machine r;
	std::vector<std::string> seen;
	auto snapshot = [&] (const std::string &at, running_machine &m) {
		seen.push_back(at + ": " + m.created_managers());
	};
	// Replaces the note set by the constructor, so it has to push into the manager's list itself
	// before it takes the snapshot.
	r.osd.note = [&] (const char *what) { r.manager.calls.push_back(what); snapshot(what, *r.osd.inited); };
	r.on_hook = [&] (const char *name, running_machine &m) {
		snapshot(name, m);
		if (std::string(name) == "create_custom")
		{
			EXPECT_TRUE(has_global(m, "m_rand_seed"));
			EXPECT_EQ(m.ioport().types().size(), 754U);
		}
		if (std::string(name) == "load_cheatfiles")
		{
			// By this hook the devices have started, so the tags of the render side must be
			// resolved, exactly once, and the output module must have its save entry.
			EXPECT_EQ(m.render().resolve_tags_calls(), 1);
			bool outputs = false;
			for (const auto &e : m.save().entries())
				outputs |= (e.module == "output");
			EXPECT_TRUE(outputs);
		}
	};
	// Built by hand so that a's at_start can be set, and so that the missing seed entry can be
	// checked before run() registers it.
	r.build();
	r.dev("a").at_start = [&] (running_machine &m) {
		snapshot("start a", m);
		EXPECT_NE(m.soft_reset_timer(), nullptr);
		EXPECT_STREQ(m.soft_reset_timer()->callback_name(), "running_machine::soft_reset");
	};
	EXPECT_FALSE(has_global(*r.machine, "m_rand_seed"));
	EXPECT_EQ(r.run(), 0);

	// The managers already present at the first hook. Each expected line is this prefix plus what
	// has been added since: video by create_ui, the group from ui to network by create_custom, and
	// nothing new after that.
	const std::string c1 = "configuration input output render bookkeeping";
	// Comparing the whole list checks two things at once: the order of the hooks, with a's start
	// between create_custom and load_cheatfiles, and which managers exist at each of them.
	EXPECT_EQ(seen, (std::vector<std::string>{
			"osd init: " + c1 + " ui_input",
			"create_ui: " + c1 + " ui_input video",
			"create_custom: " + c1 + " ui_input video ui natkeyboard sound romload image crosshair network",
			"start a: " + c1 + " ui_input video ui natkeyboard sound romload image crosshair network",
			"load_cheatfiles: " + c1 + " ui_input video ui natkeyboard sound romload image crosshair network",
			"update_machine: " + c1 + " ui_input video ui natkeyboard sound romload image crosshair network",
			"before_load_settings: " + c1 + " ui_input video ui natkeyboard sound romload image crosshair network",
			"ui_initialize: " + c1 + " ui_input video ui natkeyboard sound romload image crosshair network" }));

	// the devices reset after the start-up screens, in the first soft reset
	const auto &calls = devtest::calls;
	// calls refers to the live list, so this iterator has to be used before the clear below
	// invalidates it.
	const auto reset_a = std::find(calls.begin(), calls.end(), "device_reset a");
	EXPECT_NE(reset_a, calls.end());

	// the device-wide presave runs before the devices' own, the device-wide
	// postload after theirs
	devtest::calls.clear();
	r.machine->save().dispatch_presave();
	// An assertion that stops the test, since front() and back() on an empty vector are undefined.
	ASSERT_FALSE(devtest::calls.empty());
	EXPECT_EQ(devtest::calls.front(), "device_pre_save root");
	EXPECT_EQ(devtest::calls.back(), "presave b");
	devtest::calls.clear();
	r.machine->save().dispatch_postload();
	ASSERT_FALSE(devtest::calls.empty());
	EXPECT_EQ(devtest::calls.front(), "postload a");
	EXPECT_EQ(devtest::calls.back(), "device_post_load b");
}

TEST(MachineStart, DependencyPasses)
{
	{
		scripted_machine r;
		r.build();
		// One refusal means two passes for a: the first logs "Starting" and then the rescheduling
		// line, the second logs "Starting" again and succeeds. Hence the counts 2 and 1 below.
		r.dev("a").waits = 1;
		capture_output out;
		EXPECT_EQ(r.run(), 0);
		EXPECT_TRUE(r.dev("a").started());
		const auto verbose = out.on(OSD_OUTPUT_CHANNEL_VERBOSE);
		EXPECT_EQ(std::count(verbose.begin(), verbose.end(), "Starting Scripted device ':a'\n"), 2);
		EXPECT_EQ(std::count(verbose.begin(), verbose.end(), "  (missing dependencies; rescheduling)\n"), 1);
	}
	{
		scripted_machine r;
		r.build();
		// With both devices refusing each time, the passes reach a point where nothing more can
		// start, which has to end as a fatal error and not as an endless loop.
		r.dev("a").wait_forever = true;
		r.dev("b").wait_forever = true;
		int exits = 0;
		r.on_hook = [&] (const char *name, running_machine &m) {
			if (std::string(name) == "create_custom")
				m.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate([&] { ++exits; }));
		};
		capture_output out;
		EXPECT_EQ(r.run(), 3);
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{ "Fatal error: Circular dependency in device startup!\n" }));
		EXPECT_EQ(r.machine->phase(), machine_phase::EXIT);
		// The notifier was added at create_custom, before the devices start, so a start that fails
		// afterwards must still run it, and once.
		EXPECT_EQ(exits, 1);
	}
}

TEST(MachineStart, FailureTable)
{
	struct row { const char *what; std::function<void ()> thrower; const char *line; int result; };
	// Each row throws from b's start and names the one error line and the result expected. A fatal
	// error without a code gives 3, one with code 5 gives 5. The type names are the mangled ones
	// of typeid: i for int, l for long, and St13runtime_error, where 13 is the length of
	// "runtime_error".
	const row rows[] = {
		{ "fatal, code 0", [] { throw emu_fatalerror("bad %d", 7); }, "Fatal error: bad 7\n", 3 },
		{ "fatal, code 5", [] { throw emu_fatalerror(5, "bad"); }, "Fatal error: bad\n", 5 },
		{ "late bind", [] { throw binding_type_exception(typeid(int), typeid(long)); },
				"Error performing a late bind of function expecting type i to instance of type l\n", 3 },
		{ "tag twice", [] { throw tag_add_exception("dup"); }, "Tag 'dup' already exists in tagged map\n", 3 },
		{ "emulator exception", [] { throw emu_exception(); }, "Caught unhandled emulator exception\n", 3 },
		{ "standard exception", [] { throw std::runtime_error("oops"); },
				"Caught unhandled St13runtime_error exception: oops\n", 3 },
		{ "anything else", [] { throw 42; }, "Caught unhandled exception\n", 3 },
	};
	for (const row &c : rows)
	{
		SCOPED_TRACE(c.what);
		scripted_machine r;
		r.build();
		r.dev("b").thrower = c.thrower;
		capture_output out;
		EXPECT_EQ(r.run(), c.result);
		// Compares the whole error channel, so a second message, for example from a more general
		// handler, would fail the row too.
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{ c.line }));
		EXPECT_EQ(r.machine->phase(), machine_phase::EXIT);
	}
}

TEST(MachineStart, LogFileAndOptions)
{
	const std::filesystem::path old = std::filesystem::current_path();
	// The process id keeps test processes that run at the same time out of each other's directory.
	const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kiro_machine_log_" + std::to_string(::getpid()));
	std::filesystem::remove_all(dir);
	std::filesystem::create_directories(dir);
	// The log is expected as error.log in the current directory, so the test moves into a
	// directory of its own and returns to the old one at the end.
	std::filesystem::current_path(dir);

	struct row { bool log; bool quiet; bool exists; };
	// The file appears in just one of these cases: log set and quiet not set. Quiet wins over the
	// option, and it also suppresses the start of sound recording.
	for (const row &c : { row{ false, false, false }, row{ true, true, false }, row{ true, false, true } })
	{
		SCOPED_TRACE(c.log ? (c.quiet ? "log, quiet" : "log") : "no log");
		// Removes the file of an earlier row, so that its presence says something about this row
		// alone.
		std::filesystem::remove(dir / "error.log");
		{
			scripted_machine r;
			r.t.options.set_int_value("log", c.log);
			EXPECT_EQ(r.run(c.quiet), 0);
			EXPECT_EQ(std::filesystem::exists(dir / "error.log"), c.exists);
			EXPECT_EQ(r.machine->sound().start_recording_calls(), c.quiet ? 0 : 1);
			// Called in all three rows: without a log file the call must simply come back.
			r.machine->strlog("a line for the log\n");
			if (c.exists)
			{
				// Read while the machine is still alive, so the line must have reached the file
				// without waiting for the machine to be destroyed.
				std::ifstream in(dir / "error.log");
				std::stringstream text;
				text << in.rdbuf();
				EXPECT_NE(text.str().find("a line for the log\n"), std::string::npos);
			}
		}
	}

	std::filesystem::current_path(old);
	std::filesystem::remove_all(dir);
}

TEST(MachineStart, RecordingsStateAndBaseTime)
{
	{
		// a recording being played brings its own base time
		const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kiro_basetime_" + std::to_string(::getpid()));
		std::filesystem::create_directories(dir);
		{
			std::uint8_t header[64] = { 'V', 'O', 'R', 'N', 'I', 'N', 'P', 0 };
			// Lowest byte first: 0x87 + 0xd6 * 256 + 0x12 * 65536 = 135 + 54784 + 1179648 =
			// 1234567, the base time expected below.
			header[8] = 0x87; header[9] = 0xd6; header[10] = 0x12;   // 1234567
			header[16] = 3;
			// The stream is a temporary, so the file is written out and closed at the end of this
			// statement, before the machine opens it.
			std::ofstream((dir / "base.inp").string(), std::ios::binary).write(reinterpret_cast<const char *>(header), sizeof(header));
		}
		scripted_machine r;
		// Both movie options are set on purpose: the checks below expect the MNG one to win.
		r.t.options.set_value("mngwrite", "movie.mng");
		r.t.options.set_value("aviwrite", "movie.avi");
		r.t.options.set_value("snapshot_directory", dir.string());
		r.t.options.set_value("input_directory", dir.string());
		r.t.options.set_value("playback", "base.inp");
		r.build();
		EXPECT_EQ(r.run(), 0);
		std::filesystem::remove_all(dir);
		EXPECT_TRUE(r.machine->video().is_recording());
		EXPECT_EQ(r.machine->video().recording_name(), "movie.mng");
		EXPECT_EQ(r.machine->video().recording_format(), video_manager::format::MNG);
		EXPECT_EQ(r.machine->base_time(), 1'234'567);
	}
	{
		// autosave without save support schedules no load; the time is now
		// the movie goes where the other temporary files go
		const std::filesystem::path snaps = std::filesystem::temp_directory_path() / ("kiro_autosave_snaps_" + std::to_string(::getpid()));
		scripted_machine r;
		r.t.options.set_value("aviwrite", "movie.avi");
		r.t.options.set_value("snapshot_directory", snaps.string());
		r.t.options.set_int_value("autosave", 1);
		// Starts as true, so the check fails as well if the hook is not reached.
		bool pending = true;
		// Looked at from inside the start, because a pending load would already have been served
		// when run() returns.
		r.on_hook = [&] (const char *name, running_machine &m) {
			if (std::string(name) == "update_machine")
				pending = m.saveload_pending();
		};
		// Taken before the run, so the base time can be equal or later; whole seconds make
		// equality likely.
		const std::time_t before = std::time(nullptr);
		EXPECT_EQ(r.run(), 0);
		EXPECT_FALSE(pending);
		EXPECT_EQ(r.machine->video().recording_format(), video_manager::format::AVI);
		EXPECT_GE(r.machine->base_time(), before);
		std::filesystem::remove_all(snaps);
	}
	{
		// a named state comes before the autosave rule
		scripted_machine r;
		r.t.options.set_value("state", "slot1");
		r.t.options.set_int_value("autosave", 1);
		std::string pending;
		r.on_hook = [&] (const char *name, running_machine &m) {
			if (std::string(name) == "update_machine")
				pending = m.saveload_pending_file();
		};
		EXPECT_EQ(r.run(), 0);
		// The option's slot1 gains the .sta ending and the directory testroot; autosave is set as
		// well and must not replace this name.
		EXPECT_EQ(pending, "testroot/slot1.sta");
		// served once the start is complete
		EXPECT_FALSE(r.machine->saveload_pending());
	}
	{
		// a start that a hard reset asked for powers on: the named state is
		// for the content's start (the auto-save too, which the host's
		// tests show with a system that saves)
		scripted_machine r;
		r.t.options.set_value("state", "slot1");
		// The one difference from the block above that matters: there the same state option left a
		// load pending at this hook, here it must not.
		r.manager.set_power_on_restart(true);
		bool pending = true;
		r.on_hook = [&] (const char *name, running_machine &m) {
			if (std::string(name) == "update_machine")
				pending = m.saveload_pending();
		};
		EXPECT_EQ(r.run(), 0);
		EXPECT_FALSE(pending);
	}
}

TEST(MachineFrames, OneFramePerLoop)
{
	scripted_machine r;
	ASSERT_EQ(r.run(), 0);
	// no screen: the 1/60 s frame timer ends frames as well as the 20 ms one
	const attotime sixtieth = screen_device::DEFAULT_FRAME_PERIOD;
	// Two timers interleave: 16.67 ms from the 1/60 s timer, 20 ms from the 50 Hz one, then 33.33
	// ms from the first again. The fourth end, at 40 ms, is not reached.
	const attotime ends[] = { sixtieth, attotime::from_msec(20), sixtieth * 2u };
	for (int frame = 1; frame <= 3; frame++)
	{
		r.frame_loop();
		EXPECT_EQ(RLOOP, 0);
		EXPECT_EQ(r.osd.updates, frame);
		EXPECT_EQ(r.osd.input_updates, frame);
		EXPECT_EQ(r.machine->scheduler().time(), ends[frame - 1]) << frame;
	}
	// The third frame ends at 2/60 s, and 15,000,000 cycles a second times 1/30 s is 500,000.
	EXPECT_EQ(r.cpu().m_totalcycles, 500'000u);
	EXPECT_EQ(ENDEXEC, 0);
}

TEST(MachineFrames, ExitAndHardResetEndTheMachine)
{
	// Both requests must end the machine in the same way, so one body checks them in turn.
	for (bool exit : { true, false })
	{
		SCOPED_TRACE(exit ? "exit" : "hard reset");
		scripted_machine r;
		std::vector<std::string> order;
		r.on_hook = [&] (const char *name, running_machine &m) {
			if (std::string(name) == "create_custom")
				for (const char *n : { "A", "B", "C" })
					m.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate([&order, n] { order.push_back(n); }));
		};
		ASSERT_EQ(r.run(), 0);
		ENDEXEC = 0;
		// Moves the clock off zero, so that the request comes from a machine that has already run
		// a frame.
		r.frame_loop();
		if (exit)
			r.machine->schedule_exit();
		else
			r.machine->schedule_hard_reset();
		// The request just leaves a mark; the notifiers run in the next loop, and in the reverse
		// of the order in which they were added.
		EXPECT_TRUE(order.empty());
		r.frame_loop();
		EXPECT_EQ(order, (std::vector<std::string>{ "C", "B", "A" }));
		EXPECT_EQ(r.machine->phase(), machine_phase::EXIT);
		EXPECT_NE(r.machine->sound().muted() & sound_manager::MUTE_REASON_UI, 0);
		EXPECT_EQ(ENDEXEC, 1);
		// the devices stopped too
		EXPECT_NE(std::find(devtest::calls.begin(), devtest::calls.end(), "device_stop a"), devtest::calls.end());
		// ENDEXEC is a global that outlives the machine, so it is put back before the next pass.
		ENDEXEC = 0;
	}
}

TEST(MachineFrames, HostTeardown)
{
	scripted_machine r;
	int exits = 0;
	r.on_hook = [&] (const char *name, running_machine &m) {
		if (std::string(name) == "create_custom")
			m.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate([&] { ++exits; }));
	};
	ASSERT_EQ(r.run(), 0);
	r.frame_loop();
	// Capturing starts after the start-up and the first frame, so their output cannot count
	// against the silent teardown.
	testing::internal::CaptureStdout();
	// Ends the machine directly, without a scheduled request or another loop, yet with the same
	// effects: notifiers run, sound muted, devices stopped.
	r.machine->retro_machineexit();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	EXPECT_EQ(exits, 1);
	EXPECT_EQ(r.machine->phase(), machine_phase::EXIT);
	EXPECT_NE(r.machine->sound().muted() & sound_manager::MUTE_REASON_UI, 0);
	EXPECT_NE(std::find(devtest::calls.begin(), devtest::calls.end(), "device_stop a"), devtest::calls.end());
}

TEST(MachineFrames, ExitAtTimeZeroSchedulesNoAutosave)
{
	scripted_machine r;
	r.t.options.set_int_value("autosave", 1);
	ASSERT_EQ(r.run(), 0);
	ENDEXEC = 0;
	// No frame has run since the start, so the clock still stands at zero; the exit itself must
	// nevertheless be served by the next loop.
	r.machine->schedule_exit();
	EXPECT_FALSE(r.machine->saveload_pending());
	r.frame_loop();
	EXPECT_EQ(ENDEXEC, 1);
	ENDEXEC = 0;
}

TEST(MachineNotifiers, OrderAndPhase)
{
	scripted_machine r;
	std::vector<std::string> order;
	r.on_hook = [&] (const char *name, running_machine &m) {
		if (std::string(name) != "create_custom")
			return;
		for (const char *n : { "A", "B", "C" })
			m.add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate([&order, n] { order.push_back(n); }));
		// The last argument asks for a place at the front, so this one runs first although it was
		// added last. The others keep the order of adding, unlike exit notifiers.
		m.add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate([&order] { order.push_back("front"); }), true);
	};
	ASSERT_EQ(r.run(), 0);
	r.frame_loop();
	EXPECT_EQ(order, (std::vector<std::string>{ "front", "A", "B", "C" }));

	// The machine is running by now, and the lists may no longer grow; both functions must refuse
	// with a fatal error that names them.
	EXPECT_EQ(fatal_of([&] { r.machine->add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate([] {})); }),
			"Can only call running_machine::add_notifier at init time!");
	EXPECT_EQ(fatal_of([&] { r.machine->add_logerror_callback(running_machine::logerror_callback([] (const char *) {})); }),
			"Can only call running_machine::add_logerror_callback at init time!");
}

TEST(MachineNotifiers, PauseResumeAndSoftReset)
{
	scripted_machine r;
	int pauses = 0;
	int resumes = 0;
	std::vector<machine_phase> reset_phases;
	bool toggled_in_reset = false;
	r.on_hook = [&] (const char *name, running_machine &m) {
		if (std::string(name) != "create_custom")
			return;
		m.add_notifier(MACHINE_NOTIFY_PAUSE, machine_notify_delegate([&] { ++pauses; }));
		m.add_notifier(MACHINE_NOTIFY_RESUME, machine_notify_delegate([&] { ++resumes; }));
		m.add_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate([&] {
			reset_phases.push_back(m.phase());
			// inside a reset the machine counts as paused, so this resumes
			m.toggle_pause();
			toggled_in_reset = !m.paused();
		}));
	};
	ASSERT_EQ(r.run(), 0);
	EXPECT_EQ(reset_phases, (std::vector<machine_phase>{ machine_phase::RESET }));
	EXPECT_EQ(pauses, 0);
	// The toggle inside the first reset does not count as a resume: the machine had not really
	// been paused, so no notifier runs.
	EXPECT_EQ(resumes, 0);

	// A resume without a pause, and a second pause in a row, change nothing and must not reach the
	// notifiers.
	r.machine->resume();
	EXPECT_EQ(resumes, 0);
	r.machine->pause();
	r.machine->pause();
	EXPECT_EQ(pauses, 1);

	// paused: the loop only redraws
	const attotime before = r.machine->scheduler().time();
	// The counter is compared as a difference, since the start has already had a chance to raise
	// it.
	const int frames = r.machine->video().frame_update_calls();
	r.frame_loop();
	EXPECT_EQ(r.machine->video().frame_update_calls(), frames + 1);
	EXPECT_EQ(r.machine->scheduler().time(), before);

	// a soft reset unpauses and runs the reset notifiers inside the slice
	r.machine->schedule_soft_reset();
	// The resume happens at once, when the reset is requested, while the reset itself waits for
	// the loop: the list of phases still holds one entry.
	EXPECT_EQ(resumes, 1);
	EXPECT_EQ(reset_phases.size(), 1u);
	r.frame_loop();
	EXPECT_EQ(reset_phases, (std::vector<machine_phase>{ machine_phase::RESET, machine_phase::RESET }));
	EXPECT_EQ(r.machine->phase(), machine_phase::RUNNING);
	EXPECT_FALSE(r.machine->paused());
	EXPECT_EQ(pauses, 1);
	EXPECT_GT(r.machine->scheduler().time(), before);

	// The counts stand at one pause and one resume here, so each toggle must raise just its own
	// counter to 2.
	r.machine->toggle_pause();
	EXPECT_EQ(pauses, 2);
	r.machine->toggle_pause();
	EXPECT_EQ(resumes, 2);
}

TEST(MachineSmallParts, RandPopupsParametersDebugger)
{
	scripted_machine r;
	ASSERT_EQ(r.run(), 0);
	running_machine &m = *r.machine;

	// The three values pin the generator and its starting state; a draw added during the start
	// would shift the sequence and fail here.
	EXPECT_EQ(m.rand(), 0x574a3af2u);
	EXPECT_EQ(m.rand(), 0xde214fbeu);
	EXPECT_EQ(m.rand(), 0x610c06dau);

	// The expected times fit two seconds plus one for each full 40 characters: 80 gives 4 and 39
	// gives 2. The call without a message gives a single blank for 0 seconds.
	m.popup_message("%s", std::string(80, 'x'));
	m.popup_message("%s", std::string(39, 'y'));
	m.popmessage();
	const auto &popups = r.manager.ui->popups;
	ASSERT_EQ(popups.size(), 3u);
	EXPECT_EQ(popups[0].first, 4);
	EXPECT_EQ(popups[1].first, 2);
	EXPECT_EQ(popups[2], std::make_pair(0, std::string(" ")));

	EXPECT_EQ(m.parameters().lookup(":a:missing"), "");
	m.parameters().add(":a:x", "first");
	// The first value for a tag stays; a later add of the same tag is ignored. A tag that was not
	// added reads as an empty string.
	m.parameters().add(":a:x", "second");
	EXPECT_EQ(m.parameters().lookup(":a:x"), "first");

	EXPECT_FALSE(m.has_debugger());
	EXPECT_EQ(m.debug_flags, 0u);
	// Must come back quietly on a machine without a debugger.
	m.debug_break();
	EXPECT_EQ(m.describe_context(), "(no context)");

	// A second machine with the debug option, made while the first is still alive, because the
	// option is read at the start.
	scripted_machine d;
	d.t.options.set_int_value("debug", 1);
	ASSERT_EQ(d.run(), 0);
	EXPECT_TRUE(d.machine->has_debugger());
	EXPECT_EQ(d.machine->debug_flags, 0x1003u);
	d.machine->debug_break();
	EXPECT_FALSE(d.machine->debugger().within_instruction_hook());
}

TEST(MachineSmallParts, DescribeContextOfAPlainDevice)
{
	scripted_machine r;
	std::string inside;
	ASSERT_EQ(r.run(), 0);
	// Set after the start, since the processor first executes inside a frame loop.
	r.cpu().on_run = [&] (mtest::fake_exec &d) {
		// Asked while a device is executing, which the check in the test before this one, made
		// between frames, does not cover.
		inside = r.machine->describe_context();
		// With a script set, execute_run leaves the counter alone, so the script has to use up the
		// cycles itself.
		d.icount() = 0;
	};
	r.frame_loop();
	// not a processor device: no program counter to show
	EXPECT_EQ(inside, "(no context)");
}
