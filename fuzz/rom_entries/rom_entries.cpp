// ROM definitions of arbitrary rows over a few small regions, loaded from
// small files of a folder of our own. Every run must end in a load or a
// definition error; the sanitizers catch any access outside a region.
#include "emu/emu_exception.h"
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/romentry.h"
#include "emu/media/romload.h"

#include "../scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// rows of one input, read by the root device
std::vector<tiny_rom_entry> g_rows;

class fuzz_root : public device_t
{
public:
	fuzz_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	const tiny_rom_entry *device_rom_region() const override { return g_rows.data(); }
	void device_start() override {}
};

const emu::detail::device_type_impl<fuzz_root> FUZZ_ROOT(
		&emu::detail::create_device<fuzz_root>, typeid(fuzz_root), "fuzz_root", "Fuzz Root", "fuzz/rom_entries/rom_entries.cpp",
		fuzz_root::unemulated_features(), fuzz_root::imperfect_features());

fuzz_root::fuzz_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FUZZ_ROOT, tag, owner, clock)
{
}

constexpr const char *REGIONS[] = { "r0", "r1", "r2", "r3" };
// "missing" is nowhere; "folder" is there but is no file, so it would not open
constexpr const char *FILES[] = { "f0", "f1", "f2", "f3", "missing", "folder" };
constexpr std::size_t FILE_SIZES[] = { 0, 1, 0x100, 0x1003 };
constexpr const char *HASHES[] = { "", "!", "R00000000", "R12345678^", "Rzz", "S0123456789abcdef0123456789abcdef01234567", "R0", "^" };
constexpr const char *BIOS_NAMES[] = { "one", "two", nullptr };

// the root device's folder "fuzz_root" with the four files and a folder
// in the way of a fifth, made once
const std::filesystem::path &rom_folder()
{
	static const fuzzsupport::scratch_folder base("kiro_fuzz_rom_entries");
	static const bool filled = [] {
		std::filesystem::create_directories(base.path / "fuzz_root" / "folder");
		for (std::size_t i = 0; i < std::size(FILE_SIZES); i++)
		{
			std::ofstream out(base.path / "fuzz_root" / FILES[i], std::ios::binary);
			for (std::size_t b = 0; b < FILE_SIZES[i]; b++)
				out.put(char(b * 7 + i));
		}
		return true;
	}();
	(void)filled;
	return base.path;
}

std::uint32_t take32(const std::uint8_t *p)
{
	return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	// 16 bytes a row: flags, offset, length, then name, hash and spare bytes
	constexpr std::size_t ROW = 16;
	if ((size < ROW) || (size > ROW * 24))
		return 0;

	g_rows.clear();
	for (std::size_t at = 0; at + ROW <= size; at += ROW)
	{
		const std::uint8_t *const p = data + at;
		std::uint32_t flags = take32(p);
		const std::uint32_t offset = take32(p + 4);
		std::uint32_t length = take32(p + 8);
		const std::uint8_t pick = p[12];
		const char *const hash = HASHES[p[13] % std::size(HASHES)];

		tiny_rom_entry row{ nullptr, { nullptr }, offset, length, flags };
		switch (flags & ROMENTRY_TYPEMASK)
		{
		case ROMENTRYTYPE_END:
			continue; // the definition ends only after the last row
		case ROMENTRYTYPE_REGION:
			// small regions, never disk regions (those want CHD images)
			row.name = REGIONS[pick % std::size(REGIONS)];
			row.length = length & 0x1fff;
			row.flags = flags & ~std::uint32_t(ROMREGION_DATATYPEDISK);
			break;
		case ROMENTRYTYPE_FILL:
			row.hashvalue = p[14];
			break;
		case ROMENTRYTYPE_COPY:
			row.name = REGIONS[pick % std::size(REGIONS)];
			row.hashvalue = take32(p + 12) >> 16;
			break;
		case ROMENTRYTYPE_SYSTEM_BIOS:
		case ROMENTRYTYPE_DEFAULT_BIOS:
		case ROMENTRYTYPE_PARAMETER:
			row.name = BIOS_NAMES[pick % std::size(BIOS_NAMES)];
			row.hashdata = hash;
			break;
		default:
			row.name = FILES[pick % std::size(FILES)];
			row.hashdata = hash;
			break;
		}
		g_rows.push_back(row);
	}
	g_rows.push_back(tiny_rom_entry{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END });

	emu_options options;
	options.set_value("rompath", rom_folder().string());
	game_driver driver{ FUZZ_ROOT, "0", "1991", "Fuzz", nullptr, nullptr, nullptr, g_rows.data(), nullptr, nullptr, 0, "" };
	std::strncpy(driver.name, "fuzzrom", sizeof(driver.name) - 1);
	try
	{
		machine_config config(driver, options);
		running_machine machine(config);
		rom_load_manager loader(machine);
	}
	catch (const emu_fatalerror &)
	{
		// a definition error or missing files: both are answers
	}
	return 0;
}
