// The command-line front end: parses the argument list into the option set,
// runs a command verb or reads the ini files and starts the selected system
// through the machine manager, and turns every failure into an exit code.
#ifndef KIRO_FRONTEND_CLIFRONT_H
#define KIRO_FRONTEND_CLIFRONT_H

#include "util/option_table.h"

#include <string>
#include <string_view>
#include <vector>

class emu_options;
class osd_interface;
class vorn_machine_manager;

// exit codes of a start
constexpr int EMU_ERR_NONE = 0;
constexpr int EMU_ERR_FAILED_VALIDITY = 1;
constexpr int EMU_ERR_MISSING_FILES = 2;
constexpr int EMU_ERR_FATALERROR = 3;
constexpr int EMU_ERR_NO_SUCH_SYSTEM = 5;
constexpr int EMU_ERR_INVALID_CONFIG = 6;

extern const options_entry cli_option_entries[];

class cli_frontend
{
public:
	cli_frontend(emu_options &options, osd_interface &osd);
	~cli_frontend();

	int execute(std::vector<std::string> &args);
	// runs the command recorded in the option set; failures raise
	void execute_commands(std::string_view exename);

private:
	void start_execution(vorn_machine_manager *manager, const std::vector<std::string> &args);
	void display_suggestions(const char *name);

	emu_options &m_options;
	osd_interface &m_osd;
	int m_result = EMU_ERR_NONE;
};

#endif // KIRO_FRONTEND_CLIFRONT_H
