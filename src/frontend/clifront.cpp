#include "frontend/clifront.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/system_list.h"
#include "emu/main.h"
#include "frontend/language.h"
#include "frontend/vorn.h"
#include "frontend/vorn_options.h"
#include "host/services/osdcore.h"
#include "host/services/osdepend.h"
#include "util/archive.h"
#include "util/core_file.h"
#include "util/corestr.h"
#include "util/delegate.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <typeinfo>

namespace {

constexpr auto H = core_options::option_type::HEADER;
constexpr auto C = core_options::option_type::COMMAND;
constexpr auto B = core_options::option_type::BOOLEAN;

} // anonymous namespace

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
	m_options.add_entries(cli_option_entries);
}

cli_frontend::~cli_frontend() = default;

void cli_frontend::start_execution(vorn_machine_manager *manager, const std::vector<std::string> &args)
{
	std::ostringstream option_errors;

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
		const bool none_selected = !selected
				|| core_stricmp(selected->name, std::string(util::core_filename_extract_base(attempted, true)).c_str());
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
		m_osd.set_verbose(m_options.bool_value("verbose"));
	}

	load_translation(m_options);

	manager->start_luaengine();

	if (option_errors.good() && !option_errors.str().empty())
		osd_printf_error("Error in command line:\n%s\n", strtrimspace(option_errors.str()));

	manager = vorn_machine_manager::instance(m_options, m_osd);
	retro_manager = manager;
	m_result = manager->execute();
}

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

void cli_frontend::execute_commands(std::string_view exename)
{
	(void)exename;
	const std::string command = m_options.command();

	// the ini files are read for every verb
	std::ostringstream errors;
	vorn_options::parse_standard_inis(m_options, errors, nullptr);
	if (!errors.str().empty())
		osd_printf_error("%s\n", errors.str());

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
