// Software list files: read the input as a list, then walk every record and
// ROM row it gave.
#include "emu/softlist.h"

#include "util/streams.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size > 65536)
		return 0;
	auto stream = util::ram_read(data, size);
	if (!stream)
		return 0;
	std::string listname, description;
	std::list<software_info> items;
	std::ostringstream errors;
	parse_software_list(*stream, "fuzz.xml", listname, description, items, errors);

	std::size_t total = listname.size() + description.size() + errors.str().size();
	for (const software_info &item : items)
	{
		total += item.shortname().size() + item.longname().size() + item.info().size();
		for (const software_part &part : item.parts())
		{
			total += part.features().size() + (part.feature("compatibility") ? 1 : 0);
			for (const rom_entry &entry : part.romdata())
				total += entry.name().size() + entry.hashdata().size() + entry.get_length();
		}
		total += item.find_part("", nullptr) ? 1 : 0;
	}
	return total == std::size_t(-1) ? 1 : 0;
}
