#include "systems/video/support/mcd212_cards.h"

#include <stdexcept>

namespace vdsctest {

namespace {

constexpr std::uint32_t DCA_BASE = 0x1000;

std::uint32_t vsr(std::uint32_t address) { return 0x40000000 | address; }        // DCA: reload, continue
std::uint32_t vsr_stop(std::uint32_t address) { return 0x50000000 | address; }   // ICA: reload, stop

std::uint32_t dyuv_start(int y, int u, int v)
{
	return (std::uint32_t(y & 0xff) << 16) | (std::uint32_t(u & 0xff) << 8) | std::uint32_t(v & 0xff);
}

void fill(vdsc_rig &rig, int plane, std::uint32_t address, int count, std::uint8_t value)
{
	for (int i = 0; i < count; i++)
		rig.poke(plane, address + i, value);
}

} // anonymous namespace

void display_program::install(vdsc_rig &rig) const
{
	for (int n = 0; n < 2; n++)
	{
		std::vector<std::uint32_t> list{ 0x20000000 | DCA_BASE };
		list.insert(list.end(), ica[n].begin(), ica[n].end());
		list.push_back(STOP);
		rig.poke_list(n, 0x400, list);
		for (int line = 0; line < 280; line++)
		{
			if (dca[n][line].size() > 15)
				throw std::length_error("a DCA block holds 16 instructions");
			std::vector<std::uint32_t> block = dca[n][line];
			block.push_back(STOP);
			rig.poke_list(n, DCA_BASE + 64 * std::uint32_t(line), block);
		}
	}
	rig.write_reg(0x10, csr1);
	rig.write_reg(0x18, ddr[0]);
	rig.write_reg(0x08, ddr[1]);
	rig.write_reg(0x12, std::uint16_t(dcr[0] | 0x0300));
	rig.write_reg(0x02, std::uint16_t(dcr[1] | 0x0300));
}

std::uint32_t card_clut(int i)
{
	return ((std::uint32_t((i * 0x9d + 0x20) & 0xfc) << 16) | (std::uint32_t((i * 0x3b + 0x40) & 0xfc) << 8)
			| std::uint32_t((255 - i) & 0xfc));
}

void load_all_cluts(std::vector<std::uint32_t> &list)
{
	for (int bank = 0; bank < 4; bank++)
	{
		list.push_back(load(0xc3, std::uint32_t(bank)));
		for (int j = 0; j < 64; j++)
			list.push_back(load(std::uint8_t(0x80 + j), card_clut(bank * 64 + j)));
	}
}

// 256 bars with 8-bit indices, then the same bytes as 4-bit pairs, then as
// 7-bit indices into the upper half
void card_clut_bars(vdsc_rig &rig)
{
	for (int j = 0; j < 384; j++)
		rig.poke(0, 0x10000 + j, std::uint8_t(j * 2 / 3));
	display_program p;
	load_all_cluts(p.ica[0]);
	p.ica[0].insert(p.ica[0].end(), { load(0xc0, 0x01), load(0xc1, 0x07), load(0xdb, 63), vsr_stop(0x10000) });
	for (int k = 0; k < 280; k++)
		p.dca[0][k] = { vsr(0x10000) };
	p.dca[0][99].push_back(load(0xc0, 0x0b));
	p.dca[0][189].push_back(load(0xc0, 0x400004));
	p.install(rig);
}

// 7-bit and 3-bit run-length lines with runs of 255 and to the line's end
void card_run_length(vdsc_rig &rig)
{
	rig.poke_bytes(0, 0x10000, { 0x81, 0x0a, 0x02, 0x83, 0xff, 0x84, 0x00 });
	rig.poke_bytes(0, 0x10100, { 0x9a, 0x05, 0x34, 0xf7, 0xff, 0xd6, 0x00 });
	display_program p;
	p.ddr[0] = 0x0200;
	load_all_cluts(p.ica[0]);
	p.ica[0].insert(p.ica[0].end(), { load(0xc0, 0x03), load(0xc1, 0x07), load(0xdb, 63), vsr_stop(0x10000) });
	for (int k = 0; k < 280; k++)
		p.dca[0][k] = { vsr(k < 139 ? 0x10000 : 0x10100) };
	p.dca[0][139].push_back(load(0xc0, 0x0b));
	p.install(rig);
}

// DYUV ramps of Y, U and V, each line starting from values its DCA block loads
std::uint32_t dyuv_card_start(int line)
{
	if (line < 93)
		return dyuv_start(32, 64 + line, 128);
	if (line < 186)
		return dyuv_start(128, 32, 64 + (line - 93));
	return dyuv_start(16 + (line - 186), 64 + (line - 186), 32);
}

std::uint32_t dyuv_card_line(int line)
{
	return (line < 93) ? 0x10000 : (line < 186) ? 0x10200 : 0x10400;
}

void card_dyuv(vdsc_rig &rig)
{
	for (int i = 0; i < 192; i++)
	{
		rig.poke_bytes(0, 0x10000 + 2 * i, { 0x01, 0x00 }); // Y + 1 a pair
		rig.poke_bytes(0, 0x10200 + 2 * i, { 0x10, 0x00 }); // U + 1
		rig.poke_bytes(0, 0x10400 + 2 * i, { 0x01, 0x10 }); // Y and V + 1
	}
	display_program p;
	p.ica[0] = { load(0xc0, 0x05), load(0xc1, 0x07), load(0xdb, 63), load(0xca, dyuv_card_start(0)), vsr_stop(0x10000) };
	for (int k = 0; k < 279; k++)
		p.dca[0][k] = { load(0xca, dyuv_card_start(k + 1)), vsr(dyuv_card_line(k + 1)) };
	p.install(rig);
}

// Stripes of 7-bit colours keyed over a DYUV plane, weights 63 and 32, the
// plane order swapped, mixing off, the backdrop, an RGB block and borders.
void card_mixed(vdsc_rig &rig, bool ntsc)
{
	for (int j = 0; j < 360; j++)
		rig.poke(0, 0x10000 + j, std::uint8_t(((j / 24) & 1) ? 1 + j / 24 : 0));
	for (int j = 0; j < 360; j++)
		rig.poke(0, 0x10000 + 360 + j, std::uint8_t(j / 3)); // high bytes of the RGB block
	for (int i = 0; i < 180; i++)
		rig.poke_bytes(1, 0x10000 + 2 * i, { 0x10, 0x01 });
	display_program p;
	p.dcr[0] = std::uint16_t(ntsc ? 0xe000 : 0xc000);
	p.csr1 = 0x0002;
	load_all_cluts(p.ica[0]);
	p.ica[0].insert(p.ica[0].end(), { load(0xc0, 0x0503), load(0xc1, 0x0701), load(0xc4, card_clut(0)), load(0xc2, 0),
		load(0xd8, 13), load(0xdb, 63), vsr_stop(0x10000) });
	p.ica[1] = { load(0xdc, 32), load(0xcb, dyuv_start(40, 100, 128)), vsr_stop(0x10000) };
	for (int k = 0; k < 280; k++)
	{
		p.dca[0][k] = { vsr(0x10000) };
		p.dca[1][k] = { vsr(0x10000), load(0xcb, dyuv_start(40, 100, 128 + (k + 1) / 4)) };
	}
	p.dca[0][139].push_back(load(0xc2, 1));
	p.dca[0][169].push_back(load(0xc1, 0x800701));
	p.dca[0][199].push_back(load(0xc1, 0x000001));
	p.dca[0][219].insert(p.dca[0][219].end(), { load(0xc0, 0x0103), load(0xc1, 0x0701) });
	p.dca[0][239].push_back(load(0xc0, 0x0503));
	p.install(rig);
}

// A solid picture with three cursors: double width, single width, and
// clipped at the right edge; the cursor blinks to its complement colour.
void card_cursor(vdsc_rig &rig)
{
	fill(rig, 0, 0x10000, 384, 7);
	display_program p;
	load_all_cluts(p.ica[0]);
	p.ica[0].insert(p.ica[0].end(), { load(0xc0, 0x01), load(0xc1, 0x07), load(0xdb, 63) });
	for (int r = 0; r < 16; r++)
		p.ica[0].push_back(load(0xcf, (std::uint32_t(r) << 16) | ((0xffffu << r) & 0xffff) | 0x8001));
	const std::uint32_t blink = (1 << 16) | (1 << 19) | (1 << 22) | (1 << 23);
	p.ica[0].insert(p.ica[0].end(), { load(0xcd, (50 << 12) | 100), load(0xce, blink | 10), vsr_stop(0x10000) });
	for (int k = 0; k < 280; k++)
		p.dca[0][k] = { vsr(0x10000) };
	p.dca[0][99].insert(p.dca[0][99].end(), { load(0xcd, (120 << 12) | 300), load(0xce, blink | (1 << 15) | 3) });
	p.dca[0][169].insert(p.dca[0][169].end(), { load(0xcd, (200 << 12) | 760), load(0xce, blink | 12) });
	p.install(rig);
}

// One matte unit, then two, with the weight and flag ops, under bands of
// transparency modes 3-6 (plain and inverted) on plane 0 over plane 1.
void card_mattes(vdsc_rig &rig)
{
	fill(rig, 0, 0x10000, 384, 20);
	fill(rig, 1, 0x10000, 384, 40);
	display_program p;
	load_all_cluts(p.ica[0]);
	p.ica[0].insert(p.ica[0].end(), { load(0xc0, 0x0301), load(0xc1, 0x0703), load(0xd8, 4), load(0xdb, 63),
		load(0xd0, matte(100, 9)), load(0xd1, matte(200, 4, 20)), load(0xd2, matte(300, 6, 40)), load(0xd3, matte(400, 8)),
		load(0xd4, matte(450, 13, 50)), load(0xd5, matte(500, 15, 10, true)), load(0xd6, matte(600, 12, 63)),
		load(0xd7, matte(700, 14, 63, true)), vsr_stop(0x10000) });
	p.ica[1] = { load(0xdc, 63), vsr_stop(0x10000) };
	const std::uint32_t modes[8] = { 0x0703, 0x0704, 0x0705, 0x0706, 0x070b, 0x070c, 0x070d, 0x070e };
	for (int k = 0; k < 280; k++)
	{
		p.dca[0][k] = { vsr(0x10000) };
		p.dca[1][k] = { vsr(0x10000) };
		if ((k + 1) % 35 == 0 && k + 1 < 280)
			p.dca[0][k].push_back(load(0xc1, modes[(k + 1) / 35]));
	}
	p.dca[0][139].insert(p.dca[0][139].end(), { load(0xc0, 0x080301),
		load(0xd0, matte(150, 9)), load(0xd1, matte(350, 12, 30)), load(0xd2, matte(550, 8)), load(0xd3, matte(650, 0)),
		load(0xd4, matte(250, 9)), load(0xd5, matte(450, 14, 20)), load(0xd6, matte(600, 8)), load(0xd7, matte(700, 13, 5)) });
	p.install(rig);
}

void card_planes_off(vdsc_rig &rig)
{
	display_program p;
	p.ica[0] = { load(0xc0, 0x0101), load(0xc1, 0x0000), load(0xd8, 5), vsr_stop(0x10000) };
	p.install(rig);
}

// two 8-bit and 7-bit planes, each line its own data
void card_clut8_mixed(vdsc_rig &rig)
{
	for (int line = 0; line < 280; line++)
		for (int j = 0; j < 384; j++)
		{
			rig.poke(0, 0x10000 + 384 * std::uint32_t(line) + j, std::uint8_t(line + j));
			rig.poke(1, 0x10000 + 384 * std::uint32_t(line) + j, std::uint8_t(line * 3 + j));
		}
	display_program p;
	load_all_cluts(p.ica[0]);
	p.ica[0].insert(p.ica[0].end(), { load(0xc0, 0x0301), load(0xc1, 0x0707), load(0xdb, 50), vsr_stop(0x10000) });
	p.ica[1] = { load(0xdc, 40), vsr_stop(0x10000) };
	p.install(rig);
}

} // namespace vdsctest

namespace vdsctest {

// 7-bit colours over DYUV, matte-keyed with two weight changes along the line
void card_dyuv_mattes(vdsc_rig &rig)
{
	for (int j = 0; j < 384; j++)
		rig.poke(0, 0x10000 + j, std::uint8_t(j / 6));
	for (int i = 0; i < 192; i++)
		rig.poke_bytes(1, 0x10000 + 2 * i, { 0x11, 0x1f });
	display_program p;
	load_all_cluts(p.ica[0]);
	p.ica[0].insert(p.ica[0].end(), { load(0xc0, 0x0503), load(0xc1, 0x0703), load(0xdb, 63),
		load(0xd0, matte(100, 13, 40)), load(0xd1, matte(300, 14, 20)), load(0xd2, matte(500, 8)), load(0xd3, matte(600, 15, 63)),
		vsr_stop(0x10000) });
	p.ica[1] = { load(0xdc, 50), load(0xcb, dyuv_start(60, 120, 130)), vsr_stop(0x10000) };
	for (int k = 0; k < 280; k++)
	{
		p.dca[0][k] = { vsr(0x10000) };
		p.dca[1][k] = { vsr(0x10000), load(0xcb, dyuv_start(60 + k / 2, 120, 130)) };
	}
	p.install(rig);
}

// the run-length card with a blinking double-width cursor
void card_run_length_cursor(vdsc_rig &rig)
{
	card_run_length(rig);
	std::vector<std::uint32_t> list{ 0x20001000 };
	load_all_cluts(list);
	list.insert(list.end(), { load(0xc0, 0x03), load(0xc1, 0x07), load(0xdb, 63) });
	for (int r = 0; r < 16; r++)
		list.push_back(load(0xcf, (std::uint32_t(r) << 16) | 0xf0f0));
	list.insert(list.end(), { load(0xcd, (100 << 12) | 200), load(0xce, (1 << 23) | (1 << 22) | (2 << 16) | (2 << 19) | 14),
		vsr_stop(0x10000), STOP });
	rig.poke_list(0, 0x400, list);
}

// a 4-bit plane keyed over a 7-bit one: each column its own colour, so that
// both planes are decoded and mixed column by column over the whole width
void card_clut4_over_clut7(vdsc_rig &rig)
{
	for (int line = 0; line < 280; line++)
		for (int j = 0; j < 384; j++)
		{
			rig.poke(0, 0x10000 + 384 * std::uint32_t(line) + j, std::uint8_t(line * 7 + j * 3));
			rig.poke(1, 0x10000 + 384 * std::uint32_t(line) + j, std::uint8_t(line + j));
		}
	display_program p;
	load_all_cluts(p.ica[0]);
	p.ica[0].insert(p.ica[0].end(), { load(0xc0, 0x030b), load(0xc1, 0x0701), load(0xc4, card_clut(5)), load(0xdb, 50),
		vsr_stop(0x10000) });
	p.ica[1] = { load(0xdc, 40), vsr_stop(0x10000) };
	p.install(rig);
}

// the 4-bit over 7-bit card with colour-table entries of both planes
// rewritten on every line, as display lists do for colour bars and fades:
// eight of the 4-bit plane's sixteen, eight of the 7-bit plane's
void card_clut4_line_cluts(vdsc_rig &rig)
{
	card_clut4_over_clut7(rig);
	display_program p;
	load_all_cluts(p.ica[0]);
	// channel 1 writes entries 0-63, channel 2 entries 128-191
	p.ica[0].insert(p.ica[0].end(), { load(0xc0, 0x030b), load(0xc1, 0x0701), load(0xc4, card_clut(5)), load(0xdb, 50),
		load(0xc3, 0), vsr_stop(0x10000) });
	p.ica[1] = { load(0xdc, 40), load(0xc3, 0), vsr_stop(0x10000) };
	for (int k = 0; k < 280; k++)
		for (int j = 0; j < 8; j++)
		{
			const std::uint32_t line = std::uint32_t(k + 1);
			p.dca[0][k].push_back(load(std::uint8_t(0x80 + j), card_clut(int(line * 5 + std::uint32_t(j)) & 0xff)));
			p.dca[1][k].push_back(load(std::uint8_t(0x80 + ((line * 8 + std::uint32_t(j)) & 63)), card_clut(int(line * 3 + std::uint32_t(j)) & 0xff)));
		}
	p.install(rig);
}

} // namespace vdsctest
