// An in-process host for tests of the entry points: answers requests from a
// table the test fills, records what the plug-in sent, and puts the host
// globals back to their load-time values between tests.
#ifndef KIRO_TESTS_HOST_PLUGIN_HOST_FAKE_ENV_H
#define KIRO_TESTS_HOST_PLUGIN_HOST_FAKE_ENV_H

#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"
#include "host/plugin/retro_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct fake_host
{
	// Per-request answer; a missing entry means "refused".
	std::map<unsigned, std::function<bool(void *)>> answers;
	std::map<std::string, std::string> variables;
	std::vector<unsigned> requests;
	std::vector<std::pair<int, std::string>> logs;
	std::vector<std::pair<std::string, unsigned>> messages;
	std::vector<const void *> frames;
	unsigned polls = 0;
	bool null_text_logged = false;

	static fake_host *&current()
	{
		static fake_host *host = nullptr;
		return host;
	}

	fake_host()
	{
		current() = this;
		answers[RETRO_ENVIRONMENT_GET_VARIABLE] = [this](void *data) {
			auto var = static_cast<retro_variable *>(data);
			auto it = variables.find(var->key ? var->key : "");
			if (it == variables.end())
				return false;
			var->value = it->second.c_str();
			return true;
		};
		answers[RETRO_ENVIRONMENT_SET_MESSAGE] = [this](void *data) {
			auto msg = static_cast<const retro_message *>(data);
			messages.emplace_back(msg->msg, msg->frames);
			return true;
		};
	}
	~fake_host() { current() = nullptr; }

	void give_log()
	{
		answers[RETRO_ENVIRONMENT_GET_LOG_INTERFACE] = [](void *data) {
			static_cast<retro_log_callback *>(data)->log = log;
			return true;
		};
	}
	void answer_unsigned(unsigned cmd, unsigned value)
	{
		answers[cmd] = [value](void *data) { *static_cast<unsigned *>(data) = value; return true; };
	}
	void answer_bool(unsigned cmd, bool value)
	{
		answers[cmd] = [value](void *data) { *static_cast<bool *>(data) = value; return true; };
	}
	void answer_text(unsigned cmd, const char *text)
	{
		answers[cmd] = [text](void *data) { *static_cast<const char **>(data) = text; return true; };
	}
	void accept(unsigned cmd)
	{
		answers[cmd] = [](void *) { return true; };
	}
	size_t count(unsigned cmd) const
	{
		size_t n = 0;
		for (unsigned r : requests)
			n += r == cmd;
		return n;
	}
	bool logged(int level, const std::string &text) const
	{
		for (auto const &[l, t] : logs)
			if (l == level && t == text)
				return true;
		return false;
	}
	bool logged_starting(int level, const std::string &start) const
	{
		for (auto const &[l, t] : logs)
			if (l == level && t.rfind(start, 0) == 0)
				return true;
		return false;
	}

	// Hooks this host into the plug-in's callbacks.
	// the host's log and callbacks, as a host that gives a log interface
	void take_log()
	{
		give_log();
		attach();
		log_cb = log;
	}

	void attach()
	{
		retro_set_environment(environment);
		retro_set_video_refresh(video);
		retro_set_input_poll(poll);
	}

	static bool RETRO_CALLCONV environment(unsigned cmd, void *data)
	{
		fake_host *h = current();
		h->requests.push_back(cmd);
		auto it = h->answers.find(cmd);
		return it != h->answers.end() && it->second(data);
	}
	static void RETRO_CALLCONV video(const void *data, unsigned, unsigned, size_t)
	{
		current()->frames.push_back(data);
	}
	static void RETRO_CALLCONV poll()
	{
		++current()->polls;
	}
	// Formats like a host would; null texts are noted, not printed.
	static void RETRO_CALLCONV log(enum retro_log_level level, const char *fmt, ...)
	{
		va_list ap;
		va_start(ap, fmt);
		char buf[1024];
		// The entry points' folder lines put their one text first: a null
		// there is what a printf-style host must never be given.
		const char *first = std::strchr(fmt, '%');
		bool null_first = false;
		if (first && first[1] == 's')
		{
			va_list copy;
			va_copy(copy, ap);
			null_first = va_arg(copy, const char *) == nullptr;
			va_end(copy);
		}
		if (null_first)
		{
			current()->null_text_logged = true;
			std::snprintf(buf, sizeof(buf), "(null text)");
		}
		else
			std::vsnprintf(buf, sizeof(buf), fmt, ap);
		va_end(ap);
		current()->logs.emplace_back(int(level), buf);
	}
};

// The globals as the plug-in is loaded.
inline void restore_load_time_state()
{
	environ_cb = nullptr;
	video_cb = nullptr;
	input_poll_cb = nullptr;
	log_cb = nullptr;
	fb_width = 640;
	fb_height = 480;
	fb_pitch = 640;
	// zero what pictures of the test showed, so that the next one starts
	// from the size a load starts at (a clear remembers the largest since)
	clear_frame_buffer();
	max_width = 640;
	max_height = 480;
	target_width = target_height = 0;
	target_aspect = 0.0f;
	retro_aspect = 4.0f / 3.0f;
	retro_fps = 60.0f;
	NEWGAME_FROM_OSD = 0;
	host_told = {};
	draw_this_frame = false;
	retro_pause = 0;
	vfirst = false;
	retro_load_ok = false;
	RLOOP = 1;
	vorn_reset = -1;
	retro_system_directory = retro_content_directory = retro_save_directory = nullptr;
	host_can_dupe = false;
	host_pixel_format_refused = false;
	host_notes::clear();
	retro_frame_body = nullptr;
	experimental_cmdline = mouse_enable = throttle_enable = cheats_enable = false;
	alternate_renderer = read_config_enable = write_config_enable = auto_save_enable = false;
	buttons_profiles = true;
	game_specific_saves_enable = true;
	game_specific_nvram_enable = true;
	vorn_paths_enable = vorn_4way_enable = false;
	vorn_4way_map[0] = '\0';
	video_changed = false;
	chosen_width = 640;
	chosen_height = 480;
	lightgun_mode = 0;
	cpu_overclock = 100;
	applied_cpu_overclock = 100;
}

#endif
