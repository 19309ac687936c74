// The CD-i board glue on the real cdimono1 record: bus errors, the BIOS's
// byte order and reset vectors, wait states, the cartridge windows, level-4
// sharing and the front panel.
#include "cdi_rig.h"

#include "systems/machine/cdidvc/cdidvc_fixture.h"

#include "emu/machine/device_fixture.h"
#include "emu/state/save.h"
#include "emu/state/save_fixture.h"
#include "emu/video/screen.h"
#include "host/plugin/state_blob.h"
#include "m68kasm/board_bus.h"
#include "m68kasm/board_dma.h"
#include "m68kasm/board_wait.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using cdirig::PARKED;
using cdirig::rig;

constexpr offs_t STACK_RAM = 0x500000;

void cdi_board_put_bytes(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
	std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

cdirig::files program_files(const std::uint8_t *image, std::size_t size)
{
	cdirig::files f;
	f.bios = cdirig::bios_image(image, size);
	return f;
}

TEST(CdiBoard, ProgramSeesABusErrorForEveryUnclaimedAccessOnly)
{
	rig r(driver_cdimono1, program_files(m68kasm::board_bus::image, m68kasm::board_bus::image_size));
	ASSERT_TRUE(r.start());
	r.run_for(attotime::from_msec(2));
	address_space &space = r.program();
	// it ran from the file's entry with the file's stack
	ASSERT_EQ(0x600d, space.read_word(STACK_RAM + 0x20));
	EXPECT_EQ(0x0058, space.read_word(STACK_RAM + 0x24));
	EXPECT_EQ(0x0000, space.read_word(STACK_RAM + 0x26));
	// the count after each step: 0x600000, 0x600001, ROM write, 0x318000,
	// 0x1000000, locked MPEG RAM, RAM
	const std::uint16_t expected[] = { 1, 2, 3, 3, 3, 4, 4 };
	for (unsigned i = 0; i < std::size(expected); i++)
		EXPECT_EQ(expected[i], space.read_word(STACK_RAM + 8 + 2 * i)) << "step " << i;
	// the ROM kept its word
	EXPECT_EQ(std::uint16_t(m68kasm::board_bus::image[0] << 8 | m68kasm::board_bus::image[1]), space.read_word(0x400000));
}

TEST(CdiBoard, BusErrorRecordsAddressDirectionAndFunctionCode)
{
	rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)));
	ASSERT_TRUE(r.start());
	r.run_for(attotime::from_usec(100));
	scc68070_device &cpu = r.device<scc68070_device>("maincpu");
	address_space &space = r.program();

	struct access { offs_t address; int width; bool write; offs_t recorded; };
	const access cases[] = {
		{ 0x600000, 16, false, 0x600000 },
		{ 0x600001, 8, false, 0x600000 },
		{ 0x400000, 16, true, 0x400000 },
		{ 0xe80004, 16, false, 0xe80004 },
		{ 0xe80006, 16, true, 0xe80006 },
	};
	for (const access &a : cases)
	{
		SCOPED_TRACE(testing::Message() << std::hex << a.address);
		cpu.set_buserror_details(0x123456, 7, 0x55);
		if (a.write)
			space.write_word(a.address, 0x1234);
		else
			EXPECT_EQ(0xff, a.width == 8 ? space.read_byte(a.address) : space.read_word(a.address));
		EXPECT_EQ(a.recorded, cpu.buserror_address());
		EXPECT_EQ(a.write ? 0 : 1, cpu.buserror_rw());
		EXPECT_EQ(cpu.get_fc() & 0xff, cpu.buserror_fc());
	}
	EXPECT_EQ(0x0058, space.read_word(0x400000)) << "the ROM is unchanged";

	// side-effect-free reads and the claimed no-op and outside ranges record nothing
	cpu.set_buserror_details(0x123456, 7, 0x55);
	r.machine().disable_side_effects(true);
	EXPECT_EQ(0xff, space.read_word(0x600000));
	r.machine().disable_side_effects(false);
	space.read_word(0x318000);
	space.read_word(0x1000000);
	EXPECT_EQ(0x123456u, cpu.buserror_address());
}

// A file beginning 00 50 04 00 seen through the BIOS window; cdi490a's
// file is stored with its word bytes swapped.
TEST(CdiBoard, BiosWordsFollowEachSystemsFileOrder)
{
	struct row { const game_driver *driver; std::uint16_t w0, w2; };
	const row rows[] = { { &driver_cdimono1, 0x0050, 0x0400 }, { &driver_cdi490a, 0x5000, 0x0004 } };
	for (const row &c : rows)
	{
		SCOPED_TRACE(c.driver->name);
		std::vector<std::uint8_t> file(PARKED, PARKED + sizeof(PARKED));
		file[0] = 0x00; file[1] = 0x50; file[2] = 0x04; file[3] = 0x00;
		rig r(*c.driver, program_files(file.data(), file.size()));
		ASSERT_TRUE(r.start());
		r.machine().disable_side_effects(true);
		EXPECT_EQ(c.w0, r.program().read_word(0x400000));
		EXPECT_EQ(c.w2, r.program().read_word(0x400002));
		// the reset vectors were copied into display RAM as the processor reads them
		EXPECT_EQ(c.w0, r.program().read_word(0x000000));
		EXPECT_EQ(c.w2, r.program().read_word(0x000002));
		r.machine().disable_side_effects(false);
	}
}

TEST(CdiBoard, CartridgeRomWindowReadsBigEndianWordsAndRepeats)
{
	cdirig::files f = program_files(PARKED, sizeof(PARKED));
	f.dvc.assign(0x40000, 0);
	for (std::size_t i = 0; i < f.dvc.size(); i++)
		f.dvc[i] = std::uint8_t(i * 7 + (i >> 9));
	{
		rig r(driver_cdimono1, f);
		ASSERT_TRUE(r.start());
		address_space &space = r.program();
		EXPECT_EQ(std::uint16_t(f.dvc[0] << 8 | f.dvc[1]), space.read_word(0xe40000));
		EXPECT_EQ(space.read_word(0xe40000), space.read_word(0xe60000));
		EXPECT_EQ(std::uint16_t(f.dvc[0x1fffe] << 8 | f.dvc[0x1ffff]), space.read_word(0xe5fffe));
	}
	{
		rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)));
		ASSERT_TRUE(r.start());
		EXPECT_EQ(0, r.program().read_word(0xe40000));
		EXPECT_EQ(0, r.program().read_word(0xe60000));
	}
}

TEST(CdiBoard, ExternalVideoOnlyWhereTheCartridgeWindowCovers)
{
	rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)));
	ASSERT_TRUE(r.start());
	// the cartridge shows nothing after reset: an empty line, not written
	std::uint32_t line[768];
	for (int y : { 0, 100 })
	{
		std::fill_n(line, 768, 0xdeadbeef);
		EXPECT_FALSE(r.state().dvc_video_line(y, 768, line)) << "line " << y;
		EXPECT_EQ(std::vector<std::uint32_t>(768, 0xdeadbeef), std::vector<std::uint32_t>(line, line + 768)) << "line " << y;
	}

	// a shown picture of 64 by 48 numbered pixels, from (4, 2) of it, at
	// cartridge position (20, 10): a window of 60 by 46 over columns 40-159
	// (two screen columns per cartridge pixel) and lines 10-55
	cdidvc_probe p{ r.device<cdidvc_device>("dvc") };
	p.picture().resize(64 * 48);
	for (std::uint32_t i = 0; i < 64 * 48; i++)
		p.picture()[i] = 0x010000 + i;
	p.picture_width() = 64;
	p.picture_height() = 48;
	p.picture_updated() = true;
	p.latched_window_x() = 4;
	p.latched_window_y() = 2;
	p.latched_display_x() = 20;
	p.latched_display_y() = 10;
	p.fmv_dsp_enable() = true;
	p.fmv_show() = true;
	screen_device &screen = r.device<screen_device>("screen");
	p.d.vblank_update(screen, true);

	// each line on both sides of the top and bottom edges, whole, so both
	// sides of the left and right edges too
	for (const int y : { 9, 10, 30, 55, 56 })
	{
		std::vector<std::uint32_t> want(768, 0);
		if (y >= 10 && y < 56)
			for (int x = 40; x < 160; x++)
				want[x] = 0xff010000u + std::uint32_t((y - 10 + 2) * 64 + (x / 2 - 20 + 4));
		std::fill_n(line, 768, 0xdeadbeef);
		const bool written = r.state().dvc_video_line(y, 768, line);
		EXPECT_EQ(y >= 10 && y < 56, written) << "line " << y;
		if (written)
		{
			EXPECT_EQ(want, std::vector<std::uint32_t>(line, line + 768)) << "line " << y;
		}
	}

	// hidden, the window still covers: the placeholder colour, opaque
	p.fmv_show() = false;
	p.d.vblank_update(screen, true);
	r.state().dvc_video_line(10, 768, line);
	EXPECT_EQ(0u, line[39]);
	EXPECT_EQ(0xff101010u, line[40]);
	EXPECT_EQ(0xff101010u, line[159]);
	EXPECT_EQ(0u, line[160]);
}

// Level 4: the request sequences against owner, IN4 and the vector.
TEST(CdiBoard, LevelFourSharing)
{
	enum ev { CDIC_ON, CDIC_OFF, DVC_ON, DVC_OFF };
	struct step { ev event; std::uint8_t owner; int in4; };
	struct sequence { const char *name; std::vector<step> steps; };
	const sequence sequences[] = {
		{ "CDIC, then the cartridge: the CDIC keeps it until it drops", {
			{ CDIC_ON, cdi_state::IRQ4_CDIC, 1 }, { DVC_ON, cdi_state::IRQ4_CDIC, 1 },
			{ CDIC_OFF, cdi_state::IRQ4_DVC, 1 }, { DVC_OFF, cdi_state::IRQ4_NONE, 0 } } },
		{ "cartridge, then CDIC: the owner dropping passes it on", {
			{ DVC_ON, cdi_state::IRQ4_DVC, 1 }, { CDIC_ON, cdi_state::IRQ4_DVC, 1 },
			{ DVC_OFF, cdi_state::IRQ4_CDIC, 1 }, { CDIC_OFF, cdi_state::IRQ4_NONE, 0 } } },
		{ "the one not owning drops: nothing changes", {
			{ CDIC_ON, cdi_state::IRQ4_CDIC, 1 }, { DVC_ON, cdi_state::IRQ4_CDIC, 1 },
			{ DVC_OFF, cdi_state::IRQ4_CDIC, 1 }, { CDIC_OFF, cdi_state::IRQ4_NONE, 0 } } },
	};
	rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)));
	ASSERT_TRUE(r.start());
	cdi_state &board = r.state();
	scc68070_device &cpu = r.device<scc68070_device>("maincpu");
	cdidvc_device &dvc = r.device<cdidvc_device>("dvc");
	dvc.regs_w(0x206e, 0x35 << 3); // the cartridge's vector 0x35; the CDIC's is 0x0f after reset
	for (const sequence &s : sequences)
	{
		SCOPED_TRACE(s.name);
		for (const step &st : s.steps)
		{
			switch (st.event)
			{
			case CDIC_ON: board.cdic_intreq_w(1); break;
			case CDIC_OFF: board.cdic_intreq_w(0); break;
			case DVC_ON: board.dvc_intreq_w(1); break;
			case DVC_OFF: board.dvc_intreq_w(0); break;
			}
			EXPECT_EQ(st.owner, board.irq4_owner());
			EXPECT_EQ(st.in4, cpu.in4_state());
			if (st.owner != cdi_state::IRQ4_NONE)
			{
				EXPECT_EQ(st.owner == cdi_state::IRQ4_DVC ? 0x35 : 0x0f, board.iack4_r());
			}
		}
	}
}

// After a load the owner is rebuilt from the devices' outputs, not kept.
TEST(CdiBoard, LevelFourIsRebuiltFromTheDevicesAfterALoad)
{
	rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)));
	ASSERT_TRUE(r.start());
	cdi_state &board = r.state();
	save_manager &save = r.machine().save();
	std::vector<std::uint8_t> blob(save.state_size());
	ASSERT_EQ(STATERR_NONE, save.write_buffer(blob.data(), blob.size()));
	// nothing requested at save time: the owner goes
	board.cdic_intreq_w(1);
	ASSERT_EQ(cdi_state::IRQ4_CDIC, board.irq4_owner());
	ASSERT_EQ(STATERR_NONE, save.read_buffer(blob.data(), blob.size()));
	EXPECT_EQ(cdi_state::IRQ4_NONE, board.irq4_owner());
	EXPECT_EQ(0, r.device<scc68070_device>("maincpu").in4_state());
}

// Both devices really requesting: the cartridge owns level 4 first and keeps
// it when the CDIC joins; a state saved then loads back with the cartridge
// owning, since a fresh arbitration with both standing picks it.
TEST(CdiBoard, BothRequestingAfterALoadGivesTheCartridge)
{
	rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)));
	ASSERT_TRUE(r.start());
	cdi_state &board = r.state();
	scc68070_device &cpu = r.device<scc68070_device>("maincpu");
	cdidvc_device &dvc = r.device<cdidvc_device>("dvc");
	cdicdic_device &cdic = r.device<cdicdic_device>("cdic");
	dvc.regs_w(0x206e, 0x35 << 3);
	// the cartridge's timer, its interrupt enabled, expires after a few ticks
	dvc.regs_w(0x2032, 0);
	dvc.regs_w(0x2030, 0x0100);
	r.run_for(attotime::from_usec(500));
	ASSERT_TRUE(dvc.intreq());
	ASSERT_EQ(cdi_state::IRQ4_DVC, board.irq4_owner());
	// the CDIC: a sector interrupt with transfers enabled
	cdic.regs_w(0x1ff, 0x4000);
	cdic.regs_w(0x1fb, 0x8000);
	ASSERT_TRUE(cdic.intreq());
	EXPECT_EQ(cdi_state::IRQ4_DVC, board.irq4_owner());

	save_manager &save = r.machine().save();
	std::vector<std::uint8_t> blob(save.state_size());
	ASSERT_EQ(STATERR_NONE, save.write_buffer(blob.data(), blob.size()));
	// both drop; then the board is told of the CDIC alone
	dvc.regs_w(0x2030, 0);
	cdic.regs_r(0x1fb);
	board.cdic_intreq_w(1);
	ASSERT_EQ(cdi_state::IRQ4_CDIC, board.irq4_owner());

	ASSERT_EQ(STATERR_NONE, save.read_buffer(blob.data(), blob.size()));
	EXPECT_TRUE(cdic.intreq());
	EXPECT_TRUE(dvc.intreq());
	EXPECT_EQ(cdi_state::IRQ4_DVC, board.irq4_owner());
	EXPECT_EQ(1, cpu.in4_state());
	EXPECT_EQ(0x35, board.iack4_r());
}

TEST(CdiBoard, FrontPanelDrawsTheSegmentWordsRightToLeft)
{
	rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)));
	ASSERT_TRUE(r.start());
	cdislave_hle_device &slave = r.device<cdislave_hle_device>("slave_hle");
	screen_device &lcd = r.device<screen_device>("lcd");
	bitmap_rgb32 bitmap(192, 22);
	bitmap.fill(0x12345678);
	// the packet state is the SLAVE's; word 0 is its first two bytes
	std::uint8_t *const state = const_cast<std::uint8_t *>(slave.lcd_state());
	std::memset(state, 0, 16);
	state[0] = 0xff;
	state[1] = 0xff;
	r.state().screen_update_cdimono1_lcd(lcd, bitmap, bitmap.cliprect());
	EXPECT_EQ(0xffffffffu, bitmap.pix(0, 168));
	EXPECT_EQ(0xff000000u, bitmap.pix(4, 175)) << "outside the diagonal band";
	EXPECT_EQ(0xffffffffu, bitmap.pix(4, 172)) << "inside the diagonal band";
	for (int x = 188; x < 192; x++)
		EXPECT_EQ(0x12345678u, bitmap.pix(0, x)) << "gap column " << x;
	EXPECT_EQ(0xff000000u, bitmap.pix(0, 0)) << "word 7 is dark";

	// the bits without a segment light nothing
	std::memset(state, 0, 16);
	state[0] = 0x00;
	state[1] = 0x04 | 0x20 | 0x40 | 0x80;
	r.state().screen_update_cdimono1_lcd(lcd, bitmap, bitmap.cliprect());
	for (int y = 0; y < 22; y++)
		for (int c = 0; c < 20; c++)
			ASSERT_EQ(0xff000000u, bitmap.pix(y, 168 + c)) << y << "," << c;
}

TEST(CdiBoard, FrontPanelWithoutSlaveDrawsNothing)
{
	rig r(driver_cdimono2, program_files(PARKED, sizeof(PARKED)));
	ASSERT_TRUE(r.start());
	bitmap_rgb32 bitmap(192, 22);
	bitmap.fill(0x12345678);
	r.state().screen_update_cdimono1_lcd(r.device<screen_device>("lcd"), bitmap, bitmap.cliprect());
	for (int y = 0; y < 22; y++)
		for (int x = 0; x < 192; x++)
			ASSERT_EQ(0x12345678u, bitmap.pix(y, x));
}

} // anonymous namespace

namespace {

// Cycles per pass of a counting loop over a window of emulated time; `between`
// runs between the window's slices of 100 us.
double cycles_per_pass(const std::uint8_t *image, std::size_t size, std::uint32_t mode_symbol, std::uint16_t mode,
		const std::function<void(rig &)> &between = {}, std::uint32_t *passes_out = nullptr, std::uint32_t min_passes = 500)
{
	cdirig::files f = program_files(image, size);
	const std::size_t at = mode_symbol - 0x400000; // the symbols are linked addresses
	f.bios[at] = std::uint8_t(mode >> 8);
	f.bios[at + 1] = std::uint8_t(mode);
	rig r(driver_cdimono1, f);
	EXPECT_TRUE(r.start());
	r.run_for(attotime::from_usec(200));
	scc68070_device &cpu = r.device<scc68070_device>("maincpu");
	const auto passes = [&r] { return std::uint32_t(r.program().read_word(STACK_RAM + 0x10)) << 16 | r.program().read_word(STACK_RAM + 0x12); };
	const std::uint64_t cycles0 = cpu.total_cycles();
	const std::uint32_t passes0 = passes();
	for (int i = 0; i < 50; ++i)
	{
		if (between)
			between(r);
		r.run_for(attotime::from_usec(100));
	}
	const std::uint32_t n = passes() - passes0;
	EXPECT_GT(n, min_passes);
	if (passes_out)
		*passes_out = n;
	return double(cpu.total_cycles() - cycles0) / n;
}

double cycles_per_pass(std::uint16_t mode)
{
	return cycles_per_pass(m68kasm::board_wait::image, m68kasm::board_wait::image_size, m68kasm::board_wait::mode, mode);
}

TEST(CdiBoard, BiosReadsCostSevenCyclesOrFiveWhenFast)
{
	const double plain = cycles_per_pass(0);
	const double slow = cycles_per_pass(1);
	const double fast = cycles_per_pass(2);
	// a charge near a slice's end is cut to what the slice has left, so the
	// averages fall a little short
	EXPECT_NEAR(plain + 7, slow, 1.0) << plain;
	EXPECT_NEAR(plain + 5, fast, 1.0) << plain;
	EXPECT_NEAR(2.0, slow - fast, 0.6);
}

TEST(CdiBoard, BusMasterTransfersIntoDisplayRam)
{
	// a 16-word CDIC transfer into plane 0 started by the processor's
	// register write: 2 cycles a word with the display off
	const double none = cycles_per_pass(m68kasm::board_dma::image, m68kasm::board_dma::image_size, m68kasm::board_dma::mode, 0);
	const double dma = cycles_per_pass(m68kasm::board_dma::image, m68kasm::board_dma::image_size, m68kasm::board_dma::mode, 1);
	// charged inside the processor's access, 32 cycles a pass at most; a
	// charge that meets a slice's end is cut to what the slice has left, and
	// the cartridge's clock cuts slices to about 333 cycles
	EXPECT_LE(dma - none, 32.5) << none;
	EXPECT_GE(dma - none, 16.0) << none;

	// the cartridge's transfer from plane 0 on its own clock tick costs the
	// processor nothing: the loop makes exactly as many passes
	std::uint32_t quiet = 0, fed = 0;
	cycles_per_pass(m68kasm::board_dma::image, m68kasm::board_dma::image_size, m68kasm::board_dma::mode, 0, {}, &quiet);
	unsigned transfers = 0;
	cycles_per_pass(m68kasm::board_dma::image, m68kasm::board_dma::image_size, m68kasm::board_dma::mode, 0,
			[&transfers] (rig &r) {
				scc68070_device::dma_channel_t &ch = r.device<scc68070_device>("maincpu").dma_channel(1);
				if (ch.memory_address_counter == 0x2020)
					++transfers;   // the previous slice's transfer happened
				// 16 words from plane 0 to the video path, asked for while
				// the counter is 0, so the next tick moves them
				ch.transfer_counter = 0;
				ch.operation_control = 0;
				r.program().write_word(0xe040c0, 0x8000);
				ch.memory_address_counter = 0x2000;
				ch.transfer_counter = 16;
			}, &fed);
	EXPECT_EQ(quiet, fed);
	EXPECT_GT(transfers, 40u);
}

} // anonymous namespace

// A state saved under one configuration is refused under another, the
// other television standard or the other BIOS, in every carrier: the host's
// buffer and the host's check of it, the stream of the rewind snapshots, a
// slot file (whose popup says why) and the host's state; with one error
// line each, logged by the carrier, and nothing changed. A state of the
// running configuration still loads. Before the BIOS was recorded, a state
// of the other BIOS loaded in every form.
TEST(CdiBoard, AStateOfAnotherConfigurationIsRefusedInEveryForm)
{
	const std::filesystem::path states = std::filesystem::temp_directory_path() / ("cdi_standard_states_" + std::to_string(::getpid()));
	std::filesystem::remove_all(states);
	// the video standard and the BIOS index ("" for the default)
	struct configuration { const char *standard, *bios; };
	struct pair { configuration saved, running; const char *reason; };
	const pair pairs[] = {
		{ { "pal", "" }, { "ntsc", "" }, "it was taken under PAL and the video standard is NTSC" },
		{ { "ntsc", "" }, { "pal", "" }, "it was taken under NTSC and the video standard is PAL" },
		{ { "pal", "1" }, { "pal", "" }, "it was saved on the BIOS pcdi220 (Philips CD-i 220 F2) and the BIOS is mcdi200 (Magnavox CD-i 200)" },
		{ { "ntsc", "" }, { "ntsc", "2" }, "it was saved on the BIOS mcdi200 (Magnavox CD-i 200) and the BIOS is pcdi220_alt (Philips CD-i 220?)" },
	};
	for (const pair &p : pairs)
	{
		SCOPED_TRACE(p.reason);
		const std::string reason = p.reason;
		auto options = [&states] (const configuration &c) {
			return [&states, c] (emu_options &o) {
				o.set_value("cdi_video_standard", c.standard);
				o.set_value("bios", c.bios);
				o.set_value("state_directory", states.string().c_str());
			};
		};
		std::vector<std::uint8_t> other, other_host;
		{
			rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)), options(p.saved));
			ASSERT_TRUE(r.start());
			r.run_for(attotime::from_msec(30));
			other.resize(std::size_t(r.machine().save().state_size()));
			ASSERT_EQ(STATERR_NONE, r.machine().save().write_buffer(other.data(), other.size()));
			r.machine().immediate_save("1");
			ASSERT_TRUE(std::filesystem::exists(states / "cdimono1" / "1.sta"));
			host_state::machine_blocks blocks(r.machine());
			other_host.resize(std::size_t(host_state::blob_size(blocks)));
			ASSERT_TRUE(host_state::save(blocks, other_host.data(), other_host.size(), 0));
		}

		rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)), options(p.running));
		r.record_popups();
		ASSERT_TRUE(r.start());
		r.run_for(attotime::from_msec(10));
		save_manager &save = r.machine().save();
		ASSERT_EQ(other.size(), std::size_t(save.state_size()));
		host_state::machine_blocks blocks(r.machine());
		ASSERT_EQ(other_host.size(), std::size_t(host_state::blob_size(blocks)));
		std::vector<std::uint8_t> before(other.size());
		ASSERT_EQ(STATERR_NONE, save.write_buffer(before.data(), before.size()));
		const std::string slot = (states / "cdimono1" / "1.sta").string();
		const std::vector<std::uint8_t> slot_bytes = savetest::file_bytes(slot);

		// a refused slot the session does not write stays as it is
		struct carrier { const char *name; std::function<save_error ()> load; std::string line; std::string after = ""; };
		const carrier carriers[] = {
			{ "buffer", [&] { return save.read_buffer(other.data(), other.size()); }, "Save state refused: " },
			{ "check", [&] { return save.check_buffer(other.data(), other.size()); }, "Save state refused: " },
			{ "stream", [&] {
					util::vectorstream str;
					str.write(reinterpret_cast<const char *>(other.data()), std::streamsize(other.size()));
					str.seekg(0);
					return save.read_stream(str);
				}, "Save state refused: " },
			{ "slot", [&] {
					r.machine().immediate_load("1");
					return r.machine().last_saveload_result();
				}, "State file " + slot + " refused: ", "; it stays as it is" },
			// the host's check of its machine block logs the reason, and the
			// host layer adds no line of its own
			{ "host", [&] {
					return host_state::restore(blocks, other_host.data(), other_host.size(), nullptr) ? STATERR_NONE : STATERR_INVALID_HEADER;
				}, "Save state refused: " },
		};
		for (const carrier &k : carriers)
		{
			SCOPED_TRACE(k.name);
			const std::size_t popups = r.popups().size();
			devtest::capture_output out;
			EXPECT_EQ(STATERR_INVALID_HEADER, k.load());
			EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ k.line + reason + k.after + "\n" });
			EXPECT_EQ(save.refusal(), reason);
			EXPECT_TRUE(save.refused_by_check());
			const std::vector<std::string> shown = r.popups();
			if (std::string(k.name) == "slot")
				EXPECT_EQ(std::vector<std::string>(shown.begin() + std::ptrdiff_t(popups), shown.end()),
						std::vector<std::string>{ "Error: Unable to load state: " + reason + ".\n1.sta stays as it is." });
			else
				EXPECT_EQ(shown.size(), popups);
			std::vector<std::uint8_t> after(before.size());
			ASSERT_EQ(STATERR_NONE, save.write_buffer(after.data(), after.size()));
			EXPECT_TRUE(after == before) << "a refused state changed the machine";
		}
		EXPECT_EQ(savetest::file_bytes(slot), slot_bytes);
		EXPECT_EQ(STATERR_NONE, save.read_buffer(before.data(), before.size()));
		EXPECT_TRUE(save.refusal().empty());
		std::filesystem::remove_all(states);
	}
}

// The auto slot is kept per television standard: a start resumes the last
// auto-save taken under its own, whatever ran in between, and a switch adds
// no file. PAL's keeps the name the one slot always had. The one slot of an
// older build still resumes under the standard that wrote it: an NTSC one
// resumes under NTSC, and a PAL start files it as NTSC's. A start that
// meets the other standard's slot meets no fault: it says so in an
// information line, and no error.
TEST(CdiBoard, EachVideoStandardResumesItsOwnAutoSave)
{
	const std::filesystem::path states = std::filesystem::temp_directory_path() / ("cdi_auto_slots_" + std::to_string(::getpid()));
	const std::filesystem::path folder = states / "cdimono1";
	std::filesystem::remove_all(states);
	struct session_result
	{
		attotime resumed;  // the time the start resumed at
		attotime saved;    // the time of the exit's auto-save
		std::vector<std::string> errors;
		std::vector<std::string> infos;
	};
	auto session = [&states] (const char *standard, int msec) {
		session_result out;
		rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)), [&states, standard] (emu_options &o) {
			o.set_value("cdi_video_standard", standard);
			o.set_value("state_directory", states.string().c_str());
			o.set_int_value("autosave", 1);
		});
		devtest::capture_output log;
		EXPECT_TRUE(r.start());
		out.resumed = r.machine().scheduler().time();
		if (msec)
		{
			r.run_for(attotime::from_msec(msec));
			r.machine().schedule_exit();
			while (r.machine().saveload_pending())
			{
				r.machine().handle_saveload();
				if (r.machine().saveload_pending())
					r.machine().scheduler().timeslice();
			}
			out.saved = r.machine().scheduler().time();
			EXPECT_EQ(r.machine().last_saveload_result(), STATERR_NONE);
		}
		out.errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
		for (const std::string &line : log.on(OSD_OUTPUT_CHANNEL_INFO))
			if (line.rfind("State file ", 0) == 0)
				out.infos.push_back(line);
		return out;
	};
	auto files = [&folder] { return cdirig::file_names(folder); };
	const std::string pal_slot = (folder / "auto.sta").string();
	const std::string ntsc_slot = (folder / "auto-ntsc.sta").string();

	const session_result pal = session("pal", 30);
	EXPECT_TRUE(pal.errors.empty());
	const std::vector<std::uint8_t> pal_bytes = savetest::file_bytes(pal_slot);
	// no slot of its own yet: the one slot is PAL's, and stays
	const session_result ntsc = session("ntsc", 50);
	EXPECT_TRUE(ntsc.errors.empty()) << ntsc.errors[0];
	EXPECT_EQ(ntsc.infos, std::vector<std::string>{ "State file " + pal_slot +
			" refused: it was taken under PAL and the video standard is NTSC; it stays as it is\n" });
	EXPECT_EQ(savetest::file_bytes(pal_slot), pal_bytes);
	EXPECT_EQ(files(), (std::vector<std::string>{ "auto-ntsc.sta", "auto.sta" }));
	ASSERT_GT(ntsc.saved, pal.saved);

	const session_result pal_again = session("pal", 10);
	EXPECT_TRUE(pal_again.errors.empty());
	EXPECT_EQ(pal_again.resumed, pal.saved);

	// an older build's one slot, written under NTSC
	std::filesystem::rename(ntsc_slot, pal_slot);
	const std::vector<std::uint8_t> legacy = savetest::file_bytes(pal_slot);
	const session_result ntsc_legacy = session("ntsc", 0);
	EXPECT_TRUE(ntsc_legacy.errors.empty());
	EXPECT_EQ(ntsc_legacy.resumed, ntsc.saved);
	const session_result pal_files_it = session("pal", 0);
	EXPECT_TRUE(pal_files_it.errors.empty()) << pal_files_it.errors[0];
	EXPECT_EQ(pal_files_it.infos, std::vector<std::string>{ "State file " + pal_slot +
			" refused: it was taken under NTSC and the video standard is PAL; it is kept as " + ntsc_slot + "\n" });
	EXPECT_EQ(files(), std::vector<std::string>{ "auto-ntsc.sta" });
	EXPECT_EQ(savetest::file_bytes(ntsc_slot), legacy);
	EXPECT_EQ(session("ntsc", 0).resumed, ntsc.saved);
	std::filesystem::remove_all(states);
}

// The auto slot is kept per BIOS too, as the NVRAM files are: the default
// BIOS's keep the names they always had, another's adds its index from 0 as
// they do. Another BIOS's start resumes its own whatever ran in between;
// the first one meets the default BIOS's slot, which it leaves as it is and
// says so in an information line. Before the BIOS was recorded, every BIOS
// saved to the one slot: a state of then, still there, resumes as it did.
TEST(CdiBoard, EachBiosResumesItsOwnAutoSave)
{
	const std::filesystem::path states = std::filesystem::temp_directory_path() / ("cdi_bios_slots_" + std::to_string(::getpid()));
	const std::filesystem::path folder = states / "cdimono1";
	std::filesystem::remove_all(states);
	struct session_result
	{
		attotime resumed; // the time the start resumed at
		attotime saved;   // the time of the exit's auto-save
		std::vector<std::string> errors;
		std::vector<std::string> infos;
	};
	auto session = [&states] (const char *bios, const char *standard, int msec) {
		session_result out;
		rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)), [&states, bios, standard] (emu_options &o) {
			o.set_value("bios", bios);
			o.set_value("cdi_video_standard", standard);
			o.set_value("state_directory", states.string().c_str());
			o.set_int_value("autosave", 1);
		});
		devtest::capture_output log;
		EXPECT_TRUE(r.start());
		out.resumed = r.machine().scheduler().time();
		if (msec)
		{
			r.run_for(attotime::from_msec(msec));
			r.machine().schedule_exit();
			while (r.machine().saveload_pending())
			{
				r.machine().handle_saveload();
				if (r.machine().saveload_pending())
					r.machine().scheduler().timeslice();
			}
			out.saved = r.machine().scheduler().time();
			EXPECT_EQ(r.machine().last_saveload_result(), STATERR_NONE);
		}
		out.errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
		for (const std::string &line : log.on(OSD_OUTPUT_CHANNEL_INFO))
			if (line.rfind("State file ", 0) == 0)
				out.infos.push_back(line);
		return out;
	};
	auto files = [&folder] { return cdirig::file_names(folder); };
	const std::string first_slot = (folder / "auto.sta").string();
	const std::string second_slot = (folder / "auto_1.sta").string();

	const session_result first = session("", "pal", 30);
	EXPECT_TRUE(first.errors.empty());
	const std::vector<std::uint8_t> first_bytes = savetest::file_bytes(first_slot);
	const session_result second = session("1", "pal", 50);
	EXPECT_TRUE(second.errors.empty()) << second.errors[0];
	EXPECT_EQ(second.resumed, attotime::zero);
	EXPECT_EQ(second.infos, std::vector<std::string>{ "State file " + first_slot + " refused: it was saved on the BIOS mcdi200 "
			"(Magnavox CD-i 200) and the BIOS is pcdi220 (Philips CD-i 220 F2); it stays as it is\n" });
	EXPECT_EQ(savetest::file_bytes(first_slot), first_bytes);
	EXPECT_EQ(files(), (std::vector<std::string>{ "auto.sta", "auto_1.sta" }));
	ASSERT_GT(second.saved, first.saved);

	const session_result first_again = session("", "pal", 10);
	EXPECT_TRUE(first_again.errors.empty());
	EXPECT_TRUE(first_again.infos.empty()) << first_again.infos[0];
	EXPECT_EQ(first_again.resumed, first.saved);
	const session_result second_again = session("1", "pal", 0);
	EXPECT_TRUE(second_again.errors.empty());
	EXPECT_EQ(second_again.resumed, second.saved);

	// the third BIOS under NTSC: a slot of both kinds, and no other goes
	const session_result third_ntsc = session("2", "ntsc", 20);
	EXPECT_TRUE(third_ntsc.errors.empty()) << third_ntsc.errors[0];
	EXPECT_EQ(third_ntsc.resumed, attotime::zero);
	EXPECT_EQ(files(), (std::vector<std::string>{ "auto.sta", "auto_1.sta", "auto_2-ntsc.sta" }));
	EXPECT_EQ(session("2", "ntsc", 0).resumed, third_ntsc.saved);

	// the one slot of an older build, written on the second BIOS
	std::vector<std::uint8_t> legacy = savetest::file_bytes(second_slot);
	ASSERT_EQ(legacy.at(save_manager::BIOS_RECORD_OFFSET), 2);
	legacy[save_manager::BIOS_RECORD_OFFSET] = 0;
	std::filesystem::remove(second_slot);
	cdi_board_put_bytes(first_slot, legacy);
	const session_result second_legacy = session("1", "pal", 0);
	EXPECT_TRUE(second_legacy.errors.empty()) << second_legacy.errors[0];
	EXPECT_TRUE(second_legacy.infos.empty()) << second_legacy.infos[0];
	EXPECT_EQ(second_legacy.resumed, second.saved);
	std::filesystem::remove_all(states);
}

// A BIOS record that names no BIOS of the system is refused as damage, in
// the host's buffer and as the start's own slot: the slot is kept aside
// byte for byte, with an error naming the file, and the start goes on
// from power-on. A record of 0, a state of before the record, loads.
TEST(CdiBoard, ACraftedBiosRecordIsRefused)
{
	const std::filesystem::path states = std::filesystem::temp_directory_path() / ("cdi_bios_record_" + std::to_string(::getpid()));
	const std::filesystem::path folder = states / "cdimono1";
	std::filesystem::remove_all(states);
	auto options = [&states] (emu_options &o) {
		o.set_value("bios", "1");
		o.set_value("state_directory", states.string().c_str());
	};
	std::vector<std::uint8_t> state;
	{
		rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)), options);
		ASSERT_TRUE(r.start());
		r.run_for(attotime::from_msec(30));
		save_manager &save = r.machine().save();
		state.resize(std::size_t(save.state_size()));
		ASSERT_EQ(STATERR_NONE, save.write_buffer(state.data(), state.size()));
		ASSERT_EQ(state[save_manager::BIOS_RECORD_OFFSET], 2);
		r.machine().immediate_save("auto_1");
	}

	struct row { std::uint8_t record; save_error error; const char *reason; };
	const row rows[] = {
		{ 0, STATERR_NONE, "" },
		{ 2, STATERR_NONE, "" },
		{ 4, STATERR_READ_ERROR, "its BIOS record 4 names no BIOS of cdimono1" },
		{ 255, STATERR_READ_ERROR, "its BIOS record 255 names no BIOS of cdimono1" },
	};
	{
		rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)), options);
		ASSERT_TRUE(r.start());
		r.run_for(attotime::from_msec(10));
		save_manager &save = r.machine().save();
		std::vector<std::uint8_t> before(state.size());
		ASSERT_EQ(STATERR_NONE, save.write_buffer(before.data(), before.size()));
		for (const row &c : rows)
		{
			SCOPED_TRACE(int(c.record));
			std::vector<std::uint8_t> edited = state;
			edited[save_manager::BIOS_RECORD_OFFSET] = c.record;
			devtest::capture_output out;
			EXPECT_EQ(c.error, save.read_buffer(edited.data(), edited.size())) << save.refusal();
			if (c.error == STATERR_NONE)
			{
				EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
				ASSERT_EQ(STATERR_NONE, save.read_buffer(before.data(), before.size()));
				continue;
			}
			EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ std::string("Save state refused: ") + c.reason + "\n" });
			std::vector<std::uint8_t> after(before.size());
			ASSERT_EQ(STATERR_NONE, save.write_buffer(after.data(), after.size()));
			EXPECT_TRUE(after == before) << "a refused state changed the machine";
		}
	}

	// the start's own slot with a crafted record
	const std::filesystem::path slot = folder / "auto_1.sta";
	std::vector<std::uint8_t> crafted = savetest::file_bytes(slot);
	crafted[save_manager::BIOS_RECORD_OFFSET] = 9;
	cdi_board_put_bytes(slot, crafted);
	rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)), [&options] (emu_options &o) {
		options(o);
		o.set_int_value("autosave", 1);
	});
	devtest::capture_output log;
	ASSERT_TRUE(r.start());
	EXPECT_EQ(r.machine().scheduler().time(), attotime::zero);
	const std::vector<std::string> errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].rfind("State file " + slot.string() + " refused: its BIOS record 9 names no BIOS of cdimono1; it is kept as ", 0), 0u)
			<< errors[0];
	const std::vector<std::string> names = cdirig::file_names(folder);
	ASSERT_EQ(names.size(), 1u);
	EXPECT_NE(names[0], "auto_1.sta");
	EXPECT_EQ(savetest::file_bytes(folder / names[0]), crafted);
	std::filesystem::remove_all(states);
}

namespace {

constexpr std::uint32_t PAL_CLOCK = 30'000'000;
constexpr std::uint32_t NTSC_CLOCK = 30'209'800;

// the frame period the video chip sets for this many lines at this clock:
// a line is 1920 clocks, a frame half a line more than its lines
attoseconds_t chip_frame_period(std::uint32_t clock, int lines)
{
	return attoseconds_t(double(ATTOSECONDS_PER_SECOND) / (double(clock) / ((lines + 0.5) * 1920.0)));
}

using savetest::offset_of;
using savetest::peek;
using savetest::poke;

} // anonymous namespace

// A PAL state edited where the standard shows, its clocks or the screen's
// frame period, is refused. Before the check read the timing every refused
// row but the first loaded (under NTSC a PAL state whose processor clocks
// say NTSC, under PAL one whose screen runs at an NTSC period) and ran on at
// the other standard's timing; the first one the scheduler refuses. The
// frame periods the video chip sets under PAL, for 312 lines and for 262,
// still load, as does a period of neither standard (the refresh slider's).
TEST(CdiBoard, AStateEditedToAnotherStandardsTimingIsRefused)
{
	auto options = [] (const char *value) {
		return [value] (emu_options &o) { o.set_value("cdi_video_standard", value); };
	};
	// the PAL state, and one of 262 lines under PAL (the video chip's frame
	// rate bit)
	std::vector<std::uint8_t> pal, pal_262;
	{
		rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)), options("pal"));
		ASSERT_TRUE(r.start());
		r.run_for(attotime::from_msec(30));
		save_manager &save = r.machine().save();
		pal.resize(std::size_t(save.state_size()));
		ASSERT_EQ(STATERR_NONE, save.write_buffer(pal.data(), pal.size()));
		mcd212_device &chip = r.device<mcd212_device>("mcd212");
		chip.dcr1_w(0, 0xa000, 0xffff); // display enabled, 60 Hz frames
		r.run_for(attotime::from_msec(50));
		ASSERT_EQ(r.device<screen_device>("screen").height(), 262);
		ASSERT_EQ(r.device<screen_device>("screen").frame_attoseconds(), chip_frame_period(PAL_CLOCK, 262));
		pal_262.resize(pal.size());
		ASSERT_EQ(STATERR_NONE, save.write_buffer(pal_262.data(), pal_262.size()));
	}

	struct row
	{
		const char *what;
		std::function<void (std::vector<std::uint8_t> &, const save_manager &, device_t &cpu, device_t &chip, device_t &screen)> change;
		save_error error;      // STATERR_NONE: the state loads
		std::string reason;    // part of the refusal
	};
	auto clocks = [] (std::vector<std::uint8_t> &b, const save_manager &save, device_t &device, std::uint32_t clock) {
		poke(b, offset_of(save, device, "m_clock"), clock);
		poke(b, offset_of(save, device, "m_unscaled_clock"), clock);
	};
	// a frame period with the scan and pixel times it makes over the
	// state's 960 x 312
	auto frame_period = [] (std::vector<std::uint8_t> &b, const save_manager &save, device_t &screen, attoseconds_t period) {
		poke(b, offset_of(save, screen, "m_frame_period"), period);
		poke(b, offset_of(save, screen, "m_scantime"), period / 312);
		poke(b, offset_of(save, screen, "m_pixeltime"), period / (312 * 960));
	};
	const row under_ntsc[] = {
		// the scheduler's clock check refused this one already
		{ "the processor's unscaled clock at 0", [] (auto &b, auto &save, auto &cpu, auto &, auto &) {
				poke(b, offset_of(save, cpu, "m_unscaled_clock"), std::uint32_t(0));
			}, STATERR_READ_ERROR, "its device :maincpu has a clock of 30000000 Hz, which its unscaled clock of 0 Hz and its scale of 1 do not make" },
		{ "the processor's clocks at NTSC's", [&] (auto &b, auto &save, auto &cpu, auto &, auto &) { clocks(b, save, cpu, NTSC_CLOCK); },
			STATERR_INVALID_HEADER, "it was taken under PAL and the video standard is NTSC" },
		{ "the processor's clocks at 15 MHz", [&] (auto &b, auto &save, auto &cpu, auto &, auto &) { clocks(b, save, cpu, 15'000'000); },
			STATERR_READ_ERROR, "its main processor's clock " },
		{ "the processor's and the video chip's clocks at NTSC's", [&] (auto &b, auto &save, auto &cpu, auto &chip, auto &) {
				clocks(b, save, cpu, NTSC_CLOCK);
				clocks(b, save, chip, NTSC_CLOCK);
			}, STATERR_INVALID_HEADER, "it was taken under PAL and the video standard is NTSC" },
	};
	const row under_pal[] = {
		{ "the screen's frame period alone at NTSC's", [] (auto &b, auto &save, auto &, auto &, auto &screen) {
				poke(b, offset_of(save, screen, "m_frame_period"), chip_frame_period(NTSC_CLOCK, 262));
			}, STATERR_READ_ERROR, "its scan time Video Screen/:screen/0/m_scantime is " },
		{ "the screen's timing at NTSC's 312 lines", [&] (auto &b, auto &save, auto &, auto &, auto &screen) {
				frame_period(b, save, screen, chip_frame_period(NTSC_CLOCK, 312));
			}, STATERR_INVALID_HEADER, "it was taken under NTSC and the video standard is PAL" },
		// a period of neither standard, as the refresh slider sets, loads
		{ "the screen's timing at 1/60 s", [&] (auto &b, auto &save, auto &, auto &, auto &screen) {
				frame_period(b, save, screen, 16'666'666'666'666'666);
			}, STATERR_NONE, "" },
		{ "the video chip's clocks at NTSC's", [&] (auto &b, auto &save, auto &, auto &chip, auto &) { clocks(b, save, chip, NTSC_CLOCK); },
			STATERR_INVALID_HEADER, "it was taken under NTSC and the video standard is PAL" },
		// every device's clock is the scheduler's to check first
		{ "the video chip's clocks at 0", [&] (auto &b, auto &save, auto &, auto &chip, auto &) { clocks(b, save, chip, 0); },
			STATERR_READ_ERROR, "its device :mcd212 has a clock of 0 Hz, so it would not run" },
		// the chip's own 312 lines at its clock, and its visible lines
		{ "the screen's timing at the video chip's 312 lines", [&] (auto &b, auto &save, auto &, auto &, auto &screen) {
				frame_period(b, save, screen, chip_frame_period(PAL_CLOCK, 312));
			}, STATERR_NONE, "" },
	};
	struct run { const char *standard; const row *rows; std::size_t count; };
	for (const run &u : { run{ "ntsc", under_ntsc, std::size(under_ntsc) }, run{ "pal", under_pal, std::size(under_pal) } })
	{
		SCOPED_TRACE(u.standard);
		rig r(driver_cdimono1, program_files(PARKED, sizeof(PARKED)), options(u.standard));
		ASSERT_TRUE(r.start());
		r.run_for(attotime::from_msec(10));
		save_manager &save = r.machine().save();
		ASSERT_EQ(pal.size(), std::size_t(save.state_size()));
		device_t &cpu = r.device<device_t>("maincpu");
		device_t &chip = r.device<device_t>("mcd212");
		device_t &screen = r.device<device_t>("screen");
		ASSERT_EQ(peek<std::uint32_t>(pal, offset_of(save, cpu, "m_unscaled_clock")), PAL_CLOCK);
		ASSERT_EQ(peek<attoseconds_t>(pal, offset_of(save, screen, "m_frame_period")), 19'999'999'999'848'960);
		std::vector<std::uint8_t> before(pal.size());
		ASSERT_EQ(STATERR_NONE, save.write_buffer(before.data(), before.size()));
		for (std::size_t i = 0; i < u.count; i++)
		{
			const row &c = u.rows[i];
			SCOPED_TRACE(c.what);
			std::vector<std::uint8_t> bad = pal;
			c.change(bad, save, cpu, chip, screen);
			ASSERT_NE(bad, pal);
			devtest::capture_output out;
			EXPECT_EQ(c.error, save.read_buffer(bad.data(), bad.size())) << save.refusal();
			if (c.error == STATERR_NONE)
			{
				EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
				ASSERT_EQ(STATERR_NONE, save.read_buffer(before.data(), before.size()));
				continue;
			}
			EXPECT_EQ(save.refusal().find(c.reason), 0u) << save.refusal();
			EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ "Save state refused: " + save.refusal() + "\n" });
			std::vector<std::uint8_t> after(before.size());
			ASSERT_EQ(STATERR_NONE, save.write_buffer(after.data(), after.size()));
			EXPECT_TRUE(after == before) << "a refused state changed the machine";
		}
		// the states as taken: PAL's under PAL, and its 262 lines
		if (std::string(u.standard) == "pal")
		{
			EXPECT_EQ(STATERR_NONE, save.read_buffer(pal.data(), pal.size())) << save.refusal();
			EXPECT_EQ(STATERR_NONE, save.read_buffer(pal_262.data(), pal_262.size())) << save.refusal();
			EXPECT_EQ(r.device<screen_device>("screen").height(), 262);
			r.run_for(attotime::from_msec(40));
		}
	}
}
