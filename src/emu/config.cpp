/*
 * Collects named pairs of load and save callbacks in registration order; loading reports false and
 * saving returns, neither calling a registered callback.
 */
#include "emu/config.h"

#include "emu/machine.h"

configuration_manager::configuration_manager(running_machine &machine) : m_machine(machine)
{
}

void configuration_manager::config_register(std::string_view name, load_delegate load, save_delegate save)
{
	m_typelist.push_back(config_element{ std::string(name), std::move(load), std::move(save) });
}

bool configuration_manager::load_settings()
{
	return false;
}

void configuration_manager::save_settings()
{
}
