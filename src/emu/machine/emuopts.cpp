// The emulator's option table and the values it caches.
#include "emu/machine/emuopts.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/fileio.h"
#include "emu/media/image_interface.h"
#include "emu/media/slot_interface.h"
#include "emu/media/softlist_dev.h"
#include "util/corestr.h"
#include "util/files/core_file.h"
#include "util/text/strformat.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

using option_letters::H;
using option_letters::B;
using option_letters::I;
using option_letters::F;
using option_letters::S;

// "<UNADORNED0>": reads as the selected system, setting it selects one
class system_name_option_entry : public core_options::entry
{
public:
	// The entry keeps no value of its own. Reading and setting both go to the host, so the table
	// cannot disagree with the selected system; with none selected it reads as an empty string,
	// not null.
	explicit system_name_option_entry(emu_options &host) : entry(core_options::s_option_unadorned[0]), m_host(host) {}
	const char *value() const noexcept override { return m_host.system_name(); }
	void revert(int, int) override {} // a revert never deselects the system

protected:
	// An unknown name makes this throw options_error_exception, and the system selected before
	// stays.
	void internal_set_value(std::string &&newvalue) override { m_host.set_system_name(std::move(newvalue)); }

private:
	emu_options &m_host;
};

// "<UNADORNED1>": setting it applies a software name to the system
class software_name_option_entry : public core_options::entry
{
public:
	explicit software_name_option_entry(emu_options &host) : entry(core_options::s_option_unadorned[1]), m_host(host) {}
	void revert(int, int) override {}

protected:
	// With the full option set a name that is not empty needs a selected system, so the system
	// argument has to be applied before this one.
	void internal_set_value(std::string &&newvalue) override { m_host.set_software(std::move(newvalue)); }

private:
	emu_options &m_host;
};

// an image device's entry, named after the device
class image_option_entry : public core_options::entry
{
public:
	// The entry refers to an option that lives in m_image_options. It must leave the table before
	// that option is erased, which is the order add_and_remove_image_options() keeps.
	image_option_entry(std::vector<std::string> &&names, ::image_option &option) : entry(std::move(names)), m_option(option) {}
	const char *value() const noexcept override { return m_option.value().c_str(); }
	void revert(int, int) override {}

protected:
	// A value set through the table does not peg the priority; set_software() is the caller that
	// does.
	void internal_set_value(std::string &&newvalue) override { m_option.specify(newvalue, false); }

private:
	::image_option &m_option;
};

// a slot's entry: none until the slot is specified
class slot_option_entry : public core_options::entry
{
public:
	slot_option_entry(const char *name, ::slot_option &option) : entry(name), m_option(option) {}
	// Null tells an unspecified slot from one specified as empty. The text may be put together
	// from card and BIOS, so it is kept in a member to give the returned pointer something that
	// outlives the call.
	const char *value() const noexcept override
	{
		if (!m_option.specified())
			return nullptr;
		m_shown = m_option.specified_value();
		return m_shown.c_str();
	}
	void revert(int, int) override {}

protected:
	// The text may carry a ",bios=" part, which specify() splits off, so what value() shows can be
	// set again unchanged.
	void internal_set_value(std::string &&newvalue) override { m_option.specify(std::move(newvalue), false); }

private:
	::slot_option &m_option;
	mutable std::string m_shown; // stays valid until the next value()
};

// the exit code of a software name the system has no list for
constexpr int EXIT_INVALID_CONFIG = 3;

// a value set through a software name outranks ini files and the command line
constexpr int PRIORITY_PEGGED = 255;

} // anonymous namespace

// The two argument names without a leading dash are read from the base
// table here, at load time; it is constant-initialised, so it is ready.
const options_entry emu_options::s_option_entries[] =
{
	{ core_options::s_option_unadorned[0], nullptr, S, nullptr },
	{ core_options::s_option_unadorned[1], nullptr, S, nullptr },
	{ "cdi_video_standard", "pal", S, "Revu-Z television standard (pal or ntsc)" },

	{ nullptr, nullptr, H, "CORE CONFIGURATION OPTIONS" },
	{ "readconfig;rc", "1", B, "enable loading of configuration files" },
	{ "writeconfig;wc", "0", B, "write configuration to (driver).ini on exit" },

	{ nullptr, nullptr, H, "CORE SEARCH PATH OPTIONS" },
	{ "homepath", "system/vorn", S, "path to home directory (read/write) location" },
	{ "rompath;rp;biospath;bp", "content/vorn", S, "path to ROMsets and hard disk images" },
	{ "hashpath;hash_directory;hash", "system/vorn/hash", S, "path to hash files" },
	{ "samplepath;sp", "system/vorn/samples", S, "path to samplesets" },
	{ "artpath", "system/vorn/artwork", S, "path to artwork files" },
	{ "ctrlrpath", "system/vorn/ctrlr", S, "path to controller definitions" },
	{ "inipath", "system/vorn/ini;system/vorn/ini/presets", S, "path to ini files" },
	{ "fontpath", "system/vorn/", S, "path to font files" },
	{ "cheatpath", "system/vorn/cheat", S, "path to cheat files" },
	{ "crosshairpath", "system/vorn/crosshair", S, "path to crosshair files" },
	{ "pluginspath", "system/vorn/plugins", S, "path to plugin files" },
	{ "languagepath", "system/vorn/language", S, "path to UI translation files" },
	{ "swpath", "system/vorn/software", S, "path to loose software" },

	{ nullptr, nullptr, H, "CORE OUTPUT DIRECTORY OPTIONS" },
	{ "cfg_directory", "states/vorn/cfg", S, "directory to save configurations" },
	{ "nvram_directory", "states/vorn/nvram", S, "directory to save NVRAM contents" },
	{ "input_directory", "states/vorn/inp", S, "directory to save input device logs" },
	{ "state_directory", "states/vorn/sta", S, "directory to save states" },
	{ "snapshot_directory", "screenshots/vorn", S, "directory to save/load screenshots" },
	{ "diff_directory", "system/vorn/diff", S, "directory to save hard drive image difference files" },
	{ "comment_directory", "system/vorn/comments", S, "directory to save debugger comments" },
	{ "share_directory", "system/vorn/share", S, "directory to share with emulated machines" },
	{ "ui_path", "", S, "path to UI files (favourites, system lists, filters); when given, it wins over ui.ini" },

	{ nullptr, nullptr, H, "CORE STATE/PLAYBACK OPTIONS" },
	{ "state", nullptr, S, "saved state to load" },
	{ "autosave", "0", B, "automatically restore state on start and save on exit for supported systems" },
	{ "rewind", "0", B, "enable rewind savestates" },
	{ "rewind_capacity(1-2048)", "100", I, "rewind buffer size in megabytes" },
	{ "playback;pb", nullptr, S, "playback an input file" },
	{ "record;rec", nullptr, S, "record an input file" },
	{ "exit_after_playback", "0", B, "close the program at the end of playback" },
	{ "mngwrite", nullptr, S, "optional filename to write a MNG movie of the current session" },
	{ "aviwrite", nullptr, S, "optional filename to write an AVI movie of the current session" },
	{ "wavwrite", nullptr, S, "optional filename to write a WAV file of the current session" },
	{ "snapname", "%g/%i", S, "override of the default snapshot/movie naming; %g == gamename, %i == index" },
	{ "snapsize", "auto", S, "specify snapshot/movie resolution (<width>x<height>) or 'auto' to use minimal size" },
	{ "snapview", "auto", S, "snapshot/movie view - 'auto' for default, or 'native' for per-screen pixel-aspect views" },
	{ "snapbilinear", "1", B, "specify if the snapshot/movie should have bilinear filtering applied" },
	{ "statename", "%g", S, "override of the default state subfolder naming; %g == gamename" },
	{ "burnin", "0", B, "create burn-in snapshots for each screen" },

	{ nullptr, nullptr, H, "CORE PERFORMANCE OPTIONS" },
	{ "autoframeskip;afs", "0", B, "enable automatic frameskip adjustment to maintain emulation speed" },
	{ "frameskip;fs(0-10)", "0", I, "set frameskip to fixed value, 0-10 (upper limit with autoframeskip)" },
	{ "seconds_to_run;str", "0", I, "number of emulated seconds to run before automatically exiting" },
	{ "throttle", "1", B, "throttle emulation to keep system running in sync with real time" },
	{ "sleep", "1", B, "enable sleeping, which gives time back to other applications when idle" },
	{ "speed(0.01-100)", "1.0", F, "controls the speed of gameplay, relative to realtime; smaller numbers are slower" },
	{ "refreshspeed;rs", "0", B, "automatically adjust emulation speed to keep the emulated refresh rate slower than the host screen" },
	{ "lowlatency;lolat", "0", B, "draws new frame before throttling to reduce input latency" },

	{ nullptr, nullptr, H, "CORE RENDER OPTIONS" },
	{ "keepaspect;ka", "1", B, "maintain aspect ratio when scaling to fill output screen/window" },
	{ "unevenstretch;ues", "1", B, "allow non-integer ratios when scaling to fill output screen/window horizontally or vertically" },
	{ "unevenstretchx;uesx", "0", B, "allow non-integer ratios when scaling to fill output screen/window horizontally" },
	{ "unevenstretchy;uesy", "0", B, "allow non-integer ratios when scaling to fill output screen/window vertically" },
	{ "autostretchxy;asxy", "0", B, "automatically apply -unevenstretchx/y based on source native orientation" },
	{ "intoverscan;ios", "0", B, "allow overscan on integer scaled targets" },
	{ "intscalex;sx", "0", I, "set horizontal integer scale factor" },
	{ "intscaley;sy", "0", I, "set vertical integer scale factor" },

	{ nullptr, nullptr, H, "CORE ROTATION OPTIONS" },
	{ "rotate", "1", B, "rotate the game screen according to the game's orientation when needed" },
	{ "ror", "0", B, "rotate screen clockwise 90 degrees" },
	{ "rol", "0", B, "rotate screen counterclockwise 90 degrees" },
	{ "autoror", "0", B, "automatically rotate screen clockwise 90 degrees if vertical" },
	{ "autorol", "0", B, "automatically rotate screen counterclockwise 90 degrees if vertical" },
	{ "flipx", "0", B, "flip screen left-right" },
	{ "flipy", "0", B, "flip screen upside-down" },

	{ nullptr, nullptr, H, "CORE ARTWORK OPTIONS" },
	{ "artwork_crop;artcrop", "0", B, "crop artwork so emulated screen image fills output screen/window in one axis" },
	{ "fallback_artwork", nullptr, S, "fallback artwork if no external artwork or internal driver layout defined" },
	{ "override_artwork", nullptr, S, "override artwork for external artwork and internal driver layout" },

	{ nullptr, nullptr, H, "CORE SCREEN OPTIONS" },
	{ "brightness(0.1-2.0)", "1.0", F, "default game screen brightness correction" },
	{ "contrast(0.1-2.0)", "1.0", F, "default game screen contrast correction" },
	{ "gamma(0.1-3.0)", "1.0", F, "default game screen gamma correction" },
	{ "pause_brightness(0.0-1.0)", "0.65", F, "amount to scale the screen brightness when paused" },
	{ "effect", "none", S, "name of a PNG file to use for visual effects, or 'none'" },

	{ nullptr, nullptr, H, "CORE VECTOR OPTIONS" },
	{ "beam_width_min", "1.0", F, "set vector beam width minimum" },
	{ "beam_width_max", "1.0", F, "set vector beam width maximum" },
	{ "beam_dot_size", "1.0", F, "set vector beam size for dots" },
	{ "beam_intensity_weight", "0", F, "set vector beam intensity weight" },
	{ "flicker", "0", F, "set vector flicker effect" },

	{ nullptr, nullptr, H, "CORE SOUND OPTIONS" },
	{ "samplerate;sr(1000-1000000)", "48000", I, "set sound output sample rate" },
	{ "samples", "1", B, "enable the use of external samples if available" },
	{ "volume;vol", "0", I, "sound volume in decibels (-32 min, 0 max)" },
	{ "compressor", "1", B, "enable compressor for sound" },
	{ "speaker_report(0-4)", "0", I, "report speaker state at exit, 0-4 for more detail" },

	{ nullptr, nullptr, H, "CORE INPUT OPTIONS" },
	{ "coin_lockout;coinlock", "1", B, "ignore coin inputs if coin lockout output is active" },
	{ "ctrlr", nullptr, S, "preconfigure for specified controller" },
	{ "mouse", "0", B, "enable mouse input" },
	{ "joystick;joy", "1", B, "enable joystick input" },
	{ "lightgun;gun", "0", B, "enable lightgun input" },
	{ "multikeyboard;multikey", "0", B, "enable separate input from each keyboard device (if present)" },
	{ "multimouse", "0", B, "enable separate input from each mouse device (if present)" },
	{ "steadykey;steady", "0", B, "enable steadykey support" },
	{ "ui_active", "0", B, "enable user interface on top of emulated keyboard (if present)" },
	{ "offscreen_reload;reload", "0", B, "convert lightgun button 2 into offscreen reload" },
	{ "joystick_map;joymap", "auto", S, "explicit joystick map, or auto to auto-select" },
	{ "joystick_deadzone;joy_deadzone;jdz(0.00-1)", "0.3", F, "center deadzone range for joystick where change is ignored (0.0 center, 1.0 end)" },
	{ "joystick_saturation;joy_saturation;jsat(0.00-1)", "0.85", F, "end of axis saturation range for joystick where change is ignored (0.0 center, 1.0 end)" },
	{ "natural;nat", "0", B, "specifies whether to use a natural keyboard or not" },
	{ "joystick_contradictory;joy_contradictory", "0", B, "enable contradictory direction digital joystick input at the same time" },
	{ "coin_impulse", "0", I, "set coin impulse time (n<0 disable impulse, n==0 obey driver, 0<n set time n)" },

	{ nullptr, nullptr, H, "CORE INPUT AUTOMATIC ENABLE OPTIONS" },
	{ "paddle_device;paddle", "keyboard", S, "enable (none|keyboard|mouse|lightgun|joystick) if a paddle control is present" },
	{ "adstick_device;adstick", "keyboard", S, "enable (none|keyboard|mouse|lightgun|joystick) if an analog joystick control is present" },
	{ "pedal_device;pedal", "keyboard", S, "enable (none|keyboard|mouse|lightgun|joystick) if a pedal control is present" },
	{ "dial_device;dial", "keyboard", S, "enable (none|keyboard|mouse|lightgun|joystick) if a dial control is present" },
	{ "trackball_device;trackball", "keyboard", S, "enable (none|keyboard|mouse|lightgun|joystick) if a trackball control is present" },
	{ "lightgun_device", "keyboard", S, "enable (none|keyboard|mouse|lightgun|joystick) if a lightgun control is present" },
	{ "positional_device", "keyboard", S, "enable (none|keyboard|mouse|lightgun|joystick) if a positional control is present" },
	{ "mouse_device", "mouse", S, "enable (none|keyboard|mouse|lightgun|joystick) if a mouse control is present" },

	{ nullptr, nullptr, H, "CORE DEBUGGING OPTIONS" },
	{ "verbose;v", "0", B, "display additional diagnostic information" },
	{ "log", "0", B, "generate an error.log file" },
	{ "oslog", "0", B, "output error.log data to system diagnostic output (debugger or standard error)" },
	{ "debug;d", "0", B, "enable/disable debugger" },
	{ "update_in_pause", "0", B, "keep calling video updates while in pause" },
	{ "debugscript", nullptr, S, "script for debugger" },
	{ "debuglog", "0", B, "write debug console output to debug.log" },

	{ nullptr, nullptr, H, "CORE COMM OPTIONS" },
	{ "comm_localhost", "0.0.0.0", S, "local address to bind to" },
	{ "comm_localport", "15112", S, "local port to bind to" },
	{ "comm_remotehost", "127.0.0.1", S, "remote address to connect to" },
	{ "comm_remoteport", "15112", S, "remote port to connect to" },
	{ "comm_framesync", "0", B, "sync frames" },

	{ nullptr, nullptr, H, "CORE MISC OPTIONS" },
	{ "drc", "1", B, "enable DRC CPU core if available" },
	{ "drc_use_c", "0", B, "force DRC to use C backend" },
	{ "drc_log_uml", "0", B, "write DRC UML disassembly log" },
	{ "drc_log_native", "0", B, "write DRC native disassembly log" },
	{ "bios", nullptr, S, "select the system BIOS to use" },
	{ "cheat;c", "0", B, "enable cheat subsystem" },
	{ "skip_gameinfo", "0", B, "skip displaying the system information screen at startup" },
	{ "uifont", "default", S, "specify a font to use" },
	{ "ui", "cabinet", S, "type of UI (simple|cabinet)" },
	{ "ramsize;ram", nullptr, S, "size of RAM (if supported by driver)" },
	{ "confirm_quit", "0", B, "ask for confirmation before exiting" },
	{ "ui_mouse", "1", B, "display UI mouse cursor" },
	{ "language;lang", nullptr, S, "set UI display language" },
	{ "nvram_save;nvwrite", "1", B, "save NVRAM data on exit" },

	{ nullptr, nullptr, H, "SCRIPTING OPTIONS" },
	{ "autoboot_command;ab", nullptr, S, "command to execute after machine boot" },
	{ "autoboot_delay", "0", I, "delay before executing autoboot command (seconds)" },
	{ "autoboot_script;script", nullptr, S, "Lua script to execute after machine boot" },
	{ "console", "0", B, "enable emulator Lua console" },
	{ "plugins", "1", B, "enable Lua plugin support" },
	{ "plugin", nullptr, S, "list of plugins to enable" },
	{ "noplugin", nullptr, S, "list of plugins to disable" },

	{ nullptr, nullptr, H, "HTTP SERVER OPTIONS" },
	{ "http", "0", B, "enable HTTP server" },
	{ "http_port", "8080", I, "HTTP server port" },
	{ "http_root", "web", S, "HTTP server document root" },

	{ nullptr, nullptr, core_options::option_type::INVALID, nullptr }
};

// The support level decides who handles the two bare arguments: either plain table rows or the
// entries that select a system and apply software.
emu_options::emu_options(option_support support) : m_support(support)
{
	// a general-only set keeps the two bare arguments as plain strings
	const options_entry *rows = s_option_entries;
	if (m_support != option_support::general_only)
	{
		add_entry(std::make_shared<system_name_option_entry>(*this));
		add_entry(std::make_shared<software_name_option_entry>(*this));
		// The two entries just added replace the first two rows of the table, so those rows must
		// stay first and in that place; otherwise this would skip real options and add the bare
		// arguments a second time.
		rows += 2;
	}
	add_entries(rows);

	// These handlers keep parsed copies of the options in members, so code that reads them need
	// not go through the option text. They ignore the text they are given and ask the table for
	// the number.
	set_value_changed_handler("coin_impulse", [this] (const char *) { m_coin_impulse = int_value("coin_impulse"); });
	set_value_changed_handler("joystick_contradictory", [this] (const char *) { m_joystick_contradictory = int_value("joystick_contradictory") != 0; });
	set_value_changed_handler("sleep", [this] (const char *) { m_sleep = int_value("sleep") != 0; });
	set_value_changed_handler("refreshspeed", [this] (const char *) { m_refresh_speed = int_value("refreshspeed") != 0; });
	set_value_changed_handler("ui", [this] (const char *value) {
		// Any text other than "simple", and a null one too, selects the cabinet interface.
		m_ui = (value && !std::strcmp(value, "simple")) ? ui_option::simple : ui_option::cabinet;
	});
}

emu_options::~emu_options() = default;

// Remembers name and content as a pair, so one name can be known with several contents, and noting
// the same pair twice changes nothing.
void emu_options::note_ini_content(std::string_view name, std::string_view content)
{
	m_known_inis.emplace(std::string(name), std::string(content));
}

// Both parts must match: a known file name with different content counts as unknown here, while
// ini_name_known() looks at the name alone.
bool emu_options::ini_content_known(std::string_view name, std::string_view content) const
{
	return m_known_inis.find(std::make_pair(std::string(name), std::string(content))) != m_known_inis.end();
}

// Returns true just the first time a pair is noted, which lets a caller act once on damage it
// meets repeatedly.
bool emu_options::note_ini_damage(std::string_view name, std::string_view content)
{
	return m_damaged_inis.emplace(std::string(name), std::string(content)).second;
}

bool emu_options::ini_damaged(std::string_view name, std::string_view content) const
{
	return m_damaged_inis.find(std::make_pair(std::string(name), std::string(content))) != m_damaged_inis.end();
}

bool emu_options::ini_name_damaged(std::string_view name) const
{
	// The empty string sorts before any other, so this lands on the first pair of that name if
	// there is one. With the pairs (a, x) and (b, y), searching "b" finds the second pair;
	// searching "aa" lands there as well, which is why the name is compared afterwards.
	const auto found = m_damaged_inis.lower_bound(std::make_pair(std::string(name), std::string()));
	return found != m_damaged_inis.end() && found->first == name;
}

// Content known for the name is dropped first, so a file is not left both known and unread by this
// call. The first reason noted is kept: a later call for the same name returns false and leaves
// the stored text alone.
bool emu_options::note_ini_unread(std::string_view name, std::string_view reason)
{
	forget_ini_content(name);
	return m_unread_inis.try_emplace(std::string(name), std::string(reason)).second;
}

// The pointer leads to the text stored in the map and is good only as long as that entry stays;
// null means no failure was noted for the name.
const std::string *emu_options::ini_unread(std::string_view name) const
{
	const auto found = m_unread_inis.find(name);
	return (found != m_unread_inis.end()) ? &found->second : nullptr;
}

// The pairs of one name lie next to each other in the ordered set. The walk starts at the first,
// goes on from the iterator that erase() returns, and stops at the first other name.
void emu_options::forget_ini_content(std::string_view name)
{
	auto found = m_known_inis.lower_bound(std::make_pair(std::string(name), std::string()));
	while (found != m_known_inis.end() && found->first == name)
		found = m_known_inis.erase(found);
}

// The same search by name as in ini_name_damaged(), on the known contents.
bool emu_options::ini_name_known(std::string_view name) const
{
	const auto found = m_known_inis.lower_bound(std::make_pair(std::string(name), std::string()));
	return found != m_known_inis.end() && found->first == name;
}

const char *emu_options::system_name() const noexcept
{
	return m_system ? m_system->name : "";
}

// Resolves the text to a record and selects it; an empty text deselects the system. The attempted
// name is stored before the lookup, so it is still there to be read when the lookup throws.
void emu_options::set_system_name(std::string &&name)
{
	m_attempted_system_name = std::move(name);
	const game_driver *selected = nullptr;
	if (!m_attempted_system_name.empty())
	{
		// The argument may be a path to a file: the directory and extension are cut off, so
		// "sets/abc.zip" looks up "abc".
		const std::string base(util::core_filename_extract_base(m_attempted_system_name, true));
		const int index = driver_list::find(base.c_str());
		if (index < 0)
			throw options_error_exception("Unknown system '%s'", m_attempted_system_name);
		selected = &driver_list::driver(index);
	}
	select_system(selected);
}

// Selecting the same system again changes nothing, which keeps its software name and the values
// given to its slots and images. A different system clears the software name, since that was
// looked up in the old system's lists.
void emu_options::select_system(const game_driver *selected)
{
	if (selected == m_system)
		return;

	m_system = selected;
	m_software_name.clear();
	// Slot and image options exist only in a full set. The rebuild has to follow the assignment of
	// m_system, because it builds the configuration from that record.
	if (m_support == option_support::full)
		update_slot_and_image_options();
}

// Turns one software name into slot and image values and applies them. The name is stored last, so
// after an exception the old name remains, though values applied in earlier passes stay applied.
void emu_options::set_software(std::string &&name)
{
	// a set without software options only keeps the name: looking it up
	// would report near matches for a text that is no software name
	if (m_support != option_support::full)
	{
		m_software_name = std::move(name);
		return;
	}

	software_options softlist_opts = evaluate_initial_softlist_options(name);

	// a slot value can add the slots and images later values need, so
	// apply what fits and try the rest again while that makes progress
	while (!softlist_opts.slot.empty() || !softlist_opts.image.empty())
	{
		// The count of values still to place is the measure of progress. If three go in and one is
		// left, the loop runs again with that one; if one is left again, 1 is not less than 1 and
		// the loop gives up instead of running forever.
		const std::size_t before = softlist_opts.slot.size() + softlist_opts.image.size();
		software_options remaining;

		for (auto &slot : softlist_opts.slot)
		{
			// The option is looked up anew for each value, because specifying the one before can
			// rebuild the options and add or erase some. True pegs the priority, so an ini file
			// read later does not override the software's choice.
			if (::slot_option *const opt = find_slot_option(slot.first))
				opt->specify(std::move(slot.second), true);
			else
				remaining.slot.emplace(slot.first, std::move(slot.second));
		}

		for (auto &image : softlist_opts.image)
		{
			// The key is the instance name of the image device, the same name
			// evaluate_initial_softlist_options() stored the value under.
			const auto found = m_image_options.find(image.first);
			if (found != m_image_options.end())
				found->second.specify(image.second, true);
			else
				remaining.image.emplace(image.first, std::move(image.second));
		}

		const std::size_t after = remaining.slot.size() + remaining.image.size();
		if (after && after >= before)
			throw options_error_exception("Could not assign software option");
		softlist_opts = std::move(remaining);
	}

	m_software_name = std::move(name);
}

// Works out which image and slot values a software name stands for without applying any of them.
// An empty name gives empty results even with no system selected; any other name needs a system.
emu_options::software_options emu_options::evaluate_initial_softlist_options(std::string_view identifier)
{
	software_options results;
	if (identifier.empty())
		return results;
	if (!m_system)
		throw options_error_exception("Cannot specify software without specifying system");

	// A temporary configuration made from the current options, so the lists and image devices seen
	// are those of the cards chosen so far.
	machine_config config(*m_system, *this);
	software_list_device_enumerator lists(config.root_device());
	// With no software list in the system the bare argument can mean nothing, so it is reported as
	// an unknown option.
	if (lists.first() == nullptr)
		throw emu_fatalerror(EXIT_INVALID_CONFIG, "Error: unknown option: %s\n", identifier);

	// a part that requires another item pulls that item in afterwards
	std::vector<std::string> pending{ std::string(identifier) };
	// Works through the list from its end. A requirement is queued only when a part got an image
	// device, and the filter below offers only devices not yet taken, so items that require each
	// other run out of devices and the loop ends.
	while (!pending.empty())
	{
		const std::string current = std::move(pending.back());
		pending.pop_back();

		// Only the first colon splits: "list:item" searches that one list, while "item" leaves the
		// list name empty and searches them all in turn.
		const std::string::size_type colon = current.find(':');
		const std::string list_name = (colon != std::string::npos) ? current.substr(0, colon) : std::string();
		const std::string software_name = (colon != std::string::npos) ? current.substr(colon + 1) : current;

		bool found = false;
		bool compatible = false;
		for (software_list_device &swlistdev : lists)
		{
			if (!list_name.empty() && list_name != swlistdev.list_name())
				continue;

			const software_info *const swinfo = swlistdev.find(software_name);
			if (!swinfo)
				continue;

			for (const software_part &swpart : swinfo->parts())
			{
				if (swlistdev.is_compatible(swpart) != software_compatibility::compatible)
					continue;

				// The filter passes over devices that already have a value in the results, so two
				// parts of one item, or an item and the one it requires, do not end up in the same
				// device.
				device_image_interface *const image = software_list_device::find_mountable_image(config, swpart,
						[&results] (const device_image_interface &candidate) {
							return results.image.find(candidate.instance_name()) == results.image.end();
						});
				if (image)
				{
					// The value names list, item and part in full, as in "list:item:part", so the
					// later load does not depend on the order of the lists.
					results.image[image->instance_name()] = util::string_format("%s:%s:%s", swlistdev.list_name(), software_name, swpart.name());
					if (const char *const requirement = swpart.feature("requirement"))
						pending.emplace_back(requirement);
				}
				// Set even when no image device was free: a compatible part that cannot be placed
				// is left out and is not an error.
				compatible = true;
			}
			// Records that the item exists whether or not a part fits, which decides between the
			// two errors after the loop.
			if (!swinfo->parts().empty())
				found = true;

			// "<slot>_default" names the card a slot takes for this item
			static constexpr std::string_view default_suffix = "_default";
			for (const software_info_item &feature : swinfo->shared_features())
			{
				const std::string &feature_name = feature.name();
				// The suffix has 8 characters, so "ext_default" names the slot "ext" and the
				// feature's value is the card. Asking for a longer name than the suffix keeps a
				// bare "_default" from producing a slot without a name.
				if (feature_name.size() > default_suffix.size() && feature_name.ends_with(default_suffix))
					results.slot[feature_name.substr(0, feature_name.size() - default_suffix.size())] = feature.value();
			}

			// The first list with a compatible part settles the item; an item of the same name in
			// a later list is not looked at.
			if (compatible)
				break;
		}

		if (!compatible)
		{
			// Reports near matches for the name before throwing. An item that was found but does
			// not fit the system gets an error that says so.
			software_list_device::display_matches(config, nullptr, software_name);
			if (found)
				throw options_error_exception("Software '%s' is incompatible with system '%s'\n", software_name, m_system->name);
			throw options_error_exception("");
		}
	}
	return results;
}

void emu_options::update_slot_and_image_options()
{
	// slot values change the configuration the options come from, so
	// rebuild until a pass changes nothing
	for (;;)
	{
		// Slots go first, since the cards in them can bring image devices. Both calls are made
		// before the test, so a change in the slots does not hide one in the images.
		const bool slots = add_and_remove_slot_options();
		const bool images = add_and_remove_image_options();
		if (!slots && !images)
			break;
		// New slots or images can alter which card a slot takes by default. That can change the
		// configuration again, so the loop takes another pass to confirm that it has settled.
		reevaluate_default_card_software();
	}
}

// Brings the slot options in line with the current configuration and tells whether any came or
// went. The stale list starts with every present name, each slot found strikes its own off, and
// what is left belongs to slots that are gone.
bool emu_options::add_and_remove_slot_options()
{
	bool changed = false;
	std::vector<std::string> stale;
	for (const auto &option : m_slot_options)
		stale.push_back(option.first);

	if (m_system)
	{
		machine_config config(*m_system, *this);
		for (device_slot_interface &slot : slot_interface_enumerator(config.root_device()))
		{
			// Drops the leading colon of the tag, so ":ext:slot" becomes "ext:slot";
			// find_slot_option() is asked with names of this form.
			const std::string name(std::string_view(slot.device().tag()).substr(1));
			std::erase(stale, name);
			// An option that already exists is left untouched, so a value the user specified
			// survives the rebuild.
			if (m_slot_options.find(name) != m_slot_options.end())
				continue;

			::slot_option &option = m_slot_options.try_emplace(name, *this, slot.default_option()).first->second;
			changed = true;
			// A fixed slot gets an option, so its card can still be looked up, but no table entry,
			// so a user cannot set it by name.
			if (!slot.fixed())
			{
				if (!header_exists("SLOT DEVICES"))
					add_header("SLOT DEVICES");
				// The name comes from the map's own key, which lasts as long as the option; the
				// local string ends with this pass of the loop.
				add_entry(option.setup_option_entry(m_slot_options.find(name)->first.c_str()));
			}
		}
	}

	for (const std::string &name : stale)
	{
		const auto found = m_slot_options.find(name);
		// The entry holds a reference to the option, so it leaves the table before the option is
		// erased. The test covers options without an entry, such as those of fixed slots.
		if (const auto entry = found->second.option_entry())
			remove_entry(*entry);
		m_slot_options.erase(found);
		changed = true;
	}
	return changed;
}

// Does for image devices what add_and_remove_slot_options() does for slots, with the instance name
// as key. Without a system every option is stale and is removed.
bool emu_options::add_and_remove_image_options()
{
	bool changed = false;
	std::vector<std::string> stale;
	for (const auto &option : m_image_options)
		stale.push_back(option.first);

	if (m_system)
	{
		machine_config config(*m_system, *this);
		for (device_image_interface &image : image_interface_enumerator(config.root_device()))
		{
			const std::string &instance = image.instance_name();
			std::erase(stale, instance);
			if (m_image_options.find(instance) != m_image_options.end())
				continue;
			::image_option &option = m_image_options.try_emplace(instance, *this, image.canonical_instance_name()).first->second;
			changed = true;
			// The option stays in the map without a table entry, so software can still fill the
			// device although the user has no option for it.
			if (!image.user_loadable())
				continue;

			// Collects the names the option answers to, the instance name first. With the instance
			// "floppydisk", the brief name "flop" and the canonical name "floppydisk1", the list
			// becomes "floppydisk", "flop", "floppydisk1", "flop1".
			std::vector<std::string> names{ instance };
			const std::string &brief = image.brief_instance_name();
			const std::string &canonical = image.canonical_instance_name();
			if (brief != instance)
				names.push_back(brief);
			// When the canonical name equals the instance name the number is already part of it,
			// so no numbered forms are added.
			if (canonical != instance)
			{
				names.push_back(canonical);
				if (brief != instance)
					names.push_back(brief + "1");
			}
			if (!header_exists("IMAGE DEVICES"))
				add_header("IMAGE DEVICES");
			add_entry(option.setup_option_entry(std::move(names)));
		}
	}

	for (const std::string &name : stale)
	{
		const auto found = m_image_options.find(name);
		// As with slots, the entry goes before the option it refers to.
		if (const auto entry = found->second.option_entry())
			remove_entry(*entry);
		m_image_options.erase(found);
		changed = true;
	}
	return changed;
}

// Asks each slot which card it would take for the present images and stores the answers that
// changed. It runs when an image gets a new value and after each rebuild that changed something.
void emu_options::reevaluate_default_card_software()
{
	if (!m_system)
		return;

	// a new card can bring slots of its own: start over after each change
	bool found;
	do
	{
		found = false;
		machine_config config(*m_system, *this);
		for (device_slot_interface &slot : slot_interface_enumerator(config.root_device()))
		{
			::slot_option *const opt = find_slot_option(std::string_view(slot.device().tag()).substr(1));
			// A slot can be in the configuration before its option has been made; it is passed
			// over here.
			if (!opt)
				continue;
			std::string card = get_default_card_software(slot);
			// Only a different card counts as a change. Without this comparison the loop would
			// store the same card over and over and never end.
			if (card != opt->default_card_software())
			{
				// This can rebuild the options, and the local configuration still shows the old
				// card. Neither the option pointer nor the slot is used again: the break leads to
				// a fresh configuration.
				opt->set_default_card_software(std::move(card));
				found = true;
				break;
			}
		}
	}
	while (found);
}

// Lets the slot choose a card from the image given to it. If the slot's device takes no image, the
// path is empty and there is no hash getter, so the slot must decide without them.
std::string emu_options::get_default_card_software(device_slot_interface &slot)
{
	std::string image_path;
	get_default_card_software_hook::extrainfo_getter get_hashfile_extrainfo;

	device_image_interface *image = nullptr;
	if (slot.device().interface(image))
	{
		if (const ::image_option *const opt = find_image_option(image->instance_name()))
			image_path = opt->value();
		const game_driver &system = slot.device().mconfig().gamedrv();
		// The getter holds a pointer to an image device of the caller's temporary configuration,
		// so it must not be kept beyond this call. Hashes are worked out only if the slot's code
		// asks for them.
		get_hashfile_extrainfo = [image, &system, this] (util::core_file &file, std::string &extrainfo) {
			const util::hash_collection hashes = image->calculate_hash_on_file(file);
			return hashfile_extrainfo(value("hashpath"), system, hashes, extrainfo);
		};
	}

	get_default_card_software_hook hook(image_path, std::move(get_hashfile_extrainfo));
	return slot.get_default_card_software(hook);
}

void emu_options::command_argument_processed()
{
	// list commands name their system as the one argument; select it now
	// so the system's own options can follow on the same command line
	const std::string &cmd = command();
	// Needs exactly one argument without wildcards: a pattern can match several systems, so it
	// selects none. An unknown name throws here, from set_system_name(), before the command itself
	// runs.
	if ((cmd == "listslots" || cmd == "listmedia" || cmd == "listsoftware" || cmd == "listdevices")
			&& command_arguments().size() == 1 && !core_iswildstr(command_arguments()[0].c_str()))
		set_system_name(command_arguments()[0]);
}


//**************************************************************************
//  slot and image options
//**************************************************************************

slot_option::slot_option(emu_options &host, const char *default_card) :
	m_host(&host),
	m_default_value(default_card ? default_card : "")
{
}

// Three sources in order of rank: what was specified, the card suggested by the software, the
// slot's own default. A slot specified as empty returns that empty text and does not fall back to
// a default, so a slot can be emptied on purpose.
const std::string &slot_option::value() const noexcept
{
	if (m_specified)
		return m_specified_value;
	return !m_default_card_software.empty() ? m_default_card_software : m_default_value;
}

// Writes the form that specify() reads, such as "card,bios=v2". An unspecified slot gives an empty
// text even when a default card is in place; value() is the one that tells the card in effect.
std::string slot_option::specified_value() const
{
	if (!m_specified)
		return std::string();
	return m_specified_bios.empty() ? m_specified_value : util::string_format("%s,bios=%s", m_specified_value, m_specified_bios);
}

void slot_option::specify(std::string &&text, bool peg_priority)
{
	// A copy is needed, since value() returns a reference to a member that is about to change.
	const std::string old_value = value();

	static constexpr std::string_view bios_marker = ",bios=";
	const std::string::size_type pos = text.find(bios_marker);
	m_specified = true;
	if (pos != std::string::npos)
	{
		// In "scsi,bios=v2" the marker starts at 4 and is 6 long, so the BIOS is the text from 10
		// on, "v2", and the card is the first 4 characters. The BIOS has to be copied before the
		// text is cut.
		m_specified_bios = text.substr(pos + bios_marker.size());
		text.resize(pos);
	}
	else
	{
		// A card given without a BIOS drops the earlier choice, which belonged to the previous
		// value.
		m_specified_bios.clear();
	}
	m_specified_value = std::move(text);

	if (peg_priority)
		if (const auto entry = m_entry.lock())
			entry->set_priority(PRIORITY_PEGGED);

	// Comes last because it can rebuild the slot options, which adds and erases members of the map
	// this option lives in.
	possibly_changed(old_value);
}

void slot_option::set_bios(std::string &&bios)
{
	if (!m_specified)
	{
		// Fixes the card now in effect as the specified one, so a default "ide" with the BIOS "v2"
		// reads "ide,bios=v2". It must be read before the flag is set, because from then on
		// value() returns the specified text. The card stays the same, so no rebuild follows.
		m_specified_value = value();
		m_specified = true;
	}
	m_specified_bios = std::move(bios);
}

// While a card is specified this only stores the suggestion: value() does not change, so nothing
// is rebuilt.
void slot_option::set_default_card_software(std::string &&card)
{
	const std::string old_value = value();
	m_default_card_software = std::move(card);
	possibly_changed(old_value);
}

// Rebuilding calls back into the slot options through the default cards. The comparison with the
// old value is what ends that recursion, as a card that stays the same starts no further rebuild.
void slot_option::possibly_changed(const std::string &old_value)
{
	// only a selected system has a configuration to rebuild from; slot
	// options made by hand stand alone
	if (value() != old_value && m_host->system())
		m_host->update_slot_and_image_options();
}

// The caller puts the returned entry in the table. The option remembers it without owning it, so
// once the entry is gone lock() gives null and the option goes on without it.
core_options::entry::shared_ptr slot_option::setup_option_entry(const char *name)
{
	auto entry = std::make_shared<slot_option_entry>(name, *this);
	m_entry = entry;
	return entry;
}

::slot_option &emu_options::slot_option(std::string_view name)
{
	// Shares the lookup and its exception with the const form. Casting const away is allowed here
	// because this object is itself not const.
	return const_cast<::slot_option &>(std::as_const(*this).slot_option(name));
}

// For callers that expect the slot to exist: a missing one is fatal, where find_slot_option()
// returns null. The name has no leading colon.
const ::slot_option &emu_options::slot_option(std::string_view name) const
{
	const auto found = m_slot_options.find(name);
	if (found == m_slot_options.end())
		throw emu_fatalerror("No slot option for slot '%s'", std::string(name));
	return found->second;
}

::image_option &emu_options::image_option(std::string_view device_name)
{
	return const_cast<::image_option &>(std::as_const(*this).image_option(device_name));
}

// Throws for a device without an option; code that can do without one calls find_image_option()
// instead.
const ::image_option &emu_options::image_option(std::string_view device_name) const
{
	const ::image_option *const option = find_image_option(device_name);
	if (!option)
		throw emu_fatalerror("No image option for device '%s'", std::string(device_name));
	return *option;
}

image_option::image_option(emu_options &host, std::string canonical_instance_name) :
	m_host(&host),
	m_canonical_instance_name(std::move(canonical_instance_name))
{
}

// A new image can lead a slot to another default card, so the cards are looked at again, but only
// when the value differs. The priority is raised even for an equal value, since the software's
// choice must then outrank later sources too.
void image_option::specify(std::string_view value, bool peg_priority)
{
	if (value != m_value)
	{
		m_value = value;
		m_host->reevaluate_default_card_software();
	}
	if (peg_priority)
		if (const auto entry = m_entry.lock())
			entry->set_priority(PRIORITY_PEGGED);
}

// The same arrangement as for slots, but with several names leading to one entry, so setting any
// of them changes the same image.
core_options::entry::shared_ptr image_option::setup_option_entry(std::vector<std::string> &&names)
{
	auto entry = std::make_shared<image_option_entry>(std::move(names), *this);
	m_entry = entry;
	return entry;
}
