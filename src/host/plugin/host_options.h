// The plug-in's options on the host's option screen: keys, the three
// registration tables, the setting globals and the pass that reads them.
#ifndef KIRO_HOST_PLUGIN_HOST_OPTIONS_H
#define KIRO_HOST_PLUGIN_HOST_OPTIONS_H

#include "host/kit/vazaziza_api.h"

extern const char core[];   // "kiro_cdi"

// Option keys, "kiro_cdi_<suffix>", built by retro_set_environment.
extern char option_mouse[50];
extern char option_lightgun[50];
extern char option_cheats[50];
extern char option_overclock[50];
extern char option_renderer[50];
extern char option_cli[50];
extern char option_read_config[50];
extern char option_write_config[50];
extern char option_auto_save[50];
extern char option_saves[50];
extern char option_nvram_saves[50];
extern char option_throttle[50];
extern char option_res[50];
extern char option_buttons_profiles[50];
extern char option_vorn_paths[50];
extern char option_vorn_4way[50];

// Settings read from the host.
extern bool experimental_cmdline;
extern bool mouse_enable;
extern int lightgun_mode;          // 0 none, 1 touchscreen, 2 lightgun
extern bool buttons_profiles;
extern bool throttle_enable;
extern bool cheats_enable;
extern bool alternate_renderer;
extern bool read_config_enable;
extern bool write_config_enable;
extern bool auto_save_enable;
extern bool game_specific_saves_enable;
extern bool game_specific_nvram_enable;
extern bool vorn_paths_enable;
extern bool vorn_4way_enable;
extern char vorn_4way_map[256];
extern bool video_changed;
// The resolution option's size: the frame's while the alternate renderer
// draws, and part of the largest frame the host is told at any time.
extern int chosen_width;
extern int chosen_height;
extern int cpu_overclock;          // percent
// The overclock the machine was last set to: the speed is the user's, and
// only a move of the option sets it again (a slider may have moved it since).
extern int applied_cpu_overclock;

constexpr int HOST_OPTION_COUNT = 17;
constexpr int ALTRES_COPY_MAX = 99;    // characters of the resolution value kept

void build_option_keys();

// Registers the options in the form the host's option version asks for.
void register_host_options();

// The three tables, each ended by its terminator.
const retro_variable *host_option_variables();
const retro_core_option_definition *host_option_definitions();
const retro_core_options_v2 *host_options_v2();

// The input descriptors sent by check_variables (33 entries, terminator last).
const retro_input_descriptor *host_input_descriptors();

void check_variables();
// Sets the first processor's clock scale from cpu_overclock; after a start.
void update_runtime_variables();
// The same, only when cpu_overclock differs from the value last set: after
// the host reports changed options, which need not be this one.
void update_moved_runtime_variables();

class cpu_device;
class device_t;
// The first processor of a device tree, depth first (at most 255 levels).
cpu_device *first_cpu(device_t &root);

// The clock scale for the first processor: the percentage times 0.01 in
// single precision, widened.
double overclock_scale();

// Parses a cpu_overclock value: "default" and the listed numbers only,
// anything else 100.
int parse_overclock(const char *value);

#endif // KIRO_HOST_PLUGIN_HOST_OPTIONS_H
