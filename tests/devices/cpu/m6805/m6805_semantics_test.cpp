// What the instructions do: a table of literal cases, the arithmetic flags
// checked exhaustively against integer arithmetic, which accesses the
// memory forms make, and the addressing modes' wrap-arounds.
#include "m6805_fixture.h"

#include "emu/emu_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using m6805test::cmos_machine;
using m6805test::eg_code;
using m6805test::eg_machine;
using m6805test::eg_rows;
using m6805test::hd_code;
using m6805test::hd_machine;
using m6805test::hd_rows;
using m6805test::image_at;
using m6805test::row;
using m6805test::row_kind;
using m6805test::set_word;

namespace {

// Masks for the low five bits of CC. Bits 5 to 7 have no name here, but some tests set them to
// show that they are kept.
constexpr std::uint8_t C = 0x01, Z = 0x02, N = 0x04, I = 0x08, H = 0x10;

// An EG whose whole space is RAM (plus an access-counting row at
// 0x0000-0x003F), running one instruction at a time from 0x0400.
struct bench
{
	// The image is empty but still carries a reset vector to 0x0400. With RAM everywhere else,
	// tests can poke code, vectors and stack bytes freely. Code lies outside the counted row, so
	// fetches are not logged.
	bench() : m({ { 0x0000, 0x003f, row_kind::counted }, { 0x0040, 0x1fff, row_kind::ram } }, image_at(0x2000, 0x0400, {})) {}

	// Places the bytes at 0x0400, sets the registers, runs one instruction.
	int step(std::initializer_list<std::uint8_t> code, std::uint8_t a, std::uint8_t x, std::uint8_t cc)
	{
		std::uint16_t at = 0x0400;
		for (std::uint8_t b : code)
			m.poke(at++, b);
		m.cpu->m_pc = 0x0400;
		m.cpu->m_a = a;
		m.cpu->m_x = x;
		m.cpu->m_cc = cc;
		// Emptied last, so the log holds only what the instruction itself does. S is not set here
		// and carries over from the step before.
		m.cpu->accesses.clear();
		return m.run(1);
	}

	eg_machine m;
};

} // anonymous namespace

TEST(m6805_semantics, literal_cases)
{
	struct result { std::uint8_t a, x, cc; std::uint16_t pc; };
	struct literal
	{
		const char *name;
		std::vector<std::uint8_t> code;
		std::uint8_t a, x, cc;
		std::uint8_t mem50; // the byte at 0x50 before
		result expect;
		// An int, because all 256 byte values are possible results and -1 has to lie outside them.
		int mem50_after; // -1: not checked
	};
	const literal cases[] = {
		{ "nega 0x00", { 0x40 }, 0x00, 0, 0, 0, { 0x00, 0, Z, 0x401 }, -1 },
		{ "nega 0x80", { 0x40 }, 0x80, 0, 0, 0, { 0x80, 0, N | C, 0x401 }, -1 },
		{ "neg *0x50 of 0x01", { 0x30, 0x50 }, 0, 0, 0, 0x01, { 0, 0, N | C, 0x402 }, 0xff },
		{ "adda #0x08 to 0x08", { 0xab, 0x08 }, 0x08, 0, 0, 0, { 0x10, 0, H, 0x402 }, -1 },
		{ "adda keeps I", { 0xab, 0x01 }, 0xff, 0, I, 0, { 0x00, 0, I | Z | C | H, 0x402 }, -1 },
		{ "sbca C 1, 0x00 - 0xff", { 0xa2, 0xff }, 0x00, 0, C, 0, { 0x00, 0, Z | C, 0x402 }, -1 },
		{ "suba keeps H", { 0xa0, 0x01 }, 0x10, 0, H, 0, { 0x0f, 0, H, 0x402 }, -1 },
		{ "cmpa keeps A and H", { 0xa1, 0x20 }, 0x10, 0, H, 0, { 0x10, 0, H | N | C, 0x402 }, -1 },
		{ "mul 0xff x 0xff", { 0x42 }, 0xff, 0xff, H | C | N | Z | I, 0, { 0x01, 0xfe, N | Z | I, 0x401 }, -1 },
		{ "mul keeps N and Z clear", { 0x42 }, 0x02, 0x03, H | C, 0, { 0x06, 0x00, 0, 0x401 }, -1 },
		{ "brset 3 taken", { 0x06, 0x50, 0x10 }, 0, 0, 0, 0x08, { 0, 0, C, 0x413 }, -1 },
		{ "brset 3 not taken", { 0x06, 0x50, 0x10 }, 0, 0, C, 0xf7, { 0, 0, 0, 0x403 }, -1 },
		{ "brclr 3 taken", { 0x07, 0x50, 0x10 }, 0, 0, C | Z, 0xf7, { 0, 0, Z, 0x413 }, -1 },
		{ "brclr 3 not taken", { 0x07, 0x50, 0x10 }, 0, 0, 0, 0x08, { 0, 0, C, 0x403 }, -1 },
		{ "brset 7 backwards", { 0x0e, 0x50, 0xfd }, 0, 0, 0, 0x80, { 0, 0, C, 0x400 }, -1 },
		{ "0x21 never branches", { 0x21, 0x10 }, 0x12, 0x34, 0x1f, 0, { 0x12, 0x34, 0x1f, 0x402 }, -1 },
		{ "bra backwards", { 0x20, 0xfe }, 0, 0, 0, 0, { 0, 0, 0, 0x400 }, -1 },
		{ "sta *0x50 of 0x80", { 0xb7, 0x50 }, 0x80, 0, Z, 0, { 0x80, 0, N, 0x402 }, 0x80 },
		{ "stx *0x50 of 0x00", { 0xbf, 0x50 }, 0x80, 0x00, N, 0x55, { 0x80, 0x00, Z, 0x402 }, 0x00 },
		{ "bset 6", { 0x1c, 0x50 }, 0, 0, 0x1f, 0x01, { 0, 0, 0x1f, 0x402 }, 0x41 },
		{ "bclr 0", { 0x11, 0x50 }, 0, 0, 0, 0xff, { 0, 0, 0, 0x402 }, 0xfe },
		{ "com *0x50", { 0x33, 0x50 }, 0, 0, 0, 0xff, { 0, 0, Z | C, 0x402 }, 0x00 },
		{ "lsr *0x50", { 0x34, 0x50 }, 0, 0, N, 0x81, { 0, 0, C, 0x402 }, 0x40 },
		{ "ror *0x50 with C", { 0x36, 0x50 }, 0, 0, C, 0x02, { 0, 0, N, 0x402 }, 0x81 },
		{ "asr *0x50", { 0x37, 0x50 }, 0, 0, 0, 0x81, { 0, 0, N | C, 0x402 }, 0xc0 },
		{ "lsl *0x50", { 0x38, 0x50 }, 0, 0, 0, 0x80, { 0, 0, Z | C, 0x402 }, 0x00 },
		{ "rol *0x50 with C", { 0x39, 0x50 }, 0, 0, C, 0x40, { 0, 0, N, 0x402 }, 0x81 },
		{ "dec *0x50 keeps C", { 0x3a, 0x50 }, 0, 0, C, 0x01, { 0, 0, Z | C, 0x402 }, 0x00 },
		{ "inc *0x50", { 0x3c, 0x50 }, 0, 0, 0, 0x7f, { 0, 0, N, 0x402 }, 0x80 },
		{ "clra", { 0x4f }, 0x55, 0, N | C, 0, { 0, 0, Z | C, 0x401 }, -1 },
		{ "tax", { 0x97 }, 0x80, 0x00, 0, 0, { 0x80, 0x80, 0, 0x401 }, -1 },
		{ "rsp", { 0x9c }, 0, 0, 0, 0, { 0, 0, 0, 0x401 }, -1 },
		{ "bita", { 0xa5, 0x0f }, 0xf0, 0, 0, 0, { 0xf0, 0, Z, 0x402 }, -1 },
		{ "cpx", { 0xa3, 0x10 }, 0, 0x10, N | C, 0, { 0, 0x10, Z, 0x402 }, -1 },
		{ "jmp ,x", { 0xfc }, 0, 0x44, 0, 0, { 0, 0x44, 0, 0x044 }, -1 },
		{ "bhi with C", { 0x22, 0x10 }, 0, 0, C, 0, { 0, 0, C, 0x402 }, -1 },
		{ "bhi", { 0x22, 0x10 }, 0, 0, 0, 0, { 0, 0, 0, 0x412 }, -1 },
		{ "bmc with I", { 0x2c, 0x10 }, 0, 0, I, 0, { 0, 0, I, 0x402 }, -1 },
		{ "bhcs", { 0x29, 0x10 }, 0, 0, H, 0, { 0, 0, H, 0x412 }, -1 },
		{ "bmi", { 0x2b, 0x10 }, 0, 0, N, 0, { 0, 0, N, 0x412 }, -1 },
	};
	// One machine serves all cases, so each one sets A, X, CC, PC and the byte at 0x50 itself. S
	// is left alone, and no case here pushes or pulls.
	bench b;
	for (const literal &c : cases)
	{
		SCOPED_TRACE(c.name);
		b.m.poke(0x50, c.mem50);
		// The same sequence as bench::step, written out because step takes an initializer_list and
		// the table holds vectors.
		std::uint16_t at = 0x0400;
		for (std::uint8_t byte : c.code)
			b.m.poke(at++, byte);
		b.m.cpu->m_pc = 0x0400;
		b.m.cpu->m_a = c.a;
		b.m.cpu->m_x = c.x;
		b.m.cpu->m_cc = c.cc;
		b.m.run(1);
		EXPECT_EQ(b.m.cpu->m_a, c.expect.a);
		EXPECT_EQ(b.m.cpu->m_x, c.expect.x);
		EXPECT_EQ(b.m.cpu->m_cc, c.expect.cc);
		EXPECT_EQ(b.m.cpu->m_pc, c.expect.pc);
		if (c.mem50_after >= 0)
		{
			EXPECT_EQ(b.m.peek(0x50), c.mem50_after);
		}
	}
}

TEST(m6805_semantics, swi_then_rti)
{
	bench b;
	// The SWI vector, 0x0500 with the high byte first. It can be poked after construction because
	// SWI reads it when it runs.
	b.m.poke(0x1ffc, 0x05);
	b.m.poke(0x1ffd, 0x00);
	b.m.poke(0x0500, 0x80); // rti
	b.step({ 0x83 }, 0x11, 0x22, 0x02); // swi with I clear
	EXPECT_EQ(b.m.cpu->m_pc, 0x0500);
	// The old 0x02 with I (0x08) added. The stacked copy checked next must lack I, or RTI would
	// return with interrupts masked.
	EXPECT_EQ(b.m.cpu->m_cc, 0x0a);
	EXPECT_EQ(b.m.peek(0xfb), 0x02); // stacked CC: the old I
	EXPECT_EQ(b.m.peek(0xfc), 0x11);
	EXPECT_EQ(b.m.peek(0xfd), 0x22);
	// The return address is 0x0401, the byte after the one-byte SWI. The low half is pushed first
	// and so sits higher, at 0xFF.
	EXPECT_EQ(b.m.peek(0xfe), 0x04);
	EXPECT_EQ(b.m.peek(0xff), 0x01);
	// rti restores all eight bits, 5 to 7 included
	b.m.poke(0xfb, 0xe5);
	// A and X are cleared so that 0x11 and 0x22 can only come back from the stack.
	b.m.cpu->m_a = 0;
	b.m.cpu->m_x = 0;
	b.m.run(1);
	EXPECT_EQ(b.m.cpu->m_cc, 0xe5);
	EXPECT_EQ(b.m.cpu->m_a, 0x11);
	EXPECT_EQ(b.m.cpu->m_x, 0x22);
	EXPECT_EQ(b.m.cpu->m_pc, 0x0401);
	EXPECT_EQ(b.m.cpu->m_s, 0xff);
}

TEST(m6805_semantics, jsr_bsr_and_rts)
{
	bench b;
	b.m.poke(0x0600, 0x81); // rts
	b.step({ 0xcd, 0x06, 0x00 }, 0, 0, 0); // jsr 0x0600
	EXPECT_EQ(b.m.cpu->m_pc, 0x0600);
	// JSR is three bytes long, so it stacks 0x0403, low byte at 0xFF and high byte at 0xFE.
	EXPECT_EQ(b.m.peek(0xff), 0x03);
	EXPECT_EQ(b.m.peek(0xfe), 0x04);
	b.m.run(1);
	EXPECT_EQ(b.m.cpu->m_pc, 0x0403);
	// Offset 0xFE is -2, from 0x0402 back to 0x0400. RTS above put S back at 0xFF, so the two
	// bytes pushed here land in the same place and leave S at 0xFD.
	b.step({ 0xad, 0xfe }, 0, 0, 0); // bsr to itself
	EXPECT_EQ(b.m.cpu->m_pc, 0x0400);
	EXPECT_EQ(b.m.peek(0xff), 0x02);
	EXPECT_EQ(b.m.cpu->m_s, 0xfd);
}

TEST(m6805_semantics, arithmetic_flags_exhaustively)
{
	enum op { add, adc, sub, sbc, cmp };
	struct opcase { op kind; std::uint8_t opcode; };
	const opcase ops[] = { { add, 0xab }, { adc, 0xa9 }, { sub, 0xa0 }, { sbc, 0xa2 }, { cmp, 0xa1 } };
	bench b;
	for (const opcase &o : ops)
	{
		b.m.poke(0x0400, o.opcode);
		// Stops an opcode after a handful of failures, since a broken one could otherwise report
		// up to 256 x 256 x 2 = 131072 times.
		unsigned failures = 0;
		for (unsigned a = 0; a < 256 && failures < 5; a++)
			for (unsigned v = 0; v < 256 && failures < 5; v++)
				for (unsigned carry = 0; carry < 2; carry++)
				{
					// H and I set going in: subtraction keeps H, I is never touched
					const std::uint8_t cc_in = std::uint8_t(0xe0 | I | H | carry);
					b.m.poke(0x0401, std::uint8_t(v));
					b.m.cpu->m_pc = 0x0400;
					b.m.cpu->m_a = std::uint8_t(a);
					b.m.cpu->m_cc = cc_in;
					b.m.run(1);
					int r;
					std::uint8_t flags = std::uint8_t(cc_in & ~(N | Z | C));
					if (o.kind == add || o.kind == adc)
					{
						// Only ADC, and SBC below, use the incoming carry. The others still run
						// with it both clear and set, which shows that they ignore it.
						r = int(a + v + (o.kind == adc ? carry : 0));
						flags = std::uint8_t(flags & ~H);
						// The exclusive-or of both operands and the sum leaves the carry into each
						// bit, so bit 4 is the carry out of the low digit: 0x08 ^ 0x08 ^ 0x10 =
						// 0x10.
						if ((a ^ v ^ unsigned(r)) & 0x10)
							flags |= H;
						if (r > 0xff)
							flags |= C;
					}
					else
					{
						// Signed arithmetic makes a borrow show as a negative result: 0x10 - 0x20
						// = -0x10, which is stored as 0xF0 with C and N set.
						r = int(a) - int(v) - int(o.kind == sbc ? carry : 0);
						if (r < 0)
							flags |= C;
					}
					const std::uint8_t result = std::uint8_t(r);
					if (result & 0x80)
						flags |= N;
					if (!result)
						flags |= Z;
					// CMP sets the flags of a subtraction but leaves A as it was.
					const std::uint8_t want_a = (o.kind == cmp) ? std::uint8_t(a) : result;
					if (b.m.cpu->m_a != want_a || b.m.cpu->m_cc != flags)
					{
						failures++;
						ADD_FAILURE() << "op " << int(o.opcode) << " A " << a << " B " << v << " C " << carry << ": got A "
								<< int(b.m.cpu->m_a) << " CC " << int(b.m.cpu->m_cc) << ", want " << int(want_a) << " " << int(flags);
					}
				}
	}
}

TEST(m6805_semantics, memory_forms_access_only_what_they_must)
{
	struct access_case
	{
		const char *name;
		std::vector<std::uint8_t> code;
		std::vector<m6805test::access> expect;
	};
	// X is 0x05 in every case; the counted row holds 0x3c at 0x10 and 0x15
	const access_case cases[] = {
		{ "clr *0x10 never reads", { 0x3f, 0x10 }, { { 0x10, true, 0x00 } } },
		{ "clr 0x10,x never reads", { 0x6f, 0x10 }, { { 0x15, true, 0x00 } } },
		{ "clr ,x never reads", { 0x7f }, { { 0x05, true, 0x00 } } },
		{ "tst *0x10 never writes", { 0x3d, 0x10 }, { { 0x10, false, 0x3c } } },
		{ "tst 0x10,x never writes", { 0x6d, 0x10 }, { { 0x15, false, 0x3c } } },
		{ "inc *0x10 reads then writes", { 0x3c, 0x10 }, { { 0x10, false, 0x3c }, { 0x10, true, 0x3d } } },
		{ "sta *0x10 only writes", { 0xb7, 0x10 }, { { 0x10, true, 0x99 } } },
		{ "lda 0x0010,x", { 0xd6, 0x00, 0x10 }, { { 0x15, false, 0x3c } } },
		{ "bset 1,*0x10", { 0x12, 0x10 }, { { 0x10, false, 0x3c }, { 0x10, true, 0x3e } } },
		{ "brset 0,*0x10 reads once", { 0x00, 0x10, 0x00 }, { { 0x10, false, 0x3c } } },
	};
	bench b;
	for (const access_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		// Refilled for each case because earlier cases write here: the first CLR leaves zero at
		// 0x10.
		b.m.cpu->counted[0x10] = 0x3c;
		b.m.cpu->counted[0x15] = 0x3c;
		b.m.cpu->counted[0x05] = 0x3c;
		std::uint16_t at = 0x0400;
		for (std::uint8_t byte : c.code)
			b.m.poke(at++, byte);
		b.m.cpu->m_pc = 0x0400;
		b.m.cpu->m_a = 0x99;
		b.m.cpu->m_x = 0x05;
		b.m.cpu->accesses.clear();
		b.m.run(1);
		// Must be an ASSERT: with a shorter log the loop below would index past its end. The exact
		// count also catches a stray extra read or write.
		ASSERT_EQ(b.m.cpu->accesses.size(), c.expect.size());
		for (std::size_t i = 0; i < c.expect.size(); i++)
		{
			EXPECT_EQ(b.m.cpu->accesses[i].address, c.expect[i].address);
			EXPECT_EQ(b.m.cpu->accesses[i].write, c.expect[i].write);
			EXPECT_EQ(b.m.cpu->accesses[i].data, c.expect[i].data);
		}
	}
}

TEST(m6805_addressing, offsets_and_wraps)
{
	// X 0xFF with an 8-bit offset of 0xFF reaches 0x01FE (no 8-bit wrap)
	hd_machine h(hd_rows(), hd_code({ 0xe6, 0xff, 0xd6, 0xff, 0xff }));
	h.poke(0x01fe, 0x42);
	h.poke(0x0001, 0x24);
	h.cpu->m_x = 0xff;
	h.run(1);
	EXPECT_EQ(h.cpu->m_a, 0x42);
	EXPECT_EQ(h.cpu->m_ea, 0x01fe);
	// a 16-bit offset of 0xFFFF with X 2 reaches 0x0001
	h.cpu->m_x = 0x02;
	// Runs the second instruction, at 0x0202. The sum 0xFFFF + 2 = 0x10001 keeps its low 16 bits.
	h.run(1);
	EXPECT_EQ(h.cpu->m_a, 0x24);
	EXPECT_EQ(h.cpu->m_ea, 0x0001);
	// a branch at 0xFFF0 with offset 0x20 lands on 0x0012
	h.poke(0xfff0, 0x20);
	h.poke(0xfff1, 0x20);
	// The same byte, 0x20, is both the BRA opcode and its offset: 0xFFF2 + 0x20 = 0x10012, cut to
	// 0x0012.
	h.cpu->m_pc = 0xfff0;
	h.run(1);
	EXPECT_EQ(h.cpu->m_pc, 0x0012);
	// the 16-bit PC wraps past 0xFFFF
	h.poke(0xffff, 0x9d);
	h.cpu->m_pc = 0xffff;
	h.run(1);
	EXPECT_EQ(h.cpu->m_pc, 0x0000);

	// 13 bits: the byte after 0x1FFF comes from 0x0000 while PC counts on
	auto image = eg_code({});
	// This overwrites the low byte of the reset vector, so the PC after reset is not 0x0100. The
	// test sets PC itself before running.
	image[0x1fff] = 0xa6; // lda #
	image[0x0000] = 0x5c;
	eg_machine e(eg_rows(), image);
	e.cpu->m_pc = 0x1fff;
	e.run(1);
	EXPECT_EQ(e.cpu->m_a, 0x5c);
	// PC is not cut to 13 bits, only the address put on the bus is. Code that compares PC must
	// expect values past 0x1FFF.
	EXPECT_EQ(e.cpu->m_pc, 0x2001);
	// and a 16-bit address is masked to the space: 0xFFFC reads 0x1FFC
	e.poke(0x1ffc, 0x77);
	e.poke(0x0010, 0xc6); // lda 0xfffc
	e.poke(0x0011, 0xff);
	e.poke(0x0012, 0xfc);
	e.cpu->m_pc = 0x0010;
	e.run(1);
	EXPECT_EQ(e.cpu->m_a, 0x77);
	// The effective address keeps all 16 bits too. Masking 0xFFFC with 0x1FFF to get 0x1FFC
	// happens at the access.
	EXPECT_EQ(e.cpu->m_ea, 0xfffc);
}

TEST(m6805_semantics, stop_and_wait_end_the_run)
{
	struct fatal_case { std::uint8_t opcode; const char *text; };
	for (const fatal_case &c : { fatal_case{ 0x8e, "m6805[:maincpu]: unimplemented STOP" }, fatal_case{ 0x8f, "m6805[:maincpu]: unimplemented WAIT" } })
	{
		eg_machine e(eg_rows(), eg_code({ c.opcode }));
		// Stays empty if nothing is thrown, so a STOP or WAIT that simply returns fails the
		// comparison below.
		std::string text;
		try
		{
			e.run(10);
		}
		catch (const emu_fatalerror &err)
		{
			text = err.what();
		}
		EXPECT_EQ(text, c.text);
		// nothing changed but the fetch
		EXPECT_EQ(e.cpu->m_pc, 0x0101);
		EXPECT_EQ(e.cpu->m_cc, 0x08);
	}
	// the CMOS tables assign them too
	auto image = image_at(0x10000, 0x0200, { 0x8f });
	// This part takes its reset vector from 0xFFFE, while image_at fills in only the one at
	// 0x1FFE. Without this word the run would not start at the WAIT.
	set_word(image, 0xfffe, 0x0200);
	cmos_machine c(hd_rows(), image);
	EXPECT_THROW(c.run(10), emu_fatalerror);
}
