// The Motorola 68HC05 microcontrollers on the 6805 core: parallel ports with
// data direction registers and a port interrupt, the external interrupt pin,
// the 16-bit free-running timer with capture and compare, the programmable
// and non-maskable COP watchdogs, and the seven parts with their maps.
#ifndef KIRO_DEVICES_CPU_M6805_M68HC05_H
#define KIRO_DEVICES_CPU_M6805_M68HC05_H

#include "devices/cpu/m6805/m6805.h"
#include "emu/machine/devcb.h"
#include "emu/machine/object_finder.h"

#include <array>
#include <cstdint>

// Common base of the parts. A derived class supplies the address width, vector mask and map, sets
// its port widths while being constructed, and adds the debugger entries it needs after the base
// start. The register handlers are public so that the maps can bind them.
class m68hc05_device : public m6805_base_device
{
public:
	// input lines
	static constexpr int IRQ_LINE = 0, TCAP_LINE = 1;

	// debugger state indices
	enum
	{
		M68HC05_IRQLATCH = 16,
		// Each group must stay consecutive and in port order, because add_port_state() forms an
		// index by adding the port number to the A entry.
		M68HC05_LATCHA, M68HC05_LATCHB, M68HC05_LATCHC, M68HC05_LATCHD,
		M68HC05_DDRA, M68HC05_DDRB, M68HC05_DDRC, M68HC05_DDRD,
		M68HC05_TCR, M68HC05_TSR, M68HC05_ICR, M68HC05_OCR, M68HC05_PS, M68HC05_TR,
		M68HC05_COPRST, M68HC05_COPCR, M68HC05_PCOP, M68HC05_NCOPE, M68HC05_NCOP,
		M68HC05_OPTION
	};

	~m68hc05_device() override;

	// binders for the board: port n's pins, and the compare output pin
	auto port_r(int n) { return m_port_read_cb[n & 3].bind(); }
	auto port_w(int n) { return m_port_write_cb[n & 3].bind(); }
	auto tcmp() { return m_compare_out_cb.bind(); }

	void set_port_bits(const std::array<std::uint8_t, 4> &bits);
	// A set bit lets that pin raise the port interrupt when it is an input and low.
	void set_port_interrupt(const std::array<std::uint8_t, 4> &interrupt);

	// ports
	std::uint8_t port_read(offs_t offset);
	// Writes reach the latch whatever the pin's direction, so a program can prepare a level before
	// making the pin an output.
	void port_latch_w(offs_t offset, std::uint8_t data);
	std::uint8_t port_ddr_r(offs_t offset);
	void port_ddr_w(offs_t offset, std::uint8_t data);

	// timer
	std::uint8_t tcr_r();
	void tcr_w(std::uint8_t data);
	std::uint8_t tsr_r();
	std::uint8_t icr_r(offs_t offset);
	std::uint8_t ocr_r(offs_t offset);
	void ocr_w(offs_t offset, std::uint8_t data);
	std::uint8_t timer_r(offs_t offset);

	// watchdogs
	void coprst_w(std::uint8_t data);
	std::uint8_t copcr_r();
	void copcr_w(std::uint8_t data);
	void copr_w(std::uint8_t data);

protected:
	m68hc05_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type,
			std::uint32_t addr_width, std::uint16_t vector_mask, address_map_constructor internal_map);

	void device_start() override;
	void device_reset() override;
	void device_post_load() override;

	void execute_set_input(int inputnum, int state) override;
	// Two clocks make one bus cycle, and an odd clock rounds up: 5 clocks count as 3 cycles, which
	// convert back to 6 clocks.
	std::uint64_t execute_clocks_to_cycles(std::uint64_t clocks) const noexcept override { return (clocks + 1) / 2; }
	std::uint64_t execute_cycles_to_clocks(std::uint64_t cycles) const noexcept override { return cycles * 2; }

	void burn_cycles(unsigned count) override;
	void interrupt() override;
	// Reports the level held on the external pin, not the latched request, and leaves the port
	// condition out.
	bool test_il() override { return m_irq_line_state; }
	// Bit 0 is the external or port request and bit 1 the timer's, the same two bits that
	// interrupt() tests.
	std::uint16_t latchable_interrupts() const noexcept override { return 0x0003; }

	std::uint8_t port_value(unsigned p) const noexcept
	{
		// Input pins show the last sample and output pins the latch. With direction 0xf0, input
		// 0x3c and latch 0xa5 the result is 0x0c | 0xa0 = 0xac.
		return std::uint8_t((m_port_input[p] & ~m_port_ddr[p]) | (m_port_latch[p] & m_port_ddr[p]));
	}
	void update_port_irq();

	void add_port_state(const std::array<bool, 4> &ddr);
	void add_timer_state();
	void add_pcop_state();
	void add_ncop_state();

	bool side_effects_disabled() const;

	devcb_read8 m_port_read_cb[4];
	devcb_write8 m_port_write_cb[4];
	// Pins that exist on each port. This is configuration and is not part of the saved state.
	std::uint8_t m_port_bits[4] = { 0xff, 0xff, 0xff, 0xff };
	std::uint8_t m_port_interrupt[4] = {};
	// The levels from the latest sampling, starting high so that no interrupt pin looks active
	// before its first read.
	std::uint8_t m_port_input[4] = { 0xff, 0xff, 0xff, 0xff };
	std::uint8_t m_port_latch[4] = { 0xff, 0xff, 0xff, 0xff };
	std::uint8_t m_port_ddr[4] = {};
	// The last condition computed from the port pins, kept so that only a change from inactive to
	// active makes a request.
	bool m_port_irq_state = false;
	bool m_irq_line_state = false;
	// Set together with the request bit in m_pending_interrupts and cleared when interrupt() takes
	// it.
	std::uint8_t m_irq_latch = 0;

	bool m_tcap_state = false;
	std::uint8_t m_tcr = 0;
	std::uint8_t m_tsr = 0;
	// Flags the program has already read as set through tsr_r(); only these can be acknowledged.
	std::uint8_t m_tsr_seen = 0;
	// Bus cycles left over toward the next timer step, from 0 to 15.
	std::uint8_t m_prescaler = 0;
	std::uint16_t m_counter = 0xfffc;
	std::uint16_t m_icr = 0;
	std::uint16_t m_ocr = 0;
	// True between the two byte accesses of a register pair: reads of m_icr for this one, writes
	// of m_ocr for the next.
	bool m_inhibit_cap = false;
	bool m_inhibit_cmp = false;
	// One buffer and one latched mark for each of the two counter register pairs that timer_r()
	// serves.
	std::uint8_t m_trl_buf[2] = { 0xfc, 0xfc };
	bool m_trl_latched[2] = { false, false };
	devcb_write_line m_compare_out_cb;

	// Holds 21 bits, enough for the longest selectable period of 0x200000 cycles.
	std::uint32_t m_pcop_cnt = 0;
	// Holds 17 bits, so it wraps at the fixed limit of 0x20000 cycles.
	std::uint32_t m_ncop_cnt = 0;
	// The last of the two key values written, 0x55 or 0xaa, or 0 before the first.
	std::uint8_t m_coprst = 0;
	std::uint8_t m_copcr = 0;
	std::uint8_t m_ncope = 0;

private:
	// the port-interrupt condition with its edge rule
	void set_port_irq_condition(bool state);
	// Does nothing unless the flag is marked in m_tsr_seen, and afterwards recomputes the timer
	// request.
	void clear_tsr_flag(std::uint8_t flag);
	void update_timer_pending(std::uint8_t enables);
};

// The variant with main ROM up to 0x10ff. It uses no watchdog registers and adds only port and
// timer entries to the debugger.
class m68hc05c4_device : public m68hc05_device
{
public:
	m68hc05c4_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	~m68hc05c4_device() override;

protected:
	m68hc05c4_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type);
	void device_start() override;
	void c4_map(address_map &map);
};

// Same ports and registers as the C4, with main ROM up to 0x1eff.
class m68hc05c8_device : public m68hc05_device
{
public:
	m68hc05c8_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	~m68hc05c8_device() override;

protected:
	m68hc05c8_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type);
	void device_start() override;
	void c8_map(address_map &map);
};

// Has a fourth direction register, a five-pin port D and a second block of RAM at 0x0200.
class m68hc05l9_device : public m68hc05_device
{
public:
	m68hc05l9_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	~m68hc05l9_device() override;

protected:
	m68hc05l9_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type);
	void device_start() override;
	void l9_map(address_map &map);
};

// Its vectors lie below 0x8000, its direction registers start at 0x0006 and its program comes from
// the device's own region.
class m68hc05l11_device : public m68hc05_device
{
public:
	m68hc05l11_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	~m68hc05l11_device() override;

protected:
	m68hc05l11_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type);
	void device_start() override;
	void l11_map(address_map &map);
};

// The EPROM parts: their vector mask follows the address width.
class m68hc705_device : public m68hc05_device
{
public:
	~m68hc705_device() override;

protected:
	m68hc705_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type,
			std::uint32_t addr_width, address_map_constructor internal_map);

	// at reset, from the mask-option bytes: the non-maskable COP enable and,
	// on the C4A and C8A, port B's interrupt sources
	void apply_mask_options(bool port_b_sources, std::uint16_t options);
};

class m68hc705c4a_device : public m68hc705_device
{
public:
	m68hc705c4a_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	~m68hc705c4a_device() override;

	void option_w(std::uint8_t data) { m_option = data; }

protected:
	m68hc705c4a_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type);
	const tiny_rom_entry *device_rom_region() const override;
	void device_start() override;
	void device_reset() override;
	void c4a_map(address_map &map);

	required_region_ptr<std::uint8_t> m_eprom;
	std::uint8_t m_option = 0;
};

// Adds the programmable watchdog and two address windows that m_option switches between EPROM and
// RAM, one bit for each window.
class m68hc705c8a_device : public m68hc705_device
{
public:
	m68hc705c8a_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	~m68hc705c8a_device() override;

	void option_w(std::uint8_t data) { m_option = data; }
	std::uint8_t ram0_r(offs_t offset);
	void ram0_w(offs_t offset, std::uint8_t data);
	std::uint8_t ram1_r(offs_t offset);
	void ram1_w(offs_t offset, std::uint8_t data);

protected:
	m68hc705c8a_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type);
	const tiny_rom_entry *device_rom_region() const override;
	void device_start() override;
	void device_reset() override;
	void c8a_map(address_map &map);

	// Read directly by the two windows up to offset 0x15f, so device_start() refuses a region
	// smaller than 0x160 bytes.
	required_region_ptr<std::uint8_t> m_eprom;
	// Shared by the windows with no overlap: the first 32 bytes belong to ram0 and the other 96 to
	// ram1.
	std::uint8_t m_ram[128] = {};
	std::uint8_t m_option = 0;
};

// The smallest map, with 11 address bits, two ports and no timer registers. Its option byte
// supplies only the non-maskable watchdog's enable.
class m68hc705j1a_device : public m68hc705_device
{
public:
	m68hc705j1a_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	~m68hc705j1a_device() override;

protected:
	m68hc705j1a_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type);
	void device_start() override;
	void device_reset() override;
	void j1a_map(address_map &map);
};

DECLARE_DEVICE_TYPE(M68HC05C4, m68hc05c4_device)
DECLARE_DEVICE_TYPE(M68HC05C8, m68hc05c8_device)
DECLARE_DEVICE_TYPE(M68HC705C4A, m68hc705c4a_device)
DECLARE_DEVICE_TYPE(M68HC705C8A, m68hc705c8a_device)
DECLARE_DEVICE_TYPE(M68HC705J1A, m68hc705j1a_device)
DECLARE_DEVICE_TYPE(M68HC05L9, m68hc05l9_device)
DECLARE_DEVICE_TYPE(M68HC05L11, m68hc05l11_device)

#endif
