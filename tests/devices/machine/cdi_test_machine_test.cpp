// The SCC68070 test machine itself: reset vectors, memory map, mailbox,
// cycle cap and the hooks by which a chip's tests add their device.
#include "support/cdi_test_machine.h"

#include "emu/machine/device_fixture.h"

#include "m68kasm/cdi_machine_selftest.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

namespace selftest_prog = m68kasm::cdi_machine_selftest;

TEST(CdiTestMachine, ProgramRunsFromItsResetVectorsOverTheMap)
{
	cditest::machine m(selftest_prog::image, selftest_prog::image_size);
	ASSERT_TRUE(m.start());
	EXPECT_EQ(m.cpu().clock(), 30'000'000u);
	// the vectors copied at reset
	EXPECT_EQ(m.read_long(0), 0x580000u);
	EXPECT_EQ(m.read_long(4), selftest_prog::start);
	EXPECT_EQ(m.mail().resets, 1u);

	ASSERT_TRUE(m.run(100'000));
	EXPECT_EQ(m.exit_code(), 0x55);
	EXPECT_EQ(m.checkpoints(), (std::vector<std::uint16_t>{ 1, 2 }));
	EXPECT_TRUE(m.failures().empty());
	ASSERT_EQ(m.results().size(), 5u);
	EXPECT_EQ(m.result_long(0), 0x580000u);
	// The image starts at PROGRAM_BASE, so start's address less that base is its offset in the
	// image. The two bytes there are joined high byte first, the order in which a 68000-family
	// core reads a word.
	const std::size_t at = selftest_prog::start - cditest::PROGRAM_BASE;
	EXPECT_EQ(m.results()[2], std::uint16_t((selftest_prog::image[at] << 8) | selftest_prog::image[at + 1])) << "program written";
	EXPECT_EQ(m.results()[3], 0xa5a5);
	EXPECT_EQ(m.results()[4], 0);
	EXPECT_EQ(m.read_word(0x07fffe), 0x5a5a);
	EXPECT_EQ(m.read_long(0x57fffc), 0xcafef00du);
	// the exit write ends the run at once
	EXPECT_LT(m.cpu().m_pc, selftest_prog::spin);
}

TEST(CdiTestMachine, RunStopsAtTheCycleCapWithAFailure)
{
	cditest::machine m(selftest_prog::image, selftest_prog::image_size);
	ASSERT_TRUE(m.start());
	// A nonzero word here sends the program down its other path: the checkpoints become 1 and 3
	// instead of 1 and 2, and no exit is written. It has to be set after start() and before the
	// run.
	m.write_word(0x1000, 1);
	// Starting from true makes the later EXPECT_FALSE prove that run() itself returned false.
	bool ran = true;
	// The macro catches the failure that run() records, so this test passes only if that failure
	// occurs and contains the given text.
	EXPECT_NONFATAL_FAILURE(ran = m.run(20'000, 500), "did not finish within 20000 cycles");
	EXPECT_FALSE(ran);
	EXPECT_FALSE(m.exited());
	EXPECT_EQ(m.checkpoints(), (std::vector<std::uint16_t>{ 1, 3 }));
	EXPECT_GE(m.cpu().total_cycles(), 20'000u);
	EXPECT_LT(m.cpu().total_cycles(), 21'000u);
}

TEST(CdiTestMachine, RunForPassesExactTime)
{
	cditest::machine m(selftest_prog::image, selftest_prog::image_size);
	ASSERT_TRUE(m.start());
	m.write_word(0x1000, 1);
	// Time is compared with this reading, not with zero, because start() may already have advanced
	// it.
	const attotime before = m.time();
	m.run_for(attotime::from_usec(250));
	EXPECT_EQ(m.time(), before + attotime::from_usec(250));
}

TEST(CdiTestMachine, BoardHooksAddDevicesAndMapEntries)
{
	cditest::board b;
	b.devices = [] (machine_config &config, scc68070_device &cpu) {
		EXPECT_STREQ(cpu.tag(), ":maincpu");
		config.device_add("probe", TEST_DEVICE, 0);
	};
	b.map = [] (address_map &map) { map(0x100000, 0x10ffff).ram().share("extra"); };
	// The board goes in at construction, so both hooks are in place before start().
	cditest::machine m(selftest_prog::image, selftest_prog::image_size, b);
	ASSERT_TRUE(m.start());
	EXPECT_NO_THROW(m.device<devtest::test_device>("probe"));
	m.write_word(0x100010, 0xbeef);
	EXPECT_EQ(m.read_word(0x100010), 0xbeef);
	ASSERT_NE(m.running().root_device().memshare("extra"), nullptr);
	// the base machine leaves the board's other ranges unmapped: no bus error
	m.write_word(0x110000, 0x1234);
	EXPECT_NE(m.read_word(0x110000), 0x1234);
}

} // anonymous namespace
