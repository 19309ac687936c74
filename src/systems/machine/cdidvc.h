// The Digital Video Cartridge of the CD-i player: an MPEG-1 decoder board
// that takes a system stream through SCC68070 DMA channel 2 (or word by word
// through a register), splits it into video and audio, decodes both, paces
// them by its own 45 kHz decoder clock and hands the picture to the MCD212
// as external video and the sound to a 44,100 Hz stereo stream.
#ifndef KIRO_SYSTEMS_MACHINE_CDIDVC_H
#define KIRO_SYSTEMS_MACHINE_CDIDVC_H

#include "systems/machine/mpeg1_audio.h"
#include "systems/machine/mpeg1_demux.h"
#include "systems/machine/mpeg1_video.h"

#include "devices/machine/scc68070.h"

#include "emu/machine/devcb.h"
#include "emu/machine/device.h"
#include "emu/machine/object_finder.h"
#include "emu/sound/sound.h"
#include "emu/sound/sound_interface.h"
#include "emu/video/video_interface.h"

#include <cstdint>
#include <memory>
#include <vector>

class emu_timer;
class screen_device;

class cdidvc_device : public device_t, public device_sound_interface, public device_video_interface
{
	friend struct cdidvc_probe; // tests look at the decoder state directly

public:
	static constexpr std::uint32_t MPEG_RAM_WORDS = 0x40000;
	static constexpr std::uint32_t AUDIO_RING_SIZE = 0x10000;
	static constexpr std::uint32_t SHOWN_SAVE_PIXELS = 110592; // 384 x 288
	static constexpr std::uint32_t VIDEO_INPUT_LIMIT = 0x50000;
	static constexpr std::uint32_t AUDIO_INPUT_LIMIT = 0x10000;
	static constexpr std::uint32_t DCLK_HZ = 45000;

	cdidvc_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	~cdidvc_device() override;

	auto int_callback() { return m_int_callback.bind(); }
	void set_pal(bool pal) noexcept { m_pal = pal; }
	bool pal() const noexcept { return m_pal; }

	// word offsets within the register window (which repeats every 0x8000 words)
	std::uint16_t regs_r(offs_t offset, std::uint16_t mem_mask = 0xffff);
	void regs_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask = 0xffff);
	std::uint16_t mpeg_ram_r(offs_t offset, std::uint16_t mem_mask = 0xffff);
	void mpeg_ram_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask = 0xffff);
	bool mpeg_ram_enabled() const noexcept { return m_mpeg_ram_enabled; }
	// the state last written to the interrupt output
	bool intreq() const noexcept { return m_intreq; }

	// vector for the level-4 acknowledge
	std::uint8_t intack_r();

	// external video: x in cartridge pixels, y the display line
	bool window_covers(int x, int y) const;
	bool get_pixel(int x, int y, std::uint32_t &pixel) const;
	// columns 0..count-1 of line y at once: 0 outside the window, else bits
	// 24-31 set over the pixel, or over 0x101010 where the picture has none
	void shown_line(int y, int count, std::uint32_t *out) const;
	// display columns 0..width-1 of line y, each cartridge column two wide;
	// false, writing nothing, where the line is 0 throughout
	bool shown_line_doubled(int y, int width, std::uint32_t *out) const;
	bool video_enabled() const noexcept { return m_shown_enabled; }

	void vblank_update(screen_device &screen, bool state);
	void dclk_tick(void *ptr, std::int32_t param);

protected:
	void device_resolve_objects() override;
	void device_start() override;
	void device_reset() override;
	void device_pre_save() override;
	void device_post_load() override;
	void sound_stream_update(sound_stream &stream, const std::vector<read_stream_view> &inputs,
			std::vector<write_stream_view> &outputs) override;

private:
	// one line of the shown picture as runs (cdidvc_output.cpp)
	struct shown_runs;
	shown_runs shown_line_runs(int y, int count) const;

	// commands and feed
	void write_fma_cmd(std::uint16_t data);
	void write_syscmd(std::uint16_t data);
	void write_vidcmd(std::uint16_t data);
	void request_dma(bool for_fma);
	void try_dma();
	void feed_byte(std::uint8_t byte, bool to_audio);
	void reset_audio_path();
	void reset_video_path();
	// the line is written only when the request changes, which a clock tick
	// rarely does, so the test stays inline
	void update_interrupts()
	{
		const bool request = ((m_fmv_isr & m_fmv_ier) | (m_fma_isr & m_fma_ier)) != 0;
		if (request != m_intreq)
			write_intreq(request);
	}
	void write_intreq(bool request);
	std::uint16_t take_status(std::uint16_t &isr);
	void register_save_items();

	// clock and output
	bool advance_video();
	bool present_picture();
	void advance_audio();
	std::uint32_t audio_ring_used() const noexcept
	{
		return (m_audio_write - m_audio_read) & (AUDIO_RING_SIZE - 1);
	}
	std::uint32_t audio_ring_free() const noexcept { return AUDIO_RING_SIZE - audio_ring_used() - 1; }
	std::uint32_t field_ticks() const noexcept { return m_pal ? 900 : 750; }
	bool video_input_used_up() const;
	// sets a picture's size from a saved state; false (and the picture emptied) when out of range
	bool restore_picture(std::vector<std::uint32_t> &pixels, std::int32_t &width, std::int32_t &height, const char *what);

	mpeg1_demuxer m_video_demux;
	mpeg1_demuxer m_audio_demux;
	mpeg1_video_decoder m_video_decoder;
	mpeg1_audio_decoder m_audio_decoder;
	emu_timer *m_dclk_timer = nullptr;
	sound_stream *m_stream = nullptr;
	devcb_write_line m_int_callback;
	required_device<scc68070_device> m_maincpu;
	address_space *m_program = nullptr;
	bool m_pal = true;

	std::vector<std::uint32_t> m_picture;
	std::vector<std::uint32_t> m_shown_picture;
	bool m_shown_valid = false;
	std::unique_ptr<std::int16_t[]> m_audio_ring;
	std::unique_ptr<std::uint16_t[]> m_mpeg_ram;

	// FMA registers and state
	std::uint16_t m_fma_command = 0;
	std::uint8_t m_fma_status = 0;
	std::uint16_t m_fma_isr = 0;
	std::uint16_t m_fma_ier = 0;
	std::uint16_t m_fma_ivec = 0;
	std::uint32_t m_fma_dclk = 0;
	std::uint16_t m_fma_dclkl_latch = 0;
	std::uint8_t m_fma_stream = 0;
	std::uint8_t m_fma_dspa = 0;
	bool m_fma_dsp_enable = false;
	bool m_fma_stream_change_pending = false;
	bool m_fma_status_decoding = false;
	std::uint32_t m_fma_audio_header = 0;
	std::int64_t m_fma_playback_start_dclk = 0;
	bool m_fma_playback_start_valid = false;
	std::uint32_t m_fma_last_audio_dclk = 0;

	// FMV registers and state
	std::uint16_t m_fmv_isr = 0;
	std::uint16_t m_fmv_ier = 0;
	std::uint16_t m_fmv_ivec = 0;
	std::uint32_t m_fmv_dclk = 0;
	std::uint16_t m_fmv_syscmd = 0;
	std::uint16_t m_fmv_vidcmd = 0;
	std::uint16_t m_fmv_sysscr = 0;
	std::uint16_t m_fmv_dec_cmd = 0;
	std::uint16_t m_fmv_vdi_cmd = 0;
	std::uint16_t m_fmv_frame_rate = 0;
	std::uint16_t m_fmv_timer_compare = 55;
	std::uint32_t m_timer_count = 0;
	std::uint8_t m_fmv_stream = 0;
	bool m_fmv_dsp_enable = false;
	bool m_fmv_playback_active = false;
	bool m_fmv_decoder_active = false;
	bool m_fmv_show = false;
	bool m_fmv_single_step_pending = false;
	std::uint8_t m_fmv_slow_motion = 0;
	std::uint32_t m_fmv_dclk_start_video = 0;
	bool m_fmv_dclk_start_video_latched = false;
	std::uint32_t m_fmv_dclk_pause_video = 0;
	bool m_fmv_dclk_pause_video_latched = false;

	// window registers and their latched copies
	std::uint16_t m_ctrl_x_offset = 0;
	std::uint16_t m_ctrl_y_offset = 0;
	std::uint16_t m_ctrl_x_active = 0;
	std::uint16_t m_ctrl_y_active = 0;
	std::uint16_t m_ctrl_x_display = 0;
	std::uint16_t m_ctrl_y_display = 0;
	std::uint16_t m_ctrl_window_width = 0;
	std::uint16_t m_ctrl_window_height = 0;
	std::uint16_t m_ctrl_decoder_offset_x = 0;
	std::uint16_t m_ctrl_decoder_offset_y = 0;
	std::uint16_t m_latched_display_x = 0;
	std::uint16_t m_latched_display_y = 0;
	std::uint16_t m_latched_window_x = 0;
	std::uint16_t m_latched_window_y = 0;
	std::uint16_t m_latched_window_w = 0;
	std::uint16_t m_latched_window_h = 0;
	bool m_regs_update_latch = false;
	bool m_regs_update_scroll = false;

	// picture information
	std::uint16_t m_image_width = 0;
	std::uint16_t m_image_height = 0;
	std::uint16_t m_image_rt = 0;
	std::uint16_t m_display_width = 0;
	std::uint16_t m_display_height = 0;
	std::uint32_t m_decoder_timecode = 0;
	std::uint32_t m_display_timecode = 0;
	std::uint8_t m_display_video_status = 0;

	// pacing
	std::uint32_t m_field_count = 0;
	std::uint32_t m_display_ticks = 0;
	std::uint32_t m_next_picture_tick = 0;
	bool m_picture_pending = false;
	bool m_seen_first_picture = false;
	bool m_video_underflow = false;
	std::uint64_t m_video_es_bytes = 0;
	std::uint64_t m_audio_es_bytes = 0;

	// pictures
	std::int32_t m_picture_width = 0;
	std::int32_t m_picture_height = 0;
	bool m_picture_updated = false;
	std::int32_t m_shown_width = 0;
	std::int32_t m_shown_height = 0;
	bool m_shown_enabled = false;
	bool m_shown_window_active = false;
	std::uint16_t m_shown_display_x = 0;
	std::uint16_t m_shown_display_y = 0;
	std::uint16_t m_shown_window_x = 0;
	std::uint16_t m_shown_window_y = 0;
	std::uint16_t m_shown_window_w = 0;
	std::uint16_t m_shown_window_h = 0;

	// audio ring
	std::uint32_t m_audio_write = 0;
	std::uint32_t m_audio_read = 0;
	bool m_audio_primed = false;
	std::uint32_t m_audio_prime_wait = 0;

	// other
	std::uint8_t m_mpeg_ram_unlock_count = 0;
	bool m_mpeg_ram_enabled = false;
	bool m_dma_pending = false;
	bool m_dma_for_fma = false;
	bool m_vcd_pixel_clock = false;
	bool m_intreq = false;

	// saved copies of the decoders, filled before a save and read after a load
	mpeg1_video_decoder::sequence_state m_video_sequence{};
	std::unique_ptr<mpeg1_video_decoder::decoder_state> m_video_state;
	std::unique_ptr<mpeg1_audio_decoder::decoder_state> m_audio_state;
	mpeg1_demuxer::demux_state m_video_demux_state{};
	mpeg1_demuxer::demux_state m_audio_demux_state{};
	std::unique_ptr<std::uint32_t[]> m_shown_picture_save;
	std::uint32_t m_shown_picture_pixels = 0;
};

DECLARE_DEVICE_TYPE(CDI_DVC, cdidvc_device)

#endif // KIRO_SYSTEMS_MACHINE_CDIDVC_H
