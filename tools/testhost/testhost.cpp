// Headless test host: loads a plug-in, answers its requests from a script,
// drives set-up, information, an optional load, N run calls, unload and
// tear-down, and writes a plain-text report of everything the plug-in sent.
//
//   testhost [--strict] [--report FILE] [--png-dir DIR] [--wav FILE]
//            [--frames N] [--no-report] PLUGIN [SCRIPT]
//
// Standard error ends with the content load's wall time and the mean time of
// a run call.
//
// As a real host does, an option the plug-in registered is answered with its
// default until the script sets it, and the host asks for the audio/video
// information after every load. Strict mode fails the run on any breach,
// among them a frame wider or taller than the last maximum the plug-in told
// and a message longer than 100 characters, of two lines or with a folder,
// or one that replaced another before it was up for 0.4 s.
//
// Script lines (# starts a comment):
//   options_version refuse|N        disk_version refuse|N
//   disk_ext accept|refuse          pixel_format accept|refuse
//   can_dupe refuse|true|false      log on|off
//   system_dir|content_dir|save_dir absent|null|empty|PATH
//   vfs refuse|null|N               vfs_fail SLOT [NTH[+]|@PATH] [REASON]
//   var KEY VALUE...                var@FRAME KEY VALUE...
//   av_enable BITS                  bitmask on|off
//   input FRAME|* PORT DEVICE INDEX ID VALUE
//   content none|null|PATH          frames N
//   png FRAME                       strict on|off
//   hash FRAME                      (the run line gets the picture's and the sound's FNV-1a)
//   disk@FRAME|load OP...           (before that run call, or before the load)
//     OP: eject | insert | index N | replace N PATH|null | add | initial N PATH
//         | state | unload | load PATH
//         | save NAME [EXTRA] | restore NAME [cut N|pad N|blank N|poke BACK VALUE]
//         | same NAME NAME | trailer NAME | memory | sleep MS
//         | write NAME FILE | read NAME FILE   (a saved state to or from a file,
//           as a host keeps its states between runs)
//         | move FROM TO   (a file the user moves while the game runs)
//         | append PATH    (a host's "load new disc": the tray opened, an
//           entry added and filled, chosen and the tray closed; on a refusal
//           back to the disc that was in)
//   disk_memory FILE                (the disc a host remembers between runs)
//         (same names the part of the blob where the two first differ)
//
// As a real host does, a load after "initial" checks that the plug-in gives
// back that index and path ("disk initial check", a breach when it fails),
// and every content close first asks which disc to remember ("disk
// remembered"). With a disk_memory file that disc is kept there, and every
// load names the one the file holds at start ("disk memory initial"), as a
// host does between its runs. A hash line carries the sound of its run call
// too.
#include "testhost.h"

#include "host/kit/vazaziza_api.h"
#include "media.h"
#include "vfs_instrumented.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// ---- script -------------------------------------------------------------------
// "vfs_fail SLOT [NTH[+]|@PATH] [REASON]": the nth call (each such line's),
// every call from the nth on, or every call on a path that ends with PATH (a
// file the user may not read) fails; REASON is the errno it leaves (ENOSPC,
// EACCES, EIO, EROFS, EDQUOT or a number), none by default, as a host that
// tells no reason.
struct vfs_failure
{
	int slot = 0;
	unsigned nth = 0;
	bool onwards = false;
	int reason = 0;
	// "@PATH" for NTH: every call on a path that ends so
	std::string path;
};

int errno_by_name(const std::string &name)
{
	static const std::pair<const char *, int> known[] = {
		{ "ENOSPC", ENOSPC }, { "EACCES", EACCES }, { "EIO", EIO }, { "EROFS", EROFS }, { "EDQUOT", EDQUOT }, { "EPERM", EPERM },
	};
	for (auto const &[n, v] : known)
		if (name == n)
			return v;
	return std::atoi(name.c_str());
}

struct script_t
{
	int options_version = 2;      // -1: refused
	int disk_version = 1;
	bool disk_ext = true;
	bool pixel_format = true;
	int can_dupe = 1;             // -1 refused, 0 false, 1 true
	bool log = true;
	std::string dirs[3] = { "absent", "absent", "absent" };   // system, content, save
	int vfs = -1;                 // -1 refused, 0 null interface, else version
	std::vector<vfs_failure> vfs_failures;
	std::map<std::string, std::vector<std::pair<int, std::string>>> vars;   // key -> (from frame, value)
	int av_enable = RETRO_AV_ENABLE_VIDEO | RETRO_AV_ENABLE_AUDIO;
	bool bitmask = false;
	std::map<std::tuple<int, unsigned, unsigned, unsigned, unsigned>, int> inputs;   // frame -1: every frame
	std::string content = "none";
	int frames = 1;
	std::set<int> png_frames;
	std::set<int> hash_frames;
	bool strict = false;
	std::string disk_memory;      // the file of the disc remembered; empty: none
	std::multimap<int, std::string> disk_ops;   // frame (-1: before the load) -> operation
};

bool parse_script(const std::string &path, script_t &s, std::string &error)
{
	std::ifstream in(path);
	if (!in)
	{
		error = "cannot open script " + path;
		return false;
	}
	std::string line;
	int number = 0;
	while (std::getline(in, line))
	{
		++number;
		auto hash = line.find('#');
		if (hash != std::string::npos)
			line.erase(hash);
		std::istringstream words(line);
		std::string cmd;
		if (!(words >> cmd))
			continue;
		std::string arg;
		auto rest = [&] {
			std::string r;
			std::getline(words >> std::ws, r);
			while (!r.empty() && (r.back() == ' ' || r.back() == '\t' || r.back() == '\r'))
				r.pop_back();
			return r;
		};
		auto number_or_refuse = [&](int &out) {
			words >> arg;
			out = arg == "refuse" ? -1 : std::atoi(arg.c_str());
		};
		if (cmd == "options_version")
			number_or_refuse(s.options_version);
		else if (cmd == "disk_version")
			number_or_refuse(s.disk_version);
		else if (cmd == "disk_ext")
			s.disk_ext = (words >> arg, arg == "accept");
		else if (cmd == "pixel_format")
			s.pixel_format = (words >> arg, arg == "accept");
		else if (cmd == "can_dupe")
		{
			words >> arg;
			s.can_dupe = arg == "refuse" ? -1 : arg == "true" ? 1 : 0;
		}
		else if (cmd == "log")
			s.log = (words >> arg, arg == "on");
		else if (cmd == "system_dir")
			s.dirs[0] = rest();
		else if (cmd == "content_dir")
			s.dirs[1] = rest();
		else if (cmd == "save_dir")
			s.dirs[2] = rest();
		else if (cmd == "vfs")
		{
			words >> arg;
			s.vfs = arg == "refuse" ? -1 : arg == "null" ? 0 : std::atoi(arg.c_str());
		}
		else if (cmd == "vfs_fail")
		{
			std::string nth_word, reason_word;
			words >> arg >> nth_word >> reason_word;
			int slot = testhost_vfs::slot_by_name(arg);
			if (slot < 0)
			{
				error = "line " + std::to_string(number) + ": unknown vfs slot " + arg;
				return false;
			}
			vfs_failure f;
			f.slot = slot;
			if (!nth_word.empty() && nth_word[0] == '@')
				f.path = nth_word.substr(1);
			else
				f.nth = unsigned(std::strtoul(nth_word.c_str(), nullptr, 10));
			f.onwards = !nth_word.empty() && nth_word.back() == '+';
			if (!reason_word.empty())
			{
				f.reason = errno_by_name(reason_word);
				if (!f.reason)
				{
					error = "line " + std::to_string(number) + ": unknown errno " + reason_word;
					return false;
				}
			}
			s.vfs_failures.push_back(f);
		}
		else if (cmd == "var" || cmd.rfind("var@", 0) == 0)
		{
			int frame = cmd == "var" ? -1 : std::atoi(cmd.c_str() + 4);
			std::string key;
			words >> key;
			s.vars[key].emplace_back(frame, rest());
		}
		else if (cmd == "av_enable")
			words >> s.av_enable;
		else if (cmd == "bitmask")
			s.bitmask = (words >> arg, arg == "on");
		else if (cmd == "input")
		{
			unsigned port, device, index, id;
			int value;
			words >> arg >> port >> device >> index >> id >> value;
			int frame = arg == "*" ? -1 : std::atoi(arg.c_str());
			s.inputs[{ frame, port, device, index, id }] = value;
		}
		else if (cmd == "content")
			s.content = rest();
		else if (cmd == "frames")
			words >> s.frames;
		else if (cmd == "png")
		{
			int frame;
			words >> frame;
			s.png_frames.insert(frame);
		}
		else if (cmd == "hash")
		{
			int frame;
			words >> frame;
			s.hash_frames.insert(frame);
		}
		else if (cmd == "strict")
			s.strict = (words >> arg, arg == "on");
		else if (cmd == "disk_memory")
			s.disk_memory = rest();
		else if (cmd.rfind("disk@", 0) == 0)
		{
			std::string const when = cmd.substr(5);
			s.disk_ops.emplace(when == "load" ? -1 : std::atoi(when.c_str()), rest());
		}
		else
		{
			error = "line " + std::to_string(number) + ": unknown command " + cmd;
			return false;
		}
	}
	return true;
}

// ---- host state ---------------------------------------------------------------
enum class phase { loading, set_environment, setup, run, teardown };

script_t script;
std::vector<std::string> report;
std::vector<std::string> breaches;
phase current_phase = phase::loading;
int current_frame = -1;
bool update_reported = false;
unsigned polls = 0;
size_t audio_frames = 0;
// the FNV-1a of the sound handed over in this run call
std::uint64_t sound_hash = 0;
std::vector<int16_t> audio;
bool keep_audio = false;
std::string png_dir;
std::string video_note;
long option_count = -1;
// the registered options' defaults, answered while the script sets none
std::map<std::string, std::string> option_defaults;
// the largest frame the plug-in last told (its information, or
// SET_SYSTEM_AV_INFO); SET_GEOMETRY leaves it, as a host ignores its maximum
bool max_known = false;
unsigned max_frame_width = 0, max_frame_height = 0;
retro_keyboard_event_t keyboard_cb = nullptr;
retro_disk_control_ext_callback disk_cb{};

void line(const std::string &text) { report.push_back(text); }

void breach(const std::string &text)
{
	breaches.push_back(text);
	line("breach " + text);
}

// A real host shows one line of about 118 characters at any window width and
// cuts the rest at the window's edge: a message must fit in 100, and a folder
// on screen says nothing the user can act on.
constexpr std::size_t MESSAGE_ROOM = 100;

void check_message(const std::string &text)
{
	if (text.size() > MESSAGE_ROOM)
		breach("message of " + std::to_string(text.size()) + " characters, more than " + std::to_string(MESSAGE_ROOM) + " fit");
	if (text.find_first_of("\r\n") != std::string::npos)
		breach("message of more than one line");
	// a path: rooted, two separators, or a file name after a folder
	// ("Input/output error" is none)
	std::istringstream words(text);
	for (std::string word; words >> word;)
	{
		word.erase(0, std::min(word.find_first_not_of("(\"'<["), word.size()));
		const std::size_t first = word.find_first_of("/\\"), last = word.find_last_of("/\\");
		if (first == std::string::npos)
			continue;
		const bool rooted = first == 0 || word[0] == '~' || word[0] == '.' || (first == 2 && word[1] == ':');
		if (rooted || first != last || word.find('.', last) != std::string::npos)
		{
			breach("message with a folder in it: " + word);
			break;
		}
	}
}

// A host shows one message at a time: a new one replaces the one on screen
// at once. One replaced before it was up for 0.4 s (24 frames at 60 a
// second), by one that does not start with it, was not read: in strict
// mode a breach. The content's unload or a new load moves past it.
constexpr unsigned MESSAGE_READ_FRAMES = 24;
struct shown_message_t
{
	bool up = false;
	std::string text;
	unsigned asked = 0;   // frames the plug-in asked for
	unsigned shown = 0;   // run calls it was up for
} shown_message;

void message_arrived(const retro_message *msg)
{
	// one that goes on in the new one's start is not lost
	const bool kept = msg && msg->msg && std::string(msg->msg).rfind(shown_message.text, 0) == 0;
	if (shown_message.up && shown_message.shown < shown_message.asked && !kept)
	{
		line("replaced message after " + std::to_string(shown_message.shown) + " of " + std::to_string(shown_message.asked) + " frames");
		if (shown_message.shown < MESSAGE_READ_FRAMES)
			breach("message replaced after " + std::to_string(shown_message.shown) + " frames: " + shown_message.text);
	}
	shown_message = {};
	if (!msg || !msg->msg)
		return;
	shown_message.up = msg->frames > 0;
	shown_message.text = msg->msg;
	shown_message.asked = msg->frames;
}

// One run call drew the message on screen.
void message_frame()
{
	if (shown_message.up && ++shown_message.shown >= shown_message.asked)
		shown_message.up = false;
}

std::string show(const char *text)
{
	return text ? std::string("\"") + text + "\"" : "(null)";
}

const char *variable_value(const std::string &key, int frame)
{
	auto it = script.vars.find(key);
	const char *value = nullptr;
	if (it != script.vars.end())
		for (auto const &[from, v] : it->second)
			if (from <= frame)
				value = v.c_str();
	if (!value)
	{
		auto const def = option_defaults.find(key);
		if (def != option_defaults.end())
			value = def->second.c_str();
	}
	return value;
}

bool variable_changes_at(int frame)
{
	for (auto const &[key, entries] : script.vars)
		for (auto const &[from, v] : entries)
			if (from == frame && frame >= 0)
				return true;
	return false;
}

const char *dir_answer(const std::string &how, bool &served)
{
	served = how != "absent";
	if (how == "null" || how == "absent")
		return nullptr;
	if (how == "empty")
		return "";
	return how.c_str();
}

// ---- log: the host formats the plug-in's printf-style lines itself ----------------
std::string format_log(const char *fmt, va_list ap, bool &null_text)
{
	std::string out;
	for (const char *p = fmt; *p;)
	{
		if (*p != '%')
		{
			out += *p++;
			continue;
		}
		const char *start = p++;
		if (*p == '%')
		{
			out += '%';
			++p;
			continue;
		}
		std::string conv_text(start, p);
		auto take_number = [&] {
			if (*p == '*')
			{
				conv_text += std::to_string(va_arg(ap, int));
				++p;
				return;
			}
			while (*p >= '0' && *p <= '9')
				conv_text += *p++;
		};
		while (*p && std::strchr("-+ #0'", *p))
			conv_text += *p++;
		take_number();
		if (*p == '.')
		{
			conv_text += *p++;
			take_number();
		}
		std::string length;
		while (*p && std::strchr("hljztLq", *p))
			length += *p++;
		char conv = *p ? *p++ : '\0';
		char buf[512];
		buf[0] = '\0';
		std::string full = conv_text + length + conv;
		switch (conv)
		{
		case 'd': case 'i':
			if (length == "l") std::snprintf(buf, sizeof(buf), full.c_str(), va_arg(ap, long));
			else if (length == "ll" || length == "j" || length == "q") std::snprintf(buf, sizeof(buf), full.c_str(), va_arg(ap, long long));
			else if (length == "z" || length == "t") std::snprintf(buf, sizeof(buf), full.c_str(), va_arg(ap, ptrdiff_t));
			else std::snprintf(buf, sizeof(buf), full.c_str(), va_arg(ap, int));
			break;
		case 'u': case 'o': case 'x': case 'X':
			if (length == "l") std::snprintf(buf, sizeof(buf), full.c_str(), va_arg(ap, unsigned long));
			else if (length == "ll" || length == "j" || length == "q") std::snprintf(buf, sizeof(buf), full.c_str(), va_arg(ap, unsigned long long));
			else if (length == "z" || length == "t") std::snprintf(buf, sizeof(buf), full.c_str(), va_arg(ap, size_t));
			else std::snprintf(buf, sizeof(buf), full.c_str(), va_arg(ap, unsigned));
			break;
		case 'c':
			std::snprintf(buf, sizeof(buf), full.c_str(), va_arg(ap, int));
			break;
		case 's':
		{
			const char *s = va_arg(ap, const char *);
			if (!s)
			{
				null_text = true;
				out += "(null)";
				continue;
			}
			std::vector<char> big(std::strlen(s) + 512);
			std::snprintf(big.data(), big.size(), (conv_text + conv).c_str(), s);
			out += big.data();
			continue;
		}
		case 'p':
			std::snprintf(buf, sizeof(buf), (conv_text + conv).c_str(), va_arg(ap, void *));
			break;
		case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
			if (length == "L") std::snprintf(buf, sizeof(buf), full.c_str(), va_arg(ap, long double));
			else std::snprintf(buf, sizeof(buf), (conv_text + conv).c_str(), va_arg(ap, double));
			break;
		case 'n':
			(void)va_arg(ap, void *);   // never written to
			continue;
		default:
			out += full;
			continue;
		}
		out += buf;
	}
	return out;
}

void RETRO_CALLCONV host_log(enum retro_log_level level, const char *fmt, ...)
{
	if (!fmt)
	{
		breach("log call without a format");
		return;
	}
	va_list ap;
	va_start(ap, fmt);
	bool null_text = false;
	std::string text = format_log(fmt, ap, null_text);
	va_end(ap);
	while (!text.empty() && text.back() == '\n')
		text.pop_back();
	line("log " + std::to_string(int(level)) + " " + text);
	if (null_text)
		breach("null text in a log line");
}

// ---- request reporting -----------------------------------------------------------
std::string option_values(const retro_core_option_value *values, int &count)
{
	std::string out;
	count = 0;
	for (int i = 0; i < RETRO_NUM_CORE_OPTION_VALUES_MAX && values[i].value; ++i, ++count)
	{
		if (i)
			out += "|";
		out += values[i].value;
		if (values[i].label)
			out += std::string("=") + values[i].label;
	}
	return out;
}

template <typename T>
bool all_zero(const T &record)
{
	static const T zero{};
	return std::memcmp(&record, &zero, sizeof(T)) == 0;
}

void registered_options(long count)
{
	if (option_count >= 0 && count != option_count)
		breach("number of options changed from " + std::to_string(option_count) + " to " + std::to_string(count));
	if (option_count < 0)
		option_count = count;
	line("options " + std::to_string(count));
}

void note_default(const char *key, const char *value)
{
	if (key && value)
		option_defaults[key] = value;
}

void report_v1(const retro_core_option_definition *defs)
{
	option_defaults.clear();
	long n = 0;
	for (; defs[n].key; ++n)
	{
		note_default(defs[n].key, defs[n].default_value ? defs[n].default_value : defs[n].values[0].value);
		int count;
		std::string values = option_values(defs[n].values, count);
		line("option " + std::string(defs[n].key) + " | " + show(defs[n].desc) + " | - | " + values + " | " +
		     show(defs[n].default_value) + " | info " + show(defs[n].info) + " | " + std::to_string(count) + " values");
	}
	line(std::string("options_end ") + (all_zero(defs[n]) ? "zero" : "nonzero"));
	registered_options(n);
}

void report_v2(const retro_core_options_v2 *opts)
{
	long c = 0;
	if (opts->categories)
	{
		for (; opts->categories[c].key; ++c)
			line("category " + show(opts->categories[c].key) + " " + show(opts->categories[c].desc) + " info " + show(opts->categories[c].info));
		line(std::string("categories_end ") + (all_zero(opts->categories[c]) ? "zero" : "nonzero"));
	}
	const retro_core_option_v2_definition *defs = opts->definitions;
	option_defaults.clear();
	long n = 0;
	for (; defs && defs[n].key; ++n)
	{
		note_default(defs[n].key, defs[n].default_value ? defs[n].default_value : defs[n].values[0].value);
		int count;
		std::string values = option_values(defs[n].values, count);
		line("option " + std::string(defs[n].key) + " | " + show(defs[n].desc) + " | " + show(defs[n].category_key) + " | " + values +
		     " | " + show(defs[n].default_value) + " | info " + show(defs[n].info) + " | categorized " + show(defs[n].desc_categorized) +
		     " " + show(defs[n].info_categorized) + " | " + std::to_string(count) + " values");
	}
	if (defs)
		line(std::string("options_end ") + (all_zero(defs[n]) ? "zero" : "nonzero"));
	registered_options(n);
}

void report_variables(const retro_variable *vars)
{
	option_defaults.clear();
	long n = 0;
	for (; vars[n].key; ++n)
	{
		line("variable " + std::string(vars[n].key) + " = " + show(vars[n].value));
		// "Description; first|second|...": the first value is the default
		if (const char *text = vars[n].value ? std::strstr(vars[n].value, "; ") : nullptr)
		{
			std::string first(text + 2);
			note_default(vars[n].key, first.substr(0, first.find('|')).c_str());
		}
	}
	line(std::string("variables_end ") + (vars[n].value ? "nonzero" : "zero"));
	registered_options(n);
}

template <typename T>
int non_null_slots(const T &table)
{
	void *const *slots = reinterpret_cast<void *const *>(&table);
	int n = 0;
	for (size_t i = 0; i < sizeof(T) / sizeof(void *); ++i)
		n += slots[i] != nullptr;
	return n;
}

void note_maximum(const retro_game_geometry &geometry)
{
	max_known = true;
	max_frame_width = geometry.max_width;
	max_frame_height = geometry.max_height;
}

bool RETRO_CALLCONV environment(unsigned cmd, void *data)
{
	const bool in_run = current_phase == phase::run;
	switch (cmd)
	{
	case 4: case 5: case 20:
		breach("reserved request " + std::to_string(cmd));
		return false;
	case RETRO_ENVIRONMENT_GET_CAN_DUPE:
		line("request 3 GET_CAN_DUPE -> " + std::string(script.can_dupe < 0 ? "refused" : script.can_dupe ? "true" : "false"));
		if (script.can_dupe < 0)
			return false;
		*static_cast<bool *>(data) = script.can_dupe == 1;
		return true;
	case RETRO_ENVIRONMENT_SET_MESSAGE:
	{
		auto msg = static_cast<const retro_message *>(data);
		line("message " + std::to_string(msg ? msg->frames : 0) + " " + (msg && msg->msg ? msg->msg : "(null)"));
		if (msg && msg->msg)
			check_message(msg->msg);
		message_arrived(msg);
		return true;
	}
	case RETRO_ENVIRONMENT_SHUTDOWN:
		line("request 7 SHUTDOWN");
		return true;
	case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
	case RETRO_ENVIRONMENT_GET_CONTENT_DIRECTORY:
	case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
	{
		int which = cmd == RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY ? 0 : cmd == RETRO_ENVIRONMENT_GET_CONTENT_DIRECTORY ? 1 : 2;
		static const char *const names[] = { "GET_SYSTEM_DIRECTORY", "GET_CONTENT_DIRECTORY", "GET_SAVE_DIRECTORY" };
		bool served;
		const char *dir = dir_answer(script.dirs[which], served);
		line("request " + std::to_string(cmd) + " " + names[which] + " -> " + (served ? show(dir) : "refused"));
		if (!served)
			return false;
		*static_cast<const char **>(data) = dir;
		return true;
	}
	case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
		line("request 10 SET_PIXEL_FORMAT " + std::to_string(*static_cast<const int *>(data)) + " -> " + (script.pixel_format ? "true" : "false"));
		return script.pixel_format;
	case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
	{
		auto d = static_cast<const retro_input_descriptor *>(data);
		int n = 0;
		for (; d[n].description; ++n)
			line("descriptor " + std::to_string(d[n].port) + " " + std::to_string(d[n].device) + " " + std::to_string(d[n].index) + " " +
			     std::to_string(d[n].id) + " " + d[n].description);
		line("descriptors " + std::to_string(n + 1) + (all_zero(d[n]) ? " end zero" : " end nonzero"));
		return true;
	}
	case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
		keyboard_cb = static_cast<const retro_keyboard_callback *>(data)->callback;
		line("request 12 SET_KEYBOARD_CALLBACK");
		return true;
	case RETRO_ENVIRONMENT_SET_DISK_CONTROL_INTERFACE:
		disk_cb = {};
		std::memcpy(&disk_cb, data, sizeof(retro_disk_control_callback));
		line("disk_control basic " + std::to_string(non_null_slots(*static_cast<const retro_disk_control_callback *>(data))) + " slots");
		return true;
	case RETRO_ENVIRONMENT_SET_DISK_CONTROL_EXT_INTERFACE:
		if (!script.disk_ext)
		{
			line("disk_control ext refused");
			return false;
		}
		disk_cb = *static_cast<const retro_disk_control_ext_callback *>(data);
		line("disk_control ext " + std::to_string(non_null_slots(*static_cast<const retro_disk_control_ext_callback *>(data))) + " slots");
		return true;
	case RETRO_ENVIRONMENT_GET_VARIABLE:
	{
		auto var = static_cast<retro_variable *>(data);
		const char *value = var->key ? variable_value(var->key, current_frame) : nullptr;
		var->value = value;
		return value != nullptr;
	}
	case RETRO_ENVIRONMENT_SET_VARIABLES:
		line("request 16 SET_VARIABLES");
		report_variables(static_cast<const retro_variable *>(data));
		return true;
	case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
	{
		bool changed = in_run && !update_reported && variable_changes_at(current_frame);
		if (changed)
			update_reported = true;
		*static_cast<bool *>(data) = changed;
		return true;
	}
	case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
		if (current_phase != phase::set_environment)
			breach("SET_SUPPORT_NO_GAME outside retro_set_environment");
		line("request 18 SET_SUPPORT_NO_GAME " + std::to_string(*static_cast<const bool *>(data)));
		return true;
	case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
		line(std::string("request 27 GET_LOG_INTERFACE -> ") + (script.log ? "true" : "refused"));
		if (!script.log)
			return false;
		static_cast<retro_log_callback *>(data)->log = host_log;
		return true;
	case RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO:
	{
		if (!in_run)
			breach("SET_SYSTEM_AV_INFO outside retro_run");
		auto av = static_cast<const retro_system_av_info *>(data);
		char buf[200];
		std::snprintf(buf, sizeof(buf), "request 32 SET_SYSTEM_AV_INFO %ux%u max %ux%u aspect %.8g fps %f rate %f",
			av->geometry.base_width, av->geometry.base_height, av->geometry.max_width, av->geometry.max_height,
			double(av->geometry.aspect_ratio), av->timing.fps, av->timing.sample_rate);
		line(buf);
		note_maximum(av->geometry);
		return true;
	}
	case RETRO_ENVIRONMENT_SET_GEOMETRY:
	{
		if (!in_run)
			breach("SET_GEOMETRY outside retro_run");
		auto g = static_cast<const retro_game_geometry *>(data);
		char buf[120];
		std::snprintf(buf, sizeof(buf), "request 37 SET_GEOMETRY %ux%u aspect %.8g", g->base_width, g->base_height, double(g->aspect_ratio));
		line(buf);
		return true;
	}
	case RETRO_ENVIRONMENT_GET_VFS_INTERFACE:
	{
		auto info = static_cast<retro_vfs_interface_info *>(data);
		line("request 65581 GET_VFS_INTERFACE v" + std::to_string(info->required_interface_version) + " -> " +
		     (script.vfs < 0 ? "refused" : script.vfs == 0 ? "null" : "v" + std::to_string(script.vfs)));
		if (script.vfs < 0)
			return false;
		if (script.vfs == 0)
		{
			info->iface = nullptr;
			return true;
		}
		if (info->required_interface_version > unsigned(script.vfs))
			return false;
		info->required_interface_version = unsigned(script.vfs);
		info->iface = testhost_vfs::table();
		return true;
	}
	case RETRO_ENVIRONMENT_GET_AUDIO_VIDEO_ENABLE:
		*static_cast<int *>(data) = script.av_enable;
		return true;
	case RETRO_ENVIRONMENT_GET_INPUT_BITMASKS:
		return script.bitmask;
	case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
		line("request 52 GET_CORE_OPTIONS_VERSION -> " + (script.options_version < 0 ? std::string("refused") : std::to_string(script.options_version)));
		if (script.options_version < 0)
			return false;
		*static_cast<unsigned *>(data) = unsigned(script.options_version);
		return true;
	case RETRO_ENVIRONMENT_SET_CORE_OPTIONS:
		line("request 53 SET_CORE_OPTIONS");
		report_v1(static_cast<const retro_core_option_definition *>(data));
		return true;
	case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2:
		line("request 67 SET_CORE_OPTIONS_V2");
		report_v2(static_cast<const retro_core_options_v2 *>(data));
		return true;
	case RETRO_ENVIRONMENT_GET_DISK_CONTROL_INTERFACE_VERSION:
		line("request 57 GET_DISK_CONTROL_INTERFACE_VERSION -> " + (script.disk_version < 0 ? std::string("refused") : std::to_string(script.disk_version)));
		if (script.disk_version < 0)
			return false;
		*static_cast<unsigned *>(data) = unsigned(script.disk_version);
		return true;
	default:
		line("request " + std::to_string(cmd) + " -> false");
		return false;
	}
}

// ---- frame callbacks ----------------------------------------------------------------
void RETRO_CALLCONV video_refresh(const void *data, unsigned width, unsigned height, size_t pitch)
{
	if (!data)
	{
		video_note += " video dupe";
		if (script.can_dupe != 1)
			breach("null frame without GET_CAN_DUPE true at run " + std::to_string(current_frame));
		return;
	}
	video_note += " video " + std::to_string(width) + "x" + std::to_string(height) + " pitch " + std::to_string(pitch);
	if (pitch < size_t(width) * 4)
		breach("pitch smaller than the width");
	// a host sizes its buffers (and its recording) by the maximum
	if (max_known && (width > max_frame_width || height > max_frame_height))
		breach("frame " + std::to_string(width) + "x" + std::to_string(height) + " larger than the maximum " + std::to_string(max_frame_width) +
		       "x" + std::to_string(max_frame_height) + " at run " + std::to_string(current_frame));
	if (script.hash_frames.count(current_frame))
	{
		// the visible pixels only, row by row
		std::uint64_t hash = 0xcbf29ce484222325ull;
		const auto *rows = static_cast<const unsigned char *>(data);
		for (unsigned y = 0; y < height; ++y)
			for (size_t x = 0; x < size_t(width) * 4; ++x)
			{
				hash ^= rows[y * pitch + x];
				hash *= 0x100000001b3ull;
			}
		char text[32];
		std::snprintf(text, sizeof(text), " hash %016llx", static_cast<unsigned long long>(hash));
		video_note += text;
	}
	if (script.png_frames.count(current_frame) && !png_dir.empty())
	{
		std::string path = png_dir + "/frame_" + std::to_string(current_frame) + ".png";
		if (!testhost_media::write_png(path, data, width, height, pitch))
			line("png failed " + path);
	}
}

void fold_sound(const int16_t *data, size_t samples)
{
	const auto *const bytes = reinterpret_cast<const unsigned char *>(data);
	for (size_t i = 0; i < samples * sizeof(int16_t); ++i)
	{
		sound_hash ^= bytes[i];
		sound_hash *= 0x100000001b3ull;
	}
}

void RETRO_CALLCONV audio_sample(int16_t left, int16_t right)
{
	++audio_frames;
	int16_t const pair[2] = { left, right };
	fold_sound(pair, 2);
	if (keep_audio)
	{
		audio.push_back(left);
		audio.push_back(right);
	}
}

size_t RETRO_CALLCONV audio_batch(const int16_t *data, size_t frames)
{
	audio_frames += frames;
	if (data)
		fold_sound(data, frames * 2);
	if (keep_audio && data)
		audio.insert(audio.end(), data, data + frames * 2);
	return frames;
}

void RETRO_CALLCONV input_poll()
{
	++polls;
}

int16_t input_value(int frame, unsigned port, unsigned device, unsigned index, unsigned id)
{
	auto it = script.inputs.find({ frame, port, device, index, id });
	if (it != script.inputs.end())
		return int16_t(it->second);
	it = script.inputs.find({ -1, port, device, index, id });
	return it != script.inputs.end() ? int16_t(it->second) : 0;
}

int16_t RETRO_CALLCONV input_state(unsigned port, unsigned device, unsigned index, unsigned id)
{
	device &= RETRO_DEVICE_MASK;
	if (device == RETRO_DEVICE_JOYPAD && id == RETRO_DEVICE_ID_JOYPAD_MASK)
	{
		if (!script.bitmask)
			return 0;
		int bits = 0;
		for (unsigned b = 0; b < 16; ++b)
			if (input_value(current_frame, port, device, index, b))
				bits |= 1 << b;
		return int16_t(bits);
	}
	return input_value(current_frame, port, device, index, id);
}

// ---- the plug-in ----------------------------------------------------------------------
struct plugin_t
{
	void (*set_environment)(retro_environment_t);
	void (*set_video_refresh)(retro_video_refresh_t);
	void (*set_audio_sample)(retro_audio_sample_t);
	void (*set_audio_sample_batch)(retro_audio_sample_batch_t);
	void (*set_input_poll)(retro_input_poll_t);
	void (*set_input_state)(retro_input_state_t);
	void (*init)();
	void (*deinit)();
	unsigned (*api_version)();
	void (*get_system_info)(retro_system_info *);
	void (*get_system_av_info)(retro_system_av_info *);
	void (*set_controller_port_device)(unsigned, unsigned);
	void (*reset)();
	void (*run)();
	size_t (*serialize_size)();
	bool (*serialize)(void *, size_t);
	bool (*unserialize)(const void *, size_t);
	void (*cheat_reset)();
	void (*cheat_set)(unsigned, bool, const char *);
	bool (*load_game)(const retro_game_info *);
	bool (*load_game_special)(unsigned, const retro_game_info *, size_t);
	void (*unload_game)();
	unsigned (*get_region)();
	void *(*get_memory_data)(unsigned);
	size_t (*get_memory_size)(unsigned);
};

const char *const entry_names[] = {
	"retro_set_environment", "retro_set_video_refresh", "retro_set_audio_sample", "retro_set_audio_sample_batch",
	"retro_set_input_poll", "retro_set_input_state", "retro_init", "retro_deinit", "retro_api_version",
	"retro_get_system_info", "retro_get_system_av_info", "retro_set_controller_port_device", "retro_reset", "retro_run",
	"retro_serialize_size", "retro_serialize", "retro_unserialize", "retro_cheat_reset", "retro_cheat_set",
	"retro_load_game", "retro_load_game_special", "retro_unload_game", "retro_get_region", "retro_get_memory_data",
	"retro_get_memory_size",
};
static_assert(sizeof(entry_names) / sizeof(entry_names[0]) * sizeof(void *) == sizeof(plugin_t));

int usage()
{
	std::fprintf(stderr, "usage: testhost [--strict] [--report FILE] [--png-dir DIR] [--wav FILE] [--frames N] [--no-report] PLUGIN [SCRIPT]\n");
	return 64;
}

} // namespace

namespace {
void *plugin_handle = nullptr;
plugin_t plugin;
bool content_loaded = false;
size_t state_size = 0;
std::map<std::string, std::vector<unsigned char>> saved_states;
std::string loaded_path;

std::string yes_no(bool b) { return b ? "true" : "false"; }

// the disc the host chose with "initial" for the next load
bool initial_chosen = false;
unsigned initial_index = 0;
std::string initial_path;

std::string image_path(unsigned index)
{
	char buffer[4096];
	return disk_cb.get_image_path && disk_cb.get_image_path(index, buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
}

// The host names its start disc; the load that follows checks it.
bool name_start_disc(unsigned index, const std::string &path)
{
	bool const ok = disk_cb.set_initial_image(index, path.c_str());
	if (ok)
	{
		initial_chosen = true;
		initial_index = index;
		initial_path = path;
	}
	return ok;
}

// After a load: the disc the host chose is the one the plug-in has.
void check_initial_disc()
{
	if (!initial_chosen || !disk_cb.get_image_index)
		return;
	initial_chosen = false;
	unsigned const index = disk_cb.get_image_index();
	std::string const path = image_path(index);
	if (index == initial_index && path == initial_path)
	{
		line("disk initial check index " + std::to_string(index) + " " + path + " -> passed");
		return;
	}
	line("disk initial check expected " + std::to_string(initial_index) + " " + initial_path + " detected " + std::to_string(index) + " " +
	     path + " -> failed");
	breach("the disc the host chose at start is not the plug-in's");
}

// Before a content close: the disc the host writes down for the next start.
void remember_disc()
{
	if (!content_loaded || !disk_cb.get_image_index)
		return;
	unsigned const index = disk_cb.get_image_index();
	std::string const path = image_path(index);
	line("disk remembered index " + std::to_string(index) + " path " + path);
	if (!script.disk_memory.empty())
		std::ofstream(script.disk_memory, std::ios::trunc) << index << "\n" << path << "\n";
}

// Before a content load: the disc remembered at the last close is named at
// start, as a host names it.
void recall_disc()
{
	if (script.disk_memory.empty() || !disk_cb.set_initial_image)
		return;
	std::ifstream in(script.disk_memory);
	unsigned index = 0;
	std::string path;
	if (!(in >> index) || !std::getline(in >> std::ws, path) || path.empty())
		return;
	line("disk memory initial " + std::to_string(index) + " " + path + " -> " + yes_no(name_start_disc(index, path)));
}

// What a host asks after a load: the picture's size, its maximum and timing.
void ask_av_info()
{
	retro_system_av_info av{};
	plugin.get_system_av_info(&av);
	char buf[256];
	std::snprintf(buf, sizeof(buf), "av_info %ux%u max %ux%u aspect %.8g fps %f rate %f", av.geometry.base_width, av.geometry.base_height,
		av.geometry.max_width, av.geometry.max_height, double(av.geometry.aspect_ratio), av.timing.fps, av.timing.sample_rate);
	line(buf);
	note_maximum(av.geometry);
}

// The part of a plug-in's state blob an offset lies in: the machine's
// state, then the sound and input blocks (each begins with its magic and
// version 1), then the trailer (its magic "CDIGAME2", the older "CDIGAME1", "CDIDISC2",
// "CDIPLACE" or "CDIDISC1", or the last build's "CDIMEDIA").
std::string blob_part(std::vector<unsigned char> const &blob, size_t at)
{
	// where the last copy of `mark` before `before` starts
	auto const last = [&blob](std::string const &mark, size_t before) {
		for (size_t i = std::min(before, blob.size()); i >= mark.size(); --i)
			if (std::equal(mark.begin(), mark.end(), blob.begin() + std::ptrdiff_t(i - mark.size())))
				return i - mark.size();
		return std::string::npos;
	};
	size_t trailer = std::string::npos;
	for (const char *magic : { "CDIGAME2", "CDIGAME1", "CDIDISC2", "CDIPLACE", "CDIDISC1", "CDIMEDIA" })
		if (size_t const at = last(magic, blob.size()); at != std::string::npos)
			trailer = trailer == std::string::npos ? at : std::max(trailer, at);
	size_t const input = trailer == std::string::npos ? trailer : last(std::string("INPT\1\0\0\0", 8), trailer);
	size_t const sound = input == std::string::npos ? input : last(std::string("AUDS\1\0\0\0", 8), input);
	if (sound == std::string::npos)
		return "blob";
	return at < sound ? "machine state" : at < input ? "sound block" : at < trailer ? "input block" : "trailer";
}

// One disc-control or content operation of the script, with its answer.
void disk_operation(const std::string &text)
{
	std::istringstream words(text);
	std::string op;
	words >> op;
	retro_disk_control_ext_callback const &d = disk_cb;
	auto missing = [&](const void *slot) {
		if (slot)
			return false;
		line("disk " + op + " -> no slot");
		return true;
	};
	if (op == "eject" || op == "insert")
	{
		if (missing(reinterpret_cast<const void *>(d.set_eject_state)))
			return;
		line("disk " + op + " -> " + yes_no(d.set_eject_state(op == "eject")));
	}
	else if (op == "index")
	{
		unsigned i = 0;
		words >> i;
		if (missing(reinterpret_cast<const void *>(d.set_image_index)))
			return;
		line("disk index " + std::to_string(i) + " -> " + yes_no(d.set_image_index(i)));
	}
	else if (op == "replace")
	{
		unsigned i = 0;
		std::string path;
		words >> i;
		std::getline(words >> std::ws, path);
		if (missing(reinterpret_cast<const void *>(d.replace_image_index)))
			return;
		retro_game_info info{};
		info.path = path.c_str();
		bool const ok = d.replace_image_index(i, path == "null" ? nullptr : &info);
		line("disk replace " + std::to_string(i) + " " + path + " -> " + yes_no(ok));
	}
	else if (op == "add")
	{
		if (missing(reinterpret_cast<const void *>(d.add_image_index)))
			return;
		line("disk add -> " + yes_no(d.add_image_index()));
	}
	else if (op == "append")
	{
		std::string path;
		std::getline(words >> std::ws, path);
		if (missing(reinterpret_cast<const void *>(d.add_image_index)) || missing(reinterpret_cast<const void *>(d.replace_image_index)))
			return;
		// the tray left as it was found, the new disc in
		bool const was_open = d.get_eject_state();
		unsigned const was_in = d.get_image_index();
		bool ok = (was_open || d.set_eject_state(true)) && d.add_image_index();
		unsigned const count = d.get_num_images();
		retro_game_info info{};
		info.path = path.c_str();
		ok = ok && count > 0 && d.replace_image_index(count - 1, &info) && d.set_image_index(count - 1) && (was_open || d.set_eject_state(false));
		if (!ok)
		{
			// back to the disc that was in
			d.set_image_index(was_in);
			if (!was_open)
				d.set_eject_state(false);
		}
		line("disk append " + path + " -> " + yes_no(ok));
	}
	else if (op == "initial")
	{
		unsigned i = 0;
		std::string path;
		words >> i;
		std::getline(words >> std::ws, path);
		if (missing(reinterpret_cast<const void *>(d.set_initial_image)))
			return;
		line("disk initial " + std::to_string(i) + " " + path + " -> " + yes_no(name_start_disc(i, path)));
	}
	else if (op == "state")
	{
		if (missing(reinterpret_cast<const void *>(d.get_image_index)))
			return;
		unsigned const index = d.get_image_index();
		unsigned const count = d.get_num_images ? d.get_num_images() : 0;
		std::string label = "(none)";
		char buffer[512];
		if (d.get_image_label && d.get_image_label(index, buffer, sizeof(buffer)))
			label = buffer;
		line("disk state index " + std::to_string(index) + " of " + std::to_string(count) + " tray " +
		     (d.get_eject_state && d.get_eject_state() ? "open" : "closed") + " label " + label);
	}
	else if (op == "unload")
	{
		remember_disc();
		// the user moves on from what the content showed
		shown_message = {};
		plugin.unload_game();
		content_loaded = false;
		line("unload");
	}
	else if (op == "load")
	{
		std::getline(words >> std::ws, loaded_path);
		recall_disc();
		shown_message = {};
		retro_game_info game{};
		game.path = loaded_path.c_str();
		content_loaded = plugin.load_game(&game);
		line(std::string("load ") + (content_loaded ? "true" : "false"));
		if (content_loaded)
		{
			check_initial_disc();
			// a host asks a new content's state size, as at the first load
			state_size = plugin.serialize_size();
			ask_av_info();
		}
	}
	else if (op == "save")
	{
		// a buffer of the announced size, plus EXTRA bytes
		std::string name;
		size_t extra = 0;
		words >> name >> extra;
		std::vector<unsigned char> &blob = saved_states[name];
		blob.assign(plugin.serialize_size() + extra, 0xA5);
		bool const ok = plugin.serialize(blob.data(), blob.size());
		line("state save " + name + " -> " + yes_no(ok) + " size " + std::to_string(blob.size()));
	}
	else if (op == "restore")
	{
		std::string name, how;
		words >> name >> how;
		std::vector<unsigned char> blob = saved_states[name];
		if (how == "cut")
		{
			size_t n = 0;
			words >> n;
			blob.resize(n < blob.size() ? blob.size() - n : 0);
		}
		else if (how == "pad")
		{
			size_t n = 0;
			words >> n;
			blob.resize(blob.size() + n, 0);
		}
		else if (how == "blank")
		{
			// zeros over the last N bytes of the announced size
			size_t n = 0;
			words >> n;
			size_t const size = plugin.serialize_size();
			for (size_t i = size >= n ? size - n : 0; i < size && i < blob.size(); ++i)
				blob[i] = 0;
		}
		else if (how == "poke")
		{
			size_t back = 0;
			unsigned value = 0;
			words >> back >> value;
			if (back && back <= blob.size())
				blob[blob.size() - back] = static_cast<unsigned char>(value);
		}
		bool const ok = plugin.unserialize(blob.data(), blob.size());
		line("state restore " + name + (how.empty() ? "" : " " + how) + " -> " + yes_no(ok));
	}
	else if (op == "write" || op == "read")
	{
		std::string name, path;
		words >> name;
		std::getline(words >> std::ws, path);
		bool ok;
		if (op == "write")
		{
			std::vector<unsigned char> const &blob = saved_states[name];
			std::ofstream out(path, std::ios::binary | std::ios::trunc);
			ok = bool(out.write(reinterpret_cast<const char *>(blob.data()), std::streamsize(blob.size())));
		}
		else
		{
			std::ifstream in(path, std::ios::binary);
			ok = bool(in);
			saved_states[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		}
		line("state " + op + " " + name + " " + path + " -> " + yes_no(ok));
	}
	else if (op == "same")
	{
		std::string a, b;
		words >> a >> b;
		std::vector<unsigned char> const &x = saved_states[a], &y = saved_states[b];
		std::string where;
		if (x != y)
		{
			size_t i = 0;
			while (i < x.size() && i < y.size() && x[i] == y[i])
				++i;
			where = " first difference at " + std::to_string(i) + " (" + blob_part(x, i) + ")";
		}
		line("state same " + a + " " + b + " -> " + yes_no(x == y) + where);
	}
	else if (op == "trailer")
	{
		// the trailer's magic and the disc's identity in hex, and for the
		// newer forms the place it names (and the game's name): it starts 16
		// bytes before the end of a blob of the announced size, or 512
		// bytes before it in the newer forms
		std::string name;
		words >> name;
		std::vector<unsigned char> const &blob = saved_states[name];
		size_t const size = std::min<size_t>(plugin.serialize_size(), blob.size());
		size_t start = size >= 16 ? size - 16 : 0;
		auto magic_at = [&](size_t at, const char *magic) {
			return size >= at + 8 && std::equal(blob.begin() + std::ptrdiff_t(at), blob.begin() + std::ptrdiff_t(at + 8), magic);
		};
		bool const old_game = size >= 512 && magic_at(size - 512, "CDIGAME1");
		bool const game = old_game || (size >= 512 && magic_at(size - 512, "CDIGAME2"));
		bool const newer = size >= 512 && (magic_at(size - 512, "CDIDISC2") || magic_at(size - 512, "CDIPLACE"));
		if (game || newer)
			start = size - 512;
		auto hex_of = [&](size_t from, size_t length) {
			std::string hex;
			char byte[4];
			for (size_t i = from; i < from + length && i < size; ++i)
			{
				std::snprintf(byte, sizeof(byte), "%02x", blob[i]);
				hex += byte;
			}
			return hex;
		};
		auto word = [&](size_t at, int bytes) {
			size_t value = 0;
			for (int i = 0; i < bytes; ++i)
				value |= size_t(blob[at + size_t(i)]) << (8 * i);
			return value;
		};
		std::string hex;
		if (game)
		{
			// magic, length, the game's identity and contents, the disc's
			// identity and contents, the lengths of the game's name, the
			// place and where it lay, (today's) the time, the count and the
			// game's discs, then those names
			size_t const names = old_game ? 50 : std::min<size_t>(76 + 16 * word(start + 74, 2), 512);
			size_t const game_name = std::min<size_t>(word(start + 44, 2), 512 - names), place = std::min<size_t>(word(start + 46, 2), 512 - names - game_name);
			std::string const text(blob.begin() + std::ptrdiff_t(start + names), blob.begin() + std::ptrdiff_t(start + names + game_name + place));
			hex = hex_of(start, 8) + hex_of(start + 28, 8) + " game " + text.substr(0, game_name) + " place " + text.substr(game_name);
		}
		else
		{
			hex = hex_of(start, 16);
			if (newer)
				hex += " place " + std::string(blob.begin() + std::ptrdiff_t(start + 20),
						blob.begin() + std::ptrdiff_t(start + 20 + std::min<size_t>(word(start + 16, 4), 492)));
		}
		line("state trailer " + name + " " + hex);
	}
	else if (op == "memory")
	{
		for (unsigned id = 0; id < 4; ++id)
		{
			void *const data = plugin.get_memory_data(id);
			size_t const size = plugin.get_memory_size(id);
			line("memory " + std::to_string(id) + " size " + std::to_string(size) + " data " + (data ? "set" : "null"));
		}
	}
	else if (op == "move")
	{
		std::string from, to;
		words >> from >> to;
		line("moved " + from + " " + to + " -> " + yes_no(std::rename(from.c_str(), to.c_str()) == 0));
	}
	else if (op == "sleep")
	{
		int ms = 0;
		words >> ms;
		std::this_thread::sleep_for(std::chrono::milliseconds(ms));
		line("slept " + std::to_string(ms));
	}
	else
	{
		breach("unknown disk operation " + op);
	}
}

void disk_operations_at(int frame)
{
	auto const range = script.disk_ops.equal_range(frame);
	for (auto it = range.first; it != range.second; ++it)
		disk_operation(it->second);
}
} // namespace

namespace testhost {

// the content load's wall time, -1 when there was none
double load_ms = -1;

bool open(const std::string &plugin_path, const std::string &script_path, std::string &error)
{
	if (!script_path.empty() && !parse_script(script_path, script, error))
		return false;
	testhost_vfs::reset();
	for (auto const &f : script.vfs_failures)
	{
		if (!f.path.empty())
			testhost_vfs::fail_on_path(testhost_vfs::slot(f.slot), f.path, f.reason);
		else if (f.onwards)
			testhost_vfs::fail_from_on(testhost_vfs::slot(f.slot), f.nth, f.reason);
		else
			testhost_vfs::fail(testhost_vfs::slot(f.slot), f.nth, f.reason);
	}

	plugin_handle = dlopen(plugin_path.c_str(), RTLD_NOW | RTLD_LOCAL);
	if (!plugin_handle)
	{
		error = dlerror();
		return false;
	}
	plugin_t &p = plugin;
	void **slots = reinterpret_cast<void **>(&p);
	for (size_t i = 0; i < sizeof(entry_names) / sizeof(entry_names[0]); ++i)
	{
		slots[i] = dlsym(plugin_handle, entry_names[i]);
		if (!slots[i])
			error += std::string(error.empty() ? "" : ", ") + "missing symbol " + entry_names[i];
	}
	if (!error.empty())
	{
		dlclose(plugin_handle);
		plugin_handle = nullptr;
		return false;
	}
	line("symbols 25 resolved");
	line("api_version " + std::to_string(p.api_version()));

	current_phase = phase::set_environment;
	p.set_environment(environment);
	current_phase = phase::setup;
	p.set_video_refresh(video_refresh);
	p.set_audio_sample(audio_sample);
	p.set_audio_sample_batch(audio_batch);
	p.set_input_poll(input_poll);
	p.set_input_state(input_state);

	retro_system_info sys{};
	p.get_system_info(&sys);
	line("system_info " + show(sys.library_name) + " " + show(sys.library_version) + " " + show(sys.valid_extensions) +
	     " need_fullpath " + std::to_string(sys.need_fullpath) + " block_extract " + std::to_string(sys.block_extract));

	p.init();

	disk_operations_at(-1);
	if (script.content != "none")
	{
		if (script.content != "null")
			recall_disc();
		retro_game_info game{};
		game.path = script.content.c_str();
		auto const started = std::chrono::steady_clock::now();
		content_loaded = p.load_game(script.content == "null" ? nullptr : &game);
		load_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
		line(std::string("load ") + (content_loaded ? "true" : "false"));
		if (content_loaded)
			check_initial_disc();
	}
	state_size = p.serialize_size();
	line("serialize_size " + std::to_string(state_size));

	ask_av_info();
	line("region " + std::to_string(p.get_region()));
	return true;
}

void run_frame(int f, bool record)
{
	current_frame = f;
	disk_operations_at(f);
	update_reported = false;
	polls = 0;
	size_t audio_before = audio_frames;
	sound_hash = 0xcbf29ce484222325ull;
	video_note.clear();
	current_phase = phase::run;
	plugin.run();
	current_phase = phase::setup;
	message_frame();
	if (!polls)
		breach("run " + std::to_string(f) + " without an input poll");
	if (record)
	{
		std::string sound;
		if (script.hash_frames.count(f))
		{
			char text[32];
			std::snprintf(text, sizeof(text), " sound %016llx", static_cast<unsigned long long>(sound_hash));
			sound = text;
		}
		line("run " + std::to_string(f) + " polls " + std::to_string(polls) + video_note + " audio " + std::to_string(audio_frames - audio_before) + sound);
	}
	if (content_loaded)
	{
		size_t now = plugin.serialize_size();
		if (now > state_size)
			breach("serialize size grew from " + std::to_string(state_size) + " to " + std::to_string(now));
	}
}

int frames()
{
	return script.frames;
}

void close(const std::string &wav_path)
{
	if (!plugin_handle)
		return;
	current_phase = phase::teardown;
	remember_disc();
	// the user moves on from what the content showed
	shown_message = {};
	plugin.unload_game();
	plugin.deinit();
	dlclose(plugin_handle);
	plugin_handle = nullptr;

	line("audio_total " + std::to_string(audio_frames));
	std::istringstream vfs_lines(testhost_vfs::report());
	for (std::string l; std::getline(vfs_lines, l);)
		line(l);
	if (!wav_path.empty() && !testhost_media::write_wav(wav_path, audio))
		line("wav failed " + wav_path);
	line("breaches " + std::to_string(breaches.size()));
}

std::string report_text()
{
	std::string text;
	for (auto const &l : report)
		text += l + "\n";
	return text;
}

size_t breach_count()
{
	return breaches.size();
}

void discard_report()
{
	report.clear();
}

} // namespace testhost

int testhost_main(int argc, char **argv)
{
	std::string plugin_path, script_path, report_path, wav_path;
	bool strict = false, print_report = true;
	int frames_override = -1;
	for (int i = 1; i < argc; ++i)
	{
		std::string a = argv[i];
		auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
		if (a == "--strict") strict = true;
		else if (a == "--report") report_path = value();
		else if (a == "--png-dir") png_dir = value();
		else if (a == "--wav") wav_path = value();
		else if (a == "--frames") frames_override = std::atoi(value().c_str());
		else if (a == "--no-report") print_report = false;
		else if (a.rfind("--", 0) == 0) return usage();
		else if (plugin_path.empty()) plugin_path = a;
		else if (script_path.empty()) script_path = a;
		else return usage();
	}
	if (plugin_path.empty())
		return usage();
	keep_audio = !wav_path.empty();
	std::string error;
	if (!testhost::open(plugin_path, script_path, error))
	{
		std::fprintf(stderr, "testhost: %s\n", error.c_str());
		return error.rfind("missing symbol", 0) == 0 ? 3 : 64;
	}
	if (frames_override >= 0)
		script.frames = frames_override;
	strict = strict || script.strict;

	auto started = std::chrono::steady_clock::now();
	for (int f = 0; f < script.frames; ++f)
		testhost::run_frame(f, true);
	auto elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
	testhost::close(wav_path);

	std::string text = testhost::report_text();
	if (!report_path.empty())
	{
		std::ofstream out(report_path);
		out << text;
	}
	else if (print_report)
		std::fputs(text.c_str(), stdout);
	if (testhost::load_ms >= 0)
		std::fprintf(stderr, "testhost: content load %.1f ms\n", testhost::load_ms);
	std::fprintf(stderr, "testhost: %d run calls, %.2f us per run call\n", script.frames, script.frames ? elapsed / script.frames : 0.0);
	return strict && !breaches.empty() ? 2 : 0;
}
