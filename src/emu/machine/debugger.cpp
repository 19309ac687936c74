// The debugger stub.
#include "emu/machine/debugger.h"

// Creates an empty command set and a console that refers to the machine; flushing traces does
// nothing.
debugger_manager::debugger_manager(running_machine &machine) :
	m_machine(machine),
	m_commands(std::make_unique<commands>()),
	m_console(std::make_unique<console>(machine))
{
}

debugger_manager::~debugger_manager() = default;

void debugger_flush_all_traces_on_abnormal_exit()
{
}
