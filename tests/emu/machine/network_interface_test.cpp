// The network interface of devices on a started machine: wire times, sends
// and receives through a recording host adapter, loopback and its saved
// state.
#include "emu/machine/dinetwork.h"
#include "emu/machine/netdev.h"

#include "emu/emu_exception.h"
#include "emu/machine/schedule.h"
#include "emu/state/save.h"
#include "emu/state/save_machine_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the test device saw of its completions, with the machine time.
struct completion
{
	std::string what;
	int result;
	attotime when;
	bool operator==(const completion &) const = default;
};

class wire_device : public device_t, public device_network_interface
{
public:
	wire_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	using device_network_interface::wire_time;

	std::vector<completion> done;
	std::vector<int> offered;      // lengths recv_start_cb saw
	int take = 0;                  // what recv_start_cb answers

protected:
	void device_start() override {}
	void send_complete_cb(int result) override { done.push_back({ "send", result, machine().scheduler().time() }); }
	int recv_start_cb(std::uint8_t *buf, int length) override
	{
		(void)buf;
		offered.push_back(length);
		return take;
	}
	void recv_complete_cb(int result) override { done.push_back({ "recv", result, machine().scheduler().time() }); }
};

float g_bandwidth = 10.0f;

} // anonymous namespace

DEFINE_DEVICE_TYPE(NETWORK_TEST_WIRE, wire_device, "network_test_wire", "Network Test Wire")

namespace {

wire_device::wire_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, NETWORK_TEST_WIRE, tag, owner, clock),
	device_network_interface(mconfig, *this, g_bandwidth)
{
}

// A host adapter that records what reaches it.
struct adapter_log
{
	std::vector<int> rates;
	std::vector<int> sent;         // lengths handed to send
	int answer = 0;                // what send returns
	std::vector<std::string> calls;
	int alive = 0;
};
adapter_log g_log;

class recording_adapter : public osd_netdev
{
public:
	recording_adapter(device_network_interface &ifdev, int rate) : osd_netdev(ifdev, rate) { ++g_log.alive; g_log.rates.push_back(rate); }
	~recording_adapter() override { --g_log.alive; }

	int send(std::uint8_t *buf, int len) override
	{
		(void)buf;
		g_log.sent.push_back(len);
		return g_log.answer;
	}
	void set_mac(const std::uint8_t *mac) override { g_log.calls.push_back("mac " + std::to_string(mac[5])); }
	void set_promisc(bool promisc) override { g_log.calls.push_back(promisc ? "promisc on" : "promisc off"); }
};

std::unique_ptr<osd_netdev> make_recording_adapter(const char *name, device_network_interface &ifdev, int rate)
{
	(void)name;
	return std::make_unique<recording_adapter>(ifdev, rate);
}

void one_wire(machine_config &config, device_t &)
{
	config.device_add("eth", NETWORK_TEST_WIRE, 0);
}

class NetworkInterface : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_log = adapter_log();
		add_netdev("rec", "recording adapter", &make_recording_adapter);
	}
	void TearDown() override
	{
		rig.reset();
		clear_netdev();
		g_bandwidth = 10.0f;
	}

	void start(float bandwidth = 10.0f)
	{
		g_bandwidth = bandwidth;
		rig = std::make_unique<savetest::machine_rig>(one_wire, 0);
		ASSERT_TRUE(rig->start());
		dev = &rig->device<wire_device>("eth");
	}

	attotime now() const { return rig->machine->scheduler().time(); }

	void run(const attotime &span)
	{
		device_scheduler &sched = rig->machine->scheduler();
		const attotime target = sched.time() + span;
		sched.timer_set(span, rig->t.root(), 0, 0, nullptr);
		while (sched.time() < target)
			sched.timeslice();
	}

	emu_timer *timer_named(const char *name) const
	{
		for (emu_timer *t = rig->machine->scheduler().first_timer(); t; t = t->next())
			if (t->callback_name() && std::string(t->callback_name()) == name)
				return t;
		return nullptr;
	}

	// the adapter's receive timer runs while it is started
	bool adapter_running() const
	{
		const emu_timer *const t = timer_named("osd_netdev::recv");
		return t && t->enabled();
	}

	std::unique_ptr<savetest::machine_rig> rig;
	wire_device *dev = nullptr;
	std::uint8_t frame[1500] = {};
};

TEST_F(NetworkInterface, WireTimeAndAdapterRateFollowTheBandwidth)
{
	struct { float mbit; attoseconds_t per_byte; int rate; } const cases[] = {
		{ 10.0f, 800'000'000'000, 833 },
		{ 100.0f, 80'000'000'000, 8'333 },
	};
	for (const auto &c : cases)
	{
		start(c.mbit);
		EXPECT_EQ(dev->wire_time(1), attotime(0, c.per_byte)) << c.mbit;
		EXPECT_EQ(ATTOSECONDS_PER_SECOND / c.per_byte, attoseconds_t(c.mbit * 125'000)) << c.mbit;
		EXPECT_EQ(dev->adapter_rate(), c.rate) << c.mbit;
		dev->set_interface(0);
		EXPECT_EQ(g_log.rates.back(), c.rate) << c.mbit;
		rig.reset();
	}
	start(10.0f);
	EXPECT_EQ(dev->wire_time(1500), attotime::from_usec(1200));
}

TEST_F(NetworkInterface, NoBandwidthNeverCompletes)
{
	start(0.0f);
	EXPECT_TRUE(dev->wire_time(1).is_never());
	dev->set_loopback(true);
	dev->take = 64;
	EXPECT_EQ(dev->send(frame, 64, 0), 64);
	run(attotime::from_seconds(2));
	EXPECT_TRUE(dev->done.empty());
}

TEST_F(NetworkInterface, TimersAreNamedAndLoopbackIsSaved)
{
	start();
	EXPECT_NE(timer_named("device_network_interface::send_complete"), nullptr);
	EXPECT_NE(timer_named("device_network_interface::recv_complete"), nullptr);

	save_manager &save = rig->machine->save();
	dev->set_loopback(true);
	std::vector<std::uint8_t> state(std::size_t(save.state_size()));
	ASSERT_EQ(save.write_buffer(state.data(), state.size()), STATERR_NONE);
	dev->set_loopback(false);
	ASSERT_EQ(save.read_buffer(state.data(), state.size()), STATERR_NONE);
	EXPECT_TRUE(dev->get_loopback());
}

TEST_F(NetworkInterface, SendWithoutAdapterCompletesOneWireTimeLater)
{
	start();
	EXPECT_EQ(dev->get_interface(), -1);
	const attotime sent = now();
	EXPECT_EQ(dev->send(frame, 100, 4), 0);
	run(dev->wire_time(100) - attotime(0, 1));
	EXPECT_TRUE(dev->done.empty());
	run(attotime::from_usec(1));
	ASSERT_EQ(dev->done.size(), 1u);
	EXPECT_EQ(dev->done[0], (completion{ "send", 0, sent + dev->wire_time(100) }));
}

TEST_F(NetworkInterface, SendThroughTheAdapterLeavesTheChecksumOut)
{
	start();
	dev->set_interface(0);
	EXPECT_EQ(dev->get_interface(), 0);
	EXPECT_EQ(g_log.rates, std::vector<int>{ 833 });
	EXPECT_TRUE(adapter_running());

	g_log.answer = 60;
	EXPECT_EQ(dev->send(frame, 64, 4), 64);
	g_log.answer = 0;
	EXPECT_EQ(dev->send(frame, 64, 4), 0);
	EXPECT_EQ(g_log.sent, (std::vector<int>{ 60, 60 }));
	run(dev->wire_time(64));
	ASSERT_FALSE(dev->done.empty());
	EXPECT_EQ(dev->done.back().result, 0);

	const std::uint8_t mac[6] = { 1, 2, 3, 4, 5, 6 };
	dev->set_promisc(true);
	dev->set_mac(mac);
	EXPECT_EQ(g_log.calls, (std::vector<std::string>{ "promisc on", "mac 6" }));

	// an id the registry lacks drops the adapter and records -1
	dev->set_interface(5);
	EXPECT_EQ(dev->get_interface(), -1);
	EXPECT_EQ(g_log.alive, 0);
	EXPECT_FALSE(adapter_running());
}

TEST_F(NetworkInterface, ReceivePausesTheAdapterUntilItCompletes)
{
	start();
	dev->set_interface(0);
	dev->take = 64;
	EXPECT_EQ(dev->recv_cb(frame, 64), 64);
	EXPECT_FALSE(adapter_running());
	EXPECT_TRUE(timer_named("device_network_interface::recv_complete")->enabled());

	try
	{
		dev->recv_cb(frame, 64);
		ADD_FAILURE() << "a second receive was taken";
	}
	catch (const emu_fatalerror &e)
	{
		EXPECT_STREQ(e.what(), "network_test_wire(:eth): attempted to receive while receive already in progress");
	}

	const attotime received = now();
	run(dev->wire_time(64));
	ASSERT_EQ(dev->done.size(), 1u);
	EXPECT_EQ(dev->done[0], (completion{ "recv", 64, received + dev->wire_time(64) }));
	EXPECT_TRUE(adapter_running());

	// a frame the device does not take leaves the adapter running
	dev->take = 0;
	EXPECT_EQ(dev->recv_cb(frame, 64), 0);
	EXPECT_TRUE(adapter_running());
	EXPECT_FALSE(timer_named("device_network_interface::recv_complete")->enabled());
}

TEST_F(NetworkInterface, LoopbackHandsSentFramesBack)
{
	start();
	dev->set_interface(0);
	dev->set_loopback(true);
	EXPECT_FALSE(adapter_running());
	EXPECT_EQ(dev->recv_cb(frame, 64), 1);
	EXPECT_TRUE(dev->offered.empty());

	dev->take = 50;
	const attotime sent = now();
	EXPECT_EQ(dev->send(frame, 64, 4), 50);
	EXPECT_TRUE(g_log.sent.empty());
	run(dev->wire_time(64));
	ASSERT_EQ(dev->done.size(), 2u);
	for (const completion &c : dev->done)
	{
		EXPECT_EQ(c.when, sent + dev->wire_time(64));
		EXPECT_EQ(c.result, 50);
	}
	// the receive completed under loopback: the adapter stays stopped
	EXPECT_FALSE(adapter_running());

	dev->done.clear();
	dev->take = 0;
	EXPECT_EQ(dev->send(frame, 64, 4), 0);
	EXPECT_FALSE(timer_named("device_network_interface::recv_complete")->enabled());
	run(dev->wire_time(64));
	EXPECT_EQ(dev->done, (std::vector<completion>{ { "send", 0, now() } }));

	// off again restarts the adapter; the same value twice changes nothing
	dev->set_loopback(false);
	EXPECT_TRUE(adapter_running());
	dev->set_loopback(false);
	EXPECT_TRUE(adapter_running());
}

TEST_F(NetworkInterface, LoopbackOffDuringAReceiveWaitsForItsCompletion)
{
	start();
	dev->set_interface(0);
	dev->set_loopback(true);
	dev->take = 64;
	dev->send(frame, 64, 0);
	dev->set_loopback(false);
	EXPECT_FALSE(adapter_running());
	run(dev->wire_time(64));
	EXPECT_TRUE(adapter_running());
}

TEST_F(NetworkInterface, TheEnumeratorFindsTheDevice)
{
	start();
	int count = 0;
	for (device_network_interface &n : network_interface_enumerator(rig->t.root()))
	{
		EXPECT_EQ(&n, static_cast<device_network_interface *>(dev));
		++count;
	}
	EXPECT_EQ(count, 1);
}

} // anonymous namespace
