// The host's run call: exactly one emulated frame per call. It lets the
// host switch the picture off, re-reads changed options, announces a new
// geometry or timing that the window asked for, runs the frame and hands
// the picture over. Before any start it attempts one.
#include "host/plugin/argv.h"
#include "host/plugin/content.h"
#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"
#include "host/plugin/input_retro.h"
#include "host/plugin/retro_output.h"
#include "host/plugin/watchdog.h"

#include "emu/machine/machine.h"
#include "emu/video/video.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

// Stops all later frames and tells the user why.
void frame_failed(const char *what)
{
	retro_pause = -1;
	host_notice((std::string("Emulation stopped: ") + (what ? what : "")).c_str());
}

// Runs one frame; true when it returned normally.
bool run_frame_body()
{
	if (!retro_frame_body)
		return true;
	try
	{
		retro_frame_body();
		return true;
	}
	catch (const std::exception &e)
	{
		frame_failed(e.what());
	}
	catch (...)
	{
		frame_failed("unknown exception");
	}
	return false;
}

bool same_geometry(const retro_game_geometry &a, const retro_game_geometry &b)
{
	return a.base_width == b.base_width && a.base_height == b.base_height && a.aspect_ratio == b.aspect_ratio;
}

// A host resets its video and sound, and starts its recording again, at
// every announcement: only a new size, aspect or timing is sent.
void announce_geometry()
{
	retro_game_geometry geometry{};
	geometry.base_width = unsigned(fb_width);
	geometry.base_height = unsigned(fb_height);
	geometry.aspect_ratio = retro_aspect;
	if (host_told.known && same_geometry(geometry, host_told.info.geometry))
		return;
	if (environ_cb)
		environ_cb(RETRO_ENVIRONMENT_SET_GEOMETRY, &geometry);
	host_log(RETRO_LOG_INFO, "w:%d h:%d a:%f\n", fb_width, fb_height, double(retro_aspect));
	host_told.info.geometry.base_width = geometry.base_width;
	host_told.info.geometry.base_height = geometry.base_height;
	host_told.info.geometry.aspect_ratio = geometry.aspect_ratio;
}

// the options are read again by the information itself
void announce_av_info()
{
	retro_system_av_info info{};
	fill_system_av_info(info);
	const retro_system_av_info &told = host_told.info;
	if (host_told.known && same_geometry(info.geometry, told.geometry) && info.geometry.max_width == told.geometry.max_width
			&& info.geometry.max_height == told.geometry.max_height && info.timing.fps == told.timing.fps
			&& info.timing.sample_rate == told.timing.sample_rate)
		return;
	if (environ_cb)
		environ_cb(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO, &info);
	host_log(RETRO_LOG_INFO, "ChangeAV: w:%d h:%d ra:%f.\n", info.geometry.base_width, info.geometry.base_height,
			double(info.geometry.aspect_ratio));
	host_told.known = true;
	host_told.info = info;
}

// Before any start: start the front end now, with the content path if any.
void fall_back_start()
{
	vfirst = true;
	const int result = vmain2(1, RPATH);
	host_log(RETRO_LOG_INFO, "RES:%d\n", result);
	if (result != 0)
		retro_pause = -1;
	retro_load_ok = result == 0;
	host_log(RETRO_LOG_INFO, "MAIN FIRST\n");
	update_runtime_variables();
}

void run_call()
{
	const std::uint32_t polls_before = host_poll_count;

	// a watchdog time-out is turned into a stopped emulation here, on the
	// host's thread
	if (watchdog_take_expiry())
		frame_failed("Terminating due to watchdog timeout");

	running_machine *const machine = disk_control::current_machine();
	if (machine && machine->has_video())
	{
		int enable = 0;
		if (environ_cb && environ_cb(RETRO_ENVIRONMENT_GET_AUDIO_VIDEO_ENABLE, &enable) && !(enable & 1))
			machine->video().set_skip_this_frame(true);
	}

	bool updated = false;
	if (environ_cb && environ_cb(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated)
	{
		check_variables();
		update_moved_runtime_variables();
	}

	bool drawn = false;
	const bool starting = !vfirst;
	if (starting)
	{
		// not after a refused load: that start stopped
		if (retro_pause == 0)
			fall_back_start();
	}
	else
	{
		if (NEWGAME_FROM_OSD == 2)
		{
			announce_geometry();
			NEWGAME_FROM_OSD = 0;
		}
		else if (NEWGAME_FROM_OSD == 1)
		{
			announce_av_info();
			NEWGAME_FROM_OSD = 0;
		}

		if (retro_pause == 0)
		{
			draw_this_frame = false;
			drawn = run_frame_body() && draw_this_frame;
		}
	}

	// the host must be polled in every run call: the frame polls, a call
	// that ran none polls here
	if (host_poll_count == polls_before)
		process_events_buf();

	// a line for the host's screen goes out once the one before had its time
	host_notes::frame();

	// the start's call hands no picture
	if (!starting)
	{
		// a frame that outgrew the maximum the host was told (the window
		// asked for it while the frame ran) is announced before it is
		// handed over: a host sizes its buffers by that maximum
		if (fb_width > max_width || fb_height > max_height)
		{
			announce_av_info();
			NEWGAME_FROM_OSD = 0;
		}
		RLOOP = 1;
		hand_over_picture(drawn);
	}
}

} // namespace

extern "C" RETRO_API void RETRO_CALLCONV retro_run(void)
{
	host_guard("retro_run", [] { run_call(); });
}
