/*
 * Emulates the disc controller: registers, buffer RAM shared with the main CPU, and sector and
 * audio timers at 75 Hz. The program sets command, time, file and channel, then bit 15 of register
 * 0x1ff makes handle_cdic_command arm a read. From there sector_tick drives process_disc_sector,
 * which puts the raw sector in order, filters it and plays its audio, while process_sector_data
 * copies it to one of two RAM buffers and raises the interrupt. Reading register 0x1fb
 * acknowledges that interrupt, and do_dma moves the data between RAM and main memory.
 */
#include "systems/machine/cdicdic.h"

#include "systems/machine/cdicdic_bcd.h"

#include "emu/machine/device_delegate.h"
#include "emu/machine/machine.h"
#include "emu/machine/schedule.h"
#include "emu/media/romload.h"
#include "emu/memory/emumem.h"
#include "emu/state/save.h"
#include "util/disc/cdrom.h"

#include <array>
#include <cstring>
#include <utility>

DEFINE_DEVICE_TYPE(CDI_CDIC, cdicdic_device, "cdicdic", "CD-i CDIC")

namespace {

constexpr std::uint32_t SECTOR_SIZE = 2352;
constexpr std::uint32_t BUFFER0 = 0x0000;
constexpr std::uint32_t BUFFER1 = 0x0a00;
constexpr std::uint32_t AUDIO_AREA = 0x2808;

// The ECMA-130 scrambler sequence over bytes 12-2351 of a raw sector.
constexpr std::array<std::uint8_t, 2448> make_scramble_table()
{
	std::array<std::uint8_t, 2448> table{};
	std::uint16_t reg = 1;
	for (std::uint32_t i = 12; i < SECTOR_SIZE; i++)
	{
		std::uint8_t byte = 0;
		for (int bit = 0; bit < 8; bit++)
		{
			byte |= std::uint8_t((reg & 1) << bit);
			const std::uint16_t feedback = (reg ^ (reg >> 1)) & 1;
			reg = std::uint16_t((reg >> 1) | (feedback << 14));
		}
		table[i] = byte;
	}
	return table;
}

// Entry i is the remainder of byte i for the polynomial 0x1021, high bit first: entry 1 shifts up
// to 0x8000, and the eighth step leaves 0x1021.
constexpr std::array<std::uint16_t, 256> make_crc_table()
{
	std::array<std::uint16_t, 256> table{};
	for (std::uint32_t i = 0; i < 256; i++)
	{
		std::uint16_t crc = std::uint16_t(i << 8);
		for (int bit = 0; bit < 8; bit++)
			crc = std::uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
		table[i] = crc;
	}
	return table;
}

constexpr std::array<std::uint8_t, 2448> s_sector_scramble = make_scramble_table();
constexpr std::array<std::uint16_t, 256> s_crc_ccitt_table = make_crc_table();

using cdicdic_detail::to_bcd;

constexpr std::uint32_t from_bcd(std::uint32_t value) noexcept
{
	return (value >> 4) * 10 + (value & 0x0f);
}

// BCD minutes, seconds and frames of a frame count.
void msf_of(std::uint32_t frames, std::uint8_t *out) noexcept
{
	out[0] = to_bcd(frames / CD_FRAMES_PER_MINUTE);
	out[1] = to_bcd((frames / CD_FRAMES_PER_SECOND) % 60);
	out[2] = to_bcd(frames % CD_FRAMES_PER_SECOND);
}

// the sync pattern of a sector stored with its byte pairs exchanged
constexpr std::uint8_t SWAPPED_SYNC[12] = { 0xff, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0xff };

// header (bytes 12-23) check against the expected time, with a byte mask
bool header_matches(const std::uint8_t *buffer, std::uint32_t lba, const std::uint8_t *mask) noexcept
{
	std::uint8_t h[12];
	for (int i = 0; i < 12; i++)
		h[i] = buffer[12 + i] ^ mask[12 + i];
	// The header holds absolute disc time, which runs 150 frames (two seconds) ahead of the LBA:
	// LBA 0 must read 00:02:00.
	std::uint8_t msf[3];
	msf_of(lba + 150, msf);
	if (h[0] != msf[0] || h[1] != msf[1] || h[2] != msf[2])
		return false;
	if (h[3] != 1 && h[3] != 2)
		return false;
	// The mode 2 subheader is recorded twice, so bytes 16-19 must equal bytes 20-23.
	return std::memcmp(h + 4, h + 8, 4) == 0;
}

constexpr std::uint8_t NO_MASK[24] = {};

} // anonymous namespace

cdicdic_device::cdicdic_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, CDI_CDIC, tag, owner, clock),
	m_clock2(clock),
	m_intreq_callback(*this),
	m_memory_space(*this, ":maincpu", 0),
	m_scc(*this, ":maincpu"),
	m_cdrom_dev(*this, ":cdrom"),
	m_dmadac(*this, ":dac%u", 1)
{
}

cdicdic_device::~cdicdic_device()
{
	if (m_region_cd)
		cdrom_close(m_region_cd);
}

void cdicdic_device::device_resolve_objects()
{
	m_intreq_callback.resolve_safe();
}

void cdicdic_device::device_start()
{
	m_ram = std::make_unique<std::uint16_t[]>(RAM_WORDS);
	std::memset(m_ram.get(), 0, RAM_WORDS * 2);
	for (auto &samples : m_samples)
		samples = std::make_unique<std::int16_t[]>(SAMPLES_PER_CHANNEL);

	save_pointer(NAME(m_ram), RAM_WORDS);
	save_pointer(m_samples[0], "m_samples[0]", SAMPLES_PER_CHANNEL);
	save_pointer(m_samples[1], "m_samples[1]", SAMPLES_PER_CHANNEL);
	save_item(NAME(m_command));
	save_item(NAME(m_time));
	save_item(NAME(m_file));
	save_item(NAME(m_channel));
	save_item(NAME(m_audio_channel));
	save_item(NAME(m_audio_buffer));
	save_item(NAME(m_x_buffer));
	save_item(NAME(m_dma_control));
	save_item(NAME(m_z_buffer));
	save_item(NAME(m_interrupt_vector));
	save_item(NAME(m_data_buffer));
	save_item(NAME(m_disc_command));
	save_item(NAME(m_disc_mode));
	save_item(NAME(m_disc_spinup_counter));
	save_item(NAME(m_curr_lba));
	save_item(NAME(m_audio_sector_counter));
	save_item(NAME(m_audio_format_sectors));
	save_item(NAME(m_decoding_audio_map));
	save_item(NAME(m_decode_addr));
	save_item(NAME(m_atten));
	save_item(NAME(m_xa_last));

	device_scheduler &sched = machine().scheduler();
	m_audio_timer = sched.timer_alloc(timer_expired_delegate(&cdicdic_device::audio_tick, "cdicdic_device::audio_tick", this));
	// Both timers stay idle until device_reset gives them their period.
	m_audio_timer->adjust(attotime::never);
	m_sector_timer = sched.timer_alloc(timer_expired_delegate(&cdicdic_device::sector_tick, "cdicdic_device::sector_tick", this));
	m_sector_timer->adjust(attotime::never);
}

void cdicdic_device::device_reset()
{
	m_command = 0;
	m_time = 0;
	m_file = 0;
	m_channel = 0xffffffff;
	m_audio_channel = 0xffff;
	m_audio_buffer = 0;
	m_x_buffer = 0;
	m_dma_control = 0;
	m_z_buffer = 0;
	// This is what intack_r answers until the program writes register 0x1fe.
	m_interrupt_vector = 0x000f;
	m_data_buffer = 0;

	m_disc_command = 0;
	m_disc_mode = 0;
	m_disc_spinup_counter = 0;
	m_curr_lba = 0;
	m_swap_sector_bytes = false;

	m_audio_sector_counter = 0;
	m_audio_format_sectors = 0;
	m_decoding_audio_map = false;
	m_decode_addr = 0;
	std::memset(m_xa_last, 0, sizeof(m_xa_last));
	std::memset(m_atten, 0, sizeof(m_atten));

	// The drive's image comes first. The ROM region's disc is the fallback, and its handle is kept
	// over resets so that it is opened once.
	if (m_cdrom_dev)
		m_cd = m_cdrom_dev->disc_file();
	else if (!m_region_cd && machine().has_rom_load())
	{
		if (chd_file *chd = machine().rom_load().get_disk_handle(":cdrom"))
			m_region_cd = cdrom_open(chd);
		m_cd = m_region_cd;
	}
	else
		m_cd = m_region_cd;

	const attotime period = attotime(0, HZ_TO_ATTOSECONDS(75));
	m_audio_timer->adjust(period, 0, period);
	m_sector_timer->adjust(period, 0, period);

	m_intreq_callback(0);
	for (int i = 0; i < 2; i++)
		m_dmadac[i]->enable(1);
}

void cdicdic_device::device_stop()
{
	// the region's CHD belongs to the ROM loader, which goes before the devices
	m_cd = nullptr;
	if (m_region_cd)
		cdrom_close(m_region_cd);
	// Cleared so that the destructor does not close the file a second time.
	m_region_cd = nullptr;
}

void cdicdic_device::device_post_load()
{
	// a loaded map address must stay on one of the area boundaries
	if (m_decode_addr != 0xffff)
		m_decode_addr &= 0x3a00;
}

std::uint16_t cdicdic_device::ram_r(offs_t offset)
{
	return m_ram[offset & (RAM_WORDS - 1)];
}

void cdicdic_device::ram_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask)
{
	std::uint16_t &word = m_ram[offset & (RAM_WORDS - 1)];
	// Only the byte lanes in mem_mask change: 0x1234 written with 0xabcd under mask 0xff00 becomes
	// 0xab34.
	word = std::uint16_t((word & ~mem_mask) | (data & mem_mask));
}

// Each source needs its pending flag (bit 15 of the X or audio buffer register) and its enable
// (bit 14 of the data buffer register, or bit 13 of the Z buffer register). Either pair holds the
// line up.
int cdicdic_device::intreq() const noexcept
{
	const bool sector = (m_x_buffer & 0x8000) && (m_data_buffer & 0x4000);
	const bool audio = (m_audio_buffer & 0x8000) && (m_z_buffer & 0x2000);
	return (sector || audio) ? 1 : 0;
}

void cdicdic_device::update_interrupt_state()
{
	m_intreq_callback(intreq());
}

std::uint8_t cdicdic_device::intack_r()
{
	return std::uint8_t(m_interrupt_vector & 0xff);
}

std::uint16_t cdicdic_device::regs_r(offs_t offset)
{
	// A debugger's read must not acknowledge an interrupt or flip a status bit.
	const bool look = machine().side_effects_disabled();
	switch (offset & 0x1ff)
	{
	case 0x000: return m_command;
	case 0x001: return std::uint16_t(m_time >> 16);
	case 0x002: return std::uint16_t(m_time);
	case 0x003: return m_file;
	case 0x004: return std::uint16_t(m_channel >> 16);
	case 0x005: return std::uint16_t(m_channel);
	case 0x006: return m_audio_channel;

	case 0x1fa:
	{
		const std::uint16_t value = m_audio_buffer;
		if (!look)
		{
			// Reading acknowledges the audio interrupt, but the line stays up while a sector is
			// still pending. Case 0x1fb does the same the other way round.
			m_audio_buffer &= 0x7fff;
			m_intreq_callback(((m_x_buffer & 0x8000) && (m_data_buffer & 0x4000)) ? 1 : 0);
		}
		return value;
	}

	case 0x1fb:
	{
		const std::uint16_t value = m_x_buffer;
		if (!look)
		{
			m_x_buffer &= 0x7fff;
			m_intreq_callback(((m_audio_buffer & 0x8000) && (m_z_buffer & 0x2000)) ? 1 : 0);
		}
		return value;
	}

	case 0x1fc: return 0;

	case 0x1fd:
		if (m_decoding_audio_map)
			return m_z_buffer;
		// Outside an audio map, bit 0 flips on each real read. A look returns the value the next
		// real read would give, without storing it.
		if (look)
			return std::uint16_t(m_z_buffer ^ 1);
		m_z_buffer ^= 1;
		return m_z_buffer;

	case 0x1fe: return 0;
	case 0x1ff: return m_data_buffer;
	default: return 0;
	}
}

void cdicdic_device::regs_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask)
{
	auto merge16 = [&] (std::uint16_t &reg) { reg = std::uint16_t((reg & ~mem_mask) | (data & mem_mask)); };
	// The 32-bit registers are written in 16-bit halves. The byte mask is shifted along with the
	// data, so the other half is kept.
	auto merge_half = [&] (std::uint32_t &reg, int shift) {
		const std::uint32_t mask = std::uint32_t(mem_mask) << shift;
		reg = (reg & ~mask) | ((std::uint32_t(data) << shift) & mask);
	};

	switch (offset & 0x1ff)
	{
	case 0x000: merge16(m_command); break;
	case 0x001: merge_half(m_time, 16); break;
	case 0x002: merge_half(m_time, 0); break;
	case 0x003: merge16(m_file); break;
	case 0x004: merge_half(m_channel, 16); break;
	case 0x005: merge_half(m_channel, 0); break;
	case 0x006: merge16(m_audio_channel); break;

	case 0x1fa:
		merge16(m_audio_buffer);
		update_interrupt_state();
		break;

	case 0x1fb:
		merge16(m_x_buffer);
		update_interrupt_state();
		break;

	case 0x1fc:
		// The written word is the RAM address and is not stored. The whole transfer is done within
		// this write.
		do_dma(data);
		break;

	case 0x1fd:
		merge16(m_z_buffer);
		if ((m_z_buffer & 0x2000) && !m_decoding_audio_map)
			start_audio_map();
		update_interrupt_state();
		break;

	case 0x1fe: merge16(m_interrupt_vector); break;

	case 0x1ff:
	{
		// issuing a command never changes the buffer number
		if (data & mem_mask & 0x8000)
			mem_mask &= 0xfffe;
		// With bit 0 masked out above, 0xc000 written over 0x0001 gives 0xc001, and the command
		// handler then takes bit 15 off, leaving 0x4001.
		merge16(m_data_buffer);
		if (m_data_buffer & 0x8000)
			handle_cdic_command();
		// This follows the command on purpose of order: 0xc000 starts a read and keeps it, while
		// 0x8000 starts one that is stopped at once because bit 14 is clear.
		if (!(m_data_buffer & 0x4000))
			cancel_disc_read();
		update_interrupt_state();
		break;
	}

	default:
		break;
	}
}

// Copies transfer_counter words over the CPU's DMA channel 0, from controller RAM to memory when
// bit 7 of operation_control is set, else the other way. A count of zero moves nothing. From RAM
// address 0x3ffe, the second word is at 0x0000.
void cdicdic_device::do_dma(std::uint16_t data)
{
	scc68070_device::dma_channel_t &channel = m_scc->dma_channel(0);
	const std::uint32_t count = channel.transfer_counter;
	if (count == 0)
		return;
	const std::uint32_t start = channel.memory_address_counter & ~1u;
	const std::uint32_t ram_start = data & 0x3ffe;
	for (std::uint32_t i = 0; i < count; i++)
	{
		const std::uint32_t address = start + 2 * i;
		// the RAM address wraps within the RAM
		std::uint16_t &word = m_ram[((ram_start + 2 * i) & 0x3ffe) >> 1];
		if (channel.operation_control & 0x80)
			m_memory_space->write_word(address, word);
		else
			word = m_memory_space->read_word(address);
	}
	channel.memory_address_counter += 2 * count;
}

// Takes BCD minutes, seconds and frames from the top three bytes; bit 15 set makes the frames
// zero. For example 0x00021600 is 2 * 75 + 16 = 166, so LBA 16. Times below 150 frames are
// returned without the subtraction, which would wrap below zero.
std::uint32_t cdicdic_device::lba_from_time(std::uint32_t time) noexcept
{
	const std::uint32_t minutes = from_bcd((time >> 24) & 0xff);
	const std::uint32_t seconds = from_bcd((time >> 16) & 0xff);
	const std::uint32_t frames = (time & 0x8000) ? 0 : from_bcd((time >> 8) & 0x7f);
	const std::uint32_t v = (minutes * 60 + seconds) * 75 + frames;
	return v > 149 ? v - 150 : v;
}

std::uint16_t cdicdic_device::crc16_ccitt(const std::uint8_t *data, std::uint32_t length) noexcept
{
	std::uint16_t crc = 0;
	for (std::uint32_t i = 0; i < length; i++)
		crc = std::uint16_t((crc << 8) ^ s_crc_ccitt_table[((crc >> 8) ^ data[i]) & 0xff]);
	return crc;
}

void cdicdic_device::stop_disc()
{
	m_disc_command = 0;
	m_disc_mode = 0;
	m_curr_lba = 0;
	m_disc_spinup_counter = 0;
}

void cdicdic_device::cancel_disc_read()
{
	stop_disc();
}

void cdicdic_device::init_disc_read(std::uint8_t disc_mode)
{
	m_disc_command = std::uint8_t(m_command);
	m_disc_mode = disc_mode;
	m_curr_lba = lba_from_time(m_time);
	// Six ticks count this down and the seventh reads the first sector, so the data comes at least
	// 80 ms after the command.
	m_disc_spinup_counter = 6;
}

// The mode passed on picks the path in process_disc_sector: 2 filters by file and channel, 3 plays
// CD audio, 4 builds a TOC entry and 1 delivers plain sectors. Commands 0x23 and 0x24 leave a
// running read alone, while the others restart or stop it. Bit 15 is cleared at the end even for
// an unknown command.
void cdicdic_device::handle_cdic_command()
{
	switch (m_command)
	{
	case 0x23:
	case 0x24:
		if (m_disc_command == 0)
			init_disc_read(1);
		break;
	case 0x27: init_disc_read(4); break;
	case 0x28: init_disc_read(3); break;
	case 0x29: init_disc_read(1); break;
	case 0x2a: init_disc_read(2); break;
	case 0x2b: stop_disc(); break;
	case 0x2c: init_disc_read(1); break;
	default: break;
	}
	m_data_buffer &= 0x7fff;
}

void cdicdic_device::media_changed(int state)
{
	stop_disc();
	// Byte order belongs to the disc, so it is detected anew for the next one.
	m_swap_sector_bytes = false;
	cdrom_file *const before = m_cd;
	m_cd = m_cdrom_dev ? m_cdrom_dev->disc_file() : nullptr;
	// a restored state re-announces the disc that is already in
	if (state && m_cd && m_cd != before)
		warn_of_cooked_sectors();
}

void cdicdic_device::sector_tick(void *ptr, std::int32_t param)
{
	(void)ptr;
	(void)param;
	if (m_disc_command == 0)
		return;
	if (m_disc_spinup_counter != 0)
	{
		m_disc_spinup_counter--;
		return;
	}
	process_disc_sector();
	// Processing can end the read by clearing m_disc_command. Only a read still going on moves to
	// the next sector; otherwise the rest of its state is cleared.
	if (m_disc_command != 0)
		m_curr_lba++;
	else
		stop_disc();
}

bool cdicdic_device::read_raw_sector(cdrom_file *file, std::uint32_t lba, std::uint8_t *buffer)
{
	const std::uint32_t track = cdrom_get_track(file, lba);
	const cdrom_toc *toc = cdrom_get_toc(file);
	// A 2336-byte track has no sync or header, so both are built here. The data goes in at offset
	// 16, and 16 + 2336 fills the 2352 bytes.
	if (toc && track < toc->numtrks && toc->tracks[track].data_size == 2336)
	{
		static constexpr std::uint8_t sync[12] = { 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00 };
		std::memcpy(buffer, sync, sizeof(sync));
		msf_of(lba + 150, buffer + 12);
		buffer[15] = 2;
		return cdrom_read_data(file, lba, buffer + 16, toc->tracks[track].track_type) != 0;
	}
	return cdrom_read_data(file, lba, buffer, CD_TRACK_RAW_DONTCARE) != 0;
}

bool cdicdic_device::is_valid_sector(const std::uint8_t *buffer, std::uint32_t lba)
{
	return header_matches(buffer, lba, NO_MASK);
}

bool cdicdic_device::is_valid_descrambled(const std::uint8_t *buffer, std::uint32_t lba)
{
	// The mask is applied to a copy of the header, so the buffer is unchanged whatever the answer.
	return header_matches(buffer, lba, s_sector_scramble.data());
}

void cdicdic_device::swap_sector_pairs(std::uint8_t *buffer, std::uint32_t length) noexcept
{
	for (std::uint32_t i = 0; i + 1 < length; i += 2)
		std::swap(buffer[i], buffer[i + 1]);
}

bool cdicdic_device::is_swapped_sync(const std::uint8_t *buffer) noexcept
{
	return std::memcmp(buffer, SWAPPED_SYNC, sizeof(SWAPPED_SYNC)) == 0;
}

void cdicdic_device::bcd_msf(std::uint32_t frames, std::uint8_t *out) noexcept
{
	msf_of(frames, out);
}

void cdicdic_device::descramble_sector(std::uint8_t *buffer)
{
	for (std::uint32_t i = 12; i < SECTOR_SIZE; i++)
		buffer[i] ^= s_sector_scramble[i];
}

bool cdicdic_device::is_mode2_sector_selected(const std::uint8_t *buffer)
{
	const std::uint8_t file = buffer[20];
	const std::uint8_t channel = buffer[21];
	const std::uint8_t submode = buffer[22];
	// The file number is compared in the register's high byte, so the low byte must be zero: file
	// 1 matches only 0x0100.
	if (m_file != std::uint16_t(file << 8))
		return false;
	// End of file ends the read, yet this sector is still delivered, since 0x91 below includes the
	// bit. Only the command is cleared here because the mode is still needed; sector_tick finishes
	// the stop.
	if (submode & 0x80)
		m_disc_command = 0;
	// End of record, trigger and end of file sectors pass whatever their channel. Others need a
	// video, audio or data bit and their channel's bit in the mask, so channel 3 needs 0x00000008.
	if (submode & 0x91)
		return true;
	if (!(submode & 0x0e))
		return false;
	return channel < 32 && ((m_channel >> channel) & 1);
}

bool cdicdic_device::is_mode2_audio_selected(const std::uint8_t *buffer) const
{
	const std::uint8_t channel = buffer[21];
	const std::uint8_t submode = buffer[22];
	// Both the form 2 and the audio bit must be set. The audio mask has 16 bits, so channels 16
	// and up never play.
	return (submode & 0x24) == 0x24 && channel < 16 && ((m_audio_channel >> channel) & 1);
}

// Makes the 12 bytes of subcode Q: control and address (0x01 for CD audio, 0x41 otherwise), track
// 1, index 1, two times that are both lba + 150, and the inverted CRC of the first ten bytes, high
// byte first.
void cdicdic_device::build_q(std::uint8_t *q, std::uint32_t lba) const
{
	q[0] = (m_disc_mode == 3) ? 0x01 : 0x41;
	q[1] = 0x01;
	q[2] = 0x01;
	msf_of(lba + 150, q + 3);
	q[6] = 0x00;
	msf_of(lba + 150, q + 7);
	const std::uint16_t crc = std::uint16_t(~crc16_ccitt(q, 10));
	q[10] = std::uint8_t(crc >> 8);
	q[11] = std::uint8_t(crc);
}

void cdicdic_device::process_disc_sector()
{
	if (m_cdrom_dev)
		m_cd = m_cdrom_dev->disc_file();
	if (!m_cd)
	{
		stop_disc();
		return;
	}

	// Cleared first, so a read that fills nothing leaves no bytes of the previous sector behind.
	std::memset(m_work, 0, sizeof(m_work));
	read_raw_sector(m_cd, m_curr_lba, m_work);
	const std::uint32_t lba = m_curr_lba;

	// Once set, the flag holds for later sectors too, as CD audio has no sync to test. The
	// exchange must come before the header checks, which expect bytes in disc order.
	if (is_swapped_sync(m_work))
		m_swap_sector_bytes = true;
	if (m_swap_sector_bytes)
		swap_sector_pairs(m_work, WORK_SIZE);

	// the scrambled header is tried on the fly before the whole sector is touched
	if (!is_valid_sector(m_work, lba) && is_valid_descrambled(m_work, lba))
		descramble_sector(m_work);

	std::uint8_t q[12];
	build_q(q, lba);

	// Read only now, because the mode byte is itself scrambled on a scrambled sector.
	const std::uint8_t mode = m_work[15];
	if (mode == 2 && m_disc_mode == 2)
	{
		if (!is_mode2_sector_selected(m_work))
			return;
		if (is_mode2_audio_selected(m_work))
		{
			m_audio_sector_counter = get_sector_count_for_coding(m_work[23]);
			m_decoding_audio_map = false;
			play_audio_sector(m_work[23], m_work + 24);
		}
		process_sector_data(m_work, q);
	}
	else if (m_disc_mode == 3)
	{
		m_audio_sector_counter = 2;
		m_decoding_audio_map = false;
		play_cdda_sector(m_work);
		// CD audio hands the program one sector in 75, at whole seconds: LBA 0, 75, 150 and so on.
		if ((lba + 150) % 75 == 0)
			process_sector_data(m_work, q);
	}
	else
	{
		if (m_disc_mode == 4)
			build_toc_entry(m_work, q);
		process_sector_data(m_work, q);
	}
}

void cdicdic_device::process_sector_data(const std::uint8_t *buffer, const std::uint8_t *subcode)
{
	// Bit 0 names the buffer filled last, so the other one is used and the bit is then flipped:
	// with the bit at 1, data goes to 0x0000 and the bit becomes 0.
	const std::uint32_t base = (m_data_buffer & 1) ? BUFFER0 : BUFFER1;
	m_data_buffer &= ~0x0004;
	m_data_buffer ^= 0x0001;

	std::uint16_t *out = &m_ram[base >> 1];
	for (int i = 0; i < 4; i++)
		out[i] = std::uint16_t((buffer[12 + 2 * i] << 8) | buffer[13 + 2 * i]);

	std::uint16_t *rest = out + 4;
	// Selected audio keeps its first eight bytes in the data buffer, but the rest goes to 0x2808
	// or 0x3208. Bit 2 tells the program so.
	if (m_command == 0x2a && is_mode2_audio_selected(buffer))
	{
		m_data_buffer |= 0x0004;
		rest = &m_ram[(base + AUDIO_AREA) >> 1];
	}
	// Bytes 20-2351 make 1166 words, high byte first. The Q bytes follow, one to a word.
	for (std::uint32_t i = 0; i < 1166; i++)
		rest[i] = std::uint16_t((buffer[20 + 2 * i] << 8) | buffer[21 + 2 * i]);
	for (std::uint32_t i = 0; i < 12; i++)
		rest[1166 + i] = subcode[i];

	// The pending flag and bit 14 together are what intreq tests, so a later update keeps the line
	// up until register 0x1fb is read.
	m_x_buffer |= 0x8000;
	m_data_buffer |= 0x4000;
	m_intreq_callback(1);

	// These two commands deliver a single sector and then stop.
	if (m_command == 0x23 || m_command == 0x24)
		stop_disc();
}
