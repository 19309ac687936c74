#include "emu/machine/dinetwork.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/machine/netdev.h"
#include "emu/machine/schedule.h"

#include <cstring>

device_network_interface::device_network_interface(const machine_config &mconfig, device_t &device, float bandwidth) :
	device_interface(device, "network"),
	m_bandwidth(bandwidth)
{
	(void)mconfig;
}

// The machine and its scheduler are gone before the device tree is, so the
// adapter is stopped while the machine stops; here it is only destroyed.
device_network_interface::~device_network_interface() = default;

void device_network_interface::interface_pre_start()
{
	device_scheduler &sched = device().machine().scheduler();
	m_send_timer = sched.timer_alloc(timer_expired_delegate(&device_network_interface::send_complete, "device_network_interface::send_complete", this));
	m_recv_timer = sched.timer_alloc(timer_expired_delegate(&device_network_interface::recv_complete, "device_network_interface::recv_complete", this));
}

void device_network_interface::interface_pre_stop()
{
	// the adapter's timer stays with the scheduler: it must not fire into
	// an adapter that is gone
	drop_adapter();
	m_intf = -1;
}

void device_network_interface::interface_post_start()
{
	device().save_item(m_loopback_control, "m_loopback_control");
}

attotime device_network_interface::wire_time(int len) const
{
	const std::uint32_t bytes_per_second = std::uint32_t(m_bandwidth * 1000000 * 0.125);
	if (!bytes_per_second)
		return attotime::never;
	return attotime(0, ATTOSECONDS_PER_SECOND / bytes_per_second) * std::uint32_t(len > 0 ? len : 0);
}

int device_network_interface::adapter_rate() const noexcept
{
	return int(m_bandwidth * 1000000 * 0.125 / 1500);
}

void device_network_interface::drop_adapter()
{
	if (m_dev)
		m_dev->stop();
	m_dev.reset();
}

void device_network_interface::set_interface(int id)
{
	if (m_dev)
		m_dev->stop();
	m_dev = open_netdev(id, *this, adapter_rate());
	m_intf = m_dev ? id : -1;
}

void device_network_interface::set_promisc(bool promisc)
{
	m_promisc = promisc;
	if (m_dev)
		m_dev->set_promisc(promisc);
}

void device_network_interface::set_mac(const std::uint8_t *mac)
{
	std::memcpy(m_mac.data(), mac, m_mac.size());
	if (m_dev)
		m_dev->set_mac(m_mac.data());
}

void device_network_interface::set_loopback(bool loopback)
{
	if (m_loopback_control == loopback)
		return;
	m_loopback_control = loopback;
	if (!m_dev)
		return;
	if (loopback)
		m_dev->stop();
	else if (!m_recv_timer->enabled())
		m_dev->start();
}

int device_network_interface::send(std::uint8_t *buf, int len, int fcs)
{
	int result = 0;
	if (m_loopback_control)
	{
		result = recv_start_cb(buf, len);
		if (result)
			m_recv_timer->adjust(wire_time(len), result);
	}
	else if (m_dev)
	{
		const int sent = m_dev->send(buf, len - fcs);
		result = sent ? sent + fcs : 0;
	}
	m_send_timer->adjust(wire_time(len), result);
	return result;
}

int device_network_interface::recv_cb(std::uint8_t *buf, int len)
{
	if (m_recv_timer->enabled())
		throw emu_fatalerror("%s(%s): attempted to receive while receive already in progress", device().shortname(), device().tag());
	if (m_loopback_control)
		return 1;
	const int result = recv_start_cb(buf, len);
	if (result)
	{
		if (m_dev)
			m_dev->stop();
		m_recv_timer->adjust(wire_time(len), result);
	}
	return result;
}

void device_network_interface::send_complete(void *ptr, std::int32_t param)
{
	(void)ptr;
	send_complete_cb(param);
}

void device_network_interface::recv_complete(void *ptr, std::int32_t param)
{
	(void)ptr;
	recv_complete_cb(param);
	if (m_dev && !m_loopback_control)
		m_dev->start();
}
