// ROM loading as the machine's start-up creates it; its construction will
// load and verify every region and disk image. Also the walk over the
// regions of a ROM definition and the folders of a software item.
#ifndef KIRO_EMU_ROMLOAD_H
#define KIRO_EMU_ROMLOAD_H

#include "emu/romentry.h"

#include <cstdint>
#include <string>
#include <vector>

class device_t;
class running_machine;
class software_info;
class software_list_device;

// Walks over an expanded definition. A region ends at the next region,
// parameter or end row; BIOS and parameter rows may precede the regions.
const rom_entry *rom_first_region(const device_t &device);
const rom_entry *rom_first_region(const rom_entry *romp);
// the next region header after a region, or null at the end of the list
const rom_entry *rom_next_region(const rom_entry *romp);
// file rows of a region; reloads, continues, skips, fills and copies are
// stepped over
const rom_entry *rom_first_file(const rom_entry *romp);
const rom_entry *rom_next_file(const rom_entry *romp);
const rom_entry *rom_first_parameter(const device_t &device);
const rom_entry *rom_next_parameter(const rom_entry *romp);
// the largest of the file's load passes (each with its continues and skips)
std::uint32_t rom_file_size(const rom_entry *romp);

class rom_load_manager
{
public:
	explicit rom_load_manager(running_machine &machine) : m_machine(machine) {}

	running_machine &machine() const noexcept { return m_machine; }

	// the folders searched for a software item's files: list/item for the
	// item and each of its parents, then the bare item names
	static std::vector<std::string> get_software_searchpath(software_list_device &swlist, const software_info &swinfo);

private:
	running_machine &m_machine;
};

#endif // KIRO_EMU_ROMLOAD_H
