// A small machine around one 6805-family part for its tests: a program map
// of RAM, ROM and access-counting rows filled from a byte array, runs of N
// cycles or scheduler slices, input lines driven between them, registers
// read through the state entries, and save states kept in memory.
#pragma once

#include "devices/cpu/m6805/m6805.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace m6805test {

// The bare core under a configuration of the test's: none of a part's
// overrides.
template <const m6805_base_device::configuration_params &Params>
class bare_core : public m6805_base_device
{
protected:
	bare_core(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type) :
		m6805_base_device(mconfig, tag, owner, clock, type, Params)
	{
	}
};

// the 68HC05 tables in 13 bits with the EG's stack and vector mask; the
// CMOS tables in 16 bits
extern const m6805_base_device::configuration_params core_params;
extern const m6805_base_device::configuration_params cmos_params;
using core_device = bare_core<core_params>;
using cmos_device = bare_core<cmos_params>;

struct access
{
	std::uint16_t address;
	bool write;
	std::uint8_t data;
};

// A part with its cycle burns counted, its protected steps and registers
// in reach, and handlers for access-counting rows.
template <class Part>
class probe : public Part
{
public:
	probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	void burn_cycles(unsigned count) override
	{
		burn_calls++;
		burned += count;
		if (record_burns)
			burns.push_back(count);
	}

	std::uint8_t counted_r(offs_t offset)
	{
		const std::uint8_t data = counted[offset & 0xffff];
		accesses.push_back({ std::uint16_t(offset), false, data });
		return data;
	}
	void counted_w(offs_t offset, std::uint8_t data)
	{
		counted[offset & 0xffff] = data;
		accesses.push_back({ std::uint16_t(offset), true, data });
	}

	bool record_burns = true; // off for long runs
	unsigned burn_calls = 0;
	std::uint64_t burned = 0;
	std::vector<unsigned> burns;
	std::vector<access> accesses;
	std::vector<std::uint8_t> counted = std::vector<std::uint8_t>(0x10000);

	using m6805_base_device::m_a;
	using m6805_base_device::m_x;
	using m6805_base_device::m_cc;
	using m6805_base_device::m_s;
	using m6805_base_device::m_pc;
	using m6805_base_device::m_ea;
	using m6805_base_device::m_pending_interrupts;
	using m6805_base_device::m_irq_state;
	using m6805_base_device::m_nmi_state;
	using m6805_base_device::m_icount;
	using m6805_base_device::m_params;
	using m6805_base_device::execute_run;
	using m6805_base_device::execute_min_cycles;
	using m6805_base_device::execute_max_cycles;
	using m6805_base_device::execute_input_lines;
	using Part::execute_set_input;
	using Part::execute_clocks_to_cycles;
	using Part::execute_cycles_to_clocks;
	using Part::execute_input_edge_triggered;
	using m6805_base_device::push_direct;
	using m6805_base_device::read_direct;
	using m6805_base_device::pull_direct;

	// handlers the tables are checked against
	static m6805_base_device::op_handler illegal_handler(bool big)
	{
		return big ? &probe::template illegal<true> : &probe::template illegal<false>;
	}
};

using core_probe = probe<core_device>;
using cmos_probe = probe<cmos_device>;
using eg_probe = probe<m68hc05eg_device>;
using hd_probe = probe<hd63705_device>;

// One row of the program map.
enum class row_kind { ram, rom, counted };
struct row
{
	std::uint32_t start, end;
	row_kind kind;
};

// The rows of the two parts' test programs: RAM low, ROM above.
std::vector<row> eg_rows();
std::vector<row> hd_rows();

template <class Probe>
class machine
{
public:
	// The image fills the rows from address 0; the part is started and reset.
	machine(std::vector<row> rows, const std::uint8_t *image, std::size_t size);
	machine(std::vector<row> rows, const std::vector<std::uint8_t> &image) : machine(std::move(rows), image.data(), image.size()) {}
	machine(const machine &) = delete;
	machine &operator=(const machine &) = delete;
	~machine();

	// Fills the rows again from a new image (zeros past its end) and resets.
	void load_image(const std::uint8_t *image, std::size_t size);

	// A run entered with this many cycles; returns those it used.
	int run(int cycles);
	// Runs until PC reaches `address` (instruction by instruction), at most
	// `cap` instructions; false when the cap was hit.
	bool run_to(std::uint16_t address, unsigned cap = 1'000'000);
	// One pass of the scheduler up to `cycles` of the part's time from now.
	void slice(std::uint32_t cycles);
	// An input line change through the execute interface, applied now.
	void set_line(int line, int state);

	std::uint64_t state(int index) const;
	std::string state_text(int index) const;

	// Memory as the part sees it (RAM and ROM rows).
	std::uint8_t peek(std::uint16_t address);
	void poke(std::uint16_t address, std::uint8_t data);

	std::vector<std::uint8_t> save();
	bool load(const std::vector<std::uint8_t> &state);

	game_driver driver;
	emu_options options;
	machine_config config;
	std::unique_ptr<running_machine> running;
	Probe *cpu = nullptr;

private:
	void fill(const std::uint8_t *image, std::size_t size);

	std::vector<row> m_rows;
	emu_timer *m_slice_end = nullptr;
};

extern template class machine<core_probe>;
extern template class machine<cmos_probe>;
extern template class machine<eg_probe>;
extern template class machine<hd_probe>;

} // namespace m6805test

extern const emu::detail::device_type_impl<m6805test::core_probe> M6805TEST_CORE;
extern const emu::detail::device_type_impl<m6805test::cmos_probe> M6805TEST_CMOS;
extern const emu::detail::device_type_impl<m6805test::eg_probe> M6805TEST_EG;
extern const emu::detail::device_type_impl<m6805test::hd_probe> M6805TEST_HD63705;
