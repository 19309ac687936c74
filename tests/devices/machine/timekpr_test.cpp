// The timekeeper family on a started machine: the clock registers and their
// latching, the calendar, the NVRAM image, look-only reads and save states.
#include "devices/machine/timekpr.h"

#include "emu/machine/schedule.h"
#include "emu/machine/system_time.h"
#include "emu/memory/emumem.h"
#include "emu/state/save.h"
#include "emu/state/save_machine_fixture.h"
#include "emu/video/video.h"

#include "util/files/core_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using savetest::file_bytes;
using savetest::machine_rig;
using savetest::scratch_dir;

namespace {

// Records the levels written to the watchdog outputs.
class line_probe : public devtest::test_device
{
public:
	line_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	void reset_line(int state) { lines.push_back("reset " + std::to_string(state)); }
	void irq_line(int state) { lines.push_back("irq " + std::to_string(state)); }

	std::vector<std::string> lines;
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(TIMEKPR_TEST_PROBE, line_probe, "timekpr_test_probe", "Timekeeper Test Line Probe")

namespace {

line_probe::line_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TIMEKPR_TEST_PROBE, tag, owner, clock)
{
}

constexpr std::uint32_t RAM_SIZE = 0x2000;
constexpr std::uint32_t FLAGS = 0x1ff0;
constexpr std::uint32_t CENTURY = 0x1ff1;
constexpr std::uint32_t CONTROL = 0x1ff8;
constexpr std::uint32_t SECONDS = 0x1ff9;
const char *const NVRAM_FILE = "nv/cdimono1/mk48t08";

void timekeeper_machine(machine_config &config, device_t &)
{
	config.device_add("mk48t08", MK48T08, 0);
}

// Seconds, minutes, hours, day, date, month, year, century: the clock as
// the program sees it.
using clock_bytes = std::array<std::uint8_t, 8>;

std::uint8_t bcd(int value)
{
	return std::uint8_t(((value / 10 % 10) << 4) | (value % 10));
}

// The machine's start time in the register form.
clock_bytes start_clock(running_machine &machine)
{
	system_time st;
	machine.base_datetime(st);
	const system_time::full_time &t = st.local_time;
	return { bcd(t.second), bcd(t.minute), bcd(t.hour), std::uint8_t(t.weekday + 1), bcd(t.mday), bcd(t.month + 1),
		bcd(t.year % 100), bcd(t.year / 100) };
}

class Timekeeper : public ::testing::Test
{
protected:
	// Starts the machine; half a second on, so that whole seconds later
	// always fall between two ticks.
	void start(game_driver::machine_creator_wrapper creator = timekeeper_machine)
	{
		rig = std::make_unique<machine_rig>(creator, 0);
		rig->t.options.set_value("nvram_directory", "nv");
		if (before_start)
			before_start(*rig);
		ASSERT_TRUE(rig->start());
		// emulated seconds need not take real ones
		rig->machine->video().set_throttled(false);
		tk = &rig->device<timekeeper_device>("mk48t08");
	}

	void run(const attotime &span)
	{
		device_scheduler &sched = rig->machine->scheduler();
		const attotime target = sched.time() + span;
		sched.timer_set(span, rig->t.root(), 0, 0, nullptr);
		while (sched.time() < target)
			sched.timeslice();
	}
	void half_second() { run(attotime::from_msec(500)); }
	void seconds(int count) { run(attotime::from_seconds(count)); }

	clock_bytes clock() const
	{
		clock_bytes result;
		for (std::uint32_t i = 0; i < 7; i++)
			result[i] = tk->read(SECONDS + i);
		result[7] = tk->read(CENTURY);
		return result;
	}

	// A write cycle: the program stops the clock, writes the registers and lets go.
	void set_clock(const clock_bytes &value)
	{
		tk->write(CONTROL, 0x80);
		for (std::uint32_t i = 0; i < 7; i++)
			tk->write(SECONDS + i, value[i]);
		tk->write(CENTURY, value[7]);
		tk->write(CONTROL, 0x00);
	}

	std::vector<std::uint8_t> ram() const
	{
		std::vector<std::uint8_t> result(tk->size());
		for (std::uint32_t i = 0; i < tk->size(); i++)
			result[i] = tk->read(i);
		return result;
	}

	std::vector<std::uint8_t> state() const
	{
		std::vector<std::uint8_t> blob(rig->machine->save().state_size());
		EXPECT_EQ(rig->machine->save().write_buffer(blob.data(), blob.size()), STATERR_NONE);
		return blob;
	}

	static void write_file(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
	{
		std::filesystem::create_directories(path.parent_path());
		util::core_file::ptr f;
		ASSERT_FALSE(util::core_file::open(path.string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, f));
		std::size_t written = 0;
		f->write(bytes.data(), bytes.size(), written);
		ASSERT_EQ(written, bytes.size());
	}

	scratch_dir dir;
	std::function<void (machine_rig &)> before_start;
	std::unique_ptr<machine_rig> rig;
	timekeeper_device *tk = nullptr;
};

TEST_F(Timekeeper, FreshChipIsErasedWithTheStartTimeInItsClock)
{
	start();
	EXPECT_EQ(tk->size(), RAM_SIZE);
	EXPECT_STREQ(tk->shortname(), "mk48t08");
	EXPECT_STREQ(tk->name(), "MK48T08 Timekeeper");

	const std::vector<std::uint8_t> bytes = ram();
	for (std::uint32_t i = 0; i < FLAGS; i++)
		ASSERT_EQ(bytes[i], 0xff) << "byte " << i;
	for (std::uint32_t i = 0x1ff2; i < CONTROL; i++)
		EXPECT_EQ(bytes[i], 0xff) << "byte " << i;
	EXPECT_EQ(bytes[FLAGS], 0x00);
	EXPECT_EQ(bytes[CONTROL], 0x00);
	EXPECT_EQ(clock(), start_clock(*rig->machine));

	// the first tick comes a second after the start
	half_second();
	EXPECT_EQ(clock(), start_clock(*rig->machine));
}

TEST_F(Timekeeper, ClockTicksOncePerSecondAndResetLeavesIt)
{
	start();
	half_second();
	set_clock({ 0x00, 0x00, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 });
	EXPECT_EQ(tk->read(SECONDS), 0x00);
	seconds(1);
	EXPECT_EQ(tk->read(SECONDS), 0x01);
	seconds(9);
	EXPECT_EQ(tk->read(SECONDS), 0x10);
	tk->write(0x10, 0x5a);
	rig->machine->reset_all_devices();
	EXPECT_EQ(tk->read(SECONDS), 0x10);
	EXPECT_EQ(tk->read(0x10), 0x5a);
	seconds(50);
	EXPECT_EQ(clock(), (clock_bytes{ 0x00, 0x01, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 }));
}

// One tick from each start: carries through the calendar, leap years, the
// bits the counters keep, and digits that are not BCD.
TEST_F(Timekeeper, CalendarTick)
{
	struct tick_case
	{
		const char *what;
		clock_bytes from;
		clock_bytes to;
	};
	static const tick_case cases[] = {
		{ "no carry", { 0x56, 0x34, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 }, { 0x57, 0x34, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 } },
		{ "units into tens", { 0x09, 0x34, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 }, { 0x10, 0x34, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 } },
		{ "minute", { 0x59, 0x09, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 }, { 0x00, 0x10, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 } },
		{ "hour", { 0x59, 0x59, 0x09, 0x02, 0x15, 0x06, 0x91, 0x19 }, { 0x00, 0x00, 0x10, 0x02, 0x15, 0x06, 0x91, 0x19 } },
		{ "midnight", { 0x59, 0x59, 0x23, 0x02, 0x15, 0x06, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x03, 0x16, 0x06, 0x91, 0x19 } },
		{ "end of century", { 0x59, 0x59, 0x23, 0x03, 0x31, 0x12, 0x99, 0x19 }, { 0x00, 0x00, 0x00, 0x04, 0x01, 0x01, 0x00, 0x20 } },
		{ "end of year", { 0x59, 0x59, 0x23, 0x03, 0x31, 0x12, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x04, 0x01, 0x01, 0x92, 0x19 } },
		{ "century 99 wraps", { 0x59, 0x59, 0x23, 0x01, 0x31, 0x12, 0x99, 0x99 }, { 0x00, 0x00, 0x00, 0x02, 0x01, 0x01, 0x00, 0x00 } },
		{ "day 7 to 0", { 0x59, 0x59, 0x23, 0x07, 0x15, 0x06, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x00, 0x16, 0x06, 0x91, 0x19 } },
		{ "leap year 24", { 0x59, 0x59, 0x23, 0x04, 0x28, 0x02, 0x24, 0x20 }, { 0x00, 0x00, 0x00, 0x05, 0x29, 0x02, 0x24, 0x20 } },
		{ "leap day ends", { 0x59, 0x59, 0x23, 0x04, 0x29, 0x02, 0x24, 0x20 }, { 0x00, 0x00, 0x00, 0x05, 0x01, 0x03, 0x24, 0x20 } },
		{ "common year 23", { 0x59, 0x59, 0x23, 0x04, 0x28, 0x02, 0x23, 0x20 }, { 0x00, 0x00, 0x00, 0x05, 0x01, 0x03, 0x23, 0x20 } },
		{ "year 00 is leap", { 0x59, 0x59, 0x23, 0x04, 0x28, 0x02, 0x00, 0x21 }, { 0x00, 0x00, 0x00, 0x05, 0x29, 0x02, 0x00, 0x21 } },
		{ "year 90 is not", { 0x59, 0x59, 0x23, 0x04, 0x28, 0x02, 0x90, 0x19 }, { 0x00, 0x00, 0x00, 0x05, 0x01, 0x03, 0x90, 0x19 } },
		{ "31 January", { 0x59, 0x59, 0x23, 0x01, 0x31, 0x01, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x02, 0x01, 0x02, 0x91, 0x19 } },
		{ "30 January", { 0x59, 0x59, 0x23, 0x01, 0x30, 0x01, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x02, 0x31, 0x01, 0x91, 0x19 } },
		{ "30 April", { 0x59, 0x59, 0x23, 0x01, 0x30, 0x04, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x02, 0x01, 0x05, 0x91, 0x19 } },
		{ "30 June", { 0x59, 0x59, 0x23, 0x01, 0x30, 0x06, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x02, 0x01, 0x07, 0x91, 0x19 } },
		{ "31 July", { 0x59, 0x59, 0x23, 0x01, 0x31, 0x07, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x02, 0x01, 0x08, 0x91, 0x19 } },
		{ "31 August", { 0x59, 0x59, 0x23, 0x01, 0x31, 0x08, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x02, 0x01, 0x09, 0x91, 0x19 } },
		{ "30 September", { 0x59, 0x59, 0x23, 0x01, 0x30, 0x09, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x02, 0x01, 0x10, 0x91, 0x19 } },
		{ "31 October", { 0x59, 0x59, 0x23, 0x01, 0x31, 0x10, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x02, 0x01, 0x11, 0x91, 0x19 } },
		{ "30 November", { 0x59, 0x59, 0x23, 0x01, 0x30, 0x11, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x02, 0x01, 0x12, 0x91, 0x19 } },
		// the bits above each counter ride along
		// (a month with them set is outside 1-12 and has 31 days)
		{ "kept bits", { 0x59, 0xd9, 0xe3, 0xfb, 0xf1, 0xe1, 0x91, 0x19 }, { 0x00, 0x80, 0xc0, 0xfc, 0xc1, 0xe2, 0x91, 0x19 } },
		// digits above 9 count on to the next ten and wrap at the limits
		{ "seconds 0x0B", { 0x0b, 0x34, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 }, { 0x10, 0x34, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 } },
		{ "seconds 0x5F", { 0x5f, 0x34, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 }, { 0x00, 0x35, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 } },
		{ "seconds 0x7F", { 0x7f, 0x34, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 }, { 0x00, 0x34, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 } },
		{ "minutes 0x7F", { 0x59, 0x7f, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 }, { 0x00, 0x00, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 } },
		{ "hours 0x3F", { 0x59, 0x59, 0x3f, 0x02, 0x15, 0x06, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x02, 0x15, 0x06, 0x91, 0x19 } },
		{ "hours 0x2F", { 0x59, 0x59, 0x2f, 0x02, 0x15, 0x06, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x03, 0x16, 0x06, 0x91, 0x19 } },
		{ "date 0x3F", { 0x59, 0x59, 0x23, 0x02, 0x3f, 0x06, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x03, 0x00, 0x06, 0x91, 0x19 } },
		{ "month 0x0F has 31 days", { 0x59, 0x59, 0x23, 0x02, 0x31, 0x0f, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x03, 0x01, 0x10, 0x91, 0x19 } },
		{ "month 0x00 has 31 days", { 0x59, 0x59, 0x23, 0x02, 0x31, 0x00, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x03, 0x01, 0x01, 0x91, 0x19 } },
		{ "month 0x1F", { 0x59, 0x59, 0x23, 0x02, 0x31, 0x1f, 0x91, 0x19 }, { 0x00, 0x00, 0x00, 0x03, 0x01, 0x00, 0x91, 0x19 } },
		{ "year 0xFF", { 0x59, 0x59, 0x23, 0x02, 0x31, 0x12, 0xff, 0x19 }, { 0x00, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x19 } },
		{ "year 0x9F", { 0x59, 0x59, 0x23, 0x02, 0x31, 0x12, 0x9f, 0x19 }, { 0x00, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x20 } },
		{ "century 0xFF", { 0x59, 0x59, 0x23, 0x02, 0x31, 0x12, 0x99, 0xff }, { 0x00, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x00 } },
	};

	start();
	half_second();
	for (const tick_case &c : cases)
	{
		set_clock(c.from);
		EXPECT_EQ(clock(), c.from) << c.what;
		seconds(1);
		EXPECT_EQ(clock(), c.to) << c.what;
		EXPECT_EQ(tk->read(CONTROL), 0x00) << c.what;
	}
}

TEST_F(Timekeeper, WriteBitStopsTheClockUntilTheCycleEnds)
{
	start();
	half_second();
	set_clock({ 0x30, 0x00, 0x08, 0x01, 0x01, 0x01, 0x92, 0x19 });

	tk->write(CONTROL, 0x80);
	seconds(3);
	EXPECT_EQ(tk->read(SECONDS), 0x30);
	// new values sit in the RAM only; the stopped clock does not overwrite them
	tk->write(SECONDS, 0x45);
	tk->write(SECONDS + 1, 0x15);
	seconds(2);
	EXPECT_EQ(tk->read(SECONDS), 0x45);
	EXPECT_EQ(tk->read(SECONDS + 1), 0x15);
	EXPECT_EQ(tk->read(CONTROL), 0x80);

	tk->write(CONTROL, 0x00);
	EXPECT_EQ(tk->read(CONTROL), 0x00);
	seconds(1);
	EXPECT_EQ(clock(), (clock_bytes{ 0x46, 0x15, 0x08, 0x01, 0x01, 0x01, 0x92, 0x19 }));
}

TEST_F(Timekeeper, ReadBitFreezesTheRegistersWhileTheCounterRuns)
{
	start();
	half_second();
	set_clock({ 0x58, 0x59, 0x10, 0x01, 0x01, 0x01, 0x92, 0x19 });

	tk->write(CONTROL, 0x40);
	seconds(3);
	EXPECT_EQ(clock(), (clock_bytes{ 0x58, 0x59, 0x10, 0x01, 0x01, 0x01, 0x92, 0x19 }));
	EXPECT_EQ(tk->read(CONTROL), 0x40);

	// letting go shows the time counted meanwhile at once
	tk->write(CONTROL, 0x00);
	EXPECT_EQ(clock(), (clock_bytes{ 0x01, 0x00, 0x11, 0x01, 0x01, 0x01, 0x92, 0x19 }));
	EXPECT_EQ(tk->read(CONTROL), 0x00);
	seconds(1);
	EXPECT_EQ(tk->read(SECONDS), 0x02);
}

TEST_F(Timekeeper, RegisterWritesOutsideAWriteCycleDoNotSetTheClock)
{
	start();
	half_second();
	set_clock({ 0x20, 0x30, 0x10, 0x01, 0x01, 0x01, 0x92, 0x19 });
	tk->write(SECONDS, 0x00);
	tk->write(SECONDS + 2, 0x05);
	EXPECT_EQ(tk->read(SECONDS), 0x00); // the byte is stored ...
	seconds(1);
	// ... and replaced by the counters at the next tick
	EXPECT_EQ(clock(), (clock_bytes{ 0x21, 0x30, 0x10, 0x01, 0x01, 0x01, 0x92, 0x19 }));

	// control bits other than read and write are kept in the RAM byte
	tk->write(CONTROL, 0x15);
	EXPECT_EQ(tk->read(CONTROL), 0x15);
	seconds(1);
	EXPECT_EQ(tk->read(SECONDS), 0x22);
	EXPECT_EQ(tk->read(CONTROL), 0x15);
}

TEST_F(Timekeeper, StopBitHaltsTheClockUntilAWriteCycleClearsIt)
{
	start();
	half_second();
	set_clock({ 0x90, 0x30, 0x10, 0x01, 0x01, 0x01, 0x92, 0x19 });
	seconds(5);
	EXPECT_EQ(clock(), (clock_bytes{ 0x90, 0x30, 0x10, 0x01, 0x01, 0x01, 0x92, 0x19 }));

	// a write cycle that leaves bit 7 set keeps it stopped
	tk->write(CONTROL, 0x80);
	tk->write(SECONDS + 1, 0x31);
	tk->write(CONTROL, 0x00);
	seconds(2);
	EXPECT_EQ(clock(), (clock_bytes{ 0x90, 0x31, 0x10, 0x01, 0x01, 0x01, 0x92, 0x19 }));

	tk->write(CONTROL, 0x80);
	tk->write(SECONDS, 0x10);
	tk->write(CONTROL, 0x00);
	seconds(2);
	EXPECT_EQ(clock(), (clock_bytes{ 0x12, 0x31, 0x10, 0x01, 0x01, 0x01, 0x92, 0x19 }));
}

// Offsets at or beyond the part's size reach nothing: writes are ignored
// and reads give 0xFF.
TEST_F(Timekeeper, AddressesBeyondTheChipReachNothing)
{
	start();
	const std::vector<std::uint8_t> before = ram();
	for (const std::uint32_t offset : { RAM_SIZE, RAM_SIZE + 0x11, RAM_SIZE + CONTROL, 0xffffffffU })
	{
		tk->write(offset, 0x34);
		EXPECT_EQ(tk->read(offset), 0xff) << offset;
	}
	tk->write(RAM_SIZE + CONTROL, 0x80); // no write cycle begins
	EXPECT_EQ(ram(), before);
	tk->watchdog_write(0xff); // the MK48T08 has no watchdog: nothing happens
	EXPECT_EQ(tk->read(FLAGS), 0x00);
}

TEST_F(Timekeeper, NvramImageIsTheRamWithTheClockInBcd)
{
	start();
	half_second();
	for (std::uint32_t i = 0; i < FLAGS; i++)
		tk->write(i, std::uint8_t(i * 7 + (i >> 8)));
	tk->write(0x1ff3, 0x5a);
	set_clock({ 0x59, 0x59, 0x23, 0x03, 0x31, 0x12, 0x99, 0x19 });
	seconds(1);
	rig->machine->nvram_save();

	const std::vector<std::uint8_t> image = file_bytes(dir.path / NVRAM_FILE);
	ASSERT_EQ(image.size(), RAM_SIZE);
	EXPECT_EQ(image, ram());
	EXPECT_EQ(image[0x1234], std::uint8_t(0x1234 * 7 + 0x12));
	EXPECT_EQ(image[0x1ff3], 0x5a);
	EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + FLAGS, image.end()),
			(std::vector<std::uint8_t>{ 0x00, 0x20, 0xff, 0x5a, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x04, 0x01, 0x01, 0x00 }));
}

TEST_F(Timekeeper, NvramFileKeepsTheRamButNotItsClock)
{
	std::vector<std::uint8_t> image(RAM_SIZE);
	for (std::uint32_t i = 0; i < RAM_SIZE; i++)
		image[i] = std::uint8_t(i ^ (i >> 5));
	image[FLAGS] = 0x80;
	// 1985-07-04 10:20:30, stopped, in a write cycle
	const std::uint8_t old_clock[] = { 0x80, 0xb0, 0x20, 0x10, 0x05, 0x04, 0x07, 0x85 };
	std::copy(std::begin(old_clock), std::end(old_clock), image.begin() + CONTROL);
	image[CENTURY] = 0x19;
	write_file(dir.path / NVRAM_FILE, image);

	start();
	std::vector<std::uint8_t> expected = image;
	const clock_bytes now = start_clock(*rig->machine);
	expected[CONTROL] = 0x00;
	std::copy(now.begin(), now.begin() + 7, expected.begin() + SECONDS);
	expected[CENTURY] = now[7];
	EXPECT_EQ(ram(), expected);

	// the clock runs from the host's time, the file's control byte is gone
	seconds(2);
	EXPECT_NE(clock(), now);
	EXPECT_EQ(tk->read(FLAGS), 0x80);
}

TEST_F(Timekeeper, NvramFilesOfTheWrongSize)
{
	struct size_case
	{
		const char *what;
		std::uint32_t length;
	};
	static const size_case cases[] = { { "empty", 0 }, { "short", 100 }, { "one short", RAM_SIZE - 1 }, { "long", RAM_SIZE + 300 } };

	for (const size_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		std::vector<std::uint8_t> image(c.length);
		for (std::uint32_t i = 0; i < c.length; i++)
			image[i] = std::uint8_t(0xa5 ^ i);
		rig.reset(); // before the file: a machine going away may save its own
		write_file(dir.path / NVRAM_FILE, image);
		start();
		const clock_bytes now = start_clock(*rig->machine);
		const std::vector<std::uint8_t> bytes = ram();
		// what the file lacks stays as the start left it: zero
		for (std::uint32_t i = 0; i < FLAGS; i++)
			ASSERT_EQ(bytes[i], i < c.length ? image[i] : 0x00) << "byte " << i;
		EXPECT_EQ(clock(), now);
		EXPECT_EQ(bytes[CONTROL], 0x00);

		// the next save writes the whole image and nothing more
		rig->machine->nvram_save();
		EXPECT_EQ(file_bytes(dir.path / NVRAM_FILE), bytes);
	}
}

TEST_F(Timekeeper, DefaultRegionFillsTheFreshRam)
{
	for (const std::uint32_t length : { 0x100U, RAM_SIZE + 0x1000 })
	{
		SCOPED_TRACE(length);
		before_start = [length] (machine_rig &r)
		{
			memory_region *const region = r.machine->memory().region_alloc(":mk48t08", length, 1, ENDIANNESS_BIG);
			for (std::uint32_t i = 0; i < length; i++)
				region->base()[i] = std::uint8_t(i * 3);
		};
		rig.reset();
		start();
		const std::vector<std::uint8_t> bytes = ram();
		for (std::uint32_t i = 0; i < FLAGS; i++)
			ASSERT_EQ(bytes[i], i < length ? std::uint8_t(i * 3) : 0xff) << "byte " << i;
		for (std::uint32_t i = 0x1ff2; i < CONTROL; i++)
			EXPECT_EQ(bytes[i], i < length ? std::uint8_t(i * 3) : 0xff) << "byte " << i;
		EXPECT_EQ(bytes[FLAGS], 0x00);
		EXPECT_EQ(bytes[CONTROL], 0x00);
		EXPECT_EQ(clock(), start_clock(*rig->machine));
	}
}

TEST_F(Timekeeper, ReadsChangeNothing)
{
	start();
	half_second();
	set_clock({ 0x10, 0x20, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 });
	tk->write(CONTROL, 0x40); // counters ahead of the frozen RAM
	seconds(2);
	const std::vector<std::uint8_t> before = state();
	for (int pass = 0; pass < 2; pass++)
		ram();
	EXPECT_EQ(state(), before);
}

TEST_F(Timekeeper, SavedStateBringsBackTheRamAndTheCounters)
{
	start();
	half_second();
	set_clock({ 0x10, 0x20, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 });
	tk->write(0x100, 0x42);
	tk->write(CONTROL, 0x40); // the counters differ from the RAM's clock
	seconds(3);

	// the device's own items, by name and size (the framework adds its clock and timers)
	std::map<std::string, std::uint64_t> items;
	for (const save_manager::state_entry &entry : rig->machine->save().entries())
		if (entry.device == tk)
			items[entry.name] = entry.state_size();
	for (const char *name : { "m_control", "m_seconds", "m_minutes", "m_hours", "m_day", "m_date", "m_month", "m_year", "m_century" })
	{
		EXPECT_EQ(items[name], 1u) << name;
	}
	EXPECT_EQ(items["m_data"], RAM_SIZE);
	EXPECT_EQ(items.count("m_watchdog_delay.seconds"), 1u);
	EXPECT_EQ(items.count("m_watchdog_delay.attoseconds"), 1u);

	const std::vector<std::uint8_t> saved = state();
	tk->write(0x100, 0x99);
	tk->write(CONTROL, 0x00);
	set_clock({ 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x20 });
	seconds(7);

	ASSERT_EQ(rig->machine->save().read_buffer(saved.data(), saved.size()), STATERR_NONE);
	EXPECT_EQ(tk->read(0x100), 0x42);
	EXPECT_EQ(clock(), (clock_bytes{ 0x10, 0x20, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 }));
	EXPECT_EQ(tk->read(CONTROL), 0x40);
	tk->write(CONTROL, 0x00);
	EXPECT_EQ(clock(), (clock_bytes{ 0x13, 0x20, 0x12, 0x02, 0x15, 0x06, 0x91, 0x19 }));
	seconds(1);
	EXPECT_EQ(tk->read(SECONDS), 0x14);
}

// The other parts of the family: sizes, register places, their extras.
struct part_case
{
	const char *tag;
	std::uint32_t size;
	std::uint32_t control;
	bool century;
};

const part_case parts[] = {
	{ "m48t02", 0x800, 0x7f8, false },
	{ "m48t35", 0x8000, 0x7ff8, false },
	{ "m48t37", 0x8000, 0x7ff8, true },
	{ "m48t58", 0x2000, 0x1ff8, false },
	{ "mk48t12", 0x800, 0x7f8, false },
};

void family_machine(machine_config &config, device_t &)
{
	config.device_add("m48t02", M48T02, 0);
	config.device_add("m48t35", M48T35, 0);
	timekeeper_device *const t37 = config.device_add("m48t37", M48T37, 0);
	config.device_add("m48t58", M48T58, 0);
	config.device_add("mk48t12", MK48T12, 0);
	config.device_add("probe", TIMEKPR_TEST_PROBE, 0);
	config.device_add("mk48t08", MK48T08, 0);
	t37->reset_cb().set("probe", &line_probe::reset_line, "line_probe::reset_line");
	t37->irq_cb().set("probe", &line_probe::irq_line, "line_probe::irq_line");
}

class TimekeeperFamily : public Timekeeper
{
protected:
	timekeeper_device &part(const char *tag) { return rig->device<timekeeper_device>(tag); }
	line_probe &probe() { return rig->device<line_probe>("probe"); }
};

TEST_F(TimekeeperFamily, EachPartCountsAtItsOwnRegisters)
{
	start(family_machine);
	half_second();
	for (const part_case &p : parts)
	{
		SCOPED_TRACE(p.tag);
		timekeeper_device &t = part(p.tag);
		EXPECT_EQ(t.size(), p.size);
		EXPECT_EQ(std::string(t.shortname()), p.tag);
		// erased, no flags or century byte where the part has none
		EXPECT_EQ(t.read(p.control - 8), p.century ? 0x00 : 0xff);
		EXPECT_EQ(t.read(p.control - 7), p.century ? start_clock(*rig->machine)[7] : 0xff);
		EXPECT_EQ(t.read(0), 0xff);

		t.write(p.control, 0x80);
		const std::uint8_t clock[] = { 0x59, 0x59, 0x23, 0x03, 0x31, 0x12, 0x99 };
		for (std::uint32_t i = 0; i < 7; i++)
			t.write(p.control + 1 + i, clock[i]);
		t.write(p.control, 0x00);
	}
	seconds(1);
	for (const part_case &p : parts)
	{
		SCOPED_TRACE(p.tag);
		timekeeper_device &t = part(p.tag);
		const std::uint8_t expected[] = { 0x00, 0x00, 0x00, 0x00, 0x04, 0x01, 0x01, 0x00 };
		for (std::uint32_t i = 0; i < 8; i++)
			EXPECT_EQ(t.read(p.control + i), expected[i]) << "register " << i;
		if (!p.century)
		{
			EXPECT_EQ(t.read(p.control - 7), 0xff);
		}
	}
}

TEST_F(TimekeeperFamily, CenturyBitOfTheM48T35AndM48T58)
{
	start(family_machine);
	half_second();
	for (const char *tag : { "m48t35", "m48t58", "m48t02" })
	{
		timekeeper_device &t = part(tag);
		const std::uint32_t control = t.size() - 8;
		t.write(control, 0x80);
		const std::uint8_t clock[] = { 0x59, 0x59, 0x23, 0x03, 0x31, 0x12, 0x99 };
		for (std::uint32_t i = 0; i < 7; i++)
			t.write(control + 1 + i, clock[i]);
		t.write(control, 0x00);
		// the enable bit is taken by a plain write of the day register
		t.write(control + 4, 0x23);
	}
	seconds(1);
	// the write cycle's day was loaded, then only bit 5 changed; the year carry flips bit 4
	EXPECT_EQ(part("m48t35").read(0x7ffc), 0x34);
	EXPECT_EQ(part("m48t58").read(0x1ffc), 0x34);
	// other parts count the day bits only
	EXPECT_EQ(part("m48t02").read(0x7fc), 0x04);

	// without the enable bit the century bit stays
	timekeeper_device &t = part("m48t35");
	t.write(0x7ff8, 0x80);
	const std::uint8_t clock[] = { 0x59, 0x59, 0x23, 0x13, 0x31, 0x12, 0x99 };
	for (std::uint32_t i = 0; i < 7; i++)
		t.write(0x7ff9 + i, clock[i]);
	t.write(0x7ff8, 0x00);
	seconds(1);
	EXPECT_EQ(t.read(0x7ffc), 0x14);
}

TEST_F(TimekeeperFamily, M48T58DateReadsHideBit6)
{
	start(family_machine);
	half_second();
	for (const char *tag : { "m48t58", "m48t02" })
	{
		timekeeper_device &t = part(tag);
		const std::uint32_t control = t.size() - 8;
		t.write(control, 0x80);
		const std::uint8_t clock[] = { 0x00, 0x00, 0x10, 0x01, 0x55, 0x01, 0x92 };
		for (std::uint32_t i = 0; i < 7; i++)
			t.write(control + 1 + i, clock[i]);
		t.write(control, 0x00);
	}
	seconds(1);
	timekeeper_device &t58 = part("m48t58");
	EXPECT_EQ(t58.read(0x1ffd), 0x15);
	EXPECT_EQ(t58.read(0x1ff9), 0x01);
	// the RAM and the counter keep the bit: the image shows it
	rig->machine->nvram_save();
	const std::vector<std::uint8_t> image = file_bytes(dir.path / "nv/cdimono1/m48t58");
	ASSERT_EQ(image.size(), 0x2000u);
	EXPECT_EQ(image[0x1ffd], 0x55);
	// other parts read it as stored
	EXPECT_EQ(part("m48t02").read(0x7fd), 0x55);
}

TEST_F(TimekeeperFamily, M48T37WatchdogFlagsAndOutputs)
{
	start(family_machine);
	timekeeper_device &t = part("m48t37");
	constexpr std::uint32_t WATCHDOG = 0x7ff7, T37_FLAGS = 0x7ff0;

	// steering to the interrupt: multiplier 2 of 62.5 ms
	t.write(WATCHDOG, 2 << 2);
	run(attotime::from_msec(120));
	EXPECT_TRUE(probe().lines.empty());
	run(attotime::from_msec(10));
	EXPECT_EQ(probe().lines, std::vector<std::string>{ "irq 1" });
	EXPECT_EQ(t.read(WATCHDOG), 2 << 2);

	// a look-only read sees the flag and changes nothing
	t.machine().disable_side_effects();
	EXPECT_EQ(t.read(T37_FLAGS), 0x80);
	t.machine().disable_side_effects(false);
	EXPECT_EQ(probe().lines, std::vector<std::string>{ "irq 1" });

	// reading the flags returns the set bit once and releases both outputs
	EXPECT_EQ(t.read(T37_FLAGS), 0x80);
	EXPECT_EQ(probe().lines, (std::vector<std::string>{ "irq 1", "reset 0", "irq 0" }));
	EXPECT_EQ(t.read(T37_FLAGS), 0x00);
	probe().lines.clear();

	// strobes restart the period; steering to reset clears the register
	t.write(WATCHDOG, 0x80 | (1 << 2) | 1); // 250 ms
	run(attotime::from_msec(200));
	t.watchdog_write();
	run(attotime::from_msec(200));
	t.watchdog_write();
	run(attotime::from_msec(200));
	EXPECT_TRUE(probe().lines.empty());
	run(attotime::from_msec(100));
	EXPECT_EQ(probe().lines, std::vector<std::string>{ "reset 1" });
	EXPECT_EQ(t.read(WATCHDOG), 0x00);
	probe().lines.clear();
	t.read(T37_FLAGS);

	// a register of zero stops the watchdog, and strobes then do nothing
	t.write(WATCHDOG, 1 << 2);
	t.write(WATCHDOG, 0x00);
	t.watchdog_write();
	probe().lines.clear();
	run(attotime::from_seconds(2));
	EXPECT_TRUE(probe().lines.empty());
	EXPECT_EQ(t.read(T37_FLAGS), 0x00);
}

} // anonymous namespace

namespace {

// Parts without a watchdog register ignore the strobe and touch no byte.
TEST_F(TimekeeperFamily, WatchdogStrobeOnPartsWithoutTheRegisterDoesNothing)
{
	start(family_machine);
	for (const char *tag : { "m48t02", "m48t35", "m48t58", "mk48t12", "mk48t08" })
	{
		SCOPED_TRACE(tag);
		timekeeper_device &t = part(tag);
		std::vector<std::uint8_t> before(t.size());
		for (std::uint32_t i = 0; i < t.size(); i++)
			before[i] = t.read(i);
		t.watchdog_write(0xff);
		for (std::uint32_t i = 0; i < t.size(); i++)
			ASSERT_EQ(t.read(i), before[i]) << "byte " << i;
	}
	EXPECT_TRUE(probe().lines.empty());
}

// The exit writes the image through the NVRAM layer's replace-after-write
// path: a write that cannot finish leaves the previous file as it was.
TEST_F(Timekeeper, FailedNvramWriteKeepsThePreviousImage)
{
	start();
	tk->write(0x10, 0x11);
	rig->machine->nvram_save();
	const std::vector<std::uint8_t> before = file_bytes(dir.path / NVRAM_FILE);
	ASSERT_EQ(before.size(), RAM_SIZE);

	tk->write(0x10, 0x22);
	std::signal(SIGXFSZ, SIG_IGN);
	rlimit old{};
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
	rlimit small = old;
	small.rlim_cur = RAM_SIZE / 2;
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
	rig->machine->nvram_save();
	setrlimit(RLIMIT_FSIZE, &old);
	std::signal(SIGXFSZ, SIG_DFL);
	EXPECT_EQ(file_bytes(dir.path / NVRAM_FILE), before);

	rig->machine->nvram_save();
	const std::vector<std::uint8_t> after = file_bytes(dir.path / NVRAM_FILE);
	ASSERT_EQ(after.size(), RAM_SIZE);
	EXPECT_EQ(after[0x10], 0x22);
}

} // anonymous namespace
