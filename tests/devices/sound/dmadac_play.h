// Drives a DAC's stream the way the sound system does, so that tests see
// exactly what reaches the speakers.
#ifndef KIRO_TESTS_DEVICES_SOUND_DMADAC_PLAY_H
#define KIRO_TESTS_DEVICES_SOUND_DMADAC_PLAY_H

#include "devices/sound/dmadac.h"

#include <cstdint>
#include <vector>

namespace dactest {

// Samples a stale buffer holds, so that unwritten output shows.
constexpr float STALE = 9.0F;

inline sound_stream &stream_of(dmadac_sound_device &dac)
{
	int index = 0;
	return *dac.output_to_stream_output(0, index);
}

// One update of n samples.
inline std::vector<float> play(dmadac_sound_device &dac, int n)
{
	sound_stream &stream = stream_of(dac);
	stream_buffer buffer(std::uint32_t(n > 0 ? n : 1));
	std::vector<write_stream_view> outputs{ write_stream_view(buffer, 0, n, 1.0F) };
	outputs[0].fill(STALE);
	stream.callback()(stream, {}, outputs);
	std::vector<float> result(std::size_t(n > 0 ? n : 0));
	for (int i = 0; i < n; i++)
		result[std::size_t(i)] = outputs[0].get(i);
	return result;
}

// The gain in force: a full-scale sample played through an emptied ring.
// Leaves the DAC disabled and its ring empty.
inline float gain(dmadac_sound_device &dac)
{
	dmadac_sound_device *list[] = { &dac };
	const std::int16_t full = 32767;
	dac.enable(0);
	dac.enable(1);
	dmadac_transfer(list, 1, 0, 1, 1, &full);
	const float result = play(dac, 1)[0];
	dac.enable(0);
	return result;
}

} // namespace dactest

#endif
