// The machine's first screen, the one crosshairs and frame timing follow.
#ifndef KIRO_EMU_VIDEO_FIRST_SCREEN_H
#define KIRO_EMU_VIDEO_FIRST_SCREEN_H

#include "emu/machine/machine.h"
#include "emu/video/screen.h"

namespace emu {

// nullptr for a machine without a screen
inline screen_device *first_screen(running_machine &machine)
{
	return screen_device_enumerator(machine.root_device()).first();
}

} // namespace emu

#endif // KIRO_EMU_VIDEO_FIRST_SCREEN_H
