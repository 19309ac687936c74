// Timer rules, timer save names and the state-load re-sort.
#include "machine_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using mtest::fake_exec;
using mtest::sched_rig;

namespace {

// Timers whose callbacks note their name, parameter and time.
struct timer_rig : sched_rig
{
	timer_rig() : sched_rig({}) {}
	explicit timer_rig(std::vector<std::pair<const char *, std::uint32_t>> devices) : sched_rig(std::move(devices)) {}

	// The callback keeps this and the name pointer, so the rig must stay where it is and the name
	// must outlive the timer. The name also becomes the tag of the timer's save entries, which the
	// postload test searches for.
	emu_timer *make(const char *name)
	{
		return sched().timer_alloc(timer_expired_delegate([this, name] (void *, std::int32_t param) {
			fired.push_back(name);
			params.push_back(param);
			// Read inside the callback, where the scheduler's time is the expiry being served; the
			// tests compare these values with exact due times.
			times.push_back(sched().time());
			// Called after the firing is noted, so a hook that re-arms a timer already sees this
			// firing in the lists.
			if (on_fire)
				on_fire(name);
		}, name));
	}

	// runs slices until the given time has passed
	void run_until(const attotime &when)
	{
		// A slice runs up to the first timer's expiry, so the stop timer keeps the base time from
		// jumping past the wanted time. It is permanent: each call leaves one more timer in the
		// list. If the wanted time is not after the base time the loop is skipped, and the stop
		// timer waits for the next slice.
		emu_timer *const stop = sched().timer_alloc(timer_expired_delegate([] (void *, std::int32_t) {}, "stop"));
		stop->adjust(when - sched().time());
		while (sched().m_basetime < when)
			sched().timeslice();
	}

	std::vector<std::string> fired;
	std::vector<std::int32_t> params;
	std::vector<attotime> times;
	std::function<void (const char *)> on_fire;
};

// Walks to the end of the list, which must hold at least one timer. Disabled timers stay linked
// too, behind the armed ones.
bool listed_last(device_scheduler &sched, const emu_timer *timer)
{
	const emu_timer *last = sched.first_timer();
	while (last->next())
		last = last->next();
	return last == timer;
}

} // anonymous namespace

TEST(Timers, Rules)
{
	struct row { const char *what; std::function<void (timer_rig &)> check; };
	const row rows[] = {
		{ "two timers armed for one expiry fire in arming order", [] (timer_rig &r) {
			emu_timer *const a = r.make("a");
			emu_timer *const b = r.make("b");
			// Armed in the opposite order to their creation, so the result shows that arming
			// decides a tie.
			b->adjust(attotime::from_usec(5));
			a->adjust(attotime::from_usec(5));
			r.sched().timeslice();
			EXPECT_EQ(r.fired, (std::vector<std::string>{ "b", "a" }));
		} },
		{ "adjust(0, p, P) fires in this call, then every P without drift", [] (timer_rig &r) {
			// A third of a millisecond, cut to whole attoseconds. 10,000 periods come to about
			// 3.33 s, so the sum also carries into the seconds several times.
			const attotime period(0, 333'333'333'333'333);
			emu_timer *const t = r.make("tick");
			t->adjust(attotime::zero, 9, period);
			r.sched().timeslice();
			ASSERT_EQ(r.times, (std::vector<attotime>{ attotime::zero }));
			// The first firing is at time 0, so number 10,001 falls at 10,000 periods and the next
			// expiry at 10,001. Any rounding in a single step would have added up by then.
			while (r.times.size() < 10'001)
				r.sched().timeslice();
			EXPECT_EQ(r.times.back(), period * 10'000u);
			EXPECT_EQ(r.params.back(), 9);
			EXPECT_EQ(t->start(), period * 10'000u);
			EXPECT_EQ(t->expire(), period * 10'001u);
		} },
		{ "a one-shot re-armed in its own callback keeps the new setting", [] (timer_rig &r) {
			emu_timer *const t = r.make("once");
			bool rearmed = false;
			r.on_fire = [&] (const char *) {
				// Re-arms on the first firing alone. The scheduler must not switch the timer off
				// after the callback, or the new expiry at 1 + 5 = 6 ms would be lost; after the
				// second firing it does go off.
				if (!rearmed)
					t->adjust(attotime::from_msec(5), 2);
				rearmed = true;
			};
			t->adjust(attotime::from_msec(1), 1);
			r.sched().timeslice();
			EXPECT_TRUE(t->enabled());
			EXPECT_EQ(t->expire(), attotime::from_msec(6));
			EXPECT_EQ(t->param(), 2);
			r.sched().timeslice();
			EXPECT_EQ(r.times, (std::vector<attotime>{ attotime::from_msec(1), attotime::from_msec(6) }));
			EXPECT_FALSE(t->enabled());
		} },
		{ "a permanent periodic timer not re-armed moves to expiry + period", [] (timer_rig &r) {
			emu_timer *const t = r.make("tick");
			t->adjust(attotime::from_msec(2), 0, attotime::from_msec(3));
			r.sched().timeslice();
			// The expiry just served, 2 ms, becomes the start, and the next expiry is 2 + 3 = 5
			// ms.
			EXPECT_EQ(t->start(), attotime::from_msec(2));
			EXPECT_EQ(t->expire(), attotime::from_msec(5));
			EXPECT_EQ(r.sched().first_timer(), t);
		} },
		{ "enable(false) keeps the stored expiry; enable(true) brings it back", [] (timer_rig &r) {
			emu_timer *const t = r.make("held");
			t->adjust(attotime::from_msec(2));
			// enable() returns the state before the call: true here, false when the timer is
			// switched back on below.
			EXPECT_TRUE(t->enable(false));
			EXPECT_TRUE(listed_last(r.sched(), t));
			r.run_until(attotime::from_msec(1));
			// Counted from the stored expiry although the timer is disabled: 2 ms less 1 ms.
			EXPECT_EQ(t->remaining(), attotime::from_msec(1));
			r.run_until(attotime::from_msec(3));
			EXPECT_TRUE(r.fired.empty());
			// The stored 2 ms is already past at 3 ms, so the timer goes to the front and fires in
			// the next slice.
			EXPECT_FALSE(t->enable(true));
			EXPECT_EQ(r.sched().first_timer(), t);
			r.sched().timeslice();
			EXPECT_EQ(r.fired, (std::vector<std::string>{ "held" }));
		} },
		{ "enable(true) on a timer never armed keeps it last; it never fires", [] (timer_rig &r) {
			emu_timer *const t = r.make("idle");
			// Enabled, but its expiry is still never, so it sorts behind the timers that have a
			// real time.
			t->enable(true);
			EXPECT_TRUE(listed_last(r.sched(), t));
			r.run_until(attotime::from_seconds(2));
			EXPECT_TRUE(r.fired.empty());
		} },
		{ "a negative delay fires at the current time", [] (timer_rig &r) {
			// Moves away from 0 first, so that a delay cut to the current time can be told from an
			// expiry cut to zero.
			r.run_until(attotime::from_msec(7));
			emu_timer *const t = r.make("late");
			t->adjust(attotime(-1, 0));
			EXPECT_EQ(t->expire(), attotime::from_msec(7));
			r.sched().timeslice();
			EXPECT_EQ(r.times, (std::vector<attotime>{ attotime::from_msec(7) }));
		} },
		{ "timer_set: no save until it fired, then the object is reused", [] (timer_rig &r) {
			EXPECT_TRUE(r.sched().can_save());
			// Taken before timer_set(). The count ends one higher after the firing because the
			// first call made a new object, which then joined the free list; the second call takes
			// that same object back out.
			const int free_before = r.sched().timer_freelist().count();
			int calls = 0;
			r.sched().timer_set(attotime::from_msec(1), timer_expired_delegate([&] (void *, std::int32_t) { ++calls; }, "temp"));
			const emu_timer *const temp = r.sched().first_timer();
			EXPECT_TRUE(temp->temporary());
			EXPECT_FALSE(r.sched().can_save());
			r.sched().timeslice();
			EXPECT_EQ(calls, 1);
			EXPECT_TRUE(r.sched().can_save());
			EXPECT_EQ(r.sched().timer_freelist().count(), free_before + 1);
			EXPECT_EQ(r.sched().timer_freelist().last(), temp);
			r.sched().timer_set(attotime::from_msec(1), timer_expired_delegate([&] (void *, std::int32_t) { ++calls; }, "temp"));
			EXPECT_EQ(r.sched().first_timer(), temp);
			EXPECT_EQ(r.sched().timer_freelist().count(), free_before);
		} },
		{ "eat_all_cycles outside a timeslice changes nothing", [] (timer_rig &r) {
			// Uses a rig of its own because the rule needs a device with a cycle counter. No
			// device is running, so there is no counter to empty and the 500 stays.
			timer_rig d({ { "cpu", 1'000'000 } });
			d[0].icount() = 500;
			d.sched().eat_all_cycles();
			EXPECT_EQ(d[0].icount(), 500);
			(void)r;
		} },
		{ "boost_interleave: 1 s or more is ignored, one quantum shares a slot", [] (timer_rig &r) {
			// The first rebuild sets up the base quantum, so the slot count below starts from 1.
			r.sched().rebuild_execute_list();
			const int slots = r.sched().quantum_list().count();
			EXPECT_EQ(slots, 1);
			r.sched().boost_interleave(attotime::from_seconds(1), attotime::from_msec(5));
			EXPECT_EQ(r.sched().quantum_list().count(), slots);
			r.sched().boost_interleave(attotime::from_usec(100), attotime::from_msec(1));
			// The same 100 us quantum three times, for 1, 3 and 2 ms: the slot keeps the latest
			// end, 3 ms, and the shorter request that follows does not pull it back.
			r.sched().boost_interleave(attotime::from_usec(100), attotime::from_msec(3));
			r.sched().boost_interleave(attotime::from_usec(100), attotime::from_msec(2));
			ASSERT_EQ(r.sched().quantum_list().count(), slots + 1);
			const device_scheduler::quantum_slot *const slot = r.sched().quantum_list().first();
			EXPECT_EQ(slot->m_requested, 100 * ATTOSECONDS_PER_MICROSECOND);
			EXPECT_EQ(slot->m_expire, attotime::from_msec(3));
			// once it has run out it goes back to the free list, at the start
			// of the next slice
			r.run_until(attotime::from_msec(4));
			// The slice that reached 4 ms began at 0, before the slot ran out at 3 ms, so the slot
			// is still listed; the slice to 5 ms begins after that and drops it.
			EXPECT_EQ(r.sched().quantum_list().count(), slots + 1);
			r.run_until(attotime::from_msec(5));
			EXPECT_EQ(r.sched().quantum_list().count(), slots);
		} },
		{ "trigger(n, 0) ends the running device's run and releases its waiter", [] (timer_rig &r) {
			timer_rig d({ { "a", 1'000'000 }, { "b", 1'000'000 } });
			// The second device starts out waiting for trigger 77, and its m_trigger goes back to
			// 0 once the trigger has released it.
			d[1].m_nextsuspend = device_execute_interface::SUSPEND_REASON_TRIGGER;
			d[1].m_trigger = 77;
			d[0].on_run = [&] (fake_exec &dev) {
				// 5 cycles are used before the trigger. It empties the counter, and the cycles
				// given up are not counted as run.
				dev.icount() -= 5;
				d.sched().trigger(77);
				EXPECT_EQ(dev.icount(), 0);
				dev.on_run = nullptr;
			};
			emu_timer *const t = d.make("t");
			t->adjust(attotime::from_msec(1));
			d.sched().timeslice();
			EXPECT_EQ(d[1].m_trigger, 0);
			// The first run counts for 5 cycles. A catch-up pass in the same slice may give the
			// device a second run, which uses all it is given.
			EXPECT_EQ(d[0].m_totalcycles, 5u + std::uint64_t(d[0].given.size() > 1 ? d[0].given[1] : 0));
			// a delayed trigger is a temporary timer with the number
			d.sched().trigger(12, attotime::from_usec(3));
			EXPECT_STREQ(d.sched().first_timer()->callback_name(), "device_scheduler::timed_trigger");
			EXPECT_EQ(d.sched().first_timer()->param(), 12);
			(void)r;
		} },
	};
	for (const row &c : rows)
	{
		SCOPED_TRACE(c.what);
		// A new rig for each row, so time starts at 0 and no timer, free object or quantum slot
		// carries over.
		timer_rig r;
		c.check(r);
	}
}

// A timer re-armed where it already sits keeps its place without being
// re-linked; each case below is one the shortcut must not take.
TEST(Timers, RearmingKeepsTheListOrder)
{
	struct row { const char *what; std::function<void (timer_rig &)> check; };
	const row rows[] = {
		{ "a periodic timer whose next expiry equals another's fires after it", [] (timer_rig &r) {
			emu_timer *const tick = r.make("tick");
			emu_timer *const other = r.make("other");
			// At 2 ms the timer moves on to 4 ms, where the other one already waits, so it has to
			// line up behind it: tick, other, tick.
			tick->adjust(attotime::from_msec(2), 0, attotime::from_msec(2));
			other->adjust(attotime::from_msec(4));
			r.run_until(attotime::from_msec(5));
			EXPECT_EQ(r.fired, (std::vector<std::string>{ "tick", "other", "tick" }));
		} },
		{ "a timer re-armed in a callback to its neighbour's expiry goes behind it", [] (timer_rig &r) {
			emu_timer *const first = r.make("first");
			emu_timer *const a = r.make("a");
			emu_timer *const b = r.make("b");
			// periodic, so it stays armed in front of a while its callback runs
			first->adjust(attotime::from_msec(1), 0, attotime::from_msec(10));
			a->adjust(attotime::from_msec(2));
			b->adjust(attotime::from_msec(3));
			r.on_fire = [&] (const char *name) {
				if (std::string(name) == "first")
					a->adjust(attotime::from_msec(2)); // now + 2 ms: b's expiry
			};
			// At 1 ms the first timer moves a from 2 ms to 1 + 2 = 3 ms. Staying in place would
			// keep the list sorted by time, but b was armed for 3 ms earlier and has to fire
			// first.
			r.run_until(attotime::from_msec(4));
			EXPECT_EQ(r.fired, (std::vector<std::string>{ "first", "b", "a" }));
		} },
		{ "a timer re-armed in a callback before its neighbour stays first", [] (timer_rig &r) {
			emu_timer *const self = r.make("self");
			emu_timer *const later = r.make("later");
			self->adjust(attotime::from_msec(1));
			later->adjust(attotime::from_msec(5));
			int fires = 0;
			r.on_fire = [&] (const char *name) {
				// Re-arms after the first and second firing, so it fires at 1, 2 and 3 ms and then
				// stops. The name is tested first, so firings of the other timer do not raise the
				// count.
				if (std::string(name) == "self" && ++fires < 3)
					self->adjust(attotime::from_msec(1));
			};
			r.run_until(attotime::from_msec(6));
			EXPECT_EQ(r.fired, (std::vector<std::string>{ "self", "self", "self", "later" }));
			EXPECT_EQ(r.times[2], attotime::from_msec(3));
		} },
		{ "a timer armed behind a disabled one joins the sorted timers", [] (timer_rig &r) {
			emu_timer *const held = r.make("held");
			held->adjust(attotime::from_msec(1));
			held->enable(false);
			emu_timer *const late = r.make("late");
			ASSERT_TRUE(listed_last(r.sched(), late));
			// The disabled timer still stores 1 ms. Comparing stored expiries alone would find 1
			// ms before 2 ms and leave the newly armed timer at the end of the list, behind one
			// that is not due; it has to move to the front.
			ASSERT_EQ(late->prev(), held);
			late->adjust(attotime::from_msec(2));
			ASSERT_EQ(r.sched().first_timer(), late);
			r.run_until(attotime::from_msec(3));
			EXPECT_EQ(r.fired, (std::vector<std::string>{ "late" }));
		} },
	};
	for (const row &c : rows)
	{
		SCOPED_TRACE(c.what);
		timer_rig r;
		c.check(r);
	}
}

TEST(Timers, ElapsedAndRemaining)
{
	timer_rig r;
	emu_timer *const t = r.make("t");
	// A timer that was never armed has no expiry to count down to.
	EXPECT_EQ(t->remaining(), attotime::never);
	t->adjust(attotime::from_msec(10));
	r.run_until(attotime::from_msec(4));
	EXPECT_EQ(t->elapsed(), attotime::from_msec(4));
	EXPECT_EQ(t->remaining(), attotime::from_msec(6));
	// a fired one-shot with period never is stored as never
	r.run_until(attotime::from_msec(12));
	EXPECT_EQ(t->expire(), attotime::never);
	EXPECT_EQ(t->remaining(), attotime::never);
	t->adjust(attotime::from_msec(1));
	t->enable(false);
	// Armed at 12 ms for 13 ms and then disabled. At 14 ms the stored expiry is 1 ms in the past,
	// and the result stops at zero instead of going negative.
	r.run_until(attotime::from_msec(14));
	EXPECT_EQ(t->remaining(), attotime::zero);
}

TEST(TimerSaves, NamesIndexesAndItems)
{
	timer_rig r({ { "a", 1'000'000 } });
	// The rig has already registered entries of its own; the checks below start behind them.
	const std::size_t first_entry = r.machine.save().entries().size();
	auto noop = [] (void *, std::int32_t) {};
	// Two timers of one name share a tag and are told apart by index, 0 and 1. A timer without a
	// name goes under "unnamed". Device timers carry the device tag and their id in the tag, so
	// both have index 0.
	r.sched().timer_alloc(timer_expired_delegate(noop, "running_machine::soft_reset"));
	r.sched().timer_alloc(timer_expired_delegate(noop, "running_machine::soft_reset"));
	r.sched().timer_alloc(timer_expired_func(nullptr), nullptr);
	r[0].timer_alloc(0);
	r[0].timer_alloc(1);
	// temporary timers register nothing
	r.sched().timer_set(attotime::from_msec(1), timer_expired_delegate(noop, "temp"));

	const auto &entries = r.machine.save().entries();
	// A time is saved as two items, 8 bytes of attoseconds and 4 of seconds, with a stride of 16;
	// plain members have stride 0.
	struct item { const char *name; std::uint32_t size; std::uint32_t stride; };
	const item items[] = {
		{ "m_param", 4, 0 }, { "m_enabled", 1, 0 },
		{ "m_period.attoseconds", 8, 16 }, { "m_period.seconds", 4, 16 },
		{ "m_start.attoseconds", 8, 16 }, { "m_start.seconds", 4, 16 },
		{ "m_expire.attoseconds", 8, 16 }, { "m_expire.seconds", 4, 16 },
	};
	struct timer_row { const char *tag; std::uint32_t index; bool device; };
	const timer_row timers[] = {
		{ "running_machine::soft_reset", 0, false },
		{ "running_machine::soft_reset", 1, false },
		{ "unnamed", 0, false },
		{ ":a/0", 0, true },
		{ ":a/1", 0, true },
	};
	// 5 permanent timers of 8 items each make 40 new entries; had the temporary timer registered
	// too, there would be 48.
	ASSERT_EQ(entries.size(), first_entry + std::size(timers) * std::size(items));
	std::size_t n = first_entry;
	for (const timer_row &t : timers)
	{
		for (const item &i : items)
		{
			// Entries are expected in the order of registration, timer by timer, so n runs on
			// through both loops. A change to the order in which a timer registers its items must
			// be made in the items table too.
			const save_manager::state_entry &e = entries[n++];
			SCOPED_TRACE(std::string(t.tag) + " " + i.name);
			EXPECT_EQ(e.module, "timer");
			EXPECT_EQ(e.tag, t.tag);
			EXPECT_EQ(e.index, t.index);
			EXPECT_EQ(e.name, i.name);
			EXPECT_EQ(e.valsize, i.size);
			EXPECT_EQ(e.valcount, 1u);
			EXPECT_EQ(e.stride, i.stride);
			EXPECT_EQ(e.device, t.device ? static_cast<device_t *>(r.execs[0]) : nullptr);
		}
	}

	// the scheduler's own base time is a global item
	bool basetime = false;
	for (const auto &e : entries)
		if (e.module == "global" && e.name == "m_basetime.attoseconds" && e.index == 0 && e.tag.empty())
			basetime = true;
	EXPECT_TRUE(basetime);
}

TEST(TimerSaves, PostloadDropsTemporariesAndResorts)
{
	timer_rig r;
	emu_timer *const early = r.make("early");
	emu_timer *const late = r.make("late");
	early->adjust(attotime::from_msec(1));
	late->adjust(attotime::from_msec(2));
	int temp_calls = 0;
	r.sched().timer_set(attotime::from_msec(3), timer_expired_delegate([&] (void *, std::int32_t) { ++temp_calls; }, "temp"));
	EXPECT_FALSE(r.sched().can_save());
	// Taken while the temporary timer is in use, so the count rises by one when postload() gives
	// the object back.
	const int free_before = r.sched().timer_freelist().count();

	// a loaded state moves the early timer past the late one
	for (const auto &e : r.machine.save().entries())
		if (e.tag == "early" && e.name == "m_expire.attoseconds")
			*static_cast<attoseconds_t *>(e.address) = 5 * ATTOSECONDS_PER_MILLISECOND;
	// Writing the saved field changed the expiry from 1 to 5 ms but none of the list links, so the
	// early timer still stands first until postload() sorts the list again.
	r.sched().postload();

	EXPECT_TRUE(r.sched().can_save());
	EXPECT_EQ(r.sched().timer_freelist().count(), free_before + 1);
	EXPECT_EQ(r.sched().first_timer(), late);
	EXPECT_EQ(late->next(), early);
	// Raised by postload(), so that the next slice looks at the suspend reasons again.
	EXPECT_TRUE(r.sched().suspend_changes_pending());
	r.run_until(attotime::from_msec(6));
	EXPECT_EQ(r.fired, (std::vector<std::string>{ "late", "early" }));
	// Time has passed the temporary timer's 3 ms, so its callback was dropped and not just
	// delayed.
	EXPECT_EQ(temp_calls, 0);
}

TEST(TimerSaves, DeviceTimersCallTheDevice)
{
	timer_rig r({ { "a", 1'000'000 } });
	// Made from an id and a pointer instead of a callback, so the timer reports the shared device
	// callback by name, along with its device and id.
	emu_timer *const t = r[0].timer_alloc(3, &r);
	EXPECT_STREQ(t->callback_name(), "emu_timer::device_timer_expired");
	EXPECT_EQ(t->device(), r.execs[0]);
	EXPECT_EQ(t->id(), 3u);
	// the base device ignores expiries; firing must reach it without harm
	t->adjust(attotime::from_usec(1), 4);
	r.sched().timeslice();
	// A one-shot is switched off once it has fired, which shows that the expiry was handled.
	EXPECT_FALSE(t->enabled());
}
