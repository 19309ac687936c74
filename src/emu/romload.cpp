// The walk over ROM regions and the search folders of software items.
#include "emu/romload.h"

#include "emu/device.h"
#include "emu/softlist_dev.h"
#include "util/strformat.h"

#include <algorithm>

namespace {

std::uint32_t entry_type(const rom_entry *romp) noexcept
{
	return romp->get_flags() & ROMENTRY_TYPEMASK;
}

// Each walk below that stays inside a region stops on these types, the end row included, which
// keeps it within the list.
bool is_region_end(const rom_entry *romp) noexcept
{
	std::uint32_t const type = entry_type(romp);
	return (type == ROMENTRYTYPE_REGION) || (type == ROMENTRYTYPE_PARAMETER) || (type == ROMENTRYTYPE_END);
}

// Gives null for a device without rows, so callers must test the pointer before reading a type.
const rom_entry *first_entry(const device_t &device) noexcept
{
	const std::vector<rom_entry> &entries = device.rom_region_vector();
	return entries.empty() ? nullptr : entries.data();
}

} // namespace

rom_entry::rom_entry(const tiny_rom_entry &ent) :
	m_name(ent.name ? ent.name : ""),
	m_offset(ent.offset),
	m_length(ent.length),
	m_flags(ent.flags)
{
	// Fill and copy rows carry a number instead of a hash, kept as text in the same string: 255
	// becomes "0xff".
	std::uint32_t const type = ent.flags & ROMENTRY_TYPEMASK;
	// read back with a base-detecting conversion
	if ((type == ROMENTRYTYPE_FILL) || (type == ROMENTRYTYPE_COPY))
		m_hashdata = util::string_format("0x%x", ent.hashvalue);
	else if (ent.hashdata)
		m_hashdata = ent.hashdata;
}

std::vector<rom_entry> rom_build_entries(const tiny_rom_entry *romp)
{
	std::vector<rom_entry> result;
	if (romp)
	{
		do
		{
			result.emplace_back(*romp);
		}
		while ((romp++->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END);
	}
	else
	{
		// Even without a table the result holds an end row, so the walks can read it like any
		// other list.
		result.emplace_back(std::string(), std::string(), 0, 0, ROMENTRYTYPE_END);
	}
	return result;
}

const rom_entry *rom_first_region(const device_t &device)
{
	return rom_first_region(first_entry(device));
}

const rom_entry *rom_first_region(const rom_entry *romp)
{
	if (!romp)
		return nullptr;
	while ((entry_type(romp) == ROMENTRYTYPE_SYSTEM_BIOS) || (entry_type(romp) == ROMENTRYTYPE_DEFAULT_BIOS) || (entry_type(romp) == ROMENTRYTYPE_PARAMETER))
		romp++;
	return (entry_type(romp) == ROMENTRYTYPE_END) ? nullptr : romp;
}

// Expects a row before the end row, normally a region header. Parameter rows between regions are
// skipped: from the first row of REGION, ROM, PARAMETER, REGION it returns the fourth.
const rom_entry *rom_next_region(const rom_entry *romp)
{
	romp++;
	while (!is_region_end(romp))
		romp++;
	while (entry_type(romp) == ROMENTRYTYPE_PARAMETER)
		romp++;
	return (entry_type(romp) == ROMENTRYTYPE_END) ? nullptr : romp;
}

const rom_entry *rom_first_file(const rom_entry *romp)
{
	// This works because rom_next_file first steps off the row it is given, be that a region
	// header or a file.
	return rom_next_file(romp);
}

const rom_entry *rom_next_file(const rom_entry *romp)
{
	romp++;
	while (!is_region_end(romp))
	{
		if (entry_type(romp) == ROMENTRYTYPE_ROM)
			return romp;
		romp++;
	}
	return nullptr;
}

const rom_entry *rom_first_parameter(const device_t &device)
{
	const rom_entry *romp = first_entry(device);
	if (!romp)
		return nullptr;
	// Unlike the file walk, the parameter walk does not stop at region headers; it runs to the end
	// row.
	while (entry_type(romp) != ROMENTRYTYPE_END)
	{
		if (entry_type(romp) == ROMENTRYTYPE_PARAMETER)
			return romp;
		romp++;
	}
	return nullptr;
}

const rom_entry *rom_next_parameter(const rom_entry *romp)
{
	romp++;
	while (entry_type(romp) != ROMENTRYTYPE_END)
	{
		if (entry_type(romp) == ROMENTRYTYPE_PARAMETER)
			return romp;
		romp++;
	}
	return nullptr;
}

// Must start on a file row. For ROM 0x1000, CONTINUE 0x1000, RELOAD 0x800 the passes are 0x2000
// and 0x800, so the result is 0x2000.
std::uint32_t rom_file_size(const rom_entry *romp)
{
	std::uint32_t maxlength = 0;
	do
	{
		// one pass: the file or reload row with its continues and skips
		std::uint32_t curlength = romp->get_length();
		romp++;
		while ((entry_type(romp) == ROMENTRYTYPE_CONTINUE) || (entry_type(romp) == ROMENTRYTYPE_IGNORE))
		{
			curlength += romp->get_length();
			romp++;
		}
		maxlength = std::max(maxlength, curlength);
	}
	while (entry_type(romp) == ROMENTRYTYPE_RELOAD);
	return maxlength;
}

std::vector<std::string> rom_load_manager::get_software_searchpath(software_list_device &swlist, const software_info &swinfo)
{
	std::vector<std::string> result;
	std::vector<const software_info *> parents;

	// the item and its parents, until one repeats
	for (const software_info *current = &swinfo; current; )
	{
		// Guards against parents that form a ring: if A names B and B names A, the walk ends after
		// two items instead of looping forever.
		if (std::find(parents.begin(), parents.end(), current) != parents.end())
			break;
		parents.push_back(current);
		result.emplace_back(util::string_format("%s/%s", swlist.list_name(), current->shortname()));
		// An item without a parent name, or a name for which find gives null, ends the walk.
		current = current->parentname().empty() ? nullptr : swlist.find(current->parentname());
	}

	// The bare names follow once all list folders are in. A clone with one parent gives
	// list/clone, list/parent, clone, parent.
	for (const software_info *item : parents)
		result.emplace_back(item->shortname());
	return result;
}
