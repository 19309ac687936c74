// Host network adapters that emulated network devices can attach to: the
// interface calls them from here and the host layer registers them. No
// adapter is ever registered in this build, so every open fails; the
// registry and the adapter base are complete all the same.
#ifndef KIRO_EMU_MACHINE_NETDEV_H
#define KIRO_EMU_MACHINE_NETDEV_H

#include "emu/machine/attotime.h"

#include <cstdint>
#include <memory>
#include <vector>

class device_network_interface;
class emu_timer;

class osd_netdev
{
public:
	// makes the adapter named for a device's interface at a rate in frames per second
	using create_netdev = std::unique_ptr<osd_netdev> (*)(const char *name, device_network_interface &ifdev, int rate);

	struct entry_t
	{
		int id = 0;
		char name[256] = "";
		char description[256] = "";
		create_netdev creator = nullptr;
	};

	osd_netdev(device_network_interface &ifdev, int rate);
	virtual ~osd_netdev() = default;
	osd_netdev(const osd_netdev &) = delete;
	osd_netdev &operator=(const osd_netdev &) = delete;

	virtual int send(std::uint8_t *buf, int len);
	virtual void set_mac(const std::uint8_t *mac);
	virtual void set_promisc(bool promisc);

	void start();
	void stop();
	bool get_promisc() const;
	const std::uint8_t *get_mac() const;

	// the receive timer (owned by the scheduler)
	emu_timer *timer() const noexcept { return m_timer; }

	// the timer period for a rate: never below 1, one second at 1
	static attotime rate_period(int rate);

protected:
	// length of a received frame (0 when none), its bytes at *buf
	virtual int recv_dev(std::uint8_t **buf);

public:
	// each timer expiry: hands received frames to the interface until none
	// is left or the adapter is stopped
	void recv(void *ptr, std::int32_t param);

private:
	static void recv_expired(void *ptr, std::int32_t param);

	device_network_interface *m_dev;
	emu_timer *m_timer;
};

void add_netdev(const char *name, const char *description, osd_netdev::create_netdev creator);
void clear_netdev();
const std::vector<std::unique_ptr<osd_netdev::entry_t>> &get_netdev_list();
int netdev_count();
// null when no entry has the id
std::unique_ptr<osd_netdev> open_netdev(int id, device_network_interface &ifdev, int rate);
void osd_list_network_adapters();

#endif // KIRO_EMU_MACHINE_NETDEV_H
