// The EPROM parts' own "bootstrap" region through the ROM loader: no dump of
// it is known, so a missing file is reported and the start goes on.
#include "devices/cpu/m6805/m68hc05.h"
#include "emu/machine/device_fixture.h"
#include "emu/media/romload.h"
#include "emu/memory/emumem.h"
#include "emu/state/save_machine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The configuration function has a fixed signature with no room for a part, so the test passes it
// through this global, which must be set before the rig is built.
const emu::detail::device_type_impl_base *g_part = nullptr;

// The region entry must come before the file that loads into it, and the END entry closes the
// list.
constexpr tiny_rom_entry ROMS[] = {
	{ "mcu", { nullptr }, 0, 0x2000, ROMENTRYTYPE_REGION },
	{ "mcu.bin", { "" }, 0, 0x2000, ROMENTRYTYPE_ROM },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END },
};

void part_machine(machine_config &config, device_t &root)
{
	// The cast holds only because the rig's root is a devtest::test_device.
	static_cast<devtest::test_device &>(root).rom = ROMS;
	config.device_add("mcu", *g_part, 4'000'000);
}

TEST(m68hc05_romload, eprom_parts_start_without_a_bootstrap_file)
{
	for (const emu::detail::device_type_impl_base *part :
			std::initializer_list<const emu::detail::device_type_impl_base *>{ &M68HC705C4A, &M68HC705C8A })
	{
		SCOPED_TRACE(part->shortname());
		g_part = part;
		// Declared before the rig, so the directory outlives it, as does the reference held by the
		// options lambda.
		savetest::scratch_dir dir;
		const std::filesystem::path set = dir.path / "roms" / "testroot";
		std::filesystem::create_directories(set);
		// a loop at 0x0200 behind the reset vector
		std::vector<char> image(0x2000, char(0xff));
		image[0x0200] = char(0x20);
		image[0x0201] = char(0xfe);
		image[0x1ffe] = 0x02;
		image[0x1fff] = 0x00;
		// The temporary stream closes at the end of this statement, so the whole file is on disk
		// before the machine looks for it.
		std::ofstream(set / "mcu.bin", std::ios::binary).write(image.data(), std::streamsize(image.size()));

		savetest::machine_rig rig(part_machine, 0, "cdimono1", [&dir] (emu_options &opts) {
			opts.set_value("rompath", (dir.path / "roms").string());
		});
		devtest::capture_output out;
		ASSERT_TRUE(rig.start());
		const std::string text = rig.machine->rom_load().error_text();
		EXPECT_NE(text.find("bootstrap.bin NOT FOUND (NO GOOD DUMP KNOWN)"), std::string::npos) << text;
		// The missing file counts as known bad, which is why start() above still succeeds.
		EXPECT_EQ(rig.machine->rom_load().knownbad(), 1);
		memory_region *const bootstrap = rig.machine->memory().region_find(":mcu:bootstrap");
		ASSERT_NE(bootstrap, nullptr);
		// The region exists at its full size even though no file filled it.
		EXPECT_EQ(bootstrap->bytes(), 0xf0u);
		ASSERT_NE(rig.machine->memory().region_find(":mcu"), nullptr);
	}
}

} // anonymous namespace
