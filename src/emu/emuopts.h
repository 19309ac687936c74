// The emulator's option set.
#ifndef KIRO_EMU_EMUOPTS_H
#define KIRO_EMU_EMUOPTS_H

class emu_options
{
public:
	emu_options() = default;
};

#endif // KIRO_EMU_EMUOPTS_H
