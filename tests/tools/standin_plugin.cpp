// A stand-in plug-in for testing the test host: a known 8 x 4 picture and
// 960 frames of a known tone per run call. The variable "standin_mode"
// makes it break one host rule: "null_frame", "no_poll", "grow" (a growing
// state size), "geometry_outside" (SET_GEOMETRY from retro_init),
// "no_game_late" (SET_SUPPORT_NO_GAME from retro_init), "reserved" (request
// 4), "options_change" (a second, shorter option table), "outgrow" (a frame
// one pixel wider than its maximum) or "geometry_grow" (the same after a
// SET_GEOMETRY of that width); "av_grow" tells the wider maximum first, as
// it should. "probe" reports the host's answers of each run call in a
// SET_MESSAGE.
#include "host/kit/vazaziza_api.h"
#include "standin_media.h"

#include <cstring>
#include <string>

namespace {

// Plays a libretro core with fixed output, so a test can work out each pixel and sample it
// expects. The host's callbacks arrive through the retro_set_* functions and stay in the pointers
// below; retro_init fills the picture and tone once, and retro_run sends the same buffers on each
// call. retro_init and retro_run call these pointers unchecked, so the setters have to run first.
// The mode is asked of the host again whenever it matters, and decides whether retro_init,
// retro_run or retro_serialize_size departs from normal behaviour.
retro_environment_t env;
retro_video_refresh_t video;
retro_audio_sample_batch_t batch;
retro_input_poll_t poll;
retro_input_state_t state;
retro_vfs_interface *vfs;
// Nothing sets this back, neither retro_init nor retro_reset, so it counts run calls for as long
// as the plug-in stays loaded.
unsigned runs;
// Rows lie 11 pixels apart but 8 are drawn; the other 3 stay zero. A frame 9 wide therefore still
// reads inside the array: its last pixel is 3 * 11 + 8 = 41 of 44.
uint32_t picture[STANDIN_HEIGHT * STANDIN_PITCH];
int16_t tone[STANDIN_AUDIO_FRAMES * 2];

// Not cached, so a value the script changes between frames takes effect at the next call. "good"
// matches no branch elsewhere and so means normal behaviour.
std::string mode()
{
	retro_variable var = { "standin_mode", nullptr };
	if (env && env(RETRO_ENVIRONMENT_GET_VARIABLE, &var) && var.value)
		return var.value;
	return "good";
}

// Reads the content through the host's file system, and its folder.
void touch_files(const char *path)
{
	// vfs stays null when the host refuses the interface, and then no file call is made at all.
	if (!vfs || !path)
		return;
	int32_t size = 0;
	vfs->stat(path, &size);
	if (retro_vfs_file_handle *h = vfs->open(path, RETRO_VFS_FILE_ACCESS_READ, RETRO_VFS_FILE_ACCESS_HINT_NONE))
	{
		// The bytes are thrown away; the calls themselves are what the host counts.
		char buf[64];
		vfs->size(h);
		vfs->read(h, buf, sizeof(buf));
		vfs->close(h);
	}
	std::string dir(path);
	// "/tmp/disc.bin" gives "/tmp"; a path without a slash stays whole, because rfind then returns
	// npos.
	dir = dir.substr(0, dir.rfind('/'));
	if (retro_vfs_dir_handle *d = vfs->opendir(dir.c_str(), false))
	{
		// The call that reports the end counts too: two entries make three readdir calls and two
		// dirent_get_name calls.
		while (vfs->readdir(d))
			vfs->dirent_get_name(d);
		vfs->closedir(d);
	}
	// Gives the host a path without a slash to notice, and a null size pointer to cope with.
	vfs->stat("noslash.bin", nullptr);
}

} // namespace

extern "C" {

RETRO_API void retro_set_environment(retro_environment_t cb)
{
	env = cb;
	retro_vfs_interface_info info = { 3, nullptr };
	if (cb(RETRO_ENVIRONMENT_GET_VFS_INTERFACE, &info))
		vfs = info.iface;
	// The first value after the semicolon is the default, so an unset standin_shade reads as
	// "dark".
	retro_variable vars[] = { { "standin_mode", "Mode; good|null_frame|no_poll|grow|geometry_outside" }, { "standin_shade", "Shade; dark|light" },
		{ nullptr, nullptr } };
	cb(RETRO_ENVIRONMENT_SET_VARIABLES, vars);
}
RETRO_API void retro_set_video_refresh(retro_video_refresh_t cb) { video = cb; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t cb) { batch = cb; }
RETRO_API void retro_set_input_poll(retro_input_poll_t cb) { poll = cb; }
RETRO_API void retro_set_input_state(retro_input_state_t cb) { state = cb; }
RETRO_API void retro_init(void)
{
	for (unsigned y = 0; y < STANDIN_HEIGHT; ++y)
		for (unsigned x = 0; x < STANDIN_WIDTH; ++x)
			picture[y * STANDIN_PITCH + x] = standin_pixel(x, y);
	for (unsigned i = 0; i < STANDIN_AUDIO_FRAMES; ++i)
	{
		tone[i * 2] = standin_left(i);
		tone[i * 2 + 1] = standin_right(i);
	}
	retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
	env(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format);
	std::string m = mode();
	if (m == "geometry_outside")
	{
		retro_game_geometry g = { STANDIN_WIDTH, STANDIN_HEIGHT, 0, 0, 2.0f };
		env(RETRO_ENVIRONMENT_SET_GEOMETRY, &g);
	}
	else if (m == "no_game_late")
	{
		bool yes = true;
		env(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &yes);
	}
	else if (m == "reserved")
		env(4, nullptr);
	else if (m == "options_change")
	{
		// One entry where retro_set_environment registered two.
		retro_variable vars[] = { { "a", "A; x|y" }, { nullptr, nullptr } };
		env(RETRO_ENVIRONMENT_SET_VARIABLES, vars);
	}
}
RETRO_API void retro_deinit(void) {}
RETRO_API unsigned retro_api_version(void) { return RETRO_API_VERSION; }
RETRO_API void retro_get_system_info(struct retro_system_info *info)
{
	std::memset(info, 0, sizeof(*info));
	info->library_name = "standin";
	info->library_version = "1";
	info->valid_extensions = "bin";
	// Makes the host hand over a path, which touch_files needs, instead of loaded data.
	info->need_fullpath = true;
}
RETRO_API void retro_get_system_av_info(struct retro_system_av_info *info)
{
	std::memset(info, 0, sizeof(*info));
	info->geometry = { STANDIN_WIDTH, STANDIN_HEIGHT, STANDIN_WIDTH, STANDIN_HEIGHT, 2.0f };
	// 48000 / 50 = 960, the number of audio frames retro_run sends per call.
	info->timing = { 50.0, 48000.0 };
}
RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}
RETRO_API void retro_reset(void) {}
RETRO_API void retro_run(void)
{
	std::string m = mode();
	// Counted before use, so the first call sees 1; av_grow relies on that to announce its size
	// once.
	++runs;
	if (m != "no_poll")
		poll();
	unsigned width = STANDIN_WIDTH;
	if (m == "outgrow" || m == "geometry_grow" || m == "av_grow")
	{
		width = STANDIN_WIDTH + 1;
		retro_system_av_info av{ { width, STANDIN_HEIGHT, width, STANDIN_HEIGHT, 2.0f }, { 50.0, 48000.0 } };
		if (m == "geometry_grow")
			env(RETRO_ENVIRONMENT_SET_GEOMETRY, &av.geometry);
		else if (m == "av_grow" && runs == 1)
			env(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO, &av);
	}
	if (m == "null_frame")
		video(nullptr, STANDIN_WIDTH, STANDIN_HEIGHT, STANDIN_PITCH * 4);
	else
		video(picture, width, STANDIN_HEIGHT, STANDIN_PITCH * 4);
	// The count is in stereo pairs, not in single values: 960 pairs are 1920 array entries.
	batch(tone, STANDIN_AUDIO_FRAMES);
	if (m == "probe")
	{
		bool updated = false;
		env(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated);
		// This name is not in the registered table, so without a script line it has no default and
		// prints "(none)".
		retro_variable var = { "probe_value", nullptr };
		env(RETRO_ENVIRONMENT_GET_VARIABLE, &var);
		retro_variable shade = { "standin_shade", nullptr };
		env(RETRO_ENVIRONMENT_GET_VARIABLE, &shade);
		int av = -1;
		env(RETRO_ENVIRONMENT_GET_AUDIO_VIDEO_ENABLE, &av);
		bool bits = env(RETRO_ENVIRONMENT_GET_INPUT_BITMASKS, nullptr);
		// Button A is asked through a joypad subclass, so the host has to reduce the device to its
		// base type to find it.
		std::string text = "probe updated " + std::to_string(updated) + " value " + (var.value ? var.value : "(none)") +
			" shade " + (shade.value ? shade.value : "(none)") +
			" av " + std::to_string(av) + " bitmasks " + std::to_string(bits) +
			" mask " + std::to_string(state(0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_MASK)) +
			" a " + std::to_string(state(0, RETRO_DEVICE_SUBCLASS(RETRO_DEVICE_JOYPAD, 1), 0, RETRO_DEVICE_ID_JOYPAD_A)) +
			" stick " + std::to_string(state(1, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X));
		retro_message msg = { text.c_str(), 1 };
		env(RETRO_ENVIRONMENT_SET_MESSAGE, &msg);
	}
}
// In "grow" mode this is 16 before the first run call and 17 after it.
RETRO_API size_t retro_serialize_size(void) { return mode() == "grow" ? 16 + runs : 16; }
RETRO_API bool retro_serialize(void *, size_t) { return false; }
RETRO_API bool retro_unserialize(const void *, size_t) { return false; }
RETRO_API void retro_cheat_reset(void) {}
RETRO_API void retro_cheat_set(unsigned, bool, const char *) {}
RETRO_API bool retro_load_game(const struct retro_game_info *game)
{
	touch_files(game ? game->path : nullptr);
	return true;
}
RETRO_API bool retro_load_game_special(unsigned, const struct retro_game_info *, size_t) { return false; }
RETRO_API void retro_unload_game(void) {}
RETRO_API unsigned retro_get_region(void) { return RETRO_REGION_PAL; }
RETRO_API void *retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }

} // extern "C"
