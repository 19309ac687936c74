// The test machine of the 68070 core.
#include "devices/cpu/m68k/m68k_test_machine.h"

#include "emu/state/save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace m68ktest {

// The configuration's root: holds the core and does nothing itself.
class test_root : public device_t
{
public:
	test_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_add_mconfig(machine_config &config) override;
	void device_start() override {}
};

} // namespace m68ktest

DEFINE_DEVICE_TYPE(M68KTEST_CPU, m68ktest::test_cpu, "m68ktest_cpu", "68070 test core")
DEFINE_DEVICE_TYPE(M68KTEST_ROOT, m68ktest::test_root, "m68ktest", "68070 test machine")

namespace m68ktest {

test_cpu::test_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	scc68070_base_device(mconfig, tag, owner, clock, M68KTEST_CPU, address_map_constructor())
{
	// Hooks interrupt acknowledges so a test can count them per level through acks and bad_acks.
	set_irq_acknowledge_callback(*this, nullptr, &test_cpu::acknowledge, "m68ktest::test_cpu::acknowledge");
}

// Returns 0 for every line. A line outside 0 to 7 only raises bad_acks, so it can't index outside
// the level counters.
int test_cpu::acknowledge(device_t &, int line)
{
	if (line < 0 || line > 7)
		bad_acks++;
	else
		acks[std::size_t(line)]++;
	return 0;
}

test_root::test_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, M68KTEST_ROOT, tag, owner, clock)
{
}

void test_root::device_add_mconfig(machine_config &config)
{
	// The host constructor finds the core by this tag, so the two strings must stay the same.
	config.device_add("maincpu", M68KTEST_CPU, 15'000'000);
}

// Each step needs the one before it: config is built from driver, running from config, and the
// core is looked up in config's device tree.
host::host() :
	driver{ M68KTEST_ROOT, "0", "2026", "Test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "m68ktest" },
	config(driver, options),
	running(config),
	cpu(*config.root_device().subdevice<test_cpu>("maincpu"))
{
	cpu.set_machine(running);
	// As the machine's lifecycle does: the device's own steps around a state.
	running.save().register_presave(save_manager::save_prepost_delegate([this] { cpu.pre_save(); }, "m68ktest::host::pre_save"));
	running.save().register_postload(save_manager::save_prepost_delegate([this] { cpu.post_load(); }, "m68ktest::host::post_load"));
}

void test_cpu::note(const char *name, std::uint32_t a, std::uint32_t b)
{
	char text[64];
	// The text is cut at 63 characters. Both numbers are in hex without a prefix, so a name "x"
	// with 16 and 255 gives "x 10 ff".
	std::snprintf(text, sizeof(text), "%s %x %x", name, a, b);
	hook_calls.emplace_back(text);
}

machine::machine() : machine(std::function<void(test_cpu &)>())
{
}

// The configure function runs before the buses are set and the machine starts, so it sees a core
// that has not been reset yet.
machine::machine(const std::function<void(test_cpu &)> &configure)
{
	if (configure)
		configure(cpu);
	const m68k_bus16 bus{ this, &machine::read, &machine::write, &machine::window, 0xffffffff };
	cpu.configure_buses(bus, bus);
	h.start();
	cpu.reset();
}

// Clears all of RAM first, so nothing of a longer earlier image remains, and drops what exceeds
// ram_size. Only RAM and the core start over: exited, the log and the cycle count keep their
// values.
void machine::load(const std::uint8_t *image, std::size_t size)
{
	std::fill(ram.begin(), ram.end(), 0);
	std::copy(image, image + std::min<std::size_t>(size, ram_size), ram.begin());
	cpu.reset();
}

void machine::signal_bus_error(std::uint32_t address, bool write)
{
	// The details are set before the line is pulsed, so they are in place when the core sees the
	// error. The second argument is 1 for a read and 0 for a write.
	cpu.set_buserror_details(address, write ? 0 : 1, std::uint8_t(cpu.get_fc()));
	cpu.execute_set_input(m68000_base_device::M68K_LINE_BUSERROR, 1);
	cpu.execute_set_input(m68000_base_device::M68K_LINE_BUSERROR, 0);
}

std::uint16_t machine::read(void *object, std::uint32_t address, std::uint16_t mem_mask)
{
	auto &m = *static_cast<machine *>(object);
	// 0xffff is what an address outside every range reads as. The hook sees this value too,
	// because it runs before the lookup, while the log entry gets the final data.
	bus_access a{ address, mem_mask, false, 0xffff, m.cpu.get_fc() };
	if (m.on_access)
		m.on_access(a);
	if (address < ram_size)
		a.data = m.word(address);
	else if (address - mailbox < 16)
		a.data = 0;
	else if (address - buserror_base < buserror_size)
		m.signal_bus_error(address, false);
	if (m.logging)
		m.log.push_back(a);
	return a.data;
}

void machine::write(void *object, std::uint32_t address, std::uint16_t data, std::uint16_t mem_mask)
{
	auto &m = *static_cast<machine *>(object);
	const bus_access a{ address, mem_mask, true, data, m.cpu.get_fc() };
	if (m.on_access)
		m.on_access(a);
	if (m.logging)
		m.log.push_back(a);
	if (address < ram_size)
	{
		// The high byte goes to the lower address. Data 0x1234 with mask 0x00ff stores 0x34 at
		// address + 1 and leaves the byte at address alone.
		if (mem_mask & 0xff00)
			m.ram[address] = std::uint8_t(data >> 8);
		if (mem_mask & 0x00ff)
			m.ram[address + 1] = std::uint8_t(data);
	}
	else if (address - mailbox < 16)
	{
		switch (address - mailbox)
		{
		case 0:
			m.exited = true;
			m.exit_code = data;
			if (m.stop_at_exit && m.cpu.m_icount > 0)
			{
				// Zeroing the count ends the slice early, but run_slice then takes the whole slice
				// as used. The remainder is kept so that slice() can subtract it: 1000 cycles with
				// 300 left count as 700.
				m.exit_unused = m.cpu.m_icount;
				m.cpu.m_icount = 0;
			}
			break;
		case 2: m.checkpoints.push_back(data); break;
		case 4: m.failures.push_back(data); break;
		default: break;
		}
	}
	else if (address - buserror_base < buserror_size)
		m.signal_bus_error(address, true);
}

bool machine::window(void *object, std::uint32_t address, m68k_fetch_window &w)
{
	auto &m = *static_cast<machine *>(object);
	// With an access hook every word must reach the handlers.
	if (address >= ram_size || m.on_access || m.logging)
		return false;
	w.start = 0;
	w.size = ram_size;
	w.base = m.ram.data();
	return true;
}

std::int32_t machine::slice(std::int32_t cycles)
{
	// Slices are numbered from 0 over the machine's life, not per run, and a change is applied
	// just before its slice executes.
	for (const line_change &c : lines)
		if (c.before_slice == slices)
			cpu.execute_set_input(c.line, c.state);
	slices++;
	exit_unused = 0;
	const std::int32_t used = run_slice(cpu, cycles, cycles_run) - exit_unused;
	cycles_run -= std::uint64_t(exit_unused);
	return used;
}

bool machine::run(std::uint64_t cap, std::int32_t cycles)
{
	return run_to_exit(cpu, exited, cycles_run, cap, cycles, [this](std::int32_t c) { return slice(c); });
}

std::int32_t run_slice(test_cpu &cpu, std::int32_t cycles, std::uint64_t &cycles_run)
{
	cpu.m_icount = cycles;
	cpu.execute_run();
	// The core may overshoot and leave the count negative: a slice of 1000 that ends at -4 used
	// 1004.
	const std::int32_t used = cycles - cpu.m_icount;
	cycles_run += std::uint64_t(used > 0 ? used : 0);
	return used;
}

bool run_to_exit(test_cpu &cpu, const bool &exited, std::uint64_t &cycles_run, std::uint64_t cap, std::int32_t cycles,
		const std::function<std::int32_t(std::int32_t)> &slice)
{
	const std::uint64_t start = cycles_run;
	while (!exited)
	{
		// The cap counts from this call's start and is tested between slices only, so a run can
		// pass it by part of a slice.
		if (cycles_run - start >= cap)
		{
			char text[96];
			std::snprintf(text, sizeof(text), "no exit write within %llu cycles: PC %08x SR %04x",
				static_cast<unsigned long long>(cap), cpu.m_pc, cpu.sr_value());
			ADD_FAILURE() << text;
			return false;
		}
		// A stopped or halted core consumes its slices, which counts too.
		const std::int32_t used = slice(cycles);
		// A slice that used nothing is charged in full, so the cap is still reached: with a cap of
		// 10000 and slices of 1000, ten such slices end the run. This needs cycles to be positive.
		if (used <= 0)
			cycles_run += std::uint64_t(cycles);
	}
	return true;
}

} // namespace m68ktest
