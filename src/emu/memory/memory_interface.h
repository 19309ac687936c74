// Mix-in of devices that own address spaces.
#ifndef KIRO_EMU_MEMORY_MEMORY_INTERFACE_H
#define KIRO_EMU_MEMORY_MEMORY_INTERFACE_H

#include "emu/machine/device.h"
#include "emu/memory/emumem.h"

#include <memory>
#include <utility>
#include <vector>

class address_space;
class memory_manager;

class device_memory_interface : public device_interface
{
public:
	using space_config_vector = std::vector<std::pair<int, const address_space_config *>>;

	explicit device_memory_interface(device_t &device);
	~device_memory_interface() override;

	// the device map attached by the configuration
	void set_addrmap(int spacenum, address_map_constructor map);
	const address_map_constructor *get_addrmap(int spacenum) const noexcept
	{
		return (spacenum >= 0 && std::size_t(spacenum) < m_address_map.size()) ? &m_address_map[spacenum] : nullptr;
	}

	const address_space_config *space_config(int spacenum = 0) const noexcept
	{
		return (spacenum >= 0 && std::size_t(spacenum) < m_address_config.size()) ? m_address_config[spacenum] : nullptr;
	}
	int max_space_count() const noexcept { return int(m_address_config.size()); }
	bool has_configured_map(int spacenum = 0) const noexcept
	{
		const address_map_constructor *const map = get_addrmap(spacenum);
		return map && !map->isnull();
	}

	// the spaces the memory manager creates, one per configured number; owned here
	template <typename Space, typename... Params>
	Space &allocate(memory_manager &manager, int spacenum, Params &&... args)
	{
		check_allocation(spacenum);
		auto space = std::make_unique<Space>(manager, *this, spacenum, std::forward<Params>(args)...);
		Space &result = *space;
		set_address_space(spacenum, std::move(space));
		return result;
	}
	void set_address_space(int spacenum, std::unique_ptr<address_space> &&space);
	bool has_space(int spacenum = 0) const noexcept
	{
		return spacenum >= 0 && std::size_t(spacenum) < m_addrspace.size() && m_addrspace[spacenum];
	}
	address_space &space(int spacenum = 0) const;
	// slots in use or emptied, up to the highest space ever placed
	int space_slot_count() const noexcept { return int(m_addrspace.size()); }

	virtual bool memory_translate(int spacenum, int intention, offs_t &address) { (void)spacenum; (void)intention; (void)address; return true; }

protected:
	virtual space_config_vector memory_space_config() const = 0;

	void interface_config_complete() override;
	void interface_validity_check(validity_checker &valid) const override;

private:
	friend class memory_manager;

	// The start-up's placement: a space already in the slot is destroyed.
	void replace_address_space(int spacenum, std::unique_ptr<address_space> &&space);

	std::vector<address_map_constructor> m_address_map;
	std::vector<const address_space_config *> m_address_config;
	std::vector<std::unique_ptr<address_space>> m_addrspace;

	void check_allocation(int spacenum) const;
};

#endif // KIRO_EMU_MEMORY_MEMORY_INTERFACE_H
