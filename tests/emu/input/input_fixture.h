// A machine that has not run with its input manager, and host devices
// whose items a test drives.
#ifndef KIRO_TESTS_EMU_INPUT_FIXTURE_H
#define KIRO_TESTS_EMU_INPUT_FIXTURE_H

#include "emu/machine/device_fixture.h"

#include "emu/input/input.h"
#include "emu/input/inputdev.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"

#include <deque>
#include <functional>
#include <memory>

namespace devtest {

inline std::int32_t read_slot(void *, void *item)
{
	return *static_cast<std::int32_t *>(item);
}

// A machine that has not run, its input manager, and host items whose
// values the test sets.
struct input_rig
{
	explicit input_rig(std::function<void (emu_options &)> setup = nullptr)
	{
		t.options.set_int_value("joystick", 1);
		t.options.set_int_value("mouse", 1);
		t.options.set_int_value("lightgun", 1);
		if (setup)
			setup(t.options);
		machine = std::make_unique<running_machine>(t.config);
		input = std::make_unique<input_manager>(*machine);
	}
	~input_rig() { input.reset(); }

	input_device &add(input_device_class devclass, const char *name = "dev", const char *id = "")
	{
		return input->device_class(devclass).add_device(name, id, nullptr);
	}

	std::int32_t &item(input_device &device, const char *name, input_item_id id, input_item_id *stored = nullptr)
	{
		std::int32_t &slot = slots.emplace_back(0);
		const input_item_id got = device.add_item(name, id, &read_slot, &slot);
		if (stored)
			*stored = got;
		return slot;
	}

	devtest::tree t;
	std::unique_ptr<running_machine> machine;
	std::unique_ptr<input_manager> input;
	std::deque<std::int32_t> slots;
};

} // namespace devtest

#endif // KIRO_TESTS_EMU_INPUT_FIXTURE_H
