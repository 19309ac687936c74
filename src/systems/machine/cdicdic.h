// The CD-i disc interface controller (CDIC): 16 KB of RAM and a register
// window between the CD-ROM drive and the SCC68070. Commands start disc
// operations; a 75 Hz timer takes one raw sector per tick, checks and
// selects it, writes it with a synthesised subcode-Q frame into one of two
// RAM buffers and interrupts. XA ADPCM and CD-DA audio go to the two DMA
// DACs, and a second 75 Hz timer plays chains of XA sectors from RAM.
#ifndef KIRO_SYSTEMS_MACHINE_CDICDIC_H
#define KIRO_SYSTEMS_MACHINE_CDICDIC_H

#include "devices/imagedev/cdromimg.h"
#include "devices/machine/scc68070.h"
#include "devices/sound/dmadac.h"

#include "emu/machine/devcb.h"
#include "emu/machine/device.h"
#include "emu/machine/object_finder.h"

#include <cstdint>
#include <memory>

class emu_timer;
struct cdrom_file;

class cdicdic_device : public device_t
{
public:
	static constexpr std::uint32_t RAM_WORDS = 0x2000;
	static constexpr std::uint32_t SAMPLES_PER_CHANNEL = 8080;

	cdicdic_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	~cdicdic_device() override;

	auto intreq_callback() { return m_intreq_callback.bind(); }
	void set_clock2(std::uint32_t clock) noexcept { m_clock2 = clock; }
	std::uint32_t clock2() const noexcept { return m_clock2; }

	// processor side: RAM at 0x300000-0x303BFF, registers at 0x303C00-0x303FFF
	std::uint16_t ram_r(offs_t offset);
	void ram_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask = 0xffff);
	std::uint16_t regs_r(offs_t offset);
	void regs_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask = 0xffff);

	std::uint8_t intack_r();
	int intreq() const noexcept;

	void media_changed(int state);
	// the SLAVE's attenuation packet, first byte in bits 31-24
	void atten_w(std::uint32_t data);

	// after a state load without disc identity: true when neither RAM buffer
	// can hold a sector of the mounted disc
	bool legacy_media_mismatch();

	// the whole RAM, for inspection
	const std::uint16_t *ram() const noexcept { return m_ram.get(); }

	// block address of a time register value
	static std::uint32_t lba_from_time(std::uint32_t time) noexcept;
	// check word of a subcode-Q frame: CRC-16 (0x1021, initial 0) before inversion
	static std::uint16_t crc16_ccitt(const std::uint8_t *data, std::uint32_t length) noexcept;
	// periods of 1/75 s that one XA sector of this coding lasts
	static std::uint8_t get_sector_count_for_coding(std::uint8_t coding) noexcept;

protected:
	void device_resolve_objects() override;
	void device_start() override;
	void device_reset() override;
	void device_stop() override;
	void device_post_load() override;

private:
	static constexpr std::uint32_t WORK_SIZE = 2560;

	// commands and sector path
	void handle_cdic_command();
	void init_disc_read(std::uint8_t disc_mode);
	void cancel_disc_read();
	void update_interrupt_state();
	void sector_tick(void *ptr, std::int32_t param);
	void process_disc_sector();
	static bool read_raw_sector(cdrom_file *file, std::uint32_t lba, std::uint8_t *buffer);
	// a data track that keeps no sector headers holds no CD-i sectors
	void warn_of_cooked_sectors() const;
	static bool is_valid_sector(const std::uint8_t *buffer, std::uint32_t lba);
	static bool is_valid_descrambled(const std::uint8_t *buffer, std::uint32_t lba);
	static void descramble_sector(std::uint8_t *buffer);
	static void swap_sector_pairs(std::uint8_t *buffer, std::uint32_t length) noexcept;
	static bool is_swapped_sync(const std::uint8_t *buffer) noexcept;
	// BCD minutes, seconds and frames of a frame count
	static void bcd_msf(std::uint32_t frames, std::uint8_t *out) noexcept;
	bool is_mode2_sector_selected(const std::uint8_t *buffer);
	bool is_mode2_audio_selected(const std::uint8_t *buffer) const;
	void process_sector_data(const std::uint8_t *buffer, const std::uint8_t *subcode);
	void build_q(std::uint8_t *q, std::uint32_t lba) const;
	void build_toc_entry(std::uint8_t *buffer, std::uint8_t *q);
	void do_dma(std::uint16_t data);
	void stop_disc();

	// audio
	void audio_tick(void *ptr, std::int32_t param);
	void process_audio_map();
	void play_audio_sector(std::uint8_t coding, const std::uint8_t *data);
	void play_xa_group(std::uint8_t coding, const std::uint8_t *group, std::uint32_t index);
	void decode_4bit_xa_unit(int channel, std::uint8_t param, const std::uint8_t *data, std::uint8_t shift, std::int16_t *out);
	void decode_8bit_xa_unit(int channel, std::uint8_t param, const std::uint8_t *data, std::int16_t *out);
	std::int16_t decode_xa_unit(int channel, std::int16_t x, std::uint8_t param);
	void play_cdda_sector(const std::uint8_t *data);
	void start_audio_map();

	std::uint32_t m_clock2;
	devcb_write_line m_intreq_callback;
	required_address_space m_memory_space;
	required_device<scc68070_device> m_scc;
	optional_device<cdrom_image_device> m_cdrom_dev;
	object_array_finder<required_device<dmadac_sound_device>, 2> m_dmadac;

	emu_timer *m_sector_timer = nullptr;
	emu_timer *m_audio_timer = nullptr;

	// registers
	std::uint16_t m_command = 0;
	std::uint32_t m_time = 0;
	std::uint16_t m_file = 0;
	std::uint32_t m_channel = 0;
	std::uint16_t m_audio_channel = 0;
	std::uint16_t m_audio_buffer = 0;
	std::uint16_t m_x_buffer = 0;
	std::uint16_t m_dma_control = 0;
	std::uint16_t m_z_buffer = 0;
	std::uint16_t m_interrupt_vector = 0;
	std::uint16_t m_data_buffer = 0;

	// disc operation
	std::uint8_t m_disc_command = 0;
	std::uint8_t m_disc_mode = 0;
	std::uint8_t m_disc_spinup_counter = 0;
	std::uint32_t m_curr_lba = 0;
	cdrom_file *m_cd = nullptr;
	// the disc opened from the ":cdrom" region when there is no drive
	cdrom_file *m_region_cd = nullptr;
	bool m_swap_sector_bytes = false;

	std::unique_ptr<std::uint16_t[]> m_ram;
	std::uint8_t m_work[WORK_SIZE] = {};

	// audio
	std::unique_ptr<std::int16_t[]> m_samples[2];
	std::int16_t m_xa_last[4] = {};
	std::uint8_t m_atten[4] = {};
	std::uint8_t m_audio_sector_counter = 0;
	std::uint8_t m_audio_format_sectors = 0;
	bool m_decoding_audio_map = false;
	std::uint16_t m_decode_addr = 0;
	std::uint8_t m_map_sector[2340] = {};
};

DECLARE_DEVICE_TYPE(CDI_CDIC, cdicdic_device)

#endif // KIRO_SYSTEMS_MACHINE_CDICDIC_H
