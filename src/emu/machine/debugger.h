// The debugger: present when the "debug" option is on, so that the debug
// hooks can be called; every hook does nothing in this system.
#ifndef KIRO_EMU_MACHINE_DEBUGGER_H
#define KIRO_EMU_MACHINE_DEBUGGER_H

#include <memory>

class running_machine;

class debugger_manager
{
public:
	explicit debugger_manager(running_machine &machine);
	~debugger_manager();

	running_machine &machine() const noexcept { return m_machine; }

	void debug_break() {}
	bool within_instruction_hook() { return false; }
	void refresh_display() {}

private:
	struct commands {};
	struct console
	{
		explicit console(running_machine &machine) : m_machine(machine) {}
		running_machine &m_machine;
	};

	running_machine &m_machine;
	std::unique_ptr<commands> m_commands;
	std::unique_ptr<console> m_console;
};

void debugger_flush_all_traces_on_abnormal_exit();

#endif // KIRO_EMU_MACHINE_DEBUGGER_H
