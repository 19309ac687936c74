// Random display RAM and registers, then whole frames drawn: the lists, the
// line decoder and the mixer must stay inside the planes and buffers.
#include "systems/video/support/mcd212_rig.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

vdsctest::vdsc_rig *rig()
{
	static std::unique_ptr<vdsctest::vdsc_rig> s_rig = [] {
		auto r = std::make_unique<vdsctest::vdsc_rig>();
		vdsctest::rig_options options;
		options.external_video = true;
		return r->start(options) ? std::move(r) : nullptr;
	}();
	return s_rig.get();
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	vdsctest::vdsc_rig *const r = rig();
	if (!r || size < 20)
		return 0;
	r->vdsc().reset();
	r->probe().ext = [data, size] (int x, int y) -> std::uint32_t {
		const std::size_t at = std::size_t(x + 3 * y) % size;
		return (data[at] & 1) ? 0x01000000u | (data[at] * 0x010203u & 0xffffff) : 0;
	};

	// the window registers
	const offs_t regs[10] = { 0x00, 0x02, 0x04, 0x08, 0x0a, 0x10, 0x12, 0x14, 0x18, 0x1a };
	for (int i = 0; i < 10; i++)
		r->write_reg(regs[i], std::uint16_t((data[2 * i] << 8) | data[2 * i + 1]));
	// keep the lists on most of the time
	r->write_reg(0x12, 0x0300, 0x0300);
	r->write_reg(0x02, 0x0300, 0x0300);

	// the planes: the rest of the input over the lists' area, then spread thinly
	const uint8_t *const body = data + 20;
	const std::size_t body_size = size - 20;
	if (body_size)
	{
		for (std::uint32_t a = 0; a < 0x20000; a++)
		{
			r->poke(0, a, body[a % body_size]);
			r->poke(1, a, body[(a + 7) % body_size]);
		}
		for (std::uint32_t a = 0x20000; a < 0x80000; a += 0x101)
		{
			r->poke(0, a, body[a % body_size]);
			r->poke(1, a, body[(a + 3) % body_size]);
		}
	}

	// two whole frames, with the reads the processor makes on the way
	for (int frame = 0; frame < 2; frame++)
	{
		r->run_to(150, 500);
		(void)r->vdsc().ram_dtack_cycle_count<0>();
		(void)r->vdsc().ram_dtack_cycle_count<1>();
		(void)r->vdsc().rom_dtack_cycle_count();
		(void)r->read_reg(0x01);
		r->next_frame();
	}
	return 0;
}
