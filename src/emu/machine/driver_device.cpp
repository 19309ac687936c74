// The driver device.
#include "emu/machine/driver_device.h"

#include "emu/emu_exception.h"
#include "emu/machine/execute_interface.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/video/tilemap.h"

#include <algorithm>

namespace {

// The default lookup of build_searchpath(). A negative index means the name is not in the table,
// and the null returned for it is what ends the walk up the parents.
const game_driver *table_lookup(const char *name)
{
	const int index = driver_list::find(name);
	return (index >= 0) ? &driver_list::driver(std::size_t(index)) : nullptr;
}

} // anonymous namespace

// The search path is built once here, so a loop among the parents makes the construction itself
// throw.
driver_device::driver_device(const machine_config &mconfig, device_type type, const char *tag) :
	device_t(mconfig, type, tag, nullptr, 0),
	m_system(mconfig.gamedrv()),
	m_searchpath(build_searchpath(mconfig.gamedrv())),
	m_flip_screen_x(0),
	m_flip_screen_y(0)
{
}

driver_device::~driver_device() = default;

// Walks from the system to its oldest ancestor, nearest first. With a system "c" whose parent is
// "p", and "p" having the parent "0", the result is "c", "p".
std::vector<std::string> driver_device::build_searchpath(const game_driver &system, record_lookup lookup)
{
	if (!lookup)
		lookup = &table_lookup;
	std::vector<std::string> result{ system.name };
	std::vector<const game_driver *> seen{ &system };
	// a parent of "0" ends the chain: no system has that name
	for (const game_driver *parent = lookup(system.parent); parent; parent = lookup(parent->parent))
	{
		// Records are compared by address. The system itself is in the list from the start, so a
		// record that names itself as parent is caught on the first step; without the test a loop
		// would grow both lists without end.
		if (std::find(seen.begin(), seen.end(), parent) != seen.end())
			throw emu_fatalerror("driver_device(%s): parent/clone relationships form a loop", system.name);
		seen.push_back(parent);
		result.emplace_back(parent->name);
	}
	return result;
}

// The cast is unchecked, so the device passed in must be a driver_device. A later call for the
// same type replaces the earlier delegate.
void driver_device::static_set_callback(device_t &device, callback_type type, driver_callback_delegate callback)
{
	static_cast<driver_device &>(device).set_callback(type, std::move(callback));
}

void driver_device::empty_init(device_t &device)
{
	static_cast<driver_device &>(device).driver_init();
}

const tiny_rom_entry *driver_device::device_rom_region() const
{
	return m_system.rom;
}

void driver_device::device_add_mconfig(machine_config &config)
{
	// the system's configuration is for its own state class: a system's
	// state added under another system (a listing of device types) gets none
	if (m_system.machine_creator && &type() == &m_system.type)
		m_system.machine_creator(config, *this);
}

ioport_constructor driver_device::device_input_ports() const
{
	return m_system.ipt;
}

// The check of the other devices comes before any hook, so when the exception leaves, nothing of
// the driver has been started. After it the record's own init function runs first, then the images
// are set up, then the start hooks run.
void driver_device::device_start()
{
	// the driver device starts after every other device
	for (device_t &device : device_enumerator(*this))
		if (&device != this && !device.started())
			throw device_missing_dependencies();

	if (m_system.driver_init)
		m_system.driver_init(*this);

	// a machine started by hand has no image manager
	if (machine().has_image())
		machine().image().postdevice_init();

	// A delegate set for machine or video start replaces the virtual method and does not run in
	// addition to it. driver_start() and sound_start() have no such delegate and run in every
	// case.
	driver_start();
	if (!m_callbacks[CB_MACHINE_START].isnull())
		m_callbacks[CB_MACHINE_START]();
	else
		machine_start();
	sound_start();
	if (!m_callbacks[CB_VIDEO_START].isnull())
		m_callbacks[CB_VIDEO_START]();
	else
		video_start();

	save_item(NAME(m_flip_screen_x));
	save_item(NAME(m_flip_screen_y));
}

// Mirrors the order of device_start(): driver, machine, sound, video, again with a delegate taking
// the place of the machine or video method.
void driver_device::device_reset_after_children()
{
	driver_reset();
	if (!m_callbacks[CB_MACHINE_RESET].isnull())
		m_callbacks[CB_MACHINE_RESET]();
	else
		machine_reset();
	sound_reset();
	if (!m_callbacks[CB_VIDEO_RESET].isnull())
		m_callbacks[CB_VIDEO_RESET]();
	else
		video_reset();
}

std::string driver_device::auto_slot_name() const
{
	return "auto";
}

std::string driver_device::earlier_auto_slot_name() const
{
	return std::string();
}

std::string driver_device::nvram_suffix() const
{
	return std::string();
}

// Empty defaults, so a state class overrides just the steps it needs while device_start() and
// device_reset_after_children() can call them without a test.
void driver_device::driver_init() {}
void driver_device::driver_start() {}
void driver_device::machine_start() {}
void driver_device::sound_start() {}
void driver_device::video_start() {}
void driver_device::driver_reset() {}
void driver_device::machine_reset() {}
void driver_device::sound_reset() {}
void driver_device::video_reset() {}

// These helpers need a device with an execute interface. The hold and assert forms of a line
// differ only in the state they pass, and none of them passes a clearing state, so lowering an
// asserted line is up to other code.
void driver_device::nmi_line_pulse(device_t &device) { device.execute().pulse_input_line(INPUT_LINE_NMI, attotime::zero); }
void driver_device::nmi_line_assert(device_t &device) { device.execute().set_input_line(INPUT_LINE_NMI, ASSERT_LINE); }
void driver_device::irq0_line_hold(device_t &device) { device.execute().set_input_line(0, HOLD_LINE); }
void driver_device::irq0_line_assert(device_t &device) { device.execute().set_input_line(0, ASSERT_LINE); }
void driver_device::irq1_line_hold(device_t &device) { device.execute().set_input_line(1, HOLD_LINE); }
void driver_device::irq1_line_assert(device_t &device) { device.execute().set_input_line(1, ASSERT_LINE); }
void driver_device::irq2_line_hold(device_t &device) { device.execute().set_input_line(2, HOLD_LINE); }
void driver_device::irq2_line_assert(device_t &device) { device.execute().set_input_line(2, ASSERT_LINE); }
void driver_device::irq3_line_hold(device_t &device) { device.execute().set_input_line(3, HOLD_LINE); }
void driver_device::irq3_line_assert(device_t &device) { device.execute().set_input_line(3, ASSERT_LINE); }
void driver_device::irq4_line_hold(device_t &device) { device.execute().set_input_line(4, HOLD_LINE); }
void driver_device::irq4_line_assert(device_t &device) { device.execute().set_input_line(4, ASSERT_LINE); }
void driver_device::irq5_line_hold(device_t &device) { device.execute().set_input_line(5, HOLD_LINE); }
void driver_device::irq5_line_assert(device_t &device) { device.execute().set_input_line(5, ASSERT_LINE); }
void driver_device::irq6_line_hold(device_t &device) { device.execute().set_input_line(6, HOLD_LINE); }
void driver_device::irq6_line_assert(device_t &device) { device.execute().set_input_line(6, ASSERT_LINE); }
void driver_device::irq7_line_hold(device_t &device) { device.execute().set_input_line(7, HOLD_LINE); }
void driver_device::irq7_line_assert(device_t &device) { device.execute().set_input_line(7, ASSERT_LINE); }

// Any nonzero value becomes 0xff. Both axes are tested because they can also be set one at a time:
// with x at 0xff and y at 0, setting 1 still finds y different, stores 0xff in both and updates
// the tilemaps once.
void driver_device::flip_screen_set(std::uint32_t on)
{
	const std::uint8_t value = on ? 0xff : 0;
	if (m_flip_screen_x != value || m_flip_screen_y != value)
	{
		m_flip_screen_x = m_flip_screen_y = value;
		updateflip();
	}
}

void driver_device::flip_screen_x_set(std::uint32_t on)
{
	const std::uint8_t value = on ? 0xff : 0;
	if (m_flip_screen_x != value)
	{
		m_flip_screen_x = value;
		updateflip();
	}
}

void driver_device::flip_screen_y_set(std::uint32_t on)
{
	const std::uint8_t value = on ? 0xff : 0;
	if (m_flip_screen_y != value)
	{
		m_flip_screen_y = value;
		updateflip();
	}
}

void driver_device::updateflip()
{
	// Bit 0 carries the x flip and bit 1 the y flip: x alone gives 1, y alone 2, both 3.
	machine().tilemap().set_flip_all((m_flip_screen_x ? 0x1 : 0) | (m_flip_screen_y ? 0x2 : 0));
}
