/*
 * Offers the host its list of options and turns the host's answers into the flags, sizes and
 * percentages the rest of the port reads. The option tables are built once from a single row list,
 * with a separate text form for hosts that know only plain variables, and register_host_options
 * sends the form the host supports. check_variables then looks up values through the key buffers,
 * so build_option_keys has to run before it. Frame size and renderer changes raise an announcement
 * for the host, while the CPU clock waits for update_runtime_variables, which needs a running
 * machine. The state is plain globals without locking.
 */
#include "host/plugin/host_options.h"

#include "host/plugin/host_globals.h"

#include "emu/machine/cpu_device.h"
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "frontend/vorn.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Prefix of the lookup keys put together in build_option_keys. The option tables spell out their
// keys in full, so a new prefix has to be changed there too, or lookups miss the registered
// options.
const char core[] = "kiro_cdi";

// Full option keys, zeroed until build_option_keys fills them. Its snprintf limit repeats the size
// 50, because it sees only pointers to these buffers.
char option_mouse[50];
char option_lightgun[50];
char option_cheats[50];
char option_overclock[50];
char option_renderer[50];
char option_cli[50];
char option_read_config[50];
char option_write_config[50];
char option_auto_save[50];
char option_saves[50];
char option_nvram_saves[50];
char option_throttle[50];
char option_res[50];
char option_buttons_profiles[50];
char option_vorn_paths[50];
char option_vorn_4way[50];

// The starting values agree with the defaults in the option tables, so a host that answers no
// lookup gets the same behaviour as one that returns the defaults. Keep both in step when a
// default changes.
bool experimental_cmdline = false;
bool mouse_enable = false;
// 0 none, 1 touchscreen, 2 lightgun, as check_variables sets it.
int lightgun_mode = 0;
bool buttons_profiles = true;
bool throttle_enable = false;
bool cheats_enable = false;
bool alternate_renderer = false;
bool read_config_enable = false;
bool write_config_enable = false;
bool auto_save_enable = false;
bool game_specific_saves_enable = true; // the option's default, "game"
bool game_specific_nvram_enable = true;
bool vorn_paths_enable = false;
bool vorn_4way_enable = false;
char vorn_4way_map[256] = "";
bool video_changed = false;
// Size from the resolution option. It becomes the frame size only while the alternate renderer is
// on; read_resolution changes both numbers together or neither.
int chosen_width = 640;
int chosen_height = 480;
// The percentage asked for, 100 being normal speed, and below it the one last passed to a machine.
// A difference between the two is what update_moved_runtime_variables acts on.
int cpu_overclock = 100;
int applied_cpu_overclock = 100;

namespace {

// "30".."55" then "60".."150" in fives: the 45 numbers a host may offer.
constexpr int OVERCLOCK_COUNT = 45;
// Maps an index to its percentage: steps of one up to index 25, then steps of five. Index 10 gives
// 40, index 25 gives 55, index 26 gives 55 + 5 = 60 and index 44 gives 55 + 95 = 150.
constexpr int overclock_number(int i) { return i <= 25 ? 30 + i : 55 + (i - 25) * 5; }
static_assert(overclock_number(25) == 55 && overclock_number(26) == 60 && overclock_number(OVERCLOCK_COUNT - 1) == 150);

struct overclock_texts_t
{
	char text[OVERCLOCK_COUNT][12];
	overclock_texts_t()
	{
		for (int i = 0; i < OVERCLOCK_COUNT; ++i)
			std::snprintf(text[i], sizeof(text[i]), "%d", overclock_number(i));
	}
};

// The texts are made on first use and live until the program ends, which matters because
// overclock_values and the tables given to the host keep pointers into them.
const overclock_texts_t &overclock_texts()
{
	static const overclock_texts_t texts;
	return texts;
}

// One option in the form both definition tables are filled from. Only pointers are copied out of
// it, so its texts and lists need static storage.
struct option_row
{
	const char *key;
	const char *label;
	const char *category;
	const char *info;
	const char *const *values;   // null-ended
	const char *const *labels;   // parallel to values, or null
	const char *def;
};

const char *const enabled_disabled[] = { "enabled", "disabled", nullptr };
const char *const video_standards[] = { "pal", "ntsc", nullptr };
const char *const video_standard_labels[] = { "PAL (50 Hz)", "NTSC (60 Hz)", nullptr };
const char *const save_namings[] = { "game", "system", nullptr };
const char *const resolutions[] = {
	"640x360", "640x480", "800x600", "800x450", "960x720", "960x540", "1024x768", "1024x576", "1280x960",
	"1280x720", "1600x1200", "1600x900", "1440x1080", "1920x1080", "1920x1440", "2560x1440", "2880x2160",
	"3840x2160", nullptr };
const char *const lightgun_modes[] = { "none", "touchscreen", "lightgun", nullptr };
const char *const joystick_4way_modes[] = { "disabled", "4way", "strict", "qbert", nullptr };

// Room for "default", the 45 numbers and the closing null, 47 entries. The overclock row stores
// only the address of this array, so the entries can be filled in after the rows are set up.
const char *overclock_values[OVERCLOCK_COUNT + 2];

const option_row *option_rows()
{
	// The array bound rejects a surplus row but not a missing one: that would leave a row whose
	// values pointer is null, which fill_option_tables dereferences. Add a row, an entry in vars
	// and one to HOST_OPTION_COUNT together.
	static const option_row rows[HOST_OPTION_COUNT] = {
		{ "kiro_cdi_video_standard", "Video standard (Restart)", "system",
		  "Select the Revu-Z player's television standard. Restart content after changing this option.",
		  video_standards, video_standard_labels, "pal" },
		{ "kiro_cdi_read_config", "Read configuration", "system", nullptr, enabled_disabled, nullptr, "disabled" },
		{ "kiro_cdi_write_config", "Write configuration", "system", nullptr, enabled_disabled, nullptr, "disabled" },
		{ "kiro_cdi_saves", "Save state naming", "system", nullptr, save_namings, nullptr, "game" },
		{ "kiro_cdi_nvram_saves", "NVRAM Saves per game", "system", nullptr, enabled_disabled, nullptr, "enabled" },
		{ "kiro_cdi_auto_save", "Auto save/load states", "system", nullptr, enabled_disabled, nullptr, "disabled" },
		{ "kiro_cdi_boot_from_cli", "Boot from CLI", "system", nullptr, enabled_disabled, nullptr, "disabled" },
		{ "kiro_cdi_vorn_paths_enable", "VORN INI Paths", "system", nullptr, enabled_disabled, nullptr, "disabled" },
		{ "kiro_cdi_alternate_renderer", "Alternate render method", "video", nullptr, enabled_disabled, nullptr, "disabled" },
		{ "kiro_cdi_altres", "Resolution", "video", nullptr, resolutions, nullptr, "640x480" },
		{ "kiro_cdi_mouse_enable", "Enable in-game mouse", "input", nullptr, enabled_disabled, nullptr, "disabled" },
		{ "kiro_cdi_lightgun_mode", "Lightgun mode", "input", nullptr, lightgun_modes, nullptr, "none" },
		{ "kiro_cdi_buttons_profiles", "Profile Buttons according to games (Restart)", "input", nullptr, enabled_disabled, nullptr, "enabled" },
		{ "kiro_cdi_vorn_4way_enable", "VORN Joystick 4-way simulation", "input", nullptr, joystick_4way_modes, nullptr, "disabled" },
		{ "kiro_cdi_throttle", "Enable throttle", "advanced", nullptr, enabled_disabled, nullptr, "disabled" },
		{ "kiro_cdi_cheats_enable", "Enable cheats", "advanced", nullptr, enabled_disabled, nullptr, "disabled" },
		{ "kiro_cdi_cpu_overclock", "Main CPU Overclock", "advanced", nullptr, overclock_values, nullptr, "default" },
	};
	static bool filled = false;
	if (!filled)
	{
		overclock_values[0] = "default";
		for (int i = 0; i < OVERCLOCK_COUNT; ++i)
			overclock_values[i + 1] = overclock_texts().text[i];
		overclock_values[OVERCLOCK_COUNT + 1] = nullptr;
		filled = true;
	}
	return rows;
}

// The first field is what a row's category must match. Only the v2 table carries categories; the
// older forms show a flat list.
retro_core_option_v2_category option_categories[] = {
	{ "system", "System", nullptr },
	{ "video", "Video", nullptr },
	{ "input", "Input", nullptr },
	{ "advanced", "Advanced", nullptr },
	{ nullptr, nullptr, nullptr },
};

// One entry more than there are options, left all zero, because the host finds the end of the list
// by its null key.
retro_core_option_v2_definition option_defs_v2[HOST_OPTION_COUNT + 1];
retro_core_option_definition option_defs[HOST_OPTION_COUNT + 1];
retro_core_options_v2 options_v2 = { option_categories, option_defs_v2 };

void fill_option_tables()
{
	static bool filled = false;
	if (filled)
		return;
	const option_row *rows = option_rows();
	for (int r = 0; r < HOST_OPTION_COUNT; ++r)
	{
		const option_row &row = rows[r];
		retro_core_option_v2_definition &v2 = option_defs_v2[r];
		retro_core_option_definition &v1 = option_defs[r];
		// Clearing the entry first leaves the unused value slots null, and a null slot ends the
		// value list.
		v2 = {};
		v1 = {};
		v2.key = v1.key = row.key;
		v2.desc = v1.desc = row.label;
		v2.info = v1.info = row.info;
		v2.category_key = row.category;
		// Stops one short of the array size so that a closing null always remains, even for a list
		// that would fill it. The longest list here, overclock, has 46 values.
		for (int i = 0; row.values[i] && i < RETRO_NUM_CORE_OPTION_VALUES_MAX - 1; ++i)
		{
			// A null label makes the host show the value itself. A label list must be as long as
			// its value list, since only the values are checked for the end.
			const char *label = row.labels ? row.labels[i] : nullptr;
			v2.values[i] = v1.values[i] = { row.values[i], label };
		}
		v2.default_value = v1.default_value = row.def;
	}
	option_defs_v2[HOST_OPTION_COUNT] = {};
	option_defs[HOST_OPTION_COUNT] = {};
	filled = true;
}

// The oldest form: label, semicolon, then the values parted by bars. It has no default field, so
// the first value is the default; that is why 640x480 stands before 640x360 here but not in the
// resolutions list.
const retro_variable vars[] = {
	{ "kiro_cdi_video_standard", "Video standard (Restart); pal|ntsc" },
	{ "kiro_cdi_read_config", "Read configuration; disabled|enabled" },
	{ "kiro_cdi_write_config", "Write configuration; disabled|enabled" },
	{ "kiro_cdi_saves", "Save state naming; game|system" },
	{ "kiro_cdi_nvram_saves", "NVRAM Saves per game; enabled|disabled" },
	{ "kiro_cdi_auto_save", "Auto save/load states; disabled|enabled" },
	{ "kiro_cdi_mouse_enable", "Enable in-game mouse; disabled|enabled" },
	{ "kiro_cdi_lightgun_mode", "Lightgun mode; none|touchscreen|lightgun" },
	{ "kiro_cdi_buttons_profiles", "Profile Buttons according to games (Restart); enabled|disabled" },
	{ "kiro_cdi_throttle", "Enable throttle; disabled|enabled" },
	{ "kiro_cdi_cheats_enable", "Enable cheats; disabled|enabled" },
	{ "kiro_cdi_cpu_overclock", "Main CPU Overclock; default|30|31|32|33|34|35|36|37|38|39|40|41|42|43|44|45|46|47|48|49|50|51|52|53|54|55|60|65|70|75|80|85|90|95|100|105|110|115|120|125|130|135|140|145|150" },
	{ "kiro_cdi_alternate_renderer", "Alternate render method; disabled|enabled" },
	{ "kiro_cdi_boot_from_cli", "Boot from CLI; disabled|enabled" },
	{ "kiro_cdi_altres", "Resolution; 640x480|640x360|800x600|800x450|960x720|960x540|1024x768|1024x576|1280x960|1280x720|1600x1200|1600x900|1440x1080|1920x1080|1920x1440|2560x1440|2880x2160|3840x2160" },
	{ "kiro_cdi_vorn_paths_enable", "VORN INI Paths; disabled|enabled" },
	{ "kiro_cdi_vorn_4way_enable", "VORN Joystick 4-way simulation; disabled|4way|strict|qbert" },
	{ nullptr, nullptr },
};
static_assert(sizeof(vars) / sizeof(vars[0]) == HOST_OPTION_COUNT + 1);

// Both macros only shorten the table below: PAD_PORT lists the 16 joypad buttons of one port.
#define PAD(port, id, text) { port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_##id, text }
#define PAD_PORT(port) \
	PAD(port, LEFT, "Joy Left"), PAD(port, RIGHT, "Joy Right"), PAD(port, UP, "Joy Up"), PAD(port, DOWN, "Joy Down"), \
	PAD(port, A, "A"), PAD(port, B, "B"), PAD(port, X, "X"), PAD(port, Y, "Y"), PAD(port, L, "L"), PAD(port, R, "R"), \
	PAD(port, SELECT, "Select"), PAD(port, START, "Start"), PAD(port, L2, "L2"), PAD(port, L3, "L3"), \
	PAD(port, R2, "R2"), PAD(port, R3, "R3")
const retro_input_descriptor input_descriptors[] = {
	PAD_PORT(0),
	PAD_PORT(1),
	{ 0, 0, 0, 0, nullptr },
};
#undef PAD_PORT
#undef PAD
// Two ports of 16 buttons plus the closing entry with its null text.
static_assert(sizeof(input_descriptors) / sizeof(input_descriptors[0]) == 33);

// The option's value when the host returned one, else null.
const char *read_option(const char *key)
{
	// Before the host has set its callback, every option reads as absent and callers keep their
	// present values. The text returned is the host's, so callers compare or copy it at once and
	// do not keep the pointer.
	if (!environ_cb)
		return nullptr;
	retro_variable var = { key, nullptr };
	if (!environ_cb(RETRO_ENVIRONMENT_GET_VARIABLE, &var))
		return nullptr;
	return var.value;
}

// Two-valued options: an unknown text leaves the flag alone.
void read_flag(const char *key, bool &flag)
{
	const char *value = read_option(key);
	if (!value)
		return;
	if (!std::strcmp(value, "enabled"))
		flag = true;
	else if (!std::strcmp(value, "disabled"))
		flag = false;
}

// A whole piece of at most five decimal digits, else -1.
long parse_dimension(const char *begin, const char *end)
{
	// Five digits keep the result at 99999 or less, so the sum cannot overflow a long. An empty
	// piece, as in "640x", is refused here, and signs or blanks fail the digit test below.
	if (begin == end || end - begin > 5)
		return -1;
	long result = 0;
	for (const char *p = begin; p != end; ++p)
	{
		if (*p < '0' || *p > '9')
			return -1;
		result = result * 10 + (*p - '0');
	}
	return result;
}

// The option's value becomes the chosen size; a value that gives none keeps
// the last one and is named in the log.
void read_resolution(const char *value)
{
	// Works on a bounded copy; a longer value is cut, and the warning shows the cut text.
	char text[ALTRES_COPY_MAX + 1];
	std::snprintf(text, sizeof(text), "%s", value);

	const char *end = text + std::strlen(text);
	const char *cross = std::strchr(text, 'x');
	const long width = parse_dimension(text, cross ? cross : end);
	// Without an "x" the whole text is the width and the height stays: "800" while 640 x 480 is
	// chosen gives 800 x 480. A second "x", as in "640x480x2", lands in the height piece and fails
	// there.
	const long height = cross ? parse_dimension(cross + 1, end) : chosen_height;
	if (width < 0 || height < 0)
	{
		host_log(RETRO_LOG_WARN, "resolution \"%s\" is not of the form WIDTHxHEIGHT, keeping %d x %d\n", text, chosen_width, chosen_height);
		return;
	}
	// Zero passes the digit parser and is refused here, as is 5000x480, which is wider than the
	// frame buffer.
	if (!frame_size_fits(width, height))
	{
		host_log(RETRO_LOG_WARN, "frame size %ld x %ld refused, keeping %d x %d\n", width, height, chosen_width, chosen_height);
		return;
	}
	chosen_width = int(width);
	chosen_height = int(height);
}

// The alternate renderer draws at the chosen size.
void take_chosen_size()
{
	// Kept for the comparison below, since set_frame_size overwrites both.
	const int old_width = fb_width, old_height = fb_height;
	if (!set_frame_size(chosen_width, chosen_height))
		return;
	host_log(RETRO_LOG_INFO, "Got size: %u x %u.\n", unsigned(fb_width), unsigned(fb_height));
	// Comparing floats exactly works here because the same size gives the same quotient each time.
	// The aspect is tested besides the size because the target may have had the same size with
	// another aspect.
	const float aspect = float(fb_width) / float(fb_height);
	// the host hears of the size only when it changed
	if (fb_width != old_width || fb_height != old_height || aspect != retro_aspect)
	{
		retro_aspect = aspect;
		raise_geometry_change();
		video_changed = true;
	}
}

// Back from the alternate renderer: the target's size and aspect at once,
// so that the host hears of the switch once, with its final size.
void take_target_size()
{
	// Before a window has measured the target its size is 0, which set_frame_size refuses, so size
	// and aspects stay as they are. The announcement is left to check_variables.
	if (set_frame_size(target_width, target_height) && target_aspect > 0.0f)
		retro_aspect = view_aspect = target_aspect;
}

// A host option moved while a machine runs counts at the quit (auto-save,
// writing the configuration): the machine's own option follows it, and the
// quit reads that.
void follow_flag(const char *option, bool now, bool before)
{
	// Only a moved value is passed on, so a host option left alone does not overwrite what the
	// machine was started with.
	if (now == before)
		return;
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	if (!manager || !manager->machine())
		return;
	manager->machine()->options().set_value(option, now ? "1" : "0", emu_options::PRIORITY_CMDLINE);
}

// Joystick maps that check_variables copies into vorn_4way_map. The last is the longest, so the
// size check on it covers all three.
const char map_4way[] = "s8.4s8.44s8.4445";
const char map_strict[] = "ss8.sss8.4sss8.44s5.4445";
const char map_qbert[] = "4444s8888.444408888.444458888.444555888.ss5.222555666.222256666.222206666.222206666";
static_assert(sizeof(map_qbert) <= sizeof(vorn_4way_map));

} // namespace

void build_option_keys()
{
	struct { char *buffer; const char *suffix; } const keys[] = {
		{ option_mouse, "mouse_enable" },
		{ option_lightgun, "lightgun_mode" },
		{ option_cheats, "cheats_enable" },
		{ option_overclock, "cpu_overclock" },
		{ option_renderer, "alternate_renderer" },
		{ option_cli, "boot_from_cli" },
		{ option_read_config, "read_config" },
		{ option_write_config, "write_config" },
		{ option_auto_save, "auto_save" },
		{ option_saves, "saves" },
		{ option_nvram_saves, "nvram_saves" },
		{ option_throttle, "throttle" },
		{ option_res, "altres" },
		{ option_buttons_profiles, "buttons_profiles" },
		{ option_vorn_paths, "vorn_paths_enable" },
		{ option_vorn_4way, "vorn_4way_enable" },
	};
	// Both halves are joined here; the longest result, "kiro_cdi_alternate_renderer", takes 27 of
	// the 49 characters available.
	for (auto const &k : keys)
		std::snprintf(k.buffer, 50, "%s_%s", core, k.suffix);
}

const retro_variable *host_option_variables()
{
	return vars;
}

const retro_core_option_definition *host_option_definitions()
{
	fill_option_tables();
	return option_defs;
}

const retro_core_options_v2 *host_options_v2()
{
	fill_option_tables();
	return &options_v2;
}

const retro_input_descriptor *host_input_descriptors()
{
	return input_descriptors;
}

void register_host_options()
{
	if (!environ_cb)
		return;
	fill_option_tables();
	unsigned version = 0;
	// A host that does not know this query predates the definition tables, so it counts as version
	// 0 and gets the plain variables.
	if (!environ_cb(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version))
		version = 0;
	// The result is not checked: a v2 host answers false without categories
	// but registers the options all the same.
	if (version >= 2)
		environ_cb(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, &options_v2);
	else if (version == 1)
		environ_cb(RETRO_ENVIRONMENT_SET_CORE_OPTIONS, option_defs);
	else
		environ_cb(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable *>(vars));
}

int parse_overclock(const char *value)
{
	if (!value)
		return 100;
	// Only an exact text from the list counts: "150" gives 150, while "default", null or "57" end
	// at 100.
	for (int i = 0; i < OVERCLOCK_COUNT; ++i)
		if (!std::strcmp(value, overclock_texts().text[i]))
			return overclock_number(i);
	return 100;
}

double overclock_scale()
{
	// The product is taken in float and only then widened, just as update_runtime_variables does.
	// For 110 a product in double would differ in its last digits, so change both places together.
	float scale = float(cpu_overclock) * 0.01f;
	return double(scale);
}

void check_variables()
{
	const char *value;

	read_flag(option_cli, experimental_cmdline);
	read_flag(option_mouse, mouse_enable);

	if ((value = read_option(option_lightgun)))
	{
		// Unlike read_flag, an unknown text switches the mode to none; only a missing answer keeps
		// the old one.
		if (!std::strcmp(value, "touchscreen"))
			lightgun_mode = 1;
		else if (!std::strcmp(value, "lightgun"))
			lightgun_mode = 2;
		else
			lightgun_mode = 0;
	}

	read_flag(option_buttons_profiles, buttons_profiles);
	read_flag(option_throttle, throttle_enable);

	// Has to come before the renderer option, because take_chosen_size uses the size stored here.
	if ((value = read_option(option_res)))
		read_resolution(value);

	read_flag(option_cheats, cheats_enable);

	if ((value = read_option(option_overclock)))
		cpu_overclock = parse_overclock(value);

	// Both renderers fit in the largest frame the host was told: a switch
	// is a change of geometry, which keeps the host's video, sound and
	// recording, and a resolution that outgrows it announces a new maximum.
	const bool renderer_before = alternate_renderer;
	read_flag(option_renderer, alternate_renderer);
	// Runs on each call while the alternate renderer is on, so a new resolution takes effect
	// without a switch. The target's size is restored only on the call that turns the renderer
	// off.
	if (alternate_renderer)
		take_chosen_size();
	else if (renderer_before)
		take_target_size();
	// A switch is announced even if both renderers have the same size. Without one, a larger
	// resolution still needs new audio/video information: with the alternate renderer off,
	// 1920x1080 leaves the frame alone but may exceed the maximum the host was told.
	if (alternate_renderer != renderer_before)
	{
		raise_geometry_change();
		video_changed = true;
	}
	else if (outgrows_host())
		NEWGAME_FROM_OSD = 1;

	read_flag(option_read_config, read_config_enable);
	// Saved before the read so that follow_flag can tell whether the option moved; the
	// configuration flag below is handled the same way.
	const bool auto_save_before = auto_save_enable;
	read_flag(option_auto_save, auto_save_enable);
	follow_flag("autosave", auto_save_enable, auto_save_before);

	if ((value = read_option(option_saves)))
	{
		if (!std::strcmp(value, "game"))
			game_specific_saves_enable = true;
		else if (!std::strcmp(value, "system"))
			game_specific_saves_enable = false;
	}

	read_flag(option_nvram_saves, game_specific_nvram_enable);
	const bool write_config_before = write_config_enable;
	read_flag(option_write_config, write_config_enable);
	follow_flag("writeconfig", write_config_enable, write_config_before);
	read_flag(option_vorn_paths, vorn_paths_enable);

	if ((value = read_option(option_vorn_4way)))
	{
		host_log(RETRO_LOG_INFO, "Joystick map: %s\n", value);
		// "disabled" turns the simulation off but leaves the last map text in place, since only
		// the three named modes write it.
		vorn_4way_enable = std::strcmp(value, "disabled") != 0;
		const char *map = nullptr;
		if (!std::strcmp(value, "4way"))
			map = map_4way;
		else if (!std::strcmp(value, "strict"))
			map = map_strict;
		else if (!std::strcmp(value, "qbert"))
			map = map_qbert;
		if (map)
			std::snprintf(vorn_4way_map, sizeof(vorn_4way_map), "%s", map);
	}

	if (environ_cb)
		environ_cb(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor *>(input_descriptors));
}

// Finds the CPU whose clock the overclock option scales; null when the machine has none.
cpu_device *first_cpu(device_t &root)
{
	// the root first, each device's children before its next sibling
	for (device_t &device : device_enumerator(root, 255))
		if (auto *const cpu = dynamic_cast<cpu_device *>(&device))
			return cpu;
	return nullptr;
}

void update_runtime_variables()
{
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	if (!manager || !manager->machine())
		return;
	// Recorded only once a machine exists, so a change made earlier stays pending. It is recorded
	// even if no CPU is found, which keeps update_moved_runtime_variables from searching the
	// devices again on each call.
	applied_cpu_overclock = cpu_overclock;
	if (cpu_device *const cpu = first_cpu(manager->machine()->root_device()))
		cpu->set_clock_scale(double(float(cpu_overclock) * 0.01f));
}

void update_moved_runtime_variables()
{
	// After a move from 100 to 150 the first call with a machine sets the clock and both numbers
	// become 150, so later calls cost one comparison.
	if (cpu_overclock != applied_cpu_overclock)
		update_runtime_variables();
}
