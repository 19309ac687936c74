// Philips SCC68070: the 68070 core with its on-chip peripherals (interrupt
// controller, timers, UART, I2C, two DMA channels, MMU), reached through a
// register window at 0x80000000 in the processor's own program space.
#ifndef KIRO_DEVICES_MACHINE_SCC68070_H
#define KIRO_DEVICES_MACHINE_SCC68070_H

#include "devices/cpu/m68k/m68kcpu.h"
#include "emu/machine/devcb.h"

#include <cstdint>

class scc68070_device : public scc68070_base_device
{
public:
	// The registers of one DMA channel. The chip moves no data itself: the
	// disc controller (channel 1) and the video cartridge (channel 2) read
	// the transfer parameters here and advance the address counter.
	struct dma_channel_t
	{
		std::uint8_t channel_status = 0;  // bit 7: operation complete
		std::uint8_t channel_error = 0;
		std::uint8_t device_control = 0;
		std::uint8_t operation_control = 0; // bit 7: 1 device to memory
		std::uint8_t sequence_control = 0;
		std::uint8_t channel_control = 0; // bit 3 interrupt enable, bits 0-2 level
		std::uint16_t transfer_counter = 0; // words to move
		std::uint32_t memory_address_counter = 0; // byte address in the program space
		std::uint32_t device_address_counter = 0;
	};

	struct mmu_desc_t
	{
		std::uint16_t attr = 0;
		std::uint16_t length = 0;
		std::uint8_t segment = 0;
		std::uint16_t base = 0;
	};

	scc68070_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	~scc68070_device() override;

	// Vector answers of the external acknowledges; unbound they give the
	// autovectors 26, 28, 29 and 31.
	auto iack2_callback() { return m_iack2_callback.bind(); }
	auto iack4_callback() { return m_iack4_callback.bind(); }
	auto iack5_callback() { return m_iack5_callback.bind(); }
	auto iack7_callback() { return m_iack7_callback.bind(); }
	// The UART's serial output, one byte per character sent.
	auto uart_tx_callback() { return m_uart_tx_callback.bind(); }

	// External level-sensitive inputs.
	void in2_w(int state);
	void in4_w(int state);
	int in4_state() const noexcept { return m_in4_line; }
	void in5_w(int state);
	void nmi_w(int state);
	// Board inputs latched into LIR on a rising edge.
	void int1_w(int state);
	void int2_w(int state);

	// Interrupt controller and timer registers.
	std::uint8_t lir_r();
	void lir_w(std::uint8_t data);
	std::uint8_t picr1_r();
	void picr1_w(std::uint8_t data);
	std::uint8_t picr2_r();
	void picr2_w(std::uint8_t data);
	std::uint16_t timer_r(offs_t offset);
	void timer_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);
	std::uint8_t iack_r(offs_t offset);

	// I2C registers (storage only; the block never transfers).
	std::uint8_t idr_r();
	void idr_w(std::uint8_t data);
	std::uint8_t iar_r();
	void iar_w(std::uint8_t data);
	std::uint8_t isr_r();
	void isr_w(std::uint8_t data);
	std::uint8_t icr_r();
	void icr_w(std::uint8_t data);
	std::uint8_t iccr_r();
	void iccr_w(std::uint8_t data);

	// UART registers.
	std::uint8_t umr_r();
	void umr_w(std::uint8_t data);
	std::uint8_t usr_r();
	std::uint8_t ucsr_r();
	void ucsr_w(std::uint8_t data);
	std::uint8_t ucr_r();
	void ucr_w(std::uint8_t data);
	std::uint8_t uth_r();
	void uth_w(std::uint8_t data);
	std::uint8_t urh_r();

	// DMA and MMU words.
	std::uint16_t dma_r(offs_t offset);
	void dma_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);
	std::uint16_t mmu_r(offs_t offset, std::uint16_t mem_mask);
	void mmu_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);

	// Serial hooks for a device on the other end of the UART.
	void uart_rx(std::uint8_t data);
	void uart_tx(std::uint8_t data);
	void uart_ctsn(int state);

	// Recomputes the level presented to the core.
	void update_ipl();
	// Channel 0 restarts the timer-0 countdown; other channels are fatal.
	void set_timer_callback(int channel);

	// The channel records the bus masters drive directly: 0 is channel 1,
	// 1 is channel 2.
	dma_channel_t &dma_channel(unsigned index) noexcept { return m_dma.channel[index & 1]; }
	const dma_channel_t &dma_channel(unsigned index) const noexcept { return m_dma.channel[index & 1]; }

	// The core's RESET instruction: the peripherals go back to their
	// RESET state, the DMA and MMU registers stay.
	void m68k_reset_peripherals() override;

	void internal_map(address_map &map);
	void cpu_space_map(address_map &map);

	static constexpr std::uint32_t UART_QUEUE_SIZE = 32768;

protected:
	void device_resolve_objects() override;
	void device_start() override;
	void device_reset() override;
	void device_post_load() override;
	void device_timer(emu_timer &timer, std::uint32_t id, int param, void *ptr) override;

	// One processor cycle per two input clocks.
	std::uint64_t execute_clocks_to_cycles(std::uint64_t clocks) const noexcept override { return (clocks + 1) / 2; }
	std::uint64_t execute_cycles_to_clocks(std::uint64_t cycles) const noexcept override { return cycles * 2; }

private:
	enum : std::uint32_t
	{
		TIMER_TIMER0 = 0,
		TIMER_UART_RX = 1,
		TIMER_UART_TX = 2,
	};

	struct i2c_regs_t
	{
		std::uint8_t data_register = 0;
		std::uint8_t address_register = 0;
		std::uint8_t status_register = 0;
		std::uint8_t control_register = 0;
		std::uint8_t clock_control_register = 0;
	};

	struct uart_regs_t
	{
		std::uint8_t mode_register = 0;
		std::uint8_t status_register = 0;
		std::uint8_t clock_select = 0;
		std::uint8_t command_register = 0;
		std::uint8_t receive_holding_register = 0;
		std::uint8_t transmit_holding_register = 0;
		std::uint8_t receive_buffer[UART_QUEUE_SIZE] = {};
		std::uint8_t transmit_buffer[UART_QUEUE_SIZE] = {};
		// Index of the newest byte, -1 when empty.
		std::int16_t receive_pointer = -1;
		std::int16_t transmit_pointer = -1;
		bool transmit_ctsn = true;
	};

	struct timer_regs_t
	{
		std::uint8_t timer_status_register = 0;
		std::uint8_t timer_control_register = 0;
		std::uint16_t reload_register = 0;
		std::uint16_t timer0 = 0;
		std::uint16_t timer1 = 0;
		std::uint16_t timer2 = 0;
	};

	struct dma_regs_t
	{
		dma_channel_t channel[2];
	};

	struct mmu_regs_t
	{
		std::uint8_t status = 0;
		std::uint8_t control = 0;
		mmu_desc_t desc[8];
	};

	void restart_timer0();
	void uart_rx_tick();
	void uart_tx_tick();
	void reset_uart_registers();
	void reset_i2c_registers();
	void stop_timers();
	static bool queue_push(std::uint8_t *buffer, std::int16_t &pointer, std::uint8_t data) noexcept;
	static void queue_pop(std::uint8_t *buffer, std::int16_t &pointer) noexcept;
	bool side_effects_disabled() const;
	void write_picr(std::uint8_t &reg, std::uint8_t data, bool &high_int, bool &low_int);

	// Interrupt controller.
	std::uint8_t m_ipl = 0;
	std::int32_t m_in2_line = 0;
	std::int32_t m_in4_line = 0;
	std::int32_t m_in5_line = 0;
	std::int32_t m_nmi_line = 0;
	std::int32_t m_int1_line = 0;
	std::int32_t m_int2_line = 0;
	std::uint8_t m_lir = 0;
	std::uint8_t m_picr1 = 0;
	std::uint8_t m_picr2 = 0;
	bool m_timer_int = false;
	bool m_i2c_int = false;
	bool m_uart_rx_int = false;
	bool m_uart_tx_int = false;

	i2c_regs_t m_i2c;
	uart_regs_t m_uart;
	timer_regs_t m_timers;
	dma_regs_t m_dma;
	mmu_regs_t m_mmu;

	emu_timer *m_timer0_timer = nullptr;
	emu_timer *m_uart_rx_timer = nullptr;
	emu_timer *m_uart_tx_timer = nullptr;

	devcb_read8 m_iack2_callback;
	devcb_read8 m_iack4_callback;
	devcb_read8 m_iack5_callback;
	devcb_read8 m_iack7_callback;
	devcb_write8 m_uart_tx_callback;
};

DECLARE_DEVICE_TYPE(SCC68070, scc68070_device)

#endif // KIRO_DEVICES_MACHINE_SCC68070_H
