// The message handler on top of the stack while the front end starts a
// machine: every message goes to the host's log, errors also to its screen.
#ifndef KIRO_HOST_PLUGIN_RETRO_OUTPUT_H
#define KIRO_HOST_PLUGIN_RETRO_OUTPUT_H

#include "host/kit/vazaziza_api.h"
#include "host/services/osdcore.h"

class retro_output : public osd_output
{
public:
	// Never passes a message on: during the start the platform object's own
	// handler sees nothing.
	void output_callback(osd_output_channel channel, pack const &args) override;

	static retro_log_level level_of(osd_output_channel channel) noexcept;
};

#endif // KIRO_HOST_PLUGIN_RETRO_OUTPUT_H
