// Devices with a network port: the host interface they are attached to and
// their MAC address. The host layer of this program offers no adapters.
#ifndef KIRO_EMU_MACHINE_DINETWORK_H
#define KIRO_EMU_MACHINE_DINETWORK_H

#include "emu/machine/device.h"

#include <array>
#include <cstdint>
#include <cstring>

class device_network_interface : public device_interface
{
public:
	device_network_interface(const machine_config &mconfig, device_t &device) :
		device_interface(device, "network")
	{
		(void)mconfig;
	}
	~device_network_interface() override = default;

	// Attaches to host adapter id; -1 is recorded when none could be opened,
	// which here is always.
	virtual void set_interface(int id) { (void)id; m_intf = -1; }
	void set_mac(const std::uint8_t *mac) { std::memcpy(m_mac.data(), mac, m_mac.size()); }

	int get_interface() const noexcept { return m_intf; }
	bool get_promisc() const noexcept { return m_promisc; }
	void set_promisc(bool promisc) noexcept { m_promisc = promisc; }

	// a frame from the host adapter; devices that take frames override it
	virtual void recv_cb(std::uint8_t *buf, int len) { (void)buf; (void)len; }
	const std::uint8_t *get_mac() const noexcept { return m_mac.data(); }

protected:
	int m_intf = -1;
	bool m_promisc = false;

private:
	std::array<std::uint8_t, 6> m_mac{};
};

using network_interface_enumerator = device_interface_enumerator<device_network_interface>;

#endif // KIRO_EMU_MACHINE_DINETWORK_H
