// The 68HC05 base: ports with their DDRs and callbacks, the port interrupt
// and the IRQ pin, interrupt entry and its vectors, the clock ratio.
#include "devices/cpu/m6805/m68hc05_machine.h"
#include "devices/cpu/m6805/m6805_test_helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using m68hc05test::c8_probe;
using m68hc05test::code_at;
using m68hc05test::j1a_probe;
using m68hc05test::l11_probe;
using m68hc05test::machine;
using m6805test::CLI;
using m6805test::fatal_text;
using m6805test::RTI;

namespace {

// code at 0x0200 looping on itself, the external vector at 0x0300
std::vector<std::uint8_t> idle_c8()
{
	// The bytes 0x20 0xfe are a BRA with offset -2, counted from the next instruction: 0x0202 - 2
	// = 0x0200.
	auto image = code_at(0x2000, 0x0200, 0x1ffe, { 0x20, 0xfe });
	image[0x1ffa] = 0x03;
	image[0x1ffb] = 0x00;
	// The timer vector leads to 0x0400, away from the external handler, so a test can tell from
	// the PC which interrupt was taken.
	image[0x1ff8] = 0x04;
	image[0x1ff9] = 0x00;
	return image;
}

using c8_machine = machine<c8_probe>;

} // anonymous namespace

// With the DDR at 0x0f the low nibble comes from the latch (0x0a) and the high nibble from unbound
// pins (0xf0), giving 0xfa.
TEST(m68hc05_ports, unbound_pins_read_high_and_outputs_read_the_latch)
{
	c8_machine m(idle_c8(), 0x2000);
	m.poke(0x0000, 0x5a);
	m.poke(0x0004, 0x0f);
	EXPECT_EQ(m.peek(0x0000), 0xfa);
	EXPECT_EQ(m.peek(0x0004), 0x0f);
}

TEST(m68hc05_ports, bound_callbacks_see_only_output_changes)
{
	c8_machine m(idle_c8(), 0x2000, true);
	auto &w = m.cpu->writes;

	m.poke(0x0000, 0x12); // DDR 0: only inputs change
	EXPECT_TRUE(w.empty());

	// Four pins turn from input to output, which counts as an output change although the latch
	// stays the same. The data carries latch bits for outputs and ones for inputs: 0x02 | 0xf0 =
	// 0xf2.
	m.poke(0x0004, 0x0f);
	ASSERT_EQ(w.size(), 1u);
	EXPECT_EQ(w[0].port, 0u);
	EXPECT_EQ(w[0].mem_mask, 0x0f);
	EXPECT_EQ(w[0].data, 0xf2);

	m.poke(0x0004, 0x0f); // unchanged
	EXPECT_EQ(w.size(), 1u);

	m.poke(0x0000, 0x32); // an input pin only
	EXPECT_EQ(w.size(), 1u);
	m.poke(0x0000, 0x33); // an output pin
	ASSERT_EQ(w.size(), 2u);
	// The mask names every output pin, not just bit 0, the one that changed.
	EXPECT_EQ(w[1].mem_mask, 0x0f);

	// port D has seven pins
	m.poke(0x0003, 0xff);
	// Bit 6 is the missing pin, so the latch drops it: 0xff becomes 0xbf.
	EXPECT_EQ(m.cpu->m_port_latch[3], 0xbf);

	// the pins are read with the inputs as mask
	m.cpu->pins[0] = 0x00;
	m.cpu->reads.clear();
	// Inputs give 0x00 and the latch, now 0x33, gives 0x03 for the output nibble.
	EXPECT_EQ(m.peek(0x0000), 0x03);
	ASSERT_EQ(m.cpu->reads.size(), 1u);
	EXPECT_EQ(m.cpu->reads[0].mem_mask, 0xf0);

	// no side effects: the stored pins, no callback
	m.cpu->pins[0] = 0xff;
	// A fresh read of these pins would give 0xf3, so the 0x03 below can only come from the pins
	// stored by the previous read.
	m.cpu->reads.clear();
	m.running->disable_side_effects(true);
	EXPECT_EQ(m.peek(0x0000), 0x03);
	m.running->disable_side_effects(false);
	EXPECT_TRUE(m.cpu->reads.empty());

	// a reset makes every pin an input without calling the writes
	w.clear();
	// Port A's DDR falls from 0x0f to 0 here, a change that a register write would have to be
	// checked for.
	m.cpu->reset();
	for (unsigned p = 0; p < 4; p++)
		EXPECT_EQ(m.cpu->m_port_ddr[p], 0) << p;
	EXPECT_TRUE(w.empty());
}

TEST(m68hc05_ports, port_d_has_no_ddr_and_reads_its_pins)
{
	c8_machine m(idle_c8(), 0x2000, true);
	m.cpu->pins[3] = 0x12;
	// DDRs sit four addresses above their ports, so 0x0007 is port D's place. The write must leave
	// m_port_ddr[3] at 0, or the port read below would return latch bits instead of 0x12.
	m.poke(0x0007, 0xff);
	EXPECT_EQ(m.peek(0x0007), 0xff);
	EXPECT_EQ(m.cpu->m_port_ddr[3], 0);
	EXPECT_EQ(m.peek(0x0003), 0x12);
}

TEST(m68hc05_ports, port_bits_are_fixed_once_configured)
{
	c8_machine m(idle_c8(), 0x2000);
	// The machine's constructor has already configured and started the part, so even a well-formed
	// call must throw.
	EXPECT_EQ(fatal_text([&] { m.cpu->set_port_bits({ 1, 1, 1, 1 }); }), "Attempt to set physical port bits after configuration");
}

TEST(m68hc05_irq, port_interrupt_edge_sets_the_latch_only_while_the_pin_is_clear)
{
	{
		c8_machine m(idle_c8(), 0x2000, true);
		m.cpu->set_port_interrupt({ 0x01, 0, 0, 0 });
		// Bit 0 is the only enabled interrupt pin and is active low: 0xfe pulls it down.
		m.cpu->pins[0] = 0xfe;
		EXPECT_EQ(m.cpu->m_pending_interrupts, 0); // not seen until read
		m.peek(0x0000);
		EXPECT_EQ(m.cpu->m_irq_latch, 1);
		EXPECT_EQ(m.cpu->m_pending_interrupts, 0x0001);
	}
	{
		c8_machine m(idle_c8(), 0x2000, true);
		m.cpu->set_port_interrupt({ 0x01, 0, 0, 0 });
		m.cpu->execute_set_input(0, ASSERT_LINE);
		// Wipe what the asserted line has just set, so that anything found after the read would
		// have to come from the port edge.
		m.cpu->m_pending_interrupts = 0;
		m.cpu->m_irq_latch = 0;
		m.cpu->pins[0] = 0xfe;
		m.peek(0x0000);
		// The IRQ pin is already active, so the port going low adds no new edge.
		EXPECT_EQ(m.cpu->m_irq_latch, 0);
		EXPECT_EQ(m.cpu->m_pending_interrupts, 0);
	}
}

TEST(m68hc05_irq, a_held_irq_pin_interrupts_once)
{
	// CLI then a loop; the handler counts in RAM at 0x60
	auto image = code_at(0x2000, 0x0200, 0x1ffe, { CLI, 0x20, 0xfe });
	image[0x1ffa] = 0x03;
	image[0x1ffb] = 0x00;
	image[0x0300] = 0x3c; // INC 0x60
	image[0x0301] = 0x60;
	image[0x0302] = RTI;
	c8_machine m(image, 0x2000);
	m.poke(0x0060, 0);
	m.cpu->execute_set_input(0, ASSERT_LINE);
	// Asserting a line that is already asserted is no edge and must not latch a second request.
	m.cpu->execute_set_input(0, ASSERT_LINE);
	// 400 cycles leave room for many passes through the short handler, so a count of 1 shows that
	// the request was used up.
	m.run(400);
	EXPECT_EQ(m.peek(0x0060), 1);
	EXPECT_TRUE(m.cpu->m_irq_line_state);
}

TEST(m68hc05_irq, unknown_input_line_is_fatal)
{
	c8_machine m(idle_c8(), 0x2000);
	EXPECT_EQ(fatal_text([&] { m.cpu->execute_set_input(2, ASSERT_LINE); }), "m68hc05[:maincpu]: unknown input line 2");
}

TEST(m68hc05_irq, entry_costs_ten_cycles_that_advance_timer_and_watchdogs)
{
	c8_machine m(idle_c8(), 0x2000);
	m.cpu->m_cc = 0;
	m.cpu->m_pending_interrupts = 0x0001;
	m.cpu->m_icount = 100;
	// The watchdog counts need not start at zero, so the test compares differences.
	const std::uint32_t pcop = m.cpu->m_pcop_cnt, ncop = m.cpu->m_ncop_cnt;
	m.cpu->interrupt();
	EXPECT_EQ(m.cpu->m_icount, 90);
	// Ten cycles stay below the sixteen of one timer count, so all of them are still in the
	// prescaler.
	EXPECT_EQ(m.cpu->m_prescaler, 10);
	EXPECT_EQ(m.cpu->m_pcop_cnt, pcop + 10);
	EXPECT_EQ(m.cpu->m_ncop_cnt, ncop + 10);
	EXPECT_EQ(m.cpu->m_pc, 0x0300);
	EXPECT_EQ(m.cpu->m_cc & 0x08, 0x08);
}

TEST(m68hc05_irq, external_before_timer_and_nothing_with_i_set)
{
	c8_machine m(idle_c8(), 0x2000);
	m.cpu->m_pending_interrupts = 0x0003;
	m.cpu->m_cc = 0x08;
	m.cpu->m_icount = 100;
	const std::uint16_t pc = m.cpu->m_pc;
	m.cpu->interrupt();
	EXPECT_EQ(m.cpu->m_icount, 100);
	EXPECT_EQ(m.cpu->m_pc, pc);
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0x0003);

	m.cpu->m_cc = 0;
	m.cpu->interrupt();
	EXPECT_EQ(m.cpu->m_pc, 0x0300);
	// Taking the external interrupt removes its own bit and leaves the timer's.
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0x0002);
	// Interrupt entry has set I, so it must be cleared by hand before the next one can be taken.
	m.cpu->m_cc = 0;
	m.cpu->interrupt();
	EXPECT_EQ(m.cpu->m_pc, 0x0400);
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0x0002); // follows the timer flags
}

namespace {

// The vectors lie at the top of the masked address space. For mask 0x1fff, reset is at 0x1ffe,
// external at 0x1ffa and timer at 0x1ff8. A part whose ROM starts higher needs `base`: 0x7ffe -
// 0x7000 is offset 0x0ffe.
template <class Probe>
void check_vectors(std::uint32_t region, std::uint16_t base, std::uint16_t mask)
{
	// region offsets: the address less `base`
	std::vector<std::uint8_t> image(region, 0x9d);
	auto put = [&] (std::uint16_t address, std::uint16_t value) {
		image[address - base] = std::uint8_t(value >> 8);
		image[address - base + 1] = std::uint8_t(value);
	};
	// The targets are masked too, so they stay within the part's addresses: 0x1111 & 0x07ff =
	// 0x0111.
	put(mask & ~1u, 0x1111 & mask);
	put(mask & ~5u, 0x0222 & mask);
	put(mask & ~7u, 0x0333 & mask);
	machine<Probe> m(image, region);
	EXPECT_EQ(m.cpu->m_pc, 0x1111 & mask) << std::hex << mask;
	m.cpu->m_cc = 0;
	m.cpu->m_pending_interrupts = 0x0001;
	m.cpu->interrupt();
	EXPECT_EQ(m.cpu->m_pc, 0x0222 & mask) << std::hex << mask;
	m.cpu->m_cc = 0;
	m.cpu->m_pending_interrupts = 0x0002;
	m.cpu->interrupt();
	EXPECT_EQ(m.cpu->m_pc, 0x0333 & mask) << std::hex << mask;
}

} // anonymous namespace

TEST(m68hc05_irq, vectors_follow_the_vector_mask)
{
	check_vectors<c8_probe>(0x2000, 0, 0x1fff);
	check_vectors<j1a_probe>(0x800, 0, 0x07ff);
	check_vectors<l11_probe>(0x1000, 0x7000, 0x7fff);
}

TEST(m68hc05_clock, two_clocks_per_bus_cycle)
{
	c8_machine m(idle_c8(), 0x2000);
	EXPECT_EQ(m.cpu->execute_clocks_to_cycles(4'000'000), 2'000'000u);
	// An odd clock count rounds up: three clocks need two bus cycles.
	EXPECT_EQ(m.cpu->execute_clocks_to_cycles(3), 2u);
	EXPECT_EQ(m.cpu->execute_cycles_to_clocks(5), 10u);
}
