// The execute interface: cycle rates, time inside a slice, acknowledge and
// the queued input lines.
#include "emu/machine/execute_interface.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/validity/validity.h"
#include "emu/video/screen.h"

#include "device_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using devtest::capture_output;
using devtest::fatal_of;
using devtest::tree;

namespace {

// Records what reaches the processor.
class fake_cpu : public device_t, public device_execute_interface
{
public:
	fake_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// Pairs of line and state in order of arrival. Tests compare the whole vector, so a missing,
	// extra or swapped event shows.
	std::vector<std::pair<int, int>> inputs;
	// The switches below are read in device_start or later, so a test sets them between building
	// the rig and starting it.
	bool set_icount = true;
	bool register_state = true;
	std::uint32_t default_vector = 0;
	bool edge_line1 = false;
	int m_icount = 0;
	int m_saved = 0;

	using device_execute_interface::set_icountptr;

protected:
	void device_start() override
	{
		if (set_icount)
			set_icountptr(m_icount);
		if (register_state)
			save_item(NAME(m_saved));
	}
	// Empty because the tests do not run slices; they move the scheduler's state by hand and fire
	// its timers.
	void execute_run() override {}
	void execute_set_input(int linenum, int state) override { inputs.emplace_back(linenum, state); }
	std::uint32_t execute_default_irq_vector(int) const noexcept override { return default_vector; }
	bool execute_input_edge_triggered(int linenum) const noexcept override { return edge_line1 && linenum == 1; }
	// The factor in minimum_quantum: the shortest useful slice is 4 times the length of one cycle.
	std::uint32_t execute_min_cycles() const noexcept override { return 4; }
};

} // anonymous namespace

const emu::detail::device_type_impl<fake_cpu> FAKE_CPU(
		&emu::detail::create_device<fake_cpu>, typeid(fake_cpu), "fake_cpu", "Fake CPU", __FILE__,
		device_feature::NONE, device_feature::NONE);

fake_cpu::fake_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FAKE_CPU, tag, owner, clock),
	device_execute_interface(mconfig, *this)
{
}

namespace {

// A started fake processor in a machine that collects log lines.
struct cpu_rig
{
	// The processor joins the configuration after the machine was built from it, so it gets the
	// machine by hand. The log callback captures this, so a rig must stay where it was created.
	explicit cpu_rig(std::uint32_t clock = 1'000'000, std::uint32_t flags = 0) : t(nullptr, flags), machine(t.config)
	{
		auto tok = t.config.begin_configuration(t.root());
		cpu = t.config.device_add("maincpu", FAKE_CPU, clock);
		machine.add_logerror_callback(running_machine::logerror_callback([this] (const char *line) { log.emplace_back(line); }));
		cpu->set_machine(machine);
	}

	// Kept apart from the constructor, so a test can still change switches, callbacks and periods
	// before the device starts.
	void start() { cpu->start(); }
	device_scheduler &sched() { return machine.scheduler(); }
	// Counts the one-shot timers that are waiting to empty an input queue. It walks the
	// scheduler's list and matches the callback name, because other timers can be in there too.
	std::size_t sync_count()
	{
		std::size_t count = 0;
		for (const emu_timer *timer = machine.scheduler().first_timer(); timer; timer = timer->next())
			if (timer->temporary() && timer->callback_name() &&
					std::string(timer->callback_name()) == "device_execute_interface::device_input::empty_event_queue")
				++count;
		return count;
	}

	// Declared ahead of machine, which is constructed from t.config.
	tree t;
	running_machine machine;
	fake_cpu *cpu = nullptr;
	std::vector<std::string> log;
};

} // anonymous namespace

TEST(ExecuteRates, ClockConversion)
{
	// The divisor is the length of a cycle shifted right until it fits below 2 to the 31st. At 1
	// Hz that takes 29 shifts, since 10^18 >> 29 is 1862645149 while 28 shifts would leave
	// 3725290298. The other two clocks sit on either side of the limit: at 465661288 Hz a cycle is
	// just short enough to need no shift, and one hertz less needs one.
	struct row { std::uint32_t clock; attoseconds_t per_cycle; std::uint8_t shift; std::uint32_t divisor; };
	const row rows[] = {
		{ 1, ATTOSECONDS_PER_SECOND, 29, 1'862'645'149u },
		{ 465'661'288, ATTOSECONDS_PER_SECOND / 465'661'288, 0, std::uint32_t(ATTOSECONDS_PER_SECOND / 465'661'288) },
		{ 465'661'287, ATTOSECONDS_PER_SECOND / 465'661'287, 1, std::uint32_t((ATTOSECONDS_PER_SECOND / 465'661'287) >> 1) },
	};
	for (const row &r : rows)
	{
		cpu_rig g(r.clock);
		g.start();
		EXPECT_EQ(g.cpu->m_attoseconds_per_cycle, r.per_cycle) << r.clock;
		EXPECT_EQ(g.cpu->m_divshift, r.shift) << r.clock;
		EXPECT_EQ(g.cpu->m_divisor, r.divisor) << r.clock;
		EXPECT_LT(g.cpu->m_divisor, 1u << 31);
		EXPECT_EQ(g.cpu->minimum_quantum(), r.per_cycle * 4);
		// the clock change asked for the interleave, which built the list
		EXPECT_EQ(g.sched().execute_list(), g.cpu);
	}

	// A clock of 0 must not lead to a division. The cycle length and divisor stay 0, and the
	// quantum becomes the longest time below one second.
	cpu_rig zero(0);
	zero.start();
	EXPECT_EQ(zero.cpu->m_attoseconds_per_cycle, 0);
	EXPECT_EQ(zero.cpu->m_divisor, 0u);
	EXPECT_EQ(zero.cpu->minimum_quantum(), ATTOSECONDS_PER_SECOND - 1);
}

TEST(ExecuteStart, CycleCounterAndSavedState)
{
	{
		cpu_rig g;
		g.cpu->set_icount = false;
		EXPECT_EQ(fatal_of([&] { g.start(); }), "m_icountptr never initialized!");
	}
	{
		// Registering nothing to save is fatal only for a system flagged as supporting save
		// states; the next block starts the same device without the flag.
		cpu_rig g(1'000'000, machine_flags::SUPPORTS_SAVE);
		g.cpu->register_state = false;
		EXPECT_EQ(fatal_of([&] { g.start(); }), "Device ':maincpu' did not register any state to save!\n");
	}
	{
		cpu_rig g;
		g.cpu->register_state = false;
		EXPECT_NO_THROW(g.start());
	}

	cpu_rig g;
	g.start();
	std::vector<std::string> names;
	// Entries that belong to no device are skipped.
	for (const auto &entry : g.machine.save().entries())
		if (entry.device)
			names.push_back(entry.name);
	// The device's own item comes first, since device_start runs before the interface registers
	// its fields.
	const std::vector<std::string> expected{ "m_saved", "m_suspend", "m_nextsuspend", "m_eatcycles", "m_nexteatcycles",
			"m_trigger", "m_totalcycles", "m_localtime.attoseconds", "m_localtime.seconds",
			"m_input.m_stored_vector", "m_input.m_curvector", "m_input.m_curstate" };
	// Only the beginning of the list is fixed; further entries may follow.
	ASSERT_GE(names.size(), expected.size());
	EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + expected.size()), expected);
	// A started processor does not run yet: it stays suspended until a reset.
	EXPECT_EQ(g.cpu->m_suspend, device_execute_interface::SUSPEND_REASON_RESET);
	EXPECT_EQ(g.cpu->m_inttrigger, -2000 + 1);
}

TEST(ExecuteTime, InsideAndOutsideSlice)
{
	// At 1 MHz one cycle lasts 1 microsecond, which keeps the sums below easy.
	cpu_rig g(1'000'000);
	g.start();
	g.cpu->m_localtime = attotime::from_usec(10);
	g.cpu->m_totalcycles = 100;
	g.cpu->m_cycles_running = 50;
	g.cpu->m_icount = 20;

	// outside a slice the stored values stand
	EXPECT_EQ(g.cpu->local_time(), attotime::from_usec(10));
	EXPECT_EQ(g.cpu->total_cycles(), 100u);
	// Outside a slice there is nothing to cut short, so both counters keep their values.
	g.cpu->abort_timeslice();
	EXPECT_EQ(g.cpu->m_icount, 20);
	EXPECT_EQ(g.cpu->m_cycles_running, 50);

	// Makes the scheduler believe that this processor is in the middle of its slice. Of 50 cycles
	// 20 are left, so 30 have run: the time becomes 10 + 30 = 40 microseconds and the total 100 +
	// 30 = 130.
	g.sched().m_executing = g.cpu;
	EXPECT_EQ(g.cpu->local_time(), attotime::from_usec(40));
	EXPECT_EQ(g.cpu->total_cycles(), 130u);
	// Takes the 20 remaining cycles out of both counters and books them as stolen. The 30 cycles
	// already run are unchanged, so the total still reads 130.
	g.cpu->abort_timeslice();
	EXPECT_EQ(g.cpu->m_icount, 0);
	EXPECT_EQ(g.cpu->m_cycles_running, 30);
	EXPECT_EQ(g.cpu->m_cycles_stolen, 20);
	EXPECT_EQ(g.cpu->total_cycles(), 130u);
}

TEST(ExecuteTriggers, SpinCounterWraps)
{
	cpu_rig g;
	g.start();
	std::vector<int> ids;
	// One more than the 256 trigger numbers, so the last call must give the first number again.
	for (int i = 0; i < 257; i++)
	{
		g.cpu->spin_until_time(attotime::from_usec(1));
		ids.push_back(g.cpu->m_trigger);
	}
	// the counter is shared by all devices; find where it stood
	const int first = ids[0];
	EXPECT_GE(first, -4000);
	EXPECT_LT(first, -4000 + 256);
	EXPECT_EQ(ids[256], first);
	// -4000 turns up twice only when the series both begins and ends on it.
	EXPECT_EQ(std::count(ids.begin(), ids.end(), -4000), (first == -4000) ? 2 : 1);
	// If the first number is -3990, the wrap comes 246 calls later, as 256 - 10 = 246. The outer
	// modulo covers a start at -4000 itself, where the index is 0 and not 256.
	EXPECT_EQ(ids[(256 - (first + 4000)) % 256], -4000);
}

TEST(ExecuteAcknowledge, HoldClearsBeforeCallback)
{
	cpu_rig g;
	std::vector<std::string> order;
	g.cpu->set_irq_acknowledge_callback([&] (device_t &, int line) {
		order.push_back("callback " + std::to_string(line));
		return 0x99;
	}, "ack");
	g.start();
	g.cpu->set_input_line_and_vector(3, HOLD_LINE, 0x40);
	// A line change is only queued until the timers run, so the hold must be delivered before it
	// can be acknowledged.
	g.sched().execute_timers();
	g.cpu->inputs.clear();
	// The value from the callback wins over the vector 0x40 stored with the line.
	EXPECT_EQ(g.cpu->standard_irq_callback(3), 0x99);
	// The clear reaches the processor within the acknowledge call itself, with no further timer.
	EXPECT_EQ(g.cpu->inputs, (std::vector<std::pair<int, int>>{ { 3, 0 } }));
	EXPECT_EQ(order, (std::vector<std::string>{ "callback 3" }));
	EXPECT_EQ(g.cpu->input_state(3), CLEAR_LINE);

	// an asserted line stays asserted and no callback means the vector
	cpu_rig plain;
	plain.start();
	plain.cpu->set_input_line_and_vector(2, ASSERT_LINE, 0x41);
	plain.sched().execute_timers();
	plain.cpu->inputs.clear();
	EXPECT_EQ(plain.cpu->standard_irq_callback(2), 0x41);
	EXPECT_TRUE(plain.cpu->inputs.empty());
	EXPECT_EQ(plain.cpu->input_state(2), ASSERT_LINE);
}

TEST(ExecuteValidity, FourLines)
{
	// A null message marks the row that must give no error.
	struct row { bool vblank; const char *screen_tag; bool add_screen; bool periodic; attotime period; const char *message; };
	const row rows[] = {
		{ true, "screen", false, false, attotime::zero, "VBLANK interrupt specified, but the driver is screenless\n" },
		{ true, "nosuch", true, false, attotime::zero, "VBLANK interrupt references a nonexistent screen tag 'nosuch'\n" },
		{ false, nullptr, false, true, attotime::zero, "Timed interrupt handler specified with 0 period\n" },
		{ false, nullptr, false, false, attotime::from_msec(1), "No timer interrupt handler specified, but has a non-0 period given\n" },
		{ true, "screen", true, true, attotime::from_msec(1), nullptr },
	};
	for (const row &r : rows)
	{
		tree t;
		auto tok = t.config.begin_configuration(t.root());
		fake_cpu *const cpu = t.config.device_add("maincpu", FAKE_CPU, 1000);
		if (r.add_screen)
			t.config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
		if (r.vblank)
			cpu->set_vblank_int(r.screen_tag, [] (device_t &) {}, "vblank");
		// The two setters differ: set_periodic_period leaves the handler unset, which is how the
		// row with a period but no handler comes about.
		if (r.periodic)
			cpu->set_periodic_int(r.period, [] (device_t &) {}, "periodic");
		else
			cpu->set_periodic_period(r.period);
		// Captures only from here on, so output from building the configuration does not count.
		capture_output out;
		emu_options options;
		validity_checker valid(options);
		cpu->validity_check(valid);
		const std::vector<std::string> errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		// Looks for the message among the errors instead of comparing the list, so other
		// complaints do not matter.
		if (r.message)
			EXPECT_NE(std::find(errors.begin(), errors.end(), r.message), errors.end()) << r.message;
		else
			EXPECT_TRUE(errors.empty());
	}
}

TEST(ExecutePeriodic, PeriodWithoutDelegate)
{
	cpu_rig g;
	g.cpu->set_periodic_period(attotime::from_msec(5));
	g.start();
	ASSERT_NE(g.cpu->m_timedint_timer, nullptr);
	EXPECT_STREQ(g.cpu->m_timedint_timer->callback_name(), "device_execute_interface::trigger_periodic_interrupt");
	g.cpu->reset();
	EXPECT_TRUE(g.cpu->m_timedint_timer->enabled());
	// The first expiry after a reset comes one full period later, not at once.
	EXPECT_EQ(g.cpu->m_timedint_timer->expire() - g.cpu->m_timedint_timer->start(), attotime::from_msec(5));
	EXPECT_EQ(g.cpu->m_timedint_timer->period(), attotime::from_msec(5));
	// expiries call nothing
	g.sched().m_basetime = g.cpu->m_timedint_timer->expire();
	// The timer exists even though only a period was given, so its expiry must cope with the
	// absent handler.
	g.sched().execute_timers();

	int calls = 0;
	cpu_rig h;
	h.cpu->set_periodic_int(attotime::from_msec(5), [&] (device_t &) { ++calls; }, "tick");
	h.start();
	h.cpu->reset();
	// Moves the scheduler's clock to the expiry by hand, which makes the timer due without running
	// any slices.
	h.sched().m_basetime = h.cpu->m_timedint_timer->expire();
	h.sched().execute_timers();
	EXPECT_EQ(calls, 1);
	// A processor suspended as disabled misses its periodic interrupt: the timer still expires,
	// but the count stays at 1.
	h.cpu->m_nextsuspend = device_execute_interface::SUSPEND_REASON_DISABLE;
	h.sched().m_basetime = h.cpu->m_timedint_timer->expire();
	h.sched().execute_timers();
	EXPECT_EQ(calls, 1);
}

TEST(InputLines, AssertThenClearInOneSlice)
{
	cpu_rig g;
	g.start();
	g.cpu->m_nextsuspend = device_execute_interface::SUSPEND_REASON_TRIGGER;
	// Puts the processor in wait for its own interrupt trigger. The delivery below must release
	// it, which shows as m_trigger going back to 0.
	g.cpu->m_trigger = g.cpu->m_inttrigger;
	g.cpu->set_input_line(5, ASSERT_LINE);
	g.cpu->set_input_line(5, CLEAR_LINE);
	EXPECT_TRUE(g.cpu->inputs.empty());
	// Both events share one timer. Only the first event in an empty queue schedules one.
	EXPECT_EQ(g.sync_count(), 1u);
	g.sched().execute_timers();
	// Both changes arrive in order. The short assert is not lost, although the line ended where it
	// began.
	EXPECT_EQ(g.cpu->inputs, (std::vector<std::pair<int, int>>{ { 5, 1 }, { 5, 0 } }));
	EXPECT_EQ(g.cpu->m_trigger, 0);
	EXPECT_EQ(g.cpu->input_line(5)->queue_count(), 0);
}

TEST(InputLines, QueueOverflowAppliesAtOnce)
{
	cpu_rig g;
	g.start();
	// Exactly fills the queue with 16 asserts and 16 clears, without a message.
	for (int i = 0; i < 32; i++)
		g.cpu->set_input_line(1, (i & 1) ? CLEAR_LINE : ASSERT_LINE);
	EXPECT_TRUE(g.cpu->inputs.empty());
	EXPECT_TRUE(g.log.empty());
	// The 33rd event finds the queue full. The 32 waiting events are applied on the spot, and this
	// one is then queued alone.
	g.cpu->set_input_line(1, ASSERT_LINE);
	EXPECT_EQ(g.cpu->inputs.size(), 32u);
	EXPECT_EQ(g.log, (std::vector<std::string>{ "[:maincpu] Exceeded pending input line event queue on device ':maincpu'!\n" }));
	EXPECT_EQ(g.cpu->input_line(1)->queue_count(), 1);
	// The first timer is still pending, and the now empty queue asked for a second one.
	EXPECT_EQ(g.sync_count(), 2u);
	g.sched().execute_timers();
	// Whichever timer fires first delivers the last event and the other finds nothing, so the
	// total is 33 with no repeats.
	ASSERT_EQ(g.cpu->inputs.size(), 33u);
	EXPECT_EQ(g.cpu->inputs.back(), std::make_pair(1, 1));
}

TEST(InputLines, HoldVectorsHaltAndUnknown)
{
	cpu_rig g;
	g.start();
	g.cpu->set_input_line(4, HOLD_LINE);
	g.sched().execute_timers();
	// The processor is told only asserted or clear, so a hold arrives as 1. The distinction is
	// kept in input_state, where the acknowledge needs it.
	EXPECT_EQ(g.cpu->inputs, (std::vector<std::pair<int, int>>{ { 4, 1 } }));
	EXPECT_EQ(g.cpu->input_state(4), HOLD_LINE);
	g.cpu->standard_irq_callback(4);
	EXPECT_EQ(g.cpu->input_state(4), CLEAR_LINE);
	EXPECT_EQ(g.cpu->inputs.back(), std::make_pair(4, 0));

	g.cpu->set_input_line_vector(6, 0x40);
	// Given no vector of its own, the change uses the one stored for the line.
	g.cpu->set_input_line(6, ASSERT_LINE);
	g.sched().execute_timers();
	EXPECT_EQ(g.cpu->input_line(6)->m_curvector, 0x40);
	// -1 is taken as a real vector here and replaces 0x40; it does not mean the stored one.
	g.cpu->set_input_line_and_vector(6, ASSERT_LINE, -1);
	g.sched().execute_timers();
	EXPECT_EQ(g.cpu->input_line(6)->m_curvector, -1);

	g.cpu->inputs.clear();
	// The halt line is handled by the interface itself. The processor sees nothing, but state and
	// vector are still recorded.
	g.cpu->set_input_line_and_vector(INPUT_LINE_HALT, ASSERT_LINE, 0x12);
	g.sched().execute_timers();
	EXPECT_TRUE(g.cpu->inputs.empty());
	EXPECT_EQ(g.cpu->input_state(INPUT_LINE_HALT), ASSERT_LINE);
	EXPECT_EQ(g.cpu->input_line(INPUT_LINE_HALT)->m_curvector, 0x12);

	// an unknown state is logged, kept from the processor, and still triggers
	g.cpu->m_nextsuspend = device_execute_interface::SUSPEND_REASON_TRIGGER;
	g.cpu->m_trigger = g.cpu->m_inttrigger;
	g.cpu->set_input_line(7, 9);
	g.sched().execute_timers();
	EXPECT_TRUE(g.cpu->inputs.empty());
	EXPECT_EQ(g.log.back(), "[:maincpu] empty_event_queue device ':maincpu', line 7, unknown state 9\n");
	EXPECT_EQ(g.cpu->m_trigger, 0);
}

TEST(InputLines, Pulses)
{
	cpu_rig g;
	g.start();
	EXPECT_EQ(fatal_of([&] { g.cpu->pulse_input_line(2, attotime::zero); }),
			"device ':maincpu': zero-width pulse is not allowed for input line 2\n");
	g.cpu->edge_line1 = true;
	g.cpu->pulse_input_line(1, attotime::zero);
	// Allowed although the processor does not report this line as edge-triggered. It does not show
	// among the inputs either.
	g.cpu->pulse_input_line(INPUT_LINE_RESET, attotime::zero);
	g.sched().execute_timers();
	EXPECT_EQ(g.cpu->inputs, (std::vector<std::pair<int, int>>{ { 1, 1 }, { 1, 0 } }));

	// the clear is queued 1 ms after the device's local time
	g.cpu->inputs.clear();
	// The device is 200 microseconds ahead of the scheduler. The timer therefore has to wait 200 +
	// 1000 = 1200 microseconds for the pulse to last 1 ms in the device's own time.
	g.cpu->m_localtime = attotime::from_usec(300);
	g.sched().m_basetime = attotime::from_usec(100);
	g.cpu->pulse_input_line(3, attotime::from_msec(1));
	const emu_timer *clear = nullptr;
	for (const emu_timer *timer = g.sched().first_timer(); timer; timer = timer->next())
		if (timer->callback_name() && std::string(timer->callback_name()) == "device_execute_interface::irq_pulse_clear")
			clear = timer;
	ASSERT_NE(clear, nullptr);
	EXPECT_EQ(clear->expire() - clear->start(), attotime::from_usec(1200));
	EXPECT_EQ(clear->param(), 3);
	// The base time has not moved, so only the assert is due and the clear keeps waiting.
	g.sched().execute_timers();
	EXPECT_EQ(g.cpu->inputs, (std::vector<std::pair<int, int>>{ { 3, 1 } }));
	g.sched().m_basetime = clear->expire();
	g.sched().execute_timers();
	EXPECT_EQ(g.cpu->inputs, (std::vector<std::pair<int, int>>{ { 3, 1 }, { 3, 0 } }));
}

TEST(InputLines, LineNumbersOutsideRangeAreRefused)
{
	cpu_rig g;
	g.start();
	for (int line : { -1, 67, 1000, int(0x80000000) })
	{
		// The six calls below must log one line each, so the log is emptied for every line number.
		g.log.clear();
		g.cpu->set_input_line(line, ASSERT_LINE);
		g.cpu->set_input_line_vector(line, 5);
		// Reports the bad line number instead of ending in the fatal error for pulses of no width,
		// so the range is checked first.
		g.cpu->pulse_input_line(line, attotime::zero);
		EXPECT_EQ(g.cpu->standard_irq_callback(line), 0);
		EXPECT_EQ(g.cpu->input_state(line), CLEAR_LINE);
		EXPECT_EQ(g.cpu->input_line(line), nullptr);
		EXPECT_EQ(g.log.size(), 6u) << line;
	}
	// Refused calls must leave nothing behind in the scheduler.
	EXPECT_EQ(g.sync_count(), 0u);
}
