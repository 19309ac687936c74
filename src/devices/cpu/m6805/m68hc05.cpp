/*
 * Emulates the on-chip peripherals of the 68HC05 parts and lays out the memory map of each part.
 * CPU accesses reach the port, timer and watchdog handlers through the map, and the handlers raise
 * or withdraw bits in m_pending_interrupts that interrupt() turns into a vector fetch. Time enters
 * through burn_cycles(), which advances the timer and both watchdog counts by the bus cycles
 * spent. The external pin and the port pins share one request bit and one latch, so each path
 * checks the other's state before it signals an edge. Port widths are set in the part
 * constructors, and a part's start or reset runs the base version before adding its own state.
 */
#include "devices/cpu/m6805/m68hc05.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/media/romentry.h"
#include "emu/memory/address_map.h"
#include "emu/memory/emumem.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <typeinfo>

// The records name the source as the family's other files do, not by the
// compiler's path.
#define M68HC05_TYPE(Name, Class, Short, Full) \
	const emu::detail::device_type_impl<Class> Name( \
			&emu::detail::create_device<Class>, typeid(Class), Short, Full, \
			"src/devices/cpu/m6805/m68hc05", Class::unemulated_features(), Class::imperfect_features());

// The public constructors pass these objects down as the device type, while the protected
// constructors take the type as a parameter so a derived part can reuse the same setup.
M68HC05_TYPE(M68HC05C4, m68hc05c4_device, "m68hc05c4", "Motorola MC68HC05C4")
M68HC05_TYPE(M68HC05C8, m68hc05c8_device, "m68hc05c8", "Motorola MC68HC05C8")
M68HC05_TYPE(M68HC705C4A, m68hc705c4a_device, "m68hc705c4a", "Motorola MC68HC705C4A")
M68HC05_TYPE(M68HC705C8A, m68hc705c8a_device, "m68hc705c8a", "Motorola MC68HC705C8A")
M68HC05_TYPE(M68HC705J1A, m68hc705j1a_device, "m68hc705j1a", "Motorola MC68HC705J1A")
M68HC05_TYPE(M68HC05L9, m68hc05l9_device, "m68hc05l9", "Motorola MC68HC05L9")
M68HC05_TYPE(M68HC05L11, m68hc05l11_device, "m68hc05l11", "Motorola MC68HC05L11")

#undef M68HC05_TYPE

namespace {

// The flags sit at the same bit positions as their enables in m_tcr, so m_tsr & m_tcr & 0xe0 is
// non-zero exactly when an enabled flag is set. With m_tsr at 0x40, a control value of 0x42
// requests an interrupt and 0x82 does not.
constexpr std::uint8_t TSR_ICF = 0x80, TSR_OCF = 0x40, TSR_TOF = 0x20;
// bit 3 of COPCR, the clock monitor enable, takes no part: the clock never stops
constexpr std::uint8_t COPCR_COPF = 0x10, COPCR_COPE = 0x04, COPCR_CM = 0x03;

} // anonymous namespace

//-------------------------------------------------
//  the family base
//-------------------------------------------------

m68hc05_device::m68hc05_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type, std::uint32_t addr_width, std::uint16_t vector_mask, address_map_constructor internal_map) :
	m6805_base_device(mconfig, tag, owner, clock, type,
			configuration_params{ narrow_width(addr_width) ? s_hc_s_ops : s_hc_b_ops, s_hc_cycles, addr_width, 0x00ff, 0x00c0,
					vector_mask, 0xfffc },
			std::move(internal_map)),
	m_port_read_cb{ devcb_read8(*this), devcb_read8(*this), devcb_read8(*this), devcb_read8(*this) },
	m_port_write_cb{ devcb_write8(*this), devcb_write8(*this), devcb_write8(*this), devcb_write8(*this) },
	m_compare_out_cb(*this)
{
}

m68hc05_device::~m68hc05_device() = default;

bool m68hc05_device::side_effects_disabled() const
{
	return machine().side_effects_disabled();
}

// A set bit means the port has that pin. The masks filter port data and decide which debugger
// entries device_start() adds, so they must be settled before then, and a late call throws.
void m68hc05_device::set_port_bits(const std::array<std::uint8_t, 4> &bits)
{
	if (configured() || started())
		throw emu_fatalerror("Attempt to set physical port bits after configuration");
	for (unsigned i = 0; i < 4; i++)
		m_port_bits[i] = bits[i];
}

void m68hc05_device::set_port_interrupt(const std::array<std::uint8_t, 4> &interrupt)
{
	std::uint8_t diff = 0;
	for (unsigned i = 0; i < 4; i++)
	{
		// Only pins that are inputs can change the condition, so a new mask that differs on output
		// pins alone is stored without recomputing it. Such a pin is taken into account when
		// port_ddr_w() turns it round.
		diff |= (m_port_interrupt[i] ^ interrupt[i]) & ~m_port_ddr[i];
		m_port_interrupt[i] = interrupt[i];
	}
	if (diff)
		update_port_irq();
}

// Samples the pins through the board's callback, then merges them with the latch in port_value().
// A debugger read, or a port with no callback bound, skips the sampling and returns the last known
// input, so looking at a port does not disturb the interrupt state.
std::uint8_t m68hc05_device::port_read(offs_t offset)
{
	const unsigned p = offset & 3;
	if (!side_effects_disabled() && !m_port_read_cb[p].isnull())
	{
		// The callback's mask argument names the pins that are inputs at present, and the result
		// is cut down to the pins that exist.
		const std::uint8_t v = m_port_read_cb[p](0, std::uint8_t(m_port_bits[p] & ~m_port_ddr[p])) & m_port_bits[p];
		const std::uint8_t changed = v ^ m_port_input[p];
		m_port_input[p] = v;
		// An interrupt pin's level counts only once it has been sampled, so a read is one of the
		// places where the port condition can change.
		if (m_port_interrupt[p] & changed & ~m_port_ddr[p])
			update_port_irq();
	}
	return port_value(p);
}

void m68hc05_device::port_latch_w(offs_t offset, std::uint8_t data)
{
	const unsigned p = offset & 3;
	data &= m_port_bits[p];
	const std::uint8_t diff = m_port_latch[p] ^ data;
	m_port_latch[p] = data;
	// The board is told only when a changed bit is driven out. With the direction register at
	// 0x0f, a change in latch bit 7 is stored silently and appears when that pin becomes an
	// output.
	if (diff & m_port_ddr[p])
		m_port_write_cb[p](0, port_value(p), m_port_ddr[p]);
}

std::uint8_t m68hc05_device::port_ddr_r(offs_t offset)
{
	return m_port_ddr[offset & 3];
}

void m68hc05_device::port_ddr_w(offs_t offset, std::uint8_t data)
{
	const unsigned p = offset & 3;
	data &= m_port_bits[p];
	const std::uint8_t diff = data ^ m_port_ddr[p];
	if (!diff)
		return;
	// The new direction must be stored first, because update_port_irq() and port_value() below
	// both work from m_port_ddr.
	m_port_ddr[p] = data;
	if (m_port_interrupt[p] & diff)
	{
		// A pin that has just become an input may hold a stale sample, so the pins are read again
		// before the interrupt condition is judged.
		if (!m_port_read_cb[p].isnull())
			m_port_input[p] = m_port_read_cb[p](0, std::uint8_t(m_port_bits[p] & ~data)) & m_port_bits[p];
		update_port_irq();
	}
	m_port_write_cb[p](0, port_value(p), m_port_ddr[p]);
}

// Acts on changes alone, so a condition that stays true requests one interrupt. The request is
// also withheld while the external pin is asserted, because the two sources act as one combined
// signal that is already active and shows no new edge.
void m68hc05_device::set_port_irq_condition(bool state)
{
	if (state == m_port_irq_state)
		return;
	m_port_irq_state = state;
	if (state && !m_irq_line_state)
	{
		m_irq_latch = 1;
		m_pending_interrupts |= 0x0001;
	}
}

void m68hc05_device::update_port_irq()
{
	// A pin is active when its interrupt is enabled, it is an input and it was last sampled low.
	// With interrupt mask 0xff, input 0xfe and direction 0x00 the result is 0x01; making bit 0 an
	// output drops it to 0x00.
	std::uint8_t active = 0;
	for (unsigned i = 0; i < 4; i++)
		active |= m_port_interrupt[i] & ~(m_port_input[i] | m_port_ddr[i]);
	set_port_irq_condition(active != 0);
}

void m68hc05_device::execute_set_input(int inputnum, int state)
{
	switch (inputnum)
	{
	case IRQ_LINE:
		// This mirrors set_port_irq_condition(): a new edge counts only if neither the pin nor the
		// port condition was active before.
		if (state != CLEAR_LINE && !m_irq_line_state && !m_port_irq_state)
		{
			m_irq_latch = 1;
			m_pending_interrupts |= 0x0001;
		}
		// Any state but CLEAR_LINE can latch a request, but only ASSERT_LINE is remembered as a
		// held level, so repeated calls with another non-clear state can each latch again.
		m_irq_line_state = (state == ASSERT_LINE);
		break;
	case TCAP_LINE:
	{
		const bool level = (state != CLEAR_LINE);
		// Bit 1 of m_tcr picks the edge: set captures on a rise, clear on a fall. Nothing is
		// captured while m_inhibit_cap holds m_icr steady between the reads of its two bytes.
		if (level != m_tcap_state && level == bool(m_tcr & 0x02) && !m_inhibit_cap)
		{
			m_icr = m_counter;
			m_tsr |= TSR_ICF;
			if (m_tsr & m_tcr & 0xe0)
				m_pending_interrupts |= 0x0002;
		}
		m_tcap_state = level;
		break;
	}
	default:
		throw emu_fatalerror("m68hc05[%s]: unknown input line %d", tag(), inputnum);
	}
}

// Serves at most one request per call, the external or port one ahead of the timer. While IFLAG is
// set nothing is taken and the requests stay pending.
void m68hc05_device::interrupt()
{
	if (!(m_pending_interrupts & 0x0003) || (m_cc & IFLAG))
		return;
	// The registers are pushed before IFLAG is set, so the stacked condition codes still show
	// interrupts enabled and restoring them on return enables interrupts again.
	push_registers();
	m_cc |= IFLAG;
	standard_irq_callback(0);
	const std::uint16_t mask = m_params.vector_mask;
	if (m_pending_interrupts & 0x0001)
	{
		m_pending_interrupts &= ~0x0001;
		m_irq_latch = 0;
		// Clearing bits of the vector mask gives the vector's address. A mask of 0x1fff yields
		// 0x1ffa here and 0x1ff8 for the timer; 0x07ff yields 0x07fa and 0x07f8.
		read_vector(std::uint16_t(mask & ~5u), m_pc);
	}
	else if (m_pending_interrupts & 0x0002)
	{
		// the timer request follows its flags: it stays pending
		read_vector(std::uint16_t(mask & ~7u), m_pc);
	}
	else
	{
		throw emu_fatalerror("m68hc05[%s]: unknown pending interrupt(s) %x", tag(), unsigned(m_pending_interrupts));
	}
	m_icount -= 10;
	// Entering the interrupt takes bus time like an instruction, so the timer and watchdogs must
	// see those ten cycles too.
	burn_cycles(10);
}

void m68hc05_device::burn_cycles(unsigned count)
{
	// timer: one count per 16 bus cycles
	const unsigned total = (m_prescaler & 15) + count;
	// The remainder is carried over so that no cycles are lost between calls. A prescaler of 14
	// and a count of 5 make 19, which is one timer step with 3 left.
	const unsigned steps = total >> 4;
	m_prescaler = std::uint8_t(total & 15);
	if (steps)
	{
		const std::uint32_t old = m_counter;
		// Kept wider than the counter so that the carry past 0xffff stays visible for the overflow
		// test.
		const std::uint32_t next = old + steps;
		m_counter = std::uint16_t(next);
		if (next > 0xffff)
			m_tsr |= TSR_TOF;
		// a compare register of 0x0000 matches on the wrap as well
		if (std::uint16_t(m_ocr - old - 1) < steps && !m_inhibit_cmp)
		{
			// The unsigned 16-bit subtraction asks whether m_ocr lies among the values just
			// stepped through, after old and up to next. From 0x00fe in 3 steps, a compare value
			// of 0x0100 gives 1, which is below 3, and matches; a value equal to old gives 0xffff
			// and does not.
			m_tsr |= TSR_OCF;
			m_compare_out_cb(m_tcr & 0x01);
		}
		if (m_tsr & m_tcr & 0xe0)
			m_pending_interrupts |= 0x0002;
	}

	// programmable COP
	if (m_copcr & COPCR_COPE)
	{
		// The two rate bits lengthen the period by a factor of four per step: 0x8000, 0x20000,
		// 0x80000 and 0x200000 cycles. Each is a power of two, so period - 1 masks out the part of
		// the count that matters.
		const std::uint32_t period = 0x8000u << (2 * (m_copcr & COPCR_CM));
		if ((m_pcop_cnt & (period - 1)) + count >= period)
		{
			// The flag is set before the reset is requested, and device_reset() keeps this one
			// bit, so the program can tell afterwards that the watchdog caused the reset.
			m_copcr |= COPCR_COPF;
			pulse_input_line(INPUT_LINE_RESET, attotime::zero);
		}
	}
	m_pcop_cnt = (m_pcop_cnt + count) & 0x1fffff;

	// non-maskable COP
	m_ncop_cnt = (m_ncop_cnt & 0x1ffff) + count;
	// The count runs whether or not the watchdog is enabled; m_ncope gates only the reset. The
	// limit is passed once 0x20000 cycles have gone by since the count was last cleared.
	if (m_ncope && m_ncop_cnt > 0x1ffff)
		pulse_input_line(INPUT_LINE_RESET, attotime::zero);
	m_ncop_cnt &= 0x1ffff;
}

// Recomputes the request from all three flags, so it is withdrawn only when no enabled flag
// remains set.
void m68hc05_device::update_timer_pending(std::uint8_t enables)
{
	if (m_tsr & enables & 0xe0)
		m_pending_interrupts |= 0x0002;
	else
		m_pending_interrupts &= ~0x0002;
}

// Second half of the two-step acknowledge: a flag goes away only if tsr_r() has returned it as set
// before the matching data register is accessed. A flag raised after that status read is not yet
// in m_tsr_seen and therefore survives.
void m68hc05_device::clear_tsr_flag(std::uint8_t flag)
{
	if (!(m_tsr_seen & flag))
		return;
	m_tsr_seen &= ~flag;
	m_tsr &= ~flag;
	update_timer_pending(m_tcr);
}

std::uint8_t m68hc05_device::tcr_r()
{
	return m_tcr;
}

void m68hc05_device::tcr_w(std::uint8_t data)
{
	// Enabling a source whose flag is already set requests an interrupt at once, and disabling it
	// withdraws the request.
	m_tcr = data & 0xe3;
	update_timer_pending(m_tcr);
}

std::uint8_t m68hc05_device::tsr_r()
{
	if (!side_effects_disabled())
		m_tsr_seen = m_tsr;
	return m_tsr;
}

std::uint8_t m68hc05_device::icr_r(offs_t offset)
{
	if (!(offset & 1))
	{
		// Reading the high byte blocks captures until the low byte is read, so the two halves
		// belong to the same capture.
		if (!side_effects_disabled())
			m_inhibit_cap = true;
		return std::uint8_t(m_icr >> 8);
	}
	if (!side_effects_disabled())
	{
		clear_tsr_flag(TSR_ICF);
		m_inhibit_cap = false;
	}
	return std::uint8_t(m_icr);
}

std::uint8_t m68hc05_device::ocr_r(offs_t offset)
{
	if (!(offset & 1))
		return std::uint8_t(m_ocr >> 8);
	if (!side_effects_disabled())
		clear_tsr_flag(TSR_OCF);
	return std::uint8_t(m_ocr);
}

// Writing the high byte stops compares until the low byte follows. Otherwise, going from 0x10f0 to
// 0x2000, the counter could match the half-written value 0x20f0.
void m68hc05_device::ocr_w(offs_t offset, std::uint8_t data)
{
	if (!(offset & 1))
	{
		if (!side_effects_disabled())
			m_inhibit_cmp = true;
		// The register is written even with side effects disabled; only the flag and the inhibit
		// are left alone in that case.
		m_ocr = std::uint16_t((m_ocr & 0x00ff) | (data << 8));
	}
	else
	{
		if (!side_effects_disabled())
		{
			clear_tsr_flag(TSR_OCF);
			m_inhibit_cmp = false;
		}
		m_ocr = std::uint16_t((m_ocr & 0xff00) | data);
	}
}

// Serves two register pairs that show the same counter, each with its own low-byte buffer. Reading
// the high byte freezes the low byte: at 0x12ff it returns 0x12 and buffers 0xff, so the low read
// still gives 0xff after the counter has moved on to 0x1300.
std::uint8_t m68hc05_device::timer_r(offs_t offset)
{
	const unsigned r = (offset >> 1) & 1;
	if (!(offset & 1))
	{
		// Further high reads leave the buffer untouched until the low byte has been read.
		if (!side_effects_disabled() && !m_trl_latched[r])
		{
			m_trl_latched[r] = true;
			m_trl_buf[r] = std::uint8_t(m_counter);
		}
		return std::uint8_t(m_counter >> 8);
	}
	if (!side_effects_disabled())
	{
		m_trl_latched[r] = false;
		// Only the first pair acknowledges the overflow, so a program can read the time through
		// the second pair without losing the flag.
		if (r == 0)
			clear_tsr_flag(TSR_TOF);
	}
	return m_trl_buf[r];
}

void m68hc05_device::coprst_w(std::uint8_t data)
{
	if (data == 0x55)
		m_coprst = 0x55;
	else if (data == 0xaa)
	{
		// The bits above bit 14 are cleared only when 0xaa follows a 0x55. Values other than these
		// two do not disturb the sequence, but a second 0xaa has no effect until 0x55 is written
		// again.
		if (m_coprst == 0x55)
			m_pcop_cnt &= 0x7fff;
		m_coprst = 0xaa;
	}
}

std::uint8_t m68hc05_device::copcr_r()
{
	// The value is taken before the flag is dropped, so the program sees the timeout flag once.
	const std::uint8_t result = m_copcr;
	if (!side_effects_disabled())
		m_copcr &= ~COPCR_COPF;
	return result;
}

void m68hc05_device::copcr_w(std::uint8_t data)
{
	// the enable can be set but only a reset clears it
	m_copcr = std::uint8_t((m_copcr & 0xf4) | (data & 0x0f));
}

void m68hc05_device::copr_w(std::uint8_t data)
{
	// Only a write with bit 0 clear restarts the non-maskable count, and the remaining data bits
	// are ignored.
	if (!(data & 0x01))
		m_ncop_cnt = 0;
}

void m68hc05_device::device_start()
{
	m6805_base_device::device_start();

	// Read callbacks may stay null, which the port code tests for with isnull(). The write
	// callbacks are called without such a test, so they are resolved to something callable.
	for (devcb_read8 &cb : m_port_read_cb)
		cb.resolve();
	for (devcb_write8 &cb : m_port_write_cb)
		cb.resolve_safe();
	m_compare_out_cb.resolve_safe();

	save_item(m_port_interrupt, "m_port_interrupt");
	save_item(m_port_input, "m_port_input");
	save_item(m_port_latch, "m_port_latch");
	save_item(m_port_ddr, "m_port_ddr");
	save_item(m_port_irq_state, "m_port_irq_state");
	save_item(m_irq_line_state, "m_irq_line_state");
	save_item(m_irq_latch, "m_irq_latch");
	save_item(m_tcap_state, "m_tcap_state");
	save_item(m_tcr, "m_tcr");
	save_item(m_tsr, "m_tsr");
	save_item(m_tsr_seen, "m_tsr_seen");
	save_item(m_prescaler, "m_prescaler");
	save_item(m_counter, "m_counter");
	save_item(m_icr, "m_icr");
	save_item(m_ocr, "m_ocr");
	save_item(m_inhibit_cap, "m_inhibit_cap");
	save_item(m_inhibit_cmp, "m_inhibit_cmp");
	save_item(m_trl_buf, "m_trl_buf");
	save_item(m_trl_latched, "m_trl_latched");
	save_item(m_pcop_cnt, "m_pcop_cnt");
	save_item(m_ncop_cnt, "m_ncop_cnt");
	save_item(m_coprst, "m_coprst");
	save_item(m_copcr, "m_copcr");
	save_item(m_ncope, "m_ncope");

	// Reset keeps some state, such as the port latches, m_icr, m_ocr, m_tsr and the watchdog
	// count, so those need a defined value from here.
	for (unsigned i = 0; i < 4; i++)
	{
		m_port_interrupt[i] = 0;
		m_port_input[i] = 0xff;
		m_port_latch[i] = 0xff;
	}
	m_ncope = 0;
	m_coprst = 0;
	m_copcr = 0;
	m_pcop_cnt = 0;
	m_icr = 0;
	m_ocr = 0;
	m_tsr = 0;
	m_tcap_state = false;
	m_tcr = 0;
	m_irq_line_state = false;

	state_add(M68HC05_IRQLATCH, "IRQLATCH", m_irq_latch).mask(0x01);
}

void m68hc05_device::device_reset()
{
	m6805_base_device::device_reset();

	m_irq_latch = 0;
	for (std::uint8_t &ddr : m_port_ddr)
		ddr = 0;
	// Must follow the clearing of the direction registers, since every pin is now an input and the
	// condition depends on that.
	update_port_irq();

	// The capture edge selection survives a reset, while the interrupt enables and the output
	// level are cleared.
	m_tcr &= 0x02;
	m_tsr_seen = 0;
	m_prescaler = 0;
	m_counter = 0xfffc;
	m_inhibit_cap = false;
	m_inhibit_cmp = false;
	// Matches the low byte of the counter's reset value, so a low read with no high read before it
	// returns 0xfc.
	m_trl_buf[0] = m_trl_buf[1] = 0xfc;
	m_trl_latched[0] = m_trl_latched[1] = false;

	m_copcr &= COPCR_COPF;
	m_ncop_cnt = 0;
}

void m68hc05_device::device_post_load()
{
	m6805_base_device::device_post_load();
	// values a state may carry out of range are only ever used in range
	m_prescaler &= 15;
	m_pcop_cnt &= 0x1fffff;
	m_ncop_cnt &= 0x1ffff;
	m_irq_latch &= 1;
	m_ncope &= 1;
}

// Ports without pins get no entries. The flags in ddr choose which ports also show a direction
// register.
void m68hc05_device::add_port_state(const std::array<bool, 4> &ddr)
{
	for (unsigned i = 0; i < 4; i++)
		if (m_port_bits[i])
			state_add(M68HC05_LATCHA + int(i), util::string_format("LATCH%c", char('A' + i)).c_str(), m_port_latch[i]).mask(m_port_bits[i]);
	for (unsigned i = 0; i < 4; i++)
		if (ddr[i] && m_port_bits[i])
			state_add(M68HC05_DDRA + int(i), util::string_format("DDR%c", char('A' + i)).c_str(), m_port_ddr[i]).mask(m_port_bits[i]);
}

void m68hc05_device::add_timer_state()
{
	state_add(M68HC05_TCR, "TCR", m_tcr).mask(0xe3);
	state_add(M68HC05_TSR, "TSR", m_tsr).mask(0xff);
	state_add(M68HC05_ICR, "ICR", m_icr).mask(0xffff);
	state_add(M68HC05_OCR, "OCR", m_ocr).mask(0xffff);
	state_add(M68HC05_PS, "PS", m_prescaler).mask(0x0f);
	state_add(M68HC05_TR, "TR", m_counter).mask(0xffff);
}

void m68hc05_device::add_pcop_state()
{
	state_add(M68HC05_COPRST, "COPRST", m_coprst).mask(0xff);
	state_add(M68HC05_COPCR, "COPCR", m_copcr).mask(0x1f);
	state_add(M68HC05_PCOP, "PCOP", m_pcop_cnt).mask(0x1fffff);
}

void m68hc05_device::add_ncop_state()
{
	state_add(M68HC05_NCOPE, "NCOPE", m_ncope).mask(0x01);
	state_add(M68HC05_NCOP, "NCOP", m_ncop_cnt).mask(0x1ffff);
}

//-------------------------------------------------
//  maps shared by the parts
//-------------------------------------------------

namespace {

// Part is the concrete class whose members are bound. The handlers work with offsets from the
// start of a row, so the direction registers can begin at 0x0006 on one part and 0x0004 on the
// others and still select port A first.
template <class Part>
void port_timer_rows(address_map &map, unsigned ddr_count, offs_t ddr_start = 0x0004)
{
	map(0x0000, 0x0003).rw(&Part::port_read, "m68hc05_device::port_read", &Part::port_latch_w, "m68hc05_device::port_latch_w");
	map(ddr_start, ddr_start + ddr_count - 1).rw(&Part::port_ddr_r, "m68hc05_device::port_ddr_r", &Part::port_ddr_w, "m68hc05_device::port_ddr_w");
	map(0x0012, 0x0012).rw(&Part::tcr_r, "m68hc05_device::tcr_r", &Part::tcr_w, "m68hc05_device::tcr_w");
	map(0x0013, 0x0013).r(&Part::tsr_r, "m68hc05_device::tsr_r");
	map(0x0014, 0x0015).r(&Part::icr_r, "m68hc05_device::icr_r");
	map(0x0016, 0x0017).rw(&Part::ocr_r, "m68hc05_device::ocr_r", &Part::ocr_w, "m68hc05_device::ocr_w");
	map(0x0018, 0x001b).r(&Part::timer_r, "m68hc05_device::timer_r");
}

// The two parts differ only in where the main ROM ends, 0x10ff or 0x1eff.
template <class Part>
void c4_c8_map(address_map &map, offs_t rom_end)
{
	map.global_mask(0x1fff);
	map.m_unmapval = 1;
	port_timer_rows<Part>(map, 3);
	map(0x0020, 0x004f).rom();
	map(0x0050, 0x00ff).ram();
	map(0x0100, rom_end).rom();
	map(0x1f00, 0x1fef).rom();
	map(0x1ff4, 0x1fff).rom();
}

// the mask-option and bootstrap rows of the C4A and C8A
template <class Part>
void eprom_top_rows(address_map &map)
{
	map(0x1f00, 0x1fde).rom().region("bootstrap", 0);
	// The option register takes the place of one bootstrap byte, so the row after it resumes at
	// region offset 0xe0 and offset 0xdf is not mapped.
	map(0x1fdf, 0x1fdf).w(&Part::option_w, "m68hc705_device::option_w");
	map(0x1fe0, 0x1fef).rom().region("bootstrap", 0xe0);
	map(0x1ff0, 0x1fff).rom();
	// This row adds only a write handler. Reads of 0x1ff0 still come from ROM, where
	// apply_mask_options() finds the port B byte.
	map(0x1ff0, 0x1ff0).w(&Part::copr_w, "m68hc05_device::copr_w");
}

const tiny_rom_entry rom_m68hc705[] = {
	{ "bootstrap", { nullptr }, 0, 0xf0, ROMENTRYTYPE_REGION },
	{ "bootstrap.bin", { "!" }, 0, 0xf0, ROMENTRYTYPE_ROM },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END },
};

} // anonymous namespace

#define M68HC05_MAP(Class, Name) address_map_constructor(&Class::Name, #Class "::" #Name, this)

//-------------------------------------------------
//  MC68HC05C4
//-------------------------------------------------

m68hc05c4_device::m68hc05c4_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	m68hc05c4_device(mconfig, tag, owner, clock, M68HC05C4)
{
}

m68hc05c4_device::m68hc05c4_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type) :
	m68hc05_device(mconfig, tag, owner, clock, type, 13, 0x1fff, M68HC05_MAP(m68hc05c4_device, c4_map))
{
	// Port D lacks bit 6, hence 0xbf.
	set_port_bits({ 0xff, 0xff, 0xff, 0xbf });
}

m68hc05c4_device::~m68hc05c4_device() = default;

void m68hc05c4_device::c4_map(address_map &map)
{
	c4_c8_map<m68hc05c4_device>(map, 0x10ff);
}

void m68hc05c4_device::device_start()
{
	m68hc05_device::device_start();
	add_port_state({ true, true, true, false });
	add_timer_state();
}

//-------------------------------------------------
//  MC68HC05C8
//-------------------------------------------------

m68hc05c8_device::m68hc05c8_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	m68hc05c8_device(mconfig, tag, owner, clock, M68HC05C8)
{
}

m68hc05c8_device::m68hc05c8_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type) :
	m68hc05_device(mconfig, tag, owner, clock, type, 13, 0x1fff, M68HC05_MAP(m68hc05c8_device, c8_map))
{
	set_port_bits({ 0xff, 0xff, 0xff, 0xbf });
}

m68hc05c8_device::~m68hc05c8_device() = default;

void m68hc05c8_device::c8_map(address_map &map)
{
	c4_c8_map<m68hc05c8_device>(map, 0x1eff);
}

void m68hc05c8_device::device_start()
{
	m68hc05_device::device_start();
	add_port_state({ true, true, true, false });
	add_timer_state();
}

//-------------------------------------------------
//  MC68HC05L9
//-------------------------------------------------

m68hc05l9_device::m68hc05l9_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	m68hc05l9_device(mconfig, tag, owner, clock, M68HC05L9)
{
}

// Addresses are 16 bits wide, yet the vector mask stays 0x1fff, so the vectors are fetched from
// just below 0x2000 and not from the top of the address space.
m68hc05l9_device::m68hc05l9_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type) :
	m68hc05_device(mconfig, tag, owner, clock, type, 16, 0x1fff, M68HC05_MAP(m68hc05l9_device, l9_map))
{
	set_port_bits({ 0xff, 0xff, 0xff, 0x1f });
}

m68hc05l9_device::~m68hc05l9_device() = default;

void m68hc05l9_device::l9_map(address_map &map)
{
	map.global_mask(0xffff);
	map.m_unmapval = 1;
	port_timer_rows<m68hc05l9_device>(map, 4);
	map(0x0020, 0x004f).rom();
	map(0x0050, 0x00ff).ram();
	map(0x0200, 0x027f).ram();
	map(0x0800, 0x1e69).rom();
	map(0x1e6a, 0x1fef).rom();
	map(0x1ff0, 0x1fff).rom();
}

void m68hc05l9_device::device_start()
{
	m68hc05_device::device_start();
	add_port_state({ true, true, true, false });
	add_timer_state();
}

//-------------------------------------------------
//  MC68HC05L11
//-------------------------------------------------

m68hc05l11_device::m68hc05l11_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	m68hc05l11_device(mconfig, tag, owner, clock, M68HC05L11)
{
}

m68hc05l11_device::m68hc05l11_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type) :
	m68hc05_device(mconfig, tag, owner, clock, type, 16, 0x7fff, M68HC05_MAP(m68hc05l11_device, l11_map))
{
	set_port_bits({ 0xff, 0xff, 0xff, 0xff });
}

m68hc05l11_device::~m68hc05l11_device() = default;

void m68hc05l11_device::l11_map(address_map &map)
{
	// Three direction registers starting at 0x0006, so ports A to C are controlled at 0x0006 to
	// 0x0008.
	port_timer_rows<m68hc05l11_device>(map, 3, 0x0006);
	map(0x0040, 0x01ff).ram();
	// The three ROM rows are contiguous and map an address to the device's own region at address -
	// 0x7000, so that region has to cover 0x1000 bytes.
	map(0x7000, 0x7dff).rom().region(DEVICE_SELF, 0);
	map(0x7e00, 0x7fef).rom().region(DEVICE_SELF, 0xe00);
	map(0x7ff0, 0x7fff).rom().region(DEVICE_SELF, 0xff0);
}

void m68hc05l11_device::device_start()
{
	m68hc05_device::device_start();
	add_port_state({ true, true, true, false });
	add_timer_state();
}

//-------------------------------------------------
//  the EPROM parts
//-------------------------------------------------

m68hc705_device::m68hc705_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type, std::uint32_t addr_width, address_map_constructor internal_map) :
	m68hc05_device(mconfig, tag, owner, clock, type, addr_width, std::uint16_t((1u << addr_width) - 1), std::move(internal_map))
{
}

m68hc705_device::~m68hc705_device() = default;

void m68hc705_device::apply_mask_options(bool port_b_sources, std::uint16_t options)
{
	// the byte before the options picks port B's interrupt pins
	if (port_b_sources)
		set_port_interrupt({ 0x00, read_direct(std::uint16_t(options - 1)), 0x00, 0x00 });
	// Bit 0 of the option byte is the sole source of the non-maskable watchdog's enable, so it is
	// read again on every reset.
	m_ncope = read_direct(options) & 0x01;
}

// MC68HC705C4A

m68hc705c4a_device::m68hc705c4a_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	m68hc705c4a_device(mconfig, tag, owner, clock, M68HC705C4A)
{
}

m68hc705c4a_device::m68hc705c4a_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type) :
	m68hc705_device(mconfig, tag, owner, clock, type, 13, M68HC05_MAP(m68hc705c4a_device, c4a_map)),
	m_eprom(*this, DEVICE_SELF)
{
	set_port_bits({ 0xff, 0xff, 0xff, 0xbf });
}

m68hc705c4a_device::~m68hc705c4a_device() = default;

const tiny_rom_entry *m68hc705c4a_device::device_rom_region() const
{
	return rom_m68hc705;
}

void m68hc705c4a_device::c4a_map(address_map &map)
{
	map.global_mask(0x1fff);
	map.m_unmapval = 1;
	port_timer_rows<m68hc705c4a_device>(map, 3);
	map(0x0020, 0x004f).rom();
	map(0x0050, 0x00ff).ram();
	map(0x0100, 0x10ff).rom();
	eprom_top_rows<m68hc705c4a_device>(map);
}

void m68hc705c4a_device::device_start()
{
	m68hc705_device::device_start();
	add_port_state({ true, true, true, false });
	add_timer_state();
	add_ncop_state();
	state_add(M68HC05_OPTION, "OPTION", m_option).mask(0xff);
	save_item(m_option, "m_option");
}

void m68hc705c4a_device::device_reset()
{
	m68hc705_device::device_reset();
	// Runs after the base reset has made all pins inputs, so a changed port B mask takes effect at
	// once. The option byte is at 0x1ff1 and the port B byte at 0x1ff0.
	apply_mask_options(true, 0x1ff1);
	m_option = 0x02;
}

// MC68HC705C8A

m68hc705c8a_device::m68hc705c8a_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	m68hc705c8a_device(mconfig, tag, owner, clock, M68HC705C8A)
{
}

m68hc705c8a_device::m68hc705c8a_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type) :
	m68hc705_device(mconfig, tag, owner, clock, type, 13, M68HC05_MAP(m68hc705c8a_device, c8a_map)),
	m_eprom(*this, DEVICE_SELF)
{
	set_port_bits({ 0xff, 0xff, 0xff, 0xbf });
}

m68hc705c8a_device::~m68hc705c8a_device() = default;

const tiny_rom_entry *m68hc705c8a_device::device_rom_region() const
{
	return rom_m68hc705;
}

void m68hc705c8a_device::c8a_map(address_map &map)
{
	map.global_mask(0x1fff);
	map.m_unmapval = 1;
	port_timer_rows<m68hc705c8a_device>(map, 3);
	map(0x001d, 0x001d).w(&m68hc705c8a_device::coprst_w, "m68hc05_device::coprst_w");
	map(0x001e, 0x001e).rw(&m68hc705c8a_device::copcr_r, "m68hc05_device::copcr_r", &m68hc705c8a_device::copcr_w, "m68hc05_device::copcr_w");
	map(0x0020, 0x004f).rw(&m68hc705c8a_device::ram0_r, "m68hc705c8a_device::ram0_r", &m68hc705c8a_device::ram0_w, "m68hc705c8a_device::ram0_w");
	map(0x0050, 0x00ff).ram();
	map(0x0100, 0x015f).rw(&m68hc705c8a_device::ram1_r, "m68hc705c8a_device::ram1_r", &m68hc705c8a_device::ram1_w, "m68hc705c8a_device::ram1_w");
	map(0x0160, 0x1eff).rom();
	eprom_top_rows<m68hc705c8a_device>(map);
}

// Bit 7 of m_option switches this window from EPROM to RAM. The first 0x10 bytes then read as
// zero, and address 0x0030, offset 0x10, is m_ram[0]; the window ends at m_ram[0x1f].
std::uint8_t m68hc705c8a_device::ram0_r(offs_t offset)
{
	offset &= 0x3f;
	if (m_option & 0x80)
		return (offset < 0x10) ? 0x00 : m_ram[(offset - 0x10) & 0x7f];
	return m_eprom[0x20 + offset];
}

void m68hc705c8a_device::ram0_w(offs_t offset, std::uint8_t data)
{
	offset &= 0x3f;
	// With the EPROM selected, or below offset 0x10, the write is dropped.
	if ((m_option & 0x80) && offset >= 0x10)
		m_ram[(offset - 0x10) & 0x7f] = data;
}

std::uint8_t m68hc705c8a_device::ram1_r(offs_t offset)
{
	offset &= 0x7f;
	// Bit 6 of m_option controls this window independently of the other. It continues where the
	// first one stops: 0x0100 is m_ram[0x20] and 0x015f is m_ram[0x7f].
	if (m_option & 0x40)
		return m_ram[(0x20 + offset) & 0x7f];
	// the row ends at offset 0x5F, as far as start checked the region
	return m_eprom[0x100 + std::min<offs_t>(offset, 0x5f)];
}

void m68hc705c8a_device::ram1_w(offs_t offset, std::uint8_t data)
{
	offset &= 0x7f;
	if (m_option & 0x40)
		m_ram[(0x20 + offset) & 0x7f] = data;
}

void m68hc705c8a_device::device_start()
{
	// the windows read the region up to 0x15F
	if (m_eprom.bytes() < 0x160)
		throw emu_fatalerror("m68hc705c8a[%s]: region '%s' holds %u bytes, fewer than the 0x160 its RAM windows cover",
				tag(), tag(), unsigned(m_eprom.bytes()));
	m68hc705_device::device_start();
	add_port_state({ true, true, true, false });
	add_timer_state();
	add_pcop_state();
	add_ncop_state();
	state_add(M68HC05_OPTION, "OPTION", m_option).mask(0xff);
	save_item(m_ram, "m_ram");
	save_item(m_option, "m_option");
	// Cleared at start only, so the RAM contents live through a reset.
	for (std::uint8_t &b : m_ram)
		b = 0;
}

void m68hc705c8a_device::device_reset()
{
	m68hc705_device::device_reset();
	apply_mask_options(true, 0x1ff1);
	// Bits 6 and 7 are clear, so both windows show EPROM after a reset.
	m_option = 0x02;
}

// MC68HC705J1A

m68hc705j1a_device::m68hc705j1a_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	m68hc705j1a_device(mconfig, tag, owner, clock, M68HC705J1A)
{
}

m68hc705j1a_device::m68hc705j1a_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type) :
	m68hc705_device(mconfig, tag, owner, clock, type, 11, M68HC05_MAP(m68hc705j1a_device, j1a_map))
{
	// Port B has six pins, and ports C and D do not exist on this part.
	set_port_bits({ 0xff, 0x3f, 0x00, 0x00 });
}

m68hc705j1a_device::~m68hc705j1a_device() = default;

void m68hc705j1a_device::j1a_map(address_map &map)
{
	map.global_mask(0x07ff);
	map.m_unmapval = 1;
	map(0x0000, 0x0001).rw(&m68hc705j1a_device::port_read, "m68hc05_device::port_read",
			&m68hc705j1a_device::port_latch_w, "m68hc05_device::port_latch_w");
	map(0x0004, 0x0005).rw(&m68hc705j1a_device::port_ddr_r, "m68hc05_device::port_ddr_r",
			&m68hc705j1a_device::port_ddr_w, "m68hc05_device::port_ddr_w");
	map(0x00c0, 0x00ff).ram();
	map(0x0300, 0x07cf).rom();
	map(0x07ee, 0x07ef).rom();
	// Only writes are handled at 0x07f0; the option byte that reset reads is its neighbour at
	// 0x07f1.
	map(0x07f0, 0x07f0).w(&m68hc705j1a_device::copr_w, "m68hc05_device::copr_w");
	map(0x07f1, 0x07f1).rom();
	map(0x07f8, 0x07ff).rom();
}

void m68hc705j1a_device::device_start()
{
	m68hc705_device::device_start();
	add_port_state({ true, true, false, false });
	add_ncop_state();
}

void m68hc705j1a_device::device_reset()
{
	m68hc705_device::device_reset();
	apply_mask_options(false, 0x07f1);
}
