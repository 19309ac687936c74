// The started machine the input fuzz targets share: the SLAVE's pointer
// ports, two emulated keyboards and an empty slot, with a scratch folder
// for configuration and input files.
#ifndef KIRO_FUZZ_INPUT_MACHINE_H
#define KIRO_FUZZ_INPUT_MACHINE_H

#include "emu/input/ioport.h"
#include "emu/machine/device.h"
#include "emu/machine/device_delegate.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/slot_interface.h"

#include "scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace inputfuzz {

// Builds and starts a small machine from a root device with a pointer device, two keyboards and a
// slot, then tests the state of its input ports. Constructing fuzz_machine fills the options,
// builds the configuration from the driver and runs the machine; callers look at `started` before
// they touch the ports. The classes come before the device types because the type macros name
// them, and the constructors come after because they pass those types to device_t. check_ports
// walks the live analog fields and aborts the process on a bad one, which the fuzzer then reports.
class pointer_device : public device_t
{
public:
	pointer_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	// Both axes and the first three buttons report here, so `last` is the new value of whichever
	// of them changed latest, with no record of which one it was.
	void mouse_update(ioport_field &, std::uint32_t, port_value_t, port_value_t newval) { last = newval; }
	port_value_t last = 0;

protected:
	ioport_constructor device_input_ports() const override;
	void device_start() override {}
};

class keyboard_device : public device_t
{
public:
	keyboard_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	ioport_constructor device_input_ports() const override;
	void device_start() override {}
};

class slot_device : public device_t, public device_slot_interface
{
public:
	slot_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
};

class fuzz_root : public device_t
{
public:
	fuzz_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_add_mconfig(machine_config &config) override;
	void device_start() override {}
};

} // namespace inputfuzz

DEFINE_DEVICE_TYPE(FUZZ_POINTER, inputfuzz::pointer_device, "fuzz_pointer", "Fuzz Pointer")
DEFINE_DEVICE_TYPE(FUZZ_KEYBOARD, inputfuzz::keyboard_device, "fuzz_keyboard", "Fuzz Keyboard")
DEFINE_DEVICE_TYPE(FUZZ_SLOT, inputfuzz::slot_device, "fuzz_slot", "Fuzz Slot")
DEFINE_DEVICE_TYPE(FUZZ_INPUT_ROOT, inputfuzz::fuzz_root, "fuzz_input_root", "Fuzz Root")

namespace inputfuzz {

// Each port splits its bits among its fields without overlap: in PADDLE the analog value takes
// 0xff, the toggle button 0x100 and the switch 0x600. The switch defaults to 0x200, which is "B".
INPUT_PORTS_START( fuzz_pointer )
	PORT_START("MOUSEX")
	PORT_BIT(0xffff, 0x0000, IPT_MOUSE_X) PORT_SENSITIVITY(100) PORT_KEYDELTA(2) PORT_CENTERDELTA(2)
	PORT_CHANGED_MEMBER(DEVICE_SELF, pointer_device, mouse_update, 0)
	PORT_START("MOUSEY")
	PORT_BIT(0xffff, 0x0000, IPT_MOUSE_Y) PORT_SENSITIVITY(100) PORT_KEYDELTA(2) PORT_CENTERDELTA(2)
	PORT_CHANGED_MEMBER(DEVICE_SELF, pointer_device, mouse_update, 0)
	PORT_START("MOUSEBTN")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1) PORT_NAME("Button 1") PORT_CHANGED_MEMBER(DEVICE_SELF, pointer_device, mouse_update, 0)
	PORT_BIT(0x02, 0x00, IPT_BUTTON2) PORT_NAME("Button 2") PORT_CHANGED_MEMBER(DEVICE_SELF, pointer_device, mouse_update, 0)
	PORT_BIT(0x04, 0x00, IPT_BUTTON3) PORT_NAME("Button 3") PORT_CHANGED_MEMBER(DEVICE_SELF, pointer_device, mouse_update, 0)
	PORT_BIT(0xf8, 0x00, IPT_UNUSED)
	PORT_START("PADDLE")
	PORT_BIT(0xff, 0x80, IPT_PADDLE) PORT_MINMAX(0, 0xff) PORT_SENSITIVITY(100)
	PORT_BIT(0x100, 0x000, IPT_BUTTON4) PORT_TOGGLE
	PORT_DIPNAME(0x600, 0x200, "Switch")
	PORT_DIPSETTING(0x000, "A")
	PORT_DIPSETTING(0x200, "B")
INPUT_PORTS_END

INPUT_PORTS_START( fuzz_keyboard )
	PORT_START("KEYS")
	PORT_BIT(0x01, 0x00, IPT_KEYBOARD) PORT_CHAR('a', 'A')
	PORT_BIT(0x02, 0x00, IPT_KEYPAD) PORT_CHAR('1')
INPUT_PORTS_END

inline pointer_device::pointer_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FUZZ_POINTER, tag, owner, clock)
{
}

inline ioport_constructor pointer_device::device_input_ports() const { return INPUT_PORTS_NAME(fuzz_pointer); }

inline keyboard_device::keyboard_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FUZZ_KEYBOARD, tag, owner, clock)
{
}

inline ioport_constructor keyboard_device::device_input_ports() const { return INPUT_PORTS_NAME(fuzz_keyboard); }

// device_t is the first base, so it is already constructed when device_slot_interface receives a
// reference to it.
inline slot_device::slot_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FUZZ_SLOT, tag, owner, clock),
	device_slot_interface(static_cast<device_t &>(*this))
{
	// This only offers a keyboard as the choice "card"; nothing here selects it.
	option_add("card", FUZZ_KEYBOARD);
}

inline fuzz_root::fuzz_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FUZZ_INPUT_ROOT, tag, owner, clock)
{
}

inline void fuzz_root::device_add_mconfig(machine_config &config)
{
	config.device_add("slave", FUZZ_POINTER, 0);
	// The two keyboards have the same type and the same ports, so only their tags tell them apart.
	config.device_add("kbd1", FUZZ_KEYBOARD, 0);
	config.device_add("kbd2", FUZZ_KEYBOARD, 0);
	config.device_add("slot", FUZZ_SLOT, 0);
}

// a machine started with the options the caller sets; false when the start failed
struct fuzz_machine
{
	// The body runs after every member initialiser, so `folder` already refers to the scratch path
	// when the directories are set.
	explicit fuzz_machine(const char *name, const std::function<void (emu_options &)> &setup = nullptr) :
		scratch(std::string("kiro_fuzz_") + name)
	{
		options.set_value("cfg_directory", (folder / "cfg").string());
		options.set_value("input_directory", folder.string());
		// The caller's setup comes after the defaults, so it can replace them, as the playback
		// target does with input_directory, and before the configuration is built from the
		// options.
		if (setup)
			setup(options);
		config = std::make_unique<machine_config>(driver, options);
		machine = std::make_unique<running_machine>(*config);
		// A nonzero result from run leaves the object complete but `started` false.
		started = machine->run(true) == 0;
	}

	// Declared ahead of `config`, which is constructed from it, so it is also destroyed later.
	game_driver driver{ FUZZ_INPUT_ROOT, "0", "1991", "Fuzz", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "fuzzsys" };
	// gone before its folder
	~fuzz_machine()
	{
		// The machine was constructed from *config and so is released first; the options and the
		// scratch folder are destroyed only once this body has ended.
		machine.reset();
		config.reset();
	}

	fuzzsupport::scratch_folder scratch;
	// Members are initialised in declaration order, so this reference has to stay below `scratch`.
	const std::filesystem::path &folder = scratch.path;
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
	bool started = false;
};

// every analog value stays inside what its field can show
inline void check_ports(running_machine &machine)
{
	for (auto &port : machine.ioport().ports())
	{
		// The result is dropped; the call makes the port compute its value from the current state
		// as well.
		port.second->read();
		for (auto &analog : port.second->live().analoglist)
		{
			// The raw accumulator is put through the field's settings first, so the range test
			// applies to the scaled value.
			const std::int32_t value = analog->apply_settings(analog->accum());
			// Taking the smaller and larger of the two limits keeps the test right when minval is
			// above maxval: limits of 255 and 0 still accept 0 to 255. Fields that wrap are
			// exempt.
			if (!analog->wraps() && (value < std::min(analog->minval(), analog->maxval()) || value > std::max(analog->minval(), analog->maxval())))
				std::abort();
			// This one applies to wrapping fields too.
			if (analog->sensitivity() == 0)
				std::abort();
		}
	}
}

} // namespace inputfuzz

#endif // KIRO_FUZZ_INPUT_MACHINE_H
