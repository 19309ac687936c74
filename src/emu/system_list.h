// System records.
#ifndef KIRO_EMU_SYSTEM_LIST_H
#define KIRO_EMU_SYSTEM_LIST_H

#include "emu/device.h"

#include <cstdint>

// Describes one system as a plain record: its root device type, the functions that configure and
// initialise it, its ROM rows and a word of machine_flags bits.
class machine_config;
struct internal_layout;

struct machine_flags
{
	enum type : std::uint32_t
	{
		// Two fields of three bits each, bits 0 to 2 and 3 to 5; the names below are single bits.
		MASK_ORIENTATION = 0x00000007,
		MASK_TYPE = 0x00000038,
		NOT_WORKING = 0x00000040,
		SUPPORTS_SAVE = 0x00000080,
		NO_COCKTAIL = 0x00000100,
		IS_BIOS_ROOT = 0x00000200,
		REQUIRES_ARTWORK = 0x00000400,
		CLICKABLE_ARTWORK = 0x00000800,
		UNOFFICIAL = 0x00001000,
		NO_SOUND_HW = 0x00002000,
		MECHANICAL = 0x00004000,
		IS_INCOMPLETE = 0x00008000
	};
};

struct game_driver
{
	using machine_creator_wrapper = void (*)(machine_config &, device_t &);
	using driver_init_wrapper = void (*)(device_t &);

	device_type type;
	const char *parent;
	const char *year;
	const char *manufacturer;
	machine_creator_wrapper machine_creator;
	ioport_constructor ipt;
	driver_init_wrapper driver_init;
	const tiny_rom_entry *rom;
	const char *compatible_with;
	const internal_layout *default_layout;
	std::uint32_t flags;
	// Sixteen characters and a terminator fit.
	char name[17];
};

#endif // KIRO_EMU_SYSTEM_LIST_H
