// The Digital Video Cartridge on the SCC68070 test machine: its registers
// and MPEG RAM mapped where the player has them, its interrupt on IN4 with
// its acknowledge, a PAL or NTSC screen and two speakers.
#ifndef KIRO_TESTS_SYSTEMS_MACHINE_CDIDVC_FIXTURE_H
#define KIRO_TESTS_SYSTEMS_MACHINE_CDIDVC_FIXTURE_H

#include "systems/machine/cdidvc.h"

#include "support/cdi_test_machine.h"

#include "emu/machine/device_fixture.h"
#include "emu/video/screen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reaches the cartridge's members for the tests.
struct cdidvc_probe
{
	cdidvc_device &d;

#define DVC_FIELD(name) auto &name() { return d.m_##name; }
	DVC_FIELD(fma_command) DVC_FIELD(fma_status) DVC_FIELD(fma_isr) DVC_FIELD(fma_ier) DVC_FIELD(fma_ivec)
	DVC_FIELD(fma_dclk) DVC_FIELD(fma_stream) DVC_FIELD(fma_dsp_enable) DVC_FIELD(fma_stream_change_pending)
	DVC_FIELD(fma_status_decoding) DVC_FIELD(fma_playback_start_dclk) DVC_FIELD(fma_playback_start_valid)
	DVC_FIELD(fma_last_audio_dclk)
	DVC_FIELD(fmv_isr) DVC_FIELD(fmv_ier) DVC_FIELD(fmv_ivec) DVC_FIELD(fmv_syscmd) DVC_FIELD(fmv_dec_cmd)
	DVC_FIELD(fmv_timer_compare) DVC_FIELD(timer_count) DVC_FIELD(fmv_stream) DVC_FIELD(fmv_dsp_enable)
	DVC_FIELD(fmv_playback_active) DVC_FIELD(fmv_decoder_active) DVC_FIELD(fmv_show)
	DVC_FIELD(fmv_single_step_pending) DVC_FIELD(fmv_slow_motion) DVC_FIELD(fmv_dclk_start_video_latched)
	DVC_FIELD(fmv_dclk_pause_video_latched) DVC_FIELD(fmv_vdi_cmd)
	DVC_FIELD(latched_display_x) DVC_FIELD(latched_display_y) DVC_FIELD(latched_window_x)
	DVC_FIELD(latched_window_y) DVC_FIELD(latched_window_w) DVC_FIELD(latched_window_h)
	DVC_FIELD(regs_update_latch)
	DVC_FIELD(image_width) DVC_FIELD(image_height) DVC_FIELD(image_rt) DVC_FIELD(display_timecode)
	DVC_FIELD(field_count) DVC_FIELD(display_ticks) DVC_FIELD(next_picture_tick) DVC_FIELD(picture_pending)
	DVC_FIELD(seen_first_picture) DVC_FIELD(video_underflow) DVC_FIELD(video_es_bytes) DVC_FIELD(audio_es_bytes)
	DVC_FIELD(picture) DVC_FIELD(picture_width) DVC_FIELD(picture_height) DVC_FIELD(picture_updated)
	DVC_FIELD(shown_picture) DVC_FIELD(shown_width) DVC_FIELD(shown_height) DVC_FIELD(shown_valid)
	DVC_FIELD(shown_enabled) DVC_FIELD(shown_window_active) DVC_FIELD(shown_window_w) DVC_FIELD(shown_window_h)
	DVC_FIELD(shown_picture_pixels)
	DVC_FIELD(audio_ring) DVC_FIELD(audio_write) DVC_FIELD(audio_read) DVC_FIELD(audio_primed)
	DVC_FIELD(audio_prime_wait)
	DVC_FIELD(mpeg_ram_unlock_count) DVC_FIELD(dma_pending) DVC_FIELD(dma_for_fma) DVC_FIELD(vcd_pixel_clock)
	DVC_FIELD(intreq)
	DVC_FIELD(video_demux) DVC_FIELD(audio_demux) DVC_FIELD(video_decoder) DVC_FIELD(audio_decoder)
	DVC_FIELD(video_state) DVC_FIELD(audio_state) DVC_FIELD(video_sequence)
#undef DVC_FIELD

	void tick() { d.dclk_tick(nullptr, 0); }
	void ticks(std::uint32_t n)
	{
		for (std::uint32_t i = 0; i < n; i++)
			d.dclk_tick(nullptr, 0);
	}
	void feed(std::uint8_t byte, bool to_audio) { d.feed_byte(byte, to_audio); }
	void pre_save() { d.device_pre_save(); }
	void post_load() { d.device_post_load(); }
	std::uint32_t ring_used() const { return d.audio_ring_used(); }
	// one update of the sound stream: n samples of each output
	void play(int n, std::vector<float> &left, std::vector<float> &right);
};

namespace dvctest {

constexpr std::uint32_t REGS = 0xe00000;
constexpr std::uint32_t MPEG_RAM = 0xe80000;

// byte address of a register word
constexpr std::uint32_t reg(std::uint32_t word) { return REGS + 2 * word; }

// Records the interrupt line and draws nothing.
class dvc_probe_device : public devtest::test_device
{
public:
	dvc_probe_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	void int_line(int state)
	{
		level = state;
		changes++;
	}
	std::uint32_t update(screen_device &, bitmap_rgb32 &, const rectangle &) { return 0; }

	int level = -1;
	int changes = 0;
};

// One started machine with the cartridge; without a program of its own the
// processor waits in STOP with interrupts masked.
class rig
{
public:
	explicit rig(bool pal = true, const std::uint8_t *image = nullptr, std::size_t size = 0);

	bool started() const { return m_started; }
	cdidvc_device &dvc() { return *m_dvc; }
	cdidvc_probe &probe() { return *m_probe_access; }
	dvc_probe_device &line() { return *m_line; }
	scc68070_device &cpu() { return *m_cpu; }
	address_space &space() { return *m_space; }
	screen_device &screen() { return *m_screen; }
	running_machine &machine() { return m_machine->running(); }
	cditest::machine &board() { return *m_machine; }
	scc68070_device::dma_channel_t &channel2() { return m_cpu->dma_channel(1); }

	void write_bytes(std::uint32_t address, const std::vector<std::uint8_t> &data);
	void run(const attotime &span);
	std::vector<std::uint8_t> save_state();
	bool load_state(std::vector<std::uint8_t> blob);

private:
	savetest::scratch_dir m_dir;
	std::unique_ptr<cditest::machine> m_machine;
	bool m_started = false;
	cdidvc_device *m_dvc = nullptr;
	dvc_probe_device *m_line = nullptr;
	scc68070_device *m_cpu = nullptr;
	address_space *m_space = nullptr;
	screen_device *m_screen = nullptr;
	std::unique_ptr<cdidvc_probe> m_probe_access;
};

// Fixture files of the MPEG-1 decoder tests.
std::vector<std::uint8_t> fixture(const std::string &name);

} // namespace dvctest

#endif
