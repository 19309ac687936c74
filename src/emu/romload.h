// ROM loading as the machine's start-up creates it; its construction will
// load and verify every region and disk image. Also the walk over the
// regions of a ROM definition and the folders of a software item.
#ifndef KIRO_EMU_ROMLOAD_H
#define KIRO_EMU_ROMLOAD_H

#include "emu/romentry.h"

#include <string>
#include <vector>

class running_machine;
class software_info;
class software_list_device;

// the next region header after a region, or null at the end of the list
const rom_entry *rom_next_region(const rom_entry *romp);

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
