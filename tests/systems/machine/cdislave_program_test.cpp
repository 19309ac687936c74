// The SLAVE at its board address on the SCC68070 test machine: a program
// writes its requests and takes the replies through IN2's autovector.
#include "systems/machine/cdislavehle.h"

#include "support/cdi_test_machine.h"

#include "m68kasm/cdislave_replies.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace replies_prog = m68kasm::cdislave_replies;

cditest::board slave_board()
{
	cditest::board b;
	b.devices = [] (machine_config &config, scc68070_device &) {
		cdislave_hle_device *const slave = config.device_add("slave_hle", CDI_SLAVE_HLE, 0);
		slave->int_callback().set(":maincpu", &scc68070_device::in2_w, "scc68070_device::in2_w");
		config.device_add("dac1", DMADAC, 0);
		config.device_add("dac2", DMADAC, 0);
	};
	b.map = [] (address_map &map) {
		map(0x310000, 0x317fff).rw("slave_hle", &cdislave_hle_device::slave_r, "cdislave_hle_device::slave_r",
				&cdislave_hle_device::slave_w, "cdislave_hle_device::slave_w");
	};
	return b;
}

TEST(SlaveProgram, RepliesComeThroughAutovector26AfterTheirDelays)
{
	cditest::machine m(replies_prog::image, replies_prog::image_size, slave_board());
	ASSERT_TRUE(m.start());
	const auto reached = [&m] (std::size_t n) { return [&m, n] { return m.checkpoints().size() >= n; }; };

	// 0xF3: announced 100 us after the write
	ASSERT_TRUE(m.run_until(reached(1), 10'000, 4));
	EXPECT_EQ(m.results(), std::vector<std::uint16_t>{ 0xff }) << "nothing pending after reset";
	m.run_for(attotime::from_usec(98));
	EXPECT_EQ(m.results().size(), 1u) << "not before 100 us";
	m.run_for(attotime::from_usec(20)); // the exception and the handler's reads
	EXPECT_EQ(m.read_long(0x68), replies_prog::in2_handler);
	ASSERT_GE(m.results().size(), 3u);
	EXPECT_EQ(std::vector<std::uint16_t>(m.results().begin(), m.results().begin() + 3),
			(std::vector<std::uint16_t>{ 0xff, 0xf3, 0x01 })) << "IN2 fell on the first byte";

	// the disc status request: 0.25 s, and with no drive there is a disc
	ASSERT_TRUE(m.run_until(reached(2), 10'000, 4));
	EXPECT_EQ(m.results(), (std::vector<std::uint16_t>{ 0xff, 0xf3, 0x01, 0xff }));
	m.run_for(attotime::from_msec(249));
	EXPECT_EQ(m.results().size(), 4u) << "not before 0.25 s";
	m.run_for(attotime::from_msec(2));
	ASSERT_TRUE(m.run(10'000));
	EXPECT_EQ(m.results(), (std::vector<std::uint16_t>{ 0xff, 0xf3, 0x01, 0xff, 0xb0, 0x00, 0x02, 0x15 }));
	// each first byte read lowered IN2 again
	m.sync();
	EXPECT_EQ(m.cpu().m_virq_state & 0xfe, 0u);
}

} // anonymous namespace
