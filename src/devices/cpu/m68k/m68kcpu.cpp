// 68000-family core: the device, the run loop, exceptions, the memory path
// and the expansion of the opcode table.
#include "devices/cpu/m68k/m68kcpu.h"

#include "emu/emu_exception.h"
#include "emu/memory/address_map.h"
#include "emu/memory/hem.h"

#include <cstdio>

DEFINE_DEVICE_TYPE(SCC68070_BASE, scc68070_base_device, "scc68070_base", "Philips SCC68070 core")

std::uint16_t m68000_base_device::m68ki_instruction_state_table[0x10000];
std::uint8_t m68000_base_device::m68ki_cycles[0x10000];
const int m68000_base_device::m68k_no_wait = 0;

// Vectors 0 reset, 2 bus error, 3 address error, 4 illegal, 5 zero divide,
// 6 CHK, 7 TRAPV, 8 privilege, 9 trace, 15 uninitialised interrupt, 24-31
// interrupts, 32-47 TRAP #n; every other vector costs 4.
const std::uint8_t m68000_base_device::m68ki_exception_cycle_table[256] = {
	 40,   4, 126, 126,  38,  44,  44,  34,  38,  38,   4,   4,   4,   4,   4,  44, // 0-15
	  4,   4,   4,   4,   4,   4,   4,   4,  46,  46,  46,  46,  46,  46,  46,  46, // 16-31
	 38,  38,  38,  38,  38,  38,  38,  38,  38,  38,  38,  38,  38,  38,  38,  38, // 32-47
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 48-63
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 64-79
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 80-95
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 96-111
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 112-127
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 128-143
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 144-159
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 160-175
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 176-191
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 192-207
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 208-223
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 224-239
	  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4, // 240-255
};

void m68000_base_device::m68ki_set_one(std::uint16_t opcode, std::uint16_t state, const opcode_handler_struct &row)
{
	if (row.cycles != 255)
	{
		m68ki_cycles[opcode] = row.cycles;
		m68ki_instruction_state_table[opcode] = state;
	}
}

void m68000_base_device::m68ki_build_opcode_table()
{
	for (auto &c : m68ki_cycles)
		c = 0;
	for (auto &s : m68ki_instruction_state_table)
		s = m68k_state_illegal;

	for (std::uint32_t i = 0; m68k_opcode_table[i].mask != 0; i++)
	{
		const opcode_handler_struct &row = m68k_opcode_table[i];
		if (row.cycles == 255)
			continue;
		// Visit every value of the free bits once, in ascending order.
		std::uint32_t v = 0;
		do
		{
			m68ki_set_one(std::uint16_t((row.match | v) & 0xffff), std::uint16_t(i), row);
			v = ((v | row.mask) + 1) & ~row.mask;
		} while (v & 0xffff);
	}
}


m68000_base_device::m68000_base_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type, std::uint32_t prg_data_width, std::uint32_t prg_address_bits, address_map_constructor internal_map) :
	cpu_device(mconfig, type, tag, owner, clock),
	m_reset_hook(*this),
	m_rte_hook(*this),
	m_cmpi_l_hook(*this),
	m_tas_write_hook(*this),
	m_config_program("program", ENDIANNESS_BIG, std::uint8_t(prg_data_width), std::uint8_t(prg_address_bits), 0, internal_map),
	m_config_opcodes("decrypted_opcodes", ENDIANNESS_BIG, std::uint8_t(prg_data_width), std::uint8_t(prg_address_bits), 0, internal_map),
	m_config_cpu_space("cpu_space", ENDIANNESS_BIG, std::uint8_t(prg_data_width), std::uint8_t(prg_address_bits), 0,
			address_map_constructor(&m68000_base_device::default_autovectors_map, "m68000_base_device::default_autovectors_map", this))
{
	m_cpu_space_id = 4;
}

m68000_base_device::~m68000_base_device()
{
	if (m_opcodes_space && m_opcodes_notifier >= 0)
		m_opcodes_space->remove_change_notifier(m_opcodes_notifier);
	if (m_program_space && m_program_notifier >= 0)
		m_program_space->remove_change_notifier(m_program_notifier);
}

scc68070_base_device::scc68070_base_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	scc68070_base_device(mconfig, tag, owner, clock, SCC68070_BASE, address_map_constructor())
{
}

scc68070_base_device::scc68070_base_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
		device_type type, address_map_constructor internal_map) :
	m68000_base_device(mconfig, tag, owner, clock, type, 16, 32, std::move(internal_map))
{
}

scc68070_base_device::~scc68070_base_device() = default;

device_memory_interface::space_config_vector m68000_base_device::memory_space_config() const
{
	space_config_vector spaces;
	spaces.emplace_back(0, &m_config_program);
	if (has_configured_map(3))
		spaces.emplace_back(3, &m_config_opcodes);
	if (m_cpu_space_id == 4)
		spaces.emplace_back(int(m_cpu_space_id), &m_config_cpu_space);
	return spaces;
}

void m68000_base_device::default_autovectors_map(address_map &map)
{
	if (m_cpu_space_id != 4 || has_configured_map(4))
		return;
	const int bits = m_config_program.addr_width();
	const offs_t mask = bits >= 32 ? offs_t(0xffffffff) : offs_t((1ull << bits) - 1);
	map(mask - 15, mask).m(this, address_map_constructor(&m68000_base_device::autovectors_map, "m68000_base_device::autovectors_map", this));
}

void m68000_base_device::autovectors_map(address_map &map)
{
	map(0x3, 0x3).r(&m68000_base_device::autovector_r<1>, "m68000_base_device::autovector_r<1>");
	map(0x5, 0x5).r(&m68000_base_device::autovector_r<2>, "m68000_base_device::autovector_r<2>");
	map(0x7, 0x7).r(&m68000_base_device::autovector_r<3>, "m68000_base_device::autovector_r<3>");
	map(0x9, 0x9).r(&m68000_base_device::autovector_r<4>, "m68000_base_device::autovector_r<4>");
	map(0xb, 0xb).r(&m68000_base_device::autovector_r<5>, "m68000_base_device::autovector_r<5>");
	map(0xd, 0xd).r(&m68000_base_device::autovector_r<6>, "m68000_base_device::autovector_r<6>");
	map(0xf, 0xf).r(&m68000_base_device::autovector_r<7>, "m68000_base_device::autovector_r<7>");
}

void m68000_base_device::init_cpu_common()
{
	// One core per process builds the tables; they never change afterwards.
	static bool emulation_initialized = false;
	if (!emulation_initialized)
	{
		m68ki_build_opcode_table();
		emulation_initialized = true;
	}

	// The spaces of the binding: program 0, opcodes 3 when configured, else
	// the program space again, and the CPU space. The address spaces are
	// bound through init16's seam (configure_buses) until they exist.

	// The saved items, in the order a state stores them.
	save_item(m_regs, "REG_D()");
	save_item(m_ppc, "m_ppc");
	save_item(m_pc, "m_pc");
	save_item(m_sp_slots[0], "REG_USP()");
	save_item(m_sp_slots[4], "REG_ISP()");
	save_item(m_sp_slots[6], "REG_MSP()");
	save_item(m_vbr, "m_vbr");
	save_item(m_sfc, "m_sfc");
	save_item(m_dfc, "m_dfc");
	save_item(m_cacr, "m_cacr");
	save_item(m_caar, "m_caar");
	save_item(m_save_sr, "m_save_sr");
	save_item(m_int_level, "m_int_level");
	save_item(m_save_stopped, "m_save_stopped");
	save_item(m_save_halted, "m_save_halted");
	save_item(m_pref_addr, "m_pref_addr");
	save_item(m_pref_data, "m_pref_data");
	save_item(m_reset_cycles, "m_reset_cycles");
	save_item(m_virq_state, "m_virq_state");
	save_item(m_nmi_pending, "m_nmi_pending");

	set_icountptr(m_icount);
	m_icount = 0;
}

void m68000_base_device::device_start()
{
	// Only the hooks a system bound are resolved; the CD-i system binds none.
	m_reset_hook.resolve();
	m_rte_hook.resolve();
	m_cmpi_l_hook.resolve();
	m_tas_write_hook.resolve();
}

void scc68070_base_device::device_start()
{
	m68000_base_device::device_start();
	init_cpu_common();
	m_cpu_type = 0x400;
	// Buses handed in with configure_buses win; otherwise the device's own
	// address spaces, once the memory manager has made them.
	if (m_config_program_bus.read && m_config_program_bus.write && m_config_opcodes_bus.read)
		init16(m_config_program_bus, m_config_opcodes_bus);
	else if (has_space(0))
	{
		init16(space(0), has_space(3) ? space(3) : space(0));
		if (!m_has_cpu_space && has_space(4))
			set_cpu_space(space(4));
	}
	else
		throw emu_fatalerror("%s: no memory bus is bound to the processor\n", tag());
	m_sr_mask = 0xa71f;
	m_cyc_exception = m68ki_exception_cycle_table;
	m_cyc_instruction = m68ki_cycles;
	m_state_table = m68ki_instruction_state_table;
	m_cyc_bcc_b_untaken = 0;
	m_cyc_bcc_w_untaken = 0;
	m_cyc_dbcc_loop = 3;
	m_cyc_dbcc_expired = 3;
	m_cyc_scc_true = 0;
	m_cyc_movem_w = 7;
	m_cyc_movem_l = 11;
	m_cyc_shift = 3;
	m_cyc_reset = 154;
	define_state();
}

void m68000_base_device::init16(const m68k_bus16 &program, const m68k_bus16 &opcodes)
{
	m_opcodes = opcodes;
	m_fetch_mask = opcodes.addrmask & ~1u;
	invalidate_fetch_window();
	m_program = program;
	m_data_mask = program.addrmask & ~1u;
	// a bus handed in has no data window
	m_data_windows = false;
	invalidate_data_window();
}

namespace {

// Thunks from the core's bus form to the real accessors. The address comes
// masked and even; the accessors mask it again with the space's own mask.
template <typename Accessor>
std::uint16_t space_read(void *object, std::uint32_t address, std::uint16_t mem_mask)
{
	return static_cast<Accessor *>(object)->read_word(address, mem_mask);
}

template <typename Accessor>
void space_write(void *object, std::uint32_t address, std::uint16_t data, std::uint16_t mem_mask)
{
	static_cast<Accessor *>(object)->write_word(address, data, mem_mask);
}

template <typename Accessor>
m68k_bus16 space_bus(Accessor &accessor, address_space &space)
{
	m68k_bus16 bus;
	bus.object = &accessor;
	bus.read = &space_read<Accessor>;
	bus.write = &space_write<Accessor>;
	bus.addrmask = space.addrmask();
	return bus;
}

} // namespace

void m68000_base_device::init16(address_space &program, address_space &opcodes)
{
	// A second start keeps the accessors (a cache is filled only once).
	if (!m_spaces_bound)
	{
		program.specific(m_program_specific);
		opcodes.cache(m_opcodes_cache);
		// Any change to the opcode space's read side may unmap the window.
		m_opcodes_space = &opcodes;
		m_opcodes_notifier = opcodes.add_change_notifier([this] (read_or_write mode) {
			if (mode & READ)
				invalidate_fetch_window();
		});
		program.cache(m_program_cache);
		m_program_space = &program;
		m_program_notifier = program.add_change_notifier([this] (read_or_write mode) {
			if (mode & READ)
				invalidate_data_window();
		});
		m_spaces_bound = true;
	}
	// Instruction words through the cache; over plain memory the cache's
	// range becomes a window of host-order words.
	m68k_bus16 opcode_bus;
	opcode_bus.object = &m_opcodes_cache;
	opcode_bus.read = &m68000_base_device::opcode_read;
	opcode_bus.window = &m68000_base_device::opcode_window;
	opcode_bus.addrmask = opcodes.addrmask();
	init16(space_bus(m_program_specific, program), opcode_bus);
	m_data_windows = true;
}

std::uint16_t m68000_base_device::opcode_read(void *object, std::uint32_t address, std::uint16_t mem_mask)
{
	return static_cast<cache16 *>(object)->read_word(address, mem_mask);
}

bool m68000_base_device::opcode_window(void *object, std::uint32_t address, m68k_fetch_window &w)
{
	return memory_window(*static_cast<cache16 *>(object), address, w);
}

bool m68000_base_device::memory_window(const cache16 &cache, std::uint32_t address, m68k_fetch_window &w)
{
	const bus_addr_t start = cache.read_start(), end = cache.read_end();
	// Only the range the cache looked up last (the previous access's).
	if (address < start || address > end)
		return false;
	const bus_addr_t last = end & ~bus_addr_t(1);
	if (last - start >= 0xfffffffe)
		return false;
	w.start = start;
	w.size = std::uint32_t(last - start + 2);
	// Plain memory only: a bank can switch and a tap must see every access,
	// neither of which tells the space. Other handlers leave `w` as the
	// range without a window.
	const auto *const memory = dynamic_cast<const handler_entry_read_memory<1, 0> *>(cache.read_handler());
	if (!memory || (start & 1))
		return false;
	const auto *const first = static_cast<const std::uint8_t *>(memory->get_ptr(start));
	const auto *const final_word = static_cast<const std::uint8_t *>(memory->get_ptr(last));
	// A mirror folding the range onto a smaller block is not one block.
	if (final_word - first != std::ptrdiff_t(last - start))
		return false;
	w.base = first;
	w.host_order = true;
	return true;
}

std::uint32_t m68000_base_device::data_read_miss(std::uint32_t a, std::uint16_t mem_mask)
{
	const std::uint16_t word = m_program.read(m_program.object, a, mem_mask);
	// After the read, which may have changed the map: the handler now there.
	if (!m_data_windows || a - m_data_nowindow_start < m_data_nowindow_size)
		return word;
	m68k_fetch_window w;
	m_program_cache.read_lookup(a);
	if (memory_window(m_program_cache, a, w))
	{
		w.size &= ~1u;
		if (a - w.start < w.size)
			m_data_window = w;
	}
	else
	{
		m_data_nowindow_start = w.start;
		m_data_nowindow_size = w.size;
	}
	return word;
}

void m68000_base_device::set_cpu_space(address_space &space)
{
	space.specific(m_cpu_space_specific);
	set_cpu_space(space_bus(m_cpu_space_specific, space));
}

void m68000_base_device::set_charged_fetch_block(std::uint32_t start, std::uint32_t size, const std::uint16_t *words, const char *handler,
		const int *wait)
{
	m_charged_block = m68k_fetch_window();
	if (words && wait && !(start & 1))
	{
		m_charged_block.start = start;
		m_charged_block.size = size & ~1u;
		m_charged_block.base = reinterpret_cast<const std::uint8_t *>(words);
		m_charged_block.host_order = true;
		m_charged_block.wait = wait;
	}
	m_charged_handler = handler ? handler : "";
	invalidate_fetch_window();
}

bool m68000_base_device::charged_block_in_place() const
{
	// Only the space form has a cache that tells which handler answered.
	if (!m_spaces_bound)
		return false;
	const auto *const handler = m_opcodes_cache.read_handler();
	if (!handler || handler->flags() != 0 || handler->name() != m_charged_handler)
		return false;
	return m_opcodes_cache.read_start() <= m_charged_block.start
			&& m_opcodes_cache.read_end() >= bus_addr_t(m_charged_block.start) + m_charged_block.size - 1;
}

std::uint16_t m68000_base_device::fetch_miss(std::uint32_t a)
{
	// Inside the charged block: once a real fetch (which pays through the
	// handler) has found the handler in place, the block is the window.
	if (a - m_charged_block.start < m_charged_block.size)
	{
		if (m_charged_in_place)
		{
			set_fetch_window(m_charged_block);
			charge_fetch_wait();
			return std::uint16_t(window_word(a - m_charged_block.start));
		}
		const std::uint16_t word = m_opcodes.read(m_opcodes.object, a, 0xffff);
		m_charged_in_place = charged_block_in_place();
		set_fetch_window(m_charged_in_place ? m_charged_block : m68k_fetch_window());
		return word;
	}
	// A range the bus said has no window (a device region) reads at once.
	if (a - m_nowindow_start < m_nowindow_size)
		return m_opcodes.read(m_opcodes.object, a, 0xffff);
	m68k_fetch_window w;
	if (m_opcodes.window && m_opcodes.window(m_opcodes.object, a, w))
	{
		// Whole words only, so the fast path never reads past the window.
		w.size &= ~1u;
		if (!(w.start & 1) && a - w.start < w.size)
		{
			set_fetch_window(w);
			return std::uint16_t(w.host_order ? host_word(w.base + (a - w.start)) : big_endian_word(w.base + (a - w.start)));
		}
	}
	else
	{
		m_nowindow_start = w.start;
		m_nowindow_size = w.size;
	}
	set_fetch_window(m68k_fetch_window());
	return m_opcodes.read(m_opcodes.object, a, 0xffff);
}

std::uint32_t m68000_base_device::prefetched_word()
{
	check_address_error(m_pc, 0x10, m_s_flag | 2);
	if (m_pc == m_pref_addr)
		return m_pref_data & 0xffff;
	const std::uint32_t word = fetch_even(m_pc);
	m_pref_addr = m_pc;
	m_pref_data = word;
	return word;
}

std::uint32_t m68000_base_device::read_imm_16_general()
{
	const std::uint32_t result = prefetched_word();
	m_pc += 2;
	m_pref_data = fetch_even(m_pc);
	m_pref_addr = m_pc;
	return result;
}

std::uint32_t m68000_base_device::read_imm_32_general()
{
	const std::uint32_t high = prefetched_word();
	m_pc += 2;
	m_pref_addr = m_pc;
	const std::uint32_t low = m_read_imm16(m_pc);
	m_pref_data = low;
	m_pc += 2;
	m_pref_data = m_read_imm16(m_pc);
	m_pref_addr = m_pc;
	return (high << 16) | low;
}

void m68000_base_device::raise_address_error(std::uint32_t address, std::uint32_t access, std::uint32_t fc)
{
	m_addr_error_address = address;
	m_addr_error_access = access;
	m_addr_error_fc = fc;
	throw m68k_address_error_signal();
}

void m68000_base_device::raise_data_address_error(std::uint32_t address, std::uint32_t access)
{
	raise_address_error(address, access, m_s_flag | 1);
}

void m68000_base_device::raise_after_address(std::uint32_t address, std::uint32_t access)
{
	m_bus_record = m_imm32_record;
	raise_data_address_error(address, access);
}

std::uint8_t m68000_base_device::autovector_byte(std::uint32_t offset) noexcept
{
	// Bytes 3, 5, ..., 15: the acknowledge of level n reads the word at
	// 2n and finds the autovector 24 + n in its low byte.
	offset &= 15;
	return (offset & 1) && offset >= 3 ? std::uint8_t(0x18 + (offset >> 1)) : 0;
}

std::uint16_t m68000_base_device::read_cpu_space_word(std::uint32_t address)
{
	if (m_has_cpu_space)
		return m_cpu_space.read(m_cpu_space.object, address & m_cpu_space.addrmask & ~1u, 0xffff);
	if ((address & 0xfffffff0) != 0xfffffff0)
		return 0;
	return std::uint16_t((autovector_byte(address & 14) << 8) | autovector_byte((address & 14) + 1));
}

void m68000_base_device::set_buserror_details(std::uint32_t address, std::uint8_t rw, std::uint8_t fc)
{
	m_addr_error_address = address;
	m_addr_error_access = std::uint32_t(rw) << 4;
	m_addr_error_fc = fc;
}

void m68000_base_device::device_reset()
{
	m_stopped = 0;
	if (m_icount >= 1)
		m_icount = 0;
	m_int_mask = 0x700;
	m_tracing = 0;
	m_t1_flag = m_t0_flag = 0;
	m_vbr = 0;
	set_s_flag(4, 0);
	m_pref_addr = 0x1000;
	m_fault_state = 0;
	m_pc = 0;
	m_reset_cycles = m68ki_exception_cycle_table[EXCEPTION_RESET];
	// Faults signalled before the reset belong to the old run.
	m_addr_error_pending = 0;
	m_bus_error_pending = 0;
}

void m68000_base_device::device_pre_save()
{
	m_save_sr = std::uint16_t(sr_value());
	m_save_stopped = m_stopped & 1;
	m_save_halted = (m_stopped & 2) ? 1 : 0;
}

void m68000_base_device::device_post_load()
{
	const std::uint32_t v = m_save_sr & m_sr_mask;
	m_t1_flag = v & 0x8000;
	m_t0_flag = v & 0x4000;
	set_supervisor((v >> 11) & 4);
	m_m_flag = (v >> 11) & 2;
	m_int_mask = v & 0x700;
	set_ccr(v);
	m_stopped = (m_save_stopped ? 1 : 0) | (m_save_halted ? 2 : 0);

	// A state's contents are outside data: the level indexes the input
	// lines, and the reset charge must stay a reset's.
	m_int_level &= 0x700;
	m_virq_state &= 0xff;
	m_nmi_pending = m_nmi_pending ? 1 : 0;
	if (m_reset_cycles < 0)
		m_reset_cycles = 0;
	else if (m_reset_cycles > m68ki_exception_cycle_table[EXCEPTION_RESET])
		m_reset_cycles = m68ki_exception_cycle_table[EXCEPTION_RESET];
	m_addr_error_pending = 0;
	m_bus_error_pending = 0;
	m_tracing = 0;
	m_fault_state = 0;
}

void m68000_base_device::execute_set_input(int inputnum, int state)
{
	if (inputnum >= 0 && inputnum <= 7)
	{
		if (state == 1)
			m_virq_state |= 1u << inputnum;
		else
			m_virq_state &= ~(1u << inputnum);

		unsigned level = 0;
		if (m_virq_state & 0x80)
			level = 7;
		else
			for (unsigned l = 6; l >= 1; l--)
				if (m_virq_state & (1u << l))
				{
					level = l;
					break;
				}
		if (level < 7)
			m_int_level = level << 8;
		else
		{
			const std::uint32_t old = m_int_level;
			m_int_level = 0x700;
			if (old != 0x700)
				m_nmi_pending = 1;
		}
	}
	else if (inputnum == M68K_LINE_BUSERROR)
	{
		if (state != 1)
			return;
		if (!m_run_active)
			bus_error_outside_run();
		else if (m_fault_state == 1)
			m_stopped = 2;
		else
		{
			// Inside an instruction a frame would switch stacks under the
			// handler: wait for the boundary.
			m_bus_error_pending = 1;
			m_tracing |= m68k_tracing_bus_error;
		}
	}
}

void m68000_base_device::bus_error_outside_run()
{
	try
	{
		m68k_cause_bus_error();
	}
	catch (const m68k_address_error_signal &)
	{
		m_ppc = m_pc;
		m_addr_error_pending = 1;
	}
}

bool m68000_base_device::take_pending_bus_error()
{
	if (!m_bus_error_pending)
		return false;
	m_bus_error_pending = 0;
	m_tracing &= ~m68k_tracing_bus_error;
	m_ppc = m_pc;
	m68k_cause_bus_error();
	return m_stopped != 0;
}

bool m68000_base_device::trace_boundary()
{
	if (m_tracing && after_instruction())
		return true;
	m_tracing = m_t1_flag;
	return false;
}

bool m68000_base_device::after_instruction()
{
	if (m_tracing & ~(m68k_tracing_bus_error | m68k_tracing_t1_set))
		m68ki_exception_trace();
	return take_pending_bus_error();
}

// The reset fetch, a waiting interrupt or bus error and a stopped
// processor, before the loop; true when the slice ends here.
bool m68000_base_device::run_prologue()
{
	// A fault in the reset fetch or the interrupt becomes the pending
	// address error, taken at the loop top.
	try
	{
		if (m_reset_cycles)
		{
			m_regs[15] = m68ki_read_imm_32();
			m_pc = m68ki_read_imm_32();
			m_icount -= m_reset_cycles;
			m_reset_cycles = 0;
			if (m_icount < 1)
			{
				take_pending_bus_error();
				m_ppc = m_pc;
				return true;
			}
		}
		check_interrupts();
		take_pending_bus_error();
	}
	catch (const m68k_address_error_signal &)
	{
		m_ppc = m_pc;
		m_addr_error_pending = 1;
	}

	if (m_stopped)
	{
		consume_slice();
		return true;
	}
	return false;
}

// Takes an instruction's cycles: false when the count is used up or the
// instruction left something for its boundary (m_tracing). On x86-64 the
// subtraction's own flags are the first test.
[[gnu::always_inline]] inline bool m68000_base_device::charge_instruction(int cycles)
{
#if defined(__x86_64__) && defined(__GNUC__)
	asm goto("subl %1, %0\n\tjle %l[stop]\n\tcmpl $0, %2\n\tjne %l[stop]" : "+m"(m_icount) : "r"(cycles), "m"(m_tracing) : "cc" : stop);
	return true;
stop:
	return false;
#else
	m_icount -= cycles;
	return m_icount > 0 && !m_tracing;
#endif
}

[[gnu::always_inline]] inline bool m68000_base_device::run_instructions()
{
	// m_tracing holds the T1 bit each instruction starts with. While it is
	// clear an instruction leaves it so unless it sets T1, traces or meets a
	// bus error, and then the test after it catches that.
	m_tracing = m_t1_flag;
	do
	{
		m_ppc = m_pc;
		// Only this loop writes m_ir: the copy saves a reload.
		const std::uint32_t ir = read_imm_16<true>();
		m_ir = ir;
		m68k_handler_table[m68ki_instruction_state_table[ir]](*this);
		if (!charge_instruction(m68ki_cycles[ir])) [[unlikely]]
		{
			if (m_tracing && trace_boundary())
				return true;
			if (m_icount <= 0)
				return false;
		}
	} while (true);
}

void m68000_base_device::execute_run()
{
	// Most slices start with nothing waiting: no reset fetch, interrupt,
	// fault or stop. One test covers all of it, and such a slice goes
	// straight to its instructions.
	if (!((m_reset_cycles | m_nmi_pending | m_bus_error_pending | m_addr_error_pending | m_stopped) || m_int_level > m_int_mask)) [[likely]]
	{
		if (m_icount < 1) [[unlikely]]
		{
			m_ppc = m_pc;
			return;
		}
		run_guard guard(*this);
		try
		{
			if (run_instructions())
				consume_slice();
			m_ppc = m_pc;
			return;
		}
		catch (const m68k_address_error_signal &)
		{
			m_addr_error_pending = 1;
		}
		run_faulted();
		return;
	}

	// Stopped with nothing to wake it (a STOP's idle slices): the slice
	// passes at once.
	const bool waking = (m_reset_cycles | m_nmi_pending | m_bus_error_pending) || m_int_level > m_int_mask;
	if (!waking && m_stopped)
	{
		consume_slice();
		return;
	}
	run_guard guard(*this);
	if (waking && run_prologue())
		return;
	run_faulted();
}

// The loop with its fault handling, from a loop top where an address or
// bus error may be pending.
void m68000_base_device::run_faulted()
{
	bool in_fault = false;
	for (;;)
	{
		try
		{
			if (m_addr_error_pending)
			{
				m_addr_error_pending = 0;
				in_fault = true;
				m68ki_exception_address_error();
				in_fault = false;
				if (m_stopped)
					break;
			}
			if (m_bus_error_pending && take_pending_bus_error())
				break;
			if (m_icount >= 1 && run_instructions())
				break;
			m_ppc = m_pc;
			return;
		}
		catch (const m68k_address_error_signal &)
		{
			if (in_fault)
			{
				m_ppc = m_pc;
				in_fault = false;
			}
			m_addr_error_pending = 1;
		}
	}
	consume_slice();
	m_ppc = m_pc;
}

std::uint32_t m68000_base_device::init_exception()
{
	const std::uint32_t sr = sr_value();
	m_tracing &= m68k_tracing_bus_error;
	m_t1_flag = m_t0_flag = 0;
	m_sp_slots[m_s_flag | (m_m_flag & (m_s_flag >> 1))] = m_regs[15];
	set_supervisor(4);
	m_regs[15] = m_sp_slots[4 + (m_m_flag & 2)];
	return sr;
}

void m68000_base_device::jump_vector(std::uint32_t vector)
{
	m_pc = mem_read32(m_vbr + (vector << 2));
}

void m68000_base_device::m68ki_stack_frame_0000(std::uint32_t pc, std::uint32_t sr, std::uint32_t vector)
{
	push16(vector << 2);
	push32(pc);
	push16(sr);
}

void m68000_base_device::m68ki_stack_frame_1111(std::uint32_t pc, std::uint32_t sr, std::uint32_t vector)
{
	std::uint32_t &sp = m_regs[15];
	sp -= 4;
	mem_write16(sp, 0);
	sp -= 2;
	mem_write16(sp, m_ir);
	for (int i = 0; i < 3; i++)
	{
		sp -= 4;
		mem_write32(sp, 0);
	}
	sp -= 6;
	mem_write16(sp, 0);
	sp -= 2;
	mem_write16(sp, 0);
	sp -= 2;
	mem_write16(sp, 0xf000 | (vector << 2));
	sp -= 4;
	mem_write32(sp, pc);
	sp -= 2;
	mem_write16(sp, sr);
}

void m68000_base_device::m68ki_exception_interrupt(std::uint32_t level)
{
	m_stopped &= ~1u;
	if (m_stopped)
		return;
	level &= 7;
	standard_irq_callback(int(level));
	const std::uint32_t vector = read_cpu_space_word(0xfffffff0 | (level << 1)) & 0xff;
	const std::uint32_t sr = init_exception();
	m_int_mask = level << 8;
	std::uint32_t new_pc = mem_read32(m_vbr + (vector << 2));
	if (new_pc == 0)
		new_pc = mem_read32(m_vbr + (EXCEPTION_UNINITIALIZED_INTERRUPT << 2));
	m68ki_stack_frame_0000(m_pc, sr, vector);
	m_pc = new_pc;
	m_icount -= m68ki_exception_cycle_table[vector];
}

void m68000_base_device::m68k_cause_bus_error()
{
	if (m_fault_state == 1)
	{
		m_stopped = 2;
		return;
	}
	const std::uint32_t sr = init_exception();
	m_fault_state = 1;
	m68ki_stack_frame_1111(m_ppc, sr, EXCEPTION_BUS_ERROR);
	jump_vector(EXCEPTION_BUS_ERROR);
	m_fault_state = 0;
}

void m68000_base_device::m68ki_exception_address_error()
{
	const std::uint32_t sr = init_exception();
	if (m_fault_state == 1)
	{
		// Double fault: the 68070 makes one dummy byte read and halts.
		(void)m_read_byte(0xffff01);
		m_stopped = 2;
		return;
	}
	m_fault_state = 1;
	m68ki_stack_frame_1111(m_ppc, sr, EXCEPTION_ADDRESS_ERROR);
	jump_vector(EXCEPTION_ADDRESS_ERROR);
	m_fault_state = 0;
	m_icount -= m68ki_exception_cycle_table[EXCEPTION_ADDRESS_ERROR];
}

void m68000_base_device::m68ki_exception_trace()
{
	const std::uint32_t sr = init_exception();
	m68ki_stack_frame_0000(m_pc, sr, EXCEPTION_TRACE);
	jump_vector(EXCEPTION_TRACE);
	m_stopped &= ~1u;
	m_icount -= m68ki_exception_cycle_table[EXCEPTION_TRACE];
}

void m68000_base_device::m68ki_exception_trap(std::uint32_t vector)
{
	const std::uint32_t sr = init_exception();
	m68ki_stack_frame_0000(m_pc, sr, vector);
	jump_vector(vector);
	m_icount -= m68ki_exception_cycle_table[vector & 0xff];
}

void m68000_base_device::m68ki_exception_trapN(std::uint32_t vector)
{
	m68ki_exception_trap(vector);
}

// These replace the instruction: its row count, charged after the handler
// returns, is given back so the exception's entry is the whole cost.
#define M68K_INSTRUCTION_EXCEPTION(name, vector, frame_pc) \
	void m68000_base_device::name() \
	{ \
		const std::uint32_t sr = init_exception(); \
		m68ki_stack_frame_0000(frame_pc, sr, vector); \
		jump_vector(vector); \
		m_icount += m68ki_cycles[m_ir & 0xffff] - m68ki_exception_cycle_table[vector]; \
	}
M68K_INSTRUCTION_EXCEPTION(m68ki_exception_illegal, EXCEPTION_ILLEGAL_INSTRUCTION, m_ppc)
M68K_INSTRUCTION_EXCEPTION(m68ki_exception_1010, EXCEPTION_1010, m_ppc)
M68K_INSTRUCTION_EXCEPTION(m68ki_exception_1111, EXCEPTION_1111, m_ppc)
M68K_INSTRUCTION_EXCEPTION(m68ki_exception_privilege_violation, EXCEPTION_PRIVILEGE_VIOLATION, m_ppc)
M68K_INSTRUCTION_EXCEPTION(m68ki_exception_format_error, EXCEPTION_FORMAT_ERROR, m_pc)
#undef M68K_INSTRUCTION_EXCEPTION

void m68000_base_device::define_state()
{
	state_add(STATE_GENPC, "PC", m_pc).mask(0xffffffff).callimport();
	state_add(STATE_GENPCBASE, "CURPC", m_ppc).mask(0xffffffff).callimport().noshow();
	state_add(M68K_SR, "SR", m_state_temp).mask(m_sr_mask).callimport().callexport();
	state_add(STATE_GENFLAGS, "GENFLAGS", m_state_temp).mask(0xffffffff).callimport().callexport().noshow().formatstr("%16s");
	state_add(M68K_SP, "SP", m_regs[15]).mask(0xffffffff);
	state_add(M68K_USP, "USP", m_state_temp).mask(0xffffffff).callimport().callexport();
	state_add(M68K_ISP, "SSP", m_state_temp).mask(0xffffffff).callimport().callexport();
	for (int r = 0; r < 8; r++)
		state_add(M68K_D0 + r, util::string_format("D%d", r).c_str(), m_regs[r]).mask(0xffffffff);
	for (int r = 0; r < 8; r++)
		state_add(M68K_A0 + r, util::string_format("A%d", r).c_str(), m_regs[8 + r]).mask(0xffffffff);
	state_add(M68K_IR, "IR", m_ir).mask(0xffffffff);
	state_add(M68K_PREF_ADDR, "PREF_ADDR", m_pref_addr).mask(0xffffffff);
	state_add(M68K_PREF_DATA, "PREF_DATA", m_pref_data).mask(0xffffffff);
}

void m68000_base_device::state_export(const device_state_entry &entry)
{
	switch (entry.index())
	{
	case M68K_ISP:
		m_state_temp = (m_s_flag && !m_m_flag) ? m_regs[15] : m_sp_slots[4];
		break;
	case M68K_USP:
		m_state_temp = m_s_flag ? m_sp_slots[0] : m_regs[15];
		break;
	case M68K_SR:
	case STATE_GENFLAGS:
		m_state_temp = sr_value();
		break;
	default:
		throw emu_fatalerror("CPU_EXPORT_STATE(this) called for unexpected value\n");
	}
}

void m68000_base_device::state_import(const device_state_entry &entry)
{
	switch (entry.index())
	{
	case STATE_GENPCBASE:
		m_pc = m_ppc;
		break;
	case STATE_GENPC:
		m_ppc = m_pc;
		break;
	case M68K_ISP:
		if (m_s_flag && !m_m_flag)
			m_regs[15] = m_state_temp;
		else
			m_sp_slots[4] = m_state_temp;
		break;
	case M68K_USP:
		if (m_s_flag)
			m_sp_slots[0] = m_state_temp;
		else
			m_regs[15] = m_state_temp;
		break;
	case M68K_SR:
	case STATE_GENFLAGS:
		set_sr_no_int(m_state_temp);
		// The interrupt this may take must not throw out of the caller.
		try
		{
			check_interrupts();
		}
		catch (const m68k_address_error_signal &)
		{
			m_ppc = m_pc;
			m_addr_error_pending = 1;
		}
		break;
	default:
		throw emu_fatalerror("CPU_IMPORT_STATE(this) called for unexpected value\n");
	}
}

void m68000_base_device::state_string_export(const device_state_entry &entry, std::string &str) const
{
	if (entry.index() != STATE_GENFLAGS)
		return;
	const std::uint32_t sr = sr_value();
	static const char letters[] = "TtSM?III???XNZVC";
	char c[16];
	for (int bit = 15; bit >= 0; bit--)
		c[15 - bit] = (sr >> bit) & 1 ? letters[15 - bit] : '.';
	str = util::string_format("%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c",
			c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13], c[14], c[15]);
}
