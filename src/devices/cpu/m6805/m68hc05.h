// The 68HC05C8 microcontroller (servo and slave controllers of the later
// CD-i boards). For now only its type and clock: it executes nothing, and
// with no callbacks bound its ports and interrupts stay unconnected.
#ifndef KIRO_DEVICES_CPU_M6805_M68HC05_H
#define KIRO_DEVICES_CPU_M6805_M68HC05_H

#include "emu/machine/device.h"

#include <cstdint>

class m68hc05c8_device : public device_t
{
public:
	m68hc05c8_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override;
};

DECLARE_DEVICE_TYPE(M68HC05C8, m68hc05c8_device)

#endif
