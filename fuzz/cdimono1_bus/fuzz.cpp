// cdimono1's bus under records of (window, offset, kind, value, delay),
// replayed by a fixed 68000 driver in the BIOS against the board's device
// windows, the processor's register window and the display planes above
// the vectors, with the demo disc in the drive, for at most ten frames:
// nothing may crash, hang or trip a sanitizer.
#include "systems/drivers/cdi_rig.h"

#include "demo_content.h"
#include "devices/imagedev/cdromimg.h"
#include "m68kasm/driver.h"
#include "emu/state/save.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct window { std::uint32_t start, size; };
const window WINDOWS[] = {
	{ 0x300000, 0x24000 },    // CDIC, SLAVE, the quiet range, timekeeper
	{ 0x4fffe0, 0x20 },       // MCD212 registers
	{ 0x80000000, 0x10000 },  // SCC68070 registers
	{ 0xe00000, 0x100000 },   // cartridge
	{ 0x001000, 0x7f000 },    // plane 0 above the vectors
	{ 0x200000, 0x80000 },    // plane 1
};

constexpr std::uint32_t TABLE = 0xd00000;
constexpr std::size_t RECORD_BYTES = 8;
constexpr std::size_t MAX_RECORDS = 512;

// The demo disc, written once per process and removed at its end.
const std::string &demo_disc()
{
	static const std::filesystem::path folder =
			std::filesystem::temp_directory_path() / ("cdimono1_bus_" + std::to_string(::getpid()));
	static const std::string cue = [] {
		std::string error;
		std::string path = demo::write_disc(folder, discw::container::cue, {}, error);
		std::atexit([] { std::error_code ec; std::filesystem::remove_all(folder, ec); });
		return path;
	}();
	return cue;
}

// The machine starts once per process, with the disc in; every input begins
// from the state saved right after that start, so inputs run about a
// hundred times faster and each one still sees the same machine.
struct started
{
	std::unique_ptr<cdirig::rig> r;
	std::vector<std::uint8_t> base;
};

started *start_once()
{
	static started s;
	if (!s.r)
	{
		cdirig::files roms;
		roms.bios = cdirig::bios_image(m68kasm::driver::image, m68kasm::driver::image_size);
		auto r = std::make_unique<cdirig::rig>(driver_cdimono1, roms);
		if (!r->start())
			return nullptr;
		if (!demo_disc().empty())
			r->device<cdrom_image_device>("cdrom").load(demo_disc());
		save_manager &save = r->machine().save();
		s.base.resize(std::size_t(save.state_size()));
		if (save.write_buffer(s.base.data(), s.base.size()) != STATERR_NONE)
			return nullptr;
		s.r = std::move(r);
	}
	else if (s.r->machine().save().read_buffer(s.base.data(), s.base.size()) != STATERR_NONE)
		std::abort();
	return &s;
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	started *const s = start_once();
	if (!s)
		return 0;
	cdirig::rig &r = *s->r;

	address_space &space = r.program();
	const std::size_t records = std::min(size / RECORD_BYTES, MAX_RECORDS);
	space.write_word(TABLE, std::uint16_t(records));
	for (std::size_t i = 0; i < records; i++)
	{
		const std::uint8_t *const rec = data + i * RECORD_BYTES;
		const window &w = WINDOWS[rec[0] % std::size(WINDOWS)];
		const std::uint32_t offset = ((std::uint32_t(rec[1]) << 16) | (rec[2] << 8) | rec[3]) % w.size;
		const offs_t at = TABLE + 2 + offs_t(i) * 10;
		const std::uint32_t address = w.start + offset;
		space.write_word(at, std::uint16_t(address >> 16));
		space.write_word(at + 2, std::uint16_t(address));
		space.write_word(at + 4, std::uint16_t(rec[4] % 6));
		space.write_word(at + 6, std::uint16_t((rec[5] << 8) | rec[6]));
		space.write_word(at + 8, rec[7]);
	}

	// at most ten PAL frames
	for (int ms = 0; ms < 200 && space.read_word(0x500004) != 0x600d; ms += 5)
		r.run_for(attotime::from_msec(5));
	return 0;
}
