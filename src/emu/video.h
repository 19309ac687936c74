// The video manager as the machine uses it: the end of a frame and movie
// recording; the video system grows it into timing, throttling and capture.
#ifndef KIRO_EMU_VIDEO_H
#define KIRO_EMU_VIDEO_H

#include "emu/machine.h"
#include "host/osdepend.h"

#include <string>

class video_manager
{
public:
	enum class format
	{
		MNG,
		AVI
	};

	explicit video_manager(running_machine &machine) : m_machine(machine) {}

	running_machine &machine() const noexcept { return m_machine; }

	// finishes the frame and hands it to the host layer, which ends the
	// host frame
	void frame_update(bool from_debugger = false);
	int frame_update_calls() const noexcept { return m_frame_update_calls; }

	// the frame now being emulated will not be drawn
	bool skip_this_frame() const noexcept { return m_skip_this_frame; }
	void set_skip_this_frame(bool skip) noexcept { m_skip_this_frame = skip; }

	// a screen changed its timing; the speed follows the host's refresh rate
	void update_refresh_speed() { ++m_refresh_speed_updates; }
	int refresh_speed_updates() const noexcept { return m_refresh_speed_updates; }

	void begin_recording(const char *name, format fmt)
	{
		m_recording = true;
		m_recording_name = name ? name : "";
		m_recording_format = fmt;
	}
	bool is_recording() const noexcept { return m_recording; }
	const std::string &recording_name() const noexcept { return m_recording_name; }
	format recording_format() const noexcept { return m_recording_format; }

private:
	running_machine &m_machine;
	int m_frame_update_calls = 0;
	int m_refresh_speed_updates = 0;
	bool m_skip_this_frame = false;
	bool m_recording = false;
	std::string m_recording_name;
	format m_recording_format = format::MNG;
};

inline void video_manager::frame_update(bool)
{
	++m_frame_update_calls;
	if (m_machine.manager())
		m_machine.osd().update(false);
}

#endif // KIRO_EMU_VIDEO_H
