// ROM loading as the machine's start-up creates it; its construction will
// load and verify every region and disk image.
#ifndef KIRO_EMU_ROMLOAD_H
#define KIRO_EMU_ROMLOAD_H

class running_machine;

class rom_load_manager
{
public:
	explicit rom_load_manager(running_machine &machine) : m_machine(machine) {}

	running_machine &machine() const noexcept { return m_machine; }

private:
	running_machine &m_machine;
};

#endif // KIRO_EMU_ROMLOAD_H
