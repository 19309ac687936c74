// Assembled programs on the EG and the HD63705, checked against the same
// computation in C++, with the cycles they took checked against the table
// entries of the opcodes they ran; and save states taken in the middle.
#include "m6805_fixture.h"

#include "m6805asm/bubble.h"
#include "m6805asm/checksum.h"
#include "m6805asm/nest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using m6805test::eg_machine;
using m6805test::eg_rows;
using m6805test::hd_machine;
using m6805test::hd_rows;
using m6805test::row;

namespace {

// Runs instruction by instruction to `done`, adding the table entry of
// every opcode fetched; the run's own count and the burns must agree.
template <class Machine>
void run_traced(Machine &m, std::uint16_t done, unsigned cap = 2'000'000)
{
	std::uint64_t traced = 0, used = 0;
	const std::uint64_t burned_before = m.cpu->burned;
	const std::uint8_t *const cycles = m.cpu->m_params.cycles;
	unsigned steps = 0;
	while (m.cpu->m_pc != done && steps++ < cap)
	{
		traced += cycles[m.peek(m.cpu->m_pc)];
		used += std::uint64_t(m.run(1));
	}
	ASSERT_EQ(m.cpu->m_pc, done) << "no end within " << cap << " instructions";
	EXPECT_EQ(used, traced);
	EXPECT_EQ(m.cpu->burned - burned_before, traced);
	EXPECT_GT(traced, 0u);
}

std::uint16_t checksum_of(const std::uint8_t *image)
{
	std::uint16_t sum = 0;
	for (unsigned a = 0x0200; a < 0x0400; a++)
		sum = std::uint16_t(((sum << 1) | (sum >> 15)) + image[a]);
	return sum;
}

// The stack after `depth` calls into `rec`: the first pushes the return
// to `after`, the others the return to `ret`, wrapping as the core does.
struct stack_model
{
	std::vector<std::uint8_t> bytes;
	std::uint16_t s;
};

stack_model model_stack(const std::uint8_t *image, std::uint16_t mask, std::uint16_t floor, unsigned depth, std::uint16_t after,
		std::uint16_t ret)
{
	stack_model m{ std::vector<std::uint8_t>(image, image + mask + 1u), mask };
	auto push = [&] (std::uint8_t b) {
		m.bytes[m.s] = b;
		m.s--;
		if (m.s < floor)
			m.s = mask;
	};
	for (unsigned i = 0; i < depth; i++)
	{
		const std::uint16_t r = i ? ret : after;
		push(std::uint8_t(r));
		push(std::uint8_t(r >> 8));
	}
	return m;
}

template <class Machine>
void check_programs(std::vector<row> rows, std::uint16_t sp_mask, std::uint16_t sp_floor)
{
	{
		SCOPED_TRACE("checksum");
		Machine m(rows, m6805asm::checksum::image, m6805asm::checksum::image_size);
		run_traced(m, m6805asm::checksum::done);
		const std::uint16_t want = checksum_of(m6805asm::checksum::image);
		EXPECT_EQ((m.peek(m6805asm::checksum::sum_hi) << 8) | m.peek(m6805asm::checksum::sum_lo), want);
		EXPECT_EQ(m.peek(m6805asm::checksum::passes), 1);
	}
	{
		SCOPED_TRACE("bubble");
		Machine m(rows, m6805asm::bubble::image, m6805asm::bubble::image_size);
		run_traced(m, m6805asm::bubble::done);
		std::vector<std::uint8_t> want(m6805asm::bubble::image + m6805asm::bubble::table,
				m6805asm::bubble::image + m6805asm::bubble::table + m6805asm::bubble::count);
		std::sort(want.begin(), want.end());
		std::vector<std::uint8_t> got;
		for (unsigned i = 0; i < m6805asm::bubble::count; i++)
			got.push_back(m.peek(std::uint16_t(m6805asm::bubble::buffer + i)));
		EXPECT_EQ(got, want);
	}
	for (unsigned depth : { 20u, 40u, 70u })
	{
		SCOPED_TRACE(depth);
		Machine m(rows, m6805asm::nest::image, m6805asm::nest::image_size);
		m.poke(m6805asm::nest::depth, std::uint8_t(depth));
		ASSERT_TRUE(m.run_to(m6805asm::nest::deep));
		const stack_model model = model_stack(m6805asm::nest::image, sp_mask, sp_floor, depth, m6805asm::nest::after, m6805asm::nest::ret);
		EXPECT_EQ(m.cpu->m_s, model.s);
		for (unsigned a = sp_floor; a <= sp_mask; a++)
			EXPECT_EQ(m.peek(std::uint16_t(a)), model.bytes[a]) << "stack byte " << a;
		run_traced(m, m6805asm::nest::done);
		// the first return address survives only when nothing wrapped over it
		const bool wrapped = 2 * depth > unsigned(sp_mask - sp_floor + 1);
		EXPECT_EQ(m.peek(m6805asm::nest::how), wrapped ? 2 : 1);
		EXPECT_EQ(m.peek(m6805asm::nest::calls), depth);
		EXPECT_EQ(m.peek(m6805asm::nest::rets), wrapped ? depth : depth - 1);
	}
}

} // anonymous namespace

TEST(m6805_programs, on_the_eg)
{
	check_programs<eg_machine>(eg_rows(), 0x00ff, 0x00c0);
}

TEST(m6805_programs, on_the_hd63705)
{
	check_programs<hd_machine>(hd_rows(), 0x017f, 0x0100);
}

// ---------------------------------------------------------------------------
// save states

template <class Machine>
void check_resume(std::vector<row> rows)
{
	Machine m(rows, m6805asm::bubble::image, m6805asm::bubble::image_size);
	m.run(1500);
	m.cpu->m_ea = 0x1234;
	const std::vector<std::uint8_t> state = m.save();
	const int more = 2000;
	m.run(more);
	struct snapshot
	{
		std::uint8_t a, x, cc;
		std::uint16_t s, pc, ea;
		std::vector<std::uint8_t> ram;
		bool operator==(const snapshot &) const = default;
	};
	auto snap = [&m] {
		snapshot s{ m.cpu->m_a, m.cpu->m_x, m.cpu->m_cc, m.cpu->m_s, m.cpu->m_pc, m.cpu->m_ea, {} };
		for (unsigned a = 0; a < 0x100; a++)
			s.ram.push_back(m.peek(std::uint16_t(a)));
		return s;
	};
	const snapshot unbroken = snap();
	// scribble, then load the state and run as far
	for (unsigned a = 0x40; a < 0x60; a++)
		m.poke(std::uint16_t(a), 0xee);
	m.cpu->m_a = 0x99;
	m.cpu->m_pc = 0x0000;
	ASSERT_TRUE(m.load(state));
	m.run(more);
	EXPECT_TRUE(snap() == unbroken);
}

TEST(m6805_state_files, resume_equals_an_unbroken_run)
{
	check_resume<eg_machine>(eg_rows());
	check_resume<hd_machine>(hd_rows());
}

TEST(m6805_state_files, loaded_requests_are_reduced_to_the_part)
{
	struct part_case { bool eg; std::uint16_t pending; };
	for (const part_case &c : { part_case{ true, 0x0107 }, part_case{ false, 0x01ff } })
	{
		SCOPED_TRACE(c.eg ? "EG" : "HD63705");
		auto body = [&c] (auto &m) {
			m.cpu->m_s = 0xffff;
			m.cpu->m_pending_interrupts = 0xffff;
			m.cpu->m_irq_state[3] = -7;
			m.cpu->m_nmi_state = 0x12345;
			m.cpu->m_cc = 0;
			const std::vector<std::uint8_t> state = m.save();
			m.cpu->reset();
			ASSERT_TRUE(m.load(state));
			EXPECT_EQ(m.cpu->m_pending_interrupts, c.pending);
			EXPECT_EQ(m.cpu->m_s, 0xffff);
			// runs clean: every request is taken or blocked, the stack stays in range
			m.run(5000);
			EXPECT_GE(m.cpu->m_s, m.cpu->m_params.sp_floor);
			EXPECT_LE(m.cpu->m_s, m.cpu->m_params.sp_mask);
		};
		if (c.eg)
		{
			eg_machine m(eg_rows(), m6805asm::checksum::image, m6805asm::checksum::image_size);
			body(m);
		}
		else
		{
			hd_machine m(hd_rows(), m6805asm::checksum::image, m6805asm::checksum::image_size);
			body(m);
		}
	}
}
