#include "devices/cpu/m6805/m68hc05.h"

DEFINE_DEVICE_TYPE(M68HC05C8, m68hc05c8_device, "m68hc05c8", "Motorola MC68HC05C8")

m68hc05c8_device::m68hc05c8_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, M68HC05C8, tag, owner, clock)
{
}

void m68hc05c8_device::device_start()
{
}
