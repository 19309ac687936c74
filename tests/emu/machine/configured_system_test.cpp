// A whole test system through the configuration road: a slot filled from
// its default, an executing device with an address space, and a device with
// finders of every kind; it configures, passes the validity checks and
// resolves every finder against the running machine's objects.
#include "emu/input/ioport.h"
#include "emu/machine/execute_interface.h"
#include "emu/machine/machine.h"
#include "emu/machine/object_finder.h"
#include "emu/media/slot_interface.h"
#include "emu/memory/emumem.h"
#include "emu/memory/memory_interface.h"

#include "emu/validity/validity.h"

#include "device_fixture.h"
#include "emu/memory/memory_test_space.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A minimal CPU, just enough device to be scheduled and to own an address space. The constructor
// is only declared here because its body names IT_CPU, and that type object can be defined only
// once the class is complete.
class it_cpu : public device_t, public device_execute_interface, public device_memory_interface
{
public:
	it_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// 16 bits wide with 24 address bits. memory_space_config() hands out a pointer to this member,
	// so it has to live as long as the device does.
	const address_space_config program{ "program", ENDIANNESS_BIG, 16, 24 };

protected:
	void device_start() override { set_icountptr(m_icount); }
	// Uses up the whole slice at once by zeroing the counter that device_start() registered.
	void execute_run() override { m_icount = 0; }
	// The 0 is the space number; the holder's program finder and the allocate() call in the test
	// use the same number.
	space_config_vector memory_space_config() const override { return space_config_vector{ { 0, &program } }; }

	int m_icount = 0;
};

class it_slot : public device_t, public device_slot_interface
{
public:
	it_slot(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
};

// A device, or a card, that needs a port nobody defines.
class it_port_user : public device_t
{
public:
	it_port_user(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// The tag is relative to the owning device, so an instance at ":reader" looks for
	// ":reader:keys".
	required_ioport keys{ *this, "keys" };

protected:
	void device_start() override {}
};

// Creators are declared after the finders that name what they create: a
// device resolves its newest finder first.
class it_holder : public device_t
{
public:
	it_holder(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// "^" starts from the parent, so from ":holder" this reaches the sibling ":cpu".
	required_device<it_cpu> cpu{ *this, "^cpu" };
	// Reaches into the slot for ":exp:card", which exists only because the slot's default option
	// fills it.
	required_device<device_t> card{ *this, "^exp:card" };
	// A leading colon makes the tag absolute; the root's ROM definition declares this region, not
	// the holder.
	required_memory_region region{ *this, ":rgn" };
	required_region_ptr<std::uint16_t> words{ *this, ":words" };
	required_memory_bank bank{ *this, "bank" };
	required_shared_ptr<std::uint16_t> vram{ *this, "vram" };
	// Optional, because no configuration here defines the port: the validity pass must stay silent
	// about it, while the running test adds the port by hand.
	optional_ioport buttons{ *this, "buttons" };
	// Asks for space 0 of the CPU with a data width of 16, matching the width in it_cpu's space
	// configuration.
	required_address_space program{ *this, "^cpu", 0, 16 };
	// The index is formatted into the tag counting from 0, giving "^plane0" and "^plane1".
	object_array_finder<optional_device<device_t>, 2> planes{ *this, "^plane%u", 0 };
	// Same relative tag as the vram finder above, so both must end up on one share of 0x200 bytes.
	memory_share_creator<std::uint16_t> vram_creator{ *this, "vram", 0x200, ENDIANNESS_BIG };
	memory_bank_creator bank_creator{ *this, "bank" };

protected:
	void device_start() override {}
};

} // anonymous namespace

const emu::detail::device_type_impl<it_cpu> IT_CPU(&emu::detail::create_device<it_cpu>, typeid(it_cpu),
		"it_cpu", "Integration Test CPU", __FILE__, device_feature::NONE, device_feature::NONE);
const emu::detail::device_type_impl<it_slot> IT_SLOT(&emu::detail::create_device<it_slot>, typeid(it_slot),
		"it_slot", "Integration Test Slot", __FILE__, device_feature::NONE, device_feature::NONE);
const emu::detail::device_type_impl<it_holder> IT_HOLDER(&emu::detail::create_device<it_holder>, typeid(it_holder),
		"it_holder", "Integration Test Finder Holder", __FILE__, device_feature::NONE, device_feature::NONE);

const emu::detail::device_type_impl<it_port_user> IT_PORT_USER(&emu::detail::create_device<it_port_user>, typeid(it_port_user),
		"it_port_user", "Integration Test Port User", __FILE__, device_feature::NONE, device_feature::NONE);

it_port_user::it_port_user(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, IT_PORT_USER, tag, owner, clock)
{
}

it_cpu::it_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, IT_CPU, tag, owner, clock),
	device_execute_interface(mconfig, *this),
	device_memory_interface(static_cast<device_t &>(*this))
{
}

it_slot::it_slot(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, IT_SLOT, tag, owner, clock),
	device_slot_interface(static_cast<device_t &>(*this))
{
}

it_holder::it_holder(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, IT_HOLDER, tag, owner, clock)
{
}

namespace {

// Both regions are erased instead of loaded, so no ROM files are needed. Declared by the root,
// they get the tags ":rgn" and ":words" that the holder's finders use.
const tiny_rom_entry system_rom[] = {
	{ "rgn", nullptr, 0, 0x10, ROMENTRYTYPE_REGION | ROMREGION_ERASE },
	{ "words", nullptr, 0, 0x20, ROMENTRYTYPE_REGION | ROMREGION_ERASE | 0x0100 },   // 16 bits wide
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END },
};

// Adds everything the holder's finders name outside the holder itself, apart from the regions. A
// device renamed here needs its finder tag changed too.
void configure(machine_config &config, device_t &)
{
	config.device_add("cpu", IT_CPU, 1000000);
	it_slot *const slot = static_cast<it_slot *>(config.device_add("exp", IT_SLOT, 0));
	slot->option_add("card", TEST_DEVICE);
	// With no slot option given by the user, this is what makes "exp:card" part of the
	// configuration.
	slot->set_default_option("card");
	config.device_add("holder", IT_HOLDER, 0);
	config.device_add("plane0", TEST_DEVICE, 0);
	config.device_add("plane1", TEST_DEVICE, 0);
}

// The root carries the system's ROM definition, as a driver device does.
class it_root : public devtest::test_device
{
public:
	it_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	const tiny_rom_entry *device_rom_region() const override { return system_rom; }
	void device_add_mconfig(machine_config &config) override
	{
		// Lets one root type serve both tests: test_system() leaves the creator null and gets
		// configure(), while the "itports" driver supplies configure_ports().
		if (mconfig().gamedrv().machine_creator)
			mconfig().gamedrv().machine_creator(config, *this);
		else
			configure(config, *this);
	}
};

} // anonymous namespace

const emu::detail::device_type_impl<it_root> IT_ROOT(&emu::detail::create_device<it_root>, typeid(it_root),
		"itsystem", "Integration Test System", __FILE__, device_feature::NONE, device_feature::NONE);

it_root::it_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, IT_ROOT, tag, owner, clock)
{
	record = false;
}

namespace {

const game_driver &test_system()
{
	// Static because callers receive a reference and keep using the driver after this function
	// returns.
	static const game_driver sys{ IT_ROOT, "0", "1991", "Test", nullptr, nullptr, nullptr, system_rom, nullptr, nullptr,
			machine_flags::NO_SOUND_HW, "itsystem" };
	return sys;
}

} // anonymous namespace

TEST(ConfiguredSystem, ConfiguresValidatesAndResolves)
{
	{
		// A scope of its own ends this capture and the checker before the machine is built.
		devtest::capture_output out;
		emu_options options;
		validity_checker checker(options, false, { &test_system() });
		checker.check_driver(test_system());
		EXPECT_EQ(checker.errors(), 0);
		EXPECT_EQ(checker.warnings(), 0);
		// Stricter than the two counters: output on any captured channel fails the test.
		EXPECT_EQ(out.messages, (std::vector<std::pair<osd_output_channel, std::string>>{}));
	}

	emu_options options;
	// Building the configuration runs it_root's device_add_mconfig(), so the full device tree
	// exists from here on.
	machine_config config(test_system(), options);
	device_t &root = config.root_device();
	auto *const holder = dynamic_cast<it_holder *>(root.subdevice("holder"));
	auto *const cpu = dynamic_cast<it_cpu *>(root.subdevice("cpu"));
	ASSERT_NE(holder, nullptr);
	ASSERT_NE(cpu, nullptr);
	ASSERT_NE(root.subdevice("exp:card"), nullptr);
	// configuration finished: nothing found during configuration is kept
	EXPECT_FALSE(holder->cpu.found());

	running_machine machine(config);
	// Every device needs its machine before findit() below, since the finders look up objects that
	// belong to it.
	for (device_t &dev : device_enumerator(root))
		dev.set_machine(machine);
	// Regions are allocated by hand with the sizes from system_rom; ":words" is 2 bytes wide to
	// suit a std::uint16_t finder.
	memory_region *const rgn = machine.memory().region_alloc(":rgn", 0x10, 1);
	machine.memory().region_alloc(":words", 0x20, 2);
	ioport_port *const buttons = machine.ioport().port_add(":holder:buttons");
	// Space 0 must exist before the holder's program finder is resolved.
	cpu->allocate<kiro_test::memory_test_space<1>>(machine.memory(), 0);

	devtest::capture_output out;
	// A null checker means a real resolve against the machine, not a validity pass.
	for (device_t &dev : device_enumerator(root))
		EXPECT_TRUE(dev.findit(nullptr)) << dev.tag();
	EXPECT_TRUE(out.messages.empty());

	EXPECT_EQ(holder->cpu.target(), cpu);
	EXPECT_EQ(holder->card.target(), root.subdevice("exp:card"));
	EXPECT_EQ(holder->region.target(), rgn);
	// Length counts elements: 0x20 bytes of 2-byte words give 0x10.
	EXPECT_EQ(holder->words.length(), 0x10U);
	// The finder, the creator and a lookup by full tag must all agree on one bank.
	EXPECT_EQ(holder->bank.target(), holder->bank_creator.target());
	EXPECT_EQ(holder->bank.target(), machine.memory().bank_find(":holder:bank"));
	EXPECT_EQ(holder->vram.target(), holder->vram_creator.target());
	EXPECT_EQ(holder->vram.bytes(), 0x200U);
	EXPECT_EQ(holder->buttons.target(), buttons);
	EXPECT_EQ(holder->program.target(), &static_cast<device_memory_interface &>(*cpu).space(0));
	EXPECT_EQ(holder->planes[0].target(), root.subdevice("plane0"));
	EXPECT_EQ(holder->planes[1].target(), root.subdevice("plane1"));
	EXPECT_TRUE(holder->cpu.resolved());
}

namespace {

// Puts the same port user in two places: as a slot option that is not the default, and as a plain
// device on the root.
void configure_ports(machine_config &config, device_t &)
{
	it_slot *const slot = static_cast<it_slot *>(config.device_add("exp", IT_SLOT, 0));
	slot->option_add("card", TEST_DEVICE);
	slot->option_add("portcard", IT_PORT_USER);
	slot->set_default_option("card");
	config.device_add("reader", IT_PORT_USER, 0);
}

} // anonymous namespace

TEST(ConfiguredSystem, PortsCountAsPresentWhileACardIsChecked)
{
	static const game_driver sys{ IT_ROOT, "0", "1991", "Test", &configure_ports, nullptr, nullptr, system_rom, nullptr, nullptr,
			machine_flags::NO_SOUND_HW, "itports" };
	devtest::capture_output out;
	emu_options options;
	validity_checker checker(options, false, { &sys });
	checker.check_driver(sys);
	// the card checked in the slot counts its port as present, the plain device not
	EXPECT_EQ(checker.errors(), 1);
	// Joins the error output so the searches below do not depend on how it was split into
	// messages.
	std::string report;
	for (const auto &msg : out.on(OSD_OUTPUT_CHANNEL_ERROR))
		report += msg;
	EXPECT_NE(report.find("'reader': Required I/O port ':reader:keys' not found\n"), std::string::npos) << report;
	// Together with the count of one, this shows that the only error belongs to the plain device
	// and not to the card.
	EXPECT_EQ(report.find("portcard"), std::string::npos) << report;
}
