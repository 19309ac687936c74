// The later boards' servo and slave controllers running our own image: their
// bus rate, the timer's count rate, and a state loaded mid-run.
#include "cdi_rig.h"

#include "devices/cpu/m6805/m68hc05.h"
#include "emu/state/save.h"
#include "m6805asm/hc05_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

namespace prog = m6805asm::hc05_controller;

// Runs one program on both the servo and the slave of each later board and judges it by the RAM it
// writes and the cycles it uses. The first test compares cycle and timer counts with emulated
// time; the second saves a state, runs on, loads it and expects the same run again. Each board
// gets a new rig, so nothing carries over between them.
cdirig::files controller_files()
{
	cdirig::files f;
	f.bios = cdirig::bios_image(cdirig::PARKED, sizeof(cdirig::PARKED));
	f.servo.assign(prog::image, prog::image + prog::image_size);
	f.slave = f.servo;
	return f;
}

std::uint8_t ram(m68hc05c8_device &mcu, std::uint16_t address) { return mcu.space(0).read_byte(address); }
// The program's own copy of the timer count, high byte first: 0x12 and 0x34 give 0x1234. It can
// lag the timer by up to one loop.
unsigned counter_copy(m68hc05c8_device &mcu) { return unsigned(ram(mcu, prog::count_hi) << 8) | ram(mcu, prog::count_lo); }

// the controller's RAM and every register it shows
struct snapshot
{
	std::vector<std::uint8_t> memory;
	std::vector<std::uint64_t> registers;
	bool operator==(const snapshot &) const = default;
};

snapshot take(m68hc05c8_device &mcu)
{
	snapshot s;
	// The index is 16 bits wide because an 8-bit one would never pass 0xff and the loop would not
	// end.
	for (std::uint16_t a = 0x50; a <= 0xff; a++)
		s.memory.push_back(ram(mcu, a));
	for (const auto &entry : mcu.state_entries())
		s.registers.push_back(entry->value());
	return s;
}

const game_driver *const BOARDS[] = { &driver_cdimono2, &driver_cdi910 };

TEST(CdiControllers, RunTheirImageWithTheTimerAt125000CountsASecond)
{
	for (const game_driver *d : BOARDS)
	{
		SCOPED_TRACE(d->name);
		cdirig::rig r(*d, controller_files());
		ASSERT_TRUE(r.start());
		// Gives the program time to store its first counts before the baselines are read.
		r.run_for(attotime::from_msec(2));
		auto &servo = r.device<m68hc05c8_device>("servo");
		auto &slave = r.device<m68hc05c8_device>("slave");
		const attotime start = servo.local_time();
		const std::uint64_t servo_cycles = servo.total_cycles(), slave_cycles = slave.total_cycles();
		const unsigned servo_count = counter_copy(servo), slave_count = counter_copy(slave);
		const unsigned loops = unsigned(ram(servo, prog::loops_hi) << 8) | ram(servo, prog::loops_lo);

		// 200 ms is 25,000 counts, below 65,536, so the differences masked to 16 bits hold even
		// across a wrap. A run of over 524 ms would make them ambiguous.
		r.run_for(attotime::from_msec(200));
		const double seconds = (servo.local_time() - start).as_double();
		EXPECT_NEAR(double(servo.total_cycles() - servo_cycles), seconds * 2'000'000.0, 40.0);
		EXPECT_NEAR(double(slave.total_cycles() - slave_cycles), seconds * 2'000'000.0, 40.0);
		// one loop reads the counter every few counts
		EXPECT_NEAR(double((counter_copy(servo) - servo_count) & 0xffff), seconds * 125'000.0, 4.0);
		EXPECT_NEAR(double((counter_copy(slave) - slave_count) & 0xffff), seconds * 125'000.0, 4.0);
		// A changed loop count shows that the program itself is running, not just the timer.
		EXPECT_NE(loops, unsigned(ram(servo, prog::loops_hi) << 8) | ram(servo, prog::loops_lo));
		// the counter started at 0xFFFC: it wrapped at once, and 25,000
		// counts later has not yet again
		EXPECT_EQ(ram(servo, prog::wraps), 1);
		EXPECT_EQ(ram(slave, prog::wraps), 1);
	}
}

TEST(CdiControllers, StateLoadedMidRunContinuesAsAnUnbrokenRun)
{
	for (const game_driver *d : BOARDS)
	{
		SCOPED_TRACE(d->name);
		cdirig::rig r(*d, controller_files());
		ASSERT_TRUE(r.start());
		auto &servo = r.device<m68hc05c8_device>("servo");
		auto &slave = r.device<m68hc05c8_device>("slave");
		r.run_for(attotime::from_usec(3'333));

		save_manager &save = r.machine().save();
		std::vector<std::uint8_t> blob(save.state_size());
		ASSERT_EQ(STATERR_NONE, save.write_buffer(blob.data(), blob.size()));
		const snapshot servo_saved = take(servo);

		r.run_for(attotime::from_usec(4'567));
		const snapshot servo_unbroken = take(servo), slave_unbroken = take(slave);
		// Without a difference here, a controller standing still would pass the comparisons below.
		ASSERT_NE(servo_unbroken, servo_saved);

		// Loads into the machine that has already run on, so the state must replace everything
		// that changed since.
		ASSERT_EQ(STATERR_NONE, save.read_buffer(blob.data(), blob.size()));
		EXPECT_EQ(take(servo), servo_saved);
		// Must be the same length as the unbroken run, or the snapshots would be of different
		// moments.
		r.run_for(attotime::from_usec(4'567));
		EXPECT_EQ(take(servo), servo_unbroken);
		EXPECT_EQ(take(slave), slave_unbroken);
	}
}

} // anonymous namespace
