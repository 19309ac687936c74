// MCD212 registers, frame and line timing, the two instruction lists of each
// channel, the register loader with its matte and weight arrays, and the
// wait states of display RAM and ROM accesses.
#include "systems/video/mcd212.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/state/save.h"
#include "emu/machine/schedule.h"
#include "emu/video/palette_interface.h" // the screen's palette finder needs the whole type
#include "emu/video/screen.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Emulates the register side of a two-channel display controller: processor writes and instruction
// lists in display memory load the same registers, and two timers decide when the lists run.
// ica_tick runs once a frame, rebuilds the video pointers, runs each enabled frame list and then
// seeds the line list addresses; dca_tick runs after a displayed line and carries each line list
// on from m_dca. Both lists pass through list_instruction to set_register, which rebuilds the
// matte and weight arrays and what is derived from them. Array index 0 holds the registers
// numbered 1, and index 1 those numbered 2.
DEFINE_DEVICE_TYPE(MCD212, mcd212_device, "mcd212", "MCD212 VDSC")

namespace {

// Indexed by bits 8-9 of the first control register, once its DI1 bit is set.
constexpr int s_dd_values[4] = { 2, 3, 4, 5 };

// Horizontal position at which the line lists run. It lies past the 768 visible columns, so a
// list's loads fall after the pixels of the current line.
constexpr int H_LINE_TIMER = 784;
constexpr int SCREEN_TOTAL_WIDTH = 960;

// bits of the registers the device acts on
constexpr std::uint16_t CSR1W_BORDER = 1 << 1;
constexpr std::uint16_t CSR1W_DI1 = 1 << 3;
constexpr std::uint16_t DCR_DE = 1 << 15;
constexpr std::uint16_t DCR_CF = 1 << 14;
constexpr std::uint16_t DCR_FD = 1 << 13;
constexpr std::uint16_t DCR_IC = 1 << 9;
constexpr std::uint16_t DCR_DC = 1 << 8;
constexpr std::uint8_t CSR1R_DA = 1 << 7;
constexpr std::uint8_t CSR1R_PA = 1 << 5;
constexpr std::uint8_t CSR2R_IT1 = 1 << 2;
constexpr std::uint8_t CSR2R_IT2 = 1 << 1;

// Replaces only the bits set in mem_mask, so byte writes leave the other half alone: 0x1234
// written with 0xabcd under mask 0x00ff becomes 0x12cd.
inline void merge(std::uint16_t &reg, std::uint16_t data, std::uint16_t mem_mask) noexcept
{
	reg = std::uint16_t((reg & ~mem_mask) | (data & mem_mask));
}

} // anonymous namespace

mcd212_device::mcd212_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, MCD212, tag, owner, clock),
	device_video_interface(mconfig, *this),
	m_int_callback(*this),
	m_external_video_cb(*this),
	m_plane0(*this, ":plane0"),
	m_plane1(*this, ":plane1")
{
}

// Channel 2 sits in the lower 16 bytes and channel 1 in the upper. The status registers are read
// as single bytes at odd addresses, while the control registers written at the same place are
// whole words, hence the separate read and write entries.
void mcd212_device::map(address_map &map)
{
	map(0x00, 0x01).w(&mcd212_device::csr2_w, "mcd212_device::csr2_w");
	map(0x01, 0x01).r(&mcd212_device::csr2_r, "mcd212_device::csr2_r");
	map(0x02, 0x03).rw(&mcd212_device::dcr2_r, "mcd212_device::dcr2_r", &mcd212_device::dcr2_w, "mcd212_device::dcr2_w");
	map(0x04, 0x05).rw(&mcd212_device::vsr2_r, "mcd212_device::vsr2_r", &mcd212_device::vsr2_w, "mcd212_device::vsr2_w");
	map(0x08, 0x09).rw(&mcd212_device::ddr2_r, "mcd212_device::ddr2_r", &mcd212_device::ddr2_w, "mcd212_device::ddr2_w");
	map(0x0a, 0x0b).rw(&mcd212_device::dca2_r, "mcd212_device::dca2_r", &mcd212_device::dca2_w, "mcd212_device::dca2_w");
	map(0x10, 0x11).w(&mcd212_device::csr1_w, "mcd212_device::csr1_w");
	map(0x11, 0x11).r(&mcd212_device::csr1_r, "mcd212_device::csr1_r");
	map(0x12, 0x13).rw(&mcd212_device::dcr1_r, "mcd212_device::dcr1_r", &mcd212_device::dcr1_w, "mcd212_device::dcr1_w");
	map(0x14, 0x15).rw(&mcd212_device::vsr1_r, "mcd212_device::vsr1_r", &mcd212_device::vsr1_w, "mcd212_device::vsr1_w");
	map(0x18, 0x19).rw(&mcd212_device::ddr1_r, "mcd212_device::ddr1_r", &mcd212_device::ddr1_w, "mcd212_device::ddr1_w");
	map(0x1a, 0x1b).rw(&mcd212_device::dca1_r, "mcd212_device::dca1_r", &mcd212_device::dca1_w, "mcd212_device::dca1_w");
}


//**************************************************************************
//  register window
//**************************************************************************

std::uint8_t mcd212_device::csr1_r()
{
	return m_csrr[0];
}

// Reading acknowledges: it clears the interrupt bits of both channels at once and drops the shared
// interrupt line. The caller still gets the bits as they were before. With side effects disabled,
// nothing changes.
std::uint8_t mcd212_device::csr2_r()
{
	const std::uint8_t data = m_csrr[1];
	if (!machine().side_effects_disabled())
	{
		m_csrr[1] &= std::uint8_t(~(CSR2R_IT1 | CSR2R_IT2));
		if (data & (CSR2R_IT1 | CSR2R_IT2))
			m_int_callback(0);
	}
	return data;
}

void mcd212_device::csr1_w(offs_t, std::uint16_t data, std::uint16_t mem_mask)
{
	merge(m_csrw[0], data, mem_mask);
	// The cached wait count depends on this register alone, so it has to follow each write to it.
	m_rom_dtack_cycles = rom_dtack_cycle_count();
}
void mcd212_device::csr2_w(offs_t, std::uint16_t data, std::uint16_t mem_mask) { merge(m_csrw[1], data, mem_mask); }
std::uint16_t mcd212_device::dcr1_r() { return m_dcr[0]; }
std::uint16_t mcd212_device::dcr2_r() { return m_dcr[1]; }
void mcd212_device::dcr1_w(offs_t, std::uint16_t data, std::uint16_t mem_mask) { merge(m_dcr[0], data, mem_mask); }
void mcd212_device::dcr2_w(offs_t, std::uint16_t data, std::uint16_t mem_mask) { merge(m_dcr[1], data, mem_mask); }
std::uint16_t mcd212_device::vsr1_r() { return m_vsr[0]; }
std::uint16_t mcd212_device::vsr2_r() { return m_vsr[1]; }
void mcd212_device::vsr1_w(offs_t, std::uint16_t data, std::uint16_t mem_mask) { merge(m_vsr[0], data, mem_mask); }
void mcd212_device::vsr2_w(offs_t, std::uint16_t data, std::uint16_t mem_mask) { merge(m_vsr[1], data, mem_mask); }
std::uint16_t mcd212_device::ddr1_r() { return m_ddr[0]; }
std::uint16_t mcd212_device::ddr2_r() { return m_ddr[1]; }
void mcd212_device::ddr1_w(offs_t, std::uint16_t data, std::uint16_t mem_mask) { merge(m_ddr[0], data, mem_mask); }
void mcd212_device::ddr2_w(offs_t, std::uint16_t data, std::uint16_t mem_mask) { merge(m_ddr[1], data, mem_mask); }
std::uint16_t mcd212_device::dca1_r() { return std::uint16_t(m_dca[0]); }
std::uint16_t mcd212_device::dca2_r() { return std::uint16_t(m_dca[1]); }

// The processor reaches only the low 16 bits of the line list address. The upper bits stay as the
// lists or ica_tick left them.
void mcd212_device::dca1_w(offs_t, std::uint16_t data, std::uint16_t mem_mask)
{
	std::uint16_t low = std::uint16_t(m_dca[0]);
	merge(low, data, mem_mask);
	m_dca[0] = (m_dca[0] & 0xffff0000) | low;
}

void mcd212_device::dca2_w(offs_t, std::uint16_t data, std::uint16_t mem_mask)
{
	std::uint16_t low = std::uint16_t(m_dca[1]);
	merge(low, data, mem_mask);
	m_dca[1] = (m_dca[1] & 0xffff0000) | low;
}

int mcd212_device::get_screen_width() const noexcept
{
	// Only 768 columns when CF is set and the border bit is clear; otherwise 720, which leaves 24
	// border columns on each side.
	return ((m_dcr[0] & DCR_CF) && !(m_csrw[0] & CSR1W_BORDER)) ? 768 : 720;
}

int mcd212_device::get_border_width() const noexcept
{
	return (get_screen_width() == 768) ? 0 : 24;
}

void mcd212_device::scanline_update(std::uint32_t scanline)
{
	// The line number is widened to a signed type so that it compares correctly with the signed
	// height.
	if (std::int64_t(scanline) < m_ica_height)
		return;
	m_csrr[0] |= CSR1R_DA;
	// The parity bit flips on the last line, so it alternates from frame to frame.
	if (std::int64_t(scanline) == m_total_height - 1)
		m_csrr[0] ^= CSR1R_PA;
}


//**************************************************************************
//  wait states
//**************************************************************************

int mcd212_device::rom_dtack_cycle_count() const
{
	// With DI1 clear the count is a fixed 7. With it set, 0x0208 for example gives bits 8-9 the
	// value 2, and so 4 cycles.
	if (!(m_csrw[0] & CSR1W_DI1))
		return 7;
	return s_dd_values[(m_csrw[0] >> 8) & 3];
}

// Cycles added to a display RAM access, depending on where the beam is and on the phase of the
// device clock. DE is tested in the first channel's register for both channels; IC is tested per
// channel.
template <int Channel>
int mcd212_device::ram_dtack_cycle_count() const
{
	if (!(m_dcr[0] & DCR_DE) || !(m_dcr[Channel] & DCR_IC))
		return 2;

	// Two screen positions make one unit here, so the limits below are positions 944 and 816.
	constexpr int k = SCREEN_TOTAL_WIDTH / 480;
	const screen_device &scr = screen();
	const int h = scr.hpos();
	if (h >= 472 * k)
		return 2;
	// From 816 to 943 the longer waits apply only where the line list is enabled and the beam is
	// on a displayed line.
	if (h >= 408 * k && (!(m_dcr[Channel] & DCR_DC) || scr.vpos() < m_ica_height))
		return 2;

	// whole device clock cycles since time 0, without overflowing 64 bits:
	// the fraction is split at 10^9 attoseconds so that every product fits
	constexpr std::uint64_t GIGA = 1'000'000'000;
	const attotime now = machine().scheduler().time();
	const std::uint64_t clk = clock();
	const std::uint64_t attos = std::uint64_t(now.attoseconds());
	// With a 32-bit clock, high and low each stay below 4.3 x 10^18. Half a second at 30,000,000
	// Hz gives high = 1.5 x 10^16, and so 15,000,000 whole cycles.
	const std::uint64_t high = (attos / GIGA) * clk;
	const std::uint64_t low = (attos % GIGA) * clk;
	const std::uint64_t fraction = high / GIGA + ((high % GIGA) * GIGA + low) / (GIGA * GIGA);
	const std::uint64_t c = std::uint64_t(now.seconds()) * clk + fraction;

	static constexpr std::uint8_t s_wait[16] = { 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 3, 2, 2, 2, 2, 2 };
	// The wait follows a 16-clock cycle: an access at phase 0 waits 7 cycles, one at phase 15
	// waits 2.
	return s_wait[c & 15];
}

// The template is defined in this source file only, so both channels are instantiated here for
// callers that see just the declaration.
template int mcd212_device::ram_dtack_cycle_count<0>() const;
template int mcd212_device::ram_dtack_cycle_count<1>() const;


//**************************************************************************
//  instruction lists
//**************************************************************************

std::uint32_t mcd212_device::read_instruction(int channel, std::uint32_t address) const noexcept
{
	// lists wrap within their plane
	const std::uint16_t *const plane = m_planes[channel];
	// The word at the lower address is the upper half. Each half is masked by itself, so an
	// instruction at 0x7fffe takes its second word from address 0.
	const std::uint32_t hi = plane[(address & PLANE_MASK) >> 1];
	const std::uint32_t lo = plane[((address + 2) & PLANE_MASK) >> 1];
	return (hi << 16) | lo;
}

// Splits a 22-bit address over the registers that the processor can read and keeps it whole in the
// pointer. 0x50123456 gives VSR 0x3456, pointer 0x123456 and 0x12 in the low six bits of DCR.
template <int Channel>
void mcd212_device::set_vsr(std::uint32_t value)
{
	m_vsr[Channel] = std::uint16_t(value);
	m_vsr_pointer[Channel] = value & 0x3fffff;
	m_dcr[Channel] = std::uint16_t((m_dcr[Channel] & ~0x3f) | ((value >> 16) & 0x3f));
}

template <int Channel>
void mcd212_device::set_dcp(std::uint32_t value)
{
	// The address is rounded down to a multiple of 4. Its low half goes to m_dcp and bits 16-21 to
	// the low bits of DDR; ica_tick joins the two again into m_dca.
	const std::uint32_t a = value & 0x3ffffc;
	m_dcp[Channel] = std::uint16_t(a);
	m_ddr[Channel] = std::uint16_t((m_ddr[Channel] & ~0x3f) | ((a >> 16) & 0x3f));
}

template <int Channel>
void mcd212_device::set_display_parameters(std::uint32_t value)
{
	// Bits 0-3 go to bits 8-11 of DDR, and bit 4 to bit 11 of DCR. The other bits of both
	// registers are kept.
	m_ddr[Channel] = std::uint16_t((m_ddr[Channel] & ~0x0f00) | ((value & 0x0f) << 8));
	m_dcr[Channel] = std::uint16_t((m_dcr[Channel] & ~0x0800) | ((value & 0x10) << 7));
}

template <int Channel>
void mcd212_device::raise_list_interrupt()
{
	// Both channels drive the same line; the status bit tells which one asked. It stays set until
	// csr2_r reads it.
	m_csrr[1] |= Channel ? CSR2R_IT2 : CSR2R_IT1;
	m_int_callback(1);
}

// what both lists do alike: register loads, interrupts, display parameters
template <int Channel>
bool mcd212_device::list_instruction(std::uint32_t inst)
{
	// With bit 31 set, the top byte is the register number (0x80 to 0xff) and the rest its 24-bit
	// value. A result of true means the instruction is dealt with; false leaves its opcode to the
	// calling list, since the two lists read some opcodes differently.
	if (inst & 0x80000000)
	{
		set_register<Channel>(std::uint8_t(inst >> 24), inst & 0x00ffffff);
		return true;
	}
	switch (inst >> 28)
	{
	case 0x6:
		raise_list_interrupt<Channel>();
		return true;
	case 0x7:
		// 0x70 to 0x77 are consumed without effect.
		if ((inst >> 24) >= 0x78)
			set_display_parameters<Channel>(inst);
		return true;
	default:
		return false;
	}
}

// Runs a channel's frame list from address 0x400 of its own plane until an instruction ends it or
// the budget runs out.
template <int Channel>
void mcd212_device::process_ica()
{
	if (m_ica_height <= 0)
		return;
	// The budget ends a list that jumps back into itself: 3840 instructions for a height of 32,
	// 2640 for 22.
	const int limit = std::max(1, m_ica_height * 120);
	std::uint32_t address = 0x400;
	for (int i = 0; i < limit; i++)
	{
		const std::uint32_t inst = read_instruction(Channel, address);
		address = (address + 4) & PLANE_MASK;
		if (list_instruction<Channel>(inst))
			continue;
		switch (inst >> 28)
		{
		case 0x0: // stop
			return;
		case 0x1: // no operation
			break;
		case 0x2: // reload display control pointer
			set_dcp<Channel>(inst);
			break;
		case 0x3:
			set_dcp<Channel>(inst);
			return;
		case 0x4: // reload ICA
			// A jump within the plane, to an even address. The line list reads this same opcode as
			// a video start load.
			address = inst & 0x7fffe;
			break;
		case 0x5: // reload video start and stop
			set_vsr<Channel>(inst);
			return;
		default:
			break;
		}
	}
}

// Runs up to 16 instructions, 64 bytes, for one line and leaves in m_dca where the next line's
// list begins. Unless opcode 3 gives another address, that is start + 64 however early the list
// stopped: one at 0x1000 that stops at its third instruction continues at 0x1040.
template <int Channel>
void mcd212_device::process_dca()
{
	// The stored address may have run past the end of the plane; masking it here brings it back in
	// range.
	const std::uint32_t start = m_dca[Channel] & 0x7fffe;
	std::uint32_t address = start;
	for (int i = 0; i < 16; i++)
	{
		const std::uint32_t inst = read_instruction(Channel, address);
		address += 4;
		if (list_instruction<Channel>(inst))
			continue;
		switch (inst >> 28)
		{
		case 0x0: // stop
			m_dca[Channel] = start + 64;
			return;
		case 0x1:
		case 0x2: // no operation
			break;
		case 0x3: // reload display control pointer and stop
			set_dcp<Channel>(inst);
			// The next line's list starts at the address in the instruction instead of at the
			// following 64 bytes.
			m_dca[Channel] = inst & 0x7fffc;
			return;
		case 0x4: // reload video start
			set_vsr<Channel>(inst);
			break;
		// Unlike opcode 4, this one also ends the list for the line.
		case 0x5:
			set_vsr<Channel>(inst);
			m_dca[Channel] = start + 64;
			return;
		default:
			break;
		}
	}
	m_dca[Channel] = start + 64;
}

// Many registers belong to one channel, and a load from the other channel's list is ignored. The
// matte control registers and the colour table can be loaded from both.
template <int Channel>
void mcd212_device::set_register(std::uint8_t reg, std::uint32_t value)
{
	constexpr bool ch1 = (Channel == 0);
	// Sixty-four register numbers reach 256 entries through the channel's bank: 0x85 with bank 3
	// is entry 5 + 192 = 197.
	if (reg >= 0x80 && reg <= 0xbf)
	{
		// lists often load the colours an entry already holds
		const unsigned entry = ((reg - 0x80) + 64 * m_clut_bank[Channel]) & 0xff;
		if (m_clut[entry] != (value & 0xfcfcfc))
		{
			m_clut[entry] = value & 0xfcfcfc;
			// Marks the entry for the weighted colour tables, one bit each: entry 197 is bit 5 of
			// word 3. A write to m_clut that bypasses this must invalidate those tables itself, as
			// reset and load do.
			m_clut_written[entry >> 6] |= std::uint64_t(1) << (entry & 63);
		}
		return;
	}
	switch (reg)
	{
	case 0xc0: if (ch1) m_image_coding_method = value; break;
	case 0xc1: if (ch1) m_transparency_control = value; break;
	case 0xc2: if (ch1) m_plane_order = value & 7; break;
	// The first channel can choose any of four banks; the second only banks 2 and 3, the upper 128
	// entries.
	case 0xc3: m_clut_bank[Channel] = ch1 ? (value & 3) : ((value & 1) | 2); break;
	case 0xc4: if (ch1) m_transparent_color[0] = value & 0xfcfcfc; break;
	case 0xc6: if (!ch1) m_transparent_color[1] = value & 0xfcfcfc; break;
	case 0xc7: if (ch1) m_mask_color[0] = value & 0xfcfcfc; break;
	case 0xc9: if (!ch1) m_mask_color[1] = value & 0xfcfcfc; break;
	case 0xca: if (ch1) m_dyuv_abs_start[0] = value; break;
	case 0xcb: if (!ch1) m_dyuv_abs_start[1] = value; break;
	case 0xcd: if (ch1) m_cursor_position = value; break;
	case 0xce: if (ch1) m_cursor_control = value; break;
	// Bits 16-19 choose the cursor row, bits 0-15 are its pattern.
	case 0xcf: if (ch1) m_cursor_pattern[(value >> 16) & 15] = value & 0xffff; break;
	case 0xd0: case 0xd1: case 0xd2: case 0xd3:
	case 0xd4: case 0xd5: case 0xd6: case 0xd7:
		m_matte_control[reg & 7] = value;
		update_matte_arrays();
		break;
	case 0xd8: if (ch1) m_backdrop_color = value; break;
	case 0xd9: if (ch1) m_mosaic_hold[0] = value; break;
	case 0xda: if (!ch1) m_mosaic_hold[1] = value; break;
	case 0xdb:
		if (ch1)
		{
			m_weight_register[0] = value & 0x3f;
			update_matte_arrays();
		}
		break;
	case 0xdc:
		if (!ch1)
		{
			m_weight_register[1] = value & 0x3f;
			update_matte_arrays();
		}
		break;
	default:
		break;
	}
}

// Turns the eight matte control entries and the two starting weights into a weight and a flag for
// each column. Starting from weight 63, an entry with op 4, weight 32 and column 100 gives plane 0
// the weight 63 in columns 0 to 99 and 32 from column 100 on.
void mcd212_device::update_matte_arrays()
{
	const int width = get_screen_width();
	const bool two_units = (m_image_coding_method >> 19) & 1;
	const int units = two_units ? 2 : 1;
	const int first[2] = { 0, 4 };
	// With two units each walks four entries, 0-3 and 4-7. With one, it walks all eight.
	const int end[2] = { two_units ? 4 : 8, 8 };
	int index[2] = { first[0], first[1] };
	std::uint8_t weight[2] = { std::uint8_t(m_weight_register[0] & 0x3f), std::uint8_t(m_weight_register[1] & 0x3f) };
	std::uint8_t flag[2] = { 0, 0 };

	// a unit's entry applies in the column it names when the unit has come
	// to it; one that names a column already passed holds the unit for the
	// rest of the line. Between the columns where entries apply the arrays
	// take the same values, a span at a time.
	int x = 0;
	while (x < width)
	{
		int next = width;
		for (int u = 0; u < units; u++)
			if (index[u] < end[u])
			{
				// Finds the nearest column where a unit's current entry applies. Only the entry at
				// its index counts, so the columns have to rise along the list.
				const int column = int(m_matte_control[index[u]] & 0x3ff);
				if (column < x)
					index[u] = end[u];
				else
					next = std::min(next, column);
			}
		const int span_end = std::min(next, width);
		std::fill(m_weight_factor[0] + x, m_weight_factor[0] + span_end, weight[0]);
		std::fill(m_weight_factor[1] + x, m_weight_factor[1] + span_end, weight[1]);
		std::fill(m_matte_flag[0] + x, m_matte_flag[0] + span_end, flag[0]);
		std::fill(m_matte_flag[1] + x, m_matte_flag[1] + span_end, flag[1]);
		x = span_end;
		if (x >= width)
			break;
		// column x: each unit's entry there, unit 0 first
		for (int u = 0; u < units; u++)
		{
			if (index[u] >= end[u])
				continue;
			const std::uint32_t entry = m_matte_control[index[u]];
			if (int(entry & 0x3ff) != x)
				continue;
			// A unit takes one entry a column. If the next entry names the same column, it is
			// already passed on the following turn, and the unit is held.
			index[u]++;
			const std::uint32_t op = (entry >> 20) & 15;
			const std::uint8_t w = std::uint8_t((entry >> 10) & 0x3f);
			// The plane is bit 1 of the op: 4, 12 and 13 change plane 0; 6, 14 and 15 change plane
			// 1.
			const int p = (entry >> 21) & 1;
			// With two units each one has its own flag; a single unit picks the flag by bit 16.
			const int f = two_units ? u : int((entry >> 16) & 1);
			switch (op)
			{
			case 0:
				index[u] = end[u];
				break;
			case 4: case 6:
				weight[p] = w;
				break;
			case 8: case 9:
				flag[f] = op & 1;
				break;
			case 12: case 13: case 14: case 15:
				weight[p] = w;
				flag[f] = op & 1;
				break;
			default:
				break;
			}
		}
		// Written after both units had their turn, so an entry already counts in the column it
		// names. The following x++ makes each turn of the loop advance.
		m_weight_factor[0][x] = weight[0];
		m_weight_factor[1][x] = weight[1];
		m_matte_flag[0][x] = flag[0];
		m_matte_flag[1][x] = flag[1];
		x++;
	}
	// The summaries below are derived from the arrays and have to be renewed whenever these
	// change.
	update_flat_weights();
}

void mcd212_device::update_flat_weights() noexcept
{
	// differences gathered without branches, so that the loops run a
	// vector at a time
	std::uint8_t uneven = 0, unpaired = 0;
	// the same over the columns of a line between borders
	std::uint8_t uneven_720 = 0;
	// 720, the width of a line between borders.
	constexpr int NARROW = MAX_WIDTH - 48;
	// Gives 0 if the first 720 columns differ among themselves, 720 if only the last 48 depart
	// from them, and 768 if all are equal.
	const auto flat_width = [] (std::uint8_t narrow, std::uint8_t rest) { return narrow ? 0 : rest ? NARROW : MAX_WIDTH; };
	for (int n = 0; n < 2; n++)
	{
		const std::uint8_t *const w = m_weight_factor[n], *const f = m_matte_flag[n];
		for (int x = 0; x < NARROW; x++)
			uneven_720 |= w[x] ^ w[0];
		for (int x = NARROW; x < MAX_WIDTH; x++)
			uneven |= w[x] ^ w[0];
		// all columns, not only the current width's: a wider line later
		// reads the columns this rebuild left alone
		// a pair of columns a word
		std::uint16_t wp[MAX_WIDTH / 2], fp[MAX_WIDTH / 2];
		std::memcpy(wp, w, sizeof(wp));
		std::memcpy(fp, f, sizeof(fp));
		// The first column of a pair is the low byte of the word on a little-endian host and the
		// high byte on a big-endian one.
		constexpr int even = (std::endian::native == std::endian::little) ? 0 : 8;
		for (int k = 0; k < MAX_WIDTH / 2; k++)
		{
			// The low byte of the result is zero only if both columns are equal: 5 and 5 give 0, 5
			// and 7 give 2. One differing pair in either plane's weights or flags is enough to
			// clear m_paired_mattes.
			unpaired |= std::uint8_t((wp[k] ^ (wp[k] >> 8)) | (fp[k] ^ (fp[k] >> 8)));
			m_half_weight[n][k] = std::uint8_t(wp[k] >> even);
			m_half_matte[n][k] = std::uint8_t(fp[k] >> even);
		}
	}
	m_flat_weights = (uneven | uneven_720) == 0;
	m_flat_weight_width = flat_width(uneven_720, uneven);
	m_paired_mattes = unpaired == 0;
	// worked out where a line asks (few lines do)
	m_flat_mattes_known = false;
}

// Works out, for each flag separately, how many columns from the first share one value. The result
// holds until update_flat_weights clears m_flat_mattes_known.
void mcd212_device::update_flat_mattes() noexcept
{
	constexpr int NARROW = MAX_WIDTH - 48;
	for (int n = 0; n < 2; n++)
	{
		const std::uint8_t *const f = m_matte_flag[n];
		std::uint8_t varied = 0, varied_720 = 0;
		for (int x = 0; x < NARROW; x++)
			varied_720 |= f[x] ^ f[0];
		for (int x = NARROW; x < MAX_WIDTH; x++)
			varied |= f[x] ^ f[0];
		m_flat_matte_width[n] = varied_720 ? 0 : varied ? NARROW : MAX_WIDTH;
	}
	m_flat_mattes_known = true;
}


//**************************************************************************
//  timing
//**************************************************************************

attoseconds_t mcd212_device::frame_period_for(std::uint32_t clock, int lines) noexcept
{
	// a line is 1920 clocks, a frame half a line more than its lines; without
	// a clock there is no frame (configure keeps the period it has)
	if (clock == 0 || lines <= 0)
		return 0;
	// At 30,000,000 Hz, 312 lines take 312.5 x 1920 = 600,000 clocks, which is 50 frames a second,
	// or 20 ms a frame.
	const double rate = double(clock) / ((lines + 0.5) * 1920.0);
	return attoseconds_t(double(ATTOSECONDS_PER_SECOND) / rate);
}

// Changes the screen to 262 or 312 lines. The visible area starts below the frame list's lines, so
// it is 240 or 280 lines high. The heights are set first because the screen set-up and the timer
// both use them; the line timer is set again because its old time was worked out for the old
// geometry.
void mcd212_device::switch_standard(int height)
{
	m_ica_height = ica_height_for(height);
	m_total_height = height;
	screen().configure(SCREEN_TOTAL_WIDTH, height, rectangle(0, 767, m_ica_height, height - 1), frame_period_for(height));
	m_dca_timer->adjust(screen().time_until_pos(m_ica_height, H_LINE_TIMER));
}

void mcd212_device::update_blink()
{
	// Counts 5 a frame, or 6 with FD set, so that a unit of 60 takes 12 frames or 10.
	m_blink_time = std::uint16_t(m_blink_time + 5 + ((m_dcr[0] & DCR_FD) ? 1 : 0));
	const std::uint32_t on = (m_cursor_control >> 16) & 7;
	const std::uint32_t off = (m_cursor_control >> 19) & 7;
	if (!m_blink_active && m_blink_time >= off * 60)
	{
		m_blink_time = 0;
		m_blink_active = true;
	}
	// Tested after the switch to active, so an on time of 0 ends the active phase in the same
	// call.
	if (m_blink_active && m_blink_time >= on * 60)
	{
		m_blink_time = 0;
		m_blink_active = false;
	}
}

// The order matters: the line count first, since it sets how long the frame lists may run, then
// the pointers, then the lists that may replace them, and last the line list addresses.
void mcd212_device::ica_tick(void *, std::int32_t)
{
	// The line count follows FD only while DE is set; otherwise the screen keeps its current size.
	if (m_dcr[0] & DCR_DE)
	{
		const int wanted = (m_dcr[0] & DCR_FD) ? 262 : 312;
		if (wanted != m_total_height)
			switch_standard(wanted);
	}

	m_csrr[0] &= std::uint8_t(~CSR1R_DA);

	// Done before the lists run, so that a video start loaded by a list takes precedence over the
	// registers.
	for (int n = 0; n < 2; n++)
		m_vsr_pointer[n] = (std::uint32_t(m_dcr[n] & 0x3f) << 16) | m_vsr[n];

	if (m_dcr[0] & DCR_IC)
		process_ica<0>();
	if (m_dcr[1] & DCR_IC)
		process_ica<1>();

	// Has to follow the frame lists, which may have just loaded m_dcp and the upper address bits
	// in DDR.
	for (int n = 0; n < 2; n++)
		if (m_dcr[n] & DCR_DC)
			m_dca[n] = (std::uint32_t(m_ddr[n] & 0x3f) << 16) | m_dcp[n];

	m_ica_timer->adjust(screen().time_until_pos(0, 0));

	update_blink();
}

void mcd212_device::dca_tick(void *, std::int32_t)
{
	if (m_dcr[0] & DCR_DC)
		process_dca<0>();
	if (m_dcr[1] & DCR_DC)
		process_dca<1>();

	// From the last line on, the next run is at the first displayed line of the next frame.
	// Otherwise it is on the next line, but not above the displayed area.
	const int v = screen().vpos();
	if (v >= m_total_height - 1)
		m_dca_timer->adjust(screen().time_until_pos(m_ica_height, H_LINE_TIMER));
	else
		m_dca_timer->adjust(screen().time_until_pos(std::max(v + 1, int(m_ica_height)), H_LINE_TIMER));
}


//**************************************************************************
//  lifecycle
//**************************************************************************

void mcd212_device::device_resolve_objects()
{
	m_int_callback.resolve_safe();
	m_external_video_cb.resolve();
}

void mcd212_device::device_start()
{
	m_planes[0] = m_plane0.target();
	m_planes[1] = m_plane1.target();
	// Plane reads mask the address to 512 KB and check nothing more, so a smaller share would be
	// read past its end.
	if (m_plane0.bytes() < PLANE_BYTES || m_plane1.bytes() < PLANE_BYTES)
		throw emu_fatalerror("%s: display planes must hold %u bytes each", tag(), unsigned(PLANE_BYTES));

	build_tables();

	save_item(NAME(m_csrr));
	save_item(NAME(m_csrw));
	save_item(NAME(m_dcr));
	save_item(NAME(m_vsr));
	save_item(NAME(m_ddr));
	save_item(NAME(m_dcp));
	save_item(NAME(m_dca));
	save_item(NAME(m_clut));
	save_item(NAME(m_image_coding_method));
	save_item(NAME(m_transparency_control));
	save_item(NAME(m_plane_order));
	save_item(NAME(m_clut_bank));
	save_item(NAME(m_transparent_color));
	save_item(NAME(m_mask_color));
	save_item(NAME(m_dyuv_abs_start));
	save_item(NAME(m_cursor_position));
	save_item(NAME(m_cursor_control));
	save_item(NAME(m_cursor_pattern));
	save_item(NAME(m_matte_control));
	save_item(NAME(m_backdrop_color));
	save_item(NAME(m_mosaic_hold));
	save_item(NAME(m_weight_factor[0]));
	save_item(NAME(m_weight_factor[1]));
	save_item(NAME(m_matte_flag));
	save_item(NAME(m_ica_height));
	save_item(NAME(m_total_height));
	save_item(NAME(m_blink_time));
	save_item(NAME(m_blink_active));
	// a matte op may change a weight along the line, so the starting weights
	// cannot be rebuilt from the arrays
	save_item(NAME(m_weight_register));

	m_ica_timer = machine().scheduler().timer_alloc(timer_expired_delegate(&mcd212_device::ica_tick, "mcd212_device::ica_tick", this));
	m_dca_timer = machine().scheduler().timer_alloc(timer_expired_delegate(&mcd212_device::dca_tick, "mcd212_device::dca_tick", this));
	// Both timers stay idle until device_reset gives them their first times.
	m_ica_timer->adjust(attotime::never);
	m_dca_timer->adjust(attotime::never);
}

void mcd212_device::device_reset()
{
	std::memset(m_csrr, 0, sizeof(m_csrr));
	std::memset(m_csrw, 0, sizeof(m_csrw));
	m_rom_dtack_cycles = rom_dtack_cycle_count();
	std::memset(m_dcr, 0, sizeof(m_dcr));
	std::memset(m_vsr, 0, sizeof(m_vsr));
	std::memset(m_ddr, 0, sizeof(m_ddr));
	std::memset(m_dcp, 0, sizeof(m_dcp));
	std::memset(m_dca, 0, sizeof(m_dca));
	std::memset(m_clut, 0, sizeof(m_clut));
	// The colours were cleared directly, without marking entries as written, so tables made from
	// them must be rebuilt.
	for (weighted_table &t : m_weighted_table)
		t.valid = false;
	m_image_coding_method = 0;
	m_transparency_control = 0;
	m_plane_order = 0;
	std::memset(m_clut_bank, 0, sizeof(m_clut_bank));
	std::memset(m_transparent_color, 0, sizeof(m_transparent_color));
	std::memset(m_mask_color, 0, sizeof(m_mask_color));
	std::memset(m_dyuv_abs_start, 0, sizeof(m_dyuv_abs_start));
	m_cursor_position = 0;
	m_cursor_control = 0;
	std::memset(m_cursor_pattern, 0, sizeof(m_cursor_pattern));
	std::memset(m_matte_control, 0, sizeof(m_matte_control));
	m_backdrop_color = 0;
	std::memset(m_mosaic_hold, 0, sizeof(m_mosaic_hold));
	std::memset(m_weight_factor, 0, sizeof(m_weight_factor));
	std::memset(m_matte_flag, 0, sizeof(m_matte_flag));
	// Comes after the arrays are cleared, because it reads them.
	update_flat_weights();
	std::memset(m_weight_register, 0, sizeof(m_weight_register));
	std::memset(m_vsr_pointer, 0, sizeof(m_vsr_pointer));

	// Starts from the height the screen has now; ica_tick changes it later if the registers ask
	// for the other standard.
	m_total_height = screen().height();
	m_ica_height = ica_height_for(m_total_height);
	m_blink_time = 0;

	m_int_callback(0);

	m_dca_timer->adjust(screen().time_until_pos(m_ica_height, H_LINE_TIMER));
	// The first frame list runs at the start of the first displayed line. Later runs are set by
	// ica_tick for the top of the frame.
	m_ica_timer->adjust(screen().time_until_pos(m_ica_height, 0));
}

void mcd212_device::device_post_load()
{
	m_rom_dtack_cycles = rom_dtack_cycle_count();
	// a state from elsewhere must leave every index in range
	if (m_total_height != 262 && m_total_height != 312)
		m_total_height = screen().height();
	m_ica_height = ica_height_for(m_total_height);

	// The byte is read as a plain number because a bool holding anything but 0 or 1 must not be
	// read as a bool.
	std::uint8_t raw;
	std::memcpy(&raw, &m_blink_active, 1);
	m_blink_active = raw != 0;
	// Flags are compared bit by bit when the summaries are built, so two different non-zero values
	// would count as a change.
	for (auto &flags : m_matte_flag)
		for (std::uint8_t &flag : flags)
			flag = flag ? 1 : 0;
	// Weights select one of the 64 rows of m_weighted, so they are cut to six bits.
	for (auto &weights : m_weight_factor)
		for (std::uint8_t &weight : weights)
			weight &= 0x3f;
	for (std::uint32_t &weight : m_weight_register)
		weight &= 0x3f;
	// The summaries are not saved. They are rebuilt once the flags and weights above are in range.
	update_flat_weights();
	m_plane_order &= 7;
	// the colour table came back without passing the register loader
	for (weighted_table &t : m_weighted_table)
		t.valid = false;

	// The pointers are not saved either; they are put together from the registers in the same way
	// as in ica_tick.
	for (int n = 0; n < 2; n++)
		m_vsr_pointer[n] = (std::uint32_t(m_dcr[n] & 0x3f) << 16) | m_vsr[n];
}
