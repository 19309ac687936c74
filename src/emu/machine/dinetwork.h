// Devices with a network port: the host adapter they are attached to, their
// MAC address, frames paced by the emulated wire's bandwidth and a loopback
// mode that hands sent frames straight back.
#ifndef KIRO_EMU_MACHINE_DINETWORK_H
#define KIRO_EMU_MACHINE_DINETWORK_H

#include "emu/machine/attotime.h"
#include "emu/machine/device.h"

#include <array>
#include <cstdint>
#include <memory>

class emu_timer;
class osd_netdev;

class device_network_interface : public device_interface
{
public:
	// bandwidth in megabits per second
	device_network_interface(const machine_config &mconfig, device_t &device, float bandwidth);
	~device_network_interface() override;

	void interface_pre_start() override;
	void interface_post_start() override;
	void interface_pre_stop() override;

	// Attaches to host adapter id, dropping the current one; -1 is recorded
	// when none could be opened.
	virtual void set_interface(int id);
	void set_promisc(bool promisc);
	void set_mac(const std::uint8_t *mac);
	void set_loopback(bool loopback);

	int get_interface() const noexcept { return m_intf; }
	bool get_promisc() const noexcept { return m_promisc; }
	const std::uint8_t *get_mac() const noexcept { return m_mac.data(); }
	bool get_loopback() const noexcept { return m_loopback_control; }

	// a frame from the device: the length handed on, fcs bytes of it the
	// adapter does not send; completes one wire time later
	int send(std::uint8_t *buf, int len, int fcs = 0);

	// a frame from the host adapter: what recv_start_cb took
	virtual int recv_cb(std::uint8_t *buf, int len);

	// the time len bytes take on the wire; never at no bandwidth
	attotime wire_time(int len) const;
	// frames of 1500 bytes a second, the adapter's poll rate
	int adapter_rate() const noexcept;

protected:
	virtual void send_complete_cb(int result) { (void)result; }
	// 0: the device takes no frame
	virtual int recv_start_cb(std::uint8_t *buf, int length) { (void)buf; (void)length; return 0; }
	virtual void recv_complete_cb(int result) { (void)result; }

	int m_intf = -1;
	bool m_promisc = false;

private:
	void send_complete(void *ptr, std::int32_t param);
	void recv_complete(void *ptr, std::int32_t param);
	// stops the open adapter and destroys it
	void drop_adapter();

	std::array<std::uint8_t, 6> m_mac{};
	float m_bandwidth;
	std::unique_ptr<osd_netdev> m_dev;
	bool m_loopback_control = false;
	emu_timer *m_send_timer = nullptr;
	emu_timer *m_recv_timer = nullptr;
};

using network_interface_enumerator = device_interface_enumerator<device_network_interface>;

#endif // KIRO_EMU_MACHINE_DINETWORK_H
