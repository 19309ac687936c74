#include "devices/sound/dmadac.h"

#include "emu/state/save.h"

#include <algorithm>
#include <limits>

DEFINE_DEVICE_TYPE(DMADAC, dmadac_sound_device, "dmadac", "DMA-driven DAC")

dmadac_sound_device::dmadac_sound_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, DMADAC, tag, owner, clock),
	device_sound_interface(mconfig, *this),
	m_buffer(std::make_unique<float[]>(BUFFER_SIZE))
{
}

void dmadac_sound_device::initialize_state()
{
	m_enabled = 0;
	m_bufin = 0;
	m_bufout = 0;
	m_volume = 1.0F;
	std::fill_n(m_buffer.get(), BUFFER_SIZE, 0.0F);
}

void dmadac_sound_device::device_start()
{
	initialize_state();
	m_stream = stream_alloc(0, 1, 48000);

	save_item(NAME(m_bufin));
	save_item(NAME(m_bufout));
	save_item(NAME(m_volume));
	save_item(NAME(m_enabled));
	save_pointer(NAME(m_buffer), BUFFER_SIZE);
}

void dmadac_sound_device::flush()
{
	m_stream->update();
}

void dmadac_sound_device::enable(std::uint8_t enable)
{
	m_stream->update();
	m_enabled = enable;
	if (!enable)
		m_bufin = m_bufout = 0;
}

void dmadac_sound_device::set_frequency(double frequency)
{
	// a rate the stream cannot hold (negative, NaN, too large) is pinned
	// to the nearest one rather than converted out of range
	std::uint32_t rate = 0;
	if (frequency >= double(std::numeric_limits<std::uint32_t>::max()))
		rate = std::numeric_limits<std::uint32_t>::max();
	else if (frequency > 0.0)
		rate = std::uint32_t(frequency);
	m_stream->set_sample_rate(rate);
}

void dmadac_sound_device::set_volume(std::uint16_t volume)
{
	m_stream->update();
	m_volume = float(volume) * (1.0F / 256.0F);
}

void dmadac_sound_device::device_post_load()
{
	// a state is outside data: the indices must stay inside the ring
	m_bufin &= BUFFER_SIZE - 1;
	m_bufout &= BUFFER_SIZE - 1;
}

void dmadac_sound_device::sound_stream_update(sound_stream &stream, const std::vector<read_stream_view> &,
		std::vector<write_stream_view> &outputs)
{
	write_stream_view &out = outputs[0];
	const int samples = out.samples();
	int index = 0;
	// at a rate of 0 nothing is due: the ring waits for a real rate
	if (stream.sample_rate() == 0)
	{
		for (; index < samples; index++)
			out.put(index, 0.0F);
		return;
	}
	// the enable flag is not looked at: disabling empties the ring already
	if (samples > 0 && m_bufout != m_bufin)
	{
		stream_cursor at(out);
		for (; index < samples && m_bufout != m_bufin; index++, at.next())
		{
			*at = m_buffer[m_bufout] * m_volume;
			m_bufout = (m_bufout + 1) % BUFFER_SIZE;
		}
	}
	out.fill(0.0F, index);
}

void dmadac_transfer(dmadac_sound_device **devlist, std::uint8_t num_channels, std::uint32_t channel_spacing,
		std::uint32_t frame_spacing, std::uint32_t total_frames, const std::int16_t *data)
{
	constexpr std::uint32_t mask = dmadac_sound_device::BUFFER_SIZE - 1;

	// bring every stream up to now first, so that the new samples follow what was due
	for (std::uint8_t j = 0; j < num_channels; j++)
		devlist[j]->flush();

	if (total_frames == 0)
		return;

	for (std::uint8_t j = 0; j < num_channels; j++)
	{
		dmadac_sound_device &dac = *devlist[j];
		if (!dac.m_enabled)
			continue;
		const std::int16_t *src = data + std::size_t(j) * channel_spacing;
		for (std::uint32_t k = 0; k < total_frames; k++, src += frame_spacing)
		{
			if (dac.m_bufin == ((dac.m_bufout - 1) & mask))
				break; // full: the rest is dropped
			dac.m_buffer[dac.m_bufin] = float(*src) * dmadac_sound_device::SAMPLE_SCALE;
			dac.m_bufin = (dac.m_bufin + 1) & mask;
		}
	}
}

void dmadac_enable(dmadac_sound_device **devlist, std::uint8_t num_channels, std::uint8_t enable)
{
	for (std::uint8_t j = 0; j < num_channels; j++)
		if (devlist[j])
			devlist[j]->enable(enable);
}

void dmadac_set_frequency(dmadac_sound_device **devlist, std::uint8_t num_channels, double frequency)
{
	for (std::uint8_t j = 0; j < num_channels; j++)
		devlist[j]->set_frequency(frequency);
}

void dmadac_set_volume(dmadac_sound_device **devlist, std::uint8_t num_channels, std::uint16_t volume)
{
	for (std::uint8_t j = 0; j < num_channels; j++)
		devlist[j]->set_volume(volume);
}
