// The command-line front end: parses the argument list into the option set,
// runs a command verb or reads the ini files and starts the selected system
// through the machine manager, and turns every failure into an exit code.
#ifndef KIRO_FRONTEND_CLIFRONT_H
#define KIRO_FRONTEND_CLIFRONT_H

#include "util/options/option_table.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class device_t;
class emu_options;
class software_list_device;
class osd_interface;
class vorn_machine_manager;
struct game_driver;
namespace emu::detail { class device_type_impl_base; }

// exit codes of a start
constexpr int EMU_ERR_NONE = 0;
constexpr int EMU_ERR_FAILED_VALIDITY = 1;
constexpr int EMU_ERR_MISSING_FILES = 2;
constexpr int EMU_ERR_FATALERROR = 3;
constexpr int EMU_ERR_NO_SUCH_SYSTEM = 5;
constexpr int EMU_ERR_INVALID_CONFIG = 6;
constexpr int EMU_ERR_IDENT_NONROMS = 7;
constexpr int EMU_ERR_IDENT_PARTIAL = 8;
constexpr int EMU_ERR_IDENT_NONE = 9;

extern const options_entry cli_option_entries[];

class cli_frontend
{
public:
	cli_frontend(emu_options &options, osd_interface &osd);
	~cli_frontend();

	using args_type = std::vector<std::string>;

	// one verb: its argument counts (greatest -1 for any), handler and usage
	struct verb_entry
	{
		const char *name;
		int minargs;
		int maxargs;
		void (cli_frontend::*function)(const args_type &args);
		const char *usage;
	};

	int execute(std::vector<std::string> &args);
	// runs the command recorded in the option set; failures raise
	void execute_commands(std::string_view exename);

	static const verb_entry *find_command(std::string_view name);
	static const verb_entry *info_commands(std::size_t &count);
	void display_help(std::string_view exename);

	// the verbs
	void listxml(const args_type &args);
	void listfull(const args_type &args);
	void listsource(const args_type &args);
	void listclones(const args_type &args);
	void listbrothers(const args_type &args);
	void listcrc(const args_type &args);
	void listroms(const args_type &args);
	void listdevices(const args_type &args);
	void listslots(const args_type &args);
	void listmedia(const args_type &args);
	void version(const args_type &args);
	void listsoftware(const args_type &args);
	void getsoftlist(const args_type &args);
	void verifyroms(const args_type &args);
	void verifysoftware(const args_type &args);
	void verifysoftlist(const args_type &args);
	void romident(const args_type &args);

	// the device listing's order of tags and its clock column
	static bool device_tag_before(std::string_view a, std::string_view b);
	static std::string device_clock_text(std::uint32_t clock);

	static const char s_softlist_xml_dtd[];
	// the loadflag attribute of a file row's flags, or nothing
	static const char *softlist_load_flag(std::uint32_t flags);
	// one list, parsed first when it was not yet
	void output_single_softlist(std::ostream &out, software_list_device &list);

private:
	using system_action = std::function<void (const game_driver &driver, bool first)>;
	using device_action = std::function<void (const emu::detail::device_type_impl_base &type, bool first)>;

	void start_execution(vorn_machine_manager *manager, const std::vector<std::string> &args);
	void display_suggestions(const char *name);
	void create_config_files();
	// the lists of the selected systems and types (or, with a list pattern,
	// of every one) whose names the pattern takes, each once
	void write_software_lists(const args_type &args, const char *list_pattern, const char *none_message);

	// systems, then device types, matching the patterns; raises 5 for the
	// first pattern that selected nothing
	void for_each_selected(const args_type &args, const system_action &systems, const device_action &devices);
	// the same with the root device of each system's or type's tree
	void for_each_selected_root(const args_type &args, const std::function<void (device_t &root, const char *kind, bool first)> &action);

	emu_options &m_options;
	osd_interface &m_osd;
	int m_result = EMU_ERR_NONE;
};

#endif // KIRO_FRONTEND_CLIFRONT_H
