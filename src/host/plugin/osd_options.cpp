/*
 * Defines the platform layer's options as one constant table of name, default, type and help text,
 * and loads that table into option sets. An osd_options gets the rows when it is built;
 * osd_setup_osd_specific_emu_options gives the same rows to a set built elsewhere. Both paths read
 * one table, so a row added or changed here reaches both, and the platform object then finds the
 * values by these names. The per-window rows count from 0: three screens use screen0, screen1 and
 * screen2, and the four sets match the upper bound 4 in the numscreens row.
 */
#include "host/plugin/osd_options.h"

namespace {

using option_letters::H;
using option_letters::C;
using option_letters::B;
using option_letters::I;
using option_letters::F;
using option_letters::S;

} // anonymous namespace

// Rows of type H have no name or default and carry a section heading. The last row has no name
// either, so its INVALID type is what sets it apart as the end; add_entries gets no count, so new
// rows go before it. Defaults are text whatever the type. Help texts ending in ": " are left open
// for osd_common_t::update_option, which appends names: with the two names a and b, "sound output
// method: " ends in "a or b". Renaming a provider row also breaks its lookup:
// select_module_options gives the first module when the option is missing, whatever the user
// chose.
const options_entry osd_options::s_option_entries[] =
{
	{ nullptr, nullptr, H, "OSD KEYBOARD MAPPING OPTIONS" },
	{ "uimodekey", "SCRLOCK", S, "key to enable/disable VORN controls when emulated system has keyboard inputs" },

	{ nullptr, nullptr, H, "OSD FONT OPTIONS" },
	{ "uifontprovider", "auto", S, "provider for UI font: " },

	{ nullptr, nullptr, H, "OSD OUTPUT OPTIONS" },
	{ "output", "auto", S, "provider for output notifications: " },

	{ nullptr, nullptr, H, "OSD INPUT OPTIONS" },
	{ "keyboardprovider", "auto", S, "provider for keyboard input: " },
	{ "mouseprovider", "auto", S, "provider for mouse input: " },
	{ "lightgunprovider", "auto", S, "provider for lightgun input: " },
	{ "joystickprovider", "auto", S, "provider for joystick input: " },

	{ nullptr, nullptr, H, "OSD CLI OPTIONS" },
	{ "listmidi;mlist", "0", C, "list available MIDI I/O devices" },
	{ "listnetwork;nlist", "0", C, "list available network adapters" },

	{ nullptr, nullptr, H, "OSD DEBUGGING OPTIONS" },
	{ "debugger", "auto", S, "debugger used: " },
	{ "debugger_port", "23946", I, "port to use for gdbstub debugger" },
	{ "debugger_font;dfont", "auto", S, "font to use for debugger views" },
	{ "debugger_font_size;dfontsize", "0", F, "font size to use for debugger views" },
	{ "watchdog;wdog", "0", I, "force the program to terminate if no updates within specified number of seconds" },

	{ nullptr, nullptr, H, "OSD PERFORMANCE OPTIONS" },
	{ "numprocessors;np", "auto", S, "number of processors; this overrides the number the system reports" },
	{ "bench", "0", I, "benchmark for the given number of emulated seconds; implies -video none -sound none -nothrottle" },

	{ nullptr, nullptr, H, "OSD VIDEO OPTIONS" },
	{ "video", "auto", S, "video output method: " },
	{ "numscreens(1-4)", "1", I, "number of output screens/windows to create; usually, you want just one" },
	{ "window;w", "0", B, "enable window mode; otherwise, full screen mode is assumed" },
	{ "maximize;max", "1", B, "default to maximized windows" },
	{ "waitvsync;vs", "0", B, "enable waiting for the start of VBLANK before flipping screens (reduces tearing effects)" },
	{ "syncrefresh;srf", "0", B, "enable using the start of VBLANK for throttling instead of the game time" },
	{ "monitorprovider", "auto", S, "monitor discovery method: " },

	{ nullptr, nullptr, H, "OSD PER-WINDOW VIDEO OPTIONS" },
	{ "screen", "auto", S, "explicit name of the first screen; 'auto' here will try to make a best guess" },
	{ "aspect;screen_aspect", "auto", S, "aspect ratio for all screens; 'auto' here will try to make a best guess" },
	{ "resolution;r", "auto", S, "preferred resolution for all screens; format is <width>x<height>[@<refreshrate>] or 'auto'" },
	{ "view", "auto", S, "preferred view for all screens" },

	{ "screen0", "auto", S, "explicit name of the first screen; 'auto' here will try to make a best guess" },
	{ "aspect0", "auto", S, "aspect ratio of the first screen; 'auto' here will try to make a best guess" },
	{ "resolution0;r0", "auto", S, "preferred resolution of the first screen; format is <width>x<height>[@<refreshrate>] or 'auto'" },
	{ "view0", "auto", S, "preferred view for the first screen" },

	{ "screen1", "auto", S, "explicit name of the second screen; 'auto' here will try to make a best guess" },
	{ "aspect1", "auto", S, "aspect ratio of the second screen; 'auto' here will try to make a best guess" },
	{ "resolution1;r1", "auto", S, "preferred resolution of the second screen; format is <width>x<height>[@<refreshrate>] or 'auto'" },
	{ "view1", "auto", S, "preferred view for the second screen" },

	{ "screen2", "auto", S, "explicit name of the third screen; 'auto' here will try to make a best guess" },
	{ "aspect2", "auto", S, "aspect ratio of the third screen; 'auto' here will try to make a best guess" },
	{ "resolution2;r2", "auto", S, "preferred resolution of the third screen; format is <width>x<height>[@<refreshrate>] or 'auto'" },
	{ "view2", "auto", S, "preferred view for the third screen" },

	{ "screen3", "auto", S, "explicit name of the fourth screen; 'auto' here will try to make a best guess" },
	{ "aspect3", "auto", S, "aspect ratio of the fourth screen; 'auto' here will try to make a best guess" },
	{ "resolution3;r3", "auto", S, "preferred resolution of the fourth screen; format is <width>x<height>[@<refreshrate>] or 'auto'" },
	{ "view3", "auto", S, "preferred view for the fourth screen" },

	{ nullptr, nullptr, H, "OSD FULL SCREEN OPTIONS" },
	{ "switchres", "0", B, "enable resolution switching" },

	{ nullptr, nullptr, H, "OSD ACCELERATED VIDEO OPTIONS" },
	{ "filter;glfilter;flt", "1", B, "use bilinear filtering when scaling emulated video" },
	{ "prescale(1-8)", "1", I, "scale emulated video by this factor before applying filters/shaders" },

	{ nullptr, nullptr, H, "OSD SOUND OPTIONS" },
	{ "sound", "auto", S, "sound output method: " },
	{ "audio_latency(0-5)", "2", I, "set audio latency (increase to reduce glitches, decrease for responsiveness)" },

	{ nullptr, nullptr, core_options::option_type::INVALID, nullptr }
};

// The emu_options base is complete before this body runs, so the emulator's own rows come first
// and the platform rows are added to them.
osd_options::osd_options()
{
	add_entries(s_option_entries);
}

// Meant for a set that is a plain emu_options, since an osd_options already got these rows in its
// constructor. The set is changed in place; osd_common_t forwards its
// setup_osd_specific_emu_options here.
void osd_setup_osd_specific_emu_options(emu_options &opts)
{
	opts.add_entries(osd_options::s_option_entries);
}
