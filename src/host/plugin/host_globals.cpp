#include "host/plugin/host_globals.h"

#include "host/plugin/host_options.h"
#include "host/plugin/retro_output.h"
#include "host/plugin/vmain.h"
#include "host/services/osdcore.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

retro_environment_t environ_cb = nullptr;
retro_video_refresh_t video_cb = nullptr;
retro_audio_sample_batch_t audio_batch_cb = nullptr;
retro_input_poll_t input_poll_cb = nullptr;
retro_input_state_t input_state_cb = nullptr;
retro_log_printf_t log_cb = nullptr;

uint32_t videoBuffer[FB_MAX_WIDTH * FB_MAX_HEIGHT];

namespace {

// Pixels from the buffer's start that a picture may have written or shown:
// rows of fb_pitch, the largest size since the last clear. The rest of the
// buffer was never touched, so it still is zero and not even resident.
std::size_t shown_pixels = std::size_t(640) * 480;

std::size_t pixels_in_use()
{
	const std::size_t rows = std::size_t(std::clamp(fb_height, 0, FB_MAX_HEIGHT));
	const std::size_t pitch = std::size_t(std::clamp(std::max(fb_pitch, fb_width), 0, FB_MAX_WIDTH));
	return std::min(rows * pitch, std::size(videoBuffer));
}

} // namespace

int fb_width = 640;
int fb_height = 480;
int fb_pitch = 640;
int max_width = 640;
int max_height = 480;
int target_width = 0;
int target_height = 0;
float target_aspect = 0.0f;
float retro_aspect = 4.0f / 3.0f;
float retro_fps = 60.0f;
float view_aspect = 1.0f;
int NEWGAME_FROM_OSD = 0;
bool draw_this_frame = false;

int retro_pause = 0;
bool retro_load_ok = false;
bool vfirst = false;
int vorn_reset = -1;
char RPATH[512] = "";
const char *retro_system_directory = nullptr;
const char *retro_content_directory = nullptr;
const char *retro_save_directory = nullptr;

bool host_can_dupe = false;
bool host_pixel_format_refused = false;

frame_body_fn retro_frame_body = &retro_frame_step;

uint32_t *retro_get_fb_ptr()
{
	return videoBuffer;
}

void retro_frame_draw_enable(bool enable)
{
	draw_this_frame = enable;
}

void retro_switch_to_main_thread()
{
	// The plug-in runs on the host's thread only.
}

host_av_record host_told;

void fill_system_av_info(retro_system_av_info &info)
{
	check_variables();
	info = {};
	info.geometry.base_width = unsigned(fb_width);
	info.geometry.base_height = unsigned(fb_height);
	largest_frame(max_width, max_height);
	info.geometry.max_width = unsigned(max_width);
	info.geometry.max_height = unsigned(max_height);
	info.geometry.aspect_ratio = retro_aspect;
	info.timing.fps = double(retro_fps);
	info.timing.sample_rate = 48000.0;
	host_log(RETRO_LOG_INFO, "AV_INFO: width=%d height=%d\n", fb_width, fb_height);
	host_log(RETRO_LOG_INFO, "AV_INFO: max_width=%d max_height=%d\n", max_width, max_height);
	host_log(RETRO_LOG_INFO, "AV_INFO: aspect_ratio = %f\n", double(retro_aspect));
	host_log(RETRO_LOG_INFO, "AV_INFO: fps = %f sample_rate = %f\n", info.timing.fps, info.timing.sample_rate);
}

void largest_frame(int &width, int &height)
{
	width = std::max({ fb_width, target_width, chosen_width });
	height = std::max({ fb_height, target_height, chosen_height });
}

bool outgrows_host()
{
	int width = 0, height = 0;
	largest_frame(width, height);
	return width > max_width || height > max_height;
}

void raise_geometry_change()
{
	if (outgrows_host())
		NEWGAME_FROM_OSD = 1;
	else if (NEWGAME_FROM_OSD != 1)
		NEWGAME_FROM_OSD = 2;
}

bool frame_size_fits(long width, long height)
{
	return width >= 1 && width <= FB_MAX_WIDTH && height >= 1 && height <= FB_MAX_HEIGHT;
}

bool set_frame_size(long width, long height)
{
	if (!frame_size_fits(width, height))
	{
		host_log(RETRO_LOG_WARN, "frame size %ld x %ld refused, keeping %d x %d\n", width, height, fb_width, fb_height);
		return false;
	}
	fb_width = int(width);
	fb_height = int(height);
	fb_pitch = int(width);
	shown_pixels = std::max(shown_pixels, pixels_in_use());
	return true;
}

void clear_frame_buffer()
{
	const std::size_t used = std::min(std::max(shown_pixels, pixels_in_use()), std::size(videoBuffer));
	std::fill(videoBuffer, videoBuffer + used, 0u);
	shown_pixels = pixels_in_use();
}

void hand_over_picture(bool drawn)
{
	if (!video_cb)
		return;
	if (!drawn && host_can_dupe)
		video_cb(nullptr, unsigned(fb_width), unsigned(fb_height), size_t(fb_pitch) * 4);
	else
		video_cb(videoBuffer, unsigned(fb_width), unsigned(fb_height), size_t(fb_pitch) * 4);
}

void report_boundary_exception(const char *where, const std::exception *e) noexcept
{
	try
	{
		const char *what = e ? e->what() : "unknown exception";
		host_log(RETRO_LOG_ERROR, "%s: %s\n", where, what ? what : "");
	}
	catch (...)
	{
		// what() itself failed; nothing more can be said.
	}
}

std::string host_screen_text(std::string_view text)
{
	std::string line;
	std::size_t at = 0;
	while (at < text.size())
	{
		const std::size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
		const std::string_view word = text.substr(at, end - at);
		const bool line_end = end < text.size() && (text[end] == '\n' || text[end] == '\r');
		at = end + 1;
		if (word.empty())
			continue;
		// a control byte (a damaged file's, quoted in a report) is no
		// character a host can draw
		for (const char c : word)
			line.push_back((std::uint8_t(c) < 0x20 || c == '\x7f') ? '?' : c);
		// a line of its own ends in a stop, or is parted from the next by one
		if (line_end && std::string_view(".:;!?").find(line.back()) == std::string_view::npos)
			line.push_back(';');
		line.push_back(' ');
	}
	while (!line.empty() && (line.back() == ' ' || line.back() == ';'))
		line.pop_back();
	if (line.size() <= HOST_MESSAGE_ROOM)
		return line;
	// cut at a word (never inside a character), the cut said
	std::size_t cut = HOST_MESSAGE_ROOM - 3;
	const std::size_t space = line.rfind(' ', cut);
	if (space != std::string::npos && space > cut / 2)
		cut = space;
	while (cut > 0 && (std::uint8_t(line[cut]) & 0xc0) == 0x80)
		cut--;
	line.resize(cut);
	while (!line.empty() && std::string_view(" ;,:").find(line.back()) != std::string_view::npos)
		line.pop_back();
	return line + "...";
}

void host_message(const char *text)
{
	host_notes::add(host_screen_text(text ? text : ""));
}

void host_notice(const char *text)
{
	host_notice(text, text);
}

void host_notice(const char *text, const char *shown)
{
	host_log(RETRO_LOG_ERROR, "%s\n", text ? text : "");
	host_message(shown);
}
