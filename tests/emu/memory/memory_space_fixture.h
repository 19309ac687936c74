// A machine with one bus device and its test spaces, for the memory tests.
#ifndef KIRO_TESTS_EMU_MEMORY_SPACE_FIXTURE_H
#define KIRO_TESTS_EMU_MEMORY_SPACE_FIXTURE_H

#include "address_map_fixture.h"
#include "memory_test_space.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"

#include <memory>
#include <string>
#include <vector>

namespace kiro_test {

struct memory_rig
{
	// Space 0 of "maincpu": big-endian, the given widths, no map.
	explicit memory_rig(int datawidth = 16, int addrwidth = 24, address_map_constructor internal = address_map_constructor()) :
		memory_rig({ address_space_config("program", ENDIANNESS_BIG, std::uint8_t(datawidth), std::uint8_t(addrwidth), 0, std::move(internal)) })
	{
	}

	// Spaces 0, 1, ... of "maincpu" as given.
	explicit memory_rig(std::vector<address_space_config> configs) :
		cpu(t.add<devtest::bus_device>(t.root(), "maincpu"))
	{
		for (std::size_t i = 0; i < configs.size(); i++)
			cpu.space(int(i), std::move(configs[i]));
		cpu.finish();
		for (device_t &dev : device_enumerator(t.root()))
			dev.set_machine(machine);
	}

	template <int Width>
	std::unique_ptr<memory_test_space<Width>> space(int spacenum = 0)
	{
		return std::make_unique<memory_test_space<Width>>(machine.memory(), cpu, spacenum);
	}

	devtest::tree t;
	running_machine machine{ t.config };
	devtest::bus_device &cpu;
};

// The text of the fatal error body throws, or "" when it throws none.
template <typename F>
std::string fatal_text(F &&body)
{
	try
	{
		body();
	}
	catch (const emu_fatalerror &err)
	{
		return err.text();
	}
	return std::string();
}

} // namespace kiro_test

#endif // KIRO_TESTS_EMU_MEMORY_SPACE_FIXTURE_H
