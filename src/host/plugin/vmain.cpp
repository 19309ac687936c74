#include "host/plugin/vmain.h"

#include "emu/main.h"
#include "frontend/vorn.h"
#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"
#include "host/plugin/retro_osd.h"
#include "host/plugin/retro_output.h"
#include "host/services/modules.h"
#include "util/corestr.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using option_letters::H;
using option_letters::B;
using option_letters::S;

// The option set and the platform object over it: the object goes first,
// also when the library is unloaded without a tear-down.
struct start_state
{
	retro_options options;
	std::unique_ptr<retro_osd_interface> osd;

	~start_state() { osd.reset(); }
};

start_state *g_state = nullptr;

start_state &state()
{
	// built once, safely against concurrent first calls, kept for the process
	static start_state s_state;
	g_state = &s_state;
	return s_state;
}

} // anonymous namespace

const options_entry retro_options::s_option_entries[] =
{
	{ "inipath", "$HOME/.APP_NAME;.;ini", S, "path to ini files" },

	{ nullptr, nullptr, H, "SDL VIDEO OPTIONS" },
	{ "centerh", "1", B, "center horizontally within the view area" },
	{ "centerv", "1", B, "center vertically within the view area" },
	{ "scalemode;sm", "none", S, "Scale mode: none, hwblit, hwbest, yv12, yuy2, yv12x2, yuy2x2 (-video soft only)" },

	{ nullptr, nullptr, H, "SDL JOYSTICK MAPPING" },
	{ "joy_idx1", "auto", S, "name of joystick mapped to joystick #1" },
	{ "joy_idx2", "auto", S, "name of joystick mapped to joystick #2" },
	{ "joy_idx3", "auto", S, "name of joystick mapped to joystick #3" },
	{ "joy_idx4", "auto", S, "name of joystick mapped to joystick #4" },
	{ "joy_idx5", "auto", S, "name of joystick mapped to joystick #5" },
	{ "joy_idx6", "auto", S, "name of joystick mapped to joystick #6" },
	{ "joy_idx7", "auto", S, "name of joystick mapped to joystick #7" },
	{ "joy_idx8", "auto", S, "name of joystick mapped to joystick #8" },
	{ "sixaxis", "0", B, "Use special handling for PS3 Sixaxis controllers" },

	{ nullptr, nullptr, H, "SDL MOUSE MAPPING" },
	{ "mouse_index1", "auto", S, "name of mouse mapped to mouse #1" },
	{ "mouse_index2", "auto", S, "name of mouse mapped to mouse #2" },
	{ "mouse_index3", "auto", S, "name of mouse mapped to mouse #3" },
	{ "mouse_index4", "auto", S, "name of mouse mapped to mouse #4" },
	{ "mouse_index5", "auto", S, "name of mouse mapped to mouse #5" },
	{ "mouse_index6", "auto", S, "name of mouse mapped to mouse #6" },
	{ "mouse_index7", "auto", S, "name of mouse mapped to mouse #7" },
	{ "mouse_index8", "auto", S, "name of mouse mapped to mouse #8" },

	{ nullptr, nullptr, H, "SDL KEYBOARD MAPPING" },
	{ "keyb_idx1", "auto", S, "name of keyboard mapped to keyboard #1" },
	{ "keyb_idx2", "auto", S, "name of keyboard mapped to keyboard #2" },
	{ "keyb_idx3", "auto", S, "name of keyboard mapped to keyboard #3" },
	{ "keyb_idx4", "auto", S, "name of keyboard mapped to keyboard #4" },
	{ "keyb_idx5", "auto", S, "name of keyboard mapped to keyboard #5" },
	{ "keyb_idx6", "auto", S, "name of keyboard mapped to keyboard #6" },
	{ "keyb_idx7", "auto", S, "name of keyboard mapped to keyboard #7" },
	{ "keyb_idx8", "auto", S, "name of keyboard mapped to keyboard #8" },

	{ nullptr, nullptr, H, "SDL LOWLEVEL DRIVER OPTIONS" },
	{ "videodriver;vd", "auto", S, "sdl video driver to use ('x11', 'directfb', ... or 'auto' for SDL default" },
	{ "renderdriver;rd", "auto", S, "sdl render driver to use ('software', 'opengl', 'directfb' ... or 'auto' for SDL default" },
	{ "audiodriver;ad", "auto", S, "sdl audio driver to use ('alsa', 'arts', ... or 'auto' for SDL default" },

	{ nullptr, nullptr, core_options::option_type::INVALID, nullptr }
};

retro_options::retro_options()
{
	add_entries(s_option_entries);
	std::string ini_path("$HOME/.APP_NAME;.;ini");
	strreplace(ini_path, "APP_NAME", emulator_info::get_appname_lower());
	set_default_value("inipath", std::move(ini_path));
}

retro_osd_interface *retro_global_osd = nullptr;

retro_options &retro_global_options()
{
	return state().options;
}

void retro_release_osd()
{
	retro_global_osd = nullptr;
	if (g_state)
		g_state->osd.reset();
}

namespace {

// The machine's exit writes its mounted images into the image options at a
// priority no command line can override; a new start names its own discs.
void forget_mounted_images(emu_options &options)
{
	for (auto const &entry : options.entries())
	{
		if (!options.find_image_option(entry->name()))
			continue;
		options.image_option(entry->name()).specify("", false);
		entry->set_priority(0);
	}
}

} // anonymous namespace

int vmain(int argc, char *argv[])
{
	std::vector<std::string> args(argv, argv + argc);
	retro_options &options = retro_global_options();

	std::setvbuf(stdout, nullptr, _IONBF, 0);
	std::setvbuf(stderr, nullptr, _IONBF, 0);

	diagnostics_module::get_instance()->init_crash_diagnostics();

	// nothing of an earlier start may live on with an old platform object
	if (vorn_machine_manager::instance())
		retro_finish();
	retro_release_osd();
	forget_mounted_images(options);

	state().osd = std::make_unique<retro_osd_interface>(options);
	retro_osd_interface &osd = *state().osd;
	retro_global_osd = &osd;

	retro_output handler;
	osd_output::push(&handler);
	osd.register_options();
	int const result = emulator_info::start_frontend(options, osd, args);
	osd_output::pop(&handler);
	// a start that stopped has no frame to show one line after another: one
	// line says what stopped it and what it met
	if (result != 0)
		host_notes::flush(true);
	return result;
}

void retro_frame_step()
{
	RLOOP = 1;
	retro_restart restarted = retro_restart::none;
	const std::string failure = retro_main_loop(&restarted);
	if (failure.empty())
	{
		// a system started anew runs at the option's speed, as a content
		// start does; a power-on keeps the speed the session set
		if (restarted == retro_restart::system_start)
			update_runtime_variables();
		return;
	}
	// a failed restart stops the frames and says why
	host_notice(failure.c_str());
	retro_pause = -1;
}
