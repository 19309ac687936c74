// The plugins and their start switches.
#include "frontend/pluginopts.h"

void plugin_options::scan_directory(const std::string &path, bool recursive)
{
	// no plugin loader in this program
	(void)path;
	(void)recursive;
}

// Reports failure for any path, so no plugin is added through this call.
bool plugin_options::load_plugin(const std::string &path)
{
	(void)path;
	return false;
}

plugin_options::plugin *plugin_options::find(std::string_view name)
{
	for (plugin &p : m_plugins)
		if (p.m_name == name)
			return &p;
	return nullptr;
}

const plugin_options::plugin *plugin_options::find(std::string_view name) const
{
	// Shares the search above. The cast is harmless because that search changes nothing, and the
	// result is const again.
	return const_cast<plugin_options *>(this)->find(name);
}

std::unique_ptr<core_options> create_core_options(const plugin_options &plugins)
{
	auto opts = std::make_unique<core_options>();
	// Each plugin's current switch becomes its option's default value.
	opts->add_header("PLUGINS OPTIONS");
	for (const plugin_options::plugin &p : plugins.plugins())
		opts->add_entry({ p.m_name }, nullptr, core_options::option_type::BOOLEAN, p.m_start ? "1" : "0");
	return opts;
}

void plugin_options::parse_ini_file(util::core_file &inifile)
{
	auto opts = create_core_options(*this);
	// unknown names are ignored, every value read replaces the current one
	opts->parse_ini_file(inifile, 100, true, true);
	// A plugin the file does not mention keeps its switch, since the table was filled with the
	// current values. This runs after the parse has returned, so an exception leaves the switches
	// as they were.
	for (plugin &p : m_plugins)
		p.m_start = opts->int_value(p.m_name) != 0;
}

std::string plugin_options::output_ini() const
{
	return create_core_options(*this)->output_ini();
}
