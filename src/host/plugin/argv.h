// The framework's command line, built from the disc path and the host
// settings (the normal road) or taken from a command line or command file.
#ifndef KIRO_HOST_PLUGIN_ARGV_H
#define KIRO_HOST_PLUGIN_ARGV_H

#include <cstdint>

constexpr int ARGV_SLOTS = 64;
constexpr int ARGV_SLOT_SIZE = 1024;
constexpr int CMDLINE_TOKENS = 32;
constexpr int CMDLINE_BUFFER = 2048;

extern char XARGV[ARGV_SLOTS][ARGV_SLOT_SIZE];
extern int PARAMCOUNT;
extern char *xargv_cmd[ARGV_SLOTS];
extern char ARGUV[CMDLINE_TOKENS][ARGV_SLOT_SIZE];
extern std::uint8_t ARGUC;
extern char gameName[4096];
extern char CMDFILE[512];
extern char VgamePath[1024];
extern char VgameName[512];
extern char VsystemName[512];
extern char VparentPath[1024];
// The name of the game's saves (game_identity): the NVRAM folder and the
// game's state folder take it, unless the last build's could not be copied.
extern char VsavesName[512];
extern char g_rom_dir[1024];       // folder of the selected disc
extern const char forcedSystem[9]; // "cdimono1"
extern const char slash;
extern bool softlist_enable;

// What the builder needs to know of a system: whether it exists, its flags
// (0x08 arcade, 0x10 console, 0x80 save states) and its names. Replaceable
// until the system list can be asked directly.
struct argv_system_info
{
	bool found = false;
	std::uint32_t flags = 0;
	const char *name = nullptr;
	const char *description = nullptr;
};
using argv_system_lookup = argv_system_info (*)(const char *name);
extern argv_system_lookup argv_find_system;

// The front-end start the arguments are handed to; replaceable.
using argv_vmain_fn = int (*)(int argc, char *argv[]);
extern argv_vmain_fn argv_vmain;

// 0 when the front end ran without error, -2 when the system is missing,
// -1 when a text does not fit its slot (nothing is started then).
int vmain2(int count, const char *path);

void Extract_AllPath(const char *path);
int loadcmdfile(const char *path);

// False (with an error line) for a text too long for the buffer, more than
// 32 tokens or a token of more than 1023 characters.
bool parse_cmdline(const char *text);

// 0, -2 when the system is missing, -1 when the arguments do not fit.
int execute_game_cmd(const char *path);

void Set_Default_Option();
void Set_Path_Option();

#endif // KIRO_HOST_PLUGIN_ARGV_H
