// Collects the messages sent while it is on the handler stack; the stack's
// lock keeps deliveries from a builder thread in order.
#ifndef KIRO_TESTS_FRONTEND_UI_SUPPORT_MESSAGE_CAPTURE_H
#define KIRO_TESTS_FRONTEND_UI_SUPPORT_MESSAGE_CAPTURE_H

#include "host/osdcore.h"
#include "util/strformat.h"

#include <string>
#include <utility>
#include <vector>

namespace sltest {

class message_capture : public osd_output
{
public:
	message_capture() { osd_output::push(this); }
	~message_capture() override { osd_output::pop(this); }

	// off the stack; read the messages only after this or the destructor
	// when another thread may print
	void release() { osd_output::pop(this); }

	void output_callback(osd_output_channel channel, pack const &args) override
	{
		if (channel != OSD_OUTPUT_CHANNEL_VERBOSE && channel != OSD_OUTPUT_CHANNEL_DEBUG)
			messages.emplace_back(channel, util::string_format(args));
	}

	std::vector<std::string> on(osd_output_channel channel) const
	{
		std::vector<std::string> result;
		for (const auto &msg : messages)
			if (msg.first == channel)
				result.push_back(msg.second);
		return result;
	}

	std::vector<std::pair<osd_output_channel, std::string>> messages;
};

} // namespace sltest

#endif
