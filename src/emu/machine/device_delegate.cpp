// Device delegates: finding the device a delegate is bound to.
#include "emu/machine/device_delegate.h"

#include "emu/machine/machine_config.h"

namespace emu::detail {

void device_delegate_helper::set_tag(const char *tag)
{
	device_t *const current = base().mconfig().current_device();
	if (current)
		m_base = *current;
	m_tag = tag;
}

delegate_late_bind &device_delegate_helper::bound_object() const
{
	if (!m_tag)
		return base();
	device_t *const result = base().subdevice(m_tag);
	if (!result)
		throw emu_fatalerror("Unable to locate device '%s' relative to '%s'\n", m_tag, base().tag());
	return *result;
}

} // namespace emu::detail
