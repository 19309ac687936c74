/*
 * Runs vmain2 and parse_cmdline with the front end replaced by recording functions, and compares
 * the argument list that would start the emulator. vmain2 takes a content path or a command text,
 * asks lookup and environment for answers kept in the g_ variables, and passes its arguments to
 * capture_vmain, which copies them to g_args. Expected lists are joined from settings(), folders()
 * and a tail for each case. The options and hooks are globals shared by the process, so the Argv
 * fixture sets them before each test and puts the hooks back after it.
 */
#include "host/plugin/argv.h"
#include "host/plugin/game_identity.h"

#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, std::string>> g_log;
std::vector<std::string> g_args;
int g_vmain_calls = 0;
// Null means that the host has no value for the option, and environment then answers false.
const char *g_video_standard = nullptr;
bool g_system_found = true;

// The arguments after fmt are gone once the call returns, so the text is formatted at once.
// Anything beyond 8191 characters is cut.
void RETRO_CALLCONV record_log(enum retro_log_level level, const char *fmt, ...)
{
	char text[8192];
	va_list args;
	va_start(args, fmt);
	std::vsnprintf(text, sizeof(text), fmt, args);
	va_end(args);
	g_log.emplace_back(int(level), text);
}

// Answers one variable and returns false to everything else, so the code under test has to use its
// defaults there.
bool RETRO_CALLCONV environment(unsigned cmd, void *data)
{
	if (cmd != RETRO_ENVIRONMENT_GET_VARIABLE || !g_video_standard)
		return false;
	auto *const var = static_cast<retro_variable *>(data);
	if (std::strcmp(var->key, "kiro_cdi_video_standard") != 0)
		return false;
	var->value = g_video_standard;
	return true;
}

int capture_vmain(int argc, char *argv[])
{
	++g_vmain_calls;
	// Copies the strings, so that a test can compare them after vmain2 has returned and its
	// argument storage may have been reused.
	g_args.assign(argv, argv + argc);
	return 0;
}

// Knows one system, "cdimono1". Any other name, such as the game's, gives a default-made result,
// and with g_system_found off so does this one.
argv_system_info lookup(const char *name)
{
	argv_system_info info;
	if (g_system_found && std::strcmp(name, "cdimono1") == 0)
	{
		info.found = true;
		info.flags = 0x10 | 0x80;
		info.name = "cdimono1";
		info.description = "CD-i (Revu-Z) (PAL)";
	}
	return info;
}

// Level and text must match exactly, including the line break at the end.
bool logged(int level, std::string const &text)
{
	for (auto const &l : g_log)
		if (l.first == level && l.second == text)
			return true;
	return false;
}

// Gives 24 arguments, twelve options with a path each. nvram_tail goes into the nvram path only,
// end behind all twelve: folders(".", ".", "/Game", "/") has "./kiro_cdi/nvram/Game/" but
// "./kiro_cdi/cfg/".
std::vector<std::string> folders(std::string const &save, std::string const &sys, std::string const &nvram_tail, std::string const &end = "")
{
	return {
		"-cfg_directory", save + "/kiro_cdi/cfg" + end,
		"-nvram_directory", save + "/kiro_cdi/nvram" + nvram_tail + end,
		"-input_directory", save + "/kiro_cdi/input" + end,
		"-state_directory", save + "/kiro_cdi/states" + end,
		"-snapshot_directory", save + "/kiro_cdi/snaps" + end,
		"-diff_directory", save + "/kiro_cdi/diff" + end,
		"-ui_path", save + "/kiro_cdi/ui" + end,
		"-samplepath", sys + "/kiro_cdi/samples" + end,
		"-artpath", sys + "/kiro_cdi/artwork" + end,
		"-cheatpath", sys + "/kiro_cdi/cheat" + end,
		"-inipath", sys + "/kiro_cdi/ini" + end,
		"-hashpath", sys + "/kiro_cdi/hash" + end,
	};
}

// Gives the 17 arguments that start each list with the options off. Tests index by this: the video
// standard is g_args[2], and the nvram path is g_args[20], the fourth argument after these 17.
std::vector<std::string> settings(const char *standard = "pal", bool mouse = false)
{
	return { "kiro_cdi", "-cdi_video_standard", standard, "-nothrottle", "-joystick", "-joystick_deadzone", "0",
		"-joystick_saturation", "1", "-samplerate", "48000", "-nocheat", mouse ? "-mouse" : "-nomouse", "-nolightgun",
		"-nowriteconfig", "-noreadconfig", "-noautosave" };
}

std::vector<std::string> join(std::vector<std::vector<std::string>> const &parts)
{
	std::vector<std::string> out;
	for (auto const &p : parts)
		out.insert(out.end(), p.begin(), p.end());
	return out;
}

class Argv : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The old values are kept before any of them is replaced, or TearDown could not put them
		// back.
		m_log = log_cb;
		m_env = environ_cb;
		m_sys = retro_system_directory;
		m_save = retro_save_directory;
		log_cb = record_log;
		environ_cb = environment;
		retro_system_directory = "S";
		retro_save_directory = "V";
		m_vmain = argv_vmain;
		m_find = argv_find_system;
		argv_vmain = capture_vmain;
		argv_find_system = lookup;
		g_log.clear();
		g_args.clear();
		g_vmain_calls = 0;
		g_video_standard = nullptr;
		g_system_found = true;
		// Each option is set here because TearDown does not restore them, and an earlier test may
		// have left one on.
		experimental_cmdline = mouse_enable = throttle_enable = cheats_enable = false;
		read_config_enable = write_config_enable = auto_save_enable = false;
		game_specific_saves_enable = vorn_paths_enable = vorn_4way_enable = false;
		game_specific_nvram_enable = true;
		lightgun_mode = 0;
		// The command-line road passes this folder on as "-rp", whatever folder the content path
		// names.
		std::strcpy(g_rom_dir, "/roms/cdi");
		// Without this a list set by an earlier test would still give its name to the saves.
		game_identity::clear();
	}

	void TearDown() override
	{
		argv_vmain = m_vmain;
		argv_find_system = m_find;
		log_cb = m_log;
		environ_cb = m_env;
		retro_system_directory = m_sys;
		retro_save_directory = m_save;
		game_identity::clear();
	}

private:
	retro_log_printf_t m_log;
	retro_environment_t m_env;
	// Only the pointers are kept; the folder texts belong to whoever set them.
	const char *m_sys;
	const char *m_save;
	argv_vmain_fn m_vmain = nullptr;
	argv_system_lookup m_find = nullptr;
};

TEST_F(Argv, NormalRoad)
{
	// The name loses only its last extension. The folder "cdi" is logged as the system name, while
	// the system started is cdimono1, because lookup does not know the game's name.
	ASSERT_EQ(vmain2(1, "/roms/cdi/Game.v2.chd"), 0);
	EXPECT_STREQ(VgamePath, "/roms/cdi");
	EXPECT_STREQ(VgameName, "Game.v2");
	EXPECT_STREQ(VparentPath, "/roms");
	EXPECT_STREQ(VsystemName, "cdimono1");
	EXPECT_TRUE(logged(RETRO_LOG_DEBUG, "Path extraction result: System name=cdi\n"));
	EXPECT_TRUE(logged(RETRO_LOG_DEBUG, "System type: CONSOLE\n"));
	EXPECT_TRUE(logged(RETRO_LOG_INFO, "Game name: cdimono1, Game description: CD-i (Revu-Z) (PAL)\n"));
	EXPECT_EQ(g_vmain_calls, 1);
	// The last argument joins the disc's own folder and the bios folder with a semicolon, both
	// with a closing slash.
	EXPECT_EQ(g_args, join({ settings(), folders("V", "S", "/Game.v2"),
			{ "cdimono1", "-cdrom", "/roms/cdi/Game.v2.chd", "-rp", "/roms/cdi/;S/kiro_cdi/bios/" } }));

	game_specific_nvram_enable = false;
	// With the option off the nvram path ends without a folder for the game. The extension in
	// capitals is accepted as well.
	ASSERT_EQ(vmain2(1, "/roms/cdi/Game.v2.CHD"), 0);
	EXPECT_EQ(g_args[20], "V/kiro_cdi/nvram");
}

// A list's saves take the list's name on both roads; the disc started and
// the name a command-line start runs stay the disc's.
TEST_F(Argv, AListsSavesTakeTheListsName)
{
	game_specific_saves_enable = true;
	// Three names differ on purpose: the list Game.v2, its first disc Game-1.v2 and the disc
	// started, Game-2. A mix-up of any two shows in the arguments.
	game_identity::set_content("/roms/cdi/Game.v2.m3u", "/roms/cdi/Game-1.v2.chd");
	ASSERT_EQ(vmain2(1, "/roms/cdi/Game-2.chd"), 0);
	EXPECT_STREQ(VgameName, "Game-2");
	EXPECT_TRUE(logged(RETRO_LOG_INFO, "Saves named after the list: Game.v2\n"));
	std::vector<std::string> settings_on = settings();
	// the front end cuts the pattern at its last dot: an empty extension goes
	settings_on.insert(settings_on.end(), { "-statename", "%g/Game.v2." });
	EXPECT_EQ(g_args, join({ settings_on, folders("V", "S", "/Game.v2"),
			{ "cdimono1", "-cdrom", "/roms/cdi/Game-2.chd", "-rp", "/roms/cdi/;S/kiro_cdi/bios/" } }));

	experimental_cmdline = true;
	ASSERT_EQ(vmain2(1, "/roms/cdi/Game-2.chd"), 0);
	// On this road "-mouse" is added although settings() already holds "-nomouse", and the game is
	// given by bare name with g_rom_dir as its path.
	EXPECT_EQ(g_args, join({ settings_on, { "-mouse" }, folders("V", "S", "/Game.v2"), { "-rp", "/roms/cdi", "Game-2" } }));

	// a single disc's saves are its own
	experimental_cmdline = false;
	game_identity::clear();
	// The earlier starts logged the list's name, which would make the search at the end of this
	// test fail.
	g_log.clear();
	ASSERT_EQ(vmain2(1, "/roms/cdi/Game-2.chd"), 0);
	EXPECT_EQ(g_args[22], "V/kiro_cdi/nvram/Game-2"); // after the two of "-statename"
	for (auto const &[level, text] : g_log)
		EXPECT_EQ(text.find("Saves named"), std::string::npos) << text;
}

// The game's name ends at the extension, not at the first dot: two games
// whose names share their first word keep their own saves.
TEST_F(Argv, TheGamesNameEndsAtItsExtension)
{
	// This option adds "-statename", which the loop looks for.
	game_specific_saves_enable = true;
	struct name_case { const char *path; const char *name; };
	const name_case cases[] = {
		{ "/roms/cdi/Mr. Bean.cue", "Mr. Bean" },
		{ "/roms/cdi/Mr. Sketch.cue", "Mr. Sketch" },
		{ "/roms/cdi/Game.v2.chd", "Game.v2" },
		{ "/roms/cdi/.hidden.iso", ".hidden" },
		{ "Mr. Bean.nrg", "Mr. Bean" },
		{ "/roms/cdi/Plain.cue", "Plain" },
	};
	for (const name_case &c : cases)
	{
		SCOPED_TRACE(c.path);
		ASSERT_EQ(vmain2(1, c.path), 0);
		EXPECT_STREQ(VgameName, c.name);
		EXPECT_STREQ(VsavesName, c.name);
		const auto statename = std::find(g_args.begin(), g_args.end(), "-statename");
		ASSERT_NE(statename, g_args.end());
		// the front end cuts the pattern at its last dot: a name with dots ends with an empty extension
		EXPECT_EQ(statename[1], std::string("%g/") + c.name + (std::strchr(c.name, '.') ? "." : ""));
		EXPECT_NE(std::find(g_args.begin(), g_args.end(), std::string("V/kiro_cdi/nvram/") + c.name), g_args.end());
	}
}

TEST_F(Argv, NoFoldersFromTheHost)
{
	// Without host folders the paths start at "." and end in a slash.
	retro_system_directory = nullptr;
	retro_save_directory = nullptr;
	ASSERT_EQ(vmain2(1, "/roms/cdi/Game.iso"), 0);
	EXPECT_EQ(g_args, join({ settings(), folders(".", ".", "/Game", "/"),
			{ "cdimono1", "-cdrom", "/roms/cdi/Game.iso", "-rp", "/roms/cdi/;./kiro_cdi/bios/" } }));
	EXPECT_EQ(g_args[20], "./kiro_cdi/nvram/Game/");
}

TEST_F(Argv, EverySettingOn)
{
	throttle_enable = cheats_enable = mouse_enable = write_config_enable = true;
	read_config_enable = auto_save_enable = game_specific_saves_enable = vorn_4way_enable = true;
	lightgun_mode = 2;
	std::strcpy(vorn_4way_map, "4444s8888.4444s8888");
	g_video_standard = "ntsc";
	ASSERT_EQ(vmain2(1, "/roms/cdi/Game.cue"), 0);
	// 17 settings, two arguments each for "-statename" and "-joystick_map", 24 for the folders and
	// 5 for the system, disc and path make 50.
	ASSERT_EQ(g_args.size(), 50U);
	EXPECT_EQ(g_args, join({ { "kiro_cdi", "-cdi_video_standard", "ntsc", "-throttle", "-joystick", "-joystick_deadzone", "0",
			"-joystick_saturation", "1", "-samplerate", "48000", "-cheat", "-mouse", "-lightgun", "-writeconfig",
			"-readconfig", "-autosave", "-statename", "%g/Game", "-joystick_map", "4444s8888.4444s8888" },
			folders("V", "S", "/Game"), { "cdimono1", "-cdrom", "/roms/cdi/Game.cue", "-rp", "/roms/cdi/;S/kiro_cdi/bios/" } }));
}

TEST_F(Argv, VideoStandard)
{
	// "secam" is a value the code does not know; it falls back to "pal", just as a missing answer
	// does.
	struct { const char *host; const char *arg; } const cases[] = { { "ntsc", "ntsc" }, { nullptr, "pal" }, { "secam", "pal" } };
	for (auto const &c : cases)
	{
		g_video_standard = c.host;
		ASSERT_EQ(vmain2(1, "/roms/cdi/Game.chd"), 0);
		EXPECT_EQ(g_args[2], c.arg);
	}
}

TEST_F(Argv, VornIniPathsDropFoldersOnTheNormalRoadOnly)
{
	vorn_paths_enable = true;
	ASSERT_EQ(vmain2(1, "/roms/cdi/Game.nrg"), 0);
	EXPECT_EQ(g_args, join({ settings(), { "cdimono1", "-cdrom", "/roms/cdi/Game.nrg", "-rp", "/roms/cdi/;S/kiro_cdi/bios/" } }));

	experimental_cmdline = true;
	ASSERT_EQ(vmain2(1, "/roms/cdi/Game.chd"), 0);
	EXPECT_EQ(g_args, join({ settings(), { "-mouse" }, folders("V", "S", "/Game"), { "-rp", "/roms/cdi", "Game" } }));
}

TEST_F(Argv, MissingSystem)
{
	g_system_found = false;
	// Two names are tried, first the game's and then cdimono1, and each failure leaves its own
	// messages. -2 is returned only after both, without starting anything.
	EXPECT_EQ(vmain2(1, "/roms/cdi/Game.chd"), -2);
	EXPECT_EQ(g_vmain_calls, 0);
	EXPECT_TRUE(logged(RETRO_LOG_WARN, "Driver Game not found -1\n"));
	EXPECT_TRUE(logged(RETRO_LOG_ERROR, "Driver not found Game\n"));
	EXPECT_TRUE(logged(RETRO_LOG_WARN, "Driver cdimono1 not found -1\n"));
	EXPECT_TRUE(logged(RETRO_LOG_ERROR, "System not found: cdimono1\n"));
}

TEST_F(Argv, CommandFile)
{
	// mkdtemp writes the final name over the X characters, so this has to be a writable array and
	// not a pointer to a literal.
	char pattern[] = "/tmp/kiro_argv_XXXXXX";
	ASSERT_NE(::mkdtemp(pattern), nullptr);
	std::string const file = std::string(pattern) + "/boot.CMD";
	{
		// Binary mode keeps the \r\n as written, and the inner block closes the file before vmain2
		// opens it.
		std::ofstream out(file, std::ios::binary);
		out << "kiro_cdi -verbose cdimono1 -cdrom \"/d/My Game.chd\"\r\nsecond line\r\n";
	}
	ASSERT_EQ(vmain2(1, file.c_str()), 0);
	// Only the first line counts, and its \r\n is dropped. The capital extension is recognised
	// too.
	EXPECT_STREQ(CMDFILE, "kiro_cdi -verbose cdimono1 -cdrom \"/d/My Game.chd\"");
	EXPECT_STREQ(VgameName, "My Game");
	// The leading kiro_cdi of the command is not passed on a second time; the other tokens follow
	// the folders. The saves take their name from the disc path, without quotes and with its
	// space.
	EXPECT_EQ(g_args, join({ settings(), { "-mouse" }, folders("V", "S", "/My Game"),
			{ "-verbose", "cdimono1", "-cdrom", "/d/My Game.chd" } }));
	::unlink(file.c_str());
	::rmdir(pattern);

	// a command file that does not open takes the normal road
	ASSERT_EQ(vmain2(1, "/nowhere/x.cmd"), 0);
	EXPECT_EQ(g_args.back(), "/nowhere/;S/kiro_cdi/bios/");
}

TEST_F(Argv, Tokens)
{
	// A quote at the start of a token keeps blanks together, and "" gives an empty token. An
	// unclosed quote drops its token, and a quote inside a token is an ordinary character.
	struct { const char *text; std::vector<std::string> tokens; } const cases[] = {
		{ "a \"b c\" d", { "a", "b c", "d" } },
		{ "a \"unclosed b", { "a" } },
		{ "a \"\" b", { "a", "", "b" } },
		{ "a\tb\rc\nd\ve\ff", { "a", "b", "c", "d", "e", "f" } },
		{ "  ", {} },
		{ "", {} },
		{ "x\"y z", { "x\"y", "z" } },
	};
	for (auto const &c : cases)
	{
		ASSERT_TRUE(parse_cmdline(c.text)) << c.text;
		// ARGUV and ARGUC are globals that the next parse fills again, so the tokens are copied
		// for the comparison.
		std::vector<std::string> got(ARGUV, ARGUV + ARGUC);
		EXPECT_EQ(got, c.tokens) << c.text;
	}
}

TEST_F(Argv, CommandLineRoadSingleTokens)
{
	experimental_cmdline = true;
	ASSERT_EQ(vmain2(1, "/roms/Game.chd"), 0);
	// A single path becomes three arguments. The folder is g_rom_dir, not the /roms of the path.
	EXPECT_EQ(std::vector<std::string>(g_args.end() - 3, g_args.end()), (std::vector<std::string>{ "-rp", "/roms/cdi", "Game" }));

	ASSERT_EQ(vmain2(1, "-cc"), 0);
	EXPECT_EQ(g_args.back(), "-createconfig");
	// 17 settings, one "-mouse", 24 folder arguments and the token itself, 43 in all.
	EXPECT_EQ(g_args.size(), 17U + 1U + 24U + 1U);

	// missing system: -2 unless the first token is the core's name
	g_system_found = false;
	EXPECT_EQ(vmain2(1, "cdimono1 -cdrom /d/x.chd"), -2);
	EXPECT_TRUE(logged(RETRO_LOG_WARN, "Game not found: x\n"));
	g_vmain_calls = 0;
	// The same command with the core's name in front starts although no system is found: the check
	// is left out for it.
	EXPECT_EQ(vmain2(1, "kiro_cdi cdimono1 -cdrom /d/x.chd"), 0);
	EXPECT_EQ(g_vmain_calls, 1);
	EXPECT_EQ(vmain2(1, "-cc"), 0);
	EXPECT_TRUE(logged(RETRO_LOG_INFO, "Create an kiro_cdi config\n"));
}

TEST_F(Argv, OversizedInputIsRefused)
{
	experimental_cmdline = true;
	std::string many;
	// 33 tokens are one more than the 32 accepted further down, and the 1024 characters of
	// long_token are one more than the 1023 accepted there.
	for (int i = 0; i < 33; ++i)
		many += "t ";
	std::string const long_token(1024, 'x');
	std::string const long_line(2047, 'y');
	for (std::string const &text : { many, long_token, long_line })
	{
		g_vmain_calls = 0;
		EXPECT_EQ(vmain2(1, text.c_str()), -1) << text.size();
		EXPECT_EQ(g_vmain_calls, 0);
	}
	EXPECT_FALSE(parse_cmdline(long_token.c_str()));
	EXPECT_TRUE(parse_cmdline(std::string(1023, 'x').c_str()));
	EXPECT_TRUE(parse_cmdline(std::string(2046, 'z').substr(0, 1000).c_str()));

	// 32 tokens fit, then too many arguments for 64 slots
	std::string thirty_two;
	for (int i = 0; i < 32; ++i)
		thirty_two += "t ";
	ASSERT_TRUE(parse_cmdline(thirty_two.c_str()));
	EXPECT_EQ(ARGUC, 32);
	g_vmain_calls = 0;
	// The tokens themselves are accepted, but 17 settings, "-mouse" and 24 folder arguments
	// already take 42 of the 64 slots, which leaves 22 for 32 tokens.
	EXPECT_EQ(vmain2(1, thirty_two.c_str()), -1);
	EXPECT_EQ(g_vmain_calls, 0);

	// a content path of 4,096 characters, and a folder that outgrows its slot
	experimental_cmdline = false;
	// "/r/" and 4093 letters make 4096 characters before the extension, 4100 with it.
	std::string const huge = "/r/" + std::string(4093, 'a') + ".chd";
	EXPECT_EQ(vmain2(1, huge.c_str()), -1);
	// "/kiro_cdi/cfg" adds 13 characters to these 1015, so the first folder argument has the 1028
	// named in the log message.
	std::string const wide(1015, 's');
	retro_save_directory = wide.c_str();
	g_log.clear();
	EXPECT_EQ(vmain2(1, "/roms/cdi/Game.chd"), -1);
	EXPECT_EQ(g_vmain_calls, 0);
	EXPECT_TRUE(logged(RETRO_LOG_ERROR, "Argument of 1028 characters is longer than 1023\n"));
}

} // anonymous namespace
