/*
 * Builds a test machine whose host input devices are backed by plain integers. The constructor
 * passes its setup to the configuration callback through a file-level pointer and installs hooks
 * that run later: one adds keyboard, mouse and joystick items pointing into the values map, the
 * other runs the test's before_start ahead of the settings load. A test calls start(), writes
 * values through item(), runs frame(), then looks at ports and fields by tag.
 */
#include "input_machine.h"

#include "emu/emu_exception.h"
#include "emu/machine/device_delegate.h"
#include "emu/main.h"
#include "emu/video/video.h"

DEFINE_DEVICE_TYPE(INPUT_TEST_PORT_DEVICE, inputtest::port_device, "input_test_ports", "Input Test Ports")

namespace inputtest {

port_device::port_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, INPUT_TEST_PORT_DEVICE, tag, owner, clock)
{
}

INPUT_PORTS_START( slave_pointer )
	PORT_START("MOUSEX")
	PORT_BIT(0xffff, 0x0000, IPT_MOUSE_X) PORT_NAME("x") PORT_SENSITIVITY(100) PORT_KEYDELTA(2) PORT_CENTERDELTA(2)
	PORT_CHANGED_MEMBER(DEVICE_SELF, port_device, changed, 0)
	PORT_START("MOUSEY")
	PORT_BIT(0xffff, 0x0000, IPT_MOUSE_Y) PORT_NAME("y") PORT_SENSITIVITY(100) PORT_KEYDELTA(2) PORT_CENTERDELTA(2)
	PORT_CHANGED_MEMBER(DEVICE_SELF, port_device, changed, 0)
	PORT_START("MOUSEBTN")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1) PORT_NAME("Button 1") PORT_CODE(mousecode(0, ITEM_ID_BUTTON1))
	PORT_CHANGED_MEMBER(DEVICE_SELF, port_device, changed, 0)
	PORT_BIT(0x02, 0x00, IPT_BUTTON2) PORT_NAME("Button 2") PORT_CODE(mousecode(0, ITEM_ID_BUTTON2))
	PORT_CHANGED_MEMBER(DEVICE_SELF, port_device, changed, 0)
	PORT_BIT(0x04, 0x00, IPT_BUTTON3) PORT_NAME("Button 3") PORT_CODE(mousecode(0, ITEM_ID_BUTTON3))
	PORT_CHANGED_MEMBER(DEVICE_SELF, port_device, changed, 0)
	PORT_BIT(0xf8, 0x00, IPT_UNUSED)
INPUT_PORTS_END

namespace {

machine_setup *s_setup = nullptr;

// Reads s_setup because the callback is a plain function that cannot capture the setup. With no
// setup in place the machine gets the cpu alone.
void add_devices(machine_config &config, device_t &)
{
	config.device_add("cpu", FAKE_EXEC, 1'000'000);
	if (!s_setup)
		return;
	for (const auto &device : s_setup->devices)
		static_cast<port_device *>(config.device_add(device.first, INPUT_TEST_PORT_DEVICE, 0))->ports = device.second;
	if (s_setup->more)
		s_setup->more(config);
}

std::int32_t read_value(void *, void *item)
{
	return *static_cast<std::int32_t *>(item);
}

} // anonymous namespace

input_machine::input_machine(machine_setup setup) :
	before_start(std::move(setup.before_start))
{
	// The pointer refers to this constructor's own parameter, so the rig has to build its
	// configuration inside the make_unique call, before the pointer is cleared again.
	s_setup = &setup;
	auto options = [&setup] (emu_options &opts) {
		opts.set_int_value("mouse", 1);
		opts.set_int_value("joystick", 1);
		opts.set_int_value("lightgun", 1);
		if (setup.options)
			setup.options(opts);
	};
	rig = std::make_unique<savetest::machine_rig>(&add_devices, 0, setup.system, options);
	s_setup = nullptr;

	rig->osd.note = [this] (const char *what) {
		if (std::string(what) != "osd init")
			return;
		// the host's devices: two keyboards' worth of keys is not needed, one of each
		input_manager &input = rig->osd.inited->input();
		static const input_device_class classes[] = { DEVICE_CLASS_KEYBOARD, DEVICE_CLASS_MOUSE, DEVICE_CLASS_JOYSTICK };
		for (input_device_class devclass : classes)
		{
			input_device &device = input.device_class(devclass).add_device("host", "", nullptr);
			// Map nodes do not move on insertion, so the addresses given to add_item stay good
			// when item() adds further entries. Indexing also creates the value as 0, so items
			// start released or centred.
			auto &slots = values[{ int(devclass), 0 }];
			const int first = (devclass == DEVICE_CLASS_KEYBOARD) ? ITEM_ID_A : ITEM_ID_XAXIS;
			const int last = (devclass == DEVICE_CLASS_KEYBOARD) ? ITEM_ID_CANCEL : ITEM_ID_BUTTON8;
			for (int id = first; id <= last; ++id)
				device.add_item("item", input_item_id(id), &read_value, &slots[id]);
			if (devclass == DEVICE_CLASS_JOYSTICK)
				for (int id = ITEM_ID_HAT1UP; id <= ITEM_ID_HAT1RIGHT; ++id)
					device.add_item("hat", input_item_id(id), &read_value, &slots[id]);
		}
	};
	rig->manager->on_hook = [this] (const char *name, running_machine &) {
		// frames end at the video manager's own 60 Hz update
		if (std::string(name) == "before_load_settings" && before_start)
			before_start();
	};
}

input_machine::~input_machine()
{
	// Members are destroyed in reverse order of declaration, which would remove values before rig.
	// Resetting here ends the machine while the integers its items point to still exist.
	rig.reset();
}

bool input_machine::start()
{
	return rig->start();
}

void input_machine::frame()
{
	RLOOP = 1;
	rig->machine->retro_loop();
}

std::int32_t &input_machine::item(input_device_class devclass, input_item_id id, int device)
{
	return values[{ int(devclass), device }][int(id)];
}

port_device &input_machine::dev(const char *tag)
{
	return *static_cast<port_device *>(rig->t.root().subdevice(tag));
}

ioport_port &input_machine::port(const char *tag)
{
	ioport_port *const found = ioport().port(tag);
	if (!found)
		throw std::runtime_error(std::string("no port ") + tag);
	return *found;
}

ioport_field &input_machine::field(const char *tag, port_value_t mask)
{
	// The whole mask has to match: on MOUSEBTN, 0x02 finds Button 2 while 0x03 throws.
	for (ioport_field &f : port(tag).fields())
		if (f.mask() == mask)
			return f;
	throw std::runtime_error(std::string("no field in ") + tag);
}

} // namespace inputtest
