// The SCC68070 as programs on the test machine see it: interrupts taken,
// timer 0 at a programmed level, the RESET instruction read back, and the
// DMA channel records that a bus master reads after the program wrote them.
#include "support/cdi_test_machine.h"

#include "emu/machine/device_fixture.h"

#include "m68kasm/scc68070_chip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The far end of the UART.
class uart_probe : public devtest::test_device
{
public:
	uart_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	void tx(std::uint8_t data) { sent.push_back(data); }
	std::vector<std::uint8_t> sent;
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(SCC68070_UART_PROBE, uart_probe, "scc68070_uart_probe", "SCC68070 UART Probe")

namespace {

namespace chip_prog = m68kasm::scc68070_chip;

constexpr offs_t MODE = 0x1000;
constexpr offs_t GO = 0x1002;

uart_probe::uart_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, SCC68070_UART_PROBE, tag, owner, clock)
{
	record = false;
}

cditest::board with_uart_probe()
{
	cditest::board b;
	b.devices = [] (machine_config &config, scc68070_device &cpu) {
		config.device_add("uart", SCC68070_UART_PROBE, 0);
		cpu.uart_tx_callback().set("uart", &uart_probe::tx, "uart_probe::tx");
	};
	return b;
}

struct program_run
{
	explicit program_run(std::uint16_t mode, const cditest::board &b = cditest::board()) :
		m(chip_prog::image, chip_prog::image_size, b)
	{
		EXPECT_TRUE(m.start());
		m.write_word(MODE, mode);
	}

	std::uint16_t r(std::size_t i) const
	{
		return i < m.results().size() ? m.results()[i] : 0xdead;
	}

	cditest::machine m;
};

// INT1 rising twice between slices with the mask at 7 latches one request,
// taken once the program lowers its mask.
TEST(Scc68070Program, LatchedInt1IsTakenOnceAtVector61)
{
	program_run p(1);
	scc68070_device &cpu = p.m.cpu();
	ASSERT_TRUE(p.m.run_until([&] { return !p.m.checkpoints().empty(); }, 10'000));
	EXPECT_EQ(cpu.lir_r(), 0x50);

	for (int state : { 1, 0, 1 })
	{
		cpu.int1_w(state);
		p.m.run_for(attotime::from_usec(20));
	}
	EXPECT_EQ(cpu.lir_r(), 0xd0);
	EXPECT_EQ(p.m.read_long(0xf4), chip_prog::int1_handler) << "vector 61";
	EXPECT_TRUE(p.m.results().empty()) << "the mask held it off";

	p.m.write_word(GO, 1);
	ASSERT_TRUE(p.m.run(100'000));
	EXPECT_EQ(p.m.exit_code(), 1);
	// the handler's LIR read, then the count
	EXPECT_EQ(p.m.results(), (std::vector<std::uint16_t>{ 0x50, 1 }));
	EXPECT_EQ(cpu.lir_r(), 0x50);
}

// PICR1 level 3: each overflow of 256 counts (96 cycles each) is one
// vector-59 interrupt; the handler clears the flag through the high byte.
TEST(Scc68070Program, TimerAtLevel3TakesVector59PerOverflow)
{
	program_run p(2);
	const std::uint64_t before = p.m.cpu().total_cycles();
	ASSERT_TRUE(p.m.run(200'000, 200));
	EXPECT_EQ(p.m.exit_code(), 2);
	EXPECT_EQ(p.m.results(), (std::vector<std::uint16_t>{ 3, 0x0000 }));
	const std::uint64_t ran = p.m.cpu().total_cycles() - before;
	EXPECT_GE(ran, 3u * 256 * 96);
	EXPECT_LT(ran, 3u * 256 * 96 + 1000);
}

TEST(Scc68070Program, ResetInstructionClearsThePeripheralsAndKeepsTheRest)
{
	program_run p(3, with_uart_probe());
	scc68070_device &cpu = p.m.cpu();
	cpu.uart_rx(0x61);
	cpu.uart_rx(0x62);
	cpu.in5_w(1); // masked by the program's level 7
	ASSERT_TRUE(p.m.run(200'000));
	EXPECT_EQ(p.m.exit_code(), 3);
	ASSERT_EQ(p.m.results().size(), 26u);

	struct readback
	{
		const char *name;
		std::size_t index;
		std::uint16_t value;
	};
	const readback expected[] = {
		{ "I2C data kept", 0, 0x11 },
		{ "I2C address kept", 1, 0x22 },
		{ "I2C status cleared", 2, 0x00 },
		{ "I2C control cleared", 3, 0x00 },
		{ "I2C clock control cleared (reads OR 0xE0)", 4, 0xe0 },
		{ "UART mode cleared (reads OR 0x20)", 5, 0x20 },
		{ "UART clock select cleared (reads OR 0x08)", 6, 0x08 },
		{ "UART command cleared (reads OR 0x80)", 7, 0x80 },
		{ "UART transmit holding kept", 8, 0x42 },
		{ "TSR and TCR cleared", 9, 0x0000 },
		{ "RR kept", 10, 0x1234 },
		{ "T0 kept", 11, 0xfff0 },
		{ "T1 kept", 12, 0x9abc },
		{ "T2 kept", 13, 0xdef0 },
		{ "LIR cleared", 14, 0x00 },
		{ "PICR1 cleared", 15, 0x00 },
		{ "PICR2 cleared", 16, 0x00 },
		{ "DMA controls kept", 17, 0x1280 },
		{ "DMA transfer counter kept", 18, 0x0010 },
		{ "DMA address high kept", 19, 0x0020 },
		{ "DMA address low kept", 20, 0x1000 },
		{ "MMU control kept", 21, 0x0001 },
		{ "MMU descriptor kept", 22, 0x4321 },
		{ "UART status 0x04 (read sets bit 1, reads OR 0x08)", 23, 0x0e },
		{ "receive queue emptied: no byte ready", 24, 0x0e },
		{ "timer 0 stopped", 25, 0x0000 },
	};
	for (const readback &e : expected)
		EXPECT_EQ(p.r(e.index), e.value) << e.name;
	EXPECT_TRUE(p.m.device<uart_probe>("uart").sent.empty()) << "transmit queue emptied";
	// the line states stay
	p.m.sync();
	EXPECT_EQ(cpu.m_virq_state & 0xfe, 1u << 5) << "IN5 still asserts level 5";
}

TEST(Scc68070Program, BusMasterSeesTheChannelRecordsTheProgramWrote)
{
	program_run p(4);
	ASSERT_TRUE(p.m.run(100'000));
	EXPECT_EQ(p.m.exit_code(), 4);
	EXPECT_EQ(p.m.results(), (std::vector<std::uint16_t>{
		0x0000,         // unlisted word
		0x3404,         // sequence and channel control
		0x1234, 0x5678, // the address counter from its two halves
		0x00c3,         // MMU: control in the low byte, status reads 0
		0x0000,         // high-byte-only segment write ignored
		0x007b,         // descriptor 1 segment
		0x0000 }));     // unlisted word

	const scc68070_device::dma_channel_t &ch1 = p.m.cpu().dma_channel(0);
	EXPECT_EQ(ch1.channel_status, 0x00);
	EXPECT_EQ(ch1.device_control, 0x12);
	EXPECT_EQ(ch1.operation_control, 0x80);
	EXPECT_EQ(ch1.sequence_control, 0x34);
	EXPECT_EQ(ch1.channel_control, 0x04);
	EXPECT_EQ(ch1.transfer_counter, 0x0010);
	EXPECT_EQ(ch1.memory_address_counter, 0x12345678u);
	EXPECT_EQ(ch1.device_address_counter, 0xdeadbeefu);
	const scc68070_device::dma_channel_t &ch2 = p.m.cpu().dma_channel(1);
	EXPECT_EQ(ch2.device_control, 0x56);
	EXPECT_EQ(ch2.operation_control, 0x00);
	EXPECT_EQ(ch2.transfer_counter, 0x0020);
	EXPECT_EQ(ch2.memory_address_counter, 0x00200000u);
	EXPECT_EQ(ch2.device_address_counter, 0u);
}

// Each line change is a queued core event and a scheduler synchronisation,
// so the core sees one only when the level moves.
TEST(Scc68070Program, CoreLineChangesOnlyWithTheLevel)
{
	program_run p(1);
	scc68070_device &cpu = p.m.cpu();
	p.m.sync();
	const auto queued = [&cpu] (int line) { return cpu.input_line(line)->queue_count(); };

	cpu.in4_w(1);
	EXPECT_EQ(queued(4), 1);
	cpu.in4_w(1);
	cpu.in2_w(1);
	cpu.lir_w(0x30);
	cpu.int1_w(1);
	cpu.update_ipl();
	EXPECT_EQ(queued(4), 1) << "level 4 stands: nothing new";
	EXPECT_EQ(queued(2), 0);
	EXPECT_EQ(queued(3), 0);

	cpu.in4_w(0);
	EXPECT_EQ(queued(4), 2) << "cleared";
	EXPECT_EQ(queued(3), 1) << "INT1 at level 3 takes over";
	EXPECT_EQ(queued(2), 0);
	p.m.sync();
	EXPECT_EQ(cpu.m_virq_state & 0xfe, 1u << 3);
}

} // anonymous namespace
