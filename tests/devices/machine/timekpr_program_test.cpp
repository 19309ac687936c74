// The MK48T08 at its board place on the SCC68070 test machine: the high
// byte lane of 0x320000-0x323FFF, byte n at 0x320000 + 2n, driven by a
// program that checks itself.
#include "devices/machine/timekpr.h"

#include "support/cdi_test_machine.h"

#include "m68kasm/timekpr_program.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace clock_prog = m68kasm::timekpr_program;

cditest::board timekeeper_board()
{
	cditest::board b;
	b.devices = [] (machine_config &config, scc68070_device &) { config.device_add("mk48t08", MK48T08, 0); };
	b.map = [] (address_map &map) {
		map(0x320000, 0x323fff).rw("mk48t08", &timekeeper_device::read, "timekeeper_device::read",
				&timekeeper_device::write, "timekeeper_device::write").umask16(0xff00);
	};
	b.options = [] (emu_options &options) { options.set_value("nvram_directory", "nv"); };
	return b;
}

TEST(TimekeeperProgram, ReadBitWriteCycleAndStopBitThroughTheBoardLane)
{
	savetest::scratch_dir dir;
	cditest::machine m(clock_prog::image, clock_prog::image_size, timekeeper_board());
	ASSERT_TRUE(m.start());
	timekeeper_device &tk = m.device<timekeeper_device>("mk48t08");

	// the emulated time before each wake-up: the program acts half-way
	// between two clock ticks
	const attotime waits[] = { attotime::from_msec(500), attotime::from_seconds(2), attotime::from_seconds(2),
		attotime::from_seconds(1), attotime::from_seconds(2), attotime::from_seconds(2) };
	std::size_t step = 0;
	for (const attotime &wait : waits)
	{
		step++;
		ASSERT_TRUE(m.run_until([&m, step] { return m.checkpoints().size() >= step; }, 100'000, 50)) << "step " << step;
		m.run_for(wait);
		m.cpu().int1_w(1);
		m.cpu().int1_w(0);
	}
	ASSERT_TRUE(m.run(100'000));
	EXPECT_TRUE(m.failures().empty()) << "first failing check " << (m.failures().empty() ? 0 : m.failures()[0]);
	EXPECT_EQ(m.results(), (std::vector<std::uint16_t>{ 0x5a, 0x12, 0x46, 0x12 }));
	// the program's bytes are the chip's, at n and not at 2n
	EXPECT_EQ(tk.read(0x10), 0x5a);
	EXPECT_EQ(tk.read(0x20), 0xff);
}

} // anonymous namespace
