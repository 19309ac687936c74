/*
 * Coin counters, lockouts and dispensed tickets are accepted but not kept: the write methods
 * discard their arguments, the getters return 0, and the config hooks leave the data node
 * untouched, so a value written cannot be read back.
 */
#include "emu/bookkeeping.h"

#include "emu/config.h"
#include "emu/machine.h"

bookkeeping_manager::bookkeeping_manager(running_machine &machine) : m_machine(machine)
{
}

void bookkeeping_manager::coin_counter_w(int, int) {}
int bookkeeping_manager::coin_counter_get_count(int) const { return 0; }
void bookkeeping_manager::coin_lockout_w(int, int) {}
int bookkeeping_manager::coin_lockout_get_state(int) const { return 0; }
void bookkeeping_manager::coin_lockout_global_w(int) {}
int bookkeeping_manager::get_dispensed_tickets() const { return 0; }
void bookkeeping_manager::increment_dispensed_tickets(int) {}
void bookkeeping_manager::config_load(config_type, config_level, const util::xml::data_node *) {}
void bookkeeping_manager::config_save(config_type, util::xml::data_node *) {}
