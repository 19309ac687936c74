// The keeping rule by records alone: which of two states is newer, which
// share a key, and which may take another's place.
#include "emu/state/slot_keeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace {

using stamp = owner_record::stamp;

std::uint64_t now_us()
{
	return std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

constexpr std::uint64_t HOUR = 3'600'000'000ull;

slot_keeper::look state_of(std::uint64_t game, std::uint64_t disc, stamp when, std::uint8_t bios = 0, std::uint32_t signature = 7)
{
	slot_keeper::look look;
	look.is = slot_keeper::kind::STATE;
	look.record = owner_record::found::RECORD;
	look.owner.game = { game, game, "Game.cue" };
	look.owner.disc.identity = disc;
	look.owner.disc.toc = disc;
	look.owner.disc.name = "Game.cue";
	look.stamp = when;
	look.bios = bios;
	look.signature = signature;
	return look;
}

} // anonymous namespace

TEST(SlotKeeper, NewerIsToldByTheRecord)
{
	const std::uint64_t now = now_us();
	const stamp none;
	const stamp hour_ago{ now - HOUR, now - HOUR, 0 };
	const stamp just_now{ now, now, now - HOUR };
	// two saves in one microsecond: the count tells them apart
	const stamp same_time{ now, now + 1, now - HOUR };
	// a clock set back: the count, above what its session had seen, still grows
	const stamp clock_back{ now - 2 * HOUR, now + 2, now };
	struct order_case
	{
		const char *what;
		stamp newer, older;
	};
	const order_case cases[] = {
		{ "an hour later", just_now, hour_ago },
		{ "in one microsecond", same_time, just_now },
		{ "after the clock was set back", clock_back, same_time },
		{ "any time over none (the last builds)", hour_ago, none },
		{ "none over a time in the future", none, stamp{ now + 400 * HOUR, now + 400 * HOUR, 0 } },
		{ "none over a count at its end", none, stamp{ now, ~std::uint64_t(0), 0 } },
		{ "none over a count seen above itself", none, stamp{ now, now, now + 5 } },
		{ "a time over a count in the future", hour_ago, stamp{ now, now + 400 * HOUR, 0 } },
	};
	for (const order_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_TRUE(slot_keeper::newer(c.newer, c.older));
		EXPECT_FALSE(slot_keeper::newer(c.older, c.newer));
	}
	EXPECT_FALSE(slot_keeper::newer(just_now, just_now));
}

TEST(SlotKeeper, AKeyIsGameBiosLayoutAndDisc)
{
	const std::uint64_t now = now_us();
	const slot_keeper::look a = state_of(1, 10, { now, now, 0 });
	struct key_case
	{
		const char *what;
		slot_keeper::look other;
		bool same;
	};
	slot_keeper::look unrecorded = a;
	unrecorded.record = owner_record::found::NONE;
	slot_keeper::look empty_drive = a;
	empty_drive.owner.disc = media_host::disc();
	const key_case cases[] = {
		{ "the same", state_of(1, 10, { now - HOUR, now - HOUR, 0 }), true },
		{ "another disc", state_of(1, 11, { now, now, 0 }), false },
		{ "another game", state_of(2, 10, { now, now, 0 }), false },
		{ "another BIOS", state_of(1, 10, { now, now, 0 }, 2), false },
		{ "another layout", state_of(1, 10, { now, now, 0 }, 0, 8), false },
		{ "no record", unrecorded, false },
		{ "the drive empty", empty_drive, false },
	};
	for (const key_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(slot_keeper::same_key(a, c.other), c.same);
		EXPECT_EQ(slot_keeper::same_key(c.other, a), c.same);
	}
}

// A newer state takes an older one's place only where its session had seen
// it: one saved by a session that could not read every state it looked at
// never writes over one of its key.
TEST(SlotKeeper, OnlyANewerStateThatSawTheOlderReplacesIt)
{
	const std::uint64_t now = now_us();
	const slot_keeper::look kept = state_of(1, 10, { now - 2 * HOUR, now - 2 * HOUR, now - 3 * HOUR });
	struct replace_case
	{
		const char *what;
		slot_keeper::look newcomer;
		bool replaces;
	};
	const replace_case cases[] = {
		{ "its session read every state it looked at", state_of(1, 10, { now, now, stamp::SEEN_ALL }), true },
		{ "a record that says it saw it", state_of(1, 10, { now, now, now - 2 * HOUR }), true },
		{ "a record that says it saw a newer one", state_of(1, 10, { now, now, now - HOUR }), true },
		{ "a record that saw only older ones", state_of(1, 10, { now, now, now - 3 * HOUR }), false },
		{ "a session that could not read every state", state_of(1, 10, { now, now, 0 }), false },
		{ "older", state_of(1, 10, { now - 4 * HOUR, now - 4 * HOUR, 0 }), false },
		{ "of another disc", state_of(1, 11, { now, now, now - HOUR }), false },
		{ "of no time", state_of(1, 10, stamp()), false },
	};
	for (const replace_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(slot_keeper::may_replace(c.newcomer, kept), c.replaces);
		EXPECT_FALSE(slot_keeper::may_replace(kept, c.newcomer) && c.replaces);
	}
	// the last builds' states give way to any newer one of their key
	EXPECT_TRUE(slot_keeper::may_replace(state_of(1, 10, { now, now, 0 }), state_of(1, 10, stamp())));
	EXPECT_TRUE(slot_keeper::newer(stamp{ now, now, stamp::SEEN_ALL }, stamp{ now - HOUR, now - HOUR, stamp::SEEN_ALL }));
	// a crafted one from the future is never replaced, nor newest
	const slot_keeper::look future = state_of(1, 10, { now + 400 * HOUR, now + 400 * HOUR, 0 });
	EXPECT_FALSE(slot_keeper::may_replace(state_of(1, 10, { now, now, now - HOUR }), future));
	EXPECT_FALSE(slot_keeper::may_replace(future, kept));
}
