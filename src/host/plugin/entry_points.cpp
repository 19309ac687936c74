// The entry points the host calls. Each one is wrapped in a boundary guard:
// no C++ exception may cross into the host.
#include "host/plugin/content.h"
#include "host/plugin/core_info.h"
#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"
#include "host/plugin/retro_output.h"
#include "host/kit/vfs_init.h"
#include "host/plugin/state_blob.h"
#include "host/plugin/vmain.h"
#include "emu/machine/machine.h"
#include "frontend/vorn.h"
#include "util/text/strformat.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

const char *or_empty(const char *text)
{
	return text ? text : "";
}

// A stopped machine runs no frame any more: its state would stop again
// wherever it went, and a state loaded into it would show nothing.
bool refused_after_stop(const char *what)
{
	if (retro_pause == 0)
		return false;
	host_notice(util::string_format("%s: the emulation has stopped; load the content again", what).c_str());
	return true;
}

// Where a machine ends outside a start (the plug-in's end, a second load
// ending the first one's machine): an error line is for the host's screen
// too, as no frame of that machine follows; the log is the handler's below.
struct exit_errors_shown : osd_output
{
	exit_errors_shown() { osd_output::push(this); }
	~exit_errors_shown() override { osd_output::pop(this); }
	exit_errors_shown(const exit_errors_shown &) = delete;
	exit_errors_shown &operator=(const exit_errors_shown &) = delete;

	host_notes::hold m_hold;

	void output_callback(osd_output_channel channel, pack const &args) override
	{
		if (channel == OSD_OUTPUT_CHANNEL_ERROR)
		{
			std::string const *const form = osd_output::screen_form();
			host_notes::add(host_screen_text(form ? *form : util::string_format(args)));
		}
		chain_output(channel, args);
	}
};

} // namespace

extern "C" {

RETRO_API void RETRO_CALLCONV retro_set_environment(retro_environment_t cb)
{
	host_guard("retro_set_environment", [&] {
		build_option_keys();
		environ_cb = cb;
		if (!cb)
			return;

		retro_vfs_interface_info vfs = { 3, nullptr };
		if (cb(RETRO_ENVIRONMENT_GET_VFS_INTERFACE, &vfs) && vfs.iface)
		{
			filestream_vfs_init(&vfs);
			path_vfs_init(&vfs);
			dirent_vfs_init(&vfs);
		}

		register_host_options();
	});
}

RETRO_API void RETRO_CALLCONV retro_set_video_refresh(retro_video_refresh_t cb) { video_cb = cb; }
RETRO_API void RETRO_CALLCONV retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void RETRO_CALLCONV retro_set_audio_sample_batch(retro_audio_sample_batch_t cb) { audio_batch_cb = cb; }
RETRO_API void RETRO_CALLCONV retro_set_input_poll(retro_input_poll_t cb) { input_poll_cb = cb; }
RETRO_API void RETRO_CALLCONV retro_set_input_state(retro_input_state_t cb) { input_state_cb = cb; }

RETRO_API void RETRO_CALLCONV retro_init(void)
{
	host_guard("retro_init", [] {
		disk_control::clear();
		host_notes::clear();
		retro_pause = 0;
		if (!environ_cb)
		{
			log_cb = nullptr;
			return;
		}
		disk_control::register_interface();

		retro_log_callback logging = { nullptr };
		log_cb = environ_cb(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging) ? logging.log : nullptr;

		const char *dir = nullptr;
		if (environ_cb(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, &dir) && dir)
			retro_system_directory = dir;
		host_log(RETRO_LOG_INFO, "SYSTEM_DIRECTORY: %s\n", or_empty(retro_system_directory));

		dir = nullptr;
		if (environ_cb(RETRO_ENVIRONMENT_GET_CONTENT_DIRECTORY, &dir) && dir)
			retro_content_directory = dir;
		host_log(RETRO_LOG_INFO, "CONTENT_DIRECTORY: %s\n", or_empty(retro_content_directory));

		dir = nullptr;
		if (environ_cb(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, &dir) && dir && *dir)
			retro_save_directory = dir;
		else
			retro_save_directory = retro_system_directory;
		host_log(RETRO_LOG_INFO, "SAVE_DIRECTORY: %s\n", or_empty(retro_save_directory));

		bool dupe = false;
		host_can_dupe = environ_cb(RETRO_ENVIRONMENT_GET_CAN_DUPE, &dupe) && dupe;

		// A refusal must not end the host's process: remember it and
		// refuse content instead.
		retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
		host_pixel_format_refused = !environ_cb(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format);
		if (host_pixel_format_refused)
			host_log(RETRO_LOG_ERROR, "pixel format not supported\n");
	});
}

RETRO_API void RETRO_CALLCONV retro_deinit(void)
{
	host_guard("retro_deinit", [] {
		host_log(RETRO_LOG_INFO, "RETRO DEINIT\n");
		std::fflush(stdout);
		// after a failed start too: nothing may outlive the plug-in's use
		if (vorn_machine_manager::instance() || retro_load_ok || vfirst)
		{
			// what the machine's end writes (its ini) fails on no frame:
			// its errors are for the host's screen too
			exit_errors_shown shown;
			retro_finish();
		}
		host_notes::flush();
		retro_release_osd();
		disk_control::clear();
		retro_load_ok = false;
		vfirst = false;
	});
}

RETRO_API unsigned RETRO_CALLCONV retro_api_version(void)
{
	return RETRO_API_VERSION;
}

RETRO_API void RETRO_CALLCONV retro_get_system_info(struct retro_system_info *info)
{
	host_guard("retro_get_system_info", [&] {
		if (!info)
			return;
		*info = {};
		info->library_name = "KIRO_CDI";
		info->library_version = bare_build_version;
		info->valid_extensions = core_valid_extensions;
		info->need_fullpath = true;
		info->block_extract = true;
	});
}

RETRO_API void RETRO_CALLCONV retro_get_system_av_info(struct retro_system_av_info *info)
{
	host_guard("retro_get_system_av_info", [&] {
		if (!info)
			return;
		fill_system_av_info(*info);
		host_told.known = true;
		host_told.info = *info;
	});
}

RETRO_API void RETRO_CALLCONV retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void RETRO_CALLCONV retro_reset(void)
{
	vorn_reset = 1;
}

RETRO_API size_t RETRO_CALLCONV retro_serialize_size(void)
{
	return host_guard("retro_serialize_size", size_t(0), [] {
		running_machine *const machine = disk_control::current_machine();
		if (!machine)
			return size_t(0);
		host_state::machine_blocks blocks(*machine);
		return size_t(host_state::blob_size(blocks));
	});
}

RETRO_API bool RETRO_CALLCONV retro_serialize(void *data, size_t size)
{
	return host_guard("retro_serialize", false, [&] {
		running_machine *const machine = disk_control::current_machine();
		if (!machine || refused_after_stop("Save state not taken"))
			return false;
		// the state is of the machine the start resumed
		machine->serve_held_resume();
		host_state::machine_blocks blocks(*machine);
		return host_state::save(blocks, data, size, disk_control::drive_record());
	});
}

RETRO_API bool RETRO_CALLCONV retro_unserialize(const void *data, size_t size)
{
	return host_guard("retro_unserialize", false, [&] {
		running_machine *const machine = disk_control::current_machine();
		if (!machine || refused_after_stop("Save state refused"))
			return false;
		// the host's state goes over the machine the start resumed
		machine->serve_held_resume();
		host_state::machine_blocks blocks(*machine);
		std::string why;
		if (host_state::restore(blocks, data, size, &disk_control::restored, &why, &disk_control::bring_back_state_disc))
		{
			// a host's "load state at start" resumes as the auto slot does;
			// the host's screen says what became of a newer NVRAM file, as
			// it says the state loaded
			if (!machine->frame_run())
			{
				const std::string note = machine->host_state_resumed();
				if (!note.empty())
					host_message(note.c_str());
			}
			return true;
		}
		// logged already; the host's own text would be all the screen says.
		// The reason leads, without the advice after it
		host_message(("Save state refused: " + why.substr(0, why.find("; "))).c_str());
		return false;
	});
}

RETRO_API void RETRO_CALLCONV retro_cheat_reset(void) {}
RETRO_API void RETRO_CALLCONV retro_cheat_set(unsigned, bool, const char *) {}

RETRO_API bool RETRO_CALLCONV retro_load_game(const struct retro_game_info *info)
{
	const bool loaded = host_guard("retro_load_game", false, [&] {
		// what the start says goes out at its end
		host_notes::new_content();
		exit_errors_shown speaking;
		// Never report success while nothing could be shown.
		if (host_pixel_format_refused)
		{
			disk_control::clear();
			host_log(RETRO_LOG_ERROR, "cannot load content: pixel format not supported\n");
			return false;
		}
		return disk_control::load(info);
	});
	// a load that failed has no frame to show what it said: what stopped it
	// leads
	if (!loaded)
		host_guard("retro_load_game", [] { host_notes::flush(true); });
	return loaded;
}

RETRO_API bool RETRO_CALLCONV retro_load_game_special(unsigned, const struct retro_game_info *, size_t)
{
	return false;
}

RETRO_API void RETRO_CALLCONV retro_unload_game(void)
{
	host_guard("retro_unload_game", [] { disk_control::unload(); });
}

RETRO_API unsigned RETRO_CALLCONV retro_get_region(void)
{
	return retro_fps < 55.0f ? RETRO_REGION_PAL : RETRO_REGION_NTSC;
}

RETRO_API void *RETRO_CALLCONV retro_get_memory_data(unsigned id)
{
	return host_guard("retro_get_memory_data", static_cast<void *>(nullptr), [&] () -> void * {
		running_machine *const machine = disk_control::current_machine();
		if (id != RETRO_MEMORY_SYSTEM_RAM || !machine)
			return nullptr;
		return host_state::system_ram_data(*machine);
	});
}

RETRO_API size_t RETRO_CALLCONV retro_get_memory_size(unsigned id)
{
	return host_guard("retro_get_memory_size", size_t(0), [&] {
		running_machine *const machine = disk_control::current_machine();
		if (id != RETRO_MEMORY_SYSTEM_RAM || !machine)
			return size_t(0);
		// a size the host cannot read at the pointer is not offered
		return host_state::system_ram_data(*machine) ? host_state::system_ram_size(*machine) : size_t(0);
	});
}

} // extern "C"
