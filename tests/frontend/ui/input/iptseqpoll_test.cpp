/*
 * Feeds simulated keys, joystick axes and mouse movement to the code pollers and sequence pollers.
 * A code poller returns a control when it is newly moved and an empty code otherwise; a sequence
 * poller gathers such codes, and its poll() returns true once the recording is finished. reset()
 * or start() comes first, as it takes in what is already held, and each change of a device then
 * needs a poll() to be noticed. Time stands still unless a test moves the fake clock.
 */
#include "frontend/ui/fixture_system.h"

#include "frontend/ui/input/iptseqpoll.h"

#include <gtest/gtest.h>

namespace {

// Keeps the fake tick source in place for its own lifetime and then removes it. Time is only added
// to and not set back here, so tests rely on differences, not on the value itself.
struct fake_clock
{
	fake_clock() { input_sequence_poller::set_tick_source(&menutest::fake_ticks); }
	~fake_clock() { input_sequence_poller::set_tick_source(nullptr); }
	// The cast drops any part of a tick, and advance(1.0) adds exactly one second of ticks, which
	// the boundary test below needs.
	void advance(double seconds) { menutest::fake_now() += std::uint64_t(seconds * double(osd_ticks_per_second())); }
};

struct poller_test : ::testing::Test
{
	poller_test() { rig.start(); }

	input_manager &input() { return rig.machine().input(); }
	void press(input_item_id id, bool down = true) { rig.key(id) = down ? 1 : 0; }
	// The second poll has to see the key up, or the next press of the same key would look like the
	// old one still held.
	void tap(input_sequence_poller &poller, input_item_id id)
	{
		press(id);
		poller.poll();
		press(id, false);
		poller.poll();
	}

	systest::system_rig rig;
	// As a member it is set up before the constructor body starts the rig. Pollers are locals of
	// the test body, so they are gone before the tick source is removed.
	fake_clock clock;
};

// In capitals because not and or are operator words in C++.
constexpr input_code NOT = input_seq::not_code;
constexpr input_code OR = input_seq::or_code;

TEST_F(poller_test, HeldKeyIsRecordedOnlyAfterReleaseAndNewPress)
{
	// Down before start(), so it must not count as input, just as the key that opens a recording
	// should not end up in it.
	press(ITEM_ID_K);
	switch_sequence_poller poller(input());
	poller.start();
	poller.poll();
	EXPECT_TRUE(poller.sequence().empty());
	EXPECT_FALSE(poller.modified());
	press(ITEM_ID_K, false);
	poller.poll();
	EXPECT_TRUE(poller.sequence().empty());
	press(ITEM_ID_K);
	poller.poll();
	EXPECT_EQ(poller.sequence(), (input_seq{ keycode(ITEM_ID_K) }));
	EXPECT_TRUE(poller.modified());
}

TEST_F(poller_test, PressingAKeyAgainTogglesItsNegation)
{
	switch_sequence_poller poller(input());
	poller.start();
	const input_code k = keycode(ITEM_ID_K);
	tap(poller, ITEM_ID_K);
	EXPECT_EQ(poller.sequence(), (input_seq{ k }));
	tap(poller, ITEM_ID_K);
	// The negation is a code of its own in front of the key.
	EXPECT_EQ(poller.sequence(), (input_seq{ NOT, k }));
	tap(poller, ITEM_ID_K);
	EXPECT_EQ(poller.sequence(), (input_seq{ k }));
}

TEST_F(poller_test, AbsoluteAxisMovedAgainCyclesItsModifier)
{
	axis_sequence_poller poller(input());
	poller.start();
	const input_code z = joycode(0, ITEM_ID_ZAXIS);
	const input_item_modifier expected[] = { ITEM_MODIFIER_NONE, ITEM_MODIFIER_POS, ITEM_MODIFIER_NEG, ITEM_MODIFIER_REVERSE, ITEM_MODIFIER_NONE };
	for (input_item_modifier modifier : expected)
	{
		rig.joy(0, ITEM_ID_ZAXIS) = 50000;
		EXPECT_FALSE(poller.poll());
		rig.joy(0, ITEM_ID_ZAXIS) = 0;
		EXPECT_FALSE(poller.poll());
		input_code code = z;
		code.set_item_modifier(modifier);
		EXPECT_EQ(poller.sequence(), (input_seq{ code })) << int(modifier);
		// Each movement starts the second anew, so half-second steps never finish the recording
		// although they add up to 2.5 seconds.
		clock.advance(0.5);
	}
}

TEST_F(poller_test, JoystickXAxisReportsLeftOrRightOncePerMovement)
{
	switch_code_poller poller(input());
	poller.reset();
	EXPECT_EQ(poller.poll(), input_code());
	rig.joy(0, ITEM_ID_XAXIS) = -60000;
	EXPECT_EQ(poller.poll(), joycode(0, ITEM_ID_XAXIS, ITEM_MODIFIER_LEFT));
	EXPECT_EQ(poller.poll(), input_code());
	rig.joy(0, ITEM_ID_XAXIS) = 0;
	EXPECT_EQ(poller.poll(), input_code());
	rig.joy(0, ITEM_ID_XAXIS) = 60000;
	EXPECT_EQ(poller.poll(), joycode(0, ITEM_ID_XAXIS, ITEM_MODIFIER_RIGHT));
	EXPECT_EQ(poller.poll(), input_code());
	rig.joy(0, ITEM_ID_XAXIS) = 0;
	// Lets the poller see the centre. Without this poll the axis would seem to have stayed right
	// and would not be reported again.
	poller.poll();
	rig.joy(0, ITEM_ID_XAXIS) = 60000;
	EXPECT_EQ(poller.poll(), joycode(0, ITEM_ID_XAXIS, ITEM_MODIFIER_RIGHT));
}

TEST_F(poller_test, RelativeAxisIsReportedOncePerReset)
{
	axis_code_poller poller(input());
	poller.reset();
	rig.mouse(ITEM_ID_XAXIS) = 20000;
	// a single mouse class is read as one device
	EXPECT_EQ(poller.poll(), mousecode(0, ITEM_ID_XAXIS));
	rig.mouse(ITEM_ID_XAXIS) = 0;
	EXPECT_EQ(poller.poll(), input_code());
	rig.mouse(ITEM_ID_XAXIS) = 20000;
	// Going back to 0 does not make a mouse axis ready again as it does a joystick axis; it takes
	// a reset().
	EXPECT_EQ(poller.poll(), input_code());
	rig.mouse(ITEM_ID_XAXIS) = 0;
	poller.reset();
	rig.mouse(ITEM_ID_XAXIS) = 20000;
	EXPECT_EQ(poller.poll(), mousecode(0, ITEM_ID_XAXIS));
}

TEST_F(poller_test, SequenceFinishesOnlyASecondAfterTheLastChange)
{
	switch_sequence_poller poller(input());
	poller.start();
	press(ITEM_ID_K);
	EXPECT_FALSE(poller.poll());
	press(ITEM_ID_K, false);
	// The next poll sees the release, but that changes nothing in the sequence, so the second
	// still runs from the press.
	clock.advance(1.0);
	EXPECT_FALSE(poller.poll()); // exactly one second: not yet
	// A single tick past the second is enough, so the limit is a strict comparison.
	menutest::fake_now() += 1;
	EXPECT_TRUE(poller.poll());
}

TEST_F(poller_test, EmptyRecordingNeverFinishes)
{
	switch_sequence_poller poller(input());
	poller.start();
	for (int i = 0; i < 5; ++i)
	{
		// Fifty seconds in all: the countdown does not begin before something has been recorded.
		clock.advance(10.0);
		EXPECT_FALSE(poller.poll());
	}
	EXPECT_FALSE(poller.modified());
}

TEST_F(poller_test, SeventeenthCodeIsDropped)
{
	switch_sequence_poller poller(input());
	poller.start();
	for (int i = 0; i < 17; ++i)
		tap(poller, input_item_id(ITEM_ID_A + i));
	// The keys run from A to Q, all different, so none negates the one before. Q finds the
	// sequence full and must not overwrite P at index 15.
	ASSERT_EQ(poller.sequence().length(), 16);
	EXPECT_EQ(poller.sequence()[15], keycode(input_item_id(ITEM_ID_A + 15)));
}

TEST_F(poller_test, StartingFromASequenceRecordsAnAlternative)
{
	switch_sequence_poller poller(input());
	const input_seq old{ keycode(ITEM_ID_A), keycode(ITEM_ID_B) };
	poller.start(old);
	EXPECT_EQ(poller.sequence(), (input_seq{ keycode(ITEM_ID_A), keycode(ITEM_ID_B), OR }));
	tap(poller, ITEM_ID_C);
	EXPECT_EQ(poller.sequence(), (input_seq{ keycode(ITEM_ID_A), keycode(ITEM_ID_B), OR, keycode(ITEM_ID_C) }));

	// an empty one gets no marker
	poller.start(input_seq());
	// Starting again also discards what was recorded before. An or code here would have nothing on
	// its left side.
	EXPECT_TRUE(poller.sequence().empty());
}

TEST_F(poller_test, AxisRecordingKeepsKeysBeforeTheAxisAndDropsLaterOnes)
{
	axis_sequence_poller poller(input());
	poller.start();
	tap(poller, ITEM_ID_LSHIFT);
	EXPECT_EQ(poller.sequence(), (input_seq{ keycode(ITEM_ID_LSHIFT) }));
	// a switch alone does not start the end
	clock.advance(5.0);
	EXPECT_FALSE(poller.poll());

	rig.joy(0, ITEM_ID_ZAXIS) = 50000;
	poller.poll();
	rig.joy(0, ITEM_ID_ZAXIS) = 0;
	poller.poll();
	clock.advance(0.5);
	tap(poller, ITEM_ID_K);
	EXPECT_EQ(poller.sequence(), (input_seq{ keycode(ITEM_ID_LSHIFT), joycode(0, ITEM_ID_ZAXIS) }));
	// the dropped key pushed the end back
	clock.advance(0.9);
	// K came 0.5 seconds after the axis. Now 1.4 seconds have passed since the axis but only 0.9
	// since K, so the recording goes on; 0.2 more makes 1.1 and ends it.
	EXPECT_FALSE(poller.poll());
	clock.advance(0.2);
	EXPECT_TRUE(poller.poll());
}

TEST_F(poller_test, KeyboardPollerSeesOnlyKeys)
{
	keyboard_code_poller poller(input());
	poller.reset();
	rig.joy(0, ITEM_ID_BUTTON1) = 1;
	EXPECT_EQ(poller.poll(), input_code());
	press(ITEM_ID_J);
	// The button is still down and still ignored, so it does not hide the key.
	EXPECT_EQ(poller.poll(), keycode(ITEM_ID_J));
	EXPECT_EQ(poller.poll(), input_code());
}

} // anonymous namespace

#include "emu/alloc_counter.h"

namespace {

TEST_F(poller_test, PollsAllocateNothing)
{
	switch_code_poller switches(input());
	axis_code_poller axes(input());
	switches.reset();
	// Construction and reset() stay outside the count; only the loop has to do without
	// allocations, including the rig calls in it.
	axes.reset();
	// a control held and let go during the polls
	alloc_counter::start();
	// i & 1 gives up, down, up, down, so the polls see presses as well as releases.
	for (int i = 0; i < 4; ++i)
	{
		press(ITEM_ID_K, i & 1);
		rig.joy(1, ITEM_ID_XAXIS) = (i & 1) ? 60000 : 0;
		switches.poll();
		axes.poll();
	}
	EXPECT_EQ(alloc_counter::stop(), 0);
}

} // anonymous namespace
