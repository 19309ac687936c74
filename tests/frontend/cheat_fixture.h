// A test-only machine for the expression and cheat tests: a big-endian
// "maincpu" with 16-bit data, RAM at 0, a recording handler at 0x100000,
// a byte region and an odd-length word region.
#ifndef KIRO_TESTS_FRONTEND_CHEAT_FIXTURE_H
#define KIRO_TESTS_FRONTEND_CHEAT_FIXTURE_H

#include "emu/machine/machine.h"
#include "emu/memory/address_map.h"
#include "emu/memory/aspace.h"
#include "emu/memory/address_map_fixture.h"
#include "util/text/strformat.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cheattest {

// Logs accesses to its handler range as text, in order, so a test can compare exactly what reached
// the bus. Both spaces must be set up before finish() is called.
class test_cpu : public devtest::bus_device
{
public:
	test_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		bus_device(mconfig, tag, owner, clock)
	{
		space(0, address_space_config("program", ENDIANNESS_BIG, 16, 24, 0,
				address_map_constructor([this] (address_map &map) { program_map(map); }, "test_cpu::program_map")));
		space(1, address_space_config("data", ENDIANNESS_BIG, 16, 24, 0,
				address_map_constructor([] (address_map &map) { map(0x000000, 0x0000ff).ram(); }, "test_cpu::data_map")));
		finish();
	}

	std::uint16_t rec_r(offs_t offset, std::uint16_t mem_mask)
	{
		// Logged before the throw, so a failing read still leaves its line. Offset 2 with a full
		// mask and side effects enabled gives "r 2 FFFF se0".
		log.push_back(util::string_format("r %X %04X se%d", offset, mem_mask, int(machine().side_effects_disabled())));
		if (throw_on_read)
			throw std::runtime_error("bus fault");
		return 0xa55a;
	}
	void rec_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask)
	{
		log.push_back(util::string_format("w %X %04X %04X", offset, data, mem_mask));
	}

	bool memory_translate(int spacenum, int intention, offs_t &address) override
	{
		// A refused request is logged as well, and the address is never changed.
		translations.push_back(util::string_format("%d %d %X", spacenum, intention, address));
		return !refuse_translation;
	}

	std::vector<std::string> log;
	std::vector<std::string> translations;
	bool throw_on_read = false;
	bool refuse_translation = false;

private:
	void program_map(address_map &map)
	{
		map(0x000000, 0x00ffff).ram();
		map(0x100000, 0x1000ff).rw(&test_cpu::rec_r, "test_cpu::rec_r", &test_cpu::rec_w, "test_cpu::rec_w");
	}
};

// the machine with its memory started; regions ":bytes" (8 bytes) and
// ":words" (5 bytes, 16-bit big-endian) and the empty ":empty"
struct machine_rig
{
	explicit machine_rig(const std::function<void (emu_options &)> &setup = nullptr) :
		cpu(t.add<test_cpu>(t.root(), "maincpu"))
	{
		// Runs before the machine is built, so the machine starts with the changed options.
		if (setup)
			setup(t.options);
		machine = std::make_unique<running_machine>(t.config);
		machine->memory().initialize();
		bytes = machine->memory().region_alloc(":bytes", 8, 1, ENDIANNESS_LITTLE);
		for (int i = 0; i < 8; ++i)
			bytes->base()[i] = std::uint8_t(0x10 + i);
		// Holds 0x20 to 0x24: the big-endian words are 0x2021 and 0x2223, and the fifth byte has
		// no partner.
		words = machine->memory().region_alloc(":words", 5, 2, ENDIANNESS_BIG);
		for (int i = 0; i < 5; ++i)
			words->base()[i] = std::uint8_t(0x20 + i);
		machine->memory().region_alloc(":empty", 0, 1, ENDIANNESS_LITTLE);
	}

	// The cast selects the interface's one-argument space(), as the device class has a space() of
	// its own that takes a configuration.
	address_space &program() { return static_cast<device_memory_interface &>(cpu).space(0); }

	// Must stay first: cpu is created inside it, and the machine, which uses its configuration,
	// has to be destroyed before it.
	devtest::tree t;
	test_cpu &cpu;
	std::unique_ptr<running_machine> machine;
	// Both regions come from the machine's memory and are not freed here.
	memory_region *bytes = nullptr;
	memory_region *words = nullptr;
};

} // namespace cheattest

#endif // KIRO_TESTS_FRONTEND_CHEAT_FIXTURE_H
