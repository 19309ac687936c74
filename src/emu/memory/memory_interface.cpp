#include "emu/memory/memory_interface.h"

#include "emu/emu_exception.h"
#include "emu/memory/address_map.h"
#include "emu/memory/aspace.h"
#include "host/services/osdcore.h"

#include <cstring>
#include <map>
#include <string>

device_memory_interface::device_memory_interface(device_t &device) : device_interface(device, "memory")
{
	device.interfaces().m_memory = this;
}

device_memory_interface::~device_memory_interface() = default;

void device_memory_interface::check_allocation(int spacenum) const
{
	if (!space_config(spacenum))
		throw emu_fatalerror("No memory address space configuration found for device '%s', space %d\n", device().tag(), spacenum);
	if (has_space(spacenum))
		throw emu_fatalerror("Address space %d of device '%s' already allocated\n", spacenum, device().tag());
}

void device_memory_interface::set_address_space(int spacenum, std::unique_ptr<address_space> &&space)
{
	check_allocation(spacenum);
	if (std::size_t(spacenum) >= m_addrspace.size())
		m_addrspace.resize(std::size_t(spacenum) + 1);
	m_addrspace[spacenum] = std::move(space);
}

void device_memory_interface::replace_address_space(int spacenum, std::unique_ptr<address_space> &&space)
{
	if (spacenum < 0)
		throw emu_fatalerror("Address space %d of device '%s' cannot exist\n", spacenum, device().tag());
	if (std::size_t(spacenum) >= m_addrspace.size())
		m_addrspace.resize(std::size_t(spacenum) + 1);
	m_addrspace[spacenum] = std::move(space);
}

address_space &device_memory_interface::space(int spacenum) const
{
	if (!has_space(spacenum))
		throw emu_fatalerror("Device '%s' has no address space %d\n", device().tag(), spacenum);
	return *m_addrspace[spacenum];
}

void device_memory_interface::set_addrmap(int spacenum, address_map_constructor map)
{
	if (spacenum < 0)
		return;
	if (std::size_t(spacenum) >= m_address_map.size())
		m_address_map.resize(spacenum + 1);
	m_address_map[spacenum] = std::move(map);
}

void device_memory_interface::interface_config_complete()
{
	for (const auto &[spacenum, config] : memory_space_config())
	{
		if (spacenum < 0)
			continue;
		if (std::size_t(spacenum) >= m_address_config.size())
			m_address_config.resize(spacenum + 1, nullptr);
		m_address_config[spacenum] = config;
	}
}

void device_memory_interface::interface_validity_check(validity_checker &valid) const
{
	static constexpr char validchars[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
	std::map<std::string, int, std::less<>> names;
	const std::size_t count = std::max(m_address_config.size(), m_address_map.size());
	for (std::size_t i = 0; i < count; ++i)
	{
		const int spacenum = int(i);
		const address_space_config *const config = space_config(spacenum);
		if (config)
		{
			const char *const name = config->name();
			if (!name || !*name)
			{
				osd_printf_error("Name is empty for address space %d\n", spacenum);
			}
			else
			{
				for (const char *p = name; *p; ++p)
				{
					if (*p == ' ')
					{
						osd_printf_error("Name for address space %s (%d) contains spaces\n", name, spacenum);
						break;
					}
					if (!std::strchr(validchars, *p))
					{
						osd_printf_error("Name for address space %s (%d) contains invalid character '%c'\n", name, spacenum, *p);
						break;
					}
				}
				const auto [found, inserted] = names.emplace(name, spacenum);
				if (!inserted)
					osd_printf_error("Name for address space %s (%d) already used for space %d\n", name, spacenum, found->second);
			}
			const char *const shown = name ? name : "";
			const int width = config->data_width();
			if (width != 8 && width != 16 && width != 32 && width != 64)
				osd_printf_error("Invalid data width %d specified for address space %s (%d)\n", width, shown, spacenum);
			const int shift = config->addr_shift();
			if (shift < 0 && (width >> -shift) < 8)
				osd_printf_error("Invalid shift %d specified for address space %s (%d)\n", shift, shown, spacenum);

			address_map addrmap(const_cast<device_t &>(device()), spacenum);
			addrmap.map_validity_check(valid, spacenum);
		}
		else if (has_configured_map(spacenum))
		{
			osd_printf_warning("Map configured for nonexistent memory space %d\n", spacenum);
		}
	}
}
