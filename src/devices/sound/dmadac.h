// A sound source that another device feeds with samples: the feeder appends
// to a ring and the sound system drains it at the stream's rate.
#ifndef KIRO_DEVICES_SOUND_DMADAC_H
#define KIRO_DEVICES_SOUND_DMADAC_H

#include "emu/machine/device.h"
#include "emu/sound/sound.h"
#include "emu/sound/sound_interface.h"

#include <cstdint>
#include <memory>
#include <vector>

class dmadac_sound_device : public device_t, public device_sound_interface
{
public:
	// entries in the ring; it holds one less, so that full and empty differ
	static constexpr std::uint32_t BUFFER_SIZE = 0x8000;
	// 16-bit sample to float: 32,767 becomes 1.0
	static constexpr float SAMPLE_SCALE = 1.0F / 32767.0F;

	dmadac_sound_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	void initialize_state();
	void flush();
	void enable(std::uint8_t enable);
	void set_frequency(double frequency);
	// 256 is unity gain, 0 silence
	void set_volume(std::uint16_t volume);

	// The CDIC appends to the ring itself, by the rule of dmadac_transfer.
	std::unique_ptr<float[]> m_buffer;
	std::uint32_t m_bufin = 0;
	std::uint32_t m_bufout = 0;
	std::uint8_t m_enabled = 0;

protected:
	void device_start() override;
	void device_post_load() override;
	void sound_stream_update(sound_stream &stream, const std::vector<read_stream_view> &inputs,
			std::vector<write_stream_view> &outputs) override;

private:
	sound_stream *m_stream = nullptr;
	float m_volume = 0.0F;
};

DECLARE_DEVICE_TYPE(DMADAC, dmadac_sound_device)

// Operations over a set of DACs.
void dmadac_transfer(dmadac_sound_device **devlist, std::uint8_t num_channels, std::uint32_t channel_spacing,
		std::uint32_t frame_spacing, std::uint32_t total_frames, const std::int16_t *data);
void dmadac_enable(dmadac_sound_device **devlist, std::uint8_t num_channels, std::uint8_t enable);
void dmadac_set_frequency(dmadac_sound_device **devlist, std::uint8_t num_channels, double frequency);
void dmadac_set_volume(dmadac_sound_device **devlist, std::uint8_t num_channels, std::uint16_t volume);

#endif // KIRO_DEVICES_SOUND_DMADAC_H
