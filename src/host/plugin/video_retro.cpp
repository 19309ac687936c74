/*
 * Turns the video options into one shared configuration, opens a window for each configured
 * screen, and draws each window's primitives in software into the frame buffer that
 * retro_get_fb_ptr() hands out. video_init fills video_config first and then builds the windows
 * from it. After that video_frame_update runs once a frame and updates the windows in
 * osd_window::s_window_list, and window_exit empties that list. Renderers hold their window
 * weakly, so each use locks it again and must cope with a window that is gone.
 */
#include "host/plugin/video_retro.h"

#include "host/plugin/host_globals.h"
#include "host/plugin/watchdog.h"
#include "host/services/osdcore.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/render/primitive.h"
#include "emu/render/software_renderer.h"
#include "util/options/option_table.h"

#include <climits>
#include <cstring>
#include <string>

osd_video_config video_config;
// Optional hook: while it is null, video_init gives its windows a null monitor.
std::shared_ptr<window_monitor> (*video_pick_monitor)(int screen) = nullptr;

namespace {

// Asks exists() first, so an option the table lacks yields the fallback.
int int_option(const core_options &options, const char *name, int fallback)
{
	return options.exists(name) ? options.int_value(name) : fallback;
}

// One decimal number at *text as "%d" reads it: blanks, a sign, digits.
// False when there is none or it does not fit.
bool read_int(const char *&text, int &value)
{
	const char *p = text;
	while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
		++p;
	bool negative = false;
	if (*p == '+' || *p == '-')
		negative = *p++ == '-';
	if (*p < '0' || *p > '9')
		return false;
	long long v = 0;
	while (*p >= '0' && *p <= '9')
	{
		v = v * 10 + (*p++ - '0');
		// One past INT_MAX is let through because the sign is applied later: "-2147483648" is
		// valid, while the same digits without the minus fail the range check below. Stopping here
		// also keeps v far from overflowing, however many digits follow.
		if (v > std::int64_t(INT_MAX) + 1)
			return false;
	}
	if (negative)
		v = -v;
	if (v < INT_MIN || v > INT_MAX)
		return false;
	// Both outputs are written only on success, so after a failure the caller's position and value
	// are as they were.
	value = int(v);
	text = p;
	return true;
}

} // namespace

void extract_video_config(const core_options &options, std::uint32_t debug_flags)
{
	// Starts from defaults, so nothing of an earlier configuration survives a second call.
	video_config = osd_video_config();
	video_config.windowed = int_option(options, "window", 0) != 0;
	video_config.prescale = int_option(options, "prescale", 1);
	video_config.numscreens = int_option(options, "numscreens", 1);
	// Comes after the "window" option is read, so that the debug flag wins over it.
	if (debug_flags & running_machine::DEBUG_FLAG_OSD_ENABLED)
		video_config.windowed = true;
	video_config.mode = 1;
	video_config.switchres = int_option(options, "switchres", 0) != 0;
	video_config.waitvsync = int_option(options, "waitvsync", 0) != 0;
	video_config.syncrefresh = int_option(options, "syncrefresh", 0) != 0;

	if (video_config.syncrefresh && !video_config.waitvsync)
	{
		osd_printf_warning("-syncrefresh specified without -waitvsync. Reverting to -nosyncrefresh\n");
		video_config.syncrefresh = false;
	}
	if (video_config.prescale < 1 || video_config.prescale > 3)
	{
		osd_printf_warning("Invalid prescale option, reverting to '1'\n");
		video_config.prescale = 1;
	}
	if (video_config.numscreens < 1 || video_config.numscreens > 4)
	{
		// The warning prints the rejected value, so it has to come before the reset to 1.
		osd_printf_warning("Invalid numscreens value %d; reverting to 1\n", video_config.numscreens);
		video_config.numscreens = 1;
	}
}

// "640x480x32@60" gives width 640, height 480, depth 32 and refresh 60. Fields the text does not
// supply keep what config held: "640x480@75" stops at the "@" with two numbers and leaves depth
// alone. A lone "640" still sets the width, but is reported as illegal.
void parse_resolution(const char *value, osd_window_config &config)
{
	if (!value)
		return;
	// "%dx%dx%d": as many numbers as are there, each behind an "x"
	const char *p = value;
	int numbers[3] = { 0, 0, 0 };
	int count = 0;
	while (count < 3 && read_int(p, numbers[count]))
	{
		++count;
		if (count == 3 || *p != 'x')
			break;
		++p;
	}
	if (count >= 1)
		config.width = numbers[0];
	if (count >= 2)
		config.height = numbers[1];
	if (count >= 3)
		config.depth = numbers[2];
	if (count < 2)
		osd_printf_error("Illegal resolution value = %s\n", value);

	// Searched from the start of the text, so a rate is taken even where the size before it was
	// bad.
	if (const char *at = std::strchr(value, '@'))
	{
		const char *rate = at + 1;
		int refresh;
		if (read_int(rate, refresh))
			config.refresh = refresh;
		else
			osd_printf_error("Illegal refresh rate in resolution value = %s\n", value);
	}
}

// The screen's own option, such as "resolution0", wins unless it is missing, null or "auto"; then
// the general "resolution" decides. The result is never null, so callers can compare it directly.
const char *resolution_option(const core_options &options, int index)
{
	const std::string name = "resolution" + std::to_string(index);
	const char *value = options.exists(name) ? options.value(name) : "auto";
	if (!value || !std::strcmp(value, "auto"))
		value = options.exists("resolution") ? options.value("resolution") : "auto";
	return value ? value : "auto";
}


std::unique_ptr<osd_renderer> osd_renderer::make_for_type(int mode, std::shared_ptr<osd_window> window, int extra_flags)
{
	(void)mode;
	(void)extra_flags;
	return std::make_unique<renderer_retro>(std::move(window));
}

// Throws rather than returning null. The returned pointer keeps the window alive for as long as
// the caller holds it.
std::shared_ptr<osd_window> osd_renderer::assert_window() const
{
	std::shared_ptr<osd_window> window = m_window.lock();
	if (!window)
		throw emu_fatalerror("osd_renderer::assert_window: Window weak_ptr is not available!");
	return window;
}

// Unlike draw, a missing window or target is no error here: it gives a null list, which draw
// accepts as nothing to draw.
render_primitive_list *renderer_retro::get_primitives()
{
	const std::shared_ptr<osd_window> window = try_getwindow();
	if (!window || !window->target())
		return nullptr;
	int w, h;
	window->get_size(w, h);
	const float aspect = window->pixel_aspect();
	// A pixel aspect of zero or less is replaced by square pixels.
	window->target()->set_bounds(w, h, aspect > 0.0f ? aspect : 1.0f);
	return window->target()->get_primitives();
}

int renderer_retro::draw(int update)
{
	(void)update;
	const std::shared_ptr<osd_window> window = assert_window();
	int w, h;
	window->get_size(w, h);
	std::uint32_t *const buffer = retro_get_fb_ptr();
	// Recorded before the checks below, so it is updated even when nothing is drawn.
	m_last_buffer = buffer;
	render_primitive_list *const list = window->primlist();
	if (!list || w <= 0 || h <= 0)
		return 0;
	list->lock();
	// The width is passed again as the row pitch: rows lie packed, and the buffer must hold at
	// least w * h 32-bit pixels.
	software_renderer<unsigned int, 0, 0, 0, 16, 8, 0, false, false>::draw_primitives(*list, buffer, std::uint32_t(w), std::uint32_t(h), std::uint32_t(w));
	list->unlock();
	return 0;
}

// Window and target coordinates are the same here. The outputs are written even for a point
// outside; only the return value tells, so at width 640 x = 639 is inside and 640 is not.
bool renderer_retro::xy_to_render_target(int x, int y, int *xt, int *yt)
{
	const std::shared_ptr<osd_window> window = assert_window();
	int w, h;
	window->get_size(w, h);
	*xt = x;
	*yt = y;
	return x >= 0 && x < w && y >= 0 && y < h;
}


bool video_init(running_machine &machine, const core_options &options, const std::function<bool()> &platform_window_init)
{
	// Must precede the hook and the loop: the hook may rely on video_config, and the loop takes
	// its screen count from it.
	extract_video_config(options, machine.debug_flags_value());
	if (platform_window_init && !platform_window_init())
		return false;
	for (int i = 0; i < video_config.numscreens; ++i)
	{
		osd_window_config config;
		const char *const value = resolution_option(options, i);
		if (std::strcmp(value, "auto"))
			parse_resolution(value, config);
		std::shared_ptr<window_monitor> monitor = video_pick_monitor ? video_pick_monitor(i) : nullptr;
		auto window = std::make_shared<retro_window_info>(&machine, i, std::move(monitor), config);
		// window_init returns true on failure, the opposite of this function.
		if (window->window_init())
			return false;
	}
	return true;
}

void window_exit()
{
	osd_printf_verbose("Enter window_exit\n");
	// Takes the front afresh each round because destroy() is expected to remove the window from
	// the list; if it did not, this loop would never end.
	while (!osd_window::s_window_list.empty())
		osd_window::s_window_list.front()->destroy();
	osd_printf_verbose("Leave window_exit\n");
}

void video_frame_update(running_machine *machine, bool skip, osd_watchdog *watchdog)
{
	// A request of 1 is consumed by setting -1, so one request schedules one reset. Without a
	// machine it stays pending.
	if (vorn_reset == 1 && machine)
	{
		machine->schedule_soft_reset();
		vorn_reset = -1;
	}
	// Fed before the skip test, so skipped frames count as progress too.
	if (watchdog)
		watchdog->reset();

	if (skip)
	{
		retro_frame_draw_enable(false);
	}
	else
	{
		retro_frame_draw_enable(true);
		// a copy: a window may leave the list while it updates
		const auto windows = osd_window::s_window_list;
		for (const auto &window : windows)
			window->update();
	}
	// Cleared on skipped and drawn frames alike.
	RLOOP = 0;
}

void video_window_keys(bool prescale_down, bool prescale_up, bool record)
{
	if (osd_window::s_window_list.empty())
		return;
	// The keys act on the first window only, and do nothing if it is not a retro_window_info.
	auto *const window = dynamic_cast<retro_window_info *>(osd_window::s_window_list.front().get());
	if (!window)
		return;
	if (prescale_down)
		window->modify_prescale(-1);
	if (prescale_up)
		window->modify_prescale(1);
	if (record && window->renderer())
		window->renderer()->record();
}
