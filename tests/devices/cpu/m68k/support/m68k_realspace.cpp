// The real-space machine of the 68070 core's tests and benchmark.
#include "devices/cpu/m68k/m68k_realspace.h"

#include <gtest/gtest.h>

#include "emu/machine/schedule.h"

#include <algorithm>
#include <string>
#include <utility>

namespace m68ktest {

namespace {

// The mailbox: exit, checkpoint and failure writes; reads give 0.
class mailbox_read final : public handler_entry_read<1, 0>
{
public:
	using handler_entry_read<1, 0>::handler_entry_read;
	std::uint16_t read(bus_addr_t, std::uint16_t) const override { return 0; }
	std::pair<std::uint16_t, std::uint16_t> read_flags(bus_addr_t, std::uint16_t) const override { return { 0, 0 }; }
	std::string name() const override { return "mailbox"; }
};

// Bus handlers have const write methods, so whatever a write records is kept in the machine
// through the reference.
class mailbox_write final : public handler_entry_write<1, 0>
{
public:
	mailbox_write(address_space *space, realspace_machine &m) : handler_entry_write<1, 0>(space, 0), m_machine(m) {}
	void write(bus_addr_t offset, std::uint16_t data, std::uint16_t) const override
	{
		// The mailbox base has its low four bits clear and the range is 16 bytes, so the low
		// nibble is the register offset.
		switch (offset & 0xf)
		{
		case 0:
			m_machine.exited = true;
			m_machine.exit_code = data;
			// Taken before the count may be zeroed below, so it shows what was really left at the
			// exit write.
			m_machine.exit_icount = m_machine.cpu.m_icount;
			m_machine.exit_rom_words = m_machine.rom_words;
			// Wait states can already have brought the count to 0 or below, and then there is
			// nothing left to take.
			if (m_machine.stop_at_exit && m_machine.cpu.m_icount > 0)
			{
				// slice() takes this amount off again. If 30 of 100 cycles are left and run_slice
				// reports 100, the slice counts as 70.
				m_machine.exit_unused = m_machine.cpu.m_icount;
				m_machine.cpu.m_icount = 0;
			}
			break;
		case 2: m_machine.checkpoints.push_back(data); break;
		case 4: m_machine.failures.push_back(data); break;
		default: break;
		}
	}
	std::uint16_t write_flags(bus_addr_t offset, std::uint16_t data, std::uint16_t mask) const override
	{
		write(offset, data, mask);
		return 0;
	}
	std::string name() const override { return "mailbox"; }

private:
	realspace_machine &m_machine;
};

// The bus-error region: every access reports its details and pulses the
// bus-error line, as a board's decoder does.
void signal_bus_error(realspace_machine &m, bus_addr_t address, bool write)
{
	m.bus_errors++;
	// The details are set before the line is raised, so that they describe this access when the
	// line change is handled. The second argument is 1 for a read and 0 for a write.
	m.cpu.set_buserror_details(address, write ? 0 : 1, std::uint8_t(m.cpu.get_fc()));
	if (m.queued_lines)
	{
		// Two queued changes: a zero-width pulse on one line is refused.
		m.cpu.set_input_line(m68000_base_device::M68K_LINE_BUSERROR, ASSERT_LINE);
		m.cpu.set_input_line(m68000_base_device::M68K_LINE_BUSERROR, CLEAR_LINE);
		return;
	}
	m.cpu.execute_set_input(m68000_base_device::M68K_LINE_BUSERROR, 1);
	m.cpu.execute_set_input(m68000_base_device::M68K_LINE_BUSERROR, 0);
}

class buserror_read final : public handler_entry_read<1, 0>
{
public:
	buserror_read(address_space *space, realspace_machine &m) : handler_entry_read<1, 0>(space, 0), m_machine(m) {}
	std::uint16_t read(bus_addr_t offset, std::uint16_t) const override
	{
		signal_bus_error(m_machine, offset, false);
		// The access still completes on the bus side, with all ones as its data.
		return 0xffff;
	}
	std::pair<std::uint16_t, std::uint16_t> read_flags(bus_addr_t offset, std::uint16_t mask) const override { return { read(offset, mask), 0 }; }
	std::string name() const override { return "buserror"; }

private:
	realspace_machine &m_machine;
};

class buserror_write final : public handler_entry_write<1, 0>
{
public:
	buserror_write(address_space *space, realspace_machine &m) : handler_entry_write<1, 0>(space, 0), m_machine(m) {}
	void write(bus_addr_t offset, std::uint16_t, std::uint16_t) const override { signal_bus_error(m_machine, offset, true); }
	std::uint16_t write_flags(bus_addr_t offset, std::uint16_t data, std::uint16_t mask) const override
	{
		write(offset, data, mask);
		return 0;
	}
	std::string name() const override { return "buserror"; }

private:
	realspace_machine &m_machine;
};

} // namespace

// Order matters: both spaces and their handlers are in place before the core starts, and the reset
// comes last because it needs vectors that can be read.
realspace_machine::realspace_machine()
{
	const int bits = cpu.space_config(0)->addr_width();
	program = &cpu.allocate<space16>(h.running.memory(), 0, bits);
	cpu_space = &cpu.allocate<space16>(h.running.memory(), 4, cpu.space_config(4)->addr_width());
	// The space is given the vector's own storage, so `ram` must not be resized afterwards; load()
	// refills it in place.
	program->install_ram_generic(0, ram_size - 1, 0, 0, READWRITE, ram.data());
	program->root_read()->populate(mailbox, mailbox + 15, 0, new mailbox_read(program, 0));
	program->root_write()->populate(mailbox, mailbox + 15, 0, new mailbox_write(program, *this));
	program->root_read()->populate(buserror_base, buserror_base + buserror_size - 1, 0, new buserror_read(program, *this));
	program->root_write()->populate(buserror_base, buserror_base + buserror_size - 1, 0, new buserror_write(program, *this));
	// The core's default CPU-space map: the autovector bytes at the top.
	cpu_space->prepare_map();
	cpu_space->populate_from_map();
	h.start();
	cpu.reset();
}

// Replaces the contents of RAM and resets the core. Results of an earlier run, such as `exited`,
// the checkpoints and the counters, are left as they are.
void realspace_machine::load(const std::uint8_t *image, std::size_t size)
{
	std::fill(ram.begin(), ram.end(), 0);
	// An image longer than RAM is cut off at 0x10000 bytes.
	size = std::min<std::size_t>(size, ram_size);
	for (std::size_t i = 0; i < size; i++)
	{
		std::uint16_t &w = ram[i >> 1];
		// Even bytes go to the high half, so 0x12, 0x34 become 0x1234 on any host. An odd-sized
		// image leaves its last low byte 0.
		w = (i & 1) ? std::uint16_t((w & 0xff00) | image[i]) : std::uint16_t((w & 0x00ff) | (image[i] << 8));
	}
	// Must follow the copy, since a 68000-family reset loads its stack pointer and PC from the
	// vectors at address 0.
	cpu.reset();
}

void realspace_machine::map_waitstate_rom(std::uint32_t start, std::uint32_t end, int wait, std::vector<std::uint16_t> words)
{
	rom = std::move(words);
	rom_start = start;
	rom_wait = wait;
	read16o_delegate r(cpu);
	r.set([this](offs_t offset) { return rom_r(offset); }, "m68ktest::realspace_machine::rom_r");
	program->install_read_handler(start, end, 0, 0, 0, r);
}

void realspace_machine::declare_rom_fetch_block()
{
	// Describes the ROM set up by map_waitstate_rom(), which must have run first. The size is in
	// bytes, so 0x800 words give 0x1000. The wait is passed by address.
	cpu.set_charged_fetch_block(rom_start, std::uint32_t(2 * rom.size()), rom.data(), "m68ktest::realspace_machine::rom_r", &rom_wait);
}

std::uint16_t realspace_machine::rom_r(offs_t offset)
{
	// Counts and charges each word read through this handler, past the end of the ROM as well.
	// With 1 cycle left and a wait of 3, the count becomes -2, or 0 when
	// `rom_charge_stops_at_zero` is set.
	rom_words++;
	// Not clamped at 0 as the board's charge is, unless asked: the 1-cycle
	// slices that count instructions then add up to the same cycles as one
	// long slice.
	if (!rom_charge_stops_at_zero)
		cpu.m_icount -= rom_wait;
	else if (rom_wait > 0)
		cpu.m_icount = rom_wait > cpu.m_icount ? 0 : cpu.m_icount - rom_wait;
	// The offset counts words, not bytes; past the supplied words the range reads as all ones.
	return offset < rom.size() ? rom[offset] : 0xffff;
}

// Slices are run directly on the core, so line changes queued with set_input_line() need this call
// to be delivered through the scheduler's timers.
void realspace_machine::apply_queued_lines()
{
	h.running.scheduler().execute_timers();
}

std::int32_t realspace_machine::slice(std::int32_t cycles)
{
	slices++;
	// Cleared for each slice, so that cycles given up in an earlier exit are not subtracted twice.
	exit_unused = 0;
	const std::int32_t used = run_slice(cpu, cycles, cycles_run) - exit_unused;
	// run_slice() has already added its full figure to the total, so the unused part is taken off
	// here too.
	cycles_run -= std::uint64_t(exit_unused);
	return used;
}

bool realspace_machine::run(std::uint64_t cap, std::int32_t cycles)
{
	// Passing slice() as the callback keeps the slice count and the exit correction in force for
	// each step.
	return run_to_exit(cpu, exited, cycles_run, cap, cycles, [this](std::int32_t c) { return slice(c); });
}

} // namespace m68ktest
