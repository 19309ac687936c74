// Speakers: the sound graph's final mixers. The sign of x routes a speaker
// to the left channel, the right one or, at exactly 0, both.
#ifndef KIRO_EMU_SOUND_SPEAKER_H
#define KIRO_EMU_SOUND_SPEAKER_H

#include "emu/machine/device.h"
#include "emu/sound/sound_interface.h"

#include <cstdint>
#include <vector>

class speaker_device : public device_t, public device_mixer_interface
{
public:
	speaker_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock = 0);
	speaker_device(const machine_config &mconfig, const char *tag, device_t *owner, double x, double y, double z) :
		speaker_device(mconfig, tag, owner, 0)
	{
		set_position(x, y, z);
	}
	~speaker_device() override;

	speaker_device &set_position(double x, double y, double z)
	{
		m_x = x;
		m_y = y;
		m_z = z;
		return *this;
	}
	speaker_device &front_left() { return set_position(-0.2, 0.0, 1.0); }
	speaker_device &front_right() { return set_position(0.2, 0.0, 1.0); }
	speaker_device &front_center() { return set_position(0.0, 0.0, 1.0); }
	double x() const noexcept { return m_x; }
	double y() const noexcept { return m_y; }
	double z() const noexcept { return m_z; }

	// adds [start, end) of this speaker's stream to the channel its position picks
	void mix(float *leftmix, float *rightmix, attotime start, attotime end, int expected_samples, bool suppress);

	// the report's loudness per tenth of a second
	const std::vector<float> &bucket_maxima() const noexcept { return m_max_sample; }

protected:
	void device_start() override;
	void device_stop() override;

private:
	double m_x = 0.0;
	double m_y = 0.0;
	double m_z = 0.0;
	int m_report_level = 0;
	std::vector<float> m_max_sample;
	float m_current_max = 0.0F;
	int m_samples_this_bucket = 0;
};

inline const emu::detail::device_type_impl<speaker_device> SPEAKER(
		&emu::detail::create_device<speaker_device>, typeid(speaker_device), "speaker", "Speaker", "src/emu/speaker",
		speaker_device::unemulated_features(), speaker_device::imperfect_features());

using speaker_device_enumerator = device_type_enumerator<speaker_device>;

#endif // KIRO_EMU_SOUND_SPEAKER_H
