// Text posted as emulated key presses, as the machine's start-up creates it.
#ifndef KIRO_EMU_NATKEYBOARD_H
#define KIRO_EMU_NATKEYBOARD_H

class running_machine;

class natural_keyboard
{
public:
	explicit natural_keyboard(running_machine &machine) : m_machine(machine) {}

	running_machine &machine() const noexcept { return m_machine; }

private:
	running_machine &m_machine;
};

#endif // KIRO_EMU_NATKEYBOARD_H
