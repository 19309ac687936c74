// The device tree: registry, tags, lookups, children, walks, clocks.
#include "device_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace device_test {

using namespace devtest;

// Checks the registry of device types and the device tree as callers see them: tags, relative
// lookups, child lists, enumerators, search paths and clocks passed down from owner to child.
// Tests build a small tree and question it directly, attaching a running_machine only where
// resources or a start are involved. Registry tests work on the global list and must leave it as
// they found it. Clock tests also read the shared calls vector, and clear it after a start because
// starting itself reports the clock.
class clone_device : public test_device
{
public:
	clone_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

// The third argument is the parent for ROM searches and has no bearing on the C++ base class. The
// record also joins the global list, one reason the registry tests compare with a snapshot and not
// with a fixed content.
DEFINE_DEVICE_TYPE_PARENT_ROM(TEST_CLONE, clone_device, TEST_DEVICE, "test_clone", "Test Clone")

clone_device::clone_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_CLONE, tag, owner, clock)
{
}

// Follows the sibling links, so the result shows the list order and not the content of the lookup
// map.
std::vector<std::string> tags_of_children(device_t &owner)
{
	std::vector<std::string> result;
	for (device_t *dev = owner.subdevices().first(); dev; dev = dev->next())
		result.push_back(dev->tag());
	return result;
}

// Records enter the list as they are initialised, and within one source file that is the order of
// their definitions.
TEST(DeviceRegistry, RecordsAreListedInInitialisationOrder)
{
	std::vector<const emu::detail::device_type_impl_base *> seen;
	for (const auto &type : registered_device_types)
		seen.push_back(&type);
	const auto pos = [&] (const emu::detail::device_type_impl_base &t) { return std::find(seen.begin(), seen.end(), &t) - seen.begin(); };
	// An absent record would get the position seen.size(), so this has to hold before the
	// positions are compared.
	ASSERT_LT(pos(TEST_DEVICE), std::ptrdiff_t(seen.size()));
	EXPECT_LT(pos(TEST_DEVICE), pos(TEST_TWO_INTERFACE));
	EXPECT_LT(pos(TEST_TWO_INTERFACE), pos(TEST_ROOT));
	EXPECT_STREQ(TEST_ROOT.shortname(), "testroot");
	EXPECT_STREQ(TEST_ROOT.fullname(), "Test Root");
	EXPECT_EQ(TEST_ROOT.type(), typeid(test_root_device));
}

// Collects addresses, so two snapshots are equal only if they hold the same records in the same
// order.
std::vector<const emu::detail::device_type_impl_base *> registered()
{
	std::vector<const emu::detail::device_type_impl_base *> result;
	for (const auto &type : registered_device_types)
		result.push_back(&type);
	return result;
}

TEST(DeviceRegistry, RecordsMadeAtRunTimeLeaveTheListAgain)
{
	const auto before = registered();
	// each record leaves the list at the latest when it goes, even when an
	// assertion ends the test early
	struct unlisting
	{
		// Unregistering must come before the delete, as the list is linked through the records
		// themselves. It may follow an explicit unregister_device in the test, since an unlisted
		// record is ignored.
		void operator()(emu::detail::device_type_impl_base *type) const
		{
			emu::detail::device_registrar::unregister_device(*type);
			delete type;
		}
	};
	const auto make = [] (const char *name) {
		// Constructing the record is enough to list it, and it goes to the end.
		return std::unique_ptr<emu::detail::device_type_impl_base, unlisting>(new emu::detail::device_type_impl_base(
				&emu::detail::create_device<test_device>, typeid(test_device), name, name, "tests/emu/machine",
				device_feature::NONE, device_feature::NONE));
	};
	auto a = make("rt_a");
	auto b = make("rt_b");
	auto c = make("rt_c");
	auto expected = before;
	expected.insert(expected.end(), { a.get(), b.get(), c.get() });
	ASSERT_EQ(registered(), expected);

	// from the middle, then the last: a record made afterwards follows the
	// new last one
	emu::detail::device_registrar::unregister_device(*b);
	// The list goes from a, b, c to a, c and then to a alone. The next record must therefore be
	// linked behind a, which fails if the remembered end still points at c.
	emu::detail::device_registrar::unregister_device(*c);
	auto d = make("rt_d");
	expected = before;
	expected.insert(expected.end(), { a.get(), d.get() });
	EXPECT_EQ(registered(), expected);
	// A removed record keeps no link into the list it has left.
	EXPECT_EQ(c->next(), nullptr);

	// a record no longer listed is ignored
	emu::detail::device_registrar::unregister_device(*b);
	EXPECT_EQ(registered(), expected);

	emu::detail::device_registrar::unregister_device(*a);
	emu::detail::device_registrar::unregister_device(*d);
	EXPECT_EQ(registered(), before);
	// With all run-time records gone, the end has to be back at the last static record for this
	// one to be linked correctly.
	auto e = make("rt_e");
	expected = before;
	expected.push_back(e.get());
	EXPECT_EQ(registered(), expected);
	emu::detail::device_registrar::unregister_device(*e);
	EXPECT_EQ(registered(), before);
}

// The root's tag is the separator itself, so its children are ":maincpu" and not "::maincpu".
TEST(DeviceTree, FullTags)
{
	tree t;
	device_t &cpu = t.add(t.root(), "maincpu");
	device_t &sub = t.add(cpu, "cdic");
	EXPECT_STREQ(t.root().tag(), ":");
	EXPECT_STREQ(cpu.tag(), ":maincpu");
	EXPECT_STREQ(sub.tag(), ":maincpu:cdic");
	EXPECT_STREQ(sub.basetag(), "cdic");
}

TEST(DeviceTree, SubtagTable)
{
	tree t;
	device_t &cpu = t.add(t.root(), "maincpu");
	// Tags are resolved from left to right, starting at ":maincpu". In "^^^screen" the first caret
	// reaches the root and the other two stay there, giving ":screen". In "cdic^screen" the caret
	// takes "cdic" off again, giving ":maincpu:screen". Doubled or trailing colons count as one or
	// none.
	const struct { const char *tag; const char *expected; } cases[] = {
		{ "", ":maincpu" },
		{ "^", ":" },
		{ "^^^screen", ":screen" },
		{ ":screen", ":screen" },
		{ "screen::", ":maincpu:screen" },
		{ "cdic^screen", ":maincpu:screen" },
		{ "a::b", ":maincpu:a:b" },
		{ "^screen", ":screen" },
		{ ":", ":" },
	};
	for (const auto &c : cases)
		EXPECT_EQ(cpu.subtag(c.tag), c.expected) << '"' << c.tag << '"';
	EXPECT_EQ(t.root().subtag("maincpu"), ":maincpu");
	EXPECT_EQ(t.root().subtag("^"), ":");
}

TEST(DeviceTree, SubdeviceAndSiblingLookups)
{
	tree t;
	device_t &cpu = t.add(t.root(), "maincpu");
	device_t &screen = t.add(t.root(), "screen");
	device_t &cdic = t.add(cpu, "cdic");

	EXPECT_EQ(cpu.subdevice(""), &cpu);
	EXPECT_EQ(cpu.subdevice(":"), &t.root());
	EXPECT_EQ(cpu.subdevice("cdic"), &cdic);
	EXPECT_EQ(cpu.subdevice("^screen"), &screen);
	EXPECT_EQ(cpu.subdevice(":maincpu:cdic"), &cdic);
	EXPECT_EQ(t.root().subdevice("maincpu:cdic"), &cdic);
	// A path that leads nowhere gives null, whether its first, middle or last part is missing.
	EXPECT_EQ(cpu.subdevice("missing"), nullptr);
	EXPECT_EQ(cpu.subdevice(":missing:cdic"), nullptr);
	EXPECT_EQ(cpu.subdevice(":maincpu:cdic:deeper"), nullptr);

	// An empty tag means the device itself here too, not its owner.
	EXPECT_EQ(cpu.siblingdevice(""), &cpu);
	EXPECT_EQ(cpu.siblingdevice("screen"), &screen);
	// Sibling tags are resolved from the owner, here the root, where a caret changes nothing.
	EXPECT_EQ(cpu.siblingdevice("^screen"), &screen);
	EXPECT_EQ(cpu.siblingdevice("^"), &t.root());
	EXPECT_EQ(cdic.siblingdevice("^"), &cpu);
	// The root has no owner to start from, so a relative tag finds nothing, while the absolute one
	// below still works.
	EXPECT_EQ(t.root().siblingdevice("screen"), nullptr);
	EXPECT_EQ(t.root().siblingdevice(":screen"), &screen);
	EXPECT_EQ(cpu.subdevice<test_device>("^screen"), &screen);
	// The device exists but is of another class, and the typed lookup answers with null instead of
	// raising an error.
	EXPECT_EQ(cpu.subdevice<two_interface_device>("^screen"), nullptr);
}

TEST(DeviceTree, ResourceLookupsUseFullTags)
{
	tree t;
	device_t &cpu = t.add(t.root(), "maincpu");
	running_machine machine(t.config);
	// The lookups go through the device to its machine's managers, so the machine has to be
	// attached first.
	cpu.set_machine(machine);
	memory_region *const region = machine.memory().region_alloc(":maincpu:rom", 16, 1);
	memory_share *const share = machine.memory().share_add(":vram", 16, 32, nullptr);
	memory_bank *const bank = machine.memory().bank_add(":maincpu:bank");
	ioport_port *const port = machine.ioport().port_add(":buttons");
	machine.parameters().add(":maincpu:mode", "fast");

	EXPECT_EQ(cpu.memregion("rom"), region);
	EXPECT_EQ(cpu.memshare("^vram"), share);
	EXPECT_EQ(cpu.membank(":maincpu:bank"), bank);
	EXPECT_EQ(cpu.ioport("^buttons"), port);
	EXPECT_EQ(cpu.parameter("mode"), "fast");
	EXPECT_EQ(cpu.memregion("nothing"), nullptr);
	// Without the caret the tag becomes ":maincpu:buttons", and the search does not go on to the
	// owner.
	EXPECT_EQ(cpu.ioport("buttons"), nullptr);
	// A missing parameter gives an empty string, where the other lookups give null.
	EXPECT_EQ(cpu.parameter("nothing"), "");
}

TEST(DeviceTree, AppendReplaceRemoveKeepOrderAndMap)
{
	tree t;
	device_t &root = t.root();
	t.add(root, "a");
	device_t &b = t.add(root, "b");
	device_t &c = t.add(root, "c");

	// The new device takes over the place of b between a and c, and the lookup map exchanges the
	// old tag for the new one.
	device_t &b2 = root.subdevices().replace_and_remove(std::make_unique<test_device>(t.config, "b2", &root, 0), b);
	EXPECT_EQ(tags_of_children(root), (std::vector<std::string>{ ":a", ":b2", ":c" }));
	EXPECT_EQ(root.subdevices().count(), 3);
	EXPECT_EQ(root.subdevice("b"), nullptr);
	EXPECT_EQ(root.subdevice("b2"), &b2);

	// replacing the tail moves the tail
	root.subdevices().replace_and_remove(std::make_unique<test_device>(t.config, "c2", &root, 0), c);
	// Appending straight after the replacement shows that the list's end was moved; otherwise d
	// would be linked behind the removed device.
	t.add(root, "d");
	EXPECT_EQ(tags_of_children(root), (std::vector<std::string>{ ":a", ":b2", ":c2", ":d" }));
	EXPECT_STREQ(root.subdevices().last()->tag(), ":d");

	// removing the tail moves it to the predecessor
	root.subdevices().remove(*root.subdevice("d"));
	EXPECT_STREQ(root.subdevices().last()->tag(), ":c2");
	// The same check after a removal: e has to follow c2, the new last child.
	t.add(root, "e");
	EXPECT_EQ(tags_of_children(root), (std::vector<std::string>{ ":a", ":b2", ":c2", ":e" }));
	EXPECT_EQ(root.subdevices().count(), 4);
	EXPECT_EQ(root.subdevice("d"), nullptr);
	EXPECT_NE(root.subdevice("e"), nullptr);

	// an equal key already present stays in the map
	device_t &first_e = *root.subdevice("e");
	t.add(root, "e");
	EXPECT_EQ(root.subdevice("e"), &first_e);
}

TEST(DeviceTree, WalksArePreOrderInListOrder)
{
	tree t;
	device_t &a = t.add(t.root(), "a");
	t.add(a, "a1");
	t.add<two_interface_device>(a, "a2");
	t.add<two_interface_device>(t.root(), "b");

	std::vector<std::string> order;
	for (device_t &dev : device_enumerator(t.root()))
		order.push_back(dev.tag());
	// A device comes before its children, and a whole subtree before the next sibling, so a1 and
	// a2 precede b.
	EXPECT_EQ(order, (std::vector<std::string>{ ":", ":a", ":a:a1", ":a:a2", ":b" }));

	// a walk rooted inside the tree stays in its subtree
	EXPECT_EQ(device_enumerator(a).count(), 3);

	device_interface_enumerator<interface_b> with_b(t.root());
	// Counts a2 and b, the two devices that have the interface; the devices between them are
	// passed over.
	EXPECT_EQ(with_b.count(), 2);
	EXPECT_STREQ(with_b.byindex(1)->device().tag(), ":b");
	EXPECT_EQ(with_b.byindex(2), nullptr);

	// exact class only: the derived classes do not count
	device_type_enumerator<test_device> plain(t.root());
	// Only a and a1 are left, since the root, a2 and b are of derived classes. Positions count
	// matches alone, which puts a1 at 1.
	EXPECT_EQ(plain.count(), 2);
	EXPECT_EQ(plain.indexof(*static_cast<test_device *>(t.root().subdevice("a:a1"))), 1);
	EXPECT_EQ(device_enumerator(t.root()).indexof(*t.root().subdevice("b")), 4);
}

TEST(DeviceTree, WalkStopsBelow255Levels)
{
	tree t;
	device_t *owner = &t.root();
	for (int i = 0; i < 300; i++)
		owner = &t.add(*owner, "d");
	int visited = 0;
	int deepest = 0;
	// Written out by hand because the depth is asked of the iterator, which a range-based loop
	// would hide.
	for (auto it = device_enumerator(t.root()).begin(); it != device_enumerator(t.root()).end(); ++it)
	{
		visited++;
		deepest = std::max(deepest, it.depth());
	}
	// The root at depth 0 and 255 levels below it are visited; the remaining 45 of the 300 are
	// left out without an error.
	EXPECT_EQ(visited, 256);
	EXPECT_EQ(deepest, 255);
}

TEST(DeviceTree, SearchPath)
{
	tree t;
	device_t &cpu = t.add(t.root(), "maincpu");
	// The device's own short name comes first and the system's last.
	EXPECT_EQ(cpu.searchpath(), (std::vector<std::string>{ "test_device", "testroot" }));
	EXPECT_EQ(t.root().searchpath(), (std::vector<std::string>{ "testroot" }));
	device_t &clone = t.add<clone_device>(cpu, "clone");
	// "test_device" is both the clone's ROM parent and the type of its owner, yet it is listed
	// once.
	EXPECT_EQ(clone.searchpath(), (std::vector<std::string>{ "test_clone", "test_device", "testroot" }));
}

//**************************************************************************
//  clocks
//**************************************************************************

TEST(DeviceClock, DerivedClocksFollowTheOwner)
{
	tree t;
	device_t &owner = t.add(t.root(), "owner", 30'000'000);
	device_t &child = t.add(owner, "child", DERIVED_CLOCK(2, 3));
	device_t &grandchild = t.add(child, "grandchild", DERIVED_CLOCK(1, 2));
	// 30 MHz times 2/3 is 20 MHz, and half of that is 10 MHz for the grandchild.
	EXPECT_EQ(child.clock(), 20'000'000u);
	EXPECT_EQ(grandchild.clock(), 10'000'000u);
	// The configured value stays the encoded ratio, which is what lets the clock be worked out
	// again when the owner's changes.
	EXPECT_EQ(child.configured_clock(), DERIVED_CLOCK(2, 3));

	owner.set_unscaled_clock(15'000'000);
	EXPECT_EQ(child.clock(), 10'000'000u);
	EXPECT_EQ(grandchild.clock(), 5'000'000u);

	// the product is taken in 64 bits
	device_t &wide = t.add(owner, "wide", DERIVED_CLOCK(4095, 4095));
	owner.set_unscaled_clock(30'000'000);
	// 30000000 times 4095 is 122850000000, far beyond 32 bits, before the division brings it back
	// to 30000000.
	EXPECT_EQ(wide.clock(), 30'000'000u);
}

TEST(DeviceClock, ScaleAndConversions)
{
	tree t;
	device_t &dev = t.add(t.root(), "dev", 3'579'545);
	dev.set_clock_scale(0.5);
	// Half of 3579545 is 1789772.5, and the fraction is dropped.
	EXPECT_EQ(dev.clock(), 1'789'772u);
	EXPECT_EQ(dev.unscaled_clock(), 3'579'545u);
	EXPECT_EQ(dev.attoseconds_per_clock(), ATTOSECONDS_PER_SECOND / 1'789'772);

	device_t &stopped = t.add(t.root(), "stopped", 0);
	// A clock of zero must not lead to a division: the period is 0, any wait is endless and no
	// clocks pass.
	EXPECT_EQ(stopped.attoseconds_per_clock(), 0);
	EXPECT_TRUE(stopped.clocks_to_attotime(100).is_never());
	EXPECT_EQ(stopped.attotime_to_clocks(attotime(1, 0)), 0u);

	device_t &mhz = t.add(t.root(), "mhz", 1'000'000);
	EXPECT_EQ(mhz.clocks_to_attotime(500), attotime(0, 500 * ATTOSECONDS_PER_MICROSECOND));
	// At 1 MHz, 2500000 clocks are 2 whole seconds and 500000 microseconds, so this crosses the
	// boundary between the two parts of an attotime.
	EXPECT_EQ(mhz.clocks_to_attotime(2'500'000), attotime(2, 500'000 * ATTOSECONDS_PER_MICROSECOND));
	EXPECT_EQ(mhz.attotime_to_clocks(attotime(2, 500'000 * ATTOSECONDS_PER_MICROSECOND)), 2'500'000u);
	// One attosecond short of a full period still counts as no clock, as the conversion rounds
	// down.
	EXPECT_EQ(mhz.attotime_to_clocks(attotime(0, ATTOSECONDS_PER_MICROSECOND - 1)), 0u);
}

TEST(DeviceClock, NotificationsOnlyAfterStartInterfacesFirst)
{
	tree t;
	auto &dev = t.add<two_interface_device>(t.root(), "dev", 1'000'000);
	// Before the start the values are stored without calling a hook.
	dev.set_unscaled_clock(2'000'000);
	dev.set_clock_scale(0.5);
	EXPECT_TRUE(calls.empty());

	running_machine machine(t.config);
	dev.set_machine(machine);
	dev.start();
	calls.clear();

	// Setting the values already in force is no change, so the hooks stay silent after the start
	// as well.
	dev.set_unscaled_clock(2'000'000);
	dev.set_clock_scale(0.5);
	EXPECT_TRUE(calls.empty());

	dev.set_unscaled_clock(4'000'000);
	EXPECT_EQ(calls, (std::vector<std::string>{ "clock_changed A dev", "clock_changed B dev", "device_clock_changed dev" }));
	// The scale set before the start still applies: 4 MHz times 0.5.
	EXPECT_EQ(dev.clock(), 2'000'000u);
}

TEST(DeviceClock, ChildrenAreUpdatedBeforeTheOwnerIsNotified)
{
	tree t;
	auto &owner = t.add<two_interface_device>(t.root(), "owner", 1'000'000);
	auto &child = t.add<two_interface_device>(owner, "child", DERIVED_CLOCK(1, 1));
	running_machine machine(t.config);
	owner.set_machine(machine);
	child.set_machine(machine);
	owner.start();
	// The child has to be started too, because a device that has not started gets no notification.
	child.start();
	calls.clear();

	owner.set_unscaled_clock(3'000'000);
	// By the time the owner's hooks run, its children already have their new clocks and have been
	// told of them.
	EXPECT_EQ(calls, (std::vector<std::string>{
			"clock_changed A child", "clock_changed B child", "device_clock_changed child",
			"clock_changed A owner", "clock_changed B owner", "device_clock_changed owner" }));
}

} // namespace device_test
