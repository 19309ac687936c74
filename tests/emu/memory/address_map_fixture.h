// Devices with address spaces for the map, import and validity tests.
#ifndef KIRO_TESTS_EMU_ADDRESS_MAP_FIXTURE_H
#define KIRO_TESTS_EMU_ADDRESS_MAP_FIXTURE_H

#include "emu/machine/device_fixture.h"

#include "emu/machine/object_finder.h"
#include "emu/memory/address_map.h"
#include "emu/memory/memory_interface.h"

#include <array>
#include <functional>

namespace devtest {

// Gives the map tests devices with memory spaces: a test declares spaces on a bus_device with
// space(), calls finish() to complete the configuration, and then builds maps against it. The read
// methods only echo the offset and the write methods ignore their data, as the tests look at how
// entries are recorded.
class bus_device : public test_device, public device_memory_interface
{
public:
	bus_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		test_device(mconfig, tag, owner, clock), device_memory_interface(static_cast<device_t &>(*this))
	{
		record = false;
	}

	// Declares a space; call finish() once all are declared.
	void space(int num, address_space_config config)
	{
		// num must be 0 to 3, the size of both arrays; declaring a slot again replaces its config.
		configs[num] = std::move(config);
		present[num] = true;
	}
	void finish() { config_complete(); }

	std::uint16_t read16(offs_t offset) { return std::uint16_t(offset); }
	void write16(offs_t offset, std::uint16_t data) { (void)offset; (void)data; }
	std::uint8_t read8(offs_t offset) { return std::uint8_t(offset); }
	void write8(offs_t offset, std::uint8_t data) { (void)offset; (void)data; }
	void regs(address_map &map) { map(0x00, 0x03).r(&bus_device::read8, "bus_device::read8"); }

	std::array<address_space_config, 4> configs;
	std::array<bool, 4> present{};

protected:
	space_config_vector memory_space_config() const override
	{
		// Lists the declared slots in rising order. The entries point into configs, so the device
		// must outlive whoever uses them.
		space_config_vector result;
		for (int i = 0; i < 4; ++i)
			if (present[i])
				result.emplace_back(i, &configs[i]);
		return result;
	}
};

// A device of another class, for the wrong-class checks.
class plain_device : public test_device
{
public:
	using test_device::test_device;
	std::uint8_t read8(offs_t offset) { return std::uint8_t(offset); }
};

class plain_finder : public finder_base
{
public:
	plain_finder(device_t &base, const char *tag) : finder_base(base, tag) {}
	// Reports success without looking anything up; the map entries resolve the tag themselves.
	bool findit(const validity_checker *) override { return true; }
	void end_configuration() override {}
};

inline address_map_constructor map_of(std::function<void (address_map &)> func, const char *name = "test_map")
{
	return address_map_constructor(std::move(func), name);
}

} // namespace devtest

#endif // KIRO_TESTS_EMU_ADDRESS_MAP_FIXTURE_H
