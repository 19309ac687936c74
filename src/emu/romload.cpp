// The walk over ROM regions and the search folders of software items.
#include "emu/romload.h"

#include "emu/softlist_dev.h"
#include "util/strformat.h"

#include <algorithm>

namespace {

std::uint32_t entry_type(const rom_entry *romp) noexcept
{
	return romp->get_flags() & ROMENTRY_TYPEMASK;
}

bool is_region_end(const rom_entry *romp) noexcept
{
	return (entry_type(romp) == ROMENTRYTYPE_REGION) || (entry_type(romp) == ROMENTRYTYPE_END);
}

} // namespace

const rom_entry *rom_next_region(const rom_entry *romp)
{
	romp++;
	while (!is_region_end(romp))
		romp++;
	while (entry_type(romp) == ROMENTRYTYPE_PARAMETER)
		romp++;
	return (entry_type(romp) == ROMENTRYTYPE_END) ? nullptr : romp;
}

std::vector<std::string> rom_load_manager::get_software_searchpath(software_list_device &swlist, const software_info &swinfo)
{
	std::vector<std::string> result;
	std::vector<const software_info *> parents;

	// the item and its parents, until one repeats
	for (const software_info *current = &swinfo; current; )
	{
		if (std::find(parents.begin(), parents.end(), current) != parents.end())
			break;
		parents.push_back(current);
		result.emplace_back(util::string_format("%s/%s", swlist.list_name(), current->shortname()));
		current = current->parentname().empty() ? nullptr : swlist.find(current->parentname());
	}

	for (const software_info *item : parents)
		result.emplace_back(item->shortname());
	return result;
}
