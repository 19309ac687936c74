/*
 * Turns a machine's screen into the frame size, aspect and refresh rate the host is told about,
 * and drives the drawing of each frame. window_init() joins the shared window list, gets a target
 * and a renderer, and publishes the first geometry. update() then compares the target with the
 * last known values, raises NEWGAME_FROM_OSD or a geometry change when they differ, and draws. The
 * published values are globals shared with the rest of the host layer.
 */
#include "host/plugin/window.h"

#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"
#include "host/plugin/video_retro.h"
#include "host/services/osdcore.h"

#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "emu/render/primitive.h"
#include "emu/uimain.h"
#include "emu/video/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

window_target_factory window_targets;
void (*window_release_keys)() = nullptr;
std::vector<std::shared_ptr<osd_window>> osd_window::s_window_list;

namespace {

// set after the first mode change of the resolution-switching path
bool first_time = false;

// Turns away NaN, infinities, zero and negative values, so view_aspect_of() can divide by what
// passes.
bool usable_aspect(float aspect)
{
	return std::isfinite(aspect) && aspect > 0.0f;
}

// the target's view aspect, turned when the target swaps its axes; 0 when
// the view has none
float view_aspect_of(window_target &target)
{
	float aspect = target.view_aspect();
	if (!usable_aspect(aspect))
		return 0.0f;
	// A 4:3 view, about 1.333, becomes 0.75 when its axes are swapped.
	if (target.orientation() & ORIENTATION_SWAP_XY)
		aspect = 1.0f / aspect;
	return aspect;
}

// the frame buffer takes at most its own size; 0 or less is refused there
bool set_clamped_frame_size(std::int32_t width, std::int32_t height)
{
	return set_frame_size(std::min<long>(width, FB_MAX_WIDTH), std::min<long>(height, FB_MAX_HEIGHT));
}

// What the target asks for, whichever renderer draws: a switch back from the
// alternate one takes it at once, and the host's maximum covers it.
void note_target(std::int32_t width, std::int32_t height, float aspect)
{
	const long w = std::min<long>(width, FB_MAX_WIDTH), h = std::min<long>(height, FB_MAX_HEIGHT);
	// Width and height are taken as a pair or not at all. The aspect is judged separately, and an
	// unusable one keeps the earlier value.
	if (frame_size_fits(w, h))
	{
		target_width = int(w);
		target_height = int(h);
	}
	if (usable_aspect(aspect))
		target_aspect = aspect;
}

} // namespace

bool first_screen_rate(running_machine &machine, float &rate)
{
	for (device_t &device : device_enumerator(machine.root_device()))
	{
		auto *const screen = dynamic_cast<screen_device *>(&device);
		if (!screen)
			continue;
		// before the screen has started its frame period is the default one;
		// its configured refresh is what the host will see
		const attoseconds_t period = screen->started() ? screen->frame_attoseconds() : screen->refresh_attoseconds();
		// The first screen decides even when its period is unusable. On false, rate is left
		// untouched, so window_init() can pass retro_fps itself and keep the old rate.
		if (period <= 0)
			return false;
		// A period of 20,000,000,000,000,000 attoseconds gives 50 Hz.
		rate = float(1e18 / double(period));
		return true;
	}
	return false;
}

void window_popup(running_machine *machine, int seconds, const char *text)
{
	if (machine && machine->has_ui())
		machine->ui().popup_time_string(seconds, text);
}


osd_window::osd_window(running_machine *machine, int index, std::shared_ptr<window_monitor> monitor, const osd_window_config &config) :
	m_win_config(config),
	m_index(index),
	m_machine(machine),
	m_monitor(std::move(monitor))
{
}

// Defined here, where osd_renderer is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to delete it.
osd_window::~osd_window() = default;

float osd_window::pixel_aspect() const
{
	if (!m_monitor || m_monitor->width() <= 0 || m_monitor->height() <= 0)
		return 0.0f;
	// A 4:3 monitor of 1280x1024 gives 1.333 / 1.25, about 1.067. The 0 returned above fails
	// usable_aspect(), so update() then keeps its aspect.
	return m_monitor->aspect() / (float(m_monitor->width()) / float(m_monitor->height()));
}

void osd_window::set_renderer(std::unique_ptr<osd_renderer> &&renderer)
{
	m_renderer = std::move(renderer);
}

void osd_window::create_target()
{
	// Needs a window already owned by a shared_ptr, so it cannot run from a constructor. The
	// window joins the list before the early returns, so it is listed even without a target.
	s_window_list.push_back(shared_from_this());
	if (!m_machine || !window_targets.alloc)
		return;
	m_target = window_targets.alloc(*m_machine);
	if (!m_target)
		return;

	std::string view = "auto";
	if (window_targets.view_option)
	{
		const std::string indexed = "view" + std::to_string(m_index);
		const char *const own = window_targets.view_option(*m_machine, indexed.c_str());
		const char *const common = window_targets.view_option(*m_machine, "view");
		const std::string own_view = own ? own : "";
		const std::string common_view = common ? common : "";
		view = own_view;
		// The window's own view wins unless it is empty or "auto" and the common one names a view:
		// "view0" as "auto" with "view" as "cocktail" selects "cocktail".
		if ((own_view.empty() || own_view == "auto") && !common_view.empty() && common_view != "auto")
			view = common_view;
	}
	m_target->select_view(view.c_str(), m_index, video_config.numscreens);
}

void osd_window::destroy()
{
	// Keeps the window alive to the end of this method, since the list may hold its last other
	// reference.
	const std::shared_ptr<osd_window> self = shared_from_this();
	auto &list = s_window_list;
	list.erase(std::remove(list.begin(), list.end(), self), list.end());
	complete_destroy();
	m_target.reset();
	m_primlist = nullptr;
}


retro_window_info::retro_window_info(running_machine *machine, int index, std::shared_ptr<window_monitor> monitor, const osd_window_config &config) :
	osd_window(machine, index, std::move(monitor), config),
	m_rendered_event(false, true),
	m_fullscreen(!video_config.windowed)
{
	m_prescale = video_config.prescale;
}

int retro_window_info::complete_create()
{
	osd_printf_verbose("Enter sdl_info::create\n");
	if (monitor())
		monitor()->refresh();
	return renderer() ? renderer()->create() : 1;
}

int retro_window_info::window_init()
{
	create_target();
	set_renderer(nullptr);
	// The renderer keeps only a weak reference to the window that owns it, so the two do not keep
	// each other alive.
	set_renderer(osd_renderer::make_for_type(video_config.mode, shared_from_this()));
	const int result = complete_create();

	const float old_fps = retro_fps;
	if (machine())
		first_screen_rate(*machine(), retro_fps);

	// without a target the frame buffer keeps its size, but a new rate is
	// still announced, whichever renderer draws
	if (target())
	{
		const float aspect = view_aspect_of(*target());
		std::int32_t w = 0, h = 0;
		target()->compute_minimum_size(w, h);
		note_target(w, h, aspect);
		if (!alternate_renderer)
		{
			if (usable_aspect(aspect))
				retro_aspect = aspect;
			set_clamped_frame_size(w, h);
		}
	}
	// A changed rate needs the full announcement; otherwise a geometry change is enough.
	if (retro_fps != old_fps)
		NEWGAME_FROM_OSD = 1;
	else if (!alternate_renderer || outgrows_host())
		raise_geometry_change();

	if (result != 0)
	{
		destroy();
		return 1;
	}
	return 0;
}

void retro_window_info::get_size(int &width, int &height)
{
	width = fb_width;
	height = fb_height;
}

// Leaves the target, the renderer and the list entry alone, which lets modify_prescale() call it
// on a window that stays open.
void retro_window_info::complete_destroy()
{
	show_pointer();
	release_pointer();
	if (window_release_keys)
		window_release_keys();
}

void retro_window_info::update()
{
	float rate = retro_fps;
	if (machine() && first_screen_rate(*machine(), rate) && rate != retro_fps)
	{
		retro_fps = rate;
		NEWGAME_FROM_OSD = 1;
	}

	if (!target())
		return;

	const float aspect = view_aspect_of(*target());
	if (!alternate_renderer && usable_aspect(aspect))
		view_aspect = aspect;

	// a method changed back to this one takes the target's size at once
	std::int32_t w = 0, h = 0;
	target()->compute_minimum_size(w, h);
	note_target(w, h, aspect);
	// view_aspect was refreshed just above, so a view that changes shape at the same size still
	// gets in here.
	if (w != m_last_width || h != m_last_height || retro_aspect != view_aspect || (video_changed && !alternate_renderer))
	{
		m_last_width = w;
		m_last_height = h;
		if (!alternate_renderer && set_clamped_frame_size(w, h))
		{
			if (usable_aspect(aspect))
				retro_aspect = view_aspect = aspect;
			if (monitor())
				monitor()->refresh();
			raise_geometry_change();
			// Cleared only once the size was accepted, so a refused change of method is tried
			// again on the next update.
			video_changed = false;
		}
		else if (alternate_renderer && outgrows_host())
			NEWGAME_FROM_OSD = 1;

		if (m_fullscreen && video_config.switchres)
		{
			const int scale = std::max(m_prescale, 1);
			// Multiplied in 64 bits so the scale cannot overflow, and clamped to the buffer's
			// limits below. 320x240 at prescale 2 asks for 640x480.
			const std::int64_t mode_w = std::int64_t(w) * scale, mode_h = std::int64_t(h) * scale;
			osd_printf_verbose("**********************%4dx%4d@%2d -> %f\n", int(mode_w), int(mode_h), 0, 0.0);
			osd_printf_verbose("resize-it %f\n", monitor() ? double(monitor()->aspect()) : 0.0);
			// Skipped only when the buffer already has this size and a mode change was made
			// before, so the first one goes through even at a matching size.
			if (!(mode_w == fb_width && mode_h == fb_height && first_time))
			{
				if (set_frame_size(long(std::min<std::int64_t>(mode_w, FB_MAX_WIDTH)), long(std::min<std::int64_t>(mode_h, FB_MAX_HEIGHT))))
				{
					first_time = true;
					NEWGAME_FROM_OSD = 1;
					if (usable_aspect(pixel_aspect()))
						retro_aspect = pixel_aspect();
				}
			}
		}
	}

	const osd_ticks_t timeout = (video_config.waitvsync && video_config.syncrefresh) ? osd_ticks_per_second() : 0;
	// The time-out is one second with both sync options on, otherwise 0, which only polls. The
	// event starts out set, and each pass that gets through sets it again below, even with nothing
	// to draw, so the next update can draw.
	if (!m_rendered_event.wait(timeout))
		return;

	m_primlist = renderer() ? renderer()->get_primitives() : nullptr;
	if (m_primlist)
		renderer()->draw(0);
	m_rendered_event.set();
}

void retro_window_info::modify_prescale(int dir)
{
	int new_prescale = m_prescale;
	// Steps by one within 1 to 3; at either end the value stays and no message is shown.
	if (dir < 0 && m_prescale >= 2)
		new_prescale = m_prescale - 1;
	else if (dir > 0 && m_prescale <= 2)
		new_prescale = m_prescale + 1;
	if (dir == 0 || new_prescale == m_prescale)
		return;

	if (m_fullscreen && video_config.switchres)
	{
		complete_destroy();
		m_prescale = new_prescale;
		complete_create();
	}
	else
	{
		osd_printf_verbose("notify\n");
		m_prescale = new_prescale;
	}
	const std::string text = "Prescale " + std::to_string(m_prescale);
	window_popup(machine(), 1, text.c_str());
}

bool retro_window_info::xy_to_render_target(int x, int y, int *xt, int *yt)
{
	return renderer() && renderer()->xy_to_render_target(x, y, xt, yt);
}

void osd_set_aggressive_input_focus(bool aggressive_focus)
{
	(void)aggressive_focus;
}
