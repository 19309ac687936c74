// The core on real address spaces: the self-checking programs agree with
// the flat test bus cycle for cycle, the opcode cache sees handlers
// installed between slices, and interrupts are acknowledged through the
// CPU-space map.
#include "m68k_realspace.h"
#include "m68k_test_machine.h"

#include "m68kasm/arith.h"
#include "m68kasm/flow.h"
#include "m68kasm/logic_crc32.h"
#include "m68kasm/muldiv_bcd.h"
#include "m68kasm/muldiv_divide.h"
#include "m68kasm/muldiv_multiply.h"

#include <gtest/gtest.h>

#include "emu/memory/emumem.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

using m68ktest::machine;
using m68ktest::realspace_machine;

struct program
{
	const char *name;
	const std::uint8_t *image;
	std::size_t size;
};

#define M68K_PROGRAM(n) program{ #n, m68kasm::n::image, m68kasm::n::image_size }

TEST(M68kRealSpace, SelfCheckingProgramsMatchTheFlatBus)
{
	for (const program &p : { M68K_PROGRAM(arith), M68K_PROGRAM(logic_crc32), M68K_PROGRAM(muldiv_multiply),
			 M68K_PROGRAM(muldiv_divide), M68K_PROGRAM(muldiv_bcd) })
	{
		SCOPED_TRACE(p.name);
		machine flat;
		flat.load(p.image, p.size);
		ASSERT_TRUE(flat.run(5000000, 960));
		realspace_machine real;
		real.load(p.image, p.size);
		ASSERT_TRUE(real.run(5000000, 960));
		EXPECT_EQ(real.exit_code, 0u);
		EXPECT_EQ(real.failures, std::vector<std::uint16_t>{});
		EXPECT_EQ(real.checkpoints, flat.checkpoints);
		EXPECT_EQ(real.cycles_run, flat.cycles_run);
		EXPECT_EQ(real.cpu.m_pc, flat.cpu.m_pc);
		for (int r = 0; r < 16; r++)
			EXPECT_EQ(real.cpu.m_regs[r], flat.cpu.m_regs[r]) << "register " << r;
		for (std::uint32_t a = 0; a < m68ktest::ram_size; a += 2)
			if (real.word(a) != flat.word(a))
			{
				ADD_FAILURE() << "RAM differs at 0x" << std::hex << a;
				break;
			}
	}
}

// STOP, then an interrupt at level 2: the acknowledge reads the CPU space's
// autovector window (vector 26) and the program's record matches the flat
// bus.
TEST(M68kRealSpace, InterruptThroughTheCpuSpaceMap)
{
	namespace prog = m68kasm::flow;
	auto drive = [](auto &m) {
		m.load(prog::image, prog::image_size);
		unsigned guard = 0;
		while (m.cpu.m_stopped == 0 && guard++ < 10000)
			m.slice(50);
		ASSERT_EQ(m.cpu.m_stopped, 1u);
		m.cpu.execute_set_input(2, 1);
		m.slice(50);
		m.cpu.execute_set_input(2, 0);
		ASSERT_TRUE(m.run(20000, 50));
	};
	machine flat;
	drive(flat);
	realspace_machine real;
	drive(real);
	EXPECT_EQ(real.exit_code, 0u);
	EXPECT_EQ(real.cpu.acks[2], 1u);
	for (std::uint32_t a = prog::RESULTS; a < prog::RESULTS + 0x60; a += 2)
		EXPECT_EQ(real.word(a), flat.word(a)) << "record word at 0x" << std::hex << a;
}

// Level 4 acknowledged through the CPU space (autovector 28) whose vector
// holds 0: execution goes on at vector 15's address, the frame keeps 28.
TEST(M68kRealSpace, AutovectorHoldingZeroUsesTheUninitialisedVector)
{
	realspace_machine m;
	m.poke16(0, 0);
	m.poke16(2, 0x1000);
	m.poke16(4, 0);
	m.poke16(6, 0x400);
	m.poke16(0x400, 0x60fe); // bra.s *
	m.poke16(15 * 4, 0);
	m.poke16(15 * 4 + 2, 0x500);
	m.poke16(0x500, 0x60fe);
	m.reset();
	m.slice(100);
	m.cpu.set_sr_no_int(0x2000);
	m.cpu.execute_set_input(4, 1);
	m.slice(100);
	EXPECT_EQ(m.cpu.m_pc & ~1u, 0x500u);
	EXPECT_EQ(m.word(0x1000 - 8 + 6) & 0xfff, 4u * (24 + 4)) << "the frame keeps the acknowledged autovector";
}

// New RAM installed over the running loop between slices: the opcode cache
// drops its range, so the first fetch outside the prefetch register sees
// the new code.
TEST(M68kRealSpace, HandlerInstalledBetweenSlicesIsSeenByTheNextFetch)
{
	realspace_machine m;
	m.poke16(0, 0);
	m.poke16(2, 0x1000);
	m.poke16(4, 0);
	m.poke16(6, 0x400);
	m.poke16(0x400, 0x60fe); // bra.s *
	m.reset();
	for (int i = 0; i < 4; i++)
		m.slice(100);
	ASSERT_FALSE(m.exited);
	std::vector<std::uint16_t> block(0x80, 0x60fe);
	// move.w #7,(mailbox).l then bra.s *
	const std::uint16_t code[] = { 0x33fc, 0x0007, std::uint16_t(m68ktest::mailbox >> 16), std::uint16_t(m68ktest::mailbox) };
	std::copy(std::begin(code), std::end(code), block.begin());
	m.program->install_ram_generic(0x400, 0x4ff, 0, 0, READWRITE, block.data());
	for (int i = 0; i < 4 && !m.exited; i++)
		m.slice(100);
	EXPECT_TRUE(m.exited);
	EXPECT_EQ(m.exit_code, 7u);
	EXPECT_EQ(m.ram[0x400 / 2], 0x60fe) << "the old block is no longer mapped, not overwritten";
}

// Fetches from plain RAM go through a direct window of host-order words:
// it follows writes to the code, and it is not used where it would be
// wrong (a mirror folding a range onto a smaller block, a bank, a tap).
TEST(M68kRealSpace, FetchWindowFollowsTheSpace)
{
	const std::uint16_t exit_hi = std::uint16_t(m68ktest::mailbox >> 16), exit_lo = std::uint16_t(m68ktest::mailbox);
	auto start_at = [](realspace_machine &m, std::uint32_t at) {
		m.poke16(2, 0x1000);
		m.poke16(6, 0x400);
		m.poke16(0x400, 0x4ef9); // jmp (at).l
		m.poke16(0x402, std::uint16_t(at >> 16));
		m.poke16(0x404, std::uint16_t(at));
		m.reset();
	};
	{
		SCOPED_TRACE("a mirrored 4 KB block: the code runs off its end into the mirror's start");
		realspace_machine m;
		std::vector<std::uint16_t> block(0x800, 0x4e71);
		block[0x7fe] = 0x7005; // moveq #5,d0 at 0x40ffc
		// 0x41000 is the block's start again: move.w d0,(mailbox).l; bra.s *
		block[0] = 0x33c0;
		block[1] = exit_hi;
		block[2] = exit_lo;
		block[3] = 0x60fe;
		m.program->install_ram_generic(0x40000, 0x40fff, 0x1000, 0, READWRITE, block.data());
		start_at(m, 0x40ffc);
		m.slice(200);
		EXPECT_TRUE(m.exited);
		EXPECT_EQ(m.exit_code, 5u);
	}
	{
		SCOPED_TRACE("a bank switched between slices (banks tell the space nothing)");
		realspace_machine m;
		std::array<std::uint16_t, 0x80> spin{}, leave{};
		spin.fill(0x60fe);
		const std::uint16_t code[] = { 0x33fc, 0x0002, exit_hi, exit_lo, 0x60fe };
		std::copy(std::begin(code), std::end(code), leave.begin());
		memory_bank bank("code");
		bank.configure_entry(0, spin.data());
		bank.configure_entry(1, leave.data());
		bank.set_entry(0);
		m.program->install_bank_generic(0x30000, 0x300ff, 0, 0, &bank, nullptr);
		start_at(m, 0x30000);
		for (int i = 0; i < 3; i++)
			m.slice(100);
		ASSERT_FALSE(m.exited);
		bank.set_entry(1);
		m.slice(100);
		EXPECT_TRUE(m.exited);
		EXPECT_EQ(m.exit_code, 2u);
	}
	{
		SCOPED_TRACE("a word the program writes ahead of itself is fetched as written");
		realspace_machine m;
		const std::uint16_t code[] = { 0x33fc, 0x7007, 0x0000, 0x200a, // move.w #$7007,($200a).l
			0x4e71, 0x4e71,                                          // nop; nop (becomes moveq #7,d0)
			0x33c0, exit_hi, exit_lo, 0x60fe };                     // move.w d0,(mailbox).l; bra.s *
		for (std::size_t i = 0; i < std::size(code); i++)
			m.poke16(std::uint32_t(0x2000 + 2 * i), code[i]);
		start_at(m, 0x2000);
		m.slice(200);
		EXPECT_TRUE(m.exited);
		EXPECT_EQ(m.exit_code, 7u);
	}
	{
		SCOPED_TRACE("a tap installed over running code sees its fetches");
		realspace_machine m;
		m.poke16(0x2000, 0x60fe);
		start_at(m, 0x2000);
		m.slice(100);
		unsigned seen = 0;
		m.program->install_read_tap(0x2000, 0x20ff, 0, "count", tap16_function([&seen](bus_addr_t, std::uint16_t &, std::uint16_t) { seen++; }));
		m.slice(100);
		EXPECT_GE(seen, 5u);
	}
}

// Data reads of plain RAM go through a direct window too: it is not used
// where it would be wrong (a mirror, a bank, a tap that changes the data)
// and it sees the program's own writes.
TEST(M68kRealSpace, DataWindowFollowsTheSpace)
{
	const std::uint16_t exit_hi = std::uint16_t(m68ktest::mailbox >> 16), exit_lo = std::uint16_t(m68ktest::mailbox);
	// the program at 0x2000, run through the reset vectors
	auto start = [](realspace_machine &m, std::initializer_list<std::uint16_t> code) {
		m.poke16(2, 0x1000);
		m.poke16(6, 0x2000);
		std::uint32_t a = 0x2000;
		for (std::uint16_t w : code)
		{
			m.poke16(a, w);
			a += 2;
		}
		m.reset();
	};
	// 1: move.w (at).l,d0; cmp.w #want,d0; bne.s 1b; move.w d0,(mailbox).l; bra.s *
	auto wait_for = [&](realspace_machine &m, std::uint32_t at, std::uint16_t want) {
		start(m, { 0x3039, std::uint16_t(at >> 16), std::uint16_t(at), 0x0c40, want, 0x66f4, 0x33c0, exit_hi, exit_lo, 0x60fe });
	};
	{
		SCOPED_TRACE("a mirrored 4 KB block: the word after its end is its first word");
		realspace_machine m;
		std::vector<std::uint16_t> block(0x800, 0);
		block[0x7ff] = 0x0030;
		block[0] = 0x0005;
		m.program->install_ram_generic(0x40000, 0x40fff, 0x1000, 0, READWRITE, block.data());
		// move.w ($40ffe).l,d0; move.w ($41000).l,d1; add.w d1,d0; move.w d0,(mailbox).l; bra.s *
		start(m, { 0x3039, 0x0004, 0x0ffe, 0x3239, 0x0004, 0x1000, 0xd041, 0x33c0, exit_hi, exit_lo, 0x60fe });
		m.slice(200);
		EXPECT_TRUE(m.exited);
		EXPECT_EQ(m.exit_code, 0x35u);
	}
	{
		SCOPED_TRACE("a bank switched between slices");
		realspace_machine m;
		std::array<std::uint16_t, 0x80> one{}, two{};
		one.fill(1);
		two.fill(2);
		memory_bank bank("data");
		bank.configure_entry(0, one.data());
		bank.configure_entry(1, two.data());
		bank.set_entry(0);
		m.program->install_bank_generic(0x30000, 0x300ff, 0, 0, &bank, nullptr);
		wait_for(m, 0x30010, 2);
		for (int i = 0; i < 3; i++)
			m.slice(100);
		ASSERT_FALSE(m.exited);
		bank.set_entry(1);
		m.slice(100);
		EXPECT_TRUE(m.exited);
		EXPECT_EQ(m.exit_code, 2u);
	}
	{
		SCOPED_TRACE("a tap installed over data the program reads sees and changes every read");
		realspace_machine m;
		m.poke16(0x3000, 1);
		wait_for(m, 0x3000, 2);
		for (int i = 0; i < 3; i++)
			m.slice(100);
		ASSERT_FALSE(m.exited);
		unsigned seen = 0;
		m.program->install_read_tap(0x3000, 0x30ff, 0, "two", tap16_function([&seen](bus_addr_t, std::uint16_t &data, std::uint16_t) {
			seen++;
			data = 2;
		}));
		m.slice(100);
		EXPECT_TRUE(m.exited);
		EXPECT_EQ(m.exit_code, 2u);
		EXPECT_EQ(seen, 1u);
	}
	{
		SCOPED_TRACE("a word the program writes is read back as written, bytes too");
		realspace_machine m;
		m.poke16(0x3000, 0x1234);
		// move.w ($3000).l,d0; move.w #$5678,($3000).l; move.b ($3001).l,d0; move.w d0,(mailbox).l; bra.s *
		start(m, { 0x3039, 0x0000, 0x3000, 0x33fc, 0x5678, 0x0000, 0x3000, 0x1039, 0x0000, 0x3001, 0x33c0, exit_hi, exit_lo,
			0x60fe });
		m.slice(200);
		EXPECT_TRUE(m.exited);
		EXPECT_EQ(m.exit_code, 0x1278u);
	}
}

} // namespace

namespace {

// Vectors in RAM (SSP 0x1000, PC 0x400) and a program at 0x400.
void boot(realspace_machine &m, std::initializer_list<std::uint16_t> code)
{
	m.poke16(2, 0x1000);
	m.poke16(6, 0x400);
	std::uint32_t a = 0x400;
	for (std::uint16_t w : code)
	{
		m.poke16(a, w);
		a += 2;
	}
}

// `n` DBF iterations, then the exit write and a branch to itself.
std::vector<std::uint16_t> dbf_loop(unsigned n)
{
	return { 0x303c, std::uint16_t(n - 1), 0x51c8, 0xfffe, 0x33fc, 0x0000, std::uint16_t(m68ktest::mailbox >> 16),
		std::uint16_t(m68ktest::mailbox), 0x60fe };
}

constexpr std::int32_t long_slice = 300'000;

// From reset through a JMP to the loop at `at`, all in one long slice: the
// cycles up to the exit write.
std::int64_t cycles_to_exit(realspace_machine &m, std::uint32_t at)
{
	boot(m, { 0x4ef9, std::uint16_t(at >> 16), std::uint16_t(at) });
	m.reset();
	m.slice(long_slice);
	EXPECT_TRUE(m.exited);
	return std::int64_t(long_slice) - m.exit_icount;
}

} // namespace

// The loop run from RAM and from a ROM whose device function charges k
// cycles per word: in one long slice the ROM run costs exactly k times the
// words the function served more.
TEST(M68kRealSpace, WaitStateRomChargesItsWordsExactly)
{
	struct row
	{
		unsigned iterations;
		int k;
	};
	for (const row r : { row{ 1, 1 }, row{ 10, 3 }, row{ 1000, 2 }, row{ 1000, 7 } })
	{
		SCOPED_TRACE(testing::Message() << r.iterations << " iterations, k " << r.k);
		const std::vector<std::uint16_t> loop = dbf_loop(r.iterations);
		realspace_machine in_ram;
		for (std::size_t i = 0; i < loop.size(); i++)
			in_ram.poke16(std::uint32_t(0x2000 + 2 * i), loop[i]);
		const std::int64_t ram_cycles = cycles_to_exit(in_ram, 0x2000);

		realspace_machine in_rom;
		in_rom.map_waitstate_rom(0x20000, 0x2ffff, r.k, loop);
		const std::int64_t rom_cycles = cycles_to_exit(in_rom, 0x20000);
		// The DBF re-fetches its displacement each pass.
		EXPECT_GE(in_rom.exit_rom_words, r.iterations);
		EXPECT_EQ(rom_cycles, ram_cycles + std::int64_t(r.k) * std::int64_t(in_rom.exit_rom_words));
		EXPECT_EQ(in_rom.exit_icount > 0, true) << "the slice outlasted the run";
	}
}

// The same ROM declared as a charged fetch block: the loop costs the same
// cycles to the cycle while the ROM function serves only the first fetch;
// under a tap, or declared under another handler's name, every fetch goes
// through the space again.
TEST(M68kRealSpace, ChargedFetchBlockCostsWhatTheRomFunctionCharges)
{
	constexpr char rom_handler[] = "m68ktest::realspace_machine::rom_r";
	struct row
	{
		const char *name;
		unsigned iterations;
		int k;
		const char *declared;
		bool tapped;
		bool served_directly;
	};
	const row rows[] = {
		{ "one pass", 1, 3, rom_handler, false, true },
		{ "a thousand passes, 3 cycles a word", 1000, 3, rom_handler, false, true },
		{ "a thousand passes, 7 cycles a word", 1000, 7, rom_handler, false, true },
		{ "a tap over the ROM", 1000, 3, rom_handler, true, false },
		{ "declared under another handler", 1000, 3, "another_handler", false, false },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		// the whole range in words, as the ROM function reads past the loop
		std::vector<std::uint16_t> loop = dbf_loop(r.iterations);
		loop.resize(0x8000, 0xffff);
		realspace_machine plain;
		plain.map_waitstate_rom(0x20000, 0x2ffff, r.k, loop);
		const std::int64_t plain_cycles = cycles_to_exit(plain, 0x20000);

		realspace_machine declared;
		declared.map_waitstate_rom(0x20000, 0x2ffff, r.k, loop);
		declared.cpu.set_charged_fetch_block(0x20000, 0x10000, declared.rom.data(), r.declared, &declared.rom_wait);
		unsigned seen = 0;
		if (r.tapped)
			declared.program->install_read_tap(0x20000, 0x2ffff, 0, "count",
					tap16_function([&seen](bus_addr_t, std::uint16_t &, std::uint16_t) { seen++; }));
		const std::int64_t declared_cycles = cycles_to_exit(declared, 0x20000);

		EXPECT_EQ(declared_cycles, plain_cycles);
		EXPECT_EQ(declared.cpu.m_pc, plain.cpu.m_pc);
		if (r.served_directly)
		{
			EXPECT_EQ(declared.exit_rom_words, 1u) << "only the fetch that found the handler";
		}
		else
		{
			EXPECT_EQ(declared.exit_rom_words, plain.exit_rom_words);
		}
		if (r.tapped)
		{
			EXPECT_GE(seen, plain.exit_rom_words);
		}
	}
}

// Long operands (a long immediate, absolute long addresses) fetched from a
// charged fetch block cost what the ROM function charges for each of their
// words, also where the block ends inside an operand and the rest comes
// through the space.
// Code that leaves the charged block for RAM and comes back pays the ROM's
// wait states for the ROM's words only, as the ROM function charges them;
// once the slice is over, a fetch from the block pays nothing.
TEST(M68kRealSpace, ChargedFetchBlockChargesOnlyItsOwnWordsAndOnlyInARun)
{
	constexpr std::uint32_t loop_at = 0x2000;
	// 500 DBF passes, the exit write, then JMP back to the ROM's BRA to itself
	const std::vector<std::uint16_t> ram_code = { 0x303c, 499, 0x51c8, 0xfffe, 0x33fc, 0x0000,
		std::uint16_t(m68ktest::mailbox >> 16), std::uint16_t(m68ktest::mailbox), 0x4ef9, 0x0002, 0x0006 };
	std::vector<std::uint16_t> rom = { 0x4ef9, 0x0000, std::uint16_t(loop_at), 0x60fe };
	rom.resize(0x8000, 0xffff);
	const auto cycles = [&](realspace_machine &m, bool declared) {
		m.map_waitstate_rom(0x20000, 0x2ffff, 7, rom);
		if (declared)
			m.declare_rom_fetch_block();
		for (std::size_t i = 0; i < ram_code.size(); i++)
			m.poke16(std::uint32_t(loop_at + 2 * i), ram_code[i]);
		return cycles_to_exit(m, 0x20000);
	};
	realspace_machine plain;
	realspace_machine declared;
	const std::int64_t plain_cycles = cycles(plain, false);
	EXPECT_EQ(cycles(declared, true), plain_cycles) << "RAM words charged as ROM words, or ROM words not charged";
	EXPECT_EQ(declared.cpu.m_pc, plain.cpu.m_pc);

	// The slice ran out in the ROM's loop, so the block is the window.
	ASSERT_EQ(declared.cpu.m_pc, 0x20006u);
	declared.cpu.m_icount = 50;
	declared.cpu.m68ki_read_imm_16();
	declared.cpu.m68ki_read_imm_16();
	EXPECT_EQ(declared.cpu.m_icount, 50) << "a fetch outside a run was charged";
	// a count already below 0 (an instruction's own count taken) stays so
	declared.cpu.m_icount = -5;
	declared.cpu.m68ki_read_imm_16();
	EXPECT_EQ(declared.cpu.m_icount, -5) << "a fetch that pays nothing changed the count";
}

// A slice that runs out inside an instruction run from a charged fetch
// block: each charge eats the count down to 0 and no further, as the board's
// charge does, and only then is the instruction's own count taken, which may
// leave it below 0. A NOP pays its look-ahead word; CMP.W (abs).L,D0 pays it
// and then its address's second word with the next look-ahead in one step.
TEST(M68kRealSpace, ChargedFetchBlockChargesStopAtZeroWhenTheSliceRunsOut)
{
	constexpr int wait = 7;
	struct row
	{
		const char *name;
		std::uint16_t opcode;
		std::int32_t slice;
		// what is left before the instruction's own count is taken
		std::int32_t left;
	};
	const row rows[] = {
		{ "NOP, 1 cycle", 0x4e71, 1, 0 },
		{ "NOP, as many cycles as the word's wait", 0x4e71, wait, 0 },
		{ "NOP, one cycle more", 0x4e71, wait + 1, 1 },
		{ "CMP.W (abs).L, out inside the look-ahead", 0xb079, 3, 0 },
		{ "CMP.W (abs).L, out inside the operand", 0xb079, wait + 3, 0 },
		{ "CMP.W (abs).L, all three words paid", 0xb079, 3 * wait + 5, 5 },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		// 0x20000: a BRA.S to 0x20008, where four copies of the instruction
		// follow (CMP.W's address 0x2000 in RAM); the reset jumps there.
		std::vector<std::uint16_t> rom = { 0x6006, 0x4e71, 0x4e71, 0x4e71 };
		for (int i = 0; i < 4; i++)
		{
			rom.push_back(r.opcode);
			if (r.opcode == 0xb079)
			{
				rom.push_back(0x0000);
				rom.push_back(0x2000);
			}
		}
		rom.push_back(0x60fe);
		rom.resize(0x8000, 0xffff);
		realspace_machine m;
		m.map_waitstate_rom(0x20000, 0x2ffff, wait, rom);
		m.declare_rom_fetch_block();
		boot(m, { 0x4ef9, 0x0002, 0x0000 });
		m.reset();
		// the reset, the jump, the branch and the first copy: the block is in
		// place and the second copy is prefetched
		const std::uint32_t length = r.opcode == 0xb079 ? 6 : 2;
		while (m.cpu.m_pc != 0x20008 + length)
			m.slice(1);
		ASSERT_EQ(m.cpu.m_pref_addr, 0x20008 + length);
		const std::uint64_t served = m.rom_words;
		m.slice(r.slice);
		EXPECT_EQ(m.cpu.m_icount, r.left - m68000_base_device::m68ki_cycles[r.opcode]);
		EXPECT_EQ(m.cpu.m_pc, 0x20008 + 2 * length) << "one instruction";
		EXPECT_EQ(m.rom_words, served) << "the words came from the block";
	}
}

TEST(M68kRealSpace, ChargedFetchBlockLongOperandsCostWhatTheRomFunctionCharges)
{
	constexpr char rom_handler[] = "m68ktest::realspace_machine::rom_r";
	// move.l #$12345678,d2; move.w #n-1,d0
	// 1: cmp.w ($2000).l,d0; move.l ($2000).l,d1; dbf d0,1b
	// jmp (2f).l; 2: move.w #0,(mailbox).l; bra.s *
	const auto program = [] (unsigned n) {
		return std::vector<std::uint16_t> { 0x243c, 0x1234, 0x5678, 0x303c, std::uint16_t(n - 1), 0xb079, 0x0000, 0x2000, 0x2239, 0x0000,
			0x2000, 0x51c8, 0xfff2, 0x4ef9, 0x0002, 0x0020, 0x33fc, 0x0000, std::uint16_t(m68ktest::mailbox >> 16),
			std::uint16_t(m68ktest::mailbox), 0x60fe };
	};
	struct row
	{
		const char *name;
		unsigned iterations;
		int k;
		std::uint32_t block_bytes;
	};
	const row rows[] = {
		{ "the whole ROM, 3 cycles a word", 500, 3, 0x10000 },
		{ "the whole ROM, 7 cycles a word", 500, 7, 0x10000 },
		{ "no wait states", 500, 0, 0x10000 },
		// 0x1e: the jump's address high word is the block's last word
		{ "the block ends inside the jump's address", 20, 3, 0x1e },
		{ "the block ends inside the long immediate", 20, 3, 0x04 },
		{ "the block ends inside a loop operand", 20, 3, 0x0e },
		// 0x20: the jump's address low word is the block's last word, so its
		// look-ahead comes through the space
		{ "the block ends with the jump's address", 20, 3, 0x20 },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		std::vector<std::uint16_t> words = program(r.iterations);
		words.resize(0x8000, 0xffff);
		realspace_machine plain;
		plain.map_waitstate_rom(0x20000, 0x2ffff, r.k, words);
		plain.poke16(0x2000, 0x1234);
		const std::int64_t plain_cycles = cycles_to_exit(plain, 0x20000);

		realspace_machine declared;
		declared.map_waitstate_rom(0x20000, 0x2ffff, r.k, words);
		declared.poke16(0x2000, 0x1234);
		declared.cpu.set_charged_fetch_block(0x20000, r.block_bytes, declared.rom.data(), rom_handler, &declared.rom_wait);
		const std::int64_t declared_cycles = cycles_to_exit(declared, 0x20000);

		EXPECT_EQ(declared_cycles, plain_cycles);
		EXPECT_EQ(declared.cpu.m_pc, plain.cpu.m_pc);
		EXPECT_EQ(declared.cpu.m_regs[1], 0x12340000u);
		EXPECT_EQ(declared.cpu.m_regs[2], 0x12345678u);
		if (r.block_bytes == 0x10000)
			EXPECT_EQ(declared.exit_rom_words, 1u) << "only the fetch that found the handler";
		else
			EXPECT_GT(declared.exit_rom_words, 1u) << "words past the block come through the space";
		if (r.block_bytes == 0x20)
		{
			EXPECT_EQ(declared.exit_rom_words, 6u) << "the first fetch and the five words from 0x20020 on";
		}
	}
}

// The charged block against the ROM function charging as the board does
// (down to 0 and no further), slice by slice with slices of 1 to 37 cycles:
// the count, the program counter, the prefetch and D0 agree after every
// slice. The demo's busy-wait loop (CMP.W (abs).L, a branch not taken, a
// taken one back, whose target's two words the loop's fetch reads at once)
// and a DBF loop; a block that ends at the branch target's word, inside the
// first address, with it or inside straight-line code sends the words past
// it through the space.
TEST(M68kRealSpace, ChargedFetchBlockMatchesTheBoardChargeAtEverySliceEnd)
{
	constexpr char rom_handler[] = "m68ktest::realspace_machine::rom_r";
	// 1: cmp.w ($2000).l,d0; bne.s 2f; cmp.w ($2002).l,d1; beq.s 1b; 2: bra.s *
	const std::vector<std::uint16_t> spin = { 0xb079, 0x0000, 0x2000, 0x6608, 0xb279, 0x0000, 0x2002, 0x67f0, 0x60fe };
	// move.w #$7fff,d0; 1: dbf d0,1b; bra.s back to the move
	const std::vector<std::uint16_t> dbf = { 0x303c, 0x7fff, 0x51c8, 0xfffe, 0x60f6 };
	// six NOPs and a branch back to the first
	const std::vector<std::uint16_t> nops = { 0x4e71, 0x4e71, 0x4e71, 0x4e71, 0x4e71, 0x4e71, 0x60f2 };
	struct row
	{
		const char *name;
		const std::vector<std::uint16_t> &code;
		int wait;
		std::uint32_t block_bytes;
	};
	const row rows[] = {
		{ "the busy-wait loop, 7 cycles a word", spin, 7, 0x10000 },
		{ "the busy-wait loop, 1 cycle a word", spin, 1, 0x10000 },
		{ "the busy-wait loop, no wait states", spin, 0, 0x10000 },
		{ "the branch target is the block's last word", spin, 7, 2 },
		{ "the block ends inside the first address", spin, 7, 4 },
		{ "the block ends with the first address", spin, 7, 6 },
		{ "a DBF loop, 3 cycles a word", dbf, 3, 0x10000 },
		{ "straight-line code over the block's end", nops, 7, 6 },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		std::vector<std::uint16_t> words = r.code;
		words.resize(0x8000, 0xffff);
		realspace_machine plain;
		realspace_machine declared;
		for (realspace_machine *m : { &plain, &declared })
		{
			m->map_waitstate_rom(0x20000, 0x2ffff, r.wait, words);
			m->rom_charge_stops_at_zero = true;
			// moveq #0,d0; moveq #0,d1; jmp ($20000).l
			boot(*m, { 0x7000, 0x7200, 0x4ef9, 0x0002, 0x0000 });
		}
		// The block's words end with it: ILLEGAL past them shows a read
		// beyond the block.
		std::vector<std::uint16_t> block(words.begin(), words.begin() + r.block_bytes / 2);
		block.resize(block.size() + 8, 0x4afc);
		declared.cpu.set_charged_fetch_block(0x20000, r.block_bytes, block.data(), rom_handler, &declared.rom_wait);
		plain.reset();
		declared.reset();
		for (unsigned i = 0; i < 600; i++)
		{
			const std::int32_t cycles = std::int32_t(1 + i % 37);
			plain.slice(cycles);
			declared.slice(cycles);
			SCOPED_TRACE(testing::Message() << "slice " << i << ", " << cycles << " cycles");
			ASSERT_EQ(declared.cpu.m_icount, plain.cpu.m_icount);
			ASSERT_EQ(declared.cpu.m_pc, plain.cpu.m_pc);
			ASSERT_EQ(declared.cpu.m_pref_addr, plain.cpu.m_pref_addr);
			ASSERT_EQ(declared.cpu.m_pref_data, plain.cpu.m_pref_data);
			ASSERT_EQ(declared.cpu.m_regs[0], plain.cpu.m_regs[0]);
		}
		EXPECT_GE(plain.cpu.m_pc, 0x20000u) << "the loop ran";
		if (r.block_bytes == 0x10000)
		{
			EXPECT_EQ(declared.rom_words, 1u) << "only the fetch that found the handler";
		}
	}
}

// An odd program counter that the prefetch address matches (a state made
// that way) faults on the next fetch as any odd fetch does, whether the
// words come from the flat bus, a RAM window or a charged block.
template <class Machine>
void odd_fetch_with_matching_prefetch(Machine &m, std::uint32_t code)
{
	// vectors: SSP 0x1000, PC 0x400, address error 0x3000 (bra.s *)
	m.poke16(2, 0x1000);
	m.poke16(6, 0x400);
	m.poke16(3 * 4 + 2, 0x3000);
	m.poke16(0x3000, 0x60fe);
	// jmp (code).l
	m.poke16(0x400, 0x4ef9);
	m.poke16(0x402, std::uint16_t(code >> 16));
	m.poke16(0x404, std::uint16_t(code));
	m.reset();
	while (m.cpu.m_pc != code + 2)
		m.slice(1);
	m.cpu.m_pc = code + 3;
	m.cpu.m_pref_addr = code + 3;
	m.cpu.m_pref_data = 0x4e71;
	EXPECT_EQ(m.slice(1), 126) << "the address error's cost and nothing else";
	EXPECT_EQ(m.cpu.m_addr_error_address, code + 3);
	EXPECT_EQ(m.cpu.m_addr_error_access, 0x10u);
	EXPECT_EQ(m.cpu.m_addr_error_fc, 6u);
	EXPECT_EQ(m.cpu.m_pc, 0x3000u);
	const std::uint32_t frame = m.cpu.m_regs[15];
	EXPECT_EQ(frame, 0x1000u - 34);
	EXPECT_EQ((std::uint32_t(m.word(frame + 2)) << 16) | m.word(frame + 4), code + 3) << "the frame's PC";
}

TEST(M68kRealSpace, OddFetchWithAMatchingPrefetchFaults)
{
	// four NOPs and a branch to itself
	const std::vector<std::uint16_t> code = { 0x4e71, 0x4e71, 0x4e71, 0x4e71, 0x60fe };
	{
		SCOPED_TRACE("flat bus");
		m68ktest::machine m;
		for (std::size_t i = 0; i < code.size(); i++)
			m.poke16(std::uint32_t(0x2000 + 2 * i), code[i]);
		odd_fetch_with_matching_prefetch(m, 0x2000);
	}
	{
		SCOPED_TRACE("RAM window");
		realspace_machine m;
		for (std::size_t i = 0; i < code.size(); i++)
			m.poke16(std::uint32_t(0x2000 + 2 * i), code[i]);
		odd_fetch_with_matching_prefetch(m, 0x2000);
	}
	{
		SCOPED_TRACE("charged block");
		realspace_machine m;
		std::vector<std::uint16_t> rom = code;
		rom.resize(0x8000, 0xffff);
		m.map_waitstate_rom(0x20000, 0x2ffff, 3, rom);
		m.declare_rom_fetch_block();
		odd_fetch_with_matching_prefetch(m, 0x20000);
	}
}

// An absolute long address whose word or long access faults leaves the
// record of the address's two-word read, as an access that faults leaves
// the record before it, also where the two words came from the window
// without a record of their own. A byte access records itself.
template <class Machine>
void absolute_long_odd_access(Machine &m)
{
	struct row
	{
		const char *name;
		std::vector<std::uint16_t> code;
		bool faults;
		std::uint32_t address, access;
	};
	const row rows[] = {
		{ "CMP.W ($3001).L,D0", { 0xb079, 0x0000, 0x3001 }, true, 0x3001, 0x10 },
		{ "MOVE.L ($3003).L,D1", { 0x2239, 0x0000, 0x3003 }, true, 0x3003, 0x10 },
		{ "MOVE.W D0,($3005).L", { 0x33c0, 0x0000, 0x3005 }, true, 0x3005, 0 },
		{ "MOVE.L D0,($3007).L", { 0x23c0, 0x0000, 0x3007 }, true, 0x3007, 0 },
		{ "ADD.W D0,($3009).L", { 0xd179, 0x0000, 0x3009 }, true, 0x3009, 0x10 },
		{ "MOVE.W ($300B).L,($4000).L", { 0x33f9, 0x0000, 0x300b, 0x0000, 0x4000 }, true, 0x300b, 0x10 },
		{ "MOVE.W #1,($300D).L", { 0x33fc, 0x0001, 0x0000, 0x300d }, true, 0x300d, 0 },
		{ "MOVE.B ($3001).L,D0", { 0x1039, 0x0000, 0x3001 }, false, 0, 0 },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		for (std::size_t i = 0; i < r.code.size(); i++)
			m.poke16(std::uint32_t(0x2000 + 2 * i), r.code[i]);
		m.poke16(0x2000 + 2 * std::uint32_t(r.code.size()), 0x4e71);
		m.cpu.set_sr_no_int(0x2700);
		m.cpu.m_addr_error_address = 0;
		// the opcode fetch as the run loop makes it, then its handler
		m.cpu.m_pc = 0x2000;
		m.cpu.m_pref_addr = 1;
		const std::uint32_t opcode = m.cpu.m68ki_read_imm_16();
		m.cpu.m_ir = opcode;
		const auto handler = m68000_base_device::m68k_handler_table[m68000_base_device::m68ki_instruction_state_table[opcode]];
		if (r.faults)
		{
			EXPECT_THROW(handler(m.cpu), m68k_address_error_signal);
			EXPECT_EQ(m.cpu.m_addr_error_address, r.address);
			EXPECT_EQ(m.cpu.m_addr_error_access, r.access);
			EXPECT_EQ(m.cpu.m_addr_error_fc, 5u);
			EXPECT_EQ(m.cpu.bus_fc(), 6u) << "the two-word read's record";
			EXPECT_EQ(m.cpu.bus_read(), 1u);
			EXPECT_EQ(m.cpu.bus_size(), 0u);
		}
		else
		{
			handler(m.cpu);
			EXPECT_EQ(m.cpu.bus_fc(), 5u);
			EXPECT_EQ(m.cpu.bus_read(), 1u);
			EXPECT_EQ(m.cpu.bus_size(), 1u);
		}
	}
}

TEST(M68kRealSpace, AbsoluteLongAccessAtAnOddAddressKeepsTheTwoWordRecord)
{
	{
		SCOPED_TRACE("flat bus");
		m68ktest::machine m;
		absolute_long_odd_access(m);
	}
	{
		SCOPED_TRACE("RAM window");
		realspace_machine m;
		absolute_long_odd_access(m);
	}
}

// Levels 1-7 asserted and cleared through the input-line queue: each is
// acknowledged through the CPU space's map with autovector 24 + n, and the
// frame and the new mask say so.
TEST(M68kRealSpace, InterruptsThroughTheQueueAndTheCpuSpaceMap)
{
	realspace_machine m;
	const std::uint32_t top = m.cpu_space->addrmask();
	EXPECT_NE(m.cpu_space->get_handler_string(READ, top - 15 + 2).find("autovector"), std::string::npos)
		<< m.cpu_space->get_handler_string(READ, top - 15 + 2);
	for (unsigned n = 1; n <= 7; n++)
	{
		SCOPED_TRACE(n);
		m.poke16(std::uint32_t(4 * (24 + n)), 0);
		m.poke16(std::uint32_t(4 * (24 + n) + 2), std::uint16_t(0x600 + 0x10 * n));
		m.poke16(0x600 + 0x10 * n, 0x60fe);
	}
	boot(m, { 0x46fc, 0x2000, 0x60fe }); // move #$2000,sr; bra.s *
	for (unsigned n = 1; n <= 7; n++)
	{
		SCOPED_TRACE(n);
		m.reset();
		m.slice(100);
		ASSERT_EQ(m.cpu.sr_value() & 0x0700, 0u);
		ASSERT_EQ(m.cpu.m_pc, 0x404u);
		const std::uint32_t ssp = m.cpu.m_regs[15];
		m.cpu.set_input_line(int(n), ASSERT_LINE);
		m.slice(100);
		EXPECT_EQ(m.cpu.acks[n], 0u) << "still queued";
		m.apply_queued_lines();
		m.slice(100);
		EXPECT_EQ(m.cpu.acks[n], 1u);
		EXPECT_EQ(m.cpu.m_pc, 0x600u + 0x10 * n);
		EXPECT_EQ(m.cpu.sr_value() & 0x0700, n << 8);
		ASSERT_EQ(m.cpu.m_regs[15], ssp - 8);
		EXPECT_EQ(m.word(ssp - 8), 0x2000) << "stacked SR";
		EXPECT_EQ(m.lng(ssp - 6), 0x404u) << "stacked PC";
		EXPECT_EQ(m.word(ssp - 2), 4 * (24 + n)) << "vector offset";
		m.cpu.set_input_line(int(n), CLEAR_LINE);
		m.apply_queued_lines();
		EXPECT_EQ(m.cpu.m_int_level, 0u);
	}
	for (unsigned n = 1; n <= 7; n++)
		EXPECT_EQ(m.cpu.acks[n], 1u) << n;
}

// A read in the bus-error region: the handler calls set_buserror_details
// and signals line 16 either directly or as two queued changes (assert,
// clear). The 17-word frame holds the stacked SR, the address after the
// faulting instruction, 0xF008, zero status words and the opcode; the
// words the 68070 leaves alone keep the stack's fill.
TEST(M68kRealSpace, BusErrorRegionFrame)
{
	for (const bool queued : { false, true })
	{
		SCOPED_TRACE(queued ? "queued" : "direct");
		realspace_machine m;
		m.queued_lines = queued;
		m.poke16(2 * 4 + 2, 0x500);
		m.poke16(0x500, 0x60fe);
		// move.w (buserror+$10).l,d0; nop; bra.s *
		boot(m, { 0x3039, std::uint16_t(m68ktest::buserror_base >> 16), 0x0010, 0x4e71, 0x60fe });
		for (std::uint32_t a = 0xf00; a < 0x1000; a += 2)
			m.poke16(a, 0xeeee);
		m.reset();
		// The reset, then one instruction a slice: queued changes reach the
		// core between slices, as the scheduler's synchronisation does.
		m.slice(1);
		m.slice(1);
		EXPECT_EQ(m.bus_errors, 1u);
		EXPECT_EQ(m.cpu.m_addr_error_address, m68ktest::buserror_base + 0x10);
		EXPECT_EQ(m.cpu.m_addr_error_access, 0x10u) << "a read";
		EXPECT_EQ(m.cpu.m_addr_error_fc, 5u) << "supervisor data";
		if (queued)
		{
			EXPECT_EQ(m.cpu.m_pc, 0x406u) << "not taken before the queue is applied";
			m.apply_queued_lines();
		}
		m.slice(1);
		EXPECT_EQ(m.cpu.m_pc & ~1u, 0x500u);
		const std::uint32_t frame = 0x1000 - 34;
		ASSERT_EQ(m.cpu.m_regs[15], frame);
		// SR 0x2708: supervisor, mask 7, N from the 0xffff the region read.
		const std::uint16_t want[17] = { 0x2708, 0x0000, 0x0406, 0xf008, 0, 0, 0xeeee, 0xeeee, 0, 0, 0, 0, 0, 0, 0x3039, 0, 0xeeee };
		for (unsigned w = 0; w < 17; w++)
			EXPECT_EQ(m.word(frame + 2 * w), want[w]) << "word " << w;
	}
}

// MOVEM.L D0-D7/A0-A1,-(A7) in user mode with USP inside the bus-error
// region: 20 words make 40 queued line changes, so the 32-entry queue is
// applied inside the instruction. The bus error waits for the boundary:
// the MOVEM completes in user mode, and one frame holds the address after it.
TEST(M68kRealSpace, QueueOverflowInsideAnInstructionDefersTheBusError)
{
	realspace_machine m;
	m.queued_lines = true;
	m.poke16(2, 0x1000);
	m.poke16(6, 0x400);
	m.poke16(2 * 4 + 2, 0x500);
	m.poke16(0x500, 0x60fe);
	const std::uint32_t usp = m68ktest::buserror_base + 0x100;
	const std::uint16_t code[] = {
		0x207c, std::uint16_t(usp >> 16), std::uint16_t(usp), // movea.l #usp,a0
		0x4e60,                                                 // move a0,usp
		0x46fc, 0x0000,                                         // move #0,sr
		0x48e7, 0xffc0,                                         // movem.l d0-d7/a0-a1,-(a7)
		0x4e71, 0x60fe,
	};
	for (std::size_t i = 0; i < std::size(code); i++)
		m.poke16(std::uint32_t(0x400 + 2 * i), code[i]);
	m.reset();
	m.slice(1000);
	EXPECT_EQ(m.bus_errors, 20u);
	EXPECT_EQ(m.cpu.m_sp_slots[0], usp - 40) << "the MOVEM completed in user mode";
	EXPECT_EQ(m.cpu.m_pc & ~1u, 0x500u);
	const std::uint32_t frame = 0x1000 - 34;
	ASSERT_EQ(m.cpu.m_regs[15], frame) << "one bus-error frame on the SSP";
	EXPECT_EQ(m.lng(frame + 2), 0x410u) << "the address after the MOVEM";
	EXPECT_EQ(m.word(frame + 6), 0xf008);
	EXPECT_EQ(m.word(frame) & 0x2000, 0u) << "stacked SR is the user-mode one";

	// The changes left in the queue reach the core between slices, each
	// assert a bus error taken at once: the SSP area holds only bus-error
	// frames, the first (highest) still the MOVEM's.
	m.apply_queued_lines();
	const std::uint32_t ssp = m.cpu.m_regs[15];
	ASSERT_LT(ssp, frame);
	ASSERT_EQ((0x1000 - ssp) % 34, 0u);
	for (std::uint32_t f = ssp; f < 0x1000; f += 34)
		EXPECT_EQ(m.word(f + 6), 0xf008) << "frame at 0x" << std::hex << f;
	EXPECT_EQ(m.lng(frame + 2), 0x410u);
	EXPECT_EQ(m.cpu.m_sp_slots[0], usp - 40);
}
