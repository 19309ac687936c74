// The front-end start: the host option set, the platform object and the
// command-line front end, from an argument list to a started machine.
#ifndef KIRO_HOST_PLUGIN_VMAIN_H
#define KIRO_HOST_PLUGIN_VMAIN_H

#include "host/plugin/osd_options.h"

class retro_osd_interface;

class retro_options : public osd_options
{
public:
	retro_options();

	static const options_entry s_option_entries[];
};

// The exit code: 0 when a system was started or a verb ran.
int vmain(int argc, char *argv[]);

// The one host option set, built by the first vmain call.
retro_options &retro_global_options();

// The platform object of the latest vmain call, null before the first.
extern retro_osd_interface *retro_global_osd;

// Destroys the platform object of the last start (it leaves the output
// handler stack); the next vmain builds a new one.
void retro_release_osd();

// One host frame of the started machine: the frame loop runs until the
// end-of-frame update, then a restart when the machine ended.
void retro_frame_step();

#endif // KIRO_HOST_PLUGIN_VMAIN_H
