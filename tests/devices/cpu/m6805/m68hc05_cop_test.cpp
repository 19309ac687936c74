// The 68HC05 watchdogs: the programmable COP of the C8A with its rates and
// service sequence, the non-maskable COP of the EPROM parts, and the C8
// that never resets itself.
#include "devices/cpu/m6805/m68hc05_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using m68hc05test::c4a_probe;
using m68hc05test::c8_probe;
using m68hc05test::c8a_probe;
using m68hc05test::j1a_probe;
using m68hc05test::machine;

namespace {

// at 0x0200: INC 0x60 (counts starts), then `loop`, branching to itself
std::vector<std::uint8_t> counting(std::initializer_list<std::uint8_t> loop, std::uint8_t options = 0x00)
{
	std::vector<std::uint8_t> code{ 0x3c, 0x60 };
	code.insert(code.end(), loop);
	code.push_back(0x20);
	code.push_back(std::uint8_t(-int(loop.size()) - 2));
	std::vector<std::uint8_t> image(0x2000, 0x9d);
	for (std::size_t i = 0; i < code.size(); i++)
		image[0x200 + i] = code[i];
	image[0x1ffe] = 0x02;
	image[0x1fff] = 0x00;
	image[0x1ff0] = 0x00;
	image[0x1ff1] = options;
	return image;
}

template <class Probe>
unsigned starts_after(machine<Probe> &m, std::uint32_t cycles)
{
	// slices, so the watchdog's reset pulse lands as the scheduler does it
	for (std::uint32_t done = 0; done < cycles; done += 1000)
		m.slice(1000);
	return m.peek(0x0060);
}

} // anonymous namespace

TEST(m68hc05_pcop, rate_zero_expires_after_32768_cycles)
{
	machine<c8a_probe> m(counting({}), 0x2000);
	m.poke(0x001e, 0x04);
	m.cpu->burn_cycles(0x7fff);
	EXPECT_EQ(m.cpu->m_copcr & 0x10, 0);
	m.cpu->burn_cycles(1);
	EXPECT_EQ(m.cpu->m_copcr & 0x10, 0x10);
	m.slice(100); // the reset pulse takes effect
	EXPECT_EQ(m.peek(0x001e), 0x10);
	EXPECT_EQ(m.peek(0x001e), 0x00);
}

TEST(m68hc05_pcop, the_enable_is_set_only)
{
	machine<c8a_probe> m(counting({}), 0x2000);
	m.poke(0x001e, 0x07);
	m.poke(0x001e, 0x00);
	EXPECT_EQ(m.cpu->m_copcr, 0x04);
	m.cpu->reset();
	EXPECT_EQ(m.cpu->m_copcr, 0x00);
}

TEST(m68hc05_pcop, service_sequences)
{
	struct seq
	{
		std::vector<std::uint8_t> writes;
		std::uint32_t after;
	};
	const seq cases[] = {
		{ { 0x55, 0x12, 0xaa }, 0x2345 },
		{ { 0xaa }, 0x12345 },
		{ { 0x55, 0xaa }, 0x2345 },
		{ { 0x12, 0xaa }, 0x12345 },
	};
	for (const seq &c : cases)
	{
		machine<c8a_probe> m(counting({}), 0x2000);
		m.cpu->m_pcop_cnt = 0x12345;
		for (std::uint8_t v : c.writes)
			m.poke(0x001d, v);
		EXPECT_EQ(m.cpu->m_pcop_cnt, c.after) << c.writes.size();
	}
	// 0x55, 0xAA, 0xAA services once
	machine<c8a_probe> m(counting({}), 0x2000);
	m.cpu->m_pcop_cnt = 0x12345;
	m.poke(0x001d, 0x55);
	m.poke(0x001d, 0xaa);
	m.cpu->m_pcop_cnt = 0x1ffff;
	m.poke(0x001d, 0xaa);
	EXPECT_EQ(m.cpu->m_pcop_cnt, 0x1ffffu);
}

TEST(m68hc05_ncop, eprom_parts_reset_unless_serviced)
{
	// LDA #v; STA 0x1FF0 in the loop
	auto run = [] (std::uint8_t v, std::uint8_t options) {
		machine<c8a_probe> m(counting({ 0xa6, v, 0xc7, 0x1f, 0xf0 }, options), 0x2000);
		m.poke(0x0060, 0);
		m.cpu->reset();
		return starts_after(m, 131'000) * 100 + starts_after(m, 2'000) * 10 + starts_after(m, 134'000);
	};
	EXPECT_EQ(run(0x01, 0x01), 123u);  // resets every 131,072 cycles
	EXPECT_EQ(run(0x00, 0x01), 111u);  // serviced
	EXPECT_EQ(run(0x01, 0x00), 111u);  // not enabled
}

TEST(m68hc05_ncop, j1a_and_c4a_read_their_option_byte)
{
	{
		std::vector<std::uint8_t> image(0x800, 0x9d);
		image[0x7fe] = 0x03;
		image[0x7ff] = 0x00;
		image[0x7f1] = 0x01;
		machine<j1a_probe> m(image, 0x800);
		EXPECT_EQ(m.cpu->m_ncope, 1);
	}
	{
		machine<c4a_probe> m(counting({}, 0x01), 0x2000);
		EXPECT_EQ(m.cpu->m_ncope, 1);
	}
}

TEST(m68hc05_ncop, c8_never_resets_itself)
{
	machine<c8_probe> m(counting({}, 0x01), 0x2000);
	m.poke(0x0060, 0);
	m.cpu->reset();
	m.poke(0x001e, 0x04); // no COP registers here
	EXPECT_EQ(m.cpu->m_copcr, 0);
	EXPECT_EQ(m.cpu->m_ncope, 0);
	EXPECT_EQ(starts_after(m, 400'000), 1u);
}
