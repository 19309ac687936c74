/*
 * Registers the menu tests' device types and keeps the two values that calls share, the pending
 * device setup and the fake time.
 */
#include "menu_fixture.h"

DEFINE_DEVICE_TYPE(MENU_TEST_SOUND_CPU, menutest::sound_cpu, "menu_sound_cpu", "Sounding CPU")
DEFINE_DEVICE_TYPE(MENU_TEST_SOUND_CHIP, menutest::sound_chip, "menu_sound_chip", "Sound Chip")
DEFINE_DEVICE_TYPE(MENU_TEST_PORTS, menutest::port_holder, "menu_ports", "Port Holder")

namespace menutest {

sound_cpu::sound_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, MENU_TEST_SOUND_CPU, tag, owner, clock),
	device_execute_interface(mconfig, *this),
	device_sound_interface(mconfig, *this)
{
}

port_holder::port_holder(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, MENU_TEST_PORTS, tag, owner, clock)
{
	record = false;
}

sound_chip::sound_chip(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, MENU_TEST_SOUND_CHIP, tag, owner, clock),
	device_sound_interface(mconfig, *this)
{
}

// menu_rig fills this before it builds its machine rig and empties it afterwards, so one rig's
// devices do not reach the next.
device_setup &next_devices()
{
	static device_setup setup;
	return setup;
}

void add_next_devices(machine_config &config, device_t &)
{
	// Calling an empty std::function would throw, so no setup means no devices.
	if (next_devices())
		next_devices()(config);
}

// Starts at 1, and each frame moves it on through the returned reference.
std::uint64_t &fake_now()
{
	static std::uint64_t now = 1;
	return now;
}

} // namespace menutest
