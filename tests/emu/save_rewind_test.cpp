// In-memory snapshots and stepping back through them within a budget.
#include "emu/save_fixture.h"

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

TEST(SaveRewind, CaptureAfterStepReplacesAndInvalidatesTheRest)
{
	rewind_rig r(1, 100, 1000);
	r.close();
	for (std::uint32_t v = 1; v <= 4; v++)
		ASSERT_TRUE(r.capture_at(v));
	ASSERT_TRUE(r.rw().step()); // loads 3, current index 2
	ASSERT_TRUE(r.rw().step()); // loads 2, current index 1
	EXPECT_EQ(r.rw().current_index(), 1);

	ASSERT_TRUE(r.capture_at(20)); // replaces the snapshot at index 1
	EXPECT_EQ(r.rw().snapshot_count(), 4u);
	EXPECT_EQ(r.rw().current_index(), 2);
	EXPECT_EQ(r.rw().first_invalid_index(), 3);

	r.counter = 0;
	ASSERT_TRUE(r.rw().step());
	EXPECT_TRUE(r.holds(20));
	ASSERT_TRUE(r.rw().step());
	EXPECT_TRUE(r.holds(1));
	EXPECT_FALSE(r.rw().step());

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
	ASSERT_TRUE(r.capture_at(21));
	ASSERT_TRUE(r.rw().step());
	EXPECT_TRUE(r.holds(21)); // the capture just replaced the snapshot stepped to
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
