// The core and its two parts: reset, the records, the state entries and
// flags text, interrupt entry and the input lines, the stack, the run loop
// and the clock ratio.
#include "m6805_fixture.h"
#include "m6805_test_helpers.h"

#include "emu/emu_exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using m6805test::CLI;
using m6805test::core_machine;
using m6805test::eg_code;
using m6805test::eg_machine;
using m6805test::eg_rows;
using m6805test::fatal_text;
using m6805test::hd_code;
using m6805test::hd_machine;
using m6805test::hd_rows;
using m6805test::NOP;
using m6805test::RTI;
using m6805test::set_word;
using m6805test::SWI;

TEST(m6805_records, parts_are_registered_with_their_names)
{
	EXPECT_STREQ(M68HC05EG.shortname(), "m68hc05eg");
	EXPECT_STREQ(M68HC05EG.fullname(), "Motorola MC68HC05EG");
	EXPECT_STREQ(M68HC05EG.source(), "src/devices/cpu/m6805/m6805");
	EXPECT_STREQ(HD63705.shortname(), "hd63705");
	EXPECT_STREQ(HD63705.fullname(), "Hitachi HD63705");
	EXPECT_STREQ(HD63705.source(), "src/devices/cpu/m6805/m6805");
	EXPECT_EQ(M68HC05EG.unemulated_features(), device_feature::NONE);
	EXPECT_EQ(HD63705.imperfect_features(), device_feature::NONE);
	bool eg = false, hd = false;
	// Compares addresses, not names, so the loop passes only when these very objects are in the
	// registry. A separate record with the same strings would not count.
	for (const auto &type : registered_device_types)
	{
		eg = eg || (&type == &M68HC05EG);
		hd = hd || (&type == &HD63705);
	}
	EXPECT_TRUE(eg);
	EXPECT_TRUE(hd);
}

TEST(m6805_reset, registers_and_vectors)
{
	{
		auto image = eg_code({ NOP });
		// Replaces the reset vector that eg_code pointed at 0x0100, so a PC of 0x1234 can only
		// come from reading this big-endian word: 0x12 at 0x1FFE, 0x34 at 0x1FFF.
		set_word(image, 0x1ffe, 0x1234);
		eg_machine m(eg_rows(), image);
		EXPECT_EQ(m.cpu->m_cc, 0x08);
		EXPECT_EQ(m.cpu->m_a, 0);
		EXPECT_EQ(m.cpu->m_x, 0);
		EXPECT_EQ(m.cpu->m_pending_interrupts, 0);
		EXPECT_EQ(m.cpu->m_s, 0x00ff);
		EXPECT_EQ(m.cpu->m_pc, 0x1234);
		EXPECT_EQ(m.cpu->execute_min_cycles(), 2u);
		EXPECT_EQ(m.cpu->execute_max_cycles(), 11u);
		// Nine lines, 0 to 8, which matches the nine saved m_irq_state entries checked further
		// down.
		EXPECT_EQ(m.cpu->execute_input_lines(), 9u);
	}
	{
		// the word at 0x1FFE is the reset vector, not the one at 0xFFFE
		auto image = hd_code({ NOP });
		set_word(image, 0x1ffe, 0x0345);
		set_word(image, 0xfffe, 0x2222);
		hd_machine m(hd_rows(), image);
		EXPECT_EQ(m.cpu->m_cc, 0x08);
		// S starts at the top of the part's stack range: 0x017F here, 0x00FF on the EG.
		EXPECT_EQ(m.cpu->m_s, 0x017f);
		EXPECT_EQ(m.cpu->m_pc, 0x0345);
		EXPECT_EQ(m.cpu->execute_min_cycles(), 2u);
		EXPECT_EQ(m.cpu->execute_max_cycles(), 11u);
	}
	{
		// the bare core: the vector mask with bit 0 cleared
		auto image = eg_code({ NOP });
		set_word(image, 0x1ffe, 0x0777);
		core_machine m(eg_rows(), image);
		EXPECT_EQ(m.cpu->m_pc, 0x0777);
		EXPECT_EQ(m.cpu->m_s, 0x00ff);
	}
}

TEST(m6805_reset, reset_keeps_line_states_and_clears_requests)
{
	eg_machine m(eg_rows(), eg_code({ NOP }));
	// The assert sets both the line state and a pending bit. Reset drops the pending bit but keeps
	// the state, and the checks below tell the two apart.
	m.cpu->execute_set_input(0, ASSERT_LINE);
	m.cpu->m_a = 0x55;
	m.cpu->reset();
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0);
	EXPECT_EQ(m.cpu->m_irq_state[0], ASSERT_LINE);
	EXPECT_EQ(m.cpu->m_a, 0);
	// the line is still seen as raised: raising it again latches nothing
	m.cpu->execute_set_input(0, ASSERT_LINE);
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0);
}

TEST(m6805_state, entries_and_flags_text)
{
	hd_machine m(hd_rows(), hd_code({ NOP }));
	m.cpu->m_a = 0x12;
	m.cpu->m_x = 0x34;
	EXPECT_EQ(m.state(m6805_base_device::M6805_A), 0x12u);
	EXPECT_EQ(m.state(m6805_base_device::M6805_X), 0x34u);
	// hd_code places its bytes at 0x0200 and points the reset vector there, so all three PC
	// entries start at that address.
	EXPECT_EQ(m.state(m6805_base_device::M6805_PC), 0x0200u);
	EXPECT_EQ(m.state(m6805_base_device::STATE_GENPC), 0x0200u);
	EXPECT_EQ(m.state(m6805_base_device::STATE_GENPCBASE), 0x0200u);
	// S shows two hex digits
	EXPECT_EQ(m.state_text(m6805_base_device::M6805_S), "7F");
	EXPECT_EQ(m.state_text(m6805_base_device::M6805_PC), "0200");

	const auto &entries = m.cpu->state_entries();
	ASSERT_EQ(entries.size(), 8u);
	// The generic entries have negative indices and come first. The part's own registers follow in
	// neither index nor symbol order, so moving a registration changes this list.
	const int order[] = { -1, -2, -3, 4, 1, 2, 5, 3 };
	const char *const symbols[] = { "GENPC", "CURPC", "CURFLAGS", "A", "PC", "S", "X", "CC" };
	for (std::size_t i = 0; i < 8; i++)
	{
		EXPECT_EQ(entries[i]->index(), order[i]);
		EXPECT_STREQ(entries[i]->symbol(), symbols[i]);
	}
	EXPECT_TRUE(entries[2]->flags() & device_state_entry::DSF_CUSTOM_STRING);
	EXPECT_TRUE(entries[2]->flags() & device_state_entry::DSF_IMPORT);
	EXPECT_TRUE(entries[2]->flags() & device_state_entry::DSF_EXPORT);

	struct flags_case { std::uint8_t cc; const char *text; };
	// One character for each bit, bit 7 leftmost: a clear bit gives a dot, a set bit 5 to 7 gives
	// '?', and bits 4 to 0 give H, I, N, Z, C. For 0x41, bit 6 puts '?' second and bit 0 puts C
	// last.
	const flags_case cases[] = { { 0x08, "....I..." }, { 0xe0, "???....." }, { 0x1f, "...HINZC" }, { 0x00, "........" }, { 0x41, ".?.....C" } };
	for (const flags_case &c : cases)
	{
		m.cpu->m_cc = c.cc;
		EXPECT_EQ(m.state_text(m6805_base_device::STATE_GENFLAGS), c.text) << int(c.cc);
	}
	// other entries keep their own text
	m.cpu->m_cc = 0x1f;
	EXPECT_EQ(m.state_text(m6805_base_device::M6805_CC), "1F");
}

TEST(m6805_state, saved_items_in_order)
{
	eg_machine m(eg_rows(), eg_code({ NOP }));
	std::vector<std::string> names;
	for (const auto &e : m.running->save().entries())
		if (e.device == m.cpu && (e.name == "EA" || e.name == "A" || e.name == "PC" || e.name == "S" || e.name == "X" || e.name == "CC" ||
				e.name == "m_pending_interrupts" || e.name == "m_irq_state" || e.name == "m_nmi_state"))
			names.push_back(e.name + ":" + std::to_string(e.valsize) + "x" + std::to_string(e.valcount));
	// Sorting frees the check from the order of registration. Byte order puts the capitals ahead
	// of "m_", which is why the expected list begins with A. The text after the colon is element
	// size by count, so m_irq_state is nine values of four bytes.
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{ "A:1x1", "CC:1x1", "EA:2x1", "PC:2x1", "S:2x1", "X:1x1", "m_irq_state:4x9",
			"m_nmi_state:4x1", "m_pending_interrupts:2x1" }));
}

// ---------------------------------------------------------------------------
// interrupts

TEST(m6805_interrupts, masked_request_is_taken_after_cli_even_if_cleared)
{
	auto image = eg_code({ NOP, NOP, CLI, NOP, NOP });
	set_word(image, 0x1ffa, 0x0180);
	image[0x0180] = NOP;
	eg_machine m(eg_rows(), image);
	// The request is latched on the raise and outlives the line, so the clear that follows leaves
	// bit 0 pending.
	m.cpu->execute_set_input(0, ASSERT_LINE);
	m.cpu->execute_set_input(0, CLEAR_LINE);
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0x0001);
	m.run(1);
	m.run(1);
	EXPECT_EQ(m.cpu->m_pc, 0x0102);
	m.run(1); // cli
	EXPECT_EQ(m.cpu->m_pc, 0x0103);
	// Requests are looked at before an instruction, so the one CLI unblocked is entered only on
	// this step. Entry costs 11 cycles and the handler's NOP 2, all charged to the same run.
	const int used = m.run(1); // entry, then the handler's first instruction
	EXPECT_EQ(used, 11 + 2);
	EXPECT_EQ(m.cpu->m_pc, 0x0181);
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0);
	EXPECT_TRUE(m.cpu->m_cc & m6805_base_device::IFLAG);
	// the stacked CC has I clear, as it was
	EXPECT_EQ(m.peek(0xfb), 0x00);
}

TEST(m6805_interrupts, masked_request_is_taken_after_rti)
{
	auto image = eg_code({ SWI, NOP });
	set_word(image, 0x1ffc, 0x0180); // SWI
	set_word(image, 0x1ffa, 0x01a0); // line 0
	image[0x0180] = RTI;
	image[0x01a0] = NOP;
	eg_machine m(eg_rows(), image);
	m.cpu->m_cc = 0x00;
	m.run(1); // swi: I set
	EXPECT_EQ(m.cpu->m_pc, 0x0180);
	m.cpu->execute_set_input(0, ASSERT_LINE);
	m.run(1); // blocked, then rti restores I clear
	EXPECT_EQ(m.cpu->m_pc, 0x0101);
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0x0001);
	m.run(1);
	EXPECT_EQ(m.cpu->m_pc, 0x01a1);
}

TEST(m6805_interrupts, raising_a_raised_line_latches_nothing)
{
	eg_machine m(eg_rows(), eg_code({ NOP }));
	m.cpu->execute_set_input(1, ASSERT_LINE);
	// Drops the request by hand while the line state stays raised, so a latch made by the next
	// assert would show.
	m.cpu->m_pending_interrupts = 0;
	m.cpu->execute_set_input(1, ASSERT_LINE);
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0);
	m.cpu->execute_set_input(1, CLEAR_LINE);
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0);
	// Only the change from clear to raised latches: after the clear above, this assert sets bit 1,
	// which is 0x0002.
	m.cpu->execute_set_input(1, ASSERT_LINE);
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0x0002);
}

TEST(m6805_interrupts, non_maskable_line_8_through_0x1ffc_first)
{
	// core and EG: line 8 is the non-maskable request
	for (int pass = 0; pass < 2; pass++)
	{
		auto image = eg_code({ NOP, NOP });
		set_word(image, 0x1ffc, 0x0180);
		set_word(image, 0x1ffa, 0x01a0);
		image[0x0180] = NOP;
		// A generic lambda, because the two machines are different types that must pass the same
		// checks.
		auto check = [] (auto &m) {
			m.cpu->m_a = 0xaa;
			m.cpu->m_x = 0xbb;
			m.cpu->execute_set_input(0, ASSERT_LINE);
			m.cpu->execute_set_input(8, ASSERT_LINE);
			EXPECT_EQ(m.cpu->m_pending_interrupts, 0x0101);
			const int used = m.run(1);
			EXPECT_EQ(used, 11 + 2);
			EXPECT_EQ(m.cpu->m_pc, 0x0181);
			EXPECT_EQ(m.cpu->m_pending_interrupts, 0x0001);
			// pushed PC low, PC high, X, A, CC (with I as it was)
			EXPECT_EQ(m.peek(0xff), 0x00);
			EXPECT_EQ(m.peek(0xfe), 0x01);
			EXPECT_EQ(m.peek(0xfd), 0xbb);
			EXPECT_EQ(m.peek(0xfc), 0xaa);
			EXPECT_EQ(m.peek(0xfb), 0x08);
			// Five pushes from 0xFF leave S at 0xFA, the next free byte, because a push stores
			// first and then counts down.
			EXPECT_EQ(m.cpu->m_s, 0xfa);
			// Entry and instruction are burned separately, so a merged charge of 13 would fail
			// here even though the total agrees.
			EXPECT_EQ(m.cpu->burns, (std::vector<unsigned>{ 11, 2 }));
		};
		if (pass == 0)
		{
			eg_machine m(eg_rows(), image);
			check(m);
		}
		else
		{
			core_machine m(eg_rows(), image);
			check(m);
		}
	}
}

TEST(m6805_interrupts, blocked_request_costs_nothing)
{
	eg_machine m(eg_rows(), eg_code({ NOP }));
	m.cpu->execute_set_input(2, ASSERT_LINE);
	// Two cycles are the NOP alone. The blocked request adds no burn, pushes nothing and stays
	// pending.
	EXPECT_EQ(m.run(1), 2);
	EXPECT_EQ(m.cpu->burns, (std::vector<unsigned>{ 2 }));
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0x0004);
	EXPECT_EQ(m.cpu->m_s, 0xff);
}

TEST(m6805_interrupts, eg_vectors_and_order)
{
	auto image = eg_code({ NOP, SWI });
	set_word(image, 0x1ffa, 0x0180);
	set_word(image, 0x1ff8, 0x0190);
	set_word(image, 0x1ff6, 0x01a0);
	set_word(image, 0x1ffc, 0x01b0);
	// Entry sets I, so each handler opens with CLI to let the next pending line in on the
	// following step.
	for (std::uint16_t a : { 0x0180, 0x0190, 0x01a0 })
	{
		image[a] = CLI;
		image[a + 1u] = NOP;
	}
	image[0x01b0] = NOP;
	eg_machine m(eg_rows(), image);
	m.cpu->m_cc = 0;
	// Raised in the opposite order to the one expected, so the result shows priority and not order
	// of arrival.
	m.cpu->execute_set_input(1, ASSERT_LINE);
	m.cpu->execute_set_input(0, ASSERT_LINE);
	m.run(1);
	EXPECT_EQ(m.cpu->m_pc, 0x0181); // line 0 first
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0x0002);
	m.run(1); // the handler's cli lets line 1 in
	EXPECT_EQ(m.cpu->m_pc, 0x0191);
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0);
	m.run(1);
	m.cpu->execute_set_input(2, ASSERT_LINE);
	m.run(1);
	EXPECT_EQ(m.cpu->m_pc, 0x01a1);

	// SWI reads 0x1FFC
	eg_machine s(eg_rows(), image);
	s.run(1);
	s.run(1);
	EXPECT_EQ(s.cpu->m_pc, 0x01b0);
}

TEST(m6805_interrupts, lines_without_a_latch_are_ignored)
{
	// EG: lines 3 to 7 have no vector; the core and the EG have no line 64
	eg_machine m(eg_rows(), eg_code({ NOP }));
	// Negative numbers and those past 8 have no slot in the nine-entry state array, so they must
	// be turned away before any indexing.
	for (int line : { 3, 4, 5, 6, 7, 9, 63, 64, 65, 100, -1 })
		m.cpu->execute_set_input(line, ASSERT_LINE);
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0);
	core_machine c(eg_rows(), eg_code({ NOP }));
	for (int line : { 9, 64, 1000, -5 })
		c.cpu->execute_set_input(line, ASSERT_LINE);
	EXPECT_EQ(c.cpu->m_pending_interrupts, 0);
	c.cpu->execute_set_input(5, ASSERT_LINE);
	EXPECT_EQ(c.cpu->m_pending_interrupts, 0x0020);
}

TEST(m6805_interrupts, hd63705_priority_nmi_and_lines)
{
	auto image = hd_code({ NOP, NOP, NOP, NOP });
	const std::uint16_t vectors[8] = { 0x1ff8, 0x1fec, 0x1ff6, 0x1ff4, 0x1ff2, 0x1ff0, 0x1fee, 0x1fea };
	for (int line = 0; line < 8; line++)
	{
		const std::uint16_t handler = std::uint16_t(0x0300 + line * 0x10);
		set_word(image, vectors[line], handler);
		image[handler] = CLI;
		image[handler + 1u] = NOP;
	}
	set_word(image, 0x1ffc, 0x0400);
	image[0x0400] = NOP;
	hd_machine m(hd_rows(), image);
	m.cpu->m_cc = 0;
	for (int line : { 2, 7, 1 })
		m.cpu->execute_set_input(line, ASSERT_LINE);
	std::vector<int> taken;
	for (int i = 0; i < 6; i++)
	{
		m.run(1);
		// Right after a handler's CLI the low digit of PC is 1, so each entry is counted once:
		// 0x0371 gives 7. Later steps inside the last handler end on other digits and are skipped.
		if (m.cpu->m_pc >= 0x0300 && m.cpu->m_pc < 0x0380 && (m.cpu->m_pc & 0x0f) == 1)
			taken.push_back((m.cpu->m_pc - 0x0300) / 0x10);
	}
	EXPECT_EQ(taken, (std::vector<int>{ 1, 7, 2 }));

	// line 8 is nothing here; line 64 is the non-maskable input
	hd_machine n(hd_rows(), image);
	n.cpu->execute_set_input(8, ASSERT_LINE);
	EXPECT_EQ(n.cpu->m_pending_interrupts, 0);
	n.cpu->execute_set_input(0, ASSERT_LINE);
	n.set_line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(n.cpu->m_pending_interrupts, 0x0101);
	EXPECT_EQ(n.cpu->m_nmi_state, ASSERT_LINE);
	n.run(1);
	EXPECT_EQ(n.cpu->m_pc, 0x0401);
	// asserting again latches nothing; clear-then-assert latches again
	n.set_line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(n.cpu->m_pending_interrupts, 0x0001);
	n.set_line(INPUT_LINE_NMI, CLEAR_LINE);
	n.set_line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(n.cpu->m_pending_interrupts, 0x0101);
}

TEST(m6805_interrupts, hd63705_swi_bil_and_pulses)
{
	// swi; bil +2 (taken over the next bil when NMI is low/asserted); bih
	auto image = hd_code({ SWI });
	// SWI goes through 0x1FFA on this part, while the EG uses 0x1FFC.
	set_word(image, 0x1ffa, 0x0300);
	image[0x0300] = 0x2e; // bil
	image[0x0301] = 0x10;
	hd_machine m(hd_rows(), image);
	m.run(1);
	EXPECT_EQ(m.cpu->m_pc, 0x0300);
	m.run(1); // NMI state clear: bil not taken
	EXPECT_EQ(m.cpu->m_pc, 0x0302);
	m.cpu->m_pc = 0x0300;
	// Written straight to the state, so no request is latched. Going through the input line would
	// enter the NMI handler instead of running BIL. Taken, the branch goes to 0x0302 + 0x10 =
	// 0x0312.
	m.cpu->m_nmi_state = ASSERT_LINE;
	m.run(1);
	EXPECT_EQ(m.cpu->m_pc, 0x0312);
	// line 0 does not feed BIL on this part
	m.cpu->m_pc = 0x0300;
	m.cpu->m_nmi_state = CLEAR_LINE;
	m.cpu->m_irq_state[0] = ASSERT_LINE;
	m.run(1);
	EXPECT_EQ(m.cpu->m_pc, 0x0302);

	// zero-width pulses: line 64 and the reset line only
	EXPECT_EQ(fatal_text([&] { m.cpu->pulse_input_line(0, attotime::zero); }),
			"device ':maincpu': zero-width pulse is not allowed for input line 0\n");
	EXPECT_EQ(fatal_text([&] { m.cpu->pulse_input_line(8, attotime::zero); }),
			"device ':maincpu': zero-width pulse is not allowed for input line 8\n");
	EXPECT_EQ(fatal_text([&] { m.cpu->pulse_input_line(INPUT_LINE_NMI, attotime::zero); }), "(no error)");
	EXPECT_EQ(fatal_text([&] { m.cpu->pulse_input_line(INPUT_LINE_RESET, attotime::zero); }), "(no error)");
	EXPECT_TRUE(m.cpu->execute_input_edge_triggered(INPUT_LINE_NMI));
	EXPECT_FALSE(m.cpu->execute_input_edge_triggered(0));

	// the EG takes a zero-width pulse on any line, and BIL follows line 0
	eg_machine e(eg_rows(), eg_code({ 0x2e, 0x10 }));
	EXPECT_EQ(fatal_text([&] { e.cpu->pulse_input_line(0, attotime::zero); }), "(no error)");
	e.running->scheduler().timeslice();
	EXPECT_EQ(e.cpu->m_pending_interrupts, 0x0001);
	e.cpu->m_irq_state[0] = ASSERT_LINE;
	e.run(1);
	EXPECT_EQ(e.cpu->m_pc, 0x0112);
}

TEST(m6805_interrupts, held_line_is_cleared_by_the_acknowledge)
{
	auto image = eg_code({ NOP, NOP });
	set_word(image, 0x1ffa, 0x0180);
	image[0x0180] = NOP;
	eg_machine m(eg_rows(), image);
	m.cpu->m_cc = 0;
	// Uses the machine's set_line because a hold lasts until the acknowledge at entry. Afterwards
	// both the device's input state and the core's own copy must read clear.
	m.set_line(0, HOLD_LINE);
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0x0001);
	m.run(1);
	EXPECT_EQ(m.cpu->m_pc, 0x0181);
	EXPECT_EQ(m.cpu->input_state(0), CLEAR_LINE);
	EXPECT_EQ(m.cpu->m_irq_state[0], CLEAR_LINE);
}

// ---------------------------------------------------------------------------
// stack, run loop, clocks

TEST(m6805_stack, wraps_between_floor_and_mask)
{
	eg_machine m(eg_rows(), eg_code({ NOP }));
	// S is at the floor: the push writes 0xC0, then the count down wraps to 0xFF. The pull goes
	// the other way, stepping from 0xFF to 0xC0 before it reads.
	m.cpu->m_s = 0x00c0;
	m.cpu->push_direct(0x5a);
	EXPECT_EQ(m.cpu->m_s, 0x00ff);
	EXPECT_EQ(m.peek(0xc0), 0x5a);
	m.cpu->m_s = 0x00ff;
	EXPECT_EQ(m.cpu->pull_direct(), 0x5a);
	EXPECT_EQ(m.cpu->m_s, 0x00c0);

	hd_machine h(hd_rows(), hd_code({ NOP }));
	// The same wrap over 128 bytes, 0x0100 to 0x017F.
	h.cpu->m_s = 0x0100;
	h.cpu->push_direct(0x77);
	EXPECT_EQ(h.cpu->m_s, 0x017f);
	EXPECT_EQ(h.peek(0x0100), 0x77);
	EXPECT_EQ(h.cpu->pull_direct(), 0x77);
	EXPECT_EQ(h.cpu->m_s, 0x0100);
}

TEST(m6805_run, run_forces_the_stack_into_its_range)
{
	eg_machine m(eg_rows(), eg_code({ NOP }));
	// Out of range on purpose. The run brings it back by setting the floor's bits: 0x12 | 0xC0 =
	// 0xD2.
	m.cpu->m_s = 0x0012;
	m.run(1);
	EXPECT_EQ(m.cpu->m_s, 0x00d2);
}

TEST(m6805_run, empty_slices_run_one_instruction)
{
	eg_machine m(eg_rows(), eg_code({ 0xb6, 0x10, NOP, NOP })); // lda *0x10
	EXPECT_EQ(m.run(0), 3);
	EXPECT_EQ(m.cpu->m_pc, 0x0102);
	// The count is the budget less the cycles used, so it goes negative on an overrun: 0 - 3 here,
	// and -5 - 2 = -7 below.
	EXPECT_EQ(m.cpu->m_icount, -3);
	EXPECT_EQ(m.run(-5), 2);
	EXPECT_EQ(m.cpu->m_pc, 0x0103);
	EXPECT_EQ(m.cpu->m_icount, -7);
}

TEST(m6805_run, scheduler_counts_the_overrun)
{
	// brset takes 5 cycles: a two-cycle slice runs it whole
	eg_machine m(eg_rows(), eg_code({ 0x01, 0x10, 0xfd })); // brclr 0,*0x10,self
	// The branch offset 0xFD is -3, from 0x0103 back to 0x0100. The tested byte stays zero, so the
	// loop never ends and every pass costs 5 cycles.
	m.slice(2);
	EXPECT_EQ(m.cpu->m_pc, 0x0100);
	EXPECT_EQ(m.cpu->total_cycles(), 5u);
	// Local time moves by the 5 cycles really run, not by the 2 asked for. Otherwise the device
	// would drift from the scheduler.
	EXPECT_EQ(m.cpu->local_time(), m.cpu->cycles_to_attotime(5));
	m.slice(100);
	EXPECT_EQ(m.cpu->total_cycles() % 5, 0u);
	// The 5 cycles so far plus at least 100 more. Only whole passes are possible, so the total
	// stays a multiple of 5.
	EXPECT_GE(m.cpu->total_cycles(), 105u);
}

TEST(m6805_clocks, ratios)
{
	core_machine c(eg_rows(), eg_code({ NOP }));
	// Clocks to cycles rounds up: 5 clocks at 4 to a cycle count as 2 cycles. The reverse is
	// exact, 3 cycles being 12 clocks.
	EXPECT_EQ(c.cpu->execute_clocks_to_cycles(5), 2u);
	EXPECT_EQ(c.cpu->execute_clocks_to_cycles(4), 1u);
	EXPECT_EQ(c.cpu->execute_cycles_to_clocks(3), 12u);
	hd_machine h(hd_rows(), hd_code({ NOP }));
	EXPECT_EQ(h.cpu->execute_clocks_to_cycles(5), 2u);
	EXPECT_EQ(h.cpu->m_cycles_per_second, 1'000'000u);
	eg_machine e(eg_rows(), eg_code({ NOP }));
	// The EG has 2 clocks to a cycle, so 3 clocks round up to 2 cycles and 3 cycles take 6 clocks.
	// Its cycle rate below is twice that of the HD63705.
	EXPECT_EQ(e.cpu->execute_clocks_to_cycles(3), 2u);
	EXPECT_EQ(e.cpu->execute_cycles_to_clocks(3), 6u);
	EXPECT_EQ(e.cpu->m_cycles_per_second, 2'000'000u);
}
