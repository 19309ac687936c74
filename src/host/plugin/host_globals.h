// State of the host port: the host's callbacks, the frame buffer and the
// geometry and timing reported to the host, the run flags and the folders.
// Plain globals with fixed capacities; everything runs on the host's thread.
#ifndef KIRO_HOST_PLUGIN_HOST_GLOBALS_H
#define KIRO_HOST_PLUGIN_HOST_GLOBALS_H

#include "emu/main.h"
#include "host/kit/vazaziza_api.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

// Host callbacks; null until the host sets them.
extern retro_environment_t environ_cb;
extern retro_video_refresh_t video_cb;
extern retro_audio_sample_batch_t audio_batch_cb;
extern retro_input_poll_t input_poll_cb;
extern retro_input_state_t input_state_cb;
extern retro_log_printf_t log_cb;

// The host frame buffer: one fixed array whose address never changes.
constexpr int FB_MAX_WIDTH = 4096;
constexpr int FB_MAX_HEIGHT = 3072;
extern uint32_t videoBuffer[FB_MAX_WIDTH * FB_MAX_HEIGHT];

extern int fb_width;            // picture size handed to the host
extern int fb_height;
extern int fb_pitch;            // row distance in pixels
extern int max_width;           // maximum last announced to the host
extern int max_height;
// What the render target asks for, the picture's own size and aspect, kept
// while the alternate renderer draws at another size; 0 before a window
// measured it.
extern int target_width;
extern int target_height;
extern float target_aspect;
extern float retro_aspect;
extern float retro_fps;
extern float view_aspect;
extern int NEWGAME_FROM_OSD;    // 0 none, 1 new audio/video info due, 2 new geometry due
extern bool draw_this_frame;

// Run state.
extern int retro_pause;         // 0 may run, -1 nothing runs
extern bool retro_load_ok;
extern bool vfirst;
extern int vorn_reset;          // 1: soft reset requested
extern char RPATH[512];
extern const char *retro_system_directory;
extern const char *retro_content_directory;
extern const char *retro_save_directory;

// Host answers kept from retro_init.
extern bool host_can_dupe;              // GET_CAN_DUPE said true
extern bool host_pixel_format_refused;  // XRGB8888 was refused

// Version texts.
#include "host/services/app_info.h"


// What the host knows of the geometry and timing: the last information it
// asked for or was sent, and the last geometry sent. A new announcement
// goes out only when it would tell the host something else.
struct host_av_record
{
	bool known = false;
	retro_system_av_info info{};
};
extern host_av_record host_told;

// The information retro_get_system_av_info answers, the options read again
// first; the announced maximum is the largest frame (below).
void fill_system_av_info(retro_system_av_info &info);

// The largest frame either renderer hands over at the chosen resolution:
// the present size, the target's and the resolution option's. Told to the
// host as its maximum, so that a switch of renderer changes only geometry.
void largest_frame(int &width, int &height);
// The largest frame is wider or taller than the maximum the host was told.
bool outgrows_host();
// A new size or aspect is due: a geometry change while the largest frame fits
// the maximum the host was told, new audio/video information otherwise (a
// pending 1 stays).
void raise_geometry_change();

// For the host layer.
uint32_t *retro_get_fb_ptr();
void retro_frame_draw_enable(bool enable);
void retro_switch_to_main_thread();

// The only way to change fb_width, fb_height and fb_pitch: accepts
// 1..FB_MAX_WIDTH x 1..FB_MAX_HEIGHT, otherwise keeps the previous size,
// logs a warning and returns false.
bool set_frame_size(long width, long height);
// Whether set_frame_size takes the size.
bool frame_size_fits(long width, long height);

// Zeros every pixel a picture can have shown since the last clear (the
// largest rows x pitch in use), not the whole buffer.
void clear_frame_buffer();

// The body of one emulated frame, called by retro_run while retro_pause is
// 0: one frame of the started machine; tests replace it.
using frame_body_fn = void (*)();
extern frame_body_fn retro_frame_body;

// Hands the picture to the host: the buffer when a new picture was drawn or
// the host cannot repeat frames, otherwise null.
void hand_over_picture(bool drawn);

// Logs through the host's log interface, only when the host gave one.
template <typename... Args>
inline void host_log(retro_log_level level, const char *fmt, Args... args)
{
	if (log_cb)
		log_cb(level, fmt, args...);
}

// The most a message on the host's screen holds: a host cuts a longer one
// at its window's edge (about 118 characters at any width).
constexpr std::size_t HOST_MESSAGE_ROOM = 100;

// A text as the host's screen can show it: one line (the lines joined), at
// most HOST_MESSAGE_ROOM characters (a name too long loses its middle, then
// the line is cut at a word, with "..."). Its words stay as they are: a
// message meant for the screen names a file by its name alone when it is
// made, and leads with what the user must know.
std::string host_screen_text(std::string_view text);

// Several notes (in their screen forms) in one line for the host's screen,
// in their order: each whole where the line has room. A reason the system
// gave (in brackets: "(No space left on device)") that several notes share
// is said once, in front of the first of them. Where the line has no room,
// the longest notes are cut back to an earlier clause (the first keeps the
// one that names what it is about), then long names lose their middle,
// then notes after the first are cut at a word; the last ones that still
// find no room are left to the log, counted. The system's reasons stay
// where the line can hold them so; lines of host_file_line keep theirs
// and only lose more of their name.
std::string host_screen_line(std::vector<std::string> notes);

// The one line for the host's screen that names a file: `before`, the
// file's name and `after` (its reason), in at most HOST_MESSAGE_ROOM
// characters. A name too long loses its middle, as much as the line needs;
// what is said around it is cut (at a word) only where a name of a few
// characters leaves no room. A name `after` says again ("Error reading
// input file NAME: ...") is said once; control bytes are shown as "?".
std::string host_file_line(std::string_view before, std::string_view name, std::string_view after);

// Shows a text on the host's screen for 300 frames in its screen form, once
// the line shown before it had its time (host_notes).
void host_message(const char *text);
// Logs a text at error level and shows it on the host's screen.
void host_notice(const char *text);
// Logs `text` at error level and shows `shown` (its files named alone).
void host_notice(const char *text, const char *shown);

// Boundary guard: no exception may reach the host. Logs the exception at
// error level and returns the failure value.
void report_boundary_exception(const char *where, const std::exception *e) noexcept;

template <typename R, typename F>
inline R host_guard(const char *where, R failure, F &&body) noexcept
{
	try
	{
		return body();
	}
	catch (const std::exception &e)
	{
		report_boundary_exception(where, &e);
	}
	catch (...)
	{
		report_boundary_exception(where, nullptr);
	}
	return failure;
}

template <typename F>
inline void host_guard(const char *where, F &&body) noexcept
{
	try
	{
		body();
	}
	catch (const std::exception &e)
	{
		report_boundary_exception(where, &e);
	}
	catch (...)
	{
		report_boundary_exception(where, nullptr);
	}
}

#endif // KIRO_HOST_PLUGIN_HOST_GLOBALS_H
