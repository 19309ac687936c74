/*
 * Passes each mixed block on to the host's batch callback, and drops it when emulation has
 * stopped, no callback is set or it is empty.
 */
#include "host/plugin/sound_retro.h"

#include "host/plugin/host_globals.h"

void sound_retro::update_audio_stream(bool is_throttled, const std::int16_t *buffer, int samples_this_frame)
{
	(void)is_throttled;
	if (retro_pause == -1 || !audio_batch_cb || samples_this_frame <= 0)
		return;
	audio_batch_cb(buffer, std::size_t(samples_this_frame));
}

void sound_retro::set_mastervolume(int attenuation)
{
	(void)attenuation;
}

MODULE_DEFINITION(SOUND_RETRO, sound_retro)
