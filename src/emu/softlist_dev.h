// Software list devices as the system enumerator sees them.
#ifndef KIRO_EMU_SOFTLIST_DEV_H
#define KIRO_EMU_SOFTLIST_DEV_H

#include "emu/device.h"

#include <cstdint>

class software_list_device : public device_t
{
public:
	software_list_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock = 0);

	// forgets the parsed list so that it is read again on next use
	void release() { ++m_release_count; }
	int release_count() const noexcept { return m_release_count; }

protected:
	void device_start() override {}

private:
	int m_release_count = 0;
};

inline const emu::detail::device_type_impl<software_list_device> SOFTWARE_LIST(
		&emu::detail::create_device<software_list_device>, typeid(software_list_device), "software_list", "Software List",
		"src/emu/softlist_dev", software_list_device::unemulated_features(), software_list_device::imperfect_features());

inline software_list_device::software_list_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, SOFTWARE_LIST, tag, owner, clock)
{
}

using software_list_device_enumerator = device_type_enumerator<software_list_device>;

#endif // KIRO_EMU_SOFTLIST_DEV_H
