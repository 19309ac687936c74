// Network settings: host interface and MAC address per network device.
#include "config_fixture.h"

#include "emu/machine/dinetwork.h"
#include "emu/machine/network.h"

#include <gtest/gtest.h>

#include <array>

namespace network_test {

using namespace cfgtest;

// A network device that records the host interfaces it is asked for.
class fake_network_device : public device_t, public device_network_interface
{
public:
	fake_network_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	void set_interface(int id) override
	{
		requested.push_back(id);
		device_network_interface::set_interface(id);
	}

	std::array<std::uint8_t, 6> mac() const
	{
		std::array<std::uint8_t, 6> result;
		std::memcpy(result.data(), get_mac(), 6);
		return result;
	}

	std::vector<int> requested;

protected:
	void device_start() override {}
};

const emu::detail::device_type_impl<fake_network_device> FAKE_NETWORK(
		&emu::detail::create_device<fake_network_device>, typeid(fake_network_device), "fake_network", "Fake Network Device",
		"tests/emu/machine/network_test.cpp", fake_network_device::unemulated_features(), fake_network_device::imperfect_features());

fake_network_device::fake_network_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FAKE_NETWORK, tag, owner, clock),
	device_network_interface(mconfig, *this, 10.0f)
{
}

void add_two_network_devices(machine_config &config, device_t &)
{
	config.device_add("eth0", FAKE_NETWORK, 0);
	config.device_add("eth1", FAKE_NETWORK, 0);
}

using mac_t = std::array<std::uint8_t, 6>;
constexpr mac_t SAMPLE_MAC = { 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e };

struct network_machine
{
	explicit network_machine(const temp_folder &folder) : sm(folder, "testsys", &add_two_network_devices) {}

	fake_network_device &device(const char *tag) { return dynamic_cast<fake_network_device &>(*sm.machine->root_device().subdevice(tag)); }
	network_manager &manager() { return sm.machine->network(); }

	void load(const std::string &devices)
	{
		const util::xml::file::ptr doc = parse("<network>" + devices + "</network>");
		ASSERT_TRUE(doc);
		manager().config_load(config_type::SYSTEM, config_level::SYSTEM, doc->get_child("network"));
	}

	started_machine sm;
};

TEST(NetworkSettings, SavesEveryDeviceInTreeOrder)
{
	temp_folder folder("net_save");
	network_machine nm(folder);
	ASSERT_EQ(0, nm.sm.result);
	nm.device("eth1").set_mac(SAMPLE_MAC.data());

	const util::xml::file::ptr doc = util::xml::file::create();
	util::xml::data_node *const node = doc->add_child("network", nullptr);
	for (config_type other : { config_type::INIT, config_type::DEFAULT, config_type::FINAL })
		nm.manager().config_save(other, node);
	EXPECT_EQ(0, node->count_children());

	nm.manager().config_save(config_type::SYSTEM, node);
	const util::xml::data_node *dev = node->get_child("device");
	ASSERT_TRUE(dev);
	EXPECT_STREQ(":eth0", dev->get_attribute_string("tag", ""));
	EXPECT_STREQ("-1", dev->get_attribute_string("interface", ""));
	EXPECT_STREQ("00:00:00:00:00:00", dev->get_attribute_string("mac", ""));
	dev = dev->get_next_sibling("device");
	ASSERT_TRUE(dev);
	EXPECT_STREQ(":eth1", dev->get_attribute_string("tag", ""));
	EXPECT_STREQ("00:1a:2b:3c:4d:5e", dev->get_attribute_string("mac", ""));
	EXPECT_FALSE(dev->get_next_sibling("device"));
}

TEST(NetworkSettings, LoadAppliesWellFormedMacsAndInterfaces)
{
	const mac_t other_mac = { 1, 2, 3, 4, 5, 6 };
	struct load_case { const char *what; std::string element; bool applies; std::vector<int> requested; mac_t mac; };
	const load_case cases[] = {
		{ "lower case", "<device tag=\":eth0\" interface=\"2\" mac=\"00:1a:2b:3c:4d:5e\"/>", true, { 2 }, SAMPLE_MAC },
		{ "upper case", "<device tag=\":eth0\" interface=\"0\" mac=\"00:1A:2B:3C:4D:5E\"/>", true, { 0 }, SAMPLE_MAC },
		{ "no interface", "<device tag=\":eth0\" mac=\"00:1a:2b:3c:4d:5e\"/>", true, { 0 }, SAMPLE_MAC },
		{ "interface -1", "<device tag=\":eth0\" interface=\"-1\"/>", true, { -1 }, other_mac },
		{ "interface text", "<device tag=\":eth0\" interface=\"eth\"/>", true, { 0 }, other_mac },
		{ "interface low bits", "<device tag=\":eth0\" interface=\"4294967299\"/>", true, { 3 }, other_mac },
		{ "11 characters", "<device tag=\":eth0\" interface=\"1\" mac=\"a:b:c:d:e:f\"/>", true, { 1 }, other_mac },
		{ "18 characters", "<device tag=\":eth0\" interface=\"1\" mac=\"00:1a:2b:3c:4d:5e0\"/>", true, { 1 }, other_mac },
		{ "17, five fields", "<device tag=\":eth0\" interface=\"1\" mac=\"00:1a:2b:3c:4d-5e\"/>", true, { 1 }, other_mac },
		{ "17, not hex", "<device tag=\":eth0\" interface=\"1\" mac=\"00:1a:2b:3c:4d:zz\"/>", true, { 1 }, other_mac },
		{ "17, short fields", "<device tag=\":eth0\" interface=\"1\" mac=\"a:b:c:d:e:f:00:11\"/>", true, { 1 }, { 0xa, 0xb, 0xc, 0xd, 0xe, 0xf } },
		{ "empty tag", "<device tag=\"\" interface=\"1\" mac=\"00:1a:2b:3c:4d:5e\"/>", false, {}, other_mac },
		{ "no tag", "<device interface=\"1\" mac=\"00:1a:2b:3c:4d:5e\"/>", false, {}, other_mac },
		{ "case of tag", "<device tag=\":ETH0\" interface=\"1\" mac=\"00:1a:2b:3c:4d:5e\"/>", false, {}, other_mac },
		{ "unknown tag", "<device tag=\":eth9\" interface=\"1\" mac=\"00:1a:2b:3c:4d:5e\"/>", false, {}, other_mac },
	};
	for (const load_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		temp_folder folder("net_load");
		network_machine nm(folder);
		ASSERT_EQ(0, nm.sm.result);
		fake_network_device &eth0 = nm.device("eth0");
		eth0.set_mac(other_mac.data());
		eth0.requested.clear();
		nm.load(c.element);
		EXPECT_EQ(c.requested, eth0.requested);
		EXPECT_EQ(c.mac, eth0.mac());
		EXPECT_EQ(-1, eth0.get_interface());
		EXPECT_TRUE(nm.device("eth1").requested.empty());
	}
}

TEST(NetworkSettings, OtherFilesAndMissingSectionsChangeNothing)
{
	temp_folder folder("net_other");
	network_machine nm(folder);
	ASSERT_EQ(0, nm.sm.result);
	fake_network_device &eth0 = nm.device("eth0");
	eth0.requested.clear();
	const util::xml::file::ptr doc = parse("<network><device tag=\":eth0\" interface=\"1\" mac=\"00:1a:2b:3c:4d:5e\"/></network>");
	for (config_type other : { config_type::INIT, config_type::CONTROLLER, config_type::DEFAULT, config_type::FINAL })
		nm.manager().config_load(other, config_level::DEFAULT, doc->get_child("network"));
	nm.manager().config_load(config_type::SYSTEM, config_level::SYSTEM, nullptr);
	EXPECT_TRUE(eth0.requested.empty());
	EXPECT_EQ(mac_t{}, eth0.mac());
}

TEST(NetworkSettings, MacAddressesSurviveARun)
{
	temp_folder folder("net_run");
	{
		network_machine first(folder);
		ASSERT_EQ(0, first.sm.result);
		first.device("eth1").set_mac(SAMPLE_MAC.data());
		first.sm.end();
	}
	{
		network_machine second(folder);
		ASSERT_EQ(0, second.sm.result);
		EXPECT_EQ(SAMPLE_MAC, second.device("eth1").mac());
		EXPECT_EQ(mac_t{}, second.device("eth0").mac());
		EXPECT_EQ(std::vector<int>{ -1 }, second.device("eth1").requested);
	}
}

TEST(NetworkSettings, NoNetworkDevicesNoSection)
{
	temp_folder folder("net_none");
	{
		started_machine sm(folder, "testsys");
		ASSERT_EQ(0, sm.result);
		const util::xml::file::ptr doc = parse("<network><device tag=\":eth0\" interface=\"1\"/></network>");
		sm.machine->network().config_load(config_type::SYSTEM, config_level::SYSTEM, doc->get_child("network"));
	}
	const util::xml::file::ptr doc = parse(folder.read("testsys.cfg"));
	ASSERT_TRUE(doc);
	EXPECT_FALSE(doc->get_child("vornconfig")->get_child("system")->get_child("network"));
}

} // namespace network_test
