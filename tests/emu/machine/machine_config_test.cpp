// Building device trees: tags, replace and remove, per-device settings.
#include "emu/machine/execute_interface.h"
#include "emu/machine/machine_config.h"
#include "emu/video/screen.h"

#include "device_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using devtest::capture_output;
using devtest::fatal_of;
using devtest::tree;

namespace {

// The tests look at the number and tags of the layout entries, not at the layout itself, so an
// object with a distinct address is enough.
struct internal_layout_stub { int dummy; };

// Configuration code of the system under test, swapped per test.
std::function<void (machine_config &, device_t &)> g_configure;

// The tree takes a plain function, which cannot carry captured state, so this one forwards to the
// callable stored in g_configure. It does nothing when none is set.
void run_configure(machine_config &config, device_t &root)
{
	if (g_configure)
		g_configure(config, root);
}

struct configured : tree
{
	// The comma expression stores the callable before the tree base is constructed, because the
	// base runs the configuration from its constructor. Several of these can be alive at once:
	// each new one overwrites g_configure, but the earlier trees have finished configuring by
	// then.
	explicit configured(std::function<void (machine_config &, device_t &)> fn) : tree((g_configure = std::move(fn), &run_configure)) {}
	~configured() { g_configure = nullptr; }
};

// A device that runs code through its execute interface.
class exec_device : public device_t, public device_execute_interface
{
public:
	// Defined further down, since the constructor needs MC_EXEC_DEVICE and that object in turn
	// needs the complete class.
	exec_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	// The execute interface keeps a pointer to this counter, so it has to be a member that lives
	// as long as the device.
	void device_start() override { set_icountptr(m_icount); }
	void execute_run() override {}

	int m_icount = 0;
};

// A child that tries to claim the perfect quantum for itself.
class greedy_device : public devtest::test_device
{
public:
	greedy_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	// An empty tag relative to *this means the device itself. The call runs while this child is
	// being configured, not the root, which is what makes it fail.
	void device_add_mconfig(machine_config &config) override { config.set_perfect_quantum(*this, ""); }
};

} // anonymous namespace

// The short name "mc_exec" is what the configuration's messages print, so the expected texts below
// depend on it.
const emu::detail::device_type_impl<exec_device> MC_EXEC_DEVICE(
		&emu::detail::create_device<exec_device>, typeid(exec_device), "mc_exec", "Executing Test Device", __FILE__,
		device_feature::NONE, device_feature::NONE);
const emu::detail::device_type_impl<greedy_device> MC_GREEDY_DEVICE(
		&emu::detail::create_device<greedy_device>, typeid(greedy_device), "mc_greedy", "Greedy Test Device", __FILE__,
		device_feature::NONE, device_feature::NONE);

exec_device::exec_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, MC_EXEC_DEVICE, tag, owner, clock),
	device_execute_interface(mconfig, *this)
{
}

// Passes its own type through the base constructor, so that messages call the device mc_greedy.
greedy_device::greedy_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, MC_GREEDY_DEVICE, tag, owner, clock)
{
}

// Tags given to device_add are relative to the device under configuration, and the stored tag is
// the full path from the root ":".
TEST(MachineConfigTags, RootChildrenAndPaths)
{
	configured t([] (machine_config &config, device_t &) {
		config.device_add("screen", TEST_DEVICE, 0);
		config.device_add("a", TEST_DEVICE, 0);
		// "a" must be added first, because a path is followed through existing devices and the
		// last part becomes a child of the one found.
		config.device_add("a:b", TEST_DEVICE, 0);
	});
	EXPECT_STREQ(t.root().tag(), ":");
	// The root's configuration ends within the tree's construction, so no device is current any
	// more.
	EXPECT_EQ(t.config.current_device(), nullptr);
	ASSERT_NE(t.root().subdevice("screen"), nullptr);
	EXPECT_STREQ(t.root().subdevice("screen")->tag(), ":screen");
	ASSERT_NE(t.root().subdevice("a:b"), nullptr);
	EXPECT_STREQ(t.root().subdevice("a:b")->tag(), ":a:b");
	EXPECT_EQ(t.root().subdevice("a:b")->owner(), t.root().subdevice("a"));
}

// The part before the last colon must name an existing device, and the new device's own name may
// be neither empty nor hold a caret.
TEST(MachineConfigTags, BadTagsAreFatal)
{
	struct row { const char *tag; const char *message; };
	const row rows[] = {
		{ "a:b", "Could not find 'a' when looking up path for device 'a:b'\n" },
		{ "", "Attempting to add device with tag containing parent references ''\n" },
		{ ":x", "Attempting to add device with tag containing parent references ':x'\n" },
		{ "^x", "Attempting to add device with tag containing parent references '^x'\n" },
	};
	for (const row &r : rows)
	{
		// A new tree for each row means that "a" does not exist when "a:b" is tried, so the path
		// lookup fails before the name "b" matters.
		tree t;
		auto tok = t.config.begin_configuration(t.root());
		EXPECT_EQ(fatal_of([&] { t.config.device_add(r.tag, TEST_DEVICE, 0); }), r.message) << r.tag;
	}

	tree t;
	auto tok = t.config.begin_configuration(t.root());
	// With "a" present the path lookup succeeds, and the caret in the last part is left as the
	// reason for the error.
	t.config.device_add("a", TEST_DEVICE, 0);
	EXPECT_EQ(fatal_of([&] { t.config.device_add("a:^b", TEST_DEVICE, 0); }),
			"Attempting to add device with tag containing parent references 'a:^b'\n");
}

TEST(MachineConfigTags, TypedFormsWithCrystalAndScreenType)
{
	tree t;
	auto tok = t.config.begin_configuration(t.root());
	devtest::test_device *const dev = t.config.device_add("xtal", TEST_DEVICE, XTAL(30'000'000));
	EXPECT_EQ(dev->configured_clock(), 30'000'000u);
	// A screen takes its type in the place where other devices take a clock, so its clock stays 0.
	screen_device *const screen = t.config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
	EXPECT_EQ(screen->screen_type(), SCREEN_TYPE_RASTER);
	EXPECT_STREQ(screen->tag(), ":screen");
	EXPECT_EQ(screen->configured_clock(), 0u);
	// an unknown crystal stops the configuration
	EXPECT_THROW(t.config.device_add("bad", TEST_DEVICE, XTAL(12'345'679)), emu_fatalerror);
	// The failed call must not leave a partly added child in the root.
	EXPECT_EQ(t.root().subdevice("bad"), nullptr);
}

// Replacing puts the new device where the old one stood instead of at the end, even when its type
// differs.
TEST(MachineConfigReplace, KeepsPlaceAmongSiblings)
{
	tree t;
	auto tok = t.config.begin_configuration(t.root());
	t.config.device_add("a", TEST_DEVICE, 0);
	t.config.device_add("b", TEST_DEVICE, 0);
	t.config.device_add("c", TEST_DEVICE, 0);
	device_t *const replaced = t.config.device_replace("b", MC_EXEC_DEVICE, 100);
	std::vector<std::string> order;
	for (device_t *dev = t.root().subdevices().first(); dev; dev = dev->next())
		order.push_back(dev->basetag());
	EXPECT_EQ(order, (std::vector<std::string>{ "a", "b", "c" }));
	EXPECT_EQ(t.root().subdevice("b"), replaced);
	EXPECT_TRUE(replaced->has_execute_interface());

	// Replacing a missing device is fatal, whereas removing one below merely warns.
	EXPECT_EQ(fatal_of([&] { t.config.device_replace("zz", TEST_DEVICE, 0); }),
			"Attempting to replace non-existent device 'zz'\n");
}

TEST(MachineConfigRemove, MissingOnlyWarns)
{
	tree t;
	// Set up before the removal so that its warning is caught; the exact list also shows that
	// adding "a" printed no warning.
	capture_output out;
	auto tok = t.config.begin_configuration(t.root());
	t.config.device_add("a", TEST_DEVICE, 0);
	t.config.device_remove("nothere");
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING),
			(std::vector<std::string>{ "Warning: attempting to remove non-existent device 'nothere'\n" }));
	t.config.device_remove("a");
	EXPECT_EQ(t.root().subdevice("a"), nullptr);
}

// Removing a device also drops the layouts and quantum settings made by it and by its children,
// matched by tag. ":maincpux" starts with the same characters as ":maincpu" but is a sibling, so a
// bare prefix comparison would wrongly erase its entries.
TEST(MachineConfigRemove, ErasesEntriesOfDeviceAndBelowOnly)
{
	static const internal_layout_stub layout_stub{ 0 };
	const internal_layout &layout = reinterpret_cast<const internal_layout &>(layout_stub);
	tree t;
	auto tok = t.config.begin_configuration(t.root());
	device_t *const maincpu = t.config.device_add("maincpu", TEST_DEVICE, 0);
	device_t *const sub = t.config.device_add("maincpu:sub", TEST_DEVICE, 0);
	device_t *const other = t.config.device_add("maincpux", TEST_DEVICE, 0);
	for (device_t *dev : { maincpu, sub, other })
	{
		// Makes dev the current device, so the settings are filed under its tag. The token ends
		// with each pass, before the next device takes its turn.
		auto inner = t.config.begin_configuration(*dev);
		t.config.set_default_layout(layout);
		// The two removed devices ask for 100 us and the surviving one for 500 us. The smallest
		// value therefore rises from 100 to 500 once their entries are gone; a leftover entry
		// would keep it at 100.
		t.config.set_maximum_quantum(attotime::from_usec(dev == other ? 500 : 100));
	}
	EXPECT_EQ(t.config.default_layouts().size(), 3u);
	EXPECT_EQ(t.config.maximum_quantum(attotime::from_msec(10)), attotime::from_usec(100));

	t.config.device_remove("maincpu");
	ASSERT_EQ(t.config.default_layouts().size(), 1u);
	EXPECT_STREQ(t.config.default_layouts().begin()->first, ":maincpux");
	EXPECT_EQ(t.config.maximum_quantum(attotime::from_msec(10)), attotime::from_usec(500));
}

// The argument is the default, and the smallest of it and all settings wins: 10 ms, 1 ms and 250
// us give 250 us. Without settings the default comes back unchanged.
TEST(MachineConfigQuantum, SmallestOfDefaultAndSettings)
{
	{
		tree t;
		EXPECT_EQ(t.config.maximum_quantum(attotime::from_msec(10)), attotime::from_msec(10));
	}
	configured t([] (machine_config &config, device_t &) {
		device_t *const a = config.device_add("a", TEST_DEVICE, 0);
		device_t *const b = config.device_add("b", TEST_DEVICE, 0);
		{
			// The inner block ends the configuration of a before that of b begins.
			auto tok = config.begin_configuration(*a);
			config.set_maximum_quantum(attotime::from_msec(1));
		}
		auto tok = config.begin_configuration(*b);
		config.set_maximum_quantum(attotime::from_usec(250));
	});
	EXPECT_EQ(t.config.maximum_quantum(attotime::from_msec(10)), attotime::from_usec(250));
}

// Who may set the target is checked at once, but whether the target exists and can execute is
// checked when perfect_quantum_device() is called.
TEST(MachineConfigQuantum, PerfectQuantumRules)
{
	// from a child's configuration
	EXPECT_EQ(fatal_of([] {
		// The error arises inside device_add, as the child configures itself. The two spaces in
		// the expected text surround the empty tag.
		configured t([] (machine_config &config, device_t &) { config.device_add("greedy", MC_GREEDY_DEVICE, 0); });
	}), "Perfect quantum device can only be set by the root device (set to  relative to :greedy while configuring mc_greedy device :greedy)\n");

	// outside configuration
	{
		// No token is held here, so even the root may not set the target.
		tree t;
		EXPECT_EQ(fatal_of([&] { t.config.set_perfect_quantum(t.root(), "cpu"); }),
				"Perfect quantum device can only be set during configuration (set to cpu relative to :)\n");
	}

	// a device without execute interface is fatal only when asked
	configured plain([] (machine_config &config, device_t &root) {
		config.device_add("plain", TEST_DEVICE, 0);
		config.set_perfect_quantum(root, "plain");
	});
	EXPECT_EQ(fatal_of([&] { plain.config.perfect_quantum_device(); }),
			"Device :plain (test_device) specified for perfect interleave does not implement device_execute_interface!\n");

	configured good([] (machine_config &config, device_t &root) {
		config.device_add("cpu", MC_EXEC_DEVICE, 1000);
		config.set_perfect_quantum(root, "cpu");
	});
	// The tag is resolved here into the execute interface of the device, not into the device
	// itself.
	device_execute_interface *const exec = good.config.perfect_quantum_device();
	ASSERT_NE(exec, nullptr);
	EXPECT_STREQ(exec->device().tag(), ":cpu");

	// Naming a device that does not exist is accepted during configuration, so construction
	// succeeds and the error comes with the query.
	configured missing([] (machine_config &config, device_t &root) { config.set_perfect_quantum(root, "gone"); });
	EXPECT_EQ(fatal_of([&] { missing.config.perfect_quantum_device(); }),
			"Device gone relative to : specified for perfect interleave is not present!\n");

	// the target may not be removed afterwards
	EXPECT_EQ(fatal_of([] {
		configured removing([] (machine_config &config, device_t &) {
			device_t *const cpu = config.device_add("cpu", MC_EXEC_DEVICE, 1000);
			// Allowed although the tag is relative to cpu, because the device being configured is
			// the root. It names cpu itself, so the removal that follows would leave the setting
			// without a target.
			config.set_perfect_quantum(*cpu, "");
			config.device_remove("cpu");
		});
	}), "Removing mc_exec device :cpu would make the perfect quantum device target invalid\n");
}
