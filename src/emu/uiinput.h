// The user interface's input state as the machine's start-up creates it.
#ifndef KIRO_EMU_UIINPUT_H
#define KIRO_EMU_UIINPUT_H

class running_machine;

class ui_input_manager
{
public:
	explicit ui_input_manager(running_machine &machine) : m_machine(machine) {}

	running_machine &machine() const noexcept { return m_machine; }

private:
	running_machine &m_machine;
};

#endif // KIRO_EMU_UIINPUT_H
