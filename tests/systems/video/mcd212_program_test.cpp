// The MCD212 under 68000 programs on the SCC68070 test machine: its window
// at 0x4fffe0, its interrupt on INT1, and cards the program draws, which
// must give the same frames as the cards the tests write directly.
#include "support/cdi_test_machine.h"

#include "systems/video/support/mcd212_rig.h"

#include "emu/video/palette_interface.h" // the screen's palette finder needs the whole type
#include "emu/video/screen.h"

#include "m68kasm/mcd212_cards.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

namespace prog = m68kasm::mcd212_cards;

constexpr offs_t MODE = cditest::STACK_RAM_BASE;

cditest::board with_vdsc()
{
	// the map is built after the configuration, from the device it added
	auto vdsc = std::make_shared<mcd212_device *>(nullptr);
	cditest::board b;
	b.devices = [vdsc] (machine_config &config, scc68070_device &) {
		vdsctest::configure_screen(*config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER));
		*vdsc = config.device_add("mcd212", MCD212, cditest::CPU_CLOCK);
		(*vdsc)->set_screen(":screen");
		(*vdsc)->int_callback().set(":maincpu", &scc68070_device::int1_w, "scc68070_device::int1_w");
	};
	b.map = [vdsc] (address_map &map) {
		map(0x4fffe0, 0x4fffff).m(":mcd212", address_map_constructor([vdsc] (address_map &window) {
			(*vdsc)->map(window);
		}, "mcd212_device::map"));
	};
	return b;
}

struct card_run
{
	explicit card_run(std::uint16_t mode) : m(prog::image, prog::image_size, with_vdsc())
	{
		EXPECT_TRUE(m.start());
		m.write_word(MODE, mode);
	}

	screen_device &screen() { return m.device<screen_device>("screen"); }
	mcd212_device &vdsc() { return m.device<mcd212_device>("mcd212"); }

	// the program writes its card (on the first call), then the given
	// number of frames is drawn
	std::uint32_t frames(int count, const char *name)
	{
		if (!m.exit_code())
		{
			EXPECT_TRUE(m.run(20'000'000));
			EXPECT_EQ(m.exit_code(), 2);
		}
		for (int frame = 0; frame < count; frame++)
			m.run_for(screen().time_until_pos(0, 0));
		m.run_for(screen().time_until_pos(screen().visible_area().bottom(), 800));
		const std::uint32_t crc = vdsctest::visible_crc(screen());
		if (::testing::Test::HasFailure())
			vdsctest::write_visible_png(screen(), name);
		return crc;
	}
	std::uint32_t third_frame(const char *name) { return frames(3, name); }

	cditest::machine m;
};

TEST(Mcd212Program, ListInterruptReachesInt1)
{
	card_run p(1);
	ASSERT_TRUE(p.m.run(20'000'000));
	EXPECT_EQ(p.m.exit_code(), 1);
	// LIR as the handler saw it, the status byte with channel 2's bit, one interrupt
	EXPECT_EQ(p.m.results(), (std::vector<std::uint16_t>{ 0x50, 0x02, 1 }));
	EXPECT_EQ(p.vdsc().csr_status(1) & 0x06, 0) << "the handler's read cleared it";
}

// the golden values are those of the cards the tests write directly
TEST(Mcd212Program, CardsDrawnByTheProgram)
{
	struct program_card
	{
		std::uint16_t mode;
		const char *name;
		std::uint32_t golden;
	};
	const program_card cards[] = {
		{ 2, "program_clut", 397059124u }, { 3, "program_run_length", 1955070062u }, { 4, "program_dyuv", 3250264487u },
		{ 6, "program_mattes", 4126164486u }, { 7, "program_mixed", 927373764u }, { 8, "program_mixed_ntsc", 3819170734u },
	};
	for (const program_card &c : cards)
	{
		SCOPED_TRACE(c.name);
		card_run p(c.mode);
		EXPECT_EQ(p.third_frame(c.name), c.golden);
	}
}

// The cursor card in both blink phases. The program ends before the first
// frame starts; each frame start adds 5 to the blink time, and at 60 (on
// and off times of 1) the phase changes: frames 1-11 show the cursor,
// 12-23 its complementary colours.
TEST(Mcd212Program, CursorCardDrawnByTheProgramInBothBlinkPhases)
{
	card_run p(5);
	EXPECT_EQ(p.frames(11, "program_cursor"), 4030221005u);
	EXPECT_EQ(p.frames(1, "program_cursor_blink"), 1886566573u);
}

} // anonymous namespace
