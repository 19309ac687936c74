// A machine started through run() whose devices describe input ports, with
// host keyboard, mouse and joystick items the test drives, and frames run
// through the machine's own loop (60 Hz, the video manager's frames
// without screen).
#ifndef KIRO_TESTS_EMU_INPUT_INPUT_MACHINE_H
#define KIRO_TESTS_EMU_INPUT_INPUT_MACHINE_H

#include "emu/state/save_machine_fixture.h"

#include "emu/input/input.h"
#include "emu/input/inputdev.h"
#include "emu/input/ioport.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace inputtest {

// A device with the ports a test gives it; its callbacks record.
class port_device : public devtest::test_device
{
public:
	port_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	struct change
	{
		std::string field;
		std::uint32_t param;
		port_value_t oldval;
		port_value_t newval;
		bool operator==(const change &) const = default;
	};

	void changed(ioport_field &field, std::uint32_t param, port_value_t oldval, port_value_t newval)
	{
		changes.push_back({ field.specific_name() ? field.specific_name() : "", param, oldval, newval });
	}
	port_value_t custom() { ++custom_reads; return custom_value; }
	float crossmap(float v) { ++crossmap_calls; return v * v; }

	ioport_constructor ports = nullptr;
	std::function<void (port_device &)> on_start;
	std::vector<change> changes;
	port_value_t custom_value = 0;
	int custom_reads = 0;
	int crossmap_calls = 0;

protected:
	ioport_constructor device_input_ports() const override { return ports; }
	void device_start() override { if (on_start) on_start(*this); }
};

// The pointer ports of the CD-i's SLAVE controller, reporting to the device.
INPUT_PORTS_EXTERN(slave_pointer);

// One host device item a test sets.
struct host_item
{
	input_device_class devclass;
	int device;
	input_item_id id;
};

struct machine_setup
{
	// device tag and its ports, added under the root in this order
	std::vector<std::pair<const char *, ioport_constructor>> devices;
	std::function<void (emu_options &)> options;
	// before the files are read, to place configuration files
	std::function<void ()> before_start;
	const char *system = "inputtest";
	// more devices under the root
	std::function<void (machine_config &)> more;
};

// The SLAVE pointer ports on device "slave".
inline machine_setup slave_setup(std::function<void (emu_options &)> options = nullptr, const char *system = "inputtest")
{
	machine_setup setup;
	setup.devices = { { "slave", INPUT_PORTS_NAME(slave_pointer) } };
	setup.options = std::move(options);
	setup.system = system;
	return setup;
}

struct input_machine
{
	explicit input_machine(machine_setup setup);
	~input_machine();

	// false when the start failed
	bool start();
	// one frame through the machine's loop
	void frame();
	void frames(int count) { for (int i = 0; i < count; ++i) frame(); }

	std::int32_t &item(input_device_class devclass, input_item_id id, int device = 0);
	void press(input_item_id key, bool down = true) { item(DEVICE_CLASS_KEYBOARD, key) = down ? 1 : 0; }

	port_device &dev(const char *tag = "dev");
	ioport_port &port(const char *tag);
	ioport_field &field(const char *port, port_value_t mask);
	ioport_manager &ioport() { return rig->machine->ioport(); }
	running_machine &machine() { return *rig->machine; }
	mtest::test_ui &ui() { return *rig->manager->ui; }
	std::vector<std::string> popups() const { return rig->popups(); }

	savetest::scratch_dir dir;
	std::unique_ptr<savetest::machine_rig> rig;
	std::map<std::pair<int, int>, std::map<int, std::int32_t>> values;
	std::function<void ()> before_start;
};

} // namespace inputtest

extern const emu::detail::device_type_impl<inputtest::port_device> INPUT_TEST_PORT_DEVICE;

#endif // KIRO_TESTS_EMU_INPUT_INPUT_MACHINE_H
