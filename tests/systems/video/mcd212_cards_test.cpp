// MCD212 test cards: frame 3 of each card against its golden checksum and a
// few pixels worked out by hand. A mismatch writes the frame as PNG into
// the build folder's Testing directory.
#include "mcd212_fixture.h"

#include "systems/video/support/mcd212_cards.h"

#include "emu/video/palette_interface.h" // the screen's palette finder needs the whole type
#include "emu/video/screen.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using vdsctest::card_clut;
using vdsctest::Mcd212;
using vdsctest::shown;
using vdsctest::shown2;
using vdsctest::vdsc_rig;

namespace {


struct spot
{
	int y, x;
	std::uint32_t color;
};

class Mcd212Cards : public Mcd212
{
protected:
	std::uint32_t frame_crc() { return vdsctest::visible_crc(screen()); }
	void write_png(const std::string &name) { vdsctest::write_visible_png(screen(), name); }

	// runs the card to the end of its third frame and checks it
	void check_card(const char *name, const std::function<void (vdsc_rig &)> &card, std::uint32_t golden,
			const std::vector<spot> &spots)
	{
		card(*this);
		for (int frame = 0; frame < 3; frame++)
			next_frame();
		run_to(screen().visible_area().bottom(), 800);
		bool spots_ok = true;
		for (const spot &s : spots)
		{
			EXPECT_EQ(row(s.y)[s.x], s.color) << name << " at " << s.x << "," << s.y;
			spots_ok &= row(s.y)[s.x] == s.color;
		}
		const std::uint32_t crc = frame_crc();
		EXPECT_EQ(crc, golden) << name;
		if (crc != golden || !spots_ok)
			write_png(name);
	}
};

TEST_F(Mcd212Cards, ClutBars)
{
	start();
	check_card("clut", vdsctest::card_clut_bars, 397059124u, {
		{ 32, 0, 0xff1f3ff8 },            // entry 0
		{ 32, 767, 0xff7e1010 },          // byte 383: entry 255
		{ 32, 301, shown(card_clut(100)) },
		{ 132, 200, 0xff912bf4 },         // 4-bit pairs: byte 0x42 gives entries 4 and 2
		{ 132, 201, shown(card_clut(2)) },
		{ 222, 200, 0xff17f03b },         // 7-bit with bit 7 set: entry 128 + 66
	});
}

TEST_F(Mcd212Cards, RunLength)
{
	start();
	check_card("run_length", vdsctest::card_run_length, 1955070062u, {
		{ 32, 0, shown(card_clut(1)) },
		{ 32, 20, shown(card_clut(2)) },
		{ 32, 22, shown(card_clut(3)) },   // a run of 255: 510 columns
		{ 32, 531, shown(card_clut(3)) },
		{ 32, 532, shown(card_clut(4)) },  // run of 0: to the end
		{ 32, 767, shown(card_clut(4)) },
		{ 172, 0, shown(card_clut(1)) },   // 3-bit pairs
		{ 172, 1, shown(card_clut(2)) },
		{ 172, 10, shown(card_clut(3)) },
		{ 172, 11, shown(card_clut(4)) },
		{ 172, 521, shown(card_clut(7)) },
		{ 172, 522, shown(card_clut(5)) },
		{ 172, 767, shown(card_clut(6)) },
	});
}

TEST_F(Mcd212Cards, Dyuv)
{
	start();
	check_card("dyuv", vdsctest::card_dyuv, 3250264487u, {
		{ 32, 0, 0xff203510 },  // Y 33, U 64, V 128: (33, 54, 0)
		{ 32, 3, 0xff203510 },
		{ 125, 0, 0xff28c810 }, // Y 128, U 33, V 64: (41, 203, 0)
		{ 125, 2, 0xff28c810 },
	});
}

TEST_F(Mcd212Cards, TwoPlanesMixed)
{
	start();
	check_card("mixed", [] (vdsc_rig &rig) { vdsctest::card_mixed(rig, false); }, 927373764u, {
		{ 40, 300, 0xff101010 },              // the first 20 display lines are blank
		{ 300, 300, 0xff101010 },             // and the last 20
		{ 52, 0, 0xff101010 },                // left border
		{ 52, 24, 0xff1f1f10 },               // keyed: DYUV (46, 46, 0) at weight 32
		{ 52, 744, 0xff101010 },              // right border
		{ 202, 24, 0xff381210 },              // mixing off, plane 1 in front
		{ 232, 24, 0xffe610e6 },              // backdrop 13
		{ 232, 72, shown(card_clut(2)) },
		{ 252, 24, 0xff101048 },              // RGB 0x000080 at weight 32
	});
}

TEST_F(Mcd212Cards, TwoPlanesMixedAt262Lines)
{
	start();
	check_card("mixed_ntsc", [] (vdsc_rig &rig) { vdsctest::card_mixed(rig, true); }, 3819170734u, {
		{ 22, 0, 0xff101010 },                // border, no blank lines at 262
		{ 22, 24, 0xff1c2010 },               // line 0: DYUV (40, 49, 0) at weight 32
	});
	EXPECT_EQ(vdsc().total_height(), 262);
	EXPECT_EQ(screen().visible_area(), rectangle(0, 767, 22, 261));
}

TEST_F(Mcd212Cards, Mattes)
{
	start();
	const std::uint32_t a = card_clut(20), b = card_clut(168);
	check_card("mattes", vdsctest::card_mattes, 4126164486u, {
		// one unit, mode 3
		{ 32, 50, shown2(a, b, 63, 63) },
		{ 32, 150, shown(b, 63) },
		{ 32, 350, shown(b, 40) },
		{ 32, 420, shown2(a, b, 20, 40) },
		{ 32, 460, shown(b, 40) },
		{ 32, 550, shown(b, 10) },
		{ 32, 650, shown2(a, b, 63, 10) },
		{ 32, 750, shown2(a, b, 63, 63) },
		// mode 4 follows flag 1
		{ 67, 460, shown2(a, b, 50, 40) },
		{ 67, 550, shown(b, 10) },
		// two units, mode 3 inverted, then mode 4 inverted
		{ 172, 100, shown(b, 63) },
		{ 172, 200, shown2(a, b, 63, 63) },
		{ 172, 400, shown(b, 63) },
		{ 172, 500, shown(b, 20) },
		{ 207, 300, shown2(a, b, 63, 63) },
		{ 207, 500, shown(b, 20) },
		{ 207, 750, shown2(a, b, 5, 20) },
	});
}

TEST_F(Mcd212Cards, CursorBlinksBetweenTwoFrames)
{
	start();
	const std::uint32_t background = shown(card_clut(7));
	vdsctest::card_cursor(*this);
	std::set<std::uint32_t> crcs[2];
	const std::uint32_t golden[2] = { 4030221005u, 1886566573u };
	for (int frame = 0; frame < 30; frame++)
	{
		next_frame();
		run_to(311, 800);
		const bool blink = vdsc().blink_active();
		SCOPED_TRACE(testing::Message() << "frame " << frame << " blink " << blink);
		// the blink phase draws the complementary colour: 10 (bright green)
		// becomes 13 (bright magenta), 3 (cyan) 4 (red), 12 (bright red) 11
		// (bright cyan)
		const std::uint32_t first = blink ? 0xffe610e6 : 0xff10e610;
		const std::uint32_t second = blink ? 0xff7a1010 : 0xff107a7a;
		const std::uint32_t third = blink ? 0xff10e6e6 : 0xffe61010;
		// double width, then single width, then clipped at the edge
		EXPECT_EQ(row(82)[99], background);
		EXPECT_EQ(row(82)[100], first);
		EXPECT_EQ(row(82)[131], first);
		EXPECT_EQ(row(82)[132], background);
		EXPECT_EQ(row(97)[101], first);
		EXPECT_EQ(row(97)[102], background);
		EXPECT_EQ(row(97)[130], first);
		EXPECT_EQ(row(152)[300], second);
		EXPECT_EQ(row(152)[315], second);
		EXPECT_EQ(row(152)[316], background);
		EXPECT_EQ(row(232)[760], third);
		EXPECT_EQ(row(232)[767], third);
		crcs[blink].insert(frame_crc());
		if (frame_crc() != golden[blink])
			write_png(blink ? "cursor_blink" : "cursor");
	}
	// one picture per phase, and both phases seen
	EXPECT_EQ(crcs[0].size(), 1u);
	EXPECT_EQ(crcs[1].size(), 1u);
	for (int phase = 0; phase < 2; phase++)
	{
		if (!crcs[phase].empty())
		{
			EXPECT_EQ(*crcs[phase].begin(), golden[phase]) << phase;
		}
	}
}

} // anonymous namespace
