// The SCC68070 on a started machine: the interrupt controller's levels,
// latches and acknowledges (directly and taken by the core), timer 0, the
// register window, the RESET instruction, reset and save states; then the
// UART, I2C, DMA and MMU registers.
#include "devices/machine/scc68070.h"

#include "emu/emu_exception.h"
#include "emu/machine/schedule.h"
#include "emu/memory/address_map_fixture.h"
#include "emu/memory/emumem.h"
#include "emu/state/save.h"
#include "emu/state/save_machine_fixture.h"
#include "emu/video/video.h"

#include "m68kasm/scc68070_irq.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using savetest::machine_rig;
using savetest::scratch_dir;

namespace {

// The far ends of the callbacks: a level-4 acknowledge answer and the
// UART's serial output.
class scc_probe : public devtest::test_device
{
public:
	scc_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// The call count lets a test tell an acknowledge that reached the board from one the chip
	// answered itself.
	std::uint8_t iack4() { iack4_calls++; return iack4_vector; }
	void tx(std::uint8_t data) { sent.push_back(data); }

	// 0x60 is 96, which differs from both other answers for level 4, the autovector 28 and the
	// internal vector 56 + 4 = 60. The vector alone therefore shows which path replied.
	std::uint8_t iack4_vector = 0x60;
	unsigned iack4_calls = 0;
	std::vector<std::uint8_t> sent;
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(SCC68070_TEST_PROBE, scc_probe, "scc68070_test_probe", "SCC68070 Test Probe")

namespace {

namespace irq_prog = m68kasm::scc68070_irq;

// Defined after DEFINE_DEVICE_TYPE because it passes SCC68070_TEST_PROBE to the base class.
scc_probe::scc_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, SCC68070_TEST_PROBE, tag, owner, clock)
{
	record = false;
}

constexpr std::uint32_t CLOCK = 30000000;

// The byte registers have odd addresses: on this big-endian 16-bit bus they are the low half of
// the word at the even address below, so LIR is the low byte of 0x80001000.
constexpr std::uint32_t LIR = 0x80001001;
constexpr std::uint32_t PICR1 = 0x80002045;
constexpr std::uint32_t PICR2 = 0x80002047;
// Word n of timer_r() and timer_w() sits at TIMER + 2 * n; T0, for example, is word 2 at TIMER +
// 4.
constexpr std::uint32_t TIMER = 0x80002020; // TSR/TCR, RR, T0, T1, T2
constexpr std::uint32_t DMA1 = 0x80004000;
constexpr std::uint32_t DMA2 = 0x80004040;
constexpr std::uint32_t MMU = 0x80008000;

// One timer-0 count: 96 cycles of two input clocks (6.4 us).
const attotime COUNT(0, 192 * HZ_TO_ATTOSECONDS(CLOCK));

// The board supplies only 64K of RAM, so the registers at 0x80000000 and up are reached through
// the chip's own map. With bind false the callbacks stay unset, which is how the autovector tests
// get their default answers.
void add_cpu(machine_config &config, bool bind)
{
	scc68070_device *const cpu = config.device_add("maincpu", SCC68070, CLOCK);
	cpu->set_addrmap(0, devtest::map_of([] (address_map &map) { map(0x000000, 0x00ffff).ram(); }, "scc_test_mem"));
	if (bind)
	{
		config.device_add("probe", SCC68070_TEST_PROBE, 0);
		cpu->iack4_callback().set("probe", &scc_probe::iack4, "scc_probe::iack4");
		cpu->uart_tx_callback().set("probe", &scc_probe::tx, "scc_probe::tx");
	}
}

// Two plain functions instead of one with a flag, since a machine creator has a fixed signature
// and start() compares the creator to decide whether a probe exists.
void bound_board(machine_config &config, device_t &) { add_cpu(config, true); }
void bare_board(machine_config &config, device_t &) { add_cpu(config, false); }

struct log_entry
{
	std::uint16_t vector;
	std::uint16_t mask; // the level the handler runs at

	bool operator==(const log_entry &) const = default;
};

// GoogleTest uses this operator to print entries when two logs differ.
std::ostream &operator<<(std::ostream &os, const log_entry &e)
{
	return os << "{vector " << e.vector << ", level " << e.mask << "}";
}

// A test calls start() before it touches cpu, probe or space. Calling it again builds a new
// machine, which is how the table-driven tests give each row a clean chip.
class Scc68070 : public ::testing::Test
{
protected:
	// Starts the machine with the logging program; `enable` lets the
	// program lower its mask so that requests are taken.
	void start(bool enable = false, game_driver::machine_creator_wrapper creator = bound_board)
	{
		rig = std::make_unique<machine_rig>(creator, 0);
		ASSERT_TRUE(rig->start());
		// emulated time as fast as it goes, not at real speed
		rig->machine->video().set_throttled(false);
		cpu = &rig->device<scc68070_device>("maincpu");
		// The bare board has no probe device, so looking one up there would fail.
		if (creator == bound_board)
			probe = &rig->device<scc_probe>("probe");
		space = &cpu->space(0);
		// Bytes are paired high byte first and written through the CPU's own space. The i + 1
		// bound keeps the read inside the image: with an odd size such as 5, bytes 0 to 3 are
		// copied and the last is left out.
		for (std::size_t i = 0; i + 1 < irq_prog::image_size; i += 2)
			space->write_word(offs_t(i), std::uint16_t((irq_prog::image[i] << 8) | irq_prog::image[i + 1]));
		// Written after the copy, which could otherwise overwrite it, and before the reset, so
		// that the program finds it from its first instruction.
		space->write_word(irq_prog::ENABLE, enable ? 1 : 0);
		// RAM did not yet hold the program when the rig started. This reset makes the core take
		// its stack pointer and start address from the vectors just copied to addresses 0 and 4.
		cpu->reset();
		sync();
	}

	void run(const attotime &span)
	{
		// A timer is placed at the target so that a timeslice ends exactly there; without it the
		// last slice could run past. Tests that look just before and just after an overflow depend
		// on this precision.
		device_scheduler &sched = rig->machine->scheduler();
		const attotime target = sched.time() + span;
		sched.timer_set(span, rig->t.root(), 0, 0, nullptr);
		while (sched.time() < target)
			sched.timeslice();
	}

	// Hands the queued input-line changes to the core.
	void sync() { rig->machine->scheduler().execute_timers(); }
	// The interrupt lines asserted on the core, one bit per level.
	unsigned lines()
	{
		// Line changes are queued for the core, so m_virq_state is out of date until they are
		// handed over. The mask 0xfe drops bit 0 and leaves bits 1 to 7 for levels 1 to 7.
		sync();
		return cpu->m_virq_state & 0xfe;
	}
	unsigned level()
	{
		// Scans from 7 down, so the highest asserted line wins: lines() of 0x10 gives 4, and no
		// line gives 0.
		const unsigned l = lines();
		for (unsigned n = 7; n > 0; n--)
			if (l & (1u << n))
				return n;
		return 0;
	}

	// These four go through the address space and so also exercise the register window and its
	// byte lanes, whereas calls such as cpu->lir_r() reach the register directly. In ww() the set
	// bits of mask select what is written.
	std::uint8_t rb(std::uint32_t a) { return space->read_byte(a); }
	void wb(std::uint32_t a, std::uint8_t v) { space->write_byte(a, v); }
	std::uint16_t rw(std::uint32_t a) { return space->read_word(a); }
	void ww(std::uint32_t a, std::uint16_t v, std::uint16_t mask = 0xffff) { space->write_word(a, v, mask); }

	std::vector<log_entry> handler_log()
	{
		std::vector<log_entry> result;
		// The program keeps a 32-bit pointer to the end of its log, read here as two words, high
		// word first.
		const std::uint32_t end = (std::uint32_t(rw(irq_prog::LOG_PTR)) << 16) | rw(irq_prog::LOG_PTR + 2);
		// An entry is two words, the vector and the status register at handler entry. The
		// interrupt mask is in status bits 8 to 10, so 0x2500 gives level 5. The 0x400 limit stops
		// after 256 entries even if the pointer is wild.
		for (std::uint32_t a = irq_prog::LOG; a < end && a < irq_prog::LOG + 0x400; a += 4)
			result.push_back({ rw(a), std::uint16_t((rw(a + 2) >> 8) & 7) });
		return result;
	}

	// Raises each peripheral request by running its source.
	void raise_timer_request()
	{
		// A T0 of 0xffff overflows after a single count, and the extra 100 ns carries the run past
		// that instant. Left alone, the reload of 0xffff would overflow again every 6.4 us and
		// renew the request after an acknowledge, so T0 is then rewritten.
		cpu->timer_w(1, 0xffff, 0xffff);
		cpu->timer_w(2, 0xffff, 0xffff);
		run(COUNT + attotime::from_nsec(100));
		// T0 = 0 parks the countdown 0.42 s away
		cpu->timer_w(2, 0x0000, 0xffff);
	}
	void raise_uart_requests(std::uint8_t enables)
	{
		// Clock select 0x77 gives 19,200 characters a second in both directions, a tick about
		// every 52 us. The 60 us run thus holds one tick. In enables, bit 0 turns on the receiver
		// and bit 2 the transmitter; the byte is queued because a receive tick with an empty queue
		// raises nothing.
		cpu->ucsr_w(0x77);
		cpu->ucr_w(enables);
		cpu->uart_rx(0x41);
		run(attotime::from_usec(60));
		// With both directions off, later ticks raise no new request, while the one already raised
		// stands until it is acknowledged or cleared.
		cpu->ucr_w(0x00);
	}

	std::vector<std::uint8_t> state()
	{
		std::vector<std::uint8_t> blob(rig->machine->save().state_size());
		EXPECT_EQ(rig->machine->save().write_buffer(blob.data(), blob.size()), STATERR_NONE);
		return blob;
	}
	void load(std::vector<std::uint8_t> &blob)
	{
		// ASSERT returns from this helper only; the calling test goes on after a failed load.
		ASSERT_EQ(rig->machine->save().read_buffer(blob.data(), blob.size()), STATERR_NONE);
	}
	void *state_item(const char *name)
	{
		// Matched by device as well as name, since other devices of the machine may save items
		// with the same name. The result points at the live field, so a test can read or alter
		// state that has no accessor.
		for (const auto &e : rig->machine->save().entries())
			if (e.device == cpu && e.name == name)
				return e.address;
		ADD_FAILURE() << "no saved item " << name;
		return nullptr;
	}

	scratch_dir dir;
	std::unique_ptr<machine_rig> rig;
	// These three point into the machine that rig owns and are valid only until start() replaces
	// it.
	scc68070_device *cpu = nullptr;
	scc_probe *probe = nullptr;
	address_space *space = nullptr;
};


//**************************************************************************
//  device
//**************************************************************************

TEST_F(Scc68070, DeviceTypeAndClockConversion)
{
	start();
	EXPECT_STREQ(cpu->shortname(), "scc68070");
	EXPECT_STREQ(cpu->name(), "Philips SCC68070");
	// one cycle per two input clocks, rounded up
	EXPECT_EQ(cpu->clocks_to_cycles(0), 0u);
	EXPECT_EQ(cpu->clocks_to_cycles(1), 1u);
	EXPECT_EQ(cpu->clocks_to_cycles(4), 2u);
	EXPECT_EQ(cpu->clocks_to_cycles(5), 3u);
	EXPECT_EQ(cpu->cycles_to_clocks(5), 10u);
	// The input is 2^40 - 1, and half of it rounded up is 2^39, so the conversion must not be cut
	// to 32 bits.
	EXPECT_EQ(cpu->clocks_to_cycles(0xffffffffffull), 0x8000000000ull);
	// 96 cycles are 192 input clocks, which ties the COUNT constant used below to the device's own
	// conversion.
	EXPECT_EQ(cpu->cycles_to_attotime(96), COUNT);
}


//**************************************************************************
//  interrupt levels
//**************************************************************************

// The output is the highest candidate; one table row per mix of sources.
TEST_F(Scc68070, LevelIsTheHighestCandidate)
{
	struct source_case
	{
		const char *name;
		// The lambdas capture this and not cpu: the table is built before the first start(), when
		// cpu is still null, and they read the member only when called.
		std::function<void ()> raise;
		unsigned level;
	};
	// Level fields: LIR has INT1 in bits 4-6 and INT2 in bits 0-2; PICR1 has the timer in bits
	// 0-2; PICR2 has the receiver in bits 4-6 and the transmitter in bits 0-2. In the low byte of
	// a DMA word at offset 6, bit 7 starts the channel, bit 3 enables its interrupt and bits 0-2
	// are the level, so 0x8d is an enabled level 5 and 0x85 the same without the enable.
	const std::vector<source_case> cases = {
		{ "nothing", [] {}, 0 },
		{ "IN2", [this] { cpu->in2_w(1); }, 2 },
		{ "IN4 over IN2", [this] { cpu->in2_w(1); cpu->in4_w(1); }, 4 },
		{ "IN5 over IN4", [this] { cpu->in4_w(1); cpu->in5_w(1); }, 5 },
		{ "NMI over all", [this] { cpu->in5_w(1); cpu->nmi_w(1); }, 7 },
		{ "INT1 at LIR level 6 over IN5", [this] { cpu->lir_w(0x60); cpu->in5_w(1); cpu->int1_w(1); }, 6 },
		{ "INT2 at LIR level 3 over IN2", [this] { cpu->lir_w(0x03); cpu->in2_w(1); cpu->int2_w(1); }, 3 },
		{ "INT1 with level 0 is no candidate", [this] { cpu->in2_w(1); cpu->int1_w(1); }, 2 },
		{ "timer at PICR1 level 6", [this] { cpu->picr1_w(0x06); raise_timer_request(); }, 6 },
		{ "timer request with level 0", [this] { raise_timer_request(); }, 0 },
		{ "UART receive at PICR2 level 5", [this] { cpu->picr2_w(0x51); raise_uart_requests(0x01); }, 5 },
		{ "UART transmit at PICR2 level 3", [this] { cpu->picr2_w(0x53); raise_uart_requests(0x04); }, 3 },
		{ "DMA 1 enabled at level 5", [this] { ww(DMA1 + 6, 0x008d); }, 5 },
		{ "DMA 2 enabled at level 6 over DMA 1", [this] { ww(DMA1 + 6, 0x008d); ww(DMA2 + 6, 0x008e); }, 6 },
		{ "DMA complete but not enabled", [this] { ww(DMA1 + 6, 0x0085); }, 0 },
	};
	for (const source_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		// A new machine for each row, so that no request or line of the previous row is left
		// standing.
		start();
		c.raise();
		EXPECT_EQ(level(), c.level);
		// exactly one line is asserted at a time
		EXPECT_EQ(lines(), c.level ? 1u << c.level : 0u);
	}
}

TEST_F(Scc68070, LevelChangeMovesTheAssertedLine)
{
	start();
	cpu->in4_w(1);
	EXPECT_EQ(lines(), 1u << 4);
	// IN2 changes no line while IN4 stands, but its state is kept: when IN4 falls the output drops
	// to level 2, not to 0.
	cpu->in2_w(1);
	EXPECT_EQ(lines(), 1u << 4);
	cpu->in4_w(0);
	EXPECT_EQ(lines(), 1u << 2);
	cpu->in2_w(0);
	EXPECT_EQ(lines(), 0u);
}

// A rising INT1 latches one request; a second rise before the acknowledge
// adds none, a fall clears nothing.
TEST_F(Scc68070, LatchedInputHoldsOneRequestUntilAcknowledged)
{
	start();
	cpu->lir_w(0x30);
	cpu->int1_w(1);
	// 0xb0 is the written level 0x30 plus bit 7, the pending bit of INT1.
	EXPECT_EQ(cpu->lir_r(), 0xb0);
	EXPECT_EQ(level(), 3u);
	cpu->int1_w(0);
	cpu->int1_w(1);
	cpu->int1_w(0);
	EXPECT_EQ(cpu->lir_r(), 0xb0);
	EXPECT_EQ(level(), 3u);

	// Requests from inside the chip answer with 56 plus the level. The acknowledge clears the
	// pending bit and leaves the level field, so LIR goes from 0xb0 back to 0x30.
	EXPECT_EQ(cpu->iack_r(3), 56 + 3);
	EXPECT_EQ(cpu->lir_r(), 0x30);
	EXPECT_EQ(level(), 0u);
	// An acknowledge with no request at its level still answers 59 and changes nothing.
	EXPECT_EQ(cpu->iack_r(3), 56 + 3) << "nothing left at level 3";
	EXPECT_EQ(cpu->lir_r(), 0x30);

	// INT2 the same way, its level in bits 0-2
	cpu->lir_w(0x05);
	cpu->int2_w(1);
	// INT2's pending bit is bit 3, so 0x05 becomes 0x0d.
	EXPECT_EQ(cpu->lir_r(), 0x0d);
	EXPECT_EQ(level(), 5u);
	EXPECT_EQ(cpu->iack_r(5), 56 + 5);
	EXPECT_EQ(cpu->lir_r(), 0x05);
	EXPECT_EQ(level(), 0u);
}

// LIR is stored as written and writing it does not re-evaluate; the next
// change of any source does.
TEST_F(Scc68070, LirWriteIsStoredWithoutReevaluation)
{
	start();
	// Sets the pending bit of INT1 together with level 3, without the input having moved.
	cpu->lir_w(0xb0);
	EXPECT_EQ(cpu->lir_r(), 0xb0);
	EXPECT_EQ(level(), 0u);
	cpu->in2_w(1);
	EXPECT_EQ(level(), 3u) << "the written pending bit counts at the next evaluation";
	// The asserted line keeps level 3 although LIR no longer holds a request; update_ipl() then
	// finds only IN2.
	cpu->lir_w(0x00);
	EXPECT_EQ(level(), 3u);
	cpu->update_ipl();
	EXPECT_EQ(level(), 2u);
}

TEST_F(Scc68070, ExternalAcknowledgeUsesTheCallbackAndLeavesInternalRequests)
{
	start();
	// Puts the timer on IN4's level, so that both stand behind the same acknowledge.
	cpu->picr1_w(0x04);
	raise_timer_request();
	cpu->in4_w(1);
	EXPECT_EQ(level(), 4u);
	// The external line answers first, and the timer's request is not used up by it. Once IN4
	// falls, the next acknowledge gets the internal vector 60 and clears the timer.
	EXPECT_EQ(cpu->iack_r(4), 0x60);
	EXPECT_EQ(probe->iack4_calls, 1u);
	EXPECT_EQ(level(), 4u);
	cpu->in4_w(0);
	EXPECT_EQ(level(), 4u) << "the timer request still stands";
	EXPECT_EQ(cpu->iack_r(4), 56 + 4);
	EXPECT_EQ(probe->iack4_calls, 1u);
	EXPECT_EQ(level(), 0u);
}

TEST_F(Scc68070, UnboundAcknowledgesGiveTheAutovectors)
{
	start(false, bare_board);
	const auto set_line = [this] (unsigned level, int state) {
		switch (level)
		{
		case 2: cpu->in2_w(state); break;
		case 4: cpu->in4_w(state); break;
		case 5: cpu->in5_w(state); break;
		default: cpu->nmi_w(state); break;
		}
	};
	// With no callback set, an external line answers with the 68000 autovector, 24 plus the level:
	// IN2 gives 26 and NMI gives 31.
	const std::pair<unsigned, std::uint8_t> cases[] = { { 2, 26 }, { 4, 28 }, { 5, 29 }, { 7, 31 } };
	for (const auto &[line_level, vector] : cases)
	{
		SCOPED_TRACE(line_level);
		set_line(line_level, 1);
		EXPECT_EQ(cpu->iack_r(line_level), vector);
		set_line(line_level, 0);
		// a line at 0 no longer answers for its level
		EXPECT_EQ(cpu->iack_r(line_level), 56 + line_level);
	}
	for (unsigned l = 1; l <= 7; l++)
		EXPECT_EQ(cpu->iack_r(l), 56 + l) << "level " << l;
	EXPECT_EQ(level(), 0u);
}

// Two or more requests at one level go one per acknowledge: INT1, INT2,
// timer, UART receive, UART transmit.
TEST_F(Scc68070, RequestsAtOneLevelAreAcknowledgedInPriorityOrder)
{
	start();
	cpu->lir_w(0x33);
	cpu->picr1_w(0x03);
	cpu->picr2_w(0x33);
	// The timer and the UART are raised before INT1 and INT2, yet INT1 and INT2 are acknowledged
	// first, so the order follows fixed priority and not arrival.
	raise_timer_request();
	raise_uart_requests(0x05);
	cpu->int1_w(1);
	cpu->int2_w(1);
	EXPECT_EQ(level(), 3u);

	// All five answers are 59, so the vector cannot show which request was served. LIR shows the
	// first two: it goes from 0xbb to 0x3b when INT1 is cleared and to 0x33 when INT2 is.
	EXPECT_EQ(cpu->iack_r(3), 59);
	EXPECT_EQ(cpu->lir_r(), 0x3b) << "INT1 first";
	EXPECT_EQ(cpu->iack_r(3), 59);
	EXPECT_EQ(cpu->lir_r(), 0x33) << "then INT2";
	EXPECT_EQ(level(), 3u);

	EXPECT_EQ(cpu->iack_r(3), 59);
	// moving the timer's level up shows whether its request still stands
	cpu->picr1_w(0x06);
	// Needed because writing a level does not re-evaluate by itself. A timer request still
	// standing would now show as level 6.
	cpu->update_ipl();
	EXPECT_EQ(level(), 3u) << "then the timer";

	EXPECT_EQ(cpu->iack_r(3), 59);
	// Moves the receiver to level 6 and leaves the transmitter at 3, so an output of 3 means that
	// only the transmitter is left.
	cpu->picr2_w(0x63);
	cpu->update_ipl();
	EXPECT_EQ(level(), 3u) << "then the receiver, the transmitter still requests";

	EXPECT_EQ(cpu->iack_r(3), 59);
	EXPECT_EQ(level(), 0u);
}

TEST_F(Scc68070, DmaRequestsAreNotClearedByTheAcknowledge)
{
	start();
	// 0x8c starts channel 1 with its interrupt enabled at level 4. The start bit is not stored, so
	// the byte reads back as 0x0c, and the channel is complete at once, with status 0x80.
	ww(DMA1 + 6, 0x008c);
	EXPECT_EQ(rw(DMA1 + 6) & 0xff, 0x0c);
	EXPECT_EQ(rw(DMA1) >> 8, 0x80);
	EXPECT_EQ(level(), 4u);
	EXPECT_EQ(cpu->iack_r(4), 60);
	EXPECT_EQ(level(), 4u);
	// Writing a one to bit 7 of the status byte is what clears completion and ends the request;
	// the acknowledge does not.
	ww(DMA1, 0x8000, 0xff00);
	EXPECT_EQ(level(), 0u);
	// clearing the enable bit withdraws the request too
	ww(DMA2 + 6, 0x008c);
	EXPECT_EQ(level(), 4u);
	// Only the enable bit is dropped here. The status keeps 0x80, so completion and the request
	// are separate things.
	ww(DMA2 + 6, 0x0004);
	EXPECT_EQ(level(), 0u);
	EXPECT_EQ(rw(DMA2) >> 8, 0x80);
}

TEST_F(Scc68070, PicrCommandBitsClearRequests)
{
	start();
	// a stale LIR shows whether a write re-evaluates
	cpu->lir_w(0xb0);
	// Bits 7 and 3 are commands that clear the I2C and the timer request. They are not stored, so
	// the register reads back 0.
	cpu->picr1_w(0x88);
	EXPECT_EQ(cpu->picr1_r(), 0x00);
	EXPECT_EQ(level(), 0u) << "nothing cleared, nothing re-evaluated";

	// The timer has level 0 and is no candidate, but its rise makes the chip evaluate again, and
	// that brings out the pending INT1 left in LIR.
	raise_timer_request();
	EXPECT_EQ(level(), 3u) << "the timer's rise re-evaluated";
	cpu->lir_w(0xb0);
	cpu->picr1_w(0x02);
	cpu->update_ipl();
	EXPECT_EQ(level(), 3u);
	// LIR is emptied without an evaluation, so level 3 stays on the line. When 0x0a then clears
	// the timer, level 0 proves that the clear re-evaluated.
	cpu->lir_w(0x00);
	cpu->picr1_w(0x0a);
	EXPECT_EQ(cpu->picr1_r(), 0x02);
	EXPECT_EQ(level(), 0u) << "the cleared timer request re-evaluated";

	// a changed level field alone takes effect at the next evaluation
	cpu->picr1_w(0x02);
	raise_timer_request();
	EXPECT_EQ(level(), 2u);
	// 0x75 gives the I2C level 7 and the timer level 5. No I2C request stands, so the next
	// evaluation yields 5.
	cpu->picr1_w(0x75);
	EXPECT_EQ(cpu->picr1_r(), 0x75);
	EXPECT_EQ(level(), 2u);
	cpu->update_ipl();
	EXPECT_EQ(level(), 5u);
	cpu->picr1_w(0x85);
	EXPECT_EQ(level(), 5u) << "bit 7 clears only the I2C request";
	// 0x0d keeps the timer at level 5 and clears its request through bit 3, so nothing is left to
	// assert.
	cpu->picr1_w(0x0d);
	EXPECT_EQ(level(), 0u);

	// PICR2: bit 7 the receiver, bit 3 the transmitter
	cpu->picr2_w(0x42);
	raise_uart_requests(0x05);
	EXPECT_EQ(level(), 4u);
	// 0xc2 keeps levels 4 and 2 and clears the receiver through bit 7; the transmitter at level 2
	// comes out next. Bit 3 of 0x4a then clears that one too.
	cpu->picr2_w(0xc2);
	EXPECT_EQ(cpu->picr2_r(), 0x42);
	EXPECT_EQ(level(), 2u);
	cpu->picr2_w(0x4a);
	EXPECT_EQ(level(), 0u);
}


//**************************************************************************
//  interrupts taken by the core
//**************************************************************************

TEST_F(Scc68070, CoreTakesLatchedInterruptWithVector56PlusLevel)
{
	start(true);
	// Time for the program to set itself up and lower its mask before the request arrives.
	run(attotime::from_usec(20));
	cpu->lir_w(0x50);
	cpu->int1_w(1);
	run(attotime::from_usec(20));
	EXPECT_EQ(handler_log(), (std::vector<log_entry>{ { 61, 5 } }));
	EXPECT_EQ(cpu->lir_r(), 0x50);
	EXPECT_EQ(level(), 0u);
}

TEST_F(Scc68070, CoreTakesExternalInterruptWithTheCallbackVector)
{
	start(true);
	// IN4 is a held line that an acknowledge does not clear, so its request still stands when the
	// handler returns. This setting keeps the program from taking it again, and the log must show
	// a single entry.
	space->write_word(irq_prog::MASK_ON_RETURN, 1);
	run(attotime::from_usec(20));
	cpu->in4_w(1);
	run(attotime::from_usec(20));
	cpu->in4_w(0);
	EXPECT_EQ(handler_log(), (std::vector<log_entry>{ { 0x60, 4 } }));
	EXPECT_EQ(probe->iack4_calls, 1u);
}

TEST_F(Scc68070, CoreTakesUnboundExternalInterruptAsAutovector)
{
	start(true, bare_board);
	space->write_word(irq_prog::MASK_ON_RETURN, 1);
	run(attotime::from_usec(20));
	cpu->in2_w(1);
	run(attotime::from_usec(20));
	EXPECT_EQ(handler_log(), (std::vector<log_entry>{ { 26, 2 } }));
}

TEST_F(Scc68070, CoreTakesEveryRequestAtOneLevelInTurn)
{
	start(true);
	run(attotime::from_usec(20));
	cpu->lir_w(0x33);
	cpu->picr2_w(0x33);
	// the UART requests rise at the tick, then the board inputs
	cpu->ucsr_w(0x77);
	cpu->ucr_w(0x05);
	cpu->uart_rx(0x41);
	// Just past the first tick at about 52 us and well short of the second at about 104 us, so the
	// receiver and the transmitter have each raised one request.
	run(attotime::from_usec(53));
	cpu->ucr_w(0x00);
	cpu->int1_w(1);
	cpu->int2_w(1);
	run(attotime::from_usec(200));
	const std::vector<log_entry> log = handler_log();
	// Two UART requests and two board inputs share level 3 and therefore vector 59. The log proves
	// the count of four, not their order.
	EXPECT_EQ(log, (std::vector<log_entry>{ { 59, 3 }, { 59, 3 }, { 59, 3 }, { 59, 3 } }));
	EXPECT_EQ(cpu->lir_r(), 0x33);
	EXPECT_EQ(level(), 0u);
}

TEST_F(Scc68070, CoreTakesTheTimerOncePerOverflow)
{
	start(true);
	cpu->picr1_w(0x03);
	// A count from 0xff00 is 256 * 6.4 us = 1638.4 us. The fourth overflow comes at 6553.6 us and
	// the fifth at 8192 us, so a 7000 us run sees four.
	cpu->timer_w(1, 0xff00, 0xffff);
	cpu->timer_w(2, 0xff00, 0xffff);
	// 256 counts of 6.4 us: four overflows by 7 ms
	run(attotime::from_usec(7000));
	const std::vector<log_entry> log = handler_log();
	EXPECT_EQ(log, (std::vector<log_entry>(4, { 59, 3 })));
}


//**************************************************************************
//  timer 0
//**************************************************************************

TEST_F(Scc68070, TimerWordsAndTheirMasks)
{
	start();
	// The control register is the low byte of the first word and the status register the high
	// byte; the mask writes the control byte alone.
	ww(TIMER, 0x0055, 0x00ff);
	EXPECT_EQ(rw(TIMER), 0x0055);
	cpu->timer_w(1, 0xffff, 0xffff);
	cpu->timer_w(2, 0xffff, 0xffff);
	run(COUNT + attotime::from_nsec(100));
	EXPECT_EQ(rw(TIMER), 0x8055);
	// ones clear flags; the low byte is left when not selected
	ww(TIMER, 0x00aa, 0xff00);
	// The high byte of 0x00aa is zero, so no flag is cleared, and the mask keeps 0xaa away from
	// the control byte.
	EXPECT_EQ(rw(TIMER), 0x8055);
	ww(TIMER, 0x8000, 0xff00);
	EXPECT_EQ(rw(TIMER), 0x0055);

	ww(TIMER + 2, 0x1234);
	// Masked writes merge with the stored word: 0x1234 with 0xab in the high byte becomes 0xab34.
	ww(TIMER + 2, 0xab00, 0xff00);
	EXPECT_EQ(rw(TIMER + 2), 0xab34);
	ww(TIMER + 6, 0x5678);
	ww(TIMER + 6, 0x00cd, 0x00ff);
	EXPECT_EQ(rw(TIMER + 6), 0x56cd);
	ww(TIMER + 8, 0x9abc);
	EXPECT_EQ(rw(TIMER + 8), 0x9abc);
	ww(TIMER + 4, 0x0001);
	EXPECT_EQ(rw(TIMER + 4), 0x0001);
	// byte access to the words
	EXPECT_EQ(rb(TIMER + 2), 0xab);
	EXPECT_EQ(rb(TIMER + 3), 0x34);
}

// Overflow times: (0x10000 - T0) counts, then from RR.
TEST_F(Scc68070, TimerZeroOverflowsAfterItsCountThenFromReload)
{
	struct timer_case
	{
		const char *name;
		std::uint16_t t0, rr;
		attotime first, period;
	};
	// A T0 of 0xfffe leaves two counts to the overflow, 12.8 us, and a reload of 0xffff then gives
	// one every 6.4 us. The last row starts from 0, the longest count of 65,536.
	const timer_case cases[] = {
		{ "0xffff: every count", 0xffff, 0xffff, COUNT, COUNT },
		{ "0xfffe then 0xffff", 0xfffe, 0xffff, COUNT * 2, COUNT },
		{ "0 then 0x8000", 0x0000, 0x8000, COUNT * 0x10000, COUNT * 0x8000 },
	};
	// The flag is read 50 ns before and 50 ns after each expected overflow. Later runs take 2 *
	// eps off the period because the previous check ended eps past the overflow and the next must
	// end eps short of one.
	const attotime eps = attotime::from_nsec(50);
	for (const timer_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		start();
		cpu->timer_w(1, c.rr, 0xffff);
		cpu->timer_w(2, c.t0, 0xffff);
		EXPECT_EQ(cpu->timer_r(2), c.t0);
		run(c.first - eps);
		EXPECT_EQ(cpu->timer_r(0) & 0x8000, 0) << "not before the first overflow";
		run(eps * 2);
		EXPECT_EQ(cpu->timer_r(0) & 0x8000, 0x8000);
		EXPECT_EQ(cpu->timer_r(2), c.rr) << "T0 reloads from RR";
		// Clears the flag, since it would otherwise stay set and hide whether the second overflow
		// came on time.
		cpu->timer_w(0, 0x8000, 0xff00);
		run(c.period - eps * 2);
		EXPECT_EQ(cpu->timer_r(0) & 0x8000, 0);
		run(eps * 2);
		EXPECT_EQ(cpu->timer_r(0) & 0x8000, 0x8000);
	}
}

// T0 = RR = 0 is 65,536 counts of 192 input clocks at 30 MHz, 0.4194304 s
// as the device clock turns clocks into time (whole attoseconds per clock,
// so 4.2 ns short of the exact figure); the overflow comes at that instant
// and not one attosecond earlier.
TEST_F(Scc68070, FullTimerZeroCountIsExactEmulatedTime)
{
	start();
	cpu->timer_w(1, 0x0000, 0xffff);
	cpu->timer_w(2, 0x0000, 0xffff);
	// 0x10000 * 192 is 12,582,912 input clocks. Taking the device's own conversion as the
	// reference lets the check below be exact to one attosecond.
	const attotime full = cpu->clocks_to_attotime(0x10000ull * 192);
	EXPECT_EQ(full.seconds(), 0);
	EXPECT_NEAR(double(full.attoseconds()), 419'430'400'000'000'000.0, 5e9);
	run(full - attotime(0, 1));
	EXPECT_EQ(cpu->timer_r(0) & 0x8000, 0);
	run(attotime(0, 1));
	EXPECT_EQ(cpu->timer_r(0) & 0x8000, 0x8000);
}

TEST_F(Scc68070, TimerZeroStaysStoppedUntilT0IsWritten)
{
	start();
	cpu->timer_w(1, 0xffff, 0xffff);
	cpu->picr1_w(0x03);
	// Longer than the longest possible count of about 0.42 s, so a running timer would have
	// overflowed. Writing RR alone starts nothing.
	run(attotime::from_msec(500));
	EXPECT_EQ(cpu->timer_r(0), 0);
	EXPECT_EQ(level(), 0u);
	// writing T0 again restarts the count from the written value
	cpu->timer_w(2, 0xfff0, 0xffff);
	run(COUNT * 8);
	cpu->timer_w(2, 0xfff0, 0xffff);
	run(COUNT * 12);
	EXPECT_EQ(cpu->timer_r(0) & 0x8000, 0);
	run(COUNT * 5);
	EXPECT_EQ(cpu->timer_r(0) & 0x8000, 0x8000);
}

TEST_F(Scc68070, SetTimerCallbackRestartsChannelZeroOnly)
{
	start();
	cpu->timer_w(1, 0xffff, 0xffff);
	cpu->timer_w(2, 0xffff, 0xffff);
	cpu->timer_w(2, 0xfff0, 0x00ff); // T0 = 0xfff0, restarted
	run(COUNT * 8);
	// Restarts the countdown from the stored T0 and leaves its value alone. The 12 counts that
	// follow would have passed the original end, 8 counts away.
	cpu->set_timer_callback(0);
	run(COUNT * 12);
	EXPECT_EQ(cpu->timer_r(0) & 0x8000, 0) << "the restart began a full count of 16";
	run(COUNT * 5);
	EXPECT_EQ(cpu->timer_r(0) & 0x8000, 0x8000);

	for (int channel : { 1, 2, -1 })
	{
		// A try block instead of EXPECT_THROW, so that the message can be compared as well.
		try
		{
			cpu->set_timer_callback(channel);
			ADD_FAILURE() << "channel " << channel << " accepted";
		}
		catch (const emu_fatalerror &e)
		{
			EXPECT_STREQ(e.what(), "Unsupported timer channel to set_timer_callback!\n");
		}
	}
}


//**************************************************************************
//  register window
//**************************************************************************

TEST_F(Scc68070, ByteRegistersSitOnTheLowLane)
{
	start();
	wb(LIR, 0xa5);
	EXPECT_EQ(cpu->lir_r(), 0xa5);
	EXPECT_EQ(rb(LIR), 0xa5);
	// Only the low byte is compared, as the register covers just that half of the word.
	EXPECT_EQ(rw(LIR - 1) & 0x00ff, 0x00a5);
	ww(LIR - 1, 0x1234);
	EXPECT_EQ(cpu->lir_r(), 0x34) << "a word write hands the low byte over";

	// Bits 7 and 3 of both registers are commands that read back as 0, so 0xff gives 0x77 and 0x5a
	// gives 0x52.
	wb(PICR1, 0xff);
	EXPECT_EQ(rb(PICR1), 0x77);
	wb(PICR2, 0xff);
	EXPECT_EQ(rb(PICR2), 0x77);
	wb(PICR2, 0x5a);
	EXPECT_EQ(rb(PICR2), 0x52);
}

// Unclaimed addresses of the window are plain unmapped accesses: the
// space's unmap value, writes dropped, no bus error.
TEST_F(Scc68070, UncoveredWindowAddressesAreUnmapped)
{
	start();
	// Cut to 16 bits to match what a word read returns.
	const std::uint16_t unmap = std::uint16_t(space->unmap());
	for (std::uint32_t a : { 0x80000000u, 0x80001002u, 0x80002030u, 0x80003000u, 0x80004070u, 0x80008080u, 0x8000a000u, 0xffff0000u })
	{
		SCOPED_TRACE(a);
		ww(a, 0x1234);
		EXPECT_EQ(rw(a), unmap);
	}
	// The core must not have been stopped by these accesses, nor any interrupt raised.
	EXPECT_EQ(cpu->m_stopped, 0u);
	EXPECT_EQ(lines(), 0u);
}


//**************************************************************************
//  RESET instruction, reset and save states
//**************************************************************************

TEST_F(Scc68070, ResetInstructionClearsPeripheralsAndKeepsCountsAndLines)
{
	start(true);
	// IN5 is raised below and stays high. Without this setting the program could take the
	// interrupt again and again instead of going on to its command.
	space->write_word(irq_prog::MASK_ON_RETURN, 1);
	// The registers get nonzero values, so that a register which was cleared can be told from one
	// that was kept.
	cpu->idr_w(0x11);
	cpu->iar_w(0x22);
	cpu->isr_w(0x33);
	cpu->icr_w(0x44);
	cpu->iccr_w(0x15);
	cpu->umr_w(0x10);
	cpu->ucsr_w(0x77);
	cpu->uth_w(0x99);
	cpu->uart_rx(0x42);
	cpu->lir_w(0x60);
	cpu->picr1_w(0x07);
	cpu->picr2_w(0x11);
	ww(TIMER, 0x0033, 0x00ff);
	cpu->timer_w(1, 0xff00, 0xffff);
	cpu->timer_w(3, 0x1111, 0xffff);
	cpu->timer_w(4, 0x2222, 0xffff);
	// Written last of the timer words because it starts the countdown. 256 counts are about 1.6
	// ms, far longer than the 70 us run before the checks, so no overflow comes before RESET.
	cpu->timer_w(2, 0xff00, 0xffff);
	ww(DMA1 + 0x0a, 0x0010);
	// Bit 7 is clear, so the level is stored but the channel does not start.
	ww(DMA1 + 6, 0x0001);
	ww(MMU, 0x0001);
	ww(MMU + 0x40, 0xbeef);
	cpu->in5_w(1);
	run(attotime::from_usec(20));
	ASSERT_EQ(handler_log().size(), 1u);

	space->write_word(irq_prog::COMMAND, 1);
	// The program sets the command word back to 0 when it is done; the check after this makes sure
	// that RESET was executed before its effects are examined.
	run(attotime::from_usec(50));
	ASSERT_EQ(rw(irq_prog::COMMAND), 0) << "the program ran RESET";

	EXPECT_EQ(cpu->idr_r(), 0x11);
	EXPECT_EQ(cpu->iar_r(), 0x22);
	EXPECT_EQ(cpu->isr_r(), 0x00);
	EXPECT_EQ(cpu->icr_r(), 0x00);
	// The stored 0x15 is gone; what remains are the three top bits, which read as ones whatever
	// was written.
	EXPECT_EQ(cpu->iccr_r(), 0xe0);
	EXPECT_EQ(cpu->umr_r(), 0x20);
	EXPECT_EQ(cpu->ucsr_r(), 0x08);
	EXPECT_EQ(cpu->ucr_r(), 0x80);
	// Bit 1 is masked out because reading the status sets it.
	EXPECT_EQ(cpu->usr_r() & ~0x02, 0x0c);
	EXPECT_EQ(cpu->uth_r(), 0x99);
	EXPECT_EQ(cpu->lir_r(), 0x00);
	EXPECT_EQ(cpu->picr1_r(), 0x00);
	EXPECT_EQ(cpu->picr2_r(), 0x00);
	EXPECT_EQ(cpu->timer_r(0), 0x0000);
	EXPECT_EQ(cpu->timer_r(1), 0xff00);
	EXPECT_EQ(cpu->timer_r(2), 0xff00);
	EXPECT_EQ(cpu->timer_r(3), 0x1111);
	EXPECT_EQ(cpu->timer_r(4), 0x2222);
	EXPECT_EQ(rw(DMA1 + 0x0a), 0x0010);
	EXPECT_EQ(rw(DMA1 + 6), 0x0001);
	EXPECT_EQ(rw(MMU), 0x0001);
	EXPECT_EQ(rw(MMU + 0x40), 0xbeef);
	EXPECT_EQ(level(), 5u) << "IN5 still stands";

	// the timers are stopped: no overflow, no UART ticks
	cpu->ucr_w(0x05);
	run(attotime::from_msec(5));
	EXPECT_EQ(cpu->timer_r(0), 0x0000);
	EXPECT_EQ(cpu->usr_r() & 0x01, 0);
	// the receive queue was emptied: a read gives the stale head
	EXPECT_EQ(cpu->urh_r(), 0x42);
	cpu->uart_rx(0x43);
	EXPECT_EQ(cpu->urh_r(), 0x43);
}

// A debugger's look-only acknowledge or status read answers as usual and
// clears or sets nothing.
TEST_F(Scc68070, LookOnlyReadsChangeNothing)
{
	start();
	cpu->lir_w(0x30);
	cpu->int1_w(1);
	// From here until it is switched off, reads count as a debugger's look.
	cpu->machine().disable_side_effects();
	EXPECT_EQ(cpu->iack_r(3), 56 + 3);
	EXPECT_EQ(cpu->usr_r(), 0x0c) << "read bit not set by a look";
	cpu->machine().disable_side_effects(false);
	EXPECT_EQ(cpu->lir_r(), 0xb0);
	EXPECT_EQ(level(), 3u);
	// The same read with side effects on: 0x0c plus bit 1, which the read itself sets.
	EXPECT_EQ(cpu->usr_r(), 0x0e);

	EXPECT_EQ(cpu->iack_r(3), 56 + 3);
	EXPECT_EQ(cpu->lir_r(), 0x30);
}

TEST_F(Scc68070, DeviceResetClearsRegistersAndKeepsLineStates)
{
	start();
	cpu->in4_w(1);
	cpu->lir_w(0x60);
	cpu->int1_w(1);
	cpu->picr1_w(0x07);
	cpu->timer_w(1, 0xffff, 0xffff);
	cpu->timer_w(2, 0xffff, 0xffff);
	cpu->ucsr_w(0x77);
	cpu->uart_ctsn(0);
	// Starts channel 2 with its interrupt enabled at level 7, so the highest level comes from a
	// register that the reset must clear.
	ww(DMA2 + 6, 0x008f);
	ww(MMU + 0x44, 0x00aa);
	EXPECT_EQ(level(), 7u);

	cpu->reset();
	EXPECT_EQ(level(), 4u) << "IN4 is not reset";
	EXPECT_EQ(cpu->lir_r(), 0x00);
	EXPECT_EQ(cpu->picr1_r(), 0x00);
	for (offs_t w = 0; w < 5; w++)
		EXPECT_EQ(cpu->timer_r(w), 0) << "timer word " << w;
	EXPECT_EQ(rw(DMA2 + 6), 0x0000);
	EXPECT_EQ(rw(DMA2), 0x0000);
	EXPECT_EQ(rw(MMU + 0x44), 0x0000);
	EXPECT_EQ(cpu->ucsr_r(), 0x08);

	// Longer than one count from 0xffff, so a timer 0 still running would have set its flag.
	run(attotime::from_msec(2));
	EXPECT_EQ(cpu->timer_r(0), 0) << "timer 0 stopped";
	// INT1 is still high: only a new rise latches
	cpu->int1_w(1);
	EXPECT_EQ(cpu->lir_r(), 0x00);
	cpu->int1_w(0);
	cpu->int1_w(1);
	EXPECT_EQ(cpu->lir_r(), 0x80);
}

TEST_F(Scc68070, SavedItemsCoverEveryRegister)
{
	start();
	std::map<std::string, std::uint64_t> items; // name to bytes in a state
	// The machine saves items of other devices too, hence the filter by device.
	for (const auto &e : rig->machine->save().entries())
		if (e.device == cpu)
			items[e.name] = e.state_size();
	// Sizes are in bytes over whole arrays: a 32-bit DMA counter for two channels takes 8, a
	// 16-bit MMU field for eight descriptors takes 16. The loop checks that these items exist with
	// these sizes; others, such as the core's, may be present as well.
	const std::map<std::string, std::uint64_t> expected = {
		{ "m_ipl", 1 }, { "m_in2_line", 4 }, { "m_in4_line", 4 }, { "m_in5_line", 4 }, { "m_nmi_line", 4 },
		{ "m_int1_line", 4 }, { "m_int2_line", 4 }, { "m_lir", 1 }, { "m_picr1", 1 }, { "m_picr2", 1 },
		{ "m_timer_int", 1 }, { "m_i2c_int", 1 }, { "m_uart_rx_int", 1 }, { "m_uart_tx_int", 1 },
		{ "m_i2c.data_register", 1 }, { "m_i2c.address_register", 1 }, { "m_i2c.status_register", 1 },
		{ "m_i2c.control_register", 1 }, { "m_i2c.clock_control_register", 1 },
		{ "m_uart.mode_register", 1 }, { "m_uart.status_register", 1 }, { "m_uart.clock_select", 1 },
		{ "m_uart.command_register", 1 }, { "m_uart.receive_holding_register", 1 }, { "m_uart.receive_pointer", 2 },
		{ "m_uart.receive_buffer", 32768 }, { "m_uart.transmit_holding_register", 1 }, { "m_uart.transmit_pointer", 2 },
		{ "m_uart.transmit_buffer", 32768 }, { "m_uart.transmit_ctsn", 1 },
		{ "m_timers.timer_status_register", 1 }, { "m_timers.timer_control_register", 1 },
		{ "m_timers.reload_register", 2 }, { "m_timers.timer0", 2 }, { "m_timers.timer1", 2 }, { "m_timers.timer2", 2 },
		// one item per field, holding both channels or all eight descriptors
		{ "m_dma.channel.channel_status", 2 }, { "m_dma.channel.channel_error", 2 },
		{ "m_dma.channel.device_control", 2 }, { "m_dma.channel.operation_control", 2 },
		{ "m_dma.channel.sequence_control", 2 }, { "m_dma.channel.channel_control", 2 },
		{ "m_dma.channel.transfer_counter", 4 }, { "m_dma.channel.memory_address_counter", 8 },
		{ "m_dma.channel.device_address_counter", 8 },
		{ "m_mmu.status", 1 }, { "m_mmu.control", 1 }, { "m_mmu.desc.attr", 16 }, { "m_mmu.desc.length", 16 },
		{ "m_mmu.desc.segment", 8 }, { "m_mmu.desc.base", 16 },
	};
	for (const auto &[name, size] : expected)
	{
		const auto found = items.find(name);
		// ASSERT and not EXPECT, since the next line dereferences the iterator.
		ASSERT_NE(found, items.end()) << name;
		EXPECT_EQ(found->second, size) << name;
	}
	// the core's own items are there too
	EXPECT_TRUE(items.count("m_pc"));
}

TEST_F(Scc68070, StateRoundTripRestoresRegistersRequestsAndTimerPhase)
{
	start();
	cpu->picr1_w(0x05);
	cpu->picr2_w(0x21);
	cpu->lir_w(0x30);
	cpu->int1_w(1);
	cpu->in2_w(1);
	cpu->timer_w(1, 0xff00, 0xffff);
	cpu->timer_w(2, 0xff80, 0xffff); // 128 counts
	cpu->ucsr_w(0x66);
	cpu->ucr_w(0x05);
	cpu->uart_rx(0x10);
	cpu->uart_rx(0x20);
	cpu->uth_w(0x55);
	ww(DMA1 + 0x0c, 0x1234);
	ww(DMA1 + 0x0e, 0x5678);
	ww(DMA2 + 0x0a, 0x0042);
	ww(MMU + 0x48 + 6, 0x7777);
	// 100 of the 128 counts have passed when the state is taken, so 28 are left. The run of 30
	// that follows passes the overflow by two counts, and the same run after the load must do so
	// again.
	run(COUNT * 100);
	std::vector<std::uint8_t> saved = state();
	const std::uint8_t lir = cpu->lir_r();
	const unsigned lines_then = lines();

	// what happens next, from the saved point
	run(COUNT * 30);
	const std::uint16_t tsr_after = cpu->timer_r(0);
	const unsigned level_after = level();

	// Everything is put out of place before the load, so that the values checked afterwards can
	// come only from the state. The two inputs need calls of their own because a reset keeps line
	// states.
	cpu->reset();
	cpu->in2_w(0);
	cpu->int1_w(0);
	EXPECT_EQ(rw(DMA1 + 0x0c), 0);
	EXPECT_EQ(lines(), 0u);
	load(saved);
	sync();
	EXPECT_EQ(cpu->lir_r(), lir);
	EXPECT_EQ(lines(), lines_then);
	EXPECT_EQ(cpu->picr1_r(), 0x05);
	EXPECT_EQ(cpu->picr2_r(), 0x21);
	EXPECT_EQ(cpu->ucsr_r(), 0x6e);
	EXPECT_EQ(cpu->uth_r(), 0x55);
	EXPECT_EQ(rw(DMA1 + 0x0c), 0x1234);
	EXPECT_EQ(rw(DMA1 + 0x0e), 0x5678);
	EXPECT_EQ(rw(DMA2 + 0x0a), 0x0042);
	EXPECT_EQ(rw(MMU + 0x4e), 0x7777);
	EXPECT_EQ(cpu->dma_channel(0).memory_address_counter, 0x12345678u);
	EXPECT_EQ(cpu->timer_r(0) & 0x8000, 0) << "saved before the overflow";
	run(COUNT * 30);
	EXPECT_EQ(cpu->timer_r(0), tsr_after) << "the countdown resumes its phase";
	EXPECT_EQ(level(), level_after);
	// INT1 at level 3 answers first with 56 + 3. At level 2 the receiver is also configured, but
	// IN2 is an external line and, with no callback for that level, gives the autovector 26.
	EXPECT_EQ(cpu->iack_r(3), 59);
	EXPECT_EQ(cpu->iack_r(2), 26) << "IN2 restored";
}

// Queue pointers from a state index the buffers: out-of-range values are
// brought back to an empty queue instead of reaching outside them.
TEST_F(Scc68070, CorruptQueuePointersInAStateAreMadeSafe)
{
	start();
	// The casts match the saved sizes: two bytes for each pointer, one for the level.
	auto *const rx = static_cast<std::int16_t *>(state_item("m_uart.receive_pointer"));
	auto *const tx = static_cast<std::int16_t *>(state_item("m_uart.transmit_pointer"));
	auto *const ipl = static_cast<std::uint8_t *>(state_item("m_ipl"));
	ASSERT_TRUE(rx && tx && ipl);
	*rx = -300;
	*tx = -2;
	*ipl = 0xc8;
	// The state is taken while the bad values are in place, and the live fields are then set right
	// again, so the blob alone carries them into load(). An empty queue has pointer -1, and a
	// level cannot exceed 7.
	std::vector<std::uint8_t> bad = state();
	*rx = -1;
	*tx = -1;
	*ipl = 0;
	load(bad);
	EXPECT_EQ(*rx, -1);
	EXPECT_EQ(*tx, -1);
	EXPECT_LE(*ipl, 7);
	// The queues are then used in both directions, which shows that the repaired pointers index
	// them properly.
	cpu->uart_rx(0x61);
	EXPECT_EQ(cpu->urh_r(), 0x61);
	cpu->uart_tx(0x62);
	wb(0x80002015, 0x77);
	wb(0x80002017, 0x04);
	run(attotime::from_usec(60));
	EXPECT_EQ(probe->sent, std::vector<std::uint8_t>{ 0x62 });
}


//**************************************************************************
//  I2C
//**************************************************************************

TEST_F(Scc68070, I2cRegistersStoreWithTheirReadMasks)
{
	start();
	struct i2c_case
	{
		std::uint32_t address;
		std::uint8_t written, read;
	};
	// Status drops bit 4, so 0xff reads 0xef. Clock control stores the low five bits and reads the
	// top three as ones, so 0x0a gives 0xea.
	const i2c_case cases[] = {
		{ 0x80002001, 0xff, 0xff },
		{ 0x80002003, 0x5a, 0x5a },
		{ 0x80002005, 0xff, 0xef },
		{ 0x80002007, 0xc3, 0xc3 },
		{ 0x80002009, 0xff, 0xff },
		{ 0x80002009, 0x0a, 0xea },
		{ 0x80002009, 0xe0, 0xe0 },
	};
	for (const i2c_case &c : cases)
	{
		SCOPED_TRACE(c.address);
		wb(c.address, c.written);
		EXPECT_EQ(rb(c.address), c.read);
	}
	// reset values
	cpu->reset();
	for (std::uint32_t a : { 0x80002001u, 0x80002003u, 0x80002005u, 0x80002007u })
		EXPECT_EQ(rb(a), 0) << a;
	EXPECT_EQ(rb(0x80002009), 0xe0);
}


//**************************************************************************
//  UART
//**************************************************************************

constexpr std::uint32_t UMR = 0x80002011;
constexpr std::uint32_t USR = 0x80002013;
constexpr std::uint32_t UCSR = 0x80002015;
constexpr std::uint32_t UCR = 0x80002017;
constexpr std::uint32_t UTH = 0x80002019;
constexpr std::uint32_t URH = 0x8000201b;

TEST_F(Scc68070, UartRegistersAfterResetAndTheirReadBits)
{
	start();
	EXPECT_EQ(rb(UMR), 0x20);
	EXPECT_EQ(rb(UCSR), 0x08);
	EXPECT_EQ(rb(UCR), 0x80);
	EXPECT_EQ(rb(UTH), 0x00);
	// 0x0e is the ready bit 0x04, the bit 0x08 that reads as set, and 0x02, which the read sets.
	EXPECT_EQ(rb(USR), 0x0e) << "transmitter ready, and the read bit set by this read";
	EXPECT_EQ(rb(URH), 0x00);
	wb(UMR, 0x13);
	EXPECT_EQ(rb(UMR), 0x33);
	// the read-only registers have no write side
	wb(USR, 0xff);
	wb(URH, 0xff);
	EXPECT_EQ(rb(USR), 0x0e);
	EXPECT_EQ(rb(URH), 0x00);
}

// 49.152 MHz / (divisor × 10) characters a second.
TEST_F(Scc68070, ClockSelectSetsBothCharacterTimes)
{
	struct rate_case
	{
		std::uint8_t select;
		// The high digit of clock select sets the receive time and the low digit the transmit
		// time, which is why 0x70 is fast in and slow out.
		attotime rx, tx;
	};
	// A divisor of 256 times 10 bits is 2560 clocks, about 52 us; the slow one is 65536 * 10
	// clocks, about 13.3 ms. Dividing whole seconds by the clock rate keeps the rounding to a
	// single step.
	const attotime fast = attotime::from_seconds(2560) / 49152000u; // 19200 a second
	const attotime slow = attotime::from_seconds(655360) / 49152000u; // 75 a second
	const rate_case cases[] = {
		{ 0x77, fast, fast },
		{ 0x00, slow, slow },
		{ 0x70, fast, slow },
		{ 0x47, attotime::from_seconds(20480) / 49152000u, fast },
	};
	EXPECT_EQ(slow, attotime::from_hz(75u));
	for (const rate_case &c : cases)
	{
		SCOPED_TRACE(int(c.select));
		start();
		// Receiver at level 2 and transmitter at level 1, so the output level names the tick that
		// has arrived.
		cpu->picr2_w(0x21);
		wb(UCSR, c.select);
		EXPECT_EQ(rb(UCSR), c.select | 0x08);
		// Queued before the first tick, since a receive tick raises a request only when a byte
		// waits.
		cpu->uart_rx(0x01);
		wb(UCR, 0x05);
		const attotime eps = attotime::from_nsec(100);
		// the transmit tick raises level 1, the receive tick level 2
		const attotime first = c.rx < c.tx ? c.rx : c.tx;
		run(first - eps);
		EXPECT_EQ(level(), 0u);
		run(eps * 2);
		EXPECT_EQ(level(), c.rx <= c.tx ? 2u : 1u);
		// Moves from just after the first tick to just after the slower one; with equal times the
		// span is zero and nothing runs.
		run((c.rx < c.tx ? c.tx : c.rx) - first);
		EXPECT_EQ(level(), 2u);
		EXPECT_EQ(cpu->iack_r(2), 58);
		EXPECT_EQ(level(), 1u) << "both requests stood";
	}
}

TEST_F(Scc68070, CharacterTimersStayStoppedUntilClockSelectIsWritten)
{
	start();
	cpu->picr2_w(0x21);
	cpu->uart_rx(0x01);
	wb(UCR, 0x05);
	// The slowest tick is about 13.3 ms, so a timer running at any rate would have shown by now.
	run(attotime::from_msec(50));
	EXPECT_EQ(level(), 0u);
	EXPECT_EQ(rb(USR) & 0x01, 0);
}

TEST_F(Scc68070, TransmitterSendsOneQueuedBytePerTick)
{
	start();
	const attotime tick = attotime::from_seconds(2560) / 49152000u;
	wb(UCSR, 0x77);
	wb(UCR, 0x04);
	wb(UTH, 0x31);
	wb(UTH, 0x32);
	wb(UTH, 0x33);
	EXPECT_EQ(rb(UTH), 0x33);

	// An offset of half a tick puts each check midway between two ticks: after 1.5 ticks one byte
	// has gone out, after 2.5 two, after 3.5 three.
	const attotime half = tick / 2;
	run(half);
	std::vector<std::uint8_t> expected;
	for (std::uint8_t b : { 0x31, 0x32, 0x33 })
	{
		run(tick);
		expected.push_back(b);
		EXPECT_EQ(probe->sent, expected);
		// The holding register takes on the byte being sent, so it goes from 0x33, the last one
		// written, back to 0x31 at the first tick.
		EXPECT_EQ(rb(UTH), b);
	}
	run(tick * 3);
	EXPECT_EQ(probe->sent, expected) << "the empty queue sends nothing";
}

TEST_F(Scc68070, TransmitterWaitsForClearToSendWhenTheModeAsks)
{
	start();
	const attotime tick = attotime::from_seconds(2560) / 49152000u;
	cpu->picr2_w(0x03);
	// Bit 4 of the mode register makes the transmitter wait for CTS, which is active low:
	// uart_ctsn(0) lets it send.
	wb(UMR, 0x10);
	wb(UCSR, 0x77);
	wb(UCR, 0x04);
	wb(UTH, 0x41);
	run(tick + tick / 2);
	EXPECT_EQ(level(), 3u) << "the tick still raises the request";
	EXPECT_TRUE(probe->sent.empty());
	EXPECT_EQ(rb(USR) & 0x04, 0x04);
	cpu->uart_ctsn(0);
	run(tick);
	EXPECT_EQ(probe->sent, std::vector<std::uint8_t>{ 0x41 });
	// without the mode bit CTS does not matter
	cpu->uart_ctsn(1);
	wb(UMR, 0x00);
	// This hook puts a byte in the same queue without going through UTH, yet UTH shows 0x42 once
	// it is sent.
	cpu->uart_tx(0x42);
	run(tick);
	EXPECT_EQ(probe->sent, (std::vector<std::uint8_t>{ 0x41, 0x42 }));
	EXPECT_EQ(rb(UTH), 0x42);
}

TEST_F(Scc68070, ReceiverRaisesTheRequestEveryTickWhileBytesWait)
{
	start();
	const attotime tick = attotime::from_seconds(2560) / 49152000u;
	cpu->picr2_w(0x40);
	wb(UCSR, 0x77);
	wb(UCR, 0x01);
	cpu->uart_rx(0x61);
	cpu->uart_rx(0x62);
	// Half a tick in, so that each later run of one tick ends between two ticks.
	run(tick / 2);
	EXPECT_EQ(level(), 0u);
	run(tick);
	EXPECT_EQ(level(), 4u);
	EXPECT_EQ(rb(USR) & 0x01, 0x01);
	EXPECT_EQ(rb(URH), 0x61);
	EXPECT_EQ(level(), 0u) << "the read withdrew the request";
	run(tick);
	EXPECT_EQ(level(), 4u);
	EXPECT_EQ(rb(URH), 0x62);
	run(tick);
	EXPECT_EQ(level(), 0u) << "the empty queue raises nothing";
	EXPECT_EQ(rb(USR) & 0x01, 0x00);
	EXPECT_EQ(rb(URH), 0x62) << "an empty queue gives its stale head";
	EXPECT_EQ(rb(URH), 0x62);
	// a disabled receiver clears ready and raises nothing
	cpu->uart_rx(0x63);
	wb(UCR, 0x00);
	run(tick);
	EXPECT_EQ(level(), 0u);
	EXPECT_EQ(rb(USR) & 0x01, 0x00);
}

TEST_F(Scc68070, CommandsResetReceiverTransmitterAndErrors)
{
	start();
	wb(UCR, 0x25);
	// The high digit 2 is the command and bits 0 and 2 the enables. The enables are dropped by the
	// reset, and bit 7 reads as set, so 0x25 comes back as 0xa0.
	EXPECT_EQ(rb(UCR), 0xa0) << "reset receiver leaves both directions disabled";

	cpu->uart_rx(0x71);
	wb(UCR, 0x21);
	EXPECT_EQ(rb(URH), 0x71) << "the stale head after the reset";
	cpu->uart_rx(0x72);
	EXPECT_EQ(rb(URH), 0x72) << "the queue was emptied";

	wb(UTH, 0x81);
	// Command 3 resets the transmitter: it clears the holding register, empties its queue and
	// drops the enable bit.
	wb(UCR, 0x3c);
	EXPECT_EQ(rb(UCR), 0xb0);
	EXPECT_EQ(rb(UTH), 0x00);
	wb(UCSR, 0x77);
	wb(UCR, 0x04);
	run(attotime::from_usec(60));
	EXPECT_TRUE(probe->sent.empty()) << "the transmit queue was emptied";

	// reset error status clears bits 3-6
	wb(UCR, 0x45);
	EXPECT_EQ(rb(UCR), 0xc0);
	EXPECT_EQ(rb(USR) & 0x70, 0x00);
	// other commands only store
	wb(UCR, 0x15);
	// Unlike the reset commands, this one keeps the enables: 0x15 reads back as 0x95, just with
	// bit 7 added.
	EXPECT_EQ(rb(UCR), 0x95);
}

TEST_F(Scc68070, FullQueuesDropFurtherBytes)
{
	start();
	// Each pointer is the index of the newest byte: -1 is an empty queue and 32767 a full one.
	const auto pointer = [this] (const char *name) { return *static_cast<std::int16_t *>(state_item(name)); };
	for (std::uint32_t i = 0; i < scc68070_device::UART_QUEUE_SIZE + 10; i++)
		cpu->uart_rx(std::uint8_t(i));
	EXPECT_EQ(pointer("m_uart.receive_pointer"), 32767);
	// The first 32,768 bytes come back in order, so the ten extra ones were dropped and overwrote
	// nothing. The values wrap at 256 through the cast.
	for (std::uint32_t i = 0; i < scc68070_device::UART_QUEUE_SIZE; i++)
		ASSERT_EQ(cpu->urh_r(), std::uint8_t(i)) << "byte " << i;
	EXPECT_EQ(cpu->urh_r(), std::uint8_t(scc68070_device::UART_QUEUE_SIZE - 1)) << "empty now";
	EXPECT_EQ(pointer("m_uart.receive_pointer"), -1);
	// the transmit queue fills from both the register and the serial hook
	for (std::uint32_t i = 0; i < scc68070_device::UART_QUEUE_SIZE; i++)
		cpu->uth_w(std::uint8_t(i));
	// The queue is already full, so neither this byte nor the next goes into it; the last byte
	// sent below is still 0xff from the loop.
	cpu->uart_tx(0xaa);
	cpu->uth_w(0xbb);
	EXPECT_EQ(pointer("m_uart.transmit_pointer"), 32767);
	EXPECT_EQ(cpu->uth_r(), 0xbb) << "the holding register still takes the write";
	wb(UCSR, 0x77);
	wb(UCR, 0x04);
	// 32,768 bytes at 19,200 a second take about 1.7 s, so two seconds empty the queue.
	run(attotime::from_seconds(2));
	ASSERT_EQ(probe->sent.size(), scc68070_device::UART_QUEUE_SIZE);
	EXPECT_EQ(probe->sent.back(), std::uint8_t(scc68070_device::UART_QUEUE_SIZE - 1));
}


//**************************************************************************
//  DMA
//**************************************************************************

TEST_F(Scc68070, DmaChannelWords)
{
	start();
	for (std::uint32_t base : { DMA1, DMA2 })
	{
		SCOPED_TRACE(base);
		scc68070_device::dma_channel_t &ch = cpu->dma_channel(base == DMA1 ? 0 : 1);
		ww(base + 0x0c, 0x1234);
		ww(base + 0x0e, 0x5678);
		EXPECT_EQ(ch.memory_address_counter, 0x12345678u);
		// Each half of the counter merges by mask: 0x1234 with 0xab in the low byte becomes
		// 0x12ab, and the other half is left alone.
		ww(base + 0x0c, 0x00ab, 0x00ff);
		EXPECT_EQ(rw(base + 0x0c), 0x12ab);
		ww(base + 0x14, 0x9abc);
		ww(base + 0x16, 0xdef0);
		EXPECT_EQ(ch.device_address_counter, 0x9abcdef0u);
		EXPECT_EQ(rw(base + 0x16), 0xdef0);
		ww(base + 0x0a, 0x0100);
		ww(base + 0x0a, 0x0022, 0x00ff);
		EXPECT_EQ(ch.transfer_counter, 0x0122);
		ww(base + 0x04, 0x1180);
		EXPECT_EQ(ch.device_control, 0x11);
		EXPECT_EQ(ch.operation_control, 0x80);
		ww(base + 0x04, 0x2200, 0xff00);
		EXPECT_EQ(rw(base + 0x04), 0x2280);
		ww(base + 0x06, 0x3300, 0xff00);
		EXPECT_EQ(rw(base + 0x06), 0x3300);
		EXPECT_EQ(ch.channel_status, 0x00) << "the sequence byte alone starts nothing";

		// status: ones clear bits 7, 5 and 4 only
		ch.channel_status = 0xff;
		ch.channel_error = 0x12;
		EXPECT_EQ(rw(base), 0xff12);
		ww(base, 0x00ff, 0x00ff);
		EXPECT_EQ(rw(base), 0xff12) << "the low byte is ignored";
		ww(base, 0xff00, 0xff00);
		EXPECT_EQ(rw(base), 0x4f12);
		ch.channel_status = 0;
		// the words no register covers
		for (std::uint32_t off : { 0x02u, 0x08u, 0x10u, 0x12u, 0x18u, 0x1eu })
		{
			ww(base + off, 0xffff);
			EXPECT_EQ(rw(base + off), 0) << "offset " << off;
		}
	}
	// Past channel 2's block but still inside the DMA range: these read 0, so the channel does not
	// repeat every 0x20 bytes.
	EXPECT_EQ(rw(DMA2 + 0x20), 0);
	EXPECT_EQ(rw(DMA2 + 0x2c), 0);
}

// A master moves the words and advances the counter itself; the channel
// registers reflect it at once.
TEST_F(Scc68070, BusMasterSeesAndAdvancesTheChannelRecord)
{
	start();
	ww(DMA1 + 0x04, 0x0080);
	ww(DMA1 + 0x0a, 0x0004);
	ww(DMA1 + 0x0c, 0x0000);
	ww(DMA1 + 0x0e, 0x2000);
	// A reference into the device, not a copy, so changes made here show in the registers.
	scc68070_device::dma_channel_t &ch = cpu->dma_channel(0);
	ASSERT_EQ(ch.operation_control & 0x80, 0x80);
	// Plays the part of the bus master: four words, 0xa000 to 0xa003, go to 0x2000 through 0x2006.
	for (unsigned i = 0; i < ch.transfer_counter; i++)
		space->write_word(ch.memory_address_counter + 2 * i, std::uint16_t(0xa000 + i));
	// Four words are 8 bytes, which takes the counter from 0x2000 to 0x2008. The chip does not
	// advance it by itself here.
	ch.memory_address_counter += 2 * ch.transfer_counter;
	EXPECT_EQ(rw(DMA1 + 0x0e), 0x2008);
	EXPECT_EQ(rw(0x2006), 0xa003);
	EXPECT_EQ(level(), 0u);
}


//**************************************************************************
//  MMU
//**************************************************************************

TEST_F(Scc68070, MmuWordsStoreAndTranslateNothing)
{
	start();
	ww(MMU, 0xab5a);
	EXPECT_EQ(rw(MMU), 0x005a) << "control in the low byte, status reads 0";
	EXPECT_EQ(rb(MMU), 0x00);
	ww(MMU, 0xff00, 0xff00);
	EXPECT_EQ(rw(MMU), 0x005a);
	// The words from 0x02 to 0x3e, between the control word and the descriptors, belong to no
	// register.
	for (std::uint32_t off = 0x02; off < 0x40; off += 2)
	{
		ww(MMU + off, 0xffff);
		ASSERT_EQ(rw(MMU + off), 0) << "offset " << off;
	}
	for (std::uint32_t i = 0; i < 8; i++)
	{
		SCOPED_TRACE(i);
		// Descriptors are four words, 8 bytes apart, from offset 0x40; descriptor 1 is at 0x48.
		const std::uint32_t d = MMU + 0x40 + 8 * i;
		ww(d + 0, std::uint16_t(0x1000 + i));
		ww(d + 2, std::uint16_t(0x2000 + i));
		// The high byte has no register behind it, so 0x3030 + i reads back as 0x0030 + i.
		ww(d + 4, std::uint16_t(0x3030 + i));
		ww(d + 6, std::uint16_t(0x4000 + i));
		EXPECT_EQ(rw(d + 0), 0x1000 + i);
		EXPECT_EQ(rw(d + 2), 0x2000 + i);
		EXPECT_EQ(rw(d + 4), 0x0030 + i) << "segment in the low byte";
		EXPECT_EQ(rw(d + 6), 0x4000 + i);
		ww(d + 4, 0x5500, 0xff00);
		EXPECT_EQ(rw(d + 4), 0x0030 + i) << "a high-byte write is ignored";
		EXPECT_EQ(rb(d + 4), 0x00);
		ww(d + 0, 0x00ee, 0x00ff);
		EXPECT_EQ(rw(d + 0), 0x10ee);
	}
	// whatever the registers hold, RAM is at the address named
	space->write_word(0x1234, 0xcafe);
	EXPECT_EQ(rw(0x1234), 0xcafe);
}

} // anonymous namespace
