// A device's clock after a load: the state brings back where the machine
// was, not how fast it runs. Through every carrier the device keeps the
// scale it ran at before the load, over the loaded unscaled clock; a part
// on a clock derived from it follows, and a scale set afterwards takes
// effect from there.
#include "emu/state/save_fixture.h"
#include "emu/state/save_machine_fixture.h"

#include "emu/machine/execute_interface.h"
#include "emu/machine/schedule.h"
#include "emu/video/video.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace clock_load_test {

constexpr std::uint32_t CPU_CLOCK = 30'000'000;

// Two clocks a cycle, as the 68070 runs; it spends its count at once.
class half_rate_cpu : public device_t, public device_execute_interface
{
public:
	half_rate_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	int m_icount = 0;

protected:
	void device_start() override
	{
		set_icountptr(m_icount);
		save_item(NAME(m_icount));
	}
	void execute_run() override { m_icount = 0; }
	std::uint64_t execute_clocks_to_cycles(std::uint64_t clocks) const noexcept override { return (clocks + 1) / 2; }
	std::uint64_t execute_cycles_to_clocks(std::uint64_t cycles) const noexcept override { return cycles * 2; }
};

// A part on half the processor's clock.
class clocked_part : public device_t
{
public:
	clocked_part(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
};

} // namespace clock_load_test

DEFINE_DEVICE_TYPE(CLOCK_LOAD_CPU, clock_load_test::half_rate_cpu, "clock_load_cpu", "Clock Load Processor")
DEFINE_DEVICE_TYPE(CLOCK_LOAD_PART, clock_load_test::clocked_part, "clock_load_part", "Clock Load Part")

namespace clock_load_test {

half_rate_cpu::half_rate_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, CLOCK_LOAD_CPU, tag, owner, clock),
	device_execute_interface(mconfig, *this)
{
}

clocked_part::clocked_part(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, CLOCK_LOAD_PART, tag, owner, clock)
{
}

void clocked_machine(machine_config &config, device_t &)
{
	config.device_add("maincpu", CLOCK_LOAD_CPU, CPU_CLOCK);
	config.device_add("maincpu:part", CLOCK_LOAD_PART, DERIVED_CLOCK(1, 2));
}

struct clock_rig : savetest::machine_rig
{
	clock_rig() :
		machine_rig(clocked_machine, machine_flags::SUPPORTS_SAVE, "cdimono1", [] (emu_options &o) {
			o.set_value("state_directory", "sta");
			o.set_int_value("rewind", 1);
			o.set_int_value("rewind_capacity", 16);
		})
	{
	}

	half_rate_cpu &cpu() { return device<half_rate_cpu>("maincpu"); }
	clocked_part &part() { return device<clocked_part>("maincpu:part"); }

	// The cycles the processor ran over a fifth of a second of emulated
	// time, against those its clock makes in it.
	void expect_rate(std::uint32_t clock, const char *when)
	{
		SCOPED_TRACE(when);
		EXPECT_EQ(cpu().clock(), clock);
		EXPECT_EQ(cpu().attoseconds_per_clock(), HZ_TO_ATTOSECONDS(clock));
		EXPECT_EQ(part().clock(), clock / 2);
		EXPECT_EQ(part().attoseconds_per_clock(), HZ_TO_ATTOSECONDS(clock / 2));

		device_scheduler &sched = machine->scheduler();
		const attotime start = sched.time();
		const std::uint64_t before = cpu().total_cycles();
		while (sched.time() < start + attotime::from_msec(200))
			sched.timeslice();
		const double seconds = (sched.time() - start).as_double();
		const double expected = double(cpu().clocks_to_cycles(clock)) * seconds;
		EXPECT_NEAR(double(cpu().total_cycles() - before), expected, expected * 1e-4);
	}
};

std::uint32_t scaled(double scale)
{
	return std::uint32_t(double(CPU_CLOCK) * scale);
}

} // namespace clock_load_test

using namespace clock_load_test;

// Saved at one scale, loaded after the machine moved to another: the
// processor runs at the scale it had before the load, and a scale set after
// the load, whether the state's or that one, is the one it runs at.
TEST(ClockLoad, EveryCarrierKeepsTheRunningScaleAndTheScaleMovesOnFromIt)
{
	savetest::scratch_dir dir;
	clock_rig r;
	ASSERT_TRUE(r.start());
	r.machine->video().set_throttled(false);
	const double scales[] = { 1.0, double(1.05f), 1.5 };

	struct carrier
	{
		const char *name;
		// taken at the saved scale; the load runs after the scale moved
		std::function<void ()> take;
		std::function<void ()> load;
	};
	std::vector<std::uint8_t> buffer;
	const carrier carriers[] = {
		{ "buffer",
			[&] {
				buffer.resize(ram_state::get_size(r.machine->save()));
				ASSERT_EQ(r.machine->save().write_buffer(buffer.data(), buffer.size()), STATERR_NONE);
			},
			[&] { ASSERT_EQ(r.machine->save().read_buffer(buffer.data(), buffer.size()), STATERR_NONE); } },
		{ "slot",
			[&] {
				r.machine->immediate_save("clock");
				ASSERT_EQ(r.machine->last_saveload_result(), STATERR_NONE);
			},
			[&] {
				r.machine->immediate_load("clock");
				ASSERT_EQ(r.machine->last_saveload_result(), STATERR_NONE);
			} },
		// a step goes back to the snapshot before the current one, so the
		// state takes two captures of the same moment
		{ "rewind",
			[&] {
				r.machine->rewind_capture();
				r.machine->rewind_capture();
			},
			[&] { r.machine->rewind_step(); } },
	};

	for (const carrier &c : carriers)
		for (const double saved : scales)
			for (const double before : scales)
			{
				SCOPED_TRACE(testing::Message() << c.name << " saved at " << saved << ", loaded at " << before);
				r.cpu().set_clock_scale(saved);
				r.expect_rate(scaled(saved), "saved");
				c.take();
				r.cpu().set_clock_scale(before);
				r.expect_rate(scaled(before), "before the load");

				c.load();
				EXPECT_EQ(r.cpu().clock_scale(), before);
				EXPECT_EQ(r.cpu().unscaled_clock(), CPU_CLOCK);
				r.expect_rate(scaled(before), "loaded");
				{
					// a state taken now holds the running scale with its clock
					std::vector<std::uint8_t> now(ram_state::get_size(r.machine->save()));
					ASSERT_EQ(r.machine->save().write_buffer(now.data(), now.size()), STATERR_NONE);
					EXPECT_EQ(savetest::peek<double>(now, savetest::offset_of(r.machine->save(), r.cpu(), "m_clock_scale")), before);
					EXPECT_EQ(r.machine->save().read_buffer(now.data(), now.size()), STATERR_NONE);
				}
				// the scale the state holds is a change; the running one
				// changes nothing
				r.cpu().set_clock_scale(saved);
				r.expect_rate(scaled(saved), "the state's scale set");
				r.cpu().set_clock_scale(before);
				r.expect_rate(scaled(before), "the scale before the load set again");
				r.cpu().set_clock_scale(before);
				r.expect_rate(scaled(before), "the running scale set again");
			}
}

// The state's unscaled clock goes on at the running scale: one that this
// takes past the clock's range, or down to 0 Hz, is refused, and the machine
// stays as it was.
TEST(ClockLoad, AnUnscaledClockTheRunningScaleCannotRunIsRefused)
{
	savetest::scratch_dir dir;
	clock_rig r;
	ASSERT_TRUE(r.start());
	save_manager &save = r.machine->save();
	std::vector<std::uint8_t> good(ram_state::get_size(save));
	ASSERT_EQ(save.write_buffer(good.data(), good.size()), STATERR_NONE);

	const struct
	{
		std::uint32_t unscaled; // at the state's scale of 1, its clock too
		double running;
		const char *reason;
	} rows[] = {
		{ 0xf0000000U, 1.5, "its device :maincpu has an unscaled clock of 4026531840 Hz, which the running scale of 150 % takes past 4294967295 Hz" },
		{ 1, 0.5, "its device :maincpu has an unscaled clock of 1 Hz, which the running scale of 50 % makes 0 Hz, so it would not run" },
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.reason);
		std::vector<std::uint8_t> bad = good;
		savetest::poke(bad, savetest::offset_of(save, r.cpu(), "m_unscaled_clock"), row.unscaled);
		savetest::poke(bad, savetest::offset_of(save, r.cpu(), "m_clock"), row.unscaled);
		// at the state's own scale it loads
		EXPECT_EQ(save.check_buffer(bad.data(), bad.size()), STATERR_NONE) << save.refusal();

		r.cpu().set_clock_scale(row.running);
		std::vector<std::uint8_t> before(good.size());
		ASSERT_EQ(save.write_buffer(before.data(), before.size()), STATERR_NONE);
		EXPECT_EQ(save.read_buffer(bad.data(), bad.size()), STATERR_READ_ERROR);
		EXPECT_NE(save.refusal().find(row.reason), std::string::npos) << save.refusal();
		std::vector<std::uint8_t> after(good.size());
		ASSERT_EQ(save.write_buffer(after.data(), after.size()), STATERR_NONE);
		EXPECT_EQ(after, before) << "a refused state changed the machine";
		r.cpu().set_clock_scale(1.0);
	}
}

// A device built without a clock that a state gives one takes it, and the
// machine's own states still load afterwards: what is refused for want of a
// clock depends on the device as built, not on what a load left it at.
TEST(ClockLoad, AClockGivenToAClocklessDeviceLeavesTheMachinesStatesLoadable)
{
	savetest::scratch_dir dir;
	clock_rig r;
	ASSERT_TRUE(r.start());
	save_manager &save = r.machine->save();
	device_t &root = r.machine->root_device();
	ASSERT_EQ(root.configured_clock(), 0u);
	std::vector<std::uint8_t> good(ram_state::get_size(save));
	ASSERT_EQ(save.write_buffer(good.data(), good.size()), STATERR_NONE);

	std::vector<std::uint8_t> clocked = good;
	savetest::poke(clocked, savetest::offset_of(save, root, "m_unscaled_clock"), std::uint32_t(5));
	savetest::poke(clocked, savetest::offset_of(save, root, "m_clock"), std::uint32_t(5));
	for (int round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round);
		ASSERT_EQ(save.read_buffer(clocked.data(), clocked.size()), STATERR_NONE) << save.refusal();
		EXPECT_EQ(root.clock(), 5u);
		ASSERT_EQ(save.read_buffer(good.data(), good.size()), STATERR_NONE) << save.refusal();
		EXPECT_EQ(root.clock(), 0u);
		r.expect_rate(CPU_CLOCK, "the state as built");
	}
}
