#include "host/plugin/retro_output.h"

#include "host/plugin/host_globals.h"
#include "util/text/strformat.h"

#include <string>

namespace {

retro_message frontend_message = { nullptr, 0 };

} // namespace

retro_log_level retro_output::level_of(osd_output_channel channel) noexcept
{
	switch (channel)
	{
	case OSD_OUTPUT_CHANNEL_ERROR: return RETRO_LOG_ERROR;
	case OSD_OUTPUT_CHANNEL_WARNING: return RETRO_LOG_WARN;
	case OSD_OUTPUT_CHANNEL_INFO: return RETRO_LOG_INFO;
	case OSD_OUTPUT_CHANNEL_LOG: return RETRO_LOG_INFO;
	default: return RETRO_LOG_DEBUG;
	}
}

void retro_output::output_callback(osd_output_channel channel, pack const &args)
{
	std::string const text = util::string_format(args);
	if (channel == OSD_OUTPUT_CHANNEL_ERROR && environ_cb)
	{
		// the text only has to live during the host call; a line with a
		// screen form of its own shows that (a host cuts long lines), and
		// one whose event a pop-up shows is shown once
		std::string const *const form = osd_output::screen_form();
		if (!(m_popups_seen && osd_output::popped()))
		{
			std::string const shown = host_screen_text(form ? *form : text);
			frontend_message = { shown.c_str(), 300 };
			environ_cb(RETRO_ENVIRONMENT_SET_MESSAGE, &frontend_message);
			frontend_message.msg = nullptr;
		}
	}
	// as the argument of "%s", so that a '%' in the text is printed as it is
	host_log(level_of(channel), "%s", text.c_str());
}
