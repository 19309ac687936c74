// A software list device whose items are made in code rather than read from
// a list file.
#ifndef KIRO_TESTS_EMU_SOFTLIST_FIXTURE_H
#define KIRO_TESTS_EMU_SOFTLIST_FIXTURE_H

#include "emu/media/softlist_dev.h"

#include <string>

namespace devtest {

class test_software_list : public software_list_device
{
public:
	test_software_list(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		software_list_device(mconfig, tag, owner, clock)
	{
		m_parsed = true;
		m_description = "Test list";
	}

	void set_description(std::string description) { m_description = std::move(description); }

	void remove_item(std::string_view name)
	{
		m_infolist.remove_if([name] (const software_info &item) { return item.shortname() == name; });
	}

	software_info &add_item(std::string name, std::string description = "A game", std::string publisher = "Philips",
			std::string year = "1992", std::string parent = std::string(), std::string supported = std::string())
	{
		software_info &item = m_infolist.emplace_back(std::move(name), std::move(parent), supported);
		item.set_longname(std::move(description));
		item.set_publisher(std::move(publisher));
		item.set_year(std::move(year));
		return item;
	}
};

// A part holding one data area with one file, as a list file would give it.
inline software_part &add_file_part(software_info &item, std::string part_name, std::string interface,
		const std::string &file, const std::string &hashdata, std::uint32_t length)
{
	software_part &part = item.add_part(std::move(part_name), std::move(interface));
	part.add_rom_entry("rom", "", 0, length, ROMENTRYTYPE_REGION);
	part.add_rom_entry(file, hashdata, 0, length, ROMENTRYTYPE_ROM);
	part.add_rom_entry("", "", 0, 0, ROMENTRYTYPE_END);
	return part;
}

} // namespace devtest

#endif // KIRO_TESTS_EMU_SOFTLIST_FIXTURE_H
