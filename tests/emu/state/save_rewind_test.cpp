// In-memory snapshots and stepping back through them within a budget.
#include "emu/state/save_fixture.h"
#include "emu/state/save_machine_fixture.h"

#include "emu/sound/sound.h"
#include "util/text/strformat.h"
#include "util/text/vecstream.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A machine whose state is exactly state_bytes long, with the rewind options set.
struct rewind_rig
{
	rewind_rig(int enabled, int capacity_mb, std::size_t state_bytes, std::uint32_t flags = 0) :
		t(nullptr, flags)
	{
		t.options.set_int_value("rewind", enabled);
		t.options.set_int_value("rewind_capacity", capacity_mb);
		machine = std::make_unique<running_machine>(t.config);
		save = std::make_unique<save_manager>(*machine);
		memory.resize(state_bytes - 32 - sizeof(counter));
		save->save_item(nullptr, "r", nullptr, 0, counter, "counter");
		save->save_item(nullptr, "r", nullptr, 0, memory, "memory");
	}

	void close() { save->allow_registration(false); }
	rewinder &rw() { return *save->rewind(); }

	// captures with the counter at value, with a marker in memory too
	bool capture_at(std::uint32_t value)
	{
		counter = value;
		memory.front() = std::uint8_t(value);
		memory.back() = std::uint8_t(value >> 8);
		return rw().capture();
	}
	bool holds(std::uint32_t value) const
	{
		return counter == value && memory.front() == std::uint8_t(value) && memory.back() == std::uint8_t(value >> 8);
	}

	devtest::tree t;
	std::unique_ptr<running_machine> machine;
	std::unique_ptr<save_manager> save;
	std::uint32_t counter = 0;
	std::vector<std::uint8_t> memory;
};

} // anonymous namespace

TEST(SaveRewind, SnapshotIsTheBufferForm)
{
	rewind_rig r(1, 100, 1000);
	r.close();
	r.counter = 0xABCD;
	r.memory[17] = 0x42;
	EXPECT_EQ(ram_state::get_size(*r.save), 1000u);

	ram_state snap(*r.save);
	ASSERT_EQ(snap.save(), STATERR_NONE);
	std::vector<std::uint8_t> buf(1000);
	ASSERT_EQ(r.save->write_buffer(buf.data(), buf.size()), STATERR_NONE);
	EXPECT_EQ(std::vector<std::uint8_t>(snap.data().begin(), snap.data().end()), buf);

	// saving again overwrites, it never appends
	r.counter = 7;
	ASSERT_EQ(snap.save(), STATERR_NONE);
	EXPECT_EQ(snap.data().size(), 1000u);
	r.counter = 0;
	ASSERT_EQ(snap.load(), STATERR_NONE);
	EXPECT_EQ(r.counter, 7u);
	EXPECT_EQ(r.memory[17], 0x42);
}

TEST(SaveRewind, OffCapturesNothing)
{
	rewind_rig r(0, 100, 1000);
	r.close();
	EXPECT_FALSE(r.rw().enabled());
	EXPECT_FALSE(r.capture_at(1));
	EXPECT_EQ(r.rw().snapshot_count(), 0u);
	EXPECT_FALSE(r.rw().step());
}

TEST(SaveRewind, StepLoadsTheCaptureBefore)
{
	rewind_rig r(1, 100, 1000);
	r.close();
	ASSERT_TRUE(r.capture_at(1));
	EXPECT_EQ(r.rw().current_index(), 0);
	EXPECT_FALSE(r.rw().step()); // nothing before the first capture
	EXPECT_EQ(r.rw().current_index(), 0);

	ASSERT_TRUE(r.capture_at(2));
	ASSERT_TRUE(r.capture_at(3));
	EXPECT_EQ(r.rw().current_index(), 2);
	r.counter = 99;
	ASSERT_TRUE(r.rw().step());
	EXPECT_TRUE(r.holds(2));
	ASSERT_TRUE(r.rw().step());
	EXPECT_TRUE(r.holds(1));
	EXPECT_FALSE(r.rw().step());
	EXPECT_TRUE(r.holds(1));
}

// A capture after a step back, with the machine still where the step left
// it (nothing runs here), replaces the snapshot stepped to and drops those
// ahead of it, which no longer lie on the path back from the present: steps
// then go back along that path, numbered by the snapshot loaded.
TEST(SaveRewind, CaptureAfterStepReplacesAndDropsWhatLiesAhead)
{
	rewind_rig r(1, 100, 1000);
	r.close();
	for (std::uint32_t v = 1; v <= 4; v++)
		ASSERT_TRUE(r.capture_at(v));
	ASSERT_TRUE(r.rw().step()); // loads 3, current index 2
	ASSERT_TRUE(r.rw().step()); // loads 2, current index 1
	EXPECT_EQ(r.rw().current_index(), 1);

	ASSERT_TRUE(r.capture_at(20)); // replaces the snapshot at index 1
	EXPECT_EQ(r.rw().snapshot_count(), 2u);
	EXPECT_EQ(r.rw().current_index(), 1);
	EXPECT_EQ(r.rw().first_invalid_index(), -1);
	ASSERT_TRUE(r.capture_at(21));
	EXPECT_EQ(r.rw().snapshot_count(), 3u);
	EXPECT_EQ(r.rw().current_index(), 2);

	r.counter = 0;
	ASSERT_TRUE(r.rw().step());
	EXPECT_TRUE(r.holds(20));
	EXPECT_EQ(r.rw().current_index(), 1);
	ASSERT_TRUE(r.rw().step());
	EXPECT_TRUE(r.holds(1));
	EXPECT_FALSE(r.rw().step());
	EXPECT_TRUE(r.holds(1));

	// Tries as the user makes them: two captures, a step back, a resume;
	// each try goes back to its own first capture, never to one of the try
	// before
	rewind_rig t(1, 100, 1000);
	t.close();
	for (std::uint32_t base = 100; base <= 300; base += 100)
	{
		SCOPED_TRACE(base);
		ASSERT_TRUE(t.capture_at(base));
		ASSERT_TRUE(t.capture_at(base + 1));
		t.counter = 0;
		ASSERT_TRUE(t.rw().step());
		EXPECT_TRUE(t.holds(base));
		EXPECT_EQ(t.rw().current_index(), 0);
		EXPECT_EQ(t.rw().snapshot_count(), 2u);
		t.rw().invalidate();
	}

	// invalidate marks the path from the current snapshot on
	rewind_rig s(1, 100, 1000);
	s.close();
	for (std::uint32_t v = 1; v <= 3; v++)
		ASSERT_TRUE(s.capture_at(v));
	s.rw().invalidate(); // at the present: nothing to do
	EXPECT_EQ(s.rw().first_invalid_index(), -1);
	ASSERT_TRUE(s.rw().step());
	s.rw().invalidate();
	EXPECT_EQ(s.rw().first_invalid_index(), 1);
	ASSERT_TRUE(s.rw().step()); // still loads the one before
	EXPECT_TRUE(s.holds(1));
}

TEST(SaveRewind, BudgetDropsTheOldestSnapshots)
{
	rewind_rig r(1, 1, 600'000);
	r.close();
	ASSERT_TRUE(r.rw().enabled());
	ASSERT_TRUE(r.capture_at(1));
	ASSERT_TRUE(r.capture_at(2));
	EXPECT_EQ(r.rw().snapshot_count(), 2u); // 1,200,000 bytes: over by less than one state
	ASSERT_TRUE(r.capture_at(3));
	EXPECT_EQ(r.rw().snapshot_count(), 2u);
	EXPECT_EQ(r.rw().current_index(), 1);
	EXPECT_EQ(r.rw().first_invalid_index(), -1);

	ASSERT_TRUE(r.rw().step());
	EXPECT_TRUE(r.holds(2));
	EXPECT_FALSE(r.rw().step());
	EXPECT_TRUE(r.holds(2));

	// back at the oldest, capture and then keep going: never more than two kept
	for (std::uint32_t v = 10; v < 20; v++)
	{
		ASSERT_TRUE(r.capture_at(v));
		EXPECT_LE(r.rw().snapshot_count(), 2u);
	}
	ASSERT_TRUE(r.capture_at(20));
	ASSERT_TRUE(r.rw().step());
	EXPECT_TRUE(r.holds(19));
	// the capture replaces the snapshot stepped to and drops the one ahead
	ASSERT_TRUE(r.capture_at(21));
	EXPECT_EQ(r.rw().snapshot_count(), 1u);
	EXPECT_FALSE(r.rw().step());
	ASSERT_TRUE(r.capture_at(22));
	ASSERT_TRUE(r.rw().step());
	EXPECT_TRUE(r.holds(21));
}

TEST(SaveRewind, StateOverTheBudgetDisablesRewinding)
{
	rewind_rig r(1, 1, 1'048'577);
	EXPECT_TRUE(r.rw().enabled());
	r.close();
	EXPECT_FALSE(r.rw().enabled());
	EXPECT_FALSE(r.capture_at(1));

	rewind_rig exact(1, 1, 1'048'576);
	exact.close();
	EXPECT_TRUE(exact.rw().enabled());
}

namespace {

// A frame every 20 ms of emulated time, counted in a saved item.
class rewind_frame_dev : public devtest::test_device
{
public:
	rewind_frame_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	std::uint32_t frames = 0;

protected:
	void device_start() override
	{
		save_item(NAME(frames));
		timer_alloc(0)->adjust(attotime::from_msec(20), 0, attotime::from_msec(20));
	}
	void device_timer(emu_timer &, std::uint32_t, int, void *) override { frames++; }
};

// a started machine with the rewind options and one saved block of the given size
struct rewind_machine : savetest::machine_rig
{
	rewind_machine(int enabled, int capacity_mb, std::size_t block, std::uint32_t flags,
			game_driver::machine_creator_wrapper creator = nullptr) :
		machine_rig(creator, flags, "cdimono1", [enabled, capacity_mb] (emu_options &o) {
			o.set_int_value("rewind", enabled);
			o.set_int_value("rewind_capacity", capacity_mb);
		}),
		memory(block)
	{
		machine->save().save_item(nullptr, "r", nullptr, 0, counter, "counter");
		machine->save().save_item(nullptr, "r", nullptr, 0, memory, "memory");
		machine->save().register_load_check(save_manager::load_check_delegate(&rewind_machine::check_load, "rewind_machine::check_load", this));
	}

	save_error check_load(const save_manager::incoming_state &state)
	{
		return refuse_loads ? state.refuse(STATERR_INVALID_HEADER, "the test refuses it") : STATERR_NONE;
	}

	rewinder &rw() { return *machine->save().rewind(); }
	// runs the machine on to its next frame
	void run_frame()
	{
		auto &dev = device<rewind_frame_dev>("frames");
		const std::uint32_t frame = dev.frames;
		for (int i = 0; i < 1000 && dev.frames == frame; i++)
			machine->scheduler().timeslice();
		ASSERT_NE(dev.frames, frame);
	}

	std::uint32_t counter = 0;
	std::vector<std::uint8_t> memory;
	bool refuse_loads = false;
	// host states handed out, by name
	std::map<std::string, std::vector<std::uint8_t>> handed;
};

const std::string WARNING = "Rewind warning: Save states are not officially supported for this machine.\n";
const std::string ERROR = "Rewind error occured. See error.log for details.";

} // anonymous namespace

DEFINE_DEVICE_TYPE(SAVE_REWIND_FRAMES, rewind_frame_dev, "save_rewind_frames", "Save Rewind Frames")

namespace {

rewind_frame_dev::rewind_frame_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, SAVE_REWIND_FRAMES, tag, owner, clock)
{
}

void rewind_frame_machine(machine_config &config, device_t &)
{
	config.device_add("frames", SAVE_REWIND_FRAMES, 0);
}

} // anonymous namespace

TEST(SaveRewindMessages, OffShowsOnlyTheStepError)
{
	rewind_machine r(0, 100, 16, machine_flags::SUPPORTS_SAVE);
	ASSERT_TRUE(r.start());
	r.clear_popups();
	r.machine->rewind_capture();
	EXPECT_TRUE(r.popups().empty());
	r.machine->rewind_step();
	EXPECT_EQ(r.popups(), std::vector<std::string>{ ERROR });
}

TEST(SaveRewindMessages, WarningUntilTheFirstStepBack)
{
	rewind_machine r(1, 100, 16, 0);
	ASSERT_TRUE(r.start());
	r.clear_popups();
	r.counter = 1;
	r.machine->rewind_capture();
	r.machine->rewind_step(); // nothing before the first capture
	r.counter = 2;
	r.machine->rewind_capture();
	r.counter = 3;
	r.machine->rewind_step();
	EXPECT_EQ(r.counter, 1u);
	r.machine->rewind_capture();
	EXPECT_EQ(r.popups(), (std::vector<std::string>{
			"Rewind state 1 captured.\n" + WARNING, ERROR, "Rewind state 2 captured.\n" + WARNING,
			"Rewind state 1 loaded.\n" + WARNING, "Rewind state 1 captured.\n" }));
}

TEST(SaveRewindMessages, SupportedSystemHasNoWarning)
{
	rewind_machine r(1, 100, 16, machine_flags::SUPPORTS_SAVE);
	ASSERT_TRUE(r.start());
	r.clear_popups();
	r.machine->rewind_capture();
	r.machine->rewind_capture();
	r.machine->rewind_step();
	EXPECT_EQ(r.popups(), (std::vector<std::string>{ "Rewind state 1 captured.\n", "Rewind state 2 captured.\n", "Rewind state 1 loaded.\n" }));
}

TEST(SaveRewindMessages, BudgetMessages)
{
	// about 600,000 bytes a state (the machine's own items come on top) in a 1 MB budget
	rewind_machine r(1, 1, 600'000 - 200, machine_flags::SUPPORTS_SAVE);
	ASSERT_TRUE(r.start());
	ASSERT_GT(r.machine->save().state_size(), 599'000u);
	ASSERT_LT(r.machine->save().state_size(), 601'000u);
	r.clear_popups();
	for (int i = 0; i < 3; i++)
		r.machine->rewind_capture();
	EXPECT_EQ(r.popups(), (std::vector<std::string>{ "Rewind state 1 captured.\n", "Rewind state 2 captured.\n", "Rewind state 2 captured.\n" }));
}

TEST(SaveRewindMessages, StateOverTheBudgetDisablesOnce)
{
	rewind_machine r(1, 1, 2 * 1024 * 1024, machine_flags::SUPPORTS_SAVE);
	devtest::capture_output log;
	ASSERT_TRUE(r.start());
	EXPECT_EQ(r.popups(), std::vector<std::string>{ "Rewind has been disabled. See error.log for details" });
	// the log says why: a snapshot is the state and the sound block beside it
	const std::uint64_t single = r.machine->save().state_size() + r.machine->sound().state_size();
	EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ util::string_format(
			"Rewind has been disabled: one state takes %u bytes, more than the rewind capacity of 1 MB\n", single) });
	r.clear_popups();
	r.machine->rewind_capture();
	EXPECT_TRUE(r.popups().empty());
}

namespace {

// Plays the user's rewind actions: "c<n>" captures with the counter at n,
// "s" steps back, "i" is the resume from pause (which invalidates), "r" runs
// a frame, "x" and "y" make the loads refused and taken again; the host's
// "h<name>" hands a state out (its buffer form) and "l<name>" loads it back.
void play(rewind_machine &r, const std::string &script)
{
	std::istringstream words(script);
	for (std::string w; words >> w;)
	{
		SCOPED_TRACE(w);
		if (w[0] == 'c')
		{
			r.counter = std::uint32_t(std::stoul(w.substr(1)));
			ASSERT_TRUE(r.rw().capture());
		}
		else if (w == "s")
			ASSERT_EQ(r.rw().step(), !r.refuse_loads);
		else if (w == "i")
			r.rw().invalidate();
		else if (w == "r")
			ASSERT_NO_FATAL_FAILURE(r.run_frame());
		else if (w == "x" || w == "y")
			r.refuse_loads = w == "x";
		else if (w[0] == 'h')
		{
			std::vector<std::uint8_t> &state = r.handed[w.substr(1)];
			state.resize(ram_state::get_size(r.machine->save()));
			ASSERT_EQ(r.machine->save().write_buffer(state.data(), state.size()), STATERR_NONE);
		}
		else if (w[0] == 'l')
		{
			const std::vector<std::uint8_t> &state = r.handed.at(w.substr(1));
			ASSERT_EQ(r.machine->save().read_buffer(state.data(), state.size()), STATERR_NONE);
		}
		else
			FAIL() << "no such action";
	}
}

// the counters that steps load from here, until one finds nothing older
std::vector<std::uint32_t> way_back(rewind_machine &r)
{
	std::vector<std::uint32_t> loaded;
	for (int i = 0; i < 10 && r.rw().step(); i++)
	{
		loaded.push_back(r.counter);
		r.counter = 0;
	}
	return loaded;
}

} // anonymous namespace

// After a step back, the snapshot stepped to is where the present comes from
// once the machine has run on from it: a capture then keeps it, drops only
// the snapshots ahead of it and appends. Only while the machine still stands
// where the step left it does a capture take that snapshot's place. A
// refused step loads nothing, so the present keeps its own origin.
TEST(SaveRewindPath, ACaptureKeepsTheSnapshotThePresentCameFrom)
{
	struct row { const char *what; const char *script; std::vector<std::uint32_t> back; };
	const row rows[] = {
		{ "resumed from the snapshot stepped to", "c1 r c2 r c3 r s i r c4", { 2, 1 } },
		{ "ran on from it without a pause", "c1 r c2 r c3 r s r c4", { 2, 1 } },
		{ "ran on and captured twice", "c1 r c2 r c3 r s i r c4 r c5", { 4, 2, 1 } },
		{ "still standing where the step left it", "c1 r c2 r c3 r s c4", { 1 } },
		{ "standing after a second step", "c1 r c2 r c3 r s s c4", {} },
		{ "ran on after a second step", "c1 r c2 r c3 r s s r c4", { 1 } },
		{ "stepped again after running on", "c1 r c2 r c3 r s r s r c4", { 1 } },
		{ "a refused step, then ran on", "c1 r c2 r c3 r x s y r c4", { 3, 2, 1 } },
		{ "a refused step, still standing on the last capture", "c1 r c2 r c3 x s y c4", { 2, 1 } },
	};
	for (const row &c : rows)
	{
		SCOPED_TRACE(c.what);
		rewind_machine r(1, 100, 16, machine_flags::SUPPORTS_SAVE, rewind_frame_machine);
		ASSERT_TRUE(r.start());
		play(r, c.script);
		EXPECT_EQ(way_back(r), c.back);
	}
}

// A host state this session handed out on the path the snapshots lie on
// brings the machine back to a point of that path: its load keeps the
// snapshots up to it, as a host that saves and restores every frame for its
// run-ahead needs. One handed out elsewhere (before a step, on a branch the
// machine left, before the captures) ends the way back.
TEST(SaveRewindPath, AHostStateHandedOutOnThePathKeepsTheWayBack)
{
	struct row { const char *what; const char *script; std::uint32_t loaded; std::vector<std::uint32_t> back; };
	const row rows[] = {
		{ "run-ahead: handed out, run, loaded back, each frame", "c1 r c2 r ha r la ha r la ha r la", 2, { 1 } },
		{ "loaded twice", "c1 r c2 r ha r la r la", 2, { 1 } },
		{ "handed out while paused on the last capture", "c1 r c2 ha r la", 2, { 1 } },
		{ "handed out between two captures", "c1 r c2 r ha r c3 r la", 2, { 1 } },
		{ "handed out after a step", "c1 r c2 r c3 r s r ha r la", 2, { 1 } },
		{ "handed out before the first capture", "ha r c1 r c2 r la", 0, {} },
		{ "handed out before a step", "c1 r c2 r c3 r ha s r la", 3, {} },
		{ "handed out on a branch the machine left", "c1 r c2 r ha r hb r la r lb", 2, {} },
	};
	for (const row &c : rows)
	{
		SCOPED_TRACE(c.what);
		rewind_machine r(1, 100, 16, machine_flags::SUPPORTS_SAVE, rewind_frame_machine);
		ASSERT_TRUE(r.start());
		ASSERT_NO_FATAL_FAILURE(play(r, c.script));
		EXPECT_EQ(r.counter, c.loaded);
		EXPECT_EQ(way_back(r), c.back);
	}

	// with the rewinder off nothing is kept of the states handed out
	rewind_machine off(0, 100, 16, machine_flags::SUPPORTS_SAVE, rewind_frame_machine);
	ASSERT_TRUE(off.start());
	ASSERT_NO_FATAL_FAILURE(play(off, "ha r la"));
	EXPECT_EQ(off.rw().snapshot_count(), 0u);
}

// No step goes to a snapshot taken before a load or a reset: the machine
// never passed it. A refused load changes nothing, the way back included,
// and after the load or reset a new way back starts with the next capture.
TEST(SaveRewindPath, ALoadOrAResetEndsTheWayBack)
{
	savetest::scratch_dir dir;
	struct route { const char *what; std::function<bool (rewind_machine &, const std::vector<std::uint8_t> &)> apply; bool ends; };
	const route routes[] = {
		{ "a host buffer", [] (rewind_machine &r, const std::vector<std::uint8_t> &state) {
				return r.machine->save().read_buffer(state.data(), state.size()) == STATERR_NONE;
			}, true },
		{ "a stream", [] (rewind_machine &r, const std::vector<std::uint8_t> &state) {
				util::vectorstream str;
				str.write(reinterpret_cast<const char *>(state.data()), std::streamsize(state.size()));
				str.seekg(0);
				return r.machine->save().read_stream(str) == STATERR_NONE;
			}, true },
		{ "a slot", [] (rewind_machine &r, const std::vector<std::uint8_t> &) {
				r.machine->immediate_load("1");
				return r.machine->last_saveload_result() == STATERR_NONE;
			}, true },
		{ "a soft reset", [] (rewind_machine &r, const std::vector<std::uint8_t> &) {
				r.machine->schedule_soft_reset();
				r.run_frame();
				return true;
			}, true },
		{ "a refused host buffer", [] (rewind_machine &r, const std::vector<std::uint8_t> &state) {
				r.refuse_loads = true;
				const bool taken = r.machine->save().read_buffer(state.data(), state.size()) == STATERR_NONE;
				r.refuse_loads = false;
				return !taken;
			}, false },
	};
	for (const route &k : routes)
	{
		SCOPED_TRACE(k.what);
		rewind_machine r(1, 100, 16, machine_flags::SUPPORTS_SAVE, rewind_frame_machine);
		ASSERT_TRUE(r.start());
		r.counter = 50;
		std::vector<std::uint8_t> state(ram_state::get_size(r.machine->save()));
		ASSERT_EQ(r.machine->save().write_buffer(state.data(), state.size()), STATERR_NONE);
		r.machine->immediate_save("1");
		ASSERT_EQ(r.machine->last_saveload_result(), STATERR_NONE);
		ASSERT_NO_FATAL_FAILURE(play(r, "r c1 r c2 r"));

		ASSERT_TRUE(k.apply(r, state));
		const std::uint32_t after = r.counter;
		if (k.ends)
		{
			devtest::capture_output log;
			EXPECT_FALSE(r.rw().step());
			EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ "Rewind error: nothing older to step back to\n" });
			EXPECT_EQ(r.counter, after);
			EXPECT_EQ(r.rw().snapshot_count(), 0u);
		}
		else
		{
			ASSERT_TRUE(r.rw().step());
			EXPECT_EQ(r.counter, 1u);
		}

		// the next captures make a way back of their own
		ASSERT_NO_FATAL_FAILURE(play(r, "r c7 r c8 r"));
		const std::vector<std::uint32_t> back = k.ends ? std::vector<std::uint32_t>{ 7 } : std::vector<std::uint32_t>{ 7, 1 };
		EXPECT_EQ(way_back(r), back);
	}
}

// Every rewind error pops the same message up and logs one line that says
// why; a capture with the rewinder off stays silent.
TEST(SaveRewindMessages, EveryErrorLogsItsReason)
{
	struct row
	{
		const char *what;
		int enabled, capacity_mb;
		std::size_t block;
		std::uint32_t flags;
		std::function<void (rewind_machine &)> prepare;
		std::function<void (rewind_machine &)> act;
		std::string line; // its start, then what it ends with
		std::string end = "\n";
	};
	auto step = [] (rewind_machine &r) { EXPECT_FALSE(r.rw().step()); };
	auto nothing = [] (rewind_machine &) {};
	const row rows[] = {
		{ "a step with the option off", 0, 100, 16, machine_flags::SUPPORTS_SAVE, nothing, step,
				"Rewind error: the rewinder is off (the option \"rewind\" is off)" },
		{ "a step when one state is over the budget", 1, 1, 2 * 1024 * 1024, machine_flags::SUPPORTS_SAVE, nothing, step,
				"Rewind error: the rewinder is off: one state takes ", " bytes, more than the rewind capacity of 1 MB\n" },
		{ "a step before any capture", 1, 100, 16, machine_flags::SUPPORTS_SAVE, nothing, step,
				"Rewind error: nothing older to step back to" },
		{ "a step back from the first capture", 1, 100, 16, machine_flags::SUPPORTS_SAVE,
				[] (rewind_machine &r) { play(r, "c1 c2 s"); }, step, "Rewind error: nothing older to step back to" },
		{ "a capture whose save fails", 1, 100, 16, 0,
				[] (rewind_machine &r) {
					// a machine without save support takes a late item, and
					// can then save no state
					std::uint8_t late = 0;
					r.machine->save().save_item(nullptr, "r", nullptr, 0, late, "late");
				},
				[] (rewind_machine &r) { EXPECT_FALSE(r.rw().capture()); },
				"Rewind error: the capture's save failed with error 2 (items were offered after registration closed)" },
		{ "a step whose load is refused", 1, 100, 16, machine_flags::SUPPORTS_SAVE,
				[] (rewind_machine &r) { play(r, "c1 c2 x"); }, step, "Save state refused: the test refuses it" },
	};
	for (const row &c : rows)
	{
		SCOPED_TRACE(c.what);
		rewind_machine r(c.enabled, c.capacity_mb, c.block, c.flags);
		ASSERT_TRUE(r.start());
		ASSERT_NO_FATAL_FAILURE(c.prepare(r));
		r.clear_popups();
		devtest::capture_output log;
		c.act(r);
		const std::vector<std::string> errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
		EXPECT_EQ(errors.size(), 1u);
		for (const std::string &line : errors)
		{
			EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
			EXPECT_TRUE(line.size() >= c.end.size() && line.compare(line.size() - c.end.size(), c.end.size(), c.end) == 0) << line;
		}
		EXPECT_EQ(r.popups(), std::vector<std::string>{ ERROR });

		// with the option off a capture is no error
		if (!c.enabled)
		{
			devtest::capture_output quiet;
			r.clear_popups();
			EXPECT_FALSE(r.rw().capture());
			EXPECT_TRUE(quiet.messages.empty());
			EXPECT_TRUE(r.popups().empty());
		}
	}
}
