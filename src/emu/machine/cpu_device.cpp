/*
 * Builds the common base of the processor cores, handing each interface the same device object,
 * and decides whether a recompiler may run.
 */
#include "emu/machine/cpu_device.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"

cpu_device::cpu_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, type, tag, owner, clock),
	device_execute_interface(mconfig, static_cast<device_t &>(*this)),
	device_memory_interface(static_cast<device_t &>(*this)),
	device_state_interface(static_cast<device_t &>(*this)),
	m_force_no_drc(false)
{
}

cpu_device::~cpu_device() = default;

bool cpu_device::allow_drc() const
{
	// The per-device flag can only veto: it never overrides a disabled option.
	return mconfig().options().int_value("drc") != 0 && !m_force_no_drc;
}
