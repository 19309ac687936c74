// The memory system at machine start: which space instance each
// configuration gets, the order of the tree walk, preparation of every map
// before any is installed, and failures that end the start.
#include "address_space_fixture.h"
#include "emu/machine/device_fixture.h"
#include "emu/machine/machine_fixture.h"

#include "emu/memory/aspace.h"
#include "emu/memory/memory_interface.h"
#include "util/delegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using devtest::bus_device;
using devtest::map_of;

// A machine over a test tree whose bus devices are declared by the test.
struct start_rig
{
	// numbers runs parallel to configs and must be as long when given: { 0, 2 } puts the second
	// configuration in space 2. Left empty, the spaces are numbered from 0.
	bus_device &add(device_t &owner, const char *tag, std::vector<address_space_config> configs, std::vector<int> numbers = {})
	{
		bus_device &dev = t.add<bus_device>(owner, tag);
		for (std::size_t i = 0; i < configs.size(); i++)
			dev.space(numbers.empty() ? int(i) : numbers[i], std::move(configs[i]));
		dev.finish();
		return dev;
	}
	bus_device &add(const char *tag, std::vector<address_space_config> configs, std::vector<int> numbers = {})
	{
		return add(t.root(), tag, std::move(configs), std::move(numbers));
	}

	// Made on first use so that a test can add its devices first; later calls return the same
	// machine.
	running_machine &machine()
	{
		if (!m_machine)
			m_machine = std::make_unique<running_machine>(t.config);
		return *m_machine;
	}
	void start() { machine().memory().initialize(); }

	devtest::tree t;
	std::unique_ptr<running_machine> m_machine;
};

// The name is always "program", the word that failure texts about a space then quote.
address_space_config config(endianness_t endian, int data, int addr, int shift = 0, address_map_constructor map = address_map_constructor())
{
	return address_space_config("program", endian, std::uint8_t(data), std::uint8_t(addr), std::int8_t(shift), std::move(map));
}

// bus_device declares its own space(); this is the interface's
address_space &sp(device_memory_interface &dev, int spacenum = 0) { return dev.space(spacenum); }

// The class is tested by cast, with shift 0 and big-endian order fixed. As template arguments
// carry the level and width, an instantiation fits the plain function pointer of a case table.
template <int Level, int Width>
bool is_instance(address_space &space)
{
	return dynamic_cast<address_space_specific<Level, Width, 0, ENDIANNESS_BIG> *>(&space) != nullptr;
}

// The step between levels lies between 14 and 15 address bits: 16/14 gives key 0x1014 and level 0,
// 16/15 gives 0x1114 and level 1. The key, the level and the class of the space made at start must
// agree.
TEST(MemoryStart, ConfigurationKeyPicksTheInstance)
{
	struct key_case
	{
		endianness_t endian;
		int data, addr;
		int key, level;
		bool (*instance)(address_space &);
	};
	const key_case cases[] = {
		{ ENDIANNESS_BIG, 16, 24, 0x1114, 1, &is_instance<1, 1> },
		{ ENDIANNESS_BIG, 8, 12, 0x100c, 0, &is_instance<0, 0> },
		{ ENDIANNESS_BIG, 16, 14, 0x1014, 0, &is_instance<0, 1> },
		{ ENDIANNESS_BIG, 16, 15, 0x1114, 1, &is_instance<1, 1> },
		{ ENDIANNESS_BIG, 8, 32, 0x110c, 1, &is_instance<1, 0> },
		{ ENDIANNESS_BIG, 8, 1, 0x100c, 0, &is_instance<0, 0> },
	};
	for (const key_case &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.data) + "/" + std::to_string(c.addr));
		const address_space_config cfg = config(c.endian, c.data, c.addr);
		EXPECT_EQ(memory_manager::space_key(cfg), c.key);
		EXPECT_EQ(memory_manager::space_level(c.addr), c.level);

		// A new rig per case, since the machine keeps the configuration it was made from.
		start_rig r;
		bus_device &dev = r.add("maincpu", { cfg });
		r.start();
		ASSERT_TRUE(dev.has_space(0));
		EXPECT_TRUE(c.instance(sp(dev)));
		EXPECT_EQ(sp(dev).addr_width(), c.addr);
		EXPECT_EQ(&sp(dev).device(), &dev);
	}
	// No space this wide can be made, as the next test shows for 33 bits, so the bare calculation
	// is checked.
	EXPECT_EQ(memory_manager::space_level(48), 2);
	EXPECT_EQ(memory_manager::space_level(49), 3);
}

TEST(MemoryStart, UnsupportedConfigurationsEndTheStart)
{
	struct bad_case
	{
		endianness_t endian;
		int data, addr, shift;
		const char *text;
	};
	const bad_case cases[] = {
		{ ENDIANNESS_LITTLE, 8, 16, 0, "Unsupported memory space configuration: width 8 shift 0 LE (trimmed build, see memory_manager::allocate)" },
		{ ENDIANNESS_LITTLE, 16, 24, 0, "Unsupported memory space configuration: width 16 shift 0 LE (trimmed build, see memory_manager::allocate)" },
		// above 32 address bits, whatever the rest
		{ ENDIANNESS_BIG, 16, 33, 0, "Unsupported memory space configuration: width 16 shift 0 BE (trimmed build, see memory_manager::allocate)" },
		{ ENDIANNESS_BIG, 8, 64, 0, "Unsupported memory space configuration: width 8 shift 0 BE (trimmed build, see memory_manager::allocate)" },
		{ ENDIANNESS_BIG, 32, 24, 0, "Unsupported memory space configuration: width 32 shift 0 BE (trimmed build, see memory_manager::allocate)" },
		{ ENDIANNESS_BIG, 16, 24, -1, "Unsupported memory space configuration: width 16 shift -1 BE (trimmed build, see memory_manager::allocate)" },
		{ ENDIANNESS_BIG, 16, 24, 3, "Unsupported memory space configuration: width 16 shift 3 BE (trimmed build, see memory_manager::allocate)" },
		// passes the key as level 0, refused by the instance
		{ ENDIANNESS_BIG, 16, 0, 0, "Unhandled address bus width 0\n" },
	};
	for (const bad_case &c : cases)
	{
		SCOPED_TRACE(c.text);
		start_rig r;
		bus_device &dev = r.add("maincpu", { config(c.endian, c.data, c.addr, c.shift) });
		// fatal_text() runs the start and gives back the text of the failure; the slot must then
		// still be empty, with no half-built space in it.
		EXPECT_EQ(aspace_test::fatal_text([&] { r.start(); }), c.text);
		EXPECT_FALSE(dev.has_space(0));
	}
}

// The slot list reaches to the highest number declared: 0 and 2 make three slots, and slot 1 must
// report no space rather than shift the others.
TEST(MemoryStart, MissingSpaceNumbersStayEmpty)
{
	start_rig r;
	std::vector<std::string> prepared;
	// Each map logs its name when it is built, so the order of the log is the order of
	// preparation.
	auto ram_map = [&prepared] (const char *what) {
		return map_of([&prepared, what] (address_map &m) { prepared.push_back(what); m(0x0000, 0x0fff).ram(); });
	};
	bus_device &dev = r.add("maincpu", { config(ENDIANNESS_BIG, 16, 24, 0, ram_map("space 0")), config(ENDIANNESS_BIG, 8, 16, 0, ram_map("space 2")) },
			{ 0, 2 });
	r.start();
	EXPECT_EQ(dev.space_slot_count(), 3);
	EXPECT_TRUE(dev.has_space(0));
	EXPECT_FALSE(dev.has_space(1));
	EXPECT_TRUE(dev.has_space(2));
	EXPECT_EQ(prepared, (std::vector<std::string>{ "space 0", "space 2" }));
	// both maps installed
	sp(dev).write_word(0x10, 0x1234);
	EXPECT_EQ(sp(dev).read_word(0x10), 0x1234);
	sp(dev, 2).write_byte(0x10, 0x56);
	EXPECT_EQ(sp(dev, 2).read_byte(0x10), 0x56);
	EXPECT_TRUE((is_instance<1, 0>(sp(dev, 2))));
}

// Pre-order walk; every map is prepared before the first is installed, so a
// share named by two maps is made once and both install over its block.
TEST(MemoryStart, PreOrderAndEveryMapPreparedFirst)
{
	start_rig r;
	std::vector<std::string> prepared;
	bus_device *a = nullptr;
	// Set if a's space already has memory at 0x10 while some map is still being prepared, which
	// would mean that installing had begun.
	bool a_installed_early = false;
	auto shared_map = [&] (const char *what) {
		return map_of([&, what] (address_map &m) {
			prepared.push_back(what);
			// the first device's space exists but holds nothing yet
			if (a && a->has_space(0) && sp(*a).get_read_ptr(0x10))
				a_installed_early = true;
			// The leading colon makes the tag absolute, so maps of different devices name one
			// share.
			m(0x0000, 0x00ff).ram().share(":common");
		});
	};
	a = &r.add("a", { config(ENDIANNESS_BIG, 16, 24, 0, shared_map("a")) });
	bus_device &child = r.add(*a, "child", { config(ENDIANNESS_BIG, 16, 16, 0, shared_map("a:child")) });
	bus_device &b = r.add("b", { config(ENDIANNESS_BIG, 16, 24, 0, shared_map("b")) });
	// Has no spaces of its own, yet the walk must pass through it to reach the bus below.
	devtest::test_device &plain = r.t.add(r.t.root(), "plain");
	bus_device &under_plain = r.add(plain, "bus", { config(ENDIANNESS_BIG, 16, 24, 0, shared_map("plain:bus")) });
	r.start();

	// A child comes straight after its owner and before the owner's next sibling.
	EXPECT_EQ(prepared, (std::vector<std::string>{ "a", "a:child", "b", "plain:bus" }));
	EXPECT_FALSE(a_installed_early);
	memory_share *const share = r.machine().memory().share_find(":common");
	ASSERT_NE(share, nullptr);
	// Four maps, one block: a write through one space must show in the others.
	EXPECT_EQ(r.machine().memory().shares().size(), 1u);
	for (bus_device *dev : { a, &child, &b, &under_plain })
		EXPECT_EQ(sp(*dev).get_read_ptr(0), share->ptr()) << dev->tag();
	sp(*a).write_word(0x20, 0xcafe);
	EXPECT_EQ(sp(b).read_word(0x20), 0xcafe);
	EXPECT_EQ(sp(child).read_word(0x20), 0xcafe);
}

TEST(MemoryStart, DevicesBelowDepth255AreNotVisited)
{
	start_rig r;
	// The root counts as depth 0, so the loop adds 254 devices, at_255 is the last one the walk
	// reaches, and its child at 256 gets no space though it is configured the same way.
	device_t *owner = &r.t.root();
	for (int depth = 1; depth < 255; depth++)
		owner = &r.t.add(*owner, "d");
	bus_device &at_255 = r.add(*owner, "bus", { config(ENDIANNESS_BIG, 16, 24) });
	bus_device &at_256 = r.add(at_255, "bus", { config(ENDIANNESS_BIG, 16, 24) });
	r.start();
	EXPECT_TRUE(at_255.has_space(0));
	EXPECT_FALSE(at_256.has_space(0));
}

// A space already in a slot is replaced, and destroyed.
TEST(MemoryStart, FilledSlotIsReplaced)
{
	// Reports its own destruction through a flag owned by the test, which must outlive the space.
	class doomed_space : public kiro_test::memory_test_space<1>
	{
	public:
		doomed_space(memory_manager &manager, device_memory_interface &memory, int spacenum, bool &died) :
			kiro_test::memory_test_space<1>(manager, memory, spacenum), m_died(died)
		{
		}
		~doomed_space() override { m_died = true; }

	private:
		bool &m_died;
	};

	start_rig r;
	bus_device &dev = r.add("maincpu", { config(ENDIANNESS_BIG, 16, 24, 0, map_of([] (address_map &m) { m(0, 0xff).ram(); })) });
	bool died = false;
	// Asking for machine() here creates it before the start, as the space needs the manager. Once
	// r.start() has replaced the space, old serves as an address to compare and must not be
	// followed.
	address_space *const old = &dev.allocate<doomed_space>(r.machine().memory(), 0, died);
	r.start();
	EXPECT_TRUE(died);
	ASSERT_TRUE(dev.has_space(0));
	EXPECT_NE(&sp(dev), old);
	EXPECT_TRUE((is_instance<1, 1>(sp(dev))));
	EXPECT_NE(sp(dev).get_read_ptr(0x10), nullptr);
}

TEST(MemoryStart, ManagerWithoutMachineRefuses)
{
	memory_manager manager;
	EXPECT_EQ(aspace_test::fatal_text([&] { manager.initialize(); }), "memory_manager::initialize: the manager belongs to no machine\n");
}

// Through the machine's own start: the spaces answer once it has run, and a
// failure of the maps ends the start with the start's failure line.
struct run_rig
{
	// The manager is built from the options and the OSD object, so t and osd are declared ahead of
	// it.
	run_rig() : manager(t.t.options, osd) {}

	int run()
	{
		// The manager has to know the machine before run(); the result is 0 after a good start and
		// 3 after a fatal error.
		machine = std::make_unique<running_machine>(t.t.config, manager);
		manager.set_machine(machine.get());
		return machine->run(false);
	}

	start_rig t;
	mtest::test_osd osd;
	mtest::test_manager manager;
	std::unique_ptr<running_machine> machine;
};

// Not added to a tree here: it lends a handler of its class to a map entry whose tag names a
// device of another.
class wrong_class_device : public devtest::test_device
{
public:
	using devtest::test_device::test_device;
	std::uint8_t reg_r(offs_t offset) { return std::uint8_t(offset); }
};

TEST(MemoryStart, MachineStartInstallsTheMaps)
{
	run_rig r;
	bus_device &dev = r.t.add("maincpu", { config(ENDIANNESS_BIG, 16, 24, 0, map_of([] (address_map &m) {
		m(0x000000, 0x00ffff).ram().share("ram");
		m(0x100000, 0x100001).r(&bus_device::read16, "bus_device::read16");
	})) });
	ASSERT_EQ(r.run(), 0);
	sp(dev).write_word(0x200, 0x4321);
	EXPECT_EQ(sp(dev).read_word(0x200), 0x4321);
	EXPECT_EQ(sp(dev).get_read_ptr(0x200), static_cast<std::uint8_t *>(r.machine->memory().share_find(":maincpu:ram")->ptr()) + 0x200);
	EXPECT_EQ(sp(dev).get_handler_string(READ, 0x100000), "bus_device::read16");
}

TEST(MemoryStart, FailuresEndTheStartNotTheHost)
{
	{
		run_rig r;
		r.t.add("maincpu", { config(ENDIANNESS_LITTLE, 8, 16) });
		devtest::capture_output out;
		EXPECT_EQ(r.run(), 3);
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{
				"Fatal error: Unsupported memory space configuration: width 8 shift 0 LE (trimmed build, see memory_manager::allocate)\n" }));
		// The failure comes back as a return value and a phase, so the process running the tests
		// goes on.
		EXPECT_EQ(r.machine->phase(), machine_phase::EXIT);
	}
	{
		// a late bind to a device of the wrong class: the install's line, then the start's
		run_rig r;
		// The RAM entry is placed ahead of the failing one, so that the test can see whether it
		// outlives the failure.
		bus_device &dev = r.t.add("maincpu", { config(ENDIANNESS_BIG, 16, 24, 0, map_of([] (address_map &m) {
			m(0x000000, 0x0000ff).ram();
			m(0x001000, 0x001001).r(":other", &wrong_class_device::reg_r, "wrong_class_device::reg_r").umask16(0x00ff);
		})) });
		// Can be added after the map is written, since the tag is looked up when the entry is
		// installed.
		r.t.t.add<devtest::plain_device>(r.t.t.root(), "other");
		devtest::capture_output out;
		EXPECT_EQ(r.run(), 3);
		const std::vector<std::string> lines = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(lines.size(), 2u);
		// The 16-bit lane mask is repeated over 64 bits, 0x00ff00ff00ff00ff, and printed without
		// its leading zeros.
		EXPECT_EQ(lines[0], "Binding error while installing read handler wrong_class_device::reg_r for range 0x1000-0x1001 mask 0x0 mirror 0x0 "
				"select 0x0 umask 0xFF00FF00FF00FF\n"); // the entry's mask as the map holds it
		// Just the fixed beginning is compared; type names follow it, and their spelling can
		// depend on the compiler.
		EXPECT_EQ(lines[1].rfind("Error performing a late bind of function expecting type ", 0), 0u) << lines[1];
		// the earlier entry stays installed; nothing is rolled back
		EXPECT_NE(sp(dev).get_read_ptr(0x10), nullptr);
	}
}

} // anonymous namespace

namespace {

// Map entries met at start: a port tag is the entry's device's, and a
// device map installed later puts a RAM entry's two sides before a function.
TEST(MemoryStart, PortTagsAndDeviceMapsAfterStart)
{
	{
		start_rig r;
		r.add("maincpu", { config(ENDIANNESS_BIG, 16, 24, 0, map_of([] (address_map &m) { m(0x0000, 0x00ff).portr("IN0"); })) });
		// "IN0" is completed with the tag of the device holding the map, and a missing port is
		// fatal.
		EXPECT_EQ(aspace_test::fatal_text([&] { r.start(); }), "Attempted to map non-existent port ':maincpu:IN0' for read in space program of device ':maincpu'\n");
	}
	{
		start_rig r;
		// memory can only be made at start: the later map names a share made then
		bus_device &dev = r.add("maincpu", { config(ENDIANNESS_BIG, 16, 24, 0, map_of([] (address_map &m) { m(0x10000, 0x100ff).ram().share(":late"); })) });
		r.start();
		std::vector<int> seen;
		sp(dev).add_change_notifier([&seen] (read_or_write rw) { seen.push_back(int(rw)); });
		address_map_constructor ctor = map_of([] (address_map &m) {
			m(0x000, 0x0ff).ram().share(":late");
			m(0x100, 0x1ff).r(&bus_device::read16, "bus_device::read16");
		});
		// Addresses in the device map are relative to 0x4000, so 0x4010 is offset 0x10 of the
		// share, the same cell that the start map shows at 0x10010.
		sp(dev).install_device_delegate(0x4000, 0x4fff, dev, ctor);
		// 1 is a read change and 2 a write change: the RAM entry gives both, then the read-only
		// function entry gives 1.
		EXPECT_EQ(seen, (std::vector<int>{ 1, 2, 1 }));
		sp(dev).write_word(0x4010, 0x2468);
		EXPECT_EQ(sp(dev).read_word(0x10010), 0x2468);
		EXPECT_EQ(sp(dev).get_handler_string(READ, 0x4100), "bus_device::read16");
		sp(dev).validate_reference_counts();
	}
}

} // anonymous namespace
