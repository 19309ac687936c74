// Arbitrary texts for all 17 option keys through a scripted environment
// into check_variables: it must never crash, keep the frame size inside the
// buffer and within the largest frame, leave no size pending that outgrows
// the host's maximum unannounced, and keep the overclock at 100 or a listed
// value.
#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char *const keys[HOST_OPTION_COUNT] = {
	"kiro_cdi_video_standard", "kiro_cdi_read_config", "kiro_cdi_write_config", "kiro_cdi_saves",
	"kiro_cdi_nvram_saves", "kiro_cdi_auto_save", "kiro_cdi_mouse_enable", "kiro_cdi_lightgun_mode",
	"kiro_cdi_buttons_profiles", "kiro_cdi_throttle", "kiro_cdi_cheats_enable", "kiro_cdi_cpu_overclock",
	"kiro_cdi_alternate_renderer", "kiro_cdi_boot_from_cli", "kiro_cdi_altres", "kiro_cdi_vorn_paths_enable",
	"kiro_cdi_vorn_4way_enable",
};

// Input: up to 17 texts separated by NUL bytes, in key order; a missing or
// empty first byte 0xff leaves that key unanswered.
std::string values[HOST_OPTION_COUNT];
bool answered[HOST_OPTION_COUNT];

bool RETRO_CALLCONV environment(unsigned cmd, void *data)
{
	if (cmd != RETRO_ENVIRONMENT_GET_VARIABLE)
		return true;
	auto var = static_cast<retro_variable *>(data);
	for (int i = 0; i < HOST_OPTION_COUNT; ++i)
		if (answered[i] && !std::strcmp(var->key, keys[i]))
		{
			var->value = values[i].c_str();
			return true;
		}
	return false;
}

bool valid_overclock(int v)
{
	if (v == 100 || (v >= 30 && v <= 55))
		return true;
	return v >= 60 && v <= 150 && v % 5 == 0;
}

void RETRO_CALLCONV quiet_log(enum retro_log_level, const char *, ...) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// Accepted sizes are announced on standard error; run with
	// -close_fd_mask=2 to keep the fuzzer's own output readable.
	static bool once = (build_option_keys(), true);
	(void)once;
	size_t at = 0;
	for (int i = 0; i < HOST_OPTION_COUNT; ++i)
	{
		size_t end = at;
		while (end < size && data[end])
			++end;
		values[i].assign(reinterpret_cast<const char *>(data) + at, reinterpret_cast<const char *>(data) + std::min(end, size));
		answered[i] = at < size && data[at] != 0xff;
		at = end < size ? end + 1 : size;
	}
	environ_cb = environment;
	log_cb = quiet_log;
	// every input starts from a loaded machine's picture, the renderer off
	alternate_renderer = false;
	set_frame_size(768, 280);
	target_width = 768;
	target_height = 280;
	target_aspect = 4.0f / 3.0f;
	chosen_width = 640;
	chosen_height = 480;
	max_width = 768;
	max_height = 480;
	NEWGAME_FROM_OSD = 0;
	// Three passes, the renderer's answer turned over in the second, so that
	// a renderer turned on is also turned off again, and the other way.
	for (int pass = 0; pass < 3; ++pass)
	{
		std::string &renderer = values[12];   // "kiro_cdi_alternate_renderer"
		if (pass == 1)
			renderer = renderer == "enabled" ? "disabled" : "enabled";
		check_variables();
		if (fb_width < 1 || fb_width > FB_MAX_WIDTH || fb_height < 1 || fb_height > FB_MAX_HEIGHT || fb_pitch != fb_width)
			std::abort();
		int largest_w = 0, largest_h = 0;
		largest_frame(largest_w, largest_h);
		if (largest_w > FB_MAX_WIDTH || largest_h > FB_MAX_HEIGHT || fb_width > largest_w || fb_height > largest_h)
			std::abort();
		if (NEWGAME_FROM_OSD < 0 || NEWGAME_FROM_OSD > 2 || (NEWGAME_FROM_OSD != 1 && outgrows_host()))
			std::abort();
		// the host hears what was pending, as the next run call does
		if (NEWGAME_FROM_OSD == 1)
		{
			max_width = largest_w;
			max_height = largest_h;
		}
		NEWGAME_FROM_OSD = 0;
		if (!valid_overclock(cpu_overclock))
			std::abort();
		if (std::strlen(vorn_4way_map) >= sizeof(vorn_4way_map))
			std::abort();
	}
	environ_cb = nullptr;
	return 0;
}
