/*
 * Stores the machine it is given; its configuration load and save handlers do nothing.
 */
#include "emu/network.h"

#include "emu/config.h"
#include "emu/machine.h"

network_manager::network_manager(running_machine &machine) : m_machine(machine)
{
}

void network_manager::config_load(config_type, config_level, const util::xml::data_node *) {}
void network_manager::config_save(config_type, util::xml::data_node *) {}
