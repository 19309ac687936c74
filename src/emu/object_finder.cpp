// Object finders.
#include "emu/object_finder.h"

#include "emu/machine_config.h"

void finder_base::set_tag(const char *tag)
{
	// the base becomes the device whose configuration is running
	device_t *const current = m_base.get().mconfig().current_device();
	if (current)
		m_base = *current;
	m_tag = tag;
}
