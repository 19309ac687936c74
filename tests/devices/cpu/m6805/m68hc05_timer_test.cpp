// The 68HC05 timer: counting by 16 bus cycles, the buffered low bytes,
// the two-step flag clearing, compare with its inhibit and pin, capture,
// the control register and what a reset keeps.
#include "devices/cpu/m6805/m68hc05_machine.h"

#include <gtest/gtest.h>

using m68hc05test::c8_probe;
using m68hc05test::code_at;
using m68hc05test::machine;

namespace {

constexpr std::uint8_t ICF = 0x80, OCF = 0x40, TOF = 0x20;

struct timer : ::testing::Test
{
	timer() : m(code_at(0x2000, 0x0200, 0x1ffe, { 0x20, 0xfe }), 0x2000, true) {}
	c8_probe &cpu() { return *m.cpu; }
	machine<c8_probe> m;
};

TEST_F(timer, counts_once_per_sixteen_bus_cycles)
{
	EXPECT_EQ(cpu().m_counter, 0xfffc);
	EXPECT_EQ(m.peek(0x18), 0xff);
	cpu().burn_cycles(63);
	EXPECT_EQ(cpu().m_tsr & TOF, 0);
	cpu().burn_cycles(1);
	EXPECT_EQ(cpu().m_tsr & TOF, TOF);
	EXPECT_EQ(cpu().m_counter, 0x0000);

	cpu().m_prescaler = 0;
	const std::uint16_t c = cpu().m_counter;
	cpu().burn_cycles(5);
	EXPECT_EQ(cpu().m_counter, c);
	cpu().burn_cycles(11);
	EXPECT_EQ(cpu().m_counter, c + 1);
	EXPECT_EQ(cpu().m_prescaler, 0);
	cpu().burn_cycles(15);
	EXPECT_EQ(cpu().m_counter, c + 1);
}

TEST_F(timer, low_byte_comes_from_the_high_byte_moment)
{
	EXPECT_EQ(m.peek(0x19), 0xfc); // no high-byte read yet
	cpu().m_counter = 0x1234;
	EXPECT_EQ(m.peek(0x18), 0x12);
	cpu().m_counter = 0x1256;
	EXPECT_EQ(m.peek(0x18), 0x12); // keeps the first buffer
	EXPECT_EQ(m.peek(0x19), 0x34);
	EXPECT_EQ(m.peek(0x19), 0x34); // the last buffer
	EXPECT_EQ(m.peek(0x1a), 0x12); // the alternate register buffers apart
	cpu().m_counter = 0x1299;
	EXPECT_EQ(m.peek(0x1b), 0x56);
}

TEST_F(timer, overflow_flag_clears_after_a_status_read_and_the_low_byte)
{
	cpu().m_ocr = 0x8000; // no compare on the wrap
	cpu().burn_cycles(64);
	ASSERT_EQ(cpu().m_tsr & TOF, TOF);
	m.peek(0x19);
	EXPECT_EQ(cpu().m_tsr & TOF, TOF);
	EXPECT_EQ(m.peek(0x13) & TOF, TOF);
	m.peek(0x1b);
	EXPECT_EQ(cpu().m_tsr & TOF, TOF);
	m.peek(0x19);
	EXPECT_EQ(cpu().m_tsr & TOF, 0);

	// a flag set after the status read survives the clearing access
	cpu().m_ocr = cpu().m_counter + 1;
	m.peek(0x13);
	cpu().burn_cycles(16);
	ASSERT_EQ(cpu().m_tsr & OCF, OCF);
	m.peek(0x17);
	EXPECT_EQ(cpu().m_tsr & OCF, OCF);
}

TEST_F(timer, compare_is_inhibited_between_the_two_writes)
{
	cpu().m_counter = 0x1000;
	cpu().m_ocr = 0x1001;
	m.poke(0x16, 0x10);
	cpu().burn_cycles(16);
	EXPECT_EQ(cpu().m_tsr & OCF, 0);
	m.poke(0x17, 0x02);
	EXPECT_EQ(cpu().m_ocr, 0x1002);
	cpu().burn_cycles(16);
	EXPECT_EQ(cpu().m_tsr & OCF, OCF);
}

TEST_F(timer, compare_pin_gets_the_output_level_at_every_match)
{
	m.poke(0x12, 0x01);
	cpu().m_ocr = 0x2000;
	cpu().m_counter = 0x1fff;
	cpu().burn_cycles(16);
	cpu().m_counter = 0x1fff;
	cpu().burn_cycles(16);
	ASSERT_EQ(cpu().compares.size(), 2u);
	EXPECT_EQ(cpu().compares[0], 1);
	EXPECT_EQ(cpu().compares[1], 1);
	cpu().burn_cycles(16); // past it: no match
	EXPECT_EQ(cpu().compares.size(), 2u);
}

TEST_F(timer, compare_at_zero_matches_on_the_wrap)
{
	cpu().m_ocr = 0x0000;
	cpu().m_counter = 0xffff;
	cpu().burn_cycles(16);
	EXPECT_EQ(cpu().m_counter, 0x0000);
	EXPECT_EQ(cpu().m_tsr & (OCF | TOF), OCF | TOF);
}

TEST_F(timer, capture_on_the_chosen_edge_unless_inhibited)
{
	m.poke(0x12, 0x02); // rising edge
	cpu().m_counter = 0x4321;
	cpu().execute_set_input(1, ASSERT_LINE);
	EXPECT_EQ(cpu().m_icr, 0x4321);
	EXPECT_EQ(cpu().m_tsr & ICF, ICF);
	cpu().m_tsr = 0;
	cpu().m_counter = 0x5555;
	cpu().execute_set_input(1, CLEAR_LINE);
	EXPECT_EQ(cpu().m_tsr & ICF, 0);
	EXPECT_EQ(cpu().m_icr, 0x4321);

	EXPECT_EQ(m.peek(0x14), 0x43);
	cpu().execute_set_input(1, ASSERT_LINE); // lost
	EXPECT_EQ(cpu().m_icr, 0x4321);
	EXPECT_EQ(m.peek(0x15), 0x21);
	cpu().execute_set_input(1, CLEAR_LINE);
	cpu().execute_set_input(1, ASSERT_LINE);
	EXPECT_EQ(cpu().m_icr, 0x5555);
}

TEST_F(timer, control_register_raises_and_withdraws_the_request)
{
	m.poke(0x12, 0xff);
	EXPECT_EQ(cpu().m_tcr, 0xe3);
	EXPECT_EQ(m.peek(0x12), 0xe3);
	m.poke(0x12, 0x00);
	cpu().m_tsr = OCF;
	m.poke(0x12, 0x40);
	EXPECT_EQ(cpu().m_pending_interrupts & 2, 2);
	m.poke(0x12, 0x20);
	EXPECT_EQ(cpu().m_pending_interrupts & 2, 0);

	// a reset keeps the flags and registers, drops the enables
	m.poke(0x12, 0x42);
	cpu().m_icr = 0x1111;
	cpu().m_ocr = 0x2222;
	cpu().reset();
	EXPECT_EQ(cpu().m_tcr, 0x02);
	EXPECT_EQ(cpu().m_tsr, OCF);
	EXPECT_EQ(cpu().m_icr, 0x1111);
	EXPECT_EQ(cpu().m_ocr, 0x2222);
	EXPECT_EQ(cpu().m_pending_interrupts, 0);
	cpu().burn_cycles(64);
	EXPECT_EQ(cpu().m_pending_interrupts, 0);
}

TEST_F(timer, a_program_copying_the_counter_sees_one_count_per_sixteen_cycles)
{
	// LDA 0x18; LDA 0x19 ... the counter advances by cycles / 16
	m.run(16 * 100);
	const std::uint16_t first = cpu().m_counter;
	m.run(16 * 1000);
	EXPECT_NEAR(double(std::uint16_t(cpu().m_counter - first)), 1000.0, 1.0);
}

} // anonymous namespace
