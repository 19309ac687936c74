/*
 * Keeps one process-wide list of host adapters and supplies the base class that polls an opened
 * one. The constructor arms a periodic timer; each expiry goes through recv_expired to recv, which
 * hands frames from recv_dev to the device's interface. The start and stop calls only switch that
 * timer. The base send, set_mac, set_promisc and recv_dev move no data, so a working adapter
 * overrides what it needs.
 */
#include "emu/machine/netdev.h"

#include "emu/machine/dinetwork.h"
#include "emu/machine/machine.h"
#include "emu/machine/schedule.h"
#include "host/services/osdcore.h"

#include <cstdio>
#include <cstring>

namespace {

std::vector<std::unique_ptr<osd_netdev::entry_t>> netdev_list;

void copy_name(char (&dest)[256], const char *src)
{
	// strncpy writes no terminator when the source fills the count, hence the line after it.
	// Longer names are cut to 255 characters.
	std::strncpy(dest, src ? src : "", sizeof(dest) - 1);
	dest[sizeof(dest) - 1] = 0;
}

} // namespace

void add_netdev(const char *name, const char *description, osd_netdev::create_netdev creator)
{
	auto entry = std::make_unique<osd_netdev::entry_t>();
	// The id is the position in the list. It stays unique because entries are only ever removed
	// all together.
	entry->id = int(netdev_list.size());
	copy_name(entry->name, name);
	copy_name(entry->description, description ? description : "(no name)");
	entry->creator = creator;
	netdev_list.push_back(std::move(entry));
}

void clear_netdev()
{
	while (!netdev_list.empty())
		netdev_list.pop_back();
}

const std::vector<std::unique_ptr<osd_netdev::entry_t>> &get_netdev_list()
{
	return netdev_list;
}

int netdev_count()
{
	return int(netdev_list.size());
}

std::unique_ptr<osd_netdev> open_netdev(int id, device_network_interface &ifdev, int rate)
{
	for (const auto &entry : netdev_list)
		if (entry->id == id)
			return entry->creator ? entry->creator(entry->name, ifdev, rate) : nullptr;
	return nullptr;
}

void osd_list_network_adapters()
{
	osd_printf_info("Network is not supported in this build\n");
}


attotime osd_netdev::rate_period(int rate)
{
	if (rate < 1)
		return attotime::never;
	if (rate == 1)
		return attotime(1, 0);
	// A rate of 1000 gives a thousandth of a second. Rate 1 is handled above because a whole
	// second belongs in the seconds part.
	return attotime(0, ATTOSECONDS_PER_SECOND / rate);
}

osd_netdev::osd_netdev(device_network_interface &ifdev, int rate) :
	m_dev(&ifdev),
	m_timer(ifdev.device().machine().scheduler().timer_alloc(&osd_netdev::recv_expired, "osd_netdev::recv", this))
{
	const attotime period = rate_period(rate);
	// The first expiry comes one full period after construction, not at once.
	m_timer->adjust(period, 0, period);
}

void osd_netdev::recv_expired(void *ptr, std::int32_t param)
{
	// The pointer is the object given to timer_alloc in the constructor.
	static_cast<osd_netdev *>(ptr)->recv(ptr, param);
}

void osd_netdev::recv(void *ptr, std::int32_t param)
{
	(void)ptr;
	(void)param;
	// the interface stops the adapter while it takes a frame, which also
	// ends this loop
	while (m_timer->enabled())
	{
		std::uint8_t *buf = nullptr;
		const int len = recv_dev(&buf);
		if (len <= 0 || !buf)
			break;
		m_dev->recv_cb(buf, len);
	}
}

int osd_netdev::send(std::uint8_t *buf, int len)
{
	(void)buf;
	(void)len;
	return 0;
}

void osd_netdev::set_mac(const std::uint8_t *mac)
{
	(void)mac;
}

void osd_netdev::set_promisc(bool promisc)
{
	(void)promisc;
}

int osd_netdev::recv_dev(std::uint8_t **buf)
{
	(void)buf;
	// A length of 0 ends the loop in recv on its first pass.
	return 0;
}

void osd_netdev::start()
{
	m_timer->enable(true);
}

void osd_netdev::stop()
{
	m_timer->enable(false);
}

bool osd_netdev::get_promisc() const
{
	return m_dev ? m_dev->get_promisc() : false;
}

const std::uint8_t *osd_netdev::get_mac() const
{
	static const std::uint8_t none[6] = { 0, 0, 0, 0, 0, 0 };
	// The array is static so that the returned pointer stays valid after the call.
	return m_dev ? m_dev->get_mac() : none;
}
