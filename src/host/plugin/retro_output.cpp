#include "host/plugin/retro_output.h"

#include "host/plugin/host_globals.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// the text lives until the next line is sent: a host may keep its address
// while it shows it
retro_message frontend_message = { nullptr, 0 };
std::string shown_note;
// the notes the line on screen holds
std::vector<std::string> shown_notes;
unsigned note_frames_left = 0;
std::deque<std::string> notes_waiting;
// the answers at the front of notes_waiting: they go out once the line on
// screen was read
std::size_t answers_waiting = 0;
std::atomic<int> note_holds{ 0 };
// a background thread (the system list's builder) may print an error while
// a start's handler is on top
std::recursive_mutex notes_lock;

// on screen: the line, or a note in it
bool on_screen(const std::string &note)
{
	return note_frames_left && (note == shown_note || std::find(shown_notes.begin(), shown_notes.end(), note) != shown_notes.end());
}

void send_note(std::string text, std::vector<std::string> notes)
{
	shown_notes = std::move(notes);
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
	// a warning the user must see comes with its screen form
	std::string const *const form = osd_output::screen_form();
	if (channel == OSD_OUTPUT_CHANNEL_ERROR || (channel == OSD_OUTPUT_CHANNEL_WARNING && form && osd_output::popped()))
	{
		// a line with a screen form of its own shows that (a host cuts long
		// lines), and one whose event a pop-up shows is shown once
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
	if (on_screen(shown) || std::find(notes_waiting.begin(), notes_waiting.end(), shown) != notes_waiting.end())
		return;
	if (!note_holds && !note_frames_left && notes_waiting.empty())
		send_note(shown, { shown });
	else
		notes_waiting.push_back(shown);
}

void answer(const std::string &shown)
{
	std::lock_guard<std::recursive_mutex> guard(notes_lock);
	if (shown.empty())
		return;
	const bool read = host_notes::FRAMES - note_frames_left >= READ_FRAMES;
	if (!note_frames_left || read || shown == shown_note)
	{
		send_note(shown, { shown });
		return;
	}
	if (std::find(notes_waiting.begin(), notes_waiting.begin() + std::ptrdiff_t(answers_waiting), shown) != notes_waiting.begin() + std::ptrdiff_t(answers_waiting))
		return;
	// after the answers that wait already, in the order of the calls
	notes_waiting.insert(notes_waiting.begin() + std::ptrdiff_t(answers_waiting), shown);
	answers_waiting++;
}

void frame()
{
	std::lock_guard<std::recursive_mutex> guard(notes_lock);
	const bool read = host_notes::FRAMES - note_frames_left >= READ_FRAMES;
	if (!notes_waiting.empty() && (!note_frames_left || (answers_waiting && read)))
	{
		std::string next = std::move(notes_waiting.front());
		notes_waiting.pop_front();
		if (answers_waiting)
			answers_waiting--;
		send_note(next, { next });
	}
	if (note_frames_left)
		--note_frames_left;
}

void flush(bool last_leads)
{
	std::lock_guard<std::recursive_mutex> guard(notes_lock);
	if (notes_waiting.empty())
		return;
	std::vector<std::string> notes(notes_waiting.begin(), notes_waiting.end());
	notes_waiting.clear();
	answers_waiting = 0;
	if (last_leads)
		std::rotate(notes.begin(), notes.end() - 1, notes.end());
	// all of them in one line, the log holding each whole; a line sent
	// before (the unload's, at the plug-in's end) is not sent again: each
	// failure reaches the host once, and one said again is dropped (add)
	std::string line = host_screen_line(notes);
	send_note(std::move(line), std::move(notes));
}

void new_content()
{
	std::lock_guard<std::recursive_mutex> guard(notes_lock);
	shown_note.clear();
	shown_notes.clear();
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
	answers_waiting = 0;
	note_frames_left = 0;
}

} // namespace host_notes
