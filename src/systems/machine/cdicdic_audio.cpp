// The CDIC's audio: CD-ROM XA ADPCM sectors from the disc or from audio
// maps in RAM, and CD-DA sectors, appended to the two DACs' rings.
#include "systems/machine/cdicdic.h"

#include "emu/emu_exception.h"
#include "emu/machine/schedule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Entry u is where unit u of a 128-byte group keeps its parameter byte; bytes 0-3 and 8-11 are not
// read.
constexpr std::uint8_t HEADER_OFFSET_4BIT[8] = { 4, 5, 6, 7, 12, 13, 14, 15 };
// Two 4-bit units share each data byte, the even unit in the low nibble and the odd one in the
// high nibble, so the offsets come in pairs.
constexpr std::uint8_t DATA_OFFSET_4BIT[8] = { 16, 16, 17, 17, 18, 18, 19, 19 };
constexpr std::uint8_t HEADER_OFFSET_8BIT[4] = { 4, 5, 6, 7 };
constexpr std::uint8_t DATA_OFFSET_8BIT[4] = { 16, 17, 18, 19 };

// Predictor weights for the last and second-last sample in units of 1/256, so 240 weighs 0.9375.
constexpr std::int32_t s_xa_filter_coef[4][2] = { { 0, 0 }, { 240, 0 }, { 460, -208 }, { 392, -220 } };

constexpr std::uint32_t RING_MASK = dmadac_sound_device::BUFFER_SIZE - 1;

// Appends in place by the ring's rule; false when the sample was dropped.
inline bool ring_append(dmadac_sound_device &dac, float value)
{
	// One slot stays empty, so that equal indices mean an empty ring and m_bufin just behind
	// m_bufout a full one.
	if (!dac.m_enabled || dac.m_bufin == ((dac.m_bufout - 1) & RING_MASK))
		return false;
	dac.m_buffer[dac.m_bufin] = value;
	dac.m_bufin = (dac.m_bufin + 1) & RING_MASK;
	return true;
}

} // anonymous namespace

void cdicdic_device::atten_w(std::uint32_t data)
{
	// Decibels for the mix in play_audio_sector: 0 is left to left, 1 left to right, 2 right to
	// right, 3 right to left.
	m_atten[0] = std::uint8_t(data >> 24);
	m_atten[1] = std::uint8_t(data >> 16);
	m_atten[2] = std::uint8_t(data >> 8);
	m_atten[3] = std::uint8_t(data);
}

std::uint8_t cdicdic_device::get_sector_count_for_coding(std::uint8_t coding) noexcept
{
	// The sample width sets the base, which doubles for rate code 1 and again for mono: coding
	// 0x01 gives 4, coding 0x04 gives 4 * 2 * 2 = 16. Zero marks a coding without a duration.
	std::uint32_t count;
	switch ((coding >> 4) & 3)
	{
	case 0: count = 4; break;
	case 3: count = 0; break;
	default: count = 2; break;
	}
	switch ((coding >> 2) & 3)
	{
	case 1: count *= 2; break;
	case 2: count = 0; break;
	default: break;
	}
	switch (coding & 3)
	{
	case 0: count *= 2; break;
	case 1: break;
	default: count = 0; break;
	}
	return std::uint8_t(count);
}

std::int16_t cdicdic_device::decode_xa_unit(int channel, std::int16_t x, std::uint8_t param)
{
	const std::uint8_t shift = std::min<std::uint8_t>(param & 0x0f, 12);
	const std::int32_t *k = s_xa_filter_coef[(param >> 4) & 3];
	const std::int32_t p1 = m_xa_last[2 * channel];
	const std::int32_t p2 = m_xa_last[2 * channel + 1];
	// With param 0x24, history 1000 and 500 and x = 0x3000, the prediction is (460000 - 104000 +
	// 128) >> 8 = 1391 and the residue 12288 >> 4 = 768, giving 2159.
	std::int32_t sample = ((p1 * k[0] + p2 * k[1] + 128) >> 8) + (std::int32_t(x) >> shift);
	// The clamp comes before the history is stored, so the next prediction builds on the sample as
	// it was output.
	sample = std::clamp(sample, -32768, 32767);
	m_xa_last[2 * channel + 1] = std::int16_t(p1);
	m_xa_last[2 * channel] = std::int16_t(sample);
	return std::int16_t(sample);
}

void cdicdic_device::decode_4bit_xa_unit(int channel, std::uint8_t param, const std::uint8_t *data, std::uint8_t shift, std::int16_t *out)
{
	for (int k = 0; k < 28; k++)
	{
		// The nibble goes into the top four bits so that the cast gives it its sign: 0xC becomes
		// 0xC000, or -16384. One unit's samples lie four bytes apart.
		const std::int16_t x = std::int16_t(std::uint16_t(((data[4 * k] >> shift) & 0x0f) << 12));
		out[k] = decode_xa_unit(channel, x, param);
	}
}

void cdicdic_device::decode_8bit_xa_unit(int channel, std::uint8_t param, const std::uint8_t *data, std::int16_t *out)
{
	for (int k = 0; k < 28; k++)
	{
		const std::int16_t x = std::int16_t(std::uint16_t(data[4 * k] << 8));
		out[k] = decode_xa_unit(channel, x, param);
	}
}

void cdicdic_device::play_xa_group(std::uint8_t coding, const std::uint8_t *group, std::uint32_t index)
{
	switch (coding & 0x33)
	{
	case 0x00: // 4-bit mono
		for (int u = 0; u < 8; u++)
			decode_4bit_xa_unit(0, group[HEADER_OFFSET_4BIT[u]], group + DATA_OFFSET_4BIT[u], (u & 1) ? 4 : 0,
					&m_samples[0][index + 28 * u]);
		break;
	case 0x01: // 4-bit stereo
		// Even units are left and odd ones right, and each pair covers the same 28 samples: unit 5
		// fills the right channel from index + 56.
		for (int u = 0; u < 8; u++)
			decode_4bit_xa_unit(u & 1, group[HEADER_OFFSET_4BIT[u]], group + DATA_OFFSET_4BIT[u], (u & 1) ? 4 : 0,
					&m_samples[u & 1][index + 28 * (u / 2)]);
		break;
	case 0x10: // 8-bit mono
		for (int u = 0; u < 4; u++)
			decode_8bit_xa_unit(0, group[HEADER_OFFSET_8BIT[u]], group + DATA_OFFSET_8BIT[u], &m_samples[0][index + 28 * u]);
		break;
	case 0x11: // 8-bit stereo
		for (int u = 0; u < 4; u++)
			decode_8bit_xa_unit(u & 1, group[HEADER_OFFSET_8BIT[u]], group + DATA_OFFSET_8BIT[u],
					&m_samples[u & 1][index + 28 * (u / 2)]);
		break;
	default:
		break;
	}
}

void cdicdic_device::play_audio_sector(std::uint8_t coding, const std::uint8_t *data)
{
	if (((coding >> 4) & 3) == 2)
		throw emu_fatalerror("play_audio_sector: unhandled 16-bit coding mode\n");
	const std::uint8_t rate_code = (coding >> 2) & 3;
	if (rate_code == 3)
		throw emu_fatalerror("play_audio_sector: unhandled 44KHz coding mode\n");

	std::uint32_t rate = 0;
	if (rate_code == 0)
		rate = std::uint32_t(float(m_clock2) * (1.0F / 512.0F));
	else if (rate_code == 1)
		rate = std::uint32_t(float(m_clock2) * (1.0F / 1024.0F));
	for (int i = 0; i < 2; i++)
	{
		m_dmadac[i]->set_frequency(double(rate));
		m_dmadac[i]->set_volume(256);
	}

	const bool stereo = coding & 1;
	// Units per channel in a group: 8 for 4-bit mono, 4 for 4-bit stereo or 8-bit mono, 2 for
	// 8-bit stereo. This also spaces the groups in m_samples.
	const std::uint32_t units = 8u >> (stereo ? 1 : 0) >> (((coding >> 4) & 1) ? 1 : 0);
	for (std::uint32_t g = 0; g < 18; g++)
		play_xa_group(coding, data + 128 * g, g * 28 * units);

	float a[4];
	for (int n = 0; n < 4; n++)
		a[n] = std::pow(10.0F, -float(m_atten[n]) / 20.0F);
	const std::int16_t *left_in = m_samples[0].get();
	// For mono this is the left buffer again, so both inputs of the mix are equal.
	const std::int16_t *right_in = m_samples[coding & 1].get();
	dmadac_sound_device &left_dac = *m_dmadac[0];
	dmadac_sound_device &right_dac = *m_dmadac[1];
	const std::uint32_t count = 504 * units;
	for (std::uint32_t i = 0; i < count; i++)
	{
		const float l = float(left_in[i]);
		const float r = float(right_in[i]);
		const std::int32_t left = std::int32_t((a[3] * r + a[0] * l) * 0.25F);
		const std::int32_t right = std::int32_t((a[2] * r + a[1] * l) * 0.25F);
		ring_append(left_dac, float(left) * dmadac_sound_device::SAMPLE_SCALE);
		ring_append(right_dac, float(right) * dmadac_sound_device::SAMPLE_SCALE);
	}
}

void cdicdic_device::play_cdda_sector(const std::uint8_t *data)
{
	for (int i = 0; i < 2; i++)
	{
		m_dmadac[i]->set_frequency(44100.0);
		m_dmadac[i]->set_volume(256);
	}
	// each sample's first byte is its high byte, as the CD layer delivers audio
	for (std::uint32_t i = 0; i < 588; i++)
	{
		m_samples[0][i] = std::int16_t(std::uint16_t((data[4 * i] << 8) | data[4 * i + 1]));
		m_samples[1][i] = std::int16_t(std::uint16_t((data[4 * i + 2] << 8) | data[4 * i + 3]));
	}
	// Nothing drains the ring inside this loop, so after one refused sample the rest of the
	// channel would be refused too.
	for (int c = 0; c < 2; c++)
		for (std::uint32_t i = 0; i < 588; i++)
			if (!ring_append(*m_dmadac[c], float(m_samples[c][i]) * dmadac_sound_device::SAMPLE_SCALE))
				break;
}

void cdicdic_device::start_audio_map()
{
	// A count of 1 makes the first tick fetch the first area; a format length of 0 tells
	// process_audio_map that no area came before it.
	m_audio_sector_counter = 1;
	m_audio_format_sectors = 0;
	m_decode_addr = m_z_buffer & 0x3a00;
	m_decoding_audio_map = true;
	std::memset(m_xa_last, 0, sizeof(m_xa_last));
	const attotime period = attotime(0, HZ_TO_ATTOSECONDS(75));
	m_audio_timer->adjust(period, 0, period);
}

void cdicdic_device::audio_tick(void *ptr, std::int32_t param)
{
	(void)ptr;
	(void)param;
	if (m_audio_sector_counter != 0)
	{
		m_audio_sector_counter--;
		if (m_audio_sector_counter != 0)
			return;
	}
	if (m_decoding_audio_map)
		process_audio_map();
}

void cdicdic_device::process_audio_map()
{
	// The chain ends here, either on the tick after an end marker or once the processor has
	// cleared bit 13 of the Z buffer.
	if (m_decode_addr == 0xffff || !(m_z_buffer & 0x2000))
	{
		m_audio_sector_counter = 0;
		m_audio_format_sectors = 0;
		m_decoding_audio_map = false;
		m_decode_addr = 0xffff;
		return;
	}

	const std::uint32_t area = m_decode_addr;
	const std::uint8_t previous = m_audio_format_sectors;
	// The two areas alternate: 0x2800 is followed by 0x3200, and that by 0x2800 again.
	m_decode_addr = std::uint16_t(m_decode_addr ^ 0x1a00);

	// area bytes 12 onward in disc order, wrapping within the RAM
	for (std::uint32_t i = 0; i < sizeof(m_map_sector); i++)
	{
		const std::uint32_t byte = (area + 12 + i) & 0x3fff;
		const std::uint16_t word = m_ram[byte >> 1];
		m_map_sector[i] = std::uint8_t((byte & 1) ? word : word >> 8);
	}
	const std::uint8_t coding = std::uint8_t(m_ram[((area + 11) & 0x3fff) >> 1]);

	// Coding 0xff ends the chain. The decoding flag stays set, so the next tick still enters this
	// method and takes the stop branch above.
	if (coding == 0xff)
	{
		m_audio_sector_counter = 0;
		m_decode_addr = 0xffff;
	}
	else
	{
		m_decoding_audio_map = true;
		m_audio_sector_counter = m_audio_format_sectors = get_sector_count_for_coding(coding);
		play_audio_sector(coding, m_map_sector);
	}

	// The interrupt reports the area that has just finished, so it comes when the next area or the
	// end marker is fetched and not for the first area.
	if (previous != 0)
	{
		m_audio_buffer |= 0x8000;
		update_interrupt_state();
	}
}
