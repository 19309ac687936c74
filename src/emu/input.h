// The input manager as the machine's start-up creates it; the input system
// grows it into the host devices and their items.
#ifndef KIRO_EMU_INPUT_H
#define KIRO_EMU_INPUT_H

class running_machine;

class input_manager
{
public:
	explicit input_manager(running_machine &machine) : m_machine(machine) {}

	running_machine &machine() const noexcept { return m_machine; }

private:
	running_machine &m_machine;
};

#endif // KIRO_EMU_INPUT_H
