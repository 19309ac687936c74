// The host network adapter registry, the adapter's receive timer and loop.
#include "emu/machine/netdev.h"

#include "emu/machine/device_fixture.h"
#include "emu/machine/dinetwork.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

class net_dev : public device_t, public device_network_interface
{
public:
	net_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	int recv_cb(std::uint8_t *buf, int len) override
	{
		frames.emplace_back(reinterpret_cast<char *>(buf), std::size_t(len));
		if (on_frame)
			on_frame();
		return len;
	}

	std::vector<std::string> frames;
	std::function<void ()> on_frame;

protected:
	void device_start() override {}
};

const emu::detail::device_type_impl<net_dev> NETDEV_TEST_DEVICE(
		&emu::detail::create_device<net_dev>, typeid(net_dev), "netdev_test", "Network Test Device",
		"tests/emu/machine/netdev_test.cpp", net_dev::unemulated_features(), net_dev::imperfect_features());

net_dev::net_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, NETDEV_TEST_DEVICE, tag, owner, clock),
	device_network_interface(mconfig, *this, 10.0f)
{
}

// An adapter that hands out queued frames.
class queue_adapter : public osd_netdev
{
public:
	using osd_netdev::osd_netdev;

	std::deque<std::string> queue;
	std::string current;
	int polls = 0;

protected:
	int recv_dev(std::uint8_t **buf) override
	{
		++polls;
		if (queue.empty())
			return 0;
		current = queue.front();
		queue.pop_front();
		*buf = reinterpret_cast<std::uint8_t *>(current.data());
		return int(current.size());
	}
};

std::vector<std::string> opened;

std::unique_ptr<osd_netdev> make_queue_adapter(const char *name, device_network_interface &ifdev, int rate)
{
	opened.emplace_back(name);
	return std::make_unique<queue_adapter>(ifdev, rate);
}

struct net_rig
{
	net_rig() : machine(t.config)
	{
		auto tok = t.config.begin_configuration(t.root());
		dev = dynamic_cast<net_dev *>(t.config.device_add("eth0", NETDEV_TEST_DEVICE, 0));
		for (device_t &d : device_enumerator(t.root()))
			d.set_machine(machine);
	}
	~net_rig() { clear_netdev(); }

	devtest::tree t;
	running_machine machine;
	net_dev *dev = nullptr;
};

TEST(NetdevRegistry, EmptyListOpensNothing)
{
	net_rig rig;
	EXPECT_EQ(netdev_count(), 0);
	EXPECT_EQ(open_netdev(0, *rig.dev, 1000), nullptr);
}

TEST(NetdevRegistry, IdsCountFromZeroAgainAfterClear)
{
	net_rig rig;
	add_netdev("a", "first", &make_queue_adapter);
	add_netdev("b", nullptr, &make_queue_adapter);
	add_netdev(std::string(300, 'n').c_str(), std::string(300, 'd').c_str(), &make_queue_adapter);
	const auto &list = get_netdev_list();
	ASSERT_EQ(list.size(), 3u);
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(list[i]->id, i);
	EXPECT_STREQ(list[1]->description, "(no name)");
	EXPECT_EQ(std::string(list[2]->name), std::string(255, 'n'));
	EXPECT_EQ(std::string(list[2]->description), std::string(255, 'd'));

	opened.clear();
	EXPECT_NE(open_netdev(1, *rig.dev, 10), nullptr);
	EXPECT_EQ(opened, std::vector<std::string>{ "b" });
	EXPECT_EQ(open_netdev(3, *rig.dev, 10), nullptr);

	clear_netdev();
	EXPECT_EQ(netdev_count(), 0);
	add_netdev("c", "again", &make_queue_adapter);
	EXPECT_EQ(get_netdev_list()[0]->id, 0);
}

TEST(NetdevAdapter, RateGivesTheTimerPeriod)
{
	net_rig rig;
	struct { int rate; attotime period; } const cases[] = {
		{ 0, attotime::never },
		{ -5, attotime::never },
		{ 1, attotime(1, 0) },
		{ 1000, attotime(0, 1'000'000'000'000'000LL) },
		{ 3, attotime(0, ATTOSECONDS_PER_SECOND / 3) },
	};
	for (const auto &c : cases)
	{
		queue_adapter adapter(*rig.dev, c.rate);
		EXPECT_EQ(adapter.timer()->period(), c.period) << c.rate;
		EXPECT_STREQ(adapter.timer()->callback_name(), "osd_netdev::recv") << c.rate;
	}
}

TEST(NetdevAdapter, ReceiveLoopEndsOnEmptyFrameOrStop)
{
	net_rig rig;
	queue_adapter adapter(*rig.dev, 1000);
	adapter.queue = { "one", "two" };
	adapter.recv(&adapter, 0);
	EXPECT_EQ(rig.dev->frames, (std::vector<std::string>{ "one", "two" }));
	EXPECT_EQ(adapter.polls, 3);

	// the interface stops the adapter while it takes a frame
	rig.dev->frames.clear();
	adapter.queue = { "three", "four" };
	rig.dev->on_frame = [&] { adapter.stop(); };
	adapter.recv(&adapter, 0);
	EXPECT_EQ(rig.dev->frames, std::vector<std::string>{ "three" });
	adapter.start();
	EXPECT_TRUE(adapter.timer()->enabled());
}

TEST(NetdevAdapter, MacAndPromiscuousFlagComeFromTheInterface)
{
	net_rig rig;
	const std::uint8_t mac[6] = { 1, 2, 3, 4, 5, 6 };
	rig.dev->set_mac(mac);
	rig.dev->set_promisc(true);
	osd_netdev adapter(*rig.dev, 0);
	EXPECT_TRUE(adapter.get_promisc());
	EXPECT_EQ(std::memcmp(adapter.get_mac(), mac, 6), 0);
	std::uint8_t frame[4] = {};
	EXPECT_EQ(adapter.send(frame, 4), 0);
}

} // anonymous namespace
