#include "host/plugin/retro_output.h"

#include "host/plugin/host_globals.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace {

// the text lives until the next line is sent: a host may keep its address
// while it shows it
retro_message frontend_message = { nullptr, 0 };
std::string shown_note;
unsigned note_frames_left = 0;
std::deque<std::string> notes_waiting;
std::atomic<int> note_holds{ 0 };
// a background thread (the system list's builder) may print an error while
// a start's handler is on top
std::recursive_mutex notes_lock;

void send_note(std::string text)
{
	shown_note = std::move(text);
	note_frames_left = host_notes::FRAMES;
	if (!environ_cb)
		return;
	frontend_message = { shown_note.c_str(), host_notes::FRAMES };
	environ_cb(RETRO_ENVIRONMENT_SET_MESSAGE, &frontend_message);
}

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
	if ((channel == OSD_OUTPUT_CHANNEL_ERROR || channel == OSD_OUTPUT_CHANNEL_WARNING) && !m_said.insert(text).second)
		return;
	if (channel == OSD_OUTPUT_CHANNEL_ERROR)
	{
		// a line with a screen form of its own shows that (a host cuts long
		// lines), and one whose event a pop-up shows is shown once
		std::string const *const form = osd_output::screen_form();
		if (!(m_popups_seen && osd_output::popped()))
			host_notes::add(host_screen_text(form ? *form : text));
	}
	// as the argument of "%s", so that a '%' in the text is printed as it is
	host_log(level_of(channel), "%s", text.c_str());
}

namespace host_notes {

hold::hold() noexcept
{
	++note_holds;
}

hold::~hold()
{
	--note_holds;
}

void add(const std::string &shown)
{
	std::lock_guard<std::recursive_mutex> guard(notes_lock);
	if (shown.empty())
		return;
	if ((note_frames_left && shown == shown_note) || std::find(notes_waiting.begin(), notes_waiting.end(), shown) != notes_waiting.end())
		return;
	if (!note_holds && !note_frames_left && notes_waiting.empty())
		send_note(shown);
	else
		notes_waiting.push_back(shown);
}

void frame()
{
	std::lock_guard<std::recursive_mutex> guard(notes_lock);
	if (!note_frames_left && !notes_waiting.empty())
	{
		std::string next = std::move(notes_waiting.front());
		notes_waiting.pop_front();
		send_note(std::move(next));
	}
	if (note_frames_left)
		--note_frames_left;
}

void flush(bool last_leads)
{
	std::lock_guard<std::recursive_mutex> guard(notes_lock);
	if (notes_waiting.empty())
		return;
	// each line whole, as many as the screen has room for; the log holds
	// them all
	if (last_leads)
		std::rotate(notes_waiting.begin(), notes_waiting.end() - 1, notes_waiting.end());
	// a line sent that no frame showed yet (the unload's, before the
	// plug-in's end) goes on leading
	if (!shown_note.empty() && note_frames_left == FRAMES)
		notes_waiting.push_front(shown_note);
	std::string joined = std::move(notes_waiting.front());
	notes_waiting.pop_front();
	for (std::string const &line : notes_waiting)
	{
		const bool stop = std::string_view(".:;!?").find(joined.back()) != std::string_view::npos;
		const std::string_view gap = stop ? " " : "; ";
		if (joined.size() + gap.size() + line.size() <= HOST_MESSAGE_ROOM)
			joined.append(gap).append(line);
	}
	notes_waiting.clear();
	send_note(std::move(joined));
}

void new_content()
{
	std::lock_guard<std::recursive_mutex> guard(notes_lock);
	shown_note.clear();
	note_frames_left = 0;
}

std::size_t waiting()
{
	std::lock_guard<std::recursive_mutex> guard(notes_lock);
	return notes_waiting.size();
}

void clear()
{
	std::lock_guard<std::recursive_mutex> guard(notes_lock);
	notes_waiting.clear();
	note_frames_left = 0;
}

} // namespace host_notes
