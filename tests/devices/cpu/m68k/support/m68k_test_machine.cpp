// The test machine of the 68070 core.
#include "devices/cpu/m68k/m68k_test_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace m68ktest {

int test_cpu::standard_irq_callback(int line)
{
	if (line < 0 || line > 7)
		bad_acks++;
	else
		acks[std::size_t(line)]++;
	return 0;
}

machine::machine()
{
	const m68k_bus16 bus{ this, &machine::read, &machine::write, &machine::window, 0xffffffff };
	cpu.configure_buses(bus, bus);
	cpu.device_start();
	cpu.device_reset();
}

void machine::load(const std::uint8_t *image, std::size_t size)
{
	std::fill(ram.begin(), ram.end(), 0);
	std::copy(image, image + std::min<std::size_t>(size, ram_size), ram.begin());
	cpu.device_reset();
}

void machine::signal_bus_error(std::uint32_t address, bool write)
{
	cpu.set_buserror_details(address, write ? 0 : 1, std::uint8_t(cpu.get_fc()));
	cpu.execute_set_input(m68000_base_device::M68K_LINE_BUSERROR, 1);
	cpu.execute_set_input(m68000_base_device::M68K_LINE_BUSERROR, 0);
}

std::uint16_t machine::read(void *object, std::uint32_t address, std::uint16_t mem_mask)
{
	auto &m = *static_cast<machine *>(object);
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
	for (const line_change &c : lines)
		if (c.before_slice == slices)
			cpu.execute_set_input(c.line, c.state);
	slices++;
	cpu.m_icount = cycles;
	cpu.execute_run();
	const std::int32_t used = cycles - cpu.m_icount;
	cycles_run += std::uint64_t(used > 0 ? used : 0);
	return used;
}

bool machine::run(std::uint64_t cap, std::int32_t cycles)
{
	const std::uint64_t start = cycles_run;
	while (!exited)
	{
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
		if (used <= 0)
			cycles_run += std::uint64_t(cycles);
	}
	return true;
}

} // namespace m68ktest
