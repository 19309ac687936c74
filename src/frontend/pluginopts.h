// The plugins and their start switches, kept in "plugin.ini". This program
// finds no plugins, so the list stays empty in normal use.
#ifndef KIRO_FRONTEND_PLUGINOPTS_H
#define KIRO_FRONTEND_PLUGINOPTS_H

#include "util/options/option_table.h"

#include <list>
#include <memory>
#include <string>
#include <string_view>

namespace util { class core_file; }

class plugin_options
{
public:
	struct plugin
	{
		std::string m_name;
		std::string m_description;
		std::string m_type;
		// nothing fills the folder: there is no loader
		std::string m_directory;
		bool m_start = false;
	};

	plugin_options() = default;

	void scan_directory(const std::string &path, bool recursive);
	bool load_plugin(const std::string &path);
	plugin *find(std::string_view name);
	const plugin *find(std::string_view name) const;

	// option exceptions pass on; no start flag changes then
	void parse_ini_file(util::core_file &inifile);
	std::string output_ini() const;

	std::list<plugin> &plugins() noexcept { return m_plugins; }
	const std::list<plugin> &plugins() const noexcept { return m_plugins; }

private:
	std::list<plugin> m_plugins;
};

// the switch set of "plugin.ini": a header, then one boolean per plugin
std::unique_ptr<core_options> create_core_options(const plugin_options &plugins);

#endif // KIRO_FRONTEND_PLUGINOPTS_H
