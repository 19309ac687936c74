// Configuration files: the XML settings that outlive a run. Managers register
// a named section; this manager reads the files, picks the parts that apply
// to the running system and writes them back when the machine ends.
#ifndef KIRO_EMU_MACHINE_CONFIG_H
#define KIRO_EMU_MACHINE_CONFIG_H

#include "util/delegate.h"

#include <string>
#include <string_view>
#include <vector>

class emu_file;
class running_machine;
struct game_driver;

namespace util {
class core_file;
class read_stream;
namespace xml { class data_node; }
} // namespace util

// The pass a section handler is called for.
enum class config_type : int
{
	INIT = 0,       // before any file is read or written
	CONTROLLER = 1, // the controller file named by "ctrlr"
	DEFAULT = 2,    // "default.cfg"
	SYSTEM = 3,     // "<system>.cfg"
	FINAL = 4       // after all files are read or written
};

// How specifically a "system" element matched the running system.
enum class config_level : int
{
	DEFAULT = 0,
	SOURCE = 1,
	BIOS = 2,
	PARENT = 3,
	SYSTEM = 4
};

class configuration_manager
{
public:
	using load_delegate = delegate<void (config_type, config_level, util::xml::data_node const *)>;
	using save_delegate = delegate<void (config_type, util::xml::data_node *)>;

	// The built-in system file written for cdimono1 when it has none.
	static std::string_view builtin_system_file() noexcept;

	explicit configuration_manager(running_machine &machine);
	configuration_manager(const configuration_manager &) = delete;
	configuration_manager &operator=(const configuration_manager &) = delete;

	running_machine &machine() const noexcept { return m_machine; }

	// Appends a section; names are not checked.
	void config_register(std::string_view name, load_delegate load, save_delegate save);

	// True when the system file was read and had a matching element.
	bool load_settings();
	void save_settings();

	bool load_xml(emu_file &file, config_type which_type);
	bool save_xml(emu_file &file, config_type which_type);

	// The same over a plain stream; filename is only used in messages.
	bool load_xml(util::read_stream &stream, const char *filename, config_type which_type);
	bool save_xml(util::core_file &file, config_type which_type);

	std::size_t section_count() const noexcept { return m_typelist.size(); }

	// The system lookup behind the parent and BIOS matches of controller
	// files: the program's system list, or a test's own list.
	using system_finder = const game_driver *(*)(const char *name);
	void set_system_finder(system_finder finder) noexcept { m_find_system = finder; }

private:
	struct config_element
	{
		std::string name;
		load_delegate load;
		save_delegate save;
	};

	void call_load(config_type which_type, config_level level, const util::xml::data_node *systemnode);
	const game_driver *find_parent(const game_driver &system, const char *name) const;

	// The elements that applied, or -1 when the text is no configuration
	// file at all (damage then says why); nothing is handed on in that case.
	int read_xml(util::read_stream &stream, const char *filename, config_type which_type, std::string &damage);
	int read_settings_file(emu_file &file, const std::string &name, config_type which_type);
	void note_on_screen(const std::string &text);

	running_machine &m_machine;
	std::vector<config_element> m_typelist;
	system_finder m_find_system;
	// files this session neither used nor may write over: damaged ones
	// that could not move aside, and ones that would not open
	std::vector<std::string> m_left_in_place;
	std::string m_damage_notes; // what the screen is told of them
};

#endif // KIRO_EMU_MACHINE_CONFIG_H
