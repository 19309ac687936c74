// The sound module that hands every mixed block to the host unchanged.
#ifndef KIRO_HOST_PLUGIN_SOUND_RETRO_H
#define KIRO_HOST_PLUGIN_SOUND_RETRO_H

#include "host/services/modules.h"

class sound_retro : public osd_module, public sound_module
{
public:
	sound_retro() : osd_module("sound", "retro") {}

	int init(osd_options const &) override { return 0; }
	void exit() override {}

	// samples_this_frame stereo frames, left first; nothing while the run
	// state says nothing runs
	void update_audio_stream(bool is_throttled, const std::int16_t *buffer, int samples_this_frame) override;

	// the host gets the samples exactly as mixed
	void set_mastervolume(int attenuation) override;
};

extern const module_factory SOUND_RETRO;

#endif // KIRO_HOST_PLUGIN_SOUND_RETRO_H
