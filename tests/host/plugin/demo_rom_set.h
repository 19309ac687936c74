// The demo ROM set of cdimono1, made at build time, copied where a start
// looks for it.
#ifndef KIRO_TESTS_HOST_PLUGIN_DEMO_ROM_SET_H
#define KIRO_TESTS_HOST_PLUGIN_DEMO_ROM_SET_H

#include "host/kit/vazaziza_api.h"

#include <filesystem>
#include <fstream>
#include <string>

// Copies the BIOS, the MPEG cartridge ROM and the servo and slave files
// from the build's demo content into the folder (made when missing).
inline void copy_demo_rom_set(const std::filesystem::path &folder)
{
	namespace fs = std::filesystem;
	fs::create_directories(folder);
	for (auto const &entry : fs::directory_iterator(KIRO_DEMO_CONTENT))
	{
		std::string const name = entry.path().filename().string();
		if (name == "cdi200.rom" || name == "vmpega.rom" || name.rfind("zx4050", 0) == 0)
			fs::copy_file(entry.path(), folder / name, fs::copy_options::overwrite_existing);
	}
}

// The system folder `dir` of a session on the demo content: the ROM set,
// and cdimono1's ini file holding `ini` (read when the host's read
// configuration option is on).
inline void set_up_demo_system(const std::filesystem::path &dir, const std::string &ini)
{
	copy_demo_rom_set(dir / "kiro_cdi/bios/cdimono1");
	std::filesystem::create_directories(dir / "kiro_cdi/ini");
	std::ofstream(dir / "kiro_cdi/ini/cdimono1.ini") << ini;
}

// The demo disc loaded as a host loads it, the picture's size asked for
// after; false when the plug-in refused it.
inline bool load_demo_disc()
{
	const std::string disc = (std::filesystem::path(KIRO_DEMO_CONTENT) / "demo.cue").string();
	retro_game_info info{};
	info.path = disc.c_str();
	if (!retro_load_game(&info))
		return false;
	retro_system_av_info av{};
	retro_get_system_av_info(&av);
	return true;
}

#endif // KIRO_TESTS_HOST_PLUGIN_DEMO_ROM_SET_H
