// Layering the standard ini files over the emulator's option set.
#ifndef KIRO_FRONTEND_VORN_OPTIONS_H
#define KIRO_FRONTEND_VORN_OPTIONS_H

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class core_options;
class emu_options;
struct game_driver;
namespace util { class core_file; }

// The reports of the ini files as the log has them, and in `shown` as a
// screen shows them (each file named alone).
struct ini_reports : std::ostringstream
{
	std::ostringstream shown;
};

class vorn_options
{
public:
	// ini priorities; the command line's is 151
	static constexpr int PRIORITY_CONFIG = 101;
	static constexpr int PRIORITY_DEBUG = 102;
	static constexpr int PRIORITY_ORIENTATION = 103;
	static constexpr int PRIORITY_SYSTYPE = 104;
	static constexpr int PRIORITY_SCREEN = 105;
	static constexpr int PRIORITY_SOURCE = 106;
	static constexpr int PRIORITY_GRANDPARENT = 107;
	static constexpr int PRIORITY_PARENT = 108;
	static constexpr int PRIORITY_SYSTEM = 109;

	// no set of settings is this long: a file that is, is none
	static constexpr std::uint64_t INI_LIMIT = 16U << 20;

	// the standard files in their fixed order; a null driver takes the
	// system selected in the options; a reading that is not told tells the
	// user of no damaged file and no failed read (a scratch set's, read
	// again at once, or a menu's): the set notes them
	static void parse_standard_inis(emu_options &options, std::ostream &error_stream, const game_driver *driver = nullptr, bool told = true);
	// one file along "inipath"; a null error stream drops the reports, an
	// ini_reports one gets their screen form too
	static void parse_one_ini(emu_options &options, const char *basename, int priority, std::ostream *error_stream = nullptr, bool told = true);
	static const game_driver *system(const emu_options &options);

	// Parses ini text read whole into a set, and tells what damage it has,
	// or nothing: the parser refused a line (its whole report goes to
	// `refusal`), or the text ended before the file (bytes that are no
	// text). A write of the file would lose that part.
	static std::string parse_ini_text(core_options &options, util::core_file &text, int priority, bool ignore_unknown,
			std::string *refusal = nullptr);
	// Tells of a damaged ini, in the log with its path and the damage and on
	// the screen by its name. One that settings will be written over
	// (`replaced`) has a copy of what it held (`held`) kept beside it first,
	// so that the note says what is done, not what a later write would do:
	// where the copy is, or that none could be kept.
	static void tell_damaged_ini(const std::string &name, const std::string &path, const std::string &damage, std::string_view held, bool replaced);
	// Tells of an ini that is there and could not be read: none of it is
	// used this session, and nothing writes over it.
	static void tell_unread_ini(const std::string &name, const char *folder, const std::string &reason);
	// Why an ini that is there could not be read (its open or a read gave
	// err), as the user knows what stands at path: "it is a FIFO".
	static std::string unread_reason(const std::error_condition &err, const std::string &path);
	// works out "hashpath" before the real command-line parse; a file its
	// reading could not read is noted in `options` as such; never throws
	static void populate_hashpath_from_args_and_inis(emu_options &options, const std::vector<std::string> &args);
};

#endif // KIRO_FRONTEND_VORN_OPTIONS_H
