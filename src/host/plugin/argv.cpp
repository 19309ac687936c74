/*
 * Turns a content path, a command file or a command line into the argument list the front end is
 * started with. vmain2 picks the road; the path is split into global name slots, the saves' name
 * is chosen, and the option builders append to XARGV, whose rows are handed over as pointers. The
 * order matters: the saves' name is compared with the split name, and the state and NVRAM options
 * use its outcome. store and append_argument raise a shared overflow flag rather than cut a text,
 * and the start is then refused.
 */
#include "host/plugin/argv.h"

#include "host/kit/file_stream.h"
#include "host/plugin/carry_over.h"
#include "host/plugin/content.h"
#include "host/plugin/game_identity.h"
#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"
#include "host/plugin/vmain.h"
#include "util/corestr.h"
#include "util/files/core_file.h"

#include "emu/machine/device.h"
#include "emu/machine/system_list.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

char XARGV[ARGV_SLOTS][ARGV_SLOT_SIZE];
int PARAMCOUNT = 0;
// Points into XARGV and is filled only after every argument was found to fit, so the rows must
// stay untouched while the front end uses them.
char *xargv_cmd[ARGV_SLOTS];
char ARGUV[CMDLINE_TOKENS][ARGV_SLOT_SIZE];
std::uint8_t ARGUC = 0;
char gameName[4096];
char CMDFILE[512];
char VgamePath[1024];
char VgameName[512];
char VsystemName[512];
char VparentPath[1024];
char VsavesName[512];
char g_rom_dir[1024];
const char forcedSystem[9] = "cdimono1";
const char slash = '/';
bool softlist_enable = true;

namespace {

constexpr std::uint32_t FLAG_ARCADE = 0x08;
constexpr std::uint32_t FLAG_CONSOLE = 0x10;

// Until the system list exists only the one system every start uses is known.
argv_system_info list_lookup(const char *name)
{
	argv_system_info info;
	// A null name and an unknown one both end as a default info with found false.
	int const found = name ? driver_list::find(name) : -1;
	if (found >= 0)
	{
		game_driver const &driver = driver_list::driver(std::size_t(found));
		info.found = true;
		info.flags = driver.flags;
		info.name = driver.name;
		info.description = driver.type.fullname();
	}
	return info;
}

// Set when a text did not fit its slot; the start is refused then.
bool g_overflow = false;

// The slot size comes from the array type and includes the terminator, so a 512-byte slot takes
// 511 characters. A text that does not fit empties the slot; only the first overflow of a start is
// logged.
template <std::size_t N>
bool store(char (&dst)[N], std::string_view text)
{
	if (text.size() >= N)
	{
		if (!g_overflow)
			host_log(RETRO_LOG_ERROR, "Text of %u characters does not fit its %u-character slot\n", unsigned(text.size()), unsigned(N - 1));
		g_overflow = true;
		dst[0] = '\0';
		return false;
	}
	std::memcpy(dst, text.data(), text.size());
	dst[text.size()] = '\0';
	return true;
}

// Copies the text into the next free row. The count grows only on success, so a refused argument
// leaves a list that must not be used: callers go on appending and test the flag at the end.
void append_argument(std::string_view text)
{
	host_log(RETRO_LOG_DEBUG, "KIRO_CDI OPTION = %s\n", std::string(text).c_str());
	if (PARAMCOUNT >= ARGV_SLOTS)
	{
		if (!g_overflow)
			host_log(RETRO_LOG_ERROR, "Too many arguments: at most %d fit\n", ARGV_SLOTS);
		g_overflow = true;
		return;
	}
	if (text.size() >= ARGV_SLOT_SIZE)
	{
		if (!g_overflow)
			host_log(RETRO_LOG_ERROR, "Argument of %u characters is longer than %d\n", unsigned(text.size()), ARGV_SLOT_SIZE - 1);
		g_overflow = true;
		return;
	}
	store(XARGV[PARAMCOUNT], text);
	++PARAMCOUNT;
}

bool ends_with_nocase(std::string_view text, const char *tail)
{
	std::size_t const n = std::strlen(tail);
	return text.size() >= n && core_stricmp(text.substr(text.size() - n), std::string_view(tail)) == 0;
}

// The folder before the last "/" alone (a backslash is a name's): false
// when the path has none.
bool folder_before_slash(std::string_view path, std::string_view &folder)
{
	// For "/roms/cdi/a.chd" the leaf is "a.chd", 5 of 15 characters, so the folder is the first 15
	// - 5 - 1 = 9: "/roms/cdi". A leaf as long as the path means there was no slash.
	std::string_view const leaf = util::core_filename_extract_base(path);
	if (leaf.size() == path.size())
		return false;
	folder = path.substr(0, path.size() - leaf.size() - 1);
	return true;
}

// Step 2 of the split: the folder before the last "/", and the name: the
// file name without its extension. False when the path has neither a "/"
// with a "." after it nor a "." after its first character: the name is the
// path.
bool split_name(std::string_view path, std::string_view &folder, std::string &name)
{
	std::size_t const dot = util::core_filename_extract_base(path).find('.');
	bool const in_folder = folder_before_slash(path, folder);
	// A dot in a folder's name does not count, since only the leaf is searched. A bare ".hidden"
	// is not split, while "/x/.hidden" is, because it has a folder.
	if (dot == std::string_view::npos || (!in_folder && dot == 0))
	{
		name = path;
		return false;
	}
	if (!in_folder)
		folder = ".";
	name = game_identity::file_stem(path);
	return true;
}

bool split_game_path(std::string_view path)
{
	std::string_view folder;
	std::string name;
	bool const split = split_name(path, folder, name);
	if (split)
		store(VgamePath, folder);
	store(VgameName, name);
	return split;
}

// The folders of this game's states and NVRAM, below the state and NVRAM
// folders: the saves' name, unless the last build's could not be copied.
std::string g_state_name;
std::string g_nvram_name;

// The saves' name: the game's, or for a list the list's own, so that
// whichever disc starts, the list keeps one NVRAM folder and one set of
// slots. With the folders ours (not the ini's), a start that finds nothing
// of the game's own under that name takes a copy of what is the game's
// where the last build kept it, under its name.
void choose_saves_name(std::string_view started, bool our_folders)
{
	// VgameName must already hold the split name here, as the comparison below tells a list's name
	// from the game's own.
	std::string const name = game_identity::saves_name(started);
	store(VsavesName, name);
	if (name != VgameName)
		host_log(RETRO_LOG_INFO, "Saves named after the list: %s\n", VsavesName);
	// Both start as the new name. The carry-over may answer with the old one when its copy fails,
	// and this session then goes on in the old folder.
	g_state_name = g_nvram_name = VsavesName;
	if (!our_folders || g_overflow)
		return;
	std::string const old = game_identity::last_build_saves_name(started);
	// Must name the same folders as folder_argument and the "-statename" pattern build, or saves
	// would be copied to a place the front end does not read.
	std::string const root = std::string(retro_save_directory ? retro_save_directory : ".") + slash + "kiro_cdi" + slash;
	if (game_specific_saves_enable)
	{
		// the discs whose slots are the game's: the content's, or the one started
		std::vector<std::string> discs = disk_control::images;
		if (discs.empty())
			discs.emplace_back(started);
		g_state_name = carry_over::slots_of(root + "states" + slash + forcedSystem, g_state_name, old, discs);
	}
	if (game_specific_nvram_enable)
		g_nvram_name = carry_over::whole(root + "nvram", g_nvram_name, old);
}

// The name of the folder that holds the file: the text between the last two
// separators.
bool split_system_name(std::string_view path)
{
	// Two slashes are needed: "/roms/cdi/a.chd" gives "cdi", while "cdi/a.chd" has no parent
	// folder, so the whole path is stored and the result is false.
	std::string_view folder, parent;
	if (!folder_before_slash(path, folder) || !folder_before_slash(folder, parent))
	{
		store(VsystemName, path);
		return false;
	}
	store(VsystemName, util::core_filename_extract_base(folder));
	return true;
}

void log_system(argv_system_info const &info)
{
	if (info.flags & FLAG_ARCADE)
		host_log(RETRO_LOG_DEBUG, "System type: ARCADE\n");
	else if (info.flags & FLAG_CONSOLE)
		host_log(RETRO_LOG_DEBUG, "System type: CONSOLE\n");
	host_log(RETRO_LOG_INFO, "Game name: %s, Game description: %s\n",
			info.name ? info.name : "", info.description ? info.description : "");
}

// With root "/saves" and folder "cfg" the result is "/saves/kiro_cdi/cfg". A null root gives
// "./kiro_cdi/cfg/", with a slash at the end. The per-game part is the name chosen by
// choose_saves_name, which must have run before.
std::string folder_argument(const char *root, const char *folder, bool per_game)
{
	std::string result(root ? root : ".");
	result += slash;
	result += "kiro_cdi";
	result += slash;
	result += folder;
	if (per_game)
	{
		result += slash;
		result += g_nvram_name;
	}
	if (!root)
		result += slash;
	return result;
}

} // anonymous namespace

argv_system_lookup argv_find_system = &list_lookup;
argv_vmain_fn argv_vmain = &vmain;

// Fills the name slots and only logs what cannot be split, so a path without folders does not end
// the start. "/roms/cdi/a.chd" gives the system name "cdi", the game path "/roms/cdi" and the
// parent path "/roms".
void Extract_AllPath(const char *cpath)
{
	std::string_view const path(cpath ? cpath : "");
	if (!split_game_path(path))
		host_log(RETRO_LOG_ERROR, "Error parsing game path: %s\n", cpath ? cpath : "");
	if (!split_system_name(path))
		host_log(RETRO_LOG_ERROR, "Error parsing system name: %s\n", cpath ? cpath : "");

	std::string_view folder, parent;
	if (folder_before_slash(path, folder) && folder_before_slash(folder, parent))
	{
		store(VparentPath, parent);
	}
	else
	{
		store(VparentPath, path);
		host_log(RETRO_LOG_ERROR, "Error parsing parent path: %s\n", cpath ? cpath : "");
	}

	host_log(RETRO_LOG_DEBUG, "Path extraction result: File name=%s\n", cpath ? cpath : "");
	host_log(RETRO_LOG_DEBUG, "Path extraction result: Game name=%s\n", VgameName);
	host_log(RETRO_LOG_DEBUG, "Path extraction result: System name=%s\n", VsystemName);
	host_log(RETRO_LOG_DEBUG, "Path extraction result: Game path=%s\n", VgamePath);
	host_log(RETRO_LOG_DEBUG, "Path extraction result: Parent path=%s\n", VparentPath);
}

// Takes the first line alone, at most 511 characters of it. An empty file still counts as loaded
// and leaves an empty command line; 0 means that the file could not be opened.
int loadcmdfile(const char *path)
{
	RFILE *const file = filestream_open(path, RETRO_VFS_FILE_ACCESS_READ, RETRO_VFS_FILE_ACCESS_HINT_NONE);
	if (!file)
		return 0;
	char line[512];
	if (!filestream_gets(file, line, sizeof(line)))
		line[0] = '\0';
	filestream_close(file);
	line[std::strcspn(line, "\r\n")] = '\0';
	store(CMDFILE, line);
	return 1;
}

bool parse_cmdline(const char *text)
{
	// Cleared before any check, so that a refused text does not leave an earlier call's tokens
	// counted.
	ARGUC = 0;
	static char buffer[CMDLINE_BUFFER];
	std::size_t const length = text ? std::strlen(text) : 0;
	// Two bytes are kept for the space and the terminator added below, so the longest text is 2048
	// - 2 = 2046 characters.
	if (length + 2 > sizeof(buffer))
	{
		host_log(RETRO_LOG_ERROR, "Command line of %u characters is too long\n", unsigned(length));
		return false;
	}
	if (length)
		std::memcpy(buffer, text, length);
	// The added space ends a plain token at the end of the text, so the loop needs no step after
	// it. Inside quotes it is ordinary text and closes nothing.
	buffer[length] = ' ';
	buffer[length + 1] = '\0';

	// For the text a "b c" d the tokens are a, b c and d. A quote counts as an opening one only
	// between tokens: within a plain token it is kept as a character. An empty pair of quotes
	// gives an empty token.
	enum { BETWEEN, PLAIN, QUOTED } state = BETWEEN;
	std::size_t start = 0;
	auto const is_separator = [] (char c) { return c == ' ' || (c >= 9 && c <= 13); };
	// Copies the characters from start up to, but not including, end. Both limits are tested
	// before anything is written, and false makes the whole parse fail.
	auto const end_token = [&start] (std::size_t end) {
		if (ARGUC >= CMDLINE_TOKENS)
		{
			host_log(RETRO_LOG_ERROR, "Command line has more than %d tokens\n", CMDLINE_TOKENS);
			return false;
		}
		std::size_t const n = end - start;
		if (n >= ARGV_SLOT_SIZE)
		{
			host_log(RETRO_LOG_ERROR, "Command-line token of %u characters is longer than %d\n", unsigned(n), ARGV_SLOT_SIZE - 1);
			return false;
		}
		std::memcpy(ARGUV[ARGUC], buffer + start, n);
		ARGUV[ARGUC][n] = '\0';
		++ARGUC;
		return true;
	};

	for (std::size_t i = 0; buffer[i]; ++i)
	{
		char const c = buffer[i];
		switch (state)
		{
		case BETWEEN:
			if (is_separator(c))
				break;
			if (c == '"')
			{
				state = QUOTED;
				// Starting one past the quote keeps both quotes out of the token.
				start = i + 1;
			}
			else
			{
				state = PLAIN;
				start = i;
			}
			break;
		case PLAIN:
			if (is_separator(c))
			{
				if (!end_token(i))
					return false;
				state = BETWEEN;
			}
			break;
		case QUOTED:
			if (c == '"')
			{
				if (!end_token(i))
					return false;
				state = BETWEEN;
			}
			break;
		}
	}
	// an unclosed quoted token is dropped
	return true;
}

// Starts the list anew, so it must run before anything else is appended. The first entry is the
// program name that an argument list begins with.
void Set_Default_Option()
{
	PARAMCOUNT = 0;
	append_argument("kiro_cdi");

	// The string must outlive the query, since the variable holds only a pointer to its
	// characters. Without a callback, without an answer or with any value but "ntsc", the standard
	// is "pal".
	std::string const key = std::string(core) + "_video_standard";
	retro_variable var{ key.c_str(), nullptr };
	bool const ntsc = environ_cb && environ_cb(RETRO_ENVIRONMENT_GET_VARIABLE, &var) && var.value && std::strcmp(var.value, "ntsc") == 0;
	append_argument("-cdi_video_standard");
	append_argument(ntsc ? "ntsc" : "pal");

	append_argument(throttle_enable ? "-throttle" : "-nothrottle");
	append_argument("-joystick");
	append_argument("-joystick_deadzone");
	append_argument("0");
	append_argument("-joystick_saturation");
	append_argument("1");
	append_argument("-samplerate");
	append_argument("48000");
	append_argument(cheats_enable ? "-cheat" : "-nocheat");
	append_argument(mouse_enable ? "-mouse" : "-nomouse");
	append_argument(lightgun_mode != 0 ? "-lightgun" : "-nolightgun");
	// the "off" forms too, so that an ini file read with "-readconfig"
	// cannot turn on what the host's menu shows off
	append_argument(write_config_enable ? "-writeconfig" : "-nowriteconfig");
	append_argument(read_config_enable ? "-readconfig" : "-noreadconfig");
	append_argument(auto_save_enable ? "-autosave" : "-noautosave");
	if (game_specific_saves_enable)
	{
		// the front end cuts the pattern at its last dot, as at an
		// extension: a name with dots of its own keeps them before an empty one
		append_argument("-statename");
		// A name "disc.v1" becomes "%g/disc.v1.", so that the cut takes only the final dot.
		append_argument(std::string("%g/") + g_state_name + (g_state_name.find('.') != std::string::npos ? "." : ""));
	}
	if (vorn_4way_enable)
	{
		append_argument("-joystick_map");
		append_argument(vorn_4way_map);
	}
}

// Appends two arguments for each row. Rows marked save lie below the host's save folder and the
// others below its system folder; the per-game part is added to the NVRAM row alone, and only when
// that setting is on.
void Set_Path_Option()
{
	struct row { const char *option; const char *folder; bool save; bool per_game; };
	static const row table[] = {
		{ "-cfg_directory", "cfg", true, false },
		{ "-nvram_directory", "nvram", true, true },
		{ "-input_directory", "input", true, false },
		{ "-state_directory", "states", true, false },
		{ "-snapshot_directory", "snaps", true, false },
		{ "-diff_directory", "diff", true, false },
		// favourites and the other UI files, not the working folder's "ui"
		{ "-ui_path", "ui", true, false },
		{ "-samplepath", "samples", false, false },
		{ "-artpath", "artwork", false, false },
		{ "-cheatpath", "cheat", false, false },
		{ "-inipath", "ini", false, false },
		{ "-hashpath", "hash", false, false },
	};
	for (row const &r : table)
	{
		append_argument(r.option);
		const char *const root = r.save ? retro_save_directory : retro_system_directory;
		// built whole: a folder that does not fit refuses the start
		append_argument(folder_argument(root, r.folder, r.per_game && game_specific_nvram_enable));
	}
}

int execute_game_cmd(const char *cpath)
{
	std::string_view const path(cpath ? cpath : "");
	char const *const first = ARGUC ? ARGUV[0] : "";
	// A lone token is looked at as the second one too, so that "-cc" by itself is recognised.
	char const *const second = (ARGUC == 1) ? ARGUV[0] : (ARGUC > 1) ? ARGUV[1] : "";
	bool const createconfig = std::strcmp(second, "-cc") == 0 || std::strcmp(second, "-createconfig") == 0;
	bool const first_is_core = std::strcmp(first, "kiro_cdi") == 0;

	host_log(RETRO_LOG_INFO, "ARGUV[0]=%s\n", first);
	std::memset(xargv_cmd, 0, sizeof(xargv_cmd));

	if (!split_game_path(path))
		host_log(RETRO_LOG_ERROR, "parse path failed! path=%s.\n", cpath ? cpath : "");
	if (ARGUC == 1 && !split_system_name(path))
		host_log(RETRO_LOG_ERROR, "parse systemname failed! path=%s\n", cpath ? cpath : "");
	// This road always appends our own folders below, so the carry-over is always allowed.
	choose_saves_name(path, true);
	if (g_overflow)
		return -1;

	// Only for the log: the system looked up is the forced one, whatever the tokens say.
	char const *const shown = (ARGUC == 1) ? VgameName : first;
	host_log(RETRO_LOG_DEBUG, "Searching for driver %s\n", shown);
	argv_system_info const info = argv_find_system(forcedSystem);
	if (info.found)
	{
		log_system(info);
	}
	else
	{
		host_log(RETRO_LOG_WARN, "Driver %s not found %i\n", shown, -1);
		if (createconfig)
		{
			host_log(RETRO_LOG_INFO, "Create an %s config\n", "kiro_cdi");
		}
		else
		{
			host_log(RETRO_LOG_WARN, "Game not found: %s\n", VgameName);
			// A command line that begins with "kiro_cdi" goes on without a known system, and so
			// does a request to create a config.
			if (!first_is_core)
				return -2;
		}
	}

	Set_Default_Option();
	append_argument("-mouse");
	Set_Path_Option();

	if (ARGUC == 1)
	{
		if (createconfig)
		{
			append_argument("-createconfig");
			return g_overflow ? -1 : 0;
		}
		append_argument("-rp");
		append_argument(g_rom_dir);
		host_log(RETRO_LOG_DEBUG, "System: %s, game: %s\n", VsystemName, VgameName);
		// The folder's name is passed as a system only when the lookup knows it, and not when it
		// equals the game's name, which would then be given twice.
		if (argv_find_system(VsystemName).found && std::strcmp(VsystemName, VgameName) != 0)
			append_argument(VsystemName);
		append_argument(VgameName);
		return g_overflow ? -1 : 0;
	}

	// A leading "kiro_cdi" is left out because Set_Default_Option has put it first already. With
	// the state name and joystick map options on, 21 + 1 + 24 = 46 rows are taken by now, so 18 of
	// the 64 remain for tokens, fewer than the 32 the parser accepts.
	for (int i = first_is_core ? 1 : 0; i < ARGUC; ++i)
		append_argument(ARGUV[i]);
	return g_overflow ? -1 : 0;
}

int vmain2(int count, const char *path)
{
	(void)count;
	// Cleared for each start; a flag left from an earlier one would refuse this one as well.
	g_overflow = false;
	std::string_view const given(path ? path : "");
	// Allows 4095 characters, more than one argument can hold: a disc path of 1500 passes here but
	// overflows later, and the start ends with -1.
	if (given.size() >= sizeof(gameName))
	{
		host_log(RETRO_LOG_ERROR, "Content path of %u characters is too long\n", unsigned(given.size()));
		return -1;
	}
	store(gameName, given);

	int result;
	// Shared by the command file and the typed command line. The last token is taken as the
	// content path.
	auto const command_line_road = [&result] (const char *text) {
		if (!parse_cmdline(text))
		{
			result = -1;
			return;
		}
		host_log(RETRO_LOG_INFO, "Starting game from command line:%s\n", text);
		result = execute_game_cmd(ARGUC ? ARGUV[ARGUC - 1] : "");
	};

	// The file is opened only when the ending matches. One that cannot be opened falls through to
	// the roads below.
	if (ends_with_nocase(gameName, "cmd") && loadcmdfile(gameName))
	{
		command_line_road(CMDFILE);
	}
	else if (experimental_cmdline)
	{
		command_line_road(gameName);
	}
	else
	{
		host_log(RETRO_LOG_INFO, "Starting game:%s\n", gameName);
		std::memset(xargv_cmd, 0, sizeof(xargv_cmd));
		Extract_AllPath(gameName);
		// Uses the same switch as the folder options further down: when the ini's folders apply,
		// nothing is copied into ours.
		choose_saves_name(gameName, !vorn_paths_enable);
		// Replaces the folder name that Extract_AllPath stored, as this road starts the forced
		// system wherever the disc lies.
		store(VsystemName, forcedSystem);
		host_log(RETRO_LOG_INFO, "Game System: %s\n", VsystemName);
		host_log(RETRO_LOG_INFO, "Game Path: %s\n", VgamePath);
		host_log(RETRO_LOG_INFO, "Parent Path: %s\n", VparentPath);
		host_log(RETRO_LOG_INFO, "Game Name: %s\n", VgameName);

		host_log(RETRO_LOG_DEBUG, "Searching for driver %s\n", VgameName);
		argv_system_info info = argv_find_system(forcedSystem);
		if (!info.found)
		{
			host_log(RETRO_LOG_WARN, "Driver %s not found %i\n", VgameName, -1);
			host_log(RETRO_LOG_ERROR, "Driver not found %s\n", VgameName);
			host_log(RETRO_LOG_DEBUG, "Searching for driver %s\n", VsystemName);
			info = argv_find_system(forcedSystem);
			if (!info.found)
			{
				host_log(RETRO_LOG_WARN, "Driver %s not found %i\n", VsystemName, -1);
				host_log(RETRO_LOG_ERROR, "System not found: %s\n", VsystemName);
				return -2;
			}
		}
		log_system(info);
		host_log(RETRO_LOG_INFO, "Creating frontend for game: %s\n", VgameName);
		host_log(RETRO_LOG_INFO, "Softlists: %d\n", int(softlist_enable));

		Set_Default_Option();
		if (!vorn_paths_enable)
			Set_Path_Option();
		append_argument(forcedSystem);
		// Content with another ending adds no "-cdrom" pair, and the system is started without a
		// disc.
		if (ends_with_nocase(gameName, "chd") || ends_with_nocase(gameName, "iso") ||
				ends_with_nocase(gameName, "cue") || ends_with_nocase(gameName, "nrg"))
		{
			append_argument("-cdrom");
			append_argument(gameName);
		}

		// the disc's folder, then "bios" under the core's folder in the system folder
		std::string rompath(VgamePath);
		// Two folders joined by a semicolon: with the disc in "/roms/cdi" and the system folder
		// "/sys" this gives "/roms/cdi/;/sys/kiro_cdi/bios/".
		rompath += slash;
		rompath += ';';
		rompath += retro_system_directory ? retro_system_directory : ".";
		rompath += slash;
		rompath += "kiro_cdi";
		rompath += slash;
		rompath += "bios";
		rompath += slash;
		append_argument("-rp");
		append_argument(rompath);
		result = 0;
	}

	// An overflow anywhere above becomes -1 here, before the front end can see an incomplete list.
	// A result that is already negative keeps its own code.
	if (g_overflow && result >= 0)
		result = -1;
	if (result >= 0)
	{
		host_log(RETRO_LOG_DEBUG, "Parameters:\n");
		for (int i = 0; i < PARAMCOUNT; ++i)
		{
			xargv_cmd[i] = XARGV[i];
			host_log(RETRO_LOG_DEBUG, " %s\n", XARGV[i]);
		}
		result = argv_vmain(PARAMCOUNT, xargv_cmd);
	}
	return result;
}
