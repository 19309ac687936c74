// The message handler on top of the stack while the front end starts a
// machine: every message goes to the host's log, errors also to its screen.
#ifndef KIRO_HOST_PLUGIN_RETRO_OUTPUT_H
#define KIRO_HOST_PLUGIN_RETRO_OUTPUT_H

#include "host/kit/vazaziza_api.h"
#include "host/services/osdcore.h"

class retro_output : public osd_output
{
public:
	// `popups_seen`: frames follow that show the machine's pop-ups (a start),
	// so an error line one of them says is not shown a second time; false
	// where none will (the content's unload)
	explicit retro_output(bool popups_seen = true) noexcept : m_popups_seen(popups_seen) {}

	// Never passes a message on: during the start the platform object's own
	// handler sees nothing.
	void output_callback(osd_output_channel channel, pack const &args) override;

	static retro_log_level level_of(osd_output_channel channel) noexcept;

private:
	bool m_popups_seen;
};

#endif // KIRO_HOST_PLUGIN_RETRO_OUTPUT_H
