// The message handler on top of the stack while the front end starts a
// machine: every message goes to the host's log, errors also to its screen.
// And the one queue every line for the host's screen goes through.
#ifndef KIRO_HOST_PLUGIN_RETRO_OUTPUT_H
#define KIRO_HOST_PLUGIN_RETRO_OUTPUT_H

#include "host/kit/vazaziza_api.h"
#include "host/services/osdcore.h"

#include <cstddef>
#include <set>
#include <string>

// A host shows one message at a time, and a new one replaces the one it
// shows at once: a line sent while another is on screen is kept until that
// one's time is up, so that each is seen.
namespace host_notes {

// Frames a line is shown for.
constexpr unsigned FRAMES = 300;
// Frames a line must have been up before another may replace it: one
// replaced sooner was not read (0.4 s).
constexpr unsigned READ_FRAMES = 24;

// While one lives, what is said waits for the end of what speaks (a start,
// an unload): it goes out at the next run call, or joined where no frame
// follows.
class hold
{
public:
	hold() noexcept;
	~hold();
	hold(const hold &) = delete;
	hold &operator=(const hold &) = delete;
};

// Queues a line in its screen form; it goes out at once when the screen is
// free and nothing holds it. One that is on screen or waits already is
// dropped (each is seen once).
void add(const std::string &shown);
// A line that answers what the user did at this call (a disc the insert
// refused): it goes out now, in place of the line on screen, or once that
// one has been up READ_FRAMES, ahead of the lines that wait. One that is
// on screen already is sent again: it answers this call too.
void answer(const std::string &shown);
// One host run call: the line on screen had a frame more; when its time is
// up the next one goes out.
void frame();
// No frame follows (a start that stopped, the content's unload, the end of
// the plug-in): what waits goes out at once in one line, as the host would
// show only the last of several: in the order said, or the last first
// (`last_leads`: what stopped a start, then what it met), each once, made
// to fit (host_screen_line). A line sent before is not sent again.
void flush(bool last_leads = false);
// A content is loaded: the host's screen is the new content's, and what
// the last one showed there is no more in the way.
void new_content();
// Lines that wait.
std::size_t waiting();
// Forgets the lines (a new plug-in session).
void clear();

} // namespace host_notes

class retro_output : public osd_output
{
public:
	// `popups_seen`: frames follow that show the machine's pop-ups (a start),
	// so an error line one of them says is not shown a second time; false
	// where none will (the content's unload)
	explicit retro_output(bool popups_seen = true) noexcept : m_popups_seen(popups_seen) {}

	// Never passes a message on: during the start the platform object's own
	// handler sees nothing. An error or warning said again in its life (an
	// ini read at each of a start's passes) is logged once.
	void output_callback(osd_output_channel channel, pack const &args) override;

	static retro_log_level level_of(osd_output_channel channel) noexcept;

private:
	bool m_popups_seen;
	std::set<std::string> m_said;
	host_notes::hold m_hold;
};


#endif // KIRO_HOST_PLUGIN_RETRO_OUTPUT_H
