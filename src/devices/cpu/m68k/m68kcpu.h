// 68000-family processor core, configured as the Philips SCC68070.
#ifndef KIRO_DEVICES_CPU_M68K_M68KCPU_H
#define KIRO_DEVICES_CPU_M68K_M68KCPU_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "devices/cpu/m68k/m68kops.h"
#include "emu/machine/cpu_device.h"
#include "emu/machine/device_delegate.h"
#include "emu/memory/aspace.h"
#include "emu/memory/emumem.h"

class address_map;

// Direct-read window of a bus: `size` bytes from `start` are readable at
// `base`, as big-endian bytes or, with `host_order`, as words in the host's
// order (a space's RAM). An empty window has size 0, so the check is one
// unsigned compare. A bus that refuses a window may leave in `start` and
// `size` a range where it has none, so the core stops asking there.
struct m68k_fetch_window
{
	std::uint32_t start = 0;
	std::uint32_t size = 0;
	const std::uint8_t *base = nullptr;
	bool host_order = false;
	// Cycles the processor pays for each word read through the window, read
	// at every fetch (a board's wait states follow its registers); none when
	// null. Never negative.
	const int *wait = nullptr;
};

// One 16-bit big-endian bus as the core sees it: whole bus words with lane
// masks (0xffff, 0xff00 for the even byte, 0x00ff for the odd byte). The
// address handed on is masked and even. `window`, when set, may fill a
// direct-read window for instruction fetches around an address. This is the
// seam of init16: the address spaces' cache (instruction words) and specific
// accessor (data) bind here once they exist; until then a board or a test
// hands its buses in with configure_buses.
struct m68k_bus16
{
	void *object = nullptr;
	std::uint16_t (*read)(void *object, std::uint32_t address, std::uint16_t mem_mask) = nullptr;
	void (*write)(void *object, std::uint32_t address, std::uint16_t data, std::uint16_t mem_mask) = nullptr;
	bool (*window)(void *object, std::uint32_t address, m68k_fetch_window &w) = nullptr;
	std::uint32_t addrmask = 0xffffffff;
};

// The signal that abandons an instruction at an odd word or long address;
// only the run loop catches it.
struct m68k_address_error_signal
{
};

class m68000_base_device : public cpu_device
{
public:
	// Rows of the pattern table, not counting its terminating row.
	static constexpr unsigned m68k_row_count = 1699;
	// Row of ILLEGAL (0x4afc/0xffff); unclaimed opcodes dispatch there too.
	static constexpr std::uint16_t m68k_state_illegal = 1558;

	// The pattern table and, entry for entry, its handlers (m68kops.cpp).
	static const opcode_handler_struct m68k_opcode_table[m68k_row_count + 1];
	// Hidden, so the run loop reaches it without the global offset table;
	// where the libraries are shared (a test build) the tests reach it too.
#if KIRO_SHARED_LIBRARIES
	static const m68k_handler m68k_handler_table[m68k_row_count];
#else
	[[gnu::visibility("hidden")]] static const m68k_handler m68k_handler_table[m68k_row_count];
#endif
	static const char *const m68k_handler_names[m68k_row_count];

	// The expanded tables: row number and base cycles for every opcode,
	// shared by every core of the process and built by the first start.
	static std::uint16_t m68ki_instruction_state_table[0x10000];
	static std::uint8_t m68ki_cycles[0x10000];

	// Cycles of exception processing on the 68070, by vector number.
	static const std::uint8_t m68ki_exception_cycle_table[256];

	// Sign-fill masks of the register shifts: entry n (0-64) has the top
	// min(n, W) bits of a W-bit operand set.
	static const std::uint8_t m68ki_shift_8_table[65];
	static const std::uint16_t m68ki_shift_16_table[65];
	static const std::uint32_t m68ki_shift_32_table[65];

	// Optional hooks a system may bind when it configures the processor;
	// every caller tests whether its hook is bound. RESET and RTE call theirs
	// with 1; CMPI.L #imm,Dn passes the register number and the immediate;
	// TAS hands its write (address, byte with bit 7 set) to its hook instead
	// of the bus.
	using reset_hook_delegate = emu::device_delegate<void (int)>;
	using cmpi_l_hook_delegate = emu::device_delegate<void (std::uint32_t, std::uint32_t)>;
	using tas_write_hook_delegate = emu::device_delegate<void (offs_t, std::uint8_t)>;
	reset_hook_delegate m_reset_hook;
	reset_hook_delegate m_rte_hook;
	cmpi_l_hook_delegate m_cmpi_l_hook;
	tas_write_hook_delegate m_tas_write_hook;

	// Exception vectors the core raises itself.
	enum : std::uint32_t
	{
		EXCEPTION_RESET = 0,
		EXCEPTION_BUS_ERROR = 2,
		EXCEPTION_ADDRESS_ERROR = 3,
		EXCEPTION_ILLEGAL_INSTRUCTION = 4,
		EXCEPTION_ZERO_DIVIDE = 5,
		EXCEPTION_CHK = 6,
		EXCEPTION_TRAPV = 7,
		EXCEPTION_PRIVILEGE_VIOLATION = 8,
		EXCEPTION_TRACE = 9,
		EXCEPTION_1010 = 10,
		EXCEPTION_1111 = 11,
		EXCEPTION_FORMAT_ERROR = 14,
		EXCEPTION_UNINITIALIZED_INTERRUPT = 15,
		EXCEPTION_SPURIOUS_INTERRUPT = 24,
		EXCEPTION_INTERRUPT_AUTOVECTOR = 24,
		EXCEPTION_TRAP_BASE = 32,
	};

	// Input lines: 0-7 interrupt requests, 16 the bus-error input.
	static constexpr int M68K_IRQ_NONE = 0;
	static constexpr int M68K_IRQ_7 = 7;
	static constexpr int M68K_LINE_BUSERROR = 16;

	// State entry indices.
	enum : int
	{
		STATE_GENPC = -1,
		STATE_GENPCBASE = -2,
		STATE_GENFLAGS = -3,
		M68K_SP = 1,
		M68K_ISP = 2,
		M68K_USP = 3,
		M68K_SR = 5,
		M68K_IR = 11,
		M68K_PREF_ADDR = 12,
		M68K_PREF_DATA = 13,
		M68K_D0 = 14,
		M68K_A0 = 22,
	};

	~m68000_base_device() override;

	// Builds the expanded tables on the first call in the process (later
	// calls leave them alone), registers the saved items, and hands m_icount
	// to the execute interface at 0.
	void init_cpu_common();

	// Fills the expanded tables from the pattern table.
	static void m68ki_build_opcode_table();
	static void m68ki_set_one(std::uint16_t opcode, std::uint16_t state, const opcode_handler_struct &row);

	// Placeholder handler of the rows whose instruction family does not
	// exist yet: a fatal error naming the opcode and its row.
	static void m68k_op_pending(m68000_base_device &cpu);

	// Execute interface. The run and the input lines are public so a board
	// (or a test machine) can deliver a line change as the input queue would.
	void execute_run() override;
	void execute_set_input(int inputnum, int state) override;

	// Bus-error protocol for the board's memory handlers.
	std::uint16_t get_fc() const noexcept { return bus_fc(); }
	// The access last recorded: function code, 1 for a read, size code.
	std::uint16_t bus_fc() const noexcept { return std::uint16_t(m_bus_record & 0xffff); }
	std::uint16_t bus_read() const noexcept { return std::uint16_t((m_bus_record >> 16) & 0xff); }
	std::uint8_t bus_size() const noexcept { return std::uint8_t(m_bus_record >> 24); }
	void set_buserror_details(std::uint32_t address, std::uint8_t rw, std::uint8_t fc);
	// the fault last recorded: address, 1 for a read, function code
	std::uint32_t buserror_address() const noexcept { return m_addr_error_address; }
	std::uint8_t buserror_rw() const noexcept { return std::uint8_t(m_addr_error_access >> 4); }
	std::uint8_t buserror_fc() const noexcept { return std::uint8_t(m_addr_error_fc); }
	virtual void m68k_reset_peripherals() {}

	// Memory binding: the data and instruction accessors over two buses.
	void init16(const m68k_bus16 &program, const m68k_bus16 &opcodes);
	// The same over real address spaces: data through the program space's
	// specific accessor, instruction words through the opcode space's cache.
	void init16(address_space &program, address_space &opcodes);
	// The CPU space of interrupt acknowledge as a real space.
	void set_cpu_space(address_space &space);
	// The buses the start binds with init16 (program, opcodes), and the bus
	// of interrupt acknowledge; without a CPU-space bus the default
	// autovector map answers.
	void configure_buses(const m68k_bus16 &program, const m68k_bus16 &opcodes)
	{
		m_config_program_bus = program;
		m_config_opcodes_bus = opcodes;
	}
	void set_cpu_space(const m68k_bus16 &space) { m_cpu_space = space; m_has_cpu_space = true; }
	// Empties the fetch window, as when the opcode space's handlers change.
	void invalidate_fetch_window() noexcept
	{
		set_fetch_window(m68k_fetch_window());
		m_nowindow_start = 0;
		m_nowindow_size = 0;
		m_charged_in_place = false;
	}
	// A block of host-order words that the read handler named `handler`
	// serves at `start`, charging the processor *wait cycles a word
	// (a ROM behind a board's handler). While a real fetch finds that handler
	// over the whole block in the opcode space, fetches inside read the words
	// directly and charge the same cycles at the same point; a tap or another
	// handler there sends them through the space again.
	void set_charged_fetch_block(std::uint32_t start, std::uint32_t size, const std::uint16_t *words, const char *handler,
			const int *wait);
	// The CPU space's default map: the top 16 bytes of the space go to
	// autovectors_map, unless the system configured a map of its own.
	void default_autovectors_map(address_map &map);
	// Seven byte reads at offsets 3, 5, ..., 15 answering 0x19-0x1f.
	void autovectors_map(address_map &map);
	// Byte n of the autovector window, 0 where nothing is mapped.
	static std::uint8_t autovector_byte(std::uint32_t offset) noexcept;
	template <unsigned Level> std::uint8_t autovector_r() { return autovector_byte(2 * Level + 1); }

	// The configured address spaces (program, opcodes, CPU space).
	const address_space_config &program_config() const noexcept { return m_config_program; }
	const address_space_config &opcodes_config() const noexcept { return m_config_opcodes; }
	const address_space_config &cpu_space_config() const noexcept { return m_config_cpu_space; }

	// State entries.
	void define_state();
	void state_import(const device_state_entry &entry) override;
	void state_export(const device_state_entry &entry) override;
	void state_string_export(const device_state_entry &entry, std::string &str) const override;

	// Status register.
	std::uint32_t sr_value() const noexcept
	{
		return m_t1_flag | m_t0_flag | ((m_s_flag | m_m_flag) << 11) | m_int_mask
			| ((m_not_z_flag == 0) << 2) | (((m_n_flag & 0x80) | (m_x_flag & 0x100)) >> 4)
			| ((m_v_flag >> 6) & 2) | ((m_c_flag >> 8) & 1);
	}
	void set_ccr(std::uint32_t v) noexcept
	{
		m_x_flag = (v << 4) & 0x100;
		m_n_flag = (v << 4) & 0x80;
		m_not_z_flag = 1 & ~(v >> 2);
		m_v_flag = (v << 6) & 0x80;
		m_c_flag = (v << 8) & 0x100;
	}
	// A T1 set inside an instruction is seen at its end: the run loop tests
	// m_tracing alone, so it carries a mark until then.
	void set_t1(std::uint32_t t1) noexcept
	{
		m_t1_flag = t1;
		if (t1)
			m_tracing |= m68k_tracing_t1_set;
	}
	void set_s_flag(std::uint32_t s, std::uint32_t m) noexcept
	{
		m_sp_slots[m_s_flag | (m_m_flag & (m_s_flag >> 1))] = m_regs[15];
		set_supervisor(s);
		m_m_flag = m;
		m_regs[15] = m_sp_slots[m_s_flag | (m_m_flag & (m_s_flag >> 1))];
	}
	// S, with the records of the accesses, which follow it.
	void set_supervisor(std::uint32_t s) noexcept
	{
		m_s_flag = s;
		m_imm16_record = (s | 2) | (1u << 16) | (2u << 24);
		m_imm32_record = (s | 2) | (1u << 16);
		for (std::uint32_t read = 0; read < 2; read++)
			for (std::uint32_t size = 0; size < 3; size++)
				m_data_record[read][size] = (s | 1) | (read << 16) | (size << 24);
	}
	void set_sr_no_int(std::uint32_t v) noexcept
	{
		v &= m_sr_mask;
		set_t1(v & 0x8000);
		m_t0_flag = v & 0x4000;
		m_int_mask = v & 0x700;
		set_ccr(v);
		set_s_flag((v >> 11) & 4, (v >> 11) & 2);
	}
	void set_sr(std::uint32_t v)
	{
		set_sr_no_int(v);
		check_interrupts();
	}
	void check_interrupts()
	{
		if (m_nmi_pending)
		{
			m_nmi_pending = 0;
			m68ki_exception_interrupt(7);
		}
		else if (m_int_level > m_int_mask)
			m68ki_exception_interrupt(m_int_level >> 8);
	}

	// Exceptions.
	void m68ki_exception_interrupt(std::uint32_t level);
	void m68k_cause_bus_error();
	void m68ki_exception_address_error();
	void m68ki_exception_trace();
	void m68ki_stack_frame_0000(std::uint32_t pc, std::uint32_t sr, std::uint32_t vector);
	void m68ki_stack_frame_1111(std::uint32_t pc, std::uint32_t sr, std::uint32_t vector);
	std::uint32_t init_exception();
	void jump_vector(std::uint32_t vector);
	void m68ki_exception_trap(std::uint32_t vector);
	void m68ki_exception_trapN(std::uint32_t vector);
	void m68ki_exception_illegal();
	void m68ki_exception_1010();
	void m68ki_exception_1111();
	void m68ki_exception_privilege_violation();
	void m68ki_exception_format_error();

	// Memory path. Word and long addresses are checked before the access.
	void check_address_error(std::uint32_t address, std::uint32_t access, std::uint32_t fc)
	{
		if (address & 1) [[unlikely]]
			raise_address_error(address, access, fc);
	}
	// A data access's check: the function code is looked up only on a fault.
	void check_data_address(std::uint32_t address, std::uint32_t access)
	{
		if (address & 1) [[unlikely]]
			raise_data_address_error(address, access);
	}
	std::uint32_t mem_read8(std::uint32_t a)
	{
		record_data(1, 1);
		return m_read_byte(a);
	}
	std::uint32_t mem_read16(std::uint32_t a)
	{
		check_data_address(a, 0x10);
		record_data(1, 2);
		return m_read_word(a);
	}
	std::uint32_t mem_read32(std::uint32_t a)
	{
		check_data_address(a, 0x10);
		record_data(1, 0);
		return m_read_long(a);
	}
	void mem_write8(std::uint32_t a, std::uint32_t v)
	{
		record_data(0, 1);
		m_write_byte(a, std::uint8_t(v));
	}
	void mem_write16(std::uint32_t a, std::uint32_t v)
	{
		check_data_address(a, 0);
		record_data(0, 2);
		m_write_word(a, std::uint16_t(v));
	}
	void mem_write32(std::uint32_t a, std::uint32_t v)
	{
		check_data_address(a, 0);
		record_data(0, 0);
		m_write_long(a, v);
	}
	// The data access right after read_imm_32_unrecorded: a fault leaves the
	// two-word read's record, which its fast path did not make.
	template <int Size>
	std::uint32_t read_after_address(std::uint32_t a)
	{
		if (Size != 1 && (a & 1)) [[unlikely]]
			raise_after_address(a, 0x10);
		return Size == 1 ? mem_read8(a) : Size == 2 ? mem_read16(a) : mem_read32(a);
	}
	template <int Size>
	void write_after_address(std::uint32_t a, std::uint32_t v)
	{
		if (Size != 1 && (a & 1)) [[unlikely]]
			raise_after_address(a, 0);
		if constexpr (Size == 1)
			mem_write8(a, v);
		else if constexpr (Size == 2)
			mem_write16(a, v);
		else
			mem_write32(a, v);
	}
	void push16(std::uint32_t v)
	{
		m_regs[15] -= 2;
		mem_write16(m_regs[15], v);
	}
	void push32(std::uint32_t v)
	{
		m_regs[15] -= 4;
		mem_write32(m_regs[15], v);
	}
	std::uint32_t pop16()
	{
		const std::uint32_t a = m_regs[15];
		m_regs[15] += 2;
		return mem_read16(a);
	}
	std::uint32_t pop32()
	{
		const std::uint32_t a = m_regs[15];
		m_regs[15] += 4;
		return mem_read32(a);
	}
	std::uint32_t m68ki_read_imm_16() { return read_imm_16<false>(); }
	// The instruction word at m_pc with its look-ahead. The common case in
	// one step: both words inside the window, the first prefetched or, with
	// Refill (the run loop's opcode fetch, where a taken branch lands), both
	// read and charged at once (two clamped subtractions of the same cycles
	// are one of twice as many). The window's offsets are halved with bit 0
	// rotated to the top, so an odd m_pc is never inside and the one compare
	// also stands for the odd-address check; everything else takes the
	// general path.
	template <bool Refill>
	[[gnu::always_inline]] std::uint32_t read_imm_16()
	{
		m_bus_record = m_imm16_record;
		const std::uint32_t pc = m_pc;
		const std::uint32_t half = window_half(pc);
		if (half < m_imm16_span) [[likely]]
		{
			std::uint32_t result;
			int cycles = *m_fetch_wait;
			if (pc == m_pref_addr) [[likely]]
				result = m_pref_data & 0xffff;
			else if constexpr (Refill)
			{
				result = window_half_word(half);
				cycles *= 2;
			}
			else
				return read_imm_16_general();
			// one subtraction on both ways
			charge_wait_cycles(cycles);
			m_pref_data = window_half_word(half + 1);
			m_pc = pc + 2;
			m_pref_addr = pc + 2;
			return result;
		}
		// A test bus's big-endian window, prefetched, without the call. The
		// barrier keeps the members this path reads from being loaded before
		// the fast path's tests, where they would cost that path a load.
		asm volatile("" ::: "memory");
		const std::uint32_t swapped = pc - m_swapped_window.start;
		if (pc == m_pref_addr && !(pc & 1) && swapped < m_swapped_span) [[likely]]
		{
			const std::uint32_t result = m_pref_data & 0xffff;
			charge_fetch_wait();
			m_pref_data = big_endian_word(m_swapped_window.base + swapped + 2);
			m_pc = pc + 2;
			m_pref_addr = pc + 2;
			return result;
		}
		return read_imm_16_general();
	}
	// The rest of m68ki_read_imm_16, after its record.
	[[gnu::noinline]] std::uint32_t read_imm_16_general();
	std::uint32_t m68ki_read_imm_32()
	{
		m_bus_record = m_imm32_record;
		return read_imm_32_unrecorded();
	}
	// The two-word read of an absolute long address whose data access
	// follows at once: only the general path records, since the access
	// records over it and, when it faults, records the two-word read first
	// (read_after_address and write_after_address).
	[[gnu::always_inline]] std::uint32_t read_imm_32_unrecorded()
	{
		// The high word prefetched and the low word and the next prefetch
		// inside the window, their two charges made as one. An address
		// outside the bus's mask is never inside the window, so it takes the
		// general path.
		const std::uint32_t pc = m_pc;
		const std::uint32_t half = window_half(pc);
		if (pc == m_pref_addr && half < m_imm32_span) [[likely]]
		{
			const std::uint32_t high = m_pref_data & 0xffff;
			const std::uint32_t low = window_half_word(half + 1);
			const std::uint32_t next = window_half_word(half + 2);
			charge_fetch_wait(2);
			m_pc = pc + 4;
			m_pref_data = next;
			m_pref_addr = pc + 4;
			return (high << 16) | low;
		}
		m_bus_record = m_imm32_record;
		return read_imm_32_general();
	}
	// Half the offset of `a` into the fetch window, bit 0 rotated to bit 31
	// (the window starts even), so odd addresses compare as huge.
	std::uint32_t window_half(std::uint32_t a) const noexcept
	{
		const std::uint32_t offset = a - m_opcodes_window.start;
		return (offset >> 1) | (offset << 31);
	}
	std::uint32_t window_half_word(std::uint32_t half) const noexcept
	{
		return host_word(m_opcodes_window.base + 2 * std::size_t(half));
	}
	// The rest of m68ki_read_imm_32, after its record.
	[[gnu::noinline]] std::uint32_t read_imm_32_general();
	// The word at m_pc, once checked: the prefetched one, or the word read
	// there, which becomes the prefetch.
	std::uint32_t prefetched_word();

	// Out-of-line operand reads of the effective-address helpers
	// (m68kops_ea.h): the word at d8(PC,Xn), its index word fetched here, and
	// a long in the instruction stream at any address.
	std::uint32_t OPER_PCIX_16();
	std::uint32_t m68k_read_pcrelative_32(std::uint32_t address);

	// The seven accessors over the bound buses.
	std::uint16_t m_read_imm16(std::uint32_t a)
	{
		a &= m_fetch_mask;
		if (a - m_opcodes_window.start < m_opcodes_window.size) [[likely]]
			return charged_window_word(a - m_opcodes_window.start);
		if (in_swapped_window(a))
			return charged_swapped_word(a);
		return fetch_miss(a);
	}
	// After the fast window, a big-endian one (a test bus's), whose words
	// are swapped.
	bool in_swapped_window(std::uint32_t a) const noexcept
	{
		return a - m_swapped_window.start < m_swapped_window.size;
	}
	std::uint16_t charged_swapped_word(std::uint32_t a) noexcept
	{
		charge_fetch_wait();
		return std::uint16_t(big_endian_word(m_swapped_window.base + (a - m_swapped_window.start)));
	}
	// The word at an even address `a` the instruction stream reaches: the
	// windows' without the mask (an address outside the mask is never
	// inside a window), anything else as m_read_imm16 reads it.
	std::uint16_t fetch_even(std::uint32_t a)
	{
		if (a - m_opcodes_window.start < m_opcodes_window.size) [[likely]]
			return charged_window_word(a - m_opcodes_window.start);
		if (in_swapped_window(a))
			return charged_swapped_word(a);
		return m_read_imm16(a);
	}
	std::uint16_t charged_window_word(std::uint32_t offset) noexcept
	{
		charge_fetch_wait();
		return window_word(offset);
	}
	// What a charging handler does to the count: eat the cycles, down to 0,
	// while the processor runs. m_fetch_wait points at the window's cycles
	// a word only while the run is active and the window charges, else at
	// a zero, so a fetch pays one load for both conditions. Waits are never
	// negative, so subtracting first is exact: only a count below 0 needs a
	// second look, and then a zero charge must leave it as it was.
	void charge_fetch_wait(int words = 1) noexcept
	{
		charge_wait_cycles(*m_fetch_wait * words);
	}
	void charge_wait_cycles(int cycles) noexcept
	{
		m_icount -= cycles;
		// Rare (the count running out inside an instruction): a branch
		// costs less than a select on every charge.
		if (m_icount < 0) [[unlikely]]
			charge_below_zero(cycles);
	}
	void charge_below_zero(int cycles) noexcept
	{
		// Keeps the common path to the one test: without it the compiler
		// tests the cycles first.
		asm volatile("");
		if (cycles != 0)
			m_icount = 0;
	}
	// A window of host-order words serves the fast path; one of big-endian
	// bytes (a test bus's) is looked at only after it, so the fast path never
	// tests the order.
	void set_fetch_window(const m68k_fetch_window &w) noexcept
	{
		if (w.host_order || !w.size)
		{
			m_opcodes_window = w;
			m_swapped_window = m68k_fetch_window();
		}
		else
		{
			m_swapped_window = w;
			m_opcodes_window = m68k_fetch_window();
			m_opcodes_window.wait = w.wait;
		}
		const std::uint32_t words = m_opcodes_window.size / 2;
		m_imm16_span = words >= 2 ? words - 1 : 0;
		m_imm32_span = words >= 3 ? words - 2 : 0;
		m_swapped_span = m_swapped_window.size >= 4 ? (m_swapped_window.size & ~1u) - 2 : 0;
		update_fetch_wait();
	}
	void update_fetch_wait() noexcept
	{
		m_window_wait = m_opcodes_window.wait ? m_opcodes_window.wait : &m68k_no_wait;
		m_fetch_wait = m_run_active ? m_window_wait : &m68k_no_wait;
	}
	static const int m68k_no_wait;
	// One load of a host-order word, widened so no caller narrows it again.
	std::uint32_t window_word(std::uint32_t offset) const noexcept
	{
		return host_word(m_opcodes_window.base + offset);
	}
	static std::uint32_t host_word(const std::uint8_t *p) noexcept
	{
		std::uint16_t h;
		std::memcpy(&h, p, sizeof(h));
		return h;
	}
	// A word of a big-endian window.
	static std::uint32_t big_endian_word(const std::uint8_t *p) noexcept
	{
		return std::uint32_t(p[0] << 8) | p[1];
	}
	// Data reads of plain RAM come from the data window, host-order words
	// the handler would have returned; anything else goes through the bus.
	std::uint8_t m_read_byte(std::uint32_t a)
	{
		const std::uint32_t word = a & m_data_mask;
		const std::uint32_t w = word - m_data_window.start < m_data_window.size
				? data_window_word(word - m_data_window.start)
				: data_read_miss(word, (a & 1) ? 0x00ff : 0xff00);
		return std::uint8_t((a & 1) ? w : w >> 8);
	}
	std::uint32_t m_read_word(std::uint32_t a)
	{
		a &= m_data_mask;
		const std::uint32_t offset = a - m_data_window.start;
		if (offset < m_data_window.size) [[likely]]
			return data_window_word(offset);
		return data_read_miss(a, 0xffff);
	}
	std::uint32_t data_window_word(std::uint32_t offset) const noexcept
	{
		return host_word(m_data_window.base + offset);
	}
	// Empties the data window, as when the program space's handlers change.
	void invalidate_data_window() noexcept
	{
		m_data_window = m68k_fetch_window();
		m_data_nowindow_start = 0;
		m_data_nowindow_size = 0;
	}
	std::uint32_t m_read_long(std::uint32_t a)
	{
		const std::uint32_t high = m_read_word(a);
		return (high << 16) | m_read_word(a + 2);
	}
	void m_write_byte(std::uint32_t a, std::uint8_t v)
	{
		m_program.write(m_program.object, a & m_program.addrmask & ~1u, std::uint16_t(v * 0x0101), (a & 1) ? 0x00ff : 0xff00);
	}
	void m_write_word(std::uint32_t a, std::uint16_t v)
	{
		m_program.write(m_program.object, a & m_program.addrmask & ~1u, v, 0xffff);
	}
	void m_write_long(std::uint32_t a, std::uint32_t v)
	{
		m_write_word(a, std::uint16_t(v >> 16));
		m_write_word(a + 2, std::uint16_t(v));
	}

	// Register file and control registers.
	std::uint32_t m_cpu_type = 0;
	std::uint32_t m_regs[16] = {};
	std::uint32_t m_ppc = 0;
	std::uint32_t m_pc = 0;
	std::uint32_t m_sp_slots[7] = {};
	std::uint32_t m_vbr = 0;
	std::uint32_t m_sfc = 0, m_dfc = 0, m_cacr = 0, m_caar = 0;
	std::uint32_t m_ir = 0; // the opcode word being executed
	std::uint32_t m_cpu_space_id = 4;

	// Status register, split.
	// No two of N, Z, V and C side by side: the compiler then stores them
	// one by one rather than gathering them into a vector register first.
	std::uint32_t m_t1_flag = 0, m_t0_flag = 0, m_s_flag = 0, m_m_flag = 0;
	std::uint32_t m_n_flag = 0, m_x_flag = 0, m_not_z_flag = 0, m_int_mask = 0, m_v_flag = 0, m_sr_mask = 0, m_c_flag = 0;

	// Interrupts, stop and halt.
	std::uint32_t m_virq_state = 0;
	std::uint32_t m_int_level = 0;
	std::uint32_t m_nmi_pending = 0;
	std::uint32_t m_stopped = 0;

	// Execution and faults.
	std::int32_t m_icount = 0;
	std::int32_t m_reset_cycles = 0;
	// The T1 bit the instruction started with; bit 16 is also set while a
	// bus error waits for the instruction boundary, and bit 17 once T1 was
	// set during the instruction, so the loop's one test covers all three.
	std::uint32_t m_tracing = 0;
	// 1 while a fault's frame is being built (another fault then halts),
	// else 0; a frame that fails leaves it 1 until the halt.
	std::uint32_t m_fault_state = 0;
	const std::uint16_t *m_state_table = nullptr;
	const std::uint8_t *m_cyc_instruction = nullptr;
	const std::uint8_t *m_cyc_exception = nullptr;
	std::uint32_t m_state_temp = 0;
	std::uint16_t m_save_sr = 0;
	std::uint8_t m_save_stopped = 0;
	std::uint8_t m_save_halted = 0;

	// Extra cycles, set by the 68070 start.
	std::int32_t m_cyc_bcc_b_untaken = 0;
	std::int32_t m_cyc_bcc_w_untaken = 0;
	std::int32_t m_cyc_dbcc_loop = 0;
	std::int32_t m_cyc_dbcc_expired = 0;
	std::int32_t m_cyc_scc_true = 0;
	std::int32_t m_cyc_movem_w = 1;
	std::int32_t m_cyc_movem_l = 1;
	std::int32_t m_cyc_shift = 1;
	std::int32_t m_cyc_reset = 0;

	// Memory path.
	// The bus record in one word, so an access records with one store:
	// function code in bits 0-15, direction in 16-23, size code in 24-31.
	std::uint32_t m_bus_record = 0;
	// What the instruction-stream reads record, kept with S.
	std::uint32_t m_imm16_record = 2 | (1u << 16) | (2u << 24);
	std::uint32_t m_imm32_record = 2 | (1u << 16);
	// What the data accesses record, by direction (1 read) and size code
	// (0 long, 1 byte, 2 word).
	std::uint32_t m_data_record[2][3] = { { 1, 1 | (1u << 24), 1 | (2u << 24) },
		{ 1 | (1u << 16), 1 | (1u << 16) | (1u << 24), 1 | (1u << 16) | (2u << 24) } };
	std::uint32_t m_addr_error_pending = 0;
	std::uint32_t m_addr_error_address = 0;
	std::uint32_t m_addr_error_access = 0;
	std::uint32_t m_addr_error_fc = 0;
	std::uint32_t m_pref_addr = 0;
	std::uint32_t m_pref_data = 0;

	// A bus error signalled inside execute_run, taken at the next boundary.
	std::uint32_t m_bus_error_pending = 0;
	static constexpr std::uint32_t m68k_tracing_bus_error = 0x10000;
	static constexpr std::uint32_t m68k_tracing_t1_set = 0x20000;

protected:
	m68000_base_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
			device_type type, std::uint32_t prg_data_width, std::uint32_t prg_address_bits,
			address_map_constructor internal_map);

	// Device lifecycle.
	void device_start() override;
	void device_stop() override {}
	void device_reset() override;
	void device_pre_save() override;
	void device_post_load() override;

	// Execute interface values.
	std::uint32_t execute_min_cycles() const noexcept override { return 4; }
	std::uint32_t execute_max_cycles() const noexcept override { return 158; }
	std::uint32_t execute_input_lines() const noexcept override { return 8; }
	bool execute_input_edge_triggered(int inputnum) const noexcept override { return inputnum == M68K_IRQ_7; }

	// Spaces 0 (program) and 4 (CPU space), and 3 (opcodes) only when the
	// system configured a map for it.
	space_config_vector memory_space_config() const override;

	address_space_config m_config_program;
	address_space_config m_config_opcodes;
	address_space_config m_config_cpu_space;

	m68k_bus16 m_program;
	m68k_bus16 m_opcodes;
	m68k_bus16 m_cpu_space;
	m68k_bus16 m_config_program_bus;
	m68k_bus16 m_config_opcodes_bus;
	bool m_has_cpu_space = false;
	m68k_fetch_window m_opcodes_window;
	// A big-endian window, read after the fast one misses (m_opcodes_window
	// is then empty but for the wait).
	m68k_fetch_window m_swapped_window;
	// Halved window offsets (window_half) below these leave a word and its
	// look-ahead, or a two-word read and its look-ahead, inside the window.
	std::uint32_t m_imm16_span = 0;
	std::uint32_t m_imm32_span = 0;
	// Offsets into the big-endian window below this leave a word and its
	// look-ahead inside.
	std::uint32_t m_swapped_span = 0;
	// The cycles a fetch through m_opcodes_window pays (see charge_fetch_wait),
	// and what it pays while a run is active.
	const int *m_fetch_wait = &m68k_no_wait;
	const int *m_window_wait = &m68k_no_wait;
	// A range where the bus has no window (a fetch there skips the ask).
	std::uint32_t m_nowindow_start = 0;
	std::uint32_t m_nowindow_size = 0;
	// The charged block, and whether a real fetch found its handler in place
	// since the opcode space last changed.
	m68k_fetch_window m_charged_block;
	std::string m_charged_handler;
	bool m_charged_in_place = false;
	// The window of data reads over plain RAM of the program space (space
	// form only: the program cache finds the handler), and a range without
	// one.
	m68k_fetch_window m_data_window;
	std::uint32_t m_data_nowindow_start = 0;
	std::uint32_t m_data_nowindow_size = 0;
	bool m_data_windows = false;
	// The opcode and program buses' address masks with bit 0 clear.
	std::uint32_t m_fetch_mask = 0xfffffffe;
	std::uint32_t m_data_mask = 0xfffffffe;
	bool m_run_active = false;

	// The real-space accessors behind the buses of the space form of init16.
	using specific16 = emu::detail::memory_access_specific<1, 1, 0, ENDIANNESS_BIG>;
	using cache16 = emu::detail::memory_access_cache<1, 0, ENDIANNESS_BIG>;
	specific16 m_program_specific;
	specific16 m_cpu_space_specific;
	// The opcode space's cache, also the source of fetch windows over plain
	// memory.
	cache16 m_opcodes_cache;
	address_space *m_opcodes_space = nullptr;
	int m_opcodes_notifier = -1;
	// The program space's cache, only to find the handler of a data read.
	cache16 m_program_cache;
	address_space *m_program_space = nullptr;
	int m_program_notifier = -1;
	bool m_spaces_bound = false;
	static std::uint16_t opcode_read(void *object, std::uint32_t address, std::uint16_t mem_mask);
	static bool opcode_window(void *object, std::uint32_t address, m68k_fetch_window &w);

private:
	// Records a data access: 1 for a read, size code.
	void record_data(unsigned read, unsigned size) noexcept
	{
		m_bus_record = m_data_record[read][size];
	}
	[[noreturn, gnu::noinline, gnu::cold]] void raise_address_error(std::uint32_t address, std::uint32_t access, std::uint32_t fc);
	[[noreturn, gnu::noinline, gnu::cold]] void raise_data_address_error(std::uint32_t address, std::uint32_t access);
	[[noreturn, gnu::noinline, gnu::cold]] void raise_after_address(std::uint32_t address, std::uint32_t access);
	[[gnu::noinline]] std::uint16_t fetch_miss(std::uint32_t a);
	// Zero-extended, so the fast path's caller need not widen it again.
	[[gnu::noinline]] std::uint32_t data_read_miss(std::uint32_t a, std::uint16_t mem_mask);
	// A window of host-order words over the plain memory the cache's last
	// lookup found around `address`; false where there is none.
	static bool memory_window(const cache16 &cache, std::uint32_t address, m68k_fetch_window &w);
	bool charged_block_in_place() const;
	std::uint16_t read_cpu_space_word(std::uint32_t address);
	[[gnu::noinline]] bool after_instruction();
	// After an instruction that leaves a trace, a bus error or T1 set:
	// takes what is due and sets m_tracing for the next one; true when the
	// processor stopped.
	[[gnu::noinline]] bool trace_boundary();
	[[gnu::noinline]] bool run_prologue();
	// Instructions until the count runs out; true when a trace or a bus
	// error at a boundary stopped the processor.
	bool run_instructions();
	bool charge_instruction(int cycles);
	[[gnu::noinline]] void run_faulted();
	// A stopped or halted processor spends what is left of the slice.
	void consume_slice() noexcept
	{
		if (m_icount >= 1)
			m_icount = 0;
	}
	// Fetch windows charge their wait states only while a run is active.
	struct run_guard
	{
		m68000_base_device &cpu;
		explicit run_guard(m68000_base_device &c) noexcept : cpu(c)
		{
			cpu.m_run_active = true;
			cpu.m_fetch_wait = cpu.m_window_wait;
		}
		run_guard(const run_guard &) = delete;
		run_guard &operator=(const run_guard &) = delete;
		~run_guard()
		{
			cpu.m_run_active = false;
			cpu.m_fetch_wait = &m68k_no_wait;
		}
	};
	bool take_pending_bus_error();
	void bus_error_outside_run();

// The handlers are static, so the handler table points at them directly.
#define M68K_DECLARE_built(name) static void name(m68000_base_device &cpu);
#define M68K_DECLARE_pending(name)
#define M68K_OP(match, mask, cycles, name, state) M68K_DECLARE_##state(name)
#include "devices/cpu/m68k/m68kops_rows.h"
#undef M68K_OP
#undef M68K_DECLARE_pending
#undef M68K_DECLARE_built
};

// The core as the SCC68070: 16-bit data bus, 32 address bits, the 68070
// timing and extra-cycle constants.
class scc68070_base_device : public m68000_base_device
{
public:
	// The bare core as a device of its own (no on-chip peripherals).
	scc68070_base_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	~scc68070_base_device() override;

protected:
	// For the board's SCC68070 device, which adds its peripherals.
	scc68070_base_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock,
			device_type type, address_map_constructor internal_map);

	void device_start() override;
	std::uint32_t execute_min_cycles() const noexcept override { return 4; }
	std::uint32_t execute_max_cycles() const noexcept override { return 158; }
};

DECLARE_DEVICE_TYPE(SCC68070_BASE, scc68070_base_device)

#endif
