// Cost of one check_variables pass with every option answered.
#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// A stub environment callback answers option queries from this map while check_variables() runs
// repeatedly. The map is filled before the callback is installed and stays unchanged during the
// loop, because the callback hands out pointers into its strings.
std::map<std::string, std::string> answers;

bool RETRO_CALLCONV environment(unsigned cmd, void *data)
{
	// Of the other commands, only setting the input descriptors is reported as accepted.
	if (cmd != RETRO_ENVIRONMENT_GET_VARIABLE)
		return cmd == RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS;
	auto var = static_cast<retro_variable *>(data);
	auto it = answers.find(var->key);
	if (it == answers.end())
		return false;
	// The pointer stays valid until this map entry is changed or removed; the caller does not own
	// it.
	var->value = it->second.c_str();
	return true;
}

void BM_check_variables(benchmark::State &state)
{
	// The option keys are built once, outside the timed loop.
	build_option_keys();
	answers = {
		{ "kiro_cdi_video_standard", "pal" }, { "kiro_cdi_read_config", "enabled" }, { "kiro_cdi_write_config", "disabled" },
		{ "kiro_cdi_saves", "game" }, { "kiro_cdi_nvram_saves", "enabled" }, { "kiro_cdi_auto_save", "disabled" },
		{ "kiro_cdi_mouse_enable", "enabled" }, { "kiro_cdi_lightgun_mode", "lightgun" }, { "kiro_cdi_buttons_profiles", "enabled" },
		{ "kiro_cdi_throttle", "disabled" }, { "kiro_cdi_cheats_enable", "disabled" }, { "kiro_cdi_cpu_overclock", "150" },
		{ "kiro_cdi_alternate_renderer", "enabled" }, { "kiro_cdi_boot_from_cli", "disabled" }, { "kiro_cdi_altres", "1920x1080" },
		{ "kiro_cdi_vorn_paths_enable", "disabled" }, { "kiro_cdi_vorn_4way_enable", "qbert" },
	};
	environ_cb = environment;
	log_cb = nullptr;
	alternate_renderer = true;
	FILE *saved = stderr;   // the size line goes to standard error on every pass
	stderr = std::fopen("/dev/null", "w");
	for (auto _ : state)
	{
		check_variables();
		benchmark::DoNotOptimize(fb_width);
	}
	// The null stream is closed while stderr still names it; restoring the pointer first would
	// close the real standard error instead.
	std::fclose(stderr);
	stderr = saved;
	environ_cb = nullptr;
}
BENCHMARK(BM_check_variables);

} // namespace

BENCHMARK_MAIN();
