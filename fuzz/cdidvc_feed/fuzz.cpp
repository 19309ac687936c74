// The Digital Video Cartridge under random register writes, fed bytes
// (random, and pieces of a fixture stream with a byte changed), DMA blocks
// from anywhere in the program space, clock ticks, vertical blanks and
// pixel queries. The decoders' held input must stay within their caps.
#include "systems/machine/cdidvc/cdidvc_fixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// the registers that do something, and a few that do not
const std::uint16_t REGISTERS[] = {
	0x1800, 0x1801, 0x1804, 0x1806, 0x1808, 0x1809, 0x180d, 0x180e, 0x1811, 0x1000, 0x10ff,
	0x2001, 0x2002, 0x2003, 0x202f, 0x2030, 0x2031, 0x2032, 0x2036, 0x2037, 0x2038, 0x2039,
	0x203a, 0x203b, 0x203c, 0x203d, 0x203e, 0x203f, 0x2044, 0x2046, 0x204c, 0x2050, 0x2052,
	0x2054, 0x2056, 0x2057, 0x2060, 0x2061, 0x2062, 0x2063, 0x206e, 0x206f, 0x0000, 0x7fff,
};

struct reader
{
	const std::uint8_t *data;
	std::size_t size;
	std::size_t pos = 0;

	bool more() const { return pos < size; }
	std::uint8_t byte() { return pos < size ? data[pos++] : 0; }
	std::uint16_t word() { return std::uint16_t((byte() << 8) | byte()); }
};

dvctest::rig &shared_rig()
{
	static std::unique_ptr<dvctest::rig> m = std::make_unique<dvctest::rig>();
	return *m;
}

const std::vector<std::uint8_t> &stream()
{
	static const std::vector<std::uint8_t> s = [] {
		std::ifstream in(CDIDVC_FIXTURE, std::ios::binary);
		return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	}();
	return s;
}

void check_caps(cdidvc_probe &p)
{
	if (p.video_decoder().buffered() > cdidvc_device::VIDEO_INPUT_LIMIT
			|| p.audio_decoder().buffered() > cdidvc_device::AUDIO_INPUT_LIMIT
			|| p.picture().size() > 4095u * 4095u || p.shown_picture().size() > 4095u * 4095u)
		std::abort();
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	dvctest::rig &m = shared_rig();
	if (!m.started())
		return 0;
	cdidvc_device &dvc = m.dvc();
	cdidvc_probe &p = m.probe();
	dvc.reset();

	reader in{ data, size };
	std::size_t stream_pos = 0;
	while (in.more())
	{
		switch (in.byte() % 8)
		{
		case 0:
		{
			const std::uint16_t reg = REGISTERS[in.byte() % std::size(REGISTERS)];
			dvc.regs_w(reg | (in.byte() & 0x80 ? 0x8000u : 0u), in.word());
			break;
		}
		case 1:
			dvc.regs_r(REGISTERS[in.byte() % std::size(REGISTERS)]);
			break;
		case 2:
		{
			const bool audio = in.byte() & 1;
			for (unsigned n = in.byte(); n > 0 && in.more(); n--)
				p.feed(in.byte(), audio);
			break;
		}
		case 3:
		{
			// a piece of the fixture with one byte changed
			const std::vector<std::uint8_t> &s = stream();
			if (s.empty())
				break;
			const bool audio = in.byte() & 1;
			const std::size_t length = std::size_t(in.byte()) * 16 + 1;
			const std::size_t flip = in.byte();
			const std::uint8_t value = in.byte();
			for (std::size_t i = 0; i < length; i++, stream_pos++)
			{
				const std::uint8_t b = s[stream_pos % s.size()];
				p.feed(i == flip ? std::uint8_t(b ^ value) : b, audio);
			}
			break;
		}
		case 4:
		{
			// a block from anywhere: RAM, the cartridge's own registers, unmapped space
			scc68070_device::dma_channel_t &ch = m.channel2();
			ch.memory_address_counter = (std::uint32_t(in.word()) << 8) & 0xfffffe;
			ch.transfer_counter = in.word();
			ch.operation_control = in.byte() & 0x80;
			dvc.regs_w(in.byte() & 1 ? 0x1800 : 0x2060, 0x8000);
			break;
		}
		case 5:
			p.ticks(std::uint32_t(in.byte()) * 8 + 1);
			break;
		case 6:
			dvc.vblank_update(m.screen(), true);
			break;
		case 7:
		{
			const int x = std::int16_t(in.word());
			const int y = std::int16_t(in.word());
			std::uint32_t pixel = 0;
			if (dvc.get_pixel(x, y, pixel) && !dvc.window_covers(x, y))
				std::abort();
			break;
		}
		}
		check_caps(p);
	}
	return 0;
}
