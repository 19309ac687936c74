// MCD212 frame and line timing, the status bits the screen drives, the
// standard switch, the cursor blink and the wait states.
#include "mcd212_fixture.h"

#include "emu/machine/schedule.h"
#include "emu/video/palette_interface.h" // the screen's palette finder needs the whole type
#include "emu/video/screen.h"
#include "emu/video/video.h"

#include <cmath>
#include <utility>
#include <vector>

using vdsctest::INTERRUPT;
using vdsctest::Mcd212;
using vdsctest::rig_options;
using vdsctest::STOP;

namespace {

TEST_F(Mcd212, ResetTakesTheScreenHeightAndTimesTheLists)
{
	start();
	EXPECT_STREQ(vdsc().shortname(), "mcd212");
	EXPECT_STREQ(vdsc().name(), "MCD212 VDSC");
	EXPECT_EQ(vdsc().total_height(), 312);
	EXPECT_EQ(vdsc().ica_height(), 32);
	EXPECT_EQ(probe().level, 0);

	// both lists raise the interrupt; each DCA block is an interrupt and a stop
	poke_list(0, 0x400, { INTERRUPT, 0x20001000, STOP });
	for (std::uint32_t block = 0; block < 600; block++)
		poke_list(0, 0x1000 + 64 * block, { INTERRUPT, STOP });
	write_reg(0x12, 0x8300); // display, ICA and DCA on
	run_to(40, 0);
	run_to(39, 0);
	run_to(33, 0);

	std::vector<std::pair<int, int>> expected{ { 32, 0 } };
	for (int line = 32; line < 312; line++)
		expected.emplace_back(line, 784);
	expected.emplace_back(0, 0);
	for (int line = 32; line < 312; line++)
		expected.emplace_back(line, 784);
	expected.emplace_back(0, 0);
	expected.emplace_back(32, 784);
	EXPECT_EQ(probe().raised_at, expected);
}

TEST_F(Mcd212, StandardSwitchesAtTheFrameStart)
{
	struct rate_case
	{
		std::uint32_t clock;
		double hz;
	};
	const rate_case cases[] = { { 30'000'000, 30'000'000.0 / 504'000 }, { 30'209'800, 59.94 } };
	for (const rate_case &c : cases)
	{
		SCOPED_TRACE(c.clock);
		rig_options options;
		options.clock = c.clock;
		start(options);

		// without the display enable bit the standard stays
		write_reg(0x12, 0x2000);
		next_frame();
		run_to(1);
		EXPECT_EQ(vdsc().total_height(), 312);
		EXPECT_EQ(screen().height(), 312);

		write_reg(0x12, 0xa000);
		next_frame();
		run_to(1);
		EXPECT_EQ(vdsc().total_height(), 262);
		EXPECT_EQ(vdsc().ica_height(), 22);
		EXPECT_EQ(screen().width(), 960);
		EXPECT_EQ(screen().height(), 262);
		EXPECT_EQ(screen().visible_area(), rectangle(0, 767, 22, 261));
		const double hz = 1e18 / double(screen().frame_attoseconds());
		EXPECT_NEAR(hz, c.hz, 0.005);

		// the line timer follows: the first display line is now 22
		for (std::uint32_t block = 0; block < 300; block++)
			poke_list(0, 0x1000 + 64 * block, { INTERRUPT, STOP });
		poke_list(0, 0x400, { 0x20001000, STOP });
		write_reg(0x12, 0xa300);
		next_frame();
		probe().raised_at.clear();
		run_to(23, 0);
		ASSERT_FALSE(probe().raised_at.empty());
		EXPECT_EQ(probe().raised_at.front(), std::make_pair(22, 784));

		write_reg(0x12, 0x8000);
		next_frame();
		run_to(1);
		EXPECT_EQ(vdsc().total_height(), 312);
		EXPECT_EQ(vdsc().ica_height(), 32);
		EXPECT_EQ(screen().visible_area(), rectangle(0, 767, 32, 311));
		if (c.clock == 30'000'000)
		{
			EXPECT_NEAR(1e18 / double(screen().frame_attoseconds()), 50.0, 1e-6);
		}
	}
}

TEST_F(Mcd212, ScanlinesDriveTheDisplayStatus)
{
	start();
	next_frame();
	run_to(10);
	EXPECT_EQ(vdsc().csr1_r() & 0x80, 0) << "frame start clears display active";
	run_to(32, 10);
	EXPECT_EQ(vdsc().csr1_r() & 0x80, 0x80);
	const std::uint8_t before = vdsc().csr1_r() & 0x20;
	run_to(310, 10);
	EXPECT_EQ(vdsc().csr1_r() & 0x20, before);
	run_to(311, 10);
	EXPECT_EQ(vdsc().csr1_r() & 0x20, before ^ 0x20) << "toggled at the last line";
	run_to(1);
	EXPECT_EQ(vdsc().csr1_r() & 0x80, 0);
	EXPECT_EQ(vdsc().csr1_r() & 0x20, before ^ 0x20);

	// lines above the first display line change nothing
	vdsc().scanline_update(5);
	EXPECT_EQ(vdsc().csr1_r() & 0x80, 0);
}

// The field parity flips at the last line of every frame, whatever the
// refresh rate does: the screen reconfigured at a frame's end (where the
// refresh slider moves it, inside the frame update) or in the middle of a
// frame, faster or slower, leaves it flipping frame after frame.
TEST_F(Mcd212, FieldParityFlipsEveryFrameAcrossARefreshChange)
{
	constexpr attoseconds_t PAL_FRAME = 19'999'999'999'848'960;
	const auto moved = [] (double hz) { return attoseconds_t(1e18 / (1e18 / double(PAL_FRAME) + hz)); };
	struct way { const char *name; int line; double hz; }; // line -1: at the frame's end
	const way ways[] = {
		{ "3 Hz faster at a frame's end", -1, 3.0 },
		{ "3 Hz slower at a frame's end", -1, -3.0 },
		{ "3 Hz faster in line 100", 100, 3.0 },
		{ "10 Hz faster in line 290", 290, 10.0 },
	};
	// the frame update's hook outlives each way's frame: its flag lives here
	bool pending = false;
	for (const way &w : ways)
	{
		SCOPED_TRACE(w.name);
		start();
		const rectangle visarea = screen().visible_area();
		std::vector<int> parity;
		bool ended = false; // the move ended its frame
		for (int frame = 0; frame < 6; frame++)
		{
			if (frame == 2 && w.line < 0)
			{
				pending = true;
				machine().video().set_draw_user_interface([&] (running_machine &) {
					if (std::exchange(pending, false))
						screen().configure(960, 312, visarea, moved(w.hz));
				});
				next_frame();
				ASSERT_FALSE(pending);
			}
			else if (!std::exchange(ended, false))
				next_frame();
			run_to(1);
			parity.push_back(vdsc().csr1_r() & 0x20);
			if (frame == 2 && w.line >= 0)
			{
				run_to(w.line, 480);
				screen().configure(960, 312, visarea, moved(w.hz));
				ended = screen().vblank_start_time() == now();
			}
		}
		for (std::size_t f = 1; f < parity.size(); f++)
			EXPECT_NE(parity[f], parity[f - 1]) << "frame " << f;
	}
}

TEST_F(Mcd212, CursorBlinkFlipsAfterItsFrames)
{
	struct blink_case
	{
		std::uint16_t dcr1;
		int period;
	};
	for (const blink_case &c : { blink_case{ 0x0200, 12 }, blink_case{ 0x2200, 10 } })
	{
		SCOPED_TRACE(c.period);
		start();
		// on = off = 1
		poke_list(0, 0x400, { vdsctest::load(0xce, 0x090000), STOP });
		write_reg(0x12, c.dcr1);
		next_frame();
		run_to(1);
		// count frame starts until each flip
		std::vector<int> flips;
		bool phase = vdsc().blink_active();
		int frames = 1;
		for (int i = 0; i < 40; i++)
		{
			next_frame();
			run_to(1);
			frames++;
			if (vdsc().blink_active() != phase)
			{
				flips.push_back(frames);
				phase = vdsc().blink_active();
				frames = 0;
			}
		}
		ASSERT_GE(flips.size(), 3u);
		// the first flip counts the reset's frame start too
		for (std::size_t i = 1; i < flips.size(); i++)
			EXPECT_EQ(flips[i], c.period) << "flip " << i;
		EXPECT_EQ(vdsc().total_height(), 312) << "bit 13 alone keeps the standard";
	}
}

TEST_F(Mcd212, RomWaitStatesFollowTheSelection)
{
	start();
	EXPECT_EQ(vdsc().rom_dtack_cycle_count(), 7);
	write_reg(0x10, 0x0300);
	EXPECT_EQ(vdsc().rom_dtack_cycle_count(), 7) << "selection without the enable bit";
	const int expected[4] = { 2, 3, 4, 5 };
	for (int sel = 0; sel < 4; sel++)
	{
		write_reg(0x10, std::uint16_t(0x0008 | (sel << 8)));
		EXPECT_EQ(vdsc().rom_dtack_cycle_count(), expected[sel]) << sel;
		// the value the processor reads at each fetch from the ROM
		EXPECT_EQ(*vdsc().rom_dtack_cycles(), expected[sel]) << sel;
	}
	vdsc().reset();
	EXPECT_EQ(*vdsc().rom_dtack_cycles(), 7) << "after a reset";
}

// the wait of a display RAM access in the fetch window, from the clock phase
int phase_wait(const attotime &t, std::uint32_t clock)
{
	const unsigned __int128 cycles = (unsigned __int128)std::uint64_t(t.seconds()) * clock
		+ ((unsigned __int128)std::uint64_t(t.attoseconds()) * clock) / 1'000'000'000'000'000'000ULL;
	static const int table[16] = { 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 3, 2, 2, 2, 2, 2 };
	return table[int(cycles & 15)];
}

TEST_F(Mcd212, RamWaitStatesOutsideTheFetchWindow)
{
	start();
	// display on, both channels' lists on
	write_reg(0x12, 0x8300);
	write_reg(0x02, 0x0300);
	struct window_case
	{
		int line, hpos;
		std::uint16_t dcr1, dcr2;
		bool fetching; // whether the clock phase decides
	};
	const window_case cases[] = {
		{ 100, 100, 0x0300, 0x0300, false }, // display enable clear
		{ 100, 100, 0x8100, 0x0100, false }, // ICA off
		{ 100, 944, 0x8300, 0x0300, false },
		{ 100, 943, 0x8300, 0x0300, true },
		{ 10, 816, 0x8300, 0x0300, false },  // above the first display line
		{ 10, 815, 0x8300, 0x0300, true },
		{ 100, 816, 0x8200, 0x0200, false }, // DCA off
		{ 100, 815, 0x8200, 0x0200, true },
		{ 100, 816, 0x8300, 0x0300, true },
	};
	for (const window_case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.line << "," << c.hpos << " " << std::hex << c.dcr1);
		write_reg(0x12, c.dcr1);
		write_reg(0x02, c.dcr2);
		// the scanline timer lands at the line start; go a little past the position
		run_to(c.line, c.hpos);
		ASSERT_EQ(screen().vpos(), c.line);
		ASSERT_EQ(screen().hpos(), c.hpos);
		const int expected = c.fetching ? phase_wait(now(), vdsc().clock()) : 2;
		EXPECT_EQ(vdsc().ram_dtack_cycle_count<0>(), expected);
		EXPECT_EQ(vdsc().ram_dtack_cycle_count<1>(), expected);
	}
}

TEST_F(Mcd212, RamWaitStatesFollowTheClockPhase)
{
	start();
	write_reg(0x12, 0x8300);
	run_to(100, 0);
	// a third of a clock period per step covers every phase several times
	const attotime step = attotime(0, ATTOSECONDS_PER_SECOND / 30'000'000 / 3);
	std::vector<int> seen(8, 0);
	for (int i = 0; i < 16 * 3 * 2; i++)
	{
		const int got = vdsc().ram_dtack_cycle_count<0>();
		EXPECT_EQ(got, phase_wait(now(), 30'000'000)) << i;
		seen[got]++;
		run_for(step);
	}
	for (int w : { 2, 3, 4, 5, 6, 7 })
		EXPECT_GT(seen[w], 0) << w;
}

// Late in an emulated run the products of attoseconds and clock no longer fit
// 64 bits; the phase must still be exact.
TEST_F(Mcd212, RamWaitPhaseHoldsLateInASecond)
{
	start();
	write_reg(0x12, 0x8300);
	run_to(100, 0);
	while (now().attoseconds() < ATTOSECONDS_PER_SECOND / 2)
		run_for(attotime::from_msec(100));
	run_to(100, 0);
	for (int i = 0; i < 40; i++)
	{
		EXPECT_EQ(vdsc().ram_dtack_cycle_count<0>(), phase_wait(now(), 30'000'000)) << i;
		run_for(attotime(0, 12'345'678));
	}
}

} // anonymous namespace
