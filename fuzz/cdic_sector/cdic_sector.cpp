// Random raw (2352-byte) and mode-2 (2336-byte) sectors through the CDIC's
// sector tick in disc modes 1-4, with random register writes and audio-map
// starts over random RAM. The two unhandled XA codings are fatal errors by
// design and count as expected outcomes; anything else that escapes, and any
// access outside the RAM (sanitizers), is a finding.
//
// Input: byte 0 picks the command (bits 0-1: 0x29, 0x2A, 0x28, 0x27) and the
// track form (bit 2: 2336-byte frames); byte 1 is the number of register
// writes, 5 bytes each (offset low, offset high bit, data high, data low,
// mask selector); then up to 4 KB copied over the RAM from 0x2000, then the
// frames.
#include "support/cdic_board.h"

#include "emu/emu_exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static cditest::cdic_rig rig;
	if (size < 2)
		return 0;
	cdicdic_device &cdic = rig.cdic();
	const std::uint8_t mode = data[0];
	const bool short_frames = mode & 4;
	std::size_t pos = 2;

	struct reg_write
	{
		std::uint16_t offset, value, mask;
	};
	std::vector<reg_write> writes;
	for (unsigned i = 0; i < data[1] && pos + 5 <= size; i++, pos += 5)
	{
		static const std::uint16_t masks[4] = { 0xffff, 0xff00, 0x00ff, 0xffff };
		writes.push_back({ std::uint16_t((data[pos] | (data[pos + 1] & 1) << 8)), std::uint16_t(data[pos + 2] << 8 | data[pos + 3]),
				masks[data[pos + 4] & 3] });
	}

	const std::size_t ram_bytes = std::min<std::size_t>(size - pos, 0x1000) & ~std::size_t(1);
	for (std::size_t i = 0; i < ram_bytes; i += 2)
		cdic.ram_w(offs_t(0x1000 + i / 2), std::uint16_t(data[pos + i] << 8 | data[pos + i + 1]));
	pos += ram_bytes;

	// the frames: whatever is left, at least one, padded with zeros
	const std::size_t frame = short_frames ? 2336 : 2352;
	std::vector<std::uint8_t> disc(data + pos, data + size);
	disc.resize(std::max<std::size_t>(1, (disc.size() + frame - 1) / frame) * frame, 0);
	if (!rig.mount(disc, short_frames ? "MODE2/2336" : "MODE2/2352"))
		return 0;

	static const std::uint16_t commands[4] = { 0x29, 0x2a, 0x28, 0x27 };
	try
	{
		cdic.regs_w(0x001, 0x0002);
		cdic.regs_w(0x002, 0x0000);
		for (const reg_write &w : writes)
			cdic.regs_w(w.offset, w.value, w.mask);
		cdic.regs_w(0x000, commands[mode & 3]);
		cdic.regs_w(0x1ff, 0xc000);
		rig.ticks(6 + std::min<std::size_t>(disc.size() / frame, 8) + 1);
	}
	catch (const emu_fatalerror &)
	{
		// an unhandled coding: expected
	}

	// leave the board idle for the next input
	cdic.regs_w(0x000, 0x2b);
	cdic.regs_w(0x1ff, 0xc000);
	cdic.regs_w(0x1fd, 0x0000);
	rig.ticks(20);
	return 0;
}
