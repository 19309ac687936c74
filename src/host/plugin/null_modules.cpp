/*
 * Defines the factories for the do-nothing modules, along with the two bodies kept out of the
 * header: the MIDI listing, which prints a warning in place of a list, and the access to the one
 * shared diagnostics object.
 */
#include "host/plugin/null_modules.h"

#include "host/services/osdcore.h"

void none_module::list_midi_devices()
{
	osd_printf_warning("\nMIDI is not supported in this build\n");
}

diagnostics_module *diagnostics_module::get_instance()
{
	// made once, safely against concurrent first calls, kept for the process
	static diagnostics_none s_instance;
	return &s_instance;
}

MODULE_DEFINITION(SOUND_NONE, sound_none)
MODULE_DEFINITION(FONT_NONE, font_none)
MODULE_DEFINITION(DEBUG_NONE, debug_none)
MODULE_DEFINITION(MIDI_NONE, none_module)
MODULE_DEFINITION(NETDEV_NONE, netdev_none)
MODULE_DEFINITION(OUTPUT_NONE, output_none)
MODULE_DEFINITION(KEYBOARD_NONE, keyboard_input_none)
MODULE_DEFINITION(MOUSE_NONE, mouse_input_none)
MODULE_DEFINITION(LIGHTGUN_NONE, lightgun_input_none)
MODULE_DEFINITION(JOYSTICK_NONE, joystick_input_none)
