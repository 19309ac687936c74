/*
 * Adds interrupt control, a UART, timers, and I2C, DMA and MMU registers to a 68000-family core,
 * mapped from 0x80001001 to 0x8000807f. Input lines, register writes and timer expiries set
 * request flags, which update_ipl reduces to one level and puts on the core's input line. The core
 * answers with an acknowledge cycle, where iack_r supplies the vector and drops one on-chip
 * request. The core's line follows the flags only when update_ipl runs. Received and sent bytes
 * wait in two small queues that the UART timers empty at the programmed rate.
 */
#include "devices/machine/scc68070.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/machine/schedule.h"
#include "emu/memory/address_map.h"
#include "emu/state/save.h"

#include <algorithm>
#include <cstring>

DEFINE_DEVICE_TYPE(SCC68070, scc68070_device, "scc68070", "Philips SCC68070")

namespace {

// UART character divisors of a 49.152 MHz reference, by 3-bit rate field;
// a character is ten bit times.
constexpr std::uint32_t s_baud_divisors[8] = { 65536, 32768, 16384, 4096, 2048, 1024, 512, 256 };
constexpr std::uint32_t UART_REFERENCE_HZ = 49152000;

// Dividing a whole number of seconds keeps the fraction that an integer frequency would lose. Rate
// 0 gives 655360 / 49152000, about 13.3 ms, and rate 7 gives 2560 / 49152000, about 52 us. The
// index is masked, so callers may pass a register value with other bits still in it.
attotime uart_character_time(unsigned rate)
{
	return attotime::from_seconds(std::int32_t(s_baud_divisors[rate & 7] * 10)) / UART_REFERENCE_HZ;
}

// Each count of timer 0 is 96 processor cycles.
constexpr std::uint64_t TIMER0_CYCLES_PER_COUNT = 96;

// Each nibble of the latch register is a pending bit above a 3-bit level: INT1 in the high nibble,
// INT2 in the low one.
constexpr std::uint8_t LIR_INT1_PENDING = 0x80;
constexpr std::uint8_t LIR_INT2_PENDING = 0x08;
constexpr std::uint8_t TSR_T0_OVERFLOW = 0x80;

constexpr std::uint8_t USR_RX_READY = 0x01;
constexpr std::uint8_t USR_READ = 0x02;
constexpr std::uint8_t USR_TX_READY = 0x04;
constexpr std::uint8_t USR_TX_EMPTY = 0x08;
constexpr std::uint8_t UMR_CTS_CONTROL = 0x10;

constexpr std::uint8_t DMA_STATUS_COMPLETE = 0x80;
// Start and complete share the value 0x80 but belong to different registers, channel control and
// channel status.
constexpr std::uint8_t DMA_CONTROL_START = 0x80;
constexpr std::uint8_t DMA_CONTROL_INT_ENABLE = 0x08;

// Replaces the bits selected by mem_mask and keeps the rest, so byte writes to a word register
// work: 0x1234 with data 0xabcd and mask 0x00ff becomes 0x12cd. The outer cast undoes the
// promotion to int.
template <typename T>
void merge(T &reg, std::uint16_t data, std::uint16_t mem_mask)
{
	reg = T((reg & ~mem_mask) | (data & mem_mask));
}

// One 16-bit half of a 32-bit counter, at bit shift 16 or 0.
void merge_half(std::uint32_t &reg, unsigned shift, std::uint16_t data, std::uint16_t mem_mask)
{
	// For 0x12345678 at shift 16, data 0xabcd with mask 0xff00 turns the half 0x1234 into 0xab34,
	// and the counter becomes 0xab345678.
	std::uint16_t half = std::uint16_t(reg >> shift);
	merge(half, data, mem_mask);
	reg = (reg & ~(std::uint32_t(0xffff) << shift)) | (std::uint32_t(half) << shift);
}

} // anonymous namespace


scc68070_device::scc68070_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	scc68070_base_device(mconfig, tag, owner, clock, SCC68070,
			address_map_constructor(&scc68070_device::internal_map, "scc68070_device::internal_map", this)),
	m_iack2_callback(*this),
	m_iack4_callback(*this),
	m_iack5_callback(*this),
	m_iack7_callback(*this),
	m_uart_tx_callback(*this)
{
	// The acknowledge cycle reads the vector from the chip, not from the
	// autovector window.
	m_config_cpu_space = address_space_config("cpu_space", ENDIANNESS_BIG, 16, 32, 0,
			address_map_constructor(&scc68070_device::cpu_space_map, "scc68070_device::cpu_space_map", this));
}

scc68070_device::~scc68070_device() = default;

// The single-byte registers sit at odd addresses, the low half of the 16-bit bus. The timer, DMA
// and MMU ranges go to word handlers, whose offsets count words from the start of the range.
void scc68070_device::internal_map(address_map &map)
{
	map(0x80001001, 0x80001001).rw(&scc68070_device::lir_r, "scc68070_device::lir_r", &scc68070_device::lir_w, "scc68070_device::lir_w");
	map(0x80002001, 0x80002001).rw(&scc68070_device::idr_r, "scc68070_device::idr_r", &scc68070_device::idr_w, "scc68070_device::idr_w");
	map(0x80002003, 0x80002003).rw(&scc68070_device::iar_r, "scc68070_device::iar_r", &scc68070_device::iar_w, "scc68070_device::iar_w");
	map(0x80002005, 0x80002005).rw(&scc68070_device::isr_r, "scc68070_device::isr_r", &scc68070_device::isr_w, "scc68070_device::isr_w");
	map(0x80002007, 0x80002007).rw(&scc68070_device::icr_r, "scc68070_device::icr_r", &scc68070_device::icr_w, "scc68070_device::icr_w");
	map(0x80002009, 0x80002009).rw(&scc68070_device::iccr_r, "scc68070_device::iccr_r", &scc68070_device::iccr_w, "scc68070_device::iccr_w");
	map(0x80002011, 0x80002011).rw(&scc68070_device::umr_r, "scc68070_device::umr_r", &scc68070_device::umr_w, "scc68070_device::umr_w");
	map(0x80002013, 0x80002013).r(&scc68070_device::usr_r, "scc68070_device::usr_r");
	map(0x80002015, 0x80002015).rw(&scc68070_device::ucsr_r, "scc68070_device::ucsr_r", &scc68070_device::ucsr_w, "scc68070_device::ucsr_w");
	map(0x80002017, 0x80002017).rw(&scc68070_device::ucr_r, "scc68070_device::ucr_r", &scc68070_device::ucr_w, "scc68070_device::ucr_w");
	map(0x80002019, 0x80002019).rw(&scc68070_device::uth_r, "scc68070_device::uth_r", &scc68070_device::uth_w, "scc68070_device::uth_w");
	map(0x8000201b, 0x8000201b).r(&scc68070_device::urh_r, "scc68070_device::urh_r");
	map(0x80002020, 0x80002029).rw(&scc68070_device::timer_r, "scc68070_device::timer_r", &scc68070_device::timer_w, "scc68070_device::timer_w");
	map(0x80002045, 0x80002045).rw(&scc68070_device::picr1_r, "scc68070_device::picr1_r", &scc68070_device::picr1_w, "scc68070_device::picr1_w");
	map(0x80002047, 0x80002047).rw(&scc68070_device::picr2_r, "scc68070_device::picr2_r", &scc68070_device::picr2_w, "scc68070_device::picr2_w");
	map(0x80004000, 0x8000406d).rw(&scc68070_device::dma_r, "scc68070_device::dma_r", &scc68070_device::dma_w, "scc68070_device::dma_w");
	map(0x80008000, 0x8000807f).rw(&scc68070_device::mmu_r, "scc68070_device::mmu_r", &scc68070_device::mmu_w, "scc68070_device::mmu_w");
}

void scc68070_device::cpu_space_map(address_map &map)
{
	// With the low byte lane selected, the handler's offset is the word index, which equals the
	// interrupt level: the acknowledge for level 5 reads 0xfffffffb and arrives as offset 5.
	map(0xfffffff0, 0xffffffff).r(&scc68070_device::iack_r, "scc68070_device::iack_r").umask16(0x00ff);
}


//**************************************************************************
//  lifecycle
//**************************************************************************

void scc68070_device::device_resolve_objects()
{
	scc68070_base_device::device_resolve_objects();
	// The argument is the answer when a board binds no callback: 0x18 plus the level, the 68000's
	// autovector number, so 26 for level 2.
	m_iack2_callback.resolve_safe(0x18 + 2);
	m_iack4_callback.resolve_safe(0x18 + 4);
	m_iack5_callback.resolve_safe(0x18 + 5);
	m_iack7_callback.resolve_safe(0x18 + 7);
	m_uart_tx_callback.resolve_safe();
}

void scc68070_device::device_start()
{
	scc68070_base_device::device_start();

	// A register added to the device needs an entry in this list; without one, loading a state
	// leaves that register at whatever value it had before.
	save_item(NAME(m_ipl));
	save_item(NAME(m_in2_line));
	save_item(NAME(m_in4_line));
	save_item(NAME(m_in5_line));
	save_item(NAME(m_nmi_line));
	save_item(NAME(m_int1_line));
	save_item(NAME(m_int2_line));
	save_item(NAME(m_lir));
	save_item(NAME(m_picr1));
	save_item(NAME(m_picr2));
	save_item(NAME(m_timer_int));
	save_item(NAME(m_i2c_int));
	save_item(NAME(m_uart_rx_int));
	save_item(NAME(m_uart_tx_int));

	save_item(NAME(m_i2c.data_register));
	save_item(NAME(m_i2c.address_register));
	save_item(NAME(m_i2c.status_register));
	save_item(NAME(m_i2c.control_register));
	save_item(NAME(m_i2c.clock_control_register));
	save_item(NAME(m_uart.mode_register));
	save_item(NAME(m_uart.status_register));
	save_item(NAME(m_uart.clock_select));
	save_item(NAME(m_uart.command_register));
	save_item(NAME(m_uart.receive_holding_register));
	save_item(NAME(m_uart.receive_pointer));
	save_item(NAME(m_uart.receive_buffer));
	save_item(NAME(m_uart.transmit_holding_register));
	save_item(NAME(m_uart.transmit_pointer));
	save_item(NAME(m_uart.transmit_buffer));
	save_item(NAME(m_uart.transmit_ctsn));

	save_item(NAME(m_timers.timer_status_register));
	save_item(NAME(m_timers.timer_control_register));
	save_item(NAME(m_timers.reload_register));
	save_item(NAME(m_timers.timer0));
	save_item(NAME(m_timers.timer1));
	save_item(NAME(m_timers.timer2));

	// Each item holds one field of both channels, or of all descriptors.
	save_manager &save = machine().save();
	save.save_item(this, name(), tag(), 0, m_dma.channel, &dma_channel_t::channel_status, "m_dma.channel.channel_status");
	save.save_item(this, name(), tag(), 0, m_dma.channel, &dma_channel_t::channel_error, "m_dma.channel.channel_error");
	save.save_item(this, name(), tag(), 0, m_dma.channel, &dma_channel_t::device_control, "m_dma.channel.device_control");
	save.save_item(this, name(), tag(), 0, m_dma.channel, &dma_channel_t::operation_control, "m_dma.channel.operation_control");
	save.save_item(this, name(), tag(), 0, m_dma.channel, &dma_channel_t::sequence_control, "m_dma.channel.sequence_control");
	save.save_item(this, name(), tag(), 0, m_dma.channel, &dma_channel_t::channel_control, "m_dma.channel.channel_control");
	save.save_item(this, name(), tag(), 0, m_dma.channel, &dma_channel_t::transfer_counter, "m_dma.channel.transfer_counter");
	save.save_item(this, name(), tag(), 0, m_dma.channel, &dma_channel_t::memory_address_counter, "m_dma.channel.memory_address_counter");
	save.save_item(this, name(), tag(), 0, m_dma.channel, &dma_channel_t::device_address_counter, "m_dma.channel.device_address_counter");
	save_item(NAME(m_mmu.status));
	save_item(NAME(m_mmu.control));
	save.save_item(this, name(), tag(), 0, m_mmu.desc, &mmu_desc_t::attr, "m_mmu.desc.attr");
	save.save_item(this, name(), tag(), 0, m_mmu.desc, &mmu_desc_t::length, "m_mmu.desc.length");
	save.save_item(this, name(), tag(), 0, m_mmu.desc, &mmu_desc_t::segment, "m_mmu.desc.segment");
	save.save_item(this, name(), tag(), 0, m_mmu.desc, &mmu_desc_t::base, "m_mmu.desc.base");

	// The timers must exist before stop_timers, which uses the three pointers without a test;
	// reset relies on them as well.
	m_timer0_timer = timer_alloc(TIMER_TIMER0);
	m_uart_rx_timer = timer_alloc(TIMER_UART_RX);
	m_uart_tx_timer = timer_alloc(TIMER_UART_TX);
	stop_timers();
}

void scc68070_device::device_reset()
{
	scc68070_base_device::device_reset();

	m_lir = 0;
	m_picr1 = 0;
	m_picr2 = 0;
	m_timer_int = false;
	m_i2c_int = false;
	m_uart_rx_int = false;
	m_uart_tx_int = false;

	// Assigning a fresh structure clears a whole block. The UART is handled field by field
	// instead: its buffers keep their old bytes, and the pointers alone mark them empty.
	m_i2c = i2c_regs_t();
	reset_uart_registers();
	m_uart.receive_holding_register = 0;
	m_uart.transmit_holding_register = 0;
	// True means the far end is not ready. A transmitter set to obey CTS therefore holds its bytes
	// until uart_ctsn reports 0.
	m_uart.transmit_ctsn = true;
	m_timers = timer_regs_t();
	m_dma = dma_regs_t();
	m_mmu = mmu_regs_t();

	// Runs after the request flags and DMA channels are cleared, so what remains is the external
	// lines, which a reset does not alter. m_ipl is kept up to here because it names the input
	// line that has to be released.
	update_ipl();
	stop_timers();
}

void scc68070_device::device_post_load()
{
	scc68070_base_device::device_post_load();

	// A state is outside data: the level names an input line and the queue
	// pointers index their buffers.
	m_ipl &= 7;
	// -1 stands for an empty queue and UART_QUEUE_SIZE - 1 for a full one; anything outside would
	// index past the buffers.
	m_uart.receive_pointer = std::clamp<std::int16_t>(m_uart.receive_pointer, -1, std::int16_t(UART_QUEUE_SIZE - 1));
	m_uart.transmit_pointer = std::clamp<std::int16_t>(m_uart.transmit_pointer, -1, std::int16_t(UART_QUEUE_SIZE - 1));
}

// The processor's RESET instruction ends up here. It is narrower than device_reset: DMA channels,
// MMU registers, timer counts and the I2C data and address registers keep their values.
void scc68070_device::m68k_reset_peripherals()
{
	m_i2c.status_register = 0;
	m_i2c.control_register = 0;
	m_i2c.clock_control_register = 0;
	reset_uart_registers();
	m_timers.timer_status_register = 0;
	m_timers.timer_control_register = 0;
	m_lir = 0;
	m_picr1 = 0;
	m_picr2 = 0;
	m_timer_int = false;
	m_i2c_int = false;
	m_uart_rx_int = false;
	m_uart_tx_int = false;
	stop_timers();
	// A completed DMA channel with its interrupt enabled survives this reset, so the level is
	// recomputed rather than set to 0.
	update_ipl();
}

void scc68070_device::reset_uart_registers()
{
	m_uart.mode_register = 0;
	m_uart.command_register = 0;
	m_uart.clock_select = 0;
	// An idle transmitter can take a byte, so the ready bit is set from the start. The pointers
	// below are indices of the last stored byte, hence -1 for empty; 0 would mean one byte
	// waiting.
	m_uart.status_register = USR_TX_READY;
	m_uart.receive_pointer = -1;
	m_uart.transmit_pointer = -1;
}

void scc68070_device::stop_timers()
{
	m_timer0_timer->adjust(attotime::never);
	m_uart_rx_timer->adjust(attotime::never);
	m_uart_tx_timer->adjust(attotime::never);
}

bool scc68070_device::side_effects_disabled() const
{
	return machine().side_effects_disabled();
}

void scc68070_device::device_timer(emu_timer &timer, std::uint32_t id, int param, void *ptr)
{
	(void)timer;
	(void)param;
	(void)ptr;
	switch (id)
	{
	case TIMER_TIMER0:
		// The next period starts from the reload value: 0xff00 gives 256 counts until the
		// following overflow.
		m_timers.timer0 = m_timers.reload_register;
		m_timers.timer_status_register |= TSR_T0_OVERFLOW;
		// An overflow that finds the request still pending merges with it, and the software sees
		// one interrupt for both.
		if (!m_timer_int)
		{
			m_timer_int = true;
			update_ipl();
		}
		// restart_timer0 arms a single expiry, so the timer keeps running only because it is armed
		// again here.
		restart_timer0();
		break;
	case TIMER_UART_RX:
		uart_rx_tick();
		break;
	case TIMER_UART_TX:
		uart_tx_tick();
		break;
	default:
		break;
	}
}


//**************************************************************************
//  interrupt controller
//**************************************************************************

void scc68070_device::update_ipl()
{
	// The external lines have fixed levels and are tested from the highest down, so the first
	// active one wins. On-chip sources can then raise the result to the level programmed for them.
	std::uint8_t level = 0;
	if (m_nmi_line == 1)
		level = 7;
	else if (m_in5_line == 1)
		level = 5;
	else if (m_in4_line == 1)
		level = 4;
	else if (m_in2_line == 1)
		level = 2;

	// The mask strips the pending bit next to the level. With m_lir at 0xd4, 0xd4 >> 4 is 0xd and
	// gives level 5; a timer request at level 3 would then leave the result at 5. A source
	// programmed to level 0 changes nothing.
	auto consider = [&level] (bool pending, unsigned candidate) {
		if (pending)
			level = std::max<std::uint8_t>(level, std::uint8_t(candidate & 7));
	};
	consider(m_lir & LIR_INT1_PENDING, m_lir >> 4);
	consider(m_lir & LIR_INT2_PENDING, m_lir);
	consider(m_timer_int, m_picr1);
	consider(m_uart_rx_int, m_picr2 >> 4);
	consider(m_uart_tx_int, m_picr2);
	consider(m_i2c_int, m_picr1 >> 4);
	// A channel requests service for as long as its complete bit and its interrupt enable are both
	// set; there is no separate latch.
	for (const dma_channel_t &ch : m_dma.channel)
		consider((ch.channel_status & DMA_STATUS_COMPLETE) && (ch.channel_control & DMA_CONTROL_INT_ENABLE), ch.channel_control);

	// The old line is released before the new one is raised, so the core never holds two levels
	// from here. m_ipl remembers which line that is, and an unchanged level makes no call at all.
	if (level != m_ipl)
	{
		if (m_ipl != 0)
			set_input_line(m_ipl, CLEAR_LINE);
		if (level != 0)
			set_input_line(level, ASSERT_LINE);
		m_ipl = level;
	}
}

// Level-sensitive, like IN4, IN5 and NMI: the request lasts as long as the line stays at 1 and is
// not cleared by an acknowledge.
void scc68070_device::in2_w(int state)
{
	m_in2_line = state;
	update_ipl();
}

void scc68070_device::in4_w(int state)
{
	m_in4_line = state;
	update_ipl();
}

void scc68070_device::in5_w(int state)
{
	m_in5_line = state;
	update_ipl();
}

void scc68070_device::nmi_w(int state)
{
	m_nmi_line = state;
	update_ipl();
}

// Edge-sensitive, unlike the IN lines: a change to 1 sets the pending bit, which outlives the
// line. Repeating the same state is no edge, so a line held at 1 does not request again after its
// acknowledge.
void scc68070_device::int1_w(int state)
{
	if (state == m_int1_line)
		return;
	if (state == 1 && !(m_lir & LIR_INT1_PENDING))
	{
		m_lir |= LIR_INT1_PENDING;
		update_ipl();
	}
	m_int1_line = state;
}

void scc68070_device::int2_w(int state)
{
	if (state == m_int2_line)
		return;
	if (state == 1 && !(m_lir & LIR_INT2_PENDING))
	{
		m_lir |= LIR_INT2_PENDING;
		update_ipl();
	}
	m_int2_line = state;
}

std::uint8_t scc68070_device::iack_r(offs_t offset)
{
	// An external line at this level is answered first, with a vector from its callback. If it is
	// not active, the request came from an on-chip source and the code below takes over.
	const unsigned level = offset & 7;
	switch (level)
	{
	case 2:
		if (m_in2_line == 1)
			return m_iack2_callback();
		break;
	case 4:
		if (m_in4_line == 1)
			return m_iack4_callback();
		break;
	case 5:
		if (m_in5_line == 1)
			return m_iack5_callback();
		break;
	case 7:
		if (m_nmi_line == 1)
			return m_iack7_callback();
		break;
	default:
		break;
	}

	// On-chip sources share one vector per level, 56 + level, so level 5 gives 61. Sources set to
	// the same level have to be told apart by the software.
	const std::uint8_t vector = std::uint8_t(56 + level);
	if (side_effects_disabled())
		return vector;

	// One source per acknowledge, in the chip's priority within a level.
	bool cleared = true;
	// The tests run INT1, INT2, timer, receiver, transmitter, I2C, and the first match is dropped.
	// DMA is not in the chain: its request stands until the complete bit is cleared through dma_w.
	if ((m_lir & LIR_INT1_PENDING) && ((m_lir >> 4) & 7) == level)
		m_lir &= ~LIR_INT1_PENDING;
	else if ((m_lir & LIR_INT2_PENDING) && (m_lir & 7) == level)
		m_lir &= ~LIR_INT2_PENDING;
	else if (m_timer_int && (m_picr1 & 7) == level)
		m_timer_int = false;
	else if (m_uart_rx_int && ((m_picr2 >> 4) & 7) == level)
		m_uart_rx_int = false;
	else if (m_uart_tx_int && (m_picr2 & 7) == level)
		m_uart_tx_int = false;
	else if (m_i2c_int && ((m_picr1 >> 4) & 7) == level)
		m_i2c_int = false;
	else
		cleared = false;
	// Another source may still be waiting at the same level or a lower one, so the level is worked
	// out anew instead of being dropped to 0.
	if (cleared)
		update_ipl();
	return vector;
}

std::uint8_t scc68070_device::lir_r()
{
	return m_lir;
}

void scc68070_device::lir_w(std::uint8_t data)
{
	m_lir = data;
}

std::uint8_t scc68070_device::picr1_r()
{
	return m_picr1;
}

// Both priority registers: two 3-bit levels, and a clear bit above each
// that drops its source's request. The level is re-evaluated only when a
// request went away.
void scc68070_device::write_picr(std::uint8_t &reg, std::uint8_t data, bool &high_int, bool &low_int)
{
	// The clear bits act once and are not stored. Writing 0xa3 stores 0x23, levels 2 and 3, and
	// drops the request of the high nibble's source.
	reg = data & 0x77;
	bool cleared = false;
	if ((data & 0x80) && high_int)
	{
		high_int = false;
		cleared = true;
	}
	if ((data & 0x08) && low_int)
	{
		low_int = false;
		cleared = true;
	}
	if (cleared)
		update_ipl();
}

void scc68070_device::picr1_w(std::uint8_t data)
{
	// The order of the two flags matters: I2C belongs to the high nibble and the timer to the low
	// one, matching the shifts in update_ipl and iack_r.
	write_picr(m_picr1, data, m_i2c_int, m_timer_int);
}

std::uint8_t scc68070_device::picr2_r()
{
	return m_picr2;
}

void scc68070_device::picr2_w(std::uint8_t data)
{
	write_picr(m_picr2, data, m_uart_rx_int, m_uart_tx_int);
}


//**************************************************************************
//  timers
//**************************************************************************

std::uint16_t scc68070_device::timer_r(offs_t offset)
{
	switch (offset)
	{
	// Status and control share the first word, status in the high byte.
	case 0: return std::uint16_t((m_timers.timer_status_register << 8) | m_timers.timer_control_register);
	case 1: return m_timers.reload_register;
	case 2: return m_timers.timer0;
	case 3: return m_timers.timer1;
	case 4: return m_timers.timer2;
	default: return 0;
	}
}

void scc68070_device::timer_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask)
{
	switch (offset)
	{
	case 0:
		if (mem_mask & 0x00ff)
			m_timers.timer_control_register = std::uint8_t(data);
		// Status bits are cleared by writing ones: 0x80 in the high byte removes the overflow flag
		// and leaves the others. The interrupt request is separate and goes away through PICR1 or
		// the acknowledge.
		if (mem_mask & 0xff00)
			m_timers.timer_status_register &= std::uint8_t(~(data >> 8));
		break;
	case 1:
		// A new reload value does not disturb the period in progress; it is picked up at the next
		// overflow.
		merge(m_timers.reload_register, data, mem_mask);
		break;
	case 2:
		// Writing the count also rearms the timer from the merged value, which discards the time
		// already elapsed. After a reset this write is what sets timer 0 going.
		merge(m_timers.timer0, data, mem_mask);
		restart_timer0();
		break;
	case 3:
		merge(m_timers.timer1, data, mem_mask);
		break;
	case 4:
		merge(m_timers.timer2, data, mem_mask);
		break;
	default:
		break;
	}
}

void scc68070_device::restart_timer0()
{
	// The counter runs up to 0x10000, so the wait is the distance to it: 0xfff0 leaves 16 counts,
	// 1536 cycles, and 0 leaves 65536 counts, 6291456 cycles. The result is never 0, so an expiry
	// cannot rearm itself with no delay.
	const std::uint64_t cycles = (0x10000 - std::uint64_t(m_timers.timer0)) * TIMER0_CYCLES_PER_COUNT;
	m_timer0_timer->adjust(cycles_to_attotime(cycles));
}

void scc68070_device::set_timer_callback(int channel)
{
	if (channel != 0)
		throw emu_fatalerror("Unsupported timer channel to set_timer_callback!\n");
	restart_timer0();
}


//**************************************************************************
//  I2C
//**************************************************************************

std::uint8_t scc68070_device::idr_r() { return m_i2c.data_register; }
void scc68070_device::idr_w(std::uint8_t data) { m_i2c.data_register = data; }
std::uint8_t scc68070_device::iar_r() { return m_i2c.address_register; }
void scc68070_device::iar_w(std::uint8_t data) { m_i2c.address_register = data; }
// Bit 4 reads as 0 whatever was written.
std::uint8_t scc68070_device::isr_r() { return m_i2c.status_register & 0xef; }
void scc68070_device::isr_w(std::uint8_t data) { m_i2c.status_register = data; }
std::uint8_t scc68070_device::icr_r() { return m_i2c.control_register; }
void scc68070_device::icr_w(std::uint8_t data) { m_i2c.control_register = data; }
// The upper three bits read as ones; the write keeps just the lower five.
std::uint8_t scc68070_device::iccr_r() { return m_i2c.clock_control_register | 0xe0; }
void scc68070_device::iccr_w(std::uint8_t data) { m_i2c.clock_control_register = data & 0x1f; }


//**************************************************************************
//  UART
//**************************************************************************

// A full queue drops the byte: the newest one already stored stays.
bool scc68070_device::queue_push(std::uint8_t *buffer, std::int16_t &pointer, std::uint8_t data) noexcept
{
	// The pointer is the index of the newest byte, so the queue is full once it reaches the last
	// slot. The sender learns of a dropped byte only by the result.
	if (pointer >= std::int16_t(UART_QUEUE_SIZE - 1))
		return false;
	pointer++;
	buffer[pointer] = data;
	return true;
}

void scc68070_device::queue_pop(std::uint8_t *buffer, std::int16_t &pointer) noexcept
{
	if (pointer < 0)
		return;
	// The oldest byte is at index 0 and the rest move down by one: with pointer 2, two bytes move.
	// With pointer 0 nothing moves, so the last byte taken remains in buffer[0], which urh_r
	// counts on.
	std::memmove(buffer, buffer + 1, std::size_t(pointer));
	pointer--;
}

std::uint8_t scc68070_device::umr_r() { return m_uart.mode_register | 0x20; }
void scc68070_device::umr_w(std::uint8_t data) { m_uart.mode_register = data; }

std::uint8_t scc68070_device::usr_r()
{
	// Reading leaves a mark in the register, already visible in the value returned. A debugger's
	// look at it must not set the bit.
	if (!side_effects_disabled())
		m_uart.status_register |= USR_READ;
	return m_uart.status_register | USR_TX_EMPTY;
}

std::uint8_t scc68070_device::ucsr_r() { return m_uart.clock_select | 0x08; }

void scc68070_device::ucsr_w(std::uint8_t data)
{
	m_uart.clock_select = data;
	// The upper nibble sets the receiver's rate and the lower one the transmitter's. Both timers
	// are periodic and start here, so no byte moves in either direction until this register is
	// written after a reset. Writing it again restarts both character times.
	const attotime rx_time = uart_character_time(data >> 4);
	const attotime tx_time = uart_character_time(data);
	m_uart_rx_timer->adjust(rx_time, 0, rx_time);
	m_uart_tx_timer->adjust(tx_time, 0, tx_time);
}

std::uint8_t scc68070_device::ucr_r() { return m_uart.command_register | 0x80; }

void scc68070_device::ucr_w(std::uint8_t data)
{
	m_uart.command_register = data;
	// Bits 4-6 are a one-time command. The reset commands then keep just the upper nibble of the
	// command register, which clears the enable bits of both directions: 0x25 is stored as 0x20,
	// and both tick functions go idle until a new write enables them.
	switch ((data >> 4) & 7)
	{
	case 2: // reset receiver
		m_uart.receive_holding_register = 0;
		m_uart.command_register = data & 0xf0;
		m_uart.receive_pointer = -1;
		break;
	case 3: // reset transmitter
		m_uart.transmit_pointer = -1;
		m_uart.transmit_holding_register = 0;
		m_uart.command_register = data & 0xf0;
		m_uart.status_register |= USR_TX_EMPTY;
		break;
	case 4: // reset error status
		m_uart.command_register = data & 0xf0;
		// Keeps bits 7 and 0-2 and clears bits 3 to 6.
		m_uart.status_register &= 0x87;
		break;
	default:
		break;
	}
}

std::uint8_t scc68070_device::uth_r() { return m_uart.transmit_holding_register; }

void scc68070_device::uth_w(std::uint8_t data)
{
	m_uart.transmit_holding_register = data;
	// The byte waits for a transmit tick. When the queue is full it is lost without notice, though
	// the holding register still shows it.
	queue_push(m_uart.transmit_buffer, m_uart.transmit_pointer, data);
	m_uart.status_register &= ~USR_TX_EMPTY;
}

std::uint8_t scc68070_device::urh_r()
{
	// A debugger read must neither take a byte from the queue nor drop the interrupt.
	if (side_effects_disabled())
		return m_uart.receive_holding_register;
	// Reading answers the receive interrupt. If more bytes are queued, the next receive tick
	// raises it again.
	if (m_uart_rx_int)
	{
		m_uart_rx_int = false;
		update_ipl();
	}
	// An empty queue gives the byte still standing at its head.
	m_uart.receive_holding_register = m_uart.receive_buffer[0];
	queue_pop(m_uart.receive_buffer, m_uart.receive_pointer);
	return m_uart.receive_holding_register;
}

void scc68070_device::uart_rx(std::uint8_t data)
{
	// Arriving bytes are only queued; status and interrupt wait for the next tick, so a sender
	// that delivers a burst is slowed to the programmed rate.
	queue_push(m_uart.receive_buffer, m_uart.receive_pointer, data);
}

void scc68070_device::uart_tx(std::uint8_t data)
{
	queue_push(m_uart.transmit_buffer, m_uart.transmit_pointer, data);
	m_uart.status_register &= ~USR_TX_EMPTY;
}

void scc68070_device::uart_ctsn(int state)
{
	m_uart.transmit_ctsn = state != 0;
}

void scc68070_device::uart_rx_tick()
{
	// The low two bits must be exactly 01, enabled and not disabled; 11 counts as off. Bytes
	// already queued stay there.
	if ((m_uart.command_register & 0x03) != 0x01)
	{
		m_uart.status_register &= ~USR_RX_READY;
		return;
	}
	m_uart.receive_holding_register = m_uart.receive_buffer[0];
	if (m_uart.receive_pointer >= 0)
	{
		m_uart.status_register |= USR_RX_READY;
		// The byte is not removed here: while the software leaves it unread, each tick requests
		// the interrupt again.
		m_uart_rx_int = true;
		update_ipl();
	}
	else
		m_uart.status_register &= ~USR_RX_READY;
}

void scc68070_device::uart_tx_tick()
{
	// The transmitter's enable pair is in bits 2 and 3 and again has to read 01.
	if ((m_uart.command_register & 0x0c) != 0x04)
		return;
	m_uart.status_register |= USR_TX_READY;
	// Requested even with nothing queued, since the interrupt tells the software that a new byte
	// can be written.
	m_uart_tx_int = true;
	update_ipl();
	if (m_uart.transmit_pointer < 0)
	{
		m_uart.status_register |= USR_TX_EMPTY;
		return;
	}
	// The byte stays at the head of the queue and is tried again at the next tick.
	if (m_uart.transmit_ctsn && (m_uart.mode_register & UMR_CTS_CONTROL))
		return;
	m_uart.transmit_holding_register = m_uart.transmit_buffer[0];
	// Sent before it is removed, so a byte queued from inside the callback lands behind this one
	// and the removal below still takes the right byte.
	m_uart_tx_callback(m_uart.transmit_holding_register);
	queue_pop(m_uart.transmit_buffer, m_uart.transmit_pointer);
	if (m_uart.transmit_pointer < 0)
		m_uart.status_register |= USR_TX_EMPTY;
}


//**************************************************************************
//  DMA
//**************************************************************************

std::uint16_t scc68070_device::dma_r(offs_t offset)
{
	// The channels are 0x20 words apart: address 0x80004040 is word offset 0x20, so bit 5 selects
	// channel 1. The low five bits choose the register within the channel.
	const dma_channel_t &ch = m_dma.channel[(offset >> 5) & 1];
	switch (offset & 0x1f)
	{
	case 0x00: return std::uint16_t((ch.channel_status << 8) | ch.channel_error);
	case 0x02: return std::uint16_t((ch.device_control << 8) | ch.operation_control);
	case 0x03: return std::uint16_t((ch.sequence_control << 8) | ch.channel_control);
	case 0x05: return ch.transfer_counter;
	case 0x06: return std::uint16_t(ch.memory_address_counter >> 16);
	case 0x07: return std::uint16_t(ch.memory_address_counter);
	case 0x0a: return std::uint16_t(ch.device_address_counter >> 16);
	case 0x0b: return std::uint16_t(ch.device_address_counter);
	default: return 0;
	}
}

void scc68070_device::dma_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask)
{
	dma_channel_t &ch = m_dma.channel[(offset >> 5) & 1];
	switch (offset & 0x1f)
	{
	case 0x00:
		// Ones clear bits 7, 5 and 4; the other status bits stay.
		if (mem_mask & 0xff00)
		{
			// The OR with 0x4f protects the bits that cannot be cleared: writing 0x80 to a status
			// of 0x90 leaves 0x10.
			ch.channel_status &= std::uint8_t(~(data >> 8) | 0x4f);
			update_ipl();
		}
		break;
	case 0x02:
		if (mem_mask & 0xff00)
			ch.device_control = std::uint8_t(data >> 8);
		if (mem_mask & 0x00ff)
			ch.operation_control = std::uint8_t(data);
		break;
	case 0x03:
		if (mem_mask & 0xff00)
			ch.sequence_control = std::uint8_t(data >> 8);
		if (mem_mask & 0x00ff)
		{
			// Start is a command: the operation completes at once.
			ch.channel_control = std::uint8_t(data & 0x7f);
			// Writing 0x8b stores 0x0b, sets the complete bit and so requests an interrupt at
			// level 3 straight away.
			if (data & DMA_CONTROL_START)
				ch.channel_status |= DMA_STATUS_COMPLETE;
			// Needed without a start as well: enabling the interrupt on a finished channel, or
			// changing its level, has to show at once.
			update_ipl();
		}
		break;
	case 0x05:
		merge(ch.transfer_counter, data, mem_mask);
		break;
	case 0x06:
		// The 32-bit counters are written as two words, the high half at the lower address, as a
		// big-endian long write delivers them.
		merge_half(ch.memory_address_counter, 16, data, mem_mask);
		break;
	case 0x07:
		merge_half(ch.memory_address_counter, 0, data, mem_mask);
		break;
	case 0x0a:
		merge_half(ch.device_address_counter, 16, data, mem_mask);
		break;
	case 0x0b:
		merge_half(ch.device_address_counter, 0, data, mem_mask);
		break;
	default:
		break;
	}
}


//**************************************************************************
//  MMU (registers only: nothing is translated)
//**************************************************************************

std::uint16_t scc68070_device::mmu_r(offs_t offset, std::uint16_t mem_mask)
{
	if (offset == 0)
		return (mem_mask & 0x00ff) ? m_mmu.control : 0;
	// Eight descriptors of four words fill word offsets 0x20 to 0x3f; the bounds keep the index
	// below within 0 to 7.
	if (offset < 0x20 || offset >= 0x40)
		return 0;
	// Offset 0x2e is 0x0e words into the table, so descriptor 3, word 2: its segment number.
	const mmu_desc_t &desc = m_mmu.desc[(offset - 0x20) >> 2];
	switch (offset & 3)
	{
	case 0: return desc.attr;
	case 1: return desc.length;
	// The segment number is a byte in the low half of its word, so a read of the upper byte alone
	// gives 0.
	case 2: return (mem_mask & 0x00ff) ? desc.segment : 0;
	default: return desc.base;
	}
}

void scc68070_device::mmu_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask)
{
	if (offset == 0)
	{
		if (mem_mask & 0x00ff)
			m_mmu.control = std::uint8_t(data);
		return;
	}
	// The same window as in mmu_r; writes outside it are ignored.
	if (offset < 0x20 || offset >= 0x40)
		return;
	mmu_desc_t &desc = m_mmu.desc[(offset - 0x20) >> 2];
	switch (offset & 3)
	{
	case 0:
		merge(desc.attr, data, mem_mask);
		break;
	case 1:
		merge(desc.length, data, mem_mask);
		break;
	case 2:
		// A write to the upper byte alone leaves the segment number as it was.
		if (mem_mask & 0x00ff)
			desc.segment = std::uint8_t(data);
		break;
	default:
		merge(desc.base, data, mem_mask);
		break;
	}
}
