// In-memory snapshots and stepping back through them within a budget.
#include "emu/state/save_fixture.h"
#include "emu/state/save_machine_fixture.h"

#include <gtest/gtest.h>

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

// A capture after a step back replaces the snapshot stepped to and drops
// those ahead of it, which no longer lie on the path back from the present:
// steps then go back along that path, numbered by the snapshot loaded.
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

// a started machine with the rewind options and one saved block of the given size
struct rewind_machine : savetest::machine_rig
{
	rewind_machine(int enabled, int capacity_mb, std::size_t block, std::uint32_t flags) :
		machine_rig(nullptr, flags, "cdimono1", [enabled, capacity_mb] (emu_options &o) {
			o.set_int_value("rewind", enabled);
			o.set_int_value("rewind_capacity", capacity_mb);
		}),
		memory(block)
	{
		machine->save().save_item(nullptr, "r", nullptr, 0, counter, "counter");
		machine->save().save_item(nullptr, "r", nullptr, 0, memory, "memory");
	}

	std::uint32_t counter = 0;
	std::vector<std::uint8_t> memory;
};

const std::string WARNING = "Rewind warning: Save states are not officially supported for this machine.\n";
const std::string ERROR = "Rewind error occured. See error.log for details.";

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
	ASSERT_TRUE(r.start());
	EXPECT_EQ(r.popups(), std::vector<std::string>{ "Rewind has been disabled. See error.log for details" });
	r.clear_popups();
	r.machine->rewind_capture();
	EXPECT_TRUE(r.popups().empty());
}
