// The 6805-family processor core: registers, run loop, interrupt entry,
// stack and input lines, with the opcode and cycle tables of the HMOS, CMOS
// and 68HC05 families; and the two parts built straight on it, the
// MC68HC05EG and the HD63705.
#ifndef KIRO_DEVICES_CPU_M6805_M6805_H
#define KIRO_DEVICES_CPU_M6805_M6805_H

#include "emu/machine/cpu_device.h"
#include "emu/memory/aspace.h"

#include <cstdint>

class m6805_base_device : public cpu_device
{
public:
	using op_handler = void (m6805_base_device::*)();

	// What a part fixes about the core.
	struct configuration_params
	{
		const op_handler *ops;        // 256 handlers, by opcode
		const std::uint8_t *cycles;   // 256 counts; 0 for an unassigned opcode
		std::uint32_t addr_width;     // program space bits
		std::uint32_t sp_mask;        // highest stack address (low 16 bits)
		std::uint32_t sp_floor;       // lowest stack address
		std::uint16_t vector_mask;    // top of the vector area
		std::uint16_t swi_vector;     // ANDed with the vector mask
	};

	enum addr_mode : unsigned { IMM = 0, DIR = 1, EXT = 2, IX = 3, IX1 = 4, IX2 = 5 };

	// state entry indices
	enum { M6805_PC = 1, M6805_S, M6805_CC, M6805_A, M6805_X };
	enum { STATE_GENPC = -1, STATE_GENPCBASE = -2, STATE_GENFLAGS = -3 };

	// condition code bits
	static constexpr std::uint8_t CFLAG = 0x01, ZFLAG = 0x02, NFLAG = 0x04, IFLAG = 0x08, HFLAG = 0x10;

	// input line 8 latches the non-maskable request
	static constexpr int NMI_LINE = 8;
	static constexpr std::uint16_t NMI_PENDING = 0x0100;

	static const op_handler s_hmos_s_ops[256];
	static const op_handler s_hmos_b_ops[256];
	static const op_handler s_cmos_b_ops[256];
	static const op_handler s_hc_s_ops[256];
	static const op_handler s_hc_b_ops[256];
	static const std::uint8_t s_hmos_cycles[256];
	static const std::uint8_t s_cmos_cycles[256];
	static const std::uint8_t s_hc_cycles[256];

	~m6805_base_device() override;

	// whether a space of this width runs the narrow accessors and handlers:
	// the one-level direct accessor takes up to 14 bits, the two-level one
	// only from 15
	static constexpr bool narrow_width(std::uint32_t bits) noexcept { return bits <= 14; }

protected:
	m6805_base_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type,
			const configuration_params &params);
	m6805_base_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type,
			const configuration_params &params, address_map_constructor internal_map);

	// device_t
	void device_start() override;
	void device_reset() override;
	void device_post_load() override;

	// device_execute_interface
	std::uint32_t execute_min_cycles() const noexcept override { return m_min_cycles; }
	std::uint32_t execute_max_cycles() const noexcept override { return m_max_cycles; }
	std::uint32_t execute_input_lines() const noexcept override { return 9; }
	void execute_run() override;
	void execute_set_input(int inputnum, int state) override;
	std::uint64_t execute_clocks_to_cycles(std::uint64_t clocks) const noexcept override { return (clocks + 3) / 4; }
	std::uint64_t execute_cycles_to_clocks(std::uint64_t cycles) const noexcept override { return cycles * 4; }
	bool execute_input_edge_triggered(int) const noexcept override { return true; }

	// device_memory_interface
	space_config_vector memory_space_config() const override;

	// device_state_interface
	void state_string_export(const device_state_entry &entry, std::string &str) const override;

	// called with the cycles of every instruction and interrupt entry
	virtual void burn_cycles(unsigned count) { (void)count; }
	// takes a pending request, if one may be taken now
	virtual void interrupt();
	// loads PC from the vector of the maskable request being taken
	virtual void interrupt_vector();
	// the line BIL and BIH test
	virtual bool test_il() { return m_irq_state[0] != CLEAR_LINE; }
	// the pending bits this part can latch; a loaded state keeps only these
	virtual std::uint16_t latchable_interrupts() const noexcept { return 0x01ff; }

	// memory through the direct accessor, for the paths that are not hot
	std::uint8_t read_direct(std::uint16_t address);
	void write_direct(std::uint16_t address, std::uint8_t data);
	void read_vector(std::uint16_t address, std::uint16_t &target);
	void push_direct(std::uint8_t data);
	std::uint8_t pull_direct();
	void push_registers();

	// the handlers, one per opcode, in m6805ops.cpp
	template <bool big> std::uint8_t rdop();
	template <bool big> std::uint8_t rdmem(std::uint16_t address);
	template <bool big> void wrmem(std::uint16_t address, std::uint8_t data);
	template <bool big> void rm16(std::uint16_t address, std::uint16_t &target);
	template <bool big> void pushbyte(std::uint8_t data);
	template <bool big> void pushword(std::uint16_t data);
	template <bool big> std::uint8_t pullbyte();
	template <bool big> void pullword(std::uint16_t &target);
	template <bool big, addr_mode M> void fetch_ea();
	template <bool big, addr_mode M> std::uint8_t fetch_operand();
	template <bool big> void branch(bool taken);
	template <bool big, addr_mode M, std::uint8_t (m6805_base_device::*Op)(std::uint8_t)> void rmw();

	void set_nz(std::uint8_t value) noexcept;
	std::uint8_t f_neg(std::uint8_t b) noexcept;
	std::uint8_t f_com(std::uint8_t b) noexcept;
	std::uint8_t f_lsr(std::uint8_t b) noexcept;
	std::uint8_t f_ror(std::uint8_t b) noexcept;
	std::uint8_t f_asr(std::uint8_t b) noexcept;
	std::uint8_t f_lsl(std::uint8_t b) noexcept;
	std::uint8_t f_rol(std::uint8_t b) noexcept;
	std::uint8_t f_dec(std::uint8_t b) noexcept;
	std::uint8_t f_inc(std::uint8_t b) noexcept;
	std::uint8_t f_tst(std::uint8_t b) noexcept;
	std::uint8_t f_sub(std::uint8_t r, std::uint8_t b, unsigned carry) noexcept;
	std::uint8_t f_add(std::uint8_t b, unsigned carry) noexcept;

	template <bool big, unsigned bit> void brset();
	template <bool big, unsigned bit> void brclr();
	template <bool big, unsigned bit> void bset();
	template <bool big, unsigned bit> void bclr();

	template <bool big, bool cond> void bra();
	template <bool big, bool cond> void bhi();
	template <bool big, bool cond> void bcc();
	template <bool big, bool cond> void bne();
	template <bool big, bool cond> void bhcc();
	template <bool big, bool cond> void bpl();
	template <bool big, bool cond> void bmc();
	template <bool big, bool cond> void bil();

	template <bool big, addr_mode M> void neg();
	template <bool big, addr_mode M> void com();
	template <bool big, addr_mode M> void lsr();
	template <bool big, addr_mode M> void ror();
	template <bool big, addr_mode M> void asr();
	template <bool big, addr_mode M> void lsl();
	template <bool big, addr_mode M> void rol();
	template <bool big, addr_mode M> void dec();
	template <bool big, addr_mode M> void inc();
	template <bool big, addr_mode M> void tst();
	template <bool big, addr_mode M> void clr();

	template <bool big> void nega();
	template <bool big> void coma();
	template <bool big> void lsra();
	template <bool big> void rora();
	template <bool big> void asra();
	template <bool big> void lsla();
	template <bool big> void rola();
	template <bool big> void deca();
	template <bool big> void inca();
	template <bool big> void tsta();
	template <bool big> void clra();

	template <bool big> void negx();
	template <bool big> void comx();
	template <bool big> void lsrx();
	template <bool big> void rorx();
	template <bool big> void asrx();
	template <bool big> void lslx();
	template <bool big> void rolx();
	template <bool big> void decx();
	template <bool big> void incx();
	template <bool big> void tstx();
	template <bool big> void clrx();

	template <bool big, addr_mode M> void suba();
	template <bool big, addr_mode M> void cmpa();
	template <bool big, addr_mode M> void sbca();
	template <bool big, addr_mode M> void cpx();
	template <bool big, addr_mode M> void anda();
	template <bool big, addr_mode M> void bita();
	template <bool big, addr_mode M> void lda();
	template <bool big, addr_mode M> void sta();
	template <bool big, addr_mode M> void eora();
	template <bool big, addr_mode M> void adca();
	template <bool big, addr_mode M> void ora();
	template <bool big, addr_mode M> void adda();
	template <bool big, addr_mode M> void jmp();
	template <bool big, addr_mode M> void jsr();
	template <bool big, addr_mode M> void ldx();
	template <bool big, addr_mode M> void stx();

	template <bool big> void rti();
	template <bool big> void rts();
	template <bool big> void swi();
	template <bool big> void bsr();
	template <bool big> void tax();
	template <bool big> void txa();
	template <bool big> void clc();
	template <bool big> void sec();
	template <bool big> void cli();
	template <bool big> void sei();
	template <bool big> void rsp();
	template <bool big> void nop();
	template <bool big> void mul();
	template <bool big> void stop();
	template <bool big> void wait();
	template <bool big> void illegal();

	configuration_params m_params;
	address_space_config m_program_config;

	// registers; PC, S and EA use 16 bits
	std::uint8_t m_a = 0;
	std::uint8_t m_x = 0;
	std::uint8_t m_cc = 0;
	std::uint16_t m_s = 0;
	std::uint16_t m_pc = 0;
	std::uint16_t m_ea = 0;

	std::uint16_t m_pending_interrupts = 0;
	std::int32_t m_irq_state[9] = {};
	std::int32_t m_nmi_state = 0;
	int m_icount = 0;

	std::uint32_t m_min_cycles = 0;
	std::uint32_t m_max_cycles = 0;

	// one cache serves both widths; the direct accessor's level follows the width
	emu::detail::memory_access_cache<0, 0, ENDIANNESS_BIG> m_cache;
	emu::detail::memory_access_specific<0, 0, 0, ENDIANNESS_BIG> m_narrow;
	emu::detail::memory_access_specific<1, 0, 0, ENDIANNESS_BIG> m_wide;
	bool m_is_narrow = true;
	bool m_bound = false;
};

// The MC68HC05EG: 68HC05 instructions in 13 bits, two clocks per cycle,
// vectors for lines 0 to 2 and the non-maskable line 8.
class m68hc05eg_device : public m6805_base_device
{
public:
	m68hc05eg_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	~m68hc05eg_device() override;

protected:
	// for parts that extend this one under a type of their own
	m68hc05eg_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type);

	void device_reset() override;
	void execute_set_input(int inputnum, int state) override;
	std::uint64_t execute_clocks_to_cycles(std::uint64_t clocks) const noexcept override { return (clocks + 1) / 2; }
	std::uint64_t execute_cycles_to_clocks(std::uint64_t cycles) const noexcept override { return cycles * 2; }
	void interrupt_vector() override;
	std::uint16_t latchable_interrupts() const noexcept override { return 0x0107; }
};

// The HD63705: HMOS instructions in 16 bits, eight maskable lines and the
// non-maskable input on line 64, which BIL and BIH test.
class hd63705_device : public m6805_base_device
{
public:
	hd63705_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	~hd63705_device() override;

protected:
	hd63705_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type);

	void device_reset() override;
	void execute_set_input(int inputnum, int state) override;
	bool execute_input_edge_triggered(int inputnum) const noexcept override { return inputnum == INPUT_LINE_NMI; }
	void interrupt_vector() override;
	bool test_il() override { return m_nmi_state != CLEAR_LINE; }
};

DECLARE_DEVICE_TYPE(M68HC05EG, m68hc05eg_device)
DECLARE_DEVICE_TYPE(HD63705, hd63705_device)

#endif // KIRO_DEVICES_CPU_M6805_M6805_H
