// MCD212 display lists: the ICA list of each frame, the DCA block of each
// line, list interrupts and their status, the register loader and the
// matte and weight arrays it rebuilds.
#include "mcd212_fixture.h"

#include "emu/machine/machine.h"
#include "emu/memory/aspace.h"

#include <algorithm>
#include <vector>

using vdsctest::INTERRUPT;
using vdsctest::load;
using vdsctest::matte;
using vdsctest::Mcd212;
using vdsctest::NOP;
using vdsctest::STOP;

namespace {

bool raised(const std::vector<int> &changes)
{
	for (int c : changes)
		if (c == 1)
			return true;
	return false;
}

TEST_F(Mcd212, IcaVideoStartEndsTheList)
{
	start();
	poke_list(0, 0x400, { 0x50012345, INTERRUPT, STOP });
	write_reg(0x12, 0x0200);
	next_frame();
	run_to(1);
	EXPECT_EQ(vdsc().vsr(0), 0x2345);
	EXPECT_EQ(vdsc().dcr1_r() & 0x3f, 0x01);
	EXPECT_EQ(vdsc().vsr_pointer(0), 0x012345u);
	EXPECT_FALSE(raised(probe().changes)) << "nothing after the reload runs";
}

TEST_F(Mcd212, IcaInstructionLimitFollowsTheStandard)
{
	struct limit_case
	{
		bool ntsc;
		int index; // of the interrupt instruction, from 0
		bool runs;
	};
	const limit_case cases[] = {
		{ false, 3839, true }, { false, 3840, false }, { true, 2639, true }, { true, 2640, false },
	};
	for (const limit_case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.ntsc << " " << c.index);
		start();
		if (c.ntsc)
		{
			write_reg(0x12, 0xa000);
			next_frame();
			run_to(1);
			ASSERT_EQ(vdsc().total_height(), 262);
		}
		for (int i = 0; i < c.index; i++)
			poke_long(0, 0x400 + 4 * i, NOP);
		poke_list(0, 0x400 + 4 * c.index, { INTERRUPT, STOP });
		write_reg(0x12, c.ntsc ? 0xa200 : 0x0200);
		probe().changes.clear();
		next_frame();
		run_to(1);
		EXPECT_EQ(raised(probe().changes), c.runs);
	}
}

TEST_F(Mcd212, IcaPointerReloadsAndDisplayParameters)
{
	start();
	poke_list(0, 0x400, {
		0x20123458,       // DCP 0x3458, DDR bits 0-5 0x12
		0x40002003,       // jump to 0x2002
		INTERRUPT,        // skipped
	});
	poke_list(0, 0x2002, {
		0x7f00001f,       // DDR bits 8-11 = 15, DCR bit 11 set
		0x30054320,       // DCP 0x4320, DDR bits 0-5 0x05, then stop
		INTERRUPT,
	});
	write_reg(0x12, 0x0300); // ICA and DCA on
	next_frame();
	run_to(1);
	EXPECT_FALSE(raised(probe().changes));
	EXPECT_EQ(vdsc().dcp(0), 0x4320);
	EXPECT_EQ(vdsc().ddr1_r(), 0x0f05);
	EXPECT_EQ(vdsc().dcr1_r() & 0x0800, 0x0800);
	// the DCA start is taken after the list
	EXPECT_EQ(vdsc().dca(0), 0x54320u);
}

TEST_F(Mcd212, DcaBlocksAdvanceJumpAndReloadTheVideoStart)
{
	start();
	poke_list(0, 0x400, { 0x20001000, STOP });
	std::vector<std::uint32_t> nops(16, NOP);
	poke_list(0, 0x1000, nops);                                    // line 32
	poke_list(0, 0x1040, { 0x30012346 });                          // line 33: jump
	poke_list(0, 0x12344, { 0x40023456, 0x50034567, INTERRUPT });  // line 34
	write_reg(0x12, 0x0300);
	next_frame();
	run_to(32, 790);
	EXPECT_EQ(vdsc().dca(0), 0x1040u) << "sixteen no-ops end the block";
	run_to(33, 790);
	EXPECT_EQ(vdsc().dca(0), 0x12344u);
	EXPECT_EQ(vdsc().dcp(0), 0x2344);
	EXPECT_EQ(vdsc().ddr1_r() & 0x3f, 0x01);
	probe().changes.clear();
	run_to(34, 790);
	EXPECT_EQ(vdsc().dca(0), 0x12344u + 64);
	EXPECT_EQ(vdsc().vsr(0), 0x4567);
	EXPECT_EQ(vdsc().dcr1_r() & 0x3f, 0x03);
	EXPECT_EQ(vdsc().vsr_pointer(0), 0x034567u);
	EXPECT_FALSE(raised(probe().changes)) << "0x50 stops the block";
}

TEST_F(Mcd212, ListsWrapWithinThePlane)
{
	start();
	// an ICA jump to the last word reads on from byte 0
	poke_list(0, 0x400, { 0x4007fffc });
	poke_long(0, 0x7fffc, NOP);
	poke_list(0, 0x0000, { INTERRUPT, 0x2007ffe0, STOP });
	write_reg(0x12, 0x0200);
	next_frame();
	run_to(1);
	EXPECT_TRUE(raised(probe().changes));
	EXPECT_EQ(vdsc().csr2_r(), 0x04);

	// a DCA block at 0x7ffe0 runs its last eight instructions from byte 0
	for (std::uint32_t a = 0x7ffe0; a < 0x80000; a += 4)
		poke_long(0, a, NOP);
	poke_list(0, 0x0000, { NOP, NOP, NOP, INTERRUPT, 0x2007ffe0, STOP });
	write_reg(0x12, 0x0300);
	next_frame();
	run_to(1);
	EXPECT_EQ(vdsc().dca(0), 0x7ffe0u);
	probe().changes.clear();
	run_to(32, 790);
	EXPECT_TRUE(raised(probe().changes));
	EXPECT_EQ(vdsc().dca(0), 0x80020u) << "the next block starts 64 bytes on";
}

TEST_F(Mcd212, InterruptStatusIsClearedByItsRead)
{
	struct status_case
	{
		int channel;
		std::uint8_t bit;
	};
	for (const status_case &c : { status_case{ 0, 0x04 }, status_case{ 1, 0x02 } })
	{
		SCOPED_TRACE(c.channel);
		start();
		poke_list(c.channel, 0x400, { INTERRUPT, STOP });
		write_reg(c.channel ? 0x02 : 0x12, 0x0200);
		next_frame();
		run_to(1);
		EXPECT_EQ(probe().level, 1);

		// a look changes nothing
		machine().disable_side_effects(true);
		EXPECT_EQ(read_reg(0x01), c.bit);
		machine().disable_side_effects(false);
		EXPECT_EQ(probe().level, 1);

		EXPECT_EQ(read_reg(0x01), c.bit);
		EXPECT_EQ(probe().level, 0);
		EXPECT_EQ(read_reg(0x01), 0);
		EXPECT_EQ(read_reg(0x11) & 0x06, 0) << "the other status byte reports no interrupt";
	}
}

TEST_F(Mcd212, RegisterLoaderAcceptsEachLoadFromItsChannel)
{
	start();
	poke_list(0, 0x400, {
		load(0x81, 0xffffff), // entry 1, masked
		load(0xc0, 0x000b01),
		load(0xc2, 0x0000ff),
	});
	poke_list(1, 0x400, {
		load(0x85, 0x123456), // bank 0: entry 5
		load(0xc3, 0x000000), // bank 2
		load(0x85, 0x654321), // entry 133
		load(0xc0, 0x000303), // channel 1's register: ignored
		load(0xc3, 0x000001), // bank 3
		load(0x80, 0xabcdef), // entry 192
	});
	write_reg(0x12, 0x0200);
	write_reg(0x02, 0x0200);
	next_frame();
	run_to(1);
	EXPECT_EQ(vdsc().clut(1), 0xfcfcfcu);
	EXPECT_EQ(vdsc().clut(5), 0x123454u & 0xfcfcfc);
	EXPECT_EQ(vdsc().clut(133), 0x654321u & 0xfcfcfc);
	EXPECT_EQ(vdsc().clut(192), 0xabcdefu & 0xfcfcfc);
	EXPECT_EQ(vdsc().image_coding_method(), 0x000b01u);
}

TEST_F(Mcd212, MatteUnitsBuildTheFlagAndWeightArrays)
{
	start();
	// one unit: entries must come in column order
	poke_list(0, 0x400, {
		load(0xdb, 0x3f),
		load(0xd0, matte(100, 9)),
		load(0xd1, matte(50, 8)),
		load(0xd2, matte(200, 9)), // never reached after the entry above
	});
	write_reg(0x12, 0x4200);
	next_frame();
	run_to(1);
	for (int x : { 0, 50, 99 })
		EXPECT_FALSE(vdsc().matte_flag(0, x)) << x;
	for (int x : { 100, 200, 767 })
		EXPECT_TRUE(vdsc().matte_flag(0, x)) << x;
	EXPECT_EQ(vdsc().weight_factor(0, 0), 63);

	// two units: unit 0 drives flag 0 even with bit 16 set; ops 4 and 6
	// load the weights; op 0 ends a unit
	poke_list(0, 0x400, {
		load(0xc0, 1 << 19),
		load(0xdb, 63),
		load(0xd4, 0), load(0xd5, 0), load(0xd6, 0), load(0xd7, 0),
		load(0xd0, matte(10, 9, 0, true)),
		load(0xd1, matte(20, 4, 5)),
		load(0xd2, matte(30, 0)),
		load(0xd3, matte(40, 8)),   // after the end: ignored
		load(0xd4, matte(15, 13, 7)),
		load(0xd5, matte(25, 6, 9)),
		STOP,
	});
	next_frame();
	run_to(1);
	EXPECT_FALSE(vdsc().matte_flag(0, 9));
	EXPECT_TRUE(vdsc().matte_flag(0, 10));
	EXPECT_TRUE(vdsc().matte_flag(0, 767)) << "op 0 ended unit 0 before column 40";
	EXPECT_FALSE(vdsc().matte_flag(1, 14));
	EXPECT_TRUE(vdsc().matte_flag(1, 15));
	EXPECT_EQ(vdsc().weight_factor(0, 19), 7);  // op 13 at 15 loads plane 0 (bit 21 clear)
	EXPECT_EQ(vdsc().weight_factor(0, 14), 63);
	EXPECT_EQ(vdsc().weight_factor(0, 20), 5);
	EXPECT_EQ(vdsc().weight_factor(1, 24), 0);
	EXPECT_EQ(vdsc().weight_factor(1, 25), 9);
	EXPECT_EQ(vdsc().weight_factor(1, 767), 9);
}

TEST_F(Mcd212, WindowRegistersMergeUnderTheMask)
{
	start();
	write_reg(0x12, 0x1234);
	write_reg(0x12, 0xff00, 0x00ff);
	EXPECT_EQ(read_reg(0x12), 0x1200);
	write_reg(0x18, 0xabcd, 0xff00);
	EXPECT_EQ(read_reg(0x18), 0xab00);

	// DCA writes change only the low 16 bits
	poke_list(0, 0x400, { 0x20051000, STOP });
	write_reg(0x12, 0x0300);
	next_frame();
	run_to(1);
	ASSERT_EQ(vdsc().dca(0), 0x51000u);
	write_reg(0x1a, 0x2468);
	EXPECT_EQ(vdsc().dca(0), 0x52468u);
	EXPECT_EQ(read_reg(0x1a), 0x2468);
	write_reg(0x0a, 0x1357, 0x00ff);
	EXPECT_EQ(vdsc().dca(1), 0x57u);
}

} // anonymous namespace

namespace {

// The window as the board maps it: word registers, the two status bytes on
// the low lane, and gaps that reach no register.
TEST_F(Mcd212, WindowDecodesOnlyItsRegisters)
{
	start();
	address_space &bus = this->bus();
	constexpr offs_t base = 0x4fffe0;
	bus.write_word(base + 0x12, 0x4321);
	bus.write_word(base + 0x14, 0x1111);
	bus.write_word(base + 0x02, 0x2222);
	bus.write_word(base + 0x08, 0x3333);
	EXPECT_EQ(bus.read_word(base + 0x12), 0x4321);
	EXPECT_EQ(bus.read_word(base + 0x14), 0x1111);
	EXPECT_EQ(bus.read_word(base + 0x02), 0x2222);
	EXPECT_EQ(bus.read_word(base + 0x08), 0x3333);
	// a byte write reaches only its lane
	bus.write_byte(base + 0x13, 0xff);
	EXPECT_EQ(vdsc().dcr1_r(), 0x43ff);

	// the status bytes sit at 0x01 and 0x11
	poke_list(1, 0x400, { INTERRUPT, STOP });
	write_reg(0x02, 0x0200);
	next_frame();
	run_to(40);
	EXPECT_EQ(bus.read_byte(base + 0x11) & 0x80, 0x80);
	EXPECT_EQ(bus.read_byte(base + 0x01), 0x02);
	EXPECT_EQ(probe().level, 0);
	EXPECT_EQ(bus.read_byte(base + 0x01), 0x00);

	// writes to the gaps change nothing
	const std::uint32_t before[7] = { vdsc().dcr1_r(), vdsc().vsr1_r(), vdsc().ddr1_r(), vdsc().dcr2_r(), vdsc().ddr2_r(),
		vdsc().dca(0), vdsc().dca(1) };
	for (offs_t gap : { 0x06, 0x0c, 0x0e, 0x16, 0x1c, 0x1e })
		bus.write_word(base + gap, 0xffff);
	const std::uint32_t after[7] = { vdsc().dcr1_r(), vdsc().vsr1_r(), vdsc().ddr1_r(), vdsc().dcr2_r(), vdsc().ddr2_r(),
		vdsc().dca(0), vdsc().dca(1) };
	EXPECT_TRUE(std::equal(before, before + 7, after));
}

} // anonymous namespace
