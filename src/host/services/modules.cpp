/*
 * Owns the registered modules and keeps a second list of plain pointers to the selected ones.
 * Registration comes first, since selecting searches the registered list by type and name.
 * Starting and ending then touch the selected modules alone.
 */
#include "host/services/modules.h"

#include "host/services/osdcore.h"

osd_module_manager::~osd_module_manager()
{
	m_selected.clear();
	while (!m_modules.empty())
		m_modules.pop_back();   // last registered first
}

void osd_module_manager::register_module(const module_factory &factory)
{
	std::unique_ptr<osd_module> module = factory();
	if (!module)
		return;
	// A module that cannot work here is destroyed on return.
	if (!module->probe())
	{
		osd_printf_verbose("===> not supported %s %s\n", module->name(), module->type());
		return;
	}
	osd_printf_verbose("===> registered module %s %s\n", module->name(), module->type());
	m_modules.emplace_back(std::move(module));
}

int osd_module_manager::get_module_index(std::string_view type, std::string_view name) const
{
	for (std::size_t i = 0; i < m_modules.size(); ++i)
	{
		// The earliest registered match wins, so a later duplicate of type and name is never found
		// here.
		if (m_modules[i]->type() == type && (name.empty() || m_modules[i]->name() == name))
			return int(i);
	}
	return -1;
}

bool osd_module_manager::type_has_name(std::string_view type, std::string_view name) const
{
	return get_module_index(type, name) >= 0;
}

osd_module *osd_module_manager::get_module_generic(std::string_view type, std::string_view name)
{
	int const i = get_module_index(type, name);
	return (i >= 0) ? m_modules[i].get() : nullptr;
}

osd_module *osd_module_manager::select_module(std::string_view type, std::string_view name)
{
	// Selecting one module twice lists it twice, so init and exit each run twice on it.
	osd_module *const module = get_module_generic(type, name);
	if (module)
		m_selected.push_back(module);
	return module;
}

void osd_module_manager::get_module_names(std::string_view type, int max, int &num, const char *names[]) const
{
	num = 0;
	for (auto const &module : m_modules)
	{
		if (num >= max)
			break;
		// The pointers borrow each module's own name, valid while the manager holds it.
		if (module->type() == type)
			names[num++] = module->name().c_str();
	}
}

void osd_module_manager::init(osd_options const &options)
{
	for (osd_module *module : m_selected)
		module->init(options);
}

void osd_module_manager::exit()
{
	// the last selected first; each leaves the list once ended
	while (!m_selected.empty())
	{
		m_selected.back()->exit();
		m_selected.pop_back();
	}
}
