/*
 * Turns an argument list into either one finished command or a machine run, and the outcome into
 * an exit code. The list is parsed into an option set owned by the caller, and the command
 * recorded there decides the path. A few verbs are handled directly, others are looked up in a
 * table of member functions, and the rest are offered to the host layer. Without a command, the
 * ini files are read if enabled and the machine manager runs the selected system. Failures travel
 * as exceptions to one place that prints them and picks the code.
 */
#include "frontend/clifront.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/system_list.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "emu/validity/validity.h"
#include "frontend/language.h"
#include "frontend/pluginopts.h"
#include "frontend/ui_options.h"
#include "frontend/vorn.h"
#include "frontend/vorn_options.h"
#include "host/services/osdcore.h"
#include "host/services/osd_file.h"
#include "host/services/osdepend.h"
#include "util/archive/archive.h"
#include "util/files/core_file.h"
#include "util/corestr.h"
#include "util/delegate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>
#include <typeinfo>

namespace {

using option_letters::H;
using option_letters::C;
using option_letters::B;

} // anonymous namespace

// The first field holds the option name and its aliases split by semicolons, so "help;h;?" answers
// to three spellings. Rows with a null name are headings, and the INVALID row ends the table, so
// new rows go above it. A listing verb needs a row here to be accepted and one in info_commands(),
// under the first spelling, to be run.
const options_entry cli_option_entries[] =
{
	{ nullptr, nullptr, H, "CORE COMMANDS" },
	{ "help;h;?", "0", C, "show help message" },
	{ "validate;valid", "0", C, "perform validation on system drivers and devices" },

	{ nullptr, nullptr, H, "CONFIGURATION COMMANDS" },
	{ "createconfig;cc", "0", C, "create the default configuration file" },
	{ "showconfig;sc", "0", C, "display running parameters" },
	{ "showusage;su", "0", C, "show this help" },

	{ nullptr, nullptr, H, "FRONTEND COMMANDS" },
	{ "listxml;lx", "0", C, "all available info on driver in XML format" },
	{ "listfull;ll", "0", C, "short name, full name" },
	{ "listsource;ls", "0", C, "driver sourcefile" },
	{ "listclones;lc", "0", C, "show clones" },
	{ "listbrothers;lb", "0", C, "show \"brothers\", or other drivers from same sourcefile" },
	{ "listcrc", "0", C, "CRC-32s" },
	{ "listroms;lr", "0", C, "list required ROMs for a driver" },
	{ "verifyroms", "0", C, "report romsets that have problems" },
	{ "romident", "0", C, "compare files with known VORN ROMs" },
	{ "listdevices;ld", "0", C, "list available devices" },
	{ "listslots;lslot", "0", C, "list available slots and slot devices" },
	{ "listmedia;lm", "0", C, "list available media for the system" },
	{ "listsoftware;lsoft", "0", C, "list known software for the system" },
	{ "verifysoftware;vsoft", "0", C, "verify known software for the system" },
	{ "getsoftlist;glist", "0", C, "retrieve software list by name" },
	{ "verifysoftlist;vlist", "0", C, "verify software list by name" },
	{ "version", "0", C, "get VORN version" },

	{ nullptr, nullptr, H, "FRONTEND COMMAND OPTIONS" },
	{ "dtd", "1", B, "include DTD in XML output" },

	{ nullptr, nullptr, core_options::option_type::INVALID, nullptr }
};

cli_frontend::cli_frontend(emu_options &options, osd_interface &osd) :
	m_options(options),
	m_osd(osd)
{
	// The verbs must be in the option set before the command line is parsed, or they would be
	// unknown names. Both references are borrowed, so their objects must outlive this one.
	m_options.add_entries(cli_option_entries);
}

cli_frontend::~cli_frontend() = default;

// Raises on failure and leaves the reporting to execute(). The command line is parsed first
// because it decides whether a command runs instead of a machine, and the ini files are read
// before the translation and the Lua engine are set up.
void cli_frontend::start_execution(vorn_machine_manager *manager, const std::vector<std::string> &args)
{
	ini_reports option_errors;

	// each start reads its ini files afresh: what an earlier one read is
	// not this one's to write over
	m_options.forget_ini_contents();
	vorn_options::populate_hashpath_from_args_and_inis(m_options, args);

	try
	{
		m_options.parse_command_line(args, emu_options::PRIORITY_CMDLINE);
	}
	catch (const options_warning_exception &ex)
	{
		osd_printf_error("%s", ex.message());
	}
	catch (const options_exception &ex)
	{
		// a name that selects nothing is an unknown system; an earlier
		// start's system may still be selected, so compare the names
		const std::string &attempted = m_options.attempted_system_name();
		const game_driver *const selected = vorn_options::system(m_options);
		// The attempted name is cut to its base without extension and compared without regard to
		// case, so "roms/Foo.zip" agrees with a selected system foo. If they agree, the system was
		// found and the error lies in some other option.
		const bool none_selected = !selected
				|| core_stricmp(selected->name, std::string(util::core_filename_extract_base(attempted, true)).c_str());
		// Only a start without a command, whose name selected nothing, gives code 5, which leads
		// execute() to suggest similar names. With a command or no name, the same exception
		// becomes code 6.
		if (m_options.command().empty() && none_selected && !attempted.empty())
			throw emu_fatalerror(EMU_ERR_NO_SUCH_SYSTEM, "Unknown system '%s'", attempted);
		throw emu_fatalerror(EMU_ERR_INVALID_CONFIG, "%s", ex.message());
	}

	m_osd.set_verbose(m_options.bool_value("verbose"));

	const std::string_view exename = util::core_filename_extract_base(args.empty() ? std::string_view() : std::string_view(args[0]), true);

	if (!m_options.command().empty())
	{
		execute_commands(exename);
		return;
	}

	if (m_options.bool_value("readconfig"))
	{
		vorn_options::parse_standard_inis(m_options, option_errors, nullptr);
		// The ini files may have changed the option since it was first applied, so it is applied
		// again.
		m_osd.set_verbose(m_options.bool_value("verbose"));
	}

	load_translation(m_options);

	manager->start_luaengine();

	if (option_errors.good() && !option_errors.str().empty())
		osd_printf_error_shown("Error in command line:\n" + std::string(strtrimspace(option_errors.shown.str())) + "\n",
				"Error in command line:\n%s\n", strtrimspace(option_errors.str()));

	manager = vorn_machine_manager::instance(m_options, m_osd);
	// This global must not outlive the manager it points to, so execute() clears it after deleting
	// the manager on failure.
	retro_manager = manager;
	m_result = manager->execute();
}

// Handlers are tried from top to bottom, so the specific types must stay above std::exception and
// the catch-all, or their own messages and codes would be lost. m_result is reset first because
// the object may be used for more than one start.
int cli_frontend::execute(std::vector<std::string> &args)
{
	m_result = EMU_ERR_NONE;
	vorn_machine_manager *const manager = vorn_machine_manager::instance(m_options, m_osd);

	try
	{
		start_execution(manager, args);
		return m_result;
	}
	catch (const emu_fatalerror &fatal)
	{
		osd_printf_error("%s\n", strtrimspace(fatal.what()));
		// An exception carrying code 0 is reported as 3, because 0 would tell the caller that the
		// start succeeded.
		m_result = fatal.exitcode() ? fatal.exitcode() : EMU_ERR_FATALERROR;
		if (fatal.exitcode() == EMU_ERR_NO_SUCH_SYSTEM)
			display_suggestions(m_options.attempted_system_name().c_str());
	}
	catch (const tag_add_exception &aex)
	{
		osd_printf_error("Tag '%s' already exists in tagged map\n", aex.tag());
		m_result = EMU_ERR_FATALERROR;
	}
	catch (const emu_exception &)
	{
		osd_printf_error("Caught unhandled emulator exception\n");
		m_result = EMU_ERR_FATALERROR;
	}
	catch (const std::exception &ex)
	{
		osd_printf_error("Caught unhandled %s exception: %s\n", typeid(ex).name(), ex.what());
		m_result = EMU_ERR_FATALERROR;
	}
	catch (...)
	{
		osd_printf_error("Caught unhandled exception\n");
		m_result = EMU_ERR_FATALERROR;
	}

	// a machine built before the raise goes with the manager
	free_machineconfig();
	util::archive_file::cache_clear();
	delete vorn_machine_manager::instance();
	retro_manager = nullptr;
	return m_result;
}

void cli_frontend::display_suggestions(const char *name)
{
	if (!name || !*name || core_iswildstr(name))
		return;
	const game_driver *const selected = vorn_options::system(m_options);
	if (selected && !core_stricmp(selected->name, std::string(util::core_filename_extract_base(name, true)).c_str()))
		return;

	constexpr std::size_t COUNT = 16;
	int matches[COUNT];
	driver_enumerator drivlist(m_options);
	drivlist.find_approximate_matches(name, COUNT, matches);

	int width = 0;
	// Negative entries are slots without a match. This pass measures the longest full name so that
	// the next can align the column: a longest name of 20 characters gives a width of 22.
	for (int match : matches)
		if (match >= 0)
			width = std::max(width, int(std::strlen(drivlist.driver(std::size_t(match)).type.fullname())));
	width += 2;

	osd_printf_error("\n\"%s\" approximately matches the following\nsupported machines (best match first):\n\n", name);
	for (int match : matches)
	{
		if (match < 0)
			continue;
		const game_driver &driver = drivlist.driver(std::size_t(match));
		osd_printf_error("%-18s%-*s(%s, %s)\n", driver.name, width, driver.type.fullname(), driver.manufacturer, driver.year);
	}
}

// The table is static, so the pointers returned here and by find_command() stay valid. Each row
// carries its argument limits and usage text, which lets execute_commands() reject a wrong count
// without knowing the verb.
const cli_frontend::verb_entry *cli_frontend::info_commands(std::size_t &count)
{
	static const verb_entry s_info_commands[] =
	{
		{ "listxml", 0, -1, &cli_frontend::listxml, "[pattern] ..." },
		{ "listfull", 0, -1, &cli_frontend::listfull, "[pattern] ..." },
		{ "listsource", 0, -1, &cli_frontend::listsource, "[system name]" },
		{ "listclones", 0, 1, &cli_frontend::listclones, "[system name]" },
		{ "listbrothers", 0, 1, &cli_frontend::listbrothers, "[system name]" },
		{ "listcrc", 0, -1, &cli_frontend::listcrc, "[system name]" },
		{ "listdevices", 0, 1, &cli_frontend::listdevices, "[system name]" },
		{ "listslots", 0, 1, &cli_frontend::listslots, "[system name]" },
		{ "listroms", 0, -1, &cli_frontend::listroms, "[pattern] ..." },
		{ "verifyroms", 0, -1, &cli_frontend::verifyroms, "[pattern] ..." },
		{ "listmedia", 0, 1, &cli_frontend::listmedia, "[system name]" },
		{ "listsoftware", 0, 1, &cli_frontend::listsoftware, "[system name]" },
		{ "verifysoftware", 0, 1, &cli_frontend::verifysoftware, "[system name|*]" },
		{ "romident", 1, 1, &cli_frontend::romident, "(file or directory path)" },
		{ "getsoftlist", 0, 1, &cli_frontend::getsoftlist, "[system name|*]" },
		{ "verifysoftlist", 0, 1, &cli_frontend::verifysoftlist, "[system name|*]" },
		{ "version", 0, 0, &cli_frontend::version, "" },
	};
	count = std::size(s_info_commands);
	return s_info_commands;
}

const cli_frontend::verb_entry *cli_frontend::find_command(std::string_view name)
{
	std::size_t count;
	const verb_entry *const table = info_commands(count);
	for (std::size_t i = 0; i < count; i++)
		if (name == table[i].name)
			return &table[i];
	return nullptr;
}

void cli_frontend::display_help(std::string_view exename)
{
	const std::string name(exename);
	// The conversions are numbered because %1$s, the program name, appears five times but is
	// passed once. The numbers follow the argument order below, so moving an argument means
	// renumbering the text.
	osd_printf_info(
			"%3$s v%2$s\n"
			"%5$s\n"
			"\n"
			"This software reproduces, more or less faithfully, the behaviour of a wide range\n"
			"of machines. But hardware is useless without software, so images of the ROMs and\n"
			"other media which run on that hardware are also required.\n"
			"\n"
			"Usage:  %1$s [machine] [media] [software] [options]\n"
			"\n"
			"        %1$s -showusage    for a list of options\n"
			"        %1$s -showconfig   to show current configuration in %4$s.ini format\n"
			"        %1$s -listmedia    for a full list of supported media\n"
			"        %1$s -createconfig to create a %4$s.ini file\n"
			"\n"
			"For usage instructions, please visit the README.md file of the kiro_cdi sources\n",
			name, emulator_info::get_build_version(), emulator_info::get_appname(),
			emulator_info::get_configname(), emulator_info::get_copyright_info());
}

void cli_frontend::create_config_files()
{
	constexpr std::uint32_t flags = OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS;

	// each file replaces the old one only once it is written in full
	const auto write = [] (const std::string &filename, const std::string &text)
	{
		emu_file file(flags);
		if (const std::error_condition err = file.open(filename))
			throw emu_fatalerror("Unable to create file %s: %s\n", filename, err.message());
		// the count includes the byte-order mark of a fresh text file
		if (file.puts(text) < int(text.size()))
		{
			// The cause is fetched before the file is closed; if none was recorded, osd_no_cause()
			// supplies one for the message.
			const std::error_condition why = file.write_failure();
			// the old file stays as it was
			file.remove_on_close();
			file.close();
			throw emu_fatalerror("Unable to create file %s: %s\n", filename, (why ? why : osd_no_cause()).message());
		}
		if (const std::error_condition err = file.commit())
			throw emu_fatalerror("Unable to create file %s: %s\n", filename, err.message());
	};

	// The main file takes the values now in the option set, including those merged from ini files,
	// while ui.ini comes from a freshly built ui_options. A failure raises at once, so later files
	// are not written.
	write(std::string(emulator_info::get_configname()) + ".ini", m_options.output_ini());
	write("ui.ini", ui_options().output_ini());

	plugin_options plugins;
	const std::string pluginspath = m_options.value("pluginspath") ? m_options.value("pluginspath") : "";
	// Splits the path at semicolons. For "a;b" the pieces run from 0 to 1 and from 2 to 3, then
	// start becomes 4, past the size of 3, and the loop ends. After the last piece find() returns
	// npos, so the size serves as its end.
	for (std::size_t start = 0; start <= pluginspath.size(); )
	{
		const std::size_t end = std::min(pluginspath.find(';', start), pluginspath.size());
		const std::string folder = osd_subst_env(std::string_view(pluginspath).substr(start, end - start));
		plugins.scan_directory(folder, true);
		start = end + 1;
	}
	write("plugin.ini", plugins.output_ini());
}

// The order of the groups matters: verbs that need no ini file come first, then the ini files are
// merged, then come the verbs that output the merged settings, then the table and last the host
// layer.
void cli_frontend::execute_commands(std::string_view exename)
{
	const std::string command = m_options.command();
	const args_type &args = m_options.command_arguments();

	// these three read no ini file
	if (command == "help")
	{
		display_help(exename);
		return;
	}
	if (command == "validate")
	{
		if (args.size() > 1)
		{
			osd_printf_error("Auxiliary verb -validate takes at most 1 argument\n");
			return;
		}
		validity_checker valid(m_options, false);
		// Without an argument a null pattern is passed. A failed check raises, so execute()
		// returns code 1.
		if (!valid.check_all_matching(args.empty() ? nullptr : args[0].c_str()))
			throw emu_fatalerror(EMU_ERR_FAILED_VALIDITY, "Validity check failed (%d errors, %d warnings in total)\n", valid.errors(), valid.warnings());
		return;
	}
	if (command == "showusage")
	{
		osd_printf_info("Usage:  %s [machine] [media] [software] [options]", std::string(exename));
		osd_printf_info("\n\nOptions:\n%s", m_options.output_help());
		return;
	}

	// problems with the ini files are reported, the command runs anyway
	std::ostringstream errors;
	vorn_options::parse_standard_inis(m_options, errors, nullptr);
	if (!errors.str().empty())
		osd_printf_error("%s\n", errors.str());

	if (command == "showconfig")
	{
		std::puts(m_options.output_ini().c_str());
		std::fflush(stdout);
		return;
	}
	if (command == "createconfig")
	{
		create_config_files();
		return;
	}

	if (const verb_entry *const verb = find_command(command))
	{
		std::string message;
		// For romident without arguments, 0 is below its minimum of 1; for listclones with two, 2
		// exceeds its maximum of 1. Either way the usage is printed and the handler is not called.
		if (int(args.size()) < verb->minargs)
			message = util::string_format("Auxiliary verb -%s requires at least %d argument(s)\n", verb->name, verb->minargs);
		if (verb->maxargs >= 0 && int(args.size()) > verb->maxargs)
			message = util::string_format("Auxiliary verb -%s takes at most %d argument(s)\n", verb->name, verb->maxargs);
		if (!message.empty())
		{
			osd_printf_info("%s", message);
			osd_printf_info("\n");
			osd_printf_info("Usage:  %s -%s %s\n", std::string(exename), verb->name, verb->usage);
			return;
		}
		(this->*verb->function)(args);
		return;
	}

	// Asked last, so the host layer cannot take over a verb that was handled above.
	if (m_osd.execute_command(command.c_str()))
		return;
	throw emu_fatalerror(EMU_ERR_INVALID_CONFIG, "Unknown command '%s' specified", command);
}


int emulator_info::start_frontend(emu_options &options, osd_interface &osd, std::vector<std::string> &args)
{
	cli_frontend frontend(options, osd);
	return frontend.execute(args);
}

int emulator_info::start_frontend(emu_options &options, osd_interface &osd, int argc, char *argv[])
{
	std::vector<std::string> args(argv, argv + argc);
	return start_frontend(options, osd, args);
}
