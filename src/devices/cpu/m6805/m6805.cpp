/*
 * Runs 6805-family programs: a shared core does start-up, reset, the fetch-and-dispatch loop and
 * interrupt entry, while two parts supply their tables, stack range and vectors through a
 * parameter record and overrides. Changes on the input lines become bits in m_pending_interrupts,
 * which the run loop looks at before each instruction. Taking a request stacks the registers, then
 * the virtual interrupt_vector() picks the new PC and, in both parts, drops the bit it served.
 * device_start() has to bind the memory accessors before a reset or a run can fetch anything.
 */
#include "devices/cpu/m6805/m6805.h"

#include "emu/emu_exception.h"
#include "util/text/strformat.h"

#include <typeinfo>

// The records name the source as the family's other files do, not by the
// compiler's path.
const emu::detail::device_type_impl<m68hc05eg_device> M68HC05EG(
		&emu::detail::create_device<m68hc05eg_device>, typeid(m68hc05eg_device), "m68hc05eg", "Motorola MC68HC05EG",
		"src/devices/cpu/m6805/m6805", m68hc05eg_device::unemulated_features(), m68hc05eg_device::imperfect_features());
const emu::detail::device_type_impl<hd63705_device> HD63705(
		&emu::detail::create_device<hd63705_device>, typeid(hd63705_device), "hd63705", "Hitachi HD63705",
		"src/devices/cpu/m6805/m6805", hd63705_device::unemulated_features(), hd63705_device::imperfect_features());

m6805_base_device::m6805_base_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type, const configuration_params &params) :
	m6805_base_device(mconfig, tag, owner, clock, type, params, address_map_constructor())
{
}

m6805_base_device::m6805_base_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type, const configuration_params &params, address_map_constructor internal_map) :
	cpu_device(mconfig, type, tag, owner, clock),
	m_params(params),
	m_program_config("program", ENDIANNESS_BIG, 8, std::uint8_t(params.addr_width), 0, std::move(internal_map)),
	m_is_narrow(narrow_width(std::uint8_t(params.addr_width)))
{
}

m6805_base_device::~m6805_base_device() = default;

device_memory_interface::space_config_vector m6805_base_device::memory_space_config() const
{
	return space_config_vector{ std::make_pair(0, &m_program_config) };
}

void m6805_base_device::device_start()
{
	// The handlers of a table reach memory through one accessor kind only.
	const bool narrow_table = (m_params.ops == s_hmos_s_ops) || (m_params.ops == s_hc_s_ops);
	if (narrow_table != m_is_narrow)
		fatalerror("m6805[%s]: opcode table does not fit a %d-bit space\n", tag(), int(m_program_config.addr_width()));

	// A cache is filled only once; a second start keeps the accessors.
	if (!m_bound)
	{
		address_space &program = space(0);
		program.cache(m_cache);
		// Only the accessor that fits the width is bound, so a handler table of the other width
		// would go through an unbound one; the check above rules that out.
		if (m_is_narrow)
			program.specific(m_narrow);
		else
			program.specific(m_wide);
		m_bound = true;
	}

	// The minimum is the smallest non-zero count: 0 - 1 ranks last as a byte.
	unsigned min_index = 0;
	for (unsigned i = 1; i < 256; i++)
		if (std::uint8_t(m_params.cycles[i] - 1) < std::uint8_t(m_params.cycles[min_index] - 1))
			min_index = i;
	// Both limits come from the part's own table, so they follow whichever cycle table the
	// parameters name.
	m_min_cycles = m_params.cycles[min_index];
	unsigned max_index = 0;
	for (unsigned i = 1; i < 256; i++)
		if (m_params.cycles[i] > m_params.cycles[max_index])
			max_index = i;
	m_max_cycles = m_params.cycles[max_index];

	set_icountptr(m_icount);

	state_add(STATE_GENPC, "GENPC", m_pc).mask(0xffff).noshow();
	state_add(STATE_GENPCBASE, "CURPC", m_pc).mask(0xffff).noshow();
	state_add(STATE_GENFLAGS, "GENFLAGS", m_cc).mask(0xff).callimport().callexport().noshow().formatstr("%8s");
	state_add(M6805_A, "A", m_a).mask(0xff);
	state_add(M6805_PC, "PC", m_pc).mask(0xffff);
	state_add(M6805_S, "S", m_s).mask(0xffff).mask(0xff);
	state_add(M6805_X, "X", m_x).mask(0xff);
	state_add(M6805_CC, "CC", m_cc).mask(0xff);

	save_item(m_ea, "EA");
	save_item(m_a, "A");
	save_item(m_pc, "PC");
	save_item(m_s, "S");
	save_item(m_x, "X");
	save_item(m_cc, "CC");
	save_item(m_pending_interrupts, "m_pending_interrupts");
	save_item(m_irq_state, "m_irq_state");
	save_item(m_nmi_state, "m_nmi_state");

	// Line levels are cleared at start but not in device_reset(): a line held across a reset must
	// change before it latches again.
	for (std::int32_t &state : m_irq_state)
		state = CLEAR_LINE;
}

void m6805_base_device::device_reset()
{
	m_ea = 0;
	m_nmi_state = CLEAR_LINE;
	m_pending_interrupts = 0;
	m_a = 0;
	m_x = 0;
	m_cc = IFLAG;
	m_s = std::uint16_t(m_params.sp_mask);
	// The mask with bit 0 cleared gives the reset vector: 0x1fff yields 0x1ffe, but 0xffff yields
	// 0xfffe, so the HD63705 loads PC again from 0x1ffe.
	read_vector(std::uint16_t(m_params.vector_mask & ~1u), m_pc);
}

void m6805_base_device::device_post_load()
{
	// A state may hold requests this part never latches (they would stick).
	m_pending_interrupts &= latchable_interrupts();
}

void m6805_base_device::execute_run()
{
	// Forces S into the part's stack range before anything is pushed. With mask 0x00ff and floor
	// 0x00c0, an S of 0x0005 becomes 0x00c5.
	m_s = std::uint16_t((m_s & m_params.sp_mask) | m_params.sp_floor);
	const op_handler *const ops = m_params.ops;
	const std::uint8_t *const cycles = m_params.cycles;
	// The count is tested after the instruction, so a call executes at least one and may leave
	// m_icount below zero.
	do
	{
		if (m_pending_interrupts)
			interrupt();
		const std::uint8_t op = m_cache.read_byte(m_pc);
		// PC is already past the opcode when the handler runs, and wraps from 0xffff to 0 as a
		// 16-bit value.
		m_pc++;
		(this->*ops[op])();
		const unsigned count = cycles[op];
		m_icount -= int(count);
		burn_cycles(count);
	} while (m_icount > 0);
}

// Stacks five bytes, PC low byte first and CC last; a return has to pull them in the reverse
// order.
void m6805_base_device::push_registers()
{
	push_direct(std::uint8_t(m_pc));
	push_direct(std::uint8_t(m_pc >> 8));
	push_direct(m_x);
	push_direct(m_a);
	push_direct(m_cc);
}

void m6805_base_device::interrupt()
{
	if (m_pending_interrupts & NMI_PENDING)
	{
		push_registers();
		m_cc |= IFLAG;
		standard_irq_callback(0);
		read_vector(0x1ffc, m_pc);
		m_pending_interrupts &= ~NMI_PENDING;
	}
	else
	{
		// A masked request costs no cycles and keeps its bit, so it is looked at again before the
		// next instruction.
		if (!(m_pending_interrupts & 0x00ff) || (m_cc & IFLAG))
			return;
		push_registers();
		m_cc |= IFLAG;
		standard_irq_callback(0);
		interrupt_vector();
		m_pending_interrupts &= ~1u;
	}
	m_icount -= 11;
	burn_cycles(11);
}

void m6805_base_device::interrupt_vector()
{
	// Clears bits 0 and 2 of the mask: 0x1fff gives 0x1ffa.
	read_vector(std::uint16_t(m_params.vector_mask & ~5u), m_pc);
}

void m6805_base_device::execute_set_input(int inputnum, int state)
{
	// Lines beyond the nine latches (the framework's NMI among them) have no
	// pin on the bare core.
	if (inputnum < 0 || inputnum > NMI_LINE)
		return;
	// Requests latch on a change of level, so repeating the stored state does nothing.
	if (m_irq_state[inputnum] == state)
		return;
	// A state that is neither asserted nor clear is stored as clear but still latches below, so
	// sending it again latches again. Releasing a line never withdraws a latched request.
	m_irq_state[inputnum] = (state == ASSERT_LINE) ? ASSERT_LINE : CLEAR_LINE;
	if (state != CLEAR_LINE)
		m_pending_interrupts |= std::uint16_t(1u << inputnum);
}

void m6805_base_device::state_string_export(const device_state_entry &entry, std::string &str) const
{
	if (entry.index() != STATE_GENFLAGS)
		return;
	// Eight characters, to match the entry's "%8s" format: a CC of 0x0a prints as "....I.Z.".
	str = util::string_format("%c%c%c%c%c%c%c%c",
			(m_cc & 0x80) ? '?' : '.',
			(m_cc & 0x40) ? '?' : '.',
			(m_cc & 0x20) ? '?' : '.',
			(m_cc & HFLAG) ? 'H' : '.',
			(m_cc & IFLAG) ? 'I' : '.',
			(m_cc & NFLAG) ? 'N' : '.',
			(m_cc & ZFLAG) ? 'Z' : '.',
			(m_cc & CFLAG) ? 'C' : '.');
}

// ---------------------------------------------------------------------------
// the two parts

namespace {

// The stack spans 0x00c0 to 0x00ff, and the SWI vector comes to 0xfffc & 0x1fff = 0x1ffc.
const m6805_base_device::configuration_params eg_params{
	m6805_base_device::s_hc_s_ops, m6805_base_device::s_hc_cycles, 13, 0x00ff, 0x00c0, 0x1fff, 0xfffc };

// The stack spans 0x0100 to 0x017f; 16 address bits call for the wide handler table.
const m6805_base_device::configuration_params hd63705_params{
	m6805_base_device::s_hmos_b_ops, m6805_base_device::s_hmos_cycles, 16, 0x017f, 0x0100, 0xffff, 0x1ffa };

} // anonymous namespace

// MC68HC05EG

m68hc05eg_device::m68hc05eg_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	m68hc05eg_device(mconfig, tag, owner, clock, M68HC05EG)
{
}

m68hc05eg_device::m68hc05eg_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type) :
	m6805_base_device(mconfig, tag, owner, clock, type, eg_params)
{
}

m68hc05eg_device::~m68hc05eg_device() = default;

void m68hc05eg_device::device_reset()
{
	m6805_base_device::device_reset();
	read_vector(0x1ffe, m_pc);
}

void m68hc05eg_device::execute_set_input(int inputnum, int state)
{
	// Lines 3 to 7 have no vector here: a latched request would never clear.
	if (inputnum >= 3 && inputnum <= 7)
		return;
	m6805_base_device::execute_set_input(inputnum, state);
}

void m68hc05eg_device::interrupt_vector()
{
	if (m_pending_interrupts & 0x0001)
	{
		m_pending_interrupts &= ~0x0001;
		read_vector(0x1ffa, m_pc);
	}
	else if (m_pending_interrupts & 0x0002)
	{
		m_pending_interrupts &= ~0x0003;
		read_vector(0x1ff8, m_pc);
	}
	else if (m_pending_interrupts & 0x0004)
	{
		m_pending_interrupts &= ~0x0007;
		read_vector(0x1ff6, m_pc);
	}
}

// ---------------------------------------------------------------------------
// HD63705

hd63705_device::hd63705_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	hd63705_device(mconfig, tag, owner, clock, HD63705)
{
}

hd63705_device::hd63705_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type) :
	m6805_base_device(mconfig, tag, owner, clock, type, hd63705_params)
{
}

hd63705_device::~hd63705_device() = default;

void hd63705_device::device_reset()
{
	// The base reset must come first, since it writes PC and S too.
	m6805_base_device::device_reset();
	m_s = std::uint16_t(m_params.sp_mask);
	read_vector(0x1ffe, m_pc);
}

void hd63705_device::execute_set_input(int inputnum, int state)
{
	if (inputnum == INPUT_LINE_NMI)
	{
		if (m_nmi_state != state)
		{
			m_nmi_state = state;
			if (state != CLEAR_LINE)
				m_pending_interrupts |= NMI_PENDING;
		}
	}
	else if (inputnum >= 0 && inputnum <= 7)
	{
		if (m_irq_state[inputnum] != state)
		{
			m_irq_state[inputnum] = state;
			if (state != CLEAR_LINE)
				m_pending_interrupts |= std::uint16_t(1u << inputnum);
		}
	}
}

void hd63705_device::interrupt_vector()
{
	// Priority order of the maskable requests, with their vectors.
	struct source
	{
		unsigned bit;
		std::uint16_t vector;
	};
	static constexpr source order[] = {
		{ 0, 0x1ff8 }, { 1, 0x1fec }, { 7, 0x1fea }, { 2, 0x1ff6 }, { 3, 0x1ff4 }, { 4, 0x1ff2 }, { 5, 0x1ff0 }, { 6, 0x1fee } };
	std::uint16_t earlier = 0;
	for (const source &s : order)
	{
		earlier |= std::uint16_t(1u << s.bit);
		if (m_pending_interrupts & (1u << s.bit))
		{
			m_pending_interrupts &= std::uint16_t(~earlier);
			read_vector(s.vector, m_pc);
			return;
		}
	}
}
