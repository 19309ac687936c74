// A device of one type added as "_tmp" below a configuration's root, so the
// verbs can look at a device type on its own; removed again when this goes,
// also when the caller raises.
#ifndef KIRO_FRONTEND_TMPDEVICE_H
#define KIRO_FRONTEND_TMPDEVICE_H

#include "emu/machine/machine_config.h"

class temporary_device
{
public:
	temporary_device(machine_config &config, const emu::detail::device_type_impl_base &type) : m_config(config)
	{
		const machine_config::token step(m_config.begin_configuration(m_config.root_device()));
		m_device = m_config.device_add("_tmp", type, 0);
	}

	~temporary_device()
	{
		const machine_config::token step(m_config.begin_configuration(m_config.root_device()));
		m_config.device_remove("_tmp");
	}

	temporary_device(const temporary_device &) = delete;
	temporary_device &operator=(const temporary_device &) = delete;

	device_t &device() const noexcept { return *m_device; }

private:
	machine_config &m_config;
	device_t *m_device;
};

#endif // KIRO_FRONTEND_TMPDEVICE_H
