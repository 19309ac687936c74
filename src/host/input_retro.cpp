#include "host/input_retro.h"

int retro_input_module::init(osd_options const &)
{
	return 0;
}

void retro_input_module::input_init(running_machine &)
{
	// the host's devices are created here once host input is read
}

void retro_input_module::poll_if_necessary(running_machine &)
{
}

MODULE_DEFINITION(KEYBOARDINPUT_RETRO, keyboard_input_retro)
MODULE_DEFINITION(MOUSEINPUT_RETRO, mouse_input_retro)
MODULE_DEFINITION(LIGHTGUNINPUT_RETRO, lightgun_input_retro)
MODULE_DEFINITION(JOYSTICKINPUT_RETRO, joystick_input_retro)
