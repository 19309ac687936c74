// Common base of the processor cores.
#ifndef KIRO_EMU_MACHINE_CPU_DEVICE_H
#define KIRO_EMU_MACHINE_CPU_DEVICE_H

#include "emu/machine/device.h"
#include "emu/machine/execute_interface.h"
#include "emu/memory/memory_interface.h"
#include "emu/state/state_interface.h"

class cpu_device : public device_t, public device_execute_interface, public device_memory_interface, public device_state_interface
{
public:
	~cpu_device() override;

	// whether a recompiler may be used: the option "drc" and no forcing off
	bool allow_drc() const;
	void set_force_no_drc(bool value) noexcept { m_force_no_drc = value; }

protected:
	cpu_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, std::uint32_t clock);

private:
	bool m_force_no_drc;
};

#endif // KIRO_EMU_MACHINE_CPU_DEVICE_H
