// The platform layer's option set: the emulator's options followed by the
// rows the platform layer reads (module providers, video, sound, debugging).
#ifndef KIRO_HOST_PLUGIN_OSD_OPTIONS_H
#define KIRO_HOST_PLUGIN_OSD_OPTIONS_H

#include "emu/machine/emuopts.h"

class osd_options : public emu_options
{
public:
	osd_options();

	static const options_entry s_option_entries[];
};

// Adds the platform rows to another option set, keeping its own rows.
void osd_setup_osd_specific_emu_options(emu_options &opts);

#endif // KIRO_HOST_PLUGIN_OSD_OPTIONS_H
