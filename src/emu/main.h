// Hooks the framework offers the front end.
#ifndef KIRO_EMU_MAIN_H
#define KIRO_EMU_MAIN_H

class running_machine;

class emulator_info
{
public:
	// the front end installs the system selection menu here
	static inline void (*s_ui_chooser)(running_machine &machine) = nullptr;

	// opens the system selection menu
	static void display_ui_chooser(running_machine &machine)
	{
		if (s_ui_chooser)
			s_ui_chooser(machine);
	}
};

#endif // KIRO_EMU_MAIN_H
